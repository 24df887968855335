/*
 * Holds the GUI state that controls read while OnGUI runs, and hands out the control ids that let
 * them recognise themselves from pass to pass. Each pass begins with BeginOnGUI, which rewinds an
 * id list; id requests then walk that list and, on KeyDown, note the neighbours of the focused
 * control for later tab movement. The windows record has one holder at a time, passing between the
 * state and the persistent record through the load and store calls.
 */
#include "runtime/imgui/GUIState.h"

#include "runtime/imgui/GUIWindows.h"

namespace
{
IMGUIState* s_State = nullptr;
GUIGlobalState* s_Global = nullptr;
IMGUIScriptHooks s_ScriptHooks;

const Rectf kNoRect(-1.0f, -1.0f, -1.0f, -1.0f);

bool IsTypeOneOf(int32_t type, std::initializer_list<int32_t> types)
{
    for (int32_t t : types)
        if (t == type)
            return true;
    return false;
}
} // namespace

// ---------------------------------------------------------------------------
// Control-id lists

void GUIIDList::BeginOnGUI()
{
    tabState = 1;
    firstKeyControl = -1;
    lastKeyControl = -1;
    previousKeyControl = -1;
    nextKeyControl = -1;
    hasKeyboardControl = false;
    // Only the cursor rewinds; the kept entries are what give the same ids back in the next pass.
    cursor = 0;
}

// Searches forward from the cursor only, so entries it jumps over are out of reach for the rest of
// the pass. With hints 10, 20, 30 holding ids 5, 6, 7, asking 10 and then 40 appends a new id and
// puts the cursor at the end; asking 20 after that also makes a new id, not 6.
int32_t GUIIDList::GetNext(IMGUIState& state, int32_t hint, bool isKeyboard)
{
    const int32_t count = static_cast<int32_t>(entries.size());
    for (int32_t i = cursor; i < count; ++i)
    {
        if (entries[static_cast<size_t>(i)].hint != hint)
            continue;
        cursor = i + 1;
        if (entries[static_cast<size_t>(i)].id != 0)
            return entries[static_cast<size_t>(i)].id;
        break;
    }
    const int32_t id = state.global->nextControlID++;
    entries.push_back({hint, id, isKeyboard, kNoRect});
    cursor = static_cast<int32_t>(entries.size());
    return id;
}

int32_t GUIIDList::GetControlID(IMGUIState& state, int32_t hint, int32_t focusType)
{
    const InputEvent& event = state.CurrentEvent();
    // Returns before the cursor moves, so a used event neither consumes nor adds entries.
    if (event.type == InputEvent::kUsed)
        return -1;
    const bool isKeyboard = IsKeyboardFocusType(focusType);
    const int32_t id = GetNext(state, hint, isKeyboard);
    // Traces the tab neighbours in call order. For keyboard ids 5, 6, 7 with 6 focused: 5 becomes
    // first and previous, 6 moves tabState to 2, and 7 becomes next and last. Disabled controls
    // are left out, so tab passes over them.
    if (event.type == InputEvent::kKeyDown && state.enabled == 1 && isKeyboard)
    {
        if (tabState == 2)
        {
            nextKeyControl = id;
            tabState = 3;
        }
        else if (tabState == 1)
        {
            if (firstKeyControl == -1)
                firstKeyControl = id;
            if (id == state.keyboardControl)
            {
                tabState = 2;
                hasKeyboardControl = true;
            }
            else
                previousKeyControl = id;
        }
        lastKeyControl = id;
    }
    return id;
}

int32_t GUIIDList::GetControlIDWithRect(IMGUIState& state, int32_t hint, int32_t focusType, const Rectf& rect)
{
    const int32_t id = GetControlID(state, hint, focusType);
    const int32_t type = state.CurrentEvent().type;
    // GetNext leaves the cursor one past the entry it served, hence `cursor - 1`. On a Used event
    // the cursor did not move, and storing would overwrite the rectangle of an earlier control.
    if (type != InputEvent::kLayout && type != InputEvent::kUsed && IsKeyboardFocusType(focusType) && cursor > 0 &&
        cursor <= static_cast<int32_t>(entries.size()))
        entries[static_cast<size_t>(cursor - 1)].rect = rect;
    return id;
}

