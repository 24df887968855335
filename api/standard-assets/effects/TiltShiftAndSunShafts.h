#pragma once
// The tilt-shift lens blur (blurred away from a band or from the centre, in one pass
// chosen by mode and quality, optionally at reduced size and composited) and the sun
// shafts (bright far or sky pixels around the sun isolated into a reduced texture,
// blurred radially toward the sun in growing steps and blended over the image).
#include "api/Transform.h"
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/values/Color.h"

namespace standard_assets
{
class TiltShiftHdr : public PostEffectsBase
{
    OBJRT_CLASS(TiltShiftHdr, PostEffectsBase)

public:
    enum class TiltShiftMode : int32_t
    {
        TiltShiftMode = 0,
        IrisMode = 1,
    };
    enum class TiltShiftQuality : int32_t
    {
        Preview = 0,
        Normal = 1,
        High = 2,
    };

    TiltShiftMode mode;
    TiltShiftQuality quality;
    float blurArea;
    float maxBlurSize;
    int32_t downsample;
    objrt::Ref<VantaEngine::Shader> tiltShiftShader;
    objrt::Ref<VantaEngine::Material> tiltShiftMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};

class SunShafts : public PostEffectsBase
{
    OBJRT_CLASS(SunShafts, PostEffectsBase)

public:
    enum class SunShaftsResolution : int32_t
    {
        Low = 0,
        Normal = 1,
        High = 2,
    };
    enum class ShaftsScreenBlendMode : int32_t
    {
        Screen = 0,
        Add = 1,
    };

    SunShaftsResolution resolution;
    ShaftsScreenBlendMode screenBlendMode;
    objrt::Ref<VantaEngine::Transform> sunTransform;
    int32_t radialBlurIterations;
    VantaEngine::Color sunColor;
    float sunShaftBlurRadius;
    float sunShaftIntensity;
    float useSkyBoxAlpha;
    float maxRadius;
    objrt::Bool useDepthTexture;
    objrt::Ref<VantaEngine::Shader> sunShaftsShader;
    objrt::Ref<VantaEngine::Material> sunShaftsMaterial;
    objrt::Ref<VantaEngine::Shader> simpleClearShader;
    objrt::Ref<VantaEngine::Material> simpleClearMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};
} // namespace standard_assets
