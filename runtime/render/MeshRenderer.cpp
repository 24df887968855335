/*
 * Draws the mesh of a game object, one entry at a time or many entries joined into batches. The
 * stored reference is resolved into m_CachedMesh by UpdateCachedMesh, which also links m_MeshNode
 * to that mesh so that its change and delete messages arrive here. Change messages and scale
 * changes set dirty flags, and RefreshMeshForRendering later decides between the cached mesh and a
 * private copy with a non-uniform scale worked into its vertices. RenderMultiple is installed as a
 * hook and splits consecutive entries into static runs, dynamic runs and single draws.
 */
#include "runtime/render/MeshRenderer.h"

#include "runtime/assets/UnloadUnusedAssets.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/render/MeshFilter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{
MeshRenderer* Receiver(Object* receiver)
{
    return static_cast<MeshRenderer*>(receiver);
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    Receiver(receiver)->OnTransformChanged(data.GetInt());
}

void OnDidModifyMeshBoundsMessage(Object* receiver, int, MessageData&)
{
    Receiver(receiver)->OnDidModifyMeshBounds();
}

void OnDidModifyMeshDeleteMessage(Object* receiver, int, MessageData&)
{
    Receiver(receiver)->OnDidModifyMeshDelete();
}

void OnDidModifyMeshMessage(Object* receiver, int, MessageData&)
{
    Receiver(receiver)->OnDidModifyMesh();
}

void TraverseMeshRenderer(Object& object, UnloadMarker& marker)
{
    auto& renderer = static_cast<MeshRenderer&>(object);
    marker.MarkObject(renderer.GetGameObjectPtr());
    for (const PPtr<Vanta::Material>& material : renderer.GetMaterials())
        marker.MarkInstanceID(material.GetInstanceID());
    marker.MarkInstanceID(renderer.GetStaticBatchRoot().GetInstanceID());
    marker.MarkInstanceID(renderer.GetLightProbeAnchor().GetInstanceID());
    marker.MarkInstanceID(renderer.GetSharedMesh().GetInstanceID());
}

bool ScaleMatricesEqual(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // Written as "not less than", so that a NaN element counts as different and the scaled copy is
    // made again.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a[i] - b[i]) < MeshRenderer::kScaleTolerance))
            return false;
    return true;
}

// The sub-mesh at the index, clamped to the mesh's sub-meshes (an empty record without any).
const SubMesh& SubMeshClamped(const Mesh& mesh, int index)
{
    static const SubMesh s_Empty;
    const int count = mesh.GetSubMeshCount();
    if (count == 0)
        return s_Empty;
    // With 3 sub-meshes, index 5 gives sub-mesh 2 and -1 gives sub-mesh 0.
    return mesh.GetSubMesh(std::clamp(index, 0, count - 1));
}

IndexBufferData IndexDataOf(const Mesh& mesh)
{
    IndexUploadData upload;
    mesh.GetIndexBufferData(upload);
    IndexBufferData data;
    data.indices = upload.indices;
    data.count = upload.count;
    return data;
}

void DrawSubMesh(VBO& vbo, const Mesh& mesh, int subsetIndex, const VertexChannelMap& channels)
{
    const SubMesh& sub = SubMeshClamped(mesh, subsetIndex);
    vbo.DrawVBO(channels, sub.firstByte, sub.indexCount, static_cast<GfxPrimitiveType>(sub.topology),
                sub.firstVertex, sub.vertexCount);
}

// Two limits apply: the vertex count alone, and the vertices times the number of channels asked
// for, one per set bit of the mask. 100 vertices with mask 0b1011 count as 300. Compressed streams
// and meshes without indices are left out.
bool CanUseDynamicBatching(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    return mesh.GetStreamCompression() == 0 && mesh.GetTotalIndexCount() > 0 &&
           vertexCount <= static_cast<uint32_t>(MeshRenderer::kDynamicBatchMaxVertices) &&
           vertexCount * static_cast<uint32_t>(std::popcount(channelMask)) <=
               static_cast<uint32_t>(MeshRenderer::kDynamicBatchMaxVertexChannels);
}

bool DynamicBatchingEnabled()
{
    const BuildSettings* settings = GetBuildSettings();
    return settings ? settings->GetEnableDynamicBatching() : true;
}

// The transform type of pre-transformed vertices: uniform scale becomes non-uniform so
// that the device renormalises normals.
int BatchedTransformType(int type)
{
    return (type & kScaleUniform) ? ((type & ~3) | kScaleNonUniform) : type;
}
} // namespace

