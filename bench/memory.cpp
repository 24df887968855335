// Allocator throughput: the engine's default and dynamic-heap allocators (and the
// manager's routing on top of them) beside glibc malloc/free, on one thread (paired:
// glibc and the allocator take turns within each iteration) and on four (beside
// glibc's own run); and TempAlloc and the Default label for short-lived blocks. A
// summary at the end prints each figure as a ratio to glibc.
#include "runtime/core/memory/HeapAllocators.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/memory/StackAllocator.h"
#include "runtime/core/memory/ThreadBlockCache.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kBatch = 256;

// Shared by all threads of a run, like the engine's allocators.
VantaDefaultAllocator<LowLevelAllocator>& DefaultHeap()
{
    static auto* heap = new VantaDefaultAllocator<LowLevelAllocator>("BENCH_DEFAULT");
    return *heap;
}

DynamicHeapAllocator<LowLevelAllocator>& DynamicHeap()
{
    static auto* heap = new DynamicHeapAllocator<LowLevelAllocator>(1024 * 1024, 0, true, "BENCH_DYNAMIC");
    return *heap;
}

// Request sizes: small (16 to 128 bytes) or mixed (16 bytes to 16 KB, most of them small).
std::vector<size_t> Sizes(bool mixed, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<size_t> sizes(kBatch);
    for (size_t& size : sizes)
    {
        if (!mixed)
            size = 16 + random() % 113;
        else
        {
            int log = 4 + static_cast<int>(random() % 11); // 16 B .. 16 KB, uniform in log2
            size = (size_t(1) << log) + random() % (size_t(1) << log);
            if (size > 16384)
                size = 16384;
        }
    }
    return sizes;
}

struct Glibc
{
    static void* Allocate(size_t size) { return std::malloc(size); }
    static void Free(void* p) { std::free(p); }
};
struct Default
{
    static void* Allocate(size_t size) { return DefaultHeap().Allocate(size, 16); }
    static void Free(void* p) { DefaultHeap().Deallocate(p); }
};
struct Dynamic
{
    static void* Allocate(size_t size) { return DynamicHeap().Allocate(size, 16); }
    static void Free(void* p) { DynamicHeap().Deallocate(p); }
};
// Through the manager: label lookup, Contains on free, then the allocator.
struct LabelDefault
{
    static void* Allocate(size_t size) { return AllocateWithLabel(size, 16, kMemDefault); }
    static void Free(void* p) { FreeWithLabel(p, kMemDefault); }
};
struct LabelNewDelete
{
    static void* Allocate(size_t size) { return AllocateWithLabel(size, 16, kMemNewDelete); }
    static void Free(void* p) { FreeWithLabel(p, kMemNewDelete); }
};

// From the calling thread's stack.
struct LabelTempAlloc
{
    static void* Allocate(size_t size) { return AllocateWithLabel(size, 16, kMemTempAlloc); }
    static void Free(void* p) { FreeWithLabel(p, kMemTempAlloc); }
};

// Each run starts from a settled heap, whatever ran before it: the calling thread's
// block cache is emptied and glibc gives back what it can, so that blocks left
// scattered by an earlier run of mixed sizes neither slow down nor speed up this one.
void SettleHeap()
{
    ThreadBlockCache::TrimCurrentThread();
    malloc_trim(0);
}

// A batch of blocks taken, then given back in the order taken.
template <class Ops> void Batch(const std::vector<size_t>& sizes, std::vector<void*>& blocks)
{
    for (int i = 0; i < kBatch; ++i)
    {
        blocks[i] = Ops::Allocate(sizes[i]);
        *static_cast<char*>(blocks[i]) = 1;
    }
    for (int i = 0; i < kBatch; ++i)
        Ops::Free(blocks[i]);
}

// Short-lived scratch memory: four blocks taken and given back last in first out, kRounds times.
constexpr int kShortLivedRounds = 64;
template <class Ops> void ShortLived()
{
    static const size_t kSizes[4] = {64, 256, 1024, 200};
    void* blocks[4];
    for (int round = 0; round < kShortLivedRounds; ++round)
    {
        for (int i = 0; i < 4; ++i)
        {
            blocks[i] = Ops::Allocate(kSizes[i]);
            *static_cast<char*>(blocks[i]) = 1;
        }
        for (int i = 3; i >= 0; --i)
            Ops::Free(blocks[i]);
    }
}

