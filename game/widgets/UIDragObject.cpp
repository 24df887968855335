/*
 * Turns presses, drags and wheel turns into movement of a target transform or of a camera, and
 * lets that movement coast after release. The event handlers gather momentum and wheel amounts in
 * member fields, and the per-frame updates spend and dampen them. A press has to come before a
 * drag, since it records the bounds and, for a target, the plane and starting point that the drag
 * measures from. Where an object has to stay inside an area, it is either put back at once or
 * handed to a spring, depending on the drag effect. A small forwarding component passes its own
 * events on to the camera it found or was given.
 */
#include "game/widgets/UIDragObject.h"

#include "api/Screen.h"
#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "game/widgets/DragMath.h"
#include "game/widgets/SpringPosition.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UIRoot.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector2;
using VE::Vector3;

namespace
{
// Switches off a SpringPosition on the same object, if there is one, and leaves the component in
// place for reuse. The argument must be a live component, as it is used without a check.
void DisableSpringOn(const Ref<VE::Component>& c)
{
    Ref<SpringPosition> sp = c->GetComponent<SpringPosition>();
    if (Alive(sp))
        sp->set_enabled(false);
}
}

void UIDragObject::ctor()
{
    IgnoreTimeScale::ctor();
    scale = Vector3(1.0f, 1.0f, 1.0f);
    dragEffect = DragEffect::MomentumAndSpring;
    momentumAmount = 35.0f;
}

void UIDragObject::DisableTargetSpring()
{
    DisableSpringOn(target);
}

// Looks for the panel that holds the target. If there is none, restrictWithinPanel is switched
// off, and nothing in this class turns it on again. That keeps a rule the other methods lean on:
// while restrictWithinPanel is set after this call, mPanel can be used without a check.
void UIDragObject::FindPanel()
{
    mPanel = Alive(target) ? UIPanel::Find(target->get_transform(), false) : Ref<UIPanel>(nullptr);
    if (!Alive(mPanel))
        restrictWithinPanel = false;
}

// A press records where the target was grabbed and stops all motion; a release lets the panel
// spring the target back if it was dragged out of the clip area. The release needs no bounds of
// its own, because OnDrag kept those from the press up to date.
void UIDragObject::OnPress(bool pressed)
{
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()) || !Alive(target))
        return;
    mPressed = pressed;
    if (pressed)
    {
        if (restrictWithinPanel && !Alive(mPanel))
            FindPanel();
        // Tested again and not nested in the check above, because FindPanel may just have cleared
        // the flag.
        if (restrictWithinPanel)
            mBounds = WidgetMath::CalculateRelativeWidgetBounds(mPanel->get_cachedTransform(), target);
        // Left-over momentum, wheel movement or a running spring would pull the target out from
        // under the finger.
        mMomentum = Vector3::get_zero();
        mScroll = 0.0f;
        DisableTargetSpring();
        mLastPos = UICamera::S().lastHit.get_point();
        // The drag plane is built from the panel's rotation, or from the camera's when there is no
        // panel, and goes through the point that was touched.
        const VE::Quaternion rot = Alive(mPanel) ? mPanel->get_cachedTransform()->get_rotation()
                                                  : UICamera::S().currentCamera->get_transform()->get_rotation();
        mPlane = DragMath::FacingPlane(rot, mLastPos);
    }
    else if (restrictWithinPanel && mPanel->get_clipping() != UIPanel::Clipping::None &&
             dragEffect == DragEffect::MomentumAndSpring)
        mPanel->ConstrainTargetToBounds(target, mBounds, false);
}

