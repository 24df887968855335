#pragma once
// Input events for the immediate-mode GUI and the queue it reads them from. The
// platform layer posts mouse, touch and key events; the GUI takes them in order.
// Main thread only.
#include <cstdint>
#include <deque>
#include <string>

struct InputEvent
{
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11,
        kUsed = 12,
        kValidateCommand = 13,
        kExecuteCommand = 14,
        kDragExited = 15,
        kContextClick = 16,
    };

    // Modifier bits (only Shift is read by the native GUI).
    enum Modifiers
    {
        kShift = 1,
        kControl = 2,
        kAlt = 4,
        kCommand = 8,
    };

    int32_t type = kIgnore;
    float mousePositionX = 0.0f; // top-left origin
    float mousePositionY = 0.0f;
    float deltaX = 0.0f;
    float deltaY = 0.0f;
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f; // 1.0 for emulated mouse events
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    std::string commandName; // owned: copies of an event get their own text
};

class InputEventQueue
{
public:
    // Copies the event into the queue unless its type is Ignore.
    void Post(const InputEvent& event);
    bool Empty() const { return m_Events.empty(); }
    size_t Size() const { return m_Events.size(); }
    // The oldest event, removed; false (with `event` untouched) when the queue is empty.
    bool Take(InputEvent& event);
    int GetCount() const { return static_cast<int>(m_Events.size()); }
    // The event at `index`, 0 the oldest; the caller keeps index below GetCount.
    const InputEvent& GetEvent(int index) const { return m_Events[static_cast<size_t>(index)]; }
    // Erases one event, keeping the order of the rest; an index out of range does nothing.
    void RemoveEvent(int index);
    void Clear() { m_Events.clear(); }

private:
    std::deque<InputEvent> m_Events;
};

// The run's one queue: made by the start-up table's step (or by the first call before
// it) and destroyed by its clean-up step.
InputEventQueue& GetInputEventQueue();
void CreateInputEventQueue();
void DestroyInputEventQueue();
