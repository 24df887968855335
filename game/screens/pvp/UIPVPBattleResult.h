#pragma once
// The result of an arena battle, in two pages: the victory or defeat with each
// side's damage per unit as animated bars and numbers, then the arena record, the
// league, the points won or lost and the arena-point bar moving from the old points
// to the new ones (with a popup on a promotion or a demotion). Taps complete the
// animations, then turn the page, then go back to the arena.
#include "api/Behaviours.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class MorvaAnimatedSlider;
class PVPEndBattleResponse;
class UILabel;
class UIPVPUnitStatsListHandler;
class UISlider;
class UITexture;
class UnitData;

class UIPVPBattleResult : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPBattleResult, VantaEngine::RiziBehaviour)

public:
    using Result = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::Object>>;
    using DamageTable = System::Collections::Generic::Dictionary<objrt::Ref<UnitData>, int32_t>;
    using GOList = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<VantaEngine::GameObject> m_titleCompleteAnimatedObj;
    objrt::Ref<VantaEngine::GameObject> m_victoryTextureObj;
    objrt::Ref<VantaEngine::GameObject> m_defeatTextureObj;
    objrt::Ref<VantaEngine::GameObject> m_fxPanel;
    objrt::Ref<VantaEngine::GameObject> m_page1StatsSummary;
    objrt::Ref<VantaEngine::GameObject> m_page2ArenaDetails;
    objrt::Ref<UIPVPUnitStatsListHandler> m_friendlyUnitList;
    objrt::Ref<UIPVPUnitStatsListHandler> m_enemyUnitList;
    objrt::Ref<UITexture> m_leaderUnitTexture;
    objrt::Ref<UILabel> m_currentRankValue;
    objrt::Ref<UILabel> m_expValue;
    objrt::Ref<UILabel> m_expMaxValue;
    objrt::Ref<UILabel> m_pointToNextRankValue;
    objrt::Ref<UILabel> m_winValue;
    objrt::Ref<UILabel> m_loseValue;
    objrt::Ref<UILabel> m_pointsAwardedValue;
    objrt::Ref<UILabel> m_arenaRecordTitle;
    objrt::Ref<UILabel> m_pointsAwardedTitle;
    objrt::Ref<UILabel> m_pointsToNextRankTitle;
    objrt::Ref<UISlider> m_arenaExpSlider;
    objrt::Ref<UILabel> m_tabToContinueLabel;
    objrt::Ref<UILabel> m_arenaPointLabel;
    objrt::Ref<PVPEndBattleResponse> m_battleResponse;
    objrt::Bool m_isVictory;
    objrt::Ref<DamageTable> m_playerStatsDictionaryData;
    objrt::Ref<DamageTable> m_enemyStatsDictionaryData;
    objrt::Ref<GOList> m_unitStatsMenuItems;
    int32_t m_totalEnemyDamage;
    int32_t m_totalPlayerDamage;
    // The league-change popup of the points bar (the bar's second phase waits for it
    // to close, so the two phases run one after the other).
    objrt::Ref<VantaEngine::GameObject> m_leaguePopup;
    // The last tap asked for the arena scene.
    objrt::Bool m_leaving;
    // The damage rows were completed by a tap: their count does not start again.
    objrt::Bool m_damageCompleted;

    void ctor();
    void Awake();
    void InitLocalizedText();
    void Init(objrt::Ref<Result> pvpResult);
    objrt::Coro InitUnitListData();
    void InitUnitStatsList();
    objrt::Coro StartAllAnimation();
    objrt::Coro DoTitleAnimation();
    objrt::Coro DoStatsSummaryAnimation();
    void DoStatSliderAnimation(objrt::Ref<UIPVPUnitStatsListHandler> list);
    bool IsDamageAnimationComplete();
    void CompleteTextAnimation();
    void OnTapAnywhereClicked();
    objrt::Coro DoApBarAnimation();

private:
    void ShowLeader();
};
}
