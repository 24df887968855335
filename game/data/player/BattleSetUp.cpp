// Setting a battle up: a quest's waves, enemies and drops rolled from the
// dungeon's master data with the engine's random source, in a fixed order of
// draws; an event's taken from the server's start answer.
#include "api/services/Random.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/GameVariableRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/ParentZoneRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "game/data/records/RecordFields.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;

// Builds the BattleData that a fight runs on. A quest battle goes from its dungeon record to one
// weighted random group per wave, then to that group's mobs, and last to the drops pinned on those
// mobs. An event battle skips all rolling and takes its waves as given. Both paths start in the
// plain constructor and end in MarkCleared. GamePlayer's two GetBattleForQuest overloads construct
// the object and then make it the player's current battle, and GetUnitsToDisplay reads the
// finished waves back for a preview.
void BattleData::ctor()
{
    UlviBase::StateObject::ctor();
    m_lastStageResult = objrt::New<StageResult>();
}

void BattleData::ctor(uint32_t qId, bool isPass)
{
    ctor();
    qid = qId;
    curr_wave = 1;
    event_data = nullptr;
    m_bPassTicket = isPass;
    // Reads qid to find the dungeon and m_bPassTicket to choose the loot list, so both must be set
    // before this call.
    CreateBattleWaves();
}

// Only the start data is required; eventData and locationData are stored without a check and may
// be null. m_waveMobList is not filled on this path.
void BattleData::ctor(Ref<MEventStartData> eventStartData, Ref<MEventData> eventData, Ref<MEventLocationData> locationData)
{
    ctor();
    if (!eventStartData)
        objrt::ThrowArgumentNull("eventStartData");
    qid = eventStartData->location_id;
    // A current_wave of 0 starts the battle at wave 1, and 2 starts it at wave 3. The sum is done
    // unsigned because signed overflow is undefined in C++.
    curr_wave = static_cast<int32_t>(static_cast<uint32_t>(eventStartData->current_wave) + 1u);
    waves = eventStartData->battle_data;
    event_data = eventStartData;
    m_eventData = eventData;
    m_eventLocationData = locationData;
    MarkCleared();
}

// A record that was found stays in _ref, while a miss is looked up again on the next call.
// Changing qid after a successful call would therefore still return the old dungeon.
Ref<MDungeonData> BattleData::GetDungeonData()
{
    if (!_ref)
        _ref = records::LookUp(qid, "dungeon_stats");
    return _ref.As<MDungeonData>();
}

Ref<MLevelStats> BattleData::GetLevelStats()
{
    // An event's location id names no quest level.
    if (event_data || qid == 0)
        return nullptr;
    return records::LookUp(qid, "level_stats").As<MLevelStats>();
}

// Without a dungeon record the history is asked for qid itself, so an event battle gets its flag
// too. The flag is a snapshot: later changes to the history don't show until this runs again.
void BattleData::MarkCleared()
{
    Ref<MDungeonData> dungeon = GetDungeonData();
    uint32_t id = dungeon ? dungeon->get_ID() : qid;
    m_bCleared = static_cast<bool>(
        GameUtility::GetGamePlayer()->GetPlayerHistory(String::NewUtf8("level_stats"), id));
}

