/*
 * Adds a glow around bright areas and, if wanted, lens flares. OnRenderImage shrinks the source to
 * a quarter of its size, keeps what exceeds a threshold, blurs it in several rounds, adds flares
 * to it and blends the result over the source. Work moves between a few quarter-size textures, and
 * secondQuarterRezColor carries the bloom from one stage to the next. A frame-local holder owns
 * the temporaries and returns them on each way out. The destination is written in the last step,
 * so a failed allocation can still fall back to the plain source.
 */
#include "api/standard-assets/effects/Bloom.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Camera.h"
#include "api/GL.h"
#include "api/Graphics.h"
#include "api/YieldInstructions.h"
#include "api/standard-assets/effects/BloomHdr.h"
#include "api/standard-assets/effects/OptimizedBlur.h"

#include <cmath>

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Blur offsets are given in this unit as a fraction of the image, so the width of the glow does
// not depend on the resolution. A spread of 2.5 gives 2.5 / 512, or about 0.0049 of the image
// height.
constexpr float kUnit = 1.0f / 512.0f;
// The smallest positive normal float. Comparing with it turns the flares off for an intensity of 0
// or below.
constexpr float kFloatMin = 1.17549435e-38f;

// Each call makes a new managed string, which is why names needed inside loops are kept in a local
// below.
Ref<String> Name(const char* text)
{
    return String::NewUtf8(text);
}

// Every temporary goes back to the pool when the frame ends, however it ends. The
// list is a managed array held from this frame's stack, where the collector looks.
struct Temporaries
{
    // OnRenderImage holds at most three textures at a time, so the slots leave room for further
    // stages.
    static constexpr int32_t kSlots = 8;
    Ref<objrt::Array<Ref<RenderTexture>>> held = objrt::Array<Ref<RenderTexture>>::New(kSlots);
    // Returns what is still held, both at the normal end and when an exception unwinds the frame.
    // Slots emptied by Release are null and are skipped.
    ~Temporaries()
    {
        for (int32_t i = 0; i < kSlots; ++i)
            if ((*held)[i])
                RenderTexture::ReleaseTemporary((*held)[i]);
    }
    // Looks for a free slot before allocating, so a texture is not created without a place that
    // will release it. A full list and a failed allocation end the same way, with Unavailable
    // thrown, and callers need no null check.
    Ref<RenderTexture> Get(int32_t w, int32_t h, RenderTextureFormat format)
    {
        for (int32_t i = 0; i < kSlots; ++i)
            if (!(*held)[i])
            {
                // The 0 asks for no depth buffer, since these textures are targets of full-screen
                // blits.
                Ref<RenderTexture> rt = RenderTexture::GetTemporary(w, h, 0, format);
                if (!rt)
                    throw Unavailable{};
                (*held)[i] = rt;
                return rt;
            }
        throw Unavailable{};
    }
    // Finds the slot by identity and empties it first, so the destructor can't return the same
    // texture a second time. A texture that is not in the list is left alone.
    void Release(Ref<RenderTexture> rt)
    {
        for (int32_t i = 0; i < kSlots; ++i)
            if ((*held)[i].Raw() == rt.Raw())
            {
                (*held)[i] = nullptr;
                RenderTexture::ReleaseTemporary(rt);
                return;
            }
    }
    // Carries no data. It leads from a failed Get to the handler in OnRenderImage, which shows the
    // source unchanged.
    struct Unavailable
    {
    };
};

// Clears the colour to transparent black and leaves depth alone. The texture remains the active
// render target afterwards.
void ClearTo(Ref<RenderTexture> rt)
{
    Graphics::SetRenderTarget(rt);
    GL::Clear(false, true, Color(0, 0, 0, 0));
}
} // namespace

