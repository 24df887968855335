#include "game/screens/menus/EditPlayerNamePopupHandler.h"

#include "api/services/PlayerPrefs.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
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
Ref<String> EditNameStr(const char* text)
{
    return String::NewUtf8(text);
}

void EditNameRefuse(const char* messageKey)
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowGeneralInfoPopup(EditNameStr("POPUP_ERROR_TEXT"), EditNameStr(messageKey), String::Empty(), true, nullptr, true);
}

// Empty, or white space only.
bool EditNameIsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}
}

void EditPlayerNamePopupHandler::Init()
{
    if (Alive(m_playerNameTextbox))
        m_playerNameTextbox->set_selected(true);
    using VantaExtensions::MorvaExtensions;
    MorvaExtensions::SetLocalizedSqlText(m_enterYourNameLabel, EditNameStr("ENTER_NAME_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_okBtnLabel, EditNameStr("OK_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_cancelBtnLabel, EditNameStr("CANCEL_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_subtitleLabel, EditNameStr("PLAYERNAME_MAXCHAR_TEXT"), false, nullptr);
}

bool EditPlayerNamePopupHandler::IsAlphaNumeric(Ref<String> text)
{
    // ASCII only: every byte of a multi-byte character fails.
    for (unsigned char c : objrt::ToUtf8(text))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '))
            return false;
    return true;
}

void EditPlayerNamePopupHandler::OnEnterPlayerNameClicked()
{
    Ref<String> name = Alive(m_playerNameLabel) ? m_playerNameLabel->get_text() : nullptr;
    const std::string typed = name ? objrt::ToUtf8(name) : std::string();
    if (EditNameIsBlank(typed))
        return EditNameRefuse("POPUP_FILL_PLAYERNAME_TEXT");
    if (!IsAlphaNumeric(name))
        return EditNameRefuse("NAME_SPECIALCHAR_ERROR_TEXT");
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (!popups)
        return;
    Ref<String> title = SqlText::LoadSqlText(EditNameStr("PLAYERNAME_CONFIRMATION_TITLE_TEXT"), nullptr);
    Ref<String> format = SqlText::LoadSqlText(EditNameStr("PLAYERNAME_CONFIRMATION_MESSAGE_TEXT"), nullptr);
    std::string message = format ? objrt::ToUtf8(format) : std::string();
    for (size_t at = message.find("{0}"); at != std::string::npos; at = message.find("{0}", at + typed.size()))
        message.replace(at, 3, typed);
    Ref<UlviAction> confirm = objrt::NewDelegate<UlviAction>(
        [name](Ref<objrt::Array<Ref<System::Object>>>) { ApplyName(name); });
    popups->ShowGeneralConfirmPopup(title, String::NewUtf8(message), String::Empty(), String::Empty(), confirm,
                                    nullptr, false, false);
}

void EditPlayerNamePopupHandler::ApplyName(Ref<String> name)
{
    VantaEngine::PlayerPrefs::SetString(EditNameStr("Playername"), name);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (player)
    {
        player->ChangePlayerName(name);
        player->isNewUser = false;
        player->set_IsDirty(true);
    }
    if (Ref<UlviAction> changed = S().OnEditPlayerName)
        changed->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    if (player)
        player->updateSocialData();
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestPopup(false);
}

void EditPlayerNamePopupHandler::OnCancelClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestPopup(false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::EditPlayerNamePopupHandler, "", "EditPlayerNamePopupHandler")
{
    using T = game::EditPlayerNamePopupHandler;
    c.StaticField("OnEditPlayerName", &T::Statics::OnEditPlayerName, Public);
    c.Field("m_playerNameTextbox", &T::m_playerNameTextbox, Public);
    c.Field("m_playerNameLabel", &T::m_playerNameLabel, Public);
    c.Field("m_enterYourNameLabel", &T::m_enterYourNameLabel, Public);
    c.Field("m_subtitleLabel", &T::m_subtitleLabel, Public);
    c.Field("m_okBtnLabel", &T::m_okBtnLabel, Public);
    c.Field("m_cancelBtnLabel", &T::m_cancelBtnLabel, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("IsAlphaNumeric", &T::IsAlphaNumeric, Public);
    c.Method("OnEnterPlayerNameClicked", &T::OnEnterPlayerNameClicked, Public);
    c.Method("OnCancelClicked", &T::OnCancelClicked, Public);
}
