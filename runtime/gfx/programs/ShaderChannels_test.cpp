/*
 * Checks the channel map's masks, per-target sources and default-layout flag through sequences of
 * Bind and Unbind, and the parsing of channel names.
 */
#include "runtime/gfx/programs/ShaderChannels.h"

#include <gtest/gtest.h>

TEST(VertexChannelMapTest, DefaultLayoutFlag)
{
    VertexChannelMap map;
    EXPECT_TRUE(map.IsDefaultLayout());
    // TEXCOORD to 5 and VERTEX to 1 are both default pairs, and a partly filled map still counts
    // as default.
    map.Bind(kShaderChannelTexCoord0, 5);
    map.Bind(kShaderChannelVertex, 1);
    EXPECT_TRUE(map.IsDefaultLayout());
    EXPECT_EQ(map.GetTargetMask(), (1u << 5) | (1u << 1));
    EXPECT_EQ(map.GetSourceMask(), (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelVertex));

    // Replaces TEXCOORD on target 5; the default target of TEXCOORD1 is 6, so the flag drops.
    map.Bind(kShaderChannelTexCoord1, 5);
    EXPECT_FALSE(map.IsDefaultLayout());
    EXPECT_EQ(map.GetSourceForTarget(5), kShaderChannelTexCoord1);
    map.Unbind(5);
    // With target 5 gone, the one binding left is VERTEX on 1, a default pair.
    EXPECT_TRUE(map.IsDefaultLayout());
    EXPECT_EQ(map.GetSourceForTarget(5), -1);
    EXPECT_EQ(map.GetTargetMask(), 1u << 1);
}

TEST(VertexChannelMapTest, TargetZeroOnlyMarksTheChannel)
{
    VertexChannelMap map;
    map.Bind(kShaderChannelNormal, 0);
    EXPECT_EQ(map.GetSourceMask(), 1u << 1);
    EXPECT_EQ(map.GetTargetMask(), 0u);
    EXPECT_EQ(map.GetSourceForTarget(0), -1);
    // Out-of-range targets change nothing.
    map.Bind(kShaderChannelColor, 29);
    // Both calls must return early: 29 is one past the last target, and -1 is below the first.
    map.Unbind(-1);
    EXPECT_EQ(map.GetSourceMask(), 1u << 1);
}

TEST(VertexChannelMapTest, ParseChannelNames)
{
    struct
    {
        const char* text;
        int channel;
    } const cases[] = {
        {"vertex", 0},   {"Normal", 1},     {"COLOR", 2},      {"texcoord", 3}, {"texcoord1", 4},
        {"TexCoord1", 4}, {"tangent", 5},   {"TEXCOORD2", -1}, {"", -1},        {"VERTEX ", -1},
    };
    // Names must match in full, so a trailing space or an unlisted number gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(ParseShaderChannelName(c.text), c.channel) << c.text;
}
