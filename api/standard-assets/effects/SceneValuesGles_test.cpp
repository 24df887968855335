// Every camera effect's numbers as a damaged or hostile scene may set them, on a real
// OpenGL ES device over headless EGL with the effect shaders of the content folder. For
// each number and each of NaN, the two infinities and huge values of either sign: a value
// that is not finite warns once, naming the component and the field, and the field then
// holds a finite value (not a number: the default); a huge finite value is quiet and stays
// in the field as set, but for the few fields an effect keeps within a range, which it
// clamps without a word; the next frame is quiet; and the frame with the bad value looks
// as a fresh effect set to the resulting value draws it, where not a black or one-column
// picture.
#include "api/GL.h"
#include "api/GameObject.h"
#include "api/Graphics.h"
#include "api/Textures.h"
#include "api/standard-assets/effects/AmbientObscurance.h"
#include "api/standard-assets/effects/AntialiasingAsPostEffect.h"
#include "api/standard-assets/effects/Bloom.h"
#include "api/standard-assets/effects/BloomAndLensFlares.h"
#include "api/standard-assets/effects/BlurAndGlow.h"
#include "api/standard-assets/effects/CameraMotionBlur.h"
#include "api/standard-assets/effects/ColorCorrectionCurves.h"
#include "api/standard-assets/effects/ContrastAndCrease.h"
#include "api/standard-assets/effects/DepthOfField34.h"
#include "api/standard-assets/effects/DepthOfFieldScatter.h"
#include "api/standard-assets/effects/EdgeDetectEffectNormals.h"
#include "api/standard-assets/effects/GlobalFog.h"
#include "api/standard-assets/effects/ImageEffectBase.h"
#include "api/standard-assets/effects/NoiseAndGrain.h"
#include "api/standard-assets/effects/OptimizedBlur.h"
#include "api/standard-assets/effects/SSAOEffect.h"
#include "api/standard-assets/effects/ScreenEffects.h"
#include "api/standard-assets/effects/StatefulEffects.h"
#include "api/standard-assets/effects/TiltShiftAndSunShafts.h"
#include "api/standard-assets/effects/Tonemapping.h"
#include "api/standard-assets/effects/tests/EffectsOnGles.h"
#include "objrt/rooted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace gles_scene_test;
using namespace effects_test;
using objrt::Ref;
namespace VE = VantaEngine;
namespace SA = standard_assets;
using System::String;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The first three are not finite and have to warn; the last two are finite, far below the float
// limit of about 3.4e38, and have to stay quiet. Their size still matters: 1e30 times 1e30
// overflows to infinity, so arithmetic done with such a setting can leave the finite range even
// though the field has not.
const float kBadValues[] = {kNaN, kInfinity, -kInfinity, 1e30f, -1e30f};

// The Fill and Finite overloads let Check be one template over float, Color, Vector2 and Vector3.
// A colour or vector gets the bad number in all of its parts at once, and Check still expects a
// single warning, as SceneValues joins the parts of a field into one report.
void Fill(float& value, float bad)
{
    value = bad;
}
void Fill(VE::Color& value, float bad)
{
    value = VE::Color(bad, bad, bad, bad);
}
void Fill(VE::Vector2& value, float bad)
{
    value = VE::Vector2(bad, bad);
}
void Fill(VE::Vector3& value, float bad)
{
    value = VE::Vector3(bad, bad, bad);
}
// Tells whether a field holds numbers that can be computed with; a colour or vector passes when
// all its parts are finite, so one NaN left in alpha is enough to fail the row.
bool Finite(float value)
{
    return std::isfinite(value);
}
bool Finite(const VE::Color& value)
{
    return std::isfinite(value.r) && std::isfinite(value.g) && std::isfinite(value.b) && std::isfinite(value.a);
}
bool Finite(const VE::Vector2& value)
{
    return std::isfinite(value.x) && std::isfinite(value.y);
}
bool Finite(const VE::Vector3& value)
{
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

// ScreenWidth and ScreenHeight answer a fixed 320 x 240 and are handed to StandIn as plain
// function pointers in SetUp. With a constant screen the frame under test and its reference are
// computed from the same size.
int32_t ScreenWidth()
{
    return 320;
}
int32_t ScreenHeight()
{
    return 240;
}

// Draws effects into textures and checks both the log and the pixels. Check runs one field of one
// effect through all of kBadValues, building its effects with Made and drawing them with Frame.
// The targets and the noise texture made in SetUp are shared by the rows of a test, so Frame
// restores the input and clears the target before each draw. The tests further down call Frame on
// their own and read back materials, curves or baked textures.
class SceneValuesOnGles : public EffectsOnGles, public objrt::Rooted
{
protected:
    void SetUp() override
    {
        EffectsOnGles::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so this check is what
        // stops the textures from being made after a failed start.
        if (HasFatalFailure())
            return;
        // The shell's screen, as the player answers it.
        StandIn("VantaEngine.Screen::get_width", &ScreenWidth);
        StandIn("VantaEngine.Screen::get_height", &ScreenHeight);
        m_Source = Picture(24);
        m_Picture = objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGB32);
        VE::Graphics::Blit(m_Source, m_Picture);
        m_Bad = Target();
        m_Again = Target();
        m_Reference = Target();
        m_Noise = objrt::New<VE::Texture2D>(16, 16);
        Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(16 * 16);
        // A fixed pattern, so that two runs read the same texels. The factors are odd, so over the
        // 256 texels each channel takes every level 0 ... 255 exactly once; texel 10, for example,
        // has red 370 % 256 = 114.
        for (int i = 0; i < 16 * 16; ++i)
            pixels->Data()[i] = VE::Color((i * 37 % 256) / 255.0f, (i * 91 % 256) / 255.0f, (i * 13 % 256) / 255.0f, 1);
        m_Noise->SetPixels(pixels);
        m_Noise->Apply();
    }

    // Warnings in the capture that name the component's field.
    static int Naming(const vanta::test::LogCapture& log, const std::string& name)
    {
        // The name is searched for with " is " behind it, the wording of Report in SceneValues, so
        // that Bloom.bloomThreshhold does not also count a warning about
        // Bloom.bloomThreshholdColor. Curve warnings say "has keys" after the name and are not
        // counted here.
        int count = 0;
        for (const std::string& line : log.Texts())
            count += line.find(name + " is ") != std::string::npos;
        return count;
    }

    // The effect of class T with `setup` done and started, its field at `value`.
    template <class T, class V>
    Ref<T> Made(V T::*member, const std::function<void(Ref<T>)>& setup, const V* value)
    {
        Ref<T> effect = Effect<T>();
        setup(effect);
        // Written after setup, so the value wins over a setup that sets the same field, as the
        // bloom one does with lensflareIntensity. A null value leaves what the constructor and
        // setup gave. operator->() yields the pointer that ->* is applied to.
        if (value)
            effect.operator->()->*member = *value;
        return effect;
    }

    // A frame of the picture into a target cleared first (a composite may blend over what
    // the target holds, and an effect may draw into its source).
    template <class T> void Frame(Ref<T> effect, Ref<VE::RenderTexture> into)
    {
        VE::Graphics::Blit(m_Picture, m_Source);
        VE::Graphics::SetRenderTarget(into);
        VE::GL::Clear(false, true, VE::Color(0, 0, 1, 1));
        // No texture stays bound as the active target, so the effect starts from the same state
        // whichever one was drawn last and reaches `into` through its destination argument.
        VE::RenderTexture::set_active(nullptr);
        effect->OnRenderImage(m_Source, into);
    }

    // One row of the table: the field through every bad value.
    // `silent`: a field the effect keeps within a range, clamping a finite value without a
    // word; any other field keeps a finite value as it is set.
    template <class T, class V>
    void Check(const char* component, const char* field, V T::*member, const std::function<void(Ref<T>)>& setup,
               bool repeatable = true, bool silent = false)
    {
        const std::string name = std::string(component) + "." + field;
        // The default is read from an effect that has not been through setup: a setup may put
        // another number in the field, while NaN is to be replaced by the field's own default.
        V byDefault{};
        {
            Ref<T> fresh = Effect<T>();
            byDefault = fresh.operator->()->*member;
            VE::Object::DestroyImmediate(fresh->get_gameObject());
        }
        for (float bad : kBadValues)
        {
            SCOPED_TRACE(name + " = " + std::to_string(bad));
            // Set up with good numbers and spoiled afterwards, so that Start, where a setup calls
            // it, sees usable settings and the frame is the place where the bad value is met.
            Ref<T> effect = Made<T, V>(member, setup, nullptr);
            V value{};
            Fill(value, bad);
            effect.operator->()->*member = value;
            {
                vanta::test::LogCapture log;
                Frame(effect, m_Bad);
                // Exactly one warning for NaN and the infinities, none for 1e30 and -1e30, whether
                // the field is clamped or kept.
                EXPECT_EQ(Naming(log, name), std::isfinite(bad) ? 0 : 1) << All(log);
            }
            // Read between the two frames: it is what the first frame left in the field, and the
            // reference below is built from it.
            const V corrected = effect.operator->()->*member;
            EXPECT_TRUE(Finite(corrected)) << "the field holds a usable value";
            // Skipped for clamped fields, where a finite value is meant to change: SSAOEffect's
            // m_Radius set to 1e30 ends as 1.
            if (!silent && std::isfinite(bad))
            {
                // Bytes are compared, which works alike for a float, a colour and a vector and
                // allows no rounding: the field has to hold the very number Fill wrote.
                EXPECT_TRUE(std::memcmp(&corrected, &value, sizeof value) == 0) << "a finite value is kept as set";
            }
            {
                vanta::test::LogCapture log;
                // The field now holds the corrected value, so a second warning would show that the
                // correction had not reached it.
                Frame(effect, m_Again);
                EXPECT_EQ(Naming(log, name), 0) << "one warning: " << All(log);
            }
            EXPECT_EQ(HandedOut(), 0u);
            // Pictures are compared for effects that draw the same frame twice from the same
            // settings. For an infinity the reference takes the corrected field, for NaN the
            // default. That also tests the choice of fallback as far as it shows: an effect that
            // put another number there would draw a different picture from the one its default
            // gives.
            if (repeatable)
            {
                // Not a number: as the effect draws with the field's default.
                Ref<T> reference = Made<T, V>(member, setup, std::isnan(bad) ? &byDefault : &corrected);
                {
                    vanta::test::LogCapture quiet;
                    Frame(reference, m_Reference);
                }
                const std::vector<int> got = Red(m_Bad), expected = Red(m_Reference);
                int differing = 0;
                // Counts samples more than one level apart; a difference of one, such as 127
                // against 128, passes as rounding.
                for (size_t i = 0; i < got.size(); ++i)
                    differing += std::abs(got[i] - expected[i]) > 1;
                EXPECT_EQ(differing, 0) << "the frame draws the corrected value";
                VE::Object::DestroyImmediate(reference->get_gameObject());
            }
            VE::Object::DestroyImmediate(effect->get_gameObject());
        }
    }

    // m_Source is the input an effect reads and m_Picture its clean copy. m_Bad receives the frame
    // with the bad value, m_Again the frame after it and m_Reference the frame of a fresh effect.
    // The three are separate since m_Bad has to outlast the other two draws until the comparison.
    Ref<VE::RenderTexture> m_Picture, m_Source, m_Bad, m_Again, m_Reference;
    Ref<VE::Texture2D> m_Noise;
};

