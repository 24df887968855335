/*
 * Builds canvas hierarchies in code, activates them, and checks what activation, setters and
 * forced updates leave in the rect transforms, the parent links and the registry. The scenes rest
 * on the fixture's 1136 by 640 screen, from which the expected sizes and positions follow.
 * Canvases enter the registry or their parent's list on activation, so most tests configure
 * components first and call ActivateAll afterwards. The batching tests then call PrepareBatches,
 * which numbers the elements and empties the queue of changed renderers. The registry is shared by
 * the whole process, so a test that replaces it or removes a root has to leave it usable for
 * teardown.
 */
#include "runtime/ui/Canvas.h"

#include "runtime/player/PlayerLoop.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/Shader.h"
#include "runtime/ui/CanvasUITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using canvas_test::CanvasSceneFixture;

// Adds shaders, materials and cameras to the canvas scene. Shaders and materials belong to no game
// object, so their ids are kept here and the objects are destroyed separately.
class CanvasTest : public CanvasSceneFixture
{
protected:
    void TearDown() override
    {
        // The scene goes first: its renderers refer to the materials, which must outlive them.
        CanvasSceneFixture::TearDown();
        // Ids are stored rather than pointers, so an asset that is already gone is looked up as
        // null and skipped instead of being destroyed twice.
        for (InstanceID id : m_Assets)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectImmediate(object);
        m_Assets.clear();
    }
    // Compiles a shader with a single empty pass and wraps it in a material. The pass is
    // fixed-function, which the fixture's device is set up to accept. Both objects are recorded
    // for TearDown, so callers don't own the result.
    Vanta::Material* PlainMaterial()
    {
        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, 0));
        m_Assets.push_back(shader->GetInstanceID());
        // EXPECT and not ASSERT: a fatal assertion returns without a value, so it can't be used in
        // a function that returns a pointer.
        EXPECT_TRUE(shader->SetScriptText("Shader \"Test/Plain\" { SubShader { Pass { } } }", false));
        Vanta::Material* material = Vanta::Material::CreateWithShader(shader, 0);
        m_Assets.push_back(material->GetInstanceID());
        return material;
    }
    Camera* CameraAt(const Vector3f& position)
    {
        GameObject* gameObject = NewObject("camera", position);
        Camera* camera = Add<Camera>(*gameObject);
        gameObject->Activate();
        return camera;
    }
    std::vector<InstanceID> m_Assets;
};

// Compares with gtest's tolerance of a few units in the last place, so results that went through
// matrices or divisions may differ by rounding.
void ExpectVector(const Vector2f& v, float x, float y)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
}

// Pins the defaults of a canvas nobody configured, and that such a canvas leaves its rect alone.
TEST_F(CanvasTest, NewCanvasIsWorldSpaceAndNotFitted)
{
    GameObject* root = UI("root");
    Canvas* canvas = Add<Canvas>(*root);
    ActivateAll(*root);
    EXPECT_EQ(canvas->GetEffectiveRenderMode(), kRenderModeWorldSpace);
    EXPECT_EQ(canvas->GetScaleFactor(), 1.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 100.0f);
    EXPECT_EQ(canvas->GetPlaneDistance(), 100.0f);
    // Even a forced update must not fit a world space canvas: the size stays 100 by 100 and does
    // not become the screen's 1136 by 640.
    canvas->UpdateCanvasRectTransform(true);
    ExpectVector(Rect(root)->GetSizeDelta(), 100, 100);
    EXPECT_EQ(GetCanvasRegistry()->GetRenderOrder(canvas), 0);
}

