/*
 * Holds the settings, shaders and materials of a bloom effect together with the steps that use
 * them. OnRenderImage is the entry point: it has CheckResources build the materials, then passes
 * render textures through BrightFilter, Vignette, BlendFlares and AddTo as the chosen flare mode
 * requires. The helpers take their input and output as arguments but read materials, tints and
 * doHdr from the object, so they depend on that setup.
 */
#pragma once
// The older bloom with lens flares: its own shaders and property names, the bloom blur
// repeated as often as the scene asks (bounded per frame), and ghosts, streaks or both.
#include "api/Textures.h"
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/values/Color.h"

namespace standard_assets
{
class BloomAndLensFlares : public PostEffectsBase
{
    OBJRT_CLASS(BloomAndLensFlares, PostEffectsBase)

public:
    // OnRenderImage tests for Ghosting and Anamorphic by name and treats any other value as
    // Combined.
    enum class LensflareStyle34 : int32_t
    {
        Ghosting = 0,
        Anamorphic = 1,
        Combined = 2,
    };
    enum class TweakMode34 : int32_t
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
    // The numbers are also pass indices in the screenBlend material, so they cannot be changed
    // alone.
    enum class BloomScreenBlendMode : int32_t
    {
        Screen = 0,
        Add = 1,
    };

    TweakMode34 tweakMode;
    BloomScreenBlendMode screenBlendMode;
    HDRBloomMode hdr;
    // Worked out again for each frame from the source; BrightFilter reads it to choose its scale.
    objrt::Bool doHdr;
    float sepBlurSpread;
    float useSrcAlphaAsMask;
    float bloomIntensity;
    float bloomThreshhold;
    // OnRenderImage raises a value below 1 to 1 in the field itself.
    int32_t bloomBlurIterations;
    objrt::Bool lensflares;
    int32_t hollywoodFlareBlurIterations;
    LensflareStyle34 lensflareMode;
    float hollyStretchWidth;
    float lensflareIntensity;
    float lensflareThreshhold;
    VantaEngine::Color flareColorA;
    VantaEngine::Color flareColorB;
    VantaEngine::Color flareColorC;
    VantaEngine::Color flareColorD;
    float blurWidth;
    // Optional: while it is alive it replaces the vignette shader, and Vignette ignores its
    // amount.
    objrt::Ref<VantaEngine::Texture2D> lensFlareVignetteMask;
    objrt::Ref<VantaEngine::Shader> lensFlareShader;
    // Like the other materials, made from its shader by CheckResources and not serialized.
    objrt::Ref<VantaEngine::Material> lensFlareMaterial;
    objrt::Ref<VantaEngine::Shader> vignetteShader;
    objrt::Ref<VantaEngine::Material> vignetteMaterial;
    objrt::Ref<VantaEngine::Shader> separableBlurShader;
    objrt::Ref<VantaEngine::Material> separableBlurMaterial;
    objrt::Ref<VantaEngine::Shader> addBrightStuffOneOneShader;
    objrt::Ref<VantaEngine::Material> addBrightStuffBlendOneOneMaterial;
    objrt::Ref<VantaEngine::Shader> screenBlendShader;
    objrt::Ref<VantaEngine::Material> screenBlend;
    objrt::Ref<VantaEngine::Shader> hollywoodFlaresShader;
    objrt::Ref<VantaEngine::Material> hollywoodFlaresMaterial;
    objrt::Ref<VantaEngine::Shader> brightPassFilterShader;
    objrt::Ref<VantaEngine::Material> brightPassFilterMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
    virtual void AddTo(float intensity_, objrt::Ref<VantaEngine::RenderTexture> from,
                       objrt::Ref<VantaEngine::RenderTexture> to);
    virtual void BlendFlares(objrt::Ref<VantaEngine::RenderTexture> from, objrt::Ref<VantaEngine::RenderTexture> to);
    virtual void BrightFilter(float thresh, float useAlphaAsMask, objrt::Ref<VantaEngine::RenderTexture> from,
                              objrt::Ref<VantaEngine::RenderTexture> to);
    virtual void Vignette(float amount, objrt::Ref<VantaEngine::RenderTexture> from,
                          objrt::Ref<VantaEngine::RenderTexture> to);
};
} // namespace standard_assets
