/*
 * Forwards the script-side operations on engine objects to the engine's internal calls, then
 * registers the class and its data types under their script names. Equality and the liveness check
 * for unbound wrappers end in one comparison call, for which a wrapper of a destroyed object
 * equals null. Cloning, destroying, searching and naming pass raw references straight on; only the
 * two Instantiate overloads test theirs for null first. The registration blocks at the end list
 * the same functions by name, so a new or changed overload has to be entered there as well.
 */
#include "api/VantaObject.h"

#include "api/CommonClasses.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "objrt/type.h"

namespace VantaEngine
{
namespace
{
using System::String;
using objrt::Ref;

// Every equality member shares the one internal call.
bool CompareInternal(System::Object* lhs, System::Object* rhs)
{
    // A function-local static is initialised on the first call and reused afterwards, a pattern
    // the other forwarding methods repeat. The string spells out the parameter types, so it has to
    // change together with the signature beside it.
    static auto compare = OBJRT_ICALL(bool(System::Object*, System::Object*),
                                      "VantaEngine.Object::CompareBaseObjectsInternal(VantaEngine.Object,VantaEngine.Object)");
    return compare(lhs, rhs);
}
}

bool Object::CompareBaseObjects(Ref<Object> lhs, Ref<Object> rhs)
{
    return CompareInternal(lhs.Raw(), rhs.Raw());
}

bool Object::UnboundIsAlive(System::Object* object)
{
    // ObjrtIsAlive comes here only for a non-null wrapper whose cachedPtr is null. The engine then
    // decides by comparing with null: equal to null means dead, hence the negation.
    return !CompareInternal(object, nullptr);
}

bool Object::Equals(Ref<System::Object> other)
{
    // The cast turns a string, for example, into null, so a live wrapper is unequal to it while a
    // wrapper of a destroyed object is equal to it.
    return CompareBaseObjects(Ref<Object>(this), other.As<Object>());
}

Ref<String> Object::ToString()
{
    static auto toString = OBJRT_ICALL(String*(System::Object*), "VantaEngine.Object::ToString()");
    return toString(this);
}

void Object::CheckNullArgument(Ref<System::Object> arg, Ref<String> message)
{
    // Raw() tests the reference itself, not liveness, so a wrapper whose engine object is
    // destroyed passes this check.
    if (arg.Raw() == nullptr)
        objrt::ThrowArgument(objrt::ToUtf8(message).c_str());
}

Ref<Object> Object::Instantiate(Ref<Object> original)
{
    // Must come before the clone call, so that a null original raises ArgumentException and never
    // reaches the engine.
    CheckNullArgument(original, OBJRT_STR("The thing you want to instantiate is null."));
    static auto clone = OBJRT_ICALL(System::Object*(System::Object*),
                                    "VantaEngine.Object::Internal_CloneSingle(VantaEngine.Object)");
    return Ref<Object>::FromRaw(clone(original.Raw()));
}

Ref<Object> Object::Instantiate(Ref<Object> original, Vector3 position, Quaternion rotation)
{
    CheckNullArgument(original, OBJRT_STR("The prefab you want to instantiate is null."));
    static auto instantiate = OBJRT_ICALL(
        System::Object*(System::Object*, Vector3f*, Quaternionf*),
        "VantaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(VantaEngine.Object,VantaEngine.Vector3&,"
        "VantaEngine.Quaternion&)");
    // The engine takes its own math types, with the same bytes.
    static_assert(sizeof(Vector3) == sizeof(Vector3f) && sizeof(Quaternion) == sizeof(Quaternionf));
    // position and rotation are by-value parameters, so the engine gets the addresses of this
    // call's own copies and cannot change the caller's values.
    return Ref<Object>::FromRaw(instantiate(original.Raw(), reinterpret_cast<Vector3f*>(&position),
                                            reinterpret_cast<Quaternionf*>(&rotation)));
}

void Object::Destroy(Ref<Object> obj, float t)
{
    // The delay is passed on unchecked; the one-argument overload supplies 0.
    static auto destroy = OBJRT_ICALL(void(System::Object*, float), "VantaEngine.Object::Destroy(VantaEngine.Object,System.Single)");
    destroy(obj.Raw(), t);
}

void Object::DestroyObject(Ref<Object> obj, float t)
{
    static auto destroy =
        OBJRT_ICALL(void(System::Object*, float), "VantaEngine.Object::DestroyObject(VantaEngine.Object,System.Single)");
    destroy(obj.Raw(), t);
}

void Object::DestroyImmediate(Ref<Object> obj, bool allowDestroyingAssets)
{
    // The one-argument overload passes false, so destroying assets has to be asked for explicitly.
    static auto destroy = OBJRT_ICALL(void(System::Object*, bool),
                                      "VantaEngine.Object::DestroyImmediate(VantaEngine.Object,System.Boolean)");
    destroy(obj.Raw(), allowDestroyingAssets);
}

void Object::DontDestroyOnLoad(Ref<Object> target)
{
    static auto keep = OBJRT_ICALL(void(System::Object*), "VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)");
    keep(target.Raw());
}

Ref<objrt::Array<Ref<Object>>> Object::SearchObjectsOfType(Ref<System::Type> type)
{
    // The engine call keeps the name FindObjectsOfType, although this method is only the slow path
    // behind the inline function of that name.
    static auto find = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Object::FindObjectsOfType(System.Type)");
    return Ref<objrt::Array<Ref<Object>>>::FromRaw(find(type.Raw()));
}

Ref<Object> Object::FindObjectOfType(Ref<System::Type> type)
{
    // Going through FindObjectsOfType rather than SearchObjectsOfType keeps the memo's shortcut.
    // The whole array is fetched even though only element 0 is used.
    Ref<objrt::Array<Ref<Object>>> objects = FindObjectsOfType(type);
    // No match is expected as an empty array, not a null one, because Length() is read without a
    // test.
    if (objects->Length() > 0)
        return (*objects)[0];
    return nullptr;
}

Ref<String> Object::get_name()
{
    static auto getName = OBJRT_ICALL(String*(System::Object*), "VantaEngine.Object::get_name()");
    return getName(this);
}

void Object::set_name(Ref<String> value)
{
    static auto setName = OBJRT_ICALL(void(System::Object*, String*), "VantaEngine.Object::set_name(System.String)");
    setName(this, value.Get());
}

void Object::set_hideFlags(HideFlags value)
{
    // The enum crosses as int32_t, its underlying type, so combined flags such as 1 | 4 = 5 pass
    // through unchanged.
    static auto setHideFlags =
        OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.Object::set_hideFlags(VantaEngine.HideFlags)");
    setHideFlags(this, static_cast<int32_t>(value));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::ReferenceData, "VantaEngine", "ReferenceData")
{
    using T = VantaEngine::ReferenceData;
    c.Field("instanceID", &T::instanceID);
    c.Field("cachedPtr", &T::cachedPtr);
}

OBJRT_REGISTER(VantaEngine::HideFlags, "VantaEngine", "HideFlags")
{
    // These values repeat the C++ enum by hand and must stay equal to it. HideAndDontSave is 1 + 4
    // + 8 = 13, so it does not include HideInInspector (2).
    c.Enum({{"None", 0}, {"HideInHierarchy", 1}, {"HideInInspector", 2}, {"DontSave", 4}, {"NotEditable", 8},
            {"HideAndDontSave", 13}});
}

OBJRT_REGISTER(VantaEngine::Object, "VantaEngine", "Object")
{
    using T = VantaEngine::Object;
    using objrt::Ref;
    c.Field("m_VantaRuntimeReferenceData", &T::m_VantaRuntimeReferenceData, Private);
    c.Ctor(&T::ctor);
    c.Method("Equals", &T::Equals, Public | Virtual);
    c.Method("GetHashCode", &T::GetHashCode, Public | Virtual);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("GetInstanceID", &T::GetInstanceID, Public);
    c.Method("CompareBaseObjects", &T::CompareBaseObjects, Private);
    c.Method("op_Equality", &T::op_Equality, Public | SpecialName);
    c.Method("op_Inequality", &T::op_Inequality, Public | SpecialName);
    c.Method("op_Implicit", &T::op_Implicit, Public | SpecialName);
    c.Method("CheckNullArgument", &T::CheckNullArgument, Private);
    // Instantiate is overloaded, so the explicit signature picks which function the entry stands
    // for. The Destroy family below needs the same, and the Find methods also have template forms
    // of the same name.
    c.Method<Ref<T>(Ref<T>)>("Instantiate", &T::Instantiate, Public);
    c.Method<Ref<T>(Ref<T>, VantaEngine::Vector3, VantaEngine::Quaternion)>("Instantiate", &T::Instantiate, Public);
    c.Method<void(Ref<T>, float)>("Destroy", &T::Destroy, Public);
    c.Method<void(Ref<T>)>("Destroy", &T::Destroy, Public);
    c.Method<void(Ref<T>, float)>("DestroyObject", &T::DestroyObject, Public);
    c.Method<void(Ref<T>)>("DestroyObject", &T::DestroyObject, Public);
    c.Method<void(Ref<T>, bool)>("DestroyImmediate", &T::DestroyImmediate, Public);
    c.Method<void(Ref<T>)>("DestroyImmediate", &T::DestroyImmediate, Public);
    c.Method("DontDestroyOnLoad", &T::DontDestroyOnLoad, Public);
    c.Method<Ref<objrt::Array<Ref<T>>>(Ref<System::Type>)>("FindObjectsOfType", &T::FindObjectsOfType, Public);
    c.Method<Ref<T>(Ref<System::Type>)>("FindObjectOfType", &T::FindObjectOfType, Public);
    c.Property("name", &T::get_name, &T::set_name, Public);
    // Object declares no getter for hideFlags, so the setter is registered as a method of its own
    // instead of through Property.
    c.Method("set_hideFlags", &T::set_hideFlags, Public | SpecialName);
}
