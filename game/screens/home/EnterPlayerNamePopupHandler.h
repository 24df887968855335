#pragma once
// The first run's player-name entry: letters, digits and blanks only, confirmed once
// more before it is stored; the stored name ends the boot's first-run sequence.
#include "api/Behaviours.h"
#include "api/values/Vector.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;
class UIInput;

class EnterPlayerNamePopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EnterPlayerNamePopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: a name was stored.
        objrt::Ref<UlviAction> OnEnterPlayerNameSuccess;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<EnterPlayerNamePopupHandler>(); }

    // Shows the typed text; the name is read from it.
    objrt::Ref<UILabel> m_playerNameLabel;
    objrt::Ref<UILabel> m_okBtnLabel;
    objrt::Ref<UILabel> m_enterYourNameLabel;
    objrt::Ref<UIInput> m_playerNameTextbox;
    objrt::Ref<VantaEngine::GameObject> m_enterPlayernamePanel;
    VantaEngine::Vector3 m_shiftedUpPosition;

    // Selects the text box (bringing up the keyboard) and sets the captions.
    void Init();
    // The OK button: refuses an empty or blank name and one with other characters,
    // else asks for confirmation; the confirmation stores the name as typed.
    void OnEnterPlayerNameClicked();
    // The whole text is ASCII letters, digits and blanks (the empty text is).
    static bool IsAlphaNumeric(objrt::Ref<System::String> text);
    // Ends the running first-run step.
    static void EndTutorialSetupState();
    // Completes the tutorial at once.
    static void SkipTutorial();
    // Stores the name and ends the step (the confirmation's action).
    static void StoreName(objrt::Ref<System::String> name);
};
}
