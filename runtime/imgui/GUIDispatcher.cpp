/*
 * Runs each input event through the listed behaviours in two passes, first as a Layout event to
 * learn depths, then as the real event in depth order. DispatchEvent is the core; SendQueuedEvents
 * feeds it copies of queued input and Repaint feeds it the last remembered event. Keyboard focus
 * and the windows record live in m_Persistent between events and move into the shared GUI state
 * for the length of one dispatch. InitGUIDispatcher must run before GetGUIDispatcher is used.
 */
#include "runtime/imgui/GUIDispatcher.h"

#include "runtime/imgui/GUIWindows.h"

#include "runtime/player/InputManager.h"
#include "runtime/player/UserAuthorization.h"

#include <algorithm>
#include <iterator>

namespace
{
GUIDispatcher* s_Dispatcher = nullptr;
GUIBehaviourCallbacks s_Callbacks;

constexpr int kLayoutModeLayout = 1;
constexpr int kSkinModeGame = 0;
constexpr uint16_t kTabCharacter = 9;
constexpr uint16_t kBackTabCharacter = 25;

bool HasModalWindow(const IMGUIState& state)
{
    return state.windows && state.windows->modalWindow;
}

GUIIDList* GetFocusedWindowIDList(IMGUIState& state)
{
    GUIWindow* window = GetFocusedWindow(state);
    return window ? &window->idList : nullptr;
}

bool DoGUI(InstanceID behaviour, int32_t useLayout)
{
    // Without an installed callback the answer is false, which callers read as "event not used",
    // so dispatch carries on to the next behaviour.
    return s_Callbacks.doGUI ? s_Callbacks.doGUI(behaviour, useLayout, kSkinModeGame) : false;
}

int32_t UseLayoutOf(const GUIBehaviourNode& node)
{
    return node.useLayout ? *node.useLayout : kLayoutModeLayout;
}
} // namespace

