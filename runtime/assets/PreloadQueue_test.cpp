// The preload queue with a real loading thread: order of operations, the main-thread
// step, blocking frames, stopping, and the completion callbacks of waiting coroutines.
#include "runtime/assets/PreloadQueue.h"

#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/memory/StackAllocator.h"

#include "plat/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using assets_test::MakeObject;
using assets_test::ReferencingAsset;

struct Journal
{
    std::mutex mutex;
    std::vector<std::string> events;
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(mutex);
        events.push_back(event);
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return events;
    }
};

class TestOperation : public PreloadManagerOperation
{
public:
    TestOperation(Journal& journal, std::string name, bool integrate = false)
        : m_Journal(journal), m_Name(std::move(name)), m_Integrate(integrate)
    {
    }
    void Perform() override
    {
        while (m_Gate && !m_Gate->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_Journal.Add("perform " + m_Name);
        performed = true;
        if (!m_Integrate)
            MarkDone();
    }
    void IntegrateMainThread() override
    {
        if (callout)
            callout();
        m_Journal.Add("integrate " + m_Name);
        MarkDone();
    }
    bool HasIntegrateMainThread() const override { return m_Integrate; }
    bool MustCompleteNextFrame() const override { return mustComplete; }
    bool GetAllowSceneActivation() const override { return m_Allow.load(); }
    void SetAllowSceneActivation(bool allow) override { m_Allow.store(allow); }

    void SetGate(std::atomic<bool>* gate) { m_Gate = gate; }
    // Runs in the main-thread part, before it is done (code a level switch calls into).
    std::function<void()> callout;
    std::atomic<bool> performed{false};
    bool mustComplete = false;

private:
    Journal& m_Journal;
    std::string m_Name;
    bool m_Integrate;
    std::atomic<bool>* m_Gate = nullptr;
    std::atomic<bool> m_Allow{true};
};

// The waiting side of a coroutine, as the script bridge registers it.
struct Waiter
{
    Journal* journal;
    std::string name;
    int resumed = 0;
    int released = 0;
};
void Resume(Object*, void* userData)
{
    auto* waiter = static_cast<Waiter*>(userData);
    ++waiter->resumed;
    waiter->journal->Add("resume " + waiter->name);
}
void ReleaseWaiter(void* userData)
{
    ++static_cast<Waiter*>(userData)->released;
}

class PreloadQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        assets_test::StartAssetsEngine();
        m_Behaviour = MakeObject<ReferencingAsset>();
        m_BehaviourInstance = m_Behaviour->GetInstanceID();
    }
    void TearDown() override
    {
        DestroyPreloadQueue();
        for (TestOperation* operation : m_Operations)
            operation->Release();
        DestroyObjectNow(Object::FindByInstanceID(m_BehaviourInstance));
    }

    TestOperation* Make(const std::string& name, int priority = 0, bool integrate = false)
    {
        auto* operation = new TestOperation(m_Journal, name, integrate);
        operation->SetPriority(priority);
        m_Operations.push_back(operation);
        return operation;
    }
    // Steps the queue as the player loop does until the condition holds (at most ~5 s).
    template <class Condition>
    bool StepUntil(Condition condition)
    {
        for (int i = 0; i < 5000; ++i)
        {
            if (condition())
                return true;
            GetPreloadQueue().Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    Journal m_Journal;
    std::vector<TestOperation*> m_Operations;
    Object* m_Behaviour = nullptr;
    InstanceID m_BehaviourInstance = 0;
};

TEST_F(PreloadQueueTest, PerformsByPriorityThenInOrderOfAddition)
{
    struct Case
    {
        std::vector<int> priorities;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {{0, 0, 0}, {"perform 0", "perform 1", "perform 2"}},
        {{0, 0, 5}, {"perform 2", "perform 0", "perform 1"}},
        {{1, 3, 3, 2}, {"perform 1", "perform 2", "perform 3", "perform 0"}},
        {{-1, 0}, {"perform 1", "perform 0"}},
    };
    for (const Case& c : cases)
    {
        m_Journal.events.clear();
        PreloadQueue& queue = GetPreloadQueue();
        std::vector<TestOperation*> added;
        for (size_t i = 0; i < c.priorities.size(); ++i)
        {
            added.push_back(Make(std::to_string(i), c.priorities[i]));
            queue.Add(added.back());
        }
        queue.WaitUntilIdle();
        EXPECT_EQ(m_Journal.Events(), c.order);
        for (TestOperation* operation : added)
        {
            EXPECT_TRUE(operation->IsDone());
            EXPECT_EQ(operation->GetProgress(), 1.0f);
            EXPECT_EQ(operation->GetRefCount(), 1); // the queue let go of its reference
        }
        // The next case starts without a running thread, which would take its first
        // operation before the others are added.
        DestroyPreloadQueue();
    }
}

TEST_F(PreloadQueueTest, NothingIsPerformedBeforeTheNextStep)
{
    TestOperation* operation = Make("a");
    GetPreloadQueue().Add(operation);
    EXPECT_EQ(operation->GetRefCount(), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(GetPreloadQueue().IsThreadRunning());
    EXPECT_FALSE(operation->performed);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_TRUE(StepUntil([&] { return operation->IsDone(); }));
    EXPECT_TRUE(GetPreloadQueue().IsThreadRunning());
}

TEST_F(PreloadQueueTest, AnIntegratingOperationIsDoneOnlyAfterItsMainThreadPartAndHoldsBackTheNext)
{
    PreloadQueue& queue = GetPreloadQueue();
    TestOperation* first = Make("first", 0, true);
    TestOperation* second = Make("second");
    queue.Add(first);
    queue.Add(second);
    // Start the thread without integrating: step only until the first was performed.
    while (!first->performed)
    {
        queue.Update();
        if (first->IsDone())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::vector<std::string> events = m_Journal.Events();
    if (!first->IsDone())
    {
        EXPECT_EQ(events, std::vector<std::string>{"perform first"});
        EXPECT_FALSE(second->performed);
    }
    EXPECT_TRUE(StepUntil([&] { return second->IsDone(); }));
    EXPECT_EQ(m_Journal.Events(), (std::vector<std::string>{"perform first", "integrate first", "perform second"}));
}

TEST_F(PreloadQueueTest, UnloadingUnusedAssetsIsDoneOnlyAfterTheMainThreadStep)
{
    objects_test::LogCapture log;
    UnloadUnusedAssetsOperation* operation = UnloadUnusedAssetsOperation::Create();
    EXPECT_FALSE(operation->IsDone());
    EXPECT_TRUE(StepUntil([&] { return operation->IsDone(); }));
    EXPECT_NE(log.ConsoleText().find("unused Assets to reduce memory usage"), std::string::npos);
    operation->Release();
}

TEST_F(PreloadQueueTest, AnOperationThatMustCompleteMakesOneUpdateFinishTheWholeQueue)
{
    PreloadQueue& queue = GetPreloadQueue();
    Waiter waiterA{&m_Journal, "a"};
    Waiter waiterB{&m_Journal, "b"};
    TestOperation* a = Make("a", 0, true);
    TestOperation* b = Make("b");
    b->mustComplete = true;
    a->SetCoroutineCallback(&Resume, m_Behaviour, &waiterA, &ReleaseWaiter);
    b->SetCoroutineCallback(&Resume, m_Behaviour, &waiterB, &ReleaseWaiter);
    queue.Add(a);
    queue.Add(b);
    queue.Update();
    EXPECT_TRUE(a->IsDone());
    EXPECT_TRUE(b->IsDone());
    EXPECT_EQ(waiterA.resumed, 1);
    EXPECT_EQ(waiterB.resumed, 1);
    std::vector<std::string> work;
    for (const std::string& event : m_Journal.Events())
        if (event.rfind("resume", 0) != 0)
            work.push_back(event);
    EXPECT_EQ(work, (std::vector<std::string>{"perform a", "integrate a", "perform b"}));
}

TEST_F(PreloadQueueTest, WaitsFromInsideAnIntegrationOrBehindAParkedSwitchDoNotBlock)
{
    PreloadQueue& queue = GetPreloadQueue();
    // The loading thread waits for the main-thread part in progress: nothing behind it
    // can finish while it runs, so a wait from there returns.
    TestOperation* outer = Make("switch", 0, true);
    outer->mustComplete = true;
    TestOperation* behind = Make("behind");
    bool parkedInside = false;
    outer->callout = [&] {
        parkedInside = queue.IsParked();
        queue.WaitUntilIdle();
        m_Journal.Add("waited");
    };
    queue.Add(outer);
    queue.Add(behind);
    EXPECT_FALSE(queue.IsParked());
    queue.Update();
    EXPECT_TRUE(parkedInside);
    EXPECT_TRUE(behind->IsDone());
    EXPECT_EQ(m_Journal.Events(),
              (std::vector<std::string>{"perform switch", "waited", "integrate switch", "perform behind"}));
    EXPECT_FALSE(queue.IsParked());

    // A switch that may not activate parks the queue until it may.
    m_Journal.events.clear();
    TestOperation* held = Make("held", 0, true);
    held->SetAllowSceneActivation(false);
    queue.Add(held);
    EXPECT_TRUE(StepUntil([&] { return queue.IsParked(); }));
    queue.WaitUntilIdle();
    EXPECT_FALSE(held->IsDone());
    held->SetAllowSceneActivation(true);
    EXPECT_FALSE(queue.IsParked());
    queue.WaitUntilIdle();
    EXPECT_TRUE(held->IsDone());
}

TEST_F(PreloadQueueTest, CallbacksRunOnceAndNotForADestroyedBehaviour)
{
    PreloadQueue& queue = GetPreloadQueue();
    Object* doomed = MakeObject<ReferencingAsset>();
    Waiter living{&m_Journal, "living"};
    Waiter orphan{&m_Journal, "orphan"};
    TestOperation* a = Make("a");
    TestOperation* b = Make("b");
    a->SetCoroutineCallback(&Resume, m_Behaviour, &living, &ReleaseWaiter);
    b->SetCoroutineCallback(&Resume, doomed, &orphan, &ReleaseWaiter);
    DestroyObjectNow(doomed);
    queue.Add(a);
    queue.Add(b);
    EXPECT_TRUE(StepUntil([&] { return living.released && orphan.released; }));
    for (int i = 0; i < 5; ++i)
        queue.Update();
    EXPECT_EQ(living.resumed, 1);
    EXPECT_EQ(living.released, 1);
    EXPECT_EQ(orphan.resumed, 0);
    EXPECT_EQ(orphan.released, 1);
}

TEST_F(PreloadQueueTest, StopFinishesTheCurrentOperationAndReleasesThePendingOnes)
{
    PreloadQueue& queue = GetPreloadQueue();
    std::atomic<bool> gate{false};
    Waiter current{&m_Journal, "current"};
    Waiter pending{&m_Journal, "pending"};
    TestOperation* a = Make("current");
    TestOperation* b = Make("pending");
    a->SetGate(&gate);
    a->SetCoroutineCallback(&Resume, m_Behaviour, &current, &ReleaseWaiter);
    b->SetCoroutineCallback(&Resume, m_Behaviour, &pending, &ReleaseWaiter);
    queue.Add(a);
    queue.Add(b);
    queue.Update(); // starts the thread, which takes the first and waits at its gate
    while (queue.GetPendingCount() != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gate = true;
    });
    StopPreloadQueue();
    opener.join();
    EXPECT_FALSE(queue.IsThreadRunning());
    EXPECT_TRUE(a->IsDone());
    EXPECT_EQ(current.resumed, 1);
    EXPECT_FALSE(b->performed);
    EXPECT_FALSE(b->IsDone());
    EXPECT_EQ(pending.resumed, 0);
    EXPECT_EQ(pending.released, 1);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(queue.GetPendingCount(), 0);
}

TEST_F(PreloadQueueTest, LockPreloadingWaitsForTheOperationBeingPerformed)
{
    PreloadQueue& queue = GetPreloadQueue();
    std::atomic<bool> gate{false};
    TestOperation* a = Make("a");
    a->SetGate(&gate);
    queue.Add(a);
    queue.Update(); // starts the thread, which takes the operation and waits at its gate
    while (queue.GetPendingCount() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        m_Journal.Add("open");
        gate = true;
    });
    queue.LockPreloading();
    m_Journal.Add("locked");
    EXPECT_TRUE(a->IsDone());
    queue.UnlockPreloading();
    opener.join();
    EXPECT_EQ(m_Journal.Events(), (std::vector<std::string>{"open", "perform a", "locked"}));
}
} // namespace