MeshRenderer::MeshRenderer(MemoryLabel label, int mode) : Renderer(kRendererMesh, label, mode)
{
    m_MeshNode.SetOwner(this);
}

MeshRenderer::~MeshRenderer()
{
    FreeScaledMesh();
    // Taken off the mesh's receiver list before the node is destroyed with the renderer, so that
    // no message reaches it.
    m_MeshNode.Unlink();
}

void MeshRenderer::RegisterClass()
{
    RegisterClassRecordOf<MeshRenderer>("MeshRenderer", false);
}

void MeshRenderer::InitClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnDidModifyMeshBounds, &OnDidModifyMeshBoundsMessage, 0);
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnDidModifyMeshDeleteMessage, Mesh::kClassID);
    RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnDidModifyMeshMessage, 0);
    GetBatchRoutineHooks().meshRenderers = &MeshRenderer::RenderMultiple;
    RegisterUnloadTraversal(kClassID, &TraverseMeshRenderer);
}

void MeshRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Returns early when the mesh is still the same one, so the flag below is set here and not
    // left to it.
    UpdateCachedMesh();
    // Deactivation freed any scaled copy: a renderer woken under a non-uniform scale
    // makes it again.
    m_ScaledMeshDirty = true;
}

void MeshRenderer::Deactivate(int mode)
{
    Super::Deactivate(mode);
    FreeScaledMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    // Compares resolved pointers: handing over the mesh already in use changes nothing and
    // notifies nobody.
    if (mesh == m_CachedMesh)
        return;
    // Subset indices belong to the mesh being replaced. When no mesh was cached, as after a delete
    // message, they are kept.
    if (m_CachedMesh)
        ClearSubsetIndices();
    m_ScaledMeshDirty = true;
    m_MeshChanged = true;
    m_CachedMesh = mesh;
    BaseRenderer::SetTransformDirty();
    NotifySceneBoundsChanged();
    // Leaves the old mesh's list first, so that its messages stop; with no new mesh the node stays
    // unlinked.
    m_MeshNode.Unlink();
    if (mesh)
        mesh->AddMessageReceiver(m_MeshNode);
}

void MeshRenderer::FreeScaledMesh()
{
    if (!m_ScaledMesh)
        return;
    Mesh* scaled = m_ScaledMesh;
    // The member is cleared before the object is destroyed, so nothing that runs during
    // destruction finds a half-destroyed copy here.
    m_ScaledMesh = nullptr;
    DestroyObjectNow(scaled);
    m_ScaledMeshDirty = false;
}

// Picks the mesh to draw and brings the scaled copy up to date. m_CachedMesh must not be null
// here, as it is read without a test once the scale is non-uniform.
Mesh* MeshRenderer::RefreshMeshForRendering()
{
    m_ScaledMeshDirty = false;
    Transform* transform = GetRenderTransform();
    Matrix4x4f matrix;
    Matrix4x4f scale;
    float uniformScale = 1.0f;
    const ScaleKind kind =
        transform ? transform->GetLocalToWorldSplitScale(matrix, scale, uniformScale) : kScaleNone;
    // A copy is needed only for non-uniform scale, and making it needs vertex data in memory. In
    // the other cases a leftover copy is freed and the cached mesh is drawn.
    if (!(kind & kScaleNonUniform) || m_CachedMesh->GetVertexData().GetData() == nullptr)
    {
        FreeScaledMesh();
        m_MeshChanged = false;
        return m_CachedMesh;
    }
    // The copy is reused while the scale is the same within the tolerance and the mesh has not
    // changed. Otherwise the object stays and only its content is filled again.
    if (m_ScaledMesh && ScaleMatricesEqual(m_ScaledMeshScale, scale) && !m_MeshChanged)
        return m_ScaledMesh;
    if (!m_ScaledMesh)
    {
        auto* mesh = Object::ProduceAs<Mesh>(GetMemoryLabel(), 0);
        if (!mesh)
            return m_CachedMesh;
        mesh->Reset();
        mesh->PostLoad(4);
        mesh->SetHideFlags(13);
        m_ScaledMesh = mesh;
    }
    m_MeshChanged = false;
    m_ScaledMeshScale = scale;
    m_ScaledMesh->CopyTransformed(*m_CachedMesh, scale);
    return m_ScaledMesh;
}

