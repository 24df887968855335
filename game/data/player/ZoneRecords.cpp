// A zone's quest progress, the peddler's stay, the day's gem conversions and the
// operations of a stage's result.
#include "game/data/player/PlayerRecords.h"

#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/base/server/ServerService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/ConversionRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/EventRecords.h"
#include "game/ui/PopupService.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/data/records/VipRecords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

namespace game
{
using objrt::Ref;
using System::String;
using Levels = System::Collections::Generic::List<Ref<MLevelStats>>;

namespace
{
Ref<MLevelStats> Level(uint32_t id)
{
    return records::LookUp(id, "level_stats").As<MLevelStats>();
}
}

// ---- zones

void ParentZone::RefreshMeta()
{
    UlviBase::StateObject::RefreshMeta();
    // The cached level record goes with the refresh, so the next GetLevelStats looks it up again
    // instead of returning one held from before.
    levelStats = nullptr;
}

// The found record is cached in levelStats. A failed look-up leaves the cache null and is tried
// again at the next call.
Ref<MLevelStats> ParentZone::GetLevelStats()
{
    if (levelStats)
        return levelStats;
    // A zone with no current quest takes the reached one, and the choice is written back to the
    // field: with current 0 and reached 12, current becomes 12.
    if (curr_quest_id == 0)
        curr_quest_id = reached_quest_id;
    levelStats = Level(curr_quest_id);
    return levelStats;
}

// Gives the whole zone's quests for allQuest, which passes -1, or else those asked for with the
// current quest's level id. The result is null when the zone or the current level has no record.
Ref<Levels> ParentZone::GetZoneQuests(bool allQuest)
{
    Ref<MParentZone> zone = GetMParentZone();
    if (!zone)
        return nullptr;
    if (allQuest)
        return zone->GetQuests(-1);
    Ref<MLevelStats> current = GetLevelStats();
    return current ? zone->GetQuests(current->get_LevelId()) : nullptr;
}

// Quests are ordered by level id, then by node id. With level 3, node 2 reached, a quest at level
// 2, node 9 and one at level 3, node 2 are kept, while level 3, node 3 is left out. Null means
// that there was nothing to filter.
Ref<Levels> ParentZone::GetUnlockedQuests()
{
    Ref<MLevelStats> reached = Level(reached_quest_id);
    Ref<MParentZone> zone = GetMParentZone();
    if (!reached || !zone)
        return nullptr;
    Ref<Levels> quests = zone->GetQuests(reached->get_LevelId());
    if (!quests || quests->get_Count() == 0)
        return nullptr;
    auto unlocked = objrt::New<Levels>();
    for (int32_t i = 0; i < quests->get_Count(); ++i)
    {
        Ref<MLevelStats> quest = quests->get_Item(i);
        if (!quest)
            continue;
        if (quest->get_LevelId() < reached->get_LevelId() ||
            (quest->get_LevelId() == reached->get_LevelId() && quest->get_NodeId() <= reached->get_NodeId()))
            unlocked->Add(quest);
    }
    return unlocked;
}

void ParentZone::ChangeQuestID(uint32_t questId)
{
    // Progress moves forward or stays. From level 3, node 2, a quest at level 3, node 1 is refused
    // and one at level 4, node 1 is taken. While nothing is reached yet, the id is taken without
    // looking up its record.
    if (reached_quest_id != 0)
    {
        Ref<MLevelStats> before = Level(reached_quest_id);
        Ref<MLevelStats> after = Level(questId);
        if (!before || !after)
            return;
        if (before->get_LevelId() > after->get_LevelId())
            return;
        if (before->get_LevelId() == after->get_LevelId() && before->get_NodeId() > after->get_NodeId())
            return;
    }
    reached_quest_id = questId;
    curr_quest_id = questId;
    // The cache belongs to the former current quest. Kept, it would make GetLevelStats and
    // GetZoneQuests answer for that quest.
    levelStats = nullptr;
}

void ParentZone::SaveTempData(Ref<UlviBase::Dict> data)
{
    temp_data = data;
    MarkPlayerDirty();
}

// ---- the peddler

double ShopPeddlerData::GetTimeRemaining()
{
    // Despite its name, the field holds the offer's expiration time, as set_ShopPeddlerMeta fills
    // it. The result goes below zero once the server clock has passed it.
    return m_floatPeddlerAcquiredTime - static_cast<double>(GameUtility::GetCurrentServerTime());
}

void ShopPeddlerData::AquireShopPeddler(int32_t type)
{
    // An active offer is kept, and no request is sent for another.
    if (IsPeddlerActive())
        return;
    m_currentType = type;
    Ref<ShopPeddlerData> self(this);
    // The request carries the type raised by two, so type 0 is sent as 2, while m_currentType
    // keeps the plain value. The reply arrives in GetPeddlerItemsRequestCompleted.
    UlviBase::Service::Get<UlviBase::ServerService>()->GetPeddlerItems(
        0, type + 2, objrt::NewDelegate<UlviAction>(self, &ShopPeddlerData::GetPeddlerItemsRequestCompleted));
}

void ShopPeddlerData::set_ShopPeddlerMeta(Ref<MShopPeddlerMainData> value)
{
    m_shopPeddlerData = value;
    if (value)
        m_floatPeddlerAcquiredTime = value->get_ExpirationTime();
}

void ShopPeddlerData::GetPeddlerItemsRequestCompleted(Ref<objrt::Array<Ref<System::Object>>> param)
{
    // An empty argument list or an object of another type counts as no response, which the test
    // below handles like a failed one.
    Ref<UlviBase::HttpResponse> response =
        param && param->Length() > 0 ? (*param)[0].As<UlviBase::HttpResponse>() : nullptr;
    // The wait for the offer is over, answered or not.
    if (Ref<PopupService> popups = UlviBase::Service::Find<PopupService>();
        popups && VantaEngine::Object::op_Implicit(popups->m_blockingObject))
        popups->m_blockingObject->SetActive(false);
    // A failed reply, or one that can't be decoded or read, leaves the earlier offer in place.
    if (!response || !response->IsSuccess())
        return;
    Ref<String> decoded = response->GetDecodedResponse();
    if (!decoded)
        return;
    if (Ref<MShopPeddlerMainData> offer = UlviBase::Json::Read<MShopPeddlerMainData>(objrt::ToUtf8(decoded)))
        set_ShopPeddlerMeta(offer);
}

// ---- gem conversion

namespace
{
// Month, day and year of the server clock's UTC day.
std::tm ServerDay()
{
    double now = UlviBase::UlviBaseUtilities::GetCurrentServerTimeDiff() + UlviBase::UlviBaseUtilities::GetCurrentTime();
    // Rounding down matters for a fractional time before the epoch: a plain cast would turn -0.5
    // into 0, which is already the next day.
    std::time_t seconds = static_cast<std::time_t>(std::floor(now));
    std::tm day{};
    // The result goes into the caller's own tm, with months from 0 and years from 1900. That is
    // why the users of this day add 1 and 1900.
    gmtime_r(&seconds, &day);
    return day;
}
}

// A difference in any of the three parts makes a new day, so a server clock set back to an earlier
// date counts as one too.
bool GemConversionData::IsNewDay()
{
    std::tm day = ServerDay();
    return day.tm_mon + 1 != m_lastDateConvertedMonth || day.tm_mday != m_lastDateConvertedDay ||
           day.tm_year + 1900 != m_lastDateConvertedYear;
}

// Asking also changes state: on a new day the stored date moves on and the count starts again from
// 0.
int32_t GemConversionData::GetRemainingConversions()
{
    if (IsNewDay())
    {
        std::tm day = ServerDay();
        m_lastDateConvertedMonth = day.tm_mon + 1;
        m_lastDateConvertedDay = day.tm_mday;
        m_lastDateConvertedYear = day.tm_year + 1900;
        m_numConversionsMade = 0;
        m_vipLevelDuringConvert = -1;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // VIP ranks start at 0 and their records at 1, so rank 0 reads record 1. Widening before the
    // addition keeps it from overflowing.
    Ref<MVIPData> vip =
        records::LookUp(static_cast<int64_t>(player->vip_rank) + 1, "vip_info").As<MVIPData>();
    if (!vip)
        return 0;
    // This can be negative when more conversions were made today than the present rank's limit
    // allows.
    return vip->get_GoldConversionLimit() - m_numConversionsMade;
}

int32_t GemConversionData::GetGem()
{
    // The price is that of the next conversion: after two made today, row 3 is read. A missing row
    // gives 0.
    Ref<MGoldConvDrawData> draw =
        records::LookUp(static_cast<int64_t>(m_numConversionsMade) + 1, "gold_conversion_draw").As<MGoldConvDrawData>();
    return draw ? draw->get_GemNeeded() : 0;
}

int32_t GemConversionData::GetGold()
{
    Ref<MGoldConvLevelData> level =
        records::LookUp(GameUtility::GetGamePlayer()->GetCurrentLevel(), "gold_conversion_level").As<MGoldConvLevelData>();
    // The amount is worked out from the player's level and the number of the coming try, which is
    // 1 when none was made today.
    return level ? level->getGoldAmountWithTries(m_numConversionsMade + 1) : 0;
}

bool GemConversionData::ConvertGemToGoldGains(int32_t amount)
{
    // This test must come before the count is raised, because it also resets yesterday's count.
    // The method adds the gold and records the conversion, but takes no gems.
    if (GetRemainingConversions() <= 0)
        return false;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    player->AddGold(static_cast<uint32_t>(amount));
    m_vipLevelDuringConvert = player->vip_rank;
    ++m_numConversionsMade;
    return true;
}

// ---- stage results

namespace
{
// The most units, materials, equipment or shard kinds one event's end adds to a result.
constexpr int32_t kMaxGrantedEntries = 64;

// Adds in 64 bits and clamps: 2000000000 + 2000000000 gives 2147483647 instead of overflowing.
int32_t SaturatingAdd(int32_t a, int32_t b)
{
    const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}
}

void StageResult::AddRewardFromData(Ref<MLevelReward> reward)
{
    gold += reward->get_Coins();
    primary_currency += reward->get_Diamonds();
    // An id of 0 or less is an empty slot. A unit named in two slots is added twice.
    for (int32_t unit : {reward->get_Unit1Id(), reward->get_Unit2Id(), reward->get_Unit3Id()})
        if (unit > 0)
            units->Add(unit);
}

void StageResult::CopyRewardFromEventResult(Ref<MEventEndData> event_data)
{
    // These three values replace what the result held, whereas the grants below are added on top.
    exp = event_data->exp;
    primary_currency = event_data->primary_currency;
    stars = event_data->stars;
    m_fromEvent = true;
    // What the zone and the level of the event granted besides (the gold, the gems,
    // the units' experience, the units, materials and equipment) is the player's too:
    // the end of the battle hands it out and the result shows it.
    for (const Ref<StageResult>& granted : {event_data->zone_rewards, event_data->level_rewards})
    {
        // A result listed as its own grant would double its amounts and read from the lists it is
        // filling.
        if (!granted || granted.Get() == this)
            continue;
        // A negative grant counts as 0, so it can't take away what is already there.
        gold = SaturatingAdd(gold, std::max(granted->gold, 0));
        primary_currency = SaturatingAdd(primary_currency, std::max(granted->primary_currency, 0));
        // A record that names no units' share gives its experience to the units.
        unitExp = SaturatingAdd(unitExp, std::max(granted->unitExp != 0 ? granted->unitExp : granted->exp, 0));
        // The cap looks at the size of the target list, including what it held before: with 60
        // entries present and 10 granted, 4 are added.
        auto append = [](const Ref<IntList>& to, const Ref<IntList>& from) {
            for (int32_t i = 0; to && from && i < from->get_Count() && to->get_Count() < kMaxGrantedEntries; ++i)
                if (from->get_Item(i) > 0)
                    to->Add(from->get_Item(i));
        };
        append(material_ids, granted->material_ids);
        append(units, granted->units);
        append(equipments, granted->equipments);
        // A result without a shard map yet passes the cap test, so its first shard kind can be
        // added.
        if (granted->unit_shards)
            for (auto entry : *granted->unit_shards)
                if (entry.value > 0 && (!unit_shards || unit_shards->get_Count() < kMaxGrantedEntries))
                    AddUnitShard(entry.key, entry.value);
    }
}

bool StageResult::IsEvent()
{
    // The answer comes from the battle the player holds now, not from m_fromEvent, so it can
    // change once that battle data is replaced.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player && player->battleData && player->battleData->event_data;
}

uint32_t StageResult::GetNextUnlockedLocationID()
{
    // 0 stands for no next location when the result has no dungeon record.
    return m_dungeonData ? static_cast<uint32_t>(m_dungeonData->get_NextDungeonId()) : 0u;
}

bool StageResult::IsBigNodeDungeon()
{
    return m_dungeonData && m_dungeonData->get_BigNode() == 1;
}
}
