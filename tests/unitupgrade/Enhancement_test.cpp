// The enhancement screen and its success animation: materials picked on the grid's cards
// (numbered, five at most), common ones fused at once, a rare one asking first and then
// animating, the price against the player's gold, the back button's cases, and the
// animation's times with five materials and its skips.
#include "game/content/SqlText.h"
#include "game/screens/units/UIUnitEnhance.h"
#include "game/screens/units/UIUnitEnhanceSuccess.h"
#include "game/screens/units/UnitSelectedList.h"
#include "game/screens/units/UnitSoloUpLvlDisplay.h"
#include "game/ui/GUIMenuSlide.h"
#include "objrt/delegate.h"
#include "tests/unitupgrade/UnitUpgradeTestSupport.h"

#include <cmath>

namespace
{
using namespace unitupgrade_test;
using game::UIUnitEnhance;
using game::UIUnitEnhanceSuccess;
using game::UnitSelectedList;

// Both screens raise their events through a shared object reached by S(), and the picks live in
// one shared list. The fixture hooks the events to its own counters and empties the list around
// every test. Screen() builds and opens the enhancement screen, SuccessPrefab() registers the
// animation's layer, and Pick() stands for a tap on a card.
class EnhancementTest : public UnitUpgradeFixture
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the handlers and the list are set and
        // cleared while its state stands.
        UnitUpgradeFixture::SetUp();
        // The materials' kind is rated by each material's own rarity.
        DropMasterUnitRecord(3902);
        // The handlers capture this fixture but are held by objects that outlive it, so TearDown
        // must clear all three. One left behind would write into a destroyed fixture when a later
        // test raises the event.
        UIUnitEnhance::S().OnUnitEnhanceEvent = objrt::NewDelegate<UlviAction>([this](Args) { ++m_Left; });
        UIUnitEnhanceSuccess::S().OnUnitEnHanceAnimFin = objrt::NewDelegate<UlviAction>([this](Args) { ++m_Animated; });
        UIUnitEnhanceSuccess::S().OnUnitEnhanceEvent = objrt::NewDelegate<UlviAction>([this](Args) { ++m_Skipped; });
        // A pick left in the shared list would count towards the five and shift every number the
        // cards show.
        UnitSelectedList::ClearList();
    }
    void TearDown() override
    {
        UIUnitEnhance::S().OnUnitEnhanceEvent = nullptr;
        UIUnitEnhanceSuccess::S().OnUnitEnHanceAnimFin = nullptr;
        UIUnitEnhanceSuccess::S().OnUnitEnhanceEvent = nullptr;
        UnitSelectedList::ClearList();
        UnitUpgradeFixture::TearDown();
    }
    // The screen as its prefab holds it: the preview, the material row with its cost,
    // the stats after, the main layer with the unit information and the button group,
    // the material panel with the grid (cards with their number label), the gold-short
    // and confirmation layers. Opened on the unit, the grid filled.
    Ref<UIUnitEnhance> Screen(const Ref<Unit>& unit)
    {
        Ref<VE::GameObject> root = Make("UIUnitEnhance");
        // The root stays inactive until the fields below are filled, so whatever the components do
        // on activation finds its references set.
        root->SetActive(false);
        Ref<UIUnitEnhance> screen = root->AddComponent<UIUnitEnhance>();
        screen->m_unitDisplay = Make("Preview", root)->AddComponent<game::UnitSoloDisplay>();
        Ref<VE::GameObject> row = Make("Materials", root);
        screen->m_materialList = row->AddComponent<game::UnitMaterialList>();
        screen->m_materialList->m_unit = Make("MaterialIcon", row);
        Make("Thumb", screen->m_materialList->m_unit)->AddComponent<game::UITexture>();
        screen->m_materialList->enhanceCost = Label("Cost", row);
        screen->m_materialList->xpGained = Label("Xp", row);
        screen->m_rightDisplay = Make("After", root)->AddComponent<game::UnitSoloUpLvlDisplay>();
        screen->m_layerMain = Make("LayerMain", root);
        Ref<VE::GameObject> info = Make("UnitInfo", screen->m_layerMain);
        Slide(info, game::GUIMenuSlide::SlideType::NONE);
        screen->m_menuSlideUnitInfo = info->GetComponent<game::GUIMenuSlide>();
        // The button group is the layer that gives way: when the screen asks for confirmation or
        // reports too little gold, currentLayer is hidden and nextLayer or GoldLayer is shown.
        screen->currentLayer = Make("Buttons", screen->m_layerMain);
        screen->m_xpGainLabel = Label("XpCaption", screen->m_layerMain);
        screen->m_levelupCostLabel = Label("CostCaption", screen->m_layerMain);
        screen->m_layerSelectUnit = Make("LayerSelectUnit", root);
        Slide(screen->m_layerSelectUnit, game::GUIMenuSlide::SlideType::NONE);
        screen->m_menuSlideUnitList = screen->m_layerSelectUnit->GetComponent<game::GUIMenuSlide>();
        Ref<game::UIUnitDragListHandler> grid = Grid(screen->m_layerSelectUnit);
        Ref<VE::GameObject> card = grid->m_listItemTemplate;
        // The number label goes on the template before the grid is filled, so that each card made
        // from it has a label of its own for Number() to read.
        card->GetComponent<UIUnitDragListItem>()->m_labelSelectedNumber = Label("Number", card);
        screen->m_scrollListUnit = grid->get_gameObject();
        screen->m_levelSelectUnit = grid->get_gameObject()->AddComponent<game::UILevelSelectUnit>();
        screen->m_levelSelectUnit->m_unitDragListHandler = grid;
        screen->m_layerNotEnoughCoin = Make("LayerGoldShort", root);
        screen->GoldLayer = screen->m_layerNotEnoughCoin;
        screen->m_layerLevelConfirm = Make("LayerConfirm", root);
        screen->nextLayer = screen->m_layerLevelConfirm;
        root->SetActive(true);
        // The screen gets its unit before the grid is filled, because the grid has to leave that
        // unit out.
        screen->Init(unit);
        screen->m_levelSelectUnit->Init();
        Step(2);
        // Only Screen() sets the grid, so CardOf(), Number() and Pick() can be used only after it.
        m_Grid = grid;
        return screen;
    }
    // Finds the card by the identity of its unit, not by kind, since several materials share kind
    // 3902. Inactive cards are passed over, and null means the unit has no card. The search is
    // made afresh on each call because a fusion rebuilds the grid, so a card kept from before
    // might no longer be the one shown.
    Ref<VE::GameObject> CardOf(const Ref<Unit>& unit)
    {
        for (int32_t i = 0; i < m_Grid->m_createdItems->get_Count(); ++i)
        {
            Ref<VE::GameObject> card = m_Grid->m_createdItems->get_Item(i);
            if (card->get_activeSelf() && card->GetComponent<UIUnitDragListItem>()->GetUnitData() == unit)
                return card;
        }
        return nullptr;
    }
    std::string Number(const Ref<Unit>& unit)
    {
        Ref<VE::GameObject> card = CardOf(unit);
        // A missing card gives a text of its own, so that it can't pass for a card without a
        // number, which gives an empty one.
        return card ? Text(card->GetComponent<UIUnitDragListItem>()->m_labelSelectedNumber) : "no card";
    }
    // Taps the unit's card, which works as a toggle: a second tap puts the unit back. The
    // assertion ends only this helper, not the calling test, which goes on to its next line after
    // a missing card.
    void Pick(const Ref<UIUnitEnhance>& screen, const Ref<Unit>& unit)
    {
        Ref<VE::GameObject> card = CardOf(unit);
        ASSERT_TRUE(card) << unit->unit_id;
        screen->OnUnitClicked(card);
    }
    static int32_t Picked() { return UnitSelectedList::S().selectedList->get_Count(); }
    static int32_t Level(const Ref<Unit>& unit) { return unit->GetCurrentLevel(); }
    // The kind is the same for all materials and only the rarity written here differs. In these
    // tests 1 and 2 fuse at once, while 3 counts as rare and brings up the question.
    Ref<Unit> Material(int32_t rarity)
    {
        Ref<Unit> unit = Own(3902, true);
        unit->rarity = rarity;
        return unit;
    }

    // The success layer's prefab: the two groups and five slots, each with its fading
    // panel, avatar spot and glow ball; the closing glows.
    Ref<VE::GameObject> SuccessPrefab()
    {
        Ref<VE::GameObject> root = Prefab("UIUnitEnhanceSuccess");
        Ref<UIUnitEnhanceSuccess> layer = root->AddComponent<UIUnitEnhanceSuccess>();
        layer->m_layerAnimation = Make("Animation", root);
        layer->m_layerUnitPreview = Make("Preview", root);
        layer->m_unitDisplay = layer->m_layerUnitPreview->AddComponent<game::UnitSoloDisplay>();
        layer->m_enhanceUnit = objrt::Array<Ref<VE::GameObject>>::New(5);
        for (int i = 0; i < 5; ++i)
        {
            // The names of the slot's children matter: Ball() reaches the glow ball by the path
            // FXw_evolve1/animatedPanel_level, so renaming either part here breaks that lookup.
            Ref<VE::GameObject> slot = Make(("Slot" + std::to_string(i)).c_str(), layer->m_layerAnimation);
            Ref<VE::GameObject> panel = Make("animatedPanel", slot);
            Make("ImgAvatar", Make("avatar_control", panel))->AddComponent<game::UITexture>();
            Make("animatedPanel_level", Make("FXw_evolve1", slot));
            (*layer->m_enhanceUnit)[i] = slot;
        }
        layer->m_currentUnitGlow = Make("UnitGlow", layer->m_layerAnimation);
        layer->m_effectGlow = Make("EffectGlow", layer->m_layerAnimation);
        // Hidden at the start, because the timing test takes the first frame on which this glow is
        // active as the time of the effect.
        layer->m_effectGlow->SetActive(false);
        layer->m_textureCurrentUnit = Make("UnitSpot", layer->m_layerAnimation)->AddComponent<game::UITexture>();
        layer->m_levelUpSucessText = Label("Title", root);
        layer->m_skipBtnText = Label("SkipCaption", root);
        layer->m_btnSkip = Button("BtnSkip", root);
        return root;
    }
    Ref<game::UIUnitDragListHandler> m_Grid;
    // Counts of the screen being left, of animations finished and of the skip button's event. Each
    // test gets a new fixture object, so they start from zero.
    int m_Left = 0, m_Animated = 0, m_Skipped = 0;
};

