#pragma once
// Lookups a script repeats on every call of some frequent operation (the unit's view on
// each HP change, a card's highlight child at every fill), kept between calls. Each
// kept answer is the one the lookup would give: it is asked again as soon as anything
// it depends on may have changed, so "none there" is kept too.
// - KeptComponent<T>: GetComponent<T>() of a game object. It stands while no component
//   was added to or removed from any game object, no component list was loaded, checked
//   or cloned and no behaviour's class changed (ComponentSetVersion), and both the
//   receiver and a kept component are still bound to live engine objects.
// - KeptChild: Transform::Find of a direct child's name (no "/", not ".."). It stands
//   while no transform's parent or children changed (HierarchyVersion), no game object
//   was renamed (GameObjectNameVersion), and the transform and a kept child are bound.
// Each lives as a field of the script object that asks (managed memory, scanned by the
// collector); a copy of that object starts over, as a version of 0 never matches.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "runtime/objects/ComponentSetVersion.h"
#include "runtime/objects/GameObjectNameVersion.h"
#include "runtime/objects/HierarchyVersion.h"

#include <cstdint>

namespace VantaEngine
{
namespace kept_lookup
{
inline bool Bound(const System::Object* object)
{
    return object && static_cast<const Object*>(object)->m_VantaRuntimeReferenceData.cachedPtr;
}
}

template <class T> class KeptComponent
{
public:
    // GetComponent<T>() of the receiver's game object. The kept answer is read inline;
    // the lookup, rare, is out of line.
    objrt::Ref<T> On(Component* receiver)
    {
        const uint64_t version = ComponentSetVersion::Get();
        if (Holds(receiver, version)) [[likely]]
            return m_Found;
        return LookUp(receiver, version);
    }
    // GetComponent<T>() of the game object.
    objrt::Ref<T> On(const objrt::Ref<GameObject>& gameObject)
    {
        const uint64_t version = ComponentSetVersion::Get();
        if (Holds(gameObject.Raw(), version)) [[likely]]
            return m_Found;
        return LookUp(gameObject, version);
    }
    void Forget() { *this = KeptComponent(); }

private:
    [[gnu::noinline]] objrt::Ref<T> LookUp(Component* receiver, uint64_t version)
    {
        objrt::Ref<T> found = receiver->GetComponent<T>();
        Keep(receiver, found, version);
        return found;
    }
    [[gnu::noinline]] objrt::Ref<T> LookUp(const objrt::Ref<GameObject>& gameObject, uint64_t version)
    {
        objrt::Ref<T> found = gameObject->GetComponent<T>();
        Keep(gameObject.Raw(), found, version);
        return found;
    }
    bool Holds(const System::Object* receiver, uint64_t version) const
    {
        return m_Version == version && m_Receiver.Raw() == receiver && kept_lookup::Bound(receiver) &&
               (!m_Found.Raw() || kept_lookup::Bound(m_Found.Raw()));
    }
    void Keep(System::Object* receiver, const objrt::Ref<T>& found, uint64_t version)
    {
        m_Receiver = objrt::Ref<System::Object>::FromRaw(receiver);
        m_Found = found;
        m_Version = version;
    }

    // Held so that its address names no other object while the answer is kept.
    objrt::Ref<System::Object> m_Receiver;
    objrt::Ref<T> m_Found;
    uint64_t m_Version = 0;
};

class KeptChild
{
public:
    // parent->Find(name).
    objrt::Ref<Transform> Of(const objrt::Ref<Transform>& parent, const objrt::Ref<System::String>& name)
    {
        const uint64_t hierarchy = HierarchyVersion::Get();
        const uint64_t names = GameObjectNameVersion::Get();
        if (m_Hierarchy == hierarchy && m_Names == names && m_Parent.Raw() == parent.Raw() &&
            m_Name.Raw() == name.Raw() && kept_lookup::Bound(parent.Raw()) &&
            (!m_Found.Raw() || kept_lookup::Bound(m_Found.Raw())))
            return m_Found;
        objrt::Ref<Transform> found = parent->Find(name);
        if (PlainChildName(name))
        {
            m_Parent = parent;
            m_Name = name;
            m_Found = found;
            m_Hierarchy = hierarchy;
            m_Names = names;
        }
        return found;
    }
    void Forget() { *this = KeptChild(); }

private:
    // A path with "/" may leave the children (a root path, "..", grandchildren).
    static bool PlainChildName(const objrt::Ref<System::String>& name)
    {
        if (!name)
            return false;
        const int32_t length = name->Length();
        const char16_t* chars = name->Chars();
        if (length == 0)
            return false;
        for (int32_t i = 0; i < length; ++i)
            if (chars[i] == u'/')
                return false;
        return !(length == 2 && chars[0] == u'.' && chars[1] == u'.');
    }

    objrt::Ref<Transform> m_Parent;
    objrt::Ref<System::String> m_Name;
    objrt::Ref<Transform> m_Found;
    uint64_t m_Hierarchy = 0;
    uint64_t m_Names = 0;
};
}
