// The class library: Dictionary, HashSet, Stack and List operations beside
// std::unordered_map, std::unordered_set and std::vector, and number formatting
// beside snprintf, each pair measured in the same run. A summary prints each figure as a ratio to its baseline.
#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/StackQueue.h"
#include "objrt/fmt.h"
#include "objrt/gc.h"

namespace
{
using System::Collections::Generic::Dictionary;
using System::Collections::Generic::HashSet;
using System::Collections::Generic::List;
using System::Collections::Generic::Stack;

constexpr int32_t kKeys = 1024;

// Build a dictionary of kKeys int keys, then look every key up.
void BM_DictionaryIntManaged(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto d = objrt::New<Dictionary<int32_t, int32_t>>();
        for (int32_t i = 0; i < kKeys; ++i)
            d->set_Item(i * 7, i);
        int64_t sum = 0;
        for (int32_t i = 0; i < kKeys; ++i)
        {
            int32_t v = 0;
            d->TryGetValue(i * 7, v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys * 2);
}

void BM_DictionaryIntStd(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unordered_map<int32_t, int32_t> d;
        for (int32_t i = 0; i < kKeys; ++i)
            d[i * 7] = i;
        int64_t sum = 0;
        for (int32_t i = 0; i < kKeys; ++i)
        {
            auto it = d.find(i * 7);
            sum += it != d.end() ? it->second : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys * 2);
}

// One set emptied and refilled with the same kKeys int keys (a queue cleared every
// frame), each key added twice (the second add finds it).
void BM_HashSetRefillManaged(benchmark::State& state)
{
    auto set = objrt::New<HashSet<int32_t>>();
    for (auto _ : state)
    {
        set->Clear();
        int32_t added = 0;
        for (int32_t i = 0; i < kKeys; ++i)
            added += set->Add(i * 7) + set->Add(i * 7);
        benchmark::DoNotOptimize(added);
    }
    state.SetItemsProcessed(state.iterations() * kKeys * 2);
}

void BM_HashSetRefillStd(benchmark::State& state)
{
    std::unordered_set<int32_t> set;
    for (auto _ : state)
    {
        set.clear();
        int32_t added = 0;
        for (int32_t i = 0; i < kKeys; ++i)
            added += set.insert(i * 7).second + set.insert(i * 7).second;
        benchmark::DoNotOptimize(added);
    }
    state.SetItemsProcessed(state.iterations() * kKeys * 2);
}

// kKeys objects pushed onto one stack, then each peeked at and popped (a pool's
// hand-outs and returns).
void BM_StackManaged(benchmark::State& state)
{
    auto objects = objrt::Array<objrt::Ref<System::Object>>::New(kKeys);   // kept alive by the collector
    for (int32_t i = 0; i < kKeys; ++i)
        (*objects)[i] = objrt::New<System::Object>();
    auto stack = objrt::New<Stack<objrt::Ref<System::Object>>>();
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kKeys; ++i)
            stack->Push((*objects)[i]);
        int64_t same = 0;
        while (stack->get_Count() > 0)
        {
            System::Object* top = stack->Peek().Raw();
            same += stack->Pop().Raw() == top;
        }
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(state.iterations() * kKeys * 2);
}

void BM_StackStd(benchmark::State& state)
{
    auto objects = objrt::Array<objrt::Ref<System::Object>>::New(kKeys);   // kept alive by the collector
    for (int32_t i = 0; i < kKeys; ++i)
        (*objects)[i] = objrt::New<System::Object>();
    std::vector<System::Object*> stack;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kKeys; ++i)
            stack.push_back((*objects)[i].Raw());
        int64_t same = 0;
        while (!stack.empty())
        {
            System::Object* top = stack.back();
            same += stack.back() == top;
            stack.pop_back();
        }
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(state.iterations() * kKeys * 2);
}