TEST_F(EnhancementTest, CardsAreNumberedInPickOrderUpToFiveAndCommonMaterialsFuseAtOnce)
{
    Ref<Unit> unit = Own(3901, true, ExpOfLevel(10));
    objrt::RootedVector<Ref<Unit>> materials;
    // One material more than the limit, so that the sixth pick can be seen to be refused: the
    // count stays at five and its card stays without a number.
    for (int i = 0; i < 6; ++i)
        materials.push_back(Material(1));
    Ref<UIUnitEnhance> screen = Screen(unit);
    EXPECT_FALSE(CardOf(unit)) << "the unit is not its own material";
    EXPECT_FALSE(screen->m_rightDisplay->get_gameObject()->get_activeSelf());

    for (const auto& m : materials)
        Pick(screen, m);
    EXPECT_EQ(Picked(), 5) << "five at most";
    EXPECT_EQ(Number(materials[0]), "1");
    EXPECT_EQ(Number(materials[4]), "5");
    EXPECT_EQ(Number(materials[5]), "");
    // Putting the second back renumbers the others.
    Pick(screen, materials[1]);
    EXPECT_EQ(Picked(), 4);
    EXPECT_EQ(Number(materials[1]), "");
    // The picks are now the first, third, fourth and fifth materials, so the third goes from 3 to
    // 2 and the fifth from 5 to 4. A number is the place in the list, not a mark given once at the
    // tap.
    EXPECT_EQ(Number(materials[2]), "2");
    EXPECT_EQ(Number(materials[4]), "4");
    EXPECT_FALSE(UnitSelectedList::S().rareUnit);

    screen->OnUnitConfirmClicked();
    // The stats after the fusion were hidden when the screen opened, and confirming the picks
    // brings them up.
    EXPECT_TRUE(screen->m_rightDisplay->get_gameObject()->get_activeSelf());

    // Gold and cost are both read before the press, since the fusion spends the one and empties
    // the picks the other is reckoned from.
    const uint32_t gold = Player()->GetGold();
    const int32_t cost = screen->m_materialList->get_Cost();
    // With a cost of zero the comparison of the gold below would hold even if nothing were
    // charged.
    ASSERT_GT(cost, 0);
    EXPECT_EQ(Text(screen->m_materialList->enhanceCost), std::to_string(cost));
    screen->OnLevelUpButtonClicked();
    EXPECT_EQ(Level(unit), 11);
    EXPECT_EQ(Player()->GetGold(), gold - static_cast<uint32_t>(cost));
    EXPECT_EQ(Picked(), 0);
    EXPECT_EQ(Number(materials[0]), "") << "the rebuilt grid shows no pick";
    EXPECT_TRUE(screen->m_layerMain->get_activeSelf());
    EXPECT_FALSE(screen->m_layerLevelConfirm->get_activeSelf());
    // Six seconds are 360 frames, more than the 5.7 s (342 frames) in which even five materials
    // reach the reveal, so a finished animation would have been counted by now.
    Step(6 * 60);
    EXPECT_EQ(m_Animated, 0) << "no success animation for common materials";

    // Nothing picked: the button does nothing.
    screen->OnLevelUpButtonClicked();
    EXPECT_EQ(Level(unit), 11);
}

