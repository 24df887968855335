// The hub's level-up page and its potion column: the grid's order and selection, the
// filler cells of a filtered grid, experience from a potion with its bar, cap text and
// level-up display, the potion column's held and empty potions, the held press, the
// player-level cap, the unit's own maximum level and the single refusal popup.
#include "game/screens/units/UILevelUpPageHandler.h"
#include "game/screens/units/UIPotionListHandler.h"
#include "objrt/delegate.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

namespace
{
using namespace unitupgrade_test;

class LevelUpPageTest : public UnitUpgradeFixture
{
protected:
    void TearDown() override
    {
        UILevelUpPageHandler::S().OnUnitExpGain = nullptr;
        UnitUpgradeFixture::TearDown();
    }
    // The hub on a unit, then its page opened from the page button.
    Ref<UILevelUpPageHandler> OpenPage(const Ref<Unit>& current)
    {
        m_Hub = Hub();
        Step(90);
        m_Hub->m_currentUnit = current;
        Ref<UILevelUpPageHandler> page = Page(m_Hub);
        m_Hub->OnLevelUpPageClicked();
        Step(2);
        return page;
    }
    Ref<UIUnitSquad> m_Hub;
};

TEST_F(LevelUpPageTest, TheHubsUnitIsTheFirstCellAndSelectedAndAnUnownedOneGivesWayToTheTopUnit)
{
    Ref<Unit> low = Own(3901, true, ExpOfLevel(5));
    Ref<Unit> high = Own(3902, true, ExpOfLevel(20));
    Own(3904, true, ExpOfLevel(10));
    Own(3905, false, 0, 3);
    Ref<UILevelUpPageHandler> page = OpenPage(low);
    EXPECT_EQ(Ids(page->m_displayList), (std::vector<uint32_t>{3901, 3902, 3904})) << "owned only, by level";
    ASSERT_TRUE(page->get_GetCurSelUnit());
    EXPECT_EQ(page->get_GetCurSelUnit()->GetUnitData(), low);
    EXPECT_TRUE(Cells(page)[0]->m_HighlightFx->get_activeSelf());
    EXPECT_FALSE(Cells(page)[1]->m_HighlightFx->get_activeSelf());
    EXPECT_EQ(Text(page->m_totalUnits), "3");
    EXPECT_EQ(Text(page->m_titleLabel), "Level Up");
    EXPECT_EQ(Text(page->m_okButton->GetComponentInChildren<game::UILabel>()), "Back");

    // Tapping another cell moves the highlight and the hub's unit.
    page->OnUnitClicked(Cells(page)[2]->get_gameObject());
    EXPECT_EQ(m_Hub->m_currentUnit->unit_id, 3904u);
    EXPECT_FALSE(Cells(page)[0]->m_HighlightFx->get_activeSelf());
    EXPECT_TRUE(Cells(page)[2]->m_HighlightFx->get_activeSelf());
    EXPECT_FALSE(page->ProcessUnitClicked(page->m_okButton, nullptr)) << "not a cell";

    // Reopened on a unit the player does not own: the highest level is selected.
    page->OnOkClicked();
    EXPECT_FALSE(m_Hub->m_layerLevelUpPage->get_activeSelf());
    m_Hub->m_currentUnit = Player()->units->get_Item(S("104"));
    m_Hub->OnLevelUpPageClicked();
    Step(2);
    EXPECT_EQ(page->get_GetCurSelUnit()->GetUnitData(), high);
    EXPECT_EQ(m_Hub->m_currentUnit, high);
}

TEST_F(LevelUpPageTest, AFilteredGridFillsItsLastRowWithEmptyCells)
{
    for (uint32_t kind : {3901u, 3902u, 3904u, 3905u, 3906u, 3907u, 3908u, 3909u, 3910u, 3911u})
        Own(kind);
    Ref<UILevelUpPageHandler> page = OpenPage(nullptr);
    page->m_numItemPerRow = 5;
    struct Case
    {
        std::vector<game::ELEMENT_TYPE> elements;
        int shown, fillers, split;
    } cases[] = {
        // Fire 3901 3907; water 3902 3908; earth 3904; air 3905 3906: seven units.
        {{game::ELEMENT_TYPE::FIRE, game::ELEMENT_TYPE::WATER, game::ELEMENT_TYPE::EARTH, game::ELEMENT_TYPE::AIR}, 7, 3, 2},
        {{game::ELEMENT_TYPE::EARTH, game::ELEMENT_TYPE::FIRE, game::ELEMENT_TYPE::WATER, game::ELEMENT_TYPE::LIGHT,
          game::ELEMENT_TYPE::DARK, game::ELEMENT_TYPE::AIR},
         10, 0, 2},
        {{game::ELEMENT_TYPE::LIGHT}, 1, 4, 1},
    };
    for (const Case& c : cases)
    {
        auto elements = objrt::New<System::Collections::ArrayList>();
        for (auto e : c.elements)
            elements->Add(objrt::Box(e));
        auto args = objrt::Array<Ref<System::Object>>::New(2);
        (*args)[0] = elements;
        (*args)[1] = objrt::Box(2);
        page->m_currentSort = 1;
        page->SortByParameters(args);
        int shown = 0, empty = 0;
        for (uint32_t id : Ids(page->m_displayList))
            (id ? shown : empty) += 1;
        EXPECT_EQ(shown, c.shown) << c.shown;
        EXPECT_EQ(empty, c.fillers) << c.shown;
        EXPECT_EQ(page->m_excessToFill, c.fillers) << c.shown;
        EXPECT_EQ(page->m_splitRow, c.split) << c.shown;
    }
}

TEST_F(LevelUpPageTest, APotionUseFillsTheBarRaisesOneDisplayPerUseAndTurnsYellowAtTheCap)
{
    Ref<Unit> unit = Own(3901, true, ExpOfLevel(5));
    Player()->AddItem(80002, 3); // 2000 experience each
    Player()->AddItem(80001, 5); // 500 each
    int gains = 0;
    Ref<UlviAction> counter = objrt::NewDelegate<UlviAction>([&gains](Args) { ++gains; });
    UILevelUpPageHandler::S().OnUnitExpGain = counter;
    Ref<UILevelUpPageHandler> page = OpenPage(unit);
    Ref<UIUnitDragLevelUpListItem> cell = Cells(page)[0];
    EXPECT_EQ(FillSprite(cell), "bar_fill_blue_small_3Parts");
    EXPECT_FALSE(cell->m_levelLabel->get_gameObject()->get_activeSelf());

    // 80002 is the second potion: two levels in one use, one display.
    ASSERT_EQ(objrt::ToUtf8(PotionAt(page, 1)->get_gameObject()->get_name()), "1");
    PotionAt(page, 1)->OnPotionClicked();
    EXPECT_EQ(unit->GetCurrentLevel(), 7);
    EXPECT_EQ(unit->exp, ExpOfLevel(5) + 2000);
    EXPECT_EQ(gains, 1);
    Step(1);
    EXPECT_EQ(LevelDisplays(cell), 1);
    EXPECT_EQ(Held(80002), 2);
    Step(40); // past the half second of the bar
    EXPECT_NEAR(cell->m_levelSlider->get_sliderValue(), unit->GetCurrentExpPercent(), 1e-4);
    EXPECT_EQ(Text(cell->m_labelLevel), "7");

    // A use that keeps the level: the bar moves on from its value, no display, the event.
    const float before = cell->m_levelSlider->get_sliderValue();
    Step(130); // the first display is gone after its two seconds
    EXPECT_EQ(LevelDisplays(cell), 0);
    PotionAt(page, 0)->OnPotionClicked();
    EXPECT_EQ(unit->GetCurrentLevel(), 7);
    EXPECT_EQ(gains, 2);
    Step(15);
    EXPECT_GT(cell->m_levelSlider->get_sliderValue(), before);
    EXPECT_LT(cell->m_levelSlider->get_sliderValue(), unit->GetCurrentExpPercent());
    EXPECT_EQ(LevelDisplays(cell), 0);

    // Up to the last point of the player's level 10: yellow and the cap text.
    Player()->exp = 5100;
    const int32_t level = Player()->GetCurrentLevel();
    ASSERT_EQ(level, 10);
    unit->exp = ExpOfLevel(level) + 500;
    PotionAt(page, 1)->OnPotionClicked();
    EXPECT_EQ(unit->exp, unit->GetMaxExpOnLevel(level) - 1);
    EXPECT_EQ(unit->GetCurrentLevel(), level);
    EXPECT_EQ(FillSprite(cell), "bar_fill_yellow_3Parts");
    EXPECT_TRUE(cell->m_levelLabel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Text(cell->m_levelLabel), "Max level");
}

TEST_F(LevelUpPageTest, TheColumnAlwaysListsTheFourPotionsAndGreysThoseNotHeld)
{
    Ref<Unit> unit = Own(3901);
    Ref<UILevelUpPageHandler> page = OpenPage(unit);
    ASSERT_EQ(page->m_potionListHandler->m_createdItems->get_Count(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        Ref<UIPotionItemHandler> potion = PotionAt(page, i);
        EXPECT_EQ(potion->get_GetPotionData()->itemId, 80001u + i);
        EXPECT_EQ(Text(potion->m_potionQuantityTexture), "?");
        EXPECT_LT(potion->m_potionTexture->get_color().r, 0.5f);
        potion->OnPotionClicked();
    }
    EXPECT_EQ(unit->exp, 0) << "taps on potions not held do nothing";
    EXPECT_EQ(PotionAt(page, 0)->get_GetRefillXPAmount(), 500);
    EXPECT_EQ(PotionAt(page, 3)->get_GetRefillXPAmount(), 30000);
    EXPECT_TRUE(page->m_potionListHandler->GetComponent<game::MXDraggablePanel>()->get_enabled());

    // Two held: 2, then 1, then grey "?" with the stack gone.
    Player()->AddItem(80003, 2);
    page->OnOkClicked();
    m_Hub->OnLevelUpPageClicked();
    Step(2);
    Ref<UIPotionItemHandler> potion = PotionAt(page, 2);
    EXPECT_EQ(Text(potion->m_potionQuantityTexture), "2");
    EXPECT_FLOAT_EQ(potion->m_potionTexture->get_color().r, 1.0f);
    potion->OnPotionClicked();
    EXPECT_EQ(Text(PotionAt(page, 2)->m_potionQuantityTexture), "1");
    PotionAt(page, 2)->OnPotionClicked();
    EXPECT_EQ(Text(PotionAt(page, 2)->m_potionQuantityTexture), "?");
    EXPECT_EQ(Player()->GetItemFromInventory(80003), nullptr);
    EXPECT_EQ(unit->exp, 16000);
}

TEST_F(LevelUpPageTest, AHeldPressRepeatsEveryFrameAfterASecond)
{
    Ref<Unit> unit = Own(3901);
    Player()->AddItem(80001, 100);
    Ref<UILevelUpPageHandler> page = OpenPage(unit);
    Player()->exp = 100000000; // no player-level cap in the way
    Ref<UIPotionItemHandler> potion = PotionAt(page, 0);
    potion->OnPress(true);
    Step(90); // 1.5 s at 60 frames a second
    potion->OnPress(false);
    Step(5);
    const int used = 100 - Held(80001);
    EXPECT_GE(used, 29);
    EXPECT_LE(used, 32);
    EXPECT_EQ(unit->exp, used * 500);

    // The repeat stops at the last potion.
    potion->OnPress(true);
    Step(200);
    potion->OnPress(false);
    EXPECT_EQ(Held(80001), 0);
    EXPECT_EQ(unit->exp, 100 * 500);
}

TEST_F(LevelUpPageTest, ThePlayerLevelCapKeepsThePotionsRestAndThenRefusesWithOnePopup)
{
    Player()->exp = 5100; // level 10
    Ref<Unit> unit = Own(3901, true, ExpOfLevel(10) + 100);
    Player()->AddItem(80003, 3); // 8000 each: past the player's level
    Ref<UILevelUpPageHandler> page = OpenPage(unit);
    const int32_t cap = unit->GetMaxExpOnLevel(10);
    PotionAt(page, 2)->OnPotionClicked();
    EXPECT_EQ(unit->exp, cap - 1);
    EXPECT_EQ(Held(80003), 2) << "the potion is used, its rest lost";
    EXPECT_TRUE(InfoTitles().empty());

    PotionAt(page, 2)->OnPotionClicked();
    PotionAt(page, 2)->OnPotionClicked();
    EXPECT_EQ(Held(80003), 2) << "nothing used at the cap";
    EXPECT_EQ(unit->exp, cap - 1);
    EXPECT_EQ(InfoTitles(), (std::vector<std::string>{"Level Limit"})) << "one popup at a time";
}

TEST_F(LevelUpPageTest, AUnitAtItsOwnMaximumLevelIsRefusedWhateverThePlayersLevel)
{
    Ref<Unit> unit = Own(3904);
    Player()->AddItem(80001, 2);
    Player()->exp = 100000000;
    unit->exp = 0;
    while (!unit->IsMaxLevel() && unit->exp < 50000000)
        unit->exp += 1000;
    ASSERT_TRUE(unit->IsMaxLevel());
    const int32_t exp = unit->exp;
    Ref<UILevelUpPageHandler> page = OpenPage(unit);
    PotionAt(page, 0)->OnPotionClicked();
    PotionAt(page, 0)->OnPotionClicked();
    EXPECT_EQ(Held(80001), 2);
    EXPECT_EQ(unit->exp, exp);
    EXPECT_EQ(InfoTitles(), (std::vector<std::string>{"Unit Level Exceed"}));
}
}
