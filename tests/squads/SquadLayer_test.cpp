// The squad selection layer: its opening from the battle confirmation, the arrows, the
// carousel's drags and its back button under a popup; picking, swapping, moving and
// clearing slots and setting the leader; the description window's passive skills
// line, the squad tabs and the slots' own touches and marks.
#include "game/content/SqlText.h"
#include "api/Textures.h"
#include "game/content/UnitAssetService.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/ui/PopupService.h"
#include "tests/squads/SquadsTestSupport.h"

namespace
{
using namespace squads_test;
using game::SquadTabListHandler;
using game::SquadTabListItem;

// Adds a ready squad to the squads fixture. Tests read slots back through Slots() and saved
// formations through SavedFormation(), so both the screen and the stored data are checked.
class SquadLayerTest : public SquadsFixture
{
protected:
    // Three units of kind 3901 in slots 0 to 2, the first leading; three more spare.
    void ThreeInSquad(int32_t formations = 1)
    {
        // Appends six units, one of each kind from 3901 to 3906. A second call in the same test
        // must clear m_Units first, or the squads would still be built from the old units at the
        // front.
        for (int i = 0; i < 6; ++i)
            m_Units.push_back(Own(3901 + i, true, ExpOfLevel(5)));
        std::vector<std::vector<int32_t>> slots;
        std::vector<uint32_t> leaders;
        for (int32_t f = 0; f < formations; ++f)
        {
            // The same three units fill each formation, so squads differ by index and not by
            // content.
            slots.push_back({Id(m_Units[0]), Id(m_Units[1]), Id(m_Units[2]), 0, 0, 0});
            leaders.push_back(m_Units[0]->get_ID());
        }
        Formations(slots, leaders);
    }
    // Rooted, so the units stay alive through garbage collection while a test steps its frames.
    objrt::RootedVector<Ref<Unit>> m_Units;
};

TEST_F(SquadLayerTest, FromTheBattleConfirmationTheWindowsMoveDownOnce)
{
    ThreeInSquad();
    Ref<SquadSelectionHandler> layer = Open(true);
    EXPECT_TRUE(layer->m_mainLayerRoot->get_activeSelf());
    EXPECT_FLOAT_EQ(layer->m_leftWindow->get_transform()->get_localPosition().y, -100.0f);
    EXPECT_FLOAT_EQ(layer->m_unitDescWindow->get_transform()->get_localPosition().y, -100.0f);
    // A second init with the same flag must not add another 100 to the move, which would leave the
    // windows at -200.
    layer->init(true);
    EXPECT_FLOAT_EQ(layer->m_leftWindow->get_transform()->get_localPosition().y, -100.0f) << "once per layer";
    EXPECT_FLOAT_EQ(layer->m_unitDescWindow->get_transform()->get_localPosition().y, -100.0f);
    Ref<SquadSelectionHandler> plain = Open(false);
    // A layer opened the plain way keeps its windows in place: the move belongs to the opening,
    // not to the prefab.
    EXPECT_FLOAT_EQ(plain->m_leftWindow->get_transform()->get_localPosition().y, 0.0f);
}

TEST_F(SquadLayerTest, TheArrowsShowTheWayToTheOtherSquads)
{
    struct Case
    {
        int32_t squads;
        int32_t current;
        bool left, right;
        const char* caption;
    };
    // The first of three, the last of three, and a lone squad. An arrow shows when there is a
    // squad on its side, and the caption is the index plus one.
    const Case cases[] = {{3, 0, false, true, " 1"}, {3, 2, true, false, " 3"}, {1, 0, false, false, " 1"}};
    for (const Case& c : cases)
    {
        // ThreeInSquad appends, and the squads are built from the first units in the list, so the
        // previous case's units must go.
        m_Units.clear();
        ThreeInSquad(c.squads);
        Player()->curr_formation_id = c.current;
        Ref<SquadSelectionHandler> layer = Open();
        layer->onSquadDataUpdated();
        EXPECT_EQ(layer->m_btnLeftArrow->get_activeSelf(), c.left) << c.squads << " squads, at " << c.current;
        EXPECT_EQ(layer->m_btnRightArrow->get_activeSelf(), c.right) << c.squads << " squads, at " << c.current;
        const std::string caption = Text(layer->m_labelParty);
        // The last two characters are compared, the space and the number, because the words before
        // them are localised.
        EXPECT_EQ(caption.substr(caption.size() - 2), c.caption);
        EXPECT_EQ(layer->m_squadListHandelr->m_selectedSquadFormation, c.current) << "the carousel centres it";
    }
}

TEST_F(SquadLayerTest, WithoutSquadsNoListIsMadeAndNoSlotIsPicked)
{
    Formations({}, {});
    Ref<SquadSelectionHandler> layer = Open();
    EXPECT_EQ(layer->m_squadListHandelr->m_createdItemCnt, 0);
    EXPECT_EQ(layer->m_squadListHandelr->m_selectedSquadFormation, 0);
    // No slot is picked, which is -1. The carousel's own index stays at 0 even with no squads, so
    // it alone does not prove that a squad exists.
    EXPECT_EQ(layer->m_selectedUnitFormationPos, -1);
    EXPECT_TRUE(Slots(layer, 0).empty());
}

TEST_F(SquadLayerTest, ADragThatEndsOnItsSquadChangesNothingAndTheEffectsComeBackWithTheSpring)
{
    ThreeInSquad(3);
    Ref<SquadSelectionHandler> layer = Open();
    Ref<SquadListHandler> list = layer->m_squadListHandelr;
    // Fetches the slot on each call, so it reads the state of the moment. Slot 0 is the leader's
    // and is picked on opening, which is why its effect shows at first.
    auto effects = [&] { return Slots(layer, 0)[0]->get_GetSelectedEffectRoot()->get_activeSelf(); };
    EXPECT_TRUE(effects());
    list->OnDragStarted();
    EXPECT_FALSE(effects()) << "hidden while the list moves";
    // The drag ends where it began, so neither the saved index nor the carousel's may change. The
    // effect is still waiting at this point.
    list->OnDragFinished();
    EXPECT_EQ(Player()->curr_formation_id, 0);
    EXPECT_EQ(list->m_selectedSquadFormation, 0);
    // Called by hand in place of the spring's arrival; it is this call, not the end of the drag,
    // that brings the effects back.
    list->OnRecentered();
    EXPECT_TRUE(effects());
}

TEST_F(SquadLayerTest, TheArrowsGlideOneSquadAtATime)
{
    ThreeInSquad(3);
    Ref<SquadSelectionHandler> layer = Open();
    Ref<SquadListHandler> list = layer->m_squadListHandelr;
    list->OnLeftButtonClicked();
    EXPECT_EQ(list->m_selectedSquadFormation, 0) << "nothing left of the first";
    list->OnRightButtonClicked();
    // Comes with no frame between the two clicks, so the first glide is still under way. If both
    // counted, the index would be 2.
    list->OnRightButtonClicked();
    EXPECT_EQ(list->m_selectedSquadFormation, 1) << "a second click during the glide is ignored";
    EXPECT_EQ(Player()->curr_formation_id, 1);
    Frames(60);
    // One cell to the left of the start. The margin of 60 is loose but far less than a cell, so it
    // still tells one step from none or two.
    EXPECT_NEAR(list->get_transform()->get_localPosition().x, -500.0f, 60.0f);
    list->OnRightButtonClicked();
    Frames(60);
    // The list already stands on the last of three squads, index 2, so this click must leave it
    // there.
    list->OnRightButtonClicked();
    EXPECT_EQ(list->m_selectedSquadFormation, 2) << "nothing right of the last";
}

TEST_F(SquadLayerTest, BackIsHeardOnlyWhenTheLayerIsTheTopPopup)
{
    ThreeInSquad();
    // The prefab: the handler on the layer's root.
    Layer(false, Prefab("SquadSelectionLayer"));
    int closed = 0;
    auto counter = objrt::NewDelegate<::UlviAction>([&](Args) { ++closed; });
    // The event is static and outlives the layer, and the handler writes to the local counter, so
    // it must be removed before the test returns.
    objrt::AddHandler(SquadSelectionHandler::S().OnSquadMenuClosed, counter);
    Ref<VE::GameObject> opened = Popups()->ShowSquadSelectionLayer(false, false);
    ASSERT_TRUE(Alive(opened));
    Ref<SquadSelectionHandler> shown = opened->GetComponent<SquadSelectionHandler>();
    ASSERT_TRUE(Alive(shown));
    Step(2);
    shown->OnBackButtonClicked(NoArgs());
    EXPECT_EQ(closed, 1);
    // Opens above the squad layer, which stays alive beneath it, so the second back press reaches
    // a layer that is no longer on top.
    Popups()->ShowGeneralInfoPopup(S("t"), S("m"), String::Empty(), false, nullptr, false);
    Step(2);
    shown->OnBackButtonClicked(NoArgs());
    // Still 1 and not 2: the handler ran but did not announce a closed menu.
    EXPECT_EQ(closed, 1) << "a popup above the layer takes the back button";
    objrt::RemoveHandler(SquadSelectionHandler::S().OnSquadMenuClosed, counter);
}

TEST_F(SquadLayerTest, OpeningPicksTheLeadersSlotAndDescribesIt)
{
    ThreeInSquad();
    Ref<SquadSelectionHandler> layer = Open();
    // Gives the description window time to finish its slide, after which m_currentUnit and the
    // labels hold the picked unit.
    Frames(60);
    EXPECT_EQ(layer->m_selectedUnitFormationPos, 0);
    EXPECT_EQ(layer->m_selectedUnit, m_Units[0]);
    EXPECT_EQ(layer->m_currentUnit, m_Units[0]);
    EXPECT_EQ(Text(layer->m_valueHp), std::to_string(m_Units[0]->GetTotalHP()));
    objrt::RootedVector<Ref<SquadUniItem>> slots = Slots(layer, 0);
    ASSERT_EQ(slots.size(), 6u);
    // A slot may have no effect object at all; where there is one, it must be active on the picked
    // slot.
    EXPECT_TRUE(slots[0]->m_selectedEffect == nullptr || slots[0]->m_selectedEffect->get_activeSelf());
    EXPECT_TRUE(slots[0]->m_isLeader) << "the leader's slot";
    EXPECT_FALSE(slots[0]->m_leaderIndicator->get_activeSelf()) << "whose mark stays hidden";
    EXPECT_FALSE(slots[1]->m_leaderIndicator->get_activeSelf());
    // Slots are counted from 0 inside and from 1 on screen, so slot 3 reads "4".
    EXPECT_EQ(Text(slots[3]->m_labelSlotPos), "4");
    EXPECT_FALSE(slots[3]->m_unitIcon->get_activeSelf()) << "an empty slot shows only its number";
}

TEST_F(SquadLayerTest, AnEmptySlotOpensTheUnitSelectionWithNoUnitAndTheAllysSlotOpensNothing)
{
    m_Units = {Own(3901), Own(3902)};
    // The -1 in slot 1 marks the ally's place, and the last list gives that slot's index for the
    // squad. A plain empty slot holds 0, as slot 4 does.
    Formations({{Id(m_Units[0]), -1, Id(m_Units[1]), 0, 0, 0}}, {m_Units[0]->get_ID()}, {1});
    UnitSelectPrefab();
    Ref<SquadSelectionHandler> layer = Open();
    Frames(60);
    auto opened = [] { return VE::Object::FindObjectsOfType<game::UnitSelectListHandler>(); };
    // The payload is the slot's index and whether the slot is the ally's. With true the slot
    // becomes the picked one, but no unit goes with it.
    layer->onEmptyUnitClicked(Payload({objrt::Box(1), objrt::Box(true)}));
    EXPECT_EQ(layer->m_selectedUnitFormationPos, 1);
    EXPECT_FALSE(layer->m_selectedUnit);
    layer->onSwapUnitClicked();
    EXPECT_EQ(opened()->Length(), 0) << "the ally's slot is not swapped";

    // The same event with false opens the selection straight away, without a swap click.
    layer->onEmptyUnitClicked(Payload({objrt::Box(4), objrt::Box(false)}));
    ASSERT_EQ(opened()->Length(), 1);
    // With no unit to replace, the selection receives -1 instead of an id.
    EXPECT_EQ((*opened())[0]->m_selectedUnitId, -1);
}

TEST_F(SquadLayerTest, ReplacingMovingAndClearingSlotsKeepTheLeadershipWhereItBelongs)
{
    ThreeInSquad();
    // The ids are read once, before slots move, so the expected rows below can be written as
    // letters.
    const int32_t a = Id(m_Units[0]), b = Id(m_Units[1]), c = Id(m_Units[2]), x = Id(m_Units[3]);
    Ref<SquadSelectionHandler> layer = Open();
    // Opening has picked slot 0, the leader's, so the first answer below lands there without a
    // click.
    Frames(60);
    Ref<game::Squad> squad = layer->CurrentSquad();

    // The leader's slot takes a unit from outside: the newcomer leads.
    layer->onUnitSelected(Payload({m_Units[3], objrt::Box(false)}));
    // x takes the place of a, which leaves the squad, so a formation of a, b, c becomes x, b, c.
    EXPECT_EQ(SavedFormation(0), (std::vector<int32_t>{x, b, c, 0, 0, 0}));
    EXPECT_EQ(layer->CurrentSquad()->m_leadeId, x);
    Frames(60);

    // The leader moved onto a filled slot: the two swap and it keeps leading.
    layer->setClickedUnit(0);
    // Picking a slot starts the description's slide; the pause keeps the next step from falling
    // into it.
    Frames(60);
    layer->onUnitSelected(Payload({m_Units[1], objrt::Box(true)}));
    // x was picked in slot 0 and b answered from slot 1, so the two ids change places. The
    // leadership goes by id, which is why x still leads from slot 1.
    EXPECT_EQ(SavedFormation(0), (std::vector<int32_t>{b, x, c, 0, 0, 0}));
    EXPECT_EQ(layer->CurrentSquad()->m_leadeId, x);
    Frames(60);

    // A squad unit moved onto an empty slot leaves its own slot empty.
    layer->onEmptyUnitClicked(Payload({objrt::Box(4), objrt::Box(false)}));
    layer->onUnitSelected(Payload({m_Units[2], objrt::Box(true)}));
    // c left slot 2 for slot 4, and slot 2 now holds 0 instead of a second copy of c.
    EXPECT_EQ(SavedFormation(0), (std::vector<int32_t>{b, x, 0, 0, c, 0}));
    Frames(60);

    // Clearing a slot empties it; the leader's id stays.
    layer->setClickedUnit(1);
    Frames(60);
    // A null unit is the selection's way of asking for the slot to be emptied.
    layer->onUnitSelected(Payload({nullptr, objrt::Box(false)}));
    EXPECT_EQ(SavedFormation(0), (std::vector<int32_t>{b, 0, 0, 0, c, 0}));
    // The id remains although x is no longer in a slot, so a squad's leader id may name a unit
    // that none of its slots holds.
    EXPECT_EQ(layer->CurrentSquad()->m_leadeId, x);
    (void)a;
    (void)squad;
}

// The unit selection grid reports no squad, so a squad unit can come back without its
// in-squad flag: it is moved all the same, never put in the squad twice, and the leader
// it replaces keeps leading.
TEST_F(SquadLayerTest, ASquadUnitPickedWithoutItsInSquadFlagIsMovedNotCopied)
{
    ThreeInSquad();
    const int32_t a = Id(m_Units[0]), b = Id(m_Units[1]), c = Id(m_Units[2]);
    Ref<SquadSelectionHandler> layer = Open();
    Frames(60);
    layer->setClickedUnit(0);
    Frames(60);
    // The flag says the unit is from outside, yet c already stands in slot 2. Trusting the flag
    // would give c, b, c; the squad's own content decides, and a goes to slot 2.
    layer->onUnitSelected(Payload({m_Units[2], objrt::Box(false)}));
    EXPECT_EQ(SavedFormation(0), (std::vector<int32_t>{c, b, a, 0, 0, 0}));
    EXPECT_EQ(layer->CurrentSquad()->m_leadeId, a) << "a unit moved within the squad takes no leadership";
}

TEST_F(SquadLayerTest, SetLeaderMarksTheNewLeaderAndIsSavedWithTheNextChange)
{
    ThreeInSquad();
    Ref<SquadSelectionHandler> layer = Open();
    Frames(60);
    // Picks the third slot, which the leader button acts on.
    layer->setClickedUnit(2);
    layer->onSetLeaderButtonClicekd();
    EXPECT_EQ(layer->CurrentSquad()->m_leadeId, Id(m_Units[2]));
    objrt::RootedVector<Ref<SquadUniItem>> slots = Slots(layer, 0);
    EXPECT_TRUE(slots[2]->m_isLeader);
    EXPECT_FALSE(slots[2]->m_leaderIndicator->get_activeSelf()) << "the slot shows no leader mark";
    EXPECT_FALSE(slots[0]->m_leaderIndicator->get_activeSelf());
    // The squad in the layer already names the new leader while the saved formation still has the
    // old one; the two agree again after the next change of a slot.
    EXPECT_EQ(Player()->GetLeaderIDForFormation(0), m_Units[0]->get_ID()) << "not written yet";
    Frames(60);
    // Filling an empty slot has nothing to do with the leader and is used here as the change that
    // causes a save.
    layer->onEmptyUnitClicked(Payload({objrt::Box(3), objrt::Box(false)}));
    layer->onUnitSelected(Payload({m_Units[4], objrt::Box(false)}));
    EXPECT_EQ(Player()->GetLeaderIDForFormation(0), m_Units[2]->get_ID());
}

// A squad slot keeps the unit item's own leader handling: the new leader's slot has the
// leader's text on its mark and is flagged as the leader, but the mark stays hidden on
// every slot; the ally's slot still shows its own mark.
class SquadSlotLeaderMarkTest : public SquadLayerTest
{
};

TEST_F(SquadSlotLeaderMarkTest, TheLeaderSlotLabelsItsMarkAndKeepsItHidden)
{
    ThreeInSquad();
    Ref<SquadSelectionHandler> layer = Open();
    Frames(60);
    // The mark is inactive, so its label is found only by asking for inactive children too. An
    // indicator without a label gives an empty text, which fails the comparison below.
    auto markText = [](const Ref<SquadUniItem>& slot) {
        auto labels = slot->m_leaderIndicator->GetComponentsInChildren<game::UILabel>(true);
        return labels && labels->Length() > 0 ? objrt::ToUtf8((*labels)[0]->get_text()) : std::string();
    };
    // Loaded the same way as the game loads it, so the check does not depend on the language or on
    // the wording.
    const std::string leaderText =
        objrt::ToUtf8(game::SqlText::LoadSqlText(S("LEADER_TEXT"), layer->get_gameObject()));
    // Slot 0 leads from the start; slot 2 shows that the text and the flag come with a change of
    // leader.
    for (int32_t leader : {0, 2})
    {
        SCOPED_TRACE(leader);
        layer->setClickedUnit(leader);
        layer->onSetLeaderButtonClicekd();
        objrt::RootedVector<Ref<SquadUniItem>> slots = Slots(layer, 0);
        ASSERT_GE(slots.size(), 3u);
        EXPECT_TRUE(slots[leader]->m_isLeader);
        EXPECT_FALSE(slots[leader]->m_isFriend);
        EXPECT_EQ(markText(slots[leader]), leaderText);
        // The ally's slot is passed over, because it may show a mark of its own.
        for (size_t i = 0; i < slots.size(); ++i)
            if (static_cast<int32_t>(i) != layer->CurrentSquad()->m_allyPosIdx)
            {
                EXPECT_FALSE(slots[i]->m_leaderIndicator->get_activeSelf()) << "slot " << i;
            }
        // Ends the slide begun by the pick, before the loop picks another slot.
        Frames(60);
    }
}

TEST_F(SquadLayerTest, ATouchWhileTheDescriptionSlidesIsIgnored)
{
    ThreeInSquad();
    Ref<SquadSelectionHandler> layer = Open();
    Frames(60);
    // Raised without waiting afterwards, so the slide it starts is still running when the next
    // touch comes.
    layer->onUnitClicked(Payload({objrt::Box(1)}));
    EXPECT_EQ(layer->m_selectedUnitFormationPos, 1);
    ASSERT_TRUE(layer->m_descWinSlideTask && layer->m_descWinSlideTask->get_Running());
    // The arrow's collider is off during the slide, so it cannot be pressed while the window is
    // moving.
    EXPECT_FALSE(layer->m_btnLeftArrow->GetComponent<VE::Collider>()->get_enabled()) << "the arrows wait";
    layer->onUnitClicked(Payload({objrt::Box(2)}));
    EXPECT_EQ(layer->m_selectedUnitFormationPos, 1);
    Frames(60);
    EXPECT_TRUE(layer->m_btnLeftArrow->GetComponent<VE::Collider>()->get_enabled());
    // The same touch that was ignored above now counts, so the slide was the reason and not the
    // slot.
    layer->onUnitClicked(Payload({objrt::Box(2)}));
    EXPECT_EQ(layer->m_selectedUnitFormationPos, 2);
}

TEST_F(SquadLayerTest, ThePassiveSkillsLineJoinsTheNamesOfTheSkillsAboveZero)
{
    ThreeInSquad();
    Ref<SquadSelectionHandler> layer = Open();
    auto name = [&](const char* key) {
        return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), layer->get_gameObject()));
    };
    // An id becomes a text key by padding it to five digits: 12 gives SKN_00012. A zero means no
    // skill and adds neither a name nor a comma.
    EXPECT_EQ(objrt::ToUtf8(layer->GetPassiveSkillText(0, 12, 0)), name("SKN_00012"));
    // The middle zero leaves no gap: 5 and 7 are joined by a single comma.
    EXPECT_EQ(objrt::ToUtf8(layer->GetPassiveSkillText(5, 0, 7)), name("SKN_00005") + ", " + name("SKN_00007"));
    EXPECT_EQ(objrt::ToUtf8(layer->GetPassiveSkillText(0, 0, 0)), "");
}