TEST_F(EnhancementTest, ARareMaterialAsksFirstAndItsFusionAnimatesUntilTheUnitIsShown)
{
    Ref<Unit> unit = Own(3901, true, ExpOfLevel(10));
    Ref<Unit> rare = Material(3);
    Ref<Unit> common = Material(2);
    // Registered before the fusion, because the rare one opens the success layer from this prefab.
    SuccessPrefab();
    Ref<UIUnitEnhance> screen = Screen(unit);

    // The rare one picked and put back: the flag goes with it.
    Pick(screen, rare);
    // The flag belongs to the shared list and follows what is in it, so it has to fall again when
    // the last rare unit is put back.
    EXPECT_TRUE(UnitSelectedList::S().rareUnit);
    Pick(screen, rare);
    EXPECT_FALSE(UnitSelectedList::S().rareUnit);
    Pick(screen, common);
    screen->OnLevelUpButtonClicked();
    EXPECT_EQ(Level(unit), 11) << "common again: no question";

    Pick(screen, rare);
    // The common unit fused a moment ago still has its card and can be picked again. It is the
    // second of the two materials the success layer counts below.
    Pick(screen, common);
    const uint32_t gold = Player()->GetGold();
    screen->OnLevelUpButtonClicked();
    // The question only swaps the layers. The level and the gold change in
    // OnConfirmFuseButtonClicked, so both are compared on either side of that call.
    EXPECT_TRUE(screen->m_layerLevelConfirm->get_activeSelf());
    EXPECT_FALSE(screen->currentLayer->get_activeSelf());
    EXPECT_EQ(Level(unit), 11) << "nothing before the answer";
    EXPECT_EQ(Player()->GetGold(), gold);

    screen->OnConfirmFuseButtonClicked();
    EXPECT_EQ(Level(unit), 12);
    EXPECT_LT(Player()->GetGold(), gold);
    EXPECT_EQ(Picked(), 0);
    EXPECT_TRUE(screen->m_layerMain->get_activeSelf());
    EXPECT_FALSE(screen->m_layerLevelConfirm->get_activeSelf());
    Ref<UIUnitEnhanceSuccess> success = VE::Object::FindObjectOfType<UIUnitEnhanceSuccess>();
    ASSERT_TRUE(success);
    EXPECT_EQ(success->m_totalEnhanceUnit, 2) << "the materials kept after the screen's list was emptied";
    EXPECT_TRUE(success->m_layerAnimation->get_activeSelf());
}

