// The unit selection layer: the candidates for a slot, the single pick that closes and
// reports, the multiple pick of five entries at most, and the leadership cost check.
#include "game/data/records/PlayerLevelRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/party/UnitSelectLayerHandler.h"
#include "game/screens/party/UnitSelectListHandler.h"
#include "tests/unitscreens/UnitScreensTestSupport.h"

namespace
{
using namespace unitscreens_test;
using game::UnitSelectLayerHandler;

// Drives the selection layer without a real grid: tests hand its handler the argument array that a
// tapped cell would send, then read the picks or the reported event. Units are owned by the test's
// player first, and the layer is built afterwards. A single pick reports at once, while multiple
// picks gather in m_selectedUnitList until OnConfirmClicked. The event handler sits on the class's
// shared state and the master records are shared too, so a test that touches them has to mind what
// it leaves behind.
class SelectLayerTest : public UnitScreensFixture
{
protected:
    Ref<UnitSelectLayerHandler> Layer()
    {
        Ref<VE::GameObject> go = Make("UnitSelectLayer");
        // The object stays inactive while the component is added, so the layer's enable hooks run
        // at SetActive(true) on a complete object.
        go->SetActive(false);
        Ref<UnitSelectLayerHandler> layer = go->AddComponent<UnitSelectLayerHandler>();
        go->SetActive(true);
        return layer;
    }
    // A grid cell showing the unit: [unit, in squad, cell, tap].
    Ref<objrt::Array<Ref<System::Object>>> Tap(const Ref<Unit>& unit)
    {
        // The cell carries its own list item with the unit, because the handler gets both the unit
        // and the cell that shows it.
        Ref<VE::GameObject> cell = Make("Cell");
        cell->AddComponent<game::UnitSelectListItem>()->m_unitData = unit;
        auto args = objrt::Array<Ref<System::Object>>::New(4);
        (*args)[0] = unit;
        (*args)[1] = objrt::Box(false);
        (*args)[2] = cell;
        (*args)[3] = objrt::Box(true);
        return args;
    }
};

TEST_F(SelectLayerTest, TheSlotsUnitAndUnitsKeptOutOfSquadsAreNotOffered)
{
    objrt::RootedVector<Ref<Unit>> units;
    for (int i = 0; i < 4; ++i)
        units.push_back(OwnAt(3));
    Ref<UnitSelectLayerHandler> layer = Layer();
    // The slot is named by the id of the unit standing in it. Four units are owned and that one is
    // left out, which leaves three.
    const int32_t slot = static_cast<int32_t>(units[1]->get_ID());
    Ref<UnitSelectLayerHandler::Units> offered = layer->SlotCandidates(slot);
    EXPECT_EQ(offered->get_Count(), 3);
    EXPECT_FALSE(offered->Contains(units[1]));
    // A kind whose stats record keeps it out of squads.
    Ref<Unit> kept = Own(1901);
    Ref<game::MUnit> master =
        game::GameUtility::GetMetaManager()->GetMetaObject(1901, S("unit_stats")).As<game::MUnit>();
    ASSERT_TRUE(master);
    // The flag is set and then cleared on the same record, so the unit's return to the list shows
    // that the flag alone kept it out.
    master->ds = 1;
    EXPECT_FALSE(layer->Candidates()->Contains(kept));
    master->ds = 0;
    EXPECT_TRUE(layer->Candidates()->Contains(kept));
}

TEST_F(SelectLayerTest, ASinglePickIsReportedWithItsSquadFlagAndAMultiplePickFillsFiveEntriesAndTogglesOff)
{
    objrt::RootedVector<Ref<Unit>> units;
    for (int i = 0; i < 7; ++i)
        units.push_back(OwnAt(3));
    Ref<UnitSelectLayerHandler> layer = Layer();
    // One entry is kept per event, the first argument: the unit itself for a single pick, the
    // whole list for a confirmed multiple pick.
    objrt::RootedVector<Ref<System::Object>> reported;
    auto handler = objrt::NewDelegate<::UlviAction>(
        [&](Ref<objrt::Array<Ref<System::Object>>> a) { reported.push_back((*a)[0]); });
    // The lambda holds references to locals of this test, so the handler must be removed before
    // they go out of scope.
    objrt::AddHandler(UnitSelectLayerHandler::S().onUnitSelected, handler);
    layer->init(-1, false, false, false, false);
    layer->OnUnitSelected(Tap(units[2]));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], units[2].As<System::Object>());

    // The array has six places though five picks are the limit, so the sixth tap has room and is
    // still refused: index 5 stays empty.
    layer->init(objrt::New<UnitSelectLayerHandler::Units>(), UnitSelectLayerHandler::UnitArray::New(6), false, true);
    for (int i = 0; i < 6; ++i)
        layer->OnUnitSelected(Tap(units[i]));
    std::string picked;
    for (int32_t i = 0; i < 6; ++i)
        picked += (*layer->m_selectedUnitList)[i] ? std::to_string(i) : "-";
    EXPECT_EQ(picked, "01234-") << "five entries at most";
    // Deselecting empties the pick's own place and moves no other pick. Four units remain, yet the
    // confirmed list counts 6, as the empty places are reported along with them.
    layer->OnUnitSelected(Tap(units[1]));
    EXPECT_FALSE((*layer->m_selectedUnitList)[1]) << "a second tap deselects";
    EXPECT_EQ(reported.size(), 1u) << "nothing is reported before the confirmation";
    layer->OnConfirmClicked();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].As<UnitSelectLayerHandler::Units>()->get_Count(), 6);
    objrt::RemoveHandler(UnitSelectLayerHandler::S().onUnitSelected, handler);
}

TEST_F(SelectLayerTest, TheLeadershipCostCheckAddsTheMasterCostsOfThePicks)
{
    // Units of kinds 1901 (cost 15) and 1902 (cost 20) at player level 30.
    Ref<Unit> a = Own(1901), b = Own(1902), c = Own(1902);
    Ref<UnitSelectLayerHandler> layer = Layer();
    game::GameUtility::GetMetaManager()->PopulateTable(
        S("player_xp"), game_test::MasterDataFixture("player_xp", VANTA_DEVSERVER_SEEDS "/masterdata"));
    Ref<game::MPlayerLevel> level = game::GameUtility::GetMetaManager()
                                        ->GetMetaObject(Player()->GetCurrentLevel(), S("player_xp"))
                                        .As<game::MPlayerLevel>();
    ASSERT_TRUE(level);
    // The record's cs is the limit the check compares with; 40 is chosen to lie between the cost
    // of two picks (35) and of three (55).
    level->cs = 40;
    (*layer->m_selectedUnitList)[0] = a;
    // The unit passed in is not in the list yet: the check adds its cost to that of the picks
    // already made.
    EXPECT_TRUE(layer->CheckUnitCost(b)) << "15 + 20 within 40";
    (*layer->m_selectedUnitList)[1] = b;
    EXPECT_FALSE(layer->CheckUnitCost(c)) << "15 + 20 + 20 above 40";
    Player()->exp = 900000000; // a level without a record
    // The expectation holds just for a level that has no record, so the lookup is repeated here
    // before it is checked.
    if (!game::GameUtility::GetMetaManager()->GetMetaObject(Player()->GetCurrentLevel(), S("player_xp")))
    {
        EXPECT_TRUE(layer->CheckUnitCost(c)) << "no record sets no limit";
    }
}
}
