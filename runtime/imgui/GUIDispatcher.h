#pragma once
// The GUI dispatcher: knows every active script behaviour with an OnGUI method and
// sends each event to them. Every event first goes to all of them as a layout event;
// the behaviours are then sorted by the GUI depth their layout pass left (stable, so
// equal depths keep the order in which they were added) and get input front to back
// (lowest depth first) until one uses it, and repaints back to front. Once per frame
// the player loop hands it every queued input event, and once per frame the render
// step asks it for a repaint. Main thread only.
#include "runtime/core/files/PoolNodeAllocator.h"
#include "runtime/imgui/GUIState.h"
#include "runtime/objects/Object.h"
#include "runtime/player/InputEvent.h"

#include <list>
#include <utility>
#include <vector>

// A behaviour's membership in the dispatcher's list. The node lives with the
// behaviour (which unlinks it when it becomes inactive or is destroyed); the
// dispatcher reaches the behaviour through its instance id only, so a behaviour that
// goes away while an event is dispatched is simply skipped.
struct GUIBehaviourNode
{
    GUIBehaviourNode* previous = nullptr;
    GUIBehaviourNode* next = nullptr;
    InstanceID owner = 0;
    // The owner's use-GUI-layout byte, handed to its OnGUI as the use-layout value
    // (read at each event, so a change shows at the next one); layout (1) without one.
    const uint8_t* useLayout = nullptr;

    GUIBehaviourNode() = default;
    GUIBehaviourNode(const GUIBehaviourNode&) = delete;
    GUIBehaviourNode& operator=(const GUIBehaviourNode&) = delete;
    ~GUIBehaviourNode() { Unlink(); }

    bool IsLinked() const { return previous != nullptr; }
    void Unlink();
};

// What the dispatcher calls of the behaviours, installed by the scripting layer.
struct GUIBehaviourCallbacks
{
    // Runs the behaviour's OnGUI for the state's current event; true when the event
    // ended Used. False for a behaviour that no longer exists.
    bool (*doGUI)(InstanceID behaviour, int layoutMode, int skinMode) = nullptr;
    // The behaviour's control-id list, made on first use; null when it no longer exists.
    GUIIDList* (*getIDList)(InstanceID behaviour) = nullptr;
};
void SetGUIBehaviourCallbacks(const GUIBehaviourCallbacks* callbacks);

struct GUIBehaviourEntry
{
    int32_t depth;
    InstanceID behaviour;
    int32_t useLayout;
};

class GUIDispatcher
{
public:
    GUIDispatcher();
    ~GUIDispatcher();
    GUIDispatcher(const GUIDispatcher&) = delete;
    GUIDispatcher& operator=(const GUIDispatcher&) = delete;

    // Appends the node at the end of the list (moving it there when it is listed).
    void AddBehaviour(GUIBehaviourNode& node);
    bool HasBehaviours() const { return m_Head.next != &m_Head; }

    // Player-loop step: every queued event but MouseMove is dispatched front to back;
    // used events leave the queue, the others stay for script consumers.
    void SendQueuedEvents();
    // Render step: the newest queued event, as a Repaint, back to front.
    void Repaint();
    // Sends one event; on return its type is the one the event ended with.
    void DispatchEvent(InputEvent& event, bool frontToBack);

    bool IsMouseUsed() const { return m_MouseUsed; }
    const GUIPersistentState& GetPersistentState() const { return m_Persistent; }
    GUIPersistentState& GetPersistentState() { return m_Persistent; }
    const InputEvent& GetLastEvent() const { return m_LastEvent; }
    // The pool the sorted entries' nodes come from.
    static FixedBlockPool& GetEntryNodePool();
    size_t GetSortedEntryCount() const { return m_SortedEntries.size(); }

private:
    GUIBehaviourNode m_Head; // sentinel of the circular list
    bool m_MouseUsed = false;
    // Rebuilt for every event; its nodes are blocks of the process-wide node pool of their size.
    std::list<GUIBehaviourEntry, SharedNodePoolAllocator<GUIBehaviourEntry>> m_SortedEntries;
    std::vector<std::pair<InstanceID, int32_t>> m_Collected; // owner, use-layout value
    InputEvent m_LastEvent;
    GUIPersistentState m_Persistent;
};

// Creates the GUI state and the dispatcher (a second call does nothing).
void InitGUIDispatcher();
// Destroys both.
void CleanupGUIDispatcher();
GUIDispatcher& GetGUIDispatcher();
GUIDispatcher* GetGUIDispatcherPtr();