TEST_F(EnhancementTest, ThePriceIsPaidWithExactlyTheGoldAndAShortPurseSpendsNothing)
{
    Ref<Unit> unit = Own(3901, true, ExpOfLevel(10));
    Ref<Unit> material = Material(1);
    Ref<UIUnitEnhance> screen = Screen(unit);
    Pick(screen, material);
    const int32_t cost = screen->m_materialList->get_Cost();
    ASSERT_GT(cost, 0);

    // One coin short is the closest case that must fail, and the exact price further down is the
    // closest that must pass, leaving a purse of 0. Together they pin the comparison: gold equal
    // to the cost is enough.
    SetGold(static_cast<uint32_t>(cost - 1));
    screen->OnLevelUpButtonClicked();
    EXPECT_TRUE(screen->GoldLayer->get_activeSelf());
    EXPECT_FALSE(screen->currentLayer->get_activeSelf());
    EXPECT_EQ(Level(unit), 10);
    EXPECT_EQ(Player()->GetGold(), static_cast<uint32_t>(cost - 1));
    // The refusal keeps the pick, which is why the second press needs no new one once the gold is
    // there.
    EXPECT_EQ(Picked(), 1);

    SetGold(static_cast<uint32_t>(cost));
    screen->OnLevelUpButtonClicked();
    EXPECT_EQ(Level(unit), 11);
    EXPECT_EQ(Player()->GetGold(), 0u);
}

