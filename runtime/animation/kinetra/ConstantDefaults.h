#pragma once
// The defaults the constant readers give a record before they fill it.
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/animation/kinetra/ControllerConstant.h"

namespace kinetra
{
// The relative mass of each human bone, in bone order (summing to 82.5).
extern const float kDefaultHumanBoneMass[kHumanBoneCount];

// Identity root, no links, empty arrays, bone and collider indices -1, the masses
// normalised, scale 1, twists 0.5, stretches 0.05, no feet spacing, no hands.
Human& InitHuman(Human& human);
// All 15 bone indices -1.
Hand& InitHand(Hand& hand);
// Body mask zero, no skeleton mask, blending mode 0, IK pass on; null when the
// allocator fails.
LayerConstant* CreateLayerConstant(memory::Allocator& allocator);
// Blend type 0, no parameters, children or blend data, no clip; null when the
// allocator fails.
BlendTreeNodeConstant* CreateBlendTreeNodeConstant(memory::Allocator& allocator);
}
