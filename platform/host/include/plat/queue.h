#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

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
    // the next drain. Returns how many ran. Main thread only. An empty queue costs
    // one atomic load: no lock, no allocation.
    size_t Drain();
    size_t Pending();
    // Drops every queued task without running it.
    void Clear();

private:
    std::mutex m_Mutex;
    std::vector<std::function<void()>> m_Tasks;
    // The storage of the last drained batch, kept for the next one.
    std::vector<std::function<void()>> m_Spare;
    std::atomic<size_t> m_Count{0}; // tasks queued, read without the lock
};
} // namespace plat