TEST_F(EnhancementTest, BackReturnsToTheMainLayerFromAnInnerOneAndLeavesFromTheMainLayer)
{
    Ref<Unit> unit = Own(3901, true, ExpOfLevel(10));
    Ref<UIUnitEnhance> screen = Screen(unit);
    // The layers are switched on directly rather than through their buttons, so each round tests
    // only how back chooses its case. An active inner layer is closed and no leave event is
    // raised.
    for (Ref<VE::GameObject> inner : {screen->m_layerSelectUnit, screen->m_layerLevelConfirm})
    {
        inner->SetActive(true);
        screen->OnBackButtonClicked();
        EXPECT_FALSE(inner->get_activeSelf()) << objrt::ToUtf8(inner->get_name());
        EXPECT_TRUE(screen->m_layerMain->get_activeSelf());
        EXPECT_EQ(m_Left, 0);
    }
    screen->OnBackButtonClicked();
    // Leaving only raises the event here. The screen object is still there, so the test goes on
    // using it.
    EXPECT_EQ(m_Left, 1);
    // Opened, back closes the panel and stays.
    screen->OnMaterialButtonClick();
    // Thirty frames, half a second, for the opening to settle before back is pressed.
    Step(30);
    screen->OnBackButtonClicked();
    EXPECT_EQ(m_Left, 1);
    EXPECT_FALSE(screen->m_layerSelectUnit->get_activeSelf());

    // A unit at its maximum level opens no material panel.
    screen->m_menuSlideUnitList->get_gameObject()->SetActive(false);
    unit->exp = 100000000;
    screen->OnMaterialButtonClick();
    EXPECT_FALSE(screen->m_menuSlideUnitList->get_gameObject()->get_activeSelf());
}

// The material panel opened and confirmed slides out and stays active: while it is
// active, back returns to the main layer first and leaves only on the next press.
class EnhanceBackTest : public EnhancementTest
{
};

