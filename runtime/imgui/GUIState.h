#pragma once
// The state of the immediate-mode GUI: one record for the process with the colours
// and enabled flag of the GUI being run, the keyboard control, the event the controls
// see, the clip stack and the running behaviour's control-id list, and the record
// shared by every state with the id counter and the hot control. Controls find
// themselves again from one OnGUI call to the next through control ids handed out by
// an id list: as long as the same hints are asked in the same order, the same ids come
// back. Main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/imgui/GUIClip.h"
#include "runtime/player/InputEvent.h"

#include <cstdint>
#include <vector>

struct IMGUIState;
struct GUIWindowState; // the GUI windows (GUIWindows.h)

// Focus types of control-id requests (the script enum FocusType).
enum GUIFocusType
{
    kFocusNative = 0,
    kFocusKeyboard = 1,
    kFocusPassive = 2,
};

// Keyboard-focusable: Keyboard, or any value above Passive.
inline bool IsKeyboardFocusType(int focusType)
{
    return focusType == kFocusKeyboard || focusType > kFocusPassive;
}

// The id counter and hot control, shared by every state for the whole run.
struct GUIGlobalState
{
    int32_t nextControlID = 1;
    int32_t hotControl = 0;
    bool allowHover = true;
};

struct GUIIDListEntry
{
    int32_t hint;
    int32_t id;
    bool isKeyboard;
    Rectf rect; // (-1, -1, -1, -1) until a keyboard control gives its rectangle
};

// The control ids of one behaviour (or window), with its tab bookkeeping of one pass.
class GUIIDList
{
public:
    // Starts a pass: the tab fields reset, the cursor at the first entry; the entries stay.
    void BeginOnGUI();
    // -1 while the state's current event is Used.
    int32_t GetControlID(IMGUIState& state, int32_t hint, int32_t focusType);
    // As GetControlID; a keyboard control's rectangle is stored unless the event is
    // Layout or Used.
    int32_t GetControlIDWithRect(IMGUIState& state, int32_t hint, int32_t focusType, const Rectf& rect);

    // 1 the focused control not met yet, 2 met, 3 the control after it recorded.
    int32_t tabState = 1;
    int32_t firstKeyControl = -1;
    int32_t lastKeyControl = -1;
    int32_t previousKeyControl = -1;
    int32_t nextKeyControl = -1;
    bool hasKeyboardControl = false;
    std::vector<GUIIDListEntry> entries;
    int32_t cursor = 0;

private:
    int32_t GetNext(IMGUIState& state, int32_t hint, bool isKeyboard);
};

// The control that tab focus moves to over the lists (in depth order), forwards or
// backwards; 0 when no list has a keyboard-focusable control. `lists` is not empty.
int32_t FindNextKeyboardControl(const std::vector<GUIIDList*>& lists, bool forward);

// What the dispatcher keeps between events and lends the state during one.
struct GUIPersistentState
{
    int32_t keyboardControl = 0;
    int32_t showKeyboardFocus = 1;
    GUIWindowState* windows = nullptr;
};

// The GUI state.
struct IMGUIState
{
    int32_t keyboardControl = 0;
    GUIWindowState* windows = nullptr;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t enabled = 1;
    int32_t changed = 0;
    int32_t depth = 0;
    int32_t showKeyboardFocus = 1;
    GUIIDList* currentIDList = nullptr; // null outside OnGUI
    GUIClipState clip;
    int32_t mouseUsed = 0;
    GUIGlobalState* global = nullptr;
    // The event controls see: the state's own record until the script side makes its
    // master event current.
    InputEvent* currentEvent = nullptr;
    InputEvent ownEvent;
    int32_t onGUIDepth = 0;

    // One OnGUI call of a behaviour or window; returns the new OnGUI depth.
    int32_t BeginOnGUI(GUIIDList& idList);
    void EndOnGUI();

    // Makes the script side's master event current (when its hook is installed), then
    // copies `event` into the current event.
    void SetEvent(const InputEvent& event);
    void LoadPersistentState(GUIPersistentState& persistent);
    void StorePersistentState(GUIPersistentState& persistent);
    void CycleKeyboardControl(const std::vector<GUIIDList*>& lists, bool forward);

    // Outside OnGUI the next value of the shared counter; inside, the running list's id.
    int32_t GetControlID(int32_t hint, int32_t focusType);
    int32_t GetControlIDWithRect(int32_t hint, int32_t focusType, const Rectf& rect);

    // The event's type as scripts read it, and as one control reads it.
    int32_t GetEventType(const InputEvent& event) const;
    int32_t GetEventTypeForControl(const InputEvent& event, int32_t controlID) const;

    InputEvent& CurrentEvent() { return *currentEvent; }
};

// The one state; CreateIMGUIState must have run.
IMGUIState& GetIMGUIState();
IMGUIState* GetIMGUIStatePtr();
// Creates the state (and the shared record on first use); a second call does nothing.
void CreateIMGUIState();
// Destroys the windows record, the clip stack and the state; the shared record stays
// for the run (the id counter goes on counting in a state made again).
void DestroyIMGUIState();

// What the state asks of the script side, installed by the scripting layer.
struct IMGUIScriptHooks
{
    // Makes the script side's master event current; it points the state's current
    // event at the master event's native record.
    void (*makeMasterEventCurrent)() = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetIMGUIScriptHooks(const IMGUIScriptHooks* hooks);