// The draws come in this order: one group per wave, one chance per loot row, then for each drop
// the boss draw (only if there are bosses), the receiver and the quantity. Adding, removing or
// moving a draw changes the outcome of all later ones for the same random state.
void BattleData::CreateBattleWaves()
{
    Ref<MDungeonData> dungeon = GetDungeonData();
    if (!dungeon)
        objrt::ThrowInvalidOperation(("No dungeon_stats record " + std::to_string(qid) + ".").c_str());
    Ref<BattleGroups> groups = dungeon->GetBattleGroupList();
    int32_t total = dungeon->get_TotalWave();
    waves = objrt::New<Waves>(total);
    m_waveMobList = objrt::New<MobUnits>();
    // Wave numbers start at 1 to match get_MobWave, while the list is indexed from 0: wave 3 ends
    // up at index 2.
    for (int32_t wave = 1; wave <= total; ++wave)
    {
        Ref<BattleGroups> ofWave = objrt::New<BattleGroups>();
        // Absent groups are filtered out here, because RandomBattleGroup raises on them.
        for (Ref<MDungeonBattleGroup> group : *groups)
            if (group && group->get_MobWave() == wave)
                ofWave->Add(group);
        Ref<MDungeonBattleGroup> chosen = RandomBattleGroup(ofWave);
        // Null means that the wave has no group, or that its groups' chances are all 0. Raising
        // here stops the battle from being built with a wave missing.
        if (!chosen)
            objrt::ThrowInvalidOperation(("Dungeon " + std::to_string(qid) + " has no battle group to choose for wave " +
                                          std::to_string(wave) + ".")
                                             .c_str());
        Ref<MobGroups> slots = chosen->GetMobGroupList();
        // The sort works on a copy, so the list returned by GetMobGroupList keeps its own order.
        std::vector<objrt::Handle<MDungeonMobGroup>> sorted;
        for (Ref<MDungeonMobGroup> slot : *slots)
            sorted.emplace_back(slot);
        // By position; equal positions keep the table's order.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            // An absent slot counts as position 0 so that the comparison stays consistent;
            // GetMobData drops it afterwards.
            Ref<MDungeonMobGroup> left = a.Target(), right = b.Target();
            return (left ? left->get_MobPos() : 0) < (right ? right->get_MobPos() : 0);
        });
        Ref<MobGroups> ordered = objrt::New<MobGroups>(static_cast<int32_t>(sorted.size()));
        for (const auto& slot : sorted)
            ordered->Add(slot.Target());
        Ref<MobUnits> mobs = GetMobData(ordered);
        Ref<WaveData> data = objrt::New<WaveData>();
        data->mobUnits = mobs;
        waves->Add(data);
        // The flat list holds the same MobUnit objects as the waves, so a drop set through it is
        // also seen through the wave.
        for (Ref<MobUnit> mob : *mobs)
            m_waveMobList->Add(mob);
    }

    // Rolled only after the last wave is built, since a drop may go to a mob of any wave.
    Ref<LootRows> drops = GenerateDropList(dungeon);
    float share = BossDropShare();
    Ref<MobUnits> bosses = objrt::New<MobUnits>();
    for (Ref<MobUnit> mob : *m_waveMobList)
        if (mob->mob_type == static_cast<int32_t>(MobType::BOSS))
            bosses->Add(mob);
    for (Ref<MItemLoot> loot : *drops)
    {
        // With no boss present no random number is used, and even a boss-only loot falls through
        // to the common pool.
        bool toBoss = false;
        if (bosses->get_Count() > 0)
            toBoss = GoesToBoss(VantaEngine::Random::get_value(), share, loot->IsBossOnly());
        // The common pool includes the bosses as well. With one boss and three other mobs, a drop
        // not sent to the boss still has one chance in four of landing there.
        Ref<MobUnits> pool = toBoss ? bosses : m_waveMobList;
        if (pool->get_Count() == 0)
            objrt::ThrowInvalidOperation(("Dungeon " + std::to_string(qid) + " drops loot " +
                                          std::to_string(loot->get_ID()) + " but waves 1 to " + std::to_string(total) +
                                          " hold no enemy to carry it.")
                                             .c_str());
        Ref<MobUnit> receiver = pool->get_Item(VantaEngine::Random::Range(0, pool->get_Count()));
        // The upper bound of Range is exclusive, so 1 is added to make the maximum reachable: a
        // range of 2 to 4 calls Range(2, 5) and yields 2, 3 or 4.
        int32_t quantity = VantaEngine::Random::Range(loot->GetMinRange(),
                                                      static_cast<int32_t>(static_cast<uint32_t>(loot->GetMaxRange()) + 1u));
        receiver->setDropReward(static_cast<int32_t>(loot->get_ItemType()), static_cast<uint32_t>(loot->get_ItemId()), quantity);
    }
    MarkCleared();
}

