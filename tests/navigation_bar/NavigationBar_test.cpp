// The home screens' navigation bar in a running player against the development
// server: the current tab pressed again does nothing, home closes what is open and
// tells the home screen, the village and the friend hub stay locked until the
// tutorial is completed, settings opens over the current screen, achievements lead
// to their screens, the request badge counts, and the events reach it once each.
#include "api/Physics.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/SocialData.h"
#include "game/content/LocalizationService.h"
#include "game/data/records/AchievementRecords.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/menus/NavigationLayerHandler.h"
#include "game/screens/social/SocialFriendLayerHandler.h"
#include "game/screens/village/VillageUIHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/GeneralPopups.h"
#include "game/ui/SceneService.h"
#include "game/ui/lists/AchievementListItem.h"
#include "game/ui/lists/DialMenuItem.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::NavigationLayerHandler;
using Tab = NavigationLayerHandler::Tab;

// These tallies stand at namespace scope because the counting handlers are plain functions with no
// fixture to reach. SetUp zeroes them, so each test counts from 0.
int g_camp = 0;
int g_nonCamp = 0;
// Whether the scene's loaded event was still held back when the home was told.
int g_heldAtCamp = -1;
// The hold is read inside the handler because it may be let go right after the event: a look from
// the test body, some frames later, would come too late. Afterwards g_heldAtCamp is 1 for held and
// 0 for free.
void CountCamp(Ref<objrt::Array<Ref<System::Object>>>)
{
    ++g_camp;
    Ref<System::Object> found;
    // With no service map, or no scene service in it, the earlier value stays, which is the -1
    // from SetUp if no look has succeeded yet. A test that expects 0 or 1 therefore also proves
    // that the look took place.
    if (UlviBase::Service::S().s_serviceMap &&
        UlviBase::Service::S().s_serviceMap->TryGetValue(objrt::TypeOf<game::SceneService>(), found))
        g_heldAtCamp = found.As<game::SceneService>()->IsPostSceneLoadedHeld() ? 1 : 0;
}
void CountNonCamp(Ref<objrt::Array<Ref<System::Object>>>)
{
    ++g_nonCamp;
}

