/*
 * Keeps a level's fog, ambient, halo, flare and spot cookie settings and passes them on to the
 * shaders, the device and the lights. Transfer reads the stored fields, and PostLoad then pushes
 * out the fog values and the halo falloff texture; the ambient light goes to the device
 * separately, through SetupAmbient. Lights read their settings through hooks that InitClass
 * installs and CleanupClass removes, and each hook finds the settings object in its manager slot
 * at the time of the call.
 */
#include "runtime/render/RenderSettings.h"

#include "runtime/render/lighting/Light.h"
#include "runtime/render/lighting/LightRegistry.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/RenamedFieldTable.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ShaderPass.h"

#include <algorithm>
#include <cmath>

namespace
{
// Authored colours are gamma; r, g and b of a linear-space frame are converted.
float GammaToLinear(float value)
{
    // The sRGB curve: a straight line near black, then a power. 0.5 becomes (0.555 / 1.055)^2.4,
    // about 0.214. From 1 upwards a plain power takes over; both give 1 at 1, so brighter values
    // join on without a jump.
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.4f);
}

ColorRGBAf ToActiveColorSpace(const ColorRGBAf& color)
{
    // Colour space 1 is the linear one; under other values the authored colour goes out unchanged.
    if (GetActiveColorSpace() != 1)
        return color;
    return ColorRGBAf(GammaToLinear(color.r), GammaToLinear(color.g), GammaToLinear(color.b), color.a);
}

void SetBuiltinVector(GfxDevice& device, const char* name, float x, float y, float z, float w)
{
    int index = 0;
    if (FindBuiltinVector(name, index))
        device.GetBuiltinParamValues().SetVector(index, x, y, z, w);
}

void SetGlobalTexture(const char* name, Texture* texture)
{
    // A null texture leaves the property as it was, so a texture set earlier stays in place.
    if (!texture)
        return;
    if (ShaderLang::PropertySheet* sheet = ShaderLang::GlobalProperties())
        sheet->SetTexture(FastPropertyName(name), texture);
}
} // namespace

void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = 3;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Both values are held to 0..1: -0.5 becomes 0 and 1.7 becomes 1.
    m_FogDensity = std::min(1.0f, std::max(0.0f, m_FogDensity));
    m_HaloStrength = std::min(1.0f, std::max(0.0f, m_HaloStrength));
}

template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of these calls is the order of the fields in the data, so moving one breaks
    // reading of binary data already stored. Align follows the single bool so that the colour
    // after it starts at an aligned offset.
    transfer.Transfer(m_Fog, "m_Fog", 0x800);
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", 0x800);
    transfer.Transfer(m_FogMode, "m_FogMode", 0x800);
    transfer.Transfer(m_FogDensity, "m_FogDensity", 0x800);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 0x800);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 0x800);
    transfer.Transfer(m_AmbientLight, "m_AmbientLight", 0x800);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 0x800);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    SetGlobalTexture("_LightTextureB0", GetBuiltinLightTextureB0());

    // Fog that is switched off becomes mode 0, whatever m_FogMode holds. The distances then move
    // out to 10000 and 20000 and the density drops to 0, which leaves nearer objects clear even in
    // a shader that still computes fog.
    const int fogMode = m_Fog ? m_FogMode : 0;
    ShaderLang::SetSceneFogMode(fogMode);
    const float start = fogMode != 0 ? m_LinearFogStart : 10000.0f;
    const float end = fogMode != 0 ? m_LinearFogEnd : 20000.0f;
    const float density = fogMode != 0 ? m_FogDensity : 0.0f;
    if (HasGfxDevice())
    {
        GfxDevice& device = CurrentGfxDevice();
        SetBuiltinVector(device, "vanta_FogStart", start, start, start, start);
        SetBuiltinVector(device, "vanta_FogEnd", end, end, end, end);
        SetBuiltinVector(device, "vanta_FogDensity", density, density, density, density);
        const ColorRGBAf fogColor = ToActiveColorSpace(m_FogColor);
        SetBuiltinVector(device, "vanta_FogColor", fogColor.r, fogColor.g, fogColor.b, fogColor.a);
    }

    Texture2D* halo = m_HaloTexture.Get();
    SetGlobalTexture("_HaloFalloff", halo ? static_cast<Texture*>(halo) : GetBuiltinHaloTexture());

    if (HasGfxDevice())
        CurrentGfxDevice().DisableLights(0);
    // Runs only when bit 0 of mode is clear. The ids are gathered first and resolved one by one;
    // an id that gives no Light is passed over.
    if (!(mode & 1))
    {
        // New halo and flare strengths reach every light.
        std::vector<InstanceID> lights;
        Object::FindObjectIDsOfClass(Light::kClassID, &lights, 0);
        for (InstanceID id : lights)
            if (auto* light = dynamic_cast<Light*>(Object::FindByInstanceID(id)))
            {
                light->UpdateHalo();
                light->UpdateFlare();
            }
    }
}

