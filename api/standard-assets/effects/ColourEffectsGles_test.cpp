// The effects that treat the finished picture, on a real OpenGL ES device over headless
// EGL with the effect shaders of the content folder: their passes, temporaries and
// properties, the pool handed back after every frame, and what they do to pixels.
#include "api/GL.h"
#include "api/bindings/ApiBindings.h"
#include "api/Graphics.h"
#include "api/Material.h"
#include "api/services/Random.h"
#include "api/services/SystemInfo.h"
#include "api/standard-assets/effects/AntialiasingAsPostEffect.h"
#include "api/standard-assets/effects/ColorCorrectionCurves.h"
#include "api/standard-assets/effects/ColorCorrectionLut.h"
#include "api/standard-assets/effects/Tonemapping.h"
#include "api/standard-assets/effects/NoiseAndGrain.h"
#include "api/standard-assets/effects/ScreenEffects.h"
#include "tests/support/LogCapture.h"
#include "api/standard-assets/effects/tests/EffectsOnGles.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/texture/Texture3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
using namespace gles_scene_test;
using namespace effects_test;
using objrt::Ref;
namespace VE = VantaEngine;
namespace SA = standard_assets;
using System::String;
using Sizes = std::vector<std::pair<int, int>>;

// The colour space the quality settings answer (0 gamma, 1 linear), switchable.
int g_ColorSpace = 0;
// The variable is read at each call, so a test can change the colour space between two frames
// without registering the function again.
int32_t ColorSpaceFact()
{
    return g_ColorSpace;
}

class ColourEffectsOnGles : public EffectsOnGles
{
protected:
    void SetUp() override
    {
        EffectsOnGles::SetUp();
        // In place of the engine's answer (before the first render texture of the process
        // resolves the call); gamma unless a test switches it.
        objrt::icalls::Add("VantaEngine.QualitySettings::get_activeColorSpace",
                           reinterpret_cast<objrt::icalls::Fn>(&ColorSpaceFact));
        // The variable is global and outlives a test, so one that ended in linear space would
        // otherwise change the pass the next one sees.
        g_ColorSpace = 0;
    }
    // A strip of `width` x `height` whose texel (x, y) is (x / 255, y / 15, 0.5).
    static Ref<VE::Texture2D> Strip(const char* name, int width, int height)
    {
        Ref<VE::Texture2D> strip = objrt::New<VE::Texture2D>(width, height);
        strip->set_name(String::NewUtf8(name));
        Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(width * height);
        // Red wraps after 256 columns, so a 1024-wide strip repeats its ramp four times, and green
        // passes 1 above row 15. Only a strip of 256 x 16 therefore gives each texel a colour of
        // its own, and the tests that trace texels use that size.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels->Data()[y * width + x] = VE::Color((x % 256) / 255.0f, y / 15.0f, 0.5f, 1);
        strip->SetPixels(pixels);
        strip->Apply();
        return strip;
    }
    // The clear touches colour only, as the target has no depth buffer. The active target is reset
    // afterwards so that later drawing does not land in this texture by accident.
    static Ref<VE::RenderTexture> Filled(VE::Color colour)
    {
        Ref<VE::RenderTexture> rt = objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGB32);
        VE::Graphics::SetRenderTarget(rt);
        VE::GL::Clear(false, true, colour);
        VE::RenderTexture::set_active(nullptr);
        return rt;
    }
    // Half grey is stored in 8 bits as 127 or 128, which is why the tests below compare with 128
    // and a small tolerance.
    static Ref<VE::RenderTexture> Grey(int width, int height)
    {
        Ref<VE::RenderTexture> rt = objrt::New<VE::RenderTexture>(width, height, 0, VE::RenderTextureFormat::ARGB32);
        VE::Graphics::SetRenderTarget(rt);
        VE::GL::Clear(false, true, VE::Color(0.5f, 0.5f, 0.5f, 1));
        VE::RenderTexture::set_active(nullptr);
        return rt;
    }
};

// Runs four settings through the same component and checks which temporaries and passes each one
// costs, then looks at the pixels of one darkened frame. The component is reused, so a setting
// left over from an earlier case would show up as an extra pass.
TEST_P(ColourEffectsOnGles, VignetteRunsItsPrePassOnlyWhenItDarkensOrBlurs)
{
    Ref<SA::Vignetting> e = Effect<SA::Vignetting>();
    e->vignetteShader = Find("Hidden/VignettingEffect");
    e->separableBlurShader = Find("Hidden/SeparableBlurPlus");
    e->chromAberrationShader = Find("Hidden/ChromaticAberration");
    e->Start();
    ASSERT_TRUE(e->get_enabled());
    Ref<VE::RenderTexture> source = Grey(256, 128), destination = Grey(256, 128);
    struct Case
    {
        float intensity, blur;
        SA::Vignetting::AberrationMode mode;
        Sizes temporaries;
        size_t blurs, vignettes;
        std::vector<int> aberration;
    };
    using M = SA::Vignetting::AberrationMode;
    // Each row gives intensity, blur and mode, then the temporaries in the order they are taken,
    // the number of blur and vignette draws, and the aberration passes. Simple ends in pass 1 and
    // Advanced in pass 2. Darkening adds one temporary of full size and a vignette draw. Blur adds
    // five of half size, four of them for the four blur draws, and an extra aberration pass 0
    // ahead of the final one.
    const Case cases[] = {
        {0.0f, 0.0f, M::Simple, {}, 0, 0, {1}},
        {0.0f, 0.0f, M::Advanced, {}, 0, 0, {2}},
        {3.0f, 0.0f, M::Simple, {{256, 128}}, 0, 1, {1}},
        // The blurred copy: half size, two rounds of up then across.
        {0.0f, 1.0f, M::Simple, {{256, 128}, {128, 64}, {128, 64}, {128, 64}, {128, 64}, {128, 64}}, 4, 1, {0, 1}},
    };
    for (const Case& c : cases)
    {
        e->intensity = c.intensity;
        e->blur = c.blur;
        e->mode = c.mode;
        // Made anew inside the loop so that each case counts the draws of its own frame only.
        Recording record;
        e->OnRenderImage(source, destination);
        EXPECT_EQ(g_Calls.temporaries, c.temporaries) << c.intensity << " " << c.blur;
        EXPECT_EQ(record.Passes(e->separableBlurMaterial->GetInstanceID()).size(), c.blurs);
        EXPECT_EQ(record.Passes(e->vignetteMaterial->GetInstanceID()).size(), c.vignettes);
        EXPECT_EQ(record.Passes(e->chromAberrationMaterial->GetInstanceID()), c.aberration);
        // The blurred texture is looked at only where the vignette pass ran, and must be bound
        // exactly when blur is on. The darkening case binds none.
        if (c.vignettes == 1)
        {
            EXPECT_EQ(SA::Alive(e->vignetteMaterial->GetTexture(String::NewUtf8("_VignetteTex"))), c.blur != 0.0f);
        }
        // Asked after every case rather than once at the end, so that a temporary not given back
        // is pinned to the setting that took it.
        EXPECT_EQ(HandedOut(), 0u);
    }
    // The vector holds the same distance with both signs, 2.5 to each side, as left by the last
    // case in the table.
    const VE::Vector4 distance = e->chromAberrationMaterial->GetVector(String::NewUtf8("_BlurDistance"));
    EXPECT_EQ(distance.x, -2.5f);
    EXPECT_EQ(distance.y, 2.5f);
    e->luminanceDependency = 0.0f;
    e->OnRenderImage(source, destination);
    // A dependency of zero must still give a finite factor, about 2^126. Neighbouring floats there
    // are about 1e31 apart, so the tolerance of 1e32 allows some ten steps.
    EXPECT_NEAR(e->chromAberrationMaterial->GetFloat(String::NewUtf8("_Luminance")), 8.507059e37f, 1e32f);

    // A flat grey picture: the corners darkened, the middle kept.
    e->luminanceDependency = 0.25f;
    e->intensity = 3.0f;
    e->chromaticAberration = 5.0f;
    Ref<VE::RenderTexture> flat = Grey(kSide, kSide), out = Target();
    e->OnRenderImage(flat, out);
    const std::vector<int> red = Red(out);
    // Pixels are stored row after row, so the middle is at half the rows plus half a row. Index 0
    // and the last index are opposite corners, and both must be clearly darker than the 128 of the
    // source.
    EXPECT_NEAR(red[(kSide / 2) * kSide + kSide / 2], 128, 3);
    EXPECT_LT(red[0], 80);
    EXPECT_LT(red[kSide * kSide - 1], 80);
    EXPECT_EQ(HandedOut(), 0u);
}

