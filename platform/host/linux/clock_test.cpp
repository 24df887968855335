#include "plat/clock.h"
#include "plat/system.h"

#include <gtest/gtest.h>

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
    double first = plat::Clock::GetMonotonicSeconds();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 0.5);
    plat::Clock::AdvanceRefreshes(600);
    usleep(2000);
    double later = plat::Clock::GetMonotonicSeconds();
    EXPECT_GT(later, first);
    EXPECT_LT(later, 5.0);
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
    plat::SetProcessorCountOverride(-2);
    EXPECT_EQ(plat::GetProcessorCount(), host);
}
