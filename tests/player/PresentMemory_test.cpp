// The player's memory over a long run on each OpenGL ES device, with no frame read
// back (no screenshot, no frame hash): every present hands its frame to the driver, so
// the peak resident size after 3600 frames stays within 10 % of the peak after 60, on
// the profile's full screen. A present that only queued the frame let the software
// driver's memory grow by about 100 KB a frame (over 300 MB here, where the peak is
// about 230 MB).
#include "tests/player/SanitizerBuild.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

namespace
{
struct PlayerRun
{
    int status = -1;
    long peakKilobytes = 0; // the child's peak resident set size
};

// Runs the player on the demo bundle for `frames` frames with the API ("gles2" or
// "gles3") on the profile's full screen; its output goes to a file in the run folder.
// The frames are made cheap rather than few: the player switches to the demo's second
// level (a camera that clears the screen) at the first tick, and the software driver
// draws on the calling thread (waking a thread per processor for every frame cost more
// than the frame). Every frame is still drawn (--draw every: no output reads them),
// resolved and presented at full size.
PlayerRun RunPlayer(const std::string& runDir, const char* api, int frames)
{
    const std::string input = runDir + "-input.txt";
    if (FILE* script = std::fopen(input.c_str(), "w"))
    {
        std::fputs("f1 load-level 1\n", script);
        std::fclose(script);
    }
    const std::string log = runDir + ".log";
    std::vector<std::string> args = {"/usr/bin/env", "LP_NUM_THREADS=0", VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE,
                                     "--run-dir",    runDir,             "--gfx",      api,        "--frames",
                                     std::to_string(frames), "--input", input,       "--draw", "every", "-batchmode"};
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
    const PlayerRun longRun = RunPlayer(temp / "long", GetParam(), 3600);
    ASSERT_EQ(longRun.status, 0) << vanta::test::ReadFile(temp / "long.log");
    ASSERT_GT(shortRun.peakKilobytes, 0);
    EXPECT_LE(longRun.peakKilobytes * 10, shortRun.peakKilobytes * 11)
        << "peak after 60 frames " << shortRun.peakKilobytes << " KB, after 3600 frames " << longRun.peakKilobytes
        << " KB";
}

INSTANTIATE_TEST_SUITE_P(Devices, PresentMemory, ::testing::Values("gles2", "gles3"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