// The float and colour defaults are the same as the fallbacks listed in OnRenderImage, so a value
// that is not finite returns to its default. The flares are off at first because their intensity
// is 0.
void Bloom::ctor()
{
    PostEffectsBase::ctor();
    supportHDRTextures = true;
    isSupported = true;
    tweakMode = TweakMode::Basic;
    screenBlendMode = BloomScreenBlendMode::Add;
    hdr = HDRBloomMode::Auto;
    doHdr = false;
    sepBlurSpread = 2.5f;
    quality = BloomQuality::High;
    bloomIntensity = 0.5f;
    bloomThreshhold = 0.5f;
    bloomThreshholdColor = Color(1, 1, 1, 1);
    bloomBlurIterations = 2;
    hollywoodFlareBlurIterations = 2;
    flareRotation = 0.0f;
    lensflareMode = LensFlareStyle::Anamorphic;
    hollyStretchWidth = 2.5f;
    lensflareIntensity = 0.0f;
    lensflareThreshhold = 0.3f;
    lensFlareSaturation = 0.75f;
    flareColorA = Color(0.4f, 0.4f, 0.8f, 0.75f);
    flareColorB = Color(0.4f, 0.8f, 0.8f, 0.75f);
    flareColorC = Color(0.8f, 0.4f, 0.8f, 0.75f);
    flareColorD = Color(0.8f, 0.4f, 0.0f, 0.75f);
    blurWidth = 1.0f;
}

