/*
 * Evaluates a controller's layers in order into output values, root motion and human poses. For
 * each layer the leaves of the current and next state, or a saved snapshot in place of the current
 * one, fill slots of the clip outputs; the blends merge the slots into the layer's results, which
 * are then accumulated on the output. The layer mask, read mask and foot speeds live in the
 * workspace and are shared by these steps, so their order matters. For a human, a last step
 * corrects the root motion with a pivot between the feet that the memory keeps from pass to pass.
 */
#include "runtime/animation/kinetra/LayerEvaluation.h"

#include "runtime/animation/AnimatorBindings.h"
#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ControllerBlocks.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/HumanPoseBlend.h"
#include "runtime/animation/kinetra/LeafEvaluation.h"
#include "runtime/animation/kinetra/MotionBlend.h"
#include "runtime/animation/kinetra/ValueBlend.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
using namespace math;

namespace
{
// A null leaf array counts as empty, so a state without leaves can give up its share of the weight
// to the other.
bool HasLeaves(const StateLeafSet& set, uint32_t motionSet)
{
    return set.m_Leaves && set.m_Leaves[motionSet].m_Count != 0;
}

float Length3(const float4& v)
{
    return std::sqrt(Dot3(v, v));
}

}

// Raises `speeds` to the fastest clip's values: x and y are the left foot's linear and angular
// speed, z and w the right foot's. Clip weights play no part. The values build up over clips and
// layers, so the caller zeroes them once per pass, and dt must not be 0.
void UpdateFootSpeeds(const ClipOutputArrays& outputs, uint32_t count, float dt, float4& speeds)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const MotionOutput& motion = *outputs.m_Motions[i];
        const HumanPose& pose = *outputs.m_HumanPoses[i];
        const xform* previous[2] = {&motion.m_PrevLeftFootX, &motion.m_PrevRightFootX};
        for (uint32_t foot = 0; foot < 2; ++foot)
        {
            // Only the step's length and the ratios of its rotation's parts are read: the
            // rotation products need no normalising.
            auto compose = [](const xform& a, const xform& b) {
                xform out;
                out.t = WithoutW(Add(a.t, Rotate(a.q, Mul(a.s, b.t))));
                out.q = QuatMul(a.q, b.q);
                out.s = Mul(a.s, b.s);
                return out;
            };
            // Applying the motion step to the current goal puts it in the same space as the
            // previous foot transform, so that `delta` is the foot's own movement. A foot that
            // stays planted while the body moves on gives a delta near identity.
            const xform now = compose(motion.m_DX, pose.m_GoalArray[foot].m_X);
            const xform delta = compose(Inverse(*previous[foot]), now);
            const float linear = Length3(delta.t) / dt;
            const float4& q = delta.q;
            float4 angles(0, 0, 0, 0);
            // Twice the arctangent of x / w is the full angle for a rotation about one axis, and q
            // and -q give the same ratio. At w = 0, a half turn, a zero part would divide 0 by 0,
            // so the limit pi or 0 is set by hand.
            if (q.w != 0)
                angles = ToFloat4(_mm_mul_ps(Atan(_mm_div_ps(Load(WithoutW(q)), _mm_set1_ps(q.w))), Splat(2.0f)));
            else
                angles = float4(q.x != 0 ? 3.14159265f : 0, q.y != 0 ? 3.14159265f : 0,
                                q.z != 0 ? 3.14159265f : 0, 0);
            // The three angles are taken together as one vector's length, so turns in opposite
            // directions do not cancel.
            const float angular = Length3(angles) / dt;
            float& l = foot == 0 ? speeds.x : speeds.z;
            float& a = foot == 0 ? speeds.y : speeds.w;
            l = std::max(l, linear);
            a = std::max(a, angular);
        }
    }
}

// Weight 0 gives the left foot, 1 the right foot and 0.5 the point midway.
float4 FeetPivot(const float4& left, const float4& right, float weight)
{
    float4 pivot = Add(left, Scale(Sub(right, left), weight));
    pivot.w = 0;
    return pivot;
}