// Lookups by string key (the player-state dictionary shape), the stored keys made
// once. The lookups use fresh keys equal to the stored ones, as keys read or built
// elsewhere are: not the same objects (which would compare by identity), and made
// anew for each pass (untimed) so that no probe brings a hash cached by an earlier
// lookup; the standard map hashes its probe on every lookup too.
void BM_DictionaryStringManaged(benchmark::State& state)
{
    std::vector<std::string> names;
    auto keys = objrt::Array<objrt::Ref<System::String>>::New(kKeys);
    auto probes = objrt::Array<objrt::Ref<System::String>>::New(kKeys);
    for (int32_t i = 0; i < kKeys; ++i)
    {
        names.push_back("key_" + std::to_string(i));
        (*keys)[i] = System::String::NewUtf8(names.back());
    }
    auto d = objrt::New<Dictionary<objrt::Ref<System::String>, int32_t>>();
    for (int32_t i = 0; i < kKeys; ++i)
        d->Add((*keys)[i], i);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int32_t i = 0; i < kKeys; ++i)
            (*probes)[i] = System::String::NewUtf8(names[static_cast<std::size_t>(i)]);
        state.ResumeTiming();
        int64_t sum = 0;
        for (int32_t i = 0; i < kKeys; ++i)
            sum += d->get_Item((*probes)[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_DictionaryStringStd(benchmark::State& state)
{
    std::vector<std::u16string> keys;
    for (int32_t i = 0; i < kKeys; ++i)
    {
        std::string k = "key_" + std::to_string(i);
        keys.emplace_back(k.begin(), k.end());
    }
    std::unordered_map<std::u16string, int32_t> d;
    for (int32_t i = 0; i < kKeys; ++i)
        d.emplace(keys[static_cast<std::size_t>(i)], i);
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int32_t i = 0; i < kKeys; ++i)
            sum += d.find(keys[static_cast<std::size_t>(i)])->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

// Fill a list, then read it by index and with a range-for.
[[gnu::noinline]] int64_t ListManagedPass()
{
    auto list = objrt::New<List<int32_t>>();
    for (int32_t i = 0; i < kKeys; ++i)
        list->Add(i);
    int64_t sum = 0;
    for (int32_t i = 0; i < kKeys; ++i)
        sum += list->get_Item(i);
    for (int32_t v : *list.Get())
        sum += v;
    return sum;
}

[[gnu::noinline]] int64_t ListStdPass()
{
    std::vector<int32_t> list;
    for (int32_t i = 0; i < kKeys; ++i)
        list.push_back(i);
    int64_t sum = 0;
    for (int32_t i = 0; i < kKeys; ++i)
        sum += list.at(static_cast<std::size_t>(i));
    for (int32_t v : list)
        sum += v;
    return sum;
}

void BM_ListManaged(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ListManagedPass());
    state.SetItemsProcessed(state.iterations() * kKeys * 3);
}

void BM_ListStd(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ListStdPass());
    state.SetItemsProcessed(state.iterations() * kKeys * 3);
}

// The list's pass and the vector's take turns (each going first every other time),
// each timed on its own: this machine's speed changes for a second at a time, and a
// ratio of two rows measured seconds apart moves with it, while a pair of passes a few
// microseconds apart sees the same speed. The row's time is the list's; the vector's
// rate over the same iterations is its paired baseline.
void BM_ListManagedPaired(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    double baselineSeconds = 0;
    bool stdFirst = true;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(stdFirst ? ListStdPass() : ListManagedPass());
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(stdFirst ? ListManagedPass() : ListStdPass());
        const Clock::time_point end = Clock::now();
        const double first = std::chrono::duration<double>(middle - start).count();
        const double second = std::chrono::duration<double>(end - middle).count();
        baselineSeconds += stdFirst ? first : second;
        state.SetIterationTime(stdFirst ? second : first);
        stdFirst = !stdFirst;
    }
    const double items = static_cast<double>(state.iterations() * kKeys * 3);
    state.SetItemsProcessed(state.iterations() * kKeys * 3);
    state.counters[vanta::bench::RatioReporter::kPairedBaseline] = items / baselineSeconds;
}

