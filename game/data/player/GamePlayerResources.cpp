// The player's refilling values and currencies: quest energy, the elite
// dungeons' daily tries and refreshes, experience and level, gold and the friend
// limit. Refills are computed from the time elapsed whenever a value is read or
// changed; no timer runs.
#include "game/data/player/GamePlayer.h"
#include "game/online/AnalyticsManager.h"

#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/VipRecords.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/ui/PopupService.h"
#include "objrt/fmt.h"
#include "System/DateTime.h"

#include <atomic>
#include <cmath>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::MetaTable;

namespace
{
// Computes the player's energy, daily dungeon counts, level and limits from stored records and
// master tables. The timed values share one map, keyed by name or by dungeon id, and a daily count
// has a record there only while part of it is spent. The level is not stored: it is found from the
// experience on each read, and energy caps, the experience bar and the friend limit build on it.
// Code that adds experience must therefore read the level before and after, and then refresh the
// energy cap. Master records may be missing, and the readers here then fall back to a default such
// as 0.
constexpr int32_t kDay = 86400;
constexpr int32_t kEliteTries = 3;
constexpr int32_t kFriendMaxLimit = 100;

double Now() { return UlviBase::UlviBaseUtilities::GetCurrentTime(); }

// A master record; none without a master-data manager.
Ref<UlviBase::MBaseObject> LookUpOrNone(int64_t id, const char* table)
{
    Ref<UlviBase::MetaManager> manager = records::LoaderMetaManager(false);
    return manager ? manager->GetMetaObject(id, String::NewUtf8(table)) : nullptr;
}

// A game variable's text as a signed 32-bit integer; 0 when the record is
// missing, of another class or no number.
int32_t GameVariableInt(uint32_t id)
{
    Ref<MCustomVariable> variable =
        LookUpOrNone(id, GameConstant::TABLE_CUSTOM_GAME_VARIABLES).As<MCustomVariable>();
    if (!variable || !variable->get_Value())
        return 0;
    int32_t value = 0;
    return objrt::fmt::TryParseInt32(variable->get_Value(), value) ? value : 0;
}

// A level's decimal text, the key of its record: the level walk looks up every level
// below the player's on each read. The first levels' texts are interned once (strings
// that are never collected); higher ones are made each time.
Ref<String> LevelKey(int32_t level)
{
    constexpr int32_t kInternedLevels = 1024;
    static std::atomic<String*> s_keys[kInternedLevels];
    // Other levels take the plain path; a negative one would index before the start of the array.
    if (level < 0 || level >= kInternedLevels)
        return objrt::fmt::ToString(level);
    // The acquire pairs with the release below, so a thread that sees the pointer also sees the
    // finished string. Two threads may both find the slot empty, but interning equal text gives
    // the same string, so either store leaves the same key.
    String* key = s_keys[level].load(std::memory_order_acquire);
    if (!key)
    {
        const std::string text = std::to_string(level);
        key = objrt::InternUtf8(text.data(), text.size());
        s_keys[level].store(key, std::memory_order_release);
    }
    return key;
}

Ref<MPlayerExp> LevelRecord(int32_t level)
{
    return LookUpOrNone(level, "player_xp_data").As<MPlayerExp>();
}

Ref<MetaTable<MPlayerExp>> LevelTable()
{
    Ref<UlviBase::MetaManager> manager = records::LoaderMetaManager(false);
    Ref<GameMetaManager> meta = manager.As<GameMetaManager>();
    // The name is interned: the level is read for every analytics report that carries it.
    return meta ? meta->GetMetaTable(OBJRT_STR("player_xp_data")).Cast<MetaTable<MPlayerExp>>() : nullptr;
}

// Makes a record that refills as a whole after one day counted from `start`. Callers create it at
// the moment of the first use and pass a value with that use already taken off.
Ref<TimeBasedResource> NewDailyRecord(uint32_t id, int32_t max, double start, int32_t value)
{
    Ref<TimeBasedResource> record = objrt::New<TimeBasedResource>();
    record->set_ID(id);
    record->fill_time = kDay;
    record->max_value = max;
    record->last_save_time = start;
    record->value = value;
    record->unit = 1;
    return record;
}
}

// Returns null for a missing map, a null key or an unknown one. A found record is the stored one,
// so what callers change in it is changed for the player.
Ref<TimeBasedResource> GamePlayer::GetTimeBasedResource(Ref<String> key)
{
    Ref<TimeBasedResource> record = nullptr;
    if (time_based_resources && key)
        time_based_resources->TryGetValue(key, record);
    return record;
}

