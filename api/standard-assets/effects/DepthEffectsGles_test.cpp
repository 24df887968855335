// The effects that blur a reduced copy of the colour image or of the depth and composite
// it with the frame, on a real OpenGL ES device over headless EGL with the effect
// shaders of the content folder: the sizes of their temporaries in order, the blur steps
// each blit began with, the passes, and the pool handed back after every frame.
#include "api/Camera.h"
#include "api/GL.h"
#include "api/GameObject.h"
#include "api/Graphics.h"
#include "api/Material.h"
#include "api/standard-assets/effects/AmbientObscurance.h"
#include "api/standard-assets/effects/CameraMotionBlur.h"
#include "api/standard-assets/effects/ContrastAndCrease.h"
#include "api/standard-assets/effects/DepthOfField34.h"
#include "api/standard-assets/effects/DepthOfFieldScatter.h"
#include "api/standard-assets/effects/EdgeDetectEffectNormals.h"
#include "tests/support/LogCapture.h"
#include "api/standard-assets/effects/GlobalFog.h"
#include "api/standard-assets/effects/OptimizedBlur.h"
#include "api/standard-assets/effects/tests/EffectsOnGles.h"
#include "runtime/render/Camera.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/PropertySheet.h"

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

// Drives image effects by hand: a test takes an effect from Effect<>(), gives it its shaders,
// calls Start, and then calls OnRenderImage itself instead of waiting for a camera to draw. A
// Recording in scope around that call fills the global g_Calls with the blits and the temporaries,
// and the tests read them back through record.Passes, Steps and HandedOut. The exact lists
// expected in loops hold because each new Recording starts from empty ones. g_Facts is the other
// shared state: it says what the device can do, and it outlives a single test.
class DepthEffectsOnGles : public EffectsOnGles
{
protected:
    // Makes a render target without a depth buffer and fills it with mid grey, so a source has
    // known content and a destination does not start out undefined. 0.5 in an 8-bit channel is
    // 127.5, which is why the flat-picture tests compare with 128 and a small tolerance.
    static Ref<VE::RenderTexture> Sized(int width, int height)
    {
        Ref<VE::RenderTexture> rt = objrt::New<VE::RenderTexture>(width, height, 0, VE::RenderTextureFormat::ARGB32);
        VE::Graphics::SetRenderTarget(rt);
        VE::GL::Clear(false, true, VE::Color(0.5f, 0.5f, 0.5f, 1));
        // Clearing needed the texture as the active target; unbinding it keeps later drawing that
        // names no target of its own from landing in it.
        VE::RenderTexture::set_active(nullptr);
        return rt;
    }
    // The watched vector of each blit with the material, in order.
    static std::vector<std::pair<float, float>> Steps(Ref<VE::Material> material)
    {
        // The vector is the one whose name the test passed to Recording, such as "offsets" or
        // "_Axis"; its first two components come back. Blits with other materials are skipped and
        // the order is kept, so entry i here belongs to entry i of record.Passes for the same
        // material.
        std::vector<std::pair<float, float>> steps;
        for (const BlitRecord& b : g_Calls.blits)
            if (b.material == material->GetInstanceID())
                steps.emplace_back(b.watched.r, b.watched.g);
        return steps;
    }
};

// Covers four things in turn: the recorded blits, the values left on the composite material, the
// pixels of a flat and of an edged picture, and the way out when a shader is absent. Source and
// destination are larger than kSide in the first part because only sizes and steps are read there,
// not pixels.
TEST_P(DepthEffectsOnGles, ContrastEnhanceBlursAQuarterSizeCopyVerticallyThenAcrossAndCompositesOnce)
{
    Ref<SA::ContrastEnhance> e = Effect<SA::ContrastEnhance>();
    e->separableBlurShader = Find("Hidden/SeparableBlurPlus");
    e->contrastCompositeShader = Find("Hidden/ContrastComposite");
    e->intensity = 2.0f;
    e->threshhold = 0.1f;
    e->Start();
    ASSERT_TRUE(e->get_enabled());
    EXPECT_EQ(static_cast<int32_t>(e->get_camera()->get_depthTextureMode()), 0) << "no depth asked for";

    Ref<VE::RenderTexture> source = Sized(1024, 768), destination = Sized(1024, 768);
    {
        Recording record("offsets");
        e->OnRenderImage(source, destination);
        // 1024 x 768 is halved once to 512 x 384 and again to 256 x 192. The quarter size appears
        // three times: the reduced copy, then one target for each of the two blur directions.
        EXPECT_EQ(g_Calls.temporaries, (Sizes{{512, 384}, {256, 192}, {256, 192}, {256, 192}}));
        const auto steps = Steps(e->separableBlurMaterial);
        ASSERT_EQ(steps.size(), 2u);
        // One texel of the quarter-size image, not of the frame: 1/192 along the height first,
        // then 1/256 along the width. The other component has to be zero, or the blur would run
        // diagonally.
        EXPECT_EQ(steps[0], std::make_pair(0.0f, 1.0f / 192.0f));
        EXPECT_EQ(steps[1], std::make_pair(1.0f / 256.0f, 0.0f));
        // Pass -1 is what a blit records when the effect names no pass, which for Graphics.Blit
        // means every pass of the material. The list having one entry also shows that the
        // composite happens once.
        EXPECT_EQ(record.Passes(e->contrastCompositeMaterial->GetInstanceID()), std::vector<int>{-1});
    }
    EXPECT_EQ(HandedOut(), 0u);
    Ref<VE::Material> composite = e->contrastCompositeMaterial;
    EXPECT_FLOAT_EQ(composite->GetFloat(String::NewUtf8("intensity")), 2.0f);
    EXPECT_FLOAT_EQ(composite->GetFloat(String::NewUtf8("threshhold")), 0.1f);
    // The pool already counts nothing as handed out at this point, so this shows that giving a
    // temporary back does not destroy the texture object the material still refers to.
    EXPECT_TRUE(SA::Alive(composite->GetTexture(String::NewUtf8("_MainTexBlurred"))));

    // A flat picture has nothing to sharpen: the frame comes through as it was.
    Ref<VE::RenderTexture> flat = Sized(kSide, kSide), out = Target();
    e->OnRenderImage(flat, out);
    for (int red : Red(out))
        ASSERT_NEAR(red, 128, 2);
    // A white square on black: the sharpened edge overshoots, the black beside it stays black
    // and the white inside stays white.
    Ref<VE::RenderTexture> square = Picture(32);
    e->OnRenderImage(square, out);
    const std::vector<int> red = Red(out);
    // Red holds one value per pixel, row after row, so a pixel sits at row * kSide + column. This
    // one is the centre, inside the white square; the next, row 2 and column 2, is near a corner,
    // in the black.
    EXPECT_EQ(red[(kSide / 2) * kSide + kSide / 2], 255);
    EXPECT_EQ(red[2 * kSide + 2], 0);
    EXPECT_EQ(HandedOut(), 0u);

    // Without its composite shader the effect switches itself off and copies the frame.
    Ref<SA::ContrastEnhance> bare = Effect<SA::ContrastEnhance>();
    // Start is not called on this one, so the resource check has to come from OnRenderImage
    // itself. The blur shader is given and the composite shader is not: one shader out of two must
    // not be enough to run half of the effect.
    bare->separableBlurShader = Find("Hidden/SeparableBlurPlus");
    {
        vanta::test::LogCapture quiet;
        bare->OnRenderImage(square, out);
    }
    EXPECT_FALSE(bare->get_enabled());
    EXPECT_EQ(Red(out), Red(square));
    EXPECT_EQ(HandedOut(), 0u);
}

