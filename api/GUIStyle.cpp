/*
 * Gives managed GUI content, styles and skins their behaviour, mostly by forwarding to native
 * functions bound by name. A GUIStyle owns a native object and hands out RectOffset and
 * GUIStyleState wrappers that point into it; each wrapper refers back to its style and leaves the
 * freeing to it. A GUISkin gathers built-in and custom styles into one map keyed without regard to
 * case, which must be built before lookups and is rebuilt by Apply. Lookups that fail end in a
 * shared error style. The registrations at the end publish the types, their members and their
 * access to the object runtime.
 */
#include "api/GUIStyle.h"

#include "api/GUI.h"
#include "api/services/Debug.h"
#include "objrt/fmt.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/scripting/bindings/GUIBindings.h"

#include <cmath>
#include <string>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
// Copies the four fields into the native type, so the calls below hand out the address of a local
// and the caller's rectangle cannot be changed through it.
Rectf ToNative(const Rect& r)
{
    return Rectf(r.m_XMin, r.m_YMin, r.m_Width, r.m_Height);
}
Rect FromNative(const Rectf& r)
{
    return Rect(r.x, r.y, r.width, r.height);
}
Ref<String> Utf8(const std::string& text)
{
    return String::NewUtf8(text);
}
} // namespace

// ---- GUIContent ----

void GUIContent::Statics::Init(Statics& s)
{
    // Fills the shared contents. The Draw overload without content draws none, while s_Text and
    // s_Image are refilled by Temp over and over, so nobody may treat those two as their own.
    s.none = objrt::New<GUIContent>(OBJRT_STR(""));
    s.s_Text = objrt::New<GUIContent>();
    s.s_Image = objrt::New<GUIContent>();
    s.s_TextImage = objrt::New<GUIContent>();
}

// The other constructors run this one first and then overwrite fields. A null text passed to them
// therefore replaces the default set here and stays null.
void GUIContent::ctor()
{
    System::Object::ctor();
    m_Text = OBJRT_STR("");
    m_Tooltip = OBJRT_STR("");
}

void GUIContent::ctor(Ref<String> text)
{
    ctor();
    m_Text = text;
}

void GUIContent::ctor(Ref<String> text, Ref<String> tooltip)
{
    ctor();
    m_Text = text;
    m_Tooltip = tooltip;
}

// Copies the references, so the new content shares its text and image with the source, but later
// assignments to one content do not show in the other.
void GUIContent::ctor(Ref<GUIContent> src)
{
    ctor();
    if (!src)
        objrt::ThrowNullReference();
    m_Text = src->m_Text;
    m_Image = src->m_Image;
    m_Tooltip = src->m_Tooltip;
}

// Returns the same object on every call, which saves an allocation per control. The result holds
// only until the next call with a string, so it must be used at once and not stored.
Ref<GUIContent> GUIContent::Temp(Ref<String> t)
{
    Ref<GUIContent> content = S().s_Text;
    content->m_Text = t;
    return content;
}

// Uses a different shared object from the text overload, so one text and one image content can be
// in use together. Two images cannot.
Ref<GUIContent> GUIContent::Temp(Ref<Texture> i)
{
    Ref<GUIContent> content = S().s_Image;
    content->m_Image = i;
    return content;
}

// All the entries are needed at the same time, so each text gets a content of its own instead of
// the shared one. An array of length 0 gives an array of length 0.
Ref<objrt::Array<Ref<GUIContent>>> GUIContent::Temp(Ref<objrt::Array<Ref<String>>> texts)
{
    if (!texts)
        objrt::ThrowNullReference();
    const int32_t count = texts->Length();
    Ref<objrt::Array<Ref<GUIContent>>> out = objrt::Array<Ref<GUIContent>>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*out)[i] = objrt::New<GUIContent>((*texts)[i]);
    return out;
}

// Drops the references the shared contents still hold from their last use, so these statics do not
// keep a texture or string alive. The content objects themselves stay and can be refilled.
void GUIContent::ClearStaticCache()
{
    Statics& s = S();
    s.s_Text->m_Text = nullptr;
    s.s_Image->m_Image = nullptr;
    s.s_TextImage->m_Text = nullptr;
    s.s_TextImage->m_Image = nullptr;
}

// ---- RectOffset ----

void RectOffset::ctor()
{
    // This path leaves m_SourceStyle unset, which marks the object as owner of the native data
    // made by Init; Finalize tests that mark.
    System::Object::ctor();
    Init();
}

void RectOffset::ctor(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // The native object must exist before the setters run, because each of them goes straight to
    // native code.
    ctor();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

// Makes a view of offsets that live inside a style's native data. Init is not called, as there is
// nothing to create, and the reference to the style keeps it reachable for as long as this view
// is.
void RectOffset::ctor(Ref<GUIStyle> sourceStyle, void* source)
{
    System::Object::ctor();
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

void RectOffset::Init()
{
    // The local static looks the native function up on the first call and keeps the result, so
    // later calls cost only a test and a jump through the pointer. The string holds the full
    // managed signature and must match the name under which the function is bound. The other
    // wrappers here work the same way.
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.RectOffset::Init()");
    call(this);
}

void RectOffset::Cleanup()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.RectOffset::Cleanup()");
    call(this);
}

// Builds a getter and setter for one side. The argument is used both as part of the method name
// and, as a string, inside the native name: left gives get_left, set_left and
// "VantaEngine.RectOffset::get_left()". A misspelt side would compile the string just as readily.
#define VANTA_OFFSET_SIDE(side)                                                                                        \
    int32_t RectOffset::get_##side()                                                                                   \
    {                                                                                                                  \
        static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.RectOffset::get_" #side "()");           \
        return call(this);                                                                                             \
    }                                                                                                                  \
    void RectOffset::set_##side(int32_t value)                                                                         \
    {                                                                                                                  \
        static auto call =                                                                                             \
            OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.RectOffset::set_" #side "(System.Int32)");        \
        call(this, value);                                                                                             \
    }
VANTA_OFFSET_SIDE(left)
VANTA_OFFSET_SIDE(right)
VANTA_OFFSET_SIDE(top)
VANTA_OFFSET_SIDE(bottom)
#undef VANTA_OFFSET_SIDE

int32_t RectOffset::get_horizontal()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.RectOffset::get_horizontal()");
    return call(this);
}

