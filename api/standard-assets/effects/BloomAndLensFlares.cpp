/*
 * Shrinks the camera image to a quarter of its width and height, keeps what passes a brightness
 * threshold, blurs it, optionally works flares out of it and blends the result over the source.
 * OnRenderImage drives all of this every frame, calling CheckResources first because the helpers
 * use its materials without testing them. Three quarter-size buffers take turns as input and
 * output, and quarterRezColor is the one that carries the picture into the final blend. The
 * registrations at the end list the enums, fields and methods by name for the object runtime.
 */
#include "api/standard-assets/effects/BloomAndLensFlares.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Camera.h"
#include "api/Graphics.h"
#include "api/YieldInstructions.h"
#include "api/standard-assets/effects/BloomHdr.h"
#include "api/standard-assets/effects/OptimizedBlur.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Blur offsets are counted in steps of 1/512 of the image, not in real pixels, so the blur covers
// the same share of the picture at any resolution. A spread of 1.5 gives about 0.0029.
constexpr float kUnit = 1.0f / 512.0f;

// Builds a new String on each call, which is why names used inside loops are kept in a local.
Ref<String> Name(const char* text)
{
    return String::NewUtf8(text);
}
} // namespace

// The base constructor runs first so that the values assigned here are the ones that stand. The
// float and colour defaults appear again as fallbacks at the top of OnRenderImage, and the two
// lists have to be changed together.
void BloomAndLensFlares::ctor()
{
    PostEffectsBase::ctor();
    supportHDRTextures = true;
    isSupported = true;
    tweakMode = TweakMode34::Basic;
    screenBlendMode = BloomScreenBlendMode::Add;
    hdr = HDRBloomMode::Auto;
    doHdr = false;
    sepBlurSpread = 1.5f;
    useSrcAlphaAsMask = 0.5f;
    bloomIntensity = 1.0f;
    bloomThreshhold = 0.5f;
    bloomBlurIterations = 2;
    lensflares = false;
    hollywoodFlareBlurIterations = 2;
    lensflareMode = LensflareStyle34::Anamorphic;
    hollyStretchWidth = 3.5f;
    lensflareIntensity = 1.0f;
    lensflareThreshhold = 0.3f;
    flareColorA = Color(0.4f, 0.4f, 0.8f, 0.75f);
    flareColorB = Color(0.4f, 0.8f, 0.8f, 0.75f);
    flareColorC = Color(0.8f, 0.4f, 0.8f, 0.75f);
    flareColorD = Color(0.8f, 0.4f, 0.0f, 0.75f);
    blurWidth = 1.0f;
}

