// The stats tab: the equipment bonus of each stat code (float sums truncated toward
// zero, the all-resist added to every resist, chance texts read before their ";"), and
// the table of 35 entries with its values and multipliers, rebuilt in place.
#include "game/screens/units/UIUnitStatsTabHandler.h"
#include "game/widgets/UIGrid.h"
#include "tests/unithub/UnitHubTestSupport.h"

namespace
{
using namespace unithub_test;
using game::UIUnitStatsTabHandler;

// Checks the stats tab from two sides: static calls that turn equipment records into one bonus per
// code, and a small scene whose table is built and read back row by row. Records are installed
// with EquipmentRows and a unit is then dressed through Wearing, whose ids lead to those records.
// The table tests hand the unit over through the shared m_unitData of UnitSoloDisplay, which is
// set before the rows are built.
class StatsTest : public UnitHubFixture
{
protected:
    // Replaces the unit's equipment with a fresh collection, so only the listed ids count. The
    // id's text is the key, so a list should name each id once.
    Ref<Unit> Wearing(std::initializer_list<uint32_t> ids)
    {
        Ref<Unit> unit = Own(3905, true, ExpOfLevel(10));
        unit->equipments = objrt::New<Unit::Equipments>();
        for (uint32_t id : ids)
        {
            Ref<game::Equipment> piece = objrt::New<game::Equipment>();
            piece->equipmentId = id;
            piece->amount = 1;
            unit->equipments->Add(S(std::to_string(id)), piece);
        }
        return unit;
    }
    static int32_t Bonus(const Ref<Unit>& unit, int32_t code) { return UIUnitStatsTabHandler::GetEquipmentBonus(unit, code); }
};

TEST_F(StatsTest, TheBonusSumsThePiecesTruncatesTowardZeroAndAddsTheAllResistToEveryResist)
{
    // The fractions show that pieces are summed before truncation: 2.5 + 2.5 gives 5, where
    // truncating each piece would give 4, and 0.6 + 0.6 gives 1 instead of 0.
    EquipmentRows({{9001, 1, R"(,"hp":"2.5","pr":"0.6","ar":"10","wr":"5","pn":"10;5")"},
            {9002, 2, R"(,"hp":"2.5","pr":"0.6","pn":"")"},
            {9003, 3, R"(,"ar":"0.7","at":"-1.5")"}});
    Ref<Unit> none = Wearing({});
    Ref<Unit> dressed = Wearing({9001, 9002, 9003});
    for (int32_t code = 0; code <= 30; ++code)
        EXPECT_EQ(Bonus(none, code), 0) << code;
    EXPECT_EQ(Bonus(dressed, 1), 5) << "2.5 + 2.5";
    // The sum is -1.5, so rounding down would give -2 here.
    EXPECT_EQ(Bonus(dressed, 2), -1) << "a negative sum keeps its sign, truncated toward zero";
    EXPECT_EQ(Bonus(dressed, 20), 1 + 10) << "0.6 + 0.6 is 1; the all-resist 10.7 gives 10";
    EXPECT_EQ(Bonus(dressed, 21), 5 + 10) << "weakness 5 and the all-resist";
    EXPECT_EQ(Bonus(dressed, 22), 10);
    EXPECT_EQ(Bonus(dressed, 10), 10) << "\"10;5\" and an empty chance";
    EXPECT_EQ(Bonus(dressed, 11), 0);
    // Code 30 lies just past the last resist, so the all-resist of 10.7 must not reach it.
    EXPECT_EQ(Bonus(dressed, 30), 0);
    EquipmentRows({{9003, 3, R"(,"ar":"0.7")"}});
    Ref<Unit> allOnly = Wearing({9003});
    for (int32_t code = 20; code <= 29; ++code)
        EXPECT_EQ(Bonus(allOnly, code), 0) << code;
    // A chance text that is no whole number counts as 0.
    EquipmentRows({{9001, 1, R"(,"pn":"2.5;1")"}});
    // The cut at the semicolon leaves 2.5, which is not shortened to 2 as a float stat would be.
    // The new row must also replace the earlier one of 9001, whose text gave 10.
    EXPECT_EQ(Bonus(Wearing({9001}), 10), 0);
}

// Codes 10-19 read the ten chance texts in their order; the codes either side of them
// are a float stat and the first resist, which the chances leave alone.
TEST_F(StatsTest, EveryChanceCodeReadsItsOwnTextAndTheCodesBesideThemNone)
{
    EquipmentRows({{9001, 1,
                    R"(,"pn":"1","ws":"2","se":"3","iy":"4","cn":"5","sw":"6","ss":"7","bd":"8","bn":"9","ce":"10")"},
                   {9002, 2, R"(,"pn":"100;2","ce":"1000")"}});
    Ref<Unit> dressed = Wearing({9001, 9002});
    // The second piece adds to the first and last codes only, with 100 and 1000. The first piece's
    // ten different values make a swap of two fields visible.
    const int32_t expected[] = {1 + 100, 2, 3, 4, 5, 6, 7, 8, 9, 10 + 1000};
    for (int32_t code = 10; code <= 19; ++code)
        EXPECT_EQ(Bonus(dressed, code), expected[code - 10]) << code;
    EXPECT_EQ(Bonus(dressed, 9), 0) << "the critical damage, before the chances";
    EXPECT_EQ(Bonus(dressed, 20), 0) << "the poison resist, past the chances";
}

TEST_F(StatsTest, ChanceAndSplitTextsAreReadAtTheirSemicolons)
{
    // A text without a semicolon comes back whole, while one that starts with it gives an empty
    // text, not the 3 behind it.
    const std::pair<const char*, const char*> chances[] = {{"10;5", "10"}, {"7", "7"}, {";3", ""}, {"", ""}};
    for (const auto& [in, out] : chances)
        EXPECT_EQ(objrt::ToUtf8(UIUnitStatsTabHandler::ParseEquipmentChance(S(in))), out) << in;
    EXPECT_EQ(objrt::ToUtf8(UIUnitStatsTabHandler::SplitString(S("a;b;c"), 1)), "b");
    EXPECT_EQ(objrt::ToUtf8(UIUnitStatsTabHandler::SplitString(S("a;b;c"), 2)), "c");
    EXPECT_EQ(objrt::ToUtf8(UIUnitStatsTabHandler::SplitString(S("a;b"), 5)), "");
}

TEST_F(StatsTest, TheTableHolds35EntriesInOrderAndARebuildLeavesExactly35)
{
    EquipmentRows({{9001, 1, R"(,"hp":"2.5","wr":"5","ar":"10","pn":"10;5")"}, {9002, 2, R"(,"hp":"2.5")"}});
    Ref<Unit> unit = Wearing({9001, 9002});
    game::UnitSoloDisplay::S().m_unitData = unit;
    Ref<VE::GameObject> root = Make("Stats");
    // A component added under an inactive object does not wake until the object is activated, so
    // the table and the templates can be assigned before the tab first runs.
    root->SetActive(false);
    Ref<UIUnitStatsTabHandler> tab = root->AddComponent<UIUnitStatsTabHandler>();
    Ref<VE::GameObject> table = Make("Table", root);
    table->AddComponent<game::UITable>();
    auto templateRow = [&](const char* name) {
        Ref<VE::GameObject> row = Make(name, table);
        Ref<game::UIUnitStatsTableItem> item = row->AddComponent<game::UIUnitStatsTableItem>();
        item->Background = Make("Background", row)->AddComponent<game::UISprite>();
        item->Name = Label("Name", row);
        item->Value = Label("Value", row);
        item->Multiplier = Label("Multiplier", row);
        return row;
    };
    tab->m_statsTable = table;
    tab->m_statsClone = templateRow("Row");
    tab->m_subtitleClone = templateRow("Title");
    tab->m_dividerClone = Make("Divider", table);
    root->SetActive(true);
    Step();
    tab->AddStats();
    ASSERT_EQ(tab->m_stats->get_Count(), 35);
    auto row = [&](int i) { return tab->m_stats->get_Item(i)->GetComponent<game::UIUnitStatsTableItem>(); };
    EXPECT_EQ(Text(row(0)->Name), "HP:");
    // The value already includes the bonus of 2.5 + 2.5 = 5, and the multiplier column shows that
    // bonus again by itself.
    EXPECT_EQ(Text(row(0)->Value), std::to_string(unit->GetTotalHP() + 5));
    EXPECT_EQ(Text(row(0)->Multiplier), "(+5)");
    EXPECT_EQ(Text(row(1)->Multiplier), "") << "no attack bonus";
    EXPECT_EQ(objrt::ToUtf8(row(0)->Background->get_spriteName()), "cell_divider_light_9Parts");
    EXPECT_EQ(objrt::ToUtf8(row(1)->Background->get_spriteName()), "cell_divider_dark_9Parts");
    EXPECT_EQ(Text(row(12)->Name), "Resist") << "a title without colon";
    EXPECT_EQ(Text(row(14)->Multiplier), "(+15%)") << "weakness 5 and the all-resist 10";
    EXPECT_EQ(Text(row(13)->Multiplier), "(+10%)");
    EXPECT_EQ(Text(row(25)->Value), "10%") << "the poison chance";
    EXPECT_EQ(Text(row(25)->Multiplier), "(+10%)");
    EXPECT_EQ(Text(row(26)->Value), "0%");
    EXPECT_EQ(objrt::ToUtf8(row(25)->Background->get_spriteName()), "cell_divider_dark_9Parts");
    // Opened again: the old rows go, 35 new ones take their place.
    tab->RemoveStats();
    tab->AddStats();
    // The engine destroys objects with a delay, so frames pass before the children are counted.
    // The 3 are the row, title and divider templates, which are children of the table too;
    // leftover rows would make it 73.
    Step(10);
    EXPECT_EQ(table->get_transform()->get_childCount(), 3 + 35);
}

// The hub's stats tab: its button shows the stats page over the detail layer, makes
// the stats tab the one that cannot be pressed and builds the table with the unit's
// power and rank; a stats event rebuilds it only while the page is shown.
TEST_F(StatsTest, TheStatsButtonShowsThePageAndAStatsEventRebuildsItOnlyWhileShown)
{
    Ref<game::UIUnitSquad> hub = Hub();
    Ref<Unit> unit = Wearing({});
    unit->rank = 3;
    hub->m_currentUnit = unit;
    game::UnitSoloDisplay::S().m_unitData = unit;
    hub->m_statTotalPowerLabel = Label("Power", hub->m_layerUnitStats);
    hub->m_statRankLabel = Label("Rank", hub->m_layerUnitStats);
    // A marker text, so that any write by the first click would show.
    hub->m_statTotalPowerLabel->set_text(S("unset"));

    // Without the tab's handler the page opens and nothing is written.
    hub->m_unitpreview->SetActive(true);
    // The layers start in the opposite state to the one expected, so the checks below prove that
    // the click switched them.
    hub->m_layerUnitSkill->SetActive(true);
    hub->m_layerUnitStats->SetActive(false);
    hub->OnStatButtonClicked();
    EXPECT_FALSE(hub->m_unitpreview->get_activeSelf());
    EXPECT_TRUE(hub->m_layerUnitDetail->get_activeSelf());
    EXPECT_FALSE(hub->m_layerUnitSkill->get_activeSelf());
    EXPECT_TRUE(hub->m_layerUnitStats->get_activeSelf());
    EXPECT_TRUE(ColliderOn(hub->m_btnDetailTab));
    EXPECT_TRUE(ColliderOn(hub->m_btnSkillTab));
    EXPECT_FALSE(ColliderOn(hub->m_btnStatsTab)) << "the selected tab cannot be pressed";
    EXPECT_EQ(Text(hub->m_statTotalPowerLabel), "unset");

    // With it, the table and the captions.
    Ref<VE::GameObject> page = hub->m_layerUnitStats;
    page->SetActive(false);
    Ref<UIUnitStatsTabHandler> tab = page->AddComponent<UIUnitStatsTabHandler>();
    Ref<VE::GameObject> table = Make("Table", page);
    table->AddComponent<game::UITable>();
    // These templates have no Background, unlike those of the table test, so building the rows
    // must cope with an item that lacks one.
    auto templateRow = [&](const char* name) {
        Ref<VE::GameObject> row = Make(name, table);
        Ref<game::UIUnitStatsTableItem> item = row->AddComponent<game::UIUnitStatsTableItem>();
        item->Name = Label("Name", row);
        item->Value = Label("Value", row);
        item->Multiplier = Label("Multiplier", row);
        return row;
    };
    tab->m_statsTable = table;
    tab->m_statsClone = templateRow("Row");
    tab->m_subtitleClone = templateRow("Title");
    tab->m_dividerClone = Make("Divider", table);
    page->SetActive(true);
    Step();
    hub->OnStatButtonClicked();
    ASSERT_EQ(tab->m_stats->get_Count(), 35);
    EXPECT_EQ(Text(hub->m_statTotalPowerLabel), std::to_string(unit->GetTotalPower()));
    EXPECT_EQ(Text(hub->m_statRankLabel), "[55FF00]+3");
    // Kept to compare identity later: the count is 35 before and after a rebuild, so only a
    // different first row reveals one.
    Ref<VE::GameObject> firstRow = tab->m_stats->get_Item(0);

    // The event is null while nobody subscribes, hence the check. In that case raising does
    // nothing, and the check for a new first row at the end fails.
    auto raise = [] {
        if (Unit::S().UpdateStatsPanel)
            Unit::S().UpdateStatsPanel->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    };
    unit->rank = 4;
    // The rank has already changed to 4 when the page is hidden, so a caption still at +3 shows
    // that the event was skipped.
    page->SetActive(false);
    raise();
    EXPECT_EQ(tab->m_stats->get_Item(0), firstRow) << "a hidden page is not rebuilt";
    EXPECT_EQ(Text(hub->m_statRankLabel), "[55FF00]+3");
    page->SetActive(true);
    raise();
    ASSERT_EQ(tab->m_stats->get_Count(), 35);
    EXPECT_NE(tab->m_stats->get_Item(0), firstRow) << "rebuilt";
    EXPECT_EQ(Text(hub->m_statRankLabel), "[00AAFF]+4");
}
}
