// The debug tools: the code profiler's bracket around a stretch of code.
#include "bench/support/GameBenchSupport.h"

#include "game/debug/CodeProfiler.h"

#include <chrono>
#include <string>
#include <unordered_map>

namespace
{
// One Begin/End pair of a named stretch: the recording found by name and started, then
// found again and stopped, each with a real-time read.
void BM_CodeProfilerBeginEnd(benchmark::State& state)
{
    ThePlayer();
    objrt::Handle<System::String> id(System::String::NewUtf8("CreateUiLayer"));
    game::CodeProfiler::Begin(id.Target());
    game::CodeProfiler::End(id.Target());
    for (auto _ : state)
    {
        game::CodeProfiler::Begin(id.Target());
        game::CodeProfiler::End(id.Target());
    }
    state.SetItemsProcessed(state.iterations());
    game::CodeProfiler::S().recordings->Clear();
}

// The same in plain C++: a hash-map lookup and a steady-clock read at each end.
void BM_Baseline_CodeProfilerBeginEnd(benchmark::State& state)
{
    struct Recording
    {
        int count = 0;
        bool started = false;
        double start = 0, total = 0;
    };
    std::unordered_map<std::string, Recording> recordings;
    const std::string id = "CreateUiLayer";
    const auto origin = std::chrono::steady_clock::now();
    auto now = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count(); };
    for (auto _ : state)
    {
        Recording& begun = recordings[id];
        ++begun.count;
        begun.started = true;
        begun.start = now();
        Recording& ended = recordings.find(id)->second;
        const double t = now();
        ended.started = false;
        ended.total += t - ended.start;
        benchmark::DoNotOptimize(ended);
    }
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(BM_CodeProfilerBeginEnd)->Name("CodeProfiler/begin_end");
BENCHMARK(BM_Baseline_CodeProfilerBeginEnd)->Name("Baseline/CodeProfiler/begin_end_hash_map_and_steady_clock");
