/*
 * Declares the effect's settings, its per-frame values and the pooled textures it borrows, all as
 * fields of one class that the .cpp registers by name. OnRenderImage is the entry point for a
 * frame: it calls CheckResources, fills the computed fields, and has AllocateTextures and
 * ReleaseTextures bracket the blur helpers. Those helpers read the materials, aspect ratio and
 * base size from the fields, so they are usable only inside that sequence.
 */
#pragma once
// Depth of field from the camera's depth texture: a circle of confusion per pixel in the
// frame's alpha, reduced copies blurred at two sizes and composited behind the focus
// (and in front of it on request), with optional bokeh sprites splatted one quad per
// texel of a reduced image from the shared quad meshes.
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/Textures.h"

namespace standard_assets
{
class DepthOfField34 : public PostEffectsBase
{
    OBJRT_CLASS(DepthOfField34, PostEffectsBase)

public:
    enum class Dof34QualitySetting : int32_t
    {
        OnlyBackground = 1,
        BackgroundAndForeground = 2,
    };
    // The values are labels, not divisors: High is 2 but keeps the medium textures at full size.
    // The two divider methods do the mapping.
    enum class DofResolution : int32_t
    {
        High = 2,
        Medium = 3,
        Low = 4,
    };
    // Blur compares these as numbers: below 2 means two blits, exactly 2 means four, and above 2
    // means six.
    enum class DofBlurriness : int32_t
    {
        Low = 1,
        High = 2,
        VeryHigh = 4,
    };
    // Tested bit by bit, so BackgroundAndForeground must stay the OR of the other two, 1 | 2 = 3.
    enum class BokehDestination : int32_t
    {
        Background = 1,
        Foreground = 2,
        BackgroundAndForeground = 3,
    };

    // Index of a pass in dofMaterial's shader; it must follow any reordering of passes there.
    static constexpr int32_t SMOOTH_DOWNSAMPLE_PASS = 6;
    // Multiplies both the blur spread under the sprites and the sprite size, so changing it
    // affects the two together.
    static constexpr float BOKEH_EXTRA_BLUR = 2.0f;

    Dof34QualitySetting quality;
    DofResolution resolution;
    objrt::Bool simpleTweakMode;
    float focalPoint;
    float smoothness;
    float focalZDistance;
    float focalZStartCurve;
    float focalZEndCurve;
    float focalStartCurve;
    float focalEndCurve;
    // Focus depth as a fraction, recomputed each rendered frame from objectFocus or a distance
    // setting.
    float focalDistance01;
    objrt::Ref<VantaEngine::Transform> objectFocus;
    float focalSize;
    DofBlurriness bluriness;
    float maxBlurSpread;
    float foregroundBlurExtrude;
    objrt::Ref<VantaEngine::Shader> dofBlurShader;
    objrt::Ref<VantaEngine::Material> dofBlurMaterial;
    objrt::Ref<VantaEngine::Shader> dofShader;
    objrt::Ref<VantaEngine::Material> dofMaterial;
    objrt::Bool visualize;
    BokehDestination bokehDestination;
    float widthOverHeight;
    // Turns a blur spread into a fraction of the frame, so blur strength does not depend on the
    // resolution.
    float oneOverBaseSize;
    objrt::Bool bokeh;
    // Overwritten from the bokeh shader on each CreateMaterials call, so a value set by hand does
    // not last.
    objrt::Bool bokehSupport;
    objrt::Ref<VantaEngine::Shader> bokehShader;
    objrt::Ref<VantaEngine::Texture2D> bokehTexture;
    float bokehScale;
    float bokehIntensity;
    float bokehThreshholdContrast;
    float bokehThreshholdLuminance;
    // Further reduction on top of the low divider; values below 1 count as 1.
    int32_t bokehDownsample;
    objrt::Ref<VantaEngine::Material> bokehMaterial;
    objrt::Ref<VantaEngine::RenderTexture> foregroundTexture;
    objrt::Ref<VantaEngine::RenderTexture> mediumRezWorkTexture;
    objrt::Ref<VantaEngine::RenderTexture> finalDefocus;
    objrt::Ref<VantaEngine::RenderTexture> lowRezWorkTexture;
    // Scratch target into which AddBokeh draws the sprites.
    objrt::Ref<VantaEngine::RenderTexture> bokehSource;
    // Holds the selected bokeh texels that the sprites are drawn from; refilled for the foreground
    // round.
    objrt::Ref<VantaEngine::RenderTexture> bokehSource2;

    void ctor();
    void CreateMaterials();
    bool CheckResources() override;
    void OnEnable() override;
    virtual void OnDisable();
    float FocalDistance01(float worldDist);
    int32_t GetDividerBasedOnQuality();
    int32_t GetLowResolutionDividerBasedOnQuality(int32_t baseDivider);
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
    void Blur(objrt::Ref<VantaEngine::RenderTexture> from, objrt::Ref<VantaEngine::RenderTexture> to,
              DofBlurriness iterations, int32_t blurPass, float spread);
    void BlurFg(objrt::Ref<VantaEngine::RenderTexture> from, objrt::Ref<VantaEngine::RenderTexture> to,
                DofBlurriness iterations, int32_t blurPass, float spread);
    void BlurHex(objrt::Ref<VantaEngine::RenderTexture> from, objrt::Ref<VantaEngine::RenderTexture> to,
                 int32_t blurPass, float spread, objrt::Ref<VantaEngine::RenderTexture> tmp);
    void Downsample(objrt::Ref<VantaEngine::RenderTexture> from, objrt::Ref<VantaEngine::RenderTexture> to);
    void AddBokeh(objrt::Ref<VantaEngine::RenderTexture> bokehInfo, objrt::Ref<VantaEngine::RenderTexture> tempTex,
                  objrt::Ref<VantaEngine::RenderTexture> finalTarget);
    void ReleaseTextures();
    // False when the pool could not give every texture (those it gave are released).
    bool AllocateTextures(bool blurForeground, objrt::Ref<VantaEngine::RenderTexture> source, int32_t divider,
                          int32_t lowTexDivider);
};
} // namespace standard_assets