// One block for each effect: a lambda that hands over the shaders and switches, then a row for
// each number. Check calls the lambda for the effect under test and again for the reference, so it
// must give the same set-up each time. A further float, colour or vector setting is covered by
// adding a row. For a field the effect may clamp silently the last argument is true; for an effect
// whose picture changes from frame to frame the one before it is false.
TEST_P(SceneValuesOnGles, EveryEffectsNumbersAreCheckedWhereTheyAreRead)
{
    auto tilt = [&](Ref<SA::TiltShiftHdr> e) { e->tiltShiftShader = Find("Hidden/TiltShift"); };
    Check<SA::TiltShiftHdr, float>("TiltShiftHdr", "blurArea", &SA::TiltShiftHdr::blurArea, tilt);
    Check<SA::TiltShiftHdr, float>("TiltShiftHdr", "maxBlurSize", &SA::TiltShiftHdr::maxBlurSize, tilt);

    auto shafts = [&](Ref<SA::SunShafts> e) {
        e->sunShaftsShader = Find("Hidden/SunShaftsComposite");
        e->simpleClearShader = Find("Hidden/SimpleClear");
        e->useDepthTexture = false;
    };
    Check<SA::SunShafts, VE::Color>("SunShafts", "sunColor", &SA::SunShafts::sunColor, shafts);
    Check<SA::SunShafts, float>("SunShafts", "sunShaftBlurRadius", &SA::SunShafts::sunShaftBlurRadius, shafts);
    Check<SA::SunShafts, float>("SunShafts", "sunShaftIntensity", &SA::SunShafts::sunShaftIntensity, shafts);
    Check<SA::SunShafts, float>("SunShafts", "useSkyBoxAlpha", &SA::SunShafts::useSkyBoxAlpha, shafts);
    Check<SA::SunShafts, float>("SunShafts", "maxRadius", &SA::SunShafts::maxRadius, shafts);

    auto blur = [&](Ref<SA::Blur> e) { e->blurShader = Find("Hidden/FastBlur"); };
    Check<SA::Blur, float>("Blur", "blurSize", &SA::Blur::blurSize, blur);
    auto fast = [&](Ref<SA::FastBloom> e) { e->fastBloomShader = Find("Hidden/FastBloom"); };
    Check<SA::FastBloom, float>("FastBloom", "threshhold", &SA::FastBloom::threshhold, fast);
    Check<SA::FastBloom, float>("FastBloom", "intensity", &SA::FastBloom::intensity, fast);
    Check<SA::FastBloom, float>("FastBloom", "blurSize", &SA::FastBloom::blurSize, fast);

    auto bloom = [&](Ref<SA::Bloom> e) {
        e->lensFlareShader = Find("Hidden/LensFlareCreate");
        e->screenBlendShader = Find("Hidden/BlendForBloom");
        e->blurAndFlaresShader = Find("Hidden/MultipassHollywoodFlares");
        e->brightPassFilterShader = Find("Hidden/BrightPassFilter2");
        // Gives the flares a known strength for the flare rows. In the row for lensflareIntensity
        // itself the bad value replaces this 0.5, and for NaN the reference takes the class
        // default, not 0.5.
        e->lensflareIntensity = 0.5f;
    };
    using B = SA::Bloom;
    Check<B, float>("Bloom", "sepBlurSpread", &B::sepBlurSpread, bloom);
    Check<B, float>("Bloom", "bloomIntensity", &B::bloomIntensity, bloom);
    Check<B, float>("Bloom", "bloomThreshhold", &B::bloomThreshhold, bloom);
    Check<B, VE::Color>("Bloom", "bloomThreshholdColor", &B::bloomThreshholdColor, bloom);
    Check<B, float>("Bloom", "flareRotation", &B::flareRotation, bloom);
    Check<B, float>("Bloom", "hollyStretchWidth", &B::hollyStretchWidth, bloom);
    Check<B, float>("Bloom", "lensflareIntensity", &B::lensflareIntensity, bloom);
    Check<B, float>("Bloom", "lensflareThreshhold", &B::lensflareThreshhold, bloom);
    Check<B, float>("Bloom", "lensFlareSaturation", &B::lensFlareSaturation, bloom);
    Check<B, VE::Color>("Bloom", "flareColorA", &B::flareColorA, bloom);
    Check<B, VE::Color>("Bloom", "flareColorB", &B::flareColorB, bloom);
    Check<B, VE::Color>("Bloom", "flareColorC", &B::flareColorC, bloom);
    Check<B, VE::Color>("Bloom", "flareColorD", &B::flareColorD, bloom);
    Check<B, float>("Bloom", "blurWidth", &B::blurWidth, bloom);

    auto flares = [&](Ref<SA::BloomAndLensFlares> e) {
        e->lensFlareShader = Find("Hidden/LensFlareCreate");
        e->vignetteShader = Find("Hidden/Vignetting");
        e->separableBlurShader = Find("Hidden/SeparableBlurPlus");
        e->addBrightStuffOneOneShader = Find("Hidden/BlendOneOne");
        e->screenBlendShader = Find("Hidden/BlendForBloom");
        e->hollywoodFlaresShader = Find("Hidden/HollywoodFlares");
        e->brightPassFilterShader = Find("Hidden/BrightPassFilterForBloom");
        e->lensflares = true;
    };
    using L = SA::BloomAndLensFlares;
    Check<L, float>("BloomAndLensFlares", "sepBlurSpread", &L::sepBlurSpread, flares);
    Check<L, float>("BloomAndLensFlares", "useSrcAlphaAsMask", &L::useSrcAlphaAsMask, flares);
    Check<L, float>("BloomAndLensFlares", "bloomIntensity", &L::bloomIntensity, flares);
    Check<L, float>("BloomAndLensFlares", "bloomThreshhold", &L::bloomThreshhold, flares);
    Check<L, float>("BloomAndLensFlares", "hollyStretchWidth", &L::hollyStretchWidth, flares);
    Check<L, float>("BloomAndLensFlares", "lensflareIntensity", &L::lensflareIntensity, flares);
    Check<L, float>("BloomAndLensFlares", "lensflareThreshhold", &L::lensflareThreshhold, flares);
    Check<L, VE::Color>("BloomAndLensFlares", "flareColorA", &L::flareColorA, flares);
    Check<L, VE::Color>("BloomAndLensFlares", "flareColorB", &L::flareColorB, flares);
    Check<L, VE::Color>("BloomAndLensFlares", "flareColorC", &L::flareColorC, flares);
    Check<L, VE::Color>("BloomAndLensFlares", "flareColorD", &L::flareColorD, flares);
    Check<L, float>("BloomAndLensFlares", "blurWidth", &L::blurWidth, flares);

    auto vignette = [&](Ref<SA::Vignetting> e) {
        e->vignetteShader = Find("Hidden/VignettingEffect");
        e->separableBlurShader = Find("Hidden/SeparableBlurPlus");
        e->chromAberrationShader = Find("Hidden/ChromaticAberration");
        // The blur row puts its own value over this one; the other vignette rows, blurSpread and
        // blurDistance among them, run with a blur that is not zero.
        e->blur = 0.5f;
    };
    using V = SA::Vignetting;
    Check<V, float>("Vignetting", "intensity", &V::intensity, vignette);
    Check<V, float>("Vignetting", "chromaticAberration", &V::chromaticAberration, vignette);
    Check<V, float>("Vignetting", "axialAberration", &V::axialAberration, vignette);
    Check<V, float>("Vignetting", "blur", &V::blur, vignette);
    Check<V, float>("Vignetting", "blurSpread", &V::blurSpread, vignette);
    Check<V, float>("Vignetting", "luminanceDependency", &V::luminanceDependency, vignette);
    Check<V, float>("Vignetting", "blurDistance", &V::blurDistance, vignette);
    auto fisheye = [&](Ref<SA::Fisheye> e) { e->fishEyeShader = Find("Hidden/FisheyeShader"); };
    Check<SA::Fisheye, float>("Fisheye", "strengthX", &SA::Fisheye::strengthX, fisheye);
    Check<SA::Fisheye, float>("Fisheye", "strengthY", &SA::Fisheye::strengthY, fisheye);
    auto overlay = [&](Ref<SA::ScreenOverlay> e) {
        e->overlayShader = Find("Hidden/BlendModesOverlay");
        e->texture = m_Noise;
    };
    Check<SA::ScreenOverlay, float>("ScreenOverlay", "intensity", &SA::ScreenOverlay::intensity, overlay);

    auto grain = [&](Ref<SA::NoiseAndGrain> e) {
        e->noiseShader = Find("Hidden/NoiseAndGrain");
        e->noiseTexture = m_Noise;
    };
    using N = SA::NoiseAndGrain;
    // Random offsets move the noise every frame: no picture compared.
    Check<N, float>("NoiseAndGrain", "intensityMultiplier", &N::intensityMultiplier, grain, false);
    // With false as the first flag Check stops after the log and the field. The frames are still
    // drawn, twice, to show that the first warns where it should and the second is quiet.
    Check<N, float>("NoiseAndGrain", "generalIntensity", &N::generalIntensity, grain, false);
    Check<N, float>("NoiseAndGrain", "blackIntensity", &N::blackIntensity, grain, false);
    Check<N, float>("NoiseAndGrain", "whiteIntensity", &N::whiteIntensity, grain, false);
    Check<N, float>("NoiseAndGrain", "midGrey", &N::midGrey, grain, false);
    Check<N, VE::Vector3>("NoiseAndGrain", "intensities", &N::intensities, grain, false);
    Check<N, VE::Vector3>("NoiseAndGrain", "tiling", &N::tiling, grain, false);
    Check<N, float>("NoiseAndGrain", "monochromeTiling", &N::monochromeTiling, grain, false);

    auto curves = [&](Ref<SA::ColorCorrectionCurves> e) {
        e->colorCorrectionCurvesShader = Find("Hidden/ColorCorrectionCurves");
        e->simpleColorCorrectionCurvesShader = Find("Hidden/ColorCorrectionCurvesSimple");
        e->colorCorrectionSelectiveShader = Find("Hidden/ColorCorrectionSelective");
        e->selectiveCc = true;
        // Frame calls OnRenderImage and nothing else of the effect, so a setup calls Start itself
        // where the effect is to be started before its first frame.
        e->Start();
    };
    using C = SA::ColorCorrectionCurves;
    Check<C, float>("ColorCorrectionCurves", "saturation", &C::saturation, curves);
    Check<C, VE::Color>("ColorCorrectionCurves", "selectiveFromColor", &C::selectiveFromColor, curves);
    Check<C, VE::Color>("ColorCorrectionCurves", "selectiveToColor", &C::selectiveToColor, curves);

    auto tonemap = [&](Ref<SA::Tonemapping> e) { e->tonemapper = Find("Hidden/Tonemapper"); };
    using T = SA::Tonemapping;
    // Marked silent: the effect may change a huge finite exposure without a warning. The three
    // rows below are not, so there 1e30 has to come out of the frame as it went in.
    Check<T, float>("Tonemapping", "exposureAdjustment", &T::exposureAdjustment, tonemap, true, true);
    Check<T, float>("Tonemapping", "middleGrey", &T::middleGrey, tonemap);
    Check<T, float>("Tonemapping", "white", &T::white, tonemap);
    Check<T, float>("Tonemapping", "adaptionSpeed", &T::adaptionSpeed, tonemap);

    auto aa = [&](Ref<SA::AntialiasingAsPostEffect> e) {
        e->ssaaShader = Find("Hidden/SSAA");
        e->dlaaShader = Find("Hidden/DLAA");
        e->nfaaShader = Find("Hidden/NFAA");
        e->shaderFXAAPreset2 = Find("Hidden/FXAA Preset 2");
        e->shaderFXAAPreset3 = Find("Hidden/FXAA Preset 3");
        e->shaderFXAAII = Find("Hidden/FXAA II");
        e->shaderFXAAIII = Find("Hidden/FXAA III (Console)");
    };
    using A = SA::AntialiasingAsPostEffect;
    Check<A, float>("AntialiasingAsPostEffect", "edgeThresholdMin", &A::edgeThresholdMin, aa, true, true);
    Check<A, float>("AntialiasingAsPostEffect", "edgeThreshold", &A::edgeThreshold, aa, true, true);
    Check<A, float>("AntialiasingAsPostEffect", "edgeSharpness", &A::edgeSharpness, aa, true, true);
    // Builds on the set-up above and then picks the NFAA mode for the offsetScale and blurRadius
    // rows. It holds aa by reference, which works because both lambdas are locals of this test.
    auto nfaa = [&](Ref<A> e) {
        aa(e);
        e->mode = A::AAMode::NFAA;
    };
    Check<A, float>("AntialiasingAsPostEffect", "offsetScale", &A::offsetScale, nfaa, true, true);
    Check<A, float>("AntialiasingAsPostEffect", "blurRadius", &A::blurRadius, nfaa, true, true);

    auto contrast = [&](Ref<SA::ContrastEnhance> e) {
        e->separableBlurShader = Find("Hidden/SeparableBlurPlus");
        e->contrastCompositeShader = Find("Hidden/ContrastComposite");
    };
    Check<SA::ContrastEnhance, float>("ContrastEnhance", "intensity", &SA::ContrastEnhance::intensity, contrast);
    Check<SA::ContrastEnhance, float>("ContrastEnhance", "threshhold", &SA::ContrastEnhance::threshhold, contrast);
    Check<SA::ContrastEnhance, float>("ContrastEnhance", "blurSpread", &SA::ContrastEnhance::blurSpread, contrast);
    auto crease = [&](Ref<SA::Crease> e) {
        e->blurShader = Find("Hidden/SeparableBlurPlus");
        e->depthFetchShader = Find("Hidden/ConvertDepth");
        e->creaseApplyShader = Find("Hidden/CreaseApply");
    };
    Check<SA::Crease, float>("Crease", "intensity", &SA::Crease::intensity, crease);
    Check<SA::Crease, float>("Crease", "spread", &SA::Crease::spread, crease);

    auto obscurance = [&](Ref<SA::AmbientObscurance> e) {
        e->aoShader = Find("Hidden/ScreenSpaceAmbientObscurance");
        e->rand = m_Noise;
    };
    using O = SA::AmbientObscurance;
    // The silent flag only lifts the demand that a finite value is kept; it does not demand a
    // clamp. That two of these fields do keep a finite value, 5 for the intensity and 7 for the
    // radius, is checked by the SliderFieldsOnGles test below.
    Check<O, float>("AmbientObscurance", "intensity", &O::intensity, obscurance, true, true);
    Check<O, float>("AmbientObscurance", "radius", &O::radius, obscurance, true, true);
    Check<O, float>("AmbientObscurance", "blurFilterDistance", &O::blurFilterDistance, obscurance, true, true);

    auto edges = [&](Ref<SA::EdgeDetectEffectNormals> e) {
        e->edgeDetectShader = Find("Hidden/EdgeDetectNormals");
        e->Start();
    };
    using E = SA::EdgeDetectEffectNormals;
    Check<E, float>("EdgeDetectEffectNormals", "sensitivityDepth", &E::sensitivityDepth, edges);
    Check<E, float>("EdgeDetectEffectNormals", "sensitivityNormals", &E::sensitivityNormals, edges);
    Check<E, float>("EdgeDetectEffectNormals", "lumThreshhold", &E::lumThreshhold, edges);
    Check<E, float>("EdgeDetectEffectNormals", "edgeExp", &E::edgeExp, edges);
    Check<E, float>("EdgeDetectEffectNormals", "sampleDist", &E::sampleDist, edges);
    Check<E, float>("EdgeDetectEffectNormals", "edgesOnly", &E::edgesOnly, edges);
    Check<E, VE::Color>("EdgeDetectEffectNormals", "edgesOnlyBgColor", &E::edgesOnlyBgColor, edges);

    auto fog = [&](Ref<SA::GlobalFog> e) { e->fogShader = Find("Hidden/GlobalFog"); };
    using F = SA::GlobalFog;
    Check<F, float>("GlobalFog", "startDistance", &F::startDistance, fog);
    Check<F, float>("GlobalFog", "globalDensity", &F::globalDensity, fog);
    Check<F, float>("GlobalFog", "heightScale", &F::heightScale, fog);
    Check<F, float>("GlobalFog", "height", &F::height, fog);
    Check<F, VE::Color>("GlobalFog", "globalFogColor", &F::globalFogColor, fog);

    auto dof = [&](Ref<SA::DepthOfField34> e) {
        e->dofBlurShader = Find("Hidden/Dof/SeparableWeightedBlurDof34");
        e->dofShader = Find("Hidden/Dof/DepthOfField34");
        e->bokehShader = Find("Hidden/Dof/Bokeh34");
        e->bokehTexture = m_Noise;
        // Blur on both sides of the focus and the bokeh are switched on for the foreground and
        // bokeh rows.
        e->quality = SA::DepthOfField34::Dof34QualitySetting::BackgroundAndForeground;
        e->bokeh = true;
    };
    using D = SA::DepthOfField34;
    Check<D, float>("DepthOfField34", "focalPoint", &D::focalPoint, dof);
    Check<D, float>("DepthOfField34", "smoothness", &D::smoothness, dof, true, true);
    // The three focalZ rows run with the simple mode off and a focal distance of 3. In the
    // focalZDistance row the bad value replaces that 3, as Check writes the field after the setup.
    auto advanced = [&](Ref<D> e) {
        dof(e);
        e->simpleTweakMode = false;
        e->focalZDistance = 3.0f;
    };
    Check<D, float>("DepthOfField34", "focalZDistance", &D::focalZDistance, advanced);
    Check<D, float>("DepthOfField34", "focalZStartCurve", &D::focalZStartCurve, advanced);
    Check<D, float>("DepthOfField34", "focalZEndCurve", &D::focalZEndCurve, advanced);
    Check<D, float>("DepthOfField34", "focalSize", &D::focalSize, dof);
    Check<D, float>("DepthOfField34", "maxBlurSpread", &D::maxBlurSpread, dof);
    Check<D, float>("DepthOfField34", "foregroundBlurExtrude", &D::foregroundBlurExtrude, dof);
    Check<D, float>("DepthOfField34", "bokehScale", &D::bokehScale, dof);
    Check<D, float>("DepthOfField34", "bokehIntensity", &D::bokehIntensity, dof);
    Check<D, float>("DepthOfField34", "bokehThreshholdContrast", &D::bokehThreshholdContrast, dof);
    Check<D, float>("DepthOfField34", "bokehThreshholdLuminance", &D::bokehThreshholdLuminance, dof);

    auto scatter = [&](Ref<SA::DepthOfFieldScatter> e) {
        e->dofHdrShader = Find("Hidden/Dof/DepthOfFieldHdr");
        e->dx11BokehShader = Find("Hidden/Dof/DX11Dof");
        e->nearBlur = true;
    };
    using S = SA::DepthOfFieldScatter;
    Check<S, float>("DepthOfFieldScatter", "focalLength", &S::focalLength, scatter);
    // Finite input may be clamped in this row and the next two. The PassedOnFieldsOnGles test pins
    // two of the ranges with numbers: an aperture of -3 is sent as 0 and a focalSize of 5 as 2.
    Check<S, float>("DepthOfFieldScatter", "focalSize", &S::focalSize, scatter, true, true);
    Check<S, float>("DepthOfFieldScatter", "aperture", &S::aperture, scatter, true, true);
    Check<S, float>("DepthOfFieldScatter", "maxBlurSize", &S::maxBlurSize, scatter, true, true);
    Check<S, float>("DepthOfFieldScatter", "foregroundOverlap", &S::foregroundOverlap, scatter);
    Check<S, float>("DepthOfFieldScatter", "dx11BokehThreshhold", &S::dx11BokehThreshhold, scatter);
    Check<S, float>("DepthOfFieldScatter", "dx11SpawnHeuristic", &S::dx11SpawnHeuristic, scatter);
    Check<S, float>("DepthOfFieldScatter", "dx11BokehScale", &S::dx11BokehScale, scatter);
    Check<S, float>("DepthOfFieldScatter", "dx11BokehIntensity", &S::dx11BokehIntensity, scatter);

    auto motion = [&](Ref<SA::CameraMotionBlur> e) {
        e->shader = Find("Hidden/CameraMotionBlur");
        e->replacementClear = Find("Hidden/MotionBlurClear");
        e->noiseTexture = m_Noise;
        e->Start();
    };
    using M = SA::CameraMotionBlur;
    // The blur follows the camera's motion since the frame before: no picture compared.
    Check<M, VE::Vector3>("CameraMotionBlur", "previewScale", &M::previewScale, motion, false);
    Check<M, float>("CameraMotionBlur", "movementScale", &M::movementScale, motion, false);
    Check<M, float>("CameraMotionBlur", "rotationScale", &M::rotationScale, motion, false);
    // The one row of this effect that is silent as well as not repeatable: neither the finite
    // value nor the picture is compared, which leaves the warnings and the finite field.
    Check<M, float>("CameraMotionBlur", "maxVelocity", &M::maxVelocity, motion, false, true);
    Check<M, float>("CameraMotionBlur", "minVelocity", &M::minVelocity, motion, false);
    Check<M, float>("CameraMotionBlur", "velocityScale", &M::velocityScale, motion, false);
    Check<M, float>("CameraMotionBlur", "softZDistance", &M::softZDistance, motion, false);
    Check<M, float>("CameraMotionBlur", "jitter", &M::jitter, motion, false);
    Check<M, float>("CameraMotionBlur", "showVelocityScale", &M::showVelocityScale, motion, false);
}

