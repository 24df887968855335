// Packed rotation curves: times, quaternions and slopes down to the bit.
#include "runtime/animation/ClipCurves.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds a curve whose keys all hold the same rotation, identity by default, so a test can vary
// the times alone. Slopes stay as the keyframe constructor leaves them.
QuaternionCurve KeysAt(std::initializer_list<float> times, Quaternionf value = Quaternionf(0, 0, 0, 1))
{
    QuaternionCurve curve;
    for (float time : times)
        curve.curve.InsertKey(KeyframeTpl<Quaternionf>(time, value));
    return curve;
}

// Each time is stored as its distance from the key before, in whole hundredths. Times 0, 0.5 and 1
// become 0, 50 and 50; 50 needs 6 bits, and 0 + (50 << 6) + (50 << 12) is 0x032C80, which gives
// the three bytes below, lowest first.
TEST(CompressedCurve, TimesInHundredths)
{
    CompressedAnimationCurve packed;
    CompressQuaternionCurve(KeysAt({0.0f, 0.5f, 1.0f}), packed);
    EXPECT_EQ(packed.m_Times.numItems, 3u);
    EXPECT_EQ(packed.m_Times.bitSize, 6);
    EXPECT_EQ(packed.m_Times.data, (std::vector<uint8_t>{0x80, 0x2C, 0x03}));

    QuaternionCurve back;
    // 0.375 is 37.5 hundredths, and the fraction is cut off rather than rounded, so the key comes
    // back at 0.37.
    CompressQuaternionCurve(KeysAt({0.375f}), packed);
    ASSERT_TRUE(DecompressQuaternionCurve(packed, back));
    ASSERT_EQ(back.curve.GetKeyCount(), 1);
    EXPECT_EQ(back.curve.GetKey(0).time, 0.37f);

    // A largest distance of 0 needs no bits and no bytes. The item count alone tells the reader
    // that there is one key.
    CompressQuaternionCurve(KeysAt({0.0f}), packed);
    EXPECT_EQ(packed.m_Times.bitSize, 0);
    EXPECT_TRUE(packed.m_Times.data.empty());
    ASSERT_TRUE(DecompressQuaternionCurve(packed, back));
    EXPECT_EQ(back.curve.GetKeyCount(), 1);

    // A negative first time is stored as 0, but the next distance is still taken from the real
    // time: 0.5 - (-0.5) is 100 hundredths. The curve moves to start at 0 and keeps its spacing.
    CompressQuaternionCurve(KeysAt({-0.5f, 0.5f}), packed);
    ASSERT_TRUE(DecompressQuaternionCurve(packed, back));
    EXPECT_EQ(back.curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(back.curve.GetKey(1).time, 1.0f);
}

// A quaternion takes 32 bits: 3 bits of header, whose low two name the dropped component, then 9 +
// 10 + 10 bits for the other three. The component after the dropped one, wrapping from w to x,
// gets the 9 bits.
TEST(CompressedCurve, QuaternionForm)
{
    CompressedAnimationCurve packed;
    CompressQuaternionCurve(KeysAt({0.0f}), packed);
    // The low three bits of 0xFB are 3, so w is dropped. Zero lies between two steps and is cut
    // down: x becomes 255 of 511, read back as -1/511, and y and z become 511 of 1023, read back
    // as -1/1023. The reader rebuilds w from the unit length.
    EXPECT_EQ(packed.m_Values.bits.data, (std::vector<uint8_t>{0xFB, 0xF7, 0xDF, 0x7F}));
    QuaternionCurve back;
    ASSERT_TRUE(DecompressQuaternionCurve(packed, back));
    const Quaternionf q = back.curve.GetKey(0).value;
    EXPECT_NEAR(q.x, -0.0019569f, 1e-6f);
    EXPECT_NEAR(q.y, -0.00097752f, 1e-7f);
    EXPECT_NEAR(q.z, -0.00097752f, 1e-7f);
    EXPECT_NEAR(q.w, 0.9999971f, 1e-6f);
    // Stored without a bit size: count, byte count, bytes, nothing after.
    EXPECT_EQ(serialize_test::WriteToBytes(packed.m_Values).size(), 12u);
    // Equal magnitudes drop x and give y 9 bits.
    PackedBitVector equal;
    const Quaternionf half(0.5f, 0.5f, 0.5f, 0.5f);
    equal.PackQuaternions(&half, 1);
    EXPECT_EQ(equal.data[0] & 7, 0);
}

TEST(CompressedCurve, SlopesPackFourOrEightPerKey)
{
    QuaternionCurve same = KeysAt({0.0f, 1.0f});
    for (int k = 0; k < 2; ++k)
    {
        auto key = same.curve.GetKey(k);
        key.inSlope = key.outSlope = Quaternionf(0.25f, 0.25f, 0.25f, 0.25f);
        same.curve.Assign(&key, &key + 1);
    }
    same = KeysAt({0.0f, 1.0f});
    KeyframeTpl<Quaternionf> keys[2] = {{0.0f, Quaternionf(0, 0, 0, 1)}, {1.0f, Quaternionf(0, 0, 0, 1)}};
    for (auto& key : keys)
        key.inSlope = key.outSlope = Quaternionf(0.25f, 0.25f, 0.25f, 0.25f);
    same.curve.Assign(keys, keys + 2);
    CompressedAnimationCurve packed;
    CompressQuaternionCurve(same, packed);
    // In and out slopes are equal on both keys, so one set of four floats per key is stored and
    // the reader uses it for both sides: 2 * 4 = 8. With every float at 0.25 the range is 0 and
    // decoding is exact.
    EXPECT_EQ(packed.m_Slopes.numItems, 8u);
    EXPECT_EQ(packed.m_Slopes.range, 0.0f);
    EXPECT_EQ(packed.m_Slopes.bitSize, 6);
    QuaternionCurve back;
    ASSERT_TRUE(DecompressQuaternionCurve(packed, back));
    EXPECT_EQ(back.curve.GetKey(1).inSlope.w, 0.25f);
    EXPECT_EQ(back.curve.GetKey(1).outSlope.w, 0.25f);

    // One key whose out slope differs is enough to store both sides for every key: 2 * 8 = 16. The
    // range now runs from -1 to 1 in 63 steps, so the two ends come back exactly and 0.25 only to
    // within one step of 2/63.
    keys[1].outSlope = Quaternionf(-1.0f, 0, 0, 1.0f);
    same.curve.Assign(keys, keys + 2);
    CompressQuaternionCurve(same, packed);
    EXPECT_EQ(packed.m_Slopes.numItems, 16u);
    ASSERT_TRUE(DecompressQuaternionCurve(packed, back));
    EXPECT_EQ(back.curve.GetKey(1).outSlope.x, -1.0f);
    EXPECT_EQ(back.curve.GetKey(1).outSlope.w, 1.0f);
    EXPECT_NEAR(back.curve.GetKey(0).outSlope.x, 0.25f, 2.0f / 63.0f);
}

TEST(CompressedCurve, SlopeThatIsNotANumberPacksAsTheSmallest)
{
    KeyframeTpl<Quaternionf> keys[2] = {{0.0f, Quaternionf(0, 0, 0, 1)}, {1.0f, Quaternionf(0, 0, 0, 1)}};
    // The NaN must not reach the start or the range, which would spoil every other slope. Both
    // come from the ordinary numbers, -1 to 1, and the NaN itself reads back as the start, -1.
    keys[0].inSlope = keys[0].outSlope = Quaternionf(std::nanf(""), 0.5f, 0, 0);
    keys[1].inSlope = keys[1].outSlope = Quaternionf(-1.0f, 1.0f, 0, 0);
    QuaternionCurve curve;
    curve.curve.Assign(keys, keys + 2);
    CompressedAnimationCurve packed;
    CompressQuaternionCurve(curve, packed);
    EXPECT_EQ(packed.m_Slopes.start, -1.0f);
    EXPECT_EQ(packed.m_Slopes.range, 2.0f);
    QuaternionCurve back;
    ASSERT_TRUE(DecompressQuaternionCurve(packed, back));
    EXPECT_EQ(back.curve.GetKey(0).inSlope.x, -1.0f);
    EXPECT_EQ(back.curve.GetKey(1).inSlope.y, 1.0f);
}

TEST(CompressedCurve, DisagreeingCountsAreRefused)
{
    CompressedAnimationCurve packed;
    CompressQuaternionCurve(KeysAt({0.0f, 1.0f}), packed);
    packed.m_Path = "kept";
    // The target begins with three keys, so a count of 0 after the refusal shows that old keys are
    // cleared. The path is copied even when decoding fails.
    QuaternionCurve back = KeysAt({0.0f, 1.0f, 2.0f});
    CompressedAnimationCurve fewerValues = packed;
    fewerValues.m_Values.bits.numItems = 1;
    EXPECT_FALSE(DecompressQuaternionCurve(fewerValues, back));
    EXPECT_EQ(back.curve.GetKeyCount(), 0);
    EXPECT_EQ(back.path, "kept");
    CompressedAnimationCurve oddSlopes = packed;
    // Two keys allow 8 slope floats or 16; 5 matches neither.
    oddSlopes.m_Slopes.numItems = 5;
    EXPECT_FALSE(DecompressQuaternionCurve(oddSlopes, back));
    CompressedAnimationCurve shortData = packed;
    // Two packed quaternions need 8 bytes, so 4 bytes hold just the first.
    shortData.m_Values.bits.data.resize(4);
    EXPECT_FALSE(DecompressQuaternionCurve(shortData, back));
    CompressedAnimationCurve wide = packed;
    wide.m_Times.bitSize = 40;
    EXPECT_FALSE(DecompressQuaternionCurve(wide, back));
}
}
