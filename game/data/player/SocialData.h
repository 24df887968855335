#pragma once
// Other players as this game keeps them: social players (friends, requests,
// strangers, the bot and the allies offered before a battle) with the ally rest of
// one hour on the device clock, the seven orders the friend screens sort by, the
// answer records of the server's friend calls, and the player's social data that
// keeps the lists, applies the server's friend list and chooses the allies.
#include "game/base/Records.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class Unit;
enum class ELEMENT_TYPE : int32_t;

enum class SYNC_STATUS : int32_t
{
    SYNCED = 0,
    UNSYNCED = 1,
    DELETED = 2,
    BOT = 3,
};

class SocialPlayer : public System::Object
{
    OBJRT_CLASS(SocialPlayer, System::Object)

public:
    objrt::Ref<System::String> playerKey;
    objrt::Ref<System::String> playerName;
    int32_t playerLevel;
    int64_t lastLoginTime;
    objrt::Ref<Unit> leaderCard;
    objrt::Ref<System::String> socialId;
    objrt::Bool isBot;
    int64_t lastUsedTime;
    objrt::Bool isFavourite;

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<System::String> key);
    // A copy of all nine fields; the leader is the same unit record.
    void ctor(objrt::Ref<SocialPlayer> p);
    void ctor(objrt::Ref<System::String> key, objrt::Ref<System::String> name, int32_t level,
              objrt::Ref<Unit> leader, int64_t lastLogin, objrt::Ref<System::String> social, int64_t lastUsed);
    void ctor(objrt::Ref<UlviBase::Dict> dictionary);
    // The saved form; a value of another type raises the typed read's cast error.
    void ctor(objrt::Ref<UlviBase::DictionaryExtended> info);

    objrt::Ref<System::String> get_player_key() { return playerKey; }
    void set_player_key(objrt::Ref<System::String> v) { playerKey = v; }
    objrt::Ref<System::String> get_name() { return playerName; }
    void set_name(objrt::Ref<System::String> v) { playerName = v; }
    int32_t get_level() { return playerLevel; }
    void set_level(int32_t v) { playerLevel = v; }
    int64_t get_last_login() { return lastLoginTime; }
    void set_last_login(int64_t v) { lastLoginTime = v; }
    objrt::Ref<Unit> get_leader() { return leaderCard; }
    void set_leader(objrt::Ref<Unit> v) { leaderCard = v; }
    objrt::Ref<System::String> get_social_id() { return socialId; }
    void set_social_id(objrt::Ref<System::String> v) { socialId = v; }

    // The saved form; NullReferenceException without a leader unit.
    virtual objrt::Ref<UlviBase::Dict> ToDict();
    // A bot's name; else the social-network name of its social id, else the key.
    objrt::Ref<System::String> getDisplayName();
    // A current friend of the player (not one marked deleted).
    bool IsFriend();
    // Not a current friend, or a friend who last fought an hour ago or more.
    bool CanUseForBattle();
    // -1 for anybody but a current friend; else the rest left (0 or less: usable).
    int64_t GetRemainingCooldownTime();
    // A current friend rests from now on; the player is marked changed.
    void FriendSelectedForBattle();
    void SetFavouriteFriend(bool favourite);
    bool IsFavouriteFriend() { return isFavourite; }

protected:
    objrt::Ref<UlviBase::Dict> BaseDict();
};

class Friend : public SocialPlayer
{
    OBJRT_CLASS(Friend, SocialPlayer)

public:
    SYNC_STATUS status;

    void ctor() { SocialPlayer::ctor(); }
    void ctor(objrt::Ref<SocialPlayer> player, SYNC_STATUS s);
    void ctor(objrt::Ref<SocialPlayer> player) { ctor(player, SYNC_STATUS::UNSYNCED); }
    void ctor(objrt::Ref<UlviBase::Dict> dictionary);
    void ctor(objrt::Ref<UlviBase::DictionaryExtended> info);

    objrt::Ref<UlviBase::Dict> ToDict() override;
    // The two values only this device keeps: last used and the favourite mark.
    void CopyLocalData(objrt::Ref<Friend> f);
};

