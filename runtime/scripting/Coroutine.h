#pragma once
// The native record of a running coroutine: a script enumerator that a script
// component steps over several frames. Each step calls MoveNext; the value the
// enumerator then yields (its Current) says when the next step runs, through the
// player loop's delayed calls. The record is reference-counted by its starter during
// the first step, by each running step, each pending resumption and what it waits
// for; the script handle VantaEngine.Coroutine keeps the memory until it is finalised.
// Main thread only.
#include "runtime/scripting/ScriptingTypes.h"

class AsyncOperation;
class Object;
class RiziBehaviour;
namespace objrt
{
class CoroEnumerator;
}

// A link of the behaviour's circular list of coroutines; the behaviour holds the head.
struct CoroutineListNode
{
    CoroutineListNode* prev = this;
    CoroutineListNode* next = this;

    bool IsEmpty() const { return next == this; }
    bool IsInList() const { return next != this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = this;
        next = this;
    }
    void PushBack(CoroutineListNode& node)
    {
        node.prev = prev;
        node.next = this;
        prev->next = &node;
        prev = &node;
    }
};

struct Coroutine : CoroutineListNode
{
    ScriptingGCHandle enumeratorHandle = 0; // strong; the enumerator lives in scanned memory only
    // The handle's target, kept while the handle is (the collector does not move
    // objects): a step reads it without a look-up in the handle table.
    ScriptingObject* enumerator = nullptr;
    // The enumerator when it is a native coroutine's (a sealed class): its steps
    // and values are then called directly rather than through an invocation.
    objrt::CoroEnumerator* native = nullptr;
    ScriptingMethodHandle method;           // the method that made the enumerator, or empty
    ScriptingMethodHandle moveNext;
    ScriptingMethodHandle current;
    RiziBehaviour* behaviour = nullptr;     // null once stopped
    int refCount = 1;
    int managedWrapper = 0;                 // a VantaEngine.Coroutine points at the record
    bool done = false;
    bool retired = false;                   // ended, on the list of records a script handle still holds
    Coroutine* waiter = nullptr;            // the one coroutine waiting for this one
    Coroutine* awaited = nullptr;           // the coroutine this one waits for
    AsyncOperation* operation = nullptr;    // the operation this one waits for (one reference held)

    ScriptingObject* GetEnumerator() const;

    // One step: MoveNext, then the handling of Current.
    static void Advance(Coroutine* coroutine);
    // True when MoveNext returned true without exception.
    static bool CallMoveNext(Coroutine* coroutine, bool* threw);
    static void HandleCurrent(Coroutine* coroutine);
    static void WaitFor(Coroutine* coroutine, ScriptingObject* yielded);
    // Drops one reference; the record ends at 0 and is freed unless a script handle holds it.
    static void Release(Coroutine* coroutine);
    // Ends a wait on an asynchronous operation: its callback cleared, its reference
    // released, the field cleared. Nothing without one.
    static void EndOperationWait(Coroutine* coroutine);
    static void ReleaseCleanup(void* coroutine) { Release(static_cast<Coroutine*>(coroutine)); }
    // The script handle is being finalised.
    static void ReleaseFromManaged(Coroutine* coroutine);
    // Detaches the record from its behaviour.
    static void Stop(Coroutine* coroutine);
    // A script VantaEngine.Coroutine for the record; null stays null.
    static ScriptingObject* CreateManagedWrapper(Coroutine* coroutine);
};

// The delayed call that runs the next step of the record (user data) on the behaviour.
void ResumeCoroutine(Object* behaviour, void* coroutine);

// How a yielded object that the bridge does not know is handled by the subsystem it
// belongs to (a web request, an asynchronous operation): the hook takes a reference
// with Coroutine's counting when it will resume the coroutine through ResumeCoroutine
// and returns true; false leaves the value to the default (the next frame).
using CoroutineYieldHook = bool (*)(Coroutine* coroutine, ScriptingObject* yielded);
void AddCoroutineYieldHook(CoroutineYieldHook hook);

// Records allocated and not yet freed (tests and statistics).
int GetLiveCoroutineRecordCount();
// Slots of the record pool, live records and free ones kept for reuse (tests).
int GetCoroutineRecordPoolSize();
// Of those, the ended records whose memory waits for their script handle's finaliser:
// the engine keeps them on a list of its own, so none is lost when no finaliser runs
// before the process ends.
int GetRetiredCoroutineRecordCount();
