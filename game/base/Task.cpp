/*
 * Drives an enumerator step by step on a host component and reports its end. Start raises the
 * running flag and launches DoTask, which steps the coroutine, passes its yielded values on to the
 * engine, then runs the stacked sub-tasks and raises TaskCompleted. Pausing and killing only
 * change flags that DoTask reads when it next resumes, so neither interrupts a step in progress.
 * Since a delayed kill arrives from a timer, those flags are accessed through Load and Store.
 * Handlers must be attached before Start to see every event, because the first step runs inside
 * it.
 */
#include "game/base/Task.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/ui/Extensions.h"
#include "System/Threading/Timer.h"
#include "objrt/monitor.h"

#include <cmath>
#include <limits>

namespace UlviBase
{
using objrt::Coro;
using objrt::Ref;

namespace
{
// The coroutine's step and value: a native coroutine's enumerator (a sealed class)
// directly, any other enumerator through its interface.
objrt::CoroEnumerator* NativeOf(const Task::Enumerator& coroutine)
{
    System::Object* raw = coroutine.Raw();
    return raw && raw->klass() == objrt::CoroEnumerator::StaticClass() ? static_cast<objrt::CoroEnumerator*>(raw)
                                                                          : nullptr;
}

bool StepOf(const Task::Enumerator& coroutine)
{
    if (objrt::CoroEnumerator* native = NativeOf(coroutine))
        return native->MoveNext();
    return coroutine->MoveNext();
}

Ref<System::Object> CurrentOf(const Task::Enumerator& coroutine)
{
    if (objrt::CoroEnumerator* native = NativeOf(coroutine))
        return native->m_Current;
    return coroutine->get_Current();
}
}

int32_t DelayMilliseconds(float delayInSeconds)
{
    float ms = delayInSeconds * 1000.0f;
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(ms))
        return 0;
    // The largest int32_t has no float of its own and rounds up to 2147483648, so the test is
    // against that value: positive values below it fit the cast.
    if (ms >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (ms <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(ms);
}

void Task::ctor()
{
    System::Object::ctor();
    m_taskSpeed = 1.0f;
}

// With no host given, getting the TaskManager may build the whole service host, and after quit it
// can throw instead.
void Task::ctor(Host riziClass)
{
    ctor();
    m_riziClass = riziClass ? riziClass : Host(Service::Get<TaskManager>());
}

void Task::ctor(Host riziClass, Enumerator coroutine, bool immediatelyStart)
{
    ctor(riziClass);
    m_coroutine = coroutine;
    // An immediate start runs the first step inside the constructor, before a caller can attach
    // handlers; pass false to observe the task from its beginning.
    if (immediatelyStart)
        Start();
}

Ref<Task> Task::Create(Enumerator coroutine)
{
    Ref<Task> task = objrt::New<Task>(coroutine);
    return task;
}

Ref<Task> Task::Create(Enumerator coroutine, bool immediatelyStart)
{
    return objrt::New<Task>(coroutine, immediatelyStart);
}

Ref<Task> Task::Create(Host riziClass, Enumerator coroutine, bool immediatelyStart)
{
    return objrt::New<Task>(riziClass, coroutine, immediatelyStart);
}

bool Task::get_Running() { return Load(m_running); }
bool Task::get_Paused() { return Load(m_paused); }
Task::Enumerator Task::get_coroutine() { return m_coroutine; }
void Task::set_coroutine(Enumerator value) { m_coroutine = value; }
Task::Host Task::get_riziClass() { return m_riziClass; }
void Task::set_riziClass(Host value) { m_riziClass = value; }
float Task::get_speed() { return m_taskSpeed; }
void Task::Pause() { Store(m_paused, true); }
void Task::UnPause() { Store(m_paused, false); }
void Task::setSpeed(float targetSpeed) { m_taskSpeed = targetSpeed; }

Ref<VantaEngine::Coroutine> Task::get_UntilDone()
{
    return m_riziClass->StartCoroutine(StillRunning());
}

void Task::Start()
{
    // Must be set before the launch: DoTask runs up to its first yield inside that call and would
    // skip its loop with the flag down.
    Store(m_running, true);
    m_riziClass->StartCoroutineNoHandle(DoTask());
    if (TaskStarted)
        VantaExtensions::DelegateExtensions::InvokeEvent(TaskStarted);
}

void Task::Kill()
{
    // Stored first, so that a DoTask that sees the running flag taken down here also sees the kill
    // and reports true.
    Store(m_wasKilled, true);
    Store(m_running, false);
    Store(m_paused, false);
}

void Task::Kill(float delayInSeconds)
{
    // The captured reference keeps the task alive until the timer fires, even if its owner has
    // dropped it.
    Ref<Task> self(this);
    objrt::threading::Timer::OneShot(DelayMilliseconds(delayInSeconds), [self] {
        objrt::Lock lock(self);
        self->Kill();
    });
}

Coro Task::DoTask()
{
    while (Load(m_running))
    {
        if (Load(m_paused))
        {
            co_yield nullptr;
            continue;
        }
        bool haveNext = false;
        if (m_coroutine)
        {
            try
            {
                haveNext = StepOf(m_coroutine);
            }
            catch (const objrt::ManagedException& e)
            {
                // A failed step leaves haveNext false and so counts as the end of the coroutine:
                // sub-tasks still run and completion follows.
                D::Exception(Ref<System::Exception>(e.Object()), false);
            }
        }
        if (haveNext)
        {
            co_yield CurrentOf(m_coroutine);
            continue;
        }
        // The running flag stays up until the sub-tasks are done, so waiters wait for them too. A
        // kill between steps of the main coroutine leaves the loop before this point.
        if (m_subTaskStack)
            co_yield m_riziClass->StartCoroutine(RunSubTasks());
        Store(m_running, false);
    }
    if (TaskCompleted)
        TaskCompleted->Invoke(Load(m_wasKilled));
}

Coro Task::StillRunning()
{
    while (get_Running())
        co_yield nullptr;
}

Coro Task::RunSubTasks()
{
    // The count is read anew each time, so a sub-task pushed meanwhile runs next; popping leaves
    // nothing for a restart.
    while (m_subTaskStack->get_Count() > 0)
    {
        Ref<Task> subTask = m_subTaskStack->Pop();
        co_yield m_riziClass->StartCoroutine(subTask->StartAsCoroutine());
    }
}

// Unlike Start, this raises no TaskStarted, and its caller can wait for the whole task, nested
// sub-tasks included.
Coro Task::StartAsCoroutine()
{
    Store(m_running, true);
    co_yield m_riziClass->StartCoroutine(DoTask());
}

void Task::AddSubTask(Ref<Task> subTask)
{
    if (!m_subTaskStack)
        m_subTaskStack = objrt::New<System::Collections::Generic::Stack<Ref<Task>>>();
    m_subTaskStack->Push(subTask);
}

Ref<Task> Task::CreateAndAddSubTask(Enumerator coroutine)
{
    // Gets the TaskManager as host, not this task's host, and stays unstarted until RunSubTasks
    // reaches it.
    Ref<Task> task = objrt::New<Task>(Host(nullptr), coroutine, false);
    AddSubTask(task);
    return task;
}

void Task::RemoveSubTask(Ref<Task> subTask)
{
    if (!m_subTaskStack || !m_subTaskStack->Contains(subTask))
        return;
    // Top first; pushed back from the bottom so the others keep their order.
    Ref<objrt::Array<Ref<Task>>> entries = m_subTaskStack->ToArray();
    m_subTaskStack->Clear();
    // With A, B, X, X, C pushed, entries is C, X, X, B, A; removing X pushes A, B, C, which leaves
    // C on top.
    for (int32_t i = entries->Length() - 1; i >= 0; --i)
        if ((*entries)[i].Raw() != subTask.Raw())
            m_subTaskStack->Push((*entries)[i]);
}

Coro Task::logFlow(Ref<System::String> input)
{
    // Nothing is written when the coroutine is created, only when it is first stepped.
    D::Log(input, false);
    co_yield nullptr;
}

Coro Task::warnFlow(Ref<System::String> input)
{
    D::Warn(input, false);
    co_yield nullptr;
}

Coro Task::errorFlow(Ref<System::String> input)
{
    D::Error(input, false);
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::Task, "UlviBase", "Task")
{
    using T = UlviBase::Task;
    using objrt::Ref;
    using E = T::Enumerator;
    using H = T::Host;
    c.Field("m_subTaskStack", &T::m_subTaskStack, Private);
    c.Field("m_running", &T::m_running, Private);
    c.Field("m_paused", &T::m_paused, Private);
    c.Field("m_taskSpeed", &T::m_taskSpeed, Public);
    c.Field("m_wasKilled", &T::m_wasKilled, Private);
    c.Field("m_riziClass", &T::m_riziClass, Private);
    c.Field("m_coroutine", &T::m_coroutine, Private);
    c.Field("TaskStarted", &T::TaskStarted, Private);
    c.Field("TaskCompleted", &T::TaskCompleted, Private);
    // The signature in the template argument picks one of the overloads that share a name.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(H)>(&T::ctor);
    c.Ctor<void(E)>(&T::ctor);
    c.Ctor<void(E, bool)>(&T::ctor);
    c.Ctor<void(H, E, bool)>(&T::ctor);
    c.Method<Ref<T>(E)>("Create", &T::Create, Public);
    c.Method<Ref<T>(E, bool)>("Create", &T::Create, Public);
    c.Method<Ref<T>(H, E, bool)>("Create", &T::Create, Public);
    c.Property("Running", &T::get_Running, nullptr, Public | Virtual);
    c.Property("Paused", &T::get_Paused, nullptr, Public | Virtual);
    c.Property("coroutine", &T::get_coroutine, &T::set_coroutine, Public | Virtual);
    c.Property("riziClass", &T::get_riziClass, &T::set_riziClass, Public | Virtual);
    c.Property("UntilDone", &T::get_UntilDone, nullptr, Public | Virtual);
    c.Property("speed", &T::get_speed, nullptr, Public | Virtual);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("Pause", &T::Pause, Public | Virtual);
    c.Method("UnPause", &T::UnPause, Public | Virtual);
    c.Method("setSpeed", &T::setSpeed, Public | Virtual);
    c.Method<void()>("Kill", &T::Kill, Public | Virtual);
    c.Method<void(float)>("Kill", &T::Kill, Public | Virtual);
    c.Method("DoTask", &T::DoTask, Family | Virtual);
    c.Method("StillRunning", &T::StillRunning, Family | Virtual);
    c.Method("AddSubTask", &T::AddSubTask, Public);
    c.Method("CreateAndAddSubTask", &T::CreateAndAddSubTask, Public);
    c.Method("RemoveSubTask", &T::RemoveSubTask, Public);
    c.Method("StartAsCoroutine", &T::StartAsCoroutine, Public);
    c.Method("RunSubTasks", &T::RunSubTasks, Private);
    c.Method("logFlow", &T::logFlow, Public);
    c.Method("warnFlow", &T::warnFlow, Public);
    c.Method("errorFlow", &T::errorFlow, Public);
}