// The same kind of table for further effects. Each setup here assigns the shaders first and calls
// Start afterwards, an order that matters for SSAOEffect: its Start makes the material from the
// shader and switches the effect off when there is none.
TEST_P(SceneValuesOnGles, TheFirstPassEffectsNumbersAreCheckedWhereTheyAreRead)
{
    auto grey = [&](Ref<SA::GrayscaleEffect> e) {
        e->shader = Find("Hidden/Grayscale Effect");
        e->textureRamp = m_Noise;
        e->Start();
    };
    Check<SA::GrayscaleEffect, float>("GrayscaleEffect", "rampOffset", &SA::GrayscaleEffect::rampOffset, grey);
    auto twirl = [&](Ref<SA::TwirlEffect> e) {
        e->shader = Find("Hidden/Twirt Effect Shader");
        e->Start();
    };
    Check<SA::TwirlEffect, VE::Vector2>("TwirlEffect", "radius", &SA::TwirlEffect::radius, twirl);
    Check<SA::TwirlEffect, float>("TwirlEffect", "angle", &SA::TwirlEffect::angle, twirl);
    Check<SA::TwirlEffect, VE::Vector2>("TwirlEffect", "center", &SA::TwirlEffect::center, twirl);
    auto vortex = [&](Ref<SA::VortexEffect> e) {
        e->shader = Find("Hidden/Vortex Effect");
        e->Start();
    };
    Check<SA::VortexEffect, VE::Vector2>("VortexEffect", "radius", &SA::VortexEffect::radius, vortex);
    Check<SA::VortexEffect, float>("VortexEffect", "angle", &SA::VortexEffect::angle, vortex);
    Check<SA::VortexEffect, VE::Vector2>("VortexEffect", "center", &SA::VortexEffect::center, vortex);

    auto cone = [&](Ref<SA::BlurEffect> e) {
        e->blurShader = Find("Hidden/BlurEffectConeTap");
        e->Start();
    };
    Check<SA::BlurEffect, float>("BlurEffect", "blurSpread", &SA::BlurEffect::blurSpread, cone);
    auto glow = [&](Ref<SA::GlowEffect> e) {
        e->compositeShader = Find("Hidden/GlowCompose");
        e->blurShader = Find("Hidden/GlowConeTap");
        e->downsampleShader = Find("Hidden/Glow Downsample");
        e->Start();
    };
    Check<SA::GlowEffect, float>("GlowEffect", "glowIntensity", &SA::GlowEffect::glowIntensity, glow, true, true);
    Check<SA::GlowEffect, float>("GlowEffect", "blurSpread", &SA::GlowEffect::blurSpread, glow, true, true);
    Check<SA::GlowEffect, VE::Color>("GlowEffect", "glowTint", &SA::GlowEffect::glowTint, glow);

    // OnEnable asks the camera for depth and normals, and Start has to run or m_Supported stays
    // false and OnRenderImage switches the effect off without drawing. No noise texture is
    // assigned, so the effect computes its noise scale as for a 1 x 1 texture.
    auto ssao = [&](Ref<SA::SSAOEffect> e) {
        e->m_SSAOShader = Find("Hidden/SSAO");
        e->OnEnable();
        e->Start();
    };
    using O = SA::SSAOEffect;
    // Limits 0.05 ... 1 and default 0.4: NaN ends as 0.4, +infinity as 1 and -infinity as 0.05,
    // each with a warning, while 1e30 ends as 1 and -1e30 as 0.05 without one.
    Check<O, float>("SSAOEffect", "m_Radius", &O::m_Radius, ssao, true, true);
    Check<O, float>("SSAOEffect", "m_OcclusionIntensity", &O::m_OcclusionIntensity, ssao, true, true);
    Check<O, float>("SSAOEffect", "m_OcclusionAttenuation", &O::m_OcclusionAttenuation, ssao, true, true);
    // Both -infinity and -1e30 end as the lower limit 0.00001, so the field stays above zero; NaN
    // ends as 0.01.
    Check<O, float>("SSAOEffect", "m_MinZ", &O::m_MinZ, ssao, true, true);

    // The stateful three adapt, accumulate or draw at random from frame to frame: no
    // picture compared.
    auto stretch = [&](Ref<SA::ContrastStretchEffect> e) {
        e->shaderLum = Find("Hidden/Contrast Stretch Luminance");
        e->shaderReduce = Find("Hidden/Contrast Stretch Reduction");
        e->shaderAdapt = Find("Hidden/Contrast Stretch Adaptation");
        e->shaderApply = Find("Hidden/Contrast Stretch Apply");
        e->OnEnable();
        e->Start();
    };
    using CS = SA::ContrastStretchEffect;
    Check<CS, float>("ContrastStretchEffect", "adaptationSpeed", &CS::adaptationSpeed, stretch, false);
    Check<CS, float>("ContrastStretchEffect", "limitMinimum", &CS::limitMinimum, stretch, false);
    Check<CS, float>("ContrastStretchEffect", "limitMaximum", &CS::limitMaximum, stretch, false);
    auto motion = [&](Ref<SA::MotionBlur> e) {
        e->shader = Find("Hidden/MotionBlur");
        e->Start();
    };
    Check<SA::MotionBlur, float>("MotionBlur", "blurAmount", &SA::MotionBlur::blurAmount, motion, false, true);
    auto noise = [&](Ref<SA::NoiseEffect> e) {
        e->shaderRGB = Find("Hidden/Noise Shader RGB");
        e->shaderYUV = Find("Hidden/Noise Shader YUV");
        e->grainTexture = m_Noise;
        e->scratchTexture = m_Noise;
        e->Start();
    };
    using NE = SA::NoiseEffect;
    Check<NE, float>("NoiseEffect", "grainIntensityMin", &NE::grainIntensityMin, noise, false, true);
    Check<NE, float>("NoiseEffect", "grainIntensityMax", &NE::grainIntensityMax, noise, false, true);
    Check<NE, float>("NoiseEffect", "grainSize", &NE::grainSize, noise, false, true);
    Check<NE, float>("NoiseEffect", "scratchIntensityMin", &NE::scratchIntensityMin, noise, false, true);
    Check<NE, float>("NoiseEffect", "scratchIntensityMax", &NE::scratchIntensityMax, noise, false, true);
    Check<NE, float>("NoiseEffect", "scratchFPS", &NE::scratchFPS, noise, false, true);
    Check<NE, float>("NoiseEffect", "scratchJitter", &NE::scratchJitter, noise, false, true);
}

