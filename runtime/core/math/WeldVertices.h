#pragma once
// Merging coincident vertices of collision meshes before they go to the physics kit.
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"

#include <cstdint>

// Merges vertices whose positions are exactly equal: the vertex array is compacted in
// place (the first occurrence of each position keeps its place and the lowest index),
// `remap` receives the new index of every input vertex, and the index list is rewritten
// to the merged vertices. True when at least one vertex was merged; false when every
// position was distinct, leaving vertices and indices as they were (remap then maps
// each vertex to itself). Coordinates match when they are equal as floats: 0 and -0
// merge, and a coordinate that is not a number never matches.
// An index past the input vertices is left as it is.
bool WeldVertices(DynamicArray<Vector3f>& vertices, DynamicArray<uint16_t>& indices, DynamicArray<uint16_t>& remap);
