#include "api/GUI.h"

#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

// ---- Event ----

void Event::ctor()
{
    System::Object::ctor();
    Init();
}

void Event::Init()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Event::Init()");
    call(this);
}

void Event::Cleanup()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Event::Cleanup()");
    call(this);
}

void Event::Finalize()
{
    try
    {
        Cleanup();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

EventType Event::get_rawType()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Event::get_rawType()");
    return static_cast<EventType>(call(this));
}

EventType Event::get_type()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Event::get_type()");
    return static_cast<EventType>(call(this));
}

EventType Event::GetTypeForControl(int32_t controlID)
{
    static auto call =
        OBJRT_ICALL(int32_t(System::Object*, int32_t), "VantaEngine.Event::GetTypeForControl(System.Int32)");
    return static_cast<EventType>(call(this, controlID));
}

void Event::Internal_GetMousePosition(Vector2& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector2f*),
                                   "VantaEngine.Event::Internal_GetMousePosition(VantaEngine.Vector2&)");
    Vector2f native(value.x, value.y);
    call(this, &native);
    value = Vector2{native.x, native.y};
}

void Event::Internal_GetMouseDelta(Vector2& value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector2f*),
                                   "VantaEngine.Event::Internal_GetMouseDelta(VantaEngine.Vector2&)");
    Vector2f native(value.x, value.y);
    call(this, &native);
    value = Vector2{native.x, native.y};
}

Vector2 Event::get_mousePosition()
{
    Vector2 value{0.0f, 0.0f};
    Internal_GetMousePosition(value);
    return value;
}

Vector2 Event::get_delta()
{
    Vector2 value{0.0f, 0.0f};
    Internal_GetMouseDelta(value);
    return value;
}

EventModifiers Event::get_modifiers()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Event::get_modifiers()");
    return static_cast<EventModifiers>(call(this));
}

char16_t Event::get_character()
{
    static auto call = OBJRT_ICALL(char16_t(System::Object*), "VantaEngine.Event::get_character()");
    return call(this);
}

Ref<String> Event::get_commandName()
{
    static auto call = OBJRT_ICALL(String * (System::Object*), "VantaEngine.Event::get_commandName()");
    return Ref<String>(call(this));
}

int32_t Event::get_keyCode()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Event::get_keyCode()");
    return call(this);
}

bool Event::get_isKey()
{
    EventType type = get_type();
    return type == EventType::KeyDown || type == EventType::KeyUp;
}

bool Event::get_isMouse()
{
    return static_cast<int32_t>(get_type()) < static_cast<int32_t>(EventType::KeyDown);
}

void Event::Use()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.Event::Use()");
    call(this);
}

bool Event::PopEvent(Ref<Event> outEvent)
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Event::PopEvent(VantaEngine.Event)");
    return call(outEvent.Get());
}

void Event::Internal_SetNativeEvent(void* ptr)
{
    static auto call = OBJRT_ICALL(void(void*), "VantaEngine.Event::Internal_SetNativeEvent(System.IntPtr)");
    call(ptr);
}

void Event::Internal_MakeMasterEventCurrent()
{
    Statics& s = S();
    if (!s.s_MasterEvent)
        s.s_MasterEvent = objrt::New<Event>();
    s.s_Current = s.s_MasterEvent;
    Internal_SetNativeEvent(s.s_MasterEvent->m_Ptr);
}

// ---- ExitGUIException ----

void ExitGUIException::ctor()
{
    System::Exception::ctor();
}

// ---- GUIUtility ----

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus)
{
    static auto call = OBJRT_ICALL(int32_t(int32_t, int32_t),
                                   "VantaEngine.GUIUtility::GetControlID(System.Int32,VantaEngine.FocusType)");
    return call(hint, static_cast<int32_t>(focus));
}

int32_t GUIUtility::GetControlID(FocusType focus)
{
    return GetControlID(0, focus);
}