// The colour correction's curves: every key's time, value and slopes of each of its seven
// curves through the bad values. A part that is not finite makes the frame warn once,
// naming the component and the curve (a huge finite one is kept without a word); the
// curve then holds finite keys (a slope of +infinity is a held step and is
// kept without a word); the curves read again are quiet; and the picture is the one a
// fresh effect draws with the corrected curve, not a half of solid black.
using ColourCurveKeysOnGles = SceneValuesOnGles;

// Tries 7 curves with 4 key parts and 5 bad values, 140 cases, each with the middle one of three
// keys spoiled in one curve while the other six curves stay sound. The suite name is an alias of
// the same fixture, so SetUp, Frame and the targets are those of the tables above.
TEST_P(ColourCurveKeysOnGles, EveryKeyOfEveryCurveIsCheckedWhereTheCurvesAreRead)
{
    using C = SA::ColorCorrectionCurves;
    using CurveField = Ref<VE::AnimationCurve> C::*;
    // The names are those the warning carries after the component; the member pointers let one
    // loop write and read the same field of the effect.
    const std::pair<const char*, CurveField> curves[] = {
        {"redChannel", &C::redChannel},           {"greenChannel", &C::greenChannel},
        {"blueChannel", &C::blueChannel},         {"zCurve", &C::zCurve},
        {"depthRedChannel", &C::depthRedChannel}, {"depthGreenChannel", &C::depthGreenChannel},
        {"depthBlueChannel", &C::depthBlueChannel}};
    using KeyPart = float VE::Keyframe::*;
    const std::pair<const char*, KeyPart> parts[] = {{"time", &VE::Keyframe::m_Time},
                                                     {"value", &VE::Keyframe::m_Value},
                                                     {"inSlope", &VE::Keyframe::m_InTangent},
                                                     {"outSlope", &VE::Keyframe::m_OutTangent}};
    // A curve that darkens a little: (0, 0) to (0.5, 0.4) to (1, 1), slopes 1.
    const auto keysWith = [](int bent, KeyPart part, float bad) {
        Ref<objrt::Array<VE::Keyframe>> keys = objrt::Array<VE::Keyframe>::New(3);
        keys->Data()[0] = {0.0f, 0.0f, 1.0f, 1.0f};
        keys->Data()[1] = {0.5f, 0.4f, 1.0f, 1.0f};
        keys->Data()[2] = {1.0f, 1.0f, 1.0f, 1.0f};
        // A negative index leaves the curve as it is, and the null member pointer passed along
        // with -1 is then never used.
        if (bent >= 0)
            keys->Data()[bent].*part = bad;
        return keys;
    };
    const auto made = [&](int curveIndex, Ref<objrt::Array<VE::Keyframe>> keys) {
        Ref<C> e = Effect<C>();
        e->colorCorrectionCurvesShader = Find("Hidden/ColorCorrectionCurves");
        e->simpleColorCorrectionCurvesShader = Find("Hidden/ColorCorrectionCurvesSimple");
        e->colorCorrectionSelectiveShader = Find("Hidden/ColorCorrectionSelective");
        // All seven curves are assigned: those other than curveIndex get the sound keys, so that a
        // curve warning or a dark picture points to the curve under test.
        for (size_t i = 0; i < std::size(curves); ++i)
            e.operator->()->*curves[i].second =
                objrt::New<VE::AnimationCurve>(static_cast<int>(i) == curveIndex ? keys : keysWith(-1, nullptr, 0));
        e->Start();
        return e;
    };
    for (int curve = 0; curve < static_cast<int>(std::size(curves)); ++curve)
        for (const auto& [partName, part] : parts)
            for (float bad : kBadValues)
            {
                const std::string name = std::string("ColorCorrectionCurves.") + curves[curve].first;
                SCOPED_TRACE(name + " key 1 " + partName + " = " + std::to_string(bad));
                // A slope of +infinity is a held step, so it counts as sound even though it is not
                // finite. In a time or a value the same number is not, and -infinity is not in any
                // part.
                const bool heldStep = part != &VE::Keyframe::m_Time && part != &VE::Keyframe::m_Value &&
                                      std::isinf(bad) && bad > 0;
                // For NaN the mended middle key can be traced through CurveKeys: a time becomes 1
                // / 2 = 0.5, as it was, a value becomes its key's time, 0.5 in place of 0.4, and a
                // slope becomes 1.
                Ref<C> effect = made(curve, keysWith(1, part, bad));
                {
                    vanta::test::LogCapture log;
                    Frame(effect, m_Bad);
                    int naming = 0;
                    for (const std::string& line : log.Texts())
                        naming += line.find(name + " has keys") != std::string::npos;
                    // A finite part, however far out, is the curve's own: kept without a word.
                    EXPECT_EQ(naming, heldStep || std::isfinite(bad) ? 0 : 1) << All(log);
                }
                // The keys are read back from the effect's curve, not from the array passed in, to
                // show that the correction reached the field.
                Ref<objrt::Array<VE::Keyframe>> held = (effect.operator->()->*curves[curve].second)->get_keys();
                ASSERT_EQ(held->Length(), 3);
                // All three are looked at since the curve orders its keys: one whose time was
                // moved to 1e30 need not stand at index 1 any more.
                for (int k = 0; k < 3; ++k)
                {
                    const VE::Keyframe key = held->Data()[k];
                    EXPECT_TRUE(Finite(key.m_Time) && Finite(key.m_Value)) << "key " << k;
                    for (float slope : {key.m_InTangent, key.m_OutTangent})
                        EXPECT_TRUE(Finite(slope) || (heldStep && slope > 0)) << "key " << k;
                }
                {
                    vanta::test::LogCapture log;
                    // The update is asked for so that the curves are read again and not just the
                    // textures baked from them; the corrected keys have to pass without a word.
                    effect->UpdateTextures();
                    Frame(effect, m_Again);
                    EXPECT_EQ(Naming(log, name), 0) << "one warning: " << All(log);
                    // Naming looks for " is " after the name, which a curve warning does not have
                    // there, so the "has keys" wording is searched for as well.
                    for (const std::string& line : log.Texts())
                        EXPECT_EQ(line.find(name + " has keys"), std::string::npos) << line;
                }
                EXPECT_EQ(HandedOut(), 0u);
                // Copied into an array of its own, so that the reference is built from the
                // corrected numbers and shares no key array with the effect under test.
                Ref<objrt::Array<VE::Keyframe>> corrected = objrt::Array<VE::Keyframe>::New(3);
                for (int k = 0; k < 3; ++k)
                    corrected->Data()[k] = held->Data()[k];
                Ref<C> reference = made(curve, corrected);
                {
                    vanta::test::LogCapture quiet;
                    Frame(reference, m_Reference);
                }
                const std::vector<int> got = Red(m_Bad), expected = Red(m_Reference);
                int differing = 0, black = 0;
                for (size_t i = 0; i < got.size(); ++i)
                {
                    differing += std::abs(got[i] - expected[i]) > 1;
                    // Stricter than the line above for dark pixels: 0 against 1 is within the
                    // tolerance there but counts as black here.
                    black += got[i] == 0 && expected[i] != 0;
                }
                EXPECT_EQ(differing, 0) << "the frame draws the corrected curve";
                EXPECT_EQ(black, 0);
                VE::Object::DestroyImmediate(reference->get_gameObject());
                VE::Object::DestroyImmediate(effect->get_gameObject());
            }
}