TEST_F(EnhanceBackTest, AfterConfirmingTheMaterialsBackFirstReturnsToTheMainLayer)
{
    Ref<Unit> unit = Own(3901, true, ExpOfLevel(10));
    Ref<UIUnitEnhance> screen = Screen(unit);
    screen->OnMaterialButtonClick();
    Step(30);
    screen->OnUnitConfirmClicked();
    Step(30);
    // The rest of the test depends on this: with the layer already inactive, the first back would
    // leave the screen at once and m_Left would be 1.
    ASSERT_TRUE(screen->m_layerSelectUnit->get_activeSelf());
    screen->OnBackButtonClicked();
    EXPECT_EQ(m_Left, 0);
    EXPECT_FALSE(screen->m_layerSelectUnit->get_activeSelf());
    EXPECT_TRUE(screen->m_layerMain->get_activeSelf());
    screen->OnBackButtonClicked();
    EXPECT_EQ(m_Left, 1);
}

// The material grid lists every unit outside the squads but the one enhanced, units not
// owned too (a unit of shards only); tapping the card of a unit not owned picks nothing.
class LevelSelectGridTest : public EnhancementTest
{
};

TEST_F(LevelSelectGridTest, EveryUnitOutsideTheSquadsShowsAndOnlyOwnedOnesArePicked)
{
    Ref<Unit> unit = Own(3901, true, ExpOfLevel(10));
    Ref<Unit> owned = Material(1);
    // Not owned, but of the same kind as the materials around it, so a refused pick can't be put
    // down to the kind.
    Ref<Unit> shards = Own(3902, false, 0, 3);
    Ref<Unit> squad = Material(1);
    ASSERT_TRUE(Player()->formations && Player()->formations->get_Count() > 0);
    // Placed in the first squad before Screen() is called, because the grid is filled there. The
    // squad holds unit IDs, not units, hence the cast.
    Player()->formations->get_Item(0)->set_Item(0, static_cast<int32_t>(squad->get_ID()));
    Ref<UIUnitEnhance> screen = Screen(unit);
    EXPECT_TRUE(CardOf(owned));
    EXPECT_TRUE(CardOf(shards)) << "a unit not owned has its card";
    EXPECT_FALSE(CardOf(squad)) << "a unit in a squad has none";
    EXPECT_FALSE(CardOf(unit)) << "nor the unit enhanced";
    Pick(screen, shards);
    EXPECT_EQ(Picked(), 0);
    EXPECT_EQ(Number(shards), "");
    Pick(screen, owned);
    EXPECT_EQ(Picked(), 1);
}

class EnhanceSuccessTest : public EnhancementTest
{
protected:
    // Reads the ball's own active flag, whatever the state of the objects above it.
    static bool Ball(const Ref<UIUnitEnhanceSuccess>& layer, int i)
    {
        return (*layer->m_enhanceUnit)[i]
            ->get_transform()
            ->Find(S("FXw_evolve1/animatedPanel_level"))
            ->get_gameObject()
            ->get_activeSelf();
    }
    // Makes the list by hand, so the animation can be run with any number of materials and without
    // the screen, its shared picks or a fusion.
    Ref<game::UIUnitEnhanceSuccess::Units> Materials(int n)
    {
        Ref<game::UIUnitEnhanceSuccess::Units> list = objrt::New<game::UIUnitEnhanceSuccess::Units>();
        // Kinds without a model: the animation runs on without them.
        for (int i = 0; i < n; ++i)
            list->Add(Own(1903, true));
        return list;
    }
};

