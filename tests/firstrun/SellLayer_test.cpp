// The unit sale screen over the unit grid and the drag list: only units outside every
// squad, picks numbered in order and closing up, ten picks at most, a sale clearing
// and refilling; the materials location rows (elite tries, open and locked dungeons,
// their taps); the tutorial's touch blocker and the cheat layer.
#include "api/Physics.h"
#include "game/data/records/DungeonRecords.h"
#include "game/screens/home/MaterialsLocationItem.h"
#include "game/screens/home/SellLayerControl.h"
#include "game/screens/home/TutorialBlockerLayerHandler.h"
#include "game/screens/units/UnitSelectedList.h"
#include "game/ui/SceneService.h"
#include "objrt/box.h"
#include "tests/unithub/UnitHubTestSupport.h"

namespace
{
using namespace unithub_test;
using game::SellLayerControl;
using game::UnitSelectedList;
using game::UnitSellDragContent;

// Wires the sale screen by hand and drives it through the delegates that the drag content, the
// clear button and the grid handler keep in their shared S() state. The sale tests build the
// screen first, then invoke a pick, unpick, sale or sort event. They read the outcome from the
// static pick list, from each entry's label and cell, and from the screen's text list. The pick
// list outlives a test, so it is emptied on both sides of each one. The material row and blocker
// tests need no screen and call their components directly.
class SellLayerTest : public UnitHubFixture
{
protected:
    void SetUp() override
    {
        UnitHubFixture::SetUp();
        // The list is static: picks left in it would be added to the counts that Picks() reports
        // here.
        UnitSelectedList::ClearList();
    }
    void TearDown() override
    {
        // Runs ahead of the base tear-down, so the list lets go of its picks while the fixture is
        // still up.
        UnitSelectedList::ClearList();
        UnitHubFixture::TearDown();
    }
    // The screen: the grid, the sale list with its price and count labels, the clear
    // button; enabled at once.
    Ref<SellLayerControl> Screen()
    {
        Ref<VE::GameObject> root = Make("SellLayer");
        // Inactive while it is wired: on an active object AddComponent would run the screen's
        // start-up before the fields below are set.
        root->SetActive(false);
        Ref<UIUnitDragListHandler> grid = Grid(root);
        Ref<SellLayerControl> screen = root->AddComponent<SellLayerControl>();
        screen->m_scrollListUnit = grid->get_gameObject();
        Ref<VE::GameObject> row = Make("SellRow", root);
        Ref<game::UnitSellList> list = row->AddComponent<game::UnitSellList>();
        list->saleprice = Label("Price", row);
        list->selected = Label("Picked", row);
        // The same list object goes to the screen and to the clear button, so both work on one set
        // of picks and labels.
        screen->m_selectionList = list;
        Ref<game::UnitClearButton> clear = Make("Clear", root)->AddComponent<game::UnitClearButton>();
        clear->usl = list;
        screen->m_unitClearButton = clear;
        // Start-up runs here, with every reference in place; the wiring has to stay above this
        // line.
        root->SetActive(true);
        return screen;
    }
    // A drag-list entry of the unit: its number label (hidden) and content.
    struct Entry
    {
        Ref<game::UILabel> label;
        Ref<UnitSellDragContent> cell;
        Ref<Unit> unit;
    };
    Entry MakeEntry(const Ref<Unit>& unit)
    {
        Ref<VE::GameObject> go = Make("Entry");
        // Braced initialisers run left to right, so the label is made before the cell component is
        // added to the same object.
        Entry e{Label("Number", go), go->AddComponent<UnitSellDragContent>(), unit};
        e.cell->m_sprite = Make("Frame", go)->AddComponent<game::UISprite>();
        // A hidden label means "not picked"; Shown() reports it as a dash until a pick switches it
        // on.
        e.label->get_gameObject()->SetActive(false);
        return e;
    }
    // Packs the event arguments by position: label, unit, cell, then a boxed true. Picking and
    // unpicking both take this same layout, so a change of slot order affects every Invoke that
    // uses it.
    static Args Press(const Entry& e)
    {
        Args a = objrt::Array<Ref<System::Object>>::New(4);
        (*a)[0] = e.label;
        (*a)[1] = e.unit;
        (*a)[2] = e.cell;
        (*a)[3] = objrt::Box(objrt::Bool(true));
        return a;
    }
    // Looks at the label's visibility before its text, so a number left on a hidden label does not
    // count. The one-character results can be joined: "1-2" is first, unpicked, second.
    static std::string Shown(const Entry& e)
    {
        return e.label->get_gameObject()->get_activeSelf() ? objrt::ToUtf8(e.label->get_text()) : "-";
    }
    static int Picks() { return UnitSelectedList::S().selectedList->get_Count(); }
};

TEST_F(SellLayerTest, TheGridHoldsOnlyUnitsOutsideEverySquadAndASaleRefillsIt)
{
    Ref<Unit> a = Own(3901), b = Own(3902), c = Own(3903);
    // Unit b joins a squad before the screen exists, so the grid's first fill already finds it
    // taken.
    Player()->formations->get_Item(1)->set_Item(2, static_cast<int32_t>(b->get_ID()));
    Ref<SellLayerControl> screen = Screen();
    Step();
    Ref<Units> shown = screen->m_unitDragListHandler->GetUnitList();
    ASSERT_TRUE(shown);
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < shown->get_Count(); ++i)
        ids.push_back(shown->get_Item(i)->get_ID());
    // Sorted because the grid's own order is not under test. The expected list has a before c,
    // which relies on ids rising in the order the units were given to the player.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{a->get_ID(), c->get_ID()})) << "the squad unit is left out";

