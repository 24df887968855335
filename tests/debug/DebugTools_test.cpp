// The debug tools in a running player on the virtual clock against the development
// server: the debug button's way in and its toggle of the cheat menu and overlay, the
// cheat menu's entries on the local player state, the number popups, the tutorial jump
// list, the log console's cap, filters and collapse, and the code profiler's figures.
#include "Classes/Vanta/ShellBindings.h"
#include "api/services/Debug.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/PlayerLevelRecords.h"
#include "game/debug/CodeProfiler.h"
#include "objrt/gc.h"
#include "game/debug/ConsoleLogLayerHandler.h"
#include "game/debug/DebugButtonHanlder.h"
#include "game/debug/DebugPopupHandlers.h"
#include "game/debug/MorvaCheatLayerHandler.h"
#include "game/debug/TutorialDebugHandler.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/widgets/UISprite.h"
#include "runtime/player/InputManager.h"
#include "tests/popups/PopupsTestSupport.h"

namespace
{
using namespace popups_test;
using game::CodeProfiler;
using game::ConsoleLogLayerHandler;
using game::DebugButtonHanlder;
using game::MorvaCheatLayerHandler;

// The delegates are built from plain functions, which can capture nothing, so the calls are
// counted in file-level integers. These outlive a test, so SetUp zeroes them; without that a count
// such as g_off would carry over from the test that ran before.
int g_on = 0, g_off = 0, g_resources = 0, g_terrain = 0, g_maxLevel = 0;
void CountOn(Ref<objrt::Array<Ref<System::Object>>>) { ++g_on; }
void CountOff(Ref<objrt::Array<Ref<System::Object>>>) { ++g_off; }
void CountResources(Ref<objrt::Array<Ref<System::Object>>>) { ++g_resources; }
void CountTerrain(Ref<objrt::Array<Ref<System::Object>>>) { ++g_terrain; }
void CountMaxLevel(Ref<objrt::Array<Ref<System::Object>>>) { ++g_maxLevel; }

// Fixture of the debug tools' tests: a started server, installed master data and the prefabs of
// the debug layers, with the game's logger on. The helpers below read the popup stack and the
// player's units as they stand at the moment of the call, so a test steps frames first where a
// layer still has to appear or go.
class DebugToolsTest : public PopupsFixture
{
protected:
    void SetUp() override
    {
        PopupsFixture::SetUp();
        // The layers' event cameras read the touches.
        RegisterShellDisplayAndTouchBindings();
        StartServer();
        // A fatal assertion inside a called function leaves only that function, so a failed start
        // has to be asked for here. Going on would install data and prefabs for a server that
        // never came up.
        if (HasFatalFailure())
            return;
        // The player level test takes its highest level from the number of rows in player_xp_data,
        // so that table has to be among those installed.
        game_test::InstallMasterData({"player_xp", "player_xp_data", "unit_data", "unit_stats"},
                                     VANTA_DEVSERVER_SEEDS "/masterdata");
        UseBundlePrefabs({"uilayers/morvacheatlayer", "uilayers/consolelogwindowlayer", "uilayers/tutorialdebuglayer",
                          "uilayers/debugaddunit", "uilayers/debuglevelupplayer", "uilayers/debugaddsocialpoint",
                          "uilayers/debuglevelupunit", "uilayers/general_confirmpopup", "persistent/uidebuginfo",
                          "persistent/blocking"});
        InfoPrefab();
        // The switch is process-wide state. It is remembered before it is forced on, and TearDown
        // writes it back, so that tests which count log lines find the logger on whatever an
        // earlier test left.
        m_LogWasOn = D::S().s_enabled;
        D::S().s_enabled = true;
        g_on = g_off = g_resources = g_terrain = g_maxLevel = 0;
    }
    void TearDown() override
    {
        D::S().s_enabled = m_LogWasOn;
        PopupsFixture::TearDown();
    }
    bool m_LogWasOn = false;

