// A won battle: its rating, the history and quest-map progress it records, the
// achievement and analytics reports, and the granting of its result; and the
// per-wave bookkeeping of a running battle.
#include "game/base/GameLoader.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/base/server/ServerService.h"
#include "game/battle/data/BattleResumeData.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/online/AnalyticsManager.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"

#include <cmath>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using namespace UlviBase::Analytics;

namespace
{
Ref<String> Text(const char* text)
{
    return String::NewUtf8(text);
}

void Report(AchievementType type, int32_t value, int32_t amount)
{
    GameUtility::GetAchievementManager()->AchievmentActionCompleted(type, value, amount);
}

// Wraps the record so that the value comes back typed as an integer. GetAreaCompletedStars tests
// for the key before calling this, because a record may lack it.
int32_t ReadInt(const Ref<Dict>& record, const char* key)
{
    return objrt::New<UlviBase::DictionaryExtended>(record)->Get<int32_t>(key);
}

// Boxing keeps the enum's type with the value, so ToString can name it instead of printing a bare
// number.
template <class E> Ref<String> NameOf(E value)
{
    return objrt::Box(value)->ToString();
}
}

// Counts the units whose remaining share is 0 or less. Shares of 1.0, 0.4 and 0 make one fallen
// unit and give 2 stars; an empty dictionary has none fallen and gives 3.
int32_t BattleData::RateBattle(Ref<BattleCompleteData> data)
{
    if (!data || !data->units)
        return 1;
    int32_t fallen = 0;
    for (auto entry : *data->units)
        if (entry.value * 100.0f <= 0.0f)
            ++fallen;
    return fallen == 0 ? 3 : fallen == 1 ? 2 : 1;
}

// Writes into the existing m_lastStageResult, which must not be null. It has to run before the
// grant, so that the percentage is the one from before AddXP, and before BattleCompleted clears
// the selected ally.
void BattleData::FillResult(Ref<MDungeonData> dungeon, int32_t stars)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    m_lastStageResult->m_dungeonData = dungeon;
    m_lastStageResult->stars = stars;
    // At the top level the span is 0: the guarded percent reads full.
    m_lastStageResult->m_lastExpPercent = player->GetCurrentExpPercent();
    m_lastStageResult->m_ally = player->GetOtherData(Text(GameConstant::KEY_SELECTED_ALLY)).As<SocialPlayer>();
}

