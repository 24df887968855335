#pragma once
// The arithmetic that every draggable thing of the toolkit shares (panels,
// objects, cameras, and the game's own scroll lists): the drag plane and the
// point a touch hits on it, a drag offset weighted per axis in an object's own
// axes, momentum gathered from the drag, the wheel's accumulator, and a panel
// moved while its clip range moves the other way so that the window stays put.
#include "api/Camera.h"
#include "api/Transform.h"
#include "api/values/Geometry.h"
#include "api/values/Mathf.h"
#include "api/values/Vector.h"

namespace game
{
class UIPanel;

namespace DragMath
{
using VantaEngine::Vector2;
using VantaEngine::Vector3;

// The plane through a point, facing the way the rotation turns −z.
inline VantaEngine::Plane FacingPlane(VantaEngine::Quaternion rotation, Vector3 point)
{
    return VantaEngine::Plane(rotation * Vector3::get_back(), point);
}

// Where the ray through the screen point meets the plane; false on a miss.
bool PlaneHit(objrt::Ref<VantaEngine::Camera> cam, Vector2 screen, const VantaEngine::Plane& plane, Vector3& hit);

// The offset with each of its components in t's own axes multiplied by scale;
// an offset without x and y motion is kept as it is.
Vector3 ScaleInAxes(objrt::Ref<VantaEngine::Transform> t, Vector3 offset, Vector3 scale);

// Momentum after a drag step: two thirds of the way to momentum + offset ×
// amount / 100.
inline Vector3 AddMomentum(Vector3 momentum, Vector3 offset, float amount)
{
    return Vector3::Lerp(momentum, momentum + offset * (0.01f * amount), 0.67f);
}
inline Vector2 AddMomentum(Vector2 momentum, Vector2 offset, float amount)
{
    return Vector2::Lerp(momentum, momentum + offset * (0.01f * amount), 0.67f);
}

// The wheel: a turn the other way first discards what had gathered.
inline void AddScroll(float& scroll, float delta, float factor)
{
    if (VantaEngine::Mathf::Sign(scroll) != VantaEngine::Mathf::Sign(delta))
        scroll = 0.0f;
    scroll += delta * factor;
}

// Moves the panel's transform by `relative` (its local units) and its clip
// centre the opposite way.
void ShiftPanel(objrt::Ref<VantaEngine::Transform> trans, objrt::Ref<UIPanel> panel, Vector3 relative);
}
}
