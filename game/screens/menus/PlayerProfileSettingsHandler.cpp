/*
 * Fills the profile screen from the player's record and localized texts, and routes its buttons to
 * popups, web links or the Facebook login. Awake writes captions, player values and the two record
 * lists once; afterwards events refresh single parts, for which OnEnable registers handlers and
 * OnDisable takes them off again. The login path runs from this screen to the account popup, which
 * closes itself and starts the login with the callback this screen attached. The Facebook button
 * is the state that the login and restore handlers share: a login turns it off, a failed one or a
 * failed restore turns it on.
 */
#include "game/screens/menus/PlayerProfileSettingsHandler.h"
#include "game/screens/menus/ProfileRecordLists.h"

#include "api/GameObject.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/AchievementRecords.h"
#include "game/online/FacebookHelper.h"
#include "game/online/StartScene.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/menus/EditPlayerNamePopupHandler.h"
#include "game/screens/menus/PlayerAvatarEditLayerHandler.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITexture.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Converts UTF-8 text to the runtime's string type, which the widgets, the logger and the text
// lookup take.
Ref<String> ProfileStr(const std::string& text)
{
    return String::NewUtf8(text);
}

// Callers use the result as a presence test: LoadSqlText is static and needs no object, but
// captions are skipped while the service is null.
Ref<SqlText> ProfileTexts()
{
    return UlviBase::Service::Get<SqlText>();
}

// A key without a text yields an empty string plus the suffix, so a missing LEVEL_TEXT shows just
// ":" instead of stopping the remaining captions.
void ProfileCaption(const Ref<UILabel>& label, const char* key, const char* suffix = "")
{
    if (!Alive(label))
        return;
    // The label's own game object goes along with the lookup, hence the Alive test has to come
    // first.
    Ref<String> text = SqlText::LoadSqlText(ProfileStr(key), label->get_gameObject());
    label->set_text(ProfileStr((text ? objrt::ToUtf8(text) : std::string()) + suffix));
}

// Writes plain text and skips a label that is gone, so one absent widget does not keep the rest of
// the screen from being filled.
void ProfileSetText(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        label->set_text(ProfileStr(text));
}

// A float as the default formatting shows it: whole values without a fraction.
std::string ProfileFloatText(float value)
{
    // Goes through the runtime's formatter because std::to_string would print 50 as "50.000000".
    return objrt::ToUtf8(objrt::fmt::ToString(value));
}

// Both restore handlers call this first, so the blocking object is off before they change scene or
// log out. It does nothing without the popup service or when the object is no longer alive.
void ProfileHideBlocking()
{
    if (Ref<PopupService> popups = Popups())
        if (Ref<VantaEngine::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
            blocking->SetActive(false);
}
}

// The two halves check their own needs: a missing player stops ShowPlayer but leaves the captions
// in place.
void PlayerProfileSettingsHandler::Awake()
{
    ShowCaptions();
    ShowPlayer();
}

// The first four captions stand before a value and get a colon; the button captions do not. The
// Facebook button's state is set at the end, so an early return for missing texts leaves that
// undone too.
void PlayerProfileSettingsHandler::ShowCaptions()
{
    if (!ProfileTexts())
    {
        D::Error(ProfileStr("null == sqlText"), false);
        return;
    }
    ProfileCaption(m_levelLabel, "LEVEL_TEXT", ":");
    ProfileCaption(m_playerIDLabel, "PLAYERID_TEXT", ":");
    ProfileCaption(m_guildLabel, "GUILD_TEXT", ":");
    ProfileCaption(m_guildIDLabel, "GUILD_ID_TEXT", ":");
    ProfileCaption(m_languageBtnLabel, "LANGUAGE_TEXT");
    ProfileCaption(m_communityBtnLabel, "COMMUNITY_TEXT");
    ProfileCaption(m_settingBtnLabel, "SETTINGS_TEXT");
    ProfileCaption(m_faqBtnLabel, "FAQ_TEXT");
    ProfileCaption(m_contactusBtnLabel, "CONTACT_US_TEXT");
    ProfileCaption(m_creditsBtnLabel, "MENU_CREDIT_TEXT");
    ProfileCaption(m_editBtnlabel, "EDIT_TEXT");
    ProfileCaption(m_editNameBtnlabel, "EDIT_NAME_TEXT");
    UpdateFacebookButton();
}