// Settles a won battle along one of two paths, chosen by event_data. A finished quest answers
// false just as an unknown dungeon does, so the answer tells an event battle from the rest, not
// success from failure.
bool BattleData::BattleCompleted(Ref<BattleCompleteData> data)
{
    Ref<MDungeonData> dungeon = GameUtility::GetDungeonData(qid);
    if (!dungeon)
        return false;
    // Units that belong to an ally are skipped, as are empty keys; BattleFinished reaches the
    // player's own units.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (data && data->units)
        for (auto entry : *data->units)
            if (entry.key && !player->IsAllyUnit(entry.key))
                entry.key->BattleFinished();
    int32_t stars = RateBattle(data);
    bool answer = false;

    if (event_data)
    {
        FillResult(dungeon, stars);
        DUNGEON_TYPE type = dungeon->get_DungeonType();
        if (type == DUNGEON_TYPE::Gold || type == DUNGEON_TYPE::Exp)
            Report(AchievementType::VortexGoldShardQuestCompleted, 1, 1);
        else if (type == DUNGEON_TYPE::Evolve)
            Report(AchievementType::VortexMaterialQuestCompleted, 1, 1);
        // The event leaves an empty record, without a star count. GetAreaCompletedStars counts
        // such a record as one star.
        player->SavePlayerHistory(Text("level_stats"), dungeon->get_ID(), objrt::New<Dict>());
        player->set_IsDirty(true);
        // Without an event record the analytics report is skipped, but the battle still counts as
        // completed.
        Ref<MEventData> eventRecord = player->GetOtherData(Text(GameConstant::KEY_MEVENT_DATA)).As<MEventData>();
        if (eventRecord)
        {
            // No integer under the difficulty reads as the easiest.
            Ref<System::Object> stored = player->GetOtherData(Text(GameConstant::KEY_MEVENT_DIFFICULTY));
            // The type is checked before unboxing, since the stored object may be missing or hold
            // something other than an integer.
            int32_t difficulty = stored && stored->klass() == objrt::ClassOf<int32_t>()
                                     ? objrt::Unbox<int32_t>(stored)
                                     : 0;
            // The element names the event when it has one; otherwise the event's dungeon type
            // does.
            Ref<String> kind = eventRecord->get_DungeonElementType() != ELEMENT_TYPE::NONE
                                   ? NameOf(eventRecord->get_DungeonElementType())
                                   : NameOf(eventRecord->get_EventDungeonType());
            AnalyticsManager::TrackVortexComplete(kind, NameOf(static_cast<DIFFICULTY>(difficulty)),
                                                  player->GetCurrentLevel());
        }
        answer = true;
    }
    else
    {
        MarkCurrentLevelCompleted(dungeon);
        // Read before anything is saved below: a missing record is what marks a first clear, and
        // an existing one holds the earlier stars and the claimed reward.
        Ref<Dict> history = player->GetPlayerHistory(Text("level_stats"), dungeon->get_ID());
        Ref<GamePlayer::UnitList> formation = player->GetFormation(player->curr_formation_id);
        // Empty formation slots are null and take no share. With 100 unit experience and three
        // filled slots of five, each unit gets floor(100 / 3) = 33, and the remainder is dropped.
        int32_t members = 0;
        for (int32_t i = 0; formation && i < formation->get_Count(); ++i)
            if (formation->get_Item(i))
                ++members;
        m_lastStageResult->exp = dungeon->get_PlayerExp();
        // No unit in the squad shares nothing out.
        m_lastStageResult->unitExp =
            members == 0 ? 0
                         : static_cast<int32_t>(std::floor(static_cast<float>(dungeon->get_UnitExp()) /
                                                           static_cast<float>(members)));
        // Gold is added to what the result already holds, whereas the experience values above
        // replace theirs.
        m_lastStageResult->gold += dungeon->get_GoldReward();
        FillResult(dungeon, stars);

        bool normal = dungeon->IsNormal(), elite = dungeon->IsElite();
        bool rewrite = false;
        int32_t claimed = 0;
        // Takes the stars newly won, not the rating, so that the totals don't count a dungeon's
        // earlier stars again. Dungeons whose BigNode is not 1 add nothing, nor do those that are
        // neither normal nor elite. The three-star report tests the rating itself, so going from 2
        // to 3 adds one star and also sends that report.
        auto addStars = [&](int32_t gained) {
            if (dungeon->get_BigNode() != 1)
                return;
            if (normal)
            {
                player->totalQuestStars += gained;
                Report(AchievementType::LevelClearedWithAtLeastYStars, 0, gained);
                if (stars == 3)
                    Report(AchievementType::ZoneCompletedWithStars, dungeon->get_Chapter(), 1);
            }
            else if (elite)
            {
                player->totalEliteQuestStars += gained;
                Report(AchievementType::LevelClearedWithAtLeastYStars, 2, gained);
                if (stars == 3)
                    Report(AchievementType::EliteZoneCompletedWithStars, dungeon->get_Chapter(), 1);
            }
        };
        // First clear: the cleared counters and the completion analytics move here and not on a
        // replay, and all the stars count as new.
        if (!history)
        {
            rewrite = true;
            if (normal)
                ++player->totalNormalDungeonCleared;
            else if (elite)
                ++player->totalEliteDungeonCleared;
            addStars(stars);
            Ref<String> kind = Text(elite ? "Elite" : "Normal");
            AnalyticsManager::TrackDungeonComplete(kind, dungeon->get_RefName());
            AnalyticsManager::TrackDungeonCompleteWithLevel(kind, dungeon->get_RefName(), player->GetCurrentLevel());
        }
        else
        {
            // Carried over into the rewritten record; otherwise a better rating would reset the
            // claimed three-star reward.
            claimed = ReadInt(history, GameConstant::KEY_REWARD_CLAIMED_FOR_STAR_3);
            int32_t before = ReadInt(history, GameConstant::KEY_LEVEL_STARS_GAINED);
            // A replay matters here only when it beats the record. With 1 star before and 3 now,
            // addStars gets 2; an equal or lower rating leaves the old record as it is.
            if (stars > before)
            {
                rewrite = true;
                addStars(stars - before);
            }
        }
        // Sent for replays too, unlike the star reports above.
        if (normal)
            Report(AchievementType::QuestCompleted, 1, 1);
        else if (elite)
            Report(AchievementType::QuestCompleteElite, 1, 1);
        if (rewrite)
        {
            // The record is built anew rather than edited, so every key that must survive has to
            // be added here.
            Ref<Dict> record = objrt::New<Dict>();
            record->Add(Text(GameConstant::KEY_LEVEL_DIAMONDS_GAINED), objrt::Box(int32_t{0}));
            record->Add(Text(GameConstant::KEY_LEVEL_STARS_GAINED), objrt::Box(stars));
            record->Add(Text(GameConstant::KEY_REWARD_CLAIMED_FOR_STAR_3), objrt::Box(claimed));
            player->SavePlayerHistory(Text("level_stats"), dungeon->get_ID(), record);
            player->set_IsDirty(true);
        }

        int32_t chapter = dungeon->get_Chapter();
        // Fetched before the zone record is written below, so that an existing one is not
        // replaced.
        Ref<Dict> zone = player->GetPlayerHistory(Text("parent_zone"), chapter);
        Report(AchievementType::LevelCleared, static_cast<int32_t>(dungeon->get_ID()), 1);
        // Must follow the saving of level_stats above, because the average reads the history and
        // should include this battle's stars.
        int32_t average = GetAreaCompletedStars(chapter);
        if (average != -1 && !zone)
        {
            m_lastStageResult->m_zoneCompleted = true;
            // The values sit one level down, under the chapter number as text: chapter 4 is stored
            // as "4" holding the stars and the claim mark.
            Ref<Dict> inner = objrt::New<Dict>();
            inner->Add(Text(GameConstant::KEY_LEVEL_STARS_GAINED), objrt::Box(average));
            inner->Add(Text(GameConstant::KEY_REWARD_CLAIMED_FOR_STAR_3), objrt::Box(int32_t{0}));
            Ref<Dict> record = objrt::New<Dict>();
            record->Add(String::NewUtf8(std::to_string(chapter)), inner);
            player->SavePlayerHistory(Text("parent_zone"), chapter, record);
        }
        // Comes after the result is filled and the history saved, since it both grants the result
        // and posts the game state.
        GiveEndBattleReward(false);
        player->ClearExtraInfo(Text(GameConstant::KEY_CURRENT_SELECTED_LEVEL), nullptr);
    }
    // Done on both paths, once FillResult has copied the ally into the result.
    player->ClearOtherData(Text(GameConstant::KEY_SELECTED_ALLY));
    return answer;
}

