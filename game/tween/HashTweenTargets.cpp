// The target families beside the moves: scale, rotate, look, plain values,
// colour, audio, stab, shake and punch. Each generate routine runs once when the
// tween starts and fills the target slots; its apply routine writes the working
// slot and the object every frame.
#include "api/GUIElements.h"
#include "api/Light.h"
#include "api/Material.h"
#include "api/Renderer.h"
#include "api/services/Debug.h"
#include "api/services/Random.h"
#include "api/values/Quaternion.h"
#include "game/tween/HashTween.h"
#include "game/tween/TweenArgs.h"

#include <cmath>
#include <limits>

namespace game
{
using objrt::Ref;

using System::String;
using System::Collections::Hashtable;
using VantaEngine::Color;
using VantaEngine::Transform;
using VantaEngine::Vector2;
using VantaEngine::Vector3;
namespace VE = VantaEngine;
using namespace tween_args;

namespace
{
// Tests presence only: a key stored with a null value still counts as given, and the branch it
// guards is taken.
bool Has(const Ref<Hashtable>& a, Key key)
{
    return a->ContainsKey(K(key));
}
float FloatOf(const Ref<Hashtable>& a, Key key)
{
    return ToFloat(a->get_Item(K(key)));
}
// Unboxes as exactly T, with no numeric conversion; settings that may arrive as another number
// type go through FloatOf instead.
template <class T> T ValueOf(const Ref<Hashtable>& a, Key key)
{
    return objrt::Unbox<T>(a->get_Item(K(key)));
}

// Each of "x", "y", "z" present replaces (or, through `op`, combines with) that axis.
template <class Op> void PerAxis(const Ref<Hashtable>& a, Vector3& v, Op op)
{
    // The axes are tested one by one, so giving only "y" leaves x and z at the values `v` came in
    // with.
    if (Has(a, kX))
        v.x = op(v.x, FloatOf(a, kX));
    if (Has(a, kY))
        v.y = op(v.y, FloatOf(a, kY));
    if (Has(a, kZ))
        v.z = op(v.z, FloatOf(a, kZ));
}

// The amount of a shake or punch: "amount" when given, else the single axes over zero.
Vector3 AmountOf(const Ref<Hashtable>& a)
{
    // A whole vector wins outright; single axes given beside it are not read.
    if (Has(a, kAmount))
        return ValueOf<Vector3>(a, kAmount);
    Vector3 v(0.0f, 0.0f, 0.0f);
    PerAxis(a, v, [](float, float value) { return value; });
    return v;
}

// The component a colour tween reads and writes, first present wins.
struct ColorSource
{
    // A default reference is not initialised.
    Ref<VE::GUITexture> guiTexture = nullptr;
    Ref<VE::GUIText> guiText = nullptr;
    Ref<VE::Renderer> renderer = nullptr;
    Ref<VE::Light> light = nullptr;