class FriendRequest : public System::Object
{
    OBJRT_CLASS(FriendRequest, System::Object)

public:
    objrt::Ref<SocialPlayer> player;
    int64_t expiry;

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<SocialPlayer> p, int64_t e);
    void ctor(objrt::Ref<UlviBase::Dict> dictionary);
    void ctor(objrt::Ref<UlviBase::DictionaryExtended> info);

    objrt::Ref<SocialPlayer> get_friend_info() { return player; }
    void set_friend_info(objrt::Ref<SocialPlayer> v) { player = v; }
    int64_t get_expire_time() { return expiry; }
    void set_expire_time(int64_t v) { expiry = v; }

    virtual objrt::Ref<UlviBase::Dict> ToDict();
};

using SocialPlayerList = System::Collections::Generic::List<objrt::Ref<SocialPlayer>>;
using FriendRequestList = System::Collections::Generic::List<objrt::Ref<FriendRequest>>;

// The answers of "base/friend/update/" and "base/friend/get_stranger/", and the
// request list (an array) wrapped so that it reads like them.
class UpdateFriendsResponse : public System::Object
{
    OBJRT_CLASS(UpdateFriendsResponse, System::Object)

public:
    objrt::Ref<SocialPlayerList> friend_info;
    void ctor() { System::Object::ctor(); }
};

class GetStrangersResponse : public System::Object
{
    OBJRT_CLASS(GetStrangersResponse, System::Object)

public:
    objrt::Ref<SocialPlayerList> stranger;
    void ctor() { System::Object::ctor(); }
};

class FriendRequestsAnswer : public System::Object
{
    OBJRT_CLASS(FriendRequestsAnswer, System::Object)

public:
    objrt::Ref<FriendRequestList> requests;
    void ctor() { System::Object::ctor(); }
    // The answer's array of requests; null for text that is no such array.
    static objrt::Ref<FriendRequestList> Read(std::string_view utf8);
};

// The orders of the friend screens: negative puts lhs first. All but the
// last-login order compare players without a leader as equal.
#define MORVA_SOCIAL_COMPARERS(X)                                                                                      \
    X(SortSocialPlayerByLastLogin)                                                                                     \
    X(SortSocialPlayerByElementAtk)                                                                                    \
    X(SortSocialPlayerByElement)                                                                                       \
    X(SortSocialPlayerByRarity)                                                                                        \
    X(SortSocialPlayerByHP)                                                                                            \
    X(SortSocialPlayerByAtk)                                                                                           \
    X(SortSocialPlayerByRecovery)
#define MORVA_SOCIAL_COMPARER_CLASS(Name)                                                                              \
    class Name : public System::Object                                                                                 \
    {                                                                                                                  \
        OBJRT_CLASS(Name, System::Object)                                                                              \
                                                                                                                       \
    public:                                                                                                            \
        void ctor() { System::Object::ctor(); }                                                                        \
        int32_t Compare(objrt::Ref<SocialPlayer> lhs, objrt::Ref<SocialPlayer> rhs);                                   \
    };
MORVA_SOCIAL_COMPARERS(MORVA_SOCIAL_COMPARER_CLASS)
#undef MORVA_SOCIAL_COMPARER_CLASS

class SocialData;

// An endless uniform draw, with repeats, of a dictionary's values (the players of
// a social list), seeded from the device clock on the first step. An empty
// dictionary gives nothing. The sequence is its own first enumerator: fresh until
// enumerated, running from the first step, ended once disposed; asking a fresh
// sequence for an enumerator gives the sequence itself once, every later request a
// new enumerator over the same dictionary.
class RandomValueStream : public System::Object,
                          public System::Collections::IEnumerable,
                          public System::Collections::IEnumerator,
                          public System::IDisposable
{
    OBJRT_CLASS(RandomValueStream, System::Object)

public:
    enum Phase : int32_t
    {
        Fresh = 0,
        Running = 1,
        Ended = 2,
    };

    objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<SocialPlayer>>> m_dict;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<SocialPlayer>>> m_values;
    objrt::Ref<System::Object> m_current;
    uint64_t m_state;
    int32_t m_phase;
    objrt::Bool m_handedOut;

    void ctor(objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<SocialPlayer>>>
                  dict);
    objrt::Ref<System::Collections::IEnumerator> GetEnumerator() override;
    objrt::Ref<System::Object> get_Current() override { return m_current; }
    bool MoveNext() override;
    // Not supported: raises NotSupportedException.
    void Reset() override;
    void Dispose() override { m_phase = Ended; }
};