    // Asks for the cheat menu, lets two frames pass so that the layer exists, then looks up its
    // handler. The result is null when no menu is alive afterwards, which is why callers assert
    // Alive on it before use.
    Ref<MorvaCheatLayerHandler> OpenCheats()
    {
        Popups()->ShowDebugConsoleLayer();
        Step(2);
        Ref<VE::GameObject> layer = Popups()->get_GetMorvaCheaLayerObj();
        return Alive(layer) ? layer->GetComponentInChildren<MorvaCheatLayerHandler>() : nullptr;
    }
    int Stacked() { return Popups()->m_popupStack->get_Count(); }
    // The texts of the topmost popup, where the tests read index 0 as the title and index 1 as the
    // message. At least one popup must be on the stack, as Peek has nothing to return otherwise.
    std::vector<std::string> TopInfo() { return InfoTexts(Popups()->m_popupStack->Peek()); }
    // Gives an empty string for an empty stack, so a name check then fails as an ordinary
    // expectation and Peek is not reached. Callers compare only the beginning of the name, through
    // rfind(prefix, 0) == 0.
    static std::string TopName(const Ref<PopupService>& popups)
    {
        return popups->m_popupStack->get_Count() ? objrt::ToUtf8(popups->m_popupStack->Peek()->get_name()) : "";
    }
    // Steps two frames before looking, so a popup shown just before the call has time to arrive.
    // It needs a popup on the stack, and the result is null if the topmost one carries no T.
    template <class T> Ref<T> OnTop()
    {
        Step(2);
        return Popups()->m_popupStack->Peek()->GetComponentInChildren<T>();
    }
    // Counts the messages that contain the text, not its occurrences: a message that holds it
    // twice still adds one.
    static int Count(const std::vector<vanta::test::LoggedMessage>& messages, const std::string& text)
    {
        int n = 0;
        for (const auto& m : messages)
            n += m.text.find(text) != std::string::npos;
        return n;
    }
    // Counts by the master id inside each unit, since the map's own keys are not what the tests
    // ask for. Entries without a unit are skipped. A result of 2 would show that a unit was added
    // twice.
    static int UnitsOf(const Ref<game::GamePlayer>& player, uint32_t masterId)
    {
        int n = 0;
        for (auto entry : *player->units)
            n += entry.value && entry.value->unit_id == masterId;
        return n;
    }
};

using DebugButtonClickTest = DebugToolsTest;

// One long run on one button, because each part depends on the clicks before it: odd clicks open
// the menu, even ones close it, and the counter climbs towards fifteen all the while.
TEST_F(DebugButtonClickTest, EveryClickTogglesTheCheatMenuAndTheFifteenthSwitchesDebugModeOn)
{
    DebugButtonHanlder::add_OnDebugModeOn(objrt::NewDelegate<UlviAction>(&CountOn));
    DebugButtonHanlder::add_OnDebugModeOff(objrt::NewDelegate<UlviAction>(&CountOff));
    Ref<PopupService> popups = Popups();
    // A story layer and a tutorial arrow the menu hides while it is open.
    Prefab("StoryTellingLayer");
    Ref<VE::GameObject> story = popups->CreateUiLayer(S("StoryTellingLayer"), static_cast<MorvaLayer>(12), false);
    ASSERT_TRUE(Alive(story));
    Ref<VE::GameObject> arrow = Make("Arrow");
    popups->m_tutorialArrowList->Add(arrow);
    Ref<DebugButtonHanlder> button = Make("DebugButton")->AddComponent<DebugButtonHanlder>();

    // From the start, with debug mode off: the first click shows the overlay and opens the
    // menu, the second closes it.
    button->DebugButtonClicked();
    Step(2);
    EXPECT_FALSE(DebugButtonHanlder::get_IsDebugMode());
    EXPECT_TRUE(Alive(popups->get_GetMorvaCheaLayerObj()));
    EXPECT_FALSE(story->get_activeSelf());
    EXPECT_FALSE(arrow->get_activeSelf());
    // Kept so that later clicks can be checked against this very object: a click that built a
    // second overlay would make m_debugInfo differ from it.
    Ref<VE::GameObject> overlay = popups->m_debugInfo;
    ASSERT_TRUE(Alive(overlay));
    button->DebugButtonClicked();
    Step(2);
    EXPECT_FALSE(Alive(popups->get_GetMorvaCheaLayerObj()));
    EXPECT_TRUE(story->get_activeSelf());
    EXPECT_TRUE(arrow->get_activeSelf());
    EXPECT_EQ(popups->m_debugInfo, overlay) << "one overlay for every click";

    // The clicks count while debug mode is off: the fifteenth switches it on, and opens
    // the menu as every odd click does.
    for (int i = 2; i < 14; ++i)
    {
        // The loop adds twelve clicks to the two already made. After fourteen, an even number, the
        // menu is closed and debug mode is still off, one click short of the switch.
        button->DebugButtonClicked();
        Step(2);
    }
    EXPECT_FALSE(DebugButtonHanlder::get_IsDebugMode());
    EXPECT_EQ(g_on, 0);
    EXPECT_FALSE(Alive(popups->get_GetMorvaCheaLayerObj()));
    button->DebugButtonClicked();
    Step(2);
    EXPECT_TRUE(DebugButtonHanlder::get_IsDebugMode());
    EXPECT_EQ(g_on, 1);
    EXPECT_TRUE(Alive(popups->get_GetMorvaCheaLayerObj()));
    // The sixteenth click closes the menu as an even one does, but debug mode stays on and the
    // event is not raised a second time.
    button->DebugButtonClicked();
    Step(2);
    EXPECT_FALSE(Alive(popups->get_GetMorvaCheaLayerObj()));
    EXPECT_EQ(g_on, 1) << "raised once";
    EXPECT_EQ(popups->m_debugInfo, overlay);

    // While the overlay shows, 1/30 s frames read as 30 frames a second.
    Ref<game::UIDebugInfo> info = overlay->GetComponentInChildren<game::UIDebugInfo>();
    ASSERT_TRUE(Alive(info));
    Frames(40, 2);
    EXPECT_EQ(Text(info->m_labelFPS), "FPS: 30.00 ");
    // Only the beginning of the label is compared, since the memory figure differs from run to
    // run.
    EXPECT_EQ(Text(info->m_labelMem).rfind("Mem: ", 0), 0u) << Text(info->m_labelMem);

    // The menu's entry switches it off through its event.
    Ref<MorvaCheatLayerHandler> cheats = OpenCheats();
    ASSERT_TRUE(Alive(cheats));
    // The handler does not touch the button directly: its event reaches the button's listener,
    // which clears the flag and the counter, removes the overlay and the menu, and raises the off
    // event that CountOff counts.
    cheats->OnDisableDebugMode();
    Step(2);
    EXPECT_FALSE(DebugButtonHanlder::get_IsDebugMode());
    EXPECT_FALSE(Alive(popups->m_debugInfo));
    EXPECT_FALSE(Alive(popups->get_GetMorvaCheaLayerObj()));
    EXPECT_EQ(button->m_clickCount, 0);
    EXPECT_EQ(g_off, 1);
    Frames(20, 4);
    // The test still holds a reference to info, so this asks whether the engine object was
    // destroyed, not whether the reference is null.
    EXPECT_FALSE(Alive(info)) << "with debug mode off the overlay and its labels are gone";
}

// Switching debug mode off without a popup service is a programming error: the null
// reference fails out of the handler, after the flag and the counter were cleared and
// before the off event.
TEST_F(DebugButtonClickTest, SwitchingOffWithoutAPopupServiceFailsWithTheNullReference)
{
    DebugButtonHanlder::add_OnDebugModeOff(objrt::NewDelegate<UlviAction>(&CountOff));
    Ref<DebugButtonHanlder> button = Make("DebugButton")->AddComponent<DebugButtonHanlder>();
    Ref<PopupService> popups = Popups();
    auto map = UlviBase::Service::S().s_serviceMap;
    ASSERT_TRUE(map);
    const auto type = objrt::TypeOf<PopupService>();
    // The state after fifteen clicks is written directly, so no click opens a menu or an overlay
    // that would blur what the failing call leaves behind.
    DebugButtonHanlder::S().m_isDebugMode = true;
    button->m_clickCount = 15;
    // The entry stays in the map with a null value, so the lookup of the service gives null and
    // the handler fails at its first use of it.
    map->set_Item(type, nullptr);
    EXPECT_THROW(button->OnDisableDebug(nullptr), objrt::Thrown<System::NullReferenceException>);
    // The service goes back before the checks. EXPECT_THROW does not leave the test when it fails,
    // so this line is reached either way and TearDown finds the popup service in place.
    map->set_Item(type, popups);
    EXPECT_FALSE(DebugButtonHanlder::get_IsDebugMode());
    EXPECT_EQ(button->m_clickCount, 0);
    EXPECT_EQ(g_off, 0);
    // The flag is already off from the failed call, yet the event is raised now: the handler does
    // its work without asking whether debug mode was on.
    button->OnDisableDebug(nullptr);
    EXPECT_EQ(g_off, 1);
}

// Each block tries one entry of the same open menu. A block closes the popup it raised, so that
// TopInfo in the next one reads that block's own report. Changing the server comes last, because
// it closes the menu and asks the player to quit.
TEST_F(DebugToolsTest, TheCheatEntriesChangeThePlayerStateAsTheySay)
{
    Ref<MorvaCheatLayerHandler> cheats = OpenCheats();
    ASSERT_TRUE(Alive(cheats));
    Ref<game::GamePlayer> player = Player();
    MorvaCheatLayerHandler::add_OnGiveResource(objrt::NewDelegate<UlviAction>(&CountResources));
    MorvaCheatLayerHandler::add_OnToggleTerrainFxEvent(objrt::NewDelegate<UlviAction>(&CountTerrain));

    {
        const uint32_t gold = player->GetGold();
        const int stacked = Stacked();
        vanta::test::LogCapture log;
        cheats->OnMaxGold();
        // The entry adds to the gold the player has and does not set it: with 500 gold before,
        // 99999999 more make 100000499.
        EXPECT_EQ(player->GetGold(), gold + 99999999u);
        EXPECT_EQ(Stacked(), stacked + 1);
        EXPECT_EQ(TopInfo()[0] + "/" + TopInfo()[1], "Unlock/Added 99999999 gold");
        EXPECT_EQ(Count(log.Messages(), "max gold"), 1);
        EXPECT_EQ(g_resources, 1);
        Popups()->CloseTopestPopup(false);
    }
    {
        // The menu's lines go through the game's logger: switched off, it writes none.
        vanta::test::LogCapture log;
        // The logger is off only around the call itself. The capture is already listening by then,
        // so a count of zero means that no line was written, not that it was missed.
        D::S().s_enabled = false;
        cheats->OnMaxGold();
        D::S().s_enabled = true;
        EXPECT_EQ(Count(log.Messages(), "max gold"), 0);
        EXPECT_EQ(g_resources, 2) << "the entry did its work all the same";
        Popups()->CloseTopestPopup(false);
    }
    // The purchased capacity grows by 100 up to a cap of 200: 0 becomes 100, 150 would become 250
    // and is held at 200, and 200 stays as it is. The popup's text is the same in all three cases.
    for (auto [before, after] : {std::pair{0, 100}, std::pair{150, 200}, std::pair{200, 200}})
    {
        player->item_inventory_capacity_purchased = before;
        cheats->OnAddItemCapacity();
        EXPECT_EQ(player->item_inventory_capacity_purchased, after) << before;
        EXPECT_EQ(TopInfo()[1], "Added 100 capacity to inventory limit") << "reported whatever the cap let in";
        Popups()->CloseTopestPopup(false);
    }
    {
        // Units the player holds beforehand must not disturb the result: after the entry there are
        // exactly three units, one for each of the ids listed below, with no second copy and
        // nothing left over.
        player->AddUnit(3901, true, true);
        player->AddUnit(3902, true, true);
        cheats->OnAddTutorialUnit();
        EXPECT_EQ(player->units->get_Count(), 3);
        for (uint32_t id : {5001181u, game::GameConstant::TUTORIAL_REGULAR_GACHA_UNIT_ID,
                            game::GameConstant::TUTORIAL_PREMIUM_GACHA_UNIT_ID})
            EXPECT_EQ(UnitsOf(player, id), 1) << id;
        EXPECT_TRUE(player->get_IsDirty());
    }
    const Ref<String> key = S(game::GameConstant::KEY_ENVIRONMENT_SETTING);
    // The entry flips the setting between 0 and 1. A stored -1 becomes 0, and a value outside the
    // pair, here 2, is left alone. The event is raised in every case, also when nothing changed,
    // so listeners cannot take it as proof of a new value.
    for (auto [before, after] : {std::pair{-1, 0}, std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 2}})
    {
        player->SaveSetting(key, before);
        const int events = g_terrain;
        cheats->OnToggleTerrainFx();
        EXPECT_EQ(player->GetSetting(key), after) << before;
        EXPECT_EQ(g_terrain, events + 1) << before;
    }
    {
        cheats->OnDebugLog();
        Step(2);
        Ref<VE::GameObject> console = Popups()->get_GetDebugLogConsole();
        ASSERT_TRUE(Alive(console));
        EXPECT_TRUE(Alive(console->GetComponentInChildren<ConsoleLogLayerHandler>()));
        // The same entry works as a toggle: the second call closes the console that the first one
        // opened. The reference taken above still names the old object, so the check below sees
        // that it was destroyed.
        cheats->OnDebugLog();
        Step(2);
        EXPECT_FALSE(Alive(console));
    }
    {
        // No debug button listens: the entry leaves the menu as it is.
        cheats->OnDisableDebugMode();
        Step(2);
        EXPECT_TRUE(Alive(Popups()->get_GetMorvaCheaLayerObj()));
    }
    {
        cheats->OnChangeServer();
        Step(2);
        EXPECT_FALSE(Alive(Popups()->get_GetMorvaCheaLayerObj())) << "the choice closes the menu";
        Ref<game::GeneralConfirmPopupHandler> confirm =
            Popups()->m_popupStack->Peek()->GetComponentInChildren<game::GeneralConfirmPopupHandler>();
        ASSERT_TRUE(Alive(confirm));
        // Cancel is a real choice in this popup, not a way out: it stores QA as the current server
        // and then requests the quit.
        confirm->OnCancelClicked();
        EXPECT_EQ(objrt::ToUtf8(VE::PlayerPrefs::GetString(S("curr-server"))), "QA");
        ASSERT_NE(GetInputManager(), nullptr);
        EXPECT_TRUE(GetInputManager()->IsQuitRequested());
    }
}

