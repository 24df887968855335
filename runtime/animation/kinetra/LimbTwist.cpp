#include "runtime/animation/kinetra/LimbTwist.h"

#include "runtime/animation/kinetra/Muscles.h"
#include "runtime/animation/kinetra/SkeletonPoseChain.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <algorithm>
#include <limits>

namespace kinetra
{
using namespace math;

const LimbGoalBones kLimbGoalTable[4] = {
    {kLeftFoot, kLeftUpperLeg, kLeftLowerLeg},
    {kRightFoot, kRightUpperLeg, kRightLowerLeg},
    {kLeftHand, kLeftUpperArm, kLeftLowerArm},
    {kRightHand, kRightUpperArm, kRightLowerArm},
};

namespace
{
struct Frame
{
    int32_t a, b;
};

// Rotations of A .. B relative to A's parent in the work pose.
Frame CommonFrame(const Human& human, const SkeletonPose& local, SkeletonPose& work, uint32_t boneA, uint32_t boneB)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const Frame f{human.m_HumanBoneIndex[boneA], human.m_HumanBoneIndex[boneB]};
    const int32_t parent = skeleton.m_Node[static_cast<uint32_t>(f.a)].m_ParentId;
    if (parent >= 0)
        work.m_X[static_cast<uint32_t>(parent)].q = float4(0, 0, 0, 1);
    PoseChainRotationToGlobal(skeleton, local, work, f.b, f.a);
    return f;
}

// B keeps the orientation `held` relative to A's parent after A changed.
void HoldChild(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& work, const Frame& f, const float4& held)
{
    PoseChainRotationToGlobal(skeleton, local, work, f.b, f.a);
    work.m_X[static_cast<uint32_t>(f.b)].q = held;
    PoseChainRotationToLocal(skeleton, work, local, f.b, f.b);
}

// Whether the muscle round trip of a bone with these axes changes only its twist: swing
// after twist, every angle kept by a nonzero sign and scaled by a nonzero range on both
// sides (a zero range drops the angle). Scaling the twist muscle by f then turns the bone
// about its own axis by (f - 1) times its twist, its direction staying where it was.
bool TwistScalesAlone(const Skeleton& skeleton, int32_t node)
{
    const int32_t id = skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId;
    if (id < 0)
        return false;
    const Axes& axes = skeleton.m_AxesArray[static_cast<uint32_t>(id)];
    const __m128 zero = Zero();
    const __m128 nonzero = _mm_and_ps(_mm_and_ps(_mm_cmpneq_ps(Load(axes.m_Sgn), zero),
                                                 _mm_cmpneq_ps(Load(axes.m_Limit.m_Min), zero)),
                                      _mm_cmpneq_ps(Load(axes.m_Limit.m_Max), zero));
    return axes.m_Type == 1 && (_mm_movemask_ps(nonzero) & 7) == 7;
}

// Whether both bones are in the skeleton and B hangs directly under A: the twist paths
// that hold B from A's product assume it.
bool ChildOf(const Skeleton& skeleton, int32_t na, int32_t nb)
{
    return na >= 0 && nb >= 0 && static_cast<uint32_t>(na) < skeleton.m_Node.count &&
           static_cast<uint32_t>(nb) < skeleton.m_Node.count &&
           skeleton.m_Node[static_cast<uint32_t>(nb)].m_ParentId == na;
}

// Whether A's twist is turned about its own axis directly, B held as its child.
bool TwistTurnsDirectly(const Skeleton& skeleton, int32_t na, int32_t nb)
{
    return ChildOf(skeleton, na, nb) && TwistScalesAlone(skeleton, na);
}

// The twist step for up to four bones A (all TwistScalesAlone) with their children B, in
// lanes: the half twist angle h of each A's joint rotation p = conj(pre) q post about x
// (atan(p.x / p.w), as the muscles measure it), then A turned by post tx((f - 1) 2h)
// conj(post) on the bone side and B by the inverse on its parent side, so B keeps its
// orientation relative to A's parent. The joint rotation keeps w >= 0, as rebuilding it
// from its muscles gives.
struct TwistLanes
{
    // The A's rotations and their turns (before normalising) in rows, a bone a lane.
    QuatRows q, turned;
    int kept = 0; // lanes left unturned, bit k for lane k: neither A nor B is written
};

// The first stage: each A turned (not yet normalised); reads only the A's. The products go
// four at a time with a component a register (each lane the bits of QuatMul).
void TurnTwists(const Skeleton& skeleton, const SkeletonPose& local, const int32_t* a, const float* fractions,
                uint32_t n, TwistLanes& lanes)
{
    // Unused lanes work on the identity and are not written back.
    const __m128 identity = _mm_set_ps(1, 0, 0, 0);
    __m128 pre[4], post[4], q[4];
    const Node* nodes = skeleton.m_Node.begin();
    const Axes* axesArray = skeleton.m_AxesArray.begin();
    const xform* pose = local.m_X.begin();
    for (uint32_t k = 0; k < 4; ++k)
    {
        if (k >= n)
        {
            pre[k] = post[k] = q[k] = identity;
            continue;
        }
        const Axes& axes = axesArray[static_cast<uint32_t>(nodes[static_cast<uint32_t>(a[k])].m_AxesId)];
        pre[k] = QuatConj(Load(axes.m_PreQ));
        post[k] = Load(axes.m_PostQ);
        q[k] = Load(pose[static_cast<uint32_t>(a[k])].q);
    }
    lanes.q = Rows(q[0], q[1], q[2], q[3]);
    const QuatRows r = Rows(post[0], post[1], post[2], post[3]);
    const QuatRows p = RowsMul(RowsMul(Rows(pre[0], pre[1], pre[2], pre[3]), lanes.q), r);
    const __m128 px = p.x, py = p.y, pz = p.z, pw = p.w;
    // The fractions put together in registers (lane stores would stall the load after them).
    auto fraction = [fractions, n](uint32_t k) { return k < n ? fractions[k] : 1.0f; };
    const __m128 f = _mm_setr_ps(fraction(0), fraction(1), fraction(2), fraction(3));
    // h = atan2(x, w) on the hemisphere w >= 0 (p and -p are the same rotation), which is
    // atan(px / pw) without dividing by a tiny w: |x| > w takes sign(x) pi / 2 - atan(w / x).
    const __m128 signBit = Splat(-0.0f);
    const __m128 x = _mm_xor_ps(px, _mm_and_ps(pw, signBit));
    const __m128 w = _mm_andnot_ps(signBit, pw);
    const __m128 steep = _mm_cmpgt_ps(_mm_andnot_ps(signBit, x), w);
    const __m128 ratio = _mm_div_ps(_mm_or_ps(_mm_and_ps(steep, w), _mm_andnot_ps(steep, x)),
                                    _mm_or_ps(_mm_and_ps(steep, x), _mm_andnot_ps(steep, w)));
    const __m128 angle = Atan(ratio);
    const __m128 quarter = _mm_or_ps(Splat(1.5707963267948966f), _mm_and_ps(x, signBit));
    const __m128 h = _mm_or_ps(_mm_and_ps(steep, _mm_sub_ps(quarter, angle)), _mm_andnot_ps(steep, angle));
    // A swing of about half a turn (x and w near zero) has no twist to measure, and a
    // rotation that is not finite has none to scale: those lanes stay as they are.
    const __m128 xw = _mm_add_ps(_mm_mul_ps(px, px), _mm_mul_ps(pw, pw));
    const __m128 all = _mm_add_ps(xw, _mm_add_ps(_mm_mul_ps(py, py), _mm_mul_ps(pz, pz)));
    const __m128 turnable = _mm_and_ps(_mm_cmpge_ps(xw, Splat(1e-10f)),
                                       _mm_cmplt_ps(all, Splat(std::numeric_limits<float>::infinity())));
    lanes.kept = ~_mm_movemask_ps(turnable) & 15;
    // tan((f - 1) h): the rational tangent takes the whole angle.
    const __m128 t = TanHalfLanes(_mm_mul_ps(_mm_mul_ps(_mm_sub_ps(f, Splat(1.0f)), h), Splat(2.0f)));
    // The joint rotation's w after the turn, pw - px t: its sign is the turned bone's.
    const __m128 flip = _mm_and_ps(_mm_cmplt_ps(_mm_sub_ps(pw, _mm_mul_ps(px, t)), Zero()), Splat(-0.0f));
    // The turn post tx(2 atan t) conj(post) is (t a, |post|^2), a = post x conj(post) the
    // bone's twist axis scaled by |post|^2: worked out for the four lanes at once, a row a
    // component (the products of the sandwich up to rounding).
    const __m128 two = Splat(2.0f);
    const __m128 xx = _mm_mul_ps(r.x, r.x), yy = _mm_mul_ps(r.y, r.y), zz = _mm_mul_ps(r.z, r.z),
                 ww = _mm_mul_ps(r.w, r.w);
    const QuatRows d{_mm_mul_ps(_mm_sub_ps(_mm_add_ps(ww, xx), _mm_add_ps(yy, zz)), t),
                     _mm_mul_ps(_mm_mul_ps(two, _mm_add_ps(_mm_mul_ps(r.x, r.y), _mm_mul_ps(r.w, r.z))), t),
                     _mm_mul_ps(_mm_mul_ps(two, _mm_sub_ps(_mm_mul_ps(r.x, r.z), _mm_mul_ps(r.w, r.y))), t),
                     _mm_add_ps(_mm_add_ps(xx, yy), _mm_add_ps(zz, ww))};
    const QuatRows turned = RowsMul(lanes.q, d);
    lanes.turned = {_mm_xor_ps(turned.x, flip), _mm_xor_ps(turned.y, flip), _mm_xor_ps(turned.z, flip),
                    _mm_xor_ps(turned.w, flip)};
}

// The second stage: each B keeps its orientation relative to A's parent, from the products
// before their normalisation (it is normalised once); then both are written.
void HoldTwistChildren(SkeletonPose& local, const int32_t* a, const int32_t* b, uint32_t n, TwistLanes& lanes)
{
    xform* x = local.m_X.begin();
    const __m128 identity = _mm_set_ps(1, 0, 0, 0);
    __m128 child[4];
    for (uint32_t k = 0; k < 4; ++k)
        child[k] = k < n ? Load(x[static_cast<uint32_t>(b[k])].q) : identity;
    const __m128 minus = Splat(-0.0f);
    const QuatRows& t = lanes.turned;
    const QuatRows held = RowsMul({_mm_xor_ps(t.x, minus), _mm_xor_ps(t.y, minus), _mm_xor_ps(t.z, minus), t.w},
                                  RowsMul(lanes.q, Rows(child[0], child[1], child[2], child[3])));
    QuatRows turned = RowsNormalize(t), kept = RowsNormalize(held);
    _MM_TRANSPOSE4_PS(turned.x, turned.y, turned.z, turned.w);
    _MM_TRANSPOSE4_PS(kept.x, kept.y, kept.z, kept.w);
    const __m128 turnedA[4] = {turned.x, turned.y, turned.z, turned.w}, keptB[4] = {kept.x, kept.y, kept.z, kept.w};
    for (uint32_t k = 0; k < n; ++k)
    {
        if ((lanes.kept >> k) & 1)
            continue;
        Store(x[static_cast<uint32_t>(a[k])].q, turnedA[k]);
        Store(x[static_cast<uint32_t>(b[k])].q, keptB[k]);
    }
}

void ScaleTwists(const Skeleton& skeleton, SkeletonPose& local, const int32_t* a, const int32_t* b,
                 const float* fractions, uint32_t n)
{
    TwistLanes lanes;
    TurnTwists(skeleton, local, a, fractions, n, lanes);
    HoldTwistChildren(local, a, b, n, lanes);
}
}

void DistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t boneA,
                         uint32_t boneB, const float4& fraction)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t na = human.m_HumanBoneIndex[boneA], nb = human.m_HumanBoneIndex[boneB];
    if (na < 0 || nb < 0)
        return; // a bone the human lacks: nothing to share the twist with
    if (TwistTurnsDirectly(skeleton, na, nb))
    {
        ScaleTwists(skeleton, local, &na, &nb, &fraction.x, 1);
        return;
    }
    const Frame f = CommonFrame(human, local, work, boneA, boneB);
    const float4 a0 = local.m_X[static_cast<uint32_t>(f.a)].q;
    const float4 held = work.m_X[static_cast<uint32_t>(f.b)].q;
    float4 m;
    BoneRotationToMuscles(m, skeleton, local, f.a);
    m.x *= fraction.x;
    MusclesToBoneRotation(skeleton, local, m, f.a);
    RealignBoneDirection(skeleton, a0, local.m_X[static_cast<uint32_t>(f.a)].q, f.a);
    HoldChild(skeleton, local, work, f, held);
}

namespace
{
struct TwistPair
{
    uint32_t a, b;
    float fraction;
};

// Whether the pairs (pair k and k + 4 on limb k) can run limb by limb in lockstep: each B
// the child of its A, and no limb touching a node of another (the A's parents set to the
// identity may be shared).
bool LimbsAreSeparate(const Human& human, const TwistPair* pairs)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    int32_t nodes[8][3];
    for (uint32_t k = 0; k < 8; ++k)
    {
        const int32_t a = human.m_HumanBoneIndex[pairs[k].a], b = human.m_HumanBoneIndex[pairs[k].b];
        if (a < 0 || b < 0 || skeleton.m_Node[static_cast<uint32_t>(b)].m_ParentId != a)
            return false;
        nodes[k][0] = a, nodes[k][1] = b, nodes[k][2] = skeleton.m_Node[static_cast<uint32_t>(a)].m_ParentId;
    }
    for (uint32_t k = 0; k < 8; ++k)
        for (uint32_t j = 0; j < 8; ++j)
            if (k % 4 != j % 4)
                for (int32_t node : nodes[k])
                    if (node == nodes[j][0] || node == nodes[j][1])
                        return false;
    return true;
}

