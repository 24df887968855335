#pragma once
// The script side of the immediate-mode GUI core: VantaEngine.Event (a thin handle on
// a native event, with the master event the engine fills before every GUI pass),
// GUIUtility (control ids, hot and keyboard control, the framing of one component's
// GUI pass, the per-control state objects), GUIClip (the clip stack) and GUI (the
// shared state and the basic controls: labels, boxes, buttons, repeat buttons,
// toggles, the multi-line text field over the on-screen keyboard, selection grids).
// The pass framing runs automatic layout (GUILayoutUtility) for owners that use it.
#include "api/Attributes.h"
#include "api/GUIStyle.h"
#include "api/services/TouchScreenKeyboard.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/register.h"
#include "objrt/string.h"

#include "System/Collections/Generic/Dictionary.h"
#include "System/DateTime.h"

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
    bool Equals(objrt::Ref<System::Object> obj) override;
    int32_t GetHashCode() override;
    objrt::Ref<System::String> ToString() override;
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

// One state object per control id for the whole run.
class GUIStateObjects : public System::Object
{
    OBJRT_CLASS(GUIStateObjects, System::Object)

public:
    using Cache = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<System::Object>>;
    struct Statics
    {
        objrt::Ref<Cache> s_StateCache;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<GUIStateObjects>(); }

    // The object kept for the id when its exact type is `t`, else a new `t` made with
    // its parameterless constructor and kept for the id.
    static objrt::Ref<System::Object> GetStateObject(objrt::Ref<System::Type> t, int32_t controlID);
    // Forgets every state object (the engine's shutdown and tests).
    static void Clear();
};