// Walks the unit popup and the player level popup through refused and accepted input. The order
// matters, because a popup that refused its input stays open and is filled in again for the next
// case.
TEST_F(DebugToolsTest, TheNumberPopupsCheckWhatWasTypedBeforeChangingAnything)
{
    Ref<game::GamePlayer> player = Player();
    Ref<PopupService> popups = Popups();
    popups->ShowSingleUnitAddPopup_DEBUG();
    Ref<game::DebugAddUnitPopupHandler> add = OnTop<game::DebugAddUnitPopupHandler>();
    ASSERT_TRUE(Alive(add));
    const int units = player->units->get_Count();
    // No unit has the id 123, so the popup answers with an error on top of itself and the number
    // of units stays as it was.
    add->m_unitIdLabel->set_text(S("123"));
    add->m_unitAmountLabel->set_text(S("1"));
    add->OnEnterButtonClicked();
    EXPECT_EQ(player->units->get_Count(), units);
    EXPECT_EQ(TopInfo()[0], "Error");
    popups->CloseTopestPopup(false);
    EXPECT_EQ(TopName(popups).rfind("DebugAddUnit", 0), 0u) << "the popup stays";

    // A unit the player owns is not added again; the report is the same.
    player->AddUnit(5001181, true, true);
    // This is still the popup of the refused attempt, and its amount label still reads 1 from
    // before; only the id is replaced.
    add->m_unitIdLabel->set_text(S("5001181"));
    add->OnEnterButtonClicked();
    EXPECT_EQ(UnitsOf(player, 5001181), 1);
    // The report comes only after the unit's assets have loaded, so the test steps until it shows,
    // within a bound of 600. The stack can be empty meanwhile, as the popup closes itself, so its
    // size is tested before Peek. A top popup without info texts is not the report yet.
    ASSERT_TRUE(StepUntil([&] { return Stacked() > 0 && !InfoTexts(popups->m_popupStack->Peek()).empty(); }, 600));
    EXPECT_FALSE(popups->get_Blocking()->get_activeSelf()) << "the overlay goes once the assets are loaded";
    EXPECT_EQ(TopInfo()[1], "Unit number 5001181 added");
    popups->CloseTopestPopup(false);

    // Shards of a valid id: exactly the typed amount.
    popups->ShowSingleUnitAddPopup_DEBUG();
    add = OnTop<game::DebugAddUnitPopupHandler>();
    // The checkbox switches the popup from whole units to shards, so the amount typed below is a
    // number of shards.
    add->OnCheckboxClicked();
    add->m_unitIdLabel->set_text(S("3901"));
    add->m_unitAmountLabel->set_text(S("7"));
    add->OnEnterButtonClicked();
    // The shards are summed over every entry with the id, so an amount split over two entries or
    // booked twice would show in the total.
    int shards = 0;
    for (auto entry : *player->units)
        if (entry.value && entry.value->unit_id == 3901)
            shards += entry.value->shard_count;
    EXPECT_EQ(shards, 7);
    ASSERT_TRUE(StepUntil([&] { return Stacked() > 0 && !InfoTexts(popups->m_popupStack->Peek()).empty(); }, 600));
    EXPECT_EQ(TopInfo()[1], "Unit Id 3901 of Shard amount 7 added");
    popups->CloseTopestPopup(false);

    // The player level: 0 (or a text that is not a number) on the level-up button is the
    // highest level; the enter button refuses 0.
    const int32_t highest = game::GameUtility::GetMetaManager()
                                ->GetMetaTable<UlviBase::MetaTable<game::MPlayerExp>>("player_xp_data")
                                ->data->get_Count();
    // The table has a row per level, so its size is the highest level. It must exceed 1, or the
    // loop below, which starts from level 1, could not tell a level-up from no change.
    ASSERT_GT(highest, 1);
    for (const char* level : {"0", "x1"})
    {
        // Back to level 1 in each pass; otherwise the second text would find the player at the
        // highest level already and pass without doing anything.
        game::GameUtility::SetPlayerLevel_DEBUG(1);
        popups->ShowSetPlayerLevelPopup_DEBUG();
        Ref<game::DebugLevelUpPlayerPopupHandler> setLevel = OnTop<game::DebugLevelUpPlayerPopupHandler>();
        ASSERT_TRUE(Alive(setLevel));
        setLevel->m_playerLevelLabel->set_text(S(level));
        setLevel->OnLevelUpButtonClicked();
        EXPECT_EQ(player->GetCurrentLevel(), highest) << level;
        // Setting the level can leave more than one popup on the stack, so it is emptied
        // completely before the next pass opens its own.
        while (Stacked() > 0)
            popups->CloseTopestPopup(false);
    }
    popups->ShowSetPlayerLevelPopup_DEBUG();
    Ref<game::DebugLevelUpPlayerPopupHandler> setLevel = OnTop<game::DebugLevelUpPlayerPopupHandler>();
    setLevel->m_playerLevelLabel->set_text(S("0"));
    // The same 0 that the level-up button takes as the highest level is an error for the enter
    // button.
    setLevel->OnEnterButtonClicked();
    EXPECT_EQ(TopInfo()[0] + "/" + TopInfo()[1], "Error/Invalid player level");

    while (Stacked() > 0)
        popups->CloseTopestPopup(false);
}

