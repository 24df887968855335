#pragma once
// Tasks made of tasks: a node of a linked list of tasks (LinkTask), a list run
// node after node that grows while it runs (LinkListTask), a fixed series
// (SeriesTasks) and a group run side by side (ParallelTasks). Each drives its
// children from a step of its own once per frame: it hands them its speed,
// passes the edges of its pause state on, and kills the running ones when killed.
#include "game/base/Task.h"
#include "System/Collections/Generic/List.h"

namespace UlviBase
{
class LinkTask : public Task
{
    OBJRT_CLASS(LinkTask, Task)

public:
    objrt::Ref<LinkTask> m_nextTask;
    objrt::Ref<Task> m_task;

    void ctor(objrt::Ref<Task> task);
    void ctor(Host riziClass);
    void ctor(Host riziClass, Enumerator coroutine);

    bool get_Running() override { return m_task->get_Running(); }
    bool get_Paused() override { return m_task->get_Paused(); }
    Enumerator get_coroutine() override { return m_task->get_coroutine(); }
    void set_coroutine(Enumerator value) override { m_task->set_coroutine(value); }
    Host get_riziClass() override { return m_task->get_riziClass(); }
    void set_riziClass(Host value) override { m_task->set_riziClass(value); }
    objrt::Ref<VantaEngine::Coroutine> get_UntilDone() override { return m_task->get_UntilDone(); }
    void Start() override;
    void Pause() override { m_task->Pause(); }
    void UnPause() override { m_task->UnPause(); }
    void setSpeed(float targetSpeed) override { m_task->setSpeed(targetSpeed); }
    void Kill() override { m_task->Kill(); }
    void Kill(float delayInSeconds) override { m_task->Kill(delayInSeconds); }
    objrt::Coro StillRunning() override;

    objrt::Ref<Task> get_task() { return m_task; }
    objrt::Ref<LinkTask> get_next() { return m_nextTask; }
    void set_next(objrt::Ref<LinkTask> value) { m_nextTask = value; }
    void setNext(objrt::Ref<LinkTask> next) { m_nextTask = next; }
    void setNext(objrt::Ref<Task> task);
    void setNext(Enumerator coroutine);
};

class LinkListTask : public Task
{
    OBJRT_CLASS(LinkListTask, Task)

public:
    objrt::Ref<LinkTask> m_current;
    objrt::Ref<LinkTask> m_tail;

    void ctor(Host riziClass) { Task::ctor(riziClass); }

    objrt::Ref<LinkTask> get_current() { return m_current; }
    objrt::Ref<LinkTask> get_tail() { return m_tail; }
    bool get_isEmpty() { return !m_current && !m_tail; }

    void addTask(objrt::Ref<Task> task);
    void addTask(objrt::Ref<LinkTask> node);
    void addTask(Enumerator coroutine);
    void addTaskToHead(objrt::Ref<Task> task);
    void addTaskToHead(objrt::Ref<LinkTask> node);
    void addTaskToHead(Enumerator coroutine);
    void removeTail();

    void Start() override;
    objrt::Coro DoTask() override;
    virtual void onChildTaskComplete() {}
    virtual void onChildTaskStart() {}
};

class SeriesTasks : public Task
{
    OBJRT_CLASS(SeriesTasks, Task)

public:
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<Task>>> m_tasks;
    int32_t m_currentTaskIndex;

    void ctor(Host riziClass);

    void addTask(Enumerator coroutine);
    void addTask(objrt::Ref<Task> task);
    int32_t get_taskCnt() { return m_tasks ? m_tasks->get_Count() : 0; }
    int32_t get_currentIndex() { return m_currentTaskIndex; }

    void Start() override;
    objrt::Coro DoTask() override;
};

class ParallelTasks : public Task
{
    OBJRT_CLASS(ParallelTasks, Task)

public:
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<Task>>> m_tasks;

    void ctor(Host riziClass);

    void addTask(objrt::Ref<Task> task);
    void addTask(Enumerator coroutine);
    void dynamicAddTask(Enumerator coroutine);
    void dynamicAddTask(objrt::Ref<Task> task);
    int32_t get_taskCnt() { return m_tasks ? m_tasks->get_Count() : 0; }

    void Start() override;
    objrt::Coro DoTask() override;
};
}