TEST_F(SquadLayerTest, AnEmptySlotEmptiesTheWindowAndTheAllyLeavesItAsItIs)
{
    ThreeInSquad();
    Ref<SquadSelectionHandler> layer = Open();
    Frames(60);
    // Makes sure there is something to empty, since the checks below would also pass on a window
    // that was blank from the start.
    ASSERT_NE(Text(layer->m_valueAtk), "");
    // Sets the picked unit directly and refills the window, without a click and so without a slide
    // to wait for.
    layer->m_selectedUnit = nullptr;
    layer->populateUnitDescWindow();
    EXPECT_EQ(Text(layer->m_valueAtk), "");
    EXPECT_EQ(Text(layer->m_labelUnitName), "");
    EXPECT_FALSE(layer->m_currentUnit);
}

class SquadTabsTest : public SquadsFixture
{
protected:
    // Builds the smallest tab list that works: a root with the list handler, and beneath it one
    // tab with its background and caption to serve as the template.
    Ref<SquadTabListHandler> Tabs()
    {
        Ref<VE::GameObject> root = Make("Tabs");
        // Switched off while it is put together, so the components do not wake until the template
        // and the references between them are in place.
        root->SetActive(false);
        Ref<SquadTabListHandler> tabs = root->AddComponent<SquadTabListHandler>();
        Ref<VE::GameObject> tab = Make("Tab", root);
        Ref<SquadTabListItem> item = tab->AddComponent<SquadTabListItem>();
        item->m_bgSprite = Make("Bg", tab)->AddComponent<game::UISprite>();
        item->m_labelSquadTab = Label("Caption", tab);
        item->m_List = root;
        tabs->m_listItemTemplate = tab;
        root->SetActive(true);
        return tabs;
    }
    // Reads the tabs the handler has created, not the template, so it is valid after
    // CreateListWithSquadIndex.
    static Ref<SquadTabListItem> Tab(const Ref<SquadTabListHandler>& tabs, int32_t i)
    {
        return tabs->m_createdItems->get_Item(i)->GetComponent<SquadTabListItem>();
    }
};

