// The reachability scan used when unloading unused assets: a conservative
// walk from the statics blocks and the calling thread's stack, or from one
// root, reporting managed objects of a filter class.
#include "gc_api.h"

#include <gc/gc_mark.h>

#include <csetjmp>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "internal.h"

namespace objrt::liveness
{
struct State
{
    ClassInfo* filter;
    int capacity;
    Callback callback;
    void* userData;
    std::unordered_set<const void*> visited;
    std::vector<const void*> work;
    std::vector<System::Object*> batch;
};

namespace
{
// The collector's pointer-free uncollectable kind (AUNCOLLECTABLE).
constexpr int kAtomicUncollectableKind = 3;

void Flush(State* s)
{
    if (!s->batch.empty())
    {
        s->callback(s->batch.data(), static_cast<int>(s->batch.size()), s->userData);
        s->batch.clear();
    }
}

// A word that may point into a collector block: queue the block once.
void Consider(State* s, const void* word)
{
    void* base = GC_base(const_cast<void*>(word));
    if (base == nullptr || !s->visited.insert(base).second)
        return;
    if (detail::IsHandleChunk(base))
        return;   // GC handles are not roots of this scan
    s->work.push_back(base);
}

__attribute__((no_sanitize_address)) void ScanRange(State* s, const void* begin, const void* end)
{
    auto b = reinterpret_cast<uintptr_t>(begin);
    auto e = reinterpret_cast<uintptr_t>(end);
    b = (b + sizeof(void*) - 1) & ~(uintptr_t)(sizeof(void*) - 1);
    for (uintptr_t p = b; p + sizeof(void*) <= e; p += sizeof(void*))
        Consider(s, *reinterpret_cast<void* const*>(p));
}

bool IsManagedObject(const void* base, std::size_t size)
{
    if (size < kObjectHeaderSize)
        return false;
    const void* klass = reinterpret_cast<void* const*>(base)[1];
    return klass != nullptr && detail::IsKnownClass(klass) &&
           static_cast<const ClassInfo*>(klass)->magic == ClassInfo::kMagic;
}

void Drain(State* s)
{
    while (!s->work.empty())
    {
        const void* base = s->work.back();
        s->work.pop_back();
        std::size_t size = 0;
        int kind = GC_get_kind_and_size(base, &size);
        bool pointerFree = detail::IsPointerFreeKind(kind) || kind == kAtomicUncollectableKind;
        if (IsManagedObject(base, size))
        {
            auto* obj = static_cast<System::Object*>(const_cast<void*>(base));
            // The class word, read without a member call: strings and arrays carry no C++
            // virtual table, so a call through `Object` would be on no object of that type.
            auto* k = static_cast<ClassInfo*>(reinterpret_cast<void* const*>(base)[1]);
            if (k->IsSubclassOf(s->filter))
            {
                s->batch.push_back(obj);
                if (static_cast<int>(s->batch.size()) >= s->capacity)
                    Flush(s);
            }
            pointerFree = pointerFree || k->pointerFree;
            // Skip the header: vptr and class are not managed references.
            if (!pointerFree)
                ScanRange(s, static_cast<const char*>(base) + kObjectHeaderSize, static_cast<const char*>(base) + size);
            continue;
        }
        if (!pointerFree)
            ScanRange(s, base, static_cast<const char*>(base) + size);
    }
}

void ScanBlock(void* block, uint32_t size, void* user)
{
    ScanRange(static_cast<State*>(user), block, static_cast<char*>(block) + size);
}

// Scans the registers and the stack from `top` (a frame of the runtime's
// caller) to the stack base. The runtime's own frames below `top` are left
// out: their unused slots hold stale values of earlier calls.
__attribute__((noinline, no_sanitize_address)) void ScanStack(State* s, const char* top)
{
    // setjmp fills only part of the buffer (not the signal mask): clear the rest first.
    std::jmp_buf registers;
    std::memset(&registers, 0, sizeof registers);
    setjmp(registers);
    ScanRange(s, &registers, reinterpret_cast<const char*>(&registers) + sizeof registers);
    GC_stack_base base;
    if (GC_get_stack_base(&base) != GC_SUCCESS)
        return;
    ScanRange(s, top, base.mem_base);
}
}

State* Begin(ClassInfo* filter, int capacity, Callback callback, void* userData)
{
    GC_disable();
    auto* s = new State();
    s->filter = filter;
    s->capacity = capacity > 0 ? capacity : 1;
    s->callback = callback;
    s->userData = userData;
    return s;
}

__attribute__((noinline)) void FromStatics(State* state)
{
    // This frame's address, less room for the callee-saved registers its
    // prologue pushed (they may hold the caller's references).
    const char* top = static_cast<const char*>(__builtin_frame_address(0)) - 8 * sizeof(void*);
    // In the runtime's lock order (internal.h): the statics lock before the registry's.
    std::lock_guard<std::recursive_mutex> statics(detail::StaticsMutex());
    std::lock_guard<std::recursive_mutex> lock(detail::RegistryMutex());
    detail::ForEachStaticsBlock(&ScanBlock, state);
    Drain(state);
    ScanStack(state, top);
    Drain(state);
    Flush(state);
}

void FromRoot(System::Object* root, State* state)
{
    std::lock_guard<std::recursive_mutex> lock(detail::RegistryMutex());
    if (root != nullptr)
        Consider(state, root);
    Drain(state);
    Flush(state);
}

void End(State* state)
{
    if (state == nullptr)
        return;
    Flush(state);
    delete state;
    GC_enable();
}
}
