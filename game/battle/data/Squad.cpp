/*
 * Builds squads from the player's saved formations, lets the screens edit them, writes them back,
 * and keeps the counters of one battle. A squad holds a unit id and a unit object per slot; in the
 * ids 0 means empty, -1 the ally's unit, and other values are database ids. The edits first look
 * up the squad at the player's current formation index and change that object in place, so the
 * squad list sees them at once, but the player's formations get the ids only through
 * SaveSquadChangesToGamePlayer. The battle counters need init for their maps and reset for their
 * totals, and they ignore units without battle data. The registrations at the end publish the
 * members under fixed names.
 */
#include "game/battle/data/Squad.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/online/UpdateService.h"
#include "game/ui/Extensions.h"

namespace game
{
using objrt::Ref;
using System::String;

// Empties the slots but keeps both arrays at their length, so the squad has as many slots
// afterwards as before.
void Squad::Clear()
{
    m_leadeId = 0;
    for (int32_t i = 0; i < m_unitIDs->Length(); ++i)
        (*m_unitIDs)[i] = 0;
    for (int32_t i = 0; i < m_units->Length(); ++i)
        (*m_units)[i] = nullptr;
}

// Null entries are empty slots and add nothing. The ally's unit is counted like the others, as it
// sits in m_units as well.
int32_t Squad::GetTotalAttack()
{
    int32_t total = 0;
    for (int32_t i = 0; i < m_units->Length(); ++i)
        if (Ref<Unit> unit = (*m_units)[i])
            total += unit->GetTotalAttack();
    return total;
}

// Negative entries are passed over, so the ally's marker never matches. With ids {12, 0, -1}, 12
// is found and -1 is not, while 0 is found because it equals an empty slot's entry.
bool Squad::ContainsID(int32_t id)
{
    for (int32_t i = 0; i < m_unitIDs->Length(); ++i)
        if ((*m_unitIDs)[i] >= 0 && (*m_unitIDs)[i] == id)
            return true;
    return false;
}

// Squads built from the player's saved formations.

namespace
{
using IntList = GamePlayer::IntList;
using UnitList = GamePlayer::UnitList;

// A null result stands for "no ally": FormationUnits then places no allied unit.
Ref<SocialPlayer> SelectedAlly(const Ref<GamePlayer>& player)
{
    return player->GetOtherData(String::NewUtf8(GameConstant::KEY_SELECTED_ALLY)).As<SocialPlayer>();
}

// The units of a formation (none for an empty slot), with the ally's unit at its
// slot when there is an ally.
Ref<UnitList> FormationUnits(const Ref<GamePlayer>& player, int32_t index, const Ref<SocialPlayer>& ally)
{
    // A formation without ids gives an empty unit list, and the range check on the ally's slot
    // below then keeps the ally out as well.
    Ref<IntList> ids = player->GetFormationIds(index);
    Ref<UnitList> units = objrt::New<UnitList>();
    if (ids)
        for (int32_t id : *ids)
            units->Add(id >= 1 ? player->GetUnitByID(id) : nullptr);
    if (ally)
    {
        // The ally's location is stored per formation, apart from the ids. A location outside the
        // list, such as -1, means that no slot is overwritten.
        const int32_t slot = player->GetAllyLocation(index);
        if (slot >= 0 && slot < units->get_Count())
            units->set_Item(slot, ally->leaderCard);
    }
    return units;
}

// 0 for an empty slot, -1 for the ally's unit, else the unit's id; empty slots
// left out unless kept.
Ref<Squad::Ids> UnitIds(const Ref<GamePlayer>& player, const Ref<UnitList>& units, bool keepEmpty)
{
    // Signed entries are needed here, since -1 marks the ally. Units {7, none, ally} give {7, 0,
    // -1} with keepEmpty and {7, -1} without it.
    Ref<IntList> ids = objrt::New<IntList>();
    if (units)
        for (Ref<Unit> unit : *units)
        {
            if (!unit)
            {
                if (keepEmpty)
                    ids->Add(0);
            }
            else
            {
                // The ally's unit belongs to another player, so its own id is not written; the
                // marker keeps it from being looked up among this player's units later.
                ids->Add(player->IsAllyUnit(unit) ? -1 : static_cast<int32_t>(unit->get_ID()));
            }
        }
    return ids->ToArray();
}

// Returns an array of length 0 for a null list, so that code calling Length() on a squad's units
// needs no null check.
Ref<Squad::Units> UnitArray(const Ref<UnitList>& units)
{
    return units ? units->ToArray() : Squad::Units::New(0);
}
}

// Builds new Squad objects on every call, one per saved formation and in the same order, so an
// index into the result is also a formation index. Without a player or formations the list is
// empty, not null.
Ref<MorvaUtility::SquadList> MorvaUtility::get_getSquadList()
{
    Ref<SquadList> squads = objrt::New<SquadList>();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !player->formations)
        return squads;
    // Looked up once, because the same ally goes into every formation; only the slot differs from
    // one to the next.
    Ref<SocialPlayer> ally = SelectedAlly(player);
    for (int32_t i = 0; i < player->formations->get_Count(); ++i)
    {
        Ref<UnitList> units = FormationUnits(player, i, ally);
        squads->Add(objrt::New<Squad>(UnitIds(player, units, true),
                                      static_cast<int32_t>(player->GetLeaderIDForFormation(i)),
                                      player->GetAllyLocation(i), UnitArray(units)));
    }
    return squads;
}

