// The vertex-lit render loop on the recording device: which passes an object draws, its
// vertex lights, when consecutive passes share one set-up, the draw order of first and
// later passes, and a camera with nothing to draw.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/render/CameraSceneTestSupport.h"
#include "runtime/render/VertexLitRenderLoop.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/shaders/ShaderPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace ShaderLang;

// Hooks write here and not into themselves, so calls from several hooks end up in one list that
// also shows their order.
std::vector<int>& HookCalls()
{
    static std::vector<int> calls;
    return calls;
}

class RecordingHook : public RenderQueueHook
{
public:
    explicit RecordingHook(int queue) : m_Queue(queue) {}
    void RenderQueueHookCallback(const CameraCullOutput&) override { HookCalls().push_back(m_Queue); }

private:
    int m_Queue;
};

class VertexLitLoopTest : public scene_test::SceneFixture
{
protected:
    // The list of calls is static and outlives a test, so it is emptied here. The caps are global
    // too: they are copied after the base set-up and put back before the base teardown, which lets
    // tests change the light limit freely.
    void SetUp() override
    {
        SceneFixture::SetUp();
        HookCalls().clear();
        m_SavedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        SceneFixture::TearDown();
    }
    GraphicsCaps m_SavedCaps;
};

// Fills only what the sort key reads. The visible node and material stay null, so these entries
// suit the comparison functions but not Run, which follows both.
RenderQueueEntry Entry(int queue, float sortDistance, int material)
{
    RenderQueueEntry entry{};
    entry.queue = static_cast<int16_t>(queue);
    entry.sortDistance = sortDistance;
    // An index past the lightmaps of these tests, which stands for no lightmap.
    entry.lightmapIndex = 255;
    entry.materialIndex = static_cast<uint16_t>(material);
    return entry;
}
} // namespace

