#pragma once
// The wake-up after the prologue fight: the screen fades out behind the fade popup,
// the black layer animates the waking-up line and then the guide creature's line,
// the guide tells the first story text and, once it is read, the home screen loads;
// once it is there, the sequence ends and the set-up checkpoint completes.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class SelectCharacterSeqState : public TutorialSeqState
{
    OBJRT_CLASS(SelectCharacterSeqState, TutorialSeqState)

public:
    enum class ActionID : int32_t { WakeupPopup = 0, DoWakeUp = 1, EnterScene = 2, DoNothing = 3 };

    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }
    void onEnterState() override;
    void onExitState() override;
    void EndState() override;
    void onActionFin(Args args) override;

    void DoEnterScene();
    objrt::Coro DoStartTutorial();
    objrt::Coro DoBattleTutorialEndFadeOut();
    objrt::Coro DoWakeupPopup();
    objrt::Coro DoStoryTelling(int32_t actionID, objrt::Ref<System::String> actor, objrt::Ref<System::String> text,
                               bool isLeft);
    void LoadMainScreenScene();
    // The home screen has loaded: the sequence ends.
    void OnSceneLoaded(Args args);
    void CleanUpPreviousAction();

    objrt::Ref<UlviAction> m_onLoaded;
    objrt::Ref<UlviAction> m_onActionFin;
};
}
