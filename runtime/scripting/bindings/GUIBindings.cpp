// Internal calls of the immediate-mode GUI core: VantaEngine.Event over the native
// event behind the script object's `m_Ptr` (its first field), the clip stack
// (VantaEngine.GUIClip), and the GUI state as VantaEngine.GUI and
// VantaEngine.GUIUtility read and write it.
#include "runtime/scripting/bindings/GUIBindings.h"

#include "objrt/object.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/imgui/GUIState.h"
#include "runtime/player/InputEvent.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <unordered_set>

namespace
{
// The native events of script events. A script event frees its own in its finaliser,
// but the collector never finalises the master event, which lives for the whole run:
// whatever is left at exit is freed then.
struct NativeEventTable
{
    // Events enter here in Event_Init and leave in FreeNativeEvent, so the destructor meets only
    // those that were not freed yet.
    std::unordered_set<InputEvent*> live;
    // Tells a late FreeNativeEvent that the leftovers are already deleted; deleting one again
    // would be a double free.
    bool gone = false;
    ~NativeEventTable()
    {
        // The loop deletes the pointees only; the set itself must not change while it is walked,
        // so it is cleared afterwards.
        for (InputEvent* event : live)
            delete event;
        live.clear();
        gone = true;
    }
};
// The table is built on the first call, so it does not depend on the initialisation order of
// statics in other files.
NativeEventTable& NativeEvents()
{
    static NativeEventTable s_Table;
    return s_Table;
}

// Frees the event but touches neither the script object's slot nor the GUI state's currentEvent.
// The caller must overwrite the slot, or it would keep a dangling pointer.
void FreeNativeEvent(InputEvent* event)
{
    NativeEventTable& table = NativeEvents();
    if (table.gone)
        return;
    table.live.erase(event);
    delete event;
}

// Returns a reference to the pointer stored in the script object, so callers can replace it as
// well as read it. The address is the object's start plus the header size, which holds only while
// the pointer is the script class's first field. There is no null check here: callers check self
// first.
InputEvent*& NativeEventSlot(ScriptingObject* self)
{
    return *reinterpret_cast<InputEvent**>(reinterpret_cast<char*>(self) + objrt::kObjectHeaderSize);
}

// The native event of a script event; raises NullReferenceException "GetRef" when the
// object or its native event is missing.
InputEvent& NativeEvent(ScriptingObject* self)
{
    // The test on self must come first, as reading the slot of a null object would already touch
    // bad memory.
    if (!self || !NativeEventSlot(self))
        ScriptingRaiseNullReference("GetRef");
    return *NativeEventSlot(self);
}

// The state, made when a call comes before the engine made it.
IMGUIState& State()
{
    // This runs on each State() call, so it relies on CreateIMGUIState leaving an existing state
    // as it is.
    CreateIMGUIState();
    return GetIMGUIState();
}

// ---- Event ----

void Event_Init(ScriptingObject* self)
{
    // The slot is a reference into the script object, so the assignment below is what stores the
    // new event there. A second Init on the same object frees the earlier event first instead of
    // leaking it.
    InputEvent*& slot = NativeEventSlot(ScriptingNotNull(self));
    if (slot)
        FreeNativeEvent(slot);
    slot = new InputEvent();
    NativeEvents().live.insert(slot);
}

// May be called repeatedly: the first call nulls the slot, and later ones return at once. The
// state is moved to its own event before the delete, and the slot is nulled after it, so a later
// use of the object raises "GetRef" rather than reading freed memory.
void Event_Cleanup(ScriptingObject* self)
{
    InputEvent*& slot = NativeEventSlot(ScriptingNotNull(self));
    if (!slot)
        return;
    // The state never keeps pointing at a freed event.
    if (IMGUIState* state = GetIMGUIStatePtr(); state && state->currentEvent == slot)
        state->currentEvent = &state->ownEvent;
    FreeNativeEvent(slot);
    slot = nullptr;
}

// Gives the type as stored in the event, whereas get_type and GetTypeForControl let the GUI state
// decide what the caller sees.
int32_t Event_get_rawType(ScriptingObject* self)
{
    return NativeEvent(self).type;
}

int32_t Event_get_type(ScriptingObject* self)
{
    // The event is resolved first, so a missing one raises before the GUI state is asked for.
    const InputEvent& event = NativeEvent(self);
    return State().GetEventType(event);
}

int32_t Event_GetTypeForControl(ScriptingObject* self, int32_t controlID)
{
    const InputEvent& event = NativeEvent(self);
    return State().GetEventTypeForControl(event, controlID);
}

// The vector goes back through a pointer to the script's variable; a null pointer raises instead
// of being written.
void Event_Internal_GetMousePosition(ScriptingObject* self, Vector2f* out)
{
    const InputEvent& event = NativeEvent(self);
    *ScriptingNotNull(out) = Vector2f(event.mousePositionX, event.mousePositionY);
}

void Event_Internal_GetMouseDelta(ScriptingObject* self, Vector2f* out)
{
    const InputEvent& event = NativeEvent(self);
    *ScriptingNotNull(out) = Vector2f(event.deltaX, event.deltaY);
}

int32_t Event_get_modifiers(ScriptingObject* self)
{
    return NativeEvent(self).modifiers;
}

char16_t Event_get_character(ScriptingObject* self)
{
    // A script char is one UTF-16 unit, so only the low 16 bits are passed on.
    return static_cast<char16_t>(NativeEvent(self).character);
}

// Each call makes a new script string from the native text, so the result does not follow later
// changes of the event.
ScriptingString* Event_get_commandName(ScriptingObject* self)
{
    return ScriptingStringNew(NativeEvent(self).commandName.c_str());
}

int32_t Event_get_keyCode(ScriptingObject* self)
{
    return NativeEvent(self).keyCode;
}

// Takes the address of a native event, not a script object. The state only borrows it: it is not
// added to the table here, and Event_Cleanup moves the state off it if that event is freed. Null
// selects the state's own event, so currentEvent is not left null.
void Event_Internal_SetNativeEvent(void* event)
{
    IMGUIState& state = State();
    state.currentEvent = event ? static_cast<InputEvent*>(event) : &state.ownEvent;
}

// Changes the native event in place, so get_rawType returns kUsed from then on, and so does
// whoever reads the same event through the state's currentEvent.
void Event_Use(ScriptingObject* self)
{
    NativeEvent(self).type = InputEvent::kUsed;
}

// The queue works directly on the native event the script object already has, so that object must
// have been through Init; otherwise this raises "GetRef" and the queue is not touched.
bool Event_PopEvent(ScriptingObject* outEvent)
{
    InputEvent& event = NativeEvent(outEvent);
    return GetInputEventQueue().Take(event);
}

// ---- GUIClip ----

void GUIClip_Push(Rectf* screenRect, Vector2f* scrollOffset, Vector2f* renderOffset, bool resetOffset)
{
    IMGUIState& state = State();
    // The arguments are checked before Push is entered, so a null one raises with the clip stack
    // unchanged.
    state.clip.Push(state.CurrentEvent(), *ScriptingNotNull(screenRect), *ScriptingNotNull(scrollOffset),
                    *ScriptingNotNull(renderOffset), resetOffset);
}

// Pop gets the current event just as Push does. It takes off one level, so script code has to pair
// the two calls.
void GUIClip_Pop()
{
    IMGUIState& state = State();
    state.clip.Pop(state.CurrentEvent());
}

// ---- GUI ----

void GUI_set_backgroundColor(ColorRGBAf* color)
{
    State().backgroundColor = *ScriptingNotNull(color);
}

void GUI_set_contentColor(ColorRGBAf* color)
{
    State().contentColor = *ScriptingNotNull(color);
}

void GUI_set_changed(bool changed)
{
    // The flag is kept as a number, 0 or 1; the matching getters here treat anything but 0 as
    // true.
    State().changed = changed ? 1 : 0;
}

bool GUI_get_enabled()
{
    return State().enabled != 0;
}

void GUI_set_enabled(bool enabled)
{
    State().enabled = enabled ? 1 : 0;
}

// A constant answer that does not depend on the GUI state.
bool GUI_get_usePageScrollbars()
{
    return true;
}

void GUI_Internal_SetTooltip(ScriptingString*) {}

void GUI_InternalRepaintEditorWindow() {}

// ---- GUIUtility ----

int32_t GUIUtility_GetControlID(int32_t hint, int32_t focusType)
{
    return State().GetControlID(hint, focusType);
}

int32_t GUIUtility_GetNextControlID2(int32_t hint, int32_t focusType, Rectf* rect)
{
    // Unlike GetControlID, this also hands the control's rectangle to the state, so a null rect
    // raises.
    return State().GetControlIDWithRect(hint, focusType, *ScriptingNotNull(rect));
}

// The hot control is reached through the state's global pointer, while the keyboard control below
// is a field of the state itself.
int32_t GUIUtility_Internal_GetHotControl()
{
    return State().global->hotControl;
}

void GUIUtility_Internal_SetHotControl(int32_t value)
{
    State().global->hotControl = value;
}

int32_t GUIUtility_get_keyboardControl()
{
    return State().keyboardControl;
}

void GUIUtility_set_keyboardControl(int32_t value)
{
    State().keyboardControl = value;
}

int32_t GUIUtility_Internal_GetGUIDepth()
{
    return State().onGUIDepth;
}

bool GUIUtility_get_mouseUsed()
{
    return State().mouseUsed != 0;
}

void GUIUtility_set_mouseUsed(bool value)
{
    State().mouseUsed = value ? 1 : 0;
}

void GUIUtility_Internal_ExitGUI() {}
} // namespace