bool GamePlayer::DeductEnergy(int32_t amount)
{
    Ref<TimeBasedResource> energy = GetTimeBasedResource(String::NewUtf8(GameConstant::KEY_ENERGY));
    return energy && energy->DeductValue(amount);
}

bool GamePlayer::AddEnergy(int32_t amount, bool checkLimit)
{
    Ref<TimeBasedResource> energy = GetTimeBasedResource(String::NewUtf8(GameConstant::KEY_ENERGY));
    if (!energy)
        return false;
    if (checkLimit)
        return energy->AddValueWithChecks(amount);
    // The absolute limit is taken against the stored value, before the refill.
    int32_t limit = GameVariableInt(GameConstant::MAX_STAMINA_LIMIT);
    // With a limit of 500 and 480 stored, an amount of 50 is cut to 20. The sum is made in 64 bits
    // so that a huge amount cannot wrap and slip under the limit.
    if (energy->value < limit && static_cast<int64_t>(energy->value) + amount > limit)
        amount = limit - energy->value;
    return energy->AddValue(amount);
}

// Answers 0 for a player without an energy record, even when the level's record has a stamina
// value.
int32_t GamePlayer::GetMaxEnergy()
{
    if (!GetTimeBasedResource(String::NewUtf8(GameConstant::KEY_ENERGY)))
        return 0;
    Ref<MPlayerExp> level = LevelRecord(GetCurrentLevel());
    return level ? level->get_Stamina() : 0;
}

int32_t GamePlayer::GetCurrentEnergy()
{
    Ref<TimeBasedResource> energy = GetTimeBasedResource(String::NewUtf8(GameConstant::KEY_ENERGY));
    return energy ? energy->value : 0;
}

int32_t GamePlayer::GetTotalEnergyRefillTime()
{
    Ref<TimeBasedResource> energy = GetTimeBasedResource(String::NewUtf8(GameConstant::KEY_ENERGY));
    if (!energy)
        return 0;
    int32_t missing = energy->max_value - energy->value;
    if (missing <= 0)
        return 0;
    // The unit now filling needs only its remaining time, the others a full fill time each. With
    // 17 of 20, 300 seconds a unit and 120 left on the current one, this is 120 + 300 * 2 = 720.
    // Energy at or above the maximum has returned 0 already.
    return energy->GetRemainingTime() + energy->fill_time * (missing - 1);
}

// Returns the record only while part of the day's count is spent. Null means the full count is
// available, or that there are no records at all, and callers treat it as the cue to start a new
// day.
Ref<TimeBasedResource> GamePlayer::DailyRecord(Ref<String> key)
{
    Ref<TimeBasedResource> record = GetTimeBasedResource(key);
    if (!record)
        return nullptr;
    // Fractions are dropped, so 86399.9 seconds is not yet a day. The test for at least 1 matters
    // when the fill time is 0: a record read in the second it was saved, or with the clock set
    // back, is then not refilled.
    int32_t elapsed = UlviBase::form::TruncateToInt32(Now() - record->last_save_time);
    if (elapsed >= 1 && elapsed >= record->fill_time)
        record->value = record->max_value;
    if (record->value != record->max_value)
        return record;
    // A full record says no more than a missing one, and removing it lets the next use begin with
    // a fresh start time. A mere read can therefore change the map and mark the player dirty.
    time_based_resources->Remove(key);
    set_IsDirty(true);
    return nullptr;
}

Ref<TimeBasedResource> GamePlayer::GetEliteDungeonRefreshTBR()
{
    return DailyRecord(String::NewUtf8(GameConstant::KEY_RESOURCE_ELITE_DUNGEON_REFRESH));
}

void GamePlayer::SetEliteDungeonRefreshTBR(Ref<TimeBasedResource> dungeonRefreshData)
{
    // The map is not created here; without it the call does nothing.
    if (!time_based_resources)
        return;
    time_based_resources->set_Item(String::NewUtf8(GameConstant::KEY_RESOURCE_ELITE_DUNGEON_REFRESH), dungeonRefreshData);
    set_IsDirty(true);
}