// The variable holds a whole percentage as text: "25" gives 0.25. The default covers both a
// missing record and a record without a value.
float BattleData::BossDropShare()
{
    Ref<MCustomVariable> variable =
        records::LookUp(GameConstant::CUSTOM_VARIABLE_DROP_RATE_BOSS, "game_variables").As<MCustomVariable>();
    if (!variable || !variable->get_Value())
        return kDefaultBossDropShare;
    return static_cast<float>(objrt::fmt::ParseInt32(variable->get_Value())) / 100.0f;
}

// A weighted choice. With chances 50, 30 and 20 the total is 100; a draw of 65 passes the first
// group, leaving 15, and 30 > 15 picks the second. The chances need not add up to 100, and a group
// with chance 0 can't be picked.
Ref<MDungeonBattleGroup> BattleData::RandomBattleGroup(Ref<BattleGroups> battleGroupList)
{
    if (!battleGroupList || battleGroupList->get_Count() == 0)
        return nullptr;
    uint32_t total = 0;
    for (Ref<MDungeonBattleGroup> group : *battleGroupList)
    {
        // This check covers the second loop too, which uses each group without testing it.
        if (!group)
            objrt::ThrowNullReference("An absent battle group.");
        total += static_cast<uint32_t>(group->get_Chance());
    }
    int32_t drawn = VantaEngine::Random::Range(0, static_cast<int32_t>(total));
    for (Ref<MDungeonBattleGroup> group : *battleGroupList)
    {
        if (group->get_Chance() > drawn)
            return group;
        drawn -= group->get_Chance();
    }
    return nullptr;
}

// Makes a new unit for each slot, in the given order. Two slots with the same mob id become two
// separate units, each able to carry its own drop.
Ref<MobUnits> BattleData::GetMobData(Ref<MobGroups> mobGroupList)
{
    Ref<MobUnits> mobs = objrt::New<MobUnits>();
    for (Ref<MDungeonMobGroup> slot : *mobGroupList)
        if (slot)
            mobs->Add(objrt::New<MobUnit>(static_cast<uint32_t>(slot->get_MobId()), slot->get_MobType(), slot->get_MobPos()));
    return mobs;
}

// Each row is rolled on its own, so one call can yield no drop, several or all of them.
// FinishBattleByPass reaches this again through AddDungeonRewardInResult, which gives every swept
// result a fresh roll.
Ref<BattleData::LootRows> BattleData::GenerateDropList(Ref<MDungeonData> dungeonData)
{
    Ref<LootRows> candidates = m_bPassTicket ? dungeonData->GetTicketLootList() : dungeonData->GetLootList();
    Ref<LootRows> drops = objrt::New<LootRows>();
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
    {
        Ref<MItemLoot> loot = candidates->get_Item(i);
        if (!loot)
            continue;
        // A chance of 25 becomes 0.25, so a draw of 0.25 drops the loot and 0.26 does not.
        // Including equality lets a chance of 100 win even on a draw of exactly 1.0.
        if (VantaEngine::Random::get_value() <= static_cast<float>(loot->get_Chance()) / 100.0f)
            drops->Add(loot);
    }
    return drops;
}

// Returns null when there are no waves at all, but an empty WaveData when the last wave's entry is
// absent. The result is a new container around the battle's own unit objects, so changing a unit
// through it changes the battle.
Ref<WaveData> BattleData::GetUnitsToDisplay()
{
    if (!waves)
        return nullptr;
    Ref<WaveData> shown = objrt::New<WaveData>();
    // An empty list is refused here, before the index below would become -1.
    if (waves->get_Count() == 0)
        objrt::ThrowArgumentOutOfRange("index");
    Ref<WaveData> last = waves->get_Item(waves->get_Count() - 1);
    if (!last)
        return shown;
    if (last->mobUnits)
        for (Ref<MobUnit> mob : *last->mobUnits)
        {
            if (!mob)
                continue;
            // A mob without a group record is shown: else a dungeon's own mobs,
            // which name no group, would leave the screen empty.
            Ref<MMobGroup> group = mob->GetMobGroup();
            if (!group || group->get_DisplayIcon())
                shown->AddMobUnit(mob);
        }
    // Bosses are added without the icon test that the mobs go through.
    if (last->bossUnits)
        for (Ref<BossUnit> boss : *last->bossUnits)
            if (boss)
                shown->AddBossUnit(boss);
    return shown;
}

