#pragma once
// Windows of the immediate-mode GUI: floating panels named by a script's integer id,
// declared anew on every event. The record keeps their rectangles, stacking order,
// focus and the optional modal window, routes each event to the right window, runs the
// window functions with the colours, enabled flag and GUI matrix of their declaration,
// lets a window be dragged, and forgets windows a layout pass did not declare. Script
// objects (the function, skin and style) are held by strong handles for one dispatch
// only. Main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/imgui/GUIState.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/objects/ScriptingHandles.h"

#include <vector>

class GUIStyle;

struct GUIWindow
{
    int32_t id = 0;
    GUIIDList idList;
    Rectf rect{0, 0, 0, 0};
    int32_t depth = -1;
    UTF16String titleText, titleTooltip;
    InstanceID titleImage = 0;
    bool used = false;
    bool moved = false;
    bool forceRect = false;
    ScriptingGCHandle function = 0, skin = 0, style = 0;
    ColorRGBAf color{1, 1, 1, 1}, backgroundColor{1, 1, 1, 1}, contentColor{1, 1, 1, 1};
    bool enabled = true;
    Matrix4x4f matrix;

    GUIWindow();
    ~GUIWindow();
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    void ReleaseScriptReferences();
    void OnGUI(IMGUIState& state);
};

struct GUIWindowState
{
    std::vector<GUIWindow*> windows; // front-most first
    int32_t focusedWindowId = -1;
    bool needsSort = false;
    GUIWindow* currentWindow = nullptr;
    GUIWindow* modalWindow = nullptr;

    GUIWindowState() = default;
    ~GUIWindowState();
    GUIWindowState(const GUIWindowState&) = delete;
    GUIWindowState& operator=(const GUIWindowState&) = delete;

    // The window in `windows` with the id, else the modal window when its id matches.
    GUIWindow* FindWindow(int32_t id) const;
    GUIWindow* GetFocusedWindow() const;
    void SortWindows();
};

// What windows ask of the script side, installed by the scripting layer.
struct GUIWindowScriptHooks
{
    // Runs VantaEngine.GUI.CallWindowDelegate(function, id, skin, forceRect, width,
    // height, style); a script exception is reported by the call.
    void (*callWindowDelegate)(ScriptingObjectPtr function, int32_t id, ScriptingObjectPtr skin, int32_t forceRect,
                               float width, float height, ScriptingObjectPtr style) = nullptr;
    // The native style behind a script GUIStyle; null when there is none.
    const GUIStyle* (*nativeStyle)(ScriptingObjectPtr style) = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetGUIWindowScriptHooks(const GUIWindowScriptHooks* hooks);

// The declaration of a window for this event; returns the rectangle to use.
Rectf DoWindow(IMGUIState& state, int32_t id, const Rectf& clientRect, ScriptingObjectPtr function,
               const GUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect,
               bool isModal);
void DragWindow(IMGUIState& state, const Rectf& dragRect);
Rectf GetWindowRect(IMGUIState& state, int32_t id);
void MoveWindow(IMGUIState& state, int32_t id, const Rectf& rect);

// The dispatcher's steps around the behaviours' turn.
void BeginWindows(IMGUIState& state, bool setUpClip, bool ignoreModal);
void EndWindows(IMGUIState& state, bool ignoreModal);
void RepaintModalWindow(IMGUIState& state);
GUIWindow* GetFocusedWindow(IMGUIState& state);
void ReleaseWindowScriptReferences(GUIWindowState* windows);
// The window under the current event's mouse (the clip keeps the last matrix tried).
GUIWindow* FindWindowUnderMouse(GUIWindowState& windows, IMGUIState& state);
