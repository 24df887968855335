// The hub's promotion check in its order (highest rank, gold, the rank's materials:
// the element material, then slots 2 to 6 with an id), the promote button's popups,
// the stat-gain lines, the details popup's yes (gold, rank, then the animation and the
// materials taken), the rank stars lighting in turn and the link from a required material
// to where it is found.
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/units/PromoteAnimationEvents.h"
#include "game/ui/Extensions.h"
#include "tests/unithub/UnitHubTestSupport.h"

namespace
{
using namespace unithub_test;
using game::promoteCondition;

// Open selects the unit at a given rank, HoldMaterials stocks exactly what rank 2 asks for, and
// Check runs the hub's requirement test without opening a popup. Tests of the animation build the
// hub's icon, star and timing arrays by hand, so the expected times follow from numbers set in the
// test.
class PromotionTest : public UnitHubFixture
{
protected:
    Ref<UIUnitSquad> Open(int32_t rank)
    {
        m_Unit = Own(3905, true, ExpOfLevel(20));
        // The rank is written straight to the unit before the hub opens, so the hub first shows it
        // at that rank.
        m_Unit->rank = rank;
        Ref<UIUnitSquad> hub = Hub();
        Step(30);
        EXPECT_TRUE(hub->ProcessUnitClicked(m_Unit, 0, false));
        return hub;
    }
    // Rank 2 of class 10: 1500 gold, the air material 1002 x 3, 4802 x 4, 4803 x 2,
    // 4801 x 1, slots 5 and 6 empty.
    void HoldMaterials(int32_t less = 0)
    {
        Player()->AddItem(1002, 3);
        // The shortage applies to this material alone: with less = 1, three of the four are held
        // and the rest stay complete.
        Player()->AddItem(4802, 4 - less);
        Player()->AddItem(4803, 2);
        Player()->AddItem(4801, 1);
    }
    // The hub returns its answer as a number; the cast gives readable values to compare.
    static promoteCondition Check(const Ref<UIUnitSquad>& hub)
    {
        return static_cast<promoteCondition>(hub->CheckUnitPromoteRequirements());
    }
    Ref<Unit> m_Unit;
};

TEST_F(PromotionTest, TheHighestRankAnswersRankErrorEvenShortOfGold)
{
    Ref<UIUnitSquad> hub = Open(6);
    // With no gold the price check would fail as well, so failRank shows that the rank is tested
    // first.
    SetGold(0);
    EXPECT_EQ(Check(hub), promoteCondition::failRank);
    hub->OnPromoteButtonClicked();
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[0], "Rank Error");
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[1], "Unit is Max Rank");
}

TEST_F(PromotionTest, GoldOneBelowThePriceFailsAndTheExactCountsOfEveryMaterialSucceed)
{
    Ref<UIUnitSquad> hub = Open(2);
    HoldMaterials();
    // The materials are complete, so the one missing gold piece is the sole reason for failGold,
    // and 1500 exactly must pass.
    SetGold(1499);
    EXPECT_EQ(Check(hub), promoteCondition::failGold);
    SetGold(1500);
    EXPECT_EQ(Check(hub), promoteCondition::success) << "slots 5 and 6 hold no item and are skipped";
    // One slot material goes from 4 to 3 and is then restored, so that the next failure comes from
    // the element material alone.
    Player()->DeductItem(4802, 1);
    EXPECT_EQ(Check(hub), promoteCondition::failMat);
    Player()->AddItem(4802, 1);
    Player()->DeductItem(1002, 1);
    EXPECT_EQ(Check(hub), promoteCondition::failMat) << "the element material";
    // A rank without slot materials needs nothing but the gold.
    m_Unit->rank = 1;
    // 1002 still stands at 2, one short of what rank 2 asks for, yet the check succeeds because
    // rank 1 asks for no material.
    SetGold(500);
    EXPECT_EQ(Check(hub), promoteCondition::success);
}

TEST_F(PromotionTest, TheStatLinesNameEachGainWithItsText)
{
    Ref<UIUnitSquad> hub = Open(2);
    hub->GetPromoteStatsValue();
    std::vector<std::string> lines = Texts(hub->m_promoteStatValues);
    // The next checks read lines[0], so an empty list must end the test here.
    ASSERT_FALSE(lines.empty());
    // The expected gain is worked out from the unit's own values, the next rank's HP less the
    // present total, so it follows the fixture data.
    const int32_t hp = m_Unit->GetNextPromoRankHP() - m_Unit->GetTotalHP();
    ASSERT_GE(hp, 1);
    EXPECT_EQ(lines[0], "+" + std::to_string(hp) + "HP");
    for (const std::string& line : lines)
        EXPECT_EQ(line[0], '+') << line;
}

