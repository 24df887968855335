// Tasks and composite tasks on a host of the service host, in a running player
// loop on the virtual clock.
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/tests/GameTestSupport.h"

#include "objrt/exceptions.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace game_test
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;

// One recorder shared by the coroutines and handlers, so the order across them can be checked;
// SetUp empties it for each test.
std::vector<std::string>& Events()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

// A coroutine that records its name at every step and ends after `steps` yields.
Coro Steps(const char* name, int32_t steps)
{
    // An event is the name followed by the step, so Steps("n1", 3) records n10, n11, n12 and then
    // n1 end. The name is held as a pointer across yields and must outlive the coroutine.
    for (int32_t i = 0; i < steps; ++i)
    {
        Events().push_back(std::string(name) + std::to_string(i));
        co_yield nullptr;
    }
    Events().push_back(std::string(name) + " end");
}

// The first two steps yield; the third throws out of the step, so no end line is recorded.
Coro FailsInThirdStep()
{
    Events().push_back("step 1");
    co_yield nullptr;
    Events().push_back("step 2");
    co_yield nullptr;
    objrt::ThrowInvalidOperation("third step failed");
}

// Keeps a task running until it is killed.
Coro Endless()
{
    for (;;)
        co_yield nullptr;
}

// The steps of FailsInThirdStep written as an enumerator class of its own.
class FailsInThirdStepEnumerator : public System::Object, public System::Collections::IEnumerator
{
    // Not the native coroutine class, so StepOf has to go through the interface for it.
    OBJRT_CLASS(FailsInThirdStepEnumerator, System::Object)

public:
    // Not set in this class: the count relies on a new object starting at zero, since the first
    // event must be step 1.
    int32_t m_step;
    Ref<System::Object> get_Current() override { return nullptr; }
    bool MoveNext() override
    {
        ++m_step;
        // Throws before recording, so the third step leaves no event, as in the coroutine version.
        if (m_step == 3)
            objrt::ThrowInvalidOperation("third step failed");
        Events().push_back("step " + std::to_string(m_step));
        return true;
    }
    void Reset() override {}
};

// A task that counts the pause edges it receives.
class CountingTask : public Task
{
    OBJRT_CLASS(CountingTask, Task)

public:
    int32_t m_pauses;
    int32_t m_unpauses;
    // Leaves the task unstarted and without a host of its own, so it falls to the TaskManager.
    void ctor(Ref<System::Collections::IEnumerator> coroutine) { Task::ctor(nullptr, coroutine, false); }
    // Counts the call and still forwards it; without the base call the flag would stay down and
    // the child would run on.
    void Pause() override
    {
        ++m_pauses;
        Task::Pause();
    }
    void UnPause() override
    {
        ++m_unpauses;
        Task::UnPause();
    }
};
}

using namespace objrt::attrs;
OBJRT_REGISTER(game_test::FailsInThirdStepEnumerator, "GameTests", "FailsInThirdStepEnumerator")
{
    using T = game_test::FailsInThirdStepEnumerator;
    // Declares the interface to the runtime, through which the enumerator is passed to a task.
    c.Implements<System::Collections::IEnumerator>();
    c.Method("get_Current", &T::get_Current, Public | Virtual | SpecialName);
    c.Method("MoveNext", &T::MoveNext, Public | Virtual);
    c.Method("Reset", &T::Reset, Public | Virtual);
}

OBJRT_REGISTER(game_test::CountingTask, "GameTests", "CountingTask")
{
    using T = game_test::CountingTask;
    c.Field("m_pauses", &T::m_pauses, Public);
    c.Field("m_unpauses", &T::m_unpauses, Public);
    c.Method("Pause", &T::Pause, Public | Virtual);
    c.Method("UnPause", &T::UnPause, Public | Virtual);
}

namespace game_test
{
namespace
{
class TaskTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Events().clear();
    }
    // Attach before Start to see the first events; a task made by the one-argument Create is past
    // its started event by then.
    static void Record(Ref<Task> task, const char* name)
    {
        objrt::AddHandler(task->TaskStarted, objrt::NewDelegate<System::Action<>>([name] {
                              Events().push_back(std::string(name) + " started");
                          }));
        objrt::AddHandler(task->TaskCompleted, objrt::NewDelegate<System::Action<bool>>([name](bool killed) {
                              Events().push_back(std::string(name) + (killed ? " killed" : " completed"));
                          }));
    }
    // Takes the events and empties the recorder, so each check sees only what came after the one
    // before.
    static std::vector<std::string> Take()
    {
        std::vector<std::string> taken = Events();
        Events().clear();
        return taken;
    }
};