    // A sale: the unit leaves the player, the sell button reports it; the picks and
    // numbers go and the grid no longer shows it.
    Entry e = MakeEntry(a);
    // Picks the unit first, so that the sale has a pick and a number to clear.
    UnitSellDragContent::S().OnUnitVisualSelected->Invoke(Press(e));
    EXPECT_EQ(Picks(), 1);
    // The event only reports a sale, so the test removes the unit itself, and does so first: the
    // refill reads the player's units and would show it again otherwise.
    Player()->RemoveUnit(a);
    game::UnitClearButton::S().OnUnitSellComplete->Invoke(NoArgs());
    EXPECT_EQ(Picks(), 0);
    EXPECT_EQ(screen->m_textList->get_Count(), 0);
    // Fetched again, as the refill may have put a new list in place of the one read above. Three
    // units less the squad's b and the sold a leave c alone.
    shown = screen->m_unitDragListHandler->GetUnitList();
    ASSERT_EQ(shown->get_Count(), 1);
    EXPECT_EQ(shown->get_Item(0), c);
}

TEST_F(SellLayerTest, PicksAreNumberedInOrderCloseUpOnARemovalAndStopAtTen)
{
    Ref<SellLayerControl> screen = Screen();
    std::vector<Entry> entries;
    // Eleven separate units of one kind, so picks are told apart by unit and not by what kind they
    // are.
    for (int i = 0; i < 11; ++i)
        entries.push_back(MakeEntry(Own(3901)));
    auto& cells = UnitSellDragContent::S();
    for (int i = 0; i < 3; ++i)
        cells.OnUnitVisualSelected->Invoke(Press(entries[i]));
    EXPECT_EQ(Shown(entries[0]) + Shown(entries[1]) + Shown(entries[2]), "123");
    EXPECT_TRUE(entries[1].cell->get_Flag());
    // A picked cell is dimmed to half grey as well as flagged.
    EXPECT_EQ(entries[1].cell->get_Image()->get_color(), VE::Color(0.5f, 0.5f, 0.5f, 1));
    cells.OnUnitVisualUnSelected->Invoke(Press(entries[1]));
    EXPECT_EQ(Shown(entries[0]) + Shown(entries[1]) + Shown(entries[2]), "1-2") << "C closes up to 2";
    EXPECT_FALSE(entries[1].cell->get_Flag());
    // This label holds the number of picks, not a position: three picked, one removed, two left.
    EXPECT_EQ(objrt::ToUtf8(screen->m_selectionList->selected->get_text()), "2");

    // Two picks remain, and entries 3 to 10 add eight more: exactly ten, with entry 10 taking the
    // last number.
    for (int i = 3; i < 11; ++i)
        cells.OnUnitVisualSelected->Invoke(Press(entries[i]));
    EXPECT_EQ(Picks(), 10);
    EXPECT_EQ(Shown(entries[10]), "10");
    Entry extra = MakeEntry(Own(3902));
    cells.OnUnitVisualSelected->Invoke(Press(extra));
    EXPECT_EQ(Picks(), 10) << "the eleventh pick is refused";
    EXPECT_EQ(Shown(extra), "-");
    // A refusal has to leave the entry untouched: no number, no flag, nothing in the list.
    EXPECT_FALSE(extra.cell->get_Flag());
    // Removing number 1 moves the other nine down to 1 to 9, so the extra unit gets 10.
    cells.OnUnitVisualUnSelected->Invoke(Press(entries[0]));
    cells.OnUnitVisualSelected->Invoke(Press(extra));
    EXPECT_EQ(Picks(), 10) << "a removal makes room";
    EXPECT_EQ(Shown(extra), "10");

    // A new sort of the grid drops every pick.
    UIUnitDragListHandler::S().OnSortComplete->Invoke(NoArgs());
    EXPECT_EQ(Picks(), 0);
    EXPECT_EQ(screen->m_textList->get_Count(), 0);
}

