/*
 * Captions the login-or-guest choice and passes each click to the running start step. Some
 * captions come from a single text key, while others are joined from several looked-up words. The
 * click methods open nothing themselves: they ask the tutorial service for the current
 * StartSceneSeqState, and that state opens the login or the name entry.
 */
#include "game/screens/home/FacebookLoginPopupHandler.h"

#include "api/services/Debug.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tutorial/StartSceneSeqState.h"
#include "game/tutorial/TutorialService.h"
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

// A text that cannot be loaded becomes an empty string, so Joined can append the result without a
// null check.
std::string Loaded(const char* key)
{
    Ref<String> text = SqlText::LoadSqlText(Text(key), nullptr);
    return text ? objrt::ToUtf8(text) : std::string();
}

// Builds one caption from several texts in the order of the keys. The separating blank depends on
// what has been gathered so far, so the first word gets none: "Facebook", "or" and "Guest" give
// "Facebook or Guest".
void Joined(const Ref<UILabel>& label, std::initializer_list<const char*> keys)
{
    if (!VantaEngine::Object::op_Implicit(label))
        return;
    std::string text;
    for (const char* key : keys)
        text += (text.empty() ? "" : " ") + Loaded(key);
    label->set_text(String::NewUtf8(text));
    // Comes after set_text so that the size is worked out for the new caption, not the previous
    // one.
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}
}

void FacebookLoginPopupHandler::Init()
{
    using VantaExtensions::MorvaExtensions;
    MorvaExtensions::SetLocalizedSqlText(m_titleLabel, Text("MORVA_ZIRIDE_TEXT"), false, nullptr);
    // This caption and the next have no key of their own, so word order is fixed here by the order
    // of the keys, whatever the language.
    Joined(m_facebookOrGuestLabel, {"FACEBOOK_TEXT", "OR_TEXT", "GUEST_TEXT"});
    Joined(m_facebookLoginBtnLabel, {"FACEBOOK_TEXT", "LOGIN_TEXT"});
    MorvaExtensions::SetLocalizedSqlText(m_facebookLoginDescriptionLabel, Text("FACEBOOK_LOGIN_DESCRPTION_TEXT"), false,
                                         nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_orLabel, Text("OR_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_playAsGuestBtnLabel, Text("PLAY_AS_GUEST_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_playAsGuestDescriptionLabel, Text("PLAY_AS_GUEST_DESCRIPTION_TEXT"), false,
                                         nullptr);
}

void FacebookLoginPopupHandler::OnFacebookLoginClicked()
{
    // The click has an effect only while the lookup yields a StartSceneSeqState; otherwise it is
    // ignored.
    if (Ref<StartSceneSeqState> state = TutorialService::getCurSeqAs<StartSceneSeqState>())
        state->openFacebookLoginUI();
}

void FacebookLoginPopupHandler::OnGuestPlayClicked()
{
    // Choosing guest play leads to the name entry, through the same state lookup as the login
    // button.
    if (Ref<StartSceneSeqState> state = TutorialService::getCurSeqAs<StartSceneSeqState>())
        state->openSetNameUI();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::FacebookLoginPopupHandler, "", "FacebookLoginPopupHandler")
{
    using T = game::FacebookLoginPopupHandler;
    c.StaticField("OnFacebookLoginClickedEvent", &T::Statics::OnFacebookLoginClickedEvent, Public);
    c.StaticField("OnGuestPlayClickedEvent", &T::Statics::OnGuestPlayClickedEvent, Public);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_facebookOrGuestLabel", &T::m_facebookOrGuestLabel, Public);
    c.Field("m_facebookLoginBtnLabel", &T::m_facebookLoginBtnLabel, Public);
    c.Field("m_facebookLoginDescriptionLabel", &T::m_facebookLoginDescriptionLabel, Public);
    c.Field("m_orLabel", &T::m_orLabel, Public);
    c.Field("m_playAsGuestBtnLabel", &T::m_playAsGuestBtnLabel, Public);
    c.Field("m_playAsGuestDescriptionLabel", &T::m_playAsGuestDescriptionLabel, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("OnFacebookLoginClicked", &T::OnFacebookLoginClicked, Public);
    c.Method("OnGuestPlayClicked", &T::OnGuestPlayClicked, Public);
}