// Packs the items into the argument array that the game's events carry. An empty list gives an
// array of length 0, not a null one, so a handler's length check can be tested with it.
Ref<objrt::Array<Ref<System::Object>>> Args(std::initializer_list<Ref<System::Object>> items)
{
    auto args = objrt::Array<Ref<System::Object>>::New(static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (const Ref<System::Object>& item : items)
        (*args)[i++] = item;
    return args;
}

class NavigationBarTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        StartServer();
        // A fatal assertion inside StartServer leaves only that function, so the failure has to be
        // asked for here before the set-up goes on.
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({"uilayers/settingsmenupopup"});
        InfoPrefab();
        g_camp = g_nonCamp = 0;
        g_heldAtCamp = -1;
        // Plain assignment replaces whatever the static event held, so the counter is its sole
        // handler at the start and one event adds exactly 1.
        NavigationLayerHandler::S().OnCampButtonClick = objrt::NewDelegate<UlviAction>(&CountCamp);
        NavigationLayerHandler::S().OnNonCampButtonClick = objrt::NewDelegate<UlviAction>(&CountNonCamp);
        // 99 is a marker that none of the expected results uses: a locked press must leave it, a
        // move by button ends with 0, and an achievement puts 1 or 2 in its place.
        game::VillageUIHandler::S().m_AchievementBuildingId = 99;
    }
    // The two events are static and would carry the counters into the next test, so they are
    // emptied before the rest is taken down.
    void TearDown() override
    {
        NavigationLayerHandler::S().OnCampButtonClick = nullptr;
        NavigationLayerHandler::S().OnNonCampButtonClick = nullptr;
        PopupsFixture::TearDown();
    }

    // The bar with its seven buttons (collider, background, caption) and the badge,
    // started on `tab`.
    Ref<NavigationLayerHandler> Bar(Tab tab)
    {
        Ref<VE::GameObject> root = Make("NavigationLayer");
        root->AddComponent<VE::BoxCollider>();
        // The root is switched off before the component goes on. Its start-up then waits for
        // SetActive(true) below, when the buttons, the badge and the starting tab are in place; on
        // an active object it would begin with empty fields.
        root->SetActive(false);
        Ref<NavigationLayerHandler> bar = root->AddComponent<NavigationLayerHandler>();
        // Each entry is a pointer to a member, so one loop builds the seven alike buttons and
        // stores each in its own field of the bar.
        for (auto field : Buttons())
        {
            Ref<VE::GameObject> button = Make("Button", root);
            button->AddComponent<VE::BoxCollider>();
            Make("Background", button)->AddComponent<game::UISlicedSprite>();
            Make("Caption", button)->AddComponent<game::UILabel>();
            (*bar).*field = button;
        }
        bar->m_socialRequestObj = Make("Badge", root);
        bar->m_socialRequestLabel = Make("Count", bar->m_socialRequestObj)->AddComponent<game::UILabel>();
        bar->m_currentTab = tab;
        root->SetActive(true);
        // Frames for the start-up to run. A bar started on the camp is still in its home
        // transition when this returns, so such tests wait for g_camp themselves.
        Step(2);
        return bar;
    }
    using Field = NavigationLayerHandler::GameObjectRef NavigationLayerHandler::*;
    // The order fixes the indices that Selected returns: unit is 1, resource 2, shop 3, summon 4,
    // social 5. Moving an entry here changes the expected numbers in the tests.
    static std::vector<Field> Buttons()
    {
        return {&NavigationLayerHandler::m_campBtnObj,   &NavigationLayerHandler::m_unitBtnObj,
                &NavigationLayerHandler::m_resourceBtnObj, &NavigationLayerHandler::m_shopBtnObj,
                &NavigationLayerHandler::m_summonBtnObj, &NavigationLayerHandler::m_socialBtnObj,
                &NavigationLayerHandler::m_partyBtnObj};
    }
    // The search goes down to the Background child, the one part of a button that Bar gives a
    // sliced sprite.
    static std::string Sprite(const NavigationLayerHandler::GameObjectRef& button)
    {
        return objrt::ToUtf8(button->GetComponentInChildren<game::UISlicedSprite>()->get_spriteName());
    }
    static bool Pressable(const NavigationLayerHandler::GameObjectRef& button)
    {
        return button->GetComponent<VE::Collider>()->get_enabled();
    }
    // The selected buttons, by field order (0 camp … 6 settings).
    static std::vector<int> Selected(const Ref<NavigationLayerHandler>& bar)
    {
        std::vector<int> out;
        const std::vector<Field> fields = Buttons();
        for (size_t i = 0; i < fields.size(); ++i)
        {
            const auto& button = (*bar).*fields[i];
            const bool on = Sprite(button) == "btn_patterned_active";
            // Two signs of selection are checked against each other on every call: a button with
            // the active look must have its collider off, and the others must have theirs on. With
            // the shop selected, index 3 alone is active and not pressable, and the result is {3}.
            EXPECT_EQ(on, !Pressable(button)) << i;
            if (on)
                out.push_back(static_cast<int>(i));
        }
        return out;
    }
    void CompleteTutorial() { game::TutorialService::CompleteTutorial(); }
    // Frames until no transition runs (the bar's own collider is off again).
    void UntilIdle(const Ref<NavigationLayerHandler>& bar)
    {
        // The wait is bounded: a transition that does not end within 600 steps fails the
        // expectation instead of hanging the run.
        EXPECT_TRUE(StepUntil([&] { return !bar->m_blockInput->get_enabled(); }, 600));
    }
    // The tests below read 10 here when no popup is open and 11 with a single one over the screen.
    int Layer() { return Popups()->get_currentLayer(); }
};

