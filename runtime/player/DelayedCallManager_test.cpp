#include "runtime/player/DelayedCallManager.h"

#include "runtime/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

using namespace player_test;

namespace
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

// The user data of a test call: its name, what it does when called, and its clean-up count.
struct Call
{
    std::string name;
    std::function<void()> then;
    int cleanups = 0;
};

void RecordCall(Object*, void* userData)
{
    auto* call = static_cast<Call*>(userData);
    Events().push_back(call->name);
    if (call->then)
        call->then();
}

void OtherCallback(Object*, void* userData)
{
    Events().push_back("other:" + static_cast<Call*>(userData)->name);
}

void CountCleanup(void* userData)
{
    ++static_cast<Call*>(userData)->cleanups;
}

void Mark(const char* marker)
{
    Events().push_back(marker);
}

class DelayedCallTest : public ::testing::Test, public PlayerFixture
{
protected:
    DelayedCallTest() : owner(objects_test::NewGameObject("owner")) { Events().clear(); }
    ~DelayedCallTest() override
    {
        delayedCalls->Clear(); // before the calls' user data goes
        if (owner)
            DestroyObjectNow(owner);
    }

    Call* NewCall(const std::string& name)
    {
        calls.push_back(std::make_unique<Call>());
        calls.back()->name = name;
        return calls.back().get();
    }

    Call* Schedule(const std::string& name, int mode, float delay = 0.0f, float repeatRate = 0.0f)
    {
        Call* call = NewCall(name);
        delayedCalls->Schedule(&RecordCall, owner, delay, call, repeatRate, &CountCleanup, mode);
        return call;
    }

    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> events = Events();
        Events().clear();
        return events;
    }

    // The loop's surroundings mark where each pass runs.
    void InstallMarkers()
    {
        PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        hooks[kHookCanvasFrameStart] = [] { Mark("<frame start>"); };
        hooks[kHookFixedAnimatorLate] = [] { Mark("<fixed step end>"); };
        PlayerLoopServices& services = GetPlayerLoopServices();
        services.deliverPlatformEvents = [] { Mark("<platform events>"); };
        services.guiRepaint = [] { Mark("<repaint>"); };
        services.deviceEndFrame = [] { Mark("<end frame>"); };
    }

    GameObject* owner;
    std::vector<std::unique_ptr<Call>> calls;
};

TEST_F(DelayedCallTest, EachModeRunsInItsPassAndFrame)
{
    InstallMarkers();
    std::vector<std::string> record;
    RecordingBehaviour* behaviour = AddRecordingBehaviour(&record, "b");
    behaviour->onUpdate = [](RecordingBehaviour& self) { Events().push_back(self.Tag() + ".Update"); };
    behaviour->onFixedUpdate = [](RecordingBehaviour& self) { Events().push_back(self.Tag() + ".FixedUpdate"); };
    behaviour->onLateUpdate = [](RecordingBehaviour& self) { Events().push_back(self.Tag() + ".LateUpdate"); };

    // Frame 1 runs the free fixed step after the reset; frame 2 (time 0.02) exactly one
    // fixed step; frame 3 none.
    Frame();
    TakeEvents();
    Schedule("frame start (4)", kRunStartupFrame);
    Schedule("fixed step (1)", kRunFixedFrameRate);
    Call* afterUpdate = Schedule("after update (2)", kRunDynamicFrameRate);
    Schedule("end of frame (0x20)", kEndOfFrame, -1.0f);
    Schedule("next frame (10)", kRunDynamicFrameRate | kWaitForNextFrame);
    // Scheduled during the pass after Update: neither runs in that pass.
    afterUpdate->then = [&] {
        Schedule("from pass (10)", kRunDynamicFrameRate | kWaitForNextFrame);
        Schedule("from pass (2)", kRunDynamicFrameRate);
    };

    Frame();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{
                                "<frame start>", "frame start (4)", "<platform events>", "b.FixedUpdate",
                                "<fixed step end>", "fixed step (1)", "b.Update", "after update (2)",
                                "next frame (10)", "b.LateUpdate", "from pass (2)", "<repaint>",
                                "end of frame (0x20)", "<end frame>"}));
    Frame();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"<frame start>", "<platform events>", "b.Update",
                                                      "from pass (10)", "b.LateUpdate", "<repaint>",
                                                      "<end frame>"}));
    for (const auto& call : calls)
        EXPECT_EQ(call->cleanups, 1) << call->name;
    DestroyBehaviourAndGameObject(behaviour);
}