// The ends of the curves: a time or value that is not finite in the last key of every
// curve at once (or in every key) takes what the identity curve has there, so that no
// half of any baked curve is solid black or white, with one warning a curve.
using ColourCurveEndsOnGles = SceneValuesOnGles;

// Spoils all seven curves at once, in the last key or in all three, and looks at the baked
// textures as well as the picture. The 12 cases are 2 choices of keys, 2 parts and 3 values, none
// of them finite, so each case has to bring one warning for each curve. A frame of the sound
// curves is drawn first and kept in m_Reference for the whole loop.
TEST_P(ColourCurveEndsOnGles, ANonFiniteEndTakesTheIdentityCurvesPart)
{
    using C = SA::ColorCorrectionCurves;
    using CurveField = Ref<VE::AnimationCurve> C::*;
    const std::pair<const char*, CurveField> curves[] = {
        {"redChannel", &C::redChannel},           {"greenChannel", &C::greenChannel},
        {"blueChannel", &C::blueChannel},         {"zCurve", &C::zCurve},
        {"depthRedChannel", &C::depthRedChannel}, {"depthGreenChannel", &C::depthGreenChannel},
        {"depthBlueChannel", &C::depthBlueChannel}};
    using KeyPart = float VE::Keyframe::*;
    const std::pair<const char*, KeyPart> parts[] = {{"time", &VE::Keyframe::m_Time},
                                                     {"value", &VE::Keyframe::m_Value}};
    struct Keys
    {
        const char* what;
        int first, last; // the keys given the bad part (none: first > last)
    };
    const Keys which[] = {{"the last key", 2, 2}, {"every key", 0, 2}};
    // (0, 0) to (0.5, 0.4) to (1, 1), slopes 1.
    const auto keysWith = [](const Keys& bent, KeyPart part, float bad) {
        Ref<objrt::Array<VE::Keyframe>> keys = objrt::Array<VE::Keyframe>::New(3);
        keys->Data()[0] = {0.0f, 0.0f, 1.0f, 1.0f};
        keys->Data()[1] = {0.5f, 0.4f, 1.0f, 1.0f};
        keys->Data()[2] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (int k = bent.first; k <= bent.last; ++k)
            keys->Data()[k].*part = bad;
        return keys;
    };
    // Takes a plain function and a pointer to its arguments. The function is called once per
    // curve, so each of the seven is built from a key array of its own.
    const auto made = [&](Ref<objrt::Array<VE::Keyframe>> (*keys)(const void*), const void* with) {
        Ref<C> effect = Effect<C>();
        effect->colorCorrectionCurvesShader = Find("Hidden/ColorCorrectionCurves");
        effect->simpleColorCorrectionCurvesShader = Find("Hidden/ColorCorrectionCurvesSimple");
        effect->colorCorrectionSelectiveShader = Find("Hidden/ColorCorrectionSelective");
        for (const auto& curve : curves)
            effect.operator->()->*curve.second = objrt::New<VE::AnimationCurve>(keys(with));
        effect->Start();
        return effect;
    };
    // The seven baked rows, each as levels 0 ... 255.
    const auto rows = [](Ref<C> effect) {
        // The order is that of the textures: three colour rows, three depth rows, then the z
        // curve. The curves table above has zCurve fourth, so a row number in a failure message is
        // not an index into that table.
        const std::pair<Ref<VE::Texture2D>, int> at[] = {
            {effect->rgbChannelTex, 0},      {effect->rgbChannelTex, 1},      {effect->rgbChannelTex, 2},
            {effect->rgbDepthChannelTex, 0}, {effect->rgbDepthChannelTex, 1}, {effect->rgbDepthChannelTex, 2},
            {effect->zCurveTex, 0}};
        std::vector<std::vector<int>> levels;
        for (const auto& [texture, y] : at)
        {
            Ref<objrt::Array<VE::Color>> pixels = texture->GetPixels(0, y, 256, 1, 0);
            levels.emplace_back();
            // Rounded to the nearest whole level, so a sample of 0.4 counts as 102.
            for (int32_t x = 0; x < pixels->Length(); ++x)
                levels.back().push_back(static_cast<int>(std::lround(pixels->Data()[x].r * 255.0f)));
        }
        return levels;
    };
    // The curves as they were meant: what a mended end of the last key's value, or of its
    // time past the other keys, gives again.
    std::vector<std::vector<int>> meant;
    {
        static const Keys none{"none", 1, 0};
        Ref<C> reference = made(
            [](const void*) {
                Ref<objrt::Array<VE::Keyframe>> keys = objrt::Array<VE::Keyframe>::New(3);
                keys->Data()[0] = {0.0f, 0.0f, 1.0f, 1.0f};
                keys->Data()[1] = {0.5f, 0.4f, 1.0f, 1.0f};
                keys->Data()[2] = {1.0f, 1.0f, 1.0f, 1.0f};
                return keys;
            },
            &none);
        vanta::test::LogCapture quiet;
        // Leaves the sound picture in m_Reference, which nothing in the loop below draws over,
        // while meant keeps the sound rows after the effect itself is destroyed.
        Frame(reference, m_Reference);
        meant = rows(reference);
        VE::Object::DestroyImmediate(reference->get_gameObject());
    }
    for (const Keys& keys : which)
        for (const auto& [partName, part] : parts)
            for (float bad : {kNaN, kInfinity, -kInfinity})
            {
                SCOPED_TRACE(std::string(keys.what) + "'s " + partName + " = " + std::to_string(bad));
                // made takes a function pointer, and a lambda converts to one only without
                // captures, so the case travels in this struct. It is a local of the loop body and
                // stays alive through the made call that reads it.
                struct Args
                {
                    const Keys* keys;
                    KeyPart part;
                    float bad;
                    decltype(keysWith)* make;
                } args{&keys, part, bad, &keysWith};
                // With every time NaN, CurveKeys spreads the keys over 0 / 2, 1 / 2 and 2 / 2,
                // which are their old times. With every value NaN, the values become 0, 0.5 and 1,
                // a straight line that differs from the sound curve, so the cases with every key
                // bad are tested for solid halves and not against meant.
                Ref<C> effect = made(
                    [](const void* with) {
                        const Args& a = *static_cast<const Args*>(with);
                        return (*a.make)(*a.keys, a.part, a.bad);
                    },
                    &args);
                {
                    vanta::test::LogCapture log;
                    Frame(effect, m_Bad);
                    for (const auto& curve : curves)
                    {
                        const std::string name = std::string("ColorCorrectionCurves.") + curve.first + " has keys";
                        int naming = 0;
                        for (const std::string& line : log.Texts())
                            naming += line.find(name) != std::string::npos;
                        // One and not more, even when all three keys are bad: CurveKeys gathers
                        // the parts of a curve into one message.
                        EXPECT_EQ(naming, 1) << curve.first << ": " << All(log);
                    }
                }
                const std::vector<std::vector<int>> got = rows(effect);
                for (size_t row = 0; row < got.size(); ++row)
                {
                    ASSERT_EQ(got[row].size(), 256u);
                    // The halves are tested apart since a wrong end key can spoil one side while
                    // the rest of the row looks right. A half fails when all of its 128 samples
                    // are 0 or all are 255; one sample of another level is enough to pass.
                    for (int half = 0; half < 2; ++half)
                    {
                        int black = 0, white = 0;
                        for (int x = half * 128; x < half * 128 + 128; ++x)
                        {
                            black += got[row][x] == 0;
                            white += got[row][x] == 255;
                        }
                        EXPECT_LT(black, 128) << "row " << row << " half " << half << " is solid black";
                        EXPECT_LT(white, 128) << "row " << row << " half " << half << " is solid white";
                    }
                }
                // A -infinity time takes the first place when the curve orders its keys;
                // any other bad end of the last key is mended to the curve that was meant.
                if (keys.first == 2 && !(part == &VE::Keyframe::m_Time && bad < 0))
                {
                    // The rows have to be those of the sound curve within one level. For the last
                    // key this works out because a bad value becomes the key's time, 1, and a time
                    // of NaN or +infinity becomes 2 / 2 = 1, which is what the key held before.
                    for (size_t row = 0; row < got.size(); ++row)
                    {
                        int differing = 0;
                        for (size_t x = 0; x < got[row].size(); ++x)
                            differing += std::abs(got[row][x] - meant[row][x]) > 1;
                        EXPECT_EQ(differing, 0) << "row " << row;
                    }
                    // The picture is compared too, as right textures alone do not show that the
                    // shader read them.
                    const std::vector<int> drawn = Red(m_Bad), expected = Red(m_Reference);
                    int differing = 0;
                    for (size_t i = 0; i < drawn.size(); ++i)
                        differing += std::abs(drawn[i] - expected[i]) > 1;
                    EXPECT_EQ(differing, 0) << "the frame draws the curve that was meant";
                }
                EXPECT_EQ(HandedOut(), 0u);
                VE::Object::DestroyImmediate(effect->get_gameObject());
            }
}

