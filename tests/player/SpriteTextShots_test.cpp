// The sprite kit's second level in the player, run twice on a 568 x 320 point screen at
// scale 2 (1136 x 640 pixels): a 2D camera laying out its 960 x 640 design at 100 pixels
// a metre around the centre, four squares pinned 20 pixels in from the corners by camera
// anchors, a white bitmap-font text and a styled one whose malformed colour code draws it
// magenta, and a sprite button tapped at tick 30 and released at tick 60: cyan while held,
// then grey again, its message having started the target's animator, grey to orange.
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
    const std::vector<std::string> args = {VANTA_PLAYER,    "--bundle",        VANTA_SPRITES_BUNDLE,
                                           "--run-dir",     runDir,            "--size",
                                           "568x320",       "--scale",         "2",
                                           "--frames",      "100",             "--input",
                                           input,           "--screenshot-at", "50:a.png",
                                           "--screenshot-at", "95:b.png",      "--frame-hash",
                                           "h.txt"};
    return vanta::test::RunProgram(args, runDir + ".log");
}

struct Shot
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool Is(int x, int y, int r, int g, int b) const
    {
        const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
        return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    }
    // Whether a pixel within `radius` of (x, y) has that colour.
    bool Near(int x, int y, int radius, int r, int g, int b) const
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (Is(x + dx, y + dy, r, g, b))
                    return true;
        return false;
    }
};
} // namespace

TEST(SpriteTextShotsTest, TextCameraAnchorsAndAButtonDrawAlikeInTwoRuns)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "in.txt";
    std::ofstream(input) << "f5 load-level 1\nf30 touch down 0 284 235\nf60 touch up 0 284 235\n";
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(RunPlayer(runs[r], input), 0) << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = vanta::test::HashLines(runs[r] + "/out/h.txt");
        const std::string log = vanta::test::ReadFile(runs[r] + ".log");
        EXPECT_NE(log.find("Loaded level 1"), std::string::npos) << log;
        for (const char* bad : {"Exception", "serialization layout", "corrupted", "(Filename:", "Failed to call"})
            EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    }
    ASSERT_EQ(hashes[0].count("95"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    Shot a, b;
    ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/a.png", a.width, a.height, a.rgba));
    ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/b.png", b.width, b.height, b.rgba));
    ASSERT_EQ(a.width, 1136);
    ASSERT_EQ(a.height, 640);
    for (const Shot* s : {&a, &b})
    {
        EXPECT_TRUE(s->Is(20, 20, 255, 0, 0)) << "red, upper left";
        EXPECT_TRUE(s->Is(1116, 20, 0, 255, 0)) << "green, upper right";
        EXPECT_TRUE(s->Is(20, 620, 0, 0, 255)) << "blue, lower left";
        EXPECT_TRUE(s->Is(1116, 620, 255, 255, 0)) << "yellow, lower right";
        EXPECT_TRUE(s->Is(60, 60, 0, 0, 0)) << "background";
        EXPECT_TRUE(s->Near(568, 220, 20, 255, 255, 255)) << "the white title";
        EXPECT_TRUE(s->Near(568, 320, 20, 255, 0, 255)) << "the magenta styled text";
        EXPECT_FALSE(s->Near(568, 320, 20, 255, 255, 255)) << "no white in the styled text";
    }
    EXPECT_TRUE(a.Is(568, 470, 0, 255, 255)) << "button held down";
    EXPECT_TRUE(a.Is(768, 470, 128, 128, 128)) << "target, before the press";
    EXPECT_TRUE(b.Is(568, 470, 128, 128, 128)) << "button up again";
    EXPECT_TRUE(b.Is(768, 470, 255, 128, 0)) << "target, its clip run to the orange frame";
}