TEST_F(DebugToolsTest, WhileTheMenuIsOpenThePlayerLevelPopupAlsoTellsTheMaximumLevelListeners)
{
    MorvaCheatLayerHandler::add_OnplayerMaxLevelEvent(objrt::NewDelegate<UlviAction>(&CountMaxLevel));
    Ref<MorvaCheatLayerHandler> cheats = OpenCheats();
    ASSERT_TRUE(Alive(cheats));
    Ref<PopupService> popups = Popups();
    // Raises the player to level 2 through the popup and clears the stack. It runs once with the
    // menu open and once with it closed, so the menu is the only difference between the two runs.
    auto setLevel = [&] {
        popups->ShowSetPlayerLevelPopup_DEBUG();
        Ref<game::DebugLevelUpPlayerPopupHandler> popup = OnTop<game::DebugLevelUpPlayerPopupHandler>();
        popup->m_playerLevelLabel->set_text(S("2"));
        popup->OnLevelUpButtonClicked();
        while (Stacked() > 0)
            popups->CloseTopestPopup(false);
    };
    setLevel();
    EXPECT_EQ(g_maxLevel, 1);
    EXPECT_EQ(Player()->GetCurrentLevel(), 2);
    // Closing has to undo the link made on opening: the popup's success event is static and
    // outlives the menu, so a delegate left in it would go on calling into a destroyed handler.
    cheats->OnCloseCheat();
    Step(2);
    ASSERT_FALSE(Alive(popups->get_GetMorvaCheaLayerObj()));
    setLevel();
    EXPECT_EQ(g_maxLevel, 1) << "the closed menu took its chain out again";
    // Null means that the delegate chain is empty: the menu was its only listener, and it has
    // removed itself.
    EXPECT_FALSE(game::DebugLevelUpPlayerPopupHandler::S().OnPlayerLevelUpSuccess);
}

