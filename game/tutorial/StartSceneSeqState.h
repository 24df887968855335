#pragma once
// The boot scene's first-run sequence of the set-up checkpoint: terms, login choice,
// player name. Each step hands over to the next popup; its end moves the tutorial on
// to the prologue fight. For now the sequence ends as soon as it is entered.
#include "game/tutorial/TutorialSeqState.h"

namespace game
{
class StartSceneSeqState : public TutorialSeqState
{
    OBJRT_CLASS(StartSceneSeqState, TutorialSeqState)

public:
    void ctor(objrt::Ref<TutorialCPstate> owner, int32_t id, objrt::Ref<InstFSMManager> fsm)
    {
        TutorialSeqState::ctor(owner, id, fsm);
    }

    void onEnterState() override;
    // Both terms accepted: the login choice replaces the terms popup.
    void ShowPlayButton();
    // Login with the social network chosen: the name entry follows (a new player's
    // account has no name yet).
    void openFacebookLoginUI();
    // Play as guest chosen: the name entry replaces the login popup.
    void openSetNameUI();
    // The first-run popups close and the tutorial moves on to the prologue fight.
    void EndState() override;

    // Steps taken so far.
    int32_t m_steps;
};
}
