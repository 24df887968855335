// The tile map bundle in the player on a 480 x 320 screen: the map's layers and chunks
// logged as built, the edit-mode map's error once, tile (10, 6) painted with water two
// seconds in (black before, blue after), the bricks of column 0 tinted by the red colour
// points on their left edge, and the four F glyphs read plain, mirrored, upside down and
// turned a quarter clockwise.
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
    EXPECT_EQ(Count(log, "Map Render Data/Ground: Chunk 0 0, Chunk 0 1, Chunk 0 2\n"), 1) << log;
    EXPECT_EQ(Count(log, "Map Render Data/Decor: Chunk 1 0, Chunk 1 1, Chunk 1 2\n"), 1) << log;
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