bool GamePlayer::DeductEliteDungeonRefresh()
{
    if (!time_based_resources)
        return false;
    // Without the VIP rank's record no refresh is sold.
    Ref<MVIPData> vip = LookUpOrNone(vip_rank, "vip_info").As<MVIPData>();
    if (!vip)
        return false;
    // A record here means a refresh was already used in the current day, so one more is taken from
    // what is left. Without one, the code below opens the day with its first refresh already
    // spent.
    if (Ref<TimeBasedResource> refreshes = GetEliteDungeonRefreshTBR())
        return refreshes->DeductValue(1);
    // The day starts at the configured local hour: before it, yesterday's.
    int32_t hhmm = GameVariableInt(GameConstant::CUSTOM_VARIABLE_ELITE_REFRESH_TIME);
    System::DateTime local = System::DateTime::get_Now();
    // The setting packs hours and minutes into one number: 530 is 5 * 3600 + 30 * 60 = 19800
    // seconds after local midnight. Read at 03:00, that moment is still ahead, so the start moves
    // back to 05:30 of the day before.
    System::DateTime reset = System::DateTime::Make(local.get_Year(), local.get_Month(), local.get_Day(), 0, 0, 0, 0,
                                                    System::DateTimeKind::Local)
                                 .AddSeconds(static_cast<double>(hhmm / 100) * 3600 + static_cast<double>(hhmm % 100) * 60);
    if (reset.get_Ticks() > local.get_Ticks())
        reset = reset.AddSeconds(-kDay);
    // Stored in Unix seconds counted in UTC, because DailyRecord subtracts it from Now().
    double start = objrt::time::ToUnixSecondsExact(reset.ToUniversalTime());
    int32_t allowance = vip->get_EliteDungeonReset();
    // An allowance of 3 is stored as 2 left of 3. The maximum has to stay at 3, as DailyRecord
    // tells a full record by comparing the two.
    SetEliteDungeonRefreshTBR(NewDailyRecord(get_GetUniqueID(), allowance, start, allowance - 1));
    return true;
}

// The key is the dungeon's id in decimal, in the same map that holds energy and the refreshes
// under their names.
Ref<TimeBasedResource> GamePlayer::GetEliteDungeonTriesTBR(uint32_t dungeonID)
{
    return DailyRecord(objrt::fmt::ToString(dungeonID));
}

void GamePlayer::SetEliteDungeonTriesTBR(uint32_t dungeonID, Ref<TimeBasedResource> dungeonTriesData)
{
    if (!time_based_resources)
        return;
    time_based_resources->set_Item(objrt::fmt::ToString(dungeonID), dungeonTriesData);
    set_IsDirty(true);
}

bool GamePlayer::DeductEliteDungeonTries(uint32_t dungeonID)
{
    if (!time_based_resources)
        return false;
    if (Ref<TimeBasedResource> tries = GetEliteDungeonTriesTBR(dungeonID))
        return tries->DeductValue(1);
    // The day for tries runs from the first try, not from the configured hour that the refreshes
    // use. The first try leaves 2 of 3.
    SetEliteDungeonTriesTBR(dungeonID, NewDailyRecord(get_GetUniqueID(), kEliteTries, Now(), kEliteTries - 1));
    return true;
}

void GamePlayer::RefreshEliteDungeon(uint32_t dungeonID)
{
    Ref<TimeBasedResource> tries = GetTimeBasedResource(objrt::fmt::ToString(dungeonID));
    if (!tries)
        return;
    // Adds just what is missing, 2 for a record at 1 of 3. The record stays in the map, now full,
    // until the next DailyRecord read drops it.
    tries->AddValue(tries->max_value - tries->value);
    set_IsDirty(true);
}

// A record's total is the experience at which its level ends, counted from the very start. With
// totals of 100 and 250 for levels 1 and 2, 99 is level 1, 100 is level 2, and 250 is level 3 if
// the table has three records. Without a table the level is 1.
int32_t GamePlayer::GetCurrentLevel()
{
    Ref<MetaTable<MPlayerExp>> table = LevelTable();
    if (!table || !table->data || table->data->get_Count() == 0)
        return 1;
    int32_t count = table->data->get_Count();
    int32_t experience = get_exp();
    // The last answer, while the same record map (held, so that it is this one) is
    // unchanged since (its version counts every insertion, overwrite and removal) and
    // the experience is the same: the walk below would find the same level again.
    struct Memo
    {
        objrt::Handle<MetaTable<MPlayerExp>::Records> map;
        int32_t version = 0, count = -1, experience = 0, level = 0;
    };
    static Memo* const memo = new Memo; // outlives the runtime's statics
    const int32_t version = table->data->Object()->_version;
    if (memo->count == count && memo->version == version && memo->experience == experience &&
        memo->map.Target().Raw() == table->data.Raw())
        return memo->level;
    // Experience past every total ends the walk without a match, which makes the record count the
    // top level.
    int32_t found = count;
    for (int32_t level = 1; level <= count; ++level)
    {
        Ref<MPlayerExp> record = nullptr;
        // A gap in the table is stepped over, so the walk goes on to the levels above it.
        if (!table->data->TryGetValue(LevelKey(level), record) || !record)
            continue;
        // Negative experience is tested by itself: cast to unsigned it would be huge and land the
        // player at the top level.
        if (experience < 0 || static_cast<uint32_t>(experience) < record->get_TotalExp())
        {
            found = level;
            break;
        }
    }
    if (memo->map.Target().Raw() != table->data.Raw())
        memo->map = objrt::Handle<MetaTable<MPlayerExp>::Records>(table->data);
    memo->version = version;
    memo->count = count;
    memo->experience = experience;
    memo->level = found;
    return found;
}

