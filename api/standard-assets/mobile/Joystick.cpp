/*
 * Turns touches on a GUITexture into a two-axis position from -1 to 1, either as a stick whose
 * graphic follows the finger or as a touch pad that measures the drag from where the finger
 * landed. Start must run first, because it fetches the graphic and works out the pixel geometry
 * that Update and ResetJoystick rely on. Each Update latches a finger, moves the stick or reads
 * the drag, and passes the result through the dead zone. All joysticks share one static list, used
 * to make the others let go of a finger that one of them has just latched.
 */
#include "api/standard-assets/mobile/Joystick.h"

#include "api/GameObject.h"
#include "api/Resources.h"
#include "api/Screen.h"
#include "api/Transform.h"
#include "api/services/Input.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"

#include <cmath>

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;

namespace
{
float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
// Zero counts as positive. With a dead zone of 0 the product in ApplyDeadZone is still 0.
float Sign(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}
// A ratio whose divisor is zero (a zero-sized stick or zone) reads as no deflection.
float Ratio(float over, float under)
{
    return under == 0.0f ? 0.0f : over / under;
}
// One axis through the dead zone; a zone of 1 or more leaves nothing to rescale.
float ApplyDeadZone(float value, float absolute, float zone, bool normalize)
{
    // The comparison is strict, so a value exactly on the edge of the zone passes.
    if (absolute < zone)
        return 0.0f;
    if (!normalize)
        return value;
    if (zone >= 1.0f)
        return 0.0f;
    // Rescales so that output starts at 0 on the edge of the zone and still reaches 1. With a zone
    // of 0.2, an input of -0.6 gives -(0.6 - 0.2) / 0.8 = -0.5.
    return Sign(value) * (absolute - zone) / (1.0f - zone);
}
// The colour is a copy, so it has to be set again for the new alpha to take effect.
void SetAlpha(const Ref<GUITexture>& gui, float alpha)
{
    Color color = gui->get_color();
    color.a = alpha;
    gui->set_color(color);
}
} // namespace

void Joystick::ctor()
{
    RiziBehaviour::ctor();
    touchPad = false;
    touchZone = Rect(0, 0, 0, 0);
    deadZone = Vector2(0.0f, 0.0f);
    normalize = false;
    position = Vector2(0.0f, 0.0f);
    tapCount = 0;
    // -1 stands for no finger throughout the class.
    lastFingerId = -1;
    tapTimeWindow = 0.0f;
    fingerDownPos = Vector2(0.0f, 0.0f);
    defaultRect = Rect(0, 0, 0, 0);
    // Start fills in min and max but does not allocate the object, so it has to exist from here
    // on.
    guiBoundary = objrt::New<Boundary>();
    guiTouchOffset = Vector2(0.0f, 0.0f);
    guiCenter = Vector2(0.0f, 0.0f);
}

// Drops the shared list and its flag together, so the next Update of any joystick searches again.
void Joystick::ForgetJoysticks()
{
    S().joysticks = nullptr;
    S().enumeratedJoysticks = false;
}

void Joystick::Start()
{
    gui = GetComponent<GUITexture>();
    defaultRect = gui->get_pixelInset();
    Ref<Transform> t = get_transform();
    // The transform holds a fraction of the screen, the inset holds pixels. At x = 0.1 on a screen
    // 800 wide, 80 pixels are added.
    defaultRect.set_x(defaultRect.get_x() + t->get_position().x * static_cast<float>(Screen::get_width()));
    defaultRect.set_y(defaultRect.get_y() + t->get_position().y * static_cast<float>(Screen::get_height()));
    Vector3 p = t->get_position();
    // The position is now part of defaultRect. Leaving it in the transform as well would count it
    // twice once defaultRect is written to the graphic.
    t->set_position(Vector3(0.0f, p.y, p.z));
    p = t->get_position();
    t->set_position(Vector3(p.x, 0.0f, p.z));
    if (touchPad)
    {
        // With a texture, its rectangle replaces the configured touchZone; without one, the
        // configured zone stays.
        if (Object::op_Implicit(gui->get_texture()))
            touchZone = defaultRect;
    }
    else
    {
        // The offset is half the graphic's size. A graphic 100 wide with its corner at x = 40 has
        // its centre at 90, and the corner may travel from -10 to 90.
        guiTouchOffset = Vector2(defaultRect.get_width() * 0.5f, defaultRect.get_height() * 0.5f);
        const Vector2 corner(defaultRect.get_x(), defaultRect.get_y());
        guiCenter = corner + guiTouchOffset;
        guiBoundary->min = corner - guiTouchOffset;
        guiBoundary->max = corner + guiTouchOffset;
    }
}

