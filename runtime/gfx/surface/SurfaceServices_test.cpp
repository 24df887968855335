// The window rectangle a process starts with, read in a fresh run of this program (in
// this one, other tests have set it).
#include "runtime/gfx/surface/SurfaceServices.h"

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
TEST(WindowRectStartTest, DISABLED_PrintTheStartingWindowRect)
{
    const Rectf rect = GetWindowRect();
    std::printf("window rect %g %g %g %g\n", rect.x, rect.y, rect.width, rect.height);
}

TEST(WindowRectStartTest, AProcessStartsWithA128SquareWindow)
{
    const std::string log = ::testing::TempDir() + "window_rect_start_" + std::to_string(getpid()) + ".log";
    const int status = vanta::test::RunProgram(
        {"/proc/self/exe", "--gtest_filter=WindowRectStartTest.DISABLED_PrintTheStartingWindowRect",
         "--gtest_also_run_disabled_tests"},
        log);
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    std::remove(log.c_str());
    ASSERT_EQ(status, 0) << text.str();
    EXPECT_NE(text.str().find("window rect 0 0 128 128\n"), std::string::npos) << text.str();
}
} // namespace
