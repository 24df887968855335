#pragma once
// The player's inbox: broadcast and personal messages fetched from the game server
// (expired ones dropped), the queries of the screens, and the report of the
// messages read and claimed on this device. The marks themselves live in the
// player state: a reported mark moves from state 1 to 2.
#include "game/base/Http.h"
#include "game/base/Service.h"
#include "game/data/player/InboxRecords.h"
#include "game/plugins/UlviAction.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

#include <string_view>

namespace game
{
class GamePlayer;
using InboxList = System::Collections::Generic::List<objrt::Ref<InboxObject>>;

class UpdateBroadcastInboxResponse : public System::Object
{
    OBJRT_CLASS(UpdateBroadcastInboxResponse, System::Object)

public:
    objrt::Ref<InboxList> broadcast_inbox;
    void ctor() { System::Object::ctor(); }
};

class UpdatePlayerInboxResponse : public System::Object
{
    OBJRT_CLASS(UpdatePlayerInboxResponse, System::Object)

public:
    objrt::Ref<InboxList> player_inbox;
    void ctor() { System::Object::ctor(); }
};

class InboxService : public UlviBase::CSingleton
{
    OBJRT_CLASS(InboxService, UlviBase::CSingleton)

public:
    objrt::Ref<InboxList> m_inboxPlayerObjectList;
    objrt::Ref<InboxList> m_inboxBroadcastObjectList;
    objrt::Ref<UlviAction> m_tempAction;
    objrt::Bool m_isFetching;

    void ctor();
    void Awake() {}
    void OnEnable() {}
    void OnDisable() {}

    objrt::Ref<UlviBase::HttpTask> GetInboxData(objrt::Ref<UlviAction> callback);
    objrt::Ref<UlviBase::HttpTask> UpdateServerInboxData();
    void GetInboxDataResponse(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    void UpdateServerInboxDataResponse(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // Replaces both lists with the answer's messages that have not expired; every
    // broadcast message is marked as one.
    // The most letters each list (broadcast, player) keeps of an answer; past them the
    // reading says so once.
    static constexpr int32_t kMostLetters = 1000;
    static void ReadInboxAnswer(std::string_view text, objrt::Ref<InboxList> broadcast, objrt::Ref<InboxList> personal);

    objrt::Ref<InboxList> GetAllInboxObject();
    objrt::Ref<InboxObject> GetInboxObject(bool isBroadcast, int32_t messageID);
    bool IsInboxEmpty() { return GetInboxCount() < 1; }
    int32_t GetInboxCount();
    int32_t GetUnreadInboxCount();
    void RemoveInboxObjectByMessageID(bool isBroadcast, int32_t messageID);
    void RemoveInboxObject(objrt::Ref<InboxObject> obj);
    bool IsInboxRead(bool isBroadcast, int32_t messageID);
    bool HasRewardBeenClaimedBefore(bool isBroadcast, int32_t messageID);
    // The letters whose gifts are not claimed, in GetAllInboxObject's order (the player
    // looked up once for the whole walk).
    objrt::Ref<InboxList> GetUnclaimedInboxObjects();
    // A letter's gifts are claimed when it is marked so or when the player's claimed sets
    // hold it (without a player, only the mark counts).
    static bool IsRewardClaimed(const objrt::Ref<InboxObject>& letter, const objrt::Ref<GamePlayer>& player);
    objrt::Ref<InboxList> get_InboxBroadcastObjectList() { return m_inboxBroadcastObjectList; }
    objrt::Ref<InboxList> get_InboxPlayerObjectList() { return m_inboxPlayerObjectList; }
    bool get_IsFetchingData() { return m_isFetching; }
};
}
