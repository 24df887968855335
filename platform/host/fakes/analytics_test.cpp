#include "plat/analytics.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A long run keeps its latest 4096 calls, oldest first, across the ring's wrap; a
// clear starts over.
TEST(AnalyticsFake, LongRunKeepsTheLatestCallsInOrder)
{
    plat::ClearRecordedKitCalls();
    for (int i = 0; i < 3; ++i)
        plat::ProfileAnalytics::TrackEvent("Run", "Short", i);
    ASSERT_EQ(plat::RecordedKitCalls().size(), 3u);
    EXPECT_EQ(plat::RecordedKitCalls()[2], (plat::KitCall{"Profile", "TrackEvent", {"Run", "Short", "2"}}));

    plat::ClearRecordedKitCalls();
    constexpr int kCalls = 4096 * 2 + 100;
    for (int i = 0; i < kCalls; ++i)
        if (i % 2 == 0)
            plat::ProfileAnalytics::TrackEvent("Run", "Even", i);
        else
            plat::HitAnalytics::ScreenView("Odd " + std::to_string(i));
    const auto& calls = plat::RecordedKitCalls();
    ASSERT_EQ(calls.size(), 4096u);
    for (size_t k = 0; k < calls.size(); ++k)
    {
        const int i = kCalls - 4096 + static_cast<int>(k);
        const plat::KitCall expected = i % 2 == 0
            ? plat::KitCall{"Profile", "TrackEvent", {"Run", "Even", std::to_string(i)}}
            : plat::KitCall{"Hit", "ScreenView", {"Odd " + std::to_string(i)}};
        ASSERT_EQ(calls[k], expected) << k;
    }

    plat::ClearRecordedKitCalls();
    EXPECT_TRUE(plat::RecordedKitCalls().empty());
    plat::HitAnalytics::ScreenView("After");
    ASSERT_EQ(plat::RecordedKitCalls().size(), 1u);
    EXPECT_EQ(plat::RecordedKitCalls()[0].args[0], "After");
    plat::ClearRecordedKitCalls();
}
}