// The arena counterpart of get_getSquadList. It reads the arena formations and leaders and passes
// -1 as the ally's slot, so these squads reserve no place for an ally.
Ref<MorvaUtility::SquadList> MorvaUtility::get_getPVPSquadList()
{
    Ref<SquadList> squads = objrt::New<SquadList>();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !player->pvp_formations)
        return squads;
    for (int32_t i = 0; i < player->pvp_formations->get_Count(); ++i)
    {
        Ref<UnitList> units = player->GetPVPFormation(i);
        squads->Add(objrt::New<Squad>(UnitIds(player, units, true),
                                      static_cast<int32_t>(player->GetPVPLeaderIDForFormation(i)), -1,
                                      UnitArray(units)));
    }
    return squads;
}

// Returns null for an index without a formation. With keepEmptySlots false only the ids are
// packed, and the units keep their nulls: a formation {5, 0, 7} gives ids {5, 7} but units {unit
// 5, null, unit 7}. Match ids with units by index only when empty slots were kept.
Ref<Squad> MorvaUtility::GetSquadForFormation(int32_t index, bool keepEmptySlots, bool withAlly)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !player->formations || index < 0 || index >= player->formations->get_Count())
        return nullptr;
    // Without the ally its slot holds null, as the saved -1 is not looked up, but the squad still
    // records the slot as the ally's position.
    Ref<UnitList> units = FormationUnits(player, index, withAlly ? SelectedAlly(player) : nullptr);
    return objrt::New<Squad>(UnitIds(player, units, keepEmptySlots),
                             static_cast<int32_t>(player->GetLeaderIDForFormation(index)),
                             player->GetAllyLocation(index), UnitArray(units));
}

// The squads the screens edit.

void PlayerSquadData::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    // The list exists from construction on, so it is empty rather than null until squads are put
    // in.
    m_playerSquadList = objrt::New<Squads>();
}

// This is the index into the ordinary formations; the arena has its own index on the player.
// Without a player it falls back to 0, the first squad.
int32_t PlayerSquadData::get_currentPlayerSquadIdx()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player ? player->curr_formation_id : 0;
}

// Brings m_currentPlayerSquad in line with the player's formation index before an edit. It returns
// the very object in the list, so edits need no copying back. If the index does not fit the list,
// the squad held so far is returned, which may be null.
Ref<Squad> PlayerSquadData::TakeCurrent()
{
    const int32_t index = get_currentPlayerSquadIdx();
    if (m_playerSquadList && index >= 0 && index < m_playerSquadList->get_Count())
        m_currentPlayerSquad = m_playerSquadList->get_Item(index);
    return m_currentPlayerSquad;
}

void PlayerSquadData::setCurrentPlayerSquad(int32_t selectIndex)
{
    if (!m_playerSquadList || selectIndex < 0 || selectIndex >= m_playerSquadList->get_Count())
        return;
    // The player's index has to move along with the selection, since TakeCurrent goes by that
    // index and would otherwise switch back to the former squad at the next edit.
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        player->ChangeCurrentFormationIndex(selectIndex);
    m_currentPlayerSquad = m_playerSquadList->get_Item(selectIndex);
}

// Puts the squad in the list before raising the event, so that listeners reading the list find the
// new one. Nothing is written to the player's formations here.
void PlayerSquadData::updateCurrentSquad(Ref<Squad> newSquad)
{
    m_currentPlayerSquad = newSquad;
    const int32_t index = get_currentPlayerSquadIdx();
    if (m_playerSquadList && index >= 0 && index < m_playerSquadList->get_Count())
        m_playerSquadList->set_Item(index, newSquad);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onSquadDataUpdate);
}

// Stores the squad just as updateCurrentSquad does but raises OnSquadLeaderUpdated instead, so
// listeners can tell a new leader from a new line-up.
void PlayerSquadData::updateCurrentSquadLeader(Ref<Squad> newSquad)
{
    m_currentPlayerSquad = newSquad;
    const int32_t index = get_currentPlayerSquadIdx();
    if (m_playerSquadList && index >= 0 && index < m_playerSquadList->get_Count())
        m_playerSquadList->set_Item(index, newSquad);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnSquadLeaderUpdated);
}

