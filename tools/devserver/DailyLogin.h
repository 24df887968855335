#pragma once
// The daily-login cycle of each player, kept in the state database (table
// daily_logins): the UTC day of the last login, the day number of the cycle and
// the day the reward was last claimed. A login on the day after the last one
// counts on, a login after a missed day starts again at 1.
#include "tools/devserver/Database.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

namespace devserver
{
class DailyLogins
{
public:
    DailyLogins(Database& db, std::function<int64_t()> now) : db_(db), now_(std::move(now)) {}
    // The days of the reward calendar: a cycle past its last day starts again at 1
    // (0: no calendar, the count goes on).
    void SetCycleDays(int64_t days) { cycleDays_ = days; }

    // Whether the path key is one this answers.
    static bool Handles(const std::string& key);
    // Answers "base/daily_login/main/" ({"login_day", "can_login"}) and
    // "base/daily_login/main_claim/" (the same, claimed) for the player, with the
    // parts in `parts` (an object); a refusal status when the player has claimed
    // today already.
    int Answer(const std::string& key, const std::string& playerKey, rapidjson::Document& parts);

private:
    Database& db_;
    std::function<int64_t()> now_;
    int64_t cycleDays_ = 0;
};

// Wire status of a second claim on one day.
constexpr int kStatusAlreadyClaimed = 301;
}
