// The stored form of keyed curves of the three key types.
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Keys at times 0, 1 and 2 with one shared value, since the size test depends on the key type and
// the count.
template <class T>
AnimationCurveTpl<T> ThreeKeys(const T& value)
{
    AnimationCurveTpl<T> curve;
    for (int i = 0; i < 3; ++i)
        curve.InsertKey(KeyframeTpl<T>(static_cast<float>(i), value));
    return curve;
}

TEST(CurveTransfer, StoredSizesByKeyType)
{
    AnimationCurve empty;
    // A stored curve is a 4-byte key count, the keys, and 8 bytes for the two infinity modes, so
    // 12 bytes without keys.
    EXPECT_EQ(serialize_test::WriteToBytes(empty).size(), 12u);
    auto floats = ThreeKeys(1.0f);
    auto vectors = ThreeKeys(Vector3f(1, 2, 3));
    auto rotations = ThreeKeys(Quaternionf(0, 0, 0, 1));
    // A key holds its time, value and two slopes. That is 4 + 3 * 4 = 16 bytes for a float, 4 + 3
    // * 12 = 40 for a vector and 4 + 3 * 16 = 52 for a rotation, each times three keys.
    EXPECT_EQ(serialize_test::WriteToBytes(floats).size(), 4u + 48 + 8);
    EXPECT_EQ(serialize_test::WriteToBytes(vectors).size(), 4u + 120 + 8);
    EXPECT_EQ(serialize_test::WriteToBytes(rotations).size(), 4u + 156 + 8);
}

TEST(CurveTransfer, ReadKeepsTheStoredCountAndInfiniteSlopes)
{
    AnimationCurve stored;
    Keyframe step(0.0f, 1.0f);
    step.outSlope = std::numeric_limits<float>::infinity();
    stored.InsertKey(step);
    stored.InsertKey(Keyframe(1.0f, 2.0f));
    stored.SetPreInfinity(kCurveWrapRepeat);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(stored);
    uint32_t slopeBits;
    // Skips the 4-byte count, then the time, value and in-slope of the first key, 12 bytes
    // together, to reach its out-slope.
    std::memcpy(&slopeBits, bytes.data() + 4 + 12, 4);
    // The bit pattern of positive infinity as a 32-bit float.
    EXPECT_EQ(slopeBits, 0x7F800000u);

    // Four keys against the two stored ones, so the read has to shrink the curve as well as
    // replace its keys.
    AnimationCurve longer = ThreeKeys(5.0f);
    longer.InsertKey(Keyframe(7.0f, 0.0f));
    serialize_test::ReadFromBytes(longer, bytes);
    ASSERT_EQ(longer.GetKeyCount(), 2);
    EXPECT_EQ(longer.GetKeys().Capacity(), 4u); // the storage it had is reused
    uint32_t readBits;
    const float readSlope = longer.GetKey(0).outSlope;
    std::memcpy(&readBits, &readSlope, 4);
    EXPECT_EQ(readBits, 0x7F800000u);
    EXPECT_EQ(longer.GetPreInfinity(), kCurveWrapRepeat);

    AnimationCurve fresh;
    serialize_test::ReadFromBytes(fresh, bytes);
    EXPECT_EQ(fresh.GetKeys().Capacity(), 2u); // exactly the stored count, no doubling
}

TEST(CurveTransfer, ReadResetsBothCaches)
{
    AnimationCurve curve;
    curve.InsertKey(Keyframe(0.0f, 0.0f));
    curve.InsertKey(Keyframe(1.0f, 1.0f));
    // The two evaluations fill both caches from the old keys. If the read left them in place,
    // asking for 0.5 again could answer from the old curve with 0.5 instead of 15.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    curve.EvaluateClamped(0.5f);
    ASSERT_TRUE(curve.GetCache().Contains(0.5f));

    AnimationCurve other;
    other.InsertKey(Keyframe(0.0f, 10.0f));
    other.InsertKey(Keyframe(1.0f, 20.0f));
    serialize_test::ReadFromBytes(curve, serialize_test::WriteToBytes(other));
    EXPECT_EQ(curve.GetCache().index, 0);
    // An infinite cached time is the reset state: no finite time asked for equals it.
    EXPECT_EQ(curve.GetCache().time, std::numeric_limits<float>::infinity());
    EXPECT_EQ(curve.GetClampCache().time, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 15.0f);
    EXPECT_FLOAT_EQ(curve.EvaluateClamped(0.5f), 15.0f);
}

TEST(CurveTransfer, TypeTreeHasVersionTwoAndMarksVectors)
{
    AnimationCurveVec3 curve;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &curve, sizeof curve);
    transfer.Transfer(curve, "curve");
    const TypeTree* root = &tree;
    EXPECT_EQ(root->m_Version, 2);
    const TypeTree* keys = FindTypeTreeNodeByPath(tree, "m_Curve");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->m_MetaFlag & 1u, 1u);
    const TypeTree* value = FindTypeTreeNodeByPath(tree, "m_Curve.Array.data.value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->m_Type, "Vector3f");
    // This bit is expected on the value of a vector key; the float curve below checks that it is
    // absent there.
    EXPECT_EQ(value->m_MetaFlag & 0x200000u, 0x200000u);
    const TypeTree* post = FindTypeTreeNodeByPath(tree, "m_PostInfinity");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->m_MetaFlag & 1u, 1u);

    AnimationCurve floats;
    TypeTree floatTree;
    TypeTreeTransfer floatTransfer(floatTree, 0, &floats, sizeof floats);
    floatTransfer.Transfer(floats, "curve");
    const TypeTree* floatValue = FindTypeTreeNodeByPath(floatTree, "m_Curve.Array.data.value");
    ASSERT_NE(floatValue, nullptr);
    EXPECT_EQ(floatValue->m_MetaFlag & 0x200000u, 0u);
}
}