// Returns true only if the leader changed. Choosing the present leader again, or having no unit or
// squad, raises no event and saves nothing.
bool PlayerSquadData::SetCurrentSquadLeader(Ref<Unit> unit, bool isPvp)
{
    Ref<Squad> squad = m_currentPlayerSquad;
    // Formations and the leader list hold the units' database ids, not their kinds.
    if (!unit || !squad || squad->get_leaderId() == static_cast<int32_t>(unit->get_ID()))
        return false;
    squad->set_leaderId(static_cast<int32_t>(unit->get_ID()));
    // The event comes before the save, so a listener sees the new leader in the squad but still
    // the old one in the player's leader list.
    updateCurrentSquad(squad);
    SaveSquadChangesToGamePlayer(isPvp, get_currentPlayerSquadIdx());
    return true;
}

// Takes the first free slot from the left and does nothing when there is none. The change stays in
// the squad until it is saved.
void PlayerSquadData::AddUnitToCurrentSquad(Ref<Unit> newUnit)
{
    Ref<Squad> squad = TakeCurrent();
    if (!squad || !newUnit)
        return;
    for (int32_t i = 0; i < squad->m_unitIDs->Length(); ++i)
    {
        // The ally's position is skipped even when it is free, which keeps it reserved. If slots 0
        // and 1 are both free and the ally's position is 0, the unit goes into slot 1.
        if (IsSlotEmptyForFriend((*squad->m_unitIDs)[i]) && i != squad->m_allyPosIdx)
        {
            (*squad->m_unitIDs)[i] = static_cast<int32_t>(newUnit->get_ID());
            (*squad->m_units)[i] = newUnit;
            return;
        }
    }
}

void PlayerSquadData::AddUnitToCurrentSquadAtIndex(Ref<Unit> newUnit, int32_t slotIndex, bool isAllyUnit)
{
    Ref<Squad> squad = TakeCurrent();
    if (!squad || !newUnit || slotIndex < 0 || slotIndex >= squad->m_unitIDs->Length())
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Two passes are enough: if the slot is taken, the first empties it and the second fills it.
    // Putting unit 9 on a slot holding 7 goes 7, 0, 9. If the removal is refused, the second pass
    // ends without placing anything, and the bound keeps the loop from running on.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const int32_t id = (*squad->m_unitIDs)[slotIndex];
        if (IsSlotEmptyForFriend(id))
        {
            // Position and marker are set together, as the rest of the code finds the ally through
            // either. The new location also goes to the player at once, whereas an ordinary unit's
            // id waits for a save.
            if (isAllyUnit)
            {
                (*squad->m_units)[slotIndex] = newUnit;
                (*squad->m_unitIDs)[slotIndex] = -1;
                squad->m_allyPosIdx = slotIndex;
                if (player)
                    player->ChangeAllyLocation(get_currentPlayerSquadIdx(), slotIndex);
            }
            else if (slotIndex != squad->m_allyPosIdx)
            {
                (*squad->m_unitIDs)[slotIndex] = static_cast<int32_t>(newUnit->get_ID());
                (*squad->m_units)[slotIndex] = newUnit;
            }
            // Also reached when an ordinary unit was aimed at the free slot reserved for the ally;
            // the slot then stays as it is.
            return;
        }
        // An occupied slot is emptied first; a slot that stays occupied is left.
        RemoveUnitFromCurrentSquadAtIndex((*squad->m_units)[slotIndex], isAllyUnit, slotIndex);
    }
}

