// The skills tab: the rows of the current unit with their prices, levels and icons,
// the plus button's state by the player's level, the unit's rank and level, the
// press-and-hold level-up through the hub's handlers, and the refusals.
#include "objrt/delegate.h"
#include "tests/unithub/UnitHubTestSupport.h"

namespace
{
using namespace unithub_test;

// Open creates m_Unit and the hub together, so a test reads or changes m_Unit only after calling
// Open. A second Open adds another unit to the player and builds another hub.
class SkillsTest : public UnitHubFixture
{
protected:
    // The hub on the skills tab of a unit of kind 3905 (all five skills).
    Ref<UIUnitSquad> Open(int32_t level = 25, int32_t rank = 1)
    {
        // The experience is the start of the wanted level: for level 25 it is 24 * 24 * 100 =
        // 57600.
        m_Unit = Own(3905, true, ExpOfLevel(level));
        m_Unit->rank = rank;
        Ref<UIUnitSquad> hub = Hub();
        // Steps run at 60 to the second (the hold test counts 72 as 1.2 s), so the hub gets half a
        // second before the unit is clicked.
        Step(30);
        // A fatal ASSERT needs a function that returns void, so a refused click is only recorded
        // here and Open goes on.
        EXPECT_TRUE(hub->ProcessUnitClicked(m_Unit, 0, false));
        hub->OnUnitDetailButtonClicked();
        hub->OnSkillButtonClicked();
        Step(12); // the delayed sprite changes
        return hub;
    }
    // Collects the list's live, active rows in creation order. Destroyed and hidden objects are
    // skipped, so a position matches the Row enum only when all five rows are present; the tests
    // check the size before they loop over the rows.
    objrt::RootedVector<Ref<UIUnitSkillItem>> Rows(const Ref<UIUnitSquad>& hub)
    {
        objrt::RootedVector<Ref<UIUnitSkillItem>> rows;
        Ref<game::UIUnitSkillListHandler> list = hub->m_unitSkillListHandler;
        for (int32_t i = 0; i < list->m_createdItems->get_Count(); ++i)
            if (Ref<VE::GameObject> row = list->m_createdItems->get_Item(i); Alive(row) && row->get_activeSelf())
                rows.push_back(game::SkillRowOf(row));
        return rows;
    }
    static bool Usable(const Ref<UIUnitSkillItem>& row) { return row->get_IsSkillButtonColliderEnable(); }
    static bool Locked(const Ref<UIUnitSkillItem>& row) { return row->m_lockOverlay->get_activeSelf(); }
    // One step between press and release is a sixtieth of a second, far short of the half second
    // after which a held press repeats.
    void Tap(const Ref<UIUnitSkillItem>& row)
    {
        row->OnSkillLevelUpPress();
        Step();
        row->OnSkillLevelUpRelease();
    }
    // The trigger, special, passive 1, passive 2 and passive buff rows.
    enum Row
    {
        // The values 0 to 4 index the result of Rows and, the enum being unscoped, convert without
        // a cast. Their order has to stay that of the list.
        Trigger,
        Special,
        Passive1,
        Passive2,
        Buff
    };
    // Null until Open runs. Tests write skill levels straight into it and then have the hub fill
    // its rows again.
    Ref<Unit> m_Unit;
};

TEST_F(SkillsTest, FiveRowsShowTheirNamesKindsLevelsPricesAndIconsByPosition)
{
    Ref<UIUnitSquad> hub = Open();
    objrt::RootedVector<Ref<UIUnitSkillItem>> rows = Rows(hub);
    // A fatal check, because the loop below would otherwise index past the end of a shorter list.
    ASSERT_EQ(rows.size(), 5u);
    const char* prices[] = {"100", "100", "100", "10000", "20000"};
    const char* kinds[] = {"Leader Skill:", "Special Skill:", "Passive Skill:", "Passive Skill:", "Passive Skill:"};
    const char* names[] = {"Rally", "Tempest", "Iron Skin", "Second Wind", "War Cry"};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Text(rows[i]->m_LabelSkillGold), prices[i]) << i;
        EXPECT_EQ(Text(rows[i]->m_LabelSkillType), kinds[i]) << i;
        EXPECT_EQ(Text(rows[i]->m_LabelSkillTitle), names[i]) << i;
        // The label shows the stored level plus one: a new unit stores 0 and reads "Lv 1", and the
        // stored 3 further down reads "Lv 4".
        EXPECT_EQ(Text(rows[i]->m_LabelSkillLevel), "Lv 1") << i;
        EXPECT_EQ(objrt::ToUtf8(rows[i]->m_SkillIcon->get_spriteName()), "icon_skill_" + std::to_string(i + 1));
    }
    EXPECT_EQ(Text(rows[Passive1]->m_LabelSkillDescription), "Lowers the damage taken.");
    EXPECT_EQ(Text(hub->m_skillGoldDisplay), "50000");
    EXPECT_EQ(Text(hub->m_skillUnitDetails), "Storm Lancer");
    EXPECT_EQ(hub->currentUnitDetailPanel, game::unitDetailPanel::skillsPanel);
    EXPECT_FALSE(hub->m_unitpreview->get_activeSelf());
    // The open tab's own button cannot be clicked again.
    EXPECT_FALSE(ColliderOn(hub->m_btnSkillTab));
    // At stored level 3 the prices are the next level's.
    m_Unit->m_triggeredSkillLevel = m_Unit->m_specialSkillLevel = m_Unit->m_passiveSkill1Level = 3;
    m_Unit->m_passiveSkill2Level = m_Unit->m_passiveBuffLevel = 3;
    hub->PopulateUnitSkillData();
    const char* later[] = {"1500", "1500", "1500", "11500", "23000"};
    // The rows are collected again after the refill rather than reusing the references taken
    // before it.
    rows = Rows(hub);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Text(rows[i]->m_LabelSkillGold), later[i]) << i;
        EXPECT_EQ(Text(rows[i]->m_LabelSkillLevel), "Lv 4") << i;
    }
}

