// The per-frame update operations: called once a frame by the caller, each takes
// one critically damped step of a value or an object toward a target that may
// change every frame. They make no component and no registry entry; the velocity
// starts at 0 on every call.
#include "api/GUIElements.h"
#include "api/Light.h"
#include "api/Material.h"
#include "api/Physics.h"
#include "api/Renderer.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "api/values/Quaternion.h"
#include "game/tween/HashTween.h"
#include "game/tween/TweenArgs.h"

namespace game
{
using objrt::Ref;

using System::String;
using System::Collections::Hashtable;
using VantaEngine::Color;
using VantaEngine::Mathf;
using VantaEngine::Transform;
using VantaEngine::Vector2;
using VantaEngine::Vector3;
namespace VE = VantaEngine;
using namespace tween_args;

// A plain proportional step, without the damping used further down: it closes `speed * deltaTime`
// of the gap. From 0 to 10 at speed 5 and a frame of 0.02 seconds, the result is 1. A product of 1
// lands on the target, and a larger one goes past it.
float HashTween::FloatUpdate(float currentValue, float targetValue, float speed)
{
    return currentValue + (targetValue - currentValue) * speed * VE::Time::get_deltaTime();
}

Vector2 HashTween::Vector2Update(Vector2 currentValue, Vector2 targetValue, float speed)
{
    return Vector2(FloatUpdate(currentValue.x, targetValue.x, speed), FloatUpdate(currentValue.y, targetValue.y, speed));
}

Vector3 HashTween::Vector3Update(Vector3 currentValue, Vector3 targetValue, float speed)
{
    return Vector3(FloatUpdate(currentValue.x, targetValue.x, speed), FloatUpdate(currentValue.y, targetValue.y, speed),
                   FloatUpdate(currentValue.z, targetValue.z, speed));
}

// Position and size each take their own step, so the rectangle can move and resize at once.
VE::Rect HashTween::RectUpdate(VE::Rect currentValue, VE::Rect targetValue, float speed)
{
    return VE::Rect(FloatUpdate(currentValue.get_x(), targetValue.get_x(), speed),
                    FloatUpdate(currentValue.get_y(), targetValue.get_y(), speed),
                    FloatUpdate(currentValue.get_width(), targetValue.get_width(), speed),
                    FloatUpdate(currentValue.get_height(), targetValue.get_height(), speed));
}

namespace
{
// The caller's table is read by the keys as written: cleaning turns its numbers
// into floats in place, and the lower-cased copy it returns is not used.
bool Has(const Ref<Hashtable>& a, Key key)
{
    return a->ContainsKey(K(key));
}
float FloatOf(const Ref<Hashtable>& a, Key key)
{
    return ToFloat(a->get_Item(K(key)));
}

// A given "time" is scaled by `updateTimePercentage`; the default is used as it stands and not
// scaled again.
float SmoothingTime(const Ref<Hashtable>& a)
{
    return Has(a, kTime) ? FloatOf(a, kTime) * HashTween::Defaults::updateTimePercentage
                         : HashTween::Defaults::updateTime;
}

Vector3 Damp(Vector3 from, Vector3 to, float time)
{
    // SmoothDamp changes the velocity it is handed, so each axis needs its own variable. They are
    // dropped on return.
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    return Vector3(Mathf::SmoothDamp(from.x, to.x, vx, time), Mathf::SmoothDamp(from.y, to.y, vy, time),
                   Mathf::SmoothDamp(from.z, to.z, vz, time));
}

// The angle version goes the short way round: from 350 to 10 it heads through 360, a gap of 20
// degrees, and not back through 340. Plain Damp would take the long way.
Vector3 DampAngles(Vector3 from, Vector3 to, float time)
{
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    return Vector3(Mathf::SmoothDampAngle(from.x, to.x, vx, time), Mathf::SmoothDampAngle(from.y, to.y, vy, time),
                   Mathf::SmoothDampAngle(from.z, to.z, vz, time));
}

void OverAxes(const Ref<Hashtable>& a, Vector3& v)
{
    if (Has(a, kX))
        v.x = FloatOf(a, kX);
    if (Has(a, kY))
        v.y = FloatOf(a, kY);
    if (Has(a, kZ))
        v.z = FloatOf(a, kZ);
}
}

void HashTween::MoveUpdate(GO target, Args args)
{
    CleanArgs(args);
    Ref<Transform> t = target->get_transform();
    const float time = SmoothingTime(args);
    // Kept in world space, whatever the value of `local`, because the body step at the end
    // restores it in world space.
    const Vector3 preUpdate = t->get_position();
    const bool local = Has(args, kIsLocal) ? ToBool(args->get_Item(K(kIsLocal))) : Defaults::isLocal;
    const Vector3 start = local ? t->get_localPosition() : t->get_position();
    // Starts at the present position, so an axis left out, or a "position" of an unknown type,
    // causes no movement.
    Vector3 end = start;
    if (Has(args, kPosition))
    {
        Ref<System::Object> position = args->get_Item(K(kPosition));
        if (IsExactly<Transform>(position))
            end = position.Cast<Transform>()->get_position();
        else if (IsExactly<Vector3>(position))
            end = objrt::Unbox<Vector3>(position);
    }
    else
        OverAxes(args, end);
    const Vector3 next = Damp(start, end, time);
    // The point about to be reached becomes the look target. This writes into the caller's table,
    // replaces a look target given there and stays in it after the call.
    if (Has(args, kOrientToPath) && ToBool(args->get_Item(K(kOrientToPath))))
        args->set_Item(K(kLookTarget), objrt::Box(next));
    // Has to run before the object moves. With orientation to the path, the target is `next`
    // itself, and once the object stood there no direction would be left to look in.
    if (Has(args, kLookTarget))
        LookUpdate(target, args);
    if (local)
        t->set_localPosition(next);
    else
        t->set_position(next);
    // A body is moved by physics: the transform goes back and the body carries the move.
    Ref<VE::Rigidbody> body = target->GetComponent<VE::Rigidbody>();
    if (VE::Object::op_Implicit(body))
    {
        // The order matters: the reached world position is read first, then the transform is put
        // back, and only then is the body told where to go.
        const Vector3 postUpdate = t->get_position();
        t->set_position(preUpdate);
        body->MovePosition(postUpdate);
    }
}

void HashTween::MoveUpdate(GO target, V3 position, float time)
{
    // Packs the values into a new table on each call and hands it to the table version. The other
    // short overloads below do the same.
    MoveUpdate(target, HashOf("position", position, "time", time));
}

void HashTween::ScaleUpdate(GO target, Args args)
{
    CleanArgs(args);
    Ref<Transform> t = target->get_transform();
    const float time = SmoothingTime(args);
    const Vector3 start = t->get_localScale();
    Vector3 end = start;
    // A "scale" entry, even one of an unknown type, means the single axes are not read.
    if (Has(args, kScale))
    {
        Ref<System::Object> scale = args->get_Item(K(kScale));
        if (IsExactly<Transform>(scale))
            end = scale.Cast<Transform>()->get_localScale();
        else if (IsExactly<Vector3>(scale))
            end = objrt::Unbox<Vector3>(scale);
    }
    else
        OverAxes(args, end);
    t->set_localScale(Damp(start, end, time));
}

void HashTween::ScaleUpdate(GO target, V3 scale, float time)
{
    ScaleUpdate(target, HashOf("scale", scale, "time", time));
}

// Reads "rotation" only; single axes in the table have no effect here. The goal also stays at zero
// angles when "rotation" is neither a Transform nor a Vector3.
void HashTween::RotateUpdate(GO target, Args args)
{
    CleanArgs(args);
    Ref<Transform> t = target->get_transform();
    const float time = SmoothingTime(args);
    const Vector3 preUpdate = t->get_eulerAngles();
    const bool local = Has(args, kIsLocal) ? ToBool(args->get_Item(K(kIsLocal))) : Defaults::isLocal;
    const Vector3 start = local ? t->get_localEulerAngles() : t->get_eulerAngles();
    // Without "rotation" the goal is no rotation at all.
    Vector3 end(0.0f, 0.0f, 0.0f);
    if (Has(args, kRotation))
    {
        Ref<System::Object> rotation = args->get_Item(K(kRotation));
        if (IsExactly<Transform>(rotation))
            end = rotation.Cast<Transform>()->get_eulerAngles();
        else if (IsExactly<Vector3>(rotation))
            end = objrt::Unbox<Vector3>(rotation);
    }
    const Vector3 next = DampAngles(start, end, time);
    if (local)
        t->set_localEulerAngles(next);
    else
        t->set_eulerAngles(next);
    Ref<VE::Rigidbody> body = target->GetComponent<VE::Rigidbody>();
    if (VE::Object::op_Implicit(body))
    {
        // As in MoveUpdate, the result is read in world space before the old angles go back. The
        // body takes a quaternion, hence the conversion.
        const Vector3 postUpdate = t->get_eulerAngles();
        t->set_eulerAngles(preUpdate);
        body->MoveRotation(VE::Quaternion::Euler(postUpdate));
    }
}

void HashTween::RotateUpdate(GO target, V3 rotation, float time)
{
    RotateUpdate(target, HashOf("rotation", rotation, "time", time));
}

void HashTween::LookUpdate(GO target, V3 looktarget, float time)
{
    LookUpdate(target, HashOf("looktarget", looktarget, "time", time));
}

void HashTween::ColorUpdate(GO target, Args args)
{
    CleanArgs(args);
    // Children are included unless the caller turns them off. They get the same table, so the
    // choice holds for the whole subtree, and they are updated before the object itself.
    if (!Has(args, kIncludeChildren) || ToBool(args->get_Item(K(kIncludeChildren))))
    {
        Ref<Transform> t = target->get_transform();
        for (int32_t i = 0, n = t->get_childCount(); i < n; ++i)
            ColorUpdate(t->GetChild(i)->get_gameObject(), args);
    }
    const float time = SmoothingTime(args);
    Ref<Transform> t = target->get_transform();
    // Each lookup is skipped once an earlier one has succeeded, so at most one of the four is set.
    // Without any, the step is still computed but written nowhere.
    Ref<VE::GUITexture> guiTexture = t->get_guiTexture();
    Ref<VE::GUIText> guiText = guiTexture ? nullptr : t->get_guiText();
    Ref<VE::Renderer> renderer = guiTexture || guiText ? nullptr : t->get_renderer();
    Ref<VE::Light> light = guiTexture || guiText || renderer ? nullptr : t->get_light();
    Color start(0.0f, 0.0f, 0.0f, 0.0f);
    if (guiTexture)
        start = guiTexture->get_color();
    else if (guiText)
        start = guiText->get_material()->get_color();
    else if (renderer)
        start = renderer->get_material()->get_color();
    else if (light)
        start = light->get_color();
    // A channel the caller does not name has its goal at the present value and stays put.
    Color end = start;
    if (Has(args, kColor))
        end = objrt::Unbox<Color>(args->get_Item(K(kColor)));
    else
    {
        if (Has(args, kR))
            end.r = FloatOf(args, kR);
        if (Has(args, kG))
            end.g = FloatOf(args, kG);
        if (Has(args, kB))
            end.b = FloatOf(args, kB);
        if (Has(args, kA))
            end.a = FloatOf(args, kA);
    }
    // One velocity for each channel, as SmoothDamp writes to the one it receives.
    float vr = 0.0f, vg = 0.0f, vb = 0.0f, va = 0.0f;
    const Color next(Mathf::SmoothDamp(start.r, end.r, vr, time), Mathf::SmoothDamp(start.g, end.g, vg, time),
                     Mathf::SmoothDamp(start.b, end.b, vb, time), Mathf::SmoothDamp(start.a, end.a, va, time));
    if (guiTexture)
        guiTexture->set_color(next);
    else if (guiText)
        guiText->get_material()->set_color(next);
    else if (renderer)
        renderer->get_material()->set_color(next);
    else if (light)
        light->set_color(next);
}

void HashTween::ColorUpdate(GO target, Color color, float time)
{
    ColorUpdate(target, HashOf("color", color, "time", time));
}

void HashTween::FadeUpdate(GO target, Args args)
{
    // Turns a fade into a colour update of the alpha channel alone. The entry is written into the
    // caller's table and remains there. If the table also holds a "color", ColorUpdate uses that
    // and does not read this channel.
    args->set_Item(K(kA), args->get_Item(K(kAlpha)));
    ColorUpdate(target, args);
}

void HashTween::FadeUpdate(GO target, float alpha, float time)
{
    FadeUpdate(target, HashOf("alpha", alpha, "time", time));
}

void HashTween::AudioUpdate(GO target, Args args)
{
    CleanArgs(args);
    const float time = SmoothingTime(args);
    Ref<VE::AudioSource> source = nullptr;
    if (Has(args, kAudioSource))
        source = args->get_Item(K(kAudioSource)).Cast<VE::AudioSource>();
    else
        source = target->get_transform()->get_audio();
    // Neither the table nor the object gave a source: the error is logged and nothing is changed.
    if (!source)
    {
        VE::Debug::LogError(Text("HashTween Error: AudioUpdate requires an AudioSource."));
        return;
    }
    // Volume travels in x and pitch in y; a setting missing from the table keeps its present value
    // as the goal.
    const Vector2 start(source->get_volume(), source->get_pitch());
    Vector2 end = start;
    if (Has(args, kVolume))
        end.x = FloatOf(args, kVolume);
    if (Has(args, kPitch))
        end.y = FloatOf(args, kPitch);
    float vv = 0.0f, vp = 0.0f;
    source->set_volume(Mathf::SmoothDampAngle(start.x, end.x, vv, time));
    source->set_pitch(Mathf::SmoothDampAngle(start.y, end.y, vp, time));
}

void HashTween::AudioUpdate(GO target, float volume, float pitch, float time)
{
    AudioUpdate(target, HashOf("volume", volume, "pitch", pitch, "time", time));
}
}