TEST_F(NavigationBarTest, TheCurrentTabPressedAgainDoesNothingAndAnotherMovesAtOnce)
{
    // Without this the resource and social presses further down would show their lock and leave
    // the tab as it was.
    CompleteTutorial();
    Ref<NavigationLayerHandler> bar = Bar(Tab::Unit);
    EXPECT_EQ(Selected(bar), std::vector<int>{1});
    EXPECT_FALSE(bar->m_blockInput->get_enabled());
    bar->OnUnitClicked();
    EXPECT_FALSE(bar->m_blockInput->get_enabled());
    EXPECT_EQ(g_nonCamp, 0);

    // Another tab: selected and current at once, the transition running behind the
    // bar's own collider; a second button meanwhile is swallowed by that collider,
    // and its own tab's button cannot be pressed.
    bar->OnShopClicked();
    EXPECT_EQ(bar->m_currentTab, Tab::Shop);
    EXPECT_EQ(Selected(bar), std::vector<int>{3});
    EXPECT_EQ(g_nonCamp, 1);
    Step(1);
    EXPECT_TRUE(bar->m_blockInput->get_enabled());
    // A direct call goes past the colliders, so the count staying at 1 here rests on the handler
    // itself.
    bar->OnShopClicked();
    EXPECT_EQ(g_nonCamp, 1);
    UntilIdle(bar);

    // The order matters: each row has to differ from the tab the bar is on, which runs from Shop
    // through Summon, Resource and Social to Unit. Two equal neighbours would make the first press
    // a repeat, and the count would not rise.
    for (auto [press, tab, index] :
         {std::tuple{&NavigationLayerHandler::OnSummonClicked, Tab::Summon, 4},
          std::tuple{&NavigationLayerHandler::OnResourceClicked, Tab::Resource, 2},
          std::tuple{&NavigationLayerHandler::OnSocialClicked, Tab::Social, 5},
          std::tuple{&NavigationLayerHandler::OnUnitClicked, Tab::Unit, 1}})
    {
        // Taken anew for each row: it is 1 for summon, 2 for resource, 3 for social and 4 for
        // unit, since the second press of a row adds nothing.
        const int before = g_nonCamp;
        ((*bar).*press)();
        EXPECT_EQ(bar->m_currentTab, tab);
        EXPECT_EQ(Selected(bar), std::vector<int>{index});
        EXPECT_EQ(g_nonCamp, before + 1);
        UntilIdle(bar);
        ((*bar).*press)();
        EXPECT_EQ(g_nonCamp, before + 1) << index;
    }
    EXPECT_EQ(game::VillageUIHandler::S().m_AchievementBuildingId, 0u);
    EXPECT_EQ(g_camp, 0);
}

TEST_F(NavigationBarTest, HomeDoesNothingInFrontOfNothingAndOtherwiseClosesAllThenTellsTheHome)
{
    CompleteTutorial();
    // Started on the camp: the home transition, then the camp selected and told.
    Ref<NavigationLayerHandler> bar = Bar(Tab::Camp);
    EXPECT_TRUE(StepUntil([] { return g_camp == 1; }, 600));
    EXPECT_FALSE(bar->m_blockInput->get_enabled());
    EXPECT_EQ(Selected(bar), std::vector<int>{0});
    // The bar has made itself known to the popup service as the navigation layer.
    EXPECT_EQ(Popups()->GetNavigationLayerObj(), bar->get_gameObject());

    // Already on the camp with no popup open, so there is nothing to close: no transition starts
    // and the home is not told again.
    bar->OnCampClicked();
    Step(2);
    EXPECT_FALSE(bar->m_blockInput->get_enabled());
    EXPECT_EQ(g_camp, 1);

    Popups()->ShowGeneralInfoPopup(S("Title"), S("Text"), S(""), false, nullptr, false);
    Step(2);
    // The press below is only of interest with something open. Without the popup it would do
    // nothing and the wait for the second event would run out, so the test stops here instead.
    ASSERT_GE(Layer(), 11);
    bar->OnCampClicked();
    // The camp's look and the event wait for the transition's end.
    EXPECT_EQ(g_camp, 1);
    EXPECT_TRUE(StepUntil([] { return g_camp == 2; }, 600));
    EXPECT_FALSE(bar->m_blockInput->get_enabled());
    EXPECT_EQ(Layer(), 10);
    EXPECT_EQ(bar->m_currentTab, Tab::Camp);
}

TEST_F(NavigationBarTest, BeforeTheTutorialEndsTheVillageAndTheHubOnlyShowTheirLock)
{
    ASSERT_FALSE(game::TutorialService::isTutorialCompleted());
    Ref<NavigationLayerHandler> bar = Bar(Tab::Unit);
    // Both presses are made on the same bar, and each must leave the tab, the selection and the
    // input as they were, with only a popup to show for it.
    for (auto press : {&NavigationLayerHandler::OnResourceClicked, &NavigationLayerHandler::OnSocialClicked})
    {
        ((*bar).*press)();
        Step(2);
        EXPECT_EQ(bar->m_currentTab, Tab::Unit);
        EXPECT_EQ(Selected(bar), std::vector<int>{1});
        EXPECT_FALSE(bar->m_blockInput->get_enabled());
        EXPECT_EQ(Layer(), 11);
        // Closing here lets the second press start with no popup open, so layer 11 means one popup
        // in both rounds.
        Popups()->CloseAllPopups();
        Step(2);
    }
    // The marker from SetUp is still there: a refused press does not get as far as setting the
    // village's building.
    EXPECT_EQ(game::VillageUIHandler::S().m_AchievementBuildingId, 99u);
    EXPECT_EQ(g_nonCamp, 0);
    // Shop and summon are open to everyone.
    bar->OnSummonClicked();
    EXPECT_EQ(bar->m_currentTab, Tab::Summon);
    UntilIdle(bar);
}

