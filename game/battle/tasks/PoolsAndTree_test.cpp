// Delays, task pools, monitors and the task tree on the virtual clock (frames of
// 0.25 s).
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/battle/tasks/TasksTestSupport.h"
#include "game/battle/tasks/TreeTask.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game_test
{
namespace
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using Lines = std::vector<std::string>;

Lines& Log()
{
    static Lines s_Log;
    return s_Log;
}

// Records its name at every step and ends after `steps` yields.
Coro Named(std::string name, int32_t steps)
{
    for (int32_t i = 0; i < steps; ++i)
    {
        Log().push_back(name + std::to_string(i));
        co_yield nullptr;
    }
    Log().push_back(name + " end");
}

// Waits on a handle, then records `name`.
Coro WaitOn(Ref<VantaEngine::Coroutine> handle, std::string name)
{
    co_yield handle;
    Log().push_back(name);
}

class PoolsAndTreeTest : public TasksFixture
{
protected:
    void SetUp() override
    {
        TasksFixture::SetUp();
        Log().clear();
        m_holder = Unit("holder", VantaEngine::Vector3::get_zero());
        m_pool = m_holder->AddComponent<game::TaskPool>();
    }
    void TearDown() override
    {
        Log().clear();
        TasksFixture::TearDown();
    }
    static Lines Take()
    {
        Lines taken = Log();
        Log().clear();
        return taken;
    }
    static Ref<Task> Started(std::string name, int32_t steps)
    {
        return Task::Create(Named(std::move(name), steps));
    }
    static Ref<Task> Unstarted(std::string name, int32_t steps)
    {
        return objrt::New<Task>(Task::Host(nullptr), Task::Enumerator(Named(std::move(name), steps)), false);
    }
    // The frames a started task runs before it stops (at most `limit`).
    int FramesUntilDone(Ref<Task> task, int limit = 50)
    {
        int frames = 0;
        while (task->get_Running() && frames < limit)
        {
            Step();
            ++frames;
        }
        return frames;
    }
    Ref<VantaEngine::GameObject> m_holder = nullptr;
    Ref<game::TaskPool> m_pool = nullptr;
};

TEST_F(PoolsAndTreeTest, DelaysEndAtTheResumptionThatReachesTheirTimeOrFrameCount)
{
    struct Case
    {
        Ref<Task> task;
        int frames;
    };
    // On the stack, which the collector scans: a std::vector's buffer is native memory
    // it never sees, so the tasks in it could be collected while they run.
    Case cases[] = {
        {objrt::New<game::DelayTask>(1.0f), 4},
        {objrt::New<game::DelayTask>(int32_t(3)), 3},
        {objrt::New<game::DelayTask>(0.0f), 0},
        {objrt::New<game::DelayTask>(int32_t(0)), 0},
        {objrt::New<game::DelayTask>(-1.0f), 0},
    };
    for (Case& c : cases)
    {
        c.task->Start();
        EXPECT_EQ(FramesUntilDone(c.task), c.frames);
    }
    // The handle of delayForSecond is waited on by a coroutine.
    Task::Create(WaitOn(game::DelayTask::delayForSecond(0.5f), "waited"));
    Step();
    EXPECT_EQ(Take(), Lines{});
    Frames(2, 15);
    EXPECT_EQ(Take(), Lines{"waited"});
}

TEST_F(PoolsAndTreeTest, APoolDropsUnstartedAndEndedTasksAndPassesPauseAndSpeedToTheRest)
{
    // An unstarted task is removed by the first check, inside addTask.
    m_pool->addTask(Unstarted("u", 1));
    EXPECT_TRUE(m_pool->isEmpty());

    Ref<Task> a = Started("a", 3);
    Ref<Task> b = Started("b", 5);
    m_pool->addTask(a);
    m_pool->addTask(b);
    m_pool->pause();
    Ref<Task> late = Started("late", 1);
    m_pool->addTask(late);
    EXPECT_TRUE(a->get_Paused());
    EXPECT_FALSE(late->get_Paused());
    m_pool->setSpeed(2.0f);
    EXPECT_EQ(a->get_speed(), 2.0f);
    EXPECT_EQ(late->get_speed(), 2.0f);
    Take();
    Frames(3, 15);
    // Paused tasks still run and stay; the late one ended and is gone.
    EXPECT_EQ(Take(), Lines{"late end"});
    EXPECT_EQ(m_pool->m_taskList->get_Count(), 2);
    m_pool->unPause();
    Task::Create(WaitOn(m_pool->untilDone(), "drained"));
    Frames(6, 15);
    Lines log = Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "drained");
    EXPECT_TRUE(m_pool->isEmpty());

    // An empty pool's untilDone completes at once; a pool never used ignores pause.
    Task::Create(WaitOn(m_pool->untilDone(), "empty"));
    Step();
    EXPECT_EQ(Take(), Lines{"empty"});
    Ref<game::TaskPool> unused = Unit("unused", VantaEngine::Vector3::get_zero())->AddComponent<game::TaskPool>();
    unused->pause();
    unused->setSpeed(3.0f);
    EXPECT_TRUE(unused->isEmpty());
}

