// The script text generator over the static test font (size 16, line spacing 16,
// characters 10 wide): sizes with the scale factor, the best-fit search, the anchor a
// box lower than one line falls back to, the pivot, and the empty string.
#include "runtime/text/TextGenerator.h"

#include "runtime/text/TextTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace text_test;

class TextGeneratorTest : public ::testing::Test
{
protected:
    TextGenerationSettings Settings()
    {
        TextGenerationSettings settings;
        settings.font = font;
        settings.fontSize = 16;
        settings.generationExtents = Vector2f(200, 100);
        return settings;
    }
    TextScene scene;
    Font* font = scene.MakeStaticFont();
    TextGenerator generator;
};

TEST_F(TextGeneratorTest, TheScaleFactorScalesTheSize)
{
    TextGenerationSettings settings = Settings();
    settings.fontSize = 20;
    settings.scaleFactor = 1.5f;
    generator.Populate("ab", settings);
    ASSERT_TRUE(generator.valid);
    EXPECT_EQ(generator.fontSizeUsedForBestFit, 30);
    // A null font gives nothing, and the last result reads as not valid.
    settings.font = nullptr;
    generator.Populate("ab", settings);
    EXPECT_FALSE(generator.valid);
}

TEST_F(TextGeneratorTest, BestFitSettlesOnTheLargestSizeThatFits)
{
    // A dynamic font: its size follows the request.
    Font* dynamic = scene.MakeDynamicFont(16);
    dynamic->m_LineSpacing = 16; // a line as high as its size
    TextGenerationSettings settings = Settings();
    settings.font = dynamic;
    settings.fontSize = 50;
    settings.resizeTextForBestFit = true;
    settings.resizeTextMinSize = 10;
    settings.resizeTextMaxSize = 40;
    settings.horizontalOverflow = kWrapOverflow;
    // A box one line of size 24 high: the search settles between the limits, and the
    // size found fits where the maximum does not.
    settings.generationExtents = Vector2f(1000, dynamic->GetLineSpacingForSize(24) + 0.25f);
    generator.Populate("abc", settings);
    ASSERT_TRUE(generator.valid);
    EXPECT_EQ(generator.fontSizeUsedForBestFit, 24);

    // Everything fits: the start size, lowered to the maximum.
    settings.generationExtents = Vector2f(5000, 5000);
    generator.Populate("a", settings);
    EXPECT_EQ(generator.fontSizeUsedForBestFit, 40);
    // Nothing fits (no room for a line): the start size as well.
    settings.generationExtents = Vector2f(5000, 1);
    generator.Populate("a", settings);
    EXPECT_EQ(generator.fontSizeUsedForBestFit, 40);
    // A maximum below the minimum acts as the minimum.
    settings.generationExtents = Vector2f(5000, 5000);
    settings.resizeTextMaxSize = 5;
    generator.Populate("a", settings);
    EXPECT_EQ(generator.fontSizeUsedForBestFit, 10);
    // A start size of 0 starts from the font's own size.
    settings.fontSize = settings.resizeTextMinSize = settings.resizeTextMaxSize = 0;
    generator.Populate("a", settings);
    EXPECT_TRUE(generator.valid);
    EXPECT_EQ(generator.fontSizeUsedForBestFit, 16);
}

TEST_F(TextGeneratorTest, AnchorsPivotsAndBounds)
{
    TextGenerationSettings settings = Settings();
    settings.pivot = Vector2f(0.5f, 0.5f);
    generator.Populate("ab", settings);
    ASSERT_FALSE(generator.characters.empty());
    // UpperLeft: the first pen at (-W/2, H/2).
    EXPECT_NEAR(generator.characters[0].cursorPos.x, -100.0f, 0.01f);
    EXPECT_NEAR(generator.characters[0].cursorPos.y, 50.0f, 0.01f);

    // LowerCenter in a box lower than one line is placed as UpperCenter.
    settings.pivot = Vector2f(0, 0);
    settings.textAnchor = kLowerCenter;
    settings.generationExtents = Vector2f(200, 10);
    settings.generateOutOfBounds = true;
    generator.Populate("ab", settings);
    const float lowBox = generator.characters[0].cursorPos.y;
    settings.textAnchor = kUpperCenter;
    generator.Populate("ab", settings);
    EXPECT_EQ(generator.characters[0].cursorPos.y, lowBox);

    // Both overflows with bounds updated report the text's own size.
    settings.horizontalOverflow = settings.verticalOverflow = kWrapOverflow;
    settings.updateBounds = true;
    generator.Populate("ab", settings);
    EXPECT_EQ(generator.extentsWidth, 20.0f);
    EXPECT_GT(generator.extentsHeight, 0.0f);
    EXPECT_LT(generator.extentsHeight, 100.0f);
}

TEST_F(TextGeneratorTest, AnEmptyStringGivesOneCharacterOneLineAndFourVertices)
{
    generator.Populate("", Settings());
    ASSERT_TRUE(generator.valid);
    EXPECT_EQ(generator.characters.size(), 1u);
    EXPECT_EQ(generator.lines.size(), 1u);
    EXPECT_EQ(generator.vertexCount, 4);
    EXPECT_EQ(generator.vertices.size(), 4u);
}
// A layout that stops at the height takes its stopping character back: the generator
// reports only the vertices laid out (4 per character processed), none past the last line.
class TextGeneratorStopTest : public TextGeneratorTest
{
};

TEST_F(TextGeneratorStopTest, AStoppedLayoutReportsOnlyTheVerticesItWrote)
{
    TextGenerationSettings settings = Settings();
    settings.generationExtents = Vector2f(200, 20); // one 16-high line of 20 characters
    const std::string text(30, 'a');
    generator.Populate(text, settings);
    ASSERT_TRUE(generator.valid);
    ASSERT_EQ(generator.lines.size(), 1u);
    EXPECT_EQ(generator.vertexCount, 20 * 4) << "the 21st character is taken back";
    EXPECT_EQ(generator.vertices.size(), 20u * 4);
    // Every reported quad is a glyph of the first line (on this box's top 16 units).
    for (const UIVertex& v : generator.vertices)
    {
        EXPECT_GE(v.position.y, generator.characters[0].cursorPos.y - 16.01f);
        EXPECT_LT(v.position.x, generator.characters[0].cursorPos.x + 200.01f);
    }
    // A text that fits reports its characters and the closing line break's quad.
    generator.Populate("abc", settings);
    EXPECT_EQ(generator.vertexCount, 16);
}
} // namespace
