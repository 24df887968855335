#include "game/data/player/SocialData.h"
#include "api/services/Debug.h"

#include "api/services/Random.h"
#include "game/base/ServerText.h"
#include "game/base/Json.h"
#include "game/base/Wire.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/FacebookHelper.h"
#include "objrt/box.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_set>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;

namespace
{
void Set(const Ref<Dict>& dict, const char* key, Ref<System::Object> value)
{
    dict->Add(String::NewUtf8(key), value);
}

int64_t Now()
{
    return UlviBase::UlviBaseUtilities::CurrentTimeStamp();
}

// A number or numeric text as 64-bit; absent or null: 0.
int64_t ReadLong(const Ref<DictionaryExtended>& info, const char* key)
{
    Ref<System::Object> value = info->Get<Ref<System::Object>>(key);
    return value ? UlviBase::ToInt64(value, key) : 0;
}

void MarkDirty()
{
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        player->set_IsDirty(true);
}

// The nested dictionary under a key; a value of another type raises the typed cast error.
Ref<Dict> Nested(const Ref<DictionaryExtended>& info, const char* key)
{
    return info->Get<Ref<Dict>>(key);
}
}

// ---- social players

void SocialPlayer::ctor(Ref<String> key)
{
    ctor();
    playerKey = key;
}

void SocialPlayer::ctor(Ref<SocialPlayer> p)
{
    ctor();
    playerKey = p->playerKey;
    playerName = p->playerName;
    playerLevel = p->playerLevel;
    lastLoginTime = p->lastLoginTime;
    leaderCard = p->leaderCard;
    socialId = p->socialId;
    isBot = p->isBot;
    lastUsedTime = p->lastUsedTime;
    isFavourite = p->isFavourite;
}

void SocialPlayer::ctor(Ref<String> key, Ref<String> name, int32_t level, Ref<Unit> leader, int64_t lastLogin,
                        Ref<String> social, int64_t lastUsed)
{
    ctor();
    playerKey = key;
    playerName = name;
    playerLevel = level;
    leaderCard = leader;
    lastLoginTime = lastLogin;
    socialId = social;
    lastUsedTime = lastUsed;
}

void SocialPlayer::ctor(Ref<Dict> dictionary)
{
    ctor(objrt::New<DictionaryExtended>(dictionary));
}

void SocialPlayer::ctor(Ref<DictionaryExtended> info)
{
    ctor();
    playerKey = info->Get<Ref<String>>("playerKey");
    playerName = info->Get<Ref<String>>("playerName");
    socialId = info->Get<Ref<String>>("socialId");
    playerLevel = info->Get<int32_t>("playerLevel");
    isBot = info->Get<bool>("isBot");
    isFavourite = info->Get<bool>("isFavourite");
    lastLoginTime = ReadLong(info, "lastLoginTime");
    lastUsedTime = ReadLong(info, "lastUsedTime");
    leaderCard = objrt::New<Unit>(Nested(info, "leaderCard"));
}

Ref<Dict> SocialPlayer::BaseDict()
{
    Ref<Dict> d = objrt::New<Dict>();
    Set(d, "playerKey", playerKey);
    Set(d, "playerName", playerName);
    Set(d, "playerLevel", objrt::Box(playerLevel));
    Set(d, "leaderCard", leaderCard->ToDict());
    Set(d, "lastLoginTime", objrt::Box(lastLoginTime));
    Set(d, "lastUsedTime", objrt::Box(lastUsedTime));
    Set(d, "socialId", socialId);
    Set(d, "isBot", objrt::Box(static_cast<bool>(isBot)));
    Set(d, "isFavourite", objrt::Box(static_cast<bool>(isFavourite)));
    return d;
}

Ref<Dict> SocialPlayer::ToDict()
{
    return BaseDict();
}

Ref<String> SocialPlayer::getDisplayName()
{
    if (isBot)
        return playerName;
    if (socialId)
    {
        Ref<FacebookFriend> entry = nullptr;
        if (FacebookHelper::get_fbFriends()->TryGetValue(socialId, entry) && entry)
            return entry->FbName;
    }
    return playerKey;
}

bool SocialPlayer::IsFriend()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player && player->IsFriend(playerKey);
}

bool SocialPlayer::CanUseForBattle()
{
    if (!IsFriend())
        return true;
    return Now() - lastUsedTime >= GameConstant::FRIEND_COOLDOWN_TIME;
}

int64_t SocialPlayer::GetRemainingCooldownTime()
{
    if (!IsFriend())
        return -1;
    return lastUsedTime + GameConstant::FRIEND_COOLDOWN_TIME - Now();
}

void SocialPlayer::FriendSelectedForBattle()
{
    if (!IsFriend())
        return;
    lastUsedTime = Now();
    MarkDirty();
}

void SocialPlayer::SetFavouriteFriend(bool favourite)
{
    isFavourite = favourite;
    MarkDirty();
}