int32_t RectOffset::get_vertical()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.RectOffset::get_vertical()");
    return call(this);
}

// The native call returns its rectangle through the second pointer. The argument came by value, so
// the caller gets the grown rectangle only as the result.
Rect RectOffset::Add(Rect rect)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Rectf*, Rectf*),
                                   "VantaEngine.RectOffset::INTERNAL_CALL_Add(VantaEngine.RectOffset,"
                                   "VantaEngine.Rect&,VantaEngine.Rect&)");
    Rectf in = ToNative(rect), out;
    call(this, &in, &out);
    return FromNative(out);
}

// The counterpart of Add, with the same convention: input and output are separate locals, so
// native code may write one while still reading the other.
Rect RectOffset::Remove(Rect rect)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Rectf*, Rectf*),
                                   "VantaEngine.RectOffset::INTERNAL_CALL_Remove(VantaEngine.RectOffset,"
                                   "VantaEngine.Rect&,VantaEngine.Rect&)");
    Rectf in = ToNative(rect), out;
    call(this, &in, &out);
    return FromNative(out);
}

// Offsets 1, 2, 3, 4 give "RectOffset (l:1 r:2 t:3 b:4)", in the order the four-argument
// constructor takes them.
Ref<String> RectOffset::ToString()
{
    return objrt::fmt::Format(OBJRT_STR("RectOffset (l:{0} r:{1} t:{2} b:{3})"), get_left(), get_right(), get_top(),
                              get_bottom());
}

// Frees the native data only for an offset that created it; a view must not, since its pointer
// belongs to the style. The base finalizer is written twice because it has to run whether or not
// Cleanup throws, and the exception still goes on to the caller.
void RectOffset::Finalize()
{
    try
    {
        if (!m_SourceStyle)
            Cleanup();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

// ---- GUIStyleState ----

void GUIStyleState::ctor()
{
    // As with RectOffset, a state made this way has no source style and so owns the native data
    // that Init creates.
    System::Object::ctor();
    Init();
}

void GUIStyleState::ctor(Ref<GUIStyle> sourceStyle, void* source)
{
    System::Object::ctor();
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
    // Comes last because the native getter is handed this object, so the pointer has to be in
    // place before the background is asked for.
    RefreshAssetReference();
}

void GUIStyleState::Init()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.GUIStyleState::Init()");
    call(this);
}

void GUIStyleState::Cleanup()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.GUIStyleState::Cleanup()");
    call(this);
}

void GUIStyleState::SetBackgroundInternal(Ref<Texture2D> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.GUIStyleState::SetBackgroundInternal(VantaEngine.Texture2D)");
    // Raw() passes the bare object pointer across the boundary, whereas the getter below has to
    // wrap what it receives in a Ref and cast it to the texture type.
    call(this, value.Raw());
}

Ref<Texture2D> GUIStyleState::GetBackgroundInternal()
{
    static auto call =
        OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.GUIStyleState::GetBackgroundInternal()");
    return Ref<System::Object>(call(this)).Cast<Texture2D>();
}

// Writes both sides: the native state that is used for drawing, and the managed field, which keeps
// the texture referenced from this object. Setting only the native side would leave the field
// naming the old texture.
void GUIStyleState::set_background(Ref<Texture2D> value)
{
    SetBackgroundInternal(value);
    m_BackgroundInternal = value;
}

// Unlike the background, a colour is a plain value, so nothing is kept on the managed side and the
// native state holds the one copy.
void GUIStyleState::set_textColor(Color value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, ColorRGBAf*),
                                   "VantaEngine.GUIStyleState::INTERNAL_set_textColor(VantaEngine.Color&)");
    ColorRGBAf native(value.r, value.g, value.b, value.a);
    call(this, &native);
}

// Brings the managed field in line with the native state. It runs when a view is made and again
// from GUIStyle::CreateObjectReferences, for states whose native background was set without going
// through set_background.
void GUIStyleState::RefreshAssetReference()
{
    m_BackgroundInternal = GetBackgroundInternal();
}

void GUIStyleState::Finalize()
{
    try
    {
        // The same ownership test as in RectOffset: a state that points into a style leaves the
        // native data for the style's own finalizer.
        if (!m_SourceStyle)
            Cleanup();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

// ---- GUIStyle ----

void GUIStyle::ctor()
{
    System::Object::ctor();
    Init();
}

// Created on first use and then shared by all callers, so a change to the returned style would
// show everywhere it is used.
Ref<GUIStyle> GUIStyle::get_none()
{
    Statics& s = S();
    if (!s.s_None)
        s.s_None = objrt::New<GUIStyle>();
    return s.s_None;
}

// The caller passes its own cache field by reference, so the wrapper is made on the first request
// and the same object is returned afterwards. Changes made through it reach the style, since it
// holds a pointer into the style's native data. The index chooses the native state and must belong
// to the field passed with it.
Ref<GUIStyleState> GUIStyle::StateAt(Ref<GUIStyleState>& cached, int32_t index)
{
    if (!cached)
        cached = objrt::New<GUIStyleState>(Ref<GUIStyle>(this), GetStyleStatePtr(index));
    return cached;
}

// Works like StateAt for the style's offsets, with a separate native lookup and therefore a
// separate set of indices.
Ref<RectOffset> GUIStyle::OffsetAt(Ref<RectOffset>& cached, int32_t index)
{
    if (!cached)
        cached = objrt::New<RectOffset>(Ref<GUIStyle>(this), GetRectOffsetPtr(index));
    return cached;
}

// Hands over the native pointer of the given offsets and leaves the cached m_Padding wrapper in
// place. The null test comes first because m_Ptr is read from the argument.
void GUIStyle::set_padding(Ref<RectOffset> value)
{
    if (!value)
        objrt::ThrowNullReference();
    AssignRectOffset(2, value->m_Ptr);
}

Ref<String> GUIStyle::get_name()
{
    static auto call = OBJRT_ICALL(String*(System::Object*), "VantaEngine.GUIStyle::get_name()");
    return Ref<String>(call(this));
}

void GUIStyle::set_name(Ref<String> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*), "VantaEngine.GUIStyle::set_name(System.String)");
    call(this, value.Get());
}

