#pragma once
// The shops whose listings the server keeps per player: the merchant's and the
// peddlers' ("base/shop_peddler/main/", "buy/", "refresh/", one listing per account and
// shop type) and the arena shop ("base/arena/shop_main/", "shop_purchase/",
// "shop_replenish/"). Listings live in the state database (table shop_listings, the
// listing's JSON text by account and shop type; the arena shop is type 0); each lasts
// until the next daily replenish (UTC midnight), when a new one is drawn from the seed.
// Gems are the account's (player_states.primary_currency), arena coins the account's
// (table arena_coins; a new account holds 500); both are charged here and every answer
// that charges them carries the sync block with the new balances. Gold is the device's:
// a gold price is not charged here.
//
// Seed (the "shop_goods" object of the seed file): by shop type ("0" the arena shop, "3"
// the merchant, "4" the second peddler): {"rc": refresh price, "rt": its currency,
// "goods": [{"tn", "co", "tt", "ir", "ii", "ic", "ct"}, ...]} (at most 64 goods a type).
#include "tools/devserver/Database.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

namespace devserver
{
// A purchase of an entry the listing does not hold, or one already bought.
constexpr int kStatusNoSuchGoods = 810;
// An arena purchase with too few arena coins.
constexpr int kStatusNotEnoughArenaCoins = 811;
// An arena purchase naming another slot than the entry's.
constexpr int kStatusWrongSlot = 812;
// The arena coins of an account without a row in arena_coins.
constexpr int64_t kStartingArenaCoins = 500;

// The account's arena coins (kStartingArenaCoins without a row), the database lock held:
// false when the database fails. Every sync block carries them, as the game takes the
// block's balances for its own.
bool ReadArenaCoins(Database& db, const std::string& playerKey, int64_t* coins);
// Adds `coins` to the account's arena coins (the lock held).
bool CreditArenaCoins(Database& db, const std::string& playerKey, int64_t coins);
// The balances block ("sync_data") of every answer that changes gems or arena coins, the
// lock held: the account's `gems` as the answer leaves them, the bought part of them and
// the free rest, the gems the account ever bought, its VIP rank, no spending sequence and
// the arena coins. The game takes every field of the block for its own, so none is left
// out. False when the database fails.
bool SyncBlock(Database& db, const std::string& playerKey, int64_t gems, int64_t arenaCoins,
               rapidjson::Document::AllocatorType& a, rapidjson::Value* sync);

// What the account bought: the bought part of its gems (spent last), every gem it ever
// bought, and its VIP rank (0 without a row).
struct Purchased
{
    int64_t balance = 0;
    int64_t total = 0;
    int64_t vipRank = 0;
};
// Reads it, the lock held; false when the database fails.
bool ReadPurchased(Database& db, const std::string& playerKey, Purchased* out);

class Shops
{
public:
    Shops(Database& db, std::function<int64_t()> now) : db_(db), now_(std::move(now)) { seed_.SetObject(); }

    static bool Handles(const std::string& key);
    // Takes the seed's "shop_goods" object (a copy); false with a message for another form.
    bool SetSeed(const rapidjson::Value& goods, std::string* error);
    // Whether the seed gave any shop (else the listing paths answer as before).
    bool Loaded() const { return seed_.IsObject() && seed_.MemberCount() > 0; }
    // Answers the path for the player with the envelope's parameters; the parts
    // ("call_data", "sync_data") in `parts`.
    int Answer(const std::string& key, const std::string& playerKey, const rapidjson::Value& envelope,
               rapidjson::Document& parts);

private:
    // The account's listing of the type, a fresh one when none is kept or it expired
    // (the database lock held): 0, or a status.
    int Listing(const std::string& playerKey, int64_t type, rapidjson::Document& listing);
    bool Store(const std::string& playerKey, int64_t type, const rapidjson::Document& listing);
    void Draw(int64_t type, int64_t refreshes, rapidjson::Document& listing);
    int64_t NextReplenish() const;

    Database& db_;
    std::function<int64_t()> now_;
    rapidjson::Document seed_;
};
}
