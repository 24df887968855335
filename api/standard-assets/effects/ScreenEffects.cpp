/*
 * Draws camera image effects by blitting a source texture through shader materials into a
 * destination, and registers the effect classes with the object runtime. Each OnRenderImage first
 * passes its tunable numbers through SceneValues, then calls CheckResources, which refreshes the
 * materials and returns isSupported. If that fails or a needed material is not alive, the image
 * goes through PassThrough instead. Otherwise the fields are copied into material properties
 * before the blit that reads them. Vignetting is the only effect here that needs intermediate
 * textures, which it borrows and releases within one call.
 */
#include "api/standard-assets/effects/ScreenEffects.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/Graphics.h"
#include "api/values/Mathf.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

void Vignetting::ctor()
{
    // The base constructor runs first, so the values assigned below are the ones that stand.
    PostEffectsBase::ctor();
    mode = AberrationMode::Simple;
    intensity = 0.375f;
    chromaticAberration = 0.2f;
    axialAberration = 0.5f;
    blur = 0.0f;
    blurSpread = 0.75f;
    luminanceDependency = 0.25f;
    blurDistance = 2.5f;
    supportHDRTextures = true;
    isSupported = true;
}

// Called from OnRenderImage on every frame, so it must cope with being repeated: each existing
// material is handed back in along with its shader, and the result replaces the field.
bool Vignetting::CheckResources()
{
    CheckSupport(false);
    vignetteMaterial = CheckShaderAndCreateMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = CheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
    chromAberrationMaterial = CheckShaderAndCreateMaterial(chromAberrationShader, chromAberrationMaterial);
    // Read only after the support check and all three material calls, so the answer reflects
    // whatever they left in isSupported.
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void Vignetting::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // The last argument of each call repeats the constructor's default for that field, so change
    // the two together. This runs before any of the numbers is used below.
    SceneValues("Vignetting")
        .Finite("intensity", intensity, 0.375f)
        .Finite("chromaticAberration", chromaticAberration, 0.2f)
        .Finite("axialAberration", axialAberration, 0.5f)
        .Finite("blur", blur, 0.0f)
        .Finite("blurSpread", blurSpread, 0.75f)
        .Finite("luminanceDependency", luminanceDependency, 0.25f)
        .Finite("blurDistance", blurDistance, 2.5f);
    if (!CheckResources() || !Alive(vignetteMaterial) || !Alive(separableBlurMaterial) ||
        !Alive(chromAberrationMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    const int32_t w = source->get_width(), h = source->get_height();
    // A height below 1 is treated as 1, which keeps the integer-sourced divisor from being zero.
    const float widthOverHeight = static_cast<float>(w) / static_cast<float>(h < 1 ? 1 : h);
    // The blur step is a fraction of the texture, not a pixel count: the default spread of 0.75
    // gives 0.75 / 512, about 0.00146.
    const float step = blurSpread * (1.0f / 512.0f);
    // With the defaults, blur is 0 but intensity is 0.375, so the pre-pass runs and the blur block
    // inside it is skipped. When both are exactly 0, the source goes straight to the final blit.
    const bool prePass = blur != 0.0f || intensity != 0.0f;
    const RenderTextureFormat format = source->get_format();
    Ref<RenderTexture> color, half;
    if (prePass)
    {
        // Temporaries take the source's format, so the intermediate steps do not change how
        // colours are stored.
        color = RenderTexture::GetTemporary(w, h, 0, format);
        if (!color)
        {
            // Nothing has been borrowed yet at this point, so returning needs no release.
            PassThrough(source, destination);
            return;
        }
        if (blur != 0.0f)
        {
            // Integer division turns a one-pixel side into 0, hence AtLeastOne. If this allocation
            // fails, the frame goes on without a blurred texture.
            half = RenderTexture::GetTemporary(AtLeastOne(w / 2), AtLeastOne(h / 2), 0, format);
            if (half)
            {
                // Pass 0 of the aberration material fills the half-size copy; the same material is
                // used again at the end with a different pass.
                Graphics::Blit(source, half, chromAberrationMaterial, 0);
                // Each round blurs vertically from half into tmp, then horizontally from tmp into
                // a new half. At every exit half holds the latest finished result, and it is the
                // only blur texture still owned.
                for (int i = 0; i < 2 && half; ++i)
                {
                    // Must be set again each round, because the horizontal step overwrites the
                    // same property.
                    separableBlurMaterial->SetVector(String::NewUtf8("offsets"), Vector4(0.0f, step, 0.0f, 0.0f));
                    Ref<RenderTexture> tmp = RenderTexture::GetTemporary(half->get_width(), half->get_height(), 0, format);
                    // Stopping here is harmless to the result: half has not been released and
                    // still holds the previous round's image.
                    if (!tmp)
                        break;
                    Graphics::Blit(half, tmp, separableBlurMaterial);
                    RenderTexture::ReleaseTemporary(half);
                    // Dividing by the aspect ratio makes both directions cover the same number of
                    // pixels. At 1920x1080 the default step is about 0.000824 across and 0.00146
                    // down, roughly 1.58 pixels either way.
                    separableBlurMaterial->SetVector(String::NewUtf8("offsets"),
                                                     Vector4(step / widthOverHeight, 0.0f, 0.0f, 0.0f));
                    half = RenderTexture::GetTemporary(tmp->get_width(), tmp->get_height(), 0, format);
                    // On failure tmp is not released here, since half takes over its ownership and
                    // is released at the end of the method.
                    if (!half)
                    {
                        half = tmp; // the vertical pass alone
                        break;
                    }
                    Graphics::Blit(tmp, half, separableBlurMaterial);
                    RenderTexture::ReleaseTemporary(tmp);
                }
            }
        }
        vignetteMaterial->SetFloat(String::NewUtf8("_Intensity"), intensity);
        vignetteMaterial->SetFloat(String::NewUtf8("_Blur"), blur);
        // Assigned even when half is null, so the material does not keep pointing at a temporary
        // released in an earlier frame.
        vignetteMaterial->SetTexture(String::NewUtf8("_VignetteTex"), half);
        Graphics::Blit(source, color, vignetteMaterial, 0);
    }
    chromAberrationMaterial->SetFloat(String::NewUtf8("_ChromaticAberration"), chromaticAberration);
    chromAberrationMaterial->SetFloat(String::NewUtf8("_AxialAberration"), axialAberration);
    chromAberrationMaterial->SetVector(String::NewUtf8("_BlurDistance"), Vector4(-blurDistance, blurDistance, 0.0f, 0.0f));
    // The lower bound is the smallest normal float, so zero or a negative dependency gives a huge
    // finite number rather than a division by zero. The default 0.25 gives 4.
    chromAberrationMaterial->SetFloat(String::NewUtf8("_Luminance"),
                                      1.0f / Mathf::Max(1.17549435e-38f, luminanceDependency));
    Ref<RenderTexture> from = prePass ? color : source;
    // Without the pre-pass this changes the wrap mode of the source texture itself.
    from->set_wrapMode(TextureWrapMode::Clamp);
    // The pass is not the enum's number: Simple uses pass 1 and Advanced pass 2, because pass 0 is
    // the copy used for the blur.
    Graphics::Blit(from, destination, chromAberrationMaterial, mode == AberrationMode::Advanced ? 2 : 1);
    // Released only after the final blit, which may read from color. The source belongs to the
    // caller and is never released here.
    if (color)
        RenderTexture::ReleaseTemporary(color);
    if (half)
        RenderTexture::ReleaseTemporary(half);
}

void Fisheye::ctor()
{
    PostEffectsBase::ctor();
    strengthX = 0.05f;
    strengthY = 0.05f;
    supportHDRTextures = true;
    isSupported = true;
}

bool Fisheye::CheckResources()
{
    CheckSupport(false);
    fisheyeMaterial = CheckShaderAndCreateMaterial(fishEyeShader, fisheyeMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void Fisheye::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues("Fisheye")
        .Finite("strengthX", strengthX, 0.05f)
        .Finite("strengthY", strengthY, 0.05f);
    if (!CheckResources() || !Alive(fisheyeMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    const float k = 0.15625f;
    const float ar = (1.0f * source->get_width()) / (1.0f * source->get_height());
    // Only the horizontal strength is scaled by the aspect ratio. At 16:9 with both strengths at
    // 0.05, x is about 0.0139 and y about 0.0078; the pair is then repeated in z and w.
    fisheyeMaterial->SetVector(String::NewUtf8("intensity"),
                               Vector4(strengthX * ar * k, strengthY * k, strengthX * ar * k, strengthY * k));
    Graphics::Blit(source, destination, fisheyeMaterial);
}

void ScreenOverlay::ctor()
{
    PostEffectsBase::ctor();
    blendMode = OverlayBlendMode::Overlay;
    intensity = 1.0f;
    supportHDRTextures = true;
    isSupported = true;
}

bool ScreenOverlay::CheckResources()
{
    CheckSupport(false);
    overlayMaterial = CheckShaderAndCreateMaterial(overlayShader, overlayMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void ScreenOverlay::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues("ScreenOverlay").Finite("intensity", intensity, 1.0f);
    if (!CheckResources() || !Alive(overlayMaterial))
    {
        PassThrough(source, destination);
        return;
    }
    // Read as a 2x2 matrix, these four numbers are the identity.
    overlayMaterial->SetVector(String::NewUtf8("_UV_Transform"), Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    overlayMaterial->SetFloat(String::NewUtf8("_Intensity"), intensity);
    overlayMaterial->SetTexture(String::NewUtf8("_Overlay"), texture);
    // The mode is the pass; one the shader lacks is the blit's to refuse.
    Graphics::Blit(source, destination, overlayMaterial, static_cast<int32_t>(blendMode));
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::Vignetting::AberrationMode, "", "AberrationMode")
{
    c.Nested<standard_assets::Vignetting>();
    // OnRenderImage compares against Advanced by name, so these numbers do not select the shader
    // pass.
    c.Enum({{"Simple", 0}, {"Advanced", 1}});
}

OBJRT_REGISTER(standard_assets::Vignetting, "", "Vignetting")
{
    using T = standard_assets::Vignetting;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    // The attribute object is built inside a lambda, so it is created when the runtime calls it,
    // not while this line registers it.
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Camera/Vignette and Chromatic Aberration"));
    });
    c.Field("mode", &T::mode, Public);
    c.Field("intensity", &T::intensity, Public);
    c.Field("chromaticAberration", &T::chromaticAberration, Public);
    c.Field("axialAberration", &T::axialAberration, Public);
    c.Field("blur", &T::blur, Public);
    c.Field("blurSpread", &T::blurSpread, Public);
    c.Field("luminanceDependency", &T::luminanceDependency, Public);
    c.Field("blurDistance", &T::blurDistance, Public);
    c.Field("vignetteShader", &T::vignetteShader, Public);
    // Materials are private and not serialized because CheckResources fills them in from the
    // public shader fields.
    c.Field("vignetteMaterial", &T::vignetteMaterial, Private | NotSerialized);
    c.Field("separableBlurShader", &T::separableBlurShader, Public);
    c.Field("separableBlurMaterial", &T::separableBlurMaterial, Private | NotSerialized);
    c.Field("chromAberrationShader", &T::chromAberrationShader, Public);
    c.Field("chromAberrationMaterial", &T::chromAberrationMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::Fisheye, "", "Fisheye")
{
    using T = standard_assets::Fisheye;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Image Effects/Displacement/Fisheye"));
    });
    c.Field("strengthX", &T::strengthX, Public);
    c.Field("strengthY", &T::strengthY, Public);
    c.Field("fishEyeShader", &T::fishEyeShader, Public);
    c.Field("fisheyeMaterial", &T::fisheyeMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::ScreenOverlay::OverlayBlendMode, "", "OverlayBlendMode")
{
    c.Nested<standard_assets::ScreenOverlay>();
    // The enum value is passed directly to the blit as the pass index, so Overlay draws with pass
    // 3. Renumbering or reordering the modes must go together with the shader's passes.
    c.Enum({{"Additive", 0}, {"ScreenBlend", 1}, {"Multiply", 2}, {"Overlay", 3}, {"AlphaBlend", 4}});
}

OBJRT_REGISTER(standard_assets::ScreenOverlay, "", "ScreenOverlay")
{
    using T = standard_assets::ScreenOverlay;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Image Effects/Other/Screen Overlay"));
    });
    c.Field("blendMode", &T::blendMode, Public);
    c.Field("intensity", &T::intensity, Public);
    c.Field("texture", &T::texture, Public);
    c.Field("overlayShader", &T::overlayShader, Public);
    c.Field("overlayMaterial", &T::overlayMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}