// Requests all four materials before looking at isSupported, so one failing shader does not keep
// the others from being prepared. It runs on each frame, and the existing materials are passed in
// again.
bool Bloom::CheckResources()
{
    CheckSupport(false);
    screenBlend = CheckShaderAndCreateMaterial(screenBlendShader, screenBlend);
    lensFlareMaterial = CheckShaderAndCreateMaterial(lensFlareShader, lensFlareMaterial);
    blurAndFlaresMaterial = CheckShaderAndCreateMaterial(blurAndFlaresShader, blurAndFlaresMaterial);
    brightPassFilterMaterial = CheckShaderAndCreateMaterial(brightPassFilterShader, brightPassFilterMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

// Draws on top of what the target already holds, so the old contents must be kept; the mark tells
// the engine that this is intended. The intensity stays set on the shared material, and later
// users of screenBlend have to set their own.
void Bloom::AddTo(float intensity_, Ref<RenderTexture> from, Ref<RenderTexture> to)
{
    screenBlend->SetFloat(Name("_Intensity"), intensity_);
    to->MarkRestoreExpected();
    Graphics::Blit(from, to, screenBlend, 9);
}

// Scales the four flare colours by the intensity before drawing over the target. With an intensity
// of 0.5, a red of 0.4 reaches the shader as 0.2, and alpha is scaled in the same way.
void Bloom::BlendFlares(Ref<RenderTexture> from, Ref<RenderTexture> to)
{
    lensFlareMaterial->SetVector(Name("colorA"), Vector4(flareColorA) * lensflareIntensity);
    lensFlareMaterial->SetVector(Name("colorB"), Vector4(flareColorB) * lensflareIntensity);
    lensFlareMaterial->SetVector(Name("colorC"), Vector4(flareColorC) * lensflareIntensity);
    lensFlareMaterial->SetVector(Name("colorD"), Vector4(flareColorD) * lensflareIntensity);
    to->MarkRestoreExpected();
    Graphics::Blit(from, to, lensFlareMaterial);
}

// One threshold for the whole colour, handled by pass 0. The overload below takes a threshold for
// each channel and uses pass 1.
void Bloom::BrightFilter(float thresh, Ref<RenderTexture> from, Ref<RenderTexture> to)
{
    brightPassFilterMaterial->SetVector(Name("_Threshhold"), Vector4(thresh, thresh, thresh, thresh));
    Graphics::Blit(from, to, brightPassFilterMaterial, 0);
}

void Bloom::BrightFilter(Color threshColor, Ref<RenderTexture> from, Ref<RenderTexture> to)
{
    brightPassFilterMaterial->SetVector(Name("_Threshhold"), Vector4(threshColor));
    Graphics::Blit(from, to, brightPassFilterMaterial, 1);
}

// Applies the mask on the way from one texture to the other, or in place when both are the same.
// In place, no source is bound, because a blit can't read the texture it writes, and a different
// pass is used. Without a mask, the in-place call has nothing to do and the other one is a plain
// copy.
void Bloom::Vignette(Ref<RenderTexture> from, Ref<RenderTexture> to)
{
    const bool same = from.Raw() == to.Raw();
    if (Alive(lensFlareVignetteMask))
    {
        screenBlend->SetTexture(Name("_ColorBuffer"), lensFlareVignetteMask);
        to->MarkRestoreExpected();
        Graphics::Blit(same ? nullptr : from, to, screenBlend, same ? 7 : 3);
    }
    else if (!same)
    {
        ClearTo(to);
        Graphics::Blit(from, to);
    }
}

void Bloom::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues("Bloom")
        .Finite("sepBlurSpread", sepBlurSpread, 2.5f)
        .Finite("bloomIntensity", bloomIntensity, 0.5f)
        .Finite("bloomThreshhold", bloomThreshhold, 0.5f)
        .Finite("bloomThreshholdColor", bloomThreshholdColor, Color(1, 1, 1, 1))
        .Finite("flareRotation", flareRotation, 0.0f)
        .Finite("hollyStretchWidth", hollyStretchWidth, 2.5f)
        .Finite("lensflareIntensity", lensflareIntensity, 0.0f)
        .Finite("lensflareThreshhold", lensflareThreshhold, 0.3f)
        .Finite("lensFlareSaturation", lensFlareSaturation, 0.75f)
        .Finite("flareColorA", flareColorA, Color(0.4f, 0.4f, 0.8f, 0.75f))
        .Finite("flareColorB", flareColorB, Color(0.4f, 0.8f, 0.8f, 0.75f))
        .Finite("flareColorC", flareColorC, Color(0.8f, 0.4f, 0.8f, 0.75f))
        .Finite("flareColorD", flareColorD, Color(0.8f, 0.4f, 0.0f, 0.75f))
        .Finite("blurWidth", blurWidth, 1.0f);
    // CheckResources reports general support, so each material is tested as well before the passes
    // below use it.
    if (!CheckResources() || !Alive(screenBlend) || !Alive(lensFlareMaterial) || !Alive(blurAndFlaresMaterial) ||
        !Alive(brightPassFilterMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    doHdr = BloomRendersHdr(*this, source);
    // The result is the index of the final blending pass. Screen blending works for values up to
    // 1, so an HDR frame uses Add even when Screen is chosen; otherwise 0 stays 0 and other values
    // become 1.
    const int32_t realBlendMode = doHdr ? 1 : (static_cast<int32_t>(screenBlendMode) == 0 ? 0 : 1);
    const RenderTextureFormat rtFormat = doHdr ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::Default;

    // A 1920 by 1080 source gives 960 by 540 and 480 by 270. For a source one pixel high the
    // division gives 0, which is raised to 1.
    const int32_t rtW2 = AtLeastOne(source->get_width() / 2), rtH2 = AtLeastOne(source->get_height() / 2);
    const int32_t rtW4 = AtLeastOne(source->get_width() / 4), rtH4 = AtLeastOne(source->get_height() / 4);
    // Horizontal offsets are divided by this ratio so that the blur reaches equally far in both
    // directions on screen. The height is replaced by 1 if it is not positive, to avoid dividing
    // by 0.
    const float widthOverHeight =
        static_cast<float>(source->get_width()) / static_cast<float>(source->get_height() > 0 ? source->get_height() : 1);
    const bool high = quality == BloomQuality::High;

    // Declared outside the try block, so the handler runs before the remaining textures are
    // returned.
    Temporaries temps;
    try
    {
        Ref<RenderTexture> quarterRezColor = temps.Get(rtW4, rtH4, rtFormat);
        Ref<RenderTexture> halfRezColorDown = temps.Get(rtW2, rtH2, rtFormat);
        // High quality filters at each reduction and adds a smoothing step at quarter size. The
        // cheap path uses a plain copy for the first reduction. Both leave the small picture in
        // quarterRezColor.
        if (high)
        {
            Graphics::Blit(source, halfRezColorDown, screenBlend, 2);
            Ref<RenderTexture> rtDown4 = temps.Get(rtW4, rtH4, rtFormat);
            Graphics::Blit(halfRezColorDown, rtDown4, screenBlend, 2);
            Graphics::Blit(rtDown4, quarterRezColor, screenBlend, 6);
            temps.Release(rtDown4);
        }
        else
        {
            Graphics::Blit(source, halfRezColorDown);
            Graphics::Blit(halfRezColorDown, quarterRezColor, screenBlend, 6);
        }
        temps.Release(halfRezColorDown);

        Ref<RenderTexture> secondQuarterRezColor = temps.Get(rtW4, rtH4, rtFormat);
        // The colour weights the threshold for each channel: the default white times 0.5 gives 0.5
        // throughout, while a red of 0.2 would lower the red limit to 0.1.
        BrightFilter(Color(bloomThreshholdColor.r * bloomThreshhold, bloomThreshholdColor.g * bloomThreshhold,
                           bloomThreshholdColor.b * bloomThreshhold, bloomThreshholdColor.a * bloomThreshhold),
                     quarterRezColor, secondQuarterRezColor);

        // The limited value is written back to the field, so 0 becomes 1 and 20 becomes 10 for
        // later frames too. At least one round is needed in high quality, because the first round
        // replaces the unfiltered picture in quarterRezColor with bloom.
        bloomBlurIterations = bloomBlurIterations < 1 ? 1 : (bloomBlurIterations > 10 ? 10 : bloomBlurIterations);
        const Ref<String> offsets = Name("_Offsets");
        for (int32_t iter = 0; iter < bloomBlurIterations; ++iter)
        {
            // The spread widens with each round: with the default of 2.5 it is 2.5 in the first
            // round and 3.125 in the second.
            const float spread = (1.0f + iter * 0.25f) * sepBlurSpread;
            Ref<RenderTexture> blur4 = temps.Get(rtW4, rtH4, rtFormat);
            blurAndFlaresMaterial->SetVector(offsets, Vector4(0, spread * kUnit, 0, 0));
            Graphics::Blit(secondQuarterRezColor, blur4, blurAndFlaresMaterial, 4);
            // The old input is released as soon as the blit has read it, and the new texture takes
            // over its name. After each half of the round secondQuarterRezColor is thus the latest
            // result, and at most one extra texture is in use.
            temps.Release(secondQuarterRezColor);
            secondQuarterRezColor = blur4;
            blur4 = temps.Get(rtW4, rtH4, rtFormat);
            // At a ratio of 16 to 9, a spread of 2.5 gives about 0.0027 of the width. On a 1920 by
            // 1080 frame that is roughly 5.3 pixels, the same distance as the vertical step.
            blurAndFlaresMaterial->SetVector(offsets, Vector4(spread / widthOverHeight * kUnit, 0, 0, 0));
            Graphics::Blit(secondQuarterRezColor, blur4, blurAndFlaresMaterial, 4);
            temps.Release(secondQuarterRezColor);
            secondQuarterRezColor = blur4;
            if (high)
            {
                // High quality gathers the result of each round in quarterRezColor. The first
                // round overwrites what the reduction left there, and later rounds are combined
                // with the contents, which must therefore be preserved.
                if (iter == 0)
                {
                    ClearTo(quarterRezColor);
                    Graphics::Blit(secondQuarterRezColor, quarterRezColor);
                }
                else
                {
                    quarterRezColor->MarkRestoreExpected();
                    Graphics::Blit(secondQuarterRezColor, quarterRezColor, screenBlend, 10);
                }
            }
        }
        if (high)
        {
            // Brings the gathered rounds back into secondQuarterRezColor. Both qualities then
            // continue with the bloom in the same texture, and quarterRezColor is free to serve as
            // scratch space for the flares.
            ClearTo(secondQuarterRezColor);
            Graphics::Blit(quarterRezColor, secondQuarterRezColor, screenBlend, 6);
        }

        if (lensflareIntensity > kFloatMin)
        {
            Ref<RenderTexture> rtFlares4 = temps.Get(rtW4, rtH4, rtFormat);
            if (lensflareMode == LensFlareStyle::Ghosting)
            {
                BrightFilter(lensflareThreshhold, secondQuarterRezColor, rtFlares4);
                if (high)
                {
                    // The offset is one and a half pixels of the quarter-size texture, first
                    // vertical and then horizontal. At a height of 270 it is 1.5 / 270, or about
                    // 0.0056. The second blit brings the result back into rtFlares4, where the
                    // next step expects it.
                    blurAndFlaresMaterial->SetVector(
                        offsets, Vector4(0, 1.5f / static_cast<float>(quarterRezColor->get_height()), 0, 0));
                    ClearTo(quarterRezColor);
                    Graphics::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 4);
                    blurAndFlaresMaterial->SetVector(
                        offsets, Vector4(1.5f / static_cast<float>(quarterRezColor->get_width()), 0, 0, 0));
                    ClearTo(rtFlares4);
                    Graphics::Blit(quarterRezColor, rtFlares4, blurAndFlaresMaterial, 4);
                }
                Vignette(rtFlares4, rtFlares4);
                BlendFlares(rtFlares4, secondQuarterRezColor);
            }
            else
            {
                // The rotation is in radians and becomes a direction for the streaks. An angle of
                // 0 gives (1, 0), so they run horizontally.
                const float c = std::cos(flareRotation), s = std::sin(flareRotation);
                const float stretchWidth = hollyStretchWidth / widthOverHeight * kUnit;
                blurAndFlaresMaterial->SetVector(offsets, Vector4(c, s, 0, 0));
                blurAndFlaresMaterial->SetVector(Name("_Threshhold"), Vector4(lensflareThreshhold, 1, 0, 0));
                // The colour is multiplied by its own alpha and by the intensity. The default red
                // of 0.4 with an alpha of 0.75 gives 0.3 at an intensity of 1.
                blurAndFlaresMaterial->SetVector(Name("_TintColor"),
                                                 Vector4(flareColorA) * flareColorA.a * lensflareIntensity);
                blurAndFlaresMaterial->SetFloat(Name("_Saturation"), lensFlareSaturation);
                const Ref<String> stretch = Name("_StretchWidth");
                // The streaks start from the quarter-size bloom image.
                quarterRezColor->DiscardContents();
                Graphics::Blit(secondQuarterRezColor, quarterRezColor, blurAndFlaresMaterial, 2);
                rtFlares4->DiscardContents();
                Graphics::Blit(quarterRezColor, rtFlares4, blurAndFlaresMaterial, 3);
                // From here on the offsets are a step along the streak direction and no longer the
                // bare direction, so this must follow the two blits above.
                blurAndFlaresMaterial->SetVector(offsets, Vector4(c * stretchWidth, s * stretchWidth, 0, 0));
                // Three stretching passes follow with the width doubled each time, 2.5, 5 and 10
                // by default. They alternate between the two textures and finish in
                // quarterRezColor. Each target is fully overwritten, so its old contents are
                // discarded beforehand.
                blurAndFlaresMaterial->SetFloat(stretch, hollyStretchWidth);
                quarterRezColor->DiscardContents();
                Graphics::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 1);
                blurAndFlaresMaterial->SetFloat(stretch, hollyStretchWidth * 2.0f);
                rtFlares4->DiscardContents();
                Graphics::Blit(quarterRezColor, rtFlares4, blurAndFlaresMaterial, 1);
                blurAndFlaresMaterial->SetFloat(stretch, hollyStretchWidth * 4.0f);
                quarterRezColor->DiscardContents();
                Graphics::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 1);
                const int32_t streakIterations = BoundedIterations(hollywoodFlareBlurIterations);
                // Each round makes two blits, there and back, so the streaks end in
                // quarterRezColor for any number of rounds, including 0.
                for (int32_t iter = 0; iter < streakIterations; ++iter)
                {
                    const float w = hollyStretchWidth * 2.0f / widthOverHeight * kUnit;
                    blurAndFlaresMaterial->SetVector(offsets, Vector4(c * w, s * w, 0, 0));
                    rtFlares4->DiscardContents();
                    Graphics::Blit(quarterRezColor, rtFlares4, blurAndFlaresMaterial, 4);
                    blurAndFlaresMaterial->SetVector(offsets, Vector4(c * w, s * w, 0, 0));
                    quarterRezColor->DiscardContents();
                    Graphics::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 4);
                }
                // Anamorphic adds the streaks alone. The other branch also draws the coloured
                // flares over the streaks in quarterRezColor, using a masked copy as input, and
                // then adds both to the bloom in one step.
                if (lensflareMode == LensFlareStyle::Anamorphic)
                    AddTo(1.0f, quarterRezColor, secondQuarterRezColor);
                else
                {
                    Vignette(quarterRezColor, rtFlares4);
                    BlendFlares(rtFlares4, quarterRezColor);
                    AddTo(1.0f, quarterRezColor, secondQuarterRezColor);
                }
            }
            temps.Release(rtFlares4);
        }

        // Must come after the flares: AddTo and Vignette use the same material and leave their own
        // intensity and mask texture in these two properties.
        screenBlend->SetFloat(Name("_Intensity"), bloomIntensity);
        screenBlend->SetTexture(Name("_ColorBuffer"), source);
        if (high)
        {
            // High quality enlarges in two steps, first to half size and then to the destination,
            // for a smoother result. Cheap quality goes straight from quarter size.
            Ref<RenderTexture> halfRezColorUp = temps.Get(rtW2, rtH2, rtFormat);
            Graphics::Blit(secondQuarterRezColor, halfRezColorUp);
            Graphics::Blit(halfRezColorUp, destination, screenBlend, realBlendMode);
            temps.Release(halfRezColorUp);
        }
        else
            Graphics::Blit(secondQuarterRezColor, destination, screenBlend, realBlendMode);
    }
    catch (const Temporaries::Unavailable&)
    {
        // The last allocation comes before the first write to the destination, so no partly
        // finished picture is overwritten here.
        PassThrough(source, destination);
    }
}
} // namespace standard_assets

