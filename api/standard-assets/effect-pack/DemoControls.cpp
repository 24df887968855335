/*
 * Gives demo objects their on-screen controls and simple motion. Each behaviour gets its defaults
 * in ctor(); those with an Awake or Start then compute per-instance state once, and Update methods
 * use that state every frame. The button and toggle compare the mouse position with a screen
 * rectangle taken in Awake and pass a click on through Notify. The random movers draw their angles
 * or direction once, so an instance keeps the same heading for its whole life. The camera orbit is
 * gated by a static flag that all its instances share.
 */
#include "api/standard-assets/effect-pack/DemoControls.h"

#include "api/Camera.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Input.h"
#include "api/services/Random.h"
#include "api/services/Time.h"

namespace effect_pack
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Alpha is given on a 0 to 255 scale and the grey is fixed: Grey8(48) yields about (0.502, 0.502,
// 0.502, 0.188).
Color Grey8(int alpha)
{
    return Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, static_cast<float>(alpha) / 255.0f);
}

// The message to the receiver; an unassigned receiver or message gets nothing.
void Notify(Ref<GameObject> receiver, Ref<String> callback)
{
    if (Object::op_Implicit(receiver) && callback)
        receiver->SendMessage(callback);
}

// The result is a snapshot for the main camera at the time of the call. Both callers take it once
// in Awake, so the clickable area does not follow later changes to the texture's placement.
Rect ScreenRectOf(RiziBehaviour& behaviour)
{
    Ref<GUITexture> texture = behaviour.get_guiTexture();
    if (!Object::op_Implicit(texture))
        objrt::ThrowNullReference();
    return texture->GetScreenRect(Camera::get_main());
}
} // namespace

void EFX_Demo_GTButton::ctor()
{
    RiziBehaviour::ctor();
    NormalColor = Grey8(128);
    HoverColor = Grey8(128);
}

void EFX_Demo_GTButton::Awake()
{
    CollisionRect = ScreenRectOf(*this);
}

void EFX_Demo_GTButton::Update()
{
    // The tint is written on every frame in both branches, so leaving the rectangle restores
    // NormalColor without any remembered hover state. A press counts only on the frame it begins
    // and only inside the rectangle.
    if (CollisionRect.Contains(Input::get_mousePosition()))
    {
        get_guiTexture()->set_color(HoverColor);
        if (Input::GetMouseButtonDown(0))
            OnClick();
    }
    else
        get_guiTexture()->set_color(NormalColor);
}

void EFX_Demo_GTButton::OnClick()
{
    Notify(Receiver, Callback);
}

void EFX_Demo_GTToggle::ctor()
{
    RiziBehaviour::ctor();
    NormalColor = Grey8(128);
    DisabledColor = Grey8(48);
    State = true;
}

void EFX_Demo_GTToggle::Awake()
{
    CollisionRect = ScreenRectOf(*this);
    // Label has to be looked up before UpdateTexture, which tints it along with the texture. A
    // toggle without a text child simply leaves it unset.
    Label = GetComponentInChildren<GUIText>();
    UpdateTexture();
}

void EFX_Demo_GTToggle::Update()
{
    if (CollisionRect.Contains(Input::get_mousePosition()))
    {
        Over = true;
        if (Input::GetMouseButtonDown(0))
            OnClick();
    }
    else
        Over = false;
    // Runs after the hover test and any click, so a flipped State and a changed Over are visible
    // in the same frame.
    UpdateTexture();
}

void EFX_Demo_GTToggle::OnClick()
{
    // State flips before the message goes out, so a receiver that reads it sees the new value. The
    // message itself carries no argument.
    State = !State;
    Notify(Receiver, Callback);
}

// Two independent choices are combined: State picks the colour and Over picks the image, giving
// four possible looks.
void EFX_Demo_GTToggle::UpdateTexture()
{
    const Color c = State ? NormalColor : DisabledColor;
    Ref<GUITexture> texture = get_guiTexture();
    texture->set_texture(Over ? Hover : Normal);
    texture->set_color(c);
    // The text is drawn brighter than the texture by scaling every channel, alpha included. The
    // default NormalColor's 0.502 becomes about 0.878, and the default DisabledColor's alpha of
    // 0.188 becomes about 0.329.
    if (Object::op_Implicit(Label))
        Label->set_color(Color(c.r * 1.75f, c.g * 1.75f, c.b * 1.75f, c.a * 1.75f));
}

void EFX_Demo_RotateCamera::ctor()
{
    RiziBehaviour::ctor();
    speed = 30.0f;
}

void EFX_Demo_RotateCamera::Update()
{
    // The pause test comes first, so a missing rotationCenter raises the null error only while
    // rotation is on.
    if (!S().rotating)
        return;
    if (!Object::op_Implicit(rotationCenter))
        objrt::ThrowNullReference();
    // Speed is in degrees per second about the vertical axis through the centre; the default 30
    // completes a circle in 12 seconds.
    get_transform()->RotateAround(rotationCenter->get_position(), Vector3::get_up(), speed * Time::get_deltaTime());
}

void EFX_Demo_RandomDir::ctor()
{
    RiziBehaviour::ctor();
    // With min at zero, only the y range has any width, so the default result is a random heading
    // with no tilt.
    max = Vector3(0, 360, 0);
}

void EFX_Demo_RandomDir::Awake()
{
    // The three draws are separate statements because the evaluation order of constructor
    // arguments is unspecified in C++; this way x, y and z always take their random numbers in
    // that order.
    const float x = Random::Range(min.x, max.x);
    const float y = Random::Range(min.y, max.y);
    const float z = Random::Range(min.z, max.z);
    get_transform()->set_eulerAngles(Vector3(x, y, z));
}

