#pragma once
// Outlines (closed paths, any shape, odd winding: nested paths are holes) turned into
// convex pieces of at most 8 vertices in the body frame: the paths are mapped by the
// matrix, tessellated into triangles by the GLU tessellator, and neighbouring triangles
// are merged while the piece stays convex. Every piece passed ValidateConvexPolygon.
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"

#include <vector>

struct ConvexPiece
{
    int count = 0;
    Vector2f points[8];
};

// A path whose mapped points are not finite or lie farther than 1e6 from the origin gives
// nothing; a point within 0.005 of the path's last kept point is dropped. Empty when no
// path had 3 or more points or nothing valid remains.
std::vector<ConvexPiece> DecomposePolygon(const std::vector<DynamicArray<Vector2f>>& paths, const Matrix4x4f& m);