int32_t GUIUtility::GetControlID(FocusType focus, Rect position)
{
    return Internal_GetNextControlID2(0, focus, position);
}

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus, Rect position)
{
    return Internal_GetNextControlID2(hint, focus, position);
}

int32_t GUIUtility::Internal_GetNextControlID2(int32_t hint, FocusType focus, Rect rect)
{
    static auto call = OBJRT_ICALL(int32_t(int32_t, int32_t, Rectf*),
                                   "VantaEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,"
                                   "VantaEngine.FocusType,VantaEngine.Rect&)");
    Rectf native(rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height);
    return call(hint, static_cast<int32_t>(focus), &native);
}

int32_t GUIUtility::Internal_GetHotControl()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.GUIUtility::Internal_GetHotControl()");
    return call();
}

void GUIUtility::Internal_SetHotControl(int32_t value)
{
    static auto call = OBJRT_ICALL(void(int32_t), "VantaEngine.GUIUtility::Internal_SetHotControl(System.Int32)");
    call(value);
}

int32_t GUIUtility::get_hotControl()
{
    return Internal_GetHotControl();
}

void GUIUtility::set_hotControl(int32_t value)
{
    Internal_SetHotControl(value);
}

int32_t GUIUtility::get_keyboardControl()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.GUIUtility::get_keyboardControl()");
    return call();
}

void GUIUtility::set_keyboardControl(int32_t value)
{
    static auto call = OBJRT_ICALL(void(int32_t), "VantaEngine.GUIUtility::set_keyboardControl(System.Int32)");
    call(value);
}

bool GUIUtility::get_mouseUsed()
{
    static auto call = OBJRT_ICALL(bool(), "VantaEngine.GUIUtility::get_mouseUsed()");
    return call();
}

void GUIUtility::set_mouseUsed(bool value)
{
    static auto call = OBJRT_ICALL(void(bool), "VantaEngine.GUIUtility::set_mouseUsed(System.Boolean)");
    call(value);
}

int32_t GUIUtility::Internal_GetGUIDepth()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.GUIUtility::Internal_GetGUIDepth()");
    return call();
}

void GUIUtility::Internal_ExitGUI()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.GUIUtility::Internal_ExitGUI()");
    call();
}

void GUIUtility::CheckOnGUI()
{
    if (Internal_GetGUIDepth() <= 0)
        objrt::ThrowArgument("You can only call GUI functions from inside OnGUI.");
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t)
{
    Statics& s = S();
    s.s_SkinMode = skinMode;
    s.s_OriginalID = instanceID;
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t)
{
    Internal_ExitGUI();
}

bool GUIUtility::EndGUIFromException(Ref<System::Exception> exception)
{
    if (!exception)
        return false;
    System::Exception* inner = exception->get_InnerException().Get();
    if (!dynamic_cast<ExitGUIException*>(exception.Get()) && !dynamic_cast<ExitGUIException*>(inner))
        return false;
    Internal_ExitGUI();
    return true;
}

// ---- GUIClip ----

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    static auto call = OBJRT_ICALL(void(Rectf*, Vector2f*, Vector2f*, bool),
                                   "VantaEngine.GUIClip::INTERNAL_CALL_Push(VantaEngine.Rect&,VantaEngine.Vector2&,"
                                   "VantaEngine.Vector2&,System.Boolean)");
    Rectf rect(screenRect.m_XMin, screenRect.m_YMin, screenRect.m_Width, screenRect.m_Height);
    Vector2f scroll(scrollOffset.x, scrollOffset.y);
    Vector2f render(renderOffset.x, renderOffset.y);
    call(&rect, &scroll, &render, resetOffset);
}

void GUIClip::Pop()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.GUIClip::Pop()");
    call();
}

// ---- GUI ----

bool GUI::get_enabled()
{
    static auto call = OBJRT_ICALL(bool(), "VantaEngine.GUI::get_enabled()");
    return call();
}

void GUI::set_enabled(bool value)
{
    static auto call = OBJRT_ICALL(void(bool), "VantaEngine.GUI::set_enabled(System.Boolean)");
    call(value);
}

