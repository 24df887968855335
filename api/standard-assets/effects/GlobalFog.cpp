/*
 * Draws fog over the camera's image with one full-screen quad. On each call OnRenderImage checks
 * the scene's numbers, has CheckResources prepare the material, and hands the image to PassThrough
 * when that fails. Otherwise it measures the view frustum, gives the material the corner rays,
 * camera position, distances and colour, and lets CustomGraphicsBlit draw the pass chosen by
 * fogMode. The matrix rows filled in the one method and the vertex depths used in the other share
 * a numbering, so neither can be reordered alone.
 */
#include "api/standard-assets/effects/GlobalFog.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/GL.h"
#include "api/Graphics.h"
#include "api/Transform.h"
#include "api/values/Matrix4x4.h"

#include <cmath>

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

void GlobalFog::ctor()
{
    PostEffectsBase::ctor();
    supportHDRTextures = true;
    isSupported = true;
    fogMode = FogMode::AbsoluteYAndDistance;
    CAMERA_NEAR = 0.5f;
    CAMERA_FAR = 50.0f;
    CAMERA_FOV = 60.0f;
    CAMERA_ASPECT_RATIO = 1.333333f;
    // These last five defaults are given again to SceneValues in OnRenderImage, so a change here
    // has to be made there too.
    startDistance = 200.0f;
    globalDensity = 1.0f;
    heightScale = 100.0f;
    height = 0.0f;
    globalFogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
}

