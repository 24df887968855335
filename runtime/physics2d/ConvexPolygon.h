#pragma once
// Whether Box2D can build a convex polygon from the points without complaint: 3 to 8
// points that, welded (closer than 0.05), still give a closed hull of 3 to 8 points with
// no vanishing edge and a finite area above the library's epsilon.
#include "runtime/core/math/Vector.h"

bool ValidateConvexPolygon(const Vector2f* points, int count);
// The same test; when it passes, the welded hull (what the library is to be given, so
// that its own hull is this one) goes to `hull` (room for 8) and its size is returned,
// else 0.
int ConvexHullForLibrary(const Vector2f* points, int count, Vector2f* hull);

// Whether a point is one the world can hold: finite and within 1e6 of the origin on
// both axes (beyond, the library's solver loses its precision and its checks fail).
bool IsWithinWorldRange(const Vector2f& point);