TEST_F(SquadTabsTest, ATouchDuringAResizeIsIgnoredAndTheExpandedTabNamesItsSquad)
{
    Ref<SquadTabListHandler> tabs = Tabs();
    tabs->CreateListWithSquadIndex(0, 3, 3, game::ListType::Horizontal, false);
    ASSERT_EQ(tabs->m_createdItems->get_Count(), 3);
    EXPECT_TRUE(tabs->get_isResizing());
    // The list is still resizing from its creation, so this selection must have no effect and tab
    // 0 stays selected.
    Tab(tabs, 2)->OnThisItemSelected();
    EXPECT_EQ(tabs->get_SelectedItemIndex(), 0) << "ignored while resizing";
    Frames(60);
    ASSERT_FALSE(tabs->get_isResizing());
    const std::string squad = objrt::ToUtf8(game::SqlText::LoadSqlText(S("SQUAD_TEXT"), tabs->get_gameObject()));
    // The expanded tab has room for the squad word and its number, and the others show the number
    // alone.
    EXPECT_EQ(Text(Tab(tabs, 0)->m_labelSquadTab), squad + " 1");
    EXPECT_EQ(Text(Tab(tabs, 1)->m_labelSquadTab), "2");
    Tab(tabs, 2)->OnThisItemSelected();
    EXPECT_EQ(tabs->get_SelectedItemIndex(), 2);
    // The resize started by this selection has to end before the tabs report their new state.
    Frames(60);
    EXPECT_TRUE(Tab(tabs, 2)->get_isExpanded());
    EXPECT_FALSE(Tab(tabs, 0)->get_isExpanded());
    EXPECT_EQ(Text(Tab(tabs, 0)->m_labelSquadTab), "1");
    EXPECT_EQ(Text(Tab(tabs, 2)->m_labelSquadTab), squad + " 3");
}

