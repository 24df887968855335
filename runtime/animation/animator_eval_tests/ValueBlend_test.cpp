// Value-array copies, masks and blends, checked against hand-worked sums.
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/kinetra/Float4Math.h"
#include "runtime/animation/kinetra/ValueBlend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kinetra;
using animator_eval::CountingAllocator;

namespace
{
// One slot of each blended kind: position, rotation, scale, float, int.
struct Arrays : ::testing::Test
{
    // TearDown expects nothing left alive here, so whatever a test creates from this allocator
    // itself, such as an extra mask, it must also destroy itself. Arrays from Make are the
    // exception.
    CountingAllocator allocator;
    ValueArrayConstant* constant = nullptr;
    ValueArrayMask* mask = nullptr;
    // Owns every array Make hands out. It stores pointers, so the vector may grow without moving
    // an array that a test already holds.
    std::vector<ValueArray*> arrays;

    void SetUp() override
    {
        // The order of the kinds fixes the entry numbers: position is entry 0 and float is entry
        // 3. The parameter map in AnimatedParametersOnlyOfTheSameKind relies on this order.
        constant = animator_eval::MakeConstant({kPositionType, kQuaternionType, kScaleType, kFloatType, kIntType,
                                                kBoolType},
                                               allocator);
        mask = CreateValueArrayMask(*constant, allocator);
        // Every flag starts on, so a test that needs a slot held back has to clear it first.
        SetValueMask(*mask, true);
    }
    void TearDown() override
    {
        for (ValueArray* values : arrays)
            DestroyValueArray(values, allocator);
        DestroyValueArrayMask(mask, allocator);
        DestroyValueArrayConstant(constant, allocator);
        EXPECT_TRUE(allocator.live.empty());
    }
    ValueArray* Make()
    {
        arrays.push_back(CreateValueArray(*constant, allocator));
        return arrays.back();
    }
};

// The axis must have unit length, or the result is not a unit quaternion. An angle of 0.2 about y
// gives (0, sin 0.1, 0, cos 0.1), about (0, 0.0998, 0, 0.9950).
float4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle / 2);
    return float4(x * s, y * s, z * s, std::cos(angle / 2));
}

void ExpectNear(const float4& v, float x, float y, float z, float w, float tolerance = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
    EXPECT_NEAR(v.w, w, tolerance);
}
}

TEST(Float4Math, ReciprocalsAfterTwoNewtonStepsAreCloseToExact)
{
    for (float v : {0.001f, 0.3f, 1.0f, 7.5f, 12345.0f})
    {
        // Multiplying back by v turns the check into a relative error, so one tolerance serves
        // both 0.001 and 12345.
        EXPECT_NEAR(math::Reciprocal(v) * v, 1.0f, 1e-6f) << v;
        EXPECT_NEAR(math::First(math::ReciprocalSqrt(math::Splat(v))) * std::sqrt(v), 1.0f, 1e-6f) << v;
    }
}

TEST_F(Arrays, LeafBlendGivesTheDefaultTheMissingShare)
{
    struct Case
    {
        float w0, w1;
        bool withDefaults;
        // Expected position and scale. For weights 0.3 and 0.5 the missing share is 0.2, which
        // adds 0.2 * 10 = 2 to each axis: x = 0.3 + 2, y = 0.5 + 2, z = 2.
        float x, y, z;
    } cases[] = {
        {0.3f, 0.5f, true, 2.3f, 2.5f, 2.0f},
        {0.3f, 0.5f, false, 0.3f, 0.5f, 0.0f},
        {0.6f, 0.6f, true, 0.6f, 0.6f, 0.0f}, // sum above 1: plain sum
    };
    ValueArray* defaults = Make();
    defaults->m_PositionValues[0] = float4(10, 10, 10, 0);
    defaults->m_ScaleValues[0] = float4(10, 10, 10, 0);
    defaults->m_FloatValues[0] = 10;
    ValueArray* a = Make();
    ValueArray* b = Make();
    a->m_PositionValues[0] = float4(1, 0, 0, 0);
    b->m_PositionValues[0] = float4(0, 1, 0, 0);
    a->m_ScaleValues[0] = float4(1, 0, 0, 0);
    b->m_ScaleValues[0] = float4(0, 1, 0, 0);
    a->m_FloatValues[0] = 1;
    b->m_FloatValues[0] = 2;
    ValueArray* out = Make();
    const ValueArray* sources[] = {a, b};
    for (const Case& c : cases)
    {
        const float weights[] = {c.w0, c.w1};
        // The same output serves all cases, so a blend that added to the old contents would fail
        // from the second case on.
        BlendValueArrays(c.withDefaults ? defaults : nullptr, *out, sources, weights, 2, *mask);
        ExpectNear(out->m_PositionValues[0], c.x, c.y, c.z, 0);
        ExpectNear(out->m_ScaleValues[0], c.x, c.y, c.z, 0);
        // The share is zero without defaults and when the weights reach 1. The floats then come to
        // 0.3 + 1.0 + 2.0 = 3.3, 1.3 and 0.6 + 1.2 = 1.8.
        const float share = c.withDefaults && c.w0 + c.w1 < 1 ? 1 - c.w0 - c.w1 : 0;
        EXPECT_NEAR(out->m_FloatValues[0], c.w0 * 1 + c.w1 * 2 + share * 10, 1e-5f);
    }
}