// The number of half-size blurs follows softness, which a scene can set to anything, so the cases
// run from a negative value through zero to one far beyond what a frame could draw. The spread of
// 2 set below is what the expected blur steps are computed from.
TEST_P(DepthEffectsOnGles, CreaseFetchesDepthAtFullSizeAndBlursHalfSizeCopiesSoftnessTimes)
{
    Ref<SA::Crease> e = Effect<SA::Crease>();
    e->blurShader = Find("Hidden/SeparableBlurPlus");
    e->depthFetchShader = Find("Hidden/ConvertDepth");
    e->creaseApplyShader = Find("Hidden/CreaseApply");
    e->spread = 2.0f;
    e->Start();
    ASSERT_TRUE(e->get_enabled());
    // Only the lowest bit, the depth texture, is tested; other bits may be set as well without
    // failing this.
    EXPECT_EQ(static_cast<int32_t>(e->get_camera()->get_depthTextureMode()) & 1, 1) << "depth asked for";

    struct Case
    {
        int softness;
        Sizes temporaries;
        size_t blurs;
    };
    // Two temporaries are taken whatever the softness: the full-size depth and its half-size copy.
    // Each round of softness adds two more and two blurs, so 1 gives 2 + 2 = 4 temporaries and 2
    // blurs, and 3 gives 2 + 6 = 8 temporaries and 6 blurs. A negative softness behaves like 0,
    // and the unblurred half-size copy goes to the composite.
    const Case cases[] = {
        {0, {{200, 100}, {100, 50}}, 0},
        {1, {{200, 100}, {100, 50}, {100, 50}, {100, 50}}, 2},
        // Six half-size temporaries taken in turn after the first, one left at the end.
        {3, {{200, 100}, {100, 50}, {100, 50}, {100, 50}, {100, 50}, {100, 50}, {100, 50}, {100, 50}}, 6},
        {-4, {{200, 100}, {100, 50}}, 0},
    };
    Ref<VE::RenderTexture> source = Sized(200, 100), destination = Sized(200, 100);
    for (const Case& c : cases)
    {
        e->softness = c.softness;
        Recording record("offsets");
        e->OnRenderImage(source, destination);
        EXPECT_EQ(g_Calls.temporaries, c.temporaries) << c.softness;
        const auto steps = Steps(e->blurMaterial);
        ASSERT_EQ(steps.size(), c.blurs) << c.softness;
        // Even blits go up and odd ones across. The step is spread / 512, here 2/512, in both
        // directions and does not depend on the 100 x 50 size, unlike the contrast effect, whose
        // step is a texel of its own image.
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ(steps[i], i % 2 == 0 ? std::make_pair(0.0f, 2.0f / 512.0f) : std::make_pair(1.0f / 512.0f, 0.0f))
                << c.softness << " blit " << i;
        EXPECT_EQ(record.Passes(e->depthFetchMaterial->GetInstanceID()), std::vector<int>{-1});
        EXPECT_EQ(record.Passes(e->creaseApplyMaterial->GetInstanceID()), std::vector<int>{-1});
        EXPECT_EQ(HandedOut(), 0u) << c.softness;
    }
    Ref<VE::Material> apply = e->creaseApplyMaterial;
    // The test leaves intensity alone, so 0.5 is the value the effect has from its construction.
    EXPECT_FLOAT_EQ(apply->GetFloat(String::NewUtf8("intensity")), 0.5f);
    EXPECT_TRUE(SA::Alive(apply->GetTexture(String::NewUtf8("_HrDepthTex"))));
    EXPECT_TRUE(SA::Alive(apply->GetTexture(String::NewUtf8("_LrDepthTex"))));

    // A softness far beyond a frame's work is held at the blurs' bound.
    e->softness = 1 << 30;
    {
        Recording record("offsets");
        e->OnRenderImage(source, destination);
        // Each round is two blits, hence the factor 2. Unbounded, 1 << 30 rounds would ask for
        // 2^31 blits in one frame, a number that does not even fit a signed 32-bit int.
        EXPECT_EQ(Steps(e->blurMaterial).size(), 2u * static_cast<size_t>(SA::kMaxIterationsPerFrame));
    }
    EXPECT_EQ(HandedOut(), 0u);
}

// The camera is set up with round numbers so that the corner rays can be worked out on paper: far
// plane 1000, a vertical field of view of 60 degrees, aspect 16:9, no rotation. It is placed away
// from the origin, at (1, 2, 3), which shows that the rays are directions from the camera and the
// position travels separately in _CameraWS.
TEST_P(DepthEffectsOnGles, GlobalFogSendsCornerRaysToTheFarCornersAndFogsTheFarPicture)
{
    Ref<SA::GlobalFog> e = Effect<SA::GlobalFog>();
    e->fogShader = Find("Hidden/GlobalFog");
    e->fogMode = SA::GlobalFog::FogMode::Distance;
    e->startDistance = 2.0f;
    Ref<VE::Camera> camera = e->get_camera();
    // The script-side camera and the engine's own object share an instance ID, so the ID leads
    // from one to the other. Near, far and aspect are set on the engine object, before Start and
    // the first frame read them.
    auto* native = static_cast<Camera*>(Object::FindByInstanceID(camera->GetInstanceID()));
    native->SetNear(0.3f);
    native->SetFar(1000.0f);
    native->SetAspect(16.0f / 9.0f);
    camera->set_fieldOfView(60.0f);
    camera->get_transform()->set_position(VE::Vector3(1, 2, 3));
    e->Start();
    ASSERT_TRUE(e->get_enabled());
    EXPECT_EQ(static_cast<int32_t>(camera->get_depthTextureMode()) & 1, 1) << "depth asked for";

    Ref<VE::RenderTexture> source = Picture(kSide), destination = Target();
    e->OnRenderImage(source, destination);
    EXPECT_EQ(HandedOut(), 0u);
    EXPECT_FLOAT_EQ(e->CAMERA_NEAR, 0.3f);
    EXPECT_FLOAT_EQ(e->CAMERA_ASPECT_RATIO, 16.0f / 9.0f);
    // The far plane's corner: 1000 along the view, tan 30 degrees up and 16/9 of that across.
    const float t = std::tan(30.0f * 0.0174532924f);
    // With t = tan 30 = 0.5774, t * t is 0.3333 and the width term is 0.3333 * 256 / 81 = 1.0535.
    // The root of 1 + 0.3333 + 1.0535 is 1.5449, so a corner lies about 1544.9 away while the
    // plane itself is 1000 away.
    const float scale = 1000.0f * std::sqrt(1.0f + t * t + t * t * 256.0f / 81.0f);
    // The matrix as the shader gets it: column-major, a corner in each row.
    auto* material = static_cast<Vanta::Material*>(Object::FindByInstanceID(e->fogMaterial->GetInstanceID()));
    int count = 0;
    const float* m = material->GetProperties()->FindArray(FastPropertyName("_FrustumCornersWS"), count);
    ASSERT_EQ(count, 16);
    // Consecutive elements of the array run down a column, so a row is gathered in strides of
    // four: row 2 is made of elements 2, 6, 10 and 14.
    auto row = [m](int r) { return VE::Vector4(m[r], m[4 + r], m[8 + r], m[12 + r]); };
    for (int r = 0; r < 4; ++r)
    {
        const VE::Vector4 ray = row(r);
        EXPECT_NEAR(std::sqrt(ray.x * ray.x + ray.y * ray.y + ray.z * ray.z), scale, scale * 1e-5f) << r;
        EXPECT_EQ(ray.w, 0.0f) << r;
        EXPECT_NEAR(ray.z, 1000.0f, 0.05f) << r << ": the camera looks along +z";
    }
    // Length and z are equal for the four corners, so only the signs of x and y tell them apart.
    // Rows 0 and 2 are opposite corners, so a picture flipped in either direction fails here.
    EXPECT_LT(row(0).x, 0.0f) << "top left";
    EXPECT_GT(row(0).y, 0.0f) << "top left";
    EXPECT_GT(row(2).x, 0.0f) << "bottom right";
    EXPECT_LT(row(2).y, 0.0f) << "bottom right";
    const VE::Vector4 start = e->fogMaterial->GetVector(String::NewUtf8("_StartDistance"));
    // With a startDistance of 2, x is its reciprocal, 0.5, and y is the corner distance less the
    // start, about 1544.9 - 2 = 1542.9.
    EXPECT_FLOAT_EQ(start.x, 0.5f);
    EXPECT_NEAR(start.y, scale - 2.0f, scale * 1e-5f) << "from the corner distance, not the far plane's";
    const VE::Vector4 camPos = e->fogMaterial->GetVector(String::NewUtf8("_CameraWS"));
    EXPECT_EQ(camPos.x, 1.0f);
    EXPECT_EQ(camPos.z, 3.0f);
    const VE::Vector4 y = e->fogMaterial->GetVector(String::NewUtf8("_Y"));
    EXPECT_FLOAT_EQ(y.y, 0.01f);
    EXPECT_FLOAT_EQ(e->fogMaterial->GetFloat(String::NewUtf8("_GlobalDensity")), 0.01f);

    // The quad covers the whole target: no pixel keeps the target's blue clear, and with a
    // dense fog a white picture turns toward the fog grey.
    e->globalDensity = 1000.0f;
    Ref<VE::RenderTexture> fogged = Target();
    e->OnRenderImage(source, fogged);
    // The target starts blue, with no red in it, and the source is white over its whole area, with
    // red 255. A value between 100 and 250 can therefore be neither an untouched pixel nor an
    // unfogged copy of the source.
    for (int red : Red(fogged))
    {
        ASSERT_GT(red, 100) << "drawn over the blue clear";
        ASSERT_LT(red, 250) << "fogged toward grey";
    }
    EXPECT_EQ(HandedOut(), 0u);
}

