/*
 * Answers the friend, inbox, code and graph requests out of two sources: a JSON seed that SetSeed
 * checks and copies, and the state database that holds what an account did. Answer picks the
 * branch by path and builds the parts in the caller's document, while Graph writes a body text and
 * returns an HTTP status. Times in the seed are spans, and they become moments only when added to
 * a login, creation or redemption time. The database mutex is shared: Known and SeedRequests
 * expect it held, PublicRecord, Redeem, RedeemedCodeLetters and ClaimCurrency take it themselves,
 * and Player is told by a flag. One-time actions rest on inserts that do nothing on conflict, with
 * Changes() telling a first time from a repeat.
 */
#include "tools/devserver/Social.h"

#include "tools/devserver/Accounts.h"
#include "tools/devserver/Json.h"
#include "tools/devserver/Shops.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>
#include <optional>
#include <vector>

namespace devserver
{
namespace
{
// The key breaks ties between friends added at the same moment, so the order stays the same from
// one answer to the next.
constexpr const char* kFriends = "SELECT friend_key FROM friends WHERE player_key = ?1 ORDER BY added, friend_key";
// Adding a friend again keeps the first row and its time, so the friend keeps its place in the
// list.
constexpr const char* kAddFriend =
    "INSERT INTO friends(player_key, friend_key, added) VALUES(?1, ?2, ?3) ON CONFLICT DO NOTHING";
constexpr const char* kDeleteFriend = "DELETE FROM friends WHERE player_key = ?1 AND friend_key = ?2";
constexpr const char* kAddReport =
    "INSERT INTO inbox_reports(player_key, list, message_id) VALUES(?1, ?2, ?3) ON CONFLICT DO NOTHING";
constexpr const char* kLastLogin = "SELECT last_login FROM accounts WHERE player_key = ?1";
// On a conflict no row changes, and Redeem reads that from Changes() as a code already used.
constexpr const char* kRedeem =
    "INSERT INTO redeemed_codes(player_key, code, redeemed) VALUES(?1, ?2, ?3) ON CONFLICT DO NOTHING";
// Each account's pending friend requests: the seed's, given once on the first
// request of the account, expiring their time after the account's first login.
constexpr const char* kSeedRequests = "INSERT INTO friend_request_seeds(player_key) VALUES(?1) ON CONFLICT DO NOTHING";
constexpr const char* kAddRequest =
    "INSERT INTO friend_requests(player_key, friend_key, expire_time) VALUES(?1, ?2, ?3) ON CONFLICT DO NOTHING";
// A request whose time equals now has already lapsed. The delete in kRemoveRequest uses the same
// strict comparison, so a request that is no longer listed cannot be answered either.
constexpr const char* kRequests =
    "SELECT friend_key, expire_time FROM friend_requests WHERE player_key = ?1 AND expire_time > ?2 "
    "ORDER BY expire_time, friend_key";
constexpr const char* kRemoveRequest =
    "DELETE FROM friend_requests WHERE player_key = ?1 AND friend_key = ?2 AND expire_time > ?3";
constexpr const char* kCreated = "SELECT created FROM accounts WHERE player_key = ?1";
// The key matches in either letter case, so the row's own player_key may be spelled differently
// from the one asked for. That is why the column is selected too.
constexpr const char* kAccount = "SELECT player_key, name, last_login FROM accounts WHERE player_key = ?1 COLLATE NOCASE";
constexpr const char* kRedeemed = "SELECT code, redeemed FROM redeemed_codes WHERE player_key = ?1 ORDER BY redeemed, code";
// The row is the mark that a letter was claimed, and it also records the amounts given.
constexpr const char* kAddClaim =
    "INSERT INTO inbox_currency_claims(player_key, list, message_id, gems, arena_coins) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT DO NOTHING";
// Creates the row or adds to it: a balance of 100 credited with 50 becomes 150, and an account
// without a row starts at 50.
constexpr const char* kCreditGems =
    "INSERT INTO player_states(player_key, primary_currency) VALUES(?1, ?2) "
    "ON CONFLICT(player_key) DO UPDATE SET primary_currency = primary_currency + ?2";
constexpr const char* kGems = "SELECT primary_currency FROM player_states WHERE player_key = ?1";

// These names serve twice in the inbox update: as the parameter read from the envelope and as the
// text stored in the list column. Renaming one changes both.
const char* const kReportLists[] = {"viewed_broadcast_message", "viewed_player_message", "claimed_broadcast_message",
                                    "claimed_player_message"};

std::string Text(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The strings of an array parameter of the envelope's "UB_API_PARAMS".
std::vector<std::string> Keys(const rapidjson::Value& envelope, const char* name)
{
    std::vector<std::string> keys;
    // Missing parameters or a value that is not an array give an empty result, and items that are
    // not strings are skipped, so a caller cannot tell these from an empty list.
    const rapidjson::Value* params = Member(envelope, "UB_API_PARAMS");
    const rapidjson::Value* list = params ? Member(*params, name) : nullptr;
    if (list && list->IsArray())
        for (const auto& item : list->GetArray())
            if (item.IsString())
                keys.emplace_back(item.GetString(), item.GetStringLength());
    return keys;
}
}

// Checks the whole shape before copying, so a refused seed leaves the one held so far as it was.
// On failure the message goes to `error`, which must not be null.
bool Social::SetSeed(const rapidjson::Value& social, std::string* error)
{
    if (!social.IsObject())
    {
        *error = "social of the seed is not an object";
        return false;
    }
    // An absent list passes. One that is present must be an array, because later code calls
    // GetArray on these two without checking again.
    for (const char* list : {"strangers", "friend_requests"})
        if (const rapidjson::Value* v = Member(social, list); v && !v->IsArray())
        {
            *error = std::string("social.") + list + " of the seed is not a list";
            return false;
        }
    for (const char* object : {"players", "inbox", "graph", "codes"})
        if (const rapidjson::Value* v = Member(social, object); v && !v->IsObject())
        {
            *error = std::string("social.") + object + " of the seed is not an object";
            return false;
        }
    // A deep copy into the seed's own allocator, so the caller's document may go away afterwards.
    // RedeemedCodeLetters hands out pointers into this copy, which must therefore stay unchanged
    // while they are in use.
    seed_.CopyFrom(social, seed_.GetAllocator());
    return true;
}

// Paths match exactly, with the trailing slash. A path listed here needs its own branch in Answer,
// or it is answered with status 0 and no parts.
bool Social::Handles(const std::string& key)
{
    return key == "base/friend/update/" || key == "base/friend/get_request/" || key == "base/friend/get_stranger/" ||
           key == "base/friend/accept_reject/" || key == "base/friend/search_by_playerkey/" ||
           key == "base/inbox/main/" || key == "base/inbox/update/" || key == "base/inbox/update_currency/" ||
           key == "base/player/redeem_code/";
}

void Social::Player(const std::string& key, rapidjson::Value& out, rapidjson::Document::AllocatorType& a, bool held)
{
    const rapidjson::Value* players = Member(seed_, "players");
    if (const rapidjson::Value* known = players ? Member(*players, key.c_str()) : nullptr; known && known->IsObject())
    {
        out.CopyFrom(*known, a);
        return;
    }
    out.SetObject();
    out.AddMember("player_key", rapidjson::Value(key.c_str(), a), a);
    // An account is shown by the name and the level its last sign-in reported.
    {
        std::unique_lock lock(db_.Mutex(), std::defer_lock);
        if (!held)
            lock.lock();
        Query q = db_.Prepare(kAccount);
        q->Bind(1, key);
        if (q->Step())
        {
            // Passing the allocator makes the value copy the text, which has to outlive the query.
            out.AddMember("name", rapidjson::Value(q->Text(1).c_str(), a), a);
            // The level is looked up by the key as the account row spells it, which may differ in
            // case from `key`.
            out.AddMember("level", PlayerLevel(db_, q->Text(0)), a);
            out.AddMember("last_login", q->Int(2), a);
            return;
        }
    }
    out.AddMember("name", rapidjson::Value(key.c_str(), a), a);
    out.AddMember("level", 1, a);
    out.AddMember("last_login", now_(), a);
}

// Returns 1 for a key among the seed's players, its strangers or the accounts, 0 for none and -1
// when the query fails. The caller holds the database lock. Unlike the search by key, letter case
// counts here.
int Social::Known(const std::string& key)
{
    if (const rapidjson::Value* players = Member(seed_, "players"); players && Member(*players, key.c_str()))
        return 1;
    if (const rapidjson::Value* strangers = Member(seed_, "strangers"))
        for (const auto& s : strangers->GetArray())
            if (s.IsString() && s.GetString() == key)
                return 1;
    Query q = db_.Prepare("SELECT 1 FROM accounts WHERE player_key = ?1");
    q->Bind(1, key);
    if (q->Step())
        return 1;
    // Step gives false both for no row and for an error, so Failed has to tell them apart.
    return q->Failed() ? -1 : 0;
}

// Returns 0 with the parts filled in, or a status for the refusal. `loginTime` stands in for the
// account's stored times when it has no row.
int Social::Answer(const std::string& key, const std::string& playerKey, int64_t loginTime,
                   const rapidjson::Value& envelope, rapidjson::Document& parts)
{
    parts.SetObject();
    // Values added to the document must come from its own allocator, so it is passed to the
    // helpers that build them.
    auto& a = parts.GetAllocator();
    rapidjson::Value call(rapidjson::kObjectType);
    if (key == "base/friend/update/")
    {
        // The keys are gathered under the lock, and their records are built after it is released,
        // because Player then takes the lock itself.
        std::vector<std::string> friends;
        {
            std::lock_guard lock(db_.Mutex());
            Database::Transaction t(db_);
            if (!t.Began())
                return kStatusServerFailure;
            // Only a player that exists becomes a friend: an unknown key refuses the
            // whole request before anything is written.
            if (knownKeysOnly_)
                for (const std::string& added : Keys(envelope, "add_friend_key"))
                {
                    const int known = Known(added);
                    if (known < 0)
                        return kStatusServerFailure;
                    if (known == 0)
                        return kStatusUnknownFriend;
                }
            // Removals come before additions so that they make room: with a full list, a request
            // that drops one friend and adds another succeeds. Removing a key that is not a friend
            // changes nothing.
            for (const std::string& gone : Keys(envelope, "del_friend_key"))
                if (!db_.Prepare(kDeleteFriend)->Bind(1, playerKey).Bind(2, gone).Run())
                    return kStatusServerFailure;
            {
                Query q = db_.Prepare(kFriends);
                q->Bind(1, playerKey);
                while (q->Step())
                    friends.push_back(q->Text(0));
                if (q->Failed())
                    return kStatusServerFailure;
            }
            for (const std::string& added : Keys(envelope, "add_friend_key"))
            {
                // The player's own key and additions beyond the limit are passed over without an
                // error. The answer carries the resulting list, from which the game can see what
                // was kept.
                if (added == playerKey || friends.size() >= kMaxServerFriends)
                    continue;
                if (!db_.Prepare(kAddFriend)->Bind(1, playerKey).Bind(2, added).Bind(3, now_()).Run())
                    return kStatusServerFailure;
                // An addition that was a friend already left its row alone, and this check keeps
                // it from being listed twice.
                if (std::find(friends.begin(), friends.end(), added) == friends.end())
                    friends.push_back(added);
            }
            if (!t.Commit())
                return kStatusServerFailure;
        }
        rapidjson::Value list(rapidjson::kArrayType);
        for (const std::string& f : friends)
        {
            rapidjson::Value player;
            Player(f, player, a);
            list.PushBack(player, a);
        }
        call.AddMember("friend_info", list, a);
        parts.AddMember("call_data", call, a);
        return 0;
    }
    if (key == "base/friend/get_request/" || key == "base/friend/accept_reject/")
    {
        // Reading the requests also needs the transaction, because the first call for an account
        // writes the seeded ones. Seeding, removal and listing happen under one lock, so the
        // answer shows the state right after the removal.
        std::lock_guard lock(db_.Mutex());
        Database::Transaction t(db_);
        if (!t.Began() || !SeedRequests(playerKey, loginTime))
            return kStatusServerFailure;
        if (key == "base/friend/accept_reject/")
        {
            // The request of that key goes (the decision itself stays on the device);
            // a key without a pending request changes nothing.
            const rapidjson::Value* params = Member(envelope, "UB_API_PARAMS");
            const rapidjson::Value* friendKey = params ? Member(*params, "friend_key") : nullptr;
            if (!friendKey || !friendKey->IsString())
                return kStatusNoFriendRequest;
            if (!db_.Prepare(kRemoveRequest)
                     ->Bind(1, playerKey)
                     .Bind(2, std::string_view(friendKey->GetString(), friendKey->GetStringLength()))
                     .Bind(3, now_())
                     .Run())
                return kStatusServerFailure;
            // No row deleted means that the request never existed, was answered before or has
            // expired. All three get the same status.
            if (db_.Changes() == 0)
                return kStatusNoFriendRequest;
        }
        rapidjson::Value list(rapidjson::kArrayType);
        {
            Query q = db_.Prepare(kRequests);
            q->Bind(1, playerKey).Bind(2, now_());
            while (q->Step())
            {
                rapidjson::Value request(rapidjson::kObjectType);
                rapidjson::Value player;
                // The lock is held by this branch, hence the last argument.
                Player(q->Text(0), player, a, true);
                request.AddMember("friend_info", player, a);
                request.AddMember("expire_time", q->Int(1), a);
                list.PushBack(request, a);
            }
            if (q->Failed())
                return kStatusServerFailure;
        }
        if (!t.Commit())
            return kStatusServerFailure;
        // Here call_data is the array itself, not an object around it as in the other friend
        // lists.
        parts.AddMember("call_data", list, a);
        return 0;
    }
    if (key == "base/friend/search_by_playerkey/")
    {
        const rapidjson::Value* params = Member(envelope, "UB_API_PARAMS");
        const rapidjson::Value* friendKey = params ? Member(*params, "friend_key") : nullptr;
        if (!friendKey || !friendKey->IsString())
            return kStatusPlayerNotFound;
        const std::string wanted(friendKey->GetString(), friendKey->GetStringLength());
        rapidjson::Value record;
        // PublicRecord takes the database lock, so it is called without it. A missing or malformed
        // key was answered above as a player not found.
        const int found = PublicRecord(wanted, record, a);
        if (found < 0)
            return kStatusServerFailure;
        if (found == 0)
            return kStatusPlayerNotFound;
        parts.AddMember("call_data", record, a);
        return 0;
    }
    if (key == "base/friend/get_stranger/")
    {
        rapidjson::Value list(rapidjson::kArrayType);
        if (const rapidjson::Value* strangers = Member(seed_, "strangers"))
            for (const auto& s : strangers->GetArray())
                if (s.IsString() && s.GetString() != playerKey)
                {
                    rapidjson::Value player;
                    Player(s.GetString(), player, a);
                    list.PushBack(player, a);
                }
        call.AddMember("stranger", list, a);
        parts.AddMember("call_data", call, a);
        return 0;
    }
    if (key == "base/inbox/main/")
    {
        // The seed's expiry spans count from the last login. The lock is confined to this lookup
        // because AddCodeLetters below locks again.
        int64_t login = loginTime;
        {
            std::lock_guard lock(db_.Mutex());
            Query q = db_.Prepare(kLastLogin);
            q->Bind(1, playerKey);
            if (q->Step())
                login = q->Int(0);
        }
        const rapidjson::Value* inbox = Member(seed_, "inbox");
        for (const char* list : {"broadcast_inbox", "player_inbox"})
        {
            rapidjson::Value messages(rapidjson::kArrayType);
            const rapidjson::Value* seeded = inbox ? Member(*inbox, list) : nullptr;
            if (seeded && seeded->IsArray())
                for (const auto& m : seeded->GetArray())
                {
                    // The message is a copy, so turning its span into a moment leaves the seed
                    // untouched for the next request. With a last login of 1000000, an expire_time
                    // of 86400 is answered as 1086400.
                    rapidjson::Value message(m, a);
                    if (message.IsObject())
                        if (auto* it = Member(message, "expire_time");
                            it && it->IsNumber())
                            it->SetInt64(login + it->GetInt64());
                    messages.PushBack(message, a);
                }
            // Letters from redeemed codes go only to the player's own list, after the seeded ones.
            // ClaimCurrency searches in the same order.
            if (std::string_view(list) == "player_inbox" && !AddCodeLetters(playerKey, messages, a))
                return kStatusServerFailure;
            // StringRef keeps a pointer without copying, which holds here because the names are
            // string literals.
            call.AddMember(rapidjson::StringRef(list), messages, a);
        }
        parts.AddMember("call_data", call, a);
        return 0;
    }
    if (key == "base/player/redeem_code/")
    {
        if (int refused = Redeem(playerKey, envelope); refused != 0)
            return refused;
        parts.AddMember("call_data", call, a);
        return 0;
    }
    if (key == "base/inbox/update_currency/")
    {
        rapidjson::Value sync(rapidjson::kObjectType);
        if (int refused = ClaimCurrency(playerKey, loginTime, envelope, sync, a); refused != 0)
        {
            // A refusal carries only this message and no sync block, as no balance changed. The
            // texts are literals, so they may be referenced without a copy.
            parts.AddMember("status_message",
                            rapidjson::StringRef(refused == kStatusLetterClaimed ? "The letter's currencies were claimed already"
                                                 : refused == kStatusNoSuchLetter ? "No such letter with currencies to claim"
                                                                                  : "The claim failed"),
                            a);
            return refused;
        }
        parts.AddMember("call_data", call, a);
        parts.AddMember("sync_data", sync, a);
        return 0;
    }
    if (key == "base/inbox/update/")
    {
        std::lock_guard lock(db_.Mutex());
        Database::Transaction t(db_);
        if (!t.Began())
            return kStatusServerFailure;
        const rapidjson::Value* params = Member(envelope, "UB_API_PARAMS");
        for (const char* list : kReportLists)
        {
            const rapidjson::Value* ids = params ? Member(*params, list) : nullptr;
            if (!ids || !ids->IsArray())
                continue;
            // Ids that are not integers are skipped, and an id reported before is left as it is,
            // so the game may send the same report again.
            for (const auto& id : ids->GetArray())
                if (id.IsInt64() && !db_.Prepare(kAddReport)->Bind(1, playerKey).Bind(2, list).Bind(3, id.GetInt64()).Run())
                    return kStatusServerFailure;
        }
        if (!t.Commit())
            return kStatusServerFailure;
        parts.AddMember("call_data", call, a);
        return 0;
    }
    // Reached only by a path without a branch above: status 0 and an empty object.
    return 0;
}

// Finds the letter, adds up its currencies, checks its expiry, and then records the claim and
// credits the account in one transaction. Returns 0 with the balances in `sync`, or a status with
// `sync` untouched. The caller must not hold the database lock.
int Social::ClaimCurrency(const std::string& playerKey, int64_t loginTime, const rapidjson::Value& envelope,
                          rapidjson::Value& sync, rapidjson::Document::AllocatorType& a)
{
    // The endpoint's check has made sure of a text "is_broadcast" and an integer "message_id".
    const rapidjson::Value* params = Member(envelope, "UB_API_PARAMS");
    const rapidjson::Value* kind = params ? Member(*params, "is_broadcast") : nullptr;
    const rapidjson::Value* id = params ? Member(*params, "message_id") : nullptr;
    if (!kind || !kind->IsString() || !id || !id->IsInt64())
        return kStatusNoSuchLetter;
    const std::string_view flag(kind->GetString(), kind->GetStringLength());
    if (flag != "1" && flag != "0")
        return kStatusNoSuchLetter;
    const char* list = flag == "1" ? "broadcast_inbox" : "player_inbox";
    // The seeded letter of that list and id, unexpired: its expiry counts from the account's
    // last login, as the inbox answers it.
    const rapidjson::Value* inbox = Member(seed_, "inbox");
    const rapidjson::Value* letters = inbox ? Member(*inbox, list) : nullptr;
    const rapidjson::Value* letter = nullptr;
    // The first letter with the id wins, and a seeded one goes before a code's letter with the
    // same id.
    if (letters && letters->IsArray())
        for (const auto& m : letters->GetArray())
            if (const rapidjson::Value* mid = Member(m, "message_id"); mid && mid->IsInt64() && mid->GetInt64() == id->GetInt64())
            {
                letter = &m;
                break;
            }
    // A letter a redeemed code gave: its expiry counts from the redemption.
    std::optional<int64_t> redeemedAt;
    // Codes give letters to the player's list only. RedeemedCodeLetters takes the lock, so this
    // search has to end before the lock is taken further down.
    if (!letter && flag == "0")
    {
        std::vector<CodeLetter> redeemed;
        if (!RedeemedCodeLetters(playerKey, redeemed))
            return kStatusServerFailure;
        for (const CodeLetter& code : redeemed)
            if (const rapidjson::Value* mid = Member(*code.letter, "message_id");
                mid && mid->IsInt64() && mid->GetInt64() == id->GetInt64())
            {
                letter = code.letter;
                redeemedAt = code.redeemed;
                break;
            }
    }
    if (!letter)
        return kStatusNoSuchLetter;
    // Gifts of the same kind add up, and other kinds or malformed quantities are skipped: 50 and
    // 10 premium_currency with 20 arena_coin give 60 gems and 20 coins. Quantities fit an int and
    // are summed in 64 bits.
    int64_t gems = 0, coins = 0;
    if (const rapidjson::Value* gifts = Member(*letter, "gift"); gifts && gifts->IsArray())
        for (const auto& gift : gifts->GetArray())
        {
            const rapidjson::Value* type = Member(gift, "type");
            const rapidjson::Value* quantity = Member(gift, "quantity");
            if (!type || !type->IsString() || !quantity || !quantity->IsInt() || quantity->GetInt() < 0)
                continue;
            const std::string_view t(type->GetString(), type->GetStringLength());
            if (t == "premium_currency")
                gems += quantity->GetInt();
            else if (t == "arena_coin")
                coins += quantity->GetInt();
        }
    // A letter that holds neither currency is refused before anything is written, so no claim is
    // recorded for it.
    if (gems == 0 && coins == 0)
        return kStatusNoSuchLetter;
    std::lock_guard lock(db_.Mutex());
    int64_t login = loginTime;
    if (redeemedAt)
        login = *redeemedAt;
    else
    {
        Query q = db_.Prepare(kLastLogin);
        q->Bind(1, playerKey);
        if (q->Step())
            login = q->Int(0);
    }
    const rapidjson::Value* expiry = Member(*letter, "expire_time");
    // A letter without an integer expiry cannot be claimed. With a base time of 1000 and a span of
    // 600, it can be claimed up to 1599 and is refused from 1600 on.
    if (!expiry || !expiry->IsInt64() || login + expiry->GetInt64() <= now_())
        return kStatusNoSuchLetter;
    Database::Transaction t(db_);
    // The claim row goes in before the credit. When it exists already, nothing is inserted and the
    // function leaves before any currency is added.
    if (!t.Began() || !db_.Prepare(kAddClaim)->Bind(1, playerKey).Bind(2, list).Bind(3, id->GetInt64()).Bind(4, gems).Bind(5, coins).Run())
        return kStatusServerFailure;
    // Changes() speaks of the last statement that changed rows, so it must be read before the
    // credit runs.
    if (db_.Changes() == 0)
        return kStatusLetterClaimed;
    // The gems statement runs even for 0 gems, which makes sure the account has a row to read the
    // balance from.
    if (!db_.Prepare(kCreditGems)->Bind(1, playerKey).Bind(2, gems).Run() ||
        (coins != 0 && !CreditArenaCoins(db_, playerKey, coins)))
        return kStatusServerFailure;
    int64_t balance = 0, arena = 0;
    {
        Query q = db_.Prepare(kGems);
        q->Bind(1, playerKey);
        if (q->Step())
            balance = q->Int(0);
    }
    // Both balances are read after the credit and inside the transaction, so the block shows the
    // new amounts.
    if (!ReadArenaCoins(db_, playerKey, &arena))
        return kStatusServerFailure;
    // The balances, as every answer that changes gems carries them.
    rapidjson::Value block;
    // The block is built before the commit, so a failure there stops the claim as well. `sync` is
    // set only once the commit has succeeded.
    if (!SyncBlock(db_, playerKey, balance, arena, a, &block) || !t.Commit())
        return kStatusServerFailure;
    sync = std::move(block);
    return 0;
}

// The caller holds the lock and an open transaction. The marker row and the requests must be
// committed together, or an account could be marked as seeded without having its requests.
bool Social::SeedRequests(const std::string& playerKey, int64_t loginTime)
{
    if (!db_.Prepare(kSeedRequests)->Bind(1, playerKey).Run())
        return false;
    // The marker was there already, so the requests were given earlier. Adding them again would
    // bring back those the player has answered.
    if (db_.Changes() == 0)
        return true;
    // The span counts from the account's creation, or from this login when it has no row: created
    // at 5000 with expire_after 3600, a request lapses at 8600.
    int64_t firstLogin = loginTime;
    {
        Query q = db_.Prepare(kCreated);
        q->Bind(1, playerKey);
        if (q->Step())
            firstLogin = q->Int(0);
        if (q->Failed())
            return false;
    }
    if (const rapidjson::Value* requests = Member(seed_, "friend_requests"))
        for (const auto& r : requests->GetArray())
        {
            const rapidjson::Value* from = Member(r, "friend_key");
            const rapidjson::Value* after = Member(r, "expire_after");
            // A malformed entry is skipped and the rest are still given.
            if (!from || !from->IsString() || !after || !after->IsInt64())
                continue;
            if (!db_.Prepare(kAddRequest)
                     ->Bind(1, playerKey)
                     .Bind(2, std::string_view(from->GetString(), from->GetStringLength()))
                     .Bind(3, firstLogin + after->GetInt64())
                     .Run())
                return false;
        }
    return true;
}

// ASCII-only case folding: player keys are ASCII, and the game upper-cases what
// the player types.
static bool SameKey(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Only A to Z are changed, whatever the locale, so "AB12" equals "ab12" while other bytes
        // must match exactly.
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// Returns 1 with `out` filled, 0 for no such player and -1 when the database fails. Unlike Player
// it makes up no record for an unknown key, and it ignores letter case in both the seed and the
// accounts.
int Social::PublicRecord(const std::string& key, rapidjson::Value& out, rapidjson::Document::AllocatorType& a)
{
    if (const rapidjson::Value* players = Member(seed_, "players"); players && players->IsObject())
        for (const auto& p : players->GetObject())
            if (SameKey(std::string_view(p.name.GetString(), p.name.GetStringLength()), key) && p.value.IsObject())
            {
                out.CopyFrom(p.value, a);
                return 1;
            }
    std::lock_guard lock(db_.Mutex());
    Query q = db_.Prepare(kAccount);
    q->Bind(1, key);
    if (q->Step())
    {
        // An account's public record: its name and the level its last sign-in reported
        // (the server keeps no leader of it).
        out.SetObject();
        // The answer gives the key as stored, not as the player typed it.
        out.AddMember("player_key", rapidjson::Value(q->Text(0).c_str(), a), a);
        out.AddMember("name", rapidjson::Value(q->Text(1).c_str(), a), a);
        out.AddMember("level", PlayerLevel(db_, q->Text(0)), a);
        out.AddMember("last_login", q->Int(2), a);
        return 1;
    }
    return q->Failed() ? -1 : 0;
}

// Records the code as used and hands out nothing itself: its letter shows up the next time the
// inbox is read, and the currencies come with ClaimCurrency. Returns 0 or a status.
int Social::Redeem(const std::string& playerKey, const rapidjson::Value& envelope)
{
    const rapidjson::Value* params = Member(envelope, "UB_API_PARAMS");
    const rapidjson::Value* code = params ? Member(*params, "code") : nullptr;
    const rapidjson::Value* codes = Member(seed_, "codes");
    // A seed without codes answers every request as the endpoint table does.
    if (!codes)
        return 0;
    // The code must match a name in the seed exactly, including letter case.
    if (!code || !code->IsString() || code->GetStringLength() == 0 ||
        !Member(*codes, std::string(code->GetString(), code->GetStringLength()).c_str()))
        return kStatusUnknownCode;
    std::lock_guard lock(db_.Mutex());
    if (!db_.Prepare(kRedeem)
             ->Bind(1, playerKey)
             .Bind(2, std::string_view(code->GetString(), code->GetStringLength()))
             .Bind(3, now_())
             .Run())
        return kStatusServerFailure;
    // The insert itself decides whether the code is new, so no separate lookup is needed. The
    // first request adds a row and gets 0, and a second one adds none and gets kStatusCodeUsed.
    return db_.Changes() > 0 ? 0 : kStatusCodeUsed;
}

// Appends the letters of the account's codes in the order they were redeemed, each with its
// redemption time. The pointers lead into the seed. It takes the database lock, and a seed without
// codes gives true and no letters.
bool Social::RedeemedCodeLetters(const std::string& playerKey, std::vector<CodeLetter>& out)
{
    const rapidjson::Value* codes = Member(seed_, "codes");
    if (!codes || !codes->IsObject())
        return true;
    std::lock_guard lock(db_.Mutex());
    Query q = db_.Prepare(kRedeemed);
    q->Bind(1, playerKey);
    while (q->Step())
    {
        // A code recorded earlier may be gone from the seed now; it is then passed over.
        const rapidjson::Value* letter = Member(*codes, q->Text(0).c_str());
        if (letter && letter->IsObject())
            out.push_back(CodeLetter{letter, q->Int(1)});
    }
    // A failed query also ends the loop, so `out` may hold only some of the letters when this
    // returns false.
    return !q->Failed();
}

bool Social::AddCodeLetters(const std::string& playerKey, rapidjson::Value& messages,
                            rapidjson::Document::AllocatorType& a)
{
    std::vector<CodeLetter> redeemed;
    if (!RedeemedCodeLetters(playerKey, redeemed))
        return false;
    for (const CodeLetter& code : redeemed)
    {
        rapidjson::Value message(*code.letter, a);
        // The span counts from the redemption, not the login: redeemed at 2000 with 600, the
        // letter expires at 2600. ClaimCurrency uses the same base time, and the two must agree or
        // the inbox would show letters that cannot be claimed.
        if (auto* it = Member(message, "expire_time"); it && it->IsNumber())
            it->SetInt64(code.redeemed + it->GetInt64());
        messages.PushBack(message, a);
    }
    return true;
}

// Looks only at the form: 16 to 512 characters, each a letter, a digit, a dash, an underscore or a
// dot.
bool Social::AccessTokenForm(const std::string& token)
{
    if (token.size() < 16 || token.size() > 512)
        return false;
    // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
    for (char c : token)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            return false;
    return true;
}

// Answers a graph path with an HTTP status and sets `body` on each way out. The token is checked
// before the path, so a malformed token gives 400 even for an unknown path.
int Social::Graph(const std::string& key, const std::string& method, const std::string& accessToken,
                  std::string* body)
{
    const rapidjson::Value* graph = Member(seed_, "graph");
    if (!AccessTokenForm(accessToken))
    {
        *body = "{\"error\":{\"message\":\"An active access token must be used.\",\"type\":\"OAuthException\","
                "\"code\":2500}}";
        return 400;
    }
    rapidjson::Document answer;
    // Starting from an empty object, "graph/me" answers {} when the seed has no such record.
    answer.SetObject();
    auto& a = answer.GetAllocator();
    if (key == "graph/me" && method == "GET")
    {
        if (const rapidjson::Value* me = graph ? Member(*graph, "me") : nullptr)
            answer.CopyFrom(*me, a);
    }
    else if (key == "graph/me/friends" && method == "GET")
    {
        // The list is present even without seeded friends, as an empty array.
        rapidjson::Value data(rapidjson::kArrayType);
        if (const rapidjson::Value* friends = graph ? Member(*graph, "friends") : nullptr; friends && friends->IsArray())
            data.CopyFrom(*friends, a);
        answer.AddMember("data", data, a);
    }
    else if (key == "graph/me/scores" && method == "POST")
        answer.AddMember("success", true, a);
    else if (key.size() > 11 && key.rfind("graph/", 0) == 0 && key.compare(key.size() - 5, 5, "/feed") == 0 &&
             method == "POST")
    {
        // A posted story: its id, and the post id the feed dialog hands back. The feed is the
        // user's or a friend's.
        const std::string to = key.substr(6, key.size() - 11);
        // A missing id becomes an empty string. It cannot match `to`, which holds at least one
        // character because the path is longer than "graph/" and "/feed" together.
        auto idOf = [](const rapidjson::Value* person) {
            const rapidjson::Value* id = person ? Member(*person, "id") : nullptr;
            return id && id->IsString() ? std::string(id->GetString(), id->GetStringLength()) : std::string();
        };
        // `to` is the part between the 6 characters of "graph/" and the 5 of "/feed", so
        // "graph/me/feed" gives "me". The user may be named by that word or by the seeded id.
        bool known = to == "me" || (graph && to == idOf(Member(*graph, "me")));
        if (const rapidjson::Value* friends = graph ? Member(*graph, "friends") : nullptr; friends && friends->IsArray())
            for (const auto& person : friends->GetArray())
                known = known || to == idOf(&person);
        if (to.empty() || !known)
        {
            *body = "{\"error\":{\"message\":\"Unsupported post request.\",\"type\":\"GraphMethodException\","
                    "\"code\":100}}";
            return 404;
        }
        // The word "me" is replaced by the seeded id: with the id "42" the post is "42_1", the
        // same as for "graph/42/feed". Nothing is stored, so repeated posts get the same id.
        const std::string post = (to == "me" ? idOf(graph ? Member(*graph, "me") : nullptr) : to) + "_1";
        answer.AddMember("id", rapidjson::Value(post.c_str(), a), a);
        answer.AddMember("post_id", rapidjson::Value(post.c_str(), a), a);
    }
    else
    {
        *body = "{\"error\":{\"message\":\"Unknown path\"}}";
        return 404;
    }
    *body = Text(answer);
    return 200;
}
}
