// The widget bundle's levels in the player, each run twice. Level 0: a soft-clipped
// panel of five sprites of one generated atlas under a root 720 units high, seen by an
// orthographic camera on the default device (1136 x 640 pixels, landscape). The
// sprites show their colours at their centres, the one outside the clip rectangle is
// culled, the one across its edge is cut there, and both runs present the same frames.
// Level 1 (loaded by the input script): a bar the screen's height, a label printed in
// red and then white with a font rendered from DejaVu Sans, a cyan texture widget, a
// frame animation and a ping-pong tween, whose two shots differ where the animation
// and the tween are. Level 2 (loaded by the input script) on a 320 x 480 portrait
// screen: a stock green button at the centre that a touch presses (its sprite turns
// blue) and releases (green again, and its click shows a magenta sprite). Level 3 on a
// 480 x 320 screen: four sprites anchored to the corners, a quarter-filled disc, a name
// typed on the keyboard into a field that keeps it for the next run, and a localized
// title. Level 4: a clipped panel whose rows a finger pulls down past their top and
// that springs back after the release, with its scroll bar beside it. Level 5: a picture
// downloaded from a development server and a lagging follower. Level 6: the inventory
// example's equipment slots and storage.
#include "tests/support/FrameHashes.h"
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

int RunLevelOne(const std::string& runDir, const std::string& input)
{
    const std::vector<std::string> args = {VANTA_PLAYER,    "--bundle",       VANTA_WIDGETS_BUNDLE, "--run-dir",
                                           runDir,          "--input",        input,                "--screenshot-at",
                                           "20:a.png",      "--screenshot-at", "60:b.png",          "--frame-hash",
                                           "h.txt"};
    return vanta::test::RunProgram(args, runDir + ".log");
}

// Level 2 on a 320 x 480 point portrait screen at scale 1, touched at its centre from
// frame 30 to frame 50.
int RunLevelTwo(const std::string& runDir, const std::string& input)
{
    const std::vector<std::string> args = {
        VANTA_PLAYER,      "--bundle",        VANTA_WIDGETS_BUNDLE, "--run-dir",         runDir,
        "--size",          "320x480",         "--scale",            "1",                 "--orientation",
        "1",               "--frames",        "75",                 "--input",           input,
        "--screenshot-at", "20:a.png",        "--screenshot-at",    "40:b.png",          "--screenshot-at",
        "70:c.png",        "--frame-hash",    "h.txt"};
    return vanta::test::RunProgram(args, runDir + ".log");
}

using vanta::test::HashLines;