using namespace objrt::attrs;

// OnRenderImage tests for Ghosting and Anamorphic, and a value that is neither is handled like
// Combined.
OBJRT_REGISTER(standard_assets::Bloom::LensFlareStyle, "", "LensFlareStyle")
{
    c.Nested<standard_assets::Bloom>();
    c.Enum({{"Ghosting", 0}, {"Anamorphic", 1}, {"Combined", 2}});
}
OBJRT_REGISTER(standard_assets::Bloom::TweakMode, "", "TweakMode")
{
    c.Nested<standard_assets::Bloom>();
    c.Enum({{"Basic", 0}, {"Complex", 1}});
}
// Auto leaves the decision to BloomRendersHdr, whose answer is kept in doHdr for the frame.
OBJRT_REGISTER(standard_assets::Bloom::HDRBloomMode, "", "HDRBloomMode")
{
    c.Nested<standard_assets::Bloom>();
    c.Enum({{"Auto", 0}, {"On", 1}, {"Off", 2}});
}
// The numbers match the indices of the final blending passes, so they can't be reordered without
// changing the picture.
OBJRT_REGISTER(standard_assets::Bloom::BloomScreenBlendMode, "", "BloomScreenBlendMode")
{
    c.Nested<standard_assets::Bloom>();
    c.Enum({{"Screen", 0}, {"Add", 1}});
}
// The code compares with High, so another value acts as Cheap.
OBJRT_REGISTER(standard_assets::Bloom::BloomQuality, "", "BloomQuality")
{
    c.Nested<standard_assets::Bloom>();
    c.Enum({{"Cheap", 0}, {"High", 1}});
}

