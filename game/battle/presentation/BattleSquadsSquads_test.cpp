// Squads edited slot by slot, written back to the player's formations, built
// from the saved formations; and the battle statistics.
#include "game/base/D.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/units/UnitsTestSupport.h"
#include "tests/support/LogCapture.h"

#include <vector>

namespace battle_squads_test
{
// A unit handler holding each side's units by slot.
class SideHandler : public game::BattleUnitHandler
{
    OBJRT_CLASS(SideHandler, game::BattleUnitHandler)

public:
    // Both maps go from slot to battle object. getUnitMap hands out these references themselves,
    // so a unit that Battler adds later is seen by whoever already holds the map.
    objrt::Ref<UnitMap> m_players;
    objrt::Ref<UnitMap> m_opponents;
    void ctor()
    {
        // The base part is set up first. The maps must exist before Battler calls set_Item on
        // them.
        game::BattleUnitHandler::ctor();
        m_players = objrt::New<UnitMap>();
        m_opponents = objrt::New<UnitMap>();
    }
    objrt::Ref<UnitMap> getUnitMap(game::UNIT_SIDE side) override
    {
        // Any side other than PLAYER gets the opponents' map.
        return side == game::UNIT_SIDE::PLAYER ? m_players : m_opponents;
    }
};
}

namespace
{
using namespace game;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// Copies the ids into a vector, so that a whole squad is compared in one expectation, length
// included, and a failure prints both lists.
std::vector<int32_t> Ids(const Ref<Squad>& squad)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < squad->m_unitIDs->Length(); ++i)
        ids.push_back((*squad->m_unitIDs)[i]);
    return ids;
}

Ref<Squad::Ids> IdArray(std::initializer_list<int32_t> ids)
{
    // The array gets exactly the list's length, so the index in the loop stays within it: {3, 0,
    // 7, 0} makes four slots.
    Ref<Squad::Ids> array = Squad::Ids::New(static_cast<int32_t>(ids.size()));
    int32_t i = 0;
    for (int32_t id : ids)
        (*array)[i++] = id;
    return array;
}

class SquadsTest : public units_test::UnitsFixture
{
protected:
    void SetUp() override
    {
        UnitsFixture::SetUp();
        // PlayerSquadData is a component, so it needs a game object to live on. The fixture keeps
        // a handle to it for the test's duration.
        Ref<VE::GameObject> host = objrt::New<VE::GameObject>(String::NewUtf8("Squads"));
        m_data = objrt::Handle<PlayerSquadData>(host->AddComponent<PlayerSquadData>());
    }
    void TearDown() override
    {
        // The handle is let go before the base fixture takes down what the component lives in.
        m_data.Reset();
        UnitsFixture::TearDown();
    }
    Ref<Unit> Owned(uint32_t id)
    {
        // The constructor's number and the unit's own id are kept apart: Owned(3) builds with 103
        // and then sets id 3. The id, written as decimal text, is also the key in the player's
        // units, and it is the number the squad's slots hold.
        Ref<Unit> unit = objrt::New<Unit>(100 + id);
        unit->set_ID(id);
        Player()->units->Add(String::NewUtf8(std::to_string(id)), unit);
        return unit;
    }
    Ref<Unit> Ally()
    {
        Ref<Unit> card = objrt::New<Unit>(500);
        card->set_ID(77);
        // The ally is not added to the player's units. It is reached through the selected ally's
        // leader card, and squads mark its slot with -1 instead of its id 77.
        Ref<SocialPlayer> ally = objrt::New<SocialPlayer>();
        ally->leaderCard = card;
        Player()->SetOtherData(String::NewUtf8(GameConstant::KEY_SELECTED_ALLY), ally);
        return card;
    }
    // One squad per formation of the player's state, the first current.
    Ref<Squad> Edit(std::initializer_list<Ref<Unit>> units, int32_t allyPosIdx = -1)
    {
        // Zero-length arrays make the squad create six empty slots, so up to six units can be
        // passed. Ids and units are then written directly, without going through the methods under
        // test.
        Ref<Squad> squad = objrt::New<Squad>(Squad::Ids::New(0), 0, allyPosIdx, Squad::Units::New(0));
        int32_t slot = 0;
        for (Ref<Unit> unit : units)
        {
            // A null entry leaves its slot empty but still uses up the position: {a, nullptr, b}
            // puts b in slot 2.
            if (unit)
            {
                (*squad->m_units)[slot] = unit;
                (*squad->m_unitIDs)[slot] = Player()->IsAllyUnit(unit) ? -1 : static_cast<int32_t>(unit->get_ID());
            }
            ++slot;
        }
        // The squad under test is at index 0, and the empty ones fill the list up to the number of
        // formations, so that a squad index and a formation index mean the same place.
        Ref<PlayerSquadData::Squads> list = objrt::New<PlayerSquadData::Squads>();
        list->Add(squad);
        for (int32_t i = 1; i < Player()->formations->get_Count(); ++i)
            list->Add(objrt::New<Squad>(Squad::Ids::New(0), 0, -1, Squad::Units::New(0)));
        Data()->UpdateSquadList(list);
        Player()->ChangeCurrentFormationIndex(0);
        return squad;
    }
    Ref<PlayerSquadData> Data() { return m_data.Target(); }
    objrt::Handle<PlayerSquadData> m_data;
};