// An overlay canvas owns its rect transform: size, position, anchors, pivot, scale and rotation
// are all overwritten by the fit.
TEST_F(CanvasTest, OverlayCanvasCoversTheScreenAtItsScale)
{
    GameObject* root = UI("root");
    Canvas* canvas = MakeCanvas(*root, kRenderModeScreenSpaceOverlay);
    ActivateAll(*root);
    // A quarter turn about y, set after activation so that the fit has something to undo. The
    // checks below expect the identity rotation again.
    Rect(root)->SetLocalRotation(Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f));
    canvas->SetScaleFactor(2.0f);
    RectTransform* rt = Rect(root);
    // The size is the screen divided by the scale factor: 1136 / 2 = 568 and 640 / 2 = 320. The
    // position has the same numbers for another reason: it is the middle of the screen in pixels,
    // whatever the scale.
    ExpectVector(rt->GetSizeDelta(), 568, 320);
    ExpectVector(rt->GetAnchoredPosition(), 568, 320);
    ExpectVector(rt->GetAnchorMin(), 0, 0);
    ExpectVector(rt->GetAnchorMax(), 0, 0);
    ExpectVector(rt->GetPivot(), 0.5f, 0.5f);
    EXPECT_EQ(rt->GetLocalScale(), Vector3f(2, 2, 2));
    const Quaternionf rotation = rt->GetRotation();
    EXPECT_EQ(rotation.w, 1.0f);
    EXPECT_EQ(rotation.y, 0.0f);
    // With anchors at the origin and a centred pivot, the world position is the screen centre in
    // pixels. Overlay hit tests without a camera rely on world units being pixels.
    EXPECT_EQ(rt->GetPosition(), Vector3f(568, 320, 0));

    // NaN is ignored, tiny values are raised; a nested canvas forwards to the root.
    canvas->SetScaleFactor(std::nanf(""));
    EXPECT_EQ(canvas->GetScaleFactor(), 2.0f);
    canvas->SetScaleFactor(0.0f);
    // The lower bound keeps the division of the screen size by the scale finite.
    EXPECT_EQ(canvas->GetScaleFactor(), 0.0001f);
    GameObject* child = UI("child", root);
    Canvas* nested = MakeCanvas(*child, kRenderModeScreenSpaceOverlay);
    // The root is already active, so only the new child needs activating. This is the moment the
    // nested canvas finds its parent.
    child->Activate();
    ASSERT_EQ(nested->GetParentCanvas(), canvas);
    nested->SetScaleFactor(3.0f);
    // The value set on the nested canvas lands on the root, and the nested one reads it back from
    // there, so a tree has one scale factor.
    EXPECT_EQ(canvas->GetScaleFactor(), 3.0f);
    EXPECT_EQ(nested->GetScaleFactor(), 3.0f);
}

// Checks the fit against a camera, where the scale comes from the field of view and the plane
// distance, and then the fallback once the camera is taken away.
TEST_F(CanvasTest, CameraCanvasIsPlacedAndScaledForItsCamera)
{
    SetCameraWindowRect(Rectf(0, 0, 1136, 640));
    Camera* camera = CameraAt(Vector3f(1, 2, 3));
    // The expected scale below is computed from these two values, so the test stops here if the
    // camera starts out differently.
    ASSERT_FLOAT_EQ(camera->GetFov(), 60.0f);
    ASSERT_FLOAT_EQ(camera->GetPixelRect(false).height, 640.0f);
    GameObject* root = UI("root");
    Canvas* canvas = MakeCanvas(*root, kRenderModeScreenSpaceCamera);
    canvas->SetCamera(camera);
    ActivateAll(*root);
    EXPECT_EQ(canvas->GetEffectiveRenderMode(), kRenderModeScreenSpaceCamera);
    canvas->UpdateCanvasRectTransform(true);
    // The camera sees 2 * 100 * tan(30°) = 115.47 world units of height at plane distance 100.
    // Spread over 640 pixels that is about 0.1804 per pixel, so one canvas unit covers one pixel
    // while the size stays 1136 by 640.
    const float k = static_cast<float>(2.0 * 100.0 * std::tan(30.0 * 3.14159265358979323846 / 180.0)) / 640.0f;
    EXPECT_FLOAT_EQ(Rect(root)->GetLocalScale().x, k);
    ExpectVector(Rect(root)->GetSizeDelta(), 1136, 640);
    const Vector3f position = Rect(root)->GetPosition();
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    EXPECT_FLOAT_EQ(position.y, 2.0f);
    // The camera's z plus the plane distance: 3 + 100 = 103.
    EXPECT_FLOAT_EQ(position.z, 103.0f);

    // Without its camera the canvas is an overlay canvas and fitted like one.
    canvas->SetCamera(nullptr);
    EXPECT_EQ(canvas->GetEffectiveRenderMode(), kRenderModeScreenSpaceOverlay);
    canvas->UpdateCanvasRectTransform(true);
    // The camera's scale of about 0.18 must not linger; the scale factor is still 1.
    EXPECT_EQ(Rect(root)->GetLocalScale(), Vector3f(1, 1, 1));
    ExpectVector(Rect(root)->GetAnchoredPosition(), 568, 320);
}

