#pragma once
// The quest battle being fought (never saved): its waves with their enemies and
// the drops each carries, rolled from the dungeon's master data for a quest or
// taken from the server's start answer for an event; the drops filed per wave,
// the wave bookkeeping, and the result the won battle grants.
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EventRecords.h"
#include "game/data/records/QuestLevelRecords.h"
#include "objrt/register.h"

namespace game
{
class MDungeonData;
class MParentZone;
class MDungeonBattleGroup;
class MDungeonMobGroup;
class MItemLoot;
class BattleResumeData;

// The event difficulty kept in the player's other data.
enum class DIFFICULTY : int32_t
{
    EASY = 0,
    NORMAL = 1,
    HARD = 2,
};

// The end of a won fight: every player unit that took part and the share of its
// hit points left, 0 to 1.
class BattleCompleteData : public System::Object
{
    OBJRT_CLASS(BattleCompleteData, System::Object)

public:
    using Shares = System::Collections::Generic::Dictionary<objrt::Ref<Unit>, float>;
    objrt::Ref<Shares> units;

    void ctor() { System::Object::ctor(); }
};

enum class MobType : int32_t
{
    NORMAL = 1,
    ELITE = 2,
    BOSS = 3,
};

class BattleData : public UlviBase::StateObject
{
    OBJRT_CLASS(BattleData, UlviBase::StateObject)

public:
    using Waves = System::Collections::Generic::List<objrt::Ref<WaveData>>;
    using DropItems = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<RewardItems>>;
    using BattleGroups = System::Collections::Generic::List<objrt::Ref<MDungeonBattleGroup>>;
    using MobGroups = System::Collections::Generic::List<objrt::Ref<MDungeonMobGroup>>;
    using LootRows = System::Collections::Generic::List<objrt::Ref<MItemLoot>>;
    // A quest's boss share of the drops when the game variable is missing.
    static constexpr float kDefaultBossDropShare = 0.6f;

    objrt::Ref<Waves> waves;
    objrt::Ref<MobUnits> m_waveMobList;
    int32_t curr_wave;
    uint32_t qid;
    SpecialBonusType special_bonus;
    objrt::Ref<MEventStartData> event_data;
    objrt::Ref<DropItems> drop_items;
    objrt::Ref<StageResult> m_lastStageResult;
    objrt::Bool m_bCleared;
    objrt::Bool m_bPassTicket;
    objrt::Ref<MEventData> m_eventData;
    objrt::Ref<MEventLocationData> m_eventLocationData;

    // No battle: the result only (the answer reader and tests start here).
    void ctor();
    // A quest: three waves rolled from the dungeon's battle groups, and its drops
    // handed to the enemies. A wave without a battle group to choose, or drops
    // with no enemy to carry them, raise InvalidOperationException naming the
    // dungeon and the wave.
    void ctor(uint32_t qId, bool isPass);
    // An event: the server's waves and drops as they are; the battle starts after
    // the wave the server last heard of.
    void ctor(objrt::Ref<MEventStartData> eventStartData, objrt::Ref<MEventData> eventData,
              objrt::Ref<MEventLocationData> locationData);
    objrt::Ref<System::String> GetFileName() override { return System::String::NewUtf8("battle_configs"); }

    objrt::Ref<Waves> get_waveList() { return waves; }
    objrt::Ref<MEventStartData> get_GetEventData() { return event_data; }
    objrt::Ref<MEventData> get_eventData() { return m_eventData; }
    objrt::Ref<MEventLocationData> get_eventLocationData() { return m_eventLocationData; }
    bool get_IsCleared() { return m_bCleared; }
    objrt::Ref<StageResult> GetLastStageResult() { return m_lastStageResult; }
    void ClearLastStageResult() { m_lastStageResult = objrt::New<StageResult>(); }
    void SetLastStageResult(objrt::Ref<StageResult> result, bool isClearLastStage)
    {
        (void)isClearLastStage;
        m_lastStageResult = result;
    }

