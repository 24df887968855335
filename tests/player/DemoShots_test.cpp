// The demo level as the player draws it, run twice on the virtual clock with shots at
// ticks 10, 25 and 40 and the frame hashes: both runs draw the same frames; in the upper
// 70 % of each shot the red quad is left of the green one on the white clear colour, the
// skinned arm (azure) is bent at its joint and widened at its foot by its blend shape,
// and moves between shots, and the two violet sprites are squares side by side; in the
// top right the olive line is a thin bar that runs off the right edge and the dark green
// trail follows its head between shots, the black title sits at the top centre; the
// script-built triangle is purple above the gap between the quads with the teal GL quad
// right of it; the run logs no error about the arm and no exception.
#include "tests/support/FrameHashes.h"
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 800;
constexpr int kHeight = 600;
const int kTicks[] = {10, 25, 40};

struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return rgba.data() + 4 * (static_cast<size_t>(y) * width + x); }
};

// Runs the player on the demo bundle with its output in `runDir`.log; answers its exit
// status.
int RunPlayer(const std::string& runDir)
{
    std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", runDir,
                                     // The demo starts in portrait: a landscape shot is the turned device.
                                     "--size", std::to_string(kHeight) + "x" + std::to_string(kWidth), "--orientation", "3",
                                     "--scale", "1", "--frames", "45", "--frame-hash", "hashes.txt", "-batchmode"};
    for (int tick : kTicks)
    {
        args.push_back("--screenshot-at");
        args.push_back(std::to_string(tick) + ":at" + std::to_string(tick) + ".png");
    }
    const std::string log = runDir + ".log";
    return vanta::test::RunProgram(args, log);
}

// The hash file's lines: tick to CRC.
using vanta::test::HashLines;

bool IsAzure(const uint8_t* p) { return p[0] < 60 && p[1] >= 100 && p[1] <= 160 && p[2] > 200; }
bool IsViolet(const uint8_t* p) { return p[0] >= 100 && p[0] <= 160 && p[1] < 60 && p[2] > 200; }
bool IsRed(const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
bool IsGreen(const uint8_t* p) { return p[0] < 60 && p[1] > 200 && p[2] < 60; }
bool IsWhite(const uint8_t* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }
bool IsOlive(const uint8_t* p) { return p[0] >= 100 && p[0] <= 160 && p[1] >= 100 && p[1] <= 160 && p[2] < 60; }
bool IsDarkGreen(const uint8_t* p) { return p[0] < 60 && p[1] >= 100 && p[1] <= 160 && p[2] < 60; }
bool IsDark(const uint8_t* p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; }
bool Near(const uint8_t* p, int r, int g, int b) { return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2; }
// The script's own copy of the red material turned (0.5, 0, 0.5), and the GL quad's (0, 0.5, 0.5).
bool IsPurple(const uint8_t* p) { return Near(p, 128, 0, 128); }
bool IsTeal(const uint8_t* p) { return Near(p, 0, 128, 128); }

struct Box
{
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    int count = 0;
    void Add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        ++count;
    }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The boxes of the pixels of a kind in the rows above `rows`, split into runs of
// columns that hold such pixels.
template <class Test>
std::vector<Box> ColumnGroups(const Image& image, int rows, Test test)
{
    std::vector<Box> groups;
    bool inGroup = false;
    for (int x = 0; x < image.width; ++x)
    {
        bool any = false;
        for (int y = 0; y < rows; ++y)
            if (test(image.At(x, y)))
            {
                if (!inGroup)
                    groups.emplace_back();
                inGroup = any = true;
                groups.back().Add(x, y);
            }
        inGroup = any;
    }
    return groups;
}

// Each row's count of pixels of a kind.
template <class Test>
std::vector<int> RowCounts(const Image& image, int rows, Test test)
{
    std::vector<int> counts(static_cast<size_t>(rows), 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < image.width; ++x)
            if (test(image.At(x, y)))
                ++counts[static_cast<size_t>(y)];
    return counts;
}

// The lines of `text` holding `word` (case as given).
std::vector<std::string> LinesWith(const std::string& text, const std::string& word)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        if (line.find(word) != std::string::npos)
            lines.push_back(line);
    return lines;
}