using Lines = std::vector<std::string>;

TEST_F(TaskTest, AnEmptyCoroutineCompletesInsideCreateAndStartedComesAfterTheFirstStep)
{
    Ref<Task> created = Task::Create(Steps("e", 0));
    EXPECT_FALSE(created->get_Running());
    EXPECT_EQ(Take(), Lines{"e end"});
    // Handlers attached now stay silent, since both events have passed and neither is replayed.
    Record(created, "late");
    Frames(2);
    EXPECT_EQ(Take(), Lines{});

    Ref<Task> task = objrt::New<Task>(Ref<VantaEngine::RiziBehaviour>(nullptr), Ref<System::Collections::IEnumerator>(Steps("s", 0)), false);
    Record(task, "t");
    task->Start();
    // The coroutine ends in its first step, which runs inside Start, so completion comes before
    // the started event.
    EXPECT_EQ(Take(), (Lines{"s end", "t completed", "t started"}));
}

TEST_F(TaskTest, KillingAPausedTaskClearsThePauseAndCompletesAtTheNextStep)
{
    Ref<Task> task = Task::Create(Endless());
    Record(task, "t");
    task->Pause();
    Frames(2);
    task->Kill();
    EXPECT_FALSE(task->get_Paused());
    // Kill only changes flags; the completed event waits until DoTask resumes in the next frame.
    EXPECT_EQ(Take(), Lines{});
    Frames(1);
    EXPECT_EQ(Take(), Lines{"t killed"});
    // The kill flag is never reset: a restarted task reports a kill again.
    task->set_coroutine(Steps("again", 0));
    task->Start();
    EXPECT_EQ(Take(), (Lines{"again end", "t killed", "t started"}));
}

TEST_F(TaskTest, AnErrorInTheThirdStepIsLoggedThenSubTasksRunAndTheTaskCompletes)
{
    D::S().s_enabled = true;
    vanta::test::LogCapture log;
    Ref<Task> task = objrt::New<Task>(Ref<VantaEngine::RiziBehaviour>(nullptr), Ref<System::Collections::IEnumerator>(FailsInThirdStep()), false);
    task->CreateAndAddSubTask(Steps("sub", 1));
    Record(task, "t");
    task->Start();
    Frames(5);
    // Step 1 runs inside Start and step 2 in the first frame. The second frame fails, logs, and
    // starts the sub-task at once; completion follows when the sub-task has ended.
    EXPECT_EQ(Take(), (Lines{"step 1", "t started", "step 2", "sub0", "sub end", "t completed"}));
    int failures = 0;
    for (const vanta::test::LoggedMessage& message : log.Messages())
        failures += message.text.find("third step failed") != std::string::npos;
    EXPECT_EQ(failures, 1);
}

// A coroutine made of an enumerator class of its own is stepped, fails and ends as a
// native coroutine does.
TEST_F(TaskTest, AnEnumeratorOfItsOwnClassStepsAndFailsAsACoroutineDoes)
{
    D::S().s_enabled = true;
    vanta::test::LogCapture log;
    Ref<System::Collections::IEnumerator> steps = objrt::New<FailsInThirdStepEnumerator>();
    Ref<Task> task = objrt::New<Task>(Ref<VantaEngine::RiziBehaviour>(nullptr), steps, false);
    task->CreateAndAddSubTask(Steps("sub", 1));
    Record(task, "t");
    task->Start();
    Frames(5);
    EXPECT_EQ(Take(), (Lines{"step 1", "t started", "step 2", "sub0", "sub end", "t completed"}));
    int failures = 0;
    for (const vanta::test::LoggedMessage& message : log.Messages())
        failures += message.text.find("third step failed") != std::string::npos;
    EXPECT_EQ(failures, 1);
}

TEST_F(TaskTest, SubTasksRunAfterTheMainCoroutineTheLastAddedFirst)
{
    Ref<Task> task = objrt::New<Task>(Ref<VantaEngine::RiziBehaviour>(nullptr), Ref<System::Collections::IEnumerator>(Steps("main", 1)), false);
    task->CreateAndAddSubTask(Steps("A", 1));
    task->CreateAndAddSubTask(Steps("B", 1));
    // The same task goes in twice, so the stack from the bottom is A, B, X, X, C, and the single
    // removal must drop both entries.
    Ref<Task> twice = task->CreateAndAddSubTask(Steps("X", 1));
    task->AddSubTask(twice);
    task->CreateAndAddSubTask(Steps("C", 1));
    task->RemoveSubTask(twice);
    task->RemoveSubTask(objrt::New<Task>());
    task->Start();
    Frames(10);
    EXPECT_EQ(Take(), (Lines{"main0", "main end", "C0", "C end", "B0", "B end", "A0", "A end"}));
    EXPECT_FALSE(task->get_Running());
}

