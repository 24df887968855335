// The player end to end on headless EGL: a scripted input file taps, turns the device
// and asks for screenshots; the PNGs decode to the screen's size in each orientation
// and show the demo level (a red quad left of a green one on white), and the frame-hash
// file has one line per presented frame, the same in two runs.
#include "Classes/Vanta/GlesHelper.h"
#include "Classes/display/DemoFrameTestSupport.h"
#include "tests/support/PngDecode.h"
#include "tests/support/TempDir.h"

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include "tests/support/Regex.h"
#include <string>
#include <vector>

namespace
{
using demo_frame::InDemoGUI;
using demo_frame::InLinesOrTitle;
using demo_frame::InLightingPictures;
using demo_frame::InParticleEffects;
using demo_frame::InShadowsPicture;
using demo_frame::InRenderPathRects;
using demo_frame::IsCanvasImage;
using demo_frame::IsCanvasText;
using demo_frame::IsScriptDrawn;
using demo_frame::IsSpriteOrArm;

struct Decoded
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

bool DecodePng(const std::string& path, Decoded& image)
{
    return vanta::test::DecodePng(path, image.width, image.height, image.rgba);
}

using PlayerRun = vanta::test::ShellRun;

PlayerRun RunPlayer(const std::string& runDir, const std::string& extra)
{
    std::string command = std::string("'") + VANTA_PLAYER + "' --bundle '" + VANTA_DEMO_BUNDLE + "' --run-dir '" +
                          runDir + "' --size 120x160 --scale 2 --frames 200 --input '" + VANTA_INPUT_SCRIPT +
                          "' --frame-hash hashes.txt " + extra + " -batchmode 2>&1";
    return vanta::test::RunShell(command);
}

// The demo level's frame: white corners, a red quad left of a green one, the violet
// sprites, the azure arm and the script-drawn purple triangle and teal quad, no pixel of
// another colour outside the render-path rects and the GUI
// (the blue quad behind the camera and the yellow one on a layer it leaves out show
// nowhere).
void ExpectDemoScene(const Decoded& image)
{
    using Pixel = std::array<int, 4>;
    const Pixel white = {255, 255, 255, 255}, red = {255, 0, 0, 255}, green = {0, 255, 0, 255};
    auto at = [&](int x, int y) {
        const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    for (int y : {0, image.height - 1})
        for (int x : {0, image.width - 1})
            EXPECT_EQ(at(x, y), white) << "corner " << x << ", " << y;
    size_t redCount = 0, greenCount = 0, other = 0;
    int rightmostRed = -1, leftmostGreen = image.width;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            if (InRenderPathRects(x, y, image.width, image.height) || InLinesOrTitle(x, y, image.width, image.height) ||
                InLightingPictures(x, y, image.width, image.height) ||
                InParticleEffects(x, y, image.width, image.height) || InDemoGUI(x, y))
                continue;
            const Pixel p = at(x, y);
            if (p == red)
            {
                ++redCount;
                rightmostRed = std::max(rightmostRed, x);
            }
            else if (p == green)
            {
                ++greenCount;
                leftmostGreen = std::min(leftmostGreen, x);
            }
            else if (p != white && !IsSpriteOrArm(p) && !IsScriptDrawn(p) && !IsCanvasImage(p) &&
                     !IsCanvasText(p, x, y, image.width, image.height) && !InShadowsPicture(p, x, y, image.width, image.height))
                ++other;
        }
    EXPECT_GT(redCount, 100u);
    EXPECT_GT(greenCount, 100u);
    EXPECT_EQ(other, 0u);
    EXPECT_LT(rightmostRed, leftmostGreen);

    // The overlay canvas fills the screen: the panel (x 0.05-0.3, y 0.05-0.25 from the
    // bottom) shows its sprite's magenta left half and cyan right half, the button
    // (x 0.7-0.95) its orange colour.
    auto near = [](const Pixel& p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
    };
    struct Probe
    {
        double x, y;
        int r, g, b;
        const char* what;
    };
    const Probe probes[] = {
        {0.08, 0.10, 255, 0, 255, "panel, left half"},   {0.16, 0.20, 255, 0, 255, "panel, left half"},
        {0.19, 0.10, 0, 255, 255, "panel, right half"},  {0.27, 0.20, 0, 255, 255, "panel, right half"},
        {0.75, 0.10, 255, 128, 0, "button"},             {0.90, 0.20, 255, 128, 0, "button"},
    };
    for (const Probe& probe : probes)
    {
        const int x = static_cast<int>(probe.x * image.width);
        const int y = static_cast<int>((1.0 - probe.y) * image.height);
        const Pixel p = at(x, y);
        EXPECT_TRUE(near(p, probe.r, probe.g, probe.b))
            << probe.what << " at " << x << ", " << y << ": " << p[0] << ", " << p[1] << ", " << p[2];
    }
}

TEST(PlayerCaptureTest, ScriptedTapsRotationAndScreenshotsAreRepeatable)
{
    vanta::test::TempDir temp;
    PlayerRun first = RunPlayer(temp / "first", "--screenshot-at 10:at10.png");
    ASSERT_EQ(first.status, 0) << first.output;
    PlayerRun second = RunPlayer(temp / "second", "");
    ASSERT_EQ(second.status, 0) << second.output;

    // Landscape at start (the profile's orientation): 160 × 120 points at scale 2.
    Decoded before, after, at10;
    ASSERT_TRUE(DecodePng(temp / "first/out/before.png", before));
    EXPECT_EQ(before.width, 320);
    EXPECT_EQ(before.height, 240);
    ExpectDemoScene(before);
    ASSERT_TRUE(DecodePng(temp / "first/out/at10.png", at10));
    EXPECT_EQ(at10.width, 320);
    ExpectDemoScene(at10);
    // After the turn to portrait the screen buffer is rebuilt in the new shape.
    ASSERT_TRUE(DecodePng(temp / "first/out/after.png", after));
    EXPECT_EQ(after.width, 240);
    EXPECT_EQ(after.height, 320);
    ExpectDemoScene(after);

    std::vector<std::string> presented;
    ASSERT_TRUE(vanta::test::Regex("Presented ([0-9]+) frames").Search(first.output, &presented))
        << first.output;
    EXPECT_NE(first.output.find("frame hash "), std::string::npos);
    std::string hashes = vanta::test::ReadFile(temp / "first/out/hashes.txt");
    size_t lines = 0;
    for (char c : hashes)
        lines += c == '\n';
    EXPECT_EQ(lines, std::stoul(presented[1]));
    EXPECT_GT(lines, 20u);
    EXPECT_EQ(hashes, vanta::test::ReadFile(temp / "second/out/hashes.txt"));
}

// The canvas's texts on the default profile (1136 × 640 pixels, the canvas scaled by 2):
// "Ready" and "Press" are dark glyphs inside the status line and the button, each at
// least 18 pixels high, and no dark pixel of them falls outside their rects.
TEST(PlayerCaptureTest, TheCanvasTextsDrawAsDarkGlyphsInsideTheirRects)
{
    vanta::test::TempDir temp;
    const std::string command = std::string("'") + VANTA_PLAYER + "' --bundle '" + VANTA_DEMO_BUNDLE +
                                "' --run-dir '" + (temp / "run") + "' --frames 30 --screenshot-at 30:texts.png -batchmode 2>&1";
    const vanta::test::ShellRun run = vanta::test::RunShell(command);
    const std::string& output = run.output;
    ASSERT_EQ(run.status, 0) << output;
    Decoded image;
    ASSERT_TRUE(DecodePng(temp / "run/out/texts.png", image));
    ASSERT_EQ(image.width, 1136);
    ASSERT_EQ(image.height, 640);

    struct Extent
    {
        int top = 1 << 30, bottom = -1, count = 0;
    } status_, button;
    const int statusTop = static_cast<int>(image.height * 0.8), statusBottom = static_cast<int>(image.height * 0.95);
    int stray = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            const bool grey = std::abs(p[0] - p[1]) <= 8 && std::abs(p[1] - p[2]) <= 8;
            if (demo_frame::InStatusRect(x, y, image.width, image.height) && grey && p[0] < 96)
            {
                status_.top = std::min(status_.top, y);
                status_.bottom = std::max(status_.bottom, y);
                ++status_.count;
            }
            else if (demo_frame::InButtonRect(x, y, image.width, image.height) && p[2] <= 8 && p[0] < 128)
            {
                button.top = std::min(button.top, y);
                button.bottom = std::max(button.bottom, y);
                ++button.count;
            }
            else if (y >= statusTop - 20 && y <= statusBottom + 20 && x > image.width * 0.3 &&
                     x < image.width * 0.7 && grey && p[0] < 96)
                ++stray; // dark grey just around the status line
        }
    EXPECT_GT(status_.count, 100);
    EXPECT_GE(status_.bottom - status_.top + 1, 18);
    EXPECT_GT(button.count, 100);
    EXPECT_GE(button.bottom - button.top + 1, 18);
    EXPECT_EQ(stray, 0);
}
// The status line's dark glyphs (top row first): the columns from the leftmost to the
// rightmost, 0 without any.
int StatusTextWidth(const Decoded& image)
{
    int left = image.width, right = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            const bool grey = std::abs(p[0] - p[1]) <= 8 && std::abs(p[1] - p[2]) <= 8;
            if (demo_frame::InStatusRect(x, y, image.width, image.height) && grey && p[0] < 96)
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return right < 0 ? 0 : right - left + 1;
}