// Copies the player's record to the widgets once. Later changes to the avatar or name arrive
// through ReloadAvatar and UpdatePlayerName, while level, experience and records stay as they were
// read here.
void PlayerProfileSettingsHandler::ShowPlayer()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
    {
        D::Error(ProfileStr("null == gamePlayer"), false);
        return;
    }
    if (!ProfileTexts())
    {
        D::Error(ProfileStr("null == sqlText"), false);
        return;
    }
    if (Alive(m_playerNameLabel))
        m_playerNameLabel->set_text(player->name);
    if (Alive(m_vipLevelLabel))
    {
        // Caption and rank are joined with a blank, so a text of "VIP" and rank 3 give "VIP 3";
        // without a text the label shows " 3".
        Ref<String> vip = SqlText::LoadSqlText(ProfileStr("VIP_TEXT"), m_vipLevelLabel->get_gameObject());
        ProfileSetText(m_vipLevelLabel, (vip ? objrt::ToUtf8(vip) : std::string()) + " " + std::to_string(player->vip_rank));
    }
    ProfileSetText(m_levelValueLabel, std::to_string(player->GetCurrentLevel()));
    if (Alive(m_playerIDValueLabel))
        m_playerIDValueLabel->set_text(player->game_user_id);
    ReloadAvatar();
    // Both figures count within the current level, not in total. With 50 of 200 gained the label
    // reads "50/200" and the slider gets 0.25.
    const float cur = player->GetCurrentExpForThisLevel();
    const float req = player->GetNextLevelRequiredExpForThisLevel();
    ProfileSetText(m_expValueLabel, ProfileFloatText(cur) + "/" + ProfileFloatText(req));
    // Nothing to gain in this level (the top one) shows an empty bar, not a value that
    // is no number.
    if (Alive(m_expSlider))
        m_expSlider->set_sliderValue(req > 0.0f ? cur / req : 0.0f);
    ShowRecords();
}

// Wraps the player in a one-slot array, the form in which the row items' SetData expects it: slot
// 0 is read back as the GamePlayer.
void PlayerProfileSettingsHandler::ShowRecords()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = player;
    // Six arena rows and six overall ones, each list's rows all made (no recycling). The
    // arena titles' seventh entry names the first record again: a row of it would show
    // "Match Participated" twice in the dragged column, so the list stops at the sixth.
    if (Alive(m_arenaRecordList))
    {
        // The data goes in before CreateList because a row without a player leaves its title,
        // stripe and value untouched when it is populated.
        m_arenaRecordList->SetDefaultValues();
        m_arenaRecordList->SetData(data);
        m_arenaRecordList->CreateList(6, 6, ListType::Vertical, false);
    }
    if (Alive(m_overallRecordList))
    {
        // Same order as for the arena list, and the same data array; the lists differ in their row
        // classes, which pick the titles and values.
        m_overallRecordList->SetDefaultValues();
        m_overallRecordList->SetData(data);
        m_overallRecordList->CreateList(6, 6, ListType::Vertical, false);
    }
}

// Called at the end of ShowCaptions and public for other callers. It decides from the current
// login and the player's social_id, not from the button's earlier state.
void PlayerProfileSettingsHandler::UpdateFacebookButton()
{
    if (!ProfileTexts())
    {
        D::Error(ProfileStr("null == sqlText"), false);
        return;
    }
    if (!Alive(m_facebookBtnLabel) || !Alive(m_facebookBtn))
    {
        D::Warn(ProfileStr("null == m_facebookBtnLabel || null == m_facebookBtn"), false);
        return;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // A null player counts as not bound, as does a null or empty social_id. Logged out with an
    // empty id the button is on; logged out with a stored id it is off.
    const bool bound = player && player->social_id && player->social_id->Length() > 0;
    m_facebookBtn->set_isEnabled(!FacebookHelper::IsLoggedIn() && !bound);
}

// Reads the avatar id from the player's record at the time of the call, so the record must hold
// the new id before a reload is asked for.
void PlayerProfileSettingsHandler::ReloadAvatar()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !Alive(m_avatarImage))
        return;
    // Every reload builds a new series tied to this behaviour and puts it in the field in place of
    // the earlier one. Its single task is added before Start.
    m_avatarTasks = objrt::New<UlviBase::SeriesTasks>(Ref<VantaEngine::RiziBehaviour>(this));
    m_avatarTasks->addTask(Ref<System::Collections::IEnumerator>(
        MorvaCommon::SetUnitIconTextureCoroutine(m_avatarImage, player->player_avatar_id)));
    m_avatarTasks->Start();
}