TEST_F(SquadsTest, ASquadKeepsItsArraysOrMakesSixEmptySlots)
{
    Ref<Squad> empty = objrt::New<Squad>(Squad::Ids::New(0), 4, 2, Squad::Units::New(0));
    EXPECT_EQ(Ids(empty), std::vector<int32_t>(6, 0));
    EXPECT_EQ(empty->m_units->Length(), 6);
    EXPECT_EQ(empty->get_allyPosIdx(), 2);
    Ref<Squad::Ids> four = IdArray({3, 0, 7, 0});
    Ref<Squad> given = objrt::New<Squad>(four, 3, -1, Squad::Units::New(4));
    // Compares addresses, not contents: the squad holds the array it was given, so an id written
    // through the squad also shows in the caller's array.
    EXPECT_EQ(given->m_unitIDs.Raw(), four.Raw());
    EXPECT_EQ(given->m_units->Length(), 4);
    EXPECT_TRUE(given->ContainsID(7));
    // -1 is the id of an ally's slot, and this squad has no ally.
    EXPECT_FALSE(given->ContainsID(-1));
    given->Clear();
    // Clearing empties the slots but keeps their number, four here and not the default six. The
    // leader goes from 3 back to 0.
    EXPECT_EQ(Ids(given), std::vector<int32_t>(4, 0));
    EXPECT_EQ(given->get_leaderId(), 0);
}

