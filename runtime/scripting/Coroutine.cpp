#include "runtime/scripting/Coroutine.h"

#include "objrt/coro.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/object.h"
#include "runtime/assets/AsyncOperation.h"
#include "runtime/assets/WWW.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/SlotPool.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/player/DelayedCallManager.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
// Delayed-call modes of the resumptions.
constexpr int kNextFrameAfterUpdate = kRunDynamicFrameRate | kWaitForNextFrame;

int g_LiveRecords = 0;
// Ended records that a script handle still points at, until its finaliser runs.
CoroutineListNode g_RetiredRecords;
int g_RetiredCount = 0;
std::vector<CoroutineYieldHook> g_YieldHooks;

const CommonScriptingClasses* Common()
{
    RiziManager* manager = GetRiziManagerPtr();
    return manager ? &manager->GetCommonClasses() : nullptr;
}

// A common class's slot of the registry's classes (those of the script registry by
// default); null without a script registry.
ScriptingClass* CommonClass(ScriptingClass* CommonScriptingClasses::*slot,
                            const CommonScriptingClasses* common = Common())
{
    return common ? common->*slot : nullptr;
}

bool IsInstanceOf(ScriptingClass* klass, ScriptingClass* expected)
{
    // The yielded object's own class is the common answer, decided without the walk.
    return klass && expected && (klass == expected || ScriptingClassIsSubclassOf(klass, expected));
}

// The first field of a yield instruction or coroutine handle.
template <class T>
T ReadFirstField(ScriptingObject* object)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + objrt::kObjectHeaderSize, sizeof(value));
    return value;
}

// The manager slots, read in place: every step of a coroutine schedules the next.
ManagerSlotTable& g_Slots = GetManagerSlotTable();

void Schedule(Coroutine* coroutine, float delay, int mode)
{
    auto* delayed = static_cast<DelayedCallManager*>(g_Slots.managers[kDelayedCallManagerSlot]);
    if (!delayed || !coroutine->behaviour)
        return;
    ++coroutine->refCount;
    delayed->Schedule(&ResumeCoroutine, coroutine->behaviour, delay, coroutine, 0.0f, &Coroutine::ReleaseCleanup,
                      mode);
}

// Records come from a pool of their own. Starting a coroutine is frequent, and a record
// whose script handle lives past its end is freed only by the handle's finaliser, after
// a collection: the pool reuses those slots instead of returning them to the allocator.
using RecordPool = SlotPool<Coroutine>;

// Never destroyed: records may still end while the process exits.
RecordPool& Pool()
{
    static RecordPool* pool = new RecordPool();
    return *pool;
}

void FreeRecord(Coroutine* coroutine)
{
    --g_LiveRecords;
    Pool().Give(coroutine);
}

// An ended record belongs to no behaviour: stopping it through its handle stops nothing.
void Retire(Coroutine* coroutine)
{
    coroutine->behaviour = nullptr;
    coroutine->retired = true;
    ++g_RetiredCount;
    g_RetiredRecords.PushBack(*coroutine);
}

bool MatchRecord(void* callUserData, void* matchData)
{
    return callUserData == matchData;
}

bool MatchMethodName(void* callUserData, void* matchData)
{
    auto* coroutine = static_cast<Coroutine*>(callUserData);
    return coroutine->method && std::strcmp(ScriptingMethodGetName(coroutine->method),
                                            static_cast<const char*>(matchData)) == 0;
}

bool MatchEnumerator(void* callUserData, void* matchData)
{
    return static_cast<Coroutine*>(callUserData)->GetEnumerator() == matchData;
}

Coroutine* AsRecord(CoroutineListNode* node)
{
    return static_cast<Coroutine*>(node);
}
}

int GetLiveCoroutineRecordCount()
{
    return g_LiveRecords;
}

int GetCoroutineRecordPoolSize()
{
    return Pool().Size();
}

int GetRetiredCoroutineRecordCount()
{
    return g_RetiredCount;
}

void AddCoroutineYieldHook(CoroutineYieldHook hook)
{
    for (CoroutineYieldHook known : g_YieldHooks)
        if (known == hook)
            return;
    g_YieldHooks.push_back(hook);
}

ScriptingObject* Coroutine::GetEnumerator() const
{
    return enumeratorHandle ? enumerator : nullptr;
}

// ---------------------------------------------------------------------------
// Starting

