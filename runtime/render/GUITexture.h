#pragma once
// The legacy screen-space texture element and the shared routine that draws a texture
// into a screen rectangle, optionally keeping fixed-size borders while the middle
// stretches (the immediate-mode GUI draws its textures through it too). Both draw with
// the built-in "Internal-GUITexture.shader", which shows the texture times twice the
// vertex colour. Main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/player/GUILayer.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/TransferUtility.h"

class Texture;
namespace Vanta
{
class Material;
}

// Draws at once with the device's current matrices. The source rectangle is in texture
// coordinates (left, bottom, width, height); borders are in pixels; y grows downwards
// (the top border is measured from rect.y). A null material means the shared one.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Vanta::Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Vanta::Material* material = nullptr);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color,
                    Vanta::Material* material = nullptr);

// The shared GUI texture material (made on first use from the built-in shader); null
// when the shader cannot be had.
Vanta::Material* GetGUITextureMaterial();
// Destroys the shared material (class clean-up, and tests that unload the built-in
// resources); the next use makes it again.
void ForgetGUITextureMaterial();

// The part of the device texture an image of the cached size fills, as "_MainTex" scale.
Vector2f GUITextureScale(const Texture& texture, int cachedWidth, int cachedHeight, int qualityShift);

class GUITexture : public GUIElement
{
public:
    using Super = GUIElement;
    static constexpr int kClassID = 131;

    GUITexture(MemoryLabel label, int mode);
    ~GUITexture() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    static void RegisterClass();
    static void InitClass();
    static void CleanupClass();

    void Reset() override;
    void PostLoad(int mode) override;

    void Render(const GUIRect& cameraRect) override;
    GUIRect GetScreenRect(const GUIRect& cameraRect) override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    void SetBorders(int left, int right, int top, int bottom)
    {
        m_LeftBorder = left;
        m_RightBorder = right;
        m_TopBorder = top;
        m_BottomBorder = bottom;
    }
    // The "_MainTex" scale this element draws with.
    Vector2f GetSheetScale() const { return m_SheetScale; }
    void RefreshMaterialSheet();

private:
    int m_LeftBorder = 0, m_RightBorder = 0, m_TopBorder = 0, m_BottomBorder = 0;
    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color{0.5f, 0.5f, 0.5f, 0.5f};
    Rectf m_PixelInset{0, 0, 0, 0};
    // The element's sheet: its texture and "_MainTex" scale, applied to the shared
    // material when it draws.
    bool m_HasSheet = false;
    Vector2f m_SheetScale{1, 1};
    int m_CachedWidth = 0, m_CachedHeight = 0;
    int m_CachedQualityShift = 0;
};

template <class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", 0x800);
    transfer.Transfer(m_Color, "m_Color", 0x800);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}
