/*
 * Shows one player in a popup and carries out the favourite, delete and add actions on that
 * player. InitPopupWithData stores the player and starts CheckResources, whose end is announced
 * through the static OnDLCDownloadComplete event. OnDLCComplete, subscribed in OnEnable, then
 * calls InitUIData to fill the labels, so the component has to be enabled before that event fires.
 * InitUIData also sets m_friendData, which the action handlers need before they change anything.
 * Deleting takes two steps: a confirmation popup raises a second static event, and its handler
 * does the work.
 */
#include "game/screens/social/SocialFriendPopupHandler.h"

#include "api/Transform.h"
#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitClassRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/ScreenContentCheck.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/delegate.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> K(const char* key) { return String::NewUtf8(key); }
// K only wraps a literal as a managed string, while this looks the key up and returns the text.
// Which of the two a popup call receives matters, as the calls further down show.
Ref<String> Localized(const char* key) { return SqlText::LoadSqlText(K(key), nullptr); }
std::string LocalizedUtf8(const char* key)
{
    // A lookup without a result becomes an empty string, so callers can join the parts without
    // testing for null.
    Ref<String> text = Localized(key);
    return text ? objrt::ToUtf8(text) : std::string();
}
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}
// A label that is not alive is skipped, so InitUIData can fill every field without checking each
// one. The text is set before ConstraintSize because the fit has to apply to the new text.
void SetText(const Ref<UILabel>& label, const std::string& text, bool fit = false)
{
    if (!Alive(label))
        return;
    label->set_text(String::NewUtf8(text));
    if (fit)
        VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}
// Unlike SetText this passes on the key rather than finished text, so the lookup happens inside
// SetLocalizedSqlText.
void Caption(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, K(key), false, nullptr);
}
// The label of a button object, captioned with a key.
Ref<UILabel> ButtonLabel(const Ref<VE::GameObject>& button)
{
    // A missing button gives a null label, which Caption then skips; the two can be nested without
    // a check in between.
    return Alive(button) ? button->GetComponentInChildren<UILabel>() : Ref<UILabel>(nullptr);
}
}

// Worked example: 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds, and the result
// is "1 " plus the DAY_AGO_TEXT text. The smaller parts are dropped, not rounded.
std::string SocialElapsedText(int64_t lastLogin, int64_t now)
{
    const int64_t elapsed = now - lastLogin;
    // A login at this very second or ahead of the clock gives an empty text. Past this point
    // elapsed is at least 1, so no part can be negative.
    if (elapsed <= 0)
        return {};
    // The remainders keep each part within its unit: 7500 seconds give 2 hours and 5 minutes, not
    // 125 minutes.
    const int64_t days = elapsed / 86400, hours = elapsed / 3600 % 24, minutes = elapsed / 60 % 60, seconds = elapsed % 60;
    // One of a unit takes its singular text ("1 day ago", never "1 days ago").
    auto part = [](int64_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + LocalizedUtf8(n == 1 ? one : many);
    };
    if (days > 0)
        return part(days, "DAY_AGO_TEXT", "DAYS_AGO_TEXT");
    if (hours > 0)
        return part(hours, "HOUR_AGO_TEXT", "HOURS_AGO_TEXT");
    if (minutes > 0)
        return part(minutes, "MIN_AGO_TEXT", "MINS_AGO_TEXT");
    // Reached only when elapsed is 1 to 59, because any larger value has a non-zero minute, hour
    // or day part. The text therefore never reads "0".
    return part(seconds, "SEC_AGO_TEXT", "SECS_AGO_TEXT");
}

void SocialFriendPopupHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_popupType = SocialTabType::FRIENDS;
    // ScreenContentCheck::Complete receives the address of this counter, so it needs a defined
    // start value before the first download ends.
    m_retryCount = 0;
}

