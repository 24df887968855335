// The player's small flags and settings, the per-message inbox marks, the friend
// operations over the social data with its refresh from the server, the battle
// inventory, the capacity rules and the custom data every request carries.
#include "game/base/D.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/server/ServerService.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/ConnectionRetry.h"
#include "api/services/Debug.h"
#include "objrt/box.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;

namespace
{
Ref<String> Key(const char* text)
{
    return String::NewUtf8(text);
}

void Line(const std::string& text)
{
    VantaEngine::Debug::Log(String::NewUtf8(text));
}

// A raw answer: a detail line, kept in the system log and off the console.
void Answer(const std::string& text)
{
    VantaEngine::Debug::LogDetail(String::NewUtf8(text));
}

// The response is the first element of the argument array the service passes to its callbacks. A
// null or empty array gives null, which every handler below treats like a failed request.
Ref<UlviBase::HttpResponse> FirstResponse(const Ref<objrt::Array<Ref<System::Object>>>& args)
{
    return args && args->Length() > 0 ? (*args)[0].As<UlviBase::HttpResponse>() : nullptr;
}

// A response without decoded text gives an empty string, so the handlers can log and parse the
// result without a null test of their own.
std::string Decoded(const Ref<UlviBase::HttpResponse>& response)
{
    Ref<String> text = response->GetDecodedResponse();
    return text ? objrt::ToUtf8(text) : std::string();
}

// Adds an id to a mark map (created when absent) and to its report list; an id the
// map holds already changes nothing and is not reported twice.
void Mark(Ref<GamePlayer::InboxFlags>& map, Ref<GamePlayer::IntList>& reports, int32_t id)
{
    // The map and the list are references to the player's own fields, so one created here stays
    // with the player.
    if (!map)
        map = objrt::New<GamePlayer::InboxFlags>();
    if (map->ContainsKey(id))
        return;
    // The value 1 carries no meaning: IsInboxRead and IsInboxClaimed test only whether the key is
    // present.
    map->Add(id, 1);
    if (!reports)
        reports = objrt::New<GamePlayer::IntList>();
    reports->Add(id);
}
}

// ---- settings and flags

int32_t GamePlayer::SettingOr(const char* key, int32_t absent)
{
    // A player without a settings map and a key never written both give the caller's default. A
    // stored value equal to that default can't be told from an absent one.
    int32_t value = 0;
    if (!settings || !settings->TryGetValue(Key(key), value))
        return absent;
    return value;
}

// The default is -1 so that a recorded step 0 differs from no step at all.
int32_t GamePlayer::GetLastCompletedTutorialStep() { return SettingOr("tutorial-step", -1); }
void GamePlayer::TutorialStepCompleted(int32_t stepNumber) { SetSetting(Key("tutorial-step"), stepNumber); }
int32_t GamePlayer::GetLastCompletedTutorialSubCheckpoint() { return SettingOr("tutorial-sub-step", -1); }
void GamePlayer::TutorialSubCheckpointCompleted(int32_t subStepNumber)
{
    SetSetting(Key("tutorial-sub-step"), subStepNumber);
}
// The trailing hyphen is part of the key. Getter and setter have to spell it alike, and a changed
// spelling would no longer find values stored before.
int32_t GamePlayer::GetPlayerVIPLevel() { return SettingOr("vip-player-level-", -1); }
void GamePlayer::SetPlayerVIPLevel(int32_t vipLevel) { SetSetting(Key("vip-player-level-"), vipLevel); }
// Only a stored 1 counts as completed; an absent key reads as 0 and any other number is false too.
bool GamePlayer::GetOldharthLastNodeCompleteStatus() { return SettingOr("oldharth-last-node-tutorial-step", 0) == 1; }
void GamePlayer::SetOldharthLastNodeCompleted() { SetSetting(Key("oldharth-last-node-tutorial-step"), 1); }
bool GamePlayer::GetEventTutorialStatus() { return SettingOr("event-tutorial-step", 0) == 1; }
void GamePlayer::SetEventTutorialCompleted() { SetSetting(Key("event-tutorial-step"), 1); }
int32_t GamePlayer::GetEarlyBirdPromoStatus() { return SettingOr("earlybird-active", 0); }
void GamePlayer::SetEarlyBirdPromoStatus(int32_t status) { SetSetting(Key("earlybird-active"), status); }
int32_t GamePlayer::GetEarlyBirdDuration() { return SettingOr("earlybird-duration", 0); }
void GamePlayer::SetEarlyBirdDuration(int32_t p_duration) { SetSetting(Key("earlybird-duration"), p_duration); }

