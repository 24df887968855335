#pragma once
// The legacy screen-space text element: one string laid out by the text generator cache
// and drawn over a camera's image by the GUI layer, positioned in the camera's
// normalised rectangle ((0, 0) lower left, (1, 1) upper right). In pixel-correct mode
// the text is measured in pixels and snapped to whole pixels; otherwise it is scaled by
// the transform's lossy scale and the font's pixel scale. Main thread only.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/player/GUILayer.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>
#include <string>

class CachedTextLayout;
class Font;
namespace Vanta
{
class Material;
}

class GUIText : public GUIElement
{
public:
    using Super = GUIElement;
    static constexpr int kClassID = 132;

    GUIText(MemoryLabel label, int mode);
    ~GUIText() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    static void RegisterClass();

    void Reset() override;

    void Render(const GUIRect& cameraRect) override;
    GUIRect GetScreenRect(const GUIRect& cameraRect) override;

    // The own font and material, else the default font's ("Arial.ttf", looked up until
    // found once); (null, null) with a message when the default is needed but missing.
    bool GetFontAndMaterial(Font*& font, Vanta::Material*& material);
    // The material of GetFontAndMaterial (null when that finds none).
    Vanta::Material* GetMaterial();

    // The view matrix the text is drawn with for a camera rectangle; false when nothing
    // would be drawn (no text, font, material or layout mesh).
    bool GetDrawViewMatrix(const GUIRect& cameraRect, Matrix4x4f& view);

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    void SetColor(const ColorRGBAf& color);
    ColorRGBA32 GetColor32() const { return m_Color; }
    void SetMaterial(Vanta::Material* material);

    std::string m_Text;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_PixelCorrect = true;
    bool m_RichText = true;
    Vector2f m_PixelOffset{0, 0};
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    PPtr<Font> m_Font;
    PPtr<Vanta::Material> m_Material;

private:
    // The cached layout of the text with this font, or null for empty text.
    CachedTextLayout* GetLayout(Font* font);
    // The layout, font and material of a draw; false when nothing would be drawn.
    bool PrepareDraw(Font*& font, Vanta::Material*& material, CachedTextLayout*& layout);
    Matrix4x4f ViewMatrix(const GUIRect& cameraRect, const CachedTextLayout& layout, const Font& font);
    // The anchor offset (ox, oy) of the layout.
    Vector2f AnchorOffset(const CachedTextLayout& layout) const;
};

template <class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", 0x800);
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", 0x800);
    transfer.Transfer(m_Alignment, "m_Alignment", 0x800);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
}

// Forgets the cached default font (tests that unload the built-in resources).
void ForgetGUITextDefaultFont();
