/*
 * Moves animated values through three stages, each a plain function over arrays the caller owns. A
 * layer's weighted leaves are first blended into the layer's values, those are then laid over the
 * evaluation output, and finished output slots can be written back into controller parameters.
 * Flag masks select the slots a blend may write, so unselected slots keep their previous content.
 * Layers meet only in the output and its read mask, which records the slots no layer has written
 * yet. The read mask must therefore carry over from one layer to the next, and the order of the
 * layers changes the result.
 */
#include "runtime/animation/kinetra/ValueBlend.h"

#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/kinetra/Float4Math.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
// Source k of a blend: `first` stands in for source 0 when given.
struct Sources
{
    const ValueArray* first;
    const ValueArray* const* list;
    // The index is not shifted: with first given, list[0] is skipped and source 1 is still
    // list[1], so weights[k] keeps matching source k.
    const ValueArray& operator[](uint32_t k) const { return k == 0 && first ? *first : *list[k]; }
};

// Bools are left out on purpose, so filling or inverting a mask through this helper never touches
// bool flags. The functions that combine two masks name the same five lists by hand and have to
// stay in step with it.
template <class F>
void ForEachMaskList(ValueArrayMask& mask, F&& f)
{
    f(mask.m_IntValues);
    f(mask.m_FloatValues);
    f(mask.m_PositionValues);
    f(mask.m_QuaternionValues);
    f(mask.m_ScaleValues);
}

void CombineMaskList(BlobArray<bool>& destination, const BlobArray<bool>& source, bool onlyWhereSet)
{
    // Flags past the shorter list keep their old value, also in the AND case, where a missing
    // source flag does not count as false.
    const uint32_t count = std::min(destination.count, source.count);
    for (uint32_t i = 0; i < count; ++i)
        destination[i] = onlyWhereSet ? (destination[i] && source[i]) : source[i];
}

template <class T>
void CopyList(const BlobArray<T>& source, BlobArray<T>& destination)
{
    const uint32_t count = std::min(source.count, destination.count);
    for (uint32_t i = 0; i < count; ++i)
        destination[i] = source[i];
}

template <class T>
void CopyListMasked(const BlobArray<T>& source, BlobArray<T>& destination, const BlobArray<bool>& mask)
{
    // The mask's length is a bound too, so an empty mask list copies nothing instead of
    // everything.
    const uint32_t count = std::min({source.count, destination.count, mask.count});
    for (uint32_t i = 0; i < count; ++i)
        if (mask[i])
            destination[i] = source[i];
}

// Positions and scales: sum of w_k v_k plus the default's missing share.
void BlendVectors(const BlobArray<float4>* defaults, BlobArray<float4>& destination,
                  BlobArray<float4> ValueArray::*list, const Sources& sources, const float* weights,
                  uint32_t count, float defaultShare, const BlobArray<bool>& mask)
{
    // Source lists are not part of this bound, so each source must have at least as many slots as
    // are visited here.
    const uint32_t slots = std::min(destination.count, mask.count);
    for (uint32_t i = 0; i < slots; ++i)
    {
        if (!mask[i])
            continue;
        __m128 sum = math::Zero();
        for (uint32_t k = 0; k < count; ++k)
            sum = math::MultiplyAdd(sum, math::Splat(weights[k]), math::Load((sources[k].*list)[i]));
        // A slot beyond the end of the defaults gets the weighted sum alone, without the missing
        // share.
        if (defaults && defaultShare > 0 && i < defaults->count)
            sum = math::MultiplyAdd(sum, math::Splat(defaultShare), math::Load((*defaults)[i]));
        math::Store(destination[i], sum);
    }
}

// Adds w times q to a running sum. Since q and -q are the same rotation, a q pointing away from
// the sum is subtracted, otherwise the two would partly cancel out. The first term meets a zero
// sum, whose dot product is 0, and is added unchanged, so the first source sets the sign the later
// ones follow.
inline __m128 AccumulateRotation(__m128 sum, __m128 q, float w)
{
    const __m128 term = _mm_mul_ps(math::Splat(w), q);
    return math::First(math::Dot4(sum, q)) < 0 ? _mm_sub_ps(sum, term) : _mm_add_ps(sum, term);
}

// Normalised linear interpolation from base to v. Negating v when the dot product is negative
// makes it take the shorter arc. The lerp shortens the quaternion, hence the normalisation.
__m128 QuaternionOverride(__m128 base, __m128 v, float w)
{
    if (math::First(math::Dot4(base, v)) < 0)
        v = _mm_sub_ps(math::Zero(), v);
    return math::NormalizeQuaternion(math::Lerp(base, v, math::Splat(w)));
}

