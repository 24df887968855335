#pragma once
// Monitor locks on managed objects. The object header has no lock word: a
// fixed table of recursive locks is indexed by a hash of the object address.
// Never nest locks on two different objects in different orders across
// threads (two objects may share a table entry).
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