// The locks' text (label parts-read-game-c).
class NavigationLockTextTest : public NavigationBarTest
{
};

TEST_F(NavigationLockTextTest, TheVillageAndTheHubSayTheTutorialMustEndFirst)
{
    // The comparisons below need real texts: the tutorial's lock text must be present and must
    // differ from the feature's general one.
    UseBundleTexts();
    ASSERT_FALSE(game::TutorialService::isTutorialCompleted());
    Ref<NavigationLayerHandler> bar = Bar(Tab::Unit);
    using game::FEATURE_TYPE;
    for (auto [press, feature] : {std::pair{&NavigationLayerHandler::OnResourceClicked, FEATURE_TYPE::VILLAGE},
                                  std::pair{&NavigationLayerHandler::OnSocialClicked, FEATURE_TYPE::SOCIAL}})
    {
        SCOPED_TRACE(static_cast<int>(feature));
        ((*bar).*press)();
        Step(2);
        // Peek below needs an entry on the stack, so a press that opened nothing ends the test
        // here.
        ASSERT_GE(Popups()->m_popupStack->get_Count(), 1);
        Ref<game::GeneralInfoPopupHandler> info =
            Popups()->m_popupStack->Peek()->GetComponentInChildren<game::GeneralInfoPopupHandler>();
        ASSERT_TRUE(Alive(info));
        // The expected text is asked of the localization service with the same feature, so the
        // test does not depend on the wording or the language.
        const std::string expected = objrt::ToUtf8(
            game::LocalizationService::GetLocalizedTutorialLockDescription(feature, bar->get_gameObject()));
        // Two empty texts would also be equal, so the comparison below counts only when this
        // holds.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(objrt::ToUtf8(info->m_labelMessage->get_text()), expected);
        EXPECT_NE(objrt::ToUtf8(info->m_labelMessage->get_text()),
                  objrt::ToUtf8(game::LocalizationService::GetLocalizedFeatureLockDescription(feature,
                                                                                              bar->get_gameObject())));
        Popups()->CloseAllPopups();
        Step(2);
    }
}

TEST_F(NavigationBarTest, SettingsOpenOverTheCurrentScreenAndKeepTheSelection)
{
    Ref<NavigationLayerHandler> bar = Bar(Tab::Summon);
    bar->OnSettingsClicked();
    Step(2);
    // rfind with position 0 compares only the start of the name, so a suffix on the instance's
    // name does not matter.
    EXPECT_EQ(objrt::ToUtf8(Popups()->m_popupStack->Peek()->get_name()).rfind("SettingsMenuPopup", 0), 0u);
    EXPECT_EQ(bar->m_currentTab, Tab::Summon);
    EXPECT_EQ(Selected(bar), std::vector<int>{4});
    // The non-camp event has come once although the tab is the same and no transition runs, so
    // this count is not a count of tab changes.
    EXPECT_EQ(g_nonCamp, 1);
    EXPECT_FALSE(bar->m_blockInput->get_enabled());

    // Highlighting: party, unit and summon only; the tab stays.
    bar->Hightlight(Tab::Party);
    // The look moves from index 4 to 6 while m_currentTab stays on Summon: highlighting and the
    // current tab are separate states.
    EXPECT_EQ(Selected(bar), std::vector<int>{6});
    for (Tab other : {Tab::Camp, Tab::Resource, Tab::Shop, Tab::Social})
    {
        bar->Hightlight(other);
        // A tab that cannot be highlighted is ignored and does not clear the selection, so the
        // party button stays lit throughout.
        EXPECT_EQ(Selected(bar), std::vector<int>{6});
    }
    bar->Hightlight(Tab::Unit);
    EXPECT_EQ(Selected(bar), std::vector<int>{1});
    EXPECT_EQ(bar->m_currentTab, Tab::Summon);
}