// ---- inbox marks

bool GamePlayer::IsInboxRead(bool isBroadcast, int32_t messageID)
{
    if (isBroadcast && inboxBroadcastReadDictionary)
        return inboxBroadcastReadDictionary->ContainsKey(messageID);
    return inboxPlayerReadDictionary && inboxPlayerReadDictionary->ContainsKey(messageID);
}

bool GamePlayer::IsInboxClaimed(bool isBroadcast, int32_t messageID)
{
    if (isBroadcast && inboxBroadcastClaimedDictionary)
        return inboxBroadcastClaimedDictionary->ContainsKey(messageID);
    return inboxPlayerClaimedDictionary && inboxPlayerClaimedDictionary->ContainsKey(messageID);
}

// Broadcast and personal messages have separate maps and report lists, so the same id can be
// marked in one without showing in the other. The player becomes dirty even when the id was marked
// already.
void GamePlayer::SetInboxRead(bool isBroadcast, int32_t messageID)
{
    if (isBroadcast)
        Mark(inboxBroadcastReadDictionary, inboxBroadcastReadServerUpdateList, messageID);
    else
        Mark(inboxPlayerReadDictionary, inboxPlayerReadServerUpdateList, messageID);
    set_IsDirty(true);
}

// Claiming touches only the claimed marks. A message that should also count as read needs its own
// SetInboxRead call.
void GamePlayer::SetInboxClaimed(bool isBroadcast, int32_t messageID)
{
    if (isBroadcast)
        Mark(inboxBroadcastClaimedDictionary, inboxBroadcastClaimedServerUpdateList, messageID);
    else
        Mark(inboxPlayerClaimedDictionary, inboxPlayerClaimedServerUpdateList, messageID);
    set_IsDirty(true);
}

// ---- friends

void GamePlayer::updateSocialData()
{
    // Both lists start as null, are handed to the social data and then go to the server as the
    // friends' changes. The three requests below have separate handlers, so one that fails doesn't
    // stop the others from storing their answers.
    Ref<SocialData::Keys> added = nullptr;
    Ref<SocialData::Keys> deleted = nullptr;
    socialData->GetUpdatedFriendIDs(added, deleted);
    Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>();
    Ref<GamePlayer> self = this;
    server->UpdateFriends(added, deleted, 0, objrt::NewDelegate<UlviAction>(self, &GamePlayer::UpdateFriendsResponse));
    server->GetFriendRequests(5, 0, 0, objrt::NewDelegate<UlviAction>(self, &GamePlayer::GetFriendRequestsResponse));
    server->GetStrangers(0, objrt::NewDelegate<UlviAction>(self, &GamePlayer::GetStrangersResponse));
}

