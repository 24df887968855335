// The result layer's reveal: chests opened in turn, a card popup for every unit that
// holds the reveal until it is tapped away, the effect's fade and the end panel.
#include "game/widgets/UIWidget.h"
#include "tests/summonres/ResultsTestSupport.h"
#include "tests/support/LogCapture.h"

namespace summon_test
{
namespace
{
class RevealTest : public ResultsFixture
{
};

TEST_F(RevealTest, OneUnitOpensItsChestThenItsCardAndTheEndPanelWaitsForTheTap)
{
    // The unit is in the player's roster before the layer opens, so the card has an owned unit to
    // show.
    Own({3915});
    Ref<GachaUnitDetailHandler> h = OpenResult(ItemsOf({{3915, kUnit, 1}}));
    ASSERT_TRUE(Alive(h));
    // One item selects the single layout, with its own chest and effect and no button to open all.
    EXPECT_EQ(h->m_gachaAnimationType, game::GachaAnimationType::SINGLE);
    EXPECT_FALSE(Shown(h->m_openAllChestButton));
    EXPECT_TRUE(Shown(h->m_fxSingleSummonOpen));
    EXPECT_FALSE(Shown(h->m_fxMultipleSummonOpen));
    EXPECT_TRUE(Shown(h->m_singleChestAnimationObject)) << "the chest opens at once";
    EXPECT_EQ(Top(), "GachaUnitDetail");
    ASSERT_TRUE(StepUntil([&] { return Top() == "GachaUnitPopup"; }, 30));
    EXPECT_TRUE(InState(h->m_singleChestAnimationObject, "XY_4testing"));
    // The paused task is what holds the reveal, so time alone cannot bring the end panel.
    EXPECT_TRUE(h->m_chestAnimationTask->get_Paused()) << "the reveal holds for the card";
    Ref<GachaUnitPopupHandler> card = Card();
    ASSERT_TRUE(Alive(card));
    // The first tap comes too early on purpose and must leave the card open.
    card->OnTapAnywhereClicked();
    EXPECT_EQ(Top(), "GachaUnitPopup") << "taps are ignored while the card animates";
    Seconds(0.6);
    EXPECT_FLOAT_EQ(EffectAlpha(h->m_fxSingleSummonOpen), 0.0f) << "the effect fades behind the card";
    // Two more seconds are longer than the fade and the panel need together, so a panel that
    // ignored the card would be visible by now.
    Seconds(2);
    EXPECT_FALSE(PanelEnabled(h)) << "no end panel before the tap";
    EXPECT_FLOAT_EQ(PanelAlpha(h), 0.0f);
    // The card has been up for 2.6 seconds, so this tap counts: it closes the card and lets the
    // reveal go on.
    card->OnTapAnywhereClicked();
    EXPECT_EQ(Top(), "GachaUnitDetail");
    ASSERT_TRUE(StepUntil([&] { return PanelEnabled(h); }, 60));
    EXPECT_FLOAT_EQ(PanelAlpha(h), 1.0f);
    EXPECT_TRUE(h->m_honorButtonPanel->GetComponent<VE::Collider>()->get_enabled());
}

// Every button of the game bundle's result layer and type menu tints a widget of its own:
// none starts with the warning that switches its colour off, and the end panel's fade
// alone decides what its buttons show. The card popup names its unit in the log, which is what
// scripted runs wait for.
TEST_F(RevealTest, TheButtonsStartWithAWidgetToTintAndTheCardLogsItsUnit)
{
    UseBundlePrefabs({"uilayers/gachaunitdetail", "uilayers/gachauilayer"});
    // The capture starts before either layer is opened, so the final count covers the start of the
    // buttons in both.
    vanta::test::LogCapture log;
    auto warned = [&log] {
        int n = 0;
        for (const auto& message : log.Messages())
            n += message.text.find("has nothing for UIButtonColor to color") != std::string::npos;
        return n;
    };
    // Answers the number of buttons, or -1 as soon as one is disabled or lacks a live widget to
    // tint. One number thus checks both how many there are and their state. Buttons under inactive
    // objects are included.
    auto allTinting = [](const Ref<VE::GameObject>& root) {
        int buttons = 0;
        for (Ref<game::UIButtonColor> button : *root->GetComponentsInChildren<game::UIButtonColor>(true))
        {
            ++buttons;
            if (!button->get_enabled() || !Alive(button->tweenTarget) ||
                !Alive(button->tweenTarget->GetComponent<game::UIWidget>()))
                return -1;
        }
        return buttons;
    };
    Ref<GachaUnitDetailHandler> h = OpenResult(ItemsOf({{3915, kUnit, 1}}));
    ASSERT_TRUE(Alive(h));
    ASSERT_TRUE(StepUntil([&] { return Top() == "GachaUnitPopup"; }, 30));
    EXPECT_EQ(Logged(log, "GachaUnitPopup 3915"), 1);
    EXPECT_EQ(allTinting(h->get_gameObject()), 3) << "buy more (gold and gems) and continue";
    EXPECT_FLOAT_EQ(PanelAlpha(h), 0.0f) << "the caption stays hidden with its panel";
    // This tap falls into the card's animation and is ignored; the one after 0.6 seconds closes
    // the card. Had the first one closed it, Card() would have nothing to answer for the second.
    Card()->OnTapAnywhereClicked();
    Seconds(0.6);
    Card()->OnTapAnywhereClicked();
    ASSERT_TRUE(StepUntil([&] { return PanelEnabled(h); }, 60));
    EXPECT_FLOAT_EQ(PanelAlpha(h), 1.0f);
    // The result layer is closed first, so the buttons counted next belong to the type menu.
    Popups()->CloseAllPopups();
    Ref<game::GachaTypeMenuListHandler::GachaList> list = objrt::New<game::GachaTypeMenuListHandler::GachaList>();
    list->Add(MakeGacha(17, 1, 1, 1000, 0));
    list->Add(MakeGacha(11, 2, 1, 0, 300));
    Popups()->ShowGachaTypeSelectLayer(list);
    Step(2);
    Ref<game::GachaTypeSelectLayerHandler> menu = VE::Object::FindObjectOfType<game::GachaTypeSelectLayerHandler>();
    ASSERT_TRUE(Alive(menu));
    // Only a lower bound is checked, which -1 fails as well.
    EXPECT_GE(allTinting(menu->get_gameObject()), 3) << "the summon button of every frame";
    EXPECT_EQ(warned(), 0);
}

TEST_F(RevealTest, ANonUnitChestFadesTheEffectRightAfterItsWait)
{
    Ref<GachaUnitDetailHandler> h = OpenResult(ItemsOf({{0, kGold, 500}}));
    Seconds(0.1);
    EXPECT_TRUE(InState(h->m_singleChestAnimationObject, "XY_4testing"));
    // The parts add up to 1.1 seconds, or 66 frames. Six have passed already, so a limit of 75
    // more leaves a small margin but would catch an extra wait for a card.
    ASSERT_TRUE(StepUntil([&] { return PanelEnabled(h); }, 75)) << "0.1 s chest, 0.5 s fade, 0.5 s panel";
    EXPECT_EQ(Top(), "GachaUnitDetail") << "no card for gold";
}

TEST_F(RevealTest, EachUnitsCardComesBeforeItsChestAndHoldsTheNextChest)
{
    Own({3913, 3916});
    // Ten items fill the ten chests, with the units at indexes 2 and 7 and other items on both
    // sides of each.
    Ref<Items> items = ItemsOf({{0, kGold, 100}, {3914, kShard, 5}, {3913, kUnit, 1}, {0, kGold, 100},
                                {3914, kShard, 5}, {0, kGold, 100}, {3914, kShard, 5}, {3916, kUnit, 1},
                                {0, kGold, 100}, {0, kGold, 100}});
    Ref<GachaUnitDetailHandler> h = OpenResult(items);
    ASSERT_TRUE(Alive(h));
    EXPECT_EQ(h->m_gachaAnimationType, game::GachaAnimationType::MULTIPLE);
    EXPECT_TRUE(Shown(h->m_fxMultipleSummonOpen));
    auto chest = [&](int i) { return h->m_multipleChestAnimationObject->get_Item(i); };
    for (int unitAt : {2, 7})
    {
        // Frame by frame: the card shows no later than its chest, and the chest before
        // opened first.
        int frame = 0, cardAt = -1, chestAt = -1;
        // A frame is stepped only while the card is missing, so the loop ends on the very frame
        // that shows it. The chest is looked at first, and both showing on one frame gives equal
        // numbers.
        for (; frame < 120 && cardAt < 0; ++frame)
        {
            if (chestAt < 0 && Shown(chest(unitAt)))
                chestAt = frame;
            if (Top() == "GachaUnitPopup")
                cardAt = frame;
            else
                Step(1);
        }
        ASSERT_GE(cardAt, 0) << unitAt;
        // -1 means the chest was not seen before the card. Otherwise it may share the card's frame
        // but not come earlier.
        EXPECT_TRUE(chestAt < 0 || chestAt >= cardAt) << unitAt;
        EXPECT_TRUE(Shown(chest(unitAt - 1)) && InState(chest(unitAt - 1), "XY_gacha_10_3")) << unitAt;
        // Enough time for the unit's chest to open behind the card and for the card to accept a
        // tap. The next chest must still be closed after it.
        Seconds(1.5);
        EXPECT_TRUE(Shown(chest(unitAt)) && InState(chest(unitAt), "XY_gacha_10_3")) << "its chest opens behind it";
        EXPECT_FALSE(Shown(chest(unitAt + 1))) << "the next chest waits for the tap";
        Card()->OnTapAnywhereClicked();
        ASSERT_EQ(Top(), "GachaUnitDetail");
        // Checked for the first unit only: its tap continues with chest 3, and the end panel must
        // stay hidden while chests remain.
        if (unitAt == 2)
        {
            ASSERT_TRUE(StepUntil([&] { return Shown(chest(unitAt + 1)); }, 30));
            EXPECT_TRUE(PanelAlpha(h) == 0.0f);
        }
    }
    // After the second tap chests 8 and 9 still open before the panel appears.
    ASSERT_TRUE(StepUntil([&] { return PanelEnabled(h); }, 120));
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Shown(chest(i))) << i;
}

TEST_F(RevealTest, EmptyCardsZeroQuantitiesAndSurplusItemsAreSkipped)
{
    struct Case
    {
        const char* what;
        std::vector<std::tuple<int, int, int>> items;
        std::vector<int> opened;
    };
    // Two more than the ten cards, so the last two items have nowhere to go.
    std::vector<std::tuple<int, int, int>> twelve(12, {0, kGold, 10});
    // A zero quantity skips its chest without moving the later items up: 5, 0, 5 opens chests 0
    // and 2, not 0 and 1.
    const Case cases[] = {
        {"empty result", {}, {}},
        {"quantity 0 keeps the index", {{0, kGold, 5}, {0, kGold, 0}, {0, kGold, 5}}, {0, 2}},
        {"more items than cards", twelve, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases)
    {
        Ref<GachaUnitDetailHandler> h = OpenResult(ItemsOf(c.items));
        ASSERT_TRUE(Alive(h)) << c.what;
        // The end panel must come in every case, even with no items to reveal.
        ASSERT_TRUE(StepUntil([&] { return PanelEnabled(h); }, 200)) << c.what;
        std::vector<int> opened;
        for (int i = 0; i < 10; ++i)
            if (Shown(h->m_multipleChestAnimationObject->get_Item(i)))
                opened.push_back(i);
        EXPECT_EQ(opened, c.opened) << c.what;
        // The last card tells filled from empty: twelve items put a quantity of 10 there, while
        // shorter lists leave an item with quantity 0, not a null.
        EXPECT_EQ(h->m_multipleGachaChestItemList->get_Item(9)->get_GetCurrentGachaItem()->get_Quantity(),
                  c.items.size() >= 10 ? 10 : 0)
            << c.what;
        Popups()->CloseAllPopups();
        Step(2);
    }
}

TEST_F(RevealTest, ThePricedGroupFollowsTheGachasCosts)
{
    struct Case
    {
        const char* what;
        int gold, gems;
        bool honor, premium;
        std::string price;
    };
    // The premium case has both costs, and the gems win: 250 is shown and not 9,000. With both at
    // zero neither group is hidden and the price is empty.
    const Case cases[] = {
        {"premium", 9000, 250, false, true, "250"},
        {"gold only", 9000, 0, true, false, "9,000"},
        {"free keeps the layout", 0, 0, true, true, ""},
    };
    for (const Case& c : cases)
    {
        Ref<GachaUnitDetailHandler> h = OpenResult(ItemsOf({}), nullptr, MakeGacha(18, 1, 10, c.gold, c.gems));
        EXPECT_EQ(Shown(h->m_honorButtonPanel), c.honor) << c.what;
        EXPECT_EQ(Shown(h->m_premiumButtonPanel), c.premium) << c.what;
        // The premium value is read only when that group is shown alone; the free case, which
        // shows both, reads the honor one.
        EXPECT_EQ(Text(c.premium && !c.honor ? h->m_premiumCurrencyValue : h->m_honorCurrencyValue), c.price) << c.what;
        EXPECT_EQ(Text(h->m_continueBtnLabel), objrt::ToUtf8(game::SqlText::LoadSqlText(S("CONTINUE_TEXT"), nullptr)));
        Popups()->CloseAllPopups();
        Step(2);
    }
}
}
}