TEST(DemoShotsTest, TwoRunsDrawTheSameArmSpritesAndQuads)
{
    vanta::test::TempDir temp;
    const std::string runs[] = {temp / "first", temp / "second"};
    std::map<std::string, std::string> hashes[2];
    for (int r = 0; r < 2; ++r)
    {
        ASSERT_EQ(RunPlayer(runs[r]), 0) << vanta::test::ReadFile(runs[r] + ".log");
        hashes[r] = HashLines(runs[r] + "/out/hashes.txt");
    }
    for (int tick : kTicks)
    {
        const std::string number = std::to_string(tick);
        ASSERT_EQ(hashes[0].count(number), 1u) << "tick " << tick;
        EXPECT_EQ(hashes[0][number], hashes[1][number]) << "tick " << tick << " differs between the runs";
    }

    std::vector<std::vector<int>> azureRows;
    std::vector<std::vector<int>> trailRows;
    for (int tick : kTicks)
    {
        SCOPED_TRACE("tick " + std::to_string(tick));
        Image image;
        ASSERT_TRUE(vanta::test::DecodePng(runs[0] + "/out/at" + std::to_string(tick) + ".png", image.width,
                                           image.height, image.rgba));
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        const int rows = kHeight * 7 / 10;

        // The red quad left of the green one; the corners keep the white clear colour.
        const std::vector<Box> red = ColumnGroups(image, rows, IsRed);
        const std::vector<Box> green = ColumnGroups(image, rows, IsGreen);
        ASSERT_EQ(red.size(), 1u);
        ASSERT_EQ(green.size(), 1u);
        EXPECT_LT(red[0].right, green[0].left);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, 0}, std::pair{0, rows - 1},
                                   std::pair{kWidth - 1, rows - 1}})
            EXPECT_TRUE(IsWhite(image.At(x, y))) << "corner " << x << ", " << y;

        // The script's triangle: purple, apex up, above the gap between the quads; the GL
        // quad teal, right of it.
        const std::vector<Box> purple = ColumnGroups(image, rows, IsPurple);
        ASSERT_EQ(purple.size(), 1u);
        EXPECT_GT(purple[0].left, red[0].right);
        EXPECT_LT(purple[0].right, green[0].left);
        EXPECT_LT(purple[0].bottom, red[0].top);
        // Apex up: the rows widen downwards. Its tip lies under the demo's GUI window
        // (330, 100, 140, 80), so what shows is the lower part of the triangle.
        const std::vector<int> purpleRows = RowCounts(image, rows, IsPurple);
        EXPECT_LT(purpleRows[size_t(purple[0].top)], purpleRows[size_t(purple[0].bottom)]) << "apex up";
        for (int y = purple[0].top; y < purple[0].bottom; ++y)
            EXPECT_LE(purpleRows[size_t(y)], purpleRows[size_t(y + 1)]) << "row " << y;
        const std::vector<Box> teal = ColumnGroups(image, rows, IsTeal);
        ASSERT_EQ(teal.size(), 1u);
        EXPECT_GT(teal[0].left, purple[0].right);
        EXPECT_EQ(teal[0].count, teal[0].Width() * teal[0].Height()) << "a filled quad";
        EXPECT_NEAR(teal[0].Width(), kWidth * 0.06, 3);

        // The arm: one piece, wider than it would be unbent, widest near its foot.
        const std::vector<Box> azure = ColumnGroups(image, rows, IsAzure);
        ASSERT_EQ(azure.size(), 1u) << "the arm is drawn in one piece";
        EXPECT_GT(azure[0].Width(), 78);
        const std::vector<int> counts = RowCounts(image, rows, IsAzure);
        int widestInFoot = 0;
        for (int y = azure[0].bottom - azure[0].Height() / 4; y <= azure[0].bottom; ++y)
            widestInFoot = std::max(widestInFoot, counts[static_cast<size_t>(y)]);
        EXPECT_GE(widestInFoot, 44) << "the blend shape widens the arm's foot";
        azureRows.push_back(counts);

        // The sprites: two violet squares side by side.
        const std::vector<Box> violet = ColumnGroups(image, rows, IsViolet);
        ASSERT_EQ(violet.size(), 2u);
        for (const Box& square : violet)
        {
            EXPECT_GE(square.Width(), 60);
            EXPECT_NEAR(square.Height(), square.Width(), 2);
            EXPECT_EQ(square.count, square.Width() * square.Height()) << "a filled square";
        }

        // The line: 4 units from x = 5 at depth 10 run off the right edge (the view
        // reaches x = 7.7 there), 0.2 units high.
        const std::vector<Box> olive = ColumnGroups(image, kHeight / 2, IsOlive);
        ASSERT_EQ(olive.size(), 1u);
        EXPECT_GE(olive[0].Width(), 130);
        EXPECT_EQ(olive[0].right, kWidth - 1);
        EXPECT_LE(olive[0].Height(), 33);
        trailRows.push_back(RowCounts(image, kHeight / 2, IsDarkGreen));
        // The title: dark text in the top 12 % between 35 % and 65 % of the width.
        int dark = 0;
        for (int y = 0; y < kHeight * 12 / 100; ++y)
            for (int x = kWidth * 35 / 100; x < kWidth * 65 / 100; ++x)
                dark += IsDark(image.At(x, y)) ? 1 : 0;
        EXPECT_GE(dark, 150) << "the title";
    }
    EXPECT_TRUE(azureRows[0] != azureRows[1] || azureRows[1] != azureRows[2]) << "the arm moves between shots";
    int trailAt40 = 0;
    for (int count : trailRows[2])
        trailAt40 += count;
    EXPECT_GT(trailAt40, 0) << "the trail is drawn in the top half at tick 40";
    EXPECT_TRUE(trailRows[1] != trailRows[2] || trailRows[0] != trailRows[1]) << "the trail moves between shots";

    for (const std::string& run : runs)
    {
        const std::string output = vanta::test::ReadFile(run + ".log");
        EXPECT_TRUE(LinesWith(output, "Exception").empty()) << output;
        for (const std::string& line : LinesWith(output, "Arm"))
            EXPECT_EQ(line.find("rror"), std::string::npos) << line;
    }
}
} // namespace
