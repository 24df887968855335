/*
 * Maps touches, arrow keys and values set from code to a fraction in 0..1 and shows it through a
 * filled sprite or a scaled foreground, with an optional thumb. Awake caches the transform and the
 * box collider, Init finds the foreground's parts and the full size, and every input then goes
 * through Set, which updates the visuals and notifies listeners. Set keeps two numbers: rawValue,
 * clamped but not rounded, and mStepValue, the rounded one that is shown and reported. Two small
 * companions build on the slider, one tinting a sprite by its value and one tying it to the sound
 * volume.
 */
#include "game/widgets/UISlider.h"

#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "game/widgets/DragMath.h"
#include "game/widgets/KeyCodes.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UIEventListener.h"
#include "game/widgets/UIFilledSprite.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/box.h"
#include "objrt/text.h"

#include <cmath>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Vector2;
using VE::Vector3;

namespace
{
}

void UISlider::ctor()
{
    IgnoreTimeScale::ctor();
    // UISoundVolume relies on this default: it sets the receiver but not the name, and its method
    // is called the same.
    functionName = String::NewUtf8("OnSliderChange");
    rawValue = 1.0f;
    mStepValue = 1.0f;
}

void UISlider::Awake()
{
    mTrans = get_transform();
    // Init and UpdateDrag read the size of a box, so the collider is kept as a BoxCollider.
    mCol = get_collider().As<VE::BoxCollider>();
}

void UISlider::Init()
{
    mInitDone = true;
    if (Alive(foreground))
    {
        mFGWidget = foreground->GetComponent<UIWidget>();
        mFGFilled = mFGWidget.As<UIFilledSprite>();
        mFGTrans = foreground->get_transform();
        // Measured only while unset, for Init can run twice: once from an early Set and again from
        // Start. If Set(0.5) has already scaled a 200 wide foreground to 100, a second measurement
        // would take 100 for the full size. A size given in advance is kept for the same reason.
        if (fullSize == Vector2(0.0f, 0.0f))
        {
            const Vector3 s = foreground->get_localScale();
            fullSize = Vector2(s.x, s.y);
        }
    }
    else if (Alive(mCol))
    {
        // With no foreground the collider's size still gives the thumb a distance to travel.
        if (fullSize == Vector2(0.0f, 0.0f))
        {
            const Vector3 s = mCol->get_size();
            fullSize = Vector2(s.x, s.y);
        }
    }
    else
        VE::Debug::LogWarning(String::NewUtf8("UISlider expected to find a foreground object or a box collider to work with"),
                              Ref<VE::Object>(this));
}

void UISlider::Start()
{
    Init();
    if (VE::Application::get_isPlaying() && Alive(thumb) && Alive(thumb->get_collider()))
    {
        Ref<UIEventListener> listener = UIEventListener::Get(thumb->get_gameObject());
        objrt::AddHandler(listener->onPress, objrt::NewDelegate<UIEventListener::BoolDelegate>(this, &UISlider::OnPressThumb));
        objrt::AddHandler(listener->onDrag, objrt::NewDelegate<UIEventListener::VectorDelegate>(this, &UISlider::OnDragThumb));
    }
    // Forced, because rawValue and mStepValue both start at 1: an unforced call would see no
    // change and leave the visuals and listeners without their first update.
    Set(rawValue, true);
}

