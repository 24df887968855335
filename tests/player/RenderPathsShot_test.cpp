// The demo's render-path cameras in a player run on both GLES devices: two runs shot
// at tick 10 give equal frame hashes; the vertex-lit camera's rect shows its clear
// colour in the corners and the quad facing the sun brighter than the turned one, with
// no yellow (the shader's forward pass) anywhere; the filter camera's rect is grey with
// the grey-scale quads in it; the main camera's red and green quads show outside. At
// target resolution 3 the lower-resolution frame reaches the screen through the engine's
// copy and shows the same level.
#include "Classes/display/DemoFrameTestSupport.h"
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Pixel = std::array<int, 3>;

using Shot = vanta::test::Picture;

// A camera's viewport rect in pixels, top row first, inclusive.
struct Box
{
    int left, right, top, bottom;
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

Box ViewportBox(const Shot& shot, double x, double y, double w, double h)
{
    const int left = static_cast<int>(x * shot.width + 0.5), right = static_cast<int>((x + w) * shot.width + 0.5) - 1;
    const int bottom = shot.height - static_cast<int>(y * shot.height + 0.5) - 1;
    const int top = shot.height - static_cast<int>((y + h) * shot.height + 0.5);
    return {left, right, top, bottom};
}

// Runs the player on the demo bundle for 20 frames with a shot at tick 10 and frame
// hashes; answers its exit status (-1 when it did not exit), its output in `log`.
int RunPlayer(const std::string& runDir, const std::string& gfx, const std::string& log,
              const std::string& bundle = VANTA_DEMO_BUNDLE)
{
    std::vector<std::string> args = {VANTA_PLAYER, "--bundle",     bundle,            "--run-dir",
                                     runDir,       "--gfx",        gfx,               "--frames",
                                     "20",         "--frame-hash", "hashes.txt",      "--screenshot-at",
                                     "10:shot.png", "-batchmode"};
    return vanta::test::RunProgram(args, log);
}

bool IsYellow(const Pixel& p)
{
    return p[0] > 150 && p[1] > 150 && p[2] < 80;
}

void ExpectVertexLitRect(const Shot& shot)
{
    const Box box = ViewportBox(shot, 0.70, 0.30, 0.28, 0.20);
    const Pixel clear = {51, 51, 102};
    for (int y : {box.top, box.bottom})
        for (int x : {box.left, box.right})
        {
            const Pixel p = shot.At(x, y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(p[c], clear[c], 4) << "vertex-lit corner " << x << ", " << y;
        }
    // The quads are the pixels that are not the clear colour, left and right of the
    // rect's centre.
    const int middle = (box.left + box.right) / 2;
    double sum[2] = {0, 0};
    size_t count[2] = {0, 0};
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
        {
            const Pixel p = shot.At(x, y);
            if (std::abs(p[0] - clear[0]) + std::abs(p[1] - clear[1]) + std::abs(p[2] - clear[2]) <= 12)
                continue;
            const int side = x < middle ? 0 : 1;
            sum[side] += (p[0] + p[1] + p[2]) / 3.0;
            ++count[side];
        }
    ASSERT_GT(count[0], 200u);
    ASSERT_GT(count[1], 200u);
    const double left = sum[0] / count[0], right = sum[1] / count[1];
    EXPECT_GE(left, right + 15) << "facing quad " << left << ", turned quad " << right;
}

void ExpectFilterRect(const Shot& shot)
{
    const Box box = ViewportBox(shot, 0.70, 0.52, 0.28, 0.20);
    size_t coloured = 0, midGrey = 0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
        {
            const Pixel p = shot.At(x, y);
            const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
            coloured += high - low > 6;
            const double luminance = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            midGrey += luminance >= 40 && luminance <= 200;
        }
    EXPECT_EQ(coloured, 0u);
    EXPECT_GE(midGrey, 200u);
}

// The main camera's red and green quads outside both rects, red left of green.
void ExpectRedAndGreenOutside(const Shot& shot)
{
    const Box vertexLit = ViewportBox(shot, 0.70, 0.30, 0.28, 0.20);
    const Box filter = ViewportBox(shot, 0.70, 0.52, 0.28, 0.20);
    size_t red = 0, green = 0;
    int rightmostRed = -1, leftmostGreen = shot.width;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
        {
            if (vertexLit.Contains(x, y) || filter.Contains(x, y))
                continue;
            const Pixel p = shot.At(x, y);
            if (p == Pixel{255, 0, 0})
            {
                ++red;
                rightmostRed = std::max(rightmostRed, x);
            }
            else if (p == Pixel{0, 255, 0})
            {
                ++green;
                leftmostGreen = std::min(leftmostGreen, x);
            }
        }
    EXPECT_GT(red, 100u);
    EXPECT_GT(green, 100u);
    EXPECT_LT(rightmostRed, leftmostGreen);
}

class RenderPathsShot : public ::testing::TestWithParam<const char*>
{
};

TEST_P(RenderPathsShot, VertexLitAndFilterCamerasDrawTheirRectsRepeatably)
{
    vanta::test::TempDir temp;
    std::string hashes[2];
    Shot shot;
    for (int run = 0; run < 2; ++run)
    {
        const std::string dir = temp / ("run" + std::to_string(run));
        const std::string log = temp / ("run" + std::to_string(run) + ".log");
        const int status = RunPlayer(dir, GetParam(), log);
        const std::string output = vanta::test::ReadFile(log);
        ASSERT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("Exception"), std::string::npos) << output;
        hashes[run] = vanta::test::ReadFile(dir + "/out/hashes.txt");
        if (run == 0)
        {
            ASSERT_TRUE(vanta::test::DecodePng(dir + "/out/shot.png", shot.width, shot.height, shot.rgba));
        }
    }
    EXPECT_FALSE(hashes[0].empty());
    EXPECT_EQ(hashes[0], hashes[1]);

    ExpectVertexLitRect(shot);
    ExpectFilterRect(shot);
    ExpectRedAndGreenOutside(shot);
    size_t yellow = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            yellow += IsYellow(shot.At(x, y)) && !demo_frame::InParticleEffects(x, y, shot.width, shot.height);
    EXPECT_EQ(yellow, 0u);
}

// A copy of the demo bundle whose player settings ask for target resolution 3.
std::string LowerResolutionBundle(const vanta::test::TempDir& temp)
{
    namespace fs = std::filesystem;
    const std::string bundle = temp / "bundle";
    fs::copy(VANTA_DEMO_BUNDLE, bundle, fs::copy_options::recursive);
    std::stringstream text;
    text << std::ifstream(VANTA_DEMO_MAIN_DATA_TEXT).rdbuf();
    std::string data = text.str();
    const std::string setting = "int32 targetResolution 0";
    const size_t at = data.find(setting);
    if (at == std::string::npos)
        return "";
    data.replace(at, setting.size(), "int32 targetResolution 3");
    const std::string source = temp / "mainData.txt";
    std::ofstream(source) << data;
    const std::string command =
        std::string("'") + VANTA_CONTENT + "' '" + source + "' '" + bundle + "/Data/mainData' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? bundle : "";
}

TEST_P(RenderPathsShot, TheLowerResolutionFrameIsStretchedOntoTheScreen)
{
    vanta::test::TempDir temp;
    const std::string bundle = LowerResolutionBundle(temp);
    ASSERT_FALSE(bundle.empty());
    const std::string log = temp / "run.log";
    const int status = RunPlayer(temp / "run", GetParam(), log, bundle);
    const std::string output = vanta::test::ReadFile(log);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("Exception"), std::string::npos) << output;
    Shot shot;
    ASSERT_TRUE(vanta::test::DecodePng(temp / "run/out/shot.png", shot.width, shot.height, shot.rgba));
    EXPECT_EQ(shot.At(0, 0), (Pixel{255, 255, 255}));
    EXPECT_EQ(shot.At(shot.width - 1, shot.height - 1), (Pixel{255, 255, 255}));
    ExpectRedAndGreenOutside(shot);
    ExpectFilterRect(shot);
}

INSTANTIATE_TEST_SUITE_P(BothDevices, RenderPathsShot, ::testing::Values("gles2", "gles3"));
} // namespace