TEST_F(DebugToolsTest, TheTutorialListShowsEveryCheckpointAndAChoiceClosesBothLayers)
{
    Ref<PopupService> popups = Popups();
    popups->ShowTutorialDebugLayer();
    Step(3);
    Ref<VE::GameObject> layer;
    // TryGetValue turns a layer that is not there into a failed assertion here, before the handler
    // is looked up on it.
    ASSERT_TRUE(popups->m_layerMap->TryGetValue(S("TutorialDebugLayer"), layer));
    Ref<game::TutorialDebugHandler> handler = layer->GetComponentInChildren<game::TutorialDebugHandler>();
    ASSERT_TRUE(Alive(handler));
    // The data holds 26 checkpoints, but only five row objects are created for them, so a row is
    // not tied to one checkpoint; it is filled with whichever index it is given.
    ASSERT_EQ(handler->checkPointListData->get_Count(), 26);
    auto rows = handler->m_tutorialListHandler->get_createdItems();
    ASSERT_EQ(rows->get_Count(), 5);
    std::vector<std::string> titles, backgrounds;
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<game::TutorialDebugListItem> row = rows->get_Item(i)->GetComponent<game::TutorialDebugListItem>();
        titles.push_back(Text(row->m_tutorialLabelTitle));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"End Tutorial", "Tutorial CP : SettingUp", "Tutorial CP : StarBossBattle"}));
    {
        Ref<game::TutorialDebugListItem> row = rows->get_Item(0)->GetComponent<game::TutorialDebugListItem>();
        vanta::test::LogCapture log;
        // The valid indices run from 0 to 25, so 26 is the first one past the end. The row logs
        // the data and the bad index and returns without touching its label.
        row->PopulateTutorialListData(26);
        EXPECT_EQ(Count(log.Messages(), "Checkpoint data: EndTutorial, SettingUp"), 1);
        EXPECT_EQ(Count(log.Messages(), "Tutorial checkpoint debug list out of bounds!26"), 1);
        EXPECT_EQ(Text(row->m_tutorialLabelTitle), "End Tutorial") << "the row keeps its text";
    }

    // An ordinary checkpoint, Idle and the end marker MAX are treated alike: both layers close,
    // and the stored tutorial step is not changed by the choice.
    for (game::TutorialCPStateID id : {game::TutorialCPStateID::StarBossBattle, game::TutorialCPStateID::Idle,
                                       game::TutorialCPStateID::MAX})
    {
        // A choice closes both layers, so each pass opens them again; without this the later
        // passes would find them closed already and prove nothing.
        popups->ShowDebugConsoleLayer();
        popups->ShowTutorialDebugLayer();
        Step(3);
        const int32_t step = Player()->GetSetting(S("tutorial-step"));
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(id);
        // The static event is invoked directly with the boxed id as its single argument, so ids
        // that have no row on the screen can be chosen too.
        game::TutorialDebugListItem::S().OnItemClicked->Invoke(args);
        Step(2);
        EXPECT_FALSE(popups->IsExist(S("TutorialDebugLayer"))) << static_cast<int>(id);
        EXPECT_FALSE(Alive(popups->get_GetMorvaCheaLayerObj())) << static_cast<int>(id);
        EXPECT_EQ(Player()->GetSetting(S("tutorial-step")), step) << static_cast<int>(id);
    }
}

