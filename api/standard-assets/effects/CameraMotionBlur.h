#pragma once
// Motion blur from the camera's movement between frames: a velocity per pixel from the
// depth and the current and previous view-projections, reduced to tiles of the largest
// velocity and their neighbourhoods, then one of five filters over the picture. Layers
// left out of the blur are drawn into the velocity buffer again by a hidden camera.
#include "api/Textures.h"
#include "api/services/SystemInfo.h"
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Vector.h"

namespace standard_assets
{
class CameraMotionBlur : public PostEffectsBase
{
    OBJRT_CLASS(CameraMotionBlur, PostEffectsBase)

public:
    enum class MotionBlurFilter : int32_t
    {
        CameraMotion = 0,
        LocalBlur = 1,
        Reconstruction = 2,
        ReconstructionDX11 = 3,
        ReconstructionDisc = 4,
    };

    struct Statics
    {
        int32_t MAX_RADIUS = 10;
        static void Init(Statics& s) { s.MAX_RADIUS = 10; }
    };
    static Statics& S() { return objrt::StaticsOf<CameraMotionBlur>(); }

    MotionBlurFilter filterType;
    objrt::Bool preview;
    VantaEngine::Vector3 previewScale;
    float movementScale;
    float rotationScale;
    float maxVelocity;
    float minVelocity;
    float velocityScale;
    float softZDistance;
    int32_t velocityDownsample;
    VantaEngine::LayerMask excludeLayers;
    objrt::Ref<VantaEngine::GameObject> tmpCam;
    objrt::Ref<VantaEngine::Shader> shader;
    objrt::Ref<VantaEngine::Shader> dx11MotionBlurShader;
    objrt::Ref<VantaEngine::Shader> replacementClear;
    objrt::Ref<VantaEngine::Material> motionBlurMaterial;
    objrt::Ref<VantaEngine::Material> dx11MotionBlurMaterial;
    objrt::Ref<VantaEngine::Texture2D> noiseTexture;
    float jitter;
    objrt::Bool showVelocity;
    float showVelocityScale;
    VantaEngine::Matrix4x4 currentViewProjMat;
    VantaEngine::Matrix4x4 prevViewProjMat;
    int32_t prevFrameCount;
    objrt::Bool wasActive;
    VantaEngine::Vector3 prevFrameForward;
    VantaEngine::Vector3 prevFrameRight;
    VantaEngine::Vector3 prevFrameUp;
    VantaEngine::Vector3 prevFramePos;

    void ctor();
    void CalculateViewProjection();
    void Start() override;
    void OnEnable() override;
    virtual void OnDisable();
    bool CheckResources() override;
    virtual void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                               objrt::Ref<VantaEngine::RenderTexture> destination);
    void Remember();
    objrt::Ref<VantaEngine::Camera> GetTmpCam();
    void StartFrame();
    static int32_t divRoundUp(int32_t x, int32_t d);
};
} // namespace standard_assets
