// Internal calls of VantaEngine.GUIStyle, VantaEngine.GUIStyleState and
// VantaEngine.RectOffset over the native records behind the script objects' `m_Ptr`
// (their first field; calls that take a `target` get the native style's address), the
// label, button, toggle and windows of VantaEngine.GUI and VantaEngine.GUILayoutUtility,
// and the default skin of VantaEngine.GUIUtility. Script contents are read into the one
// shared native content.
#include "objrt/object.h"
#include "objrt/string.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/imgui/GUIState.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/imgui/GUIWindows.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/scripting/bindings/GUIBindings.h"
#include "runtime/text/Font.h"

#include <cstring>
#include <unordered_set>

namespace
{
// The pointer slot of a script object, by reference so that it can be replaced. Nothing checks T
// against the object's class: each caller must name the record type that belongs to its script
// class. self must not be null.
template <class T>
T*& NativeSlot(ScriptingObject* self)
{
    return *reinterpret_cast<T**>(reinterpret_cast<char*>(self) + objrt::kObjectHeaderSize);
}

// The record of a script object; raises NullReferenceException "GetRef" without one.
template <class T>
T& Native(ScriptingObject* self)
{
    // self is tested first because the slot lies inside the object.
    if (!self || !NativeSlot<T>(self))
        ScriptingRaiseNullReference("GetRef");
    return *NativeSlot<T>(self);
}

// The counterpart of Native for calls that get a record's address instead of a script object. Null
// raises the same exception; any other address is cast unchecked, so it must really point at a T.
template <class T>
T& Target(void* target)
{
    if (!target)
        ScriptingRaiseNullReference("GetRef");
    return *static_cast<T*>(target);
}

// The records owned by live script objects. A script object frees its own in its
// finaliser, but the collector does not finalise what is still alive at exit (the
// default skin's styles live for the whole run): whatever is left then is freed here.
template <class T>
struct OwnedRecords
{
    // Records made by InitRecord and not freed yet. Views into a style never enter the set, which
    // is how Free tells them apart.
    std::unordered_set<T*> live;
    // Set by the destructor, after which Free and InitRecord leave the set alone.
    bool gone = false;
    ~OwnedRecords()
    {
        // Only the pointees are deleted in the loop; the set is emptied afterwards so that it is
        // not changed while being walked.
        for (T* record : live)
            delete record;
        live.clear();
        gone = true;
    }
    // Each T gets a table of its own, so styles, style states and rectangle offsets are tracked
    // apart.
    static OwnedRecords& Get()
    {
        static OwnedRecords s_Records;
        return s_Records;
    }
    // Frees a record made here; anything else (a view into a style) is left alone.
    void Free(T* record)
    {
        // The order matters: erase runs only for a real pointer and a table still in use. It
        // returns 0 for an address the set does not hold, such as one from GetStyleStatePtr, so
        // memory inside a style is not passed to delete.
        if (!record || gone || live.erase(record) == 0)
            return;
        delete record;
    }
};

// Gives the script object a fresh record. A record from an earlier Init is freed first, so
// repeating the call does not leak.
template <class T>
void InitRecord(ScriptingObject* self)
{
    T*& slot = NativeSlot<T>(ScriptingNotNull(self));
    OwnedRecords<T>& records = OwnedRecords<T>::Get();
    records.Free(slot);
    slot = new T();
    // Once the table is gone the record is not tracked, and a later Free leaves it alone.
    if (!records.gone)
        records.live.insert(slot);
}

// Nulls the slot even when Free left the record alone, so an object that only viewed part of a
// style loses its view too and later calls on it raise "GetRef".
template <class T>
void CleanupRecord(ScriptingObject* self)
{
    T*& slot = NativeSlot<T>(ScriptingNotNull(self));
    OwnedRecords<T>::Get().Free(slot);
    slot = nullptr;
}

IMGUIState& State()
{
    // Called each time, so GetIMGUIState below has a state to return even when script code comes
    // first.
    CreateIMGUIState();
    return GetIMGUIState();
}

// ---- the shared content ----

struct ContentFields
{
    // The class the offsets below were looked up for. They are valid for this class only.
    ScriptingClass* klass = nullptr;
    // Offsets from the start of the object; -1 stands for a field that was not found, which
    // ReadReference turns into null.
    int text = -1, image = -1, tooltip = -1;
};

// Reads an object reference stored at a byte offset inside a script object. A negative offset
// means that the field does not exist and reads as null, so callers need no test of their own.
ScriptingObject* ReadReference(ScriptingObject* object, int offset)
{
    if (offset < 0)
        return nullptr;
    ScriptingObject* value = nullptr;
    // Copying the bytes avoids reading the field through a pointer of an unrelated type.
    std::memcpy(&value, reinterpret_cast<char*>(object) + offset, sizeof value);
    return value;
}

// Wraps the string's characters without making a script string or converting to UTF-8. The result
// must not be kept beyond the call, as it depends on the script string staying where it is.
UTF16String BorrowScriptString(ScriptingObject* object)
{
    auto* string = static_cast<System::String*>(object);
    // A null reference counts as empty text.
    if (!string)
        return UTF16String();
    // The length comes from the string itself, so an embedded zero character does not cut the text
    // short.
    return UTF16String(reinterpret_cast<const uint16_t*>(string->Chars()), string->View().size());
}

// There is a single instance, so each MakeTempGUIContent call overwrites the last result. Two
// contents cannot be held side by side.
GUIContent& SharedContent()
{
    static GUIContent s_Content;
    return s_Content;
}

// Searches the class and then its parents, so a field declared in a base class is found as well.
// The nearest declaration wins when a name occurs twice.
int FieldOffset(ScriptingClass* klass, const char* name)
{
    for (ScriptingClass* c = klass; c; c = ScriptingClassGetParent(c))
        if (const ScriptingField* field = ScriptingClassGetField(c, name))
            return ScriptingFieldGetOffset(field);
    return -1;
}
} // namespace