TEST_F(PromotionTest, TappingARequiredMaterialOpensWhereItIsFound)
{
    Prefab("MaterialsLocationPopup");
    // The hub must be open but is not used by name: the test reaches it through the shared action
    // below.
    [[maybe_unused]] Ref<UIUnitSquad> hub = Open(2);
    // The arguments go by position: the material record, then the boxed item id, then a boxed
    // count.
    auto args = objrt::Array<Ref<System::Object>>::New(3);
    (*args)[0] = objrt::New<game::MEvolutionMaterial>();
    (*args)[1] = objrt::Box(uint32_t{1001});
    (*args)[2] = objrt::Box(int32_t{2});
    game::UnitEvolveMaterial::S().OnReqClickedAction->Invoke(args);
    EXPECT_TRUE(Popups()->IsExist(S("MaterialsLocationPopup")));
}

TEST_F(PromotionTest, TheConfirmedPromotionTakesTheExactMaterialsAndAnimatesOnceWithTheButtonsHeld)
{
    Prefab("UnitPromotionDetailsPopup");
    Ref<UIUnitSquad> hub = Open(2);
    HoldMaterials();
    SetGold(1500);
    Ref<VE::GameObject> animation = Make("PromoteAnimation", hub->get_gameObject());
    animation->SetActive(false);
    hub->m_PromoteAnimation = animation;
    hub->m_mats = UIUnitSquad::GameObjects::New(6);
    hub->m_evolveItem = objrt::Array<Ref<game::UITexture>>::New(6);
    for (int32_t i = 0; i < 6; ++i)
    {
        (*hub->m_mats)[i] = Make(("Mat" + std::to_string(i)).c_str(), animation);
        (*hub->m_evolveItem)[i] = (*hub->m_mats)[i]->AddComponent<game::UITexture>();
    }
    hub->m_moveAnimateDuration = objrt::Array<float>::New(6);
    // The flights last 0.2, 0.4 and so on up to 1.2 s, so the sixth icon sets the length of this
    // part of the animation.
    for (int32_t i = 0; i < 6; ++i)
        (*hub->m_moveAnimateDuration)[i] = 0.2f * static_cast<float>(i + 1);
    int promoted = 0;
    UIUnitSquad::S().OnUnitPromoted = objrt::NewDelegate<UlviAction>([&promoted](Args) { ++promoted; });

    hub->OnPromoteButtonClicked();
    ASSERT_TRUE(Popups()->IsExist(S("UnitPromotionDetailsPopup")));
    // The lines compare the next rank with the current one, so they have to be built while the
    // unit is still at rank 2.
    ASSERT_FALSE(hub->m_promoteStatValues->get_Count() == 0) << "the gain lines were built before the rank rose";
    // The details popup's yes: the price taken, the rank raised, then the confirm action.
    ASSERT_TRUE(Player()->DeductGold(1500));
    // After this the unit is at rank 3, yet the confirm step must still take the materials of rank
    // 2, the ones HoldMaterials supplied.
    m_Unit->Promote();
    hub->OnPromoteConfirmed(nullptr);
    for (uint32_t item : {1002u, 4802u, 4803u, 4801u})
        EXPECT_FALSE(Player()->GetItemFromInventory(item)) << item << ": the exact count is taken, the entry goes";
    // Two steps are enough for the animation to start, long before its end, so the promoted count
    // must still be 0.
    Step(2);
    EXPECT_TRUE(animation->get_activeSelf());
    EXPECT_FALSE(ColliderOn(hub->m_btnClose)) << "the buttons wait for the animation";
    EXPECT_FALSE(hub->m_EvolveMaterial->get_activeSelf());
    EXPECT_EQ(promoted, 0);
    // 150 steps are 2.5 s, which covers 1.2 + 0.8 = 2.0 s with some room.
    Step(150); // the last icon's flight (1.2 s: six icons), the success flash (0.8 s)
    EXPECT_EQ(promoted, 1);
    EXPECT_TRUE(ColliderOn(hub->m_btnClose));
    EXPECT_FALSE(animation->get_activeSelf());
    EXPECT_EQ(m_Unit->rank, 3);
    // The handler refers to the local counter and hangs on shared state, so it must not outlive
    // this test.
    UIUnitSquad::S().OnUnitPromoted = nullptr;
}

