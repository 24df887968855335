// The tile map bundle in the player on a 480 x 320 screen: the map's layers and chunks
// logged as built, the edit-mode map's error once, tile (10, 6) painted with water two
// seconds in (black before, blue after), the bricks of column 0 tinted by the red colour
// points on their left edge, and the four F glyphs read plain, mirrored, upside down and
// turned a quarter clockwise; level 1 with its colliders and prefab tile.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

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

// The white texels of the glyph in tile (x, 4): their centre relative to the cell's
// centre (y up) and their width and height.
struct Glyph
{
    double cx = 0, cy = 0;
    int w = 0, h = 0, count = 0;
};

Glyph GlyphAt(const Image& image, int tileX)
{
    Glyph g;
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    const int x0 = 40 * tileX, y0 = 280 - 40 * 4;
    for (int y = y0; y < y0 + 40; ++y)
        for (int x = x0; x < x0 + 40; ++x)
        {
            const uint8_t* p = image.At(x, y);
            if (p[0] < 200 || p[1] < 200 || p[2] < 200)
                continue;
            ++g.count;
            g.cx += x - (x0 + 19.5);
            g.cy += (y0 + 19.5) - y;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    if (g.count > 0)
    {
        g.cx /= g.count;
        g.cy /= g.count;
        g.w = maxX - minX + 1;
        g.h = maxY - minY + 1;
    }
    return g;
}
} // namespace

TEST(TileMapShotsTest, LayersChunksColoursFlipsAndAnIncrementalRebuild)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_TILEMAP_BUNDLE, "--run-dir", run,
                                           "--size", "480x320", "--scale", "1", "--frames", "150",
                                           "--screenshot-at", "30:early.png", "--screenshot-at", "140:late.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(Count(log, "Map Render Data/Ground: Chunk 0 0, Chunk 0 1, Chunk 0 2 (Filename:"), 1) << log;
    EXPECT_EQ(Count(log, "Map Render Data/Decor: Chunk 1 0, Chunk 1 1, Chunk 1 2 (Filename:"), 1) << log;
    EXPECT_EQ(Count(log, "Tilemap Legacy is still in edit mode. Please fix.Building overhead will be significant."), 1)
        << log;
    EXPECT_EQ(Count(log, "Set tile (10, 6) water"), 1) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    const Image early = Load(run + "/out/early.png"), late = Load(run + "/out/late.png");
    ASSERT_EQ(early.width, 480);
    ASSERT_EQ(late.width, 480);
    ASSERT_EQ(early.height, 320);
    ASSERT_EQ(late.height, 320);
    // Tile (10, 6): pixels 400..439 x 40..79.
    const uint8_t* before = early.At(420, 60);
    const uint8_t* after = late.At(420, 60);
    EXPECT_LT(before[0] + before[1] + before[2], 30);
    EXPECT_GT(after[2], 200);
    EXPECT_LT(after[0] + after[1], 30);

    // Column 0's bricks are redder (more red over green) than column 5's plain brick.
    auto redness = [&](int tileX)
    {
        double sum = 0;
        for (int x = 40 * tileX; x < 40 * tileX + 40; ++x)
            sum += late.At(x, 300)[0] - late.At(x, 300)[1];
        return sum / 40;
    };
    const uint8_t* brick = late.At(220, 300);
    EXPECT_NEAR(brick[0], 200, 12);
    EXPECT_NEAR(brick[1], 120, 12);
    EXPECT_NEAR(brick[2], 80, 12);
    EXPECT_GT(redness(0), redness(5) + 30);

    // The F: a stem on the left and bars at the top, taller than wide. Mirrored: the
    // stem on the right; upside down: the bars below; turned: wider than tall, the stem
    // along the top.
    const Glyph plain = GlyphAt(late, 2), mirrored = GlyphAt(late, 4), flipped = GlyphAt(late, 6),
                turned = GlyphAt(late, 8);
    for (const Glyph* g : {&plain, &mirrored, &flipped, &turned})
        ASSERT_GT(g->count, 20);
    EXPECT_LT(plain.cx, 0);
    EXPECT_GT(plain.cy, 0);
    EXPECT_GT(plain.h, plain.w);
    EXPECT_GT(mirrored.cx, 0);
    EXPECT_GT(mirrored.cy, 0);
    EXPECT_GT(mirrored.h, mirrored.w);
    EXPECT_LT(flipped.cx, 0);
    EXPECT_LT(flipped.cy, 0);
    EXPECT_GT(flipped.h, flipped.w);
    EXPECT_GT(turned.cy, 0);
    EXPECT_GT(turned.w, turned.h);
}

// Level 1: the coin prefab stands on its tile under chunk (0, 0), the red crate falls
// onto the 2D map's floor once (its contact with chunk (0, 1)) and stays, and the ray
// cast down at x 1 meets the 3D map's wall in its chunk (0, 0).
TEST(TileMapShotsTest, TheCrateRestsOnTheWallsAndTheRayMeetsTheThreeDimensionalMap)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::string input = temp / "in.txt";
    vanta::test::WriteFile(input, "f5 load-level 1\n");
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_TILEMAP_BUNDLE, "--run-dir", run,
                                           "--size", "480x320", "--scale", "1", "--frames", "150", "--input", input,
                                           "--screenshot-at", "10:high.png", "--screenshot-at", "120:rest.png",
                                           "--screenshot-at", "150:still.png"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(Count(log, "Coin 1 under Chunk 0 0 (Filename:"), 1) << log;
    EXPECT_EQ(Count(log, "OnCollisionEnter2D Chunk 0 1 (Filename:"), 1) << log;
    EXPECT_EQ(Count(log, "OnCollisionEnter2D"), 1) << log;
    EXPECT_EQ(Count(log, "Raycast hit Chunk 0 0 (Filename:"), 1) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;

    const Image high = Load(run + "/out/high.png"), rest = Load(run + "/out/rest.png"),
                still = Load(run + "/out/still.png");
    for (const Image* image : {&high, &rest, &still})
    {
        ASSERT_EQ(image->width, 480);
        ASSERT_EQ(image->height, 320);
    }
    // The coin's yellow on tile (3, 2).
    const uint8_t* coin = rest.At(140, 220);
    EXPECT_GT(coin[0], 200);
    EXPECT_GT(coin[1], 180);
    EXPECT_LT(coin[2], 60);
    // The crate's red rows: high up at tick 10, just above the floor (row 280) later, unmoved.
    auto redRows = [](const Image& image, int& top, int& bottom)
    {
        top = 1000, bottom = -1;
        for (int y = 0; y < 320; ++y)
        {
            const uint8_t* p = image.At(240, y);
            if (p[0] > 180 && p[1] < 80 && p[2] < 80)
                top = std::min(top, y), bottom = std::max(bottom, y);
        }
    };
    int top = 0, bottom = 0;
    redRows(high, top, bottom);
    EXPECT_LT(bottom, 120);
    redRows(rest, top, bottom);
    EXPECT_NEAR(bottom, 279, 3);
    EXPECT_NEAR(bottom - top + 1, 32, 3);
    int stillTop = 0, stillBottom = 0;
    redRows(still, stillTop, stillBottom);
    EXPECT_EQ(stillTop, top);
    EXPECT_EQ(stillBottom, bottom);
    // The floor's grey under it.
    const uint8_t* floor = rest.At(240, 300);
    EXPECT_NEAR(floor[0], 128, 10);
    EXPECT_NEAR(floor[2], 128, 10);
}
