// The hub's star evolution with shards: the button's three answers, the animation that
// moves the new star's marker, spends the shards and fires the completion once, and the
// tutorial's gold and level shortcuts.
#include "tests/unithub/UnitHubTestSupport.h"

namespace
{
using namespace unithub_test;

// Open gives the hub a unit with a chosen star count and shard count, plus a marker object at a
// known position. The tests then call the hub's handlers and read the unit, the marker and the
// popup stack.
class EvolveTest : public UnitHubFixture
{
protected:
    void SetUp() override
    {
        UnitHubFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The highest star count, 5.
        Ref<UlviBase::Dict> variables =
            game_test::MasterDataFixture("game_variables", VANTA_DEVSERVER_SEEDS "/masterdata");
        // One entry is replaced in the loaded table before it is handed to the manager, so the
        // other game variables keep their fixture values.
        variables->get_Item(S("data")).As<UlviBase::Dict>()->set_Item(
            S("53"), UlviBase::Json::Deserialize(std::string_view(R"({"_id": 53, "v": "5"})")));
        m_Manager.Target()->PopulateTable(S("game_variables"), variables);
        // Both popups are made available, so the shard test can tell which of the two the hub
        // chose.
        Prefab("UnitHowToGetPopup");
        Prefab("UnitEvolveDetailsPopup");
    }
    Ref<UIUnitSquad> Open(int32_t rarity, int32_t shards)
    {
        m_Unit = Own(3905, true, ExpOfLevel(10), shards);
        m_Unit->rarity = rarity;
        Ref<UIUnitSquad> hub = Hub();
        m_Star = Make("EvolveStar", hub->get_gameObject());
        // The marker's x of 10 is the base for the position checks: an unmoved marker reads 10,
        // one moved to the fourth star's slot reads 46.
        m_Star->get_transform()->set_localPosition(VE::Vector3(10, 5, 0));
        hub->m_EvolveStar = m_Star;
        Step(30);
        EXPECT_TRUE(hub->ProcessUnitClicked(m_Unit, 0, false));
        return hub;
    }
    Ref<Unit> m_Unit;
    Ref<VE::GameObject> m_Star;
};

TEST_F(EvolveTest, AThreeStarUnitGainsItsFourthStarAfterTheAnimationAndCompletionFiresOnce)
{
    Ref<UIUnitSquad> hub = Open(3, 70);
    // The price is pinned here because the remainder checked later depends on it: 70 - 60 = 10
    // shards.
    ASSERT_EQ(m_Unit->get_ShardNeededForNextEvolve(), 60);
    int completed = 0;
    UIUnitSquad::S().OnEvolveUnitComplete = objrt::NewDelegate<UlviAction>([&completed](Args) { ++completed; });
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = m_Unit;
    hub->OnEvolvePopupClicked(args);
    // Six steps are 0.1 s, early in the animation: the marker has moved and the buttons are off,
    // but the star is not yet granted.
    Step(6);
    EXPECT_FLOAT_EQ(m_Star->get_transform()->get_localPosition().x, 10.0f + 36.0f) << "the fourth star's slot";
    EXPECT_FALSE(ColliderOn(hub->m_btnClose)) << "the buttons wait for the animation";
    EXPECT_EQ(m_Unit->rarity, 3);
    // Three seconds let the animation end. The star, the shard cost, the marker's return and the
    // completion call are all checked after it.
    Step(180);
    EXPECT_EQ(m_Unit->rarity, 4);
    EXPECT_EQ(m_Unit->shard_count, 10);
    EXPECT_FLOAT_EQ(m_Star->get_transform()->get_localPosition().x, 10.0f);
    EXPECT_TRUE(ColliderOn(hub->m_btnClose));
    EXPECT_EQ(completed, 1);
    // Without a unit: one log line and no animation.
    vanta::test::LogCapture log;
    // The array has its one element, but that element is null, which is the case the hub logs.
    hub->OnEvolvePopupClicked(objrt::Array<Ref<System::Object>>::New(1));
    EXPECT_EQ(Logged(log, "UIUnitSquad OnEvolvePopupClicked, unit is null!"), 1);
}

TEST_F(EvolveTest, AOneStarUnitsMarkerStaysInPlace)
{
    Ref<UIUnitSquad> hub = Open(1, 20);
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = m_Unit;
    hub->OnEvolvePopupClicked(args);
    Step(6);
    // This is read at the same 0.1 s at which the three-star unit's marker stood at 46, so 10
    // means that it was not shifted, rather than that it had already returned.
    EXPECT_FLOAT_EQ(m_Star->get_transform()->get_localPosition().x, 10.0f);
    Step(180);
    EXPECT_EQ(m_Unit->rarity, 2);
}

TEST_F(EvolveTest, TheButtonAnswersMaxStarsWithAPopupAndTooFewShardsWithWhereToFindThem)
{
    // With 500 shards in hand a shortage can't be the reason for the answer; the star count of 5
    // alone decides it.
    Ref<UIUnitSquad> hub = Open(5, 500);
    hub->OnEvolveShardClicked();
    // Index 0 of these texts is the popup's title and index 1 its message.
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[1], "This unit is already at its maximum level.");
    Popups()->CloseTopestPopup(false);
    Step();
    m_Unit->rarity = 3;
    // One shard below the 60 that a three-star unit needs.
    m_Unit->shard_count = 59;
    hub->OnEvolveShardClicked();
    EXPECT_TRUE(Popups()->IsExist(S("UnitHowToGetPopup")));
    EXPECT_FALSE(Popups()->IsExist(S("UnitEvolveDetailsPopup")));
}

