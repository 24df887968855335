#pragma once
// Film grain: a grid of small quads over the screen, each showing a one-texel window of
// the noise texture at a random place, with strengths for dark, middle and bright parts;
// a softness draws the grain smaller first and blends it in a second pass.
#include "api/Textures.h"
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/values/Vector.h"

namespace standard_assets
{
class NoiseAndGrain : public PostEffectsBase
{
    OBJRT_CLASS(NoiseAndGrain, PostEffectsBase)

public:
    struct Statics
    {
        float TILE_AMOUNT = 64.0f;
        static void Init(Statics& s) { s.TILE_AMOUNT = 64.0f; }
    };
    static Statics& S() { return objrt::StaticsOf<NoiseAndGrain>(); }

    float intensityMultiplier;
    float generalIntensity;
    float blackIntensity;
    float whiteIntensity;
    float midGrey;
    objrt::Bool dx11Grain;
    float softness;
    objrt::Bool monochrome;
    VantaEngine::Vector3 intensities;
    VantaEngine::Vector3 tiling;
    float monochromeTiling;
    VantaEngine::FilterMode filterMode;
    objrt::Ref<VantaEngine::Texture2D> noiseTexture;
    objrt::Ref<VantaEngine::Shader> noiseShader;
    objrt::Ref<VantaEngine::Material> noiseMaterial;
    objrt::Ref<VantaEngine::Shader> dx11NoiseShader;
    objrt::Ref<VantaEngine::Material> dx11NoiseMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
    static void DrawNoiseQuadGrid(objrt::Ref<VantaEngine::RenderTexture> source,
                                  objrt::Ref<VantaEngine::RenderTexture> dest, objrt::Ref<VantaEngine::Material> fxMaterial,
                                  objrt::Ref<VantaEngine::Texture2D> noise, int32_t passNr);
};
} // namespace standard_assets
