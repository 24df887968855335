// The home screen's dial menu in a running player on the virtual clock, with the
// game bundle's popups: items placed, tinted and scaled along the path, announced
// once per arrival at the selection point, the snap targets, turning by one both
// ways, the page dot after the spring, the gears, the locks by the player's level,
// and the clicks: the item-limit popup before anything, the area selection, the
// arena's lock, the vortex event, the bounty note and the achievement shortcut.
#include "runtime/assets/AssetLoading.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "tests/lists/DialTestSupport.h"
#include "tests/text/TextTestSupport.h"

#include "game/data/player/PlayerRecords.h"
#include "game/debug/MorvaCheatLayerHandler.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/Encryption.h"
#include "game/online/AnalyticsManager.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/online/GameStatus.h"
#include "game/ui/lists/AchievementListItem.h"
#include "game/ui/GeneralPopups.h"
#include "game/ui/Extensions.h"
#include "game/ui/UIButtonAction.h"
#include "game/widgets/SpringPanel.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The engine classes the bundle's prefabs need, entered before the first test's
// player starts the object model (once per process).
const bool kEngineClasses = [] {
    // The initialiser of a namespace-scope constant runs before main, which puts these four
    // registrations ahead of every SetUp. The returned true merely gives the constant a value.
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    AddClassRegistration(&RegisterAssetClasses);
    return true;
}();

using namespace dial_test;
using game::DialMenuItem;
using VE::Vector3;

// The shell's hook is a plain function without state, so a test changes its answer through this
// global: 0 for offline, 2 for online. SetUp puts it back to 2.
int g_Reachability = 2;
int Reachability()
{
    return g_Reachability;
}

// The popup texts expected below are built from these rows: FEATURE_LOCKED_DESC with ARENA_TEXT
// and 10 reads "Arena opens at level 10."
const std::vector<text_test::Row> kRows = {
    {"OK_TEXT", "OK", "", "", "", ""},
    {"FEATURE_LOCKED_TITLE", "Locked", "", "", "", ""},
    {"FEATURE_LOCKED_DESC", "{0} opens at level {1}.", "", "", "", ""},
    {"ARENA_TEXT", "Arena", "", "", "", ""},
    {"VORTEX_TEXT", "Vortex", "", "", "", ""},
    {"POPUP_CONNECTION_ERROR_TEXT", "No connection", "", "", "", ""},
    {"POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT", "Check the network.", "", "", "", ""},
};

