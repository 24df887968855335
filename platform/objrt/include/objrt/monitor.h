#pragma once
// Monitor locks on managed objects: recursive, owned per object by one
// thread. The object header has no lock word; held monitors are kept in a
// side table (an object stays alive while its monitor is held).
#include "objrt/object.h"

namespace objrt
{
class Monitor
{
public:
    // Null raises ArgumentNullException.
    static void Enter(System::Object* obj);
    static bool TryEnter(System::Object* obj);
    // Raises System.Threading.SynchronizationLockException when the calling
    // thread does not hold the lock.
    static void Exit(System::Object* obj);
    static bool IsEntered(System::Object* obj);
};

// Holds an object's monitor for a C++ scope (never across a co_yield).
class Lock
{
public:
    template <class T> explicit Lock(const Ref<T>& obj) : m_Object(obj.Raw()) { Monitor::Enter(m_Object); }
    explicit Lock(System::Object* obj) : m_Object(obj) { Monitor::Enter(m_Object); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { Monitor::Exit(m_Object); }

private:
    System::Object* m_Object;   // on the stack of an attached thread
};
}