TEST_F(DebugToolsTest, TheConsoleCapsFiltersAndCollapsesWhatTheEngineLogs)
{
    Ref<ConsoleLogLayerHandler> console = Make("Console")->AddComponent<ConsoleLogLayerHandler>();
    VE::Debug::Log(S("through the engine"));
    ASSERT_EQ(console->m_logs->get_Count(), 1) << "the engine's log reaches the console";
    EXPECT_EQ(objrt::ToUtf8(console->m_logs->get_Item(0)->message), "through the engine");
    // The line logged through the engine is removed, so that the entries counted for the cap start
    // from zero.
    console->m_logs->Clear();
    for (int i = 0; i < 3001; ++i)
        console->handleLog(S("m"), S(""), VE::LogType::Log);
    EXPECT_EQ(console->m_logs->get_Count(), 3001) << "the 3001st is appended";
    // The size is tested before the new entry is added, and only more than 3000 empties the list.
    // At 3000 entries a line is appended and makes 3001; at 3001 the list is cleared first, and
    // this line is then its only entry.
    console->handleLog(S("last"), S(""), VE::LogType::Log);
    ASSERT_EQ(console->m_logs->get_Count(), 1) << "the 3002nd starts a new list";
    console->m_logs->Clear();

    struct Entry
    {
        const char* text;
        VE::LogType type;
    };
    // Nine entries with the indices 0 to 8, which the expected lists below refer to. The text "a"
    // comes three times as a log and once as a warning, and entry 6 has an empty message.
    for (Entry e : {Entry{"a", VE::LogType::Log}, Entry{"a", VE::LogType::Log}, Entry{"w", VE::LogType::Warning},
                    Entry{"e", VE::LogType::Error}, Entry{"x", VE::LogType::Exception}, Entry{"as", VE::LogType::Assert},
                    Entry{"", VE::LogType::Log}, Entry{"a", VE::LogType::Warning}, Entry{"a", VE::LogType::Log}})
        console->handleLog(S(e.text), S("trace"), e.type);
    struct Case
    {
        int filter;
        bool collapse;
        std::vector<int32_t> shown;
    };
    // A filter of -1 shows every kind, 0 takes errors with exceptions, 3 logs with asserts, 2
    // warnings, and 5 matches none of these entries. Entry 6 is missing throughout, as empty
    // messages are not shown. Collapsing hides a repeat of the same text and kind even when others
    // lie between: 1 and 8 repeat 0, while 7 stays because it is a warning.
    for (const Case& c : {Case{-1, false, {0, 1, 2, 3, 4, 5, 7, 8}}, Case{-1, true, {0, 2, 3, 4, 5, 7}},
                          Case{0, false, {3, 4}}, Case{3, false, {0, 1, 5, 8}}, Case{2, false, {2, 7}},
                          Case{3, true, {0, 5}}, Case{5, false, {}}})
    {
        console->m_curLogType = c.filter;
        console->m_isCollapsed = c.collapse;
        EXPECT_EQ(console->ShownEntries(), c.shown) << c.filter << " " << c.collapse;
    }
    // Clear empties the list and keeps the filter and the toggles.
    console->m_logs->Clear();
    EXPECT_TRUE(console->ShownEntries().empty());
    EXPECT_EQ(console->m_curLogType, 5);
    Step(3);
    // Disabling the object must take its handler off the engine's log. The list was emptied above,
    // so a single captured line would show in the count.
    console->get_gameObject()->SetActive(false);
    VE::Debug::Log(S("after"));
    EXPECT_EQ(console->m_logs->get_Count(), 0) << "disabled, it captures nothing";
}

TEST_F(DebugToolsTest, TheConsolesColoursComeFromItsTableOfKinds)
{
    const Ref<ConsoleLogLayerHandler::LogColors> colors = ConsoleLogLayerHandler::S().m_logTypeColors;
    ASSERT_TRUE(colors);
    EXPECT_EQ(colors->get_Count(), 5);
    struct Case
    {
        VE::LogType type;
        VE::Color color;
    };
    const VE::Color white(1, 1, 1, 1), red(1, 0, 0, 1), yellow(1, 0.92f, 0.016f, 1);
    for (const Case& c : {Case{VE::LogType::Assert, white}, Case{VE::LogType::Error, red},
                          Case{VE::LogType::Exception, red}, Case{VE::LogType::Log, white},
                          Case{VE::LogType::Warning, yellow}})
    {
        // The lookup and the table are checked against the same expected colour, so neither can
        // change without the other. Exact comparison is fine, because the components are stored
        // constants and not computed.
        const VE::Color got = ConsoleLogLayerHandler::ColorOf(c.type);
        EXPECT_EQ(got.r, c.color.r) << static_cast<int>(c.type);
        EXPECT_EQ(got.g, c.color.g) << static_cast<int>(c.type);
        EXPECT_EQ(got.b, c.color.b) << static_cast<int>(c.type);
        VE::Color stored;
        ASSERT_TRUE(colors->TryGetValue(c.type, stored)) << static_cast<int>(c.type);
        // Green alone tells the three colours apart: 1 for white, 0 for red and 0.92 for yellow.
        EXPECT_EQ(stored.g, c.color.g) << static_cast<int>(c.type);
    }
}

