/*
 * Presents before, during and after a handler is installed, and checks that only the two presents
 * in between are recorded.
 */
#include "runtime/player/DisplayHooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<PresentFrameStats>& Presented()
{
    static std::vector<PresentFrameStats> presented;
    return presented;
}

TEST(DisplayHooks, PresentTellsTheShellAndThereIsNoSecondDisplay)
{
    NotifyShellPresentWithStats(); // no handler: nothing
    DisplayHooks hooks;
    // Stores a copy, because the record is gone once the handler returns.
    hooks.shellPresent = [](const PresentFrameStats* stats) { Presented().push_back(*stats); };
    SetDisplayHooks(&hooks);
    GetPlayerFrameStats().fixedStepCount = 3;
    NotifyShellPresentWithStats();
    NotifyShellPresentWithStats();
    SetDisplayHooks(nullptr);
    NotifyShellPresentWithStats();
    ASSERT_EQ(Presented().size(), 2u);
    EXPECT_EQ(Presented()[0].frame.fixedStepCount, 3u);
    EXPECT_EQ(Presented()[1].engineFrame, GetEngineFrameCounter());
    // The frame statistics outlive this test, so the changed step count is reset.
    GetPlayerFrameStats() = PlayerFrameStats{};

    EXPECT_EQ(ActivateAdditionalDisplay(1, 1024, 768, 60), 0);
    EXPECT_EQ(GetAdditionalDisplaySurface(1), nullptr);
}
}
