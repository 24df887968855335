#pragma once
// What the game's fuzz targets share: the managed runtime started quietly, a
// step whose managed exceptions are the game's answer to hostile input rather
// than a fault, and the development server's seed text of master tables for
// their starting records.
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "objrt/string.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace vanta::fuzz
{
namespace detail
{
inline void DropLogLine(int32_t, System::String*, System::Object*) {}
inline int32_t LowestInRange(int32_t min, int32_t) { return min; }
}

// The managed runtime under the domain "fuzz" with the engine's log lines
// dropped (hostile input makes the game warn); `lowestRandom` answers every
// random integer range with its lower bound, for code that draws one without
// the engine.
inline void StartQuietRuntime(bool lowestRandom = false)
{
    objrt::InitOptions options;
    options.domainName = "fuzz";
    objrt::Init(options);
    objrt::icalls::Add("VantaEngine.Debug::Internal_Log(System.Int32,System.String,VantaEngine.Object)",
                       &detail::DropLogLine);
    if (lowestRandom)
        objrt::icalls::Add("VantaEngine.Random::RandomRangeInt(System.Int32,System.Int32)", &detail::LowestInRange);
}

inline void Try(const std::function<void()>& operation)
{
    try
    {
        operation();
    }
    catch (const objrt::ManagedException&)
    {
    }
}

// The seed's text of each table, in order (empty for a table without a seed, and
// for all of them in a target built without VANTA_DEVSERVER_SEEDS).
template <std::size_t N> std::vector<std::string> ReadSeedTables(const char* const (&tables)[N])
{
    std::vector<std::string> texts;
    for (const char* table : tables)
    {
#ifdef VANTA_DEVSERVER_SEEDS
        std::ifstream in(std::string(VANTA_DEVSERVER_SEEDS) + "/masterdata/" + table + ".json", std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
#else
        (void)table;
        texts.emplace_back();
#endif
    }
    return texts;
}

// How many inputs share one full collection. A collection marks the whole managed
// heap, most of a cheap target's time when run after each input, so while libFuzzer
// explores, 16 inputs share one, or as many as the target sets (from
// LLVMFuzzerInitialize, before its first input); a replay collects after every input
// (the replay driver sets VANTA_FUZZ_COLLECT_EVERY=1, as does a person narrowing a
// fault found in a collection down to the input that caused it: batched, the input
// reported may be a later one of the batch).
inline int& DefaultCollectionBatch()
{
    static int s_Default = 16;
    return s_Default;
}

inline int CollectionBatch()
{
    static const int s_Every = [] {
        const char* text = std::getenv("VANTA_FUZZ_COLLECT_EVERY");
        const int every = text ? std::atoi(text) : DefaultCollectionBatch();
        return every < 1 ? 1 : every;
    }();
    return s_Every;
}

// Counts an input: true for every `CollectionBatch()`th (call it once an input).
inline bool BatchEnds()
{
    static int s_Inputs = 0;
    return ++s_Inputs % CollectionBatch() == 0;
}

// Ends an input: every `CollectionBatch()`th call runs a full collection and the
// pending finalisers. True when it collected.
inline bool CollectAfterInput()
{
    if (!BatchEnds())
        return false;
    objrt::gc::Collect();
    objrt::gc::RunPendingFinalizers();
    return true;
}

// Adds `flags` to libFuzzer's command line unless it chooses an entropic setting itself
// (its own choice holds). Call from LLVMFuzzerInitialize.
inline void DefaultSchedulingFlags(int* argc, char*** argv, std::initializer_list<const char*> flags)
{
    for (int i = 1; i < *argc; ++i)
        if (std::string_view((*argv)[i]).starts_with("-entropic"))
            return;
    // The new command line and its added words live as long as the process: libFuzzer
    // keeps pointers into them.
    static std::list<std::string> s_Words;
    static std::list<std::vector<char*>> s_Lines;
    std::vector<char*> line(*argv, *argv + *argc);
    for (const char* flag : flags)
        line.push_back(s_Words.emplace_back(flag).data());
    *argc = static_cast<int>(line.size());
    line.push_back(nullptr);
    *argv = s_Lines.emplace_back(std::move(line)).data();
}

// For a target whose inputs each reach tens of thousands of coverage features (a whole
// game screen): libFuzzer's entropic scheduling updates its rare-feature tables for
// every feature of every input, which made such a target four times slower than its
// own work. Adds "-entropic=0".
inline void WithoutEntropicScheduling(int* argc, char*** argv)
{
    DefaultSchedulingFlags(argc, argv, {"-entropic=0"});
}

// For a target whose inputs' cost spans two orders of magnitude with the same features
// (a list of one item or of a thousand): entropic scheduling with each input's energy
// scaled by its execution time, so the slow ones, still run and mutated, do not take
// most of the time. Adds "-entropic=1 -entropic_scale_per_exec_time=1".
inline void EntropicSchedulingByExecutionTime(int* argc, char*** argv)
{
    DefaultSchedulingFlags(argc, argv, {"-entropic=1", "-entropic_scale_per_exec_time=1"});
}
} // namespace vanta::fuzz