// A canvas links to its nearest enabled ancestor canvas, and the links have to follow when a
// canvas in between is switched on or off.
TEST_F(CanvasTest, NestedCanvasLinksPastDisabledCanvases)
{
    GameObject* a = UI("a");
    GameObject* b = UI("b", a);
    GameObject* c = UI("c", b);
    Canvas* outer = MakeCanvas(*a, kRenderModeScreenSpaceOverlay);
    Canvas* middle = MakeCanvas(*b, kRenderModeScreenSpaceOverlay);
    Canvas* inner = MakeCanvas(*c, kRenderModeScreenSpaceOverlay);
    // Disabled before activation, so the middle canvas is skipped from the start and the inner one
    // links straight to the outer.
    middle->SetEnabled(false);
    ActivateAll(*a);
    EXPECT_EQ(inner->GetParentCanvas(), outer);
    EXPECT_EQ(middle->GetParentCanvas(), nullptr);
    EXPECT_EQ(outer->GetNestedCanvases(), std::vector<Canvas*>{inner});
    EXPECT_EQ(GetCanvasRegistry()->GetRootCanvases(), std::vector<Canvas*>{outer});

    // Enabling the middle canvas re-links the inner one to it.
    middle->SetEnabled(true);
    EXPECT_EQ(inner->GetParentCanvas(), middle);
    EXPECT_EQ(middle->GetParentCanvas(), outer);
    // The list holds direct children only: the inner canvas has moved to the middle one's list and
    // must not remain here as well.
    EXPECT_EQ(outer->GetNestedCanvases(), std::vector<Canvas*>{middle});

    // Disabling the outer canvas makes the middle one a root.
    outer->SetEnabled(false);
    EXPECT_EQ(middle->GetParentCanvas(), nullptr);
    // The inner canvas is not listed, because it still hangs below the middle one.
    EXPECT_EQ(GetCanvasRegistry()->GetRootCanvases(), std::vector<Canvas*>{middle});
}

// A nested canvas that overrides sorting is filed as a root of its own. It must be in exactly one
// place, either its parent's list or the registry's, or it would be handled twice or not at all.
TEST_F(CanvasTest, OverrideSortingMovesANestedCanvasIntoTheRegistryAndBack)
{
    GameObject* a = UI("a");
    GameObject* b = UI("b", a);
    Canvas* outer = MakeCanvas(*a, kRenderModeScreenSpaceOverlay);
    Canvas* inner = MakeCanvas(*b, kRenderModeScreenSpaceOverlay);
    ActivateAll(*a);
    CanvasRegistry& registry = *GetCanvasRegistry();
    ASSERT_EQ(inner->GetParentCanvas(), outer);
    inner->SetOverrideSorting(true);
    inner->CheckConsistency();
    EXPECT_TRUE(outer->GetNestedCanvases().empty());
    EXPECT_EQ(registry.GetRootCanvases(), (std::vector<Canvas*>{outer, inner}));
    EXPECT_EQ(inner->GetSortingRoot(), inner);
    inner->SetOverrideSorting(false);
    inner->CheckConsistency();
    EXPECT_EQ(outer->GetNestedCanvases(), std::vector<Canvas*>{inner});
    EXPECT_EQ(registry.GetRootCanvases(), std::vector<Canvas*>{outer});
    // Render order counts through nested canvases too: the outer canvas has 0 and the inner one 1,
    // although the root list holds a single entry.
    EXPECT_EQ(registry.GetRenderOrder(inner), 1);
}

