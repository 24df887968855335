#pragma once
// Start-up, the collector (bdwgc), GC handles, class statics blocks,
// finalizers, GC-stress mode and the reachability scan.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "objrt/object.h"

namespace objrt
{
enum class LogLevel
{
    Info,
    Warning,
    Error,
};
using LogSink = void (*)(LogLevel level, const char* message);
// Where objrt reports (collector warnings, exceptions in finalizers).
// Default: stderr. Null restores the default.
void SetLogSink(LogSink sink);
void Log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

struct InitOptions
{
    const char* domainName = "objrt";
    // Heap reserved at start-up, to avoid early collections (0: none). A start
    // heap of a few megabytes spares the first frames dozens of collections
    // of a nearly empty heap; much larger ones sweep more memory per cycle.
    std::size_t initialHeapBytes = std::size_t(16) << 20;
    // Parallel marker threads (0: two, or one in GC-stress mode or on one
    // processor; the environment variable GC_MARKERS overrides).
    unsigned markers = 0;
    // Collect before every N-th managed allocation (0: off; the environment
    // variable OBJRT_GC_STRESS overrides it).
    uint32_t gcStress = 0;
};

// Starts the runtime on the main thread, before any other thread exists and
// before any managed allocation: configures and starts the collector,
// registers every class and opens the images. Once per process.
void Init(const InitOptions& options = InitOptions());
bool IsInitialized();
void SetCommandLine(int argc, const char* const* argv);
// The runtime keeps its own copy; nothing reads it.
void SetDataDirectory(const char* path);
// The one optional start-up setting; only null is supported.
void SetStartupConfig(const char* config);
int CommandLineCount();
const char* CommandLineArgument(int index);
const char* DataDirectory();

namespace gc
{
// Allocation. Pointer-free memory is not scanned.
void* Alloc(std::size_t bytes, bool pointerFree);
void* AllocUncollectable(std::size_t bytes, bool pointerFree);
// Pointer-free memory whose contents the caller writes entirely.
void* AllocUncleared(std::size_t bytes);
void FreeUncollectable(void* p);

void Collect();
void SetStress(uint32_t everyNthAllocation);
uint32_t Stress();
std::size_t HeapSize();
// The heap's allocated bytes: its size less its free bytes, read without a collection.
std::size_t AllocatedBytes();
// Bytes of unreachable large blocks kept for reuse by allocations of their size.
std::size_t CachedLargeBytes();
uint64_t CollectionCount();
bool IsHeapPointer(const void* p);   // inside a block the collector manages

// The leak checker of the address sanitizer's build scans the C library's heap, the
// stacks and the modules' data, not the collector's heap: native memory that only managed
// objects reference (their native records) would read as leaked at exit. This collects,
// then registers the objects still alive with the leak checker as a region it scans,
// replacing the regions registered before; it runs at exit, before the check. Returns
// the bytes registered; does nothing (0) in the other builds. The objects' bytes are
// registered as one region, a copy of them, however many objects are alive: the checker's
// cost at exit grows with its regions.
std::size_t ShowHeapToLeakChecker();
// Whether the leak checker scans the address as part of the collector's heap.
bool LeakCheckerSees(const void* p);
// How many regions of the collector's heap the leak checker has been given (0 or 1).
std::size_t LeakCheckerRegionCount();

// Finalizers run only here, on the calling thread (the main thread at the
// end of a frame, and GC.WaitForPendingFinalizers). Returns how many ran.
int RunPendingFinalizers();
bool HasPendingFinalizers();

// GC handles: 32-bit values (generation << 24 | slot index << 2 | kind); 0
// is never a handle. Freeing a handle twice, or freeing or reading one whose
// slot was freed (a stale handle), is reported through the log and changes
// nothing; reading gives null.
enum class HandleKind : uint32_t
{
    Weak = 1,     // cleared when the target is collected (before finalization)
    Strong = 2,   // keeps the target alive; the pinned kind is the same (the heap never moves)
};
uint32_t NewHandle(System::Object* target, HandleKind kind = HandleKind::Strong);
System::Object* HandleTarget(uint32_t handle);
void FreeHandle(uint32_t handle);
std::size_t LiveHandleCount();
}

// RAII form of a GC handle for native holders; copy makes a new handle to
// the same target.
template <class T> class Handle
{
public:
    Handle() = default;
    explicit Handle(Ref<T> target, gc::HandleKind kind = gc::HandleKind::Strong)
        : m_Handle(target.Raw() ? gc::NewHandle(target.Raw(), kind) : 0), m_Kind(kind)
    {
    }
    Handle(const Handle& o) : m_Handle(o.m_Handle ? gc::NewHandle(gc::HandleTarget(o.m_Handle), o.m_Kind) : 0), m_Kind(o.m_Kind) {}
    Handle(Handle&& o) noexcept : m_Handle(o.m_Handle), m_Kind(o.m_Kind) { o.m_Handle = 0; }
    Handle& operator=(Handle o) noexcept
    {
        std::swap(m_Handle, o.m_Handle);
        std::swap(m_Kind, o.m_Kind);
        return *this;
    }
    ~Handle()
    {
        if (m_Handle)
            gc::FreeHandle(m_Handle);
    }
    Ref<T> Target() const { return Ref<T>::FromRaw(m_Handle ? gc::HandleTarget(m_Handle) : nullptr); }
    uint32_t Value() const { return m_Handle; }
    void Reset() { *this = Handle(); }

private:
    uint32_t m_Handle = 0;
    gc::HandleKind m_Kind = gc::HandleKind::Strong;
};

// Statics blocks. A managed class keeps its static fields in a nested
// `struct Statics` reached through StaticsOf<T>(): allocated uncollectable
// (scanned) on first access and initialised once by `Statics::Init(Statics&)`
// when the class declares it (the class initialiser), thread-safe.
struct StaticsSlot
{
    void* block;         // published after initialisation
    void* initializing;  // during initialisation (visible to the initialising thread only)
    unsigned long owner; // thread initialising the block
    uint32_t size;
    void (*init)(void*);
    StaticsSlot* next;
    bool registered;
};
namespace detail
{
void* StaticsSlow(StaticsSlot& slot);
}
template <class T> inline StaticsSlot& StaticsSlotOf()
{
    using S = typename T::Statics;
    static_assert(std::is_trivially_destructible_v<S>, "statics blocks are never destroyed");
    static StaticsSlot slot = {nullptr, nullptr, 0, sizeof(S),
                               [](void* p) {
                                   S* s = new (p) S();
                                   if constexpr (requires { S::Init(*s); })
                                       S::Init(*s);
                               },
                               nullptr, false};
    return slot;
}
template <class T> inline typename T::Statics& StaticsOf()
{
    StaticsSlot& slot = StaticsSlotOf<T>();
    void* block = __atomic_load_n(&slot.block, __ATOMIC_ACQUIRE);
    if (block == nullptr)
        block = detail::StaticsSlow(slot);
    return *static_cast<typename T::Statics*>(block);
}
// Drops every statics block: the next access runs the class initialisers
// again (tests start from fresh class state).
void ResetStatics();

// The reachability scan (unloading of unused assets): reports every managed
// object of the filter class (or derived from it) reachable from the statics
// blocks and the calling thread's stack, or from one root, in batches of
// `capacity`. Collection is disabled between Begin and End. GC handles are
// not roots here.
namespace liveness
{
using Callback = void (*)(System::Object** objects, int count, void* userData);
struct State;
State* Begin(ClassInfo* filter, int capacity, Callback callback, void* userData);
void FromStatics(State* state);
void FromRoot(System::Object* root, State* state);
void End(State* state);
}
}
