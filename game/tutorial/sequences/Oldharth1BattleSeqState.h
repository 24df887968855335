#pragma once
// The scripted first tutorial-zone battle. The quest battle asks for a task at each
// wave's start and before each wave change; the sequence hands out the lessons in
// turn: the guide's story (wave 1), the combo information button, the element popup's
// close and an earth unit's heroic rush (wave 2), a combo of two earth units and a
// fire unit (wave 3). The battle goes on once the task handed out has ended.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class BattleMenuHandler;
class PVEControl;
class PlayerAvatarPushButtonHandler;
enum class ELEMENT_TYPE : int32_t;

class Oldharth1BattleSeqState : public TutorialSeqState
{
    OBJRT_CLASS(Oldharth1BattleSeqState, TutorialSeqState)

public:
    objrt::Ref<BattleMenuHandler> m_battleMenuHandler;
    objrt::Ref<PVEControl> m_battlePveControl;
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    // Declared with the sequence; the lessons do not read them.
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<PlayerAvatarPushButtonHandler>>> m_comboBtnList;
    objrt::Ref<System::Collections::Generic::List<ELEMENT_TYPE>> m_selectedComboElementTypeList;
    objrt::Bool m_destroyTutorialBox;
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onDragged;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void onActionFin(Args args) override;
    void assignMainUIHandler(Args args) override;
    objrt::Ref<UlviBase::Task> getTutorialTask() override;
    objrt::Ref<UlviBase::Task> getBattleActionTask() override;
    // A drag on the heroic-rush avatar: one upward past 20 points ends the step.
    void OnDragged(Args args);

    objrt::Coro DoBattleExplain();
    objrt::Coro DoTransition();
    // Step 6 runs once a wave: each run files a fresh one for the next wave.
    void AddTransitionStep();
    objrt::Coro DoExplainElementCorrelation();
    objrt::Coro DoIndicateCombo1();
    objrt::Coro DoIndicateCombo2();
    objrt::Coro DoIndicateCombo3();
    void IndicateCloseBattleElementPopup();
    void IndicateHeroicRush();
    // The arrow at the avatar of the ordinal-th unit of that element, counted from
    // slot 5 down; false (and an error) when the party has none.
    bool DoSelectAvatarButton(ELEMENT_TYPE element, int32_t ordinal);
    void DoWaitTillBattleSceneFinished();

    // The lesson a wave change leads to: the combo information (1) entering wave 2
    // after the opening story, the combo (3) entering wave 3 after the heroic rush;
    // otherwise still between lessons (6).
    static int32_t NextLesson(int32_t previousID, int32_t wave);
    // The avatar of the earth unit in the lowest slot from 0 to 4, its MP filled.
    objrt::Ref<PlayerAvatarPushButtonHandler> ChargeHeroicRushUnit();
    // The avatar of the ordinal-th unit of that element from slot 5 down, or null.
    objrt::Ref<PlayerAvatarPushButtonHandler> FindComboAvatar(ELEMENT_TYPE element, int32_t ordinal);

private:
    void EnsureHandlers();
    void CleanUpPreviousAction();
    void AddStep(int32_t id, objrt::Coro step);
    objrt::Coro WaitWhile(int32_t actionID);
};
}
