// The effects that treat the finished picture, on a real OpenGL ES device over headless
// EGL with the effect shaders of the content folder: their passes, temporaries and
// properties, the pool handed back after every frame, and what they do to pixels.
#include "api/GL.h"
#include "api/Graphics.h"
#include "api/Material.h"
#include "api/standard-assets/effects/ScreenEffects.h"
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

class ColourEffectsOnGles : public EffectsOnGles
{
protected:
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

INSTANTIATE_TEST_SUITE_P(Devices, ColourEffectsOnGles, ::testing::Values(3), VersionName);
} // namespace
