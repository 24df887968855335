#pragma once
// A component lookup a script repeats on every call of some frequent operation (the
// unit's view on each HP change, a bar's slider on each update), kept between calls.
// The kept answer of GetComponent<T>() stands while no component was added to or
// removed from any game object, no component list was loaded, checked or cloned and no
// behaviour's class changed (ComponentSetVersion), and both the receiver and a kept
// component are still bound to live engine objects; otherwise the lookup runs again.
// So "none there" is kept too, and the answer is always the one a lookup would give.
// It lives as a field of the script object that asks (managed memory, scanned by
// the collector); a copy of that object starts over, as a version of 0 never matches.
#include "api/GameObject.h"
#include "runtime/objects/ComponentSetVersion.h"

#include <cstdint>

namespace VantaEngine
{
template <class T> class KeptComponent
{
public:
    // GetComponent<T>() of the receiver's game object.
    objrt::Ref<T> On(Component* receiver)
    {
        const uint64_t version = ComponentSetVersion::Get();
        if (m_Version == version && m_Receiver.Raw() == receiver && Bound(receiver) && StillBound())
            return m_Found;
        objrt::Ref<T> found = receiver->GetComponent<T>();
        Keep(receiver, found, version);
        return found;
    }
    // GetComponent<T>() of the game object.
    objrt::Ref<T> On(const objrt::Ref<GameObject>& gameObject)
    {
        const uint64_t version = ComponentSetVersion::Get();
        GameObject* receiver = gameObject.Get();
        if (m_Version == version && m_Receiver.Raw() == receiver && Bound(receiver) && StillBound())
            return m_Found;
        objrt::Ref<T> found = gameObject->GetComponent<T>();
        Keep(receiver, found, version);
        return found;
    }
    void Forget()
    {
        m_Version = 0;
        m_Receiver = nullptr;
        m_Found = nullptr;
    }

private:
    static bool Bound(const Object* object) { return object && object->m_VantaRuntimeReferenceData.cachedPtr; }
    bool StillBound() const { return !m_Found || Bound(m_Found.Get()); }
    void Keep(Object* receiver, const objrt::Ref<T>& found, uint64_t version)
    {
        m_Receiver = objrt::Ref<Object>(receiver);
        m_Found = found;
        m_Version = version;
    }

    // Held so that its address names no other object while the answer is kept.
    objrt::Ref<Object> m_Receiver;
    objrt::Ref<T> m_Found;
    uint64_t m_Version = 0;
};
}
