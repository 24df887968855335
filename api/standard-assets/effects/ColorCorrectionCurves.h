/*
 * Keeps the curves, shaders and colours set from outside beside the materials and lookup textures
 * derived from them. CheckResources builds the derived part, UpdateParameters bakes the curves
 * into it and OnRenderImage draws with it, so a bake has to come after the resources exist.
 */
#pragma once
// Colour correction by curves: the red, green and blue channels remapped through three
// curves baked into lookup textures, optionally blended with a second, depth-dependent
// set, a saturation factor, and one chosen colour replaced by another afterwards.
#include "api/CommonClasses.h"
#include "api/Textures.h"
#include "api/standard-assets/effects/PostEffectsBase.h"

namespace standard_assets
{
class ColorCorrectionCurves : public PostEffectsBase
{
    OBJRT_CLASS(ColorCorrectionCurves, PostEffectsBase)

public:
    enum class ColorCorrectionMode : int32_t
    {
        // The mode decides only whether CheckResources demands depth support. Which material draws
        // the frame is chosen by useDepthCorrection.
        Simple = 0,
        Advanced = 1,
    };

    objrt::Ref<VantaEngine::AnimationCurve> redChannel;
    objrt::Ref<VantaEngine::AnimationCurve> greenChannel;
    objrt::Ref<VantaEngine::AnimationCurve> blueChannel;
    objrt::Bool useDepthCorrection;
    // This curve and the three depth curves are sampled in every bake, even with
    // useDepthCorrection off, so they must be set whenever the colour curves are.
    objrt::Ref<VantaEngine::AnimationCurve> zCurve;
    objrt::Ref<VantaEngine::AnimationCurve> depthRedChannel;
    objrt::Ref<VantaEngine::AnimationCurve> depthGreenChannel;
    objrt::Ref<VantaEngine::AnimationCurve> depthBlueChannel;
    objrt::Ref<VantaEngine::Material> ccMaterial;
    objrt::Ref<VantaEngine::Material> ccDepthMaterial;
    objrt::Ref<VantaEngine::Material> selectiveCcMaterial;
    // Rows 0 to 2 hold the red, green and blue curves, and the depth texture is laid out alike.
    // zCurveTex has a single row.
    objrt::Ref<VantaEngine::Texture2D> rgbChannelTex;
    objrt::Ref<VantaEngine::Texture2D> rgbDepthChannelTex;
    objrt::Ref<VantaEngine::Texture2D> zCurveTex;
    float saturation;
    objrt::Bool selectiveCc;
    VantaEngine::Color selectiveFromColor;
    VantaEngine::Color selectiveToColor;
    ColorCorrectionMode mode;
    objrt::Bool updateTextures;
    objrt::Ref<VantaEngine::Shader> colorCorrectionCurvesShader;
    objrt::Ref<VantaEngine::Shader> simpleColorCorrectionCurvesShader;
    objrt::Ref<VantaEngine::Shader> colorCorrectionSelectiveShader;
    // Set by the constructor and by Start, cleared by the first OnRenderImage that passes its
    // checks.
    objrt::Bool updateTexturesOnStartup;

    void ctor();
    virtual void Awake() {}
    void Start() override;
    bool CheckResources() override;
    void UpdateParameters();
    void UpdateTextures();
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};
} // namespace standard_assets
