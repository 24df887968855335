// The home's side menu: its drop-down (closed at the start, the buttons' colliders on
// only once the 0.15 s unroll has finished), the indicators, the blocker over an open
// popup, the disabled menu, the ongoing-achievement shortcut, and the tournament tabs.
#include "api/Physics.h"
#include "game/data/records/AchievementRecords.h"
#include "game/screens/home/UISideMenu.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::NotifType;
using game::UIMenuDrop;
using game::UISideMenu;

// Builds the side menu from bare objects and drives it as taps would, through the drop-down's
// click and open or close calls and the menu's button handlers. Opening the list refreshes the
// indicators and the blocker, and starts the unroll that ends by switching the colliders on;
// closing undoes all of it at once. Events for opening, closing and ongoing achievements sit in
// static S() state shared between tests, so the tear-down resets them. The notification and
// tournament tests do without the menu.
class SideMenuTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        // The indicator test opens an info popup to bring up the blocker, and this supplies its
        // prefab.
        InfoPrefab();
    }
    void TearDown() override
    {
        // Drops the test's delegates: they capture counters on the test's stack by reference and
        // must not be called once it has returned.
        UIMenuDrop::S() = {};
        // The line above resets the whole state, speed included, so the unroll time is put back by
        // hand; the frame counts in the unroll test depend on 0.15 s.
        UIMenuDrop::S().animSpeed = 0.15f;
        game::AchievementLayerHandler::S() = {};
        PopupsFixture::TearDown();
    }
    static Ref<game::UISprite> Sprite(const Ref<VE::GameObject>& parent, const char* name)
    {
        return Make(name, parent)->AddComponent<game::UISprite>();
    }
    static Ref<VE::GameObject> Icon(const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> icon = Make("Notif", parent);
        icon->AddComponent<game::UISprite>();
        // Starts hidden, so an indicator seen active was switched on by the menu.
        icon->SetActive(false);
        return icon;
    }
    // The menu as the level carries it: the button with its drop-down, the list of
    // five buttons, the indicators and the blocker.
    Ref<UISideMenu> Menu()
    {
        Ref<VE::GameObject> side = Make("SideMenu");
        // Kept inactive until all fields are set, since the start-up of the drop-down and the menu
        // works on these references.
        side->SetActive(false);
        Ref<VE::GameObject> button = Make("MenuButton", side);
        Ref<VE::GameObject> list = Make("DropList", side);
        Ref<UIMenuDrop> drop = button->AddComponent<UIMenuDrop>();
        drop->m_dropList = list;
        drop->m_imgBackground = Sprite(side, "Background");
        drop->m_btnDropArrow = Sprite(button, "Arrow");
        Ref<UISideMenu> menu = side->AddComponent<UISideMenu>();
        menu->m_menuDrop = drop;
        menu->m_blocker = Make("Blocker", side);
        // Pointers to the menu's own fields, so that the loop stores each new button straight into
        // the menu.
        Ref<VE::GameObject>* buttons[] = {&menu->m_unitButton, &menu->m_storageButton, &menu->m_blacksmithButton,
                                          &menu->m_dailyQuestButton, &menu->m_achievementButton};
        for (Ref<VE::GameObject>* b : buttons)
        {
            *b = Make("Button", list);
            (*b)->AddComponent<VE::BoxCollider>();
            Sprite(*b, "Background");
        }
        // The icons hang under their buttons, so they can only be made after the loop. The storage
        // button gets none.
        menu->m_unitNotifIcon = Icon(menu->m_unitButton);
        menu->m_blacksmithNotifIcon = Icon(menu->m_blacksmithButton);
        menu->m_dailyNotifIcon = Icon(menu->m_dailyQuestButton);
        menu->m_achivementNotifIcon = Icon(menu->m_achievementButton);
        menu->m_mainArrowNotifIcon = Sprite(button, "MainNotif");
        // Start-up happens here: it collects the five buttons, switches off their colliders and
        // hides the blocker, as the first checks of the unroll test show.
        side->SetActive(true);
        return menu;
    }
    static int EnabledColliders(const Ref<UISideMenu>& menu)
    {
        // The true includes inactive objects, so a hidden list cannot pass for one whose colliders
        // are off.
        auto colliders = menu->m_menuDrop->m_dropList->GetComponentsInChildren<VE::Collider>(true);
        int n = 0;
        for (int i = 0; i < colliders->Length(); ++i)
            n += (*colliders)[i]->get_enabled() ? 1 : 0;
        return n;
    }
    static std::string SpriteOf(const Ref<VE::GameObject>& go)
    {
        return objrt::ToUtf8(go->GetComponentInChildren<game::UISprite>()->get_spriteName());
    }
    static bool Active(const Ref<VE::GameObject>& go) { return go->get_activeSelf(); }
};

