#pragma once
// The game server's accounts: a login mints a player key, a player token and a
// session token; later requests name the key and the session token in their
// default block and are refused without them. Accounts live in the state
// database (tables accounts, sessions and player_states): the social identity
// bound to each, the hash of its session token, and two per-account switches a
// developer or a test sets: another device plays the account (status 150 for its
// sessions) and the server asks for a state reset (reset_data 1 in its sessions).
// Each request runs in one transaction, committed before the answer is built.
#include "tools/devserver/Database.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace devserver
{
// Wire status numbers of the account checks.
constexpr int kStatusServerFailure = 1;
constexpr int kStatusMissingPlayerKey = 21;
constexpr int kStatusMissingSessionToken = 27;
constexpr int kStatusInvalidSessionToken = 28;
constexpr int kStatusInvalidPlayerKey = 108;
constexpr int kStatusOtherDevice = 150;
constexpr int kStatusSocialNotFound = 151;
constexpr int kStatusSocialBound = 152;
// A top-up of a transaction the store never completed.
constexpr int kStatusUnknownTransaction = 803;
// A date of birth that names no day of the calendar.
constexpr int kStatusBadBirthDate = 804;
// A top-up naming a pack the gem listing does not hold.
constexpr int kStatusUnknownPack = 805;
// A top-up of a payment the store completed for another product than the pack's.
constexpr int kStatusWrongProduct = 806;
// A top-up of a payment already credited to another account.
constexpr int kStatusOtherAccountsTransaction = 808;

// One gem pack of the seed's gem shop.
struct GemPack
{
    int64_t id = 0;
    std::string productId;
    int64_t gems = 0;
    int64_t cents = 0; // the price in hundredths
    int64_t priority = 0;
};

// One VIP rank of the master table "vip_info": its record id (the rank + 1), the gems
// bought that reach it ("rd") and the bonus in percent of a pack's gems ("bd").
struct VipLevel
{
    int64_t id = 0;
    int64_t requiredGems = 0;
    int64_t bonusPercent = 0;
};

// Where the game keeps its state and its analytics files in the object store;
// handed out by the two credentials requests.
struct StateStore
{
    std::string bucket = "morva-state";
    std::string savePath = "states";
    std::string analyticsPath = "analytics";
    std::string region = "us-east-1";
};

// The highest VIP rank an account can hold.
constexpr int kMaxVipRank = 15;

// The largest account file of an earlier server that is taken over.
constexpr size_t kMaxAccountFileBytes = 64u << 20;

class Accounts
{
public:
    Accounts(Database& db, std::function<int64_t()> now);

    // Takes the accounts of an earlier server's account file (a JSON object from
    // player key to account) into the database and removes the file; no file is
    // no account. False with a message for a file that is not an account list.
    bool Import(const std::string& file, std::string* error);
    // The configuration every session answer carries (a JSON object; may be null).
    // Set before the server serves.
    void SetConfig(const rapidjson::Value& config);
    void SetStateStore(StateStore store) { store_ = std::move(store); }
    // The packs of the master data "shop_pack" by id: the gems ("da") each credits and the
    // store product ("pid") paid for it. The seed's gem shop overrides a pack of its id.
    void SetPacks(std::map<int64_t, GemPack> packs) { masterPacks_ = std::move(packs); }
    // The VIP ranks (master data "vip_info"): a purchase raises the account's rank to the
    // highest whose gems it has bought and credits the bonus the purchase's confirmation shows.
    void SetVipLevels(std::vector<VipLevel> levels) { vipLevels_ = std::move(levels); }
    // The VIP rank that `totalPurchased` gems bought reach (0 without the table).
    int64_t VipRankFor(int64_t totalPurchased) const;
    // The bonus gems of a purchase of `basic` gems, as the purchase's confirmation shows
    // them: the bonus percent of the rank the purchase reaches by its place in the table
    // ordered by gems, or of the account's own rank (record id rank + 1) when that is higher.
    int64_t VipBonus(int64_t totalPurchased, int64_t vipRank, int64_t basic) const;
    // The store's ledger of completed payments (one JSON object a line with its "id"):
    // a top-up is credited only for a transaction it holds. Empty: no top-up is.
    void SetStoreLedger(std::string path) { storeLedger_ = std::move(path); }
    // The seed's gem shop ({"packs": [{"_id", "pid", "da", "p", "prt"}], "first_time_promos":
    // {id text: {"dpi", "cda", "pda", "ip", "d", "sd"}}}): the listing "base/shop/diamond/"
    // answers and the gems and price each top-up credits. False with a message for
    // anything else.
    bool SetGemShop(const rapidjson::Value& shop, std::string* error);
    // Whether "year-month-day" names a day of the calendar.
    static bool IsCalendarDate(const std::string& date);
    // The gems a new account starts with (seed "starting_gems").
    void SetStartingGems(int64_t gems) { startingGems_ = gems; }
    // Player keys made from this text instead of at random: the first free of
    // "pk-" + the first 24 hex digits of SHA-1(text ":" n), n = 0, 1, ..., so a fresh
    // state gives a repeatable run the same keys. Empty: random keys. Tokens stay random.
    void SetKeySeed(std::string seed) { keySeed_ = std::move(seed); }

    // Whether the path key is one the accounts answer.
    static bool Handles(const std::string& key);
    // Answers a request of such a path whose envelope passed the wire checks: the
    // status and the answer's parts ("call_data", "config_data", "sync_data") in
    // `parts`, an object.
    int Answer(const std::string& key, const rapidjson::Value& envelope, rapidjson::Document& parts);

    // The player key of an envelope whose session token is the account's current
    // one, or a refusal status.
    int Identify(const rapidjson::Value& envelope, std::string* playerKey);

    // Sets the switches of an account from a JSON object {"other_device": bool,
    // "reset_data": 0|1, "primary_currency": n, "vip_rank": 0..15}; false for an
    // unknown key or other text.
    bool SetFlags(const std::string& playerKey, const std::string& json);

private:
    struct Account
    {
        std::string key;
        std::string playerToken;
        std::string sessionToken;  // in clear only right after it was minted
        std::string sessionHash;
        std::string serverIdentifier;
        std::string name;
        std::string socialId;
        int socialType = 0;
        int64_t lastLogin = 0;
        bool otherDevice = false;
        int resetData = 0;
        int primaryCurrency = 0;
    };

    int AnswerLocked(const std::string& key, const rapidjson::Value& envelope, rapidjson::Document& parts);
    bool Load(const std::string& playerKey, Account* out);
    // 1 when the store's ledger holds the transaction (its product in `product`), 0 when
    // not, -1 when it cannot be read.
    int StoreCompleted(const std::string& transaction, std::string* product) const;
    int TopUp(const Account& account, const rapidjson::Value& params, rapidjson::Document& parts);
    // The pack of an id: the gem shop's, else the master data's; null for neither.
    const GemPack* FindPack(int64_t id) const;
    // The account the envelope names with its session token, or a refusal status.
    int Authenticate(const rapidjson::Value& envelope, Account* account);
    bool NewSession(Account& account);
    bool LoginRecord(const Account& a, bool tokens, rapidjson::Document& parts);
    int GemListing(const Account& account, const rapidjson::Value& params, rapidjson::Document& parts);
    // Year and month of the server's clock as one number (year * 12 + month - 1).
    int64_t MonthNow() const;
    // The age the login answer carries: this year less the stored year of birth.
    int64_t AgeOf(const std::string& playerKey);

    Database& db_;
    std::function<int64_t()> now_;
    std::string keySeed_;
    rapidjson::Document config_;
    StateStore store_;
    int64_t startingGems_ = 0;
    std::map<int64_t, GemPack> masterPacks_;
    std::map<int64_t, GemPack> gemPacks_;
    std::vector<VipLevel> vipLevels_;
    rapidjson::Document gemShop_;
    std::string storeLedger_;
};

// The tail of the store's ledger that a top-up check reads.
constexpr size_t kMaxLedgerBytes = 4u << 20;
}
