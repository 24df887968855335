#pragma once
// The timed events of the seed (events.json): the event list with its dates set
// relative to the server's clock and each account's tries, and the start of an
// event location, which counts a try and answers the location's waves of seeded
// monsters. Tries are kept in the state database (table event_tries).
#include "tools/devserver/Database.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

namespace devserver
{
class Events
{
public:
    Events(Database& db, std::function<int64_t()> now) : db_(db), now_(std::move(now)) {}

    // Reads the seed's event list; false with the reason for a file that is no event
    // list. A missing file leaves the events unseeded.
    bool Load(const std::string& path, std::string* error);
    bool Seeded() const { return seeded_; }
    // Whether the path key is one this answers (only once seeded).
    bool Handles(const std::string& key) const;
    // "base/event/main/": {"event_list", "server_time"}; "base/event/start/": the
    // start record of the requested location, or a refusal status (702 when the
    // account's tries reached the event's limit, kStatusNoSuchEvent for an event or
    // location that is not open and listed).
    int Answer(const std::string& key, const std::string& playerKey, const rapidjson::Value& envelope,
               rapidjson::Document& parts);

private:
    int Tries(const std::string& playerKey, int64_t eventId);
    int List(const std::string& playerKey, rapidjson::Document& parts);
    int Start(const std::string& playerKey, const rapidjson::Value& envelope, rapidjson::Document& parts);

    Database& db_;
    std::function<int64_t()> now_;
    rapidjson::Document seed_;
    bool seeded_ = false;
    bool tableMade_ = false;
};

constexpr int kStatusEventRetryLimit = 702;
constexpr int kStatusNoSuchEvent = 703;
// A battle's end without a started, unfinished battle of that account.
constexpr int kStatusNoStartedBattle = 704;
// Waves of a seeded location beyond this are not answered.
constexpr int kMaxEventWaves = 50;
}
