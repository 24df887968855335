#pragma once
// The in-battle pause layer of quest and event battles and the arena's give-up
// layer: the gold and the rewards the battle has given so far, continue,
// settings and quit. The rewards are one line per reward key ("u_", "i_", "w_",
// "s_" and the id) in a grid of reward items.
#include "api/Behaviours.h"
#include "game/data/records/LootRecords.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UILabel;
class UITexture;
class StageResult;

// One reward line: the id, its kind and the quantity.
class BattleReward : public System::Object
{
    OBJRT_CLASS(BattleReward, System::Object)

public:
    int32_t m_ID;
    ItemType m_rewardType;
    int32_t m_itemQty;

    void ctor(int32_t id, ItemType type, int32_t quantity);
    int32_t get_ID() { return m_ID; }
    void set_ID(int32_t value) { m_ID = value; }
    ItemType get_RewardType() { return m_rewardType; }
    void set_RewardType(ItemType value) { m_rewardType = value; }
    int32_t get_ItemQuantity() { return m_itemQty; }
    void set_ItemQuantity(int32_t value) { m_itemQty = value; }
};

using BattleRewards = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<BattleReward>>;

class BattleRetryListHandler : public MultiDimensionList
{
    OBJRT_CLASS(BattleRetryListHandler, MultiDimensionList)

public:
    int32_t m_displayWidthSize;
    int32_t m_displayWidthGap;

    void ctor();
    void Init() override {}
    void OnEnable() override {}
    void OnDisable() override {}
    // The list's own CreateList stands beside the base list's, which it does not replace.
    using Base::CreateList;
    // The grid of five a row, 100 apart, vertical, not looping.
    void CreateList(int32_t createCount, int32_t dataCount);
    // Dragging only when more than three items were made.
    void EnableScrolling();
    void CenterList();
};

class BattleRetryItemHandler : public MultiDimensionListItem
{
    OBJRT_CLASS(BattleRetryItemHandler, MultiDimensionListItem)

public:
    objrt::Ref<UITexture> m_texture;
    objrt::Ref<UILabel> m_qtyLabel;
    objrt::Ref<System::Collections::Generic::List<int32_t>> m_obtainedList;
    int32_t itemOrUnitID;
    objrt::Ref<BattleRewards> m_itemsDict;

    void ctor() { MultiDimensionListItem::ctor(); }
    void UpdateItem(int32_t) override {}
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    using MultiDimensionListItem::InitItem;
    void InitItem(VantaEngine::Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                  int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void PopulateDataToIndex(int32_t index);
};

class BattlePauseMenuLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattlePauseMenuLayerHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnBattleMainMenuLayerClose;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattlePauseMenuLayerHandler>(); }

    objrt::Ref<UILabel> m_valueGold;
    objrt::Ref<UILabel> m_labelDefeat;
    objrt::Ref<UILabel> m_labelContinueBtn;
    objrt::Ref<UILabel> m_labelQuitBtn;
    objrt::Ref<UILabel> m_labelSettingBtn;
    objrt::Ref<BattleRetryListHandler> m_itemList;
    objrt::Ref<StageResult> m_stageResult;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    static void add_OnBattleMainMenuLayerClose(objrt::Ref<UlviAction> handler);
    static void remove_OnBattleMainMenuLayerClose(objrt::Ref<UlviAction> handler);
    void Awake() { Init(); }
    void Init();
    void InitLocalizedText();
    void InitUI();
    void OnContinueButtonClicked();
    void OnSettingButtonClicked();
    void OnQuitButtonClicked();
    void OnQuitConfirmed(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void ReturnToPreviousScene();
    // Adds the units, materials, equipment and unit shards of the result, one
    // line per key, quantities summed (shard lines once).
    static void AddStandardRewardToDictionary(objrt::Ref<StageResult> result, objrt::Ref<BattleRewards> rewards);
};

class BattleQuitLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleQuitLayerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_valueGold;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelGold;
    objrt::Ref<UILabel> m_labelMsg;
    objrt::Ref<UILabel> m_labelUnit;
    objrt::Ref<UILabel> m_labelMaterial;
    objrt::Ref<UILabel> m_labelQuitBtn;
    objrt::Ref<UILabel> m_labelCancelBtn;
    objrt::Ref<BattleRetryListHandler> m_unitList;
    objrt::Ref<BattleRetryListHandler> m_itemList;
    objrt::Ref<StageResult> m_stageResult;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake() { Init(); }
    void Init();
    void InitLocalizedText();
    void InitUI();
    void OnQuitClicked();
    void OnCancelClicked();
    void OnQuitConfirmed(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void ReturnToPreviousScene();
    // The units, materials and equipment of the result (no shard lines).
    static void AddStandardRewardToDictionary(objrt::Ref<StageResult> result, objrt::Ref<BattleRewards> rewards);
};
}
