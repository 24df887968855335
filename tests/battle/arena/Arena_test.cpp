// The arena battle's controller and combat state over a code-built battle manager:
// the outcome by the sides' HP totals, the arena data's keys, the time-out, the
// knock-out notices, and the end of the battle against the development server
// in-process on 127.0.0.1 (its body, its stored answer, the connection-error popup
// and its retry with the data as built then).
#include "tests/popups/PopupsTestSupport.h"

#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/online/GameServerService.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/PVPControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/hud/UIPVPStatus.h"
#include "game/battle/tasks/PVPStateTasks.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/ui/Extensions.h"
#include <algorithm>
#include <optional>
#include "game/data/meta/GameConstant.h"
#include "game/data/player/NewsArenaRecords.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <optional>
#include <vector>

namespace arena_test
{
using game::UNIT_SIDE;
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;

// A HUD that counts the knock-outs it is told about.
class KoHud : public game::BattleMenuHandler
{
    OBJRT_CLASS(KoHud, game::BattleMenuHandler)

public:
    // The list is a function-local static shared by every KoHud and by the tests of one process,
    // so a test can read the calls without holding the HUD. ArenaTest::SetUp empties it; without
    // that, names from an earlier test would show up in the comparison.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    void ctor() { game::BattleMenuHandler::ctor(); }
    // Records the unit's object name, which Arena() builds from the side's letter and the index,
    // so the second player is recorded as "P1".
    void onPlayerKO(Ref<GameObject> unit) override { Calls().push_back(objrt::ToUtf8(unit->get_name())); }
};

// A state that counts its time-outs.
class TimeoutState : public game::StateTask
{
    OBJRT_CLASS(TimeoutState, game::StateTask)

public:
    int32_t m_timeouts;
    void ctor(Ref<GameObject> manager)
    {
        game::StateTask::ctor(manager);
        // The wait flow gives the state a task that never completes. The state therefore stays the
        // running one in the battle's task list for as long as a test needs it to receive
        // time-outs.
        addTask(Task::Enumerator(waitFlow()));
    }
    // Yields null on each step and has no exit, so no amount of frames ends it by itself.
    objrt::Coro waitFlow()
    {
        for (;;)
            co_yield nullptr;
    }
    // Counts instead of setting a flag, so that a second delivery of the same time-out would be
    // seen.
    void onTimeOut() override { ++m_timeouts; }
};

namespace
{
class ArenaTest : public popups_test::PopupsFixture
{
protected:
    // The order matters: the base fixture comes first, and the services are initialised before the
    // game state manager is fetched from them. The loader has its managers before it becomes the
    // global instance, and the player has run its default state script before the state manager
    // receives it.
    void SetUp() override
    {
        popups_test::PopupsFixture::SetUp();
        RegisterPluginNatives();
        RegisterSystemInfoBindings();
        UlviBase::Service::Init();
        // A game loader with a new player of the default state (the arena data reads its formations).
        Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
        m_loader = objrt::Handle<UlviBase::GameLoader>(loader);
        loader->m_gameStateManager = UlviBase::Service::Get<UlviBase::GameStateManager>();
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        UlviBase::GameLoader::set_Instance(loader);
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        m_player = objrt::Handle<game::GamePlayer>(player);
        player->RunDefaultStateScript();
        loader->m_gameStateManager->set_GamePlayer(player);
        // Capture begins after the loader and the player are set up, so messages from those steps
        // are not among the ones Logged() counts.
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        KoHud::Calls().clear();
    }
    // Clears what outlives a test, namely the HUD held by the battle service and the delegates on
    // the two state singletons, before the handles and the base fixture go.
    void TearDown() override
    {
        UlviBase::Service::Get<game::BattleService>()->set_battleUI(nullptr);
        // Tests install lambdas here and in OnBattleEnd that capture their local counters by
        // reference. An ASSERT can leave a test before its own reset, so clearing both here keeps
        // a later test from calling into a dead stack frame.
        game::EnteringArenaStateTask::S().OnUnitInitComplete = nullptr;
        game::PVPCombatFlowStateTask::S().OnBattleEnd = nullptr;
        m_keep.Reset();
        m_player.Reset();
        m_loader.Reset();
        m_log.reset();
        popups_test::PopupsFixture::TearDown();
    }
    // Used only by the test that talks to the server. The answers' directory is set before the
    // server starts, and the caller checks HasFatalFailure() afterwards, because a fatal assertion
    // in a helper returns from the helper alone.
    void WithServer()
    {
        m_AnswersDir = VANTA_ANSWER_FIXTURES;
        StartServer();
        UseBundleTexts();
        InfoPrefab();
        Prefab("PVPBattleResult");
    }
    // Counts messages, not occurrences: the comparison adds 0 or 1 for each message, so a text
    // found twice in one message still counts once.
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_log->Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }
    // A battle manager of the arena (its controller not started) with the sides' HP.
    Ref<GameObject> Arena(const std::vector<int32_t>& players, const std::vector<int32_t>& enemies,
                          const std::vector<float>& maxMP = {})
    {
        Ref<GameObject> manager = Make("ArenaManager");
        // Each call of Arena() replaces the handle, so it holds the manager built last. Tests that
        // build several managers destroy each one themselves.
        m_keep = objrt::Handle<GameObject>(manager);
        manager->AddComponent<game::TaskPool>();
        manager->AddComponent<game::TerrainHandler>();
        Ref<game::BattleUnitHandler> handler = manager->AddComponent<game::BattleUnitHandler>();
        manager->AddComponent<game::PlayerStatisticData>()->init();
        Ref<game::PVPControl> control = manager->AddComponent<game::PVPControl>();
        // The controller is disabled before any frame runs. Its parts are therefore wired by hand
        // in the next lines: the unit handler, and a task list hosted by the controller, which the
        // tests reach through get_battleTask().
        control->set_enabled(false);
        control->m_unitHandler = handler;
        control->set_battleTask(objrt::New<UlviBase::LinkListTask>(Task::Host(control)));
        Frames(1); // the unit handler's maps
        // Adds one side's units. The position in the list serves as both the formation index and
        // the key in the side's unit map, so keys run from 0 without gaps.
        auto add = [&](UNIT_SIDE side, const std::vector<int32_t>& hps) {
            for (size_t i = 0; i < hps.size(); ++i)
            {
                battle_units_test::Stats stats;
                // Well above the current HP given to the units in this file, of which the highest
                // is 3000. The outcome tests thus work with wounded units, and the entering test
                // has HP to restore.
                stats.hp = 20000;
                // maxMP is one flat list with the players first and the enemies after them. With
                // two players, enemy 1 reads entry 2 + 1 = 3.
                const size_t at = (side == UNIT_SIDE::PLAYER ? 0 : players.size()) + i;
                // A unit beyond the end of the list keeps the default MP of Stats, which is why
                // most tests can leave the argument out.
                if (at < maxMP.size())
                    stats.mp = maxMP[at];
                Ref<game::BattleUnitData> data = battle_units_test::MakeUnit(
                    stats, ((side == UNIT_SIDE::PLAYER ? "P" : "E") + std::to_string(i)).c_str());
                data->set_unitSide(side);
                data->set_formationIndex(static_cast<int32_t>(i));
                // Sets the current HP in points, after the unit was made with its full stats. A 0
                // here makes a unit that counts as out from the start.
                data->setHP(hps[i]);
                handler->getUnitMap(side)->set_Item(static_cast<int32_t>(i), data->get_gameObject());
            }
        };
        add(UNIT_SIDE::PLAYER, players);
        add(UNIT_SIDE::OPPONENT, enemies);
        return manager;
    }
    static Ref<game::PVPControl> Control(const Ref<GameObject>& manager)
    {
        return manager->GetComponent<game::PVPControl>();
    }
    // Returns the keys in the dictionary's own enumeration order, so comparing with a vector
    // checks the order as well as the set of keys.
    static std::vector<std::string> Keys(const Ref<UlviBase::Dict>& dict)
    {
        std::vector<std::string> keys;
        for (auto entry : *dict)
            keys.push_back(objrt::ToUtf8(entry.key));
        return keys;
    }
    // A missing "arena_result" gives -1, which no expected outcome uses, so an absent key fails
    // the comparison instead of passing for a real result.
    static int32_t Result(const Ref<UlviBase::Dict>& data)
    {
        Ref<System::Object> value{};
        data->TryGetValue(System::String::NewUtf8("arena_result"), value);
        return value ? objrt::Unbox<int32_t>(value) : -1;
    }
    // The bodies the server recorded for the end of an arena battle, in order.
    std::vector<std::string> EndBodies()
    {
        // The record file is read again from the start on each call, so the result grows as
        // requests arrive. A refused request is recorded too, which is how the test can look at
        // the body of the first attempt.
        std::vector<std::string> bodies;
        std::ifstream in(m_Server->RecordPath());
        for (std::string line; std::getline(in, line);)
            if (line.find("base/arena/end_battle/") != std::string::npos)
                bodies.push_back(line);
        return bodies;
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    objrt::Handle<GameObject> m_keep;
    objrt::Handle<UlviBase::GameLoader> m_loader;
    objrt::Handle<game::GamePlayer> m_player;
};

TEST_F(ArenaTest, TheOutcomeFollowsTheSidesHPAndTheTimeLimit)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> players, enemies;
        bool timeout;
        int32_t result;
    };
    // The totals decide after a time-out, not the single units: 3000 + 2000 = 5000 against 2500 +
    // 1500 = 4000 gives 5. A tie goes against the player: 2000 + 2000 and 3000 + 1000 are both
    // 4000 and give 6, the same as being behind with 1000 against 3000. Without a time-out, the
    // side with no HP left decides between 1 and 2.
    const std::vector<Case> cases = {
        {"every enemy out", {3000, 2000}, {0, 0}, false, 1},
        {"every player out", {0, 0}, {100, 0}, false, 2},
        {"time-out ahead", {3000, 2000}, {2500, 1500}, true, 5},
        {"time-out level", {2000, 2000}, {3000, 1000}, true, 6},
        {"time-out behind", {1000}, {3000}, true, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<GameObject> manager = Arena(c.players, c.enemies);
        // The time-out has to come before createArenaData(), which picks between the plain results
        // and the time-out results when it is called.
        if (c.timeout)
            Control(manager)->PVPTimeout();
        EXPECT_EQ(Control(manager)->get_isBattleTimeout(), c.timeout);
        EXPECT_EQ(Result(Control(manager)->createArenaData()), c.result);
        // Destroyed at once, so the units and controller of this case are gone before the next
        // case builds its own.
        VantaEngine::Object::DestroyImmediate(manager);
    }
}

TEST_F(ArenaTest, TheArenaDataHoldsItsKeysInOrderAndTheKillsOnlyWhenThereAreSome)
{
    Ref<GameObject> manager = Arena({100}, {0});
    Ref<UlviBase::Dict> data = Control(manager)->createArenaData();
    EXPECT_EQ(Keys(data), (std::vector<std::string>{"formation_arena", "arena_result", "arena_record"}));
    Ref<System::Object> record{};
    ASSERT_TRUE(data->TryGetValue(System::String::NewUtf8("arena_record"), record));
    const std::vector<std::string> noKills = {"total_hero_rush",    "total_tremendous",       "total_damage",
                                              "total_damage_taken", "total_hp_recover",       "total_overkill_attack",
                                              "highest_damage",     "highest_tremendous"};
    EXPECT_EQ(Keys(record.As<UlviBase::Dict>()), noKills);
    Ref<System::Object> formation{};
    ASSERT_TRUE(data->TryGetValue(System::String::NewUtf8("formation_arena"), formation));
    EXPECT_EQ(Keys(formation.As<UlviBase::Dict>()),
              (std::vector<std::string>{"current_formation", "current_formation_units", "leader_id"}));
    // A defeated enemy brings the kills' list in after the overkills.
    manager->GetComponent<game::PlayerStatisticData>()->addDefeatedUnit(
        manager->GetComponent<game::BattleUnitHandler>()->getUnitMap(UNIT_SIDE::OPPONENT)->get_Item(0));
    Ref<System::Object> withKills{};
    // The data is built anew after the defeat, because the dictionary fetched at the top of the
    // test describes the statistics as they stood then.
    ASSERT_TRUE(Control(manager)->createArenaData()->TryGetValue(System::String::NewUtf8("arena_record"), withKills));
    std::vector<std::string> kills = noKills;
    // Index 6 is the place of "highest_damage" in the list without kills, so the new key lands
    // between "total_overkill_attack" at index 5 and "highest_damage".
    kills.insert(kills.begin() + 6, "total_unit_kill");
    EXPECT_EQ(Keys(withKills.As<UlviBase::Dict>()), kills);
    EXPECT_EQ(Keys(Control(manager)->CreatePVPResult()),
              (std::vector<std::string>{"player_formation_data", "enemy_formation_data", "player_stats_data",
                                        "enemy_stats_data", "total_player_damage_data", "total_enemy_damage_data",
                                        "total_player_hp_left", "total_enemy_hp_left"}));
}

// The statistics are read from the object's component of the moment: one destroyed
// leaves the record empty, one added after it fills it again.
TEST_F(ArenaTest, TheArenaRecordFollowsTheStatisticsComponentOfTheMoment)
{
    Ref<GameObject> manager = Arena({100}, {0});
    // Builds the data on each call and returns nullopt when the record or the key is missing. That
    // keeps "no statistics" apart from a real damage of 0.
    auto damageTaken = [&]() -> std::optional<int32_t> {
        Ref<System::Object> record{}, taken{};
        if (!Control(manager)->createArenaData()->TryGetValue(System::String::NewUtf8("arena_record"), record) ||
            !record.As<UlviBase::Dict>()->TryGetValue(System::String::NewUtf8("total_damage_taken"), taken))
            return std::nullopt;
        return objrt::Unbox<int32_t>(taken);
    };
    manager->GetComponent<game::PlayerStatisticData>()->addDamageTaken(40);
    EXPECT_EQ(damageTaken(), 40);
    // The immediate form removes the component before the next line, with no frame in between, so
    // the following lookup can't find it any more.
    VantaEngine::Object::DestroyImmediate(manager->GetComponent<game::PlayerStatisticData>());
    EXPECT_EQ(damageTaken(), std::nullopt);
    Ref<game::PlayerStatisticData> fresh = manager->AddComponent<game::PlayerStatisticData>();
    fresh->init();
    fresh->addDamageTaken(7);
    // The new component starts from zero: the result is 7 and not 47, so nothing of the destroyed
    // one's 40 is carried over.
    EXPECT_EQ(damageTaken(), 7);
    VantaEngine::Object::DestroyImmediate(manager);
}

TEST_F(ArenaTest, EveryUnitEntersAtFullHPAndHalfItsMPRoundedDownAndAtLeastOne)
{
    // The maximum MP values are chosen for the rounding: 15 halves to 7.5 and becomes 7, 1 halves
    // to 0.5 and is raised from 0 to 1, 10 gives exactly 5, and 101 gives 50.
    Ref<GameObject> manager = Arena({100, 200}, {300, 400}, {15, 1, 10, 101});
    int ready = 0;
    game::EnteringArenaStateTask::S().OnUnitInitComplete =
        objrt::NewDelegate<UlviAction>([&ready](Ref<objrt::Array<Ref<System::Object>>>) { ++ready; });
    Ref<game::EnteringArenaStateTask> state = objrt::New<game::EnteringArenaStateTask>(manager);
    // Runs just the flow that follows the loading of units, hosted by the controller, and not the
    // whole entering state. The assertions after it check that it finished and announced the units
    // exactly once.
    Ref<Task> post = Task::Create(Task::Host(Control(manager)), Task::Enumerator(state->postUnitLoadingFlow()), true);
    Frames(4);
    EXPECT_FALSE(post->get_Running());
    EXPECT_EQ(ready, 1);
    std::vector<int32_t> mp, hp;
    for (Ref<GameObject> unit : *manager->GetComponent<game::BattleUnitHandler>()->get_allUnitsList())
    {
        Ref<game::BattleUnitData> data = unit->GetComponent<game::BattleUnitData>();
        mp.push_back(data->get_MP());
        hp.push_back(data->get_HP() == data->get_maxHp() ? 1 : 0);
    }
    // The order is that of allUnitsList: the players by index, then the enemies, matching the flat
    // maximum MP list passed to Arena().
    EXPECT_EQ(mp, (std::vector<int32_t>{7, 1, 5, 50}));
    EXPECT_EQ(hp, (std::vector<int32_t>{1, 1, 1, 1}));
    game::EnteringArenaStateTask::S().OnUnitInitComplete = nullptr;
}

TEST_F(ArenaTest, ATimeOutReachesTheRunningStateOnceAndKnockOutsOfPlayersReachTheHud)
{
    Ref<GameObject> manager = Arena({100, 100}, {100});
    UlviBase::Service::Get<game::BattleService>()->set_battleUI(Make("Hud")->AddComponent<KoHud>());
    // Without a running state only the flag changes.
    Control(manager)->PVPTimeout();
    EXPECT_TRUE(Control(manager)->get_isBattleTimeout());
    Ref<TimeoutState> state = objrt::New<TimeoutState>(manager);
    Control(manager)->get_battleTask()->addTask(state.As<Task>());
    Control(manager)->get_battleTask()->Start();
    // Frames are needed between starting the task list and the next time-out, so that the added
    // state is really the running one when the controller looks for it.
    Frames(2);
    Control(manager)->PVPTimeout();
    // PVPTimeout() was called twice, but the first call came before any state ran. The count of 1
    // shows that the earlier time-out isn't kept and delivered to the state later.
    EXPECT_EQ(state->m_timeouts, 1);
    Ref<game::BattleUnitHandler> handler = manager->GetComponent<game::BattleUnitHandler>();
    // The enemy's knock-out goes first. If the controller passed it on, "E0" would stand before
    // "P1" in the recorded calls and the comparison would fail.
    Control(manager)->onPlayerKO(handler->getUnitMap(UNIT_SIDE::OPPONENT)->get_Item(0));
    Control(manager)->onPlayerKO(handler->getUnitMap(UNIT_SIDE::PLAYER)->get_Item(1));
    EXPECT_EQ(KoHud::Calls(), std::vector<std::string>{"P1"});
}

TEST_F(ArenaTest, ATimeOutPausesTheBattleUnlessItHasEnded)
{
    InfoPrefab();
    for (bool ended : {true, false})
    {
        SCOPED_TRACE(ended);
        Ref<GameObject> manager = Arena({100}, {100});
        Ref<game::PVPCombatFlowStateTask> state = objrt::New<game::PVPCombatFlowStateTask>(manager);
        // The flag is set directly, so no battle has to be played to its end. When it is set, the
        // time-out must leave the task list running; when it isn't, the list must be paused.
        state->m_battleEnd = ended;
        state->onTimeOut();
        EXPECT_EQ(Control(manager)->get_battleTask()->get_Paused(), !ended);
        // Lets whatever the time-out started run for two frames while the manager still exists,
        // before it is destroyed.
        Frames(2);
        VantaEngine::Object::DestroyImmediate(manager);
    }
}

TEST_F(ArenaTest, TheStatusCountsDownNinetyNineSecondsOnceTheSquadsAreReadyAndTimesOutOnce)
{
    Ref<GameObject> manager = Arena({100}, {100});
    UlviBase::Service::Get<game::BattleService>()->set_battleManager(manager);
    Ref<TimeoutState> state = objrt::New<TimeoutState>(manager);
    Control(manager)->get_battleTask()->addTask(state.As<Task>());
    Control(manager)->get_battleTask()->Start();
    Ref<game::UIPVPStatus> status = Make("Status")->AddComponent<game::UIPVPStatus>();
    Frames(120);
    EXPECT_EQ(status->get_duration(), 99); // nothing counts before the squads are ready
    // The event is raised by hand in place of the entering state, which this test doesn't run. The
    // countdown is measured from this moment.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::EnteringArenaStateTask::S().OnUnitInitComplete, nullptr);
    const float start = VantaEngine::Time::get_time();
    // From 99 down to 50 is 49 seconds. The limit of 60 seconds ends the loop if the countdown
    // stands still, and the check below then fails instead of the test hanging.
    while (status->get_duration() > 50 && VantaEngine::Time::get_time() - start < 60.0f)
        Frames(1);
    EXPECT_NEAR(VantaEngine::Time::get_time() - start, 49.0f, 0.1f);
    EXPECT_EQ(state->m_timeouts, 0);
    // Runs to 120 seconds, 21 beyond the end of the countdown, so a time-out repeated at zero
    // would raise the count above 1. Precision no longer matters here, hence the steps of ten
    // frames.
    while (VantaEngine::Time::get_time() - start < 120.0f)
        Frames(10);
    EXPECT_EQ(status->get_duration(), 0);
    EXPECT_EQ(state->m_timeouts, 1);
    EXPECT_TRUE(Control(manager)->get_isBattleTimeout());
    // TearDown clears the service's HUD but not its battle manager, so the test takes it back
    // itself.
    UlviBase::Service::Get<game::BattleService>()->set_battleManager(nullptr);
}

TEST_F(ArenaTest, TheEndOfTheBattleIsSentStoredAndRetriedWithTheDataBuiltThen)
{
    WithServer();
    if (HasFatalFailure())
        return;
    // The only enemy has 0 HP, so the data built for the first attempt reports a win, result 1.
    // Two players are alive and can fall before the retry.
    Ref<GameObject> manager = Arena({100, 50}, {0});
    Ref<game::PVPCombatFlowStateTask> state = objrt::New<game::PVPCombatFlowStateTask>(manager);
    // The server ends only a battle it started, against an opponent of the account's list.
    ASSERT_TRUE(UlviBase::Service::Get<game::GameServerService>()->StartPVPBattle(0, System::String::NewUtf8("pk-rook"),
                                                                                 nullptr));
    // Waits until the server has recorded the start. Without this, the end could be sent before
    // there is a battle to end.
    ASSERT_TRUE(StepUntil([&] {
        return std::find(Paths().begin(), Paths().end(), "base/arena/start_battle/") != Paths().end();
    }));
    int ended = 0;
    game::PVPCombatFlowStateTask::S().OnBattleEnd = objrt::NewDelegate<UlviAction>(
        [&ended](Ref<objrt::Array<Ref<System::Object>>>) { ++ended; });
    // A refused end: the connection-error popup.
    ASSERT_TRUE(m_Server->SetFault("base/arena/end_battle/", R"({"status_no": 3, "times": 1})"));
    // The fault applies once, so this attempt is refused and the retry further down is answered
    // normally. The data is built here by the caller, whereas the retry gets none and has to build
    // its own.
    Ref<Task> first = VantaExtensions::CoroutineExtensions::StartTask(
        Ref<VantaEngine::RiziBehaviour>(Control(manager)),
        Task::Enumerator(state->EndBattleCoroutine(Control(manager)->createArenaData())));
    ASSERT_TRUE(StepUntil([&] { return !first->get_Running(); }));
    Ref<GameObject> popup = OnlyLayer(Popups(), "General_InfoPopup");
    ASSERT_TRUE(popup);
    EXPECT_EQ(InfoTexts(popup)[0], "Connection error");
    // The coroutine has finished, yet OnBattleEnd hasn't been raised: a refused end shows the
    // popup and leaves the battle's end open for the retry.
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(EndBodies().size(), 1u);
    EXPECT_NE(EndBodies()[0].find("\"arena_result\":1"), std::string::npos) << EndBodies()[0];
    // The players fall before the button is pressed: the retry sends a loss.
    manager->GetComponent<game::BattleUnitHandler>()->getUnitMap(UNIT_SIDE::PLAYER)->get_Item(0)
        ->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
    manager->GetComponent<game::BattleUnitHandler>()->getUnitMap(UNIT_SIDE::PLAYER)->get_Item(1)
        ->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
    // Called directly in place of the popup's button. With both players at 0 HP by now, the body
    // must say 2; a retry that resent the first body would still say 1.
    state->RetryEndBattle(nullptr);
    ASSERT_TRUE(StepUntil([&] { return ended == 1; }));
    ASSERT_EQ(EndBodies().size(), 2u);
    const std::string body = EndBodies()[1];
    EXPECT_NE(body.find("\"arena_result\":2"), std::string::npos) << body;
    for (const char* key : {"formation_arena", "arena_record", "total_hero_rush", "highest_tremendous"})
        EXPECT_NE(body.find(std::string("\"") + key + "\""), std::string::npos) << key;
    // One line over both attempts, although two bodies were sent.
    EXPECT_EQ(Logged("End Battle json is "), 1);
    Ref<System::Object> stored = Player()->GetPVPData(System::String::NewUtf8(game::GameConstant::KEY_ARENA_END_BATTLE_RESPONSE));
    ASSERT_TRUE(stored.Is<game::PVPEndBattleResponse>());
    // The server's answer to the loss: a new account's 0 points stay at 0.
    EXPECT_EQ(stored.As<game::PVPEndBattleResponse>()->arena_point, 0);
    EXPECT_EQ(stored.As<game::PVPEndBattleResponse>()->arena_point_gain, 0);
    // The arena's main data has been requested as well by the time the end is reported.
    EXPECT_NE(std::find(Paths().begin(), Paths().end(), "base/arena/main/"), Paths().end());
    game::PVPCombatFlowStateTask::S().OnBattleEnd = nullptr;
}
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(arena_test::KoHud, "", "ArenaKoHud")
{
    c.Ctor(&arena_test::KoHud::ctor);
}

OBJRT_REGISTER(arena_test::TimeoutState, "", "ArenaTimeoutState")
{
    using T = arena_test::TimeoutState;
    c.Ctor(&T::ctor);
    // The coroutine is registered by name next to the constructor, as part of the type's
    // description for the object runtime.
    c.Method("waitFlow", &T::waitFlow, Public);
}
