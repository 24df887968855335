// The light pre-pass rules on their own and on the recording device: the stencil layout
// (layer bits, base-pass references), how a light's shape is drawn, the light buffer's
// neutral value, the draw order, the shadow fade values, and a pre-pass camera's clears.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/render/CameraSceneTestSupport.h"
#include "runtime/render/PrePassRenderLoop.h"
#include "runtime/render/RenderServices.h"
#include "runtime/render/shadows/ShadowCulling.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/render/lighting/LightProbesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
class PrePassLoopTest : public scene_test::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_SavedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        if (m_OwnPool)
            DestroyTempRenderTexturePool();
        SceneFixture::TearDown();
        GetGraphicsCaps() = m_SavedCaps;
    }
    // Render textures on the recording device and a pool for the camera's temporaries.
    void UseRenderTextures()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.npotRenderTextureSupport = 2;
        caps.supportsDeferredLighting = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        InstallRenderServices();
        if (!GetTempRenderTexturePool())
        {
            CreateTempRenderTexturePool();
            m_OwnPool = true;
        }
    }
    GraphicsCaps m_SavedCaps;
    bool m_OwnPool = false;
};

RenderQueueEntry Entry(float sortDistance, int32_t staticBatchKey)
{
    RenderQueueEntry entry{};
    entry.queue = 2000;
    entry.sortDistance = sortDistance;
    entry.staticBatchKey = staticBatchKey;
    entry.lightmapIndex = 255;
    return entry;
}
} // namespace

