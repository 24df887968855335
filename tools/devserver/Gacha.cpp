/*
 * Serves the gacha list, the summons and a one-time tutorial reward from definitions that Load
 * checks and copies into records. Answer picks the handler by path key, and each handler holds the
 * database mutex while it works. FirstList runs early in each, because it makes the player's
 * gacha_draws row, which later statements merely update and whose time anchors the free windows. A
 * summon or reward changes its rows in one transaction and adds the sync block after the commit.
 * The stored sequence number and answer let a repeated summon return the same result without a
 * second charge.
 */
#include "tools/devserver/Gacha.h"

#include "tools/devserver/Accounts.h"
#include "tools/devserver/Conversions.h"
#include "tools/devserver/Shops.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <limits>
#include <random>

namespace devserver
{
namespace
{
// Callers read these columns by position: 0 first_list, 1 last_seq, 2 answer, 3 tutorial_claimed.
// A change of order has to be carried into FirstList, DrawAnswer and TutorialAnswer.
constexpr const char* kSelectDraw =
    "SELECT first_list, last_seq, answer, tutorial_claimed FROM gacha_draws WHERE player_key = ?1";
constexpr const char* kInsertFirst =
    "INSERT INTO gacha_draws(player_key, first_list, last_seq, answer, tutorial_claimed) VALUES(?1, ?2, 0, '', 0) "
    "ON CONFLICT(player_key) DO NOTHING";
// One row per player, not per gacha: the sequence runs across all records, and just the latest
// answer is kept.
constexpr const char* kSetDraw = "UPDATE gacha_draws SET last_seq = ?2, answer = ?3 WHERE player_key = ?1";
constexpr const char* kSetClaimed = "UPDATE gacha_draws SET tutorial_claimed = 1 WHERE player_key = ?1";
constexpr const char* kGachaSelectGems = "SELECT primary_currency FROM player_states WHERE player_key = ?1";
constexpr const char* kGachaSetGems = "UPDATE player_states SET primary_currency = ?2 WHERE player_key = ?1";
constexpr const char* kSelectFreeDraw =
    "SELECT window_start FROM gacha_free_draws WHERE player_key = ?1 AND gacha_id = ?2";
// Stores the start of the window the free summon was used in, replacing the previous one.
// Comparing it with the current window's start tells whether that window is used up.
constexpr const char* kSetFreeDraw =
    "INSERT INTO gacha_free_draws(player_key, gacha_id, window_start) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(player_key, gacha_id) DO UPDATE SET window_start = excluded.window_start";
constexpr const char* kSelectVipRank = "SELECT vip_rank FROM vip_ranks WHERE player_key = ?1";

// Bounds of the definitions: they are the seed's, read once, but a count still bounds
// what an answer carries.
constexpr size_t kMaxRecords = 256;
constexpr size_t kMaxPool = 1024;
constexpr int64_t kMaxCards = 100;
// With each count held to 2^31, int64_t has ample room for the window arithmetic, which adds
// opens_in, lasts and period to a clock time.
constexpr int64_t kMaxAmount = int64_t{1} << 31;

// Reads an optional count from 0 to kMaxAmount. A missing member succeeds and leaves *out as it
// was, so the caller's initial value is the default. Only a present but unfit value fails and
// writes the error.
bool GachaCount(const rapidjson::Value& object, const char* name, int64_t* out, std::string* error, const std::string& where)
{
    auto it = object.FindMember(name);
    if (it == object.MemberEnd())
        return true;
    if (!it->value.IsInt64() || it->value.GetInt64() < 0 || it->value.GetInt64() > kMaxAmount)
    {
        *error = where + "." + name + " is not a count";
        return false;
    }
    *out = it->value.GetInt64();
    return true;
}

int64_t GachaIntOf(const rapidjson::Value& object, const char* name, int64_t fallback)
{
    if (!object.IsObject())
        return fallback;
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : fallback;
}

std::string GachaWrite(const rapidjson::Value& value)
{
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    value.Accept(writer);
    return {text.GetString(), text.GetSize()};
}

// The draw's generator: the player and the sequence number, FNV-1a mixed.
uint64_t DrawSeed(const std::string& playerKey, int64_t sequence)
{
    uint64_t hash = 1469598103934665603ull;
    for (char c : playerKey)
        hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    // Feeds all eight bytes of the number, lowest first: 258 goes in as 2, 1 and six zeros. The
    // casts to unsigned types make the hash independent of the sign of char, so a player and a
    // number give the same draw on every platform.
    for (int i = 0; i < 8; ++i)
        hash = (hash ^ static_cast<uint8_t>(static_cast<uint64_t>(sequence) >> (8 * i))) * 1099511628211ull;
    return hash;
}
}

bool Gachas::Handles(const std::string& key)
{
    return key == "base/gacha/main/" || key == "base/gacha/do_online/" ||
           key == "base/tutorial/offline_premium_curreny_reward/";
}

// Unloads first and sets loaded_ at the very end, so a failure part way leaves records behind but
// never marks them as loaded. On failure *error holds the reason. What is kept is copied, so the
// definitions need not outlive the call.
bool Gachas::Load(const rapidjson::Value& definitions, std::string* error)
{
    loaded_ = false;
    records_.clear();
    if (!definitions.IsObject())
    {
        *error = "the gacha definitions are not an object";
        return false;
    }
    configs_.SetObject();
    if (auto c = definitions.FindMember("gacha_configs"); c != definitions.MemberEnd())
    {
        if (!c->value.IsObject())
        {
            *error = "gacha_configs is not an object";
            return false;
        }
        configs_.CopyFrom(c->value, configs_.GetAllocator());
    }
    tutorialGems_ = 0;
    if (!GachaCount(definitions, "tutorial_gems", &tutorialGems_, error, "gacha"))
        return false;
    tutorialDraws_.clear();
    if (auto t = definitions.FindMember("tutorial_draws"); t != definitions.MemberEnd())
    {
        if (!t->value.IsArray() || t->value.Size() > 16)
        {
            *error = "gacha.tutorial_draws is not a list of at most 16 unit ids";
            return false;
        }
        for (const auto& unit : t->value.GetArray())
        {
            // Unit ids must be from 1 to 4294967295, the range of a uint32_t without zero; the
            // pools below follow the same rule.
            if (!unit.IsInt64() || unit.GetInt64() <= 0 || unit.GetInt64() > std::numeric_limits<uint32_t>::max())
            {
                *error = "gacha.tutorial_draws holds no unit id";
                return false;
            }
            tutorialDraws_.push_back(unit.GetInt64());
        }
    }
    auto list = definitions.FindMember("gacha_list");
    if (list == definitions.MemberEnd() || !list->value.IsObject() || list->value.MemberCount() > kMaxRecords)
    {
        *error = "gacha_list is not an object of at most 256 records";
        return false;
    }
    for (auto it = list->value.MemberBegin(); it != list->value.MemberEnd(); ++it)
    {
        const std::string where = std::string("gacha_list.") + it->name.GetString();
        const rapidjson::Value& v = it->value;
        Record r;
        // The member name must be the id in plain decimal: "7" fits an _id of 7, "07" does not.
        // This ties the name to the id that Find compares and that ListAnswer writes as the key.
        if (!v.IsObject() || !v.HasMember("_id") || !v["_id"].IsInt64() ||
            std::to_string(v["_id"].GetInt64()) != it->name.GetString())
        {
            *error = where + " is not a record under its own id";
            return false;
        }
        r.id = v["_id"].GetInt64();
        if (auto n = v.FindMember("_nm"); n != v.MemberEnd() && n->value.IsString())
            r.name = n->value.GetString();
        if (!GachaCount(v, "ca", &r.cards, error, where) || !GachaCount(v, "sp", &r.socialCost, error, where) ||
            !GachaCount(v, "dc", &r.gemCost, error, where) || !GachaCount(v, "gc", &r.goldCost, error, where) ||
            !GachaCount(v, "gi", &r.kind, error, where) || !GachaCount(v, "sr", &r.socialReward, error, where) ||
            !GachaCount(v, "cr", &r.goldReward, error, where) || !GachaCount(v, "vip", &r.vip, error, where))
            return false;
        if (r.cards < 1 || r.cards > kMaxCards)
        {
            *error = where + ".ca is not 1 to 100";
            return false;
        }
        if (auto f = v.FindMember("free"); f != v.MemberEnd())
        {
            if (!f->value.IsObject() || !GachaCount(f->value, "opens_in", &r.freeOpensIn, error, where + ".free") ||
                !GachaCount(f->value, "lasts", &r.freeLasts, error, where + ".free") ||
                !GachaCount(f->value, "period", &r.freePeriod, error, where + ".free"))
            {
                // A bad count inside the block has already written its own reason, which must not
                // be overwritten. An empty *error means that no count was read because the block
                // is no object, so the caller should pass in an empty string.
                if (error->empty())
                    *error = where + ".free is not an object";
                return false;
            }
            r.free = true;
        }
        if (auto p = v.FindMember("pool"); p != v.MemberEnd())
        {
            if (!p->value.IsArray() || p->value.Size() > kMaxPool)
            {
                *error = where + ".pool is not a list of at most 1024 unit ids";
                return false;
            }
            for (const auto& unit : p->value.GetArray())
            {
                if (!unit.IsInt64() || unit.GetInt64() <= 0 || unit.GetInt64() > std::numeric_limits<uint32_t>::max())
                {
                    *error = where + ".pool holds no unit id";
                    return false;
                }
                r.pool.push_back(unit.GetInt64());
            }
        }
        records_.push_back(std::move(r));
    }
    loaded_ = true;
    return true;
}

const Gachas::Record* Gachas::Find(int64_t id) const
{
    for (const Record& r : records_)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Works out the free window that matters at `now`, counted from the player's first list. With a
// first list at 1000, opens_in 100, lasts 50 and period 200, a clock of 1520 gives the open window
// 1500 to 1550. A clock of 1560 is past that one, so the result is the next, 1700 to 1750, not yet
// open. A lasts of 0 means a window without an end, written as end 0.
Gachas::Window Gachas::WindowOf(const Record& r, int64_t firstList, int64_t now) const
{
    Window w;
    if (!r.free)
        return w;
    int64_t start = firstList + r.freeOpensIn;
    // The integer division drops the part of a period already begun: at 1560 with a start of 1100,
    // 460 / 200 is 2, which moves the start by 400 to 1500. The test for a period above 0 also
    // keeps the division from zero.
    if (now >= start && r.freePeriod > 0)
        start += (now - start) / r.freePeriod * r.freePeriod;
    // Without a period there is no next window, so an ended one keeps its past start and is
    // reported as closed.
    const bool ended = r.freeLasts > 0 && now >= start + r.freeLasts;
    if (ended && r.freePeriod > 0)
        start += r.freePeriod;
    w.start = static_cast<double>(start);
    w.end = r.freeLasts > 0 ? static_cast<double>(start + r.freeLasts) : 0.0;
    w.open = now >= start && (r.freeLasts == 0 || now < start + r.freeLasts);
    return w;
}

// Returns the start of the window last used, kNoFreeDraw when there is no row, or kFreeDrawUnknown
// when the query failed. The last two must be kept apart, or a database error would look like an
// unused summon.
int64_t Gachas::FreeDrawnIn(const std::string& playerKey, int64_t gachaId)
{
    Query q = db_.Prepare(kSelectFreeDraw);
    q->Bind(1, playerKey).Bind(2, gachaId);
    if (q->Step())
        return q->Int(0);
    return q->Failed() ? kFreeDrawUnknown : kNoFreeDraw;
}

// An account without a row has rank 0; -1 means that the query failed.
int64_t Gachas::VipRank(const std::string& playerKey)
{
    Query q = db_.Prepare(kSelectVipRank);
    q->Bind(1, playerKey);
    if (q->Step())
        return q->Int(0);
    return q->Failed() ? -1 : 0;
}

// Returns the time the player first used any gacha request, recording it if there is none yet, or
// -1 on failure. The insert does nothing for an existing row, so later calls do not shift the
// windows. Call it with the mutex held and before kSetDraw or kSetClaimed, which change nothing
// without the row.
int64_t Gachas::FirstList(const std::string& playerKey)
{
    if (!db_.Prepare(kInsertFirst)->Bind(1, playerKey).Bind(2, now_()).Run())
        return -1;
    Query q = db_.Prepare(kSelectDraw);
    q->Bind(1, playerKey);
    return q->Step() ? q->Int(0) : -1;
}

void Gachas::WriteRecord(const Record& r, int64_t firstList, int64_t now, int64_t freeDrawn, rapidjson::Value& out,
                         rapidjson::Document::AllocatorType& a) const
{
    out.SetObject();
    out.AddMember("_id", r.id, a);
    out.AddMember("_nm", rapidjson::Value(r.name.c_str(), static_cast<rapidjson::SizeType>(r.name.size()), a), a);
    out.AddMember("ca", r.cards, a);
    out.AddMember("sp", r.socialCost, a);
    out.AddMember("dc", r.gemCost, a);
    out.AddMember("gc", r.goldCost, a);
    out.AddMember("e", true, a);
    out.AddMember("gi", r.kind, a);
    out.AddMember("sr", r.socialReward, a);
    out.AddMember("cr", r.goldReward, a);
    const Window w = ShownWindow(r, firstList, now, freeDrawn);
    out.AddMember("ef", w.open, a);
    out.AddMember("fsd", w.start, a);
    out.AddMember("fed", w.end, a);
}

Gachas::Window Gachas::ShownWindow(const Record& r, int64_t firstList, int64_t now, int64_t freeDrawn) const
{
    Window w = WindowOf(r, firstList, now);
    // A window the player has drawn its free summon in is over for it: the answer is the
    // next one, not yet open, so that the game counts down to its start (a start already
    // past reads as a window the game must ask about again, and blocks the paid summon).
    if (w.open && freeDrawn == static_cast<int64_t>(w.start))
    {
        // With a window of 1500 to 1550 used and a period of 200, the answer is 1700 to 1750. An
        // end of 0 stays 0, since it stands for no end and not for a time.
        w.open = false;
        w.start += static_cast<double>(r.freePeriod);
        if (w.end != 0)
            w.end += static_cast<double>(r.freePeriod);
    }
    return w;
}

// Tells whether a record still has something to offer. Records without a free block and those with
// a period pass at once. A one-time window counts while it is open and unused or still to come.
bool Gachas::FreeWindowAhead(const Record& r, int64_t firstList, int64_t now, int64_t freeDrawn) const
{
    if (!r.free || r.freePeriod > 0)
        return true;
    const Window w = WindowOf(r, firstList, now);
    return w.open ? freeDrawn != static_cast<int64_t>(w.start) : static_cast<double>(now) < w.start;
}

int Gachas::ListAnswer(const std::string& playerKey, rapidjson::Document& parts)
{
    auto& a = parts.GetAllocator();
    std::lock_guard lock(db_.Mutex());
    // The first call for a player writes the row, so even a plain listing starts the clock for
    // windows that open some time after it.
    const int64_t first = FirstList(playerKey);
    if (first < 0)
        return kStatusServerFailure;
    const int64_t now = now_();
    rapidjson::Value list(rapidjson::kObjectType);
    for (const Record& r : records_)
    {
        const int64_t drawn = r.free ? FreeDrawnIn(playerKey, r.id) : kNoFreeDraw;
        if (drawn == kFreeDrawUnknown)
            return kStatusServerFailure;
        // A free summon of one window only, drawn or past, is offered no more.
        if (!FreeWindowAhead(r, first, now, drawn))
            continue;
        rapidjson::Value record;
        WriteRecord(r, first, now, drawn, record, a);
        const std::string id = std::to_string(r.id);
        list.AddMember(rapidjson::Value(id.c_str(), static_cast<rapidjson::SizeType>(id.size()), a), record, a);
    }
    rapidjson::Value call(rapidjson::kObjectType);
    call.AddMember("gacha_configs", rapidjson::Value(configs_, a), a);
    call.AddMember("gacha_list", list, a);
    parts.AddMember("call_data", call, a);
    return 0;
}

// Carries out one summon, or repeats the last one. The order matters: the repeat is answered
// before the VIP, window and gem checks, because the first run may have used up the window or the
// gems and would make them refuse it. All checks come before the writes. With chargeGems false,
// the balance is neither read nor changed and no sync block is added.
int Gachas::DrawAnswer(const std::string& playerKey, const rapidjson::Value& p, rapidjson::Document& parts,
                       bool chargeGems)
{
    auto& a = parts.GetAllocator();
    const int64_t id = GachaIntOf(p, "gacha_type_id", -1);
    const int64_t sequence = GachaIntOf(p, "gacha_seq", -1);
    const Record* r = Find(id);
    if (r == nullptr)
        return kStatusUnknownGacha;
    if (sequence < 1)
        return kStatusBadSequence;
    std::lock_guard lock(db_.Mutex());
    Database::Transaction t(db_);
    if (!t.Began())
        return kStatusServerFailure;
    const int64_t first = FirstList(playerKey);
    if (first < 0)
        return kStatusServerFailure;
    int64_t last = 0;
    std::string kept;
    {
        Query q = db_.Prepare(kSelectDraw);
        q->Bind(1, playerKey);
        if (q->Step())
        {
            last = q->Int(1);
            kept = q->Text(2);
        }
        if (q->Failed())
            return kStatusServerFailure;
    }
    int64_t gems = 0;
    if (chargeGems)
    {
        Query q = db_.Prepare(kGachaSelectGems);
        q->Bind(1, playerKey);
        if (q->Step())
            gems = q->Int(0);
        if (q->Failed())
            return kStatusServerFailure;
    }
    int64_t arenaCoins = 0;
    if (chargeGems && !ReadArenaCoins(db_, playerKey, &arenaCoins))
        return kStatusServerFailure;
    // Captures gems by reference, so it reports the balance at the time of the call: the current
    // one for a repeat, the reduced one after a summon.
    auto addSync = [&] {
        if (!chargeGems)
            return true;
        rapidjson::Value sync;
        if (!SyncBlock(db_, playerKey, gems, arenaCoins, a, &sync))
            return false;
        parts.AddMember("sync_data", sync, a);
        return true;
    };
    // The last summon asked again (its answer lost on the way): the same answer, not
    // charged again.
    if (last > 0 && sequence == last && !kept.empty())
    {
        rapidjson::Document answer;
        answer.Parse(kept.c_str(), kept.size());
        if (answer.HasParseError() || !answer.IsObject())
            return kStatusServerFailure;
        // Copies into the allocator of parts, since the parsed document is gone at the end of this
        // block.
        parts.AddMember("call_data", rapidjson::Value(answer, a), a);
        if (!addSync())
        {
            parts.SetObject();
            return kStatusServerFailure;
        }
        return 0;
    }
    // The first summon the server sees takes the player's own count; later ones follow it.
    if (last > 0 && sequence != last + 1)
        return kStatusBadSequence;
    const int64_t now = now_();
    // The record's VIP rank is the account's to reach, whatever the client shows.
    if (r->vip > 0)
    {
        const int64_t rank = VipRank(playerKey);
        if (rank < 0)
            return kStatusServerFailure;
        if (rank < r->vip)
            return kStatusVipTooLow;
    }
    int64_t cost = r->gemCost;
    int64_t freeWindow = kNoFreeDraw;
    if (r->free)
    {
        // One free summon a window: the server counts them, not the client.
        const Window w = WindowOf(*r, first, now);
        const int64_t drawn = FreeDrawnIn(playerKey, r->id);
        if (drawn == kFreeDrawUnknown)
            return kStatusServerFailure;
        // The window is open but its start equals the stored one when the free summon was already
        // used. Such a record is refused here and does not turn into a paid summon.
        if (!w.open || drawn == static_cast<int64_t>(w.start))
            return kStatusFreeSummonClosed;
        freeWindow = static_cast<int64_t>(w.start);
        cost = 0;
    }
    if (chargeGems && cost > 0)
    {
        if (gems < cost)
            return kStatusNotEnoughGems;
        gems -= cost;
    }
    // The seed depends on the player and the number alone, so with unchanged definitions the same
    // summon gives the same cards.
    std::mt19937_64 draw(DrawSeed(playerKey, sequence));
    rapidjson::Value units(rapidjson::kArrayType);
    rapidjson::Value items(rapidjson::kArrayType);
    // The pool test keeps the modulo below from a division by zero; an empty pool gives empty
    // lists.
    for (int64_t card = 0; card < r->cards && !r->pool.empty(); ++card)
    {
        // A unit listed twice is twice as likely: in a pool of 5, 5, 9 the 5 has two chances in
        // three. The number is drawn even when a tutorial unit replaces it, so the cards after it
        // stay the same.
        int64_t unit = r->pool[draw() % r->pool.size()];
        // The first card of an early summon is fixed by its sequence number: with tutorial draws
        // 11, 12, number 2 gives 12, provided that the record's pool holds it. Otherwise the drawn
        // unit stands.
        if (card == 0 && sequence >= 1 && sequence <= static_cast<int64_t>(tutorialDraws_.size()) &&
            std::find(r->pool.begin(), r->pool.end(), tutorialDraws_[sequence - 1]) != r->pool.end())
            unit = tutorialDraws_[sequence - 1];
        units.PushBack(unit, a);
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("i", unit, a);
        item.AddMember("t", 1, a);
        item.AddMember("q", 1, a);
        items.PushBack(item, a);
    }
    rapidjson::Value record;
    // Passing the window just used makes the record show the next one as its free window. For a
    // paid summon freeWindow is still kNoFreeDraw.
    WriteRecord(*r, first, now, freeWindow, record, a);
    rapidjson::Value pool(rapidjson::kObjectType);
    for (int64_t unit : r->pool)
    {
        const std::string name = std::to_string(unit);
        // A JSON object should not repeat a name, so the pool 5, 5, 9 is written as {"5": 5, "9":
        // 9}; the weighting is not visible here.
        if (!pool.HasMember(name.c_str()))
            pool.AddMember(rapidjson::Value(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), a),
                          rapidjson::Value(unit), a);
    }
    rapidjson::Value table(rapidjson::kObjectType);
    table.AddMember("pool", pool, a);
    record.AddMember("u", table, a);
    rapidjson::Value call(rapidjson::kObjectType);
    call.AddMember("units", units, a);
    call.AddMember("gacha_items", items, a);
    call.AddMember("gacha_type", record, a);
    // Must run before call is added to parts, because AddMember moves the value and leaves null
    // behind. The stored text has no sync block, since the balance may have changed by the time it
    // is repeated.
    const std::string answer = GachaWrite(call);
    // The chain stops at the first failure, so Commit is reached only when the answer, the used
    // window and the new balance were all written.
    if (!db_.Prepare(kSetDraw)->Bind(1, playerKey).Bind(2, sequence).Bind(3, answer).Run() ||
        (freeWindow != kNoFreeDraw &&
         !db_.Prepare(kSetFreeDraw)->Bind(1, playerKey).Bind(2, r->id).Bind(3, freeWindow).Run()) ||
        (chargeGems && !db_.Prepare(kGachaSetGems)->Bind(1, playerKey).Bind(2, gems).Run()) || !t.Commit())
        return kStatusServerFailure;
    parts.AddMember("call_data", call, a);
    // The summon is already committed here. If the sync block fails, the client gets a failure,
    // and sending the same number again returns the stored answer without another charge.
    if (!addSync())
    {
        parts.SetObject();
        return kStatusServerFailure;
    }
    return 0;
}

// Grants the tutorial gems once per account, with the claimed flag and the balance written in one
// transaction so that neither stands without the other. With chargeGems false the flag is still
// set and the amount reported, but no balance is changed.
int Gachas::TutorialAnswer(const std::string& playerKey, rapidjson::Document& parts, bool chargeGems)
{
    auto& a = parts.GetAllocator();
    std::lock_guard lock(db_.Mutex());
    Database::Transaction t(db_);
    if (!t.Began() || FirstList(playerKey) < 0)
        return kStatusServerFailure;
    {
        Query q = db_.Prepare(kSelectDraw);
        q->Bind(1, playerKey);
        if (!q->Step())
            return kStatusServerFailure;
        if (q->Int(3) != 0)
            return kStatusTutorialClaimed;
    }
    int64_t gems = 0;
    if (chargeGems)
    {
        Query q = db_.Prepare(kGachaSelectGems);
        q->Bind(1, playerKey);
        if (q->Step())
            gems = q->Int(0);
        if (q->Failed())
            return kStatusServerFailure;
    }
    int64_t arenaCoins = 0;
    if (chargeGems && !ReadArenaCoins(db_, playerKey, &arenaCoins))
        return kStatusServerFailure;
    // Added before the write, so the stored balance and the one in the sync block are the same: 30
    // gems and a reward of 50 give 80 in both.
    gems += tutorialGems_;
    if (!db_.Prepare(kSetClaimed)->Bind(1, playerKey).Run() ||
        (chargeGems && !db_.Prepare(kGachaSetGems)->Bind(1, playerKey).Bind(2, gems).Run()) || !t.Commit())
        return kStatusServerFailure;
    rapidjson::Value call(rapidjson::kObjectType);
    call.AddMember("premium_currency_reward", tutorialGems_, a);
    parts.AddMember("call_data", call, a);
    if (chargeGems)
    {
        rapidjson::Value sync;
        if (!SyncBlock(db_, playerKey, gems, arenaCoins, a, &sync))
        {
            parts.SetObject();
            return kStatusServerFailure;
        }
        parts.AddMember("sync_data", sync, a);
    }
    return 0;
}

// Clears parts and sends any key other than the two named here to DrawAnswer, so ask Handles
// first.
int Gachas::Answer(const std::string& key, const std::string& playerKey, const rapidjson::Value& envelope,
                   rapidjson::Document& parts, bool chargeGems)
{
    parts.SetObject();
    if (key == "base/gacha/main/")
        return ListAnswer(playerKey, parts);
    if (key == "base/tutorial/offline_premium_curreny_reward/")
        return TutorialAnswer(playerKey, parts, chargeGems);
    // Stands in for a missing or unfit UB_API_PARAMS: DrawAnswer then reads the id and the
    // sequence number as -1 and ends in a refusal before it touches the database.
    const rapidjson::Value none(rapidjson::kObjectType);
    const rapidjson::Value* params = &none;
    if (envelope.IsObject())
        if (auto it = envelope.FindMember("UB_API_PARAMS"); it != envelope.MemberEnd() && it->value.IsObject())
            params = &it->value;
    return DrawAnswer(playerKey, *params, parts, chargeGems);
}
}
