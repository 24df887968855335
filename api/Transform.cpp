/*
 * Carries the script-side Transform calls over to the engine and registers the class with the
 * script runtime. Each stub keeps its engine function in a function-local static, set up on the
 * stub's first call, and passes the wrapper itself as the first argument. Vectors, quaternions and
 * matrices cross by address through Engine(), and returned vectors come back through FromEngine().
 * Translate, Rotate and RotateAround hold no state of their own: they read the current placement
 * through the getters, compute a new one and write it back through the setters. The registrations
 * at the end bind script names and signatures to these members, so a changed signature has to be
 * changed there too.
 */
#include "api/Transform.h"

#include "api/services/Debug.h"
#include "api/GameObject.h"
#include "api/values/Mathf.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"

#include <cstring>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
// The engine's functions take and return values in the engine's math types, which
// have the same bytes as the script-side values; the stubs declare the engine's types
// so that their signatures are the registered functions' own.
template <class Value>
struct EngineLayout;
// The primary template is only declared, so a value type without a specialization here fails to
// compile when it is used with Engine, FromEngine or GetThrough. A new value type needs an entry
// here and a term in the size check below.
template <>
struct EngineLayout<Vector3>
{
    using Type = Vector3f;
};
template <>
struct EngineLayout<Quaternion>
{
    using Type = Quaternionf;
};
template <>
struct EngineLayout<Matrix4x4>
{
    using Type = Matrix4x4f;
};
template <class Value>
using EngineOf = typename EngineLayout<Value>::Type;
// The pointer cast and the byte copy below rely on equal sizes: with a larger engine type, a
// getter would write past the end of the script value. Only sizes are compared, so the order of
// the members has to be kept equal by hand.
static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Quaternion) == sizeof(Quaternionf) &&
              sizeof(Matrix4x4) == sizeof(Matrix4x4f));

// Gives a view of the caller's value, not a copy, so what the engine writes through the pointer
// lands directly in that variable. The pointer is good only as long as the variable lives.
template <class Value>
EngineOf<Value>* Engine(Value* value)
{
    return reinterpret_cast<EngineOf<Value>*>(value);
}

// Value cannot be deduced from the argument, because EngineOf goes through a nested type; callers
// name it, as in FromEngine<Vector3>(...).
template <class Value>
Value FromEngine(const EngineOf<Value>& value)
{
    Value result;
    std::memcpy(&result, &value, sizeof(Value));
    return result;
}

// A getter through an INTERNAL_get_ call: the result starts zeroed.
template <class Value>
Value GetThrough(const objrt::icalls::ICall<void(System::Object*, EngineOf<Value>*)>& call, Transform* self)
{
    // The engine function returns nothing and fills this variable instead, so a call that writes
    // nothing yields zeros and not leftover stack contents.
    Value value{};
    call(self, Engine(&value));
    return value;
}
}

// Defines a getter and setter pair whose engine names are pasted together from the arguments:
// (Vector3, position) looks up
// "VantaEngine.Transform::INTERNAL_get_position(VantaEngine.Vector3&)". Both arguments must
// therefore match the engine's spelling exactly. The setter hands over the address of its own
// by-value parameter, so the caller's variable is out of the engine's reach.
#define VANTA_TRANSFORM_VALUE(Type, Name)                                                                            \
    Type Transform::get_##Name()                                                                                     \
    {                                                                                                                \
        static auto call = OBJRT_ICALL(void(System::Object*, EngineOf<Type>*),                                       \
                                       "VantaEngine.Transform::INTERNAL_get_" #Name "(VantaEngine." #Type "&)");     \
        return GetThrough<Type>(call, this);                                                                               \
    }                                                                                                                \
    void Transform::set_##Name(Type value)                                                                           \
    {                                                                                                                \
        static auto call = OBJRT_ICALL(void(System::Object*, EngineOf<Type>*),                                       \
                                       "VantaEngine.Transform::INTERNAL_set_" #Name "(VantaEngine." #Type "&)");     \
        call(this, Engine(&value));                                                                                          \
    }

// Local Euler angles are read from and written to the engine directly, unlike the world
// eulerAngles in the header, which are derived from the rotation.
VANTA_TRANSFORM_VALUE(Vector3, position)
VANTA_TRANSFORM_VALUE(Vector3, localPosition)
VANTA_TRANSFORM_VALUE(Quaternion, rotation)
VANTA_TRANSFORM_VALUE(Quaternion, localRotation)
VANTA_TRANSFORM_VALUE(Vector3, localEulerAngles)
VANTA_TRANSFORM_VALUE(Vector3, localScale)
#undef VANTA_TRANSFORM_VALUE

Vector3 Transform::get_lossyScale()
{
    // Written out by hand, like the two matrices below, because the macro would also define a
    // setter and these values are read-only.
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*),
                                   "VantaEngine.Transform::INTERNAL_get_lossyScale(VantaEngine.Vector3&)");
    return GetThrough<Vector3>(call, this);
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    static auto call = OBJRT_ICALL(void(System::Object*, Matrix4x4f*),
                                   "VantaEngine.Transform::INTERNAL_get_worldToLocalMatrix(VantaEngine.Matrix4x4&)");
    return GetThrough<Matrix4x4>(call, this);
}

