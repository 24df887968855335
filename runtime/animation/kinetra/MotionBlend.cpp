/*
 * Combines root-motion records in two stages. BlendLayerMotion merges a layer's weighted leaves
 * into one record, then AccumulateLayerMotion folds that record into the output by copy, override
 * or additive blend. EnabledGroups turns the flags and mask into field groups, and ForEachEnabled
 * applies one per-xform operation to those groups, so the blend modes differ mainly in the lambda
 * they pass. Layer 0 has to be accumulated first, because the layers above it read the output they
 * modify.
 */
#include "runtime/animation/kinetra/MotionBlend.h"

#include "runtime/animation/kinetra/HumanClip.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
using namespace math;

namespace
{
struct Groups
{
    bool root, motion, feet, target;
};

// A humanoid whose mask has only the root bit gets root and target but no feet; a generic avatar
// gets root and motion whatever the mask says.
Groups EnabledGroups(bool generic, bool human, const HumanPoseMask& mask)
{
    const bool rootBit = MaskBit(mask, 0);
    return {generic || (human && rootBit), generic, human && MaskHasAllLegs(mask), human && rootBit};
}

// Applies f to every xform of the enabled groups, pairing destination and source fields.
template <class F>
void ForEachEnabled(MotionOutput& d, const MotionOutput& s, const Groups& g, F&& f)
{
    if (g.root)
        f(d.m_DX, s.m_DX);
    if (g.motion)
    {
        f(d.m_MotionX, s.m_MotionX);
        f(d.m_MotionStartX, s.m_MotionStartX);
        f(d.m_MotionStopX, s.m_MotionStopX);
    }
    if (g.feet)
    {
        f(d.m_PrevRootX, s.m_PrevRootX);
        f(d.m_PrevLeftFootX, s.m_PrevLeftFootX);
        f(d.m_PrevRightFootX, s.m_PrevRightFootX);
    }
    if (g.target)
        f(d.m_TargetX, s.m_TargetX);
}

template <class F>
void ForEachEnabled(MotionOutput& d, const Groups& g, F&& f)
{
    // The record is passed as its own source only to reuse the group selection; the callback
    // ignores the second xform.
    ForEachEnabled(d, d, g, [&f](xform& x, const xform&) { f(x); });
}
}

bool MaskHasAllLegs(const HumanPoseMask& mask)
{
    // Body muscle m sits at bit m + 1, so bits 19 to 34 are muscles 18 to 33, upper legs through
    // toes. The range crosses from word0 into word1 at bit 32, which MaskBit handles.
    for (uint32_t bit = 19; bit <= 34; ++bit)
        if (!MaskBit(mask, bit))
            return false;
    return true;
}

void BlendXform(xform& out, const xform& a, const xform& b, float weight)
{
    const float4 w(weight, weight, weight, weight);
    // q and -q are the same rotation. Without the flip, blending (0, 0, 0, 1) with (0, 0, 0, -1)
    // at weight 0.5 would sum to zero and leave nothing to normalise.
    const float4 bq = (Dot3(a.q, b.q) + a.q.w * b.q.w < 0) ? Scale(b.q, -1.0f) : b.q;
    // LerpMotionOutput passes the same xform as out and a, so each field must be read in full
    // before it is overwritten.
    out.t = Add(a.t, Mul(w, Sub(b.t, a.t)));
    out.q = QuatNormalize(Add(a.q, Mul(w, Sub(bq, a.q))));
    out.s = Add(a.s, Mul(w, Sub(b.s, a.s)));
}

void CopyMotionOutput(MotionOutput& destination, const MotionOutput& source, bool generic, bool human,
                      const HumanPoseMask& mask)
{
    const Groups g = EnabledGroups(generic, human, mask);
    ForEachEnabled(destination, source, g, [](xform& d, const xform& s) { d = s; });
    if (g.root)
        destination.m_GravityWeight = source.m_GravityWeight;
}