TEST_F(SquadsTest, AddingFillsTheFirstFreeSlotOutsideTheAllysAndReplacesAnOccupant)
{
    Ref<Unit> a = Owned(3), b = Owned(5), c = Owned(9), d = Owned(11);
    // Slots 0 and 1 are taken and slot 2 is reserved for the ally, although its id is still 0. The
    // next unit therefore lands in slot 3.
    Ref<Squad> squad = Edit({a, b}, 2);
    Data()->AddUnitToCurrentSquad(c);
    EXPECT_EQ(Ids(squad), (std::vector<int32_t>{3, 5, 0, 9, 0, 0}));
    // A unit that is not the ally is not put at the ally's slot.
    Data()->AddUnitToCurrentSquadAtIndex(d, 2, false);
    EXPECT_EQ(Ids(squad), (std::vector<int32_t>{3, 5, 0, 9, 0, 0}));
    // An occupied slot gets the new unit, the old one is gone.
    Data()->AddUnitToCurrentSquadAtIndex(d, 1, false);
    EXPECT_EQ(Ids(squad), (std::vector<int32_t>{3, 11, 0, 9, 0, 0}));
    // A slot lives in two arrays, ids and units, and both have to change together.
    EXPECT_EQ((*squad->m_units)[1].Raw(), d.Raw());
    // Past the last slot nothing happens.
    Data()->AddUnitToCurrentSquadAtIndex(b, 6, false);
    EXPECT_EQ(Ids(squad), (std::vector<int32_t>{3, 11, 0, 9, 0, 0}));
    // The ally at its slot: id -1, the squad's and the player's ally slot.
    Ref<Unit> ally = Ally();
    // The ally's slot was 2 until now. Placing the card moves it to 4 in the squad and also in the
    // player's state for formation 0, the current one since Edit.
    Data()->AddUnitToCurrentSquadAtIndex(ally, 4, true);
    EXPECT_EQ((*squad->m_unitIDs)[4], -1);
    EXPECT_EQ(squad->m_allyPosIdx, 4);
    EXPECT_EQ(Player()->GetAllyLocation(0), 4);
    Data()->RemoveUnitFromCurrentSquadAtIndex(ally, true, 4);
    EXPECT_EQ((*squad->m_unitIDs)[4], 0);
    // With the ally removed, -1 means that no slot is reserved any more.
    EXPECT_EQ(squad->m_allyPosIdx, -1);
}

TEST_F(SquadsTest, SwapsCountsAndTheFirstUnit)
{
    Ref<Unit> a = Owned(3), b = Owned(5), c = Owned(9);
    Ref<Squad> squad = Edit({a, nullptr, b, nullptr, c});
    // Swapping with an empty slot is a move: id 3 goes from slot 0 to slot 3 and leaves 0 and a
    // null unit behind.
    Data()->SwapUnitsFromIndex(0, 3, false);
    EXPECT_EQ(Ids(squad), (std::vector<int32_t>{0, 0, 5, 3, 9, 0}));
    EXPECT_EQ((*squad->m_units)[3].Raw(), a.Raw());
    EXPECT_FALSE((*squad->m_units)[0]);
    // A slot swapped with itself must keep its unit.
    Data()->SwapUnitsFromIndex(2, 2, false);
    EXPECT_EQ(Ids(squad), (std::vector<int32_t>{0, 0, 5, 3, 9, 0}));
    // The first slot with a unit is slot 2.
    EXPECT_EQ(Data()->GetFirstUnitInSquad(false).Raw(), b.Raw());
    EXPECT_EQ(Data()->GetFirstUnitInSquad(true).Raw(), b.Raw());
    // Three owned units and the ally count 4.
    Data()->AddAllyUnitToCurrentSquad(Ally());
    // Slot 0, emptied by the first swap, is the first free one, so the ally goes there and its
    // position becomes 0.
    EXPECT_EQ(Ids(squad), (std::vector<int32_t>{-1, 0, 5, 3, 9, 0}));
    EXPECT_EQ(squad->m_allyPosIdx, 0);
    EXPECT_EQ(Data()->GetTotalUnitInSquad(), 4);
    // Out of bounds is reported and changes nothing.
    Data()->SwapUnitsFromIndex(0, 6, false);
    Data()->RemoveUnitFromCurrentSquadAtIndex(a, false, 6);
    EXPECT_EQ(Ids(squad), (std::vector<int32_t>{-1, 0, 5, 3, 9, 0}));
    squad->Clear();
    // An empty squad has no first unit, and the answer is null.
    EXPECT_FALSE(Data()->GetFirstUnitInSquad(false));
}