TEST_F(SellLayerTest, AMaterialRowShowsTriesAndColoursByWhetherItsDungeonIsOpen)
{
    Ref<VE::GameObject> row = Make("Row");
    Ref<game::MaterialsLocationItem> item = row->AddComponent<game::MaterialsLocationItem>();
    item->locationArea = Label("Area", row);
    item->locationTitle = Label("Title", row);
    item->m_heroicLabel = Label("Heroic", row);
    item->m_retryCntLabel = Label("Tries", row);
    item->m_bullet = Make("Bullet", row)->AddComponent<game::UISprite>();
    // Only the id and the type are filled in; the row's checks below rest on these two.
    auto dungeon = [](uint32_t id, game::DUNGEON_TYPE type) {
        Ref<game::MDungeonData> d = objrt::New<game::MDungeonData>();
        d->_id = id;
        d->dt = static_cast<int32_t>(type);
        return d;
    };
    const VE::Color grey(0.5f, 0.5f, 0.5f, 1);

    item->init(dungeon(9101, game::DUNGEON_TYPE::Elite), true);
    EXPECT_EQ(objrt::ToUtf8(item->m_retryCntLabel->get_text()), "3/3") << "no tries record";
    EXPECT_TRUE(item->m_retryCntLabel->get_gameObject()->get_activeSelf());
    Player()->DeductEliteDungeonTries(9101);
    Player()->DeductEliteDungeonTries(9101);
    // The row is filled again before the label is read: two tries deducted from three leave "1/3".
    item->init(dungeon(9101, game::DUNGEON_TYPE::Elite), true);
    EXPECT_EQ(objrt::ToUtf8(item->m_retryCntLabel->get_text()), "1/3");

    // A normal dungeon: open up to the furthest node reached.
    Player()->m_curNormalNode = 5;
    // Dungeon 5 with the furthest node at 5 is the inclusive edge: equal still counts as open.
    item->init(dungeon(5, game::DUNGEON_TYPE::Normal), false);
    EXPECT_FALSE(item->m_heroicLabel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(item->locationTitle->get_color(), VE::Color::get_white());
    EXPECT_EQ(item->locationArea->get_color(), VE::Color(1, 229.0f / 255.0f, 0.4f, 1));
    EXPECT_TRUE(item->IsOpen());
    item->OnLocationClicked();
    EXPECT_EQ(Player()->get_LevelStatToOpen(), 5) << "home with the dungeon preselected";

    // The click above left 5 here; back at 0, a tap that wrongly went through would show.
    Player()->set_LevelStatToOpen(0);
    // Dungeon 6 is the first one past node 5, the nearest locked case.
    item->init(dungeon(6, game::DUNGEON_TYPE::Normal), false);
    EXPECT_EQ(item->locationTitle->get_color(), grey);
    EXPECT_EQ(item->m_bullet->get_color(), grey);
    item->OnLocationClicked();
    EXPECT_EQ(Player()->get_LevelStatToOpen(), 0) << "a locked dungeon does nothing";

    item->init(dungeon(7, game::DUNGEON_TYPE::Evolve), false);
    EXPECT_EQ(item->locationArea->get_color(), grey) << "evolution dungeons show as closed";
    EXPECT_FALSE(item->IsOpen());
}

TEST_F(SellLayerTest, TheBlockerSwitchesOffTheFrameAfterItsActivationUnlessTheCheatLayerIsOpen)
{
    Ref<VE::GameObject> go = Make("Blocker");
    Ref<game::TutorialBlockerLayerHandler> blocker = go->AddComponent<game::TutorialBlockerLayerHandler>();
    blocker->m_tutorialBlockerCollider = go->AddComponent<VE::BoxCollider>();
    // Starts switched off, so the enabled state checked next can only come from the activation.
    blocker->m_tutorialBlockerCollider->set_enabled(false);
    blocker->ActivateTutorialBlocker();
    EXPECT_TRUE(blocker->m_tutorialBlockerCollider->get_enabled());
    Step();
    EXPECT_FALSE(blocker->m_tutorialBlockerCollider->get_enabled()) << "off in the next frame";

    Ref<game::PopupService> popups = Popups();
    popups->m_morvaCheatLayerObj = Make("MorvaCheatLayer");
    EXPECT_TRUE(popups->get_GetMorvaCheaLayerObj());
    // Set to true beforehand, so the false read after the step shows that the flag is dropped even
    // though the collider stays on.
    blocker->set_IsActive(true);
    blocker->ActivateTutorialBlocker();
    Step();
    EXPECT_TRUE(blocker->m_tutorialBlockerCollider->get_enabled()) << "kept while the cheat layer is open";
    EXPECT_FALSE(blocker->get_IsActive());
    // The field still holds a reference after this, but to a destroyed object; the getter has to
    // see the difference.
    VE::Object::DestroyImmediate(popups->m_morvaCheatLayerObj);
    EXPECT_FALSE(popups->get_GetMorvaCheaLayerObj()) << "a closed layer counts as none";
    // Drops the dead reference so that the service does not carry it into the tear-down.
    popups->m_morvaCheatLayerObj = nullptr;
}
}
