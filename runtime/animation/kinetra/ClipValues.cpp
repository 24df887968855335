/*
 * Moves sampled curve values into the typed slots of a leaf's value array and corrects them
 * against the clip's first and last values. BindClipValues comes first, because it fills the leaf
 * mask that the later steps use to select slots. LoadClipStartStopValues then gathers start and
 * stop values for the masked slots, and the subtraction and the loop correction rewrite those
 * slots in place. Slots outside the mask keep their defaults, and int slots take no part in either
 * correction.
 */
#include "runtime/animation/kinetra/ClipValues.h"

#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/XformMath.h"
#include "runtime/serialize/PPtr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kinetra
{
namespace
{
// The shorter of the two arrays bounds the loops, so a mask smaller than the value array leaves
// the remaining slots alone.
uint32_t Count(const BlobArray<float4>& values, const BlobArray<bool>& mask)
{
    return std::min(values.count, mask.count);
}

// The check is made per curve, so a vector that straddles the end of the table keeps its known
// components: with 5 entries and k = 4, a position reads entry 4, then 0 and 0.
float DeltaStart(const BlobArray<ValueDelta>& delta, uint32_t k)
{
    return k < delta.count ? delta[k].m_Start : 0.0f;
}
float DeltaStop(const BlobArray<ValueDelta>& delta, uint32_t k)
{
    return k < delta.count ? delta[k].m_Stop : 0.0f;
}

// The curve value as an unsigned index: truncated, negative and NaN give 0.
uint32_t ReferenceIndex(float value)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up
    // here.
    if (!(value > 0))
        return 0;
    // Converting a float of 2^32 or more to 32 bits is undefined. The largest index is returned
    // instead, and it can never be below a table's count, so the lookup in BindClipValues finds no
    // entry.
    if (value >= 4294967296.0f)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}
}

// The result only borrows the clip's lists and table, so it must not outlive them. Viewed as
// signed 16-bit values, a stored 0xFFFF reads as -1, the mark of an undriven slot.
ValueBindingIndices ValueBindingIndicesOf(const AnimationSetClip& clip)
{
    ValueBindingIndices indices;
    indices.m_Positions = reinterpret_cast<const int16_t*>(clip.m_Indices[kPositionList]);
    indices.m_Rotations = reinterpret_cast<const int16_t*>(clip.m_Indices[kRotationList]);
    indices.m_Scales = reinterpret_cast<const int16_t*>(clip.m_Indices[kScaleList]);
    indices.m_Floats = reinterpret_cast<const int16_t*>(clip.m_Indices[kFloatList]);
    indices.m_Ints = reinterpret_cast<const int16_t*>(clip.m_Indices[kIntList]);
    indices.m_ObjectReferences = clip.m_PPtrCurveMapping;
    // A null table gets a count of 0, which keeps BindClipValues from ever reading through the
    // null pointer.
    indices.m_ObjectReferenceCount = clip.m_PPtrCurveMapping ? clip.m_PPtrCurveMappingCount : 0;
    return indices;
}

uint32_t ObjectReferenceStride()
{
    return sizeof(PPtr<Object>);
}