// DistributeLimbTwist for one pair on each of the four limbs, each stage for all four
// before the next (so that the independent limbs overlap in the processor).
void DistributeLimbTwistBatch(const Human& human, SkeletonPose& local, SkeletonPose& work, const TwistPair* pairs)
{
    constexpr uint32_t n = 4;
    const Skeleton& skeleton = *human.m_Skeleton;
    int32_t a[n], b[n], parent[n];
    float fractions[n];
    bool alone = true;
    for (uint32_t k = 0; k < n; ++k)
    {
        a[k] = human.m_HumanBoneIndex[pairs[k].a];
        b[k] = human.m_HumanBoneIndex[pairs[k].b];
        parent[k] = skeleton.m_Node[static_cast<uint32_t>(a[k])].m_ParentId;
        fractions[k] = pairs[k].fraction;
        alone = alone && TwistTurnsDirectly(skeleton, a[k], b[k]);
    }
    if (alone)
    {
        ScaleTwists(skeleton, local, a, b, fractions, n);
        return;
    }
    float4 a0[n], held[n], m[n];
    // The frames: A and B relative to A's parent.
    for (uint32_t k = 0; k < n; ++k)
    {
        const uint32_t ua = static_cast<uint32_t>(a[k]);
        if (parent[k] >= 0)
        {
            work.m_X[static_cast<uint32_t>(parent[k])].q = float4(0, 0, 0, 1);
            work.m_X[ua].q = QuatNormalize(QuatMul(work.m_X[static_cast<uint32_t>(parent[k])].q, local.m_X[ua].q));
        }
        else
            work.m_X[ua].q = local.m_X[ua].q;
    }
    for (uint32_t k = 0; k < n; ++k)
    {
        const uint32_t ua = static_cast<uint32_t>(a[k]), ub = static_cast<uint32_t>(b[k]);
        held[k] = work.m_X[ub].q = QuatNormalize(QuatMul(work.m_X[ua].q, local.m_X[ub].q));
        a0[k] = local.m_X[ua].q;
    }
    BoneRotationsToMuscles(m, skeleton, local, a, n);
    for (uint32_t k = 0; k < n; ++k)
        m[k].x *= pairs[k].fraction;
    MusclesToBoneRotations(skeleton, local, m, a, n);
    RealignBoneDirections(skeleton, a0, local, a, n);
    // B keeps its orientation relative to A's parent.
    for (uint32_t k = 0; k < n; ++k)
    {
        const uint32_t ua = static_cast<uint32_t>(a[k]);
        work.m_X[ua].q = parent[k] >= 0
                             ? QuatNormalize(QuatMul(work.m_X[static_cast<uint32_t>(parent[k])].q, local.m_X[ua].q))
                             : local.m_X[ua].q;
    }
    for (uint32_t k = 0; k < n; ++k)
    {
        const uint32_t ua = static_cast<uint32_t>(a[k]), ub = static_cast<uint32_t>(b[k]);
        work.m_X[ub].q = held[k];
        local.m_X[ub].q = QuatNormalize(QuatMul(QuatConj(work.m_X[ua].q), held[k]));
    }
}