// The order of the cases matters: the camera's bits pile up from one frame to the next, so a
// case's expected bits depend on those before it. The second half takes a fresh effect on a camera
// of its own, because the first camera can no longer show that the luminance mode asks for
// nothing.
TEST_P(DepthEffectsOnGles, EdgeDetectionDrawsItsModesPassAndOnlyEverAddsCameraTextureBits)
{
    using Mode = SA::EdgeDetectEffectNormals::EdgeDetectMode;
    Ref<SA::EdgeDetectEffectNormals> e = Effect<SA::EdgeDetectEffectNormals>();
    e->edgeDetectShader = Find("Hidden/EdgeDetectNormals");
    Ref<VE::Camera> camera = e->get_camera();
    e->mode = Mode::SobelDepth;
    e->OnEnable();
    e->Start();
    EXPECT_EQ(static_cast<int32_t>(camera->get_depthTextureMode()), 1);
    e->edgesOnly = 0.25f;
    e->lumThreshhold = 0.3f;
    Ref<VE::RenderTexture> source = Picture(32), destination = Target();
    struct Case
    {
        Mode mode;
        int pass;
        int bits;
    };
    // A change of mode asks for its texture at the next frame; nothing is taken back.
    const Case cases[] = {{Mode::SobelDepth, 2, 1},         {Mode::RobertsCrossDepthNormals, 1, 3},
                          {Mode::SobelDepthThin, 3, 3},     {Mode::TriangleLuminance, 4, 3},
                          {Mode::TriangleDepthNormals, 0, 3}, {static_cast<Mode>(9), 9, 3}};
    // The first case leaves bit 1, the second needs depth and normals and makes it 3, and from
    // there it stays 3 even for SobelDepthThin and TriangleLuminance. The last case, 9, is outside
    // the named modes and is recorded as pass 9 unchanged.
    for (const Case& c : cases)
    {
        e->mode = c.mode;
        Recording record;
        e->OnRenderImage(source, destination);
        EXPECT_EQ(record.Passes(e->edgeDetectMaterial->GetInstanceID()), std::vector<int>{c.pass}) << c.pass;
        EXPECT_EQ(static_cast<int32_t>(camera->get_depthTextureMode()), c.bits) << c.pass;
        EXPECT_EQ(HandedOut(), 0u);
    }
    Ref<VE::Material> m = e->edgeDetectMaterial;
    EXPECT_FLOAT_EQ(m->GetFloat(String::NewUtf8("_BgFade")), 0.25f);
    EXPECT_FLOAT_EQ(m->GetFloat(String::NewUtf8("_Threshold")), 0.3f);
    EXPECT_EQ(m->GetVector(String::NewUtf8("_Sensitivity")).z, 1.0f);

    // Luminance edges: the white square's outline drawn dark, its inside and the black kept.
    e->mode = Mode::TriangleLuminance;
    e->edgesOnly = 0.0f;
    e->OnRenderImage(source, destination);
    const std::vector<int> red = Red(destination);
    // The first column of the 32-pixel white square, which sits in the middle of the picture.
    // Column lo - 1 is therefore the last black one beside it, and lo itself the first white one.
    const int lo = (kSide - 32) / 2;
    EXPECT_EQ(red[(kSide / 2) * kSide + kSide / 2], 255) << "inside";
    EXPECT_EQ(red[(kSide / 2) * kSide + lo - 1], 0) << "the edge darkened";

    // The luminance mode asks for no camera texture, yet the device must have depth textures.
    Ref<SA::EdgeDetectEffectNormals> lum = Effect<SA::EdgeDetectEffectNormals>();
    lum->edgeDetectShader = Find("Hidden/EdgeDetectNormals");
    lum->mode = Mode::TriangleLuminance;
    lum->get_camera()->set_depthTextureMode(VE::DepthTextureMode::None); // the default mode's bit, asked for when it was added
    lum->OnEnable();
    lum->Start();
    EXPECT_EQ(static_cast<int32_t>(lum->get_camera()->get_depthTextureMode()), 0);
    // A pretence, since the device does have depth textures. The flag is global and other tests
    // read it, so it is put back right after the frame; the statements in between hold no ASSERT
    // that could leave the test early with the flag still off.
    g_Facts.depthTextures = false;
    {
        vanta::test::LogCapture quiet;
        lum->OnRenderImage(source, destination);
    }
    g_Facts.depthTextures = true;
    EXPECT_FALSE(lum->get_enabled()) << "switched off without depth textures";
    EXPECT_EQ(HandedOut(), 0u);
}