// Clears a slot in one of two ways: the ally's unit is recognised through the player, an ordinary
// one by comparing ids. If neither fits, the slot is left alone, which callers notice only by
// looking at it again.
void PlayerSquadData::RemoveUnitFromCurrentSquadAtIndex(Ref<Unit> unitToRemove, bool isAllyUnit, int32_t slotIndex)
{
    Ref<Squad> squad = TakeCurrent();
    if (!squad)
        return;
    if (slotIndex < 0 || slotIndex >= squad->m_unitIDs->Length())
    {
        D::Error(String::NewUtf8("Slot index out of bounds!"), false);
        return;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<Unit> inSlot = (*squad->m_units)[slotIndex];
    // The slot's id is -1 for an ally and says nothing about the unit, so the player is asked
    // instead. Resetting m_allyPosIdx ends the reservation and opens the slot to ordinary units.
    if (isAllyUnit && player && inSlot && player->IsAllyUnit(inSlot))
    {
        (*squad->m_unitIDs)[slotIndex] = 0;
        (*squad->m_units)[slotIndex] = nullptr;
        squad->m_allyPosIdx = -1;
        return;
    }
    const int32_t id = (*squad->m_unitIDs)[slotIndex];
    if (!isAllyUnit && id == 0)
        return;
    // The id in the slot must be that of the unit passed in, so a caller with an outdated view of
    // the slot cannot remove a different unit.
    if (unitToRemove && id == static_cast<int32_t>(unitToRemove->get_ID()))
    {
        (*squad->m_unitIDs)[slotIndex] = 0;
        (*squad->m_units)[slotIndex] = nullptr;
    }
}

// Finds the slot by id, so it serves ordinary units only. For an ally it returns at once, since
// the slot holds -1; use RemoveUnitFromCurrentSquadAtIndex there.
void PlayerSquadData::RemoveUnitFromCurrentSquad(Ref<Unit> unitToRemove, bool isAllyUnit)
{
    Ref<Squad> squad = TakeCurrent();
    if (!squad || isAllyUnit || !unitToRemove)
        return;
    const int32_t id = static_cast<int32_t>(unitToRemove->get_ID());
    for (int32_t i = 0; i < squad->m_unitIDs->Length(); ++i)
    {
        // The test for 0 keeps a unit whose id is 0 from matching an empty slot.
        if ((*squad->m_unitIDs)[i] != 0 && (*squad->m_unitIDs)[i] == id)
        {
            (*squad->m_unitIDs)[i] = 0;
            (*squad->m_units)[i] = nullptr;
            return;
        }
    }
}

// Puts the ally in the first free slot and makes that slot its position. Unlike
// AddUnitToCurrentSquadAtIndex it does not tell the player, who gets the location with the next
// save of an ordinary squad.
void PlayerSquadData::AddAllyUnitToCurrentSquad(Ref<Unit> allyUnit)
{
    Ref<Squad> squad = TakeCurrent();
    if (!squad)
        return;
    for (int32_t i = 0; i < squad->m_unitIDs->Length(); ++i)
    {
        if (IsSlotEmptyForFriend((*squad->m_unitIDs)[i]))
        {
            (*squad->m_units)[i] = allyUnit;
            (*squad->m_unitIDs)[i] = -1;
            squad->m_allyPosIdx = i;
            return;
        }
    }
}

void PlayerSquadData::ChangeFriendUnitInCurrentSquad(Ref<Unit> selectedFriendUnit, int32_t allyLocation)
{
    Ref<Squad> squad = TakeCurrent();
    if (!squad)
        return;
    // A filled slot has its unit replaced directly and m_allyPosIdx is not touched, so this path
    // suits a slot that is already the ally's. A free slot takes the call below, which also
    // records the position; that call ignores an index out of range.
    if (allyLocation >= 0 && allyLocation < squad->m_unitIDs->Length() && (*squad->m_unitIDs)[allyLocation] != 0)
    {
        (*squad->m_units)[allyLocation] = selectedFriendUnit;
        (*squad->m_unitIDs)[allyLocation] = -1;
        return;
    }
    AddUnitToCurrentSquadAtIndex(selectedFriendUnit, allyLocation, true);
}

int32_t PlayerSquadData::GetTotalUnitInSquad()
{
    Ref<Squad> squad = TakeCurrent();
    int32_t count = 0;
    if (squad)
        for (int32_t i = 0; i < squad->m_unitIDs->Length(); ++i)
            count += (*squad->m_unitIDs)[i] != 0;
    return count;
}

// The search goes by the ids, so the ally's unit may be the result. It ends at the first filled
// slot, even if the unit array has no object there, and the bool has no effect.
Ref<Unit> PlayerSquadData::GetFirstUnitInSquad(bool)
{
    Ref<Squad> squad = TakeCurrent();
    if (!squad)
        return nullptr;
    for (int32_t i = 0; i < squad->m_unitIDs->Length(); ++i)
        if ((*squad->m_unitIDs)[i] != 0)
            return i < squad->m_units->Length() ? (*squad->m_units)[i] : nullptr;
    return nullptr;
}

// Exchanges two slots, or moves a unit when one of them is empty. Only idx2 may hold the ally,
// because whatever is at idx1 is removed and added as an ordinary unit.
void PlayerSquadData::SwapUnitsFromIndex(int32_t idx1, int32_t idx2, bool isIdx2AllyUnit)
{
    Ref<Squad> squad = TakeCurrent();
    if (!squad || idx1 == idx2)
        return;
    const int32_t slots = squad->m_unitIDs->Length();
    if (idx1 < 0 || idx2 < 0 || idx1 >= slots || idx2 >= slots)
    {
        D::Error(String::NewUtf8("Slot index out of bounds!"), false);
        return;
    }
    // Both units are read before anything is removed, as removal sets the slots to null.
    Ref<Unit> unit1 = (*squad->m_unitIDs)[idx1] != 0 ? (*squad->m_units)[idx1] : nullptr;
    Ref<Unit> unit2 = (*squad->m_unitIDs)[idx2] != 0 ? (*squad->m_units)[idx2] : nullptr;
    if (unit1)
        RemoveUnitFromCurrentSquadAtIndex(unit1, false, idx1);
    if (unit2)
        RemoveUnitFromCurrentSquadAtIndex(unit2, isIdx2AllyUnit, idx2);
    // Both slots must be empty before either unit is added. Removing the ally also lifts the
    // reservation of idx2, without which unit1 would be turned away there. With unit 7 in slot 0
    // and the ally in slot 2, slot 2 becomes 7, slot 0 becomes -1 and the ally's position becomes
    // 0.
    if (unit1)
        AddUnitToCurrentSquadAtIndex(unit1, idx2, false);
    if (unit2)
        AddUnitToCurrentSquadAtIndex(unit2, idx1, isIdx2AllyUnit);
}

// squadIndex selects which squad is saved and makes it the current one. The formation written to
// is the player's current one, ordinary or arena, so the two should belong together.
void PlayerSquadData::SaveSquadChangesToGamePlayer(bool isPvp, int32_t squadIndex)
{
    if (!m_playerSquadList || squadIndex < 0 || squadIndex >= m_playerSquadList->get_Count())
    {
        D::Error(String::NewUtf8("Squad index out of bounds or squad index out of bounds!"), false);
        return;
    }
    m_currentPlayerSquad = m_playerSquadList->get_Item(squadIndex);
    UpdateSquadToGamePlayer(m_currentPlayerSquad, isPvp);
    // Only arena formations are sent on from here. The task starts after the player has been
    // updated, so it finds the new formation there.
    if (isPvp)
        VantaExtensions::CoroutineExtensions::StartTask(this,
                                                        UlviBase::Service::Get<UpdateService>()->UpdateArenaFormation());
}

namespace
{
// The leader of a formation the player has: a leader list shorter than the formations
// (a state saved without leaders) is filled with "no leader" up to it, and that is
// reported, rather than the leader being dropped.
void SetFormationLeader(Ref<GamePlayer::UIntList>& leaders,
                        const Ref<GamePlayer::Formations>& formations, int32_t index, uint32_t leader,
                        const char* which)
{
    // A leader is stored only for a formation that exists; any other index leaves the list as it
    // is.
    if (!formations || index < 0 || index >= formations->get_Count())
        return;
    // The list is passed by reference, so a list created here ends up in the player's own field.
    if (!leaders)
        leaders = objrt::New<GamePlayer::UIntList>();
    // With 1 entry held and index 3, zeros are added until there are 4 entries, and then entry 3
    // gets the leader. The message is built before the filling, so it reports the old count.
    if (index >= leaders->get_Count())
    {
        D::Warn(String::NewUtf8(std::string("The ") + which + " leader list held " +
                                std::to_string(leaders->get_Count()) + " entries; it now holds one for formation " +
                                std::to_string(index) + "."),
                false);
        while (leaders->get_Count() <= index)
            leaders->Add(0);
    }
    leaders->set_Item(index, leader);
}
}

// Copies a squad into the player's current formation. The ids go first, then the leader, and for
// ordinary formations the ally's location as well; an arena formation has none.
void PlayerSquadData::UpdateSquadToGamePlayer(Ref<Squad> selectedSquad, bool isPvp)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !selectedSquad)
        return;
    // All slots are copied, markers included, so the positions survive. FormationUnits turns 0
    // back into an empty slot and finds the ally's slot through the saved location.
    Ref<IntList> ids = objrt::New<IntList>();
    for (int32_t i = 0; i < selectedSquad->m_unitIDs->Length(); ++i)
        ids->Add((*selectedSquad->m_unitIDs)[i]);
    const uint32_t leader = static_cast<uint32_t>(selectedSquad->m_leadeId);
    if (isPvp)
    {
        const int32_t index = player->pvp_curr_formation_id;
        player->ChangePVPFormation(index, ids);
        SetFormationLeader(player->pvp_curr_leader_unit, player->pvp_formations, index, leader, "arena");
        return;
    }
    const int32_t index = player->curr_formation_id;
    player->ChangeFormation(index, ids);
    SetFormationLeader(player->curr_leader_unit, player->formations, index, leader, "quest");
    player->ChangeAllyLocation(index, selectedSquad->m_allyPosIdx);
}