TEST_F(SquadsTest, SelectingAndSavingTheArenaSquad)
{
    Ref<Unit> a = Owned(3), b = Owned(5);
    Ref<Squad> first = Edit({a});
    const int32_t squads = Data()->get_playerSquadList()->get_Count();
    // The test selects index 2 below, which needs at least three squads.
    ASSERT_GE(squads, 3);
    Data()->setCurrentPlayerSquad(2);
    EXPECT_EQ(Data()->get_currentPlayerSquadIdx(), 2);
    EXPECT_EQ(Data()->get_currentPlayerSquad().Raw(), Data()->get_playerSquadList()->get_Item(2).Raw());
    // An index equal to the number of squads changes nothing.
    Data()->setCurrentPlayerSquad(squads);
    EXPECT_EQ(Data()->get_currentPlayerSquadIdx(), 2);
    EXPECT_EQ(Data()->get_currentPlayerSquad().Raw(), Data()->get_playerSquadList()->get_Item(2).Raw());

    // The arena save writes the arena formation and leader, leaves the ally
    // locations and sends the formation.
    Player()->ChangeCurrentFormationIndex(0);
    (*first->m_unitIDs)[1] = 5;
    (*first->m_units)[1] = b;
    // The leader is the unit in slot 1, so the saved leader can't be mistaken for the unit in the
    // first slot.
    first->set_leaderId(5);
    // A copy of the values taken before the save, since the player's list itself would show any
    // change and compare equal to itself.
    std::vector<int32_t> allies;
    for (int32_t i = 0; i < Player()->allies_positions->get_Count(); ++i)
        allies.push_back(Player()->allies_positions->get_Item(i));
    vanta::test::LogCapture log;
    D::S().s_enabled = true;
    ShellQueryHooks online;
    online.internetReachability = [] { return 2; };
    // The hooks are a local object passed by address. They are set just around the save and must
    // be unset before the object goes out of scope.
    SetShellQueryHooks(&online);
    // The save goes by the index it is given: squad 0 is written although squad 2 is the selected
    // one.
    Data()->SaveSquadChangesToGamePlayer(true, 0);
    SetShellQueryHooks(nullptr);
    const int32_t arena = Player()->pvp_curr_formation_id;
    EXPECT_EQ(record_test::Values(Player()->pvp_formations->get_Item(arena)),
              (std::vector<int32_t>{3, 5, 0, 0, 0, 0}));
    EXPECT_EQ(Player()->GetPVPLeaderIDForFormation(arena), 5u);
    for (int32_t i = 0; i < static_cast<int32_t>(allies.size()); ++i)
        EXPECT_EQ(Player()->allies_positions->get_Item(i), allies[i]);
    // The arena update starts at once: its request is queued for the server, or,
    // in this program without the device's bindings, its building stops at the
    // device id.
    int started = 0;
    // Each message adds at most 1, whichever of the two texts it holds, so a total of 1 means that
    // the update was started once.
    for (const auto& message : log.Messages())
        started += message.text.find("server calls in the queue") != std::string::npos ||
                   message.text.find("SystemInfo::get_deviceUniqueIdentifier") != std::string::npos;
    EXPECT_EQ(started, 1);

    // A squad index past the last is reported and writes nothing.
    Data()->SaveSquadChangesToGamePlayer(false, squads);
    // The six zeros also show that the arena save before it left the quest formation alone.
    EXPECT_EQ(record_test::Values(Player()->GetFormationIds(0)), std::vector<int32_t>(6, 0));
    Data()->SaveSquadChangesToGamePlayer(false, 0);
    EXPECT_EQ(record_test::Values(Player()->GetFormationIds(0)), (std::vector<int32_t>{3, 5, 0, 0, 0, 0}));
    EXPECT_EQ(Player()->GetLeaderIDForFormation(0), 5u);
}

