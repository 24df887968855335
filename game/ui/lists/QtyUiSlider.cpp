/*
 * Turns the current touch into a slider value by casting it onto the slider's plane and measuring
 * the hit along the collider.
 */
#include "game/ui/lists/QtyUiSlider.h"

#include "game/widgets/DragMath.h"
#include "game/widgets/UICamera.h"

namespace game
{
namespace VE = VantaEngine;

void QtyUiSlider::UpdateDrag()
{
    UICamera::Statics& cam = UICamera::S();
    if (!VE::Object::op_Implicit(mCol) || !VE::Object::op_Implicit(cam.currentCamera) || !cam.currentTouch)
        return;
    // Set before the hit test, so a touch that misses the plane still gives no click.
    cam.currentTouch->clickNotification = UICamera::ClickNotification::None;
    const VE::Plane plane = DragMath::FacingPlane(mTrans->get_rotation(), mTrans->get_position());
    VE::Vector3 hit;
    if (!DragMath::PlaneHit(cam.currentCamera, cam.currentTouch->pos, plane, hit))
        return;
    const VE::Vector3 local = mTrans->InverseTransformPoint(hit);
    const VE::Vector3 size = mCol->get_size();
    const VE::Vector3 centre = mCol->get_center();
    // A collider of no size along the bar gives no value (Set ignores no number).
    const float along = direction == Direction::Horizontal ? size.x : size.y;
    // Negated so that a NaN size is turned away as well as zero.
    if (!(std::abs(along) > 0.0f))
        return;
    // With a width of 200 centred on 0, a hit at x = 50 gives (50 + 100) / 200 = 0.75.
    Set(direction == Direction::Horizontal ? (local.x - centre.x + size.x * 0.5f) / size.x
                                           : (local.y - centre.y + size.y * 0.5f) / size.y,
        false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::QtyUiSlider, "", "QtyUiSlider")
{
    using T = game::QtyUiSlider;
    c.Ctor(&T::ctor);
    c.Method("UpdateDrag", &T::UpdateDrag, Private);
}
