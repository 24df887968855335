#pragma once
// The prologue boss fight's sequence: loads the fight's level and, once it is up,
// prepares one task per tutorial step. The fight's script fetches the 18 tasks one
// after another through the tutorial service and runs them between its scripted
// attacks: dialogues, three avatar taps that form a combo, and five dialogues each
// followed by an upward swipe on a party member's avatar that releases its heroic
// rush. The last dialogue's close completes the checkpoint.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class BattleMenuHandler;

class BossFightBattleSeqState : public TutorialSeqState
{
    OBJRT_CLASS(BossFightBattleSeqState, TutorialSeqState)

public:
    objrt::Ref<BattleMenuHandler> m_battleMenuHandler;
    objrt::Ref<System::Object> m_battlePveContorl;
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    int32_t UNIT_ELEMENT_WATER_FORMATION_ID;
    int32_t UNIT_ELEMENT_FIRE_FORMATION_ID;
    int32_t UNIT_ELEMENT_FIRE_TWO_FORMATION_ID;
    int32_t UNIT_ELEMENT_EARTH_FORMATION_ID;
    int32_t UNIT_ELEMENT_DARK_FORMATION_ID;
    objrt::Bool m_destroyTutorialBox;
    // The handlers registered on the static events, kept to be removed again.
    objrt::Ref<UlviAction> m_onEnterBattleScene;
    objrt::Ref<UlviAction> m_onActionFin;
    objrt::Ref<UlviAction> m_onDragged;
    objrt::Bool m_stepsPrepared;

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm);

    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;
    void assignMainUIHandler(Args args) override;
    objrt::Ref<UlviBase::Task> getTutorialTask() override;

    // The fight's level has loaded: the steps are prepared.
    void onEnterBattleScene(Args args);
    // A drag on the touch box of a heroic-rush step: an upward one ends the step.
    void OnDragged(Args args);
    // The 18 step tasks, made without starting, once per entry.
    void PrepareSteps();

    // The step that follows `id` when the script fetches the next task.
    static int32_t NextHandedOut(int32_t id);

    objrt::Coro DoPreBattleDialogue();
    objrt::Coro DoExplain_ComboIntro();
    objrt::Coro DoIndicateCombo1();
    objrt::Coro DoIndicateCombo2();
    objrt::Coro DoIndicateCombo3();
    objrt::Coro DoHeroichRush_Water();
    objrt::Coro DoHeroichRush_Tank();
    objrt::Coro DoHeroichRush_Healer();
    objrt::Coro DoHeroichRush_Archer();
    objrt::Coro DoHeroichRush_DPS();
    objrt::Coro DoPostBattleDialogue();
    objrt::Coro DoBattleEnd();
    objrt::Coro DoPreWakeupDialog();
    objrt::Coro DoIndicateHeroicRush(int32_t actionID, int32_t formationID);

private:
    objrt::Coro DoDialogue(int32_t actionID, float wait, const char* image, const char* actor, const char* text,
                           bool isLeft);
    objrt::Coro DoStoryTelling(int32_t actionID, objrt::Ref<System::String> npcImage,
                               objrt::Ref<System::String> enumActor, objrt::Ref<System::String> enumText, bool isLeft);
    objrt::Coro DoSelectAvatarButton(int32_t formationID, objrt::Ref<System::String> textKey, bool isNewBox);
    objrt::Coro DisableMenuButtons();
    objrt::Coro WaitWhile(int32_t actionID);
    void CleanUpPreviousAction();
    void QueueHeroicRush(int32_t formationID);
    void PlayUISound(int32_t a, int32_t b);
    void PlayUISound(int32_t a);
    void AddStep(int32_t id, objrt::Coro step);
};
}