// There are three outcomes. A failed request leaves the social data and its refused flag as they
// were; an unreadable or wholly nameless answer sets the flag and stores nothing; any other answer
// clears the flag, is stored and makes the player dirty.
void GamePlayer::UpdateFriendsResponse(Ref<objrt::Array<Ref<System::Object>>> args)
{
    Ref<UlviBase::HttpResponse> response = FirstResponse(args);
    if (!response || !response->IsSuccess())
    {
        Line("UpdateFriendsResponse failed");
        // Without a server during the boot or the tutorial, the connection popup offers
        // the friends' exchange again (the home screen's own requests say so themselves).
        if (ConnectionRetry::IsNoAnswer(response) && !TutorialService::isTutorialCompleted())
        {
            Ref<GamePlayer> self(this);
            // Trying again runs the whole of updateSocialData, so the added and deleted ids are
            // collected anew and all three requests go out, not just the one that failed.
            ConnectionRetry::Offer("the friends' update",
                                   objrt::NewDelegate<UlviAction>([self](Ref<objrt::Array<Ref<System::Object>>>) {
                                       self->updateSocialData();
                                   }));
        }
        return;
    }
    std::string text = Decoded(response);
    Line("UpdateFriendsResponse success");
    Answer(text);
    // The game:: prefix is needed because inside this class the plain name means the member
    // function, not the answer type.
    Ref<game::UpdateFriendsResponse> answer = UlviBase::Json::Read<game::UpdateFriendsResponse>(text);
    if (!answer)
    {
        VantaEngine::Debug::LogError(
            String::NewUtf8("The friends answer is refused: " + UlviBase::Json::LastReadFailure()));
        socialData->m_friendsAnswerRefused = true;
        return;
    }
    // Entries that name no player are left out; an answer of nothing else is refused.
    int32_t entries = 0;
    int32_t nameless = 0;
    // An answer without a list skips the loop and goes on as one with no entries. The loop only
    // counts and takes nothing out of the list.
    for (int32_t i = 0; answer->friend_info && i < answer->friend_info->get_Count(); ++i)
    {
        ++entries;
        Ref<SocialPlayer> entry = answer->friend_info->get_Item(i);
        // The condition adds 1 or 0, and the null tests come first so that Length is never asked
        // of a missing key. A null entry, one with an empty key and one with a proper key give
        // nameless 2 of entries 3, which is still accepted.
        nameless += !entry || !entry->playerKey || entry->playerKey->Length() == 0;
    }
    if (nameless > 0)
        VantaEngine::Debug::LogError(String::NewUtf8("The friends answer: " + std::to_string(nameless) + " of " +
                                                     std::to_string(entries) +
                                                     " entries name no player (no \"player_key\") and are left out"));
    // Without the entries > 0 test an empty list would be refused, as 0 equals 0, although a
    // player may simply have no friends. The assignment also clears a refusal left by an earlier
    // answer.
    socialData->m_friendsAnswerRefused = entries > 0 && nameless == entries;
    // Nothing of a refused answer is taken or saved.
    if (socialData->m_friendsAnswerRefused)
        return;
    SocialData::BoundNames(answer->friend_info, "The friends answer");
    socialData->UpdateFriendsFromServer(answer);
    socialData->getFriends();
    set_IsDirty(true);
}

// Requests are added to those already held; nothing is cleared first, unlike with the strangers.
// An answer that yields no list adds nothing but still marks the player dirty.
void GamePlayer::GetFriendRequestsResponse(Ref<objrt::Array<Ref<System::Object>>> args)
{
    Ref<UlviBase::HttpResponse> response = FirstResponse(args);
    if (!response || !response->IsSuccess())
    {
        Line("GetFriendRequestsResponse failed");
        return;
    }
    std::string text = Decoded(response);
    Answer(text);
    if (Ref<FriendRequestList> requests = FriendRequestsAnswer::Read(text))
        for (int32_t i = 0; i < requests->get_Count(); ++i)
            socialData->AddFriendRequest(requests->get_Item(i));
    set_IsDirty(true);
}

void GamePlayer::GetStrangersResponse(Ref<objrt::Array<Ref<System::Object>>> args)
{
    Ref<UlviBase::HttpResponse> response = FirstResponse(args);
    if (!response || !response->IsSuccess())
    {
        Line("GetStrangersResponse failed");
        return;
    }
    std::string text = Decoded(response);
    Line("GetStrangersResponse success");
    Answer(text);
    Ref<game::GetStrangersResponse> answer = UlviBase::Json::Read<game::GetStrangersResponse>(text);
    if (answer)
        SocialData::BoundNames(answer->stranger, "The strangers answer");
    // The old strangers go even when the answer could not be read, which leaves the list empty. A
    // failed request has returned above and keeps them.
    socialData->clearStrangers();
    if (answer && answer->stranger)
        for (int32_t i = 0; i < answer->stranger->get_Count(); ++i)
            socialData->AddStranger(answer->stranger->get_Item(i));
    set_IsDirty(true);
}

// This changes only the local data, with the friend entered as UNSYNCED. No request is sent from
// here; updateSocialData is what passes added and deleted ids to the server.
bool GamePlayer::AddFriend(Ref<SocialPlayer> player)
{
    bool added = socialData->AddFriend(player, SYNC_STATUS::UNSYNCED);
    if (added)
        set_IsDirty(true);
    return added;
}

