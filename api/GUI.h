#pragma once
// The script side of the immediate-mode GUI core: VantaEngine.Event (a thin handle on
// a native event, with the master event the engine fills before every GUI pass),
// GUIUtility (control ids, hot and keyboard control, the framing of one component's
// GUI pass), GUIClip (the clip stack) and GUI (the state's colours and enabled flag).
// Skins, styles, layout and windows come later.
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/register.h"
#include "objrt/string.h"

#include <cstdint>

namespace VantaEngine
{
enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    DragUpdated = 9,
    DragPerform = 10,
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
    DragExited = 15,
    ContextClick = 16,
};

enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
};

enum class FocusType : int32_t
{
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

class Event : public System::Object
{
    OBJRT_CLASS(Event, System::Object)

public:
    void* m_Ptr; // the native event this object owns

    struct Statics
    {
        objrt::Ref<Event> s_Current;
        objrt::Ref<Event> s_MasterEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<Event>(); }

    void ctor();
    // Frees the native event; the base finaliser runs even when that throws.
    void Finalize() override;

    static objrt::Ref<Event> get_current() { return S().s_Current; }
    EventType get_rawType();
    EventType get_type();
    EventType GetTypeForControl(int32_t controlID);
    Vector2 get_mousePosition();
    Vector2 get_delta();
    EventModifiers get_modifiers();
    char16_t get_character();
    objrt::Ref<System::String> get_commandName();
    int32_t get_keyCode();
    bool get_isKey();
    bool get_isMouse();
    void Use();
    // The oldest queued input event copied into `outEvent`; false when none is queued.
    static bool PopEvent(objrt::Ref<Event> outEvent);

    // Called by the engine before each GUI pass: the master event (made on first use)
    // becomes current, and the engine fills its native event.
    static void Internal_MakeMasterEventCurrent();
    static void Internal_SetNativeEvent(void* ptr);

    void Init();
    void Cleanup();
    void Internal_GetMousePosition(Vector2& value);
    void Internal_GetMouseDelta(Vector2& value);
};

// Thrown by GUI code to abandon the rest of a pass quietly.
class ExitGUIException : public System::Exception
{
    OBJRT_CLASS(ExitGUIException, System::Exception)

public:
    void ctor();
};

class GUIUtility : public System::Object
{
    OBJRT_CLASS(GUIUtility, System::Object)

public:
    struct Statics
    {
        int32_t s_SkinMode;
        int32_t s_OriginalID;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GUIUtility>(); }

    static int32_t GetControlID(FocusType focus);
    static int32_t GetControlID(int32_t hint, FocusType focus);
    static int32_t GetControlID(FocusType focus, Rect position);
    static int32_t GetControlID(int32_t hint, FocusType focus, Rect position);

    static int32_t get_hotControl();
    static void set_hotControl(int32_t value);
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t value);
    static bool get_mouseUsed();
    static void set_mouseUsed(bool value);

    // Throws an argument exception outside OnGUI.
    static void CheckOnGUI();

    // The framing of one component's GUI pass, called by the engine around OnGUI.
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    static bool EndGUIFromException(objrt::Ref<System::Exception> exception);

    static int32_t Internal_GetNextControlID2(int32_t hint, FocusType focus, Rect rect);
    static int32_t Internal_GetGUIDepth();
    static void Internal_ExitGUI();
    static int32_t Internal_GetHotControl();
    static void Internal_SetHotControl(int32_t value);
};

class GUIClip : public System::Object
{
    OBJRT_CLASS(GUIClip, System::Object)

public:
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Pop();
};

class GUI : public System::Object
{
    OBJRT_CLASS(GUI, System::Object)

public:
    static bool get_enabled();
    static void set_enabled(bool value);
    static void set_changed(bool value);
    static void set_backgroundColor(Color value);
    static void set_contentColor(Color value);
    static bool get_usePageScrollbars();

    // A window's function: draws the window's contents, given its id.
    class WindowFunction : public objrt::DelegateOf<void(int32_t)>
    {
        OBJRT_CLASS(WindowFunction, objrt::DelegateOf<void(int32_t)>)
    };

    // Runs a window's function for the engine: (function, id, skin, forceRect, width,
    // height, style). The window's layout and skin come with the script-side layout; a
    // null function raises NullReferenceException.
    static void CallWindowDelegate(objrt::Ref<System::Object> function, int32_t id, objrt::Ref<System::Object> skin,
                                   int32_t forceRect, float width, float height, objrt::Ref<System::Object> style);
};
} // namespace VantaEngine