TEST_F(DelayedCallTest, ZeroDelayGoesFirstAndCallsScheduledInAPassWaitForTheNext)
{
    time->Update();
    time->Update();
    Schedule("due now", kRunDynamicFrameRate, 0.05f);
    plat::Clock::AdvanceRefreshes(6);
    time->Update(); // the first call is due
    Call* zero = Schedule("zero delay", kRunDynamicFrameRate);
    zero->then = [&] { Schedule("scheduled in the pass", kRunDynamicFrameRate); };

    delayedCalls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"zero delay", "due now"}));
    delayedCalls->Update(kRunFixedFrameRate); // not its mode
    EXPECT_TRUE(TakeEvents().empty());
    delayedCalls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"scheduled in the pass"});
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 0);
}

// Calls for the next frame keep their place by time and scheduling order among calls
// of the same time scheduled after them, and cancelling or clearing reaches them
// before their frame.
TEST_F(DelayedCallTest, NextFrameCallsKeepTheirOrderAmongCallsOfTheSameTime)
{
    time->Update();
    Schedule("next frame a", kRunDynamicFrameRate | kWaitForNextFrame);
    Schedule("zero delay, end of frame", kEndOfFrame);
    Schedule("next frame b", kRunDynamicFrameRate | kWaitForNextFrame);
    Call* cancelled = Schedule("cancelled", kRunDynamicFrameRate | kWaitForNextFrame);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 4);
    delayedCalls->Update(kRunDynamicFrameRate);
    EXPECT_TRUE(TakeEvents().empty()) << "not before the next frame";
    auto same = [](void* callData, void* matchData) { return callData == matchData; };
    delayedCalls->Cancel(owner, &RecordCall, same, cancelled);
    EXPECT_EQ(cancelled->cleanups, 1);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 3);

    time->Update();
    delayedCalls->Update(kRunDynamicFrameRate | kEndOfFrame);
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"next frame a", "zero delay, end of frame", "next frame b"}));

    Call* waiting = Schedule("waiting", kRunDynamicFrameRate | kWaitForNextFrame);
    delayedCalls->Clear();
    EXPECT_EQ(waiting->cleanups, 1);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 0);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(DelayedCallTest, ARepeatingCallRunsOncePerPassAndCatchesUp)
{
    time->Update();
    time->Update();
    Call* repeating = Schedule("tick", kRunDynamicFrameRate, 0.01f, 0.01f);
    plat::Clock::AdvanceRefreshes(3);
    time->Update(); // about 0.05 s later: several repetitions are due
    time->SetTimeScale(0.0f);

    std::vector<int> perPass;
    for (int pass = 0; pass < 8; ++pass)
    {
        delayedCalls->Update(kRunDynamicFrameRate);
        perPass.push_back(static_cast<int>(TakeEvents().size()));
    }
    // Once per pass until caught up with the clock, then no more.
    EXPECT_EQ(perPass[0], 1);
    int ran = 0;
    bool stopped = false;
    for (int count : perPass)
    {
        EXPECT_LE(count, 1);
        if (count == 0)
            stopped = true;
        else
            EXPECT_FALSE(stopped) << "ran again after catching up";
        ran += count;
    }
    EXPECT_GE(ran, 4);
    EXPECT_LE(ran, 5);
    EXPECT_EQ(repeating->cleanups, 0); // still queued
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 1);
}

class DelayedCallLaneRepeatTest : public DelayedCallTest
{
};