TEST_F(NavigationBarTest, AnOngoingAchievementLeadsToItsScreen)
{
    CompleteTutorial();
    struct Case
    {
        int32_t type;
        uint32_t valueX;
        Tab tab;
        uint32_t building; // the village's building when it leads there
    };
    // A row reads type, value, expected tab, building. {25, 2, Tab::Resource, 2} means that type
    // 25 with value 2 leads to the village with building 2 chosen. In the rows for other tabs the
    // building's 0 is only a filler and is not compared.
    const Case cases[] = {
        {20, 1, Tab::Resource, 1}, {25, 2, Tab::Resource, 2}, {6, 0, Tab::Summon, 0}, {26, 0, Tab::Summon, 0},
        {27, 0, Tab::Summon, 0},   {3, 0, Tab::Unit, 0},      {36, 0, Tab::Unit, 0},  {8, 0, Tab::Shop, 0},
        {9, 0, Tab::Shop, 0},      {5, 0, Tab::Social, 0},    {15, 0, Tab::Social, 0}, {1, 0, Tab::Party, 0},
        {12, 0, Tab::Party, 0},
    };
    for (const Case& c : cases)
    {
        // Party is no tab button: a bar resting there shows what moved.
        Ref<NavigationLayerHandler> bar = Bar(Tab::Party);
        // SetUp runs once for the whole table, so the marker is put back for each row. Otherwise a
        // building left by the row before could pass for this one's result.
        game::VillageUIHandler::S().m_AchievementBuildingId = 99;
        Ref<game::MAchievementData> meta = objrt::New<game::MAchievementData>();
        meta->tp = c.type;
        meta->tvx = c.valueX;
        Ref<game::AchievementData> achievement = objrt::New<game::AchievementData>();
        achievement->_ref = meta;
        game::AchievementListItem::S().onOngoingClicked->Invoke(Args({achievement}));
        EXPECT_EQ(bar->m_currentTab, c.tab) << c.type;
        if (c.tab == Tab::Resource)
        {
            EXPECT_EQ(game::VillageUIHandler::S().m_AchievementBuildingId, c.building) << c.type;
        }
        UntilIdle(bar);
        // Destroyed at once and not at the end of the frame: the achievement event is static, and
        // a bar still listening would answer the next row's event along with the new one.
        VE::Object::DestroyImmediate(bar->get_gameObject());
        Step(1);
    }
    // Something that is no achievement changes nothing.
    Ref<NavigationLayerHandler> bar = Bar(Tab::Party);
    // One argument of the wrong type, then no argument at all: the handler has to check both the
    // length and the type before it reads an achievement.
    game::AchievementListItem::S().onOngoingClicked->Invoke(Args({S("achievement")}));
    game::AchievementListItem::S().onOngoingClicked->Invoke(Args({}));
    EXPECT_EQ(bar->m_currentTab, Tab::Party);
}

TEST_F(NavigationBarTest, TheBadgeCountsPendingRequestsAndTheEventsReachTheBarOnce)
{
    Ref<game::GamePlayer> player = Player();
    Ref<NavigationLayerHandler> bar = Bar(Tab::Unit);
    EXPECT_FALSE(bar->m_socialRequestObj->get_activeSelf());
    for (int i = 0; i < 12; ++i)
    {
        // Each requester gets a key of its own, from key-0 to key-11, so that the twelve stay
        // separate requests.
        Ref<game::SocialPlayer> requester = objrt::New<game::SocialPlayer>(S("key-" + std::to_string(i)));
        player->socialData->AddFriendRequest(objrt::New<game::FriendRequest>(requester, INT64_MAX));
    }
    // Adding requests to the player's data does not refresh the badge by itself; the bar counts
    // again when the event below arrives.
    EXPECT_FALSE(bar->m_socialRequestObj->get_activeSelf());
    // Disabled and enabled again: each event reaches the bar once.
    bar->get_gameObject()->SetActive(false);
    bar->get_gameObject()->SetActive(true);
    game::SocialRequestMenuItemHandler::S().OnAcceptOrRejectRequest->Invoke(Args({S("key-0")}));
    EXPECT_TRUE(bar->m_socialRequestObj->get_activeSelf());
    // The number comes from the player's data and not from the event: key-0 was named as answered
    // but never removed, so all 12 still count.
    EXPECT_EQ(objrt::ToUtf8(bar->m_socialRequestLabel->get_text()), "12");
    player->socialData->RejectAllFriendRequests();
    // The badge goes only with a new count, and a count of zero hides the whole object instead of
    // showing a 0.
    game::SocialRequestMenuItemHandler::S().OnAcceptOrRejectRequest->Invoke(Args({S("key-0")}));
    EXPECT_FALSE(bar->m_socialRequestObj->get_activeSelf());

    CompleteTutorial();
    game::HeaderLayerHandler::S().onHomeButtonClicked->Invoke(Args({}));
    EXPECT_EQ(bar->m_currentTab, Tab::Camp);
    EXPECT_EQ(Selected(bar), std::vector<int>{0});
    const int before = g_nonCamp;
    // This event has the effect of the resource button: one non-camp event and the Resource tab,
    // which is open because the tutorial was completed above.
    game::DialMenuItem::S().OnShowVillageScreen->Invoke(Args({}));
    EXPECT_EQ(g_nonCamp, before + 1);
    EXPECT_EQ(bar->m_currentTab, Tab::Resource);
    UntilIdle(bar);
    // Disabled: nothing reaches it.
    bar->get_gameObject()->SetActive(false);
    // An event without handlers is null, so this shows that the bar was its last listener and took
    // itself off.
    EXPECT_FALSE(game::HeaderLayerHandler::S().onHomeButtonClicked);
    bar->get_gameObject()->SetActive(true);
}
} // namespace

