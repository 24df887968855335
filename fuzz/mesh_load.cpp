// Meshes read from damaged or hostile bytes: the bytes are read as a stored mesh,
// awakened on the recording device, and every sub-mesh is drawn from the mesh's vertex
// buffer; a transformed copy and a copy through memory are made and drawn the same way.
// Then mesh renderers draw the mesh: each sub-mesh alone (plain and under a non-uniform
// scale, through the renderer's scaled copy) and runs of renderers through the renderer
// batch (dynamic batches, and static batches of the mesh's sub-meshes).
// What reaches the buffer is checked as a driver would read it: every stream inside the
// uploaded vertex bytes, every drawn index inside the uploaded indices and below the
// vertex count. A violation aborts.
//
// Input: the stored mesh (seeds: the quad fixture of the mesh tests and its hostile forms).
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
Mesh* NewMesh()
{
    return static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// What a driver would read for one draw of the buffer's last uploads.
void CheckDraw(const gfx_test::RecordingVBO& vbo, const gfx_test::RecordingVBO::Draw& draw)
{
    Require(!vbo.vertexUploads.empty() && !vbo.indexUploads.empty());
    const auto& vertices = vbo.vertexUploads.back();
    const std::vector<uint16_t>& indices = vbo.indexUploads.back();
    const uint64_t vertexCount = static_cast<uint64_t>(std::max(vertices.layout.vertexCount, 0));
    for (const StreamInfo& stream : vertices.layout.streams)
        if (stream.channelMask != 0)
            Require(stream.offset + stream.stride * vertexCount <= vertices.bytes.size());
    Require(draw.firstIndexByte % 2 == 0 || draw.indexCount == 0);
    Require(draw.firstIndexByte / 2 + static_cast<uint64_t>(draw.indexCount) <= indices.size());
    for (uint32_t i = 0; i < draw.indexCount; ++i)
        Require(indices[draw.firstIndexByte / 2 + i] < vertexCount);
    Require(static_cast<uint64_t>(draw.firstVertex) + draw.vertexCount <= vertexCount);
}

// Each sub-mesh drawn as a renderer does: the buffer for the channels, the sub-mesh
// index clamped to the last one.
void DrawEverySubMesh(Mesh& mesh)
{
    const VertexChannelMap channels;
    for (int s = 0; s <= mesh.GetSubMeshCount(); ++s)
    {
        VBO* vbo = mesh.GetSharedVBO(kChannelBitsAll);
        if (!vbo || mesh.GetSubMeshCount() == 0)
            return;
        const SubMesh& sub = mesh.GetSubMesh(std::min(s, mesh.GetSubMeshCount() - 1));
        auto* recording = static_cast<gfx_test::RecordingVBO*>(vbo);
        recording->DrawVBO(channels, sub.firstByte, sub.indexCount, static_cast<GfxPrimitiveType>(sub.topology),
                           sub.firstVertex, sub.vertexCount);
        CheckDraw(*recording, recording->draws.back());
        recording->draws.clear();
    }
}
// The draws the renderers made on the mesh's buffer (and a scaled copy's) checked as a
// driver would read them; combined static-batch draws read their own index list.
void CheckRecordedDraws(VBO* vbo)
{
    if (!vbo)
        return;
    auto* recording = static_cast<gfx_test::RecordingVBO*>(vbo);
    for (const gfx_test::RecordingVBO::Draw& draw : recording->draws)
    {
        if (!draw.indices.empty())
        {
            Require(!recording->vertexUploads.empty());
            const int32_t vertexCount = recording->vertexUploads.back().layout.vertexCount;
            for (uint16_t index : draw.indices)
                Require(index < vertexCount);
            continue;
        }
        CheckDraw(*recording, draw);
    }
    recording->draws.clear();
}

MeshRenderer* AddRenderer(Mesh& mesh, std::vector<GameObject*>& objects)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("fuzz");
    objects.push_back(gameObject);
    auto* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    renderer->Reset();
    gameObject->AddComponentInternal(renderer);
    gameObject->Activate();
    renderer->SetSharedMesh(&mesh);
    return renderer;
}

void DrawThroughRenderers(Mesh& mesh)
{
    std::vector<GameObject*> objects;
    VertexChannelMap channels;
    for (int c = 0; c < kShaderChannelCount; ++c)
        channels.Bind(static_cast<ShaderChannel>(c), VertexChannelMap::DefaultTargetForChannel(c));
    const int subMeshes = mesh.GetSubMeshCount();

    // Each sub-mesh alone (one past the last clamps), plain and scaled.
    MeshRenderer* single = AddRenderer(mesh, objects);
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int s = -1; s <= subMeshes; ++s)
            single->Render(s, channels);
        CheckRecordedDraws(mesh.GetExistingVBO());
        if (Mesh* scaled = single->GetScaledMesh())
            CheckRecordedDraws(scaled->GetExistingVBO());
        single->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(2, 1, 1));
    }

    // Runs through the renderer batch: plain renderers (dynamic batches), then renderers
    // statically batched over the mesh's sub-meshes.
    std::vector<MeshRenderer*> plain;
    std::vector<MeshRenderer*> batched;
    for (int s = 0; s < std::min(subMeshes, 4) + 1; ++s)
    {
        plain.push_back(AddRenderer(mesh, objects));
        MeshRenderer* renderer = AddRenderer(mesh, objects);
        renderer->SetMaterialCount(1);
        renderer->SetSubsetIndex(0, s);
        batched.push_back(renderer);
    }
    for (const std::vector<MeshRenderer*>* run : {&plain, &batched})
    {
        BatchRenderer batch;
        const Matrix4x4f identity = Matrix4x4f::Identity();
        for (MeshRenderer* renderer : *run)
            batch.Add(renderer, renderer->GetSubsetIndex(0), &channels, identity.m_Data, 0);
        batch.Flush();
        CheckRecordedDraws(mesh.GetExistingVBO());
    }

    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        DestroyObjectImmediate(*it);
    Renderer::ClearPendingRenderers();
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

    Mesh* mesh = NewMesh();
    serialize_test::ReadFromBytes(*mesh, std::vector<uint8_t>(data, data + size));
    mesh->PostLoad(0);
    DrawEverySubMesh(*mesh);
    DrawThroughRenderers(*mesh);

    // A non-uniformly scaled copy, as a renderer makes one.
    Matrix4x4f scale;
    for (int i = 0; i < 16; ++i)
        scale.m_Data[i] = i % 5 == 0 ? 1.0f : 0.0f;
    scale.m_Data[0] = 2.0f;
    Mesh* scaled = NewMesh();
    scaled->CopyTransformed(*mesh, scale);
    DrawEverySubMesh(*scaled);

    // A copy through memory, awakened again.
    Mesh* copy = NewMesh();
    serialize_test::ReadFromBytes(*copy, serialize_test::WriteToBytes(*mesh, kTransferCopyThroughMemory),
                                  kTransferCopyThroughMemory);
    copy->PostLoad(0);
    DrawEverySubMesh(*copy);

    DestroyObjectNow(copy);
    DestroyObjectNow(scaled);
    DestroyObjectNow(mesh);
    Require(s_Device->GetVBOCount() == 0);
    return 0;
}
