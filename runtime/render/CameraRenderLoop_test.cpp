// The camera render loop on the recording device: render lists split by queue, the
// render-queue hooks of each phase, the per-object scale and LOD-fade values and the
// forward loop's pass choice.
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/CameraRenderLoop.h"
#include "runtime/render/SceneTestFixture.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "runtime/shaders/ShaderPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The list lives in a function-local static, so every hook instance appends to the same one and a
// test sees the order across hooks, not just a count for each.
std::vector<int>& HookCalls()
{
    static std::vector<int> calls;
    return calls;
}

// Records the queue given to its constructor, which the registry does not check against the queue
// it is registered under. A test has to pass the same number to both for the recorded list to mean
// anything.
class RecordingHook : public RenderQueueHook
{
public:
    explicit RecordingHook(int queue) : m_Queue(queue) {}
    void RenderQueueHookCallback(const CameraCullOutput&) override { HookCalls().push_back(m_Queue); }

private:
    int m_Queue;
};

class CameraRenderLoopTest : public render_test::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The static list outlives each fixture, so without this a test would also see the calls
        // of the tests run before it.
        HookCalls().clear();
    }
    MeshRenderer* MakeRenderer(const char* name, const Vector3f& position, std::vector<Vanta::Material*> materials)
    {
        return SceneFixture::MakeRenderer(name, position, 0, &materials);
    }
    // The custom queue is what steers the material into one list or the other, so a test picks the
    // list by number: 2500 gives an opaque entry, 2501 a transparent one.
    Vanta::Material* MakeMaterial(int customQueue)
    {
        auto* material = static_cast<Vanta::Material*>(
            Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        material->SetCustomRenderQueue(customQueue);
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }
};

std::vector<int> Queues(const RenderQueueList& list)
{
    std::vector<int> queues;
    for (const RenderQueueEntry& entry : list)
        queues.push_back(entry.queue);
    // Sorted so that the expectations do not depend on the order in which the lists are built;
    // duplicates stay and still count.
    std::sort(queues.begin(), queues.end());
    return queues;
}
} // namespace

// Checks both sides of the boundary: kOpaqueQueueEnd is 2501 and exclusive, so 2500 is the last
// opaque queue and 2501 the first transparent one. One renderer with two materials lands in both
// lists.
TEST_F(CameraRenderLoopTest, EntriesSplitIntoOpaqueAndTransparentAtQueue2500)
{
    Camera* camera = MakeCamera();
    Vanta::Material* opaque = MakeMaterial(2500);
    Vanta::Material* transparent = MakeMaterial(2501);
    MakeRenderer("two materials", Vector3f(0, 0, 10), {opaque, transparent});
    MakeRenderer("empty slot", Vector3f(1, 0, 10), {nullptr});
    FlushRendererUpdates();

    CameraCullOutput output;
    camera->Cull(output);
    // Two nodes for three material slots: nodes count renderers, while the lists below count
    // (renderer, material) pairs.
    ASSERT_EQ(output.visibleNodes.Size(), 2u);
    CameraRenderLoop loop(*camera);
    loop.BuildRenderLists(output);
    // The empty slot draws with the default material (queue 2000 without a shader).
    EXPECT_EQ(Queues(loop.GetOpaqueList()), (std::vector<int>{2000, 2500}));
    EXPECT_EQ(Queues(loop.GetTransparentList()), (std::vector<int>{2501}));
    for (const RenderQueueEntry& entry : loop.GetOpaqueList())
    {
        if (entry.queue == 2000)
        {
            EXPECT_EQ(entry.material, Vanta::Material::GetDefaultMaterial());
        }
    }
    const RenderQueueEntry& second = loop.GetTransparentList()[0];
    // The transparent material is the second of its renderer, so its slot index is 1 although it
    // is the first entry of its own list.
    EXPECT_EQ(second.materialIndex, 1);
    EXPECT_EQ(second.subShaderIndex, -1);
    // The object is 10 units ahead: the view depth is 10 and the sort distance -(10 * 10) = -100,
    // so a farther object has a smaller sort distance.
    EXPECT_FLOAT_EQ(second.viewDepth, 10.0f);
    EXPECT_FLOAT_EQ(second.sortDistance, -100.0f); // minus the squared distance in perspective
}