// Asks for all seven materials, handing each current material back in along with its shader, and
// reads isSupported only after the last request. A new material needs a line here and an Alive
// test in OnRenderImage.
bool BloomAndLensFlares::CheckResources()
{
    CheckSupport(false);
    screenBlend = CheckShaderAndCreateMaterial(screenBlendShader, screenBlend);
    lensFlareMaterial = CheckShaderAndCreateMaterial(lensFlareShader, lensFlareMaterial);
    vignetteMaterial = CheckShaderAndCreateMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = CheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
    addBrightStuffBlendOneOneMaterial =
        CheckShaderAndCreateMaterial(addBrightStuffOneOneShader, addBrightStuffBlendOneOneMaterial);
    hollywoodFlaresMaterial = CheckShaderAndCreateMaterial(hollywoodFlaresShader, hollywoodFlaresMaterial);
    brightPassFilterMaterial = CheckShaderAndCreateMaterial(brightPassFilterShader, brightPassFilterMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

// Draws from onto to with the additive material. OnRenderImage passes the finished bloom as the
// target without discarding it, because the streaks are meant to join what is already there.
void BloomAndLensFlares::AddTo(float intensity_, Ref<RenderTexture> from, Ref<RenderTexture> to)
{
    addBrightStuffBlendOneOneMaterial->SetFloat(Name("_Intensity"), intensity_);
    Graphics::Blit(from, to, addBrightStuffBlendOneOneMaterial);
}

// Multiplies all four components of each tint, alpha included, by the intensity. At intensity 2
// the default flareColorA (0.4, 0.4, 0.8, 0.75) is sent as (0.8, 0.8, 1.6, 1.5).
void BloomAndLensFlares::BlendFlares(Ref<RenderTexture> from, Ref<RenderTexture> to)
{
    lensFlareMaterial->SetVector(Name("colorA"), Vector4(flareColorA) * lensflareIntensity);
    lensFlareMaterial->SetVector(Name("colorB"), Vector4(flareColorB) * lensflareIntensity);
    lensFlareMaterial->SetVector(Name("colorC"), Vector4(flareColorC) * lensflareIntensity);
    lensFlareMaterial->SetVector(Name("colorD"), Vector4(flareColorD) * lensflareIntensity);
    Graphics::Blit(from, to, lensFlareMaterial);
}

void BloomAndLensFlares::BrightFilter(float thresh, float useAlphaAsMask, Ref<RenderTexture> from,
                                      Ref<RenderTexture> to)
{
    // Without HDR, the range left above the threshold is stretched back to full: a threshold of
    // 0.5 leaves 0.5 to 1, and a scale of 2 makes that 0 to 1. HDR values have no top at 1, so the
    // scale stays 1. This reads doHdr, which must be set for the frame beforehand.
    const float scale = doHdr ? 1.0f : 1.0f / (1.0f - thresh);
    brightPassFilterMaterial->SetVector(Name("threshhold"), Vector4(thresh, scale, 0, 0));
    brightPassFilterMaterial->SetFloat(Name("useSrcAlphaAsMask"), useAlphaAsMask);
    Graphics::Blit(from, to, brightPassFilterMaterial);
}

// Darkens with the user's mask texture if there is one, otherwise with the vignette shader. The
// amount counts only in the second case. The mask route leaves the mask in screenBlend's
// _ColorBuffer, so that slot must be set again before the final blend.
void BloomAndLensFlares::Vignette(float amount, Ref<RenderTexture> from, Ref<RenderTexture> to)
{
    if (Alive(lensFlareVignetteMask))
    {
        screenBlend->SetTexture(Name("_ColorBuffer"), lensFlareVignetteMask);
        Graphics::Blit(from, to, screenBlend, 3);
    }
    else
    {
        vignetteMaterial->SetFloat(Name("vignetteIntensity"), amount);
        Graphics::Blit(from, to, vignetteMaterial);
    }
}

void BloomAndLensFlares::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // Runs before any value reaches a shader or a division. The last argument of each call is that
    // field's constructor default.
    SceneValues("BloomAndLensFlares")
        .Finite("sepBlurSpread", sepBlurSpread, 1.5f)
        .Finite("useSrcAlphaAsMask", useSrcAlphaAsMask, 0.5f)
        .Finite("bloomIntensity", bloomIntensity, 1.0f)
        .Finite("bloomThreshhold", bloomThreshhold, 0.5f)
        .Finite("hollyStretchWidth", hollyStretchWidth, 3.5f)
        .Finite("lensflareIntensity", lensflareIntensity, 1.0f)
        .Finite("lensflareThreshhold", lensflareThreshhold, 0.3f)
        .Finite("flareColorA", flareColorA, Color(0.4f, 0.4f, 0.8f, 0.75f))
        .Finite("flareColorB", flareColorB, Color(0.4f, 0.8f, 0.8f, 0.75f))
        .Finite("flareColorC", flareColorC, Color(0.8f, 0.4f, 0.8f, 0.75f))
        .Finite("flareColorD", flareColorD, Color(0.8f, 0.4f, 0.0f, 0.75f))
        .Finite("blurWidth", blurWidth, 1.0f);
    // CheckResources has to stay first in this condition, since it fills in the materials that the
    // Alive tests then look at. If one is absent, the frame is handed on without bloom.
    if (!CheckResources() || !Alive(screenBlend) || !Alive(lensFlareMaterial) || !Alive(vignetteMaterial) ||
        !Alive(separableBlurMaterial) || !Alive(addBrightStuffBlendOneOneMaterial) ||
        !Alive(hollywoodFlaresMaterial) || !Alive(brightPassFilterMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    doHdr = BloomRendersHdr(*this, source);
    // The result doubles as the pass number of screenBlend in the last blit. HDR forces 1 because
    // the screen formula breaks down above 1: two inputs of 2 give 1 - (1 - 2) * (1 - 2) = 0.
    // Without HDR, only a stored 0 selects screen.
    const int32_t realBlendMode = doHdr ? 1 : (static_cast<int32_t>(screenBlendMode) == 0 ? 0 : 1);
    // Half-float channels can hold values above 1, which HDR bloom depends on.
    const RenderTextureFormat rtFormat = doHdr ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::Default;
    // Integer division would turn a source side of 1 to 3 pixels into a quarter size of 0, which
    // is no valid texture size.
    const int32_t w2 = AtLeastOne(source->get_width() / 2), h2 = AtLeastOne(source->get_height() / 2);
    const int32_t w4 = AtLeastOne(source->get_width() / 4), h4 = AtLeastOne(source->get_height() / 4);
    // Horizontal offsets are divided by this so that the blur reaches equally far both ways in
    // pixels. At 1920 by 1080 it is about 1.78.
    const float widthOverHeight =
        static_cast<float>(source->get_width()) / static_cast<float>(source->get_height() > 0 ? source->get_height() : 1);

    Ref<RenderTexture> halfRezColor = RenderTexture::GetTemporary(w2, h2, 0, rtFormat);
    Ref<RenderTexture> quarterRezColor = RenderTexture::GetTemporary(w4, h4, 0, rtFormat);
    Ref<RenderTexture> secondQuarterRezColor = RenderTexture::GetTemporary(w4, h4, 0, rtFormat);
    Ref<RenderTexture> thirdQuarterRezColor = RenderTexture::GetTemporary(w4, h4, 0, rtFormat);
    // If even one buffer is missing, those that were obtained are given back before leaving, as
    // temporaries are not returned by themselves.
    if (!halfRezColor || !quarterRezColor || !secondQuarterRezColor || !thirdQuarterRezColor)
    {
        for (const Ref<RenderTexture>& rt : {halfRezColor, quarterRezColor, secondQuarterRezColor, thirdQuarterRezColor})
            if (rt)
                RenderTexture::ReleaseTemporary(rt);
        PassThrough(source, destination);
        return;
    }
    // Two halvings instead of one jump to a quarter, so the pixels in between are averaged in
    // stages and small highlights flicker less.
    Graphics::Blit(source, halfRezColor, screenBlend, 2);
    Graphics::Blit(halfRezColor, quarterRezColor, screenBlend, 2);
    RenderTexture::ReleaseTemporary(halfRezColor);

    BrightFilter(bloomThreshhold, useSrcAlphaAsMask, quarterRezColor, secondQuarterRezColor);
    // The contents have been read for the last time, and the buffer is next used as a blit target.
    // Every DiscardContents in this method relies on that order, so check it when moving a blit.
    quarterRezColor->DiscardContents();

    // At least one round is required, because the loop is what moves the filtered image from
    // secondQuarterRezColor into quarterRezColor. With none, the final blend would read a
    // discarded buffer. The correction is written to the field itself, whereas the upper bound
    // below affects only a local.
    if (bloomBlurIterations < 1)
        bloomBlurIterations = 1;
    const Ref<String> offsets = Name("offsets");
    const int32_t iterations = BoundedIterations(bloomBlurIterations);
    for (int32_t iter = 0; iter < iterations; ++iter)
    {
        // Each round reaches further than the one before: with sepBlurSpread at 1.5 the spreads
        // are 1.5, 2.25 and 3.
        const float spread = (1.0f + iter * 0.5f) * sepBlurSpread;
        separableBlurMaterial->SetVector(offsets, Vector4(0, spread * kUnit, 0, 0));
        // The first round reads the threshold result, later ones the previous round's output. From
        // the second round on, src is also the buffer written at the end of the round, so the
        // vertical blur has to go through thirdQuarterRezColor.
        Ref<RenderTexture> src = iter == 0 ? secondQuarterRezColor : quarterRezColor;
        Graphics::Blit(src, thirdQuarterRezColor, separableBlurMaterial);
        src->DiscardContents();
        separableBlurMaterial->SetVector(offsets, Vector4(spread / widthOverHeight * kUnit, 0, 0, 0));
        Graphics::Blit(thirdQuarterRezColor, quarterRezColor, separableBlurMaterial);
        thirdQuarterRezColor->DiscardContents();
    }

    // On entry quarterRezColor holds the blurred bloom and the other two buffers are free. Each
    // branch must leave its result in quarterRezColor.
    if (lensflares)
    {
        if (lensflareMode == LensflareStyle34::Ghosting)
        {
            // The flare threshold is applied to the blurred bloom, not to the source, and the
            // alpha mask weight is fixed at 0 instead of taken from the field.
            BrightFilter(lensflareThreshhold, 0.0f, quarterRezColor, thirdQuarterRezColor);
            quarterRezColor->DiscardContents();
            Vignette(0.975f, thirdQuarterRezColor, secondQuarterRezColor);
            thirdQuarterRezColor->DiscardContents();
            BlendFlares(secondQuarterRezColor, quarterRezColor);
            secondQuarterRezColor->DiscardContents();
        }
        else
        {
            // The default threshold of 0.3 gives a scale of 1 / 0.7, about 1.43.
            hollywoodFlaresMaterial->SetVector(Name("_Threshhold"),
                                               Vector4(lensflareThreshhold, 1.0f / (1.0f - lensflareThreshhold), 0, 0));
            // Alpha acts as a strength here and also multiplies itself: the default flareColorA at
            // intensity 1 becomes (0.3, 0.3, 0.6, 0.5625).
            hollywoodFlaresMaterial->SetVector(Name("tintColor"),
                                               Vector4(flareColorA) * flareColorA.a * lensflareIntensity);
            // The streaks start from the quarter-size bloom image.
            Graphics::Blit(quarterRezColor, secondQuarterRezColor, hollywoodFlaresMaterial, 2);
            // quarterRezColor is deliberately not the one discarded after this read, since the
            // streaks are added on top of the bloom it holds.
            thirdQuarterRezColor->DiscardContents();
            Graphics::Blit(secondQuarterRezColor, thirdQuarterRezColor, hollywoodFlaresMaterial, 3);
            secondQuarterRezColor->DiscardContents();
            // Only x is set, so the streaks run sideways. The offset stays in force for the three
            // stretch passes, whose widths double each time: 3.5, 7 and 14 by default. Their odd
            // number leaves the result in secondQuarterRezColor.
            hollywoodFlaresMaterial->SetVector(offsets, Vector4(sepBlurSpread / widthOverHeight * kUnit, 0, 0, 0));
            const Ref<String> stretch = Name("stretchWidth");
            hollywoodFlaresMaterial->SetFloat(stretch, hollyStretchWidth);
            Graphics::Blit(thirdQuarterRezColor, secondQuarterRezColor, hollywoodFlaresMaterial, 1);
            thirdQuarterRezColor->DiscardContents();
            hollywoodFlaresMaterial->SetFloat(stretch, hollyStretchWidth * 2.0f);
            Graphics::Blit(secondQuarterRezColor, thirdQuarterRezColor, hollywoodFlaresMaterial, 1);
            secondQuarterRezColor->DiscardContents();
            hollywoodFlaresMaterial->SetFloat(stretch, hollyStretchWidth * 4.0f);
            Graphics::Blit(thirdQuarterRezColor, secondQuarterRezColor, hollywoodFlaresMaterial, 1);
            thirdQuarterRezColor->DiscardContents();
            const int32_t streakIterations = BoundedIterations(hollywoodFlareBlurIterations);
            // Both blits blur horizontally with the same offset, which smooths the streaks without
            // thickening them. Two blits per round bring the image back to secondQuarterRezColor,
            // so zero rounds also work here, unlike in the bloom loop.
            for (int32_t iter = 0; iter < streakIterations; ++iter)
            {
                const Vector4 o(hollyStretchWidth * 2.0f / widthOverHeight * kUnit, 0, 0, 0);
                separableBlurMaterial->SetVector(offsets, o);
                Graphics::Blit(secondQuarterRezColor, thirdQuarterRezColor, separableBlurMaterial);
                secondQuarterRezColor->DiscardContents();
                separableBlurMaterial->SetVector(offsets, o);
                Graphics::Blit(thirdQuarterRezColor, secondQuarterRezColor, separableBlurMaterial);
                thirdQuarterRezColor->DiscardContents();
            }
            // Streaks alone go straight onto the bloom. Any other mode that gets here, Combined
            // included, first turns them into ghosts.
            if (lensflareMode == LensflareStyle34::Anamorphic)
                AddTo(1.0f, secondQuarterRezColor, quarterRezColor);
            else
            {
                Vignette(1.0f, secondQuarterRezColor, thirdQuarterRezColor);
                secondQuarterRezColor->DiscardContents();
                BlendFlares(thirdQuarterRezColor, secondQuarterRezColor);
                thirdQuarterRezColor->DiscardContents();
                AddTo(1.0f, secondQuarterRezColor, quarterRezColor);
            }
            secondQuarterRezColor->DiscardContents();
        }
    }

    screenBlend->SetFloat(Name("_Intensity"), bloomIntensity);
    // Has to come after the flares, because Vignette may have put the mask in this slot.
    screenBlend->SetTexture(Name("_ColorBuffer"), source);
    Graphics::Blit(quarterRezColor, destination, screenBlend, realBlendMode);
    // halfRezColor was already returned after the downsampling, so just these three remain.
    RenderTexture::ReleaseTemporary(quarterRezColor);
    RenderTexture::ReleaseTemporary(secondQuarterRezColor);
    RenderTexture::ReleaseTemporary(thirdQuarterRezColor);
}
} // namespace standard_assets

using namespace objrt::attrs;

// The names and numbers repeat the C++ enum by hand, here and in the three registrations below,
// and must be kept equal to it.
OBJRT_REGISTER(standard_assets::BloomAndLensFlares::LensflareStyle34, "", "LensflareStyle34")
{
    c.Nested<standard_assets::BloomAndLensFlares>();
    c.Enum({{"Ghosting", 0}, {"Anamorphic", 1}, {"Combined", 2}});
}
OBJRT_REGISTER(standard_assets::BloomAndLensFlares::TweakMode34, "", "TweakMode34")
{
    c.Nested<standard_assets::BloomAndLensFlares>();
    c.Enum({{"Basic", 0}, {"Complex", 1}});
}
OBJRT_REGISTER(standard_assets::BloomAndLensFlares::HDRBloomMode, "", "HDRBloomMode")
{
    c.Nested<standard_assets::BloomAndLensFlares>();
    c.Enum({{"Auto", 0}, {"On", 1}, {"Off", 2}});
}
OBJRT_REGISTER(standard_assets::BloomAndLensFlares::BloomScreenBlendMode, "", "BloomScreenBlendMode")
{
    c.Nested<standard_assets::BloomAndLensFlares>();
    c.Enum({{"Screen", 0}, {"Add", 1}});
}

// Shaders and settings are public, while the materials and doHdr are marked NotSerialized because
// OnRenderImage sets them up afresh. A field added to the class needs its own line here to be
// known by name.
OBJRT_REGISTER(standard_assets::BloomAndLensFlares, "", "BloomAndLensFlares")
{
    using T = standard_assets::BloomAndLensFlares;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Bloom and Glow/BloomAndFlares (3.5, Deprecated)"));
    });
    c.Field("tweakMode", &T::tweakMode, Public);
    c.Field("screenBlendMode", &T::screenBlendMode, Public);
    c.Field("hdr", &T::hdr, Public);
    c.Field("doHdr", &T::doHdr, Private | NotSerialized);
    c.Field("sepBlurSpread", &T::sepBlurSpread, Public);
    c.Field("useSrcAlphaAsMask", &T::useSrcAlphaAsMask, Public);
    c.Field("bloomIntensity", &T::bloomIntensity, Public);
    c.Field("bloomThreshhold", &T::bloomThreshhold, Public);
    c.Field("bloomBlurIterations", &T::bloomBlurIterations, Public);
    c.Field("lensflares", &T::lensflares, Public);
    c.Field("hollywoodFlareBlurIterations", &T::hollywoodFlareBlurIterations, Public);
    c.Field("lensflareMode", &T::lensflareMode, Public);
    c.Field("hollyStretchWidth", &T::hollyStretchWidth, Public);
    c.Field("lensflareIntensity", &T::lensflareIntensity, Public);
    c.Field("lensflareThreshhold", &T::lensflareThreshhold, Public);
    c.Field("flareColorA", &T::flareColorA, Public);
    c.Field("flareColorB", &T::flareColorB, Public);
    c.Field("flareColorC", &T::flareColorC, Public);
    c.Field("flareColorD", &T::flareColorD, Public);
    c.Field("blurWidth", &T::blurWidth, Public);
    c.Field("lensFlareVignetteMask", &T::lensFlareVignetteMask, Public);
    c.Field("lensFlareShader", &T::lensFlareShader, Public);
    c.Field("lensFlareMaterial", &T::lensFlareMaterial, Private | NotSerialized);
    c.Field("vignetteShader", &T::vignetteShader, Public);
    c.Field("vignetteMaterial", &T::vignetteMaterial, Private | NotSerialized);
    c.Field("separableBlurShader", &T::separableBlurShader, Public);
    c.Field("separableBlurMaterial", &T::separableBlurMaterial, Private | NotSerialized);
    c.Field("addBrightStuffOneOneShader", &T::addBrightStuffOneOneShader, Public);
    c.Field("addBrightStuffBlendOneOneMaterial", &T::addBrightStuffBlendOneOneMaterial, Private | NotSerialized);
    c.Field("screenBlendShader", &T::screenBlendShader, Public);
    c.Field("screenBlend", &T::screenBlend, Private | NotSerialized);
    c.Field("hollywoodFlaresShader", &T::hollywoodFlaresShader, Public);
    c.Field("hollywoodFlaresMaterial", &T::hollywoodFlaresMaterial, Private | NotSerialized);
    c.Field("brightPassFilterShader", &T::brightPassFilterShader, Public);
    c.Field("brightPassFilterMaterial", &T::brightPassFilterMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
    // The four helpers are registered as private although the C++ class declares them public.
    c.Method("AddTo", &T::AddTo, Private | Virtual);
    c.Method("BlendFlares", &T::BlendFlares, Private | Virtual);
    c.Method("BrightFilter", &T::BrightFilter, Private | Virtual);
    c.Method("Vignette", &T::Vignette, Private | Virtual);
}
