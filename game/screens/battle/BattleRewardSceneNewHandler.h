#pragma once
// The reward screen of a won quest: it reads the last stage result, plays the title,
// the stars, the gold and experience count-up and the reward rows, opens the level-up,
// shop-peddler and new-area popups the result calls for, starts the tutorial triggers
// the battle unlocked once those popups are closed, and leads on to the next dungeon,
// a retry of this one, or home.
#include "api/Behaviours.h"
#include "System/Collections/Generic/Dictionary.h"
#include "game/plugins/UlviAction.h"
#include "game/screens/battle/BattleRewardListHandler.h"
#include "objrt/coro.h"

namespace game
{
class MDungeonData;
class MLevelStats;
class UISlider;

class BattleRewardSceneNewHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleRewardSceneNewHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using UnitStats = System::Collections::Generic::Dictionary<objrt::Ref<UnitData>, int32_t>;
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;
    static constexpr float kStarStep = 58.0f;
    static constexpr int32_t kMaxStars = 3;

    struct Statics
    {
        // Raised at the start of Awake; the battle HUD hides itself on it.
        objrt::Ref<UlviAction> OnStartedBattleReward;
        // Raised 2.0 s after the tutorial triggers were evaluated.
        objrt::Ref<UlviAction> OnAnimationFinishPlayingEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattleRewardSceneNewHandler>(); }

    objrt::Bool m_isPreviewMode;
    objrt::Ref<UILabel> m_goldObtainedLabel;
    objrt::Ref<UILabel> m_xpObtainedLabel;
    objrt::Ref<UILabel> m_norewardLabel;
    objrt::Ref<UILabel> m_summaryBtnLabel;
    objrt::Ref<UILabel> m_goldObtainedValue;
    objrt::Ref<UILabel> m_xpObtainedValue;
    objrt::Ref<BattleRewardListHandler> m_battleRewardList;
    objrt::Ref<UISlider> m_progressBarExp;
    GameObjectRef m_questCompletedAnimatedObj;
    GameObjectRef m_starPanel;
    GameObjectRef m_starAnimatedObj;
    GameObjectRef m_areaClearedAnimatedObj;
    GameObjectRef m_rewardAnimatedObj;
    GameObjectRef m_rewardListTransformObj;
    GameObjectRef m_tapanywhereAnimatedObj;
    GameObjectRef m_noRewardAnimatedObj;
    GameObjectRef m_areaCleared_PageAnimatedObj;
    GameObjectRef m_nextLevelButton;
    GameObjectRef m_homeButton;
    GameObjectRef m_retryButton;
    GameObjectRef m_fxPanel;
    objrt::Ref<BattleResultUnitListHandler> m_playerUnitList;
    objrt::Ref<UILabel> m_homeLabel;
    objrt::Ref<UILabel> m_nextLevelLabel;
    objrt::Ref<UILabel> m_retryLabel;
    objrt::Bool m_isForceAnimationComplete;
    objrt::Bool m_isRewardPageFinishedPlaying;
    objrt::Bool m_isTextAnimationFinishedPlaying;
    objrt::Bool m_isForceBonusAnimationComplete;
    objrt::Bool m_isBonusPageFinishedPlaying;
    objrt::Bool m_isBonusPageAvailable;
    objrt::Bool m_isTapped;
    objrt::Bool m_hasRewardItems;
    int32_t m_tapCount;
    objrt::Ref<UnitStats> m_playerStatsDictionaryData;
    objrt::Ref<MLevelStats> m_lastStageStats;
    objrt::Ref<MDungeonData> m_lastStageData;
    objrt::Ref<StageResult> m_lastStageResult;
    float m_buttonPadding;
    float m_buttonDefaultYPos;
    int32_t m_playerOldLevel;
    int32_t m_playerNewLevel;
    int32_t m_battleRewardPopupCounter;
    // The stars cloned by the last star animation, and the feature tutorials still
    // waiting for their introduction when the triggers were evaluated.
    objrt::Ref<System::Collections::Generic::List<GameObjectRef>> m_createdStars;
    int32_t m_pendingFeatureTutorials;
    objrt::Ref<UlviAction> m_levelUpHandler;
    objrt::Ref<UlviAction> m_peddlerHandler;
    objrt::Ref<UlviAction> m_newAreaHandler;

    void ctor();
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void InitLocalizationText();
    void Init();
    // The stars an event battle's result shows (0 for any other result).
    int32_t EventStars();
    void LoadLastStageResultData();
    void CheckLevelUp();
    void ShowLevelUpStat();
    void ShowShopPeddler();
    void ShowShopPeddlerUnlock();
    objrt::Coro LoadUnitThumbnailData();
    void CreatePlayerUnitList();
    void CreateRewardList();
    void CreateRewardListHardCoded();
    // Gathers the result's rewards into the table, keyed "u_", "i_", "w_" and "s_" with
    // the id; repeats add to the quantity, a shard key already present keeps its row.
    static void AddStandardRewardToDictionary(objrt::Ref<StageResult> result, objrt::Ref<BattleRewardTable> dictionary);

    objrt::Coro StartAllAnimation();
    objrt::Coro DoQuestCompleteAnimation();
    objrt::Coro DoStarAnimation();
    objrt::Coro CreateAnimatedStar(int32_t starCount);
    objrt::Coro DoTextAnimation();
    objrt::Coro DoPlayCoinLoopSound();
    objrt::Coro DoRewardsPanelAnimation();
    objrt::Coro DoTapAnywhereAnimation();
    objrt::Coro CheckAnimationFinish();

    void CompleteQuestTitleAnimation();
    void CompleteAreaClearedAnimation();
    void CompleteRewardAnimation();
    void CompleteAllAnimation();
    void CompleteTextAnimation();
    void CompleteTabAnywhereAnimation();

    void InvokeTutorialTrigger();
    void CheckBattleResultTrigger();
    void OnLevelUpPopupComplete(Args);
    void OnShopPeddlerPopupComplete(Args);
    void OnUnlockNewAreaPopupClicked(Args);

    void OnTapAnywhereClicked();
    void OnStatsSummaryClicked();
    void OnHomeClicked();
    void ReturnToMainScreen();
    void ReturnToMainOrEventScreen() { ReturnToMainScreen(); }
    void ReturnToEventScreen();
    void OnRetryClicked();
    void OnNextLvlClicked();
    void ShowAddFriendPopup();

    GameObjectRef get_GetNextLevelButton() { return m_nextLevelButton; }
    GameObjectRef get_GetHomeButton() { return m_homeButton; }
    GameObjectRef get_GetRetryButton() { return m_retryButton; }

private:
    objrt::Ref<System::Object> Run(objrt::Coro coroutine);
};
}