int32_t FindNextKeyboardControl(const std::vector<GUIIDList*>& lists, bool forward)
{
    const int count = static_cast<int>(lists.size());
    if (count == 0)
        return 0;
    int focused = -1;
    for (int i = 0; i < count; ++i)
        if (lists[static_cast<size_t>(i)]->hasKeyboardControl)
        {
            focused = i;
            break;
        }
    if (forward)
    {
        if (focused >= 0 && lists[static_cast<size_t>(focused)]->nextKeyControl != -1)
            return lists[static_cast<size_t>(focused)]->nextKeyControl;
        // Starts after the focused list and wraps round to it last: with three lists and focus in
        // list 1 the order is 2, 0, 1. A lone list therefore wraps to its own first control.
        const int start = focused >= 0 ? (focused + 1) % count : 0;
        for (int n = 0; n < count; ++n)
        {
            const GUIIDList* list = lists[static_cast<size_t>((start + n) % count)];
            if (list->firstKeyControl != -1)
                return list->firstKeyControl;
        }
        return 0;
    }
    if (focused >= 0 && lists[static_cast<size_t>(focused)]->previousKeyControl != -1)
        return lists[static_cast<size_t>(focused)]->previousKeyControl;
    // Backwards from the list before the focused one, ending with the focused one; or
    // from the last list down to the first.
    const int start = focused >= 0 ? (focused - 1 + count) % count : count - 1;
    // For three lists with focus in list 1 the order is 0, 2, 1. Adding `count` keeps the left
    // side of the remainder from going negative.
    for (int n = 0; n < count; ++n)
    {
        const GUIIDList* list = lists[static_cast<size_t>((start - n + count) % count)];
        if (list->lastKeyControl != -1)
            return list->lastKeyControl;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The state

int32_t IMGUIState::BeginOnGUI(GUIIDList& idList)
{
    currentIDList = &idList;
    color = backgroundColor = contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    enabled = 1;
    changed = 0;
    // A behaviour that sets no depth of its own is sorted at 1, because the dispatcher reads this
    // field after the layout call.
    depth = 1;
    idList.BeginOnGUI();
    return ++onGUIDepth;
}

void IMGUIState::EndOnGUI()
{
    currentIDList = nullptr;
    --onGUIDepth;
}

void IMGUIState::SetEvent(const InputEvent& event)
{
    // The hook goes first because it can repoint currentEvent; the copy below must land in the
    // record that scripts will read.
    if (s_ScriptHooks.makeMasterEventCurrent)
        s_ScriptHooks.makeMasterEventCurrent();
    if (!currentEvent)
        currentEvent = &ownEvent;
    // The caller may pass the current record itself, which needs no copy.
    if (currentEvent != &event)
        *currentEvent = event;
}

void IMGUIState::LoadPersistentState(GUIPersistentState& persistent)
{
    keyboardControl = persistent.keyboardControl;
    showKeyboardFocus = persistent.showKeyboardFocus;
    windows = persistent.windows;
    // Ownership moves with the pointer. Clearing the source leaves one holder, so the windows are
    // not deleted twice.
    persistent.windows = nullptr;
}

void IMGUIState::StorePersistentState(GUIPersistentState& persistent)
{
    persistent.keyboardControl = keyboardControl;
    persistent.showKeyboardFocus = showKeyboardFocus;
    persistent.windows = windows;
    windows = nullptr;
}

void IMGUIState::CycleKeyboardControl(const std::vector<GUIIDList*>& lists, bool forward)
{
    keyboardControl = FindNextKeyboardControl(lists, forward);
}

int32_t IMGUIState::GetControlID(int32_t hint, int32_t focusType)
{
    // Ids given outside OnGUI are not remembered, so the same request gets a different id each
    // time.
    if (!currentIDList)
        return global->nextControlID++;
    return currentIDList->GetControlID(*this, hint, focusType);
}

int32_t IMGUIState::GetControlIDWithRect(int32_t hint, int32_t focusType, const Rectf& rect)
{
    if (!currentIDList)
        return global->nextControlID++;
    return currentIDList->GetControlIDWithRect(*this, hint, focusType, rect);
}

int32_t IMGUIState::GetEventType(const InputEvent& event) const
{
    const int32_t t = event.type;
    // A disabled GUI still has to lay out and draw, so those types pass, as does Used; the rest
    // read as Ignore.
    if (enabled == 0)
        return IsTypeOneOf(t, {InputEvent::kRepaint, InputEvent::kLayout, InputEvent::kUsed}) ? t : InputEvent::kIgnore;
    if (clip.IsMouseInside())
        return t;
    // With the mouse outside the clip only these four types are hidden. Key events, MouseMove and
    // MouseDrag still pass.
    if (IsTypeOneOf(t,
                    {InputEvent::kMouseDown, InputEvent::kMouseUp, InputEvent::kDragUpdated, InputEvent::kDragPerform}))
        return InputEvent::kIgnore;
    return t;
}

int32_t IMGUIState::GetEventTypeForControl(const InputEvent& event, int32_t controlID) const
{
    const int32_t t = event.type;
    const int32_t hot = global->hotControl;
    if (hot == 0)
        return GetEventType(event);
    if (IsTypeOneOf(t, {InputEvent::kKeyDown, InputEvent::kKeyUp, InputEvent::kScrollWheel}))
    {
        if (enabled == 0)
            return InputEvent::kIgnore;
        // Keys reach the hot and the focused control even when the mouse is outside the clip.
        if (clip.IsMouseInside() || controlID == hot || controlID == keyboardControl)
            return t;
        return InputEvent::kIgnore;
    }
    if (IsTypeOneOf(t, {InputEvent::kMouseDown, InputEvent::kMouseUp, InputEvent::kMouseMove, InputEvent::kMouseDrag}))
    {
        if (enabled == 0)
            return InputEvent::kIgnore;
        // The hot control keeps getting mouse events outside its clip, so a drag can leave the
        // area and still see its release. Keyboard focus gives no such right here.
        if (clip.IsMouseInside() || controlID == hot)
            return t;
        return InputEvent::kIgnore;
    }
    // While some control is hot, the remaining types, such as Repaint and Layout, pass unchanged
    // whatever `enabled` says.
    return t;
}

IMGUIState& GetIMGUIState()
{
    return *s_State;
}

IMGUIState* GetIMGUIStatePtr()
{
    return s_State;
}

void CreateIMGUIState()
{
    if (s_State)
        return;
    if (!s_Global)
        s_Global = new GUIGlobalState();
    s_State = new IMGUIState();
    s_State->global = s_Global;
    // Gives CurrentEvent a valid target before the first SetEvent.
    s_State->currentEvent = &s_State->ownEvent;
}

void DestroyIMGUIState()
{
    // Non-null only while a dispatch has the windows on loan; at other times the persistent record
    // owns them.
    if (s_State)
        delete s_State->windows;
    delete s_State;
    s_State = nullptr;
    // The shared record (id counter, hot control, hover) stays for the whole run: a state
    // made again links the same one.
}

void SetIMGUIScriptHooks(const IMGUIScriptHooks* hooks)
{
    s_ScriptHooks = hooks ? *hooks : IMGUIScriptHooks{};
}
