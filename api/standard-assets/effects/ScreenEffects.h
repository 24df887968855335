/*
 * Declares three effects built to one pattern on PostEffectsBase: public settings beside pairs of
 * shader and material, a ctor, a CheckResources override, and a virtual OnRenderImage that takes a
 * source and a destination texture. The classes do not refer to one another, so what they share
 * comes from the base.
 */
#pragma once
// Effects that treat the finished picture: a vignette with an optional blurred copy and
// a chromatic aberration, a fisheye distortion, and a texture blended over the screen.
#include "api/Textures.h"
#include "api/standard-assets/effects/PostEffectsBase.h"

namespace standard_assets
{
class Vignetting : public PostEffectsBase
{
    OBJRT_CLASS(Vignetting, PostEffectsBase)

public:
    // The numbers are written out on a fixed int32_t type, so reordering the names leaves their
    // values alone, while renumbering changes what a stored value means.
    enum class AberrationMode : int32_t
    {
        Simple = 0,
        Advanced = 1,
    };

    AberrationMode mode;
    float intensity;
    float chromaticAberration;
    float axialAberration;
    float blur;
    float blurSpread;
    float luminanceDependency;
    float blurDistance;
    // Three shader and material pairs, one per stage, where the other two effects have a single
    // pair.
    objrt::Ref<VantaEngine::Shader> vignetteShader;
    objrt::Ref<VantaEngine::Material> vignetteMaterial;
    objrt::Ref<VantaEngine::Shader> separableBlurShader;
    objrt::Ref<VantaEngine::Material> separableBlurMaterial;
    objrt::Ref<VantaEngine::Shader> chromAberrationShader;
    objrt::Ref<VantaEngine::Material> chromAberrationMaterial;

    // An ordinary method, not a C++ constructor: the language does not run it when the object is
    // created, and the fields above have no initialisers of their own.
    void ctor();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};

class Fisheye : public PostEffectsBase
{
    OBJRT_CLASS(Fisheye, PostEffectsBase)

public:
    float strengthX;
    float strengthY;
    objrt::Ref<VantaEngine::Shader> fishEyeShader;
    objrt::Ref<VantaEngine::Material> fisheyeMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};

class ScreenOverlay : public PostEffectsBase
{
    OBJRT_CLASS(ScreenOverlay, PostEffectsBase)

public:
    enum class OverlayBlendMode : int32_t
    {
        Additive = 0,
        ScreenBlend = 1,
        Multiply = 2,
        Overlay = 3,
        AlphaBlend = 4,
    };

    OverlayBlendMode blendMode;
    float intensity;
    objrt::Ref<VantaEngine::Texture2D> texture;
    objrt::Ref<VantaEngine::Shader> overlayShader;
    objrt::Ref<VantaEngine::Material> overlayMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};
} // namespace standard_assets
