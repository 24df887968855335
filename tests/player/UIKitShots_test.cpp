// The UI kit bundle in the player on a 480 x 320 screen, driven by the tap script:
// the toggle group's start and its second toggle, four button clicks that fill the
// progress bar and complete it once, the handle dragged across and the multi-state
// button advanced; shots at ticks 10 and 160. Level 1: the list swiped behind its masks
// (rows outside the window not drawn), the drop-down's choice and the name typed on the
// on-screen keyboard; shots at ticks 15 and 140.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Image Load(const std::string& path)
{
    Image image;
    vanta::test::DecodePng(path, image.width, image.height, image.rgba);
    return image;
}

int Count(const std::string& log, const std::string& text)
{
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

struct Rgb
{
    int r, g, b;
};

::testing::AssertionResult Near(const Image& image, int x, int y, Rgb want)
{
    const uint8_t* p = image.At(x, y);
    if (std::abs(p[0] - want.r) <= 12 && std::abs(p[1] - want.g) <= 12 && std::abs(p[2] - want.b) <= 12)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1]) << " "
                                         << int(p[2]);
}

constexpr Rgb kBlack{0, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 200, 0}, kDark{48, 48, 48}, kMagenta{255, 0, 255},
    kRed{255, 0, 0}, kGrey{128, 128, 128};
} // namespace

TEST(UIKitShotsTest, TapsDriveTheButtonTogglesBarHandleAndMultiStateButton)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_UIKIT_BUNDLE, "--run-dir", run,
                                           "--size", "480x320", "--scale", "1", "--frames", "170",
                                           "--input", VANTA_UIKIT_TAPS, "--screenshot-at", "10:early.png",
                                           "--screenshot-at", "160:late.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(Count(log, "Group selected 0 (Filename:"), 1) << log;
    EXPECT_EQ(Count(log, "Group selected 1 (Filename:"), 1) << log;
    EXPECT_EQ(Count(log, "Group selected"), 2) << log;
    EXPECT_EQ(Count(log, "Button clicked (Filename:"), 4) << log;
    EXPECT_EQ(Count(log, "Progress complete (Filename:"), 1) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unable to find"), std::string::npos) << log;

    const Image early = Load(run + "/out/early.png"), late = Load(run + "/out/late.png");
    ASSERT_EQ(early.width, 480);
    ASSERT_EQ(early.height, 320);
    ASSERT_EQ(late.width, 480);
    ASSERT_EQ(late.height, 320);
    // The bar: empty at the start, full (blue to its right end) after four clicks.
    EXPECT_TRUE(Near(early, 390, 160, kBlack));
    EXPECT_TRUE(Near(late, 390, 160, kBlue));
    EXPECT_TRUE(Near(late, 90, 160, kBlue));
    // The toggles: 0 on at the start; 1 on and 0 off after its tap.
    EXPECT_TRUE(Near(early, 200, 60, kGreen));
    EXPECT_TRUE(Near(early, 260, 60, kDark));
    EXPECT_TRUE(Near(late, 200, 60, kDark));
    EXPECT_TRUE(Near(late, 260, 60, kGreen));
    EXPECT_TRUE(Near(late, 320, 60, kDark));
    // The button is up (grey) between presses.
    EXPECT_TRUE(Near(late, 80, 60, kGrey));
    // The handle: at the left, then dragged to the right (the lift's frame does not move it).
    EXPECT_TRUE(Near(early, 80, 250, kMagenta));
    EXPECT_TRUE(Near(late, 80, 250, kBlack));
    EXPECT_TRUE(Near(late, 385, 250, kMagenta));
    // The multi-state button: red, then green after one click.
    EXPECT_TRUE(Near(early, 420, 60, kRed));
    EXPECT_TRUE(Near(late, 420, 60, kGreen));
}

TEST(UIKitShotsTest, TheListScrollsBehindItsMasksAndTheDropDownAndFieldAnswer)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_UIKIT_BUNDLE, "--run-dir", run,
                                           "--size", "480x320", "--scale", "1", "--frames", "150",
                                           "--input", VANTA_UIKIT_LISTS, "--screenshot-at", "15:early.png",
                                           "--screenshot-at", "140:late.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(Count(log, "Selected Red (Filename:"), 1) << log;
    EXPECT_EQ(Count(log, "Selected Blue (Filename:"), 1) << log;
    EXPECT_EQ(Count(log, "Name Ada (Filename:"), 1) << log;
    const size_t scroll = log.find("Scroll value ");
    ASSERT_NE(scroll, std::string::npos) << log;
    EXPECT_GT(std::stod(log.substr(scroll + 13)), 0.0) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unable to measure content length"), std::string::npos) << log;
    EXPECT_EQ(log.find("serialization layout"), std::string::npos) << log;

    const Image early = Load(run + "/out/early.png"), late = Load(run + "/out/late.png");
    ASSERT_EQ(early.width, 480);
    ASSERT_EQ(late.width, 480);
    constexpr Rgb kTeal{0, 150, 150}, kPurple{150, 0, 150};
    // At the start: row 1 (teal) at the window's top, row 6 (purple) at its bottom; row 7
    // lies behind the lower mask (view y 280-320) and is not drawn.
    EXPECT_TRUE(Near(early, 200, 50, kTeal));
    EXPECT_TRUE(Near(early, 200, 260, kPurple));
    EXPECT_TRUE(Near(early, 200, 300, kBlack));
    // Scrolled to the end: rows 7 to 12 fill the window, rows 1 to 6 lie behind the upper
    // mask (view y 0-40), and the thumb moved down its track.
    EXPECT_TRUE(Near(late, 200, 50, kTeal));
    EXPECT_TRUE(Near(late, 200, 20, kBlack));
    EXPECT_TRUE(Near(late, 200, 300, kBlack));
    EXPECT_TRUE(Near(early, 300, 60, Rgb{200, 200, 200}));
    EXPECT_TRUE(Near(late, 300, 260, Rgb{200, 200, 200}));
    // The rows differ between the shots: the window's text pixels moved.
    int differing = 0;
    for (int y = 40; y < 280; ++y)
        for (int x = 40; x < 280; ++x)
            differing += std::memcmp(early.At(x, y), late.At(x, y), 3) != 0 ? 1 : 0;
    EXPECT_GT(differing, 100);
}
