/*
 * Blends poses in place, part by part: two helpers walk the values and the transforms that a bit
 * mask selects, and the blends hand them a small function for one element. A layer first merges
 * its weighted leaves into one pose, optionally kept as a snapshot, and that pose is then
 * accumulated into the full and root poses. Layer 0 must come first, because it overwrites both
 * results while later layers read and change them. No state is kept here between calls; it passes
 * through the caller's poses.
 */
#include "runtime/animation/kinetra/HumanPoseBlend.h"

#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/animation/kinetra/ConstantDefaults.h"
#include "runtime/animation/kinetra/HumanClip.h"
#include "runtime/animation/kinetra/MotionBlend.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kinetra
{
using namespace math;

namespace
{
constexpr uint32_t kGoals = HumanPose::kGoalCount;
constexpr uint32_t kMuscles = HumanPose::kDoFCount;
constexpr uint32_t kFingers = HandPose::kDoFCount;
// Mask layout: the root is bit 0, muscle k is bit k + 1, the four goals are bits 53 to 56, then
// come the hands. A hand has a single bit, so its finger values are taken or left together.
constexpr uint32_t kGoalBit = 53;
constexpr uint32_t kLeftHandBit = 57;
constexpr uint32_t kRightHandBit = 58;

// A shortcut test: a mask with extra bits above 58 fails it, yet reaches the same pose through the
// part-by-part path.
bool IsFullMask(const HumanPoseMask& mask)
{
    return mask.word0 == kFullHumanPoseMask.word0 && mask.word1 == kFullHumanPoseMask.word1;
}

void ClearMask(HumanPoseMask& mask, uint32_t bit)
{
    (bit < 32 ? mask.word0 : mask.word1) &= ~(1u << (bit & 31));
}

// Applies f(destination value, source value) to each masked muscle and finger value.
template <class F>
void ForEachMaskedValue(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, F&& f)
{
    for (uint32_t k = 0; k < kMuscles; ++k)
        if (MaskBit(mask, k + 1))
            d.m_DoFArray[k] = f(d.m_DoFArray[k], s.m_DoFArray[k]);
    if (MaskBit(mask, kLeftHandBit))
        for (uint32_t k = 0; k < kFingers; ++k)
            d.m_LeftHandPose.m_DoFArray[k] = f(d.m_LeftHandPose.m_DoFArray[k], s.m_LeftHandPose.m_DoFArray[k]);
    if (MaskBit(mask, kRightHandBit))
        for (uint32_t k = 0; k < kFingers; ++k)
            d.m_RightHandPose.m_DoFArray[k] = f(d.m_RightHandPose.m_DoFArray[k], s.m_RightHandPose.m_DoFArray[k]);
}

// Here f writes the destination through its reference, whereas the value walk above stores what f
// returns.
template <class F>
void ForEachMaskedXform(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, F&& f)
{
    for (uint32_t g = 0; g < kGoals; ++g)
        if (MaskBit(mask, kGoalBit + g))
            f(d.m_GoalArray[g].m_X, s.m_GoalArray[g].m_X);
    if (MaskBit(mask, 0))
        f(d.m_RootX, s.m_RootX);
}

void CopyValues(HumanPose& d, const HumanPose& s)
{
    d.m_DoFArray = s.m_DoFArray;
    CopyHandDoF(s.m_LeftHandPose, d.m_LeftHandPose);
    CopyHandDoF(s.m_RightHandPose, d.m_RightHandPose);
}
}

void ClearHumanPose(HumanPose& pose)
{
    pose.m_RootX = xform();
    for (uint32_t g = 0; g < kGoals; ++g)
        pose.m_GoalArray[g].m_X = xform();
    for (uint32_t k = 0; k < kMuscles; ++k)
        pose.m_DoFArray[k] = 0;
    for (uint32_t k = 0; k < kFingers; ++k)
    {
        pose.m_LeftHandPose.m_DoFArray[k] = 0;
        pose.m_RightHandPose.m_DoFArray[k] = 0;
    }
}

void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool skipRootAndGoals)
{
    if (!skipRootAndGoals)
    {
        destination.m_RootX = source.m_RootX;
        // Goals are copied transform by transform, since copying the whole array would overwrite
        // the goal weights too.
        for (uint32_t g = 0; g < kGoals; ++g)
            destination.m_GoalArray[g].m_X = source.m_GoalArray[g].m_X;
    }
    CopyValues(destination, source);
}