TEST_F(Arrays, IntsTakeTheHeaviestEarlierSourceAndBoolsStay)
{
    ValueArray* sources[3] = {Make(), Make(), Make()};
    for (int k = 0; k < 3; ++k)
    {
        sources[k]->m_IntValues[0] = k + 1;
        sources[k]->m_BoolValues[0] = true;
    }
    ValueArray* out = Make();
    // The last two sources tie at 0.5. The result must be 2, from the earlier one, so a later
    // source replaces the choice only when it is strictly heavier.
    const float weights[] = {0.3f, 0.5f, 0.5f};
    BlendValueArrays(nullptr, *out, sources, weights, 3, *mask);
    EXPECT_EQ(out->m_IntValues[0], 2);
    // All three sources hold true, so a false here shows that the blend left the new array's bool
    // alone.
    EXPECT_FALSE(out->m_BoolValues[0]);
}

TEST_F(Arrays, OppositeSignRotationsBlendAlongTheShorterArc)
{
    ValueArray* a = Make();
    ValueArray* b = Make();
    a->m_QuaternionValues[0] = AxisAngle(0, 1, 0, 0.2f);
    float4 q = AxisAngle(0, 1, 0, 0.4f);
    // Negating all four parts keeps the same rotation. Summed without a sign flip, the two would
    // nearly cancel to about (0, -0.049, 0, 0.007), which normalizes to a quite different
    // rotation.
    b->m_QuaternionValues[0] = float4(-q.x, -q.y, -q.z, -q.w);
    ValueArray* out = Make();
    const ValueArray* sources[] = {a, b};
    const float weights[] = {0.5f, 0.5f};
    BlendValueArrays(nullptr, *out, sources, weights, 2, *mask);
    const float4 expected = AxisAngle(0, 1, 0, 0.3f);
    // The parts are compared one by one, so the result must also carry the sign of the first
    // source, not just the same rotation.
    ExpectNear(out->m_QuaternionValues[0], expected.x, expected.y, expected.z, expected.w);
}

TEST_F(Arrays, MaskedOffSlotsAreNotWritten)
{
    ValueArray* a = Make();
    a->m_PositionValues[0] = float4(1, 2, 3, 0);
    a->m_IntValues[0] = 7;
    ValueArray* out = Make();
    // A value unlike the source's (1, 2, 3), so that any write to the slot would show.
    out->m_PositionValues[0] = float4(9, 9, 9, 0);
    SetValueMask(*mask, false);
    mask->m_IntValues[0] = true;
    const ValueArray* sources[] = {a};
    const float weights[] = {1};
    BlendValueArrays(nullptr, *out, sources, weights, 1, *mask);
    ExpectNear(out->m_PositionValues[0], 9, 9, 9, 0);
    EXPECT_EQ(out->m_IntValues[0], 7);
}

