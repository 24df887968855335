// Canvas records from damaged or hostile bytes: the first byte picks the record (rect
// transform, canvas, canvas group or canvas renderer), the rest is read as its stored
// form into a small canvas scene; then one frame of the canvas hooks runs on the
// recording device: fitting, camera placement, submission, batching and the overlay
// draw. NaN anchors, sizes and scales, unknown render modes, references to objects
// that do not exist and alphas out of range must give a frame or nothing, never a read
// outside a buffer.
//
// Input: one byte (record kind mod 4, and bit 2: make the canvas a camera canvas), then
// the record's stored form.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/shaders/Material.h"
#include "runtime/text/TextTestSupport.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/CanvasRenderer.h"
#include "runtime/ui/UIModule.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
struct World
{
    text_test::TextScene* scene = nullptr;
    Vanta::Material* material = nullptr;
    Camera* camera = nullptr;
};

World& TheWorld()
{
    static World* s_World = [] {
        auto* world = new World();
        AddClassRegistration(&RegisterCanvasUIClasses);
        world->scene = new text_test::TextScene();
        vanta::fuzz::SilenceConsole();
        world->material = world->scene->Make<Vanta::Material>();
        GameObject* cameraObject = objects_test::NewGameObjectWithTransform("camera");
        world->camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
        world->camera->Reset();
        cameraObject->AddComponentInternal(world->camera);
        cameraObject->Activate();
        if (!GetScreenManagerPtr())
            SetScreenManager(std::make_unique<ScreenManager>());
        GetScreenManager().SetScreenSize(320, 240);
        SetCameraWindowRect(Rectf(0, 0, 320, 240));
        return world;
    }();
    GetCameraRegistry().SetCurrentCamera(s_World->camera);
    return *s_World;
}

template <class T>
T* Produce()
{
    auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
    object->Reset();
    return object;
}

template <class T>
void ReadInto(T& object, const uint8_t* data, size_t size, uint32_t flags = 0)
{
    serialize_test::ReadFromBytes(object, std::vector<uint8_t>(data, data + size), flags);
    // The record's own game-object reference is not followed: the component joins the
    // scene's game object below (a check would attach it to whatever the bytes name).
    object.SetGameObjectInternal(nullptr);
    object.CheckConsistency();
}

GameObject* Node(const char* name, RectTransform* rect, GameObject* parent)
{
    GameObject* gameObject = objects_test::NewGameObject(name);
    gameObject->AddComponentInternal(rect ? rect : Produce<RectTransform>());
    if (parent)
        gameObject->GetTransformComponent()->SetParent(parent->GetTransformComponent(), false);
    return gameObject;
}

void Quads(CanvasRenderer& renderer, const uint8_t* data, size_t size)
{
    std::vector<UIVertex> vertices(8);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const uint8_t byte = size > 0 ? data[i % size] : static_cast<uint8_t>(i);
        vertices[i] = UIVertex{};
        vertices[i].position = Vector3f(float(byte) - 128.0f, float(i) * 3.0f, 0);
        vertices[i].color = ColorRGBA32(255, 255, 255, byte);
    }
    renderer.SetVertices(vertices.data(), static_cast<int>(vertices.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = TheWorld();
    if (size < 1)
        return 0;
    const int kind = data[0] % 4;
    const bool cameraCanvas = (data[0] & 4) != 0;
    ++data;
    --size;

    // root (canvas) > panel (group) > element (renderer, mask) > leaf (renderer); the
    // record read replaces the component of its kind on the object it belongs to.
    RectTransform* rootRect = Produce<RectTransform>();
    RectTransform* panelRect = Produce<RectTransform>();
    if (kind == 0)
        ReadInto(*panelRect, data, size, kTransferCopyThroughMemory); // no hierarchy references
    GameObject* root = Node("root", rootRect, nullptr);
    GameObject* panel = Node("panel", panelRect, root);
    GameObject* element = Node("element", nullptr, panel);
    GameObject* leaf = Node("leaf", nullptr, element);

    Canvas* canvas = Produce<Canvas>();
    if (kind == 1)
        ReadInto(*canvas, data, size);
    else
        canvas->SetRenderMode(cameraCanvas ? kRenderModeScreenSpaceCamera : kRenderModeScreenSpaceOverlay);
    if (cameraCanvas)
        canvas->SetCamera(world.camera);
    root->AddComponentInternal(canvas);

    CanvasGroup* group = Produce<CanvasGroup>();
    if (kind == 2)
        ReadInto(*group, data, size);
    panel->AddComponentInternal(group);

    CanvasRenderer* renderer = Produce<CanvasRenderer>();
    if (kind == 3)
        ReadInto(*renderer, data, size);
    element->AddComponentInternal(renderer);
    CanvasRenderer* leafRenderer = Produce<CanvasRenderer>();
    leaf->AddComponentInternal(leafRenderer);

    root->Activate();
    panel->Activate();
    element->Activate();
    leaf->Activate();
    Quads(*renderer, data, size);
    Quads(*leafRenderer, data + (size > 3 ? 3 : 0), size > 3 ? size - 3 : size);
    renderer->SetMaterial(world.material, nullptr);
    leafRenderer->SetMaterial(world.material, nullptr);
    renderer->SetIsMask(size > 0 && (data[0] & 1) != 0);

    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    for (PlayerLoopHookSlot slot : {kHookCanvasFrameStart, kHookCanvasAfterUpdateA, kHookCanvasWillRender,
                                    kHookCanvasAfterUpdateB, kHookCanvasAfterUpdateC, kHookCanvasRenderOverlay})
        hooks.Call(slot);
    canvas->GetCachedBounds();

    DestroyObjectImmediate(root);
    GetCullingScene().GetIntermediateRenderers().Clear(0);
    world.camera->GetIntermediateRenderers().Clear(0);
    return 0;
}
