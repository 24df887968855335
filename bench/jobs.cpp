// Job-scheduler fan-out: 10,000 small jobs per iteration through the scheduler
// (reserve a group, add the jobs, complete it), beside a plain loop on one thread and
// beside one std::thread per core, each taking a share of the same jobs. Two job
// sizes show the per-job overhead and the speed-up on real work.
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/threads/JobScheduler.h"

#include "plat/system.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kJobs = 10000;

struct Job
{
    float values[16];
    int iterations;
    float result;
};

int RunJob(void* userData)
{
    Job& job = *static_cast<Job*>(userData);
    float sum = 0.0f;
    for (int i = 0; i < job.iterations; ++i)
        sum += std::sqrt(job.values[i & 15] + static_cast<float>(i));
    job.result = sum;
    return 0;
}

std::vector<Job> MakeJobs(int iterations)
{
    std::vector<Job> jobs(kJobs);
    for (int j = 0; j < kJobs; ++j)
    {
        for (int i = 0; i < 16; ++i)
            jobs[j].values[i] = static_cast<float>(j + i);
        jobs[j].iterations = iterations;
    }
    return jobs;
}

void BM_PlainLoop(benchmark::State& state)
{
    std::vector<Job> jobs = MakeJobs(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        for (Job& job : jobs)
            RunJob(&job);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

void BM_JobScheduler(benchmark::State& state)
{
    std::vector<Job> jobs = MakeJobs(static_cast<int>(state.range(0)));
    JobScheduler& scheduler = *GetJobScheduler();
    for (auto _ : state)
    {
        int group = scheduler.ReserveGroup(kJobs);
        for (Job& job : jobs)
            scheduler.AddJob(group, &RunJob, &job);
        scheduler.CompleteGroup(group);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
    state.counters["workers"] = scheduler.GetWorkerCount();
}

void BM_ThreadPerCore(benchmark::State& state)
{
    std::vector<Job> jobs = MakeJobs(static_cast<int>(state.range(0)));
    int threads = plat::GetProcessorCount();
    for (auto _ : state)
    {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(
                [&, t]
                {
                    for (int j = t; j < kJobs; j += threads)
                        RunJob(&jobs[j]);
                });
        for (std::thread& thread : pool)
            thread.join();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
    state.counters["threads"] = threads;
}

} // namespace

int main(int argc, char** argv)
{
    GetAllocationManager().PrepareThread(0);
    StartJobScheduler();
    for (int size : {16, 1024})
    {
        benchmark::RegisterBenchmark("PlainLoop", &BM_PlainLoop)->Arg(size)->UseRealTime();
        benchmark::RegisterBenchmark("JobScheduler", &BM_JobScheduler)->Arg(size)->UseRealTime();
        benchmark::RegisterBenchmark("ThreadPerCore", &BM_ThreadPerCore)->Arg(size)->UseRealTime();
    }
    // Median of randomly interleaved repetitions: load from elsewhere on the machine hits
    // the scheduler and the plain loop alike.
    std::vector<char*> args = vanta::bench::WithDefaultFlags(
        argc, argv,
        {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2"});
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    const int cores = plat::GetProcessorCount();
    vanta::bench::RatioReporter reporter(
        "Jobs per second relative to the plain loop with the same job size (higher is faster); the scheduler "
        "has min(cores - 1, 128) workers and the caller:",
        [](const std::string& name) { return "PlainLoop" + name.substr(name.find('/')); });
    // Spreading over the cores can at best multiply the loop's rate by the core count.
    reporter.SetNotes([cores](const std::string&, double ratio) {
        char text[96];
        std::snprintf(text, sizeof(text), "   cores %d, %.2fx per core", cores, ratio / cores);
        return std::string(text);
    });
    reporter.SetThreadedRows([](const std::string&) { return true; });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    StopJobScheduler();
    return 0;
}
