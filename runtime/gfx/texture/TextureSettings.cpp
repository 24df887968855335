/*
 * Turns a texture's stored sampler settings into a call on the current graphics device and holds
 * the process-wide anisotropy mode and limits. A mode change stores the limits first and then asks
 * the loaded textures to apply themselves again; Apply works out the effective level from those
 * limits at that moment. Texture ids come from the device or, while there is none, from a local
 * counter.
 */
#include "runtime/gfx/texture/TextureSettings.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/texture/Texture.h"

#include <atomic>
#include <vector>

namespace
{
// Ids for textures made while no device exists (tools, tests without graphics); far
// above the device's own numbering.
std::atomic<TextureID> s_NextDevicelessTextureID{0x40000000u};

int s_AnisoMode = kAnisoEnable;
// In forced mode a requested level of 2 rises to 9, while 12 stays 12.
constexpr int kForcedMinAniso = 9;
constexpr int kMaxAniso = 16;
int s_UserMinAniso = 1;
int s_UserMaxAniso = 16;
} // namespace

TextureID CreateTextureID()
{
    if (GfxDevice* device = CurrentGfxDevicePtr())
        return device->CreateTextureID();
    // Relaxed order is enough: the ids need only differ, and they publish no other data.
    return s_NextDevicelessTextureID.fetch_add(1, std::memory_order_relaxed);
}

void FreeTextureID(TextureID texture)
{
    // Without a device nothing is released, and the local counter never hands an id out twice.
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->FreeTextureID(texture);
}

void GLTextureSettings::Validate()
{
    m_FilterMode = m_FilterMode < kTextureFilterPoint       ? kTextureFilterPoint
                   : m_FilterMode > kTextureFilterTrilinear ? kTextureFilterTrilinear
                                                            : m_FilterMode;
    m_WrapMode = m_WrapMode < kTextureWrapRepeat ? kTextureWrapRepeat
                 : m_WrapMode > kTextureWrapClamp ? kTextureWrapClamp
                                                  : m_WrapMode;
}

int GLTextureSettings::GetEffectiveAniso() const
{
    if (m_Aniso == 0 || m_FilterMode == kTextureFilterPoint)
        return 1;
    // Negative levels end here too: with limits (1, 16) a level of -4 gives 1.
    if (m_Aniso < s_UserMinAniso)
        return s_UserMinAniso;
    return m_Aniso < s_UserMaxAniso ? m_Aniso : s_UserMaxAniso;
}

void GLTextureSettings::Apply(TextureID texture, int dimension, bool hasMipMap, bool sRGB) const
{
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->SetTextureParams(texture, static_cast<TextureDimension>(dimension), static_cast<FilterMode>(m_FilterMode),
                                 static_cast<TextureWrapMode>(m_WrapMode), GetEffectiveAniso(), hasMipMap,
                                 sRGB ? kTexColorSpaceSRGB : kTexColorSpaceLinear);
}

void SetAnisoLimits(int minAniso, int maxAniso)
{
    s_UserMinAniso = minAniso;
    s_UserMaxAniso = maxAniso;
    if (minAniso <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > kMaxAniso)
        ErrorString("gUserMaxAniso > 16");
}

void GetAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = s_UserMinAniso;
    maxAniso = s_UserMaxAniso;
}

int GetAnisotropicFilteringMode()
{
    return s_AnisoMode;
}

void SetAnisotropicFilteringMode(int mode, bool force)
{
    // Force matters after a direct SetAnisoLimits call, which changes the limits but leaves the
    // mode as it was.
    if (mode == s_AnisoMode && !force)
        return;
    s_AnisoMode = mode;
    if (mode == kAnisoForceEnable)
        SetAnisoLimits(kForcedMinAniso, kMaxAniso);
    else if (mode == kAnisoDisable)
        SetAnisoLimits(1, 1);
    else
        SetAnisoLimits(1, kMaxAniso);

    // The new limits must be stored by now, since they are read again while each texture applies
    // its settings.
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(Texture::kClassID, &objects, 0);
    for (Object* object : objects)
        if (Texture* texture = dynamic_cast<Texture*>(object))
            texture->ApplySettings();
}