TEST(VertexLitPasses, UsablePassesByLightModeLightmapAndOptions)
{
    // The options column holds what is switched on and the required column what the pass asks for;
    // a pass fits when the second is contained in the first.
    struct Case
    {
        int lightMode;
        bool lightmapped, rgbm;
        uint32_t options, required;
        bool usable;
    } cases[] = {
        {kLightModeVertex, false, false, 0, 0, true},
        {kLightModeVertex, true, false, 0, 0, false},
        {kLightModeVertexLM, false, false, 0, 0, false},
        {kLightModeVertexLM, true, false, 0, 0, true},
        {kLightModeVertexLM, true, true, 0, 0, false},       // RGBM lightmaps: the RGBM pass instead
        {kLightModeVertexLMRGBM, true, true, 0, 0, true},
        {kLightModeVertexLMRGBM, true, false, 0, 0, false},  // never without RGBM lightmaps
        {kLightModeAlways, true, false, 0, 0, true},
        {kLightModeAlways, false, false, 0, 0, true},
        {kLightModeForwardBase, false, false, 0, 0, false},  // another path's pass
        {kLightModeVertex, false, false, 0, 1, false},       // needs soft vegetation
        {kLightModeVertex, false, false, 1, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VertexLitRenderLoop::IsPassUsable(c.options, c.required, c.lightMode, c.lightmapped, c.rgbm), c.usable)
            << "mode " << c.lightMode << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm << " options "
            << c.options << "/" << c.required;
    // A lightmap index past the lightmaps that exist is no lightmap.
    EXPECT_FALSE(VertexLitRenderLoop::IsLightmapped(3, 2));
    // With two lightmaps, index 1 is the last valid one; the cases around it lie past the end.
    EXPECT_TRUE(VertexLitRenderLoop::IsLightmapped(1, 2));
    EXPECT_FALSE(VertexLitRenderLoop::IsLightmapped(255, 2));
}

TEST_F(VertexLitLoopTest, AnObjectGetsAtMostEightVertexLightsAndNoMoreThanTheDeviceHas)
{
    VisibleLightList visible;
    std::vector<uint32_t> indices;
    for (int i = 0; i < 12; ++i)
    {
        // The lamps stand at x = 0 to 11, so their place in the list is also their rank by
        // distance from the origin.
        Light* light = MakeLight("lamp", kLightPoint, Vector3f(static_cast<float>(i), 0, 0), 50.0f);
        VisibleLight record;
        record.light = light;
        record.type = kLightPoint;
        visible.lights.PushBack(record);
        indices.push_back(static_cast<uint32_t>(i));
    }
    LitObjectInfo object;
    for (int limit : {8, 3})
    {
        // Changes the global caps; the fixture's teardown undoes it.
        GetGraphicsCaps().maxVertexLights = limit;
        DynamicArray<uint8_t> buffer{kMemTempAlloc};
        const size_t offset = ChooseVertexLights(buffer, indices.data(), 12, visible, object);
        const VertexLightBlock& block = GetVertexLightBlock(buffer, offset);
        EXPECT_EQ(block.count, limit);
        // The nearest (most important) light first.
        EXPECT_EQ(block.GetLights()[0], &visible.lights[0]);
    }
    // Twelve lamps and a device limit of 16 leave the path's own cap of eight as the deciding one.
    GetGraphicsCaps().maxVertexLights = 16;
    DynamicArray<uint8_t> buffer{kMemTempAlloc};
    EXPECT_EQ(GetVertexLightBlock(buffer, ChooseVertexLights(buffer, indices.data(), 12, visible, object)).count, 8);
}

TEST(VertexLitDrawStates, NearlyEqualScalesAndCloseFadesShareOneSetUp)
{
    // An empty block is enough, but it must be there: with a null block the comparison would fail
    // before it reached scale and fade.
    VertexLightBlock block{0, 0};
    VertexLitDrawState a;
    a.lightBlock = &block;
    a.inverseScale = 1.0f;
    a.lodFade = 0.0f;
    struct Case
    {
        float inverseScale, lodFade;
        bool shared;
    } cases[] = {
        {1.0000005f, 0.05f, true},
        {1.0f, 0.0625f, false},
        {1.00001f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        VertexLitDrawState b = a;
        b.inverseScale = c.inverseScale;
        b.lodFade = c.lodFade;
        EXPECT_EQ(VertexLitDrawState::Equals(a, b), c.shared) << c.inverseScale << ", " << c.lodFade;
    }
    // The initial state (no light block) never matches a real one.
    VertexLitDrawState initial;
    EXPECT_FALSE(VertexLitDrawState::Equals(initial, a));
}

TEST(VertexLitOrder, FirstPassesOfAllObjectsComeBeforeLaterPassesInBothOrders)
{
    // Two objects of equal layer, order, queue and distance, two passes each.
    RenderQueueList list = {Entry(2000, -4.0f, 0), Entry(2000, -4.0f, 1)};
    const uint32_t multi = kVertexLitMultiPassBit;
    std::vector<VertexLitPassRecord> records = {
        {0, multi | kVertexLitFirstPassBit | 0}, {0, multi | 1}, {1, multi | kVertexLitFirstPassBit | 0}, {1, multi | 1}};
    for (bool opaque : {true, false})
    {
        std::vector<VertexLitPassRecord> sorted = records;
        // The sort need not be stable, so the result rests on the comparison functions alone,
        // including their tie-break on the object index.
        std::sort(sorted.begin(), sorted.end(), [&](const VertexLitPassRecord& a, const VertexLitPassRecord& b) {
            return opaque ? CompareVertexLitOpaquePasses(a, b, list) : CompareVertexLitTransparentPasses(a, b, list);
        });
        EXPECT_TRUE(sorted[0].passWord & kVertexLitFirstPassBit) << opaque;
        EXPECT_TRUE(sorted[1].passWord & kVertexLitFirstPassBit) << opaque;
        EXPECT_FALSE(sorted[2].passWord & kVertexLitFirstPassBit) << opaque;
        EXPECT_FALSE(sorted[3].passWord & kVertexLitFirstPassBit) << opaque;
    }
    // Opaque: nearest first; transparent: farthest first.
    list = {Entry(2000, -9.0f, 0), Entry(2000, -1.0f, 0)};
    const VertexLitPassRecord far{0, kVertexLitFirstPassBit}, near{1, kVertexLitFirstPassBit};
    EXPECT_TRUE(CompareVertexLitOpaquePasses(near, far, list));
    EXPECT_TRUE(CompareVertexLitTransparentPasses(far, near, list));
}

TEST_F(VertexLitLoopTest, AnEmptyVertexLitCameraClearsOnceAndRunsEachHookOfItsPhasesOnce)
{
    // One hook queue lies on each side of 2500, so the opaque and the transparent phase each have
    // one to run.
    RecordingHook opaqueHook(2000), transparentHook(3000);
    GetCameraRegistry().AddRenderQueueHook(&opaqueHook, 2000);
    GetCameraRegistry().AddRenderQueueHook(&transparentHook, 3000);
    Camera* camera = MakeCamera();
    camera->SetRenderingPath(kRenderPathVertex);
    FlushRendererUpdates();
    CameraCullOutput output;
    camera->Cull(output);
    // Drops the calls recorded while the scene was set up and culled, so the count below covers
    // Render alone.
    device.calls.clear();
    camera->Render(output, kRenderFlagFullSetup);
    // The registry was given the addresses of local objects, so they are taken out before the test
    // returns.
    GetCameraRegistry().RemoveRenderQueueHook(&opaqueHook);
    GetCameraRegistry().RemoveRenderQueueHook(&transparentHook);
    // Counts exact matches: a second clear by the transparent phase would wipe what the opaque
    // phase had drawn.
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "Clear 7"), 1);
    // Comparing the whole list checks three things at once: that both hooks ran, that neither ran
    // twice, and that the opaque one came first.
    EXPECT_EQ(HookCalls(), (std::vector<int>{2000, 3000}));
}