class SocialData : public System::Object
{
    OBJRT_CLASS(SocialData, System::Object)

public:
    using Friends = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<Friend>>;
    using Requests = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<FriendRequest>>;
    using Players = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<SocialPlayer>>;
    using Keys = System::Collections::Generic::List<objrt::Ref<System::String>>;

    // The one bot's key and display name.
    static constexpr const char* kBotKey = "ziride";
    static constexpr const char* kBotName = "ZIRIDE";

    objrt::Ref<Friends> friends;
    objrt::Ref<Requests> friendRequests;
    objrt::Ref<Players> strangers;
    objrt::Ref<Players> bots;
    uint32_t m_currentFriends;

    void ctor();
    void ctor(objrt::Ref<UlviBase::Dict> dictionary);
    // The saved form (absent lists empty); the bot is made again.
    void ctor(objrt::Ref<UlviBase::DictionaryExtended> info);
    // The saved form: the count and the three lists, never the bot.
    objrt::Ref<UlviBase::Dict> ToDict();

    // Whether the last friends answer was refused (it did not read, or none of its
    // entries named a player): the friends screen says so rather than showing an empty
    // list. Not kept in the saved state.
    bool m_friendsAnswerRefused;
    // Cuts the players' names in a list read from an answer to what a row shows.
    static void BoundNames(const objrt::Ref<SocialPlayerList>& players, const char* answer);

    uint32_t get_currentFriends() { return m_currentFriends; }
    void set_currentFriends(uint32_t v) { m_currentFriends = v; }

    void createBots();
    objrt::Ref<Unit> getDefaultUnit();
    objrt::Ref<Unit> createUnit(uint32_t unitId);
    int64_t getRandomLoginTime();

    bool IsFriend(objrt::Ref<System::String> playerKey);
    objrt::Ref<SocialPlayerList> getFriends();
    objrt::Ref<SocialPlayerList> getStrangers();
    // Requests not lapsed (expiry after now) of players who are not friends.
    objrt::Ref<SocialPlayerList> getFriendRequests();
    objrt::Ref<SocialPlayer> GetAlly(objrt::Ref<System::String> player_id);
    // At most 20 friends (usable first, then resting), then at most 3 strangers
    // and bots together.
    objrt::Ref<SocialPlayerList> getAllies();
    objrt::Ref<SocialPlayerList> getAllies(ELEMENT_TYPE type, bool isTutorial);
    // The keys added and deleted here since the last synchronisation; a list is
    // null when no friend had its status (bots are never listed).
    void GetUpdatedFriendIDs(objrt::Ref<Keys>& added, objrt::Ref<Keys>& deleted);

    bool AddFriend(objrt::Ref<SocialPlayer> player, SYNC_STATUS status);
    bool AddStrangerAsFriend(objrt::Ref<SocialPlayer> stranger);
    bool AddBotAsFriend(objrt::Ref<SocialPlayer> bot);
    bool DeleteFriend(objrt::Ref<System::String> playerKey);
    bool AcceptFriendRequest(objrt::Ref<System::String> playerKey);
    bool AcceptFriendRequest(objrt::Ref<FriendRequest> request);
    void AddFriendRequest(objrt::Ref<FriendRequest> request);
    bool RejectFriendRequest(objrt::Ref<System::String> playerKey);
    bool RejectFriendRequest(objrt::Ref<FriendRequest> request);
    void RejectAllFriendRequests() { friendRequests->Clear(); }
    void clearStrangers() { strangers->Clear(); }
    void AddStranger(objrt::Ref<SocialPlayer> stranger);
    // An answer without a friend list leaves the friends as they are.
    void UpdateFriendsFromServer(objrt::Ref<UpdateFriendsResponse> response);

private:
    uint32_t FriendLimit();
    bool FileFriend(objrt::Ref<Friend> f);
    bool MatchesElement(objrt::Ref<SocialPlayer> p, ELEMENT_TYPE type);
};
}
