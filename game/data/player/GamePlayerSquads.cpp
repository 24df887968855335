// The player's quest and arena squads: slot lists of unit database ids (below 1
// is an empty slot), a leader per squad, and for quest squads the slot the
// chosen ally joins the battle at.
#include "game/base/D.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "objrt/exceptions.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// A negative index is an error of the caller; an index past the end is answered
// by the caller's own "none".
bool InRange(int32_t idx, int32_t count)
{
    if (idx < 0)
        objrt::ThrowArgumentOutOfRange("index");
    // With a count of 3, index 2 passes and index 3 gives false.
    return idx < count;
}

// Strict lookup for the slot searches and line-ups: a missing list, an index out of range or a
// null squad throws, so callers use the result without a null check.
Ref<GamePlayer::IntList> Squad(const Ref<GamePlayer::Formations>& squads, int32_t idx)
{
    if (!squads)
        objrt::ThrowNullReference("The player has no squads.");
    // InRange throws by itself for a negative index; the false it gives past the end becomes the
    // same exception here.
    if (!InRange(idx, squads->get_Count()))
        objrt::ThrowArgumentOutOfRange("index");
    Ref<GamePlayer::IntList> squad = squads->get_Item(idx);
    if (!squad)
        objrt::ThrowNullReference("The squad has no slots.");
    return squad;
}

// Gives the lowest matching slot: {12, 0, 7, 0} gives 1. A full squad, or one without slots, gives
// -1.
int32_t FirstEmptySlot(const Ref<GamePlayer::IntList>& squad)
{
    for (int32_t i = 0; i < squad->get_Count(); ++i)
        if (squad->get_Item(i) == 0)
            return i;
    return -1;
}

// Answers with the squad's index, not the slot's: for squads {3, 0} and {5, 7}, id 7 gives 1. The
// lowest squad wins when several hold the id.
int32_t FirstSquadHolding(const Ref<GamePlayer::Formations>& squads, int32_t id)
{
    // Ids below 1 are turned away first, since a search for 0 would match an empty slot.
    if (id < 1 || !squads)
        return -1;
    for (int32_t s = 0; s < squads->get_Count(); ++s)
    {
        Ref<GamePlayer::IntList> squad = squads->get_Item(s);
        // Raised when the walk reaches a null squad; a match in an earlier squad returns before
        // that.
        if (!squad)
            objrt::ThrowNullReference("The squad has no slots.");
        if (squad->Contains(id))
            return s;
    }
    return -1;
}

// Reads the ally from the memory-only data; an absent entry or one of another type gives null.
Ref<SocialPlayer> SelectedAlly(GamePlayer& player)
{
    return player.GetOtherData(String::NewUtf8(GameConstant::KEY_SELECTED_ALLY)).As<SocialPlayer>();
}
}

// A null squad is passed on as null here, where GetFormation throws for it.
Ref<GamePlayer::IntList> GamePlayer::GetFormationIds(int32_t idx)
{
    if (!formations || !InRange(idx, formations->get_Count()))
        return nullptr;
    return formations->get_Item(idx);
}

// Keeps slot positions, with one entry per slot: {12, 0, 7} gives unit 12, null, unit 7. Callers
// can therefore use a slot index on the result.
Ref<GamePlayer::UnitList> GamePlayer::GetFormation(int32_t idx)
{
    if (!formations || !InRange(idx, formations->get_Count()))
        return nullptr;
    Ref<IntList> squad = Squad(formations, idx);
    Ref<UnitList> list = objrt::New<UnitList>(squad->get_Count());
    for (int32_t i = 0; i < squad->get_Count(); ++i)
    {
        // The test below for 1 comes before the lookup because GetUnitByID takes an unsigned id:
        // -1 would be searched for as 4294967295.
        int32_t id = squad->get_Item(i);
        // An id naming no stored unit is an empty entry, as in the battle line-up.
        list->Add(id < 1 ? nullptr : GetUnitByID(id));
    }
    return list;
}

// The arena counterpart of GetFormation, with the same null, throw and slot order rules.
Ref<GamePlayer::UnitList> GamePlayer::GetPVPFormation(int32_t idx)
{
    if (!pvp_formations || !InRange(idx, pvp_formations->get_Count()))
        return nullptr;
    Ref<IntList> squad = Squad(pvp_formations, idx);
    Ref<UnitList> list = objrt::New<UnitList>(squad->get_Count());
    for (int32_t i = 0; i < squad->get_Count(); ++i)
    {
        int32_t id = squad->get_Item(i);
        list->Add(id < 1 ? nullptr : GetUnitByID(id));
    }
    return list;
}