TEST(PrePassStencil, TheFirstFourExcludedLayersGetBitsThreeToZero)
{
    // Five lights each leaving out one layer: layers 2, 5, 9, 17 and 30.
    uint32_t all = ~0u;
    for (int layer : {2, 5, 9, 17, 30})
        all &= ~(1u << layer);
    LayerStencilBits bits;
    BuildLayerStencilBits(bits, ~all);
    EXPECT_EQ(bits.count, 5);
    EXPECT_EQ(bits.excludedLayers, ~all);
    const struct
    {
        int layer, bit;
    } cases[] = {{2, 3}, {5, 2}, {9, 1}, {17, 0}, {30, -1}, {0, -1}, {31, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(bits.bitOfLayer[c.layer], c.bit) << "layer " << c.layer;
}

TEST(PrePassStencil, BaseReferencesMarkDrawnUnlightmappedBeyondShadowsAndTheLayerBit)
{
    LayerStencilBits bits;
    BuildLayerStencilBits(bits, 1u << 4);
    const struct
    {
        bool lightmappedOrProbes, within;
        int layer, reference;
    } cases[] = {
        {true, true, 0, 0x80},  // lightmapped, within the shadow distance
        {false, false, 0, 0xE0}, // not lightmapped, beyond it
        {false, true, 0, 0xC0},
        {true, false, 0, 0xA0},
        {true, true, 4, 0x88},   // on the excluded layer: bit 3
        {false, true, 40, 0xC0}, // a layer number out of range gets no bit
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrePassBaseStencilReference(c.lightmappedOrProbes, c.within, c.layer, bits), c.reference)
            << c.lightmappedOrProbes << " " << c.within << " " << c.layer;
}

TEST(PrePassStencil, AnObjectStraddlingTheShadowDistanceIsWithinIt)
{
    const Matrix4x4f view = Matrix4x4f::Identity();
    EXPECT_TRUE(IsWithinShadowDistance(10.0f, Vector3f(1, 1, 1), view, 15.0f));
    EXPECT_TRUE(IsWithinShadowDistance(16.0f, Vector3f(0, 0, 2), view, 15.0f));
    EXPECT_FALSE(IsWithinShadowDistance(18.0f, Vector3f(5, 5, 2), view, 15.0f)); // x and y extents do not reach
}

TEST(PrePassLighting, ShapesOfLightsReachingTheNearPlaneDrawTheirBackFacesBehindTheScene)
{
    const struct
    {
        int type;
        bool nearPlane, farPlane;
        int cull, compare;
    } cases[] = {
        {kLightPoint, true, false, kCullFront, kFuncGreater},
        {kLightSpot, true, false, kCullFront, kFuncGreater},
        {kLightPoint, true, true, kCullBack, kFuncLEqual}, // drawn as a screen quad
        {kLightPoint, false, false, kCullBack, kFuncLEqual},
        {kLightPoint, false, true, kCullBack, kFuncLEqual},
        {kLightDirectional, true, false, kCullBack, kFuncLEqual},
    };
    for (const auto& c : cases)
    {
        const PrePassLightShapeState state = ChoosePrePassLightShapeState(c.type, c.nearPlane, c.farPlane);
        EXPECT_EQ(state.cullMode, c.cull) << c.type << " " << c.nearPlane << " " << c.farPlane;
        EXPECT_EQ(state.depthCompare, c.compare) << c.type << " " << c.nearPlane << " " << c.farPlane;
    }
    float hdr[4], ldr[4];
    PrePassLightBufferClearColor(true, hdr);
    PrePassLightBufferClearColor(false, ldr);
    EXPECT_TRUE(std::all_of(hdr, hdr + 4, [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(std::all_of(ldr, ldr + 4, [](float v) { return v == 1.0f; }));
}

TEST(PrePassOrder, StaticBatchesComeFirstThenNearestFirst)
{
    const RenderQueueEntry batched = Entry(-100.0f, 7), near = Entry(-1.0f, 0), far = Entry(-50.0f, 0);
    EXPECT_TRUE(ComparePrePassEntries(batched, near));
    EXPECT_TRUE(ComparePrePassEntries(near, far));
    EXPECT_FALSE(ComparePrePassEntries(far, near));
    EXPECT_FALSE(ComparePrePassEntries(near, near));
    RenderQueueEntry lowQueue = far;
    lowQueue.queue = 1000;
    EXPECT_TRUE(ComparePrePassEntries(lowQueue, batched));
}

TEST_F(PrePassLoopTest, LightsLeavingOutLayersExcludeThemAndTheirPositionsAndColoursReachTheShader)
{
    EXPECT_EQ(ComputeLightExcludedLayers(), 0u);
    Light* a = MakeLight("a", kLightPoint, Vector3f(1, 2, 3), 4.0f);
    a->SetCullingMask(~(1u << 3));
    Light* b = MakeLight("b", kLightPoint, Vector3f(0, 0, 0));
    b->SetCullingMask(~(1u << 8));
    Light* none = MakeLight("c", kLightPoint, Vector3f(0, 0, 0));
    none->SetCullingMask(0); // lights nothing: not counted
    EXPECT_EQ(ComputeLightExcludedLayers(), (1u << 3) | (1u << 8));

    float position[4], color[4];
    PrePassLightPosition(*a, position);
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[2], 3.0f);
    EXPECT_EQ(position[3], 1.0f / 16.0f);
    a->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    a->SetIntensity(0.5f);
    PrePassLightColor(*a, false, color);
    EXPECT_EQ(color[0], 0.5f);
    EXPECT_EQ(color[1], 0.25f);
    EXPECT_EQ(color[2], 1.0f);
}

TEST_F(PrePassLoopTest, ShadowFadeWithoutAShadowDistanceNeverFades)
{
    Camera* camera = MakeCamera();
    float data[4], center[4];
    // No quality settings: the shadow distance is 0.
    EXPECT_FALSE(CalculateLightShadowFade(*camera, 0.75f, data, center));
    EXPECT_EQ(data[0], 0.25f);
    EXPECT_EQ(data[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(data[2], 0.0f);
    EXPECT_EQ(data[3], 1.0f);
    EXPECT_EQ(center[3], 0.0f);
}

TEST_F(PrePassLoopTest, APrePassCameraClearingNothingKeepsDepthAndStencilAndClearsOnlyColours)
{
    UseRenderTextures();
    Shader* shader = MakeShader(scene_test::kUnlitColorShader);
    MakeRenderer("quad", Vector3f(0, 0, 10), MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
    Camera* camera = MakeCamera();
    camera->SetRenderingPath(kRenderPathPrePass);
    ASSERT_EQ(camera->GetRenderingPath(), kRenderPathPrePass);
    const struct
    {
        int clearFlags;
        int fullClears, colourClears;
    } cases[] = {
        // The base pass clears colour, depth and stencil, the final pass the colour; the
        // stand-in light buffer (no lights) is cleared too.
        {kClearSolidColor, 1, 2},
        // Clearing nothing: only the normals' colour (and the stand-in's), never depth or
        // stencil.
        {kClearNothing, 0, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.clearFlags);
        camera->SetClearFlags(c.clearFlags);
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        device.calls.clear();
        camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "Clear 7"), c.fullClears);
        EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "Clear 1"), c.colourClears);
        EXPECT_EQ(GetTempRenderTexturePool()->GetHandedOutCount(), 0u);
    }
}

namespace
{
// The lightmap settings of the scene, in a chosen mode, for one test.
class PrePassDualLightmapTest : public PrePassLoopTest
{
protected:
    void TearDown() override
    {
        SetManagerInSlot(kLightmapSettingsSlot, nullptr);
        PrePassLoopTest::TearDown();
    }
    BuiltinVector Vector(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        return index < 0 ? BuiltinVector{} : device.GetBuiltinParamValues().GetVector(index);
    }
};
} // namespace

// After the lighting the lightmap fade keeps its last two values (the fade between the
// near and far lightmap sets) only in dual mode; otherwise they are 1.
TEST_F(PrePassDualLightmapTest, TheLightmapFadeKeepsItsFarValuesOnlyInDualMode)
{
    UseRenderTextures();
    auto* settings =
        static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInSlot(kLightmapSettingsSlot, settings);
    Shader* shader = MakeShader(scene_test::kUnlitColorShader);
    MakeRenderer("quad", Vector3f(0, 0, 10), MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
    Camera* camera = MakeCamera();
    camera->SetRenderingPath(kRenderPathPrePass);
    const struct
    {
        int mode;
        float z;
    } cases[] = {{kLightmapsModeDual, 0.0f}, {kLightmapsModeSingle, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        settings->SetLightmapsMode(c.mode);
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        camera->Render(output, kRenderFlagFullSetup);
        // No shadow distance: the fade is (.., .., 0, 1).
        EXPECT_EQ(Vector("vanta_LightmapFade").z, c.z);
        EXPECT_EQ(Vector("vanta_LightmapFade").w, 1.0f);
    }
    SetManagerInSlot(kLightmapSettingsSlot, nullptr);
    DestroyObjectNow(settings);
}

// An object lit by light probes is marked in the base pass as a lightmapped one is (bit
// 0x40 clear) only while the lightmaps are not in dual mode; in dual mode it is marked as
// not lightmapped, so the lighting reaches it.
TEST_F(PrePassDualLightmapTest, ProbeLitObjectsAreMarkedLightmappedOnlyOutsideDualMode)
{
    UseRenderTextures();
    auto* settings =
        static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInSlot(kLightmapSettingsSlot, settings);
    auto* probes = static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, 0));
    probe_test::BuildUnitTetrahedron(*probes);
    settings->SetLightProbes(probes);
    Shader* shader = MakeShader("Shader \"Test/PrePassBase\" { SubShader {"
                                " Pass { Tags { \"LightMode\" = \"PrePassBase\" } Cull Off }"
                                " Pass { Tags { \"LightMode\" = \"PrePassFinal\" } Cull Off } } Fallback Off }");
    MeshRenderer* renderer = MakeRenderer("quad", Vector3f(0, 0, 10), MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
    renderer->SetUseLightProbes(true);
    Camera* camera = MakeCamera();
    camera->SetRenderingPath(kRenderPathPrePass);
    const struct
    {
        int mode;
        bool notLightmapped;
    } cases[] = {{kLightmapsModeDual, true}, {kLightmapsModeSingle, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        settings->SetLightmapsMode(c.mode);
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        device.stencilRefs.clear();
        camera->Render(output, kRenderFlagFullSetup);
        // The base pass's reference carries the drawn bit 0x80.
        const auto base = std::find_if(device.stencilRefs.begin(), device.stencilRefs.end(),
                                       [](int ref) { return ref >= 0 && (ref & 0x80) != 0; });
        ASSERT_NE(base, device.stencilRefs.end());
        EXPECT_EQ((*base & 0x40) != 0, c.notLightmapped) << "reference " << *base;
    }
    SetManagerInSlot(kLightmapSettingsSlot, nullptr);
    DestroyObjectNow(settings);
    DestroyObjectNow(probes);
}