// Sums the squad held at the moment without looking it up again through the player's index. No
// squad gives 0, and empty slots add nothing.
int32_t PlayerSquadData::GetCurrentSquadTeamPower()
{
    int32_t total = 0;
    if (m_currentPlayerSquad)
        for (int32_t i = 0; i < m_currentPlayerSquad->m_units->Length(); ++i)
            if (Ref<Unit> unit = (*m_currentPlayerSquad->m_units)[i])
                total += unit->GetTotalPower();
    return total;
}

// The counters of one battle.

namespace
{
// The counters are kept per unit definition, not per object on the field, so two units with the
// same definition share one entry. A missing unit or one without battle data gives null, which
// AddTo ignores.
Ref<UnitData> DefinitionOf(const Ref<VantaEngine::GameObject>& unit)
{
    Ref<BattleUnitData> data = unit ? unit->GetComponent<BattleUnitData>() : nullptr;
    return data ? data->get_unitData() : nullptr;
}

// Creates the entry on first use and adds to it afterwards: 30 and then 12 for one key leave 42. A
// null map, as before init, makes the call do nothing.
void AddTo(const Ref<PlayerStatisticData::DamageMap>& map, const Ref<UnitData>& key, int32_t amount)
{
    if (!map || !key)
        return;
    int32_t held = 0;
    if (map->TryGetValue(key, held))
        map->set_Item(key, held + amount);
    else
        map->Add(key, amount);
}
}

void PlayerStatisticData::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    // Created here and not in init, because reset and get_defeatedUnitIDList use the list without
    // a null check.
    m_defeatedUnitList = objrt::New<Units>();
}