// The delta argument is ignored. The movement is the distance between two points on the drag
// plane, so the target keeps up with the finger in world units whatever the screen size.
void UIDragObject::OnDrag(Vector2)
{
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()) || !Alive(target))
        return;
    UICamera::Statics& cam = UICamera::S();
    cam.currentTouch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    Vector3 hit;
    // When the touch misses the plane, mLastPos stays as it was, so the next hit covers the whole
    // distance since the last good one.
    if (!DragMath::PlaneHit(cam.currentCamera, cam.currentTouch->pos, mPlane, hit))
        return;
    Vector3 offset = hit - mLastPos;
    mLastPos = hit;
    // mLastPos already holds the unscaled hit, so the part that scale takes away is dropped and
    // does not return with the next event. A scale of 0 on one axis locks that axis.
    offset = DragMath::ScaleInAxes(target, offset, scale);
    if (dragEffect != DragEffect::None)
        mMomentum = DragMath::AddMomentum(mMomentum, offset, momentumAmount);
    if (restrictWithinPanel)
    {
        // Moves the centre of the bounds by the change in local position, which spares measuring
        // all the widgets again on each drag event.
        const Vector3 before = target->get_localPosition();
        target->set_position(target->get_position() + offset);
        mBounds.set_center(mBounds.get_center() + (target->get_localPosition() - before));
        // Without the spring effect the target is held inside the clip area during the drag, and
        // momentum is dropped when it had to be pushed back. With the spring effect it may be
        // dragged out, and the release brings it back.
        if (dragEffect != DragEffect::MomentumAndSpring && mPanel->get_clipping() != UIPanel::Clipping::None &&
            mPanel->ConstrainTargetToBounds(target, mBounds, true))
        {
            mMomentum = Vector3::get_zero();
            mScroll = 0.0f;
        }
    }
    else
        target->set_position(target->get_position() + offset);
}

void UIDragObject::OnScroll(float delta)
{
    // The wheel just gathers here; LateUpdate turns the amount into momentum over the following
    // frames.
    if (get_enabled() && WidgetTools::GetActive(get_gameObject()))
        DragMath::AddScroll(mScroll, delta, scrollWheelFactor);
}

// While pressed, springs are kept off and wheel turns discarded. Otherwise the wheel feeds the
// momentum, and the momentum moves the target as long as it has a panel.
void UIDragObject::LateUpdate()
{
    const float delta = UpdateRealTimeDelta();
    if (!Alive(target))
        return;
    if (mPressed)
    {
        DisableTargetSpring();
        mScroll = 0.0f;
    }
    else
    {
        // Added once a frame and not multiplied by the frame time. With a scale of 1 and mScroll
        // at 2, each axis gains -0.1 in this frame, and the next line then eases mScroll towards
        // 0.
        mMomentum = mMomentum + scale * (mScroll * -0.05f);
        mScroll = WidgetMath::SpringLerp(mScroll, 0.0f, 20.0f, delta);
        if (mMomentum.get_magnitude() > 0.0001f)
        {
            // Coasting needs a panel. If none is found the target stays put, and the call at the
            // end of the method lets the momentum die away.
            if (!Alive(mPanel))
                FindPanel();
            if (Alive(mPanel))
            {
                // SpringDampen does two things: it returns the distance for this frame and shrinks
                // the momentum passed to it.
                target->set_position(target->get_position() + WidgetMath::SpringDampen(mMomentum, 9.0f, delta));
                if (restrictWithinPanel && mPanel->get_clipping() != UIPanel::Clipping::None)
                {
                    mBounds = WidgetMath::CalculateRelativeWidgetBounds(mPanel->get_cachedTransform(), target);
                    // The effect None corrects the position at once, the others by a spring. When
                    // nothing needs correcting, a spring still running from before is stopped so
                    // that it does not fight the coasting.
                    if (!mPanel->ConstrainTargetToBounds(target, mBounds, dragEffect == DragEffect::None))
                        DisableTargetSpring();
                }
                // Leaves before the final SpringDampen, which would shrink the momentum a second
                // time in the same frame.
                return;
            }
        }
        else
            mScroll = 0.0f;
    }
    // The returned distance is ignored on purpose of the decay alone: a finger held still before
    // release loses its momentum, so the target does not shoot off.
    WidgetMath::SpringDampen(mMomentum, 9.0f, delta);
}

// ---------------------------------------------------------------------------