struct Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The pixel at a point of the root, in root units (y up, origin at the screen's centre).
    const uint8_t* AtRoot(float x, float y) const { return AtRoot(x, y, 720.0f); }
    // The same on a screen whose root is `rootHeight` units high.
    const uint8_t* AtRoot(float x, float y, float rootHeight) const
    {
        const float perUnit = static_cast<float>(height) / rootHeight;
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

// The mean x (pixels) of the yellow pixels on a row, -1 without any.
double YellowX(const Image& image, int y)
{
    double sum = 0;
    int n = 0;
    for (int x = 0; x < image.width; ++x)
        if (Near(image.At(x, y), 255, 255, 0))
        {
            sum += x;
            ++n;
        }
    return n ? sum / n : -1.0;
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
        EXPECT_NE(log.find("Loaded level 0: 38 objects"), std::string::npos) << log;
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

TEST(WidgetShotsTest, LevelOneDrawsTheLabelTextureAnimationAndTween)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "in.txt";
    vanta::test::WriteFile(input, "f5 load-level 1\n");
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(RunLevelOne(runs[r], input), 0) << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = HashLines(runs[r] + "/out/h.txt");
        const std::string log = vanta::test::ReadFile(runs[r] + ".log");
        EXPECT_NE(log.find("Loaded level 1: 45 objects"), std::string::npos) << log;
        EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    }
    ASSERT_EQ(hashes[0].count("60"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    Image a, b;
    ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/a.png", a.width, a.height, a.rgba));
    ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/b.png", b.width, b.height, b.rgba));
    ASSERT_EQ(a.width, kWidth);
    ASSERT_EQ(a.height, kHeight);
    for (const Image* shot : {&a, &b})
    {
        // The bar reaches the top and bottom rows.
        const int barX = static_cast<int>(std::lround(kWidth / 2.0 - 150.0 * kHeight / 720.0));
        EXPECT_TRUE(Near(shot->At(barX, 0), 255, 255, 255)) << "bar, top row";
        EXPECT_TRUE(Near(shot->At(barX, kHeight - 1), 255, 255, 255)) << "bar, bottom row";
        EXPECT_TRUE(Near(shot->AtRoot(100, -100), 0, 255, 255)) << "cyan texture";
        // The label: red pixels first, white ones only to their right.
        int firstRed = -1, firstWhite = -1, lastRed = -1;
        const int labelY = static_cast<int>(std::lround(kHeight / 2.0 - 200.0 * kHeight / 720.0));
        for (int y = labelY - 12; y <= labelY + 12; ++y)
            for (int x = kWidth / 2 - 110; x < kWidth / 2 + 200; ++x) // right of the bar
            {
                const uint8_t* p = shot->At(x, y);
                if (p[0] > 200 && p[1] < 60 && p[2] < 60)
                {
                    firstRed = firstRed < 0 || x < firstRed ? x : firstRed;
                    lastRed = x > lastRed ? x : lastRed;
                }
                if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                    firstWhite = firstWhite < 0 || x < firstWhite ? x : firstWhite;
            }
        ASSERT_GE(firstRed, 0) << "red text";
        ASSERT_GE(firstWhite, 0) << "white text";
        EXPECT_LT(lastRed, firstWhite) << "red, then white";
    }
    // The animation shows another frame and the tween has moved the yellow sprite.
    const uint8_t* frameA = a.AtRoot(-100, -100);
    const uint8_t* frameB = b.AtRoot(-100, -100);
    EXPECT_FALSE(Near(frameA, frameB[0], frameB[1], frameB[2])) << "animation frames";
    const int moverY = static_cast<int>(std::lround(kHeight / 2.0 + 250.0 * kHeight / 720.0));
    const double yellowA = YellowX(a, moverY), yellowB = YellowX(b, moverY);
    ASSERT_GE(yellowA, 0.0);
    ASSERT_GE(yellowB, 0.0);
    EXPECT_GT(yellowB - yellowA, 20.0) << "the tween moves right in its first two seconds";
}

TEST(WidgetShotsTest, LevelTwoPressesAndReleasesTheStockButton)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "in.txt";
    vanta::test::WriteFile(input, "f5 load-level 2\nf30 touch down 0 160 240\nf50 touch up 0 160 240\n");
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(RunLevelTwo(runs[r], input), 0) << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = HashLines(runs[r] + "/out/h.txt");
        const std::string log = vanta::test::ReadFile(runs[r] + ".log");
        EXPECT_NE(log.find("Loaded level 2: 47 objects"), std::string::npos) << log;
        EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    }
    ASSERT_EQ(hashes[0].count("70"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    // At (-70, 0), left of the label: the released sprite (green), the pressed one (blue,
    // tinted by the pressed colour 0.5) and the released one again; the click at the
    // release shows the magenta sprite.
    struct Shot
    {
        const char* name;
        int button[3];
        bool magenta;
    } shots[] = {{"a.png", {0, 255, 0}, false}, {"b.png", {0, 0, 127}, false}, {"c.png", {0, 255, 0}, true}};
    for (const Shot& s : shots)
    {
        SCOPED_TRACE(s.name);
        Image shot;
        ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/" + s.name, shot.width, shot.height, shot.rgba));
        ASSERT_EQ(shot.width, 320);
        ASSERT_EQ(shot.height, 480);
        EXPECT_TRUE(Near(shot.AtRoot(-70, 0, 720.0f), s.button[0], s.button[1], s.button[2])) << "button";
        EXPECT_TRUE(Near(shot.AtRoot(0, 250, 720.0f), s.magenta ? 255 : 0, 0, s.magenta ? 255 : 0)) << "magenta";
    }
}

// Level 3 on a 480 x 320 point screen at scale 1 (the device upright, as the bundle's
// landscape orientation would turn it), for 100 frames of the script.
int RunLevelThree(const std::string& runDir, const std::string& input)
{
    const std::vector<std::string> args = {
        VANTA_PLAYER,      "--bundle",        VANTA_WIDGETS_BUNDLE, "--run-dir",       runDir,
        "--size",          "480x320",         "--scale",            "1",               "--orientation",
        "1",               "--frames",        "100",                "--input",         input,
        "--screenshot-at", "30:a.png",        "--screenshot-at",    "90:b.png",        "--frame-hash",
        "h.txt"};
    return vanta::test::RunProgram(args, runDir + ".log");
}

TEST(WidgetShotsTest, LevelThreeAnchorsFillsTypesAndKeepsTheName)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "in.txt";
    vanta::test::WriteFile(input,
                           "f5 load-level 3\nf40 tap 240 249\nf45 key text \"Morva\"\nf50 key done\n");
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(RunLevelThree(runs[r], input), 0) << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = HashLines(runs[r] + "/out/h.txt");
        const std::string log = vanta::test::ReadFile(runs[r] + ".log");
        EXPECT_NE(log.find("Loaded level 3"), std::string::npos) << log;
        EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    }
    ASSERT_EQ(hashes[0].count("90"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    Image a, b;
    ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/a.png", a.width, a.height, a.rgba));
    ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/b.png", b.width, b.height, b.rgba));
    ASSERT_EQ(a.width, 480);
    ASSERT_EQ(a.height, 320);
    // The corners, each colour wholly in view at its own corner.
    EXPECT_TRUE(Near(a.At(3, 3), 255, 0, 0)) << "top left";
    EXPECT_TRUE(Near(a.At(476, 3), 0, 255, 0)) << "top right";
    EXPECT_TRUE(Near(a.At(3, 316), 0, 0, 255)) << "bottom left";
    EXPECT_TRUE(Near(a.At(476, 316), 255, 255, 0)) << "bottom right";
    // A quarter of the disc: of the probes 50 units off the centre only one is white.
    int white = 0;
    for (float x : {-50.0f, 50.0f})
        for (float y : {-50.0f, 50.0f})
        {
            const uint8_t* p = a.AtRoot(x, y, 720.0f);
            white += Near(p, 255, 255, 255);
            EXPECT_TRUE(Near(p, 255, 255, 255) || Near(p, 0, 0, 0)) << x << "," << y;
        }
    EXPECT_EQ(white, 1);
    // Typing changed the shot only around the field at (0, -200).
    int changed = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!Near(a.At(x, y), b.At(x, y)[0], b.At(x, y)[1], b.At(x, y)[2]))
            {
                ++changed;
                const float ux = (x - a.width / 2.0f) * 720.0f / a.height;
                const float uy = (a.height / 2.0f - y) * 720.0f / a.height;
                EXPECT_LT(std::fabs(ux), 160.0f) << x << "," << y;
                EXPECT_LT(std::fabs(uy + 200.0f), 40.0f) << x << "," << y;
            }
    EXPECT_GT(changed, 0);

    // A later run in the first run's folder wakes with the kept name.
    const std::string still = temp / "still.txt";
    vanta::test::WriteFile(still, "f5 load-level 3\n");
    ASSERT_EQ(RunLevelThree(runs[0], still), 0) << vanta::test::ReadFile(runs[0] + ".log");
    Image again;
    ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/a.png", again.width, again.height, again.rgba));
    bool differs = false;
    for (size_t i = 0; i < again.rgba.size(); ++i)
        differs = differs || again.rgba[i] != a.rgba[i];
    EXPECT_TRUE(differs) << "the field shows the kept name instead of its default";
}

// Level 4 with the size and scale of a 480 x 320 point screen (the player shows it
// upright, 320 x 480 pixels): a finger lays on a row of the clipped panel at frame 30,
// drags down until frame 50 and lifts at frame 60.
int RunLevelFour(const std::string& runDir, const std::string& input)
{
    const std::vector<std::string> args = {
        VANTA_PLAYER,      "--bundle",        VANTA_WIDGETS_BUNDLE, "--run-dir",        runDir,
        "--size",          "480x320",         "--scale",            "1",                "--frames",
        "210",             "--input",         input,                "--screenshot-at",  "20:a.png",
        "--screenshot-at", "52:b.png",        "--screenshot-at",    "200:c.png",        "--frame-hash",
        "h.txt"};
    return vanta::test::RunProgram(args, runDir + ".log");
}

TEST(WidgetShotsTest, LevelFourPullsThePanelPastItsTopAndSpringsBack)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "in.txt";
    vanta::test::WriteFile(input, "f5 load-level 4\nf30 touch down 0 240 100\nf35 touch move 0 240 130\n"
                                  "f40 touch move 0 240 170\nf45 touch move 0 240 210\nf50 touch move 0 240 250\n"
                                  "f60 touch up 0 240 250\n");
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(RunLevelFour(runs[r], input), 0) << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = HashLines(runs[r] + "/out/h.txt");
        const std::string log = vanta::test::ReadFile(runs[r] + ".log");
        EXPECT_NE(log.find("Loaded level 4"), std::string::npos) << log;
        EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    }
    ASSERT_EQ(hashes[0].count("200"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    Image shots[3];
    const char* names[] = {"a.png", "b.png", "c.png"};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/" + names[i], shots[i].width, shots[i].height,
                                           shots[i].rgba));
        ASSERT_EQ(shots[i].width, 320);
        ASSERT_EQ(shots[i].height, 480);
    }
    const Image &a = shots[0], &b = shots[1], &c = shots[2];
    // The clip: 300 x 600 units at the centre of a root 720 units (480 pixels) high.
    const auto inClip = [](int x, int y) { return x > 61 && x < 259 && y > 41 && y < 439; };
    int pulled = 0, back = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const uint8_t *pa = a.At(x, y), *pb = b.At(x, y), *pc = c.At(x, y);
            if (x < 59)
            {
                // Left of the clip nothing is drawn, whatever the panel does.
                ASSERT_TRUE(Near(pa, 0, 0, 0) && Near(pb, 0, 0, 0) && Near(pc, 0, 0, 0)) << x << "," << y;
                continue;
            }
            if (!inClip(x, y))
                continue;
            pulled += !Near(pa, pb[0], pb[1], pb[2]);
            back += !Near(pa, pc[0], pc[1], pc[2]);
        }
    EXPECT_GT(pulled, 1000) << "the contents follow the finger";
    EXPECT_EQ(back, 0) << "the contents spring back to where they started";
    // Before the drag the first (red) row meets the clip's top; pulled down past the top,
    // the clip shows nothing above the contents.
    EXPECT_TRUE(Near(a.At(160, 45), 255, 0, 0));
    EXPECT_TRUE(Near(b.At(160, 45), 0, 0, 0));
    EXPECT_TRUE(Near(b.At(160, 120), 255, 0, 0));
}