// Runs the player on the demo bundle with the default profile (1136 x 640 pixels, the
// canvas at its reference of 568 x 320 points scaled by 2) for 60 ticks, with screenshots
// at ticks 30 and 50 (ten ticks after the tap of the button script) and the extra options.
PlayerRun RunDefaultProfile(const std::string& runDir, const std::string& extra)
{
    const std::string command = std::string("'") + VANTA_PLAYER + "' --bundle '" + VANTA_DEMO_BUNDLE +
                                "' --run-dir '" + runDir +
                                "' --frames 60 --screenshot-at 30:before.png --screenshot-at 50:after.png " + extra +
                                " -batchmode 2>&1";
    return vanta::test::RunShell(command);
}

// A tap at the button's centre (469, 272 points) after the splash goes through the
// event system's touch module and the graphic raycaster to the button, whose click sets
// the status text from "Ready" to "Button pressed": its glyphs at least 1.8 times as
// wide. The button's pixels stay its orange within its colour tints (or its label's
// glyphs), and every pixel outside the status line and the button is the one of a run
// without the tap.
TEST(PlayerCaptureTest, ATapOnTheButtonSetsTheStatusText)
{
    vanta::test::TempDir temp;
    const PlayerRun tapped = RunDefaultProfile(temp / "tapped", std::string("--input '") + VANTA_BUTTON_TAP_SCRIPT + "'");
    ASSERT_EQ(tapped.status, 0) << tapped.output;
    const PlayerRun plain = RunDefaultProfile(temp / "plain", "");
    ASSERT_EQ(plain.status, 0) << plain.output;
    Decoded before, after, untouched;
    ASSERT_TRUE(DecodePng(temp / "tapped/out/before.png", before));
    ASSERT_TRUE(DecodePng(temp / "tapped/out/after.png", after));
    ASSERT_TRUE(DecodePng(temp / "plain/out/after.png", untouched));
    ASSERT_EQ(after.width, 1136);
    ASSERT_EQ(after.height, 640);
    ASSERT_EQ(untouched.width, after.width);
    ASSERT_EQ(untouched.height, after.height);

    const int ready = StatusTextWidth(before), pressed = StatusTextWidth(after);
    EXPECT_GT(ready, 20);
    EXPECT_EQ(StatusTextWidth(untouched), ready);
    EXPECT_GE(pressed, 1.8 * ready) << "status text " << ready << " then " << pressed << " pixels wide";

    int buttonPixels = 0, notOrange = 0, changedElsewhere = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
        {
            const size_t at = (static_cast<size_t>(y) * after.width + x) * 4;
            const uint8_t* p = &after.rgba[at];
            const std::array<int, 4> pixel = {p[0], p[1], p[2], p[3]};
            // The image's own rect, inside the margin the text check allows.
            const bool inButton = x >= after.width * 0.7 + 1 && x < after.width * 0.95 - 1 &&
                                  y >= after.height * 0.75 + 1 && y < after.height * 0.95 - 1;
            if (inButton)
            {
                ++buttonPixels;
                notOrange += !demo_frame::IsTintedButton(pixel) && !IsCanvasText(pixel, x, y, after.width, after.height);
            }
            else if (!demo_frame::InStatusRect(x, y, after.width, after.height) &&
                     !demo_frame::InButtonRect(x, y, after.width, after.height))
                changedElsewhere += std::memcmp(p, &untouched.rgba[at], 4) != 0;
        }
    EXPECT_GT(buttonPixels, 10000);
    EXPECT_EQ(notOrange, 0);
    EXPECT_EQ(changedElsewhere, 0);
}
} // namespace