// Covers both sort keys and the order between the two kinds of canvas: overlays come before camera
// canvases in the list.
TEST_F(CanvasTest, RootListOrdersOverlaysBySortingOrderAndCamerasByPlaneDistance)
{
    CanvasRegistry& registry = *GetCanvasRegistry();
    auto overlay = [&](const char* name, int order) {
        GameObject* gameObject = UI(name);
        Canvas* canvas = MakeCanvas(*gameObject, kRenderModeScreenSpaceOverlay);
        // Set before activation, so the canvas is put in its sorted place when it registers; the
        // first check runs without a call to SortRootCanvases.
        canvas->SetSortingOrder(order);
        gameObject->Activate();
        return canvas;
    };
    Canvas* five = overlay("five", 5);
    Canvas* minusOne = overlay("minus one", -1);
    Canvas* secondFive = overlay("second five", 5);
    // Added as 5, -1, 5. The two equal orders keep the sequence in which they were added.
    EXPECT_EQ(registry.GetRootCanvases(), (std::vector<Canvas*>{minusOne, five, secondFive}));

    Camera* camera = CameraAt(Vector3f(0, 0, 0));
    auto cameraCanvas = [&](const char* name, float plane) {
        GameObject* gameObject = UI(name);
        Canvas* canvas = MakeCanvas(*gameObject, kRenderModeScreenSpaceCamera);
        canvas->SetCamera(camera);
        canvas->SetPlaneDistance(plane);
        gameObject->Activate();
        return canvas;
    };
    Canvas* near = cameraCanvas("near", 50.0f);
    Canvas* far = cameraCanvas("far", 100.0f);
    // Changes the key of a canvas that is already listed, which is why the list is sorted
    // explicitly afterwards. The orders -5, -1, 5 put this one first.
    five->SetSortingOrder(-5);
    registry.SortRootCanvases();
    // The far canvas precedes the near one although it was added later: distance 100 comes before
    // 50, back to front.
    EXPECT_EQ(registry.GetRootCanvases(), (std::vector<Canvas*>{five, minusOne, secondFive, far, near}));
}

TEST_F(CanvasTest, ElementListPopsMasksAfterTheirDescendantsAndNumbersNestedCanvasesInPlace)
{
    // canvas > m (mask) > [a, inner (canvas) > n], b; then m2 (mask) > c left open at the end.
    Vanta::Material* material = PlainMaterial();
    GameObject* root = UI("root");
    Canvas* canvas = MakeCanvas(*root, kRenderModeScreenSpaceOverlay);
    GameObject* m = UI("m", root);
    GameObject* a = UI("a", m);
    GameObject* innerObject = UI("inner", m);
    GameObject* n = UI("n", innerObject);
    GameObject* b = UI("b", root);
    GameObject* m2 = UI("m2", root);
    GameObject* c = UI("c", m2);
    // The canvas exists before activation, so the renderer n finds it as its nearest canvas rather
    // than the outer one.
    Canvas* inner = MakeCanvas(*innerObject, kRenderModeScreenSpaceOverlay);
    const Rectf quad(0, 0, 10, 10);
    CanvasRenderer* rm = MakeRenderer(*m, material, quad);
    CanvasRenderer* ra = MakeRenderer(*a, material, quad);
    CanvasRenderer* rn = MakeRenderer(*n, material, quad);
    CanvasRenderer* rb = MakeRenderer(*b, material, quad);
    CanvasRenderer* rm2 = MakeRenderer(*m2, material, quad);
    CanvasRenderer* rc = MakeRenderer(*c, material, quad);
    ActivateAll(*root);
    rm->SetIsMask(true);
    rm2->SetIsMask(true);
    canvas->PrepareBatches();

    // Elements: m, a, [inner], m's pop, b, m2, c, m2's pop.
    EXPECT_EQ(rm->GetMainElement().elementIndex, 0);
    EXPECT_EQ(ra->GetMainElement().elementIndex, 1);
    // The pop waits for everything below the mask, including the nested canvas's placeholder at
    // index 2.
    EXPECT_EQ(rm->GetMaskPopElement().elementIndex, 3);
    EXPECT_EQ(rb->GetMainElement().elementIndex, 4);
    EXPECT_EQ(rm2->GetMainElement().elementIndex, 5);
    EXPECT_EQ(rc->GetMainElement().elementIndex, 6);
    // No sibling follows m2 to close its mask, so the end of the walk has to add the pop after c.
    EXPECT_EQ(rm2->GetMaskPopElement().elementIndex, 7);
    const CanvasBatchData& data = canvas->GetBatchData();
    // Five renderers, one placeholder and two pops make 8; n is not among them. Fatal on mismatch,
    // because the checks below index into the array.
    ASSERT_EQ(data.elements.Size(), 8u);
    EXPECT_TRUE(data.elements[2].nestedCanvas);
    EXPECT_EQ(data.elements[3].maskMode, kCanvasElementMaskPop);
    // The pop has order 0, the same number as its mask's index, not its own index 3.
    EXPECT_EQ(data.elements[3].order, 0);
    EXPECT_EQ(data.elements[0].maskMode, kCanvasElementMask);
    // The renderer below the nested canvas belongs to that canvas.
    EXPECT_EQ(rn->GetCanvas(), inner);
    // Preparing the outer canvas does not prepare the nested one, so n has no element until inner
    // runs its own PrepareBatches.
    EXPECT_EQ(rn->GetMainElement().owner, nullptr);
    inner->PrepareBatches();
    EXPECT_EQ(rn->GetMainElement().owner, &inner->GetBatchData());

    // One depth sequence over the sorting root: the nested canvas's renderer takes its
    // element's place.
    EXPECT_EQ(rm->GetAbsoluteDepth(), 0);
    EXPECT_EQ(ra->GetAbsoluteDepth(), 1);
    EXPECT_EQ(rn->GetAbsoluteDepth(), 2);
    // Depth 3 is skipped because m's pop takes up that index, just as b sits at element 4.
    EXPECT_EQ(rb->GetAbsoluteDepth(), 4);
    EXPECT_EQ(rc->GetAbsoluteDepth(), 6);
}