// In a repeatable run the frames a loading screen lasts do not depend on the loading
// thread's speed: one update finishes what is queued, a slow operation included, and
// the waiting coroutines resume in it.
TEST_F(PreloadQueueTest, InARepeatableRunOneUpdateFinishesTheQueue)
{
    struct Repeatable
    {
        Repeatable() { plat::Clock::SetWaitsForWorkers(true); }
        ~Repeatable() { plat::Clock::SetWaitsForWorkers(false); }
    } repeatable;
    PreloadQueue& queue = GetPreloadQueue();
    Waiter waiter{&m_Journal, "b"};
    TestOperation* a = Make("a", 0, true);
    TestOperation* b = Make("b");
    std::atomic<bool> gate{false};
    a->SetGate(&gate);
    b->SetCoroutineCallback(&Resume, m_Behaviour, &waiter, &ReleaseWaiter);
    queue.Add(a);
    queue.Add(b);
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.store(true);
    });
    queue.Update();
    opener.join();
    EXPECT_TRUE(a->IsDone());
    EXPECT_TRUE(b->IsDone());
    EXPECT_EQ(waiter.resumed, 1);
}

// Waiting for an idle queue sleeps until the loading thread makes progress rather than
// polling: with the fallback period made longer than any test runs, each wait ends on a
// progress note (the operation performed, its main-thread part done, the operation
// finished) and none on the fallback.
class PreloadQueueWaitTest : public PreloadQueueTest
{
};

