#include "runtime/core/threads/Thread.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/memory/StackAllocator.h"
#include "runtime/core/threads/Mutex.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using vanta::test::LogCapture;

struct Observed
{
    Semaphore go;
    Semaphore done;
    bool onMainThread = true;
    std::string platformName;
    size_t stackSize = 0;
    bool tempAllocWorked = false;
    int policy = -1;
    int priority = -1;
    bool last = false; // ReportPriority returns after this report
};

int Observe(void* userData)
{
    Observed& seen = *static_cast<Observed*>(userData);
    seen.go.WaitForSignal();
    seen.onMainThread = Thread::IsMainThread();
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    seen.platformName = name;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0)
    {
        pthread_attr_getstacksize(&attributes, &seen.stackSize);
        pthread_attr_destroy(&attributes);
    }
    // The thread has its temporary-memory stack: allocate, use and free on this thread.
    void* temp = AllocateWithLabel(1000, 16, kMemTempAlloc);
    if (temp)
    {
        std::memset(temp, 1, 1000);
        FreeWithLabel(temp, kMemTempAlloc);
        seen.tempAllocWorked = true;
    }
    return 7;
}

// Reports its own scheduling each time it is signalled, until asked to quit.
int ReportPriority(void* userData)
{
    Observed& seen = *static_cast<Observed*>(userData);
    for (;;)
    {
        seen.go.WaitForSignal();
        bool last = seen.last;
        sched_param param;
        pthread_getschedparam(pthread_self(), &seen.policy, &param);
        seen.priority = param.sched_priority;
        seen.done.Signal();
        if (last)
            return 0;
    }
}
}

TEST(Thread, RunsTheFunctionOnANamedThreadWithItsOwnStack)
{
    struct Case
    {
        const char* name;
        const char* platformName;
        size_t stackSize;
    };
    const Case cases[] = {
        {"VantaWorker", "VantaWorker", 0},
        {"VantaWebStreamDecoder", "VantaWebStreamD", 256 * 1024}, // the platform keeps 15 characters
        {nullptr, nullptr, 1},                                     // raised to the platform minimum
    };
    for (const Case& c : cases)
    {
        Observed seen;
        Thread thread;
        EXPECT_EQ(thread.GetPriority(), kNormalPriority);
        EXPECT_FALSE(thread.IsRunning());
        thread.SetName(c.name);
        thread.Start(&Observe, &seen, c.stackSize, 3);
        EXPECT_TRUE(thread.IsRunning());
        EXPECT_EQ(thread.GetProcessor(), 3);
        seen.go.Signal();
        thread.Join(false);
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_FALSE(thread.IsQuitRequested());
        EXPECT_FALSE(seen.onMainThread);
        EXPECT_TRUE(seen.tempAllocWorked);
        if (c.platformName)
        {
            EXPECT_EQ(seen.platformName, c.platformName);
        }
        if (c.stackSize > 1)
        {
            EXPECT_GE(seen.stackSize, c.stackSize);
        }
        EXPECT_GT(seen.stackSize, 0u);
    }
    EXPECT_TRUE(Thread::IsMainThread());
}

TEST(Thread, RunningFlagClearsWhenTheFunctionReturns)
{
    Observed seen;
    Thread thread;
    thread.Start(&Observe, &seen);
    seen.go.Signal();
    while (thread.IsRunning())
        Thread::Sleep(0.001);
    thread.Join(true); // not running: no quit request
    EXPECT_FALSE(thread.IsQuitRequested());
    // A second join of a joined thread does nothing.
    thread.Join(false);

    // The same object starts again.
    thread.Start(&Observe, &seen);
    seen.go.Signal();
    thread.Join(false);
    EXPECT_FALSE(thread.IsRunning());
}

namespace
{
int PollUntilQuit(void* userData)
{
    Thread* self = static_cast<Thread*>(userData);
    while (!self->IsQuitRequested())
        Thread::Sleep(0.001);
    return 0;
}
}

TEST(Thread, JoinWithQuitRequestedRaisesTheFlagBeforeWaiting)
{
    Thread thread;
    thread.Start(&PollUntilQuit, &thread);
    thread.Join(true); // would wait forever if the flag were raised after the join
    EXPECT_TRUE(thread.IsQuitRequested());
    EXPECT_FALSE(thread.IsRunning());
    // A new start clears the request.
    thread.Start(&PollUntilQuit, &thread);
    EXPECT_FALSE(thread.IsQuitRequested());
    thread.Join(true);
}

namespace
{
struct SelfJoin
{
    Thread thread;
    Semaphore started;
    Semaphore exited;
};

// Signals when the platform thread ends, after everything the thread body does.
struct ExitSignal
{
    Semaphore* semaphore = nullptr;
    ~ExitSignal()
    {
        if (semaphore)
            semaphore->Signal();
    }
};

int JoinItself(void* userData)
{
    SelfJoin& context = *static_cast<SelfJoin*>(userData);
    thread_local ExitSignal exitSignal;
    exitSignal.semaphore = &context.exited;
    context.started.WaitForSignal();
    context.thread.Join(true);
    return 0;
}
}

TEST(Thread, JoiningItselfLogsAndReturns)
{
    LogCapture log;
    SelfJoin context;
    context.thread.SetName("Loader");
    context.thread.Start(&JoinItself, &context);
    context.started.Signal();
    // The join returned and the thread, detached, ended on its own.
    context.exited.WaitForSignal();
    EXPECT_FALSE(context.thread.IsRunning());
    auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "***Thread 'Loader' tried to join itself!***");
    EXPECT_EQ(messages[0].mode, kLogError);
    EXPECT_EQ(messages[1].text, "Error joining threads: " + std::to_string(EDEADLK));
    EXPECT_EQ(messages[1].mode, kLogError);
}

