// GC handles: 32-bit values made of a kind (2 bits), a slot index and the
// slot's generation. Strong slots live in uncollectable (scanned) chunks;
// weak slots hold hidden pointers in native chunks registered as
// disappearing links. Each slot has a state word (in use, generation) in a
// native array beside its chunk: a handle is live only while its slot is in
// use with the handle's generation, so freeing a handle twice, or freeing or
// reading a handle whose slot has been reused, is detected and reported
// instead of corrupting the table.
#include "gc_api.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "internal.h"

namespace objrt::gc
{
namespace
{
constexpr uint32_t kKindBits = 2;
constexpr uint32_t kIndexBits = 22;   // 4M handles of each kind
constexpr uint32_t kGenerationBits = 32 - kKindBits - kIndexBits;
static_assert(kGenerationBits == 8);
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenerationMask = (1u << kGenerationBits) - 1;
constexpr uint32_t kChunkSlots = 1024;
constexpr uint32_t kMaxChunks = (1u << kIndexBits) / kChunkSlots;

// Slot state word: bit 0 in use, bits 8.. the generation.
constexpr uint32_t kInUse = 1;
constexpr uint32_t StateOf(uint32_t generation, bool inUse)
{
    return (generation << 8) | (inUse ? kInUse : 0);
}

uint32_t KindOf(uint32_t handle)
{
    return handle & ((1u << kKindBits) - 1);
}
uint32_t IndexOf(uint32_t handle)
{
    return (handle >> kKindBits) & kIndexMask;
}
uint32_t GenerationOf(uint32_t handle)
{
    return handle >> (kKindBits + kIndexBits);
}
uint32_t MakeHandle(uint32_t index, uint32_t generation, HandleKind kind)
{
    return (generation << (kKindBits + kIndexBits)) | (index << kKindBits) | static_cast<uint32_t>(kind);
}

// Freed slot indices, oldest first: a ring that doubles when full and never gives its
// storage back, so freeing and taking handles allocates nothing once it has grown
// (a queue of nodes allocated and freed one node per 128 handles at no fixed point).
class IndexQueue
{
public:
    bool empty() const { return m_Count == 0; }
    uint32_t front() const { return m_Ring[m_Head]; }
    void pop_front()
    {
        m_Head = (m_Head + 1) & (m_Ring.size() - 1);
        --m_Count;
    }
    void push_back(uint32_t index)
    {
        if (m_Count == m_Ring.size())
        {
            std::vector<uint32_t> grown(m_Ring.empty() ? 256 : 2 * m_Ring.size());
            for (std::size_t i = 0; i < m_Count; ++i)
                grown[i] = m_Ring[(m_Head + i) & (m_Ring.size() - 1)];
            m_Ring.swap(grown);
            m_Head = 0;
        }
        m_Ring[(m_Head + m_Count) & (m_Ring.size() - 1)] = index;
        ++m_Count;
    }

private:
    std::vector<uint32_t> m_Ring; // a power of two long
    std::size_t m_Head = 0;
    std::size_t m_Count = 0;
};

// A table's lock. It is held for a few dozen instructions at a time (a slot taken or
// given back), and engine objects make and free handles by the thousand a frame, nearly
// always with nobody else wanting it: one compare-and-swap to take and one exchange to
// give back, where a mutex costs several times that. A thread that finds it held spins
// a little, then sleeps on the lock word (its holder may be stopped by a collection)
// until the holder's release wakes it.
class TableLock
{
public:
    void lock()
    {
        uint32_t expected = kFree;
        if (!m_State.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            LockContended();
    }
    void unlock()
    {
        if (m_State.exchange(kFree, std::memory_order_release) == kHeldWithSleepers)
            syscall(SYS_futex, &m_State, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }

private:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeld = 1;
    static constexpr uint32_t kHeldWithSleepers = 2;

    void LockContended()
    {
        for (int spins = 0; spins < 128; ++spins)
        {
            __builtin_ia32_pause();
            uint32_t expected = kFree;
            if (m_State.load(std::memory_order_relaxed) == kFree &&
                m_State.compare_exchange_weak(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
                return;
        }
        // Marked as having sleepers while this thread waits, so the holder wakes one; a
        // thread taking it this way keeps the mark (another may still sleep), which costs
        // at most one needless wake.
        while (m_State.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree)
            syscall(SYS_futex, &m_State, FUTEX_WAIT_PRIVATE, kHeldWithSleepers, nullptr, nullptr, 0);
    }

    std::atomic<uint32_t> m_State{kFree};
};

struct Table
{
    std::atomic<void**> chunks[kMaxChunks] = {};
    std::atomic<std::atomic<uint32_t>*> states[kMaxChunks] = {};
    TableLock slotsLock;
    // Oldest freed slot first: a freed slot is reused as late as possible,
    // so a stale handle meets its slot's generation again only after the
    // generation has wrapped around.
    IndexQueue freeList;
    uint32_t next = 1;   // index 0 is never used, so no handle is 0
    std::size_t live = 0;
};

// The tables and the lookup are inlined into the readers: a handle is read far more
// often than it is made or freed.
[[gnu::always_inline]] inline Table& StrongTable()
{
    static Table* t = new Table();
    return *t;
}
[[gnu::always_inline]] inline Table& WeakTable()
{
    static Table* t = new Table();
    return *t;
}

void** SlotFor(Table& t, uint32_t index)
{
    void** chunk = t.chunks[index / kChunkSlots].load(std::memory_order_acquire);
    return chunk ? &chunk[index % kChunkSlots] : nullptr;
}
std::atomic<uint32_t>* StateFor(Table& t, uint32_t index)
{
    std::atomic<uint32_t>* states = t.states[index / kChunkSlots].load(std::memory_order_acquire);
    return states ? &states[index % kChunkSlots] : nullptr;
}

// Takes a free index and makes sure its chunk exists (table lock held).
uint32_t TakeIndex(Table& t, bool weak)
{
    uint32_t index;
    if (!t.freeList.empty())
    {
        index = t.freeList.front();
        t.freeList.pop_front();
    }
    else
    {
        if (t.next / kChunkSlots >= kMaxChunks)
        {
            Log(LogLevel::Error, "GC handle table full");
            std::abort();
        }
        index = t.next;
        std::atomic<void**>& chunk = t.chunks[index / kChunkSlots];
        if (chunk.load(std::memory_order_relaxed) == nullptr)
        {
            auto* states = static_cast<std::atomic<uint32_t>*>(std::calloc(kChunkSlots, sizeof(std::atomic<uint32_t>)));
            void* block = weak ? std::calloc(kChunkSlots, sizeof(void*))
                               : GC_MALLOC_UNCOLLECTABLE(kChunkSlots * sizeof(void*));
            if (block == nullptr || states == nullptr)
            {
                std::free(states);
                if (weak)
                    std::free(block);
                else
                    GC_FREE(block);
                throw std::bad_alloc();
            }
            std::memset(block, 0, kChunkSlots * sizeof(void*));
            // The states are published before the chunk: whoever finds the chunk finds them.
            t.states[index / kChunkSlots].store(states, std::memory_order_release);
            chunk.store(static_cast<void**>(block), std::memory_order_release);
        }
        ++t.next;
    }
    ++t.live;
    return index;
}

void* GC_CALLBACK RevealWeak(void* slot)
{
    auto hidden = *static_cast<GC_hidden_pointer*>(slot);
    return hidden ? GC_REVEAL_POINTER(hidden) : nullptr;
}

// The table and slot state of a handle value, or null when the value cannot
// be a handle at all (wrong kind bits, index never handed out).
[[gnu::always_inline]] inline std::atomic<uint32_t>* Locate(uint32_t handle, Table*& table, void**& slot)
{
    const uint32_t kind = KindOf(handle);
    if (kind != static_cast<uint32_t>(HandleKind::Weak) && kind != static_cast<uint32_t>(HandleKind::Strong))
        return nullptr;
    table = kind == static_cast<uint32_t>(HandleKind::Weak) ? &WeakTable() : &StrongTable();
    const uint32_t index = IndexOf(handle);
    if (index == 0)
        return nullptr;
    slot = SlotFor(*table, index);
    return slot ? StateFor(*table, index) : nullptr;
}

bool Matches(uint32_t state, uint32_t handle)
{
    return state == StateOf(GenerationOf(handle), true);
}
}

uint32_t NewHandle(System::Object* target, HandleKind kind)
{
    const bool weak = kind == HandleKind::Weak;
    Table& t = weak ? WeakTable() : StrongTable();
    std::lock_guard<TableLock> lock(t.slotsLock);
    const uint32_t index = TakeIndex(t, weak);
    void** slot = SlotFor(t, index);
    std::atomic<uint32_t>* state = StateFor(t, index);
    const uint32_t generation = state->load(std::memory_order_relaxed) >> 8;
    if (weak)
    {
        *reinterpret_cast<GC_hidden_pointer*>(slot) = target ? GC_HIDE_POINTER(target) : 0;
        if (target)
            GC_general_register_disappearing_link(slot, GC_base(target));
    }
    else
        __atomic_store_n(slot, static_cast<void*>(target), __ATOMIC_RELEASE);
    state->store(StateOf(generation, true), std::memory_order_release);
    return MakeHandle(index, generation, kind);
}

System::Object* HandleTarget(uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    Table* t = nullptr;
    void** slot = nullptr;
    std::atomic<uint32_t>* state = Locate(handle, t, slot);
    const uint32_t before = state ? state->load(std::memory_order_acquire) : 0;
    if (state == nullptr || !Matches(before, handle))
    {
        Log(LogLevel::Error, "GC handle 0x%08x read after it was freed (or never made); no target", handle);
        return nullptr;
    }
    System::Object* target;
    if (KindOf(handle) == static_cast<uint32_t>(HandleKind::Weak))
        target = static_cast<System::Object*>(GC_call_with_alloc_lock(&RevealWeak, slot));
    else
        target = static_cast<System::Object*>(__atomic_load_n(slot, __ATOMIC_ACQUIRE));
    // A handle freed (and its slot perhaps reused) while it was read gives
    // no target rather than another handle's.
    if (state->load(std::memory_order_acquire) != before)
        return nullptr;
    return target;
}

void FreeHandle(uint32_t handle)
{
    if (handle == 0)
        return;
    Table* t = nullptr;
    void** slot = nullptr;
    std::atomic<uint32_t>* state = Locate(handle, t, slot);
    if (state != nullptr)
    {
        std::lock_guard<TableLock> lock(t->slotsLock);
        const uint32_t current = state->load(std::memory_order_relaxed);
        if (Matches(current, handle))
        {
            if (t == &WeakTable())
            {
                GC_unregister_disappearing_link(slot);
                *reinterpret_cast<GC_hidden_pointer*>(slot) = 0;
            }
            else
                __atomic_store_n(slot, nullptr, __ATOMIC_RELEASE);
            state->store(StateOf(((current >> 8) + 1) & kGenerationMask, false), std::memory_order_release);
            t->freeList.push_back(IndexOf(handle));
            --t->live;
            return;
        }
    }
    Log(LogLevel::Error, "FreeHandle: 0x%08x is not a live GC handle (freed twice, or stale); ignored", handle);
}

std::size_t LiveHandleCount()
{
    std::size_t n = 0;
    for (Table* t : {&StrongTable(), &WeakTable()})
    {
        std::lock_guard<TableLock> lock(t->slotsLock);
        n += t->live;
    }
    return n;
}
}

namespace objrt::detail
{
bool IsHandleChunk(const void* base)
{
    gc::Table& t = gc::StrongTable();
    for (uint32_t i = 0; i < gc::kMaxChunks; ++i)
    {
        void** chunk = t.chunks[i].load(std::memory_order_acquire);
        if (chunk == nullptr)
            return false;
        if (chunk == base)
            return true;
    }
    return false;
}
}