// Covers two small effects in one test: the vector the fisheye derives from the picture's shape,
// and the overlay's choice of pass with and without a texture.
TEST_P(ColourEffectsOnGles, FisheyeScalesByTheAspectAndAnOverlayWithoutATextureStillBlits)
{
    Ref<SA::Fisheye> fish = Effect<SA::Fisheye>();
    fish->fishEyeShader = Find("Hidden/FisheyeShader");
    fish->Start();
    Ref<VE::RenderTexture> wide = Grey(1600, 900), wideOut = Grey(1600, 900);
    fish->OnRenderImage(wide, wideOut);
    const VE::Vector4 v = fish->fisheyeMaterial->GetVector(String::NewUtf8("intensity"));
    // The picture is 16 to 9, and so is the ratio of the two values: 0.0139 / 0.0078 is about
    // 1.78. Leaving out the aspect would make x and y equal.
    EXPECT_NEAR(v.x, 0.0139f, 5e-5f);
    EXPECT_NEAR(v.y, 0.0078f, 5e-5f);
    EXPECT_NEAR(v.z, 0.0139f, 5e-5f);
    EXPECT_NEAR(v.w, 0.0078f, 5e-5f);

    Ref<SA::ScreenOverlay> overlay = Effect<SA::ScreenOverlay>();
    overlay->overlayShader = Find("Hidden/BlendModesOverlay");
    overlay->blendMode = SA::ScreenOverlay::OverlayBlendMode::Additive;
    overlay->Start();
    // No texture: the chosen pass still draws the picture (over the target's blue clear).
    Ref<VE::RenderTexture> source = Grey(kSide, kSide), out = Target();
    {
        Recording record;
        overlay->OnRenderImage(source, out);
        // The pass number is the blend mode's own value: 0 for Additive here and 2 for Multiply
        // further down.
        EXPECT_EQ(record.Passes(overlay->overlayMaterial->GetInstanceID()), std::vector<int>{0});
    }
    // Every pixel is compared, because one left at the target's clear colour would mean the quad
    // did not cover the whole picture.
    for (int red : Red(out))
        ASSERT_NEAR(red, 128, 2);
    const VE::Vector4 uv = overlay->overlayMaterial->GetVector(String::NewUtf8("_UV_Transform"));
    // Scale 1 in x and w leaves the overlay's coordinates neither turned nor flipped.
    EXPECT_EQ(uv.x, 1.0f);
    EXPECT_EQ(uv.w, 1.0f);
    // A half-grey overlay multiplied in halves the picture.
    Ref<VE::Texture2D> half = objrt::New<VE::Texture2D>(2, 2);
    Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(4);
    for (int i = 0; i < 4; ++i)
        pixels->Data()[i] = VE::Color(0.5f, 0.5f, 0.5f, 1);
    half->SetPixels(pixels);
    half->Apply();
    overlay->texture = half;
    overlay->blendMode = SA::ScreenOverlay::OverlayBlendMode::Multiply;
    {
        Recording record;
        overlay->OnRenderImage(source, out);
        EXPECT_EQ(record.Passes(overlay->overlayMaterial->GetInstanceID()), std::vector<int>{2});
    }
    // 0.5 x 0.5 = 0.25, which is 64 in 8 bits.
    for (int red : Red(out))
        ASSERT_NEAR(red, 64, 2);
    EXPECT_EQ(HandedOut(), 0u);
}