// A state saved without leaders: saving a squad gives its formation the leader (the
// list filled with "no leader" before it) and says so.
TEST_F(SquadsTest, SavingIntoAShortLeaderListKeepsTheLeaderAndReportsIt)
{
    Ref<Unit> a = Owned(3), b = Owned(5);
    Ref<Squad> first = Edit({a, b});
    first->set_leaderId(5);
    // An empty list, so that neither formation 0 nor formation 1 has an entry when the squad is
    // saved.
    Player()->curr_leader_unit = objrt::New<game::GamePlayer::UIntList>();
    Player()->ChangeCurrentFormationIndex(1);
    // The player's formation and the selected squad are both moved to 1 before the squad is put
    // in, so that the save at index 1 finds the leader 5.
    Data()->setCurrentPlayerSquad(1);
    Data()->updateCurrentSquad(first);
    vanta::test::LogCapture log;
    D::S().s_enabled = true;
    Data()->SaveSquadChangesToGamePlayer(false, 1);
    // Formation 1 needs a list of two entries: index 0 is filled with 0, and the leader 5 follows
    // at index 1.
    EXPECT_EQ(record_test::Values(Player()->curr_leader_unit), (std::vector<uint32_t>{0, 5}));
    EXPECT_EQ(Player()->GetLeaderIDForFormation(1), 5u);
    int reported = 0;
    for (const auto& message : log.Messages())
        reported += message.text.find("The quest leader list held 0 entries; it now holds one for formation 1.") !=
                    std::string::npos;
    EXPECT_EQ(reported, 1);

}

TEST_F(SquadsTest, SavedFormationsBecomeSquadsWithTheAllyPlaced)
{
    Owned(3);
    Owned(7);
    Ref<GamePlayer::IntList> formation = objrt::New<GamePlayer::IntList>();
    for (int32_t id : {3, 0, 0, 7, 0, 0})
        formation->Add(id);
    Player()->ChangeFormation(0, formation);
    // The ally's location is a slot whose saved id is 0, so placing the ally displaces no owned
    // unit.
    Player()->ChangeAllyLocation(0, 2);
    // Without an ally nothing is replaced.
    Ref<Squad> plain = MorvaUtility::get_getSquadList()->get_Item(0);
    EXPECT_EQ(Ids(plain), (std::vector<int32_t>{3, 0, 0, 7, 0, 0}));
    Ref<Unit> card = Ally();
    // The list is asked for again after the ally is set. Slot 2 now holds -1 as its id and the
    // leader card as its unit.
    Ref<Squad> squad = MorvaUtility::get_getSquadList()->get_Item(0);
    EXPECT_EQ(Ids(squad), (std::vector<int32_t>{3, 0, -1, 7, 0, 0}));
    EXPECT_EQ((*squad->m_units)[2].Raw(), card.Raw());
    EXPECT_EQ(squad->get_allyPosIdx(), 2);
    // One formation without empty slots in the ids, without the ally.
    Ref<Squad> compact = MorvaUtility::GetSquadForFormation(0, false, false);
    EXPECT_EQ(Ids(compact), (std::vector<int32_t>{3, 7}));
    // The ids shrink to two while the units keep six slots, so the two arrays no longer share an
    // index: id 7 is at index 1 but was saved in slot 3.
    EXPECT_EQ(compact->m_units->Length(), 6);
    EXPECT_EQ(Ids(MorvaUtility::GetSquadForFormation(0, true, true)), (std::vector<int32_t>{3, 0, -1, 7, 0, 0}));
    // The number of formations is one past the last index, and the answer is null instead of a
    // squad.
    EXPECT_FALSE(MorvaUtility::GetSquadForFormation(Player()->formations->get_Count(), true, true));
    EXPECT_EQ(MorvaUtility::get_getPVPSquadList()->get_Count(), Player()->pvp_formations->get_Count());
}

