// Clip time, curve sampling through a clip's sampling state, and the binding of sampled
// curves into value arrays with the additive and loop-pose corrections.
#include "runtime/animation/animator_eval_tests/EvalTestSupport.h"
#include "runtime/animation/animator_sampling_tests/SamplingTestSupport.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/ClipSampling.h"
#include "runtime/animation/kinetra/ClipValues.h"
#include "runtime/animation/kinetra/ValueBlend.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kinetra;
using namespace sampling_test;
using animator_eval::CountingAllocator;

// The input time counts clip lengths, not seconds. The position is the place within one pass, the
// cycles are the whole passes including the offset, and the returned time is the position scaled
// to the clip's length.
TEST(ClipTime, PositionCyclesAndTime)
{
    struct Case
    {
        float t, offset, stop;
        bool loop, reverse;
        float position, cycles, time;
    };
    // In the first row 2.2 + 0.9 = 3.1 splits into 3 cycles and position 0.1, which in a clip of
    // length 2 is time 0.2. In the third, the position clamps 1.7 to 1 while the cycles come from
    // 1.7 + 0.5 = 2.2. Reversing turns 0.25 into 0.75.
    const Case cases[] = {
        {2.2f, 0.9f, 2, true, false, 0.1f, 3, 0.2f},
        {-0.2f, 0, 2, true, false, -0.2f, 0, -0.4f}, // before the start, toward zero
        {1.7f, 0.5f, 2, false, false, 1, 2, 2},       // the offset only reaches the cycles
        {-0.2f, 0, 2, false, false, 0, 0, 0},
        {0.25f, 0, 1, false, true, 0.75f, 0, 0.75f},
    };
    for (const Case& c : cases)
    {
        // No case expects -9, so an output that was never written fails.
        float position = -9, cycles = -9;
        const float time = ComputeClipTime(c.t, 0, c.stop, c.offset, c.loop, c.reverse, position, cycles);
        EXPECT_NEAR(position, c.position, 1e-5f) << c.t;
        EXPECT_EQ(cycles, c.cycles) << c.t;
        EXPECT_NEAR(time, c.time, 1e-5f) << c.t;
    }
}

// The cache remembers how far into the stream sampling has come. The offsets checked here show it
// advancing with time and starting over when time goes back.
TEST(ClipSampling, StreamedCurveForwardAndRewind)
{
    TestClip c;
    c.Frame(0, {{0, {0, 0, 0, 1}}});
    c.Frame(1, {{0, {0, 0, 0, 5}}});
    // The closing frame at infinity is never reached by a finite time, so the last real frame
    // stays in force.
    c.Frame(std::numeric_limits<float>::infinity(), {{0, {0, 0, 0, 0}}});
    c.Link(1, 0, 0, 0, 0);
    ASSERT_EQ(CheckClipStorage(c.clip), nullptr);
    CountingAllocator allocator;
    ClipSamplingState* state = CreateClipSamplingState(c.clip, 1, allocator);
    ASSERT_NE(state, nullptr);
    float out = -1;
    // Before the first frame nothing is applied: the zeroed cache reads 0.
    SampleClipCurves(c.clip, -0.5f, *state, &out);
    EXPECT_EQ(out, 0.0f);
    // Offset 0 means no frame has been consumed yet. Each one-curve frame in this clip then moves
    // it by 7.
    EXPECT_EQ(state->m_Cache->offset, 0u);
    SampleClipCurves(c.clip, 0.5f, *state, &out);
    EXPECT_EQ(out, 1.0f);
    // A frame applies from exactly its own time: at 1.0 the second frame is already in use, so the
    // value is 5 and the offset 14.
    SampleClipCurves(c.clip, 1.0f, *state, &out);
    EXPECT_EQ(out, 5.0f);
    EXPECT_EQ(state->m_Cache->offset, 14u);
    // Going back restarts the stream.
    EXPECT_EQ(SampleClipCurve(c.clip, 0.2f, *state, 0), 1.0f);
    // Sampling a single curve moves the same shared cache: after the rewind to 0.2 only the first
    // frame is consumed again.
    EXPECT_EQ(state->m_Cache->offset, 7u);
    // A time that is not a number leaves the cache able to restart.
    SampleClipCurves(c.clip, std::numeric_limits<float>::quiet_NaN(), *state, &out);
    EXPECT_EQ(SampleClipCurve(c.clip, 0.5f, *state, 0), 1.0f);
    EXPECT_EQ(state->m_Cache->offset, 7u);
    DestroyClipSamplingState(state, allocator);
    EXPECT_TRUE(allocator.live.empty());
}