namespace
{
// The implementations of MoveNext and Current in the native coroutines' class, resolved
// once for the interface methods they were resolved for: the class is sealed and its
// methods are registered once, so every native coroutine resolves to the same two.
struct NativeMethods
{
    const ScriptingMethod* moveNextOf = nullptr;
    const ScriptingMethod* currentOf = nullptr;
    ScriptingMethodHandle moveNext, current;
};
NativeMethods g_NativeMethods;

void ResolveEnumeratorMethods(ScriptingObject* enumerator, const CommonScriptingClasses& common,
                              ScriptingMethodHandle& moveNext, ScriptingMethodHandle& current)
{
    const bool native = enumerator->klass() == objrt::CoroEnumerator::StaticClass();
    NativeMethods& known = g_NativeMethods;
    if (native && known.moveNext && known.moveNextOf == common.enumeratorMoveNext.method &&
        known.currentOf == common.enumeratorCurrent.method && known.moveNext.flags == common.enumeratorMoveNext.flags &&
        known.current.flags == common.enumeratorCurrent.flags)
    {
        moveNext = known.moveNext;
        current = known.current;
        return;
    }
    moveNext = ScriptingObjectGetVirtualMethod(enumerator, common.enumeratorMoveNext);
    current = ScriptingObjectGetVirtualMethod(enumerator, common.enumeratorCurrent);
    if (native && moveNext && current)
        known = NativeMethods{common.enumeratorMoveNext.method, common.enumeratorCurrent.method, moveNext, current};
}
}

Coroutine* RiziBehaviour::CreateCoroutine(ScriptingObject* enumerator, ScriptingMethodHandle method)
{
    const CommonScriptingClasses* common = Common();
    ScriptingMethodHandle moveNext, current;
    if (common && enumerator)
        ResolveEnumeratorMethods(enumerator, *common, moveNext, current);
    if (!moveNext || !current)
    {
        std::string text = method ? FormatString("Coroutine '%s' couldn't be started!", ScriptingMethodGetName(method))
                                  : std::string("Coroutine couldn't be started!");
        LogStringObject(text.c_str(), this);
        return nullptr;
    }
    Coroutine* coroutine = Pool().Take();
    ++g_LiveRecords;
    coroutine->enumeratorHandle = objrt::gc::NewHandle(enumerator, objrt::gc::HandleKind::Strong);
    coroutine->enumerator = enumerator;
    if (enumerator->klass() == objrt::CoroEnumerator::StaticClass())
        coroutine->native = static_cast<objrt::CoroEnumerator*>(enumerator);
    coroutine->method = method;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->behaviour = this;
    GetCoroutineList().PushBack(*coroutine);

    Coroutine::Advance(coroutine);
    int count = coroutine->refCount;
    Coroutine::Release(coroutine);
    return count < 2 ? nullptr : coroutine;
}

Coroutine* RiziBehaviour::StartCoroutineIfEnumerator(ScriptingMethodHandle method, ScriptingObject* returned)
{
    const CommonScriptingClasses* common = Common();
    ScriptingClass* enumeratorClass = common ? common->ienumerator : nullptr;
    const ScriptingType* type = ScriptingMethodGetReturnType(method);
    if (!returned || !enumeratorClass || !type || ScriptingTypeGetClass(type) != enumeratorClass)
        return nullptr;
    return CreateCoroutine(returned, method);
}

ScriptingObject* RiziBehaviour::StartCoroutineManaged(ScriptingObject* enumerator, bool wantHandle)
{
    if (!IsActiveInHierarchy())
    {
        ErrorStringObject(FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!",
                                       GetName())
                              .c_str(),
                          this);
        return nullptr;
    }
    Coroutine* coroutine = CreateCoroutine(enumerator, kEmptyScriptingMethod);
    // Without a handle the record ends with its last reference, as one started by the
    // engine does.
    return wantHandle ? Coroutine::CreateManagedWrapper(coroutine) : nullptr;
}

ScriptingObject* RiziBehaviour::StartCoroutineByName(const char* name, ScriptingObject* argument)
{
    if (!IsActiveInHierarchy())
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is "
                                       "inactive!",
                                       name, GetName())
                              .c_str(),
                          this);
        return nullptr;
    }
    ScriptingMethodHandle method = FindMethod(name);
    if (!method)
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started!", name).c_str(), this);
        return nullptr;
    }
    return Coroutine::CreateManagedWrapper(InvokeMaybeCoroutine(method, argument));
}

ScriptingObject* Coroutine::CreateManagedWrapper(Coroutine* coroutine)
{
    if (!coroutine)
        return nullptr;
    ScriptingObject* handle = ScriptingInstantiate(CommonClass(&CommonScriptingClasses::coroutine));
    if (!handle)
        return nullptr;
    coroutine->managedWrapper = 1;
    std::memcpy(reinterpret_cast<char*>(handle) + objrt::kObjectHeaderSize, &coroutine, sizeof(coroutine));
    return handle;
}