// Two repeating calls started at once: each one's repetition lands behind the other
// call, which the pass still meets, so both run twice in the first pass.
TEST_F(DelayedCallLaneRepeatTest, RepetitionsOfCallsDueNowRunInTheSamePassBehindTheNextCall)
{
    time->Update();
    time->Update();
    Schedule("a", kRunDynamicFrameRate, 0.0f, 1.0f);
    Schedule("b", kRunDynamicFrameRate, 0.0f, 1.0f);
    time->SetTimeScale(0.0f);
    delayedCalls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"a", "b", "a", "b"}));
    delayedCalls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 2);
}

TEST_F(DelayedCallTest, NaNDelayIsDueAtOnceAndKeepsTheQueueInOrder)
{
    // A NaN due time compares false with everything: in the ordered queue it would put
    // due calls behind calls of the far future, and a repeating call would be due in
    // every pass. It counts as a delay of 0.
    time->Update();
    Schedule("far", kRunDynamicFrameRate, 1000.0f);
    Call* notANumber = Schedule("nan", kRunDynamicFrameRate, std::nanf(""));
    Schedule("farther", kRunDynamicFrameRate, 5000.0f);
    Schedule("due a", kRunDynamicFrameRate, 0.001f);
    Schedule("due b", kRunDynamicFrameRate, 0.002f);
    Call* repeating = Schedule("tick", kRunDynamicFrameRate, std::nanf(""), 1.0f);
    plat::Clock::AdvanceRefreshes(1);
    time->Update();
    delayedCalls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"nan", "tick", "due a", "due b"}));
    EXPECT_EQ(notANumber->cleanups, 1);
    // The repeating call comes back at its rate, not in every frame.
    for (int frame = 0; frame < 10; ++frame)
    {
        plat::Clock::AdvanceRefreshes(1);
        time->Update();
        delayedCalls->Update(kRunDynamicFrameRate);
    }
    // A delay of 0 is due a second early, so the first repetition is due at once.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"tick"}));
    EXPECT_EQ(repeating->cleanups, 0);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 3);
}

TEST_F(DelayedCallTest, TinyRepeatRatesStillAdvanceLateInTheGame)
{
    // Past 256 s a float clock cannot hold a step of 0.000011 s: the due time would never
    // move, and two such calls would hand the pass to each other for ever. A call that
    // runs far more often than the rate allows stops both, so a fault ends the test.
    time->SetMaximumDeltaTime(1000.0f);
    time->Update();
    time->Update();
    plat::Clock::AdvanceRefreshes(300 * 60);
    time->Update();
    ASSERT_GT(time->GetCurTime(), 256.0);
    constexpr int kRunaway = 100000;
    int runs = 0;
    Call* first = Schedule("first", kRunDynamicFrameRate, 0.000011f, 0.000011f);
    Call* second = Schedule("second", kRunDynamicFrameRate, 0.000011f, 0.000011f);
    auto count = [&] {
        if (++runs == kRunaway)
            delayedCalls->Cancel(owner, &RecordCall, nullptr, nullptr);
    };
    first->then = count;
    second->then = count;
    plat::Clock::AdvanceRefreshes(1);
    time->Update();
    delayedCalls->Update(kRunDynamicFrameRate);
    // About one frame (1/60 s) of repetitions of each, and no more.
    EXPECT_LT(runs, kRunaway);
    EXPECT_GT(runs, 2 * 1000);
    EXPECT_LT(runs, 2 * 2000);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 2);
    TakeEvents();
}

TEST_F(DelayedCallTest, CallsOfADestroyedObjectAreDroppedWithTheirCleanUp)
{
    Call* a = Schedule("a", kRunDynamicFrameRate);
    Call* b = Schedule("b", kRunDynamicFrameRate, 0.0f, 1.0f);
    DestroyObjectNow(owner);
    owner = nullptr;
    delayedCalls->Update(kRunDynamicFrameRate);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(a->cleanups, 1);
    EXPECT_EQ(b->cleanups, 1);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 0);
}

