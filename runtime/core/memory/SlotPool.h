#pragma once
// A pool of fixed-size slots for objects made and freed often, whose frees may come much
// later than their last use (a finaliser after a collection): freed slots are reused
// instead of returned to the allocator, so a steady state allocates nothing.
//
// Free slots are reused oldest first. Free `Made` slots are poisoned under the address
// sanitizer, so a stale pointer faults until every other free slot has been taken again;
// `Kept` slots are not: the leak checker does not look inside poisoned memory, and the
// storage a kept object holds would look leaked. Slots grow by chunks
// and are never returned; a pool meant to outlive its users is made with `new` and never
// destroyed.
//
// `Made` slots destroy their object when given back and construct a new one when taken.
// `Kept` slots construct their object once, when the chunk is made, and keep it across
// uses: its own storage (a key array, say) is reused as well; the user resets it.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

enum class SlotLife
{
    Made,
    Kept,
};

template <class T, SlotLife Life = SlotLife::Made, std::size_t Chunk = 64>
class SlotPool
{
public:
    SlotPool() = default;
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;
    ~SlotPool()
    {
        // Only a pool whose objects are all given back (or kept) may go: kept objects
        // end with their chunks.
        if constexpr (Life == SlotLife::Kept)
            for (auto& chunk : m_Chunks)
                for (std::size_t i = 0; i < Chunk; ++i)
                {
                    std::launder(reinterpret_cast<T*>(chunk.slots[i].bytes))->~T();
                }
    }

    template <class... Args>
    T* Take(Args&&... args)
    {
        if (m_Count == 0)
            Grow();
        void* slot = m_Ring[m_Head];
        m_Head = (m_Head + 1) % m_Ring.size();
        --m_Count;
        *TakenFlag(slot) = true;
        if constexpr (Life == SlotLife::Made)
            ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(Slot));
        if constexpr (Life == SlotLife::Made)
            return new (slot) T(std::forward<Args>(args)...);
        else
            return std::launder(static_cast<T*>(slot));
    }

    // Only a taken slot may be given back: a pointer given twice, or never handed out, is
    // a fault of the caller and stops the program (ask IsTaken first where a pointer may
    // not be the pool's).
    void Give(T* object)
    {
        bool* taken = TakenFlag(object);
        if (!taken || !*taken)
        {
            std::fprintf(stderr, "SlotPool: %p is not a taken slot of this pool\n", static_cast<void*>(object));
            std::abort();
        }
        *taken = false;
        if constexpr (Life == SlotLife::Made)
        {
            object->~T();
            ASAN_POISON_MEMORY_REGION(object, sizeof(Slot));
        }
        // Every slot the pool made fits in the ring, so a freed one always has room.
        m_Ring[(m_Head + m_Count) % m_Ring.size()] = object;
        ++m_Count;
    }

    // Whether the address is a slot of this pool that is taken now.
    bool IsTaken(const void* address) const
    {
        const bool* taken = const_cast<SlotPool*>(this)->TakenFlag(address);
        return taken && *taken;
    }

    int Size() const { return static_cast<int>(m_Ring.size()); }
    int FreeCount() const { return static_cast<int>(m_Count); }

private:
    struct alignas(T) Slot
    {
        std::byte bytes[sizeof(T)];
    };

    struct ChunkOf
    {
        std::unique_ptr<Slot[]> slots;
        std::unique_ptr<bool[]> taken; // beside the slots: a free slot's memory is poisoned
    };

    // The taken flag of the slot at the address, null when it is not one of this pool's
    // (chunks are kept in address order).
    bool* TakenFlag(const void* address)
    {
        const auto* p = static_cast<const std::byte*>(address);
        auto after = std::upper_bound(m_Chunks.begin(), m_Chunks.end(), p, [](const std::byte* q, const ChunkOf& c) {
            return std::less<const void*>()(q, c.slots.get());
        });
        if (after == m_Chunks.begin())
            return nullptr;
        ChunkOf& chunk = *(after - 1);
        const std::size_t offset = static_cast<std::size_t>(p - chunk.slots[0].bytes);
        if (offset >= Chunk * sizeof(Slot) || offset % sizeof(Slot) != 0)
            return nullptr;
        return &chunk.taken[offset / sizeof(Slot)];
    }

    // Only when no slot is free: the ring is then all taken, and grows by a chunk of new slots.
    void Grow()
    {
        ChunkOf made{std::make_unique<Slot[]>(Chunk), std::make_unique<bool[]>(Chunk)};
        Slot* chunk = made.slots.get();
        auto at = std::upper_bound(m_Chunks.begin(), m_Chunks.end(), chunk,
                                   [](const Slot* q, const ChunkOf& c) { return std::less<const void*>()(q, c.slots.get()); });
        m_Chunks.insert(at, std::move(made));
        m_Ring.assign(m_Chunks.size() * Chunk, nullptr);
        m_Head = 0;
        for (std::size_t i = 0; i < Chunk; ++i)
        {
            if constexpr (Life == SlotLife::Kept)
                new (chunk[i].bytes) T();
            else
                ASAN_POISON_MEMORY_REGION(&chunk[i], sizeof(Slot));
            m_Ring[i] = &chunk[i];
        }
        m_Count = Chunk;
    }

    std::vector<ChunkOf> m_Chunks;
    std::vector<void*> m_Ring; // free slots from m_Head, m_Count of them, oldest first
    std::size_t m_Head = 0;
    std::size_t m_Count = 0;
};