// Level 5 against a development server of its own: the picture the level downloads
// from the server's example address is drawn at the centre, pixel-perfect, and the
// lagging follower sits on its parent 200 units above it.
TEST(WidgetShotsTest, LevelFiveDrawsTheDownloadedPictureAndTheFollower)
{
    vanta::test::TempDir temp;
    const std::string ready = temp / "ready";
    ASSERT_EQ(vanta::test::RunProgram({VANTA_DEVSERVER, "--port", "0", "--state", temp / "state", "--settings",
                                       VANTA_DEVSERVER_SETTINGS, "--ready-file", ready, "--detach"},
                                      temp / "devserver.log"),
              0)
        << vanta::test::ReadFile(temp / "devserver.log");
    std::istringstream readyText(vanta::test::ReadFile(ready));
    std::string port;
    readyText >> port;
    const std::string input = temp / "in.txt";
    vanta::test::WriteFile(input, "f5 load-level 5\n");
    const std::string run = temp / "run";
    const int status = vanta::test::RunProgram(
        {VANTA_PLAYER, "--bundle", VANTA_WIDGETS_BUNDLE, "--run-dir", run, "--size", "480x320", "--scale", "1",
         "--frames", "60", "--input", input, "--url-map", "http://widgets.example/=http://127.0.0.1:" + port + "/",
         "--screenshot-at", "50:a.png"},
        run + ".log");
    vanta::test::RunProgram({VANTA_DEVSERVER, "--stop", ready}, temp / "stop.log");
    ASSERT_EQ(status, 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_NE(log.find("Loaded level 5"), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    Image a;
    ASSERT_TRUE(vanta::test::DecodePng(run + "/out/a.png", a.width, a.height, a.rgba));
    ASSERT_EQ(a.width, 320);
    ASSERT_EQ(a.height, 480);
    // The 64 x 32 picture (orange left, teal right) at the centre of a root 720 units
    // (480 pixels) high; nothing around it.
    EXPECT_TRUE(Near(a.AtRoot(-20, -8, 720.0f), 255, 144, 0)) << "orange";
    EXPECT_TRUE(Near(a.AtRoot(20, 8, 720.0f), 0, 160, 160)) << "teal";
    EXPECT_TRUE(Near(a.AtRoot(-40, 0, 720.0f), 0, 0, 0)) << "left of the picture";
    EXPECT_TRUE(Near(a.AtRoot(0, 200, 720.0f), 255, 0, 0)) << "the follower";
}

// Level 6, the inventory example: the hero's equipment puts the sword and the shield on
// at start (of a random quality, which tints the slots' backgrounds: the engine seeds the
// script random from the clock, so runs differ there), their slots show the icons, and
// the storage builds eight empty cells inside a background sized to hold them.
TEST(WidgetShotsTest, LevelSixEquipsTheHeroAndBuildsTheStorage)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "in.txt";
    vanta::test::WriteFile(input, "f5 load-level 6\n");
    const std::string run = temp / "run";
    ASSERT_EQ(vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_WIDGETS_BUNDLE, "--run-dir", run, "--size",
                                       "480x320", "--scale", "1", "--frames", "40", "--input", input,
                                       "--screenshot-at", "30:a.png"},
                                      run + ".log"),
              0)
        << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_NE(log.find("Loaded level 6"), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    Image a;
    ASSERT_TRUE(vanta::test::DecodePng(run + "/out/a.png", a.width, a.height, a.rgba));
    ASSERT_EQ(a.height, 480);
    EXPECT_TRUE(Near(a.AtRoot(-100, 220, 720.0f), 255, 255, 0)) << "the sword's icon";
    EXPECT_TRUE(Near(a.AtRoot(100, 220, 720.0f), 0, 200, 0)) << "the shield's icon";
    // Cells 100 apart from (-150, 0), white; the grey background between them and
    // around them, 420 x 220 from (-210, 60); nothing below it.
    for (const auto& [x, y] : {std::pair{-150.0f, 0.0f}, std::pair{150.0f, 0.0f}, std::pair{150.0f, -100.0f}})
        EXPECT_TRUE(Near(a.AtRoot(x, y, 720.0f), 255, 255, 255)) << x << "," << y;
    EXPECT_TRUE(Near(a.AtRoot(-100, 0, 720.0f), 96, 96, 96)) << "between the cells";
    EXPECT_TRUE(Near(a.AtRoot(-205, -155, 720.0f), 96, 96, 96)) << "the background's corner";
    EXPECT_TRUE(Near(a.AtRoot(0, -170, 720.0f), 0, 0, 0)) << "below the storage";
}

