/*
 * Keeps lists of running tasks and notices when they end by polling them from coroutines. In the
 * pool, adding to an empty list starts a check pass that drops ended tasks once a frame and
 * finishes when the list is empty, so the next task added starts a new one. The monitor polls only
 * after a caller asks to wait for its tasks, and clears its list at the end. Pause and resume
 * reach the tasks still listed.
 */
#include "game/battle/tasks/TaskPool.h"

#include "game/base/Service.h"
#include "game/ui/Extensions.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;

// The task has to be running already: the check pass treats a task that is not running as ended
// and drops it.
void TaskPool::addTask(Ref<Task> task)
{
    if (!m_taskList)
        m_taskList = objrt::New<TaskList>();
    m_taskList->Add(task);
    // A count of 1 means the list was empty before. From the second task on, the pass already
    // looping picks the newcomer up in its next round.
    if (m_taskList->get_Count() <= 1)
        VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this), checkFlow());
}

Coro TaskPool::checkFlow()
{
    while (m_taskList && m_taskList->get_Count() > 0)
    {
        // The tasks that no longer run leave the list in one pass, the others
        // keep their order.
        int32_t kept = 0;
        int32_t count = m_taskList->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<Task> task = m_taskList->get_Item(i);
            if (!task->get_Running())
                continue;
            if (kept != i)
                m_taskList->set_Item(kept, task);
            ++kept;
        }
        // With A and C running and B ended, C has moved to index 1 and kept is 2, so one entry is
        // cut from index 2.
        if (kept < count)
            m_taskList->RemoveRange(kept, count - kept);
        co_yield nullptr;
    }
}

// Runs a check pass of its own, so the returned coroutine ends once the list is empty.
Ref<VantaEngine::Coroutine> TaskPool::untilDone() { return StartCoroutine(checkFlow()); }

Coro TaskPool::isRunningFlow()
{
    // Only watches: unlike checkFlow it removes nothing, so it ends when a check pass has emptied
    // the list.
    while (m_taskList && m_taskList->get_Count() > 0)
        co_yield nullptr;
}

void TaskPool::pause()
{
    if (m_taskList)
        for (int32_t i = 0; i < m_taskList->get_Count(); ++i)
            m_taskList->get_Item(i)->Pause();
}

void TaskPool::unPause()
{
    if (m_taskList)
        for (int32_t i = 0; i < m_taskList->get_Count(); ++i)
            m_taskList->get_Item(i)->UnPause();
}

void TaskPool::setSpeed(float speed)
{
    if (m_taskList)
        for (int32_t i = 0; i < m_taskList->get_Count(); ++i)
            m_taskList->get_Item(i)->setSpeed(speed);
}

// ---- monitor

void TaskMonitor::ctor() { ctor(Ref<VantaEngine::RiziBehaviour>(UlviBase::Service::Get<UlviBase::TaskManager>())); }

void TaskMonitor::ctor(Ref<VantaEngine::RiziBehaviour> rizi)
{
    System::Object::ctor();
    m_tasks = objrt::New<TaskList>();
    m_rizi = rizi;
}

void TaskMonitor::startMonitorTask(Ref<System::Collections::IEnumerator> corutine)
{
    // The coroutine is started on the monitor's behaviour and its task is listed at once, so a
    // later pause or wait includes it.
    m_tasks->Add(VantaExtensions::CoroutineExtensions::StartTask(m_rizi, corutine));
}

Ref<VantaEngine::Coroutine> TaskMonitor::allTasksDone() { return m_rizi->StartCoroutine(stillRunning()); }

void TaskMonitor::pause()
{
    for (int32_t i = 0; i < m_tasks->get_Count(); ++i)
        m_tasks->get_Item(i)->Pause();
}

void TaskMonitor::unPause()
{
    for (int32_t i = 0; i < m_tasks->get_Count(); ++i)
        m_tasks->get_Item(i)->UnPause();
}

Coro TaskMonitor::stillRunning()
{
    // Set before the first scan so that the loop is entered; with an empty list that scan turns it
    // false.
    m_areRunning = true;
    Ref<TaskList> finishedTaskList = objrt::New<TaskList>();
    while (m_areRunning)
    {
        bool found = false;
        for (int32_t i = 0; i < m_tasks->get_Count(); ++i)
        {
            Ref<Task> task = m_tasks->get_Item(i);
            if (task->get_Running())
            {
                // One running task is enough to keep waiting, so the scan stops here. Ended tasks
                // behind it are collected in a later round.
                found = true;
                break;
            }
            finishedTaskList->Add(task);
        }
        m_areRunning = found;
        // Removal waits until the scan is over, because removing inside it would shift the
        // indices.
        for (int32_t i = 0; i < finishedTaskList->get_Count(); ++i)
            m_tasks->Remove(finishedTaskList->get_Item(i));
        co_yield nullptr;
    }
    co_yield nullptr;
    reset();
}
}

using namespace objrt::attrs;
OBJRT_REGISTER(game::TaskPool, "", "TaskPool")
{
    using T = game::TaskPool;
    c.Field("m_taskList", &T::m_taskList, Private);
}

OBJRT_REGISTER(game::TaskMonitor, "", "TaskMonitor")
{
    using T = game::TaskMonitor;
    c.Field("m_tasks", &T::m_tasks, Private);
    c.Field("m_rizi", &T::m_rizi, Private);
    c.Field("m_areRunning", &T::m_areRunning, Private);
}