ImagePosition GUIStyle::get_imagePosition()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.GUIStyle::get_imagePosition()");
    // A plain cast without a range test, so the numbers registered for ImagePosition below have to
    // agree with those the native side returns.
    return static_cast<ImagePosition>(call(this));
}

// Takes the enum's number as an integer, although the native signature names TextAnchor;
// set_fontStyle treats FontStyle the same way.
void GUIStyle::set_alignment(int32_t value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.GUIStyle::set_alignment(VantaEngine.TextAnchor)");
    call(this, value);
}

bool GUIStyle::get_wordWrap()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.GUIStyle::get_wordWrap()");
    return call(this);
}

void GUIStyle::set_wordWrap(bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.GUIStyle::set_wordWrap(System.Boolean)");
    call(this, value);
}

void GUIStyle::set_contentOffset(Vector2 value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector2f*),
                                   "VantaEngine.GUIStyle::INTERNAL_set_contentOffset(VantaEngine.Vector2&)");
    // Structures cross the boundary by address, so the two components are copied into a native
    // vector that lives until the call returns.
    Vector2f native(value.x, value.y);
    call(this, &native);
}

float GUIStyle::get_fixedWidth()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.GUIStyle::get_fixedWidth()");
    return call(this);
}

float GUIStyle::get_fixedHeight()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.GUIStyle::get_fixedHeight()");
    return call(this);
}

bool GUIStyle::get_stretchWidth()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.GUIStyle::get_stretchWidth()");
    return call(this);
}

void GUIStyle::set_stretchWidth(bool value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.GUIStyle::set_stretchWidth(System.Boolean)");
    call(this, value);
}

bool GUIStyle::get_stretchHeight()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.GUIStyle::get_stretchHeight()");
    return call(this);
}

void GUIStyle::set_stretchHeight(bool value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.GUIStyle::set_stretchHeight(System.Boolean)");
    call(this, value);
}

void GUIStyle::set_fontSize(int32_t value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.GUIStyle::set_fontSize(System.Int32)");
    call(this, value);
}

void GUIStyle::set_fontStyle(int32_t value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.GUIStyle::set_fontStyle(VantaEngine.FontStyle)");
    call(this, value);
}

// Takes the native pointer instead of the managed object, unlike the property wrappers above, so
// get_lineHeight passes m_Ptr itself.
float GUIStyle::Internal_GetLineHeight(void* target)
{
    static auto call = OBJRT_ICALL(float(void*), "VantaEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)");
    return call(target);
}

// Rounds to whole units, with halves going away from zero: 14.4 gives 14 and 15.5 gives 16.
float GUIStyle::get_lineHeight()
{
    return std::round(Internal_GetLineHeight(m_Ptr));
}

// A height depends on the width only if text can wrap into more lines. A fixed height of 20 rules
// that out, as does a style that shows just the image; a fixed height of 0 counts as not set.
bool GUIStyle::get_isHeightDependantOnWidth()
{
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != ImagePosition::ImageOnly;
}

void GUIStyle::Internal_Draw(Ref<GUIContent> content, Internal_DrawArguments& arguments)
{
    static auto call = OBJRT_ICALL(void(System::Object*, GUIStyleDrawArguments*),
                                   "VantaEngine.GUIStyle::Internal_Draw(VantaEngine.GUIContent,"
                                   "VantaEngine.Internal_DrawArguments&)");
    // The values are matched to the native structure by position, so their order has to follow its
    // declaration. Nothing is copied back into arguments after the call, even though it arrives as
    // a non-const reference.
    GUIStyleDrawArguments native{arguments.target,  ToNative(arguments.position), arguments.isHover,
                                 arguments.isActive, arguments.on,                 arguments.hasKeyboardFocus};
    call(content.Raw(), &native);
}

// The drawing path for controls with an id: it sends the id and the on flag but no hover, active
// or focus flags, which the other path spells out.
void GUIStyle::Internal_Draw2(void* style, Rect position, Ref<GUIContent> content, int32_t controlID, bool on)
{
    static auto call = OBJRT_ICALL(void(void*, Rectf*, System::Object*, int32_t, bool),
                                   "VantaEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,"
                                   "VantaEngine.Rect&,VantaEngine.GUIContent,System.Int32,System.Boolean)");
    Rectf rect = ToNative(position);
    call(style, &rect, content.Raw(), controlID, on);
}