TEST_F(PoolsAndTreeTest, AMonitorWithoutTasksIsDoneTwoFramesAfterItIsAskedAndKeepsRunningTasksWatched)
{
    Ref<game::TaskMonitor> monitor = objrt::New<game::TaskMonitor>();
    Task::Create(WaitOn(monitor->allTasksDone(), "done"));
    EXPECT_FALSE(monitor->areRunning());
    Step();
    EXPECT_EQ(Take(), Lines{});
    Step();
    EXPECT_EQ(Take(), Lines{"done"});

    Ref<game::TaskMonitor> watching = objrt::New<game::TaskMonitor>();
    watching->startMonitorTask(Named("m", 2));
    watching->addTask(Started("n", 4));
    EXPECT_EQ(watching->count(), 2);
    Task::Create(WaitOn(watching->allTasksDone(), "all done"));
    EXPECT_TRUE(watching->areRunning());
    watching->pause();
    Frames(3, 15);
    EXPECT_TRUE(watching->areRunning());
    watching->unPause();
    Frames(8, 15);
    Lines log = Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "all done");
    EXPECT_EQ(watching->count(), 0);
}

// A → B → C, with a branch on A; each task's steps are logged.
struct Tree
{
    Ref<game::TreeTask> tree = nullptr;
    Ref<game::TreeNodeTask> a = nullptr;
    Ref<game::TreeNodeTask> b = nullptr;
    Ref<game::TreeNodeTask> c = nullptr;
    Ref<Task> branch = nullptr;
};

Tree MakeTree(bool allFinished, int branchSteps)
{
    Tree t;
    t.tree = objrt::New<game::TreeTask>(Task::Host(nullptr), allFinished);
    t.a = objrt::New<game::TreeNodeTask>(Task::Host(nullptr), Task::Enumerator(Named("A", 1)));
    t.b = objrt::New<game::TreeNodeTask>(Task::Host(nullptr), Task::Enumerator(Named("B", 1)));
    t.c = objrt::New<game::TreeNodeTask>(Task::Host(nullptr), Task::Enumerator(Named("C", 1)));
    t.branch = objrt::New<Task>(Task::Host(nullptr), Task::Enumerator(Named("X", branchSteps)), false);
    t.a->addNextBranch(t.branch);
    t.tree->addNode(t.a);
    t.tree->addNode(t.b);
    t.tree->addNode(t.c);
    return t;
}