class DialTest : public text_test::TextFixture
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        // The analytics' view counts are kept encrypted with the deployment's key.
        UlviBase::DeploymentSettings::LoadFrom(System::String::NewUtf8(VANTA_TEST_DEPLOYMENT_SETTINGS));
        // Read from the settings loaded just above, so the two steps cannot change places.
        VantaExtensions::EncryptionExtensions::S().SecurityKey =
            UlviBase::DeploymentSettings::Get(UlviBase::DeploymentSettings::kSecurityKey);
        LoadBundlePrefabs();
        UseDatabase(kRows);
        // The unchanged hooks are kept for TearDown. The test's set starts as a copy of them, so
        // that only the reachability answer differs.
        m_SavedHooks = GetShellQueryHooks();
        ShellQueryHooks hooks = m_SavedHooks;
        g_Reachability = 2;
        hooks.internetReachability = &Reachability;
        SetShellQueryHooks(&hooks);
        m_Player.Install(12);
        m_Announced.clear();
        // The delegate writes straight into the fixture's vector, so it must be taken off the
        // event before the fixture goes away.
        auto* selected = &m_Announced;
        m_OnSelected = objrt::NewDelegate<UlviAction>([selected](Ref<objrt::Array<Ref<System::Object>>> args) {
            selected->push_back(objrt::ToUtf8((*args)[0].As<VE::GameObject>()->get_name()));
        });
        DialMenuItem::add_OnMenuItemisSelected(m_OnSelected);
    }
    void TearDown() override
    {
        // The event is static and outlives the test; removing takes the same delegate that was
        // added, which is why m_OnSelected keeps it.
        DialMenuItem::remove_OnMenuItemisSelected(m_OnSelected);
        m_Dial = Dial();
        m_Player.Reset();
        SetShellQueryHooks(&m_SavedHooks);
        // Opening the area selection leaves this flag set, and the next test must not start with a
        // scene change under way.
        game::GameStatus::set_LoadingScene(false);
        TextFixture::TearDown();
    }
    void Build(int32_t cells = 5)
    {
        m_Dial = BuildDial(cells);
        Frames(1);
    }
    // Moves the dial (and its window the other way) by dx, then lets the items follow.
    void Turn(float dx)
    {
        // Five cells of 100 make a full turn of 500, and an item's place on the path falls by dx /
        // 500: -75 moves item 0 from 0 to 0.15, and +100 brings item 1 from 0.2 to 0.
        m_Dial.panel->MoveRelative(Vector3(dx, 0, 0));
        Frames(1);
    }
    // A fixed number of frames, not a wait for the spring's end; callers check the position
    // afterwards with a small tolerance.
    void Settle(int frames = 120) { Frames(frames); }
    static objrt::RootedVector<Ref<game::GeneralInfoPopupHandler>> InfoPopups()
    {
        objrt::RootedVector<Ref<game::GeneralInfoPopupHandler>> shown;
        auto found = VE::Object::FindObjectsOfType<game::GeneralInfoPopupHandler>();
        // A search that returns null ends the loop at once and gives an empty list.
        for (int32_t i = 0; found && i < found->Length(); ++i)
            shown.push_back((*found)[i]);
        return shown;
    }
    static std::vector<std::string> Views()
    {
        std::vector<std::string> views;
        // A match at position 0 is a test for the prefix, whose 15 characters are then cut off to
        // leave the view's name. The lines add up over a test, so later expectations include the
        // earlier views.
        for (const std::string& line : game_test::ViewsAndShops())
            if (line.rfind("trackViewCount ", 0) == 0)
                views.push_back(line.substr(15));
        return views;
    }
    // Calls the handler directly, without a touch or a collider, so an item can be clicked
    // wherever it is on the path and whether or not it is locked.
    void Click(int i) { m_Dial.Menu(i)->OnDialMenuButtonClicked(nullptr); }
    float ScaleOf(int i) { return m_Dial.Item(i)->get_transform()->get_localScale().x; }
    float TintOf(int i)
    {
        // The red channel stands for the whole tint.
        return m_Dial.Menu(i)->m_bgSprite->GetComponent<game::UISprite>()->get_color().r;
    }
    int DotShown()
    {
        int shown = -1;
        // The shown dot is recognised by its larger scale. The first of equal dots wins, and
        // without a dot above zero scale the result is -1.
        float best = 0;
        for (int32_t i = 0; i < m_Dial.dots->m_indicatorList->get_Count(); ++i)
        {
            const float s = m_Dial.dots->m_indicatorList->get_Item(i)->get_transform()->get_localScale().x;
            if (s > best)
                best = s, shown = i;
        }
        return shown;
    }

    ShellQueryHooks m_SavedHooks;
    DialPlayer m_Player;
    Dial m_Dial;
    Ref<UlviAction> m_OnSelected;
    std::vector<std::string> m_Announced;
};