bool GamePlayer::DeleteFriend(Ref<String> playerKey)
{
    bool done = socialData->DeleteFriend(playerKey);
    if (done)
        set_IsDirty(true);
    return done;
}

bool GamePlayer::AcceptFriendRequest(Ref<String> playerKey)
{
    bool done = socialData->AcceptFriendRequest(playerKey);
    if (done)
        set_IsDirty(true);
    return done;
}

bool GamePlayer::RejectFriendRequest(Ref<String> playerKey)
{
    bool done = socialData->RejectFriendRequest(playerKey);
    if (done)
        set_IsDirty(true);
    return done;
}

// The call reports no result, so the player is marked dirty even if there was no request to
// reject.
void GamePlayer::RejectAllFriendRequests()
{
    socialData->RejectAllFriendRequests();
    set_IsDirty(true);
}

// For NONE the overload without a type is used, and isTutorial then has no effect.
Ref<SocialPlayerList> GamePlayer::getAllies(ELEMENT_TYPE type, bool isTutorial)
{
    return type == ELEMENT_TYPE::NONE ? socialData->getAllies() : socialData->getAllies(type, isTutorial);
}

// This counts the list getFriends returns, while HasCapacityForNewFriend compares the
// currentFriends counter.
int32_t GamePlayer::GetTotalFriend()
{
    Ref<SocialPlayerList> list = socialData->getFriends();
    return list ? list->get_Count() : 0;
}

bool GamePlayer::HasCapacityForNewFriend()
{
    int32_t limit = GetCurrentFriendLimit();
    Line(std::to_string(socialData->get_currentFriends()) + " - " + std::to_string(limit));
    // The sign is tested before the cast, since -1 would become 4294967295 and let every count
    // pass. With a limit of 100, 99 friends leave room and 100 don't.
    return limit >= 0 && socialData->get_currentFriends() < static_cast<uint32_t>(limit);
}

// ---- battle inventory

Ref<Item> GamePlayer::GetItemFromBattleInventory(uint32_t itemId)
{
    if (!battle_inventory)
        return nullptr;
    // The map is keyed by slot index, not by item id, so finding an item means walking the
    // entries. Null entries are skipped and the first match is returned.
    for (auto entry : *battle_inventory)
        if (entry.value && entry.value->itemId == itemId)
            return entry.value;
    return nullptr;
}

// The same walk as above, but it returns the slot key, which RemoveItemFromBattleInventory needs
// to take the entry out.
Ref<String> GamePlayer::GetItemIndexFromBattleInventory(uint32_t itemId)
{
    if (!battle_inventory)
        return nullptr;
    for (auto entry : *battle_inventory)
        if (entry.value && entry.value->itemId == itemId)
            return entry.key;
    return nullptr;
}

bool GamePlayer::AddItemInBattleInventory(uint32_t item_id, int32_t index, int32_t count)
{
    Ref<Item> held = GetItemFromInventory(item_id);
    // The main inventory must hold the whole count; otherwise nothing is changed in either
    // inventory.
    if (!held || held->amount < count)
        return false;
    // An item already in the battle inventory grows in the slot it has, and index is then ignored.
    if (Ref<Item> entry = GetItemFromBattleInventory(item_id))
        entry->amount += count;
    else
    {
        if (!battle_inventory)
            battle_inventory = objrt::New<RecordMap<Item>>();
        Ref<Item> item = objrt::New<Item>();
        item->set_ID(get_GetUniqueID());
        item->itemId = item_id;
        item->amount = count;
        // The key is the index as text, so index 2 is stored under "2".
        // GetItemFromBattleInventoryAtIndex builds its key the same way, and the two must stay
        // alike.
        battle_inventory->set_Item(objrt::fmt::ToString(index), item);
        set_IsDirty(true);
    }
    DeductItem(item_id, count);
    return true;
}

// With 5 held, a count of 2 leaves 3, a count of 5 removes the slot, and a count of 6 is refused
// without a change.
bool GamePlayer::RemoveItemFromBattleInventory(uint32_t item_id, int32_t count)
{
    Ref<String> key = GetItemIndexFromBattleInventory(item_id);
    if (!key)
        return false;
    // A key that was found proves that the map exists and the entry isn't null, so neither is
    // tested again.
    Ref<Item> entry = battle_inventory->get_Item(key);
    if (entry->amount < count)
        return false;
    if (count < entry->amount)
        entry->amount -= count;
    else
        battle_inventory->Remove(key);
    set_IsDirty(true);
    return true;
}