// A passive row says what its skill does; the leader and special rows leave their
// description label as it stands.
class SkillDescriptionTest : public SkillsTest
{
};

TEST_F(SkillDescriptionTest, OnlyPassiveRowsSayWhatTheirSkillDoes)
{
    Ref<UIUnitSquad> hub = Open();
    objrt::RootedVector<Ref<UIUnitSkillItem>> rows = Rows(hub);
    ASSERT_EQ(rows.size(), 5u);
    const char* texts[] = {"", "", "Lowers the damage taken.", "Heals a little each turn.",
                           "Raises the attack of allies nearby."};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Text(rows[i]->m_LabelSkillDescription), texts[i]) << i;
    // These labels start empty, so an empty text could not tell an untouched label from one
    // overwritten with nothing. A marker text is written first and has to survive PopulateData.
    for (Row row : {Trigger, Special})
    {
        rows[row]->m_LabelSkillDescription->set_text(S("kept"));
        rows[row]->PopulateData();
        EXPECT_EQ(Text(rows[row]->m_LabelSkillDescription), "kept") << row;
    }
}

TEST_F(SkillsTest, ThePlusButtonFollowsThePlayersLevelTheRankAndTheUnitsLevel)
{
    struct Case
    {
        int32_t playerExp, unitLevel, rank;
        // Written to the trigger and both passives; the special and buff levels stay 0. The caps
        // compare the shown level, stored plus one: 8 reads as 9 and leaves passive 2 open, 9
        // reads as 10 and closes it, and 29 reads as 30 and closes the trigger and passive 1.
        int32_t stored;
        bool usable[5];
        // Separate from usable, since an unlocked row can still have a dead button: at rank 11 the
        // special row loses its overlay but its button stays off.
        bool locked[5];
    };
    const Case cases[] = {
        // Player level 4: every button grey, the special and passive rows locked.
        {500, 30, 11, 0, {false, false, false, false, false}, {false, true, true, true, true}},
        // Rank 3 opens passive 1 only; rank 7 passive 2 and the buff; rank 11 the special.
        {117800, 30, 3, 0, {true, false, true, false, false}, {false, true, false, true, true}},
        {117800, 30, 7, 0, {true, false, true, true, false}, {false, true, false, false, false}},
        {117800, 30, 11, 0, {true, false, true, true, false}, {false, false, false, false, false}},
        // Level-30 caps: trigger and passive 1 below 30, passive 2 below 10.
        {117800, 30, 11, 8, {true, false, true, true, false}, {false, false, false, false, false}},
        {117800, 30, 11, 9, {true, false, true, false, false}, {false, false, false, false, false}},
        {117800, 30, 11, 28, {true, false, true, false, false}, {false, false, false, false, false}},
        {117800, 30, 11, 29, {false, false, false, false, false}, {false, false, false, false, false}},
    };
    for (const Case& c : cases)
    {
        // Set before Open, so that the hub is built for this player level.
        Player()->exp = c.playerExp;
        Ref<UIUnitSquad> hub = Open(c.unitLevel, c.rank);
        m_Unit->m_triggeredSkillLevel = m_Unit->m_passiveSkill1Level = m_Unit->m_passiveSkill2Level = c.stored;
        hub->PopulateUnitSkillData();
        // The plus sprites change with a delay, so they are read only after some steps.
        Step(12);
        objrt::RootedVector<Ref<UIUnitSkillItem>> rows = Rows(hub);
        ASSERT_EQ(rows.size(), 5u);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(Usable(rows[i]), c.usable[i]) << "rank " << c.rank << " stored " << c.stored << " row " << i;
            EXPECT_EQ(Locked(rows[i]), c.locked[i]) << "rank " << c.rank << " stored " << c.stored << " row " << i;
            EXPECT_EQ(objrt::ToUtf8(rows[i]->m_PlusSprite->get_spriteName()), c.usable[i] ? "btn_add" : "btn_add_grey")
                << "rank " << c.rank << " row " << i;
        }
        // Each case gets its own hub and unit. The old screen is removed first and the player's
        // units are emptied after it, so the next hub finds only the unit of its own case.
        hub->get_gameObject()->SetActive(false);
        VE::Object::DestroyImmediate(hub->get_gameObject());
        Player()->units->Clear();
    }
}

