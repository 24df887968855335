#pragma once
// The squads the squad screens share (PlayerSquadData): one per formation of the
// player's state, the current one edited slot by slot and written back into the
// player's formations, the arena one sent to the server; and the counters of one
// battle (PlayerStatisticData): damage per unit and side, damage taken, overkill,
// defeated units and per-turn maxima.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/battle/data/Squad.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UnitData;
enum class UNIT_SIDE : int32_t;

class PlayerSquadData : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PlayerSquadData, VantaEngine::RiziBehaviour)

public:
    using Squads = System::Collections::Generic::List<objrt::Ref<Squad>>;
    struct Statics
    {
        objrt::Ref<System::Action<>> onSquadDataUpdate;
        objrt::Ref<System::Action<>> OnSquadLeaderUpdated;
        objrt::Ref<System::Action<>> onSelectDefaultUnit;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<PlayerSquadData>(); }

    objrt::Ref<Squads> m_playerSquadList;
    objrt::Ref<Squad> m_currentPlayerSquad;

    void ctor();
    void OnEnable() {}
    void OnDisable() {}

    objrt::Ref<Squads> get_playerSquadList() { return m_playerSquadList; }
    objrt::Ref<Squad> get_currentPlayerSquad() { return m_currentPlayerSquad; }
    // The player's current formation index.
    int32_t get_currentPlayerSquadIdx();

    void UpdateSquadList(objrt::Ref<Squads> squadList) { m_playerSquadList = squadList; }
    // Makes the squad at the index current (and the player's current formation);
    // an index outside the list changes nothing.
    void setCurrentPlayerSquad(int32_t selectIndex);
    void updateCurrentSquad(objrt::Ref<Squad> newSquad);
    void updateCurrentSquadLeader(objrt::Ref<Squad> newSquad);
    // Makes the unit the current squad's leader and saves the squad at the player's
    // current formation; false (nothing changed) without a squad or when the unit
    // leads already.
    bool SetCurrentSquadLeader(objrt::Ref<Unit> unit, bool isPvp);

    // Editing the current squad (the one at the player's current formation).
    void AddUnitToCurrentSquad(objrt::Ref<Unit> newUnit);
    void AddUnitToCurrentSquadAtIndex(objrt::Ref<Unit> newUnit, int32_t slotIndex, bool isAllyUnit);
    void RemoveUnitFromCurrentSquadAtIndex(objrt::Ref<Unit> unitToRemove, bool isAllyUnit, int32_t slotIndex);
    void RemoveUnitFromCurrentSquad(objrt::Ref<Unit> unitToRemove, bool isAllyUnit);
    void AddAllyUnitToCurrentSquad(objrt::Ref<Unit> allyUnit);
    void ChangeFriendUnitInCurrentSquad(objrt::Ref<Unit> selectedFriendUnit, int32_t allyLocation);
    int32_t GetTotalUnitInSquad();
    objrt::Ref<Unit> GetFirstUnitInSquad(bool isPvp);
    void SwapUnitsFromIndex(int32_t idx1, int32_t idx2, bool isIdx2AllyUnit);
    // Writes the squad at the index into the player's formations (the arena one
    // also to the server).
    void SaveSquadChangesToGamePlayer(bool isPvp, int32_t squadIndex);
    int32_t GetCurrentSquadTeamPower();

    static bool IsSlotEmpty(int32_t unitDBID) { return unitDBID == 0; }
    static bool IsSlotEmptyForFriend(int32_t unitDBID) { return unitDBID == 0 || unitDBID == -1; }
    void UpdateSquadToGamePlayer(objrt::Ref<Squad> selectedSquad, bool isPvp);

private:
    // The list entry at the player's current formation index, made current.
    objrt::Ref<Squad> TakeCurrent();
};

class PlayerStatisticData : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PlayerStatisticData, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Units = System::Collections::Generic::List<GO>;
    using UnitIds = System::Collections::Generic::List<int32_t>;
    using DamageMap = System::Collections::Generic::Dictionary<objrt::Ref<UnitData>, int32_t>;

    int32_t m_totalHPRecover;
    int32_t m_totalDamageMake;
    int32_t m_totalDamageTaken;
    int32_t m_totalTremendousCnt;
    int32_t m_totalOverKillDamageMake;
    int32_t m_maxDamageMakePerTurn;
    int32_t m_maxTremendousCntPerTurn;
    int32_t m_heroicRushCnt;
    objrt::Ref<Units> m_defeatedUnitList;
    objrt::Ref<DamageMap> m_playerDamageMade;
    objrt::Ref<DamageMap> m_opponentDamageMade;
    objrt::Ref<DamageMap> m_playerNormalKill;
    objrt::Ref<DamageMap> m_playerComboKill;
    objrt::Ref<DamageMap> m_playerHealMadeMap;
    int32_t m_tremendousCntThisTurn;
    int32_t m_damageMakeThisTurn;

    void ctor();

    int32_t get_totalHPRecover() { return m_totalHPRecover; }
    int32_t get_totalDamageMade() { return m_totalDamageMake; }
    int32_t get_totalDamageTaken() { return m_totalDamageTaken; }
    int32_t get_totalTremendousCnt() { return m_totalTremendousCnt; }
    int32_t get_totalOverKillDamageMade() { return m_totalOverKillDamageMake; }
    int32_t get_maxDamageMadePerTurn() { return m_maxDamageMakePerTurn; }
    int32_t get_maxTremendousCntPerTurn() { return m_maxTremendousCntPerTurn; }
    int32_t get_heroicRushCnt() { return m_heroicRushCnt; }
    objrt::Ref<Units> get_defeatedUnitList() { return m_defeatedUnitList; }
    // The defeated units' ids in the order they fell; none before any fell.
    objrt::Ref<UnitIds> get_defeatedUnitIDList();
    objrt::Ref<DamageMap> get_playerNormalKillMadeMap() { return m_playerNormalKill; }
    objrt::Ref<DamageMap> get_playerComboKillMadeMap() { return m_playerComboKill; }
    objrt::Ref<DamageMap> get_playerHealMadeMap() { return m_playerHealMadeMap; }

    // Fresh maps, every opponent of the battle at 0 damage.
    void init();
    // Every counter to 0 and the defeated list emptied; the maps stay.
    void reset();
    void addDamageMade(GO unit, int32_t damage);
    // Damage dealt by the player's side: the total and the running turn.
    void addDamageMade(int32_t damage);
    void addDamageTaken(int32_t damage) { m_totalDamageTaken += damage; }
    void addOverKillDamageMade(int32_t damage) { m_totalOverKillDamageMake += damage; }
    void addDefeatedUnit(GO unit) { m_defeatedUnitList->Add(unit); }
    void addHPRecover(int32_t heal) { m_totalHPRecover += heal; }
    void increaseTremendousCnt()
    {
        ++m_totalTremendousCnt;
        ++m_tremendousCntThisTurn;
    }
    void onPlayerTurnEnd();
    void increaseHeroicRushCnt() { ++m_heroicRushCnt; }
    // The player map for side 0, the opponent map for any other.
    objrt::Ref<DamageMap> getUnitDamageMap(int32_t unitSide);
    // A new map with each active player unit's definition at 0, in list order.
    objrt::Ref<DamageMap> GetActivePlayerUnits();
    // Per player unit: knock-outs by normal attacks, by combos, and HP healed.
    void increaseNormalKillMade(GO unit);
    void increaseComboKillMade(GO unit);
    void addHealMade(GO unit, int32_t heal);
};
}
