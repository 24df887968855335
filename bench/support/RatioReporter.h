#pragma once
// After Google Benchmark's own table, prints each benchmark's rate beside the
// rate of its baseline measured in the same run, so the figures are ratios that
// compare across noisy machines. Every program runs randomly interleaved
// repetitions by default (kInterleavedRepetitions, or kDriverRepetitions for work
// that goes through a GPU driver), and each rate is the median of its repetitions:
// a lucky repetition on either side cannot carry the ratio.
//
// A benchmark can also carry its baseline itself, measured paired: the two take
// turns in short slices on the same thread, and the baseline's rate goes into the
// counter kPairedBaseline. Its ratio is the median of its repetitions' ratios, so
// that a machine whose speed changes for seconds at a time (a virtual machine's
// neighbours) changes both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace vanta::bench
{
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Name of a benchmark's baseline; empty (or the name itself) prints no row.
    using BaselineOf = std::function<std::string(const std::string& name)>;
    // Text printed after a row's ratio (for example what the ratio is measured against).
    using NoteOf = std::function<std::string(const std::string& name, double ratio)>;

    RatioReporter(std::string heading, BaselineOf baselineOf, std::string counter = "items_per_second",
                  std::string unit = "M/s")
        : m_Heading(std::move(heading)), m_BaselineOf(std::move(baselineOf)), m_Counter(std::move(counter)),
          m_Unit(std::move(unit))
    {
    }

    // Out of line (bench/support/RatioReporter.cpp), with the reporter's and the
    // program mains' helpers below: compiled once for every benchmark program.
    ~RatioReporter() override;

    static constexpr const char* kPairedBaseline = "paired_baseline";

    void SetNotes(NoteOf noteOf) { m_NoteOf = std::move(noteOf); }

    // Rows whose work runs on several threads: beside each the reporter says whether the
    // run had its processors to itself or shared them (the load over the last minute
    // above the processors this process may run on), so a reader can tell a machine
    // busy with other work from a slowdown.
    using RowPredicate = std::function<bool(const std::string& name)>;
    void SetThreadedRows(RowPredicate threaded) { m_Threaded = std::move(threaded); }

    // " shared: load 9.1 on 3 processors" or " processors free: load 0.4 on 3 processors".
    static std::string ProcessorShareNote();

    void ReportRuns(const std::vector<Run>& runs) override;

    void Finalize() override;

    // Every target of the benchmarks is a floor ("0.3x or more"), so a ratio is cut, never
    // rounded up, to the digits it prints: a figure printed equal to its target meets it
    // (0.196 prints "0.19", not "0.20"). Two decimals from 0.1 up, three significant
    // digits below (so 0.004 and 0.012 stay apart).
    static std::string FormatRatio(double ratio)
    {
        char text[32];
        if (!(ratio > 0) || !std::isfinite(ratio))
        {
            std::snprintf(text, sizeof(text), "%6.2f", ratio);
            return text;
        }
        int decimals = 2;
        if (ratio < 0.1)
            decimals = 2 - static_cast<int>(std::floor(std::log10(ratio)));
        double scale = std::pow(10.0, decimals);
        // The product of a ratio and its scale lands a hair under a whole number it equals
        // (0.3 * 100 = 29.999...): such a hair is not a digit lost.
        double shown = std::floor(ratio * scale * (1.0 + 1e-12)) / scale;
        std::snprintf(text, sizeof(text), "%6.*f", decimals, shown);
        return text;
    }

private:
    struct PairedRun
    {
        double rate, baseline;
    };

    // The rate in the reporter's unit, whose leading "M" (millions) becomes the prefix
    // that keeps the figure readable: "G", "M", "k", or none below a thousand (so a row
    // of 300 frames per second prints "300.00 /s", not "0.00 M/s").
    std::string FormatRate(double rate) const
    {
        char text[64];
        if (m_Unit.empty() || m_Unit[0] != 'M')
        {
            std::snprintf(text, sizeof(text), "%9.2f %s", rate / 1e6, m_Unit.c_str());
            return text;
        }
        static const struct
        {
            double scale;
            const char* prefix;
        } kPrefixes[] = {{1e9, "G"}, {1e6, "M"}, {1e3, "k"}, {1, ""}};
        const std::string rest = m_Unit.substr(1);
        for (const auto& prefix : kPrefixes)
            if (rate >= prefix.scale || prefix.scale == 1)
            {
                std::snprintf(text, sizeof(text), "%9.2f %-4s", rate / prefix.scale, (prefix.prefix + rest).c_str());
                return text;
            }
        return text;
    }

    static double Median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

    void PrintPaired(const std::string& name, const std::vector<PairedRun>& runs);
    // The program's note for a row, with the processors' share for a threaded row.
    std::string NoteFor(const std::string& name, double ratio) const;

    std::string m_Heading;
    BaselineOf m_BaselineOf;
    NoteOf m_NoteOf;
    RowPredicate m_Threaded;
    std::string m_Counter;
    std::string m_Unit;
    std::vector<std::string> m_Order;
    std::map<std::string, std::vector<double>> m_Rates;
    std::map<std::string, std::vector<PairedRun>> m_Paired;
};

