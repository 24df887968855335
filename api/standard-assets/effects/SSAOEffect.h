#pragma once
// Screen-space ambient occlusion: creases and contact areas darkened from the camera's
// depth and normals, worked out at a reduced size, blurred in two separable passes and
// multiplied over the image; one five-pass shader does all of it.
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/RenderTexture.h"
#include "api/Textures.h"
#include "objrt/prelude.h"

namespace standard_assets
{
class SSAOEffect : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SSAOEffect, VantaEngine::RiziBehaviour)

public:
    // The sample quality; its value is the occlusion pass.
    enum class SSAOSamples : int32_t
    {
        Low = 0,
        Medium = 1,
        High = 2,
    };

    float m_Radius;
    SSAOSamples m_SampleCount;
    float m_OcclusionIntensity;
    int32_t m_Blur;
    int32_t m_Downsampling;
    float m_OcclusionAttenuation;
    float m_MinZ;
    objrt::Ref<VantaEngine::Shader> m_SSAOShader;
    objrt::Ref<VantaEngine::Material> m_SSAOMaterial;
    objrt::Ref<VantaEngine::Texture2D> m_RandomTexture;
    objrt::Bool m_Supported;

    void ctor();
    static objrt::Ref<VantaEngine::Material> CreateMaterial(objrt::Ref<VantaEngine::Shader> shader);
    static void DestroyMaterial(objrt::Ref<VantaEngine::Material> material);
    void OnDisable();
    void Start();
    void OnEnable();
    void CreateMaterials();
    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                       objrt::Ref<VantaEngine::RenderTexture> destination);
};
} // namespace standard_assets
