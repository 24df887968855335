#pragma once
// What the immediate-mode GUI shows and how it looks: VantaEngine.GUIContent (text,
// image, tooltip, with the shared temporary contents), GUIStyle (a handle owning a
// native style through its first field `m_Ptr`), GUIStyleState and RectOffset (handles
// that either own their native record or view a part of a style's native style, which
// they then keep alive through `m_SourceStyle`), and the skins: GUISettings and GUISkin.
#include "api/CommonClasses.h"
#include "api/Font.h"
#include "api/Textures.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "objrt/array.h"
#include "objrt/delegate.h"
#include "objrt/register.h"
#include "objrt/string.h"

#include "System/Collections/Generic/Dictionary.h"

namespace VantaEngine
{
class GUIStyle;

enum class ImagePosition : int32_t
{
    ImageLeft = 0,
    ImageAbove = 1,
    ImageOnly = 2,
    TextOnly = 3,
};

class GUIContent : public System::Object
{
    OBJRT_CLASS(GUIContent, System::Object)

public:
    objrt::Ref<System::String> m_Text;
    objrt::Ref<Texture> m_Image;
    objrt::Ref<System::String> m_Tooltip;

    struct Statics
    {
        objrt::Ref<GUIContent> none;
        objrt::Ref<GUIContent> s_Text;
        objrt::Ref<GUIContent> s_Image;
        objrt::Ref<GUIContent> s_TextImage;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<GUIContent>(); }

    void ctor();
    void ctor(objrt::Ref<System::String> text);
    void ctor(objrt::Ref<System::String> text, objrt::Ref<System::String> tooltip);
    // A copy of `src`'s text, image and tooltip; a null `src` raises NullReferenceException.
    void ctor(objrt::Ref<GUIContent> src);

    objrt::Ref<System::String> get_text() { return m_Text; }
    void set_text(objrt::Ref<System::String> value) { m_Text = value; }
    objrt::Ref<System::String> get_tooltip() { return m_Tooltip; }

    // The shared temporary contents: the same object on every call, so the caller uses
    // the result before the next call. The array form makes new contents.
    static objrt::Ref<GUIContent> Temp(objrt::Ref<System::String> t);
    static objrt::Ref<GUIContent> Temp(objrt::Ref<Texture> i);
    static objrt::Ref<objrt::Array<objrt::Ref<GUIContent>>> Temp(
        objrt::Ref<objrt::Array<objrt::Ref<System::String>>> texts);
    // Empties the temporary contents (the end of every GUI pass).
    static void ClearStaticCache();
};

// Offsets of the four sides: owned (made by a constructor) or a view of a style's.
class RectOffset : public System::Object
{
    OBJRT_CLASS(RectOffset, System::Object)

public:
    void* m_Ptr;
    objrt::Ref<GUIStyle> m_SourceStyle;

    void ctor();
    void ctor(int32_t left, int32_t right, int32_t top, int32_t bottom);
    void ctor(objrt::Ref<GUIStyle> sourceStyle, void* source);

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    int32_t get_horizontal();
    int32_t get_vertical();
    Rect Add(Rect rect);
    Rect Remove(Rect rect);
    objrt::Ref<System::String> ToString() override;

    // Frees an owned record only; a view frees nothing.
    void Finalize() override;
    void Init();
    void Cleanup();
};

// One look of a style: owned, or a view of a style's.
class GUIStyleState : public System::Object
{
    OBJRT_CLASS(GUIStyleState, System::Object)

public:
    void* m_Ptr;
    objrt::Ref<GUIStyle> m_SourceStyle;
    objrt::Ref<Texture2D> m_BackgroundInternal;

    void ctor();
    void ctor(objrt::Ref<GUIStyle> sourceStyle, void* source);

    void set_background(objrt::Ref<Texture2D> value);
    void set_textColor(Color value);
    // Holds the native look's background in a script field, so the collector sees it.
    void RefreshAssetReference();

    void Finalize() override;
    void Init();
    void Cleanup();
    void SetBackgroundInternal(objrt::Ref<Texture2D> value);
    objrt::Ref<Texture2D> GetBackgroundInternal();
};

// The script's draw arguments record, passed by reference to the native draw.
struct Internal_DrawArguments
{
    void* target;
    Rect position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

class GUIStyle : public System::Object
{
    OBJRT_CLASS(GUIStyle, System::Object)

public:
    void* m_Ptr;
    objrt::Ref<GUIStyleState> m_Normal, m_Hover, m_Active, m_Focused;
    objrt::Ref<GUIStyleState> m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    objrt::Ref<RectOffset> m_Border, m_Padding, m_Margin, m_Overflow;
    objrt::Ref<Font> m_FontInternal;

    struct Statics
    {
        bool showKeyboardFocus;
        objrt::Ref<GUIStyle> s_None;
        static void Init(Statics& s) { s.showKeyboardFocus = true; }
    };
    static Statics& S() { return objrt::StaticsOf<GUIStyle>(); }

