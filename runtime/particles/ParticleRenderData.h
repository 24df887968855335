#pragma once
// The values a particle shows when drawn (colour, size, texture-sheet frame), computed
// per draw from the stored start values and the enabled modules; the stored particles
// stay untouched. The arrays belong to one geometry build.
#include "runtime/core/math/Color.h"

#include <cstdint>
#include <utility>

struct ParticleRenderData
{
    ColorRGBA32* colors = nullptr;
    float* sizes = nullptr;
    // Present only once a texture-sheet module is in use.
    float* sheetFrames = nullptr;
    uint32_t capacity = 0;

    // Keeps the arrays aligned with a swap of particles i and j.
    void Swap(uint32_t i, uint32_t j)
    {
        std::swap(colors[i], colors[j]);
        std::swap(sizes[i], sizes[j]);
        if (sheetFrames)
            std::swap(sheetFrames[i], sheetFrames[j]);
    }
};
