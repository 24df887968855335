// The generated atlases of widget content: the description's checks, and the
// pixels and records the content tool writes from it.
#include "tools/serialized/AtlasDescription.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace widgets_test
{
using serialized::AtlasDescription;

// Each row is parsed on its own. An accepted text must return true and leave the error empty; a
// refused one must return false with exactly the message given, so rewording a parser message
// breaks this table.
TEST(AtlasDescriptionTest, RefusesSpritesOutsideTheTextureAndBadValues)
{
    struct Case
    {
        const char* text;
        const char* error;   // empty: accepted
    };
    // A rectangle must lie wholly in the texture: x 1 with width 8 ends at 9, past a width of 8,
    // and a zero width gets the same message. The row with x 2147483647 guards the sum itself,
    // since x + 4 in 32 bits would wrap to a negative number and look as if it fitted. "flat" and
    // "edge" exclude each other, while a label goes with either, before or after it, but only once
    // and with at most 16 characters. A trailing semicolon is allowed.
    for (const Case& c : {Case{"8 8; a 0 0 8 8 1 2 3 4", ""}, Case{"8 8; a 0 0 8 8 1 2 3 4;", ""},
                          Case{"8 8; a 1 0 8 8 1 2 3 4", "atlas: sprite 'a' lies outside the texture"},
                          Case{"8 8; a 0 0 0 8 1 2 3 4", "atlas: sprite 'a' lies outside the texture"},
                          Case{"8 8; a 0 0 4 4 1 2 3 256", "atlas: sprite 'a' has a channel outside 0..255"},
                          Case{"8 8; a 0 0 4 4 1 2 3 4; a 4 4 4 4 0 0 0 0", "atlas: sprite 'a' named twice"},
                          Case{"8 8; a 0 0 4 4 1 2 3", "atlas: sprite 'a' needs x y w h r g b a"},
                          Case{"0 8", "atlas: the size must be two numbers from 1 to 4096"},
                          Case{"5000 8", "atlas: the size must be two numbers from 1 to 4096"},
                          Case{"8 8; a 2147483647 0 4 4 1 2 3 4", "atlas: sprite 'a' lies outside the texture"},
                          Case{"8 8; a 0 0 8 8 1 2 3 4 edge 3", ""},
                          Case{"8 8; a 0 0 8 8 1 2 3 4 edge -1",
                               "atlas: sprite 'a' needs x y w h r g b a, then at most \"flat\", \"oval\", \"star\", \"arrow\", \"arrow_up\", \"arrow_left\", \"arrow_right\" or \"edge <n>\""},
                          Case{"8 8; a 0 0 8 8 1 2 3 4 flat 3",
                               "atlas: sprite 'a' needs x y w h r g b a, then at most \"flat\", \"oval\", \"star\", \"arrow\", \"arrow_up\", \"arrow_left\", \"arrow_right\" or \"edge <n>\""},
                          Case{"8 8; a 0 0 8 8 1 2 3 4 edge 1 label 211", ""},
                          Case{"8 8; a 0 0 8 8 1 2 3 4 label A flat", ""},
                          Case{"8 8; a 0 0 8 8 1 2 3 4 label", "atlas: sprite 'a' needs a label of 1 to 16 printable characters"},
                          Case{"8 8; a 0 0 8 8 1 2 3 4 label 12345678901234567",
                               "atlas: sprite 'a' needs a label of 1 to 16 printable characters"},
                          Case{"8 8; a 0 0 8 8 1 2 3 4 label A label B",
                               "atlas: sprite 'a' needs x y w h r g b a, then at most \"flat\", \"oval\", \"star\", \"arrow\", \"arrow_up\", \"arrow_left\", \"arrow_right\" or \"edge <n>\""},
                          Case{"8 8; a 0 0 8 8 1 2 3 4 flat edge 2",
                               "atlas: sprite 'a' needs x y w h r g b a, then at most \"flat\", \"oval\", \"star\", \"arrow\", \"arrow_up\", \"arrow_left\", \"arrow_right\" or \"edge <n>\""}})
    {
        // The atlas and the error are new for each row, so no sprite name or message carries over
        // from the row before.
        AtlasDescription atlas;
        std::string error;
        EXPECT_EQ(serialized::ParseAtlasDescription(c.text, atlas, error), std::string(c.error).empty()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(AtlasDescriptionTest, CellsAreFlatWithAHalfBrightBorderBottomRowFirst)
{
    AtlasDescription atlas;
    std::string error;
    // The cell covers columns 1 to 6 and all six rows of the texture, which leaves columns 0 and 7
    // clear.
    ASSERT_TRUE(serialized::ParseAtlasDescription("8 6; cell 1 0 6 6 200 100 50 255", atlas, error)) << error;
    const std::vector<uint8_t> pixels = serialized::AtlasPixels(atlas);
    ASSERT_EQ(pixels.size(), 8u * 6u * 4u);
    // Rows are stored bottom first, so a row counted from the top is turned over before indexing:
    // at(3, 2) reads stored row 3, byte (3 * 8 + 3) * 4 = 108.
    auto at = [&](int x, int yFromTop) { return &pixels[((5 - yFromTop) * 8 + x) * 4]; };
    EXPECT_EQ(at(0, 0)[3], 0);                       // outside the cell
    // Border channels are half the cell's: 200 becomes 100, and 100 becomes 50. With a border of 2
    // pixels the 6 by 6 cell keeps only a 2 by 2 core, columns 3 to 4 and rows 2 to 3.
    EXPECT_EQ(at(1, 0)[0], 100);                     // border
    EXPECT_EQ(at(2, 1)[1], 50);                      // still border (2 pixels)
    EXPECT_EQ(at(3, 2)[0], 200);                     // inside
    EXPECT_EQ(at(3, 2)[2], 50);
    EXPECT_EQ(at(3, 2)[3], 255);
    EXPECT_EQ(at(6, 5)[0], 100);                     // the bottom-right border
    // The atlas object is used again, so this passes only if the name from the first parse does
    // not count as a duplicate.
    ASSERT_TRUE(serialized::ParseAtlasDescription("8 6; cell 1 0 6 6 200 100 50 255 edge 3", atlas, error)) << error;
    const std::vector<uint8_t> wide = serialized::AtlasPixels(atlas);
    // This is the pixel that read 200 above. Three border pixels on each side use up the whole 6
    // by 6 cell, so no core is left.
    EXPECT_EQ(wide[((5 - 2) * 8 + 3) * 4], 100);      // a border 3 pixels wide

    // Through the content tool: a Texture2D body and a sprite list.
    serialized::SerializedFileWriter writer;
    // The atlas line stands before the object, because "atlastexture" finds only names defined
    // above it.
    ASSERT_TRUE(serialized::ParseContentText("atlas a \"8 6; cell 1 0 6 6 200 100 50 255\"\n"
                                             "object 1 Texture2D\n  string m_Name \"A\"\n  atlastexture a\n",
                                             writer, error))
        << error;
    serialized::SerializedFileWriter other;
    EXPECT_FALSE(serialized::ParseContentText("object 1 Texture2D\n  atlastexture missing\n", other, error));
    EXPECT_EQ(error, "line 2: no atlas 'missing' defined above");
}

// Sprite collections and clip libraries from an atlas: the fields the content tool
// accepts, and clip lines naming a wrap or a sprite the atlas lacks.
TEST(AtlasDescriptionTest, SpriteDefinitionsAndClipsComeFromTheAtlas)
{
    const std::string atlas = "# a comment with \"quotes\"\natlas s \"16 8; a 0 0 8 8 1 2 3 4; b 8 0 8 8 5 6 7 8\"\n"
                              "object 1 RiziBehaviour\n";
    struct Case
    {
        const char* field;
        const char* error; // empty: accepted
    };
    // The rows pair a missing atlas (t) with a missing sprite (c), as the two have different
    // messages. One quoted text can hold several clips parted by semicolons, and a clip may name a
    // sprite more than once, as "a b a" does. A zero where 50 is accepted, an unknown last word or
    // a missing number gives only the general "bad field" message.
    for (const Case& c : {Case{"spritedefinitions s 50 0 2", ""}, Case{"spritedefinitions s 0 0 2", "line 4: bad field 'spritedefinitions'"},
                          Case{"spritedefinitions s 50 0 2 box2d", ""}, Case{"spritedefinitions s 50 0 2 box3d", ""},
                          Case{"spritedefinitions s 50 0 2 sphere", "line 4: bad field 'spritedefinitions'"},
                          Case{"spritedefinitions t 50 0 2", "line 4: no atlas 't' defined above"},
                          Case{"spriteclips s 0 3 \"clip walk 8 Loop a b a; clip still 1 Single b\"", ""},
                          Case{"spriteclips s 0 3 \"clip walk 8 Bounce a\"", "line 4: clip 'walk' has no wrap mode 'Bounce'"},
                          Case{"spriteclips s 0 3 \"clip walk 8 Loop a c\"", "line 4: clip 'walk' names no sprite 'c' of the atlas"},
                          Case{"spriteclips s 0 3 \"walk 8 Loop a\"",
                               "line 4: a clip line reads \"clip <name> <fps> <wrap> <sprite>...\""},
                          Case{"figuretop m_LocalPosition s a 50 0 0.15 0", ""},
                          Case{"figuretop m_LocalPosition s c 50 0 0.15 0", "line 4: atlas 's' has no sprite 'c'"},
                          Case{"figuretop m_LocalPosition t a 50 0 0.15 0", "line 4: no atlas 't' defined above"},
                          Case{"figuretop m_LocalPosition s a 0 0 0.15 0", "line 4: bad field 'figuretop'"},
                          Case{"figuretop m_LocalPosition s a 50 0 0.15", "line 4: bad field 'figuretop'"}})
    {
        // Every row defines atlas s and object 1 again, so each needs a writer of its own.
        serialized::SerializedFileWriter writer;
        std::string error;
        EXPECT_EQ(serialized::ParseContentText(atlas + "  " + c.field + "\n", writer, error),
                  std::string(c.error).empty())
            << c.field;
        EXPECT_EQ(error, c.error) << c.field;
    }
}

// A font cell: the printable codes of DejaVu Sans rendered white with their
// coverage, laid out inside the cell, with the face's kerning pairs; symbols
// take their sprites' rectangles relative to the cell; a flat cell has no border.
TEST(AtlasDescriptionTest, AFontCellHoldsTheRenderedGlyphsAndSymbols)
{
    AtlasDescription atlas;
    std::string error;
    // This needs DejaVu Sans at this very path; on a machine without it the test stops here. The
    // dot is defined before the symbol that names it, and the font's cell begins at y 16, below
    // the dot, so the two do not overlap.
    ASSERT_TRUE(serialized::ParseAtlasDescription(
        "256 160; dot 0 0 8 8 10 20 30 255 flat; font text /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 0 16 "
        "256 144 20; symbol {D} dot",
        atlas, error))
        << error;
    ASSERT_EQ(atlas.fonts.size(), 1u);
    const serialized::AtlasFont& font = atlas.fonts[0];
    // The codes 32 to 126 make 95 glyphs, stored in code order, which the lookup of 'A' below
    // relies on.
    ASSERT_EQ(font.glyphs.size(), 95u);
    EXPECT_GT(font.lineHeight, 18);
    int kerned = 0;
    for (const serialized::AtlasGlyph& g : font.glyphs)
    {
        // Glyph positions are relative to the font's cell, not to the texture, so they are held
        // against the cell's own width and height.
        EXPECT_LE(g.x + g.width, font.width) << g.code;
        EXPECT_LE(g.y + g.height, font.height) << g.code;
        EXPECT_GT(g.advance, 0) << g.code;
        // The kerning list is flat, two values to a pair, so half its size is the number of pairs.
        kerned += static_cast<int>(g.kerning.size() / 2);
    }
    EXPECT_GT(kerned, 0);
    ASSERT_EQ(font.symbols.size(), 1u);
    // The dot lies at y 0 of the texture and the cell starts at 16, so its place relative to the
    // cell is 0 - 16 = -16. Negative positions are valid for symbols.
    EXPECT_EQ(font.symbols[0].y, -16);
    EXPECT_EQ(atlas.sprites.size(), 2u); // the dot and the font's cell
    const std::vector<uint8_t> pixels = serialized::AtlasPixels(atlas);
    // The last stored row is the top one, so this is the texture's top left pixel, a corner of the
    // dot. With a border it would read 5.
    const uint8_t* corner = &pixels[((160 - 1) * 256) * 4];
    EXPECT_EQ(corner[0], 10); // flat: the border keeps the colour
    // Glyph 0 is the space, code 32, so 'A', code 65, stands at index 33.
    const serialized::AtlasGlyph& a = font.glyphs['A' - 32];
    int covered = 0;
    // The coverage has one byte per pixel, in rows as wide as the cell, so the glyph's own
    // position is added to both coordinates. Only pixels more than half covered count, and the low
    // bound below leaves room for small differences in rendering.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            covered += font.coverage[static_cast<size_t>(a.y + y) * font.width + a.x + x] > 128;
    EXPECT_GT(covered, 10);

    // Only the refusal is checked here, not the wording of the message.
    EXPECT_FALSE(serialized::ParseAtlasDescription("64 64; font f /nonexistent.ttf 0 0 64 64 20", atlas, error));
    // A 16 by 16 cell has 256 pixels, fewer than three for each of the 95 glyphs.
    EXPECT_FALSE(serialized::ParseAtlasDescription(
        "64 64; font f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 0 0 16 16 20", atlas, error));
    EXPECT_EQ(error, "atlas: font 'f': the glyphs do not fit the cell");
    // This text defines neither a font nor a sprite called "nothing"; the check does not tell
    // which of the two lacks refuses it.
    EXPECT_FALSE(serialized::ParseAtlasDescription("64 64; symbol {X} nothing", atlas, error));
}

// A label is written in white over the cell's colour, centred.
TEST(AtlasDescriptionTest, ALabelIsWrittenWhiteInTheMiddleOfItsCell)
{
    AtlasDescription atlas;
    std::string error;
    ASSERT_TRUE(serialized::ParseAtlasDescription("32 32; a 0 0 32 32 200 0 0 255 flat label X", atlas, error)) << error;
    const std::vector<uint8_t> pixels = serialized::AtlasPixels(atlas);
    auto at = [&](int x, int y) { return &pixels[(static_cast<size_t>(31 - y) * 32 + static_cast<size_t>(x)) * 4]; };
    // The cell is flat, so its corner keeps the full 200 and also shows that the label does not
    // reach it.
    EXPECT_EQ((std::vector<int>{at(0, 0)[0], at(0, 0)[1], at(0, 0)[2]}), (std::vector<int>{200, 0, 0}));
    // The strokes of an X cross in its middle, so a centred label covers this pixel fully and
    // gives pure white. A letter that is open in the middle would not serve here.
    EXPECT_EQ((std::vector<int>{at(16, 16)[0], at(16, 16)[1], at(16, 16)[2]}), (std::vector<int>{255, 255, 255}));
}
}

namespace
{
// An arrow cell points down: its shaft runs over the upper half, its head spans the cell
// across the middle and narrows to its point on the bottom edge; around it the cell is clear.
TEST(AtlasDescriptionTest, AnArrowCellPointsDownWithItsPointOnTheBottomEdge)
{
    // This test stands outside widgets_test, so the using-declaration there does not reach it and
    // the names are written in full.
    serialized::AtlasDescription atlas;
    std::string error;
    ASSERT_TRUE(serialized::ParseAtlasDescription("32 48; a 0 0 32 48 250 200 40 255 arrow", atlas, error)) << error;
    const std::vector<uint8_t> pixels = serialized::AtlasPixels(atlas);
    // The last of the four bytes is the alpha; the row is turned over because the bottom one is
    // stored first.
    auto alpha = [&](int x, int y) { return static_cast<int>(pixels[(static_cast<size_t>(47 - y) * 32 + static_cast<size_t>(x)) * 4 + 3]); };
    // Counts the pixels of a row that are more than half opaque, so faint edge pixels do not add
    // to the width.
    auto row = [&](int y) {
        int opaque = 0;
        for (int x = 0; x < 32; ++x)
            opaque += alpha(x, y) > 128 ? 1 : 0;
        return opaque;
    };
    EXPECT_EQ(alpha(16, 4), 255) << "the shaft";
    EXPECT_EQ(alpha(2, 4), 0) << "beside the shaft";
    EXPECT_EQ(alpha(29, 4), 0) << "beside the shaft";
    // In a cell 48 high, row 10 crosses the shaft, row 26 the head just below the middle and row
    // 40 the head near its point. Comparing widths fixes the shape without fixing exact pixel
    // counts.
    EXPECT_GT(row(26), row(10)) << "the head is wider than the shaft";
    EXPECT_GT(row(26), row(40)) << "the head narrows towards its point";
    // The point may cover its pixel only in part, so any alpha above zero will do.
    EXPECT_GT(alpha(16, 45), 0) << "the point reaches the bottom edge";
    EXPECT_EQ(alpha(2, 45), 0);
    // The rim is the colour at half brightness, the core the colour itself.
    const uint8_t* core = &pixels[(static_cast<size_t>(47 - 20) * 32 + 16) * 4];
    // The pixel at (16, 20) lies deep in the shaft, away from the rim, where the colour would be
    // 125, 100, 20.
    EXPECT_EQ((std::vector<int>{core[0], core[1], core[2]}), (std::vector<int>{250, 200, 40}));
}
}
