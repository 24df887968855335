/*
 * Fetches the broadcast letters and the player's own, holds them in two lists, and reports read
 * and claimed marks to the server. GetInboxData stores the caller's callback and sends the
 * request; GetInboxDataResponse decodes the answer, lets ReadInboxAnswer refill both lists and
 * then invokes the callback. Marks go the other way: UpdateServerInboxData sends the four pending
 * lists kept in GamePlayer, and its response handler settles those ids and empties the lists. The
 * remaining methods search, count or remove letters in the two lists, or ask GamePlayer about
 * their marks.
 */
#include "game/online/InboxService.h"
#include "game/ui/AnswerFailure.h"

#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/base/ServerText.h"
#include "game/base/Response.h"
#include "game/base/server/ServerService.h"
#include "game/data/player/GamePlayer.h"
#include "game/ui/PopupService.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// Null for a null or empty argument array. Both response handlers treat that as a failed request,
// so they need no length check of their own.
Ref<UlviBase::HttpResponse> FirstResponse(const Ref<objrt::Array<Ref<System::Object>>>& args)
{
    return args && args->Length() > 0 ? (*args)[0].As<UlviBase::HttpResponse>() : nullptr;
}

// A failed inbox request: an answer that came and could not be read says it was refused;
// one that never came is logged and left to the maintenance check.
void HandleFailure(const Ref<UlviBase::HttpResponse>& response, const char* what)
{
    if (AnswerFailure::IsRefused(response))
    {
        // Returns after showing the refusal, so that the player does not get the general error
        // message on top of it.
        AnswerFailure::Show(what, response);
        return;
    }
    VantaEngine::Debug::LogWarning(String::NewUtf8(AnswerFailure::LogLine(what, response)));
    // The popup service is given a status even when no answer came or the answer had none: a new
    // one with code UNKNOWN and a null text.
    Ref<UlviBase::ResponseStatus> status =
        response && response->status_data
            ? response->status_data
            : objrt::New<UlviBase::ResponseStatus>(UlviBase::StatusCode::UNKNOWN, Ref<String>());
    UlviBase::Service::Get<PopupService>()->HandleErrorMessage(status);
}

// Moves every reported id its map holds to state 2.
void Reported(const Ref<GamePlayer::IntList>& reports, const Ref<GamePlayer::InboxFlags>& map)
{
    if (!reports || !map)
        return;
    // The key test matters because setting an absent key would add it. With reports of 3 and 8 and
    // a map that holds only 3, 3 goes to state 2 and 8 is left out.
    for (int32_t i = 0; i < reports->get_Count(); ++i)
        if (map->ContainsKey(reports->get_Item(i)))
            map->set_Item(reports->get_Item(i), 2);
}

// Clears the list in place, so GamePlayer keeps the same list object. A null list is accepted.
void Empty(const Ref<GamePlayer::IntList>& reports)
{
    if (reports)
        reports->Clear();
}
}

void InboxService::ctor()
{
    UlviBase::CSingleton::ctor();
    // The counting and searching methods use both lists without a null test, so they must exist
    // before the first fetch.
    m_inboxPlayerObjectList = objrt::New<InboxList>();
    m_inboxBroadcastObjectList = objrt::New<InboxList>();
}

Ref<UlviBase::HttpTask> InboxService::GetInboxData(Ref<UlviAction> callback)
{
    // There is room for one callback, so a further call replaces one that is still waiting.
    m_tempAction = callback;
    // Raised before the request is sent, so that the response handler, which lowers it, cannot be
    // overtaken by this line.
    m_isFetching = true;
    D::Warn(String::NewUtf8("========================= Going to Fetch inbox data"), false);
    return UlviBase::Service::Get<UlviBase::ServerService>()->GetInboxData(
        0, objrt::NewDelegate<UlviAction>(Ref<InboxService>(this), &InboxService::GetInboxDataResponse));
}