TEST_P(DepthEffectsOnGles, ObscuranceComputesAtTheShiftedSizeUpsamplesAndBlursBothAxesInTurn)
{
    // The screen the player's shell answers: 480 x 320.
    StandIn("VantaEngine.Screen::get_width()", +[]() -> int32_t { return 480; });
    // The unary plus turns the lambda into a plain function pointer, which works because the
    // lambda captures nothing.
    StandIn("VantaEngine.Screen::get_height()", +[]() -> int32_t { return 320; });
    Ref<SA::AmbientObscurance> e = Effect<SA::AmbientObscurance>();
    e->aoShader = Find("Hidden/ScreenSpaceAmbientObscurance");
    e->Start();
    ASSERT_TRUE(e->get_enabled());
    Ref<VE::RenderTexture> source = Sized(1024, 768), destination = Sized(1024, 768);
    struct Case
    {
        int downsample, iterations;
        Sizes temporaries;
        std::vector<int> passes;
    };
    // Pass 0 computes the obscurance, 4 brings a reduced one back to full size, 1 blurs along one
    // axis and 2 composites. Downsample 1 with two iterations takes one 512 x 384 texture, one
    // full-size texture for pass 4 and two for each iteration, 1 + 1 + 4 = 6, and draws 1 + 1 + 4
    // + 1 = 7 passes. For the 40, held at 30, 1024 >> 30 is 0, yet the size comes out as 1. A
    // negative shift counts as none.
    const Case cases[] = {
        {0, 0, {{1024, 768}}, {0, 2}},
        {1, 0, {{512, 384}, {1024, 768}}, {0, 4, 2}},
        {0, 1, {{1024, 768}, {1024, 768}, {1024, 768}}, {0, 1, 1, 2}},
        {1, 2, {{512, 384}, {1024, 768}, {1024, 768}, {1024, 768}, {1024, 768}, {1024, 768}}, {0, 4, 1, 1, 1, 1, 2}},
        // A shift from a scene beyond the 32 bits is held at 30: a one-texel obscurance.
        {40, 0, {{1, 1}, {1024, 768}}, {0, 4, 2}},
        {-3, 0, {{1024, 768}}, {0, 2}},
    };
    for (const Case& c : cases)
    {
        e->downsample = c.downsample;
        e->blurIterations = c.iterations;
        Recording record("_Axis");
        e->OnRenderImage(source, destination);
        EXPECT_EQ(g_Calls.temporaries, c.temporaries) << c.downsample << " " << c.iterations;
        EXPECT_EQ(record.Passes(e->aoMaterial->GetInstanceID()), c.passes) << c.downsample << " " << c.iterations;
        // Each blur iteration goes across, then up.
        const auto axes = Steps(e->aoMaterial);
        for (size_t i = 0; i < axes.size(); ++i)
        {
            if (c.passes[i] != 1)
                continue;
            // The blurs begin at index 1 when nothing was reduced and at index 2 when pass 4
            // stands between. So the across step falls on odd indices in the first case and on
            // even ones in the second: with {0, 1, 1, 2}, index 1 goes across and index 2 up.
            const bool across = i % 2 == (c.downsample >= 1 ? 0u : 1u);
            EXPECT_EQ(axes[i], across ? std::make_pair(1.0f, 0.0f) : std::make_pair(0.0f, 1.0f)) << i;
        }
        EXPECT_EQ(HandedOut(), 0u);
    }
    EXPECT_FLOAT_EQ(e->aoMaterial->GetFloat(String::NewUtf8("_Radius2")), 0.2f * 0.2f);
    // The projection's terms over the screen's size, not the source's.
    const VE::Matrix4x4 p = e->get_camera()->get_projectionMatrix();
    const VE::Vector4 info = e->aoMaterial->GetVector(String::NewUtf8("_ProjInfo"));
    // The expected value is -2 / (width * m00), with 480 as the width. Had the effect divided by
    // the source's 1024, the result would be less than half as large and this check would fail.
    EXPECT_FLOAT_EQ(info.x, -2.0f / (480.0f * p.m00));
    EXPECT_FLOAT_EQ(info.y, -2.0f / (320.0f * p.m11));
    EXPECT_FLOAT_EQ(e->aoMaterial->GetFloat(String::NewUtf8("_Intensity")), 0.5f);
    EXPECT_TRUE(SA::Alive(e->aoMaterial->GetTexture(String::NewUtf8("_AOTex"))));
    // Disabling destroys the material.
    Ref<VE::Material> material = e->aoMaterial;
    e->OnDisable();
    // The local reference was taken before OnDisable because the effect empties its own field. It
    // is what allows the two results to be told apart: the object is destroyed, and the effect no
    // longer points at it.
    EXPECT_FALSE(SA::Alive(material));
    EXPECT_FALSE(e->aoMaterial);
}

// Four effects are put on one camera here, so the object is built by hand rather than with
// Effect<>(). The camera's filter chain sorts them into two lists, those run after the opaque
// objects and those run at the end; two and two account for all four.
TEST_P(DepthEffectsOnGles, TheDepthEffectsThatOutlineOrShadeRunBeforeTheTransparentObjects)
{
    Ref<VE::GameObject> go = objrt::New<VE::GameObject>(String::NewUtf8("Effects"));
    go->AddComponent<VE::Camera>();
    go->AddComponent<SA::EdgeDetectEffectNormals>();
    go->AddComponent<SA::AmbientObscurance>();
    go->AddComponent<SA::DepthOfField34>();
    go->AddComponent<SA::GlobalFog>();
    auto* camera = static_cast<Camera*>(
        Object::FindByInstanceID(go->GetComponent<VE::Camera>()->GetInstanceID()));
    const ImageFilterChain& filters = camera->GetImageFilters();
    EXPECT_EQ(filters.GetAfterOpaqueFilters().size(), 2u) << "edges and obscurance";
    EXPECT_EQ(filters.GetFinalFilters().size(), 2u) << "depth of field and fog";
}

// The size of a tile follows maxVelocity, and the velocity handed to the shader follows from the
// number of tiles that fit, so the two may differ. The cases pin down both, along with the value
// written back to the component.
TEST_P(DepthEffectsOnGles, MotionBlurTilesTheVelocityBufferAndRunsTheChosenFilter)
{
    using Filter = SA::CameraMotionBlur::MotionBlurFilter;
    Ref<SA::CameraMotionBlur> e = Effect<SA::CameraMotionBlur>();
    e->shader = Find("Hidden/CameraMotionBlur");
    e->OnEnable();
    e->Start();
    ASSERT_TRUE(e->get_enabled());
    EXPECT_EQ(static_cast<int32_t>(e->get_camera()->get_depthTextureMode()) & 1, 1) << "depth asked for";
    EXPECT_EQ(SA::CameraMotionBlur::S().MAX_RADIUS, 10);
    struct Case
    {
        Filter filter;
        float maxVelocity;
        int width, downsample;
        bool show;
        float keptVelocity;
        Sizes temporaries; // velocity, tile max, neighbour max
        float effective;
        std::vector<int> passes;
    };
    // The tile count is the velocity buffer's size over maxVelocity, rounded up; the effective
    // velocity is the buffer's width over that count, rounded down. For 12 with Reconstruction,
    // the value is first cut to MAX_RADIUS, 10: 64 / 10 gives 7 tiles, and 64 / 7 gives 9.
    // LocalBlur keeps its 12: 6 tiles and an effective 10. A maximum of 1 is raised to 2. The disc
    // at half size divides 32 by 8, so 4 tiles and 8 again. CameraMotion takes the three textures
    // too but draws pass 6 alone.
    const Case cases[] = {
        {Filter::Reconstruction, 1.0f, 64, 1, false, 2.0f, {{64, 32}, {32, 16}, {32, 16}}, 2.0f, {0, 2, 3, 4}},
        {Filter::Reconstruction, 12.0f, 64, 1, false, 10.0f, {{64, 32}, {7, 4}, {7, 4}}, 9.0f, {0, 2, 3, 4}},
        // 1001 wide at 10: 101 tiles across, an effective maximum of 9.
        {Filter::Reconstruction, 10.0f, 1001, 1, false, 10.0f, {{1001, 32}, {101, 4}, {101, 4}}, 9.0f, {0, 2, 3, 4}},
        {Filter::LocalBlur, 12.0f, 64, 1, false, 12.0f, {{64, 32}, {6, 3}, {6, 3}}, 10.0f, {0, 5}},
        {Filter::ReconstructionDisc, 8.0f, 64, 2, false, 8.0f, {{32, 16}, {4, 2}, {4, 2}}, 8.0f, {0, 2, 3, 7}},
        // The compute-capable filter falls back without its material.
        {Filter::ReconstructionDX11, 30.0f, 64, 1, false, 10.0f, {{64, 32}, {7, 4}, {7, 4}}, 9.0f, {0, 2, 3, 4}},
        {Filter::CameraMotion, 8.0f, 64, 1, false, 8.0f, {{64, 32}, {8, 4}, {8, 4}}, 8.0f, {6}},
        // Showing the velocities runs no filter; a reduction below 1 counts as 1.
        {Filter::Reconstruction, 8.0f, 64, 0, true, 8.0f, {{64, 32}, {8, 4}, {8, 4}}, 8.0f, {0, 1}},
    };
    for (const Case& c : cases)
    {
        e->filterType = c.filter;
        e->maxVelocity = c.maxVelocity;
        e->velocityDownsample = c.downsample;
        e->showVelocity = c.show;
        Ref<VE::RenderTexture> source = Sized(c.width, 32), destination = Sized(c.width, 32);
        Recording record;
        e->OnRenderImage(source, destination);
        const std::string label = std::to_string(static_cast<int>(c.filter)) + " " + std::to_string(c.maxVelocity);
        // The limit is stored in the public field, not just applied for the frame, so a value set
        // by a scene reads differently after the first frame.
        EXPECT_EQ(e->maxVelocity, c.keptVelocity) << label;
        EXPECT_EQ(g_Calls.temporaries, c.temporaries) << label;
        EXPECT_EQ(e->motionBlurMaterial->GetFloat(String::NewUtf8("_MaxVelocity")), c.effective) << label;
        EXPECT_EQ(record.Passes(e->motionBlurMaterial->GetInstanceID()), c.passes) << label;
        EXPECT_EQ(HandedOut(), 0u) << label;
    }
}