TEST_F(DialTest, ItemsRideThePathDarkerAndSmallerAwayFromTheSelectionPoint)
{
    Build();
    ASSERT_EQ(m_Dial.list->m_createdItems->get_Count(), 5);
    EXPECT_EQ(m_Dial.list->m_totalCellWidthAndGap, 100);
    EXPECT_EQ(m_Dial.list->m_totalDialMenuWidth, 500);
    // The path is longer than the row of cells, so an item's share of it is more than the 100 by
    // which the dial moves for one cell.
    EXPECT_GT(m_Dial.list->m_pathLength, 500.0f);
    EXPECT_FLOAT_EQ(m_Dial.list->m_pathLengthPerItem, m_Dial.list->m_pathLength / 5);
    // Item i starts at i / 5 of the path; the first sits at the selection point.
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(m_Dial.Menu(i)->m_originalPercentageLocation, i / 5.0f) << i;
    Ref<DialMenuItem> item = m_Dial.Menu(2);
    struct Case
    {
        float t, tint, scale, x, y;
    };
    // From the far side of the path to the selection point. Neither value follows a straight line:
    // at a quarter the tint is 0.5, where halfway between 0.3 and 1.0 would be 0.65, and the scale
    // is 1.0 instead of 0.95.
    for (const Case& c : {Case{0.5f, 0.3f, 0.6f, 0, 100}, Case{0.25f, 0.5f, 1.0f, -80, 0}, Case{0.0f, 1.0f, 1.3f, 0, -100}})
    {
        // Places the item directly, so the dial itself stays where it is.
        item->putOnDialPath(c.t);
        EXPECT_FLOAT_EQ(TintOf(2), c.tint) << c.t;
        EXPECT_FLOAT_EQ(ScaleOf(2), c.scale) << c.t;
        EXPECT_NEAR(item->get_transform()->get_position().x, c.x, 1e-3f) << c.t;
        EXPECT_NEAR(item->get_transform()->get_position().y, c.y, 1e-3f) << c.t;
    }
    EXPECT_EQ(m_Dial.Menu(2)->m_lockIcon->GetComponent<game::UISprite>()->get_color().r, 1.0f);
    // The dots: one a created item, the first shown.
    EXPECT_EQ(m_Dial.dots->m_indicatorList->get_Count(), 5);
    EXPECT_EQ(DotShown(), 0);
}

TEST_F(DialTest, AnItemIsAnnouncedOncePerArrivalAndTheZoneEndsAreOutside)
{
    Build();
    Frames(5);
    EXPECT_EQ(m_Announced, (std::vector<std::string>{"0"})) << "staying in the zone announces once";
    EXPECT_EQ(m_Dial.panel->m_selectedIdx, 0);
    // Item 0 at 0.15 is outside, item 4 at 0.95 inside.
    Turn(-75);
    EXPECT_FLOAT_EQ(m_Dial.Menu(0)->m_currentPercentageLocation, 0.15f);
    // An item holds its own index while it is in the zone around the selection point and -1
    // outside it. The zone runs from 0.85 through 0 to 0.15, with both ends left out.
    EXPECT_EQ(m_Dial.Menu(0)->m_selectedIdx, -1);
    EXPECT_EQ(m_Dial.Menu(4)->m_selectedIdx, 4);
    // The dial is now at -74, which puts item 0 at 0.148, just inside the zone. Item 4 at 0.948
    // has not left it, so it is not announced again.
    Turn(1);
    EXPECT_EQ(m_Dial.Menu(0)->m_selectedIdx, 0);
    // Turned the other way item 0 at 0.85 is outside, item 1 at 0.05 inside.
    Turn(74 + 75);
    EXPECT_NEAR(m_Dial.Menu(0)->m_currentPercentageLocation, 0.85f, 1e-6f);
    EXPECT_EQ(m_Dial.Menu(0)->m_selectedIdx, -1);
    // The dial is at 74 and item 0 at 0.852, inside again. Item 1 at 0.052 has stayed in the zone,
    // so the last entry in the list is item 0's.
    Turn(-1);
    EXPECT_EQ(m_Dial.Menu(0)->m_selectedIdx, 0);
    EXPECT_EQ(m_Announced, (std::vector<std::string>{"0", "4", "0", "1", "0"}));
}