// Favours the slower foot: left 0 and right 1.5 give 0.25 / 2 = 0.125, close to the left foot. The
// added constants keep the division defined when both feet are still, which gives 0.5.
float FeetPivotWeight(float leftSpeed, float rightSpeed)
{
    return std::clamp((leftSpeed + 0.25f) / (leftSpeed + rightSpeed + 0.5f), 0.0f, 1.0f);
}

// The step is in units of the human's scale, so it is multiplied by that first, then scaled and
// turned by the avatar's transform. The input transform is left unchanged.
xform AvatarTransformAfterMotion(const xform& avatarX, const xform& dx, float humanScale)
{
    xform after;
    after.t = Add(avatarX.t, Rotate(avatarX.q, Mul(avatarX.s, Scale(dx.t, humanScale))));
    after.t.w = 0;
    after.q = QuatNormalize(QuatMul(avatarX.q, dx.q));
    after.s = Mul(avatarX.s, dx.s);
    return after;
}

// Returns the number of slots filled, which the caller needs to tell an empty layer from a blended
// one. `direct` reports whether the value blend left the result in the output array itself.
uint32_t EvaluateLayer(const ControllerBindingConstant& bindings, const AvatarInput& input, uint32_t layerIndex,
                       AvatarMemory& memory, AvatarWorkspace& workspace, ValueArray** directOutput,
                       ClipSamplingSet& sampling, bool& direct)
{
    direct = false;
    const ControllerConstant& controller = *bindings.controller;
    const LayerConstant& layer = *controller.m_LayerArray[layerIndex];
    const uint32_t machineIndex = layer.m_StateMachineIndex;
    const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
    ControllerMemory& cm = *memory.m_ControllerMemory;
    const StateMachineMemory& machine = *cm.m_StateMachineMemory[machineIndex];
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    const StateMachineOutput& machineOutput = *cw.m_StateMachineOutputs[machineIndex];
    BlendingState& snapshot = cm.m_InteruptedTransitionsBlendingStateArray[layerIndex];
    ClipOutputArrays& outputs = *cw.m_ClipOutputs;
    SetValueMask(*cw.m_LayerMask, false);

    const AvatarConstant& avatar = *bindings.avatar;
    const bool human = avatar.IsHuman();
    const bool generic = avatar.m_RootMotionBoneIndex != -1;
    const bool motion = human || generic;
    const bool additive = layer.m_LayerBlendingMode == 1;
    const float blend = machineOutput.m_BlendFactor;
    const bool interrupted = machine.m_InInterruptedTransition;

    int32_t count = 0;
    // The snapshot stands in for the interrupted transition as slot 0. It must be copied before
    // the blends below, because the pose blend writes the snapshot again while a transition runs.
    if (interrupted)
    {
        outputs.m_Weights[0] = 1.0f - blend;
        CopyValueArray(*snapshot.m_DynamicValuesBlending, *outputs.m_Values[0]);
        CopyValueMask(*cw.m_LeafMask, *snapshot.m_DynamicValuesBlendingMask);
        if (motion)
            CopyMotionOutput(*outputs.m_Motions[0], *snapshot.m_MotionBlending, generic, human, layer.m_BodyMask);
        if (human)
            CopyHumanPose(*outputs.m_HumanPoses[0], *snapshot.m_HumanPoseBlending, false);
        // Slot 0 is taken, so the next state's leaves go in after it.
        count = 1;
    }
    else
    {
        // At blend 0.3 the current state gets 0.7 and the next state 0.3. If either has no leaves,
        // the other takes weight 1 instead of fading against nothing.
        const float weight = HasLeaves(machineOutput.m_Next, motionSet) ? 1.0f - blend : 1.0f;
        EvaluateStateLeaves(bindings, input, layerIndex, additive, true, count, workspace, directOutput, sampling,
                            outputs.m_Weights, weight);
    }
    const float nextWeight = (HasLeaves(machineOutput.m_Current, motionSet) || interrupted) ? blend : 1.0f;
    EvaluateStateLeaves(bindings, input, layerIndex, additive, false, count, workspace,
                        interrupted ? nullptr : directOutput, sampling, outputs.m_Weights, nextWeight);
    const uint32_t n = static_cast<uint32_t>(count);

    // During an interrupted transition slot 0 holds the snapshot, so the value blend reads
    // it there, as the motion and pose blends do.
    const ValueArray* directValues = (directOutput && !interrupted) ? *directOutput : nullptr;
    // In a transition the blended result is also stored in the snapshot, ready to be the starting
    // point should that transition be interrupted. Outside one, null leaves the snapshot alone.
    const bool inTransition = machine.m_InTransition;
    direct = BlendLayerValues(*bindings.defaultValues, *cw.m_LayerMask, outputs.m_Values, outputs.m_Weights, n,
                              *cw.m_LayerValues, inTransition ? snapshot.m_DynamicValuesBlending.Get() : nullptr,
                              inTransition ? snapshot.m_DynamicValuesBlendingMask.Get() : nullptr, directValues,
                              additive);
    if (motion)
        BlendLayerMotion(outputs.m_Motions, outputs.m_Weights, n, *cw.m_LayerMotion,
                         inTransition ? snapshot.m_MotionBlending.Get() : nullptr, generic, human, layer.m_BodyMask);
    if (human)
    {
        BlendLayerHumanPose(outputs.m_HumanPoses, outputs.m_Weights, n, *cw.m_LayerHumanPose,
                            inTransition ? snapshot.m_HumanPoseBlending.Get() : nullptr);
        // The speeds are divided by the time step, so a pass with no elapsed time adds none.
        if (input.m_DeltaTime != 0 && n > 0)
            UpdateFootSpeeds(outputs, n, input.m_DeltaTime, workspace.m_FootSpeeds);
    }
    return n;
}

