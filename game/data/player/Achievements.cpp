// The achievement rules: how a reported action moves the records, when a record
// is complete, valid and listed, the server's state merged in, and the ledger of
// rewards granted on the device before the server confirmed them.
#include "game/data/player/PlayerRecords.h"

#include "game/base/Wire.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/AnalyticsManager.h"
#include "game/plugins/NativeGameServicesManager.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// How a reported value moves a count: the Add rules sum it, the Set rules overwrite with it, and
// the IfX forms first require the reported X to equal the master record's ValueX.
enum class Rule
{
    None,
    Add,
    AddIfX,
    Set,
    SetIfX,
};

struct TypeRule
{
    Rule rule;
    // Whether GetCountStatus shows "count/target" for the type. It is separate from the rule: type
    // 34 is Set yet shows a count, type 35 is Add yet shows none.
    bool countText;
};

// By type value, 1 to 43; every other value counts nothing and shows no count.
constexpr TypeRule kRules[44] = {
    {Rule::None, false},                                                                       // 0
    {Rule::Add, true},     {Rule::Set, false},    {Rule::Set, false},    {Rule::Set, false},    // 1-4
    {Rule::Set, false},    {Rule::Add, true},     {Rule::AddIfX, true},  {Rule::Add, true},     // 5-8
    {Rule::Add, true},     {Rule::Add, true},     {Rule::Add, true},     {Rule::AddIfX, true},  // 9-12
    {Rule::AddIfX, true},  {Rule::None, false},   {Rule::Add, true},     {Rule::None, false},   // 13-16
    {Rule::AddIfX, true},  {Rule::AddIfX, true},  {Rule::AddIfX, true},  {Rule::SetIfX, false}, // 17-20
    {Rule::SetIfX, false}, {Rule::Set, false},    {Rule::Set, false},    {Rule::Set, false},    // 21-24
    {Rule::Set, false},    {Rule::Add, true},     {Rule::Add, true},     {Rule::SetIfX, false}, // 25-28
    {Rule::None, false},   {Rule::AddIfX, true},  {Rule::AddIfX, true},  {Rule::AddIfX, true},  // 29-32
    {Rule::Add, true},     {Rule::Set, true},     {Rule::Add, false},    {Rule::Set, false},    // 33-36
    {Rule::Add, true},     {Rule::Add, true},     {Rule::Add, true},     {Rule::AddIfX, true},  // 37-40
    {Rule::Set, false},    {Rule::AddIfX, true},  {Rule::AddIfX, true},                         // 41-43
};

// The range check guards the array index: a type such as 44, or a negative one, falls back to
// entry 0, so its records never count.
TypeRule RuleOf(AchievementType type)
{
    int32_t value = static_cast<int32_t>(type);
    return value >= 1 && value <= 43 ? kRules[value] : kRules[0];
}

// The local records, the server's map and the claim ledger are all keyed by this text, so each
// lookup has to go through the same form.
Ref<String> IdText(uint32_t id) { return objrt::fmt::ToString(id); }

using MetaAchievements = UlviBase::MetaTable<MAchievementData>;

// The "achievement" table's records; none when the table or its records are
// missing or empty.
Ref<MetaAchievements::Records> AchievementRecords()
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!manager)
        objrt::ThrowNullReference("There is no master-data manager.");
    Ref<MetaAchievements> table = manager->GetMetaTable(String::NewUtf8("achievement")).As<MetaAchievements>();
    if (!table || !table->data || table->data->get_Count() == 0)
        return nullptr;
    return table->data;
}

Ref<MAchievementData> RequireMeta(const Ref<AchievementData>& data)
{
    if (!data)
        objrt::ThrowNullReference("No achievement record.");
    Ref<MAchievementData> meta = data->GetMetaAchievement();
    if (!meta)
        objrt::ThrowNullReference("The achievement has no master record.");
    return meta;
}
}

// ---- one record

void AchievementData::ctor(uint32_t a_id)
{
    // The default constructor runs first, so the id and time set below are not overwritten by it.
    ctor();
    achievementId = a_id;
    // This time starts the daily window and also identifies this instance of the achievement in
    // the claim ledger.
    createdTime = UlviBase::UlviBaseUtilities::GetCurrentTime();
}

