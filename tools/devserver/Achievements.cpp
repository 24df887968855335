/*
 * Records achievement claims and marks them in the lists a player is shown, using one database row
 * per player and achievement. A claim is checked against the master table before the database is
 * locked; the stored claims are then compared and the new ones written in one transaction. Marking
 * reads the same rows and applies the same coverage rule, so an instance that would be refused as
 * claimed is also the one shown as claimed. Both paths take the database mutex first and then make
 * sure the table exists.
 */
#include "tools/devserver/Achievements.h"

#include "tools/devserver/Accounts.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace devserver
{
namespace
{
// The instance is not part of the primary key, so a player has one row per achievement and a claim
// of a newer instance replaces the older one. It is TEXT so that the time comes back as exactly
// the same number.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS achievement_claims(player_key TEXT NOT NULL, achievement_id INTEGER NOT NULL, "
    "instance TEXT NOT NULL, PRIMARY KEY(player_key, achievement_id))";
constexpr const char* kSelect = "SELECT instance FROM achievement_claims WHERE player_key = ?1 AND achievement_id = ?2";
constexpr const char* kSelectAll = "SELECT achievement_id, instance FROM achievement_claims WHERE player_key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO achievement_claims(player_key, achievement_id, instance) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(player_key, achievement_id) DO UPDATE SET instance = ?3";

// The master category of a one-time achievement ("ct").
constexpr int64_t kOneTime = 1;

// An instance time as exact text, and back (NaN for other text).
std::string TimeText(double t)
{
    // Seventeen significant digits are enough to bring any finite double back unchanged. Covers
    // compares instances with ==, so fewer digits could make a claimed instance look unclaimed.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", t);
    return buffer;
}

// NaN equals nothing, itself included, so a damaged stored time never matches an instance. It
// still covers a one-time achievement, where the time is not compared.
double TimeOf(const std::string& text)
{
    char* end = nullptr;
    const double t = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && !text.empty() ? t : NAN;
}

struct Entry
{
    int64_t id;
    double instance;
};

// Master records are keyed by the decimal text of the id. Null stands alike for a missing table, a
// missing record and a record that is no object.
const rapidjson::Value* Record(const rapidjson::Value* table, int64_t id)
{
    if (!table || !table->IsObject())
        return nullptr;
    const std::string key = std::to_string(id);
    const rapidjson::Value* record = Member(*table, key.c_str());
    return record && record->IsObject() ? record : nullptr;
}

// A missing or non-integer member reads as 0, so a record without "tvy" sets no target above zero.
int64_t IntOf(const rapidjson::Value& record, const char* name)
{
    const rapidjson::Value* v = Member(record, name);
    return v && v->IsInt64() ? v->GetInt64() : 0;
}

// Whether a stored claim covers the instance: any claim of a one-time achievement,
// else the claim of that very instance.
bool Covers(const rapidjson::Value& record, double stored, double instance)
{
    return IntOf(record, "ct") == kOneTime || stored == instance;
}
}

// Creates the table on first use. A failed attempt leaves ready_ false, so the next call tries
// again. Callers hold the database mutex, which also guards ready_.
bool AchievementClaims::Ready()
{
    if (!ready_)
        ready_ = db_.Exec(kSchema);
    return ready_;
}

int AchievementClaims::Claim(const std::string& playerKey, const rapidjson::Value& envelope,
                             const rapidjson::Value* table)
{
    // The whole list is validated before the lock is taken, so a malformed request never reaches
    // the database.
    const rapidjson::Value* params = envelope.IsObject() ? Member(envelope, "UB_API_PARAMS") : nullptr;
    const rapidjson::Value* list = params && params->IsObject() ? Member(*params, "achievement") : nullptr;
    if (!list || !list->IsArray() || list->Empty() || list->Size() > kMaxClaims)
        return kStatusWrongBody;
    std::vector<Entry> entries;
    for (const rapidjson::Value& e : list->GetArray())
    {
        const rapidjson::Value* id = e.IsObject() ? Member(e, "id") : nullptr;
        const rapidjson::Value* ts = e.IsObject() ? Member(e, "ts") : nullptr;
        const rapidjson::Value* cc = e.IsObject() ? Member(e, "cc") : nullptr;
        if (!id || !id->IsInt64() || !ts || !ts->IsNumber() || !std::isfinite(ts->GetDouble()) || !cc ||
            !cc->IsInt64())
            return kStatusWrongBody;
        const rapidjson::Value* record = Record(table, id->GetInt64());
        if (!record)
            return kStatusUnknownAchievement;
        if (cc->GetInt64() < 0 || cc->GetInt64() < IntOf(*record, "tvy"))
            return kStatusWrongBody;
        entries.push_back({id->GetInt64(), ts->GetDouble()});
    }
    std::lock_guard lock(db_.Mutex());
    if (!Ready())
        return kStatusServerFailure;
    Database::Transaction t(db_);
    if (!t.Began())
        return kStatusServerFailure;
    // Every entry is compared with the stored claims before the first write, so one claimed entry
    // refuses the whole list. Record cannot be null here, since the validation loop resolved each
    // id in the same table.
    for (const Entry& e : entries)
    {
        Query q = db_.Prepare(kSelect);
        q->Bind(1, playerKey).Bind(2, e.id);
        if (q->Step() && Covers(*Record(table, e.id), TimeOf(q->Text(0)), e.instance))
            return kStatusAchievementClaimed;
        // Step is also false when the statement fails, so the failure must be told apart from an
        // achievement with no claim.
        if (q->Failed())
            return kStatusServerFailure;
    }
    for (const Entry& e : entries)
        if (!db_.Prepare(kUpsert)->Bind(1, playerKey).Bind(2, e.id).Bind(3, TimeText(e.instance)).Run())
            return kStatusServerFailure;
    return t.Commit() ? 0 : kStatusServerFailure;
}

// Changes the list in place and leaves it as it was when the table cannot be prepared. Claims
// whose achievement is not listed or has left the master table are skipped.
void AchievementClaims::MarkClaimed(const std::string& playerKey, rapidjson::Value& list,
                                    const rapidjson::Value* table)
{
    if (!list.IsObject())
        return;
    std::lock_guard lock(db_.Mutex());
    if (!Ready())
        return;
    Query q = db_.Prepare(kSelectAll);
    q->Bind(1, playerKey);
    while (q->Step())
    {
        const int64_t id = q->Int(0);
        const double stored = TimeOf(q->Text(1));
        const std::string key = std::to_string(id);
        // Looked up by name, not by comparing member iterators (rapidjson's comparison
        // operators are ambiguous under C++20's reversed candidates).
        const rapidjson::Value* record = Record(table, id);
        if (!list.HasMember(key.c_str()) || !list[key.c_str()].IsObject() || !record)
            continue;
        rapidjson::Value& entry = list[key.c_str()];
        const rapidjson::Value* ts = Member(entry, "ts");
        // Without a numeric "ts" the instance is NaN, so only a one-time achievement can be
        // marked.
        if (!Covers(*record, stored, ts && ts->IsNumber() ? ts->GetDouble() : NAN))
            continue;
        if (entry.HasMember("st"))
            entry["st"].SetInt(3);
    }
}
}
