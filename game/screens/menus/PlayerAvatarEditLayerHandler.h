#pragma once
// The avatar choice: a grid of the icons of every unit of the master data, the current
// avatar marked; a tapped unit becomes the avatar at once and the layer closes.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "System/Collections/Generic/List.h"

namespace UlviBase
{
class SeriesTasks;
}

namespace game
{
class UILabel;
class UIPanel;
class UISprite;
class UITexture;
class PlayerAvatarEditItemHandler;

// One selectable unit.
class PlayerAvatarItemData : public System::Object
{
    OBJRT_CLASS(PlayerAvatarItemData, System::Object)

public:
    int32_t imageID;
    objrt::Bool isSelected;

    void ctor(int32_t id)
    {
        System::Object::ctor();
        imageID = id;
        isSelected = false;
    }
};

class PlayerAvatarEditListHandler : public MultiDimensionList
{
    OBJRT_CLASS(PlayerAvatarEditListHandler, MultiDimensionList)

public:
    using Entries = System::Collections::Generic::List<objrt::Ref<PlayerAvatarItemData>>;
    static constexpr int32_t ITEM_WIDTH = 100;
    static constexpr int32_t ITEM_HEIGHT = 100;
    static constexpr int32_t ITEM_PER_ROW = 5;

    objrt::Ref<Entries> m_dataList;
    int32_t m_selectedUnitID;
    objrt::Ref<PlayerAvatarEditItemHandler> previousItem;
    objrt::Ref<UIPanel> m_UIPanel;
    VantaEngine::Vector3 m_defaultPosition;
    VantaEngine::Vector4 m_defaultClipRange;
    objrt::Ref<UlviAction> m_onSelect;

    void ctor();
    // One entry per unit-data record in the table's order, the current avatar's marked;
    // then the grid.
    void InitList();
    void RefreshList();
    // With the panel known: its clip range and the list's position as InitList found them.
    void ResetPosition();
    void RefreshListContent(int32_t index) override;
    void OnEnable() override;
    void OnDisable() override;
    // The tapped unit: exactly its entries marked, the last tapped item's highlight off.
    void OnSelectUnit(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    objrt::Ref<Entries> GetDataList() { return m_dataList; }
    int32_t get_CurrentSelectedUnit() { return m_selectedUnitID; }
};

class PlayerAvatarEditItemHandler : public MultiDimensionListItem
{
    OBJRT_CLASS(PlayerAvatarEditItemHandler, MultiDimensionListItem)

public:
    struct Statics
    {
        // The unit id and the item.
        objrt::Ref<UlviAction> OnUnitSelected;
        // No arguments: the avatar changed.
        objrt::Ref<UlviAction> OnPlayerAvatarChanged;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<PlayerAvatarEditItemHandler>(); }

    objrt::Ref<UISprite> m_highlight;
    objrt::Ref<UITexture> m_imgIcon;
    objrt::Ref<PlayerAvatarEditListHandler::Entries> m_unitList;
    int32_t m_unitID;
    objrt::Ref<UlviBase::SeriesTasks> m_iconTasks;

    void ctor() { MultiDimensionListItem::ctor(); }
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void PopulateData(int32_t index);
    // The item's button: selects the unit, makes it the avatar and closes the layer.
    void OnUnitClicked();
    void Deselect();
};

class PlayerAvatarEditLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PlayerAvatarEditLayerHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: the layer was closed by its button.
        objrt::Ref<UlviAction> OnPlayerAvatarChanged;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<PlayerAvatarEditLayerHandler>(); }

    objrt::Ref<PlayerAvatarEditListHandler> m_playerAvatarData;
    objrt::Ref<UILabel> m_editAvatarTitle;
    objrt::Ref<UILabel> m_editAvatarDesc;

    void Init();
    // Keeps the grid's choice (the avatar of the opening when nothing was tapped).
    void OnCloseClicked();
};
}