// A battle manager with opponents of two definitions, one of them twice.
class StatisticsTest : public units_test::UnitsFixture
{
protected:
    using Handler = battle_squads_test::SideHandler;
    void SetUp() override
    {
        UnitsFixture::SetUp();
        Ref<VE::GameObject> manager = objrt::New<VE::GameObject>(String::NewUtf8("BattleManager"));
        // The handler and the statistics sit on the same game object, the battle manager.
        m_handler = objrt::Handle<Handler>(manager->AddComponent<Handler>());
        m_stats = objrt::Handle<PlayerStatisticData>(manager->AddComponent<PlayerStatisticData>());
    }
    void TearDown() override
    {
        m_handler.Reset();
        m_stats.Reset();
        UnitsFixture::TearDown();
    }
    Ref<VE::GameObject> Battler(const Ref<UnitData>& definition, UNIT_SIDE side, int32_t slot)
    {
        Ref<VE::GameObject> object = objrt::New<VE::GameObject>(String::NewUtf8("unit"));
        Ref<BattleUnitData> data = object->AddComponent<BattleUnitData>();
        data->m_unitData = definition;
        data->set_unitSide(side);
        // Ids start at 40: slot 0 gives 40, slot 2 gives 42. The side plays no part, so a player's
        // and an opponent's unit in the same slot share an id.
        data->m_unitID = 40 + slot;
        Ref<Handler> handler = m_handler.Target();
        (side == UNIT_SIDE::PLAYER ? handler->m_players : handler->m_opponents)->set_Item(slot, object);
        // The unit lists are the handler's own maps' values.
        handler->m_playerUnitsMap = handler->m_players;
        handler->m_opponentUnitsMap = handler->m_opponents;
        return object;
    }
    Ref<PlayerStatisticData> Stats() { return m_stats.Target(); }
    objrt::Handle<Handler> m_handler;
    objrt::Handle<PlayerStatisticData> m_stats;
};

TEST_F(StatisticsTest, DamageMapsBySideAndAFreshInit)
{
    Ref<UnitData> hero = objrt::New<UnitData>();
    Ref<UnitData> slime = objrt::New<UnitData>();
    Ref<UnitData> bat = objrt::New<UnitData>();
    Ref<VE::GameObject> player = Battler(hero, UNIT_SIDE::PLAYER, 0);
    Ref<VE::GameObject> first = Battler(slime, UNIT_SIDE::OPPONENT, 0);
    Battler(slime, UNIT_SIDE::OPPONENT, 1);
    Battler(bat, UNIT_SIDE::OPPONENT, 2);
    // Runs after the opponents are placed, since the opponents' map gets its entries at 0 from
    // those present at this moment.
    Stats()->init();
    Ref<PlayerStatisticData::DamageMap> opponents = Stats()->getUnitDamageMap(1);
    // Three opponents make two entries, because damage is kept by definition and both slimes share
    // one.
    ASSERT_EQ(opponents->get_Count(), 2);
    EXPECT_EQ(opponents->get_Item(slime), 0);
    EXPECT_EQ(opponents->get_Item(bat), 0);
    // The player's side starts without entries. The hero's appears with its first damage.
    EXPECT_EQ(Stats()->getUnitDamageMap(0)->get_Count(), 0);
    Stats()->addDamageMade(first, 30);
    Stats()->addDamageMade(first, 12);
    Stats()->addDamageMade(player, 5);
    // 30 and 12 add up to 42, seen through the map fetched before the strikes: the getter returns
    // the live map, not a copy.
    EXPECT_EQ(opponents->get_Item(slime), 42);
    EXPECT_EQ(Stats()->getUnitDamageMap(0)->get_Item(hero), 5);
    // A side number other than 0 or 1, here 7, gets the opponents' map.
    EXPECT_EQ(Stats()->getUnitDamageMap(7).Raw(), opponents.Raw());
    Stats()->increaseNormalKillMade(player);
    Stats()->increaseNormalKillMade(player);
    Stats()->increaseComboKillMade(player);
    Stats()->addHealMade(player, 25);
    EXPECT_EQ(Stats()->get_playerNormalKillMadeMap()->get_Item(hero), 2);
    EXPECT_EQ(Stats()->get_playerComboKillMadeMap()->get_Item(hero), 1);
    EXPECT_EQ(Stats()->get_playerHealMadeMap()->get_Item(hero), 25);

    // A second init starts every map afresh, the opponents again at 0.
    Stats()->init();
    // The old map is still held by the local reference, so a different address proves that init
    // made a new one.
    EXPECT_NE(Stats()->getUnitDamageMap(1).Raw(), opponents.Raw());
    EXPECT_EQ(Stats()->getUnitDamageMap(1)->get_Item(slime), 0);
    EXPECT_EQ(Stats()->getUnitDamageMap(0)->get_Count(), 0);
    EXPECT_EQ(Stats()->get_playerNormalKillMadeMap()->get_Count(), 0);
    EXPECT_EQ(Stats()->get_playerHealMadeMap()->get_Count(), 0);
}