TEST_F(EnhanceSuccessTest, FiveMaterialsReachTheUnitAfterTheirTimesAndTheSkipsEndIt)
{
    SuccessPrefab();
    Ref<Unit> unit = Own(1903, true);
    Popups()->ShowUnitEnhanceSuccess(unit, Materials(5));
    Ref<UIUnitEnhanceSuccess> layer = VE::Object::FindObjectOfType<UIUnitEnhanceSuccess>();
    ASSERT_TRUE(layer);
    EXPECT_EQ(Text(layer->m_levelUpSucessText),
              objrt::ToUtf8(game::SqlText::LoadSqlText(S("UNIT_LEVEL_UP_TEXT"), nullptr)) +
                  objrt::ToUtf8(game::SqlText::LoadSqlText(S("SUCCESS_TEXT"), nullptr)));
    EXPECT_TRUE(layer->m_layerAnimation->get_activeSelf());
    EXPECT_FALSE(layer->m_layerUnitPreview->get_activeSelf());
    // Frame numbers, with -1 for a step not yet seen. The loop ends at the reveal or after ten
    // seconds, so a step that never comes fails a check instead of hanging the test.
    int ball0 = -1, ball4 = -1, unitGlow = -1, effect = -1, reveal = -1;
    for (int f = 1; f <= 10 * 60 && reveal < 0; ++f)
    {
        Step(1);
        auto first = [f](int& at, bool now) {
            if (at < 0 && now)
                at = f;
        };
        // Only the first sighting is kept: a ball that goes out later does not change its frame.
        first(ball0, Ball(layer, 0));
        first(ball4, Ball(layer, 4));
        first(unitGlow, layer->m_currentUnitGlow->get_activeSelf());
        first(effect, layer->m_effectGlow->get_activeSelf());
        first(reveal, layer->m_layerUnitPreview->get_activeSelf());
    }
    // The checks below measure from this frame, and a ball never seen would leave -1 and make
    // every difference meaningless.
    ASSERT_GT(ball0, 0) << reveal;
    // From the first ball (0.1 s in): the fifth at 1.3 s, the unit's glow at 2.2 s, the
    // effect at 4.2 s and the unit shown at 5.7 s; each wait ends on the first frame past
    // its time, so a step may come up to a frame late per wait before it.
    auto near = [](int frames, double seconds, int waits) {
        // The window is uneven: two frames early at most, but late by one frame for each wait plus
        // two. For the fifth ball, 1.2 s and 8 waits allow 70 to 82 frames.
        return frames >= seconds * 60.0 - 2 && frames <= seconds * 60.0 + waits + 2;
    };
    // The offsets are the times above less the first ball's 0.1 s, as in 1.3 - 0.1 = 1.2.
    // Measuring from the ball leaves out whatever passes before the animation starts.
    EXPECT_TRUE(near(ball4 - ball0, 1.2, 8)) << ball4 - ball0;
    EXPECT_TRUE(near(unitGlow - ball0, 2.1, 10)) << unitGlow - ball0;
    EXPECT_TRUE(near(effect - ball0, 4.1, 11)) << effect - ball0;
    EXPECT_TRUE(near(reveal - ball0, 5.6, 13)) << reveal - ball0;
    EXPECT_FALSE(Ball(layer, 4)) << "the balls are gone when the unit glows";
    EXPECT_EQ(m_Animated, 1);

    // The effects' skip: the unit shown at once; the skip button leaves.
    Popups()->CloseAllPopups();
    // The closed layer needs to be gone before the next is opened, or the search by type could
    // find the old one.
    Step(2);
    Popups()->ShowUnitEnhanceSuccess(unit, Materials(2));
    // Half a second in, the animation is still running. The assertion on the preview below makes
    // sure of it, as a skip after the reveal would prove nothing.
    Step(30);
    layer = VE::Object::FindObjectOfType<UIUnitEnhanceSuccess>();
    ASSERT_TRUE(layer);
    ASSERT_FALSE(layer->m_layerUnitPreview->get_activeSelf());
    layer->OnSkipFXAnimClicked();
    Step(2);
    EXPECT_TRUE(layer->m_layerUnitPreview->get_activeSelf());
    // The count goes from 1 to 2, so cutting the effects short raises the same finish event as a
    // full run, and listeners need no case of their own for it.
    EXPECT_EQ(m_Animated, 2);
    // Unlike the skip of the effects, which keeps the layer open on the unit, this one raises the
    // leave event and the layer is gone within the half second that follows.
    layer->OnSkipButtonClicked();
    Step(30);
    EXPECT_EQ(m_Skipped, 1);
    EXPECT_FALSE(VE::Object::FindObjectOfType<UIUnitEnhanceSuccess>());
}
}