void Friend::ctor(Ref<SocialPlayer> player, SYNC_STATUS s)
{
    SocialPlayer::ctor(player);
    status = s;
}

void Friend::ctor(Ref<Dict> dictionary)
{
    ctor(objrt::New<DictionaryExtended>(dictionary));
}

void Friend::ctor(Ref<DictionaryExtended> info)
{
    SocialPlayer::ctor(info);
    status = static_cast<SYNC_STATUS>(info->Get<int32_t>("status"));
}

Ref<Dict> Friend::ToDict()
{
    Ref<Dict> d = BaseDict();
    Set(d, "status", objrt::Box(static_cast<int32_t>(status)));
    return d;
}

void Friend::CopyLocalData(Ref<Friend> f)
{
    lastUsedTime = f->lastUsedTime;
    isFavourite = f->isFavourite;
}

void FriendRequest::ctor(Ref<SocialPlayer> p, int64_t e)
{
    ctor();
    player = p;
    expiry = e;
}

void FriendRequest::ctor(Ref<Dict> dictionary)
{
    ctor(objrt::New<DictionaryExtended>(dictionary));
}

void FriendRequest::ctor(Ref<DictionaryExtended> info)
{
    ctor();
    player = objrt::New<SocialPlayer>(Nested(info, "player"));
    expiry = ReadLong(info, "expiry");
}

Ref<Dict> FriendRequest::ToDict()
{
    Ref<Dict> d = objrt::New<Dict>();
    Set(d, "player", player->ToDict());
    Set(d, "expiry", objrt::Box(expiry));
    return d;
}

void SocialData::BoundNames(const Ref<SocialPlayerList>& players, const char* answer)
{
    UlviBase::ServerText::Reading reading(answer);
    for (int32_t i = 0; players && i < players->get_Count(); ++i)
        if (Ref<SocialPlayer> p = players->get_Item(i))
            reading.Bound(p->playerName, UlviBase::ServerText::kNameLength, "name");
}

Ref<FriendRequestList> FriendRequestsAnswer::Read(std::string_view utf8)
{
    // The answer is a bare array; read as the member of an object it becomes a list.
    std::string wrapped;
    wrapped.reserve(utf8.size() + 16);
    wrapped.append("{\"requests\":").append(utf8).append("}");
    Ref<FriendRequestsAnswer> answer = UlviBase::Json::Read<FriendRequestsAnswer>(wrapped);
    UlviBase::ServerText::Reading reading("The friend requests answer");
    for (int32_t i = 0; answer && answer->requests && i < answer->requests->get_Count(); ++i)
        if (Ref<FriendRequest> request = answer->requests->get_Item(i); request && request->player)
            reading.Bound(request->player->playerName, UlviBase::ServerText::kNameLength, "name");
    return answer ? answer->requests : nullptr;
}

// ---- orders

namespace
{
struct Leaders
{
    Ref<Unit> l;
    Ref<Unit> r;
};

// False when either player has no leader (the players then compare equal).
bool Both(const Ref<SocialPlayer>& lhs, const Ref<SocialPlayer>& rhs, Leaders& out)
{
    out.l = lhs->leaderCard;
    out.r = rhs->leaderCard;
    if (!out.l || !out.r)
        return false;
    return true;
}

// Greater first.
int32_t Descending(int64_t l, int64_t r)
{
    return l > r ? -1 : (l < r ? 1 : 0);
}
int32_t Ascending(int64_t l, int64_t r)
{
    return -Descending(l, r);
}

// The leader's master unit record.
Ref<MUnit> Meta(const Ref<Unit>& unit)
{
    // A leader without a master record is an error of the master data.
    Ref<MUnit> meta = unit->getMetaUnit();
    if (!meta)
        objrt::ThrowNullReference("The leader unit has no master record.");
    return meta;
}

int32_t ElementStep(Leaders& b)
{
    return GameUtility::CompareUnitElement(Meta(b.l)->get_UnitElement(), Meta(b.r)->get_UnitElement());
}
}

int32_t SortSocialPlayerByLastLogin::Compare(Ref<SocialPlayer> lhs, Ref<SocialPlayer> rhs)
{
    return Descending(lhs->lastLoginTime, rhs->lastLoginTime);
}

int32_t SortSocialPlayerByElementAtk::Compare(Ref<SocialPlayer> lhs, Ref<SocialPlayer> rhs)
{
    Leaders b;
    if (!Both(lhs, rhs, b))
        return 0;
    if (int32_t c = ElementStep(b))
        return c;
    return Descending(b.l->GetTotalAttack(), b.r->GetTotalAttack());
}

