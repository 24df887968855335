#pragma once
// Object references as serialized fields.
#include "runtime/objects/LazyObjectRef.h"
#include "runtime/objects/Object.h"
#include "runtime/serialize/SerializeTraits.h"

#include <string>

// A reference to an engine object held as its instance id; dereferencing finds the
// live object or loads it. An object that is not of class T (or derived) reads as null,
// as does a stand-in object whose built base class is not a T.
template <class T>
class PPtr
{
public:
    PPtr() = default;
    PPtr(const T* object) : m_InstanceID(object ? object->GetInstanceID() : 0) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    PPtr(const PPtr<U>& other) : m_InstanceID(other.GetInstanceID())
    {
    }
    static PPtr FromInstanceID(InstanceID instanceID)
    {
        PPtr reference;
        reference.m_InstanceID = instanceID;
        return reference;
    }

    InstanceID GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(InstanceID instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    T* Get() const
    {
        Object* object = ResolveObjectPPtr(m_InstanceID);
        if (!object || !Object::IsDerivedFrom(object->GetStoredClassID(), T::kClassID))
            return nullptr;
        // A stand-in answers a class id deriving from T while being an instance of a
        // built base class, which need not be a T.
        if (object->IsPlaceholder())
            return dynamic_cast<T*>(object);
        return static_cast<T*>(object);
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    friend bool operator==(const PPtr& a, const PPtr& b) { return a.m_InstanceID == b.m_InstanceID; }
    friend bool operator<(const PPtr& a, const PPtr& b) { return a.m_InstanceID < b.m_InstanceID; }

private:
    InstanceID m_InstanceID = 0;
};

// "PPtr<" + the registered name of the class + ">".
inline std::string MakePPtrTypeString(int classID)
{
    return "PPtr<" + Object::ClassIDToName(classID) + ">";
}

// Both are written as {m_FileID, m_PathID} ("int" each, meta flag kMetaHideInEditor).
template <class T>
struct SerializeTraits<PPtr<T>>
{
    static std::string GetTypeString(const PPtr<T>*) { return MakePPtrTypeString(T::kClassID); }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = true;
    template <class TransferFunction>
    static void Transfer(PPtr<T>& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(data);
    }
};

template <class T>
struct SerializeTraits<LazyObjectRef<T>>
{
    static std::string GetTypeString(const LazyObjectRef<T>*) { return MakePPtrTypeString(T::kClassID); }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = true;
    template <class TransferFunction>
    static void Transfer(LazyObjectRef<T>& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(data);
    }
};