// Draws with the shared content none, so the native call still receives a content object.
void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Draw(position, GUIContent::S().none, isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Draw(Rect position, Ref<GUIContent> content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus)
{
    // The structure carries its flags as integers, so each bool becomes exactly 1 or 0. The target
    // is this style's native pointer.
    Internal_DrawArguments arguments{m_Ptr,         position,  isHover ? 1 : 0, isActive ? 1 : 0,
                                     on ? 1 : 0, hasKeyboardFocus ? 1 : 0};
    Internal_Draw(content, arguments);
}

// Shorthand for a control that is not switched on; the null test is made by the overload it calls.
void GUIStyle::Draw(Rect position, Ref<GUIContent> content, int32_t controlID)
{
    Draw(position, content, controlID, false);
}

void GUIStyle::Draw(Rect position, Ref<GUIContent> content, int32_t controlID, bool on)
{
    // A missing content is reported in the log and nothing is drawn. No exception is thrown, so
    // the GUI code that called goes on with its next control.
    if (!content)
    {
        Debug::LogError(OBJRT_STR("Style.Draw may not be called with GUIContent that is null."));
        return;
    }
    Internal_Draw2(m_Ptr, position, content, controlID, on);
}

Vector2 GUIStyle::CalcSize(Ref<GUIContent> content)
{
    static auto call = OBJRT_ICALL(void(void*, System::Object*, Vector2f*),
                                   "VantaEngine.GUIStyle::Internal_CalcSize(System.IntPtr,VantaEngine.GUIContent,"
                                   "VantaEngine.Vector2&)");
    // The size comes back through the pointer; starting from zero gives the result a defined value
    // whatever the native code writes.
    Vector2f result(0.0f, 0.0f);
    call(m_Ptr, content.Raw(), &result);
    return Vector2{result.x, result.y};
}

float GUIStyle::CalcHeight(Ref<GUIContent> content, float width)
{
    static auto call = OBJRT_ICALL(float(void*, System::Object*, float),
                                   "VantaEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,VantaEngine.GUIContent,"
                                   "System.Single)");
    return call(m_Ptr, content.Raw(), width);
}

// The two references are passed on as pointers, so native code writes directly into the caller's
// variables and there is no separate result.
void GUIStyle::CalcMinMaxWidth(Ref<GUIContent> content, float& minWidth, float& maxWidth)
{
    static auto call = OBJRT_ICALL(void(void*, System::Object*, float*, float*),
                                   "VantaEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,"
                                   "VantaEngine.GUIContent,System.Single&,System.Single&)");
    call(m_Ptr, content.Raw(), &minWidth, &maxWidth);
}

// Mixes both conventions: the rectangle goes in by address, the position comes out by address, and
// the character index is passed on without a range test.
Vector2 GUIStyle::GetCursorPixelPosition(Rect position, Ref<GUIContent> content, int32_t cursorStringIndex)
{
    static auto call = OBJRT_ICALL(void(void*, Rectf*, System::Object*, int32_t, Vector2f*),
                                   "VantaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition("
                                   "System.IntPtr,VantaEngine.Rect&,VantaEngine.GUIContent,System.Int32,"
                                   "VantaEngine.Vector2&)");
    Rectf rect = ToNative(position);
    Vector2f result(0.0f, 0.0f);
    call(m_Ptr, &rect, content.Raw(), cursorStringIndex, &result);
    return Vector2{result.x, result.y};
}

Ref<Font> GUIStyle::GetFontInternal()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.GUIStyle::GetFontInternal()");
    // The raw pointer goes into a Ref of the base class first, and the cast then gives it the font
    // type.
    return Ref<System::Object>(call(this)).Cast<Font>();
}

// Refreshes the managed references to the font and to the backgrounds of all eight states, so they
// name the assets the native style uses. GUISkin::OnEnable runs it for the styles in its map. A
// state added to the style needs a line here too.
void GUIStyle::CreateObjectReferences()
{
    m_FontInternal = GetFontInternal();
    get_normal()->RefreshAssetReference();
    get_hover()->RefreshAssetReference();
    get_active()->RefreshAssetReference();
    get_focused()->RefreshAssetReference();
    get_onNormal()->RefreshAssetReference();
    get_onHover()->RefreshAssetReference();
    get_onActive()->RefreshAssetReference();
    get_onFocused()->RefreshAssetReference();
}

// Takes no style: the font is a setting shared by all of them. GUISkin sets it when a skin becomes
// current and when the current skin's font changes.
void GUIStyle::SetDefaultFont(Ref<Font> font)
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.GUIStyle::SetDefaultFont(VantaEngine.Font)");
    call(font.Raw());
}

Ref<String> GUIStyle::ToString()
{
    return objrt::fmt::Format(OBJRT_STR("GUIStyle '{0}'"), get_name());
}

// Lets a style be given by its name, looked up in the current skin. The result is not null on
// either path: without a skin it is the error style after a logged error, and an unknown name gets
// the same style from GetStyle after a warning.
Ref<GUIStyle> GUIStyle::op_Implicit(Ref<String> str)
{
    Ref<GUISkin> current = GUISkin::get_current();
    if (!VantaEngine::Object::op_Implicit(current))
    {
        Debug::LogError(OBJRT_STR("Unable to use a named GUIStyle without a current skin. Most likely you need to "
                                  "move your GUIStyle initialization code to OnGUI"));
        return GUISkin::get_error();
    }
    return current->GetStyle(str);
}

// The result points into native data owned by this style, so it may be used only while the style
// lives. StateAt ensures this by storing a reference to the style beside it.
void* GUIStyle::GetStyleStatePtr(int32_t index)
{
    static auto call =
        OBJRT_ICALL(void*(System::Object*, int32_t), "VantaEngine.GUIStyle::GetStyleStatePtr(System.Int32)");
    return call(this, index);
}

void* GUIStyle::GetRectOffsetPtr(int32_t index)
{
    static auto call =
        OBJRT_ICALL(void*(System::Object*, int32_t), "VantaEngine.GUIStyle::GetRectOffsetPtr(System.Int32)");
    return call(this, index);
}

// Passes two things that must fit together: the index of the offsets in this style and a pointer
// to other native offsets as the source.
void GUIStyle::AssignRectOffset(int32_t index, void* srcRectOffset)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t, void*),
                                   "VantaEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)");
    call(this, index, srcRectOffset);
}

// Creates the native half of the style. Every style goes through it, as there is no constructor
// that wraps an existing pointer.
void GUIStyle::Init()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.GUIStyle::Init()");
    call(this);
}

void GUIStyle::Cleanup()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.GUIStyle::Cleanup()");
    call(this);
}

