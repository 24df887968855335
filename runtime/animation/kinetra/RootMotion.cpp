/*
 * Samples a clip's motion, root and foot transforms, derives the root movement between two times,
 * and takes that motion back out of the animated bone values. EvaluateClipMotion fills a
 * MotionOutput with the start, stop and current motion frames and the step between frames;
 * RebaseRootMotionBone later needs those three frames, so it must run after it. ClipSamplingState
 * is shared by the sampling calls and also holds one kept set of root and foot transforms.
 * EvaluatePreviousRootAndFeet reuses that set when its key matches and samples the clip otherwise.
 */
#include "runtime/animation/kinetra/RootMotion.h"

#include "runtime/animation/AnimatorBindings.h"
#include "runtime/animation/kinetra/ControllerBlocks.h"
#include "runtime/animation/kinetra/SkeletonPoseChain.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <bit>
#include <cmath>

namespace kinetra
{
using namespace math;

namespace
{
// Reads seven consecutive channels from `first`: three for position, then four for rotation.
void SampleChannels(xform& out, const ClipMuscleConstant& clip, ClipSamplingState& state, float time, uint32_t first)
{
    const Clip& storage = *clip.m_Clip;
    // The channels in the dense table share one frame lookup (each curve is then what
    // SampleClipCurve gives); the others are sampled one by one.
    const DenseClip& dense = storage.m_DenseClip;
    const uint32_t streamed = storage.m_StreamedClip.curveCount;
    const float* a = nullptr;
    const float* b = nullptr;
    float fraction = 0;
    float v[7];
    for (uint32_t i = 0; i < 7; ++i)
    {
        const int32_t curve = clip.m_IndexArray[first + i];
        if (curve < 0)
        {
            // A channel without a curve takes its identity value: 0 for position and the
            // rotation's x, y, z, and 1 for w.
            v[i] = i == 6 ? 1.0f : 0.0f;
            continue;
        }
        const uint32_t c = static_cast<uint32_t>(curve);
        if (c >= streamed && c - streamed < dense.m_CurveCount && dense.m_FrameCount > 0)
        {
            // The lookup runs at the first dense channel and is then reused, which is valid
            // because all seven share one time. A null `a` marks it as not yet done.
            if (!a)
                DenseFrameLookup(dense, time, a, b, fraction);
            const uint32_t d = c - streamed;
            v[i] = a[d] + fraction * (b[d] - a[d]);
        }
        else
            v[i] = SampleClipCurve(storage, time, state, c);
    }
    // Curves are interpolated one by one, so the four rotation values need not have unit length;
    // the conversion normalizes them.
    ChannelTransform(out, v);
}

bool SameKey(const RootAndFeetKey& a, const RootAndFeetKey& b)
{
    // Times are compared by their bits, so there is no tolerance: the slightest difference means
    // sampling again, and 0 does not match -0.
    return a.m_Clip == b.m_Clip && a.m_Avatar == b.m_Avatar && a.m_Controller == b.m_Controller &&
           a.m_Layer == b.m_Layer && a.m_Leaf == b.m_Leaf && a.m_NextState == b.m_NextState &&
           std::bit_cast<uint32_t>(a.m_Time) == std::bit_cast<uint32_t>(b.m_Time);
}

// Keeps the turn about the vertical axis by dropping x and z, then restores unit length.
float4 Yaw(const float4& q)
{
    return QuatNormalize(float4(0, q.y, 0, q.w));
}

// Steps 1-4 of the motion frame (yaw, keep flags, offset, level).
xform FrameBeforeBake(const ClipMuscleConstant& clip, const xform& motion)
{
    const xform& start = clip.m_MotionStartX;
    xform out;
    out.t = motion.t;
    float4 q = Yaw(motion.q);
    if (clip.m_KeepOriginalOrientation)
        q = QuatMul(QuatConj(Yaw(start.q)), q);
    if (clip.m_KeepOriginalPositionY)
        out.t.y -= start.t.y;
    if (clip.m_KeepOriginalPositionXZ)
    {
        out.t.x -= start.t.x;
        out.t.z -= start.t.z;
    }
    // Multiplying on the right applies the offset in the frame's own axes, after any start yaw has
    // been taken out.
    out.q = QuatMul(q, OrientationOffset(clip.m_OrientationOffsetY));
    out.t.y += clip.m_Level;
    out.t.w = 0;
    out.s = motion.s;
    return out;
}

// inverse (unit scale) of a, after b (with a's scale dropped, b's kept).
xform Step(const xform& from, const xform& to)
{
    // The movement expressed in the axes of `from`. With no rotation, going from x = 2 to x = 5
    // gives 3.
    return ComposeRT(InverseRT(from), to);
}
}

void SampleMotionTransform(xform& out, const ClipMuscleConstant& clip, ClipSamplingState& state, float time)
{
    SampleChannels(out, clip, state, time, kMotionChannel);
}
void SampleRootTransform(xform& out, const ClipMuscleConstant& clip, ClipSamplingState& state, float time)
{
    SampleChannels(out, clip, state, time, kRootChannel);
}
void SampleGoalTransform(xform& out, const ClipMuscleConstant& clip, ClipSamplingState& state, float time,
                         uint32_t goal)
{
    // Each goal takes seven channels, so goal 1 begins at kGoalChannel + 7.
    SampleChannels(out, clip, state, time, kGoalChannel + 7 * goal);
}

float4 OrientationOffset(float degrees)
{
    const float a = degrees * 0.017453292f;
    const float sign = a > 0 ? 1.0f : a < 0 ? -1.0f : 0.0f;
    // The sum and difference round |a| / 2 to the float spacing near pi/2.
    const float sum = 0.5f * std::fabs(a) + 1.5707964f;
    // Half the angle with its sign back: 90 degrees gives h = 0.7854, tan(h) = 1 and a quaternion
    // with y = w = 0.7071. The clamp on the next step stops just short of pi/2, where the tangent
    // would blow up or change sign; larger offsets therefore stay at about a half turn and do not
    // wrap.
    float h = (sum - 1.5707964f) * sign;
    h = std::fmin(std::fmax(h, -1.5707954f), 1.5707954f);
    return QuatNormalize(float4(0, std::tan(h), 0, 1));
}

// A baked component is replaced by that of the clip's start, so it is constant over the clip and
// adds no root movement. The start goes through the same steps first, which keeps the orientation
// offset and level in the replaced value.
xform MotionFrame(const ClipMuscleConstant& clip, const xform& motion)
{
    xform out = FrameBeforeBake(clip, motion);
    if (clip.m_LoopBlendOrientation || clip.m_LoopBlendPositionY || clip.m_LoopBlendPositionXZ)
    {
        const xform start = FrameBeforeBake(clip, clip.m_MotionStartX);
        if (clip.m_LoopBlendOrientation)
            out.q = start.q;
        if (clip.m_LoopBlendPositionY)
            out.t.y = start.t.y;
        if (clip.m_LoopBlendPositionXZ)
        {
            out.t.x = start.t.x;
            out.t.z = start.t.z;
        }
    }
    return out;
}

void EvaluateClipMotion(const ClipMuscleConstant& clip, const ClipLeafInput& in, MotionOutput& motion,
                        ClipSamplingState& state)
{
    // Reset before the early return, so a clip without motion curves reports no movement instead
    // of the previous result.
    motion.m_DX = xform();
    motion.m_MotionX = xform();
    if (clip.m_IndexArray[kMotionChannel] < 0 || !clip.m_Clip)
        return;
    const float cycle = clip.m_CycleOffset + in.m_CycleOffset;
    float pp, pc, cycles;
    // Both times get the same cycle offset and settings. Besides the time to sample, each call
    // returns the position within the cycle, which the loop test below compares.
    const float tp = ComputeClipTime(in.m_PreviousTime, clip.m_StartTime, clip.m_StopTime, cycle, clip.m_LoopTime,
                                     in.m_Reverse, pp, cycles);
    const float tc = ComputeClipTime(in.m_Time, clip.m_StartTime, clip.m_StopTime, cycle, clip.m_LoopTime,
                                     in.m_Reverse, pc, cycles);
    xform mp, mc;
    SampleMotionTransform(mp, clip, state, tp);
    SampleMotionTransform(mc, clip, state, tc);
    const xform framePrevious = MotionFrame(clip, mp);
    const xform frameCurrent = MotionFrame(clip, mc);
    // Start and stop pass through MotionFrame as well; the seam can only join frames that had the
    // same steps applied.
    const xform frameStart = MotionFrame(clip, clip.m_MotionStartX);
    const xform frameStop = MotionFrame(clip, clip.m_MotionStopX);
    motion.m_MotionStartX = frameStart;
    motion.m_MotionStopX = frameStop;
    motion.m_MotionX = frameCurrent;

    xform dx;
    if (clip.m_LoopTime)
    {
        // A jump of more than half a cycle is taken as a wrap, and the direction of the jump tells
        // which end was crossed: from 0.9 to 0.1 playback passed the stop, from 0.1 to 0.9 it
        // passed the start going backwards.
        if (std::fabs(pc - pp) > 0.5f)
        {
            // The inverse drops the scale of what it inverts; the stored frames keep theirs.
            const xform seam = pc < pp ? Compose(frameStop, InverseRT(frameStart))
                                       : Compose(frameStart, InverseRT(frameStop));
            // Goes from the previous frame to the stop, then from the start to the current one.
            // For a clip moving from x = 0 to x = 2, with previous 1.8 and current 0.2, the step
            // is -1.8 + 2 + 0.2 = 0.4 instead of -1.6.
            dx = Compose(ComposeRT(InverseRT(framePrevious), seam), frameCurrent);
        }
        else if (pc != pp)
            dx = Step(framePrevious, frameCurrent);
    }
    else if (in.m_Time != in.m_PreviousTime)
        dx = Step(framePrevious, frameCurrent);

    // The frames already hold baked components constant; setting them to zero here removes
    // rounding left by the compositions, which would add up as drift over many frames.
    if (clip.m_LoopBlendPositionY)
        dx.t.y = 0;
    if (clip.m_LoopBlendPositionXZ)
        dx.t.x = dx.t.z = 0;
    if (clip.m_LoopBlendOrientation)
        dx.q.y = 0;
    // Root movement carries yaw only, at unit scale. With the orientation baked, y is 0 and this
    // becomes the identity.
    dx.q = QuatNormalize(float4(0, dx.q.y, 0, dx.q.w));
    dx.s = float4(1, 1, 1, 1);
    motion.m_DX = dx;
}

// Leaves `motion` untouched when there is no clip. A null key skips the kept transforms and always
// samples.
void EvaluatePreviousRootAndFeet(const ClipMuscleConstant& clip, const ClipLeafInput& in, MotionOutput& motion,
                                 ClipSamplingState& state, const RootAndFeetKey* key)
{
    if (!clip.m_Clip)
        return;
    float position, cycles;
    const float t = ComputeClipTime(in.m_PreviousTime, clip.m_StartTime, clip.m_StopTime,
                                    clip.m_CycleOffset + in.m_CycleOffset, clip.m_LoopTime, in.m_Reverse, position,
                                    cycles);
    // The lookup uses the computed clip time, not the input time, because the same input time can
    // map to another point under a different cycle offset or range.
    if (const KeptRootAndFeet* kept = key ? FindKeptRootAndFeet(clip, state, *key, t) : nullptr)
    {
        motion.m_PrevRootX = kept->m_Root;
        motion.m_PrevLeftFootX = kept->m_LeftFoot;
        motion.m_PrevRightFootX = kept->m_RightFoot;
        return;
    }
    SampleRootTransform(motion.m_PrevRootX, clip, state, t);
    SampleGoalTransform(motion.m_PrevLeftFootX, clip, state, t, 0);
    SampleGoalTransform(motion.m_PrevRightFootX, clip, state, t, 1);
}

const KeptRootAndFeet* FindKeptRootAndFeet(const ClipMuscleConstant& clip, const ClipSamplingState& state,
                                           const RootAndFeetKey& key, float time)
{
    const KeptRootAndFeet& kept = state.m_KeptRootAndFeet;
    if (!kept.m_Valid)
        return nullptr;
    RootAndFeetKey asked = key;
    // Clip and time come from the arguments and override whatever the key holds, so the caller's
    // key only has to be right in its other fields.
    asked.m_Clip = &clip;
    asked.m_Time = time;
    return SameKey(asked, kept.m_Key) ? &kept : nullptr;
}

// Tells whether every motion, root and foot channel with a curve lies inside the part of the
// buffer that is filled. The answer is remembered for the last clip asked about, by address.
bool RootAndFeetChannelsSampled(const ClipMuscleConstant& clip, ClipSamplingState& state)
{
    KeptRootAndFeet& kept = state.m_KeptRootAndFeet;
    if (kept.m_CheckedClip == &clip)
        return kept.m_ChannelsSampled;
    kept.m_CheckedClip = &clip;
    // Stored as false up front, so each early return below also leaves a correct remembered
    // answer.
    kept.m_ChannelsSampled = false;
    if (!clip.m_Clip)
        return false;
    // The buffer holds the streamed curves, then the dense ones (unwritten without a
    // frame, where sampling one reads 0), then the constants the state copies.
    const Clip& storage = *clip.m_Clip;
    // Sums in 64 bits so that adding the counts cannot wrap around.
    const uint64_t dense = storage.m_DenseClip.m_CurveCount;
    uint64_t sampled = storage.m_StreamedClip.curveCount;
    // With 10 streamed, 5 dense and 3 constant curves, 18 count as sampled. Without dense frames
    // only the first 10 do: the constants sit behind the unwritten dense range, so one simple
    // limit cannot include them.
    if (dense == 0 || storage.m_DenseClip.m_FrameCount > 0)
        sampled += dense + state.m_ConstantCurveCount;
    // Runs through both foot goals, 14 channels from kGoalChannel. Channels without a curve pass,
    // as they take their default.
    for (uint32_t channel = kMotionChannel; channel < kGoalChannel + 14; ++channel)
    {
        const int32_t curve = clip.m_IndexArray[channel];
        if (curve >= 0 && static_cast<uint64_t>(curve) >= sampled)
            return false;
    }
    kept.m_ChannelsSampled = true;
    return true;
}

// `v` holds seven floats, position then rotation. The reset supplies the scale, which has no
// channel.
void ChannelTransform(xform& out, const float* v)
{
    out = xform();
    out.t = float4(v[0], v[1], v[2], 0);
    out.q = QuatNormalize(float4(v[3], v[4], v[5], v[6]));
}

namespace
{
// Two numberings meet here: poses are indexed by root-motion skeleton node, while `defaults` and
// `slots` are indexed by avatar node, and `avatarNodes` maps the first to the second. It only
// refers to its data, so it must not outlive the call.
struct Chain
{
    const Skeleton& skeleton;
    const SkeletonPose& defaults;
    const SkeletonValueIndices* slots;
    const int32_t* avatarNodes;
};

// Climbs from `node` through its parents and fills them on the way back, parents first. `stop`
// itself is not read, and nodes off this path keep their old values. A component with no value
// slot takes the avatar's default pose.
void ReadChainPose(const Chain& chain, const ValueArray& values, SkeletonPose& pose, int32_t node, int32_t stop)
{
    if (node < 0 || node == stop)
        return;
    ReadChainPose(chain, values, pose, chain.skeleton.m_Node[static_cast<uint32_t>(node)].m_ParentId, stop);
    const uint32_t n = static_cast<uint32_t>(chain.avatarNodes[node]);
    const SkeletonValueIndices& slot = chain.slots[n];
    const xform& rest = chain.defaults.m_X[n];
    xform& x = pose.m_X[static_cast<uint32_t>(node)];
    x.t = slot.positionIndex < 0 ? rest.t : values.m_PositionValues[static_cast<uint32_t>(slot.positionIndex)];
    x.q = slot.rotationIndex < 0 ? rest.q : values.m_QuaternionValues[static_cast<uint32_t>(slot.rotationIndex)];
    x.s = slot.scaleIndex < 0 ? rest.s : values.m_ScaleValues[static_cast<uint32_t>(slot.scaleIndex)];
}

// The counterpart of ReadChainPose over the same path. Components without a slot are dropped,
// since there is no animated value to change.
void WriteChainPose(const Chain& chain, const SkeletonPose& pose, ValueArray& values, int32_t node, int32_t stop)
{
    if (node < 0 || node == stop)
        return;
    WriteChainPose(chain, pose, values, chain.skeleton.m_Node[static_cast<uint32_t>(node)].m_ParentId, stop);
    const SkeletonValueIndices& slot = chain.slots[static_cast<uint32_t>(chain.avatarNodes[node])];
    const xform& x = pose.m_X[static_cast<uint32_t>(node)];
    if (slot.positionIndex >= 0)
        values.m_PositionValues[static_cast<uint32_t>(slot.positionIndex)] = x.t;
    if (slot.rotationIndex >= 0)
        values.m_QuaternionValues[static_cast<uint32_t>(slot.rotationIndex)] = x.q;
    if (slot.scaleIndex >= 0)
        values.m_ScaleValues[static_cast<uint32_t>(slot.scaleIndex)] = x.s;
}
}

void RebaseRootMotionChain(const AvatarConstant& avatar, const SkeletonValueIndices* valueIndices,
                           const xform& motion, ValueArray& values, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *avatar.m_RootMotionSkeleton;
    const int32_t count = static_cast<int32_t>(skeleton.NodeCount());
    // The chain needs at least a root and one bone below it; the last node is the bone to be
    // corrected.
    if (count < 2)
        return;
    const Chain chain{skeleton, *avatar.m_AvatarSkeletonPose, valueIndices,
                      avatar.m_RootMotionSkeletonIndexArray.begin()};
    ReadChainPose(chain, values, local, count - 1, 0);
    LocalPoseToGlobal(skeleton, local, global);
    local.m_X[0] = motion;
    // Recomputes the globals of all nodes above the last one with the motion at the root, while
    // the last node keeps the global it had without it. Deriving its local again from the moved
    // parent then cancels the motion: a bone at x = 5 under a motion of x = 5 ends at 0.
    if (avatar.m_RootMotionBoneIndex > 0)
        PoseChainToGlobal(skeleton, local, global, count - 2, 0);
    PoseChainToLocal(skeleton, global, local, count - 1, count - 1);
    // Puts node 0 back to the identity. The chain read skips that node, so the next call on the
    // same scratch pose would otherwise start from this motion.
    local.m_X[0] = xform();
    WriteChainPose(chain, local, values, count - 1, 0);
}

// Does nothing for an avatar without a root-motion skeleton. Start, stop and current values are
// each rebased by their own motion frame, so that differences between the three sets stay
// consistent. All three calls share the two scratch poses and must run one after another.
void RebaseRootMotionBone(const ControllerBindingConstant& bindings, const MotionOutput& motion, ValueArray& values,
                          AvatarWorkspace& workspace)
{
    const AvatarConstant& avatar = *bindings.avatar;
    if (!avatar.m_RootMotionSkeleton || !workspace.m_RootMotionSkeletonPoseLocal)
        return;
    SkeletonPose& local = *workspace.m_RootMotionSkeletonPoseLocal;
    SkeletonPose& global = *workspace.m_RootMotionSkeletonPoseGlobal;
    ControllerWorkspace& controller = *workspace.m_ControllerWorkspace;
    RebaseRootMotionChain(avatar, bindings.skeletonValueIndices, motion.m_MotionStartX, *controller.m_ClipStartValues,
                          local, global);
    RebaseRootMotionChain(avatar, bindings.skeletonValueIndices, motion.m_MotionStopX, *controller.m_ClipStopValues,
                          local, global);
    RebaseRootMotionChain(avatar, bindings.skeletonValueIndices, motion.m_MotionX, values, local, global);
}
}