// Counts from where the level began, which is the total of the level before. With a total of 100
// for level 1 and 130 experience the answer is 30. Level 1 begins at 0, so there the experience is
// returned whole.
float GamePlayer::GetCurrentExpForThisLevel()
{
    int32_t level = GetCurrentLevel();
    if (level == 1)
        return static_cast<float>(get_exp());
    Ref<MPlayerExp> before = LevelRecord(level - 1);
    if (!before)
        return 0.0f;
    // The subtraction runs in 64 bits so that it cannot wrap as an unsigned one would.
    return static_cast<float>(static_cast<int64_t>(get_exp()) - before->get_TotalExp());
}

// Gives the width of the current level: with totals of 100 and 250, level 2 spans 150. The top
// level has nothing after it and returns 0, and so does a missing record, which
// GetCurrentExpPercent relies on.
float GamePlayer::GetNextLevelRequiredExpForThisLevel()
{
    int32_t level = GetCurrentLevel();
    Ref<MetaTable<MPlayerExp>> table = LevelTable();
    int32_t count = table && table->data ? table->data->get_Count() : 0;
    if (level >= count)
        return 0.0f;
    Ref<MPlayerExp> record = LevelRecord(level);
    if (!record)
        return 0.0f;
    const uint32_t total = static_cast<uint32_t>(record->get_TotalExp());
    if (total == 0)
        return 0.0f;
    if (level == 1)
        return static_cast<float>(total);
    Ref<MPlayerExp> before = LevelRecord(level - 1);
    const uint32_t start = before ? static_cast<uint32_t>(before->get_TotalExp()) : 0u;
    return static_cast<float>(total - start);
}

void GamePlayer::ChangePlayerName(Ref<System::String> newName)
{
    name = newName;
    set_IsDirty(true);
}

bool GamePlayer::IsDefaultName()
{
    return !name || name->Length() == 0 || objrt::ToUtf8(name) == DEFAULT_NAME;
}

// A green badge on one unit decides the answer at once. A red one is only remembered, since a
// later unit may still be green, and units without a value are skipped.
NotifType GamePlayer::GetUnitNotification()
{
    if (!units)
        return NotifType::None;
    bool red = false;
    for (auto entry : *units)
    {
        if (!entry.value)
            continue;
        NotifType badge = entry.value->GetNotifType();
        if (badge == NotifType::Green)
            return NotifType::Green;
        red = red || badge == NotifType::Red;
    }
    return red ? NotifType::Red : NotifType::None;
}

void GamePlayer::IncreaseAllLimits_DEBUG()
{
    item_inventory_capacity_purchased = 200;
    friend_capacity_purchased = 100;
    unit_inventory_capacity_purchased = -9699;
    set_IsDirty(true);
}

void GamePlayer::SetPlayerAvatar(int32_t unitID)
{
    player_avatar_id = unitID;
    set_IsDirty(true);
}

int32_t GamePlayer::GetShownAvatarID()
{
    // An avatar id of 0 means none was chosen, and the leader unit is shown in its place.
    return player_avatar_id != 0 ? player_avatar_id : static_cast<int32_t>(GetCurrentLeaderUnitID());
}

float GamePlayer::GetCurrentExpPercent()
{
    // At the top level the span is 0: the bar shows full rather than NaN.
    float span = GetNextLevelRequiredExpForThisLevel();
    if (span == 0.0f)
        return 1.0f;
    // With 30 gained of a span of 150 the bar stands at 0.2.
    return GetCurrentExpForThisLevel() / span;
}

// Sets only the energy cap from the current level and leaves the energy held as it is. It has to
// run again after a level change, because the record keeps its own copy of the maximum.
void GamePlayer::SetConfiguration()
{
    Ref<TimeBasedResource> energy = GetTimeBasedResource(String::NewUtf8(GameConstant::KEY_ENERGY));
    Ref<MPlayerExp> level = LevelRecord(GetCurrentLevel());
    if (energy)
        energy->max_value = level ? level->get_Stamina() : 0;
}

