// The sprite kit's third level in the player, run twice on a 480 x 320 screen at
// scale 1 (100 pixels a unit): a static batch of 50 sprite records in two
// collections (rows of red over rows of blue, 16-pixel cells) and two white
// "OK" texts, a tiled strip of a framed green tile cut to fit, and a yellow
// texture shown whole as a sprite; both runs present the same frames.
#include "tests/support/FrameHashes.h"
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
int RunPlayer(const std::string& runDir, const std::string& input)
{
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle",   VANTA_SPRITES_BUNDLE,
                                           "--run-dir",  runDir,       "--size",
                                           "480x320",    "--scale",    "1",
                                           "--frames",   "40",         "--input",
                                           input,        "--screenshot-at", "30:a.png",
                                           "--frame-hash", "h.txt"};
    return vanta::test::RunProgram(args, runDir + ".log");
}

struct Shot
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return rgba.data() + 4 * (static_cast<size_t>(y) * width + x); }
    bool Is(int x, int y, int r, int g, int b) const
    {
        const uint8_t* p = At(x, y);
        return std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
    }
};
} // namespace

TEST(SpriteBatchShotsTest, ABatchATiledStripAndATextureSpriteDrawAlikeInTwoRuns)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "in.txt";
    std::ofstream(input) << "f5 load-level 2\n";
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(RunPlayer(runs[r], input), 0) << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = vanta::test::HashLines(runs[r] + "/out/h.txt");
        const std::string log = vanta::test::ReadFile(runs[r] + ".log");
        EXPECT_NE(log.find("Loaded level 2"), std::string::npos) << log;
        for (const char* bad : {"Exception", "serialization layout", "corrupted", "(Filename:"})
            EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    }
    ASSERT_EQ(hashes[0].count("30"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    Shot s;
    ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/a.png", s.width, s.height, s.rgba));
    ASSERT_EQ(s.width, 480);
    ASSERT_EQ(s.height, 320);
    // Every cell centre of the batch: rows 0-2 red, rows 3-4 blue.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 10; ++c)
        {
            const int x = 20 + 16 * c, y = 40 + 16 * r;
            if (r < 3)
                EXPECT_TRUE(s.Is(x, y, 255, 0, 0)) << x << "," << y;
            else
                EXPECT_TRUE(s.Is(x, y, 0, 0, 255)) << x << "," << y;
        }
    // The two texts put white pixels in their box.
    int white = 0;
    for (int y = 160; y < 240; ++y)
        for (int x = 20; x < 200; ++x)
            white += s.Is(x, y, 255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 100);
    // The tiled strip: whole tiles green in the middle, half green at a join, cut at 360.
    for (int x : {296, 328, 352})
        EXPECT_TRUE(s.Is(x, 84, 0, 255, 0)) << x;
    EXPECT_TRUE(s.Is(314, 84, 0, 127, 0) || s.Is(314, 84, 0, 128, 0));
    EXPECT_TRUE(s.Is(370, 84, 0, 0, 0));
    EXPECT_TRUE(s.Is(400, 240, 255, 255, 0));
}
