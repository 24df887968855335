// The vortex scene's pages, tiles, tooltips, back cases and retry reopening, and the
// battle confirmation scene's back button.
#include "game/online/GameStatus.h"
#include "game/data/player/BattleData.h"
#include "game/data/records/EventRecords.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/home/VortexDifficultyPopup.h"
#include "game/screens/home/VortexMenus.h"
#include "game/screens/world/BattleConfirmSceneHandler.h"
#include "game/screens/world/VortexSceneHandler.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/ui/SceneService.h"
#include "tests/dungeons/DungeonsTestSupport.h"

#include <algorithm>

namespace
{
using namespace dungeons_test;
using game::VORTEX_EVENT_TYPE;

// Tests first store their events with Events(), then build and start the scene with Vortex(),
// which reads them from the player. The order matters, because the pages and tiles are filled when
// the scene starts.
class EventScenesTest : public DungeonsFixture
{
protected:
    void SetUp() override
    {
        DungeonsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Registered by name so that the scenes can open them. Only the difficulty popup is given
        // its handler here; the other layers are plain objects whose presence is what the tests
        // look at.
        Prefab("VortexDifficultyPopup")->AddComponent<game::VortexDifficultyPopup>();
        Prefab("HeaderLayer");
        Prefab("StatusLayer");
        Prefab("BattlesetupLayer");
        Prefab("SquadSelectionLayer");
    }
    void TearDown() override
    {
        // The loading flag is static and outlives the fixture. Tests that leave a scene turn it
        // on, and one left on would fail the next test that expects it to be off.
        game::GameStatus::set_LoadingScene(false);
        DungeonsFixture::TearDown();
    }
    // Makes an event with two difficulties, 1 and 2. A started event begins at time 0 and ends in
    // 2100; one that has not started also begins in 2100, so it is never open during a run.
    static Ref<game::MEventData> Event(int32_t type, int32_t dungeon, int32_t element, bool started = true)
    {
        Ref<game::MEventData> e = objrt::New<game::MEventData>();
        e->t = type;
        e->dt = dungeon;
        e->de = element;
        e->sd = started ? 0 : 4102444800;  // 2100
        e->ed = 4102444800;
        e->li = objrt::New<game::EventLocations>();
        for (int32_t d : {1, 2})
        {
            Ref<game::MEventLocationData> location = objrt::New<game::MEventLocationData>();
            location->d = d;
            e->li->Add(location);
        }
        return e;
    }
    // Stores the event list and the page to open. A null mode removes the stored page key, while
    // any other string is stored as it is, so the tests can cover a missing key as well as a given
    // one.
    void Events(std::initializer_list<Ref<game::MEventData>> events, const char* mode)
    {
        Ref<game::MEventMainData> main = objrt::New<game::MEventMainData>();
        main->event_list = objrt::New<game::VortexSceneHandler::Events>();
        for (const auto& e : events)
            main->event_list->Add(e);
        // Kept so that a test can check that a tile holds the very event object from this list and
        // not an equal copy.
        m_Main = objrt::Handle<game::MEventMainData>(main);
        Player()->SetOtherData(S(game::GameConstant::KEY_EVENT_MAIN_DATA), main);
        if (mode)
            Player()->SetOtherData(S(game::GameConstant::KEY_EVENT_TYPE), S(mode));
        else
            Player()->ClearOtherData(S(game::GameConstant::KEY_EVENT_TYPE));
    }
    // The scene with its pages, lists and eight tiles, started.
    Ref<game::VortexSceneHandler> Vortex()
    {
        Ref<VE::GameObject> root = Make("VortexScene");
        // The scene is inactive until its pages, lists and tiles are all assigned, because it
        // fills them as soon as it starts.
        root->SetActive(false);
        Ref<game::VortexSceneHandler> scene = root->AddComponent<game::VortexSceneHandler>();
        scene->m_goldShardTitleLabel = Label(root, "GoldTitle");
        scene->m_evoMaterialTitleLabel = Label(root, "EvoTitle");
        scene->m_vortexMenu = Make("VortexPage", root);
        scene->m_bountyMenu = Make("BountyPage", root);
        scene->m_vortexMenuHandler = Make("Menu", scene->m_vortexMenu)->AddComponent<game::VortexMenuListHandler>();
        scene->m_bountyListHandler = Make("Bounty", scene->m_bountyMenu)->AddComponent<game::BountyListHandler>();
        scene->m_evoMaterialPlantLayer = Make("Tiles", scene->m_vortexMenu);
        // The order must follow VORTEX_EVENT_TYPE, as the loop turns each index into the tile's
        // type: goldMenu gets 0, xpMenu 1, fireEvoMenu 2, and so on up to darkEvoMenu with 7. The
        // array holds pointers to the scene's own fields, so the loop writes the tiles straight
        // into the scene.
        Ref<VE::GameObject>* tiles[] = {&scene->goldMenu,    &scene->xpMenu,      &scene->fireEvoMenu,
                                        &scene->earthEvoMenu, &scene->waterEvoMenu, &scene->airEvoMenu,
                                        &scene->lightEvoMenu, &scene->darkEvoMenu};
        for (int i = 0; i < 8; ++i)
        {
            *tiles[i] = Make("Tile", scene->m_evoMaterialPlantLayer);
            (*tiles[i])->AddComponent<game::VortexEventItem>()->m_eventType = static_cast<VORTEX_EVENT_TYPE>(i);
        }
        root->SetActive(true);
        Step();
        return scene;
    }
    static Ref<game::VortexEventItem> Tile(const Ref<VE::GameObject>& tile)
    {
        return tile->GetComponent<game::VortexEventItem>();
    }
    // Looks for a whole line in the recorded analytics calls, so the screen name has to match
    // exactly, including its case.
    static bool Viewed(const std::string& screen)
    {
        const auto lines = game_test::ViewsAndShops();
        return std::find(lines.begin(), lines.end(), "trackViewCount " + screen) != lines.end();
    }
    objrt::Handle<game::MEventMainData> m_Main;
};

TEST_F(EventScenesTest, BountyInAnyCaseShowsOnlyTheDailySpecials)
{
    for (const char* mode : {"bounty", "BoUnTy"})
    {
        SCOPED_TRACE(mode);
        // Two of the three events are of type 1, whatever their dungeon and element, and the
        // bounty page is expected to list just two. The mixed-case mode has to lead to the same
        // page.
        Events({Event(1, 1, 0), Event(2, 1, 0), Event(1, 2, 5)}, mode);
        Ref<game::VortexSceneHandler> scene = Vortex();
        EXPECT_TRUE(scene->m_bountyMenu->get_activeSelf());
        EXPECT_FALSE(scene->m_vortexMenu->get_activeSelf());
        EXPECT_EQ(scene->m_eventDataList->get_Count(), 2);
        EXPECT_EQ(scene->m_bountyListHandler->m_dataCount, 2);
        // The scene is destroyed and a step passes before the next pass, so that two scenes never
        // run side by side.
        VE::Object::DestroyObject(scene->get_gameObject());
        Step();
    }
    for (const char* mode : {"vortex", ""})
    {
        SCOPED_TRACE(mode);
        // Here one event is of type 1 and the other two are of types 2 and 3. The count of 2 shows
        // that the vortex page leaves out one of the three.
        Events({Event(1, 1, 0), Event(2, 1, 0), Event(3, 2, 5)}, mode);
        Ref<game::VortexSceneHandler> scene = Vortex();
        EXPECT_FALSE(scene->m_bountyMenu->get_activeSelf());
        EXPECT_TRUE(scene->m_vortexMenu->get_activeSelf());
        EXPECT_EQ(scene->m_eventDataList->get_Count(), 2);
        EXPECT_EQ(scene->m_vortexMenuHandler->m_dataCount, 2);
        VE::Object::DestroyObject(scene->get_gameObject());
        Step();
    }
}

TEST_F(EventScenesTest, TilesTakeTheirEventsAndNoneOrAllElementsFillNothing)
{
    // The first two events open the gold and experience tiles, and the third, with element 5,
    // opens the fire tile. Elements 0 and 99 belong to no single tile. The last event is for the
    // earth tile but has not started, so that tile stays locked.
    Events({Event(2, 1, 0), Event(2, 3, 0), Event(2, 2, 5), Event(2, 2, 0), Event(2, 2, 99), Event(2, 2, 3, false)},
           nullptr);
    Ref<game::VortexSceneHandler> scene = Vortex();
    EXPECT_FALSE(Tile(scene->goldMenu)->get_IsLock());
    EXPECT_FALSE(Tile(scene->xpMenu)->get_IsLock());
    EXPECT_FALSE(Tile(scene->fireEvoMenu)->get_IsLock());
    // Item 2 is the third event of the list above. Comparing raw pointers shows that the tile took
    // this one and not one of the others with the same dungeon value.
    EXPECT_EQ(Tile(scene->fireEvoMenu)->get_EventData().Raw(), m_Main.Target()->event_list->get_Item(2).Raw());
    EXPECT_TRUE(Tile(scene->earthEvoMenu)->get_IsLock()) << "its event has not started";
    for (const auto& tile : {scene->waterEvoMenu, scene->airEvoMenu, scene->lightEvoMenu, scene->darkEvoMenu})
    {
        EXPECT_TRUE(Tile(tile)->get_IsLock());
        EXPECT_FALSE(Tile(tile)->get_EventData()) << "NONE and ALL_ELEMENT fill no tile";
    }
    // The locked tile is tapped first, because the popup opened by the fire tile would still exist
    // afterwards and hide a wrong opening.
    scene->OnVortexItemClicked(scene->earthEvoMenu);
    EXPECT_FALSE(Popups()->IsExist(S("VortexDifficultyPopup"))) << "a locked tile is deaf";
    scene->OnVortexItemClicked(scene->fireEvoMenu);
    EXPECT_TRUE(Popups()->IsExist(S("VortexDifficultyPopup")));
}

TEST_F(EventScenesTest, TooltipsListTheOpeningDaysInTheChosenLanguage)
{
    // No events are stored: the opening days depend on the tile's type alone.
    Events({}, nullptr);
    Ref<game::VortexSceneHandler> scene = Vortex();
    // The expected text is put together from the same text table the game reads, so the test holds
    // in whichever language is chosen.
    auto text = [&](const char* key) { return objrt::ToUtf8(game::SqlText::LoadSqlText(S(key), nullptr)); };
    EXPECT_EQ(objrt::ToUtf8(scene->OpeningDaysText(VORTEX_EVENT_TYPE::EXP)),
              text("OPENS_ON_TEXT") + " " + text("MONDAY_TEXT") + ", " + text("WEDNESDAY_TEXT") + ", " +
                  text("FRIDAY_TEXT") + " & " + text("SUNDAY_TEXT"));
    // With only two days there is no comma, just " & " between them. The longer lists use commas
    // and keep " & " for the last day.
    EXPECT_EQ(objrt::ToUtf8(scene->OpeningDaysText(VORTEX_EVENT_TYPE::FIRE)),
              text("OPENS_ON_TEXT") + " " + text("MONDAY_TEXT") + " & " + text("SUNDAY_TEXT"));
    EXPECT_EQ(objrt::ToUtf8(scene->OpeningDaysText(VORTEX_EVENT_TYPE::GOLD)),
              text("OPENS_ON_TEXT") + " " + text("TUESDAY_TEXT") + ", " + text("THURSDAY_TEXT") + ", " +
                  text("SATURDAY_TEXT") + " & " + text("SUNDAY_TEXT"));
}

TEST_F(EventScenesTest, ARetriedEventReopensItsDifficultyOnceAndAVanishedOneNothing)
{
    Events({Event(2, 1, 0), Event(2, 2, 5)}, nullptr);
    Ref<game::VortexSceneHandler> scene = Vortex();
    Ref<game::BattleData> battle = objrt::New<game::BattleData>();
    // A separate object with the same values as the second event in the list, so the retry has to
    // find its event by what it holds and not by identity.
    battle->m_eventData = Event(2, 2, 5);
    battle->m_eventLocationData = objrt::New<game::MEventLocationData>();
    // The events in the list offer difficulties 1 and 2, so 3 stands for one that has since
    // vanished.
    battle->m_eventLocationData->d = 3;
    Player()->battleData = battle;
    Player()->set_isAutoOpenDungeon(true);
    scene->AutoOpenRetryNode(nullptr);
    // The flag is used up even when nothing could be reopened, which is why it is set again before
    // the second attempt.
    EXPECT_FALSE(Player()->get_isAutoOpenDungeon());
    EXPECT_FALSE(Popups()->IsExist(S("VortexDifficultyPopup"))) << "difficulty 3 is gone";
    // The player refers to this same battle object, so the change reaches it without another
    // assignment.
    battle->m_eventLocationData->d = 2;
    Player()->set_isAutoOpenDungeon(true);
    scene->AutoOpenRetryNode(nullptr);
    EXPECT_TRUE(Popups()->IsExist(S("VortexDifficultyPopup")));
}

TEST_F(EventScenesTest, BackWithoutAnEventLayerLeavesForTheMainScreen)
{
    Events({}, nullptr);
    Ref<game::VortexSceneHandler> scene = Vortex();
    // The header has to be there first, or its absence after going back would prove nothing.
    ASSERT_TRUE(Alive(Popups()->m_headerLayerObj));
    scene->OnBackButtonClicked(nullptr);
    Step();
    EXPECT_FALSE(Alive(Popups()->m_headerLayerObj));
    EXPECT_TRUE(game::GameStatus::get_LoadingScene());
    EXPECT_TRUE(Viewed("MainScreen"));
}

TEST_F(EventScenesTest, TheBattleConfirmationsBackButtonByBattleData)
{
    Ref<VE::GameObject> root = Make("BattleConfirmScene");
    // The root is active, so the scene starts as soon as the component is added and the checks
    // follow without a step.
    Ref<game::BattleConfirmSceneHandler> scene = root->AddComponent<game::BattleConfirmSceneHandler>();
    EXPECT_TRUE(scene->m_isBattleConfirmOn);
    EXPECT_TRUE(Popups()->IsExist(S("BattlesetupLayer")));
    auto ally = [&] { return static_cast<bool>(Player()->GetOtherData(S("SelectedAlly"))); };

    // With the squad selection open, the back button must do nothing, so the chosen ally is still
    // stored afterwards.
    Popups()->CreateUiLayer(S("SquadSelectionLayer"), true);
    Player()->SetOtherData(S("SelectedAlly"), S("friend"));
    scene->onBackButtonClicked(nullptr);
    EXPECT_TRUE(ally()) << "the squad selection holds the back button";
    // Closed before the next case, since the open layer would go on holding the back button.
    Popups()->CloseLayer(S("SquadSelectionLayer"));
    Popups()->CloseTopestPopup(true);
    Step();

    // Battle data without an event stands for a quest battle: going back drops the chosen ally but
    // loads no other scene.
    Player()->battleData = objrt::New<game::BattleData>();
    scene->onBackButtonClicked(nullptr);
    EXPECT_FALSE(ally());
    EXPECT_FALSE(game::GameStatus::get_LoadingScene()) << "a quest battle stays";

    // The case before removed the ally, so it is stored again to see it removed once more. This
    // case comes last because it turns on the loading flag, which the one above needs to be off.
    Player()->SetOtherData(S("SelectedAlly"), S("friend"));
    Player()->battleData = nullptr;
    scene->onBackButtonClicked(nullptr);
    EXPECT_FALSE(ally());
    EXPECT_TRUE(game::GameStatus::get_LoadingScene()) << "no battle: the dungeon map";
}
}

