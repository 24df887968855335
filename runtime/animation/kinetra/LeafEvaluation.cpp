/*
 * Turns one state's leaf list into blend inputs for a layer: values, root motion, human pose and a
 * weight per clip output slot. EvaluateStateLeaves picks the state's list through the layer's
 * state machine output, then takes each usable leaf from motion, through curve sampling and
 * binding, to the additive and loop corrections. The curve buffer, leaf mask and clip start and
 * stop values are shared scratch, so a leaf has to be finished before the next one begins. The
 * layer mask, leaf records and slot instead accumulate from leaf to leaf.
 */
#include "runtime/animation/kinetra/LeafEvaluation.h"

#include "runtime/animation/AnimatorBindings.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ClipSampling.h"
#include "runtime/animation/kinetra/ClipValues.h"
#include "runtime/animation/kinetra/ControllerBlocks.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/HumanClip.h"
#include "runtime/animation/kinetra/RootMotion.h"
#include "runtime/animation/kinetra/ValueBlend.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <algorithm>

namespace kinetra
{
namespace
{
// Fills in a neutral target (index 0, time 1); the human branch overrides both on its own copy.
// The cycle offset is the leaf's alone, without the clip's offset that the sampling time adds.
ClipLeafInput LeafInput(const StateLeafSet& set, const LeafList& leaves, uint32_t n)
{
    ClipLeafInput in;
    in.m_Time = set.m_Time;
    in.m_PreviousTime = set.m_PreviousTime;
    in.m_TargetIndex = 0;
    in.m_TargetTime = 1.0f;
    in.m_Reverse = leaves.m_Reverse[n];
    in.m_Mirror = leaves.m_Mirror[n];
    in.m_CycleOffset = leaves.m_CycleOffsets[n];
    return in;
}

// The start pose as a difference: the slot pose relative to the clip's first frame, with
// the motion frame folded into its root and the goals at identity.
void MakeAdditiveHumanPose(const ClipMuscleConstant& clip, MotionOutput& motion, HumanPose& pose,
                           HumanPose& scratch)
{
    // The scratch pose holds the clip's start pose and has to be complete, mirroring included,
    // before the difference is taken against it.
    ClipStartHumanPose(clip, clip.m_ValueArrayDelta, scratch);
    if (clip.m_Mirror)
        MirrorHumanPose(scratch);
    // The motion frame must be folded in before InitMotionOutput resets it below, or the root
    // would lose that movement.
    pose.m_RootX = math::Compose(motion.m_MotionX, pose.m_RootX);
    HumanPoseDifference(pose, pose, scratch);
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = xform();
    InitMotionOutput(motion);
}
}

void EvaluateStateLeaves(const ControllerBindingConstant& bindings, const AvatarInput& input, uint32_t layerIndex,
                         bool additive, bool current, int32_t& slot, AvatarWorkspace& workspace,
                         ValueArray** firstSlotValues, ClipSamplingSet& sampling, float* leafWeights,
                         float layerWeight)
{
    const ControllerConstant& controller = *bindings.controller;
    const LayerConstant& layer = *controller.m_LayerArray[layerIndex];
    // An index of -1 marks a layer without a state machine. Like the other early exits, it leaves
    // the slot and the weights untouched.
    if (layer.m_StateMachineIndex == static_cast<uint32_t>(-1))
        return;
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    const StateMachineOutput* machine = cw.m_StateMachineOutputs[layer.m_StateMachineIndex];
    if (!machine)
        return;
    const StateLeafSet& set = current ? machine->m_Current : machine->m_Next;
    // The motion set index selects this layer's own list, so layers sharing one state machine can
    // play different clips.
    const LeafList& leaves = set.m_Leaves[layer.m_StateMachineMotionSetIndex];
    if (leaves.m_Count == 0)
        return;

    const AvatarConstant& avatar = *bindings.avatar;
    const AnimationSet& animationSet = *bindings.animationSet;
    const bool human = avatar.IsHuman();
    // Generic avatars without a root-motion bone get no motion output, which skips the whole
    // motion, pose and gravity part for their leaves.
    const bool rootMotion = human || avatar.m_RootMotionBoneIndex != -1;
    ClipOutputArrays& outputs = *cw.m_ClipOutputs;
    const uint32_t stride = ObjectReferenceStride();

    for (uint32_t n = 0; n < leaves.m_Count; ++n)
    {
        const uint32_t clipIndex = leaves.m_ClipIndices[n];
        // The index addresses both the animation set and the sampling states, so it must fit both.
        // A skipped leaf leaves no gap: starting at slot 0 with the second of three leaves
        // unusable, the third lands in slot 1, so n and the slot can differ.
        if (clipIndex >= animationSet.m_ClipCount || clipIndex >= sampling.m_Count)
            continue;
        const AnimationSetClip& record = animationSet.m_Clips[clipIndex];
        const ClipMuscleConstant* clip = record.m_Clip;
        ClipSamplingState* state = sampling.m_States[clipIndex];
        if (!clip || !clip->m_Clip || !state)
            continue;
        // The slots are sized for the most leaves a layer evaluates; a fuller list stops here.
        if (slot < 0 || static_cast<uint32_t>(slot) >= outputs.m_Count)
            return;
        const uint32_t s = static_cast<uint32_t>(slot);
        const ClipLeafInput leafInput = LeafInput(set, leaves, n);

        MotionOutput* motion = rootMotion && outputs.m_Motions ? outputs.m_Motions[s] : nullptr;
        RootAndFeetKey key;
        key.m_Clip = clip;
        key.m_Avatar = &avatar;
        key.m_Controller = &controller;
        key.m_Layer = layerIndex;
        key.m_Leaf = n;
        // Together with layer and leaf number this tells apart the same clip played by the current
        // and the next state.
        key.m_NextState = !current;
        if (motion)
        {
            // A human leaf's motion is filled in two steps: here, and in EvaluateHumanClip once
            // the curves are sampled, with the same key passed to both.
            if (human)
                EvaluatePreviousRootAndFeet(*clip, leafInput, *motion, *state, &key);
            else
                EvaluateClipMotion(*clip, leafInput, *motion, *state);
        }

        ValueArray& values = (firstSlotValues && s == 0) ? **firstSlotValues : *outputs.m_Values[s];
        float position = 0, cycles = 0;
        // Clip and leaf offsets add up: 0.25 and 0.5 give 0.75. The previous time below uses the
        // same sum, so both ends of the frame's span are measured alike.
        const float cycleOffset = clip->m_CycleOffset + leaves.m_CycleOffsets[n];
        const float clipTime = ComputeClipTime(set.m_Time, clip->m_StartTime, clip->m_StopTime, cycleOffset,
                                               clip->m_LoopTime, leaves.m_Reverse[n], position, cycles);
        // One buffer serves all leaves; its curves must be bound and used for the human pose
        // before the next leaf samples over them.
        float* curves = sampling.m_Buffer->m_Values;
        SampleClipCurves(*clip->m_Clip, clipTime, *state, curves);

        const ValueBindingIndices indices = ValueBindingIndicesOf(record);
        ValueArrayMask& leafMask = *cw.m_LeafMask;
        BindClipValues(*bindings.defaultValues, curves, indices, stride, values, leafMask);
        // The layer mask gathers what any leaf drives, while the corrections below use only this
        // leaf's mask.
        OrValueMask(*cw.m_LayerMask, leafMask);
        const bool loopBlend = clip->m_LoopTime && clip->m_LoopBlend;
        if (additive || loopBlend)
            LoadClipStartStopValues(*clip, indices, leafMask, *cw.m_ClipStartValues, *cw.m_ClipStopValues);

        if (motion)
        {
            if (human)
            {
                ClipLeafInput humanInput = leafInput;
                // Out-of-range targets are pulled to the nearest end: -1 becomes 0 and 7 becomes
                // 5.
                humanInput.m_TargetIndex = std::clamp(input.m_TargetIndex, 0, 5);
                humanInput.m_TargetTime = input.m_TargetTime;
                HumanPose& pose = *outputs.m_HumanPoses[s];
                EvaluateHumanClip(*clip, humanInput, curves, *motion, pose, *state, &key);
                if (additive)
                    MakeAdditiveHumanPose(*clip, *motion, pose, *workspace.m_HumanPoseScratch);
            }
            else if (additive)
                InitMotionOutput(*motion);
            else
                RebaseRootMotionBone(bindings, *motion, values, workspace);

            // A gravity weight driven by the clip wins; otherwise the clip's vertical loop-blend
            // setting gives 1 or 0. It is read before the additive subtraction below, which would
            // leave only the difference from the clip's start.
            const int32_t gravity = animationSet.m_GravityWeightIndex;
            if (gravity >= 0 && static_cast<uint32_t>(gravity) < leafMask.m_FloatValues.count &&
                leafMask.m_FloatValues[gravity])
                motion->m_GravityWeight = values.m_FloatValues[gravity];
            else
                motion->m_GravityWeight = clip->m_LoopBlendPositionY ? 1.0f : 0.0f;
        }

        if (additive)
            SubtractClipStartValues(*cw.m_ClipStartValues, values, leafMask);
        if (loopBlend)
            ApplyLoopPoseValues(*cw.m_ClipStartValues, *cw.m_ClipStopValues, values, position, leafMask);

        // Weights are indexed by slot, not by leaf: a leaf at 0.5 in a state weighted 0.5 stores
        // 0.25. Nothing is normalised here.
        leafWeights[s] = leaves.m_Weights[n] * layerWeight;
        // Records are appended at a count kept in the workspace and not reset here, so they follow
        // those of earlier calls, whatever slot the leaf took.
        LeafClipInfo& info = cw.m_LeafInfos[cw.m_LeafInfoCount];
        float previousPosition = 0, previousCycles = 0;
        info.m_ClipIndex = record.m_ClipIndex;
        info.m_Layer = static_cast<int32_t>(layerIndex);
        info.m_Weight = leafWeights[s];
        info.m_PreviousTime = ComputeClipTime(set.m_PreviousTime, clip->m_StartTime, clip->m_StopTime, cycleOffset,
                                              clip->m_LoopTime, leaves.m_Reverse[n], previousPosition,
                                              previousCycles);
        info.m_Time = clipTime;
        info.m_Reverse = leaves.m_Reverse[n];
        ++cw.m_LeafInfoCount;
        ++slot;
    }
}
}