TEST_F(DialTest, SnapTargetsWholeCellsAwayFromTheStartOrBackTowardsIt)
{
    Build();
    Ref<game::DialDraggablePanel> panel = m_Dial.panel;
    // 140 is 1.4 cells, so the two drag directions have different whole cells to snap to.
    Turn(-140);
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = m_Dial.Item(0);
    // The path reaches about 80 to the side, so a stays below 1 and its ceil is 1. The first
    // target is therefore -(1 + 1) * 100 = -200, and the second is -100.
    const float a = std::fabs(m_Dial.Item(0)->get_transform()->get_position().x) / 100.0f;
    ASSERT_GT(a, 0.0f);
    // Dragged towards −x: round(1.4) + ceil(|a|) cells; towards +x: floor(1.4).
    panel->m_bDragDirection = false;
    panel->CalculateConstrain(args);
    EXPECT_EQ(panel->m_constraintAmount, Vector3(-(1 + std::ceil(a)) * 100, 0, 0));
    EXPECT_EQ(panel->m_selectedIdx, 0);
    panel->m_bDragDirection = true;
    panel->CalculateConstrain(args);
    EXPECT_EQ(panel->m_constraintAmount, Vector3(-100, 0, 0));
    // Off the path the item's own place is the target.
    m_Dial.list->m_bFollowPath = false;
    (*args)[0] = m_Dial.Item(3);
    // The index follows the item handed in, and the target is the negative of its local x, the
    // move that brings the item to the centre.
    panel->CalculateConstrain(args);
    EXPECT_EQ(panel->m_constraintAmount, Vector3(-m_Dial.Item(3)->get_transform()->get_localPosition().x, 0, 0));
    EXPECT_EQ(panel->m_selectedIdx, 3);
    // Anything but an object in the first place changes nothing.
    (*args)[0] = objrt::Box(Vector3(1, 2, 3));
    // A boxed vector is not a game object and null is not an array; both calls have to leave the
    // index at 3.
    panel->CalculateConstrain(args);
    panel->CalculateConstrain(nullptr);
    EXPECT_EQ(panel->m_selectedIdx, 3);
}

TEST_F(DialTest, ATargetOfZeroSpringsBackAndATinyOneIsIgnored)
{
    Build();
    Ref<game::DialDraggablePanel> panel = m_Dial.panel;
    // A target this small but not zero counts as nothing to do: the call returns false and does
    // not even add a spring. An exact zero, tried next, is a real target.
    panel->m_constraintAmount = Vector3(0.0005f, 0, 0);
    EXPECT_FALSE(panel->RestrictWithinBounds(false));
    EXPECT_FALSE(m_Dial.root->GetComponent<game::SpringPanel>());
    // Moves the dial off its start, so that a target of zero has a way to go back.
    panel->MoveRelative(Vector3(30, 0, 0));
    panel->m_constraintAmount = Vector3(0, 0, 0);
    EXPECT_TRUE(panel->RestrictWithinBounds(false));
    Ref<game::SpringPanel> spring = m_Dial.root->GetComponent<game::SpringPanel>();
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->target, Vector3(0, 0, 0));
    Settle();
    EXPECT_NEAR(m_Dial.Pos().x, 0.0f, 0.01f);
    // Without the spring the dial is there at once.
    panel->dragEffect = game::DialDraggablePanel::DragEffect::Momentum;
    // The argument is the same false as before, so it is the drag effect alone that decides
    // between a spring and an immediate move.
    panel->m_constraintAmount = Vector3(-200, 0, 0);
    EXPECT_TRUE(panel->RestrictWithinBounds(false));
    EXPECT_EQ(m_Dial.Pos(), Vector3(-200, 0, 0));
    // The clip range moves by as much as the panel, the other way: -200 and 200 cancel out.
    EXPECT_EQ(m_Dial.clip->get_clipRange().x, 200.0f) << "the window stays on screen";
}

