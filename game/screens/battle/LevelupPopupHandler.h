#pragma once
// The level-up after a battle, a pass-ticket sweep or an achievement: the old and new
// player level and maximum stamina (the rises in green), the stamina of every level
// gained given at once, then the window sliding in; OK announces the features the
// new level unlocks, and closing arms their tutorials and tells the listeners.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class StageResult;
class UILabel;
class SkillLevelupListHandler;

class LevelupPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LevelupPopupHandler, VantaEngine::RiziBehaviour)

public:
    enum class Page : int32_t
    {
        MorvaPass = 0,
        Achievement = 1,
        BattleResult = 2,
    };

    struct Statics
    {
        // No arguments: the level-up popup closed.
        objrt::Ref<UlviAction> OnLevelUpPopupComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<LevelupPopupHandler>(); }

    objrt::Ref<UILabel> m_levelgainTitleLabel;
    objrt::Ref<UILabel> m_levelLabel;
    objrt::Ref<UILabel> m_staminaLabel;
    objrt::Ref<UILabel> m_okBtnLabel;
    objrt::Ref<UILabel> m_leaderSkillLabel;
    objrt::Ref<UILabel> m_oldLeaderSkillLevel;
    objrt::Ref<UILabel> m_newLeaderSkillLevel;
    objrt::Ref<UILabel> m_oldLevel;
    objrt::Ref<UILabel> m_newLevel;
    objrt::Ref<UILabel> m_oldStamina;
    objrt::Ref<UILabel> m_newStamina;
    objrt::Ref<VantaEngine::GameObject> m_animatedWindow;
    float m_delayToSlidePanel;
    objrt::Ref<SkillLevelupListHandler> m_comboSkillListHandler;
    objrt::Ref<System::String> m_colorCode;
    objrt::Bool m_isSkillLevelup;
    objrt::Bool m_isPlayerLevelUp;
    int32_t m_playerNewLevel;
    int32_t m_playerOldLevel;
    objrt::Bool m_isNewFeatureUnlocked;
    Page m_currentPage;

    void ctor();
    void Awake();
    // The stage result is not shown.
    void InitPopupwithData(objrt::Ref<StageResult> stageResult, int32_t oldLevel, int32_t newLevel);
    void InitMorvaPassPopupwithData(int32_t oldLevel, int32_t newLevel);
    void InitAchievementLevelupData(int32_t oldLevel, int32_t newLevel);
    void InitPlayerData(int32_t oldLevel, int32_t newLevel);
    void OnLevelupOkClicked();
    void CheckNewFeatureUnlocked();
    void CloseLevelupPopup();
    void CheckLevelupTrigger();
    // Unlocked by this level-up: above the old level, at most the new one.
    bool IsUnlockedThisLevel(int32_t unlockLevel);
    void HideAllWindows();
    objrt::Coro AnimateLevelupWindow();

private:
    void Open(Page page, int32_t oldLevel, int32_t newLevel);
    // "{0}{1}" of the colour code (green for a rise of at least 1) and the value.
    objrt::Ref<System::String> Coloured(int32_t value, int32_t before);
};
}
