// The generated atlases of widget content: the description's checks, and the
// pixels and records the content tool writes from it.
#include "tools/serialized/AtlasDescription.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace widgets_test
{
using serialized::AtlasDescription;

TEST(AtlasDescriptionTest, RefusesSpritesOutsideTheTextureAndBadValues)
{
    struct Case
    {
        const char* text;
        const char* error;   // empty: accepted
    };
    for (const Case& c : {Case{"8 8; a 0 0 8 8 1 2 3 4", ""}, Case{"8 8; a 0 0 8 8 1 2 3 4;", ""},
                          Case{"8 8; a 1 0 8 8 1 2 3 4", "atlas: sprite 'a' lies outside the texture"},
                          Case{"8 8; a 0 0 0 8 1 2 3 4", "atlas: sprite 'a' lies outside the texture"},
                          Case{"8 8; a 0 0 4 4 1 2 3 256", "atlas: sprite 'a' has a channel outside 0..255"},
                          Case{"8 8; a 0 0 4 4 1 2 3 4; a 4 4 4 4 0 0 0 0", "atlas: sprite 'a' named twice"},
                          Case{"8 8; a 0 0 4 4 1 2 3", "atlas: sprite 'a' needs x y w h r g b a"},
                          Case{"0 8", "atlas: the size must be two numbers from 1 to 4096"},
                          Case{"5000 8", "atlas: the size must be two numbers from 1 to 4096"},
                          Case{"8 8; a 2147483647 0 4 4 1 2 3 4", "atlas: sprite 'a' lies outside the texture"}})
    {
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
    ASSERT_TRUE(serialized::ParseAtlasDescription("8 6; cell 1 0 6 6 200 100 50 255", atlas, error)) << error;
    const std::vector<uint8_t> pixels = serialized::AtlasPixels(atlas);
    ASSERT_EQ(pixels.size(), 8u * 6u * 4u);
    auto at = [&](int x, int yFromTop) { return &pixels[((5 - yFromTop) * 8 + x) * 4]; };
    EXPECT_EQ(at(0, 0)[3], 0);                       // outside the cell
    EXPECT_EQ(at(1, 0)[0], 100);                     // border
    EXPECT_EQ(at(2, 1)[1], 50);                      // still border (2 pixels)
    EXPECT_EQ(at(3, 2)[0], 200);                     // inside
    EXPECT_EQ(at(3, 2)[2], 50);
    EXPECT_EQ(at(3, 2)[3], 255);
    EXPECT_EQ(at(6, 5)[0], 100);                     // the bottom-right border

    // Through the content tool: a Texture2D body and a sprite list.
    serialized::SerializedFileWriter writer;
    ASSERT_TRUE(serialized::ParseContentText("atlas a \"8 6; cell 1 0 6 6 200 100 50 255\"\n"
                                             "object 1 Texture2D\n  string m_Name \"A\"\n  atlastexture a\n",
                                             writer, error))
        << error;
    EXPECT_FALSE(serialized::ParseContentText("object 1 Texture2D\n  atlastexture missing\n", writer, error));
    EXPECT_EQ(error, "line 2: no atlas 'missing' defined above");
}
}