    void ctor();
    static objrt::Ref<GUIStyle> get_none();

    objrt::Ref<GUIStyleState> get_normal() { return StateAt(m_Normal, 0); }
    objrt::Ref<GUIStyleState> get_hover() { return StateAt(m_Hover, 1); }
    objrt::Ref<GUIStyleState> get_active() { return StateAt(m_Active, 2); }
    objrt::Ref<GUIStyleState> get_focused() { return StateAt(m_Focused, 3); }
    objrt::Ref<GUIStyleState> get_onNormal() { return StateAt(m_OnNormal, 4); }
    objrt::Ref<GUIStyleState> get_onHover() { return StateAt(m_OnHover, 5); }
    objrt::Ref<GUIStyleState> get_onActive() { return StateAt(m_OnActive, 6); }
    objrt::Ref<GUIStyleState> get_onFocused() { return StateAt(m_OnFocused, 7); }
    objrt::Ref<RectOffset> get_border() { return OffsetAt(m_Border, 0); }
    objrt::Ref<RectOffset> get_margin() { return OffsetAt(m_Margin, 1); }
    objrt::Ref<RectOffset> get_padding() { return OffsetAt(m_Padding, 2); }
    // Copies the four values; null raises NullReferenceException.
    void set_padding(objrt::Ref<RectOffset> value);

    objrt::Ref<System::String> get_name();
    void set_name(objrt::Ref<System::String> value);
    ImagePosition get_imagePosition();
    void set_alignment(int32_t value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    void set_contentOffset(Vector2 value);
    float get_fixedWidth();
    float get_fixedHeight();
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    void set_fontSize(int32_t value);
    void set_fontStyle(int32_t value);
    // The native line height, rounded half away from zero.
    float get_lineHeight();
    bool get_isHeightDependantOnWidth();

    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, objrt::Ref<GUIContent> content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus);
    void Draw(Rect position, objrt::Ref<GUIContent> content, int32_t controlID);
    // A null content logs an error and draws nothing.
    void Draw(Rect position, objrt::Ref<GUIContent> content, int32_t controlID, bool on);

    Vector2 CalcSize(objrt::Ref<GUIContent> content);
    float CalcHeight(objrt::Ref<GUIContent> content, float width);
    void CalcMinMaxWidth(objrt::Ref<GUIContent> content, float& minWidth, float& maxWidth);
    Vector2 GetCursorPixelPosition(Rect position, objrt::Ref<GUIContent> content, int32_t cursorStringIndex);

    // Holds the native style's font and backgrounds in script fields.
    void CreateObjectReferences();
    static void SetDefaultFont(objrt::Ref<Font> font);
    objrt::Ref<System::String> ToString() override;
    // A named style of the current skin; without one, an error and the skin's error style.
    static objrt::Ref<GUIStyle> op_Implicit(objrt::Ref<System::String> str);

    // Frees the native style; the base finaliser runs even when that throws.
    void Finalize() override;
    void Init();
    void Cleanup();
    void* GetStyleStatePtr(int32_t index);
    void* GetRectOffsetPtr(int32_t index);
    void AssignRectOffset(int32_t index, void* srcRectOffset);
    objrt::Ref<Font> GetFontInternal();
    static void Internal_Draw(objrt::Ref<GUIContent> content, Internal_DrawArguments& arguments);
    static void Internal_Draw2(void* style, Rect position, objrt::Ref<GUIContent> content, int32_t controlID, bool on);
    static float Internal_GetLineHeight(void* target);

private:
    objrt::Ref<GUIStyleState> StateAt(objrt::Ref<GUIStyleState>& cached, int32_t index);
    objrt::Ref<RectOffset> OffsetAt(objrt::Ref<RectOffset>& cached, int32_t index);
};

// A skin's text-editing settings.
class GUISettings : public System::Object
{
    OBJRT_CLASS(GUISettings, System::Object)

public:
    bool m_DoubleClickSelectsWord;
    bool m_TripleClickSelectsLine;
    Color m_CursorColor;
    float m_CursorFlashSpeed;
    Color m_SelectionColor;

    void ctor();
    bool get_doubleClickSelectsWord() { return m_DoubleClickSelectsWord; }
    bool get_tripleClickSelectsLine() { return m_TripleClickSelectsLine; }
    Color get_cursorColor() { return m_CursorColor; }
    float get_cursorFlashSpeed() { return m_CursorFlashSpeed; }
    Color get_selectionColor() { return m_SelectionColor; }
};

// The twenty built-in styles, custom styles found by name, a font and the settings.
class GUISkin : public ScriptableObject
{
    OBJRT_CLASS(GUISkin, ScriptableObject)

public:
    static constexpr int kBuiltinStyleCount = 20;
    using StyleMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<GUIStyle>>;

