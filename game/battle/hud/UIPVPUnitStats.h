#pragma once
// The per-unit damage rows of one side of a battle: a vertical list (rows 140 apart,
// draggable only beyond three rows) whose rows show a unit's thumbnail, level, stars
// and a damage bar, and hold the side's damage table so that the owning screen can
// animate each row's label and bar.
#include "System/Collections/Generic/Dictionary.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

namespace UlviBase
{
class Task;
}

namespace game
{
class UILabel;
class UISlider;
class UITexture;
class UnitData;
class UnitRarityControlNew;

class UIPVPUnitStatsListHandler : public UIObjectList
{
    OBJRT_CLASS(UIPVPUnitStatsListHandler, UIObjectList)

public:
    int32_t m_displaySizeHeight;
    int32_t m_gapSizeHeight;

    void ctor();
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    objrt::Ref<ListRecycling::Items> GetAllMenuItems() { return get_createdItems(); }
    // Three rows fit: the panel drags only with more.
    void CheckScrollingEnable();
    void OnEnable() {}
    void OnDisable() {}
    void Init() override {}
};

class UIPVPUnitStatsItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(UIPVPUnitStatsItemHandler, UIObjectListItem)

public:
    using DamageTable = System::Collections::Generic::Dictionary<objrt::Ref<UnitData>, int32_t>;

    objrt::Ref<UILabel> m_damageDealtLabel;
    objrt::Ref<UILabel> m_levelLabel;
    objrt::Ref<UITexture> m_unitIconTexture;
    objrt::Ref<UISlider> m_sliderBar;
    objrt::Ref<UnitRarityControlNew> m_unitStarControl;
    objrt::Ref<DamageTable> m_unitDamageData;
    int32_t m_damageDealt;
    int32_t m_totalDamage;
    int32_t m_highestDamageDealt;

    void ctor();
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    // Element 0 the side's damage table, element 1 its total damage.
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    // Only the index and the name: a reused row keeps what it shows.
    void UpdateItem(int32_t index) override;
    void PopulateDataToIndex(int32_t cellIndex);
    // The unit's thumbnail loaded when it is not yet (a task of the row, waited for), then
    // the icon shown.
    objrt::Coro LoadUnitThumbnail(uint32_t unitId);

    objrt::Ref<UILabel> get_GetDamageLabel() { return m_damageDealtLabel; }
    int32_t get_GetDamageDealtValue() { return m_damageDealt; }
    objrt::Ref<UISlider> get_GetSlider() { return m_sliderBar; }
    int32_t get_GetTotalDamageValue() { return m_totalDamage; }
    int32_t get_GetHighestDamageDealt() { return m_highestDamageDealt; }
};
}