ColorRGBAf RenderSettings::GetDeviceAmbient() const
{
    // Conversion comes before halving because the curve is not a straight line: in linear space
    // 0.5 gives 0.214 / 2 = 0.107, while halving first would give about 0.051. Alpha is halved
    // too.
    const ColorRGBAf ambient = ToActiveColorSpace(m_AmbientLight);
    return ColorRGBAf(ambient.r * 0.5f, ambient.g * 0.5f, ambient.b * 0.5f, ambient.a * 0.5f);
}

void RenderSettings::SetupAmbient() const
{
    if (!HasGfxDevice())
        return;
    const ColorRGBAf ambient = GetDeviceAmbient();
    const float values[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
    CurrentGfxDevice().SetAmbient(values);
}

Vanta::Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial.Get();
}

void RenderSettings::RegisterClass()
{
    RegisterClassRecordOf<RenderSettings>("RenderSettings", false);
}

namespace
{
// What lights read of the level's render settings (the defaults without a level's).
float HaloStrength()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings ? settings->GetHaloStrength() : 0.0f;
}

float FlareStrength()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings ? settings->GetFlareStrength() : 0.0f;
}

float FlareFadeSpeed()
{
    const RenderSettings* settings = GetRenderSettings();
    // Without a level both strengths are 0, but the speed is 3, the same value Reset gives.
    return settings ? settings->GetFlareFadeSpeed() : 3.0f;
}

Texture* SpotCookie()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings ? settings->GetSpotCookie() : nullptr;
}
} // namespace

void RenderSettings::InitClass()
{
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    // The light registry is created before the hooks are set; CleanupClass goes the other way,
    // clearing the hooks before the registry is destroyed.
    LightRegistry::Create();
    const LightSettingsHooks hooks{&HaloStrength, &FlareStrength, &FlareFadeSpeed, &SpotCookie};
    SetLightSettingsHooks(&hooks);
}

void RenderSettings::InitGraphics()
{
    InitBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    // The built-in textures its graphics start made go with it.
    CleanupBuiltinTextures();
    SetLightSettingsHooks(nullptr);
    LightRegistry::Destroy();
}

namespace
{
// The built-in soft spot texture: its id, kept once found and resolved on each later
// call (looked up again while the built-in table does not have it, or after the table
// was filled anew).
InstanceID g_BuiltinSpotCookie = 0;
} // namespace

Texture* RenderSettings::GetSpotCookie() const
{
    // Three sources in turn: the level's own cookie, the built-in one kept by id, then a lookup by
    // name. Because an id is kept and not a pointer, a texture that is gone fails to resolve and
    // falls through to the lookup.
    if (Texture2D* cookie = m_SpotCookie.Get())
        return cookie;
    if (g_BuiltinSpotCookie != 0)
        if (auto* kept = dynamic_cast<Texture2D*>(ResolveObjectPPtr(g_BuiltinSpotCookie)))
            return kept;
    Object* builtin = GetBuiltinResourceStore().GetResource(Texture2D::kClassID, "Soft.psd");
    g_BuiltinSpotCookie = builtin ? builtin->GetInstanceID() : 0;
    return dynamic_cast<Texture2D*>(builtin);
}

RenderSettings* GetRenderSettings()
{
    return dynamic_cast<RenderSettings*>(GetManagerInSlot(kRenderSettingsSlot));
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // Exponential squared fog, where 0 is clear and values near 1 are full fog. With a density of
    // 0.01, distance 100 gives d = 1 and a factor of 1 - 1/e, about 0.63; distance 300 gives more
    // than 0.999.
    const float d = m_FogDensity * distance;
    return 1.0f - std::exp(-(d * d));
}