int32_t SortSocialPlayerByElement::Compare(Ref<SocialPlayer> lhs, Ref<SocialPlayer> rhs)
{
    Leaders b;
    if (!Both(lhs, rhs, b))
        return 0;
    if (int32_t c = ElementStep(b))
        return c;
    Ref<MUnit> l = Meta(b.l);
    Ref<MUnit> r = Meta(b.r);
    if (int32_t c = Descending(l->get_RarityTier(), r->get_RarityTier()))
        return c;
    if (int32_t c = Ascending(l->get_ID(), r->get_ID()))
        return c;
    return Ascending(b.l->GetCurrentLevel(), b.r->GetCurrentLevel());
}

int32_t SortSocialPlayerByRarity::Compare(Ref<SocialPlayer> lhs, Ref<SocialPlayer> rhs)
{
    Leaders b;
    if (!Both(lhs, rhs, b))
        return 0;
    Ref<MUnit> l = Meta(b.l);
    Ref<MUnit> r = Meta(b.r);
    if (int32_t c = Descending(l->get_RarityTier(), r->get_RarityTier()))
        return c;
    if (int32_t c = ElementStep(b))
        return c;
    if (int32_t c = Descending(l->get_ID(), r->get_ID()))
        return c;
    return Descending(b.l->GetCurrentLevel(), b.r->GetCurrentLevel());
}

int32_t SortSocialPlayerByHP::Compare(Ref<SocialPlayer> lhs, Ref<SocialPlayer> rhs)
{
    Leaders b;
    return Both(lhs, rhs, b) ? Descending(b.l->GetTotalHP(), b.r->GetTotalHP()) : 0;
}

int32_t SortSocialPlayerByAtk::Compare(Ref<SocialPlayer> lhs, Ref<SocialPlayer> rhs)
{
    Leaders b;
    return Both(lhs, rhs, b) ? Descending(b.l->GetTotalAttack(), b.r->GetTotalAttack()) : 0;
}

int32_t SortSocialPlayerByRecovery::Compare(Ref<SocialPlayer> lhs, Ref<SocialPlayer> rhs)
{
    Leaders b;
    return Both(lhs, rhs, b) ? Descending(b.l->GetTotalRecovery(), b.r->GetTotalRecovery()) : 0;
}

// ---- random draws

void RandomValueStream::ctor(Ref<SocialData::Players> dict)
{
    System::Object::ctor();
    m_dict = dict;
    m_phase = Fresh;
    m_handedOut = false;
}

Ref<System::Collections::IEnumerator> RandomValueStream::GetEnumerator()
{
    if (m_phase == Fresh && !m_handedOut)
    {
        m_handedOut = true;
        return Ref<System::Collections::IEnumerator>(this);
    }
    return objrt::New<RandomValueStream>(m_dict);
}

bool RandomValueStream::MoveNext()
{
    if (m_phase == Ended)
        return false;
    if (!m_values)
    {
        m_phase = Running;
        // The first step seeds the generator from the device clock and takes the values.
        m_state = static_cast<uint64_t>(UlviBase::UlviBaseUtilities::GetCurrentTime() * 1000.0) *
                      0x9E3779B97F4A7C15ull |
                  1u;
        m_values = m_dict->get_Values();
    }
    int32_t count = m_values->get_Count();
    if (count == 0)
        return false;
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    uint64_t drawn = (m_state * 2685821657736338717ull) >> 33;
    m_current = m_values->get_Item(static_cast<int32_t>(drawn % static_cast<uint64_t>(count)));
    return true;
}

void RandomValueStream::Reset()
{
    objrt::ThrowOf<System::NotSupportedException>("The random draw cannot be reset.");
}

Ref<System::Collections::IEnumerable> GameUtility::RandomValues(Ref<SocialData::Players> dict)
{
    return objrt::New<RandomValueStream>(dict);
}

// ---- social data

namespace
{
template <class Map, class Make> void ReadList(const Ref<DictionaryExtended>& info, const char* key, Map& into, Make make)
{
    Ref<Dict> list = info->Get<Ref<Dict>>(key);
    if (!list)
        return;
    for (auto entry : *list)
    {
        Ref<Dict> nested = UlviBase::StrictCast<Ref<Dict>>(entry.key, entry.value);
        into->set_Item(entry.key, make(nested));
    }
}

template <class Map> Ref<Dict> WriteList(Map& from)
{
    Ref<Dict> d = objrt::New<Dict>();
    for (auto entry : *from)
        d->Add(entry.key, entry.value->ToDict());
    return d;
}

// The keys taken into one ally choice.
using Taken = System::Collections::Generic::HashSet<Ref<String>>;
}

void SocialData::ctor()
{
    System::Object::ctor();
    friends = objrt::New<Friends>();
    friendRequests = objrt::New<Requests>();
    strangers = objrt::New<Players>();
    createBots();
}

void SocialData::ctor(Ref<Dict> dictionary)
{
    ctor(objrt::New<DictionaryExtended>(dictionary));
}