// One effect is carried through three states: a camera that has not moved since Start, the same
// camera turned, and a frame with excluded layers. Each state relies on what the previous frame
// left behind, so the parts cannot be reordered.
TEST_P(DepthEffectsOnGles, AStillCameraHasNoMotionAndExcludedLayersGoThroughAHiddenCamera)
{
    using Filter = SA::CameraMotionBlur::MotionBlurFilter;
    Ref<SA::CameraMotionBlur> e = Effect<SA::CameraMotionBlur>();
    e->shader = Find("Hidden/CameraMotionBlur");
    e->replacementClear = Find("Hidden/MotionBlurClear");
    e->filterType = Filter::CameraMotion;
    e->movementScale = 1.0f;
    e->get_transform()->set_position(VE::Vector3(0, 0, 0));
    e->OnEnable();
    e->Start();
    Ref<VE::RenderTexture> source = Sized(64, 32), destination = Sized(64, 32);
    e->OnRenderImage(source, destination);
    const VE::Vector4 still = e->motionBlurMaterial->GetVector(String::NewUtf8("_BlurDirectionPacked"));
    EXPECT_EQ(still.x, 0.0f);
    EXPECT_EQ(still.y, 0.0f);
    EXPECT_EQ(still.z, 0.0f);
    EXPECT_EQ(still.w, 0.0f);
    // The first frame after Start reprojects onto itself.
    auto* material = static_cast<Vanta::Material*>(Object::FindByInstanceID(e->motionBlurMaterial->GetInstanceID()));
    int count = 0;
    const float* m = material->GetProperties()->FindArray(FastPropertyName("_ToPrevViewProjCombined"), count);
    ASSERT_EQ(count, 16);
    // In a 4 x 4 matrix stored as 16 values the diagonal is at 0, 5, 10 and 15, the indices
    // divisible by 5. One there and zero elsewhere is the identity: the current view mapped to the
    // previous one changes nothing.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-4f) << i;
    EXPECT_EQ(HandedOut(), 0u);

    // A turn to the side: a blur across.
    e->get_transform()->set_eulerAngles(VE::Vector3(0, 10, 0));
    e->OnRenderImage(source, destination);
    const VE::Vector4 turned = e->motionBlurMaterial->GetVector(String::NewUtf8("_BlurDirectionPacked"));
    // The view the effect remembers is still the unturned one, so the 10 degrees count as this
    // frame's motion. A turn about the vertical axis shows up in y of the packed vector, which was
    // exactly zero a frame earlier.
    EXPECT_GT(std::fabs(turned.y), 1.0f);

    // Excluded layers: the hidden camera, found by its name the next time, disabled, not saved.
    e->filterType = Filter::Reconstruction;
    e->excludeLayers = VE::LayerMask{1 << 8};
    e->OnRenderImage(source, destination);
    Ref<VE::GameObject> hidden = VE::GameObject::Find(String::NewUtf8("_Effects_MotionBlurTmpCam"));
    ASSERT_TRUE(SA::Alive(hidden));
    EXPECT_EQ(hidden, e->tmpCam);
    Ref<VE::Camera> camera = hidden->GetComponent<VE::Camera>();
    EXPECT_FALSE(camera->get_enabled());
    EXPECT_EQ(camera->get_cullingMask(), 1 << 8);
    EXPECT_EQ(camera->get_clearFlags(), VE::CameraClearFlags::Nothing);
    EXPECT_EQ(static_cast<int32_t>(camera->get_depthTextureMode()), 0);
    // With its reference gone the effect has to look for the camera by name. Comparing with the
    // earlier object shows that it takes that one back; creating another would leave a stray
    // hidden camera in the scene each time the reference is lost.
    e->tmpCam = nullptr;
    e->OnRenderImage(source, destination);
    EXPECT_EQ(e->tmpCam, hidden) << "the one in the scene is reused";
    EXPECT_EQ(HandedOut(), 0u);
    e->OnDisable();
    EXPECT_FALSE(SA::Alive(hidden));
    EXPECT_FALSE(e->motionBlurMaterial);
}

// The depth of field with its three shaders on a camera at near 0.3, far 100.
class DepthOfFieldOnGles : public DepthEffectsOnGles
{
protected:
    using Dof = SA::DepthOfField34;
    // Returns an effect that is already enabled and started, with the clip planes set before
    // either call. Tests change its fields afterwards and the next OnRenderImage picks them up.
    // The near plane of 0.3 matters to callers: one of them uses it as the focal point at which
    // the foreground blur stops.
    Ref<Dof> MakeDof()
    {
        Ref<Dof> e = Effect<Dof>();
        e->dofShader = Find("Hidden/Dof/DepthOfField34");
        e->dofBlurShader = Find("Hidden/Dof/SeparableWeightedBlurDof34");
        e->bokehShader = Find("Hidden/Dof/Bokeh34");
        auto* native = static_cast<Camera*>(Object::FindByInstanceID(e->get_camera()->GetInstanceID()));
        native->SetNear(0.3f);
        native->SetFar(100.0f);
        e->OnEnable();
        e->Start();
        return e;
    }
    static size_t Count(const std::vector<int>& passes, int pass)
    {
        // std::count returns a signed difference type; the cast lets the result be compared with
        // the unsigned counts in the tests.
        return static_cast<size_t>(std::count(passes.begin(), passes.end(), pass));
    }
};