void GUIBehaviourNode::Unlink()
{
    // A null `previous` marks an unlinked node, so repeated calls and the destructor's call do
    // nothing.
    if (!previous)
        return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

void SetGUIBehaviourCallbacks(const GUIBehaviourCallbacks* callbacks)
{
    s_Callbacks = callbacks ? *callbacks : GUIBehaviourCallbacks{};
}

FixedBlockPool& GUIDispatcher::GetEntryNodePool()
{
    return GetSharedNodePool<sizeof(std::_List_node<GUIBehaviourEntry>)>();
}

GUIDispatcher::GUIDispatcher()
{
    // An empty list is the sentinel pointing at itself, which lets insertion and removal work
    // without null checks.
    m_Head.previous = m_Head.next = &m_Head;
}

GUIDispatcher::~GUIDispatcher()
{
    // Leave every behaviour's node unlinked, then the sentinel.
    while (m_Head.next != &m_Head)
        m_Head.next->Unlink();
    m_Head.previous = m_Head.next = nullptr;
    // Between events the persistent record owns the windows; during one, the GUI state holds the
    // pointer.
    delete m_Persistent.windows;
    m_Persistent.windows = nullptr;
}

void GUIDispatcher::AddBehaviour(GUIBehaviourNode& node)
{
    // A node that is already listed must leave its old neighbours first, or they would keep
    // pointing at it.
    node.Unlink();
    node.previous = m_Head.previous;
    node.next = &m_Head;
    m_Head.previous->next = &node;
    m_Head.previous = &node;
}

void GUIDispatcher::SendQueuedEvents()
{
    InputEventQueue& queue = GetInputEventQueue();
    // Taken before dispatch, so it holds the event as it arrived. A MouseMove counts here although
    // the loop below skips it, and an empty queue keeps the event of an earlier frame for Repaint.
    if (queue.GetCount() > 0)
        m_LastEvent = queue.GetEvent(queue.GetCount() - 1);
    std::vector<int> used;
    for (int i = 0; i < queue.GetCount(); ++i)
    {
        // Dispatch writes the final type into its argument, so a copy keeps the queued event
        // intact for other readers.
        InputEvent copy = queue.GetEvent(i);
        if (copy.type == InputEvent::kMouseMove)
            continue;
        DispatchEvent(copy, true);
        if (copy.type == InputEvent::kUsed)
            used.push_back(i);
    }
    // Removal runs from the highest index down so the remaining indices stay valid: with 1 and 3
    // used, removing 1 first would shift 3 to 2.
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        queue.RemoveEvent(*it);
}

void GUIDispatcher::Repaint()
{
    if (InputManager* input = GetInputManager())
        input->ClearInputResetFlag();
    InputEvent copy = m_LastEvent;
    copy.type = InputEvent::kRepaint;
    DispatchEvent(copy, false);
}

void GUIDispatcher::DispatchEvent(InputEvent& event, bool frontToBack)
{
    // A pending authorization request shows its dialog (whose OnGUI joins this pass);
    // once answered, the dialog goes with the next event.
    GetUserAuthorizationState().GetDialogBehaviour();
    IMGUIState& state = GetIMGUIState();
    state.SetEvent(event);
    // With nobody listening, the persistent state is never lent out, so keyboard focus and windows
    // stay as they were.
    if (!HasBehaviours())
    {
        m_MouseUsed = false;
        return;
    }
    state.LoadPersistentState(m_Persistent);
    InputEvent& current = state.CurrentEvent();
    const int32_t arrivedType = current.type;

    // Noted before any pass runs, because behaviours can change the event's type. The character
    // only marks the event as a tab; Shift alone picks the direction.
    int tabDirection = 0;
    if (current.type == InputEvent::kKeyDown &&
        (current.character == kTabCharacter || current.character == kBackTabCharacter))
        tabDirection = (current.modifiers & InputEvent::kShift) ? -1 : 1;

    // Layout pass, over a snapshot of the list: behaviours may add or remove
    // themselves while it runs.
    m_Collected.clear();
    for (GUIBehaviourNode* node = m_Head.next; node != &m_Head; node = node->next)
        m_Collected.emplace_back(node->owner, UseLayoutOf(*node));
    const bool hasModal = HasModalWindow(state);
    m_SortedEntries.clear();
    if (!m_Collected.empty())
    {
        state.CurrentEvent().type = InputEvent::kLayout;
        BeginWindows(state, true, !hasModal);
        for (const auto& [behaviour, useLayout] : m_Collected)
        {
            DoGUI(behaviour, useLayout);
            m_SortedEntries.push_back({state.depth, behaviour, useLayout});
        }
        state.clip.BeginOnGUI(state.CurrentEvent());
        EndWindows(state, !hasModal);
        state.clip.EndOnGUI(state.CurrentEvent());
        // A list's sort is stable: behaviours of one depth keep their order.
        m_SortedEntries.sort([](const GUIBehaviourEntry& a, const GUIBehaviourEntry& b) { return a.depth < b.depth; });
        // Undoes the Layout type, and any Used mark left by the layout pass, so the second pass
        // sees the event as it arrived.
        state.CurrentEvent().type = arrivedType;
    }

    const int count = static_cast<int>(m_SortedEntries.size());
    bool used = false;
    if (frontToBack)
    {
        state.mouseUsed = m_MouseUsed ? 1 : 0;
        bool windowsDone = false;
        auto next = m_SortedEntries.begin();
        for (int j = 1; j <= count && !used; ++j, ++next)
        {
            const GUIBehaviourEntry entry = *next;
            bool endWindows = false;
            // Windows sit between depths 0 and 1. With depths 0, 1, 2 they get the event just
            // before the second behaviour, and not at all if the first used it. A modal window
            // moves them ahead of everyone, and the last entry is the fallback when all depths are
            // below 1.
            if (!windowsDone && (hasModal || j == count || entry.depth >= 1))
            {
                BeginWindows(state, true, !hasModal);
                windowsDone = endWindows = true;
            }
            used = DoGUI(entry.behaviour, entry.useLayout);
            if (endWindows)
                EndWindows(state, !hasModal);
        }
        // A press that no behaviour used takes the keyboard focus away.
        if (arrivedType == InputEvent::kMouseDown && !used)
            state.keyboardControl = 0;
        if (arrivedType == InputEvent::kMouseDown || arrivedType == InputEvent::kMouseUp)
            state.mouseUsed |= used ? 1 : 0;
    }
    else
    {
        // Each repaint starts the mouse-used flag afresh; between repaints, presses and releases
        // only add to it.
        state.mouseUsed = 0;
        m_MouseUsed = false;
        BeginWindows(state, true, !hasModal);
        bool windowsDone = false;
        // Back to front: from the last entry; `previous` is the entry before the current one.
        auto current = m_SortedEntries.end();
        for (int j = 1; j <= count; ++j)
        {
            --current;
            DoGUI(current->behaviour, current->useLayout);
            // Mirrors the input order: depths 0, 1, 2 draw as 2, 1, windows, 0. Testing `j ==
            // count` first keeps std::prev from stepping before the first entry.
            if (!windowsDone && (j == count || std::prev(current)->depth < 1))
            {
                state.clip.BeginOnGUI(state.CurrentEvent());
                EndWindows(state, !hasModal);
                state.clip.EndOnGUI(state.CurrentEvent());
                windowsDone = true;
            }
        }
        // Drawn after every behaviour, so the modal window ends up on top.
        if (hasModal)
        {
            state.clip.BeginOnGUI(state.CurrentEvent());
            RepaintModalWindow(state);
            state.clip.EndOnGUI(state.CurrentEvent());
        }
    }

    // Relies on the key fields the id lists recorded during the KeyDown pass just finished. A
    // focused window confines tabbing to its own controls; otherwise it runs through the
    // behaviours in depth order.
    if (tabDirection != 0 && !used && !m_SortedEntries.empty())
    {
        std::vector<GUIIDList*> lists;
        if (GUIIDList* window = GetFocusedWindowIDList(state))
            lists.push_back(window);
        else if (s_Callbacks.getIDList)
            for (const GUIBehaviourEntry& entry : m_SortedEntries)
                if (GUIIDList* list = s_Callbacks.getIDList(entry.behaviour))
                    lists.push_back(list);
        if (!lists.empty())
            state.CycleKeyboardControl(lists, tabDirection == 1);
    }

    state.StorePersistentState(m_Persistent);
    if (m_Persistent.windows)
        ReleaseWindowScriptReferences(m_Persistent.windows);
    m_MouseUsed = state.mouseUsed != 0;
    event.type = state.CurrentEvent().type;
}

void InitGUIDispatcher()
{
    CreateIMGUIState();
    if (!s_Dispatcher)
        s_Dispatcher = new GUIDispatcher();
}

void CleanupGUIDispatcher()
{
    // The dispatcher frees the windows it holds; the state's own pointer is null between events,
    // so the next call does not free them again.
    delete s_Dispatcher;
    s_Dispatcher = nullptr;
    DestroyIMGUIState();
}

GUIDispatcher& GetGUIDispatcher()
{
    return *s_Dispatcher;
}

GUIDispatcher* GetGUIDispatcherPtr()
{
    return s_Dispatcher;
}
