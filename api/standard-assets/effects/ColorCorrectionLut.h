#pragma once
// Colour correction through a 3D lookup texture: the identity, or a volume converted
// from a strip of N slices of N x N texels side by side.
#include "api/Textures.h"
#include "api/standard-assets/effects/PostEffectsBase.h"

namespace standard_assets
{
class ColorCorrectionLut : public PostEffectsBase
{
    OBJRT_CLASS(ColorCorrectionLut, PostEffectsBase)

public:
    objrt::Ref<VantaEngine::Shader> shader;
    objrt::Ref<VantaEngine::Material> material;
    objrt::Ref<VantaEngine::Texture3D> converted3DLut;
    objrt::Ref<System::String> basedOnTempTex;

    void ctor();
    bool CheckResources() override;
    virtual void OnDisable();
    virtual void OnDestroy();
    void SetIdentityLut();
    bool ValidDimensions(objrt::Ref<VantaEngine::Texture2D> tex2d);
    void Convert(objrt::Ref<VantaEngine::Texture2D> temp2DTex, objrt::Ref<System::String> path);
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};
} // namespace standard_assets