namespace
{
int JoinItselfAtOnce(void* userData)
{
    SelfJoin& context = *static_cast<SelfJoin*>(userData);
    thread_local ExitSignal exitSignal;
    exitSignal.semaphore = &context.exited;
    context.thread.Join(true);
    return 0;
}
}

// The function runs only once Start has stored the handle, so a thread that joins
// itself straight away is recognised every time.
TEST(Thread, JoiningItselfAtOnceSeesItsOwnHandle)
{
    LogCapture log;
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round)
    {
        SelfJoin context;
        context.thread.SetName("Eager");
        context.thread.Start(&JoinItselfAtOnce, &context);
        context.exited.WaitForSignal();
    }
    auto texts = log.Texts(kLogError);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "***Thread 'Eager' tried to join itself!***"), kRounds);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Error joining threads: " + std::to_string(EDEADLK)), kRounds);
}

TEST(Thread, PrioritiesUnderTheDefaultPolicyLogNothing)
{
    LogCapture log;
    for (int priority : {kHighPriority, kLowPriority, kBelowNormalPriority})
    {
        Observed seen;
        Thread thread;
        thread.SetPriority(priority);
        thread.Start(&ReportPriority, &seen);
        seen.go.Signal();
        seen.done.WaitForSignal();
        EXPECT_EQ(seen.policy, SCHED_OTHER);
        EXPECT_EQ(seen.priority, 0); // the policy's minimum and maximum are both 0

        thread.ChangePriority(kNormalPriority);
        EXPECT_EQ(thread.GetPriority(), kNormalPriority);
        seen.last = true;
        seen.go.Signal();
        seen.done.WaitForSignal();
        thread.Join(false);
        // A thread that is not running keeps its stored priority.
        thread.ChangePriority(kHighPriority);
        EXPECT_EQ(thread.GetPriority(), kNormalPriority);
    }
    EXPECT_TRUE(log.Messages().empty());
}

// Under a real-time policy the levels differ: high is the maximum, below normal the
// midpoint between the minimum and the creation priority. Needs the right to use it.
TEST(Thread, PrioritiesUnderARealTimePolicy)
{
    LogCapture log;
    bool permitted = false;
    Observed seen;
    int creation = -1, afterStart = -1, afterChange = -1, afterNormal = -1;
    std::thread starter([&] {
        sched_param param{};
        param.sched_priority = 10;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0)
            return;
        permitted = true;
        // New threads inherit the creator's policy and priority.
        Thread thread;
        thread.SetPriority(kHighPriority);
        thread.Start(&ReportPriority, &seen);
        creation = thread.GetCreationPriority();
        seen.go.Signal();
        seen.done.WaitForSignal();
        afterStart = seen.priority;
        thread.ChangePriority(kBelowNormalPriority);
        seen.go.Signal();
        seen.done.WaitForSignal();
        afterChange = seen.priority;
        thread.ChangePriority(kNormalPriority);
        seen.last = true;
        seen.go.Signal();
        seen.done.WaitForSignal();
        afterNormal = seen.priority;
        thread.Join(false);
    });
    starter.join();
    if (!permitted)
        GTEST_SKIP() << "real-time scheduling not permitted here";
    int minimum = sched_get_priority_min(SCHED_FIFO), maximum = sched_get_priority_max(SCHED_FIFO);
    EXPECT_EQ(seen.policy, SCHED_FIFO);
    EXPECT_EQ(creation, 10);
    EXPECT_EQ(afterStart, maximum);
    EXPECT_EQ(afterChange, minimum + (10 - minimum) / 2);
    EXPECT_EQ(afterNormal, 10);
    EXPECT_TRUE(log.Messages().empty());
}

namespace
{
struct StackUse
{
    Semaphore ready;
    Semaphore finish;
    bool served = false;
    bool tempFromStack = false;
};

int UseTempStack(void* userData)
{
    StackUse& use = *static_cast<StackUse*>(userData);
    TLSAllocator<StackAllocator>* stacks = GetAllocationManager().GetThreadAllocator();
    use.served = stacks->ServesCallingThread();
    void* temp = AllocateWithLabel(256, 16, kMemTempAlloc);
    use.tempFromStack = stacks->GetCurrentAllocator() && stacks->GetCurrentAllocator()->Contains(temp);
    FreeWithLabel(temp, kMemTempAlloc);
    use.ready.Signal();
    use.finish.WaitForSignal();
    return 0;
}
}

TEST(Thread, HasItsOwnTempAllocStackForItsWholeLife)
{
    AllocationManager& manager = GetAllocationManager();
    manager.PrepareThread(); // engine start-up on the main thread: the standard allocators exist from here on
    TLSAllocator<StackAllocator>* stacks = manager.GetThreadAllocator();
    ASSERT_NE(stacks, nullptr);
    size_t reservedBefore = stacks->GetReservedBytes();

    StackUse use;
    Thread thread;
    thread.Start(&UseTempStack, &use);
    use.ready.WaitForSignal();
    EXPECT_TRUE(use.served);
    EXPECT_TRUE(use.tempFromStack);
    EXPECT_GE(stacks->GetReservedBytes(), reservedBefore + AllocationManager::kThreadStackSize);
    use.finish.Signal();
    thread.Join(false);
    // The stack went away with the thread.
    EXPECT_EQ(stacks->GetReservedBytes(), reservedBefore);
}
