/*
 * Runs the script side of an immediate-mode GUI pass, from BeginGUI through the controls to EndGUI
 * or EndGUIFromException. Controls handled here take an id, look at the current event, claim or
 * release the mouse through hotControl, and draw on Repaint; labels, plain buttons and toggles
 * hand that work to the engine. State that outlives a call sits in the engine (hot and keyboard
 * control), in GUI's statics (skin, active text field) or in the GUIStateObjects cache, keyed by
 * control id. BeginGUI sets the skin, so a control that falls back on it needs an opened pass.
 */
#include "api/GUI.h"
#include "api/GUILayoutUtility.h"

#include "api/TextEditor.h"
#include "api/services/Debug.h"
#include "api/services/Input.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/icalls.h"
#include "objrt/reflection.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

// ---- Event ----

void Event::ctor()
{
    System::Object::ctor();
    // Init sets up the engine's side of the event after the base object is ready; Finalize later
    // pairs it with Cleanup.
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

// The catch block plays the part of a finally clause: the base finalizer runs once whether Cleanup
// returns or throws, and a thrown exception still travels on to the caller.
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

// The answer depends on the control id. DoRepeatButton and DoButtonGrid switch on it, while
// HandleTextFieldEventForTouchscreen switches on the plain get_type.
EventType Event::GetTypeForControl(int32_t controlID)
{
    static auto call =
        OBJRT_ICALL(int32_t(System::Object*, int32_t), "VantaEngine.Event::GetTypeForControl(System.Int32)");
    return static_cast<EventType>(call(this, controlID));
}

// The vector travels both ways: the incoming pair is copied to the engine's type, the engine
// writes through the pointer, and the pair is copied back. The getter below starts from (0, 0), so
// that is what a call that writes nothing would yield.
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

// Relies on the numbering of EventType: MouseDown 0, MouseUp 1, MouseMove 2 and MouseDrag 3 lie
// below KeyDown 4. ScrollWheel (6) and ContextClick (16) therefore don't count as mouse events
// here, and a new value below 4 would.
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

// Key events hash their key code, mouse events their position, and other events keep the seed 1.
// Key code 97 with Control (2) gives 97 * 37 = 3589, and 3589 | 2 = 3591. The multiplication is
// done unsigned because signed overflow is undefined in C++, while unsigned arithmetic wraps.
int32_t Event::GetHashCode()
{
    int32_t hash = 1;
    if (get_isKey())
        hash = static_cast<uint16_t>(get_keyCode());
    if (get_isMouse())
        hash = get_mousePosition().GetHashCode();
    return static_cast<int32_t>(static_cast<uint32_t>(hash) * 37u) | static_cast<int32_t>(get_modifiers());
}

bool Event::Equals(Ref<System::Object> obj)
{
    if (!obj)
        return false;
    if (obj.Get() == this)
        return true;
    // Both objects must have exactly the same class, which also guarantees that the cast below
    // succeeds.
    if (obj->GetType().Get() != GetType().Get())
        return false;
    Ref<Event> other = obj.Cast<Event>();
    const EventType type = get_type();
    // Type and modifiers are settled first for all kinds of event, so the branches below compare
    // just what is particular to keys or to the mouse.
    if (type != other->get_type() || get_modifiers() != other->get_modifiers())
        return false;
    if (get_isKey())
        return get_keyCode() == other->get_keyCode() && get_modifiers() == other->get_modifiers();
    if (get_isMouse())
    {
        const Vector2 a = get_mousePosition(), b = other->get_mousePosition();
        const float dx = a.x - b.x, dy = a.y - b.y;
        // Positions match when the squared distance is below about 1e-10, that is, when the points
        // lie less than about 0.00001 apart. Comparing squares saves the square root.
        return dx * dx + dy * dy < 9.9999994e-11f;
    }
    // Events that are neither key nor mouse, such as Repaint or Layout, equal nothing but
    // themselves; the identity test above has already caught that case.
    return false;
}

Ref<String> Event::ToString()
{
    const EventType type = get_type();
    const EventModifiers modifiers = get_modifiers();
    if (get_isKey())
    {
        const char16_t character = get_character();
        const KeyCode keyCode = static_cast<KeyCode>(get_keyCode());
        // A key event without a character prints the two visible signs \0. Otherwise the character
        // is printed as its number, so 'a' appears as Character:97.
        if (character == 0)
            return objrt::fmt::Format(OBJRT_STR("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}"), type,
                                      modifiers, keyCode);
        // The joined text is formatted once more, so braces in it are format syntax.
        Ref<String> joined = objrt::fmt::Format(
            OBJRT_STR("Event:{0}   Character:{1}   Modifiers:{2}   KeyCode:{3}"), type,
            static_cast<int32_t>(character), modifiers, keyCode);
        return objrt::fmt::Format(joined, objrt::Array<Ref<System::Object>>::New(0));
    }
    if (get_isMouse())
        return objrt::fmt::Format(OBJRT_STR("Event: {0}   Position: {1} Modifiers: {2}"), type,
                                  get_mousePosition().ToString(), modifiers);
    // The two command events carry a name, which is shown in quotes; the remaining types print
    // just their enum name.
    if (type == EventType::ValidateCommand || type == EventType::ExecuteCommand)
        return objrt::fmt::Format(OBJRT_STR("Event: {0}  \"{1}\""), type, get_commandName());
    return objrt::fmt::Format(OBJRT_STR("{0}"), type);
}

void Event::Internal_MakeMasterEventCurrent()
{
    Statics& s = S();
    // The master event is created on first need and then reused. Both the script's current event
    // and the engine's native event are pointed at it, so the two sides read the same data.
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
    // Without a hint the overloads pass 0. The forms without a rectangle use a separate engine
    // function from those that have one.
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
    // The engine reads the rectangle through a pointer to its own type, so the fields are copied
    // into a local that lives until the call returns.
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

Ref<String> GUIUtility::get_systemCopyBuffer()
{
    static auto call = OBJRT_ICALL(String*(), "VantaEngine.GUIUtility::get_systemCopyBuffer()");
    return Ref<String>(call());
}

void GUIUtility::set_systemCopyBuffer(Ref<String> value)
{
    static auto call = OBJRT_ICALL(void(String*), "VantaEngine.GUIUtility::set_systemCopyBuffer(System.String)");
    call(value.Get());
}

Ref<System::Object> GUIUtility::GetStateObject(Ref<System::Type> t, int32_t controlID)
{
    return GUIStateObjects::GetStateObject(t, controlID);
}

Ref<GUISkin> GUIUtility::Internal_GetDefaultSkin(int32_t skinMode)
{
    static auto call =
        OBJRT_ICALL(System::Object*(int32_t), "VantaEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)");
    return Ref<System::Object>(call(skinMode)).Cast<GUISkin>();
}

// The mode is the one stored by the last BeginGUI, so asking for the default skin before a pass
// has set it uses whatever the static held.
Ref<GUISkin> GUIUtility::GetDefaultSkin()
{
    return Internal_GetDefaultSkin(S().s_SkinMode);
}

// ---- GUIStateObjects ----

void GUIStateObjects::Statics::Init(Statics& s)
{
    s.s_StateCache = objrt::New<Cache>();
}

namespace
{
// Whether objects of the class can be made with a parameterless constructor: the first
// class up the chain that declares instance constructors must declare one without
// parameters (a class declaring none has the implicit one).
bool HasParameterlessConstructor(const objrt::ClassInfo* klass)
{
    // Value types need no declared constructor: their default instance is always available.
    if (klass->isValueType)
        return true;
    for (const objrt::ClassInfo* k = klass; k; k = k->parent)
    {
        bool declaresCtor = false;
        for (const objrt::MethodInfo* m : k->methods)
        {
            if (m->name != ".ctor" || m->IsStatic())
                continue;
            declaresCtor = true;
            if (m->ParamCount() == 0)
                return true;
        }
        // The search ends at the first class that declares an instance constructor. If a class
        // declares just one taking an int, the answer is false even when its base has a
        // parameterless one, because constructors aren't inherited.
        if (declaresCtor)
            return false;
    }
    return true;
}
} // namespace

// Gives a control its lasting object: the same id and type return the same instance from one call
// to the next. Asking for an id with another type replaces the held object, so two types can't
// share an id without losing state. A null type raises an argument exception before the cache is
// read.
Ref<System::Object> GUIStateObjects::GetStateObject(Ref<System::Type> t, int32_t controlID)
{
    if (!t)
        objrt::ThrowArgumentNull("type");
    Ref<Cache> cache = S().s_StateCache;
    Ref<System::Object> held;
    // The type test is for the exact class; a held instance of a derived class isn't returned for
    // a request for its base.
    if (cache->TryGetValue(controlID, held) && held && held->GetType().Get() == t.Get())
        return held;
    objrt::ClassInfo* klass = t->Class();
    // Checked before allocation, so a class that can't be built this way raises a missing-method
    // exception and leaves the cache as it was.
    if (!HasParameterlessConstructor(klass))
        objrt::ThrowMissingMethod("No parameterless constructor defined for this object.");
    // Allocation and construction are separate steps. The constructor's exception comes back
    // through the out pointer and is raised again here as a script exception.
    Ref<System::Object> made(objrt::NewObject(klass));
    System::Object* exception = nullptr;
    objrt::reflection::RunDefaultCtor(made.Get(), &exception);
    if (exception)
        objrt::Throw(Ref<System::Object>(exception).Cast<System::Exception>());
    // Stored after the constructor has succeeded, so a half-built object never enters the cache.
    // If construction failed, an earlier entry for the id stays in place.
    cache->set_Item(controlID, made);
    return made;
}

void GUIStateObjects::Clear()
{
    S().s_StateCache->Clear();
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

// A depth of zero or less means no GUI pass is open. The engine owns the counter; Internal_ExitGUI
// is called when a pass ends.
void GUIUtility::CheckOnGUI()
{
    if (Internal_GetGUIDepth() <= 0)
        objrt::ThrowArgument("You can only call GUI functions from inside OnGUI.");
}

// Opens a pass for one script instance. The engine must already have raised the GUI depth, because
// the set_skin call below goes through CheckOnGUI and throws otherwise. A zero useGUILayout skips
// the layout setup altogether.
void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    Statics& s = S();
    // Must come before set_skin: passing null there makes GetDefaultSkin read this mode to choose
    // the skin.
    s.s_SkinMode = skinMode;
    // Kept so that EndGUI can select this instance's layout list again, whatever list was selected
    // during the pass.
    s.s_OriginalID = instanceID;
    GUI::set_skin(nullptr);
    if (useGUILayout != 0)
    {
        GUILayoutUtility::SelectIDList(instanceID, false);
        GUILayoutUtility::Begin(instanceID);
    }
    // Each pass starts unchanged; controls raise the flag again when the user alters a value.
    GUI::set_changed(false);
}

// Closes a pass normally. Internal_ExitGUI runs on both the ordinary path and the exception path,
// so a failing layout can't leave the pass open; the exception is passed on afterwards.
void GUIUtility::EndGUI(int32_t layoutType)
{
    try
    {
        Ref<Event> current = Event::get_current();
        // Layout is computed just in the Layout event. Type 1 is the ordinary layout, type 2 the
        // editor-window one, and any other value computes none.
        if (current && current->get_type() == EventType::Layout)
        {
            if (layoutType == 1)
                GUILayoutUtility::Layout();
            else if (layoutType == 2)
                GUILayoutUtility::LayoutFromEditorWindow();
        }
        // Goes back to the list of the instance that opened the pass, after the layout step has
        // finished with the list selected until then.
        GUILayoutUtility::SelectIDList(S().s_OriginalID, false);
        GUIContent::ClearStaticCache();
    }
    catch (...)
    {
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

// Tells the caller whether the exception was an ExitGUIException, thrown directly or wrapped as
// the inner exception. If so the pass is closed and true is returned. Otherwise the pass is left
// untouched and false is returned, so the caller must still deal with the exception.
bool GUIUtility::EndGUIFromException(Ref<System::Exception> exception)
{
    if (!exception)
        return false;
    System::Exception* inner = exception->get_InnerException().Get();
    // The inner exception may be null; dynamic_cast then yields null and the test simply fails.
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
    // The three arguments are copied into engine types that live through the call. A Push needs a
    // matching Pop, as in DoButtonGrid.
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

namespace
{
// Uses the script string's own hash, so a hint equals what GetHashCode gives for the same text.
int32_t HashOf(const char* text)
{
    return String::NewUtf8(text)->GetHashCode();
}

// The left and top edges belong to the rectangle, the right and bottom ones don't. With x = 10 and
// width 20, a point at 10 is inside and one at 30 is outside, so two rectangles that share an edge
// never both claim a point.
bool Contains(const Rect& r, const Vector2& p)
{
    return p.x >= r.m_XMin && p.x < r.m_XMin + r.m_Width && p.y >= r.m_YMin && p.y < r.m_YMin + r.m_Height;
}

Rectf ToNative(const Rect& r)
{
    return Rectf(r.m_XMin, r.m_YMin, r.m_Width, r.m_Height);
}

// Turns a missing current event into a script null-reference exception here, so that the controls
// can use the result without testing it.
Ref<Event> CurrentEvent()
{
    Ref<Event> current = Event::get_current();
    if (!current)
        objrt::ThrowNullReference();
    return current;
}

// The skin's style read straight from the current skin (a pass without one fails on null).
Ref<GUISkin> SkinOrThrow()
{
    // Reads the static directly and so skips the CheckOnGUI test that get_skin makes.
    Ref<GUISkin> skin = GUI::S().s_Skin;
    if (!skin)
        objrt::ThrowNullReference();
    return skin;
}
} // namespace

// Sets the starting values shared by the controls. The hashes are computed once here and later
// serve as hints for control ids, so that controls of different kinds ask with different hints.
// The skin isn't assigned; BeginGUI does that through set_skin.
void GUI::Statics::Init(Statics& s)
{
    s.scrollStepSize = 10.0f;
    s.scrollControlID = 0;
    // -1 stands for no text field; HandleTextFieldEventForTouchscreen tests for it before it looks
    // up the previous field's editor.
    s.hotTextField = -1;
    s.boxHash = HashOf("Box");
    s.repeatButtonHash = HashOf("repeatButton");
    s.toggleHash = HashOf("Toggle");
    s.buttonGridHash = HashOf("ButtonGrid");
    s.sliderHash = HashOf("Slider");
    s.beginGroupHash = HashOf("BeginGroup");
    s.scrollviewHash = HashOf("scrollView");
    s.s_ScrollViewStates = objrt::New<GenericStackRef>();
    s.nextScrollStepTime = SystemClock::get_now();
    s.scrollTroughSide = 0;
}

Ref<GUISkin> GUI::get_skin()
{
    GUIUtility::CheckOnGUI();
    return S().s_Skin;
}

void GUI::set_skin(Ref<GUISkin> value)
{
    GUIUtility::CheckOnGUI();
    // A value that converts to false, null among them, is replaced by the default skin. That is
    // how BeginGUI resets the skin by passing null.
    if (!VantaEngine::Object::op_Implicit(value))
        value = GUIUtility::GetDefaultSkin();
    S().s_Skin = value;
    // Without a built-in skin there is nothing to make current.
    if (value)
        value->MakeCurrent();
}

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
    // Colours are passed by pointer to the engine's type, so the four channels are copied into a
    // local first.
    ColorRGBAf native(value.r, value.g, value.b, value.a);
    call(&native);
}

void GUI::set_contentColor(Color value)
{
    static auto call = OBJRT_ICALL(void(ColorRGBAf*), "VantaEngine.GUI::INTERNAL_set_contentColor(VantaEngine.Color&)");
    ColorRGBAf native(value.r, value.g, value.b, value.a);
    call(&native);
}

void GUI::Internal_SetTooltip(Ref<String> value)
{
    static auto call = OBJRT_ICALL(void(String*), "VantaEngine.GUI::Internal_SetTooltip(System.String)");
    call(value.Get());
}

void GUI::set_tooltip(Ref<String> value)
{
    Internal_SetTooltip(value);
}

bool GUI::get_usePageScrollbars()
{
    static auto call = OBJRT_ICALL(bool(), "VantaEngine.GUI::get_usePageScrollbars()");
    return call();
}

void GUI::InternalRepaintEditorWindow()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.GUI::InternalRepaintEditorWindow()");
    call();
}

// ---- labels, boxes, buttons, toggles ----

void GUI::DoLabel(Rect position, Ref<GUIContent> content, void* style)
{
    static auto call = OBJRT_ICALL(void(Rectf*, System::Object*, void*),
                                   "VantaEngine.GUI::INTERNAL_CALL_DoLabel(VantaEngine.Rect&,VantaEngine.GUIContent,"
                                   "System.IntPtr)");
    Rectf rect = ToNative(position);
    call(&rect, content.Raw(), style);
}

bool GUI::DoButton(Rect position, Ref<GUIContent> content, void* style)
{
    static auto call = OBJRT_ICALL(bool(Rectf*, System::Object*, void*),
                                   "VantaEngine.GUI::INTERNAL_CALL_DoButton(VantaEngine.Rect&,VantaEngine.GUIContent,"
                                   "System.IntPtr)");
    Rectf rect = ToNative(position);
    return call(&rect, content.Raw(), style);
}

bool GUI::DoToggle(Rect position, int32_t id, bool value, Ref<GUIContent> content, void* style)
{
    static auto call = OBJRT_ICALL(bool(Rectf*, int32_t, bool, System::Object*, void*),
                                   "VantaEngine.GUI::INTERNAL_CALL_DoToggle(VantaEngine.Rect&,System.Int32,"
                                   "System.Boolean,VantaEngine.GUIContent,System.IntPtr)");
    Rectf rect = ToNative(position);
    return call(&rect, id, value, content.Raw(), style);
}

namespace
{
// The engine takes a style as its bare native pointer. A null style is stopped here with a
// null-reference exception instead of being dereferenced.
void* StylePtr(const Ref<GUIStyle>& style)
{
    if (!style)
        objrt::ThrowNullReference();
    return style->m_Ptr;
}
} // namespace

void GUI::Label(Rect position, Ref<String> text)
{
    Label(position, GUIContent::Temp(text), SkinOrThrow()->m_label);
}

void GUI::Label(Rect position, Ref<Texture> image)
{
    Label(position, GUIContent::Temp(image), SkinOrThrow()->m_label);
}

void GUI::Label(Rect position, Ref<String> text, Ref<GUIStyle> style)
{
    Label(position, GUIContent::Temp(text), style);
}

void GUI::Label(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    DoLabel(position, content, StylePtr(style));
}

void GUI::Box(Rect position, Ref<String> text)
{
    Box(position, GUIContent::Temp(text), SkinOrThrow()->m_box);
}

void GUI::Box(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    // The id is requested before the event is examined, so the box makes the same request in all
    // events and not just when it draws.
    const int32_t id = GUIUtility::GetControlID(S().boxHash, FocusType::Passive);
    if (CurrentEvent()->get_type() == EventType::Repaint)
    {
        // A null style goes unnoticed in other events, since the style is used for drawing alone.
        if (!style)
            objrt::ThrowNullReference();
        style->Draw(position, content, id);
    }
}

bool GUI::Button(Rect position, Ref<String> text)
{
    return Button(position, GUIContent::Temp(text), SkinOrThrow()->m_button);
}

bool GUI::Button(Rect position, Ref<GUIContent> content)
{
    return Button(position, content, SkinOrThrow()->m_button);
}

bool GUI::Button(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    return DoButton(position, content, StylePtr(style));
}

// A button that reports true while it is held. MouseDown claims the mouse but returns false; after
// that, a Repaint returns true as long as this control is hot and the pointer is inside, and the
// final MouseUp returns true if it happens inside. Callers therefore get several true results from
// one press.
bool GUI::DoRepeatButton(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, FocusType focusType)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(S().repeatButtonHash, focusType, position);
    Ref<Event> current = CurrentEvent();
    switch (current->GetTypeForControl(id))
    {
    case EventType::MouseDown:
        if (Contains(position, current->get_mousePosition()))
        {
            GUIUtility::set_hotControl(id);
            current->Use();
        }
        return false;
    case EventType::MouseUp:
        // A release belongs to the control that took the press; other repeat buttons ignore it
        // even when the pointer is over them.
        if (GUIUtility::get_hotControl() != id)
            return false;
        // Zero frees the mouse for other controls. It is released even when the pointer has left
        // the button, or the button would stay hot.
        GUIUtility::set_hotControl(0);
        current->Use();
        return Contains(position, current->get_mousePosition());
    case EventType::Repaint:
        if (!style)
            objrt::ThrowNullReference();
        style->Draw(position, content, id);
        return id == GUIUtility::get_hotControl() && Contains(position, current->get_mousePosition());
    default:
        return false;
    }
}

bool GUI::Toggle(Rect position, bool value, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    // The rectangle is passed with the id request, and the id is then handed to the engine, which
    // returns the new state of the toggle.
    const int32_t id = GUIUtility::GetControlID(S().toggleHash, FocusType::Native, position);
    return DoToggle(position, id, value, content, StylePtr(style));
}

// ---- the multi-line text field ----

Ref<String> GUI::TextArea(Rect position, Ref<String> text, Ref<GUIStyle> style)
{
    Ref<GUIContent> content = GUIContent::Temp(text);
    const int32_t id = GUIUtility::GetControlID(FocusType::Keyboard, position);
    // The -1 means no length limit. DoTextField changes the text inside content, which is why the
    // result is read back from the same object afterwards.
    DoTextField(position, id, content, true, -1, style, nullptr, 0);
    return content->get_text();
}

namespace
{
// Returns the text itself when it is null, short enough, or when maxLength is negative. Otherwise
// the first maxLength UTF-16 units are copied: "abcdef" with 4 gives "abcd", with 0 an empty
// string, and with -1 it stays whole.
Ref<String> CutTo(const Ref<String>& text, int32_t maxLength)
{
    if (!text || maxLength < 0 || text->Length() <= maxLength)
        return text;
    return String::NewUtf16(text->Chars(), maxLength);
}
} // namespace

// Prepares the lasting editor of this field and then handles the event. The caller's content is
// both input and output: it is cut to the limit here, and a Repaint may replace its text with that
// of the on-screen keyboard.
void GUI::DoTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength,
                      Ref<GUIStyle> style, Ref<String> secureText, char16_t maskChar)
{
    if (!content)
        objrt::ThrowNullReference();
    content->m_Text = CutTo(content->m_Text, maxLength);
    GUIUtility::CheckOnGUI();
    // The editor is found by control id, so cursor and keyboard survive between calls as long as
    // the field keeps its id.
    Ref<TextEditor> editor =
        GUIUtility::GetStateObject(objrt::TypeOf<TextEditor>(), id).Cast<TextEditor>();
    // The text comes from content on each call, so a change made by the script wins over what the
    // editor held. The backup is taken after this and so holds the new text.
    editor->content->set_text(content->get_text());
    editor->SaveBackup();
    editor->style = style;
    editor->position = position;
    editor->multiline = multiline;
    editor->controlID = id;
    // Runs once the new text is in place, because a shorter text can leave the old positions
    // beyond its end.
    editor->ClampPos();
    // Scrolling follows the cursor just for the focused field, and the Layout event is left out.
    if (GUIUtility::get_keyboardControl() == id && CurrentEvent()->get_type() != EventType::Layout)
        editor->UpdateScrollOffsetIfNeeded();
    HandleTextFieldEventForTouchscreen(position, id, content, multiline, maxLength, style, secureText, maskChar,
                                       editor);
}

// Handles the two events that matter for a field with an on-screen keyboard: a press opens the
// keyboard, and a Repaint copies its text into content and draws. Typing itself isn't handled
// here; the keyboard object is the source of the text while the editor holds it.
void GUI::HandleTextFieldEventForTouchscreen(Rect position, int32_t id, Ref<GUIContent> content, bool multiline,
                                             int32_t maxLength, Ref<GUIStyle> style, Ref<String> secureText,
                                             char16_t maskChar, Ref<TextEditor> editor)
{
    Ref<Event> current = CurrentEvent();
    Statics& s = S();
    switch (current->get_type())
    {
    case EventType::MouseDown:
        if (Contains(position, current->get_mousePosition()))
        {
            GUIUtility::set_hotControl(id);
            // Another field was active: its editor drops the keyboard, so that field no longer
            // copies text from it on Repaint. This must precede the assignment of hotTextField,
            // which overwrites the previous id.
            if (s.hotTextField != -1 && s.hotTextField != id)
            {
                Ref<TextEditor> previous =
                    GUIUtility::GetStateObject(objrt::TypeOf<TextEditor>(), s.hotTextField).Cast<TextEditor>();
                previous->keyboardOnScreen = nullptr;
            }
            s.hotTextField = id;
            if (GUIUtility::get_keyboardControl() != id)
                GUIUtility::set_keyboardControl(id);
            // A non-null secureText takes the place of the content as the keyboard's text, and its
            // presence is also passed on as a flag.
            editor->keyboardOnScreen = TouchScreenKeyboard::Open(secureText ? secureText : content->get_text(),
                                                                 TouchScreenKeyboardType::Default, true, multiline,
                                                                 static_cast<bool>(secureText));
            current->Use();
        }
        break;
    case EventType::Repaint:
    {
        if (editor->keyboardOnScreen)
        {
            // The limit applies to the keyboard's text as well, which the cut in DoTextField
            // hasn't seen.
            content->set_text(CutTo(editor->keyboardOnScreen->get_text(), maxLength));
            // Letting go of the keyboard after its last text has been taken ends the editing, and
            // the changed flag is raised once at that point instead of at each keystroke.
            if (editor->keyboardOnScreen->get_done())
            {
                editor->keyboardOnScreen = nullptr;
                set_changed(true);
            }
        }
        // The real text is kept aside because content may hold the mask while it is drawn. Putting
        // it back after Draw is what lets TextArea and other callers read the real text and not
        // the mask.
        Ref<String> text = content->get_text();
        if (secureText)
            content->set_text(PasswordFieldGetStrToShow(text, maskChar));
        if (!style)
            objrt::ThrowNullReference();
        style->Draw(position, content, id, false);
        content->set_text(text);
        break;
    }
    default:
        break;
    }
}

// Masks just for Repaint and MouseDown; in other events the password comes back as it is. "abc"
// with '*' gives "***", one mask sign for each UTF-16 unit, and a null password gives an empty
// string in the two masked events.
Ref<String> GUI::PasswordFieldGetStrToShow(Ref<String> password, char16_t maskChar)
{
    const EventType type = CurrentEvent()->get_type();
    if (type != EventType::Repaint && type != EventType::MouseDown)
        return password;
    const int32_t length = password ? password->Length() : 0;
    std::u16string masked(static_cast<size_t>(length), maskChar);
    return String::NewUtf16(masked.data(), length);
}

// ---- selection grids ----

int32_t GUI::SelectionGrid(Rect position, int32_t selected, Ref<ContentArray> contents, int32_t xCount,
                           Ref<GUIStyle> style)
{
    if (!style)
        style = SkinOrThrow()->m_button;
    // One style serves all positions here, where DoButtonGrid would allow separate ones for the
    // first, middle and last element.
    return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
}

// Adds up the gaps between the columns of one row. Neighbouring margins overlap, so a gap is the
// larger of the two and not their sum. With four columns, first right 2, middle left 5 and right
// 3, last left 4, the gaps are 5, 5 and 4, in total 14.
int32_t GUI::CalcTotalHorizSpacing(int32_t xCount, Ref<GUIStyle> /*style*/, Ref<GUIStyle> firstStyle,
                                   Ref<GUIStyle> midStyle, Ref<GUIStyle> lastStyle)
{
    // A single column has no gap.
    if (xCount < 2)
        return 0;
    if (xCount == 2)
        return std::max(firstStyle->get_margin()->get_right(), lastStyle->get_margin()->get_left());
    // The gap between two middle elements; three columns have none, which is why it is multiplied
    // by xCount - 3 below.
    const int32_t midSpacing = std::max(midStyle->get_margin()->get_left(), midStyle->get_margin()->get_right());
    return std::max(firstStyle->get_margin()->get_right(), midStyle->get_margin()->get_left()) +
           midSpacing * (xCount - 3) +
           std::max(midStyle->get_margin()->get_right(), lastStyle->get_margin()->get_left());
}

// Lays the elements out row by row from the top left corner of position. The caller must give the
// same spacing rules to the element size, as DoButtonGrid does through CalcTotalHorizSpacing. The
// first and last styles belong to the ends of the whole list, not to the ends of each row.
Ref<GUI::RectArray> GUI::CalcMouseRects(Rect position, int32_t count, int32_t xCount, float elemWidth,
                                        float elemHeight, Ref<GUIStyle> style, Ref<GUIStyle> firstStyle,
                                        Ref<GUIStyle> midStyle, Ref<GUIStyle> lastStyle, bool addBorders)
{
    Ref<RectArray> rects = RectArray::New(count);
    float x = position.m_XMin;
    float y = position.m_YMin;
    int32_t column = 0;
    Ref<GUIStyle> elementStyle = count > 1 ? firstStyle : style;
    for (int32_t i = 0; i < count; ++i)
    {
        Rect r(x, y, elemWidth, elemHeight);
        if (addBorders)
            r = elementStyle->get_margin()->Add(r);
        // Both edges are rounded and the width is taken from them, so neighbours without margins
        // meet exactly. At width 33.4 the first element spans 0 to 33 and the second 33 to 67,
        // giving widths 33 and 34. Rounding the width alone would let gaps or overlaps appear.
        const float left = std::round(r.m_XMin);
        r.m_Width = std::round(r.m_XMin + r.m_Width) - left;
        r.m_XMin = left;
        (*rects)[i] = r;
        // The next element's style is needed already here, since the gap is the larger of this
        // element's right and the next one's left margin. After the final element the value has no
        // effect, but midStyle must still not be null.
        Ref<GUIStyle> next = i == count - 2 ? lastStyle : midStyle;
        // x keeps the unrounded position, so rounding errors don't add up along the row.
        x += elemWidth + static_cast<float>(std::max(elementStyle->get_margin()->get_right(),
                                                     next->get_margin()->get_left()));
        elementStyle = next;
        // The row is full: go back to the left edge and down by the element height plus the larger
        // of the style's top and bottom margins.
        if (++column >= xCount)
        {
            column = 0;
            y += elemHeight +
                 static_cast<float>(std::max(style->get_margin()->get_top(), style->get_margin()->get_bottom()));
            x = position.m_XMin;
        }
    }
    return rects;
}

// Returns the index of the element under the pointer. If none is hit the result is -1, or with
// findNearest the element whose edge lies closest, so that a pointer in a gap or outside the grid
// still selects something.
int32_t GUI::GetButtonGridMouseSelection(Ref<RectArray> buttonRects, Vector2 mousePos, bool findNearest)
{
    const int32_t count = buttonRects->Length();
    for (int32_t i = 0; i < count; ++i)
        if (Contains((*buttonRects)[i], mousePos))
            return i;
    if (!findNearest)
        return -1;
    float best = 10000000.0f;
    int32_t nearest = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const Rect& r = (*buttonRects)[i];
        // Clamping the pointer to the rectangle gives the closest point on it. For a rectangle
        // from 0 to 10 and a pointer at 13 on the same height, nx is 10 and the squared distance
        // 9.
        const float nx = std::clamp(mousePos.x, r.m_XMin, r.m_XMin + r.m_Width);
        const float ny = std::clamp(mousePos.y, r.m_YMin, r.m_YMin + r.m_Height);
        const float dx = mousePos.x - nx, dy = mousePos.y - ny;
        const float distance = dx * dx + dy * dy;
        // The strict comparison keeps the lower index when two elements are equally near.
        if (distance < best)
        {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

// Runs a grid of buttons of which one is selected, and returns the selection after this event. The
// selection changes on MouseUp alone; other events return the incoming index. Styles must not be
// null, since their margins are read before the event is looked at.
int32_t GUI::DoButtonGrid(Rect position, int32_t selected, Ref<ContentArray> contents, int32_t xCount,
                          Ref<GUIStyle> style, Ref<GUIStyle> firstStyle, Ref<GUIStyle> midStyle,
                          Ref<GUIStyle> lastStyle)
{
    GUIUtility::CheckOnGUI();
    const int32_t count = contents ? contents->Length() : 0;
    // An empty or null list returns before a control id is requested, and so does the bad column
    // count below.
    if (count == 0)
        return selected;
    // Stops here because the column count is a divisor in the lines below.
    if (xCount <= 0)
    {
        Debug::LogWarning(OBJRT_STR("You are trying to create a SelectionGrid with zero or less elements to be "
                                    "displayed in the horizontal direction. Set xCount to a positive value."));
        return selected;
    }
    const int32_t id = GUIUtility::GetControlID(S().buttonGridHash, FocusType::Native, position);
    // Division rounded up: 7 elements in 3 columns give 2 full rows plus 1 for the remainder, so 3
    // rows.
    const int32_t rows = count / xCount + (count % xCount != 0 ? 1 : 0);
    const float horizontalSpacing =
        static_cast<float>(CalcTotalHorizSpacing(xCount, style, firstStyle, midStyle, lastStyle));
    const float verticalSpacing =
        static_cast<float>(std::max(style->get_margin()->get_top(), style->get_margin()->get_bottom()));
    // A fixed width in the style wins. Otherwise the space left after the gaps is shared: 320 wide
    // with two gaps of 4 and three columns gives (320 - 8) / 3 = 104.
    const float elemWidth = style->get_fixedWidth() != 0.0f
                                ? style->get_fixedWidth()
                                : (position.m_Width - horizontalSpacing) / static_cast<float>(xCount);
    // The same for the height, with one gap fewer than rows: 100 high with three rows and a
    // spacing of 5 gives (100 - 10) / 3 = 30.
    const float elemHeight = style->get_fixedHeight() != 0.0f
                                 ? style->get_fixedHeight()
                                 : (position.m_Height - verticalSpacing * static_cast<float>(rows - 1)) /
                                       static_cast<float>(rows);
    Ref<Event> current = CurrentEvent();
    switch (current->GetTypeForControl(id))
    {
    case EventType::MouseDown:
        if (Contains(position, current->get_mousePosition()))
        {
            Ref<RectArray> rects = CalcMouseRects(position, count, xCount, elemWidth, elemHeight, style, firstStyle,
                                                  midStyle, lastStyle, false);
            // The nearest element counts, so a press in a gap between buttons still claims the
            // mouse. The selection stays as it is until the release.
            if (GetButtonGridMouseSelection(rects, current->get_mousePosition(), true) != -1)
            {
                GUIUtility::set_hotControl(id);
                current->Use();
            }
        }
        return selected;
    case EventType::MouseDrag:
        // The drag is consumed while this grid holds the mouse, so later controls don't react to
        // it.
        if (GUIUtility::get_hotControl() == id)
            current->Use();
        return selected;
    case EventType::MouseUp:
    {
        if (GUIUtility::get_hotControl() != id)
            return selected;
        GUIUtility::set_hotControl(0);
        current->Use();
        Ref<RectArray> rects = CalcMouseRects(position, count, xCount, elemWidth, elemHeight, style, firstStyle,
                                              midStyle, lastStyle, false);
        // Raised for each release that the grid owns, also when the same element is chosen again.
        set_changed(true);
        // Selection follows the release and not the press: pressing on element 0 and letting go
        // over element 2 returns 2. A release outside the grid takes the nearest element.
        return GetButtonGridMouseSelection(rects, current->get_mousePosition(), true);
    }
    case EventType::Repaint:
    {
        // Drawing happens inside a clip at position, so the rectangles are laid out from (0, 0).
        // The mouse position is read after the push to be compared with them.
        GUIClip::Push(position, Vector2{0.0f, 0.0f}, Vector2{0.0f, 0.0f}, false);
        const Rect local(0.0f, 0.0f, position.m_Width, position.m_Height);
        Ref<RectArray> rects = CalcMouseRects(local, count, xCount, elemWidth, elemHeight, style, firstStyle,
                                              midStyle, lastStyle, false);
        const Vector2 mouse = current->get_mousePosition();
        const int32_t hot = GUIUtility::get_hotControl();
        const bool isHot = hot == id;
        // While the grid holds the mouse the nearest element counts as hovered, which matches what
        // a release would select. Otherwise the pointer must really be over an element.
        const int32_t hovered = GetButtonGridMouseSelection(rects, mouse, isHot);
        if (Contains(local, mouse))
            GUIUtility::set_mouseUsed(true);
        const bool enabled = get_enabled();
        // The single-element test has to come first, because index 0 would otherwise match the
        // last-element test. CalcMouseRects picks its styles by the same rule, and the two must
        // stay in step.
        auto styleOf = [&](int32_t i) {
            if (count == 1)
                return style;
            if (i == count - 1)
                return lastStyle;
            if (i == 0)
                return firstStyle;
            return midStyle;
        };
        // An element lights up if the grid is enabled or already holds the mouse, and not while
        // another control is hot.
        auto isHover = [&](int32_t i) { return i == hovered && (enabled || isHot) && (isHot || hot == 0); };
        // The selected element is left for last, so that it is drawn over its neighbours where
        // they overlap.
        for (int32_t i = 0; i < count; ++i)
            if (i != selected)
                styleOf(i)->Draw((*rects)[i], (*contents)[i], isHover(i), isHot && enabled, false, false);
        // An index outside the list, such as -1 for no selection, simply draws no element as
        // selected.
        if (selected >= 0 && selected < count)
            styleOf(selected)->Draw((*rects)[selected], (*contents)[selected], isHover(selected), isHot, true,
                                    false);
        if (hovered >= 0)
        {
            Ref<GUIContent> content = (*contents)[hovered];
            // A hovered element without content sets a null tooltip instead of leaving an earlier
            // one.
            set_tooltip(content ? content->get_tooltip() : nullptr);
        }
        // Balances the Push above; without it, later controls would draw inside this grid's clip.
        GUIClip::Pop();
        return selected;
    }
    default:
        return selected;
    }
}

} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::EventType, "VantaEngine", "EventType")
{
    // Several names share a number: the spellings with a small first letter are aliases of the
    // capitalised ones. The numbers must agree with the C++ enum, and get_isMouse also depends on
    // their order.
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
    // Each modifier has its own bit, so they combine: Shift with Alt is 1 | 4 = 5.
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
    // A null setter makes a property read-only for scripts; the event's data can be read but not
    // assigned through these.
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
    c.Method("Equals", &T::Equals, Public | Virtual);
    c.Method("GetHashCode", &T::GetHashCode, Public | Virtual);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("PopEvent", &T::PopEvent, Public);
    c.Method("Internal_MakeMasterEventCurrent", &T::Internal_MakeMasterEventCurrent, Private);
    c.Method("Internal_SetNativeEvent", &T::Internal_SetNativeEvent, Private);
    c.Method("Internal_GetMousePosition", &T::Internal_GetMousePosition, Private);
    c.Method("Internal_GetMouseDelta", &T::Internal_GetMouseDelta, Private);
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
    // GetControlID is overloaded, so each registration names its full signature to select the
    // right address.
    c.Method<int32_t(FocusType)>("GetControlID", &T::GetControlID, Public);
    c.Method<int32_t(int32_t, FocusType)>("GetControlID", &T::GetControlID, Public);
    c.Method<int32_t(FocusType, Rect)>("GetControlID", &T::GetControlID, Public);
    c.Method<int32_t(int32_t, FocusType, Rect)>("GetControlID", &T::GetControlID, Public);
    c.Property("hotControl", &T::get_hotControl, &T::set_hotControl, Public);
    c.Property("keyboardControl", &T::get_keyboardControl, &T::set_keyboardControl, Public);
    c.Property("mouseUsed", &T::get_mouseUsed, &T::set_mouseUsed, Public);
    c.Property("systemCopyBuffer", &T::get_systemCopyBuffer, &T::set_systemCopyBuffer, Public);
    c.Method("GetStateObject", &T::GetStateObject, Public);
    c.Method("GetDefaultSkin", &T::GetDefaultSkin, Assembly);
    c.Method("Internal_GetDefaultSkin", &T::Internal_GetDefaultSkin, Private);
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

OBJRT_REGISTER(VantaEngine::GUIStateObjects, "VantaEngine", "GUIStateObjects")
{
    using T = VantaEngine::GUIStateObjects;
    c.StaticField("s_StateCache", &T::Statics::s_StateCache, Private);
    c.Method("GetStateObject", &T::GetStateObject, Assembly);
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
    using objrt::Ref;
    using System::String;
    using VantaEngine::GUIContent;
    using VantaEngine::GUIStyle;
    using VantaEngine::Rect;
    c.StaticField("scrollStepSize", &T::Statics::scrollStepSize, Assembly);
    c.StaticField("scrollControlID", &T::Statics::scrollControlID, Private);
    c.StaticField("hotTextField", &T::Statics::hotTextField, Private);
    c.StaticField("s_Skin", &T::Statics::s_Skin, Private);
    c.StaticField("boxHash", &T::Statics::boxHash, Private);
    c.StaticField("repeatButtonHash", &T::Statics::repeatButtonHash, Private);
    c.StaticField("toggleHash", &T::Statics::toggleHash, Private);
    c.StaticField("buttonGridHash", &T::Statics::buttonGridHash, Private);
    c.StaticField("sliderHash", &T::Statics::sliderHash, Private);
    c.StaticField("beginGroupHash", &T::Statics::beginGroupHash, Private);
    c.StaticField("scrollviewHash", &T::Statics::scrollviewHash, Private);
    c.StaticField("s_ScrollViewStates", &T::Statics::s_ScrollViewStates, Private);
    c.StaticField("nextScrollStepTime", &T::Statics::nextScrollStepTime, Private);
    c.StaticField("scrollTroughSide", &T::Statics::scrollTroughSide, Private);
    c.Property("skin", &T::get_skin, &T::set_skin, Public);
    c.Property("enabled", &T::get_enabled, &T::set_enabled, Public);
    // The null getter makes this property write-only in this registration, as with the colours and
    // the tooltip below.
    c.Property("changed", nullptr, &T::set_changed, Public);
    c.Property("backgroundColor", nullptr, &T::set_backgroundColor, Public);
    c.Property("contentColor", nullptr, &T::set_contentColor, Public);
    c.Property("tooltip", nullptr, &T::set_tooltip, Public);
    c.Property("usePageScrollbars", &T::get_usePageScrollbars, nullptr, Assembly);
    c.Property("nextScrollStepTime", &T::get_nextScrollStepTime, &T::set_nextScrollStepTime, Assembly);
    c.Property("scrollTroughSide", &T::get_scrollTroughSide, &T::set_scrollTroughSide, Assembly);
    c.Method("InternalRepaintEditorWindow", &T::InternalRepaintEditorWindow, Assembly);
    c.Method<void(Rect, Ref<String>)>("Label", &T::Label, Public);
    c.Method<void(Rect, Ref<VantaEngine::Texture>)>("Label", &T::Label, Public);
    c.Method<void(Rect, Ref<String>, Ref<GUIStyle>)>("Label", &T::Label, Public);
    c.Method<void(Rect, Ref<GUIContent>, Ref<GUIStyle>)>("Label", &T::Label, Public);
    c.Method<void(Rect, Ref<String>)>("Box", &T::Box, Public);
    c.Method<void(Rect, Ref<GUIContent>, Ref<GUIStyle>)>("Box", &T::Box, Public);
    c.Method<bool(Rect, Ref<String>)>("Button", &T::Button, Public);
    c.Method<bool(Rect, Ref<GUIContent>)>("Button", &T::Button, Public);
    c.Method<bool(Rect, Ref<GUIContent>, Ref<GUIStyle>)>("Button", &T::Button, Public);
    c.Method("DoRepeatButton", &T::DoRepeatButton, Private);
    c.Method("Toggle", &T::Toggle, Public);
    c.Method("TextArea", &T::TextArea, Public);
    c.Method("DoTextField", &T::DoTextField, Assembly);
    c.Method("HandleTextFieldEventForTouchscreen", &T::HandleTextFieldEventForTouchscreen, Private);
    c.Method("PasswordFieldGetStrToShow", &T::PasswordFieldGetStrToShow, Assembly);
    c.Method("SelectionGrid", &T::SelectionGrid, Public);
    c.Method("DoButtonGrid", &T::DoButtonGrid, Private);
    c.Method("CalcTotalHorizSpacing", &T::CalcTotalHorizSpacing, Private);
    c.Method("CalcMouseRects", &T::CalcMouseRects, Private);
    c.Method("GetButtonGridMouseSelection", &T::GetButtonGridMouseSelection, Private);
    c.Method("DoLabel", &T::DoLabel, Private);
    c.Method("DoButton", &T::DoButton, Private);
    c.Method("DoToggle", &T::DoToggle, Private);
    c.Method("Internal_SetTooltip", &T::Internal_SetTooltip, Private);
    c.Method("CallWindowDelegate", &T::CallWindowDelegate, Private);
    c.Method("Slider", &T::Slider, Public);
    c.Method("Scroller", &T::Scroller, Private);
    c.Method("ScrollerRepeatButton", &T::ScrollerRepeatButton, Private);
    c.Method("HorizontalScrollbar", &T::HorizontalScrollbar, Public);
    c.Method("VerticalScrollbar", &T::VerticalScrollbar, Public);
    c.Method("BeginGroup", &T::BeginGroup, Public);
    c.Method("EndGroup", &T::EndGroup, Public);
    c.Method("BeginScrollView", &T::BeginScrollView, Public);
    c.Method("EndScrollView", &T::EndScrollView, Public);
    c.Method<Rect(int32_t, Rect, Ref<T::WindowFunction>, Ref<String>)>("Window", &T::Window, Public);
    c.Method<Rect(int32_t, Rect, Ref<T::WindowFunction>, Ref<GUIContent>, Ref<GUIStyle>)>("Window", &T::Window,
                                                                                           Public);
    c.Method("ModalWindow", &T::ModalWindow, Public);
    c.Method("DragWindow", &T::DragWindow, Public);
    c.Method("DoWindow", &T::DoWindow, Private);
    c.Method("DoModalWindow", &T::DoModalWindow, Private);
}

OBJRT_REGISTER(VantaEngine::GUI::WindowFunction, "VantaEngine", "WindowFunction")
{
    // Scripts see the callback type nested inside GUI; the delegate members are then added by the
    // shared helper.
    c.Nested<VantaEngine::GUI>();
    objrt::RegisterDelegateClass(c);
}