int32_t ScriptingStringToPropertyName(ScriptingString* name)
{
    // Null is answered before the conversion, so it gets -1 and never reaches the name table.
    if (!name)
        return -1;
    FastPropertyName property;
    // The temporary UTF-8 string lives until the end of this statement, so the pointer stays valid
    // for the whole SetFromName call.
    return property.SetFromName(ScriptingStringToUTF8(name).c_str());
}

void RegisterGUIBindings()
{
    // Each name must match the script class and method exactly, and the function's parameters must
    // match the script declaration, since this table is the link between them.
    RegisterInternalCall("VantaEngine.Event::Init", &Event_Init);
    RegisterInternalCall("VantaEngine.Event::Cleanup", &Event_Cleanup);
    RegisterInternalCall("VantaEngine.Event::get_rawType", &Event_get_rawType);
    RegisterInternalCall("VantaEngine.Event::get_type", &Event_get_type);
    RegisterInternalCall("VantaEngine.Event::GetTypeForControl", &Event_GetTypeForControl);
    RegisterInternalCall("VantaEngine.Event::Internal_GetMousePosition", &Event_Internal_GetMousePosition);
    RegisterInternalCall("VantaEngine.Event::Internal_GetMouseDelta", &Event_Internal_GetMouseDelta);
    RegisterInternalCall("VantaEngine.Event::get_modifiers", &Event_get_modifiers);
    RegisterInternalCall("VantaEngine.Event::get_character", &Event_get_character);
    RegisterInternalCall("VantaEngine.Event::get_commandName", &Event_get_commandName);
    RegisterInternalCall("VantaEngine.Event::get_keyCode", &Event_get_keyCode);
    RegisterInternalCall("VantaEngine.Event::Internal_SetNativeEvent", &Event_Internal_SetNativeEvent);
    RegisterInternalCall("VantaEngine.Event::Use", &Event_Use);
    RegisterInternalCall("VantaEngine.Event::PopEvent", &Event_PopEvent);

    // In this table the INTERNAL_ names belong to calls whose rectangles, vectors and colours
    // arrive by pointer.
    RegisterInternalCall("VantaEngine.GUIClip::INTERNAL_CALL_Push", &GUIClip_Push);
    RegisterInternalCall("VantaEngine.GUIClip::Pop", &GUIClip_Pop);

    RegisterInternalCall("VantaEngine.GUI::INTERNAL_set_backgroundColor", &GUI_set_backgroundColor);
    RegisterInternalCall("VantaEngine.GUI::INTERNAL_set_contentColor", &GUI_set_contentColor);
    RegisterInternalCall("VantaEngine.GUI::set_changed", &GUI_set_changed);
    RegisterInternalCall("VantaEngine.GUI::get_enabled", &GUI_get_enabled);
    RegisterInternalCall("VantaEngine.GUI::set_enabled", &GUI_set_enabled);
    RegisterInternalCall("VantaEngine.GUI::get_usePageScrollbars", &GUI_get_usePageScrollbars);
    RegisterInternalCall("VantaEngine.GUI::Internal_SetTooltip", &GUI_Internal_SetTooltip);
    RegisterInternalCall("VantaEngine.GUI::InternalRepaintEditorWindow", &GUI_InternalRepaintEditorWindow);

    RegisterInternalCall("VantaEngine.GUIUtility::GetControlID", &GUIUtility_GetControlID);
    RegisterInternalCall("VantaEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2",
                         &GUIUtility_GetNextControlID2);
    RegisterInternalCall("VantaEngine.GUIUtility::Internal_GetHotControl", &GUIUtility_Internal_GetHotControl);
    RegisterInternalCall("VantaEngine.GUIUtility::Internal_SetHotControl", &GUIUtility_Internal_SetHotControl);
    RegisterInternalCall("VantaEngine.GUIUtility::get_keyboardControl", &GUIUtility_get_keyboardControl);
    RegisterInternalCall("VantaEngine.GUIUtility::set_keyboardControl", &GUIUtility_set_keyboardControl);
    RegisterInternalCall("VantaEngine.GUIUtility::Internal_GetGUIDepth", &GUIUtility_Internal_GetGUIDepth);
    RegisterInternalCall("VantaEngine.GUIUtility::get_mouseUsed", &GUIUtility_get_mouseUsed);
    RegisterInternalCall("VantaEngine.GUIUtility::set_mouseUsed", &GUIUtility_set_mouseUsed);
    RegisterInternalCall("VantaEngine.GUIUtility::Internal_ExitGUI", &GUIUtility_Internal_ExitGUI);
}
