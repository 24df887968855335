/*
 * Converts a normalized human pose into a pose of the human's skeleton, and limits how fast a foot
 * goal may travel. RetargetHumanPose drives the first part: it scales root and goals into the
 * world, folds the muscles of absent bones, converts muscles to local rotations and builds global
 * positions from them. The hips come after that, because placing them needs the mass centre and
 * body frame measured on those positions. The mass centre reduces to one weight per bone, which
 * depends on no pose. StabilizeFootGoal works on goals in the output pose and keeps the last
 * placed foot in the runtime memory.
 */
#include "runtime/animation/kinetra/Retarget.h"

#include "runtime/animation/kinetra/HumanPoseBlend.h"
#include "runtime/animation/kinetra/Muscles.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"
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

float Length4(const float4& v)
{
    const float s = Dot4(v, v);
    return s == 0 ? 0.0f : std::sqrt(s);
}

float4 Normalize4(const float4& v)
{
    return Scale(v, ToFloat4(ReciprocalSqrt(_mm_set1_ps(Dot4(v, v)))).x);
}

bool Has(const Human& human, uint32_t bone)
{
    return human.m_HumanBoneIndex[bone] >= 0;
}

// Needs a bone the human has: an index of -1 would turn into 4294967295 in the cast.
float4 P(const Human& human, const SkeletonPose& global, uint32_t bone)
{
    return global.m_X[static_cast<uint32_t>(human.m_HumanBoneIndex[bone])].t;
}

