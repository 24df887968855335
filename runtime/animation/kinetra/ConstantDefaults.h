#pragma once
// The defaults the constant readers give a record before they fill it.
#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/animation/kinetra/ControllerConstant.h"

#include <cstddef>

namespace kinetra
{
// The relative mass of each human bone, in bone order (summing to 82.5).
extern const float kDefaultHumanBoneMass[kHumanBoneCount];

// Identity root, no links, empty arrays, bone and collider indices -1, the masses
// normalised, scale 1, twists 0.5, stretches 0.05, no feet spacing, no hands.
Human& InitHuman(Human& human);
// All 15 bone indices -1.
Hand& InitHand(Hand& hand);
// Body mask zero, no skeleton mask, blending mode 0, IK pass on, at a multiple of
// `alignment` (at least the record's own); null when the allocator fails.
LayerConstant* InitLayerConstant(memory::Allocator& allocator, size_t alignment);
// Blend type 0, no parameters, children or blend data, no clip, at a multiple of
// `alignment` (at least the record's own); null when the allocator fails.
BlendTreeNodeConstant* InitBlendTreeNodeConstant(memory::Allocator& allocator, size_t alignment);

// The rotation (x, y, z, w) a goal's target is turned by in target matching: left foot,
// right foot, left hand, right hand (goal = target - 2). A goal out of range leaves `out`.
float4& GoalOrientationOffset(float4& out, int32_t goal);

// The 20 finger muscles of one hand pose into another's.
void CopyHandDoF(const HandPose& source, HandPose& destination);
}