void GUI::set_changed(bool value)
{
    static auto call = OBJRT_ICALL(void(bool), "VantaEngine.GUI::set_changed(System.Boolean)");
    call(value);
}

void GUI::set_backgroundColor(Color value)
{
    static auto call =
        OBJRT_ICALL(void(ColorRGBAf*), "VantaEngine.GUI::INTERNAL_set_backgroundColor(VantaEngine.Color&)");
    ColorRGBAf native(value.r, value.g, value.b, value.a);
    call(&native);
}

void GUI::set_contentColor(Color value)
{
    static auto call = OBJRT_ICALL(void(ColorRGBAf*), "VantaEngine.GUI::INTERNAL_set_contentColor(VantaEngine.Color&)");
    ColorRGBAf native(value.r, value.g, value.b, value.a);
    call(&native);
}

bool GUI::get_usePageScrollbars()
{
    static auto call = OBJRT_ICALL(bool(), "VantaEngine.GUI::get_usePageScrollbars()");
    return call();
}
// ---- windows ----

void GUI::CallWindowDelegate(objrt::Ref<System::Object> function, int32_t id, objrt::Ref<System::Object>, int32_t,
                             float, float, objrt::Ref<System::Object>)
{
    objrt::Ref<WindowFunction> callback = function.Cast<WindowFunction>();
    if (!callback)
        objrt::ThrowNullReference();
    callback->Invoke(id);
}

} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::EventType, "VantaEngine", "EventType")
{
    c.Enum(
        {{"MouseDown", 0},       {"MouseUp", 1},       {"MouseMove", 2},    {"MouseDrag", 3},   {"KeyDown", 4},
         {"KeyUp", 5},           {"ScrollWheel", 6},   {"Repaint", 7},      {"Layout", 8},      {"DragUpdated", 9},
         {"DragPerform", 10},    {"DragExited", 15},   {"Ignore", 11},      {"Used", 12},       {"ValidateCommand", 13},
         {"ExecuteCommand", 14}, {"ContextClick", 16}, {"mouseDown", 0},    {"mouseUp", 1},     {"mouseMove", 2},
         {"mouseDrag", 3},       {"keyDown", 4},       {"keyUp", 5},        {"scrollWheel", 6}, {"repaint", 7},
         {"layout", 8},          {"dragUpdated", 9},   {"dragPerform", 10}, {"ignore", 11},     {"used", 12}});
}

OBJRT_REGISTER(VantaEngine::EventModifiers, "VantaEngine", "EventModifiers")
{
    c.Enum({{"None", 0},
            {"Shift", 1},
            {"Control", 2},
            {"Alt", 4},
            {"Command", 8},
            {"Numeric", 16},
            {"CapsLock", 32},
            {"FunctionKey", 64}});
}

OBJRT_REGISTER(VantaEngine::FocusType, "VantaEngine", "FocusType")
{
    c.Enum({{"Native", 0}, {"Keyboard", 1}, {"Passive", 2}});
}

OBJRT_REGISTER(VantaEngine::Event, "VantaEngine", "Event")
{
    using T = VantaEngine::Event;
    c.Sealed();
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.StaticField("s_Current", &T::Statics::s_Current, Private);
    c.StaticField("s_MasterEvent", &T::Statics::s_MasterEvent, Private);
    c.Ctor(&T::ctor);
    c.Property("current", &T::get_current, nullptr, Public);
    c.Property("rawType", &T::get_rawType, nullptr, Public);
    c.Property("type", &T::get_type, nullptr, Public);
    c.Method("GetTypeForControl", &T::GetTypeForControl, Public);
    c.Property("mousePosition", &T::get_mousePosition, nullptr, Public);
    c.Property("delta", &T::get_delta, nullptr, Public);
    c.Property("modifiers", &T::get_modifiers, nullptr, Public);
    c.Property("character", &T::get_character, nullptr, Public);
    c.Property("commandName", &T::get_commandName, nullptr, Public);
    c.Property("keyCode", &T::get_keyCode, nullptr, Public);
    c.Property("isKey", &T::get_isKey, nullptr, Public);
    c.Property("isMouse", &T::get_isMouse, nullptr, Public);
    c.Method("Use", &T::Use, Public);
    c.Method("PopEvent", &T::PopEvent, Public);
    c.Method("Internal_MakeMasterEventCurrent", &T::Internal_MakeMasterEventCurrent, Private);
    c.Method("Init", &T::Init, Private);
    c.Method("Cleanup", &T::Cleanup, Private);
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    c.Finalizer();
}