// The lower pairs of the four limbs, then the upper pairs.
struct TwistPairs
{
    TwistPair pairs[8];
};

TwistPairs LimbTwistPairs(const Human& human)
{
    return {{
        {kLeftLowerArm, kLeftHand, human.m_ForeArmTwist},     {kRightLowerArm, kRightHand, human.m_ForeArmTwist},
        {kLeftLowerLeg, kLeftFoot, human.m_LegTwist},         {kRightLowerLeg, kRightFoot, human.m_LegTwist},
        {kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist},     {kRightUpperArm, kRightLowerArm, human.m_ArmTwist},
        {kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist}, {kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist},
    }};
}
}

bool LimbTwistsSeparate(const Human& human)
{
    return LimbsAreSeparate(human, LimbTwistPairs(human).pairs);
}

bool LimbTwistsTurnDirectly(const Human& human)
{
    const TwistPairs all = LimbTwistPairs(human);
    for (const TwistPair& pair : all.pairs)
        if (!TwistTurnsDirectly(*human.m_Skeleton, human.m_HumanBoneIndex[pair.a], human.m_HumanBoneIndex[pair.b]))
            return false;
    return true;
}

void DistributeAllLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& work)
{
    DistributeAllLimbTwists(human, local, work, LimbTwistsSeparate(human));
}

void DistributeAllLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& work, bool separate)
{
    DistributeAllLimbTwists(human, local, work, separate, separate && LimbTwistsTurnDirectly(human));
}

void DistributeAllLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& work, bool separate,
                             bool turnDirectly)
{
    // Separate limbs share no bone, so the lower pairs of all four, then the upper pairs,
    // give what limb after limb gives.
    const TwistPairs all = LimbTwistPairs(human);
    const TwistPair* pairs = all.pairs;
    const Skeleton& skeleton = *human.m_Skeleton;
    int32_t a[8], b[8];
    float fractions[8];
    bool alone = turnDirectly;
    if (separate)
        for (uint32_t k = 0; k < 8; ++k)
        {
            a[k] = human.m_HumanBoneIndex[pairs[k].a], b[k] = human.m_HumanBoneIndex[pairs[k].b];
            fractions[k] = pairs[k].fraction;
            // A bone missing or between A and B (a flag worked out for another rig): limb
            // after limb; a bone without axes cannot be turned directly.
            separate = separate && ChildOf(skeleton, a[k], b[k]);
            alone = alone && separate && skeleton.m_Node[static_cast<uint32_t>(a[k])].m_AxesId >= 0;
        }
    if (separate)
    {
        if (alone)
        {
            // Each upper pair's B is its lower pair's A: the upper A's turn does not wait for
            // the lower pairs, only the upper B's hold does.
            TwistLanes lower, upper;
            TurnTwists(skeleton, local, a, fractions, 4, lower);
            TurnTwists(skeleton, local, a + 4, fractions + 4, 4, upper);
            HoldTwistChildren(local, a, b, 4, lower);
            HoldTwistChildren(local, a + 4, b + 4, 4, upper);
            return;
        }
        DistributeLimbTwistBatch(human, local, work, pairs);
        DistributeLimbTwistBatch(human, local, work, pairs + 4);
        return;
    }
    // A skeleton with other bones between the limb bones: limb after limb.
    for (uint32_t limb = 0; limb < 4; ++limb)
        for (const TwistPair& p : {pairs[limb], pairs[limb + 4]})
            DistributeLimbTwist(human, local, work, p.a, p.b, float4(p.fraction, p.fraction, p.fraction, p.fraction));
}