void SocialFriendPopupHandler::OnEnable()
{
    // The three delegates are created together, so testing one is enough. They are kept in fields
    // so that OnDisable can remove the same delegates that were added here, however often the
    // popup is switched on and off.
    if (!m_onConfirmDelete)
    {
        m_onConfirmDelete = objrt::NewDelegate<UlviAction>(this, &SocialFriendPopupHandler::OnConfirmDeleteComplete);
        m_onCancelDelete = objrt::NewDelegate<UlviAction>(this, &SocialFriendPopupHandler::OnCancelDeleteComplete);
        m_onDLCComplete = objrt::NewDelegate<UlviAction>(this, &SocialFriendPopupHandler::OnDLCComplete);
    }
    // These events are static and shared by all instances of the class. An enabled popup hears
    // them whoever raises them, which is why the subscription lasts only as long as the popup is
    // enabled.
    objrt::AddHandler(S().OnDeleteFriendConfirm, m_onConfirmDelete);
    objrt::AddHandler(S().OnDeleteFriendCancel, m_onCancelDelete);
    objrt::AddHandler(S().OnDLCDownloadComplete, m_onDLCComplete);
}

void SocialFriendPopupHandler::OnDisable()
{
    // Must mirror OnEnable line for line: a handler left behind would still be called while the
    // popup is disabled, and would be added a second time on the next enable.
    objrt::RemoveHandler(S().OnDeleteFriendConfirm, m_onConfirmDelete);
    objrt::RemoveHandler(S().OnDeleteFriendCancel, m_onCancelDelete);
    objrt::RemoveHandler(S().OnDLCDownloadComplete, m_onDLCComplete);
}

// Entry point for whoever opens the popup. It returns before the labels are filled; that happens
// later, when the content event reaches OnDLCComplete.
void SocialFriendPopupHandler::InitPopupWithData(SocialTabType popupType, Ref<SocialPlayer> playerData)
{
    // Without a player only an error popup appears. Neither field is changed and no check is
    // started, so data from an earlier call stay in place.
    if (!playerData)
    {
        if (Ref<PopupService> popups = Popups())
            popups->ShowGeneralInfoPopup(K("Error"), K("Player data is empty for SocialFriendPopup"), String::Empty(),
                                         false, nullptr, false);
        return;
    }
    // Has to come before the task starts. It shows all five buttons, and InitUIData, which hides
    // them again and picks the right ones, may run as soon as the content event fires.
    InitLocalizedText();
    m_playerData = playerData;
    // Both fields are set before the task starts, since CheckResources reads the player and
    // InitUIData reads both.
    m_popupType = popupType;
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(CheckResources()));
}

void SocialFriendPopupHandler::InitLocalizedText()
{
    // All five buttons are on while their captions are set, whatever the popup type. InitUIData
    // makes the final choice of visible buttons.
    for (const Ref<VE::GameObject>& button : {m_addButton, m_favouriteButton, m_unFavouriteButton, m_deleteButton, m_okButton})
        Show(button, true);
    Caption(ButtonLabel(m_okButton), "OK_TEXT");
    if (Ref<UILabel> label = ButtonLabel(m_favouriteButton); Alive(label))
    {
        // This caption is looked up and assigned directly instead of going through Caption, so the
        // fit is called separately on the next line.
        label->set_text(LocalizationService::GetLocalizedText(K("FAVORITE_TEXT"), nullptr));
        VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
    }
    Caption(ButtonLabel(m_unFavouriteButton), "UNFAVORITE_TEXT");
    Caption(ButtonLabel(m_deleteButton), "DELETE_TEXT");
    Caption(ButtonLabel(m_addButton), "ADD_TEXT");
    Caption(m_hpLabel, "HP_TEXT");
    Caption(m_atkLabel, "ATK_TEXT");
    Caption(m_defLabel, "DEF_TEXT");
    Caption(m_recLabel, "REC_TEXT");
    Caption(m_messageLabel, "MESSAGE_TEXT");
    Caption(m_playerIDLabel, "PLAYERID_TEXT");
    Caption(m_lastLoginLabel, "LAST_LOGIN_TEXT");
    // Looked up in advance and kept for OnAddClicked, which shows both when AddFriend returns
    // false.
    m_friendExistTitleText = Localized("FRIEND_ALREADY_EXIST_TEXT");
    m_friendExistMessageText = Localized("FRIEND_EXIST_MESSAGE_TEXT");
}

