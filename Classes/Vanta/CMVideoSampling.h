#pragma once
// The video frame sampler: keeps the current frame's pixel buffer and texture until
// the next frame replaces them. With the texture cache a frame becomes a cache
// texture; without it the pixels are uploaded into one of two GL textures in turn.
// Owners embed the record; it is empty before InitVideoSampling and after
// ReleaseVideoSampling. Main thread only.
#include "Classes/Vanta/CVTextureCache.h"

#include <cstdint>

namespace plat
{
struct SampleBuffer;
}

struct CMVideoSampling
{
    CVTextureCacheRef cvTextureCache;
    CVCacheTextureRef cvTextureCacheTexture;
    CVPixelBufferRef cvImageBuffer;
    uint32_t glTex[2] = {0, 0};
};

void InitVideoSampling(CMVideoSampling* sampling);
void ReleaseVideoSampling(CMVideoSampling* sampling);
// The frame's texture as the engine's native handle (0 when none could be made); its
// size through width and height.
uintptr_t SampleVideoFrame(CMVideoSampling* sampling, const plat::SampleBuffer& buffer, uint32_t* width,
                           uint32_t* height);
uintptr_t CurrentSampledTexture(const CMVideoSampling* sampling);