#include "game/ui/Extensions.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/TooltipPopupHandler.h"

namespace
{
using namespace dungeons_test;
using game::VORTEX_EVENT_TYPE;

// The tiles' tooltips on the game bundle's skill tooltip.
class VortexTooltipTest : public EventScenesTest
{
protected:
    void SetUp() override
    {
        EventScenesTest::SetUp();
        if (HasFatalFailure())
            return;
        // Swaps in the shipped tooltip, as the test reads its title, its description and its fade
        // target.
        UseBundlePrefabs({"persistent/skilltooltippopup"});
    }
    // Raises an event the way the input code would, with the pressed object as the single entry of
    // an argument array.
    static void Raise(const Ref<UlviAction>& event, const Ref<VE::GameObject>& pressed)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = pressed;
        VantaExtensions::DelegateExtensions::InvokeEvent(event, args);
    }
};

TEST_F(VortexTooltipTest, PressingATileShowsItsDaysAndReleasingHidesThem)
{
    Events({}, nullptr);
    Ref<game::VortexSceneHandler> scene = Vortex();
    // This S() is the static accessor of the tooltip class and not the string helper used
    // elsewhere. The scene listens to these events, so it has to be running before any of them is
    // raised.
    auto& events = game::MorvaPopupTooltip::S();
    // A release comes before any press here, and it must not create a tooltip just to hide it.
    Raise(events.OnTooltipReleaseEvent, scene->xpMenu);
    EXPECT_FALSE(Alive(Popups()->m_tooltipObject)) << "a release with nothing shown makes nothing";
    struct Case
    {
        Ref<VE::GameObject> tile;
        VORTEX_EVENT_TYPE type;
    };
    // Two tiles in turn, so the second press also shows that a new tooltip can be opened after the
    // first one is gone.
    for (const Case& c : {Case{scene->xpMenu, VORTEX_EVENT_TYPE::EXP}, Case{scene->fireEvoMenu, VORTEX_EVENT_TYPE::FIRE}})
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        Raise(events.OnTooltipPressEvent, c.tile);
        Ref<game::TooltipPopupHandler> tooltip = Popups()->m_tooltipPopup;
        ASSERT_TRUE(Alive(tooltip));
        // A target of 1 means the tooltip is on its way to being fully shown. The days go into the
        // description, and the title stays empty.
        EXPECT_FLOAT_EQ(tooltip->mTarget, 1.0f);
        EXPECT_EQ(Text(tooltip->m_itemTitleLabel), "");
        EXPECT_EQ(Text(tooltip->m_itemDescLabel), objrt::ToUtf8(scene->OpeningDaysText(c.type)));
        // The object is remembered before the release, so the last check is about this very
        // tooltip and not about what the popup service points to by then.
        Ref<VE::GameObject> shown = Popups()->m_tooltipObject;
        Raise(events.OnTooltipReleaseEvent, c.tile);
        Step();
        EXPECT_FALSE(Alive(shown));
    }
}
}