void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (IsFullMask(mask))
    {
        CopyHumanPose(destination, source, false);
        return;
    }
    // Muscle k is bit k + 1. A mask of every muscle copies the array; otherwise each value
    // is kept or cleared to +0 through its bits, without a branch per muscle.
    const uint64_t bits = (static_cast<uint64_t>(mask.word1) << 32 | mask.word0) >> 1;
    // The shift above dropped the root and moved muscle 0 to bit 0; this constant keeps goal and
    // hand bits out of the comparison.
    constexpr uint64_t kAllMuscles = (uint64_t{1} << kMuscles) - 1;
    if ((bits & kAllMuscles) == kAllMuscles)
        destination.m_DoFArray = source.m_DoFArray;
    else
        for (uint32_t k = 0; k < kMuscles; ++k)
        {
            // 0 - 1 wraps to 0xFFFFFFFF and keeps the float's bits, while 0 - 0 clears them. A NaN
            // is cleared as well, which multiplying by 0 would not do.
            const uint32_t keep = 0u - static_cast<uint32_t>((bits >> k) & 1u);
            destination.m_DoFArray[k] = std::bit_cast<float>(std::bit_cast<uint32_t>(source.m_DoFArray[k]) & keep);
        }
    auto copyHand = [](HandPose& d, const HandPose& s, bool keep) {
        if (keep)
            d.m_DoFArray = s.m_DoFArray;
        else
            std::fill_n(&d.m_DoFArray[0], kFingers, 0.0f);
    };
    copyHand(destination.m_LeftHandPose, source.m_LeftHandPose, MaskBit(mask, kLeftHandBit));
    copyHand(destination.m_RightHandPose, source.m_RightHandPose, MaskBit(mask, kRightHandBit));
    const xform none;
    for (uint32_t g = 0; g < kGoals; ++g)
        destination.m_GoalArray[g].m_X = MaskBit(mask, kGoalBit + g) ? source.m_GoalArray[g].m_X : none;
    destination.m_RootX = MaskBit(mask, 0) ? source.m_RootX : none;
}

// The destination must not be one of the sources, because it is zeroed before they are read.
// Weights are used as given: 0.5 and 0.25 on a muscle at 0.4 in both sources give 0.3.
void BlendHumanPoses(HumanPose& destination, const HumanPose* const* sources, const float* weights, uint32_t count)
{
    // The sums start from zero, rotation and scale included; starting from identity would add an
    // extra share.
    auto clear = [](xform& x) {
        x.t = float4(0, 0, 0, 0);
        x.q = float4(0, 0, 0, 0);
        x.s = float4(0, 0, 0, 0);
    };
    clear(destination.m_RootX);
    for (uint32_t g = 0; g < kGoals; ++g)
        clear(destination.m_GoalArray[g].m_X);
    ForEachMaskedValue(destination, destination, kFullHumanPoseMask, [](float, float) { return 0.0f; });
    float sum = 0;
    for (uint32_t k = 0; k < count; ++k)
    {
        const float w = weights[k];
        ForEachMaskedValue(destination, *sources[k], kFullHumanPoseMask,
                           [w](float d, float s) { return d + w * s; });
        ForEachMaskedXform(destination, *sources[k], kFullHumanPoseMask, [w](xform& d, const xform& s) {
            d.t = Add(d.t, Scale(s.t, w));
            d.s = Add(d.s, Scale(s.s, w));
            // q and -q are the same rotation, so a source pointing away from the running sum is
            // added negated, or the two would partly cancel. The first source meets a zero sum,
            // gets dot 0 and keeps its sign.
            const float dot = Dot3(d.q, s.q) + d.q.w * s.q.w;
            d.q = Add(d.q, Scale(s.q, dot < 0 ? -w : w));
        });
        sum += w;
    }
    // Weights 0.5 and 0.25 leave 0.25 for the identity rotation; a sum of 1 or more leaves 0.
    // Translation and scale are not topped up.
    const float rest = std::clamp(1.0f - sum, 0.0f, 1.0f);
    ForEachMaskedXform(destination, destination, kFullHumanPoseMask,
                       [rest](xform& d, const xform&) { d.q = QuatNormalize(Add(d.q, float4(0, 0, 0, rest))); });
}