// The clip has three rows of one curve at 4 rows per second, starting at time 1, so the row
// position is (t - 1) * 4.
TEST(ClipSampling, DenseRowsAndFractions)
{
    TestClip c;
    c.dense = {10, 20, 30};
    c.Link(0, 3, 1, 4, 1);
    struct Case
    {
        float t;
        int first, second;
        float fraction, value;
    };
    // Time 1.125 lies at row 0.5, halfway from 10 to 20. Time 2.0 lies at row 4, past the end, and
    // holds the last row. At 0.875 the row is -0.5 and the value is extrapolated to 10 - 0.5 * 10
    // = 5, but at 0.5 the row is -2 and the first row is held.
    const Case cases[] = {
        {1.125f, 0, 1, 0.5f, 15}, {2.0f, 2, 2, 0, 30}, {0.875f, 0, 1, -0.5f, 5}, {0.5f, 0, 0, 0, 10}};
    for (const Case& k : cases)
    {
        const float* a;
        const float* b;
        float fraction;
        DenseFrameLookup(c.clip.m_DenseClip, k.t, a, b, fraction);
        EXPECT_EQ(a - c.dense.data(), k.first) << k.t;
        EXPECT_EQ(b - c.dense.data(), k.second) << k.t;
        // When both rows are the first one the fraction has no effect on the value, so it is not
        // pinned down for this time.
        if (k.t != 0.5f)
        {
            EXPECT_EQ(fraction, k.fraction) << k.t;
        }
        EXPECT_EQ(SampleDenseCurve(c.clip.m_DenseClip, 0, k.t), k.value) << k.t;
    }
}

// Curve 0 is streamed, curve 1 is dense and curves 2 to 4 are constants. A sampled count is taken
// up in that order, so of 3 curves one is left for the constants.
TEST(ClipSampling, CurvesAreNumberedStreamedDenseConstant)
{
    TestClip c;
    c.Frame(0, {{0, {0, 0, 1, 0}}}); // t
    c.Frame(std::numeric_limits<float>::infinity(), {{0, {0, 0, 0, 0}}});
    c.dense = {100, 200};
    c.constants = {7, 8, 9};
    c.Link(1, 2, 1, 1, 0);
    CountingAllocator allocator;
    // Sampled count 3: one constant copied, the rest of the buffer untouched.
    ClipSamplingState* state = CreateClipSamplingState(c.clip, 3, allocator);
    EXPECT_EQ(state->m_ConstantCurveCount, 1u);
    float buffer[5] = {-1, -1, -1, -1, -1};
    SampleClipCurves(c.clip, 0.5f, *state, buffer);
    // The third of the four coefficients is the linear one, so this curve returns the time itself.
    EXPECT_EQ(buffer[0], 0.5f);
    // The dense rows 100 and 200 are one second apart from time 0, so 0.5 lands halfway.
    EXPECT_EQ(buffer[1], 150.0f);
    EXPECT_EQ(buffer[2], 7.0f);
    EXPECT_EQ(buffer[3], -1.0f);
    // One curve reaches every constant whatever the state copies, and 0 past them.
    EXPECT_EQ(SampleClipCurve(c.clip, 0.5f, *state, 4), 9.0f);
    EXPECT_EQ(SampleClipCurve(c.clip, 0.5f, *state, 5), 0.0f);
    DestroyClipSamplingState(state, allocator);
    // A sampled count beyond the clip's curves copies no more constants than it has.
    state = CreateClipSamplingState(c.clip, 40, allocator);
    EXPECT_EQ(state->m_ConstantCurveCount, 3u);
    // Clearing the count by hand shows that sampling relies on the number stored in the state: the
    // constant's place in the buffer then keeps its -1.
    state->m_ConstantCurveCount = 0;
    buffer[2] = -1;
    SampleClipCurves(c.clip, 0.5f, *state, buffer);
    EXPECT_EQ(buffer[2], -1.0f);
    DestroyClipSamplingState(state, allocator);
    EXPECT_TRUE(allocator.live.empty());
}