void MeshRenderer::SetSubsetIndex(int index, int value)
{
    Renderer::SetSubsetIndex(index, value);
    FreeScaledMesh();
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& local = m_TransformInfo.localAABB;
    if (!m_CachedMesh)
    {
        local = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    // A mesh drawn on its own takes the box of the whole mesh. A static-batched renderer shares a
    // combined mesh, so it takes only the boxes of the sub-meshes it draws.
    if (!IsStaticBatched())
    {
        local = m_CachedMesh->GetLocalAABB();
        return;
    }
    if (GetMaterialCount() == 1)
    {
        local = SubMeshClamped(*m_CachedMesh, GetSubsetIndex(0)).localAABB;
        return;
    }
    // Reversed infinities let the first box replace both corners without a special case.
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f minimum(inf, inf, inf);
    Vector3f maximum(-inf, -inf, -inf);
    for (int i = 0; i < GetMaterialCount(); ++i)
    {
        const AABB& box = SubMeshClamped(*m_CachedMesh, GetSubsetIndex(i)).localAABB;
        const Vector3f low = box.GetMin();
        const Vector3f high = box.GetMax();
        minimum = Vector3f(std::min(minimum.x, low.x), std::min(minimum.y, low.y), std::min(minimum.z, low.z));
        maximum = Vector3f(std::max(maximum.x, high.x), std::max(maximum.y, high.y), std::max(maximum.z, high.z));
    }
    // Centre and half size: boxes from 0 to 1 and 3 to 5 on one axis give corners 0 and 5, centre
    // 2.5 and extent 2.5.
    local = AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

// Zero means not batched; RenderMultiple starts a static run only for a key other than zero and
// extends it only over equal keys.
int MeshRenderer::GetStaticBatchKey() const
{
    return IsStaticBatched() && m_CachedMesh ? m_CachedMesh->GetInstanceID() : 0;
}

int MeshRenderer::GetMeshSortKey() const
{
    return m_CachedMesh ? m_CachedMesh->GetInternalMeshID() : 0;
}

// ---------------------------------------------------------------------------
// Messages

void MeshRenderer::OnTransformChanged(int changeMask)
{
    if (changeMask & kTransformChangedScale)
        m_ScaledMeshDirty = true;
    SetTransformDirty();
}

void MeshRenderer::OnDidModifyMeshBounds()
{
    BaseRenderer::SetTransformDirty();
    NotifySceneBoundsChanged();
}

// Drops the raw pointer to the mesh being deleted. The reference in m_Mesh stays, so a later
// UpdateCachedMesh resolves it afresh.
void MeshRenderer::OnDidModifyMeshDelete()
{
    m_CachedMesh = nullptr;
}

void MeshRenderer::OnDidModifyMesh()
{
    // Needed besides the dirty flag: the scale may be the same as before, and without this
    // RefreshMeshForRendering would return the old copy.
    m_MeshChanged = true;
    m_ScaledMeshDirty = true;
    BaseRenderer::SetTransformDirty();
    NotifySceneBoundsChanged();
}

// ---------------------------------------------------------------------------
// Drawing

void MeshRenderer::Render(int subsetIndex, const VertexChannelMap& channels)
{
    Mesh* mesh = GetMeshForRendering();
    if (!mesh)
        return;
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    if (MaterialPropertyBlock* block = GetPropertyBlock())
        device->SetMaterialProperties(*block);
    // Only the source channels of the map are asked for. Null means nothing to draw, as for a mesh
    // whose stored data was refused on loading.
    VBO* vbo = mesh->GetSharedVBO(channels.GetSourceMask());
    if (!vbo)
        return;
    DrawSubMesh(*vbo, *mesh, subsetIndex, channels);
}

// Entries are taken in the order given and are never reordered, so how well they batch depends on
// the caller's sorting. The property block of the first entry is used for all of them, so they
// must agree on it.
void MeshRenderer::RenderMultiple(const BatchInstance* instances, size_t count, const VertexChannelMap& channels)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device || count == 0)
        return;
    auto rendererAt = [instances](size_t i) { return static_cast<MeshRenderer*>(instances[i].renderer); };

    MaterialPropertyBlock* block = rendererAt(0)->GetPropertyBlock();
    // Kept because a dynamic run leaves the built-in scale at 1, and each single draw puts this
    // value back.
    const float savedScale = device->GetBuiltinParamValues().GetScale().w;
    if (block)
        device->SetMaterialProperties(*block);
    const uint32_t mask = channels.GetSourceMask();
    const bool dynamicOn = DynamicBatchingEnabled();

    // One draw per entry of [begin, end).
    auto drawOneByOne = [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            MeshRenderer* renderer = rendererAt(i);
            Mesh* mesh = renderer->GetMeshForRendering();
            VBO* vbo = mesh ? mesh->GetSharedVBO(mask) : nullptr;
            if (!vbo)
                continue;
            if (block)
                device->SetMaterialProperties(*block);
            device->SetBuiltinScale(savedScale);
            device->SetWorldMatrixAndType(instances[i].matrix, instances[i].transformType);
            DrawSubMesh(*vbo, *mesh, instances[i].subMeshIndex, channels);
        }
    };

    size_t i = 0;
    while (i < count)
    {
        MeshRenderer* renderer = rendererAt(i);
        Mesh* mesh = renderer->GetMeshForRendering();
        VBO* vbo = mesh ? mesh->GetSharedVBO(mask) : nullptr;
        if (!vbo)
        {
            ++i;
            continue;
        }
        const int batchID = renderer->GetStaticBatchKey();
        // Channels both asked for and present: mask 0b0111 with mesh channels 0b1011 gives 0b0011.
        // Entries in a run must agree on this value.
        const uint32_t meshChannels = mesh->GetVBOChannelMask() & mask;
        const int type = instances[i].transformType;
        const SubMesh& sub = SubMeshClamped(*mesh, instances[i].subMeshIndex);
        const int topology = sub.topology;
        const bool strip = topology == kPrimitiveTriangleStrip;
        // Strips get extra indices for being joined into one: 1 for the first and 3 for each one
        // after it. Two strips of 4 count as 5 + 7 = 12.
        const uint32_t indices = sub.indexCount + (strip ? 1 : 0);

        if (batchID != 0)
        {
            // Static run: entries of the same combined mesh, buffer, type and topology.
            size_t end = i + 1;
            uint32_t total = indices;
            for (; end < count; ++end)
            {
                MeshRenderer* next = rendererAt(end);
                if (instances[end].transformType != type || next->GetStaticBatchKey() != batchID)
                    break;
                Mesh* nextMesh = next->GetMeshForRendering();
                if (!nextMesh)
                    break;
                const SubMesh& nextSub = SubMeshClamped(*nextMesh, instances[end].subMeshIndex);
                if (nextSub.topology != topology || nextMesh->GetSharedVBO(mask) != vbo ||
                    (nextMesh->GetVBOChannelMask() & mask) != meshChannels)
                    break;
                const uint32_t added = nextSub.indexCount + (strip ? 3 : 0);
                // Tested before adding, so the total may reach the limit but not pass it; the
                // entry that would pass it is left for the next pass of the outer loop.
                if (total + added > static_cast<uint32_t>(kStaticBatchIndexLimit))
                    break;
                total += added;
            }
            if (end - i >= 2 && mesh->GetTotalIndexCount() > 0)
            {
                const IndexBufferData indexData = IndexDataOf(*mesh);
                device->BeginStaticBatching(channels, static_cast<GfxPrimitiveType>(topology));
                for (size_t k = i; k < end; ++k)
                {
                    // The run was held to one batch key and one buffer, so the first entry's mesh
                    // serves all of it, as does its matrix below.
                    const SubMesh& entry = SubMeshClamped(*mesh, instances[k].subMeshIndex);
                    device->StaticBatchMesh(static_cast<int>(entry.firstVertex), static_cast<int>(entry.vertexCount),
                                            indexData, static_cast<int>(entry.firstByte),
                                            static_cast<int>(entry.indexCount));
                }
                device->EndStaticBatching(*vbo, instances[i].matrix, type, static_cast<int>(mesh->GetVBOChannelMask()));
                mesh->RecordRenderThreadUse(device->InsertCPUFence());
            }
            else
                drawOneByOne(i, end);
            i = end;
            continue;
        }

        // Line strips are excluded: joined into one strip, separate lines would be connected to
        // each other.
        if (dynamicOn && CanUseDynamicBatching(*mesh, mask, sub.vertexCount) &&
            indices < static_cast<uint32_t>(kDynamicBatchRunIndices) && topology != kPrimitiveLineStrip)
        {
            // Dynamic run: small meshes of one topology and channel set.
            size_t end = i + 1;
            uint32_t vertexTotal = sub.vertexCount;
            uint32_t indexTotal = indices;
            // The checks of a mesh and sub-mesh hold for the entries after it that draw
            // the same ones (instances of one mesh are the common case).
            const Mesh* checkedMesh = mesh;
            int checkedSubMesh = instances[i].subMeshIndex;
            // Points at a record held by the mesh, or at the static empty one, so it stays valid
            // from one pass to the next.
            const SubMesh* checkedSub = &sub;
            for (; end < count; ++end)
            {
                MeshRenderer* next = rendererAt(end);
                if (instances[end].transformType != type || next->IsStaticBatched())
                    break;
                Mesh* nextMesh = next->GetMeshForRendering();
                if (!nextMesh)
                    break;
                const bool checked = nextMesh == checkedMesh && instances[end].subMeshIndex == checkedSubMesh;
                const SubMesh& nextSub = checked ? *checkedSub : SubMeshClamped(*nextMesh, instances[end].subMeshIndex);
                if (!checked &&
                    (nextSub.topology != topology || !CanUseDynamicBatching(*nextMesh, mask, nextSub.vertexCount)))
                    break;
                const uint32_t nextIndices = nextSub.indexCount + (strip ? 3 : 0);
                // The vertex total has to stay below its limit, while the index total may equal
                // its own.
                if (vertexTotal + nextSub.vertexCount >= static_cast<uint32_t>(kDynamicBatchRunVertices) ||
                    indexTotal + nextIndices > static_cast<uint32_t>(kDynamicBatchRunIndices))
                    break;
                if (!checked &&
                    (!nextMesh->GetSharedVBO(mask) || (nextMesh->GetVBOChannelMask() & mask) != meshChannels))
                    break;
                checkedMesh = nextMesh;
                checkedSubMesh = instances[end].subMeshIndex;
                checkedSub = &nextSub;
                vertexTotal += nextSub.vertexCount;
                indexTotal += nextIndices;
            }
            if (end - i == 1)
                drawOneByOne(i, end);
            else if (vertexTotal != 0 && indexTotal != 0)
            {
                // The number of the fence inserted after this batch. Each mesh is marked with it
                // while its data is being handed over, so no other fence may be inserted in
                // between.
                const uint32_t fence = device->GetNextCPUFence();
                device->BeginDynamicBatching(channels, meshChannels, static_cast<int>(vertexTotal),
                                             static_cast<int>(indexTotal), static_cast<GfxPrimitiveType>(topology));
                int lastType = type;
                // One mesh's buffer data serves the entries after it that draw the same mesh.
                Mesh* dataMesh = nullptr;
                VertexBufferData vertexData;
                IndexBufferData indexData;
                const SubMesh* entrySub = nullptr;
                int entrySubMesh = 0;
                for (size_t k = i; k < end; ++k)
                {
                    Mesh* entryMesh = rendererAt(k)->GetMeshForRendering();
                    if (!entryMesh)
                        continue;
                    if (entryMesh != dataMesh)
                    {
                        entryMesh->GetVertexBufferData(meshChannels, vertexData);
                        indexData = IndexDataOf(*entryMesh);
                        entryMesh->RecordRenderThreadUse(fence);
                        dataMesh = entryMesh;
                        // The remembered record belongs to the previous mesh; the same sub-mesh
                        // index in this one is another record.
                        entrySub = nullptr;
                    }
                    if (!entrySub || instances[k].subMeshIndex != entrySubMesh)
                    {
                        entrySub = &SubMeshClamped(*entryMesh, instances[k].subMeshIndex);
                        entrySubMesh = instances[k].subMeshIndex;
                    }
                    const SubMesh& entry = *entrySub;
                    device->DynamicBatchMesh(instances[k].matrix, vertexData, static_cast<int>(entry.firstVertex),
                                             static_cast<int>(entry.vertexCount), indexData,
                                             static_cast<int>(entry.firstByte), static_cast<int>(entry.indexCount));
                    lastType = instances[k].transformType;
                }
                // The vertices were already placed by the entries' own matrices, so the scale is
                // neutral for this draw.
                device->SetBuiltinScale(1.0f);
                device->EndDynamicBatching(BatchedTransformType(lastType));
                device->InsertCPUFence();
            }
            i = end;
            continue;
        }

        // Reached when the entry fits neither kind of run, for example a mesh with too many
        // vertices.
        drawOneByOne(i, i + 1);
        ++i;
    }
}
