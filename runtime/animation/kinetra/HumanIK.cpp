/*
 * Adjusts an already posed skeleton so that the head looks at a target and the limbs reach their
 * goals. SolveHumanIK runs the look-at first, because turning the spine moves the limbs, then
 * stretches and bends the limbs toward goal positions, and last applies goal rotations to the limb
 * ends. The solvers share a local and a global pose: a turn updates one bone in both, so global
 * transforms below it are stale until the chain is composed again. Limbs that share no bones are
 * solved together stage by stage, others one after another.
 */
#include "runtime/animation/kinetra/HumanIK.h"

#include "runtime/animation/kinetra/LimbTwist.h"
#include "runtime/animation/kinetra/Muscles.h"
#include "runtime/animation/kinetra/SkeletonPoseChain.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
using namespace math;

namespace
{
float Dot4(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// All four components count, so w must be 0 in points and directions; callers clear it on targets
// before measuring.
float Length4(const float4& v)
{
    const float s = Dot4(v, v);
    return s == 0 ? 0.0f : std::sqrt(s);
}

float Rcp(float v)
{
    return ReciprocalClamped(float4(v, v, v, v)).x;
}

// The shortest rotation turning direction u onto v; the identity when either is zero.
float4 Arc(const float4& u, const float4& v, bool& defined)
{
    const float root = Dot4(u, u) * Dot4(v, v);
    const float4 c = Cross(u, v);
    // This is the unnormalised half-angle form. For u = (1, 0, 0) and v = (0, 1, 0) the cross
    // product is (0, 0, 1) and w is 0 + 1, which normalises to 90 degrees about Z. Exactly
    // opposite directions cancel to zero as well, so they too give the identity with defined
    // false.
    const float4 q(c.x, c.y, c.z, Dot3(u, v) + (root == 0 ? 0.0f : std::sqrt(root)));
    defined = Dot4(q, q) > 0;
    return defined ? QuatNormalize(q) : float4(0, 0, 0, 1);
}

float4 Arc(const float4& u, const float4& v)
{
    bool defined = false;
    return Arc(u, v, defined);
}

float4 Nlerp(const float4& a, const float4& b, float w)
{
    // q and -q are the same rotation; taking the sign nearer to a keeps the blend on the shorter
    // way round.
    const float4 bs = Dot4(a, b) >= 0 ? b : Scale(b, -1.0f);
    return QuatNormalize(Add(a, Scale(Sub(bs, a), w)));
}

bool HasAxes(const Human& human, int32_t node)
{
    return node >= 0 && human.m_Skeleton->m_Node[static_cast<uint32_t>(node)].m_AxesId >= 0;
}

int32_t BoneNode(const Human& human, uint32_t bone)
{
    return human.m_HumanBoneIndex[bone];
}

const float4& PostQ(const Human& human, int32_t node)
{
    // Valid only for a node that passes HasAxes, since a missing axes index would be cast to a
    // huge unsigned one.
    const Skeleton& skeleton = *human.m_Skeleton;
    return skeleton.m_AxesArray[static_cast<uint32_t>(skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId)]
        .m_PostQ;
}

xform& X(SkeletonPose& pose, int32_t node)
{
    // The node must exist: -1, a bone the avatar lacks, would become a huge index. Callers test
    // for it first.
    return pose.m_X[static_cast<uint32_t>(node)];
}

// The point between the eyes when both exist, else the head's position.
float4 EyeCentre(const Human& human, const SkeletonPose& global)
{
    const int32_t head = BoneNode(human, kHead);
    const xform& h = global.m_X[static_cast<uint32_t>(head)];
    const int32_t left = BoneNode(human, kLeftEye), right = BoneNode(human, kRightEye);
    if (left < 0 || right < 0 || !human.m_SkeletonPose)
        return h.t;
    // The eyes' offsets come from the rest pose and are carried by the head's current transform,
    // so the result follows the head but not any turn of the eyes themselves.
    const SkeletonPose& rest = *human.m_SkeletonPose;
    const float4 m = Scale(Add(rest.m_X[static_cast<uint32_t>(left)].t, rest.m_X[static_cast<uint32_t>(right)].t), 0.5f);
    float4 out = Add(h.t, Rotate(h.q, Mul(h.s, m)));
    out.w = 0;
    return out;
}

// Looking goes along the negative of these axes, because the solver subtracts the rotated axis:
// the head looks along -Y of its axes frame and an eye along +X.
const float4 kLookAxis(0, 1, 0, 0);
const float4 kEyeAxis(-1, 0, 0, 0);

void TurnBone(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& global, int32_t node, const float4& o)
{
    // The turn o is in global space, hence on the left. Only this bone's rotation changes here and
    // in the local pose; the bones below keep their old global transforms until the caller
    // composes the chain again.
    X(global, node).q = QuatNormalize(QuatMul(o, X(global, node).q));
    PoseChainRotationToLocal(skeleton, global, local, node, node);
}
}

// Finds the turn about bone that brings the view from origin toward the target. It takes the point
// straight ahead at the target's distance and turns the line from bone to that point onto the line
// from bone to target. When bone and origin coincide, as for the eyes, full weight aims exactly;
// otherwise the turn also moves the origin and may leave a remainder.
float4 PartialLookRotation(const float4& bone, const float4& origin, const float4& frame, const float4& axis,
                           const float4& target, const float4& weight)
{
    const float d = Length4(Sub(target, origin));
    const float4 ahead = Sub(origin, Scale(Rotate(frame, axis), d));
    const float4 r = Arc(Sub(ahead, bone), Sub(target, bone));
    // Only weight.z is read. It scales the vector part against a fixed w, so the angle is not
    // proportional: a 60 degree arc at weight 0.5 gives about 32 degrees.
    return QuatNormalize(float4(weight.z * r.x, weight.z * r.y, weight.z * r.z, r.w));
}

// Takes a bone's rotation into its axes frame, where look axes and goal rotations are expressed.
// The node must have axes.
float4 AxesFrameRotation(const Human& human, int32_t node, const float4& q)
{
    return QuatNormalize(QuatMul(q, PostQ(human, node)));
}

// Undoes AxesFrameRotation, turning a result in the axes frame back into a rotation of the bone.
float4 AxesFrameRotationInverse(const Human& human, int32_t node, const float4& q)
{
    return QuatNormalize(QuatMul(q, QuatConj(PostQ(human, node))));
}

float4 ClampLookAtTarget(const float4& target, const float4& eyes, const float4& headFrame, float clampWeight)
{
    const float4 toTarget = Sub(target, eyes);
    const float d = Length4(toTarget);
    // The point straight ahead, as far away as the target, so turning it onto the target needs a
    // rotation only.
    const float4 u = Scale(Rotate(headFrame, kLookAxis), -d);
    float4 r = Arc(u, toTarget);
    // The cosine of half the widest angle allowed, comparable with r.w, which is the cosine of
    // half the target's angle. A clamp weight of 0.5 allows 90 degrees, so c is about 0.707; a
    // weight of 0 allows 180 degrees.
    const float c = std::cos((1.0f - clampWeight) * 180.0f * 0.01745329238474369f * 0.5f);
    if (c > r.w)
    {
        // Past the limit the target is not held at the edge but eased back toward straight ahead.
        // With c = 0.707 a target 120 degrees off has r.w = 0.5, so k is about 0.29 and the result
        // lies near 75 degrees; directly behind, k is 1 and the view is straight ahead. At the
        // limit k is 0, so there is no jump.
        const float k = (c - r.w) * Rcp(c);
        r = float4(r.x * (1 - k), r.y * (1 - k), r.z * (1 - k), c + (1 - c) * k);
    }
    // Rotates u by r, written out as (2ww - 1)u + 2(v.u)v + 2w(v x u), and adds the eye position
    // to give a point again.
    const float4 v(r.x, r.y, r.z, 0);
    float4 out = Add(Add(Add(eyes, Scale(u, 2 * r.w * r.w - 1)), Scale(v, 2 * Dot3(v, u))),
                     Scale(Cross(v, u), 2 * r.w));
    out.w = 0;
    return out;
}

void SolveLookAt(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t head = BoneNode(human, kHead), spine = BoneNode(human, kSpine);
    const int32_t chest = BoneNode(human, kChest), neck = BoneNode(human, kNeck);
    // A head without axes, or a spine the avatar lacks, gives no frame to look from.
    if (!HasAxes(human, head) || spine < 0)
        return;
    auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    // The weight's components are clamp, body, head and eyes, in that order.
    const float w0 = clamp01(pose.m_LookAtWeight.x), body = clamp01(pose.m_LookAtWeight.y);
    const float headWeight = clamp01(pose.m_LookAtWeight.z), eyes = clamp01(pose.m_LookAtWeight.w);
    // Without a body, head or eye weight nothing turns (the clamp weight only moves the target).
    if (!(body > 0) && !(headWeight > 0) && !(eyes > 0))
        return;
    float4 target = pose.m_LookAtPosition;
    // Length4 and Arc count w, so a stray value would distort distances and angles.
    target.w = 0;
    // A target at the look origin gives no direction to turn toward.
    if (Length4(Sub(target, EyeCentre(human, global))) == 0 || Length4(Sub(target, X(global, head).t)) == 0)
        return;
    // Done once, before any bone turns, so the limit is measured from the head's posed direction
    // and each bone below aims at the same moved target.
    if (w0 > 0)
        target = ClampLookAtTarget(target, EyeCentre(human, global),
                                   AxesFrameRotation(human, head, X(global, head).q), w0);
    auto weight = [](float w) { return float4(w, w, w, w); };
    if (body > 0)
    {
        // With a chest the spine takes half the body weight and the chest then takes the full
        // weight of what is left. At a body weight of 1 the spine turns at 0.5 and the chest at 1.
        const float b = chest >= 0 ? body * 0.5f : body;
        float4 qh = AxesFrameRotation(human, head, X(global, head).q);
        TurnBone(skeleton, local, global, spine,
                 PartialLookRotation(X(global, spine).t, X(global, head).t, qh, kLookAxis, target, weight(b)));
        if (chest >= 0)
        {
            // The spine's turn moved the chest and the head, so both must be composed again and
            // the head's frame read anew before the chest is aimed.
            UnitPoseChainToGlobal(skeleton, local, global, head, spine);
            qh = AxesFrameRotation(human, head, X(global, head).q);
            TurnBone(skeleton, local, global, chest,
                     PartialLookRotation(X(global, chest).t, X(global, head).t, qh, kLookAxis, target, weight(body)));
        }
    }
    if (headWeight > 0)
    {
        // Picks up the body turns above. From here the view starts at the eye centre and no longer
        // at the head's position.
        UnitPoseChainToGlobal(skeleton, local, global, head, spine);
        if (neck >= 0)
        {
            const float4 qh = AxesFrameRotation(human, head, X(global, head).q);
            TurnBone(skeleton, local, global, neck,
                     PartialLookRotation(X(global, neck).t, EyeCentre(human, global), qh, kLookAxis, target,
                                         weight(headWeight * 0.5f)));
        }
        // Each pass measures what the last one left, so the turns add up. A head weight of 0.8
        // turns the neck at 0.4 and the head at 0.64 in each pass.
        for (int pass = 0; pass < 3; ++pass)
        {
            const float4 qh = AxesFrameRotation(human, head, X(global, head).q);
            TurnBone(skeleton, local, global, head,
                     PartialLookRotation(X(global, head).t, EyeCentre(human, global), qh, kLookAxis, target,
                                         weight(headWeight * headWeight)));
            // Nothing above the head moves inside this loop, so composing the head alone is
            // enough.
            UnitPoseChainToGlobal(skeleton, local, global, head, head);
        }
    }
    if (eyes > 0)
        for (uint32_t bone : {kLeftEye, kRightEye})
        {
            const int32_t eye = BoneNode(human, bone);
            if (!HasAxes(human, eye))
                continue;
            // Composed from the spine down, since the body, neck and head turns have moved the
            // eye. Bone and origin are both the eye's position, so one turn is enough to aim it.
            UnitPoseChainToGlobal(skeleton, local, global, eye, spine);
            const float4 qe = AxesFrameRotation(human, eye, X(global, eye).q);
            TurnBone(skeleton, local, global, eye,
                     PartialLookRotation(X(global, eye).t, X(global, eye).t, qe, kEyeAxis, target, weight(eyes)));
        }
}

bool StretchLimb(const Skeleton&, int32_t top, int32_t mid, int32_t end, const float4& target,
                 const float4& stretch, SkeletonPose& local, SkeletonPose& global)
{
    // Lengthens a limb as its target nears or passes full reach. With a stretch s of 0.05 nothing
    // happens up to 95 percent of the reach; at 100 percent k is 0.5 and the bones grow by 1.25
    // percent; from 105 percent on they grow by the full 5. Squaring k makes the stretch set in
    // gradually.
    const float a = Length4(Sub(X(global, mid).t, X(global, top).t));
    const float b = Length4(Sub(X(global, end).t, X(global, mid).t));
    const float d = Length4(Sub(target, X(global, top).t));
    const float s = stretch.x;
    const float r = d * Rcp(a + b);
    if (r <= 1 - s)
        return false;
    const float k = std::clamp((r - (1 - s)) * Rcp(2 * s), 0.0f, 1.0f);
    const float f = 1 + s * k * k;
    // Only local offsets change. A result of true tells the caller that the limb's global
    // transforms must be composed again.
    X(local, mid).t = Scale(X(local, mid).t, f);
    X(local, end).t = Scale(X(local, end).t, f);
    return true;
}

namespace
{
struct Limb
{
    int32_t top, mid, end;
    xform goal;
    // The position weight, already clamped to 0..1; rows built for a separation test or a goal
    // rotation carry 0 because they do not use it.
    float weight;
    uint32_t index; // the limb's goal (kLimbGoalTable's row)
};

// SolveLimbIK for limbs that share no bone, each stage for all of them before the next
// (the limbs' chains of dependent arithmetic then overlap in the processor).
void SolveLimbsIK(const Skeleton& skeleton, const Limb* limbs, uint32_t n, SkeletonPose& local, SkeletonPose& global,
                  const BodyMuscleLanes* lanes = nullptr)
{
    // The poses' arrays found once (through their offsets at every access they would be
    // worked out again after each store).
    xform* const L = local.m_X.begin();
    xform* const G = global.m_X.begin();
    auto at = [](xform* pose, int32_t node) -> xform& { return pose[static_cast<uint32_t>(node)]; };
    // Room for four limbs, so n must not exceed 4.
    Scratch<float4, 4> qt, qm, mu;
    int32_t mids[4] = {};
    uint32_t limbMask = 0;
    for (uint32_t k = 0; k < n; ++k)
    {
        // The incoming local rotations, saved before the starting bend changes the mid bones. The
        // results are blended back against them by weight.
        qt[k] = at(L, limbs[k].top).q, qm[k] = at(L, limbs[k].mid).q;
        mids[k] = limbs[k].mid;
        limbMask |= 1u << limbs[k].index;
    }
    // The mid bones keep their twist, lose their side swing and bend a tenth less (the
    // solve's starting bend): in lanes, from the human's rows of the four mid bones when it
    // has them, else from rows made here, or one by one where a mid bone's axes are missing
    // or Euler.
    const float4 midScale(1, 0, 0.9f, 0);
    if (lanes && lanes->limbMids)
        ScaleLimbMidMuscles(*lanes, local, limbMask, midScale);
    else if (!ScaleBoneMuscles(skeleton, local, mids, n, midScale))
    {
        BoneRotationsToMuscles(mu.data(), skeleton, local, mids, n);
        // The same factors as midScale; the two must change together, or a limb would start from a
        // different bend depending on which path it takes.
        for (uint32_t k = 0; k < n; ++k)
            mu[k] = float4(mu[k].x, 0, 0.9f * mu[k].z, 0);
        MusclesToBoneRotations(skeleton, local, mu.data(), mids, n);
    }
    // A limb whose end hangs under its mid and its mid under its top (as every limb of a
    // lockstep solve does) has its chains composed here; others walk theirs.
    const Node* nodes = skeleton.m_Node.begin();
    bool direct[4];
    auto parentOf = [nodes](int32_t node) { return nodes[static_cast<uint32_t>(node)].m_ParentId; };
    for (uint32_t k = 0; k < n; ++k)
        direct[k] = parentOf(limbs[k].end) == limbs[k].mid && parentOf(limbs[k].mid) == limbs[k].top;
    auto endChainToGlobal = [&](uint32_t k) {
        const Limb& l = limbs[k];
        if (!direct[k])
            return UnitPoseChainToGlobal(skeleton, local, global, l.end, l.mid);
        // Mid before end, since the end is composed onto the new mid. This relies on the top's
        // global transform being current.
        at(G, l.mid) = ComposeUnnormalised(at(G, l.top), at(L, l.mid));
        at(G, l.end) = ComposeUnnormalised(at(G, l.mid), at(L, l.end));
    };
    for (uint32_t k = 0; k < n; ++k)
        endChainToGlobal(k);

    for (uint32_t k = 0; k < n; ++k)
    {
        const int32_t top = limbs[k].top, mid = limbs[k].mid, end = limbs[k].end;
        const float4 A = at(G, top).t, B = at(G, mid).t, C = at(G, end).t;
        float4 T = limbs[k].goal.t;
        T.w = 0;
        const float a = Length4(Sub(B, A)), b = Length4(Sub(C, B));
        const float ca = Length4(Sub(C, A)), ta = Length4(Sub(T, A));
        const float inv = Rcp(a * b) * Rcp(2.0f);
        // The law of cosines gives the angle at the mid joint, cos0 as it is now and cos1 as
        // needed for the end to lie at the target's distance. Clamping turns a target out of reach
        // into a straight limb instead of an invalid acos.
        const float cos0 = std::clamp((a * a + b * b - ca * ca) * inv, -1.0f, 1.0f);
        const float cos1 = std::clamp((a * a + b * b - ta * ta) * inv, -1.0f, 1.0f);
        // Half the change, because a quaternion holds the half angle. With both bones 0.5 long,
        // the end at 0.9 and the target at 0.7, the joint goes from about 128.3 to 88.9 degrees;
        // delta is 19.7 and the joint bends by 39.5.
        const float delta = (std::acos(cos0) - std::acos(cos1)) * 0.5f;
        const float4 axis = Cross(Sub(B, A), Sub(C, B));
        // A straight limb gives no bend axis: the mid joint keeps its rotation.
        if (Dot3(axis, axis) > 0)
        {
            const float4 nrm = Scale(axis, 1.0f / std::sqrt(Dot3(axis, axis)));
            const float sd = std::sin(delta);
            // PoseChainToLocal normalises the local rotation it takes from this product.
            at(G, mid).q = QuatMul(float4(nrm.x * sd, nrm.y * sd, nrm.z * sd, std::cos(delta)), at(G, mid).q);
            if (direct[k])
                at(L, mid) = Relative(at(G, top), at(G, mid));
            else
                PoseChainToLocal(skeleton, global, local, mid, mid);
            // Blends from the rotation the limb came in with, not from the starting bend, so a low
            // weight also brings back the side swing removed above.
            at(L, mid).q = Nlerp(qm[k], at(L, mid).q, limbs[k].weight);
        }
        else
            at(L, mid).q = qm[k];
    }
    // The blended bend has moved the ends, and the next stage must aim from where they really are.
    for (uint32_t k = 0; k < n; ++k)
        endChainToGlobal(k);

    for (uint32_t k = 0; k < n; ++k)
    {
        const int32_t top = limbs[k].top, end = limbs[k].end;
        const float4 A = at(G, top).t;
        float4 T = limbs[k].goal.t;
        T.w = 0;
        // The bend has set the distance, so swinging the line from top to end onto the line to the
        // target puts the end on a reachable target at full weight.
        const float4 u = Sub(at(G, end).t, A), v = Sub(T, A);
        at(G, top).q = QuatMul(Arc(u, v), at(G, top).q);
        PoseChainToLocal(skeleton, global, local, top, top);
        // The top joint follows its goal faster than the mid joint: a weight of 0.5 gives 1 -
        // 0.0625 = 0.9375 here but 0.5 at the mid. At 0 and 1 both agree.
        const float p = std::pow(1.0f - limbs[k].weight, 4.0f);
        // Only the local rotation is blended. The global transforms from the top down are stale
        // afterwards, and callers must compose them before reading.
        at(L, top).q = Nlerp(qt[k], at(L, top).q, 1.0f - p);
    }
}

bool OnChain(const Skeleton& skeleton, int32_t node, int32_t stop, const Limb& other)
{
    // Tests each bone from node up to and including stop; if stop is not above node, the walk ends
    // after the skeleton's root.
    for (; node >= 0; node = skeleton.m_Node[static_cast<uint32_t>(node)].m_ParentId)
    {
        if (node == other.top || node == other.mid || node == other.end)
            return true;
        if (node == stop)
            break;
    }
    return false;
}

// Whether the limbs can be solved in lockstep: each a plain top-mid-end chain, and no
// limb's bones on another's chain up to the hips (the chains may share the bones above
// their tops, which every limb recomputes from the same unchanged values).
bool LimbsAreSeparate(const Skeleton& skeleton, const Limb* limbs, uint32_t n, int32_t hips)
{
    for (uint32_t k = 0; k < n; ++k)
    {
        const Limb& l = limbs[k];
        if (skeleton.m_Node[static_cast<uint32_t>(l.end)].m_ParentId != l.mid ||
            skeleton.m_Node[static_cast<uint32_t>(l.mid)].m_ParentId != l.top)
            return false;
        // Each ordered pair is visited, so a shared bone is found whichever limb lies above the
        // other.
        for (uint32_t j = 0; j < n; ++j)
            if (j != k && OnChain(skeleton, limbs[j].end, hips, l))
                return false;
    }
    return true;
}
}

void SolveLimbIK(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const xform& goal, float weight,
                 SkeletonPose& local, SkeletonPose& global)
{
    // Goal index 0 is a placeholder here: the index only selects rows for the muscle lanes, and
    // none are passed.
    const Limb limb{top, mid, end, goal, weight, 0};
    SolveLimbsIK(skeleton, &limb, 1, local, global);
}

bool HumanLimbsSeparate(const Human& human)
{
    // Depends on the avatar alone and not on the pose, so one result can serve each solve. One
    // missing limb bone is enough to choose the limb-by-limb path, which skips limbs that are
    // incomplete.
    Limb limbs[4];
    for (uint32_t k = 0; k < 4; ++k)
    {
        const LimbGoalBones& row = kLimbGoalTable[k];
        limbs[k] = Limb{BoneNode(human, row.top), BoneNode(human, row.mid), BoneNode(human, row.end), {}, 0, k};
        if (limbs[k].top < 0 || limbs[k].mid < 0 || limbs[k].end < 0)
            return false;
    }
    return LimbsAreSeparate(*human.m_Skeleton, limbs, 4, BoneNode(human, kHips));
}

void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& work)
{
    SolveHumanIK(human, pose, local, global, work, HumanLimbsSeparate(human));
}

