/*
 * Drives the attachment table from short-lived real threads and compares its answers with what the
 * script runtime itself reports about each thread. The tests cover nested attaches on one thread,
 * a full table, and a thread that ends up holding two entries. The table is shared by the whole
 * process, so each test must give back every entry it takes, or a later one would find fewer free.
 * Where several threads take part, condition variables or semaphores fix the order in which they
 * attach and detach.
 */
#include "runtime/scripting/ScriptThreadAttachment.h"

#include "objrt/threads.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace
{
TEST(ScriptThreadAttachment, NestedAttachIsUndoneByTheLastDetach)
{
    // Attachment belongs to a thread, so a new one gives a known unattached start whatever the
    // state of the thread running the tests.
    std::thread([] {
        EXPECT_FALSE(objrt::threads::IsAttached());
        uintptr_t id = AttachThreadToScriptRuntime();
        EXPECT_NE(id, 0u);
        System::Threading::Thread* managed = objrt::threads::Current();
        ASSERT_NE(managed, nullptr);
        EXPECT_EQ(AttachThreadToScriptRuntime(), id);
        EXPECT_EQ(AttachThreadToScriptRuntime(), id);
        EXPECT_EQ(objrt::threads::Current(), managed); // attached with the runtime once
        // Three attaches left the entry's count at 3. These two detaches take it to 1, which must
        // not yet reach the runtime.
        EXPECT_TRUE(DetachThreadFromScriptRuntime());
        EXPECT_TRUE(DetachThreadFromScriptRuntime());
        EXPECT_TRUE(objrt::threads::IsAttached());
        // The count goes from 1 to 0 here: the runtime detach happens and the entry is cleared, so
        // the further detach below finds no entry and gives false.
        EXPECT_TRUE(DetachThreadFromScriptRuntime());
        EXPECT_FALSE(objrt::threads::IsAttached());
        EXPECT_FALSE(DetachThreadFromScriptRuntime());
    }).join();
}

TEST(ScriptThreadAttachment, AFifthThreadIsRefused)
{
    std::mutex mutex;
    std::condition_variable changed;
    int attached = 0;
    bool release = false;
    std::vector<std::thread> holders;
    for (int i = 0; i < kMaxAttachedThreads; ++i)
        holders.emplace_back([&] {
            // The attach comes before the counter is raised, so a holder counted in attached
            // already owns its entry.
            EXPECT_NE(AttachThreadToScriptRuntime(), 0u);
            std::unique_lock<std::mutex> lock(mutex);
            ++attached;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            lock.unlock();
            EXPECT_TRUE(DetachThreadFromScriptRuntime());
            EXPECT_FALSE(objrt::threads::IsAttached());
        });
    {
        // Without this wait the extra thread could run before all holders are attached and find a
        // free entry.
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return attached == kMaxAttachedThreads; });
    }
    // No entry is free or its own, so the attach gives 0 without touching the runtime, and the
    // detach has nothing to lower.
    std::thread([] {
        EXPECT_EQ(AttachThreadToScriptRuntime(), 0u);
        EXPECT_FALSE(objrt::threads::IsAttached());
        EXPECT_FALSE(DetachThreadFromScriptRuntime());
    }).join();
    {
        // Set under the mutex, so a holder cannot test the flag, miss the change and then sleep
        // through the notification.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    for (std::thread& holder : holders)
        holder.join();
    // The entries are free again.
    std::thread([] {
        EXPECT_NE(AttachThreadToScriptRuntime(), 0u);
        EXPECT_TRUE(DetachThreadFromScriptRuntime());
    }).join();
}

TEST(ScriptThreadAttachment, AThreadBehindAFreedEntryTakesItAsASecondEntry)
{
    // A takes the first entry and B the second; A detaches, freeing the entry in front
    // of B's. B attaching again stops at that free entry and attaches a second time;
    // the runtime counts both, so B stays attached until both entries are released.
    std::binary_semaphore aAttached{0}, bAttached{0}, aDetached{0}, bDoubled{0}, othersDone{0};
    // Stays attached until B has its entry; detaching earlier would let B take the first entry and
    // leave no gap in front of it.
    std::thread a([&] {
        EXPECT_NE(AttachThreadToScriptRuntime(), 0u);
        aAttached.release();
        bAttached.acquire();
        EXPECT_TRUE(DetachThreadFromScriptRuntime());
        aDetached.release();
    });
    std::thread b([&] {
        aAttached.acquire();
        uintptr_t id = AttachThreadToScriptRuntime();
        EXPECT_NE(id, 0u);
        EXPECT_EQ(objrt::threads::AttachCount(), 1);
        bAttached.release();
        aDetached.acquire();
        // The scan meets the freed first entry before B's own second one. The identifier is the
        // same, but the runtime is attached again instead of the entry's count going up.
        EXPECT_EQ(AttachThreadToScriptRuntime(), id);
        EXPECT_EQ(objrt::threads::AttachCount(), 2); // a second runtime attachment
        bDoubled.release();
        othersDone.acquire();
        EXPECT_TRUE(DetachThreadFromScriptRuntime()); // the first entry, count 1: released
        EXPECT_TRUE(objrt::threads::IsAttached());
        EXPECT_EQ(objrt::threads::AttachCount(), 1);
        EXPECT_TRUE(DetachThreadFromScriptRuntime()); // its original entry
        EXPECT_FALSE(objrt::threads::IsAttached());
        EXPECT_FALSE(DetachThreadFromScriptRuntime());
    });
    std::thread others([&] {
        bDoubled.acquire();
        // B holds two entries: only two more threads find room.
        std::mutex mutex;
        std::condition_variable changed;
        int attached = 0;
        bool release = false;
        std::vector<std::thread> holders;
        // With a table of 4 and two entries held by B, this starts 2 holders.
        for (int i = 0; i < kMaxAttachedThreads - 2; ++i)
            holders.emplace_back([&] {
                EXPECT_NE(AttachThreadToScriptRuntime(), 0u);
                std::unique_lock<std::mutex> lock(mutex);
                ++attached;
                changed.notify_all();
                changed.wait(lock, [&] { return release; });
                lock.unlock();
                EXPECT_TRUE(DetachThreadFromScriptRuntime());
            });
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return attached == kMaxAttachedThreads - 2; });
        }
        // Two entries of B and two of the holders make 4, so the table is full although only three
        // threads are attached.
        std::thread([] { EXPECT_EQ(AttachThreadToScriptRuntime(), 0u); }).join();
        {
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        changed.notify_all();
        for (std::thread& holder : holders)
            holder.join();
        // B may release its entries only now; earlier, the refusal checked above could fail
        // because an entry had come free.
        othersDone.release();
    });
    a.join();
    b.join();
    others.join();
    // Every entry is free again.
    std::vector<std::thread> all;
    // As many threads as entries, so each finds room even if all are attached at once. An entry
    // left behind by A, B or the holders could make one fail.
    for (int i = 0; i < kMaxAttachedThreads; ++i)
        all.emplace_back([] {
            EXPECT_NE(AttachThreadToScriptRuntime(), 0u);
            EXPECT_TRUE(DetachThreadFromScriptRuntime());
        });
    for (std::thread& thread : all)
        thread.join();
}
}