// Finite keys far outside 0 ... 1 are the curve's own: kept without a word, the samples
// clamped to 0 ... 1 when baked.
TEST_P(ColourCurveEndsOnGles, AFiniteEndFarOutsideIsKept)
{
    using C = SA::ColorCorrectionCurves;
    for (float far : {1e30f, -1e30f})
    {
        SCOPED_TRACE(far);
        Ref<objrt::Array<VE::Keyframe>> keys = objrt::Array<VE::Keyframe>::New(2);
        keys->Data()[0] = {0.0f, 0.0f, 1.0f, 1.0f};
        // The value is far above or below what a baked texel shows, and it stands at time 1, the
        // end of the sampled range.
        keys->Data()[1] = {1.0f, far, 1.0f, 1.0f};
        Ref<C> effect = Effect<C>();
        effect->simpleColorCorrectionCurvesShader = Find("Hidden/ColorCorrectionCurvesSimple");
        effect->colorCorrectionCurvesShader = Find("Hidden/ColorCorrectionCurves");
        for (auto field : {&C::redChannel, &C::greenChannel, &C::blueChannel, &C::zCurve, &C::depthRedChannel,
                           &C::depthGreenChannel, &C::depthBlueChannel})
            effect.operator->()->*field = objrt::New<VE::AnimationCurve>(keys);
        effect->Start();
        {
            vanta::test::LogCapture log;
            Frame(effect, m_Bad);
            for (const std::string& line : log.Texts())
                EXPECT_EQ(line.find("has keys"), std::string::npos) << line;
        }
        // The curve still returns the number as set, with its time untouched, so the clamping
        // happened on the way into the texture and not in the key.
        const VE::Keyframe end = effect->redChannel->get_keys()->Data()[1];
        EXPECT_EQ(end.m_Value, far);
        EXPECT_EQ(end.m_Time, 1.0f);
        // Texel 255 is the end of the row: 1e30 there has to read as full level and -1e30 as 0.
        Ref<objrt::Array<VE::Color>> row = effect->rgbChannelTex->GetPixels(0, 0, 256, 1, 0);
        EXPECT_EQ(std::lround(row->Data()[255].r * 255.0f), far > 0 ? 255 : 0) << "the sample is clamped";
        VE::Object::DestroyImmediate(effect->get_gameObject());
    }
}

