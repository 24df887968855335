#pragma once
// Outlines from discontinuities of the camera's depth, depth-and-normals or the picture's
// luminance, in one full-screen pass chosen by the mode; the camera texture a mode needs
// is asked for when the mode is first used (bits asked for earlier stay).
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/values/Color.h"

namespace standard_assets
{
class EdgeDetectEffectNormals : public PostEffectsBase
{
    OBJRT_CLASS(EdgeDetectEffectNormals, PostEffectsBase)

public:
    enum class EdgeDetectMode : int32_t
    {
        TriangleDepthNormals = 0,
        RobertsCrossDepthNormals = 1,
        SobelDepth = 2,
        SobelDepthThin = 3,
        TriangleLuminance = 4,
    };

    EdgeDetectMode mode;
    float sensitivityDepth;
    float sensitivityNormals;
    float lumThreshhold;
    float edgeExp;
    float sampleDist;
    float edgesOnly;
    VantaEngine::Color edgesOnlyBgColor;
    objrt::Ref<VantaEngine::Shader> edgeDetectShader;
    objrt::Ref<VantaEngine::Material> edgeDetectMaterial;
    EdgeDetectMode oldMode;

    void ctor();
    bool CheckResources() override;
    void Start() override;
    void OnEnable() override;
    void SetCameraFlag();
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
};
} // namespace standard_assets
