#pragma once
// The blur and the glow of the first-pass family: the image reduced to a quarter of its
// sides with four taps, then blurred by four-tap cone passes whose tap distance grows
// every pass; the blur shows the result, the glow tints the reduced image, blurs it and
// adds it over the unchanged image.
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/RenderTexture.h"
#include "api/values/Color.h"
#include "objrt/prelude.h"

namespace standard_assets
{
class BlurEffect : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BlurEffect, VantaEngine::RiziBehaviour)

public:
    int32_t iterations;
    float blurSpread;
    objrt::Ref<VantaEngine::Shader> blurShader;

    // One material for every blur in the process.
    struct Statics
    {
        objrt::Ref<VantaEngine::Material> m_Material;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BlurEffect>(); }

    void ctor();
    objrt::Ref<VantaEngine::Material> get_material();
    void Start();
    void OnDisable();
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                       objrt::Ref<VantaEngine::RenderTexture> destination);
    void FourTapCone(objrt::Ref<VantaEngine::RenderTexture> source, objrt::Ref<VantaEngine::RenderTexture> dest,
                     int32_t iteration);
    void DownSample4x(objrt::Ref<VantaEngine::RenderTexture> source, objrt::Ref<VantaEngine::RenderTexture> dest);
};

class GlowEffect : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GlowEffect, VantaEngine::RiziBehaviour)

public:
    float glowIntensity;
    int32_t blurIterations;
    float blurSpread;
    VantaEngine::Color glowTint;
    objrt::Ref<VantaEngine::Shader> compositeShader;
    objrt::Ref<VantaEngine::Material> m_CompositeMaterial;
    objrt::Ref<VantaEngine::Shader> blurShader;
    objrt::Ref<VantaEngine::Material> m_BlurMaterial;
    objrt::Ref<VantaEngine::Shader> downsampleShader;
    objrt::Ref<VantaEngine::Material> m_DownsampleMaterial;

    void ctor();
    objrt::Ref<VantaEngine::Material> get_compositeMaterial();
    objrt::Ref<VantaEngine::Material> get_blurMaterial();
    objrt::Ref<VantaEngine::Material> get_downsampleMaterial();
    void OnDisable();
    void Start();
    void FourTapCone(objrt::Ref<VantaEngine::RenderTexture> source, objrt::Ref<VantaEngine::RenderTexture> dest,
                     int32_t iteration);
    void DownSample4x(objrt::Ref<VantaEngine::RenderTexture> source, objrt::Ref<VantaEngine::RenderTexture> dest);
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                       objrt::Ref<VantaEngine::RenderTexture> destination);
    void BlitGlow(objrt::Ref<VantaEngine::RenderTexture> source, objrt::Ref<VantaEngine::RenderTexture> dest);
};
} // namespace standard_assets
