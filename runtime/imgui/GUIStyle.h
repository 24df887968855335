#pragma once
// The native GUI style: eight looks (normal, hover, active, focused and the same four
// for the on state of toggles), border, margin, padding and overflow insets, a font and
// the text settings, and how an image and a text share a control's rectangle. A style
// picks its look from the control's state, draws the background as a nine-slice and
// lays its content out with the text generator cache; it also measures contents for
// automatic layout. The native content record, the label, the button and the toggle
// are here too. Main thread only.
//
// Skins keep their styles in script fields: the script serializer reads and writes the
// record below through Transfer. References are instance ids, resolved on every use.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Object.h"
#include "runtime/text/UTF16String.h"

#include <cstdint>
#include <string>

class CachedTextLayout;
class Font;
class Texture;
class Texture2D;
struct IMGUIState;

namespace gui_style
{
// An instance id as the transfer visitors see a reference.
struct Reference
{
    InstanceID instanceID = 0;
    InstanceID GetInstanceID() const { return instanceID; }
    void SetInstanceID(InstanceID id) { instanceID = id; }
};

template <class TransferFunction>
void TransferReference(TransferFunction& transfer, Reference& reference, const char* name, const char* typeName)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        int32_t fileID = 0;
        int32_t pathID = 0;
        transfer.OpenField(name, typeName, &reference, 0);
        transfer.Transfer(fileID, "m_FileID", 1);
        transfer.Transfer(pathID, "m_PathID", 1);
        transfer.CloseField();
    }
    else
        transfer.TransferPPtr(reference);
}

// Four floats in the style record's colour form.
struct Color
{
    float r = 0, g = 0, b = 0, a = 1;
    static const char* GetTypeString() { return "ColorRGBA"; }
    ColorRGBAf ToColor() const { return ColorRGBAf(r, g, b, a); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r", 1);
        transfer.Transfer(g, "g", 1);
        transfer.Transfer(b, "b", 1);
        transfer.Transfer(a, "a", 1);
    }
};
} // namespace gui_style

// One look: a background texture (0 = none) and the text colour (opaque black).
struct GUIStyleState
{
    gui_style::Reference m_Background; // a Texture2D
    gui_style::Color m_TextColor;

    // The background when it resolves to a live texture.
    Texture2D* GetBackground() const;

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        gui_style::TransferReference(transfer, m_Background, "m_Background", "PPtr<Texture2D>");
        transfer.Transfer(m_TextColor, "m_TextColor");
    }
};

struct RectOffset
{
    int32_t m_Left = 0, m_Right = 0, m_Top = 0, m_Bottom = 0;

    // The sums of the sides as floats (the sides are any 32-bit values).
    float Horizontal() const { return static_cast<float>(m_Left) + static_cast<float>(m_Right); }
    float Vertical() const { return static_cast<float>(m_Top) + static_cast<float>(m_Bottom); }
    // The rectangle grown (Add) or shrunk (Remove) by the four sides.
    Rectf Add(const Rectf& r) const
    {
        return Rectf(r.x - m_Left, r.y - m_Top, r.width + m_Left + m_Right, r.height + m_Top + m_Bottom);
    }
    Rectf Remove(const Rectf& r) const
    {
        return Rectf(r.x + m_Left, r.y + m_Top, r.width - m_Left - m_Right, r.height - m_Top - m_Bottom);
    }

    static const char* GetTypeString() { return "RectOffset"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
};

// What a control shows: a text, a tooltip and an image (a texture's instance id, 0 = none).
struct GUIContent
{
    UTF16String m_Text;
    UTF16String m_Tooltip;
    InstanceID m_Image = 0;

    // The image when it resolves to a live texture.
    Texture* GetImage() const;
};

// ImagePosition and TextClipping of the script side.
enum GUIImagePosition
{
    kImageLeft = 0,
    kImageAbove = 1,
    kImageOnly = 2,
    kTextOnly = 3,
};
enum GUITextClipping
{
    kTextOverflow = 0,
    kTextClip = 1,
};

// The image and text rectangles inside a padded rectangle, and the content's size.
struct GUIContentRects
{
    Rectf imageRect{0, 0, 0, 0};
    Rectf textRect{0, 0, 0, 0};
    float contentWidth = 0.0f;
    float contentHeight = 0.0f;
};
GUIContentRects CalcContentRects(const Rectf& inner, float imageWidth, float imageHeight, float textWidth,
                                 float textHeight, int imagePosition, int alignment, const Vector2f& contentOffset);

// The text layout of a content inside a rectangle (null when the content is an image
// that word wrap leaves no room for).
CachedTextLayout* GetGUIContentGenerator(const Rectf& rect, const GUIContent& content, Font* font, int anchor,
                                         bool wordWrap, bool richText, ColorRGBA32 color, int fontSize,
                                         int fontStyle, int imagePosition);

class GUIStyle
{
public:
    // A new style: rich text and stretch width on, everything else off or zero.
    GUIStyle() = default;
    GUIStyle(const GUIStyle&) = default;
    GUIStyle& operator=(const GUIStyle&) = default;

