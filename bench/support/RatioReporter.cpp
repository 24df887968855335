// The ratio reporter and the benchmark mains' helpers (RatioReporter.h), compiled once
// for every benchmark program.
#include "bench/support/RatioReporter.h"

#include <sched.h>

namespace vanta::bench
{
RatioReporter::~RatioReporter() = default;

// Adds to the maps on each call, since the repetitions of one name need not arrive together;
// nothing is compared until Finalize. m_Order takes a name on its first sight, so rows print in
// the order they were reported.
void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
    {
        // Aggregate rows (mean, median, deviation) are skipped along with runs that lack the
        // counter: the reporter takes its own medians, and an aggregate counted as a repetition
        // would skew them.
        auto found = run.counters.find(m_Counter);
        if (found == run.counters.end() || run.run_type != Run::RT_Iteration)
            continue;
        std::string name = run.benchmark_name();
        auto paired = run.counters.find(kPairedBaseline);
        // Requiring a baseline above zero keeps the division in PrintPaired defined.
        if (paired != run.counters.end() && paired->second.value > 0)
        {
            if (!m_Paired.count(name))
                m_Order.push_back(name);
            m_Paired[name].push_back({found->second.value, paired->second.value});
            continue;
        }
        if (!m_Rates.count(name))
            m_Order.push_back(name);
        m_Rates[name].push_back(found->second.value);
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\n%s\n", m_Heading.c_str());
    for (const std::string& name : m_Order)
    {
        // A paired row already carries its baseline, so the name lookup below is for the others
        // only. A name in m_Order that is not in m_Paired has an entry in m_Rates.
        if (auto paired = m_Paired.find(name); paired != m_Paired.end())
        {
            PrintPaired(name, paired->second);
            continue;
        }
        std::string baseline = m_BaselineOf(name);
        auto base = m_Rates.find(baseline);
        // A baseline that did not run, for example because a filter left it out, drops the ratio
        // row instead of dividing by nothing.
        if (baseline.empty() || baseline == name || base == m_Rates.end())
            continue;
        double rate = Median(m_Rates[name]);
        double baseRate = Median(base->second);
        double ratio = rate / baseRate;
        std::string note = NoteFor(name, ratio);
        std::printf("  %-44s %s   vs %-32s %s   %sx%s\n", name.c_str(), FormatRate(rate).c_str(),
                    baseline.c_str(), FormatRate(baseRate).c_str(), FormatRatio(ratio).c_str(), note.c_str());
    }
}

// Takes the median of the per-repetition ratios, not the ratio of the medians. With runs 10/5,
// 30/10 and 20/20 the ratios are 2, 3 and 1, so it prints 2.00, though the printed medians are 20
// and 10 only by coincidence of the same quotient.
void RatioReporter::PrintPaired(const std::string& name, const std::vector<PairedRun>& runs)
{
    std::vector<double> rates, baselines, ratios;
    for (const PairedRun& run : runs)
    {
        rates.push_back(run.rate);
        baselines.push_back(run.baseline);
        ratios.push_back(run.rate / run.baseline);
    }
    double ratio = Median(ratios);
    std::string note = NoteFor(name, ratio);
    std::printf("  %-44s %s   vs %-32s %s   %sx%s\n", name.c_str(), FormatRate(Median(rates)).c_str(),
                "its paired baseline (medians)", FormatRate(Median(baselines)).c_str(), FormatRatio(ratio).c_str(),
                note.c_str());
}

std::string RatioReporter::NoteFor(const std::string& name, double ratio) const
{
    std::string note = m_NoteOf ? m_NoteOf(name, ratio) : std::string();
    if (m_Threaded && m_Threaded(name))
        note += "  " + ProcessorShareNote();
    return note;
}

std::string RatioReporter::ProcessorShareNote()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts the processors this process may use, which can be fewer than the
    // machine has. If the call fails, the online count stands in.
    int processors = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
    if (processors <= 0)
        processors = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    // Negative marks a load that could not be read. The first number in the file is the one-minute
    // average.
    double load = -1;
    if (FILE* file = std::fopen("/proc/loadavg", "r"))
    {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    char text[96];
    if (load < 0)
        std::snprintf(text, sizeof(text), " load unknown on %d processors", processors);
    else
        std::snprintf(text, sizeof(text), " %s: load %.1f on %d processors",
                      load > processors ? "shared" : "processors free", load, processors);
    return text;
}

std::vector<char*> WithDefaultFlags(int argc, char** argv, const std::vector<const char*>& flags)
{
    std::vector<char*> result;
    result.push_back(argv[0]);
    for (const char* flag : flags)
    {
        // The name is the part before '=', or the whole flag when it has none. Matching it with
        // '=' appended keeps a longer flag with the same beginning from counting as given:
        // "--benchmark_out_format=x" does not set "--benchmark_out".
        std::string name(flag, std::string(flag).find('='));
        bool given = false;
        for (int i = 1; i < argc && !given; ++i)
            given = std::string(argv[i]).rfind(name + "=", 0) == 0;
        if (!given)
            result.push_back(const_cast<char*>(flag));
    }
    for (int i = 1; i < argc; ++i)
        result.push_back(argv[i]);
    // The closing null follows the argv convention and is not an argument, so callers subtract one
    // from the size to get the count.
    result.push_back(nullptr);
    return result;
}

RatioReporter::BaselineOf BaselinesFromTable(std::map<std::string, std::string> table)
{
    // Table keys must be written without the suffix, as it is stripped before the lookup and put
    // back on the result. With Foo → Bar in the table, "Foo/real_time" gives "Bar/real_time"; an
    // unknown name gives an empty string, which means no baseline.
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

// Lines are appended to the vector and stay there even when the result is false, so a caller can
// still show what a failed child printed.
bool RunSelf(const char* self, const std::vector<std::string>& args, std::vector<std::string>& lines)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    std::fflush(stdout);
    pid_t child = fork();
    if (child < 0)
    {
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (child == 0)
    {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // Set after the fork, so only the child's environment changes.
        setenv("VANTA_BENCH_ONE_PROCESS", "1", 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(self));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // Runs the same binary whatever directory or search path it was started from; self only
        // becomes the child's argv[0]. _exit is reached only if this fails, and its 127 makes the
        // parent return false.
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    // The parent must drop its own write end, or read would never report end of file. The pipe is
    // drained before waitpid because a child with more output than the pipe holds would block and
    // never exit.
    close(out[1]);
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof(buffer))) != 0;)
    {
        if (n < 0)
            continue;
        pending.append(buffer, static_cast<size_t>(n));
        // A read can end in the middle of a line, so the tail waits in pending: "ab\ncd" yields
        // "ab" and keeps "cd" for the next chunk.
        for (size_t end; (end = pending.find('\n')) != std::string::npos;)
        {
            lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    if (!pending.empty())
        lines.push_back(pending);
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
    }
    // A child killed by a signal counts as failed too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Escapes only; the caller adds the anchors. "a.b" becomes "a\.b".
std::string ExactPattern(const std::string& name)
{
    std::string pattern;
    for (char c : name)
    {
        if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

std::optional<int> RunRowsApart(int argc, char** argv, const std::string& heading,
                                const std::map<std::string, std::string>& baselines)
{
    // The first variable is what stops the recursion: RunSelf sets it, so a child reaching this
    // point runs its rows itself.
    if (std::getenv("VANTA_BENCH_ONE_PROCESS") || std::getenv("VANTA_BENCH_SMOKE"))
        return std::nullopt;
    std::vector<std::string> passed;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        // Compared as prefixes, so "--benchmark_out_format" is caught as well.
        for (const char* flag : {"--benchmark_list_tests", "--benchmark_out", "--benchmark_format"})
            if (arg.rfind(flag, 0) == 0)
                return std::nullopt;
        // The user's filter is left out here because each group gets its own, but it stays in
        // listArgs below, where it decides which rows exist at all.
        if (arg.rfind("--benchmark_filter=", 0) != 0)
            passed.push_back(arg);
    }
    std::vector<std::string> listing;
    std::vector<std::string> listArgs;
    for (int i = 1; i < argc; ++i)
        listArgs.push_back(argv[i]);
    listArgs.push_back("--benchmark_list_tests=true");
    if (!RunSelf(argv[0], listArgs, listing))
    {
        std::fprintf(stderr, "Listing the benchmarks failed\n");
        return 1;
    }

    // Pairs: a row and its baseline go together (a baseline shared by several rows
    // takes them all); a name that is neither runs alone.
    RatioReporter::BaselineOf baselineOf = BaselinesFromTable(baselines);
    std::set<std::string> listed(listing.begin(), listing.end());
    std::map<std::string, size_t> groupOf;
    std::vector<std::vector<std::string>> groups;
    for (const std::string& name : listing)
    {
        if (name.empty())
            continue;
        std::string baseline = baselineOf(name);
        auto joined = groupOf.find(baseline);
        size_t group;
        // Example: A and C both have baseline B, listed as A, B, C. A opens a group and pulls B
        // in, B finds itself placed, and C joins through B, giving one group of three. A baseline
        // missing from the listing is ignored.
        if (!baseline.empty() && listed.count(baseline) && joined != groupOf.end())
            group = joined->second;
        else if (auto own = groupOf.find(name); own != groupOf.end())
            group = own->second;
        else
        {
            group = groups.size();
            groups.emplace_back();
        }
        if (!groupOf.count(name))
        {
            groupOf[name] = group;
            groups[group].push_back(name);
        }
        if (!baseline.empty() && listed.count(baseline) && !groupOf.count(baseline))
        {
            groupOf[baseline] = group;
            groups[group].push_back(baseline);
        }
    }

    std::vector<std::string> ratios;
    int failed = 0;
    for (const std::vector<std::string>& group : groups)
    {
        // Without the anchors "Foo/1" would also select "Foo/10".
        std::string filter = "--benchmark_filter=^(";
        for (size_t i = 0; i < group.size(); ++i)
            filter += (i ? "|" : "") + ExactPattern(group[i]);
        filter += ")$";
        std::vector<std::string> args = passed;
        args.push_back(filter);
        std::vector<std::string> lines;
        // A failure is counted and the remaining groups still run; it shows in the exit status at
        // the end.
        if (!RunSelf(argv[0], args, lines))
        {
            std::fprintf(stderr, "%s: its process failed\n", group.front().c_str());
            ++failed;
        }
        bool inRatios = false;
        for (const std::string& line : lines)
        {
            // Finalize in the child prints its heading on a line of its own, which splits table
            // from ratios. The heading given here must therefore equal the reporter's exactly, or
            // the ratio rows stay among the tables.
            if (line == heading)
                inRatios = true;
            else if (inRatios && !line.empty())
                ratios.push_back(line);
            else if (!inRatios)
                std::printf("%s\n", line.c_str());
        }
        std::fflush(stdout);
    }
    std::printf("\n%s\n", heading.c_str());
    for (const std::string& line : ratios)
        std::printf("%s\n", line.c_str());
    return failed ? 1 : 0;
}

int RunWithBaselines(int argc, char** argv, const std::string& heading,
                     std::map<std::string, std::string> baselines,
                     const std::vector<const char*>& defaultFlags,
                     std::string counter, std::string unit, RatioReporter::RowPredicate threadedRows)
{
    // An empty flag list also means the interleaved defaults.
    std::vector<char*> args = WithDefaultFlags(argc, argv, defaultFlags.empty() ? kInterleavedRepetitions : defaultFlags);
    int count = static_cast<int>(args.size()) - 1;
    // Initialize removes the flags it recognises and lowers the count, so it must come before the
    // run.
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter(heading, BaselinesFromTable(std::move(baselines)), std::move(counter), std::move(unit));
    reporter.SetThreadedRows(std::move(threadedRows));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
} // namespace vanta::bench