TEST_F(Arrays, LayerIntoOutputByTable)
{
    const float r = std::sqrt(0.5f);
    struct Case
    {
        const char* what;
        bool additive;
        float weight;
        // Additive at 0.5 halves the layer's y against its w, giving (0, 0.4472, 0, 0.8944), and
        // multiplies it on the right of the base; the other order would make z negative. Override
        // is a normalized lerp: (0.3536, 0.3536, 0, 0.7071) divided by 0.8660. A w of 0 marks a
        // case that skips the rotation check.
        float4 expectedRotation;
        float expectedFloat;
        // Ints are chosen, not mixed: the layer's 9 replaces the base 5 once the weight is above a
        // half. An additive layer does the same and does not add up to 14.
        int expectedInt;
    } cases[] = {
        {"additive rotation", true, 0.5f, float4(0.63246f, 0.31623f, 0.31623f, 0.63246f), 1 + 0.5f * 2, 5},
        {"override rotation", false, 0.5f, float4(0.40825f, 0.40825f, 0, 0.8165f), 1.5f, 5},
        {"float additive unclamped", true, 1.5f, float4(0, 0, 0, 0), 4, 9},
        {"int override just above half", false, 0.51f, float4(0, 0, 0, 0), 0.51f * 2 + 0.49f * 1, 9},
    };
    ValueArray* defaults = Make();
    defaults->m_QuaternionValues[0] = float4(r, 0, 0, r); // 90 degrees about x
    defaults->m_FloatValues[0] = 1;
    defaults->m_IntValues[0] = 5;
    ValueArray* layer = Make();
    layer->m_QuaternionValues[0] = float4(0, r, 0, r); // 90 degrees about y
    layer->m_FloatValues[0] = 2;
    layer->m_IntValues[0] = 9;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ValueArray* out = Make();
        ValueArrayMask* read = CreateValueArrayMask(*constant, allocator);
        // A set flag means the output slot has not been written yet, so the base comes from the
        // defaults. The blend clears the flag of each slot it writes, as the checks below confirm.
        SetValueMask(*read, true);
        BlendLayerIntoOutput(*defaults, *layer, *mask, c.weight, c.additive, *out, *read);
        if (c.expectedRotation.w != 0)
            ExpectNear(out->m_QuaternionValues[0], c.expectedRotation.x, c.expectedRotation.y,
                       c.expectedRotation.z, c.expectedRotation.w);
        EXPECT_NEAR(out->m_FloatValues[0], c.expectedFloat, 1e-5f);
        EXPECT_EQ(out->m_IntValues[0], c.expectedInt);
        EXPECT_FALSE(read->m_FloatValues[0]);
        EXPECT_FALSE(read->m_QuaternionValues[0]);
        DestroyValueArrayMask(read, allocator);
    }
}

TEST_F(Arrays, IntOverrideAtHalfKeepsTheBaseAndAWrittenSlotIsTheBase)
{
    ValueArray* defaults = Make();
    defaults->m_IntValues[0] = 5;
    defaults->m_PositionValues[0] = float4(100, 0, 0, 0);
    ValueArray* layer = Make();
    layer->m_IntValues[0] = 9;
    layer->m_PositionValues[0] = float4(2, 0, 0, 0);
    ValueArray* out = Make();
    // Neither old value may count while the slot is unread: the position is 0.5 * 100 + 0.5 * 2 =
    // 51, whereas starting from the 1 would give 1.5.
    out->m_IntValues[0] = 3;
    out->m_PositionValues[0] = float4(1, 0, 0, 0);
    ValueArrayMask* read = CreateValueArrayMask(*constant, allocator);
    SetValueMask(*read, true);
    BlendLayerIntoOutput(*defaults, *layer, *mask, 0.5f, false, *out, *read);
    EXPECT_EQ(out->m_IntValues[0], 5); // unread: the default is the base
    ExpectNear(out->m_PositionValues[0], 51, 0, 0, 0);
    // The slot is written now: a second layer starts from the output.
    BlendLayerIntoOutput(*defaults, *layer, *mask, 0.5f, false, *out, *read);
    EXPECT_EQ(out->m_IntValues[0], 5);
    // The base is now the 51 from the first call: 0.5 * 51 + 0.5 * 2 = 26.5.
    ExpectNear(out->m_PositionValues[0], 26.5f, 0, 0, 0);
    DestroyValueArrayMask(read, allocator);
}

TEST_F(Arrays, OneLeafNearlyWholeIsCopiedOtherwiseBlendedWithTheDefault)
{
    ValueArray* defaults = Make();
    // A large default makes a small missing share visible: at 0.99 the blend adds 0.01 * 100 = 1.
    // An additive layer gets no default share and stays at 0.99.
    defaults->m_PositionValues[0] = float4(100, 0, 0, 0);
    ValueArray* leaf = Make();
    leaf->m_PositionValues[0] = float4(1, 0, 0, 0);
    const ValueArray* leaves[] = {leaf};
    struct Case
    {
        float weight;
        bool additive;
        float x;
    } cases[] = {{0.9999995f, false, 1}, {0.99f, false, 0.99f + 1}, {0.99f, true, 0.99f}};
    for (const Case& c : cases)
    {
        ValueArray* layer = Make();
        EXPECT_FALSE(BlendLayerValues(*defaults, *mask, leaves, &c.weight, 1, *layer, nullptr, nullptr, nullptr,
                                      c.additive));
        EXPECT_NEAR(layer->m_PositionValues[0].x, c.x, 1e-4f) << c.weight;
    }
    // With the leaf already in the output nothing is copied.
    ValueArray* layer = Make();
    const float whole = 1;
    // The ninth argument names the leaf whose values the output already holds. The call returns
    // true and leaves the layer at its initial zeros, so a caller must not read the layer then.
    EXPECT_TRUE(BlendLayerValues(*defaults, *mask, leaves, &whole, 1, *layer, nullptr, nullptr, leaf, false));
    EXPECT_EQ(layer->m_PositionValues[0].x, 0);
}

