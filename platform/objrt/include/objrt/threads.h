#pragma once
// Threads that allocate managed memory or hold managed references on their
// stack must be attached (registered with the collector).
#include "objrt/object.h"

namespace System::Threading
{
class Thread : public System::Object
{
    OBJRT_CLASS(Thread, System::Object)

public:
    objrt::Ref<System::String> m_Name;
    int32_t m_ManagedThreadId;
    objrt::Bool m_IsBackground;

    int32_t get_ManagedThreadId() { return m_ManagedThreadId; }
    static objrt::Ref<Thread> get_CurrentThread();
};
}

namespace objrt::threads
{
// Attaches the calling thread (registers it with the collector) and returns
// its managed thread object; a thread already attached gets its object back and
// its attach count raised.
System::Threading::Thread* Attach();
// Undoes one attach of the calling thread; the last one detaches it (unregisters
// it). `thread` must be its thread object.
void Detach(System::Threading::Thread* thread);
// Attaches of the calling thread not yet undone; 0 when not attached.
int32_t AttachCount();
// The calling thread's managed thread object; null when not attached.
System::Threading::Thread* Current();
bool IsAttached();
bool IsMainThread();
}