void BM_ListSortManaged(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto list = objrt::New<List<int32_t>>();
        for (int32_t i = 0; i < kKeys; ++i)
            list->Add((i * 7919) % kKeys);
        list->Sort();
        benchmark::DoNotOptimize(list->get_Item(0));
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_ListSortStd(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<int32_t> list;
        for (int32_t i = 0; i < kKeys; ++i)
            list.push_back((i * 7919) % kKeys);
        // List<int>.Sort sorts numbers with an unstable sort too (equal numbers
        // are indistinguishable).
        std::sort(list.begin(), list.end());
        benchmark::DoNotOptimize(list[0]);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

// Number formatting into a managed string / a char buffer.
void BM_FormatIntManaged(benchmark::State& state)
{
    int32_t v = 123456;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(objrt::fmt::ToString(v++, u"D8").Raw());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatIntSnprintf(benchmark::State& state)
{
    int32_t v = 123456;
    char buf[32];
    for (auto _ : state)
    {
        std::snprintf(buf, sizeof buf, "%08d", v++);
        benchmark::DoNotOptimize(buf);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatFloatManaged(benchmark::State& state)
{
    double v = 1234.5678;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(objrt::fmt::ToString(v, u"F2").Raw());
        v += 0.25;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatFloatSnprintf(benchmark::State& state)
{
    double v = 1234.5678;
    char buf[64];
    for (auto _ : state)
    {
        std::snprintf(buf, sizeof buf, "%.2f", v);
        benchmark::DoNotOptimize(buf);
        v += 0.25;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatCompositeManaged(benchmark::State& state)
{
    auto format = System::String::NewUtf8("{0:00}:{1:00}:{2:00} x{3:F1}");
    int32_t s = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(objrt::fmt::Format(format, s / 3600, (s / 60) % 60, s % 60, 1.5f).Raw());
        ++s;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatCompositeSnprintf(benchmark::State& state)
{
    int32_t s = 0;
    char buf[64];
    for (auto _ : state)
    {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d x%.1f", s / 3600, (s / 60) % 60, s % 60, 1.5);
        benchmark::DoNotOptimize(buf);
        ++s;
    }
    state.SetItemsProcessed(state.iterations());
}

const std::map<std::string, std::string> kBaselines = {
    {"Dictionary/int", "Dictionary/std-int"},
    {"Dictionary/string", "Dictionary/std-u16string"},
    {"HashSet/clear-refill", "HashSet/std-clear-refill"},
    {"Stack/push-peek-pop", "Stack/std-vector"},
    {"List/add-read-alone", "List/std-vector"},
    {"List/sort", "List/std-sort"},
    {"Format/int-D8", "Format/snprintf-int"},
    {"Format/double-F2", "Format/snprintf-double"},
    {"Format/composite", "Format/snprintf-composite"},
};

} // namespace

int main(int argc, char** argv)
{
    objrt::InitOptions options;
    options.domainName = "corlib-bench";
    objrt::Init(options);

    // Wall time: the collector marks on helper threads, which CPU time of this thread misses.
    benchmark::RegisterBenchmark("Dictionary/int", &BM_DictionaryIntManaged)->UseRealTime();
    benchmark::RegisterBenchmark("Dictionary/std-int", &BM_DictionaryIntStd)->UseRealTime();
    benchmark::RegisterBenchmark("Dictionary/string", &BM_DictionaryStringManaged)->UseRealTime();
    benchmark::RegisterBenchmark("Dictionary/std-u16string", &BM_DictionaryStringStd)->UseRealTime();
    benchmark::RegisterBenchmark("HashSet/clear-refill", &BM_HashSetRefillManaged)->UseRealTime();
    benchmark::RegisterBenchmark("HashSet/std-clear-refill", &BM_HashSetRefillStd)->UseRealTime();
    benchmark::RegisterBenchmark("Stack/push-peek-pop", &BM_StackManaged)->UseRealTime();
    benchmark::RegisterBenchmark("Stack/std-vector", &BM_StackStd)->UseRealTime();
    benchmark::RegisterBenchmark("List/add-read", &BM_ListManagedPaired)->UseManualTime();
    benchmark::RegisterBenchmark("List/add-read-alone", &BM_ListManaged)->UseRealTime();
    benchmark::RegisterBenchmark("List/std-vector", &BM_ListStd)->UseRealTime();
    benchmark::RegisterBenchmark("List/sort", &BM_ListSortManaged)->UseRealTime();
    benchmark::RegisterBenchmark("List/std-sort", &BM_ListSortStd)->UseRealTime();
    benchmark::RegisterBenchmark("Format/int-D8", &BM_FormatIntManaged)->UseRealTime();
    benchmark::RegisterBenchmark("Format/snprintf-int", &BM_FormatIntSnprintf)->UseRealTime();
    benchmark::RegisterBenchmark("Format/double-F2", &BM_FormatFloatManaged)->UseRealTime();
    benchmark::RegisterBenchmark("Format/snprintf-double", &BM_FormatFloatSnprintf)->UseRealTime();
    benchmark::RegisterBenchmark("Format/composite", &BM_FormatCompositeManaged)->UseRealTime();
    benchmark::RegisterBenchmark("Format/snprintf-composite", &BM_FormatCompositeSnprintf)->UseRealTime();

    std::vector<char*> args = vanta::bench::WithDefaultFlags(argc, argv, vanta::bench::kInterleavedRepetitions);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    vanta::bench::RatioReporter reporter("Throughput relative to the baseline in the same run (higher is faster; "
                                         "targets: Dictionary/string >= 1.2x, List/add-read >= 0.6x):",
                                         vanta::bench::BaselinesFromTable(kBaselines));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
