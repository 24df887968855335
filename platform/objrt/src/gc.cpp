// The collector: configuration, allocation, GC-stress mode and finalizers.
#include "gc_api.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sched.h>

#include "internal.h"
#include "objrt/threads.h"

namespace objrt
{
namespace
{
std::atomic<LogSink> g_LogSink{nullptr};
std::atomic<uint32_t> g_Stress{0};
std::atomic<uint32_t> g_AllocCount{0};
std::atomic<bool> g_FinalizersPending{false};
std::atomic<bool> g_GcStarted{false};

void DefaultSink(LogLevel level, const char* message)
{
    const char* prefix = level == LogLevel::Error ? "objrt error: " : level == LogLevel::Warning ? "objrt warning: " : "objrt: ";
    std::fprintf(stderr, "%s%s\n", prefix, message);
}

void GC_CALLBACK WarnProc(char* format, GC_word arg)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned long>(arg));
    Log(LogLevel::Warning, "collector: %s", buffer);
}

void* GC_CALLBACK OomProc(size_t)
{
    return nullptr;
}

void GC_CALLBACK FinalizerNotifier()
{
    g_FinalizersPending.store(true, std::memory_order_release);
}

[[gnu::always_inline]] inline void MaybeStress()
{
    uint32_t every = g_Stress.load(std::memory_order_relaxed);
    if (every != 0 && g_AllocCount.fetch_add(1, std::memory_order_relaxed) % every == 0)
        GC_gcollect();
}

// The checks before every managed allocation (debug builds), inlined into the
// allocation routines: they run for every object made.
[[gnu::always_inline]] inline void CheckAllocation()
{
#if OBJRT_CHECKS
    if (!g_GcStarted.load(std::memory_order_relaxed))
    {
        std::fprintf(stderr, "objrt: managed allocation before objrt::Init\n");
        std::abort();
    }
    if (!detail::ThreadIsRegistered())
    {
        std::fprintf(stderr, "objrt: managed allocation from a thread that is not attached "
                             "(call objrt::threads::Attach first)\n");
        std::abort();
    }
#endif
}

[[noreturn]] void OutOfMemory()
{
    if (System::Exception* oom = exceptions::OutOfMemory())
        Throw(Ref<System::Exception>(oom));
    throw std::bad_alloc();
}
}

void SetLogSink(LogSink sink)
{
    g_LogSink.store(sink);
}

void Log(LogLevel level, const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    LogSink sink = g_LogSink.load();
    (sink ? sink : DefaultSink)(level, buffer);
}

namespace
{
// Two markers when this process may run on two processors or more, else one.
unsigned DefaultMarkers()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) < 2)
        return 1;
    return 2;
}
}

namespace detail
{
void GcInit(const InitOptions& options)
{
    GC_set_handle_fork(1);
    GC_set_all_interior_pointers(1);
    GC_set_finalize_on_demand(1);
    GC_set_finalizer_notifier(&FinalizerNotifier);
    // The collector's own default is one marker per processor of the machine,
    // which on a loaded machine (or one shared with the game's worker threads)
    // makes every collection of a small heap wait for threads that are not
    // scheduled. The environment variable GC_MARKERS still decides when set.
    if (std::getenv("GC_MARKERS") == nullptr)
        GC_set_markers_count(options.markers != 0 ? options.markers : DefaultMarkers());
    GC_INIT();
    GC_allow_register_threads();
    GC_set_warn_proc(&WarnProc);
    GC_set_oom_fn(&OomProc);
    if (options.initialHeapBytes != 0)
        GC_expand_hp(options.initialHeapBytes);
    uint32_t stress = options.gcStress;
    if (const char* env = std::getenv("OBJRT_GC_STRESS"))
        stress = static_cast<uint32_t>(std::strtoul(env, nullptr, 10));
    g_Stress.store(stress);
    g_GcStarted.store(true);
}

void CheckAllocationAllowed()
{
    CheckAllocation();
}
}

namespace gc
{
void* Alloc(std::size_t bytes, bool pointerFree)
{
    CheckAllocation();
    MaybeStress();
    void* p = pointerFree ? GC_MALLOC_ATOMIC(bytes) : GC_MALLOC(bytes);
    if (p == nullptr)
        OutOfMemory();
    if (pointerFree)
        std::memset(p, 0, bytes);   // atomic memory is not cleared by the collector
    return p;
}

void* AllocUncleared(std::size_t bytes)
{
    CheckAllocation();
    MaybeStress();
    void* p = GC_MALLOC_ATOMIC(bytes);
    if (p == nullptr)
        OutOfMemory();
    return p;
}

void* AllocUncollectable(std::size_t bytes, bool pointerFree)
{
    void* p = pointerFree ? GC_MALLOC_ATOMIC_UNCOLLECTABLE(bytes) : GC_MALLOC_UNCOLLECTABLE(bytes);
    if (p == nullptr)
        OutOfMemory();
    std::memset(p, 0, bytes);
    return p;
}

void FreeUncollectable(void* p)
{
    GC_FREE(p);
}

void Collect()
{
    GC_gcollect();
}

void SetStress(uint32_t everyNthAllocation)
{
    g_Stress.store(everyNthAllocation);
}

uint32_t Stress()
{
    return g_Stress.load();
}

std::size_t HeapSize()
{
    return GC_get_heap_size();
}

uint64_t CollectionCount()
{
    return GC_get_gc_no();
}

bool IsHeapPointer(const void* p)
{
    return GC_base(const_cast<void*>(p)) != nullptr;
}

int RunPendingFinalizers()
{
    g_FinalizersPending.store(false, std::memory_order_relaxed);
    return GC_invoke_finalizers();
}

bool HasPendingFinalizers()
{
    return GC_should_invoke_finalizers() != 0;
}
}

namespace detail
{
namespace
{
void GC_CALLBACK RunFinalizer(void* obj, void*)
{
    auto* o = static_cast<System::Object*>(obj);
    try
    {
        o->Finalize();
    }
    catch (...)
    {
        System::Object* exc = exceptions::FromCurrentException();
        std::string text = exc ? ManagedException(exc).what() : "unknown";
        Log(LogLevel::Error, "exception in finalizer of %s: %s", o->klass()->FullName().c_str(), text.c_str());
    }
}
}

void RegisterFinalizer(System::Object* obj)
{
    GC_register_finalizer_no_order(obj, &RunFinalizer, nullptr, nullptr, nullptr);
}

void* AllocateInstance(ClassInfo* klass)
{
    return gc::Alloc(static_cast<std::size_t>(klass->instanceSize), klass->pointerFree);
}
}
}
