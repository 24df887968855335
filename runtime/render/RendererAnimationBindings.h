#pragma once
// The animation bindings of renderers: material slots swapped by reference curves
// (custom type 21), material properties animated through the renderer's property block
// (22); a skinned renderer's blend-shape weights (20) are bound by the binding that
// SkinnedMeshRenderer.h holds. Stateless; one instance each, registered at class set-up.
#include "runtime/objects/AnimationBindings.h"

#include <cstdint>

// Bound material-property attribute: bits 0-27 the property, 28-29 the component,
// 30-31 the kind.
enum MaterialBindingKind : uint32_t
{
    kMaterialBindVector = 0,
    kMaterialBindColor = 1,
    kMaterialBindFloat = 2,
    kMaterialBindNone = 3,
};
inline uint32_t MaterialBindingKindOf(uint32_t attribute)
{
    return attribute >> 30;
}
inline uint32_t MaterialBindingComponentOf(uint32_t attribute)
{
    return (attribute >> 28) & 3u;
}

inline constexpr int kBlendShapeBindingType = 20;
inline constexpr int kRendererMaterialSlotBindingType = 21;
inline constexpr int kRendererMaterialPropertyBindingType = 22;
inline constexpr int kSpriteBindingType = 23;

// The material slot and material property bindings (class 25).
void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();
