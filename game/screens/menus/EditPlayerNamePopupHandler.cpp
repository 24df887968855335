/*
 * Checks a typed player name, asks for confirmation and then stores it. OnEnterPlayerNameClicked
 * refuses a blank name first and one with other characters second, each with its own message, and
 * otherwise opens a confirmation. The confirmation's delegate carries the name to ApplyName, which
 * writes the preferences and the player state, announces the change and closes the top popup.
 * Until that delegate runs, nothing is stored.
 */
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

// Shows the error with the shared error title and leaves the name popup's own state alone, so the
// player can correct the text. Without a popup service the name is still refused, but silently.
void EditNameRefuse(const char* messageKey)
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowGeneralInfoPopup(EditNameStr("POPUP_ERROR_TEXT"), EditNameStr(messageKey), String::Empty(), true, nullptr, true);
}

// Whether a code point is white space as the class library's trim takes it (the Unicode
// space separators, line and paragraph separators, and the controls 9-13 and 0x85).
bool EditNameIsWhiteSpace(uint32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Empty, or white space only (UTF-8 text; a byte that starts no valid sequence is no space).
bool EditNameIsBlank(const std::string& text)
{
    // Decodes one character per turn and stops at the first that is not white space. Malformed
    // text counts as not blank, so it goes on to IsAlphaNumeric, which refuses it as special
    // characters.
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        uint32_t c = b;
        size_t n = 1;
        // The lead byte gives the length n and the top bits of the code point. For the bytes E3 80
        // 80, c starts as 3 with n = 3; the two following bytes add six bits each and give 0x3000,
        // a white space.
        if (b >= 0xC0 && b < 0xE0)
            c = b & 0x1F, n = 2;
        else if (b >= 0xE0 && b < 0xF0)
            c = b & 0x0F, n = 3;
        else if (b >= 0xF0 && b < 0xF8)
            c = b & 0x07, n = 4;
        else if (b >= 0x80)
            return false;
        // A sequence cut off by the end of the text must be caught here, before the loop below
        // reads its following bytes.
        if (i + n > text.size())
            return false;
        for (size_t k = 1; k < n; ++k)
        {
            const unsigned char t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (t & 0x3F);
        }
        if (!EditNameIsWhiteSpace(c))
            return false;
        i += n;
    }
    // Reached for an empty text too, since the loop then does not run.
    return true;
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
    // A missing label or a null text becomes an empty string and is refused as blank, so name is
    // not null after the next check.
    Ref<String> name = Alive(m_playerNameLabel) ? m_playerNameLabel->get_text() : nullptr;
    const std::string typed = name ? objrt::ToUtf8(name) : std::string();
    // This check has to come first: IsAlphaNumeric accepts an empty text and one of blanks. It
    // also gives a name of wide spaces the "fill in" message instead of the one about special
    // characters.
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
    // Replaces every "{0}" and resumes the search behind the inserted name, so inserted text is
    // not scanned again. With "Bo", "Use {0}? {0}!" becomes "Use Bo? Bo!". A missing format gives
    // an empty message, and the confirmation still opens.
    for (size_t at = message.find("{0}"); at != std::string::npos; at = message.find("{0}", at + typed.size()))
        message.replace(at, 3, typed);
    // The delegate holds the name that was checked, so later typing in the box does not change
    // what gets stored.
    Ref<UlviAction> confirm = objrt::NewDelegate<UlviAction>(
        [name](Ref<objrt::Array<Ref<System::Object>>>) { ApplyName(name); });
    popups->ShowGeneralConfirmPopup(title, String::NewUtf8(message), String::Empty(), String::Empty(), confirm,
                                    nullptr, false, false);
}

void EditPlayerNamePopupHandler::ApplyName(Ref<String> name)
{
    // The preference is written even when there is no player; the player's own steps are then
    // skipped, while the announcement and the closing still take place.
    VantaEngine::PlayerPrefs::SetString(EditNameStr("Playername"), name);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (player)
    {
        player->ChangePlayerName(name);
        player->isNewUser = false;
        player->set_IsDirty(true);
    }
    // Announced after the player has been changed, so that listeners who read the name from the
    // player get the new one. The argument array is empty, not null.
    if (Ref<UlviAction> changed = S().OnEditPlayerName)
        changed->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    // Comes after ChangePlayerName, so the refresh works with the new name.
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

// ApplyName has no entry here; the confirmation's delegate calls it directly.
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