TEST_F(DebugToolsTest, TheProfilerCountsUnbalancedStartsAndReportsItsShares)
{
    {
        vanta::test::LogCapture log;
        CodeProfiler::Begin(S("twice"));
        CodeProfiler::Begin(S("twice"));
        EXPECT_EQ(Count(log.Messages(), "ProfilerRecording start/stops not balanced for 'twice'"), 1);
        // One End closes the label after two Begins and adds no message of its own. Both Begins
        // count as calls, the unbalanced one included, hence the 2 below.
        CodeProfiler::End(S("twice"));
        EXPECT_EQ(Count(log.Messages(), "not balanced"), 1);
        EXPECT_EQ(CodeProfiler::S().recordings->get_Item(S("twice"))->get_Count(), 2);
    }
    // The leftover label would otherwise appear as a row in every report that follows.
    CodeProfiler::S().recordings->Clear();
    // Three stretches of 1 ms in each of 30 frames of 33.3 ms.
    CodeProfiler::Begin(S("stretch"));
    CodeProfiler::End(S("stretch"));
    Ref<game::ProfilerRecording> recording = CodeProfiler::S().recordings->get_Item(S("stretch"));
    // The figures are written in by hand, so that the report does not depend on how long the
    // stretch really took.
    recording->count = 90;
    recording->accumulatedTime = 0.090f;
    const std::string report = CodeProfiler::Report(999.0f, 30, 0, 0, 0, 0);
    // The period is 999 ms over 30 frames: 999 / 30 gives 33.3 ms a frame, and 1000 / 33.3 gives
    // 30.03, printed as 30 fps.
    EXPECT_NE(report.find("Avg frame time: 33.3ms, 30 fps \n"), std::string::npos) << report;
    // From 90 calls and 0.090 s: 90 ms of 999 ms is 9.009%, 90 ms over 30 frames is 3.000 ms a
    // frame, 90 calls over 30 frames is 3.000 a frame, and 90 ms over 90 calls is 1.0000 ms a
    // call.
    EXPECT_NE(report.find("9.009%    3.000ms   3.000     1.0000ms  stretch\n"), std::string::npos) << report;
    EXPECT_EQ(recording->get_Count(), 0) << "each report resets its recordings";
    // A label not called since the last report keeps its row: zeros, and a time per call
    // of 0/0 that prints as NaN; a period without frames reads as one frame, and its zero
    // mean frame time gives a rate of 1000/0, the float's infinity text.
    const std::string idle = CodeProfiler::Report(999.0f, 30, 0, 0, 0, 0);
    EXPECT_NE(idle.find("Label\n0.000%    0.000ms   0.000     NaNms     stretch\n"), std::string::npos) << idle;
    const std::string frameless = CodeProfiler::Report(0.0f, 0, 0, 0, 0, 0);
    // Here the share is NaN as well, since it divides 0 by a period of 0. The per-frame columns
    // stay at zero, because the missing frames are taken as one.
    EXPECT_NE(frameless.find("NaN%      0.000ms   0.000     NaNms     stretch\n"), std::string::npos) << frameless;
    EXPECT_NE(frameless.find("Avg frame time: 0ms, Infinity fps \n"), std::string::npos) << frameless;
    // The search is case-sensitive: it lets the expected Infinity pass and catches the C library's
    // own spelling of the value.
    EXPECT_EQ(frameless.find("inf"), std::string::npos) << frameless;
    // The total and the script heap are the figures given, each on its own line.
    const std::string memory = CodeProfiler::Report(999.0f, 30, 9 << 20, 7 << 20, 3 << 20, 2 << 20);
    // Four different sizes are passed, so two figures swapped between the arguments and the lines
    // would be noticed. Each is given in bytes and printed in whole megabytes: 9 << 20 reads as 9
    // MB.
    EXPECT_NE(memory.find("Highest memory peak : 9 MB\nTotal allocated memory : 7 MB\nScript heap : 3 MB\nVanta : 2 MB\n"),
              std::string::npos)
        << memory;

    // In the level: the first readings, then a report after five seconds.
    Ref<CodeProfiler> profiler = Make("Profiler")->AddComponent<CodeProfiler>();
    EXPECT_EQ(objrt::ToUtf8(profiler->displayText), "\n\nTaking initial readings...");
    Popups()->ShowDebugConsoleLayer();
    ASSERT_TRUE(StepUntil([&] { return objrt::ToUtf8(profiler->displayText).find("Avg frame time") != std::string::npos; },
                          400));
    // Six calls reach the limit of blocks the profiler holds; a call beyond it must not make the
    // list longer.
    for (int i = 0; i < 6; ++i)
        profiler->MemTest();
    EXPECT_EQ(profiler->lMemBlock->get_Count(), CodeProfiler::kMaxBlocks);
    profiler->MemReset();
    EXPECT_EQ(profiler->lMemBlock->get_Count(), 0);
    // A second reset with no blocks held has to pass without an error.
    profiler->MemReset();
}

using DebugPopupNumberTest = DebugToolsTest;

// Text that is no number raises the class library's format error out of the strict
// popups' buttons, with nothing changed (the add-unit popup has closed itself by the time
// it reads the amount); the player-level popup's level-up button alone reads leniently.
TEST_F(DebugPopupNumberTest, TextThatIsNoNumberRaisesTheFormatError)
{
    Ref<game::GamePlayer> player = Player();
    Ref<PopupService> popups = Popups();
    const int units = player->units->get_Count();
    popups->ShowSingleUnitAddPopup_DEBUG();
    Ref<game::DebugAddUnitPopupHandler> add = OnTop<game::DebugAddUnitPopupHandler>();
    ASSERT_TRUE(Alive(add));
    add->m_unitIdLabel->set_text(S("abc"));
    add->m_unitAmountLabel->set_text(S("1"));
    EXPECT_THROW(add->OnEnterButtonClicked(), objrt::Thrown<System::FormatException>);
    EXPECT_EQ(TopName(popups).rfind("DebugAddUnit", 0), 0u) << "the id is read first: the popup stays";
    // With a valid id the amount is the only bad text left, so the error now comes from there. No
    // unit may have been added on the way, which the count below checks.
    add->m_unitIdLabel->set_text(S("3901"));
    add->m_unitAmountLabel->set_text(S("many"));
    EXPECT_THROW(add->OnEnterButtonClicked(), objrt::Thrown<System::FormatException>);
    EXPECT_EQ(player->units->get_Count(), units);
    // The amount is a proper number this time, so the id is what fails: this popup's level-up
    // button reads as strictly as its enter button.
    add->m_unitIdLabel->set_text(S("x"));
    add->m_unitAmountLabel->set_text(S("2"));
    EXPECT_THROW(add->OnLevelUpButtonClicked(), objrt::Thrown<System::FormatException>);
    while (Stacked() > 0)
        popups->CloseTopestPopup(false);

    popups->ShowSetPlayerLevelPopup_DEBUG();
    Ref<game::DebugLevelUpPlayerPopupHandler> setLevel = OnTop<game::DebugLevelUpPlayerPopupHandler>();
    ASSERT_TRUE(Alive(setLevel));
    setLevel->m_playerLevelLabel->set_text(S("ten"));
    // The enter button throws on text and leaves its popup open, whereas the level-up button of
    // the same popup took "x1" for 0 in the test of the number popups.
    EXPECT_THROW(setLevel->OnEnterButtonClicked(), objrt::Thrown<System::FormatException>);
    EXPECT_EQ(TopName(popups).rfind("DebugLevelUp", 0), 0u) << TopName(popups);
    while (Stacked() > 0)
        popups->CloseTopestPopup(false);
}

// The development level brings its profiler each time it is loaded and every profiler
// outlives its level: a second one leaves the first alone, and each shows and logs its
// own report every period.
using ProfilerReloadTest = DebugToolsTest;