void UISlider::Set(float input, bool force)
{
    if (!mInitDone)
        Init();
    float val = VE::Mathf::Clamp01(input);
    if (val < 0.001f)
        val = 0.0f;
    // Stored before rounding and before the early return, so it follows the input even when the
    // step stays the same; OnKey continues from it.
    rawValue = val;
    if (numberOfSteps > 1)
    {
        const float steps = static_cast<float>(numberOfSteps - 1);
        // Five steps make four intervals: 0.3 * 4 = 1.2 rounds to 1 and gives 0.25. With 0 or 1
        // steps the value stays continuous, which also keeps the divisor above zero.
        val = std::round(val * steps) / steps;
    }
    // Compares rounded values, so a drag from 0.3 to 0.35 with five steps stays at 0.25 and
    // notifies nobody.
    if (!force && val == mStepValue)
        return;
    mStepValue = val;
    // Serves twice: as the foreground's new scale and as the thumb's distance from the start.
    Vector3 scale(fullSize.x, fullSize.y, 0.0f);
    if (direction == Direction::Horizontal)
        scale.x *= val;
    else
        scale.y *= val;
    // A filled sprite takes the fraction itself, so its transform keeps its scale.
    if (Alive(mFGFilled))
        mFGFilled->set_fillAmount(val);
    else if (Alive(foreground))
    {
        mFGTrans->set_localScale(scale);
        if (Alive(mFGWidget))
        {
            // At zero the widget is switched off instead of staying enabled with no extent, and a
            // later value above the threshold switches it on again.
            if (val > 0.001f)
            {
                mFGWidget->set_enabled(true);
                mFGWidget->MarkAsChanged();
            }
            else
                mFGWidget->set_enabled(false);
        }
    }
    if (Alive(thumb))
    {
        Vector3 pos = thumb->get_localPosition();
        if (Alive(mFGFilled))
        {
            // The thumb follows the sprite's fill direction, but scale is shortened along the
            // slider's direction, so the two have to agree for the thumb to move. Inverted, it
            // runs from the far end: with a full size of 200 and a value of 0.25, scale.x is 50
            // and the thumb sits at 150.
            if (mFGFilled->get_fillDirection() == UIFilledSprite::FillDirection::Horizontal)
                pos.x = mFGFilled->get_invert() ? fullSize.x - scale.x : scale.x;
            else if (mFGFilled->get_fillDirection() == UIFilledSprite::FillDirection::Vertical)
                pos.y = mFGFilled->get_invert() ? fullSize.y - scale.y : scale.y;
            else
                VE::Debug::LogWarning(String::NewUtf8("Slider thumb is only supported with Horizontal or Vertical fill direction"),
                                      Ref<VE::Object>(this));
        }
        else if (direction == Direction::Horizontal)
            pos.x = scale.x;
        else
            pos.y = scale.y;
        thumb->set_localPosition(pos);
    }
    if (Alive(eventReceiver) && !objrt::text::IsNullOrEmpty(functionName) && VE::Application::get_isPlaying())
    {
        // current names the sending slider only while the message is delivered; handlers of
        // onValueChange, called afterwards, find it null. Both routes carry the rounded value.
        S().current = this;
        eventReceiver->SendMessage(functionName, objrt::Box(val), VE::SendMessageOptions::DontRequireReceiver);
        S().current = nullptr;
    }
    if (onValueChange)
        onValueChange->Invoke(val);
}

void UISlider::OnPress(bool pressed)
{
    // Releases and touch id -100 are ignored here, while OnDrag makes no such distinction.
    if (pressed && UICamera::S().currentTouchID != -100)
        UpdateDrag();
}

void UISlider::OnDrag(Vector2)
{
    UpdateDrag();
}

void UISlider::OnPressThumb(Ref<VE::GameObject>, bool pressed)
{
    // The thumb shares UpdateDrag with the slider's body, so the value goes to the touched point
    // and not to an offset from where the thumb was grabbed.
    if (pressed)
        UpdateDrag();
}

void UISlider::OnDragThumb(Ref<VE::GameObject>, Vector2)
{
    UpdateDrag();
}

void UISlider::OnKey(VE::KeyCode key)
{
    // One key press moves by one step, 0.25 with five steps, or by an eighth on a continuous
    // slider. It adds to rawValue: 0.3 + 0.25 = 0.55 rounds to 0.5, one step above 0.25. Set
    // clamps at the ends.
    const float step = numberOfSteps > 1 ? 1.0f / static_cast<float>(numberOfSteps - 1) : 0.125f;
    if (direction == Direction::Horizontal)
    {
        if (key == Keys::RightArrow)
            Set(rawValue + step, false);
        else if (key == Keys::LeftArrow)
            Set(rawValue - step, false);
    }
    else
    {
        if (key == Keys::UpArrow)
            Set(rawValue + step, false);
        else if (key == Keys::DownArrow)
            Set(rawValue - step, false);
    }
}

void UISlider::UpdateDrag()
{
    UICamera::Statics& cam = UICamera::S();
    if (!Alive(mCol) || !Alive(cam.currentCamera) || !cam.currentTouch)
        return;
    // Done before the plane test, so it takes effect for this touch even if the ray misses.
    cam.currentTouch->clickNotification = UICamera::ClickNotification::None;
    const VE::Plane plane = DragMath::FacingPlane(mTrans->get_rotation(), mTrans->get_position());
    Vector3 hit;
    if (!DragMath::PlaneHit(cam.currentCamera, cam.currentTouch->pos, plane, hit))
        return;
    const Vector3 local = mTrans->InverseTransformPoint(hit);
    const Vector3 size = mCol->get_size();
    // The position is measured from the transform's origin, so the box is expected to extend from
    // there in the positive direction: a hit at 50 on a 200 wide box gives 0.25. Set clamps hits
    // outside it.
    Set(direction == Direction::Horizontal ? local.x / size.x : local.y / size.y, false);
}

// ---------------------------------------------------------------------------

