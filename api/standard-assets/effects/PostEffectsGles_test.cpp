// The camera post effects on a real OpenGL ES device over headless EGL, with the
// effect shaders of the content folder: the support check, materials made on demand,
// the messages of a missing or unsupported shader with the frame copied through, the
// cached grid meshes, the border painting, and the optimized blur and fast bloom read
// back from their destinations with the temporary pool left as it was.
#include "api/Camera.h"
#include "api/GL.h"
#include "api/GameObject.h"
#include "api/Graphics.h"
#include "api/Material.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "api/standard-assets/effects/Bloom.h"
#include "api/standard-assets/effects/BloomAndLensFlares.h"
#include "api/standard-assets/effects/OptimizedBlur.h"
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/standard-assets/effects/TiltShiftAndSunShafts.h"
#include "objrt/gc.h"
#include "runtime/assets/BuiltinResourceFileTestSupport.h"
#include "runtime/assets/BuiltinResources.h"
#include "objrt/icalls.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/render/RenderServices.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/shaders/ScriptMapper.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "api/standard-assets/effects/tests/EffectsOnGles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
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

// Empty, because googletest names a suite after its fixture class. The tests below share all of
// the base's set-up, and further fixtures derive from this one when they need a suite name of
// their own.
class PostEffectsOnGles : public EffectsOnGles
{
};

// The order of steps matters, since the camera's mode, the effect's enabled flag and the facts in
// g_Facts carry over from one check to the next. The half-texture fact stays false for the depth
// part. That does not disturb it, because the one-argument CheckSupport does not ask for HDR.
TEST_P(PostEffectsOnGles, TheSupportCheckAddsDepthKeepsOtherBitsAndRefusesHdrWithoutHalfTextures)
{
    Ref<SA::Blur> blur = Effect<SA::Blur>();
    Ref<VE::Camera> camera = blur->get_camera();
    // DepthNormals is set first so that there is a bit to lose. A check without depth must leave
    // the mode alone, and a check with depth must OR its own bit in rather than assign it.
    camera->set_depthTextureMode(VE::DepthTextureMode::DepthNormals);
    EXPECT_TRUE(blur->CheckSupport(false));
    EXPECT_EQ(camera->get_depthTextureMode(), VE::DepthTextureMode::DepthNormals);
    EXPECT_TRUE(blur->CheckSupport(true));
    EXPECT_EQ(camera->get_depthTextureMode(), VE::DepthTextureMode::Depth | VE::DepthTextureMode::DepthNormals);

    // The second argument says whether the effect needs HDR. With half-float textures present,
    // both values pass and the effect stays enabled.
    EXPECT_TRUE(blur->CheckSupport(false, false));
    EXPECT_TRUE(blur->get_enabled());
    EXPECT_TRUE(blur->CheckSupport(false, true));
    // Without half-float render textures the HDR check switches the effect off, the
    // plain one does not.
    g_Facts.halfTextures = false;
    EXPECT_TRUE(blur->CheckSupport(false, false));
    // supportHDRTextures follows the device even when HDR was not asked for. The check can
    // therefore succeed with this flag false, and effects read the flag later to choose their
    // formats.
    EXPECT_FALSE(blur->supportHDRTextures);
    EXPECT_FALSE(blur->CheckSupport(false, true));
    EXPECT_FALSE(blur->get_enabled());
    EXPECT_FALSE(blur->isSupported);
    // Enabling marks it supported until the next check.
    blur->set_enabled(true);
    EXPECT_TRUE(blur->isSupported);
    // Depth asked for on a device without depth textures: off, the mode untouched.
    g_Facts.depthTextures = false;
    // The mode still holds both bits from the earlier checks, so it is reset first. Otherwise a
    // Depth bit wrongly added by the failing check could not be told from the old one.
    camera->set_depthTextureMode(VE::DepthTextureMode::None);
    EXPECT_FALSE(blur->CheckSupport(true));
    EXPECT_EQ(camera->get_depthTextureMode(), VE::DepthTextureMode::None);
    EXPECT_FALSE(blur->get_enabled());
}

TEST_P(PostEffectsOnGles, OneShaderGivesOneMaterialUntilItIsDestroyed)
{
    Ref<SA::Blur> blur = Effect<SA::Blur>();
    Ref<VE::Shader> shader = Find("Hidden/FastBlur");
    ASSERT_TRUE(SA::Alive(shader));
    if (!shader->get_isSupported())
        GTEST_SKIP() << "the effect shaders have programs for OpenGL ES 3 only";
    // Passing nullptr stands for an effect that has no material yet, so one is created. The caller
    // keeps the returned reference and hands it back on the next call, which is how the material
    // gets reused.
    Ref<VE::Material> first = blur->CheckShaderAndCreateMaterial(shader, nullptr);
    ASSERT_TRUE(SA::Alive(first));
    EXPECT_EQ(first->get_shader().Raw(), shader.Raw());
    EXPECT_EQ(blur->CheckShaderAndCreateMaterial(shader, first).Raw(), first.Raw());
    // Destroying ends the engine object, but the reference in first is not null afterwards.
    // CheckShaderAndCreateMaterial must therefore test whether the material is alive, not merely
    // whether the reference is set, or it would return a dead material.
    VE::Object::DestroyImmediate(first);
    Ref<VE::Material> second = blur->CheckShaderAndCreateMaterial(shader, first);
    ASSERT_TRUE(SA::Alive(second));
    EXPECT_NE(second.Raw(), first.Raw());
    // Another shader: a new material; the old one is left alone.
    Ref<VE::Material> other = blur->CheckShaderAndCreateMaterial(Find("Hidden/FastBloom"), second);
    EXPECT_NE(other.Raw(), second.Raw());
    EXPECT_TRUE(SA::Alive(second));
}