TEST_F(SkillsTest, ATapLevelsOnceAndAHoldOfOnePointTwoSecondsThreeTimesEachFiringTheHubsEventOnce)
{
    Ref<UIUnitSquad> hub = Open(25, 2); // rank 2 opens passive 1
    int events = 0;
    std::vector<int32_t> rebuilt;
    // The lambda holds the locals by reference, so it may fire only while this test's frame is
    // alive.
    UIUnitSquad::S().OnUnitSkillLevelUp = objrt::NewDelegate<UlviAction>([&](Args args) {
        ++events;
        EXPECT_EQ(args->Length(), 0);
        // Entry 0 is the trigger skill. Reading it inside the event records what the list held at
        // that moment: 1 means the new level was already in it.
        rebuilt.push_back(hub->m_unitSkillListHandler->m_unitSkillList->get_Item(0)->m_skillLevel);
    });
    Tap(Rows(hub)[Trigger]);
    EXPECT_EQ(m_Unit->m_triggeredSkillLevel, 1);
    EXPECT_EQ(Player()->GetGold(), 50000u - 100u);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(rebuilt, (std::vector<int32_t>{1})) << "fired after the list was rebuilt";
    EXPECT_EQ(Text(Rows(hub)[Trigger]->m_LabelSkillLevel), "Lv 2");
    // A full second, long enough for two more repeats if the release had not stopped them.
    Step(60);
    EXPECT_EQ(m_Unit->m_triggeredSkillLevel, 1) << "the release ended the repetition";
    // Held 1.2 s: at 0, 0.5 and 1.0 s.
    Ref<UIUnitSkillItem> row = Rows(hub)[Passive1];
    row->OnSkillLevelUpPress();
    // 72 steps are 1.2 s; the next repeat would come at 1.5 s, so exactly three levels are gained.
    Step(72);
    row->OnSkillLevelUpRelease();
    Step(60);
    EXPECT_EQ(m_Unit->m_passiveSkill1Level, 3);
    // One trigger level at 100, then passive 1 from 0 to 3 at 100, 500 and 1000, which leaves
    // 48300.
    EXPECT_EQ(Player()->GetGold(), 50000u - 100u - 100u - 500u - 1000u);
    EXPECT_EQ(events, 4);
    // A second press while held only resets the hold.
    row->OnSkillLevelUpPress();
    row->OnSkillLevelUpPress();
    row->OnSkillLevelUpRelease();
    // Two presses and a release with no step between them raise the level once, from 3 to 4.
    EXPECT_EQ(m_Unit->m_passiveSkill1Level, 4);
}

