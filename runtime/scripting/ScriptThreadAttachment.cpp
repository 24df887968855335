#include "runtime/scripting/ScriptThreadAttachment.h"

#include "runtime/core/threads/Mutex.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include <pthread.h>

namespace
{
struct AttachedThread
{
    uintptr_t thread = 0; // 0: free
    ScriptingObject* managedThread = nullptr;
    int count = 0;
};

// The lock is made once and never destroyed: a thread still running while the
// process exits (an audio callback running a script filter, a service completion)
// may attach or detach after static destructors ran, and locking a destroyed
// mutex is undefined.
Mutex& TableMutex()
{
    static Mutex* mutex = new Mutex();
    return *mutex;
}
AttachedThread s_Table[kMaxAttachedThreads];

uintptr_t CurrentThreadIdentifier()
{
    return static_cast<uintptr_t>(pthread_self());
}
}

uintptr_t AttachThreadToScriptRuntime()
{
    uintptr_t self = CurrentThreadIdentifier();
    MutexLock lock(TableMutex());
    // The first entry that is either the caller's or free. A thread whose entry lies
    // behind a freed one takes that free entry and attaches a second time; the runtime
    // counts nested attaches, so the thread stays attached until both entries are
    // released (its detaches are counted on the first entry found).
    for (AttachedThread& entry : s_Table)
    {
        if (entry.thread == self)
        {
            ++entry.count;
            return self;
        }
        if (entry.thread == 0)
        {
            entry.thread = self;
            entry.managedThread = ScriptingThreadAttach();
            entry.count = 1;
            return self;
        }
    }
    return 0;
}

bool DetachThreadFromScriptRuntime()
{
    uintptr_t self = CurrentThreadIdentifier();
    MutexLock lock(TableMutex());
    for (AttachedThread& entry : s_Table)
    {
        if (entry.thread != self)
            continue;
        if (--entry.count == 0)
        {
            ScriptingThreadDetach(entry.managedThread);
            entry = AttachedThread{};
        }
        return true;
    }
    return false;
}

namespace
{
bool AttachLoadingThread()
{
    return IsScriptingRuntimeInitialized() && AttachThreadToScriptRuntime() != 0;
}

void DetachLoadingThread()
{
    DetachThreadFromScriptRuntime();
}
}

void InstallLoadingThreadAttachment()
{
    const LoadingThreadHooks hooks{&AttachLoadingThread, &DetachLoadingThread};
    SetLoadingThreadHooks(&hooks);
}