// Moves the quest map forward, never back: with the current node at 12, replaying a dungeon whose
// next is 8 changes nothing. Dungeons that are not normal leave the map alone.
void BattleData::MarkCurrentLevelCompleted(Ref<MDungeonData> dungeonData)
{
    if (!dungeonData || !dungeonData->IsNormal())
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    int32_t shown = player->m_selectedChapter;
    if (dungeonData->get_NextDungeonId() > player->m_curNormalNode)
    {
        player->m_curNormalNode = dungeonData->get_NextDungeonId();
        Ref<MDungeonData> next = GameUtility::GetDungeonData(static_cast<uint32_t>(dungeonData->get_NextDungeonId()));
        if (next && next->get_Chapter() > shown)
            player->m_selectedChapter = dungeonData->get_Chapter();
    }
}

// Quests without a record add nothing to the sum but still count in the divisor. Four quests with
// 3 stars, 3 stars, a record without stars and no record give (3 + 3 + 1 + 0) / 4 = 1.
int32_t BattleData::GetAreaCompletedStars(int32_t chapterId)
{
    auto quests = GameUtility::GetDungeonNodeList(chapterId, DUNGEON_TYPE::Normal);
    if (quests->get_Count() == 0)
        return -1;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    int32_t sum = 0;
    for (Ref<MDungeonData> quest : *quests)
    {
        Ref<Dict> record = player->GetPlayerHistory(Text("level_stats"), quest->get_ID());
        if (!record)
            continue;
        Ref<Dict> typed = record;
        sum += typed->ContainsKey(Text(GameConstant::KEY_LEVEL_STARS_GAINED))
                   ? ReadInt(typed, GameConstant::KEY_LEVEL_STARS_GAINED)
                   : 1;
    }
    return sum / quests->get_Count();
}

