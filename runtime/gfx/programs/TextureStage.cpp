#include "runtime/gfx/programs/TextureStage.h"

namespace
{
PrepareTextureStageFunction s_PrepareTextureStage = nullptr;
}

void SetPrepareTextureStageFunction(PrepareTextureStageFunction function)
{
    s_PrepareTextureStage = function;
}

bool PrepareTextureStage(const ShaderLang::TextureStage& stage, int unit, const ShaderLang::PropertySheet* sheet,
                         TextureBinding& binding, float constantColor[4])
{
    if (!s_PrepareTextureStage)
        return false;
    s_PrepareTextureStage(stage, unit, sheet, binding, constantColor);
    return true;
}