void RollMidBoneToGoal(const Human& human, SkeletonPose& local, SkeletonPose& work, uint32_t midBone,
                       uint32_t endBone)
{
    RollMidBonesToGoals(human, local, work, &midBone, &endBone, 1);
}

void RollMidBonesToGoals(const Human& human, SkeletonPose& local, SkeletonPose& work, const uint32_t* midBones,
                         const uint32_t* endBones, uint32_t count)
{
    RollMidBonesToGoals(human, local, work, midBones, endBones, count, nullptr);
}

void RollMidBonesToGoals(const Human& human, SkeletonPose& local, SkeletonPose& work, const uint32_t* midBones,
                         const uint32_t* endBones, uint32_t count, const float4 (*const* rest)[3])
{
    // Each stage for every limb before the next, so that the limbs' arithmetic overlaps.
    const Skeleton& skeleton = *human.m_Skeleton;
    constexpr uint32_t kMax = 4;
    for (uint32_t first = 0; first < count; first += kMax)
    {
        const uint32_t n = std::min(kMax, count - first);
        Frame f[kMax];
        Scratch<float4, kMax> a0, goal, restA;
        int32_t mids[kMax];
        for (uint32_t k = 0; k < n; ++k)
        {
            f[k] = CommonFrame(human, local, work, midBones[first + k], endBones[first + k]);
            mids[k] = f[k].a;
            const uint32_t a = static_cast<uint32_t>(f[k].a), b = static_cast<uint32_t>(f[k].b);
            a0[k] = local.m_X[a].q;
            goal[k] = work.m_X[b].q;
            restA[k] = rest ? (*rest[first + k])[0] : BoneRestRotation(skeleton, f[k].a);
            local.m_X[a].q = restA[k];
            local.m_X[b].q = rest ? (*rest[first + k])[1] : BoneRestRotation(skeleton, f[k].b);
        }
        for (uint32_t k = 0; k < n; ++k)
        {
            // Kept rest rotations come with B's rotation at rest (B under A, A's parent the
            // identity): the chain through the rest rotations just set.
            float4 atRest;
            if (rest)
                atRest = (*rest[first + k])[2];
            else
            {
                PoseChainRotationToGlobal(skeleton, local, work, f[k].b, f[k].a);
                atRest = work.m_X[static_cast<uint32_t>(f[k].b)].q;
            }
            local.m_X[static_cast<uint32_t>(f[k].a)].q = QuatNormalize(QuatMul(QuatMul(goal[k], QuatConj(atRest)), restA[k]));
        }
        RealignBoneDirections(skeleton, a0.data(), local, mids, n);
        for (uint32_t k = 0; k < n; ++k)
            HoldChild(skeleton, local, work, f[k], goal[k]);
    }
}

namespace
{
// Rows of three-vectors (x, y, z), a bone a lane.
struct VectorRows
{
    __m128 x, y, z;
};

[[gnu::always_inline]] inline VectorRows RowsCross(const VectorRows& a, const VectorRows& b)
{
    auto m = [](__m128 u, __m128 v) { return _mm_mul_ps(u, v); };
    return {_mm_sub_ps(m(a.y, b.z), m(a.z, b.y)), _mm_sub_ps(m(a.z, b.x), m(a.x, b.z)),
            _mm_sub_ps(m(a.x, b.y), m(a.y, b.x))};
}

[[gnu::always_inline]] inline __m128 RowsDot3(const VectorRows& a, const VectorRows& b)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
}

// Rotate lane by lane: (v + t q.w) + u x t with u = q.xyz and t = 2 u x v.
[[gnu::always_inline]] inline VectorRows RowsRotate(const QuatRows& q, const VectorRows& v)
{
    const VectorRows u{q.x, q.y, q.z};
    const VectorRows c = RowsCross(u, v);
    const __m128 two = Splat(2.0f);
    const VectorRows t{_mm_mul_ps(c.x, two), _mm_mul_ps(c.y, two), _mm_mul_ps(c.z, two)};
    const VectorRows d = RowsCross(u, t);
    return {_mm_add_ps(_mm_add_ps(v.x, _mm_mul_ps(t.x, q.w)), d.x),
            _mm_add_ps(_mm_add_ps(v.y, _mm_mul_ps(t.y, q.w)), d.y),
            _mm_add_ps(_mm_add_ps(v.z, _mm_mul_ps(t.z, q.w)), d.z)};
}

