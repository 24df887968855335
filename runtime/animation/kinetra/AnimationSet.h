#pragma once
// The evaluation set of a controller: for each clip slot the clip's muscle constant and
// the tables mapping its curves onto the controller's value array, the value array's
// description, per-layer value masks, and the links from parameters to the curves that
// drive them. Made by the controller's set bindings from its own allocator.
#include "runtime/animation/KinetraMemory.h"

#include <cstdint>

class Object;
template <class T>
class PPtr;

namespace kinetra
{
struct ClipMuscleConstant;
struct ControllerConstant;
struct ValueArrayConstant;
struct ValueArrayMask;

enum AnimationSetIndexList : uint32_t
{
    kPositionList,
    kRotationList,
    kScaleList,
    kFloatList,
    kIntList,
    kIndexListCount
};

struct AnimationSetClip
{
    const ClipMuscleConstant* m_Clip = nullptr;
    int32_t m_ClipIndex = -1;
    // Curves past the last animated one that are not evaluated are left out.
    uint32_t m_CurveCount = 0;
    // Per list, for each value slot of that kind the clip curve driving it (0xFFFF none).
    uint16_t* m_Indices[kIndexListCount] = {};
    // The clip's object-reference curve targets, owned by the clip.
    const PPtr<Object>* m_PPtrCurveMapping = nullptr;
    uint32_t m_PPtrCurveMappingCount = 0;
};

struct AnimationSet
{
    // Twice the most clips one blend tree blends at once, at least 2.
    uint32_t m_MaxBlendedClipCount = 0;
    uint32_t m_LayerCount = 0;
    uint32_t m_ClipCount = 0;
    AnimationSetClip* m_Clips = nullptr;
    uint32_t m_ValueCount = 0;
    // Per controller parameter the float binding of the curve driving it, or -1.
    int32_t* m_ControllerValueLinks = nullptr;
    ValueArrayConstant* m_ValueArrayConstant = nullptr;
    ValueArrayMask** m_LayerValueMasks = nullptr;
    int32_t m_GravityWeightIndex = -1;
    int32_t m_Reserved = -1;

    static AnimationSet* Create(const ControllerConstant& controller, uint32_t clipCount, memory::Allocator& allocator);
    // Null is ignored. The clips' constants and mappings are the clips'.
    static void Destroy(AnimationSet* set, memory::Allocator& allocator);
};
}