// 0 stands for no leader: no leader list, or an index past its end. A negative index throws when
// the list exists.
uint32_t GamePlayer::GetPVPLeaderIDForFormation(int32_t idx)
{
    if (!pvp_curr_leader_unit || !InRange(idx, pvp_curr_leader_unit->get_Count()))
        return 0;
    return pvp_curr_leader_unit->get_Item(idx);
}

uint32_t GamePlayer::GetLeaderIDForFormation(int32_t idx)
{
    if (!curr_leader_unit || !InRange(idx, curr_leader_unit->get_Count()))
        return 0;
    return curr_leader_unit->get_Item(idx);
}

// A leader id that names no stored unit gives null, the same answer as no leader.
Ref<Unit> GamePlayer::GetCurrentLeaderUnit()
{
    uint32_t id = GetLeaderIDForFormation(curr_formation_id);
    return id == 0 ? nullptr : GetUnitByID(id);
}

// Gives the kind's id, not the database id kept in the leader list: a leader stored under 12 with
// unit_id 300 gives 300.
uint32_t GamePlayer::GetCurrentLeaderUnitID()
{
    Ref<Unit> leader = GetCurrentLeaderUnit();
    return leader ? leader->unit_id : 0;
}

// -1 means no position. The stored slot is returned unchecked against the squad's size, so a
// caller indexing with it must test both ends, as GetFormationForBattle does.
int32_t GamePlayer::GetAllyLocation(int32_t formationIdx)
{
    if (!allies_positions || !InRange(formationIdx, allies_positions->get_Count()))
        return -1;
    return allies_positions->get_Item(formationIdx);
}

// Compares object identity, so another unit with the same ids does not match. The leaderCard test
// keeps a null unit from matching an ally without a card.
bool GamePlayer::IsAllyUnit(Ref<Unit> unit)
{
    Ref<SocialPlayer> ally = SelectedAlly(*this);
    return ally && ally->leaderCard && ally->leaderCard.Raw() == unit.Raw();
}

// Narrower than IsAllyUnit: the ally's player must also be a friend.
bool GamePlayer::IsFriendUnit(Ref<Unit> unit)
{
    Ref<SocialPlayer> ally = SelectedAlly(*this);
    return ally && ally->leaderCard && ally->leaderCard.Raw() == unit.Raw() && IsFriend(ally->playerKey);
}

// Flattens the squads in order of first appearance; slot positions are lost and a unit used in two
// squads is listed once. Without formations the answer is null, with only empty slots an empty
// list.
Ref<GamePlayer::UnitList> GamePlayer::GetUnitsInAllFormations()
{
    if (!formations)
        return nullptr;
    Ref<UnitList> list = objrt::New<UnitList>();
    for (int32_t s = 0; s < formations->get_Count(); ++s)
    {
        Ref<IntList> squad = formations->get_Item(s);
        if (!squad)
            objrt::ThrowNullReference("The squad has no slots.");
        for (int32_t i = 0; i < squad->get_Count(); ++i)
        {
            int32_t id = squad->get_Item(i);
            if (id < 1)
                continue;
            // An id naming no stored unit is left out.
            Ref<Unit> unit = GetUnitByID(id);
            if (unit && !list->Contains(unit))
                list->Add(unit);
        }
    }
    return list;
}

// slotIdx is stored unchecked. When the battle line-up is built, a negative slot leaves the ally
// out and one past the squad's end does so with a warning.
void GamePlayer::ChangeAllyLocation(int32_t formationIdx, int32_t slotIdx)
{
    if (!allies_positions || !InRange(formationIdx, allies_positions->get_Count()))
        return;
    allies_positions->set_Item(formationIdx, slotIdx);
    set_IsDirty(true);
}

// An index past the end changes nothing and leaves the dirty flag alone. The new list is not
// examined here; Squad throws later if it is null.
void GamePlayer::ChangeFormation(int32_t idx, Ref<IntList> newFormation)
{
    if (!formations || !InRange(idx, formations->get_Count()))
        return;
    formations->set_Item(idx, newFormation);
    set_IsDirty(true);
}

void GamePlayer::ChangePVPFormation(int32_t idx, Ref<IntList> newFormation)
{
    if (!pvp_formations || !InRange(idx, pvp_formations->get_Count()))
        return;
    pvp_formations->set_Item(idx, newFormation);
    set_IsDirty(true);
}

