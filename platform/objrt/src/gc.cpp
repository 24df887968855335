// The collector: configuration, allocation, GC-stress mode and finalizers.
#include "gc_api.h"

#include <gc/gc_disclaim.h>
#include <gc/gc_inline.h>
#include <gc/gc_mark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <link.h>
#include <sys/mman.h>
#include <sched.h>
#include <signal.h>

#include "internal.h"
#include "objrt/rooted.h"
#include "objrt/threads.h"

#if OBJRT_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

// Bounds of the coverage tables a fuzzing build's linker makes (see CoverageTables).
extern "C" {
extern char __start___sancov_cntrs[] __attribute__((weak, visibility("hidden")));
extern char __stop___sancov_cntrs[] __attribute__((weak, visibility("hidden")));
extern char __start___sancov_pcs[] __attribute__((weak, visibility("hidden")));
extern char __stop___sancov_pcs[] __attribute__((weak, visibility("hidden")));
}

namespace objrt
{
namespace gc
{
std::atomic<uint32_t> g_StressEvery{0};
__thread SmallBlockList* t_SmallBlocks = nullptr;
}

namespace
{
using gc::g_StressEvery;
std::atomic<LogSink> g_LogSink{nullptr};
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
    uint32_t every = g_StressEvery.load(std::memory_order_relaxed);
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

// Large blocks. An object over half a collector block takes whole blocks, which the
// collector carves from its block free lists on every allocation (walking them when no
// free block has the exact size) and gives back, coalesced, at each collection. So that
// growing arrays and buffers of one size do not pay that walk each time, large objects
// are allocated in two kinds of their own (scanned and pointer-free) whose blocks the
// collection does not free but hands to a cache by block count: the next allocations of
// that many blocks take them from there. Every large object is requested as whole
// blocks, so that a cached block holds any request of its count.
//
// The cache keeps its entries beside the blocks, as hidden pointers (the collector does
// not see them), and never writes into a cached block: a collection finds every cached
// block unreachable again, and touching each of thousands of cold blocks in the sweep
// was most of what the cache cost. At the start of each collection the entries not
// reused since the last one become the stale set; the sweep frees those and caches the
// blocks that died since.
constexpr std::size_t kBlockBytes = 4096;                 // the collector's block
constexpr std::size_t kLargeBytes = kBlockBytes / 2;      // larger objects take whole blocks
constexpr std::size_t kExtraBytes = 1;                    // added by the collector (interior pointers)
constexpr std::size_t kPrefetchLines = 8;                 // lines of the next cached block fetched ahead
constexpr std::size_t kMaxCachedBlocks = 32;
constexpr std::size_t kMinBudget = std::size_t(16) << 20;
constexpr std::size_t kMaxBudget = std::size_t(64) << 20;

// A list of hidden block addresses in memory of the C library: it grows inside the
// collector's sweep, which must not reach the program's operator new (that may log,
// and logging may allocate managed memory).
struct HiddenList
{
    uintptr_t* items = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;

