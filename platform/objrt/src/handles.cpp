// GC handles: 32-bit values (index << 2 | kind). Strong slots live in
// uncollectable (scanned) chunks; weak slots hold hidden pointers in native
// chunks registered as disappearing links.
#include "gc_api.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "internal.h"

namespace objrt::gc
{
namespace
{
constexpr uint32_t kChunkSlots = 1024;
constexpr uint32_t kMaxChunks = 16384;   // 16M handles of each kind

struct Table
{
    std::atomic<void**> chunks[kMaxChunks] = {};
    std::mutex mutex;
    std::vector<uint32_t> freeList;
    uint32_t next = 1;   // index 0 is never used, so no handle is 0
    std::size_t live = 0;
};

Table& StrongTable()
{
    static Table* t = new Table();
    return *t;
}
Table& WeakTable()
{
    static Table* t = new Table();
    return *t;
}

void** SlotFor(Table& t, uint32_t index)
{
    void** chunk = t.chunks[index / kChunkSlots].load(std::memory_order_acquire);
    return chunk ? &chunk[index % kChunkSlots] : nullptr;
}

// Takes a free index and makes sure its chunk exists (table mutex held).
uint32_t TakeIndex(Table& t, bool weak)
{
    uint32_t index;
    if (!t.freeList.empty())
    {
        index = t.freeList.back();
        t.freeList.pop_back();
    }
    else
    {
        index = t.next++;
        if (index / kChunkSlots >= kMaxChunks)
        {
            Log(LogLevel::Error, "GC handle table full");
            std::abort();
        }
        std::atomic<void**>& chunk = t.chunks[index / kChunkSlots];
        if (chunk.load(std::memory_order_relaxed) == nullptr)
        {
            void* block = weak ? std::calloc(kChunkSlots, sizeof(void*))
                               : GC_MALLOC_UNCOLLECTABLE(kChunkSlots * sizeof(void*));
            if (block == nullptr)
                throw std::bad_alloc();
            std::memset(block, 0, kChunkSlots * sizeof(void*));
            chunk.store(static_cast<void**>(block), std::memory_order_release);
        }
    }
    ++t.live;
    return index;
}

void* GC_CALLBACK RevealWeak(void* slot)
{
    auto hidden = *static_cast<GC_hidden_pointer*>(slot);
    return hidden ? GC_REVEAL_POINTER(hidden) : nullptr;
}
}

uint32_t NewHandle(System::Object* target, HandleKind kind)
{
    const bool weak = kind == HandleKind::Weak;
    Table& t = weak ? WeakTable() : StrongTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    uint32_t index = TakeIndex(t, weak);
    void** slot = SlotFor(t, index);
    if (weak)
    {
        *reinterpret_cast<GC_hidden_pointer*>(slot) = target ? GC_HIDE_POINTER(target) : 0;
        if (target)
            GC_general_register_disappearing_link(slot, GC_base(target));
    }
    else
        __atomic_store_n(slot, static_cast<void*>(target), __ATOMIC_RELEASE);
    return (index << 2) | static_cast<uint32_t>(kind);
}

System::Object* HandleTarget(uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    const bool weak = (handle & 3) == static_cast<uint32_t>(HandleKind::Weak);
    void** slot = SlotFor(weak ? WeakTable() : StrongTable(), handle >> 2);
    if (slot == nullptr)
        return nullptr;
    if (weak)
        return static_cast<System::Object*>(GC_call_with_alloc_lock(&RevealWeak, slot));
    return static_cast<System::Object*>(__atomic_load_n(slot, __ATOMIC_ACQUIRE));
}

void FreeHandle(uint32_t handle)
{
    if (handle == 0)
        return;
    const bool weak = (handle & 3) == static_cast<uint32_t>(HandleKind::Weak);
    Table& t = weak ? WeakTable() : StrongTable();
    uint32_t index = handle >> 2;
    std::lock_guard<std::mutex> lock(t.mutex);
    void** slot = SlotFor(t, index);
    if (slot == nullptr)
        return;
    if (weak)
    {
        GC_unregister_disappearing_link(slot);
        *reinterpret_cast<GC_hidden_pointer*>(slot) = 0;
    }
    else
        __atomic_store_n(slot, nullptr, __ATOMIC_RELEASE);
    t.freeList.push_back(index);
    --t.live;
}

std::size_t LiveHandleCount()
{
    std::size_t n = 0;
    for (Table* t : {&StrongTable(), &WeakTable()})
    {
        std::lock_guard<std::mutex> lock(t->mutex);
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