// Follows one component through its whole life: the identity made on demand, strips accepted and
// refused, a lookup with a known answer, the linear pass, and the volume's end. The steps build on
// each other, so their order matters.
TEST_P(ColourEffectsOnGles, LookupStripsOfNSlicesConvertAndOthersAreRefusedKeepingTheVolume)
{
    ASSERT_TRUE(GetGraphicsCaps().hasVolumeTextures) << "3D textures are core in OpenGL ES 3";
    Ref<SA::ColorCorrectionLut> e = Effect<SA::ColorCorrectionLut>();
    e->shader = Find("Hidden/ColorCorrection3DLut");
    e->Start();
    // The colour is (3, 5, 9) / 15, which falls exactly on texel centres of a volume of side 16.
    // Filtering therefore mixes in no neighbours, and the expected values can be worked out by
    // hand.
    Ref<VE::RenderTexture> source = Filled(VE::Color(0.2f, 1.0f / 3.0f, 0.6f, 1)), out = Target();
    // No volume yet: the identity, and the picture through it unchanged.
    {
        Recording record;
        e->OnRenderImage(source, out);
        EXPECT_EQ(record.Passes(e->material->GetInstanceID()), std::vector<int>{0});
    }
    // Both follow from the identity's side of 16: 15 / 16 and 1 / 32.
    EXPECT_FLOAT_EQ(e->material->GetFloat(String::NewUtf8("_Scale")), 0.9375f);
    EXPECT_FLOAT_EQ(e->material->GetFloat(String::NewUtf8("_Offset")), 0.03125f);
    // 0.2 of 255 is 51, the source's own red, so the identity has changed nothing.
    for (int red : Red(out))
        ASSERT_NEAR(red, 51, 2);
    EXPECT_EQ(objrt::ToUtf8(e->basedOnTempTex), "");

    struct Case
    {
        int width, height, side; // 0: refused
    };
    // The root of 1024 is 32, so the second strip gives a bigger volume. A height of 15 misses the
    // root of 256 and is refused. The width of 260 is accepted because its root, about 16.1, is
    // rounded down to 16.
    const Case cases[] = {{256, 16, 16}, {1024, 32, 32}, {256, 15, 0}, {260, 16, 16}};
    for (const Case& c : cases)
    {
        // The handle to the present volume is kept so that the case can tell whether it was left
        // in place or destroyed. In the first case it is the identity made by the frame above.
        Ref<VE::Texture3D> before = e->converted3DLut;
        vanta::test::LogCapture log;
        e->Convert(Strip("LutStrip", c.width, c.height), String::NewUtf8("path"));
        if (c.side == 0)
        {
            EXPECT_NE(All(log).find("The given 2D texture LutStrip cannot be used as a 3D LUT."), std::string::npos);
            // The same object must still be there, not an equal one: a refusal returns before the
            // old volume is touched.
            EXPECT_EQ(e->converted3DLut, before) << "the volume kept";
            EXPECT_EQ(objrt::ToUtf8(e->basedOnTempTex), "");
            continue;
        }
        ASSERT_TRUE(SA::Alive(e->converted3DLut)) << c.width;
        EXPECT_EQ(e->converted3DLut->get_width(), c.side);
        EXPECT_EQ(e->converted3DLut->get_height(), c.side);
        EXPECT_EQ(objrt::ToUtf8(e->basedOnTempTex), "path");
        // Checked after each accepted strip, because a component that only swapped the reference
        // would leave a volume behind with every conversion.
        EXPECT_FALSE(SA::Alive(before)) << "the old volume destroyed";
    }
    {
        vanta::test::LogCapture log;
        e->Convert(nullptr, String::NewUtf8("none"));
        EXPECT_NE(All(log).find("Couldn't color correct with 3D LUT texture. Image Effect will be disabled."),
                  std::string::npos);
    }
    EXPECT_TRUE(e->get_enabled()) << "nothing disables the component";

    // A strip texel lands at (i, j, k) = (strip x - k N, N - 1 - strip y, k): the colour
    // (3, 5, 9) / 15 looks up strip texel (9 x 16 + 3, 15 - 5).
    e->Convert(Strip("LutStrip16", 256, 16), String::NewUtf8("strip"));
    e->OnRenderImage(source, out);
    // The answer is 9 x 16 + 3 = 147, far from the source's 51. Had red and blue been exchanged as
    // axes, the lookup would find column 3 x 16 + 9 = 57 instead.
    for (int red : Red(out))
        ASSERT_NEAR(red, 147, 2);
    // In linear space the second pass.
    g_ColorSpace = 1;
    {
        Recording record;
        e->OnRenderImage(source, out);
        EXPECT_EQ(record.Passes(e->material->GetInstanceID()), std::vector<int>{1});
    }
    g_ColorSpace = 0;
    // The handle is taken before OnDestroy, which sets the component's own reference to null.
    Ref<VE::Texture3D> volume = e->converted3DLut;
    e->OnDestroy();
    EXPECT_FALSE(SA::Alive(volume));
    EXPECT_EQ(HandedOut(), 0u);
}

// Every texel of the volume comes from its own strip texel: (i, j, k) from (k N + i,
// N - 1 - j). The strip's red counts its columns and its green its rows, so each texel
// of the volume names the one it was taken from.
TEST_P(ColourEffectsOnGles, ALookupStripsEveryTexelLandsAtItsPlaceInTheVolume)
{
    // No shader is assigned and Start is not called: Convert works on pixels alone and needs no
    // material.
    Ref<SA::ColorCorrectionLut> e = Effect<SA::ColorCorrectionLut>();
    constexpr int n = 16;
    e->Convert(Strip("LutStrip16", n * n, n), String::NewUtf8("strip"));
    ASSERT_TRUE(SA::Alive(e->converted3DLut));
    // The native texture is found through its instance id, so the stored bytes can be read
    // directly. A drawn picture would pass through filtering and rounding and could hide a texel
    // that is one place off.
    auto* volume = static_cast<Texture3D*>(Object::FindByInstanceID(e->converted3DLut->GetInstanceID()));
    ASSERT_NE(volume, nullptr);
    // The offsets 1 and 2 used below for red and green hold only in this byte order, so another
    // format must stop the test here.
    ASSERT_EQ(volume->GetFormat(), static_cast<int>(TextureFormat::ARGB32)) << "in memory alpha, red, green, blue";
    ASSERT_GE(volume->GetImageDataSize(), static_cast<uint32_t>(n * n * n * 4));
    const uint8_t* texels = volume->GetImageData();
    int wrong = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                const uint8_t* argb = texels + (i + j * n + k * n * n) * 4;
                const int column = k * n + i, row = n - 1 - j;
                // Red is the column itself, as x / 255 is stored as x. Green is the row times 17,
                // because y / 15 of 255 is 17 y. Texel (3, 5, 9) must hold red 147 and, from row
                // 10, green 170.
                if (argb[1] != column || argb[2] != row * 17)
                {
                    ++wrong;
                    // Every wrong texel is counted, but only the first three are printed: a
                    // swapped axis would otherwise fill the log with thousands of lines.
                    if (wrong <= 3)
                        ADD_FAILURE() << "texel (" << i << ", " << j << ", " << k << ") holds red " << int(argb[1])
                                      << " and green " << int(argb[2]);
                }
            }
    EXPECT_EQ(wrong, 0);
    e->OnDestroy();
}