TEST_F(DelayedCallTest, CancellingRemovesWhatMatchesWithItsCleanUp)
{
    Call* keep = Schedule("keep", kRunDynamicFrameRate);
    Call* drop = Schedule("drop", kRunDynamicFrameRate);
    Call* other = NewCall("other");
    delayedCalls->Schedule(&OtherCallback, owner, 0.0f, other, 0.0f, &CountCleanup, kRunDynamicFrameRate);

    auto never = [](void*, void*) { return false; };
    delayedCalls->Cancel(owner, &RecordCall, never, nullptr);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 3);

    auto same = [](void* callData, void* matchData) { return callData == matchData; };
    delayedCalls->Cancel(owner, &RecordCall, same, drop);
    EXPECT_EQ(drop->cleanups, 1);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 2);

    // A call cancelled during a pass before its turn does not run.
    Call* first = Schedule("first", kRunDynamicFrameRate, -2.0f);
    first->then = [&] { delayedCalls->CancelCallbacks(owner, &OtherCallback, nullptr); };
    delayedCalls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"first", "keep"}));
    EXPECT_EQ(other->cleanups, 1);
    EXPECT_EQ(keep->cleanups, 1);
}

TEST_F(DelayedCallTest, ClearRunsTheCleanUpsButNoCallback)
{
    Call* a = Schedule("a", kRunDynamicFrameRate);
    Call* b = Schedule("b", kEndOfFrame, 5.0f, 1.0f);
    delayedCalls->Clear();
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(a->cleanups, 1);
    EXPECT_EQ(b->cleanups, 1);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 0);
    ASSERT_NE(GetDelayedCallNodePool(), nullptr);
}

// Cancels among other objects' calls: only the object's matching calls go, in queue
// order, wherever they sit; the object's kept calls and every other call still run.
TEST_F(DelayedCallTest, CancellingAnObjectLeavesTheOtherObjectsCalls)
{
    GameObject* other = objects_test::NewGameObject("other");
    std::vector<Call*> others;
    auto scheduleOther = [&](const std::string& name) {
        Call* call = NewCall(name);
        delayedCalls->Schedule(&RecordCall, other, 0.0f, call, 0.0f, &CountCleanup, kRunDynamicFrameRate);
        others.push_back(call);
    };
    for (int i = 0; i < 50; ++i)
        scheduleOther("o" + std::to_string(i));
    Call* dropFirst = Schedule("drop1", kRunDynamicFrameRate);
    scheduleOther("middle");
    Call* keep = Schedule("keep", kRunDynamicFrameRate);
    Call* dropLast = Schedule("drop2", kRunDynamicFrameRate);
    scheduleOther("last");

    // No calls of a third object: nothing changes.
    GameObject* idle = objects_test::NewGameObject("idle");
    delayedCalls->Cancel(idle, &RecordCall, nullptr, nullptr);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 55);

    auto notKeep = [](void* callData, void* matchData) { return callData != matchData; };
    delayedCalls->Cancel(owner, &RecordCall, notKeep, keep);
    EXPECT_EQ(dropFirst->cleanups, 1);
    EXPECT_EQ(dropLast->cleanups, 1);
    EXPECT_EQ(keep->cleanups, 0);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 53);

    delayedCalls->Update(kRunDynamicFrameRate);
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back("o" + std::to_string(i));
    expected.insert(expected.end(), {"middle", "keep", "last"});
    EXPECT_EQ(TakeEvents(), expected);
    for (Call* call : others)
        EXPECT_EQ(call->cleanups, 1) << call->name;
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 0);
    DestroyObjectNow(idle);
    DestroyObjectNow(other);
}
}

