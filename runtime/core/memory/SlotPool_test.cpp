#include "runtime/core/memory/SlotPool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
struct Counted
{
    static inline int live = 0;
    int value = 7;
    std::vector<int> storage;
    Counted() { ++live; }
    explicit Counted(int v) : value(v) { ++live; }
    ~Counted() { --live; }
};
}

TEST(SlotPool, MadeSlotsConstructWhenTakenAndDestroyWhenGivenOldestFreeFirst)
{
    Counted::live = 0;
    auto* pool = new SlotPool<Counted, SlotLife::Made, 4>();
    std::vector<Counted*> taken;
    for (int i = 0; i < 4; ++i)
        taken.push_back(pool->Take(i));
    EXPECT_EQ(Counted::live, 4);
    EXPECT_EQ(pool->Size(), 4);
    EXPECT_EQ(taken[2]->value, 2);
    pool->Give(taken[1]);
    pool->Give(taken[3]);
    EXPECT_EQ(Counted::live, 2);
    // The slot freed first is taken first; the ring does not grow while slots are free.
    EXPECT_EQ(pool->Take(10), taken[1]);
    EXPECT_EQ(pool->Take(11), taken[3]);
    EXPECT_EQ(pool->Size(), 4);
    // A full ring grows by a chunk and every slot stays distinct.
    std::set<Counted*> all(taken.begin(), taken.end());
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(all.insert(pool->Take()).second);
    EXPECT_EQ(pool->Size(), 12);
    EXPECT_EQ(Counted::live, 10);
    for (Counted* c : all)
        pool->Give(c);
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(pool->FreeCount(), 12);
    delete pool;
}

TEST(SlotPool, OnlyATakenSlotIsTakenAndOnlyATakenSlotMayBeGiven)
{
    Counted::live = 0;
    auto* pool = new SlotPool<Counted, SlotLife::Made, 4>();
    Counted* a = pool->Take();
    Counted outside;
    EXPECT_TRUE(pool->IsTaken(a));
    EXPECT_FALSE(pool->IsTaken(&outside));
    // Inside a slot but not its start.
    EXPECT_FALSE(pool->IsTaken(reinterpret_cast<char*>(a) + 1));
    EXPECT_DEATH(pool->Give(&outside), "not a taken slot");
    pool->Give(a);
    EXPECT_FALSE(pool->IsTaken(a));
    EXPECT_DEATH(pool->Give(a), "not a taken slot"); // twice
    EXPECT_EQ(pool->FreeCount(), 4);
    EXPECT_EQ(Counted::live, 1); // only `outside`
    delete pool;
}

TEST(SlotPool, KeptSlotsKeepTheirObjectAndItsStorageAcrossUses)
{
    Counted::live = 0;
    auto* pool = new SlotPool<Counted, SlotLife::Kept, 2>();
    Counted* a = pool->Take();
    EXPECT_EQ(Counted::live, 2); // both slots of the chunk are made at once
    a->storage.reserve(100);
    const int* storage = a->storage.data();
    a->value = 42;
    pool->Give(a);
    EXPECT_EQ(Counted::live, 2);
    Counted* b = pool->Take(); // the other free slot, never used
    Counted* c = pool->Take(); // `a` again, as it was left
    EXPECT_NE(b, a);
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->value, 42);
    EXPECT_EQ(c->storage.data(), storage);
    delete pool;
    EXPECT_EQ(Counted::live, 0);
}