// Checks the order in which the working textures are taken as well as their sizes, since the
// foreground texture, when there is one, comes first and shifts the others by one place.
TEST_P(DepthOfFieldOnGles, WorkSizesFollowTheResolutionAndOnlyAForegroundBlurTakesAFullSizeTexture)
{
    Ref<Dof> e = MakeDof();
    ASSERT_TRUE(e->get_enabled());
    EXPECT_EQ(static_cast<int32_t>(e->get_camera()->get_depthTextureMode()) & 1, 1) << "depth asked for";
    Ref<VE::RenderTexture> source = Sized(1024, 768), destination = Sized(1024, 768);
    struct Case
    {
        Dof::DofResolution resolution;
        Dof::Dof34QualitySetting quality;
        float focalPoint;
        Sizes allocated; // foreground (when blurred), medium, final defocus, low
        bool foreground;
    };
    using R = Dof::DofResolution;
    using Q = Dof::Dof34QualitySetting;
    // From 1024 x 768, High takes medium and defocus at full size and low at half, Medium takes
    // all three at half, and Low takes half, half and quarter. A blurred foreground puts one 1024
    // x 768 texture in front, even at Low. The last two cases ask for the foreground but focus at
    // the near plane, 0.3, or behind the camera, and get the background-only list and passes.
    const Case cases[] = {
        {R::High, Q::OnlyBackground, 1.0f, {{1024, 768}, {1024, 768}, {512, 384}}, false},
        {R::Medium, Q::OnlyBackground, 1.0f, {{512, 384}, {512, 384}, {512, 384}}, false},
        {R::Low, Q::OnlyBackground, 1.0f, {{512, 384}, {512, 384}, {256, 192}}, false},
        {R::Low, Q::BackgroundAndForeground, 1.0f, {{1024, 768}, {512, 384}, {512, 384}, {256, 192}}, true},
        // A focal point at or below the near plane never blurs the foreground.
        {R::Low, Q::BackgroundAndForeground, 0.3f, {{512, 384}, {512, 384}, {256, 192}}, false},
        {R::Low, Q::BackgroundAndForeground, -5.0f, {{512, 384}, {512, 384}, {256, 192}}, false},
    };
    for (const Case& c : cases)
    {
        e->resolution = c.resolution;
        e->quality = c.quality;
        e->focalPoint = c.focalPoint;
        Recording record;
        e->OnRenderImage(source, destination);
        // The blurs take further temporaries after these, so only the front of the list is
        // compared. The size is asserted first, because the range built next would otherwise run
        // past the end of a shorter list.
        ASSERT_GE(g_Calls.temporaries.size(), c.allocated.size());
        EXPECT_EQ(Sizes(g_Calls.temporaries.begin(), g_Calls.temporaries.begin() + static_cast<long>(c.allocated.size())),
                  c.allocated)
            << static_cast<int>(c.resolution) << " " << c.focalPoint;
        const std::vector<int> passes = record.Passes(e->dofMaterial->GetInstanceID());
        EXPECT_EQ(Count(passes, 3), 1u) << "circle of confusion";
        EXPECT_EQ(Count(passes, 0), 1u) << "background composite";
        EXPECT_EQ(Count(passes, 5), c.foreground ? 1u : 0u);
        EXPECT_EQ(Count(passes, 4), c.foreground ? 1u : 0u);
        EXPECT_EQ(HandedOut(), 0u);
    }
    const VE::Vector4 curve = e->dofMaterial->GetVector(String::NewUtf8("_CurveParams"));
    EXPECT_FLOAT_EQ(curve.x, curve.y) << "simple mode: one curve both ways";
    EXPECT_GE(e->smoothness, 0.1f);
}

// The blur of the low-size texture uses pass 0 of the blur material, so counting that pass shows
// which kernel ran: 2 for the pair, 4 for the hexagon, 2 + 4 = 6 for both. The medium texture's
// pair and the composite stay the same in every case.
TEST_P(DepthOfFieldOnGles, BlurrinessPicksThePairTheHexagonOrBoth)
{
    Ref<Dof> e = MakeDof();
    Ref<VE::RenderTexture> source = Sized(256, 128), destination = Sized(256, 128);
    struct Case
    {
        Dof::DofBlurriness bluriness;
        size_t lowBlits;
    };
    const Case cases[] = {{Dof::DofBlurriness::Low, 2}, {Dof::DofBlurriness::High, 4}, {Dof::DofBlurriness::VeryHigh, 6}};
    for (const Case& c : cases)
    {
        e->bluriness = c.bluriness;
        Recording record("offsets");
        e->OnRenderImage(source, destination);
        const std::vector<int> passes = record.Passes(e->dofBlurMaterial->GetInstanceID());
        EXPECT_EQ(Count(passes, 0), c.lowBlits) << static_cast<int>(c.bluriness);
        EXPECT_EQ(Count(passes, 4), 2u) << "the medium pair";
        EXPECT_EQ(Count(passes, 3), 1u) << "the defocus composite";
        if (c.bluriness == Dof::DofBlurriness::High)
        {
            // The hexagon's four directions, in 1/512 units, across scaled by the aspect.
            const auto steps = Steps(e->dofBlurMaterial);
            // The seven blits are the medium pair at 0 and 1, the hexagon at 2 to 5 and the
            // composite at the end, which is why the loop below reads from 2 + i.
            ASSERT_EQ(steps.size(), 7u);
            const float s = 1.75f / 512.0f;
            // The source is 256 x 128, an aspect of 2, so the steps across are halved. On screen
            // the tap then reaches equally far in both directions, since s / 2 of a width of 256
            // is as many pixels as s of a height of 128.
            const std::pair<float, float> hex[4] = {{0.0f, s}, {s / 2.0f, 0.0f}, {s / 2.0f, s}, {s / 2.0f, -s}};
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_FLOAT_EQ(steps[2 + i].first, hex[i].first) << i;
                EXPECT_FLOAT_EQ(steps[2 + i].second, hex[i].second) << i;
            }
        }
        EXPECT_EQ(HandedOut(), 0u);
    }
}