void UIDraggableCamera::ctor()
{
    IgnoreTimeScale::ctor();
    scale = Vector2(1.0f, 1.0f);
    dragEffect = UIDragObject::DragEffect::MomentumAndSpring;
    smoothDragStart = true;
    momentumAmount = 35.0f;
}

void UIDraggableCamera::DisableSpring()
{
    DisableSpringOn(Ref<VE::Component>(this));
}

// Without rootForBounds there is nothing to measure the view against, so the component logs an
// error and disables itself, which also keeps Update from running.
void UIDraggableCamera::Awake()
{
    mCam = get_camera();
    mTrans = get_transform();
    if (!Alive(rootForBounds))
    {
        VE::Debug::LogError(System::String::NewUtf8(objrt::ToUtf8(WidgetTools::GetHierarchy(get_gameObject())) +
                                                    " needs the 'Root For Bounds' parameter to be set"),
                            Ref<VE::Object>(this));
        set_enabled(false);
    }
}

void UIDraggableCamera::Start()
{
    // A UIRoot is optional; without one, Drag uses the delta as it comes.
    mRoot = WidgetTools::FindInParents<UIRoot>(get_gameObject());
}

// Compares the widgets' bounds with the corners of the camera's view and returns the correction,
// which the caller subtracts from the camera's position. It reads mBounds as it stands, so Press
// or Update must have measured it before. A root without children gives zero, meaning no limit.
Vector3 UIDraggableCamera::CalculateConstrainOffset()
{
    if (!Alive(rootForBounds) || rootForBounds->get_childCount() == 0)
        return Vector3::get_zero();
    const VE::Rect rect = mCam->get_rect();
    const float w = static_cast<float>(VE::Screen::get_width());
    const float h = static_cast<float>(VE::Screen::get_height());
    // The camera's rect is a fraction of the screen: on a screen 240 pixels wide, an xMin of 0.5
    // gives pixel 120 before the conversion to world space.
    const Vector3 bottomLeft = mCam->ScreenToWorldPoint(Vector3(rect.get_xMin() * w, rect.get_yMin() * h, 0.0f));
    const Vector3 topRight = mCam->ScreenToWorldPoint(Vector3(rect.get_xMax() * w, rect.get_yMax() * h, 0.0f));
    const Vector2 offset = WidgetMath::ConstrainRect(Vector2(mBounds.get_min().x, mBounds.get_min().y),
                                                     Vector2(mBounds.get_max().x, mBounds.get_max().y),
                                                     Vector2(bottomLeft.x, bottomLeft.y), Vector2(topRight.x, topRight.y));
    return Vector3(offset.x, offset.y, 0.0f);
}

// Returns true when the camera was outside its limits, whether it was moved at once or a spring
// was started that will still take some frames. Callers use false as the sign that any older
// spring can be stopped.
bool UIDraggableCamera::ConstrainToBounds(bool immediate)
{
    if (!Alive(mTrans) || !Alive(rootForBounds))
        return false;
    const Vector3 offset = CalculateConstrainOffset();
    if (offset.get_magnitude() == 0.0f)
        return false;
    if (immediate)
        mTrans->set_position(mTrans->get_position() - offset);
    else
    {
        Ref<SpringPosition> sp = SpringPosition::Begin(get_gameObject(), mTrans->get_position() - offset, 13.0f);
        // The spring must run in world space because its goal was worked out from the world
        // position, and ignoring the time scale lets it finish while the game is paused.
        sp->ignoreTimeScale = true;
        sp->worldSpace = true;
    }
    return true;
}

void UIDraggableCamera::Press(bool isPressed)
{
    // Reset ahead of the root check, so each press arms the swallowing of the first drag event
    // again.
    if (isPressed)
        mDragStarted = false;
    if (!Alive(rootForBounds))
        return;
    mPressed = isPressed;
    if (isPressed)
    {
        // Measured once for each press; the drags that follow rely on these bounds.
        mBounds = WidgetMath::CalculateAbsoluteWidgetBounds(rootForBounds);
        mMomentum = Vector2(0.0f, 0.0f);
        mScroll = 0.0f;
        DisableSpring();
    }
    else if (dragEffect == UIDragObject::DragEffect::MomentumAndSpring)
        ConstrainToBounds(false);
}