TEST_F(SquadLayerTest, ASlotReportsItsReleaseAndADragReportsNothing)
{
    m_Units = {Own(3901), Own(3902)};
    // Rank 3 gives the mark "+2" checked below, while the first unit is left at the rank it was
    // made with.
    m_Units[1]->rank = 3;
    Formations({{Id(m_Units[0]), Id(m_Units[1]), 0, 0, 0, 0}}, {m_Units[0]->get_ID()});
    Ref<SquadSelectionHandler> layer = Layer();
    // Fills the slots without opening the layer through its usual path.
    layer->getFormation(false);
    std::vector<std::string> heard;
    auto onUnit = objrt::NewDelegate<::UlviAction>(
        [&](Args a) { heard.push_back("unit " + std::to_string(objrt::Unbox<int32_t>((*a)[0]))); });
    auto onEmpty = objrt::NewDelegate<::UlviAction>([&](Args a) {
        // Writes down both parts of the payload, the slot's index and the ally flag, so one
        // comparison covers the order and the content of the events.
        heard.push_back("empty " + std::to_string(objrt::Unbox<int32_t>((*a)[0])) + " " +
                        (objrt::Unbox<bool>((*a)[1]) ? "true" : "false"));
    });
    // The layer is not listening: the slots' events alone are heard.
    layer->get_gameObject()->SetActive(false);
    objrt::AddHandler(game::UnitItem::S().OnUnitClicked, onUnit);
    objrt::AddHandler(game::UnitItem::S().OnEmptyUnitClicked, onEmpty);
    objrt::RootedVector<Ref<SquadUniItem>> slots = Slots(layer, 0);
    ASSERT_EQ(slots.size(), 6u);
    // A press and its release make one report, so a slot that reported both would add a second
    // line here.
    slots[1]->OnPress(true);
    slots[1]->OnPress(false);
    slots[3]->OnPress(true);
    slots[3]->OnPress(false);
    slots[0]->OnPress(true);
    // The drag between press and release turns the touch into a scroll of the list, and the
    // release must then stay silent.
    slots[0]->OnDrag(VE::Vector2(12, 0));
    slots[0]->OnPress(false);
    // An empty slot marked as the ally's reports as empty with the flag true; slot 3 above gave
    // false.
    slots[2]->m_isFriend = true;
    slots[2]->OnPress(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"unit 1", "empty 3 false", "empty 2 true"}));
    const std::string rank = Text(slots[1]->m_valueLabelPromoteRank);
    // The text starts with the unit's rank colour, and the number is the rank less one: 3 gives
    // "+2".
    EXPECT_EQ(rank, objrt::ToUtf8(m_Units[1]->GetPromoRankColor()) + "+2");
    EXPECT_TRUE(slots[1]->m_imagePromoteBg->get_activeSelf());
    EXPECT_FALSE(slots[0]->m_imagePromoteBg->get_activeSelf()) << "rank 1 shows no mark";
    // Both handlers write into the local list, while the events are static, so they must not stay
    // connected after the test returns.
    objrt::RemoveHandler(game::UnitItem::S().OnUnitClicked, onUnit);
    objrt::RemoveHandler(game::UnitItem::S().OnEmptyUnitClicked, onEmpty);
}