// ---------------------------------------------------------------------------
// Stepping

bool Coroutine::CallMoveNext(Coroutine* coroutine, bool* threw)
{
    if (objrt::CoroEnumerator* native = coroutine->native)
    {
        // The sealed class's own MoveNext, which the resolved method is, called as the
        // invocation calls it: whatever it throws is logged with the behaviour, as it was
        // when the step began, as context.
        const int context = coroutine->behaviour ? coroutine->behaviour->GetInstanceID() : 0;
        *threw = false;
        try
        {
            return native->MoveNext();
        }
        catch (...)
        {
            ScriptingObject* exception = objrt::exceptions::FromCurrentException();
            if (exception)
            {
                LogScriptingException(exception, context, "");
                *threw = true;
            }
            return false;
        }
    }
    ScriptingInvocationNoArgs invocation(coroutine->moveNext);
    invocation.target = coroutine->GetEnumerator();
    invocation.contextInstanceID = coroutine->behaviour ? coroutine->behaviour->GetInstanceID() : 0;
    ScriptingObject* exception = nullptr;
    bool result = InvokeAndReturnBool(invocation, &exception);
    *threw = exception != nullptr;
    return result && !exception;
}

void Coroutine::Advance(Coroutine* coroutine)
{
    ++coroutine->refCount;
    bool threw = false;
    bool more = CallMoveNext(coroutine, &threw);
    int count = coroutine->refCount;
    Release(coroutine);
    if (count == 1 || threw)
        return; // stopped during the step, or failed: a waiter is not woken
    if (!more)
    {
        // Finished: a coroutine that yields this one from now on continues at once,
        // also when it does so while being woken below.
        coroutine->done = true;
        if (Coroutine* waiter = coroutine->waiter)
        {
            waiter->awaited = nullptr;
            coroutine->waiter = nullptr;
            if (waiter->behaviour)
                Advance(waiter);
            Release(waiter);
        }
        return;
    }
    if (coroutine->behaviour)
        HandleCurrent(coroutine);
}

void Coroutine::HandleCurrent(Coroutine* coroutine)
{
    ScriptingObject* yielded;
    if (objrt::CoroEnumerator* native = coroutine->native)
        yielded = native->m_Current.Raw(); // its Current, which cannot throw
    else
    {
        ScriptingInvocationNoArgs invocation(coroutine->current);
        invocation.target = coroutine->GetEnumerator();
        invocation.contextInstanceID = coroutine->behaviour->GetInstanceID();
        ScriptingObject* exception = nullptr;
        yielded = invocation.Invoke(&exception);
        if (exception)
            return;
    }
    if (!yielded)
    {
        Schedule(coroutine, 0.0f, kNextFrameAfterUpdate);
        return;
    }
    WaitFor(coroutine, yielded);
}

void Coroutine::WaitFor(Coroutine* coroutine, ScriptingObject* yielded)
{
    ScriptingClass* klass = ScriptingObjectGetClass(yielded);
    const CommonScriptingClasses* common = Common();
    if (IsInstanceOf(klass, CommonClass(&CommonScriptingClasses::waitForSeconds, common)))
    {
        Schedule(coroutine, ReadFirstField<float>(yielded), kNextFrameAfterUpdate);
        return;
    }
    if (IsInstanceOf(klass, CommonClass(&CommonScriptingClasses::waitForFixedUpdate, common)))
    {
        Schedule(coroutine, 0.0f, kRunFixedFrameRate);
        return;
    }
    if (IsInstanceOf(klass, CommonClass(&CommonScriptingClasses::waitForEndOfFrame, common)))
    {
        Schedule(coroutine, -1.0f, kEndOfFrame);
        return;
    }
    if (IsInstanceOf(klass, CommonClass(&CommonScriptingClasses::coroutine, common)))
    {
        auto* other = ReadFirstField<Coroutine*>(yielded);
        if (!other || other->done)
        {
            ResumeCoroutine(coroutine->behaviour, coroutine);
            return;
        }
        if (other->waiter)
        {
            LogStringObject("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                            "can wait for another coroutine!",
                            coroutine->behaviour);
            return;
        }
        ++coroutine->refCount;
        other->waiter = coroutine;
        coroutine->awaited = other;
        return;
    }
    for (CoroutineYieldHook hook : g_YieldHooks)
        if (hook(coroutine, yielded))
            return;
    Schedule(coroutine, 0.0f, kNextFrameAfterUpdate);
}

