// The widget bundle's level in the player, run twice: a soft-clipped panel of five
// sprites of one generated atlas under a root 720 units high, seen by an orthographic
// camera on the default device (1136 x 640 pixels, landscape). The sprites show their
// colours at their centres, the one outside the clip rectangle is culled, the one
// across its edge is cut there, and both runs present the same frames.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 1136;
constexpr int kHeight = 640;

int RunPlayer(const std::string& runDir)
{
    const std::vector<std::string> args = {VANTA_PLAYER,       "--bundle",      VANTA_WIDGETS_BUNDLE, "--run-dir",
                                           runDir,             "--frames",      "12",                 "--screenshot-at",
                                           "10:shot.png",      "--frame-hash",  "h.txt"};
    return vanta::test::RunProgram(args, runDir + ".log");
}

std::map<std::string, std::string> HashLines(const std::string& path)
{
    std::map<std::string, std::string> lines;
    std::istringstream text(vanta::test::ReadFile(path));
    std::string frame, hash;
    while (text >> frame >> hash)
        lines[frame] = hash;
    return lines;
}

struct Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The pixel at a point of the root, in root units (y up, origin at the screen's centre).
    const uint8_t* AtRoot(float x, float y) const
    {
        const float perUnit = static_cast<float>(height) / 720.0f;
        const int px = static_cast<int>(std::lround(width / 2.0f + x * perUnit));
        const int py = static_cast<int>(std::lround(height / 2.0f - y * perUnit));
        return rgba.data() + 4 * (static_cast<size_t>(py) * width + px);
    }
    const uint8_t* At(int x, int y) const { return rgba.data() + 4 * (static_cast<size_t>(y) * width + x); }
};

bool Near(const uint8_t* p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
}
}

TEST(WidgetShotsTest, TwoRunsDrawTheClippedPanelAlike)
{
    vanta::test::TempDir temp;
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(RunPlayer(runs[r]), 0) << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = HashLines(runs[r] + "/out/h.txt");
        const std::string log = vanta::test::ReadFile(runs[r] + ".log");
        EXPECT_NE(log.find("Loaded level 0: 37 objects"), std::string::npos) << log;
        EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    }
    ASSERT_EQ(hashes[0].count("10"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    Image image;
    ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/shot.png", image.width, image.height, image.rgba));
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(Near(image.AtRoot(-100, 200), 255, 0, 0)) << "red";
    EXPECT_TRUE(Near(image.AtRoot(-100, 0), 0, 255, 0)) << "green, sliced";
    EXPECT_TRUE(Near(image.AtRoot(-100, -200), 0, 0, 255)) << "blue, tiled";
    EXPECT_TRUE(Near(image.AtRoot(-30, 270), 255, 0, 255)) << "magenta inside the clip rectangle";
    EXPECT_TRUE(Near(image.AtRoot(120, 270), 0, 0, 0)) << "magenta beyond the clip rectangle";
    EXPECT_TRUE(Near(image.AtRoot(140, 0), 0, 0, 0)) << "yellow, culled";
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, 0}, std::pair{0, kHeight - 1},
                               std::pair{kWidth - 1, kHeight - 1}})
        EXPECT_TRUE(Near(image.At(x, y), 0, 0, 0)) << "corner " << x << "," << y;
}
