#pragma once
// The typed component members of VantaEngine.GameObject and VantaEngine.Component:
// each takes the Type of T, calls the lookup by type and hands the result back as T.
// Nothing is cached per T or per receiver: every call searches anew. The plural
// lookups return the engine's array as it is (its element class already is T); the
// list forms refill the caller's list in place. Included at the end of
// api/GameObject.h, where both classes are complete.
#include "api/GameObject.h"
#include "objrt/type.h"

namespace VantaEngine
{
namespace typed_lookup
{
template <class T> using List = System::Collections::Generic::List<objrt::Ref<T>>;
template <class T> using Components = objrt::Array<objrt::Ref<T>>;

// The Type object of T, read from T's class each call (made by the runtime the first time).
template <class T> objrt::Ref<System::Type> TypeObjectOf()
{
    objrt::ClassInfo* klass = objrt::ClassOf<T>();
    if (System::Type* type = klass->systemType.load(std::memory_order_acquire))
        return objrt::Ref<System::Type>(type);
    return objrt::Ref<System::Type>(klass->SystemType());
}

// The lookup's result as T (null stays null, another class raises InvalidCastException);
// a wrapper of exactly class T, the usual case, needs no walk up its class chain.
// The cast of another class (or of null) stays out of line: the inline part is a compare.
// A class derived from T (a unit's own control class, say) is told by its chain of
// ancestors; interfaces and the rest take the general cast.
template <class T> [[gnu::noinline]] objrt::Ref<T> CastResult(System::Object* raw)
{
    if (raw != nullptr)
    {
        const objrt::ClassInfo* wanted = objrt::ClassOf<T>();
        if (!wanted->isInterface && raw->klass()->HasAncestor(wanted))
            return objrt::Ref<T>::FromRaw(raw);
    }
    return objrt::Ref<Component>::FromRaw(raw).template Cast<T>();
}
template <class T> [[gnu::always_inline]] inline objrt::Ref<T> ResultAs(const objrt::Ref<Component>& found)
{
    System::Object* raw = found.Raw();
    if (raw != nullptr && raw->klass() == objrt::ClassOf<T>()) [[likely]]
        return objrt::Ref<T>::FromRaw(raw);
    return CastResult<T>(raw);
}

// The collection's array is made with T as element class; only the static type changes.
template <class T> objrt::Ref<Components<T>> AsArrayOf(const objrt::Ref<Components<Component>>& found)
{
    return objrt::Ref<Components<T>>::FromRaw(found.Raw());
}
}

// ---------------------------------------------------------------------------
// GameObject

template <class T> objrt::Ref<T> GameObject::GetComponent()
{
    return typed_lookup::ResultAs<T>(GetComponent(typed_lookup::TypeObjectOf<T>()));
}

template <class T> objrt::Ref<T> GameObject::GetComponentInParent()
{
    return typed_lookup::ResultAs<T>(GetComponentInParent(typed_lookup::TypeObjectOf<T>()));
}

template <class T> objrt::Ref<T> GameObject::GetComponentInChildren()
{
    return typed_lookup::ResultAs<T>(GetComponentInChildren(typed_lookup::TypeObjectOf<T>()));
}

template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> GameObject::GetComponents()
{
    return typed_lookup::AsArrayOf<T>(GetComponentsInternal(typed_lookup::TypeObjectOf<T>(), true, false, true, false));
}

template <class T> void GameObject::GetComponents(objrt::Ref<typed_lookup::List<T>> results)
{
    objrt::Ref<System::Type> type = typed_lookup::TypeObjectOf<T>();
    GetComponentsForListInternal(type, type, false, true, false, objrt::Ref<System::Object>::FromRaw(results.Raw()));
}

template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> GameObject::GetComponentsInChildren()
{
    return GetComponentsInChildren<T>(false);
}

template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> GameObject::GetComponentsInChildren(bool includeInactive)
{
    return typed_lookup::AsArrayOf<T>(
        GetComponentsInternal(typed_lookup::TypeObjectOf<T>(), true, true, includeInactive, false));
}

template <class T>
void GameObject::GetComponentsInChildren(bool includeInactive, objrt::Ref<typed_lookup::List<T>> results)
{
    objrt::Ref<System::Type> type = typed_lookup::TypeObjectOf<T>();
    GetComponentsForListInternal(type, type, true, includeInactive, false,
                                 objrt::Ref<System::Object>::FromRaw(results.Raw()));
}

template <class T>
void GameObject::GetComponentsInParent(bool includeInactive, objrt::Ref<typed_lookup::List<T>> results)
{
    objrt::Ref<System::Type> type = typed_lookup::TypeObjectOf<T>();
    GetComponentsForListInternal(type, type, true, includeInactive, true,
                                 objrt::Ref<System::Object>::FromRaw(results.Raw()));
}

template <class T> objrt::Ref<T> GameObject::AddComponent()
{
    return typed_lookup::ResultAs<T>(AddComponent(typed_lookup::TypeObjectOf<T>()));
}

// ---------------------------------------------------------------------------
// Component

template <class T> objrt::Ref<T> Component::GetComponent()
{
    return typed_lookup::ResultAs<T>(GetComponent(typed_lookup::TypeObjectOf<T>()));
}

template <class T> objrt::Ref<T> Component::GetComponentInParent()
{
    return typed_lookup::ResultAs<T>(GetComponentInParent(typed_lookup::TypeObjectOf<T>()));
}

template <class T> objrt::Ref<T> Component::GetComponentInChildren()
{
    return typed_lookup::ResultAs<T>(GetComponentInChildren(typed_lookup::TypeObjectOf<T>()));
}

template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> Component::GetComponents()
{
    return typed_lookup::AsArrayOf<T>(GetComponentsWithCorrectReturnType(typed_lookup::TypeObjectOf<T>()));
}

template <class T> void Component::GetComponents(objrt::Ref<typed_lookup::List<T>> results)
{
    objrt::Ref<System::Type> type = typed_lookup::TypeObjectOf<T>();
    GetComponentsForListInternal(type, type, false, true, objrt::Ref<System::Object>::FromRaw(results.Raw()));
}

template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> Component::GetComponentsInChildren()
{
    return GetComponentsInChildren<T>(false);
}

template <class T> objrt::Ref<objrt::Array<objrt::Ref<T>>> Component::GetComponentsInChildren(bool includeInactive)
{
    // A component without a game object raises the null-reference error here.
    return get_gameObject()->template GetComponentsInChildren<T>(includeInactive);
}

template <class T> void Component::GetComponentsInChildren(objrt::Ref<typed_lookup::List<T>> results)
{
    GetComponentsInChildren<T>(false, results);
}

template <class T>
void Component::GetComponentsInChildren(bool includeInactive, objrt::Ref<typed_lookup::List<T>> result)
{
    get_gameObject()->template GetComponentsInChildren<T>(includeInactive, result);
}
}