// Level 7, the game's dynamic-size list: 40 entries over a ring of 8 rows in the lists'
// draggable panel, pulled up four times by 250 points (over 2000 units of finger travel,
// the list moving half of it and coasting on), twice. The ring keeps the clip full of
// its red and blue rows while the list travels far past its 8 rows' length; the second
// shot differs inside the clip; nothing is drawn left of it; both runs hash alike.
TEST(WidgetShotsTest, LevelSevenKeepsTheClipFullOfRecycledRowsAfterALongDrag)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "in.txt";
    vanta::test::WriteFile(input, "f5 load-level 7\nf30 drag 240 290 240 40 10\nf50 drag 240 290 240 40 10\n"
                                  "f70 drag 240 290 240 40 10\nf90 drag 240 290 240 40 10\n");
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_WIDGETS_BUNDLE, "--run-dir", runs[r],
                                           "--size", "480x320", "--scale", "1", "--frames", "200", "--input", input,
                                           "--screenshot-at", "20:a.png", "--screenshot-at", "190:b.png",
                                           "--frame-hash", "h.txt"},
                                          runs[r] + ".log"),
                  0)
            << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = HashLines(runs[r] + "/out/h.txt");
        const std::string log = vanta::test::ReadFile(runs[r] + ".log");
        EXPECT_NE(log.find("Loaded level 7"), std::string::npos) << log;
        EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    }
    ASSERT_EQ(hashes[0].count("190"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    for (int r = 0; r < 2; ++r)
    {
        Image shots[2];
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(vanta::test::DecodePng(runs[r] + "/out/" + (i ? "b.png" : "a.png"), shots[i].width,
                                               shots[i].height, shots[i].rgba));
            ASSERT_EQ(shots[i].width, 320);
            ASSERT_EQ(shots[i].height, 480);
        }
        const Image &a = shots[0], &b = shots[1];
        // The clip: 300 x 600 units at the centre of a root 720 units (480 pixels) high.
        const auto inClip = [](int x, int y) { return x > 61 && x < 259 && y > 41 && y < 439; };
        int red[2] = {0, 0}, blue[2] = {0, 0}, empty[2] = {0, 0}, changed = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                const uint8_t* p[2] = {a.At(x, y), b.At(x, y)};
                if (x < 59)
                {
                    ASSERT_TRUE(Near(p[0], 0, 0, 0) && Near(p[1], 0, 0, 0)) << x << "," << y;
                    continue;
                }
                if (!inClip(x, y))
                    continue;
                for (int i = 0; i < 2; ++i)
                {
                    red[i] += p[i][0] > 100 && p[i][1] < 40 && p[i][2] < 40;
                    blue[i] += p[i][2] > 100 && p[i][0] < 40 && p[i][1] < 40;
                    empty[i] += p[i][0] < 40 && p[i][1] < 40 && p[i][2] < 40;
                }
                changed += !Near(p[0], p[1][0], p[1][1], p[1][2]);
            }
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(empty[i], 0) << "shot " << i << ": the rows fill the clip";
            EXPECT_GT(red[i], 25000) << "shot " << i;
            EXPECT_GT(blue[i], 25000) << "shot " << i;
        }
        EXPECT_GT(changed, 1000) << "the rows moved";
    }
}

