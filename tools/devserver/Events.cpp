/*
 * Answers the event list and the start of an event from a seed document held in memory, with a
 * count of tries per account and event in the database. Load has to accept a seed before Handles
 * takes a key, and Answer relies on that, since List and Start read event_list without testing for
 * it again. Answer takes the database mutex and makes the table on first use, and List and Start
 * run under that lock. Both add to parts as their last step, so a refusal leaves it an empty
 * object.
 */
#include "tools/devserver/Events.h"

#include "tools/devserver/Accounts.h"

#include <rapidjson/error/en.h>

#include <fstream>
#include <iterator>

namespace devserver
{
namespace
{
constexpr std::size_t kMaxSeedBytes = 1 << 20;
constexpr const char* kMakeTable =
    "CREATE TABLE IF NOT EXISTS event_tries(player_key TEXT NOT NULL, event_id INTEGER NOT NULL, "
    "tries INTEGER NOT NULL, PRIMARY KEY(player_key, event_id))";
constexpr const char* kSelect = "SELECT tries FROM event_tries WHERE player_key = ?1 AND event_id = ?2";
// The caller passes the new total, not an increment, so the read of the old count and this write
// must happen under one hold of the database mutex.
constexpr const char* kUpsert = "INSERT INTO event_tries(player_key, event_id, tries) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(player_key, event_id) DO UPDATE SET tries = ?3";

// Reads an optional number. A value that is no object, a missing member and a member that is not a
// whole number all give the fallback, so Start can read seed fields that Load did not check.
int64_t IntOf(const rapidjson::Value& object, const char* name, int64_t fallback)
{
    if (!object.IsObject())
        return fallback;
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : fallback;
}
}

bool Events::Load(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return true;
    std::string text;
    // Asks for one byte more than the limit: a file of exactly 1048576 bytes passes, and a longer
    // one fills the extra byte and is refused without being read whole.
    text.resize(kMaxSeedBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxSeedBytes)
    {
        *error = "the event seed is larger than 1 MB: " + path;
        return false;
    }
    seed_.Parse(text.c_str(), text.size());
    if (seed_.HasParseError() || !seed_.IsObject() || !seed_.HasMember("event_list") || !seed_["event_list"].IsArray())
    {
        *error = "the event seed is no object with an event list: " + path;
        return false;
    }
    // These checks are what lets List and Start call GetInt64 on _id and GetArray on li directly.
    // Other fields stay unchecked and need a fallback where they are read.
    for (const auto& e : seed_["event_list"].GetArray())
        if (!e.IsObject() || !e.HasMember("_id") || !e["_id"].IsInt64() || !e.HasMember("li") || !e["li"].IsArray())
        {
            *error = "an event of the seed has no id or no location list: " + path;
            return false;
        }
    seeded_ = true;
    return true;
}

bool Events::Handles(const std::string& key) const
{
    return seeded_ && (key == "base/event/main/" || key == "base/event/start/");
}

// Returns 0 for an account without a row and -1 when the query failed, so callers must test for a
// negative count before using it. The database mutex must already be held.
int Events::Tries(const std::string& playerKey, int64_t eventId)
{
    Query q = db_.Prepare(kSelect);
    q->Bind(1, playerKey).Bind(2, eventId);
    int tries = q->Step() ? static_cast<int>(q->Int(0)) : 0;
    return q->Failed() ? -1 : tries;
}

int Events::Answer(const std::string& key, const std::string& playerKey, const rapidjson::Value& envelope,
                   rapidjson::Document& parts)
{
    parts.SetObject();
    std::lock_guard lock(db_.Mutex());
    if (!tableMade_)
    {
        if (!db_.Exec(kMakeTable))
            return kStatusServerFailure;
        tableMade_ = true;
    }
    // Any key other than the list's goes to Start, so the caller should ask Handles first.
    return key == "base/event/main/" ? List(playerKey, parts) : Start(playerKey, envelope, parts);
}

int Events::List(const std::string& playerKey, rapidjson::Document& parts)
{
    auto& a = parts.GetAllocator();
    const int64_t now = now_();
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& seeded : seed_["event_list"].GetArray())
    {
        rapidjson::Value e(rapidjson::kObjectType);
        for (const auto& m : seeded.GetObject())
        {
            std::string name(m.name.GetString(), m.name.GetStringLength());
            // The offsets are for the server alone, and a seeded tc would clash with the account's
            // own count added below.
            if (name == "sd_in" || name == "ed_in" || name == "tc")
                continue;
            e.AddMember(rapidjson::Value(m.name, a), rapidjson::Value(m.value, a), a);
        }
        // Dates relative to the server's clock, so that every run sees the same states.
        for (const char* field : {"sd", "ed"})
        {
            std::string offset = std::string(field) + "_in";
            if (seeded.HasMember(offset.c_str()) && seeded[offset.c_str()].IsInt64())
            {
                // A seeded fixed date gives way to the relative one; without the removal the
                // object would hold the field twice. With a clock of 1000, an sd_in of -60 gives
                // an sd of 940 and an ed_in of 300 an ed of 1300.
                e.RemoveMember(field);
                e.AddMember(rapidjson::StringRef(field), now + seeded[offset.c_str()].GetInt64(), a);
            }
        }
        int tries = Tries(playerKey, seeded["_id"].GetInt64());
        if (tries < 0)
            return kStatusServerFailure;
        e.AddMember("tc", tries, a);
        list.PushBack(e, a);
    }
    rapidjson::Value call(rapidjson::kObjectType);
    call.AddMember("event_list", list, a);
    call.AddMember("server_time", now, a);
    parts.AddMember("call_data", call, a);
    return 0;
}

