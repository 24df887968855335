#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace plat
{
// The main thread's queue: work posted from any thread (a delayed perform with delay
// 0, a block for the main queue) runs on the main thread when the host loop drains
// the queue, in the order it was posted.
class MainQueue
{
public:
    static MainQueue& Get();

    void Post(std::function<void()> task);
    // Runs the tasks that were queued when the drain began; tasks they post wait for
    // the next drain. Returns how many ran. Main thread only.
    size_t Drain();
    size_t Pending();
    // Drops every queued task without running it.
    void Clear();

private:
    std::mutex m_Mutex;
    std::deque<std::function<void()>> m_Tasks;
};
} // namespace plat
