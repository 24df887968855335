// The hub's level-up with gold: a tap buys one level, a hold one more every quarter
// second, each paid at 100 gold per current level; a run stops at the level cap, at
// the player's own level (nothing charged) and when the gold runs out.
#include "game/content/LocalizationConstant.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "tests/unithub/UnitHubTestSupport.h"

namespace
{
using namespace unithub_test;

class LevelUpTest : public UnitHubFixture
{
protected:
    Ref<UIUnitSquad> Open(int32_t level)
    {
        m_Unit = Own(3905, true, ExpOfLevel(level));
        Ref<UIUnitSquad> hub = Hub();
        Step(30);
        EXPECT_TRUE(hub->ProcessUnitClicked(m_Unit, 0, false));
        hub->OnUnitDetailButtonClicked();
        Step(60);
        return hub;
    }
    void Tap(const Ref<UIUnitSquad>& hub)
    {
        hub->OnLevelUpWithGoldPress();
        Step();
        hub->OnLevelUpWithGoldRelease();
    }
    // Price of the levels from `from` up to but not including `to`.
    static uint32_t Price(int32_t from, int32_t to)
    {
        uint32_t sum = 0;
        for (int32_t l = from; l < to; ++l)
            sum += 100u * static_cast<uint32_t>(l);
        return sum;
    }
    Ref<Unit> m_Unit;
};

TEST_F(LevelUpTest, ATapBuysOneLevelAndAHoldOfSixTenthsOfASecondThree)
{
    Ref<UIUnitSquad> hub = Open(25);
    EXPECT_EQ(m_Unit->GetLevelUpCost(), 2500);
    Tap(hub);
    EXPECT_EQ(m_Unit->GetCurrentLevel(), 26);
    EXPECT_EQ(Player()->GetGold(), 50000u - 2500u);
    Step(60);
    EXPECT_EQ(m_Unit->GetCurrentLevel(), 26) << "the release ended the run";
    hub->OnLevelUpWithGoldPress();
    Step(36); // 0.6 s: at 0, 0.25 and 0.5 s
    hub->OnLevelUpWithGoldRelease();
    Step(60);
    EXPECT_EQ(m_Unit->GetCurrentLevel(), 29);
    EXPECT_EQ(m_Unit->exp, ExpOfLevel(29)) << "each level starts at its first experience";
    EXPECT_EQ(Player()->GetGold(), 50000u - Price(25, 29));
    // A second press while held only resets the hold.
    hub->OnLevelUpWithGoldPress();
    hub->m_holdtime = 3.0f;
    hub->OnLevelUpWithGoldPress();
    EXPECT_EQ(hub->m_holdtime, 0.0f);
    hub->OnLevelUpWithGoldRelease();
    EXPECT_EQ(m_Unit->GetCurrentLevel(), 30);
}

TEST_F(LevelUpTest, TheLevelCapStopsTheRunWithItsPopupAndNoMoreGoldIsTaken)
{
    Ref<UIUnitSquad> hub = Open(29);
    // At the top rarity the cap shows its popup (below it, a tooltip asks for an evolution).
    m_Unit->rarity = m_Unit->get_MaxEvolve();
    hub->OnLevelUpWithGoldPress();
    Step(60);
    EXPECT_EQ(m_Unit->GetCurrentLevel(), 30);
    EXPECT_EQ(InfoTitles(), (std::vector<std::string>{"Max Level"})) << "the popup looks its keys up";
    const uint32_t gold = Player()->GetGold();
    Step(60);
    EXPECT_EQ(Player()->GetGold(), gold);
    EXPECT_EQ(gold, 50000u - 2900u);
    hub->OnLevelUpWithGoldRelease();
}

TEST_F(LevelUpTest, GoldEqualToThePriceBuysTheLevelAndTheNextTickShowsTheShortGoldPopup)
{
    SetGold(2500);
    Ref<UIUnitSquad> hub = Open(25);
    hub->OnLevelUpWithGoldPress();
    Step(30);
    hub->OnLevelUpWithGoldRelease();
    EXPECT_EQ(m_Unit->GetCurrentLevel(), 26);
    EXPECT_EQ(Player()->GetGold(), 0u);
    EXPECT_EQ(InfoTitles().size(), 1u) << "the not-enough-gold popup";
    EXPECT_FALSE(ColliderOn(hub->m_btnEvolveTab)) << "the promote button's reduced refresh";
}

TEST_F(LevelUpTest, AUnitAtThePlayersLevelIsNotChargedForALevelItCannotGain)
{
    Player()->exp = 5100; // level 10
    Ref<UIUnitSquad> hub = Open(10);
    Tap(hub);
    Step(30);
    EXPECT_EQ(m_Unit->GetCurrentLevel(), 10);
    EXPECT_EQ(Player()->GetGold(), 50000u);
    EXPECT_TRUE(InfoTitles().empty());
}

// The enhancement lesson raises the unit a level a tick for free and ends the run at the
// unit's maximum level.
class LessonLevelUpTest : public LevelUpTest
{
};

TEST_F(LessonLevelUpTest, TheLessonGivesLevelsWithoutGoldUpToTheMaximum)
{
    SetGold(0);
    Ref<UIUnitSquad> hub = Open(28);
    // A player still in the tutorial.
    Player()->SaveSetting(S("tutorial_trigger_point_50"), 0);
    ASSERT_FALSE(game::TutorialService::isTutorialCompleted());
    Ref<game::TutorialService> tutorial = UlviBase::Service::Get<game::TutorialService>();
    tutorial->changeCPState(41);
    ASSERT_EQ(tutorial->get_getCurrTutoCP()->GetId(), 41);
    Tap(hub);
    EXPECT_EQ(m_Unit->GetCurrentLevel(), 29);
    EXPECT_EQ(Player()->GetGold(), 0u);
    EXPECT_TRUE(InfoTitles().empty()) << "no not-enough-gold popup";
    hub->OnLevelUpWithGoldPress();
    Step(60);
    EXPECT_EQ(m_Unit->GetCurrentLevel(), 30);
    EXPECT_FALSE(hub->isLevelUpPress) << "the maximum ends the run";
    EXPECT_TRUE(InfoTitles().empty());
    hub->OnLevelUpWithGoldRelease();
}
}
