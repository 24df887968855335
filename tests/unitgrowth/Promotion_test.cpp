// The hub's promotion check in its order (highest rank, gold, the rank's materials:
// the element material, then slots 2 to 6 with an id), the promote button's popups,
// the stat-gain lines and the link from a required material to where it is found.
#include "game/data/records/EvolutionMaterialRecords.h"
#include "tests/unithub/UnitHubTestSupport.h"

namespace
{
using namespace unithub_test;
using game::promoteCondition;

class PromotionTest : public UnitHubFixture
{
protected:
    Ref<UIUnitSquad> Open(int32_t rank)
    {
        m_Unit = Own(3905, true, ExpOfLevel(20));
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
        Player()->AddItem(4802, 4 - less);
        Player()->AddItem(4803, 2);
        Player()->AddItem(4801, 1);
    }
    static promoteCondition Check(const Ref<UIUnitSquad>& hub)
    {
        return static_cast<promoteCondition>(hub->CheckUnitPromoteRequirements());
    }
    Ref<Unit> m_Unit;
};

TEST_F(PromotionTest, TheHighestRankAnswersRankErrorEvenShortOfGold)
{
    Ref<UIUnitSquad> hub = Open(6);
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
    SetGold(1499);
    EXPECT_EQ(Check(hub), promoteCondition::failGold);
    SetGold(1500);
    EXPECT_EQ(Check(hub), promoteCondition::success) << "slots 5 and 6 hold no item and are skipped";
    Player()->DeductItem(4802, 1);
    EXPECT_EQ(Check(hub), promoteCondition::failMat);
    Player()->AddItem(4802, 1);
    Player()->DeductItem(1002, 1);
    EXPECT_EQ(Check(hub), promoteCondition::failMat) << "the element material";
    // A rank without slot materials needs nothing but the gold.
    m_Unit->rank = 1;
    SetGold(500);
    EXPECT_EQ(Check(hub), promoteCondition::success);
}

TEST_F(PromotionTest, TheStatLinesNameEachGainWithItsText)
{
    Ref<UIUnitSquad> hub = Open(2);
    hub->GetPromoteStatsValue();
    std::vector<std::string> lines = Texts(hub->m_promoteStatValues);
    ASSERT_FALSE(lines.empty());
    const int32_t hp = m_Unit->GetNextPromoRankHP() - m_Unit->GetTotalHP();
    ASSERT_GE(hp, 1);
    EXPECT_EQ(lines[0], "+" + std::to_string(hp) + "HP");
    for (const std::string& line : lines)
        EXPECT_EQ(line[0], '+') << line;
}

TEST_F(PromotionTest, TappingARequiredMaterialOpensWhereItIsFound)
{
    Prefab("MaterialsLocationPopup");
    Ref<UIUnitSquad> hub = Open(2);
    auto args = objrt::Array<Ref<System::Object>>::New(3);
    (*args)[0] = objrt::New<game::MEvolutionMaterial>();
    (*args)[1] = objrt::Box(uint32_t{1001});
    (*args)[2] = objrt::Box(int32_t{2});
    game::UnitEvolveMaterial::S().OnReqClickedAction->Invoke(args);
    EXPECT_TRUE(Popups()->IsExist(S("MaterialsLocationPopup")));
}
}
