#pragma once
// Depth of field with a circle of confusion in the frame's alpha and one gather blur at
// full or half size; on devices with compute shaders, bright pixels are appended to a
// point buffer and drawn back as bokeh sprites with an indirect draw.
#include "api/Material.h"
#include "api/Textures.h"
#include "api/standard-assets/effects/PostEffectsBase.h"

namespace standard_assets
{
class DepthOfFieldScatter : public PostEffectsBase
{
    OBJRT_CLASS(DepthOfFieldScatter, PostEffectsBase)

public:
    enum class BlurType : int32_t
    {
        DiscBlur = 0,
        DX11 = 1,
    };
    enum class BlurSampleCount : int32_t
    {
        Low = 0,
        Medium = 1,
        High = 2,
    };

    objrt::Bool visualizeFocus;
    float focalLength;
    float focalSize;
    float aperture;
    objrt::Ref<VantaEngine::Transform> focalTransform;
    float maxBlurSize;
    objrt::Bool highResolution;
    BlurType blurType;
    BlurSampleCount blurSampleCount;
    objrt::Bool nearBlur;
    float foregroundOverlap;
    objrt::Ref<VantaEngine::Shader> dofHdrShader;
    objrt::Ref<VantaEngine::Material> dofHdrMaterial;
    objrt::Ref<VantaEngine::Shader> dx11BokehShader;
    objrt::Ref<VantaEngine::Material> dx11bokehMaterial;
    float dx11BokehThreshhold;
    float dx11SpawnHeuristic;
    objrt::Ref<VantaEngine::Texture2D> dx11BokehTexture;
    float dx11BokehScale;
    float dx11BokehIntensity;
    float focalDistance01;
    objrt::Ref<VantaEngine::ComputeBuffer> cbDrawArgs;
    objrt::Ref<VantaEngine::ComputeBuffer> cbPoints;
    float internalBlurWidth;

    void ctor();
    bool CheckResources() override;
    void OnEnable() override;
    virtual void OnDisable();
    void ReleaseComputeResources();
    void CreateComputeResources();
    float FocalDistance01(float worldDist);
    void WriteCoc(objrt::Ref<VantaEngine::RenderTexture> fromTo, bool fgDilate);
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);

private:
    void ComputeFrame(objrt::Ref<VantaEngine::RenderTexture> source,
                      objrt::Ref<VantaEngine::RenderTexture> destination);
    void GatherFrame(objrt::Ref<VantaEngine::RenderTexture> source,
                     objrt::Ref<VantaEngine::RenderTexture> destination);
};
} // namespace standard_assets
