/*
 * Checks the table's call order, its growth during a pass, its limit and the process-wide
 * instance. The probe functions append their letter to one shared string, clean-ups with a leading
 * tilde, so a string comparison shows what ran and in which order. Tests share that string and
 * clear it before the calls they check.
 */
#include "runtime/core/files/InitCleanup.h"

#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/utility/EventCallbackList.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string g_Calls;

// The letter is a template argument because the table stores plain function pointers, which carry
// no state.
template <char Name>
void Init()
{
    g_Calls += Name;
}
template <char Name>
void Cleanup()
{
    g_Calls += '~';
    g_Calls += Name;
}

// Initialisers take no arguments, so InitThatRegisters finds its table here; it must be set before
// the pass runs.
InitCleanupTable* g_Table = nullptr;

// Registers two more entries while the initialisers run; they go last, unsorted.
void InitThatRegisters()
{
    g_Calls += 'R';
    g_Table->Register(&Init<'y'>, &Cleanup<'y'>, -5);
    g_Table->Register(&Init<'z'>, nullptr, -9);
}
}

TEST(InitCleanupTable, RunsInitialisersByOrderAndCleanUpsInReverse)
{
    InitCleanupTable table;
    table.Register(&Init<'a'>, &Cleanup<'a'>, 5);
    table.Register(&Init<'b'>, &Cleanup<'b'>, 0);
    table.Register(&Init<'c'>, &Cleanup<'c'>, 5);
    table.Register(nullptr, &Cleanup<'d'>, 3);
    table.Register(&Init<'e'>, nullptr, -1);

    g_Calls.clear();
    table.RunInitFunctions();
    // Entries of equal order (a, c) may run either way round.
    ASSERT_EQ(g_Calls.size(), 4u);
    EXPECT_EQ(g_Calls.substr(0, 2), "eb");
    EXPECT_TRUE(g_Calls.substr(2) == "ac" || g_Calls.substr(2) == "ca") << g_Calls;
    std::string lastTwo = g_Calls.substr(2);

    g_Calls.clear();
    table.RunCleanupFunctions();
    // Sorted, the orders are -1 (e), 0 (b), 3 (d), 5 and 5. After a start of "ebac" this expects
    // "~c~a~d~b": d had no initialiser but still cleans up, and e has no clean-up.
    std::string expected = std::string("~") + lastTwo[1] + "~" + lastTwo[0] + "~d~b";
    EXPECT_EQ(g_Calls, expected);
    EXPECT_EQ(table.GetCount(), 5);
}

TEST(InitCleanupTable, EntriesAddedByAnInitialiserRunLastInTheOrderAdded)
{
    InitCleanupTable table;
    g_Table = &table;
    table.Register(&Init<'a'>, &Cleanup<'a'>, 1);
    table.Register(&InitThatRegisters, nullptr, 0);
    g_Calls.clear();
    table.RunInitFunctions();
    // R has order 0 and precedes a with 1; y and z follow despite their orders -5 and -9.
    EXPECT_EQ(g_Calls, "Rayz");
    g_Calls.clear();
    table.RunCleanupFunctions();
    EXPECT_EQ(g_Calls, "~y~a");
    g_Table = nullptr;
}

TEST(InitCleanupTableDeathTest, FortyFirstEntryStopsWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    InitCleanupTable table;
    for (int i = 0; i < InitCleanupTable::kMaxEntries; ++i)
        table.Register(&Init<'a'>, nullptr, i);
    EXPECT_EQ(table.GetCount(), 40);
    // The statement runs in a child process, whose stderr is matched against the pattern, so
    // neither the redirection nor the abort touches this process.
    EXPECT_DEATH(
        {
            SetConsoleOutput(stderr);
            table.Register(&Init<'b'>, nullptr, 0);
        },
        "Too many start-up and clean-up functions registered \\(at most 40\\)");
    // The full table is intact and still runs.
    g_Calls.clear();
    table.RunInitFunctions();
    EXPECT_EQ(g_Calls, std::string(40, 'a'));
}

// The process's own table holds the engine's entries from static initialisation
// (among them the pool list and the event callback pool).
TEST(InitCleanupTable, ProcessTableSetsUpAndTearsDownEngineStatics)
{
    static bool s_Handle;
    g_Calls.clear();
    // The entry stays in the process's table after the test, since the table offers no removal.
    EXPECT_EQ(RegisterInitCleanupPair(&s_Handle, &Init<'p'>, &Cleanup<'p'>, 1000), &s_Handle);
    EXPECT_EQ(GetEventCallbackPool(), nullptr);
    RunInitFunctions();
    EXPECT_EQ(g_Calls, "p");
    EXPECT_NE(GetEventCallbackPool(), nullptr);
    NewRegisteredFixedBlockPool("mempoolalloc", 32);
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), 1);
    RunCleanupFunctions();
    // The string was not cleared between the passes, so it shows one start and one clean-up.
    EXPECT_EQ(g_Calls, "p~p");
    EXPECT_EQ(GetEventCallbackPool(), nullptr);
    EXPECT_EQ(GetRegisteredFixedBlockPoolCount(), 0);
}
