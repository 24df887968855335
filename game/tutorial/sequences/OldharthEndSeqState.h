#pragma once
// The steps that close a tutorial-zone chapter once its battle is won: back home,
// the side menu leads to the feature the chapter's next sequence teaches (the
// achievements list with the first daily claim, or the unit screen); then the next
// sequence, or the checkpoint's completion in the first chapter.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
// The side-menu entry the closing steps lead to.
enum class MenuType : int32_t
{
    Default = 0,
    Achievement = 1,
    Unit = 2,
    Storage = 3,
};

class OldharthEndSeqState : public TutorialSeqState
{
    OBJRT_CLASS(OldharthEndSeqState, TutorialSeqState)

public:
    int32_t m_achievementItemIndex;
    MenuType m_currentMenuType;
    objrt::Bool m_destroyTutorialBox;
    objrt::Ref<System::String> m_currentEnumText;
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onSceneLoadFinished;
    objrt::Ref<UlviAction> m_onAchievementButton;
    objrt::Ref<UlviAction> m_onUnitButton;
    objrt::Ref<UlviAction> m_onClaimAchievement;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm);
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;
    void OnSceneLoadFinished(Args args);
    void EnterOldharthState();
    void ExitOldharthState();
    // A player without units gets the first of the built-in units.
    static void AddUnitsToPlayerInventory();

    void DoIndicateMenuButton(MenuType menu, objrt::Ref<System::String> textKey);
    void DoUIMenuDrop();
    void DoIndicateAchievementButton(Args args);
    void DoIndicateUnitButton(Args args);
    void DoIndicateClaimAchievementButton(Args args);
    void DoIndicateAchievementPopupButton();
    void DoAchievementCloseButton();

private:
    void EnsureHandlers();
    void CleanUpPreviousAction();
    void CleanupEvents();
    void Point(const objrt::Ref<VantaEngine::GameObject>& target, int32_t direction, bool passTap, int32_t action);
    int32_t Checkpoint();
};
}