void GUIStyle::Finalize()
{
    try
    {
        // Needs no ownership test, unlike the finalizers of offsets and states, because a style is
        // the owner of its native data. The wrappers made by StateAt and OffsetAt rely on this
        // call.
        Cleanup();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

// ---- GUISettings ----

void GUISettings::ctor()
{
    System::Object::ctor();
    // Starting values for a new settings object. The fields are marked for serialization below, so
    // stored data can replace them; the registered properties have no setters.
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    m_CursorFlashSpeed = -1.0f;
    m_SelectionColor = Color{0.5f, 0.5f, 1.0f, 1.0f};
}

// ---- GUISkin ----

namespace
{
// Ordinal, case-insensitive keys: the name with its letters in upper case.
Ref<String> StyleKey(const Ref<String>& name)
{
    // A null name gets a fixed key instead of an exception, so looking one up ends as an ordinary
    // hit or miss.
    if (!name)
        return OBJRT_STR("");
    std::u16string text(name->View());
    for (char16_t& c : text)
    {
        // Raises a to z and the Latin-1 letters from 0xE0 to 0xFE: "TextField" and "textfield"
        // both become "TEXTFIELD", and 0xE9 becomes 0xC9. 0xF7 is the division sign and has no
        // capital, and other characters stay as they are, so names in further alphabets are
        // matched with regard to case.
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        else if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = static_cast<char16_t>(c - 0x20);
    }
    return String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}
} // namespace

void GUISkin::ctor()
{
    // Set before the base constructor runs, so the settings object already exists should that
    // constructor reach back into the skin.
    m_Settings = objrt::New<GUISettings>();
    ScriptableObject::ctor();
    // One slot that holds no style yet; BuildStyleCache skips such slots.
    m_CustomStyles = objrt::Array<Ref<GUIStyle>>::New(1);
}

// The one list that ties each built-in field to its lookup name. The field is passed by reference
// so that a callback can replace it, as the first pass of BuildStyleCache does. A new built-in
// style has to be added here to be created and found, and also in the registration below.
template <class F>
void GUISkin::ForEachBuiltin(F&& f)
{
    f(m_box, "box");
    f(m_button, "button");
    f(m_toggle, "toggle");
    f(m_label, "label");
    f(m_window, "window");
    f(m_textField, "textfield");
    f(m_textArea, "textarea");
    f(m_horizontalSlider, "horizontalslider");
    f(m_horizontalSliderThumb, "horizontalsliderthumb");
    f(m_verticalSlider, "verticalslider");
    f(m_verticalSliderThumb, "verticalsliderthumb");
    f(m_horizontalScrollbar, "horizontalscrollbar");
    f(m_horizontalScrollbarThumb, "horizontalscrollbarthumb");
    f(m_horizontalScrollbarLeftButton, "horizontalscrollbarleftbutton");
    f(m_horizontalScrollbarRightButton, "horizontalscrollbarrightbutton");
    f(m_verticalScrollbar, "verticalscrollbar");
    f(m_verticalScrollbarThumb, "verticalscrollbarthumb");
    f(m_verticalScrollbarUpButton, "verticalscrollbarupbutton");
    f(m_verticalScrollbarDownButton, "verticalscrollbardownbutton");
    f(m_ScrollView, "scrollview");
}

// One error style serves all skins. It is made on first request and gets its red text when a skin
// builds its cache.
Ref<GUIStyle> GUISkin::get_error()
{
    Statics& s = S();
    if (!s.ms_Error)
        s.ms_Error = objrt::New<GUIStyle>();
    return s.ms_Error;
}

void GUISkin::set_font(Ref<Font> value)
{
    m_Font = value;
    // The default font belongs to the current skin, so a change to another skin must not touch it;
    // MakeCurrent sets it if that skin is chosen later.
    if (S().current.Get() == this)
        GUIStyle::SetDefaultFont(m_Font);
    Apply();
}

// Rebuilds the map at once, so the new names can be found straight away. Replacing an element of
// the array later does not pass through here and is not seen until the next Apply.
void GUISkin::set_customStyles(Ref<objrt::Array<Ref<GUIStyle>>> value)
{
    m_CustomStyles = value;
    Apply();
}

// A null array is only logged. The cache is still built, from the built-in styles alone.
void GUISkin::Apply()
{
    if (!m_CustomStyles)
        Debug::Log(OBJRT_STR("custom styles is null"));
    BuildStyleCache();
}

void GUISkin::BuildStyleCache()
{
    // Missing built-in styles are created first, so the second pass can name and store each one
    // without a null test.
    ForEachBuiltin([](Ref<GUIStyle>& style, const char*) {
        if (!style)
            style = objrt::New<GUIStyle>();
    });
    // Starts from a new map rather than adding to the old one, so custom styles that were removed
    // or renamed do not stay behind under their old names.
    styles = objrt::New<StyleMap>();
    ForEachBuiltin([this](Ref<GUIStyle>& style, const char* key) {
        Ref<String> name = String::NewUtf8(key);
        styles->set_Item(StyleKey(name), style);
        // The built-in style takes the name from the list, whatever name it had before, so its
        // name and its key agree.
        style->set_name(name);
    });
    // Custom styles come last and set_Item overwrites: a custom style named "Button" gets the key
    // "BUTTON" and is found by name in place of the built-in one, while the m_button field keeps
    // its own style. Of two custom styles with one name, the later wins.
    if (m_CustomStyles)
        for (Ref<GUIStyle>& custom : *m_CustomStyles)
            if (custom)
                styles->set_Item(StyleKey(custom->get_name()), custom);
    // Makes a failed lookup easy to notice on screen. The style is shared, so each skin that
    // builds its cache sets the same values again.
    Ref<GUIStyle> error = get_error();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
}

void GUISkin::OnEnable()
{
    // Apply must come first: it creates the map that the loop walks and fills in the missing
    // styles, so each entry has an object to refresh.
    Apply();
    for (auto pair : *styles)
        pair.get_Value()->CreateObjectReferences();
}

void GUISkin::MakeCurrent()
{
    Statics& s = S();
    // The skin and default font are both in place before the delegate runs, so its listeners
    // already see the new state. The font is passed on even if none is set.
    s.current = Ref<GUISkin>(this);
    GUIStyle::SetDefaultFont(m_Font);
    if (s.m_SkinChanged)
        s.m_SkinChanged->Invoke();
}

// Looks a style up without complaint about an unknown name: a miss gives null, and reporting it is
// left to GetStyle. The cache is built here if nothing has built it yet.
Ref<GUIStyle> GUISkin::FindStyle(Ref<String> styleName)
{
    if (!VantaEngine::Object::op_Implicit(Ref<Object>(this)))
    {
        Debug::LogError(OBJRT_STR("GUISkin is NULL"));
        return nullptr;
    }
    if (!styles)
        BuildStyleCache();
    Ref<GUIStyle> found;
    styles->TryGetValue(StyleKey(styleName), found);
    return found;
}

// Like FindStyle, but a miss gives a warning and the error style, so the caller can draw with the
// result without testing it.
Ref<GUIStyle> GUISkin::GetStyle(Ref<String> styleName)
{
    Ref<GUIStyle> found = FindStyle(styleName);
    if (found)
        return found;
    std::string message = "Unable to find style '" + objrt::ToUtf8(styleName) + "' in skin '" +
                          objrt::ToUtf8(get_name()) + "' ";
    // The event type is added to the warning to show in which pass the lookup failed. Outside
    // event handling there is no current event, and the text then ends after the skin's name.
    Ref<Event> current = Event::get_current();
    if (current)
        message += objrt::ToUtf8(objrt::fmt::Format(OBJRT_STR("{0}"), current->get_type()));
    Debug::LogWarning(Utf8(message));
    return get_error();
}

// Walks the values of the map, not the fields, so custom styles are included and a built-in style
// whose key a custom one took over is left out.
Ref<System::Collections::IEnumerator> GUISkin::GetEnumerator()
{
    if (!styles)
        BuildStyleCache();
    return styles->get_Values()->GetEnumerator();
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::ImagePosition, "VantaEngine", "ImagePosition")
{
    // get_imagePosition casts native numbers straight to this enum, so these values are part of
    // the contract with the native side.
    c.Enum({{"ImageLeft", 0}, {"ImageAbove", 1}, {"ImageOnly", 2}, {"TextOnly", 3}});
}

OBJRT_REGISTER(VantaEngine::GUIContent, "VantaEngine", "GUIContent")
{
    using T = VantaEngine::GUIContent;
    using objrt::Ref;
    c.Serializable();
    // Each Attr call follows the Field it marks, so the two lines have to stay together when
    // fields are moved.
    c.Field("m_Text", &T::m_Text, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Image", &T::m_Image, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_Tooltip", &T::m_Tooltip, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.StaticField("none", &T::Statics::none, Public);
    c.StaticField("s_Text", &T::Statics::s_Text, Private);
    c.StaticField("s_Image", &T::Statics::s_Image, Private);
    c.StaticField("s_TextImage", &T::Statics::s_TextImage, Private);
    // The constructors share one name, so the signature in angle brackets tells the compiler which
    // overload's address is meant. The Temp methods need it for the same reason.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(Ref<System::String>)>(&T::ctor);
    c.Ctor<void(Ref<System::String>, Ref<System::String>)>(&T::ctor);
    c.Ctor<void(Ref<T>)>(&T::ctor);
    c.Property("text", &T::get_text, &T::set_text, Public);
    // A nullptr in the place of the setter makes a property read-only; in the place of the getter,
    // as for some style properties below, it makes it write-only.
    c.Property("tooltip", &T::get_tooltip, nullptr, Public);
    c.Method<Ref<T>(Ref<System::String>)>("Temp", &T::Temp, Assembly);
    c.Method<Ref<T>(Ref<VantaEngine::Texture>)>("Temp", &T::Temp, Assembly);
    c.Method<Ref<objrt::Array<Ref<T>>>(Ref<objrt::Array<Ref<System::String>>>)>("Temp", &T::Temp, Assembly);
    c.Method("ClearStaticCache", &T::ClearStaticCache, Assembly);
}

OBJRT_REGISTER(VantaEngine::RectOffset, "VantaEngine", "RectOffset")
{
    using T = VantaEngine::RectOffset;
    using objrt::Ref;
    c.Serializable();
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Field("m_SourceStyle", &T::m_SourceStyle, Private);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(int32_t, int32_t, int32_t, int32_t)>(&T::ctor);
    c.Ctor<void(Ref<VantaEngine::GUIStyle>, void*)>(&T::ctor);
    c.Property("left", &T::get_left, &T::set_left, Public);
    c.Property("right", &T::get_right, &T::set_right, Public);
    c.Property("top", &T::get_top, &T::set_top, Public);
    c.Property("bottom", &T::get_bottom, &T::set_bottom, Public);
    c.Property("horizontal", &T::get_horizontal, nullptr, Public);
    c.Property("vertical", &T::get_vertical, nullptr, Public);
    c.Method("Add", &T::Add, Public);
    c.Method("Remove", &T::Remove, Public);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("Init", &T::Init, Private);
    c.Method("Cleanup", &T::Cleanup, Private);
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    // Declared for the three classes here that hold native data through m_Ptr: RectOffset,
    // GUIStyleState and GUIStyle. Their Finalize methods are what releases that data.
    c.Finalizer();
}

OBJRT_REGISTER(VantaEngine::GUIStyleState, "VantaEngine", "GUIStyleState")
{
    using T = VantaEngine::GUIStyleState;
    using objrt::Ref;
    c.Serializable();
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Field("m_SourceStyle", &T::m_SourceStyle, Private);
    c.Field("m_BackgroundInternal", &T::m_BackgroundInternal, Private);
    // Two ways to build a state: one that owns its native data and one that views a style's.
    // Finalize tells them apart by m_SourceStyle.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(Ref<VantaEngine::GUIStyle>, void*)>(&T::ctor);
    c.Property("background", nullptr, &T::set_background, Public);
    c.Property("textColor", nullptr, &T::set_textColor, Public);
    c.Method("RefreshAssetReference", &T::RefreshAssetReference, Assembly);
    c.Method("Init", &T::Init, Private);
    c.Method("Cleanup", &T::Cleanup, Private);
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    c.Finalizer();
}

// The managed form of the arguments for drawing with explicit flags; Internal_Draw copies it into
// the native structure and does not pass it over directly.
OBJRT_REGISTER(VantaEngine::Internal_DrawArguments, "VantaEngine", "Internal_DrawArguments")
{
    using T = VantaEngine::Internal_DrawArguments;
    c.Field("target", &T::target, Public);
    c.Field("position", &T::position, Public);
    c.Field("isHover", &T::isHover, Public);
    c.Field("isActive", &T::isActive, Public);
    c.Field("on", &T::on, Public);
    c.Field("hasKeyboardFocus", &T::hasKeyboardFocus, Public);
}

OBJRT_REGISTER(VantaEngine::GUIStyle, "VantaEngine", "GUIStyle")
{
    using T = VantaEngine::GUIStyle;
    using objrt::Ref;
    using VantaEngine::GUIContent;
    using VantaEngine::Rect;
    c.Serializable();
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    // These fields hold wrappers and a font reference rather than the style's data, which lives
    // behind m_Ptr; losing one costs no setting, since it can be fetched again from the native
    // side.
    c.Field("m_Normal", &T::m_Normal, Private);
    c.Field("m_Hover", &T::m_Hover, Private);
    c.Field("m_Active", &T::m_Active, Private);
    c.Field("m_Focused", &T::m_Focused, Private);
    c.Field("m_OnNormal", &T::m_OnNormal, Private);
    c.Field("m_OnHover", &T::m_OnHover, Private);
    c.Field("m_OnActive", &T::m_OnActive, Private);
    c.Field("m_OnFocused", &T::m_OnFocused, Private);
    c.Field("m_Border", &T::m_Border, Private);
    c.Field("m_Padding", &T::m_Padding, Private);
    c.Field("m_Margin", &T::m_Margin, Private);
    c.Field("m_Overflow", &T::m_Overflow, Private);
    c.Field("m_FontInternal", &T::m_FontInternal, Private);
    c.StaticField("showKeyboardFocus", &T::Statics::showKeyboardFocus, Public);
    c.StaticField("s_None", &T::Statics::s_None, Private);
    c.Ctor(&T::ctor);
    c.Property("none", &T::get_none, nullptr, Public);
    c.Property("normal", &T::get_normal, nullptr, Public);
    c.Property("hover", &T::get_hover, nullptr, Public);
    c.Property("active", &T::get_active, nullptr, Public);
    c.Property("focused", &T::get_focused, nullptr, Public);
    c.Property("onNormal", &T::get_onNormal, nullptr, Public);
    c.Property("onHover", &T::get_onHover, nullptr, Public);
    c.Property("onActive", &T::get_onActive, nullptr, Public);
    c.Property("onFocused", &T::get_onFocused, nullptr, Public);
    c.Property("border", &T::get_border, nullptr, Public);
    c.Property("margin", &T::get_margin, nullptr, Public);
    c.Property("padding", &T::get_padding, &T::set_padding, Public);
    c.Property("name", &T::get_name, &T::set_name, Public);
    c.Property("imagePosition", &T::get_imagePosition, nullptr, Public);
    c.Property("alignment", nullptr, &T::set_alignment, Public);
    c.Property("wordWrap", &T::get_wordWrap, &T::set_wordWrap, Public);
    c.Property("contentOffset", nullptr, &T::set_contentOffset, Public);
    c.Property("fixedWidth", &T::get_fixedWidth, nullptr, Public);
    c.Property("fixedHeight", &T::get_fixedHeight, nullptr, Public);
    c.Property("stretchWidth", &T::get_stretchWidth, &T::set_stretchWidth, Public);
    c.Property("stretchHeight", &T::get_stretchHeight, &T::set_stretchHeight, Public);
    c.Property("fontSize", nullptr, &T::set_fontSize, Public);
    c.Property("fontStyle", nullptr, &T::set_fontStyle, Public);
    c.Property("lineHeight", &T::get_lineHeight, nullptr, Public);
    c.Property("isHeightDependantOnWidth", &T::get_isHeightDependantOnWidth, nullptr, Assembly);
    // The four overloads of Draw differ in their flags and control id, so each is chosen by its
    // full signature.
    c.Method<void(Rect, bool, bool, bool, bool)>("Draw", &T::Draw, Public);
    c.Method<void(Rect, Ref<GUIContent>, bool, bool, bool, bool)>("Draw", &T::Draw, Public);
    c.Method<void(Rect, Ref<GUIContent>, int32_t)>("Draw", &T::Draw, Public);
    c.Method<void(Rect, Ref<GUIContent>, int32_t, bool)>("Draw", &T::Draw, Public);
    c.Method("CalcSize", &T::CalcSize, Public);
    c.Method("CalcHeight", &T::CalcHeight, Public);
    c.Method("CalcMinMaxWidth", &T::CalcMinMaxWidth, Public);
    c.Method("GetCursorPixelPosition", &T::GetCursorPixelPosition, Public);
    c.Method("CreateObjectReferences", &T::CreateObjectReferences, Assembly);
    c.Method("SetDefaultFont", &T::SetDefaultFont, Assembly);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("op_Implicit", &T::op_Implicit, Public);
    c.Method("Init", &T::Init, Private);
    c.Method("Cleanup", &T::Cleanup, Private);
    c.Method("GetStyleStatePtr", &T::GetStyleStatePtr, Private);
    c.Method("GetRectOffsetPtr", &T::GetRectOffsetPtr, Private);
    c.Method("AssignRectOffset", &T::AssignRectOffset, Private);
    c.Method("GetFontInternal", &T::GetFontInternal, Private);
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    c.Finalizer();
}

OBJRT_REGISTER(VantaEngine::GUISettings, "VantaEngine", "GUISettings")
{
    using T = VantaEngine::GUISettings;
    c.Sealed();
    c.Serializable();
    c.Field("m_DoubleClickSelectsWord", &T::m_DoubleClickSelectsWord, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_TripleClickSelectsLine", &T::m_TripleClickSelectsLine, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_CursorColor", &T::m_CursorColor, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_CursorFlashSpeed", &T::m_CursorFlashSpeed, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_SelectionColor", &T::m_SelectionColor, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("doubleClickSelectsWord", &T::get_doubleClickSelectsWord, nullptr, Public);
    c.Property("tripleClickSelectsLine", &T::get_tripleClickSelectsLine, nullptr, Public);
    c.Property("cursorColor", &T::get_cursorColor, nullptr, Public);
    c.Property("cursorFlashSpeed", &T::get_cursorFlashSpeed, nullptr, Public);
    c.Property("selectionColor", &T::get_selectionColor, nullptr, Public);
}

// Expands to two statements that register a private field and mark it for serialization. The
// field's own name serves as the registered name, so renaming a member also changes the name under
// which it is stored.
#define VANTA_SKIN_FIELD(name)                                                                                         \
    c.Field(#name, &T::name, Private);                                                                                 \
    c.Attr<VantaEngine::SerializeField>();
// Relies on the naming rule that a property box has the accessors get_box and set_box; a skin
// style without both does not compile here.
#define VANTA_SKIN_PROPERTY(name) c.Property(#name, &T::get_##name, &T::set_##name, Public);

// The styles map is registered without the serialization mark that the other instance fields
// carry. It holds nothing that cannot be derived from them, and OnEnable builds it again through
// Apply.
OBJRT_REGISTER(VantaEngine::GUISkin, "VantaEngine", "GUISkin")
{
    using T = VantaEngine::GUISkin;
    c.Sealed();
    c.Serializable();
    VANTA_SKIN_FIELD(m_Font)
    VANTA_SKIN_FIELD(m_box)
    VANTA_SKIN_FIELD(m_button)
    VANTA_SKIN_FIELD(m_toggle)
    VANTA_SKIN_FIELD(m_label)
    VANTA_SKIN_FIELD(m_textField)
    VANTA_SKIN_FIELD(m_textArea)
    VANTA_SKIN_FIELD(m_window)
    VANTA_SKIN_FIELD(m_horizontalSlider)
    VANTA_SKIN_FIELD(m_horizontalSliderThumb)
    VANTA_SKIN_FIELD(m_verticalSlider)
    VANTA_SKIN_FIELD(m_verticalSliderThumb)
    VANTA_SKIN_FIELD(m_horizontalScrollbar)
    VANTA_SKIN_FIELD(m_horizontalScrollbarThumb)
    VANTA_SKIN_FIELD(m_horizontalScrollbarLeftButton)
    VANTA_SKIN_FIELD(m_horizontalScrollbarRightButton)
    VANTA_SKIN_FIELD(m_verticalScrollbar)
    VANTA_SKIN_FIELD(m_verticalScrollbarThumb)
    VANTA_SKIN_FIELD(m_verticalScrollbarUpButton)
    VANTA_SKIN_FIELD(m_verticalScrollbarDownButton)
    VANTA_SKIN_FIELD(m_ScrollView)
    VANTA_SKIN_FIELD(m_CustomStyles)
    VANTA_SKIN_FIELD(m_Settings)
    c.Field("styles", &T::styles, Private);
    c.StaticField("current", &T::Statics::current, Assembly);
    c.StaticField("ms_Error", &T::Statics::ms_Error, Private);
    c.StaticField("m_SkinChanged", &T::Statics::m_SkinChanged, Assembly);
    c.Ctor(&T::ctor);
    c.Property("font", &T::get_font, &T::set_font, Public);
    VANTA_SKIN_PROPERTY(box)
    VANTA_SKIN_PROPERTY(button)
    VANTA_SKIN_PROPERTY(toggle)
    VANTA_SKIN_PROPERTY(label)
    VANTA_SKIN_PROPERTY(textField)
    VANTA_SKIN_PROPERTY(textArea)
    VANTA_SKIN_PROPERTY(window)
    VANTA_SKIN_PROPERTY(horizontalSlider)
    VANTA_SKIN_PROPERTY(horizontalSliderThumb)
    VANTA_SKIN_PROPERTY(verticalSlider)
    VANTA_SKIN_PROPERTY(verticalSliderThumb)
    VANTA_SKIN_PROPERTY(horizontalScrollbar)
    VANTA_SKIN_PROPERTY(horizontalScrollbarThumb)
    VANTA_SKIN_PROPERTY(horizontalScrollbarLeftButton)
    VANTA_SKIN_PROPERTY(horizontalScrollbarRightButton)
    VANTA_SKIN_PROPERTY(verticalScrollbar)
    VANTA_SKIN_PROPERTY(verticalScrollbarThumb)
    VANTA_SKIN_PROPERTY(verticalScrollbarUpButton)
    VANTA_SKIN_PROPERTY(verticalScrollbarDownButton)
    VANTA_SKIN_PROPERTY(scrollView)
    c.Property("customStyles", &T::get_customStyles, &T::set_customStyles, Public);
    // No setter is registered, so the settings object itself cannot be exchanged through the
    // property.
    c.Property("settings", &T::get_settings, nullptr, Public);
    c.Property("current", &T::get_current, nullptr, Assembly);
    c.Property("error", &T::get_error, nullptr, Assembly);
    c.Method("OnEnable", &T::OnEnable, Assembly);
    c.Method("Apply", &T::Apply, Assembly);
    c.Method("BuildStyleCache", &T::BuildStyleCache, Private);
    c.Method("MakeCurrent", &T::MakeCurrent, Assembly);
    c.Method("FindStyle", &T::FindStyle, Public);
    c.Method("GetStyle", &T::GetStyle, Public);
    c.Method("GetEnumerator", &T::GetEnumerator, Public);
}
#undef VANTA_SKIN_FIELD
#undef VANTA_SKIN_PROPERTY

OBJRT_REGISTER(VantaEngine::GUISkin::SkinChangedDelegate, "VantaEngine", "SkinChangedDelegate")
{
    // The delegate type is registered as nested in GUISkin, whose static m_SkinChanged field holds
    // it; the helper that follows registers it as a delegate class, so no members are listed here.
    c.Nested<VantaEngine::GUISkin>();
    objrt::RegisterDelegateClass(c);
}