// Does nothing without a result. The result stays in place afterwards, so calling this twice
// grants it twice.
void BattleData::GiveEndBattleReward(bool usingPassTicket)
{
    if (!m_lastStageResult)
        return;
    // Granting comes first so that the posted state already contains the rewards.
    AddBattleRewardIntoGameState(m_lastStageResult, usingPassTicket);
    GameUtility::GetGameStateManager()->PostGameStateOnS3();
}

// Pays out each part of the result to the player and reports items, equipment and shards to
// analytics. Any of the lists may be null, which counts as empty.
void BattleData::AddBattleRewardIntoGameState(Ref<StageResult> reward, bool usingPassTicket)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    AREA source = event_data ? AREA::VORTEX : AREA::MISSION;
    // The levels gained are written back into the result, so whoever reads it after the grant
    // finds them there.
    reward->m_totalLevelGain = player->AddXP(reward->exp);
    player->AddGold(static_cast<uint32_t>(reward->gold));
    for (int32_t i = 0; reward->units && i < reward->units->get_Count(); ++i)
    {
        // Ownership is tested entry by entry, after the earlier entries were granted. A unit the
        // player already has is turned into shards of that unit.
        uint32_t kind = static_cast<uint32_t>(reward->units->get_Item(i));
        if (player->IsUnitExist(kind, UnitType::FULL_UNIT))
            player->AddUnitShard(kind, GameUtility::GetShardAmount(kind));
        else
            player->AddUnit(kind, false, false);
    }
    // The list holds one id per piece, so an id listed three times is granted and reported three
    // times with amount 1.
    for (int32_t i = 0; reward->material_ids && i < reward->material_ids->get_Count(); ++i)
    {
        Ref<Item> item = player->AddItem(static_cast<uint32_t>(reward->material_ids->get_Item(i)), 1);
        AnalyticsManager::trackItems(item->itemId, item->get_ID(),
                                     item->isConsumable() ? ITEM_TYPE::CONSUMABLE : ITEM_TYPE::MATERIAL, source, 1);
    }
    for (int32_t i = 0; reward->equipments && i < reward->equipments->get_Count(); ++i)
    {
        Ref<Equipment> equipment = player->AddEquipment(static_cast<uint32_t>(reward->equipments->get_Item(i)), 1);
        if (Ref<MItemEquipment> meta = equipment->GetMetaEquipment())
            AnalyticsManager::trackItems(equipment->equipmentId, equipment->get_ID(),
                                         TrackingConstants::GetEquipmentType(meta), source, 1);
    }
    // A pass ticket gives the squad no unit experience; the player's experience and gold above are
    // granted either way.
    if (!usingPassTicket)
        if (Ref<GamePlayer::UnitList> formation = player->GetFormation(player->curr_formation_id))
            for (Ref<Unit> unit : *formation)
                if (unit)
                    unit->AddXP(reward->unitExp);
    if (reward->unit_shards)
        for (auto entry : *reward->unit_shards)
        {
            player->AddUnitShard(entry.key, entry.value);
            AnalyticsManager::trackUnitShard(entry.key, AREA::MISSION, entry.value);
        }
}