// Returns the number of levels gained, 0 when there are none. The experience is stored and marked
// dirty in either case.
int32_t GamePlayer::AddXP(int32_t xp)
{
    int32_t before = GetCurrentLevel();
    set_exp(get_exp() + xp);
    set_IsDirty(true);
    // The level follows from the experience just stored, so it has to be read a second time to see
    // a gain.
    int32_t after = GetCurrentLevel();
    if (after <= before)
        return 0;
    SetConfiguration();
    Ref<TimeBasedResource> energy = GetTimeBasedResource(String::NewUtf8(GameConstant::KEY_ENERGY));
    // The energy bonus comes from the record of the level held before the gain, so the level read
    // at the top is still needed here.
    Ref<MPlayerExp> old = LevelRecord(before);
    if (energy && old)
        energy->value += old->get_StaminaIncrease();
    AnalyticsManager::trackPlayerLevel(before, after, xp);
    if (achievementMGR)
        achievementMGR->AchievmentActionCompleted(AchievementType::ReachedPlayerLevel, 0u, after);
    return after - before;
}

// Does nothing when the popup service, the status layer or its handler is absent, so gold can also
// change while no status bar is shown.
void GamePlayer::UpdateStatusUI()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    PopupService::GameObjectRef bar = popups ? popups->GetShowStatusLayerObj() : PopupService::GameObjectRef{};
    if (!VantaEngine::Object::op_Implicit(bar))
        return;
    if (Ref<StatusLayerHandler> status = bar->GetComponentInChildren<StatusLayerHandler>();
        VantaEngine::Object::op_Implicit(status))
        status->updateData();
}

bool GamePlayer::AddGold(uint32_t amount)
{
    bool added = AddResource(String::NewUtf8(GameConstant::KEY_RESOURCE_GOLD), amount, true);
    if (added)
        UpdateStatusUI();
    return added;
}

// A refusal is not silent: it opens the popup that offers to convert into gold. Crafting uses this
// on purpose by calling it when it knows the gold is short. Code that only wants to test the
// balance should compare GetGold.
bool GamePlayer::DeductGold(uint32_t amount)
{
    bool taken = DeductResource(String::NewUtf8(GameConstant::KEY_RESOURCE_GOLD), amount);
    if (taken)
        UpdateStatusUI();
    else if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowConvertGoldPopup();
    return taken;
}

int32_t GamePlayer::GetCurrentFriendLimit()
{
    // The level's capacity ("player_xp" FriendLimit, 20 at level 1 in the shipped tables)
    // and the purchased one, at most 100. The purchased slots alone would be the limit of
    // a player record that carries them, but nothing hands them out: a new player starts
    // at 0, the server's player answer carries no "fcp", and no purchase raises it, so a
    // limit of the purchased slots alone would refuse every friend to every player.
    int64_t limit = std::max(0, friend_capacity_purchased);
    if (Ref<MPlayerLevel> level = LookUpOrNone(GetCurrentLevel(), "player_xp").As<MPlayerLevel>())
        limit += std::max(0, level->get_FriendLimit());
    // A level limit of 20 with 15 purchased gives 35, and with 90 purchased it stops at 100.
    // Negative parts count as 0, and the sum is kept in 64 bits until it is capped.
    return static_cast<int32_t>(std::min<int64_t>(limit, kFriendMaxLimit));
}
}

namespace game
{
// A level begins where the one before it ends, so the record read is that of `level - 1`: with a
// total of 100 for level 1, level 2 begins at 100. Level 1 asks for key "0" and gets 0 when there
// is no such record.
int32_t GamePlayer::GetExpAtLevel(int32_t level)
{
    Ref<MetaTable<MPlayerExp>> table = LevelTable();
    Ref<MPlayerExp> record = nullptr;
    if (!table || !table->data || !table->data->TryGetValue(objrt::fmt::ToString(level - 1), record) || !record)
        return 0;
    return static_cast<int32_t>(record->get_TotalExp());
}

// This is the total from the very start at which the current level ends, not what is still to be
// earned: a player with 130 experience in a level that ends at 250 gets 250. At the top level it
// is 0.
uint32_t GamePlayer::GetNextLevelExp()
{
    Ref<MetaTable<MPlayerExp>> table = LevelTable();
    if (!table || !table->data)
        return 0;
    int32_t level = GetCurrentLevel();
    if (level >= table->data->get_Count())
        return 0;
    Ref<MPlayerExp> record = LevelRecord(level);
    return record ? record->get_TotalExp() : 0;
}
}
