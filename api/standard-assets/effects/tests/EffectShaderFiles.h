#pragma once
// The effect shaders of the content folder (VANTA_EFFECT_SHADERS) read and loaded for
// the effects' tests, benchmarks and fuzz targets.
#include "runtime/shaders/Shader.h"

#include <fstream>
#include <sstream>
#include <string>

namespace effects_support
{
// The text of one shader file; empty when it cannot be read.
inline std::string EffectShaderText(const char* file)
{
    std::ifstream in(std::string(VANTA_EFFECT_SHADERS) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A shader object made from one file; its instance id, or 0 when the device refuses it
// (the callers stop then: every effect shader must load on the device they run on).
inline InstanceID LoadEffectShader(const char* file)
{
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!shader->SetScriptText(EffectShaderText(file), false))
        return 0;
    return shader->GetInstanceID();
}
} // namespace effects_support
