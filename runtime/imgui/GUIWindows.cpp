/*
 * Keeps a list of immediate-mode GUI windows plus at most one modal window, and runs their script
 * functions at a suitable point of an event. DoWindow just records a declaration; the function
 * runs later, through OnGUI. BeginWindows comes first and hands input to one target window, the
 * DoWindow calls follow, and EndWindows lays out or draws the listed windows. RepaintModalWindow
 * then draws the modal one on top. During Layout, listed windows that were not declared again
 * between BeginWindows and EndWindows are deleted. Window functions may call back into this code,
 * so the record can change while a window runs.
 */
#include "runtime/imgui/GUIWindows.h"

#include "runtime/core/files/Log.h"
#include "runtime/imgui/GUIClip.h"

#include <algorithm>

namespace
{
GUIWindowScriptHooks s_Hooks;
// Set by DragWindow on mouse down and read on later drag events. One pair is enough because a drag
// is tied to the single hot control.
Vector2f s_DragOffset{0, 0};
Vector2f s_DragSize{0, 0};

// The left and top edges count as inside, the right and bottom ones do not. With x 10 and width 5,
// 14.9 hits and 15 misses, so windows placed edge to edge never both claim a point, and an empty
// rectangle contains nothing.
bool Inside(const Rectf& r, float x, float y)
{
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

void LogWindowError(const char* message, const char* file, int line)
{
    LogEngineMessage(message, 0, file, line, kLogError, nullptr, 0);
}

// Zero stands for no object, and Target turns it back into null. The strong handle keeps the
// object alive until ReleaseScriptReferences frees it.
ScriptingGCHandle Take(ScriptingObjectPtr object)
{
    return object ? ScriptingGCHandleNew(object, kGCHandleStrong) : 0;
}

ScriptingObjectPtr Target(ScriptingGCHandle handle)
{
    return handle ? ScriptingGCHandleGetTarget(handle) : nullptr;
}

// The GUI values the windows' steps change, put back when the step ends.
struct SavedGUIValues
{
    explicit SavedGUIValues(IMGUIState& state)
        : state(state), matrix(state.clip.GetMatrix()), color(state.color), backgroundColor(state.backgroundColor),
          contentColor(state.contentColor), enabled(state.enabled)
    {
    }
    // No destructor does this, so a path that leaves after changing GUI values must call it
    // itself. The matrix goes through SetMatrix because the current event has to follow the
    // change.
    void Restore()
    {
        state.clip.SetMatrix(state.CurrentEvent(), matrix);
        state.color = color;
        state.backgroundColor = backgroundColor;
        state.contentColor = contentColor;
        state.enabled = enabled;
    }
    IMGUIState& state;
    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    int32_t enabled;
};

// Windows run their functions inside a clip; the step begins one for the event when
// no OnGUI call has it open.
struct ClipScope
{
    ClipScope(IMGUIState& state, bool begin) : state(state), begun(begin)
    {
        if (begun)
            state.clip.BeginOnGUI(state.CurrentEvent());
    }
    ~ClipScope()
    {
        if (begun)
            state.clip.EndOnGUI(state.CurrentEvent());
    }
    IMGUIState& state;
    // Remembers whether this scope opened the clip, so that one belonging to a running OnGUI call
    // is left open.
    bool begun;
};

bool IsMouseMoveType(int type)
{
    return type == InputEvent::kMouseUp || type == InputEvent::kMouseMove || type == InputEvent::kMouseDrag;
}
} // namespace

void SetGUIWindowScriptHooks(const GUIWindowScriptHooks* hooks)
{
    // The hooks are copied, so the caller's struct need not outlive the call. Null puts the
    // default hooks back.
    s_Hooks = hooks ? *hooks : GUIWindowScriptHooks{};
}

GUIWindow::GUIWindow()
{
    matrix.SetIdentity();
}

GUIWindow::~GUIWindow()
{
    ReleaseScriptReferences();
}

// Zeroing the handles matters as much as freeing them: BeginWindows skips a window whose function
// is zero, and a freed handle must not be used or freed again.
void GUIWindow::ReleaseScriptReferences()
{
    for (ScriptingGCHandle* handle : {&function, &skin, &style})
    {
        ScriptingGCHandleFree(*handle);
        *handle = 0;
    }
}

// Runs with the GUI values DoWindow captured, not those current now. Colors, enabled state and
// matrix are left changed on return, which is why callers wrap it in SavedGUIValues.
void GUIWindow::OnGUI(IMGUIState& state)
{
    InputEvent& event = state.CurrentEvent();
    GUIWindowState& record = *state.windows;
    state.color = color;
    state.backgroundColor = backgroundColor;
    state.contentColor = contentColor;
    state.enabled = enabled ? 1 : 0;
    // Must come before the mouse test below, since rect is expressed in the space of this matrix.
    state.clip.SetMatrix(event, matrix);
    record.currentWindow = this;
    const bool repaint = event.type == InputEvent::kRepaint;
    const bool mouseInside = Inside(rect, event.mousePositionX, event.mousePositionY);
    if (repaint && mouseInside)
        state.mouseUsed = 1;
    const bool focused = record.GetFocusedWindow() == this;
    const int32_t savedShowFocus = state.showKeyboardFocus;
    // The title shows focus only if the window is focused and keyboard focus was being shown
    // already. The window function further down gets the plain focused flag instead.
    state.showKeyboardFocus = focused && savedShowFocus ? 1 : 0;
    const GUIStyle* windowStyle = style && s_Hooks.nativeStyle ? s_Hooks.nativeStyle(Target(style)) : nullptr;
    if (windowStyle && repaint)
    {
        GUIContent title;
        title.m_Text = UTF16String(titleText.text(), titleText.length());
        title.m_Tooltip = UTF16String(titleTooltip.text(), titleTooltip.length());
        title.m_Image = titleImage;
        windowStyle->Draw(state, rect, title, mouseInside, false, focused, false);
    }
    state.clip.Push(event, rect, Vector2f(0, 0), Vector2f(0, 0), false);
    // A window has its own ID list, so its control IDs do not depend on what the surrounding GUI
    // declares. The outer list is put back afterwards.
    GUIIDList* savedList = state.currentIDList;
    state.BeginOnGUI(idList);
    state.showKeyboardFocus = focused ? 1 : 0;
    if (s_Hooks.callWindowDelegate)
        s_Hooks.callWindowDelegate(Target(function), id, Target(skin), forceRect ? 1 : 0, rect.width, rect.height,
                                   Target(style));
    state.EndOnGUI();
    state.currentIDList = savedList;
    // A window function may have replaced the event's record; pop on the current one.
    state.clip.Pop(state.CurrentEvent());
    record.currentWindow = nullptr;
    state.showKeyboardFocus = savedShowFocus;
}

GUIWindowState::~GUIWindowState()
{
    // A window is either in the list or the modal one, never both, so nothing is deleted twice.
    // DoWindow keeps this true when it makes a listed window modal.
    for (GUIWindow* window : windows)
        delete window;
    delete modalWindow;
}

GUIWindow* GUIWindowState::FindWindow(int32_t id) const
{
    for (GUIWindow* window : windows)
        if (window->id == id)
            return window;
    return modalWindow && modalWindow->id == id ? modalWindow : nullptr;
}

GUIWindow* GUIWindowState::GetFocusedWindow() const
{
    // The value -1 means no focus, so a window declared with that id never counts as focused.
    return focusedWindowId == -1 ? nullptr : FindWindow(focusedWindowId);
}

// Puts the lowest depth, the front window, first and renumbers from 0. If A, B, C have depths 0,
// 1, 2 and C is clicked, BeginWindows gives it -1 and the result is C 0, A 1, B 2. Windows of
// equal depth keep their order.
void GUIWindowState::SortWindows()
{
    std::stable_sort(windows.begin(), windows.end(),
                     [](const GUIWindow* a, const GUIWindow* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = static_cast<int32_t>(i);
    needsSort = false;
}

Rectf DoWindow(IMGUIState& state, int32_t id, const Rectf& clientRect, ScriptingObjectPtr function,
               const GUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect,
               bool isModal)
{
    if (!state.windows)
        state.windows = new GUIWindowState();
    GUIWindowState& record = *state.windows;
    GUIWindow* window = nullptr;
    auto listed = std::find_if(record.windows.begin(), record.windows.end(),
                               [id](const GUIWindow* w) { return w->id == id; });
    if (listed != record.windows.end())
    {
        window = *listed;
        if (isModal && !record.modalWindow)
        {
            // Leaves the list before becoming modal, so the window keeps a single owner. Its
            // state, such as rect and ID list, carries over.
            record.windows.erase(listed);
            record.needsSort = true;
            record.modalWindow = window;
        }
        else if (isModal)
            LogWindowError("Attempting to show modal windows at once; the newer windows will not be modal",
                           "Runtime/IMGUI/GUIWindows", 183);
    }
    else if (record.modalWindow && record.modalWindow->id == id)
        window = record.modalWindow;
    else
    {
        if (isModal && record.modalWindow)
        {
            // Nothing is created here, and the caller gets its own rectangle back. A window
            // already in the list is instead kept as an ordinary one.
            LogWindowError("You cannot show two modal windows at once", "Runtime/IMGUI/GUIWindows", 145);
            return clientRect;
        }
        window = new GUIWindow();
        window->id = id;
        if (isModal)
            record.modalWindow = window;
        else
        {
            record.windows.push_back(window);
            record.needsSort = true;
        }
    }
    // A drag or MoveWindow wins over the caller's rectangle once. If the caller passes x 10 and
    // the window was dragged to 60, this call returns 60; a caller that ignores the result and
    // passes 10 again moves it back on the next call.
    if (window->moved)
        window->moved = false;
    else
        window->rect = clientRect;
    window->titleText.CopyFrom(title.m_Text.text(), title.m_Text.length());
    window->titleTooltip.CopyFrom(title.m_Tooltip.text(), title.m_Tooltip.length());
    window->titleImage = title.m_Image;
    // The old handles must be freed before new ones are taken, or they would be overwritten and
    // leak.
    window->ReleaseScriptReferences();
    window->style = Take(style);
    window->function = Take(function);
    window->skin = Take(skin);
    // BeginWindows clears this on Layout and EndWindows deletes windows where it is still false.
    window->used = true;
    window->enabled = state.enabled != 0;
    window->color = state.color;
    window->backgroundColor = state.backgroundColor;
    window->contentColor = state.contentColor;
    window->matrix = state.clip.GetMatrix();
    window->forceRect = forceRect;
    return window->rect;
}

// Changes the clip matrix as it walks the windows, so callers must restore it. The event is a
// copy, which leaves the real mouse position alone. The list runs front to back, so the first hit
// is the topmost window.
GUIWindow* FindWindowUnderMouse(GUIWindowState& record, IMGUIState& state)
{
    InputEvent copy = state.CurrentEvent();
    if (record.modalWindow && Inside(record.modalWindow->rect, copy.mousePositionX, copy.mousePositionY))
        return record.modalWindow;
    for (GUIWindow* window : record.windows)
    {
        state.clip.SetMatrix(copy, window->matrix);
        if (Inside(window->rect, copy.mousePositionX, copy.mousePositionY))
            return window;
    }
    return nullptr;
}

void BeginWindows(IMGUIState& state, bool setUpClip, bool ignoreModal)
{
    if (!state.windows)
        return;
    GUIWindowState& record = *state.windows;
    SavedGUIValues saved(state);
    ClipScope clip(state, setUpClip);
    if (record.needsSort)
        record.SortWindows();
    InputEvent& event = state.CurrentEvent();
    GUIWindow* modal = !ignoreModal ? record.modalWindow : nullptr;
    GUIGlobalState& global = *state.global;
    GUIWindow* target = nullptr;
    switch (event.type)
    {
    case InputEvent::kMouseDown:
        // Cleared first, so a click outside all windows leaves none focused and later key events
        // reach no window.
        record.focusedWindowId = -1;
        target = modal ? modal : FindWindowUnderMouse(record, state);
        if (target)
        {
            target->depth = -1;
            record.focusedWindowId = target->id;
            record.SortWindows();
        }
        break;
    case InputEvent::kMouseUp:
    case InputEvent::kMouseMove:
    case InputEvent::kMouseDrag:
        // While a control is hot, the focused window keeps getting the mouse even when the pointer
        // has left it. Otherwise a drag would break off at the window's edge.
        target = modal ? modal : global.hotControl == 0 ? FindWindowUnderMouse(record, state) : record.GetFocusedWindow();
        break;
    case InputEvent::kScrollWheel:
    case InputEvent::kDragUpdated:
    case InputEvent::kDragPerform:
    case InputEvent::kDragExited:
        target = modal ? modal : FindWindowUnderMouse(record, state);
        break;
    case InputEvent::kRepaint:
        // Controls outside the windows may show hover only if no window covers the mouse and no
        // modal window is in force.
        global.allowHover = modal ? false : FindWindowUnderMouse(record, state) == nullptr;
        saved.Restore();
        return;
    case InputEvent::kLayout:
        for (GUIWindow* window : record.windows)
            window->used = false;
        if (record.modalWindow)
            record.modalWindow->used = false;
        break;
    default:
        target = modal ? modal : record.GetFocusedWindow();
        break;
    }
    // The function handle is still set here when it was taken during a preceding Layout, because
    // EndWindows does not release handles on that event.
    if (target && target->function)
    {
        target->OnGUI(state);
        const int type = state.CurrentEvent().type;
        // Hides mouse input from the GUI behind the modal window. Moves and releases pass while a
        // control is hot, so a control outside can still finish its drag. The type is read after
        // OnGUI, so an event the window used stays used.
        if (modal && (type == InputEvent::kMouseDown || type == InputEvent::kScrollWheel ||
                      (IsMouseMoveType(type) && global.hotControl == 0)))
            state.CurrentEvent().type = InputEvent::kIgnore;
    }
    saved.Restore();
}

void EndWindows(IMGUIState& state, bool ignoreModal)
{
    if (!state.windows)
        return;
    GUIWindowState& record = *state.windows;
    SavedGUIValues saved(state);
    // Read before any window function runs, as those may change the event. The release at the end
    // depends on the type the pass began with.
    const int type = state.CurrentEvent().type;
    {
        ClipScope clip(state, state.clip.GetCount() == 0);
        GUIWindow* modal = !ignoreModal ? record.modalWindow : nullptr;
        if (type == InputEvent::kRepaint)
        {
            GUIWindow* target = record.modalWindow ? record.modalWindow : FindWindowUnderMouse(record, state);
            // A window function may declare windows: walk a copy, back to front.
            const std::vector<GUIWindow*> windows = record.windows;
            for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            {
                // Just the window under the mouse may show hover, and no listed window may while a
                // modal one exists.
                state.global->allowHover = *it == target && !record.modalWindow;
                (*it)->OnGUI(state);
            }
            state.global->allowHover = !modal;
        }
        else if (type == InputEvent::kLayout)
        {
            bool focusKept = false;
            // Walking backwards keeps the remaining indices valid after an erase.
            for (size_t i = record.windows.size(); i-- > 0;)
            {
                GUIWindow* window = record.windows[i];
                if (!window->used)
                {
                    record.windows.erase(record.windows.begin() + static_cast<std::ptrdiff_t>(i));
                    delete window;
                    record.needsSort = true;
                }
                else if (window->id == record.focusedWindowId)
                    focusKept = true;
            }
            if (modal && !modal->used)
            {
                delete modal;
                record.modalWindow = modal = nullptr;
            }
            // A deleted window must not leave its id behind, or a new window with the same id
            // would start out focused.
            if (!focusKept)
                record.focusedWindowId = -1;
            if (record.needsSort)
                record.SortWindows();
            if (modal)
                modal->OnGUI(state);
            // A window function may declare or drop windows: walk a copy.
            const std::vector<GUIWindow*> windows = record.windows;
            for (GUIWindow* window : windows)
                if (std::find(record.windows.begin(), record.windows.end(), window) != record.windows.end())
                    window->OnGUI(state);
        }
    }
    saved.Restore();
    // Layout keeps the handles for the next event's BeginWindows. With a modal window in force
    // they are kept too, since RepaintModalWindow still needs them and releases them itself.
    if (type != InputEvent::kLayout && (ignoreModal || !record.modalWindow))
        ReleaseWindowScriptReferences(&record);
}

void RepaintModalWindow(IMGUIState& state)
{
    if (!state.windows)
        return;
    GUIWindowState& record = *state.windows;
    const int type = state.CurrentEvent().type;
    if (type == InputEvent::kRepaint)
    {
        state.global->allowHover = true;
        if (record.modalWindow)
        {
            SavedGUIValues saved(state);
            {
                ClipScope clip(state, state.clip.GetCount() == 0);
                record.modalWindow->OnGUI(state);
            }
            saved.Restore();
        }
    }
    if (type != InputEvent::kLayout)
        ReleaseWindowScriptReferences(&record);
}

GUIWindow* GetFocusedWindow(IMGUIState& state)
{
    return state.windows ? state.windows->GetFocusedWindow() : nullptr;
}

void ReleaseWindowScriptReferences(GUIWindowState* record)
{
    if (!record)
        return;
    for (GUIWindow* window : record->windows)
        window->ReleaseScriptReferences();
    if (record->modalWindow)
        record->modalWindow->ReleaseScriptReferences();
}

// Works on the window whose function is running, since currentWindow is set just for that time.
// The new position reaches the script through the next DoWindow, which returns the moved rect.
void DragWindow(IMGUIState& state, const Rectf& dragRect)
{
    if (!state.windows || !state.windows->currentWindow)
    {
        LogWindowError("Dragwindow can only be called within a window callback", "", 222);
        return;
    }
    // Taken on every event before looking at its type, so that control IDs stay the same from one
    // event to the next.
    const int32_t id = state.GetControlID(0, kFocusPassive);
    InputEvent& event = state.CurrentEvent();
    const int type = state.GetEventTypeForControl(event, id);
    GUIWindow& window = *state.windows->currentWindow;
    const Vector2f absolute = state.clip.GetAbsoluteMousePosition();
    GUIGlobalState& global = *state.global;
    if (type == InputEvent::kMouseDown && Inside(dragRect, event.mousePositionX, event.mousePositionY))
    {
        global.hotControl = id;
        event.type = InputEvent::kUsed;
        // The offset is measured in absolute coordinates because window coordinates shift as the
        // window moves. With an identity matrix, a window at x 100 grabbed at 130 gives offset 30;
        // moving the mouse to 150 puts the window at 120.
        const Vector3f corner = window.matrix.MultiplyPoint3(Vector3f(window.rect.x, window.rect.y, 0));
        s_DragOffset = Vector2f(absolute.x - corner.x, absolute.y - corner.y);
        s_DragSize = Vector2f(window.rect.width, window.rect.height);
    }
    else if (type == InputEvent::kMouseUp && global.hotControl == id)
    {
        global.hotControl = 0;
        event.type = InputEvent::kUsed;
    }
    else if (type == InputEvent::kMouseDrag && global.hotControl == id)
    {
        Matrix4x4f inverse;
        Matrix4x4f::Invert(window.matrix, inverse);
        // The inverse matrix takes the corner back from absolute space to the space rect is stored
        // in, which matters when the window is scaled or rotated.
        const Vector3f p = inverse.MultiplyPoint3(Vector3f(absolute.x - s_DragOffset.x, absolute.y - s_DragOffset.y, 0));
        window.rect = Rectf(p.x, p.y, s_DragSize.x, s_DragSize.y);
        window.moved = true;
        event.type = InputEvent::kUsed;
    }
}

// An unknown id gives an empty rectangle at the origin, not an error.
Rectf GetWindowRect(IMGUIState& state, int32_t id)
{
    GUIWindow* window = state.windows ? state.windows->FindWindow(id) : nullptr;
    return window ? window->rect : Rectf(0, 0, 0, 0);
}

void MoveWindow(IMGUIState& state, int32_t id, const Rectf& rect)
{
    GUIWindow* window = state.windows ? state.windows->FindWindow(id) : nullptr;
    if (!window)
        return;
    const Rectf& r = window->rect;
    // An unchanged rectangle must not set moved, or the next DoWindow would ignore the one its
    // caller passes.
    if (r.x != rect.x || r.y != rect.y || r.width != rect.width || r.height != rect.height)
    {
        window->rect = rect;
        window->moved = true;
    }
}