void ResumeCoroutine(Object* behaviour, void* userData)
{
    auto* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine->behaviour != behaviour || !behaviour)
    {
        ErrorString("Coroutine continue failure");
        return;
    }
    Coroutine::Advance(coroutine);
}

// ---------------------------------------------------------------------------
// Releasing and stopping

void Coroutine::EndOperationWait(Coroutine* coroutine)
{
    AsyncOperation* operation = coroutine->operation;
    if (!operation)
        return;
    coroutine->operation = nullptr;
    operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    operation->Release();
}

void Coroutine::Release(Coroutine* coroutine)
{
    if (--coroutine->refCount > 0 || coroutine->retired)
        return;
    coroutine->done = true;
    if (Coroutine* waiter = coroutine->waiter)
    {
        coroutine->waiter = nullptr;
        waiter->awaited = nullptr;
        Release(waiter);
    }
    if (Coroutine* awaited = coroutine->awaited)
    {
        awaited->waiter = nullptr;
        coroutine->awaited = nullptr;
    }
    coroutine->Unlink();
    EndOperationWait(coroutine);
    if (coroutine->enumeratorHandle)
    {
        objrt::gc::FreeHandle(coroutine->enumeratorHandle);
        coroutine->enumeratorHandle = 0;
        coroutine->enumerator = nullptr;
        coroutine->native = nullptr;
    }
    if (!coroutine->managedWrapper)
        FreeRecord(coroutine);
    else
        Retire(coroutine);
}

void Coroutine::ReleaseFromManaged(Coroutine* coroutine)
{
    if (!coroutine || !coroutine->managedWrapper)
        return;
    if (coroutine->refCount > 0)
    {
        coroutine->managedWrapper = 0;
        return;
    }
    if (coroutine->retired)
    {
        coroutine->Unlink();
        --g_RetiredCount;
    }
    else if (coroutine->IsInList())
    {
        ErrorString("coroutine->IsInList()");
        coroutine->Unlink();
    }
    FreeRecord(coroutine);
}

void Coroutine::Stop(Coroutine* coroutine)
{
    coroutine->Unlink();
    coroutine->behaviour = nullptr;
    if (Coroutine* awaited = coroutine->awaited)
    {
        awaited->waiter = nullptr;
        coroutine->awaited = nullptr;
        Release(coroutine);
    }
    else if (coroutine->operation)
    {
        // The operation's callback holds one reference: the wait ends here, so the
        // callback is cleared with it and never resumes or releases the record later.
        EndOperationWait(coroutine);
        Release(coroutine);
    }
}

void RiziBehaviour::StopCoroutineByName(const char* name)
{
    if (!name)
        return;
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Cancel(this, &ResumeCoroutine, &MatchMethodName, const_cast<char*>(name));
    for (CoroutineListNode* node = m_Coroutines.next; node != &m_Coroutines; node = node->next)
    {
        Coroutine* coroutine = AsRecord(node);
        if (coroutine->method && std::strcmp(ScriptingMethodGetName(coroutine->method), name) == 0)
        {
            Coroutine::Stop(coroutine);
            return;
        }
    }
}

void RiziBehaviour::StopCoroutineByEnumerator(ScriptingObject* enumerator)
{
    if (!enumerator)
        return;
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Cancel(this, &ResumeCoroutine, &MatchEnumerator, enumerator);
    for (CoroutineListNode* node = m_Coroutines.next; node != &m_Coroutines; node = node->next)
    {
        Coroutine* coroutine = AsRecord(node);
        if (coroutine->GetEnumerator() == enumerator)
        {
            Coroutine::Stop(coroutine);
            return;
        }
    }
}

void RiziBehaviour::StopCoroutineRecord(Coroutine* coroutine)
{
    if (!coroutine)
        return;
    // Held across the cancel, whose clean-up may drop the last other reference.
    ++coroutine->refCount;
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Cancel(this, &ResumeCoroutine, &MatchRecord, coroutine);
    // A record of another behaviour stops too (its own pending call then finds it
    // detached); an ended record, kept for its script handle in the retired list, has
    // nothing left to stop and stays in that list.
    if (!coroutine->retired)
        Coroutine::Stop(coroutine);
    Coroutine::Release(coroutine);
}

void RiziBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.IsEmpty())
        return;
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        // The resumptions and the waits on web requests: a stopped coroutine is never
        // resumed, and the requests it waited for are released now.
        delayed->CancelCallbacks(this, &ResumeCoroutine, WWW::GetDoneCheckCallback());
    while (!m_Coroutines.IsEmpty())
        Coroutine::Stop(AsRecord(m_Coroutines.next));
}
