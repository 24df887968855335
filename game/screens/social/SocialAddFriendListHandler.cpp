/*
 * Looks up another player by a typed key and opens a popup about the one found. OnSearchClicked
 * normalises the key, raises the blocking overlay and asks the server;
 * SearchFriendRequestCompleted checks the answer and starts LoadFriendData, which waits for the
 * leader unit's picture before DisplayFriendData opens the popup. The overlay spans these steps,
 * so whoever changes one of them has to mind who takes it down.
 */
#include "game/screens/social/SocialAddFriendListHandler.h"

#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/base/ServerText.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/base/server/ServerService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/social/SocialFriendPopupHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/delegate.h"

#include <rapidjson/document.h>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> K(const char* key) { return String::NewUtf8(key); }
Ref<String> Localized(const char* key) { return SqlText::LoadSqlText(K(key), nullptr); }
// A message with no extra action attached. If there is no popup service, the message is dropped
// silently.
void Info(const Ref<String>& title, const Ref<String>& message)
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowGeneralInfoPopup(title, message, String::Empty(), false, nullptr, false);
}
// Works after an earlier RemoveBlocking too, since the popup service supplies a new overlay on the
// next request.
void ShowBlocking()
{
    if (Ref<PopupService> popups = Popups())
        if (Ref<VE::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
            blocking->SetActive(true);
}
// The overlay goes with its object; the popup service makes a new one on its next use.
void RemoveBlocking()
{
    if (Ref<PopupService> popups = Popups())
        if (Ref<VE::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
            VE::Object::Destroy(blocking);
}
}

// Every widget is tested on its own, so a missing one leaves the others filled in.
void SocialAddFriendListHandler::Init()
{
    if (Alive(m_addFriendPanel))
        m_addFriendPanel->SetActive(true);
    if (Alive(m_yourUserIDLabel))
    {
        Ref<String> caption = Localized("YOUR_USERID_TEXT");
        // The colon is added here and is not part of the localized text: a caption "Your ID"
        // becomes "Your ID:". A null caption leaves just the colon.
        m_yourUserIDLabel->set_text(String::NewUtf8((caption ? objrt::ToUtf8(caption) : std::string()) + ":"));
    }
    if (Alive(m_friendUserIDLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_friendUserIDLabel, K("SEARCH_FRIEND_TEXT"), false, nullptr);
    if (Alive(m_searchBtnLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_searchBtnLabel, K("SEARCH_TEXT"), false, nullptr);
    if (Alive(m_friendUserID))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_friendUserID, K("ENTER_USERID_TEXT"), false, nullptr);
    if (Alive(m_playerUserID))
    {
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        m_playerUserID->set_text(player && player->game_user_id ? player->game_user_id : String::Empty());
        VantaExtensions::GeneralExtensions::ConstraintSize(m_playerUserID, 0, 0);
    }
}

// Changes the bytes a to z and nothing else: "ab12é" becomes "AB12é". Working byte by byte is
// sound in UTF-8, as the bytes of a longer character all lie above the ASCII range. No locale is
// involved, and a null text gives an empty key.
Ref<String> SocialAddFriendListHandler::SearchKey(Ref<String> typed)
{
    std::string key = typed ? objrt::ToUtf8(typed) : std::string();
    // Player keys are ASCII: other characters are left as typed.
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return String::NewUtf8(key);
}

void SocialAddFriendListHandler::OnSearchClicked()
{
    Ref<String> key = SearchKey(Alive(m_friendUserID) ? m_friendUserID->get_text() : nullptr);
    ShowBlocking();
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
    {
        // The overlay is removed before the message is shown, so the player can close the message.
        RemoveBlocking();
        Info(Localized("POPUP_CONNECTION_ERROR_TEXT"), Localized("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"));
        return;
    }
    // The answer arrives later, so the overlay is still up when this method returns and keeps the
    // player from starting a second search meanwhile.
    if (Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>())
        server->SearchFriendByPlayerKey(
            key, 0, objrt::NewDelegate<UlviAction>(this, &SocialAddFriendListHandler::SearchFriendRequestCompleted));
}

void SocialAddFriendListHandler::OnInviteFriendsClicked()
{
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
        Info(Localized("POPUP_CONNECTION_ERROR_TEXT"), Localized("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"));
}

void SocialAddFriendListHandler::OnFriendsPlayingClicked()
{
    OnInviteFriendsClicked();
}

// Parses the text twice: first to check that the required members are there with the right types,
// then through Json::Read to build the object. Null stands for any failure, and LoadFriendData
// turns it into a message. The leader card isn't checked here but there.
Ref<SocialPlayer> SocialAddFriendListHandler::ReadFoundPlayer(std::string_view utf8)
{
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(utf8.data(), utf8.size());
    if (doc.HasParseError() || !doc.IsObject())
        return nullptr;
    const rapidjson::Value& record = doc;
    // The flag picks the expected type, true for text and false for a number. A member of the
    // wrong type counts as missing.
    auto has = [&record](const char* key, bool text) {
        auto it = record.FindMember(key);
        return it != record.MemberEnd() && (text ? it->value.IsString() : it->value.IsNumber());
    };
    // A "level" of "7" in quotes rejects the whole record, while 7 is accepted.
    if (!has("player_key", true) || !has("name", true) || !has("level", false) || !has("last_login", false))
        return nullptr;
    Ref<SocialPlayer> found = UlviBase::Json::Read<SocialPlayer>(utf8);
    // The name was chosen by another player, so it goes through Bound with the name length before
    // the popup gets it.
    if (found)
        UlviBase::ServerText::Reading("The player search answer")
            .Bound(found->playerName, UlviBase::ServerText::kNameLength, "name");
    return found;
}

void SocialAddFriendListHandler::SearchFriendRequestCompleted(Args param)
{
    // A missing or empty argument array, or an object of another type, becomes a null response and
    // is handled below as a friend who was not found.
    Ref<UlviBase::HttpResponse> response =
        param && param->Length() > 0 ? (*param)[0].As<UlviBase::HttpResponse>() : Ref<UlviBase::HttpResponse>(nullptr);
    if (response && response->IsSuccess())
    {
        Ref<String> decoded = response->GetDecodedResponse();
        const std::string text = decoded ? objrt::ToUtf8(decoded) : std::string();
        VE::Debug::Log(String::NewUtf8("Server response for start event is " + text));
        // A null player is passed on deliberately: LoadFriendData has the message for it. It runs
        // as a task because loading the picture takes more than one frame.
        VantaExtensions::CoroutineExtensions::StartTask(
            this, Ref<System::Collections::IEnumerator>(LoadFriendData(ReadFoundPlayer(text))));
        return;
    }
    // True means the service has already dealt with the server's message, so the general "not
    // found" text isn't shown on top of it.
    if (response && PopupService::HandleErrorMessage(response->status_data))
        return;
    Info(Localized("FRIEND_NOT_FOUND_TEXT"), Localized("FRIEND_NOT_FOUND_DESCRIPTION_TEXT"));
    RemoveBlocking();
}

// Ends in one of three ways: no valid player, a player without a leader card, or the friend popup.
// Each of them removes the overlay as its last step.
objrt::Coro SocialAddFriendListHandler::LoadFriendData(Ref<SocialPlayer> player)
{
    if (!player)
    {
        Info(K("Invalid Friend"), K("Invalid Friend Data"));
        // Lets the engine take a turn between opening the message and removing the overlay.
        co_yield nullptr;
        RemoveBlocking();
        co_return;
    }
    // The card is needed below, where its unit id selects the picture to load.
    if (!player->leaderCard)
    {
        Info(K("Invalid Friend Data"), K("Friend has no unit data"));
        co_yield nullptr;
        RemoveBlocking();
        co_return;
    }
    // Waits until the nested task has finished, so the popup isn't opened before the loading
    // attempt is over.
    co_yield Ref<System::Object>(
        VantaExtensions::CoroutineExtensions::StartTask(
            this, Ref<System::Collections::IEnumerator>(LoadPlayerThumbNail(player->leaderCard->unit_id)))
            ->get_UntilDone());
    DisplayFriendData(player);
    // Reached even when DisplayFriendData opens no popup for lack of a player, so the overlay
    // doesn't outlast the search.
    RemoveBlocking();
}

objrt::Coro SocialAddFriendListHandler::LoadPlayerThumbNail(uint32_t unitId)
{
    // Without the asset service the coroutine ends at once, and LoadFriendData carries on to show
    // the friend.
    if (Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>())
        co_yield Ref<System::Object>(VantaExtensions::CoroutineExtensions::StartTask(
                                         this, Ref<System::Collections::IEnumerator>(assets->loadSingleUnitFlow(unitId, 6)))
                                         ->get_UntilDone());
}

void SocialAddFriendListHandler::DisplayFriendData(Ref<SocialPlayer> player)
{
    Ref<GamePlayer> own = GameUtility::GetGamePlayer();
    // The own player is needed for the comparison below; without it an error is logged and no
    // popup opens.
    if (!own)
    {
        D::Error(K("Gameplayer is null!"), false);
        return;
    }
    // Compares the text of the two keys. If either key is missing, the found player counts as
    // somebody else.
    const bool self = player && player->playerKey && own->game_user_id &&
                      objrt::ToUtf8(player->playerKey) == objrt::ToUtf8(own->game_user_id);
    if (Ref<PopupService> popups = Popups())
        popups->ShowSocialFriendPopup(self ? SocialTabType::INFO : SocialTabType::ADD_FRIENDS, player, true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SocialAddFriendListHandler, "", "SocialAddFriendListHandler")
{
    using T = game::SocialAddFriendListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_addFriendPanel", &T::m_addFriendPanel, Public);
    c.Field("m_playerUserID", &T::m_playerUserID, Public);
    c.Field("m_friendUserID", &T::m_friendUserID, Public);
    c.Field("m_yourUserIDLabel", &T::m_yourUserIDLabel, Public);
    c.Field("m_friendUserIDLabel", &T::m_friendUserIDLabel, Public);
    c.Field("m_searchBtnLabel", &T::m_searchBtnLabel, Public);
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private | NotSerialized);
    c.Method("Init", &T::Init, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnSearchClicked", &T::OnSearchClicked, Public);
    c.Method("OnInviteFriendsClicked", &T::OnInviteFriendsClicked, Public);
    c.Method("OnFriendsPlayingClicked", &T::OnFriendsPlayingClicked, Public);
    c.Method("SearchFriendRequestCompleted", &T::SearchFriendRequestCompleted, Private);
    c.Method("LoadFriendData", &T::LoadFriendData, Private);
    c.Method("LoadPlayerThumbNail", &T::LoadPlayerThumbNail, Private);
    c.Method("DisplayFriendData", &T::DisplayFriendData, Public);
    // With nullptr in the setter's place, the property can be read by name but not set.
    c.Property("SelectedItemIndex", &T::get_SelectedItemIndex, nullptr, Public);
}
