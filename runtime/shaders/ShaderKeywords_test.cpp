/*
 * Checks index assignment, the 64-name cap, registry restart and the two-word bit layout of
 * keyword sets. The registry is global, so the fixture destroys it before and after each test, and
 * the exact indices expected here depend on that.
 */
#include "runtime/shaders/ShaderKeywords.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Every test starts from a registry holding only the built-in names.
class ShaderKeywords : public ::testing::Test
{
protected:
    void SetUp() override { DestroyShaderKeywordRegistry(); }
    void TearDown() override { DestroyShaderKeywordRegistry(); }
};

TEST_F(ShaderKeywords, BuiltinNamesHaveFixedIndices)
{
    EXPECT_EQ(GetShaderKeywordIndex("SPOT"), 0);
    EXPECT_EQ(GetShaderKeywordIndex("SHADOWS_SCREEN"), kKeywordShadowsScreen);
    EXPECT_EQ(GetShaderKeywordIndex("LIGHTMAP_ON"), 13);
    EXPECT_EQ(GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON"), 18);
}

TEST_F(ShaderKeywords, NewNamesAreCountedOnCaseSensitively)
{
    // The first lookup of a new name creates the registry, built-in names first.
    EXPECT_EQ(GetShaderKeywordIndex("spot"), 19);
    EXPECT_EQ(GetShaderKeywordIndex(""), 20);
    EXPECT_EQ(GetShaderKeywordIndex("spot"), 19);
    EXPECT_EQ(GetShaderKeywordIndex("SPOT"), 0);
}

TEST_F(ShaderKeywords, RegistryIsCappedAt64Names)
{
    // The 19 built-ins leave 45 free places, so KW_1 gets 19 and KW_45 gets 63, the last index.
    for (int i = 1; i <= 45; ++i)
        EXPECT_EQ(GetShaderKeywordIndex("KW_" + std::to_string(i)), 18 + i);
    // Names refused for lack of room are not stored, so both get 64, while names already
    // registered are still found.
    EXPECT_EQ(GetShaderKeywordIndex("KW_46"), 64);
    EXPECT_EQ(GetShaderKeywordIndex("KW_47"), 64);
    EXPECT_EQ(GetShaderKeywordIndex("KW_45"), 63);
    EXPECT_EQ(GetShaderKeywordIndex("POINT"), 3);

    // A name without room sets no bit.
    ShaderKeywordSet set = ShaderKeywordSetFromNames({"KW_46", "KW_45", "KW_1"});
    // KW_1 has index 19, bit 19 of word 0; KW_45 has index 63, which is bit 63 - 32 = 31 of word
    // 1.
    EXPECT_EQ(set.bits[0], 1u << 19);
    EXPECT_EQ(set.bits[1], 1u << 31);
}

TEST_F(ShaderKeywords, DestroyStartsOverAfterTheBuiltins)
{
    GetShaderKeywordIndex("FIRST");
    GetShaderKeywordIndex("SECOND");
    DestroyShaderKeywordRegistry();
    // SECOND had index 20 before the registry was destroyed.
    EXPECT_EQ(GetShaderKeywordIndex("SECOND"), 19);
    EXPECT_EQ(GetShaderKeywordIndex("SPOT"), 0);
}

TEST_F(ShaderKeywords, SetsSplitIndicesOverTwoWords)
{
    ShaderKeywordSet set;
    set.Enable(0);
    set.Enable(31);
    set.Enable(32);
    set.Enable(63);
    set.Enable(64);
    set.Enable(-1);
    // Indices 0 and 31 fill the ends of word 0, 32 and 63 those of word 1; 64 and -1 are ignored.
    EXPECT_EQ(set.bits[0], 0x80000001u);
    EXPECT_EQ(set.bits[1], 0x80000001u);
    EXPECT_FALSE(set.IsEnabled(64));
    set.Disable(31);
    EXPECT_EQ(set.bits[0], 1u);

    // A repeated name gives the same set as naming it once.
    EXPECT_EQ(ShaderKeywordSetFromNames({"SPOT", "LIGHTMAP_ON", "SPOT"}), ShaderKeywordSetFromNames({"LIGHTMAP_ON", "SPOT"}));
    EXPECT_EQ(ShaderKeywordSetFromNames({"SPOT", "LIGHTMAP_ON"}).bits[0], (1u << 0) | (1u << 13));
}
} // namespace