    // Stops at the first component found, so at most one reference is set, and none when the
    // object has no such component. The callers test the references in this same order and have to
    // cope with all four being null.
    explicit ColorSource(const Ref<Transform>& t)
    {
        if ((guiTexture = t->get_guiTexture()))
            return;
        if ((guiText = t->get_guiText()))
            return;
        if ((renderer = t->get_renderer()))
            return;
        light = t->get_light();
    }
};

// The order is tied to the numbering of NamedValueColor, because ColorProperty uses the enum value
// as the index.
constexpr const char* kColorPropertyNames[] = {"_Color", "_SpecColor", "_Emission", "_ReflectColor"};

Ref<String> ColorProperty(HashTween::NamedValueColor which)
{
    // The unsigned cast lets one comparison catch both ends: a value of -1 becomes 4294967295,
    // fails `i < 4` and falls back to the first name, as does 4 or more.
    const auto i = static_cast<uint32_t>(which);
    return Text(kColorPropertyNames[i < 4 ? i : 0]);
}

Ref<VE::AudioSource> OwnAudioSource(const Ref<Transform>& t)
{
    return t->get_audio();
}
}

// ---------------------------------------------------------------------------
// Scale.

void HashTween::GenerateScaleToTargets()
{
    // Slot 0 holds the start, slot 1 the goal and slot 2 the value ApplyScaleToTargets works out
    // each frame. The by and add variants below use the same layout, so that one apply routine can
    // read any of them.
    vector3s = objrt::Array<Vector3>::New(3);
    objrt::Array<Vector3>& v = *vector3s;
    // The goal begins as a copy of the start, so an axis the caller does not name has equal ends
    // and stays at its present scale.
    v[0] = v[1] = get_transform()->get_localScale();
    Ref<Hashtable> a = tweenArguments;
    if (Has(a, kScale))
    {
        Ref<System::Object> scale = a->get_Item(K(kScale));
        // Only these two exact types are understood; anything else leaves the goal at the start
        // scale. A Transform is sampled once here, so later changes to its scale are not followed.
        if (IsExactly<Transform>(scale))
            v[1] = scale.Cast<Transform>()->get_localScale();
        else if (IsExactly<Vector3>(scale))
            v[1] = objrt::Unbox<Vector3>(scale);
    }
    else
        PerAxis(a, v[1], [](float, float value) { return value; });
    // Has to come after the goal is final, because the speed is applied to the distance between
    // the two slots.
    if (Has(a, kSpeed))
        ApplySpeed(*this, Vector3::Distance(v[0], v[1]));
}

// Multiplies the present scale instead of replacing it: a scale of (2, 2, 2) with an amount of
// (1.5, 1, 0.5) gets the goal (3, 2, 1). An axis left out behaves like a factor of 1.
void HashTween::GenerateScaleByTargets()
{
    vector3s = objrt::Array<Vector3>::New(3);
    objrt::Array<Vector3>& v = *vector3s;
    v[0] = v[1] = get_transform()->get_localScale();
    Ref<Hashtable> a = tweenArguments;
    if (Has(a, kAmount))
        v[1] = Vector3::Scale(v[1], ValueOf<Vector3>(a, kAmount));
    else
        PerAxis(a, v[1], [](float current, float value) { return current * value; });
    if (Has(a, kSpeed))
        ApplySpeed(*this, Vector3::Distance(v[0], v[1]));
}

// Adds to the present scale: (2, 2, 2) with only "x" at 0.5 gets the goal (2.5, 2, 2).
void HashTween::GenerateScaleAddTargets()
{
    vector3s = objrt::Array<Vector3>::New(3);
    objrt::Array<Vector3>& v = *vector3s;
    v[0] = v[1] = get_transform()->get_localScale();
    Ref<Hashtable> a = tweenArguments;
    if (Has(a, kAmount))
        v[1] = v[1] + ValueOf<Vector3>(a, kAmount);
    else
        PerAxis(a, v[1], [](float current, float value) { return current + value; });
    if (Has(a, kSpeed))
        ApplySpeed(*this, Vector3::Distance(v[0], v[1]));
}

void HashTween::ApplyScaleToTargets()
{
    objrt::Array<Vector3>& v = *vector3s;
    // `ease` is a pointer to a member function, hence the call through `this`; each component is
    // eased separately between its own two ends.
    v[2].x = (this->*ease)(v[0].x, v[1].x, percentage);
    v[2].y = (this->*ease)(v[0].y, v[1].y, percentage);
    v[2].z = (this->*ease)(v[0].z, v[1].z, percentage);
    Ref<Transform> t = CachedTransform();
    t->set_localScale(v[2]);
    // The last frame writes the stored goal itself, so the final scale does not depend on the
    // easing curve landing exactly on its end value.
    if (percentage == 1.0f)
        t->set_localScale(v[1]);
}

// ---------------------------------------------------------------------------
// Rotate.

void HashTween::GenerateRotateToTargets()
{
    vector3s = objrt::Array<Vector3>::New(3);
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = get_transform();
    // The start is read in the same space ApplyRotateToTargets writes to: local angles with
    // `isLocal`, world angles otherwise.
    v[0] = v[1] = isLocal ? t->get_localEulerAngles() : t->get_eulerAngles();
    Ref<Hashtable> a = tweenArguments;
    if (Has(a, kRotation))
    {
        Ref<System::Object> rotation = a->get_Item(K(kRotation));
        if (IsExactly<Transform>(rotation))
            v[1] = rotation.Cast<Transform>()->get_eulerAngles();
        else if (IsExactly<Vector3>(rotation))
            v[1] = objrt::Unbox<Vector3>(rotation);
    }
    else
        PerAxis(a, v[1], [](float, float value) { return value; });
    // The goal is passed through clerp against the start, axis by axis, before the distance is
    // measured, so a speed is worked out from the adjusted angles and not from the ones the caller
    // gave.
    v[1] = Vector3(clerp(v[0].x, v[1].x, 1.0f), clerp(v[0].y, v[1].y, 1.0f), clerp(v[0].z, v[1].z, 1.0f));
    if (Has(a, kSpeed))
        ApplySpeed(*this, Vector3::Distance(v[0], v[1]));
}

void HashTween::ApplyRotateToTargets()
{
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = CachedTransform();
    // The angles before and after the write are kept for RotateBodyToPostUpdate, so this read has
    // to stay ahead of the write and the `postUpdate` read behind it. Both are world angles, even
    // when the local rotation is the one written.
    preUpdate = t->get_eulerAngles();
    v[2].x = (this->*ease)(v[0].x, v[1].x, percentage);
    v[2].y = (this->*ease)(v[0].y, v[1].y, percentage);
    v[2].z = (this->*ease)(v[0].z, v[1].z, percentage);
    const Vector3 angles = percentage == 1.0f ? v[1] : v[2];
    if (isLocal)
        t->set_localRotation(VE::Quaternion::Euler(angles));
    else
        t->set_rotation(VE::Quaternion::Euler(angles));
    postUpdate = t->get_eulerAngles();
    RotateBodyToPostUpdate();
}

void HashTween::GenerateRotateAddTargets()
{
    vector3s = objrt::Array<Vector3>::New(5);
    objrt::Array<Vector3>& v = *vector3s;
    // Slot 3 remembers the angles already applied and has to begin at the start angles, not at
    // zero. With a start of 90 and a first eased value of 95, the first turn is 5 degrees; from
    // zero it would be 95.
    v[0] = v[1] = v[3] = get_transform()->get_eulerAngles();
    Ref<Hashtable> a = tweenArguments;
    if (Has(a, kAmount))
        v[1] = v[1] + ValueOf<Vector3>(a, kAmount);
    else
        PerAxis(a, v[1], [](float current, float value) { return current + value; });
    if (Has(a, kSpeed))
        ApplySpeed(*this, Vector3::Distance(v[0], v[1]));
}

// Amounts are whole turns: from 30 degrees, 0.25 gives a goal of 30 + 0.25 * 360 = 120. The goal
// is not passed through clerp, so two turns remain 750 degrees and are really travelled.
void HashTween::GenerateRotateByTargets()
{
    vector3s = objrt::Array<Vector3>::New(4);
    objrt::Array<Vector3>& v = *vector3s;
    v[0] = v[1] = v[3] = get_transform()->get_eulerAngles();
    Ref<Hashtable> a = tweenArguments;
    if (Has(a, kAmount))
        v[1] = v[1] + Vector3::Scale(ValueOf<Vector3>(a, kAmount), Vector3(360.0f, 360.0f, 360.0f));
    else
        PerAxis(a, v[1], [](float current, float value) { return current + 360.0f * value; });
    if (Has(a, kSpeed))
        ApplySpeed(*this, Vector3::Distance(v[0], v[1]));
}

// Turns the object by steps instead of setting its angles, so rotation applied by other code
// during the tween is kept. It reads slot 3, which the add and by generators fill; the three-slot
// arrays of the other rotation generators do not have it.
void HashTween::ApplyRotateAddTargets()
{
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = CachedTransform();
    preUpdate = t->get_eulerAngles();
    v[2].x = (this->*ease)(v[0].x, v[1].x, percentage);
    v[2].y = (this->*ease)(v[0].y, v[1].y, percentage);
    v[2].z = (this->*ease)(v[0].z, v[1].z, percentage);
    // Rotate is relative, so it gets only the change since the last frame: eased values of 10 and
    // then 14 give a turn of 4.
    t->Rotate(v[2] - v[3], space);
    // Must follow the turn. The steps then add up to the current eased value minus the start;
    // without this line each frame would turn by the whole distance again.
    v[3] = v[2];
    postUpdate = t->get_eulerAngles();
    RotateBodyToPostUpdate();
}

// ---------------------------------------------------------------------------
// Look.

void HashTween::GenerateLookToTargets()
{
    vector3s = objrt::Array<Vector3>::New(3);
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = get_transform();
    // The start angles are needed twice: as the first end of the tween, and to put the object back
    // after the trial turn below.
    v[0] = t->get_eulerAngles();
    Ref<Hashtable> a = tweenArguments;
    if (Has(a, kLookTarget))
    {
        Ref<System::Object> look = a->get_Item(K(kLookTarget));
        look->klass();   // a null look target raises NullReferenceException
        const Vector3 up = Has(a, kUp) ? ValueOf<Vector3>(a, kUp) : Defaults::up();
        // The goal angles are found by really turning the object towards the target, reading its
        // angles and then restoring the old ones, all within this call. As with the other goals,
        // the target is sampled once, so a moving one is not followed.
        if (IsExactly<Transform>(look))
            t->LookAt(look.Cast<Transform>(), up);
        else if (IsExactly<Vector3>(look))
            t->LookAt(objrt::Unbox<Vector3>(look), up);
    }
    else
    {
        VE::Debug::LogError(Text("HashTween Error: LookTo needs a 'looktarget' property!"));
        Dispose();
    }
    v[1] = t->get_eulerAngles();
    // Undoes the trial turn, so the tween begins from the rotation the object had.
    t->set_eulerAngles(v[0]);
    if (Has(a, kAxis))
    {
        Ref<String> axis = a->get_Item(K(kAxis)).Cast<String>();
        // The named axis is the one that may turn; the other two are pinned to their start. With
        // "y" the object changes only its y angle. Each branch joins two assignments with a comma,
        // so both belong to the condition without braces. Any other text pins nothing.
        if (SameText(axis, u"x"))
            v[1].y = v[0].y, v[1].z = v[0].z;
        else if (SameText(axis, u"y"))
            v[1].x = v[0].x, v[1].z = v[0].z;
        else if (SameText(axis, u"z"))
            v[1].x = v[0].x, v[1].y = v[0].y;
    }
    v[1] = Vector3(clerp(v[0].x, v[1].x, 1.0f), clerp(v[0].y, v[1].y, 1.0f), clerp(v[0].z, v[1].z, 1.0f));
    if (Has(a, kSpeed))
        ApplySpeed(*this, std::fabs(Vector3::Distance(v[0], v[1])));
}

void HashTween::ApplyLookToTargets()
{
    objrt::Array<Vector3>& v = *vector3s;
    v[2].x = (this->*ease)(v[0].x, v[1].x, percentage);
    v[2].y = (this->*ease)(v[0].y, v[1].y, percentage);
    v[2].z = (this->*ease)(v[0].z, v[1].z, percentage);
    Ref<Transform> t = CachedTransform();
    if (isLocal)
        t->set_localRotation(VE::Quaternion::Euler(v[2]));
    else
        t->set_rotation(VE::Quaternion::Euler(v[2]));
}

// ---------------------------------------------------------------------------
// Plain values: "onupdateparams" carries the current value to the callback.

void HashTween::GenerateFloatTargets()
{
    floats = objrt::Array<float>::New(3);
    objrt::Array<float>& f = *floats;
    // Both ends are read without a presence test and have no default, so "from" and "to" must be
    // in the table, each boxed as a float.
    f[0] = ValueOf<float>(tweenArguments, kFrom);
    f[1] = ValueOf<float>(tweenArguments, kTo);
    if (Has(tweenArguments, kSpeed))
        ApplySpeed(*this, std::fabs(f[0] - f[1]));
}

void HashTween::ApplyFloatTargets()
{
    objrt::Array<float>& f = *floats;
    f[2] = (this->*ease)(f[0], f[1], percentage);
    // The value is boxed anew each frame and replaces the previous entry, so whatever the caller
    // stored under this key is overwritten. At exactly 1 the stored goal is sent instead of the
    // eased value.
    tweenArguments->set_Item(Text("onupdateparams"), objrt::Box(percentage == 1.0f ? f[1] : f[2]));
}

void HashTween::GenerateVector2Targets()
{
    vector2s = objrt::Array<Vector2>::New(3);
    objrt::Array<Vector2>& v = *vector2s;
    v[0] = ValueOf<Vector2>(tweenArguments, kFrom);
    v[1] = ValueOf<Vector2>(tweenArguments, kTo);
    // The two ends are turned into Vector3 values just to measure the distance between them.
    if (Has(tweenArguments, kSpeed))
        ApplySpeed(*this, std::fabs(Vector3::Distance(Vector3(v[0]), Vector3(v[1]))));
}

void HashTween::ApplyVector2Targets()
{
    objrt::Array<Vector2>& v = *vector2s;
    v[2].x = (this->*ease)(v[0].x, v[1].x, percentage);
    v[2].y = (this->*ease)(v[0].y, v[1].y, percentage);
    tweenArguments->set_Item(Text("onupdateparams"), objrt::Box(percentage == 1.0f ? v[1] : v[2]));
}

void HashTween::GenerateVector3Targets()
{
    vector3s = objrt::Array<Vector3>::New(3);
    objrt::Array<Vector3>& v = *vector3s;
    v[0] = ValueOf<Vector3>(tweenArguments, kFrom);
    v[1] = ValueOf<Vector3>(tweenArguments, kTo);
    if (Has(tweenArguments, kSpeed))
        ApplySpeed(*this, std::fabs(Vector3::Distance(v[0], v[1])));
}

void HashTween::ApplyVector3Targets()
{
    objrt::Array<Vector3>& v = *vector3s;
    v[2].x = (this->*ease)(v[0].x, v[1].x, percentage);
    v[2].y = (this->*ease)(v[0].y, v[1].y, percentage);
    v[2].z = (this->*ease)(v[0].z, v[1].z, percentage);
    tweenArguments->set_Item(Text("onupdateparams"), objrt::Box(percentage == 1.0f ? v[1] : v[2]));
}

// Takes no notice of a speed, unlike the number and vector generators above, so `time` is left as
// it was. The rect generator does the same.
void HashTween::GenerateColorTargets()
{
    colors = objrt::Array<Color>::New(3);
    objrt::Array<Color>& c = *colors;
    c[0] = ValueOf<Color>(tweenArguments, kFrom);
    c[1] = ValueOf<Color>(tweenArguments, kTo);
}

void HashTween::ApplyColorTargets()
{
    objrt::Array<Color>& c = *colors;
    c[2].r = (this->*ease)(c[0].r, c[1].r, percentage);
    c[2].g = (this->*ease)(c[0].g, c[1].g, percentage);
    c[2].b = (this->*ease)(c[0].b, c[1].b, percentage);
    c[2].a = (this->*ease)(c[0].a, c[1].a, percentage);
    tweenArguments->set_Item(Text("onupdateparams"), objrt::Box(percentage == 1.0f ? c[1] : c[2]));
}

void HashTween::GenerateRectTargets()
{
    rects = objrt::Array<VE::Rect>::New(3);
    objrt::Array<VE::Rect>& r = *rects;
    r[0] = ValueOf<VE::Rect>(tweenArguments, kFrom);
    r[1] = ValueOf<VE::Rect>(tweenArguments, kTo);
}

void HashTween::ApplyRectTargets()
{
    objrt::Array<VE::Rect>& r = *rects;
    // Position and size are eased as x, y, width and height, each with its own pair of ends.
    r[2].set_x((this->*ease)(r[0].get_x(), r[1].get_x(), percentage));
    r[2].set_y((this->*ease)(r[0].get_y(), r[1].get_y(), percentage));
    r[2].set_width((this->*ease)(r[0].get_width(), r[1].get_width(), percentage));
    r[2].set_height((this->*ease)(r[0].get_height(), r[1].get_height(), percentage));
    tweenArguments->set_Item(Text("onupdateparams"), objrt::Box(percentage == 1.0f ? r[1] : r[2]));
}

// ---------------------------------------------------------------------------
// Colour: `colors` holds three colours a row (start, target, current), one row
// for each renderer material, else one.

void HashTween::GenerateColorToTargets()
{
    const ColorSource source(get_transform());
    Ref<objrt::Array<Ref<VE::Material>>> materials = nullptr;
    // One row is enough for a texture, a text or a light, and also when the object has no colour
    // source at all.
    int32_t rows = 1;
    if (source.renderer)
    {
        materials = source.renderer->get_materials();
        rows = materials->Length();
    }
    // With two materials this makes six slots: 0, 1 and 2 are the first material's start, goal and
    // current colour, and 3, 4 and 5 the second's.
    colors = objrt::Array<Color>::New(rows * 3);
    objrt::Array<Color>& c = *colors;
    Ref<String> property = ColorProperty(namedcolorvalue);
    for (int32_t i = 0; i < rows; ++i)
    {
        // Stays in use as a fully transparent black when no source was found.
        Color start(0.0f, 0.0f, 0.0f, 0.0f);
        if (source.guiTexture)
            start = source.guiTexture->get_color();
        else if (source.guiText)
            start = source.guiText->get_material()->get_color();
        else if (source.renderer)
            start = (*materials)[i]->GetColor(property);
        else if (source.light)
            start = source.light->get_color();
        // Start and goal begin equal, so a channel the caller leaves out keeps each material's own
        // value.
        c[i * 3] = c[i * 3 + 1] = start;
    }
    Ref<Hashtable> a = tweenArguments;
    for (int32_t i = 0; i < rows; ++i)
    {
        // A reference into the array, so the assignments below change the stored goal directly.
        Color& target = c[i * 3 + 1];
        // A whole colour replaces all four channels and the single ones are then not read.
        if (Has(a, kColor))
            target = ValueOf<Color>(a, kColor);
        else
        {
            if (Has(a, kR))
                target.r = FloatOf(a, kR);
            if (Has(a, kG))
                target.g = FloatOf(a, kG);
            if (Has(a, kB))
                target.b = FloatOf(a, kB);
            if (Has(a, kA))
                target.a = FloatOf(a, kA);
        }
        // Comes last so that it also overrides the alpha of a whole colour: (1, 0, 0, 1) with an
        // alpha of 0.2 becomes (1, 0, 0, 0.2). When both keys are present, "amount" wins.
        if (Has(a, kAmount))
            target.a = FloatOf(a, kAmount);
        else if (Has(a, kAlpha))
            target.a = FloatOf(a, kAlpha);
    }
}

void HashTween::ApplyColorToTargets()
{
    objrt::Array<Color>& c = *colors;
    // The row count is not stored anywhere; it follows from the three slots per row set up by
    // GenerateColorToTargets.
    const int32_t rows = c.Length() / 3;
    for (int32_t i = 0; i < rows; ++i)
    {
        const Color& from = c[i * 3];
        const Color& to = c[i * 3 + 1];
        Color& now = c[i * 3 + 2];
        now.r = (this->*ease)(from.r, to.r, percentage);
        now.g = (this->*ease)(from.g, to.g, percentage);
        now.b = (this->*ease)(from.b, to.b, percentage);
        now.a = (this->*ease)(from.a, to.a, percentage);
    }
    // The source is looked up again: a component added or removed meanwhile counts.
    const ColorSource source(CachedTransform());
    // Picks the slot within a row: 1 is the exact goal for the last frame, 2 the eased colour
    // before that. Sources other than a renderer use the first row, hence `c[column]` without a
    // row offset.
    const int32_t column = percentage == 1.0f ? 1 : 2;
    if (source.guiTexture)
        source.guiTexture->set_color(c[column]);
    else if (source.guiText)
        source.guiText->get_material()->set_color(c[column]);
    else if (source.renderer)
    {
        Ref<objrt::Array<Ref<VE::Material>>> materials = source.renderer->get_materials();
        Ref<String> property = ColorProperty(namedcolorvalue);
        // Rows were counted at the start; a renderer that lost materials since takes
        // the rows it still has.
        const int32_t n = materials->Length() < rows ? materials->Length() : rows;
        for (int32_t i = 0; i < n; ++i)
            (*materials)[i]->SetColor(property, c[i * 3 + column]);
    }
    else if (source.light)
        source.light->set_color(c[column]);
}

// ---------------------------------------------------------------------------
// Audio and stab.

void HashTween::GenerateAudioToTargets()
{
    // Each Vector2 packs volume in x and pitch in y, so one array carries both settings.
    vector2s = objrt::Array<Vector2>::New(3);
    objrt::Array<Vector2>& v = *vector2s;
    Ref<Hashtable> a = tweenArguments;
    if (Has(a, kAudioSource))
        audioSource = a->get_Item(K(kAudioSource)).Cast<VE::AudioSource>();
    else if (Ref<VE::AudioSource> own = OwnAudioSource(get_transform()))
        audioSource = own;
    else
    {
        VE::Debug::LogError(Text("HashTween Error: AudioTo requires an AudioSource."));
        // Returns before `audioSource` is read, since neither the table nor the object supplied
        // one.
        Dispose();
        return;
    }
    // A setting the caller leaves out has its present value at both ends and does not change.
    v[0] = v[1] = Vector2(audioSource->get_volume(), audioSource->get_pitch());
    if (Has(a, kVolume))
        v[1].x = FloatOf(a, kVolume);
    if (Has(a, kPitch))
        v[1].y = FloatOf(a, kPitch);
}

void HashTween::ApplyAudioToTargets()
{
    objrt::Array<Vector2>& v = *vector2s;
    v[2].x = (this->*ease)(v[0].x, v[1].x, percentage);
    v[2].y = (this->*ease)(v[0].y, v[1].y, percentage);
    const Vector2 now = percentage == 1.0f ? v[1] : v[2];
    audioSource->set_volume(now.x);
    audioSource->set_pitch(now.y);
}

// Prepares the source and works out how long the tween lasts; no target slots are filled here.
// Unlike AudioTo, a missing source is no error, as one is added to the object.
void HashTween::GenerateStabTargets()
{
    Ref<Hashtable> a = tweenArguments;
    if (Has(a, kAudioSource))
        audioSource = a->get_Item(K(kAudioSource)).Cast<VE::AudioSource>();
    else if (Ref<VE::AudioSource> own = OwnAudioSource(get_transform()))
        audioSource = own;
    else
    {
        audioSource = get_gameObject()->AddComponent<VE::AudioSource>();
        // Keeps the added source from starting by itself.
        audioSource->set_playOnAwake(false);
    }
    // The clip is required: it is fetched without a presence test and its length is read a few
    // lines below.
    Ref<VE::AudioClip> clip = a->get_Item(K(kAudioClip)).Cast<VE::AudioClip>();
    audioSource->set_clip(clip);
    if (Has(a, kPitch))
        audioSource->set_pitch(FloatOf(a, kPitch));
    if (Has(a, kVolume))
        audioSource->set_volume(FloatOf(a, kVolume));
    const float length = clip->get_length();
    // Read back from the source after the optional change above, so the source's own pitch counts
    // when the caller gave none. A clip of 3 seconds at pitch 1.5 gives a `time` of 2.
    const float pitch = audioSource->get_pitch();
    // At a pitch of zero the clip never ends, and neither does the tween. A negative pitch
    // would give a negative duration: the tween then lasts the clip's own length.
    if (pitch > 0.0f)
        time = length / pitch;
    else if (pitch == 0.0f && length > 0.0f)
        time = std::numeric_limits<float>::infinity();
    else
        time = length;
}

// ---------------------------------------------------------------------------
// Shake: a fresh random offset around the root each frame, shrinking to nothing.

namespace
{
Vector3 ShakeOffset(const Vector3& amount, float percentage)
{
    // The reach shrinks in a straight line: an amount of 2 at a percentage of 0.25 gives offsets
    // between -1.5 and 1.5, and at 1 the range has closed to zero. Each axis is drawn separately.
    const float impact = 1.0f - percentage;
    Vector3 offset;
    offset.x = VE::Random::Range(-amount.x * impact, amount.x * impact);
    offset.y = VE::Random::Range(-amount.y * impact, amount.y * impact);
    offset.z = VE::Random::Range(-amount.z * impact, amount.z * impact);
    return offset;
}
}

void HashTween::GenerateShakePositionTargets()
{
    // Slot 0 is the root position, 1 the amount, 2 the offset of the current frame and 3 the
    // angles at the start, which are used only with a look target.
    vector3s = objrt::Array<Vector3>::New(4);
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = get_transform();
    v[3] = t->get_eulerAngles();
    v[0] = t->get_position();
    v[1] = AmountOf(tweenArguments);
}

void HashTween::GenerateShakeScaleTargets()
{
    vector3s = objrt::Array<Vector3>::New(3);
    objrt::Array<Vector3>& v = *vector3s;
    // The root is kept so that each frame's offset can be added to it and not to the already
    // shaken scale.
    v[0] = get_transform()->get_localScale();
    v[1] = AmountOf(tweenArguments);
}

void HashTween::GenerateShakeRotationTargets()
{
    vector3s = objrt::Array<Vector3>::New(3);
    objrt::Array<Vector3>& v = *vector3s;
    v[0] = get_transform()->get_eulerAngles();
    v[1] = AmountOf(tweenArguments);
}

void HashTween::ApplyShakePositionTargets()
{
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = CachedTransform();
    // With "islocal" the offset goes onto the local position; the root stays the
    // world position taken at the start, as for an object at the scene root.
    preUpdate = isLocal ? t->get_localPosition() : t->get_position();
    // With a look target, the start angles are put in place while the position is written, and the
    // rotation the object had on entry is restored afterwards, so this routine does not disturb
    // the looking.
    const bool look = tweenArguments->ContainsKey(K(kLookTarget));
    Vector3 currentRotation;
    if (look)
    {
        currentRotation = t->get_eulerAngles();
        t->set_eulerAngles(v[3]);
    }
    // Back to the root, then the offset: written once.
    v[2] = ShakeOffset(v[1], percentage);
    if (isLocal)
        t->set_localPosition(v[0] + v[2]);
    else
        t->set_position(v[0] + v[2]);
    if (look)
        t->set_eulerAngles(currentRotation);
    // Read in world space even for a local shake, after the write, because MoveBodyToPostUpdate
    // works from it.
    postUpdate = t->get_position();
    MoveBodyToPostUpdate();
}

void HashTween::ApplyShakeScaleTargets()
{
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = CachedTransform();
    v[2] = ShakeOffset(v[1], percentage);
    // Root plus offset, not the current scale plus offset, so the random steps do not pile up. At
    // a percentage of 1 the offset is zero and the object is back at its root scale.
    t->set_localScale(v[0] + v[2]);
}

void HashTween::ApplyShakeRotationTargets()
{
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = CachedTransform();
    preUpdate = t->get_eulerAngles();
    // Rotate adds to the present rotation, so the object first returns to its root angles. Without
    // this, the random turns would build up and the shake would drift away.
    t->set_eulerAngles(v[0]);
    v[2] = ShakeOffset(v[1], percentage);
    t->Rotate(v[2], space);
    postUpdate = t->get_eulerAngles();
    RotateBodyToPostUpdate();
}

// ---------------------------------------------------------------------------
// Punch: a swing around the rest value that decays to nothing at the end.

namespace
{
// The curve's two factors at `value` (not 0 or 1): the decay and the swing.
struct PunchFactors
{
    // Halves with every 0.1 of progress, since 2 to the power of -1 is 0.5.
    float decay;
    // A sine between -1 and 1 that repeats every 0.3 of progress.
    float swing;
};
PunchFactors PunchAt(float value)
{
    constexpr float period = 0.3f;
    // value - s, with s = period / 2 pi x asin(0) = 0: the swing starts in phase.
    const float phase = value + std::asin(0.0f) * -0.047746483f;
    // At a value of 0.075, a quarter of the period, the sine is at its peak of 1 and the decay is
    // about 0.59, so an amplitude of 2 gives about 1.19. At 0.225 the sine is -1, the decay about
    // 0.21 and the result about -0.42.
    return {std::pow(2.0f, -10.0f * value), std::sin(phase * 6.2831855f / period)};
}
}

float HashTween::punch(float amplitude, float value)
{
    // The formula does not reach zero at the end: at 1 it would still give about 0.00085 of the
    // amplitude. Returning a plain zero brings the object back to rest exactly.
    if (value == 0.0f || value == 1.0f)
        return 0.0f;
    const PunchFactors f = PunchAt(value);
    return amplitude * f.decay * f.swing;
}

namespace
{
// punch() of each axis's amplitude at the tween's percentage, its factors made once.
void PunchAxes(HashTween& tween, const Vector3& amount, Vector3& offset)
{
    const float value = tween.percentage;
    const bool rest = value == 0.0f || value == 1.0f;
    // The power and the sine depend only on the progress, so the three axes share them. At rest
    // they are not computed.
    const PunchFactors f = rest ? PunchFactors{0.0f, 0.0f} : PunchAt(value);
    auto punch = [&](float amplitude) { return rest ? 0.0f : amplitude * f.decay * f.swing; };
    // A negative amount swings the mirrored way. An amount of zero writes nothing, so that slot
    // keeps what it held before.
    auto axis = [&](float a, float& out) {
        if (a > 0.0f)
            out = punch(a);
        else if (a < 0.0f)
            out = -punch(std::fabs(a));
    };
    axis(amount.x, offset.x);
    axis(amount.y, offset.y);
    axis(amount.z, offset.z);
}
}

void HashTween::GeneratePunchPositionTargets()
{
    // Slot 0 is the start position, 1 the amount, 2 the current offset, 3 the offset applied in
    // the previous frame and 4 the angles at the start. The rotation variant also keeps its
    // previous offset in slot 3.
    vector3s = objrt::Array<Vector3>::New(5);
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = get_transform();
    v[4] = t->get_eulerAngles();
    v[0] = t->get_position();
    v[1] = AmountOf(tweenArguments);
}

void HashTween::GeneratePunchRotationTargets()
{
    vector3s = objrt::Array<Vector3>::New(4);
    objrt::Array<Vector3>& v = *vector3s;
    v[0] = get_transform()->get_eulerAngles();
    v[1] = AmountOf(tweenArguments);
}

void HashTween::GeneratePunchScaleTargets()
{
    vector3s = objrt::Array<Vector3>::New(3);
    objrt::Array<Vector3>& v = *vector3s;
    v[0] = get_transform()->get_localScale();
    v[1] = AmountOf(tweenArguments);
}

void HashTween::ApplyPunchPositionTargets()
{
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = CachedTransform();
    preUpdate = t->get_position();
    const bool look = tweenArguments->ContainsKey(K(kLookTarget));
    Vector3 currentRotation;
    if (look)
    {
        currentRotation = t->get_eulerAngles();
        // Translate can work along the object's own axes, depending on `space`. Holding the start
        // angles during the move keeps those axes the same in every frame; otherwise the steps
        // would point in different directions and no longer cancel out at the end.
        t->set_eulerAngles(v[4]);
    }
    PunchAxes(*this, v[1], v[2]);
    // Moves by the change in offset: from 0.5 to 0.3 is a step of -0.2. The last frame has an
    // offset of zero, so its step takes back whatever is still applied, while movement from other
    // code is kept.
    t->Translate(v[2] - v[3], space);
    v[3] = v[2];
    if (look)
        t->set_eulerAngles(currentRotation);
    postUpdate = t->get_position();
    MoveBodyToPostUpdate();
}

void HashTween::ApplyPunchRotationTargets()
{
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = CachedTransform();
    preUpdate = t->get_eulerAngles();
    PunchAxes(*this, v[1], v[2]);
    // Same scheme as the position punch: only the change since the last frame is turned, and slot
    // 3 has to be updated right after it.
    t->Rotate(v[2] - v[3], space);
    v[3] = v[2];
    postUpdate = t->get_eulerAngles();
    RotateBodyToPostUpdate();
}

void HashTween::ApplyPunchScaleTargets()
{
    objrt::Array<Vector3>& v = *vector3s;
    PunchAxes(*this, v[1], v[2]);
    // The offset is added to the stored start scale, so no previous offset is needed here, and at
    // the end the start scale comes back exactly.
    CachedTransform()->set_localScale(v[0] + v[2]);
}
}