TEST_F(Arrays, LayerWithoutLeavesTakesTheDefaultsAndTheSnapshotKeepsTheResult)
{
    ValueArray* defaults = Make();
    defaults->m_FloatValues[0] = 4;
    ValueArray* layer = Make();
    ValueArray* snapshot = Make();
    ValueArrayMask* snapshotMask = CreateValueArrayMask(*constant, allocator);
    // With a count of 0 the leaf and weight pointers may be null.
    BlendLayerValues(*defaults, *mask, nullptr, nullptr, 0, *layer, snapshot, snapshotMask, nullptr, false);
    EXPECT_EQ(layer->m_FloatValues[0], 4);
    EXPECT_EQ(snapshot->m_FloatValues[0], 4);
    // A new mask starts with its flags off, so this one was set by the call together with the
    // snapshot's value.
    EXPECT_TRUE(snapshotMask->m_FloatValues[0]);
    DestroyValueArrayMask(snapshotMask, allocator);
}

TEST_F(Arrays, MaskedCopyLeavesBoolsAloneWhenTheMaskHasNoBoolFlags)
{
    ValueArray* source = Make();
    source->m_BoolValues[0] = true;
    source->m_FloatValues[0] = 3;
    ValueArray* destination = Make();
    CopyValueArrayMasked(*source, *destination, *mask);
    // The constant has a bool slot but its mask carries no bool flags, so the masked copy has
    // nothing to permit the bool. Only the plain copy below moves it.
    EXPECT_EQ(mask->m_BoolValues.count, 0u);
    EXPECT_FALSE(destination->m_BoolValues[0]);
    EXPECT_EQ(destination->m_FloatValues[0], 3);
    CopyValueArray(*source, *destination);
    EXPECT_TRUE(destination->m_BoolValues[0]);
}

TEST_F(Arrays, MaskOperations)
{
    ValueArrayMask* other = CreateValueArrayMask(*constant, allocator);
    other->m_FloatValues[0] = true;
    // The result goes into the first mask. The other one has only its float flag set, so every
    // other flag is cleared.
    AndValueMask(*mask, *other);
    EXPECT_TRUE(mask->m_FloatValues[0]);
    EXPECT_FALSE(mask->m_IntValues[0]);
    InvertValueMask(*mask);
    EXPECT_FALSE(mask->m_FloatValues[0]);
    EXPECT_TRUE(mask->m_IntValues[0]);
    // The destination comes first here, unlike in CopyValueArray. Float turns on again and
    // position off, as in the other mask.
    CopyValueMask(*mask, *other);
    EXPECT_TRUE(mask->m_FloatValues[0]);
    EXPECT_FALSE(mask->m_PositionValues[0]);
    DestroyValueArrayMask(other, allocator);
}

TEST_F(Arrays, AnimatedParametersOnlyOfTheSameKind)
{
    ValueArrayConstant* parameters = animator_eval::MakeConstant({kFloatType, kIntType, kBoolType}, allocator);
    ValueArray* parameterValues = CreateValueArray(*parameters, allocator);
    ValueArray* output = Make();
    output->m_FloatValues[0] = 2.5f;
    // The int parameter must not pick this up by its kind: the map points it at the float entry,
    // and the mismatch leaves it at 0.
    output->m_IntValues[0] = 4;
    // parameter 0 <- float slot (entry 3), parameter 1 <- the float too (kinds differ), 2 none
    const int32_t map[] = {3, 3, -1};
    // The map is indexed by parameter and holds entry numbers of the output's constant, so the two
    // constants may differ in layout.
    CopyAnimatedParameters(*constant, *output, *parameters, *parameterValues, map);
    EXPECT_EQ(parameterValues->m_FloatValues[0], 2.5f);
    EXPECT_EQ(parameterValues->m_IntValues[0], 0);
    DestroyValueArray(parameterValues, allocator);
    DestroyValueArrayConstant(parameters, allocator);
}
