#pragma once
// The summons, answered from the seed's gacha definitions (gacha.json beside the master
// data) and the player's state: the gacha list ("base/gacha/main/") with each record's
// free-summon window, the summon ("base/gacha/do_online/") drawn from the record's
// pool with a generator seeded by the player and the sequence number, and the
// tutorial's one premium-currency reward ("base/tutorial/offline_premium_curreny_reward/").
// A player's last sequence number and its answer live in the state database (table
// gacha_draws): the same number again gets the same answer and is charged once; any
// other number than the last plus one is refused. Gems are an account's
// (player_states.primary_currency) and are only charged when the server has accounts.
#include "tools/devserver/Database.h"

#include <rapidjson/document.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace devserver
{
// Wire statuses of the refusals.
constexpr int kStatusBadSequence = 10;
constexpr int kStatusFreeSummonClosed = 11;  // not open, or its one summon taken
constexpr int kStatusVipTooLow = 12;
constexpr int kStatusUnknownGacha = 501;
constexpr int kStatusTutorialClaimed = 301;

class Gachas
{
public:
    Gachas(Database& db, std::function<int64_t()> now) : db_(db), now_(std::move(now)) {}

    static bool Handles(const std::string& key);
    // Reads the definitions: {"gacha_configs": {...}, "tutorial_gems": n, "gacha_list":
    // {id text: record}}, each record the list's fields ("_id", "_nm", "ca", "sp",
    // "dc", "gc", "gi", "sr", "cr") with "vip", "pool" (unit ids) and, for a free
    // record, "free": {"opens_in", "lasts", "period"} in seconds. False with a message
    // for definitions of another shape.
    bool Load(const rapidjson::Value& definitions, std::string* error);
    bool Loaded() const { return loaded_; }
    // Answers the path for the player; the parts ("call_data", "sync_data") in `parts`.
    // `chargeGems`: the player has an account whose gems are charged.
    int Answer(const std::string& key, const std::string& playerKey, const rapidjson::Value& envelope,
               rapidjson::Document& parts, bool chargeGems);

private:
    struct Record
    {
        int64_t id = 0;
        std::string name;
        int64_t cards = 1;
        int64_t socialCost = 0;
        int64_t gemCost = 0;
        int64_t goldCost = 0;
        int64_t kind = 1;
        int64_t socialReward = 0;
        int64_t goldReward = 0;
        int64_t vip = 0;
        // The free window: opens `freeOpensIn` seconds after the player's first list
        // and lasts `freeLasts` (0: no end), again every `freePeriod` seconds (0: once).
        bool free = false;
        int64_t freeOpensIn = 0;
        int64_t freeLasts = 0;
        int64_t freePeriod = 0;
        std::vector<int64_t> pool;
    };
    struct Window
    {
        bool open = false;
        double start = 0;
        double end = 0;
    };

    const Record* Find(int64_t id) const;
    // The free window the list answers for the player: the current one, or the next when
    // the player has drawn the current one's free summon.
    Window ShownWindow(const Record& r, int64_t firstList, int64_t now, int64_t freeDrawn) const;
    // False for a free record of a single window that the player has drawn or that is past.
    bool FreeWindowAhead(const Record& r, int64_t firstList, int64_t now, int64_t freeDrawn) const;
    // The start of the window the player last drew a record's free summon in.
    static constexpr int64_t kNoFreeDraw = INT64_MIN;
    static constexpr int64_t kFreeDrawUnknown = INT64_MIN + 1;  // the database failed
    int64_t FreeDrawnIn(const std::string& playerKey, int64_t gachaId);
    // The account's VIP rank (0 without one); -1 when the database fails.
    int64_t VipRank(const std::string& playerKey);
    Window WindowOf(const Record& record, int64_t firstList, int64_t now) const;
    // The player's first list time, made now when there is none; -1 on a failure.
    int64_t FirstList(const std::string& playerKey);
    void WriteRecord(const Record& record, int64_t firstList, int64_t now, int64_t freeDrawn, rapidjson::Value& out,
                     rapidjson::Document::AllocatorType& a) const;
    int ListAnswer(const std::string& playerKey, rapidjson::Document& parts);
    int DrawAnswer(const std::string& playerKey, const rapidjson::Value& params, rapidjson::Document& parts,
                   bool chargeGems);
    int TutorialAnswer(const std::string& playerKey, rapidjson::Document& parts, bool chargeGems);

    Database& db_;
    std::function<int64_t()> now_;
    bool loaded_ = false;
    std::vector<Record> records_;
    rapidjson::Document configs_;
    int64_t tutorialGems_ = 0;
    // The first card of the player's n-th summon (n from 1) while n is within the list
    // and the unit is in the summon's pool: the tutorial's party.
    std::vector<int64_t> tutorialDraws_;
};
}
