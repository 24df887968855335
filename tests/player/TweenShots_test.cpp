// The tween bundle's level in the player, run twice: MoveSample moves the red quad from
// (-2, 2) two units to the right (easeInOutExpo, one second after a 0.1 s delay) and
// back, seen by an orthographic camera of size 5 on the default device (1136 x 640
// pixels, 64 pixels a unit). Display-link ticks are 1/30 s apart: the first leg is
// half done at tick 19 and over at tick 34; by tick 68 the quad is back. RotateSample
// turns the green quad at (-2, -2), one unit high, a quarter turn about x
// (easeInOutBack, one second after a 0.4 s delay): edge-on from tick 44 until its way
// back starts at tick 56, face-on again from tick 86 until tick 98. SampleInfo's
// button, tapped at tick 60, opens its page.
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
constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr float kPixelsPerUnit = kHeight / 10.0f;

int RunPlayer(const std::string& runDir)
{
    // The info button's middle, in points (half the pixels).
    vanta::test::WriteFile(runDir + ".input", "f60 tap 409 30\n");
    const std::vector<std::string> args = {
        VANTA_PLAYER,      "--bundle",        VANTA_TWEEN_BUNDLE, "--run-dir",       runDir,
        "--screenshot-at",  "5:a.png",         "--screenshot-at",
        "19:mid.png",      "--screenshot-at", "34:end.png",       "--screenshot-at", "38:b.png",
        "--screenshot-at", "68:c.png",        "--screenshot-at",  "50:turned.png", "--screenshot-at",
        "95:back.png",     "--frames",        "96",               "--input",         runDir + ".input",
        "--frame-hash",    "h.txt"};
    return vanta::test::RunProgram(args, runDir + ".log");
}

using vanta::test::HashLines;

// The centre of the red (or green) pixels, in world units (y up), and their height.
struct Centre
{
    bool found = false;
    float x = 0, y = 0, height = 0;
};
Centre ColourCentre(const std::string& path, int channel)
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Centre c;
    if (!vanta::test::DecodePng(path, width, height, rgba) || width != kWidth || height != kHeight)
        return c;
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = rgba.data() + 4 * (static_cast<size_t>(y) * width + x);
            const bool others = p[(channel + 1) % 3] < 50 && p[(channel + 2) % 3] < 50;
            if (p[channel] > 200 && others)
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    if (maxX < 0)
        return c;
    c.found = true;
    c.x = ((minX + maxX + 1) / 2.0f - width / 2.0f) / kPixelsPerUnit;
    c.y = (height / 2.0f - (minY + maxY + 1) / 2.0f) / kPixelsPerUnit;
    c.height = (maxY - minY + 1) / kPixelsPerUnit;
    return c;
}
Centre RedCentre(const std::string& path)
{
    return ColourCentre(path, 0);
}
Centre GreenCentre(const std::string& path)
{
    return ColourCentre(path, 1);
}
}

TEST(TweenShotsTest, TheSamplesMoveAndTurnTheirQuads)
{
    vanta::test::TempDir temp;
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(RunPlayer(runs[r]), 0) << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = HashLines(runs[r] + "/out/h.txt");
        const std::string log = vanta::test::ReadFile(runs[r] + ".log");
        EXPECT_NE(log.find("Loaded level 0: 24 objects"), std::string::npos) << log;
        EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
        EXPECT_NE(log.find("OpenURL: https://docs.morva.example/tween/"), std::string::npos) << log;
    }
    ASSERT_EQ(hashes[0].count("95"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    struct Shot
    {
        const char* file;
        float low, high;   // the quad's centre x, in units
    };
    for (Shot shot : {Shot{"a.png", -2.02f, -1.98f}, Shot{"mid.png", -1.9f, -0.1f}, Shot{"end.png", -0.15f, 0.15f},
                      Shot{"b.png", -0.15f, 0.15f}, Shot{"c.png", -2.15f, -1.85f}})
    {
        const Centre c = RedCentre(runs[0] + "/out/" + shot.file);
        ASSERT_TRUE(c.found) << shot.file;
        EXPECT_GE(c.x, shot.low) << shot.file;
        EXPECT_LE(c.x, shot.high) << shot.file;
        EXPECT_NEAR(c.y, 2.0f, 0.02f) << shot.file;
    }

    // The green quad: one unit high at rest, edge-on once its quarter turn is done,
    // and face-on again after the way back.
    const Centre rest = GreenCentre(runs[0] + "/out/a.png");
    ASSERT_TRUE(rest.found);
    EXPECT_NEAR(rest.height, 1.0f, 0.02f);
    EXPECT_NEAR(rest.x, -2.0f, 0.02f);
    EXPECT_NEAR(rest.y, -2.0f, 0.02f);
    EXPECT_FALSE(GreenCentre(runs[0] + "/out/turned.png").found) << "edge-on";
    const Centre back = GreenCentre(runs[0] + "/out/back.png");
    ASSERT_TRUE(back.found);
    EXPECT_NEAR(back.height, 1.0f, 0.02f);
}