// Registers this screen's handlers for the time it is enabled. Each registration here has its
// counterpart in OnDisable, and a new event must be added to both.
void PlayerProfileSettingsHandler::OnEnable()
{
    using Self = PlayerProfileSettingsHandler;
    Ref<Self> self(this);
    // The delegates are made on the first enable and kept, so that OnDisable passes the same
    // objects that were added. m_backAction stands for the whole group: the others are created in
    // the same block.
    if (!m_backAction)
    {
        m_backAction = objrt::NewDelegate<System::Action<>>(self, &Self::OnCloseClicked);
        m_avatarChanged = objrt::NewDelegate<UlviAction>(self, &Self::OnAvatarChanged);
        m_nameEdited = objrt::NewDelegate<UlviAction>(self, &Self::UpdatePlayerName);
        m_facebookLogin = objrt::NewDelegate<UlviAction>(self, &Self::OnFacebookLogin);
        m_restoreDone = objrt::NewDelegate<UlviAction>(self, &Self::OnRestoreGameStateDone);
        m_restoreFail = objrt::NewDelegate<UlviAction>(self, &Self::OnRestoreGameStateFail);
    }
    PXUtilServiceManager::add_onAndroidBackClicked(m_backAction);
    objrt::AddHandler(PlayerAvatarEditItemHandler::S().OnPlayerAvatarChanged, m_avatarChanged);
    objrt::AddHandler(EditPlayerNamePopupHandler::S().OnEditPlayerName, m_nameEdited);
    StartScene::add_OnFacebookLogin(m_facebookLogin);
    objrt::AddHandler(UlviBase::GameLoader::S().OnRestoreGameStateDone, m_restoreDone);
    // One delegate listens for failures of both the loader and the state manager, so
    // OnRestoreGameStateFail runs whichever of them reports.
    objrt::AddHandler(UlviBase::GameLoader::S().OnRestoreGameStateFail, m_restoreFail);
    objrt::AddHandler(UlviBase::GameStateManager::S().OnRestoreGameStateFail, m_restoreFail);
}

void PlayerProfileSettingsHandler::OnDisable()
{
    // Without m_backAction OnEnable has not run yet and nothing was registered, so there is
    // nothing to remove.
    if (!m_backAction)
        return;
    PXUtilServiceManager::remove_onAndroidBackClicked(m_backAction);
    objrt::RemoveHandler(PlayerAvatarEditItemHandler::S().OnPlayerAvatarChanged, m_avatarChanged);
    objrt::RemoveHandler(EditPlayerNamePopupHandler::S().OnEditPlayerName, m_nameEdited);
    StartScene::remove_OnFacebookLogin(m_facebookLogin);
    objrt::RemoveHandler(UlviBase::GameLoader::S().OnRestoreGameStateDone, m_restoreDone);
    objrt::RemoveHandler(UlviBase::GameLoader::S().OnRestoreGameStateFail, m_restoreFail);
    objrt::RemoveHandler(UlviBase::GameStateManager::S().OnRestoreGameStateFail, m_restoreFail);
}

// Serves the close button and, through m_backAction, the Android back key. It closes the topmost
// animated popup rather than naming this screen.
void PlayerProfileSettingsHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(false, false);
}

// Opens the avatar choice and returns at once. The result comes back through the item handler's
// OnPlayerAvatarChanged event, which leads to OnAvatarChanged.
void PlayerProfileSettingsHandler::OnEditChangeAvatarClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowAvatarChangeLayer();
}

