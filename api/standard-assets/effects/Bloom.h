/*
 * Declares an image effect whose settings, shaders and materials all live in one component built
 * on PostEffectsBase. OnRenderImage takes the rendered frame and the target for the result, while
 * AddTo, BlendFlares, BrightFilter and Vignette each describe one step as a from/to pair of render
 * textures. CheckResources overrides the base class check, and every shader field is paired with a
 * material field.
 */
#pragma once
// The bloom: a soft glow around the bright parts of the image, worked out at a quarter
// of the source size and composited over it with a screen or additive blend, with
// optional lens flares (tinted ghost images, long streaks or both).
#include "api/Textures.h"
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/values/Color.h"

namespace standard_assets
{
class Bloom : public PostEffectsBase
{
    OBJRT_CLASS(Bloom, PostEffectsBase)

public:
    // The numbers are written out because renumbering would change the meaning of any value
    // already stored as an integer.
    enum class LensFlareStyle : int32_t
    {
        Ghosting = 0,
        Anamorphic = 1,
        Combined = 2,
    };
    enum class TweakMode : int32_t
    {
        Basic = 0,
        Complex = 1,
    };
    enum class HDRBloomMode : int32_t
    {
        Auto = 0,
        On = 1,
        Off = 2,
    };
    enum class BloomScreenBlendMode : int32_t
    {
        Screen = 0,
        Add = 1,
    };
    enum class BloomQuality : int32_t
    {
        Cheap = 0,
        High = 1,
    };

    // None of these fields has an initialiser here, so setting defaults is a job for ctor().
    TweakMode tweakMode;
    BloomScreenBlendMode screenBlendMode;
    HDRBloomMode hdr;
    // A plain yes or no held apart from the three-way hdr setting, so the user's choice need not
    // be overwritten.
    objrt::Bool doHdr;
    float sepBlurSpread;
    BloomQuality quality;
    float bloomIntensity;
    float bloomThreshhold;
    // The threshold exists as one number and as a colour, matching the two BrightFilter overloads,
    // which differ only in their first argument.
    VantaEngine::Color bloomThreshholdColor;
    int32_t bloomBlurIterations;
    int32_t hollywoodFlareBlurIterations;
    float flareRotation;
    LensFlareStyle lensflareMode;
    float hollyStretchWidth;
    float lensflareIntensity;
    float lensflareThreshhold;
    float lensFlareSaturation;
    VantaEngine::Color flareColorA;
    VantaEngine::Color flareColorB;
    VantaEngine::Color flareColorC;
    VantaEngine::Color flareColorD;
    float blurWidth;
    objrt::Ref<VantaEngine::Texture2D> lensFlareVignetteMask;
    objrt::Ref<VantaEngine::Shader> lensFlareShader;
    objrt::Ref<VantaEngine::Material> lensFlareMaterial;
    objrt::Ref<VantaEngine::Shader> screenBlendShader;
    // A material, despite lacking the suffix the others have; screenBlendMode is the enum.
    objrt::Ref<VantaEngine::Material> screenBlend;
    objrt::Ref<VantaEngine::Shader> blurAndFlaresShader;
    objrt::Ref<VantaEngine::Material> blurAndFlaresMaterial;
    objrt::Ref<VantaEngine::Shader> brightPassFilterShader;
    objrt::Ref<VantaEngine::Material> brightPassFilterMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
    virtual void AddTo(float intensity_, objrt::Ref<VantaEngine::RenderTexture> from,
                       objrt::Ref<VantaEngine::RenderTexture> to);
    virtual void BlendFlares(objrt::Ref<VantaEngine::RenderTexture> from, objrt::Ref<VantaEngine::RenderTexture> to);
    virtual void BrightFilter(float thresh, objrt::Ref<VantaEngine::RenderTexture> from,
                              objrt::Ref<VantaEngine::RenderTexture> to);
    virtual void BrightFilter(VantaEngine::Color threshColor, objrt::Ref<VantaEngine::RenderTexture> from,
                              objrt::Ref<VantaEngine::RenderTexture> to);
    virtual void Vignette(objrt::Ref<VantaEngine::RenderTexture> from, objrt::Ref<VantaEngine::RenderTexture> to);
};
} // namespace standard_assets
