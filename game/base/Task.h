#pragma once
// A coroutine as a unit of work: started on a host script component, paused,
// resumed, sped up, killed at once or after a delay, waited on, followed by
// sub-tasks, and observed through its started and completed events.
#include "api/Behaviours.h"
#include "api/YieldInstructions.h"
#include "objrt/coro.h"
#include "objrt/delegate.h"
#include "objrt/prelude.h"
#include "System/Collections/Generic/StackQueue.h"

namespace UlviBase
{
class Task : public System::Object
{
    OBJRT_CLASS(Task, System::Object)

public:
    using Enumerator = objrt::Ref<System::Collections::IEnumerator>;
    using Host = objrt::Ref<VantaEngine::RiziBehaviour>;

    objrt::Ref<System::Collections::Generic::Stack<objrt::Ref<Task>>> m_subTaskStack;
    objrt::Bool m_running;
    objrt::Bool m_paused;
    float m_taskSpeed;
    objrt::Bool m_wasKilled;
    Host m_riziClass;
    Enumerator m_coroutine;
    objrt::Ref<System::Action<>> TaskStarted;
    objrt::Ref<System::Action<bool>> TaskCompleted;

    void ctor();
    void ctor(Host riziClass);
    void ctor(Enumerator coroutine) { ctor(nullptr, coroutine, true); }
    void ctor(Enumerator coroutine, bool immediatelyStart) { ctor(nullptr, coroutine, immediatelyStart); }
    void ctor(Host riziClass, Enumerator coroutine, bool immediatelyStart);

    static objrt::Ref<Task> Create(Enumerator coroutine);
    static objrt::Ref<Task> Create(Enumerator coroutine, bool immediatelyStart);
    static objrt::Ref<Task> Create(Host riziClass, Enumerator coroutine, bool immediatelyStart);

    virtual bool get_Running();
    virtual bool get_Paused();
    virtual Enumerator get_coroutine();
    virtual void set_coroutine(Enumerator value);
    virtual Host get_riziClass();
    virtual void set_riziClass(Host value);
    virtual objrt::Ref<VantaEngine::Coroutine> get_UntilDone();
    virtual float get_speed();
    virtual void Start();
    virtual void Pause();
    virtual void UnPause();
    virtual void setSpeed(float targetSpeed);
    virtual void Kill();
    virtual void Kill(float delayInSeconds);
    virtual objrt::Coro DoTask();
    virtual objrt::Coro StillRunning();

    void AddSubTask(objrt::Ref<Task> subTask);
    objrt::Ref<Task> CreateAndAddSubTask(Enumerator coroutine);
    void RemoveSubTask(objrt::Ref<Task> subTask);
    objrt::Coro StartAsCoroutine();

    // One log line when a chain of tasks reaches the flow, then one frame.
    objrt::Coro logFlow(objrt::Ref<System::String> input);
    objrt::Coro warnFlow(objrt::Ref<System::String> input);
    objrt::Coro errorFlow(objrt::Ref<System::String> input);

    // The flags may be stored by the timer thread of a delayed kill while the
    // main thread steps the task: they are read and written atomically.
    static bool Load(const objrt::Bool& flag) { return __atomic_load_n(&flag.value, __ATOMIC_ACQUIRE) != 0; }
    static void Store(objrt::Bool& flag, bool value)
    {
        __atomic_store_n(&flag.value, static_cast<uint8_t>(value ? 1 : 0), __ATOMIC_RELEASE);
    }

    // Runs the sub-tasks one at a time, the last added first.
    objrt::Coro RunSubTasks();
};

// Whole milliseconds of a delay in seconds, truncated toward zero (0 for NaN,
// saturated out of range).
int32_t DelayMilliseconds(float delayInSeconds);
}
