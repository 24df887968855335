#pragma once
// Ambient obscurance from the camera's depth texture, computed at full or half size,
// blurred along both axes and multiplied into the picture.
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/Textures.h"

namespace standard_assets
{
class AmbientObscurance : public PostEffectsBase
{
    OBJRT_CLASS(AmbientObscurance, PostEffectsBase)

public:
    float intensity;
    float radius;
    int32_t blurIterations;
    float blurFilterDistance;
    int32_t downsample;
    objrt::Ref<VantaEngine::Texture2D> rand;
    objrt::Ref<VantaEngine::Shader> aoShader;
    objrt::Ref<VantaEngine::Material> aoMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnDisable();
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};
} // namespace standard_assets