TEST_F(PoolsAndTreeTest, TheTrunkFinishedModeMovesOnAfterEachNodeAndIgnoresAnUnmanagedBranch)
{
    Tree t = MakeTree(false, 10);
    t.tree->Start();
    EXPECT_EQ(Take(), Lines{"A0"});
    Step(); // A ends; the tree's next step starts the branch, then B
    EXPECT_EQ(Take(), (Lines{"A end", "X0", "B0"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"X1", "B end", "C0"}));
    EXPECT_TRUE(t.tree->get_Running());
    Step();
    Lines last = Take();
    EXPECT_NE(std::find(last.begin(), last.end(), "C end"), last.end());
    EXPECT_FALSE(t.tree->get_Running());
    EXPECT_FALSE(t.tree->get_isTrunkRunning());
    EXPECT_TRUE(t.branch->get_Running());
}

TEST_F(PoolsAndTreeTest, AParentLinkKeepsTheTreeRunningForItsBranchAndPausesIt)
{
    Tree t = MakeTree(false, 10);
    t.c->setParent(t.a);
    t.tree->Start();
    Frames(6, 15);
    EXPECT_FALSE(t.tree->get_isTrunkRunning());
    EXPECT_TRUE(t.tree->get_Running());
    t.tree->Pause();
    Step();
    EXPECT_TRUE(t.branch->get_Paused());
    t.tree->UnPause();
    Frames(10, 15);
    EXPECT_FALSE(t.branch->get_Running());
    Step();
    EXPECT_FALSE(t.tree->get_Running());
}

TEST_F(PoolsAndTreeTest, TheAllFinishedModeWaitsForTheParentsBranchBeforeTheNextNode)
{
    Tree t = MakeTree(true, 4);
    t.b->setParent(t.a);
    t.tree->Start();
    Frames(4, 15);
    Take();
    EXPECT_TRUE(t.branch->get_Running());
    for (int i = 0; i < 3; ++i)
        Step();
    Lines log = Take();
    // C starts only once B and the branch have both ended.
    size_t xEnd = std::find(log.begin(), log.end(), "X end") - log.begin();
    size_t c0 = std::find(log.begin(), log.end(), "C0") - log.begin();
    ASSERT_LT(xEnd, log.size());
    ASSERT_LT(c0, log.size());
    EXPECT_LT(xEnd, c0);
    Frames(3, 15);
    EXPECT_FALSE(t.tree->get_Running());
}

TEST_F(PoolsAndTreeTest, KillingAPausedTreeKillsItsCurrentNodeAndSpeedIsNotPassedOn)
{
    Ref<game::TreeTask> tree = objrt::New<game::TreeTask>(Task::Host(nullptr), false);
    Ref<Task> endless = Unstarted("E", 1000);
    tree->addNode(objrt::New<game::TreeNodeTask>(endless));
    tree->setSpeed(2.0f);
    tree->Start();
    EXPECT_EQ(endless->get_speed(), 1.0f);
    tree->Pause();
    Step();
    EXPECT_TRUE(endless->get_Paused());
    tree->Kill();
    EXPECT_FALSE(tree->get_Running());
    Step();
    EXPECT_FALSE(endless->get_Running());

    // An empty tree finishes inside Start; an empty tree appended changes nothing.
    Ref<game::TreeTask> empty = objrt::New<game::TreeTask>(Task::Host(nullptr), true);
    empty->Start();
    EXPECT_FALSE(empty->get_Running());
    EXPECT_FALSE(empty->get_isTrunkRunning());
    Ref<game::TreeTask> one = objrt::New<game::TreeTask>(Task::Host(nullptr), false);
    Ref<game::TreeNodeTask> only = objrt::New<game::TreeNodeTask>(Unstarted("O", 0));
    one->addNode(only);
    one->addTree(objrt::New<game::TreeTask>(Task::Host(nullptr), false));
    EXPECT_EQ(one->get_currentTrunk(), only);
    EXPECT_EQ(one->get_tipTrunk(), only);
    // A node whose coroutine has no wait finishes the tree inside Start.
    one->Start();
    EXPECT_FALSE(one->get_Running());
    EXPECT_FALSE(one->get_isTrunkRunning());
}
}
}