TEST_F(TaskTest, ADelayedKillLandsAfterItsTimeOnTheHostClock)
{
    Ref<Task> task = Task::Create(Endless());
    // 0.25 s becomes 250 ms, due after 15 frames of 1/60 s; 14 frames reach only about 233 ms.
    task->Kill(0.25f);
    Frames(14); // 14/60 s
    EXPECT_FALSE(Task::Load(task->m_wasKilled));
    Frames(1); // 15/60 s = 0.25 s
    EXPECT_TRUE(Task::Load(task->m_wasKilled));
    EXPECT_FALSE(task->get_Running());

    Ref<Task> soon = Task::Create(Endless());
    Record(soon, "soon");
    // 0.0009 s is 0.9 ms, truncated to 0, so the timer is due at once and the kill is seen in the
    // next frame.
    soon->Kill(0.0009f); // 0 ms
    Frames(1);
    EXPECT_EQ(Take(), Lines{"soon killed"});
    EXPECT_EQ(UlviBase::DelayMilliseconds(0.0009f), 0);
    EXPECT_EQ(UlviBase::DelayMilliseconds(0.25f), 250);
}

TEST_F(TaskTest, AParallelGroupStopsTheStepAfterItsLastChildEndsAndClearsItsListAFrameLater)
{
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(nullptr);
    group->addTask(Steps("one", 1));
    group->addTask(Steps("two", 2));
    // Its first yield falls inside Start and the other four in frames 1 to 4, so it ends in frame
    // 5.
    group->addTask(Steps("five", 5));
    group->Start();
    EXPECT_EQ(group->get_taskCnt(), 3);
    int frames = 0;
    // The limit of 20 frames turns a group that never stops into a failed check instead of a hang.
    while (group->get_Running() && frames < 20)
    {
        Frames(1);
        ++frames;
    }
    // The last child ends in frame 5, before the group's scan of that frame, which
    // finds none running: the group stops on resuming in frame 6.
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(group->get_taskCnt(), 3);
    Frames(1);
    EXPECT_EQ(group->get_taskCnt(), 0);
}

TEST_F(TaskTest, ASeriesPassesOnePausePerPauseAndWaitsWhilePaused)
{
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(nullptr);
    // This task yields four times: step 0 in Start, step 1 in the first frame, and step 2 in the
    // frame after Pause, before the pause has reached it.
    Ref<CountingTask> first = objrt::New<CountingTask>(Ref<System::Collections::IEnumerator>(Steps("first", 4)));
    series->addTask(Ref<Task>(first));
    series->addTask(Steps("second", 1));
    series->Start();
    Frames(1);
    series->Pause();
    Frames(8);
    // Eight paused frames bring one call: the series passes on the change and not the state.
    EXPECT_EQ(first->m_pauses, 1);
    // The pause reaches the child at the series' next step; then nothing moves.
    EXPECT_EQ(Take(), (Lines{"first0", "first1", "first2"}));
    series->UnPause();
    Frames(1);
    EXPECT_EQ(first->m_unpauses, 1);
    Frames(10);
    EXPECT_EQ(Take(), (Lines{"first3", "first end", "second0", "second end"}));
    EXPECT_FALSE(series->get_Running());
    EXPECT_EQ(series->get_taskCnt(), 0);
    // The list is empty by now, while the index still stands at 2, the number of tasks that ran.
    EXPECT_EQ(series->get_currentIndex(), 2);
}

TEST_F(TaskTest, SpeedReachesDepthTwoInTwoSteps)
{
    Ref<UlviBase::ParallelTasks> outer = objrt::New<UlviBase::ParallelTasks>(nullptr);
    Ref<UlviBase::ParallelTasks> inner = objrt::New<UlviBase::ParallelTasks>(nullptr);
    Ref<Task> leaf = objrt::New<Task>(Ref<VantaEngine::RiziBehaviour>(nullptr), Ref<System::Collections::IEnumerator>(Endless()), false);
    inner->addTask(leaf);
    outer->addTask(Ref<Task>(inner));
    outer->Start();
    Frames(1);
    outer->setSpeed(2.0f);
    Frames(1);
    EXPECT_EQ(inner->get_speed(), 2.0f);
    // A group hands its speed on one level per step, so leaf keeps its initial 1.0 for one more
    // frame.
    EXPECT_EQ(leaf->get_speed(), 1.0f);
    Frames(1);
    EXPECT_EQ(leaf->get_speed(), 2.0f);
    outer->Kill();
    Frames(3);
    EXPECT_FALSE(leaf->get_Running());
}