TEST_F(DialTest, TurningByOneWrapsAndTheSpringsEndShowsTheDot)
{
    Build();
    // Item 0 has to arrive at the selection point first, since turning by one starts from the
    // selected index.
    Frames(2);
    Ref<game::DialDraggablePanel> panel = m_Dial.panel;
    ASSERT_EQ(panel->m_selectedIdx, 0);
    panel->ScrollLeftByOne();
    // The index changes with the call itself, while the dial's position follows over the spring's
    // frames.
    EXPECT_EQ(panel->m_selectedIdx, 4) << "left from the first is the last";
    Settle();
    // At -100 item 4 is at 0.8 + 0.2 = 1, which is the selection point again after a full round.
    EXPECT_NEAR(m_Dial.Pos().x, -100.0f, 0.01f);
    EXPECT_EQ(panel->m_selectedIdx, 4);
    EXPECT_EQ(DotShown(), 1) << "(5 - 4) mod 5";
    // The selected item's effect runs, the others' do not.
    EXPECT_TRUE((*m_Dial.Menu(4)->m_fx)[4]->get_activeSelf());
    // Index 4 is also the place of entry 0's own effect, as the checks below show, so this really
    // tests that the unselected item's effect is off.
    EXPECT_FALSE((*m_Dial.Menu(0)->m_fx)[4]->get_activeSelf());
    panel->ScrollRightByOne();
    EXPECT_EQ(panel->m_selectedIdx, 0) << "right from the last is the first";
    Settle();
    EXPECT_NEAR(m_Dial.Pos().x, 0.0f, 0.01f);
    EXPECT_EQ(DotShown(), 0);
    EXPECT_TRUE((*m_Dial.Menu(0)->m_fx)[4]->get_activeSelf()) << "entry 0's effect is the fifth object";
    EXPECT_FALSE((*m_Dial.Menu(0)->m_fx)[0]->get_activeSelf());
    panel->ScrollRightByOne();
    EXPECT_EQ(panel->m_selectedIdx, 1);
    Settle();
    EXPECT_NEAR(m_Dial.Pos().x, 100.0f, 0.01f);
    // Item 1 is selected: (5 - 1) mod 5 is 4, so the dots run the opposite way to the entries.
    EXPECT_EQ(DotShown(), 4);
}

TEST_F(DialTest, GearsTurnWithTheDial)
{
    Build();
    Ref<VE::GameObject> host = Child("Gears", nullptr);
    // The object is off while the handler is added and given its gears, so that enabling it finds
    // all three in place.
    host->SetActive(false);
    Ref<game::DialGearHandler> gears = host->AddComponent<game::DialGearHandler>();
    gears->m_GearSmall = Child("Small", host);
    gears->m_GearMid = Child("Mid", host);
    gears->m_GearBig = Child("Big", host);
    host->SetActive(true);
    m_Dial.panel->MoveRelative(Vector3(30, 0, 0));
    auto z = [](const Ref<VE::GameObject>& g) { return g->get_transform()->get_localEulerAngles().z; };
    EXPECT_NEAR(z(gears->m_GearSmall), 30.0f, 1e-3f);
    // Angles are read as 0 to 360: for a move of 30 the middle gear turns back by half, 360 - 15,
    // and the big one by a third, 360 - 10.
    EXPECT_NEAR(z(gears->m_GearMid), 345.0f, 1e-3f);
    EXPECT_NEAR(z(gears->m_GearBig), 350.0f, 1e-3f);
    // Something else than a move is ignored; a disabled handler no longer turns.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = String::NewUtf8("30");
    gears->DragGear(args);
    host->SetActive(false);
    m_Dial.panel->MoveRelative(Vector3(30, 0, 0));
    // Still 30, which covers both the string argument and the second move, made while the
    // handler's object was off.
    EXPECT_NEAR(z(gears->m_GearSmall), 30.0f, 1e-3f);
}