// The second renderer is the control: it differs in position and keeps its scale, so an empty list
// cannot pass for a correct skip.
TEST_F(CameraRenderLoopTest, ZeroScaleObjectsMakeNoEntries)
{
    Camera* camera = MakeCamera();
    MeshRenderer* flat = MakeRenderer("flat", Vector3f(0, 0, 10), {MakeMaterial(2000)});
    MakeRenderer("kept", Vector3f(1, 0, 10), {MakeMaterial(2000)});
    flat->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(0, 0, 0));
    // The flush has to follow the scale change, so that culling works from the flattened
    // transform.
    FlushRendererUpdates();
    CameraCullOutput output;
    camera->Cull(output);
    CameraRenderLoop loop(*camera);
    loop.BuildRenderLists(output);
    // An assertion that stops the test, because the next line reads entry 0.
    ASSERT_EQ(loop.GetOpaqueList().size(), 1u);
    EXPECT_NE(dynamic_cast<MeshRenderer*>(loop.GetOpaqueList()[0].visibleNode->renderer), flat);
}

TEST_F(CameraRenderLoopTest, HooksRunInThePhaseTheirQueueBelongsTo)
{
    Camera* camera = MakeCamera();
    // These hooks live on the stack and the registry keeps pointers to them, so each must be
    // removed before the test returns.
    RecordingHook early(2450), projector(2501), overlay(5000);
    CameraRegistry& registry = GetCameraRegistry();
    // Registered from the highest queue to the lowest, so the ascending result below comes from
    // the queue order and not from the order of registration.
    registry.AddRenderQueueHook(&overlay, 5000);
    registry.AddRenderQueueHook(&projector, 2501);
    registry.AddRenderQueueHook(&early, 2450);
    // No objects: each phase still runs the hooks of its range at its end; a hook at 5000
    // runs only when a record of that queue is drawn.
    CameraCullOutput output;
    camera->Cull(output);
    CameraRenderLoop loop(*camera);
    loop.Run(kRenderPathForward, output);
    // EXPECT rather than ASSERT: a mismatch still reaches the removals below, whereas an early
    // return would leave the registry pointing at dead stack objects.
    EXPECT_EQ(HookCalls(), (std::vector<int>{2450, 2501}));
    registry.RemoveRenderQueueHook(&early);
    registry.RemoveRenderQueueHook(&projector);
    registry.RemoveRenderQueueHook(&overlay);
}

TEST_F(CameraRenderLoopTest, ObjectScaleAndLODFadeSetTheScaleVectorAndTheKeyword)
{
    const int keyword = GetShaderKeywordIndex("ENABLE_LOD_FADE");
    ASSERT_GE(keyword, 0);
    struct Case
    {
        float fade;
        bool keywordOn;
    };
    // The keyword is off for exactly 0.999 and on for values at either side, even for 1.0, so the
    // rule is an equality and not a threshold.
    for (const Case& c : {Case{0.999f, false}, Case{0.0f, true}, Case{0.5f, true}, Case{1.0f, true}})
    {
        SCOPED_TRACE(c.fade);
        SetObjectScaleAndLODFade(device, c.fade, 0.5f);
        const BuiltinVector& scale = device.GetBuiltinParamValues().GetScale();
        // Exact comparisons are fine here, since the fade and the inverse scale are passed through
        // without arithmetic.
        EXPECT_EQ(scale.x, 0.0f);
        EXPECT_EQ(scale.z, c.fade);
        EXPECT_EQ(scale.w, 0.5f);
        EXPECT_EQ(g_GlobalShaderKeywords.IsEnabled(keyword), c.keywordOn);
    }
}