// The clip's own list has 4 constant curves while the set's entry says 2. The flag passed at
// creation decides which of the two limits the state.
TEST(ClipSampling, SetMakesAStatePerPresentClipAndOneBuffer)
{
    CountingAllocator allocator;
    TestClip c;
    c.constants = {1, 2, 3, 4};
    c.Link(0, 0, 0, 0, 0);
    c.muscle.m_IndexArray[50] = 9; // a channel past the clip's curves still fits the buffer
    AnimationSet set;
    AnimationSetClip clips[2];
    clips[0].m_Clip = &c.muscle;
    clips[0].m_CurveCount = 2;
    // The second entry has no clip. It still takes up a place in the states, as a null, so that
    // states and clips share one index.
    set.m_ClipCount = 2;
    set.m_Clips = clips;
    ClipSamplingSet* sampling = CreateClipSamplingSet(set, true, allocator);
    ASSERT_EQ(sampling->m_Count, 2u);
    ASSERT_NE(sampling->m_States[0], nullptr);
    EXPECT_EQ(sampling->m_States[0]->m_ConstantCurveCount, 2u);
    EXPECT_EQ(sampling->m_States[1], nullptr);
    // Channel index 9 needs 10 floats, more than the 4 curves of the clip, and so decides the size
    // of the shared buffer.
    EXPECT_EQ(sampling->m_Buffer->m_Count, 10u);
    DestroyClipSamplingSet(sampling, allocator);
    sampling = CreateClipSamplingSet(set, false, allocator);
    EXPECT_EQ(sampling->m_States[0]->m_ConstantCurveCount, 4u);
    DestroyClipSamplingSet(sampling, allocator);
    DestroyClipSamplingSet(nullptr, allocator);
    EXPECT_TRUE(allocator.live.empty());
    EXPECT_EQ(allocator.misaligned, 0u);
}

namespace
{
// One slot of each kind: position, rotation, scale, float, int.
struct ValueFixture
{
    CountingAllocator allocator;
    ValueArrayConstant* constant = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* values = nullptr;
    ValueArray* start = nullptr;
    ValueArray* stop = nullptr;
    ValueArrayMask* mask = nullptr;
    // The second position slot gets a recognisable default because the tests use it as the slot
    // that is not animated or is masked out.
    ValueFixture()
    {
        constant = animator_eval::MakeConstant(
            {kPositionType, kQuaternionType, kScaleType, kFloatType, kIntType, kPositionType}, allocator);
        defaults = CreateValueArray(*constant, allocator);
        values = CreateValueArray(*constant, allocator);
        start = CreateValueArray(*constant, allocator);
        stop = CreateValueArray(*constant, allocator);
        mask = CreateValueArrayMask(*constant, allocator);
        defaults->m_PositionValues[1] = float4(7, 8, 9, 0);
    }
    // The arrays and the mask are released before the constant they were created from, and through
    // the allocator that made them.
    ~ValueFixture()
    {
        for (ValueArray* v : {defaults, values, start, stop})
            DestroyValueArray(v, allocator);
        DestroyValueArrayMask(mask, allocator);
        DestroyValueArrayConstant(constant, allocator);
    }
};
}

// Each index names the first curve of its slot: a position or scale reads three curves in a row, a
// rotation four. Index -1 means no curve, so the slot takes its default and its mask entry is
// cleared.
TEST(ClipValues, BindWritesAnimatedSlotsAndDefaults)
{
    ValueFixture f;
    const int16_t positions[] = {0, -1};
    const int16_t rotations[] = {10};
    const int16_t scales[] = {4};
    const int16_t floats[] = {3};
    const int16_t ints[] = {7};
    // The second member makes an entry wider than the integer read from it. A lookup that ignored
    // the stride passed in would find 22, not 33, at index 2.
    struct Entry
    {
        int32_t word;
        int32_t other;
    } table[3] = {{11, 0}, {22, 0}, {33, 0}};
    ValueBindingIndices indices{positions, rotations, scales, floats, ints, table, 3};
    float curves[14] = {1, 2, 3, 0.5f, 2, 3, 4, 2.7f, 0, 0, 0, 0.6f, 0, 0.8f};
    BindClipValues(*f.defaults, curves, indices, sizeof(Entry), *f.values, *f.mask);
    EXPECT_EQ(f.values->m_PositionValues[0], float4(1, 2, 3, 0));
    EXPECT_EQ(f.values->m_PositionValues[1], float4(7, 8, 9, 0));
    EXPECT_FALSE(f.mask->m_PositionValues[1]);
    EXPECT_TRUE(f.mask->m_PositionValues[0]);
    // The fourth component does not come from a curve: it is 1 for a scale and 0 for a position.
    EXPECT_EQ(f.values->m_ScaleValues[0], float4(2, 3, 4, 1));
    EXPECT_EQ(f.values->m_QuaternionValues[0], float4(0, 0.6f, 0, 0.8f));
    EXPECT_EQ(f.values->m_FloatValues[0], 0.5f);
    EXPECT_EQ(f.values->m_IntValues[0], 33); // 2.7 reads entry 2
    EXPECT_TRUE(f.mask->m_IntValues[0]);
    // Negative values and NaN read the first entry; values past the table read 0.
    for (auto [value, expected] : {std::pair{-1.0f, 11}, {std::numeric_limits<float>::quiet_NaN(), 11},
                                   {3.0f, 0}, {1e30f, 0}})
    {
        // The table has 3 entries, so 3.0 is the first value beyond it, and 1e30 lies outside the
        // range of a 32-bit integer.
        curves[7] = value;
        BindClipValues(*f.defaults, curves, indices, sizeof(Entry), *f.values, *f.mask);
        EXPECT_EQ(f.values->m_IntValues[0], expected) << value;
    }
}