GUIContent& MakeTempGUIContent(ScriptingObject* content)
{
    GUIContent& out = SharedContent();
    // Everything is reset first, so a null content, a missing field or an absent image cannot show
    // what the previous call left behind.
    out.m_Text = UTF16String();
    out.m_Tooltip = UTF16String();
    out.m_Image = 0;
    if (!content)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        return out;
    }
    // The offsets are kept between calls because looking fields up by name for each control drawn
    // would be slow.
    static ContentFields s_Fields;
    ScriptingClass* klass = ScriptingObjectGetClass(content);
    // One class is remembered at a time. Another class, such as one derived from GUIContent,
    // brings a new lookup, and so does the switch back.
    if (klass != s_Fields.klass)
    {
        s_Fields.klass = klass;
        s_Fields.text = FieldOffset(klass, "m_Text");
        s_Fields.image = FieldOffset(klass, "m_Image");
        s_Fields.tooltip = FieldOffset(klass, "m_Tooltip");
    }
    out.m_Text = BorrowScriptString(ReadReference(content, s_Fields.text));
    out.m_Tooltip = BorrowScriptString(ReadReference(content, s_Fields.tooltip));
    // The image stays 0 in two cases: the field is null, or the object has no native texture.
    // Otherwise the instance ID is stored, not a pointer.
    if (ScriptingObject* image = ReadReference(content, s_Fields.image))
        if (Texture* texture = ScriptingObjectToEngineObject<Texture>(image))
            out.m_Image = texture->GetInstanceID();
    return out;
}