void EvaluateControllerLayers(const ControllerBindingConstant& bindings, const AvatarInput& input,
                              AvatarOutput& output, AvatarMemory& memory, AvatarWorkspace& workspace,
                              ClipSamplingSet& sampling)
{
    ControllerWorkspace* cw = workspace.m_ControllerWorkspace;
    if (cw)
    {
        // The read mask marks the values that still need a default. It starts full, and what
        // remains set after the last layer is filled in below.
        SetValueMask(*cw->m_ReadMask, true);
        cw->m_LeafInfoCount = 0;
    }
    const AvatarConstant& avatar = *bindings.avatar;
    const bool human = avatar.IsHuman();
    const bool generic = avatar.m_RootMotionBoneIndex != -1;
    const bool motion = (human || generic) && output.m_Motion;
    if (motion)
        InitMotionOutput(*output.m_Motion);
    // Reset once per pass, not per layer, because the maximum is taken over the clips of every
    // evaluated layer.
    if (human)
        workspace.m_FootSpeeds = float4(0, 0, 0, 0);

    const ControllerConstant* controller = bindings.controller;
    ControllerMemory* cm = memory.m_ControllerMemory.Get();
    if (controller && cm && cw && cm->m_StateMachineMemory.count != 0)
    {
        const AnimationSet& set = *bindings.animationSet;
        for (uint32_t L = 0; L < controller->m_LayerArray.count; ++L)
        {
            const LayerConstant& layer = *controller->m_LayerArray[L];
            if (layer.m_StateMachineIndex == static_cast<uint32_t>(-1))
                continue;
            const StateMachineMemory& machine = *cm->m_StateMachineMemory[layer.m_StateMachineIndex];
            // Layer 0 counts in full whatever its stored weight. For others the two factors
            // multiply: 0.5 and 0.8 give 0.4.
            const float weight = L == 0 ? 1.0f
                                        : cm->m_LayerWeights[L] *
                                              machine.m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex];
            const bool additive = layer.m_LayerBlendingMode == 1;
            bool direct = false;
            // Only layer 0 may write straight into the output, since later layers have to blend
            // with what is already there.
            const uint32_t n = EvaluateLayer(bindings, input, L, memory, workspace,
                                             L == 0 ? &output.m_DynamicValues : nullptr, sampling, direct);
            // Must precede both branches below, as each uses the narrowed mask to decide which
            // values this layer supplies.
            if (set.m_LayerValueMasks && set.m_LayerValueMasks[L])
                AndValueMask(*cw->m_LayerMask, *set.m_LayerValueMasks[L]);
            // The values are already in the output, so just the read mask is updated: what the
            // layer supplied no longer needs a default. Replacing the whole mask loses nothing,
            // because layer 0 runs first.
            if (direct)
            {
                CopyValueMask(*cw->m_ReadMask, *cw->m_LayerMask);
                InvertValueMask(*cw->m_ReadMask);
            }
            else
                BlendLayerIntoOutput(*bindings.defaultValues, *cw->m_LayerValues, *cw->m_LayerMask, weight, additive,
                                     *output.m_DynamicValues, *cw->m_ReadMask);
            if (motion)
            {
                if (L == 0 && n == 0)
                    InitMotionOutput(*output.m_Motion);
                else
                {
                    const bool layerRootMotion =
                        generic && bindings.layerMasksRootMotionBone && bindings.layerMasksRootMotionBone[L];
                    AccumulateLayerMotion(*cw->m_LayerMotion, L, weight, additive, *output.m_Motion, layerRootMotion,
                                          human, layer.m_BodyMask);
                }
            }
            if (human)
            {
                // With no leaves the pose blend writes nothing, and copying the workspace pose
                // would bring in old contents; layer 0 gives a rest pose instead.
                if (L == 0 && n == 0)
                {
                    ClearHumanPose(*output.m_RootPose);
                    ClearHumanPose(*output.m_FullPose);
                }
                else
                    AccumulateLayerHumanPose(*avatar.m_Human, *cw->m_LayerHumanPose, layer.m_BodyMask, L, weight,
                                             additive, *output.m_FullPose, *output.m_RootPose);
            }
        }
        // Runs after the last layer, when the values that no layer supplied are known, and before
        // the parameters are handled, so that these meet a complete output.
        CopyValueArrayMasked(*bindings.defaultValues, *output.m_DynamicValues, *cw->m_ReadMask);
        if (controller->m_Values && cm->m_Values)
            CopyAnimatedParameters(*bindings.values, *output.m_DynamicValues, *controller->m_Values, *cm->m_Values,
                                   set.m_ControllerValueLinks);
    }

    if (!human)
        return;
    MotionOutput& out = *output.m_Motion;
    // The first evaluation has no pivot from an earlier pass to compare with.
    if (!memory.m_FirstEval)
    {
        // Rebuilds the pivot from the clips' previous foot positions with the stored weight, the
        // same weight that formed the stored pivot. The difference is the drift to correct: a
        // stored x of 0.10 against 0.07 moves the root by 0.03 at full pivot weight.
        const float4 p = Add(out.m_PrevLeftFootX.t,
                             Scale(Sub(out.m_PrevRightFootX.t, out.m_PrevLeftFootX.t), memory.m_PivotWeight));
        float4 d = Sub(memory.m_Pivot, p);
        // Height is left out, so the correction slides the body without lifting it.
        d.y = 0;
        d.w = 0;
        d = Scale(d, input.m_FeetPivotWeight);
        out.m_DX.t = Add(out.m_DX.t, Rotate(out.m_DX.q, Mul(out.m_DX.s, d)));
        out.m_DX.t.w = 0;
    }
    // Stored for the next pass, and so it must follow the correction above, which still needs the
    // old weight and pivot.
    memory.m_PivotWeight = FeetPivotWeight(workspace.m_FootSpeeds.x, workspace.m_FootSpeeds.z);
    const float4& left = output.m_FullPose->m_GoalArray[0].m_X.t;
    const float4& right = output.m_FullPose->m_GoalArray[1].m_X.t;
    memory.m_Pivot = FeetPivot(left, right, memory.m_PivotWeight);

    // Comes last so that it includes the pivot correction in the motion step.
    workspace.m_AvatarXAfterMotion = AvatarTransformAfterMotion(memory.m_AvatarX, out.m_DX, avatar.m_Human->m_Scale);
}
}
