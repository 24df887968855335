// The effects that treat the finished picture, on a real OpenGL ES device over headless
// EGL with the effect shaders of the content folder: their passes, temporaries and
// properties, the pool handed back after every frame, and what they do to pixels.
#include "api/GL.h"
#include "api/bindings/ApiBindings.h"
#include "api/Graphics.h"
#include "api/Material.h"
#include "api/services/Random.h"
#include "api/standard-assets/effects/ColorCorrectionLut.h"
#include "api/standard-assets/effects/NoiseAndGrain.h"
#include "api/standard-assets/effects/ScreenEffects.h"
#include "tests/support/LogCapture.h"
#include "api/standard-assets/effects/tests/EffectsOnGles.h"

#include <gtest/gtest.h>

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
        g_ColorSpace = 0;
    }
    // A strip of `width` x `height` whose texel (x, y) is (x / 255, y / 15, 0.5).
    static Ref<VE::Texture2D> Strip(const char* name, int width, int height)
    {
        Ref<VE::Texture2D> strip = objrt::New<VE::Texture2D>(width, height);
        strip->set_name(String::NewUtf8(name));
        Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels->Data()[y * width + x] = VE::Color((x % 256) / 255.0f, y / 15.0f, 0.5f, 1);
        strip->SetPixels(pixels);
        strip->Apply();
        return strip;
    }
    static Ref<VE::RenderTexture> Filled(VE::Color colour)
    {
        Ref<VE::RenderTexture> rt = objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGB32);
        VE::Graphics::SetRenderTarget(rt);
        VE::GL::Clear(false, true, colour);
        VE::RenderTexture::set_active(nullptr);
        return rt;
    }
    static Ref<VE::RenderTexture> Grey(int width, int height)
    {
        Ref<VE::RenderTexture> rt = objrt::New<VE::RenderTexture>(width, height, 0, VE::RenderTextureFormat::ARGB32);
        VE::Graphics::SetRenderTarget(rt);
        VE::GL::Clear(false, true, VE::Color(0.5f, 0.5f, 0.5f, 1));
        VE::RenderTexture::set_active(nullptr);
        return rt;
    }
};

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
        Recording record;
        e->OnRenderImage(source, destination);
        EXPECT_EQ(g_Calls.temporaries, c.temporaries) << c.intensity << " " << c.blur;
        EXPECT_EQ(record.Passes(e->separableBlurMaterial->GetInstanceID()).size(), c.blurs);
        EXPECT_EQ(record.Passes(e->vignetteMaterial->GetInstanceID()).size(), c.vignettes);
        EXPECT_EQ(record.Passes(e->chromAberrationMaterial->GetInstanceID()), c.aberration);
        if (c.vignettes == 1)
        {
            EXPECT_EQ(SA::Alive(e->vignetteMaterial->GetTexture(String::NewUtf8("_VignetteTex"))), c.blur != 0.0f);
        }
        EXPECT_EQ(HandedOut(), 0u);
    }
    const VE::Vector4 distance = e->chromAberrationMaterial->GetVector(String::NewUtf8("_BlurDistance"));
    EXPECT_EQ(distance.x, -2.5f);
    EXPECT_EQ(distance.y, 2.5f);
    e->luminanceDependency = 0.0f;
    e->OnRenderImage(source, destination);
    EXPECT_NEAR(e->chromAberrationMaterial->GetFloat(String::NewUtf8("_Luminance")), 8.507059e37f, 1e32f);

    // A flat grey picture: the corners darkened, the middle kept.
    e->luminanceDependency = 0.25f;
    e->intensity = 3.0f;
    e->chromaticAberration = 5.0f;
    Ref<VE::RenderTexture> flat = Grey(kSide, kSide), out = Target();
    e->OnRenderImage(flat, out);
    const std::vector<int> red = Red(out);
    EXPECT_NEAR(red[(kSide / 2) * kSide + kSide / 2], 128, 3);
    EXPECT_LT(red[0], 80);
    EXPECT_LT(red[kSide * kSide - 1], 80);
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(ColourEffectsOnGles, FisheyeScalesByTheAspectAndAnOverlayWithoutATextureStillBlits)
{
    Ref<SA::Fisheye> fish = Effect<SA::Fisheye>();
    fish->fishEyeShader = Find("Hidden/FisheyeShader");
    fish->Start();
    Ref<VE::RenderTexture> wide = Grey(1600, 900), wideOut = Grey(1600, 900);
    fish->OnRenderImage(wide, wideOut);
    const VE::Vector4 v = fish->fisheyeMaterial->GetVector(String::NewUtf8("intensity"));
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
        EXPECT_EQ(record.Passes(overlay->overlayMaterial->GetInstanceID()), std::vector<int>{0});
    }
    for (int red : Red(out))
        ASSERT_NEAR(red, 128, 2);
    const VE::Vector4 uv = overlay->overlayMaterial->GetVector(String::NewUtf8("_UV_Transform"));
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
    for (int red : Red(out))
        ASSERT_NEAR(red, 64, 2);
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(ColourEffectsOnGles, LookupStripsOfNSlicesConvertAndOthersAreRefusedKeepingTheVolume)
{
    ASSERT_TRUE(GetGraphicsCaps().hasVolumeTextures) << "3D textures are core in OpenGL ES 3";
    Ref<SA::ColorCorrectionLut> e = Effect<SA::ColorCorrectionLut>();
    e->shader = Find("Hidden/ColorCorrection3DLut");
    e->Start();
    Ref<VE::RenderTexture> source = Filled(VE::Color(0.2f, 1.0f / 3.0f, 0.6f, 1)), out = Target();
    // No volume yet: the identity, and the picture through it unchanged.
    {
        Recording record;
        e->OnRenderImage(source, out);
        EXPECT_EQ(record.Passes(e->material->GetInstanceID()), std::vector<int>{0});
    }
    EXPECT_FLOAT_EQ(e->material->GetFloat(String::NewUtf8("_Scale")), 0.9375f);
    EXPECT_FLOAT_EQ(e->material->GetFloat(String::NewUtf8("_Offset")), 0.03125f);
    for (int red : Red(out))
        ASSERT_NEAR(red, 51, 2);
    EXPECT_EQ(objrt::ToUtf8(e->basedOnTempTex), "");

    struct Case
    {
        int width, height, side; // 0: refused
    };
    const Case cases[] = {{256, 16, 16}, {1024, 32, 32}, {256, 15, 0}, {260, 16, 16}};
    for (const Case& c : cases)
    {
        Ref<VE::Texture3D> before = e->converted3DLut;
        vanta::test::LogCapture log;
        e->Convert(Strip("LutStrip", c.width, c.height), String::NewUtf8("path"));
        if (c.side == 0)
        {
            EXPECT_NE(All(log).find("The given 2D texture LutStrip cannot be used as a 3D LUT."), std::string::npos);
            EXPECT_EQ(e->converted3DLut, before) << "the volume kept";
            EXPECT_EQ(objrt::ToUtf8(e->basedOnTempTex), "");
            continue;
        }
        ASSERT_TRUE(SA::Alive(e->converted3DLut)) << c.width;
        EXPECT_EQ(e->converted3DLut->get_width(), c.side);
        EXPECT_EQ(e->converted3DLut->get_height(), c.side);
        EXPECT_EQ(objrt::ToUtf8(e->basedOnTempTex), "path");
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
    Ref<VE::Texture3D> volume = e->converted3DLut;
    e->OnDestroy();
    EXPECT_FALSE(SA::Alive(volume));
    EXPECT_EQ(HandedOut(), 0u);
}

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
    const float next = VE::Random::get_value();
    int rows = 0;
    for (int candidate : {12, 13})
    {
        ::ReseedScriptRandomForTests(7);
        for (int i = 0; i < 16 * candidate * 2; ++i)
            VE::Random::get_value();
        if (VE::Random::get_value() == next)
            rows = candidate;
    }
    EXPECT_NE(rows, 0) << "16 columns of 12 (or 13) cells, two draws a cell";
    const VE::Vector4 mid = e->noiseMaterial->GetVector(String::NewUtf8("_MidGrey"));
    EXPECT_FLOAT_EQ(mid.y, 1.0f / 0.8f);
    EXPECT_FLOAT_EQ(mid.z, -1.0f / 0.2f);

    // Without a noise texture: the warning every frame and the picture unchanged.
    e->noiseTexture = nullptr;
    Ref<VE::RenderTexture> flat = Grey(kSide, kSide), out = Target();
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

INSTANTIATE_TEST_SUITE_P(Devices, ColourEffectsOnGles, ::testing::Values(3), VersionName);
} // namespace
