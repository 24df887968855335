// The demo's embers and smoke in player shots: two runs show the prewarmed green-blue
// embers already tall at tick 10, leaning downwind (+x) by tick 40 with lime pops where
// embers die, the legacy brown smoke beside the title, and equal frame hashes.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct Pixel
{
    int x, y;
};

template <class Test>
std::vector<Pixel> Find(const vanta::test::Picture& shot, int x0, int x1, int y0, int y1, Test test)
{
    std::vector<Pixel> found;
    for (int y = std::max(y0, 0); y < y1 && y < shot.height; ++y)
        for (int x = std::max(x0, 0); x < x1 && x < shot.width; ++x)
            if (test(shot.At(x, y)))
                found.push_back({x, y});
    return found;
}

std::vector<Pixel> Embers(const vanta::test::Picture& shot)
{
    return Find(shot, 155, 401, 0, 195, [](const auto& p) { return p[0] < 60 && p[1] > 200 && p[2] >= 110 && p[2] <= 210; });
}

// How far right of the part below its median height the upper part lies (mean x).
double Lean(std::vector<Pixel> pixels)
{
    std::sort(pixels.begin(), pixels.end(), [](const Pixel& a, const Pixel& b) { return a.y < b.y; });
    const int median = pixels[pixels.size() / 2].y;
    double above = 0, below = 0;
    int nAbove = 0, nBelow = 0;
    for (const Pixel& p : pixels)
        if (p.y < median)
            above += p.x, ++nAbove;
        else
            below += p.x, ++nBelow;
    return nAbove && nBelow ? above / nAbove - below / nBelow : 0.0;
}

TEST(EmbersShot, EmbersStartFullLeanInTheWindAndPopWhileTheSmokeDrifts)
{
    vanta::test::TempDir temp;
    std::string hashes[2];
    for (int run = 0; run < 2; ++run)
    {
        const std::string dir = temp / ("run" + std::to_string(run));
        const int status = vanta::test::RunProgram(
            {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", dir, "-batchmode", "--frames", "42",
             "--screenshot-at", "10:a.png", "--screenshot-at", "40:b.png", "--frame-hash", "h.txt"},
            dir + ".log");
        ASSERT_EQ(status, 0) << vanta::test::ReadFile(dir + ".log");
        vanta::test::Picture a, b;
        ASSERT_TRUE(a.Load(dir + "/out/a.png"));
        ASSERT_TRUE(b.Load(dir + "/out/b.png"));
        ASSERT_EQ(a.width, 1136);
        ASSERT_EQ(a.height, 640);

        // Prewarmed: the column is already tall a third of a second in.
        const std::vector<Pixel> early = Embers(a);
        ASSERT_FALSE(early.empty()) << "run " << run;
        int top = 1 << 30;
        for (const Pixel& p : early)
            top = std::min(top, p.y);
        EXPECT_LE(top, 80) << "run " << run;

        const std::vector<Pixel> late = Embers(b);
        ASSERT_FALSE(late.empty()) << "run " << run;
        EXPECT_GE(Lean(late), 15.0) << "run " << run;
        const auto lime = Find(b, 155, 401, 0, 195, [](const auto& p) {
            return p[0] >= 110 && p[0] <= 210 && p[1] > 200 && p[2] < 60;
        });
        EXPECT_GE(lime.size(), 20u) << "run " << run;
        const auto brown = Find(b, 600, 801, 100, 180, [](const auto& p) {
            return p[0] >= 60 && p[0] <= 120 && p[1] >= 30 && p[1] <= 90 && p[2] <= 50;
        });
        EXPECT_GE(brown.size(), 100u) << "run " << run;
        hashes[run] = vanta::test::ReadFile(dir + "/out/h.txt");
        EXPECT_FALSE(hashes[run].empty());
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}
} // namespace
