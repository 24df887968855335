// The battle's target rules on the unit handler: the skill's target flags
// joined in a fixed order, the formation columns and rows, the extreme HP or MP,
// the element advantage, the taunt and the random pick.
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/formulas/BattleStrategy.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "api/services/Random.h"

namespace game
{
using objrt::Ref;
using VantaEngine::GameObject;
using Units = BattleUnitHandler::Units;
using Ext = VantaExtensions::MorvaExtensions;

namespace
{
Ref<BattleUnitData> DataOf(const Ref<GameObject>& unit) { return unit->GetComponent<BattleUnitData>(); }

Ref<BattleUnitControl> ControlOf(const Ref<GameObject>& unit) { return unit->GetComponent<BattleUnitControl>(); }

// Turns a missing control or a null answer into an empty list, so the rules can count and loop
// without a null check. They also cut the list in place, which relies on getAllOpponents handing
// out a new list on each call.
Ref<Units> Opponents(const Ref<GameObject>& owner, bool onlyAlive)
{
    Ref<BattleUnitControl> control = ControlOf(owner);
    Ref<Units> list = control ? control->getAllOpponents(onlyAlive) : nullptr;
    return list ? list : objrt::New<Units>();
}

Ref<Units> Friends(const Ref<GameObject>& owner, bool onlyAlive)
{
    Ref<BattleUnitControl> control = ControlOf(owner);
    Ref<Units> list = control ? control->getAllFriendUnits(onlyAlive) : nullptr;
    return list ? list : objrt::New<Units>();
}

// Each entry is the even slot of a two-slot column: 2 stands for slots 2 and 3. The order is the
// search order, so the front rule looks at 0-1, then 2-3, then 4-5, and the middle rule never
// reaches 0-1.
constexpr int32_t kFront[] = {0, 2, 4};
constexpr int32_t kMiddle[] = {2, 4};
constexpr int32_t kBack[] = {4, 2, 0};

// Cuts a list the rule owns to its unit at `index`.
void KeepOnly(const Ref<Units>& list, int32_t index)
{
    // The chosen unit is copied over the first entry and everything behind it is cut: with four
    // units and index 2, entry 0 takes unit 2 and three entries go. The list must not be empty, or
    // the count passed to RemoveRange would be -1.
    if (index != 0)
        list->set_Item(0, list->get_Item(index));
    list->RemoveRange(1, list->get_Count() - 1);
}

// Answers 1 when `rhs` belongs first and -1 otherwise, equal values included; 0 is not returned.
// With `highest` set, 30 against 50 gives 1.
template <class T> int32_t CompareBy(const Ref<GameObject>& lhs, const Ref<GameObject>& rhs, bool highest)
{
    const int32_t l = T::Read(DataOf(lhs));
    const int32_t r = T::Read(DataOf(rhs));
    return (highest ? l < r : l > r) ? 1 : -1;
}
struct ByHP
{
    static int32_t Read(const Ref<BattleUnitData>& data) { return data->get_HP(); }
};
struct ByMP
{
    static int32_t Read(const Ref<BattleUnitData>& data) { return data->get_MP(); }
};
}

// Ties each sort class to the value it reads and a strict order, for the single pass in
// getTargetWithComparer. Before must stay strict: equal values have to fail it so that the
// formation slot can decide. The general template has no body, so a sort class without a rule here
// does not compile.
template <class T> struct ComparerRule;
template <> struct ComparerRule<SortUnitByHighestHP>
{
    static int32_t Read(const Ref<BattleUnitData>& data) { return data->get_HP(); }
    static bool Before(int32_t a, int32_t b) { return a > b; }
};
template <> struct ComparerRule<SortUnitByHighestMP>
{
    static int32_t Read(const Ref<BattleUnitData>& data) { return data->get_MP(); }
    static bool Before(int32_t a, int32_t b) { return a > b; }
};
template <> struct ComparerRule<SortUnitByLowestHP>
{
    static int32_t Read(const Ref<BattleUnitData>& data) { return data->get_HP(); }
    static bool Before(int32_t a, int32_t b) { return a < b; }
};
template <> struct ComparerRule<SortUnitByLowestMP>
{
    static int32_t Read(const Ref<BattleUnitData>& data) { return data->get_MP(); }
    static bool Before(int32_t a, int32_t b) { return a < b; }
};

int32_t SortUnitByHighestHP::Compare(Ref<GameObject> lhs, Ref<GameObject> rhs) { return CompareBy<ByHP>(lhs, rhs, true); }
int32_t SortUnitByHighestMP::Compare(Ref<GameObject> lhs, Ref<GameObject> rhs) { return CompareBy<ByMP>(lhs, rhs, true); }
int32_t SortUnitByLowestHP::Compare(Ref<GameObject> lhs, Ref<GameObject> rhs) { return CompareBy<ByHP>(lhs, rhs, false); }
int32_t SortUnitByLowestMP::Compare(Ref<GameObject> lhs, Ref<GameObject> rhs) { return CompareBy<ByMP>(lhs, rhs, false); }

// targetType is a bit mask, and each set flag adds its rule's units. The answer is a list, never
// null, and may be empty.
Ref<Units> BattleUnitHandler::getTarget(Ref<GameObject> owner, int32_t targetType, bool includeKOUnit,
                                        bool isMultipleTarget)
{
    Ref<Units> result = nullptr;
    if (!owner)
        return objrt::New<Units>();
    // Each rule hands out a new list: the first one becomes the result.
    auto join = [&result](Ref<Units> list) {
        // The first list is taken over rather than copied and grows with the later ones, so a rule
        // must not hand out a list that somebody else still uses.
        if (!result)
            result = list;
        else
            Ext::AddRangeUnique(result, list);
    };
    auto has = [targetType](PROC_TARGET_TYPE flag) { return (targetType & static_cast<int32_t>(flag)) != 0; };
    using P = PROC_TARGET_TYPE;
    // The order of these tests sets the order of the result: ally rules come before enemy rules,
    // whichever bits are set.
    if (has(P::ALLY_BACK))
        join(getBackTarget(owner, true, isMultipleTarget, includeKOUnit));
    if (has(P::ALLY_FRONT))
        join(getFrontTarget(owner, true, isMultipleTarget, includeKOUnit));
    if (has(P::ALLY_HIGHEST_HP))
        join(getTargetWithComparer<SortUnitByHighestHP>(owner, true, includeKOUnit));
    if (has(P::ALLY_HIGHEST_MP))
        join(getTargetWithComparer<SortUnitByHighestMP>(owner, true, includeKOUnit));
    if (has(P::ALLY_LOWEST_HP))
        join(getTargetWithComparer<SortUnitByLowestHP>(owner, true, includeKOUnit));
    if (has(P::ALLY_LOWEST_MP))
        join(getTargetWithComparer<SortUnitByLowestMP>(owner, true, includeKOUnit));
    if (has(P::ALLY_MID))
        join(getMiddleTarget(owner, true, isMultipleTarget, includeKOUnit));
    // This rule and ENEMY_ROW take only the owner. Both ask for living opponents, so includeKOUnit
    // and isMultipleTarget have no effect on them.
    if (has(P::COUNTER_ELEMENT))
        join(getCounterElementTargetList(owner));
    if (has(P::ENEMY_BACK))
        join(getBackTarget(owner, false, isMultipleTarget, includeKOUnit));
    if (has(P::ENEMY_FRONT))
        join(getFrontTarget(owner, false, isMultipleTarget, includeKOUnit));
    if (has(P::ENEMY_HIGHEST_HP))
        join(getTargetWithComparer<SortUnitByHighestHP>(owner, false, includeKOUnit));
    if (has(P::ENEMY_HIGHEST_MP))
        join(getTargetWithComparer<SortUnitByHighestMP>(owner, false, includeKOUnit));
    if (has(P::ENEMY_LOWEST_HP))
        join(getTargetWithComparer<SortUnitByLowestHP>(owner, false, includeKOUnit));
    if (has(P::ENEMY_LOWEST_MP))
        join(getTargetWithComparer<SortUnitByLowestMP>(owner, false, includeKOUnit));
    if (has(P::ENEMY_MID))
        join(getMiddleTarget(owner, false, isMultipleTarget, includeKOUnit));
    if (has(P::ENEMY_ROW))
        join(getRowTargetList(owner));
    // No rule ran: either SELF stands alone, with room made for the one unit, or no known flag was
    // set and the list stays empty.
    if (!result)
        result = has(P::SELF) ? objrt::New<Units>(1) : objrt::New<Units>();
    // The owner goes last, and only if an ally rule has not already picked it. Its knocked-out
    // state is not looked at.
    if (has(P::SELF) && !result->Contains(owner))
        result->Add(owner);
    return result;
}

// Searches the columns in the given order and takes units from the first one with an eligible
// unit, never from two columns. If slots 0 and 1 are both knocked out, the front rule answers from
// 2-3.
Ref<Units> BattleUnitHandler::ColumnTarget(Ref<GameObject> owner, bool isAlly, bool isMultipleTarget,
                                           bool includeKOUnit, const int32_t* columns, int32_t columnCount)
{
    Ref<BattleUnitData> ownerData = DataOf(owner);
    if (!ownerData)
        return objrt::New<Units>();
    const UNIT_SIDE side = ownerData->get_unitSide();
    const UNIT_SIDE other = side == UNIT_SIDE::PLAYER ? UNIT_SIDE::OPPONENT : UNIT_SIDE::PLAYER;
    Ref<UnitMap> map = getUnitMap(isAlly ? side : other);
    if (!map)
        return objrt::New<Units>();
    // Knocked-out units can only be kept on the owner's own side; for enemies includeKOUnit is
    // ignored.
    const bool keepKO = isAlly && includeKOUnit;
    // The map's keys are the formation slots: the first unit found stands in the
    // column's even slot exactly when both are found. The column's (at most two)
    // units are gathered first, so that the list is made with room for just them.
    Ref<GameObject> column[2];
    int32_t count = 0;
    // The count test stops the search between columns, not between slots, so the second slot of a
    // matching column is still read.
    for (int32_t c = 0; c < columnCount && count == 0; ++c)
    {
        for (int32_t slot = columns[c]; slot < columns[c] + 2; ++slot)
        {
            Ref<GameObject> unit = nullptr;
            if (!map->TryGetValue(slot, unit) || !unit)
                continue;
            Ref<BattleUnitData> data = DataOf(unit);
            if (!data || (data->get_isKOed() && !keepKO))
                continue;
            column[count++] = unit;
        }
    }
    Ref<Units> found = count > 0 ? objrt::New<Units>(count) : objrt::New<Units>();
    for (int32_t i = 0; i < count; ++i)
        found->Add(column[i]);
    // Past this point there are exactly two units and one must go. An ally pair loses one at
    // random, an enemy pair the one outside the owner's row: an owner in slot 3 removes index 0,
    // the even slot.
    if (isMultipleTarget || found->get_Count() < 2)
        return found;
    if (isAlly)
    {
        found->RemoveAt(VantaEngine::Random::Range(0, 2));
        return found;
    }
    // An enemy column of two (even slot first): the one in the owner's row.
    found->RemoveAt((ownerData->get_formationIndex() & 1) == 0 ? 1 : 0);
    return found;
}

// The column count passed here and in the next two methods must match the length of its array.
Ref<Units> BattleUnitHandler::getFrontTarget(Ref<GameObject> owner, bool isAlly, bool isMultipleTarget,
                                             bool includeKOUnit)
{
    return ColumnTarget(owner, isAlly, isMultipleTarget, includeKOUnit, kFront, 3);
}

// With both 2-3 and 4-5 empty the answer is an empty list, even if units stand in 0-1.
Ref<Units> BattleUnitHandler::getMiddleTarget(Ref<GameObject> owner, bool isAlly, bool isMultipleTarget,
                                              bool includeKOUnit)
{
    return ColumnTarget(owner, isAlly, isMultipleTarget, includeKOUnit, kMiddle, 2);
}

Ref<Units> BattleUnitHandler::getBackTarget(Ref<GameObject> owner, bool isAlly, bool isMultipleTarget,
                                            bool includeKOUnit)
{
    return ColumnTarget(owner, isAlly, isMultipleTarget, includeKOUnit, kBack, 3);
}

// T only selects the ComparerRule; no comparer object is made and Compare is not called.
template <class T>
Ref<Units> BattleUnitHandler::getTargetWithComparer(Ref<GameObject> owner, bool isAlly, bool includeKOUnit)
{
    // The controls hand out new lists: this one is ours to cut.
    Ref<Units> units = isAlly ? Friends(owner, !includeKOUnit) : Opponents(owner, !includeKOUnit);
    // Also covers the empty list, so reading item 0 below is valid.
    if (units->get_Count() <= 1)
        return units;
    // One linear pass instead of a sort, each unit's value read once: the first
    // under the comparer; among equal values the lower formation slot, so the
    // choice does not depend on list order.
    using Rule = ComparerRule<T>;
    int32_t bestIndex = 0;
    Ref<BattleUnitData> bestData = DataOf(units->get_Item(0));
    int32_t bestValue = Rule::Read(bestData);
    int32_t bestSlot = bestData->get_formationIndex();
    for (int32_t i = 1; i < units->get_Count(); ++i)
    {
        Ref<BattleUnitData> data = DataOf(units->get_Item(i));
        const int32_t value = Rule::Read(data);
        const int32_t slot = data->get_formationIndex();
        // For the highest HP, values 40, 70 and 70 in slots 0, 5 and 3: the first 70 beats 40,
        // then the second wins the tie because slot 3 is below slot 5.
        if (Rule::Before(value, bestValue) || (value == bestValue && slot < bestSlot))
        {
            bestIndex = i;
            bestValue = value;
            bestSlot = slot;
        }
    }
    // Held in its own reference before the list is cleared, then put back as the only entry.
    Ref<GameObject> best = units->get_Item(bestIndex);
    units->Clear();
    units->Add(best);
    return units;
}

// The template's body is in this .cpp, so other source files can link only to the versions
// instantiated here. A new sort class needs a line here as well as its ComparerRule.
template Ref<Units> BattleUnitHandler::getTargetWithComparer<SortUnitByHighestHP>(Ref<GameObject>, bool, bool);
template Ref<Units> BattleUnitHandler::getTargetWithComparer<SortUnitByHighestMP>(Ref<GameObject>, bool, bool);
template Ref<Units> BattleUnitHandler::getTargetWithComparer<SortUnitByLowestHP>(Ref<GameObject>, bool, bool);
template Ref<Units> BattleUnitHandler::getTargetWithComparer<SortUnitByLowestMP>(Ref<GameObject>, bool, bool);

Ref<Units> BattleUnitHandler::getCounterElementTargetList(Ref<GameObject> owner)
{
    // The control's list is a new one: it becomes the answer, cut to its one unit.
    Ref<Units> opponents = Opponents(owner, true);
    Ref<BattleStrategy> strategy = UlviBase::Service::Get<BattleStrategy>();
    const ELEMENT_TYPE attacker = DataOf(owner)->get_elementType();
    const int32_t count = opponents->get_Count();
    // Has to come before the draw and KeepOnly, which both need at least one unit.
    if (count == 0)
        return opponents;
    // -1 means no advantage found yet. The first opponent in list order with a factor above 1.0
    // wins, even if a later one has a higher factor; if there is none, one is drawn at random.
    int32_t chosen = -1;
    for (int32_t i = 0; i < count && chosen < 0; ++i)
        if (strategy->calculateElementCorrelation(attacker, DataOf(opponents->get_Item(i))->get_elementType()) > 1.0f)
            chosen = i;
    if (chosen < 0)
        chosen = VantaEngine::Random::Range(0, count);
    KeepOnly(opponents, chosen);
    return opponents;
}

Ref<Units> BattleUnitHandler::getRowTargetList(Ref<GameObject> owner)
{
    // The opponents of the owner's row (their slot's parity), else those of the other
    // row, in list order: the control's new list is cut to them in place. Each unit's
    // slot is read once (a side has six; a longer list reads the slots again).
    Ref<Units> opponents = Opponents(owner, true);
    const int32_t count = opponents->get_Count();
    constexpr int32_t kMarked = 64;
    // Bit i is set when the unit at list index i stands in an odd slot.
    uint64_t oddMask = 0;
    int32_t odd = 0;
    for (int32_t i = 0; i < count; ++i)
        if ((DataOf(opponents->get_Item(i))->get_formationIndex() & 1) != 0)
        {
            ++odd;
            if (i < kMarked)
                oddMask |= uint64_t{1} << i;
        }
    const bool ownerOdd = (DataOf(owner)->get_formationIndex() & 1) != 0;
    // True if the odd row is to be kept. An owner in slot 2 facing slots 1, 3 and 4 has odd = 2 of
    // 3, so the even row stays and only slot 4 is left. Facing just 1 and 3, odd equals count and
    // the odd row is taken instead.
    const bool keepOdd = ownerOdd ? odd > 0 : odd == count;
    // The whole list is already in the row to keep, so there is nothing to cut. An empty list also
    // leaves here.
    if (keepOdd ? odd == count : odd == 0)
        return opponents;
    // kept never passes i, so a write lands only on entries already read, and the mask, made from
    // the original indexes, stays valid during the move.
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<GameObject> unit = opponents->get_Item(i);
        const bool unitOdd = i < kMarked ? ((oddMask >> i) & 1) != 0 : (DataOf(unit)->get_formationIndex() & 1) != 0;
        if (unitOdd == keepOdd)
            opponents->set_Item(kept++, unit);
    }
    opponents->RemoveRange(kept, count - kept);
    return opponents;
}