TEST_F(CameraRenderLoopTest, TheLODFadeKeywordFollowsARegistryResetAndRegistration)
{
    // Registered at start-up: switched from the first draw on.
    g_GlobalShaderKeywords.Reset();
    SetObjectScaleAndLODFade(device, 0.5f, 1.0f);
    EXPECT_TRUE(g_GlobalShaderKeywords.IsEnabled(GetShaderKeywordIndex("ENABLE_LOD_FADE")));

    // A fresh registry where another name comes first, then the start-up registration.
    DestroyShaderKeywordRegistry();
    // Asking for another name first moves the index of "ENABLE_LOD_FADE". An index kept from the
    // old registry would then switch the wrong keyword, which the checks on both indices would
    // show.
    const int other = GetShaderKeywordIndex("ANOTHER_KEYWORD");
    RegisterRenderLoopKeywords();
    const int keyword = GetShaderKeywordIndex("ENABLE_LOD_FADE");
    ASSERT_NE(keyword, other);
    g_GlobalShaderKeywords.Reset();
    SetObjectScaleAndLODFade(device, 0.5f, 1.0f);
    EXPECT_TRUE(g_GlobalShaderKeywords.IsEnabled(keyword));
    EXPECT_FALSE(g_GlobalShaderKeywords.IsEnabled(other));
    SetObjectScaleAndLODFade(device, 0.999f, 1.0f);
    // Switching the fade off leaves no keyword set at all, so the call clears the same index that
    // it set.
    EXPECT_TRUE(g_GlobalShaderKeywords.IsEmpty());

    // Back to a registry as the start-up leaves it.
    DestroyShaderKeywordRegistry();
    RegisterRenderLoopKeywords();
    g_GlobalShaderKeywords.Reset();
}

TEST_F(CameraRenderLoopTest, ForwardPassesByLightModeAndLighting)
{
    using namespace ShaderLang;
    struct Case
    {
        int lightMode;
        bool lightmapped, rgbm, fallback, addLights;
        bool usable;
    };
    // The expected value is the last column. For lightmapped vertex passes the rgbm flag picks
    // between the two lightmap modes: VertexLM is usable without it and refused with it, where
    // VertexLMRGBM takes over.
    const Case cases[] = {
        {kLightModeForwardBase, false, false, false, false, true},
        {kLightModeForwardAdd, false, false, false, false, false},
        {kLightModeForwardAdd, false, false, false, true, true},
        {kLightModeAlways, false, false, false, false, true},
        {kLightModeVertex, false, false, false, false, false},
        {kLightModePrepassBase, false, false, false, false, false},
        // Vertex-lit fallback sub-shaders.
        {kLightModeVertex, false, false, true, false, true},
        {kLightModeVertex, true, false, true, false, false},
        {kLightModeVertexLM, true, false, true, false, true},
        {kLightModeVertexLM, true, true, true, false, false},
        {kLightModeVertexLMRGBM, true, true, true, false, true},
        {kLightModeForwardBase, false, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << LightModeName(c.lightMode) << " lightmapped " << c.lightmapped << " rgbm "
                                        << c.rgbm << " fallback " << c.fallback << " add " << c.addLights);
        // Options and required options are both 0 here, so the result depends on the light mode
        // and the lighting flags alone.
        EXPECT_EQ(IsForwardPassUsable(0, 0, c.lightMode, c.lightmapped, c.rgbm, c.fallback, c.addLights), c.usable);
    }
    // A pass requiring an option (soft vegetation) needs it switched on.
    EXPECT_FALSE(IsForwardPassUsable(0, 1, kLightModeForwardBase, false, false, false, false));
    // With bit 0 required, options 0 refuse a forward base pass that the table above accepts, and
    // options 1 let it through.
    EXPECT_TRUE(IsForwardPassUsable(1, 1, kLightModeForwardBase, false, false, false, false));
}
