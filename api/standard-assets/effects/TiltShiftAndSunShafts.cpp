/*
 * Draws a tilt-shift blur and shafts of light around a sun position, and registers both effects
 * with their enums. Each OnRenderImage first calls CheckResources, which renews the materials, and
 * hands the picture to PassThrough if support, a material or the source is missing. The tilt shift
 * blurs straight into the destination or, when downsampling, into a temporary texture that a
 * second pass combines with the source. The sun shafts build a mask, blur it with growing offsets
 * and blend it with the source. One material serves several passes, so its values must be set
 * before the blit they belong to.
 */
#include "api/standard-assets/effects/TiltShiftAndSunShafts.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Camera.h"
#include "api/GL.h"
#include "api/Graphics.h"
#include "api/YieldInstructions.h"
#include "api/standard-assets/effects/OptimizedBlur.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

void TiltShiftHdr::ctor()
{
    PostEffectsBase::ctor();
    supportHDRTextures = true;
    isSupported = true;
    mode = TiltShiftMode::TiltShiftMode;
    quality = TiltShiftQuality::Normal;
    blurArea = 1.0f;
    maxBlurSize = 5.0f;
    downsample = 0;
}

// OnRenderImage calls this for each frame, so the present material is passed in and the result
// stored back. isSupported is tested after both helpers, so a change made by either is seen.
bool TiltShiftHdr::CheckResources()
{
    CheckSupport(true);
    tiltShiftMaterial = CheckShaderAndCreateMaterial(tiltShiftShader, tiltShiftMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void TiltShiftHdr::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues("TiltShiftHdr")
        .Finite("blurArea", blurArea, 1.0f)
        .Finite("maxBlurSize", maxBlurSize, 5.0f);
    if (!CheckResources() || !Alive(tiltShiftMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    // A negative size is sent as 0 while the field keeps its value: -3 is sent as 0, and 5 as 5.
    tiltShiftMaterial->SetFloat(String::NewUtf8("_BlurSize"), maxBlurSize < 0.0f ? 0.0f : maxBlurSize);
    tiltShiftMaterial->SetFloat(String::NewUtf8("_BlurArea"), blurArea);
    source->set_filterMode(FilterMode::Bilinear);
    // Starts as the destination and becomes a temporary only when downsample is not 0; the
    // comparison at the end depends on this.
    Ref<RenderTexture> rt = destination;
    const int32_t shift = BoundedShift(downsample);
    if (downsample != 0)
    {
        // A shift of 1 turns 1920 x 1080 into 960 x 540. AtLeastOne is there because 1 >> 1 is 0,
        // which is no valid texture size.
        rt = RenderTexture::GetTemporary(AtLeastOne(source->get_width() >> shift),
                                         AtLeastOne(source->get_height() >> shift), 0, source->get_format());
        if (!rt)
        {
            PassThrough(source, destination);
            return;
        }
        rt->set_filterMode(FilterMode::Bilinear);
    }
    // The blur pass from quality and mode; one the shader lacks is the blit's to refuse.
    const int32_t pass = static_cast<int32_t>(quality) * 2 + (mode == TiltShiftMode::IrisMode ? 1 : 0);
    // Quality selects a pair of passes and the mode one of the two. By the registered numbers,
    // Normal with IrisMode gives 1 * 2 + 1 = 3 and High with IrisMode gives 5, which leaves 6 for
    // the combining pass below.
    Graphics::Blit(source, rt, tiltShiftMaterial, pass);
    if (downsample != 0)
    {
        tiltShiftMaterial->SetTexture(String::NewUtf8("_Blurred"), rt);
        Graphics::Blit(source, destination, tiltShiftMaterial, 6);
    }
    // The destination belongs to the caller, so only a texture taken here is released.
    if (rt.Raw() != destination.Raw())
        RenderTexture::ReleaseTemporary(rt);
}

void SunShafts::ctor()
{
    PostEffectsBase::ctor();
    supportHDRTextures = true;
    isSupported = true;
    resolution = SunShaftsResolution::Normal;
    screenBlendMode = ShaftsScreenBlendMode::Screen;
    radialBlurIterations = 2;
    sunColor = Color(1, 1, 1, 1);
    sunShaftBlurRadius = 2.5f;
    sunShaftIntensity = 1.15f;
    useSkyBoxAlpha = 0.75f;
    maxRadius = 0.75f;
    useDepthTexture = true;
}

bool SunShafts::CheckResources()
{
    // The same flag chooses between the depth path and the skybox path in OnRenderImage.
    CheckSupport(useDepthTexture);
    sunShaftsMaterial = CheckShaderAndCreateMaterial(sunShaftsShader, sunShaftsMaterial);
    simpleClearMaterial = CheckShaderAndCreateMaterial(simpleClearShader, simpleClearMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

// Builds a mask, draws its border, blurs it outwards from the sun and blends it with the source.
// Through all of this lrDepthBuffer names the texture with the latest result, and the release at
// the end is the one still owed for it.
void SunShafts::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues("SunShafts")
        .Finite("sunColor", sunColor, Color(1, 1, 1, 1))
        .Finite("sunShaftBlurRadius", sunShaftBlurRadius, 2.5f)
        .Finite("sunShaftIntensity", sunShaftIntensity, 1.15f)
        .Finite("useSkyBoxAlpha", useSkyBoxAlpha, 0.75f)
        .Finite("maxRadius", maxRadius, 0.75f);
    if (!CheckResources() || !Alive(sunShaftsMaterial) || !Alive(simpleClearMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    Ref<Camera> camera = get_camera();
    if (!Alive(camera))
        objrt::ThrowNullReference();
    // Adds the depth flag to the camera's present mode, so flags set by other effects stay on.
    if (useDepthTexture)
        camera->set_depthTextureMode(camera->get_depthTextureMode() | DepthTextureMode::Depth);
    // Normal keeps 2, so a 1920 x 1080 source gives a mask of 960 x 540; Low gives 480 x 270 and
    // High the full size.
    int32_t divider = 2;
    if (resolution == SunShaftsResolution::Low)
        divider = 4;
    else if (resolution == SunShaftsResolution::High)
        divider = 1;
    // Without a live sun transform the shafts start from the middle of the view, and a z of 0
    // still counts as in front in the colour test below.
    Vector3 v(0.5f, 0.5f, 0.0f);
    if (Alive(sunTransform))
        v = camera->WorldToViewportPoint(sunTransform->get_position());
    const int32_t rtW = AtLeastOne(source->get_width() / divider);
    const int32_t rtH = AtLeastOne(source->get_height() / divider);
    Ref<RenderTexture> lrDepthBuffer = RenderTexture::GetTemporary(rtW, rtH, 0);
    if (!lrDepthBuffer)
    {
        PassThrough(source, destination);
        return;
    }
    const Ref<String> blurRadius = String::NewUtf8("_BlurRadius4");
    const Ref<String> sunPosition = String::NewUtf8("_SunPosition");
    sunShaftsMaterial->SetVector(blurRadius, Vector4(sunShaftBlurRadius, sunShaftBlurRadius, 0, 0));
    sunShaftsMaterial->SetVector(sunPosition, Vector4(v.x, v.y, v.z, maxRadius));
    sunShaftsMaterial->SetFloat(String::NewUtf8("_NoSkyBoxMask"), 1.0f - useSkyBoxAlpha);
    if (useDepthTexture)
        Graphics::Blit(source, lrDepthBuffer, sunShaftsMaterial, 2);
    else
    {
        // Without depth, the skybox alone is drawn into a texture of the source's size, and pass 3
        // gets it beside the picture to build the mask.
        Ref<RenderTexture> tmp = RenderTexture::GetTemporary(source->get_width(), source->get_height(), 0);
        if (tmp)
        {
            // The skybox clear draws into the active target, so the temporary has to be made
            // active first.
            RenderTexture::set_active(tmp);
            GL::ClearWithSkybox(false, camera);
            sunShaftsMaterial->SetTexture(String::NewUtf8("_Skybox"), tmp);
            Graphics::Blit(source, lrDepthBuffer, sunShaftsMaterial, 3);
            RenderTexture::ReleaseTemporary(tmp);
        }
    }
    // Drawn before the loop, so the blur passes read a mask that already has its border.
    DrawBorder(lrDepthBuffer, simpleClearMaterial);

    // The limited count is written back to the setting: 0 becomes 1 and 9 becomes 4. Each
    // iteration makes two blur passes, so a frame has between two and eight if the temporaries are
    // available.
    radialBlurIterations = radialBlurIterations < 1 ? 1 : (radialBlurIterations > 4 ? 4 : radialBlurIterations);
    // The factor equals 1 / 768, the unit used in the loop, so a radius of 2.5 starts with an
    // offset of about 0.0033.
    float ofs = sunShaftBlurRadius * 0.0013020834f;
    sunShaftsMaterial->SetVector(blurRadius, Vector4(ofs, ofs, 0, 0));
    sunShaftsMaterial->SetVector(sunPosition, Vector4(v.x, v.y, v.z, maxRadius));
    for (int32_t it = 0; it < radialBlurIterations; ++it)
    {
        Ref<RenderTexture> tmp = RenderTexture::GetTemporary(rtW, rtH, 0);
        // With no second texture the blur stops early, and the mask as blurred so far goes on to
        // the final blend.
        if (!tmp)
            break;
        Graphics::Blit(lrDepthBuffer, tmp, sunShaftsMaterial, 1);
        RenderTexture::ReleaseTemporary(lrDepthBuffer);
        // Each offset is set for the pass that follows it. After the first 1 / 768 the multiples
        // of the radius are 6, 12, 18 and so on over 768: at a radius of 2.5 that is about 0.0195,
        // 0.0391 and 0.0586.
        ofs = sunShaftBlurRadius * ((it * 2.0f + 1.0f) * 6.0f) / 768.0f;
        sunShaftsMaterial->SetVector(blurRadius, Vector4(ofs, ofs, 0, 0));
        lrDepthBuffer = RenderTexture::GetTemporary(rtW, rtH, 0);
        // The old mask has been released by now, so tmp, with the newest result, takes its place
        // and is released at the end of the method.
        if (!lrDepthBuffer)
        {
            lrDepthBuffer = tmp;
            break;
        }
        Graphics::Blit(tmp, lrDepthBuffer, sunShaftsMaterial, 1);
        RenderTexture::ReleaseTemporary(tmp);
        ofs = sunShaftBlurRadius * ((it * 2.0f + 2.0f) * 6.0f) / 768.0f;
        sunShaftsMaterial->SetVector(blurRadius, Vector4(ofs, ofs, 0, 0));
    }
    const Ref<String> sunColorName = String::NewUtf8("_SunColor");
    // A viewport z below 0 means the sun is behind the camera. The shaft colour is then zero in
    // all four parts, which keeps shafts from showing for a sun out of view.
    if (v.z >= 0.0f)
        sunShaftsMaterial->SetVector(sunColorName, Vector4(sunColor.r, sunColor.g, sunColor.b, sunColor.a) *
                                                       sunShaftIntensity);
    else
        sunShaftsMaterial->SetVector(sunColorName, Vector4(0, 0, 0, 0));
    sunShaftsMaterial->SetTexture(String::NewUtf8("_ColorBuffer"), lrDepthBuffer);
    // Pass 0 blends in screen mode and pass 4 in the other one; both read the blurred mask as
    // _ColorBuffer.
    Graphics::Blit(source, destination, sunShaftsMaterial,
                   screenBlendMode == ShaftsScreenBlendMode::Screen ? 0 : 4);
    RenderTexture::ReleaseTemporary(lrDepthBuffer);
}
} // namespace standard_assets

using namespace objrt::attrs;

// The names and numbers here repeat the C++ enum and have to change together with it.
OBJRT_REGISTER(standard_assets::TiltShiftHdr::TiltShiftMode, "", "TiltShiftMode")
{
    c.Nested<standard_assets::TiltShiftHdr>();
    c.Enum({{"TiltShiftMode", 0}, {"IrisMode", 1}});
}
// TiltShiftHdr multiplies these numbers by 2 to find its blur pass, so a new quality also needs
// two matching passes in the shader, and 3 would run into pass 6.
OBJRT_REGISTER(standard_assets::TiltShiftHdr::TiltShiftQuality, "", "TiltShiftQuality")
{
    c.Nested<standard_assets::TiltShiftHdr>();
    c.Enum({{"Preview", 0}, {"Normal", 1}, {"High", 2}});
}
OBJRT_REGISTER(standard_assets::SunShafts::SunShaftsResolution, "", "SunShaftsResolution")
{
    c.Nested<standard_assets::SunShafts>();
    c.Enum({{"Low", 0}, {"Normal", 1}, {"High", 2}});
}
OBJRT_REGISTER(standard_assets::SunShafts::ShaftsScreenBlendMode, "", "ShaftsScreenBlendMode")
{
    c.Nested<standard_assets::SunShafts>();
    c.Enum({{"Screen", 0}, {"Add", 1}});
}

OBJRT_REGISTER(standard_assets::TiltShiftHdr, "", "TiltShiftHdr")
{
    using T = standard_assets::TiltShiftHdr;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Camera/Tilt Shift (Lens Blur)"));
    });
    c.Field("mode", &T::mode, Public);
    c.Field("quality", &T::quality, Public);
    c.Field("blurArea", &T::blurArea, Public);
    c.Field("maxBlurSize", &T::maxBlurSize, Public);
    c.Field("downsample", &T::downsample, Public);
    c.Field("tiltShiftShader", &T::tiltShiftShader, Public);
    // CheckResources makes the material again from the serialized shader, so only the shader is
    // kept.
    c.Field("tiltShiftMaterial", &T::tiltShiftMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::SunShafts, "", "SunShafts")
{
    using T = standard_assets::SunShafts;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>(
        [] { return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Image Effects/Rendering/Sun Shafts")); });
    c.Field("resolution", &T::resolution, Public);
    c.Field("screenBlendMode", &T::screenBlendMode, Public);
    c.Field("sunTransform", &T::sunTransform, Public);
    c.Field("radialBlurIterations", &T::radialBlurIterations, Public);
    c.Field("sunColor", &T::sunColor, Public);
    c.Field("sunShaftBlurRadius", &T::sunShaftBlurRadius, Public);
    c.Field("sunShaftIntensity", &T::sunShaftIntensity, Public);
    c.Field("useSkyBoxAlpha", &T::useSkyBoxAlpha, Public);
    c.Field("maxRadius", &T::maxRadius, Public);
    c.Field("useDepthTexture", &T::useDepthTexture, Public);
    c.Field("sunShaftsShader", &T::sunShaftsShader, Public);
    // Both materials are renewed by CheckResources, and OnRenderImage passes the picture through
    // unless both are alive.
    c.Field("sunShaftsMaterial", &T::sunShaftsMaterial, Private | NotSerialized);
    c.Field("simpleClearShader", &T::simpleClearShader, Public);
    c.Field("simpleClearMaterial", &T::simpleClearMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}
