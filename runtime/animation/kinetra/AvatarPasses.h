#pragma once
// The per-animator passes after the layers: the avatar's placement moved by the frame's
// root motion, the human skeleton pose written into the avatar skeleton (twist
// distributed, the human root re-parented under its avatar node), and the animated
// values of the other nodes written into the avatar skeleton pose.
#include <cstdint>

namespace kinetra
{
struct AvatarConstant;
struct AvatarInput;
struct AvatarOutput;
struct AvatarRuntimeMemory;
struct AvatarWorkspace;
struct ControllerConstant;
struct Skeleton;
struct SkeletonPose;
struct SkeletonValueIndices;
struct ValueArray;

// Human avatars move by the step in human scale; a generic avatar without root-motion
// bone stays.
void IntegrateAvatarRoot(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                         AvatarRuntimeMemory& memory, AvatarWorkspace& workspace);
// Maps the blended human pose onto the avatar's body (with two or more layers the limbs
// take the full pose's muscles, the placement the root pose's) and, when a playing state
// asks for IK on the feet, stabilizes both feet.
void RetargetPass(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                  AvatarRuntimeMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);
// Solves look-at and limb goals on the human skeleton when any weight of the full pose
// asks for it, keeps the feet goals for the next frame's stabilization and clears the
// weights it used, so a second pass only acts on weights set since.
void IKPass(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
            AvatarRuntimeMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);
// The first human skeleton pose of the workspace into the output skeleton pose.
void WriteHumanPoseToAvatarSkeleton(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                                    AvatarRuntimeMemory& memory, AvatarWorkspace& workspace);
// Nodes from `firstNode` take their bound values, or the default pose where a channel is
// not animated; with `humanNodes` a node that stands for a human node is skipped.
void WriteGenericSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                              const SkeletonValueIndices* bindings, SkeletonPose& out, const int32_t* humanNodes,
                              uint32_t firstNode);
}