TEST_F(NavigationBarTest, TheFirstHomeTransitionHoldsTheScenesLoadedEventUntilTheHomeIsTold)
{
    CompleteTutorial();
    Ref<game::SceneService> scenes = UlviBase::Service::Get<game::SceneService>();
    ASSERT_TRUE(scenes);
    // The checks below mean something only if nothing else holds the event before the bar exists.
    ASSERT_FALSE(scenes->IsPostSceneLoadedHeld());
    // Started on the camp: held while the transition runs and when the home is told
    // (what the loaded event opens comes after the closing of all popups), then let go.
    Ref<NavigationLayerHandler> bar = Bar(Tab::Camp);
    EXPECT_TRUE(bar->m_blockInput->get_enabled());
    EXPECT_TRUE(scenes->IsPostSceneLoadedHeld());
    EXPECT_TRUE(StepUntil([] { return g_camp == 1; }, 600));
    // The order at the end of the transition is to tell the home first and let the event go
    // afterwards: CountCamp still saw it held, and the line below finds it free.
    EXPECT_EQ(g_heldAtCamp, 1);
    EXPECT_FALSE(scenes->IsPostSceneLoadedHeld());
    // A later home transition holds nothing.
    Popups()->ShowGeneralInfoPopup(S("Title"), S("Text"), S(""), false, nullptr, false);
    Step(2);
    // The popup opened above is what makes this press start a transition, as home with nothing
    // open does nothing.
    bar->OnCampClicked();
    Step(2);
    EXPECT_TRUE(bar->m_blockInput->get_enabled());
    EXPECT_FALSE(scenes->IsPostSceneLoadedHeld());
    EXPECT_TRUE(StepUntil([] { return g_camp == 2; }, 600));
    // It is 0 and not the earlier 1, so CountCamp looked again during the second event and found
    // no hold.
    EXPECT_EQ(g_heldAtCamp, 0);

    // A bar gone or switched off in the middle of its first transition lets the event go;
    // one started on another tab never holds it.
    Ref<NavigationLayerHandler> gone = Bar(Tab::Camp);
    // The hold goes with each bar's own first transition and not with the first one of the run, so
    // a second bar takes it again.
    EXPECT_TRUE(scenes->IsPostSceneLoadedHeld());
    // Destroy takes effect at the end of the frame, so the steps must come before the hold is
    // looked at.
    VE::Object::Destroy(gone->get_gameObject());
    Step(2);
    EXPECT_FALSE(scenes->IsPostSceneLoadedHeld());
    // Still 2: a transition that was broken off lets the event go without telling the home.
    EXPECT_EQ(g_camp, 2);
    // Switched off in the middle of it: the same.
    Ref<NavigationLayerHandler> off = Bar(Tab::Camp);
    EXPECT_TRUE(scenes->IsPostSceneLoadedHeld());
    off->get_gameObject()->SetActive(false);
    Step(2);
    EXPECT_FALSE(scenes->IsPostSceneLoadedHeld());
    EXPECT_EQ(g_camp, 2);
    VE::Object::Destroy(off->get_gameObject());
    Step(2);
    // Bar has already stepped its frames when this returns, so a hold taken at the start would
    // show in the next check.
    Ref<NavigationLayerHandler> unit = Bar(Tab::Unit);
    EXPECT_FALSE(scenes->IsPostSceneLoadedHeld());
    EXPECT_EQ(Selected(unit), std::vector<int>{1});
}