void BlendMotionOutputs(MotionOutput& destination, const MotionOutput* const* sources, const float* weights,
                        uint32_t count, bool generic, bool human, const HumanPoseMask& mask)
{
    // Clears every group, not just the enabled ones, before any source is read, so destination
    // must not be one of the sources.
    const Groups all{true, true, true, true};
    ForEachEnabled(destination, all, [](xform& x) {
        x.t = float4(0, 0, 0, 0);
        x.q = float4(0, 0, 0, 0);
        x.s = float4(1, 1, 1, 1);
    });
    destination.m_GravityWeight = 0;
    const Groups g = EnabledGroups(generic, human, mask);
    float sum = 0;
    for (uint32_t k = 0; k < count; ++k)
    {
        const float w = weights[k];
        ForEachEnabled(destination, *sources[k], g, [w](xform& d, const xform& s) {
            d.t = Add(d.t, Scale(s.t, w));
            // The sign is taken against the running sum, so source order can matter. For the first
            // source the sum is zero, the dot is 0 and the weight keeps its sign.
            const float dot = Dot3(d.q, s.q) + d.q.w * s.q.w;
            d.q = Add(d.q, Scale(s.q, dot < 0 ? -w : w));
        });
        if (g.root)
            destination.m_GravityWeight += w * sources[k]->m_GravityWeight;
        sum += w;
    }
    // Weights summing to 0.75 add 0.25 to w; a sum of 1 or more adds nothing. Translations get no
    // such filling or division, so they shrink toward zero instead.
    const float rest = std::clamp(1.0f - sum, 0.0f, 1.0f);
    ForEachEnabled(destination, g, [rest](xform& x) { x.q = QuatNormalize(Add(x.q, float4(0, 0, 0, rest))); });
    // Values 1 and 0 at weights 0.5 and 0.25 give 0.5 / 0.75, about 0.67. With a zero sum the
    // weight stays 0.
    if (g.root && sum > 0)
        destination.m_GravityWeight /= sum;
}

void LerpMotionOutput(MotionOutput& destination, const MotionOutput& source, float weight, bool generic, bool human,
                      const HumanPoseMask& mask)
{
    if (weight >= 1.0f)
    {
        CopyMotionOutput(destination, source, generic, human, mask);
        return;
    }
    const Groups g = EnabledGroups(generic, human, mask);
    ForEachEnabled(destination, source, g, [weight](xform& d, const xform& s) { BlendXform(d, d, s, weight); });
    if (g.root)
        destination.m_GravityWeight += weight * (source.m_GravityWeight - destination.m_GravityWeight);
}

void AddMotionOutput(MotionOutput& destination, const MotionOutput& source, float weight, bool generic, bool human,
                     const HumanPoseMask& mask)
{
    const Groups g = EnabledGroups(generic, human, mask);
    const float4 w(weight, weight, weight, weight);
    ForEachEnabled(destination, source, g, [&w](xform& d, const xform& s) {
        xform weighted;
        WeightXform(weighted, s, w);
        // Composition depends on order: the weighted source is the right operand, so additive
        // layers must be applied in layer order.
        d = Compose(d, weighted);
    });
    if (g.root)
        destination.m_GravityWeight += weight * source.m_GravityWeight;
}

void BlendLayerMotion(const MotionOutput* const* leaves, const float* weights, uint32_t count,
                      MotionOutput& layerMotion, MotionOutput* snapshot, bool generic, bool human,
                      const HumanPoseMask& mask)
{
    // The copy also keeps the leaf's scales, which BlendMotionOutputs would reset to 1.
    if (count == 1 && std::fabs(weights[0] - 1.0f) < 1e-6f)
        CopyMotionOutput(layerMotion, *leaves[0], generic, human, mask);
    else if (count >= 1)
        BlendMotionOutputs(layerMotion, leaves, weights, count, generic, human, mask);
    if (snapshot)
        CopyMotionOutput(*snapshot, layerMotion, generic, human, mask);
}

void AccumulateLayerMotion(const MotionOutput& layerMotion, uint32_t layerIndex, float weight, bool additive,
                           MotionOutput& output, bool generic, bool human, const HumanPoseMask& mask)
{
    if (layerIndex == 0)
    {
        // Ignores weight, flags and mask, so fields that later layers leave disabled still hold
        // layer 0's values.
        output = layerMotion;
        return;
    }
    if (weight <= 0)
        return;
    if (additive)
        AddMotionOutput(output, layerMotion, weight, generic, human, mask);
    else
        LerpMotionOutput(output, layerMotion, weight, generic, human, mask);
}
}