TEST_F(DialTest, EntriesAboveThePlayersLevelAreLockedUntilTheLevelIsRaised)
{
    // Set before the dial is built, because the items take their first lock state from the level
    // at that time.
    m_Player.SetLevel(9);
    Build();
    struct Case
    {
        int entry;
        bool locked;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{4, true}})
    {
        Ref<DialMenuItem> item = m_Dial.Menu(c.entry);
        EXPECT_EQ(item->m_lockIcon->get_activeSelf(), c.locked) << c.entry;
        // The effect and the button sound are the reverse of the lock icon, so a locked entry has
        // neither.
        EXPECT_EQ(item->m_fxDisplayObject->get_activeSelf(), !c.locked) << c.entry;
        EXPECT_EQ(m_Dial.Item(c.entry)->GetComponent<game::UIButtonSound>()->get_enabled(), !c.locked) << c.entry;
    }
    // Level 10 opens the arena, 12 the vortex and the bounties; the debug menu's
    // maximum level checks again.
    m_Player.SetLevel(10);
    // Raised by hand after the level is set: the event carries no level, and the items look it up
    // from the player again.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::MorvaCheatLayerHandler::S().OnplayerMaxLevelEvent,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_FALSE(m_Dial.Menu(1)->m_lockIcon->get_activeSelf());
    EXPECT_TRUE(m_Dial.Menu(2)->m_lockIcon->get_activeSelf());
    m_Player.SetLevel(12);
    VantaExtensions::DelegateExtensions::InvokeEvent(game::MorvaCheatLayerHandler::S().OnplayerMaxLevelEvent,
                                                     objrt::Array<Ref<System::Object>>::New(0));
    EXPECT_FALSE(m_Dial.Menu(2)->m_lockIcon->get_activeSelf());
    EXPECT_TRUE(m_Dial.Menu(2)->m_fxDisplayObject->get_activeSelf());
}

TEST_F(DialTest, AFullInventoryShowsOnlyTheItemLimitPopup)
{
    Build();
    // 101 is just enough: once one is taken away at the end of the test, the inventory is no
    // longer full.
    m_Player.Get()->AddItem(3, 101);
    EXPECT_TRUE(DialMenuItem::IsItemCapacityFull());
    int village = 0;
    Ref<UlviAction> onVillage =
        objrt::NewDelegate<UlviAction>([&village](Ref<objrt::Array<Ref<System::Object>>>) { ++village; });
    DialMenuItem::add_OnShowVillageScreen(onVillage);
    Click(0);
    // Entry 0 is at the selection point and entry 3 is not. The capacity check comes before that
    // distinction, so both clicks end in the same popup and two are shown.
    Click(3);
    EXPECT_TRUE(Views().empty()) << "no entry opens";
    EXPECT_EQ(m_Dial.Pos(), Vector3(0, 0, 0)) << "nor does the dial turn";
    objrt::RootedVector<Ref<game::GeneralInfoPopupHandler>> popups = InfoPopups();
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(Text(popups[0]->m_labelTitle->get_text()), "Item Limit Exceeded");
    EXPECT_EQ(Text(popups[0]->m_labelMessage->get_text()),
              "Go to village to sell away your items or increase item capacity");
    EXPECT_EQ(Text(popups[0]->m_okBtnLabel->get_text()), "Go Village");
    popups[0]->get_GetOkButton()->GetComponent<game::UIButtonAction>()->OnClick();
    Frames(1);
    EXPECT_EQ(village, 1);
    EXPECT_TRUE(InfoPopups().empty()) << "the button closes all popups";
    // The delegate holds a reference to the local counter, so it must not stay on the static event
    // after the test returns.
    DialMenuItem::remove_OnShowVillageScreen(onVillage);
    // One slot fewer is not full.
    m_Player.Get()->DeductItem(3, 1);
    EXPECT_FALSE(DialMenuItem::IsItemCapacityFull());
}