void SocialData::ctor(Ref<DictionaryExtended> info)
{
    System::Object::ctor();
    friends = objrt::New<Friends>();
    friendRequests = objrt::New<Requests>();
    strangers = objrt::New<Players>();
    Ref<System::Object> count = info->Get<Ref<System::Object>>("currentFriends");
    m_currentFriends = count ? UlviBase::ToUInt32(count, "currentFriends") : 0;
    ReadList(info, "friends", friends, [](Ref<Dict> d) { return objrt::New<Friend>(d); });
    // The places taken are those of the friends read, whatever count was saved beside them
    // (a state saved when deleted friends still took places holds a count too high).
    m_currentFriends = 0;
    for (auto entry : *friends)
        m_currentFriends += entry.value && entry.value->status != SYNC_STATUS::DELETED;
    ReadList(info, "friendRequests", friendRequests, [](Ref<Dict> d) { return objrt::New<FriendRequest>(d); });
    ReadList(info, "strangers", strangers, [](Ref<Dict> d) { return objrt::New<SocialPlayer>(d); });
    createBots();
}

Ref<Dict> SocialData::ToDict()
{
    Ref<Dict> d = objrt::New<Dict>();
    Set(d, "currentFriends", objrt::Box(m_currentFriends));
    Set(d, "friends", WriteList(friends));
    Set(d, "friendRequests", WriteList(friendRequests));
    Set(d, "strangers", WriteList(strangers));
    return d;
}

void SocialData::createBots()
{
    if (bots && bots->get_Count() > 0)
        return;
    Ref<Players> made = objrt::New<Players>();
    Ref<SocialPlayer> bot = objrt::New<SocialPlayer>(String::NewUtf8(kBotKey), String::NewUtf8(kBotName), 1,
                                                     getDefaultUnit(), getRandomLoginTime(), Ref<String>(nullptr),
                                                     static_cast<int64_t>(0));
    made->Add(bot->playerKey, bot);
    bots = made;
    for (auto entry : *bots)
        entry.value->isBot = true;
}

Ref<Unit> SocialData::getDefaultUnit()
{
    return createUnit((*GameConstant::S().INIT_CHRACTER_UNIT_ID_LIST)[0]);
}

Ref<Unit> SocialData::createUnit(uint32_t unitId)
{
    Ref<Unit> unit = objrt::New<Unit>();
    unit->unit_id = unitId;
    unit->is_locked = true;
    return unit;
}

int64_t SocialData::getRandomLoginTime()
{
    return Now() - VantaEngine::Random::Range(0, 86400);
}

uint32_t SocialData::FriendLimit()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    int32_t limit = player ? player->GetCurrentFriendLimit() : 0;
    return limit > 0 ? static_cast<uint32_t>(limit) : 0;
}

bool SocialData::IsFriend(Ref<String> playerKey)
{
    Ref<Friend> f = nullptr;
    return playerKey && friends->TryGetValue(playerKey, f) && f && f->status != SYNC_STATUS::DELETED;
}

Ref<SocialPlayerList> SocialData::getFriends()
{
    Ref<SocialPlayerList> out = objrt::New<SocialPlayerList>();
    for (auto entry : *friends)
        if (entry.value->status != SYNC_STATUS::DELETED)
            out->Add(entry.value);
    return out;
}

Ref<SocialPlayerList> SocialData::getStrangers()
{
    Ref<SocialPlayerList> out = objrt::New<SocialPlayerList>();
    for (auto entry : *strangers)
        out->Add(entry.value);
    return out;
}

Ref<SocialPlayerList> SocialData::getFriendRequests()
{
    Ref<SocialPlayerList> out = objrt::New<SocialPlayerList>();
    int64_t now = Now();
    for (auto entry : *friendRequests)
    {
        Ref<FriendRequest> request = entry.value;
        if (request->expiry <= now || IsFriend(request->player->playerKey))
            continue;
        out->Add(request->player);
    }
    return out;
}

Ref<SocialPlayer> SocialData::GetAlly(Ref<String> player_id)
{
    for (auto entry : *friends)
        if (entry.value->playerKey == player_id)
            return entry.value;
    for (auto entry : *strangers)
        if (entry.value->playerKey == player_id)
            return entry.value;
    for (auto entry : *bots)
        if (entry.value->playerKey == player_id)
            return entry.value;
    return nullptr;
}

bool SocialData::MatchesElement(Ref<SocialPlayer> p, ELEMENT_TYPE type)
{
    if (!p->leaderCard)
        return false;
    // The element of the leader's master unit record.
    Ref<MUnit> meta = p->leaderCard->getMetaUnit();
    return meta && meta->get_UnitElement() == static_cast<int32_t>(type);
}