// The rotation of the orthonormal frame with columns x, y, z (unit up to rounding: the
// caller normalises what it makes of it).
float4 MatrixRotation(const float4& x, const float4& y, const float4& z)
{
    // Each branch divides by four times one quaternion component, picked so that it stays well
    // away from zero. Identity axes give trace 3, s = 4 and w = 1. A half turn about y gives trace
    // -1, where the first formula would divide by zero; y.y = 1 selects the third branch instead,
    // with s = 4 and y = 1.
    const float trace = x.x + y.y + z.z;
    float4 q;
    if (trace > 0)
    {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = float4((y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s);
    }
    else if (x.x > y.y && x.x > z.z)
    {
        const float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2;
        q = float4(0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s);
    }
    else if (y.y > z.z)
    {
        const float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2;
        q = float4((y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s);
    }
    else
    {
        const float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2;
        q = float4((z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s);
    }
    return q;
}

// Twice the arctangent of each vector component over w, in radians. The ratio makes q and -q give
// the same angles. A quarter turn about y has y = w, so its angle is 2 * atan(1), about 1.5708. A
// zero w is replaced by a tiny one, which yields nearly pi rather than a division by zero.
float4 Angles(const float4& q)
{
    const float w = q.w == 0 ? 1e-6f : q.w;
    const float r = Reciprocal(w);
    return float4(2 * std::atan(q.x * r), 2 * std::atan(q.y * r), 2 * std::atan(q.z * r), 0);
}
}

void FoldMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    auto& m = pose.m_DoFArray;
    // Clearing the source after adding it makes a second fold of the same pose a no-op, and keeps
    // the amount from counting twice.
    auto fold = [&m](uint32_t to, uint32_t from, float share) {
        m[to] += share * m[from];
        m[from] = 0;
    };
    if (!Has(human, kNeck))
        for (uint32_t i = 0; i < 3; ++i)
            fold(9 + i, 6 + i, 1.0f);
    if (!Has(human, kChest))
        for (uint32_t i = 0; i < 3; ++i)
            fold(0 + i, 3 + i, 1.0f);
    if (!Has(human, kLeftShoulder))
    {
        // Only part of a shoulder muscle is passed on: a value of 0.4 in 34 adds 0.06 to 36.
        fold(36, 34, 0.15f);
        fold(37, 35, 0.28125f);
    }
    if (!Has(human, kRightShoulder))
    {
        fold(45, 43, 0.15f);
        fold(46, 44, 0.28125f);
    }
}

namespace
{
void BodyBonesToSkeletonRotations(const Human& human, const HumanPose& pose, SkeletonPose& local);
}

// Both body paths write into `local`, so it must already hold a full pose: translations and
// undriven nodes keep what the caller put there. Lanes with a zero count fall back to the
// bone-by-bone path.
void HumanPoseToSkeletonRotations(const Human& human, const HumanPose& pose, SkeletonPose& local,
                                  const BodyMuscleLanes* lanes)
{
    if (lanes && lanes->count)
        BodyMusclesToRotations(*lanes, pose, local);
    else
        BodyBonesToSkeletonRotations(human, pose, local);
    if (human.m_HasLeftHand && human.m_LeftHand)
        ApplyHandMuscles(*human.m_LeftHand, *human.m_Skeleton, pose.m_LeftHandPose, local);
    if (human.m_HasRightHand && human.m_RightHand)
        ApplyHandMuscles(*human.m_RightHand, *human.m_Skeleton, pose.m_RightHandPose, local);
}

namespace
{
void BodyBonesToSkeletonRotations(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    // All body bones in one batch: each bone's rotation depends only on its own muscles.
    Scratch<float4, kHumanBoneCount> muscles;
    int32_t nodes[kHumanBoneCount];
    uint32_t count = 0;
    // Starts at 1 because the hips take no muscles. Absent bones are skipped and the rest packed,
    // so entry i of `muscles` and entry i of `nodes` always describe the same bone.
    for (uint32_t b = 1; b < kHumanBoneCount; ++b)
        if (human.m_HumanBoneIndex[b] >= 0)
        {
            muscles[count] = BodyBoneMuscles(pose, b);
            nodes[count++] = human.m_HumanBoneIndex[b];
        }
    MusclesToBoneRotations(*human.m_Skeleton, local, muscles.data(), nodes, count);
}
}

namespace
{
// The bones whose positions make up a bone's centre, with their shares.
struct CentreTerms
{
    uint32_t count;
    uint32_t bones[4];
    float shares[4];
};

// The shares of every case add up to 1, so a centre moves exactly as far as the body does. A limb
// segment is the midpoint of its two joints, while bones without a case, such as the feet, count
// at their own position. Torso cases depend on which optional bones exist.
CentreTerms BoneCentreTerms(const Human& human, uint32_t bone)
{
    auto mean2 = [](uint32_t a, uint32_t b) { return CentreTerms{2, {a, b, 0, 0}, {0.5f, 0.5f, 0, 0}}; };
    auto mean3 = [](uint32_t a, uint32_t b, uint32_t c) {
        return CentreTerms{3, {a, b, c, 0}, {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 0}};
    };
    switch (bone)
    {
    case kHips: return mean3(1, 2, 7);
    case kLeftUpperLeg: return mean2(1, 3);
    case kRightUpperLeg: return mean2(2, 4);
    case kLeftLowerLeg: return mean2(3, 5);
    case kRightLowerLeg: return mean2(4, 6);
    case kSpine:
        // Without a chest the spine stands for the whole upper torso, so the upper arms (13, 14)
        // take 0.9 of the centre and the spine joint only 0.1.
        return Has(human, kChest) ? mean2(7, 8) : CentreTerms{3, {7, 13, 14, 0}, {0.1f, 0.45f, 0.45f, 0}};
    case kChest:
        if (Has(human, kNeck) && Has(human, kLeftShoulder) && Has(human, kRightShoulder))
            return CentreTerms{4, {8, 9, 11, 12}, {0.25f, 0.25f, 0.25f, 0.25f}};
        return mean3(8, 13, 14);
    case kNeck: return mean2(9, 10);
    case kLeftShoulder: return mean2(11, 13);
    case kRightShoulder: return mean2(12, 14);
    case kLeftUpperArm: return mean2(13, 15);
    case kRightUpperArm: return mean2(14, 16);
    case kLeftLowerArm: return mean2(15, 17);
    case kRightLowerArm: return mean2(16, 18);
    default: return CentreTerms{1, {bone, 0, 0, 0}, {1, 0, 0, 0}};
    }
}

// sum of weights[b] P(b) over the bones the human has.
float4 WeightedBonePositions(const Human& human, const SkeletonPose& global, const float* weights)
{
    // Four running sums, so that the additions do not wait on each other one by one.
    __m128 sum[4] = {Zero(), Zero(), Zero(), Zero()};
    // The presence test must come before P, which cannot take an absent bone. Zero weights are
    // skipped to save the work.
    for (uint32_t b = 0; b < kHumanBoneCount; ++b)
        if (Has(human, b) && weights[b] != 0)
            sum[b % 4] = MultiplyAdd(sum[b % 4], Load(P(human, global, b)), Splat(weights[b]));
    return ToFloat4(_mm_add_ps(_mm_add_ps(sum[0], sum[1]), _mm_add_ps(sum[2], sum[3])));
}
}

float4 BoneCenter(const Human& human, const SkeletonPose& global, uint32_t bone)
{
    float weights[kHumanBoneCount] = {};
    const CentreTerms terms = BoneCentreTerms(human, bone);
    for (uint32_t k = 0; k < terms.count; ++k)
        weights[terms.bones[k]] += terms.shares[k];
    return WeightedBonePositions(human, global, weights);
}

// Swaps the order of summation: instead of computing each bone's centre and weighting it by mass,
// each mass is handed to the joints that define the centre. A left upper leg of mass 10 gives 5 to
// bone 1 and 5 to bone 3. Several bones add to the same joint, hence the clearing first.
void BodyMassCenterWeights(const Human& human, float* weights)
{
    std::fill_n(weights, kHumanBoneCount, 0.0f);
    float mass = 0;
    for (uint32_t b = 0; b < kHumanBoneCount; ++b)
        if (Has(human, b))
        {
            const CentreTerms terms = BoneCentreTerms(human, b);
            for (uint32_t k = 0; k < terms.count; ++k)
                weights[terms.bones[k]] += terms.shares[k] * human.m_HumanBoneMass[b];
            mass += human.m_HumanBoneMass[b];
        }
    // Dividing by the total mass turns the sums into an average, so the scale of the mass values
    // does not matter.
    const float r = ReciprocalClamped(float4(mass, mass, mass, mass)).x;
    for (uint32_t b = 0; b < kHumanBoneCount; ++b)
        weights[b] *= r;
}

float4 BodyMassCenter(const Human& human, const SkeletonPose& global, const float* weights)
{
    return WeightedBonePositions(human, global, weights);
}

float4 BodyMassCenter(const Human& human, const SkeletonPose& global)
{
    float weights[kHumanBoneCount];
    BodyMassCenterWeights(human, weights);
    return BodyMassCenter(human, global, weights);
}

// Reads both upper legs (1, 2) and both upper arms (13, 14) without a presence test, so the human
// must have them. Up runs from the middle of the legs to the middle of the arms; right sums the
// leg line and the arm line, which averages out a twist between hips and shoulders.
float4 BodyFrameRotation(const Human& human, const SkeletonPose& global)
{
    auto p = [&](uint32_t b) { return P(human, global, b); };
    const float4 up = Normalize4(Sub(Scale(Add(p(13), p(14)), 0.5f), Scale(Add(p(1), p(2)), 0.5f)));
    const float4 right = Normalize4(Add(Sub(p(2), p(1)), Sub(p(14), p(13))));
    const float4 front = Cross(right, up);
    // The measured right need not be perpendicular to up, so the x axis is rebuilt from up and
    // front; up is the axis kept as measured.
    const float4 x = Cross(up, front);
    const float4 q = MatrixRotation(x, up, front);
    // Takes out the human's own root rotation, so a body whose frame equals m_RootX.q yields the
    // identity.
    return QuatNormalize(QuatMul(q, QuatConj(human.m_RootX.q)));
}

void RetargetHumanPose(const Human& human, const HumanPose& source, const HumanPose* reference, const xform& avatarX,
                       HumanPose& destination, SkeletonPose& local, SkeletonPose& global, const float* massWeights,
                       const BodyMuscleLanes* muscleLanes)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    CopyHumanPose(destination, source, false);
    xform root = destination.m_RootX;
    // Scaling precedes the avatar's placement: the pose is in normalized units, and the avatar's
    // translation must not be multiplied by the human's size.
    root.t = Scale(root.t, human.m_Scale);
    destination.m_RootX = Compose(avatarX, root);
    for (uint32_t k = 0; k < HumanPose::kGoalCount; ++k)
    {
        xform goal = source.m_GoalArray[k].m_X;
        goal.t = Scale(goal.t, human.m_Scale);
        goal = Compose(avatarX, goal);
        if (k < 2)
        {
            const int32_t node = human.m_HumanBoneIndex[k == 0 ? kLeftFoot : kRightFoot];
            const int32_t axes = node >= 0 ? skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId : -1;
            if (axes >= 0)
            {
                const float length = skeleton.m_AxesArray[static_cast<uint32_t>(axes)].m_Length;
                // Shifts a foot goal along its own negative x axis by the foot's length. This
                // follows the composition with the avatar, so goal.q and goal.s already include
                // the avatar's rotation and scale. Hand goals, and feet without axes, stay where
                // they are.
                goal.t = Add(goal.t, Rotate(goal.q, Mul(goal.s, float4(-length, 0, 0, 0))));
            }
        }
        destination.m_GoalArray[k].m_X = goal;
    }
    // Starts from the human's stored pose, since the muscle step supplies rotations only for the
    // bones it drives.
    CopySkeletonPoseXforms(*human.m_SkeletonPose, local);
    FoldMissingBoneMuscles(human, destination);
    HumanPoseToSkeletonRotations(human, destination, local, muscleLanes);
    UnitLocalPoseToGlobal(skeleton, local, global);
    const float4 centre = massWeights ? BodyMassCenter(human, global, massWeights) : BodyMassCenter(human, global);
    const float4 frame = BodyFrameRotation(human, global);
    const uint32_t hips = static_cast<uint32_t>(human.m_HumanBoneIndex[kHips]);
    // Expresses the hips relative to the measured centre and frame, which moves the mass centre to
    // the origin and turns the body frame to the identity. The root written to node 0 then decides
    // where the body's centre lands, not where the hips land.
    local.m_X[hips].t = Rotate(QuatConj(frame), Sub(global.m_X[hips].t, centre));
    local.m_X[hips].q = QuatNormalize(QuatMul(QuatConj(frame), global.m_X[hips].q));
    local.m_X[hips].s = global.m_X[hips].s;
    if (reference)
    {
        // The hips stay as measured from the source while the other rotations are redone from the
        // reference. The muscles just copied are unfolded, so they need their own fold.
        CopyHumanPose(destination, *reference, true);
        FoldMissingBoneMuscles(human, destination);
        HumanPoseToSkeletonRotations(human, destination, local, muscleLanes);
    }
    // Set last, because the measurement above must see the body without the world root; otherwise
    // the root would be taken out again with the centre.
    local.m_X[0] = destination.m_RootX;
}