bool GlobalFog::CheckResources()
{
    CheckSupport(true);
    // Runs on every rendered image; the current material goes in and the result replaces it.
    // isSupported is read after both checks, so that whatever they write to it counts.
    fogMaterial = CheckShaderAndCreateMaterial(fogShader, fogMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void GlobalFog::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // The CAMERA_ values are the camera's own, read below every frame.
    SceneValues("GlobalFog")
        .Finite("startDistance", startDistance, 200.0f)
        .Finite("globalDensity", globalDensity, 1.0f)
        .Finite("heightScale", heightScale, 100.0f)
        .Finite("height", height, 0.0f)
        .Finite("globalFogColor", globalFogColor, Color(0.5f, 0.5f, 0.5f, 1));
    if (!CheckResources() || !Alive(fogMaterial))
    {
        PassThrough(source, destination);
        return;
    }
    Ref<Camera> camera = get_camera();
    CAMERA_NEAR = camera->get_nearClipPlane();
    CAMERA_FAR = camera->get_farClipPlane();
    CAMERA_FOV = camera->get_fieldOfView();
    CAMERA_ASPECT_RATIO = camera->get_aspect();
    Ref<Transform> transform = camera->get_transform();
    const Vector3 right = transform->get_right(), up = transform->get_up(), forward = transform->get_forward();
    // The field of view is in degrees and spans the full vertical angle, so it is halved and
    // turned into radians: 60 degrees gives tan(30°), about 0.577.
    const float t = std::tan(CAMERA_FOV * 0.5f * 0.0174532924f);
    const Vector3 toRight = right * (CAMERA_NEAR * t * CAMERA_ASPECT_RATIO);
    const Vector3 toTop = up * (CAMERA_NEAR * t);
    const Vector3 centre = forward * CAMERA_NEAR;
    Vector3 topLeft = centre - toRight + toTop;
    // Lengthening a near-plane corner vector by far/near carries it to the far plane. With near
    // 0.5, far 1000, 60 degrees and aspect 1.333 the vector is about 0.694 long and scale about
    // 1388. It must be taken before topLeft is normalized below.
    const float scale = topLeft.get_magnitude() * CAMERA_FAR / CAMERA_NEAR;
    Vector3 topRight = centre + toRight + toTop;
    Vector3 bottomRight = centre + toRight - toTop;
    Vector3 bottomLeft = centre - toRight - toTop;
    // The frustum is symmetric, so the four corner vectors are equally long and one scale serves
    // them all.
    topLeft = topLeft.get_normalized() * scale;
    topRight = topRight.get_normalized() * scale;
    bottomRight = bottomRight.get_normalized() * scale;
    bottomLeft = bottomLeft.get_normalized() * scale;
    Matrix4x4 corners = Matrix4x4::get_identity();
    // Row order is top left, top right, bottom right, bottom left. The rays are world-space
    // directions relative to the camera, whose position follows separately in "_CameraWS".
    corners.SetRow(0, Vector4(topLeft.x, topLeft.y, topLeft.z, 0.0f));
    corners.SetRow(1, Vector4(topRight.x, topRight.y, topRight.z, 0.0f));
    corners.SetRow(2, Vector4(bottomRight.x, bottomRight.y, bottomRight.z, 0.0f));
    corners.SetRow(3, Vector4(bottomLeft.x, bottomLeft.y, bottomLeft.z, 0.0f));
    fogMaterial->SetMatrix(String::NewUtf8("_FrustumCornersWS"), corners);
    const Vector3 position = transform->get_position();
    fogMaterial->SetVector(String::NewUtf8("_CameraWS"), Vector4(position.x, position.y, position.z, 0.0f));
    // x is the reciprocal of the start distance, y what remains of a corner ray beyond it: 200
    // against a scale of 1388 gives 0.005 and 1188.
    fogMaterial->SetVector(String::NewUtf8("_StartDistance"), Vector4(1.0f / startDistance, scale - startDistance, 0.0f, 0.0f));
    // The height scale goes over as a reciprocal too: 100 becomes 0.01.
    fogMaterial->SetVector(String::NewUtf8("_Y"), Vector4(height, 1.0f / heightScale, 0.0f, 0.0f));
    fogMaterial->SetFloat(String::NewUtf8("_GlobalDensity"), globalDensity * 0.01f);
    fogMaterial->SetColor(String::NewUtf8("_FogColor"), globalFogColor);
    // The mode is the shader pass; the material refuses one it does not have.
    CustomGraphicsBlit(source, destination, fogMaterial, static_cast<int32_t>(fogMode));
}

void GlobalFog::CustomGraphicsBlit(Ref<RenderTexture> source, Ref<RenderTexture> dest, Ref<Material> fxMaterial,
                                   int32_t passNr)
{
    RenderTexture::set_active(dest);
    // Bound before SetPass, so that the pass is set up with this source.
    fxMaterial->SetTexture(String::NewUtf8("_MainTex"), source);
    GL::PushMatrix();
    GL::LoadOrtho();
    fxMaterial->SetPass(passNr);
    // 7 is the quads mode: every four vertices make one rectangle. LoadOrtho makes the coordinates
    // run from 0 to 1 across the target, and z is free to carry the row number.
    GL::Begin(7);
    GL::MultiTexCoord2(0, 0.0f, 0.0f);
    GL::Vertex3(0.0f, 0.0f, 3.0f); // bottom left
    GL::MultiTexCoord2(0, 1.0f, 0.0f);
    GL::Vertex3(1.0f, 0.0f, 2.0f); // bottom right
    GL::MultiTexCoord2(0, 1.0f, 1.0f);
    GL::Vertex3(1.0f, 1.0f, 1.0f); // top right
    GL::MultiTexCoord2(0, 0.0f, 1.0f);
    GL::Vertex3(0.0f, 1.0f, 0.0f); // top left
    GL::End();
    GL::PopMatrix();
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::GlobalFog::FogMode, "", "FogMode")
{
    c.Nested<standard_assets::GlobalFog>();
    // These numbers repeat the C++ enum and double as shader pass indices, so Distance draws pass
    // 2; all three places have to agree.
    c.Enum({{"AbsoluteYAndDistance", 0}, {"AbsoluteY", 1}, {"Distance", 2}, {"RelativeYAndDistance", 3}});
}

OBJRT_REGISTER(standard_assets::GlobalFog, "", "GlobalFog")
{
    using T = standard_assets::GlobalFog;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>(
        [] { return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Image Effects/Rendering/Global Fog")); });
    c.Field("fogMode", &T::fogMode, Public);
    c.Field("CAMERA_NEAR", &T::CAMERA_NEAR, Private | NotSerialized);
    c.Field("CAMERA_FAR", &T::CAMERA_FAR, Private | NotSerialized);
    c.Field("CAMERA_FOV", &T::CAMERA_FOV, Private | NotSerialized);
    c.Field("CAMERA_ASPECT_RATIO", &T::CAMERA_ASPECT_RATIO, Private | NotSerialized);
    c.Field("startDistance", &T::startDistance, Public);
    c.Field("globalDensity", &T::globalDensity, Public);
    c.Field("heightScale", &T::heightScale, Public);
    c.Field("height", &T::height, Public);
    c.Field("globalFogColor", &T::globalFogColor, Public);
    c.Field("fogShader", &T::fogShader, Public);
    // Left out of serialization, since CheckResources supplies the material again.
    c.Field("fogMaterial", &T::fogMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
    c.Method("CustomGraphicsBlit", &T::CustomGraphicsBlit, Public | Static);
}