OBJRT_REGISTER(VantaEngine::ExitGUIException, "VantaEngine", "ExitGUIException")
{
    c.Sealed();
    c.Ctor(&VantaEngine::ExitGUIException::ctor);
}

OBJRT_REGISTER(VantaEngine::GUIUtility, "VantaEngine", "GUIUtility")
{
    using T = VantaEngine::GUIUtility;
    using VantaEngine::FocusType;
    using VantaEngine::Rect;
    c.StaticField("s_SkinMode", &T::Statics::s_SkinMode, Assembly);
    c.StaticField("s_OriginalID", &T::Statics::s_OriginalID, Assembly);
    c.Method<int32_t(FocusType)>("GetControlID", &T::GetControlID, Public);
    c.Method<int32_t(int32_t, FocusType)>("GetControlID", &T::GetControlID, Public);
    c.Method<int32_t(FocusType, Rect)>("GetControlID", &T::GetControlID, Public);
    c.Method<int32_t(int32_t, FocusType, Rect)>("GetControlID", &T::GetControlID, Public);
    c.Property("hotControl", &T::get_hotControl, &T::set_hotControl, Public);
    c.Property("keyboardControl", &T::get_keyboardControl, &T::set_keyboardControl, Public);
    c.Property("mouseUsed", &T::get_mouseUsed, &T::set_mouseUsed, Public);
    c.Method("CheckOnGUI", &T::CheckOnGUI, Assembly);
    c.Method("BeginGUI", &T::BeginGUI, Private);
    c.Method("EndGUI", &T::EndGUI, Private);
    c.Method("EndGUIFromException", &T::EndGUIFromException, Private);
    c.Method("Internal_GetNextControlID2", &T::Internal_GetNextControlID2, Private);
    c.Method("Internal_GetGUIDepth", &T::Internal_GetGUIDepth, Assembly);
    c.Method("Internal_ExitGUI", &T::Internal_ExitGUI, Assembly);
    c.Method("Internal_GetHotControl", &T::Internal_GetHotControl, Private);
    c.Method("Internal_SetHotControl", &T::Internal_SetHotControl, Private);
}

OBJRT_REGISTER(VantaEngine::GUIClip, "VantaEngine", "GUIClip")
{
    using T = VantaEngine::GUIClip;
    c.Sealed();
    c.Method("Push", &T::Push, Assembly);
    c.Method("Pop", &T::Pop, Assembly);
}

OBJRT_REGISTER(VantaEngine::GUI, "VantaEngine", "GUI")
{
    using T = VantaEngine::GUI;
    c.Property("enabled", &T::get_enabled, &T::set_enabled, Public);
    c.Property("changed", nullptr, &T::set_changed, Public);
    c.Property("backgroundColor", nullptr, &T::set_backgroundColor, Public);
    c.Property("contentColor", nullptr, &T::set_contentColor, Public);
    c.Property("usePageScrollbars", &T::get_usePageScrollbars, nullptr, Assembly);
    c.Method("CallWindowDelegate", &T::CallWindowDelegate, Private);
}

OBJRT_REGISTER(VantaEngine::GUI::WindowFunction, "VantaEngine", "WindowFunction")
{
    c.Nested<VantaEngine::GUI>();
    objrt::RegisterDelegateClass(c);
}
