/*
 * Exercises the locks, the semaphore and two Thread helpers with real threads. Exclusion is
 * checked by incrementing plain counters under a lock, where a lost update would leave the total
 * short.
 */
#include "runtime/core/threads/Mutex.h"
#include "runtime/core/threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

TEST(Mutex, RecursiveLockAndIsLockedFromOwnerAndOthers)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    EXPECT_FALSE(mutex.IsLocked()); // the owner may relock
    bool seenLocked = false;
    std::thread other([&] { seenLocked = mutex.IsLocked(); });
    other.join();
    EXPECT_TRUE(seenLocked);
    mutex.Unlock();
    // One of the two locks is still held, so other threads must still be kept out.
    std::thread stillLocked([&] { seenLocked = mutex.IsLocked(); });
    stillLocked.join();
    EXPECT_TRUE(seenLocked);
    mutex.Unlock();
    std::thread freed([&] { seenLocked = mutex.IsLocked(); });
    freed.join();
    EXPECT_FALSE(seenLocked);
}

TEST(Mutex, TryLockFailsWhileAnotherThreadHoldsIt)
{
    Mutex mutex;
    std::atomic<bool> held{false}, release{false};
    // The two flags fix the order: the main thread tries the lock only after held is set, and the
    // holder keeps it until release is set.
    std::thread holder([&] {
        mutex.Lock();
        held = true;
        while (!release)
            std::this_thread::yield();
        mutex.Unlock();
    });
    while (!held)
        std::this_thread::yield();
    EXPECT_FALSE(mutex.TryLock());
    release = true;
    holder.join();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(Mutex, GuardsACounterAcrossThreads)
{
    Mutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                MutexLock lock(mutex);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    // 4 threads times 20000 increments.
    EXPECT_EQ(counter, 80000);
}

TEST(Semaphore, WaitReturnsOncePerSignal)
{
    Semaphore semaphore;
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            semaphore.WaitForSignal();
            ++passed;
        });
    semaphore.Signal();
    semaphore.Signal();
    while (passed < 2)
        std::this_thread::yield();
    // Gives a third waiter time to slip through wrongly before the count is checked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(passed, 2);
    // Must come before the joins, since the remaining waiter cannot end without it.
    semaphore.Signal();
    for (auto& w : waiters)
        w.join();
    EXPECT_EQ(passed, 3);
}

TEST(SemaphoreLock, ExcludesOtherThreads)
{
    // Several threads contend here, so Lock and Unlock can go through the semaphore as well as the
    // count.
    SemaphoreLock lock;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i)
            {
                AutoLock<SemaphoreLock> guard(lock);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 20000);
}

TEST(Thread, MainThreadIdentity)
{
    // Relies on the tests running on the thread that performed static initialisation, whose ID was
    // recorded then.
    EXPECT_TRUE(Thread::IsMainThread());
    bool onWorker = true;
    std::thread worker([&] { onWorker = Thread::IsMainThread(); });
    worker.join();
    EXPECT_FALSE(onWorker);
}

TEST(Thread, SleepWaitsAtLeastTheGivenTime)
{
    // A steady clock is unaffected by changes to the system time.
    auto start = std::chrono::steady_clock::now();
    Thread::Sleep(0.05);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}
