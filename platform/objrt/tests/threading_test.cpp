// Monitor locks across attached threads and the class library's timers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "System/Threading/Timer.h"
#include "TestClasses.h"
#include "objrt/monitor.h"
#include "objrt/threads.h"
#include "plat/clock.h"

using namespace objrt_test;
using objrt::Ref;

namespace
{
// Waits (bounded) for a condition set by another thread.
class Signal
{
public:
    void Set(int value)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Values.push_back(value);
        m_Cond.notify_all();
    }
    bool WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // A hang guard: the values come at once unless something hangs.
        return m_Cond.wait_for(lock, std::chrono::minutes(2), [&] { return m_Values.size() >= count; });
    }
    std::vector<int> Values()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Values;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Cond;
    std::vector<int> m_Values;
};
Signal* g_Signal = nullptr;

// Callbacks' records: a tag and the virtual refresh count when it ran.
class Recorder
{
public:
    void Add(int tag)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Fired.emplace_back(tag, plat::Clock::GetRefreshCount());
    }
    std::vector<std::pair<int, uint64_t>> Fired()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Fired;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::pair<int, uint64_t>> m_Fired;
};
Recorder* g_Recorder = nullptr;

// Sets the host clock's mode for one test; the virtual clock (the default) afterwards.
class ClockMode
{
public:
    explicit ClockMode(plat::Clock::Mode mode) { plat::Clock::SetMode(mode); }
    ~ClockMode() { plat::Clock::SetMode(plat::Clock::Mode::Virtual); }
    ClockMode(const ClockMode&) = delete;
    ClockMode& operator=(const ClockMode&) = delete;
};
}

