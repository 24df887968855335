/*
 * Turns a clip's sampled curve values into a human pose and the root motion that goes with it.
 * ReadPose fills a pose from sampled or start values, and the pose operations work on root, goals
 * and muscles part by part. EvaluateHumanClip ties them together: it reads the pose, finds the
 * motion frames at the previous, current and target times, blends the loop, moves the pose into
 * the current frame and then mirrors. It reads the previous root and feet from the motion output
 * before overwriting the feet, and leaves a reading in the sampling state for the next evaluation.
 */
#include "runtime/animation/kinetra/HumanClip.h"

#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/RootMotion.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kinetra
{
using namespace math;

namespace
{
constexpr uint32_t kGoals = HumanPose::kGoalCount;
constexpr uint32_t kFingers = HandPose::kDoFCount;
constexpr uint32_t kBody = HumanPose::kDoFCount;
// Quaternions in x, y, z, w order with w = 0, so each is a turn of 180 degrees about its axis.
// Mirrored goals are multiplied by one of them on the right, that is, in the goal's own frame.
const float4 kHalfTurnY(0, 1, 0, 0);
const float4 kHalfTurnZ(0, 0, 1, 0);

// The read callback maps a curve number to a value, so sampled and start values share one channel
// layout. It is called just for channels that have a curve; a negative index yields the channel's
// default instead.
template <class Read>
void ReadPose(const ClipMuscleConstant& clip, HumanPose& pose, Read&& read)
{
    auto value = [&](uint32_t channel, float absent) {
        const int32_t curve = clip.m_IndexArray[channel];
        return curve < 0 ? absent : read(static_cast<uint32_t>(curve));
    };
    auto transform = [&](uint32_t e, xform& x) {
        x.t = float4(value(e, 0), value(e + 1, 0), value(e + 2, 0), 0);
        // The four components come from separate curves, so together they need not have unit
        // length. The default of 1 for w makes a rotation without curves the identity.
        x.q = QuatNormalize(float4(value(e + 3, 0), value(e + 4, 0), value(e + 5, 0), value(e + 6, 1)));
    };
    transform(kRootChannel, pose.m_RootX);
    pose.m_RootX.s = float4(1, 1, 1, 1);
    for (uint32_t g = 0; g < kGoals; ++g)
        transform(kGoalChannel + 7 * g, pose.m_GoalArray[g].m_X);
    for (uint32_t i = 0; i < kBody; ++i)
        pose.m_DoFArray[i] = value(kBodyMuscleChannel + i, 0);
    for (uint32_t i = 0; i < kFingers; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = value(kLeftFingerChannel + i, 0);
        pose.m_RightHandPose.m_DoFArray[i] = value(kRightFingerChannel + i, 0);
    }
}

// Each element is read from a and b before the same element of out is written, so out may be
// either input.
template <class F>
void ForEachMuscle(HumanPose& out, const HumanPose& a, const HumanPose& b, F&& f)
{
    for (uint32_t i = 0; i < kBody; ++i)
        out.m_DoFArray[i] = f(a.m_DoFArray[i], b.m_DoFArray[i]);
    for (uint32_t i = 0; i < kFingers; ++i)
    {
        out.m_LeftHandPose.m_DoFArray[i] = f(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i]);
        out.m_RightHandPose.m_DoFArray[i] = f(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i]);
    }
}

xform Weighted(const xform& x, float w)
{
    return WeightedXform(x, w);
}

// normalize(q.xyz / w', 1) with w' = q.w, or 1e-6 for a w of exactly 0: the same
// rotation with w >= 0.
float4 PositiveHemisphere(const float4& q)
{
    // A negative w gives a negative r, which flips the vector part while w becomes 1. For (0, 0.6,
    // 0, -0.8), r is -1.25, the product is (0, -0.75, 0, 1) and the result is (0, -0.6, 0, 0.8).
    const float w = q.w == 0.0f ? 9.99999997e-07f : q.w;
    const float r = ReciprocalClamped(float4(w, w, w, w)).x;
    return QuatNormalize(float4(q.x * r, q.y * r, q.z * r, 1));
}

// The n-th power of a unit-scale transform by repeated squaring.
xform Power(xform c, int64_t n)
{
    // For n = 5, binary 101, the first round takes c, the second only squares and the third takes
    // the fourth power. The factors are powers of one transform, so their order does not matter.
    // An n of 0 or less returns the identity.
    xform result;
    while (n > 0)
    {
        if (n & 1)
            result = ComposeRT(result, c);
        c = ComposeRT(c, c);
        n >>= 1;
    }
    return result;
}

}