Ref<SocialPlayerList> SocialData::getAllies()
{
    Ref<Taken> taken = objrt::New<Taken>();
    Ref<SocialPlayerList> result = objrt::New<SocialPlayerList>();
    Ref<SocialPlayerList> waiting = objrt::New<SocialPlayerList>();
    uint32_t count = 0;
    for (auto entry : *friends)
    {
        Ref<Friend> f = entry.value;
        if (taken->Contains(f->playerKey) || f->status == SYNC_STATUS::DELETED)
            continue;
        if (f->CanUseForBattle())
        {
            taken->Add(f->playerKey);
            result->Add(f);
            ++count;
        }
        else
            waiting->Add(f);
        if (count >= GameConstant::MAX_FRIENDS_AS_ALLIES)
            break;
    }
    for (int32_t i = 0; count < GameConstant::MAX_FRIENDS_AS_ALLIES && i < waiting->get_Count(); ++i)
    {
        Ref<SocialPlayer> f = waiting->get_Item(i);
        if (taken->Contains(f->playerKey))
            continue;
        taken->Add(f->playerKey);
        result->Add(f);
        ++count;
    }
    uint32_t others = 0;
    auto draw = [&](const Ref<Players>& from, bool skipFriends) {
        int32_t n = from->get_Count();
        if (n == 0)
            return;
        Ref<System::Collections::IEnumerator> picks = GameUtility::RandomValues(from)->GetEnumerator();
        for (int64_t i = 0; i < static_cast<int64_t>(n) * n; ++i)
        {
            if (others >= GameConstant::MAX_STRANGERS_AS_ALLIES)
                return;
            picks->MoveNext();
            Ref<SocialPlayer> p = picks->get_Current().As<SocialPlayer>();
            if (taken->Contains(p->playerKey) || (skipFriends && friends->ContainsKey(p->playerKey)))
                continue;
            taken->Add(p->playerKey);
            result->Add(p);
            ++others;
        }
    };
    draw(strangers, false);
    draw(bots, true);
    return result;
}

Ref<SocialPlayerList> SocialData::getAllies(ELEMENT_TYPE type, bool isTutorial)
{
    Ref<Taken> taken = objrt::New<Taken>();
    Ref<SocialPlayerList> result = objrt::New<SocialPlayerList>();
    uint32_t count = 0;
    auto draw = [&](const Ref<Players>& from, bool skipFriends) {
        int32_t n = from->get_Count();
        if (n == 0)
            return;
        Ref<System::Collections::IEnumerator> picks = GameUtility::RandomValues(from)->GetEnumerator();
        for (int64_t i = 0; i < static_cast<int64_t>(n) * n; ++i)
        {
            if (count >= GameConstant::MAX_STRANGERS_AS_ALLIES)
                return;
            picks->MoveNext();
            Ref<SocialPlayer> p = picks->get_Current().As<SocialPlayer>();
            if (taken->Contains(p->playerKey) || (skipFriends && friends->ContainsKey(p->playerKey)) ||
                !MatchesElement(p, type))
                continue;
            taken->Add(p->playerKey);
            result->Add(p);
            ++count;
        }
    };
    if (!isTutorial)
    {
        for (auto entry : *friends)
        {
            Ref<Friend> f = entry.value;
            if (taken->Contains(f->playerKey) || !MatchesElement(f, type))
                continue;
            taken->Add(f->playerKey);
            result->Add(f);
            if (++count >= GameConstant::MAX_FRIENDS_AS_ALLIES)
                break;
        }
        // The strangers and bots together count from here.
        count = 0;
        draw(strangers, false);
    }
    draw(bots, true);
    return result;
}

void SocialData::GetUpdatedFriendIDs(Ref<Keys>& added, Ref<Keys>& deleted)
{
    added = nullptr;
    deleted = nullptr;
    for (auto entry : *friends)
    {
        Ref<Friend> f = entry.value;
        Ref<Keys>* list = f->status == SYNC_STATUS::DELETED    ? &deleted
                          : f->status == SYNC_STATUS::UNSYNCED ? &added
                                                               : nullptr;
        if (!list)
            continue;
        if (!*list)
            *list = objrt::New<Keys>();
        if (!f->isBot)
            (*list)->Add(f->playerKey);
    }
}

bool SocialData::FileFriend(Ref<Friend> f)
{
    // A deleted friend is kept for the sync alone: it holds no place under the limit (as
    // DeleteFriend gives its place back).
    const uint32_t places = f->status == SYNC_STATUS::DELETED ? 0 : 1;
    Ref<Friend> filed = nullptr;
    if (friends->TryGetValue(f->playerKey, filed))
    {
        if (filed->status != SYNC_STATUS::DELETED)
            return false;
        friends->set_Item(f->playerKey, f);
        m_currentFriends += places;
        return true;
    }
    friends->Add(f->playerKey, f);
    m_currentFriends += places;
    return true;
}

