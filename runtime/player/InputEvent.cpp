/*
 * Keeps GUI input events in arrival order and holds the one shared queue behind an atomic pointer,
 * filled at start-up or on first use and emptied at clean-up.
 */
#include "runtime/player/InputEvent.h"

#include "runtime/core/files/InitCleanup.h"

#include <atomic>
#include <mutex>

void InputEventQueue::Post(const InputEvent& event)
{
    if (event.type != InputEvent::kIgnore)
        m_Events.push_back(event);
}

bool InputEventQueue::Take(InputEvent& event)
{
    if (m_Events.empty())
        return false;
    // Moving leaves the front element hollow, so it is popped at once.
    event = std::move(m_Events.front());
    m_Events.pop_front();
    return true;
}

void InputEventQueue::RemoveEvent(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_Events.erase(m_Events.begin() + index);
}

namespace
{
std::atomic<InputEventQueue*> g_InputEventQueue{nullptr};
std::mutex g_InputEventQueueLock;

[[maybe_unused]] void* const g_InputEventQueueRegistration =
    RegisterInitCleanupPair(nullptr, &CreateInputEventQueue, &DestroyInputEventQueue, 0);
}

void CreateInputEventQueue()
{
    std::lock_guard<std::mutex> lock(g_InputEventQueueLock);
    // Tested under the lock, so the start-up step keeps a queue, with its events, that an earlier
    // GetInputEventQueue call made.
    if (!g_InputEventQueue.load(std::memory_order_acquire))
        g_InputEventQueue.store(new InputEventQueue(), std::memory_order_release);
}

void DestroyInputEventQueue()
{
    std::lock_guard<std::mutex> lock(g_InputEventQueueLock);
    // Swapping in null first means a repeated call deletes null, which does nothing.
    delete g_InputEventQueue.exchange(nullptr, std::memory_order_acq_rel);
}

InputEventQueue& GetInputEventQueue()
{
    InputEventQueue* queue = g_InputEventQueue.load(std::memory_order_acquire);
    if (!queue)
    {
        CreateInputEventQueue();
        queue = g_InputEventQueue.load(std::memory_order_acquire);
    }
    return *queue;
}
