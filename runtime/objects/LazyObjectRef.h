#pragma once
#include "runtime/objects/Object.h"

#include <cstdint>

// A reference to an object that is resolved on first use. One pointer-sized word:
//   0 or 1                  no object
//   instance id | 1         not resolved yet (ids are even, so bit 0 is free)
//   pointer (bit 0 clear)   the object itself
// Reading resolves the id through ResolveObjectPPtr (live object or loaded from
// its file) and stores the result back, so a reference is resolved at most once.
// An object that is not of class T (or derived from it) resolves to null.
template <class T>
class LazyObjectRef
{
public:
    LazyObjectRef() = default;
    LazyObjectRef(T* object) : m_Word(reinterpret_cast<uintptr_t>(object)) {}

    static LazyObjectRef FromInstanceID(InstanceID instanceID)
    {
        LazyObjectRef reference;
        reference.SetInstanceID(instanceID);
        return reference;
    }

    // Stores an unresolved id; 0 becomes the null word 1.
    void SetInstanceID(InstanceID instanceID)
    {
        m_Word = static_cast<uintptr_t>(static_cast<intptr_t>(instanceID | 1));
    }
    void Set(T* object) { m_Word = reinterpret_cast<uintptr_t>(object); }
    LazyObjectRef& operator=(T* object)
    {
        Set(object);
        return *this;
    }

    T* Get()
    {
        if (m_Word & 1u)
            Resolve();
        return reinterpret_cast<T*>(m_Word);
    }
    T* operator->() { return Get(); }
    explicit operator bool() { return Get() != nullptr; }

    // The id without resolving: the stored id, or the pointed object's id.
    InstanceID GetInstanceID() const
    {
        if (m_Word == 0 || (m_Word & 1u))
            return StoredID();
        return reinterpret_cast<const T*>(m_Word)->GetInstanceID();
    }
    bool IsResolved() const { return (m_Word & 1u) == 0; }
    bool IsNull() const { return m_Word == 0 || m_Word == 1; }
    // The pointer when resolved, without resolving; null otherwise.
    T* GetResolvedOrNull() const { return (m_Word & 1u) ? nullptr : reinterpret_cast<T*>(m_Word); }
    uintptr_t GetWord() const { return m_Word; }

    friend bool operator==(const LazyObjectRef& a, const LazyObjectRef& b) { return a.m_Word == b.m_Word; }

private:
    InstanceID StoredID() const { return static_cast<InstanceID>(static_cast<intptr_t>(m_Word & ~uintptr_t(1))); }

    void Resolve()
    {
        Object* object = ResolveObjectPPtr(StoredID());
        if (object && !Object::IsDerivedFrom(object->GetStoredClassID(), T::kClassID))
            object = nullptr;
        m_Word = reinterpret_cast<uintptr_t>(static_cast<T*>(object));
    }

    uintptr_t m_Word = 0;
};