bool HasMotionCurves(const ClipMuscleConstant& clip)
{
    // One animated channel is enough to switch the whole clip to motion curves; the other channels
    // then read their defaults.
    for (uint32_t i = 0; i < 7; ++i)
        if (clip.m_IndexArray[kMotionChannel + i] >= 0)
            return true;
    return false;
}

void HumanPoseFromClipValues(const ClipMuscleConstant& clip, const float* values, HumanPose& pose)
{
    ReadPose(clip, pose, [values](uint32_t curve) { return values[curve]; });
}

void ClipStartHumanPose(const ClipMuscleConstant& clip, const BlobArray<ValueDelta>& startValues, HumanPose& pose)
{
    ReadPose(clip, pose, [&startValues](uint32_t curve) {
        return curve < startValues.count ? startValues[curve].m_Start : 0.0f;
    });
}

void HumanPoseMultiply(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    // Each goal is composed with its own counterpart and not with the root, so goals stay relative
    // to whatever they were relative to before.
    out.m_RootX = Compose(a.m_RootX, b.m_RootX);
    for (uint32_t g = 0; g < kGoals; ++g)
        out.m_GoalArray[g].m_X = Compose(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    ForEachMuscle(out, a, b, [](float x, float y) { return x + y; });
}

void HumanPoseWeight(HumanPose& out, const HumanPose& pose, float weight)
{
    const float4 w(weight, weight, weight, weight);
    WeightXform(out.m_RootX, pose.m_RootX, w);
    for (uint32_t g = 0; g < kGoals; ++g)
        WeightXform(out.m_GoalArray[g].m_X, pose.m_GoalArray[g].m_X, w);
    // The helper wants two inputs, so the pose is passed twice and the second value is ignored.
    ForEachMuscle(out, pose, pose, [weight](float x, float) { return x * weight; });
}

void HumanPoseDifference(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    // Undoes HumanPoseMultiply: composing the base with d gives x back. The translation is turned
    // into the base's frame because Compose will turn it out again. Scales are not read, so this
    // holds for unit scales.
    auto difference = [](const xform& x, const xform& base) {
        xform d;
        d.t = Rotate(QuatConj(base.q), Sub(x.t, base.t));
        d.q = QuatNormalize(QuatMul(QuatConj(base.q), x.q));
        return d;
    };
    out.m_RootX = difference(a.m_RootX, b.m_RootX);
    for (uint32_t g = 0; g < kGoals; ++g)
        out.m_GoalArray[g].m_X = difference(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    ForEachMuscle(out, a, b, [](float x, float y) { return x - y; });
}

void MirrorHumanPose(HumanPose& pose)
{
    // A reflection across x = 0 negates x in positions and the y and z parts of rotations, since
    // turns about those axes reverse while turns about X do not.
    pose.m_RootX.t.x = -pose.m_RootX.t.x;
    pose.m_RootX.q = float4(pose.m_RootX.q.x, -pose.m_RootX.q.y, -pose.m_RootX.q.z, pose.m_RootX.q.w);
    // Goals 0 and 1 change places, as do 2 and 3, before the loop reflects each one. The half
    // turns below depend on the index, but both goals of a pair use the same one.
    std::swap(pose.m_GoalArray[0], pose.m_GoalArray[1]);
    std::swap(pose.m_GoalArray[2], pose.m_GoalArray[3]);
    for (uint32_t g = 0; g < kGoals; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        x.t.x = -x.t.x;
        const float4 m(x.q.x, -x.q.y, -x.q.z, x.q.w);
        // The half turn h also makes mirroring its own inverse. Reflecting h gives -h, so a second
        // mirror yields q * (-h) * h, and because h * h is -1 this is q again.
        x.q = QuatMul(m, g < 2 ? kHalfTurnY : kHalfTurnZ);
    }
    // The first 18 muscles have no partner on the other side: they keep their place, and those
    // marked -1 change direction.
    static const float kSigns[18] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (uint32_t i = 0; i < 18; ++i)
        pose.m_DoFArray[i] *= kSigns[i];
    // From here on muscles are paired, 18 to 25 with 26 to 33 and 34 to 42 with 43 to 51. They are
    // exchanged without a sign change, so a paired muscle must mean the same movement on both
    // sides.
    for (uint32_t i = 0; i < 8; ++i)
        std::swap(pose.m_DoFArray[18 + i], pose.m_DoFArray[26 + i]);
    for (uint32_t i = 0; i < 9; ++i)
        std::swap(pose.m_DoFArray[34 + i], pose.m_DoFArray[43 + i]);
    std::swap(pose.m_LeftHandPose.m_DoFArray, pose.m_RightHandPose.m_DoFArray);
}

void WeightXform(xform& out, const xform& x, const float4& weight)
{
    out.t = Mul(x.t, weight);
    // Scaling the vector part against a fixed w scales the tangent of the half angle, not the
    // angle. A 90 degree turn at weight 0.5 has a half-angle tangent of 0.5 and comes out near 53
    // degrees, not 45.
    out.q = QuatNormalize(float4(x.q.x * weight.x, x.q.y * weight.y, x.q.z * weight.z, x.q.w));
    out.s = float4(1, 1, 1, 1);
}

float4 YawRotation(const float4& q)
{
    return QuatNormalize(float4(0, q.y, 0, q.w));
}

namespace
{
float ReferenceHeight(const ClipMuscleConstant& clip, const xform& root, const xform& leftFoot,
                      const xform& rightFoot)
{
    // The feet are not read in this case, so callers may pass default transforms for them.
    if (!clip.m_HeightFromFeet)
        return root.t.y;
    // The feet are relative to the root and must be composed with it before heights compare. With
    // the root at 1.0 and the feet at 0.1 and 0.05, the reference is 0.05.
    return std::min({root.t.y, Compose(root, leftFoot).t.y, Compose(root, rightFoot).t.y});
}
}

xform ProjectBodyRoot(const ClipMuscleConstant& clip, const xform& root, const xform& leftFoot,
                      const xform& rightFoot)
{
    // Orientation, height and ground position each follow the same two steps. A LoopBlend flag
    // replaces the current value with the one at the clip's start, which holds it constant; a
    // KeepOriginal flag then takes the start value away. With a start height of 0.9 and a current
    // one of 1.1, the height is 1.1 with neither flag, 0.9 with the first, 0.2 with the second and
    // 0 with both, before the level is added.
    const xform& start = clip.m_StartX;
    const float4 startYaw = YawRotation(start.q);
    float4 yaw = YawRotation(root.q);
    if (clip.m_LoopBlendOrientation)
        yaw = startYaw;
    if (clip.m_KeepOriginalOrientation)
        yaw = QuatMul(yaw, QuatConj(startYaw));
    const float startHeight = ReferenceHeight(clip, start, clip.m_LeftFootStartX, clip.m_RightFootStartX);
    float y = ReferenceHeight(clip, root, leftFoot, rightFoot);
    if (clip.m_LoopBlendPositionY)
        y = startHeight;
    if (clip.m_KeepOriginalPositionY)
        y -= startHeight;
    y += clip.m_Level;
    float x = root.t.x, z = root.t.z;
    if (clip.m_LoopBlendPositionXZ)
        x = start.t.x, z = start.t.z;
    if (clip.m_KeepOriginalPositionXZ)
        x -= start.t.x, z -= start.t.z;
    xform out;
    out.t = float4(x, y, z, 0);
    // The offset comes after the yaw and so acts in the projected frame. It is applied whichever
    // flags are set.
    out.q = QuatMul(yaw, OrientationOffset(clip.m_OrientationOffsetY));
    return out;
}

xform LoopPoseOffset(const xform& startRoot, const xform& stopRoot, const xform& startFrame, const xform& stopFrame)
{
    // Solves b * L = a. Composing L after the stop root in its frame gives the start root in its
    // own, so a correction at full weight makes the clip's end meet its beginning.
    const xform a = RelativeRT(startFrame, startRoot);
    const xform b = RelativeRT(stopFrame, stopRoot);
    return RelativeRT(b, a);
}

void EvaluateHumanClip(const ClipMuscleConstant& clip, const ClipLeafInput& in, const float* values,
                       MotionOutput& motion, HumanPose& pose, ClipSamplingState& state, const RootAndFeetKey* key)
{
    // 1. Positions, times and the stop root.
    const float cycle = in.m_CycleOffset + clip.m_CycleOffset;
    float c, p, currentCycles, previousCycles;
    const float tc = ComputeClipTime(in.m_Time, clip.m_StartTime, clip.m_StopTime, cycle, clip.m_LoopTime,
                                     in.m_Reverse, c, currentCycles);
    const float tp = ComputeClipTime(in.m_PreviousTime, clip.m_StartTime, clip.m_StopTime, cycle, clip.m_LoopTime,
                                     in.m_Reverse, p, previousCycles);
    // The delta pose leads from the stop to the start, stop * delta = start, so the stop root is
    // the start composed with the delta's inverse. Step 3 finds the stop feet the same way.
    const xform stopRoot = Compose(clip.m_StartX, Inverse(clip.m_DeltaPose.m_RootX));
    // The clip's and the leaf's mirror settings cancel when both are set.
    const bool mirrored = clip.m_Mirror != in.m_Mirror;
    const bool motionCurves = HasMotionCurves(clip);
    const HumanGoal* delta = clip.m_DeltaPose.m_GoalArray.begin();

    // 2. The pose at the current time.
    HumanPoseFromClipValues(clip, values, pose);
    // Copied before loop blending and mirroring, because the frame projection, step 7 and the kept
    // reading all need the root as it was sampled.
    const xform currentRoot = pose.m_RootX;
    // The channels read from `values` are then what sampling them gives.
    const bool keep = key && RootAndFeetChannelsSampled(clip, state);
    // The feet must also be saved now, since steps 5, 7 and 10 change the goals in place. Only
    // translation and rotation are copied, as reading the pose leaves goal scales unset.
    xform keptFeet[2];
    for (uint32_t g = 0; keep && g < 2; ++g)
    {
        keptFeet[g].t = pose.m_GoalArray[g].m_X.t;
        keptFeet[g].q = pose.m_GoalArray[g].m_X.q;
    }

    // 3. Motion frames.
    xform mc, mp, frameStart, frameStop;
    if (motionCurves)
    {
        // The kept reading has to be used before step 12 overwrites it in the same state. When
        // none matches the key at tp, the curves are sampled.
        if (const KeptRootAndFeet* kept = key ? FindKeptRootAndFeet(clip, state, *key, tp) : nullptr)
            mp = kept->m_Motion;
        else
            SampleMotionTransform(mp, clip, state, tp);
        if (keep)
        {
            float v[7];
            for (uint32_t i = 0; i < 7; ++i)
            {
                const int32_t curve = clip.m_IndexArray[kMotionChannel + i];
                // The defaults must match ReadPose's: 0 everywhere but in the quaternion's w,
                // which is 1.
                v[i] = curve < 0 ? (i == 6 ? 1.0f : 0.0f) : values[curve];
            }
            ChannelTransform(mc, v);
        }
        else
            SampleMotionTransform(mc, clip, state, tc);
        frameStart = clip.m_MotionStartX;
        frameStop = clip.m_MotionStopX;
    }
    else
    {
        // Without motion curves the frame is derived from the body. All four frames go through the
        // same projection, so the flags and offsets affect them alike and cancel properly in the
        // differences below.
        mc = ProjectBodyRoot(clip, currentRoot, pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
        mp = ProjectBodyRoot(clip, motion.m_PrevRootX, motion.m_PrevLeftFootX, motion.m_PrevRightFootX);
        frameStart = ProjectBodyRoot(clip, clip.m_StartX, clip.m_LeftFootStartX, clip.m_RightFootStartX);
        frameStop = ProjectBodyRoot(clip, stopRoot, Compose(clip.m_LeftFootStartX, Inverse(delta[0].m_X)),
                                    Compose(clip.m_RightFootStartX, Inverse(delta[1].m_X)));
    }

    // 4. Target samples.
    const bool atStop = in.m_TargetTime == 1.0f;
    const int32_t targetIndex = in.m_TargetIndex;
    // Target index 0 is the motion frame, 1 the body and 2 onwards the goals from 0. Mirroring
    // exchanges the goals of a pair, so the other limb must be sampled: index 2 reads goal 0, or
    // goal 1 when mirrored.
    const int32_t targetGoal = targetIndex >= 2 ? ((targetIndex - 2) ^ (mirrored ? 1 : 0)) : -1;
    float targetPosition = 1.0f, targetCycles = 0;
    xform mt, rt, gt;
    if (!atStop)
    {
        const float tt = ComputeClipTime(in.m_TargetTime, clip.m_StartTime, clip.m_StopTime, cycle, clip.m_LoopTime,
                                         in.m_Reverse, targetPosition, targetCycles);
        SampleRootTransform(rt, clip, state, tt);
        if (motionCurves)
            SampleMotionTransform(mt, clip, state, tt);
        else
        {
            xform left, right;
            // The projection reads the feet only when the height comes from them, so otherwise two
            // samplings are saved.
            if (clip.m_HeightFromFeet)
            {
                SampleGoalTransform(left, clip, state, tt, 0);
                SampleGoalTransform(right, clip, state, tt, 1);
            }
            mt = ProjectBodyRoot(clip, rt, left, right);
        }
        if (targetGoal >= 0)
            SampleGoalTransform(gt, clip, state, tt, static_cast<uint32_t>(targetGoal));
    }
    else
    {
        mt = frameStop;
        rt = stopRoot;
        if (targetGoal >= 0)
            SampleGoalTransform(gt, clip, state, clip.m_StopTime, static_cast<uint32_t>(targetGoal));
    }

    // 5. Loop-pose blending: corrections and the pose's goals and muscles.
    const bool loopBlend = clip.m_LoopTime && clip.m_LoopBlend;
    xform offset;
    if (loopBlend)
    {
        offset = LoopPoseOffset(clip.m_StartX, stopRoot, frameStart, frameStop);
        // HumanPoseWeight writes every part HumanPoseMultiply reads: no clearing first.
        Scratch<HumanPose, 1> scratch;
        // The correction grows with the position c, from nothing at the start to the whole delta
        // at the stop. A muscle with a delta of -0.3 that ends at 0.5 is brought to 0.2 there, and
        // has -0.15 added halfway.
        HumanPoseWeight(scratch[0], clip.m_DeltaPose, c);
        // The root is put back after the product because its correction is the frame-relative
        // offset, applied in step 7, and not the delta pose's root.
        const xform root = pose.m_RootX;
        HumanPoseMultiply(pose, pose, scratch[0]);
        pose.m_RootX = root;
    }
    // Without loop blending both corrections are the identity, so the steps below need no separate
    // branch.
    auto rootCorrection = [&](float x) { return loopBlend ? Weighted(offset, x) : xform(); };
    auto goalCorrection = [&](uint32_t g, float x) { return loopBlend ? Weighted(delta[g].m_X, x) : xform(); };

    // 6. The previous feet in the previous motion frame.
    const xform previousBody = ComposeRT(ComposeRT(InverseRT(mp), motion.m_PrevRootX), rootCorrection(p));
    xform previousLeft = Compose(previousBody, Compose(motion.m_PrevLeftFootX, goalCorrection(0, p)));
    xform previousRight = Compose(previousBody, Compose(motion.m_PrevRightFootX, goalCorrection(1, p)));

    // 7. The pose into the current motion frame.
    pose.m_RootX = ComposeRT(ComposeRT(InverseRT(mc), currentRoot), rootCorrection(c));
    for (uint32_t g = 0; g < kGoals; ++g)
        pose.m_GoalArray[g].m_X = Compose(pose.m_RootX, pose.m_GoalArray[g].m_X);

    // 8. The target transform, in the current motion frame.
    {
        xform looped = mt;
        if (loopBlend)
        {
            // The number of cycles the target lies ahead. Each adds the transform from start frame
            // to stop frame: if that is 1.5 forward without a turn, a target two cycles ahead
            // moves 3.0 forward. A target in the same or an earlier cycle is not shifted.
            const float n = targetCycles - currentCycles;
            if (n > 0)
            {
                // The bound keeps the conversion from float in range and limits Power to 31
                // rounds.
                const int64_t cycles = n >= 2147483648.0f ? int64_t(2147483647) : static_cast<int64_t>(n);
                looped = ComposeRT(mt, Power(ComposeRT(InverseRT(frameStart), frameStop), cycles));
            }
        }
        const float targetWeight = atStop ? 1.0f : targetPosition;
        xform target = ComposeRT(InverseRT(mc), looped);
        if (targetIndex >= 1)
        {
            // The body relative to the target's own frame, corrected by the weight at the target
            // time. Composing it after target carries it into the current motion frame, cycles
            // included.
            const xform body = ComposeRT(ComposeRT(InverseRT(mt), rt), rootCorrection(targetWeight));
            target = ComposeRT(target, body);
            if (targetGoal >= 0)
                target = Compose(target, Compose(gt, goalCorrection(static_cast<uint32_t>(targetGoal), targetWeight)));
        }
        if (mirrored)
        {
            // Mirrored after everything is composed, with the same half turns that MirrorHumanPose
            // gives goals: about Y for target indices 2 and 3, about Z for those above.
            target = Mirror(target);
            if (targetIndex >= 2)
                target.q = QuatMul(target.q, targetIndex > 3 ? kHalfTurnZ : kHalfTurnY);
        }
        motion.m_TargetX = target;
    }

    // 9. The step between the previous and the current time.
    xform dx;
    if (clip.m_LoopTime)
    {
        // A jump of more than half the clip counts as crossing the loop's seam. From p = 0.95 to c
        // = 0.05 the step runs from mp to the stop frame and on from the start frame to mc; from
        // 0.05 to 0.95 it runs the other way, through the start frame first. Equal positions leave
        // dx the identity.
        if (std::fabs(c - p) > 0.5f)
        {
            // Without motion curves the seam's stop frame is projected from the stop root
            // composed as if the clip's start root and delta root had unit scales (the
            // projected frames themselves have unit scale).
            const xform seamStop =
                motionCurves ? frameStop
                             : ProjectBodyRoot(clip, ComposeRT(clip.m_StartX, InverseRT(clip.m_DeltaPose.m_RootX)),
                                               ComposeRT(clip.m_LeftFootStartX, InverseRT(delta[0].m_X)),
                                               ComposeRT(clip.m_RightFootStartX, InverseRT(delta[1].m_X)));
            const xform seam = c < p ? Compose(seamStop, Inverse(frameStart)) : Compose(frameStart, Inverse(seamStop));
            dx = Compose(ComposeRT(InverseRT(mp), seam), mc);
        }
        else if (c != p)
            dx = ComposeRT(InverseRT(mp), mc);
    }
    else if (in.m_Time != in.m_PreviousTime)
        dx = ComposeRT(InverseRT(mp), mc);
    if (!motionCurves)
    {
        // The projection already pins these parts to the clip's start, so what the step still
        // holds in them is rounding, which would add up as drift over many frames.
        if (clip.m_LoopBlendPositionY)
            dx.t.y = 0;
        if (clip.m_LoopBlendPositionXZ)
            dx.t.x = dx.t.z = 0;
        if (clip.m_LoopBlendOrientation)
            dx.q = float4(0, 0, 0, 1);
    }
    dx.q = PositiveHemisphere(dx.q);
    dx.s = float4(1, 1, 1, 1);

    // 10. The mirror.
    if (mirrored)
    {
        MirrorHumanPose(pose);
        dx = Mirror(dx);
        // Left and right change places, so both results are built before either is stored. The
        // half turn about Y is the one the mirrored pose gives goals 0 and 1.
        xform left = Mirror(previousRight);
        left.q = QuatMul(left.q, kHalfTurnY);
        xform right = Mirror(previousLeft);
        right.q = QuatMul(right.q, kHalfTurnY);
        previousLeft = left;
        previousRight = right;
    }
    motion.m_PrevLeftFootX = previousLeft;
    motion.m_PrevRightFootX = previousRight;
    motion.m_DX = dx;
    // 11. The motion frame, never mirrored.
    motion.m_MotionX = mc;

    // 12. The readings at the current time, for the next evaluation's previous time.
    KeptRootAndFeet& kept = state.m_KeptRootAndFeet;
    // Written on every evaluation: without a full reading the old one is marked invalid, so a
    // later call samples instead of taking values from another time.
    kept.m_Valid = keep;
    if (keep)
    {
        kept.m_Key = *key;
        // The caller's key is copied, then clip and time are replaced by what was read here. The
        // next evaluation finds the reading if its previous clip time equals this tc.
        kept.m_Key.m_Clip = &clip;
        kept.m_Key.m_Time = tc;
        kept.m_Motion = motionCurves ? mc : xform();
        // Starting from a default transform gives the kept root a unit scale, as just translation
        // and rotation are copied.
        kept.m_Root = xform();
        kept.m_Root.t = currentRoot.t;
        kept.m_Root.q = currentRoot.q;
        kept.m_LeftFoot = keptFeet[0];
        kept.m_RightFoot = keptFeet[1];
    }
}
}
