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

// The most times the edges of an outline may cross each other: beyond it the outline is
// refused, as is one whose long edges cut through too many others' slabs.
constexpr int kMaxOutlineCrossings = 16384;

// A path whose mapped points are not finite or lie farther than 1e6 from the origin gives
// nothing; a point within 0.005 of the path's last kept point is dropped. Empty when no
// path had 3 or more points or nothing valid remains. An outline of more than 512 points
// is tessellated in vertical slabs of about 256 points (its pieces end at the slabs'
// edges), so that the cost stays near-linear; one that crosses itself more than
// kMaxOutlineCrossings times, or whose slabs (or whole, for a small one) would give the
// tessellator more than 4,096 points with their crossings, is refused: empty, with
// `refused` set.
std::vector<ConvexPiece> DecomposePolygon(const std::vector<DynamicArray<Vector2f>>& paths, const Matrix4x4f& m,
                                          bool* refused = nullptr);
