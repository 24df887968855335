// The quest battle's flow states over the real battle controller, stage, terrain
// and unit handlers: a code-built quest of three waves fought to the end, defeat,
// the waits between waves, and the heroic rushes of the auto battle.
#include "tests/popups/PopupsTestSupport.h"

#include "api/Transform.h"
#include "game/base/GameLoader.h"
#include "game/battle/control/BattleControl.h"
#include "game/battle/control/ShopPeddlerHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/data/meta/GameMetaManager.h"

#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/battle/control/AutoBattleHandlers.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/tasks/EnteringQuestStateTask.h"
#include "game/battle/tasks/OneComboTask.h"
#include "game/battle/tasks/PVECombatFlowStateTask.h"
#include "game/battle/tasks/TriggeredSkillTask.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/demo/FlowDemo.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace quest_flow_test
{
using objrt::Ref;
using game::UNIT_SIDE;
using UlviBase::Task;
using VantaEngine::GameObject;

// A HUD that writes what it is told into a list.
class RecordingHud : public game::BattleMenuHandler
{
    // Makes the class known to the runtime together with its base. The registration at the end of
    // the file supplies the constructor, which lets AddComponent create it.
    OBJRT_CLASS(RecordingHud, game::BattleMenuHandler)

public:
    // What every recording HUD was told (one HUD at a time).
    static std::vector<std::string>& Calls()
    {
        // A static inside the function is shared by all HUD objects, so entries outlive the HUD
        // that wrote them. Hud() empties the list for each new one.
        static std::vector<std::string> calls;
        return calls;
    }

    // How every recording HUD was set up, apart from the calls above.
    static std::vector<std::string>& Inits()
    {
        // Kept apart because starting a quest sets the HUD up: an extra line in Calls() would
        // break the tests that compare that list exactly. Hud() does not empty this one, so a test
        // that reads it clears it first.
        static std::vector<std::string> inits;
        return inits;
    }

    void ctor() { game::BattleMenuHandler::ctor(); }
    // Writes the event and the unit's name, as in "queued Player1". The unit must not be null, as
    // its name is read without a check.
    void Note(const std::string& what, const Ref<GameObject>& unit)
    {
        auto& calls = Calls();
        calls.push_back(what + " " + objrt::ToUtf8(unit->get_name()));
    }
    // This and the overrides after it, up to the set-up of the battle UI, only record the call and
    // do not pass it to the base, so they need no avatars or buttons.
    void onCancelHeroicRush(Ref<GameObject> unit) override { Note("cancel", unit); }
    void onHeroicRushQueued(Ref<GameObject> unit) override { Note("queued", unit); }
    void onVoidClick(int32_t slot) override { Calls().push_back("void " + std::to_string(slot)); }
    void selectPlayerAvatar(int32_t slot, int32_t count) override
    {
        Calls().push_back("select " + std::to_string(slot) + " " + std::to_string(count));
    }
    void unSelectePlayerAvatar(int32_t slot) override { Calls().push_back("unselect " + std::to_string(slot)); }
    void onComboFormed(int32_t slot) override { Calls().push_back("formed " + std::to_string(slot)); }
    void clearComboIndicator() override { Calls().push_back("clear"); }
    void onComboFinished() override { Calls().push_back("finished"); }
    void initBattleUI(Ref<Units> playerUnits, bool isTutorial, bool isStageCleared) override
    {
        // Recorded before the base runs, and unlike the other overrides it does call the base. A
        // quest that is no tutorial and was cleared before gives "init quest cleared".
        Inits().push_back(std::string("init ") + (isTutorial ? "tutorial" : "quest") +
                          (isStageCleared ? " cleared" : " uncleared"));
        game::BattleMenuHandler::initBattleUI(playerUnits, isTutorial, isStageCleared);
    }
};

namespace
{
// Builds code-made quests on top of the popup fixture and steps them frame by frame. The tests
// follow a battle through its log, its current state task and, where they install one, the
// recording HUD.
class QuestFlowTest : public popups_test::PopupsFixture
{
protected:
    void SetUp() override
    {
        popups_test::PopupsFixture::SetUp();
        RegisterPluginNatives();
        RegisterSystemInfoBindings();
        // A game loader with empty master data (the units read their game variables).
        Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        UlviBase::GameLoader::set_Instance(loader);
        // Kept in a member so that the loader is held for the whole test and let go only in
        // TearDown.
        m_OwnLoader = objrt::Handle<UlviBase::GameLoader>(loader);
        UlviBase::Service::Init();
        // The time scale is global. It is set here and again in TearDown, because a failed
        // assertion can leave a test in the middle of a sped-up battle.
        VantaEngine::Time::set_timeScale(1.0f);
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        // The result layers are created from these prefabs, and the tests recognise a victory or a
        // defeat by their names.
        InfoPrefab();
        Prefab("BattleRewardSceneNew_2");
        Prefab("BattleRetryLayer");
    }
    void TearDown() override
    {
        // The HUD was made by the test and goes with its world, so the service must drop it first.
        UlviBase::Service::Get<game::BattleService>()->set_battleUI(nullptr);
        VantaEngine::Time::set_timeScale(1.0f);
        // The handles and the log capture are released while the runtime of the base fixture still
        // stands.
        m_quest.Reset();
        m_log.reset();
        m_OwnLoader.Reset();
        popups_test::PopupsFixture::TearDown();
    }
    void Step(int frames = 1) { Frames(frames); }
    // Tests the condition before each frame and returns the number of frames run: 0 if it already
    // holds, the limit if it never does. Callers therefore assert that the result is below the
    // limit; a condition that is met only by the very last frame counts as a timeout.
    template <class P> int FramesUntil(P done, int limit = 200)
    {
        int frames = 0;
        while (!done() && frames < limit)
        {
            Step();
            ++frames;
        }
        return frames;
    }

    // The three-wave quest of six players, waves of three.
    Ref<GameObject> Quest(uint32_t seed, int32_t players = 6, std::vector<int32_t> waves = {3, 3, 3})
    {
        // One entry per wave, holding its number of opponents: three entries of 3 make nine
        // opponents in all.
        Ref<game::FlowDemoUnitHandler::Counts> sizes = objrt::New<game::FlowDemoUnitHandler::Counts>();
        for (int32_t size : waves)
            sizes->Add(size);
        Ref<GameObject> manager = game::FlowDemo::BuildQuest(seed, players, sizes);
        // The handle moves to the newest quest. Tests that build several destroy the earlier one
        // first, so two battles do not run together.
        m_quest = objrt::Handle<GameObject>(manager);
        Step(); // the components start
        return manager;
    }
    static Ref<game::BattleControl> ControlOf(const Ref<GameObject>& manager)
    {
        return manager->GetComponent<game::BattleControl>();
    }
    static Ref<game::FlowDemoUnitHandler> UnitsOf(const Ref<GameObject>& manager)
    {
        return manager->GetComponent<game::FlowDemoUnitHandler>();
    }
    // The auto battle is switched by enabling its component; no other setting is involved.
    static void SetAuto(const Ref<GameObject>& manager, bool on)
    {
        manager->GetComponent<game::PVEAutoBattleHandler>()->set_enabled(on);
    }
    // A battle without a task list counts as not ended, so a wait does not stop before the quest
    // has been given its tasks.
    static bool Ended(const Ref<GameObject>& manager)
    {
        Ref<UlviBase::LinkListTask> battle = ControlOf(manager)->get_battleTask();
        return battle && !battle->get_Running();
    }
    // The log's lines holding any of the texts, in order.
    std::vector<std::string> Lines(const std::vector<std::string>& texts) const
    {
        // A message that holds several of the texts is still added once, because the inner loop
        // stops at the first match.
        std::vector<std::string> lines;
        for (const auto& message : m_log->Messages())
            for (const auto& text : texts)
                if (message.text.find(text) != std::string::npos)
                {
                    lines.push_back(message.text);
                    break;
                }
        return lines;
    }
    // Counts over the whole test. Tests with several quests either expect the sum of all runs or
    // subtract an earlier count.
    int Logged(const std::string& text) const { return static_cast<int>(Lines({text}).size()); }
    // To be called before the quest is started if the test wants to see how the HUD is set up. The
    // battle reaches the HUD through the service, not through the quest's manager.
    Ref<RecordingHud> Hud()
    {
        RecordingHud::Calls().clear();
        Ref<RecordingHud> hud = Make("Hud")->AddComponent<RecordingHud>();
        UlviBase::Service::Get<game::BattleService>()->set_battleUI(hud);
        return hud;
    }
    // Runs the quest until the combat state of the first wave runs.
    Ref<game::PVECombatFlowStateTask> UntilCombat(const Ref<GameObject>& manager)
    {
        // Gives up after the default 200 frames. The cast then returns null instead of failing
        // here, so callers that use the state check it first.
        FramesUntil([&] { return ControlOf(manager)->get_currentStateTask().Is<game::PVECombatFlowStateTask>(); });
        return ControlOf(manager)->get_currentStateTask().As<game::PVECombatFlowStateTask>();
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    objrt::Handle<GameObject> m_quest;
    objrt::Handle<UlviBase::GameLoader> m_OwnLoader;
};

// The messages that two runs of one seed must share. Lines without any of these texts are left out
// of the comparison.
const std::vector<std::string> kFlowTexts = {"[INFO]", "===== go to next stage", "Quest Cleared", "can't find sound"};

// Plays the same seed twice from a new quest and compares the kept log lines and the players'
// remaining HP, then checks the order of the states on the first run.
TEST_F(QuestFlowTest, AnAutoQuestOfThreeWavesIsClearedTheSameWayOnOneSeed)
{
    std::vector<std::vector<std::string>> runs;
    std::vector<std::vector<int32_t>> hp;
    for (int run = 0; run < 2; ++run)
    {
        // The log runs on through both battles, so this index marks where the current run's
        // messages begin.
        const size_t before = m_log->Messages().size();
        Ref<GameObject> manager = Quest(11);
        // Switched on before the start, because without it the battle would wait for the proceed
        // button after each won wave.
        SetAuto(manager, true);
        ControlOf(manager)->setBattleSpeed(2);
        game::FlowDemo::StartQuest(manager);
        ASSERT_LT(FramesUntil([&] { return Ended(manager); }, 4000), 4000);
        std::vector<std::string> own;
        const auto& messages = m_log->Messages();
        for (size_t i = before; i < messages.size(); ++i)
            for (const auto& text : kFlowTexts)
                if (messages[i].text.find(text) != std::string::npos)
                {
                    own.push_back(messages[i].text);
                    break;
                }
        runs.push_back(own);
        std::vector<int32_t> left;
        // The remaining HP shows differences that the log lines would not: the same states can be
        // passed with different damage.
        for (Ref<GameObject> unit : *UnitsOf(manager)->get_playerUnitsList())
            left.push_back(unit->GetComponent<game::BattleUnitData>()->get_HP());
        hp.push_back(left);
        // The battle ran at speed 2; by its end the global time scale must be back to 1.
        EXPECT_EQ(VantaEngine::Time::get_timeScale(), 1.0f);
        // Every player unit has its statistics entry, none dealt damage through the
        // controller's statistics.
        Ref<game::PlayerStatisticData> statistics = manager->GetComponent<game::PlayerStatisticData>();
        ASSERT_TRUE(statistics->m_playerDamageMade);
        EXPECT_EQ(statistics->m_playerDamageMade->get_Count(), 6);
        for (auto entry : *statistics->m_playerDamageMade)
            EXPECT_EQ(entry.value, 0);
        // The result is shown once the celebration is over.
        EXPECT_EQ(objrt::ToUtf8(OnlyLayer(Popups(), "")->get_name()).rfind("BattleRewardSceneNew_2", 0), 0u);
        // Destroyed before the next run, so both runs start with no units of another quest around.
        VantaEngine::Object::DestroyImmediate(manager);
        Step();
    }
    // Equal logs and equal HP together mean that the seed alone decides the fight.
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(hp[0], hp[1]);

    // The order of the states, the music and the victory.
    const std::vector<std::string>& run = runs[0];
    std::vector<std::string> states;
    for (const auto& message : run)
    {
        // The states' lines, read from the message's first line (a stack trace may
        // follow, naming the state that logged it); a heroic rush's own entry line is
        // no state.
        const std::string line = message.substr(0, message.find('\n'));
        // The rush is excluded only from the entry lines; the other texts are looked for in the
        // whole first line regardless.
        if ((line.find("onEnterFlow") != std::string::npos && line.find("HeroicRushTask") == std::string::npos) ||
            line.find("go to next stage") != std::string::npos ||
            line.find("Quest Cleared") != std::string::npos || line.find("Boss_BGM") != std::string::npos ||
            line.find("COMBAT_VICTORY") != std::string::npos)
            states.push_back(line);
    }
    // Three waves give three combat entries with two transitions between them. The boss music
    // starts after the second transition, before the last fight, and the victory sound follows the
    // line that clears the quest.
    const std::vector<std::string> order = {
        "EnteringQuestStateTask->onEnterFlow", "ComBatFlowStateTask->onEnterFlow", "go to next stage",
        "GoToNextStageStateTask->onEnterFlow", "ComBatFlowStateTask->onEnterFlow", "go to next stage",
        "GoToNextStageStateTask->onEnterFlow", "Boss_BGM", "ComBatFlowStateTask->onEnterFlow", "Quest Cleared",
        "COMBAT_VICTORY"};
    // Has to stop the test on a mismatch, because the loop below indexes states by the positions
    // of order. The message prints what was found.
    ASSERT_EQ(states.size(), order.size()) << ::testing::PrintToString(states);
    EXPECT_EQ(Logged("can't find sound Stage_BGM"), 4); // twice a run
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_NE(states[i].find(order[i]), std::string::npos) << i << ": " << states[i];
    // Each run walks to the next stage twice, after the first and after the second wave: 2 times 2
    // is 4.
    EXPECT_EQ(Logged("GoToNextStageStateTask->onExitFlow: on enter task"), 4); // two runs
}

// The second case knocks out both sides at once, which must still count as a defeat, not as a won
// wave.
TEST_F(QuestFlowTest, AllPlayersDownShowTheRetryMenuAndTheBattleStops)
{
    struct Case
    {
        const char* name;
        bool bothSides;
    };
    for (const Case& c : {Case{"players", false}, Case{"both", true}})
    {
        SCOPED_TRACE(c.name);
        Ref<GameObject> manager = Quest(3);
        SetAuto(manager, true);
        game::FlowDemo::StartQuest(manager);
        // The wait is needed for more than the state: the unit lists are filled only on the way to
        // the first combat.
        UntilCombat(manager);
        for (Ref<GameObject> unit : *UnitsOf(manager)->get_playerUnitsList())
            unit->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
        if (c.bothSides)
            for (Ref<GameObject> unit : *UnitsOf(manager)->get_opponentUnitsList())
                unit->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
        ASSERT_LT(FramesUntil([&] { return Ended(manager); }, 400), 400);
        // Compares only the beginning of the name, so a suffix added when the layer is created
        // from its prefab does not matter.
        EXPECT_EQ(objrt::ToUtf8(OnlyLayer(Popups(), "")->get_name()).rfind("BattleRetryLayer", 0), 0u);
        // Neither line may appear in either case, so the counts over both battles can be held
        // against zero.
        EXPECT_EQ(Logged("go to next stage"), 0);
        EXPECT_EQ(Logged("Quest Cleared"), 0);
        // Closed by name so that the next case finds its own retry menu as the only open layer.
        Popups()->CloseLayer(Ref<System::String>(System::String::NewUtf8("BattleRetryLayer")));
        VantaEngine::Object::DestroyImmediate(manager);
        Step();
    }
}

// Follows two won waves with the auto battle off. After the first the peddler must leave and the
// battle must wait until the running state is told to proceed; after the second the new peddler
// stays and the battle waits again.
TEST_F(QuestFlowTest, WithoutAutoTheNextWaveWaitsForProceedAndThePeddlerLeavesAfterTheFirstOnly)
{
    Ref<GameObject> manager = Quest(5);
    Ref<game::ShopPeddlerHandler> peddler = manager->GetComponent<game::ShopPeddlerHandler>();
    peddler->m_objectSpawnedPeddler = Make("Peddler");
    game::FlowDemo::StartQuest(manager);
    // Kept to show later that the very same state object is still current while the battle waits.
    Ref<game::PVECombatFlowStateTask> first = UntilCombat(manager);
    // A player unit falls in the first wave, far from its point.
    Ref<GameObject> fallen = UnitsOf(manager)->get_playerUnitsList()->get_Item(2);
    // The unit is knocked out only once the win is logged, so the fight itself is not changed.
    ASSERT_LT(FramesUntil([&] { return Logged("go to next stage") == 1; }, 2000), 2000);
    fallen->GetComponent<game::BattleUnitData>()->setHP(int32_t{0});
    // Far from any position it would reach by chance, so standing on its stop point later proves
    // that the transition put it there.
    fallen->get_transform()->set_position(VantaEngine::Vector3(50, 50, 0));
    EXPECT_FALSE(peddler->m_objectSpawnedPeddler);
    // Forty frames without a transition, and the state unchanged, show that the won wave is really
    // waiting.
    Step(40);
    EXPECT_EQ(Logged("GoToNextStageStateTask->onEnterFlow"), 0);
    EXPECT_EQ(ControlOf(manager)->get_currentStateTask(), Ref<game::StateTask>(first));
    // A second peddler takes the place of the one sent away, so that the second win has something
    // it could wrongly remove.
    peddler->m_objectSpawnedPeddler = Make("Peddler2");
    ControlOf(manager)->get_currentStateTask()->onProceedButtonClicked();
    // The second combat entry means that the walk to the next stage is over and the units stand at
    // their new stop points.
    ASSERT_LT(FramesUntil([&] { return Logged("ComBatFlowStateTask->onEnterFlow") == 2; }, 400), 400);
    Step();
    Ref<game::TerrainHandler> terrain = manager->GetComponent<game::TerrainHandler>();
    EXPECT_EQ(fallen->get_transform()->get_position(), terrain->getCurrentUnitStopPos(fallen));
    ASSERT_LT(FramesUntil([&] { return Logged("go to next stage") == 2; }, 2000), 2000);
    Step(3);
    EXPECT_TRUE(peddler->m_objectSpawnedPeddler); // only the first won wave sends it away
    // Still one: the second win waits for the button just as the first did.
    EXPECT_EQ(Logged("GoToNextStageStateTask->onEnterFlow"), 1);
}

// Pushes a rush for a unit with an empty bar and twice for one with a full bar; just one rush may
// reach the queue.
TEST_F(QuestFlowTest, HeroicRushesAskedForAreQueuedOnceAndOnlyOnAFullBar)
{
    Ref<GameObject> manager = Quest(9, 6, {3});
    [[maybe_unused]] Ref<RecordingHud> hud = Hud();
    game::FlowDemo::StartQuest(manager);
    Ref<game::PVECombatFlowStateTask> state = UntilCombat(manager);
    ASSERT_TRUE(state);
    Ref<GameObject> empty = UnitsOf(manager)->get_playerUnitsList()->get_Item(0);
    Ref<GameObject> full = UnitsOf(manager)->get_playerUnitsList()->get_Item(1);
    // A bar of 0 out of 0 is never full for the player's push.
    Ref<game::BattleUnitData> none = empty->GetComponent<game::BattleUnitData>();
    // With a maximum of 0 the current value equals the maximum, so a plain comparison would call
    // the bar full. The state has to refuse it all the same.
    none->MaxMP = objrt::New<game::PrimaryAttribute>(objrt::New<game::UnitBaseAttribute>(0.0f, 0.0f));
    none->MaxMP->initBaseValue();
    none->m_MP = 0;
    state->onTryHeroicRush(empty);
    EXPECT_FALSE(none->get_isHeroicRushTriggered());
    // Written straight into the field, so no change event is raised that might ask for a rush
    // before the test does.
    full->GetComponent<game::BattleUnitData>()->m_MP = full->GetComponent<game::BattleUnitData>()->get_maxMP();
    state->onTryHeroicRush(full);
    // The second push finds the rush already pending and must be dropped without a call to the
    // HUD.
    state->onTryHeroicRush(full);
    int rushes = 0;
    // Walks the queue from its current entry and adds 1 for each skill task, so other kinds of
    // player actions would not disturb the count.
    for (Ref<UlviBase::LinkTask> entry = state->m_playerActionTask->get_current(); entry; entry = entry->get_next())
        rushes += entry->get_task().Is<game::TriggeredSkillTask>();
    EXPECT_EQ(rushes, 1);
    EXPECT_EQ(RecordingHud::Calls(), std::vector<std::string>{"queued Player1"});
    // The queued rush runs before the next unit of the order: the queue empties.
    ASSERT_LT(FramesUntil([&] { return state->m_playerActionTask->get_isEmpty(); }, 40), 40);
}

// The state and player unit a knock-out hands a heroic rush to (one test at a time).
Ref<game::PVECombatFlowStateTask>& RushState()
{
    // Kept outside the test because the delegate there captures nothing and needs another way to
    // reach the state. A null state also means that the rush has been handed over.
    static Ref<game::PVECombatFlowStateTask> state;
    return state;
}
Ref<GameObject>& RushUnit()
{
    // Read by the same delegate. The test sets both to null at its end, so the statics do not hold
    // objects of a finished quest.
    static Ref<GameObject> unit;
    return unit;
}

// The only wave has one opponent, so its knock-out is the last kill. The rush is asked for inside
// the HP event of that kill, before the state has ended the wave, and must still run.
TEST_F(QuestFlowTest, ARushQueuedDuringTheLastKillRunsBeforeTheWaveEnds)
{
    Ref<GameObject> manager = Quest(4, 6, {1});
    game::FlowDemo::StartQuest(manager);
    Ref<game::PVECombatFlowStateTask> state = UntilCombat(manager);
    ASSERT_TRUE(state);
    RushState() = state;
    RushUnit() = UnitsOf(manager)->get_playerUnitsList()->get_Item(0);
    // The event is shared by all units and passes the changed unit's data as its first argument,
    // so the handler has to pick out the opponent itself.
    Ref<UlviAction> onHP = objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> args) {
        Ref<game::BattleUnitData> data = (*args)[0].As<game::BattleUnitData>();
        if (RushState() && data->get_unitSide() == UNIT_SIDE::OPPONENT && data->get_isKOed())
        {
            RushState()->onPlayerHeroicRushTriggered(RushUnit());
            // Cleared at once, so later HP events of the knocked-out opponent do not ask for a
            // second rush.
            RushState() = nullptr;
        }
    });
    objrt::AddHandler(game::BattleUnitData::S().OnHPChanged, onHP);
    const int rounds = FramesUntil([&] { return Ended(manager); }, 2000);
    // Removed before the assertion, which leaves the test on failure: the event is static and
    // would carry the handler into the tests that follow.
    objrt::RemoveHandler(game::BattleUnitData::S().OnHPChanged, onHP);
    ASSERT_LT(rounds, 2000);
    EXPECT_FALSE(RushState()); // the rush was handed on
    // An empty queue together with the cleared quest shows that the rush was run and did not hold
    // up the end of the wave.
    EXPECT_TRUE(state->m_playerActionTask->get_isEmpty());
    EXPECT_EQ(Logged("Quest Cleared"), 1);
    RushState() = nullptr;
    RushUnit() = nullptr;
}

// Checks both ways in which the handler finds a full bar, the sweep when it is switched on and the
// MP event while it is on, and then that neither works when it is off or no state runs.
TEST_F(QuestFlowTest, TheAutoBattleHandsFullBarsToTheRunningStateOnce)
{
    Ref<GameObject> manager = Quest(9, 6, {3});
    [[maybe_unused]] Ref<RecordingHud> hud = Hud();
    Ref<game::PVEAutoBattleHandler> autoBattle = manager->GetComponent<game::PVEAutoBattleHandler>();
    game::FlowDemo::StartQuest(manager);
    // Before any state runs the list holds no players: build them first.
    Ref<game::PVECombatFlowStateTask> state = UntilCombat(manager);
    ASSERT_TRUE(state);
    // Paused so that no unit acts and changes MP or flags between the checks, while the combat
    // state stays current and can still take rushes.
    ControlOf(manager)->get_battleTask()->Pause();
    Ref<game::FlowDemoUnitHandler::Units> players = UnitsOf(manager)->get_playerUnitsList();
    auto data = [&](int i) { return players->get_Item(i)->GetComponent<game::BattleUnitData>(); };
    // The fight has already begun, so all flags and bars are put back to a known start with nobody
    // full.
    for (int i = 0; i < 6; ++i)
    {
        data(i)->set_isHeroicRushTriggered(false);
        data(i)->m_MP = 0;
    }
    // Switched on with two full bars: both in the list's order.
    data(4)->m_MP = 100;
    // Slot 4 was filled before slot 2, yet slot 2 must come first below: the order is that of the
    // list, not that of the filling.
    data(2)->m_MP = 100;
    autoBattle->set_enabled(true);
    // Each unit handed over leaves a queued and a cancel entry, so two full bars make four.
    EXPECT_EQ(RecordingHud::Calls(), (std::vector<std::string>{"queued Player2", "cancel Player2", "queued Player4",
                                                     "cancel Player4"}));
    RecordingHud::Calls().clear();
    // 95 to 100: once; a further event at 100 does nothing.
    data(0)->m_MP = 95;
    // 95 plus 5 reaches 100 and hands the unit over. Adding 0 afterwards raises the event at a
    // full bar again, but the flag that is now set keeps it from being handed over twice.
    data(0)->increaseMP(5);
    data(0)->increaseMP(0);
    EXPECT_EQ(RecordingHud::Calls(), (std::vector<std::string>{"queued Player0", "cancel Player0"}));
    EXPECT_TRUE(data(0)->get_isHeroicRushTriggered());
    RecordingHud::Calls().clear();
    // Off: nothing.
    autoBattle->set_enabled(false);
    // Fills the bar while the handler is off. Slot 1 stays full, so the last step has a unit that
    // switching on would otherwise hand over.
    data(1)->increaseMP(100);
    EXPECT_TRUE(RecordingHud::Calls().empty());
    EXPECT_FALSE(data(1)->get_isHeroicRushTriggered());
    // No state runs: nothing, and no flag.
    ControlOf(manager)->set_battleTask(nullptr);
    autoBattle->set_enabled(true);
    EXPECT_TRUE(RecordingHud::Calls().empty());
    // The flag must stay down when no state could take the rush; a unit marked without a queued
    // rush would be passed over from then on.
    EXPECT_FALSE(data(1)->get_isHeroicRushTriggered());
    autoBattle->set_enabled(false);
}

// With two players and two opponents the list holds four units. The arena's handler must flag the
// full ones on both sides, not just the players.
TEST_F(QuestFlowTest, TheArenaHandlerSweepsAllUnitsAtStart)
{
    Ref<GameObject> manager = Quest(9, 2, {2});
    game::FlowDemo::StartQuest(manager);
    UntilCombat(manager);
    ControlOf(manager)->get_battleTask()->Pause();
    Ref<game::FlowDemoUnitHandler::Units> all = UnitsOf(manager)->get_allUnitsList();
    for (Ref<GameObject> unit : *all)
    {
        Ref<game::BattleUnitData> data = unit->GetComponent<game::BattleUnitData>();
        data->set_isHeroicRushTriggered(false);
        data->m_MP = data->get_maxMP();
    }
    // One point below the maximum, to show that a nearly full bar is not enough.
    all->get_Item(1)->GetComponent<game::BattleUnitData>()->m_MP = all->get_Item(1)->GetComponent<game::BattleUnitData>()->get_maxMP() - 1;
    // The handler is added only after the bars are set, because it does its sweep when it starts,
    // in the next frame.
    manager->AddComponent<game::PVPAutoBattleHandler>();
    Step();
    std::vector<bool> flags;
    for (Ref<GameObject> unit : *all)
        flags.push_back(unit->GetComponent<game::BattleUnitData>()->get_isHeroicRushTriggered());
    // Index 1 is the unit one point short. The other three are flagged, the opponents among them.
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true, true}));
    // Four lines, as many as there are units, although only three are flagged.
    EXPECT_EQ(Logged("=====pvp "), 4);
}