Ref<MAchievementData> AchievementData::GetMetaAchievement()
{
    // A found master record is kept for later calls; a failed lookup leaves the field null and is
    // tried again next time.
    if (!_ref)
        _ref = records::LookUp(achievementId, "achievement");
    return _ref.Cast<MAchievementData>();
}

// Overwrites the count and creation time even when the server's count is lower. The claimed flag
// is only ever raised here: a server status other than Claimed does not clear a local claim.
void AchievementData::InitWithServerData(Ref<MServerAchievement> ac)
{
    if (!ac)
        objrt::ThrowNullReference("No server achievement.");
    currentCount = ac->get_CurrentCount();
    if (ac->get_Status() == AchievementStatus::Claimed)
        isClaimed = true;
    createdTime = ac->get_CreatedTime();
}

bool AchievementData::IsCompleted()
{
    Ref<MAchievementData> meta = GetMetaAchievement();
    if (!meta)
        objrt::ThrowNullReference("The achievement has no master record.");
    // A negative count is never complete, whatever the target. Reaching the target exactly is
    // enough: 10 of 10 is complete.
    return currentCount >= 0 && static_cast<int64_t>(currentCount) >= static_cast<int64_t>(meta->get_ValueY());
}

// Tells whether a stored record may still be used; GetAchievement discards it otherwise. A
// repeatable one expires as soon as it is claimed, which lets the next action start a new count.
bool AchievementData::IsValid()
{
    Ref<MAchievementData> meta = GetMetaAchievement();
    if (!meta)
        objrt::ThrowNullReference("The achievement has no master record.");
    switch (meta->get_Category())
    {
    case AchievementCategory::Repeatable:
        return !isClaimed;
    case AchievementCategory::Daily:
        // The window is 86400 seconds from the record's own creation, not a calendar day, and its
        // end is included: at exactly 86400 the record still counts, at 86400.5 it does not. A
        // claimed daily record stays valid until then, so it cannot be earned twice in one window.
        return UlviBase::UlviBaseUtilities::GetCurrentTime() - createdTime <= 86400.0;
    default:
        return true;
    }
}

// A missing master record gives false here, while IsCompleted and IsValid throw for it.
bool AchievementData::IsAreaAchievement()
{
    Ref<MAchievementData> meta = GetMetaAchievement();
    return meta && meta->get_Type() == AchievementType::ZoneCompletedWithStars;
}

uint32_t AchievementData::GetAreaId()
{
    return IsAreaAchievement() ? GetMetaAchievement()->get_ValueX() : 0;
}

Ref<String> AchievementData::GetCountStatus()
{
    Ref<MAchievementData> meta = GetMetaAchievement();
    if (!meta)
        objrt::ThrowNullReference("The achievement has no master record.");
    if (!RuleOf(meta->get_Type()).countText)
        return String::NewUtf8("");
    int64_t target = meta->get_ValueY();
    // Overshoot is hidden, so 13 of 10 reads "10/10"; there is no lower bound, so -2 reads
    // "-2/10".
    int64_t shown = std::min<int64_t>(currentCount, target);
    return String::NewUtf8(std::to_string(shown) + "/" + std::to_string(target));
}

// Recomputed on each call and stored in sort_type. The claim is tested first because a claimed
// record is normally complete as well and would otherwise be sorted as claimable.
int32_t AchievementData::get_sortType()
{
    if (isClaimed)
        sort_type = static_cast<int32_t>(ACHIEVEMENT_SORT_TYPE::COMPLETED);
    else if (IsCompleted())
        sort_type = static_cast<int32_t>(ACHIEVEMENT_SORT_TYPE::CAN_CLAIM);
    else
        sort_type = static_cast<int32_t>(ACHIEVEMENT_SORT_TYPE::ONGOING);
    return sort_type;
}

void AchievementData::set_IsClaimed(bool value)
{
    isClaimed = value;
    // Clearing the claim leaves sort_type as it was until get_sortType next works it out.
    if (value)
        sort_type = static_cast<int32_t>(ACHIEVEMENT_SORT_TYPE::COMPLETED);
}

// ---- the manager