Matrix4x4 Transform::get_localToWorldMatrix()
{
    static auto call = OBJRT_ICALL(void(System::Object*, Matrix4x4f*),
                                   "VantaEngine.Transform::INTERNAL_get_localToWorldMatrix(VantaEngine.Matrix4x4&)");
    return GetThrough<Matrix4x4>(call, this);
}

Ref<Transform> Transform::get_parentInternal()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Transform::get_parentInternal()");
    return Ref<Transform>::FromRaw(call(this));
}

void Transform::set_parent(Ref<Transform> value)
{
    // The test looks at the object's runtime class, so it also works when the call comes through a
    // plain Transform reference. This object is passed along as the warning's context.
    if (klass()->IsSubclassOf(objrt::ClassOf<RectTransform>()))
        Debug::LogWarning(OBJRT_STR("Parent of RectTransform is being set with parent property. Consider using the "
                                    "SetParent method instead, with the worldPositionStays argument set to false. "
                                    "This will retain local orientation and scale rather than world orientation and "
                                    "scale, which can prevent common UI scaling issues."),
                          Ref<Object>(this));
    // Reached with or without the warning, which informs but does not block the change.
    set_parentInternal(value);
}

// Sets the parent without the RectTransform check. Scripts see it with assembly visibility only;
// the public ways are the parent property and SetParent.
void Transform::set_parentInternal(Ref<Transform> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Transform::set_parentInternal(VantaEngine.Transform)");
    call(this, value.Raw());
}

// The one-argument form passes true for worldPositionStays. No warning is logged on this path,
// even for a RectTransform.
void Transform::SetParent(Ref<Transform> parent, bool worldPositionStays)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*, bool),
                                   "VantaEngine.Transform::SetParent(VantaEngine.Transform,System.Boolean)");
    call(this, parent.Raw(), worldPositionStays);
}

Ref<Transform> Transform::get_root()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Transform::get_root()");
    return Ref<Transform>::FromRaw(call(this));
}

int32_t Transform::get_childCount()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Transform::get_childCount()");
    return call(this);
}

// The index goes to the engine as given; children are numbered from 0 to get_childCount() - 1, the
// range the enumerator below walks.
Ref<Transform> Transform::GetChild(int32_t index)
{
    static auto call =
        OBJRT_ICALL(System::Object*(System::Object*, int32_t), "VantaEngine.Transform::GetChild(System.Int32)");
    return Ref<Transform>::FromRaw(call(this, index));
}

void Transform::DetachChildren()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Transform::DetachChildren()");
    call(this);
}

void Transform::SetAsFirstSibling()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Transform::SetAsFirstSibling()");
    call(this);
}

Ref<Transform> Transform::Find(Ref<String> name)
{
    static auto call =
        OBJRT_ICALL(System::Object*(System::Object*, String*), "VantaEngine.Transform::Find(System.String)");
    return Ref<Transform>::FromRaw(call(this, name.Get()));
}

bool Transform::get_hasChanged()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Transform::get_hasChanged()");
    return call(this);
}

void Transform::set_hasChanged(bool value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.Transform::set_hasChanged(System.Boolean)");
    call(this, value);
}

Ref<System::Collections::IEnumerator> Transform::GetEnumerator()
{
    // Each call makes a new enumerator with its own index, so nested loops over the same transform
    // do not disturb each other.
    return objrt::New<Enumerator>(Ref<Transform>(this));
}

// These engine functions return the vector by value instead of filling an out parameter, hence
// FromEngine here and not GetThrough. In the looked-up name the transform is listed as an explicit
// first parameter, which the INTERNAL_get_ names do not have. Argument only names the C++
// parameter.
#define VANTA_TRANSFORM_CONVERSION(Name, Argument)                                                                   \
    Vector3 Transform::Name(Vector3 Argument)                                                                        \
    {                                                                                                                \
        static auto call = OBJRT_ICALL(Vector3f(System::Object*, Vector3f*),                                         \
                                       "VantaEngine.Transform::INTERNAL_CALL_" #Name                                 \
                                       "(VantaEngine.Transform,VantaEngine.Vector3&)");                              \
        return FromEngine<Vector3>(call(this, Engine(&Argument)));                                                                                \
    }