// Each case picks three units in a given order and expects one message. The order counts: two FIRE
// and one WATER give three different buffs, depending on whether the WATER comes last, in the
// middle or first.
TEST_F(QuestFlowTest, CombosFollowTheElementsOfThePicks)
{
    struct Case
    {
        std::vector<int> picks; // slots: 0 FIRE, 1 WATER, 3 FIRE, 5 WATER-less LIGHT
        // Logged once after the third pick. FIRE, FIRE, WATER gives DEF_BUFF; FIRE, WATER, FIRE
        // gives REC_BUFF; WATER, FIRE, FIRE gives DEX_BUFF; three FIRE give ATK_BUFF; three
        // different elements give the sound of a failed combo.
        std::string log;
    };
    // The party: FIRE, WATER, EARTH, FIRE, AIR, LIGHT; slot 2 made FIRE and slot 4 WATER
    // below, so that each pattern can be picked.
    const std::vector<Case> cases = {
        {{0, 3, 1}, "comboBuff:DEF_BUFF"}, {{0, 1, 3}, "comboBuff:REC_BUFF"}, {{1, 0, 3}, "comboBuff:DEX_BUFF"},
        {{0, 3, 2}, "comboBuff:ATK_BUFF"}, {{0, 1, 5}, "Neg_Combo_SFX"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.log);
        Ref<GameObject> manager = Quest(9, 6, {3});
        Hud();
        game::FlowDemo::StartQuest(manager);
        Ref<game::PVECombatFlowStateTask> state = UntilCombat(manager);
        ASSERT_TRUE(state);
        // With the battle paused, the picks are the only thing that changes the selection.
        ControlOf(manager)->get_battleTask()->Pause();
        Ref<game::FlowDemoUnitHandler::Units> players = UnitsOf(manager)->get_playerUnitsList();
        // Slots 0 and 3 are FIRE already; this third one makes the pick of three equal elements
        // possible.
        players->get_Item(2)->GetComponent<game::BattleUnitData>()->get_unitData()->get_unitBaseData()->m_elementType =
            game::ELEMENT_TYPE::FIRE;
        // The log covers all cases, so the count is compared with its value just before the picks.
        const int before = Logged(c.log);
        for (int slot : c.picks)
            state->onPlayerAvatarPushed(players->get_Item(slot));
        EXPECT_EQ(Logged(c.log), before + 1);
        // The selection is emptied after the third pick whether the combo formed or failed, so the
        // next pick starts a new one.
        EXPECT_EQ(state->m_comboUnitList->get_Count(), 0);
        VantaEngine::Object::DestroyImmediate(manager);
        Step();
    }
}