Ref<System::Collections::Generic::List<Ref<MAchievementData>>> AchievementManager::GetAchievementsOfType(AchievementType type)
{
    // No table gives null, while a table without a matching unlocked record gives an empty list;
    // callers have to handle both.
    Ref<MetaAchievements::Records> records = AchievementRecords();
    if (!records)
        return nullptr;
    auto list = objrt::New<System::Collections::Generic::List<Ref<MAchievementData>>>();
    for (auto entry : *records)
    {
        Ref<MAchievementData> meta = entry.value;
        if (meta && meta->get_Type() == type && meta->get_Locked() == 0)
            list->Add(meta);
    }
    return list;
}

// Entry point for gameplay events. One report can move several achievements, since each unlocked
// master record of the type is tried with the same values.
void AchievementManager::AchievmentActionCompleted(AchievementType type, uint32_t valueX, int32_t valueY)
{
    auto list = GetAchievementsOfType(type);
    if (!list || list->get_Count() == 0)
        return;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        CalculateAchievement(list->get_Item(i), valueX, valueY);
}

void AchievementManager::CalculateAchievement(Ref<MAchievementData> data, uint32_t valueX, int32_t valueY)
{
    Rule rule = RuleOf(data->get_Type()).rule;
    // Returning before any count call means a mismatch does not even create a local record. With
    // type 12, a report of X 5 moves the record whose ValueX is 5 and leaves the one with 6 alone.
    if ((rule == Rule::AddIfX || rule == Rule::SetIfX) && data->get_ValueX() != valueX)
        return;
    if (rule == Rule::Add || rule == Rule::AddIfX)
        IncreaseCount(data->get_ID(), valueY);
    else if (rule == Rule::Set || rule == Rule::SetIfX)
        ReplaceCount(data->get_ID(), valueY);
}

// Finds the local record, replacing one that is no longer valid. Even with createForcefully false
// this can change the store, because an expired record is removed before null is returned. With it
// true the result is never null.
Ref<AchievementData> AchievementManager::GetAchievement(uint32_t achievementId, bool createForcefully)
{
    Ref<String> key = IdText(achievementId);
    if (!m_achievements)
        m_achievements = objrt::New<Achievements>();
    Ref<AchievementData> held = nullptr;
    if (m_achievements->TryGetValue(key, held))
    {
        if (held && held->IsValid())
            return held;
        // The old entry has to go before the Add below, which does not accept a key already
        // present.
        m_achievements->Remove(key);
    }
    if (!createForcefully)
        return nullptr;
    Ref<AchievementData> created = objrt::New<AchievementData>(achievementId);
    m_achievements->Add(key, created);
    // Only a new record marks the player dirty; ChangeCount does not do so for a changed count.
    MarkPlayerDirty();
    return created;
}

bool AchievementManager::IncreaseCount(uint32_t achievementId, int32_t count)
{
    return ChangeCount(achievementId, count, false);
}

bool AchievementManager::ReplaceCount(uint32_t achievementId, int32_t count)
{
    return ChangeCount(achievementId, count, true);
}

// Returns true only for the call that completes the record. With a target of 10, a report of 8
// gives false, a further 5 makes 13 and gives true, and later reports change nothing.
bool AchievementManager::ChangeCount(uint32_t achievementId, int32_t count, bool replace)
{
    Ref<AchievementData> data = GetAchievement(achievementId, true);
    // Freezes a completed record, so a Set rule cannot lower it again and the completion event is
    // sent once per record. Below the target a Set rule may still lower the count.
    if (data->IsCompleted())
        return false;
    if (replace)
        data->ReplaceCount(count);
    else
        data->AddCount(count);
    // Sent before the completion test, so the platform also hears of the step that finishes the
    // achievement.
    ReportAchievementProgress(data);
    if (!data->IsCompleted())
        return false;
    Ref<MAchievementData> meta = data->GetMetaAchievement();
    if (meta->get_Category() == AchievementCategory::Daily)
        AnalyticsManager::TrackDailyCompleted(meta->get_Category(), meta->get_ID());
    else
        AnalyticsManager::TrackAchievementCompleted(meta->get_Category(), meta->get_ID());
    return true;
}

void AchievementManager::ReportAchievementProgress(Ref<AchievementData> data)
{
    Ref<MAchievementData> meta = data->GetMetaAchievement();
    if (!meta)
        return;
    // Converting to float before dividing keeps the fraction: 3 of 10 gives 30, where integer
    // division would give 0. An overshoot such as 13 of 10 gives 130 and is capped at 100 on the
    // next line.
    float percent = static_cast<float>(data->currentCount) / static_cast<float>(meta->get_ValueY()) * 100.0f;
    percent = std::min(percent, 100.0f);
    Ref<String> platformId = meta->get_AchievementId();
    // Achievements without a platform id are tracked in the game only.
    if (!platformId || platformId->Length() == 0)
        return;
    NativeGameServicesManager::get_Instance()->ReportAchievementProgress(platformId, percent);
}