void LerpHumanPose(HumanPose& destination, const HumanPose& source, float weight, const HumanPoseMask& mask)
{
    // The negated test also returns on a NaN weight.
    if (!(weight > 0))
        return;
    if (weight >= 1.0f)
    {
        ForEachMaskedValue(destination, source, mask, [](float, float s) { return s; });
        ForEachMaskedXform(destination, source, mask, [](xform& d, const xform& s) { d = s; });
        return;
    }
    // At weight 0.25 a muscle at 0.8 and a source at 0.4 give 0.1 + 0.6 = 0.7.
    ForEachMaskedValue(destination, source, mask,
                       [weight](float d, float s) { return weight * s + (1.0f - weight) * d; });
    ForEachMaskedXform(destination, source, mask,
                       [weight](xform& d, const xform& s) { BlendXform(d, d, s, weight); });
}

void AddHumanPose(HumanPose& destination, const HumanPose& source, float weight, const HumanPoseMask& mask)
{
    if (!(weight > 0))
        return;
    const float4 w(weight, weight, weight, weight);
    // The source is added as a difference and the destination is not faded: 0.3 with a source of
    // 0.4 at weight 0.5 gives 0.5.
    ForEachMaskedValue(destination, source, mask, [weight](float d, float s) { return d + weight * s; });
    ForEachMaskedXform(destination, source, mask, [&w](xform& d, const xform& s) {
        xform weighted;
        WeightXform(weighted, s, w);
        d = Compose(d, weighted);
    });
}

void BlendLayerHumanPose(const HumanPose* const* leaves, const float* weights, uint32_t count, HumanPose& layerPose,
                         HumanPose* snapshot)
{
    // A single leaf at full weight is copied exactly, without the renormalising of the sum. With
    // count 0 the layer pose keeps what it held.
    if (count == 1 && std::fabs(weights[0] - 1.0f) < 1e-6f)
        CopyHumanPose(layerPose, *leaves[0], false);
    else if (count >= 1)
        BlendHumanPoses(layerPose, leaves, weights, count);
    if (snapshot)
        CopyHumanPose(*snapshot, layerPose, false);
}

void AccumulateLayerHumanPose(const Human& human, const HumanPose& layerPose, const HumanPoseMask& bodyMask,
                              uint32_t layerIndex, float weight, bool additive, HumanPose& fullPose,
                              HumanPose& rootPose)
{
    // Layer 0 ignores weight and blending mode. Its masked copy also resets the parts outside the
    // mask, so nothing from an earlier pass stays in either pose.
    if (layerIndex == 0)
    {
        CopyHumanPoseMasked(rootPose, layerPose, bodyMask);
        CopyHumanPoseMasked(fullPose, layerPose, bodyMask);
        return;
    }
    if (!(weight > 0))
        return;
    HumanPoseMask mask = bodyMask;
    if (!human.m_HasLeftHand)
        ClearMask(mask, kLeftHandBit);
    if (!human.m_HasRightHand)
        ClearMask(mask, kRightHandBit);
    auto blend = additive ? AddHumanPose : LerpHumanPose;
    blend(fullPose, layerPose, weight, mask);
    // The root bit decides whether the root pose changes, but the blend then covers the whole
    // mask, muscles and goals included.
    if (MaskBit(mask, 0))
        blend(rootPose, layerPose, weight, mask);
}
}