TEST_F(SkillsTest, ShortGoldTurnsThePriceRedOffersTheConverterAndLevelsNothing)
{
    Prefab("ConvertGoldUi");
    // Half the first price of 100, and set before Open so the label is coloured when the row is
    // first filled.
    SetGold(50);
    Ref<UIUnitSquad> hub = Open();
    int events = 0;
    UIUnitSquad::S().OnUnitSkillLevelUp = objrt::NewDelegate<UlviAction>([&](Args) { ++events; });
    Ref<UIUnitSkillItem> row = Rows(hub)[Trigger];
    EXPECT_EQ(row->m_LabelSkillGold->get_color(), VE::Color::get_red());
    Tap(row);
    EXPECT_TRUE(Popups()->IsExist(S("ConvertGoldUi")));
    EXPECT_EQ(m_Unit->m_triggeredSkillLevel, 0);
    EXPECT_EQ(Player()->GetGold(), 50u);
    // The hub's own checks refuse too, with their popups, and fire nothing.
    hub->OnLevelUpSpecialSkillButtonClicked(NoArgs());
    // The converter popup from the tap adds no title here, so the list holds just the hub's own
    // refusal.
    EXPECT_EQ(InfoTitles(), (std::vector<std::string>{"Not Enough Gold"}));
    SetGold(50000);
    // Equal to the unit's level of 25, the first value at which the handler refuses. Gold is ample
    // again, so money cannot be the cause.
    m_Unit->m_passiveSkill1Level = 25;
    hub->OnLevelUpPassive1SkillButtonClicked(NoArgs());
    EXPECT_EQ(m_Unit->m_passiveSkill1Level, 25) << "the stored level is not below the unit's";
    EXPECT_EQ(events, 0);
    EXPECT_EQ(Player()->GetGold(), 50000u);
    // The special skill has no such check: its handler raises it.
    m_Unit->m_specialSkillLevel = 30;
    hub->OnLevelUpSpecialSkillButtonClicked(NoArgs());
    // 30 is already above the unit's level of 25 and still rises, and this is the first event the
    // test sees.
    EXPECT_EQ(m_Unit->m_specialSkillLevel, 31);
    EXPECT_EQ(events, 1);
}

TEST_F(SkillsTest, BelowTheUnlockLevelAPressShowsTheFeatureLockAndTakesNoGold)
{
    Ref<UlviBase::Dict> variables = game_test::MasterDataFixture("game_variables", VANTA_DEVSERVER_SEEDS "/masterdata");
    variables->get_Item(S("data")).As<UlviBase::Dict>()->set_Item(
        S("49"), UlviBase::Json::Deserialize(std::string_view(R"({"_id": 49, "v": "10"})")));
    // The changed table goes in before the hub opens. With the entry at 10, a player of level 6 is
    // still too low.
    m_Manager.Target()->PopulateTable(S("game_variables"), variables);
    Player()->exp = 1400; // level 6: buttons usable, the feature still locked
    Ref<UIUnitSquad> hub = Open();
    Ref<UIUnitSkillItem> row = Rows(hub)[Trigger];
    // Shows that the refusal below comes from the press itself and not from a grey button.
    ASSERT_TRUE(Usable(row));
    Tap(row);
    EXPECT_EQ(InfoTitles(), (std::vector<std::string>{"Locked"}));
    EXPECT_EQ(m_Unit->m_triggeredSkillLevel, 0);
    EXPECT_EQ(Player()->GetGold(), 50000u);
}
}
