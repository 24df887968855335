// The retry layer of a lost battle, from the game bundle's prefab, against the
// development server: the paid revive and its refusals, the retry and the quit.
#include "game/content/BattleAssetLoadingServices.h"
#include "game/base/D.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EventRecords.h"
#include "game/online/GameStatus.h"
#include "game/screens/battle/BattleRetryLayerHandler.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/ui/PopupService.h"
#include "game/content/SqlText.h"
#include "game/ui/UIButtonAction.h"
#include "tests/dungeons/DungeonsTestSupport.h"

#include <algorithm>

namespace
{
using namespace dungeons_test;

// Runs the retry layer with its real popups. Open() shows the layer from the bundle's prefab, and
// the helpers below read what a press caused: the input block, the requests the server saw and the
// scene asked for.
class BattleRetryTest : public DungeonsFixture
{
protected:
    void SetUp() override
    {
        DungeonsFixture::SetUp();
        if (HasFatalFailure())
            return;
        UseBundlePrefabs({"uilayers/battleretrylayer"});
        Prefab("General_ConfirmPopup");
        Prefab("ShopUIPopup");
        // Each test starts with battle data that has no last stage result; a test that needs one
        // puts its own battle in place.
        Player()->battleData = objrt::New<game::BattleData>();
    }
    void TearDown() override
    {
        // The flag is static and a retry or quit leaves it set, so it is cleared before another
        // test looks at it.
        game::GameStatus::set_LoadingScene(false);
        DungeonsFixture::TearDown();
    }
    // Returns null when the layer is not there after one frame, so callers assert on the result
    // before using it.
    Ref<game::BattleRetryLayerHandler> Open()
    {
        Popups()->ShowBattleRetryMenuLayer();
        Step();
        PopupService::GameObjectRef layer = OnlyLayer(Popups(), "BattleRetryLayer");
        return Alive(layer) ? layer->GetComponentInChildren<game::BattleRetryLayerHandler>() : nullptr;
    }
    // The blocking object may be missing or merely inactive; both count as not blocking.
    bool Blocking() { return Alive(Popups()->get_Blocking()) && Popups()->get_Blocking()->get_activeSelf(); }
    // Counts the recorded requests whose path is exactly the revive's, so unrelated traffic from
    // the fixture doesn't matter.
    int Revives()
    {
        std::vector<std::string> paths = Paths();
        return static_cast<int>(std::count(paths.begin(), paths.end(), "base/quest/retry_battle/"));
    }
    // The scene the last change asked for.
    static std::string LastScene()
    {
        std::string last;
        // Scene changes are read from the recorded view counts. The prefix "trackViewCount " is 15
        // characters long, so the rest of the line is the scene's name. The last match wins, and
        // an empty string means that no scene was asked for.
        for (const std::string& line : game_test::ViewsAndShops())
            if (line.rfind("trackViewCount ", 0) == 0)
                last = line.substr(15);
        return last;
    }
    // The method a button of the layer sends, by the button's name.
    static std::string MethodOf(const Ref<VE::GameObject>& layer, const char* button)
    {
        // The argument true includes inactive buttons, so a button that is hidden at the moment is
        // still found.
        for (const Ref<game::UIButtonAction>& action : *layer->GetComponentsInChildren<game::UIButtonAction>(true))
            if (objrt::ToUtf8(action->get_gameObject()->get_name()) == button)
                return objrt::ToUtf8(action->m_functionName);
        return "(none)";
    }
};

TEST_F(BattleRetryTest, TheBundlesLayerShowsItsTextsAndWiresItsThreeButtons)
{
    Ref<game::BattleRetryLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    EXPECT_FALSE(Text(layer->m_labelDefeat).empty());
    EXPECT_FALSE(Text(layer->m_labelQuitBtn).empty());
    // The buttons hold their target as a string in the prefab. Renaming a handler method would
    // still compile and break the button, which these three checks catch.
    EXPECT_EQ(MethodOf(layer->get_gameObject(), "ReviveButton"), "RevivePlayer");
    EXPECT_EQ(MethodOf(layer->get_gameObject(), "RetryButton"), "OnRetryButtonClicked");
    EXPECT_EQ(MethodOf(layer->get_gameObject(), "QuitButton"), "OnQuitButtonClicked");
}

// A granted revive tells the battle HUD to go on (the HUD has the battle control
// continue) and closes the layer; nothing is reported on the way.
TEST_F(BattleRetryTest, AReviveTheServerGrantsClosesTheLayer)
{
    vanta::test::LogCapture log;
    // The log switches are static. They are saved, opened up so that an info message would reach
    // the capture, and put back at the end; with logging off, the check for no message would prove
    // nothing.
    const bool logging = D::S().s_enabled;
    const LogLevel level = D::S().s_logLevel;
    D::S().s_enabled = true;
    D::S().s_logLevel = LogLevel::Info;
    Ref<VE::GameObject> hudObject = objrt::New<VE::GameObject>(S("BattleHud"));
    Ref<game::BattleMenuHandler> hud = hudObject->AddComponent<game::BattleMenuHandler>();
    // The HUD must be known to the battle service before the revive, since a granted revive goes
    // through it.
    UlviBase::Service::Get<game::BattleService>()->set_battleUI(hud);
    Ref<game::BattleRetryLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    layer->RevivePlayer();
    // The block is up as soon as the call returns, before any frame has run, so a second press
    // can't slip in while the request is under way.
    EXPECT_TRUE(Blocking());
    ASSERT_TRUE(StepUntil([&] { return !Popups()->IsExist(S("BattleRetryLayer")); }));
    EXPECT_FALSE(Blocking());
    EXPECT_EQ(Revives(), 1);
    EXPECT_EQ(Logged(log, "No battle to continue"), 0);
    D::S().s_enabled = logging;
    D::S().s_logLevel = level;
    // Cleared before the object is destroyed, so that the service doesn't keep a HUD that is gone.
    UlviBase::Service::Get<game::BattleService>()->set_battleUI(nullptr);
    VE::Object::DestroyImmediate(hudObject);
}

TEST_F(BattleRetryTest, AGemShortageKeepsTheLayerAndASecondPressAsksAgain)
{
    // With "times" at 1 the fault answers only the first request. The second press gets the
    // server's normal answer, which is why the layer closes then.
    ASSERT_TRUE(m_Server->SetFault("base/quest/retry_battle/", R"({"status_no": 800, "times": 1})"));
    Ref<game::BattleRetryLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    layer->RevivePlayer();
    ASSERT_TRUE(StepUntil([&] { return Popups()->IsExist(S("General_InfoPopup")); }));
    // A refusal has to lift the block, or the player could not close the message or press again.
    EXPECT_FALSE(Blocking());
    EXPECT_TRUE(Popups()->IsExist(S("BattleRetryLayer")));
    EXPECT_EQ(InfoTexts(Popups()->m_popupStack->Peek())[1], objrt::ToUtf8(game::SqlText::LoadSqlText(S("SHOP_INSUFFICIENT_GEM_TEXT"), nullptr)));
    // The message lies on top of the retry layer, so closing the topmost popup leaves the layer
    // open for the second press.
    Popups()->CloseTopestPopup(true);
    Step();
    layer->RevivePlayer();
    ASSERT_TRUE(StepUntil([&] { return !Popups()->IsExist(S("BattleRetryLayer")); }));
    EXPECT_EQ(Revives(), 2);
}

TEST_F(BattleRetryTest, WithoutANetworkTheReviveSendsNothing)
{
    // The hooks are passed by pointer, so the object is static and stays valid after the test body
    // returns.
    static ShellQueryHooks offline;
    offline.internetReachability = [] { return 0; };
    SetShellQueryHooks(&offline);
    Ref<game::BattleRetryLayerHandler> layer = Open();
    ASSERT_TRUE(Alive(layer));
    layer->RevivePlayer();
    // A few frames, so that a request sent by mistake would have a chance to be recorded.
    Step(5);
    EXPECT_FALSE(Blocking());
    EXPECT_TRUE(Popups()->IsExist(S("General_InfoPopup")));
    EXPECT_TRUE(Popups()->IsExist(S("BattleRetryLayer")));
    EXPECT_EQ(Revives(), 0);
}

TEST_F(BattleRetryTest, RetryAndQuitLeaveForTheScreenTheBattleCameFrom)
{
    Ref<game::MDungeonData> dungeon = Dungeon(10003);
    ASSERT_TRUE(dungeon);
    struct Case
    {
        const char* what;
        bool event;
        bool zoneCompleted;
        bool quit;
        const char* scene;
    };
    // An event battle returns to VortexScene whatever else is set. Otherwise a quit after a
    // completed zone goes to AreaSelect, and the remaining cases go to DungeonSelect. The last row
    // sets both flags to show that the event wins.
    const Case cases[] = {
        {"retry of a quest battle", false, false, false, "DungeonSelect"},
        {"retry of an event battle", true, false, false, "VortexScene"},
        {"quit of a quest battle", false, false, true, "DungeonSelect"},
        {"quit after the zone's end", false, true, true, "AreaSelect"},
        {"quit of an event battle after the zone's end", true, true, true, "VortexScene"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<game::BattleData> battle = objrt::New<game::BattleData>();
        if (c.event)
            battle->event_data = objrt::New<game::MEventStartData>();
        battle->m_lastStageResult = objrt::New<game::StageResult>();
        battle->m_lastStageResult->m_dungeonData = dungeon;
        battle->m_lastStageResult->m_zoneCompleted = c.zoneCompleted;
        Player()->battleData = battle;
        // These three are reset for each case because the previous one changed them; a leftover
        // 10003 or a loading flag still set would let the checks pass without the handler doing
        // anything.
        Player()->set_isAutoOpenDungeon(false);
        Player()->set_nextAutoOpenDungeon(-1);
        game::GameStatus::set_LoadingScene(false);
        Ref<VE::GameObject> root = Make("BattleRetryLayer");
        // The handler sits on a bare object here, not on the bundle's prefab, so its methods have
        // to work without the layer's labels and buttons.
        Ref<game::BattleRetryLayerHandler> layer = root->AddComponent<game::BattleRetryLayerHandler>();
        if (c.quit)
        {
            layer->OnQuitButtonClicked();
            EXPECT_TRUE(Popups()->IsExist(S("General_ConfirmPopup"))) << "quit asks first";
            EXPECT_FALSE(game::GameStatus::get_LoadingScene());
            // The confirmed quit reports the quest as not completed.
            Ref<game::PVEAssetLoadingService> loading = UlviBase::Service::Get<game::PVEAssetLoadingService>();
            ASSERT_TRUE(loading);
            battle->qid = 10003;
            loading->m_battleData = battle;
            loading->m_coinReward = 120;
            // Drops what was recorded earlier, so the hits read below come from the confirmed quit
            // alone.
            plat::ClearRecordedKitCalls();
            // Called directly instead of through the popup's button. The null argument must be
            // accepted.
            layer->OnQuitConfirmed(nullptr);
            const std::vector<std::string> hits = game_test::KitLines({"Hit"});
            EXPECT_NE(std::find(hits.begin(), hits.end(), "Hit EventHit In-Game|Mission_InComplete|ID 10003|1"), hits.end())
                << ::testing::PrintToString(hits);
            // The result object itself remains and only its dungeon is cleared, which is why it
            // can be read without a null check.
            EXPECT_FALSE(battle->GetLastStageResult()->m_dungeonData) << "the result is forgotten";
            EXPECT_FALSE(Player()->get_isAutoOpenDungeon());
        }
        else
        {
            layer->OnRetryButtonClicked();
            EXPECT_TRUE(Player()->get_isAutoOpenDungeon());
            // The number is that of the dungeon in the last stage result, marked so that the
            // selection screen can open it again.
            EXPECT_EQ(Player()->get_nextAutoOpenDungeon(), 10003);
            EXPECT_EQ(battle->GetLastStageResult()->m_dungeonData, dungeon) << "a retry keeps the result";
        }
        EXPECT_TRUE(game::GameStatus::get_LoadingScene());
        EXPECT_EQ(LastScene(), c.scene);
        // Closes the confirm popup a quit left open, so that the next quit case can't find the old
        // one and pass.
        Popups()->CloseAllPopups();
        Step();
    }
    // Without a last result both go to the dungeon selection with no dungeon marked.
    Player()->battleData = objrt::New<game::BattleData>();
    Player()->set_nextAutoOpenDungeon(-1);
    game::GameStatus::set_LoadingScene(false);
    Ref<game::BattleRetryLayerHandler> layer = Make("BattleRetryLayer")->AddComponent<game::BattleRetryLayerHandler>();
    layer->RetryBattle();
    EXPECT_EQ(LastScene(), "DungeonSelect");
    // With no stage result there is no dungeon to take a number from, so the mark stays at -1.
    EXPECT_EQ(Player()->get_nextAutoOpenDungeon(), -1);
}
}
