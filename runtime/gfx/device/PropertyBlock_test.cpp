// Property blocks: adding, replacing with the shape check, reading, colour conversion and
// the hand-over to the device.
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/texture/Texture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The refusal tests count log entries by this text, so it has to follow the wording the replace
// methods log.
const char kShapeMessage[] = "The material property is different from already stored property.";

// Each test gets its own log capture. TearDown removes the texture hooks again, so a colour space
// chosen by one test does not carry over into the next.
class PropertyBlockTest : public ::testing::Test
{
protected:
    void TearDown() override { SetTextureSystemHooks(nullptr); }
    // The lambda captures nothing and reads s_Space when it is called, which is why the space is a
    // static member.
    void UseColorSpace(int space)
    {
        s_Space = space;
        TextureSystemHooks hooks;
        hooks.getActiveColorSpace = [] { return s_Space; };
        SetTextureSystemHooks(&hooks);
    }
    static inline int s_Space = 0;
    vanta::test::LogCapture log;
};

// Flattens the floats of every entry in storage order, so one comparison also shows that
// neighbouring entries kept their values and nothing was appended.
std::vector<float> Values(const PropertyBlock& block)
{
    return std::vector<float>(block.values.begin(), block.values.end());
}
} // namespace

TEST(ColorSpaceConversionTest, ChannelsConvertWithTheStoredExponent)
{
    struct Case
    {
        float gamma, linear;
    };
    // The inputs cover each branch: 0.04 lies on the straight segment (0.04 / 12.92, about
    // 0.0031), 0.5 on the offset power curve, and 2 above 1, where the power alone gives 2^2.4,
    // about 5.278.
    const Case cases[] = {{0.0f, 0.0f}, {0.04f, 0.04f / 12.92f}, {0.5f, 0.2140411f}, {1.0f, 1.0f},
                          {2.0f, std::pow(2.0f, 2.4f)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gamma);
        EXPECT_NEAR(GammaToLinearSpace(c.gamma), c.linear, 1e-5f);
        // The way back needs the wider tolerance because the exponent 0.41666 does not exactly
        // invert 2.4: for 2.0 the round trip is already about 2e-5 off.
        EXPECT_NEAR(LinearToGammaSpace(c.linear), c.gamma, 2e-4f);
    }
    // Negative input clamps to 0, while 0.002 stays on the straight segment and gives 0.02584.
    EXPECT_EQ(LinearToGammaSpace(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(LinearToGammaSpace(0.002f), 0.002f * 12.92f);
    // Above 1 the power alone: 4^0.41666 (slightly below 4^(1/2.4)).
    EXPECT_NEAR(LinearToGammaSpace(4.0f), std::pow(4.0f, 0.41666f), 1e-5f);
    EXPECT_LT(LinearToGammaSpace(4.0f), std::pow(4.0f, 1.0f / 2.4f));
    // The colour overload converts r, g and b but passes alpha through.
    const ColorRGBAf c = GammaToLinearSpace(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

// A vector replaced where its name holds another shape (a float, an array of two
// vectors) is refused with the shape message and changes nothing; a missing name is
// added; the first of two entries of the name is the one replaced.
TEST_F(PropertyBlockTest, ReplacingAVectorTakesOnlyASingleVectorEntry)
{
    PropertyBlock block;
    block.AddFloat(1, 2.0f);
    const float pair[8] = {1, 1, 1, 1, 2, 2, 2, 2};
    // One row, four columns and two array elements make eight floats under one name, so a single
    // vector does not match this entry.
    block.AddProperty(2, pair, 1, 4, 2);
    block.ReplaceVector(1, Vector4f(5, 6, 7, 8));
    block.ReplaceVector(2, Vector4f(5, 6, 7, 8));
    EXPECT_EQ(log.CountMessages(kShapeMessage), 2);
    EXPECT_EQ(Values(block), (std::vector<float>{2, 1, 1, 1, 1, 2, 2, 2, 2}));
    ASSERT_EQ(block.properties.Size(), 2u);

    block.ReplaceVector(3, Vector4f(5, 6, 7, 8));
    ASSERT_EQ(block.properties.Size(), 3u);
    ASSERT_NE(block.GetVector(3), nullptr);
    EXPECT_EQ(std::vector<float>(block.GetVector(3), block.GetVector(3) + 4), (std::vector<float>{5, 6, 7, 8}));

    // Adding never looks for an existing name, so name 3 now has two entries, the second one at
    // the end of the values.
    block.AddVector(3, Vector4f(0, 0, 0, 0));
    block.ReplaceVector(3, Vector4f(9, 9, 9, 9));
    EXPECT_EQ(std::vector<float>(block.GetVector(3), block.GetVector(3) + 4), (std::vector<float>{9, 9, 9, 9}));
    // The last float belongs to the second entry of name 3; its zero shows that the replacement
    // stopped at the first match.
    EXPECT_EQ(Values(block).back(), 0.0f);
    EXPECT_EQ(log.CountMessages(kShapeMessage), 2);
}

TEST_F(PropertyBlockTest, ReplacingKeepsTheShapeOfTheStoredEntry)
{
    PropertyBlock block;
    block.AddVector(7, Vector4f(1, 2, 3, 4));
    block.ReplaceFloat(7, 9.0f); // stored as a vector: refused
    EXPECT_EQ(log.CountMessages(kShapeMessage), 1);
    EXPECT_EQ(Values(block), (std::vector<float>{1, 2, 3, 4}));
    ASSERT_EQ(block.properties.Size(), 1u);

    block.ReplaceVector(7, Vector4f(5, 6, 7, 8));
    EXPECT_EQ(Values(block), (std::vector<float>{5, 6, 7, 8}));
    // The arguments after the value are the component count and the index, so only the 6 at index
    // 1 becomes 0.5.
    block.ReplacePropertyComponent(7, 0.5f, 4, 1);
    EXPECT_EQ(Values(block), (std::vector<float>{5, 0.5f, 7, 8}));
    block.ReplaceTexture(7, 2, 3); // a vector is no texture
    EXPECT_EQ(log.CountMessages(kShapeMessage), 2);

    // A missing name is added: the component into zeros.
    PropertyBlock empty;
    empty.ReplacePropertyComponent(11, 0.5f, 4, 2);
    ASSERT_EQ(empty.properties.Size(), 1u);
    EXPECT_EQ(empty.properties[0].rows, 1);
    EXPECT_EQ(empty.properties[0].cols, 4);
    EXPECT_EQ(empty.properties[0].arraySize, 1);
    EXPECT_EQ(Values(empty), (std::vector<float>{0, 0, 0.5f, 0}));
    empty.ReplaceFloat(12, 3.0f);
    empty.ReplaceTexture(13, 4, 77);
    ASSERT_EQ(empty.properties.Size(), 3u);
    // Offsets count floats: the vector under name 11 fills 0 to 3, so the next value starts at 4.
    EXPECT_EQ(empty.properties[1].offset, 4);
    EXPECT_EQ(*empty.GetFloat(12), 3.0f);
    EXPECT_EQ(empty.properties[2].textureDimension, 4);
    // The texture dimension is not part of the shape check; a texture of another dimension is
    // accepted and the stored dimension follows it.
    empty.ReplaceTexture(13, 2, 78);
    EXPECT_EQ(empty.properties[2].textureDimension, 2);
    uint32_t bits;
    // A texture is stored as raw integer bits in a float slot, so it must be copied out as bits;
    // reading it as a float would not give 78.
    std::memcpy(&bits, empty.FindValues(13, 1, 1), 4);
    EXPECT_EQ(bits, 78u);
}

TEST_F(PropertyBlockTest, AddingAppendsAndReadsFindTheFirstEntryOfTheShape)
{
    PropertyBlock block;
    block.AddFloat(1, 1.0f);
    block.AddFloat(1, 2.0f);
    EXPECT_EQ(*block.GetFloat(1), 1.0f);
    EXPECT_EQ(block.properties.Size(), 2u);
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i);
    block.AddMatrix(2, matrix);
    EXPECT_EQ(block.FindValues(2, 4, 4)[15], 15.0f);
    // The matrix is stored as 4 by 4, and a vector read wants 1 by 4, so it does not return the
    // matrix's first four floats.
    EXPECT_EQ(block.GetVector(2), nullptr);
    // Two floats and one matrix: 1 + 1 + 16 = 18.
    EXPECT_EQ(block.values.Size(), 18u);
    EXPECT_EQ(block.properties.Capacity(), 4u); // doubling from 1
    block.ReplaceFloat(1, 5.0f);
    EXPECT_EQ(block.values[0], 5.0f);
    EXPECT_EQ(block.values[1], 2.0f);
}

TEST_F(PropertyBlockTest, ColoursConvertInLinearSpaceOnly)
{
    // Only space 1 converts; with 0 the colour is stored as given.
    for (int space : {0, 1})
    {
        SCOPED_TRACE(space);
        UseColorSpace(space);
        PropertyBlock block;
        block.AddColor(3, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
        EXPECT_NEAR(block.values[0], space ? 0.2140411f : 0.5f, 1e-5f);
        EXPECT_EQ(block.values[3], 0.5f);
        ColorRGBAf back;
        ASSERT_TRUE(block.GetColor(3, back));
        // GetColor undoes the conversion, so the caller sees 0.5 in both spaces, within the
        // round-trip error.
        EXPECT_NEAR(back.r, 0.5f, 2e-4f);
        EXPECT_EQ(back.a, 0.5f);
        // A single component is converted whatever its index, unlike AddColor, which left the same
        // alpha at 0.5 above.
        block.ReplaceColorComponent(3, 0.5f, 4, 3); // alpha converted too
        EXPECT_NEAR(block.values[3], space ? 0.2140411f : 0.5f, 1e-5f);
        EXPECT_FALSE(block.GetColor(4, back));
    }
}

TEST_F(PropertyBlockTest, RecordedEntriesAreReadButNeverWritten)
{
    PropertyBlockEntry recorded[1] = {{9, 1, 1, 0, 1, 0}};
    const float values[1] = {4.0f};
    // This constructor borrows both arrays instead of copying them, so reads go straight to the
    // recorded data.
    PropertyBlock block(recorded, 1, values, 1);
    EXPECT_FALSE(block.properties.OwnsData());
    EXPECT_EQ(*block.GetFloat(9), 4.0f);
    block.AddFloat(10, 1.0f); // grows into storage of its own
    EXPECT_TRUE(block.properties.OwnsData());
    block.Clear();
    PropertyBlock again(recorded, 1, values, 1);
    again.Clear();
    // If the cleared block reused the borrowed array for its new entry, name 11 would overwrite
    // the 9 checked below.
    again.AddFloat(11, 2.0f);
    EXPECT_EQ(recorded[0].nameID, 9);

    // The device keeps a copy for the pass set-up that follows.
    gfx_test::RecordingGfxDevice device;
    device.SetMaterialProperties(block);
    PropertyBlock other;
    other.AddVector(5, Vector4f(1, 2, 3, 4));
    device.SetMaterialProperties(other);
    // Emptying the source after the hand-over would leave the device with no entries if it shared
    // the block's storage.
    other.Clear();
    ASSERT_EQ(device.GetMaterialProperties().properties.Size(), 1u);
    EXPECT_EQ(device.GetMaterialProperties().values[2], 3.0f);
}