// The new name is not read here; the popup's OnEditPlayerName event leads to UpdatePlayerName.
void PlayerProfileSettingsHandler::OnEditNameClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowEditPlayernamePopup();
}

void PlayerProfileSettingsHandler::OnLanguageClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowLanguageSettingsPopup();
}

void PlayerProfileSettingsHandler::OnSettingsClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowSettingsMenuPopup();
}

void PlayerProfileSettingsHandler::OnCreditsClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowCreditsInfoPopup();
}

// Goes to a popup of the game, whereas the FAQ button opens a web page through FAQ_LINK.
void PlayerProfileSettingsHandler::OnContactUsClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowFaqPopup();
}

// Accepts a text that starts with an http or https scheme and holds no blank or control character.
// It checks neither the host nor the rest of the syntax.
bool PlayerProfileSettingsHandler::IsWebLink(const std::string& url)
{
    auto starts = [&](const char* scheme)
    {
        const std::string s(scheme);
        if (url.size() <= s.size())
            return false;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a UTF-8 byte gives where char is signed.
        for (size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != s[i])
                return false;
        return true;
    };
    if (!starts("http://") && !starts("https://"))
        return false;
    // No control characters or blanks: one plain URL.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f)
            return false;
    // Reached when no byte was 0x20 or below, or 0x7f. The loop's unsigned char lets UTF-8 bytes
    // from 0x80 up pass; as negative values they would count as control characters.
    return true;
}

// The address comes from the localized texts, so it can differ by language and is checked at each
// click. The return value tells whether the URL was handed to the platform.
bool PlayerProfileSettingsHandler::OpenLink(const char* key)
{
    // There is no label for a link, hence the null object. A missing text becomes an empty string,
    // which IsWebLink refuses, so it ends in the warning below.
    Ref<String> url = SqlText::LoadSqlText(ProfileStr(key), nullptr);
    const std::string text = url ? objrt::ToUtf8(url) : std::string();
    if (!IsWebLink(text))
    {
        VantaEngine::Debug::LogWarning(ProfileStr(std::string("The link of ") + key + " is not a web address; not opened"));
        return false;
    }
    VantaEngine::Application::OpenURL(url);
    return true;
}

void PlayerProfileSettingsHandler::OnCommunityClicked()
{
    OpenLink("COMMUNITY_LINK");
}

void PlayerProfileSettingsHandler::OnFaqClicked()
{
    OpenLink("FAQ_LINK");
}

// Does nothing while logged in. Otherwise it opens the account popup and hooks into its callback;
// the login itself starts when the player presses the popup's own button.
void PlayerProfileSettingsHandler::OnFacebookClicked()
{
    if (FacebookHelper::IsLoggedIn())
        return;
    Ref<PopupService> popups = Popups();
    Ref<VantaEngine::GameObject> opened = popups ? popups->ShowFacebookAccountPopup() : nullptr;
    if (!Alive(opened))
        return;
    // The handler is searched for in the opened object and its children. Adding to loginCallback
    // must happen before the player presses the login button, because the popup passes on whatever
    // the field holds then.
    if (Ref<FacebookAccountPopupHandler> popup = opened->GetComponentInChildren<FacebookAccountPopupHandler>();
        Alive(popup))
        objrt::AddHandler(popup->loginCallback,
                          objrt::NewDelegate<FacebookDelegate>(Ref<PlayerProfileSettingsHandler>(this),
                                                               &PlayerProfileSettingsHandler::OnFacebookLoginComplete));
}

// The event carries no arguments, so the new avatar is taken from the player's record.
void PlayerProfileSettingsHandler::OnAvatarChanged(Args)
{
    ReloadAvatar();
}

// Ignores the arguments and shows the name in the player's record, which must therefore be updated
// before the event is raised.
void PlayerProfileSettingsHandler::UpdatePlayerName(Args)
{
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer(); player && Alive(m_playerNameLabel))
        m_playerNameLabel->set_text(player->name);
}