void StabilizeFootGoal(int side, const AvatarConstant& avatar, const AvatarInput& input,
                       AvatarRuntimeMemory& memory, AvatarWorkspace& workspace, AvatarOutput& output)
{
    const Human& human = *avatar.m_Human;
    HumanGoal& goal = output.m_FullPose->m_GoalArray[side == 1 ? 0 : 1];
    xform& previous = side == 1 ? memory.m_LeftFootX : memory.m_RightFootX;
    const float footLinear = side == 1 ? workspace.m_FootSpeeds.x : workspace.m_FootSpeeds.z;
    const float footAngular = side == 1 ? workspace.m_FootSpeeds.y : workspace.m_FootSpeeds.w;
    // The weights go to full whether or not the stabilization below runs.
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    const xform& x = memory.m_AvatarX;
    const float dt = input.m_DeltaTime;
    // A frame without time gives no speeds: the feet are left as the pose has them.
    if (input.m_StabilizeFeet && !memory.m_FirstEval && dt != 0)
    {
        const xform& w = workspace.m_AvatarXAfterMotion;
        // The avatar's movement over this frame, seen from its placement before the motion;
        // divided by dt it gives the speed the root adds to the foot's own.
        const float4 dq = QuatNormalize(QuatMul(QuatConj(x.q), w.q));
        const float4 dtr = Rotate(QuatConj(x.q), Sub(w.t, x.t));
        const float vT = Length4(dtr) / dt;
        const float vR = Length4(Angles(dq)) / dt;
        const xform& f = previous;
        float4 d = Rotate(QuatConj(f.q), Sub(goal.m_X.t, f.t));
        const float n = Length4(d);
        if (n > 0)
        {
            // The speed the foot may have. At or below 0.1 it is held still, and above 1 the
            // allowance doubles so that fast motion is hardly restrained.
            float a = vT + footLinear > 0.1f ? vT + footLinear : 0.0f;
            if (a > 1.0f)
                a *= 2;
            const float s = n / dt;
            // Capping the allowance at the needed speed keeps the scale at 1 or less, so the foot
            // never overshoots. For n = 0.05 and dt = 0.02 the need is 2.5: an allowance of 0.6
            // moves the foot 0.24 of the way, while a sum of 1.5 doubles to 3 and lets it arrive.
            if (s < a)
                a = s;
            d = Scale(d, a / s);
        }
        float4 r = QuatNormalize(QuatMul(QuatConj(f.q), goal.m_X.q));
        float4 e = Angles(r);
        const float m = Length4(e);
        if (m > 0)
        {
            // The same rule for turning, in radians per second.
            float b = vR + footAngular > 0.1745329201221466f ? vR + footAngular : 0.0f;
            if (b > 1.7453292608261108f)
                b *= 2;
            const float s = m / dt;
            if (s < b)
                b = s;
            e = Scale(e, b / s);
            // Undoes Angles: the tangents of the half angles with w = 1 are the quaternion up to
            // its length.
            const float4 t = ToFloat4(TanHalfLanes(Load(e)));
            r = QuatNormalize(float4(t.x, t.y, t.z, 1));
        }
        xform placed;
        placed.t = Add(f.t, Rotate(f.q, Mul(f.s, d)));
        placed.t.w = 0;
        placed.q = QuatNormalize(QuatMul(f.q, r));
        placed.s = f.s;
        // Stored before the sideways spacing below is added; otherwise that offset would pile up
        // frame after frame.
        previous = placed;
        goal.m_X = placed;
    }
    // Spreads the feet along the goal's own z axis, left to the negative side and right to the
    // positive. Only x and z are applied, so a tilted foot does not change height.
    const float k = (side == 1 ? -1.0f : 1.0f) * human.m_Scale * human.m_FeetSpacing;
    const float4 o = Rotate(goal.m_X.q, float4(0, 0, k, 0));
    goal.m_X.t.x += x.s.x * o.x;
    goal.m_X.t.z += x.s.z * o.z;
}
}
