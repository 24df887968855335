/*
 * Two full-screen image effects, each drawing source into destination through pooled temporary
 * textures. ContrastEnhance shrinks the frame to quarter size, blurs it vertically then
 * horizontally, and composites the result with the untouched source. Crease writes a depth-fetch
 * pass into a full-size texture, blurs a half-size copy of it, and hands both to the apply
 * material. In both, OnRenderImage runs CheckResources before using a material, and falls back to
 * PassThrough when a material, the source or a needed texture is missing. The registrations at the
 * end expose fields and methods to the runtime under string names.
 */
#include "api/standard-assets/effects/ContrastAndCrease.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/Graphics.h"
#include "api/standard-assets/effects/OptimizedBlur.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// A temporary of the default format without depth; none when the pool cannot give one.
Ref<RenderTexture> Temporary(int32_t width, int32_t height)
{
    // Callers divide the source size, so a 3-pixel-wide source asks for 3 / 4 = 0 columns; the
    // clamp keeps such a request at a usable size.
    return RenderTexture::GetTemporary(AtLeastOne(width), AtLeastOne(height), 0);
}
// For bail-out paths where an earlier request may have failed and the reference may be null.
void Release(Ref<RenderTexture> rt)
{
    if (rt)
        RenderTexture::ReleaseTemporary(rt);
}
} // namespace

void ContrastEnhance::ctor()
{
    PostEffectsBase::ctor();
    // Assigned after the base constructor has run, so these values are the ones that stand.
    supportHDRTextures = true;
    isSupported = true;
    intensity = 0.5f;
    threshhold = 0.0f;
    blurSpread = 1.0f;
}

