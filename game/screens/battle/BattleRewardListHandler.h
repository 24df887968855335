#pragma once
// The reward line of a won battle: one item per reward (a unit's shards, an item or
// material, an equipment, gems) with its icon and quantity; and the squad's experience
// list beside it.
#include "game/battle/hud/BattleLayers.h"
#include "api/Behaviours.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "game/data/records/LootRecords.h"
#include "game/ui/lists/UIObjectList.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/plugins/UlviAction.h"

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

// One reward of a won battle: its icon (the unit's for shards, the item's or the
// equipment's, the gem picture) and its quantity, the shard count on a label of its own
// with the shard glyph. A press on the row shows the unit, item or equipment tooltip.
class BattleRewardMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(BattleRewardMenuItemHandler, UIObjectListItem)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // Declared for the list's selection; nothing raises it.
        objrt::Ref<UlviAction> OnItemIsSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattleRewardMenuItemHandler>(); }

    objrt::Ref<UITexture> m_textureObj;
    objrt::Ref<UILabel> m_qtyLabel;
    objrt::Ref<UILabel> m_shardQtyLabel;
    objrt::Ref<BattleRewardTable> m_rewardDict;
    objrt::Ref<BattleReward> m_rewardData;
    REWARD_TYPE m_rewardType;
    objrt::Ref<UlviAction> m_onShowTooltip;
    objrt::Ref<UlviAction> m_onHideTooltip;

    void ctor() { UIObjectListItem::ctor(); }
    // Element 0 as the reward table (none when it is not one).
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    // Renames the row only: its contents stay.
    void UpdateItem(int32_t index) override;
    // The table's entry at that position (enumeration order) on the row.
    void PopulateData(int32_t index);
    void OnEnable() override;
    void OnDisable() override;
    void OnShowItemTooltip(Args args);
    void OnHideItemTooltip(Args args);
};

// The rewards of a won battle in one horizontal line: a pooled list over the reward
// table (element 0 of its data), items `m_displayWidthSize` + `m_gapWidthSize` apart.
class BattleRewardListHandler : public UIObjectList
{
    OBJRT_CLASS(BattleRewardListHandler, UIObjectList)

public:
    using Data = ListRecycling::Data;

    int32_t m_displayWidthSize;
    int32_t m_gapWidthSize;
    int32_t m_selectedItemIndex;

    void ctor();
    // Destroys the rows made before and forgets them.
    void ClearAllItems();
    // The list base's list with the item pitch as its size.
    void CreateList(int32_t createCount, int32_t dataCount, int32_t listType, int32_t loop);
    // A line narrower than the list's clipped panel is centred in it and stops dragging.
    void CenterList();
    // Merges one stage result into a reward dictionary: its unit shards under "u_" with
    // their counts, its items under "i_" and its equipment under "w_", one each; a key
    // already there adds to its line. The units obtained whole are not reward lines here.
    static void AddStandardRewardToDictionary(objrt::Ref<StageResult> result, objrt::Ref<BattleRewardTable> dictionary);
    int32_t get_SelectedItemIndex() { return m_selectedItemIndex; }
    void OnEnable() {}
    void OnDisable() {}
    void Init() override {}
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
    // Six levels at once for the player's unit of the data's kind (each capped at the
    // player's own level).
    void ForceUnitLevelup(objrt::Ref<UnitData> unitData);
};
}