// Needs no fixture, as the comparison is a static function of its two arguments. Each row is two
// inputs and the expected result; mixed pairs appear in both orders because the order must not
// matter, so red with green and green with red both give green.
TEST(SideMenuNotifTest, GreenWinsOverRedWhichWinsOverNone)
{
    const NotifType N = NotifType::None, G = NotifType::Green, R = NotifType::Red;
    const NotifType cases[][3] = {{N, N, N}, {N, R, R}, {R, N, R}, {R, R, R}, {R, G, G}, {G, R, G}, {G, N, G}, {N, G, G}};
    for (const auto& c : cases)
        EXPECT_EQ(UISideMenu::GetGreaterNotifType(c[0], c[1]), c[2]);
}

TEST_F(SideMenuTest, TheListStartsClosedAndTakesTouchesOnlyAfterTheUnroll)
{
    Ref<UISideMenu> menu = Menu();
    Ref<UIMenuDrop> drop = menu->m_menuDrop;
    EXPECT_FALSE(drop->m_bMenuOpen);
    EXPECT_EQ(drop->m_buttonList->get_Count(), 5);
    // Colliders are enabled when created, so zero shows that the start-up switched all five off.
    EXPECT_EQ(EnabledColliders(menu), 0);
    EXPECT_FALSE(Active(menu->m_blocker));
    int opened = 0, closed = 0;
    // Plain assignment replaces whatever handler the event held, so from here on an opening
    // reaches the counter alone.
    UIMenuDrop::S().OnOpenMenuEvent = objrt::NewDelegate<UlviAction>([&opened](Ref<objrt::Array<Ref<System::Object>>>) { ++opened; });
    UIMenuDrop::S().OnCloseMenuEvent = objrt::NewDelegate<UlviAction>([&closed](Ref<objrt::Array<Ref<System::Object>>>) { ++closed; });
    Step();
    // The same click handler opens a closed list and closes an open one; the state, event and
    // arrow change at once, the colliders later.
    drop->OnMenuClicked();
    EXPECT_TRUE(drop->m_bMenuOpen);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(objrt::ToUtf8(drop->m_btnDropArrow->get_spriteName()), "btn_drop_down_active");
    Step(6);  // 0.1 s: still unrolling
    EXPECT_EQ(EnabledColliders(menu), 0);
    // Steps are sixtieths of a second: six frames make 0.1 s, short of the 0.15 s unroll, and
    // twelve make 0.2 s, past it.
    Step(6);  // 0.2 s
    EXPECT_EQ(EnabledColliders(menu), 5);
    drop->OnMenuClicked();
    EXPECT_FALSE(drop->m_bMenuOpen);
    EXPECT_EQ(closed, 1);
    // Closing takes the touches away without a step in between, so a list that is rolling up
    // cannot be tapped.
    EXPECT_EQ(EnabledColliders(menu), 0);
    EXPECT_EQ(objrt::ToUtf8(drop->m_btnDropArrow->get_spriteName()), "btn_drop_down");
    // Closed within the unroll: the finished tween does not switch the list on.
    drop->OpenMenuDrop();
    // Three frames are 0.05 s, a third of the unroll, so the close comes while the tween is still
    // running.
    Step(3);
    drop->CloseMenuDrop();
    // Twenty frames, about 0.33 s, run well past the moment the unroll would have finished.
    Step(20);
    EXPECT_EQ(EnabledColliders(menu), 0);
}

TEST_F(SideMenuTest, IndicatorsFollowTheKeptStatesAndTheBlockerAnOpenPopup)
{
    Ref<UISideMenu> menu = Menu();
    Step();
    // The states are written straight into the menu's fields; it is the opening of the list that
    // turns them into icons.
    menu->m_unitNotifType = NotifType::Green;
    menu->m_blacksmithNotifType = NotifType::Red;
    menu->m_dailyNotifType = NotifType::Red;
    menu->m_achivementNotifType = NotifType::Green;
    menu->m_menuDrop->OpenMenuDrop();
    EXPECT_FALSE(Active(menu->m_blocker)) << "no popup open";
    EXPECT_TRUE(Active(menu->m_unitNotifIcon));
    EXPECT_EQ(SpriteOf(menu->m_unitNotifIcon), "indicator_green");
    EXPECT_TRUE(Active(menu->m_blacksmithNotifIcon));
    EXPECT_EQ(SpriteOf(menu->m_blacksmithNotifIcon), "indicator_red");
    EXPECT_FALSE(Active(menu->m_dailyNotifIcon)) << "a daily state other than green shows nothing";
    EXPECT_TRUE(Active(menu->m_achivementNotifIcon));
    menu->m_menuDrop->CloseMenuDrop();
    // The daily icon is left out, as it was not lit in the first place.
    for (const auto& icon : {menu->m_unitNotifIcon, menu->m_blacksmithNotifIcon, menu->m_achivementNotifIcon})
        EXPECT_FALSE(Active(icon));
    // The popup comes before the opening, because the blocker is decided when the list opens.
    Popups()->ShowGeneralInfoPopup(S("Title"), S("Message"), S(""), false, nullptr, false);
    menu->m_menuDrop->OpenMenuDrop();
    EXPECT_TRUE(Active(menu->m_blocker));
    menu->m_menuDrop->CloseMenuDrop();
    // The popup is still open here: closing the list is enough to lift the blocker.
    EXPECT_FALSE(Active(menu->m_blocker));
}