bool ContrastEnhance::CheckResources()
{
    // Runs on each OnRenderImage call, so the materials are checked again every frame. The
    // returned flag does not say whether the materials exist, which is why the caller tests them
    // as well.
    CheckSupport(false);
    contrastCompositeMaterial = CheckShaderAndCreateMaterial(contrastCompositeShader, contrastCompositeMaterial);
    separableBlurMaterial = CheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void ContrastEnhance::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // The last argument of each entry repeats the default set in ctor; change the two together.
    SceneValues("ContrastEnhance")
        .Finite("intensity", intensity, 0.5f)
        .Finite("threshhold", threshhold, 0.0f)
        .Finite("blurSpread", blurSpread, 1.0f);
    if (!CheckResources() || !Alive(contrastCompositeMaterial) || !Alive(separableBlurMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    const int32_t w = source->get_width(), h = source->get_height();
    Ref<RenderTexture> half = Temporary(w / 2, h / 2);
    if (!half)
    {
        PassThrough(source, destination);
        return;
    }
    Graphics::Blit(source, half);
    // The shrink goes through half size first: a 1920x1080 source becomes 960x540, then 480x270.
    Ref<RenderTexture> quarterA = Temporary(w / 4, h / 4);
    if (quarterA)
        Graphics::Blit(half, quarterA);
    // Half is finished with whether or not quarterA was obtained, so releasing it here covers both
    // outcomes.
    RenderTexture::ReleaseTemporary(half);
    // A failed quarterA skips the second request, so the single null test below covers both
    // failures.
    Ref<RenderTexture> quarterB = quarterA ? Temporary(w / 4, h / 4) : nullptr;
    if (!quarterB)
    {
        Release(quarterA);
        PassThrough(source, destination);
        return;
    }
    // Vertical pass. The offset is a fraction of the texture height: with blurSpread 1 and 270
    // rows it is 1/270, one row.
    separableBlurMaterial->SetVector(String::NewUtf8("offsets"),
                                     Vector4(0.0f, blurSpread / static_cast<float>(quarterA->get_height()), 0.0f, 0.0f));
    Graphics::Blit(quarterA, quarterB, separableBlurMaterial);
    // Read before the release, because quarterA must not be used once it is back in the pool.
    const float quarterWidth = static_cast<float>(quarterA->get_width());
    RenderTexture::ReleaseTemporary(quarterA);
    // Horizontal pass with the same material, so offsets has to be overwritten between the two
    // blits. At 480 columns and blurSpread 1 it is 1/480.
    separableBlurMaterial->SetVector(String::NewUtf8("offsets"), Vector4(blurSpread / quarterWidth, 0.0f, 0.0f, 0.0f));
    quarterA = Temporary(w / 4, h / 4);
    if (!quarterA)
    {
        RenderTexture::ReleaseTemporary(quarterB);
        PassThrough(source, destination);
        return;
    }
    Graphics::Blit(quarterB, quarterA, separableBlurMaterial);
    RenderTexture::ReleaseTemporary(quarterB);
    contrastCompositeMaterial->SetTexture(String::NewUtf8("_MainTexBlurred"), quarterA);
    contrastCompositeMaterial->SetFloat(String::NewUtf8("intensity"), intensity);
    contrastCompositeMaterial->SetFloat(String::NewUtf8("threshhold"), threshhold);
    Graphics::Blit(source, destination, contrastCompositeMaterial);
    // Released only after the composite, which samples it as _MainTexBlurred.
    RenderTexture::ReleaseTemporary(quarterA);
}

void Crease::ctor()
{
    PostEffectsBase::ctor();
    supportHDRTextures = true;
    isSupported = true;
    intensity = 0.5f;
    softness = 1;
    spread = 1.0f;
}

bool Crease::CheckResources()
{
    CheckSupport(true);
    blurMaterial = CheckShaderAndCreateMaterial(blurShader, blurMaterial);
    depthFetchMaterial = CheckShaderAndCreateMaterial(depthFetchShader, depthFetchMaterial);
    creaseApplyMaterial = CheckShaderAndCreateMaterial(creaseApplyShader, creaseApplyMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void Crease::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // softness is not listed here; it is an integer and gets bounded where the loop count is
    // computed.
    SceneValues("Crease")
        .Finite("intensity", intensity, 0.5f)
        .Finite("spread", spread, 1.0f);
    if (!CheckResources() || !Alive(blurMaterial) || !Alive(depthFetchMaterial) || !Alive(creaseApplyMaterial) ||
        !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    const int32_t w = source->get_width(), h = source->get_height();
    // The divisor is held at 1 or more, so a zero height cannot cause a division by zero.
    const float widthOverHeight = static_cast<float>(w) / static_cast<float>(h < 1 ? 1 : h);
    // A fixed fraction of the image rather than a texel count, so the blur covers the same share
    // of the picture at any resolution. With spread 1 it is about 0.00195, roughly 2.1 rows of
    // 1080.
    const float step = spread * (1.0f / 512.0f);
    Ref<RenderTexture> hr = Temporary(w, h);
    Ref<RenderTexture> lr = hr ? Temporary(w / 2, h / 2) : nullptr;
    // A null lr means either request failed; hr may be null too, hence the tolerant Release.
    if (!lr)
    {
        Release(hr);
        PassThrough(source, destination);
        return;
    }
    Graphics::Blit(source, hr, depthFetchMaterial);
    Graphics::Blit(hr, lr);
    // The iteration count comes from the scene: at most the blurs' per-frame bound.
    const int32_t iterations = BoundedIterations(softness);
    // Each round blurs lr vertically into tmp, then horizontally into a new lr. Zero rounds leave
    // lr as the plain half-size copy. lr is non-null on every way out of the loop, which the code
    // after it relies on.
    for (int32_t i = 0; i < iterations; ++i)
    {
        blurMaterial->SetVector(String::NewUtf8("offsets"), Vector4(0.0f, step, 0.0f, 0.0f));
        Ref<RenderTexture> tmp = Temporary(w / 2, h / 2);
        // lr has not been released yet, so it still holds the previous round's result.
        if (!tmp)
            break;
        Graphics::Blit(lr, tmp, blurMaterial);
        RenderTexture::ReleaseTemporary(lr);
        // Dividing by the aspect ratio makes both passes reach equally far in pixels: at
        // 1920x1080, 0.00195 / 1.78 is about 0.0011, again roughly 2.1 pixels of 1920.
        blurMaterial->SetVector(String::NewUtf8("offsets"), Vector4(step / widthOverHeight, 0.0f, 0.0f, 0.0f));
        lr = Temporary(w / 2, h / 2);
        if (!lr)
        {
            // Ownership of tmp moves to lr, so the release at the end of the method returns it
            // exactly once.
            lr = tmp; // the vertical pass alone
            break;
        }
        Graphics::Blit(tmp, lr, blurMaterial);
        RenderTexture::ReleaseTemporary(tmp);
    }
    creaseApplyMaterial->SetTexture(String::NewUtf8("_HrDepthTex"), hr);
    creaseApplyMaterial->SetTexture(String::NewUtf8("_LrDepthTex"), lr);
    creaseApplyMaterial->SetFloat(String::NewUtf8("intensity"), intensity);
    Graphics::Blit(source, destination, creaseApplyMaterial);
    // Both textures stay held until the final blit has sampled them.
    RenderTexture::ReleaseTemporary(hr);
    RenderTexture::ReleaseTemporary(lr);
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::ContrastEnhance, "", "ContrastEnhance")
{
    using T = standard_assets::ContrastEnhance;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Color Adjustments/Contrast Enhance (Unsharp Mask)"));
    });
    c.Field("intensity", &T::intensity, Public);
    c.Field("threshhold", &T::threshhold, Public);
    c.Field("blurSpread", &T::blurSpread, Public);
    c.Field("separableBlurShader", &T::separableBlurShader, Public);
    c.Field("contrastCompositeShader", &T::contrastCompositeShader, Public);
    // Materials are filled in by CheckResources at run time, so they are kept out of the
    // serialized data, unlike the shaders they are made from.
    c.Field("separableBlurMaterial", &T::separableBlurMaterial, Private | NotSerialized);
    c.Field("contrastCompositeMaterial", &T::contrastCompositeMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::Crease, "", "Crease")
{
    using T = standard_assets::Crease;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Image Effects/Edge Detection/Crease Shading"));
    });
    // The ranges of these public values are not limited here; OnRenderImage handles them when it
    // draws.
    c.Field("intensity", &T::intensity, Public);
    c.Field("softness", &T::softness, Public);
    c.Field("spread", &T::spread, Public);
    c.Field("blurShader", &T::blurShader, Public);
    c.Field("depthFetchShader", &T::depthFetchShader, Public);
    c.Field("creaseApplyShader", &T::creaseApplyShader, Public);
    c.Field("blurMaterial", &T::blurMaterial, Private | NotSerialized);
    c.Field("depthFetchMaterial", &T::depthFetchMaterial, Private | NotSerialized);
    c.Field("creaseApplyMaterial", &T::creaseApplyMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}