// Renderers changed since the last PrepareBatches wait in a queue per root. The queue must go when
// its root leaves the registry.
TEST_F(CanvasTest, RemovingARootDropsItsQueuedRenderers)
{
    GameObject* root = UI("root");
    Canvas* canvas = MakeCanvas(*root, kRenderModeScreenSpaceOverlay);
    GameObject* child = UI("child", root);
    CanvasRenderer* renderer = MakeRenderer(*child, PlainMaterial(), Rectf(0, 0, 10, 10));
    ActivateAll(*root);
    canvas->PrepareBatches();
    CanvasRegistry& registry = *GetCanvasRegistry();
    EXPECT_EQ(registry.GetQueuedCount(canvas), 0u);
    renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(registry.GetQueuedCount(canvas), 1u);
    registry.RemoveRootCanvas(canvas);
    EXPECT_EQ(registry.GetQueuedCount(canvas), 0u);
    // The next change queues it again.
    renderer->SetColor(ColorRGBAf(0, 1, 0, 1));
    // Shows that dropping the queue also released the renderer: if it still counted as queued, the
    // change would add nothing and the count would stay 0.
    EXPECT_EQ(registry.GetQueuedCount(canvas), 1u);
    // Registers the live canvas again, so that teardown destroys it in its usual state.
    registry.AddRootCanvas(canvas);
}

