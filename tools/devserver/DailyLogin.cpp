/*
 * Answers the daily-login paths from one row per player: the row is read, moved on to the current
 * UTC day, marked claimed on the claim path, written back and reported. Read and write share one
 * transaction under the database's mutex, so two requests cannot both claim the same day. A
 * refusal or failure returns before the commit, and the transaction's destructor rolls back.
 */
#include "tools/devserver/DailyLogin.h"

#include "tools/devserver/Accounts.h"

namespace devserver
{
namespace
{
constexpr int64_t kSecondsADay = 86400;

constexpr const char* kSelect = "SELECT last_day, login_day, claimed_day FROM daily_logins WHERE player_key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO daily_logins(player_key, last_day, login_day, claimed_day) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(player_key) DO UPDATE SET last_day = ?2, login_day = ?3, claimed_day = ?4";

// The UTC day of a time, counted from 1970-01-01.
int64_t DayOf(int64_t seconds)
{
    // Division truncates toward zero, so times before 1970 are rounded down by hand: -1 gives -((1
    // + 86399) / 86400) = -1, not 0.
    return seconds >= 0 ? seconds / kSecondsADay : -((-seconds + kSecondsADay - 1) / kSecondsADay);
}
}

bool DailyLogins::Handles(const std::string& key)
{
    return key == "base/daily_login/main/" || key == "base/daily_login/main_claim/";
}

int DailyLogins::Answer(const std::string& key, const std::string& playerKey, rapidjson::Document& parts)
{
    parts.SetObject();
    std::lock_guard lock(db_.Mutex());
    Database::Transaction t(db_);
    if (!t.Began())
        return kStatusServerFailure;
    int64_t today = DayOf(now_());
    int64_t lastDay = 0;
    int64_t loginDay = 0;
    int64_t claimedDay = INT64_MIN;
    bool known = false;
    {
        Query q = db_.Prepare(kSelect);
        q->Bind(1, playerKey);
        if (q->Step())
        {
            known = true;
            lastDay = q->Int(0);
            loginDay = q->Int(1);
            claimedDay = q->Int(2);
        }
        if (q->Failed())
            return kStatusServerFailure;
    }
    // With lastDay 10 and loginDay 4, today 11 gives 5 and today 12 gives 1. Today 10, or 9 after
    // a clock set back, matches neither branch and keeps 4.
    if (!known || lastDay < today - 1 || loginDay < 1)
        loginDay = 1;
    else if (lastDay == today - 1)
        ++loginDay;
    if (cycleDays_ > 0 && loginDay > cycleDays_)
        loginDay = 1;
    // A clock set back keeps the cycle where it was.
    if (!known || lastDay < today)
        lastDay = today;
    bool claim = key == "base/daily_login/main_claim/";
    if (claim && claimedDay == today)
        return kStatusAlreadyClaimed;
    if (claim)
        claimedDay = today;
    if (!db_.Prepare(kUpsert)->Bind(1, playerKey).Bind(2, lastDay).Bind(3, loginDay).Bind(4, claimedDay).Run() ||
        !t.Commit())
        return kStatusServerFailure;
    auto& a = parts.GetAllocator();
    rapidjson::Value call(rapidjson::kObjectType);
    call.AddMember("login_day", loginDay, a);
    call.AddMember("can_login", claimedDay != today, a);
    // The day of the last claim the server recorded: the game settles by it a claim whose
    // answer it never read.
    if (claimedDay != INT64_MIN)
        call.AddMember("claim_day", claimedDay, a);
    parts.AddMember("call_data", call, a);
    return 0;
}
}