// The main inventory is credited only after the removal succeeded; adding first would create items
// whenever the battle inventory holds too few.
bool GamePlayer::MoveFromBattleIventoryToMainInventory(uint32_t item_id, int32_t count)
{
    bool moved = RemoveItemFromBattleInventory(item_id, count);
    if (moved)
        AddItem(item_id, count);
    return moved;
}

Ref<Item> GamePlayer::GetItemFromBattleInventoryAtIndex(int32_t index)
{
    Ref<Item> item = nullptr;
    if (battle_inventory)
        battle_inventory->TryGetValue(objrt::fmt::ToString(index), item);
    return item;
}

// ---- capacity

int32_t GamePlayer::GetCurrentUnitInventoryLimit()
{
    return unit_inventory_capacity_purchased + GameConstant::UNITS_INVENTORY_DEFAULT_LIMIT;
}
bool GamePlayer::CanUpgradeUnitInventory()
{
    // The comparison is strict: a limit equal to the maximum can't be raised further.
    return GetCurrentUnitInventoryLimit() < GameConstant::UNITS_INVENTORY_MAX_LIMIT;
}
// Each call adds five slots to the purchased part, or returns false and changes nothing once the
// maximum is reached. No payment is taken here.
bool GamePlayer::InceaseUnitInventoryLimit()
{
    if (!CanUpgradeUnitInventory())
        return false;
    unit_inventory_capacity_purchased += 5;
    return true;
}
int32_t GamePlayer::GetCurrentItemInventoryLimit()
{
    return item_inventory_capacity_purchased + GameConstant::ITEM_INVENTORY_DEFAULT_LIMIT;
}
bool GamePlayer::CanUpgradeItemInventory()
{
    return GetCurrentItemInventoryLimit() < GameConstant::ITEM_INVENTORY_MAX_LIMIT;
}
bool GamePlayer::InceaseItemInventoryLimit()
{
    if (!CanUpgradeItemInventory())
        return false;
    item_inventory_capacity_purchased += 5;
    return true;
}

// ---- the request's player record and the login answer

Ref<Dict> GamePlayer::GetCustomData()
{
    Ref<Dict> d = UlviBase::Player::GetCustomData();
    Ref<Dict> formation = objrt::New<Dict>();
    // A missing formation list or an index outside it gives null instead of a failing lookup. The
    // request then carries a null formation and an empty unit list.
    Ref<IntList> ids = formations && curr_formation_id >= 0 && curr_formation_id < formations->get_Count()
                           ? formations->get_Item(curr_formation_id)
                           : nullptr;
    formation->Add(Key(GameConstant::KEY_CURRENT_FORMATION), ids);
    auto units = objrt::New<System::Collections::Generic::List<Ref<System::Object>>>();
    if (Ref<UnitList> slots = ids ? GetFormation(curr_formation_id) : nullptr)
        for (int32_t i = 0; i < slots->get_Count(); ++i)
        {
            Ref<Unit> unit = slots->get_Item(i);
            // An empty slot is sent as null rather than skipped, so a unit's position in the list
            // remains its slot in the formation.
            units->Add(unit ? Ref<System::Object>(unit->ToDict()) : Ref<System::Object>(nullptr));
        }
    formation->Add(Key(GameConstant::KEY_CURRENT_UNITS), units);
    formation->Add(Key(GameConstant::KEY_CURRENT_LEADER), objrt::Box(GetLeaderIDForFormation(curr_formation_id)));
    // set_Item replaces whatever the base class may have put under the same key.
    d->set_Item(Key(GameConstant::KEY_DEFAULT_FORMATION), formation);
    d->set_Item(Key("level"), objrt::Box(GetCurrentLevel()));
    return d;
}

void GamePlayer::processServerResponse(Ref<UlviBase::LoginResponse> res)
{
    // The answer is stored before the base class processes it, so code that runs during that
    // processing can already look it up under this key.
    SetOtherData(Key(GameConstant::KEY_PLAYER_INFO_RESPONSE), res);
    UlviBase::Player::processServerResponse(res);
}
}
