/*
 * Runs tasks that consist of other tasks, with one coroutine per composite. Start sets m_running
 * and hands DoTask to the host m_riziClass; after that DoTask re-reads m_running and m_paused
 * after its yields, forwards speed and pause changes to running children and yields until the next
 * frame. Clearing m_running from outside is how a run is stopped: DoTask then kills what still
 * runs and drops its references. The linked list wraps its children in LinkTask nodes and can be
 * extended during a run, while the series and the group keep plain tasks in a List that is emptied
 * at the end.
 */
#include "game/base/CompositeTasks.h"

#include "game/base/D.h"
#include "objrt/text.h"

namespace UlviBase
{
using objrt::Coro;
using objrt::Ref;
using System::String;

namespace
{
// Passes the edges of the composite's pause state on to a running child.
inline void PassPause(Task& composite, Task& child, bool previousPause)
{
    // Acts on a change only. With previousPause false and paused true the child is paused once; on
    // the next frame both are true and nothing is sent. A child paused on its own account is
    // therefore not woken every frame by a composite that is not paused.
    bool paused = Task::Load(composite.m_paused);
    if (paused && !previousPause)
        child.Pause();
    else if (!paused && previousPause)
        child.UnPause();
}

// A group's pass over its children in one frame: each running child takes the edges
// of the group's pause state and its speed. True when a child still runs. A plain
// function, so that what it looks at stays out of the group's coroutine frame.
bool DriveChildren(Task& group, System::Collections::Generic::List<Ref<Task>>& tasks, bool previousPause)
{
    bool anyRunning = false;
    // The count is read again on each turn, because dynamicAddTask may lengthen the list during a
    // run.
    for (int32_t i = 0; i < tasks.get_Count(); ++i)
    {
        // Empty entries and finished children are passed over; they do not keep the group alive.
        Task* child = tasks.get_Item(i).Get();
        if (!child || !child->get_Running())
            continue;
        PassPause(group, *child, previousPause);
        child->setSpeed(group.m_taskSpeed);
        anyRunning = true;
    }
    return anyRunning;
}
}

// ---- LinkTask

void LinkTask::ctor(Ref<Task> task)
{
    Task::ctor();
    // The wrapped task must not be null: Running, Pause, Kill and the other forwarding members go
    // straight to it. LinkListTask tests for null before it builds a node.
    m_task = task;
}

void LinkTask::ctor(Host riziClass)
{
    Task::ctor();
    // The inner task gets a host but no coroutine yet; set_coroutine on the node passes one
    // through to it.
    m_task = objrt::New<Task>(riziClass);
}

void LinkTask::ctor(Host riziClass, Enumerator coroutine)
{
    Task::ctor();
    m_task = objrt::New<Task>(riziClass, coroutine, false);
}

void LinkTask::Start()
{
    m_task->setSpeed(m_taskSpeed);
    m_task->Start();
}

Coro LinkTask::StillRunning()
{
    // Polls the wrapped task, as the node has no running state of its own.
    while (m_task->get_Running())
        co_yield nullptr;
}

void LinkTask::setNext(Ref<Task> task)
{
    // Replaces whatever followed this node: after A→B, setNext(C) on A leaves A→C. It changes this
    // node alone; the m_tail of a list that holds the node does not move.
    m_nextTask = objrt::New<LinkTask>(task);
}

void LinkTask::setNext(Enumerator coroutine)
{
    m_nextTask = objrt::New<LinkTask>(Host(nullptr), coroutine);
}

// ---- LinkListTask

void LinkListTask::addTask(Ref<Task> task)
{
    if (task)
        addTask(objrt::New<LinkTask>(task));
}

void LinkListTask::addTask(Ref<LinkTask> node)
{
    // Appends one node. For an empty list, adding A makes it both current and tail; adding B then
    // links A→B and moves only the tail. The node counts as a single one: followers it brings
    // along are replaced by the next append, which writes its m_nextTask.
    if (!node)
        return;
    if (m_tail)
        m_tail->m_nextTask = node;
    else
        m_current = node;
    m_tail = node;
}

void LinkListTask::addTask(Enumerator coroutine)
{
    if (coroutine)
        addTask(objrt::New<LinkTask>(m_riziClass, coroutine));
}

void LinkListTask::addTaskToHead(Ref<Task> task)
{
    if (!task)
        return;
    // An empty list counts as a current node that is not running.
    bool currentRunning = m_current && m_current->get_Running();
    // Describes the list as it stands before the insertion, for example "current is X tail is Y
    // current running True". A missing node gives empty text.
    Ref<String> parts[] = {String::NewUtf8("current is "),
                           m_current ? m_current->ToString() : String::Empty(),
                           String::NewUtf8(" tail is "),
                           m_tail ? m_tail->ToString() : String::Empty(),
                           String::NewUtf8(" current running "),
                           String::NewUtf8(currentRunning ? "True" : "False")};
    Ref<objrt::Array<Ref<String>>> line = objrt::Array<Ref<String>>::New(6);
    for (int32_t i = 0; i < 6; ++i)
        (*line)[i] = parts[i];
    // The false keeps this line out of the queue for the log file.
    D::Error(objrt::text::Concat(line), false);
    addTaskToHead(objrt::New<LinkTask>(task));
}

void LinkListTask::addTaskToHead(Ref<LinkTask> node)
{
    if (!node)
        return;
    // A running task is not displaced: the node goes directly behind it. With A running in A→B,
    // adding X gives A→X→B, and X is next when A ends.
    if (m_current && m_current->get_Running())
    {
        node->m_nextTask = m_current->m_nextTask;
        m_current->m_nextTask = node;
        return;
    }
    // With no running task the node becomes the new front: X before B→C gives X→B→C. In an empty
    // list it is the tail as well, so that a later addTask links behind it.
    node->m_nextTask = m_current;
    if (!m_current)
        m_tail = node;
    m_current = node;
}

void LinkListTask::addTaskToHead(Enumerator coroutine)
{
    // Goes straight to the node form, so no line is logged for a coroutine.
    if (coroutine)
        addTaskToHead(objrt::New<LinkTask>(m_riziClass, coroutine));
}

void LinkListTask::removeTail()
{
    // Cuts off everything behind the current node, not just the last one: A→B→C becomes A. The
    // current task itself is not touched, so it may be running.
    if (!m_current)
        return;
    m_current->m_nextTask = nullptr;
    m_tail = m_current;
}

void LinkListTask::Start()
{
    // The flag has to be set before the coroutine starts, since DoTask takes a cleared m_running
    // as the order to stop and would kill its first child.
    Store(m_running, true);
    m_riziClass->StartCoroutineNoHandle(DoTask());
}

Coro LinkListTask::DoTask()
{
    // An empty list ends without a yield, and the flag is reset so that it does not go on
    // reporting itself as running.
    if (!m_current)
    {
        Store(m_running, false);
        co_return;
    }
    m_current->setSpeed(m_taskSpeed);
    m_current->Start();
    onChildTaskStart();
    // Starting from false makes a list that is already paused show a change on the first pass, so
    // the first child is paused too.
    bool previousPause = false;
    for (;;)
    {
        // A stop takes two passes when a child is running: the first kills it, forgets the chain
        // and yields, the second finds no current node and returns.
        if (!Load(m_running))
        {
            if (m_current && m_current->get_Running())
            {
                m_current->Kill();
                m_current = nullptr;
                m_tail = nullptr;
                co_yield nullptr;
            }
            co_return;
        }
        if (m_current && m_current->get_Running())
        {
            PassPause(*this, *m_current, previousPause);
            previousPause = Load(m_paused);
            m_current->setSpeed(m_taskSpeed);
            co_yield nullptr;
            continue;
        }
        onChildTaskComplete();
        // While paused the finished node stays current and its successor is not started.
        if (Load(m_paused))
        {
            co_yield nullptr;
            continue;
        }
        // The chain is used up. Clearing both ends makes isEmpty true again, so a later addTask
        // begins a new chain; the cleared flag ends the coroutine on the next pass.
        if (!m_current || !m_current->m_nextTask)
        {
            m_current = nullptr;
            m_tail = nullptr;
            Store(m_running, false);
            co_yield nullptr;
            continue;
        }
        // The successor is read before the link is cut, or the rest of the chain would be lost.
        // Cutting it keeps a finished node from holding on to the tasks behind it.
        Ref<LinkTask> next = m_current->m_nextTask;
        m_current->m_nextTask = nullptr;
        m_current = next;
        m_current->setSpeed(m_taskSpeed);
        m_current->Start();
        onChildTaskStart();
        co_yield nullptr;
    }
}

// ---- SeriesTasks

void SeriesTasks::ctor(Host riziClass)
{
    Task::ctor(riziClass);
    m_tasks = objrt::New<System::Collections::Generic::List<Ref<Task>>>();
}

void SeriesTasks::addTask(Enumerator coroutine)
{
    // A task offered during a run is dropped after the error line, not kept for later.
    if (Load(m_running))
    {
        D::Error(String::NewUtf8("[Error]SeriesTask->addTask: can't add task into running ParallelTask"), false);
        return;
    }
    m_tasks->Add(objrt::New<Task>(m_riziClass, coroutine, false));
}

void SeriesTasks::addTask(Ref<Task> task)
{
    if (Load(m_running))
    {
        D::Error(String::NewUtf8("[Error]SeriesTask->addTask: can't add task into running ParallelTask"), false);
        return;
    }
    // Null is left out silently, which lets DoTask use this entry without a test.
    if (task)
        m_tasks->Add(task);
}

void SeriesTasks::Start()
{
    Store(m_running, true);
    // Without a host there is nothing to start DoTask on, so the series is killed at once.
    if (!m_riziClass)
    {
        Kill();
        return;
    }
    m_riziClass->StartCoroutineNoHandle(DoTask());
}

Coro SeriesTasks::DoTask()
{
    if (get_taskCnt() == 0)
    {
        Store(m_running, false);
        co_return;
    }
    // The local index drives the run and m_currentTaskIndex shows it to callers. Both step
    // together, so after three tasks the member has gone 0, 1, 2 and stands at 3.
    int32_t index = 0;
    m_currentTaskIndex = 0;
    Ref<Task> current = m_tasks->get_Item(0);
    current->setSpeed(m_taskSpeed);
    current->Start();
    bool previousPause = false;
    while (Load(m_running))
    {
        if (current->get_Running())
        {
            PassPause(*this, *current, previousPause);
            previousPause = Load(m_paused);
            current->setSpeed(m_taskSpeed);
            co_yield nullptr;
        }
        else if (Load(m_paused))
        {
            // The current task has ended but the series is paused, so it waits here without
            // advancing.
            co_yield nullptr;
        }
        else
        {
            ++index;
            ++m_currentTaskIndex;
            if (index < m_tasks->get_Count())
            {
                current = m_tasks->get_Item(index);
                current->setSpeed(m_taskSpeed);
                current->Start();
            }
            else
            {
                Store(m_running, false);
            }
            co_yield nullptr;
        }
    }
    // True only if m_running was cleared from outside; a series that reached its end has no
    // running task left.
    if (current->get_Running())
    {
        current->Kill();
        co_yield nullptr;
    }
    // The tasks are used once: a series has to be filled again before another Start, which would
    // otherwise find it empty and end.
    m_tasks->Clear();
}

// ---- ParallelTasks

void ParallelTasks::ctor(Host riziClass)
{
    Task::ctor(riziClass);
    m_tasks = objrt::New<System::Collections::Generic::List<Ref<Task>>>();
}

void ParallelTasks::addTask(Ref<Task> task)
{
    if (Load(m_running))
    {
        D::Error(String::NewUtf8("[Error]ParallelTasks->addTask: can't add task into running ParallelTask"), false);
        return;
    }
    if (task)
        m_tasks->Add(task);
}

void ParallelTasks::addTask(Enumerator coroutine)
{
    if (Load(m_running))
    {
        D::Error(String::NewUtf8("[Error]ParallelTasks->addTask: can't add task into running ParallelTask"), false);
        return;
    }
    m_tasks->Add(objrt::New<Task>(m_riziClass, coroutine, false));
}

void ParallelTasks::dynamicAddTask(Enumerator coroutine)
{
    // Unlike addTask this works during a run and starts the task immediately. The group's speed
    // reaches it with the next DriveChildren pass.
    Ref<Task> task = objrt::New<Task>(m_riziClass, coroutine, false);
    m_tasks->Add(task);
    task->Start();
}

void ParallelTasks::dynamicAddTask(Ref<Task> task)
{
    if (!task)
        return;
    m_tasks->Add(task);
    task->Start();
}

void ParallelTasks::Start()
{
    Store(m_running, true);
    m_riziClass->StartCoroutineNoHandle(DoTask());
}

Coro ParallelTasks::DoTask()
{
    if (get_taskCnt() == 0)
    {
        Store(m_running, false);
        co_return;
    }
    // The children are started in list order within the same frame, each with the group's speed
    // set first.
    for (int32_t i = 0; i < m_tasks->get_Count(); ++i)
    {
        Ref<Task> child = m_tasks->get_Item(i);
        child->setSpeed(m_taskSpeed);
        child->Start();
    }
    bool previousPause = false;
    while (Load(m_running))
    {
        const bool hasTaskRunning = DriveChildren(*this, *m_tasks.Get(), previousPause);
        // Updated only after the whole pass, so that every running child sees the same change of
        // the pause state.
        previousPause = Load(m_paused);
        co_yield nullptr;
        // The result is applied after the yield, so the group still counts as running for one
        // frame after a pass that found no running child.
        if (!hasTaskRunning)
            Store(m_running, false);
    }
    // Does nothing after a normal end; after a stop from outside it kills the children that are
    // left.
    for (int32_t i = 0; i < m_tasks->get_Count(); ++i)
    {
        Ref<Task> child = m_tasks->get_Item(i);
        if (child && child->get_Running())
            child->Kill();
    }
    co_yield nullptr;
    m_tasks->Clear();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::LinkTask, "UlviBase", "LinkTask")
{
    using T = UlviBase::LinkTask;
    using objrt::Ref;
    using E = T::Enumerator;
    using H = T::Host;
    // The flags are the access that the runtime reports. The C++ members themselves are public.
    c.Field("m_nextTask", &T::m_nextTask, Private);
    c.Field("m_task", &T::m_task, Private);
    // Overloaded members need their signature written out, since &T::ctor alone does not say which
    // one is meant.
    c.Ctor<void(Ref<UlviBase::Task>)>(&T::ctor);
    c.Ctor<void(H)>(&T::ctor);
    c.Ctor<void(H, E)>(&T::ctor);
    c.Property("Running", &T::get_Running, nullptr, Public | Virtual);
    // A null setter makes the property read-only.
    c.Property("Paused", &T::get_Paused, nullptr, Public | Virtual);
    c.Property("coroutine", &T::get_coroutine, &T::set_coroutine, Public | Virtual);
    c.Property("riziClass", &T::get_riziClass, &T::set_riziClass, Public | Virtual);
    c.Property("UntilDone", &T::get_UntilDone, nullptr, Public | Virtual);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("Pause", &T::Pause, Public | Virtual);
    c.Method("UnPause", &T::UnPause, Public | Virtual);
    c.Method("setSpeed", &T::setSpeed, Public | Virtual);
    c.Method<void()>("Kill", &T::Kill, Public | Virtual);
    c.Method<void(float)>("Kill", &T::Kill, Public | Virtual);
    c.Method("StillRunning", &T::StillRunning, Family | Virtual);
    c.Property("task", &T::get_task, nullptr, Public);
    c.Property("next", &T::get_next, &T::set_next, Public);
    c.Method<void(Ref<T>)>("setNext", &T::setNext, Public);
    c.Method<void(Ref<UlviBase::Task>)>("setNext", &T::setNext, Public);
    c.Method<void(E)>("setNext", &T::setNext, Public);
}

OBJRT_REGISTER(UlviBase::LinkListTask, "UlviBase", "LinkListTask")
{
    using T = UlviBase::LinkListTask;
    using objrt::Ref;
    using E = T::Enumerator;
    c.Field("m_current", &T::m_current, Private);
    c.Field("m_tail", &T::m_tail, Private);
    c.Ctor(&T::ctor);
    c.Property("current", &T::get_current, nullptr, Public);
    c.Property("tail", &T::get_tail, nullptr, Public);
    c.Property("isEmpty", &T::get_isEmpty, nullptr, Public);
    c.Method<void(Ref<UlviBase::Task>)>("addTask", &T::addTask, Public);
    c.Method<void(Ref<UlviBase::LinkTask>)>("addTask", &T::addTask, Public);
    c.Method<void(E)>("addTask", &T::addTask, Public);
    c.Method<void(Ref<UlviBase::Task>)>("addTaskToHead", &T::addTaskToHead, Public);
    c.Method<void(Ref<UlviBase::LinkTask>)>("addTaskToHead", &T::addTaskToHead, Public);
    c.Method<void(E)>("addTaskToHead", &T::addTaskToHead, Public);
    c.Method("removeTail", &T::removeTail, Public);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("DoTask", &T::DoTask, Family | Virtual);
    // The two hooks are empty in this class and virtual, for subclasses that react to the start
    // and end of a child.
    c.Method("onChildTaskComplete", &T::onChildTaskComplete, Family | Virtual);
    c.Method("onChildTaskStart", &T::onChildTaskStart, Family | Virtual);
}

OBJRT_REGISTER(UlviBase::SeriesTasks, "UlviBase", "SeriesTasks")
{
    using T = UlviBase::SeriesTasks;
    using objrt::Ref;
    using E = T::Enumerator;
    c.Field("m_tasks", &T::m_tasks, Private);
    c.Field("m_currentTaskIndex", &T::m_currentTaskIndex, Private);
    c.Ctor(&T::ctor);
    c.Method<void(E)>("addTask", &T::addTask, Public);
    c.Method<void(Ref<UlviBase::Task>)>("addTask", &T::addTask, Public);
    c.Property("taskCnt", &T::get_taskCnt, nullptr, Public);
    c.Property("currentIndex", &T::get_currentIndex, nullptr, Public);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("DoTask", &T::DoTask, Family | Virtual);
}

OBJRT_REGISTER(UlviBase::ParallelTasks, "UlviBase", "ParallelTasks")
{
    using T = UlviBase::ParallelTasks;
    using objrt::Ref;
    using E = T::Enumerator;
    c.Field("m_tasks", &T::m_tasks, Private);
    c.Ctor(&T::ctor);
    c.Method<void(Ref<UlviBase::Task>)>("addTask", &T::addTask, Public);
    c.Method<void(E)>("addTask", &T::addTask, Public);
    c.Method<void(E)>("dynamicAddTask", &T::dynamicAddTask, Public);
    c.Method<void(Ref<UlviBase::Task>)>("dynamicAddTask", &T::dynamicAddTask, Public);
    c.Property("taskCnt", &T::get_taskCnt, nullptr, Public);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("DoTask", &T::DoTask, Family | Virtual);
}