    bool Reserve(std::size_t wanted)
    {
        if (wanted <= capacity)
            return true;
        const std::size_t grown = std::max<std::size_t>({wanted, capacity * 2, 64});
        auto* moved = static_cast<uintptr_t*>(std::realloc(items, grown * sizeof(uintptr_t)));
        if (moved == nullptr)
            return false;
        items = moved;
        capacity = grown;
        return true;
    }
    bool Push(uintptr_t hidden)
    {
        if (!Reserve(size + 1))
            return false;
        items[size++] = hidden;
        return true;
    }
    uintptr_t* begin() { return items; }
    uintptr_t* end() { return items + size; }
};

struct LargeCache
{
    std::mutex mutex;
    HiddenList free[2][kMaxCachedBlocks + 1];   // [pointer-free][block count]
    HiddenList stale;                           // sorted; only during a collection
    // The block of each count handed out last, hidden (from the cache or the collector).
    std::atomic<uintptr_t> lastOut[2][kMaxCachedBlocks + 1] = {};
    std::atomic<std::size_t> bytes{0};   // written by the sweep without the mutex
    std::atomic<std::size_t> budget{kMinBudget};
    int kinds[2] = {-1, -1};
    // From the start of a collection to its end no block is handed out: the sweep
    // works on the lists. Written under the mutex by the collecting thread, which is
    // also the thread that sweeps, so the sweep reads it (and the lists) without it.
    bool collecting = false;
};

LargeCache& Large()
{
    static LargeCache* cache = new LargeCache();
    return *cache;
}

uintptr_t Hide(void* block)
{
    return static_cast<uintptr_t>(GC_HIDE_POINTER(block));
}

// Called by the collector, holding its lock with the world running, for every
// unreachable object of the large kinds: nonzero keeps the object (in the cache).
template <bool PointerFree> int GC_CALLBACK DisclaimLarge(void* obj)
{
    LargeCache& cache = Large();
    const std::size_t count = GC_size(obj) / kBlockBytes;
    if (count == 0 || count > kMaxCachedBlocks)
        return 0;
    std::unique_lock<std::mutex> lock(cache.mutex, std::defer_lock);
    if (!cache.collecting)
        lock.lock();   // not within a collection's events: take the lists' lock
    const uintptr_t hidden = Hide(obj);
    // Cached at the collection before and not asked for since: freed now.
    if (cache.stale.size != 0 && std::binary_search(cache.stale.begin(), cache.stale.end(), hidden))
        return 0;
    const std::size_t blockBytes = count * kBlockBytes;
    const std::size_t cached = cache.bytes.load(std::memory_order_relaxed);
    if (cached + blockBytes > cache.budget.load(std::memory_order_relaxed))
        return 0;
    // A list that cannot grow frees the block.
    if (!cache.free[PointerFree][count].Push(hidden))
        return 0;
    cache.bytes.store(cached + blockBytes, std::memory_order_relaxed);
    return 1;
}

// The collector's start and end of a collection (both with the world running).
void GC_CALLBACK OnCollectionEvent(GC_EventType event)
{
    if (event != GC_EVENT_START && event != GC_EVENT_END)
        return;
    LargeCache& cache = Large();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.collecting = event == GC_EVENT_START;
    if (event == GC_EVENT_END)
    {
        cache.stale.size = 0;
        // The sweep lists blocks in address order, and a list hands out its last entry
        // first. The block handed out last before the collection is the one most likely
        // still in the processor's caches: when it lies in the first half of its list,
        // the list is turned round, so that the blocks used last are reused first (in
        // a steady pattern the order then alternates from one collection to the next).
        for (int pointerFree = 0; pointerFree < 2; ++pointerFree)
            for (std::size_t count = 1; count <= kMaxCachedBlocks; ++count)
            {
                HiddenList& list = cache.free[pointerFree][count];
                const uintptr_t last = cache.lastOut[pointerFree][count].load(std::memory_order_relaxed);
                if (list.size < 2 || last == 0)
                    continue;
                const uintptr_t* at = std::find(list.begin(), list.end(), last);
                if (at != list.end() && std::size_t(at - list.begin()) < list.size / 2)
                    std::reverse(list.begin(), list.end());
            }
        return;
    }
    // What is still in the lists was not reused since the last collection. Those of
    // its blocks that a stray word keeps alive are not in any list any more: they come
    // back as newly dead blocks when they die. When the stale set cannot be made, this
    // sweep takes the unlisted blocks for newly dead ones.
    std::size_t listed = 0;
    for (auto& kind : cache.free)
        for (HiddenList& list : kind)
            listed += list.size;
    cache.stale.size = 0;
    const bool keep = cache.stale.Reserve(listed);
    for (auto& kind : cache.free)
        for (HiddenList& list : kind)
        {
            if (keep)
            {
                std::copy(list.begin(), list.end(), cache.stale.end());
                cache.stale.size += list.size;
            }
            list.size = 0;
        }
    std::sort(cache.stale.begin(), cache.stale.end());
    cache.bytes.store(0, std::memory_order_relaxed);
}

// Small pointer-free blocks of the threads' lists: the first word scanned, nothing
// else cleared or scanned. A listed block links the next through that word, so a
// collection keeps a whole list reserved from its head; a block handed out holds its
// object's first word there (its class for the runtime's objects), which a collection
// still follows: at worst something dead is kept a cycle longer. Made once, at start-up.
int g_SmallPointerFreeKind = -1;

void InitLargeKinds()
{
    LargeCache& cache = Large();
    GC_set_on_collection_event(&OnCollectionEvent);
    // Descriptors as the collector's own normal and pointer-free kinds have.
    cache.kinds[0] = static_cast<int>(GC_new_kind(GC_new_free_list(), GC_DS_LENGTH, 1, 1));
    cache.kinds[1] = static_cast<int>(GC_new_kind(GC_new_free_list(), GC_DS_LENGTH, 0, 0));
    GC_register_disclaim_proc(cache.kinds[0], &DisclaimLarge<false>, 0);
    GC_register_disclaim_proc(cache.kinds[1], &DisclaimLarge<true>, 0);
    g_SmallPointerFreeKind = static_cast<int>(GC_new_kind(GC_new_free_list(), sizeof(void*) | GC_DS_LENGTH, 0, 0));
    // The collector makes a kind's lists of blocks to sweep when it allocates a single
    // small object of the kind; a refill of a thread's list does not. One object made
    // and dropped gives the kind its lists from the first collection on, so that a
    // block in which anything survived is swept and its dead objects reused.
    (void)GC_generic_malloc(16, g_SmallPointerFreeKind);
}

// A large object; scanned ones come cleared, pointer-free ones as they are.
void* AllocLarge(std::size_t bytes, bool pointerFree)
{
    const std::size_t count = (bytes + kExtraBytes + kBlockBytes - 1) / kBlockBytes;
    LargeCache& cache = Large();
    if (count <= kMaxCachedBlocks)
    {
        void* block = nullptr;
        uintptr_t next = 0;
        {
            std::lock_guard<std::mutex> lock(cache.mutex);
            HiddenList& list = cache.free[pointerFree][count];
            if (!cache.collecting && list.size != 0)
            {
                const uintptr_t hidden = list.items[--list.size];
                cache.lastOut[pointerFree][count].store(hidden, std::memory_order_relaxed);
                next = list.size != 0 ? list.items[list.size - 1] : 0;
                cache.bytes.fetch_sub(count * kBlockBytes, std::memory_order_relaxed);
                // Out of the list the block is reachable only through this thread: its
                // plain address is in a register or on the stack before the lock is let
                // go, where a collection starting at once sees it. Held only hidden, the
                // block looked dead to that collection, whose sweep cached it again for
                // another thread: two owners.
                block = GC_REVEAL_POINTER(hidden);
                asm volatile("" : : "r"(block) : "memory");
            }
        }
        if (block != nullptr)
        {
            // The next request of this count (a list growing again, the next buffer of
            // a kind) most likely has this size and gets the next block, which a
            // collection ago was last used: its first lines are fetched now, while the
            // caller fills this one, so that its copy starts without waiting on memory
            // (the hardware's stream prefetch follows from there). Only a few: more
            // prefetches than the core has line-fill buffers stall the caller here.
            if (next != 0)
            {
                const char* p = static_cast<const char*>(GC_REVEAL_POINTER(next));
                const std::size_t ahead = std::min<std::size_t>(bytes, kPrefetchLines * 64);
                for (std::size_t offset = 0; offset < ahead; offset += 64)
                    __builtin_prefetch(p + offset, 1, 2);
            }
            // A dead scanned block still holds what it held: cleared as the collector
            // would clear it.
            if (!pointerFree)
                std::memset(block, 0, count * kBlockBytes);
            return block;
        }
        // Half the heap, within bounds, may wait in the cache.
        cache.budget.store(std::clamp(GC_get_heap_size() / 2, kMinBudget, kMaxBudget), std::memory_order_relaxed);
    }
    void* block = GC_generic_malloc(count * kBlockBytes - kExtraBytes, cache.kinds[pointerFree]);
    if (block != nullptr && count <= kMaxCachedBlocks)
        cache.lastOut[pointerFree][count].store(Hide(block), std::memory_order_relaxed);
    return block;
}

// Refills the thread's list of a kind and size class with a block of free objects and
// returns its first. Scanned blocks come cleared but for the link.
[[gnu::noinline]] void* RefillSmallBlocks(int sizeClass, bool pointerFree)
{
    gc::SmallBlockList* list = gc::t_SmallBlocks;
    if (list == nullptr)
    {
        list = static_cast<gc::SmallBlockList*>(GC_MALLOC_UNCOLLECTABLE(sizeof(gc::SmallBlockList)));
        if (list == nullptr)
            OutOfMemory();
        gc::t_SmallBlocks = list;
    }
    // GC_malloc_many adds the collector's extra byte to a request; GC_generic_malloc_many
    // takes the whole block size.
    const std::size_t blockBytes = static_cast<std::size_t>(sizeClass) * 16;
    void* chain = nullptr;
    if (pointerFree)
        GC_generic_malloc_many(blockBytes, g_SmallPointerFreeKind, &chain);
    else
        chain = GC_malloc_many(blockBytes - kExtraBytes);
    if (chain == nullptr)
        OutOfMemory();
    (pointerFree ? list->pointerFree : list->heads)[sizeClass] = GC_NEXT(chain);
    GC_NEXT(chain) = nullptr;
    return chain;
}

// A block of the size class and kind from the thread's list, its link cleared. Out of
// the list it is reachable through the caller's register or stack, where a collection
// starting at once sees it.
[[gnu::always_inline]] inline void* TakeSmall(int sizeClass, bool pointerFree)
{
    if (gc::SmallBlockList* list = gc::t_SmallBlocks) [[likely]]
    {
        void** heads = pointerFree ? list->pointerFree : list->heads;
        if (void* p = gc::PopSmallBlock(heads, sizeClass)) [[likely]]
        {
            void* next = heads[sizeClass];
            // The next block of the list serves the next request of this size (a list
            // growing again, the next string of a loop), and a pointer-free one was last
            // touched a whole collection cycle ago: its lines are fetched now, so that the
            // next caller's copy does not wait on memory line by line.
            if (pointerFree && next != nullptr && sizeClass > 4)
                for (std::size_t offset = 0; offset < std::size_t(sizeClass) * 16; offset += 64)
                    __builtin_prefetch(static_cast<const char*>(next) + offset, 1, 2);
            return p;
        }
    }
    return RefillSmallBlocks(sizeClass, pointerFree);
}

// Scanned blocks come cleared, pointer-free ones as they are.
[[gnu::always_inline]] inline void* AllocKind(std::size_t bytes, bool pointerFree)
{
    if (bytes <= gc::kCachedBytes) [[likely]]
        return TakeSmall(gc::SmallClass(bytes), pointerFree);
    if (bytes > kLargeBytes)
        return AllocLarge(bytes, pointerFree);
    return pointerFree ? GC_MALLOC_ATOMIC(bytes) : GC_MALLOC(bytes);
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
// Two markers when this process may run on two processors or more, else one. In
// GC-stress mode one: each collection there is of a heap that barely changed since
// the last, and a second marker only adds its wake-ups to every allocation.
unsigned DefaultMarkers(uint32_t stress)
{
    cpu_set_t set;
    if (stress != 0 || (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) < 2))
        return 1;
    return 2;
}

// Which loaded segments are roots. Managed references live on the collected heap, in
// uncollectable blocks (the statics blocks), on the stacks and in the program's own
// data (the program's and the build's shared libraries'); the static data of the shared libraries the process loads (the C and C++
// runtimes, the GL driver, codecs: megabytes in a player or a test program) holds none,
// and scanning it was most of the cost of a collection of a small heap. The
// collector's own segments stay roots, for the structures it keeps there.
int GC_CALLBACK IsStaticRoot(const char* loaderName, void*, std::size_t)
{
    if (objrt::detail::IsOwnModule(loaderName))
        return 1;   // the program and its own libraries
    char copy[4097];
    const char* file = objrt::detail::CopyLoaderName(loaderName, copy, sizeof copy) ? copy : loaderName;
    const char* slash = std::strrchr(file, '/');
    return std::strncmp(slash != nullptr ? slash + 1 : file, "libgc.so", 8) == 0;
}

// Parts of the program's own data that can hold no managed reference are kept out of
// the roots. Every collection reads all of the roots, and in a test program these were
// most of what a collection of a small heap read: the lazy-binding table of each own
// module (function addresses, written only by the dynamic loader) and the class
// registration records (names, functions, class slots). Everything else in the modules'
// data stays a root, so a reference kept there against the memory rule is still seen.
struct AddressRange
{
    uintptr_t start;
    uintptr_t end;
};

// The collector aborts when its table of excluded ranges is full (512 entries in its
// default configuration, a few of them its own); the largest ranges are taken first.
constexpr std::size_t kMaxExcludedRanges = 384;

bool InWritableSegment(const dl_phdr_info* info, uintptr_t start, uintptr_t end)
{
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) == 0)
            continue;
        const uintptr_t first = info->dlpi_addr + segment.p_vaddr;
        if (start >= first && end <= first + segment.p_memsz)
            return true;
    }
    return false;
}

