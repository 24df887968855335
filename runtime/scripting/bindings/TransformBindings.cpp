// Internal calls of VantaEngine.Transform: world and local placement, parent and child
// access, space conversions, look-at and rotate-around, path lookup and the changed
// flag. Value types travel by address in the engine's math layouts.
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <string>

namespace
{
// Each call resolves the script object through this function, which dereferences unchecked and so
// relies on the conversion raising, and then hands the work to the native Transform. No state is
// kept here; placement, hierarchy and the changed flag all live in the Transform. Most calls are
// plain forwards, while look-at, detaching, parenting and child access add their own handling of
// failed or out-of-range cases. Engine transforms go back to scripts as wrappers.
// RegisterTransformBindings ties the functions to their script names and has to run before scripts
// use them.
Transform& Self(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<Transform>(self);
}

// As in the other getters with an out address, the value is obtained before anything is stored, so
// a raise in Self leaves *out unchanged.
void get_position(ScriptingObject* self, Vector3f* out)
{
    *out = Self(self).GetPosition();
}
void set_position(ScriptingObject* self, Vector3f* value)
{
    Self(self).SetPosition(*value);
}
void get_localPosition(ScriptingObject* self, Vector3f* out)
{
    *out = Self(self).GetLocalPosition();
}
void set_localPosition(ScriptingObject* self, Vector3f* value)
{
    Self(self).SetLocalPosition(*value);
}
void get_localEulerAngles(ScriptingObject* self, Vector3f* out)
{
    *out = Self(self).GetLocalEulerAngles();
}
void set_localEulerAngles(ScriptingObject* self, Vector3f* value)
{
    Self(self).SetLocalEulerAngles(*value);
}
void get_rotation(ScriptingObject* self, Quaternionf* out)
{
    *out = Self(self).GetRotation();
}
void set_rotation(ScriptingObject* self, Quaternionf* value)
{
    Self(self).SetRotation(*value);
}
void get_localRotation(ScriptingObject* self, Quaternionf* out)
{
    *out = Self(self).GetLocalRotation();
}
void set_localRotation(ScriptingObject* self, Quaternionf* value)
{
    Self(self).SetLocalRotation(*value);
}
void get_localScale(ScriptingObject* self, Vector3f* out)
{
    *out = Self(self).GetLocalScale();
}
void set_localScale(ScriptingObject* self, Vector3f* value)
{
    Self(self).SetLocalScale(*value);
}

ScriptingObject* get_parentInternal(ScriptingObject* self)
{
    return GetScriptingWrapper(Self(self).GetParent());
}

// A parent that is null, destroyed or not a transform makes the transform a root.
void SetParentWithMode(ScriptingObject* self, ScriptingObject* parent, bool keepWorld)
{
    // The moved transform must exist, so this conversion raises, while the one for the parent lets
    // null through.
    Transform& transform = Self(self);
    auto* newParent = ScriptingObjectToEngineObject<Transform>(parent);
    // SetParent can refuse, as DetachChildren shows by testing its result. The result is not
    // passed on here, so a script learns of a refusal only by reading the parent again.
    transform.SetParent(newParent, keepWorld);
}
void set_parentInternal(ScriptingObject* self, ScriptingObject* parent)
{
    // The property has no way to ask for a mode, so it fixes keepWorld to true; the SetParent call
    // lets the script choose.
    SetParentWithMode(self, parent, true);
}
void SetParent(ScriptingObject* self, ScriptingObject* parent, bool worldPositionStays)
{
    SetParentWithMode(self, parent, worldPositionStays);
}

void get_worldToLocalMatrix(ScriptingObject* self, Matrix4x4f* out)
{
    *out = Self(self).GetWorldToLocalMatrix();
}
void get_localToWorldMatrix(ScriptingObject* self, Matrix4x4f* out)
{
    // Filled in place through a reference, unlike the inverse matrix above, which is returned and
    // then copied.
    Self(self).GetLocalToWorldMatrix(*out);
}

void RotateAroundInternal(ScriptingObject* self, Vector3f* axis, float angle)
{
    Self(self).RotateAroundWorldAxis(*axis, angle);
}

void LookAt(ScriptingObject* self, Vector3f* worldPosition, Vector3f* worldUp)
{
    Transform& transform = Self(self);
    // Points from the transform to the target and is not normalised: a target at (3, 0, 5) seen
    // from (1, 0, 1) gives (2, 0, 4). A target at the transform's own position gives a zero
    // vector.
    Vector3f direction = *worldPosition - transform.GetPosition();
    Quaternionf rotation;
    // rotation is used only when the helper reports success; otherwise the transform keeps the
    // rotation it had.
    if (LookRotationOrTurnFromForward(direction, *worldUp, rotation))
        transform.SetRotation(rotation);
}

// In this and the three conversions below the argument comes by address, but the result is
// returned by value.
Vector3f TransformDirection(ScriptingObject* self, Vector3f* direction)
{
    return Self(self).TransformDirection(*direction);
}
Vector3f InverseTransformDirection(ScriptingObject* self, Vector3f* direction)
{
    return Self(self).InverseTransformDirection(*direction);
}
Vector3f TransformPoint(ScriptingObject* self, Vector3f* position)
{
    return Self(self).TransformPoint(*position);
}
Vector3f InverseTransformPoint(ScriptingObject* self, Vector3f* position)
{
    return Self(self).InverseTransformPoint(*position);
}

ScriptingObject* get_root(ScriptingObject* self)
{
    // GetRoot returns a reference, so there is a transform to wrap in every case; GetParent
    // returns a pointer.
    return GetScriptingWrapper(&Self(self).GetRoot());
}

int32_t get_childCount(ScriptingObject* self)
{
    return Self(self).GetChildrenCount();
}

void DetachChildren(ScriptingObject* self)
{
    Transform& transform = Self(self);
    // A child that refuses to move (its game object is being activated or destroyed)
    // ends the loop: it would stay first for ever.
    while (transform.GetChildrenCount() > 0)
    {
        // Always index 0, because a detached child leaves the list and the next one moves up. With
        // children A, B and C, an index counting upwards would take A, then C, and miss B.
        Transform* child = transform.GetChild(0);
        // Passing true asks for the children's world placement to be kept. A null child ends the
        // loop just as a refusal does, and children not yet reached then stay attached.
        if (!child || !child->SetParent(nullptr, true))
            break;
    }
}

void SetAsFirstSibling(ScriptingObject* self)
{
    Self(self).SetAsFirstSibling();
}

ScriptingObject* Find(ScriptingObject* self, ScriptingString* name)
{
    Transform& transform = Self(self);
    // The native lookup takes a UTF-8 path, so the script string is converted first.
    std::string path = ScriptingStringToUTF8(name);
    return GetScriptingWrapper(transform.Find(path));
}

void get_lossyScale(ScriptingObject* self, Vector3f* out)
{
    *out = Self(self).GetLossyScale();
}

bool get_hasChanged(ScriptingObject* self)
{
    return Self(self).GetHasChanged();
}
void set_hasChanged(ScriptingObject* self, bool value)
{
    Self(self).SetHasChanged(value);
}

ScriptingObject* GetChild(ScriptingObject* self, int32_t index)
{
    Transform& transform = Self(self);
    // Valid indices run from 0 to the count less one: with three children 0 to 2 pass, while -1
    // and 3 raise. The check must come before GetChild, so that the index given to it is in range.
    if (index < 0 || index >= transform.GetChildrenCount())
        ScriptingRaiseVantaException("Transform child out of bounds");
    return GetScriptingWrapper(transform.GetChild(index));
}
}

