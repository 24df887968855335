/*
 * Takes a typed player name through checking, confirmation and storage. The OK click reads the
 * name from the label, turns it down with an error popup if it is blank or has other characters,
 * and otherwise puts it into a confirmation message. Nothing is stored until that popup's confirm
 * action calls StoreName, which writes the preference and the player, tells the listeners and ends
 * the running start step. The tutorial service supplies that step, so this class keeps no state of
 * its own about progress.
 */
#include "game/screens/home/EnterPlayerNamePopupHandler.h"

#include "api/services/PlayerPrefs.h"
#include "api/services/Debug.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/tutorial/StartSceneSeqState.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UIInput.h"
#include "game/widgets/UILabel.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
Ref<String> Text(const char* text)
{
    return String::NewUtf8(text);
}

// Title and message are passed on as text keys, not as finished text. Without a popup service the
// refusal is silent, but the caller still stops.
void Refuse(const char* messageKey)
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowGeneralInfoPopup(Text("POPUP_ERROR_TEXT"), Text(messageKey), String::NewUtf8(""), true, nullptr,
                                     true);
}

bool IsBlank(const std::string& text)
{
    // The search also finds nothing in an empty string, so "" and "   " both count as blank. A tab
    // does not, and is turned down later by IsAlphaNumeric.
    return text.find_first_not_of(' ') == std::string::npos;
}
}

void EnterPlayerNamePopupHandler::Init()
{
    if (VantaEngine::Object::op_Implicit(m_playerNameTextbox))
        m_playerNameTextbox->set_selected(true);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_enterYourNameLabel, Text("ENTER_NAME_TEXT"), false,
                                                          nullptr);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_okBtnLabel, Text("OK_TEXT"), false, nullptr);
}

// Stops at the first byte outside the set: "Ann 2" passes, while "Ann_2" fails at the underscore.
bool EnterPlayerNamePopupHandler::IsAlphaNumeric(Ref<String> text)
{
    // ASCII only: any byte of a multi-byte character fails.
    for (unsigned char c : objrt::ToUtf8(text))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '))
            return false;
    return true;
}

void EnterPlayerNamePopupHandler::OnEnterPlayerNameClicked()
{
    // A missing label or a null text becomes an empty string and is refused as blank, so the name
    // is not null in the steps below.
    Ref<String> name = VantaEngine::Object::op_Implicit(m_playerNameLabel) ? m_playerNameLabel->get_text() : nullptr;
    std::string typed = name ? objrt::ToUtf8(name) : std::string();
    if (IsBlank(typed))
        return Refuse("POPUP_FILL_PLAYERNAME_TEXT");
    if (!IsAlphaNumeric(name))
        return Refuse("NAME_SPECIALCHAR_ERROR_TEXT");
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (!popups)
        return;
    Ref<String> title = SqlText::LoadSqlText(Text("PLAYERNAME_CONFIRMATION_TITLE_TEXT"), nullptr);
    Ref<String> format = SqlText::LoadSqlText(Text("PLAYERNAME_CONFIRMATION_MESSAGE_TEXT"), nullptr);
    std::string message = format ? objrt::ToUtf8(format) : std::string();
    // Fills in each placeholder and resumes behind the inserted name, so inserted text is not
    // searched again. With "Hi {0}!" and "Ann", the match at 3 gives "Hi Ann!" and the search goes
    // on from 6.
    for (size_t at = message.find("{0}"); at != std::string::npos; at = message.find("{0}", at + typed.size()))
        message.replace(at, 3, typed);
    // The action holds the string that was checked and shown, so a later edit of the label does
    // not change what gets stored. Blanks at either end are kept.
    Ref<UlviAction> confirm = objrt::NewDelegate<UlviAction>([name](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) { StoreName(name); });
    popups->ShowGeneralConfirmPopup(title, String::NewUtf8(message), Text("Ok"), Text("Cancel"), confirm, nullptr,
                                    true, false);
}

// The order matters to listeners: the success event comes after the player has the new name, but
// before the social update and the end of the start step. The player is marked dirty again at the
// end because those two run after the first mark.
void EnterPlayerNamePopupHandler::StoreName(Ref<String> name)
{
    // Written before the player is looked up, so the preference is set even when there is no
    // player.
    VantaEngine::PlayerPrefs::SetString(Text("Playername"), name);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (player)
    {
        player->name = name;
        player->isNewUser = false;
        player->set_IsDirty(true);
    }
    if (Ref<UlviAction> success = S().OnEnterPlayerNameSuccess)
        success->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    if (player)
        player->updateSocialData();
    EndTutorialSetupState();
    if (player)
        player->set_IsDirty(true);
}

void EnterPlayerNamePopupHandler::SkipTutorial()
{
    TutorialService::CompleteTutorial();
}

void EnterPlayerNamePopupHandler::EndTutorialSetupState()
{
    // When the lookup yields no StartSceneSeqState, there is no step to end and the call does
    // nothing.
    if (Ref<StartSceneSeqState> state = TutorialService::getCurSeqAs<StartSceneSeqState>())
        state->EndState();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::EnterPlayerNamePopupHandler, "", "EnterPlayerNamePopupHandler")
{
    using T = game::EnterPlayerNamePopupHandler;
    c.StaticField("OnEnterPlayerNameSuccess", &T::Statics::OnEnterPlayerNameSuccess, Public);
    c.Field("m_playerNameLabel", &T::m_playerNameLabel, Public);
    c.Field("m_okBtnLabel", &T::m_okBtnLabel, Public);
    c.Field("m_enterYourNameLabel", &T::m_enterYourNameLabel, Public);
    c.Field("m_playerNameTextbox", &T::m_playerNameTextbox, Public);
    c.Field("m_enterPlayernamePanel", &T::m_enterPlayernamePanel, Public);
    c.Field("m_shiftedUpPosition", &T::m_shiftedUpPosition, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("OnEnterPlayerNameClicked", &T::OnEnterPlayerNameClicked, Public);
    c.Method("IsAlphaNumeric", &T::IsAlphaNumeric, Public);
    c.Method("EndTutorialSetupState", &T::EndTutorialSetupState, Public);
    c.Method("SkipTutorial", &T::SkipTutorial, Public);
}
