#pragma once
// Where the started tasks of a unit, the battle control or the camera are parked
// (TaskPool): ended tasks are dropped, and pause, resume and speed reach the
// rest. A monitor watches a list of tasks until none runs (TaskMonitor).
#include "api/Behaviours.h"
#include "game/base/Task.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class TaskPool : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TaskPool, VantaEngine::RiziBehaviour)

public:
    using TaskList = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;
    objrt::Ref<TaskList> m_taskList;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }

    // Parks a task its caller has started; the first task of an empty pool
    // starts a check pass, whose first step runs here.
    void addTask(objrt::Ref<UlviBase::Task> task);
    objrt::Coro checkFlow();
    objrt::Ref<VantaEngine::Coroutine> untilDone();
    bool isEmpty() { return !m_taskList || m_taskList->get_Count() == 0; }
    objrt::Coro isRunningFlow();
    void pause();
    void unPause();
    void setSpeed(float speed);
};

class TaskMonitor : public System::Object
{
    OBJRT_CLASS(TaskMonitor, System::Object)

public:
    using TaskList = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;
    objrt::Ref<TaskList> m_tasks;
    objrt::Ref<VantaEngine::RiziBehaviour> m_rizi;
    objrt::Bool m_areRunning;

    void ctor();
    void ctor(objrt::Ref<VantaEngine::RiziBehaviour> rizi);

    void addTask(objrt::Ref<UlviBase::Task> task) { m_tasks->Add(task); }
    void startMonitorTask(objrt::Ref<System::Collections::IEnumerator> corutine);
    int32_t count() { return m_tasks->get_Count(); }
    bool areRunning() { return m_areRunning; }
    objrt::Ref<VantaEngine::Coroutine> allTasksDone();
    void reset() { m_tasks->Clear(); }
    void pause();
    void unPause();
    objrt::Coro stillRunning();
};
}
