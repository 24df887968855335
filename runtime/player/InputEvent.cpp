#include "runtime/player/InputEvent.h"

void InputEventQueue::Post(const InputEvent& event)
{
    if (event.type != InputEvent::kIgnore)
        m_Events.push_back(event);
}

bool InputEventQueue::Take(InputEvent& event)
{
    if (m_Events.empty())
        return false;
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

InputEventQueue& GetInputEventQueue()
{
    static InputEventQueue& queue = *new InputEventQueue();
    return queue;
}