// An empty list means that no living opponent is taunting; there is no fallback to another target
// here.
Ref<Units> BattleUnitHandler::getTauntingTarget(Ref<GameObject> owner, bool isMultipleTarget)
{
    Ref<Units> taunting = objrt::New<Units>();
    Ref<Units> opponents = Opponents(owner, true);
    for (int32_t i = 0; i < opponents->get_Count(); ++i)
        if (DataOf(opponents->get_Item(i))->get_isTaunting())
            taunting->Add(opponents->get_Item(i));
    // With fewer than two the list is already the answer; from here on it holds at least two to
    // draw from.
    if (isMultipleTarget || taunting->get_Count() < 2)
        return taunting;
    Ref<Units> one = objrt::New<Units>();
    one->Add(taunting->get_Item(VantaEngine::Random::Range(0, taunting->get_Count())));
    return one;
}

// Draws evenly from the list of all units without the owner; null when nobody else is left.
Ref<GameObject> BattleUnitHandler::getRandomTarget(Ref<GameObject> owner)
{
    Ref<Units> all = get_allUnitsList();
    if (all->get_Count() == 0)
        return nullptr;
    // The count is tested again after this, since the owner may have been the only unit and the
    // draw needs at least one entry.
    all->Remove(owner);
    if (all->get_Count() == 0)
        return nullptr;
    return all->get_Item(VantaEngine::Random::Range(0, all->get_Count()));
}
}

using namespace objrt::attrs;

// Compare is registered by name for each of the four comparers, apart from the ComparerRule path
// that the target rules take.
OBJRT_REGISTER(game::SortUnitByHighestHP, "", "SortUnitByHighestHP")
{
    c.Ctor(&game::SortUnitByHighestHP::ctor);
    c.Method("Compare", &game::SortUnitByHighestHP::Compare, Public);
}
OBJRT_REGISTER(game::SortUnitByHighestMP, "", "SortUnitByHighestMP")
{
    c.Ctor(&game::SortUnitByHighestMP::ctor);
    c.Method("Compare", &game::SortUnitByHighestMP::Compare, Public);
}
OBJRT_REGISTER(game::SortUnitByLowestHP, "", "SortUnitByLowestHP")
{
    c.Ctor(&game::SortUnitByLowestHP::ctor);
    c.Method("Compare", &game::SortUnitByLowestHP::Compare, Public);
}
OBJRT_REGISTER(game::SortUnitByLowestMP, "", "SortUnitByLowestMP")
{
    c.Ctor(&game::SortUnitByLowestMP::ctor);
    c.Method("Compare", &game::SortUnitByLowestMP::Compare, Public);
}