VANTA_TRANSFORM_CONVERSION(TransformDirection, direction)
VANTA_TRANSFORM_CONVERSION(InverseTransformDirection, direction)
VANTA_TRANSFORM_CONVERSION(TransformPoint, position)
VANTA_TRANSFORM_CONVERSION(InverseTransformPoint, position)
#undef VANTA_TRANSFORM_CONVERSION

void Transform::Translate(Vector3 translation, Space relativeTo)
{
    // Both branches write the world position. A world translation is added as it is: position (1,
    // 2, 3) moved by (0, 0, 5) becomes (1, 2, 8). Otherwise the vector is first turned from the
    // transform's own axes into world axes.
    if (relativeTo == Space::World)
        set_position(get_position() + translation);
    else
        set_position(get_position() + TransformDirection(translation));
}

void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    Quaternion q = Quaternion::Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
    if (relativeTo == Space::Self)
    {
        // Multiplying on the right applies q before the existing local rotation, so the turn is
        // about the object's own axes. Swapping the operands would turn it about the parent's
        // axes.
        set_localRotation(get_localRotation() * q);
        return;
    }
    Quaternion r = get_rotation();
    // The bracket is the world-space turn q expressed in the object's own frame. For unit
    // quaternions the whole product reduces to q * r, a turn about the world axes applied after
    // the current rotation.
    set_rotation(r * (Quaternion::Inverse(r) * q * r));
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle)
{
    // Moves the object along the circle first, then turns the object itself. For point (1, 0, 0),
    // position (3, 0, 0), the up axis and 180 degrees, the offset (2, 0, 0) becomes (-2, 0, 0) and
    // the new position is (-1, 0, 0).
    Vector3 position = get_position();
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    Vector3 offset = q * (position - point);
    set_position(point + offset);
    // AngleAxis above takes degrees but this call takes radians, so 180 is passed on as about
    // 3.1416.
    RotateAroundInternal(axis, angle * Mathf::Deg2Rad);
}

// Here the angle is in radians, although the public RotateAround uses the same parameter name for
// degrees.
void Transform::RotateAroundInternal(Vector3 axis, float angle)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, Vector3f*, float),
                    "VantaEngine.Transform::INTERNAL_CALL_RotateAroundInternal(VantaEngine.Transform,"
                    "VantaEngine.Vector3&,System.Single)");
    call(this, Engine(&axis), angle);
}

void Transform::LookAt(Ref<Transform> target, Vector3 worldUp)
{
    // A null target leaves the transform unchanged and raises nothing. Otherwise the target's
    // position is read once, so later movement of the target is not followed.
    if (target)
        LookAt(target->get_position(), worldUp);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector3f*, Vector3f*),
                                   "VantaEngine.Transform::INTERNAL_CALL_LookAt(VantaEngine.Transform,"
                                   "VantaEngine.Vector3&,VantaEngine.Vector3&)");
    call(this, Engine(&worldPosition), Engine(&worldUp));
}

void Transform::Enumerator::ctor(Ref<Transform> outerTransform)
{
    System::Object::ctor();
    // One before the first child, the same state Reset restores: MoveNext has to be called before
    // get_Current has a child to give.
    currentIndex = -1;
    outer = outerTransform;
}

Ref<System::Object> Transform::Enumerator::get_Current()
{
    // The child is fetched from the engine on every read, not remembered by MoveNext. If the
    // hierarchy changes between the two calls, the same index may name another child.
    return outer->GetChild(currentIndex);
}

bool Transform::Enumerator::MoveNext()
{
    int32_t count = outer->get_childCount();
    // The index is raised before the comparison: with three children the calls reach 0, 1 and 2
    // and return true, then 3 < 3 ends the loop. Without children the first call already gives 0 <
    // 0, false. Changes to the hierarchy during a loop are not reported, and the index is not
    // adjusted for them.
    return ++currentIndex < count;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Space, "VantaEngine", "Space")
{
    // The names and numbers are repeated by hand and must stay equal to the Space enum in the
    // header.
    c.Enum({{"World", 0}, {"Self", 1}});
}