    objrt::Ref<Font> m_Font;
    objrt::Ref<GUIStyle> m_box, m_button, m_toggle, m_label, m_textField, m_textArea, m_window;
    objrt::Ref<GUIStyle> m_horizontalSlider, m_horizontalSliderThumb, m_verticalSlider, m_verticalSliderThumb;
    objrt::Ref<GUIStyle> m_horizontalScrollbar, m_horizontalScrollbarThumb, m_horizontalScrollbarLeftButton,
        m_horizontalScrollbarRightButton;
    objrt::Ref<GUIStyle> m_verticalScrollbar, m_verticalScrollbarThumb, m_verticalScrollbarUpButton,
        m_verticalScrollbarDownButton;
    objrt::Ref<GUIStyle> m_ScrollView;
    objrt::Ref<objrt::Array<objrt::Ref<GUIStyle>>> m_CustomStyles;
    objrt::Ref<GUISettings> m_Settings;
    // The style cache: keys are the names in upper case, so lookups ignore case.
    objrt::Ref<StyleMap> styles;

    class SkinChangedDelegate : public objrt::DelegateOf<void()>
    {
        OBJRT_CLASS(SkinChangedDelegate, objrt::DelegateOf<void()>)
    };

    struct Statics
    {
        objrt::Ref<GUISkin> current;
        objrt::Ref<GUIStyle> ms_Error;
        objrt::Ref<SkinChangedDelegate> m_SkinChanged;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GUISkin>(); }

    void ctor();
    static objrt::Ref<GUISkin> get_current() { return S().current; }
    static objrt::Ref<GUIStyle> get_error();

    objrt::Ref<Font> get_font() { return m_Font; }
    void set_font(objrt::Ref<Font> value);
#define VANTA_SKIN_STYLE(name, field)                                                                                  \
    objrt::Ref<GUIStyle> get_##name() { return field; }                                                               \
    void set_##name(objrt::Ref<GUIStyle> value)                                                                        \
    {                                                                                                                  \
        field = value;                                                                                                 \
        Apply();                                                                                                       \
    }
    VANTA_SKIN_STYLE(box, m_box)
    VANTA_SKIN_STYLE(button, m_button)
    VANTA_SKIN_STYLE(toggle, m_toggle)
    VANTA_SKIN_STYLE(label, m_label)
    VANTA_SKIN_STYLE(textField, m_textField)
    VANTA_SKIN_STYLE(textArea, m_textArea)
    VANTA_SKIN_STYLE(window, m_window)
    VANTA_SKIN_STYLE(horizontalSlider, m_horizontalSlider)
    VANTA_SKIN_STYLE(horizontalSliderThumb, m_horizontalSliderThumb)
    VANTA_SKIN_STYLE(verticalSlider, m_verticalSlider)
    VANTA_SKIN_STYLE(verticalSliderThumb, m_verticalSliderThumb)
    VANTA_SKIN_STYLE(horizontalScrollbar, m_horizontalScrollbar)
    VANTA_SKIN_STYLE(horizontalScrollbarThumb, m_horizontalScrollbarThumb)
    VANTA_SKIN_STYLE(horizontalScrollbarLeftButton, m_horizontalScrollbarLeftButton)
    VANTA_SKIN_STYLE(horizontalScrollbarRightButton, m_horizontalScrollbarRightButton)
    VANTA_SKIN_STYLE(verticalScrollbar, m_verticalScrollbar)
    VANTA_SKIN_STYLE(verticalScrollbarThumb, m_verticalScrollbarThumb)
    VANTA_SKIN_STYLE(verticalScrollbarUpButton, m_verticalScrollbarUpButton)
    VANTA_SKIN_STYLE(verticalScrollbarDownButton, m_verticalScrollbarDownButton)
    VANTA_SKIN_STYLE(scrollView, m_ScrollView)
#undef VANTA_SKIN_STYLE
    objrt::Ref<objrt::Array<objrt::Ref<GUIStyle>>> get_customStyles() { return m_CustomStyles; }
    void set_customStyles(objrt::Ref<objrt::Array<objrt::Ref<GUIStyle>>> value);
    objrt::Ref<GUISettings> get_settings() { return m_Settings; }

    void OnEnable();
    void Apply();
    void BuildStyleCache();
    void MakeCurrent();
    // Null, with "GUISkin is NULL", for a destroyed skin.
    objrt::Ref<GUIStyle> FindStyle(objrt::Ref<System::String> styleName);
    // The error style, with a warning, for a missing name.
    objrt::Ref<GUIStyle> GetStyle(objrt::Ref<System::String> styleName);
    objrt::Ref<System::Collections::IEnumerator> GetEnumerator();

private:
    // The built-in style fields in the cache's order, with their keys.
    template <class F>
    void ForEachBuiltin(F&& f);
};
} // namespace VantaEngine