[[gnu::always_inline]] inline __m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// TurnBetween lane by lane: the turn of the bone direction v onto u (opposite directions a
// half turn about an axis perpendicular to the bone), normalised.
[[gnu::always_inline]] inline QuatRows RowsTurnBetween(const VectorRows& u, const VectorRows& v)
{
    const __m128 zero = Zero(), one = Splat(1.0f);
    const __m128 lengths = _mm_mul_ps(RowsDot3(u, u), RowsDot3(v, v));
    const __m128 root = _mm_and_ps(_mm_cmpgt_ps(lengths, zero), _mm_sqrt_ps(lengths));
    const VectorRows c = RowsCross(v, u);
    QuatRows r{c.x, c.y, c.z, _mm_add_ps(RowsDot3(v, u), root)};
    // std::max(lengths, 1e-30f): max_ps gives its second operand for a NaN length, as std::max does.
    const __m128 bound = _mm_mul_ps(Splat(1e-12f), _mm_max_ps(Splat(1e-30f), lengths));
    const __m128 opposite =
        _mm_cmple_ps(_mm_add_ps(RowsDot3({r.x, r.y, r.z}, {r.x, r.y, r.z}), _mm_mul_ps(r.w, r.w)), bound);
    if (_mm_movemask_ps(opposite))
    {
        const __m128 alongX = _mm_cmplt_ps(_mm_andnot_ps(Splat(-0.0f), v.x),
                                           _mm_mul_ps(Splat(0.9f), _mm_sqrt_ps(RowsDot3(v, v))));
        const VectorRows p = RowsCross(v, {_mm_and_ps(alongX, one), _mm_andnot_ps(alongX, one), zero});
        r = {Select(opposite, p.x, r.x), Select(opposite, p.y, r.y), Select(opposite, p.z, r.z),
             Select(opposite, zero, r.w)};
    }
    return RowsNormalize(r);
}
}

