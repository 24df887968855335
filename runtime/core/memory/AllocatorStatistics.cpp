/*
 * Gives each thread a slot number from a lock-free bit mask and keeps allocation counters in one
 * shard per slot, so that threads with slots of their own do not contend for the same counters. A
 * thread exiting gives its slot back, and the next thread to claim it carries on with the shard
 * already there. Totals are not stored: Sum adds up the shared shard and the shards below a limit
 * that only grows, and the peak is raised from such sums.
 */
#include "runtime/core/memory/AllocatorStatistics.h"

#include "runtime/core/memory/ThreadBlockCache.h"

#include <cstdlib>
#include <new>

// ---------------------------------------------------------------------------------------------
// Thread slots

namespace
{
constexpr int kMaskWords = ThreadSlots::kMaxSlots / 64;
std::atomic<uint64_t> g_SlotsInUse[kMaskWords] = {};
std::atomic<int> g_SlotLimit{0};

// Gives the slot back when the thread exits (after emptying its block cache).
struct SlotRelease
{
    bool armed = false;
    ~SlotRelease();
};
thread_local SlotRelease t_SlotRelease;

SlotRelease::~SlotRelease()
{
    ThreadBlockCache::detail::RetireCurrentThread();
    int slot = ThreadSlots::detail::t_Slot;
    // From here on the thread uses the shared slot.
    ThreadSlots::detail::t_Slot = ThreadSlots::kSharedSlot;
    // A thread that never got a slot (-1) has no bit to clear. The release pairs with the acquire
    // in AssignSlot, so the slot's next owner sees what this thread wrote before leaving.
    if (slot >= 0 && slot < ThreadSlots::kMaxSlots)
        g_SlotsInUse[slot / 64].fetch_and(~(uint64_t(1) << (slot % 64)), std::memory_order_release);
}
}

constinit thread_local int ThreadSlots::detail::t_Slot = -1;

int ThreadSlots::detail::AssignSlot()
{
    // Touching the object arms its destructor for this thread's exit.
    t_SlotRelease.armed = true;
    int slot = kSharedSlot;
    for (int word = 0; word < kMaskWords && slot == kSharedSlot; ++word)
    {
        uint64_t used = g_SlotsInUse[word].load(std::memory_order_relaxed);
        // A failed exchange reloads the word, so the search goes on from current bits until it is
        // full. With bits 0, 1 and 3 taken in word 1, bit 2 is claimed, giving slot 66.
        while (~used != 0)
        {
            int bit = __builtin_ctzll(~used);
            if (g_SlotsInUse[word].compare_exchange_weak(used, used | (uint64_t(1) << bit),
                                                         std::memory_order_acquire, std::memory_order_relaxed))
            {
                slot = word * 64 + bit;
                break;
            }
        }
    }
    if (slot != kSharedSlot)
    {
        int limit = g_SlotLimit.load(std::memory_order_relaxed);
        while (limit < slot + 1 &&
               !g_SlotLimit.compare_exchange_weak(limit, slot + 1, std::memory_order_relaxed))
        {
        }
    }
    t_Slot = slot;
    return slot;
}

int ThreadSlots::Limit()
{
    return g_SlotLimit.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// Statistics

AllocatorStatistics::~AllocatorStatistics()
{
    for (auto& shard : m_Shards)
        if (Shard* s = shard.load(std::memory_order_relaxed))
        {
            s->~Shard();
            std::free(s);
        }
}

AllocatorStatistics::Shard* AllocatorStatistics::CreateShard(int index)
{
    // Straight from the C library: a shard wants a cache line of its own.
    void* memory = nullptr;
    // Without memory the counts go to the shared shard, so none are lost.
    if (posix_memalign(&memory, alignof(Shard), sizeof(Shard)) != 0)
        return &m_SharedShard;
    Shard* shard = new (memory) Shard();
    Shard* expected = nullptr;
    // When another thread installed a shard first, the exchange leaves it in expected and this one
    // is discarded.
    if (!m_Shards[index].compare_exchange_strong(expected, shard, std::memory_order_acq_rel))
    {
        shard->~Shard();
        std::free(memory);
        return expected;
    }
    // Raised only after the shard is published; the release pairs with the acquire in Sum.
    int limit = m_ShardLimit.load(std::memory_order_relaxed);
    while (limit < index + 1 && !m_ShardLimit.compare_exchange_weak(limit, index + 1, std::memory_order_release))
    {
    }
    return shard;
}

// The shared shard (threads beyond the slot limit) and shards not made yet.
void AllocatorStatistics::ChangeSlow(int index, int64_t allocated, int64_t bookkeeping, int64_t reserved,
                                     int64_t blocks)
{
    if (index >= 0 && index < ThreadSlots::kMaxSlots)
    {
        Shard* shard = CreateShard(index);
        if (shard != &m_SharedShard)
        {
            // The slot now has its shard, so the change is applied there.
            Change(index, allocated, bookkeeping, reserved, blocks);
            return;
        }
    }
    Shard& shard = m_SharedShard;
    shard.allocated.fetch_add(allocated, std::memory_order_relaxed);
    shard.bookkeeping.fetch_add(bookkeeping, std::memory_order_relaxed);
    shard.reserved.fetch_add(reserved, std::memory_order_relaxed);
    shard.blocks.fetch_add(blocks, std::memory_order_relaxed);
    if (allocated > 0)
        RefreshPeak();
}

// Load and store are separate steps, so this relies on one thread at a time raising a shard's
// mark.
void AllocatorStatistics::NoteHigh(Shard& shard, int64_t value)
{
    if (value > shard.highWater.load(std::memory_order_relaxed))
        shard.highWater.store(value, std::memory_order_relaxed);
    RefreshPeak();
}

// Shards are signed because a block may be counted in one and uncounted in another: +100 and -100
// add up to 0. Other threads may change them meanwhile, so the sum is no exact snapshot.
size_t AllocatorStatistics::Sum(std::atomic<int64_t> Shard::*field) const
{
    int64_t total = (m_SharedShard.*field).load(std::memory_order_relaxed);
    int limit = m_ShardLimit.load(std::memory_order_acquire);
    for (int i = 0; i < limit; ++i)
        if (const Shard* shard = m_Shards[i].load(std::memory_order_acquire))
            total += (shard->*field).load(std::memory_order_relaxed);
    return static_cast<size_t>(total);
}

void AllocatorStatistics::RefreshPeak()
{
    int64_t total = static_cast<int64_t>(Sum(&Shard::allocated));
    int64_t peak = m_Peak.load(std::memory_order_relaxed);
    // Ends without storing if another thread has meanwhile raised the peak to this total or above.
    while (total > peak && !m_Peak.compare_exchange_weak(peak, total, std::memory_order_relaxed))
    {
    }
}

size_t AllocatorStatistics::Peak()
{
    RefreshPeak();
    return static_cast<size_t>(m_Peak.load(std::memory_order_relaxed));
}