// A call rescheduling itself at every pass (a coroutine stepping each frame) keeps
// running beside a call of another pass that waits its turn all along, and beside a
// call due later; the waiting call runs once in its own pass and the count stays true
// however many steps went by.
TEST_F(DelayedCallTest, StepsRescheduledEveryPassRunBesideCallsThatWait)
{
    time->Update();
    Call* waiting = Schedule("end of frame", kEndOfFrame);
    Schedule("later", kRunDynamicFrameRate, 0.1f);
    int steps = 0;
    std::function<void()> step = [&] {
        ++steps;
        Call* next = Schedule("step", kRunDynamicFrameRate);
        next->then = step;
    };
    Schedule("step", kRunDynamicFrameRate)->then = step;
    for (int pass = 0; pass < 500; ++pass)
    {
        delayedCalls->Update(kRunDynamicFrameRate);
        ASSERT_EQ(delayedCalls->GetQueuedCallCount(), 3) << pass;
    }
    EXPECT_EQ(steps, 500);
    std::vector<std::string> events = TakeEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "step"), 500);
    EXPECT_EQ(waiting->cleanups, 0);

    delayedCalls->Update(kEndOfFrame);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"end of frame"});
    EXPECT_EQ(waiting->cleanups, 1);
    // Once the clock reaches the later call it runs after the step, which is due first.
    std::vector<std::string> untilLater;
    for (int frame = 0; frame < 100 && std::count(untilLater.begin(), untilLater.end(), "later") == 0; ++frame)
    {
        plat::Clock::AdvanceRefreshes(1);
        time->Update();
        delayedCalls->Update(kRunDynamicFrameRate);
        std::vector<std::string> pass = TakeEvents();
        untilLater.insert(untilLater.end(), pass.begin(), pass.end());
    }
    ASSERT_GE(untilLater.size(), 2u);
    EXPECT_EQ(untilLater.back(), "later");
    EXPECT_EQ(untilLater[untilLater.size() - 2], "step");
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 1);
}

// A walk of the calls due at once reads ahead of the call it runs. A call that cancels
// calls a few places behind it, whose clean-ups free their user data, leaves the walk
// to run the others in their order and never the cancelled ones, pass after pass.
TEST_F(DelayedCallTest, ACallCancellingTheCallsBehindItWhoseCleanUpsFreeThemLeavesTheOthers)
{
    struct Owned
    {
        int index;
    };
    static DelayedCallManager* s_Manager;
    static Object* s_Owner;
    static std::vector<int> s_Ran;
    static int s_Freed;
    s_Manager = delayedCalls;
    s_Owner = owner;
    s_Ran.clear();
    s_Freed = 0;
    static void (*const record)(Object*, void*) = [](Object*, void* userData) {
        const int index = static_cast<Owned*>(userData)->index;
        s_Ran.push_back(index);
        // The third call cancels those 3 to 8 places behind it.
        if (index == 2)
            s_Manager->Cancel(
                s_Owner, record,
                [](void* callData, void*) {
                    const int other = static_cast<Owned*>(callData)->index;
                    return other >= 5 && other <= 10;
                },
                nullptr);
    };
    auto free = [](void* userData) {
        delete static_cast<Owned*>(userData);
        ++s_Freed;
    };
    constexpr int kCalls = 16;
    std::vector<int> expected;
    for (int i = 0; i < kCalls; ++i)
        if (i < 5 || i > 10)
            expected.push_back(i);
    for (int pass = 0; pass < 3; ++pass)
    {
        for (int i = 0; i < kCalls; ++i)
            delayedCalls->Schedule(record, owner, 0.0f, new Owned{i}, 0.0f, +free, kRunDynamicFrameRate);
        s_Ran.clear();
        const int freedBefore = s_Freed;
        delayedCalls->Update(kRunDynamicFrameRate);
        EXPECT_EQ(s_Ran, expected) << pass;
        EXPECT_EQ(s_Freed - freedBefore, kCalls) << pass;
        EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 0) << pass;
    }
}

