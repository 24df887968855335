#pragma once
// Runtime blocks made from the avatar and controller constants: value descriptions and
// value arrays, masks, skeleton poses and the avatar constant of an Animator without
// avatar. Every create operation takes the allocator to use and every destroy
// operation is given the same one; destroy operations ignore null.
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/animation/kinetra/RuntimeMemory.h"
#include "runtime/animation/kinetra/ValueArray.h"

#include <cstdint>

namespace kinetra
{
struct ValueArrayConstant;

// Every entry of an existing constant set to {0, 0, type, its position}.
ValueArrayConstant& InitValueArrayConstant(ValueArrayConstant& constant, uint32_t type);
// `count` entries {0, 0, type, position}; the caller fills in ids and types.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
// The first `count` entries of `constant` (fewer when it has fewer).
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& constant, uint32_t count,
                                           memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
// The position of the first entry with that id; -1 for a null or empty constant or none.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

// The number of values of one list of a value array made from the constant.
uint32_t CountValues(const ValueArrayConstant& constant, uint32_t listType);

// One slot per value of the constant, grouped by kind: bools (4 and 9), ints, floats,
// positions (0, 0, 0, 0), rotations (0, 0, 0, 1), scales (1, 1, 1, 1).
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
// One flag per value of the kinds 1, 3, 6, 7 and 8, all off.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);

// One identity xform per node of the skeleton.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
// The first min(source count, destination count) xforms.
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
// The first node whose id is `id`, or -1.
int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id);
// For each node of A the first node of B with the same id, or -1 (A's node count entries).
void SkeletonBuildIndexArray(int32_t* destination, const Skeleton& a, const Skeleton& b);

// Value indices of one skeleton node: position, rotation, scale (-1 none).
struct SkeletonValueIndices
{
    int32_t positionIndex = -1;
    int32_t rotationIndex = -1;
    int32_t scaleIndex = -1;
};
// Each node's translation, rotation and scale into the values at its indices.
void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonValueIndices* indices,
                             ValueArray& values);
// For each controller value linked (links[i] != -1) to a bound value of the same kind,
// the controller's default value goes to the bound value's slot.
void CopyValuesByMap(const ValueArrayConstant& controllerValues, const ValueArray& controllerDefaults,
                                 const ValueArrayConstant& boundValues, ValueArray& values, const int32_t* links);

// For each node of B the last node i of A with index[i] == that node, else -1 (B's
// node count entries).
void SkeletonBuildReverseIndexArray(int32_t* destination, const int32_t* index, const Skeleton& a,
                                    const Skeleton& b);

// A run-time avatar constant over the given parts (each may be null). With a human the
// human-to-avatar index array and its reverse are built, otherwise with a root-motion
// bone the root-motion skeleton's index array. An animator without avatar passes all
// null, bone -1 and the identity.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

HumanPose& InitHumanPose(HumanPose& pose);
HandPose& InitHandPose(HandPose& pose);
RootMotionOutput& InitMotionOutput(RootMotionOutput& motion);

// The four per-animator avatar blocks. The constant is only read.
AvatarRuntimeMemory* CreateAvatarMemory(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarRuntimeMemory* memory, memory::Allocator& allocator);
AvatarInput* CreateAvatarInput(const AvatarConstant& constant, memory::Allocator& allocator);
// Frees the goto-state array, then the input.
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator);
// The poses, then the workspace; the controller workspace is destroyed separately.
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool hasTransformHierarchy,
                                 memory::Allocator& allocator);
// The dynamic values, skeleton pose, motion and both human poses, then the output.
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);
}
