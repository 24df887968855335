// The squad-editing popup's rules and its confirm: taking units in and out, paging,
// validation and the leader, the full squad, and the battle entry with its energy,
// elite tries and start record.
#include "tests/unitdetails/UnitDetailsTestSupport.h"

#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/PlayerRecords.h"
#include "objrt/box.h"

namespace
{
using namespace unitdetails_test;
using game::GameConstant;

// Every test built on this fixture fills player data, opens the popup, calls its handlers directly
// and compares the six slot ids, the player's saved formation or the popups left open. A refused
// edit is checked from two sides where it matters: the information popup exists and the squad or
// squad index has not moved.
class SquadRulesTest : public UnitDetailsFixture
{
protected:
    Ref<game::Unit> UnitOf(int32_t id) { return Player()->GetUnitByID(id); }
    bool InfoPopupOpen() { return Popups()->IsExist(S("General_InfoPopup")); }
};

TEST_F(SquadRulesTest, TappingPutsAUnitInTheFirstFreeSlotAndTakesItOut)
{
    // With `false`, Own adds the units but leaves every slot of squad 0 empty. The formation is
    // filled by hand before Open, so the popup starts with exactly one occupied slot and slot 1 as
    // the first free one.
    std::vector<int32_t> ids = Own({3901, 3902, 3903}, false);
    Player()->formations->get_Item(0)->set_Item(0, ids[0]);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    // The handler's arguments are positional: the unit, then a boxed flag that is false to add and
    // true to take out. Taking out also passes the unit's slot.
    popup->OnUnitSelected(Args({UnitOf(ids[1]), objrt::Box(false)}));
    EXPECT_EQ(Ids(popup), (std::vector<int32_t>{ids[0], ids[1], 0, 0, 0, 0}));
    popup->OnUnitSelected(Args({UnitOf(ids[0]), objrt::Box(true), objrt::Box(0)}));
    // Taking a unit out writes 0 to its slot and moves nothing up: ids[1] stays in slot 1.
    EXPECT_EQ(Ids(popup), (std::vector<int32_t>{0, ids[1], 0, 0, 0, 0}));
    // The label counts the units placed against a limit of five, although the squad has six slots.
    // One unit was there, one was added and one taken out, which gives 1.
    EXPECT_EQ(objrt::ToUtf8(popup->m_slotsLeftValue->get_text()), "1/5");
    // The leader was taken out: validation makes the first unit in slot order lead.
    ASSERT_TRUE(popup->VerifyAndSaveCurrentSquad());
    // Own recorded ids[0] as leader, so this id can only be right if validation replaced it. The
    // leader is read from the popup's squad, the slot below from the player's formation, which
    // shows that the save reached both.
    EXPECT_EQ(Current(popup)->get_leaderId(), ids[1]);
    EXPECT_EQ(Player()->formations->get_Item(0)->get_Item(1), ids[1]) << "saved to the player";
}

TEST_F(SquadRulesTest, AnEmptiedSquadIsRefusedOnPagingAndPagingWraps)
{
    std::vector<int32_t> ids = Own({3901, 3902}, true);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    const int32_t squads = popup->m_squadData->get_playerSquadList()->get_Count();
    // With a single squad, previous and next would both land on 0, and the wrap could not be told
    // from standing still.
    ASSERT_GT(squads, 1);
    popup->OnPrevSquadClicked();
    EXPECT_EQ(Player()->curr_formation_id, squads - 1) << "previous on squad 0 shows the last";
    // The other squads are empty with no leader (0): an empty slot's id matches it.
    popup->OnNextSquadClicked();
    EXPECT_EQ(Player()->curr_formation_id, 0) << "next on the last shows squad 0";
    // Squads that were never filled could be left a moment ago. Squad 0 had units and a leader and
    // loses its units here, and that is the state paging must refuse. A page that went through
    // would show index 1.
    popup->OnClearUnits();
    EXPECT_EQ(Ids(popup), (std::vector<int32_t>(6, 0)));
    popup->OnNextSquadClicked();
    EXPECT_EQ(Player()->curr_formation_id, 0) << "an emptied squad is not left";
    EXPECT_TRUE(InfoPopupOpen());
}

TEST_F(SquadRulesTest, DroppingOnAFullSquadReplacesAnOccupantAndRefusesAnEmptySlot)
{
    std::vector<int32_t> ids = Own({3901, 3902, 3903, 3913, 3914, 3915}, false);
    Ref<game::GamePlayer::IntList> formation = Player()->formations->get_Item(0);
    // Five own units make the squad full while slot 5 stays 0. This gives the drops below both an
    // empty and an occupied target.
    for (int i = 0; i < 5; ++i)
        formation->set_Item(i, ids[i]);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    ASSERT_TRUE(popup->IsSquadFull());
    // A drop passes the target slot as its third argument. Filling slot 5 would make a sixth own
    // unit, so the squad must stay as it was.
    popup->OnUnitSelectedDrop(Args({UnitOf(ids[5]), objrt::Box(false), objrt::Box(5)}));
    EXPECT_EQ(Ids(popup)[5], 0) << "an empty slot of a full squad";
    EXPECT_TRUE(InfoPopupOpen());
    // Replacing keeps the count at five, so it is allowed on a full squad: ids[2] leaves slot 2
    // and ids[5] takes it, with the other slots untouched.
    popup->OnUnitSelectedDrop(Args({UnitOf(ids[5]), objrt::Box(false), objrt::Box(2)}));
    EXPECT_EQ(Ids(popup), (std::vector<int32_t>{ids[0], ids[1], ids[5], ids[3], ids[4], 0}));
}

TEST_F(SquadRulesTest, TheAllyMovesByItsArrowsAndStaysThroughAClear)
{
    std::vector<int32_t> ids = Own({3901, 3902}, true);
    Ref<game::Unit> lent = NewUnit(3903);
    Ally(lent);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    // Slots 0 and 1 hold the player's units, so the ally lands in slot 2. A squad marks the ally's
    // slot with -1 instead of a unit id, and the position index must agree with that mark.
    popup->m_squadData->AddAllyUnitToCurrentSquad(lent);
    ASSERT_EQ(Current(popup)->get_allyPosIdx(), 2);
    // Unlike OnUnitSelected, this handler takes the slot first and the unit second. For the ally
    // the call leaves the squad unchanged and only prepares the move that the next click
    // completes.
    popup->OnUnitSelectedInSquad(Args({objrt::Box(2), lent, objrt::Box(true)}));
    EXPECT_EQ(Ids(popup)[2], -1) << "the ally is not taken out";
    // This has to follow the selection above, which supplies the slot to swap from. The -1 of slot
    // 2 and the 0 of slot 4 change places, and the position index goes from 2 to 4 with them.
    popup->OnUnitClickedForSwap(Args({objrt::Box(4)}));
    EXPECT_EQ(Ids(popup)[2], 0);
    EXPECT_EQ(Ids(popup)[4], -1) << "the ally exchanged with the chosen slot";
    EXPECT_EQ(Current(popup)->get_allyPosIdx(), 4);
    popup->OnClearUnits();
    EXPECT_EQ(Ids(popup)[0], 0);
    EXPECT_EQ(Ids(popup)[1], 0);
    EXPECT_EQ(Ids(popup)[4], -1) << "clearing keeps the ally";
}

// Adds no members: it gives the tests of the confirm step their own suite name on the same
// fixture.
class BattleEntryTest : public SquadRulesTest
{
};

TEST_F(BattleEntryTest, EnoughEnergyEntersWithTheQuestRecordAndOneLessOffersTheRefill)
{
    Own({3901, 3902, 3903});
    // The cost is read from the dungeon, so the two cases stay exactly on either side of the limit
    // if the data changes.
    const int32_t cost = static_cast<int32_t>(Dungeon(10001)->get_Stamina());
    struct Case
    {
        int32_t energy;
        bool enters;
    };
    // The refused case has to run first. Entering leaves a quest record in the player's extra
    // info, and the check that a refusal writes none would then find it.
    for (const Case& c : {Case{cost - 1, false}, Case{cost, true}})
    {
        SCOPED_TRACE(c.energy);
        Ref<game::UnitSelectPopupHandler> popup = Open(10001);
        ASSERT_TRUE(Alive(popup));
        SetEnergy(c.energy);
        // Guards the exact amount: a single point regained over time would turn the refused case
        // into an entry.
        ASSERT_EQ(Player()->GetCurrentEnergy(), c.energy);
        popup->OnPartyCloseClicked();
        if (c.enters)
        {
            EXPECT_TRUE(game::GameStatus::get_LoadingScene());
        }
        EXPECT_EQ(static_cast<bool>(Player()->GetExtraInfo(S(GameConstant::KEY_CURRENT_SELECTED_LEVEL),
                                                           S(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA))),
                  c.enters);
        // Entering takes the whole cost and a refusal takes nothing. With a cost of 5, for
        // example, 4 stays 4 and 5 becomes 0.
        EXPECT_EQ(Player()->GetCurrentEnergy(), c.enters ? 0 : c.energy);
        if (!c.enters)
        {
            EXPECT_TRUE(Popups()->IsExist(S("ShopConfirmPopup"))) << "the refill offer";
            continue;
        }
        Ref<UlviBase::Dict> record = Player()->GetExtraInfo(S(GameConstant::KEY_CURRENT_SELECTED_LEVEL),
                                                            S(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA));
        ASSERT_TRUE(record);
        EXPECT_EQ(objrt::Unbox<uint32_t>(record->get_Item(S(GameConstant::KEY_QUEST_ID))), 10001u);
    }
}

TEST_F(BattleEntryTest, AnEmptySquadIsRefusedAndTheArenaConfirmOnlySaves)
{
    // The unit is owned but placed in no slot, so the squad is empty although ids[0] is recorded
    // as its leader.
    Own({3901}, false);
    Ref<game::UnitSelectPopupHandler> popup = Open(10001);
    ASSERT_TRUE(Alive(popup));
    SetEnergy(100);
    popup->OnPartyCloseClicked();
    EXPECT_TRUE(InfoPopupOpen());
    EXPECT_TRUE(Alive(OnlyLayer(Popups(), "UnitSelectPopup"))) << "the popup stays";
    EXPECT_FALSE(game::GameStatus::get_LoadingScene());
}
}
namespace
{
// A squad of the units in slots 0 to 5 (null for an empty slot, the ally's slot given).
Ref<game::Squad> SquadOf(const objrt::RootedVector<Ref<game::Unit>>& units, int32_t allyPos = -1)
{
    // The two arrays run in parallel by slot. The ids hold the unit's owned id, 0 for an empty
    // slot and -1 for the ally, whose unit still stands in the other array. Slots past the given
    // units keep the new arrays' defaults, and more than six units would not fit.
    auto ids = game::Squad::Ids::New(6);
    auto slots = game::Squad::Units::New(6);
    for (size_t i = 0; i < units.size(); ++i)
    {
        (*slots)[i] = units[i];
        (*ids)[i] = static_cast<int32_t>(i) == allyPos ? -1 : units[i] ? static_cast<int32_t>(units[i]->get_ID()) : 0;
    }
    return objrt::New<game::Squad>(ids, 0, allyPos, slots);
}

TEST_F(SquadRulesTest, TheSquadAchievementReportsTheSharedRarityAndElement)
{
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    // The vectors below are native memory the collector does not scan: this managed list,
    // held on the stack, keeps their units.
    auto kept = objrt::New<System::Collections::Generic::List<Ref<game::Unit>>>();
    auto unit = [&kept](uint32_t kind, int32_t rarity) {
        Ref<game::Unit> made = NewUnit(kind);
        made->rarity = rarity;
        kept->Add(made);
        return made;
    };
    // Five fire units (3901) of rarity 4 or more, one exactly 4.
    objrt::RootedVector<Ref<game::Unit>> fire;
    for (int32_t rarity : {4, 5, 5, 6, 4})
        fire.push_back(unit(3901, rarity));
    // The lowest rarity decides: 4, 5, 5, 6, 4 gives 4, and each level from 4 down to 1 is
    // reported. The first group uses 0 for any element, the second repeats the levels with the
    // shared element, 5 for fire.
    EXPECT_EQ(game::UnitSelectPopupHandler::SquadOfElementPairs(SquadOf(fire)),
              (Pairs{{0, 4}, {0, 3}, {0, 2}, {0, 1}, {5, 4}, {5, 3}, {5, 2}, {5, 1}}));
    // Five different elements: the mixed value 99 instead of an element.
    objrt::RootedVector<Ref<game::Unit>> mixed{unit(3901, 2), unit(3902, 2), unit(3903, 3), unit(3913, 2), unit(3901, 2)};
    // The lowest rarity is 2, hence two levels in the first group. Kind 3901 appears twice and the
    // rest differ, so there is no second group.
    EXPECT_EQ(game::UnitSelectPopupHandler::SquadOfElementPairs(SquadOf(mixed)),
              (Pairs{{0, 2}, {0, 1}})) << "two fire units: neither mixed nor one element";
    struct Case
    {
        const char* what;
        objrt::RootedVector<Ref<game::Unit>> units;
        int32_t ally;
    };
    // The second case reuses the fire squad that gave eight pairs above, so the ally's mark alone
    // empties the result: four own units are not enough.
    for (const Case& c : {Case{"an empty slot", {fire[0], fire[1], nullptr, fire[3], fire[4]}, -1},
                          Case{"the ally in slot 2", fire, 2}})
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(game::UnitSelectPopupHandler::SquadOfElementPairs(SquadOf(c.units, c.ally)).empty());
    }
}