__m128 QuaternionAdditive(__m128 base, __m128 v, float w)
{
    // Scale the rotation's axis part by w, keep its w lane, then apply on top of base.
    const __m128 scale = _mm_set_ps(1.0f, w, w, w);
    return math::QuaternionMultiply(base, math::NormalizeQuaternion(_mm_mul_ps(v, scale)));
}
}

void SetValueMask(ValueArrayMask& mask, bool value)
{
    ForEachMaskList(mask, [value](BlobArray<bool>& list) { std::fill(list.begin(), list.end(), value); });
}

void CopyValueMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    CombineMaskList(destination.m_IntValues, source.m_IntValues, false);
    CombineMaskList(destination.m_FloatValues, source.m_FloatValues, false);
    CombineMaskList(destination.m_PositionValues, source.m_PositionValues, false);
    CombineMaskList(destination.m_QuaternionValues, source.m_QuaternionValues, false);
    CombineMaskList(destination.m_ScaleValues, source.m_ScaleValues, false);
}

void AndValueMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    CombineMaskList(destination.m_IntValues, source.m_IntValues, true);
    CombineMaskList(destination.m_FloatValues, source.m_FloatValues, true);
    CombineMaskList(destination.m_PositionValues, source.m_PositionValues, true);
    CombineMaskList(destination.m_QuaternionValues, source.m_QuaternionValues, true);
    CombineMaskList(destination.m_ScaleValues, source.m_ScaleValues, true);
}

void OrValueMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    auto combine = [](BlobArray<bool>& d, const BlobArray<bool>& s) {
        const uint32_t count = std::min(d.count, s.count);
        for (uint32_t i = 0; i < count; ++i)
            d[i] = d[i] || s[i];
    };
    combine(destination.m_IntValues, source.m_IntValues);
    combine(destination.m_FloatValues, source.m_FloatValues);
    combine(destination.m_PositionValues, source.m_PositionValues);
    combine(destination.m_QuaternionValues, source.m_QuaternionValues);
    combine(destination.m_ScaleValues, source.m_ScaleValues);
}

void InvertValueMask(ValueArrayMask& mask)
{
    ForEachMaskList(mask, [](BlobArray<bool>& list) {
        for (bool& flag : list)
            flag = !flag;
    });
}

void CopyValueArray(const ValueArray& source, ValueArray& destination)
{
    // Bools are copied here without a mask, unlike in the blends, which leave them alone.
    CopyList(source.m_BoolValues, destination.m_BoolValues);
    CopyList(source.m_IntValues, destination.m_IntValues);
    CopyList(source.m_FloatValues, destination.m_FloatValues);
    CopyList(source.m_PositionValues, destination.m_PositionValues);
    CopyList(source.m_QuaternionValues, destination.m_QuaternionValues);
    CopyList(source.m_ScaleValues, destination.m_ScaleValues);
}

void CopyValueArrayMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    CopyListMasked(source.m_PositionValues, destination.m_PositionValues, mask.m_PositionValues);
    CopyListMasked(source.m_QuaternionValues, destination.m_QuaternionValues, mask.m_QuaternionValues);
    CopyListMasked(source.m_ScaleValues, destination.m_ScaleValues, mask.m_ScaleValues);
    CopyListMasked(source.m_FloatValues, destination.m_FloatValues, mask.m_FloatValues);
    CopyListMasked(source.m_IntValues, destination.m_IntValues, mask.m_IntValues);
    // Runs only as far as the mask has bool flags: none in the runtime's masks.
    CopyListMasked(source.m_BoolValues, destination.m_BoolValues, mask.m_BoolValues);
}