OBJRT_REGISTER(VantaEngine::Transform, "VantaEngine", "Transform")
{
    using T = VantaEngine::Transform;
    using VantaEngine::Space;
    using VantaEngine::Vector3;
    using objrt::Ref;
    c.Implements<System::Collections::IEnumerable>();
    c.Property("position", &T::get_position, &T::set_position, Public);
    c.Property("localPosition", &T::get_localPosition, &T::set_localPosition, Public);
    c.Property("rotation", &T::get_rotation, &T::set_rotation, Public);
    c.Property("localRotation", &T::get_localRotation, &T::set_localRotation, Public);
    c.Property("localEulerAngles", &T::get_localEulerAngles, &T::set_localEulerAngles, Public);
    c.Property("localScale", &T::get_localScale, &T::set_localScale, Public);
    // A null setter makes the property read-only for scripts.
    c.Property("lossyScale", &T::get_lossyScale, nullptr, Public);
    c.Property("worldToLocalMatrix", &T::get_worldToLocalMatrix, nullptr, Public);
    c.Property("localToWorldMatrix", &T::get_localToWorldMatrix, nullptr, Public);
    c.Property("eulerAngles", &T::get_eulerAngles, &T::set_eulerAngles, Public);
    c.Property("right", &T::get_right, nullptr, Public);
    c.Property("up", &T::get_up, nullptr, Public);
    c.Property("forward", &T::get_forward, &T::set_forward, Public);
    c.Property("parent", &T::get_parent, &T::set_parent, Public);
    c.Property("parentInternal", &T::get_parentInternal, &T::set_parentInternal, Assembly);
    // Overloaded members need the signature spelled out, since the name alone does not tell the
    // compiler which function to take the address of. Every overload scripts may call needs a line
    // of its own.
    c.Method<void(Ref<T>)>("SetParent", &T::SetParent, Public);
    c.Method<void(Ref<T>, bool)>("SetParent", &T::SetParent, Public);
    c.Property("root", &T::get_root, nullptr, Public);
    c.Property("childCount", &T::get_childCount, nullptr, Public);
    c.Method("GetChild", &T::GetChild, Public);
    c.Method("DetachChildren", &T::DetachChildren, Public);
    c.Method("SetAsFirstSibling", &T::SetAsFirstSibling, Public);
    c.Method("Find", &T::Find, Public);
    c.Method("FindChild", &T::FindChild, Public);
    c.Property("hasChanged", &T::get_hasChanged, &T::set_hasChanged, Public);
    c.Method("GetEnumerator", &T::GetEnumerator, Public | Virtual);
    c.Method("TransformDirection", &T::TransformDirection, Public);
    c.Method("InverseTransformDirection", &T::InverseTransformDirection, Public);
    c.Method("TransformPoint", &T::TransformPoint, Public);
    c.Method("InverseTransformPoint", &T::InverseTransformPoint, Public);
    c.Method<void(Vector3)>("Translate", &T::Translate, Public);
    c.Method<void(Vector3, Space)>("Translate", &T::Translate, Public);
    c.Method<void(float, float, float, Space)>("Translate", &T::Translate, Public);
    c.Method<void(Vector3)>("Rotate", &T::Rotate, Public);
    c.Method<void(Vector3, Space)>("Rotate", &T::Rotate, Public);
    c.Method<void(float, float, float)>("Rotate", &T::Rotate, Public);
    c.Method<void(float, float, float, Space)>("Rotate", &T::Rotate, Public);
    c.Method("RotateAround", &T::RotateAround, Public);
    c.Method("RotateAroundInternal", &T::RotateAroundInternal, Private);
    c.Method<void(Ref<T>)>("LookAt", &T::LookAt, Public);
    c.Method<void(Ref<T>, Vector3)>("LookAt", &T::LookAt, Public);
    c.Method<void(Vector3, Vector3)>("LookAt", &T::LookAt, Public);
    c.Method<void(Vector3)>("LookAt", &T::LookAt, Public);
}

// The namespace is empty because the class is nested: its place in the script world comes from
// Transform, named in the Nested call.
OBJRT_REGISTER(VantaEngine::Transform::Enumerator, "", "Enumerator")
{
    using T = VantaEngine::Transform::Enumerator;
    c.Nested<VantaEngine::Transform>();
    c.Implements<System::Collections::IEnumerator>();
    // Both fields are public in C++ but appear private to scripts.
    c.Field("outer", &T::outer, Private);
    c.Field("currentIndex", &T::currentIndex, Private);
    c.Ctor(&T::ctor);
    // SpecialName is the .NET mark for property accessors, which fits the get_ prefix of this
    // method.
    c.Method("get_Current", &T::get_Current, Public | Virtual | SpecialName);
    c.Method("MoveNext", &T::MoveNext, Public | Virtual);
    c.Method("Reset", &T::Reset, Public | Virtual);
}
