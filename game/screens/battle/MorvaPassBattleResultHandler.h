#pragma once
// The results of battles finished with pass tickets: one row per settled battle (its
// number, gold, experience and whether it gave anything more), one pitch below the
// other, and the level-up popup over them when the sweeps together raised the level.
#include "api/Behaviours.h"
#include "System/Collections/Generic/List.h"
#include "game/battle/hud/BattleLayers.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class StageResult;
class UILabel;

class MorvaPassBattleResultListItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MorvaPassBattleResultListItem, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> battleNumberLabel;
    objrt::Ref<UILabel> goldObtainedLabel;
    objrt::Ref<UILabel> xpObtainedLabel;
    objrt::Ref<UILabel> goldLabel;
    objrt::Ref<UILabel> xpLabel;
    objrt::Ref<VantaEngine::GameObject> rewardsListObject;
    objrt::Ref<VantaEngine::GameObject> rewardsListItemObject;
    objrt::Ref<VantaEngine::GameObject> noRewardsLabel;
    objrt::Ref<StageResult> m_lastStageResult;
    objrt::Bool m_hasRewardItems;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The row of battle n (from 1).
    void Init(int32_t battleNumber, objrt::Ref<StageResult> result);
    // The battle's shards, items and equipment into the row's reward list, or the
    // no-reward text when there are none.
    void CreateRewardList();
    static void AddStandardRewardToDictionary(objrt::Ref<StageResult> result, objrt::Ref<BattleRewards> dictionary);
};

class MorvaPassBattleResultHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MorvaPassBattleResultHandler, VantaEngine::RiziBehaviour)

public:
    using Results = System::Collections::Generic::List<objrt::Ref<StageResult>>;
    using Rows = System::Collections::Generic::List<objrt::Ref<MorvaPassBattleResultListItem>>;

    struct Statics
    {
        // Raised by the popup's OK button; the dungeon confirmation refreshes on it.
        objrt::Ref<UlviAction> OnOKClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MorvaPassBattleResultHandler>(); }

    objrt::Ref<UILabel> m_headerTitle;
    objrt::Ref<UILabel> m_okBtnLabel;
    objrt::Ref<VantaEngine::GameObject> m_battleResultListObject;
    objrt::Ref<VantaEngine::GameObject> m_battleResultItemObject;
    int32_t m_passTicketUsed;
    objrt::Ref<Rows> m_morvaPassBattleResultListItemsList;
    int32_t m_levelGainFromStage;
    objrt::Ref<Results> m_stageResults;

    void ctor();
    void Start() { InitLocalizedText(); }
    void InitLocalizedText();
    void Init(objrt::Ref<Results> stageResults);
    void ShowLevelUpStat();
    void OnOkClicked();
    void OnCloseClicked();
};
}