// Calls due at once run in their scheduling order pass after pass while the store they
// sit in wraps around and grows with its first entry anywhere in it.
TEST_F(DelayedCallTest, ManyStepsKeepTheirOrderWhileTheirStoreWrapsAndGrows)
{
    time->Update();
    std::vector<int> ran;
    std::vector<std::function<void()>> steps(100);
    for (int i = 0; i < 100; ++i)
        steps[static_cast<size_t>(i)] = [&, i] {
            ran.push_back(i);
            Schedule("step", kRunDynamicFrameRate)->then = steps[static_cast<size_t>(i)];
        };
    auto expectPasses = [&](int count, int passes) {
        std::vector<int> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        for (int pass = 0; pass < passes; ++pass)
        {
            ran.clear();
            delayedCalls->Update(kRunDynamicFrameRate);
            ASSERT_EQ(ran, order) << count << " steps, pass " << pass;
        }
    };
    for (int i = 0; i < 40; ++i)
        Schedule("step", kRunDynamicFrameRate)->then = steps[static_cast<size_t>(i)];
    expectPasses(40, 7);
    for (int i = 40; i < 100; ++i)
        Schedule("step", kRunDynamicFrameRate)->then = steps[static_cast<size_t>(i)];
    expectPasses(100, 7);
    Call* waiting = Schedule("end of frame", kEndOfFrame);
    expectPasses(100, 3);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 101);
    TakeEvents();
    delayedCalls->Update(kEndOfFrame);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"end of frame"});
    EXPECT_EQ(waiting->cleanups, 1);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 100);
}

// Objects leave the per-object count with their last call, whether it ran, was
// cancelled or went with its object, so the count holds only the objects that still
// have calls; a cancel still finds the calls of every object left, whatever became of
// the others.
TEST_F(DelayedCallTest, OnlyObjectsWithQueuedCallsAreCountedAndEachStillCancels)
{
    time->Update();
    constexpr int kObjects = 300;
    constexpr int kRunAtOnce = (kObjects + 2) / 3; // i % 3 == 0
    std::vector<GameObject*> objects;
    std::vector<std::vector<Call*>> callsOf(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        objects.push_back(objects_test::NewGameObject(("o" + std::to_string(i)).c_str()));
        // Every third object's calls run at once, the others' wait for the end of the frame.
        const int mode = i % 3 == 0 ? kRunDynamicFrameRate : kEndOfFrame;
        for (int c = 0; c <= i % 3; ++c)
        {
            Call* call = NewCall("o" + std::to_string(i) + "." + std::to_string(c));
            delayedCalls->Schedule(&RecordCall, objects[static_cast<size_t>(i)], 0.0f, call, 0.0f, &CountCleanup, mode);
            callsOf[static_cast<size_t>(i)].push_back(call);
        }
    }
    EXPECT_EQ(delayedCalls->GetObjectsWithCallsCount(), kObjects);

    delayedCalls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(delayedCalls->GetObjectsWithCallsCount(), kObjects - kRunAtOnce);
    // Every fourth waiting object is cancelled, every fifth destroyed before the pass.
    int left = 0;
    for (int i = 0; i < kObjects; ++i)
    {
        if (i % 3 == 0)
            continue;
        if (i % 4 == 1)
            delayedCalls->Cancel(objects[static_cast<size_t>(i)], &RecordCall, nullptr, nullptr);
        else if (i % 5 == 2)
        {
            DestroyObjectNow(objects[static_cast<size_t>(i)]);
            objects[static_cast<size_t>(i)] = nullptr;
            ++left; // gone only when the pass reaches them
        }
        else
            ++left;
    }
    EXPECT_EQ(delayedCalls->GetObjectsWithCallsCount(), left);
    // Each object left is found and cancelled with exactly its own calls.
    for (int i = 0; i < kObjects; ++i)
    {
        if (i % 3 == 0 || i % 4 == 1 || !objects[static_cast<size_t>(i)])
            continue;
        const int before = delayedCalls->GetQueuedCallCount();
        delayedCalls->Cancel(objects[static_cast<size_t>(i)], &RecordCall, nullptr, nullptr);
        EXPECT_EQ(before - delayedCalls->GetQueuedCallCount(), 1 + i % 3) << i;
        for (Call* call : callsOf[static_cast<size_t>(i)])
            EXPECT_EQ(call->cleanups, 1) << call->name;
    }
    delayedCalls->Update(kEndOfFrame);
    EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 0);
    EXPECT_EQ(delayedCalls->GetObjectsWithCallsCount(), 0);
    for (int i = 0; i < kObjects; ++i)
        for (Call* call : callsOf[static_cast<size_t>(i)])
            EXPECT_EQ(call->cleanups, 1) << call->name;
    std::vector<std::string> ran = TakeEvents();
    EXPECT_EQ(ran.size(), static_cast<size_t>(kRunAtOnce));
    for (GameObject* object : objects)
        if (object)
            DestroyObjectNow(object);
}

