// The player's memory over a long run on each OpenGL ES device, with no frame read
// back (no screenshot, no frame hash): every present hands its frame to the driver, so
// the peak resident size after 600 frames stays within 5 % of the peak after 60. A
// present that only queued the frame let the software driver's memory grow by about
// 100 KB a frame (over 50 MB here, four times the 5 %, where the peak is about 250 MB
// and varies by about 1 MB between runs).
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTA_SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTA_SANITIZER_BUILD 1
#endif
#endif

namespace
{
struct PlayerRun
{
    int status = -1;
    long peakKilobytes = 0; // the child's peak resident set size
};

// Runs the player on the demo bundle for `frames` frames with the API ("gles2" or
// "gles3"); its output goes to a file in the run folder. Every present goes the same
// way whatever the screen's size, so the screen is small (the software driver draws a
// phone's full screen several times slower).
PlayerRun RunPlayer(const std::string& runDir, const char* api, int frames)
{
    const std::string frameCount = std::to_string(frames);
    const std::string log = runDir + ".log";
    std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", runDir,
                                     "--gfx",      api,        "--frames",        frameCount,  "--size",
                                     "160x284",    "--scale",  "1",               "-batchmode"};
    PlayerRun run;
    run.status = vanta::test::RunProgram(args, log, &run.peakKilobytes);
    return run;
}

class PresentMemory : public ::testing::TestWithParam<const char*>
{
};

TEST_P(PresentMemory, PeakOfALongRunStaysNearAShortOnes)
{
#ifdef VANTA_SANITIZER_BUILD
    GTEST_SKIP() << "a sanitizer's own memory (freed blocks held back, shadow) grows with the run";
#endif
    vanta::test::TempDir temp;
    const PlayerRun shortRun = RunPlayer(temp / "short", GetParam(), 60);
    ASSERT_EQ(shortRun.status, 0) << vanta::test::ReadFile(temp / "short.log");
    const PlayerRun longRun = RunPlayer(temp / "long", GetParam(), 600);
    ASSERT_EQ(longRun.status, 0) << vanta::test::ReadFile(temp / "long.log");
    ASSERT_GT(shortRun.peakKilobytes, 0);
    EXPECT_LE(longRun.peakKilobytes * 20, shortRun.peakKilobytes * 21)
        << "peak after 60 frames " << shortRun.peakKilobytes << " KB, after 600 frames " << longRun.peakKilobytes
        << " KB";
}

INSTANTIATE_TEST_SUITE_P(Devices, PresentMemory, ::testing::Values("gles2", "gles3"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