// Several threads at once, each with its own batch; compared with the glibc row of the
// same pattern and thread count.
template <class Ops> void BM_Batch(benchmark::State& state)
{
    SettleHeap();
    std::vector<size_t> sizes = Sizes(state.range(0) != 0, 17u + static_cast<unsigned>(state.thread_index()));
    std::vector<void*> blocks(kBatch);
    for (auto _ : state)
        Batch<Ops>(sizes, blocks);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// One thread, paired with glibc: each iteration times the same work done by glibc and
// by the allocator (in turns, so neither always goes first). The row's time is the
// allocator's; glibc's rate over the same iterations is its paired baseline.
template <class Ops, class Work> void RunPaired(benchmark::State& state, Work work, int64_t itemsPerIteration)
{
    using Clock = std::chrono::steady_clock;
    double baselineSeconds = 0;
    bool glibcFirst = true;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        if (glibcFirst)
            work.template operator()<Glibc>();
        else
            work.template operator()<Ops>();
        Clock::time_point middle = Clock::now();
        if (glibcFirst)
            work.template operator()<Ops>();
        else
            work.template operator()<Glibc>();
        Clock::time_point end = Clock::now();
        double first = std::chrono::duration<double>(middle - start).count();
        double second = std::chrono::duration<double>(end - middle).count();
        baselineSeconds += glibcFirst ? first : second;
        state.SetIterationTime(glibcFirst ? second : first);
        glibcFirst = !glibcFirst;
    }
    double items = static_cast<double>(state.iterations() * itemsPerIteration);
    state.SetItemsProcessed(state.iterations() * itemsPerIteration);
    state.counters[vanta::bench::RatioReporter::kPairedBaseline] = items / baselineSeconds;
}

template <class Ops> void BM_PairedBatch(benchmark::State& state)
{
    SettleHeap();
    std::vector<size_t> sizes = Sizes(state.range(0) != 0, 17u);
    std::vector<void*> blocks(kBatch);
    RunPaired<Ops>(
        state, [&]<class O>() { Batch<O>(sizes, blocks); }, kBatch);
}

template <class Ops> void BM_PairedShortLived(benchmark::State& state)
{
    SettleHeap();
    RunPaired<Ops>(
        state, []<class O>() { ShortLived<O>(); }, int64_t(4) * kShortLivedRounds);
}

// One thread: paired with glibc. Four threads: beside the glibc row of four threads.
void RegisterBatch(const char* name, void (*paired)(benchmark::State&), void (*threaded)(benchmark::State&))
{
    for (int mixed = 0; mixed < 2; ++mixed)
    {
        std::string full = std::string("Batch/") + (mixed ? "mixed/" : "small/") + name;
        if (paired)
            benchmark::RegisterBenchmark(full.c_str(), paired)->Arg(mixed)->UseManualTime();
        benchmark::RegisterBenchmark(full.c_str(), threaded)->Arg(mixed)->Threads(4)->UseRealTime();
    }
}

// The rows of four threads are compared with glibc's row of the same pattern; the
// single-thread rows carry their paired baseline.
std::string MemoryBaselineOf(const std::string& name)
{
    // Batch/<pattern>/<allocator>/<arg>/real_time/threads:N
    size_t first = name.find('/', 6);
    size_t second = name.find('/', first + 1);
    return name.substr(0, first + 1) + "glibc" + name.substr(second);
}
} // namespace

int main(int argc, char** argv)
{
    // glibc raises its mmap and trim thresholds the first time a large mapped block is
    // freed; until then a batch of mixed sizes that ends with a free top can be trimmed
    // and faulted in again every round (thousands of brk calls a second, depending on
    // where earlier benchmarks left the heap's top). Set the thresholds such a process
    // has (mapped blocks from 4 MB, trimming from 8 MB), so that the baseline is
    // measured at its best whatever ran before it.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);

    // Engine start-up: the main thread sets the standard allocators up and gets its TempAlloc stack.
    GetAllocationManager().PrepareThread(0);

    RegisterBatch("glibc", nullptr, &BM_Batch<Glibc>);
    RegisterBatch("default", &BM_PairedBatch<Default>, &BM_Batch<Default>);
    RegisterBatch("dynamic", &BM_PairedBatch<Dynamic>, &BM_Batch<Dynamic>);
    RegisterBatch("label-Default", &BM_PairedBatch<LabelDefault>, &BM_Batch<LabelDefault>);
    RegisterBatch("label-NewDelete", &BM_PairedBatch<LabelNewDelete>, &BM_Batch<LabelNewDelete>);
    benchmark::RegisterBenchmark("ShortLived/label-Default", &BM_PairedShortLived<LabelDefault>)->UseManualTime();
    benchmark::RegisterBenchmark("ShortLived/label-TempAlloc", &BM_PairedShortLived<LabelTempAlloc>)->UseManualTime();

    // Many short repetitions run randomly interleaved and each figure is the median of its
    // repetitions, so that load from elsewhere on the machine (and a virtual machine's
    // changes of speed) hit the allocators and their glibc baselines alike.
    std::vector<char*> args = vanta::bench::WithDefaultFlags(
        argc, argv,
        {"--benchmark_repetitions=15", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.04"});
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    vanta::bench::RatioReporter reporter("Throughput relative to glibc malloc/free in the same run (higher is faster):",
                                         MemoryBaselineOf);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