// Writes every slot of the value array, from its curves or from the defaults, and records in the
// mask which of the two it was. Loop bounds come from the value array alone, so the defaults and
// the mask need at least as many slots, and the curve buffer must reach the last component of each
// bound slot.
void BindClipValues(const ValueArray& defaults, const float* curves, const ValueBindingIndices& indices,
                    uint32_t objectReferenceStride, ValueArray& values, ValueArrayMask& leafMask)
{
    // A slot without an index list is not animated.
    auto index = [](const int16_t* list, uint32_t i) { return list ? list[i] : int16_t(-1); };
    for (uint32_t i = 0; i < values.m_PositionValues.count; ++i)
    {
        const int k = index(indices.m_Positions, i);
        values.m_PositionValues[i] =
            k < 0 ? defaults.m_PositionValues[i] : float4(curves[k], curves[k + 1], curves[k + 2], 0);
        leafMask.m_PositionValues[i] = k >= 0;
    }
    for (uint32_t i = 0; i < values.m_QuaternionValues.count; ++i)
    {
        const int k = index(indices.m_Rotations, i);
        values.m_QuaternionValues[i] = k < 0 ? defaults.m_QuaternionValues[i]
                                             : float4(curves[k], curves[k + 1], curves[k + 2], curves[k + 3]);
        leafMask.m_QuaternionValues[i] = k >= 0;
    }
    for (uint32_t i = 0; i < values.m_ScaleValues.count; ++i)
    {
        const int k = index(indices.m_Scales, i);
        // The fourth component of a scale is 1 here but 0 in the start and stop values, so both
        // corrections leave it at 1.
        values.m_ScaleValues[i] =
            k < 0 ? defaults.m_ScaleValues[i] : float4(curves[k], curves[k + 1], curves[k + 2], 1);
        leafMask.m_ScaleValues[i] = k >= 0;
    }
    for (uint32_t i = 0; i < values.m_FloatValues.count; ++i)
    {
        const int k = index(indices.m_Floats, i);
        values.m_FloatValues[i] = k < 0 ? defaults.m_FloatValues[i] : curves[k];
        leafMask.m_FloatValues[i] = k >= 0;
    }
    for (uint32_t i = 0; i < values.m_IntValues.count; ++i)
    {
        const int k = index(indices.m_Ints, i);
        if (k < 0)
        {
            values.m_IntValues[i] = defaults.m_IntValues[i];
            leafMask.m_IntValues[i] = false;
            continue;
        }
        // The curve value selects a table entry: 2.9 selects entry 2. With only 2 entries the word
        // stays 0, yet the slot is still masked as animated and does not fall back to its default.
        const uint32_t u = ReferenceIndex(curves[k]);
        int32_t word = 0;
        if (u < indices.m_ObjectReferenceCount)
            std::memcpy(&word,
                        static_cast<const uint8_t*>(indices.m_ObjectReferences) +
                            static_cast<size_t>(objectReferenceStride) * u,
                        sizeof word);
        values.m_IntValues[i] = word;
        leafMask.m_IntValues[i] = true;
    }
}

// Slots that are unmasked or have no curve are not written, so start and stop keep their earlier
// contents there and should be read only under the same mask. The loops are bounded by the start
// array, so the stop array needs at least as many slots.
void LoadClipStartStopValues(const ClipMuscleConstant& clip, const ValueBindingIndices& indices,
                             const ValueArrayMask& leafMask, ValueArray& start, ValueArray& stop)
{
    const BlobArray<ValueDelta>& d = clip.m_ValueArrayDelta;
    if (indices.m_Positions)
        for (uint32_t i = 0; i < Count(start.m_PositionValues, leafMask.m_PositionValues); ++i)
            if (leafMask.m_PositionValues[i] && indices.m_Positions[i] >= 0)
            {
                const uint32_t k = static_cast<uint32_t>(indices.m_Positions[i]);
                start.m_PositionValues[i] = float4(DeltaStart(d, k), DeltaStart(d, k + 1), DeltaStart(d, k + 2), 0);
                stop.m_PositionValues[i] = float4(DeltaStop(d, k), DeltaStop(d, k + 1), DeltaStop(d, k + 2), 0);
            }
    if (indices.m_Rotations)
        for (uint32_t i = 0; i < Count(start.m_QuaternionValues, leafMask.m_QuaternionValues); ++i)
            if (leafMask.m_QuaternionValues[i] && indices.m_Rotations[i] >= 0)
            {
                const uint32_t k = static_cast<uint32_t>(indices.m_Rotations[i]);
                start.m_QuaternionValues[i] =
                    float4(DeltaStart(d, k), DeltaStart(d, k + 1), DeltaStart(d, k + 2), DeltaStart(d, k + 3));
                stop.m_QuaternionValues[i] =
                    float4(DeltaStop(d, k), DeltaStop(d, k + 1), DeltaStop(d, k + 2), DeltaStop(d, k + 3));
            }
    if (indices.m_Scales)
        for (uint32_t i = 0; i < Count(start.m_ScaleValues, leafMask.m_ScaleValues); ++i)
            if (leafMask.m_ScaleValues[i] && indices.m_Scales[i] >= 0)
            {
                const uint32_t k = static_cast<uint32_t>(indices.m_Scales[i]);
                start.m_ScaleValues[i] = float4(DeltaStart(d, k), DeltaStart(d, k + 1), DeltaStart(d, k + 2), 0);
                stop.m_ScaleValues[i] = float4(DeltaStop(d, k), DeltaStop(d, k + 1), DeltaStop(d, k + 2), 0);
            }
    if (indices.m_Floats)
    {
        const uint32_t count = std::min(start.m_FloatValues.count, leafMask.m_FloatValues.count);
        for (uint32_t i = 0; i < count; ++i)
            if (leafMask.m_FloatValues[i] && indices.m_Floats[i] >= 0)
            {
                const uint32_t k = static_cast<uint32_t>(indices.m_Floats[i]);
                start.m_FloatValues[i] = DeltaStart(d, k);
                stop.m_FloatValues[i] = DeltaStop(d, k);
            }
    }
}