// A build instrumented for coverage-guided fuzzing carries the compiler's coverage
// tables in its writable data: a counter per edge and a table of every edge's code
// address (tens of megabytes in a fuzzed game program, more than the rest of its data).
// They hold no managed reference, and reading them was most of a collection there. The
// linker names each table's bounds when the program has it (declared above); elsewhere
// they are null.
std::array<AddressRange, 2> CoverageTables()
{
    return {AddressRange{reinterpret_cast<uintptr_t>(__start___sancov_cntrs), reinterpret_cast<uintptr_t>(__stop___sancov_cntrs)},
            AddressRange{reinterpret_cast<uintptr_t>(__start___sancov_pcs), reinterpret_cast<uintptr_t>(__stop___sancov_pcs)}};
}

// The lazy-binding table of each own module: three words of the loader's, then one
// function address for each of the module's lazily bound calls.
int CollectBindingTable(dl_phdr_info* info, std::size_t, void* context)
{
    if (!objrt::detail::IsOwnModule(info->dlpi_name))
        return 0;
    const ElfW(Dyn)* dynamic = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    if (dynamic == nullptr)
        return 0;
    uintptr_t table = 0;
    std::size_t relocationBytes = 0;
    std::size_t relocationSize = sizeof(ElfW(Rela));
    for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry)
    {
        if (entry->d_tag == DT_PLTGOT)
            table = entry->d_un.d_ptr;
        else if (entry->d_tag == DT_PLTRELSZ)
            relocationBytes = entry->d_un.d_val;
        else if (entry->d_tag == DT_PLTREL && entry->d_un.d_val == DT_REL)
            relocationSize = sizeof(ElfW(Rel));
    }
    if (table == 0 || relocationBytes == 0)
        return 0;
    const std::size_t bytes = (3 + relocationBytes / relocationSize) * sizeof(void*);
    // The loader writes the table's run-time address into the dynamic section of most
    // modules; where it does not, the entry is relative to the module's base. Only a
    // range lying wholly in one of the module's writable segments is taken.
    for (const uintptr_t start : {table, table + info->dlpi_addr})
        if (InWritableSegment(info, start, start + bytes))
        {
            static_cast<std::vector<AddressRange>*>(context)->push_back({start, start + bytes});
            break;
        }
    return 0;
}