// The command line with the given flags added in front, for each flag whose name
// the command line does not set itself (later flags win in Google Benchmark).
// The returned pointers live as long as the vector.
std::vector<char*> WithDefaultFlags(int argc, char** argv, const std::vector<const char*>& flags);

// Baselines from a fixed table of benchmark name → baseline name. Wall-time runs
// ("<name>/real_time") pair with the baseline's wall-time run.
RatioReporter::BaselineOf BaselinesFromTable(std::map<std::string, std::string> table);

// Output of this program run again with the given arguments, standard output only
// (standard error passes through), and whether it exited with 0. The child runs
// with VANTA_BENCH_ONE_PROCESS set, so it runs what it is given itself.
bool RunSelf(const char* self, const std::vector<std::string>& args, std::vector<std::string>& lines);

// A benchmark name as a regular expression that matches only itself.
std::string ExactPattern(const std::string& name);

// Runs each row with its baseline in a process of its own, one pair after another,
// and prints every pair's table and then all ratio rows under the heading. In one
// process the rows' kept state (scenes, records, texts, queued calls) would stay
// alive for the whole run, so every row's frames and collections would also pay for
// the other rows' objects, which no player screen carries. Returns nothing (and runs
// nothing) where the program should run in this process: when asked to
// (VANTA_BENCH_ONE_PROCESS, set in each pair's process; VANTA_BENCH_SMOKE, CI's
// check that every row runs), or when the command line lists the benchmarks or
// writes them in another format or to a file, which one process does as usual.
std::optional<int> RunRowsApart(int argc, char** argv, const std::string& heading,
                                const std::map<std::string, std::string>& baselines);

// Many short repetitions run randomly interleaved, so that each row's figure (the
// median of its repetitions) and its baseline's see the same load from elsewhere on
// the machine. Flags given on the command line win.
inline const std::vector<const char*> kInterleavedRepetitions = {
    "--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.05"};
// Fewer, longer repetitions for work that goes through a GPU driver.
inline const std::vector<const char*> kDriverRepetitions = {
    "--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2"};

// The main of a benchmark program whose baselines come from a table: runs the
// benchmarks named on the command line (with interleaved repetitions unless other
// default flags are given) and prints the ratio rows.
int RunWithBaselines(int argc, char** argv, const std::string& heading,
                     std::map<std::string, std::string> baselines,
                     const std::vector<const char*>& defaultFlags = kInterleavedRepetitions,
                     std::string counter = "items_per_second", std::string unit = "M/s",
                     RatioReporter::RowPredicate threadedRows = {});
}
