#pragma once
// Lens flares: textured screen-space quads drawn along the line from a source's screen
// position through the screen centre, fading in and out per camera as the source becomes
// visible or hidden. A flare's look is a Flare asset; lens-flare components and lights
// with a flare feed one flare manager, which a camera with an enabled flare layer asks to
// draw after its render loop. Main thread only.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/player/Behaviour.h"
#include "runtime/render/Camera.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/TransferUtility.h"

#include <cstdint>
#include <map>
#include <vector>

class Texture;
class VertexChannelMap;

struct FlareElement
{
    uint32_t m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBAf m_Color{1, 1, 1, 0};
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ImageIndex, "m_ImageIndex", 0x800);
        transfer.Transfer(m_Position, "m_Position", 0x800);
        transfer.Transfer(m_Size, "m_Size", 0x800);
        transfer.Transfer(m_Color, "m_Color", 0x800);
        transfer.Transfer(m_UseLightColor, "m_UseLightColor");
        transfer.Transfer(m_Rotate, "m_Rotate");
        transfer.Transfer(m_Zoom, "m_Zoom");
        transfer.Transfer(m_Fade, "m_Fade");
    }
};

// An image cell of a flare texture layout: u from left to right, v from bottom to top.
struct FlareImageRect
{
    float uLeft, uRight, vBottom, vTop;
};
// The cell of image `index` in `layout`, each edge inset by the half texel (hx, hy)
// where the layout says. Indices past the layout's cells are clamped into [0, 1].
FlareImageRect FlareImageRectFor(int layout, uint32_t index, float hx, float hy);

class Flare : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 121;

    Flare(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    static void RegisterClass();

    // One element: image 0, size 0.5, colour (1, 1, 1, 0), light colour, zoom and fade on.
    void Reset() override;
    // Forgets the half texel.
    void PostLoad(int mode) override;

    // (hx, hy): half the texture's texel, computed on first use; (0, 0) without a texture.
    Vector2f GetHalfTexel();

    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout = 0;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog = true;

private:
    Vector2f m_HalfTexel{-1, -1};
};

template <class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", 0x800);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", 0x800);
    transfer.Transfer(m_Elements, "m_Elements", 0x800);
    transfer.Transfer(m_UseFog, "m_UseFog");
}

// One flare source of the manager.
struct FlareInstance
{
    ColorRGBAf color{0, 0, 0, 0};
    Vector3f position{0, 0, 0};
    InstanceID flare = 0;
    uint32_t layerMask = 0xFFFFFFFFu;
    uint32_t ignoreLayers = 0xFFFFFFFFu;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    bool directional = false;
    bool used = false;
};

struct StripVertex;
// Writes the four vertices of each of the first `count` elements of the flare seen at the
// camera-space point p.
void WriteFlareQuads(Flare& flare, const Vector3f& p, float brightness, const FlareInstance& record, size_t count,
                     StripVertex* out);

class FlareManager
{
public:
    int AddFlare();
    void UpdateFlare(int handle, InstanceID flare, const Vector3f& position, bool directional, float brightness,
                     const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoreLayers);
    void DeleteFlare(int handle);
    // The camera's fade values start at 0 for every record.
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    // Fades every record for the camera being rendered.
    void UpdateVisibility(Camera& camera);
    // Draws every visible flare for the camera being rendered.
    void RenderFlares();

    const std::vector<FlareInstance>& GetFlares() const { return m_Flares; }
    // The camera's fade value of a record; -1 when the camera or the record has none.
    float GetFade(const Camera& camera, int handle) const;
    // Back to no records and no cameras (tests).
    void Clear();

private:
    void DrawFlare(Flare& flare, Texture& texture, const Vector3f& p, float brightness, const FlareInstance& record,
                   const VertexChannelMap& channels);

    // Fade vectors by camera instance id.
    std::map<InstanceID, std::vector<float>> m_Fades;
    std::vector<FlareInstance> m_Flares;
};

FlareManager& GetFlareManager();

class LensFlare : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 123;

    LensFlare(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    static void RegisterClass();
    static void InitClass();

    void Reset() override;
    void PostLoad(int mode) override;
    void EnterActiveState() override;
    void LeaveActiveState() override;
    void Refill();
    int GetHandle() const { return m_Handle; }

    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color{1, 1, 1, 0};
    float m_Brightness = 1.0f;
    float m_FadeSpeed = 3.0f;
    CameraLayerMask m_IgnoreLayers{6};
    bool m_Directional = false;

private:
    int m_Handle = -1;
};

template <class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", 0x800);
    transfer.Transfer(m_Color, "m_Color", 0x800);
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
}

class FlareLayer : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 124;
    FlareLayer(MemoryLabel label, int mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void EnterActiveState() override;
    void LeaveActiveState() override;
    static void RegisterClass();
};

// The camera's flare step: draws the flares when its game object has an enabled flare
// layer.
void RenderFlaresForCamera(Camera& camera);

// The lights' flare hooks and the flare material's property name.
void InitFlareClasses();
void CleanupFlareClasses();
// Destroys the flare material (tests that unload the built-in resources).
void ForgetFlareMaterial();