TEST_F(TaskTest, AddingToARunningSeriesOrGroupIsRefusedWithItsLine)
{
    D::S().s_enabled = true;
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(nullptr);
    series->addTask(Endless());
    series->Start();
    Ref<UlviBase::ParallelTasks> group = objrt::New<UlviBase::ParallelTasks>(nullptr);
    group->addTask(Endless());
    group->Start();
    // Opened after both are running, so the two refusals are the only lines it holds.
    vanta::test::LogCapture log;
    series->addTask(Steps("late", 1));
    group->addTask(Steps("late", 1));
    ASSERT_EQ(log.Messages().size(), 2u);
    // Cuts the message at its first line break, so text added after it does not matter.
    auto first = [](const std::string& text) { return text.substr(0, text.find('\n')); };
    EXPECT_EQ(first(log.Messages()[0].text), "[Error]SeriesTask->addTask: can't add task into running ParallelTask");
    EXPECT_EQ(first(log.Messages()[1].text), "[Error]ParallelTasks->addTask: can't add task into running ParallelTask");
    EXPECT_EQ(series->get_taskCnt(), 1);
    EXPECT_EQ(group->get_taskCnt(), 1);
}

TEST_F(TaskTest, AListRunsANodePushedToItsHeadNextAndRemoveTailCutsAfterTheCurrentNode)
{
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(nullptr);
    list->addTask(Steps("a", 2));
    list->addTask(Steps("b", 1));
    list->Start();
    // Task a is running and stays current; the new node is placed right behind it, before b.
    list->addTaskToHead(Steps("head", 1));
    Frames(12);
    EXPECT_EQ(Take(), (Lines{"a0", "a1", "a end", "head0", "head end", "b0", "b end"}));
    EXPECT_TRUE(list->get_isEmpty());
    EXPECT_FALSE(list->get_Running());

    // The finished list is used again. Event n10 is step 0 of n1, not a tenth node.
    for (const char* name : {"n1", "n2", "n3", "n4", "n5"})
        list->addTask(Steps(name, 3));
    list->Start();
    Frames(4);
    ASSERT_EQ(Take(), (Lines{"n10", "n11", "n12", "n1 end", "n20", "n21"}));
    // n2 is current, so n3, n4 and n5 are dropped, while n2 still finishes its remaining step.
    list->removeTail();
    EXPECT_EQ(list->get_current().Raw(), list->get_tail().Raw());
    EXPECT_FALSE(list->get_current()->get_next());
    Frames(10);
    EXPECT_EQ(Take(), (Lines{"n22", "n2 end"}));
    EXPECT_TRUE(list->get_isEmpty());
}

TEST_F(TaskTest, AddTaskToHeadWritesTheListsState)
{
    D::S().s_enabled = true;
    Ref<UlviBase::LinkListTask> list = objrt::New<UlviBase::LinkListTask>(nullptr);
    vanta::test::LogCapture log;
    list->addTaskToHead(objrt::New<Task>());
    list->addTaskToHead(objrt::New<Task>());
    ASSERT_EQ(log.Messages().size(), 2u);
    auto first = [](const std::string& text) { return text.substr(0, text.find('\n')); };
    // Both names are blank because the line is written before the node is linked into the empty
    // list.
    EXPECT_EQ(first(log.Messages()[0].text), "current is  tail is  current running False");
    EXPECT_EQ(first(log.Messages()[1].text),
              "current is UlviBase.LinkTask tail is UlviBase.LinkTask current running False");
}

TEST_F(TaskTest, LogFlowsWriteTheirLineWhenTheChainReachesThem)
{
    D::S().s_enabled = true;
    vanta::test::LogCapture log;
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(nullptr);
    // Serves just to make the flow; the series runs it and this task is never started.
    Ref<Task> any = objrt::New<Task>();
    series->addTask(Steps("first", 1));
    series->addTask(any->warnFlow(String::NewUtf8("reached")));
    series->addTask(Steps("last", 0));
    series->Start();
    // The flow exists already but has not been stepped, since the series is still on its first
    // task.
    EXPECT_TRUE(log.Messages().empty());
    Frames(7);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text.substr(0, 7), "reached");
    EXPECT_EQ(Take(), (Lines{"first0", "first end", "last end"}));
}
}
}