TEST_F(PromotionTest, TheRankStarsBelowTheTierLightOneByOneAndAMissingStarStops)
{
    // 3905 of rarity tier 4: stars 0-2 shown, the fourth (index 3) to light, the fifth not.
    m_Manager.Target()->PopulateTable(
        S("unit_stats"),
        UlviBase::Json::Deserialize(std::string_view(R"({"key":"1","data":{"3905":{"_id":3905,"rt":4}}})"))
            .As<UlviBase::Dict>());
    Ref<UIUnitSquad> hub = Open(2);
    const int32_t tier = 4;
    // One star more than the tier gives indices 0 to 4, so there is a star at index 4 that must
    // stay dark.
    hub->m_objStar = UIUnitSquad::GameObjects::New(tier + 1);
    for (int32_t i = 0; i <= tier; ++i)
    {
        (*hub->m_objStar)[i] = Make(("Star" + std::to_string(i)).c_str(), hub->get_gameObject());
        (*hub->m_objStar)[i]->SetActive(i < tier - 1);
    }
    // The star step is started on its own, without a promotion, so its timing doesn't depend on
    // any icon flight.
    VantaExtensions::CoroutineExtensions::StartTask(hub, hub->PromoteAnimateUpdateStars());
    Step(2);
    EXPECT_TRUE((*hub->m_objStar)[tier - 1]->get_activeSelf()) << "the first star not shown lights";
    // A further second gives the routine time to reach index 4 if it did not stop at the tier.
    Step(60);
    EXPECT_FALSE((*hub->m_objStar)[tier]->get_activeSelf()) << "none at or past the tier";

    vanta::test::LogCapture log;
    (*hub->m_objStar)[tier - 1]->SetActive(false);
    // The object is destroyed at once, not at the end of the frame, so the routine started next
    // already meets a dead star at index 0.
    VE::Object::DestroyImmediate((*hub->m_objStar)[0]);
    VantaExtensions::CoroutineExtensions::StartTask(hub, hub->PromoteAnimateUpdateStars());
    Step(2);
    EXPECT_EQ(Logged(log, "unit star is null"), 1);
    // Star 3 was switched off again above and stays off: the routine ended at the missing star
    // instead of skipping past it.
    EXPECT_FALSE((*hub->m_objStar)[tier - 1]->get_activeSelf());
}

TEST_F(PromotionTest, TheAnimationsEventsEnterEachIconsArrivalAtItsTimeAndTheStarsAfterTheLast)
{
    // A tier of 2 makes both stars built below eligible to light.
    m_Manager.Target()->PopulateTable(
        S("unit_stats"),
        UlviBase::Json::Deserialize(std::string_view(R"({"key":"1","data":{"3905":{"_id":3905,"rt":2}}})"))
            .As<UlviBase::Dict>());
    Ref<UIUnitSquad> hub = Open(2);
    Ref<VE::GameObject> animation = Make("PromoteAnimation", hub->get_gameObject());
    // The object stays inactive while its component is added and given its hub, so that activating
    // it later starts the timing with everything in place.
    animation->SetActive(false);
    hub->m_mats = UIUnitSquad::GameObjects::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*hub->m_mats)[i] = Make(("Mat" + std::to_string(i)).c_str(), animation);
        Make("FX", (*hub->m_mats)[i])->SetActive(false);
    }
    hub->m_moveAnimateDuration = objrt::Array<float>::New(2);
    (*hub->m_moveAnimateDuration)[0] = 0.2f;
    (*hub->m_moveAnimateDuration)[1] = 0.5f;
    Ref<VE::GameObject> glow = Make("Glow", hub->get_gameObject());
    glow->SetActive(false);
    hub->m_EvolveGlowFx = glow;
    hub->m_objStar = UIUnitSquad::GameObjects::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*hub->m_objStar)[i] = Make(("Star" + std::to_string(i)).c_str(), hub->get_gameObject());
        (*hub->m_objStar)[i]->SetActive(false);
    }
    Ref<game::PromoteAnimationEvents> events = animation->AddComponent<game::PromoteAnimationEvents>();
    events->m_hub = hub;
    animation->SetActive(true);
    // Steps add up from the activation: 6, 18 and 36 of them are 0.1, 0.3 and 0.6 s, which fall
    // before, between and after the arrivals at 0.2 and 0.5 s.
    Step(6); // 0.1 s
    EXPECT_FALSE(glow->get_activeSelf()) << "no icon has arrived yet";
    Step(12); // 0.3 s
    EXPECT_TRUE(glow->get_activeSelf()) << "the first icon's arrival";
    EXPECT_FALSE((*hub->m_objStar)[0]->get_activeSelf()) << "the stars wait for the last icon";
    Step(18); // 0.6 s
    EXPECT_TRUE((*hub->m_objStar)[0]->get_activeSelf()) << "the first star lights after the last arrival";
    // The second star is checked a second later because the stars light in turn, not together.
    Step(60);
    EXPECT_TRUE((*hub->m_objStar)[1]->get_activeSelf()) << "then the second, below the tier of 2";
}
}