// Reads the same text twice, once for each response type, and each pass takes only its own list.
// The text limit is a local that is never named again, so it has to stay declared ahead of both
// reads.
void InboxService::ReadInboxAnswer(std::string_view text, Ref<InboxList> broadcastList, Ref<InboxList> playerList)
{
    // The lists are refilled in place. Without clearing, a second fetch would add the same letters
    // again, and letters the server has dropped would remain.
    broadcastList->Clear();
    playerList->Clear();
    // The letters' texts are cut to what the letter popup shows; a text longer than the
    // longest of them is made only from its first units while it is read.
    UlviBase::Json::TextLimit limit(UlviBase::ServerText::kBodyLength);
    UlviBase::ServerText::Reading reading("The inbox answer");
    auto bound = [&reading](const Ref<InboxObject>& letter) {
        reading.Bound(letter->title, UlviBase::ServerText::kTitleLength, "title");
        reading.Bound(letter->message, UlviBase::ServerText::kBodyLength, "message");
        reading.Bound(letter->sender, UlviBase::ServerText::kNameLength, "sender");
    };
    // Each list keeps its first letters up to the most; past them, one line says so.
    bool warned[2] = {false, false};
    auto keep = [&warned](const Ref<InboxList>& list, const char* which, int32_t listed) {
        // Counts the letters kept so far, not those listed, so expired letters take up no room.
        if (list->get_Count() < kMostLetters)
            return true;
        // The first character picks the slot, 'p' for "player" and anything else for broadcast, so
        // each list warns once on its own account. A new list name would need a slot of its own.
        bool& said = warned[which[0] == 'p' ? 1 : 0];
        if (!said)
            VantaEngine::Debug::LogWarning(String::NewUtf8(
                std::string("The inbox answer lists ") + std::to_string(listed) + " " + which +
                " letters; the first " + std::to_string(kMostLetters) + " are kept"));
        said = true;
        return false;
    };
    if (Ref<UpdateBroadcastInboxResponse> broadcast = UlviBase::Json::Read<UpdateBroadcastInboxResponse>(text);
        broadcast && broadcast->broadcast_inbox)
        for (int32_t i = 0; i < broadcast->broadcast_inbox->get_Count(); ++i)
        {
            Ref<InboxObject> message = broadcast->broadcast_inbox->get_Item(i);
            // The order of the tests counts: keep runs last because it may log the warning, which
            // a null or expired letter should not set off. The number passed is the full count in
            // the answer, expired letters included.
            if (message && !message->IsExpire() && keep(broadcastList, "broadcast", broadcast->broadcast_inbox->get_Count()))
            {
                bound(message);
                broadcastList->Add(message);
                // This mark later selects the list in RemoveInboxObject and the record GamePlayer
                // is asked for, so a broadcast letter must carry it.
                message->isBroadcast = true;
            }
        }
    if (Ref<UpdatePlayerInboxResponse> personal = UlviBase::Json::Read<UpdatePlayerInboxResponse>(text);
        personal && personal->player_inbox)
        for (int32_t i = 0; i < personal->player_inbox->get_Count(); ++i)
        {
            // Taken through the same tests as a broadcast letter, with a count and a warning of
            // its own.
            Ref<InboxObject> message = personal->player_inbox->get_Item(i);
            if (message && !message->IsExpire() && keep(playerList, "player", personal->player_inbox->get_Count()))
            {
                bound(message);
                playerList->Add(message);
            }
        }
}

void InboxService::GetInboxDataResponse(Ref<objrt::Array<Ref<System::Object>>> args)
{
    Ref<UlviBase::HttpResponse> response = FirstResponse(args);
    if (!response || !response->IsSuccess())
    {
        // The lists are not touched on a failure, so letters from an earlier fetch stay available.
        // The callback is not invoked.
        HandleFailure(response, "the inbox");
        m_isFetching = false;
        return;
    }
    // The decoded block as UTF-8 text, never as UTF-16 text first: a letter of megabytes
    // is held once while it is read.
    std::string utf8 = response->GetDecodedText();
    // The raw answer is a detail line: the system log keeps it, the console does not;
    // of a long one its first few kilobytes (the log cuts its lines anyway).
    VantaEngine::Debug::LogDetail(String::NewUtf8(UlviBase::ServerText::ForLog(utf8)));
    ReadInboxAnswer(utf8, m_inboxBroadcastObjectList, m_inboxPlayerObjectList);
    if (Ref<UlviAction> callback = m_tempAction)
    {
        // The slot is emptied before the call, so that a callback stored while it runs is not
        // wiped out afterwards.
        m_tempAction = nullptr;
        callback->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    }
    m_isFetching = false;
}