// Level 8 on a 480 x 320 screen at scale 1, landscape (the device turned as the
// bundle's orientation asks): the grid list's seven green cells in rows of three, the
// page dots, and the amount slider tapped at 84 % of its bar, which snaps to the
// fourth of its five steps (0.75).
TEST(WidgetShotsTest, LevelEightLaysOutTheGridAndSnapsTheTappedSlider)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "in.txt";
    vanta::test::WriteFile(input, "f5 load-level 8\nf30 tap 300 280\n");
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_WIDGETS_BUNDLE, "--run-dir", runs[r],
                                           "--size", "480x320", "--scale", "1", "--orientation", "1", "--frames",
                                           "80", "--input", input, "--screenshot-at", "20:a.png", "--screenshot-at",
                                           "60:b.png", "--frame-hash", "h.txt"},
                                          runs[r] + ".log"),
                  0)
            << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = HashLines(runs[r] + "/out/h.txt");
        const std::string log = vanta::test::ReadFile(runs[r] + ".log");
        EXPECT_NE(log.find("Loaded level 8"), std::string::npos) << log;
        EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
        EXPECT_EQ(log.find("serialization layout"), std::string::npos) << log;
    }
    ASSERT_EQ(hashes[0].count("60"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    Image shots[2];
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/" + (i ? "b.png" : "a.png"), shots[i].width,
                                           shots[i].height, shots[i].rgba));
        ASSERT_EQ(shots[i].width, 480);
        ASSERT_EQ(shots[i].height, 320);
    }
    for (int i = 0; i < 2; ++i)
    {
        const Image& shot = shots[i];
        for (int cell = 0; cell < 9; ++cell)
        {
            const float x = -120.0f + 120.0f * (cell % 3);
            const float y = 250.0f - 150.0f * (cell / 3);
            const bool green = cell < 7;
            EXPECT_TRUE(Near(shot.AtRoot(x, y), 0, green ? 255 : 0, 0)) << "shot " << i << " cell " << cell;
        }
        EXPECT_TRUE(Near(shot.AtRoot(-60, -170), 255, 255, 255)) << "shot " << i << ": the first dot";
        EXPECT_TRUE(Near(shot.AtRoot(-40, -170), 0, 0, 0)) << "shot " << i << ": between the dots";
    }
    const float bar[] = {-150, -50, 50, 90, 110, 150};
    for (float x : bar)
    {
        EXPECT_TRUE(Near(shots[0].AtRoot(x, -270), 0, 0, 0)) << "a: the empty bar at " << x;
        const int v = x < 100 ? 255 : 0;
        EXPECT_TRUE(Near(shots[1].AtRoot(x, -270), v, v, v)) << "b: the bar at " << x;
    }
}

