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
