#pragma once
// After Google Benchmark's own table, prints each benchmark's rate beside the
// rate of its baseline measured in the same run, so the figures are ratios that
// compare across noisy machines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vanta::bench
{
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Name of a benchmark's baseline; empty (or the name itself) prints no row.
    using BaselineOf = std::function<std::string(const std::string& name)>;

    RatioReporter(std::string heading, BaselineOf baselineOf, std::string counter = "items_per_second",
                  std::string unit = "M/s")
        : m_Heading(std::move(heading)), m_BaselineOf(std::move(baselineOf)), m_Counter(std::move(counter)),
          m_Unit(std::move(unit))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            auto found = run.counters.find(m_Counter);
            if (found == run.counters.end() || run.run_type != Run::RT_Iteration)
                continue;
            std::string name = run.benchmark_name();
            if (!m_Rates.count(name))
                m_Order.push_back(name);
            m_Rates[name] = found->second.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%s\n", m_Heading.c_str());
        for (const std::string& name : m_Order)
        {
            std::string baseline = m_BaselineOf(name);
            auto base = m_Rates.find(baseline);
            if (baseline.empty() || baseline == name || base == m_Rates.end())
                continue;
            double rate = m_Rates[name];
            std::printf("  %-44s %9.2f %s   vs %-32s %9.2f %s   %6.2fx\n", name.c_str(), rate / 1e6, m_Unit.c_str(),
                        baseline.c_str(), base->second / 1e6, m_Unit.c_str(), rate / base->second);
        }
    }

private:
    std::string m_Heading;
    BaselineOf m_BaselineOf;
    std::string m_Counter;
    std::string m_Unit;
    std::vector<std::string> m_Order;
    std::map<std::string, double> m_Rates;
};

// Baselines from a fixed table of benchmark name → baseline name. Wall-time runs
// ("<name>/real_time") pair with the baseline's wall-time run.
inline RatioReporter::BaselineOf BaselinesFromTable(std::map<std::string, std::string> table)
{
    return [table = std::move(table)](const std::string& name) {
        static const std::string kRealTime = "/real_time";
        bool realTime = name.size() > kRealTime.size() &&
                        name.compare(name.size() - kRealTime.size(), kRealTime.size(), kRealTime) == 0;
        auto found = table.find(realTime ? name.substr(0, name.size() - kRealTime.size()) : name);
        if (found == table.end())
            return std::string();
        return realTime ? found->second + kRealTime : found->second;
    };
}

// The main of a benchmark program whose baselines come from a table: runs the
// benchmarks named on the command line and prints the ratio rows.
inline int RunWithBaselines(int argc, char** argv, const std::string& heading,
                            std::map<std::string, std::string> baselines)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(heading, BaselinesFromTable(std::move(baselines)));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
}