// Runs as a coroutine so the popup can wait for the leader's content without blocking. Both paths
// are meant to end in OnDLCDownloadComplete, the only route to InitUIData.
objrt::Coro SocialFriendPopupHandler::CheckResources()
{
    Ref<Unit> leader = m_playerData ? m_playerData->leaderCard : nullptr;
    // With no leader there is nothing to check, so the event is raised directly with an empty
    // argument array. Without this the labels of such a player would never be filled.
    if (!leader)
    {
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnDLCDownloadComplete,
                                                         objrt::Array<Ref<System::Object>>::New(0));
        co_return;
    }
    // Waits for the nested check to finish. The event and m_downloader are passed by address, so
    // the check works on the fields themselves; AllDownloadComplete later hands over the same two
    // addresses.
    co_yield Ref<System::Object>(
        VantaExtensions::CoroutineExtensions::StartTask(
            this, Ref<System::Collections::IEnumerator>(ScreenContentCheck::Run(
                      this, Ref<UlviBase::IMultiDownloader>(this), leader->GetAllMetaObjects(),
                      "Social Friend Popup Handler ========== Resource Checking time is ", &S().OnDLCDownloadComplete,
                      &m_downloader, true)))
            ->get_UntilDone());
}

// Called per download and independent of the failure count, which only AllDownloadComplete
// receives.
void SocialFriendPopupHandler::SingleDownloadSuccess(Ref<UlviBase::Downloader> downloader, Ref<VE::WWW>, Ref<String>)
{
    ScreenContentCheck::SaveVersion(downloader);
}

void SocialFriendPopupHandler::AllDownloadComplete(int32_t failCount)
{
    // The failure count, the retry counter, the downloader and the event go to the shared
    // completion logic together. This class takes no retry decision itself; it only reacts when
    // the event is raised.
    ScreenContentCheck::Complete(Ref<System::Object>(this), failCount, &m_retryCount, &m_downloader,
                           &S().OnDLCDownloadComplete);
}

// The arguments are ignored: the event only says that the content is ready, and the player comes
// from m_playerData.
void SocialFriendPopupHandler::OnDLCComplete(Args)
{
    InitUIData();
}

void SocialFriendPopupHandler::InitUIData()
{
    // Everything is hidden first, so the switch below only has to turn on the buttons of its own
    // kind, and a popup reused for another type keeps none of the old ones.
    for (const Ref<VE::GameObject>& button : {m_addButton, m_favouriteButton, m_unFavouriteButton, m_deleteButton, m_okButton})
        Show(button, false);
    // The click handlers work on m_friendData, not on m_playerData. Until this line runs for a new
    // player, they still see the previous one, or null on first use.
    m_friendData = m_playerData;
    if (!m_friendData)
        return;
    switch (m_popupType)
    {
    case SocialTabType::REQUEST:
    case SocialTabType::INFO:
        Show(m_okButton, true);
        break;
    case SocialTabType::FRIENDS:
        Show(m_deleteButton, true);
        // Exactly one of the pair is shown, chosen by the current flag. It need not be swapped
        // after a click, because SetFavouriteFriend closes the popup.
        Show(m_friendData->IsFavouriteFriend() ? m_unFavouriteButton : m_favouriteButton, true);
        break;
    case SocialTabType::ADD_FRIENDS:
        Show(m_addButton, true);
        break;
    }
    auto utf8 = [](const Ref<String>& s) { return s ? objrt::ToUtf8(s) : std::string(); };
    SetText(m_playernameValue, utf8(m_friendData->playerName), true);
    SetText(m_playerIDValue, utf8(m_friendData->playerKey), true);
    // Empty when the login time equals the current time or lies ahead of it.
    SetText(m_lastLoginValue, objrt::ToUtf8(FormatTimeText(m_friendData->lastLoginTime)), true);
    Ref<Unit> leader = m_friendData->leaderCard;
    // Name, key and last login are already filled. Everything below describes the leader unit, so
    // a player without one stops here.
    if (!leader)
        return;
    if (Alive(m_unitNameValue))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_unitNameValue, leader, true);
    SetText(m_unitLevelValue, LocalizedUtf8("UNIT_LEVEL_TEXT") + " " + std::to_string(leader->GetCurrentLevel()), true);
    // A unit without a record loses only its statistics and stars; class and icon are still set
    // below.
    if (Ref<MPlayerUnitData> record = leader->getMetaUnitData())
    {
        // The record's values are shown as they are; the level displayed above is not applied to
        // them.
        SetText(m_hpValue, std::to_string(record->get_HP()));
        SetText(m_atkValue, std::to_string(record->get_Atk()));
        SetText(m_defValue, std::to_string(record->get_Def()));
        SetText(m_recValue, std::to_string(record->get_Rec()));
        CreateStar(record->get_BaseRarity());
    }
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
        if (Ref<MUnitClass> type = leader->GetUnitClassType())
            texts->SetLocalizedUnitClassType(m_unitClassTypeValue, type->get_ID(), true);
    if (Alive(m_unitAvatarTexture))
        MorvaCommon::SetUnitIconTexture(m_unitAvatarTexture, leader->unit_id, false);
}