bool SocialData::AddFriend(Ref<SocialPlayer> player, SYNC_STATUS status)
{
    if (!player->leaderCard)
        player->leaderCard = getDefaultUnit();
    if (player->playerKey && strangers->ContainsKey(player->playerKey))
        return AddStrangerAsFriend(player);
    if (player->playerKey && bots->ContainsKey(player->playerKey))
        return AddBotAsFriend(player);
    if (status != SYNC_STATUS::DELETED && m_currentFriends >= FriendLimit())
        return false;
    return FileFriend(objrt::New<Friend>(player, status));
}

bool SocialData::AddStrangerAsFriend(Ref<SocialPlayer> stranger)
{
    if (!stranger || m_currentFriends >= FriendLimit())
        return false;
    Ref<Friend> f = objrt::New<Friend>(stranger, SYNC_STATUS::UNSYNCED);
    strangers->Remove(f->playerKey);
    return FileFriend(f);
}

bool SocialData::AddBotAsFriend(Ref<SocialPlayer> bot)
{
    if (!bot || m_currentFriends >= FriendLimit())
        return false;
    Ref<Friend> f = objrt::New<Friend>(bot, SYNC_STATUS::UNSYNCED);
    if (friends->ContainsKey(f->playerKey))
        return false;
    friends->Add(f->playerKey, f);
    ++m_currentFriends;
    return true;
}

bool SocialData::DeleteFriend(Ref<String> playerKey)
{
    Ref<Friend> f = nullptr;
    if (!playerKey || !friends->TryGetValue(playerKey, f))
        return false;
    if (f->isBot)
    {
        friends->Remove(playerKey);
        --m_currentFriends;
        return true;
    }
    if (f->status == SYNC_STATUS::DELETED)
        return false;
    f->status = SYNC_STATUS::DELETED;
    --m_currentFriends;
    return true;
}

bool SocialData::AcceptFriendRequest(Ref<String> playerKey)
{
    Ref<FriendRequest> request = nullptr;
    if (!playerKey || !friendRequests->TryGetValue(playerKey, request))
        return false;
    return AcceptFriendRequest(request);
}

bool SocialData::AcceptFriendRequest(Ref<FriendRequest> request)
{
    if (!request || !request->player)
        return false;
    if (m_currentFriends >= FriendLimit())
        return false;
    Ref<Friend> f = objrt::New<Friend>(request->player, SYNC_STATUS::UNSYNCED);
    friendRequests->Remove(f->playerKey);
    if (friends->ContainsKey(f->playerKey))
        return false;
    AnalyticsManager::trackFriendRequestAccepted(f->playerKey);
    friends->Add(f->playerKey, f);
    ++m_currentFriends;
    return true;
}

void SocialData::AddFriendRequest(Ref<FriendRequest> request)
{
    if (!request || !request->player || !request->player->playerKey || IsFriend(request->player->playerKey))
        return;
    if (!request->player->leaderCard)
        request->player->leaderCard = getDefaultUnit();
    friendRequests->set_Item(request->player->playerKey, request);
}

bool SocialData::RejectFriendRequest(Ref<String> playerKey)
{
    Ref<FriendRequest> request = nullptr;
    if (!playerKey || !friendRequests->TryGetValue(playerKey, request))
        return false;
    return RejectFriendRequest(request);
}

bool SocialData::RejectFriendRequest(Ref<FriendRequest> request)
{
    if (!request || !request->player || !request->player->playerKey)
        return false;
    return friendRequests->Remove(request->player->playerKey);
}

void SocialData::AddStranger(Ref<SocialPlayer> stranger)
{
    if (!stranger || !stranger->leaderCard || !stranger->playerKey)
        return;
    strangers->set_Item(stranger->playerKey, stranger);
}