void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& work, bool separate, const BodyMuscleLanes* lanes)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    // Only body, head or eye weights make the look-at turn bones.
    const bool bodyStill =
        !(pose.m_LookAtWeight.y > 0) && !(pose.m_LookAtWeight.z > 0) && !(pose.m_LookAtWeight.w > 0);
    SolveLookAt(human, pose, local, global);
    const int32_t hips = BoneNode(human, kHips);
    Limb limbs[4];
    // Separate limbs are solved in lockstep (the same steps goal by goal give the same
    // values). While the look-at turned nothing, each limb changes only its own bones, so
    // the global pose above every limb stays the one given on entry.
    const bool aboveCurrent = separate && bodyStill;

    float stretch[4];
    uint32_t n = 0;
    for (uint32_t k = 0; k < 4; ++k)
    {
        const HumanGoal& goal = pose.m_GoalArray[k];
        const LimbGoalBones& row = kLimbGoalTable[k];
        const int32_t t = BoneNode(human, row.top), m = BoneNode(human, row.mid), e = BoneNode(human, row.end);
        // Written as a negated comparison so that a weight that is not a number also counts as no
        // goal.
        if (!(goal.m_WeightT > 0) || t < 0 || m < 0 || e < 0)
            continue;
        const float w = std::clamp(goal.m_WeightT, 0.0f, 1.0f);
        // Stored in the row that limbs[n++] fills next, so both arrays share one index. The first
        // two goals use the leg stretch and the others the arm stretch; a weight of 0.5 halves it.
        stretch[n] = w * (k < 2 ? human.m_LegStretch : human.m_ArmStretch);
        limbs[n++] = Limb{t, m, e, goal.m_X, w, k};
    }
    auto stretchLimb = [&](uint32_t k) {
        const Limb& l = limbs[k];
        // The stretch aims at the point the weight really asks for, between the end's position and
        // the goal, so a weak goal far away does not lengthen the limb fully.
        const float4 target = Add(X(global, l.end).t, Scale(Sub(l.goal.t, X(global, l.end).t), l.weight));
        const float s = stretch[k];
        return StretchLimb(skeleton, l.top, l.mid, l.end, target, float4(s, s, s, s), local, global);
    };
    if (separate)
    {
        // The look-at may have turned bones between hips and limbs, so whole chains are composed
        // before any length or distance is measured.
        if (!aboveCurrent)
            for (uint32_t k = 0; k < n; ++k)
                UnitPoseChainToGlobal(skeleton, local, global, limbs[k].end, hips);
        bool stretched[4];
        for (uint32_t k = 0; k < n; ++k)
            stretched[k] = stretchLimb(k);
        // An unstretched limb's global pose is still current.
        for (uint32_t k = 0; k < n; ++k)
            if (stretched[k])
                UnitPoseChainToGlobal(skeleton, local, global, limbs[k].end, limbs[k].top);
        SolveLimbsIK(skeleton, limbs, n, local, global, lanes);
    }
    else
        for (uint32_t k = 0; k < n; ++k)
        {
            // Limbs here may share bones, so each chain is composed from the hips after the
            // previous limb is finished, and this limb is solved completely before the next.
            UnitPoseChainToGlobal(skeleton, local, global, limbs[k].end, hips);
            stretchLimb(k);
            UnitPoseChainToGlobal(skeleton, local, global, limbs[k].end, limbs[k].top);
            SolveLimbsIK(skeleton, &limbs[k], 1, local, global);
        }

    uint32_t goals[4];
    n = 0;
    for (uint32_t k = 0; k < 4; ++k)
    {
        const LimbGoalBones& row = kLimbGoalTable[k];
        const int32_t t = BoneNode(human, row.top), m = BoneNode(human, row.mid), e = BoneNode(human, row.end);
        // The top bone is not tested: it is read only under aboveCurrent, which requires separate
        // limbs and so a complete set of bones. The end needs axes because goal rotations are
        // expressed in its axes frame.
        if (!(pose.m_GoalArray[k].m_WeightR > 0) || m < 0 || !HasAxes(human, e))
            continue;
        goals[n] = k;
        limbs[n++] = Limb{t, m, e, {}, 0, k};
    }
    auto goalRotation = [&](uint32_t k) {
        // k counts the packed rows, while goals[k] is the goal's own index in the pose.
        const HumanGoal& goal = pose.m_GoalArray[goals[k]];
        const int32_t e = limbs[k].end;
        // The position solve left this chain stale. When nothing above the limb has moved,
        // composing from its top is enough.
        UnitPoseChainToGlobal(skeleton, local, global, e, aboveCurrent ? limbs[k].top : hips);
        const float4 c = AxesFrameRotation(human, e, X(global, e).q);
        float4 g = goal.m_X.q;
        // Flipping the sign changes no rotation, but keeps the blend from going the long way
        // round.
        if (Dot4(c, g) < 0)
            g = Scale(g, -1.0f);
        const float4 q = QuatNormalize(Add(c, Scale(Sub(g, c), std::clamp(goal.m_WeightR, 0.0f, 1.0f))));
        return AxesFrameRotationInverse(human, e, q);
    };
    if (separate)
    {
        // All rotations are worked out before any is applied, which is possible because no
        // separate limb moves another. In the other path each rotation is computed after the
        // previous one has been applied.
        Scratch<float4, 4> q;
        for (uint32_t k = 0; k < n; ++k)
            q[k] = goalRotation(k);
        ApplyLimbGoalRotations(human, q.data(), goals, n, local, global, work, lanes);
    }
    else
        for (uint32_t k = 0; k < n; ++k)
            ApplyLimbGoalRotation(human, goalRotation(k), goals[k], local, global, work);
}
}