// The index is not checked here. One past the end makes GetLeaderIDForFormation answer 0, while
// Squad throws for it.
void GamePlayer::ChangeCurrentFormationIndex(int32_t newIndex)
{
    curr_formation_id = newIndex;
    set_IsDirty(true);
}

// Follows the current arena squad, unlike GetPVPLeaderDBID, which reads the first entry.
Ref<Unit> GamePlayer::GetCurrentLeaderUnitForPVP()
{
    uint32_t id = GetPVPLeaderIDForFormation(pvp_curr_formation_id);
    return id == 0 ? nullptr : GetUnitByID(id);
}

// Gives a slot index, or -1 when no slot is free; a bad squad index throws.
int32_t GamePlayer::GetNextEmptySlotIndexForFormation(int32_t formationID)
{
    return FirstEmptySlot(Squad(formations, formationID));
}

// 0 is a hit in the first squad, so test the answer against -1, not as a truth value.
int32_t GamePlayer::IsInSquad(int32_t id)
{
    return FirstSquadHolding(formations, id);
}

// Gives the id itself when found, not a squad or slot index: 12 in the current squad gives 12,
// otherwise -1.
int32_t GamePlayer::IsInCurrentSquad(int32_t id)
{
    return Squad(formations, curr_formation_id)->Contains(id) ? id : -1;
}

int32_t GamePlayer::GetNextSlotForPVPFormation(int32_t formationID)
{
    return FirstEmptySlot(Squad(pvp_formations, formationID));
}

int32_t GamePlayer::IsInPVPSquad(int32_t id)
{
    return FirstSquadHolding(pvp_formations, id);
}

// Answers like IsInCurrentSquad, with the id or -1, for the current arena squad.
int32_t GamePlayer::IsInCurrentPVPSquad(int32_t id)
{
    return Squad(pvp_formations, pvp_curr_formation_id)->Contains(id) ? id : -1;
}

uint32_t GamePlayer::GetPVPLeaderDBID()
{
    if (!pvp_curr_leader_unit || pvp_curr_leader_unit->get_Count() == 0)
        return 0;
    return pvp_curr_leader_unit->get_Item(0);
}

// Takes the lowest filled slot of the first arena squad, whichever squad is current: {0, 0, 9}
// gives 9. The test above 0 also keeps the unsigned cast from changing the value.
uint32_t GamePlayer::GetFirstPVPUnitDBID()
{
    if (!pvp_formations || pvp_formations->get_Count() == 0)
        return 0;
    Ref<IntList> squad = Squad(pvp_formations, 0);
    for (int32_t i = 0; i < squad->get_Count(); ++i)
        if (squad->get_Item(i) > 0)
            return static_cast<uint32_t>(squad->get_Item(i));
    return 0;
}

// Builds the current quest squad slot by slot, then puts the ally in the chosen place. It throws
// when the current squad cannot be read, since a battle line-up has no "none" answer here.
Ref<GamePlayer::UnitList> BattleData::GetFormationForBattle()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<SocialPlayer> ally = SelectedAlly(*player);
    Ref<GamePlayer::IntList> squad = Squad(player->formations, player->curr_formation_id);
    Ref<GamePlayer::UnitList> list = objrt::New<GamePlayer::UnitList>(squad->get_Count());
    for (int32_t i = 0; i < squad->get_Count(); ++i)
    {
        int32_t id = squad->get_Item(i);
        list->Add(id < 1 ? nullptr : player->GetUnitByID(id));
    }
    if (ally)
    {
        int32_t slot = player->GetAllyLocation(player->curr_formation_id);
        // Tested before the list is changed: in a squad of 5, slot 5 is already past the end. A
        // slot of -1 fails both tests and leaves the line-up as it is.
        if (slot >= list->get_Count())
            D::Warn(String::NewUtf8("[BattleData] - The ally slot " + std::to_string(slot) +
                                    " lies past the squad's " + std::to_string(list->get_Count()) +
                                    " slots; the ally is left out."),
                    false);
        else if (slot >= 0)
        {
            // Remove then insert keeps the length and the other positions: {A, B, C} with slot 1
            // becomes {A, ally, C}, and B sits out.
            list->RemoveAt(slot);
            list->Insert(slot, ally->leaderCard);
        }
    }
    return list;
}
}
