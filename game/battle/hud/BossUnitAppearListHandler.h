#pragma once
// The monster row of a stage: one portrait per monster, bosses first at full scale,
// the others smaller, packed side by side by the widths of the items placed.
#include "System/Collections/Generic/List.h"
#include "api/values/Geometry.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class UITexture;

class BossUnitAppearListHandler : public UIObjectList
{
    OBJRT_CLASS(BossUnitAppearListHandler, UIObjectList)

public:
    int32_t m_displayWidthSize;
    int32_t m_gapWidthSize;
    int32_t m_selectedItemIndex;

    void ctor();
    // The list's own creation with the item size of one portrait and its gap.
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    // Moves each item after the first beside the one before it by its own width.
    void CompactList();
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
    int32_t get_SelectedItemIndex() { return m_selectedItemIndex; }
};

class BossUnitAppearItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(BossUnitAppearItemHandler, UIObjectListItem)

public:
    using MobIds = System::Collections::Generic::List<uint32_t>;

    objrt::Ref<UITexture> m_textureObj;
    objrt::Ref<MobIds> m_mobIDList;
    int32_t m_bossCount;
    float m_scaleOffset;
    Vector3 m_initScale;
    Vector3 m_initPosition;
    objrt::Bool m_isBossUnit;

    void ctor();
    void Awake();
    void Start() {}
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    // Element 0 the boss count (an int), element 1 the monster ids (a list of uint).
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void PopulateData(int32_t index);
    float get_GetTextureSize();
};
}
