#pragma once
// How the terrain makes, reloads and releases kit heightfields: installed by the physics
// module (which sits above the terrain), empty without it, so a terrain without physics
// has no heightfield. Samples are rows x columns words in row-major order.
#include <cstdint>

namespace kit
{
class HeightField;
}

struct HeightFieldHooks
{
    // Null when the kit refuses the samples (fewer than two rows or columns).
    kit::HeightField* (*create)(int rows, int columns, const uint32_t* samples) = nullptr;
    void (*reload)(kit::HeightField& field, int rows, int columns, const uint32_t* samples) = nullptr;
    void (*release)(kit::HeightField& field) = nullptr;
};

void SetHeightFieldHooks(const HeightFieldHooks& hooks);
const HeightFieldHooks& GetHeightFieldHooks();