namespace
{
// ---- GUIStyle ----

void GUIStyle_Init(ScriptingObject* self)
{
    // The style belongs to the script object until GUIStyle_Cleanup, or until exit if that never
    // comes.
    InitRecord<GUIStyle>(self);
}

void GUIStyle_Cleanup(ScriptingObject* self)
{
    CleanupRecord<GUIStyle>(self);
}

ScriptingString* GUIStyle_get_name(ScriptingObject* self)
{
    return ScriptingStringNew(Native<GUIStyle>(self).m_Name.c_str());
}

void GUIStyle_set_name(ScriptingObject* self, ScriptingString* value)
{
    // The text is converted and copied into the style, so the script string is not needed
    // afterwards.
    Native<GUIStyle>(self).m_Name = ScriptingStringToUTF8(value);
}

// Returns an address inside the style, not a new record. It is valid only as long as the style is,
// and the caller must not free it. A script GUIStyleState may hold it in its slot, since
// OwnedRecords::Free leaves unknown addresses alone.
void* GUIStyle_GetStyleStatePtr(ScriptingObject* self, int32_t index)
{
    GUIStyleState* state = Native<GUIStyle>(self).GetStyleState(index);
    // GetStyleState answers an index it does not know with null, which becomes a script exception
    // here instead of a null address.
    if (!state)
        ScriptingRaiseIndexOutOfRange("Index out of range");
    return state;
}

// Like GetStyleStatePtr, hands out a view into the style: writing through it changes the style
// itself.
void* GUIStyle_GetRectOffsetPtr(ScriptingObject* self, int32_t index)
{
    RectOffset* offset = Native<GUIStyle>(self).GetRectOffset(index);
    if (!offset)
        ScriptingRaiseIndexOutOfRange("Index out of range");
    return offset;
}

// Copies the values into the style's own offset, so the source may change or be freed later
// without effect. The index is checked before the source, so a call with both wrong raises the
// index exception.
void GUIStyle_AssignRectOffset(ScriptingObject* self, int32_t index, void* source)
{
    RectOffset* offset = Native<GUIStyle>(self).GetRectOffset(index);
    if (!offset)
        ScriptingRaiseIndexOutOfRange("Index out of range");
    *offset = Target<RectOffset>(source);
}

int32_t GUIStyle_get_imagePosition(ScriptingObject* self)
{
    return Native<GUIStyle>(self).m_ImagePosition;
}

// The number is stored as it comes; neither this setter nor those for font size and font style
// check its range.
void GUIStyle_set_alignment(ScriptingObject* self, int32_t value)
{
    Native<GUIStyle>(self).m_Alignment = value;
}

bool GUIStyle_get_wordWrap(ScriptingObject* self)
{
    return Native<GUIStyle>(self).m_WordWrap;
}

void GUIStyle_set_wordWrap(ScriptingObject* self, bool value)
{
    Native<GUIStyle>(self).m_WordWrap = value;
}

void GUIStyle_set_contentOffset(ScriptingObject* self, Vector2f* value)
{
    // The vector is copied into the style; a null pointer raises.
    Native<GUIStyle>(self).m_ContentOffset = *ScriptingNotNull(value);
}

float GUIStyle_get_fixedWidth(ScriptingObject* self)
{
    return Native<GUIStyle>(self).m_FixedWidth;
}

float GUIStyle_get_fixedHeight(ScriptingObject* self)
{
    return Native<GUIStyle>(self).m_FixedHeight;
}

bool GUIStyle_get_stretchWidth(ScriptingObject* self)
{
    return Native<GUIStyle>(self).m_StretchWidth;
}

void GUIStyle_set_stretchWidth(ScriptingObject* self, bool value)
{
    Native<GUIStyle>(self).m_StretchWidth = value;
}

bool GUIStyle_get_stretchHeight(ScriptingObject* self)
{
    return Native<GUIStyle>(self).m_StretchHeight;
}

void GUIStyle_set_stretchHeight(ScriptingObject* self, bool value)
{
    Native<GUIStyle>(self).m_StretchHeight = value;
}

void GUIStyle_set_fontSize(ScriptingObject* self, int32_t value)
{
    Native<GUIStyle>(self).m_FontSize = value;
}

void GUIStyle_set_fontStyle(ScriptingObject* self, int32_t value)
{
    Native<GUIStyle>(self).m_FontStyle = value;
}

ScriptingObject* GUIStyle_GetFontInternal(ScriptingObject* self)
{
    // The style keeps only the font's instance ID, so the font is looked up anew on each read.
    return GetScriptingWrapper(ResolveFontPPtr(Native<GUIStyle>(self).m_Font.instanceID));
}

// Sets a default of the GUIStyle class as a whole, which is why no style object is passed.
void GUIStyle_SetDefaultFont(ScriptingObject* font)
{
    GUIStyle::SetDefaultFont(ScriptingObjectToEngineObject<Font>(font));
}

// The first of the calls that take the native style's address as target; a null address raises
// through Target.
float GUIStyle_Internal_GetLineHeight(void* target)
{
    return Target<GUIStyle>(target).GetLineHeight();
}

// The arguments and the style are checked before the shared content is filled, so a bad call
// raises without overwriting it.
void GUIStyle_Internal_Draw(ScriptingObject* content, GUIStyleDrawArguments* arguments)
{
    const GUIStyleDrawArguments& a = *ScriptingNotNull(arguments);
    const GUIStyle& style = Target<GUIStyle>(a.target);
    const GUIContent& native = MakeTempGUIContent(content);
    // The flags arrive as 32-bit integers laid out as in GUIStyleDrawArguments, and any non-zero
    // value counts as true.
    style.Draw(State(), a.position, native, a.isHover != 0, a.isActive != 0, a.on != 0, a.hasKeyboardFocus != 0);
}

// Passes a control ID where Internal_Draw passes ready-made hover, active and focus flags.
void GUIStyle_Internal_Draw2(void* style, Rectf* position, ScriptingObject* content, int32_t controlID, bool on)
{
    const GUIStyle& native = Target<GUIStyle>(style);
    const Rectf rect = *ScriptingNotNull(position);
    native.DrawWithControlID(State(), rect, MakeTempGUIContent(content), controlID, on);
}

void GUIStyle_Internal_GetCursorPixelPosition(void* target, Rectf* position, ScriptingObject* content,
                                              int32_t index, Vector2f* result)
{
    const GUIStyle& style = Target<GUIStyle>(target);
    const Rectf rect = *ScriptingNotNull(position);
    // The output pointer is checked before the text is measured, so a null one raises before that
    // work is done.
    Vector2f* out = ScriptingNotNull(result);
    *out = style.GetCursorPixelPosition(State(), rect, MakeTempGUIContent(content), index);
}

void GUIStyle_Internal_CalcSize(void* target, ScriptingObject* content, Vector2f* result)
{
    const GUIStyle& style = Target<GUIStyle>(target);
    // As above, the output is checked first; the content is then filled and measured in one
    // statement, while the shared instance still holds it.
    Vector2f* out = ScriptingNotNull(result);
    *out = style.CalcSize(State(), MakeTempGUIContent(content));
}

float GUIStyle_Internal_CalcHeight(void* target, ScriptingObject* content, float width)
{
    const GUIStyle& style = Target<GUIStyle>(target);
    // The width is given and the height is the answer, unlike CalcSize, which takes no width.
    return style.CalcHeight(State(), MakeTempGUIContent(content), width);
}

// Both results are written by CalcMinMaxWidth straight into the script's variables, so both
// pointers are checked before it runs. It is the one measuring call here that needs no GUI state.
void GUIStyle_Internal_CalcMinMaxWidth(void* target, ScriptingObject* content, float* minWidth, float* maxWidth)
{
    const GUIStyle& style = Target<GUIStyle>(target);
    float* minOut = ScriptingNotNull(minWidth);
    float* maxOut = ScriptingNotNull(maxWidth);
    style.CalcMinMaxWidth(MakeTempGUIContent(content), *minOut, *maxOut);
}

// ---- GUIStyleState ----

void GUIStyleState_Init(ScriptingObject* self)
{
    InitRecord<GUIStyleState>(self);
}

void GUIStyleState_Cleanup(ScriptingObject* self)
{
    CleanupRecord<GUIStyleState>(self);
}

void GUIStyleState_SetBackgroundInternal(ScriptingObject* self, ScriptingObject* texture)
{
    GUIStyleState& state = Native<GUIStyleState>(self);
    Texture2D* native = ScriptingObjectToEngineObject<Texture2D>(texture);
    // Only the instance ID is kept, with 0 for no texture. The style state therefore does not hold
    // a pointer to the texture.
    state.m_Background.instanceID = native ? native->GetInstanceID() : 0;
}

ScriptingObject* GUIStyleState_GetBackgroundInternal(ScriptingObject* self)
{
    // The stored ID is resolved on each read, the reverse of the setter above.
    return GetScriptingWrapper(ResolveTexture2DPPtr(Native<GUIStyleState>(self).m_Background.instanceID));
}

void GUIStyleState_set_textColor(ScriptingObject* self, ColorRGBAf* value)
{
    const ColorRGBAf& c = *ScriptingNotNull(value);
    // The channels are copied as floats, without clamping or rounding to bytes.
    Native<GUIStyleState>(self).m_TextColor = gui_style::Color{c.r, c.g, c.b, c.a};
}

// ---- RectOffset ----

void RectOffset_Init(ScriptingObject* self)
{
    // Only offsets made here are owned by the script object; one obtained through GetRectOffsetPtr
    // stays part of its style.
    InitRecord<RectOffset>(self);
}

void RectOffset_Cleanup(ScriptingObject* self)
{
    CleanupRecord<RectOffset>(self);
}

int32_t RectOffset_get_left(ScriptingObject* self)
{
    // Reads the record behind the slot, so for a view into a style this is the style's current
    // value.
    return Native<RectOffset>(self).m_Left;
}
void RectOffset_set_left(ScriptingObject* self, int32_t value)
{
    // Likewise, setting a side through a view changes the style at once.
    Native<RectOffset>(self).m_Left = value;
}
int32_t RectOffset_get_right(ScriptingObject* self)
{
    return Native<RectOffset>(self).m_Right;
}
void RectOffset_set_right(ScriptingObject* self, int32_t value)
{
    Native<RectOffset>(self).m_Right = value;
}
int32_t RectOffset_get_top(ScriptingObject* self)
{
    return Native<RectOffset>(self).m_Top;
}
void RectOffset_set_top(ScriptingObject* self, int32_t value)
{
    Native<RectOffset>(self).m_Top = value;
}
int32_t RectOffset_get_bottom(ScriptingObject* self)
{
    return Native<RectOffset>(self).m_Bottom;
}
void RectOffset_set_bottom(ScriptingObject* self, int32_t value)
{
    Native<RectOffset>(self).m_Bottom = value;
}
int32_t RectOffset_get_horizontal(ScriptingObject* self)
{
    const RectOffset& r = Native<RectOffset>(self);
    // Adding two ints directly would be undefined on overflow, so the sum is made in 64 bits and
    // then cut to 32: 2147483647 + 1 becomes -2147483648.
    return static_cast<int32_t>(static_cast<int64_t>(r.m_Left) + r.m_Right); // wraps as script ints do
}
int32_t RectOffset_get_vertical(ScriptingObject* self)
{
    const RectOffset& r = Native<RectOffset>(self);
    // Summed the same way as the horizontal pair; a top of 4 and a bottom of 6 give 10.
    return static_cast<int32_t>(static_cast<int64_t>(r.m_Top) + r.m_Bottom);
}

void RectOffset_Add(ScriptingObject* self, Rectf* rect, Rectf* result)
{
    const RectOffset& r = Native<RectOffset>(self);
    // The input is copied before the result is written, so the script may pass the same rectangle
    // for both.
    const Rectf in = *ScriptingNotNull(rect);
    *ScriptingNotNull(result) = r.Add(in);
}

void RectOffset_Remove(ScriptingObject* self, Rectf* rect, Rectf* result)
{
    const RectOffset& r = Native<RectOffset>(self);
    // Copied for the same reason as in RectOffset_Add.
    const Rectf in = *ScriptingNotNull(rect);
    *ScriptingNotNull(result) = r.Remove(in);
}

// ---- GUI controls ----

void GUI_DoLabel(Rectf* position, ScriptingObject* content, void* style)
{
    // The control calls share one order: style, rectangle, then content. A null style or rectangle
    // thus raises before the shared content is overwritten.
    const GUIStyle& native = Target<GUIStyle>(style);
    const Rectf rect = *ScriptingNotNull(position);
    // The content is used within this one call, which is as long as its borrowed texts may be
    // relied on.
    GUI::DoLabel(State(), rect, MakeTempGUIContent(content), native);
}

bool GUI_DoButton(Rectf* position, ScriptingObject* content, void* style)
{
    const GUIStyle& native = Target<GUIStyle>(style);
    const Rectf rect = *ScriptingNotNull(position);
    // The answer of GUI::DoButton goes to the script unchanged; no click state is kept here.
    return GUI::DoButton(State(), rect, MakeTempGUIContent(content), native);
}

// The script supplies the control ID, unlike for the label and button, and the current value; the
// returned value is what the script should store as the new one.
bool GUI_DoToggle(Rectf* position, int32_t id, bool value, ScriptingObject* content, void* style)
{
    const GUIStyle& native = Target<GUIStyle>(style);
    const Rectf rect = *ScriptingNotNull(position);
    return GUI::DoToggle(State(), rect, id, value, MakeTempGUIContent(content), native);
}

// The parameter is ignored, so each number gets the same default skin.
ScriptingObject* GUIUtility_Internal_GetDefaultSkin(int32_t)
{
    return GetScriptingWrapper(GetDefaultGUISkin());
}

// ---- windows ----

ScriptingObjectPtr Opaque(ScriptingObject* object)
{
    // Only the type of the pointer changes. No native record is looked up, so the window code
    // receives the function, style and skin as script objects.
    return reinterpret_cast<ScriptingObjectPtr>(object);
}

// The rectangle is read before the result is written, so both pointers may name the same script
// variable, and a null one raises before the window is touched.
void GUI_DoWindow(int32_t id, Rectf* clientRect, ScriptingObject* function, ScriptingObject* title,
                  ScriptingObject* style, ScriptingObject* skin, bool forceRectOnLayout, Rectf* result)
{
    const Rectf rect = *ScriptingNotNull(clientRect);
    Rectf* out = ScriptingNotNull(result);
    // This refers to the shared content, so the title holds only until the next MakeTempGUIContent
    // call.
    const GUIContent& content = MakeTempGUIContent(title);
    *out = DoWindow(State(), id, rect, Opaque(function), content, Opaque(style), Opaque(skin), forceRectOnLayout,
                    false);
}

// Differs from GUI_DoWindow in the last two arguments: the rectangle is always forced on layout,
// and the final flag is true instead of false.
void GUI_DoModalWindow(int32_t id, Rectf* clientRect, ScriptingObject* function, ScriptingObject* content,
                       ScriptingObject* style, ScriptingObject* skin, Rectf* result)
{
    const Rectf rect = *ScriptingNotNull(clientRect);
    Rectf* out = ScriptingNotNull(result);
    const GUIContent& native = MakeTempGUIContent(content);
    *out = DoWindow(State(), id, rect, Opaque(function), native, Opaque(style), Opaque(skin), true, true);
}

void GUI_DragWindow(Rectf* position)
{
    // Applies to whichever window the GUI state regards as current, as no window ID is passed.
    DragWindow(State(), *ScriptingNotNull(position));
}

Rectf GUILayoutUtility_Internal_GetWindowRect(int32_t id)
{
    // Windows are found by the same ID that was given to DoWindow.
    return GetWindowRect(State(), id);
}

void GUILayoutUtility_Internal_MoveWindow(int32_t id, Rectf* rect)
{
    // The rectangle is passed by value of the script's variable, and a null pointer raises before
    // the window is moved.
    MoveWindow(State(), id, *ScriptingNotNull(rect));
}
} // namespace

