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

// The table and its lock live for the whole process (static storage, never
// destroyed, so threads that detach during exit still find them).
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
    // The first entry that is the caller's or free: a thread whose entry lies behind
    // a free one gets a second entry.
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
