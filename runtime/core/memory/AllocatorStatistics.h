#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// Per-thread state of the allocators.
//
// Each thread that allocates gets a small slot number, used to index per-thread
// data (statistics shards, arenas) without locks. A thread keeps its slot until it
// exits; the slot is then free for the next thread. Threads beyond the limit, and a
// thread in its last moments after it gave its slot back, use the shared slot.
namespace ThreadSlots
{
constexpr int kMaxSlots = 128;
constexpr int kSharedSlot = kMaxSlots;

namespace detail
{
extern constinit thread_local int t_Slot; // -1 until the thread's first request
int AssignSlot();
}

// The calling thread's slot: 0 to kMaxSlots - 1, or kSharedSlot.
inline int Current()
{
    int slot = detail::t_Slot;
    return slot >= 0 ? slot : detail::AssignSlot();
}
// One more than the highest slot number ever handed out.
int Limit();
}

// Statistics of an allocator kept in shards, summed when read, so that threads
// allocating at once never write the same cache line. A shard has one writer at a
// time: its thread (shard = thread slot), or whoever holds the lock that guards it
// (for example an arena's); the shared shard kSharedSlot takes atomic additions.
//
// The peak is brought up to date whenever a shard's own allocated bytes pass the
// highest value that shard has had, whenever the statistics are read, and at each end
// of frame (RefreshPeak; summing reads every other thread's shard, so not on every
// allocation). It is exact for an allocator used from one thread; with several
// threads a short-lived high made of several threads' blocks may be missed.
class AllocatorStatistics
{
public:
    AllocatorStatistics() = default;
    ~AllocatorStatistics();
    AllocatorStatistics(const AllocatorStatistics&) = delete;
    AllocatorStatistics& operator=(const AllocatorStatistics&) = delete;

    // A block (or memory) taken or given back through shard `shard`.
    void Add(int shard, size_t allocated, size_t bookkeeping, size_t reserved, size_t blocks)
    {
        Change(shard, static_cast<int64_t>(allocated), static_cast<int64_t>(bookkeeping),
               static_cast<int64_t>(reserved), static_cast<int64_t>(blocks));
    }
    void Sub(int shard, size_t allocated, size_t bookkeeping, size_t reserved, size_t blocks)
    {
        Change(shard, -static_cast<int64_t>(allocated), -static_cast<int64_t>(bookkeeping),
               -static_cast<int64_t>(reserved), -static_cast<int64_t>(blocks));
    }
    void Change(int index, int64_t allocated, int64_t bookkeeping, int64_t reserved, int64_t blocks)
    {
        Shard* shard = ShardOf(index);
        if (!shard)
        {
            ChangeSlow(index, allocated, bookkeeping, reserved, blocks);
            return;
        }
        // One writer: plain loads and stores, no read-modify-write.
        int64_t value = Bump(shard->allocated, allocated);
        if (bookkeeping)
            Bump(shard->bookkeeping, bookkeeping);
        if (reserved)
            Bump(shard->reserved, reserved);
        if (blocks)
            Bump(shard->blocks, blocks);
        if (allocated > 0 && value > shard->highWater.load(std::memory_order_relaxed))
            NoteHigh(*shard, value);
    }

    // For the allocators' common paths, which make no call: the calling thread's own
    // shard (null when it has none yet or uses the shared one: then use Add and Sub),
    // whether a block of `allocated` bytes can be added to it without passing the
    // shard's high, and the plain updates of a block's bytes and count.
    struct Shard;
    Shard* OwnShard() const { return ShardOf(ThreadSlots::detail::t_Slot); }
    static bool CanAddPlain(const Shard& shard, size_t allocated)
    {
        return shard.allocated.load(std::memory_order_relaxed) + static_cast<int64_t>(allocated) <=
               shard.highWater.load(std::memory_order_relaxed);
    }
    static void AddPlain(Shard& shard, size_t allocated)
    {
        Bump(shard.allocated, static_cast<int64_t>(allocated));
        Bump(shard.blocks, 1);
    }
    static void SubPlain(Shard& shard, size_t allocated)
    {
        Bump(shard.allocated, -static_cast<int64_t>(allocated));
        Bump(shard.blocks, -1);
    }

    // Brings the peak up to date with the current total (the allocators' end of frame).
    void RefreshPeak();

    size_t Allocated() const { return Sum(&Shard::allocated); }
    size_t Bookkeeping() const { return Sum(&Shard::bookkeeping); }
    size_t Reserved() const { return Sum(&Shard::reserved); }
    size_t Blocks() const { return Sum(&Shard::blocks); }
    size_t Peak();

    struct alignas(64) Shard
    {
        std::atomic<int64_t> allocated{0};
        std::atomic<int64_t> bookkeeping{0};
        std::atomic<int64_t> reserved{0};
        std::atomic<int64_t> blocks{0};
        std::atomic<int64_t> highWater{0};
    };

private:
    Shard* ShardOf(int index) const
    {
        return index >= 0 && index < ThreadSlots::kMaxSlots ? m_Shards[index].load(std::memory_order_acquire)
                                                             : nullptr;
    }

    static int64_t Bump(std::atomic<int64_t>& field, int64_t change)
    {
        int64_t value = field.load(std::memory_order_relaxed) + change;
        field.store(value, std::memory_order_relaxed);
        return value;
    }
    void ChangeSlow(int index, int64_t allocated, int64_t bookkeeping, int64_t reserved, int64_t blocks);
    void NoteHigh(Shard& shard, int64_t value);
    Shard* CreateShard(int index);
    size_t Sum(std::atomic<int64_t> Shard::*field) const;

    std::atomic<Shard*> m_Shards[ThreadSlots::kMaxSlots] = {};
    std::atomic<int> m_ShardLimit{0}; // one more than the highest shard created
    Shard m_SharedShard;
    std::atomic<int64_t> m_Peak{0};
};