// Public fields hold the settings and shaders. The materials and doHdr are worked out again while
// rendering, so they are private and not serialized.
OBJRT_REGISTER(standard_assets::Bloom, "", "Bloom")
{
    using T = standard_assets::Bloom;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    // Rendering callbacks reach components on a camera's object, so a Camera is required beside
    // this one.
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>(
        [] { return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Image Effects/Bloom and Glow/Bloom")); });
    c.Field("tweakMode", &T::tweakMode, Public);
    c.Field("screenBlendMode", &T::screenBlendMode, Public);
    c.Field("hdr", &T::hdr, Public);
    c.Field("doHdr", &T::doHdr, Private | NotSerialized);
    c.Field("sepBlurSpread", &T::sepBlurSpread, Public);
    c.Field("quality", &T::quality, Public);
    c.Field("bloomIntensity", &T::bloomIntensity, Public);
    c.Field("bloomThreshhold", &T::bloomThreshhold, Public);
    c.Field("bloomThreshholdColor", &T::bloomThreshholdColor, Public);
    c.Field("bloomBlurIterations", &T::bloomBlurIterations, Public);
    c.Field("hollywoodFlareBlurIterations", &T::hollywoodFlareBlurIterations, Public);
    c.Field("flareRotation", &T::flareRotation, Public);
    c.Field("lensflareMode", &T::lensflareMode, Public);
    c.Field("hollyStretchWidth", &T::hollyStretchWidth, Public);
    c.Field("lensflareIntensity", &T::lensflareIntensity, Public);
    c.Field("lensflareThreshhold", &T::lensflareThreshhold, Public);
    c.Field("lensFlareSaturation", &T::lensFlareSaturation, Public);
    c.Field("flareColorA", &T::flareColorA, Public);
    c.Field("flareColorB", &T::flareColorB, Public);
    c.Field("flareColorC", &T::flareColorC, Public);
    c.Field("flareColorD", &T::flareColorD, Public);
    c.Field("blurWidth", &T::blurWidth, Public);
    c.Field("lensFlareVignetteMask", &T::lensFlareVignetteMask, Public);
    c.Field("lensFlareShader", &T::lensFlareShader, Public);
    c.Field("lensFlareMaterial", &T::lensFlareMaterial, Private | NotSerialized);
    c.Field("screenBlendShader", &T::screenBlendShader, Public);
    c.Field("screenBlend", &T::screenBlend, Private | NotSerialized);
    c.Field("blurAndFlaresShader", &T::blurAndFlaresShader, Public);
    c.Field("blurAndFlaresMaterial", &T::blurAndFlaresMaterial, Private | NotSerialized);
    c.Field("brightPassFilterShader", &T::brightPassFilterShader, Public);
    c.Field("brightPassFilterMaterial", &T::brightPassFilterMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
    c.Method("AddTo", &T::AddTo, Private | Virtual);
    c.Method("BlendFlares", &T::BlendFlares, Private | Virtual);
    // Both overloads are registered under one name, and the cast selects which of them is meant.
    // They differ in the type of the first parameter.
    c.Method("BrightFilter", static_cast<void (T::*)(float, objrt::Ref<VantaEngine::RenderTexture>,
                                                    objrt::Ref<VantaEngine::RenderTexture>)>(&T::BrightFilter),
             Private | Virtual);
    c.Method("BrightFilter", static_cast<void (T::*)(VantaEngine::Color, objrt::Ref<VantaEngine::RenderTexture>,
                                                    objrt::Ref<VantaEngine::RenderTexture>)>(&T::BrightFilter),
             Private | Virtual);
    c.Method("Vignette", &T::Vignette, Private | Virtual);
}
