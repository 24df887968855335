#pragma once
// Helpers shared by the memory tests.
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <string>

namespace memtest
{
// Sanitizer allocators abort on requests the C library would refuse with null, so
// tests that need the C library itself to fail run only without them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTA_TEST_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(VANTA_TEST_SANITIZED_ALLOCATOR)
constexpr bool kCLibraryMayFail = false;
#else
constexpr bool kCLibraryMayFail = true;
#endif

// Collects everything printed to the console while it lives (and keeps it off stdout).
using ConsoleCapture = vanta::test::LogCapture;

inline size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The standard allocators, set up by the main thread's first PrepareThread. False
// when an earlier test of this process tore them down (each test normally runs in
// a process of its own).
inline bool StandardAllocatorsReady()
{
    AllocationManager& manager = GetAllocationManager();
    if (!manager.IsSetUpDone())
        manager.PrepareThread(0);
    return manager.IsReady();
}
}

#define REQUIRE_STANDARD_ALLOCATORS()                                                                              \
    if (!memtest::StandardAllocatorsReady())                                                                       \
    GTEST_SKIP() << "the standard allocators were torn down earlier in this process"

// Runs the test function in a fresh process of this test binary (a re-executed
// death-test child) and expects it to pass there: for tests that need allocators
// that were never set up, or that tear them down, so that the other tests of a
// whole-binary run keep theirs.
#define RUN_IN_FRESH_PROCESS(body)                                                                                 \
    do                                                                                                             \
    {                                                                                                              \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                          \
        EXPECT_EXIT(                                                                                               \
            {                                                                                                      \
                body();                                                                                            \
                std::_Exit(::testing::Test::HasFailure() ? 1 : 0);                                                 \
            },                                                                                                     \
            ::testing::ExitedWithCode(0), "");                                                                     \
    } while (0)