// The wave number is that of the wave just finished. Without resume data the battle still advances
// and an event's progress is still sent; just the saving is skipped.
void BattleData::WaveCompleted(int32_t waveNumber, Ref<BattleResumeData> data)
{
    // The sum is done unsigned because signed overflow is undefined in C++. Finishing wave 2 makes
    // 3 current, and AddWaveReward files later drops under 3.
    curr_wave = static_cast<int32_t>(static_cast<uint32_t>(waveNumber) + 1u);
    Ref<Dict> resume = data ? data->ToDict() : nullptr;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    const char* entryKey = GameConstant::KEY_QUEST_BATTLE_TEMP_DATA;
    if (event_data)
    {
        Ref<Dict> progress = objrt::New<Dict>();
        progress->Add(Text("event_mission_id"), objrt::Box(event_data->event_mission_id));
        progress->Add(Text("event_type"), objrt::Box(event_data->event_type));
        // The server gets the finished wave, not the already advanced curr_wave.
        progress->Add(Text("current_wave"), objrt::Box(waveNumber));
        // Queued; nothing waits for the answer.
        UlviBase::Service::Get<UlviBase::ServerService>()->EventProgress(progress, 0, nullptr);
        entryKey = GameConstant::KEY_EVENT_BATTLE_TEMP_DATA;
    }
    if (!resume)
        return;
    // The entry must already exist under the key for this kind of battle; it is not created here,
    // and without it the wave is not saved.
    Ref<Dict> entry = player->GetExtraInfo(Text(GameConstant::KEY_CURRENT_SELECTED_LEVEL), Text(entryKey));
    if (!entry)
        return;
    // Replaces the units stored after an earlier wave, so the entry holds the latest state alone.
    entry->set_Item(Text(GameConstant::KEY_BATTLE_UNITS_DATA), resume);
    player->SaveExtraInfo(Text(GameConstant::KEY_CURRENT_SELECTED_LEVEL), Text(entryKey), entry);
}

// Creates the dictionary and the wave's list on first use. The key is curr_wave at the time of the
// call, so a finished wave's drops must be added before WaveCompleted moves on.
void BattleData::AddWaveReward(Ref<RewardItem> item)
{
    if (!drop_items)
        drop_items = objrt::New<DropItems>();
    Ref<RewardItems> list = nullptr;
    if (!drop_items->TryGetValue(curr_wave, list))
    {
        list = objrt::New<RewardItems>();
        drop_items->Add(curr_wave, list);
    }
    list->Add(item);
}

// Needs an event, its waves and a result, and raises a null reference otherwise. The stars are
// those FillResult stored, so BattleCompleted has to run first for them to describe this battle.
Ref<Dict> BattleData::GetEventParameters()
{
    if (!event_data || !waves || !m_lastStageResult)
        objrt::ThrowNullReference("The battle has no event, waves or result.");
    Ref<Dict> parameters = objrt::New<Dict>();
    parameters->Add(Text("event_mission_id"), objrt::Box(event_data->event_mission_id));
    parameters->Add(Text("event_type"), objrt::Box(event_data->event_type));
    // Here the key carries the total number of waves, while WaveCompleted sends the wave just
    // finished under the same key.
    parameters->Add(Text("current_wave"), objrt::Box(waves->get_Count()));
    parameters->Add(Text("stars"), objrt::Box(m_lastStageResult->stars));
    return parameters;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleCompleteData, "", "BattleCompleteData")
{
    using T = game::BattleCompleteData;
    c.Field("units", &T::units, Public);
    c.Ctor(&T::ctor);
}

// The names and numbers must match the DIFFICULTY enum in the header. BattleCompleted casts the
// stored integer to this type and reports its name, so a stored 1 stands for NORMAL.
OBJRT_REGISTER(game::DIFFICULTY, "", "DIFFICULTY")
{
    c.Enum({{"EASY", 0}, {"NORMAL", 1}, {"HARD", 2}});
}