// The HUD starts a quest as cleared only when the player's battle record says so, or
// when there is no record.
class QuestHudClearedTest : public QuestFlowTest
{
};

// Starts one quest per case with a different battle record on the player and compares how the HUD
// was set up.
TEST_F(QuestHudClearedTest, TheHudStartsUnclearedOnlyForAQuestNotClearedBefore)
{
    struct Case
    {
        const char* name;
        // Without a record the field below has no effect: the player's battle data stays null and
        // the quest counts as cleared.
        bool hasRecord;
        bool cleared;
        const char* expected;
    };
    const std::vector<Case> cases = {{"no record", false, false, "init quest cleared"},
                                     {"cleared before", true, true, "init quest cleared"},
                                     {"never cleared", true, false, "init quest uncleared"}};
    // A player state whose battle record each case sets.
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    Ref<UlviBase::GameStateManager> states = UlviBase::Service::Get<UlviBase::GameStateManager>();
    ASSERT_TRUE(states);
    // The loader set up by the fixture has no state manager, so the test links one in, through
    // which the battle can find the player.
    loader->m_gameStateManager = states;
    Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
    states->set_GamePlayer(player);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<game::BattleData> record = nullptr;
        if (c.hasRecord)
        {
            record = objrt::New<game::BattleData>();
            record->m_bCleared = c.cleared;
        }
        // Set before the quest is built and started, since the HUD receives the cleared flag when
        // the battle starts.
        player->battleData = record;
        Ref<GameObject> manager = Quest(9, 6, {3});
        Hud();
        RecordingHud::Inits().clear();
        game::FlowDemo::StartQuest(manager);
        // Once combat is reached the battle UI has been set up, so an empty list below would be a
        // real failure and not a check made too early.
        ASSERT_TRUE(UntilCombat(manager));
        EXPECT_EQ(RecordingHud::Inits(), std::vector<std::string>({c.expected}));
        VantaEngine::Object::DestroyImmediate(manager);
        Step();
    }
    // The player and the link were added by this test alone, so they are taken out again.
    states->set_GamePlayer(nullptr);
    loader->m_gameStateManager = nullptr;
}