using SliderFieldsOnGles = SceneValuesOnGles;

// The obscurance's and the antialiasing's ranges are editor sliders: a finite value
// outside them stays in the field without a word and reaches the shader as it is.
TEST_P(SliderFieldsOnGles, AFiniteValueOutsideTheSliderIsHandedOnUnchanged)
{
    auto obscurance = [&](Ref<SA::AmbientObscurance> e) {
        e->aoShader = Find("Hidden/ScreenSpaceAmbientObscurance");
        e->rand = m_Noise;
    };
    Ref<SA::AmbientObscurance> ao = Made<SA::AmbientObscurance, float>(&SA::AmbientObscurance::intensity,
                                                                       obscurance, nullptr);
    ao->intensity = 5.0f;
    ao->radius = 7.0f;
    {
        vanta::test::LogCapture log;
        Frame(ao, m_Bad);
        EXPECT_EQ(Naming(log, "AmbientObscurance.intensity"), 0) << All(log);
    }
    EXPECT_EQ(ao->intensity, 5.0f);
    EXPECT_EQ(ao->radius, 7.0f);
    ASSERT_TRUE(ao->aoMaterial);
    // Exact comparison is meant: 5 and 7 are whole numbers a float holds exactly, so a clamp or a
    // scaling on the way to the shader would show.
    EXPECT_EQ(ao->aoMaterial->GetFloat(System::String::NewUtf8("_Intensity")), 5.0f);
    EXPECT_EQ(ao->aoMaterial->GetFloat(System::String::NewUtf8("_Radius")), 7.0f);
    VE::Object::DestroyImmediate(ao->get_gameObject());

    Ref<SA::AntialiasingAsPostEffect> aa = Effect<SA::AntialiasingAsPostEffect>();
    aa->ssaaShader = Find("Hidden/SSAA");
    aa->dlaaShader = Find("Hidden/DLAA");
    aa->nfaaShader = Find("Hidden/NFAA");
    aa->shaderFXAAPreset2 = Find("Hidden/FXAA Preset 2");
    aa->shaderFXAAPreset3 = Find("Hidden/FXAA Preset 3");
    aa->shaderFXAAII = Find("Hidden/FXAA II");
    aa->shaderFXAAIII = Find("Hidden/FXAA III (Console)");
    aa->edgeSharpness = 250.0f;
    aa->edgeThreshold = 2.0f;
    {
        vanta::test::LogCapture log;
        Frame(aa, m_Bad);
    }
    EXPECT_EQ(aa->edgeSharpness, 250.0f);
    EXPECT_EQ(aa->edgeThreshold, 2.0f);
    VE::Object::DestroyImmediate(aa->get_gameObject());
}

using WorldSizeFieldsOnGles = SceneValuesOnGles;

// The depth of field's sharp zone is a size in world units: one wider than a unit is a
// value the effect uses, kept in the field without a word and sent to its shader.
TEST_P(WorldSizeFieldsOnGles, ADepthOfFieldSharpZoneWiderThanOneUnitIsKept)
{
    using D = SA::DepthOfField34;
    auto dof = [&](Ref<D> e) {
        e->dofBlurShader = Find("Hidden/Dof/SeparableWeightedBlurDof34");
        e->dofShader = Find("Hidden/Dof/DepthOfField34");
        e->bokehShader = Find("Hidden/Dof/Bokeh34");
    };
    // 0.5 lies within one unit, 3 and 40 beyond it; a clamp to 1 would show at the last two.
    for (const float size : {0.5f, 3.0f, 40.0f})
    {
        SCOPED_TRACE(size);
        // The address of size makes Made write it after the setup, so the first frame already
        // draws with it.
        Ref<D> e = Made<D, float>(&D::focalSize, dof, &size);
        {
            vanta::test::LogCapture log;
            Frame(e, m_Bad);
            EXPECT_EQ(Naming(log, "DepthOfField34.focalSize"), 0) << All(log);
        }
        EXPECT_EQ(e->focalSize, size);
        ASSERT_TRUE(e->dofMaterial);
        const float depth = e->get_camera()->get_farClipPlane() - e->get_camera()->get_nearClipPlane();
        // The zone reaches the shader as half its share of the camera's depth range: with near 0.3
        // and far 1000, a size of 40 gives 40 / 999.7 * 0.5, about 0.02. The comparison allows for
        // rounding in the last digits, as this is a computed number.
        EXPECT_FLOAT_EQ(e->dofMaterial->GetVector(System::String::NewUtf8("_CurveParams")).z, size / depth * 0.5f);
        VE::Object::DestroyImmediate(e->get_gameObject());
    }
}

using PassedOnFieldsOnGles = SceneValuesOnGles;