void ExcludeFixedData()
{
    std::vector<AddressRange> ranges;
    dl_iterate_phdr(&CollectBindingTable, &ranges);
    for (const AddressRange& range : CoverageTables())
        if (range.start < range.end)
            ranges.push_back(range);
    objrt::detail::ForEachRegistrar(
        [](const void* record, std::size_t bytes, void* context) {
            const auto start = reinterpret_cast<uintptr_t>(record);
            static_cast<std::vector<AddressRange>*>(context)->push_back({start, start + bytes});
        },
        &ranges);
    // Records next to each other make one range.
    std::sort(ranges.begin(), ranges.end(), [](const AddressRange& a, const AddressRange& b) { return a.start < b.start; });
    std::vector<AddressRange> merged;
    for (const AddressRange& range : ranges)
    {
        if (!merged.empty() && range.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, range.end);
        else
            merged.push_back(range);
    }
    if (merged.size() > kMaxExcludedRanges)
    {
        std::nth_element(merged.begin(), merged.begin() + kMaxExcludedRanges, merged.end(),
                         [](const AddressRange& a, const AddressRange& b) { return a.end - a.start > b.end - b.start; });
        merged.resize(kMaxExcludedRanges);
        std::sort(merged.begin(), merged.end(), [](const AddressRange& a, const AddressRange& b) { return a.start < b.start; });
    }
    for (const AddressRange& range : merged)
        GC_exclude_static_roots(reinterpret_cast<void*>(range.start), reinterpret_cast<void*>(range.end));
}
}