// Checks softness and its smaller copy first, then counts the random numbers one frame uses, then
// the frame without a noise texture.
TEST_P(ColourEffectsOnGles, GrainDrawsTwoRandomDrawsPerCellAndASoftnessBlendsASmallerCopy)
{
    Ref<SA::NoiseAndGrain> e = Effect<SA::NoiseAndGrain>();
    e->noiseShader = Find("Hidden/NoiseAndGrain");
    Ref<VE::Texture2D> noise = objrt::New<VE::Texture2D>(64, 64);
    e->noiseTexture = noise;
    e->Start();
    Ref<VE::RenderTexture> source = Grey(1024, 768), destination = Grey(1024, 768);
    struct Case
    {
        float softness, kept;
        Sizes temporaries;
        std::vector<int> passes;
    };
    // The second number is the softness read back after the frame. Negative and non-finite values
    // become 0 and take no temporary. A value of 1 is held at 0.99, which leaves 1024 x 0.01 = 10
    // by 768 x 0.01 = 7 texels; held at 1, the copy would have no size. With 0.5 both sides are
    // halved.
    const Case cases[] = {
        {0.0f, 0.0f, {}, {}},
        {-1.0f, 0.0f, {}, {}},
        {std::nanf(""), 0.0f, {}, {}}, // from a scene: no softness
        {1.0f, 0.99f, {{10, 7}}, {1}},
        {0.5f, 0.5f, {{512, 384}}, {1}},
    };
    for (const Case& c : cases)
    {
        e->softness = c.softness;
        Recording record;
        e->OnRenderImage(source, destination);
        EXPECT_FLOAT_EQ(e->softness, c.kept);
        EXPECT_EQ(g_Calls.temporaries, c.temporaries) << c.softness;
        EXPECT_EQ(record.Passes(e->noiseMaterial->GetInstanceID()), c.passes) << c.softness;
        EXPECT_EQ(HandedOut(), 0u);
    }
    // 1024 x 768: 16 columns of square cells, two draws each; the rows step by 1/12 in
    // single precision, so the sum can stop just short of 1 and take a thirteenth sliver.
    e->softness = 0.0f;
    ::ReseedScriptRandomForTests(7);
    e->OnRenderImage(source, destination);
    // This is the first number after those the frame used up. Replaying the same seed and skipping
    // the expected count must arrive at the same number, which reveals how many draws were made
    // without hooking the generator.
    const float next = VE::Random::get_value();
    int rows = 0;
    for (int candidate : {12, 13})
    {
        ::ReseedScriptRandomForTests(7);
        // With 12 rows 384 numbers are skipped, with 13 rows 416. If neither lands on the number
        // seen after the frame, rows stays 0 and the test fails.
        for (int i = 0; i < 16 * candidate * 2; ++i)
            VE::Random::get_value();
        if (VE::Random::get_value() == next)
            rows = candidate;
    }
    EXPECT_NE(rows, 0) << "16 columns of 12 (or 13) cells, two draws a cell";
    const VE::Vector4 mid = e->noiseMaterial->GetVector(String::NewUtf8("_MidGrey"));
    // Both factors share 0.2 as the dividing grey: 1 / (1 - 0.2) = 1.25 above it and -1 / 0.2 = -5
    // below it.
    EXPECT_FLOAT_EQ(mid.y, 1.0f / 0.8f);
    EXPECT_FLOAT_EQ(mid.z, -1.0f / 0.2f);

    // Without a noise texture: the warning every frame and the picture unchanged.
    e->noiseTexture = nullptr;
    Ref<VE::RenderTexture> flat = Grey(kSide, kSide), out = Target();
    // Two frames, so that a warning given only once would fail the second time.
    for (int frame = 0; frame < 2; ++frame)
    {
        vanta::test::LogCapture log;
        e->OnRenderImage(flat, out);
        EXPECT_NE(All(log).find("Noise & Grain effect failing as noise texture is not assigned. please assign."),
                  std::string::npos);
    }
    for (int red : Red(out))
        ASSERT_NEAR(red, 128, 1);
    EXPECT_EQ(HandedOut(), 0u);
}

// The suite is instantiated with the single parameter 3, and VersionName turns it into the test's
// name. The derived fixtures further down each need an instantiation of their own, or their tests
// would not run.
INSTANTIATE_TEST_SUITE_P(Devices, ColourEffectsOnGles, ::testing::Values(3), VersionName);

// A blend mode outside the five is passed on as the pass: the blit refuses the pass the
// shader lacks with its error and draws nothing.
class OverlayModeOutsideOnGles : public ColourEffectsOnGles
{
};