void SocialData::UpdateFriendsFromServer(Ref<UpdateFriendsResponse> response)
{
    if (!response || !response->friend_info)
        return;
    Ref<SocialPlayerList> server = response->friend_info;
    // An answer names at most the friend limit's players: the rest of a longer one is not
    // read (one line says so), so a hostile answer costs no more than a full list.
    const int32_t most = static_cast<int32_t>(std::min<uint32_t>(FriendLimit(), INT32_MAX));
    const int32_t read = std::min(server->get_Count(), most);
    if (server->get_Count() > most)
        VantaEngine::Debug::LogWarning(String::NewUtf8(
            "The friends answer names " + std::to_string(server->get_Count()) + " players, more than the friend limit of " +
            std::to_string(most) + ": the first " + std::to_string(most) + " are read"));
    auto each = [&](auto&& visit) {
        for (int32_t i = 0; i < read; ++i)
            if (Ref<SocialPlayer> p = server->get_Item(i); p && p->playerKey)
                visit(p);
    };
    if (friends->get_Count() == 0)
    {
        each([&](Ref<SocialPlayer> p) { AddFriend(objrt::New<Friend>(p, SYNC_STATUS::SYNCED), SYNC_STATUS::SYNCED); });
        return;
    }
    Ref<Friends> old = objrt::New<Friends>();
    for (auto entry : *friends)
        old->Add(entry.key, entry.value);
    friends->Clear();
    m_currentFriends = 0;
    // The players this device knows first: the answer's copy of each friend, synced.
    each([&](Ref<SocialPlayer> p) {
        Ref<Friend> was = nullptr;
        if (!old->TryGetValue(p->playerKey, was))
            return;
        old->Remove(p->playerKey);
        if (was->status == SYNC_STATUS::SYNCED || was->status == SYNC_STATUS::UNSYNCED)
        {
            Ref<Friend> fresh = objrt::New<Friend>(p, SYNC_STATUS::SYNCED);
            fresh->CopyLocalData(was);
            AddFriend(fresh, SYNC_STATUS::SYNCED);
        }
        else if (was->status == SYNC_STATUS::DELETED)
            AddFriend(objrt::New<Friend>(p, SYNC_STATUS::DELETED), SYNC_STATUS::DELETED);
    });
    // The player's friends the answer left out stay, to be sent again.
    for (auto entry : *old)
        if (entry.value->status == SYNC_STATUS::SYNCED || entry.value->status == SYNC_STATUS::UNSYNCED)
            AddFriend(entry.value, SYNC_STATUS::UNSYNCED);
    // Players this device does not know are filed as deleted friends, after the player's
    // own: they take no friend's place. Filed in the answer's order instead, each would
    // raise the friend count as it is filed, and an answer listing them before the
    // player's friends would push those friends past the limit, where AddFriend refuses
    // them: the player's real friends would be lost for players this device never added.
    each([&](Ref<SocialPlayer> p) {
        if (!friends->ContainsKey(p->playerKey) && !old->ContainsKey(p->playerKey))
            AddFriend(objrt::New<Friend>(p, SYNC_STATUS::DELETED), SYNC_STATUS::DELETED);
    });
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SYNC_STATUS, "", "SYNC_STATUS")
{
    c.Enum({{"SYNCED", 0}, {"UNSYNCED", 1}, {"DELETED", 2}, {"BOT", 3}});
}

OBJRT_REGISTER(game::SocialPlayer, "", "SocialPlayer")
{
    using T = game::SocialPlayer;
    c.Field("playerKey", &T::playerKey, Public);
    c.Field("playerName", &T::playerName, Public);
    c.Field("playerLevel", &T::playerLevel, Public);
    c.Field("lastLoginTime", &T::lastLoginTime, Public);
    c.Field("leaderCard", &T::leaderCard, Public);
    c.Field("socialId", &T::socialId, Public);
    c.Field("isBot", &T::isBot, Public);
    c.Field("lastUsedTime", &T::lastUsedTime, Public);
    c.Field("isFavourite", &T::isFavourite, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<T>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::Dict>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::DictionaryExtended>)>(&T::ctor);
    c.Property("player_key", &T::get_player_key, &T::set_player_key, Public);
    c.Property("name", &T::get_name, &T::set_name, Public);
    c.Property("level", &T::get_level, &T::set_level, Public);
    c.Property("last_login", &T::get_last_login, &T::set_last_login, Public);
    c.Property("leader", &T::get_leader, &T::set_leader, Public);
    c.Property("social_id", &T::get_social_id, &T::set_social_id, Public);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("getDisplayName", &T::getDisplayName, Public);
    c.Method("IsFriend", &T::IsFriend, Public);
    c.Method("CanUseForBattle", &T::CanUseForBattle, Public);
    c.Method("GetRemainingCooldownTime", &T::GetRemainingCooldownTime, Public);
    c.Method("FriendSelectedForBattle", &T::FriendSelectedForBattle, Public);
    c.Method("SetFavouriteFriend", &T::SetFavouriteFriend, Public);
    c.Method("IsFavouriteFriend", &T::IsFavouriteFriend, Public);
}

OBJRT_REGISTER(game::Friend, "", "Friend")
{
    using T = game::Friend;
    c.Field("status", &T::status, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::SocialPlayer>, game::SYNC_STATUS)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::SocialPlayer>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::Dict>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::DictionaryExtended>)>(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
    c.Method("CopyLocalData", &T::CopyLocalData, Public);
}

OBJRT_REGISTER(game::FriendRequest, "", "FriendRequest")
{
    using T = game::FriendRequest;
    c.Field("player", &T::player, Public);
    c.Field("expiry", &T::expiry, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::SocialPlayer>, int64_t)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::Dict>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::DictionaryExtended>)>(&T::ctor);
    c.Property("friend_info", &T::get_friend_info, &T::set_friend_info, Public);
    c.Property("expire_time", &T::get_expire_time, &T::set_expire_time, Public);
    c.Method("ToDict", &T::ToDict, Public | Virtual);
}

OBJRT_REGISTER(game::UpdateFriendsResponse, "", "UpdateFriendsResponse")
{
    c.Field("friend_info", &game::UpdateFriendsResponse::friend_info, Public);
    c.Ctor(&game::UpdateFriendsResponse::ctor);
}

