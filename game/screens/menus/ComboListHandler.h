#pragma once
// The combo popup's scrolling list: one row per combo master record (its three element
// icons, the combo skill's name and description), striped, draggable only when it holds
// more rows than fit.
#include "System/Collections/Generic/List.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class MComboData;
class MXDraggablePanel;
class UILabel;
class UISprite;
enum class ELEMENT_TYPE : int32_t;

class ComboListHandler : public UIObjectList
{
    OBJRT_CLASS(ComboListHandler, UIObjectList)

public:
    using Combos = System::Collections::Generic::List<objrt::Ref<MComboData>>;

    int32_t m_displaySizeHeight;
    int32_t m_displayGapHeight;
    objrt::Ref<Combos> m_comboDataList;
    objrt::Ref<MXDraggablePanel> m_draggablePanel;

    void ctor();
    // The list's own set-up, then the draggable panel on its own object.
    void Awake();
    // The base list with a pitch of a row's height plus the gap.
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    // Dragging only with more than three combos.
    void IsScrolling();
    void RefreshListContent(int32_t index) override;
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
    // Shows `combos` (none: an empty list): the list as the first data element, at most
    // as many pooled rows as fit the view plus one, then whether it can be dragged.
    void ShowCombos(objrt::Ref<Combos> combos);
};

class ComboListMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(ComboListMenuItemHandler, UIObjectListItem)

public:
    objrt::Ref<UILabel> m_comboNameLabel;
    objrt::Ref<UILabel> m_comboDescLabel;
    objrt::Ref<UISprite> m_bgSprite;
    objrt::Ref<UISprite> m_ElementSprite_1;
    objrt::Ref<UISprite> m_ElementSprite_2;
    objrt::Ref<UISprite> m_ElementSprite_3;
    objrt::Ref<ComboListHandler::Combos> m_comboDataList;

    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    // Element 0 the combo master records.
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void PopulateData(int32_t index);
    void SetComboSpriteElement(ELEMENT_TYPE element, objrt::Ref<UISprite> sprite);
    // The icon's sprite name for an element value ("element_" for none, all or unknown).
    static const char* ElementSpriteName(int32_t element);
};
}
