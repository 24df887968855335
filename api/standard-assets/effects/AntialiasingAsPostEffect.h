/*
 * Declares the settings, the shaders and the derived materials of the antialiasing component. Each
 * shader is paired with one material, which CheckResources fills in and OnRenderImage draws with.
 * The float settings and the two switches each matter to a single filter, so changing one has no
 * effect while another mode is selected.
 */
#pragma once
// Screen-space antialiasing of the finished frame with one of seven filters, each with
// its own shader and material; the supersampling shader decides whether the component
// runs at all.
#include "api/standard-assets/effects/PostEffectsBase.h"

namespace standard_assets
{
class AntialiasingAsPostEffect : public PostEffectsBase
{
    OBJRT_CLASS(AntialiasingAsPostEffect, PostEffectsBase)

public:
    // The numbers are fixed because the registration lists them again and a stored mode is read
    // back by number. New filters belong at the end.
    enum class AAMode : int32_t
    {
        FXAA2 = 0,
        FXAA3Console = 1,
        FXAA1PresetA = 2,
        FXAA1PresetB = 3,
        NFAA = 4,
        SSAA = 5,
        DLAA = 6,
    };

    AAMode mode;
    // Read by the NFAA branch alone, as are offsetScale and blurRadius.
    objrt::Bool showGeneratedNormals;
    float offsetScale;
    float blurRadius;
    // This and the next two fields are passed on in FXAA3Console mode.
    float edgeThresholdMin;
    float edgeThreshold;
    float edgeSharpness;
    objrt::Bool dlaaSharp;
    objrt::Ref<VantaEngine::Shader> ssaaShader;
    objrt::Ref<VantaEngine::Material> ssaa;
    objrt::Ref<VantaEngine::Shader> dlaaShader;
    objrt::Ref<VantaEngine::Material> dlaa;
    objrt::Ref<VantaEngine::Shader> nfaaShader;
    objrt::Ref<VantaEngine::Material> nfaa;
    objrt::Ref<VantaEngine::Shader> shaderFXAAPreset2;
    objrt::Ref<VantaEngine::Material> materialFXAAPreset2;
    objrt::Ref<VantaEngine::Shader> shaderFXAAPreset3;
    objrt::Ref<VantaEngine::Material> materialFXAAPreset3;
    objrt::Ref<VantaEngine::Shader> shaderFXAAII;
    objrt::Ref<VantaEngine::Material> materialFXAAII;
    objrt::Ref<VantaEngine::Shader> shaderFXAAIII;
    objrt::Ref<VantaEngine::Material> materialFXAAIII;

    void ctor();
    objrt::Ref<VantaEngine::Material> CurrentAAMaterial();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};
} // namespace standard_assets