namespace
{
// Shared core of the two public blends. Vectors and floats are plain weighted sums, so weights
// adding up to more than 1 are not scaled back.
void BlendSources(const ValueArray* defaults, ValueArray& destination, const ValueArray* first,
                  const ValueArray* const* list, const float* weights, uint32_t count, const ValueArrayMask& mask)
{
    const Sources sources{first, list};
    float sum = 0;
    for (uint32_t k = 0; k < count; ++k)
        sum += weights[k];
    // Weights 0.5 and 0.2 leave 0.3 for the default. Without defaults, or from a sum of 1 upwards,
    // the share is 0. A positive share thus implies that defaults is not null, which the rotation
    // and float loops below rely on.
    const float defaultShare = defaults && sum < 1.0f ? 1.0f - sum : 0.0f;

    BlendVectors(defaults ? &defaults->m_PositionValues : nullptr, destination.m_PositionValues,
                 &ValueArray::m_PositionValues, sources, weights, count, defaultShare, mask.m_PositionValues);
    BlendVectors(defaults ? &defaults->m_ScaleValues : nullptr, destination.m_ScaleValues, &ValueArray::m_ScaleValues,
                 sources, weights, count, defaultShare, mask.m_ScaleValues);

    const uint32_t rotations = std::min(destination.m_QuaternionValues.count, mask.m_QuaternionValues.count);
    for (uint32_t i = 0; i < rotations; ++i)
    {
        if (!mask.m_QuaternionValues[i])
            continue;
        __m128 q = math::Zero();
        for (uint32_t k = 0; k < count; ++k)
            q = AccumulateRotation(q, math::Load(sources[k].m_QuaternionValues[i]), weights[k]);
        if (defaultShare > 0 && i < defaults->m_QuaternionValues.count)
            q = AccumulateRotation(q, math::Load(defaults->m_QuaternionValues[i]), defaultShare);
        // Normalising drops the overall scale of the weights, so for rotations only their ratio to
        // each other and to the default share counts.
        math::Store(destination.m_QuaternionValues[i], math::NormalizeQuaternion(q));
    }

    const uint32_t floats = std::min(destination.m_FloatValues.count, mask.m_FloatValues.count);
    for (uint32_t i = 0; i < floats; ++i)
    {
        if (!mask.m_FloatValues[i])
            continue;
        float v = 0;
        for (uint32_t k = 0; k < count; ++k)
            v += weights[k] * sources[k].m_FloatValues[i];
        if (defaultShare > 0 && i < defaults->m_FloatValues.count)
            v += defaultShare * defaults->m_FloatValues[i];
        destination.m_FloatValues[i] = v;
    }

    // With no source there is no heaviest one to read, so ints keep what the destination held,
    // while the other lists have already received the full default or zero.
    if (count == 0)
        return;
    // Ints are picked, not averaged. Weights 0.3, 0.4 and 0.3 take the value of source 1. The
    // default share plays no part: a single source of weight 0.1 still wins over the default.
    uint32_t heaviest = 0;
    for (uint32_t k = 1; k < count; ++k)
        if (weights[k] > weights[heaviest])
            heaviest = k;
    const uint32_t ints = std::min(destination.m_IntValues.count, mask.m_IntValues.count);
    for (uint32_t i = 0; i < ints; ++i)
        if (mask.m_IntValues[i])
            destination.m_IntValues[i] = sources[heaviest].m_IntValues[i];
}
}

void BlendValueArrays(const ValueArray* defaults, ValueArray& destination, const ValueArray* const* sources,
                      const float* weights, uint32_t count, const ValueArrayMask& mask)
{
    BlendSources(defaults, destination, nullptr, sources, weights, count, mask);
}

// Each masked slot starts from its default on first use and from the earlier layers' result
// afterwards. With default 2, an override float layer of value 10 at weight 0.5 gives 6, and a
// second one of value 0 at weight 0.25 then gives 4.5.
void BlendLayerIntoOutput(const ValueArray& defaults, const ValueArray& layerValues, const ValueArrayMask& layerMask,
                          float weight, bool additive, ValueArray& output, ValueArrayMask& readMask)
{
    const __m128 w = math::Splat(weight);
    auto vectors = [&](BlobArray<float4> ValueArray::*list, BlobArray<bool> ValueArrayMask::*flags, bool rotation) {
        BlobArray<float4>& out = output.*list;
        const uint32_t count = std::min({out.count, (layerMask.*flags).count, (readMask.*flags).count});
        for (uint32_t i = 0; i < count; ++i)
        {
            if (!(layerMask.*flags)[i])
                continue;
            // Held by reference so that clearing it below updates the caller's read mask.
            bool& unread = (readMask.*flags)[i];
            const __m128 base = math::Load(unread ? (defaults.*list)[i] : out[i]);
            const __m128 v = math::Load((layerValues.*list)[i]);
            __m128 result;
            if (rotation)
                result = additive ? QuaternionAdditive(base, v, weight)
                                  : (weight >= 1.0f ? v : QuaternionOverride(base, v, weight));
            else
                result = additive ? math::MultiplyAdd(base, w, v) : (weight >= 1.0f ? v : math::Lerp(base, v, w));
            // The result has to be stored before the next layer runs, because the cleared flag
            // makes that layer read its base from here.
            math::Store(out[i], result);
            unread = false;
        }
    };
    vectors(&ValueArray::m_PositionValues, &ValueArrayMask::m_PositionValues, false);
    vectors(&ValueArray::m_QuaternionValues, &ValueArrayMask::m_QuaternionValues, true);
    vectors(&ValueArray::m_ScaleValues, &ValueArrayMask::m_ScaleValues, false);

    const uint32_t floats =
        std::min({output.m_FloatValues.count, layerMask.m_FloatValues.count, readMask.m_FloatValues.count});
    for (uint32_t i = 0; i < floats; ++i)
    {
        if (!layerMask.m_FloatValues[i])
            continue;
        const float base = readMask.m_FloatValues[i] ? defaults.m_FloatValues[i] : output.m_FloatValues[i];
        const float v = layerValues.m_FloatValues[i];
        // From weight 1 an override takes the layer's value exactly and ignores the base. An
        // additive layer always keeps the base and adds its scaled value.
        output.m_FloatValues[i] =
            additive ? base + weight * v : (weight >= 1.0f ? v : weight * v + (1.0f - weight) * base);
        readMask.m_FloatValues[i] = false;
    }

    const uint32_t ints = std::min({output.m_IntValues.count, layerMask.m_IntValues.count, readMask.m_IntValues.count});
    for (uint32_t i = 0; i < ints; ++i)
    {
        if (!layerMask.m_IntValues[i])
            continue;
        const int32_t base = readMask.m_IntValues[i] ? defaults.m_IntValues[i] : output.m_IntValues[i];
        // Ints switch over instead of mixing, and the additive flag is ignored. At exactly 0.5 the
        // base stays. It is written out even then, since the slot may still hold stale content
        // while its flag is about to be cleared.
        output.m_IntValues[i] = weight > 0.5f ? layerValues.m_IntValues[i] : base;
        readMask.m_IntValues[i] = false;
    }
}