void Joystick::Disable()
{
    get_gameObject()->SetActive(false);
    // Makes the next Update of a remaining joystick collect the list again, without this inactive
    // one.
    S().enumeratedJoysticks = false;
}

// Returns the graphic to rest and lets go of the finger. tapCount and tapTimeWindow are left alone
// on purpose of counting: a second tap after a release can still fall into the same window.
void Joystick::ResetJoystick()
{
    gui->set_pixelInset(defaultRect);
    lastFingerId = -1;
    position = Vector2(0.0f, 0.0f);
    fingerDownPos = Vector2(0.0f, 0.0f);
    if (touchPad)
        SetAlpha(gui, 0.025f);
}

bool Joystick::IsFingerDown()
{
    return lastFingerId != -1;
}

// Called by another joystick that has just latched this finger. Only the one still holding it
// resets, so a finger ends up driving a single joystick.
void Joystick::LatchedFinger(int32_t fingerId)
{
    if (lastFingerId == fingerId)
        ResetJoystick();
}

void Joystick::Update()
{
    Statics& s = S();
    // The first joystick to update collects the list for all of them.
    if (!s.enumeratedJoysticks)
    {
        s.joysticks = Object::FindObjectsOfType<Joystick>();
        s.enumeratedJoysticks = true;
    }
    const int32_t count = Input::get_touchCount();
    // Runs before the touches are read. The count is cleared only in a frame that begins with the
    // window already used up.
    if (tapTimeWindow > 0.0f)
        tapTimeWindow -= Time::get_deltaTime();
    else
        tapCount = 0;

    if (count == 0)
        ResetJoystick();
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Touch touch = Input::GetTouch(i);
            const Vector2 touchPos = touch.get_position();
            // Shifted by half the size so that the graphic is centred under the finger. For a
            // touch pad the offset stays 0.
            const Vector2 guiTouchPos = touchPos - guiTouchOffset;
            const bool hit = touchPad ? touchZone.Contains(touchPos)
                                      : gui->HitTest(Vector3(touchPos.x, touchPos.y, 0.0f));
            // A finger already held is skipped here, so holding it does not count as further taps,
            // while a different finger on the control takes over.
            if (hit && (lastFingerId == -1 || lastFingerId != touch.get_fingerId()))
            {
                if (touchPad)
                {
                    SetAlpha(gui, 0.15f);
                    fingerDownPos = touchPos;
                }
                lastFingerId = touch.get_fingerId();
                // Presses within one window count 1, 2, 3 and do not extend it; the first press
                // after it has run out starts again at 1.
                if (tapTimeWindow > 0.0f)
                    tapCount++;
                else
                {
                    tapCount = 1;
                    tapTimeWindow = s.tapTimeDelta;
                }
                // The list may hold joysticks destroyed since it was collected.
                Ref<objrt::Array<Ref<Joystick>>> all = s.joysticks;
                const int32_t n = all ? all->Length() : 0;
                for (int32_t j = 0; j < n; ++j)
                {
                    Ref<Joystick> other = (*all)[j];
                    // This joystick is left out, as it has just latched the same finger and would
                    // reset itself.
                    if (Object::op_Implicit(other) && Object::op_Inequality(other, this))
                        other->LatchedFinger(touch.get_fingerId());
                }
            }
            // Not an else branch: a finger latched a moment ago already moves the control in this
            // frame. A held finger is followed even after it leaves the control.
            if (lastFingerId == touch.get_fingerId())
            {
                if (touch.get_tapCount() > tapCount)
                    tapCount = touch.get_tapCount();
                if (touchPad)
                {
                    // Half the zone is full deflection. In a zone 200 wide, a drag of 50 gives 0.5
                    // and one of 150 is held at 1.
                    position.x = Clamp(Ratio(touchPos.x - fingerDownPos.x, touchZone.get_width() / 2.0f), -1.0f, 1.0f);
                    position.y =
                        Clamp(Ratio(touchPos.y - fingerDownPos.y, touchZone.get_height() / 2.0f), -1.0f, 1.0f);
                }
                else
                {
                    Rect inset = gui->get_pixelInset();
                    // Only the graphic is moved here; the position is derived from it after the
                    // loop.
                    inset.set_x(Clamp(guiTouchPos.x, guiBoundary->min.x, guiBoundary->max.x));
                    gui->set_pixelInset(inset);
                    inset = gui->get_pixelInset();
                    inset.set_y(Clamp(guiTouchPos.y, guiBoundary->min.y, guiBoundary->max.y));
                    gui->set_pixelInset(inset);
                }
                // Comes after the movement, so the frame in which the finger lifts ends at rest
                // and not at the last deflection.
                if (touch.get_phase() == TouchPhase::Ended || touch.get_phase() == TouchPhase::Canceled)
                    ResetJoystick();
            }
        }
    }

    if (!touchPad)
    {
        const Rect inset = gui->get_pixelInset();
        // Compares the graphic's present centre with its resting one. With a half width of 50 and
        // a resting centre of 90, a corner at 65 gives (65 + 50 - 90) / 50 = 0.5.
        position.x = Ratio(inset.get_x() + guiTouchOffset.x - guiCenter.x, guiTouchOffset.x);
        position.y = Ratio(inset.get_y() + guiTouchOffset.y - guiCenter.y, guiTouchOffset.y);
    }
    const float absoluteX = std::fabs(position.x);
    const float absoluteY = std::fabs(position.y);
    // The axes are treated separately: with zones of 0.2, (0.1, 0.9) loses its x but keeps its y.
    position.x = ApplyDeadZone(position.x, absoluteX, deadZone.x, normalize);
    position.y = ApplyDeadZone(position.y, absoluteY, deadZone.y, normalize);
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::Boundary, "", "Boundary")
{
    using T = standard_assets::Boundary;
    c.Field("min", &T::min, Public);
    c.Field("max", &T::max, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(standard_assets::Joystick, "", "Joystick")
{
    using T = standard_assets::Joystick;
    c.StaticField("joysticks", &T::Statics::joysticks, Private);
    c.StaticField("enumeratedJoysticks", &T::Statics::enumeratedJoysticks, Private);
    c.StaticField("tapTimeDelta", &T::Statics::tapTimeDelta, Private);
    c.Field("touchPad", &T::touchPad, Public);
    c.Field("touchZone", &T::touchZone, Public);
    c.Field("deadZone", &T::deadZone, Public);
    c.Field("normalize", &T::normalize, Public);
    c.Field("position", &T::position, Public);
    c.Field("tapCount", &T::tapCount, Public);
    // From here on the fields are run-time state that is not saved: the constructor sets the
    // starting values and Start computes the geometry.
    c.Field("lastFingerId", &T::lastFingerId, Private | NotSerialized);
    c.Field("tapTimeWindow", &T::tapTimeWindow, Private | NotSerialized);
    c.Field("fingerDownPos", &T::fingerDownPos, Private | NotSerialized);
    c.Field("gui", &T::gui, Private | NotSerialized);
    c.Field("defaultRect", &T::defaultRect, Private | NotSerialized);
    c.Field("guiBoundary", &T::guiBoundary, Private | NotSerialized);
    c.Field("guiTouchOffset", &T::guiTouchOffset, Private | NotSerialized);
    c.Field("guiCenter", &T::guiCenter, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("Disable", &T::Disable, Public | Virtual);
    c.Method("ResetJoystick", &T::ResetJoystick, Public | Virtual);
    c.Method("IsFingerDown", &T::IsFingerDown, Public | Virtual);
    c.Method("LatchedFinger", &T::LatchedFinger, Public | Virtual);
    c.Method("Update", &T::Update, Public | Virtual);
}
