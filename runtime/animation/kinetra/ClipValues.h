#pragma once
// A sampled clip's generic channels written into a leaf's value array through the
// clip's per-slot curve indices, and the two corrections the leaf evaluation applies to
// them: values relative to the clip's first frame (additive layers) and the loop-pose
// correction that bends a looping clip so its end meets its start.
#include "runtime/animation/ClipMuscle.h"
#include "runtime/animation/kinetra/ValueArray.h"

#include <cstdint>

namespace kinetra
{
struct AnimationSetClip;

// For each value slot of one kind the clip curve that drives it, -1 for none; a
// position or scale takes curves k .. k + 2, a rotation k .. k + 3. Int slots read the
// 32-bit word at objectReferences + stride * (curve value as an unsigned integer); a
// value past the table's count reads 0.
struct ValueBindingIndices
{
    const int16_t* m_Positions = nullptr;
    const int16_t* m_Rotations = nullptr;
    const int16_t* m_Scales = nullptr;
    const int16_t* m_Floats = nullptr;
    const int16_t* m_Ints = nullptr;
    const void* m_ObjectReferences = nullptr;
    uint32_t m_ObjectReferenceCount = 0;
};
// The indices of one clip of a controller's set (its object-reference table is the
// clip's curve mapping, entries of sizeof(PPtr<Object>)).
ValueBindingIndices ValueBindingIndicesOf(const AnimationSetClip& clip);
uint32_t ObjectReferenceStride();

void BindClipValues(const ValueArray& defaults, const float* curves, const ValueBindingIndices& indices,
                    uint32_t objectReferenceStride, ValueArray& values, ValueArrayMask& leafMask);
// The start and stop values of the masked slots (not ints) from the clip's per-curve
// start and stop values; a curve past them reads 0.
void LoadClipStartStopValues(const ClipMuscleConstant& clip, const ValueBindingIndices& indices,
                             const ValueArrayMask& leafMask, ValueArray& start, ValueArray& stop);
void SubtractClipStartValues(const ValueArray& start, ValueArray& values, const ValueArrayMask& leafMask);
void ApplyLoopPoseValues(const ValueArray& start, const ValueArray& stop, ValueArray& values, float position,
                         const ValueArrayMask& leafMask);

void SubtractFloat4(float4& out, const float4& a, const float4& b);
// out = a + (b - c) * w.
void LerpDeltaFloat4(float4& out, const float4& a, const float4& b, const float4& c, const float4& w);
}