TEST_P(OverlayModeOutsideOnGles, ABlendModeOutsideTheFiveIsThePassTheBlitRefuses)
{
    Ref<SA::ScreenOverlay> overlay = Effect<SA::ScreenOverlay>();
    overlay->overlayShader = Find("Hidden/BlendModesOverlay");
    overlay->Start();
    Ref<VE::RenderTexture> source = Grey(kSide, kSide), out = Target();
    // Read before any draw, so the picture after each refused blit can be compared with the
    // untouched target.
    const std::vector<int> before = Red(out);
    // One value just past the last mode, one well past it and one negative, so neither end of the
    // range is quietly brought back inside.
    for (int32_t mode : {5, 12, -2})
    {
        overlay->blendMode = static_cast<SA::ScreenOverlay::OverlayBlendMode>(mode);
        vanta::test::LogCapture log;
        Recording record;
        overlay->OnRenderImage(source, out);
        EXPECT_EQ(record.Passes(overlay->overlayMaterial->GetInstanceID()), std::vector<int>{mode});
        EXPECT_NE(All(log).find("Invalid pass number for Graphics.Blit"), std::string::npos) << mode << All(log);
        EXPECT_EQ(Red(out), before) << mode << ": nothing drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, OverlayModeOutsideOnGles, ::testing::Values(3), VersionName);

// A curve through the given (time, value) keys, straight between them.
Ref<VE::AnimationCurve> Line(std::vector<std::pair<float, float>> points)
{
    Ref<objrt::Array<VE::Keyframe>> keys = objrt::Array<VE::Keyframe>::New(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
    {
        // An inner key takes the slope between its two neighbours, an end key the slope to its
        // only neighbour. Two points therefore give an exact straight line, as (0, 0) and (2, 1)
        // both get 0.5. The list needs at least two points with rising times, as a single point
        // would divide zero by zero.
        const size_t a = i == 0 ? 0 : i - 1, b = i + 1 < points.size() ? i + 1 : i;
        const float slope = (points[b].second - points[a].second) / (points[b].first - points[a].first);
        (*keys)[static_cast<int32_t>(i)] = VE::Keyframe{points[i].first, points[i].second, slope, slope};
    }
    return objrt::New<VE::AnimationCurve>(keys);
}

// Rows 0 ... 3 of a 256-wide lookup texture: the red channel of each column.
std::vector<std::vector<float>> Rows(Ref<VE::Texture2D> t)
{
    // The pixels come row by row from row 0. The width is taken to be 256 without a check, so only
    // the lookup textures of the effects may be passed in.
    Ref<objrt::Array<VE::Color>> pixels = t->GetPixels();
    std::vector<std::vector<float>> rows(static_cast<size_t>(t->get_height()), std::vector<float>(256));
    for (int y = 0; y < t->get_height(); ++y)
        for (int x = 0; x < 256; ++x)
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = pixels->Data()[y * 256 + x].r;
    return rows;
}

class CurvesOnGles : public ColourEffectsOnGles
{
protected:
    // Gives a component that changes nothing: all shaders are set and each curve maps a value to
    // itself. A test then alters only what it is about.
    Ref<SA::ColorCorrectionCurves> Curves()
    {
        Ref<SA::ColorCorrectionCurves> e = Effect<SA::ColorCorrectionCurves>();
        e->simpleColorCorrectionCurvesShader = Find("Hidden/ColorCorrectionCurvesSimple");
        e->colorCorrectionCurvesShader = Find("Hidden/ColorCorrectionCurves");
        e->colorCorrectionSelectiveShader = Find("Hidden/ColorCorrectionSelective");
        // One curve object is shared by all seven fields. The depth curves are needed too, because
        // the bake samples them even with depth correction off and throws on a missing one.
        Ref<VE::AnimationCurve> straight = Line({{0, 0}, {1, 1}});
        e->redChannel = straight;
        e->greenChannel = straight;
        e->blueChannel = straight;
        e->zCurve = straight;
        e->depthRedChannel = straight;
        e->depthGreenChannel = straight;
        e->depthBlueChannel = straight;
        return e;
    }
};

// Pins down when a bake happens: on the first frame, not on later ones, and again on request. It
// also covers what the bake does when curves are missing.
TEST_P(CurvesOnGles, CurvesAreBakedClampedOnTheFirstFrameAndAgainOnlyWhenAsked)
{
    Ref<SA::ColorCorrectionCurves> e = Curves();
    // This line leaves the range at both ends, so clamping shows in the first and last quarter of
    // the columns. The green curve stays inside and tells the rows apart.
    e->redChannel = Line({{0, -0.5f}, {1, 1.5f}});
    e->greenChannel = Line({{0, 0}, {1, 0.5f}});
    e->Start();
    ASSERT_TRUE(e->get_enabled());
    Ref<VE::RenderTexture> source = Filled(VE::Color(1, 1, 1, 1)), out = Target();
    // Taken after Start, when the texture exists but nothing has been baked. It is the only
    // reference for row 3, whose initial contents are not assumed to have a certain value.
    const std::vector<std::vector<float>> blank = Rows(e->rgbChannelTex);
    e->OnRenderImage(source, out);
    std::vector<std::vector<float>> rows = Rows(e->rgbChannelTex);
    // Every column 0 ... 255 written once from the curve, clamped to 0 ... 1.
    for (int x = 0; x < 256; ++x)
    {
        const float at = x / 255.0f;
        // The tolerance is one step of an 8-bit channel, as the texture cannot hold the curve more
        // finely.
        ASSERT_NEAR(rows[0][x], std::clamp(-0.5f + 2.0f * at, 0.0f, 1.0f), 1.0f / 255.0f) << x;
        ASSERT_NEAR(rows[1][x], 0.5f * at, 1.0f / 255.0f) << x;
        ASSERT_NEAR(rows[2][x], at, 1.0f / 255.0f) << x;
    }
    EXPECT_EQ(rows[3], blank[3]) << "row 3 is never written";
    for (int red : Red(out))
        ASSERT_NEAR(red, 255, 2);

    // A curve changed afterwards shows only once the textures are baked again.
    e->redChannel = Line({{0, 0}, {1, 0.4f}});
    e->OnRenderImage(source, out);
    // The whole row is compared as well as the picture, so an unwanted bake is caught even if it
    // happened to leave white unchanged.
    EXPECT_EQ(Rows(e->rgbChannelTex)[0], rows[0]);
    for (int red : Red(out))
        ASSERT_NEAR(red, 255, 2);
    e->UpdateTextures();
    e->OnRenderImage(source, out);
    // White is looked up at the end of the new curve: 0.4 x 255 = 102.
    for (int red : Red(out))
        ASSERT_NEAR(red, 102, 2);
    EXPECT_EQ(HandedOut(), 0u);

    // Without colour curves nothing is baked; with them but without a depth curve the
    // bake stops before applying.
    e->redChannel = nullptr;
    // This call must simply return. It is made before the throwing one to show that a missing
    // colour curve and a missing depth curve are treated differently.
    e->UpdateTextures();
    e->redChannel = Line({{0, 0}, {1, 1}});
    e->zCurve = nullptr;
    EXPECT_THROW(e->UpdateTextures(), objrt::ManagedException);
}

// Looks at the cost and effect of the selective pass first, then at the depth path on a device
// reported as having no depth textures.
TEST_P(CurvesOnGles, SelectiveReplacementTakesATemporaryOnlyWhenOnAndDepthIsAskedForButNotTested)
{
    Ref<SA::ColorCorrectionCurves> e = Curves();
    e->Start();
    Ref<VE::RenderTexture> source = Filled(VE::Color(0.9f, 0.1f, 0.1f, 1)), out = Target();
    {
        Recording record;
        e->OnRenderImage(source, out);
        EXPECT_EQ(g_Calls.temporaries, Sizes{});
        // The effect blits without naming a pass, which is recorded as -1.
        EXPECT_EQ(record.Passes(e->ccMaterial->GetInstanceID()), std::vector<int>{-1});
        EXPECT_TRUE(record.Passes(e->selectiveCcMaterial->GetInstanceID()).empty());
    }
    // The red replaced by blue.
    e->selectiveCc = true;
    e->selectiveFromColor = VE::Color(0.9f, 0.1f, 0.1f, 1);
    e->selectiveToColor = VE::Color(0, 0, 1, 1);
    {
        Recording record;
        e->OnRenderImage(source, out);
        // The temporary has the source's size and is the only one: the corrected picture waits
        // there for the selective pass.
        EXPECT_EQ(g_Calls.temporaries, (Sizes{{kSide, kSide}}));
        EXPECT_EQ(record.Passes(e->selectiveCcMaterial->GetInstanceID()), std::vector<int>{-1});
    }
    // The source's red of 0.9 would be about 230. Hardly any left means the replacement was
    // applied to the whole picture.
    for (int red : Red(out))
        ASSERT_LE(red, 2);
    EXPECT_EQ(HandedOut(), 0u);

    // Simple mode with depth correction: the depth texture asked for, its support not
    // tested (a device without depth textures keeps the effect on).
    g_Facts.depthTextures = false;
    e->selectiveCc = false;
    e->useDepthCorrection = true;
    {
        Recording record;
        e->OnRenderImage(source, out);
        EXPECT_EQ(record.Passes(e->ccDepthMaterial->GetInstanceID()), std::vector<int>{-1});
    }
    // The flag is masked out before comparing, since the camera may have other depth modes set as
    // well.
    EXPECT_EQ(e->get_camera()->get_depthTextureMode() & VE::DepthTextureMode::Depth, VE::DepthTextureMode::Depth);
    EXPECT_TRUE(e->get_enabled());
    EXPECT_TRUE(e->isSupported);
    // Advanced mode tests it.
    e->mode = SA::ColorCorrectionCurves::ColorCorrectionMode::Advanced;
    {
        vanta::test::LogCapture log;
        // The device facts are the same as a moment ago. Only the mode differs, so the lost
        // support must come from the depth test in CheckResources.
        e->OnRenderImage(source, out);
    }
    EXPECT_FALSE(e->isSupported);
    EXPECT_EQ(HandedOut(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Devices, CurvesOnGles, ::testing::Values(3), VersionName);

class TonemappingOnGles : public ColourEffectsOnGles
{
protected:
    Ref<SA::Tonemapping> Tonemap()
    {
        Ref<SA::Tonemapping> e = Effect<SA::Tonemapping>();
        e->tonemapper = Find("Hidden/Tonemapper");
        return e;
    }
    // A half-float target keeps colours above 1 and fine steps below it, which is the kind of
    // input a tonemapper is meant for. An 8-bit target would round the values the expected results
    // are worked out from.
    Ref<VE::RenderTexture> Hdr(VE::Color colour)
    {
        Ref<VE::RenderTexture> rt = objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGBHalf);
        VE::Graphics::SetRenderTarget(rt);
        VE::GL::Clear(false, true, colour);
        VE::RenderTexture::set_active(nullptr);
        return rt;
    }
};

// Covers the operators that need no adaptation, then the lower limits of three settings, then a
// device without half-float targets. The last step disables the component, so nothing may follow
// it.
TEST_P(TonemappingOnGles, FixedOperatorsDrawTheirPassWithTheExposureAndTheFloorsStay)
{
    Ref<SA::Tonemapping> e = Tonemap();
    e->Start();
    ASSERT_TRUE(e->get_enabled());
    Ref<VE::RenderTexture> source = Hdr(VE::Color(0.5f, 0.5f, 0.5f, 1)), out = Target();
    using Type = SA::Tonemapping::TonemapperType;
    struct Case
    {
        Type type;
        int pass;
        float exposure;
    };
    // The exposure is 1.5 as set by default and is passed on unchanged, except by
    // OptimizedHejiDawson, which receives half of it.
    const Case cases[] = {{Type::SimpleReinhard, 6, 1.5f},
                          {Type::Hable, 5, 1.5f},
                          {Type::Photographic, 8, 1.5f},
                          {Type::OptimizedHejiDawson, 7, 0.75f}};
    for (const Case& c : cases)
    {
        e->type = c.type;
        Recording record;
        e->OnRenderImage(source, out);
        EXPECT_EQ(record.Passes(e->tonemapMaterial->GetInstanceID()), std::vector<int>{c.pass});
        EXPECT_FLOAT_EQ(e->tonemapMaterial->GetFloat(String::NewUtf8("_ExposureAdjustment")), c.exposure);
        EXPECT_EQ(g_Calls.temporaries, Sizes{});
    }
    // Photographic: 1 - 2^(-1.5 x 0.5) of the grey.
    e->type = Type::Photographic;
    e->OnRenderImage(source, out);
    // 2^-0.75 is about 0.595, which leaves 0.405, or 103 of 255.
    for (int red : Red(out))
        ASSERT_NEAR(red, 103, 2);

    // The three floors, stored back.
    e->exposureAdjustment = -1.0f;
    e->adaptionSpeed = 0.0f;
    e->middleGrey = -5.0f;
    e->type = Type::AdaptiveReinhard;
    e->OnRenderImage(source, out);
    // The fields themselves are read, not the material's properties: the limits are written back
    // to the component during the frame.
    EXPECT_FLOAT_EQ(e->exposureAdjustment, 0.001f);
    EXPECT_FLOAT_EQ(e->adaptionSpeed, 0.001f);
    EXPECT_FLOAT_EQ(e->middleGrey, 0.001f);
    EXPECT_EQ(HandedOut(), 0u);

    // Without half-float render textures: unsupported, the frame copied.
    g_Facts.halfTextures = false;
    {
        vanta::test::LogCapture log;
        e->OnRenderImage(source, out);
    }
    EXPECT_FALSE(e->get_enabled());
    // The 128 of the source shows that the frame was copied, not tonemapped and not dropped.
    for (int red : Red(out))
        ASSERT_NEAR(red, 128, 2);
}

// Follows the remap curve from its keys to the texture, the range scale and the picture, and ends
// with the clean-up in OnDisable.
TEST_P(TonemappingOnGles, TheUserCurveIsSampledOverItsRangeAndAnEmptyOneGetsTheDefault)
{
    Ref<SA::Tonemapping> e = Tonemap();
    e->type = SA::Tonemapping::TonemapperType::UserCurve;
    e->remapCurve = Line({{0, 0}, {2, 1}});
    e->Start();
    Ref<VE::RenderTexture> source = Hdr(VE::Color(1, 1, 1, 1)), out = Target();
    {
        Recording record;
        e->OnRenderImage(source, out);
        EXPECT_EQ(record.Passes(e->tonemapMaterial->GetInstanceID()), std::vector<int>{4});
    }
    // The scale is one over the time of the last key, here 1 / 2. It squeezes luminances from 0 to
    // 2 into the width of the texture.
    EXPECT_FLOAT_EQ(e->tonemapMaterial->GetFloat(String::NewUtf8("_RangeScale")), 0.5f);
    // Column x holds the curve at x / 255 x 2: half way up at the middle.
    const std::vector<std::vector<float>> rows = Rows(e->curveTex);
    EXPECT_NEAR(rows[0][0], 0.0f, 1.0f / 255.0f);
    EXPECT_NEAR(rows[0][255], 1.0f, 1.0f / 255.0f);
    // Column 128 stands for luminance 128 / 255 x 2, about 1, where the curve is half way up. The
    // tolerance is two steps here, as both the column and the stored value are rounded.
    EXPECT_NEAR(rows[0][128], 128.0f / 255.0f, 2.0f / 255.0f);
    // White (luminance 1) maps to the curve at 1: 0.5.
    for (int red : Red(out))
        ASSERT_NEAR(red, 128, 3);

    // The curve is baked every frame: a new one shows at once.
    e->remapCurve = Line({{0, 0}, {4, 1}});
    e->OnRenderImage(source, out);
    // Unlike the colour curves, this one needs no request to be baked again: a last key at 4 gives
    // 1 / 4 in the very next frame.
    EXPECT_FLOAT_EQ(e->tonemapMaterial->GetFloat(String::NewUtf8("_RangeScale")), 0.25f);

    e->remapCurve = objrt::New<VE::AnimationCurve>(objrt::Array<VE::Keyframe>::New(0));
    e->OnRenderImage(source, out);
    // The empty curve is replaced in the component's field by one with two keys, ending at time 2
    // and value 1, which brings the scale back to 0.5.
    ASSERT_EQ(e->remapCurve->get_length(), 2);
    EXPECT_EQ(e->remapCurve->get_Item(0).m_Time, 0.0f);
    EXPECT_EQ(e->remapCurve->get_Item(1).m_Time, 2.0f);
    EXPECT_EQ(e->remapCurve->get_Item(1).m_Value, 1.0f);
    EXPECT_FLOAT_EQ(e->tonemapMaterial->GetFloat(String::NewUtf8("_RangeScale")), 0.5f);
    EXPECT_EQ(HandedOut(), 0u);

    e->OnDisable();
    EXPECT_FALSE(SA::Alive(e->curveTex));
    EXPECT_FALSE(SA::Alive(e->tonemapMaterial));
}

// Checks the chain of temporaries that halves the picture down to one texel, the persistent texel
// the result is blended into, and the final pass of each operator.
TEST_P(TonemappingOnGles, AdaptiveOperatorsReduceToOneTexelAndAdaptAPersistentOne)
{
    Ref<SA::Tonemapping> e = Tonemap();
    using Type = SA::Tonemapping::TonemapperType;
    using Size = SA::Tonemapping::AdaptiveTexSize;
    e->Start();
    Ref<VE::RenderTexture> source = Hdr(VE::Color(0.5f, 0.5f, 0.5f, 1)), out = Target();
    struct Case
    {
        Type type;
        Size size;
        Sizes temporaries;
        std::vector<int> passes;
    };
    // The order of the rows matters. The first frame has no adapted texel yet and uses pass 3 to
    // start one; the second repeats the same settings and uses pass 2, because the texel now
    // exists. The sizes must halve down to 1 x 1, so 16 takes five temporaries, 256 nine and 1024
    // eleven. The size of 300 shows that a number outside the enum is replaced, not rounded.
    const Case cases[] = {
        {Type::AdaptiveReinhard, Size::Square16, {{16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}, {1, 3, 0}},
        {Type::AdaptiveReinhard, Size::Square16, {{16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}, {1, 2, 0}},
        {Type::AdaptiveReinhardAutoWhite, Size::Square16, {{16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}, {1, 9, 9, 9, 2, 10}},
        // A size from a scene that is none of the seven counts as 256.
        {Type::AdaptiveReinhard, static_cast<Size>(300), {{256, 256}, {128, 128}, {64, 64}, {32, 32}, {16, 16}, {8, 8},
                                                          {4, 4}, {2, 2}, {1, 1}}, {1, 2, 0}},
        {Type::AdaptiveReinhard, Size::Square1024, {{1024, 1024}, {512, 512}, {256, 256}, {128, 128}, {64, 64},
                                                    {32, 32}, {16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}, {1, 2, 0}},
    };
    for (const Case& c : cases)
    {
        e->type = c.type;
        e->adaptiveTextureSize = c.size;
        Recording record;
        e->OnRenderImage(source, out);
        EXPECT_EQ(g_Calls.temporaries, c.temporaries) << static_cast<int>(c.size);
        EXPECT_EQ(record.Passes(e->tonemapMaterial->GetInstanceID()), c.passes) << static_cast<int>(c.size);
        // The persistent texel is not counted among the temporaries, so nothing may be outstanding
        // even though e->rt lives on.
        EXPECT_EQ(HandedOut(), 0u);
    }
    ASSERT_TRUE(SA::Alive(e->rt));
    EXPECT_EQ(e->rt->get_width(), 1);
    // Two channels are used where the device can render to them and four otherwise, so the
    // expectation has to ask the device too.
    EXPECT_EQ(e->rt->get_format(), VE::SystemInfo::SupportsRenderTextureFormat(13) ? VE::RenderTextureFormat::RGHalf
                                                                                   : VE::RenderTextureFormat::ARGBHalf);
    const VE::Vector4 params = e->tonemapMaterial->GetVector(String::NewUtf8("_HdrParams"));
    EXPECT_FLOAT_EQ(params.x, 0.4f);
    EXPECT_FLOAT_EQ(params.w, 4.0f);
    // A mid grey adapted to itself comes out as middle grey over (1 + middle grey).
    for (int red : Red(out))
        ASSERT_NEAR(red, 73, 6);

    // Disabling drops the adapted texel: the next frame starts again.
    e->OnDisable();
    EXPECT_FALSE(SA::Alive(e->rt));
    e->adaptiveTextureSize = Size::Square16;
    {
        Recording record;
        e->OnRenderImage(source, out);
        // Pass 3 in the middle is the sign of a fresh start; with the old texel still in use it
        // would be 2.
        EXPECT_EQ(record.Passes(e->tonemapMaterial->GetInstanceID()), (std::vector<int>{1, 3, 0}));
    }
    // A type outside the seven: the error and a plain copy.
    e->type = static_cast<Type>(9);
    {
        Recording record;
        vanta::test::LogCapture log;
        e->OnRenderImage(source, out);
        EXPECT_NE(All(log).find("No valid adaptive tonemapper type found!"), std::string::npos);
        // The picture is still measured and adapted by passes 1 and 2, but no operator's pass
        // follows them.
        EXPECT_EQ(record.Passes(e->tonemapMaterial->GetInstanceID()), (std::vector<int>{1, 2}));
    }
    for (int red : Red(out))
        ASSERT_NEAR(red, 128, 2);
    EXPECT_EQ(HandedOut(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Devices, TonemappingOnGles, ::testing::Values(3), VersionName);

class AntialiasingOnGles : public ColourEffectsOnGles
{
protected:
    // Every mode gets its shader, so that a test can take one away and see which modes depend on
    // it.
    Ref<SA::AntialiasingAsPostEffect> Antialiasing()
    {
        Ref<SA::AntialiasingAsPostEffect> e = Effect<SA::AntialiasingAsPostEffect>();
        e->shaderFXAAII = Find("Hidden/FXAA II");
        e->shaderFXAAIII = Find("Hidden/FXAA III (Console)");
        e->shaderFXAAPreset2 = Find("Hidden/FXAA Preset 2");
        e->shaderFXAAPreset3 = Find("Hidden/FXAA Preset 3");
        e->nfaaShader = Find("Hidden/NFAA");
        e->ssaaShader = Find("Hidden/SSAA");
        e->dlaaShader = Find("Hidden/DLAA");
        return e;
    }
    // A white disc of radius 16 on black in the middle: its rim is jagged in every direction.
    Ref<VE::RenderTexture> Disc()
    {
        // The disc is painted into a texture first, because single pixels can be set there, and
        // then blitted into the render target the effect reads.
        Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(kSide, kSide);
        Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(kSide * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                pixels->Data()[y * kSide + x] = RimDistance(x, y) < 0 ? VE::Color(1, 1, 1, 1) : VE::Color(0, 0, 0, 1);
        texture->SetPixels(pixels);
        texture->Apply();
        Ref<VE::RenderTexture> rt = objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGB32);
        // Source and target have the same size, so the copy keeps the hard edge without filtering
        // it.
        VE::Graphics::Blit(texture, rt);
        return rt;
    }
    // The distance is measured from the pixel's centre, hence the 0.5, and is negative inside the
    // disc. The same function draws the disc and judges the result, so both agree on where the rim
    // is.
    static double RimDistance(int x, int y) { return std::hypot(x + 0.5 - kSide / 2, y + 0.5 - kSide / 2) - 16.0; }
};

// Sends the same disc through each mode and checks the passes, the temporaries and where the
// picture changed. Three single settings are looked at afterwards.
TEST_P(AntialiasingOnGles, EveryModeSmoothsTheEdgesOnlyWithItsPasses)
{
    Ref<SA::AntialiasingAsPostEffect> e = Antialiasing();
    e->Start();
    ASSERT_TRUE(e->get_enabled());
    Ref<VE::RenderTexture> source = Disc();
    const std::vector<int> before = Red(source);
    using Mode = SA::AntialiasingAsPostEffect::AAMode;
    struct Case
    {
        Mode mode;
        bool option; // showGeneratedNormals or dlaaSharp
        std::vector<int> passes;
        Sizes temporaries;
    };
    // All modes but DLAA draw straight to the target. DLAA needs one temporary between its two
    // passes, and its option changes the second pass from 1 to 2.
    const Case cases[] = {
        {Mode::FXAA2, false, {-1}, {}},         {Mode::FXAA3Console, false, {-1}, {}},
        {Mode::FXAA1PresetA, false, {-1}, {}},  {Mode::FXAA1PresetB, false, {-1}, {}},
        {Mode::NFAA, false, {0}, {}},           {Mode::SSAA, false, {-1}, {}},
        {Mode::DLAA, false, {0, 1}, {{kSide, kSide}}}, {Mode::DLAA, true, {0, 2}, {{kSide, kSide}}},
    };
    for (const Case& c : cases)
    {
        e->mode = c.mode;
        e->dlaaSharp = c.option;
        // Each case draws to a new target, so pixels left by an earlier mode cannot pass for its
        // result.
        Ref<VE::RenderTexture> out = Target();
        {
            Recording record;
            e->OnRenderImage(source, out);
            ASSERT_TRUE(SA::Alive(e->CurrentAAMaterial()));
            EXPECT_EQ(record.Passes(e->CurrentAAMaterial()->GetInstanceID()), c.passes) << static_cast<int>(c.mode);
            EXPECT_EQ(g_Calls.temporaries, c.temporaries);
        }
        // Only pixels beside the disc's rim change, and some do.
        const std::vector<int> after = Red(out);
        // A difference of one step counts as rounding, not as smoothing. The rim is about 100
        // pixels long (2 pi x 16), so more than 30 changed pixels means that the edge was treated
        // along much of its length.
        int changed = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                if (std::abs(after[y * kSide + x] - before[y * kSide + x]) <= 1)
                    continue;
                ++changed;
                EXPECT_LT(std::abs(RimDistance(x, y)), 2.5) << static_cast<int>(c.mode) << " at " << x << ", " << y;
            }
        EXPECT_GT(changed, 30) << static_cast<int>(c.mode);
        EXPECT_EQ(HandedOut(), 0u);
    }
    // The generated normals shown instead.
    e->mode = Mode::NFAA;
    e->showGeneratedNormals = true;
    {
        Recording record;
        e->OnRenderImage(source, Target());
        // Pass 1 takes the place of pass 0, so the normals are shown instead of the smoothed
        // picture, not on top of it.
        EXPECT_EQ(record.Passes(e->nfaa->GetInstanceID()), std::vector<int>{1});
    }
    // The first preset raises the anisotropic level for its draw and leaves it at 0.
    e->mode = Mode::FXAA1PresetA;
    // Starting from 7 makes the change visible: the source texture itself is altered by the draw
    // and does not get its old level back.
    source->set_anisoLevel(7);
    e->OnRenderImage(source, Target());
    EXPECT_EQ(source->get_anisoLevel(), 0);
    // The console preset's edge properties.
    e->mode = Mode::FXAA3Console;
    e->edgeSharpness = 8.0f;
    e->OnRenderImage(source, Target());
    EXPECT_FLOAT_EQ(e->materialFXAAIII->GetFloat(String::NewUtf8("_EdgeSharpness")), 8.0f);
    EXPECT_FLOAT_EQ(e->materialFXAAIII->GetFloat(String::NewUtf8("_EdgeThresholdMin")), 0.05f);
    EXPECT_FLOAT_EQ(e->materialFXAAIII->GetFloat(String::NewUtf8("_EdgeThreshold")), 0.2f);
}

// The supersampling shader is a condition for the whole component, any other shader only for its
// own mode. The test takes shaders away one at a time to show the difference.
TEST_P(AntialiasingOnGles, TheSupersamplingShaderDecidesAndAModeWithoutItsShaderCopies)
{
    using Mode = SA::AntialiasingAsPostEffect::AAMode;
    Ref<VE::RenderTexture> source = Picture(32);
    const std::vector<int> before = Red(source);
    // Every shader runs but the supersampling one: the component off whatever the mode.
    for (Mode mode : {Mode::FXAA3Console, Mode::DLAA})
    {
        Ref<SA::AntialiasingAsPostEffect> e = Antialiasing();
        // This shader exists but does not run on the device, which is not the same as a null
        // shader; that case comes last.
        e->ssaaShader = Find("Test/Other Device Only");
        e->mode = mode;
        vanta::test::LogCapture log;
        e->Start();
        EXPECT_FALSE(e->get_enabled()) << static_cast<int>(mode);
        EXPECT_NE(All(log).find("has been disabled as it's not supported"), std::string::npos);
    }
    // Another mode's shader unsupported: that mode copies the frame and stays on.
    Ref<SA::AntialiasingAsPostEffect> e = Antialiasing();
    e->shaderFXAAII = Find("Test/Other Device Only");
    e->mode = Mode::FXAA2;
    e->Start();
    Ref<VE::RenderTexture> out = Target();
    {
        Recording record;
        e->OnRenderImage(source, out);
        EXPECT_FALSE(SA::Alive(e->CurrentAAMaterial()));
        // The list leaves out the FXAA2 material, which was not created and would have no id to
        // ask for. The others must not be used in its place.
        for (Ref<VE::Material> m : {e->materialFXAAIII, e->materialFXAAPreset2, e->materialFXAAPreset3, e->nfaa,
                                    e->ssaa, e->dlaa})
            EXPECT_TRUE(record.Passes(m->GetInstanceID()).empty());
    }
    EXPECT_TRUE(e->get_enabled());
    // The comparison is exact, without a tolerance, because a plain copy between equal targets
    // changes nothing.
    EXPECT_EQ(Red(out), before);
    // A mode outside the seven has no material either.
    e->mode = static_cast<Mode>(12);
    EXPECT_FALSE(SA::Alive(e->CurrentAAMaterial()));
    e->OnRenderImage(source, out);
    EXPECT_EQ(Red(out), before);
    // Without a supersampling shader at all the check stops with a null reference.
    e->ssaaShader = nullptr;
    vanta::test::LogCapture log;
    // The exception leaves OnRenderImage in the middle of its check, and the next line makes sure
    // that no temporary was taken by then.
    EXPECT_THROW(e->OnRenderImage(source, out), objrt::ManagedException);
    EXPECT_EQ(HandedOut(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Devices, AntialiasingOnGles, ::testing::Values(3), VersionName);
} // namespace