// A finite value beyond any range an effect keeps reaches its shader as set, with no
// warning and the field unchanged; a value that is not finite still takes the default.
TEST_P(PassedOnFieldsOnGles, AFiniteValueOutsideEveryRangeReachesTheShaderAsSet)
{
    // NaN stands for no material: it equals nothing, so the comparison in the loop fails for that
    // row and the test goes on instead of reading through a null reference.
    const auto prop = [](Ref<VE::Material> m, const char* name) {
        return m ? m->GetFloat(String::NewUtf8(name)) : kNaN;
    };
    const auto vec = [](Ref<VE::Material> m, const char* name) {
        return m ? m->GetVector(String::NewUtf8(name)) : VE::Vector4(kNaN, kNaN, kNaN, kNaN);
    };
    // One case: the number put in the field, the number its shader property should hold after the
    // frame, and a function that builds the effect, draws and reads the property back. The log
    // comes out through the reference parameter, as the return value is already the number sent.
    struct Row
    {
        const char* field; // component.field, as the warning names it
        float value;       // set before the frame
        float sent;        // what the shader is to get (NaN given: the default's)
        std::function<float(float, std::string&)> frame; // sets, draws; answers what was sent
    };
    // Makes a frame function for one field and one property. The inner lambda is returned and
    // called later, so it copies the member pointer and the property name; references to them
    // would dangle once edge has returned.
    const auto edge = [&](float SA::EdgeDetectEffectNormals::*member, const char* property) {
        return [=, this](float value, std::string& log) {
            Ref<SA::EdgeDetectEffectNormals> e = Effect<SA::EdgeDetectEffectNormals>();
            e->edgeDetectShader = Find("Hidden/EdgeDetectNormals");
            e->Start();
            e.operator->()->*member = value;
            vanta::test::LogCapture capture;
            Frame(e, m_Bad);
            log = All(capture);
            // The property is read before the effect's object is destroyed, while the effect's
            // material can still be asked.
            const float sent = prop(e->edgeDetectMaterial, property);
            VE::Object::DestroyImmediate(e->get_gameObject());
            return sent;
        };
    };
    // Takes a reader in place of a property name, since the numbers end in two materials:
    // intensity and blur in the vignette's, the luminance in the aberration's.
    const auto vignette = [&](float SA::Vignetting::*member, std::function<float(Ref<SA::Vignetting>)> sent) {
        return [=, this](float value, std::string& log) {
            Ref<SA::Vignetting> e = Effect<SA::Vignetting>();
            e->vignetteShader = Find("Hidden/VignettingEffect");
            e->separableBlurShader = Find("Hidden/SeparableBlurPlus");
            e->chromAberrationShader = Find("Hidden/ChromaticAberration");
            e->blur = 0.5f;
            e.operator->()->*member = value;
            vanta::test::LogCapture capture;
            Frame(e, m_Bad);
            log = All(capture);
            const float got = sent(e);
            VE::Object::DestroyImmediate(e->get_gameObject());
            return got;
        };
    };
    const auto fisheye = [&](float value, std::string& log) {
        Ref<SA::Fisheye> e = Effect<SA::Fisheye>();
        e->fishEyeShader = Find("Hidden/FisheyeShader");
        e->strengthX = value;
        vanta::test::LogCapture capture;
        Frame(e, m_Bad);
        log = All(capture);
        // strengthX times a factor of the picture's shape
        const float x = vec(e->fisheyeMaterial, "intensity").x;
        VE::Object::DestroyImmediate(e->get_gameObject());
        return x;
    };
    const auto overlay = [&](float value, std::string& log) {
        Ref<SA::ScreenOverlay> e = Effect<SA::ScreenOverlay>();
        e->overlayShader = Find("Hidden/BlendModesOverlay");
        e->texture = m_Noise;
        e->intensity = value;
        vanta::test::LogCapture capture;
        Frame(e, m_Bad);
        log = All(capture);
        const float sent = prop(e->overlayMaterial, "_Intensity");
        VE::Object::DestroyImmediate(e->get_gameObject());
        return sent;
    };
    // A component of 1 picks y of _CurveParams and any other number z; the table uses 1 for
    // focalSize and 2 for aperture.
    const auto scatter = [&](float SA::DepthOfFieldScatter::*member, int component) {
        return [=, this](float value, std::string& log) {
            Ref<SA::DepthOfFieldScatter> e = Effect<SA::DepthOfFieldScatter>();
            e->dofHdrShader = Find("Hidden/Dof/DepthOfFieldHdr");
            e->dx11BokehShader = Find("Hidden/Dof/DX11Dof");
            e.operator->()->*member = value;
            vanta::test::LogCapture capture;
            Frame(e, m_Bad);
            log = All(capture);
            const VE::Vector4 curve = vec(e->dofHdrMaterial, "_CurveParams");
            VE::Object::DestroyImmediate(e->get_gameObject());
            return component == 1 ? curve.y : curve.z;
        };
    };
    // The grain's mid grey, the first component of "_MidGrey" (0 and 1 leave the others
    // infinite, as the numbers say).
    const auto grain = [&](float value, std::string& log) {
        Ref<SA::NoiseAndGrain> e = Effect<SA::NoiseAndGrain>();
        e->noiseShader = Find("Hidden/NoiseAndGrain");
        e->noiseTexture = m_Noise;
        e->midGrey = value;
        vanta::test::LogCapture capture;
        Frame(e, m_Bad);
        log = All(capture);
        const float sent = vec(e->noiseMaterial, "_MidGrey").x;
        VE::Object::DestroyImmediate(e->get_gameObject());
        return sent;
    };
    using E = SA::EdgeDetectEffectNormals;
    using V = SA::Vignetting;
    const auto intensityOf = [&](Ref<V> e) { return prop(e->vignetteMaterial, "_Intensity"); };
    const auto blurOf = [&](Ref<V> e) { return prop(e->vignetteMaterial, "_Blur"); };
    const auto luminanceOf = [&](Ref<V> e) { return prop(e->chromAberrationMaterial, "_Luminance"); };
    float fisheyeFactor = 0.0f;
    {
        std::string ignored;
        // With strengthX at 1 the number sent is the factor itself, and the row with 12 then
        // expects 12 times that. Measured this way, the effect's own formula need not be repeated
        // here.
        fisheyeFactor = fisheye(1.0f, ignored);
    }
    // The third column shows what becomes of the number. edgesOnly goes out as it is,
    // luminanceDependency as its reciprocal, 1 / 150, and aperture divided by ten, 300 as 30. The
    // rows with NaN or an infinity expect what the field's default sends, such as 0.375 for the
    // vignette's intensity: an infinity takes the default here too, not the end of a range.
    const Row rows[] = {
        {"EdgeDetectEffectNormals.edgesOnly", 1.5f, 1.5f, edge(&E::edgesOnly, "_BgFade")},
        {"EdgeDetectEffectNormals.lumThreshhold", -0.1f, -0.1f, edge(&E::lumThreshhold, "_Threshold")},
        {"EdgeDetectEffectNormals.edgesOnly", kNaN, 0.0f, edge(&E::edgesOnly, "_BgFade")},
        {"Vignetting.intensity", 12.0f, 12.0f, vignette(&V::intensity, intensityOf)},
        {"Vignetting.blur", 20.0f, 20.0f, vignette(&V::blur, blurOf)},
        {"Vignetting.luminanceDependency", 150.0f, 1.0f / 150.0f, vignette(&V::luminanceDependency, luminanceOf)},
        {"Vignetting.intensity", kInfinity, 0.375f, vignette(&V::intensity, intensityOf)},
        {"Fisheye.strengthX", 12.0f, 12.0f * fisheyeFactor, fisheye},
        {"ScreenOverlay.intensity", 250.0f, 250.0f, overlay},
        {"ScreenOverlay.intensity", -kInfinity, 1.0f, overlay},
        // The scatter keeps the aperture at 0 and above and the sharp zone within 0 ... 2,
        // silently; its other numbers it hands on.
        {"DepthOfFieldScatter.aperture", 300.0f, 30.0f, scatter(&SA::DepthOfFieldScatter::aperture, 2)},
        {"DepthOfFieldScatter.aperture", -3.0f, 0.0f, scatter(&SA::DepthOfFieldScatter::aperture, 2)},
        {"DepthOfFieldScatter.focalSize", 5.0f, 2.0f, scatter(&SA::DepthOfFieldScatter::focalSize, 1)},
        {"NoiseAndGrain.midGrey", 0.0f, 0.0f, grain},
        {"NoiseAndGrain.midGrey", 1.0f, 1.0f, grain},
        {"NoiseAndGrain.midGrey", 3.5f, 3.5f, grain},
        {"NoiseAndGrain.midGrey", kNaN, 0.2f, grain},
    };
    // A factor of 0 would let the fisheye row pass as 0 = 0, and NaN would never match, so the
    // measured factor is checked before the table is run.
    ASSERT_TRUE(std::isfinite(fisheyeFactor) && fisheyeFactor != 0.0f);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.field) + " = " + std::to_string(row.value));
        std::string log;
        const float sent = row.frame(row.value, log);
        EXPECT_FLOAT_EQ(sent, row.sent);
        // A warning is due exactly when the number set is not finite. The rows the scatter clamps,
        // -3 to 0 and 5 to 2, are finite and have to stay quiet as well.
        const bool warned = log.find(std::string(row.field) + " is ") != std::string::npos;
        EXPECT_EQ(warned, !std::isfinite(row.value)) << log;
    }
}

// Each alias is a suite name of its own for GoogleTest, so each needs its own line here or its
// tests are not run with a parameter; a new alias needs one too.
INSTANTIATE_TEST_SUITE_P(Devices, PassedOnFieldsOnGles, ::testing::Values(3), VersionName);
INSTANTIATE_TEST_SUITE_P(Devices, SceneValuesOnGles, ::testing::Values(3), VersionName);
INSTANTIATE_TEST_SUITE_P(Devices, SliderFieldsOnGles, ::testing::Values(3), VersionName);
INSTANTIATE_TEST_SUITE_P(Devices, WorldSizeFieldsOnGles, ::testing::Values(3), VersionName);
INSTANTIATE_TEST_SUITE_P(Devices, ColourCurveKeysOnGles, ::testing::Values(3), VersionName);
INSTANTIATE_TEST_SUITE_P(Devices, ColourCurveEndsOnGles, ::testing::Values(3), VersionName);
} // namespace