    // The quest's "dungeon_stats" record, kept once found.
    objrt::Ref<MDungeonData> GetDungeonData();
    // The enemies of the last wave that the dungeon screen shows: the mobs whose
    // group record shows an icon, and those without a group record. Null without
    // waves; ArgumentOutOfRangeException for an empty wave list.
    objrt::Ref<WaveData> GetUnitsToDisplay();
    // The units of the squad in use, slot by slot (null for an empty slot or an id
    // naming no unit), the chosen ally's unit in the ally slot; an ally slot past
    // the squad's slots leaves the ally out, with a warning.
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<Unit>>> GetFormationForBattle();
    // The loot rows that drop, in table order: each drops when a draw is at most
    // its chance in percent.
    objrt::Ref<LootRows> GenerateDropList(objrt::Ref<MDungeonData> dungeonData);
    // Rates the won battle, records it in the history and on the quest map and
    // grants a quest's result; an event battle answers true and grants nothing
    // (the server's rewards come later). False, nothing changed, for a quest id
    // without master record.
    bool BattleCompleted(objrt::Ref<BattleCompleteData> data);
    // Grants the last result, then sends the saved state to the cloud.
    void GiveEndBattleReward(bool usingPassTicket);
    // Moves to the next wave, tells the server of an event's progress (not
    // waited for) and keeps the resume record where the battle's entry exists.
    void WaveCompleted(int32_t waveNumber, objrt::Ref<BattleResumeData> data);
    // Filed under the wave in force.
    void AddWaveReward(objrt::Ref<RewardItem> item);
    bool IsAlreadyRewarded(objrt::Ref<RewardItem>) { return false; }
    objrt::Ref<UlviBase::Dict> GetEventParameters();
    void ComboActivated(ELEMENT_TYPE, ELEMENT_TYPE, ELEMENT_TYPE) {}
    // A quest's "level_stats" record (its zone, stage name, wave count and start node),
    // looked up by the quest id; none for an event battle or a quest without record.
    objrt::Ref<MLevelStats> GetLevelStats();
    // The quest's world area: none (the screens name it through the level record of
    // GetLevelStats).
    objrt::Ref<MParentZone> GetParentZone() { return nullptr; }
    // 1 to 3 stars by the units fallen: none 3, one 2, more 1; 1 without data.
    static int32_t RateBattle(objrt::Ref<BattleCompleteData> data);

    // A pass ticket's result: the waves' drops filed as wave drops, the quest's
    // experience and gold, a fresh roll of its loot and a gold bonus. Grants
    // nothing.
    objrt::Ref<StageResult> FinishBattleByPass();
    // The percentage drawn from minimum to maximum (a maximum below the minimum
    // gives the minimum) of the gold reward, fractions dropped.
    static int32_t PassGoldBonus(int32_t goldReward, int32_t minimum, int32_t maximum);

    // Whether a drop goes to a boss: a draw at most the share, or boss-only loot.
    static bool GoesToBoss(float drawn, float share, bool bossOnly) { return drawn <= share || bossOnly; }

    // One reward item as result entries by its kind: gold adds its reward value,
    // shards its quantity to the unit, items and equipment their id once per piece.
    // Nothing for no item or another kind.
    void AddRewardInResult(objrt::Ref<StageResult> result, objrt::Ref<RewardItem> item);

private:
    void CreateBattleWaves();
    // Weighted by chance; none for no groups or all weights 0.
    objrt::Ref<MDungeonBattleGroup> RandomBattleGroup(objrt::Ref<BattleGroups> battleGroupList);
    objrt::Ref<MobUnits> GetMobData(objrt::Ref<MobGroups> mobGroupList);
    float BossDropShare();
    void MarkCleared();
    void AddBattleRewardIntoGameState(objrt::Ref<StageResult> reward, bool usingPassTicket);
    void MarkCurrentLevelCompleted(objrt::Ref<MDungeonData> dungeonData);
    // The integer average of the stars of the chapter's normal quests; -1 for a
    // chapter without one.
    int32_t GetAreaCompletedStars(int32_t chapterId);
    // Fills the result's rating, experience percent and ally.
    void FillResult(objrt::Ref<MDungeonData> dungeon, int32_t stars);
    void AddDungeonRewardInResult(objrt::Ref<StageResult> result);
};
}
