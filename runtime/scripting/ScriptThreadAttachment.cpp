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
    // The caller's own entry wherever it lies, else the first free one: a thread has at
    // most one entry, even when an entry in front of its own was freed meanwhile.
    AttachedThread* free = nullptr;
    for (AttachedThread& entry : s_Table)
    {
        if (entry.thread == self)
        {
            ++entry.count;
            return self;
        }
        if (entry.thread == 0 && !free)
            free = &entry;
    }
    if (!free)
        return 0;
    free->thread = self;
    free->managedThread = ScriptingThreadAttach();
    free->count = 1;
    return self;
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
