/*
 * Checks the camera registry through real cameras made by the fixture, so depth changes, enabling
 * and target textures reach the registry by the same route as in the player. Cameras go into the
 * lists, a render loop runs, and the "OnPreCull" recorder behind Culled() shows which cameras were
 * culled and in what order. The remaining tests cover the current camera, the hook and behaviour
 * lists, the window rectangle and the culling scene's deferred removals. The registry, graphics
 * caps, device and culling scene are shared by the whole process, so a test that swaps caps or
 * device puts them back.
 */
#include "runtime/render/CameraRegistry.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/RenderTestSupport.h"
#include "runtime/render/culling/CullingScene.h"

#include <algorithm>

namespace
{
using render_test::Culled;

class CameraRegistryTest : public render_test::CameraFixture
{
protected:
    CameraRegistry& Registry() { return GetCameraRegistry(); }
};

TEST_F(CameraRegistryTest, CamerasKeepAscendingDepthAndEqualDepthsInOrderOfAdding)
{
    Camera* a = MakeCamera("a", 1);
    Camera* b = MakeCamera("b", 0);
    Camera* c = MakeCamera("c", 1);
    Camera* d = MakeCamera("d", -1);
    // Each camera goes behind those of equal or lower depth: a(1), then b(0) in front of it, c(1)
    // after a, and d(-1) first of all.
    EXPECT_EQ(Registry().GetOnscreenCameras(), Ids({d, b, a, c}));
    // A changed depth moves the camera behind the cameras of its new depth.
    b->SetDepth(1);
    EXPECT_EQ(Registry().GetOnscreenCameras(), Ids({d, a, c, b}));
    // Adding a registered camera again does not duplicate it.
    Registry().AddCamera(*a);
    // Adding again also moves the camera: a leaves its old place and goes behind c and b, the
    // others at depth 1.
    EXPECT_EQ(Registry().GetOnscreenCameras(), Ids({d, c, b, a}));
    EXPECT_EQ(Registry().GetAllCamerasCount(), 4);
}

TEST_F(CameraRegistryTest, TheOnscreenLoopCullsEnabledCamerasAndDefersListChanges)
{
    Camera* a = MakeCamera("a", 0);
    Camera* b = MakeCamera("b", 1);
    // The last argument leaves the game object inactive, so the camera is in no list until
    // Activate() is called.
    Camera* late = MakeCamera("late", 2, false);
    // During the loop, a's "OnPreCull" disables b and enables the late camera's object.
    static Camera* s_Disable;
    static GameObject* s_Activate;
    s_Disable = b;
    s_Activate = late->GetGameObjectPtr();
    // Neither lambda captures anything, which is why the two objects they act on are held in
    // static variables.
    objects_test::RebuildMessageRegistry([] {
        RegisterMessageHandler(Camera::kClassID, kOnPreCull, [](Object* receiver, int id, MessageData& data) {
            // This handler calls the recorder itself, so Culled() still gets an entry for each
            // culled camera.
            render_test::RecordPreCull(receiver, id, data);
            if (s_Disable && receiver != s_Disable)
            {
                s_Disable->SetEnabled(false);
                s_Activate->Activate();
                // Clearing the pointer makes the change happen once; the second loop below then
                // runs undisturbed.
                s_Disable = nullptr;
            }
        }, 0);
    });

    Registry().RenderOnscreenCameras();
    // b is skipped at once; the late camera joins after the loop.
    EXPECT_EQ(Culled(), Ids({a}));
    // The deferred changes have been applied by now: b is out, and late stands last because of its
    // depth 2.
    EXPECT_EQ(Registry().GetOnscreenCameras(), Ids({a, late}));
    EXPECT_TRUE(Registry().GetPendingAdditions().empty());
    EXPECT_TRUE(Registry().GetPendingRemovals().empty());
    EXPECT_FALSE(Registry().IsRendering());

    Culled().clear();
    Registry().RenderOnscreenCameras();
    EXPECT_EQ(Culled(), Ids({a, late}));
    EXPECT_EQ(Registry().GetCurrentCamera(), late); // the last one rendered
}

TEST_F(CameraRegistryTest, TheOffscreenLoopRestoresTheViewportAndTargetsMoveBetweenLists)
{
    Camera* screen = MakeCamera("screen", 0);
    Camera* target = MakeCamera("target", 0);
    // A created render texture on the recording device: the camera takes its surfaces.
    gfx_test::RecordingGfxDevice device;
    // A copy of the whole structure, written back at the end because the test changes the shared
    // caps in place.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().hasRenderToTexture = true;
    GetGraphicsCaps().npotRenderTextureSupport = 2;
    for (bool& supported : GetGraphicsCaps().supportsRenderTextureFormat)
        supported = true;
    SetCurrentGfxDevice(&device);
    RenderTexture* texture = MakeRenderTexture(8, 4);
    ASSERT_TRUE(texture->Create());
    // Without this check the surface comparison below could pass with null on both sides.
    ASSERT_NE(texture->GetColorSurface(), nullptr);
    Registry().SetCurrentCamera(target);
    target->SetTargetTexture(texture);
    EXPECT_EQ(target->GetTargetTexture(), texture);
    EXPECT_EQ(target->GetTargetColorBuffer(0), texture->GetColorSurface());
    EXPECT_EQ(target->GetTargetDepthBuffer(), texture->GetDepthSurface());
    EXPECT_EQ(Registry().GetOnscreenCameras(), Ids({screen}));
    EXPECT_EQ(Registry().GetOffscreenCameras(), Ids({target}));
    // The rectangle now comes from the 8 by 4 texture instead of the window, which gives the
    // aspect 8 / 4 = 2.
    EXPECT_EQ(target->GetPixelRect(false), Rectf(0, 0, 8, 4));
    EXPECT_FLOAT_EQ(target->GetAspect(), 2.0f);

    // Values unlike the registry's initial 0, 0, 128, 128, so finding them after the loop shows
    // they were restored and not merely reset.
    const int viewport[4] = {1, 2, 3, 4};
    Registry().SetCurrentViewport(viewport);
    Registry().RenderOffscreenCameras();
    EXPECT_TRUE(std::equal(viewport, viewport + 4, Registry().GetCurrentViewport()));
    EXPECT_EQ(Culled(), Ids({target}));

    // Back to the screen: on-screen again, at the end of its depth.
    target->SetTargetTexture(nullptr);
    EXPECT_EQ(Registry().GetOnscreenCameras(), Ids({screen, target}));
    EXPECT_TRUE(Registry().GetOffscreenCameras().empty());
    // The texture gives up its surfaces while the recording device is still current; that device
    // is a local and ends with the test.
    texture->Release();
    SetCurrentGfxDevice(nullptr);
    GetGraphicsCaps() = savedCaps;
}

TEST_F(CameraRegistryTest, RemovingTheCurrentCameraMakesTheFirstOnscreenCameraCurrent)
{
    Camera* a = MakeCamera("a", 0);
    Camera* b = MakeCamera("b", 1);
    Registry().SetCurrentCamera(b);
    // Disabling takes the camera out of the registry. With b gone the current camera falls back to
    // a, and once a is gone too there is none left to choose.
    b->SetEnabled(false);
    EXPECT_EQ(Registry().GetCurrentCamera(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Registry().GetCurrentCamera(), nullptr);
    EXPECT_EQ(Registry().GetAllCamerasCount(), 0);
}

TEST_F(CameraRegistryTest, GetAllCamerasFillsExactlyOrLongerArraysAndRefusesShortOnes)
{
    Camera* a = MakeCamera("a", 0);
    Camera* b = MakeCamera("b", 1);
    // An off-screen camera comes after the on-screen ones whatever its depth.
    Camera* offscreen = MakeCamera("offscreen", -5);
    // Create() is not called on this texture: having a target is enough to put the camera in the
    // off-screen list.
    offscreen->SetTargetTexture(MakeRenderTexture(4, 4));
    Camera* exact[3] = {};
    ASSERT_TRUE(Registry().GetAllCameras(exact, 3));
    EXPECT_EQ(exact[0], a);
    EXPECT_EQ(exact[1], b);
    EXPECT_EQ(exact[2], offscreen);
    offscreen->SetEnabled(false);
    // A made-up address that is compared but never dereferenced. It tells an entry that was set to
    // null from one that was not touched.
    Camera* sentinel = reinterpret_cast<Camera*>(uintptr_t{8});
    Camera* longer[4] = {sentinel, sentinel, sentinel, sentinel};
    ASSERT_TRUE(Registry().GetAllCameras(longer, 4));
    EXPECT_EQ(longer[1], b);
    // Two cameras remain, so entries 2 and 3 lie past the count and are overwritten with null.
    EXPECT_EQ(longer[2], nullptr);
    EXPECT_EQ(longer[3], nullptr);
    Camera* shorter[1] = {sentinel};
    // A capacity of 1 is below the count of 2, and the refusal leaves even the first entry alone.
    EXPECT_FALSE(Registry().GetAllCameras(shorter, 1));
    EXPECT_EQ(shorter[0], sentinel);
}

// The render-object pass visits the behaviours linked when it began: one unlinked by
// an earlier callback is skipped, one linked during the pass waits for the next.
TEST_F(CameraRegistryTest, RenderObjectCallbacksVisitTheListAsItWasWhenThePassBegan)
{
    static std::vector<InstanceID> s_Called;
    static bool s_Changed;
    // Statics outlive a run of the test, so both are reset in case it is repeated in one process.
    s_Called.clear();
    s_Changed = false;
    CameraRegistryHooks hooks;
    hooks.invokeRenderObject = [](InstanceID behaviour) {
        s_Called.push_back(behaviour);
        // Behaviour 2 is called first, so 4 is still waiting when it is unlinked; the flag keeps
        // the second pass from changing the list again.
        if (behaviour == 2 && !s_Changed)
        {
            s_Changed = true;
            GetCameraRegistry().RemoveRenderObjectBehaviour(4);
            GetCameraRegistry().AddRenderObjectBehaviour(10);
        }
    };
    SetCameraRegistryHooks(&hooks);
    for (InstanceID id : {2, 4, 6})
        Registry().AddRenderObjectBehaviour(id);
    Registry().InvokeRenderObjectCallbacks();
    EXPECT_EQ(s_Called, (std::vector<InstanceID>{2, 6}));
    // The new 10 stands before 6, which had not been called yet when 10 was linked. A walk over
    // the live list would have met it in the same pass.
    EXPECT_EQ(Registry().GetRenderObjectBehaviours(), (std::vector<InstanceID>{2, 10, 6}));
    s_Called.clear();
    Registry().InvokeRenderObjectCallbacks();
    EXPECT_EQ(s_Called, (std::vector<InstanceID>{2, 10, 6}));
}

TEST_F(CameraRegistryTest, RenderQueueHooksKeepInsertionOrderAmongEqualQueues)
{
    struct Hook : RenderQueueHook
    {
        void RenderQueueHookCallback(const CameraCullOutput&) override {}
    } h1, h2, h3;
    Registry().AddRenderQueueHook(&h1, 3000);
    Registry().AddRenderQueueHook(&h2, 2501);
    Registry().AddRenderQueueHook(&h3, 3000);
    Registry().AddRenderQueueHook(&h1, 2501);
    std::vector<RenderQueueHook*> order;
    for (const auto& [queue, hook] : Registry().GetRenderQueueHooks())
        order.push_back(hook);
    // h1 is registered under two queues and appears twice: 2501 holds h2 then h1, and 3000 holds
    // h1 then h3.
    EXPECT_EQ(order, (std::vector<RenderQueueHook*>{&h2, &h1, &h1, &h3}));
    Registry().RemoveRenderQueueHook(&h1);
    // Removal goes by hook and not by queue, so both entries of h1 disappear and four become two.
    EXPECT_EQ(Registry().GetRenderQueueHooks().size(), 2u);
}

TEST_F(CameraRegistryTest, TheWindowRectangleResetsImplicitAspects)
{
    Camera* implicit = MakeCamera("implicit");
    Camera* fixed = MakeCamera("fixed");
    fixed->SetAspect(2.0f);
    SetCameraWindowRect(Rectf(0, 0, 300, 100));
    // 300 / 100 gives 3 for the camera that follows the window; SetAspect made the other one's
    // value explicit, so it stays at 2.
    EXPECT_FLOAT_EQ(implicit->GetAspect(), 3.0f);
    EXPECT_FLOAT_EQ(fixed->GetAspect(), 2.0f);
    EXPECT_EQ(GetWindowRect(), Rectf(0, 0, 300, 100)); // one rectangle with the surfaces
}
} // namespace

namespace
{
// Render textures read the current camera through the hooks the render services install.
TEST_F(CameraRegistryTest, RenderTexturesSeeTheCurrentCamerasRectangle)
{
    // Installs process-wide services; the last two lines of the test undo this so that later tests
    // do not run with them.
    InstallRenderServices();
    SetCameraWindowRect(Rectf(0, 0, 1024, 768));
    Camera* camera = MakeCamera("camera");
    Registry().SetCurrentCamera(camera);
    RenderingCameraInfo info;
    ASSERT_TRUE(GetRenderingCamera(info));
    EXPECT_EQ(info.pixelRect[2], 1024.0f);
    EXPECT_EQ(info.pixelRect[3], 768.0f);
    EXPECT_FALSE(info.hdr);
    Registry().SetCurrentCamera(nullptr);
    EXPECT_FALSE(GetRenderingCamera(info));
    SetRenderTargetCameraHooks(nullptr);
    GetPlayerLoopServices() = PlayerLoopServices{};
}
} // namespace

namespace
{
// The least a renderer needs to occupy a node of the culling scene. It draws nothing, and its one
// material reference is null.
class NodeRenderer : public BaseRenderer
{
public:
    NodeRenderer() : BaseRenderer(kRendererIntermediate) {}
    void Render(int, const VertexChannelMap&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Vanta::Material> GetMaterial(int) const override { return PPtr<Vanta::Material>(); }
};

// A removal deferred while a camera culled is carried out after that camera rendered.
TEST_F(CameraRegistryTest, TheOnscreenLoopAppliesTheCullingScenesDeferredRemovals)
{
    MakeCamera("camera");
    CullingScene& scene = GetCullingScene();
    NodeRenderer a, b;
    scene.AddRenderer(a);
    scene.AddRenderer(b);
    scene.SetLocked(true);
    scene.RemoveRenderer(0);
    scene.SetLocked(false);
    // Unlocking alone does not carry out the queued removal; both nodes are still there until the
    // loop runs.
    EXPECT_EQ(scene.GetNodeCount(), 2);
    Registry().RenderOnscreenCameras();
    EXPECT_EQ(scene.GetNodeCount(), 1);
    EXPECT_EQ(scene.GetNode(0).renderer, &b);
    // The scene holds plain pointers to the renderers, so b's node is taken out before the local b
    // ends.
    scene.RemoveRenderer(0);
}
} // namespace
