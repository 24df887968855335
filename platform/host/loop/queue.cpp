#include "plat/queue.h"

#include <utility>

namespace plat
{
MainQueue& MainQueue::Get()
{
    static MainQueue queue;
    return queue;
}

void MainQueue::Post(std::function<void()> task)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Tasks.push_back(std::move(task));
    m_Count.store(m_Tasks.size(), std::memory_order_release);
}

size_t MainQueue::Drain()
{
    // Polled every pass and, while a request is out, in tight loops: an empty queue
    // takes neither the lock the posting threads need nor any memory.
    if (m_Count.load(std::memory_order_acquire) == 0)
        return 0;
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        tasks.swap(m_Spare);
        tasks.swap(m_Tasks);
        m_Count.store(0, std::memory_order_release);
    }
    const size_t ran = tasks.size();
    for (auto& task : tasks)
    {
        if (task)
            task();
    }
    tasks.clear();
    {
        // The batch's storage serves the next batch; a task that drained the queue
        // itself may have left a larger one already.
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (tasks.capacity() > m_Spare.capacity())
            m_Spare.swap(tasks);
    }
    return ran;
}

size_t MainQueue::Pending()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Tasks.size();
}

void MainQueue::Clear()
{
    std::vector<std::function<void()>> tasks;
    std::lock_guard<std::mutex> guard(m_Mutex);
    tasks.swap(m_Tasks);
    m_Count.store(0, std::memory_order_release);
}
} // namespace plat