TEST_F(DialTest, TheFirstEntryOpensTheAreaSelection)
{
    Build();
    Frames(1);
    Click(0);
    EXPECT_EQ(Views(), (std::vector<std::string>{"AreaSelect"}));
    EXPECT_TRUE(game::GameStatus::get_LoadingScene()) << "the change is under way";
    EXPECT_TRUE(InfoPopups().empty());
}

TEST_F(DialTest, AClickOnAnotherItemTurnsTheDialTowardsIt)
{
    Build();
    Frames(1);
    // Item 1 waits left of the selection point, item 0 (then) right of it.
    Click(1);
    EXPECT_EQ(m_Dial.panel->m_selectedIdx, 1);
    Settle();
    EXPECT_NEAR(m_Dial.Pos().x, 100.0f, 0.01f);
    // Item 0 is now at 0.8, on the other side, so the dial turns back by 100 instead of going
    // round by 400.
    Click(0);
    EXPECT_EQ(m_Dial.panel->m_selectedIdx, 0);
    Settle();
    EXPECT_NEAR(m_Dial.Pos().x, 0.0f, 0.01f);
    EXPECT_TRUE(Views().empty());
}

TEST_F(DialTest, TheArenaIsLockedBelowTenAndTheVortexBelowTwelve)
{
    m_Player.SetLevel(9);
    Build();
    Turn(100);
    Settle(2);
    // A click on an item that is not selected would just turn the dial, so the popups below mean
    // something only if this holds.
    ASSERT_EQ(m_Dial.Menu(1)->m_selectedIdx, 1);
    Click(1);
    objrt::RootedVector<Ref<game::GeneralInfoPopupHandler>> popups = InfoPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(Text(popups[0]->m_labelTitle->get_text()), "Locked");
    EXPECT_EQ(Text(popups[0]->m_labelMessage->get_text()), "Arena opens at level 10.");
    EXPECT_TRUE(Views().empty());
    // Clears the notice, and the frame after it lets the popup go, so that the next search finds
    // one popup and not two.
    Popups()->CloseAllPopups();
    Frames(1);

    // Offline the arena's entry shows the connection error, whose button goes home.
    // (A change already under way keeps this scene; the request still counts as a view.)
    g_Reachability = 0;
    // High enough for the arena, so the click gets past the lock and reaches the connection check.
    m_Player.SetLevel(10);
    Click(1);
    popups = InfoPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(Text(popups[0]->m_labelTitle->get_text()), "No connection");
    EXPECT_EQ(Text(popups[0]->m_labelMessage->get_text()), "Check the network.");
    game::GameStatus::set_LoadingScene(true);
    popups[0]->get_GetOkButton()->GetComponent<game::UIButtonAction>()->OnClick();
    Frames(1);
    EXPECT_EQ(Views(), (std::vector<std::string>{"MainScreen"}));
    game::GameStatus::set_LoadingScene(false);
    g_Reachability = 2;

    // The vortex opens at 12; its notice names that level.
    m_Player.SetLevel(11);
    // A second cell, so the dial is at 200 and item 2 is at 0.4 - 0.4 = 0.
    Turn(100);
    Settle(2);
    ASSERT_EQ(m_Dial.Menu(2)->m_selectedIdx, 2);
    Click(2);
    popups = InfoPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(Text(popups[0]->m_labelMessage->get_text()), "Vortex opens at level 12.");
    Popups()->CloseAllPopups();
    Frames(1);
    // The level is raised without the event that updates the locks, and the next click opens the
    // entry: a click goes by the player's level at that moment, not by the lock icon.
    m_Player.SetLevel(12);
    Click(2);
    // MainScreen is left over from the offline popup's button; this click adds VortexScene.
    EXPECT_EQ(Views(), (std::vector<std::string>{"MainScreen", "VortexScene"}));
    Ref<System::Object> eventType = m_Player.Get()->GetOtherData(String::NewUtf8("event-type"));
    EXPECT_EQ(Text(eventType.As<String>()), "Vortex");
}