Ref<BattleData> GamePlayer::GetBattleForQuest(uint32_t qid, bool isPass)
{
    // Stored only once built: a failed set-up leaves the current battle.
    Ref<BattleData> battle = objrt::New<BattleData>(qid, isPass);
    battleData = battle;
    return battle;
}

Ref<BattleData> GamePlayer::GetBattleForQuest(Ref<MEventStartData> data, Ref<MEventData> eventData,
                                              Ref<MEventLocationData> locationData)
{
    // As in the quest overload, the constructor may raise (here on null start data), and the
    // current battle is then left in place.
    Ref<BattleData> battle = objrt::New<BattleData>(data, eventData, locationData);
    battleData = battle;
    return battle;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleData, "", "BattleData")
{
    using T = game::BattleData;
    c.Field("waves", &T::waves, Public);
    c.Field("m_waveMobList", &T::m_waveMobList, Private);
    c.Field("curr_wave", &T::curr_wave, Public);
    c.Field("qid", &T::qid, Public);
    c.Field("special_bonus", &T::special_bonus, Public);
    c.Field("event_data", &T::event_data, Public);
    c.Field("drop_items", &T::drop_items, Public);
    c.Field("m_lastStageResult", &T::m_lastStageResult, Private);
    c.Field("m_bCleared", &T::m_bCleared, Private);
    c.Field("m_bPassTicket", &T::m_bPassTicket, Private);
    c.Field("m_eventData", &T::m_eventData, Private);
    c.Field("m_eventLocationData", &T::m_eventLocationData, Private);
    // The signature in the template argument selects which overload of ctor each of these entries
    // binds.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(uint32_t, bool)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::MEventStartData>, objrt::Ref<game::MEventData>, objrt::Ref<game::MEventLocationData>)>(
        &T::ctor);
    c.Method("GetFileName", &T::GetFileName, Public | Virtual);
    c.Property("waveList", &T::get_waveList, nullptr, Public);
    c.Property("GetEventData", &T::get_GetEventData, nullptr, Public);
    c.Property("eventData", &T::get_eventData, nullptr, Public);
    c.Property("eventLocationData", &T::get_eventLocationData, nullptr, Public);
    c.Property("IsCleared", &T::get_IsCleared, nullptr, Public);
    c.Method("GetLastStageResult", &T::GetLastStageResult, Public);
    c.Method("ClearLastStageResult", &T::ClearLastStageResult, Public);
    c.Method("SetLastStageResult", &T::SetLastStageResult, Public);
    c.Method("GetDungeonData", &T::GetDungeonData, Public);
    c.Method("GetUnitsToDisplay", &T::GetUnitsToDisplay, Public);
    c.Method("GetFormationForBattle", &T::GetFormationForBattle, Public);
    c.Method("BattleCompleted", &T::BattleCompleted, Public);
    c.Method("GiveEndBattleReward", &T::GiveEndBattleReward, Public);
    c.Method("WaveCompleted", &T::WaveCompleted, Public);
    c.Method("AddWaveReward", &T::AddWaveReward, Public);
    c.Method("IsAlreadyRewarded", &T::IsAlreadyRewarded, Public);
    c.Method("GetEventParameters", &T::GetEventParameters, Public);
    c.Method("FinishBattleByPass", &T::FinishBattleByPass, Public);
    c.Method("AddRewardInResult", &T::AddRewardInResult, Private);
    c.Method("ComboActivated", &T::ComboActivated, Public);
    c.Method("GetLevelStats", &T::GetLevelStats, Public);
    c.Method("GetParentZone", &T::GetParentZone, Public);
}

OBJRT_REGISTER(game::MobType, "", "MobType")
{
    // CreateBattleWaves compares mob_type with BOSS as a plain integer, so these numbers have to
    // agree with the ones in the mob data. No name stands for 0.
    c.Enum({{"NORMAL", 1}, {"ELITE", 2}, {"BOSS", 3}});
}
