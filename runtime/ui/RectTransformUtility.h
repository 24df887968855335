#pragma once
// Screen points against element rectangles and the snapping of element points and
// rectangles to the pixels of their canvas (the natives of the script
// RectTransformUtility).
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"

class Camera;
class Canvas;
class RectTransform;
class Transform;

// True for no rect transform. With a camera, whether the camera's ray through the
// screen point hits the rectangle in world space; without one, whether the point lies
// inside the world corners' x and y (a point on an edge is inside).
bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, Camera* camera);
// The point of the element's space snapped to whole pixels of the canvas; unchanged
// without a canvas or element, under a world-space canvas or at a root scale of 0.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);
// The rect transform's rectangle snapped the same way ((0, 0, 0, 0) for none).
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);
