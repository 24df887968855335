#pragma once
// The HDR choice of the blooms (Bloom and BloomAndLensFlares, each with its own
// HDRBloomMode of the same values).
#include "api/Camera.h"
#include "api/RenderTexture.h"
#include "api/standard-assets/effects/PostEffectsBase.h"

namespace standard_assets
{
// Whether the bloom renders this frame in HDR: with Auto when the source is half-float
// and the effect's camera renders HDR (the camera is looked at only then), else as the
// mode says; never where the device has no half-float render textures.
template <class Effect>
bool BloomRendersHdr(Effect& effect, const objrt::Ref<VantaEngine::RenderTexture>& source)
{
    using Mode = typename Effect::HDRBloomMode;
    bool hdr = false;
    if (effect.hdr == Mode::Auto)
    {
        hdr = source->get_format() == VantaEngine::RenderTextureFormat::ARGBHalf;
        if (hdr)
        {
            objrt::Ref<VantaEngine::Camera> camera = effect.get_camera();
            hdr = Alive(camera) && camera->get_hdr();
        }
    }
    else
        hdr = effect.hdr == Mode::On;
    return hdr && effect.supportHDRTextures;
}
} // namespace standard_assets