void UIDraggableCamera::Drag(Vector2 delta)
{
    // The first event after a press is used up here: the camera does not move, no momentum is
    // added and clickNotification stays unchanged.
    if (smoothDragStart && !mDragStarted)
    {
        mDragStarted = true;
        return;
    }
    // Drag is public and can be called without a touch in progress, hence the check.
    if (UICamera::S().currentTouch)
        UICamera::S().currentTouch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    if (Alive(mRoot))
        delta = delta * mRoot->get_pixelSizeAdjustment();
    // The minus sign moves the camera against the finger, so the contents seem to follow it. 10
    // pixels at 2 units a pixel and a scale of 0.5 become 10 × 2 × -0.5 = -10 units.
    const Vector2 offset = Vector2::Scale(delta, -scale);
    mTrans->set_localPosition(mTrans->get_localPosition() + Vector3(offset.x, offset.y, 0.0f));
    mMomentum = DragMath::AddMomentum(mMomentum, offset, momentumAmount);
    // With the spring effect the camera may leave its limits until release; otherwise it is put
    // back here, and the momentum that pushed it out is cleared.
    if (dragEffect != UIDragObject::DragEffect::MomentumAndSpring && ConstrainToBounds(true))
    {
        mMomentum = Vector2(0.0f, 0.0f);
        mScroll = 0.0f;
    }
}

void UIDraggableCamera::Scroll(float delta)
{
    if (get_enabled() && WidgetTools::GetActive(get_gameObject()))
        DragMath::AddScroll(mScroll, delta, scrollWheelFactor);
}

void UIDraggableCamera::Update()
{
    const float delta = UpdateRealTimeDelta();
    if (mPressed)
    {
        DisableSpring();
        mScroll = 0.0f;
    }
    else
    {
        // The sign is the opposite of the one in UIDragObject, since here the camera moves and not
        // the contents. At a scale of 1, an mScroll of 0.5 adds 10 to each axis in this frame.
        mMomentum = mMomentum + scale * (mScroll * 20.0f);
        mScroll = WidgetMath::SpringLerp(mScroll, 0.0f, 20.0f, delta);
        // This compares the squared length, so coasting ends at a momentum of 0.01, whereas
        // UIDragObject compares the plain length with 0.0001.
        if (Vector2::SqrMagnitude(mMomentum) > 0.0001f)
        {
            const Vector2 d = WidgetMath::SpringDampen(mMomentum, 9.0f, delta);
            mTrans->set_localPosition(mTrans->get_localPosition() + Vector3(d.x, d.y, 0.0f));
            // Measured afresh, as widgets may have moved or changed since the press.
            mBounds = WidgetMath::CalculateAbsoluteWidgetBounds(rootForBounds);
            if (!ConstrainToBounds(dragEffect == UIDragObject::DragEffect::None))
                DisableSpring();
            // As in UIDragObject, returning here keeps the momentum from being dampened twice in a
            // frame.
            return;
        }
        mScroll = 0.0f;
    }
    WidgetMath::SpringDampen(mMomentum, 9.0f, delta);
}

// ---------------------------------------------------------------------------

void UIDragCamera::Awake()
{
    // A target is converted into a draggableCamera: the component is taken from the target's
    // object, or added when it has none. A draggableCamera that is already set wins. With neither
    // given, the parents are searched, and the result may still be nothing.
    if (Alive(target))
    {
        if (!Alive(draggableCamera))
        {
            draggableCamera = target->GetComponent<UIDraggableCamera>();
            if (!Alive(draggableCamera))
                draggableCamera = target->get_gameObject()->AddComponent<UIDraggableCamera>();
        }
        target = nullptr;
    }
    else if (!Alive(draggableCamera))
        draggableCamera = WidgetTools::FindInParents<UIDraggableCamera>(get_gameObject());
}