// Starts all maps afresh, which drops the counts of an earlier battle. Opponents are entered with
// 0, so that those who never deal damage still appear in the map; the player's units enter theirs
// with their first damage.
void PlayerStatisticData::init()
{
    m_playerDamageMade = objrt::New<DamageMap>();
    m_opponentDamageMade = objrt::New<DamageMap>();
    m_playerNormalKill = objrt::New<DamageMap>();
    m_playerComboKill = objrt::New<DamageMap>();
    m_playerHealMadeMap = objrt::New<DamageMap>();
    Ref<BattleUnitHandler> handler = get_gameObject()->GetComponent<BattleUnitHandler>();
    // The handler's lists exist from its Start on.
    Ref<BattleUnitHandler::Units> opponents =
        handler && handler->get_opponentUnitsMap() ? handler->get_opponentUnitsList() : nullptr;
    // Leaving here still keeps the maps usable, since they were created above; only the zero
    // entries are missing.
    if (!opponents)
        return;
    for (GO unit : *opponents)
    {
        Ref<UnitData> definition = DefinitionOf(unit);
        // Opponents may share a definition, so an entry already present is not added a second
        // time.
        if (definition && !m_opponentDamageMade->ContainsKey(definition))
            m_opponentDamageMade->Add(definition, 0);
    }
}

// Clears the totals, the figures of the turn and the defeated units. The damage, kill and heal
// maps are left alone, so a new battle needs init as well.
void PlayerStatisticData::reset()
{
    m_totalHPRecover = 0;
    m_totalDamageMake = 0;
    m_totalDamageTaken = 0;
    m_totalTremendousCnt = 0;
    m_totalOverKillDamageMake = 0;
    m_maxDamageMakePerTurn = 0;
    m_maxTremendousCntPerTurn = 0;
    m_heroicRushCnt = 0;
    m_tremendousCntThisTurn = 0;
    m_damageMakeThisTurn = 0;
    m_defeatedUnitList->Clear();
}

// Credits the damage to the definition of the unit that dealt it, in the map for its side; any
// side other than PLAYER counts as the opponent's. The totals do not change here, that is left to
// the overload without a unit.
void PlayerStatisticData::addDamageMade(GO unit, int32_t damage)
{
    Ref<BattleUnitData> data = unit ? unit->GetComponent<BattleUnitData>() : nullptr;
    if (!data)
        return;
    AddTo(data->get_unitSide() != UNIT_SIDE::PLAYER ? m_opponentDamageMade : m_playerDamageMade, data->get_unitData(),
          damage);
}

void PlayerStatisticData::addDamageMade(int32_t damage)
{
    m_totalDamageMake += damage;
    m_damageMakeThisTurn += damage;
}

// The maxima are compared before the turn's figures are zeroed, otherwise the turn would be lost.
// Turns with 120 and then 80 damage leave a maximum of 120.
void PlayerStatisticData::onPlayerTurnEnd()
{
    if (m_tremendousCntThisTurn > m_maxTremendousCntPerTurn)
        m_maxTremendousCntPerTurn = m_tremendousCntThisTurn;
    if (m_damageMakeThisTurn > m_maxDamageMakePerTurn)
        m_maxDamageMakePerTurn = m_damageMakeThisTurn;
    m_tremendousCntThisTurn = 0;
    m_damageMakeThisTurn = 0;
}

// Returns null, not an empty list, when nothing was defeated. Otherwise there is one id per
// defeated unit in the same order, duplicates included, with 0 for a unit whose battle data is
// gone.
Ref<PlayerStatisticData::UnitIds> PlayerStatisticData::get_defeatedUnitIDList()
{
    if (m_defeatedUnitList->get_Count() == 0)
        return nullptr;
    Ref<UnitIds> ids = objrt::New<UnitIds>();
    for (GO unit : *m_defeatedUnitList)
    {
        Ref<BattleUnitData> data = unit ? unit->GetComponent<BattleUnitData>() : nullptr;
        ids->Add(data ? data->m_unitID : 0);
    }
    return ids;
}

// Returns the live map, not a copy, so later damage shows in it. Any value other than PLAYER
// selects the opponent's map.
Ref<PlayerStatisticData::DamageMap> PlayerStatisticData::getUnitDamageMap(int32_t unitSide)
{
    return unitSide == static_cast<int32_t>(UNIT_SIDE::PLAYER) ? m_playerDamageMade : m_opponentDamageMade;
}

// Gives a new map with 0 for each definition among the active player units. It does not contain
// the damage made so far, and changing it does not affect the counters.
Ref<PlayerStatisticData::DamageMap> PlayerStatisticData::GetActivePlayerUnits()
{
    Ref<DamageMap> map = objrt::New<DamageMap>();
    Ref<BattleUnitHandler> handler = get_gameObject()->GetComponent<BattleUnitHandler>();
    Ref<BattleUnitHandler::Units> players =
        handler && handler->get_playerUnitsMap() ? handler->get_activePlayerList() : nullptr;
    if (!players)
        return map;
    // In list order; a definition met twice keeps its first entry.
    for (GO unit : *players)
    {
        Ref<PlayerUnitData> data = unit ? unit->GetComponent<PlayerUnitData>() : nullptr;
        if (data && data->get_unitData() && !map->ContainsKey(data->get_unitData()))
            map->Add(data->get_unitData(), 0);
    }
    return map;
}