Ref<UlviBase::HttpTask> InboxService::UpdateServerInboxData()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // The order is broadcast read, player read, broadcast claimed, player claimed. All four lists
    // are of one type, so the compiler would not notice two of them swapped.
    return UlviBase::Service::Get<UlviBase::ServerService>()->UpdateServerInboxData(
        player->inboxBroadcastReadServerUpdateList, player->inboxPlayerReadServerUpdateList,
        player->inboxBroadcastClaimedServerUpdateList, player->inboxPlayerClaimedServerUpdateList, 0,
        objrt::NewDelegate<UlviAction>(Ref<InboxService>(this), &InboxService::UpdateServerInboxDataResponse));
}

void InboxService::UpdateServerInboxDataResponse(Ref<objrt::Array<Ref<System::Object>>> args)
{
    Ref<UlviBase::HttpResponse> response = FirstResponse(args);
    if (!response || !response->IsSuccess())
    {
        // Leaves the pending lists as they are, so the next update sends the same ids again.
        HandleFailure(response, "the inbox's read marks");
        return;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    player->set_server_time(response->status_data->time);
    // All four maps are marked before any list is emptied, because the lists say which ids to
    // mark.
    Reported(player->inboxPlayerReadServerUpdateList, player->inboxPlayerReadDictionary);
    Reported(player->inboxPlayerClaimedServerUpdateList, player->inboxPlayerClaimedDictionary);
    Reported(player->inboxBroadcastReadServerUpdateList, player->inboxBroadcastReadDictionary);
    Reported(player->inboxBroadcastClaimedServerUpdateList, player->inboxBroadcastClaimedDictionary);
    Empty(player->inboxPlayerReadServerUpdateList);
    Empty(player->inboxPlayerClaimedServerUpdateList);
    Empty(player->inboxBroadcastReadServerUpdateList);
    Empty(player->inboxBroadcastClaimedServerUpdateList);
    // Set last, once the maps and the lists have their new contents.
    player->set_IsDirty(true);
}

// Broadcast letters come first, then the player's. The list is new, so removing from it leaves the
// service's lists alone, but the letters in it are the same objects.
Ref<InboxList> InboxService::GetAllInboxObject()
{
    Ref<InboxList> all = objrt::New<InboxList>();
    for (int32_t i = 0; i < m_inboxBroadcastObjectList->get_Count(); ++i)
        all->Add(m_inboxBroadcastObjectList->get_Item(i));
    for (int32_t i = 0; i < m_inboxPlayerObjectList->get_Count(); ++i)
        all->Add(m_inboxPlayerObjectList->get_Item(i));
    return all;
}

Ref<InboxObject> InboxService::GetInboxObject(bool isBroadcast, int32_t messageID)
{
    // The id is looked up in one list only, so a broadcast letter 7 and a player letter 7 are told
    // apart. Null means that list has no such id.
    Ref<InboxList> list = isBroadcast ? m_inboxBroadcastObjectList : m_inboxPlayerObjectList;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (list->get_Item(i)->message_id == messageID)
            return list->get_Item(i);
    return nullptr;
}

int32_t InboxService::GetInboxCount()
{
    return m_inboxBroadcastObjectList->get_Count() + m_inboxPlayerObjectList->get_Count();
}

int32_t InboxService::GetUnreadInboxCount()
{
    int32_t unread = 0;
    // Both kinds are counted together, and each letter answers for its own read state.
    Ref<InboxList> all = GetAllInboxObject();
    for (int32_t i = 0; i < all->get_Count(); ++i)
        if (!all->get_Item(i)->IsRead())
            ++unread;
    return unread;
}

void InboxService::RemoveInboxObjectByMessageID(bool isBroadcast, int32_t messageID)
{
    // An id that is not in the chosen list is passed over silently.
    if (Ref<InboxObject> message = GetInboxObject(isBroadcast, messageID))
        RemoveInboxObject(message);
}

// Relies on the letter's isBroadcast mark to find its list, and needs a non-null letter. It
// changes only the list in memory and sends nothing to the server.
void InboxService::RemoveInboxObject(Ref<InboxObject> obj)
{
    (obj->isBroadcast ? m_inboxBroadcastObjectList : m_inboxPlayerObjectList)->Remove(obj);
}

// Answered from the player's record by id, so the letter itself need not be in either list.
bool InboxService::IsInboxRead(bool isBroadcast, int32_t messageID)
{
    return GameUtility::GetGamePlayer()->IsInboxRead(isBroadcast, messageID);
}

bool InboxService::HasRewardBeenClaimedBefore(bool isBroadcast, int32_t messageID)
{
    return GameUtility::GetGamePlayer()->IsInboxClaimed(isBroadcast, messageID);
}

bool InboxService::IsRewardClaimed(const Ref<InboxObject>& letter, const Ref<GamePlayer>& player)
{
    // Either source is enough: the letter's own flag, or the player's record of a claim. Without a
    // player the flag alone decides. The letter must not be null, which GetUnclaimedInboxObjects
    // tests before it calls.
    return letter->is_claimed || (player && player->IsInboxClaimed(letter->isBroadcast, letter->message_id));
}

Ref<InboxList> InboxService::GetUnclaimedInboxObjects()
{
    // GetAllInboxObject's order (broadcast letters, then the player's) without its copy.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    const Ref<InboxList> lists[] = {m_inboxBroadcastObjectList, m_inboxPlayerObjectList};
    // Sized for the case that nothing has been claimed: 3 broadcast and 5 player letters give 8,
    // and the loops cannot add more than that.
    Ref<InboxList> kept = objrt::New<InboxList>(lists[0]->get_Count() + lists[1]->get_Count());
    for (const Ref<InboxList>& list : lists)
        for (const Ref<InboxObject>& letter : *list)
            if (letter && !IsRewardClaimed(letter, player))
                kept->Add(letter);
    return kept;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UpdateBroadcastInboxResponse, "", "UpdateBroadcastInboxResponse")
{
    // Each response type registers a single list, which is why ReadInboxAnswer needs both types to
    // get all the letters of one answer.
    c.Field("broadcast_inbox", &game::UpdateBroadcastInboxResponse::broadcast_inbox, Public);
    c.Ctor(&game::UpdateBroadcastInboxResponse::ctor);
}

OBJRT_REGISTER(game::UpdatePlayerInboxResponse, "", "UpdatePlayerInboxResponse")
{
    c.Field("player_inbox", &game::UpdatePlayerInboxResponse::player_inbox, Public);
    c.Ctor(&game::UpdatePlayerInboxResponse::ctor);
}

OBJRT_REGISTER(game::InboxService, "", "InboxService")
{
    using T = game::InboxService;
    c.Field("m_inboxPlayerObjectList", &T::m_inboxPlayerObjectList, Private);
    c.Field("m_inboxBroadcastObjectList", &T::m_inboxBroadcastObjectList, Private);
    c.Field("m_tempAction", &T::m_tempAction, Private);
    c.Field("m_isFetching", &T::m_isFetching, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("GetInboxData", &T::GetInboxData, Public);
    c.Method("UpdateServerInboxData", &T::UpdateServerInboxData, Public);
    c.Method("GetInboxDataResponse", &T::GetInboxDataResponse, Private);
    c.Method("UpdateServerInboxDataResponse", &T::UpdateServerInboxDataResponse, Private);
    // Has no setter: the flag changes only as GetInboxData and its response handler run.
    c.Property("IsFetchingData", &T::get_IsFetchingData, nullptr, Public);
}