// Adds nothing to the quest fixture; it only puts the test under a suite name of its own.
class ComboFinishedTest : public QuestFlowTest
{
};

// A combo's last step, putting the layers back and the mask off, tells the HUD the
// combo is over.
TEST_F(ComboFinishedTest, TheUnmaskStepTellsTheHudTheComboIsOver)
{
    Ref<GameObject> manager = Quest(9, 6, {3});
    Hud();
    // The combo is built directly, without picks or a started quest, because only its last step is
    // run.
    Ref<game::OneComboTask> combo = objrt::New<game::OneComboTask>(manager, nullptr, game::COMBO_BUFF_TYPE::ATK_BUFF);
    // The flow runs as a task of its own, hosted by the controller and started on creation.
    Ref<Task> unmask = Task::Create(Task::Host(ControlOf(manager)), Task::Enumerator(combo->unmaskFlow(nullptr)), true);
    FramesUntil([&] { return !unmask->get_Running(); }, 60);
    const auto& calls = RecordingHud::Calls();
    // Counts only the finished calls, so other HUD calls made on the way do not matter, but
    // telling it twice would fail.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "finished"), 1);
    VantaEngine::Object::DestroyImmediate(manager);
    Step();
}

// Goes through three reasons for which picks do not count, one after the other on the same quest:
// a picked unit is knocked out, a unit already belongs to a queued combo, and too few units are
// left.
TEST_F(QuestFlowTest, ComboPicksAreRefusedOrClearedWhenTheyCannotForm)
{
    Ref<GameObject> manager = Quest(9, 6, {3});
    Hud();
    game::FlowDemo::StartQuest(manager);
    Ref<game::PVECombatFlowStateTask> state = UntilCombat(manager);
    ASSERT_TRUE(state);
    ControlOf(manager)->get_battleTask()->Pause();
    Ref<game::FlowDemoUnitHandler::Units> players = UnitsOf(manager)->get_playerUnitsList();
    auto data = [&](int slot) { return players->get_Item(slot)->GetComponent<game::BattleUnitData>(); };
    // FIRE in 0, 2, 3; WATER in 1, 4, 5.
    data(2)->get_unitData()->get_unitBaseData()->m_elementType = game::ELEMENT_TYPE::FIRE;
    data(4)->get_unitData()->get_unitBaseData()->m_elementType = game::ELEMENT_TYPE::WATER;
    data(5)->get_unitData()->get_unitBaseData()->m_elementType = game::ELEMENT_TYPE::WATER;
    // A selected pick knocked out clears the selection without a sound.
    state->onPlayerAvatarPushed(players->get_Item(5));
    // Makes sure that the pick was accepted, as otherwise the empty selection checked after the
    // knock-out would prove nothing.
    ASSERT_EQ(state->m_comboUnitList->get_Count(), 1);
    // A sound that is played leaves this line in the log, so an unchanged count means that the
    // selection was cleared silently.
    const int sounds = Logged("can't find sound");
    data(5)->setHP(int32_t{0});
    state->onPlayerKO(players->get_Item(5));
    EXPECT_EQ(state->m_comboUnitList->get_Count(), 0);
    EXPECT_EQ(Logged("can't find sound"), sounds);
    // Brings the unit back, so the combo that follows starts with all six players alive.
    data(5)->setHP(int32_t{400});
    // Three FIRE picks form a combo; its units are refused while it is queued.
    for (int slot : {0, 3, 2})
        state->onPlayerAvatarPushed(players->get_Item(slot));
    // Two first picks so far: slot 5 above and slot 0 here. Only the second selection got as far
    // as a third pick.
    EXPECT_EQ(Logged("Combo_5_1"), 2);
    EXPECT_EQ(Logged("Combo_5_3"), 1);
    RecordingHud::Calls().clear();
    // The battle is paused, so the combo stays queued and slot 0 still belongs to it. The push
    // must neither select the unit nor reach the HUD.
    state->onPlayerAvatarPushed(players->get_Item(0));
    EXPECT_EQ(state->m_comboUnitList->get_Count(), 0);
    EXPECT_TRUE(RecordingHud::Calls().empty());
    // Too few free units for a pair: every push is a void click.
    data(4)->setHP(int32_t{0});
    data(5)->setHP(int32_t{0});
    // Slots 0, 2 and 3 are in the queued combo and 4 and 5 are knocked out, so slot 1 is the only
    // free unit left and has no partner.
    state->onPlayerAvatarPushed(players->get_Item(1));
    EXPECT_EQ(RecordingHud::Calls(), std::vector<std::string>{"void 1"});
}