// Exercises the queue's bookkeeping: repeated changes, removal from the front, and a registry
// replaced while a renderer is waiting in it.
TEST_F(CanvasTest, QueuedRenderersAreHeldOnceAndLeaveWithTheirRendererOrTheRegistry)
{
    GameObject* root = UI("root");
    Canvas* canvas = MakeCanvas(*root, kRenderModeScreenSpaceOverlay);
    CanvasRenderer* renderers[3];
    for (int i = 0; i < 3; ++i)
        renderers[i] = MakeRenderer(*UI("child", root), PlainMaterial(), Rectf(0, 0, 10, 10));
    ActivateAll(*root);
    canvas->PrepareBatches();
    for (int round = 0; round < 2; ++round)
        for (CanvasRenderer* renderer : renderers)
            renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
    // Six SetColor calls leave three entries, one per renderer.
    EXPECT_EQ(GetCanvasRegistry()->GetQueuedCount(canvas), 3u);
    // The first one goes: the last takes its slot, and both others still synchronise.
    DestroyObjectImmediate(renderers[0]->GetGameObjectPtr());
    EXPECT_EQ(GetCanvasRegistry()->GetQueuedCount(canvas), 2u);
    canvas->PrepareBatches();
    EXPECT_EQ(GetCanvasRegistry()->GetQueuedCount(canvas), 0u);
    // An empty queue alone could mean the entries were lost; cleared flags show that both
    // renderers were really synchronised.
    EXPECT_EQ(renderers[1]->GetDirtyFlags(), 0);
    EXPECT_EQ(renderers[2]->GetDirtyFlags(), 0);
    // A renderer queued when its registry went is queued afresh by the next one.
    renderers[2]->SetColor(ColorRGBAf(0, 1, 0, 1));
    // The registry is fetched anew at each use in this test, since a reference taken earlier would
    // dangle after Destroy.
    CanvasRegistry::Destroy();
    CanvasRegistry::Create();
    // The canvas is active already and won't be activated again, so the test hands it to the new
    // registry itself.
    GetCanvasRegistry()->AddRootCanvas(canvas);
    renderers[2]->SetColor(ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(GetCanvasRegistry()->GetQueuedCount(canvas), 1u);
    canvas->PrepareBatches();
    EXPECT_EQ(renderers[2]->GetDirtyFlags(), 0);
}

// Fixes the byte layout of the end of the stored canvas, then reads the same bytes into a second
// canvas.
TEST_F(CanvasTest, StoredFormIsVersionTwo)
{
    GameObject* root = UI("root");
    Canvas* canvas = MakeCanvas(*root, kRenderModeScreenSpaceCamera);
    // The values differ from a new canvas's defaults, such as 100 for the plane distance, so a
    // field lost on reading shows up in the copy.
    canvas->SetPlaneDistance(42.5f);
    canvas->SetOwnPixelPerfect(true);
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(-3);
    DynamicArray<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToMemory(*canvas, bytes, 0);
    // Plane distance, the four flags, the sorting layer id and order.
    const uint8_t tail[14] = {0x00, 0x00, 0x2A, 0x42, 1, 1, 1, 0, 0, 0, 0, 0, 0xFD, 0xFF};
    // Guards the subtraction below: with fewer than 14 bytes it would point before the buffer.
    ASSERT_GE(bytes.Size(), 14u);
    EXPECT_EQ(std::memcmp(bytes.begin() + bytes.Size() - 14, tail, 14), 0);

    GameObject* other = UI("other");
    Canvas* copy = Add<Canvas>(*other);
    ReadObjectFromMemory(*copy, bytes, 0);
    // The stored mode is compared, not the effective one, which without a camera would be overlay.
    EXPECT_EQ(copy->GetRenderMode(), kRenderModeScreenSpaceCamera);
    EXPECT_EQ(copy->GetPlaneDistance(), 42.5f);
    EXPECT_TRUE(copy->GetOwnPixelPerfect());
    EXPECT_TRUE(copy->GetOverrideSorting());
    EXPECT_EQ(copy->GetSortingOrder(), -3);
    // The test never sets this flag, so the copy must carry the default.
    EXPECT_TRUE(copy->GetReceivesEvents());
}

// The player loop calls these hooks in scenes with no canvas as well, so they have to cope with an
// empty registry.
TEST_F(CanvasTest, HooksRunWithoutCanvases)
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    for (PlayerLoopHookSlot slot : {kHookCanvasFrameStart, kHookCanvasAfterUpdateA, kHookCanvasWillRender,
                                    kHookCanvasAfterUpdateB, kHookCanvasAfterUpdateC})
    {
        EXPECT_NE(hooks[slot], nullptr) << slot;
        hooks.Call(slot);
    }
    // The overlay hook is only checked for presence and is not run here.
    EXPECT_NE(hooks[kHookCanvasRenderOverlay], nullptr);
}
} // namespace