void UISliderColors::ctor()
{
    VE::RiziBehaviour::ctor();
    // Ordered from low to high: red at 0, yellow at one half, green at 1.
    colors = objrt::Array<VE::Color>::New(3);
    (*colors)[0] = VE::Color(1.0f, 0.0f, 0.0f, 1.0f);
    (*colors)[1] = VE::Color(1.0f, 0.92156863f, 0.015686275f, 1.0f);
    (*colors)[2] = VE::Color(0.0f, 1.0f, 0.0f, 1.0f);
}

void UISliderColors::Start()
{
    mSlider = GetComponent<UISlider>();
    // Tints at once, so the sprite does not show its old colour until the first Update.
    Update();
}

void UISliderColors::Update()
{
    if (!Alive(sprite) || !colors || colors->Length() == 0 || !Alive(mSlider))
        return;
    const int32_t count = colors->Length();
    // Spreads the value over the gaps between colours: with three, 0.75 * 2 = 1.5 picks index 1
    // and blends halfway to index 2.
    const float val = mSlider->get_sliderValue() * static_cast<float>(count - 1);
    const float fi = std::floor(val);
    const int32_t i = static_cast<int32_t>(fi);
    VE::Color c = (*colors)[0];
    if (i >= 0)
    {
        // At value 1 the index is the last one and has no successor, so that colour is taken as it
        // is.
        if (i + 1 < count)
            c = VE::Color::Lerp((*colors)[i], (*colors)[i + 1], val - fi);
        else
            c = i < count ? (*colors)[i] : (*colors)[count - 1];
    }
    // Only the tint is replaced; keeping the sprite's alpha leaves any fading intact.
    c.a = sprite->get_color().a;
    sprite->set_color(c);
}

void UISoundVolume::Awake()
{
    mSlider = GetComponent<UISlider>();
    // Expects a UISlider on the same object. The volume is applied before this object becomes the
    // receiver, so this assignment does not route the starting value back into OnSliderChange.
    mSlider->set_sliderValue(WidgetTools::get_soundVolume());
    mSlider->eventReceiver = get_gameObject();
}

void UISoundVolume::OnSliderChange(float val)
{
    WidgetTools::set_soundVolume(val);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UISliderOnValueChange, "", "OnValueChange")
{
    c.Nested<game::UISlider>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::UISlider::Direction, "", "Direction")
{
    c.Nested<game::UISlider>();
    c.Enum({{"Horizontal", 0}, {"Vertical", 1}});
}

OBJRT_REGISTER(game::UISlider, "", "UISlider")
{
    using T = game::UISlider;
    c.StaticField("current", &T::Statics::current, Public);
    c.Field("foreground", &T::foreground, Public);
    c.Field("thumb", &T::thumb, Public);
    c.Field("direction", &T::direction, Public);
    c.Field("fullSize", &T::fullSize, Public);
    c.Field("eventReceiver", &T::eventReceiver, Public);
    c.Field("functionName", &T::functionName, Public);
    c.Field("onValueChange", &T::onValueChange, Public | NotSerialized);
    c.Field("numberOfSteps", &T::numberOfSteps, Public);
    c.Field("rawValue", &T::rawValue, Private);
    // rawValue is stored although private; mStepValue is not, since the forced Set in Start
    // derives it again.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mStepValue", &T::mStepValue, Private | NotSerialized);
    c.Field("mCol", &T::mCol, Private | NotSerialized);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mFGTrans", &T::mFGTrans, Private | NotSerialized);
    c.Field("mFGWidget", &T::mFGWidget, Private | NotSerialized);
    c.Field("mFGFilled", &T::mFGFilled, Private | NotSerialized);
    c.Field("mInitDone", &T::mInitDone, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("sliderValue", &T::get_sliderValue, &T::set_sliderValue, Public);
    c.Method("ForceUpdate", &T::ForceUpdate, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("OnKey", &T::OnKey, Private);
    c.Method("Init", &T::Init, Private);
    c.Method("Set", &T::Set, Private);
    c.Method("UpdateDrag", &T::UpdateDrag, Private);
    c.Method("OnPressThumb", &T::OnPressThumb, Private);
    c.Method("OnDragThumb", &T::OnDragThumb, Private);
}

OBJRT_REGISTER(game::UISliderColors, "", "UISliderColors")
{
    using T = game::UISliderColors;
    c.Field("sprite", &T::sprite, Public);
    c.Field("colors", &T::colors, Public);
    c.Field("mSlider", &T::mSlider, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::UISoundVolume, "", "UISoundVolume")
{
    using T = game::UISoundVolume;
    c.Field("mSlider", &T::mSlider, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    // This name has to match the slider's functionName for the message to arrive.
    c.Method("OnSliderChange", &T::OnSliderChange, Private);
}
