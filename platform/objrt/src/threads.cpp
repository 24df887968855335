// Thread attach and detach: registration with the collector and the
// managed thread objects.
#include "gc_api.h"

#include <pthread.h>

#include <atomic>

#include "internal.h"
#include "objrt/register.h"
#include "objrt/threads.h"

namespace objrt::threads
{
namespace
{
// GC handles only: thread-local storage is not scanned.
thread_local uint32_t t_ThreadHandle = 0;
// True only when Attach itself registered the thread with the collector. Detach unregisters only
// then, so a thread registered by other means stays registered.
thread_local bool t_RegisteredHere = false;
// Attaches not yet undone by a detach: nested attaches are counted, and only the
// last detach unregisters the thread.
thread_local int32_t t_AttachCount = 0;
std::atomic<int32_t> g_NextId{1};
pthread_t g_MainThread;
}

// Only the first attach of a thread creates an object; later calls return the same one and raise
// the count. On null no handle or count has been set, so a later call starts afresh.
System::Threading::Thread* Attach()
{
    if (t_ThreadHandle != 0)
    {
        ++t_AttachCount;
        return static_cast<System::Threading::Thread*>(gc::HandleTarget(t_ThreadHandle));
    }
    // Registration comes before the allocation below: the collector does not scan the stack of an
    // unregistered thread, so `thread` would not keep the new object alive until the handle
    // exists.
    if (!detail::ThreadIsRegistered())
    {
        GC_stack_base base;
        if (GC_get_stack_base(&base) != GC_SUCCESS)
        {
            Log(LogLevel::Error, "cannot find the stack of the thread to attach");
            return nullptr;
        }
        t_RegisteredHere = GC_register_my_thread(&base) == GC_SUCCESS;
        detail::t_ThreadKnownRegistered = t_RegisteredHere;
    }
    auto* thread = static_cast<System::Threading::Thread*>(System::Threading::Thread::StaticClass()->NewRaw());
    thread->m_ManagedThreadId = g_NextId.fetch_add(1);
    t_ThreadHandle = gc::NewHandle(thread, gc::HandleKind::Strong);
    t_AttachCount = 1;
    return thread;
}

void Detach(System::Threading::Thread* thread)
{
    if (t_ThreadHandle == 0)
        return;
    if (thread != nullptr && gc::HandleTarget(t_ThreadHandle) != thread)
    {
        Log(LogLevel::Error, "threads::Detach: not the calling thread's thread object");
        return;
    }
    // After three attaches the first two detaches leave 2 and 1 and return here; the third reaches
    // 0 and tears down.
    if (--t_AttachCount > 0)
        return;
    t_AttachCount = 0;
    gc::FreeHandle(t_ThreadHandle);
    t_ThreadHandle = 0;
    detail::ReleaseThreadSmallBlocks();
    if (t_RegisteredHere)
    {
        t_RegisteredHere = false;
        detail::t_ThreadKnownRegistered = false;
        GC_unregister_my_thread();
    }
}

System::Threading::Thread* Current()
{
    return t_ThreadHandle ? static_cast<System::Threading::Thread*>(gc::HandleTarget(t_ThreadHandle)) : nullptr;
}

int32_t AttachCount()
{
    return t_ThreadHandle ? t_AttachCount : 0;
}

// Asks about collector registration, not the handle, so it can be true while Current() returns
// null.
bool IsAttached()
{
    return detail::ThreadIsRegistered();
}

bool IsMainThread()
{
    return pthread_equal(pthread_self(), g_MainThread) != 0;
}
}

namespace objrt::detail
{
// Remembers a positive answer only: false means the collector must be asked. Detach clears it
// before unregistering, or the thread would still count as registered.
__thread bool t_ThreadKnownRegistered = false;

bool AskThreadIsRegistered()
{
    if (GC_thread_is_registered() == 0)
        return false;
    t_ThreadKnownRegistered = true;
    return true;
}

// Must run on the main thread, since whichever thread calls it becomes the one IsMainThread()
// compares with.
void ThreadsInitMain()
{
    threads::g_MainThread = pthread_self();
    threads::Attach();
}
}

namespace System::Threading
{
objrt::Ref<Thread> Thread::get_CurrentThread()
{
    return objrt::threads::Current();
}
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::Threading::Thread, "System.Threading", "Thread")
{
    using T = System::Threading::Thread;
    using namespace objrt::attrs;
    c.Sealed();
    c.Field("m_Name", &T::m_Name, Private);
    c.Field("m_ManagedThreadId", &T::m_ManagedThreadId, Private);
    c.Field("m_IsBackground", &T::m_IsBackground, Private);
    c.Property("ManagedThreadId", &T::get_ManagedThreadId, nullptr);
    c.Property("CurrentThread", &T::get_CurrentThread, nullptr, Public | Static);
}
