// The demo drawn through the threaded recording device (--threaded-rendering): the run
// ends normally, says the recording device was made, presents the same frames as a
// direct run and shows the red quad left of the green one on white at tick 10. With the
// Metal device the option is a usage error.
#include "tests/support/FrameHashes.h"
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// gfx: the --gfx value, empty for the default choice (OpenGL ES 3 on this profile).
int RunPlayer(const std::string& runDir, bool threaded, const std::string& gfx)
{
    std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", runDir,
                                     // Portrait turned to landscape, as the demo's shots are taken.
                                     "--size", std::to_string(kHeight) + "x" + std::to_string(kWidth),
                                     "--orientation", "3", "--scale", "1", "--frames", "12", "--frame-hash",
                                     "hashes.txt", "--screenshot-at", "10:at10.png", "-batchmode"};
    if (threaded)
        args.push_back("--threaded-rendering");
    if (!gfx.empty())
        args.insert(args.end(), {"--gfx", gfx});
    return vanta::test::RunProgram(args, runDir + ".log");
}

using vanta::test::HashLines;

bool IsRed(const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
bool IsGreen(const uint8_t* p) { return p[0] < 60 && p[1] > 200 && p[2] < 60; }
bool IsWhite(const uint8_t* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }

void ExpectTheSameFramesAsADirectRun(const std::string& gfx, const std::string& deviceLine)
{
    vanta::test::TempDir temp;
    const std::string direct = temp / "direct", threaded = temp / "threaded";
    ASSERT_EQ(RunPlayer(direct, false, gfx), 0) << vanta::test::ReadFile(direct + ".log");
    ASSERT_EQ(RunPlayer(threaded, true, gfx), 0) << vanta::test::ReadFile(threaded + ".log");
    const std::string log = vanta::test::ReadFile(threaded + ".log");
    EXPECT_NE(log.find("GfxDevice: creating device client; threaded=1\n"), std::string::npos) << log;
    EXPECT_NE(log.find(deviceLine), std::string::npos) << log;
    EXPECT_EQ(log.find("OpenGLES error"), std::string::npos) << log;
    EXPECT_EQ(vanta::test::ReadFile(direct + ".log").find("creating device client"), std::string::npos);

    const std::map<std::string, std::string> expected = HashLines(direct + "/out/hashes.txt");
    const std::map<std::string, std::string> got = HashLines(threaded + "/out/hashes.txt");
    ASSERT_EQ(expected.count("12"), 1u);
    EXPECT_EQ(got, expected);

    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(vanta::test::DecodePng(threaded + "/out/at10.png", width, height, rgba));
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    // In the upper 70 %: the red quad's columns end before the green quad's begin.
    int redRight = -1, greenLeft = kWidth, reds = 0, greens = 0;
    const int rows = kHeight * 7 / 10;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint8_t* p = rgba.data() + 4 * (size_t(y) * kWidth + x);
            if (IsRed(p))
                redRight = std::max(redRight, x), ++reds;
            if (IsGreen(p))
                greenLeft = std::min(greenLeft, x), ++greens;
        }
    EXPECT_GT(reds, 0);
    EXPECT_GT(greens, 0);
    EXPECT_LT(redRight, greenLeft);
    EXPECT_TRUE(IsWhite(rgba.data()));
    EXPECT_TRUE(IsWhite(rgba.data() + 4 * (kWidth - 1)));
}
} // namespace

TEST(ThreadedRenderingTest, TheDemoDrawsTheSameFramesAsADirectRun)
{
    ExpectTheSameFramesAsADirectRun("", "Rendering API: OpenGL ES 3\n");
}

// The OpenGL ES 2 device draws into the shell's own screen buffers, which reach the
// render thread through the recording device as themselves.
TEST(ThreadedRenderingTest, OnOpenGLES2TheDemoDrawsTheSameFramesAsADirectRun)
{
    ExpectTheSameFramesAsADirectRun("gles2", "Rendering API: OpenGL ES 2\n");
}

TEST(ThreadedRenderingTest, WithTheMetalDeviceItIsAUsageError)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "metal";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", run,
                                           "--threaded-rendering", "--gfx", "metal", "-batchmode"};
    EXPECT_EQ(vanta::test::RunProgram(args, run + ".log"), 2);
    EXPECT_NE(vanta::test::ReadFile(run + ".log").find("the Metal shell drives its device itself"),
              std::string::npos)
        << vanta::test::ReadFile(run + ".log");
}