TEST_F(DialTest, TheBountiesAreComingSoon)
{
    Build();
    // Three cells: item 3 goes from 0.6 to 0.
    Turn(300);
    Settle(2);
    ASSERT_EQ(m_Dial.Menu(3)->m_selectedIdx, 3);
    Click(3);
    objrt::RootedVector<Ref<game::GeneralInfoPopupHandler>> popups = InfoPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(Text(popups[0]->m_labelTitle->get_text()), "Bounty");
    EXPECT_EQ(Text(popups[0]->m_labelMessage->get_text()), "Coming Soon!");
    EXPECT_TRUE(Views().empty());
}

TEST_F(DialTest, TheAchievementShortcutActsThroughItsEntryOnly)
{
    Build();
    Ref<game::GameMetaManager> manager = game::GameUtility::GetMetaManager();
    // The record's id matches the achievementId given to the quest below, so the shortcut can find
    // its entry in the table.
    manager->PopulateTable(String::NewUtf8("achievement"),
                           Table(R"({"data": {"7": {"_id": 7, "tp": 12}}, "key": "1"})"));
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = String::NewUtf8("not an achievement");
    // An argument that is not an achievement is ignored, without a view being counted.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::AchievementListItem::S().onOngoingClicked, args);
    EXPECT_TRUE(Views().empty());
    Ref<game::AchievementData> quest = objrt::New<game::AchievementData>();
    quest->achievementId = 7;
    (*args)[0] = quest;
    // Whatever item is selected, only entry 0 opens the area selection.
    Turn(200);
    // Item 2 is selected now, yet the view is the area selection, and it is counted once although
    // the dial has five items.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::AchievementListItem::S().onOngoingClicked, args);
    EXPECT_EQ(Views(), (std::vector<std::string>{"AreaSelect"}));
}

TEST_F(DialTest, ADialWithoutCellsIsRefused)
{
    // The capture has to be in place before the dial is built, because the refusal is logged from
    // then on.
    vanta::test::LogCapture log;
    m_Dial = BuildDial(0);
    Frames(2);
    EXPECT_EQ(m_Dial.list->m_createdItems->get_Count(), 0);
    // One message in all: the frames that follow do not repeat it.
    EXPECT_EQ(Count(log, "A dial menu needs at least one cell of some width"), 1);
    m_Dial.panel->ScrollLeftByOne();
    m_Dial.panel->ScrollRightByOne();
    m_Dial.panel->OnSpringFinished();
    // Without items there is nothing to select, mark or light up, so these four calls must return
    // and leave the dial at zero.
    m_Dial.list->UpdateAllFx();
    EXPECT_EQ(m_Dial.Pos(), Vector3(0, 0, 0));
}

// The dial's panel keeps its real-time clock across a switch off and on.
class DialClockTest : public DialTest
{
};

TEST_F(DialClockTest, ReEnablingThePanelKeepsItsClock)
{
    m_Dial = BuildDial(5);
    Frames(3);
    Ref<game::DialDraggablePanel> panel = m_Dial.panel;
    Frames(30);
    // Moving the start back by half a second makes the update measure a time above zero. With a
    // delta of 0 a reset on enabling could not be told from a value that was kept.
    panel->mTimeStart -= 0.5f;
    panel->UpdateRealTimeDelta();
    const float started = panel->mTimeStart, delta = panel->mTimeDelta;
    ASSERT_GT(delta, 0.0f);
    panel->set_enabled(false);
    panel->set_enabled(true);
    // Compared exactly: the same stored values have to come through the switch, not ones measured
    // again.
    EXPECT_EQ(panel->mTimeStart, started);
    EXPECT_EQ(panel->mTimeDelta, delta);
}
}
