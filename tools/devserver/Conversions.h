#pragma once
// What a player buys with gems outside the store, answered from the master data and
// the player's state: the gold converter ("base/gem_converter/do/"), the quest and
// arena energy refills, the elite-tries refresh and the storage and friend
// extensions. The gems are the account's (player_states.primary_currency); the
// day's counts live in the state database (table gem_spends), counted per UTC day.
// Every answer that spends gems carries the sync block with the new balance.
#include "tools/devserver/Database.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

namespace devserver
{
// The prices and daily limits of the seed ("gem_spends"); the defaults stand for a
// seed without them.
struct SpendRules
{
    int64_t questRefillCost = 50;
    int64_t questRefillsADay = 3;
    int64_t questEnergy = 30;
    int64_t arenaRefillCost = 30;
    int64_t arenaRefillsADay = 3;
    int64_t arenaEnergy = 5;
    int64_t eliteRefreshCost = 20;
    int64_t extensionCost = 50;
    // The price of continuing a lost battle with every unit restored.
    int64_t continueCost = 50;
};

// Wire statuses of the refusals.
constexpr int kStatusArenaRefillLimit = 602;
constexpr int kStatusQuestRefillLimit = 675;
constexpr int kStatusNotEnoughGems = 800;
// The day's conversions are used up, or the master data has no price for the next.
constexpr int kStatusConversionLimit = 801;
// A count parameter below zero.
constexpr int kStatusBadCount = 802;
// An extension purchase whose "purchase_id" is no whole number from 1 to 2^32 - 1.
constexpr int kStatusBadPurchaseId = 807;

class Conversions
{
public:
    Conversions(Database& db, std::function<int64_t()> now) : db_(db), now_(std::move(now)) {}

    static bool Handles(const std::string& key);
    // Reads the rules of the seed's "gem_spends" object; false with a message for
    // one that is not an object of non-negative integers.
    bool SetRules(const rapidjson::Value& rules, std::string* error);
    // The master tables read: "gold_conversion_draw", "gold_conversion_level", "vip_info".
    void SetMasterData(const rapidjson::Value* masterData) { masterData_ = masterData; }
    // What a paid arena refill also changes (the account's arena energy), run inside the
    // spend's transaction with the database's mutex held; false rolls the spend back.
    void SetArenaRefill(std::function<bool(const std::string& playerKey, int64_t& before, int64_t& after)> fill)
    {
        arenaRefill_ = std::move(fill);
    }
    // Answers the path for the player with the envelope's parameters; the parts
    // ("call_data", "sync_data") in `parts`.
    int Answer(const std::string& key, const std::string& playerKey, const rapidjson::Value& envelope,
               rapidjson::Document& parts);

private:
    const rapidjson::Value* Record(const char* table, int64_t id) const;

    Database& db_;
    std::function<int64_t()> now_;
    SpendRules rules_;
    const rapidjson::Value* masterData_ = nullptr;
    std::function<bool(const std::string&, int64_t&, int64_t&)> arenaRefill_;
};
}