namespace gc
{
void ReleaseSmallBlocks();
}

namespace detail
{
void AddPendingRoots();

void GcInit(const InitOptions& options)
{
    GC_set_handle_fork(1);
    GC_set_all_interior_pointers(1);
    GC_set_finalize_on_demand(1);
    GC_set_finalizer_notifier(&FinalizerNotifier);
    uint32_t stress = options.gcStress;
    if (const char* env = std::getenv("OBJRT_GC_STRESS"))
        stress = static_cast<uint32_t>(std::strtoul(env, nullptr, 10));
    // The collector's own default is one marker per processor of the machine,
    // which on a loaded machine (or one shared with the game's worker threads)
    // makes every collection of a small heap wait for threads that are not
    // scheduled. The environment variable GC_MARKERS still decides when set.
    if (std::getenv("GC_MARKERS") == nullptr)
        GC_set_markers_count(options.markers != 0 ? options.markers : DefaultMarkers(stress));
    // The callback runs with the world stopped: the program's own modules are found now.
    OwnModulesKnown();
    GC_register_has_static_roots_callback(&IsStaticRoot);
#if OBJRT_THREAD_SANITIZER
    // The race detector holds a signal from another thread back until the thread it is
    // for enters a call the detector knows to block in. A thread waiting for a mutex that
    // a stopped thread holds never gets there, so the collector's stop signal would go
    // unanswered ("Signals delivery fails constantly"). The signals it counts as raised by
    // the thread itself, SIGSYS among them, it delivers at once: the collector stops the
    // world with that one in these builds (nothing else here uses it).
    GC_set_suspend_signal(SIGSYS);
#endif
    GC_INIT();
    ExcludeFixedData();
    AddPendingRoots();
    GC_allow_register_threads();
#if OBJRT_ADDRESS_SANITIZER
    // Registered after the sanitizer's own exit handler, so run before its leak check.
    std::atexit([] { gc::ShowHeapToLeakChecker(); });
#endif
    GC_set_warn_proc(&WarnProc);
    GC_set_oom_fn(&OomProc);
    InitLargeKinds();
    if (options.initialHeapBytes != 0)
        GC_expand_hp(options.initialHeapBytes);
    g_StressEvery.store(stress);
    g_GcStarted.store(true);
}

void CheckAllocationAllowed()
{
    CheckAllocation();
}

void ReleaseThreadSmallBlocks()
{
    gc::ReleaseSmallBlocks();
}
}

