// The stand-alone battles over code-built battle managers in a running player on the
// virtual clock: the boss-skill showcase's and the training's requests (refused,
// queued behind the action that plays, starting an emptied list again), the
// training's trainee by side and its missing id, the showcase's missing boss, and
// the training menu's speed and pause buttons.
#include "tests/popups/PopupsTestSupport.h"

#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/battle/control/BossSkillControl.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/control/TrainningControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MobUnitData.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/skills/NewSkill.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/battle/tasks/TrainningMenuHandler.h"
#include "game/data/meta/GameMetaManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace arena_standalone_test
{
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;

namespace
{
using Skills = game::PlayerUnitData::Skills;

// Fixture for battles without a quest flow. The usual pattern is Manager() for the wiring, Block()
// to occupy the list, then a request whose effect is read from the list's tail and current task.
class StandaloneBattleTest : public popups_test::PopupsFixture
{
protected:
    void SetUp() override
    {
        popups_test::PopupsFixture::SetUp();
        RegisterPluginNatives();
        RegisterSystemInfoBindings();
        UlviBase::Service::Init();
        Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        UlviBase::GameLoader::set_Instance(loader);
        m_loader = objrt::Handle<UlviBase::GameLoader>(loader);
        VantaEngine::Time::set_timeScale(1.0f);
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        // The member has no initialiser, and BlockFlow reads it through a pointer, so it must be
        // false before the first Block().
        m_release = false;
    }
    // The time scale is global and the menu test changes it, so it is set back to 1 here as well.
    // A test that stops halfway at 2 then can't speed up the next one.
    void TearDown() override
    {
        VantaEngine::Time::set_timeScale(1.0f);
        m_keep.Reset();
        m_loader.Reset();
        m_log.reset();
        popups_test::PopupsFixture::TearDown();
    }
    int Logged(const std::string& text) const
    {
        int count = 0;
        for (const auto& message : m_log->Messages())
            count += message.text.find(text) != std::string::npos;
        return count;
    }
    // A battle manager with the controller and handler of the kind, the controller
    // not started: its battle list made here.
    template <class Control, class Handler> Ref<GameObject> Manager()
    {
        Ref<GameObject> manager = Make("BattleManager");
        // The handle holds one manager at a time, and a second call replaces it. Tests that build
        // several therefore destroy the earlier manager themselves.
        m_keep = objrt::Handle<GameObject>(manager);
        manager->AddComponent<game::TaskPool>();
        Ref<Handler> handler = manager->AddComponent<Handler>();
        Ref<Control> control = manager->AddComponent<Control>();
        // Disabled before a frame has passed, so the controller does not start its own battle
        // flow. The two assignments below supply the handler and the list that the requests work
        // with.
        control->set_enabled(false);
        control->m_unitHandler = handler;
        control->set_battleTask(objrt::New<UlviBase::LinkListTask>(Task::Host(control)));
        // The handler stays enabled and uses this frame to set itself up. Without it, a test that
        // goes straight to getUnitMap() would find no maps.
        Frames(1); // the unit handler's maps
        return manager;
    }
    // Stands for the action that plays: the list runs it until released.
    static objrt::Coro BlockFlow(const bool* release)
    {
        // The flag is read again through the pointer on each resume, so setting m_release during a
        // test ends the action at its next turn. The flag has to outlive the coroutine, which
        // holds because it is a member of the fixture.
        while (!*release)
            co_yield nullptr;
    }
    // Adds the blocking action, starts the list and gives it one frame to become the current task.
    // As it is also the last task, a request that is queued afterwards shows as a changed tail,
    // and a refused one as the same tail.
    void Block(const Ref<UlviBase::LinkListTask>& list)
    {
        list->addTask(Task::Enumerator(BlockFlow(&m_release)));
        list->Start();
        Frames(1);
    }
    static Ref<game::NewSkill> Skill()
    {
        return objrt::New<game::NewSkill>(battle_units_test::Process(game::Skill_Type::PASSIVE));
    }
    // A false entry adds a null slot and still counts towards the length: {true, false} is a list
    // of two whose second skill is missing. This separates "index out of range" from "slot empty".
    static Ref<Skills> SkillList(std::vector<bool> present)
    {
        Ref<Skills> skills = objrt::New<Skills>();
        for (bool set : present)
            skills->Add(set ? Skill() : nullptr);
        return skills;
    }
    // Makes a bare named object; the test adds the data component where the request needs one. The
    // name matters when the object is printed in a log line.
    static Ref<GameObject> Unit(const char* name)
    {
        return objrt::New<GameObject>(System::String::NewUtf8(name));
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    objrt::Handle<GameObject> m_keep;
    objrt::Handle<UlviBase::GameLoader> m_loader;
    bool m_release;
};

// A refusal must leave the list alone and write its line once, while a valid request joins the end
// of the list without disturbing what runs.
TEST_F(StandaloneBattleTest, AShowcasePassiveTheBossLacksIsRefusedWithItsErrorLine)
{
    Ref<GameObject> manager = Manager<game::BossSkillControl, game::BossSkillUnitHandler>();
    Ref<game::BossSkillControl> control = manager->GetComponent<game::BossSkillControl>();
    Ref<GameObject> boss = Unit("Boss");
    boss->AddComponent<game::MobUnitData>()->m_passiveSkills = SkillList({true, false});
    control->m_bossUnit = boss;
    Ref<UlviBase::LinkListTask> list = control->get_battleTask();
    Block(list);
    Ref<UlviBase::LinkTask> tail = list->get_tail();
    // Index 4 of two skills, a negative one and an empty slot.
    for (int32_t index : {4, -1, 1})
    {
        // With two slots, 4 is past the end, -1 is below the start, and 1 is in range but null.
        // All three must be caught before the skill is used.
        control->addPassiveTask(index);
        // The index ends the text, so the counts stay apart: "passive skill 1" is not contained in
        // "passive skill -1", and each index finds just its own line.
        EXPECT_EQ(Logged("Boss (VantaEngine.GameObject) don't have passive skill " + std::to_string(index)), 1)
            << index;
        EXPECT_EQ(list->get_tail(), tail) << index;
    }
    // The skill it has waits behind the action that plays, the list not restarted.
    Ref<UlviBase::LinkTask> current = list->get_current();
    control->addPassiveTask(0);
    // A new tail with the same current task means that the skill was appended. Had the list been
    // restarted, the blocking action would no longer be the current one.
    EXPECT_NE(list->get_tail(), tail);
    EXPECT_EQ(list->get_current(), current);
    EXPECT_TRUE(list->get_Running());
    // An attack asked for while the skill waits comes after it.
    Ref<UlviBase::LinkTask> skill = list->get_tail();
    control->addAttackTask();
    EXPECT_NE(list->get_tail(), skill);
    EXPECT_EQ(list->get_current(), current);
    // m_release is never set in this test, so the blocking action would not end by itself. Killing
    // the list stops it, and the waiting skill and attack are never played.
    list->Kill();
    Frames(1);
}

// Covers both states in which a request can find the list: busy, where it has to wait, and run
// empty, where it has to start the list again.
TEST_F(StandaloneBattleTest, TrainingRequestsWaitBehindTheRunningActionAndStartAnEmptiedList)
{
    Ref<GameObject> manager = Manager<game::TrainningControl, game::TrainningUnitHandler>();
    Ref<game::TrainningControl> control = manager->GetComponent<game::TrainningControl>();
    control->m_playerUnit = Unit("Trainee");
    Ref<UlviBase::LinkListTask> list = control->get_battleTask();
    Block(list);
    Ref<UlviBase::LinkTask> current = list->get_current();
    control->addRecoverJumpNumberTask();
    control->addRecoverJumpNumberTask();
    EXPECT_EQ(list->get_current(), current);
    EXPECT_NE(list->get_tail(), current);
    EXPECT_TRUE(list->get_Running());
    // Lets the blocking action finish, after which the two waiting requests get their turn.
    m_release = true;
    // The 120 frames are a bound, not an expected length. A list that hangs leaves the loop and
    // fails the checks below instead of blocking the test run.
    for (int i = 0; i < 120 && list->get_Running(); ++i)
        Frames(1);
    // Both ran once the action before them ended.
    EXPECT_FALSE(list->get_Running());
    EXPECT_TRUE(list->get_isEmpty());
    // A request after the list has run empty starts it again: it runs and leaves the list empty.
    control->addRecoverJumpNumberTask();
    for (int i = 0; i < 120 && list->get_Running(); ++i)
        Frames(1);
    EXPECT_FALSE(list->get_Running());
    // This check tells a restart from a request that was merely queued: an unstarted list is not
    // running either, but it would still hold the task.
    EXPECT_TRUE(list->get_isEmpty());
}

TEST_F(StandaloneBattleTest, ATrainingPassiveNeedsTheListTheCountAndTheSkill)
{
    struct Case
    {
        const char* name;
        bool hasList;
        std::vector<bool> skills;
        // Chooses the request: false asks for the first passive skill, true for the second.
        bool second;
        bool queued;
    };
    // The refusals cover a null list, slot 1 of a list of one, and a null slot 0 in a list of two.
    // The last shows that a sufficient count is not enough and that the slot itself is checked.
    const std::vector<Case> cases = {{"no list", false, {}, false, false},
                                     {"second of one", true, {true}, true, false},
                                     {"empty first slot", true, {false, true}, false, false},
                                     {"first of one", true, {true}, false, true},
                                     {"second of two", true, {true, true}, true, true}};
    for (const Case& c : cases)
    {
        Ref<GameObject> manager = Manager<game::TrainningControl, game::TrainningUnitHandler>();
        Ref<game::TrainningControl> control = manager->GetComponent<game::TrainningControl>();
        Ref<GameObject> trainee = Unit("Trainee");
        Ref<game::PlayerUnitData> data = trainee->AddComponent<game::PlayerUnitData>();
        data->m_passiveSkills = c.hasList ? SkillList(c.skills) : nullptr;
        control->m_playerUnit = trainee;
        Ref<UlviBase::LinkListTask> list = control->get_battleTask();
        Block(list);
        Ref<UlviBase::LinkTask> tail = list->get_tail();
        if (c.second)
            control->addPassiveSkill2Task();
        else
            control->addPassiveSkill1Task();
        // Called before the tail is compared, so in the refused cases an unchanged tail also
        // proves that this request queues nothing.
        control->addCriticalTask(); // changes nothing
        EXPECT_EQ(list->get_tail() != tail, c.queued) << c.name;
        // The list is killed while its controller still exists, and only then is the manager
        // destroyed. Each case starts with a new manager, so no queued task carries over to the
        // next.
        list->Kill();
        Frames(1);
        VantaEngine::Object::DestroyImmediate(manager);
        Frames(1);
    }
}

TEST_F(StandaloneBattleTest, TheTraineeIsTheFirstUnitOfItsSide)
{
    Ref<GameObject> manager = Manager<game::TrainningControl, game::TrainningUnitHandler>();
    Ref<game::TrainningUnitHandler> handler = manager->GetComponent<game::TrainningUnitHandler>();
    Ref<GameObject> player = Unit("Player");
    Ref<GameObject> opponent = Unit("Opponent");
    // The player is put under key 3 and the opponent under key 0, so the trainee is found as the
    // first unit present and not by a fixed key.
    handler->getUnitMap(game::UNIT_SIDE::PLAYER)->set_Item(3, player);
    handler->getUnitMap(game::UNIT_SIDE::OPPONENT)->set_Item(0, opponent);
    EXPECT_EQ(handler->get_playerUnit(), player);
    // The side is looked up on each call: changing the flag alone switches the answer from the
    // player to the opponent, with both maps left as they were.
    handler->m_flipSide = true;
    EXPECT_EQ(handler->get_playerUnit(), opponent);
}

TEST_F(StandaloneBattleTest, AMissingTraineeOrBossLeavesItsSideEmptyWithTheErrorLines)
{
    Ref<GameObject> manager = Manager<game::TrainningControl, game::TrainningUnitHandler>();
    Ref<game::TrainningUnitHandler> training = manager->GetComponent<game::TrainningUnitHandler>();
    // The meta data manager was created in SetUp and given no tables, so no player can be found
    // under this id.
    training->m_playerID = 424242;
    // The flow ends at once: the terrain (here without a terrain, so that each of its
    // queries would say so) places neither the camera nor the side.
    manager->AddComponent<game::TerrainHandler>();
    Ref<Task> load = Task::Create(Task::Host(training), Task::Enumerator(training->loadPlayerFlow()), true);
    for (int i = 0; i < 10 && load->get_Running(); ++i)
        Frames(1);
    EXPECT_FALSE(load->get_Running());
    // A task that never ran would also report that it is not running. The error line is what
    // proves that the flow got as far as looking up the player.
    EXPECT_EQ(Logged("[ERROR] invalid player id."), 1);
    EXPECT_EQ(Logged("[ERROR]TerrainHandler->"), 0);
    EXPECT_EQ(training->get_playerUnitsList()->get_Count(), 0);
    // The first manager goes before the second is built, as the variables and the handle are used
    // again for the showcase.
    VantaEngine::Object::DestroyImmediate(manager);
    Frames(1);

    manager = Manager<game::BossSkillControl, game::BossSkillUnitHandler>();
    Ref<game::BossSkillUnitHandler> showcase = manager->GetComponent<game::BossSkillUnitHandler>();
    showcase->m_bossID = 123;
    load = Task::Create(Task::Host(showcase), Task::Enumerator(showcase->loadOpponentFlow(0)), true);
    for (int i = 0; i < 10 && load->get_Running(); ++i)
        Frames(1);
    EXPECT_EQ(Logged("[ERROR] Invalid mob ID 123"), 1);
    EXPECT_EQ(Logged("The thing you want to instantiate is null."), 1);
    // The failed instantiation must not leave a null entry behind, so the count is checked as well
    // as the log.
    EXPECT_EQ(showcase->get_opponentUnitsList()->get_Count(), 0);
    // The boss list of the showcase, in its order.
    std::vector<int32_t> bosses;
    for (int32_t id : *showcase->m_bossIDList)
        bosses.push_back(id);
    // Compares values and order together, so adding, removing or moving a boss in the handler's
    // list requires the same change here.
    EXPECT_EQ(bosses, (std::vector<int32_t>{40055101, 30056101, 50057101, 60058101, 80059101, 70060101}));
}

TEST_F(StandaloneBattleTest, TheTrainingMenuSetsTheSpeedAndPausesWithoutChangingIt)
{
    Ref<GameObject> manager = Manager<game::TrainningControl, game::TrainningUnitHandler>();
    Ref<game::TrainningControl> control = manager->GetComponent<game::TrainningControl>();
    Ref<game::TrainningMenuHandler> menu = Make("Menu")->AddComponent<game::TrainningMenuHandler>();
    // The menu reaches the controller through this object, so it has to be set before the first
    // button is used.
    menu->m_battleManager = manager;
    Ref<UlviBase::LinkListTask> list = control->get_battleTask();
    Block(list);
    menu->onX2Click();
    EXPECT_FLOAT_EQ(VantaEngine::Time::get_timeScale(), 2.0f);
    menu->pause();
    EXPECT_TRUE(list->get_Paused());
    // Pausing works on the battle list and leaves the time scale at 2, so the chosen speed is
    // still in force after resume().
    EXPECT_FLOAT_EQ(VantaEngine::Time::get_timeScale(), 2.0f);
    menu->resume();
    EXPECT_FALSE(list->get_Paused());
    menu->onX1Click();
    EXPECT_FLOAT_EQ(VantaEngine::Time::get_timeScale(), 1.0f);
    // Attack requests from the menu queue on the controller's list.
    control->m_playerUnit = Unit("Trainee");
    Ref<UlviBase::LinkTask> tail = list->get_tail();
    menu->onAttackClick();
    EXPECT_NE(list->get_tail(), tail);
    list->Kill();
    Frames(1);
}
}
}