// Level 9 on a 480 x 320 screen at scale 1, landscape: the yellow menu slides in from
// one width to the left at start (the centre still black at frame 8, yellow at 60), and
// the green button's tap at frame 70 slides it out again (the centre black at 125).
TEST(WidgetShotsTest, LevelNineSlidesTheMenuInAndTheButtonSlidesItOut)
{
    vanta::test::TempDir temp;
    const std::string input = temp / "in.txt";
    vanta::test::WriteFile(input, "f5 load-level 9\nf70 tap 240 271\n");
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_WIDGETS_BUNDLE, "--run-dir", runs[r],
                                           "--size", "480x320", "--scale", "1", "--orientation", "1", "--frames",
                                           "130", "--input", input, "--screenshot-at", "8:a.png", "--screenshot-at",
                                           "60:b.png", "--screenshot-at", "125:c.png", "--frame-hash", "h.txt"},
                                          runs[r] + ".log"),
                  0)
            << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = HashLines(runs[r] + "/out/h.txt");
        const std::string log = vanta::test::ReadFile(runs[r] + ".log");
        EXPECT_NE(log.find("Loaded level 9"), std::string::npos) << log;
        EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
        EXPECT_EQ(log.find("Can't add component"), std::string::npos) << log;
    }
    ASSERT_EQ(hashes[0].count("125"), 1u);
    EXPECT_EQ(hashes[0], hashes[1]);

    Image shots[3];
    const char* names[] = {"a.png", "b.png", "c.png"};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/" + names[i], shots[i].width, shots[i].height,
                                           shots[i].rgba));
        ASSERT_EQ(shots[i].width, 480);
        ASSERT_EQ(shots[i].height, 320);
    }
    const bool yellow[] = {false, true, false};
    for (int i = 0; i < 3; ++i)
    {
        const int v = yellow[i] ? 255 : 0;
        EXPECT_TRUE(Near(shots[i].AtRoot(0, 0), v, v, 0)) << names[i] << ": the centre";
        EXPECT_TRUE(Near(shots[i].AtRoot(60, 40), v, v, 0)) << names[i] << ": inside the menu's home";
        EXPECT_TRUE(Near(shots[i].AtRoot(0, -250), 0, 255, 0)) << names[i] << ": the button";
        EXPECT_TRUE(Near(shots[i].AtRoot(-60, -250), 0, 255, 0)) << names[i] << ": the button";
    }
    // Slid out, the menu waits one width to the left of home.
    EXPECT_TRUE(Near(shots[2].AtRoot(-300, 0), 255, 255, 0));
}
