#pragma once
// VantaEngine.Object: the script-side base of every wrapper of an engine object. A
// wrapper names its engine object by instance id and, while bound, by pointer; it
// outlives the engine object and then counts as null.
#include "objrt/register.h"
#include "objrt/string.h"
#include "objrt/type.h"
#include "runtime/scripting/NoScriptClassMemo.h"

#include <cstddef>
#include <cstdint>

namespace VantaEngine
{
struct Vector3;
struct Quaternion;

// How the bridge names the engine object of a wrapper; read and written by offset.
struct ReferenceData
{
    int32_t instanceID;
    void* cachedPtr; // null while not bound to a live object
};
static_assert(offsetof(ReferenceData, cachedPtr) == sizeof(void*));

enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSave = 4,
    NotEditable = 8,
    HideAndDontSave = 13,
};

class Object : public System::Object
{
    OBJRT_CLASS(Object, System::Object)

public:
    ReferenceData m_VantaRuntimeReferenceData;

    void ctor() { System::Object::ctor(); }

    // The wrapper's own id, also after the engine object is gone.
    int32_t GetInstanceID() { return m_VantaRuntimeReferenceData.instanceID; }
    int32_t GetHashCode() override { return m_VantaRuntimeReferenceData.instanceID; }
    // A non-Object argument compares as null.
    bool Equals(objrt::Ref<System::Object> other) override;
    objrt::Ref<System::String> ToString() override;

    static bool CompareBaseObjects(objrt::Ref<Object> lhs, objrt::Ref<Object> rhs);
    static bool op_Equality(objrt::Ref<Object> x, objrt::Ref<Object> y) { return CompareBaseObjects(x, y); }
    static bool op_Inequality(objrt::Ref<Object> x, objrt::Ref<Object> y) { return !CompareBaseObjects(x, y); }
    // The truth test: true while the engine object is alive.
    // The same answer as !CompareBaseObjects(exists, nullptr), without the engine call
    // for a wrapper that is still bound.
    static bool op_Implicit(objrt::Ref<Object> exists) { return ObjrtIsAlive(exists.Raw()); }
    // The same test for C++ script code (`if (ref)`, `ref == nullptr`). A wrapper bound
    // to its engine object is alive; the engine decides only for the others (an unbound
    // wrapper may name a live object by its id). Always inline: every reference test of
    // script code is this one.
    [[gnu::always_inline]] static inline bool ObjrtIsAlive(System::Object* object)
    {
        if (object == nullptr)
            return false;
        return static_cast<Object*>(object)->m_VantaRuntimeReferenceData.cachedPtr != nullptr ||
               UnboundIsAlive(object);
    }

    static objrt::Ref<Object> Instantiate(objrt::Ref<Object> original);
    static objrt::Ref<Object> Instantiate(objrt::Ref<Object> original, Vector3 position, Quaternion rotation);
    static void Destroy(objrt::Ref<Object> obj, float t);
    static void Destroy(objrt::Ref<Object> obj) { Destroy(obj, 0.0f); }
    static void DestroyObject(objrt::Ref<Object> obj, float t);
    static void DestroyObject(objrt::Ref<Object> obj) { DestroyObject(obj, 0.0f); }
    static void DestroyImmediate(objrt::Ref<Object> obj, bool allowDestroyingAssets);
    static void DestroyImmediate(objrt::Ref<Object> obj) { DestroyImmediate(obj, false); }
    static void DontDestroyOnLoad(objrt::Ref<Object> target);
    // A type none of whose classes has ever had a behaviour has nothing to find: its
    // empty answer comes from the thread's memo, inline, without a call.
    static objrt::Ref<objrt::Array<objrt::Ref<Object>>> FindObjectsOfType(objrt::Ref<System::Type> type)
    {
        if (objrt::ArrayObject* none = NoScriptClassAnswer(type.Raw()))
            return objrt::Ref<objrt::Array<objrt::Ref<Object>>>::FromRaw(none);
        return SearchObjectsOfType(type);
    }
    static objrt::Ref<Object> FindObjectOfType(objrt::Ref<System::Type> type);
    // Typed forms: the search by the Type of T, the result cast to T (InvalidCastException
    // for an object that is not a T). The plural one is defined in api/Resources.h.
    template <class T> static objrt::Ref<T> FindObjectOfType()
    {
        return FindObjectOfType(objrt::TypeOf<T>()).template Cast<T>();
    }
    template <class T> static objrt::Ref<objrt::Array<objrt::Ref<T>>> FindObjectsOfType();
    objrt::Ref<System::String> get_name();
    void set_name(objrt::Ref<System::String> value);
    void set_hideFlags(HideFlags value);

    // A null reference (a plain reference test) raises ArgumentException with the message.
    static void CheckNullArgument(objrt::Ref<System::Object> arg, objrt::Ref<System::String> message);

private:
    // The internal call behind FindObjectsOfType.
    static objrt::Ref<objrt::Array<objrt::Ref<Object>>> SearchObjectsOfType(objrt::Ref<System::Type> type);
    // The engine's answer for a wrapper not bound to an engine object.
    static bool UnboundIsAlive(System::Object* object);
};
}
