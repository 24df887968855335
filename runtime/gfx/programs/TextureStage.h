#pragma once
// The fixed-function texture stages of a pass, as devices receive them to build and set
// their texture combiners. Stage values that come from property sheets are resolved by
// the shader layer, which installs the preparation at start-up.
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"

#include <cstdint>

namespace ShaderLang
{
class PropertySheet;

struct TextureStage
{
    FastPropertyName texture;       // the texture property the stage samples
    FastPropertyName matrix;        // the matrix property of its texture transform; -1 none
    uint32_t colorCombiner = 0;     // combiner word of the colour
    uint32_t alphaCombiner = 0;     // combiner word of the alpha
    float constantColor[4] = {0, 0, 0, 0};
    FastPropertyName constantColorName; // the property the constant colour reads; -1 the literal
    // Without a whole-colour property: the float property each component reads; -1 its literal.
    FastPropertyName constantColorComponents[4];
    bool hasConstantColor = false;
};
} // namespace ShaderLang

// Fills the binding of a stage's texture for a unit and its constant colour, resolved
// through the sheet (the global sheet and the device's built-ins behind it).
using PrepareTextureStageFunction = void (*)(const ShaderLang::TextureStage& stage, int unit,
                                             const ShaderLang::PropertySheet* sheet, TextureBinding& binding,
                                             float constantColor[4]);
// Installed by the shader layer; null removes it.
void SetPrepareTextureStageFunction(PrepareTextureStageFunction function);
// False (and nothing written) when no shader layer installed the preparation.
bool PrepareTextureStage(const ShaderLang::TextureStage& stage, int unit, const ShaderLang::PropertySheet* sheet,
                         TextureBinding& binding, float constantColor[4]);