// The unit's side is not checked here or in the two methods below, so the caller must pass only
// units that belong in the player's maps.
void PlayerStatisticData::increaseNormalKillMade(GO unit)
{
    AddTo(m_playerNormalKill, DefinitionOf(unit), 1);
}

void PlayerStatisticData::increaseComboKillMade(GO unit)
{
    AddTo(m_playerComboKill, DefinitionOf(unit), 1);
}

void PlayerStatisticData::addHealMade(GO unit, int32_t heal)
{
    AddTo(m_playerHealMadeMap, DefinitionOf(unit), heal);
}
}

using namespace objrt::attrs;

// The strings are independent of the C++ identifiers: renaming a member leaves its registered name
// as it was, and code that looks it up by name depends on the string.
OBJRT_REGISTER(game::Squad, "", "Squad")
{
    using T = game::Squad;
    c.Field("m_unitIDs", &T::m_unitIDs, Private);
    c.Field("m_leadeId", &T::m_leadeId, Private);
    c.Field("m_allyPosIdx", &T::m_allyPosIdx, Private);
    c.Field("m_units", &T::m_units, Private);
    // The parameters are the ids, the leader, the ally's slot and the units, in the order in which
    // MorvaUtility passes them.
    c.Ctor<void(objrt::Ref<T::Ids>, int32_t, int32_t, objrt::Ref<T::Units>)>(&T::ctor);
    // A null setter makes the property read-only. The array behind it can still be changed slot by
    // slot.
    c.Property("unitIDs", &T::get_unitIDs, nullptr, Public);
    c.Property("leaderId", &T::get_leaderId, &T::set_leaderId, Public);
    c.Property("units", &T::get_units, &T::set_units, Public);
    c.Property("allyPosIdx", &T::get_allyPosIdx, &T::set_allyPosIdx, Public);
    c.Method("Clear", &T::Clear, Public);
    c.Method("GetTotalAttack", &T::GetTotalAttack, Public);
    c.Method("ContainsID", &T::ContainsID, Public);
}