void RollLimbMidBonesInLanes(const BodyMuscleLanes& lanes, SkeletonPose& local, SkeletonPose& work, uint32_t limbs)
{
    limbs &= 15;
    if (!limbs)
        return;
    // Lanes of limbs not asked for read the first asked limb's bones and are not written.
    const uint32_t any = static_cast<uint32_t>(__builtin_ctz(limbs));
    auto lane = [&](uint32_t k) { return (limbs >> k) & 1 ? k : any; };
    xform* L = local.m_X.begin();
    xform* W = work.m_X.begin();
    auto rows = [&](auto&& value) { return Rows(value(lane(0)), value(lane(1)), value(lane(2)), value(lane(3))); };
    auto node = [](int32_t n) { return static_cast<uint32_t>(n); };
    const QuatRows a0 = rows([&](uint32_t k) { return Load(L[node(lanes.limbMidNodes[k])].q); });
    const QuatRows end = rows([&](uint32_t k) { return Load(L[node(lanes.limbEndNodes[k])].q); });
    const QuatRows restA = rows([&](uint32_t k) { return Load(lanes.limbRestRotations[k][0]); });
    const QuatRows atRest = rows([&](uint32_t k) { return Load(lanes.limbRestRotations[k][2]); });
    const QuatRows post = rows([&](uint32_t k) { return Load(lanes.limbMidPost[k]); });
    const __m128 zero = Zero(), one = Splat(1.0f), minus = Splat(-0.0f);
    const QuatRows identity{zero, zero, zero, one};
    auto conjugate = [&minus](const QuatRows& q) {
        return QuatRows{_mm_xor_ps(q.x, minus), _mm_xor_ps(q.y, minus), _mm_xor_ps(q.z, minus), q.w};
    };
    // The end's rotation relative to the mid's parent: its goal.
    const QuatRows goal = RowsMul(RowsMul(identity, a0), end);
    // The mid turned so that the end at rest reaches the goal, then its bone direction
    // brought back to where it was (its roll about the bone kept).
    QuatRows x = RowsNormalize(RowsMul(RowsMul(goal, conjugate(atRest)), restA));
    const VectorRows axis{one, zero, zero};
    const VectorRows u = RowsRotate(RowsMul(a0, post), axis), v = RowsRotate(RowsMul(x, post), axis);
    x = RowsNormalize(RowsMul(RowsTurnBetween(u, v), x));
    // The end keeps the goal relative to the mid's parent.
    QuatRows mid = RowsMul(identity, x);
    QuatRows held = RowsNormalize(RowsMul(conjugate(mid), goal));
    QuatRows g = goal;
    _MM_TRANSPOSE4_PS(x.x, x.y, x.z, x.w);
    _MM_TRANSPOSE4_PS(held.x, held.y, held.z, held.w);
    _MM_TRANSPOSE4_PS(mid.x, mid.y, mid.z, mid.w);
    _MM_TRANSPOSE4_PS(g.x, g.y, g.z, g.w);
    const __m128 xs[4] = {x.x, x.y, x.z, x.w}, helds[4] = {held.x, held.y, held.z, held.w};
    const __m128 mids[4] = {mid.x, mid.y, mid.z, mid.w}, goals[4] = {g.x, g.y, g.z, g.w};
    for (uint32_t k = 0; k < 4; ++k)
        if ((limbs >> k) & 1)
        {
            Store(W[node(lanes.limbMidParents[k])].q, _mm_set_ps(1, 0, 0, 0));
            Store(W[node(lanes.limbMidNodes[k])].q, mids[k]);
            Store(W[node(lanes.limbEndNodes[k])].q, goals[k]);
            Store(L[node(lanes.limbMidNodes[k])].q, xs[k]);
            Store(L[node(lanes.limbEndNodes[k])].q, helds[k]);
        }
}

void ApplyLimbGoalRotation(const Human& human, const float4& goalRotation, uint32_t goal, SkeletonPose& local,
                           const SkeletonPose& modelSpace, SkeletonPose& work)
{
    ApplyLimbGoalRotations(human, &goalRotation, &goal, 1, local, modelSpace, work);
}

void ApplyLimbGoalRotations(const Human& human, const float4* goalRotations, const uint32_t* goals, uint32_t count,
                            SkeletonPose& local, const SkeletonPose& modelSpace, SkeletonPose& work,
                            const BodyMuscleLanes* lanes)
{
    const bool kept = lanes && lanes->limbRest;
    const Skeleton& skeleton = *human.m_Skeleton;
    constexpr uint32_t kMax = 4;
    for (uint32_t first = 0; first < count; first += kMax)
    {
        const uint32_t n = std::min(kMax, count - first);
        uint32_t mids[kMax], ends[kMax];
        const float4 (*rest[kMax])[3];
        for (uint32_t k = 0; k < n; ++k)
        {
            rest[k] = kept ? &lanes->limbRestRotations[goals[first + k]] : nullptr;
            const LimbGoalBones& row = kLimbGoalTable[goals[first + k]];
            const uint32_t end = static_cast<uint32_t>(human.m_HumanBoneIndex[row.end]);
            const int32_t parent = skeleton.m_Node[end].m_ParentId;
            const float4 parentQ = parent >= 0 ? modelSpace.m_X[static_cast<uint32_t>(parent)].q : float4(0, 0, 0, 1);
            local.m_X[end].q = QuatNormalize(QuatMul(QuatConj(parentQ), goalRotations[first + k]));
            mids[k] = row.mid, ends[k] = row.end;
        }
        if (lanes && lanes->limbRoll)
        {
            uint32_t limbs = 0;
            for (uint32_t k = 0; k < n; ++k)
                limbs |= 1u << goals[first + k];
            RollLimbMidBonesInLanes(*lanes, local, work, limbs);
        }
        else
            RollMidBonesToGoals(human, local, work, mids, ends, n, kept ? rest : nullptr);
    }
}
}