int Events::Start(const std::string& playerKey, const rapidjson::Value& envelope, rapidjson::Document& parts)
{
    const rapidjson::Value* params = nullptr;
    if (envelope.IsObject())
        if (auto p = envelope.FindMember("UB_API_PARAMS"); p != envelope.MemberEnd() && p->value.IsObject())
            params = &p->value;
    if (params == nullptr)
        return kStatusNoSuchEvent;
    const int64_t eventId = IntOf(*params, "event_id", -1);
    const int64_t locationId = IntOf(*params, "location_id", -1);
    const int64_t now = now_();
    const rapidjson::Value* event = nullptr;
    for (const auto& e : seed_["event_list"].GetArray())
        if (e["_id"].GetInt64() == eventId)
            event = &e;
    if (event == nullptr)
        return kStatusNoSuchEvent;
    const int64_t type = IntOf(*event, "t", 0);
    // Uses the same rule as List, offset before fixed date, so that an event shown as open can be
    // started.
    const int64_t start = event->HasMember("sd_in") ? now + IntOf(*event, "sd_in", 0) : IntOf(*event, "sd", 0);
    const int64_t end = event->HasMember("ed_in") ? now + IntOf(*event, "ed_in", 0) : IntOf(*event, "ed", 0);
    // The end is exclusive. An event of type 1 may be started ahead of its start date, but not
    // after its end. An event with no end date at all has an end of 0 and is refused.
    if (now >= end || (type != 1 && now < start))
        return kStatusNoSuchEvent;
    const rapidjson::Value* location = nullptr;
    for (const auto& l : (*event)["li"].GetArray())
        if (IntOf(l, "li", -2) == locationId)
            location = &l;
    if (location == nullptr)
        return kStatusNoSuchEvent;
    const int tries = Tries(playerKey, eventId);
    if (tries < 0)
        return kStatusServerFailure;
    // With a limit of 3, counts 0, 1 and 2 may start and a count of 3 is refused. A limit that is
    // missing or below 1 means no limit.
    const int64_t limit = IntOf(*event, "tl", 0);
    if (limit >= 1 && tries >= limit)
        return kStatusEventRetryLimit;
    // The try is counted at the start, whatever becomes of the battle, and comes after all
    // refusals so that a refused start costs nothing.
    if (!db_.Prepare(kUpsert)->Bind(1, playerKey).Bind(2, eventId).Bind(3, static_cast<int64_t>(tries) + 1).Run())
        return kStatusServerFailure;
    auto& a = parts.GetAllocator();
    // Without a monsters block this falls back to the event array, which is no object, so IntOf
    // gives 0 for both ids. A block with only mob uses it for the boss too.
    const rapidjson::Value& monsters = seed_.HasMember("monsters") ? seed_["monsters"] : seed_["event_list"];
    const int64_t mob = IntOf(monsters, "mob", 0);
    const int64_t boss = IntOf(monsters, "boss", mob);
    int64_t waves = IntOf(*location, "mbc", 1);
    waves = waves < 1 ? 1 : (waves > kMaxEventWaves ? kMaxEventWaves : waves);
    rapidjson::Value battle(rapidjson::kArrayType);
    for (int64_t w = 0; w < waves; ++w)
    {
        // With an mbc of 3, waves 1 and 2 each hold one mob and wave 3 holds the boss. A single
        // wave is the boss wave.
        const bool last = w == waves - 1;
        rapidjson::Value unit(rapidjson::kObjectType);
        unit.AddMember("unit_id", last ? boss : mob, a);
        unit.AddMember("gmi", w + 1, a);
        unit.AddMember("position", last ? 2 : 1, a);
        unit.AddMember("mob_type", last ? 3 : 1, a);
        rapidjson::Value units(rapidjson::kArrayType);
        units.PushBack(unit, a);
        rapidjson::Value none(rapidjson::kArrayType);
        rapidjson::Value wave(rapidjson::kObjectType);
        if (last)
        {
            wave.AddMember("mobUnits", none, a);
            wave.AddMember("bossUnits", units, a);
        }
        else
        {
            wave.AddMember("mobUnits", units, a);
            wave.AddMember("bossUnits", none, a);
        }
        wave.AddMember("bonus_stage", false, a);
        battle.PushBack(wave, a);
    }
    rapidjson::Value call(rapidjson::kObjectType);
    call.AddMember("event_mission_id", locationId, a);
    call.AddMember("event_type", type, a);
    call.AddMember("completed", 0, a);
    call.AddMember("current_wave", 0, a);
    call.AddMember("location_id", locationId, a);
    call.AddMember("battle_data", battle, a);
    call.AddMember("tc", tries + 1, a);
    parts.AddMember("call_data", call, a);
    return 0;
}
}