OBJRT_REGISTER(game::PlayerSquadData, "", "PlayerSquadData")
{
    using T = game::PlayerSquadData;
    c.Field("m_playerSquadList", &T::m_playerSquadList, Private);
    c.Field("m_currentPlayerSquad", &T::m_currentPlayerSquad, Private);
    // The events live in Statics and not in an instance, so listeners are shared by all
    // PlayerSquadData objects.
    c.StaticField("onSquadDataUpdate", &T::Statics::onSquadDataUpdate, Public);
    c.StaticField("OnSquadLeaderUpdated", &T::Statics::OnSquadLeaderUpdated, Public);
    c.StaticField("onSelectDefaultUnit", &T::Statics::onSelectDefaultUnit, Public);
    c.Ctor(&T::ctor);
    c.Property("playerSquadList", &T::get_playerSquadList, nullptr, Public);
    c.Property("currentPlayerSquad", &T::get_currentPlayerSquad, nullptr, Public);
    c.Property("currentPlayerSquadIdx", &T::get_currentPlayerSquadIdx, nullptr, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("UpdateSquadList", &T::UpdateSquadList, Public);
    c.Method("setCurrentPlayerSquad", &T::setCurrentPlayerSquad, Public);
    c.Method("updateCurrentSquad", &T::updateCurrentSquad, Public);
    c.Method("updateCurrentSquadLeader", &T::updateCurrentSquadLeader, Public);
    c.Method("AddUnitToCurrentSquad", &T::AddUnitToCurrentSquad, Public);
    c.Method("AddUnitToCurrentSquadAtIndex", &T::AddUnitToCurrentSquadAtIndex, Public);
    c.Method("RemoveUnitFromCurrentSquadAtIndex", &T::RemoveUnitFromCurrentSquadAtIndex, Public);
    c.Method("RemoveUnitFromCurrentSquad", &T::RemoveUnitFromCurrentSquad, Public);
    c.Method("AddAllyUnitToCurrentSquad", &T::AddAllyUnitToCurrentSquad, Public);
    c.Method("ChangeFriendUnitInCurrentSquad", &T::ChangeFriendUnitInCurrentSquad, Public);
    c.Method("GetTotalUnitInSquad", &T::GetTotalUnitInSquad, Public);
    c.Method("GetFirstUnitInSquad", &T::GetFirstUnitInSquad, Public);
    c.Method("SwapUnitsFromIndex", &T::SwapUnitsFromIndex, Public);
    c.Method("SaveSquadChangesToGamePlayer", &T::SaveSquadChangesToGamePlayer, Public);
    c.Method("GetCurrentSquadTeamPower", &T::GetCurrentSquadTeamPower, Public);
    c.Method("IsSlotEmpty", &T::IsSlotEmpty, Private | Static);
    c.Method("IsSlotEmptyForFriend", &T::IsSlotEmptyForFriend, Private | Static);
    c.Method("UpdateSquadToGamePlayer", &T::UpdateSquadToGamePlayer, Private);
}

OBJRT_REGISTER(game::PlayerStatisticData, "", "PlayerStatisticData")
{
    using T = game::PlayerStatisticData;
    c.Field("m_totalHPRecover", &T::m_totalHPRecover, Private);
    c.Field("m_totalDamageMake", &T::m_totalDamageMake, Private);
    c.Field("m_totalDamageTaken", &T::m_totalDamageTaken, Private);
    c.Field("m_totalTremendousCnt", &T::m_totalTremendousCnt, Private);
    c.Field("m_totalOverKillDamageMake", &T::m_totalOverKillDamageMake, Private);
    c.Field("m_maxDamageMakePerTurn", &T::m_maxDamageMakePerTurn, Private);
    c.Field("m_maxTremendousCntPerTurn", &T::m_maxTremendousCntPerTurn, Private);
    c.Field("m_heroicRushCnt", &T::m_heroicRushCnt, Private);
    c.Field("m_defeatedUnitList", &T::m_defeatedUnitList, Private);
    c.Field("m_playerDamageMade", &T::m_playerDamageMade, Private);
    c.Field("m_opponentDamageMade", &T::m_opponentDamageMade, Private);
    c.Field("m_playerNormalKill", &T::m_playerNormalKill, Private);
    c.Field("m_playerComboKill", &T::m_playerComboKill, Private);
    c.Field("m_playerHealMadeMap", &T::m_playerHealMadeMap, Private);
    c.Field("m_tremendousCntThisTurn", &T::m_tremendousCntThisTurn, Private);
    c.Field("m_damageMakeThisTurn", &T::m_damageMakeThisTurn, Private);
    c.Ctor(&T::ctor);
    c.Property("totalHPRecover", &T::get_totalHPRecover, nullptr, Public);
    // Property and field names differ here, "Made" against "Make", so the one cannot be derived
    // from the other.
    c.Property("totalDamageMade", &T::get_totalDamageMade, nullptr, Public);
    c.Property("totalDamageTaken", &T::get_totalDamageTaken, nullptr, Public);
    c.Property("totalTremendousCnt", &T::get_totalTremendousCnt, nullptr, Public);
    c.Property("totalOverKillDamageMade", &T::get_totalOverKillDamageMade, nullptr, Public);
    c.Property("maxDamageMadePerTurn", &T::get_maxDamageMadePerTurn, nullptr, Public);
    c.Property("maxTremendousCntPerTurn", &T::get_maxTremendousCntPerTurn, nullptr, Public);
    c.Property("defeatedUnitList", &T::get_defeatedUnitList, nullptr, Public);
    c.Property("defeatedUnitIDList", &T::get_defeatedUnitIDList, nullptr, Public);
    c.Property("heroicRushCnt", &T::get_heroicRushCnt, nullptr, Public);
    c.Property("playerNormalKillMadeMap", &T::get_playerNormalKillMadeMap, nullptr, Public);
    c.Property("playerComboKillMadeMap", &T::get_playerComboKillMadeMap, nullptr, Public);
    c.Property("playerHealMadeMap", &T::get_playerHealMadeMap, nullptr, Public);
    c.Method("init", &T::init, Public);
    c.Method("reset", &T::reset, Public);
    // Both overloads share a name, so the signature has to be spelled out; a bare
    // &T::addDamageMade would be ambiguous.
    c.Method<void(objrt::Ref<VantaEngine::GameObject>, int32_t)>("addDamageMade", &T::addDamageMade, Public);
    c.Method<void(int32_t)>("addDamageMade", &T::addDamageMade, Public);
    c.Method("addDamageTaken", &T::addDamageTaken, Public);
    c.Method("addOverKillDamageMade", &T::addOverKillDamageMade, Public);
    c.Method("addDefeatedUnit", &T::addDefeatedUnit, Public);
    c.Method("addHPRecover", &T::addHPRecover, Public);
    c.Method("increaseTremendousCnt", &T::increaseTremendousCnt, Public);
    c.Method("onPlayerTurnEnd", &T::onPlayerTurnEnd, Public);
    c.Method("increaseHeroicRushCnt", &T::increaseHeroicRushCnt, Public);
    c.Method("getUnitDamageMap", &T::getUnitDamageMap, Public);
    c.Method("GetActivePlayerUnits", &T::GetActivePlayerUnits, Public);
    c.Method("increaseNormalKillMade", &T::increaseNormalKillMade, Public);
    c.Method("increaseComboKillMade", &T::increaseComboKillMade, Public);
    c.Method("addHealMade", &T::addHealMade, Public);
}