// The victory zooms the battle's static camera onto the winners; the dynamic camera
// that followed the fight is not the one zoomed.
class VictoryZoomTest : public QuestFlowTest
{
};

// Plays a whole quest with a camera rig attached and compares where the two cameras stand at the
// end.
TEST_F(VictoryZoomTest, TheLastWaveWonZoomsTheStaticCamera)
{
    Ref<GameObject> manager = Quest(11);
    // The rig of a battle scene: a dynamic camera that follows the fight and a static one.
    Ref<game::CameraHandler> cameras = manager->AddComponent<game::CameraHandler>();
    Ref<GameObject> dynamic = Make("DynamicCamera");
    // The camera component is disabled on both objects; the test needs only the positions of their
    // transforms.
    dynamic->AddComponent<VantaEngine::Camera>()->set_enabled(false);
    cameras->m_dynamicCamera = dynamic;
    Ref<GameObject> still = Make("StaticCamera");
    still->AddComponent<VantaEngine::Camera>()->set_enabled(false);
    // A known starting point for the static camera. The dynamic one is left at the origin, so any
    // move of it would show as a distance above 0.
    const VantaEngine::Vector3 start(0.0f, 40.0f, -60.0f);
    still->get_transform()->set_position(start);
    cameras->m_staticCamera = still;
    SetAuto(manager, true);
    ControlOf(manager)->setBattleSpeed(2);
    game::FlowDemo::StartQuest(manager);
    // The zoom belongs to the victory, so the battle has to run to its end before the positions
    // are read.
    ASSERT_LT(FramesUntil([&] { return Ended(manager); }, 4000), 4000);
    ASSERT_EQ(Logged("COMBAT_VICTORY"), 1);
    const VantaEngine::Vector3 end = still->get_transform()->get_position();
    // The threshold of one unit asks for a visible move and ignores small rounding differences.
    EXPECT_GT(VantaEngine::Vector3::Distance(start, end), 1.0f);
    EXPECT_EQ(VantaEngine::Vector3::Distance(dynamic->get_transform()->get_position(), VantaEngine::Vector3()), 0.0f);
    VantaEngine::Object::DestroyImmediate(manager);
    Step();
}
}
}

using namespace objrt::attrs;

// Placed outside the test namespaces, so the class is named with its full path.
OBJRT_REGISTER(quest_flow_test::RecordingHud, "", "RecordingHud")
{
    c.Ctor(&quest_flow_test::RecordingHud::ctor);
}
