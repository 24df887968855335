/*
 * Draws outlines over a camera's picture with a single full-screen blit whose pass is the selected
 * mode. OnEnable requests the depth texture the mode reads, and CheckResources, run on each frame,
 * requests it again when mode differs from oldMode. OnRenderImage then loads the settings into the
 * material and blits, or passes the picture through when the effect cannot run.
 */
#include "api/standard-assets/effects/EdgeDetectEffectNormals.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/Graphics.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

// mode and oldMode start equal, so an untouched component sees no mode change on its first frame.
// The numeric defaults are repeated in OnRenderImage's Finite calls.
void EdgeDetectEffectNormals::ctor()
{
    PostEffectsBase::ctor();
    supportHDRTextures = true;
    isSupported = true;
    mode = EdgeDetectMode::SobelDepthThin;
    sensitivityDepth = 1.0f;
    sensitivityNormals = 1.0f;
    lumThreshhold = 0.2f;
    edgeExp = 1.0f;
    sampleDist = 1.0f;
    edgesOnly = 0.0f;
    edgesOnlyBgColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    oldMode = EdgeDetectMode::SobelDepthThin;
}

// Takes over a mode set since construction, for which OnEnable has already requested the texture,
// so that the first CheckResources does not count it as a change.
void EdgeDetectEffectNormals::Start()
{
    oldMode = mode;
}

void EdgeDetectEffectNormals::OnEnable()
{
    SetCameraFlag();
}

// Only adds bits: going from SobelDepth to RobertsCrossDepthNormals leaves the camera with both
// Depth and DepthNormals requested.
void EdgeDetectEffectNormals::SetCameraFlag()
{
    DepthTextureMode bit = DepthTextureMode::None;
    switch (mode)
    {
    case EdgeDetectMode::TriangleDepthNormals:
    case EdgeDetectMode::RobertsCrossDepthNormals:
        bit = DepthTextureMode::DepthNormals;
        break;
    case EdgeDetectMode::SobelDepth:
    case EdgeDetectMode::SobelDepthThin:
        bit = DepthTextureMode::Depth;
        break;
    // TriangleLuminance and any value outside the enum end here, before the camera is touched.
    default:
        return;
    }
    Ref<Camera> camera = get_camera();
    camera->set_depthTextureMode(camera->get_depthTextureMode() | bit);
}

bool EdgeDetectEffectNormals::CheckResources()
{
    CheckSupport(true);
    edgeDetectMaterial = CheckShaderAndCreateMaterial(edgeDetectShader, edgeDetectMaterial);
    // The comparison needs the old value, so oldMode is updated only after it. This catches a mode
    // changed by a script between frames.
    if (mode != oldMode)
        SetCameraFlag();
    oldMode = mode;
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void EdgeDetectEffectNormals::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues("EdgeDetectEffectNormals")
        .Finite("sensitivityDepth", sensitivityDepth, 1.0f)
        .Finite("sensitivityNormals", sensitivityNormals, 1.0f)
        .Finite("lumThreshhold", lumThreshhold, 0.2f)
        .Finite("edgeExp", edgeExp, 1.0f)
        .Finite("sampleDist", sampleDist, 1.0f)
        .Finite("edgesOnly", edgesOnly, 0.0f)
        .Finite("edgesOnlyBgColor", edgesOnlyBgColor, Color(1, 1, 1, 1));
    // CheckResources comes first because it creates the material that Alive then tests.
    if (!CheckResources() || !Alive(edgeDetectMaterial))
    {
        PassThrough(source, destination);
        return;
    }
    // The sensitivity to normals fills both y and w; z is a constant 1.
    edgeDetectMaterial->SetVector(String::NewUtf8("_Sensitivity"),
                                  Vector4(sensitivityDepth, sensitivityNormals, 1.0f, sensitivityNormals));
    edgeDetectMaterial->SetFloat(String::NewUtf8("_BgFade"), edgesOnly);
    edgeDetectMaterial->SetFloat(String::NewUtf8("_SampleDistance"), sampleDist);
    edgeDetectMaterial->SetVector(String::NewUtf8("_BgColor"),
                                  Vector4(edgesOnlyBgColor.r, edgesOnlyBgColor.g, edgesOnlyBgColor.b, edgesOnlyBgColor.a));
    edgeDetectMaterial->SetFloat(String::NewUtf8("_Exponent"), edgeExp);
    edgeDetectMaterial->SetFloat(String::NewUtf8("_Threshold"), lumThreshhold);
    // The mode is the pass; one the shader lacks is the blit's to refuse.
    Graphics::Blit(source, destination, edgeDetectMaterial, static_cast<int32_t>(mode));
}
} // namespace standard_assets

using namespace objrt::attrs;

// Each number also selects a shader pass, so renumbering a mode changes which pass draws it, and
// the order of the shader's passes has to follow.
OBJRT_REGISTER(standard_assets::EdgeDetectEffectNormals::EdgeDetectMode, "", "EdgeDetectMode")
{
    c.Nested<standard_assets::EdgeDetectEffectNormals>();
    c.Enum({{"TriangleDepthNormals", 0},
            {"RobertsCrossDepthNormals", 1},
            {"SobelDepth", 2},
            {"SobelDepthThin", 3},
            {"TriangleLuminance", 4}});
}

OBJRT_REGISTER(standard_assets::EdgeDetectEffectNormals, "", "EdgeDetectEffectNormals")
{
    using T = standard_assets::EdgeDetectEffectNormals;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    // SetCameraFlag uses the camera without a null test and relies on this requirement.
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Image Effects/Edge Detection/Edge Detection"));
    });
    c.Field("mode", &T::mode, Public);
    c.Field("sensitivityDepth", &T::sensitivityDepth, Public);
    c.Field("sensitivityNormals", &T::sensitivityNormals, Public);
    c.Field("lumThreshhold", &T::lumThreshhold, Public);
    c.Field("edgeExp", &T::edgeExp, Public);
    c.Field("sampleDist", &T::sampleDist, Public);
    c.Field("edgesOnly", &T::edgesOnly, Public);
    c.Field("edgesOnlyBgColor", &T::edgesOnlyBgColor, Public);
    c.Field("edgeDetectShader", &T::edgeDetectShader, Public);
    // The material and oldMode are run-time state and are not saved; Start and CheckResources set
    // them up again.
    c.Field("edgeDetectMaterial", &T::edgeDetectMaterial, Private | NotSerialized);
    c.Field("oldMode", &T::oldMode, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("SetCameraFlag", &T::SetCameraFlag, Public);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    // The attribute makes the effect run after opaque geometry and before transparent geometry, so
    // transparent objects are drawn over the outlines.
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual).Attr<VantaEngine::ImageEffectOpaque>();
}
