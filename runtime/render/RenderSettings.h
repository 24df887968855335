#pragma once
// The scene's render settings (manager slot 18): fog, ambient light, the default skybox
// material, halo and flare strengths, the halo falloff texture and the default spot
// cookie. After loading it pushes its fog into the device's built-in shader values;
// the render loops send its ambient colour each pass. Its class callbacks create and
// destroy the light registry.
#include "runtime/core/math/Color.h"
#include "runtime/objects/GameManager.h"
#include "runtime/serialize/PPtr.h"

namespace Vanta
{
class Material;
}
class Texture;
class Texture2D;

class RenderSettings : public LevelGameManager
{
public:
    using Super = LevelGameManager;
    static constexpr int kClassID = 104;

    RenderSettings(MemoryLabel label, int mode) : LevelGameManager(label, mode) {}
    int GetClassID() const override { return kClassID; }

    // Colours and numbers back to their defaults; the references stay.
    void Reset() override;
    // Fog density, then halo strength, into [0, 1].
    void CheckConsistency() override;
    // Applies the settings: light falloff texture, fog, halo texture, device lights
    // off and, unless bit 0 of the mode is set, every light's halo and flare.
    void PostLoad(int mode) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    // Reads "m_Ambient" into "m_AmbientLight" and creates the light registry.
    static void InitClass();
    // Graphics start: the engine's built-in textures are made here (also in a process
    // without a graphics device, whose textures stay in memory).
    static void InitGraphics();
    // Destroys the light registry.
    static void CleanupClass();

    // The ambient colour as the device gets it: linear in linear colour space, then
    // all four components halved.
    ColorRGBAf GetDeviceAmbient() const;
    // Sends GetDeviceAmbient to the device.
    void SetupAmbient() const;

    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& color) { m_AmbientLight = color; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    // The default cookie of spot lights without their own; null when none.
    Texture* GetSpotCookie() const;
    Vanta::Material* GetSkyboxMaterial() const;
    // The fog amount at a distance: 0 without fog, else 1 - e^-(density * distance)^2,
    // whatever the fog mode.
    float CalcFogFactor(float distance) const;

    bool m_Fog = false;
    int32_t m_FogMode = 3;
    ColorRGBAf m_FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    ColorRGBAf m_AmbientLight{0.2f, 0.2f, 0.2f, 1.0f};
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    PPtr<Vanta::Material> m_SkyboxMaterial;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
};

// The manager in slot 18, or null before a scene's settings exist.
RenderSettings* GetRenderSettings();
