#pragma once
// The reward rows of a won battle: one row per reward (a unit, its shards, a material
// or an equipment) with its quantity, cloned from the list's template and laid out in
// one line; and the squad's experience list beside it.
#include "game/battle/hud/BattleLayers.h"
#include "api/Behaviours.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "game/data/records/LootRecords.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class StageResult;
class UILabel;
class UISprite;
class UnitData;
class UITexture;
class MorvaAnimatedSlider;
class UnitRarityControlNew;

// The reward rows by key (the battle HUD's reward lines).
using BattleRewardTable = BattleRewards;

class BattleRewardListItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleRewardListItem, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UILabel> m_labelQty;
    objrt::Ref<UISprite> m_icon;
    objrt::Ref<System::String> m_key;
    objrt::Ref<BattleReward> m_reward;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The row shows the key's kind and id and "x" with the quantity.
    void SetReward(objrt::Ref<System::String> key, objrt::Ref<BattleReward> reward);
};

class BattleRewardListHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleRewardListHandler, VantaEngine::RiziBehaviour)

public:
    using Data = objrt::Array<objrt::Ref<System::Object>>;
    using Rows = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    // The row template: a child of the list, hidden, named "ItemTemplate".
    objrt::Ref<VantaEngine::GameObject> m_listItemTemplate;
    float m_itemSize;
    objrt::Ref<Data> m_data;
    objrt::Ref<Rows> m_createdItems;

    void ctor();
    void SetData(objrt::Ref<Data> data) { m_data = data; }
    // Destroys the rows made before.
    void ClearAllItems();
    // One row per table entry of data[0], at most `createCount` of them, in the table's
    // order, named by their keys, left to right from the template's place.
    void CreateList(int32_t createCount, int32_t realCount, objrt::Ref<System::Object> unused, int32_t startIndex);
    // Moves the rows so that their line is centred on the list's origin.
    void CenterList();
    objrt::Ref<Rows> get_createdItems() { return m_createdItems; }
};

// The squad's units with the experience each gained: a horizontal list (items 110
// apart) over the squad table (element 0) and the experience every unit gained
// (element 1), one item per unit.
class BattleResultUnitListHandler : public UIObjectList
{
    OBJRT_CLASS(BattleResultUnitListHandler, UIObjectList)

public:
    int32_t m_displaySizeWidth;
    int32_t m_gapSizeWidth;
    int32_t m_selectedItemIndex;

    void ctor();
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    objrt::Ref<ListRecycling::Items> GetAllMenuItems() { return get_createdItems(); }
    int32_t get_SelectedItemIndex() { return m_selectedItemIndex; }
    void OnEnable() {}
    void OnDisable() {}
    void Init() override {}
};

// One unit of the squad: its icon, level plate and stars, the experience it gained,
// a bar filling from where the unit stood before the battle to where it stands now,
// the level-up mark when the bar started below empty and the promotion rank.
class BattleResultUnitItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(BattleResultUnitItemHandler, UIObjectListItem)

public:
    using SquadTable = System::Collections::Generic::Dictionary<objrt::Ref<UnitData>, int32_t>;

    objrt::Ref<UILabel> m_levelLabel;
    objrt::Ref<UILabel> m_expValueLabel;
    objrt::Ref<UITexture> m_unitIconTexture;
    objrt::Ref<MorvaAnimatedSlider> m_sliderBar;
    objrt::Ref<UILabel> m_levelupLabel;
    objrt::Ref<UnitRarityControlNew> m_unitStarControl;
    objrt::Ref<UILabel> m_unitPromoteRankLabel;
    objrt::Ref<VantaEngine::GameObject> m_unitPromoteRankBackground;
    objrt::Ref<UISprite> m_spriteLevelThumb;
    objrt::Ref<SquadTable> m_playerUnitData;
    int32_t m_expGainedInBattle;

    void ctor() { UIObjectListItem::ctor(); }
    // Element 0 the squad table, element 1 the experience gained (a boxed int; anything
    // else is an invalid cast).
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    // Items are never recycled: nothing to refresh.
    void UpdateItem(int32_t) override {}
    void PopulateDataToIndex(int32_t index);
};
}