TEST_F(SideMenuTest, UnitAchievementsOpenTheSquadAndADisabledMenuIgnoresEverything)
{
    vanta::test::LogCapture log;
    Ref<UISideMenu> menu = Menu();
    Step();
    // Fills slot 1 with the boxed type and leaves slot 0 null, as the menu's reaction depends on
    // the type.
    auto ongoing = [](game::AchievementType type) {
        auto args = objrt::Array<Ref<System::Object>>::New(2);
        (*args)[1] = objrt::Box(type);
        game::AchievementLayerHandler::S().OnAchievementOnGoingClick->Invoke(args);
    };
    // The squad layer has no prefab in this test, so each attempt to open it logs this line;
    // counting the lines counts the attempts.
    const char* squad = "The layer prefab UiLayers/UIUnitSquadNew does not exist.";
    ongoing(game::AchievementType::QuestCompleted);
    EXPECT_EQ(Logged(log, squad), 0);
    ongoing(game::AchievementType::SquadOfElement);
    EXPECT_EQ(Logged(log, squad), 1);
    // Opened before the menu is disabled, so that an ignored close shows up as a list that is
    // still open.
    menu->m_menuDrop->OpenMenuDrop();
    menu->SetMenuEnable(false);
    EXPECT_FALSE(menu->get_gameObject()->get_activeSelf());
    // Direct calls reach a component even on an inactive object, so it is the menu's own check
    // that has to turn these three away.
    menu->OnUnitClicked();
    menu->OnCloseMenuClicked();
    menu->OnGoingClick([] {
        auto args = objrt::Array<Ref<System::Object>>::New(2);
        (*args)[1] = objrt::Box(game::AchievementType::FirstTierUnit);
        return args;
    }());
    EXPECT_EQ(Logged(log, squad), 1);
    EXPECT_TRUE(menu->m_menuDrop->m_bMenuOpen) << "the disabled menu's close button does nothing";
    // Enabled again through the popup service and not by the menu itself, which covers the outside
    // way in.
    Popups()->ShowSideMenu(true);
    EXPECT_TRUE(menu->get_gameObject()->get_activeSelf());
    menu->OnUnitClicked();
    EXPECT_EQ(Logged(log, squad), 2);
    // The unit button also closes the list, which had stayed open since before the menu was
    // disabled.
    EXPECT_FALSE(menu->m_menuDrop->m_bMenuOpen);
}

TEST_F(SideMenuTest, EachTournamentTabLeavesOnePageAndOneSelectedTab)
{
    Ref<VE::GameObject> root = Make("Tournament");
    Ref<game::UITournament> t = root->AddComponent<game::UITournament>();
    t->m_panelTournament = Make("Tournament", root);
    t->m_panelReward = Make("Reward", root);
    t->m_panelLeaderboard = Make("Leaderboard", root);
    t->m_imgTournamentButton = Sprite(root, "TabT");
    t->m_imgRewardButton = Sprite(root, "TabR");
    t->m_imgLeaderboardButton = Sprite(root, "TabL");
    // The handlers stand in the order tournament, reward, leaderboard; the page and tab arrays
    // below use the same order, so one index selects all three.
    void (game::UITournament::*press[])() = {&game::UITournament::OnTournamentButtonClicked,
                                             &game::UITournament::OnRewardButtonClicked,
                                             &game::UITournament::OnLeaderboardButtonClicked};
    // All pages start active, so the first press must hide two of them. Tournament comes last to
    // check the way back from another tab.
    for (int chosen : {1, 2, 0})
    {
        // Taken out of the table first: gcc's bounds check of `(object.*table[i])()` reads
        // the wrong value for the index (it reports the high half of a pointer).
        const auto handler = press[chosen];
        ((*t).*handler)();
        const Ref<VE::GameObject> pages[] = {t->m_panelTournament, t->m_panelReward, t->m_panelLeaderboard};
        const Ref<game::UISprite> tabs[] = {t->m_imgTournamentButton, t->m_imgRewardButton, t->m_imgLeaderboardButton};
        for (int i = 0; i < 3; ++i)
        {
            // A failure prints the chosen tab and then the page: "12" means that tab 1 was pressed
            // and page 2 was wrong.
            EXPECT_EQ(pages[i]->get_activeSelf(), i == chosen) << chosen << i;
            EXPECT_EQ(objrt::ToUtf8(tabs[i]->get_spriteName()), i == chosen ? "tab_selected" : "tab_unselected");
        }
    }
}
}
