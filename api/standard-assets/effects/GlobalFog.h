#pragma once
// Distance and height fog in one full-screen pass: the quad's four corners carry the rays
// from the camera to the far plane's corners (the row of "_FrustumCornersWS" in each
// vertex's z), so that the pass rebuilds every pixel's world position from the depth.
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/values/Color.h"

namespace standard_assets
{
class GlobalFog : public PostEffectsBase
{
    OBJRT_CLASS(GlobalFog, PostEffectsBase)

public:
    enum class FogMode : int32_t
    {
        AbsoluteYAndDistance = 0,
        AbsoluteY = 1,
        Distance = 2,
        RelativeYAndDistance = 3,
    };

    FogMode fogMode;
    float CAMERA_NEAR;
    float CAMERA_FAR;
    float CAMERA_FOV;
    float CAMERA_ASPECT_RATIO;
    float startDistance;
    float globalDensity;
    float heightScale;
    float height;
    VantaEngine::Color globalFogColor;
    objrt::Ref<VantaEngine::Shader> fogShader;
    objrt::Ref<VantaEngine::Material> fogMaterial;

    void ctor();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
    static void CustomGraphicsBlit(objrt::Ref<VantaEngine::RenderTexture> source,
                                   objrt::Ref<VantaEngine::RenderTexture> dest,
                                   objrt::Ref<VantaEngine::Material> fxMaterial, int32_t passNr);
};
} // namespace standard_assets