TEST_F(PreloadQueueWaitTest, WaitingForAnIdleQueueWakesOnTheLoadingThreadsProgress)
{
    for (bool integrate : {false, true})
    {
        PreloadQueue& queue = GetPreloadQueue();
        queue.SetIdleWaitFallback(600.0);
        std::atomic<bool> gate{false};
        TestOperation* operation = Make(integrate ? "integrating" : "plain", 0, integrate);
        operation->SetGate(&gate);
        queue.Add(operation);
        // The gate opens while the main thread waits; how long it stays shut only decides
        // how many polls the old waiting would have made.
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            gate.store(true);
        });
        queue.WaitUntilIdle();
        opener.join();
        EXPECT_TRUE(operation->IsDone()) << integrate;
        const PreloadQueue::IdleWaits waits = queue.GetIdleWaits();
        EXPECT_EQ(waits.fellBack, 0) << integrate;
        EXPECT_GE(waits.woken, 1) << integrate;
        EXPECT_LE(waits.woken, integrate ? 3 : 2) << integrate;
        DestroyPreloadQueue();
    }
}

// The loading thread's short-lived blocks come from its own TempAlloc stack, whose
// block the thread sets to 256 KB before reading anything.
class PreloadThreadTempStackTest : public PreloadQueueTest
{
};

