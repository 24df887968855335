/*
 * Declares the effects with their settings, shaders and cached objects side by side as public
 * fields. Two derive straight from RiziBehaviour and keep their own materials, while MotionBlur
 * gets its material from ImageEffectBase and extends that class's Start and OnDisable. In each,
 * OnRenderImage does the work for one frame and relies on fields left by earlier frames.
 */
#pragma once
// The first-pass effects that keep state from frame to frame: the contrast stretch with
// its adapted luminance range in two 1 x 1 textures, the colour-accumulation motion blur
// with its history texture, and the film grain and scratches with their moving pattern.
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/RenderTexture.h"
#include "api/Textures.h"
#include "api/standard-assets/effects/ImageEffectBase.h"
#include "objrt/prelude.h"

namespace standard_assets
{
class ContrastStretchEffect : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ContrastStretchEffect, VantaEngine::RiziBehaviour)

public:
    float adaptationSpeed;
    float limitMinimum;
    float limitMaximum;
    // One slot holds the previous range while the other is written. OnRenderImage throws if the
    // array is null or has fewer than two slots.
    objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::RenderTexture>>> adaptRenderTex;
    // The slot written last, either 0 or 1.
    int32_t curAdaptIndex;
    objrt::Ref<VantaEngine::Shader> shaderLum;
    // Go through get_materialLum instead of reading this field, which may be null or refer to a
    // destroyed material; the same holds for the other three.
    objrt::Ref<VantaEngine::Material> m_materialLum;
    objrt::Ref<VantaEngine::Shader> shaderReduce;
    objrt::Ref<VantaEngine::Material> m_materialReduce;
    objrt::Ref<VantaEngine::Shader> shaderAdapt;
    objrt::Ref<VantaEngine::Material> m_materialAdapt;
    objrt::Ref<VantaEngine::Shader> shaderApply;
    objrt::Ref<VantaEngine::Material> m_materialApply;

    void ctor();
    objrt::Ref<VantaEngine::Material> get_materialLum();
    objrt::Ref<VantaEngine::Material> get_materialReduce();
    objrt::Ref<VantaEngine::Material> get_materialAdapt();
    objrt::Ref<VantaEngine::Material> get_materialApply();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                       objrt::Ref<VantaEngine::RenderTexture> destination);
    // Also advances curAdaptIndex, so a second call in one frame would adapt twice.
    void CalculateAdaptation(objrt::Ref<VantaEngine::Texture> curTexture);
};

class MotionBlur : public ImageEffectBase
{
    OBJRT_CLASS(MotionBlur, ImageEffectBase)

public:
    float blurAmount;
    objrt::Bool extraBlur;
    // Owned by the effect: made at the source's size, replaced when that changes and destroyed in
    // OnDisable.
    objrt::Ref<VantaEngine::RenderTexture> accumTexture;

    void ctor();
    void Start() override;
    void OnDisable() override;
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                       objrt::Ref<VantaEngine::RenderTexture> destination);
};

class NoiseEffect : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NoiseEffect, VantaEngine::RiziBehaviour)

public:
    objrt::Bool monochrome;
    // Set by Start when the YUV shader is unsupported; it overrides monochrome in get_material.
    objrt::Bool rgbFallback;
    float grainIntensityMin;
    float grainIntensityMax;
    float grainSize;
    float scratchIntensityMin;
    float scratchIntensityMax;
    float scratchFPS;
    float scratchJitter;
    objrt::Ref<VantaEngine::Texture> grainTexture;
    objrt::Ref<VantaEngine::Texture> scratchTexture;
    objrt::Ref<VantaEngine::Shader> shaderRGB;
    objrt::Ref<VantaEngine::Shader> shaderYUV;
    objrt::Ref<VantaEngine::Material> m_MaterialRGB;
    objrt::Ref<VantaEngine::Material> m_MaterialYUV;
    // Seconds left for the current scratch position; at 0 or below the next frame picks another.
    float scratchTimeLeft;
    float scratchX;
    float scratchY;

    void ctor();
    void Start();
    objrt::Ref<VantaEngine::Material> get_material();
    void OnDisable();
    void SanitizeParameters();
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                       objrt::Ref<VantaEngine::RenderTexture> destination);
};
} // namespace standard_assets
