#pragma once
// Copies, masks and weighted blends of value arrays: the blend of one layer's leaves,
// the blend of a layer into the evaluation output and the write-back of curve-driven
// parameters. Arrays of one operation share their layout (one constant), so slots are
// addressed by position and every loop runs to the destination's counts. Masks have
// no bool flags; the mask operations leave bools alone.
#include "runtime/animation/kinetra/ValueArray.h"

#include <cstdint>

namespace kinetra
{
struct ValueArrayConstant;

void SetValueMask(ValueArrayMask& mask, bool value);
void CopyValueMask(ValueArrayMask& destination, const ValueArrayMask& source);
void AndValueMask(ValueArrayMask& destination, const ValueArrayMask& source);
// Each flag of the destination is also set where the source's is.
void OrValueMask(ValueArrayMask& destination, const ValueArrayMask& source);
void InvertValueMask(ValueArrayMask& mask);

// Slots 0 .. min(source, destination count) - 1 of each of the six lists.
void CopyValueArray(const ValueArray& source, ValueArray& destination);
// Every destination slot whose mask flag is set. Bools follow the mask's bool flags;
// a mask without bool flags (every mask the runtime builds) leaves the bools alone.
void CopyValueArrayMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);

// The weighted sum of the sources into the masked slots of the destination. With
// defaults and weights summing below 1 the default gets the missing share; rotations
// sum along the shorter arc and are normalised; ints take the heaviest source (the
// earlier on ties); bools are not touched.
void BlendValueArrays(const ValueArray* defaults, ValueArray& destination, const ValueArray* const* sources,
                      const float* weights, uint32_t count, const ValueArrayMask& mask);

// Blends the layer's masked slots into the output at `weight` (override or additive);
// a slot still flagged in the read mask starts from its default and loses the flag.
void BlendLayerIntoOutput(const ValueArray& defaults, const ValueArray& layerValues, const ValueArrayMask& layerMask,
                          float weight, bool additive, ValueArray& output, ValueArrayMask& readMask);

// Blends a layer's leaves into its values: one leaf of weight 1 is copied (or, with a
// direct output, already sits there: the answer is then true), no leaf copies the
// defaults; with snapshot values the result is also kept there with its mask.
// `directOutput` stands in for leaf 0 while blending.
bool BlendLayerValues(const ValueArray& defaults, const ValueArrayMask& layerMask, const ValueArray* const* leaves,
                      const float* weights, uint32_t count, ValueArray& layerValues, ValueArray* snapshotValues,
                      ValueArrayMask* snapshotMask, const ValueArray* directOutput, bool additive);

// For each controller parameter i with map[i] != -1 and the same kind as dynamic value
// map[i], the animated value goes into the parameter.
void CopyAnimatedParameters(const ValueArrayConstant& dynamicConstant, const ValueArray& output,
                            const ValueArrayConstant& controllerConstant, ValueArray& parameters,
                            const int32_t* map);
}