// Builds the list of unlocked, unclaimed achievements of a category. It is not a pure query: it
// creates missing records, drops expired ones and copies server state into local records.
Ref<AchievementManager::List> AchievementManager::GetActiveAchievements(AchievementCategory cat)
{
    Ref<MetaAchievements::Records> records = AchievementRecords();
    if (!records)
        return nullptr;
    Ref<List> list = objrt::New<List>();
    for (auto entry : *records)
    {
        Ref<MAchievementData> meta = entry.value;
        if (!meta || meta->get_Locked() != 0 || meta->get_Category() != cat)
            continue;
        uint32_t id = meta->get_ID();
        // An expired daily or claimed repeatable record comes back as null here, so it falls
        // through to the code below, which makes a fresh one if the achievement is unchained.
        if (Ref<AchievementData> local = GetAchievement(id, false))
        {
            // A local claim wins over whatever status the server still reports.
            if (local->isClaimed)
                continue;
            // None matches any status. An achievement the server knows is listed without testing
            // its UnlockBy chain.
            if (Ref<MServerAchievement> server = GetServerAchievement(id, AchievementStatus::None))
            {
                // Only server-specific entries overwrite local progress: a server count of 7 then
                // replaces a local 0. For other entries the local count stands, even if the server
                // says Claimed.
                if (server->get_ServerSpecific() == 1)
                {
                    if (server->get_Status() == AchievementStatus::Claimed)
                        continue;
                    local->InitWithServerData(server);
                }
                list->Add(local);
            }
            else if (meta->get_UnlockBy() == 0)
                list->Add(local);
            else if (Ref<AchievementData> before = GetAchievement(meta->get_UnlockBy(), false);
                     before && before->IsCompleted() && before->isClaimed)
                list->Add(local);
            // Ends the case of an existing record, including a chained one that is held back
            // because its predecessor is not both complete and claimed.
            continue;
        }
        if (meta->get_UnlockBy() == 0)
        {
            Ref<AchievementData> created = GetAchievement(id, true);
            Ref<MServerAchievement> server = GetServerAchievement(id, AchievementStatus::None);
            // With no local progress to protect, the server's state is taken whether or not it is
            // server-specific. A Claimed status is not copied, so the new record keeps its own
            // count and time.
            if (server && server->get_Status() != AchievementStatus::Claimed)
                created->InitWithServerData(server);
            list->Add(created);
            continue;
        }
        // A chained achievement the server already follows gets its local record
        // now and is listed from the next request on.
        Ref<MServerAchievement> server = GetServerAchievement(id, AchievementStatus::InProgress);
        // Only InProgress and Completed count as followed. Without either, a chained achievement
        // gets no record here and waits for a reported action to create one.
        if (!server)
            server = GetServerAchievement(id, AchievementStatus::Completed);
        if (server)
            GetAchievement(id, true)->InitWithServerData(server);
    }
    return list;
}

// Lists claimed achievements, making a local record where only the server knows of the claim. As
// the lookup drops invalid records, a repeatable one is not listed through its own local claim.
Ref<AchievementManager::List> AchievementManager::GetClaimedAchievements(AchievementCategory cat)
{
    Ref<MetaAchievements::Records> records = AchievementRecords();
    if (!records)
        return nullptr;
    Ref<List> list = objrt::New<List>();
    for (auto entry : *records)
    {
        Ref<MAchievementData> meta = entry.value;
        if (!meta || meta->get_Locked() != 0 || meta->get_Category() != cat)
            continue;
        uint32_t id = meta->get_ID();
        if (Ref<AchievementData> local = GetAchievement(id, false))
        {
            // While a valid local record exists it alone decides; the server's claim is not
            // consulted.
            if (local->isClaimed)
                list->Add(local);
        }
        else if (Ref<MServerAchievement> server = GetServerAchievement(id, AchievementStatus::Claimed))
        {
            Ref<AchievementData> created = GetAchievement(id, true);
            // The status is Claimed on this path, so this also sets the local flag, and a one-time
            // achievement is found through its own record on the next call.
            created->InitWithServerData(server);
            list->Add(created);
        }
    }
    return list;
}

