#pragma once
// A controller's mapping of the curves of all its clips onto one value array: one slot
// per distinct property, transform properties that some clip animates first, then
// those constant in every clip (with their values), floats and object references. Built
// once per controller from its own allocator and shared read-only by every Animator
// playing it, also from their jobs.
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/ClipCurves.h"
#include "runtime/objects/Object.h"

#include <cstdint>

namespace kinetra
{
struct AnimationSet;
struct ControllerConstant;
}

// Transform binding attributes.
enum TransformBindingAttribute : uint32_t
{
    kBindLocalPosition = 1,
    kBindLocalRotation = 2,
    kBindLocalScale = 3,
};

struct TransformBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;

    friend bool operator==(const TransformBinding&, const TransformBinding&) = default;
};

struct AnimationSetBindings
{
    uint32_t floatBindingCount = 0;
    GenericBinding* floatBindings = nullptr;
    uint32_t intBindingCount = 0;
    GenericBinding* intBindings = nullptr;
    // The leading transform bindings that some clip animates.
    uint32_t animatedTransformCount = 0;
    uint32_t transformBindingCount = 0;
    TransformBinding* transformBindings = nullptr;
    // For each constant transform binding in order, its 3 (position, scale) or 4 values.
    uint32_t constantValueCount = 0;
    float* constantValues = nullptr;
    kinetra::AnimationSet* animationSet = nullptr;
};

// 4 for rotation, 3 for position and scale, 1 for anything else.
uint32_t TransformValueCount(uint32_t attribute);

// One entry per clip slot (instance ids of AnimationClips, in controller order); a slot
// that does not resolve to a clip with a muscle clip keeps its index with no constant.
// Null for a null controller.
AnimationSetBindings* CreateAnimationSetBindings(const kinetra::ControllerConstant* controller,
                                                 const InstanceID* clipIDs, uint32_t clipCount,
                                                 kinetra::memory::Allocator& allocator);
// Null is ignored.
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator);

// The binding order: transform bindings first (by attribute, then path), then by class
// id, object-reference flag, custom type, path, script and attribute.
struct GenericBindingLess
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const;
};