// A slot's icon and its thumbnail.
class SquadSlotIconTest : public SquadLayerTest
{
};

TEST_F(SquadSlotIconTest, TheIconShowsOnlyOnceItsThumbnailIsThere)
{
    ThreeInSquad();
    Ref<SquadSelectionHandler> layer = Open();
    Frames(60);
    objrt::RootedVector<Ref<SquadUniItem>> slots = Slots(layer, 0);
    ASSERT_EQ(slots.size(), 6u);
    Ref<game::UnitAssetService> assets = UlviBase::Service::Get<game::UnitAssetService>();
    ASSERT_TRUE(assets);
    // The slot does hold a unit, so the hidden icon comes from the missing picture and not from an
    // empty slot.
    EXPECT_FALSE(slots[0]->m_textureUnitIcon->get_gameObject()->get_activeSelf()) << "no thumbnail, no icon";
    // The thumbnail arrives: the slot shown again shows it.
    Ref<game::MUnitData> record = assets->getMUnitFromID(m_Units[0]->unit_id);
    ASSERT_TRUE(record);
    // The collection may not have been created yet, and the thumbnail needs one to be put in. An
    // existing collection is kept.
    if (!assets->m_unitAssets)
        assets->m_unitAssets = objrt::New<game::UnitAssetCollection>();
    // Stored under the record's display unit and the thumbnail type. The picture's content does
    // not matter here, so a 4 x 4 texture will do.
    assets->m_unitAssets->setAsset(record->get_DisplayUnit(), game::UNIT_ASSET_TYPE::THUMB,
                                   objrt::New<VE::Texture2D>(4, 4));
    // Putting the same unit in again makes the slot look for its thumbnail afresh. The arrival
    // alone is not what this test relies on.
    slots[0]->initUnit(m_Units[0]);
    Frames(2);
    EXPECT_TRUE(slots[0]->m_textureUnitIcon->get_gameObject()->get_activeSelf());
}
}