Ref<String> SocialFriendPopupHandler::FormatTimeText(int64_t lastLogin)
{
    // The clock is read here and passed in, so SocialElapsedText depends on nothing but its two
    // numbers and the localized units.
    return String::NewUtf8(SocialElapsedText(lastLogin, UlviBase::UlviBaseUtilities::CurrentTimeStamp()));
}

// Lays out the stars in a row: a count of 3 gives copies at x offsets 0, 20 and 40 from the
// template, with the suffixes _0, _1 and _2. A count of zero or less only hides the template.
void SocialFriendPopupHandler::CreateStar(int32_t count)
{
    if (!Alive(m_unitStarTemplate))
        return;
    // The template serves as a pattern and is not one of the stars. The first copy takes its exact
    // place, so a visible template would overlap it.
    m_unitStarTemplate->SetActive(false);
    Ref<VE::Transform> templ = m_unitStarTemplate->get_transform();
    const std::string name = objrt::ToUtf8(m_unitStarTemplate->get_name());
    // A rarity beyond any unit's is bad data: no more stars than a row can hold.
    constexpr int32_t kMaxStars = 10;
    for (int32_t i = 0; i < std::min(count, kMaxStars); ++i)
    {
        Ref<VE::GameObject> star = VE::Object::Instantiate(m_unitStarTemplate).As<VE::GameObject>();
        if (!Alive(star))
            continue;
        star->set_name(String::NewUtf8(name + "_" + std::to_string(i)));
        Ref<VE::Transform> t = star->get_transform();
        // The parent comes first because local scale and position are relative to it. Set the
        // other way round, they would refer to the wrong parent or be altered by the move.
        t->set_parent(templ->get_parent());
        t->set_localScale(templ->get_localScale());
        // A copy of the template's position, so adding the offset does not move the template.
        VE::Vector3 at = templ->get_localPosition();
        at.x += static_cast<float>(i) * kStarSpacing;
        t->set_localPosition(at);
        star->SetActive(true);
    }
}

// Shared by the favourite and unfavourite buttons. The flag is changed before the event is raised,
// so a listener that rereads the player sees the new state, and the popup closes last.
void SocialFriendPopupHandler::SetFavouriteFriend(bool favourite)
{
    if (!m_friendData)
    {
        D::Error(K("Friend data shouldn't be EMPTY  <ON FAVOURITE FRIENDS>"), false);
        return;
    }
    m_friendData->SetFavouriteFriend(favourite);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnFavouriteFriendComplete,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

// Deletes nothing itself. It opens the confirmation, and the confirm event then leads to
// OnConfirmDeleteComplete.
void SocialFriendPopupHandler::OnDeleteClicked()
{
    Ref<PopupService> popups = Popups();
    if (!popups)
        return;
    if (!m_friendData)
    {
        D::Error(K("Friend data shouldn't be EMPTY  <DELETE FRIENDS>"), false);
        popups->CloseTopestPopup(true);
        return;
    }
    // The event is read at the moment of the click, so the handler added in OnEnable must already
    // be in it for the confirmation to have an effect.
    popups->ShowDeleteConfirmPopup(K("DELETE_FRIEND_TEXT"), K("DELETE_FRIEND_MESSAGE_TEXT"), K("CONFIRM_TEXT"),
                                   K("VILLAGE_CANCEL_TEXT"), m_friendData->playerName, S().OnDeleteFriendConfirm,
                                   nullptr, true);
}

void SocialFriendPopupHandler::OnConfirmDeleteComplete(Args)
{
    Ref<PopupService> popups = Popups();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!popups || !m_friendData)
        return;
    // The friend is identified by key. A missing game player takes the same path as a failed
    // deletion and ends in the error popup.
    if (player && player->DeleteFriend(m_friendData->playerKey))
    {
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnDeleteFriendComplete,
                                                         objrt::Array<Ref<System::Object>>::New(0));
        popups->CloseTopestPopup(true);
        return;
    }
    // Closing comes before the error popup opens, because CloseTopestPopup acts on whatever is on
    // top and would otherwise remove the message just shown.
    popups->CloseTopestPopup(true);
    popups->ShowGeneralInfoPopup(Localized("POPUP_ERROR_TEXT"), Localized("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"),
                                 String::Empty(), false, nullptr, false);
}