TEST_F(EvolveTest, TheTutorialShortcutsFillTheGoldAndRaiseTheUnitToItsMaximumLevel)
{
    Ref<UIUnitSquad> hub = Open(3, 0);
    hub->m_materialList->m_cost = 300;
    SetGold(100);
    hub->AddGoldToEvolveForTutorial();
    // The whole cost is added rather than the difference: 100 + 300 = 400.
    EXPECT_EQ(Player()->GetGold(), 400u);
    // Gold equal to the cost already suffices, so nothing is added.
    SetGold(300);
    hub->AddGoldToEvolveForTutorial();
    EXPECT_EQ(Player()->GetGold(), 300u);
    m_Unit->exp = ExpOfLevel(27);
    hub->AddUnitToMaxLevelForTutorial();
    EXPECT_EQ(m_Unit->GetCurrentLevel(), 30);
    // At the maximum a second call leaves the level as it is.
    hub->AddUnitToMaxLevelForTutorial();
    EXPECT_EQ(m_Unit->GetCurrentLevel(), 30);
}
}

namespace
{
// The shortcuts read the unit's stats record ("unit_stats"): its rarity tier and element
// choose the evolution material requirement and its level cap the levels given.
class EvolveShortcutTest : public EvolveTest
{
protected:
    void SetUp() override
    {
        EvolveTest::SetUp();
        if (HasFatalFailure())
            return;
        // Unit 3905 is of base rarity 2 and element 4 in its player-unit record; its stats
        // record here says tier 4, element 5 and a cap of 20.
        Ref<UlviBase::Dict> stats = game_test::MasterDataFixture("unit_stats", VANTA_DEVSERVER_SEEDS "/masterdata");
        // Since the two records disagree on tier, element and cap, the amounts and the level
        // checked in the test show which of them was read.
        stats->get_Item(S("data")).As<UlviBase::Dict>()->set_Item(
            S("3905"), UlviBase::Json::Deserialize(std::string_view(R"({"_id": 3905, "rt": 4, "ue": 5, "ml": 20})")));
        m_Manager.Target()->PopulateTable(S("unit_stats"), stats);
        m_Manager.Target()->PopulateTable(
            S("evo_material_requirements"),
            game_test::MasterDataFixture("evo_material_requirements", VANTA_DEVSERVER_SEEDS "/masterdata"));
        m_Manager.Target()->PopulateTable(
            S("evo_material_element_mapping"),
            game_test::MasterDataFixture("evo_material_element_mapping", VANTA_DEVSERVER_SEEDS "/masterdata"));
    }
    // No entry counts as 0, so a material that was not given fails the amount check rather than
    // the lookup.
    int32_t Held(uint32_t item)
    {
        Ref<game::EvolutionItem> held = Player()->GetEvolutionItemFromInventory(item);
        return held ? held->amount : 0;
    }
};

TEST_F(EvolveShortcutTest, TheShortcutsFollowTheStatsRecordsTierElementAndLevelCap)
{
    Ref<UIUnitSquad> hub = Open(3, 0);
    // Tier 4, element 5 asks for 5 of material 1001 and 2 of material 1002; one of 1001 is held.
    Player()->AddEvolutionItem(1001, 1);
    hub->AddMaterialsToEvolveForTutorial();
    // One piece was held and five are needed, so four were added; 1002 started from none and gets
    // both.
    EXPECT_EQ(Held(1001), 5);
    EXPECT_EQ(Held(1002), 2);
    hub->AddMaterialsToEvolveForTutorial();
    EXPECT_EQ(Held(1001), 5) << "what is held already is not given again";
    m_Unit->exp = ExpOfLevel(17);
    hub->AddUnitToMaxLevelForTutorial();
    // From the same star count the shortcut reached 30 in the earlier test; here the record's cap
    // of 20 stops it.
    EXPECT_EQ(m_Unit->GetCurrentLevel(), 20);
}
}
