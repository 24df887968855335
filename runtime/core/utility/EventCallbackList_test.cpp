/*
 * Checks the calling order, pair matching and node reuse of the callback lists, and the lifetime
 * of the shared pool. The callbacks append their arguments to a global log, which the tests
 * compare as a whole with the expected sequence. The fixture clears that log before a test and
 * afterwards frees whatever its head still links, so a test that builds its list elsewhere must
 * hand it over to that head.
 */
#include "runtime/core/utility/EventCallbackList.h"

#include "runtime/core/files/FixedBlockPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Call
{
    std::string name;
    void* userData;
    Object* sender;
    int eventCode;
    bool operator==(const Call&) const = default;
};
std::vector<Call> g_Calls;

void F(void* userData, Object* sender, int eventCode)
{
    g_Calls.push_back({"f", userData, sender, eventCode});
}
void G(void* userData, Object* sender, int eventCode)
{
    g_Calls.push_back({"g", userData, sender, eventCode});
}

// A list fixture over its own node pool, built like the shared one.
struct EventList : ::testing::Test
{
    FixedBlockPool pool{true, "EventManager", static_cast<int>(sizeof(EventCallbackNode)), 4096, kMemPoolAlloc};
    EventCallbackNode* head = nullptr;
    int a = 0, b = 0;
    // A made-up address: it is only passed along and compared, never dereferenced.
    Object* sender = reinterpret_cast<Object*>(0x1000);

    void SetUp() override { g_Calls.clear(); }
    void TearDown() override { EventCallbackList::FreeAll(&pool, head); }
    void Add(EventCallback callback, void* userData) { head = EventCallbackList::Push(&pool, callback, userData, head); }
    void Remove(EventCallback callback, void* userData)
    {
        head = EventCallbackList::Remove(&pool, head, callback, userData);
    }
};

// EventCallback is a plain function pointer and cannot capture the fixture, so a callback that
// edits the list reaches it and its pool through these globals.
EventCallbackNode* g_Head = nullptr;
FixedBlockPool* g_Pool = nullptr;

// Only its address matters: as user data it marks the nodes that were pushed during a walk.
int g_Added = 0;

// Removes its own node while the list is being walked, then adds a new node,
// which takes the freed block and overwrites its link.
void RemovesItself(void* userData, Object* sender, int eventCode)
{
    g_Calls.push_back({"self", userData, sender, eventCode});
    g_Head = EventCallbackList::Remove(g_Pool, g_Head, &RemovesItself, userData);
    g_Head = EventCallbackList::Push(g_Pool, &G, &g_Added, g_Head);
}
}

TEST_F(EventList, NotifiesNewestFirstWithUserDataSenderAndCode)
{
    Add(&F, &a);
    Add(&G, &b);
    Add(&F, &a);
    EventCallbackList::InvokeAll(head, sender, 7);
    EXPECT_EQ(g_Calls, (std::vector<Call>{{"f", &a, sender, 7}, {"g", &b, sender, 7}, {"f", &a, sender, 7}}));
}

TEST_F(EventList, RemoveTakesOnlyTheNewestMatchingNode)
{
    Add(&F, &a);
    Add(&G, &b);
    Add(&F, &a);
    // The list reads F/a, G/b, F/a from the head, so this drops the head and leaves the older F/a
    // behind G/b.
    Remove(&F, &a);
    EXPECT_TRUE(EventCallbackList::Contains(head, &F, &a));
    EventCallbackList::InvokeAll(head, sender, 1);
    EXPECT_EQ(g_Calls, (std::vector<Call>{{"g", &b, sender, 1}, {"f", &a, sender, 1}}));

    // The pair must match: same callback with other data, or other callback with same data, stays.
    EventCallbackNode* before = head;
    Remove(&F, &b);
    Remove(&G, &a);
    EXPECT_EQ(head, before);

    Remove(&F, &a); // the last node
    EXPECT_FALSE(EventCallbackList::Contains(head, &F, &a));
    Remove(&G, &b); // the head
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(EventCallbackList::Remove(&pool, nullptr, &F, &a), nullptr);
    EXPECT_FALSE(EventCallbackList::Contains(nullptr, &F, &a));
}

TEST_F(EventList, RemovedNodeIsReusedByTheNextPush)
{
    Add(&F, &a);
    EventCallbackNode* node = head;
    Add(&G, &b);
    Remove(&F, &a);
    Add(&G, &a);
    // F/a was the older node, so its block is freed from the tail while G/b stays; the next push
    // must get that same address back.
    EXPECT_EQ(head, node);
}

TEST_F(EventList, CallbackRemovingItsOwnNodeDoesNotBreakTheWalk)
{
    g_Pool = &pool;
    g_Head = nullptr;
    g_Head = EventCallbackList::Push(&pool, &F, &a, g_Head);
    g_Head = EventCallbackList::Push(&pool, &RemovesItself, &b, g_Head);
    g_Head = EventCallbackList::Push(&pool, &G, &b, g_Head);
    g_Head = EventCallbackList::Push(&pool, &RemovesItself, &a, g_Head); // the head removes itself
    // The walk meets self/a, G/b, self/b, F/a. Each self-removing node puts a G node at the front,
    // behind the point the walk has reached, so the new nodes are not called this time.
    EventCallbackList::InvokeAll(g_Head, sender, 2);
    EXPECT_EQ(g_Calls, (std::vector<Call>{{"self", &a, sender, 2},
                                          {"g", &b, sender, 2},
                                          {"self", &b, sender, 2},
                                          {"f", &a, sender, 2}}));
    EXPECT_FALSE(EventCallbackList::Contains(g_Head, &RemovesItself, &a));
    EXPECT_FALSE(EventCallbackList::Contains(g_Head, &RemovesItself, &b));
    g_Calls.clear();
    EventCallbackList::InvokeAll(g_Head, sender, 3);
    // The second walk shows both replacements at the front, ahead of the two original nodes that
    // stayed.
    EXPECT_EQ(g_Calls, (std::vector<Call>{{"g", &g_Added, sender, 3},
                                          {"g", &g_Added, sender, 3},
                                          {"g", &b, sender, 3},
                                          {"f", &a, sender, 3}}));
    // Hands the list to the fixture so that TearDown returns its nodes to the pool.
    head = g_Head;
    g_Head = nullptr;
}

TEST(EventCallbackPool, CreatedAndDestroyedByTheStartUpSteps)
{
    // Holds only while the registered start-up step has not run in this process.
    EXPECT_EQ(GetEventCallbackPool(), nullptr);
    CreateEventCallbackPool();
    FixedBlockPool* pool = GetEventCallbackPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetBlockSize(), static_cast<int>(sizeof(EventCallbackNode)));
    EXPECT_EQ(pool->GetBubbleSize(), 4096);

    EventCallbackNode* head = nullptr;
    int data = 0;
    // With 8-byte pointers a node takes 24 bytes, so 1000 nodes need 24,000 bytes against 4096 in
    // a bubble.
    for (int i = 0; i < 1000; ++i) // more than one bubble
        head = EventCallbackList::Push(pool, &F, &data, head);
    EXPECT_GT(pool->GetBubbleCount(), 1);
    // The nodes live in the pool's memory, so the list is emptied before the pool is destroyed.
    EventCallbackList::FreeAll(pool, head);

    DestroyEventCallbackPool();
    EXPECT_EQ(GetEventCallbackPool(), nullptr);
}
