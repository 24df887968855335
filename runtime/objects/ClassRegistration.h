#pragma once
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/Object.h"

#include <new>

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

// The factory of an abstract class: it makes no object.
inline Object* CreateNoObject(MemoryLabel, int)
{
    return nullptr;
}

// Registers T's base when it has no record yet, then T's own record.
template <class T>
void RegisterClassRecordOf(const char* name, bool isAbstract)
{
    EnsureClassRegistered(T::Super::kClassID);
    Object::RegisterClassRecord(T::kClassID, T::Super::kClassID, name, static_cast<int>(sizeof(T)),
                                isAbstract ? &CreateNoObject : &CreateObjectOfClass<T>, isAbstract);
}