TEST(ClipValues, AdditiveReferenceAndLoopPose)
{
    ValueFixture f;
    SetValueMask(*f.mask, true);
    f.mask->m_PositionValues[1] = false;
    f.start->m_QuaternionValues[0] = AboutY(0.3f);
    f.values->m_QuaternionValues[0] = AboutY(0.5f);
    f.values->m_PositionValues[1] = float4(4, 4, 4, 0);
    f.start->m_PositionValues[1] = float4(1, 1, 1, 0);
    // The start value is taken off in place: 0.5 rad minus 0.3 leaves 0.2. The masked-out position
    // would read 3 had it been processed.
    SubtractClipStartValues(*f.start, *f.values, *f.mask);
    EXPECT_NEAR(YAngle(f.values->m_QuaternionValues[0]), 0.2f, 1e-5f);
    EXPECT_EQ(f.values->m_PositionValues[1], float4(4, 4, 4, 0)); // unmasked: untouched

    f.start->m_FloatValues[0] = 1;
    f.stop->m_FloatValues[0] = 3;
    f.start->m_QuaternionValues[0] = AboutY(0.2f);
    f.stop->m_QuaternionValues[0] = AboutY(0.6f);
    // The correction adds the position times (start - stop), here 5 + 0.25 * (1 - 3) = 4.5. At
    // position 1 the whole difference is applied, which gives 3, and at 0 nothing changes.
    for (auto [p, expected] : {std::pair{0.25f, 4.5f}, {1.0f, 3.0f}, {0.0f, 5.0f}})
    {
        // The values are corrected in place, so they are set again on each pass to keep
        // corrections from adding up.
        f.values->m_FloatValues[0] = 5;
        f.values->m_QuaternionValues[0] = AboutY(0.4f);
        ApplyLoopPoseValues(*f.start, *f.stop, *f.values, p, *f.mask);
        EXPECT_NEAR(f.values->m_FloatValues[0], expected, 1e-5f) << p;
        // The full rotation correction is 0.2 - 0.6 = -0.4 rad, which cancels the value's 0.4 and
        // leaves identity.
        if (p == 1.0f)
            EXPECT_QUAT_NEAR(f.values->m_QuaternionValues[0], float4(0, 0, 0, 1), 1e-5f);
    }
    EXPECT_EQ(f.values->m_PositionValues[1], float4(4, 4, 4, 0));
    // Half way the weighted quaternion (not a slerp) leaves slightly less than 0.2 rad.
    f.values->m_QuaternionValues[0] = AboutY(0.4f);
    ApplyLoopPoseValues(*f.start, *f.stop, *f.values, 0.5f, *f.mask);
    const float left = YAngle(f.values->m_QuaternionValues[0]);
    // For example, halving the vector part of the 0.4 rad correction and normalising takes off
    // about 0.202 rad and leaves 0.198, between the two bounds.
    EXPECT_LT(left, 0.2f);
    EXPECT_GT(left, 0.19f);
}

// Each delta is a pair of start and stop value for one curve, read with the same indices that bind
// sampled curves.
TEST(ClipValues, StartStopValuesFromTheClipsDeltas)
{
    ValueFixture f;
    TestClip c;
    c.deltas = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    c.Link(0, 0, 0, 0, 0);
    // Both position slots name curves 1 to 3, so the mask is the one thing that keeps the second
    // slot at its 9s.
    const int16_t positions[] = {1, 1};
    const int16_t floats[] = {3};
    const int16_t scales[] = {2}; // reaches past the deltas: 0
    // Rotations and integers have no index array here although their mask entries are on, so
    // loading has to cope with a null array.
    ValueBindingIndices indices{positions, nullptr, scales, floats, nullptr, nullptr, 0};
    SetValueMask(*f.mask, true);
    f.mask->m_PositionValues[1] = false;
    f.start->m_PositionValues[1] = float4(9, 9, 9, 9);
    LoadClipStartStopValues(c.muscle, indices, *f.mask, *f.start, *f.stop);
    EXPECT_EQ(f.start->m_PositionValues[0], float4(3, 5, 7, 0));
    EXPECT_EQ(f.stop->m_PositionValues[0], float4(4, 6, 8, 0));
    EXPECT_EQ(f.start->m_PositionValues[1], float4(9, 9, 9, 9));
    EXPECT_EQ(f.start->m_FloatValues[0], 7.0f);
    // The scale covers curves 2, 3 and 4. The first two have stops 6 and 8, curve 4 does not exist
    // and gives 0, and the fourth component is 0 here, not the 1 that binding writes.
    EXPECT_EQ(f.stop->m_ScaleValues[0], float4(6, 8, 0, 0));
}
