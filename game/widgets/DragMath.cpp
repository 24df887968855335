/*
 * Turns screen drags into plane hits, axis-weighted offsets and panel shifts, each function
 * working only on its arguments.
 */
#include "game/widgets/DragMath.h"

#include "game/widgets/UIPanel.h"

namespace game::DragMath
{
namespace VE = VantaEngine;
using objrt::Ref;

bool PlaneHit(Ref<VE::Camera> cam, Vector2 screen, const VE::Plane& plane, Vector3& hit)
{
    VE::Ray ray = cam->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
    float dist = 0.0f;
    // On a miss `hit` keeps whatever the caller had in it.
    if (!plane.Raycast(ray, dist))
        return false;
    hit = ray.GetPoint(dist);
    return true;
}

Vector3 ScaleInAxes(Ref<VE::Transform> t, Vector3 offset, Vector3 scale)
{
    if (offset.x == 0.0f && offset.y == 0.0f)
        return offset;
    return t->TransformDirection(Vector3::Scale(t->InverseTransformDirection(offset), scale));
}

void ShiftPanel(Ref<VE::Transform> trans, Ref<UIPanel> panel, Vector3 relative)
{
    trans->set_localPosition(trans->get_localPosition() + relative);
    // A shift of (5, 0, 0) adds 5 to the position's x and takes 5 from the clip's x; z moves only
    // the transform.
    VE::Vector4 clip = panel->get_clipRange();
    clip.x -= relative.x;
    clip.y -= relative.y;
    panel->set_clipRange(clip);
}
}
