// The sprite kit's fourth level, the battle tasks' demo, in the player, run twice on
// a 480 x 320 screen at scale 1 (100 pixels a unit): a red 32-pixel unit parked with
// its task pool moves right in a straight line, is held by the pool's pause, moves
// on, and comes back along an arc; the tree's end is logged and both runs present
// the same frames.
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
    const std::vector<std::string> args = {
        VANTA_PLAYER,    "--bundle", VANTA_SPRITES_BUNDLE, "--run-dir",       runDir,     "--size",
        "480x320",       "--scale",  "1",                  "--frames",        "260",      "--input",
        input,           "--screenshot-at", "30:a.png",    "--screenshot-at", "60:b.png", "--screenshot-at",
        "150:c.png",     "--screenshot-at", "240:d.png",   "--frame-hash",    "h.txt"};
    return vanta::test::RunProgram(args, runDir + ".log");
}

struct Shot
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool Red(int x, int y) const
    {
        const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    }
    // The red pixels of a row.
    int RedOnRow(int y) const
    {
        int n = 0;
        for (int x = 0; x < width; ++x)
            n += Red(x, y) ? 1 : 0;
        return n;
    }
    int RedAbove(int y) const
    {
        int n = 0;
        for (int row = 0; row < y - 16; ++row)
            n += RedOnRow(row);
        return n;
    }
};
} // namespace

TEST(TaskDemoShotsTest, TheUnitMovesIsHeldByItsPoolAndComesBackAlongAnArcAlikeInTwoRuns)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "in.txt";
    std::ofstream(input) << "f1 load-level 3\n";
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(RunPlayer(runs[r], input), 0) << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = vanta::test::HashLines(runs[r] + "/out/h.txt");
        const std::string log = vanta::test::ReadFile(runs[r] + ".log");
        EXPECT_NE(log.find("Loaded level 3"), std::string::npos) << log;
        EXPECT_NE(log.find("TaskDemo tree done"), std::string::npos) << log;
        for (const char* bad : {"Exception", "serialization layout", "corrupted", "\n(Filename:"})
            EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    }
    ASSERT_EQ(hashes[0].count("240"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    Shot s[4];
    const char* names[] = {"a.png", "b.png", "c.png", "d.png"};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/" + names[i], s[i].width, s[i].height, s[i].rgba));
        ASSERT_EQ(s[i].width, 480);
        ASSERT_EQ(s[i].height, 320);
    }
    // Paused a quarter of the way along: the unit's 32 pixels around (160, 210) in
    // both the first shots.
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(s[i].Red(160, 210));
        EXPECT_TRUE(s[i].Red(146, 195) && s[i].Red(175, 224));
        EXPECT_FALSE(s[i].Red(140, 210) || s[i].Red(180, 210));
        EXPECT_EQ(s[i].RedOnRow(210), 32);
    }
    // Mid-arc: nothing on the unit's row, the unit above it.
    EXPECT_EQ(s[2].RedOnRow(210), 0);
    EXPECT_GT(s[2].RedAbove(210), 500);
    // Back at the start, around (80, 210).
    EXPECT_TRUE(s[3].Red(80, 210));
    EXPECT_TRUE(s[3].Red(66, 195) && s[3].Red(95, 224));
    EXPECT_EQ(s[3].RedOnRow(210), 32);
}