void RegisterTransformBindings()
{
    // Being constexpr lets the lambda below use it without a capture.
    constexpr const char* kPrefix = "VantaEngine.Transform::";
    // Each function is registered with its own type.
    auto add = [](const char* member, auto function) {
        // "GetChild" becomes "VantaEngine.Transform::GetChild". The joined string is a temporary,
        // so its characters are valid only until this call returns.
        RegisterInternalCall((std::string(kPrefix) + member).c_str(), function);
    };
    // In this list the names starting with INTERNAL_ belong to functions that take a value by
    // address; the rest pass plain values and script objects. A new entry needs the exact name the
    // script side declares.
    add("INTERNAL_get_position", &get_position);
    add("INTERNAL_set_position", &set_position);
    add("INTERNAL_get_localPosition", &get_localPosition);
    add("INTERNAL_set_localPosition", &set_localPosition);
    add("INTERNAL_get_localEulerAngles", &get_localEulerAngles);
    add("INTERNAL_set_localEulerAngles", &set_localEulerAngles);
    add("INTERNAL_get_rotation", &get_rotation);
    add("INTERNAL_set_rotation", &set_rotation);
    add("INTERNAL_get_localRotation", &get_localRotation);
    add("INTERNAL_set_localRotation", &set_localRotation);
    add("INTERNAL_get_localScale", &get_localScale);
    add("INTERNAL_set_localScale", &set_localScale);
    add("get_parentInternal", &get_parentInternal);
    add("set_parentInternal", &set_parentInternal);
    add("SetParent", &SetParent);
    add("INTERNAL_get_worldToLocalMatrix", &get_worldToLocalMatrix);
    add("INTERNAL_get_localToWorldMatrix", &get_localToWorldMatrix);
    add("INTERNAL_CALL_RotateAroundInternal", &RotateAroundInternal);
    add("INTERNAL_CALL_LookAt", &LookAt);
    add("INTERNAL_CALL_TransformDirection", &TransformDirection);
    add("INTERNAL_CALL_InverseTransformDirection", &InverseTransformDirection);
    add("INTERNAL_CALL_TransformPoint", &TransformPoint);
    add("INTERNAL_CALL_InverseTransformPoint", &InverseTransformPoint);
    add("get_root", &get_root);
    add("get_childCount", &get_childCount);
    add("DetachChildren", &DetachChildren);
    add("SetAsFirstSibling", &SetAsFirstSibling);
    add("Find", &Find);
    add("INTERNAL_get_lossyScale", &get_lossyScale);
    add("get_hasChanged", &get_hasChanged);
    add("set_hasChanged", &set_hasChanged);
    add("GetChild", &GetChild);
}
