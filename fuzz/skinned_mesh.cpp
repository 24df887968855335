// Skinned meshes from damaged or hostile bytes: the bytes are read as a stored mesh
// (plain or compressed, with skin and blend shapes) and awakened on the recording
// device; a skinned renderer with bones and blend-shape weights taken from the input's
// leading bytes draws it, and the frame's skinning pass skins it into the renderer's
// buffer, whose mapped stream is exactly the size the buffer was given (ASan reports a
// write past it). Bounds from the bones are computed on the way.
//
// Input: 16 bytes of renderer settings (quality, bone count, offscreen flag, then three
// blend-shape weights as bytes), then the stored mesh (seeds: the mesh_load seeds).
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/SkinnedMeshRenderer.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr size_t kSettingsBytes = 16;

Mesh* NewMesh()
{
    return static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

GameObject* NewObject(std::vector<GameObject*>& objects, const Vector3f& position)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("fuzz");
    objects.push_back(gameObject);
    gameObject->GetTransformComponent()->SetPosition(position);
    gameObject->Activate();
    return gameObject;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static gfx_test::RecordingGfxDevice* s_Device = [] {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterRenderClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole(); // damaged meshes are reported
        auto* device = new gfx_test::RecordingGfxDevice();
        SetCurrentGfxDevice(device);
        return device;
    }();
    s_Device->calls.clear();
    if (size < kSettingsBytes)
        return 0;
    const uint8_t* settings = data;

    Mesh* mesh = NewMesh();
    serialize_test::ReadFromBytes(*mesh, std::vector<uint8_t>(data + kSettingsBytes, data + size));
    mesh->PostLoad(0);

    std::vector<GameObject*> objects;
    GameObject* gameObject = NewObject(objects, Vector3f(0, 0, 0));
    auto* renderer =
        static_cast<SkinnedMeshRenderer*>(Object::Produce(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, 0));
    renderer->Reset();
    gameObject->AddComponentInternal(renderer);
    renderer->SetQuality(static_cast<int8_t>(settings[0]));
    renderer->SetUpdateWhenOffscreen(settings[2] & 1);
    DynamicArray<PPtr<Transform>> bones{kMemRenderer};
    const int boneCount = settings[1] % 40;
    for (int i = 0; i < boneCount; ++i)
    {
        GameObject* bone = NewObject(objects, Vector3f(float(i), float(settings[3 + i % 13] % 7), 0));
        bones.PushBack(PPtr<Transform>(bone->GetTransformComponent()));
    }
    renderer->SetBones(bones);
    renderer->SetMesh(PPtr<Mesh>(mesh));
    for (int i = 0; i < 3; ++i)
        renderer->SetBlendShapeWeight(i, float(settings[3 + i]));
    renderer->PostLoad(0);
    renderer->UpdateTransformInfo();

    // Visible: drawn (skinned at once), then skinned by the frame's pass into a buffer
    // mapped at exactly the size of what was uploaded.
    renderer->OnBecameVisibleHandler();
    const VertexChannelMap channels;
    renderer->Render(0, channels);
    if (auto* vbo = static_cast<gfx_test::RecordingVBO*>(renderer->GetVertexBuffer()))
    {
        const VertexData& vertexData = mesh->GetVertexData();
        const uint32_t stride = vertexData.GetStream(0).stride;
        vbo->mappable.assign(size_t(stride) * vertexData.GetVertexCount(), 0);
        vbo->mappableStride = stride;
        SkinnedMeshRenderer::RunSkinningForAll(1);
        renderer->Render(1, channels);
        vbo->mappable.clear();
    }

    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        DestroyObjectImmediate(*it);
    Renderer::ClearPendingRenderers();
    DestroyObjectNow(mesh);
    return 0;
}
