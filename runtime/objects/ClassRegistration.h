#pragma once
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/Object.h"

#include <new>
#include <type_traits>

// Helpers for the registration functions of engine classes. A class T declares
// `static constexpr int kClassID`, `using Super = <base class>` and a constructor
// taking (memory label, creation mode).

// The factory of a concrete class: memory from AllocateForObject (alignment 16, or the
// class's own when larger), then the constructor.
template <class T>
Object* CreateObjectOfClass(MemoryLabel label, int mode)
{
    constexpr size_t kAlignment = alignof(T) > 16 ? alignof(T) : 16;
    void* memory = AllocateForObject(sizeof(T), label, kAlignment, __FILE__, __LINE__);
    if (!memory)
        return nullptr;
    try
    {
        return ::new (memory) T(label, mode);
    }
    catch (...)
    {
        FreeForObject(memory, label);
        throw;
    }
}

// The factory of a class whose C++ type leaves operations to its subclasses, so that no
// object of the class itself can be constructed: it makes no object.
inline Object* CreateNoObject(MemoryLabel, int)
{
    return nullptr;
}

// The factory of T. A class flagged abstract in the registry still makes objects of its
// own when asked by class id (only Object has no factory); the abstract flag alone keeps
// it out of component lists, loading and the derived-class lists that skip abstract ones.
template <class T>
constexpr Object::FactoryFunction FactoryOfClass()
{
    if constexpr (std::is_abstract_v<T>)
        return &CreateNoObject;
    else
        return &CreateObjectOfClass<T>;
}

// Registers T's base when it has no record yet, then T's own record.
template <class T>
void RegisterClassRecordOf(const char* name, bool isAbstract)
{
    EnsureClassRegistered(T::Super::kClassID);
    Object::RegisterClassRecord(T::kClassID, T::Super::kClassID, name, static_cast<int>(sizeof(T)),
                                FactoryOfClass<T>(), isAbstract);
}