// A running call's counts pass to the first call of its object and mode that it
// schedules; whatever the call does, the counts read while it runs and after it are
// those of the calls queued, and every call queued runs in its pass.
TEST_F(DelayedCallTest, ARunningCallsCountsStayTrueWhateverItSchedulesOrCancels)
{
    struct Case
    {
        const char* name;
        std::function<void(GameObject* other)> during;
        int queuedAfter;        // inside the call and after the pass
        int objectsAfter;
        std::vector<std::string> nextPasses; // the next pass of each mode: 2, 1, 0x20
    };
    auto again = [this](int mode) { Schedule("again", mode); };
    const std::vector<Case> cases = {
        {"schedules nothing", [](GameObject*) {}, 1, 1, {"other"}},
        {"schedules itself again", [&](GameObject*) { again(kRunDynamicFrameRate); }, 2, 2,
         {"again", "other"}},
        {"schedules itself twice", [&](GameObject*) {
             again(kRunDynamicFrameRate);
             again(kRunDynamicFrameRate);
         }, 3, 2, {"again", "again", "other"}},
        {"schedules for another pass", [&](GameObject*) { again(kRunFixedFrameRate); }, 2, 2,
         {"again", "other"}},
        {"schedules for the other object", [this](GameObject* other) {
             delayedCalls->Schedule(&RecordCall, other, 0.0f, NewCall("for other"), 0.0f, &CountCleanup,
                                      kRunDynamicFrameRate);
         }, 2, 1, {"for other", "other"}},
        {"schedules itself and cancels it", [&](GameObject*) {
             again(kRunDynamicFrameRate);
             delayedCalls->Cancel(owner, &RecordCall, nullptr, nullptr);
         }, 1, 1, {"other"}},
        {"cancels and schedules itself", [&](GameObject*) {
             delayedCalls->Cancel(owner, &RecordCall, nullptr, nullptr);
             again(kRunDynamicFrameRate);
         }, 2, 2, {"again", "other"}},
        {"runs a pass that runs the other object's call", [&](GameObject*) {
             delayedCalls->Update(kEndOfFrame);
             again(kRunDynamicFrameRate);
         }, 1, 1, {"again"}},
    };
    time->Update();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* other = objects_test::NewGameObject("other");
        Call* waiting = NewCall("other");
        delayedCalls->Schedule(&RecordCall, other, 0.0f, waiting, 0.0f, &CountCleanup, kEndOfFrame);
        Call* running = Schedule("running", kRunDynamicFrameRate);
        int queuedInside = -1, objectsInside = -1;
        running->then = [&] {
            // The running call is no longer counted.
            EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 1);
            EXPECT_EQ(delayedCalls->GetObjectsWithCallsCount(), 1);
            c.during(other);
            queuedInside = delayedCalls->GetQueuedCallCount();
            objectsInside = delayedCalls->GetObjectsWithCallsCount();
        };
        delayedCalls->Update(kRunDynamicFrameRate);
        const std::vector<std::string> ran = TakeEvents();
        ASSERT_FALSE(ran.empty());
        EXPECT_EQ(ran.front(), "running");
        EXPECT_EQ(running->cleanups, 1);
        EXPECT_EQ(queuedInside, c.queuedAfter);
        EXPECT_EQ(objectsInside, c.objectsAfter);
        EXPECT_EQ(delayedCalls->GetQueuedCallCount(), c.queuedAfter);
        EXPECT_EQ(delayedCalls->GetObjectsWithCallsCount(), c.objectsAfter);
        plat::Clock::AdvanceRefreshes(1);
        time->Update();
        for (int mode : {kRunDynamicFrameRate, kRunFixedFrameRate, kEndOfFrame})
            delayedCalls->Update(mode);
        EXPECT_EQ(TakeEvents(), c.nextPasses);
        EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 0);
        EXPECT_EQ(delayedCalls->GetObjectsWithCallsCount(), 0);
        DestroyObjectNow(other);
    }
}

