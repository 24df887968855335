/*
 * Checks the clock in both modes, its listeners, and the processor count, the last against the
 * running machine and a made-up cgroup tree. Mode, listeners and override belong to the whole
 * process, so the tests set what they rely on first, and those that switch to real time or
 * register a listener undo it before they end.
 */
#include "plat/clock.h"
#include "plat/system.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

TEST(Clock, VirtualTimeMovesOnlyByWholeRefreshes)
{
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
    EXPECT_EQ(plat::Clock::GetMonotonicSeconds(), 0.0);
    usleep(2000);
    EXPECT_EQ(plat::Clock::GetMonotonicSeconds(), 0.0);
    plat::Clock::AdvanceRefreshes(90);
    EXPECT_EQ(plat::Clock::GetMonotonicSeconds(), 1.5);
    EXPECT_EQ(plat::Clock::GetRefreshCount(), 90u);
}

TEST(Clock, RealTimeCountsFromTheFirstReadingAndIgnoresRefreshes)
{
    plat::Clock::SetMode(plat::Clock::Mode::Real);
    // Taken before the origin is set, while the closing steady reading comes after `later`, so the
    // measured span encloses the clock's own. The 1e-6 allows for rounding.
    const auto before = std::chrono::steady_clock::now();
    // The first reading is the origin.
    const double first = plat::Clock::GetMonotonicSeconds();
    EXPECT_EQ(first, 0.0);
    // 600 refreshes would be ten seconds of virtual time: the real clock counts none of
    // them, only the time that passed, which the steady clock measures around it.
    plat::Clock::AdvanceRefreshes(600);
    usleep(2000);
    const double later = plat::Clock::GetMonotonicSeconds();
    const double around = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GT(later, first);
    EXPECT_LE(later, around + 1e-6);
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
}

namespace
{
struct Seen
{
    int calls = 0;
    uint64_t refreshes = 0;   // what the listener read during its last call
};

void RecordChange(void* userData)
{
    auto* seen = static_cast<Seen*>(userData);
    ++seen->calls;
    seen->refreshes = plat::Clock::GetRefreshCount();
}
} // namespace

TEST(Clock, ListenersHearOfEveryAdvanceAfterTheTimeMoved)
{
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
    Seen seen;
    plat::Clock::AddChangeListener(&RecordChange, &seen);
    plat::Clock::AdvanceRefreshes(3);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.refreshes, 3u);   // called after the clock moved
    plat::Clock::AdvanceRefreshes(0);   // no change, no call
    EXPECT_EQ(seen.calls, 1);
    plat::Clock::SetMode(plat::Clock::Mode::Real);
    EXPECT_EQ(seen.calls, 2);
    plat::Clock::AdvanceRefreshes(5);   // ignored in real mode
    EXPECT_EQ(seen.calls, 2);
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
    EXPECT_EQ(seen.calls, 3);
    EXPECT_EQ(seen.refreshes, 0u);
    // `seen` lives on this test's stack, so the listener must go before the test ends; otherwise
    // later clock changes would call it with a dangling pointer.
    plat::Clock::RemoveChangeListener(&RecordChange, &seen);
    plat::Clock::AdvanceRefreshes(1);
    EXPECT_EQ(seen.calls, 3);
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
}

TEST(System, ProcessorCountIsPositiveAndCanBeSetByTheProfile)
{
    plat::SetProcessorCountOverride(0);
    int host = plat::GetProcessorCount();
    EXPECT_GE(host, 1);
    plat::SetProcessorCountOverride(3);
    EXPECT_EQ(plat::GetProcessorCount(), 3);
    // A negative count is stored as 0, which clears the override, so the host's own count returns
    // and later tests start without one.
    plat::SetProcessorCountOverride(-2);
    EXPECT_EQ(plat::GetProcessorCount(), host);
}

TEST(System, ProcessorCountFollowsTheThreadsAffinity)
{
    plat::SetProcessorCountOverride(0);
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    int first = 0;
    // A mask that was read successfully holds at least one processor, so the search ends.
    while (!CPU_ISSET(first, &saved))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // With one processor allowed the result is exactly 1 whatever the quota, because a quota in
    // force rounds up to at least 1.
    const int narrowed = plat::GetProcessorCount();
    // The mask is restored before the count is checked, so a wrong count does not leave the thread
    // confined to one processor.
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(narrowed, 1);
    // Not an equality: a cgroup quota on the machine may lower the count below the mask.
    EXPECT_LE(plat::GetProcessorCount(), CPU_COUNT(&saved));
}

TEST(System, CgroupProcessorLimitReadsTheSmallestQuotaOfTheProcessesCgroups)
{
    vanta::test::TempDir dir;
    // The assertion returns from the lambda only: a failed write is reported, but the test goes
    // on.
    auto put = [&dir](const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
        ASSERT_TRUE(vanta::test::WriteFile(dir / path, text));
    };
    // Version 2: the process's group allows no limit, its parent 1.5 processors.
    put("a/cpu.max", "150000 100000\n");
    put("a/b/cpu.max", "max 100000\n");
    put("c/cpu.max", "max 100000\n");
    // Version 1, under the joint controller name; and one group without a quota.
    put("cpu,cpuacct/x/cpu.cfs_quota_us", "250000\n");
    put("cpu,cpuacct/x/cpu.cfs_period_us", "100000\n");
    put("cpu,cpuacct/y/cpu.cfs_quota_us", "-1\n");
    put("cpu,cpuacct/y/cpu.cfs_period_us", "100000\n");
    put("cpu,cpuacct/zero/cpu.cfs_quota_us", "50000\n");
    put("cpu,cpuacct/zero/cpu.cfs_period_us", "0\n");

    // For "/a/b" the group itself gives no limit and its parent gives 1.5, rounded up to 2; for
    // the joint controller "/x" gives 2.5, so 3. With both lines present the smaller, 2, wins.
    // Missing directories, a zero period and malformed lines each give 0, meaning no limit.
    const struct
    {
        const char* selfCgroup;
        int limit;
    } cases[] = {
        {"0::/a/b\n", 2},
        {"0::/a/b/\n", 2},
        {"0::/c\n", 0},
        {"0::/missing/deeper\n", 0},
        {"4:memory:/x\n3:cpu,cpuacct:/x\n", 3},
        {"3:cpu,cpuacct:/y\n", 0},
        {"3:cpu,cpuacct:/zero\n", 0},
        {"3:cpuacct:/x\n", 0}, // not the cpu controller
        {"3:cpu,cpuacct:/x\n0::/a/b\n", 2},
        {"0::/../a\n", 0},
        {"garbage\n::\n0::relative\n", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::GetCgroupProcessorLimit(dir.Path(), c.selfCgroup), c.limit) << c.selfCgroup;
}
