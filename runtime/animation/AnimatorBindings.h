#pragma once
// An Animator's bindings of its evaluated values to its own hierarchy: which transform
// stands for which avatar skeleton node (AvatarBindings), and for each transform, float
// and object-reference binding of its controller's set bindings the bound target and
// the default values the evaluation starts from (ControllerBindings). Both come from the
// Animator's allocator; bound objects destroyed later drop out of them.
#include "runtime/animation/AnimationSetBindings.h"
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/objects/AnimationBindings.h"

#include <cstdint>

class Transform;
namespace kinetra
{
struct AnimationSet;
struct AvatarConstant;
struct ControllerConstant;
struct SkeletonPose;
struct ValueArray;
struct ValueArrayConstant;
}

struct ExposedTransform
{
    Transform* transform = nullptr;
    int32_t skeletonIndex = -1;
    int32_t poseIndex = -1;
};

struct AvatarBindings
{
    uint32_t skeletonNodeCount = 0;
    Transform** skeletonTransforms = nullptr;
    // 3 when some skeleton node got a transform.
    uint32_t flags = 0;
    uint32_t exposedCount = 0;
    ExposedTransform* exposedTransforms = nullptr;
};

struct ControllerBindingConstant
{
    kinetra::ValueArrayConstant* values = nullptr;
    kinetra::ValueArray* defaultValues = nullptr;
    kinetra::SkeletonValueIndices* skeletonValueIndices = nullptr;
    uint8_t* layerMasksRootMotionBone = nullptr;
    const kinetra::AvatarConstant* avatar = nullptr;
    const kinetra::ControllerConstant* controller = nullptr;
    const kinetra::AnimationSet* animationSet = nullptr;
};

// Bound targets: transform targets carry their attribute (1 position, 2 rotation,
// 3 scale) as their kind (customType) and the Transform as their object; float and
// object-reference targets are the registry's bound curves (kind 0: unbound).
struct ControllerBindings
{
    uint32_t transformTargetCount = 0;
    BoundCurve* transformTargets = nullptr;
    uint32_t floatTargetCount = 0;
    BoundCurve* floatTargets = nullptr;
    uint32_t intTargetCount = 0;
    BoundCurve* intTargets = nullptr;
    // The Transform change bits that writing the transform targets causes.
    uint32_t transformChangeMask = 0;
    uint8_t usesRectTransform = 0;
    ControllerBindingConstant* bindingConstant = nullptr;
    // The constant-value optimization left no constant transform binding to bind.
    uint8_t constantsMatchDefaults = 0;
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
};

// Full hierarchy: for a humanoid, the transforms of the human bones and of the
// ancestors of the human skeleton's first node, first in walk order per node.
AvatarBindings* BindAvatarSkeleton(Transform& avatarRoot, const kinetra::AvatarConstant& avatar,
                                   kinetra::memory::Allocator& allocator);
// Optimized hierarchy: the root's children that stand for a skeleton node (a skinned
// mesh follows its mesh's root bone).
AvatarBindings* BindExposedTransforms(Transform& avatarRoot, const kinetra::AvatarConstant& avatar,
                                      kinetra::memory::Allocator& allocator);
void ReleaseAvatarBindings(AvatarBindings* bindings, kinetra::memory::Allocator& allocator);

// Full hierarchy. With the constant optimization, constant transform bindings past the
// last one whose stored value differs from the scene's (by 1e-5 or more) are left out.
ControllerBindings* BindControllerToHierarchy(const AnimationSetBindings& setBindings, Transform& avatarRoot,
                                              const kinetra::AvatarConstant& avatar,
                                              const kinetra::ControllerConstant& controller,
                                              bool allowConstantOptimization, kinetra::memory::Allocator& allocator);
// Optimized hierarchy: no transform targets (the skeleton pose carries the transform
// values); float and object-reference bindings bind on the exposed transform standing
// for the skeleton node of their path, unbound when the path is no node; constants and
// defaults come from the avatar's stored pose.
ControllerBindings* BindControllerToExposedTransforms(const AnimationSetBindings& setBindings, Transform& avatarRoot,
                                                      const kinetra::AvatarConstant& avatar,
                                                      const kinetra::ControllerConstant& controller,
                                                      bool allowConstantOptimization,
                                                      kinetra::memory::Allocator& allocator);
void ReleaseControllerBindings(ControllerBindings* bindings, kinetra::memory::Allocator& allocator);
// The index past the last constant transform binding whose value differs from the
// transform found at its path (the number of animated ones when none does).
uint32_t FindLastDifferingConstant(const AnimationSetBindings& setBindings, Transform* const* foundTransforms);

// Float values into their bound targets; the owner of changed targets is told once per
// run of targets on it.
void ApplyFloatValues(const ControllerBindings& bindings, const kinetra::ValueArray& values);
// Object references (instance ids of the int values) into their bound targets, told as
// the float writer tells them.
void ApplyObjectReferenceValues(const ControllerBindings& bindings, const kinetra::ValueArray& values);
// Each exposed transform takes the world position and rotation of its pose node (a
// global pose).
void WriteExposedTransforms(const AvatarBindings& bindings, const kinetra::SkeletonPose& pose);
// Skeleton nodes from 1 (the root is never written): position and rotation, through the
// deferred setters (no notification).
void WriteSkeletonPoseToTransforms(const AvatarBindings& bindings, const kinetra::SkeletonPose& pose);
// The position, rotation and scale values into the bound transforms except `skip`.
void WriteBoundTransformValues(const ControllerBindings& bindings, const kinetra::ValueArray& values,
                               Transform* skip);
// Some of the root's position, rotation and scale is bound (its value index is not -1).
bool HasBoundRootValues(const ControllerBindings& bindings);
// The root's bound values into `transform`, written as the bound transforms are, then
// one change notification for it.
void WriteRootTransformValues(const ControllerBindings& bindings, const kinetra::ValueArray& values,
                              Transform& transform);
// Announces the pending changes at and below `transform` when the bindings write any.
void NotifyBoundTransformsChanged(Transform& transform, const ControllerBindings* controllerBindings,
                                  const AvatarBindings* avatarBindings);