void SocialFriendPopupHandler::OnAddClicked()
{
    Ref<PopupService> popups = Popups();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!popups || !player)
        return;
    const int32_t limit = player->GetCurrentFriendLimit();
    Ref<SocialPlayerList> friends = player->getFriends();
    // A missing friend list counts as an error like missing player data: without it the limit
    // cannot be checked, so nothing is added.
    if (!m_friendData || !friends)
    {
        D::Error(K("Friend data shouldn't be EMPTY  <ADD FRIENDS>"), false);
        popups->CloseTopestPopup(true);
        return;
    }
    if (friends->get_Count() > limit)
    {
        popups->CloseTopestPopup(true);
        // Calls that pass text keys end in true, while those passing finished text end in false.
        // Keep the last argument in step with the kind of string.
        popups->ShowGeneralInfoPopup(K("FRIEND_LIMIT_TEXT"), K("FRIEND_LIMIT_MESSAGE_TEXT"), String::Empty(), false,
                                     nullptr, true);
        return;
    }
    Ref<SocialPlayer> found = m_friendData;
    const bool added = player->AddFriend(found);
    // One close serves both outcomes, and it precedes either message for the same reason as in the
    // delete handler.
    popups->CloseTopestPopup(true);
    if (added)
    {
        popups->ShowGeneralInfoPopup(K("ADD_FRIEND_TEXT"), K("ADD_FRIENDMESSAGE_TEXT"), String::Empty(), false, nullptr,
                                     true);
        return;
    }
    // False from AddFriend carries no reason, so each refusal is shown with the already-exists
    // texts. The player's key forms the first line and the stored message the second; a null
    // string becomes an empty line.
    const std::string key = found->playerKey ? objrt::ToUtf8(found->playerKey) : std::string();
    const std::string exists = m_friendExistMessageText ? objrt::ToUtf8(m_friendExistMessageText) : std::string();
    popups->ShowGeneralInfoPopup(m_friendExistTitleText, String::NewUtf8(key + "\n" + exists), String::Empty(), false,
                                 nullptr, false);
}

// Also serves the close button through OnCloseClicked. It only closes the popup and leaves the
// player data alone.
void SocialFriendPopupHandler::OnOkClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SocialTabType, "", "SocialTabType")
{
    // Names and numbers repeat the enum in the header by hand, so a change there has to be made
    // here too.
    c.Enum({{"FRIENDS", 0}, {"REQUEST", 1}, {"INFO", 2}, {"ADD_FRIENDS", 3}});
}

