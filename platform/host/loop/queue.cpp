#include "plat/queue.h"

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
}

size_t MainQueue::Drain()
{
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        tasks.swap(m_Tasks);
    }
    size_t ran = 0;
    for (auto& task : tasks)
    {
        if (task)
            task();
        ++ran;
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
    std::deque<std::function<void()>> tasks;
    std::lock_guard<std::mutex> guard(m_Mutex);
    tasks.swap(m_Tasks);
}
} // namespace plat
