#include "plat/analytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A call's texts come back whole whatever their length: short ones, one that fills a
// slot about to its end, and ones too long for a slot, also when a slot that held a
// long call is reused for a short one.
TEST(AnalyticsFake, CallsOfEveryLengthComeBackWhole)
{
    plat::ClearRecordedKitCalls();
    const std::vector<std::string> texts = {"", "x", std::string(200, 'a'), std::string(230, 'b'),
                                            std::string(241, 'c'), std::string(5000, 'd')};
    for (const std::string& text : texts)
        plat::ProfileAnalytics::TrackEvent("Run", text, 7);
    for (const std::string& text : texts)
        plat::HitAnalytics::ScreenView(text);
    const auto& calls = plat::RecordedKitCalls();
    ASSERT_EQ(calls.size(), 2 * texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        EXPECT_EQ(calls[i], (plat::KitCall{"Profile", "TrackEvent", {"Run", texts[i], "7"}})) << i;
        EXPECT_EQ(calls[texts.size() + i], (plat::KitCall{"Hit", "ScreenView", {texts[i]}})) << i;
    }

    // The ring wraps onto the slots that spilled: the short calls written there read back alone.
    for (int i = 0; i < 4096; ++i)
        plat::HitAnalytics::ScreenView(i % 2 ? std::string(3000, 'e') : "short");
    const auto& wrapped = plat::RecordedKitCalls();
    ASSERT_EQ(wrapped.size(), 4096u);
    EXPECT_EQ(wrapped.front(), (plat::KitCall{"Hit", "ScreenView", {"short"}}));
    EXPECT_EQ(wrapped.back(), (plat::KitCall{"Hit", "ScreenView", {std::string(3000, 'e')}}));
    plat::ClearRecordedKitCalls();
}
}