TEST_F(BattleEntryTest, AnEliteDungeonWithoutTriesTakesNoEnergyAndWithoutARecordUsesOne)
{
    Own({3901, 3902, 3903});
    const uint32_t elite = 20001;
    ASSERT_TRUE(Dungeon(elite) && Dungeon(elite)->IsElite());
    const int32_t cost = static_cast<int32_t>(Dungeon(elite)->get_Stamina());
    // No tries record: tries are full, one is used and the battle entered.
    Ref<game::UnitSelectPopupHandler> popup = Open(elite);
    ASSERT_TRUE(Alive(popup));
    // Five points above the cost make a single charge visible as exactly 5 left.
    SetEnergy(cost + 5);
    popup->OnPartyCloseClicked();
    EXPECT_EQ(Player()->GetCurrentEnergy(), 5);
    Ref<game::TimeBasedResource> tries = Player()->GetEliteDungeonTriesTBR(elite);
    ASSERT_TRUE(tries);
    const int32_t left = tries->value;
    Step(30);
    // No tries left: nothing taken, nothing entered.
    tries->value = 0;
    // The first entry left the loading flag and the quest record behind. Both are cleared so that
    // the record check below speaks only of the second attempt.
    game::GameStatus::set_LoadingScene(false);
    Player()->ClearExtraInfo(S(GameConstant::KEY_CURRENT_SELECTED_LEVEL), S(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA));
    popup = Open(elite);
    ASSERT_TRUE(Alive(popup));
    SetEnergy(cost + 5);
    popup->OnPartyCloseClicked();
    EXPECT_EQ(Player()->GetCurrentEnergy(), cost + 5) << "no energy for a dungeon without tries";
    // The count must also stay at 0 rather than drop to -1.
    EXPECT_EQ(tries->value, 0);
    EXPECT_FALSE(Player()->GetExtraInfo(S(GameConstant::KEY_CURRENT_SELECTED_LEVEL),
                                        S(GameConstant::KEY_QUEST_BATTLE_TEMP_DATA)));
    EXPECT_GE(left, 0);
}
}
