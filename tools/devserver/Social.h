#pragma once
// Each player's friends and inbox reports, kept in the state database (tables
// friends and inbox_reports), the strangers and the inbox messages the seed
// gives, and the social network's graph endpoint answering for the seeded user.
//
// Seed (the "social" object of the seed file): "players" (the known players by
// key, each in the game's server form: "player_key", "name", "level", "leader"
// {"unit_id", ...}), "strangers" (keys of known players), "friend_requests" (the
// requests each account receives on its first request: {"friend_key", "expire_after"
// seconds after the account's first login}; kept per account in the tables
// friend_requests and friend_request_seeds, answered by get_request and, after the
// request of "friend_key" is removed, by accept_reject; a search by player key
// answers a seeded player's or an account's public record), "inbox" ({"broadcast_inbox": [...],
// "player_inbox": [...]}; each message's "expire_time" is taken as seconds after
// the account's login), "graph" ({"me": the profile, "friends": the friend
// list's "data"}) and "codes" (promotion codes by code, each the letter it puts into
// the player's inbox, its "expire_time" in seconds after the redemption; each code
// once per account, kept in the table redeemed_codes; without "codes" every redemption
// is answered as the endpoint table answers, with nothing put in).
#include "tools/devserver/Database.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace devserver
{
class Social
{
public:
    Social(Database& db, std::function<int64_t()> now) : db_(db), now_(std::move(now)) { seed_.SetObject(); }

    // Takes the seed's "social" object (a copy); false for one of another form.
    bool SetSeed(const rapidjson::Value& social, std::string* error);

    // With accounts a friend update refuses keys that name no account and no seeded
    // player (kStatusUnknownFriend).
    void SetKnownKeysOnly(bool on) { knownKeysOnly_ = on; }

    static bool Handles(const std::string& key);
    // Answers a game-server request of the player (whose login time the inbox
    // expiry counts from): the parts ("call_data") in `parts`, an object.
    int Answer(const std::string& key, const std::string& playerKey, int64_t loginTime,
               const rapidjson::Value& envelope, rapidjson::Document& parts);
    // Answers a graph request ("graph/me", "graph/me/friends", "graph/me/scores",
    // "graph/<id>/feed") with the access token it carries: the HTTP status and the JSON
    // text. Every one needs the token the network's login handed out; a story goes to the
    // feed of the user ("me" or the user's id) or of one of the user's friends.
    int Graph(const std::string& key, const std::string& method, const std::string& accessToken, std::string* body);
    // Whether a text has the form of the access token the network's login hands out.
    static bool AccessTokenForm(const std::string& token);

private:
    // `held`: the caller holds the database's lock.
    void Player(const std::string& key, rapidjson::Value& out, rapidjson::Document::AllocatorType& a,
                bool held = false);
    // 1 for a key of an account or a seeded player, 0 for another, -1 when the database fails.
    int Known(const std::string& key);
    int Redeem(const std::string& playerKey, const rapidjson::Value& envelope);
    // "base/inbox/update_currency/": credits the gems and arena coins of one seeded letter
    // once (the database lock taken here).
    int ClaimCurrency(const std::string& playerKey, int64_t loginTime, const rapidjson::Value& envelope,
                      rapidjson::Value& sync, rapidjson::Document::AllocatorType& a);
    // Gives the account the seed's friend requests on its first request (the
    // database lock held); false when the database fails.
    bool SeedRequests(const std::string& playerKey, int64_t loginTime);
    // The public record of a seeded player or an account with the key (ASCII case
    // ignored): 1 found, 0 not, -1 when the database fails.
    int PublicRecord(const std::string& key, rapidjson::Value& out, rapidjson::Document::AllocatorType& a);
    // A seeded letter of a code the player redeemed, and when it was redeemed.
    struct CodeLetter
    {
        const rapidjson::Value* letter;
        int64_t redeemed;
    };
    // The letters of the codes the player redeemed, in redemption order (the database
    // lock taken here); false when the database fails.
    bool RedeemedCodeLetters(const std::string& playerKey, std::vector<CodeLetter>& out);
    // Appends the letters of the codes the player redeemed.
    bool AddCodeLetters(const std::string& playerKey, rapidjson::Value& messages,
                        rapidjson::Document::AllocatorType& a);

    Database& db_;
    std::function<int64_t()> now_;
    rapidjson::Document seed_;
    bool knownKeysOnly_ = false;
};

constexpr int kStatusUnknownFriend = 153;
// A request answer for a key that has no pending friend request.
constexpr int kStatusNoFriendRequest = 154;
// A player-key search that finds nobody.
constexpr int kStatusPlayerNotFound = 155;
// A currency claim of a letter the account's inbox does not hold, or holds expired or
// without gems or arena coins.
constexpr int kStatusNoSuchLetter = 905;
// A currency claim of a letter whose currencies the account received already.
constexpr int kStatusLetterClaimed = 904;
// A promotion code the seed does not know, or one the account has used.
constexpr int kStatusUnknownCode = 160;
constexpr int kStatusCodeUsed = 161;

// The most friends a player keeps on the server; further adds are refused.
constexpr size_t kMaxServerFriends = 100;
}