void EFX_Demo_RandomDirectionTranslate::ctor()
{
    RiziBehaviour::ctor();
    speed = 30.0f;
    axis = Vector3(0, 0, 1);
}

void EFX_Demo_RandomDirectionTranslate::Start()
{
    const float x = Random::Range(0.0f, 360.0f);
    const float y = Random::Range(0.0f, 360.0f);
    const float z = Random::Range(0.0f, 360.0f);
    // The draws are never negative, so before scaling the direction points into the positive
    // octant with length 1.
    const Vector3 d = Vector3(x, y, z).get_normalized();
    // Axis works as a per-component weight and the result is not normalized again, so travel speed
    // varies between instances. Draws of (90, 180, 360) have length about 412.4; the default axis
    // keeps only z, about 0.873, which at speed 30 gives about 26.2 units per second before
    // baseDir is added.
    dir = Vector3::Scale(d, axis) + baseDir;
}

void EFX_Demo_RandomDirectionTranslate::Update()
{
    get_transform()->Translate(dir * speed * Time::get_deltaTime());
    // Gravity is applied as a constant extra velocity. Nothing accumulates between frames, so the
    // object drifts steadily instead of accelerating.
    if (gravity)
        get_transform()->Translate(Physics::get_gravity() * Time::get_deltaTime());
}

void EFX_Demo_Translate::ctor()
{
    RiziBehaviour::ctor();
    speed = 30.0f;
    rotation = Vector3(0, 0, 1);
    axis = Vector3(0, 0, 1);
}

void EFX_Demo_Translate::Start()
{
    const float x = Random::Range(0.0f, 360.0f);
    const float y = Random::Range(0.0f, 360.0f);
    const float z = Random::Range(0.0f, 360.0f);
    // Here dir holds Euler angles, not a direction. Rotation weights each angle, so the default
    // (0, 0, 1) drops x and y and leaves a random roll about z.
    dir = Vector3::Scale(Vector3(x, y, z), rotation);
    get_transform()->set_localEulerAngles(dir);
}

void EFX_Demo_Translate::Update()
{
    // Movement is along the object's own axes, so the angles set in Start steer it. With the
    // default rotation and axis both on z, the roll leaves the path unchanged and only turns the
    // object about it.
    get_transform()->Translate(axis * speed * Time::get_deltaTime(), Space::Self);
}
} // namespace effect_pack

using namespace objrt::attrs;

OBJRT_REGISTER(effect_pack::EFX_Demo_GTButton, "", "EFX_Demo_GTButton")
{
    using T = effect_pack::EFX_Demo_GTButton;
    c.Field("NormalColor", &T::NormalColor, Public);
    c.Field("HoverColor", &T::HoverColor, Public);
    c.Field("Callback", &T::Callback, Public);
    c.Field("Receiver", &T::Receiver, Public);
    // Private and NotSerialized marks state that Awake computes afresh; the Public fields above
    // are the settings.
    c.Field("CollisionRect", &T::CollisionRect, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnClick", &T::OnClick, Private);
}

OBJRT_REGISTER(effect_pack::EFX_Demo_GTToggle, "", "EFX_Demo_GTToggle")
{
    using T = effect_pack::EFX_Demo_GTToggle;
    c.Field("Normal", &T::Normal, Public);
    c.Field("Hover", &T::Hover, Public);
    c.Field("NormalColor", &T::NormalColor, Public);
    c.Field("DisabledColor", &T::DisabledColor, Public);
    c.Field("State", &T::State, Public);
    c.Field("Callback", &T::Callback, Public);
    c.Field("Receiver", &T::Receiver, Public);
    c.Field("CollisionRect", &T::CollisionRect, Private | NotSerialized);
    c.Field("Over", &T::Over, Private | NotSerialized);
    c.Field("Label", &T::Label, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnClick", &T::OnClick, Private);
    c.Method("UpdateTexture", &T::UpdateTexture, Private);
}

OBJRT_REGISTER(effect_pack::EFX_Demo_RotateCamera, "", "EFX_Demo_RotateCamera")
{
    using T = effect_pack::EFX_Demo_RotateCamera;
    // Registered as static: one value serves every camera with this behaviour, and the demo
    // controllers flip it directly.
    c.StaticField("rotating", &T::Statics::rotating, Public);
    c.Field("speed", &T::speed, Public);
    c.Field("rotationCenter", &T::rotationCenter, Public);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(effect_pack::EFX_Demo_RandomDir, "", "EFX_Demo_RandomDir")
{
    using T = effect_pack::EFX_Demo_RandomDir;
    c.Field("min", &T::min, Public);
    c.Field("max", &T::max, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
}

OBJRT_REGISTER(effect_pack::EFX_Demo_RandomDirectionTranslate, "", "EFX_Demo_RandomDirectionTranslate")
{
    using T = effect_pack::EFX_Demo_RandomDirectionTranslate;
    c.Field("speed", &T::speed, Public);
    c.Field("baseDir", &T::baseDir, Public);
    c.Field("axis", &T::axis, Public);
    c.Field("gravity", &T::gravity, Public);
    // Derived in Start from the public settings, so changing axis or baseDir afterwards has no
    // effect on a running instance.
    c.Field("dir", &T::dir, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(effect_pack::EFX_Demo_Translate, "", "EFX_Demo_Translate")
{
    using T = effect_pack::EFX_Demo_Translate;
    c.Field("speed", &T::speed, Public);
    c.Field("rotation", &T::rotation, Public);
    c.Field("axis", &T::axis, Public);
    c.Field("gravity", &T::gravity, Public);
    c.Field("dir", &T::dir, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
