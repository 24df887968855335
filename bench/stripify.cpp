// The stripifier's two costs: its radix sorter on 1M random signed keys beside
// std::sort of the same keys (and std::stable_sort of an index permutation, which
// gives the sorter's exact output), and stripifying a grid of 100,352 triangles
// (224 x 224 quads) beside std::sort of the grid's 301,056 edge keys, the comparison
// sort its adjacency build replaces.
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/utility/RadixSort.h"
#include "runtime/core/utility/TriangleStripifier.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace
{
// 1,048,576 keys, the "1M" of the report.
constexpr int kKeys = 1 << 20;
// Quads per side, so a row has 225 vertices and the grid 50,625.
constexpr uint32_t kGrid = 224;

// The fixed seed gives each sort benchmark the same keys, so their rates can be compared.
std::vector<int32_t> RandomKeys()
{
    std::mt19937 random(42);
    std::vector<int32_t> keys(kKeys);
    // The cast keeps the generator's 32 bits, so about half the keys come out negative and the
    // sorters must order by sign. With 2^20 draws from 2^32 values, roughly 128 equal pairs are
    // expected.
    for (int32_t& key : keys)
        key = static_cast<int32_t>(random());
    return keys;
}

std::vector<uint32_t> GridTriangles()
{
    std::vector<uint32_t> indices;
    for (uint32_t y = 0; y < kGrid; ++y)
        for (uint32_t x = 0; x < kGrid; ++x)
        {
            // Vertices are numbered row by row. The first quad has corners 0, 1, 225 and 226 and
            // gives triangles (0, 1, 225) and (1, 226, 225), which wind the same way and share the
            // diagonal 1-225.
            uint32_t v0 = y * (kGrid + 1) + x, v1 = v0 + 1, v2 = v0 + kGrid + 1, v3 = v2 + 1;
            indices.insert(indices.end(), {v0, v1, v2, v1, v3, v2});
        }
    return indices;
}

void BM_RadixSort(benchmark::State& state)
{
    std::vector<int32_t> keys = RandomKeys();
    for (auto _ : state)
    {
        // Building and destroying the sorter is therefore part of the measured time.
        IndexRadixSorter sorter; // a fresh sorter: the ranks start from the identity
        benchmark::DoNotOptimize(sorter.Sort(keys.data(), kKeys).GetRanks());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_StdSort(benchmark::State& state)
{
    std::vector<int32_t> keys = RandomKeys();
    std::vector<int32_t> work(kKeys);
    for (auto _ : state)
    {
        // Sorting is in place, so the keys are restored each time; otherwise later iterations
        // would sort sorted data. The copy is timed too.
        std::copy(keys.begin(), keys.end(), work.begin());
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_StdStableSortIndices(benchmark::State& state)
{
    std::vector<int32_t> keys = RandomKeys();
    std::vector<uint32_t> ranks(kKeys);
    for (auto _ : state)
    {
        // Equal keys keep ascending index order only because the stable sort starts from the
        // identity.
        std::iota(ranks.begin(), ranks.end(), 0u);
        std::stable_sort(ranks.begin(), ranks.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(ranks.data());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_StripifyGrid(benchmark::State& state)
{
    std::vector<uint32_t> indices = GridTriangles();
    StripifierInput input;
    input.faceCount = static_cast<uint32_t>(indices.size() / 3);
    // A raw pointer into indices, which must stay alive and unresized through the loop.
    input.indices32 = indices.data();
    for (auto _ : state)
    {
        TriangleStripifier stripifier;
        StripifierResult result;
        // Init must succeed before Compute runs; the short circuit skips Compute otherwise.
        if (!stripifier.Init(input) || !stripifier.Compute(result))
            state.SkipWithError("stripifying failed");
        benchmark::DoNotOptimize(result.vertices);
    }
    state.SetItemsProcessed(state.iterations() * input.faceCount);
}

void BM_StdSortGridEdges(benchmark::State& state)
{
    std::vector<uint32_t> indices = GridTriangles();
    std::vector<uint64_t> edges;
    for (size_t t = 0; t < indices.size(); t += 3)
        for (int k = 0; k < 3; ++k)
        {
            // k = 0, 1, 2 picks corner pairs (0,1), (0,2) and (1,2).
            uint32_t a = indices[t + (k == 2 ? 1 : 0)], b = indices[t + (k == 0 ? 1 : 2)];
            // The larger vertex fills the high 32 bits and the smaller the low, so direction
            // doesn't matter: the diagonal is 225 << 32 | 1 from both its triangles, and sorting
            // puts the two copies side by side.
            edges.push_back(static_cast<uint64_t>(std::max(a, b)) << 32 | std::min(a, b));
        }
    std::vector<uint64_t> work(edges.size());
    for (auto _ : state)
    {
        std::copy(edges.begin(), edges.end(), work.begin());
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    // Per triangle, as the stripifier's figure.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(indices.size() / 3));
}
}

int main(int argc, char** argv)
{
    GetAllocationManager().PrepareThread(0);
    benchmark::RegisterBenchmark("StdSort", &BM_StdSort)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RadixSort", &BM_RadixSort)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StdStableSortIndices", &BM_StdStableSortIndices)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StdSortGridEdges", &BM_StdSortGridEdges)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StripifyGrid", &BM_StripifyGrid)->Unit(benchmark::kMillisecond);
    std::vector<char*> args = vanta::bench::WithDefaultFlags(
        argc, argv,
        {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2"});
    // The count leaves out the last element of args. It is a variable because Initialize lowers it
    // as it removes the flags it recognises.
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    vanta::bench::RatioReporter reporter(
        "Rate relative to the baseline (higher is faster): sorts of 1M keys against std::sort of the keys; "
        "stripifying the 100,352-triangle grid against std::sort of its edge keys:",
        [](const std::string& name) -> std::string {
            // A prefix test, since reported names can carry suffixes such as _mean.
            if (name.rfind("StripifyGrid", 0) == 0)
                return "StdSortGridEdges";
            if (name.rfind("RadixSort", 0) == 0 || name.rfind("StdStableSortIndices", 0) == 0)
                return "StdSort";
            // The two baselines themselves end up here.
            return "";
        });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