TEST_F(PreloadThreadTempStackTest, TheLoadingThreadsTempStackHasABlockOf256KB)
{
    struct StackProbe : PreloadManagerOperation
    {
        void Perform() override
        {
            if (StackAllocator* stack = GetAllocationManager().GetThreadAllocator()->GetCurrentAllocator())
                blockSize = stack->GetStackBlockSize();
            // 200 KB of TempAlloc fits the thread's own block (more than a thread's default).
            void* block = AllocationManager::AllocateTemp(200 * 1024, 16);
            inBlock = block != nullptr;
            if (block)
                GetAllocationManager().Deallocate(block, kMemTempAlloc);
            MarkDone();
        }
        bool HasIntegrateMainThread() const override { return false; }
        size_t blockSize = 0;
        bool inBlock = false;
    };
    ASSERT_TRUE(GetAllocationManager().GetThreadAllocator());
    auto* probe = new StackProbe();
    GetPreloadQueue().Add(probe);
    GetPreloadQueue().WaitUntilIdle();
    ASSERT_TRUE(probe->IsDone());
    EXPECT_EQ(probe->blockSize, 262144u);
    EXPECT_TRUE(probe->inBlock);
    probe->Release();
}

// A note made between reading the count and waiting is not lost: the wait returns at once.
TEST(LoadingProgress, ANoteMadeBeforeTheWaitEndsItAtOnce)
{
    const uint64_t seen = LoadingProgressCount();
    NoteLoadingProgress();
    EXPECT_TRUE(WaitForLoadingProgress(seen, 600.0));
    EXPECT_FALSE(WaitForLoadingProgress(LoadingProgressCount(), 0.0));
}