class TextEditor;
using GenericStackRef = VantaEngineInternal::GenericStack;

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
    static objrt::Ref<System::String> get_systemCopyBuffer();
    static void set_systemCopyBuffer(objrt::Ref<System::String> value);

    static objrt::Ref<System::Object> GetStateObject(objrt::Ref<System::Type> t, int32_t controlID);
    // The built-in skin of the pass's skin mode.
    static objrt::Ref<GUISkin> GetDefaultSkin();
    static objrt::Ref<GUISkin> Internal_GetDefaultSkin(int32_t skinMode);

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
    struct Statics
    {
        float scrollStepSize;
        int32_t scrollControlID;
        int32_t hotTextField;
        objrt::Ref<GUISkin> s_Skin;
        int32_t boxHash, repeatButtonHash, toggleHash, buttonGridHash, sliderHash, beginGroupHash, scrollviewHash;
        objrt::Ref<GenericStackRef> s_ScrollViewStates;
        System::DateTime nextScrollStepTime;
        int32_t scrollTroughSide;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<GUI>(); }

    static objrt::Ref<GUISkin> get_skin();
    // Null or destroyed selects the default skin; the skin becomes current.
    static void set_skin(objrt::Ref<GUISkin> value);
    static bool get_enabled();
    static void set_enabled(bool value);
    static void set_changed(bool value);
    static void set_backgroundColor(Color value);
    static void set_contentColor(Color value);
    static void set_tooltip(objrt::Ref<System::String> value);
    static bool get_usePageScrollbars();
    static void InternalRepaintEditorWindow();
    static System::DateTime get_nextScrollStepTime() { return S().nextScrollStepTime; }
    static void set_nextScrollStepTime(System::DateTime value) { S().nextScrollStepTime = value; }
    static int32_t get_scrollTroughSide() { return S().scrollTroughSide; }
    static void set_scrollTroughSide(int32_t value) { S().scrollTroughSide = value; }

    static void Label(Rect position, objrt::Ref<System::String> text);
    static void Label(Rect position, objrt::Ref<Texture> image);
    static void Label(Rect position, objrt::Ref<System::String> text, objrt::Ref<GUIStyle> style);
    static void Label(Rect position, objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style);
    static void Box(Rect position, objrt::Ref<System::String> text);
    static void Box(Rect position, objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style);
    static bool Button(Rect position, objrt::Ref<System::String> text);
    static bool Button(Rect position, objrt::Ref<GUIContent> content);
    static bool Button(Rect position, objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style);
    static bool DoRepeatButton(Rect position, objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style,
                               FocusType focusType);
    static bool Toggle(Rect position, bool value, objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style);
    static objrt::Ref<System::String> TextArea(Rect position, objrt::Ref<System::String> text,
                                               objrt::Ref<GUIStyle> style);
    static void DoTextField(Rect position, int32_t id, objrt::Ref<GUIContent> content, bool multiline,
                            int32_t maxLength, objrt::Ref<GUIStyle> style, objrt::Ref<System::String> secureText,
                            char16_t maskChar);
    static void HandleTextFieldEventForTouchscreen(Rect position, int32_t id, objrt::Ref<GUIContent> content,
                                                   bool multiline, int32_t maxLength, objrt::Ref<GUIStyle> style,
                                                   objrt::Ref<System::String> secureText, char16_t maskChar,
                                                   objrt::Ref<TextEditor> editor);
    // The mask repeated to the password's length on Repaint and MouseDown, else the password.
    static objrt::Ref<System::String> PasswordFieldGetStrToShow(objrt::Ref<System::String> password, char16_t maskChar);
    using ContentArray = objrt::Array<objrt::Ref<GUIContent>>;
    using RectArray = objrt::Array<Rect>;
    static int32_t SelectionGrid(Rect position, int32_t selected, objrt::Ref<ContentArray> contents, int32_t xCount,
                                 objrt::Ref<GUIStyle> style);
    static int32_t DoButtonGrid(Rect position, int32_t selected, objrt::Ref<ContentArray> contents, int32_t xCount,
                                objrt::Ref<GUIStyle> style, objrt::Ref<GUIStyle> firstStyle,
                                objrt::Ref<GUIStyle> midStyle, objrt::Ref<GUIStyle> lastStyle);
    static int32_t CalcTotalHorizSpacing(int32_t xCount, objrt::Ref<GUIStyle> style, objrt::Ref<GUIStyle> firstStyle,
                                         objrt::Ref<GUIStyle> midStyle, objrt::Ref<GUIStyle> lastStyle);
    static objrt::Ref<RectArray> CalcMouseRects(Rect position, int32_t count, int32_t xCount, float elemWidth,
                                                float elemHeight, objrt::Ref<GUIStyle> style,
                                                objrt::Ref<GUIStyle> firstStyle, objrt::Ref<GUIStyle> midStyle,
                                                objrt::Ref<GUIStyle> lastStyle, bool addBorders);
    static int32_t GetButtonGridMouseSelection(objrt::Ref<RectArray> buttonRects, Vector2 mousePos, bool findNearest);

    static void DoLabel(Rect position, objrt::Ref<GUIContent> content, void* style);
    static bool DoButton(Rect position, objrt::Ref<GUIContent> content, void* style);
    static bool DoToggle(Rect position, int32_t id, bool value, objrt::Ref<GUIContent> content, void* style);
    static void Internal_SetTooltip(objrt::Ref<System::String> value);

    // Sliders and scrollbars. `Slider` moves a value from `start` to `end` along a track
    // (with a thumb `size` long in value units); `Scroller` adds a step button at each
    // end; the scrollbars take the thumb and button styles from the skin, named after
    // the track style.
    static float Slider(Rect position, float value, float size, float start, float end, objrt::Ref<GUIStyle> slider,
                        objrt::Ref<GUIStyle> thumb, bool horiz, int32_t id);
    static float Scroller(Rect position, float value, float size, float leftValue, float rightValue,
                          objrt::Ref<GUIStyle> slider, objrt::Ref<GUIStyle> thumb, objrt::Ref<GUIStyle> leftButton,
                          objrt::Ref<GUIStyle> rightButton, bool horiz);
    // A scroller's step button: fires at the press, after 250 ms held, then every 30 ms.
    static bool ScrollerRepeatButton(int32_t scrollerID, Rect rect, objrt::Ref<GUIStyle> style);
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                                     objrt::Ref<GUIStyle> style);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                   objrt::Ref<GUIStyle> style);

    // A clipped sub-area whose corner is (0, 0) inside; pairs with EndGroup.
    static void BeginGroup(Rect position, objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style);
    static void EndGroup();
    // A clipped view of `viewRect` scrolled by the returned position, with scrollbars as
    // needed; pairs with EndScrollView, which scrolls by the wheel for the next pass.
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                                   bool alwaysShowVertical, objrt::Ref<GUIStyle> horizontalScrollbar,
                                   objrt::Ref<GUIStyle> verticalScrollbar, objrt::Ref<GUIStyle> background);
    static void EndScrollView(bool handleScrollWheel);

    class WindowFunction;
    // Windows: declared on every event; the native window list keeps them and calls
    // their functions later in the pass. The result is the window's rectangle.
    static Rect Window(int32_t id, Rect clientRect, objrt::Ref<WindowFunction> func, objrt::Ref<System::String> text);
    static Rect Window(int32_t id, Rect clientRect, objrt::Ref<WindowFunction> func, objrt::Ref<GUIContent> title,
                       objrt::Ref<GUIStyle> style);
    static Rect ModalWindow(int32_t id, Rect clientRect, objrt::Ref<WindowFunction> func,
                            objrt::Ref<System::String> text);
    // Inside a window function: a drag that starts within `position` moves the window.
    static void DragWindow(Rect position);
    static Rect DoWindow(int32_t id, Rect clientRect, objrt::Ref<WindowFunction> func, objrt::Ref<GUIContent> title,
                         objrt::Ref<GUIStyle> style, objrt::Ref<GUISkin> skin, bool forceRectOnLayout);
    static Rect DoModalWindow(int32_t id, Rect clientRect, objrt::Ref<WindowFunction> func,
                              objrt::Ref<GUIContent> content, objrt::Ref<GUIStyle> style, objrt::Ref<GUISkin> skin);

    // A window's function: draws the window's contents, given its id.
    class WindowFunction : public objrt::DelegateOf<void(int32_t)>
    {
        OBJRT_CLASS(WindowFunction, objrt::DelegateOf<void(int32_t)>)
    };

    // Runs a window's function for the engine: (function, id, skin, forceRect, width,
    // height, style). The window's layout cache is selected; on Layout its root group is
    // begun (fixed to width × height when forceRect is not 0) and solved after the
    // function; the function runs with the window's skin, and the caller's skin comes
    // back afterwards. A null function raises NullReferenceException.
    static void CallWindowDelegate(objrt::Ref<System::Object> function, int32_t id, objrt::Ref<System::Object> skin,
                                   int32_t forceRect, float width, float height, objrt::Ref<System::Object> style);
};
} // namespace VantaEngine