namespace gc
{
void* Alloc(std::size_t bytes, bool pointerFree)
{
    CheckAllocation();
    MaybeStress();
    void* p = AllocKind(bytes, pointerFree);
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
    void* p = AllocKind(bytes, true);
    if (p == nullptr)
        OutOfMemory();
    return p;
}

void ReleaseSmallBlocks()
{
    // The blocks left in the list become garbage with it.
    if (SmallBlockList* list = t_SmallBlocks)
    {
        t_SmallBlocks = nullptr;
        GC_FREE(list);
    }
}

void* AllocSmallSlow(int sizeClass)
{
    CheckAllocation();
    MaybeStress();
    return TakeSmall(sizeClass, false);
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

namespace
{
// Ranges registered before the collector starts, handed to it at start-up (the first
// test fixture is made before the player it sets up starts the runtime).
struct PendingRoots
{
    std::mutex lock;
    bool started = false;
    std::vector<std::pair<char*, char*>> ranges;
};
PendingRoots& Pending()
{
    static PendingRoots* s_Pending = new PendingRoots();   // outlives every static destructor
    return *s_Pending;
}
}

void AddRoots(void* begin, void* end)
{
    PendingRoots& pending = Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    if (pending.started)
        GC_add_roots(begin, end);
    else
        pending.ranges.emplace_back(static_cast<char*>(begin), static_cast<char*>(end));
}

void RemoveRoots(void* begin, void* end)
{
    PendingRoots& pending = Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    if (pending.started)
    {
        GC_remove_roots(begin, end);
        return;
    }
    auto& ranges = pending.ranges;
    ranges.erase(std::remove(ranges.begin(), ranges.end(),
                             std::pair<char*, char*>(static_cast<char*>(begin), static_cast<char*>(end))),
                 ranges.end());
}
}

namespace detail
{
void AddPendingRoots()
{
    gc::PendingRoots& pending = gc::Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    for (const auto& [begin, end] : pending.ranges)
        GC_add_roots(begin, end);
    pending.ranges.clear();
    pending.ranges.shrink_to_fit();
    pending.started = true;
}
}

void* Rooted::operator new(std::size_t size)
{
    void* p = ::operator new(size);
    gc::AddRoots(p, static_cast<char*>(p) + size);
    return p;
}

void Rooted::operator delete(void* p, std::size_t size) noexcept
{
    gc::RemoveRoots(p, static_cast<char*>(p) + size);
    ::operator delete(p);
}

namespace gc
{

void Collect()
{
    GC_gcollect();
}

void SetStress(uint32_t everyNthAllocation)
{
    g_StressEvery.store(everyNthAllocation);
}

uint32_t Stress()
{
    return g_StressEvery.load();
}

std::size_t HeapSize()
{
    return GC_get_heap_size();
}

std::size_t AllocatedBytes()
{
    GC_word heap = 0, free = 0, unmapped = 0, sinceCollection = 0, total = 0;
    GC_get_heap_usage_safe(&heap, &free, &unmapped, &sinceCollection, &total);
    return heap > free ? static_cast<std::size_t>(heap - free) : 0;
}

std::size_t CachedLargeBytes()
{
    return Large().bytes.load(std::memory_order_relaxed);
}

uint64_t CollectionCount()
{
    return GC_get_gc_no();
}

bool IsHeapPointer(const void* p)
{
    return GC_base(const_cast<void*>(p)) != nullptr;
}

namespace
{
// What the leak checker is shown of the collector's heap: the live objects (neighbours
// joined, sorted), and one copy of their bytes registered as its only root region.
//
// The checker reads the process's memory map again for every root region it scans, so
// regions registered object by object (tens of thousands after a long fuzzing run) made
// its check at exit take minutes. One region holding the live objects' words finds the
// same native blocks: the checker looks at the values a region holds, not where it is.
// The copy is taken at exit, before the check; what a managed object is given after it
// (by a static destructor that runs later) is not seen.
struct LeakCheckRegions
{
    std::mutex lock;
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    void* copy = nullptr;
    std::size_t copyBytes = 0;
};
[[maybe_unused]] LeakCheckRegions& LeakRegions()
{
    static auto* regions = new LeakCheckRegions();   // outlives every static destructor
    return *regions;
}

[[maybe_unused]] void GC_CALLBACK AddLiveObject(void* obj, std::size_t bytes, void* data)
{
    // Every kind, pointer-free ones too: a native record's address is often kept in an
    // integer field of an object that holds no managed reference.
    auto* ranges = static_cast<std::vector<std::pair<uintptr_t, uintptr_t>>*>(data);
    const auto begin = reinterpret_cast<uintptr_t>(obj);
    if (!ranges->empty() && ranges->back().second == begin)
        ranges->back().second = begin + bytes;
    else
        ranges->emplace_back(begin, begin + bytes);
}

// The live objects and a copy of their bytes, taken under the collector's lock so that
// no collection frees or moves one between the listing and the copy.
struct LiveObjects
{
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    void* copy = nullptr;
    std::size_t bytes = 0;
};

[[maybe_unused]] void* GC_CALLBACK CopyLiveObjects(void* data)
{
    auto* live = static_cast<LiveObjects*>(data);
    GC_enumerate_reachable_objects_inner(&AddLiveObject, &live->ranges);
    std::size_t bytes = 0;
    for (const auto& range : live->ranges)
        bytes += range.second - range.first;
    if (bytes == 0)
        return nullptr;
    // Pages of their own, outside the C library's heap: the checker scans a root region,
    // it does not take it for a block that could leak.
    void* copy = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED)
        return nullptr;
    auto* out = static_cast<char*>(copy);
    for (const auto& range : live->ranges)
    {
        std::memcpy(out, reinterpret_cast<const void*>(range.first), range.second - range.first);
        out += range.second - range.first;
    }
    live->copy = copy;
    live->bytes = bytes;
    return nullptr;
}
}

std::size_t ShowHeapToLeakChecker()
{
#if OBJRT_ADDRESS_SANITIZER
    // What a collection leaves marked is what is alive (the uncollectable blocks, such
    // as the statics blocks, always are).
    GC_gcollect();
    LiveObjects live;
    GC_call_with_alloc_lock(&CopyLiveObjects, &live);
    std::sort(live.ranges.begin(), live.ranges.end());
    LeakCheckRegions& regions = LeakRegions();
    std::lock_guard<std::mutex> guard(regions.lock);
    if (regions.copy)
    {
        __lsan_unregister_root_region(regions.copy, regions.copyBytes);
        munmap(regions.copy, regions.copyBytes);
    }
    if (live.copy)
        __lsan_register_root_region(live.copy, live.bytes);
    regions.copy = live.copy;
    regions.copyBytes = live.bytes;
    regions.ranges.swap(live.ranges);
    return live.bytes;
#else
    return 0;
#endif
}

std::size_t LeakCheckerRegionCount()
{
    LeakCheckRegions& regions = LeakRegions();
    std::lock_guard<std::mutex> guard(regions.lock);
    return regions.copy != nullptr ? 1 : 0;
}

bool LeakCheckerSees(const void* p)
{
    LeakCheckRegions& regions = LeakRegions();
    std::lock_guard<std::mutex> guard(regions.lock);
    const auto at = reinterpret_cast<uintptr_t>(p);
    const auto next = std::upper_bound(regions.ranges.begin(), regions.ranges.end(), at,
                                       [](uintptr_t a, const std::pair<uintptr_t, uintptr_t>& r) { return a < r.first; });
    return next != regions.ranges.begin() && at < std::prev(next)->second;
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

bool IsPointerFreeKind(int kind)
{
    // The collector's PTRFREE kind, the large one and the small one of the threads' lists.
    return kind == 0 || kind == Large().kinds[1] || kind == g_SmallPointerFreeKind;
}

void RegisterFinalizer(System::Object* obj)
{
    GC_register_finalizer_no_order(obj, &RunFinalizer, nullptr, nullptr, nullptr);
}

void UnregisterFinalizer(System::Object* obj)
{
    GC_register_finalizer_no_order(obj, nullptr, nullptr, nullptr, nullptr);
}

void* AllocateInstance(ClassInfo* klass)
{
    // Small scanned instances (most script objects, enumerators, closures) come from
    // the thread's lists inline; pointer-free ones from the pointer-free lists.
    const auto size = static_cast<std::size_t>(klass->instanceSize);
    if (!klass->pointerFree && size <= gc::kCachedBytes)
        return gc::AllocSmall(gc::SmallClass(size));
    return gc::Alloc(size, klass->pointerFree);
}
}
}
