#pragma once
// The boot scene's first-run sequence: terms, login choice, player name. Each step
// hands over to the next popup; the last one leaves the boot scene for the home screen.
#include "objrt/prelude.h"

namespace game
{
class StartSceneSeqState : public System::Object
{
    OBJRT_CLASS(StartSceneSeqState, System::Object)

public:
    struct Statics
    {
        objrt::Ref<StartSceneSeqState> current;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<StartSceneSeqState>(); }

    // The sequence the boot runs (made on first use).
    static objrt::Ref<StartSceneSeqState> Current();
    // Forgets the running sequence (a new boot starts a new one).
    static void Reset() { S().current = nullptr; }

    // Both terms accepted: the login choice replaces the terms popup.
    void ShowPlayButton();
    // Login with the social network chosen: the name entry follows (a new player's
    // account has no name yet).
    void openFacebookLoginUI();
    // Play as guest chosen: the name entry replaces the login popup.
    void openSetNameUI();
    // The name is stored: the first-run popups close and the home screen is entered.
    void EndState();

    // Steps taken so far.
    int32_t m_steps;
};
}