OBJRT_REGISTER(game::SocialFriendPopupHandler, "", "SocialFriendPopupHandler")
{
    using T = game::SocialFriendPopupHandler;
    // Declares the interface to the runtime as well; CheckResources passes this object as the
    // receiver of the download callbacks.
    c.Implements<UlviBase::IMultiDownloader>();
    c.Ctor(&T::ctor);
    c.StaticField("OnDeleteFriendComplete", &T::Statics::OnDeleteFriendComplete, Public);
    c.StaticField("OnFavouriteFriendComplete", &T::Statics::OnFavouriteFriendComplete, Public);
    c.StaticField("OnDeleteFriendConfirm", &T::Statics::OnDeleteFriendConfirm, Public);
    c.StaticField("OnDeleteFriendCancel", &T::Statics::OnDeleteFriendCancel, Public);
    c.StaticField("OnDLCDownloadComplete", &T::Statics::OnDLCDownloadComplete, Public);
    c.Field("m_hpLabel", &T::m_hpLabel, Public);
    c.Field("m_atkLabel", &T::m_atkLabel, Public);
    c.Field("m_defLabel", &T::m_defLabel, Public);
    c.Field("m_recLabel", &T::m_recLabel, Public);
    c.Field("m_messageLabel", &T::m_messageLabel, Public);
    c.Field("m_playerIDLabel", &T::m_playerIDLabel, Public);
    c.Field("m_lastLoginLabel", &T::m_lastLoginLabel, Public);
    c.Field("m_playernameValue", &T::m_playernameValue, Public);
    c.Field("m_playerIDValue", &T::m_playerIDValue, Public);
    c.Field("m_lastLoginValue", &T::m_lastLoginValue, Public);
    c.Field("m_unitNameValue", &T::m_unitNameValue, Public);
    c.Field("m_unitLevelValue", &T::m_unitLevelValue, Public);
    c.Field("m_unitClassTypeValue", &T::m_unitClassTypeValue, Public);
    c.Field("m_hpValue", &T::m_hpValue, Public);
    c.Field("m_atkValue", &T::m_atkValue, Public);
    c.Field("m_defValue", &T::m_defValue, Public);
    c.Field("m_recValue", &T::m_recValue, Public);
    c.Field("m_unitAvatarTexture", &T::m_unitAvatarTexture, Public);
    c.Field("m_unitStarTemplate", &T::m_unitStarTemplate, Public);
    c.Field("m_addButton", &T::m_addButton, Public);
    c.Field("m_favouriteButton", &T::m_favouriteButton, Public);
    c.Field("m_unFavouriteButton", &T::m_unFavouriteButton, Public);
    c.Field("m_deleteButton", &T::m_deleteButton, Public);
    c.Field("m_okButton", &T::m_okButton, Public);
    // From here on the fields are runtime state filled by the code, hence private and not
    // serialized, unlike the widget references above.
    c.Field("m_playerData", &T::m_playerData, Private | NotSerialized);
    c.Field("m_friendData", &T::m_friendData, Private | NotSerialized);
    c.Field("m_popupType", &T::m_popupType, Private | NotSerialized);
    c.Field("m_friendExistTitleText", &T::m_friendExistTitleText, Private | NotSerialized);
    c.Field("m_friendExistMessageText", &T::m_friendExistMessageText, Private | NotSerialized);
    c.Field("m_downloader", &T::m_downloader, Private | NotSerialized);
    c.Field("m_retryCount", &T::m_retryCount, Private | NotSerialized);
    c.Field("m_onConfirmDelete", &T::m_onConfirmDelete, Private | NotSerialized);
    c.Field("m_onCancelDelete", &T::m_onCancelDelete, Private | NotSerialized);
    c.Field("m_onDLCComplete", &T::m_onDLCComplete, Private | NotSerialized);
    // Only some methods have an entry. Helpers such as InitUIData, CreateStar and CheckResources
    // are called directly from C++ and are not registered.
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitPopupWithData", &T::InitPopupWithData, Public);
    c.Method("OnDLCComplete", &T::OnDLCComplete, Private);
    c.Method("OnFavouriteClicked", &T::OnFavouriteClicked, Public);
    c.Method("OnUnfavouriteClicked", &T::OnUnfavouriteClicked, Public);
    c.Method("OnDeleteClicked", &T::OnDeleteClicked, Public);
    c.Method("OnConfirmDeleteComplete", &T::OnConfirmDeleteComplete, Private);
    c.Method("OnCancelDeleteComplete", &T::OnCancelDeleteComplete, Private);
    c.Method("OnAddClicked", &T::OnAddClicked, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("OnCopyClicked", &T::OnCopyClicked, Public);
    // The four download callbacks are marked virtual because they implement IMultiDownloader and
    // are called through it.
    c.Method("SingleDownloadSuccess", &T::SingleDownloadSuccess, Public | Virtual);
    c.Method("SingleDownloadFailed", &T::SingleDownloadFailed, Public | Virtual);
    c.Method("AllDownloadComplete", &T::AllDownloadComplete, Public | Virtual);
    c.Method("DownloadProgress", &T::DownloadProgress, Public | Virtual);
}