// Works through GetActiveAchievements and so has the same effects on the store. That list leaves
// out locally claimed records, so testing for completion is enough. A null list gives false.
bool AchievementManager::isThereFinishedUnclaimedAchviements(AchievementCategory cat)
{
    Ref<List> list = GetActiveAchievements(cat);
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        if (list->get_Item(i)->IsCompleted())
            return true;
    return false;
}

void AchievementManager::SetServerAchievements(Ref<ServerAchievementData> data)
{
    if (!data)
        objrt::ThrowNullReference("No server achievements.");
    // Replaces the whole map instead of merging, so an id absent from the new data is no longer
    // known to the server side. The map is shared with the caller's object.
    m_serverAchievements = data->achievement;
}

// Status works as a filter, with None accepting any. A missing map, a missing id, a null entry and
// a different status all give null alike.
Ref<MServerAchievement> AchievementManager::GetServerAchievement(uint32_t a_id, AchievementStatus status)
{
    Ref<MServerAchievement> server = nullptr;
    if (!m_serverAchievements || !m_serverAchievements->TryGetValue(IdText(a_id), server) || !server)
        return nullptr;
    if (status == AchievementStatus::None || server->get_Status() == status)
        return server;
    return nullptr;
}

// Decided by the master record's gems alone; the server's map plays no part.
bool AchievementManager::IsClaimOnServer(Ref<AchievementData> data) { return RequireMeta(data)->get_Gems() > 0; }

bool AchievementManager::IsLocalAchievement(Ref<AchievementData> data)
{
    Ref<MAchievementData> meta = RequireMeta(data);
    // Only the presence of the id counts, not its status. Before any server data has been set,
    // every achievement is local.
    return !m_serverAchievements || !m_serverAchievements->ContainsKey(IdText(meta->get_ID()));
}

// The ledger entry counts only for the very instance that was rewarded, recognised by its creation
// time. A daily record made anew has another time, so yesterday's entry does not block today's
// reward. InitWithServerData can change that time as well, after which an earlier entry may no
// longer match.
bool AchievementManager::CheckRewardClaimedLocally(Ref<AchievementData> data)
{
    Ref<MAchievementData> meta = RequireMeta(data);
    Ref<String> stored = nullptr;
    if (!m_localClaimedAchievements || !m_localClaimedAchievements->TryGetValue(IdText(meta->get_ID()), stored))
        return false;
    // Exact equality of doubles is intended and depends on the stored text keeping every digit; a
    // shortened form would make a granted reward look unclaimed.
    return ParseDoubleText(stored) == data->createdTime;
}

// The ledger holds one entry per achievement id, so recording a later instance overwrites the
// earlier one and the ledger does not grow with each daily restart.
void AchievementManager::AddRewardClaimedLocally(Ref<AchievementData> data)
{
    Ref<MAchievementData> meta = RequireMeta(data);
    if (!m_localClaimedAchievements)
        m_localClaimedAchievements = objrt::New<UlviBase::StringTable>();
    // The round-trip text, so that the ledger reads back as this very time.
    m_localClaimedAchievements->set_Item(IdText(meta->get_ID()), DoubleText(data->createdTime));
    MarkPlayerDirty();
}

void AchievementManager::RemoveFromClaimedLocally(Ref<AchievementData> data)
{
    Ref<MAchievementData> meta = RequireMeta(data);
    // Removal goes by id and ignores the stored time, so it also drops an entry made for another
    // instance. The player is marked dirty only if something was removed.
    if (m_localClaimedAchievements && m_localClaimedAchievements->Remove(IdText(meta->get_ID())))
        MarkPlayerDirty();
}

void AchievementManager::MarkServerAchievementClaimed(Ref<AchievementData> data)
{
    Ref<MAchievementData> meta = RequireMeta(data);
    // Only a Completed entry moves to Claimed; one still InProgress or unknown to the server is
    // left alone. The change is made in the held server map, so the lists see it at once, while
    // the local record's own claimed flag is not touched here.
    if (Ref<MServerAchievement> server = GetServerAchievement(meta->get_ID(), AchievementStatus::Completed))
        server->SetClaimed();
}
}