TEST_F(StatisticsTest, TurnMaximaTotalsAndReset)
{
    Ref<UnitData> slime = objrt::New<UnitData>();
    Ref<VE::GameObject> opponent = Battler(slime, UNIT_SIDE::OPPONENT, 0);
    Stats()->init();
    // The list of defeated ids is null until a unit is defeated, so a reader has to check it
    // first.
    EXPECT_FALSE(Stats()->get_defeatedUnitIDList());
    Stats()->addDamageMade(50);
    Stats()->increaseTremendousCnt();
    Stats()->increaseTremendousCnt();
    Stats()->onPlayerTurnEnd();
    EXPECT_EQ(Stats()->get_maxDamageMadePerTurn(), 50);
    EXPECT_EQ(Stats()->get_maxTremendousCntPerTurn(), 2);
    // An equal count keeps the maximum and still zeroes the turn's counter.
    Stats()->addDamageMade(50);
    Stats()->increaseTremendousCnt();
    Stats()->increaseTremendousCnt();
    Stats()->onPlayerTurnEnd();
    // The second turn's 2 equals the maximum and leaves it at 2, while the totals below run on
    // over both turns: 50 + 50 damage and 2 + 2 counts.
    EXPECT_EQ(Stats()->get_maxTremendousCntPerTurn(), 2);
    EXPECT_EQ(Stats()->m_tremendousCntThisTurn, 0);
    EXPECT_EQ(Stats()->m_damageMakeThisTurn, 0);
    EXPECT_EQ(Stats()->get_totalDamageMade(), 100);
    EXPECT_EQ(Stats()->get_totalTremendousCnt(), 4);
    // Gives the remaining counters a value other than 0, so that the zeros after the reset prove
    // something.
    Stats()->addDamageTaken(20);
    Stats()->addOverKillDamageMade(7);
    Stats()->addHPRecover(9);
    Stats()->increaseHeroicRushCnt();
    Stats()->addDamageMade(opponent, 3);
    Stats()->addDefeatedUnit(opponent);
    ASSERT_TRUE(Stats()->get_defeatedUnitIDList());
    // 40 is the id Battler gave the unit in slot 0.
    EXPECT_EQ(Stats()->get_defeatedUnitIDList()->get_Item(0), 40);

    Stats()->reset();
    EXPECT_EQ(Stats()->get_totalDamageTaken(), 0);
    EXPECT_EQ(Stats()->get_totalDamageMade(), 0);
    EXPECT_EQ(Stats()->get_totalOverKillDamageMade(), 0);
    EXPECT_EQ(Stats()->get_totalHPRecover(), 0);
    EXPECT_EQ(Stats()->get_heroicRushCnt(), 0);
    EXPECT_EQ(Stats()->get_maxDamageMadePerTurn(), 0);
    EXPECT_EQ(Stats()->get_defeatedUnitList()->get_Count(), 0);
    // Resetting clears the counters and the defeated units but keeps the damage by definition,
    // here the 3 from before. It takes init to start those maps afresh.
    EXPECT_EQ(Stats()->getUnitDamageMap(1)->get_Item(slime), 3);
}
}

OBJRT_REGISTER(battle_squads_test::SideHandler, "GameTests", "SideHandler")
{
    // Registers the ctor that creates the two maps Battler writes into.
    c.Ctor(&battle_squads_test::SideHandler::ctor);
}