// Steps through the bokeh settings on one effect: the background alone, both layers, an enormous
// reduction, and at last a shader the device cannot run. The sprite meshes live in Quads::S(),
// outside the effect, and carry over from frame to frame until OnDisable.
TEST_P(DepthOfFieldOnGles, BokehSplatsOneQuadPerTexelIntoEachChosenLayer)
{
    Ref<Dof> e = MakeDof();
    e->bokeh = true;
    e->resolution = Dof::DofResolution::Low;
    Ref<VE::RenderTexture> source = Sized(1024, 768), destination = Sized(1024, 768);
    {
        Recording record;
        e->OnRenderImage(source, destination);
        EXPECT_EQ(Count(record.Passes(e->dofMaterial->GetInstanceID()), 8), 1u) << "background only";
        EXPECT_EQ(Count(record.Passes(e->dofMaterial->GetInstanceID()), 11), 1u);
    }
    ASSERT_TRUE(SA::Alive(e->bokehMaterial));
    // 1024 x 768 at Low: 256 x 192 texels, 49152 quads in five meshes.
    Ref<objrt::Array<Ref<VE::Mesh>>> meshes = SA::Quads::S().meshes;
    ASSERT_TRUE(meshes);
    ASSERT_EQ(meshes->Length(), 5);
    int vertices = 0;
    for (int i = 0; i < meshes->Length(); ++i)
        vertices += meshes->Data()[i]->get_vertexCount();
    // Four vertices to a quad, 196608 in all. Summing over the five meshes shows that together
    // they hold exactly one quad per texel, with none left over in the last mesh.
    EXPECT_EQ(vertices, 49152 * 4);
    VE::Vector4 ar = e->bokehMaterial->GetVector(String::NewUtf8("_ArScale"));
    // The first term is 2/256 = 0.0078125, the second 2.4 * 1.75 * 2 / 512 = 0.01640625, together
    // 0.02421875. The height is scaled by 256/192 so that a sprite covers as many texels up as
    // across.
    const float sc = 2.0f / 256.0f + 2.4f * 1.75f * 2.0f / 512.0f;
    EXPECT_FLOAT_EQ(ar.x, sc);
    EXPECT_FLOAT_EQ(ar.y, sc * 256.0f / 192.0f);
    EXPECT_EQ(HandedOut(), 0u);

    // Both layers with a foreground blur: sprites splatted twice, into the defocus and the frame.
    e->quality = Dof::Dof34QualitySetting::BackgroundAndForeground;
    e->bokehDestination = Dof::BokehDestination::BackgroundAndForeground;
    // A reduction from a scene below 1 counts as 1.
    e->bokehDownsample = 0;
    {
        Recording record;
        e->OnRenderImage(source, destination);
        const std::vector<int> passes = record.Passes(e->dofMaterial->GetInstanceID());
        EXPECT_EQ(Count(passes, 8), 2u);
        EXPECT_EQ(Count(passes, 11), 2u);
    }
    // The reduction of 0 gave the same 256 x 192 texels as before, so the cached set of five
    // meshes still fits.
    EXPECT_EQ(SA::Quads::S().meshes->Length(), 5);
    EXPECT_EQ(HandedOut(), 0u);
    // A reduction so large that the divider times it leaves 32 bits: one-texel sprite targets.
    e->bokehDownsample = 1 << 30;
    {
        Recording record;
        e->OnRenderImage(source, destination);
        ASSERT_GE(g_Calls.temporaries.size(), 6u);
        // The first four temporaries are the foreground, medium, defocus and low textures, so the
        // sprite targets are entries 4 and 5. Even a divider of 2 would turn 1 << 30 into 2^31,
        // past the largest signed 32-bit int; the expected size is one texel rather than a zero or
        // negative one.
        EXPECT_EQ(g_Calls.temporaries[4], std::make_pair(1, 1));
        EXPECT_EQ(g_Calls.temporaries[5], std::make_pair(1, 1));
    }
    EXPECT_EQ(HandedOut(), 0u);

    // Disabling empties the mesh cache; a device without the sprite shader keeps bokeh off.
    e->OnDisable();
    EXPECT_FALSE(SA::Quads::HasMeshes());
    e->bokehShader = Find("Test/Other Device Only");
    {
        vanta::test::LogCapture quiet;
        e->OnRenderImage(source, destination);
    }
    // The setting itself is cleared, not just passed over for this frame, so a scene's bokeh flag
    // reads false from here on.
    EXPECT_FALSE(e->bokeh);
    EXPECT_FALSE(e->bokehSupport);
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(DepthOfFieldOnGles, AFlatPictureStaysFlatAndFarAwayEdgesAreBlurred)
{
    Ref<Dof> e = MakeDof();
    e->resolution = Dof::DofResolution::High;
    Ref<VE::RenderTexture> flat = Sized(kSide, kSide), out = Target();
    e->OnRenderImage(flat, out);
    for (int red : Red(out))
        ASSERT_NEAR(red, 128, 3) << "drawn, and neither darkened nor brightened";

    // Everything at the far plane, far behind the focus: the square's edge spreads out.
    Ref<VE::Texture2D> far = objrt::New<VE::Texture2D>(4, 4);
    Ref<objrt::Array<VE::Color>> white = objrt::Array<VE::Color>::New(16);
    for (int i = 0; i < 16; ++i)
        white->Data()[i] = VE::Color(1, 1, 1, 1);
    far->SetPixels(white);
    far->Apply();
    // No camera has rendered a scene here, so there is no depth texture to read. Setting one on
    // the material supplies it, and its white texels stand for depth 1.
    e->dofMaterial->SetTexture(String::NewUtf8("_CameraDepthTexture"), far);
    // For depth 1 the first two terms add up to 0.997 * 1 + 0.003 = 1, whose reciprocal, the
    // linear depth, is 1 too: the far plane, at 100 and well behind the focus.
    e->dofMaterial->SetVector(String::NewUtf8("_ZBufferParams"), VE::Vector4(0.997f, 0.003f, 0, 0));
    Ref<VE::RenderTexture> square = Picture(32);
    e->OnRenderImage(square, out);
    const std::vector<int> red = Red(out);
    const int lo = (kSide - 32) / 2;
    EXPECT_GT(red[(kSide / 2) * kSide + lo - 2], 10) << "light spread beyond the edge";
    EXPECT_LT(red[(kSide / 2) * kSide + lo + 1], 250) << "dark spread inside the edge";
    EXPECT_LT(red[(kSide / 2) * kSide + 1], 5) << "the black far from the square stays black";
    EXPECT_EQ(red[(kSide / 2) * kSide + kSide / 2], 255) << "the white in the middle stays white";
    EXPECT_EQ(HandedOut(), 0u);
}

// Begins with settings outside their ranges, which the first frame writes back as the nearest
// allowed values: aperture -3 becomes 0, maxBlurSize 0.01 becomes 0.1 and focalSize 5 becomes 2.
// The cases then use a maxBlurSize of 2, from which their expected blur widths follow.
TEST_P(DepthOfFieldOnGles, ScatterGathersAtHalfOrFullSizeWithThePassesOfItsSampleCount)
{
    using Scatter = SA::DepthOfFieldScatter;
    Ref<Scatter> e = Effect<Scatter>();
    e->dofHdrShader = Find("Hidden/Dof/DepthOfFieldHdr");
    e->dx11BokehShader = Find("Hidden/Dof/DX11Dof");
    e->OnEnable();
    e->Start();
    ASSERT_TRUE(e->get_enabled());
    EXPECT_EQ(static_cast<int32_t>(e->get_camera()->get_depthTextureMode()) & 1, 1);
    e->aperture = -3.0f;
    e->maxBlurSize = 0.01f;
    e->focalSize = 5.0f;
    Ref<VE::RenderTexture> source = Sized(256, 128), destination = Sized(256, 128);
    e->OnRenderImage(source, destination);
    EXPECT_EQ(e->aperture, 0.0f);
    EXPECT_FLOAT_EQ(e->maxBlurSize, 0.1f);
    EXPECT_EQ(e->focalSize, 2.0f);
    e->maxBlurSize = 2.0f;
    struct Case
    {
        Scatter::BlurSampleCount count;
        bool high, near, visualize;
        std::vector<int> passes;
        float blurWidth;
    };
    using N = Scatter::BlurSampleCount;
    // The sample count picks the gather, pass 11 for Low and 17 above it, and High also finishes
    // with 18 instead of 12. Full size is listed twice on purpose of the check: the width goes
    // from 2 to 4 and must be 4 again on the next frame, not 8. Showing the focus stops after pass
    // 16 without a gather.
    const Case cases[] = {
        {N::Low, false, false, false, {0, 6, 11, 12}, 2.0f},
        {N::Medium, false, false, false, {0, 6, 17, 12}, 2.0f},
        {N::High, false, false, false, {0, 6, 17, 18}, 2.0f},
        // Full size: the width doubled (each frame anew) and one blur into the destination.
        {N::High, true, false, false, {0, 17}, 4.0f},
        {N::High, true, false, false, {0, 17}, 4.0f},
        // The foreground's circle spread at half size before the gather.
        {N::Low, false, true, false, {4, 2, 2, 13, 6, 11, 12}, 2.0f},
        {N::Low, false, false, true, {0, 16}, 2.0f},
    };
    for (const Case& c : cases)
    {
        e->blurSampleCount = c.count;
        e->highResolution = c.high;
        e->nearBlur = c.near;
        e->visualizeFocus = c.visualize;
        Recording record("_Offsets");
        e->OnRenderImage(source, destination);
        const std::string label = std::to_string(static_cast<int>(c.count)) + (c.high ? " high" : "") +
                                  (c.near ? " near" : "") + (c.visualize ? " shown" : "");
        EXPECT_EQ(record.Passes(e->dofHdrMaterial->GetInstanceID()), c.passes) << label;
        EXPECT_EQ(e->internalBlurWidth, c.blurWidth) << label;
        if (c.high)
        {
            EXPECT_EQ(g_Calls.temporaries, (Sizes{{128, 64}, {128, 64}})) << "still taken and given back";
            const VE::Vector4 o = e->dofHdrMaterial->GetVector(String::NewUtf8("_Offsets"));
            EXPECT_FLOAT_EQ(o.z, 0.025f);
            EXPECT_FLOAT_EQ(o.y, 4.0f);
        }
        EXPECT_EQ(HandedOut(), 0u) << label;
    }
    EXPECT_FALSE(e->cbPoints) << "no compute buffers on this device";
    e->OnDisable();
    EXPECT_FALSE(e->dofHdrMaterial);
}

// The sequence needs both the compute flag and the DX11 blur type, and is run at half size and
// then at full size. What is checked is the order of passes, the temporaries and the buffers, not
// pixels, because the sprites drawn from compute buffers do not appear on this device.
TEST_P(DepthOfFieldOnGles, ScatterComputePathRunsItsSequenceWhereComputeShadersAre)
{
    using Scatter = SA::DepthOfFieldScatter;
    g_Facts.compute = true;
    Ref<Scatter> e = Effect<Scatter>();
    e->dofHdrShader = Find("Hidden/Dof/DepthOfFieldHdr");
    e->dx11BokehShader = Find("Hidden/Dof/DX11Dof");
    e->blurType = Scatter::BlurType::DX11;
    e->nearBlur = true;
    e->Start();
    Ref<VE::RenderTexture> source = Sized(256, 128), destination = Sized(256, 128);
    {
        vanta::test::LogCapture quiet; // this device draws no compute buffers
        Recording record;
        e->OnRenderImage(source, destination);
        ASSERT_TRUE(e->supportDX11);
        ASSERT_TRUE(SA::Alive(e->dx11bokehMaterial));
        ASSERT_TRUE(e->cbPoints);
        ASSERT_TRUE(e->cbDrawArgs);
        EXPECT_EQ(record.Passes(e->dofHdrMaterial->GetInstanceID()), (std::vector<int>{0, 6, 15, 19, 19, 4, 2, 2, 3, 5, 5, 9}));
        EXPECT_EQ(record.Passes(e->dx11bokehMaterial->GetInstanceID()), std::vector<int>{0});
        EXPECT_EQ(g_Calls.temporaries, (Sizes{{128, 64}, {128, 64}, {64, 32}, {64, 32}, {128, 64}}));
        EXPECT_EQ(HandedOut(), 0u);
    }
    const VE::Vector4 screen = e->dx11bokehMaterial->GetVector(String::NewUtf8("_Screen"));
    // One texel of the half-size image, 256 / 2 = 128 wide, so the sprites are measured against
    // that and not against the frame.
    EXPECT_FLOAT_EQ(screen.x, 1.0f / 128.0f);
    EXPECT_FLOAT_EQ(screen.z, 2.0f);
    e->highResolution = true;
    {
        vanta::test::LogCapture quiet;
        Recording record;
        e->OnRenderImage(source, destination);
        // Full size leaves out pass 6 and ends in 20, 5, 21 where the half-size run ended in 5, 5,
        // 9. The middle part, from 15 to 3, is the same in both.
        EXPECT_EQ(record.Passes(e->dofHdrMaterial->GetInstanceID()),
                  (std::vector<int>{0, 15, 19, 19, 4, 2, 2, 3, 20, 5, 21}));
        EXPECT_EQ(HandedOut(), 0u);
    }
    e->OnDisable();
    // The buffers were created during the first frame and are held across frames, so disabling has
    // to let go of them along with the materials.
    EXPECT_FALSE(e->cbPoints);
    EXPECT_FALSE(e->cbDrawArgs);
    g_Facts.compute = false;
}

using FogPassOnGles = DepthEffectsOnGles;

// The fog mode is the pass the material draws, whatever value a scene gave: one past
// the shader's four passes is refused by the material with its error, not drawn as
// another mode.
TEST_P(FogPassOnGles, TheFogModeIsThePassAsGiven)
{
    Ref<SA::GlobalFog> e = Effect<SA::GlobalFog>();
    e->fogShader = Find("Hidden/GlobalFog");
    e->Start();
    ASSERT_TRUE(e->get_enabled());
    Ref<VE::RenderTexture> source = Picture(kSide);
    // 0 and 3 are the two ends of the valid range, 4 is the first pass that does not exist and 9
    // lies further out. The capture is new in each round, so its text speaks for one mode alone.
    for (int mode : {0, 3, 4, 9})
    {
        SCOPED_TRACE(mode);
        e->fogMode = static_cast<SA::GlobalFog::FogMode>(mode);
        vanta::test::LogCapture log;
        e->OnRenderImage(source, Target());
        const std::string text = All(log);
        // The comma closes the number, so that looking for pass 4 cannot match a message about,
        // say, pass 40.
        const std::string refused = "Trying to access pass " + std::to_string(mode) + ",";
        if (mode < 4)
            EXPECT_EQ(text.find("Trying to access pass"), std::string::npos) << text;
        else
            EXPECT_NE(text.find(refused), std::string::npos) << text;
        EXPECT_EQ(HandedOut(), 0u);
    }
}

// A mode outside the five is passed on as the pass: the blit refuses the pass the shader
// lacks with its error and draws nothing.
class EdgeModeOutsideOnGles : public EffectsOnGles
{
};

TEST_P(EdgeModeOutsideOnGles, AModeOutsideTheFiveIsThePassTheBlitRefuses)
{
    using Mode = SA::EdgeDetectEffectNormals::EdgeDetectMode;
    Ref<SA::EdgeDetectEffectNormals> e = Effect<SA::EdgeDetectEffectNormals>();
    e->edgeDetectShader = Find("Hidden/EdgeDetectNormals");
    e->mode = Mode::TriangleLuminance;
    e->OnEnable();
    e->Start();
    Ref<VE::RenderTexture> source = Picture(32), destination = Target();
    // The destination is used for every mode without being cleared in between, so equality with
    // this first reading shows that none of the refused blits so far has touched it.
    const std::vector<int> before = Red(destination);
    // 5 is the first value past the named modes and -2 covers the negative side. -1 is not among
    // them because a blit takes it to mean all passes.
    for (int32_t mode : {5, 9, -2})
    {
        e->mode = static_cast<Mode>(mode);
        vanta::test::LogCapture log;
        Recording record;
        e->OnRenderImage(source, destination);
        // The recording notes the pass the effect asked for, even though the blit then refuses it.
        // The two checks together show that the number reaches the blit unchanged and that the
        // refusal happens there, not in the effect.
        EXPECT_EQ(record.Passes(e->edgeDetectMaterial->GetInstanceID()), std::vector<int>{mode});
        EXPECT_NE(All(log).find("Invalid pass number for Graphics.Blit"), std::string::npos) << mode << All(log);
        EXPECT_EQ(Red(destination), before) << mode << ": nothing drawn";
        EXPECT_EQ(HandedOut(), 0u);
    }
}

// The 3 is the OpenGL ES version the fixture gets as its parameter, and VersionName turns it into
// the readable end of the test's name.
INSTANTIATE_TEST_SUITE_P(Devices, EdgeModeOutsideOnGles, ::testing::Values(3), VersionName);

// FogPassOnGles is just another name for the depth fixture, but GoogleTest registers suites by the
// name written in TEST_P. Without a line of its own here its test would not run, and GoogleTest
// would report the suite as not instantiated.
INSTANTIATE_TEST_SUITE_P(Devices, FogPassOnGles, ::testing::Values(3), VersionName);

// Deriving a fixture does not bring along the base fixture's instantiation, so this suite needs
// its own as well.
INSTANTIATE_TEST_SUITE_P(Devices, DepthOfFieldOnGles, ::testing::Values(3), VersionName);

// The effect shaders carry OpenGL ES 3 programs only.
INSTANTIATE_TEST_SUITE_P(Devices, DepthEffectsOnGles, ::testing::Values(3), VersionName);
} // namespace
