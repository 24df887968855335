#pragma once
// Tone mapping of a high-dynamic-range picture: five fixed operators, a user curve
// baked into a texture, and two adaptive operators that reduce the frame to one texel
// and move a persistent 1 x 1 value toward it over time.
#include "api/CommonClasses.h"
#include "api/Textures.h"
#include "api/standard-assets/effects/PostEffectsBase.h"

namespace standard_assets
{
class Tonemapping : public PostEffectsBase
{
    OBJRT_CLASS(Tonemapping, PostEffectsBase)

public:
    enum class TonemapperType : int32_t
    {
        SimpleReinhard = 0,
        UserCurve = 1,
        Hable = 2,
        Photographic = 3,
        OptimizedHejiDawson = 4,
        AdaptiveReinhard = 5,
        AdaptiveReinhardAutoWhite = 6,
    };
    enum class AdaptiveTexSize : int32_t
    {
        Square16 = 16,
        Square32 = 32,
        Square64 = 64,
        Square128 = 128,
        Square256 = 256,
        Square512 = 512,
        Square1024 = 1024,
    };

    TonemapperType type;
    AdaptiveTexSize adaptiveTextureSize;
    objrt::Ref<VantaEngine::AnimationCurve> remapCurve;
    objrt::Ref<VantaEngine::Texture2D> curveTex;
    float exposureAdjustment;
    float middleGrey;
    float white;
    float adaptionSpeed;
    objrt::Ref<VantaEngine::Shader> tonemapper;
    objrt::Bool validRenderTextureFormat;
    objrt::Ref<VantaEngine::Material> tonemapMaterial;
    objrt::Ref<VantaEngine::RenderTexture> rt;
    VantaEngine::RenderTextureFormat rtFormat;

    void ctor();
    bool CheckResources() override;
    float UpdateCurve();
    virtual void OnDisable();
    bool CreateInternalRenderTexture();
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);

    // The side of the square the adaptive reduction starts from: one of the seven, and
    // 256 for any other value a scene holds.
    int32_t AdaptiveSide() const;
};
} // namespace standard_assets
