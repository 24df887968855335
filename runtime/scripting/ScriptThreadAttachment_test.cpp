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
    std::thread([] {
        EXPECT_FALSE(objrt::threads::IsAttached());
        uintptr_t id = AttachThreadToScriptRuntime();
        EXPECT_NE(id, 0u);
        System::Threading::Thread* managed = objrt::threads::Current();
        ASSERT_NE(managed, nullptr);
        EXPECT_EQ(AttachThreadToScriptRuntime(), id);
        EXPECT_EQ(AttachThreadToScriptRuntime(), id);
        EXPECT_EQ(objrt::threads::Current(), managed); // attached with the runtime once
        EXPECT_TRUE(DetachThreadFromScriptRuntime());
        EXPECT_TRUE(DetachThreadFromScriptRuntime());
        EXPECT_TRUE(objrt::threads::IsAttached());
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
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return attached == kMaxAttachedThreads; });
    }
    std::thread([] {
        EXPECT_EQ(AttachThreadToScriptRuntime(), 0u);
        EXPECT_FALSE(objrt::threads::IsAttached());
        EXPECT_FALSE(DetachThreadFromScriptRuntime());
    }).join();
    {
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

TEST(ScriptThreadAttachment, AThreadKeepsItsOneEntryWhenAnEarlierEntryIsFreed)
{
    // A takes the first entry and B the second; A detaches, freeing the entry in front
    // of B's. B attaching again must count on its own entry: with a second entry, its
    // next detach would detach it from the runtime while it still holds an attachment.
    std::binary_semaphore aAttached{0}, bAttached{0}, aDetached{0};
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
        bAttached.release();
        aDetached.acquire();
        EXPECT_EQ(AttachThreadToScriptRuntime(), id);
        EXPECT_TRUE(DetachThreadFromScriptRuntime());
        EXPECT_TRUE(objrt::threads::IsAttached());
        EXPECT_TRUE(DetachThreadFromScriptRuntime());
        EXPECT_FALSE(objrt::threads::IsAttached());
        EXPECT_FALSE(DetachThreadFromScriptRuntime());
    });
    a.join();
    b.join();
    // Every entry is free again.
    std::vector<std::thread> all;
    for (int i = 0; i < kMaxAttachedThreads; ++i)
        all.emplace_back([] {
            EXPECT_NE(AttachThreadToScriptRuntime(), 0u);
            EXPECT_TRUE(DetachThreadFromScriptRuntime());
        });
    for (std::thread& thread : all)
        thread.join();
}
}
