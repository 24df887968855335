/*
 * Answers the requests that spend gems: it charges the account's stored balance, keeps its daily
 * counts of conversions and refills, and builds the reply. SetRules supplies prices and limits
 * from the seed, while the conversion tables are looked up in the master data. Answer reads
 * balance and counts, lets the branch for the request key choose a cost or refuse, then writes
 * everything back in one transaction. It holds the database mutex throughout, so two requests
 * cannot spend the same gems. Refusals return a status code before anything is committed.
 */
#include "tools/devserver/Conversions.h"

#include "tools/devserver/Accounts.h"
#include "tools/devserver/Shops.h"

#include <algorithm>
#include <limits>

namespace devserver
{
namespace
{
constexpr int64_t kSecondsADay = 86400;

constexpr const char* kSelectGems = "SELECT primary_currency FROM player_states WHERE player_key = ?1";
constexpr const char* kSetGems = "UPDATE player_states SET primary_currency = ?2 WHERE player_key = ?1";
constexpr const char* kSelectVipRank = "SELECT vip_rank FROM vip_ranks WHERE player_key = ?1";
constexpr const char* kSelectSpends =
    "SELECT day, conversions, quest_refills, arena_refills FROM gem_spends WHERE player_key = ?1";
// An account has one row, overwritten by each spend, so only the counts of the last day written
// are kept.
constexpr const char* kUpsertSpends =
    "INSERT INTO gem_spends(player_key, day, conversions, quest_refills, arena_refills) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(player_key) DO UPDATE SET day = ?2, conversions = ?3, quest_refills = ?4, arena_refills = ?5";

// Days since the clock's zero, rounded down also for negative times, where plain division would
// round towards zero and merge the day before into day 0. So 86399 gives 0, -1 gives -(86400 /
// 86400) = -1, and -86401 gives -2.
int64_t DayOf(int64_t seconds)
{
    return seconds >= 0 ? seconds / kSecondsADay : -((-seconds + kSecondsADay - 1) / kSecondsADay);
}

// An integer member of a JSON object, or the fallback.
int64_t IntOf(const rapidjson::Value& object, const char* name, int64_t fallback)
{
    if (!object.IsObject())
        return fallback;
    auto it = object.FindMember(name);
    // A number written as text or with a fraction, or one too large for 64 signed bits, gives the
    // fallback just as a missing member does.
    return it != object.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : fallback;
}

// The counts of one day; they mean something only together with the day they were counted on.
struct Spends
{
    int64_t day = 0;
    int64_t conversions = 0;
    int64_t questRefills = 0;
    int64_t arenaRefills = 0;
};
}

// Answer tells these keys apart again and treats whatever it has no branch for as an extension
// purchase, so a key added here needs its own branch there unless it is one. The spellings must
// match in both places.
bool Conversions::Handles(const std::string& key)
{
    return key == "base/gem_converter/do/" || key == "base/quest/recover_quest_energy_full/" ||
           key == "base/arena/reover_arena_energy_full/" || key == "base/quest/recover_elite_tries/" ||
           key == "base/shop/purchase_items_extension/" || key == "base/shop/purchase_friends_extension/" ||
           key == "base/shop/purchase_inventory_extension/" || key == "base/quest/retry_battle/";
}

// Reads into a fresh copy and replaces the rules only once every field has passed, so a refused
// seed leaves the previous rules in force. A field the seed omits takes the SpendRules default,
// not the value set by an earlier call.
bool Conversions::SetRules(const rapidjson::Value& rules, std::string* error)
{
    if (!rules.IsObject())
    {
        *error = "gem_spends of the seed is not an object";
        return false;
    }
    struct Field
    {
        const char* name;
        int64_t SpendRules::*slot;
    };
    const Field fields[] = {{"quest_refill_cost", &SpendRules::questRefillCost},
                            {"quest_refills_a_day", &SpendRules::questRefillsADay},
                            {"quest_energy", &SpendRules::questEnergy},
                            {"arena_refill_cost", &SpendRules::arenaRefillCost},
                            {"arena_refills_a_day", &SpendRules::arenaRefillsADay},
                            {"arena_energy", &SpendRules::arenaEnergy},
                            {"elite_refresh_cost", &SpendRules::eliteRefreshCost},
                            {"extension_cost", &SpendRules::extensionCost},
                            {"continue_cost", &SpendRules::continueCost}};
    SpendRules read;
    for (const Field& field : fields)
    {
        auto it = rules.FindMember(field.name);
        if (it == rules.MemberEnd())
            continue;
        // Zero is accepted, as a free spend or a limit that permits none; the upper bound of
        // 2147483648 is itself allowed.
        if (!it->value.IsInt64() || it->value.GetInt64() < 0 || it->value.GetInt64() > (int64_t{1} << 31))
        {
            *error = std::string("gem_spends.") + field.name + " of the seed is not a count";
            return false;
        }
        read.*field.slot = it->value.GetInt64();
    }
    rules_ = read;
    return true;
}

// Finds masterData[table]["data"][id], where ids are decimal text keys, and gives null if any step
// is missing or not an object. The result points into the master data, so it must not be kept past
// a change of that data.
const rapidjson::Value* Conversions::Record(const char* table, int64_t id) const
{
    if (masterData_ == nullptr || !masterData_->IsObject())
        return nullptr;
    auto t = masterData_->FindMember(table);
    if (t == masterData_->MemberEnd() || !t->value.IsObject())
        return nullptr;
    auto data = t->value.FindMember("data");
    if (data == t->value.MemberEnd() || !data->value.IsObject())
        return nullptr;
    auto row = data->value.FindMember(std::to_string(id).c_str());
    return row != data->value.MemberEnd() && row->value.IsObject() ? &row->value : nullptr;
}

// Returns 0 with call_data and sync_data in `parts`, or a status with `parts` left an empty
// object. Each branch only sets the cost, raises its count and fills `call`; the shared tail does
// the charging.
int Conversions::Answer(const std::string& key, const std::string& playerKey, const rapidjson::Value& envelope,
                        rapidjson::Document& parts)
{
    parts.SetObject();
    auto& a = parts.GetAllocator();
    const rapidjson::Value* params = nullptr;
    if (envelope.IsObject())
        if (auto it = envelope.FindMember("UB_API_PARAMS"); it != envelope.MemberEnd() && it->value.IsObject())
            params = &it->value;
    // Stands in for absent parameters so that the branches can read `p` without a null check; it
    // must live as long as `p`.
    const rapidjson::Value none(rapidjson::kObjectType);
    const rapidjson::Value& p = params != nullptr ? *params : none;

    // Taken before the transaction and so released after it has ended, since locals are destroyed
    // in reverse order.
    std::lock_guard lock(db_.Mutex());
    Database::Transaction t(db_);
    if (!t.Began())
        return kStatusServerFailure;
    // An account without a stored row counts as holding 0 gems.
    int64_t gems = 0;
    {
        Query q = db_.Prepare(kSelectGems);
        q->Bind(1, playerKey);
        if (q->Step())
            gems = q->Int(0);
        if (q->Failed())
            return kStatusServerFailure;
    }
    int64_t arenaCoins = 0;
    if (!ReadArenaCoins(db_, playerKey, &arenaCoins))
        return kStatusServerFailure;
    const int64_t now = now_();
    const int64_t today = DayOf(now);
    Spends spends;
    {
        Query q = db_.Prepare(kSelectSpends);
        q->Bind(1, playerKey);
        // A row from another day is ignored, which is what resets the counts: they start at 0 on
        // the first request of a new day, with no separate reset step.
        if (q->Step() && q->Int(0) == today)
            spends = {today, q->Int(1), q->Int(2), q->Int(3)};
        if (q->Failed())
            return kStatusServerFailure;
    }
    // Still 0 when no row of today was found, and the upsert below stores it.
    spends.day = today;

    rapidjson::Value call(rapidjson::kObjectType);
    int64_t cost = 0;
    if (key == "base/gem_converter/do/")
    {
        // The limit is the account's own VIP rank's, as its purchases set it: the rank the
        // request names is the client's word and is not taken.
        int64_t vipLevel = 0;
        {
            Query q = db_.Prepare(kSelectVipRank);
            q->Bind(1, playerKey);
            if (q->Step())
                vipLevel = q->Int(0);
            if (q->Failed())
                return kStatusServerFailure;
        }
        const int64_t resType = IntOf(p, "res_type", 3);
        // Ranks count from 0 and the table's rows from 1, so rank 0 reads row "1".
        const rapidjson::Value* vip = Record("vip_info", vipLevel + 1);
        const int64_t limit = vip != nullptr ? IntOf(*vip, "gcl", 0) : 0;
        // The price depends on which conversion of the day this is: with 2 already made, row "3"
        // is read. A missing row or price becomes -1, which the check below answers as the limit
        // reached.
        const rapidjson::Value* draw = Record("gold_conversion_draw", spends.conversions + 1);
        cost = draw != nullptr ? IntOf(*draw, "gm", -1) : -1;
        if (spends.conversions >= limit || cost < 0)
            return kStatusConversionLimit;
        // Having exactly the cost is enough: 50 gems against a cost of 50 leaves 0. This check in
        // each branch keeps the balance from going negative at the shared subtraction.
        if (gems < cost)
            return kStatusNotEnoughGems;
        // The yield of the level the player information reports (the first without one).
        int64_t playerLevel = 1;
        if (envelope.IsObject())
            if (auto info = envelope.FindMember("UB_PLAYER_INFO"); info != envelope.MemberEnd())
                playerLevel = std::max<int64_t>(1, IntOf(info->value, "level", 1));
        int64_t gold = 0;
        if (const rapidjson::Value* level = Record("gold_conversion_level", playerLevel);
            level != nullptr && resType == 3)
            if (auto gd = level->FindMember("gd"); gd != level->MemberEnd())
                gold = IntOf(gd->value, std::to_string(spends.conversions + 1).c_str(), 0);
        ++spends.conversions;
        call.AddMember("dc", cost, a);
        call.AddMember("ca", gold, a);
        call.AddMember("cl", limit, a);
        call.AddMember("cc", spends.conversions, a);
        call.AddMember("cct", 1, a);
    }
    else if (key == "base/quest/recover_quest_energy_full/")
    {
        cost = rules_.questRefillCost;
        if (spends.questRefills >= rules_.questRefillsADay)
            return kStatusQuestRefillLimit;
        if (gems < cost)
            return kStatusNotEnoughGems;
        ++spends.questRefills;
        call.AddMember("erc", spends.questRefills, a);
        call.AddMember("erl", rules_.questRefillsADay, a);
        // The first second of the next day: at 100000 the day is 1, so this gives 2 * 86400 =
        // 172800.
        call.AddMember("nrt", static_cast<double>((today + 1) * kSecondsADay), a);
        call.AddMember("recovered_energy", rules_.questEnergy, a);
    }
    else if (key == "base/arena/reover_arena_energy_full/")
    {
        cost = rules_.arenaRefillCost;
        if (spends.arenaRefills >= rules_.arenaRefillsADay)
            return kStatusArenaRefillLimit;
        if (gems < cost)
            return kStatusNotEnoughGems;
        // The energy the account held and holds now, as its arena state keeps them.
        int64_t before = 0;
        int64_t after = rules_.arenaEnergy;
        // Runs under the mutex and transaction already held here, so the hook must not take them
        // again. Without a hook the energy counts as going from 0 to the rule's full value.
        if (arenaRefill_ && !arenaRefill_(playerKey, before, after))
            return kStatusServerFailure;
        // Full energy is not filled: nothing is charged and the day's count stays.
        if (after > before)
            ++spends.arenaRefills;
        else
            cost = 0;
        call.AddMember("recovered_arena_energy", after - before, a);
        call.AddMember("before_arena_energy", before, a);
        call.AddMember("after_arena_energy", after, a);
        call.AddMember("erc", spends.arenaRefills, a);
    }
    else if (key == "base/quest/retry_battle/")
    {
        // Each request is one continue, charged once.
        cost = rules_.continueCost;
        if (gems < cost)
            return kStatusNotEnoughGems;
        call.AddMember("continue_cost", cost, a);
    }
    else if (key == "base/quest/recover_elite_tries/")
    {
        if (IntOf(p, "refill_count", 0) < 0)
            return kStatusBadCount;
        cost = rules_.eliteRefreshCost;
        if (gems < cost)
            return kStatusNotEnoughGems;
    }
    else
    {
        // The extension's index is an unsigned 32-bit number the shop sends (1 for one
        // step); anything else buys nothing and is charged nothing.
        const int64_t purchaseId = IntOf(p, "purchase_id", 0);
        if (purchaseId < 1 || purchaseId > int64_t{0xFFFFFFFF})
            return kStatusBadPurchaseId;
        cost = rules_.extensionCost;
        if (gems < cost)
            return kStatusNotEnoughGems;
        call.AddMember("purchase_id", purchaseId, a);
    }
    gems -= cost;
    // The steps run in order and stop at the first failure, so the commit is reached only when
    // both the balance and the counts were written.
    if (!db_.Prepare(kSetGems)->Bind(1, playerKey).Bind(2, gems).Run() ||
        !db_.Prepare(kUpsertSpends)
             ->Bind(1, playerKey)
             .Bind(2, spends.day)
             .Bind(3, spends.conversions)
             .Bind(4, spends.questRefills)
             .Bind(5, spends.arenaRefills)
             .Run() ||
        !t.Commit())
        return kStatusServerFailure;
    rapidjson::Value sync;
    // Takes the balance after the charge, so the client sees what it has left.
    if (!SyncBlock(db_, playerKey, gems, arenaCoins, a, &sync))
        return kStatusServerFailure;
    // AddMember moves both values out, leaving `call` and `sync` null; they were built with the
    // allocator of `parts`, as rapidjson requires.
    parts.AddMember("call_data", call, a);
    parts.AddMember("sync_data", sync, a);
    return 0;
}
}
