/*
 * Carries one animator's blended result from human and bound values to the avatar skeleton pose,
 * with the data in flight held in the output, memory and workspace blocks. The root step
 * accumulates in memory.m_AvatarX, which retargeting reads as its placement and the skeleton write
 * puts on avatar node 0. Retargeting fills the workspace's local body pose, the IK pass sets its
 * root and solves goals on it, and the skeleton write turns it into avatar nodes. Running these
 * out of that order makes a later step read a stale placement or body pose. Generic nodes bypass
 * the human path and are filled from the value arrays.
 */
#include "runtime/animation/kinetra/AvatarPasses.h"

#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/animation/kinetra/HumanIK.h"
#include "runtime/animation/kinetra/HumanPoseBlend.h"
#include "runtime/animation/kinetra/LimbTwist.h"
#include "runtime/animation/kinetra/ControllerConstant.h"
#include "runtime/animation/kinetra/Retarget.h"
#include "runtime/animation/kinetra/SkeletonPoseChain.h"
#include "runtime/animation/kinetra/XformMath.h"

#include <optional>

namespace kinetra
{
using namespace math;

void IntegrateAvatarRoot(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output,
                         AvatarRuntimeMemory& memory, AvatarWorkspace&)
{
    const bool human = avatar.IsHuman();
    if ((!human && avatar.m_RootMotionBoneIndex == -1) || !output.m_Motion)
        return;
    xform d = output.m_Motion->m_DX;
    // Only the translation is scaled, the rotation is taken as it is: a step of 0.5 with m_Scale
    // 1.2 moves the avatar 0.6.
    if (human)
        d.t = Scale(d.t, avatar.m_Human->m_Scale);
    // The placement persists in memory and grows by one step per call, so calling this twice in a
    // frame would apply the same motion twice.
    memory.m_AvatarX = Compose(memory.m_AvatarX, d);
}

void RetargetPass(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                  AvatarRuntimeMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    if (!controller || !avatar.IsHuman() || !output.m_FullPose || !output.m_RootPose ||
        !workspace.m_BodySkeletonPoseLocal)
        return;
    const xform placement = memory.m_AvatarX;
    // Made only when used: a human pose is about a kilobyte to clear.
    std::optional<HumanPose> reference;
    const HumanPose* referencePose = nullptr;
    // Three cases: if layers affect the mass center, the full pose overwrites the root pose and
    // one pose serves for everything; otherwise two or more layers need the separate reference;
    // with a single layer the reference stays null.
    if (input.m_LayersAffectMassCenter)
        CopyHumanPose(*output.m_RootPose, *output.m_FullPose, false);
    else if (controller->m_LayerArray.count >= 2)
    {
        InitHumanPose(reference.emplace());
        // A copy is needed because the call below receives m_FullPose as well, next to the
        // reference.
        CopyHumanPose(*reference, *output.m_FullPose, false);
        referencePose = &*reference;
    }
    RetargetHumanPose(*avatar.m_Human, *output.m_RootPose, referencePose, placement, *output.m_FullPose,
                      *workspace.m_BodySkeletonPoseLocal, *workspace.m_BodySkeletonPoseGlobal,
                      workspace.m_MassCenterWeights, workspace.m_BodyMuscleLanes);
    if (workspace.m_IKOnFeet)
    {
        // Index 1 is the right foot and 0 the left, matching the goals IKPass stores into memory.
        // This has to follow the retargeting, which is handed the same full pose and body pose.
        StabilizeFootGoal(1, avatar, input, memory, workspace, output);
        StabilizeFootGoal(0, avatar, input, memory, workspace, output);
    }
}

void IKPass(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output, AvatarRuntimeMemory& memory,
            AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    if (!controller || !avatar.IsHuman() || !output.m_FullPose || !workspace.m_BodySkeletonPoseLocal)
        return;
    HumanPose& pose = *output.m_FullPose;
    bool wanted = pose.m_LookAtWeight.x > 0 || pose.m_LookAtWeight.y > 0 || pose.m_LookAtWeight.z > 0 ||
                  pose.m_LookAtWeight.w > 0;
    for (const HumanGoal& goal : pose.m_GoalArray)
        wanted = wanted || goal.m_WeightT > 0 || goal.m_WeightR > 0;
    SkeletonPose& local = *workspace.m_BodySkeletonPoseLocal;
    // The root is taken over even when no weight asks for IK, because the skeleton write reads
    // this local pose in either case.
    local.m_X[0] = pose.m_RootX;
    if (wanted)
    {
        const Human& human = *avatar.m_Human;
        const Skeleton& skeleton = *human.m_Skeleton;
        SkeletonPose& global = *workspace.m_BodySkeletonPoseGlobal;
        // The x weight is left out of this test: with x at 1 and y, z and w at 0 the solve still
        // runs, but on limb chains alone. Writing !(v > 0) makes a NaN weight count as zero, as it
        // does in the test for wanted.
        const bool bodyStill =
            !(pose.m_LookAtWeight.y > 0) && !(pose.m_LookAtWeight.z > 0) && !(pose.m_LookAtWeight.w > 0);
        if (bodyStill)
        {
            // Without the look-at the solve reads only the chains of the limbs with goals.
            for (uint32_t k = 0; k < HumanPose::kGoalCount; ++k)
            {
                const HumanGoal& goal = pose.m_GoalArray[k];
                // A limb whose end bone is not mapped has a negative index here and is skipped,
                // since there is no chain to follow.
                const int32_t end = human.m_HumanBoneIndex[kLimbGoalTable[k].end];
                if ((goal.m_WeightT > 0 || goal.m_WeightR > 0) && end >= 0)
                    UnitPoseChainToGlobal(skeleton, local, global, end, 0);
            }
        }
        else
            UnitLocalPoseToGlobal(skeleton, local, global);
        SolveHumanIK(human, pose, local, global, *workspace.m_BodySkeletonPoseScratch, workspace.m_IKLimbsSeparate,
                     workspace.m_BodyMuscleLanes);
    }
    // Saved after the solve and also when no solve ran, so the next frame's stabilization finds
    // the goals of this frame. Goal 0 is the left foot, goal 1 the right.
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    pose.m_LookAtWeight = float4(0, 0, 0, 0);
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = 0;
}

// Works in two scratch poses, h for the human skeleton and a for the avatar. Every human node
// needs an avatar node, since the indices are followed without a test; MissingHumanStageBone
// reports avatars that lack one.
void WriteHumanPoseToAvatarSkeleton(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output,
                                    AvatarRuntimeMemory& memory, AvatarWorkspace& workspace)
{
    if (!avatar.IsHuman() || !output.m_SkeletonPose || !avatar.m_AvatarSkeleton || !avatar.m_AvatarSkeletonPose)
        return;
    const Human& human = *avatar.m_Human;
    const Skeleton& humanSkeleton = *human.m_Skeleton;
    const Skeleton& avatarSkeleton = *avatar.m_AvatarSkeleton;
    SkeletonPose& h = *workspace.m_BodySkeletonPoseGlobal;
    SkeletonPose& a = *output.m_SkeletonPose;
    // Despite its name the global buffer starts out here with local transforms. Working on a copy
    // leaves the local body pose untouched by the twist and the re-parenting.
    CopySkeletonPoseXforms(*workspace.m_BodySkeletonPoseLocal, h);
    DistributeAllLimbTwists(human, h, *workspace.m_BodySkeletonPoseScratch, workspace.m_LimbTwistsSeparate,
                            workspace.m_LimbTwistsTurnDirectly);
    // The stored pose goes in first, so avatar nodes that stand for no human node hold defined
    // values. The placement must come after it, or the copy would overwrite node 0.
    CopySkeletonPoseXforms(*avatar.m_AvatarSkeletonPose, a);
    a.m_X[0] = memory.m_AvatarX;
    const int32_t r = avatar.m_HumanSkeletonIndexArray[0];
    const uint32_t ur = static_cast<uint32_t>(r);
    // The avatar chain and human node 1 are both brought to global space, while h still has its
    // own root.
    PoseChainToGlobal(avatarSkeleton, a, a, r, 0);
    if (humanSkeleton.NodeCount() > 1)
        UnitPoseChainToGlobal(humanSkeleton, h, h, 1, 1);
    // Swapping the root while node 1 is global, then converting node 1 back, keeps node 1 where it
    // was under its new parent. The chain of a must return to local only after its global value
    // has been read here.
    h.m_X[0] = a.m_X[ur];
    PoseChainToLocal(avatarSkeleton, a, a, r, 0);
    if (humanSkeleton.NodeCount() > 1)
        PoseChainToLocal(humanSkeleton, h, h, 1, 1);
    // The second assignment replaces the global root with its local value, because the scatter
    // below writes local transforms into a.
    h.m_X[0] = a.m_X[ur];
    ScatterPoseByIndex(h, a, avatar.m_HumanSkeletonIndexArray.count, avatar.m_HumanSkeletonIndexArray.begin());
}

void WriteGenericSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                              const SkeletonValueIndices* bindings, SkeletonPose& out, const int32_t* humanNodes,
                              uint32_t firstNode)
{
    for (uint32_t i = firstNode; i < skeleton.NodeCount(); ++i)
    {
        // Here humanNodes is indexed by avatar node and -1 means no human node. Skipped nodes keep
        // what the human pass wrote to them.
        if (humanNodes && humanNodes[i] != -1)
            continue;
        const SkeletonValueIndices& b = bindings[i];
        const xform& d = defaultPose.m_X[i];
        xform& x = out.m_X[i];
        // Each channel falls back on its own: a node with rotationIndex 5 and -1 for the others
        // takes m_QuaternionValues[5] and the default translation and scale.
        x.t = b.positionIndex == -1 ? d.t : values.m_PositionValues[static_cast<uint32_t>(b.positionIndex)];
        x.q = b.rotationIndex == -1 ? d.q : values.m_QuaternionValues[static_cast<uint32_t>(b.rotationIndex)];
        x.s = b.scaleIndex == -1 ? d.s : values.m_ScaleValues[static_cast<uint32_t>(b.scaleIndex)];
    }
}
}
