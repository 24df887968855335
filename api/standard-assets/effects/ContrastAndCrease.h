#pragma once
// Two effects that blur a reduced copy and composite it with the frame: the unsharp
// mask (the colour image blurred at quarter size, the frame pushed away from it) and the
// crease shading (the depth copied at full size and blurred at half size, the frame
// darkened where its depth lies behind the blurred depth around it).
#include "api/standard-assets/effects/PostEffectsBase.h"

namespace standard_assets
{
class ContrastEnhance : public PostEffectsBase
{
    OBJRT_CLASS(ContrastEnhance, PostEffectsBase)

public:
    float intensity;
    float threshhold;
    float blurSpread;
    objrt::Ref<VantaEngine::Shader> separableBlurShader;
    objrt::Ref<VantaEngine::Shader> contrastCompositeShader;
    objrt::Ref<VantaEngine::Material> separableBlurMaterial;
    objrt::Ref<VantaEngine::Material> contrastCompositeMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};

class Crease : public PostEffectsBase
{
    OBJRT_CLASS(Crease, PostEffectsBase)

public:
    float intensity;
    int32_t softness;
    float spread;
    objrt::Ref<VantaEngine::Shader> blurShader;
    objrt::Ref<VantaEngine::Shader> depthFetchShader;
    objrt::Ref<VantaEngine::Shader> creaseApplyShader;
    objrt::Ref<VantaEngine::Material> blurMaterial;
    objrt::Ref<VantaEngine::Material> depthFetchMaterial;
    objrt::Ref<VantaEngine::Material> creaseApplyMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};
} // namespace standard_assets
