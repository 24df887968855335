// The demo's OnGUI box, label and button as the player draws them with the built-in
// skin over EGL: a 480 × 320 pixel screen, a tap on the button at tick 20 and shots at
// ticks 10 and 40. Both shots show the box's and the button's interiors and white
// glyphs in the label; the label's pixels change with the count; no exception is logged.
// The demo's laid-out window, its title above its contents, moves with a drag on its title bar.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return rgba.data() + 4 * (static_cast<size_t>(y) * width + x); }
};

bool Near(const uint8_t* p, int r, int g, int b, int tolerance)
{
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// The colour found within `radius` pixels of (x, y), if any.
bool NearAround(const Image& image, int x, int y, int radius, int r, int g, int b)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
        {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width && py < image.height && Near(image.At(px, py), r, g, b, 3))
                return true;
        }
    return false;
}

TEST(DemoGUIShot, TheBuiltInSkinDrawsTheBoxLabelAndButtonAndTheTapCounts)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "gui";
    const std::string input = temp / "tap.txt";
    {
        std::ofstream script(input);
        script << "f20 tap 80 90\n";
    }
    const std::vector<std::string> args = {VANTA_PLAYER,  "--bundle",        VANTA_DEMO_BUNDLE, "--run-dir",
                                           run,           "--size",          "320x480",         "--scale",
                                           "1",           "--frames",        "45",              "--input",
                                           input,         "--screenshot-at", "10:at10.png",     "--screenshot-at",
                                           "40:at40.png", "-batchmode"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    std::vector<std::vector<uint8_t>> labels;
    for (const char* shot : {"at10.png", "at40.png"})
    {
        Image image;
        ASSERT_TRUE(vanta::test::DecodePng(run + "/out/" + shot, image.width, image.height, image.rgba)) << shot;
        ASSERT_EQ(image.width, 480);
        ASSERT_EQ(image.height, 320);
        EXPECT_TRUE(NearAround(image, 14, 114, 6, 40, 40, 40)) << shot << ": the box's interior";
        EXPECT_TRUE(NearAround(image, 24, 76, 6, 90, 90, 90)) << shot << ": the button's interior";
        // The label (20, 40, 120, 24) inside the box: white glyphs on the box's grey.
        int white = 0;
        std::vector<uint8_t> label;
        for (int y = 40; y < 64; ++y)
            for (int x = 20; x < 140; ++x)
            {
                const uint8_t* p = image.At(x, y);
                white += p[0] > 230 && p[1] > 230 && p[2] > 230;
                label.insert(label.end(), p, p + 4);
            }
        EXPECT_GT(white, 10) << shot << ": white glyphs in the label";
        labels.push_back(label);
    }
    EXPECT_NE(labels[0], labels[1]) << "the tap changes the label's count";
}

// A window's interior pixel, as the built-in skin's window style fills it.
bool WindowInterior(const Image& image, int x, int y)
{
    return Near(image.At(x, y), 70, 70, 110, 6);
}

TEST(DemoGUIShot, TheLaidOutWindowMovesWithADragOnItsTitleBar)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "window";
    const std::string input = temp / "drag.txt";
    {
        std::ofstream script(input);
        script << "f50 drag 400 105 400 145 8\n";
    }
    const std::vector<std::string> args = {VANTA_PLAYER,  "--bundle",        VANTA_DEMO_BUNDLE, "--run-dir",
                                           run,           "--size",          "320x480",         "--scale",
                                           "1",           "--frames",        "85",              "--input",
                                           input,         "--screenshot-at", "40:before.png",   "--screenshot-at",
                                           "80:after.png", "-batchmode"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    Image before, after;
    ASSERT_TRUE(vanta::test::DecodePng(run + "/out/before.png", before.width, before.height, before.rgba));
    ASSERT_TRUE(vanta::test::DecodePng(run + "/out/after.png", after.width, after.height, after.rgba));
    ASSERT_EQ(after.width, 480);
    ASSERT_EQ(after.height, 320);
    // The window starts at (330, 100, 140, 80). The drag's last step ends the touch in
    // the same tick, which the mouse emulation reports as a move rather than a drag (the
    // button is no longer down), so the window follows the first 35 of the 40 pixels:
    // (330, 135, 140, 80).
    EXPECT_TRUE(WindowInterior(before, 460, 105));
    EXPECT_FALSE(WindowInterior(before, 460, 210));
    EXPECT_TRUE(WindowInterior(after, 460, 210));
    EXPECT_FALSE(WindowInterior(after, 460, 105));
    EXPECT_FALSE(WindowInterior(after, 460, 132)) << "above the moved window's top (135)";
    EXPECT_TRUE(WindowInterior(after, 460, 140)) << "inside, below the moved window's top";
    EXPECT_FALSE(WindowInterior(after, 460, 218)) << "below the moved window's bottom (215)";
    // The title "Window" sits in the window's top 20 pixels, above its laid-out label.
    auto whiteIn = [](const Image& image, int y0, int y1) {
        int white = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 334; x < 466; ++x)
            {
                const uint8_t* p = image.At(x, y);
                white += p[0] > 230 && p[1] > 230 && p[2] > 230;
            }
        return white;
    };
    EXPECT_GT(whiteIn(before, 101, 120), 10) << "the title's glyphs in the title bar";
    EXPECT_GT(whiteIn(before, 121, 175), 10) << "the label's glyphs below it";
    // The label "Inside" in white glyphs inside the moved window, below its title bar.
    int white = 0;
    for (int y = 155; y < 210; ++y)
        for (int x = 334; x < 466; ++x)
        {
            const uint8_t* p = after.At(x, y);
            white += p[0] > 230 && p[1] > 230 && p[2] > 230;
        }
    EXPECT_GT(white, 10) << "white glyphs inside the moved window";
}
} // namespace