TEST_F(ProfilerReloadTest, AProfilerLoadedAgainKeepsTheOlderOne)
{
    Ref<VE::GameObject> first = Make("FirstProfiler");
    Ref<CodeProfiler> older = first->AddComponent<CodeProfiler>();
    Frames(1);
    Ref<VE::GameObject> second = Make("SecondProfiler");
    Ref<CodeProfiler> newer = second->AddComponent<CodeProfiler>();
    Frames(1);
    EXPECT_TRUE(VE::Object::op_Implicit(first)) << "the older profiler stays";
    EXPECT_TRUE(VE::Object::op_Implicit(older));
    auto alive = VE::Object::FindObjectsOfType<CodeProfiler>();
    ASSERT_TRUE(alive);
    // Two components are still found after the second was added and had a frame to start, so
    // starting a profiler destroys neither the older one nor itself.
    EXPECT_EQ(alive->Length(), 2);

    vanta::test::LogCapture log;
    auto reported = [](const Ref<CodeProfiler>& p) {
        return objrt::ToUtf8(p->displayText).find("Avg frame time") != std::string::npos;
    };
    ASSERT_TRUE(StepUntil([&] { return reported(older) && reported(newer); }, 400));
    // At least two and not exactly two: the wait ends when both have reported, and one of them may
    // have logged more than once by then.
    EXPECT_GE(Count(log.Messages(), "Avg frame time"), 2) << "one report in the log per profiler";
    newer->MemTest();
    EXPECT_EQ(older->lMemBlock->get_Count(), 0) << "each holds its own blocks";
    newer->MemReset();
    // Profilers outlive their level, so both have to be destroyed by hand, or they would go on
    // reporting during later tests.
    VE::Object::DestroyImmediate(first);
    VE::Object::DestroyImmediate(second);
}

using ProfilerHeapTest = DebugToolsTest;

// The script heap's figures are its allocated bytes (the heap less its free bytes, read
// without a collection), not the whole heap with the blocks garbage left free; a report
// over a period of no time gives an infinite rate.
TEST_F(ProfilerHeapTest, TheScriptHeapIsItsAllocatedSize)
{
    // Free blocks stay in the heap for a few collections before they are given back to
    // the system; the collection after every allocation of the stress runs would give
    // them back before the report, so this test collects only when it says.
    const uint32_t stress = objrt::gc::Stress();
    objrt::gc::SetStress(0);
    // Restores the stress setting from its destructor, so it also comes back when an ASSERT below
    // leaves the test early.
    struct RestoreStress
    {
        uint32_t every;
        ~RestoreStress() { objrt::gc::SetStress(every); }
    } restore{stress};
    // 16000 arrays of 1000 bytes are about 15 MB of garbage, well above the 8 MB of free heap that
    // the test asks for before it goes on.
    constexpr int32_t kGarbage = 16000;
    {
        auto held = objrt::Array<Ref<objrt::Array<uint8_t>>>::New(kGarbage);
        for (int32_t i = 0; i < kGarbage; ++i)
            (*held)[i] = objrt::Array<uint8_t>::New(1000);
        // Dropped slot by slot, so that no copy of the outer array left on the stack
        // keeps them.
        for (int32_t i = 0; i < kGarbage; ++i)
            (*held)[i] = nullptr;
    }
    // The arrays are garbage only once their slots are cleared; this collection turns them into
    // free blocks, which still count in the heap's size but no longer in the allocated bytes.
    objrt::gc::Collect();
    ASSERT_GE(objrt::gc::HeapSize(), objrt::gc::AllocatedBytes() + (std::size_t(8) << 20))
        << "the garbage left free blocks in the heap";

    Ref<CodeProfiler> profiler = Make("HeapProfiler")->AddComponent<CodeProfiler>();
    profiler->startTime = VE::Time::get_time();
    // An output time already past makes the next Update report at once. With the start time set to
    // now, the report covers a period of no time, which gives the infinite rate checked at the
    // end.
    profiler->nextOutputTime = profiler->startTime - 1.0f;
    // Called directly and not through a frame, so the clock does not move between setting the
    // start time and the report.
    profiler->Update();
    const std::string text = objrt::ToUtf8(profiler->displayText);
    auto figure = [&](const std::string& label) -> int64_t {
        const size_t at = text.find(label);
        EXPECT_NE(at, std::string::npos) << label << text;
        // stoll reads the digits and stops at the unit behind them. The -1 for a missing label
        // would slip through the upper bounds below, so the expectation above is what reports that
        // case.
        return at == std::string::npos ? -1 : std::stoll(text.substr(at + label.size()));
    };
    const int64_t allocatedMb = static_cast<int64_t>(objrt::gc::AllocatedBytes() >> 20);
    const int64_t heapMb = static_cast<int64_t>(objrt::gc::HeapSize() >> 20);
    const int64_t script = figure("Script heap : ");
    // Both figures are cut to whole megabytes and taken at slightly different moments, so one
    // megabyte of difference is allowed.
    EXPECT_LE(script, allocatedMb + 1) << text;
    // The heap exceeds the allocated bytes by at least 8 MB. With 3 MB allocated the heap is 11 MB
    // or more, so a right figure of 3 or 4 lies below 7, while the whole heap's size would fail.
    EXPECT_LT(script, heapMb - 4) << text;
    // The total also contains the engine's own memory, so that figure is added to the bound, with
    // one megabyte for rounding. A total that took in the whole heap would exceed it.
    EXPECT_LT(figure("Total allocated memory : "), heapMb - 4 + figure("Vanta : ") + 1) << text;
    EXPECT_NE(text.find("Avg frame time: 0ms, Infinity fps \n"), std::string::npos) << text;
    VE::Object::DestroyImmediate(profiler->get_gameObject());
}

TEST_F(DebugToolsTest, LayersAreTimedOnlyWhileDebugModeIsOn)
{
    CodeProfiler::S().recordings->Clear();
    Popups()->ShowDebugConsoleLayer();
    // The cheat menu was created with debug mode off, so no recording exists, not even one with a
    // count of zero.
    EXPECT_EQ(CodeProfiler::S().recordings->get_Count(), 0);
    DebugButtonHanlder::S().m_isDebugMode = true;
    Popups()->ShowDebgLogConsoleLayer();
    Popups()->ShowSetPlayerLevelPopup_DEBUG();
    Ref<game::ProfilerRecording> recording;
    ASSERT_TRUE(CodeProfiler::S().recordings->TryGetValue(S("CreateUiLayer"), recording));
    // Both layers are timed under the one label CreateUiLayer, so two creations make two calls.
    // The flag checked next is false only if the last Begin was closed by its End.
    EXPECT_EQ(recording->get_Count(), 2);
    EXPECT_FALSE(recording->started);
}
}