// Callers pass the same vector as both out and a to update a value in place.
void SubtractFloat4(float4& out, const float4& a, const float4& b)
{
    out = math::Sub(a, b);
}

// For example a = 5, b = 1, c = 3 and w = 0.5 give 4. ApplyLoopPoseValues passes the start as b
// and the stop as c.
void LerpDeltaFloat4(float4& out, const float4& a, const float4& b, const float4& c, const float4& w)
{
    out = math::Add(a, math::Mul(math::Sub(b, c), w));
}

// Expects start values loaded for this clip under the same mask. Afterwards a slot holds its
// change since the first frame, so a value equal to its start becomes 0, or the identity for a
// rotation.
void SubtractClipStartValues(const ValueArray& start, ValueArray& values, const ValueArrayMask& leafMask)
{
    for (uint32_t i = 0; i < std::min(values.m_FloatValues.count, leafMask.m_FloatValues.count); ++i)
        if (leafMask.m_FloatValues[i])
            values.m_FloatValues[i] -= start.m_FloatValues[i];
    for (uint32_t i = 0; i < Count(values.m_PositionValues, leafMask.m_PositionValues); ++i)
        if (leafMask.m_PositionValues[i])
            SubtractFloat4(values.m_PositionValues[i], values.m_PositionValues[i], start.m_PositionValues[i]);
    for (uint32_t i = 0; i < Count(values.m_ScaleValues, leafMask.m_ScaleValues); ++i)
        if (leafMask.m_ScaleValues[i])
            SubtractFloat4(values.m_ScaleValues[i], values.m_ScaleValues[i], start.m_ScaleValues[i]);
    for (uint32_t i = 0; i < Count(values.m_QuaternionValues, leafMask.m_QuaternionValues); ++i)
        if (leafMask.m_QuaternionValues[i])
            values.m_QuaternionValues[i] = math::QuatNormalize(
                math::QuatMul(math::QuatConj(start.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
}

// Adds a growing share of the gap between stop and start: nothing at position 0, the whole gap at
// position 1. With start 1 and stop 3, a value of 2 at position 0.5 becomes 1, and the final value
// 3 becomes 1, matching the start.
void ApplyLoopPoseValues(const ValueArray& start, const ValueArray& stop, ValueArray& values, float position,
                         const ValueArrayMask& leafMask)
{
    const float4 w(position, position, position, position);
    for (uint32_t i = 0; i < std::min(values.m_FloatValues.count, leafMask.m_FloatValues.count); ++i)
        if (leafMask.m_FloatValues[i])
            values.m_FloatValues[i] += (start.m_FloatValues[i] - stop.m_FloatValues[i]) * position;
    for (uint32_t i = 0; i < Count(values.m_PositionValues, leafMask.m_PositionValues); ++i)
        if (leafMask.m_PositionValues[i])
            LerpDeltaFloat4(values.m_PositionValues[i], values.m_PositionValues[i], start.m_PositionValues[i],
                            stop.m_PositionValues[i], w);
    for (uint32_t i = 0; i < Count(values.m_ScaleValues, leafMask.m_ScaleValues); ++i)
        if (leafMask.m_ScaleValues[i])
            LerpDeltaFloat4(values.m_ScaleValues[i], values.m_ScaleValues[i], start.m_ScaleValues[i],
                            stop.m_ScaleValues[i], w);
    for (uint32_t i = 0; i < Count(values.m_QuaternionValues, leafMask.m_QuaternionValues); ++i)
        if (leafMask.m_QuaternionValues[i])
        {
            // For unit quaternions stop * d equals start, so the weighted turn has to be
            // multiplied on the right of the value; on the left it would act in a different frame
            // and the end would miss the start.
            const float4 d =
                math::QuatMul(math::QuatConj(stop.m_QuaternionValues[i]), start.m_QuaternionValues[i]);
            const float4 r = math::QuatWeight(d, position);
            values.m_QuaternionValues[i] = math::QuatMul(values.m_QuaternionValues[i], r);
        }
}
}
