/*
 * Checks the conversions between triangle strips and triangle lists, and the estimate of a
 * download's remaining time, against small worked inputs. Expansion is compared with lists written
 * out by hand, while a list turned into a strip is expanded again and compared as a set of wound
 * triangles. The download test runs on the virtual clock, so its elapsed times are exact.
 */
#include "runtime/player/TriangleStrips.h"

#include "runtime/player/DownloadEstimate.h"

#include "plat/clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace
{
TEST(TriangleStrips, ExpansionSkipsDegenerateTrianglesAndKeepsWinding)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<uint32_t> triangles;
    };
    // Each window of three indices is a triangle, and an odd window swaps its first two corners:
    // window 1 of the first strip, 1 2 3, becomes 2 1 3. Windows with a repeated index are dropped
    // but still counted for parity, so 3 4 5 in the second strip, window 5, comes out as 4 3 5.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 2, 3, 3, 4, 5}, {0, 1, 2, 4, 3, 5}},
        {{0, 1}, {}},
        {{}, {}},
        {{7, 7, 7}, {}},
    };
    for (const Case& c : cases)
    {
        int n = static_cast<int>(c.strip.size());
        ASSERT_EQ(CountStripTriangles(c.strip.data(), n) * 3, static_cast<int>(c.triangles.size()));
        std::vector<uint16_t> out16(c.triangles.size() + 1, 0xFFFF);
        StripToTriangleList(c.strip.data(), n, out16.data());
        EXPECT_EQ(std::vector<uint32_t>(out16.begin(), out16.end() - 1), c.triangles);
        EXPECT_EQ(out16.back(), 0xFFFF); // nothing written past the triangles
        std::vector<uint32_t> appended = {99};
        AppendStripAsTriangles(c.strip.data(), n, appended);
        std::vector<uint32_t> expected = {99};
        expected.insert(expected.end(), c.triangles.begin(), c.triangles.end());
        EXPECT_EQ(appended, expected);
    }
}

TEST(TriangleStrips, StripifyRoundTripsAConnectedList)
{
    // A quad strip of four triangles, as a list; the result expands back to the same triangles.
    const uint16_t source[] = {0, 1, 2, 3, 4, 5};
    std::vector<uint32_t> list(3 * CountStripTriangles(source, 6));
    StripToTriangleList32(source, 6, list.data());
    std::vector<uint32_t> strip = {1, 2, 3};
    ASSERT_TRUE(StripifyTriangleList(list.data(), static_cast<int>(list.size()), strip));
    EXPECT_EQ(strip.capacity(), strip.size());
    std::vector<uint16_t> strip16(strip.begin(), strip.end());
    std::vector<uint32_t> back(3 * CountStripTriangles(strip16.data(), static_cast<int>(strip16.size())));
    StripToTriangleList32(strip16.data(), static_cast<int>(strip16.size()), back.data());
    // The same triangles with the same winding; order and first corner may differ.
    auto canonical = [](const std::vector<uint32_t>& triangles) {
        std::multiset<std::array<uint32_t, 3>> out;
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        {
            std::array<uint32_t, 3> t = {triangles[i], triangles[i + 1], triangles[i + 2]};
            // Rotation leaves the winding alone: 2 1 3 becomes 1 3 2, which stays distinct from
            // the mirrored 1 2 3.
            while (t[0] > t[1] || t[0] > t[2])
                t = {t[1], t[2], t[0]};
            out.insert(t);
        }
        return out;
    };
    EXPECT_EQ(back.size(), list.size());
    EXPECT_EQ(canonical(back), canonical(list));
}

TEST(TriangleStrips, StripifyJoinsDisjointListsAndRefusesEmptyAndNonManifoldOnes)
{
    std::vector<uint32_t> out = {1, 2, 3};
    EXPECT_FALSE(StripifyTriangleList(nullptr, 0, out));
    EXPECT_TRUE(out.empty());
    // Separate triangles become one strip joined by degenerate triangles.
    const uint32_t twoApart[] = {0, 1, 2, 3, 4, 5};
    out = {1};
    ASSERT_TRUE(StripifyTriangleList(twoApart, 6, out));
    // Windows 0 and 6 are the real triangles, 2 0 1 and 5 3 4. The third 5 puts the second
    // triangle on an even window; with only two it would land on window 5 and be flipped.
    EXPECT_EQ(out, (std::vector<uint32_t>{2, 0, 1, 1, 5, 5, 5, 3, 4}));
    // Three triangles on the edge {0, 1}.
    const uint32_t nonManifold[] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    out = {1};
    EXPECT_FALSE(StripifyTriangleList(nonManifold, 9, out));
    EXPECT_TRUE(out.empty());
}

TEST(DownloadEstimate, AverageRateSinceTheStart)
{
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
    plat::Clock::AdvanceRefreshes(120); // 2 s
    // 1000 received in 2 s is 500 a second, so the remaining 2000 take 4 s.
    EXPECT_DOUBLE_EQ(EstimateDownloadSecondsLeft(1000, 3000, 0.0), 4.0);
    // Less than 0.1 s counts as 0.1 s.
    EXPECT_DOUBLE_EQ(EstimateDownloadSecondsLeft(1000, 3000, 1.98), 0.2);
    // A start later than the clock's 2 s gives a negative elapsed time, raised to 0.1 s: 2000 left
    // at 10000 a second is 0.2 s.
    EXPECT_DOUBLE_EQ(EstimateDownloadSecondsLeft(1000, 3000, 5.0), 0.2);
    EXPECT_EQ(EstimateDownloadSecondsLeft(4000, 3000, 0.0), 0.0);
    EXPECT_EQ(EstimateDownloadSecondsLeft(1000, 0, 0.0), 0.0);
    EXPECT_EQ(EstimateDownloadSecondsLeft(3000, 3000, 0.0), 0.0);
    EXPECT_TRUE(std::isinf(EstimateDownloadSecondsLeft(0, 3000, 0.0)));
    EXPECT_TRUE(std::isnan(EstimateDownloadSecondsLeft(0, 0, 0.0)));
}
}