void RegisterGUIStyleBindings()
{
    // Init and Cleanup must both be bound for each record type, as they are the pair that makes
    // and frees the native record.
    RegisterInternalCall("VantaEngine.GUIStyle::Init", &GUIStyle_Init);
    RegisterInternalCall("VantaEngine.GUIStyle::Cleanup", &GUIStyle_Cleanup);
    RegisterInternalCall("VantaEngine.GUIStyle::get_name", &GUIStyle_get_name);
    RegisterInternalCall("VantaEngine.GUIStyle::set_name", &GUIStyle_set_name);
    RegisterInternalCall("VantaEngine.GUIStyle::GetStyleStatePtr", &GUIStyle_GetStyleStatePtr);
    RegisterInternalCall("VantaEngine.GUIStyle::GetRectOffsetPtr", &GUIStyle_GetRectOffsetPtr);
    RegisterInternalCall("VantaEngine.GUIStyle::AssignRectOffset", &GUIStyle_AssignRectOffset);
    RegisterInternalCall("VantaEngine.GUIStyle::get_imagePosition", &GUIStyle_get_imagePosition);
    RegisterInternalCall("VantaEngine.GUIStyle::set_alignment", &GUIStyle_set_alignment);
    RegisterInternalCall("VantaEngine.GUIStyle::get_wordWrap", &GUIStyle_get_wordWrap);
    RegisterInternalCall("VantaEngine.GUIStyle::set_wordWrap", &GUIStyle_set_wordWrap);
    RegisterInternalCall("VantaEngine.GUIStyle::INTERNAL_set_contentOffset", &GUIStyle_set_contentOffset);
    RegisterInternalCall("VantaEngine.GUIStyle::get_fixedWidth", &GUIStyle_get_fixedWidth);
    RegisterInternalCall("VantaEngine.GUIStyle::get_fixedHeight", &GUIStyle_get_fixedHeight);
    RegisterInternalCall("VantaEngine.GUIStyle::get_stretchWidth", &GUIStyle_get_stretchWidth);
    RegisterInternalCall("VantaEngine.GUIStyle::set_stretchWidth", &GUIStyle_set_stretchWidth);
    RegisterInternalCall("VantaEngine.GUIStyle::get_stretchHeight", &GUIStyle_get_stretchHeight);
    RegisterInternalCall("VantaEngine.GUIStyle::set_stretchHeight", &GUIStyle_set_stretchHeight);
    RegisterInternalCall("VantaEngine.GUIStyle::set_fontSize", &GUIStyle_set_fontSize);
    RegisterInternalCall("VantaEngine.GUIStyle::set_fontStyle", &GUIStyle_set_fontStyle);
    RegisterInternalCall("VantaEngine.GUIStyle::GetFontInternal", &GUIStyle_GetFontInternal);
    RegisterInternalCall("VantaEngine.GUIStyle::SetDefaultFont", &GUIStyle_SetDefaultFont);
    RegisterInternalCall("VantaEngine.GUIStyle::Internal_GetLineHeight", &GUIStyle_Internal_GetLineHeight);
    RegisterInternalCall("VantaEngine.GUIStyle::Internal_Draw", &GUIStyle_Internal_Draw);
    RegisterInternalCall("VantaEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", &GUIStyle_Internal_Draw2);
    RegisterInternalCall("VantaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
                         &GUIStyle_Internal_GetCursorPixelPosition);
    RegisterInternalCall("VantaEngine.GUIStyle::Internal_CalcSize", &GUIStyle_Internal_CalcSize);
    RegisterInternalCall("VantaEngine.GUIStyle::Internal_CalcHeight", &GUIStyle_Internal_CalcHeight);
    RegisterInternalCall("VantaEngine.GUIStyle::Internal_CalcMinMaxWidth", &GUIStyle_Internal_CalcMinMaxWidth);

    // These calls work on records the script made as well as on the views GetStyleStatePtr
    // returns.
    RegisterInternalCall("VantaEngine.GUIStyleState::Init", &GUIStyleState_Init);
    RegisterInternalCall("VantaEngine.GUIStyleState::Cleanup", &GUIStyleState_Cleanup);
    RegisterInternalCall("VantaEngine.GUIStyleState::SetBackgroundInternal", &GUIStyleState_SetBackgroundInternal);
    RegisterInternalCall("VantaEngine.GUIStyleState::GetBackgroundInternal", &GUIStyleState_GetBackgroundInternal);
    RegisterInternalCall("VantaEngine.GUIStyleState::INTERNAL_set_textColor", &GUIStyleState_set_textColor);

    RegisterInternalCall("VantaEngine.RectOffset::Init", &RectOffset_Init);
    RegisterInternalCall("VantaEngine.RectOffset::Cleanup", &RectOffset_Cleanup);
    RegisterInternalCall("VantaEngine.RectOffset::get_left", &RectOffset_get_left);
    RegisterInternalCall("VantaEngine.RectOffset::set_left", &RectOffset_set_left);
    RegisterInternalCall("VantaEngine.RectOffset::get_right", &RectOffset_get_right);
    RegisterInternalCall("VantaEngine.RectOffset::set_right", &RectOffset_set_right);
    RegisterInternalCall("VantaEngine.RectOffset::get_top", &RectOffset_get_top);
    RegisterInternalCall("VantaEngine.RectOffset::set_top", &RectOffset_set_top);
    RegisterInternalCall("VantaEngine.RectOffset::get_bottom", &RectOffset_get_bottom);
    RegisterInternalCall("VantaEngine.RectOffset::set_bottom", &RectOffset_set_bottom);
    RegisterInternalCall("VantaEngine.RectOffset::get_horizontal", &RectOffset_get_horizontal);
    RegisterInternalCall("VantaEngine.RectOffset::get_vertical", &RectOffset_get_vertical);
    // Add and Remove return their rectangle through a third pointer, so the script declaration
    // needs a matching output parameter.
    RegisterInternalCall("VantaEngine.RectOffset::INTERNAL_CALL_Add", &RectOffset_Add);
    RegisterInternalCall("VantaEngine.RectOffset::INTERNAL_CALL_Remove", &RectOffset_Remove);

    // The style is passed to these three as a native address, whereas the window calls below take
    // the script style object.
    RegisterInternalCall("VantaEngine.GUI::INTERNAL_CALL_DoLabel", &GUI_DoLabel);
    RegisterInternalCall("VantaEngine.GUI::INTERNAL_CALL_DoButton", &GUI_DoButton);
    RegisterInternalCall("VantaEngine.GUI::INTERNAL_CALL_DoToggle", &GUI_DoToggle);
    RegisterInternalCall("VantaEngine.GUIUtility::Internal_GetDefaultSkin", &GUIUtility_Internal_GetDefaultSkin);

    RegisterInternalCall("VantaEngine.GUI::INTERNAL_CALL_DoWindow", &GUI_DoWindow);
    RegisterInternalCall("VantaEngine.GUI::INTERNAL_CALL_DoModalWindow", &GUI_DoModalWindow);
    RegisterInternalCall("VantaEngine.GUI::INTERNAL_CALL_DragWindow", &GUI_DragWindow);
    RegisterInternalCall("VantaEngine.GUILayoutUtility::Internal_GetWindowRect",
                         &GUILayoutUtility_Internal_GetWindowRect);
    RegisterInternalCall("VantaEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow",
                         &GUILayoutUtility_Internal_MoveWindow);
}
