// The static tween operations: each cleans its table, names the family and
// launches; the From operations first put the object into the given state.
#include "api/GUIElements.h"
#include "api/Light.h"
#include "api/Material.h"
#include "api/Renderer.h"
#include "api/services/Debug.h"
#include "game/tween/HashTween.h"
#include "game/tween/TweenArgs.h"

namespace game
{
using objrt::Ref;

using System::String;
using System::Collections::Hashtable;
using VantaEngine::Color;
using VantaEngine::Transform;
using VantaEngine::Vector3;
namespace VE = VantaEngine;
using namespace tween_args;

namespace
{
// Writes the two entries that name a tween: the family under kType and the variant under kMethod.
// set_Item overwrites, so names already in the caller's table are replaced rather than clashing.
void SetType(const Ref<Hashtable>& args, const char* type, const char* method)
{
    args->set_Item(K(kType), Literal(type));
    // A null method leaves kMethod as the table has it; Stab is the one operation here that passes
    // null.
    if (method != nullptr)
        args->set_Item(K(kMethod), Literal(method));
}

// The Transform under `key` becomes plain values: its world position, world
// Euler angles and (with `scale`) local scale.
void Snapshot(const Ref<Hashtable>& args, Key key, bool scale)
{
    // The value is read before anything is written, because one of the writes below may replace
    // this same entry. Position and rotation are written whichever key was asked for.
    Ref<System::Object> value = args->get_Item(K(key));
    // Just the exact class Transform is unpacked. A Vector3 under the key passes through
    // untouched, so MoveTo with a plain point launches with that point.
    if (!IsExactly<Transform>(value))
        return;
    Ref<Transform> t = value.Cast<Transform>();
    args->set_Item(K(kPosition), objrt::Box(t->get_position()));
    args->set_Item(K(kRotation), objrt::Box(t->get_eulerAngles()));
    // LookTo asks for no scale; the move, rotate and scale operations do.
    if (scale)
        args->set_Item(K(kScale), objrt::Box(t->get_localScale()));
}

// Fills in linear easing where the caller chose none. The value, colour and audio operations use
// it; the punches set their own ease type, and the remaining operations here add nothing when it
// is missing.
void AddLinearWhenAbsent(const Ref<Hashtable>& args)
{
    if (!args->ContainsKey(K(kEaseType)))
        args->set_Item(K(kEaseType), objrt::Box(HashTween::EaseType::linear));
}

// The shared body of the operations whose table needs no conversion. Cleaning comes first because
// SetType and Launch have to work on the table that CleanArgs returns.
void Simple(const Ref<VE::GameObject>& target, Ref<Hashtable> args, const char* type, const char* method)
{
    args = HashTween::CleanArgs(args);
    SetType(args, type, method);
    HashTween::Launch(target, args);
}

// A "to" tween whose target under `key` may be a Transform, taken as plain values now.
void SnapshotTo(const Ref<VE::GameObject>& target, Ref<Hashtable> args, Key key, bool scale, const char* type)
{
    // The values are taken from the cleaned table and before Launch, so a Transform that moves
    // afterwards does not alter what was written.
    args = HashTween::CleanArgs(args);
    Snapshot(args, key, scale);
    SetType(args, type, "to");
    HashTween::Launch(target, args);
}

void Punch(const Ref<VE::GameObject>& target, Ref<Hashtable> args, const char* method)
{
    args = HashTween::CleanArgs(args);
    SetType(args, "punch", method);
    // Set without a ContainsKey test, unlike AddLinearWhenAbsent: a punch whose table asks for
    // linear easing is still launched with EaseType::punch.
    args->set_Item(K(kEaseType), objrt::Box(HashTween::EaseType::punch));
    HashTween::Launch(target, args);
}

// Each child of `target` gets a shallow copy of the table marked "ischild",
// unless "includechildren" is false.
template <void (*Op)(Ref<VE::GameObject>, Ref<Hashtable>)>
void ToChildren(const Ref<VE::GameObject>& target, const Ref<Hashtable>& args)
{
    // An absent entry counts as true, so children are included by default. The entry is copied
    // along with the rest, so the choice also holds further down the hierarchy.
    if (args->ContainsKey(K(kIncludeChildren)) && !ToBool(args->get_Item(K(kIncludeChildren))))
        return;
    Ref<Transform> t = target->get_transform();
    // The child count is read once, before the loop, so Op must not add or remove children of
    // `target`.
    for (int32_t i = 0, n = t->get_childCount(); i < n; ++i)
    {
        // Each child needs a table of its own. Op writes the ease type and the names into the
        // table it works on, and ColorFrom also replaces the colour, so a shared table would carry
        // one object's values into the next.
        Ref<Hashtable> copy = objrt::New<Hashtable>(args->get_Count());
        for (System::Collections::DictionaryEntry e : *args)
            copy->Add(e._key, e._value);
        // set_Item and not Add: when `target` is itself a child, the copied entries already hold
        // kIsChild, and Add throws on a duplicate key.
        copy->set_Item(K(kIsChild), objrt::Box(true));
        // Op calls ToChildren in turn, so the walk goes depth first and a grandchild is launched
        // before its parent.
        Op(t->GetChild(i)->get_gameObject(), copy);
    }
}

// Logs the error itself, so a caller has nothing to do on false but skip its work.
bool CameraFadeExists()
{
    Ref<VE::GameObject> fade = HashTween::S().cameraFade;
    if (VE::Object::op_Implicit(fade))
        return true;
    VE::Debug::LogError(Text("HashTween Error: You must first add a camera fade object with CameraFadeAdd() before "
                             "atttempting to use camera fading."));
    return false;
}

// The result may be empty, so AudioFrom tests it before use.
Ref<VE::AudioSource> OwnAudioSource(const Ref<VE::GameObject>& target)
{
    return target->get_transform()->get_audio();
}
}

// ---------------------------------------------------------------------------
// To operations.

void HashTween::ValueTo(GO target, Args args)
{
    args = CleanArgs(args);
    // Tests just the presence of the three keys. A table that lacks one is reported and nothing is
    // launched.
    if (!args->ContainsKey(K(kOnUpdate)) || !args->ContainsKey(K(kFrom)) || !args->ContainsKey(K(kTo)))
    {
        VE::Debug::LogError(Text(
            "HashTween Error: ValueTo() requires an 'onupdate' callback function and a 'from' and 'to' property.  "
            "The supplied 'onupdate' callback must accept a single argument that is the same type as the supplied "
            "'from' and 'to' properties!"));
        return;
    }
    args->set_Item(K(kType), Text("value"));
    Ref<System::Object> from = args->get_Item(K(kFrom));
    // The class of the boxed "from" alone picks the method, so "to" has to hold the same type. For
    // example, a "from" of Vector3(0, 1, 0) gives the method "vector3".
    objrt::ClassInfo* klass = from->klass();
    const char* method = nullptr;
    if (klass == objrt::ClassOf<VE::Vector2>())
        method = "vector2";
    else if (klass == objrt::ClassOf<Vector3>())
        method = "vector3";
    else if (klass == objrt::ClassOf<VE::Rect>())
        method = "rect";
    else if (klass == objrt::ClassOf<float>())
        method = "float";
    else if (klass == objrt::ClassOf<Color>())
        method = "color";
    else
    {
        // A value of another class ends the call before Launch, so no tween without a method gets
        // started.
        VE::Debug::LogError(
            Text("HashTween Error: ValueTo() only works with interpolating Vector3s, Vector2s, floats, ints, Rects and "
                 "Colors!"));
        return;
    }
    args->set_Item(K(kMethod), Text(method));
    AddLinearWhenAbsent(args);
    Launch(target, args);
}

void HashTween::ColorTo(GO target, Args args)
{
    args = CleanArgs(args);
    // The children go first, while the table holds only the cleaned arguments. Each nested ColorTo
    // then fills in the ease type and names for itself.
    ToChildren<&HashTween::ColorTo>(target, args);
    AddLinearWhenAbsent(args);
    SetType(args, "color", "to");
    Launch(target, args);
}
void HashTween::ColorTo(GO target, Color color, float time)
{
    ColorTo(target, HashOf("color", color, "time", time));
}
void HashTween::FadeTo(GO target, float alpha, float time)
{
    // Names the alpha alone; the table says nothing about the other colour channels.
    FadeTo(target, HashOf("alpha", alpha, "time", time));
}

void HashTween::AudioTo(GO target, Args args)
{
    args = CleanArgs(args);
    AddLinearWhenAbsent(args);
    SetType(args, "audio", "to");
    Launch(target, args);
}
void HashTween::AudioTo(GO target, float volume, float pitch, float time)
{
    AudioTo(target, HashOf("volume", volume, "pitch", pitch, "time", time));
}

void HashTween::Stab(GO target, Args args)
{
    Simple(target, args, "stab", nullptr);
}
void HashTween::Stab(GO target, Ref<VE::AudioClip> audioclip, float delay)
{
    Stab(target, HashOf("audioclip", audioclip, "delay", delay));
}

void HashTween::LookTo(GO target, Args args)
{
    // A Transform as look target adds its world position and Euler angles to the table; a plain
    // point goes on as given.
    SnapshotTo(target, args, kLookTarget, false, "look");
}
void HashTween::LookTo(GO target, V3 looktarget, float time)
{
    LookTo(target, HashOf("looktarget", looktarget, "time", time));
}

void HashTween::MoveTo(GO target, Args args)
{
    // When the position is a Transform, the table receives its rotation and local scale as well as
    // the point to move to.
    SnapshotTo(target, args, kPosition, true, "move");
}
void HashTween::MoveTo(GO target, V3 position, float time)
{
    MoveTo(target, HashOf("position", position, "time", time));
}
// MoveAdd and MoveBy take the same kind of table. Just the method name, "add" or "by", tells them
// apart once launched, so the two strings must not be mixed up.
void HashTween::MoveAdd(GO target, Args args)
{
    Simple(target, args, "move", "add");
}
void HashTween::MoveAdd(GO target, V3 amount, float time)
{
    MoveAdd(target, HashOf("amount", amount, "time", time));
}
void HashTween::MoveBy(GO target, Args args)
{
    Simple(target, args, "move", "by");
}
void HashTween::MoveBy(GO target, V3 amount, float time)
{
    MoveBy(target, HashOf("amount", amount, "time", time));
}

void HashTween::ScaleTo(GO target, Args args)
{
    // Given a Transform whose local scale is (2, 2, 2), the table ends up with that scale as a
    // plain Vector3, beside the Transform's world position and Euler angles.
    SnapshotTo(target, args, kScale, true, "scale");
}
void HashTween::ScaleTo(GO target, V3 scale, float time)
{
    ScaleTo(target, HashOf("scale", scale, "time", time));
}
void HashTween::ScaleAdd(GO target, Args args)
{
    Simple(target, args, "scale", "add");
}
void HashTween::ScaleAdd(GO target, V3 amount, float time)
{
    ScaleAdd(target, HashOf("amount", amount, "time", time));
}
// As with the move pair, the method entry is the sole difference from ScaleAdd.
void HashTween::ScaleBy(GO target, Args args)
{
    Simple(target, args, "scale", "by");
}
void HashTween::ScaleBy(GO target, V3 amount, float time)
{
    ScaleBy(target, HashOf("amount", amount, "time", time));
}

void HashTween::RotateTo(GO target, Args args)
{
    // A Transform given as the rotation is replaced by its world Euler angles.
    SnapshotTo(target, args, kRotation, true, "rotate");
}
void HashTween::RotateTo(GO target, V3 rotation, float time)
{
    RotateTo(target, HashOf("rotation", rotation, "time", time));
}
void HashTween::RotateAdd(GO target, Args args)
{
    Simple(target, args, "rotate", "add");
}
void HashTween::RotateAdd(GO target, V3 amount, float time)
{
    RotateAdd(target, HashOf("amount", amount, "time", time));
}
void HashTween::RotateBy(GO target, Args args)
{
    Simple(target, args, "rotate", "by");
}
void HashTween::RotateBy(GO target, V3 amount, float time)
{
    RotateBy(target, HashOf("amount", amount, "time", time));
}

// The three shakes share the family "shake", and the method names the property to disturb. No ease
// type is filled in for them here.
void HashTween::ShakePosition(GO target, Args args)
{
    Simple(target, args, "shake", "position");
}
void HashTween::ShakePosition(GO target, V3 amount, float time)
{
    ShakePosition(target, HashOf("amount", amount, "time", time));
}
void HashTween::ShakeScale(GO target, Args args)
{
    Simple(target, args, "shake", "scale");
}
void HashTween::ShakeScale(GO target, V3 amount, float time)
{
    ShakeScale(target, HashOf("amount", amount, "time", time));
}
void HashTween::ShakeRotation(GO target, Args args)
{
    Simple(target, args, "shake", "rotation");
}
void HashTween::ShakeRotation(GO target, V3 amount, float time)
{
    ShakeRotation(target, HashOf("amount", amount, "time", time));
}

// Goes through Punch rather than Simple because the ease type has to be forced as well.
void HashTween::PunchPosition(GO target, Args args)
{
    Punch(target, args, "position");
}
void HashTween::PunchPosition(GO target, V3 amount, float time)
{
    PunchPosition(target, HashOf("amount", amount, "time", time));
}
void HashTween::PunchRotation(GO target, Args args)
{
    Punch(target, args, "rotation");
}
void HashTween::PunchRotation(GO target, V3 amount, float time)
{
    PunchRotation(target, HashOf("amount", amount, "time", time));
}
void HashTween::PunchScale(GO target, Args args)
{
    Punch(target, args, "scale");
}
void HashTween::PunchScale(GO target, V3 amount, float time)
{
    PunchScale(target, HashOf("amount", amount, "time", time));
}

// The fade object is coloured through ColorTo like any other object, so the rules there for
// children and default easing apply to it too.
void HashTween::CameraFadeTo(Args args)
{
    if (CameraFadeExists())
        ColorTo(S().cameraFade, args);
}
void HashTween::CameraFadeTo(float amount, float time)
{
    // Testing before the inner call means a missing fade object is logged once: the table form,
    // which tests again, is then not reached.
    if (CameraFadeExists())
        CameraFadeTo(HashOf("amount", amount, "time", time));
}

// ---------------------------------------------------------------------------
// From operations.

void HashTween::ColorFrom(GO target, Args args)
{
    // `from` is the colour to start at and tempColor the one to return to. Both stay at zero for
    // an object with none of the four components below, and the tween is launched all the same.
    Color from(0.0f, 0.0f, 0.0f, 0.0f);
    Color tempColor(0.0f, 0.0f, 0.0f, 0.0f);
    args = CleanArgs(args);
    // Has to run before this object's values go into the table. The children must copy the
    // caller's start colour, whereas kColor is later overwritten with this object's original
    // colour.
    ToChildren<&HashTween::ColorFrom>(target, args);
    AddLinearWhenAbsent(args);
    Ref<Transform> t = target->get_transform();
    Ref<VE::GUITexture> guiTexture = t->get_guiTexture();
    Ref<VE::GUIText> guiText = t->get_guiText();
    Ref<VE::Renderer> renderer = t->get_renderer();
    Ref<VE::Light> light = t->get_light();
    // The first component found wins, in the order GUI texture, GUI text, renderer, light. The
    // write further down repeats this order, so that the colour is set on the component it was
    // read from.
    if (guiTexture)
        tempColor = from = guiTexture->get_color();
    else if (guiText)
        tempColor = from = guiText->get_material()->get_color();
    else if (renderer)
        tempColor = from = renderer->get_material()->get_color();
    else if (light)
        tempColor = from = light->get_color();
    // A whole colour takes precedence over single channels. Without one, the channels not given
    // keep their current value: an object at (0.5, 0.5, 0.5, 1) with r = 1 starts at (1, 0.5, 0.5,
    // 1).
    if (args->ContainsKey(K(kColor)))
        from = objrt::Unbox<Color>(args->get_Item(K(kColor)));
    else
    {
        if (args->ContainsKey(K(kR)))
            from.r = ToFloat(args->get_Item(K(kR)));
        if (args->ContainsKey(K(kG)))
            from.g = ToFloat(args->get_Item(K(kG)));
        if (args->ContainsKey(K(kB)))
            from.b = ToFloat(args->get_Item(K(kB)));
        if (args->ContainsKey(K(kA)))
            from.a = ToFloat(args->get_Item(K(kA)));
    }
    // Alpha comes last, so it also overrides the alpha of a whole colour, and kAmount is preferred
    // to kAlpha. The entry used is removed, as it describes the start while the table is about to
    // be launched as a "to" tween.
    if (args->ContainsKey(K(kAmount)))
    {
        from.a = ToFloat(args->get_Item(K(kAmount)));
        args->Remove(K(kAmount));
    }
    else if (args->ContainsKey(K(kAlpha)))
    {
        from.a = ToFloat(args->get_Item(K(kAlpha)));
        args->Remove(K(kAlpha));
    }
    // The start colour is applied right here, before Launch, so it does not depend on when the
    // tween begins.
    if (guiTexture)
        guiTexture->set_color(from);
    else if (guiText)
        guiText->get_material()->set_color(from);
    else if (renderer)
        renderer->get_material()->set_color(from);
    else if (light)
        light->set_color(from);
    // This turns "from" into "to": the colour saved before the change becomes the target.
    args->set_Item(K(kColor), objrt::Box(tempColor));
    SetType(args, "color", "to");
    Launch(target, args);
}
void HashTween::ColorFrom(GO target, Color color, float time)
{
    ColorFrom(target, HashOf("color", color, "time", time));
}
void HashTween::FadeFrom(GO target, float alpha, float time)
{
    FadeFrom(target, HashOf("alpha", alpha, "time", time));
}

void HashTween::AudioFrom(GO target, Args args)
{
    args = CleanArgs(args);
    Ref<VE::AudioSource> source;
    // A source named in the table is preferred. Without it the object's own is looked up, and if
    // that is missing too the call ends with nothing changed or launched.
    if (args->ContainsKey(K(kAudioSource)))
        source = args->get_Item(K(kAudioSource)).Cast<VE::AudioSource>();
    else
    {
        source = OwnAudioSource(target);
        if (!source)
        {
            VE::Debug::LogError(Text("HashTween Error: AudioFrom requires an AudioSource."));
            return;
        }
    }
    // The Vector2 is just a pair, x for volume and y for pitch. tempAudio keeps the original while
    // `from` takes the caller's values.
    VE::Vector2 tempAudio(source->get_volume(), source->get_pitch());
    VE::Vector2 from = tempAudio;
    if (args->ContainsKey(K(kVolume)))
        from.x = ToFloat(args->get_Item(K(kVolume)));
    if (args->ContainsKey(K(kPitch)))
        from.y = ToFloat(args->get_Item(K(kPitch)));
    source->set_volume(from.x);
    source->set_pitch(from.y);
    // Both entries are written even if the caller gave one. With a source at volume 0.8 and pitch
    // 1, a table holding volume 0 silences the source at once and launches towards 0.8 and 1.
    args->set_Item(K(kVolume), objrt::Box(tempAudio.x));
    args->set_Item(K(kPitch), objrt::Box(tempAudio.y));
    AddLinearWhenAbsent(args);
    SetType(args, "audio", "to");
    Launch(target, args);
}
void HashTween::AudioFrom(GO target, float volume, float pitch, float time)
{
    AudioFrom(target, HashOf("volume", volume, "pitch", pitch, "time", time));
}

void HashTween::LookFrom(GO target, Args args)
{
    args = CleanArgs(args);
    Ref<Transform> t = target->get_transform();
    // Must be read before LookAt turns the object: it is the target of the tween and also supplies
    // the angles that `axis` holds back.
    const Vector3 tempRotation = t->get_eulerAngles();
    Ref<System::Object> look = args->get_Item(K(kLookTarget));
    objrt::ClassInfo* klass = look->klass();   // a missing look target raises NullReferenceException
    const Vector3 up = args->ContainsKey(K(kUp)) ? objrt::Unbox<Vector3>(args->get_Item(K(kUp))) : Defaults::up();
    // A look target of another class turns nothing, and the tween then ends at the rotation it
    // starts from.
    if (klass == objrt::ClassOf<Transform>())
        t->LookAt(look.Cast<Transform>(), up);
    else if (klass == objrt::ClassOf<Vector3>())
        t->LookAt(objrt::Unbox<Vector3>(look), up);
    // LookAt may change all three angles; with an axis, just that one keeps its new value. If (10,
    // 20, 30) becomes (5, 90, 0), the axis "y" gives (10, 90, 30). Other text keeps the full look
    // rotation.
    if (args->ContainsKey(K(kAxis)))
    {
        Vector3 r = t->get_eulerAngles();
        Ref<String> axis = args->get_Item(K(kAxis)).Cast<String>();
        if (SameText(axis, u"x"))
            r = Vector3(r.x, tempRotation.y, tempRotation.z);
        else if (SameText(axis, u"y"))
            r = Vector3(tempRotation.x, r.y, tempRotation.z);
        else if (SameText(axis, u"z"))
            r = Vector3(tempRotation.x, tempRotation.y, r.z);
        t->set_eulerAngles(r);
    }
    // The look is already applied, so what remains is a plain rotation back to the saved angles.
    args->set_Item(K(kRotation), objrt::Box(tempRotation));
    SetType(args, "rotate", "to");
    Launch(target, args);
}
void HashTween::LookFrom(GO target, V3 looktarget, float time)
{
    LookFrom(target, HashOf("looktarget", looktarget, "time", time));
}

void HashTween::MoveFrom(GO target, Args args)
{
    args = CleanArgs(args);
    const bool local = args->ContainsKey(K(kIsLocal)) ? ToBool(args->get_Item(K(kIsLocal))) : Defaults::isLocal;
    Ref<Transform> t = target->get_transform();
    auto place = [&](Vector3 p) {
        if (local)
            t->set_localPosition(p);
        else
            t->set_position(p);
    };
    if (args->ContainsKey(K(kPath)))
    {
        // The path needs at least one point, since both its first and its last point are read.
        Ref<objrt::Array<Vector3>> supplied = PathPoints(args->get_Item(K(kPath)));
        const int32_t n = supplied->Length();
        // The tween should end where the object stands now, so that point is appended unless the
        // path already ends there. With the path A, B and the object at C, the path becomes A, B,
        // C and the object is put at A; standing at B, it keeps A, B.
        if ((*supplied)[n - 1] != t->get_position())
        {
            Ref<objrt::Array<Vector3>> fromPath = objrt::Array<Vector3>::New(n + 1);
            for (int32_t i = 0; i < n; ++i)
                (*fromPath)[i] = (*supplied)[i];
            (*fromPath)[n] = local ? t->get_localPosition() : t->get_position();
            // Comes after the current position was stored as the last point; done earlier, the
            // path would end at its own start.
            place((*fromPath)[0]);
            args->set_Item(K(kPath), fromPath);
        }
        else
        {
            place((*supplied)[0]);
            // Stored again so that the table holds the Vector3 array that PathPoints returned, as
            // in the other branch.
            args->set_Item(K(kPath), supplied);
        }
    }
    else
    {
        // Saved before place() moves the object, and read in the same space that place() writes
        // to.
        const Vector3 tempPosition = local ? t->get_localPosition() : t->get_position();
        Vector3 from = tempPosition;
        if (args->ContainsKey(K(kPosition)))
        {
            Ref<System::Object> position = args->get_Item(K(kPosition));
            if (IsExactly<Transform>(position))
                from = position.Cast<Transform>()->get_position();
            else if (IsExactly<Vector3>(position))
                from = objrt::Unbox<Vector3>(position);
        }
        else
        {
            // Single axes count only when there is no kPosition. An object at (1, 2, 3) with y =
            // 10 starts at (1, 10, 3) and is launched back to (1, 2, 3).
            if (args->ContainsKey(K(kX)))
                from.x = ToFloat(args->get_Item(K(kX)));
            if (args->ContainsKey(K(kY)))
                from.y = ToFloat(args->get_Item(K(kY)));
            if (args->ContainsKey(K(kZ)))
                from.z = ToFloat(args->get_Item(K(kZ)));
        }
        place(from);
        // Replaces the caller's start with the saved position, which is now the target.
        args->set_Item(K(kPosition), objrt::Box(tempPosition));
    }
    SetType(args, "move", "to");
    Launch(target, args);
}
void HashTween::MoveFrom(GO target, V3 position, float time)
{
    MoveFrom(target, HashOf("position", position, "time", time));
}

void HashTween::ScaleFrom(GO target, Args args)
{
    args = CleanArgs(args);
    Ref<Transform> t = target->get_transform();
    // Kept as the target. An object at scale (2, 2, 2) with a given scale of (0, 0, 0) shrinks to
    // nothing at once and is launched back to (2, 2, 2).
    const Vector3 tempScale = t->get_localScale();
    Vector3 from = tempScale;
    if (args->ContainsKey(K(kScale)))
    {
        Ref<System::Object> scale = args->get_Item(K(kScale));
        if (IsExactly<Transform>(scale))
            from = scale.Cast<Transform>()->get_localScale();
        else if (IsExactly<Vector3>(scale))
            from = objrt::Unbox<Vector3>(scale);
    }
    else
    {
        // Axes that are not given keep their current scale.
        if (args->ContainsKey(K(kX)))
            from.x = ToFloat(args->get_Item(K(kX)));
        if (args->ContainsKey(K(kY)))
            from.y = ToFloat(args->get_Item(K(kY)));
        if (args->ContainsKey(K(kZ)))
            from.z = ToFloat(args->get_Item(K(kZ)));
    }
    t->set_localScale(from);
    args->set_Item(K(kScale), objrt::Box(tempScale));
    SetType(args, "scale", "to");
    Launch(target, args);
}
void HashTween::ScaleFrom(GO target, V3 scale, float time)
{
    ScaleFrom(target, HashOf("scale", scale, "time", time));
}

void HashTween::RotateFrom(GO target, Args args)
{
    args = CleanArgs(args);
    const bool local = args->ContainsKey(K(kIsLocal)) ? ToBool(args->get_Item(K(kIsLocal))) : Defaults::isLocal;
    Ref<Transform> t = target->get_transform();
    // The flag picks local or world angles here and again for the write below. Both must agree,
    // since under a rotated parent the same numbers mean different orientations in the two spaces.
    const Vector3 tempRotation = local ? t->get_localEulerAngles() : t->get_eulerAngles();
    Vector3 from = tempRotation;
    if (args->ContainsKey(K(kRotation)))
    {
        Ref<System::Object> rotation = args->get_Item(K(kRotation));
        if (IsExactly<Transform>(rotation))
            from = rotation.Cast<Transform>()->get_eulerAngles();
        else if (IsExactly<Vector3>(rotation))
            from = objrt::Unbox<Vector3>(rotation);
    }
    else
    {
        // Replaces single angles and leaves the rest: from (0, 45, 0), z = 90 gives a start of (0,
        // 45, 90).
        if (args->ContainsKey(K(kX)))
            from.x = ToFloat(args->get_Item(K(kX)));
        if (args->ContainsKey(K(kY)))
            from.y = ToFloat(args->get_Item(K(kY)));
        if (args->ContainsKey(K(kZ)))
            from.z = ToFloat(args->get_Item(K(kZ)));
    }
    if (local)
        t->set_localEulerAngles(from);
    else
        t->set_eulerAngles(from);
    // The angles read at the beginning become the target, so the object turns back to where it
    // was.
    args->set_Item(K(kRotation), objrt::Box(tempRotation));
    SetType(args, "rotate", "to");
    Launch(target, args);
}
void HashTween::RotateFrom(GO target, V3 rotation, float time)
{
    RotateFrom(target, HashOf("rotation", rotation, "time", time));
}

void HashTween::CameraFadeFrom(Args args)
{
    if (CameraFadeExists())
        ColorFrom(S().cameraFade, args);
}
void HashTween::CameraFadeFrom(float amount, float time)
{
    // With amount 1 and time 2, an overlay whose alpha is 0 jumps to alpha 1 in ColorFrom and is
    // launched back to 0.
    if (CameraFadeExists())
        CameraFadeFrom(HashOf("amount", amount, "time", time));
}
}