// Gate for all three handlers. Without a live camera the events are dropped silently.
bool UIDragCamera::Forwards()
{
    return get_enabled() && WidgetTools::GetActive(get_gameObject()) && Alive(draggableCamera);
}

void UIDragCamera::OnPress(bool isPressed)
{
    if (Forwards())
        draggableCamera->Press(isPressed);
}

void UIDragCamera::OnDrag(VE::Vector2 delta)
{
    if (Forwards())
        draggableCamera->Drag(delta);
}

void UIDragCamera::OnScroll(float delta)
{
    if (Forwards())
        draggableCamera->Scroll(delta);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIDragObject::DragEffect, "", "DragEffect")
{
    c.Nested<game::UIDragObject>();
    // Names and numbers repeat the C++ enum and have to change together with it.
    c.Enum({{"None", 0}, {"Momentum", 1}, {"MomentumAndSpring", 2}});
}

OBJRT_REGISTER(game::UIDragObject, "", "UIDragObject")
{
    using T = game::UIDragObject;
    c.Field("target", &T::target, Public);
    c.Field("scale", &T::scale, Public);
    c.Field("scrollWheelFactor", &T::scrollWheelFactor, Public);
    c.Field("restrictWithinPanel", &T::restrictWithinPanel, Public);
    c.Field("dragEffect", &T::dragEffect, Public);
    c.Field("momentumAmount", &T::momentumAmount, Public);
    // From here on the fields are working state, registered as NotSerialized so that they are not
    // stored with the settings above.
    c.Field("mPlane", &T::mPlane, Private | NotSerialized);
    c.Field("mLastPos", &T::mLastPos, Private | NotSerialized);
    c.Field("mPanel", &T::mPanel, Private | NotSerialized);
    c.Field("mPressed", &T::mPressed, Private | NotSerialized);
    c.Field("mMomentum", &T::mMomentum, Private | NotSerialized);
    c.Field("mScroll", &T::mScroll, Private | NotSerialized);
    c.Field("mBounds", &T::mBounds, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("FindPanel", &T::FindPanel, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("OnScroll", &T::OnScroll, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
}

OBJRT_REGISTER(game::UIDraggableCamera, "", "UIDraggableCamera")
{
    using T = game::UIDraggableCamera;
    c.Field("rootForBounds", &T::rootForBounds, Public);
    c.Field("scale", &T::scale, Public);
    c.Field("scrollWheelFactor", &T::scrollWheelFactor, Public);
    c.Field("dragEffect", &T::dragEffect, Public);
    c.Field("smoothDragStart", &T::smoothDragStart, Public);
    c.Field("momentumAmount", &T::momentumAmount, Public);
    c.Field("mCam", &T::mCam, Private | NotSerialized);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mPressed", &T::mPressed, Private | NotSerialized);
    c.Field("mMomentum", &T::mMomentum, Private | NotSerialized);
    c.Field("mBounds", &T::mBounds, Private | NotSerialized);
    c.Field("mScroll", &T::mScroll, Private | NotSerialized);
    c.Field("mRoot", &T::mRoot, Private | NotSerialized);
    c.Field("mDragStarted", &T::mDragStarted, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("CalculateConstrainOffset", &T::CalculateConstrainOffset, Private);
    c.Method("ConstrainToBounds", &T::ConstrainToBounds, Public);
    c.Method("Press", &T::Press, Public);
    c.Method("Drag", &T::Drag, Public);
    c.Method("Scroll", &T::Scroll, Public);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::UIDragCamera, "", "UIDragCamera")
{
    using T = game::UIDragCamera;
    c.Field("draggableCamera", &T::draggableCamera, Public);
    c.Field("target", &T::target, Private);
    // Applies to the field registered just before it, so it must stay directly below target; it
    // makes that private field serialized.
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("OnScroll", &T::OnScroll, Private);
}