    std::string m_Name;
    GUIStyleState m_Normal, m_Hover, m_Active, m_Focused;
    GUIStyleState m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    gui_style::Reference m_Font; // a Font
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = kTextOverflow;
    int32_t m_ImagePosition = kImageLeft;
    Vector2f m_ContentOffset{0, 0};
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    // Looks by the script index 0..7 (normal, hover, active, focused, then the on looks);
    // null out of range.
    GUIStyleState* GetStyleState(int index);
    // Offsets by the script index 0 border, 1 margin, 2 padding, 3 overflow; null out of range.
    RectOffset* GetRectOffset(int index);

    // ---- drawing ----
    void Draw(IMGUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    void DrawWithControlID(IMGUIState& state, const Rectf& rect, const GUIContent& content, int controlID,
                           bool on) const;
    const GUIStyleState& GetStateForDrawing(const IMGUIState& state, bool isHover, bool isActive, bool on,
                                            bool hasKeyboardFocus) const;
    void DrawBackground(IMGUIState& state, const Rectf& rect, const GUIStyleState& look) const;
    void DrawContent(IMGUIState& state, const Rectf& rect, const GUIContent& content,
                     const GUIStyleState& look) const;
    void DrawText(const Rectf& rect, CachedTextLayout& layout) const;
    // The content's text layout inside the padded rectangle in that colour.
    CachedTextLayout* GetGenerator(const Rectf& rect, const GUIContent& content, ColorRGBA32 color) const;

    // ---- measuring ----
    Vector2f CalcSize(const IMGUIState& state, const GUIContent& content) const;
    float CalcHeight(const IMGUIState& state, const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const;
    float GetLineHeight() const;
    Vector2f GetCursorPixelPosition(const IMGUIState& state, const Rectf& rect, const GUIContent& content,
                                    int index) const;

    // m_Font when it resolves, else the default font, else the built-in font.
    Font* GetCurrentFont() const;
    // The built-in "Arial.ttf", looked up again when the held one is gone; null with
    // "Couldn't load default font or font material!" when there is none.
    static Font* GetBuiltinFont();
    // The font of styles without their own; null selects the built-in font.
    static void SetDefaultFont(Font* font);
    static Font* GetDefaultFont();

    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    CachedTextLayout* GetMeasuringGenerator(const IMGUIState& state, const Rectf& rect,
                                            const GUIContent& content) const;
};

template <class TransferFunction>
void GUIStyle::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    transfer.Transfer(m_Normal, "m_Normal");
    transfer.Transfer(m_Hover, "m_Hover");
    transfer.Transfer(m_Active, "m_Active");
    transfer.Transfer(m_Focused, "m_Focused");
    transfer.Transfer(m_OnNormal, "m_OnNormal");
    transfer.Transfer(m_OnHover, "m_OnHover");
    transfer.Transfer(m_OnActive, "m_OnActive");
    transfer.Transfer(m_OnFocused, "m_OnFocused");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_Margin, "m_Margin");
    transfer.Transfer(m_Padding, "m_Padding");
    transfer.Transfer(m_Overflow, "m_Overflow");
    gui_style::TransferReference(transfer, m_Font, "m_Font", "PPtr<Font>");
    // The stored order differs from the memory order here.
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_TextClipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    transfer.Transfer(m_ContentOffset, "m_ContentOffset");
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    transfer.Align();
}

// The background and text materials of styles (made on first use from the two clip
// shaders, with the clip texture); null when the shader cannot be had.
namespace Vanta
{
class Material;
}
Vanta::Material* GetGUIStyleBackgroundMaterial();
Vanta::Material* GetGUIStyleTextMaterial();

// The label, the button and the toggle.
namespace GUI
{
void DoLabel(IMGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool DoButton(IMGUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool DoToggle(IMGUIState& state, const Rectf& rect, int controlID, bool value, const GUIContent& content,
              const GUIStyle& style);
} // namespace GUI

// The default skin's script component, the built-in "GameSkin/GameSkin.guiskin"
// (looked up again after it was unloaded); null when there is none.
Object* GetDefaultGUISkin();

// Forgets the two materials and the held fonts and skin (engine clean-up and tests; the
// objects themselves go with the engine's objects).
void CleanupGUIStyles();