// Resets the default colour to opaque white as well as enabling the button. OnFacebookLogin and
// OnRestoreGameStateFail use it to offer the login again.
void PlayerProfileSettingsHandler::EnableFacebookButton()
{
    if (!Alive(m_facebookBtn))
        return;
    m_facebookBtn->set_defaultColor(VantaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    m_facebookBtn->set_isEnabled(true);
}

// Expects a boxed bool as the first argument: true turns the button off, false offers the login
// again. A null or empty array or a null first entry changes nothing.
void PlayerProfileSettingsHandler::OnFacebookLogin(Args args)
{
    if (!args || args->Length() < 1 || !(*args)[0] || !Alive(m_facebookBtn))
        return;
    if (objrt::Unbox<bool>((*args)[0]))
        m_facebookBtn->set_isEnabled(false);
    else
        EnableFacebookButton();
}

// A restored state ends this screen's work: the blocking object goes, the Facebook achievement is
// reported if a login is active, and the main screen is entered. A missing player skips the
// achievement but not the scene change.
void PlayerProfileSettingsHandler::OnRestoreGameStateDone(Args)
{
    ProfileHideBlocking();
    if (FacebookHelper::IsLoggedIn())
        if (Ref<GamePlayer> player = GameUtility::GetGamePlayer(); player && player->achievementMGR)
            player->achievementMGR->AchievmentActionCompleted(AchievementType::FacebookLogin, 0, 1);
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterMainScreen(true);
}

// Logs out of Facebook as well, because OnFacebookClicked returns early while a login is active
// and the re-enabled button would then have no effect.
void PlayerProfileSettingsHandler::OnRestoreGameStateFail(Args)
{
    ProfileHideBlocking();
    FacebookHelper::CallFBLogout();
    EnableFacebookButton();
}

// An error text that is null or empty counts as success and turns the button off. With an error
// the button keeps its state, so the player can try again.
void PlayerProfileSettingsHandler::OnFacebookLoginComplete(Ref<FBResult> result)
{
    Ref<String> error = result ? result->get_Error() : nullptr;
    if ((!error || error->Length() == 0) && Alive(m_facebookBtn))
        m_facebookBtn->set_isEnabled(false);
}

// Sets the popup's four texts by key.
void FacebookAccountPopupHandler::Awake()
{
    using VantaExtensions::MorvaExtensions;
    MorvaExtensions::SetLocalizedSqlText(m_titleLabel, ProfileStr("FACEBOOK_ACCOUNT_TEXT"), false, nullptr);
    // The keys for the account title and the account body differ by a single letter and are two
    // separate lookups, so one cannot replace the other.
    MorvaExtensions::SetLocalizedSqlText(m_accountTitleLabel, ProfileStr("FACEBOOK_LOGIN_DESCRIPTION_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_accountBodyLabel, ProfileStr("FACEBOOK_LOGIN_DESCRPTION_TEXT"), false, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_fbloginOutBtnLabel, ProfileStr("LOGIN_TEXT"), false, nullptr);
}

// The callback is taken into a local first, so the login has it even if closing the popup ends
// this object's life. The popup closes before the login starts.
void FacebookAccountPopupHandler::OnFacebookClicked()
{
    Ref<FacebookDelegate> callback = loginCallback;
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(false, false);
    FacebookHelper::CallFBLogin(callback);
}

void FacebookAccountPopupHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(false, false);
}
}

using namespace objrt::attrs;

// The name strings stand apart from the member pointers, so renaming a C++ member does not change
// the registered name. A handler reached by name has to be listed here.
OBJRT_REGISTER(game::PlayerProfileSettingsHandler, "", "PlayerProfileSettingsHandler")
{
    using T = game::PlayerProfileSettingsHandler;
    c.Field("m_playerNameLabel", &T::m_playerNameLabel, Public);
    c.Field("m_vipLevelLabel", &T::m_vipLevelLabel, Public);
    c.Field("m_levelLabel", &T::m_levelLabel, Public);
    c.Field("m_playerIDLabel", &T::m_playerIDLabel, Public);
    c.Field("m_guildLabel", &T::m_guildLabel, Public);
    c.Field("m_guildIDLabel", &T::m_guildIDLabel, Public);
    c.Field("m_levelValueLabel", &T::m_levelValueLabel, Public);
    c.Field("m_playerIDValueLabel", &T::m_playerIDValueLabel, Public);
    c.Field("m_guildValueLabel", &T::m_guildValueLabel, Public);
    c.Field("m_guildIDValueLabel", &T::m_guildIDValueLabel, Public);
    c.Field("m_expValueLabel", &T::m_expValueLabel, Public);
    c.Field("m_expSlider", &T::m_expSlider, Public);
    c.Field("m_avatarImage", &T::m_avatarImage, Public);
    c.Field("m_facebookBtn", &T::m_facebookBtn, Public);
    c.Field("m_facebookBtnLabel", &T::m_facebookBtnLabel, Public);
    c.Field("m_languageBtnLabel", &T::m_languageBtnLabel, Public);
    c.Field("m_communityBtnLabel", &T::m_communityBtnLabel, Public);
    c.Field("m_settingBtnLabel", &T::m_settingBtnLabel, Public);
    c.Field("m_faqBtnLabel", &T::m_faqBtnLabel, Public);
    c.Field("m_contactusBtnLabel", &T::m_contactusBtnLabel, Public);
    c.Field("m_creditsBtnLabel", &T::m_creditsBtnLabel, Public);
    c.Field("m_editBtnlabel", &T::m_editBtnlabel, Public);
    c.Field("m_editNameBtnlabel", &T::m_editNameBtnlabel, Public);
    c.Field("m_arenaRecordList", &T::m_arenaRecordList, Public);
    c.Field("m_overallRecordList", &T::m_overallRecordList, Public);
    // The task series and the delegates are made at run time by ReloadAvatar and OnEnable, hence
    // private and not serialized, unlike the widget references above.
    c.Field("m_avatarTasks", &T::m_avatarTasks, Private | NotSerialized);
    c.Field("m_backAction", &T::m_backAction, Private | NotSerialized);
    c.Field("m_restoreDone", &T::m_restoreDone, Private | NotSerialized);
    c.Field("m_restoreFail", &T::m_restoreFail, Private | NotSerialized);
    c.Field("m_avatarChanged", &T::m_avatarChanged, Private | NotSerialized);
    c.Field("m_nameEdited", &T::m_nameEdited, Private | NotSerialized);
    c.Field("m_facebookLogin", &T::m_facebookLogin, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("OnEditChangeAvatarClicked", &T::OnEditChangeAvatarClicked, Public);
    c.Method("OnEditNameClicked", &T::OnEditNameClicked, Public);
    c.Method("OnLanguageClicked", &T::OnLanguageClicked, Public);
    c.Method("OnSettingsClicked", &T::OnSettingsClicked, Public);
    c.Method("OnCreditsClicked", &T::OnCreditsClicked, Public);
    c.Method("OnContactUsClicked", &T::OnContactUsClicked, Public);
    c.Method("OnCommunityClicked", &T::OnCommunityClicked, Public);
    c.Method("OnFaqClicked", &T::OnFaqClicked, Public);
    c.Method("OnFacebookClicked", &T::OnFacebookClicked, Public);
    c.Method("OnAvatarChanged", &T::OnAvatarChanged, Public);
    c.Method("UpdatePlayerName", &T::UpdatePlayerName, Public);
    c.Method("OnFacebookLogin", &T::OnFacebookLogin, Public);
    c.Method("OnRestoreGameStateDone", &T::OnRestoreGameStateDone, Public);
    c.Method("OnRestoreGameStateFail", &T::OnRestoreGameStateFail, Public);
    c.Method("OnFacebookLoginComplete", &T::OnFacebookLoginComplete, Public);
}

OBJRT_REGISTER(game::FacebookAccountPopupHandler, "", "FacebookAccountPopupHandler")
{
    using T = game::FacebookAccountPopupHandler;
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_accountTitleLabel", &T::m_accountTitleLabel, Public);
    c.Field("m_accountBodyLabel", &T::m_accountBodyLabel, Public);
    c.Field("m_fbloginOutBtnLabel", &T::m_fbloginOutBtnLabel, Public);
    // Public because the profile screen adds its handler to it, but not serialized: it is attached
    // anew for the opened popup.
    c.Field("loginCallback", &T::loginCallback, Public | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnFacebookClicked", &T::OnFacebookClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