OBJRT_REGISTER(game::GetStrangersResponse, "", "GetStrangersResponse")
{
    c.Field("stranger", &game::GetStrangersResponse::stranger, Public);
    c.Ctor(&game::GetStrangersResponse::ctor);
}

OBJRT_REGISTER(game::FriendRequestsAnswer, "", "FriendRequestsAnswer")
{
    c.Field("requests", &game::FriendRequestsAnswer::requests, Public);
    c.Ctor(&game::FriendRequestsAnswer::ctor);
}

#define MORVA_SOCIAL_COMPARER_REGISTER(Name)                                                                           \
    OBJRT_REGISTER(game::Name, "", #Name)                                                                              \
    {                                                                                                                  \
        c.Ctor(&game::Name::ctor);                                                                                     \
        c.Method("Compare", &game::Name::Compare, Public);                                                             \
    }
MORVA_SOCIAL_COMPARERS(MORVA_SOCIAL_COMPARER_REGISTER)

OBJRT_REGISTER(game::RandomValueStream, "", "RandomValueStream")
{
    using T = game::RandomValueStream;
    c.Implements<System::Collections::IEnumerable>();
    c.Implements<System::Collections::IEnumerator>();
    c.Implements<System::IDisposable>();
    c.Field("m_dict", &T::m_dict, Private);
    c.Field("m_values", &T::m_values, Private);
    c.Field("m_current", &T::m_current, Private);
    c.Field("m_state", &T::m_state, Private);
    c.Field("m_phase", &T::m_phase, Private);
    c.Field("m_handedOut", &T::m_handedOut, Private);
    c.Ctor(&T::ctor);
    c.Method("GetEnumerator", &T::GetEnumerator, Public | Virtual);
    c.Method("Dispose", &T::Dispose, Public | Virtual);
    c.Method("get_Current", &T::get_Current, Public | Virtual | SpecialName);
    c.Method("MoveNext", &T::MoveNext, Public | Virtual);
    c.Method("Reset", &T::Reset, Public | Virtual);
}

OBJRT_REGISTER(game::SocialData, "", "SocialData")
{
    using T = game::SocialData;
    c.Field("friends", &T::friends, Public);
    c.Field("friendRequests", &T::friendRequests, Public);
    c.Field("strangers", &T::strangers, Public);
    c.Field("bots", &T::bots, Public);
    c.Field("m_currentFriends", &T::m_currentFriends, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::Dict>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::DictionaryExtended>)>(&T::ctor);
    c.Property("currentFriends", &T::get_currentFriends, &T::set_currentFriends, Public);
    c.Method("ToDict", &T::ToDict, Public);
    c.Method("IsFriend", &T::IsFriend, Public);
    c.Method("getFriends", &T::getFriends, Public);
    c.Method("getStrangers", &T::getStrangers, Public);
    c.Method("getFriendRequests", &T::getFriendRequests, Public);
    c.Method("GetAlly", &T::GetAlly, Public);
    c.Method<objrt::Ref<game::SocialPlayerList>()>("getAllies", &T::getAllies, Public);
    c.Method<objrt::Ref<game::SocialPlayerList>(game::ELEMENT_TYPE, bool)>("getAllies", &T::getAllies, Public);
    c.Method("createBots", &T::createBots, Public);
    c.Method("getDefaultUnit", &T::getDefaultUnit, Public);
    c.Method("createUnit", &T::createUnit, Public);
    c.Method("getRandomLoginTime", &T::getRandomLoginTime, Public);
    c.Method("GetUpdatedFriendIDs", &T::GetUpdatedFriendIDs, Public);
    c.Method("AddFriend", &T::AddFriend, Public);
    c.Method("AddStrangerAsFriend", &T::AddStrangerAsFriend, Public);
    c.Method("AddBotAsFriend", &T::AddBotAsFriend, Public);
    c.Method("DeleteFriend", &T::DeleteFriend, Public);
    c.Method<bool(objrt::Ref<System::String>)>("AcceptFriendRequest", &T::AcceptFriendRequest, Public);
    c.Method<bool(objrt::Ref<game::FriendRequest>)>("AcceptFriendRequest", &T::AcceptFriendRequest, Public);
    c.Method("AddFriendRequest", &T::AddFriendRequest, Public);
    c.Method<bool(objrt::Ref<System::String>)>("RejectFriendRequest", &T::RejectFriendRequest, Public);
    c.Method<bool(objrt::Ref<game::FriendRequest>)>("RejectFriendRequest", &T::RejectFriendRequest, Public);
    c.Method("RejectAllFriendRequests", &T::RejectAllFriendRequests, Public);
    c.Method("clearStrangers", &T::clearStrangers, Public);
    c.Method("AddStranger", &T::AddStranger, Public);
    c.Method("UpdateFriendsFromServer", &T::UpdateFriendsFromServer, Public);
}
