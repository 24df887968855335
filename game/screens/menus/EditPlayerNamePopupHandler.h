#pragma once
// The profile's player-name change: the typed name is checked as typed (not trimmed),
// confirmed once more, then stored in the preferences and the player state.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;
class UIInput;

class EditPlayerNamePopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EditPlayerNamePopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: the player's name was changed.
        objrt::Ref<UlviAction> OnEditPlayerName;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<EditPlayerNamePopupHandler>(); }

    objrt::Ref<UIInput> m_playerNameTextbox;
    // Shows the input's text; the name is read from it.
    objrt::Ref<UILabel> m_playerNameLabel;
    objrt::Ref<UILabel> m_enterYourNameLabel;
    objrt::Ref<UILabel> m_subtitleLabel;
    objrt::Ref<UILabel> m_okBtnLabel;
    objrt::Ref<UILabel> m_cancelBtnLabel;

    // Selects the text box (the keyboard opens) and sets the captions.
    void Init();
    // The whole text is ASCII letters, digits and blanks (the empty text is).
    static bool IsAlphaNumeric(objrt::Ref<System::String> text);
    // The OK button: an empty or blank name and one with other characters are refused
    // with a message; otherwise a confirmation whose confirm stores the name.
    void OnEnterPlayerNameClicked();
    // Closes the popup; nothing is stored.
    void OnCancelClicked();
    // The confirmation's action: the name stored as typed, the change announced, the
    // social data refreshed, the popup closed.
    static void ApplyName(objrt::Ref<System::String> name);
};
}