// A call that throws leaves the counts of what is queued: its own are dropped, a
// successor it scheduled before throwing keeps its, and the next passes run as before.
TEST_F(DelayedCallTest, ACallThatThrowsLeavesTheCountsOfWhatIsQueued)
{
    time->Update();
    for (bool scheduledFirst : {false, true})
    {
        SCOPED_TRACE(scheduledFirst ? "after scheduling its successor" : "at once");
        Call* running = Schedule("running", kRunDynamicFrameRate);
        running->then = [&] {
            if (scheduledFirst)
                Schedule("successor", kRunDynamicFrameRate);
            throw std::runtime_error("step failed");
        };
        EXPECT_THROW(delayedCalls->Update(kRunDynamicFrameRate), std::runtime_error);
        const int left = scheduledFirst ? 1 : 0;
        EXPECT_EQ(delayedCalls->GetQueuedCallCount(), left);
        EXPECT_EQ(delayedCalls->GetObjectsWithCallsCount(), left);
        TakeEvents();
        Schedule("later", kRunDynamicFrameRate);
        delayedCalls->Update(kRunDynamicFrameRate);
        std::vector<std::string> expected = {"later"};
        if (scheduledFirst)
            expected.insert(expected.begin(), "successor");
        EXPECT_EQ(TakeEvents(), expected);
        EXPECT_EQ(delayedCalls->GetQueuedCallCount(), 0);
        EXPECT_EQ(delayedCalls->GetObjectsWithCallsCount(), 0);
    }
}

// The per-object table on its own, with objects whose probes start at the same slot and
// at the slots after it, the run wrapping past the table's end: whichever order they
// leave in, every object left is found with its count, one that left is not, and each
// can come back.
TEST(DelayedCallCounts, ObjectsLeavingACrowdedRunInAnyOrderLeaveTheOthersFound)
{
    using Counts = DelayedCallManager::CallCounts;
    constexpr size_t kMask = 63; // the table's first size
    // Three objects starting at slot 62, one each at 63 and 0.
    auto withHome = [](size_t home, int skip) {
        for (InstanceID id = 1;; ++id)
            if (Counts::HomeOf(id, kMask) == home && skip-- == 0)
                return id;
    };
    const std::array<InstanceID, 5> ids = {withHome(62, 0), withHome(62, 1), withHome(62, 2), withHome(63, 0),
                                           withHome(0, 0)};
    std::array<int, 5> order = {0, 1, 2, 3, 4};
    int orders = 0;
    do
    {
        Counts counts;
        // Objects in slot order (3, 4 first in some orders) with counts 1 to 5.
        for (int i : {3, 0, 4, 1, 2})
            for (int c = 0; c <= i; ++c)
                counts.Increment(ids[static_cast<size_t>(i)]);
        ASSERT_EQ(counts.Size(), 5u);
        std::array<bool, 5> gone = {};
        for (int leaving : order)
        {
            for (int c = 0; c <= leaving; ++c)
                counts.Decrement(ids[static_cast<size_t>(leaving)]);
            gone[static_cast<size_t>(leaving)] = true;
            for (size_t i = 0; i < ids.size(); ++i)
                ASSERT_EQ(counts.Get(ids[i]), gone[i] ? 0 : static_cast<int>(i) + 1)
                    << "object " << i << " after " << leaving << " left, order " << orders;
        }
        EXPECT_EQ(counts.Size(), 0u);
        counts.Increment(ids[4]);
        counts.Increment(ids[0]);
        EXPECT_EQ(counts.Get(ids[4]), 1);
        EXPECT_EQ(counts.Get(ids[0]), 1);
        EXPECT_EQ(counts.Get(ids[1]), 0);
        EXPECT_EQ(counts.Size(), 2u);
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 120);
}
