// The sprite kit's bundle in the player, run twice on a 480 x 320 screen at scale 1:
// an orthographic camera of size 1.6 (100 pixels a unit) over sprites of one
// collection at 50 pixels per metre (a texel is 2 pixels). A red plain sprite, a
// green panel sliced to 60 x 25 texels whose half-bright border keeps its 3 texels,
// a blue bar clipped to its left half, and a walker whose animator shows magenta at
// tick 10 and white at tick 25; both runs present the same frames.
#include "tests/support/FrameHashes.h"
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
int RunPlayer(const std::string& runDir)
{
    const std::vector<std::string> args = {VANTA_PLAYER,
                                           "--bundle",
                                           VANTA_SPRITES_BUNDLE,
                                           "--run-dir",
                                           runDir,
                                           "--size",
                                           "480x320",
                                           "--scale",
                                           "1",
                                           "--frames",
                                           "40",
                                           "--screenshot-at",
                                           "10:a.png",
                                           "--screenshot-at",
                                           "25:b.png",
                                           "--frame-hash",
                                           "h.txt"};
    return vanta::test::RunProgram(args, runDir + ".log");
}

using vanta::test::HashLines;

struct Shot
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool Is(int x, int y, int r, int g, int b) const
    {
        const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
        return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    }
};
} // namespace

TEST(SpriteShotsTest, PlainSlicedClippedAndAnimatedSpritesDrawAlikeInTwoRuns)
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
        for (const char* bad : {"Exception", "serialization layout", "corrupted", "(Filename:"})
            EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    }
    ASSERT_EQ(hashes[0].count("25"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    Shot a, b;
    ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/a.png", a.width, a.height, a.rgba));
    ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/b.png", b.width, b.height, b.rgba));
    ASSERT_EQ(a.width, 480);
    ASSERT_EQ(a.height, 320);
    for (const Shot* s : {&a, &b})
    {
        EXPECT_TRUE(s->Is(80, 80, 255, 0, 0)) << "red";
        EXPECT_TRUE(s->Is(240, 80, 0, 255, 0)) << "panel";
        EXPECT_TRUE(s->Is(187, 80, 0, 255, 0)) << "inside the panel's unscaled border";
        EXPECT_TRUE(s->Is(182, 80, 0, 127, 0)) << "the panel's half-bright edge";
        EXPECT_TRUE(s->Is(368, 80, 0, 0, 255)) << "bar, left half";
        EXPECT_TRUE(s->Is(450, 80, 0, 0, 0)) << "bar, right half clipped";
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{479, 0}, std::pair{0, 319}, std::pair{479, 319}})
            EXPECT_TRUE(s->Is(x, y, 0, 0, 0)) << "corner " << x << "," << y;
    }
    EXPECT_TRUE(a.Is(240, 240, 255, 0, 255)) << "walker, second frame";
    EXPECT_TRUE(b.Is(240, 240, 255, 255, 255)) << "walker, fourth frame";
}