bool BlendLayerValues(const ValueArray& defaults, const ValueArrayMask& layerMask, const ValueArray* const* leaves,
                      const float* weights, uint32_t count, ValueArray& layerValues, ValueArray* snapshotValues,
                      ValueArrayMask* snapshotMask, const ValueArray* directOutput, bool additive)
{
    // True tells the caller that the result sits in the direct output and that layerValues was not
    // written by this call.
    bool inOutput = false;
    // The shortcut needs a weight within 0.000001 of 1. A lone leaf of weight 0.4 goes through the
    // full blend, where an override layer fills the other 0.6 from the defaults. An additive layer
    // passes no defaults, because its values are offsets and a default share would be added on top
    // of the base later.
    if (count == 0)
        CopyValueArrayMasked(defaults, layerValues, layerMask);
    else if (count == 1 && std::fabs(weights[0] - 1.0f) < 1e-6f)
    {
        if (directOutput)
            inOutput = true;
        else
            CopyValueArrayMasked(*leaves[0], layerValues, layerMask);
    }
    else
        // The leaf evaluation wrote leaf 0 straight into the output: it is read there.
        BlendSources(additive ? nullptr : &defaults, layerValues, directOutput, leaves, weights, count, layerMask);
    if (snapshotValues)
    {
        CopyValueArrayMasked(layerValues, *snapshotValues, layerMask);
        if (snapshotMask)
            CopyValueMask(*snapshotMask, layerMask);
    }
    return inOutput;
}

void CopyAnimatedParameters(const ValueArrayConstant& dynamicConstant, const ValueArray& output,
                            const ValueArrayConstant& controllerConstant, ValueArray& parameters,
                            const int32_t* map)
{
    if (!map)
        return;
    // The map is read once per controller parameter, so it needs at least that many entries.
    for (uint32_t i = 0; i < controllerConstant.m_ValueArray.count; ++i)
    {
        const int32_t k = map[i];
        if (k < 0 || static_cast<uint32_t>(k) >= dynamicConstant.m_ValueArray.count)
            continue;
        const ValueConstant& from = dynamicConstant.m_ValueArray[static_cast<uint32_t>(k)];
        const ValueConstant& to = controllerConstant.m_ValueArray[i];
        // Both kinds must be equal, so a bool value never drives a trigger even though the two
        // share one list.
        if (from.m_Type != to.m_Type)
            continue;
        auto copy = [&](const auto& source, auto& destination) {
            // m_Index is the slot within the list of its kind, not the position in the constant.
            // If map[3] is 7, value 7 is a float in slot 2 and parameter 3 a float in slot 0,
            // float 2 of the output goes into float 0 of the parameters.
            if (from.m_Index < source.count && to.m_Index < destination.count)
                destination[to.m_Index] = source[from.m_Index];
        };
        switch (to.m_Type)
        {
        case kFloatType: copy(output.m_FloatValues, parameters.m_FloatValues); break;
        case kIntType: copy(output.m_IntValues, parameters.m_IntValues); break;
        case kBoolType:
        case kTriggerType: copy(output.m_BoolValues, parameters.m_BoolValues); break;
        case kPositionType: copy(output.m_PositionValues, parameters.m_PositionValues); break;
        case kQuaternionType: copy(output.m_QuaternionValues, parameters.m_QuaternionValues); break;
        case kScaleType: copy(output.m_ScaleValues, parameters.m_ScaleValues); break;
        default: break;
        }
    }
}
}