// No shader is assigned, so OnRenderImage fails while it checks its resources. Missing and
// unsupported are different outcomes: here enabled goes false while isSupported stays true, and
// only the message about the missing shader is logged. The next test shows the other outcome.
TEST_P(PostEffectsOnGles, AMissingShaderSwitchesTheEffectOffAndItsFrameIsCopiedThrough)
{
    Ref<SA::Blur> blur = Effect<SA::Blur>();
    Ref<VE::RenderTexture> source = Picture(16), destination = Target();
    vanta::test::LogCapture log;
    blur->OnRenderImage(source, destination);
    EXPECT_NE(All(log).find("Missing shader in Effects (Blur)"), std::string::npos) << All(log);
    EXPECT_EQ(All(log).find("has been disabled"), std::string::npos) << "the effect still counts as supported";
    EXPECT_FALSE(blur->get_enabled());
    EXPECT_TRUE(blur->isSupported);
    // The comparison covers the whole red channel, not a sample. A disabled effect still has to
    // fill its destination, otherwise the frame would be lost at this point of the filter chain.
    EXPECT_EQ(Red(destination), Red(source));
    // HandedOut counts the temporary render textures not yet given back. The early exit must
    // return or never take them, just as the normal path does.
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(PostEffectsOnGles, AnUnsupportedShaderIsReportedTheEffectDisabledAndTheFramePassedThrough)
{
    Ref<SA::Blur> blur = Effect<SA::Blur>();
    blur->blurShader = Find("Test/Other Device Only");
    // Both conditions are needed for this case: the shader object exists, so it does not count as
    // missing, yet the device cannot run it. Without these assertions the test could slip into the
    // path of the previous one.
    ASSERT_TRUE(SA::Alive(blur->blurShader));
    ASSERT_FALSE(blur->blurShader->get_isSupported());
    Ref<VE::RenderTexture> source = Picture(16), destination = Target();
    vanta::test::LogCapture log;
    blur->OnRenderImage(source, destination);
    EXPECT_NE(All(log).find("The shader Test/Other Device Only (VantaEngine.Shader) on effect Effects (Blur) "
                              "is not supported on this platform!"),
              std::string::npos)
        << All(log);
    EXPECT_NE(All(log).find("The image effect Effects (Blur) has been disabled as it's not supported on the "
                              "current platform."),
              std::string::npos)
        << All(log);
    EXPECT_FALSE(blur->get_enabled());
    EXPECT_FALSE(blur->isSupported);
    EXPECT_EQ(Red(destination), Red(source));
    EXPECT_EQ(HandedOut(), 0u);
}

// Quads and Triangles each keep one static set of meshes, split so that no mesh exceeds a fixed
// number of elements. The cases sit at and just over that limit, then check reuse, replacement and
// cleanup.
TEST_P(PostEffectsOnGles, TheGridCachesSplitAtTheirMeshLimitsAndKeepASetWhileTheTotalStays)
{
    struct Case
    {
        bool quads;
        int width, height;
        std::vector<int> counts; // elements per mesh
    };
    // A full quad mesh has 10833 quads, which is 43332 vertices and 64998 indices at six per quad.
    // A full triangle mesh has 21666 triangles, which is 64998 vertices. Both stay below the 65536
    // that 16-bit indices can address. One element more opens a second mesh holding just the
    // remainder, and a zero-sized grid gives an empty array, not null.
    const Case cases[] = {
        {true, 0, 5, {}},          {true, 10833, 1, {10833}},  {true, 10834, 1, {10833, 1}},
        {false, 21667, 1, {21666, 1}}, {false, 3, 2, {6}},
    };
    for (const Case& c : cases)
    {
        Ref<objrt::Array<Ref<VE::Mesh>>> meshes =
            c.quads ? SA::Quads::GetMeshes(c.width, c.height) : SA::Triangles::GetMeshes(c.width, c.height);
        ASSERT_TRUE(meshes);
        ASSERT_EQ(meshes->Length(), static_cast<int32_t>(c.counts.size())) << c.width;
        // Vertices are not shared between elements, so the vertex count reveals the element count:
        // the single quad left over from 10834 has 4 vertices.
        const int per = c.quads ? 4 : 3;
        for (size_t i = 0; i < c.counts.size(); ++i)
            EXPECT_EQ((*meshes)[i]->get_vertices()->Length(), c.counts[i] * per) << c.width << " mesh " << i;
        // The same total again: the same set.
        Ref<objrt::Array<Ref<VE::Mesh>>> again =
            c.quads ? SA::Quads::GetMeshes(c.height, c.width) : SA::Triangles::GetMeshes(c.height, c.width);
        // The sides are swapped in the second request, 3 x 2 becoming 2 x 3, and the very same
        // array comes back. The cache compares only the product of the sides, so a set keeps the
        // layout of the size it was first built for.
        EXPECT_EQ(again.Raw(), meshes.Raw()) << c.width;
    }
    // A rebuild destroys the set it replaces.
    Ref<objrt::Array<Ref<VE::Mesh>>> old = SA::Quads::GetMeshes(2, 2);
    Ref<VE::Mesh> oldMesh = (*old)[0];
    SA::Quads::GetMeshes(3, 2);
    EXPECT_FALSE(SA::Alive(oldMesh));
    // The cache is static and outlives this test's objects, so it is emptied explicitly. HasMeshes
    // must then report that nothing is held.
    SA::Quads::Cleanup();
    EXPECT_FALSE(SA::Quads::HasMeshes());
}

TEST_P(PostEffectsOnGles, AGridMeshPutsEveryCornerOfAQuadOnItsCell)
{
    // The arguments are the number of quads, the index of the first one, and the grid's width and
    // height. Cell 5 in a grid four wide is column 5 % 4 = 1, row 5 / 4 = 1, and cell 6 is column
    // 2 of the same row.
    Ref<VE::Mesh> mesh = SA::Quads::GetMesh(2, 5, 4, 3);
    auto vertices = mesh->get_vertices();
    auto uv = mesh->get_uv();
    auto uv2 = mesh->get_uv2();
    auto triangles = mesh->GetTriangles(0);
    ASSERT_EQ(vertices->Length(), 8);
    ASSERT_EQ(triangles->Length(), 12);
    const VE::Vector2 corners[4] = {VE::Vector2(0, 0), VE::Vector2(1, 0), VE::Vector2(0, 1), VE::Vector2(1, 1)};
    const float third = 1.0f / 3.0f;
    // Positions are the cell's fraction of the grid mapped from 0 ... 1 to -1 ... 1. Column 1 of 4
    // gives 0.25 * 2 - 1 = -0.5, column 2 gives 0, and row 1 of 3 gives 2/3 - 1. The unmapped
    // fractions are what uv2 carries.
    const VE::Vector3 at[2] = {VE::Vector3(-0.5f, 2 * third - 1, 1), VE::Vector3(0, 2 * third - 1, 1)};
    const VE::Vector2 cell[2] = {VE::Vector2(0.25f, third), VE::Vector2(0.5f, third)};
    for (int q = 0; q < 2; ++q)
        for (int c = 0; c < 4; ++c)
        {
            // All four vertices of a quad have the same position and the same uv2. Only uv tells
            // the corners apart, so drawn as it stands the quad has no area.
            const int v = q * 4 + c;
            EXPECT_FLOAT_EQ((*vertices)[v].x, at[q].x) << v;
            EXPECT_FLOAT_EQ((*vertices)[v].y, at[q].y) << v;
            EXPECT_FLOAT_EQ((*vertices)[v].z, 1.0f) << v;
            EXPECT_EQ((*uv)[v].x, corners[c].x);
            EXPECT_EQ((*uv)[v].y, corners[c].y);
            EXPECT_FLOAT_EQ((*uv2)[v].x, cell[q].x);
            EXPECT_FLOAT_EQ((*uv2)[v].y, cell[q].y);
        }
    // Each quad is two triangles that share the edge between corners 1 and 2, and the second quad
    // repeats the pattern 4 higher.
    const int expected[12] = {0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ((*triangles)[i], expected[i]) << i;
}

TEST_P(PostEffectsOnGles, TheBorderOfAFourByTwoTextureCoversItsRowsWholly)
{
    Ref<SA::Blur> blur = Effect<SA::Blur>();
    Ref<VE::Shader> clear = Find("Hidden/SimpleClear");
    if (!clear->get_isSupported())
        GTEST_SKIP() << "the effect shaders have programs for OpenGL ES 3 only";
    Ref<VE::Material> material = blur->CheckShaderAndCreateMaterial(clear, nullptr);
    // The border is one texel wide. On 8 x 8 that leaves a 6 x 6 inside, so 64 - 36 = 28 texels
    // are painted. On 4 x 2 the top and bottom rows are the whole texture, which gives all 8 with
    // nothing left inside.
    for (auto [w, h, painted] : {std::tuple{4, 2, 8}, std::tuple{8, 8, 28}})
    {
        Ref<VE::RenderTexture> rt = objrt::New<VE::RenderTexture>(w, h, 0, VE::RenderTextureFormat::ARGB32);
        VE::Graphics::SetRenderTarget(rt);
        // White is the background because the border is drawn with the clearing shader: every
        // texel that turns dark was touched by DrawBorder, and the count below needs no positions.
        VE::GL::Clear(false, true, VE::Color(1, 1, 1, 1));
        blur->DrawBorder(rt, material);
        Ref<VE::Texture2D> read = objrt::New<VE::Texture2D>(w, h);
        read->ReadPixels(VE::Rect(0, 0, float(w), float(h)), 0, 0);
        // The render texture is detached after reading, so it is not still the active target when
        // the next size replaces it.
        VE::RenderTexture::set_active(nullptr);
        Ref<objrt::Array<VE::Color>> pixels = read->GetPixels();
        int cleared = 0;
        for (int i = 0; i < w * h; ++i)
            cleared += pixels->Data()[i].r < 0.5f;
        EXPECT_EQ(cleared, painted) << w << " x " << h;
    }
}

TEST_P(PostEffectsOnGles, TheBlurSmoothsAnEdgeAndGivesItsTemporariesBack)
{
    Ref<SA::Blur> blur = Effect<SA::Blur>();
    blur->blurShader = Find("Hidden/FastBlur");
    if (!blur->blurShader->get_isSupported())
        GTEST_SKIP() << "the effect shaders have programs for OpenGL ES 3 only";
    Ref<VE::RenderTexture> source = Picture(32);
    ASSERT_EQ(Red(source)[kSide / 2 * kSide + kSide / 2], 255) << "the picture's middle";
    struct Case
    {
        int32_t downsample, iterations;
        float lastOffset;
    };
    // blurSize 3: the base offset scaled by the reduction, then one more per iteration.
    for (const Case& c : {Case{1, 2, 2.5f}, Case{0, 1, 3.0f}, Case{2, 0, 0.75f}, Case{99, 1000, 63.0f + 3.0f / (1 << 30)},
                          Case{-5, 1, 3.0f}})
    {
        blur->downsample = c.downsample;
        blur->blurIterations = c.iterations;
        Ref<VE::RenderTexture> destination = Target();
        blur->OnRenderImage(source, destination);
        EXPECT_EQ(HandedOut(), 0u) << c.downsample;
        // The material keeps the vector of the last blit that set it, so reading it after the
        // frame shows how far the loop went.
        EXPECT_FLOAT_EQ(blur->blurMaterial->GetVector(String::NewUtf8("_Parameter")).x, c.lastOffset) << c.downsample;
        if (c.downsample == 1)
        {
            // Across the square's left edge the values now step through grey.
            const std::vector<int> red = Red(destination);
            // Index of the first texel in the middle row. The 32-wide square covers columns 16 to
            // 47, so column 0 is far outside, 16 is on the edge and 32 is well inside.
            const int row = kSide / 2 * kSide;
            // Dark far left, bright in the middle, no longer the sharp step between.
            EXPECT_LT(red[row], 60);
            EXPECT_GT(red[row + 32], 150);
            EXPECT_LT(red[row], red[row + 16]);
            EXPECT_LT(red[row + 16], red[row + 32]);
            int greys = 0;
            // Columns 8 to 23 straddle the edge at 16. An unblurred edge would have only 0 and 255
            // here and count no greys at all.
            for (int x = 8; x < 24; ++x)
                greys += red[row + x] > 10 && red[row + x] < 245;
            EXPECT_GE(greys, 3);
        }
    }
}

TEST_P(PostEffectsOnGles, TheFastBloomBrightensAroundABrightSpot)
{
    // Two texels left of the spot, at column 26, the glow must show, and at column 2 it must not.
    // The 0 and 500 cases lie outside the useful range and must still produce a valid frame.
    Ref<SA::FastBloom> bloom = Effect<SA::FastBloom>();
    bloom->fastBloomShader = Find("Hidden/FastBloom");
    if (!bloom->fastBloomShader->get_isSupported())
        GTEST_SKIP() << "the effect shaders have programs for OpenGL ES 3 only";
    Ref<VE::RenderTexture> source = Picture(8);
    const std::vector<int> before = Red(source);
    for (int32_t iterations : {1, 0, 500})
    {
        bloom->blurIterations = iterations;
        Ref<VE::RenderTexture> destination = Target();
        bloom->OnRenderImage(source, destination);
        EXPECT_EQ(HandedOut(), 0u) << iterations;
        const std::vector<int> after = Red(destination);
        const int row = kSide / 2 * kSide;
        // Just outside the spot (it spans 28 ... 35) the black turns lighter; the spot stays white.
        EXPECT_EQ(before[row + 26], 0);
        if (iterations <= 1) // many iterations spread the glow too thin to see
        {
            EXPECT_GT(after[row + 26], 10) << iterations;
        }
        EXPECT_GT(after[row + 32], 250) << iterations;
        EXPECT_LT(after[row + 2], 10) << iterations << ": far away stays dark";
    }
    // Unlike SunShafts and Bloom further down, this effect does not write a limited count back
    // into its public field.
    EXPECT_EQ(bloom->blurIterations, 500) << "the scene's value is kept";
}

TEST_P(PostEffectsOnGles, TheTiltShiftBlursAwayFromTheBandOrTheCentreAtAnySize)
{
    Ref<SA::TiltShiftHdr> tilt = Effect<SA::TiltShiftHdr>();
    tilt->tiltShiftShader = Find("Hidden/TiltShift");
    ASSERT_TRUE(tilt->tiltShiftShader->get_isSupported());
    // Stripes one texel wide: a blur turns them grey, a sharp copy keeps them.
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(kSide, kSide);
    Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(kSide * kSide);
    // kSide is even, so i % 2 depends on the column alone and the stripes are vertical. Neighbours
    // in a row differ by the full 255, which is what the contrast measurement below relies on.
    for (int i = 0; i < kSide * kSide; ++i)
        pixels->Data()[i] = (i % 2) ? VE::Color(1, 1, 1, 1) : VE::Color(0, 0, 0, 1);
    texture->SetPixels(pixels);
    texture->Apply();
    Ref<VE::RenderTexture> source = objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGB32);
    VE::Graphics::Blit(texture, source);
    struct Case
    {
        SA::TiltShiftHdr::TiltShiftMode mode;
        int32_t quality, downsample;
        bool blurred; // "_Blurred" set: the reduced blur was composited
    };
    using Mode = SA::TiltShiftHdr::TiltShiftMode;
    // The cases with downsample 0 blur at full size and leave "_Blurred" unset. Any other value
    // takes the reduced path, including the out-of-range 40 and -2, and the extreme qualities 77
    // and -3 must not leak temporaries there.
    for (const Case& c : {Case{Mode::IrisMode, 2, 0, false}, Case{Mode::TiltShiftMode, 0, 0, false},
                          Case{Mode::TiltShiftMode, 1, 1, true}, Case{Mode::IrisMode, 77, 40, true},
                          Case{Mode::TiltShiftMode, -3, -2, true}})
    {
        // The material survives from case to case together with its textures. Without this reset,
        // the later cases expecting "_Blurred" would pass on the texture left by an earlier one.
        // In the first case there is no material yet, hence the test for a live one.
        Ref<VE::Material> before = tilt->tiltShiftMaterial;
        if (SA::Alive(before))
            before->SetTexture(String::NewUtf8("_Blurred"), nullptr);
        tilt->mode = c.mode;
        tilt->quality = static_cast<SA::TiltShiftHdr::TiltShiftQuality>(c.quality);
        tilt->downsample = c.downsample;
        Ref<VE::RenderTexture> destination = Target();
        tilt->OnRenderImage(source, destination);
        EXPECT_EQ(HandedOut(), 0u) << c.quality;
        EXPECT_EQ(static_cast<bool>(tilt->tiltShiftMaterial->GetTexture(String::NewUtf8("_Blurred"))), c.blurred)
            << c.quality << " " << c.downsample;
        if (c.downsample == 0)
        {
            const std::vector<int> red = Red(destination);
            // Difference between a texel and its right neighbour: near 255 where the stripes are
            // intact, small where they were averaged to grey. Only the full-size cases are
            // measured.
            auto contrast = [&](int x, int y) { return std::abs(red[y * kSide + x] - red[y * kSide + x + 1]); };
            EXPECT_GT(contrast(32, 32), 200) << "the middle stays sharp";
            EXPECT_LT(contrast(32, 1), 120) << "the top and bottom are blurred";
            // This tells the two modes apart. The band depends on height alone, so column 1 at mid
            // height stays sharp, while the iris goes by the distance from the centre and blurs
            // it.
            if (c.mode == Mode::IrisMode)
                EXPECT_LT(contrast(1, 32), 120) << "iris: the sides are blurred too";
            else
                EXPECT_GT(contrast(1, 32), 200) << "band: the sides of the band stay sharp";
        }
    }
}

// The tilt shift's blur on a small bright square away from the sharp band (a suite of its
// own for its label): one smooth spot that fades steadily outwards along every row, not
// rings or fans of separate copies of the square.
class TiltShiftBlurOnGles : public PostEffectsOnGles
{
};

TEST_P(TiltShiftBlurOnGles, ASmallBrightSquareBlursIntoOneSpotThatFadesSteadilyOutwards)
{
    Ref<SA::TiltShiftHdr> tilt = Effect<SA::TiltShiftHdr>();
    tilt->tiltShiftShader = Find("Hidden/TiltShift");
    ASSERT_TRUE(tilt->tiltShiftShader->get_isSupported());
    // Black with a white 5 x 5 square centred on (32, 12), where every mode blurs fully.
    constexpr int kX = 32, kY = 12;
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(kSide, kSide);
    Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(kSide * kSide);
    // The square covers columns 30 to 34 and rows 10 to 14. The sharp region lies around the
    // picture's middle, row 32.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            pixels->Data()[y * kSide + x] =
                std::abs(x - kX) <= 2 && std::abs(y - kY) <= 2 ? VE::Color(1, 1, 1, 1) : VE::Color(0, 0, 0, 1);
    texture->SetPixels(pixels);
    texture->Apply();
    Ref<VE::RenderTexture> source = objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGB32);
    VE::Graphics::Blit(texture, source);
    using Mode = SA::TiltShiftHdr::TiltShiftMode;
    tilt->blurArea = 0.15f;
    tilt->downsample = 0;
    // The blur size in texels by quality: the preview's few rings stay this smooth up to
    // about six texels, the normal quality's to ten, the high quality's to fifteen.
    struct Case
    {
        int32_t quality;
        float size;
    };
    const Case cases[] = {{0, 5.0f}, {1, 5.0f}, {1, 10.0f}, {2, 5.0f}, {2, 10.0f}, {2, 15.0f}};
    for (Mode mode : {Mode::TiltShiftMode, Mode::IrisMode})
        for (const auto& [quality, size] : cases)
            {
                tilt->mode = mode;
                tilt->quality = static_cast<SA::TiltShiftHdr::TiltShiftQuality>(quality);
                tilt->maxBlurSize = size;
                Ref<VE::RenderTexture> destination = Target();
                tilt->OnRenderImage(source, destination);
                const std::vector<int> red = Red(destination);
                const std::string trace = "mode " + std::to_string(static_cast<int>(mode)) + ", quality " +
                                          std::to_string(quality) + ", size " + std::to_string(size);
                EXPECT_LT(red[kY * kSide + kX], 250) << trace << ": the square is blurred";
                // Column 37 is three texels past the square's last white column, 34, so any light
                // there was carried by the blur.
                EXPECT_GT(red[kY * kSide + kX + 5], 5) << trace << ": and spread beyond its edge";
                // Along every row through the spot, from the square's column outwards, the
                // brightness never rises again (a copy of the square would).
                int rises = 0, biggest = 0;
                std::string where;
                // The rows run from 1 to 23 and the columns reach 16 texels to each side, 16 to
                // 48, so the scan stays inside the picture.
                for (int y = kY - 11; y <= kY + 11; ++y)
                    for (int side : {-1, 1})
                        for (int d = 1; d <= 16; ++d)
                        {
                            const int inner = red[y * kSide + kX + side * (d - 1)], outer = red[y * kSide + kX + side * d];
                            // Neighbours are compared going outwards, and a step up of at most 3
                            // levels is tolerated: 40 followed by 43 passes, 40 followed by 44
                            // counts as a rise.
                            if (outer > inner + 3)
                            {
                                ++rises;
                                biggest = std::max(biggest, outer - inner);
                                where = "row " + std::to_string(y) + ", column " + std::to_string(kX + side * d);
                            }
                        }
                // The rises are gathered and reported once per case rather than once per texel.
                // The place named is that of the last rise found, which need not be the largest
                // one.
                EXPECT_EQ(rises, 0) << trace << ": brighter again at " << where << " (" << rises << " rises, the largest " << biggest << ")";
            }
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(PostEffectsOnGles, TheSunShaftsClampTheirIterationsGrowTheirStepsAndBrightenTowardTheSun)
{
    Ref<SA::SunShafts> shafts = Effect<SA::SunShafts>();
    shafts->sunShaftsShader = Find("Hidden/SunShaftsComposite");
    shafts->simpleClearShader = Find("Hidden/SimpleClear");
    // With the depth texture switched off, the effect needs no scene depth, which this test does
    // not render. It uses the clearing shader as well, so both shaders are assigned.
    shafts->useDepthTexture = false;
    Ref<VE::Camera> camera = shafts->get_camera();
    // The camera sits at the origin, so the sign of the sun's z alone decides whether it is in
    // front of the camera or behind it.
    camera->get_transform()->set_position(VE::Vector3(0, 0, 0));
    Ref<VE::GameObject> sun = objrt::New<VE::GameObject>(String::NewUtf8("Sun"));
    shafts->sunTransform = sun->get_transform();
    Ref<VE::RenderTexture> source = Picture(8);
    const std::vector<int> before = Red(source);
    struct Case
    {
        int32_t iterations, stored;
        float lastStep; // in 1/768 of the texture (the radius 2.5 times 6, 12, ...)
        float sunZ;
    };
    // Every iteration takes two steps, each 6 * 2.5 = 15 larger than the one before, so n
    // iterations end at 30 * n: 60 for 2, 30 for 1, 120 for 4. The count is held to 1 ... 4 and
    // stored back in the field, so 0 becomes 1 and 9 becomes 4.
    for (const Case& c : {Case{2, 2, 60, 10}, Case{0, 1, 30, 10}, Case{9, 4, 120, 10}, Case{2, 2, 60, -10}})
    {
        shafts->radialBlurIterations = c.iterations;
        sun->get_transform()->set_position(VE::Vector3(0, 0, c.sunZ));
        Ref<VE::RenderTexture> destination = Target();
        shafts->OnRenderImage(source, destination);
        EXPECT_EQ(HandedOut(), 0u) << c.iterations;
        EXPECT_EQ(shafts->radialBlurIterations, c.stored);
        EXPECT_FLOAT_EQ(shafts->sunShaftsMaterial->GetVector(String::NewUtf8("_BlurRadius4")).x, c.lastStep / 768)
            << c.iterations;
        // Behind the camera the colour is zeroed but the passes still run, which is why the step
        // is checked in that case too. The frame must then come out unchanged beside the spot.
        const VE::Vector4 colour = shafts->sunShaftsMaterial->GetVector(String::NewUtf8("_SunColor"));
        const std::vector<int> after = Red(destination);
        const int row = kSide / 2 * kSide;
        if (c.sunZ < 0)
        {
            EXPECT_EQ(colour.x, 0.0f) << "the sun behind the camera casts nothing";
            EXPECT_EQ(colour.w, 0.0f);
            EXPECT_EQ(after[row + 24], before[row + 24]);
        }
        else
        {
            // The test sets neither the colour nor the intensity of the shafts, so this value
            // rests on the component's defaults and changes with them.
            EXPECT_FLOAT_EQ(colour.x, 1.15f);
            EXPECT_GT(after[row + 26], before[row + 26] + 3) << c.iterations << ": shafts beside the spot";
        }
    }
}

TEST_P(PostEffectsOnGles, AnEffectOnAHalfViewportCameraRunsInItsFrameAndWritesOnlyItsHalf)
{
    // Both cameras render inside one device frame, so the effect's own target switches happen in
    // the middle of it. The first camera fills the whole screen and gives the left half a known
    // colour to be preserved.
    m_Device->BeginFrame();
    Camera* plain = MakeCamera();
    plain->SetClearFlags(kClearSolidColor);
    plain->SetBackgroundColor(ColorRGBAf(0, 0, 0.5f, 1));
    auto render = [](Camera& camera) {
        // Pending renderer changes are flushed before culling, so that the cull works on the
        // current state.
        FlushRendererUpdates();
        CameraCullOutput output;
        camera.Cull(output);
        camera.Render(output, kRenderFlagFullSetup);
    };
    render(*plain);

    Camera* effects = MakeCamera();
    effects->SetRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    effects->SetClearFlags(kClearSolidColor);
    effects->SetBackgroundColor(ColorRGBAf(0, 0, 0.5f, 1));
    // The effect is attached the way a scene does it, as a native behaviour bound to a script
    // class, instead of through the helper the other tests use. The script for the class has to
    // exist before the component is added.
    ScriptingClass* klass = reinterpret_cast<ScriptingClass*>(SA::FastBloom::StaticClass());
    CreateRiziScriptForClass(klass);
    std::string error;
    auto* added = static_cast<RiziBehaviour*>(AddComponentWithRequirements(
        effects->GetGameObject(), kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(klass), &error));
    ASSERT_NE(added, nullptr) << error;
    // This is the managed object behind the native component, so the shader set on it is the one
    // the render uses. It must be set before the camera renders, because a missing shader switches
    // an effect off.
    Ref<SA::FastBloom> bloom = Ref<SA::FastBloom>::FromRaw(added->GetInstance());
    bloom->fastBloomShader = Find("Hidden/FastBloom");
    // The camera runs only the effects in this list. Were the component absent from it, the render
    // would succeed without any bloom.
    ASSERT_EQ(effects->GetImageFilters().GetFinalFilters().size(), 1u) << "the effect joins its camera's filters";
    render(*effects);
    m_Device->EndFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Blue 128 over a threshold of 64 adds about 48 on the right; the left stays as drawn.
    for (int y : {1, kSize / 2, kSize - 2})
    {
        // Blue 0.5 is stored as 128, give or take one for rounding. Columns are taken next to the
        // seam on both sides, so a viewport that is off by more than a texel shows. On the right
        // about 128 + 48 = 176 is expected, well over the limit of 160.
        EXPECT_TRUE(Near(At(kSize / 4, y), (Pixel{0, 0, 128, 255}), 1)) << y << ": " << At(kSize / 4, y)[2];
        EXPECT_TRUE(Near(At(kSize / 2 - 1, y), (Pixel{0, 0, 128, 255}), 1)) << y;
        EXPECT_GT(At(kSize * 3 / 4, y)[2], 160) << y;
        EXPECT_GT(At(kSize / 2 + 1, y)[2], 160) << y;
    }
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(PostEffectsOnGles, TheBloomClampsItsIterationsAndGlowsAroundABrightSpotInEveryQualityAndFlareMode)
{
    Ref<SA::Bloom> bloom = Effect<SA::Bloom>();
    bloom->screenBlendShader = Find("Hidden/BlendForBloom");
    bloom->blurAndFlaresShader = Find("Hidden/MultipassHollywoodFlares");
    bloom->brightPassFilterShader = Find("Hidden/BrightPassFilter2");
    bloom->lensFlareShader = Find("Hidden/LensFlareCreate");
    Ref<VE::RenderTexture> source = Picture(8);
    const std::vector<int> before = Red(source);
    using Quality = SA::Bloom::BloomQuality;
    using Style = SA::Bloom::LensFlareStyle;
    struct Case
    {
        Quality quality;
        int32_t iterations, stored;
        float flares;
        Style style;
    };
    // The count is held to 1 ... 10 and written back: 0 and -4 become 1, 25 becomes 10. The last
    // case has a quality and a flare style outside their enums, and it must still glow and log
    // nothing.
    for (const Case& c : {Case{Quality::High, 0, 1, 0, Style::Anamorphic}, Case{Quality::High, 25, 10, 0, Style::Anamorphic},
                          Case{Quality::Cheap, 2, 2, 0, Style::Ghosting}, Case{Quality::High, 2, 2, 1, Style::Anamorphic},
                          Case{Quality::High, 2, 2, 1, Style::Ghosting}, Case{Quality::Cheap, 2, 2, 1, Style::Combined},
                          Case{static_cast<Quality>(9), -4, 1, 1, static_cast<Style>(-1)}})
    {
        bloom->quality = c.quality;
        bloom->bloomBlurIterations = c.iterations;
        bloom->lensflareIntensity = c.flares;
        bloom->lensflareMode = c.style;
        bloom->bloomIntensity = 1.0f;
        Ref<VE::RenderTexture> destination = Target();
        vanta::test::LogCapture log;
        bloom->OnRenderImage(source, destination);
        // A blit with an invalid pass is reported in the log and not by a return value, so an
        // empty log is part of the proof that every pass asked for exists.
        EXPECT_TRUE(log.Texts().empty()) << All(log);
        EXPECT_EQ(HandedOut(), 0u) << c.iterations;
        EXPECT_EQ(bloom->bloomBlurIterations, c.stored);
        const std::vector<int> after = Red(destination);
        const int row = kSide / 2 * kSide;
        EXPECT_EQ(before[row + 25], 0);
        EXPECT_GT(after[row + 25], 2) << int(c.quality) << " " << c.iterations << ": glow beside the spot";
        EXPECT_GT(after[row + 32], 250) << "the spot stays white";
    }
}

TEST_P(PostEffectsOnGles, TheBloomTakesItsFlareTextureOnlyForFlaresAndTheCheapQualitySkipsTheHighPasses)
{
    Ref<SA::Bloom> bloom = Effect<SA::Bloom>();
    bloom->screenBlendShader = Find("Hidden/BlendForBloom");
    bloom->blurAndFlaresShader = Find("Hidden/MultipassHollywoodFlares");
    bloom->brightPassFilterShader = Find("Hidden/BrightPassFilter2");
    bloom->lensFlareShader = Find("Hidden/LensFlareCreate");
    bloom->lensflareMode = SA::Bloom::LensFlareStyle::Anamorphic;
    Ref<VE::RenderTexture> source = Picture(8);
    using Quality = SA::Bloom::BloomQuality;
    struct Frame
    {
        std::vector<std::pair<int, int>> temporaries;
        std::vector<int> screenPasses, flarePasses;
    };
    // Renders one frame and returns which temporaries were requested and which passes ran. Passes
    // selects the recorded blits by material id, so the two materials' pass numbers do not mix.
    // The lists are copied while the recording is still alive.
    auto frame = [&](Quality quality, float flares) {
        bloom->quality = quality;
        bloom->lensflareIntensity = flares;
        Ref<VE::RenderTexture> destination = Target();
        Recording record;
        bloom->OnRenderImage(source, destination);
        EXPECT_EQ(HandedOut(), 0u);
        return Frame{g_Calls.temporaries, record.Passes(bloom->screenBlend->GetInstanceID()),
                     record.Passes(bloom->blurAndFlaresMaterial->GetInstanceID())};
    };
    const std::pair<int, int> quarter{kSide / 4, kSide / 4};
    const Frame without = frame(Quality::High, 0), with = frame(Quality::High, 1);
    // Intensity 0: no flare texture (one quarter-size temporary fewer) and no streak passes.
    EXPECT_EQ(std::count(with.temporaries.begin(), with.temporaries.end(), quarter),
              std::count(without.temporaries.begin(), without.temporaries.end(), quarter) + 1);
    // Together with the count above, this shows that the one quarter-size texture, 16 x 16, is the
    // only extra request made for flares.
    EXPECT_EQ(with.temporaries.size(), without.temporaries.size() + 1);
    for (int streak : {1, 2, 3})
    {
        EXPECT_EQ(std::count(without.flarePasses.begin(), without.flarePasses.end(), streak), 0) << streak;
        EXPECT_GT(std::count(with.flarePasses.begin(), with.flarePasses.end(), streak), 0) << streak;
    }
    // High: the blur iterations gathered by pass 10 after the first, and the gathered image
    // re-sampled by pass 6 after the down-sample's own pass 6; Cheap: neither.
    EXPECT_EQ(std::count(without.screenPasses.begin(), without.screenPasses.end(), 10), bloom->bloomBlurIterations - 1);
    EXPECT_EQ(std::count(without.screenPasses.begin(), without.screenPasses.end(), 6), 2);
    for (float flares : {0.0f, 1.0f})
    {
        const Frame cheap = frame(Quality::Cheap, flares);
        EXPECT_EQ(std::count(cheap.screenPasses.begin(), cheap.screenPasses.end(), 10), 0) << flares;
        EXPECT_EQ(std::count(cheap.screenPasses.begin(), cheap.screenPasses.end(), 6), 1) << flares;
        EXPECT_EQ(std::count(cheap.screenPasses.begin(), cheap.screenPasses.end(), 2), 0) << "no bilinear halving";
    }
}

TEST_P(PostEffectsOnGles, TheOlderBloomRunsEveryIterationItIsGivenAndGlowsWithAndWithoutFlares)
{
    Ref<SA::BloomAndLensFlares> bloom = Effect<SA::BloomAndLensFlares>();
    bloom->screenBlendShader = Find("Hidden/BlendForBloom");
    bloom->lensFlareShader = Find("Hidden/LensFlareCreate");
    bloom->vignetteShader = Find("Hidden/Vignetting");
    bloom->separableBlurShader = Find("Hidden/SeparableBlurPlus");
    bloom->addBrightStuffOneOneShader = Find("Hidden/BlendOneOne");
    bloom->hollywoodFlaresShader = Find("Hidden/HollywoodFlares");
    bloom->brightPassFilterShader = Find("Hidden/BrightPassFilterForBloom");
    Ref<VE::RenderTexture> source = Picture(8);
    const std::vector<int> before = Red(source);
    using Style = SA::BloomAndLensFlares::LensflareStyle34;
    struct Case
    {
        int32_t iterations, stored;
        bool flares;
        Style style;
    };
    // The count has a lower limit of 1 but no upper one, unlike Bloom's 10, so 25 and 100000 are
    // stored as given and the cost of a frame grows with them. Style 5 lies outside the enum and
    // must be tolerated.
    for (const Case& c : {Case{25, 25, false, Style::Anamorphic}, Case{0, 1, false, Style::Anamorphic},
                          Case{2, 2, true, Style::Anamorphic}, Case{2, 2, true, Style::Ghosting},
                          Case{2, 2, true, Style::Combined}, Case{100000, 100000, true, static_cast<Style>(5)}})
    {
        bloom->bloomBlurIterations = c.iterations;
        bloom->lensflares = c.flares;
        bloom->lensflareMode = c.style;
        Ref<VE::RenderTexture> destination = Target();
        vanta::test::LogCapture log;
        bloom->OnRenderImage(source, destination);
        EXPECT_TRUE(log.Texts().empty()) << All(log);
        EXPECT_EQ(HandedOut(), 0u) << c.iterations;
        EXPECT_EQ(bloom->bloomBlurIterations, c.stored) << "raised to 1, never lowered";
        const std::vector<int> after = Red(destination);
        const int row = kSide / 2 * kSide;
        // The glow is only measured for small counts. For the large ones the checks are that the
        // frame completes, logs nothing, returns its temporaries and keeps the spot white.
        if (c.iterations <= 2)
        {
            EXPECT_GT(after[row + 25], before[row + 25] + 2) << c.iterations << ": glow beside the spot";
        }
        EXPECT_GT(after[row + 32], 250) << "the spot stays white";
    }
}

// The effect shaders carry OpenGL ES 3 programs only.
INSTANTIATE_TEST_SUITE_P(Devices, PostEffectsOnGles, ::testing::Values(3), VersionName);
// A derived fixture is a separate parameterized suite and does not inherit the instantiation of
// its base, so without this line its tests would not run.
INSTANTIATE_TEST_SUITE_P(Devices, TiltShiftBlurOnGles, ::testing::Values(3), VersionName);

// A quality outside the three is passed on in the blur pass (quality x 2, plus 1 for the
// iris): the blit refuses the pass the shader lacks with its error and draws nothing.
class TiltQualityOutsideOnGles : public PostEffectsOnGles
{
};

TEST_P(TiltQualityOutsideOnGles, AQualityOutsideTheThreeIsThePassTheBlitRefuses)
{
    Ref<SA::TiltShiftHdr> tilt = Effect<SA::TiltShiftHdr>();
    tilt->tiltShiftShader = Find("Hidden/TiltShift");
    ASSERT_TRUE(tilt->tiltShiftShader->get_isSupported());
    tilt->downsample = 0;
    // One destination serves all the cases, so each starts from what the previous one left in it.
    // The picture is therefore read again before every render.
    Ref<VE::RenderTexture> source = Picture(16), destination = Target();
    using Mode = SA::TiltShiftHdr::TiltShiftMode;
    struct Case
    {
        Mode mode;
        int32_t quality, pass;
    };
    // The passes follow from quality * 2 plus 1 for the iris: 3 * 2 = 6, 7 * 2 + 1 = 15, -1 * 2 +
    // 1 = -1 and -2 * 2 = -4. Two of them happen to be accepted by the blit, 6 as a real pass and
    // -1 as the request for every pass.
    for (const Case& c : {Case{Mode::TiltShiftMode, 3, 6}, Case{Mode::IrisMode, 7, 15}, Case{Mode::IrisMode, -1, -1},
                          Case{Mode::TiltShiftMode, -2, -4}})
    {
        tilt->mode = c.mode;
        tilt->quality = static_cast<SA::TiltShiftHdr::TiltShiftQuality>(c.quality);
        const std::vector<int> before = Red(destination);
        vanta::test::LogCapture log;
        Recording record;
        tilt->OnRenderImage(source, destination);
        // With downsample 0 the effect makes a single blit with its material, so the whole list is
        // compared and an additional pass would fail as well.
        EXPECT_EQ(record.Passes(tilt->tiltShiftMaterial->GetInstanceID()), std::vector<int>{c.pass}) << c.quality;
        EXPECT_EQ(HandedOut(), 0u) << c.quality;
        if (c.pass == 6 || c.pass == -1)
            continue; // the composite pass and every pass are the shader's own
        EXPECT_NE(All(log).find("Invalid pass number for Graphics.Blit"), std::string::npos) << c.quality << All(log);
        // The refused blit leaves the destination as it was, with no fallback copy of the source.
        // This differs from an effect with a missing shader, which passes the frame through.
        EXPECT_EQ(Red(destination), before) << c.quality << ": nothing drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, TiltQualityOutsideOnGles, ::testing::Values(3), VersionName);
} // namespace

namespace
{
// Both blooms choose HDR alike: Off never, On wherever the device has half-float render
// textures, Auto only for a half-float source seen by a camera that renders HDR.
TEST_P(PostEffectsOnGles, BothBloomsChooseHdrFromTheModeTheSourceAndTheCamera)
{
    Ref<SA::Bloom> bloom = Effect<SA::Bloom>();
    bloom->screenBlendShader = Find("Hidden/BlendForBloom");
    bloom->blurAndFlaresShader = Find("Hidden/MultipassHollywoodFlares");
    bloom->brightPassFilterShader = Find("Hidden/BrightPassFilter2");
    bloom->lensFlareShader = Find("Hidden/LensFlareCreate");
    Ref<SA::BloomAndLensFlares> older = Effect<SA::BloomAndLensFlares>();
    older->screenBlendShader = Find("Hidden/BlendForBloom");
    older->lensFlareShader = Find("Hidden/LensFlareCreate");
    older->vignetteShader = Find("Hidden/Vignetting");
    older->separableBlurShader = Find("Hidden/SeparableBlurPlus");
    older->addBrightStuffOneOneShader = Find("Hidden/BlendOneOne");
    older->hollywoodFlaresShader = Find("Hidden/HollywoodFlares");
    older->brightPassFilterShader = Find("Hidden/BrightPassFilterForBloom");

    // The half-float source is left without a picture because only its format enters the decision.
    // The images that come out are not examined in this test.
    const Ref<VE::RenderTexture> plain = Picture(8);
    const Ref<VE::RenderTexture> half =
        objrt::New<VE::RenderTexture>(kSide, kSide, 0, VE::RenderTextureFormat::ARGBHalf);
    // Where the device has no half-float render textures only Off and Auto are seen here.
    auto check = [&]<class T>(Ref<T> effect, const char* name) {
        using Mode = typename T::HDRBloomMode;
        Ref<VE::Camera> camera = effect->get_camera();
        ASSERT_TRUE(camera);
        // HDR is switched on the native camera behind the managed one. The assertion after the
        // switch makes sure the managed property, seen from the script side, reports the same
        // state.
        auto* native = static_cast<::Camera*>(camera->m_VantaRuntimeReferenceData.cachedPtr);
        ASSERT_NE(native, nullptr);
        struct Case
        {
            Mode mode;
            bool halfSource, cameraHdr, renders;
        };
        for (const Case& c : {Case{Mode::Off, true, true, false}, Case{Mode::On, false, false, true},
                              Case{Mode::On, true, false, true}, Case{Mode::Auto, false, true, false},
                              Case{Mode::Auto, true, false, false}, Case{Mode::Auto, true, true, true}})
        {
            native->SetHDR(c.cameraHdr);
            ASSERT_EQ(camera->get_hdr(), c.cameraHdr) << name;
            effect->hdr = c.mode;
            // The flag is preset to the opposite of what the case calls for, so a value left over
            // from the previous frame cannot pass as the effect's decision.
            effect->doHdr = !c.renders;
            effect->OnRenderImage(c.halfSource ? half : plain, Target());
            // The effect may leave its destination as the active target. Detaching it keeps the
            // next case from starting with a target that nobody holds any longer.
            VE::RenderTexture::set_active(nullptr);
            // Even the On mode yields to the device: without half-float support the expected
            // result is false in every case.
            const bool expected = c.renders && effect->supportHDRTextures;
            EXPECT_EQ(bool(effect->doHdr), expected)
                << name << " mode " << int(c.mode) << (c.halfSource ? ", half-float source" : ", 8-bit source")
                << (c.cameraHdr ? ", HDR camera" : ", camera without HDR");
            EXPECT_EQ(HandedOut(), 0u) << name;
        }
    };
    check(bloom, "Bloom");
    check(older, "BloomAndLensFlares");
}
} // namespace