TEST(Threading, MonitorIsRecursiveAndChecksTheOwner)
{
    Ref<Animal> a = objrt::New<Animal>();
    objrt::Monitor::Enter(a.Raw());
    objrt::Monitor::Enter(a.Raw());
    EXPECT_TRUE(objrt::Monitor::IsEntered(a.Raw()));
    objrt::Monitor::Exit(a.Raw());
    EXPECT_TRUE(objrt::Monitor::IsEntered(a.Raw()));
    objrt::Monitor::Exit(a.Raw());
    EXPECT_FALSE(objrt::Monitor::IsEntered(a.Raw()));
    EXPECT_THROW(objrt::Monitor::Exit(a.Raw()), objrt::Thrown<System::Threading::SynchronizationLockException>);
    EXPECT_THROW(objrt::Monitor::Enter(nullptr), objrt::Thrown<System::ArgumentNullException>);

    // Threads incrementing a field under the object's lock lose no update.
    constexpr int kThreads = 4, kRounds = 2000;
    a->m_Legs = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([target = a.Raw()] {
            System::Threading::Thread* self = objrt::threads::Attach();
            for (int i = 0; i < kRounds; ++i)
            {
                objrt::Lock lock(target);
                auto* animal = static_cast<Animal*>(target);
                int32_t v = animal->m_Legs;
                if (i % 64 == 0)
                    std::this_thread::yield();
                animal->m_Legs = v + 1;
            }
            objrt::threads::Detach(self);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(a->m_Legs, kThreads * kRounds);
    // Another thread cannot take a held lock.
    objrt::Lock held(a);
    bool taken = true;
    std::thread([&] { taken = objrt::Monitor::TryEnter(a.Raw()); }).join();
    EXPECT_FALSE(taken);
}

TEST(Threading, MonitorOwnershipIsPerObject)
{
    // Enough objects that many share the held object's lock-table entry.
    constexpr int kOthers = 2048;
    Ref<Animal> held = objrt::New<Animal>();
    Ref<Array<Ref<Animal>>> others = Array<Ref<Animal>>::New(kOthers);
    for (int i = 0; i < kOthers; ++i)
        (*others)[i] = objrt::New<Animal>();

    objrt::Monitor::Enter(held.Raw());
    int wrongExits = 0;
    for (int i = 0; i < kOthers; ++i)
    {
        System::Object* other = (*others)[i].Raw();
        EXPECT_FALSE(objrt::Monitor::IsEntered(other));
        try
        {
            objrt::Monitor::Exit(other);
            ++wrongExits;
        }
        catch (const objrt::Thrown<System::Threading::SynchronizationLockException>&)
        {
        }
    }
    EXPECT_EQ(wrongExits, 0);
    EXPECT_TRUE(objrt::Monitor::IsEntered(held.Raw()));

    // Another thread takes every other object while this one holds `held`,
    // cannot take or release `held`, and leaves it held.
    int taken = 0, heldTaken = 0, heldReleased = 0;
    std::thread([&] {
        System::Threading::Thread* self = objrt::threads::Attach();
        for (int i = 0; i < kOthers; ++i)
        {
            System::Object* other = (*others)[i].Raw();
            if (objrt::Monitor::TryEnter(other))
            {
                ++taken;
                objrt::Monitor::Exit(other);
            }
        }
        heldTaken = objrt::Monitor::TryEnter(held.Raw()) ? 1 : 0;
        try
        {
            objrt::Monitor::Exit(held.Raw());
            heldReleased = 1;
        }
        catch (const objrt::Thrown<System::Threading::SynchronizationLockException>&)
        {
        }
        objrt::threads::Detach(self);
    }).join();
    EXPECT_EQ(taken, kOthers);
    EXPECT_EQ(heldTaken, 0);
    EXPECT_EQ(heldReleased, 0);
    EXPECT_TRUE(objrt::Monitor::IsEntered(held.Raw()));
    objrt::Monitor::Exit(held.Raw());
    EXPECT_FALSE(objrt::Monitor::IsEntered(held.Raw()));
    EXPECT_THROW(objrt::Monitor::Exit(held.Raw()), objrt::Thrown<System::Threading::SynchronizationLockException>);

    // Many monitors held at once by one thread (more than a table entry has room for).
    for (int i = 0; i < kOthers; ++i)
        objrt::Monitor::Enter((*others)[i].Raw());
    for (int i = 0; i < kOthers; ++i)
        EXPECT_TRUE(objrt::Monitor::IsEntered((*others)[i].Raw()));
    for (int i = kOthers - 1; i >= 0; --i)
        objrt::Monitor::Exit((*others)[i].Raw());
    for (int i = 0; i < kOthers; ++i)
        EXPECT_FALSE(objrt::Monitor::IsEntered((*others)[i].Raw()));
}

TEST(Threading, OneShotTimersRunOnTheTimerThreadInDueOrder)
{
    ClockMode real(plat::Clock::Mode::Real);
    Signal signal;
    g_Signal = &signal;
    Ref<Animal> target = objrt::New<Animal>();
    target->m_Legs = 0;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread::id* ranOnPtr = &ranOn;
    // The later one first; each takes the target's monitor, as a task's delayed kill does.
    objrt::threading::Timer::OneShot(300, [target] {
        objrt::Lock lock(target);
        target->m_Legs = target->m_Legs * 10 + 2;
        g_Signal->Set(2);
    });
    objrt::threading::Timer::OneShot(0, [target, ranOnPtr] {
        objrt::Lock lock(target);
        *ranOnPtr = std::this_thread::get_id();
        target->m_Legs = target->m_Legs * 10 + 1;
        g_Signal->Set(1);
    });
    // A failing callback is logged and does not stop the thread.
    objrt::threading::Timer::OneShot(100, [] { objrt::ThrowInvalidOperation("callback failed"); });
    ASSERT_TRUE(signal.WaitFor(2));
    EXPECT_EQ(signal.Values(), (std::vector<int>{1, 2}));
    EXPECT_EQ(target->m_Legs, 12);
    EXPECT_NE(ranOn, mainThread);
    g_Signal = nullptr;
}

TEST(Threading, CancellationAndTheManagedTimer)
{
    int64_t id = objrt::threading::Timer::OneShot(600000, [] {});
    EXPECT_TRUE(objrt::threading::Cancel(id));
    EXPECT_FALSE(objrt::threading::Cancel(id));

    Signal signal;
    g_Signal = &signal;
    auto callback = objrt::NewDelegate<System::Threading::TimerCallback>([](Ref<System::Object> state) {
        g_Signal->Set(objrt::Unbox<int32_t>(state));
    });
    // Infinite due time: nothing scheduled until Change.
    auto timer = objrt::New<System::Threading::Timer>(callback, objrt::Box(int32_t(7)), System::Threading::Timer::Infinite,
                                                      System::Threading::Timer::Infinite);
    EXPECT_EQ(timer->m_Scheduled, 0);
    timer->Change(600000, System::Threading::Timer::Infinite);
    EXPECT_NE(timer->m_Scheduled, 0);
    timer->Dispose();
    EXPECT_EQ(timer->m_Scheduled, 0);
    EXPECT_THROW(timer->Change(0, 0), objrt::Thrown<System::ObjectDisposedException>);
    EXPECT_THROW(objrt::New<System::Threading::Timer>(callback, nullptr, -2, -1), objrt::Thrown<System::ArgumentOutOfRangeException>);

    // A periodic timer fires once for every period virtual time passes, until disposed.
    ClockMode virtualClock(plat::Clock::Mode::Virtual);
    auto periodic = objrt::New<System::Threading::Timer>(callback, objrt::Box(int32_t(3)), 0, 5);
    plat::Clock::AdvanceRefreshes(1);
    EXPECT_EQ(signal.Values(), (std::vector<int>{3, 3, 3, 3}));   // at 0, 5, 10 and 15 ms
    plat::Clock::AdvanceRefreshes(1);
    EXPECT_EQ(signal.Values().size(), 7u);                         // 20, 25, 30 ms
    periodic->Dispose();
    EXPECT_EQ(periodic->m_Scheduled, 0);
    plat::Clock::AdvanceRefreshes(10);
    EXPECT_EQ(signal.Values().size(), 7u);   // nothing after disposal
    g_Signal = nullptr;
}

namespace
{
// Timers at 100 and 270 ms and a periodic one from 50 ms every 100 ms, while
// real time passes and then while virtual time moves by single refreshes.
std::vector<std::pair<int, uint64_t>> TimedScenario()
{
    ClockMode virtualClock(plat::Clock::Mode::Virtual);
    Recorder recorder;
    g_Recorder = &recorder;
    objrt::threading::Timer::OneShot(100, [] { g_Recorder->Add(1); });
    objrt::threading::Timer::OneShot(270, [] { g_Recorder->Add(2); });
    auto periodic = objrt::New<System::Threading::Timer>(
        objrt::NewDelegate<System::Threading::TimerCallback>([](Ref<System::Object>) { g_Recorder->Add(3); }), nullptr,
        50, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));   // real time does not count
    EXPECT_TRUE(recorder.Fired().empty());
    for (int refresh = 1; refresh <= 22; ++refresh)
        plat::Clock::AdvanceRefreshes(1);
    periodic->Dispose();
    g_Recorder = nullptr;
    return recorder.Fired();
}
}

TEST(Threading, TimersRunOnTheVirtualHostClockTheSameWayEveryRun)
{
    // Each callback ran within the advance that reached its due time (the
    // refresh count it saw is the first one at or after it): 50 ms is
    // refresh 3, 100 ms refresh 6, 150 ms 9, 250 ms 15, 270 ms 17, 350 ms 21.
    const std::vector<std::pair<int, uint64_t>> expected = {{3, 3}, {1, 6}, {3, 9}, {3, 15}, {2, 17}, {3, 21}};
    EXPECT_EQ(TimedScenario(), expected);
    EXPECT_EQ(TimedScenario(), expected);
}
