/*
 * Draws particle systems and keeps the bounds and mesh data that drawing needs. A system is drawn
 * together with its descendant systems that have no renderer of their own, and counting,
 * rotation-axis setup and bounds share one hierarchy walk to find them. Draw entry points first
 * wait for the simulation jobs, then count particles, and hand the counts to
 * BuildParticleGeometry. A batch is cut into groups that fit one dynamic vertex chunk, while a
 * system too large for a chunk is built without one. Meshes are cached as triangle lists, and a
 * deletion message from a mesh removes it from the cache.
 */
#include "runtime/particles/ParticleSystemRenderer.h"

#include "runtime/core/math/Intersection.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/vbo/DynamicVBO.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/ParticleGeometry.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/player/TriangleStrips.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// InitClass registers this for this renderer class with Mesh as the data type, which is what both
// unchecked casts rely on.
void OnMeshDeleteMessage(Object* receiver, int, MessageData& data)
{
    static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(reinterpret_cast<Mesh*>(data.data));
}

// The casts are unchecked, so the instance must hold a ParticleSystemRenderer.
ParticleSystemRenderer& RendererOf(const BatchInstance& instance)
{
    return *static_cast<ParticleSystemRenderer*>(static_cast<BaseRenderer*>(instance.renderer));
}

ParticleSystem* SystemOf(GameObject* gameObject)
{
    return gameObject ? static_cast<ParticleSystem*>(gameObject->FindComponentDerivedFrom(ParticleSystem::kClassID))
                      : nullptr;
}

// Calls visit(system) for the system and every descendant system drawn with it.
template <class Visit>
void WalkHierarchy(ParticleSystem& system, bool isRoot, Visit&& visit)
{
    // A descendant with its own renderer ends the walk here together with its whole subtree, as
    // that renderer draws it. The root is exempt because it normally has one.
    if (!isRoot && FindParticleSystemRenderer(system))
        return;
    visit(system, isRoot);
    Transform* transform = system.GetGameObject().GetTransformComponent();
    if (!transform)
        return;
    // The walk continues only through children that carry a system. A child without one hides any
    // systems below it.
    for (int k = 0; k < transform->GetChildrenCount(); ++k)
    {
        Transform* child = transform->GetChild(k);
        if (ParticleSystem* childSystem = child ? SystemOf(child->GetGameObjectPtr()) : nullptr)
            WalkHierarchy(*childSystem, false, visit);
    }
}
} // namespace

// Null means the system's game object has no particle renderer; WalkHierarchy takes that as the
// sign that an ancestor draws the system.
ParticleSystemRenderer* FindParticleSystemRenderer(ParticleSystem& system)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    return gameObject ? static_cast<ParticleSystemRenderer*>(
                            gameObject->FindComponentDerivedFrom(ParticleSystemRenderer::kClassID))
                      : nullptr;
}

ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, int mode)
    : Renderer(kRendererParticleSystem, label, mode)
{
    // Mesh messages arrive through these nodes, so each needs its owner before RefreshMeshCache
    // links it to a mesh.
    for (MeshUserNode& node : m_MeshUserNodes)
        node.SetOwner(this);
    for (DynamicArray<uint16_t>& indices : m_MeshIndices)
        indices.SetLabel(kMemDynamicArray);
    m_SceneFlag = false;
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // A mesh can outlive this renderer, and a node left linked would have it send messages to a
    // destroyed object.
    for (MeshUserNode& node : m_MeshUserNodes)
        node.Unlink();
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

void ParticleSystemRenderer::RegisterClass()
{
    RegisterClassRecordOf<ParticleSystemRenderer>("ParticleSystemRenderer", false);
}

void ParticleSystemRenderer::InitClass()
{
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnMeshDeleteMessage, Mesh::kClassID);
    // The batch routine is a plain function that stays installed for the process: the
    // class has no clean-up.
    GetBatchRoutineHooks().particleRenderers = &ParticleSystemRenderer::DrawParticleSystemBatch;
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = kParticleRenderBillboard;
    m_SortMode = kParticleSortNone;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    for (PPtr<Mesh>& mesh : m_Meshes)
        mesh = PPtr<Mesh>();
    m_LocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void ParticleSystemRenderer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    RefreshMeshCache();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated test also turns NaN into 0, since NaN fails every ordered comparison; a plain
    // "<= 0" would let it through.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    if (m_NormalDirection < 0.0f)
        m_NormalDirection = 0.0f;
    else
        m_NormalDirection = std::min(m_NormalDirection, 1.0f);
}

void ParticleSystemRenderer::SetMesh(int slot, PPtr<Mesh> mesh)
{
    if (slot < 0 || slot >= kMaxMeshes)
        return;
    m_Meshes[slot] = mesh;
}

// Looked up again on every call and null when the game object has no system, so callers test the
// result.
ParticleSystem* ParticleSystemRenderer::GetParticleSystem() const
{
    return SystemOf(GetGameObjectPtr());
}

// ---------------------------------------------------------------------------
// Mesh cache

void ParticleSystemRenderer::RefreshMeshCache()
{
    // Every old entry and link goes before any new one is made, so a mesh that is no longer
    // assigned cannot stay cached or keep sending messages.
    for (int j = 0; j < kMaxMeshes; ++j)
    {
        m_CachedMeshes[j] = nullptr;
        m_MeshUserNodes[j].Unlink();
        m_MeshIndices[j].Clear();
    }
    // Usable meshes are packed to the front: with only slots 0 and 2 usable they become entries 0
    // and 1. k never exceeds j, so it stays within the arrays.
    int k = 0;
    for (int j = 0; j < kMaxMeshes; ++j)
    {
        Mesh* mesh = m_Meshes[j].Get();
        if (!mesh || mesh->GetSubMeshCount() != 1)
            continue;
        m_CachedMeshes[k] = mesh;
        DynamicArray<uint16_t>& out = m_MeshIndices[k];
        const SubMesh& subMesh = mesh->GetSubMesh(0);
        const uint16_t* indices = mesh->GetSubMeshIndexData(0);
        const size_t bufferBytes = mesh->GetIndexBuffer().size();
        // Indices are 16-bit, hence the division by 2: a 24-byte buffer with firstByte 12 leaves
        // 6. Testing the offset first keeps the unsigned subtraction from wrapping when it lies
        // past the end.
        const size_t available = bufferBytes > subMesh.firstByte ? (bufferBytes - subMesh.firstByte) / 2 : 0;
        const uint32_t count = indices ? static_cast<uint32_t>(std::min<size_t>(subMesh.indexCount, available)) : 0;
        // Both topologies end up as a plain triangle list. A mesh with another topology still
        // takes an entry, but its index list stays empty.
        if (subMesh.topology == kMeshTriangles)
        {
            // An incomplete last triangle is dropped: 8 indices become 6.
            const uint32_t whole = count / 3 * 3;
            out.ResizeUninitialized(whole);
            // The copy runs only if the resize gave the full size, so it cannot write past a
            // smaller array.
            if (whole > 0 && out.Size() == whole)
                std::memcpy(out.Data(), indices, sizeof(uint16_t) * whole);
        }
        else if (subMesh.topology == kMeshTriangleStrip && count > 0)
        {
            const int triangles = CountStripTriangles(indices, static_cast<int>(count));
            const uint32_t size = 3u * static_cast<uint32_t>(std::max(triangles, 0));
            out.ResizeUninitialized(size);
            if (size > 0 && out.Size() == size)
                StripToTriangleList(indices, static_cast<int>(count), out.Data());
        }
        // A mesh assigned to several slots is linked through its first entry only, so it reports
        // its deletion to this renderer once.
        bool linked = false;
        for (int other = 0; other < k; ++other)
            linked = linked || m_CachedMeshes[other] == mesh;
        if (!linked)
            mesh->AddMessageReceiver(m_MeshUserNodes[k]);
        ++k;
    }
}

void ParticleSystemRenderer::OnMeshDeleted(Mesh* mesh)
{
    // The scan does not stop at the first match, because one mesh may fill several entries while
    // only one of them is linked. Entries are cleared in place, so gaps can remain between the
    // others.
    for (int j = 0; j < kMaxMeshes; ++j)
        if (m_CachedMeshes[j] == mesh)
        {
            m_CachedMeshes[j] = nullptr;
            m_MeshUserNodes[j].Unlink();
        }
}

// ---------------------------------------------------------------------------
// Hierarchy and bounds

uint32_t ParticleSystemRenderer::CountParticlesInHierarchy(ParticleSystem& system, bool isRoot)
{
    // Summed in 64 bits and capped at the largest signed 32-bit value, so a huge hierarchy cannot
    // wrap round to a small count.
    uint64_t total = 0;
    WalkHierarchy(system, isRoot, [&](ParticleSystem& s, bool) { total += s.GetParticleCount(); });
    return static_cast<uint32_t>(std::min<uint64_t>(total, 0x7FFFFFFFu));
}

// Both storages of each system are switched together, so live and staged particles carry the same
// data.
void ParticleSystemRenderer::EnableRotationAxesInHierarchy(ParticleSystem& system, bool isRoot)
{
    WalkHierarchy(system, isRoot, [](ParticleSystem& s, bool) {
        s.GetParticles().EnableAxisOfRotation();
        s.GetStagingParticles().EnableAxisOfRotation();
    });
}

void ParticleSystemRenderer::AccumulateHierarchyBounds(ParticleSystem& system, MinMaxBox& box, bool isRoot)
{
    // World-space systems come into the root renderer's space (a descendant has no
    // renderer of its own; the merged box is read in the root's).
    Vector3f position(0, 0, 0);
    // Without a renderer on the starting system the pose stays identity, and world-space bounds
    // pass through unrotated and unmoved.
    Quaternionf rotation = Quaternionf::identity();
    if (ParticleSystemRenderer* renderer = FindParticleSystemRenderer(system))
        if (Transform* transform = renderer->GetGameObject().GetTransformComponent())
            transform->GetPositionAndRotation(position, rotation);
    WalkHierarchy(system, isRoot, [&](ParticleSystem& s, bool root) {
        // The state keeps a min/max box: read as centre and extent it would place the
        // bounds beside the particles, so it is converted.
        const ParticleSystemRunState& state = s.GetState();
        // For example, a minimum of 2 and a maximum of 6 on an axis give centre 4 and half-size 2.
        AABB bounds((state.boundsMin + state.boundsMax) * 0.5f, (state.boundsMax - state.boundsMin) * 0.5f);
        if (!s.GetSettings().moveWithTransform)
            bounds = InverseTransformAABBByPose(bounds, position, rotation);
        const Vector3f lo = bounds.GetMin(), hi = bounds.GetMax();
        // The root is visited first and overwrites the box, so its previous content does not
        // matter. Descendants only widen it; when the walk starts with isRoot false, the caller
        // must pass a box that is already valid.
        if (root)
        {
            box.min = Vector3f(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::min(lo.z, hi.z));
            box.max = Vector3f(std::max(lo.x, hi.x), std::max(lo.y, hi.y), std::max(lo.z, hi.z));
            return;
        }
        box.min = Vector3f(std::min({box.min.x, lo.x, hi.x}), std::min({box.min.y, lo.y, hi.y}),
                           std::min({box.min.z, lo.z, hi.z}));
        box.max = Vector3f(std::max({box.max.x, lo.x, hi.x}), std::max({box.max.y, lo.y, hi.y}),
                           std::max({box.max.z, lo.z, hi.z}));
    });
}

// The box is only stored here; UpdateLocalAABB copies it into the transform info when that is next
// refreshed.
void ParticleSystemRenderer::SetLocalBounds(const AABB& bounds)
{
    m_LocalBounds = bounds;
    SetInSceneList(true);
    NotifySceneBoundsChanged();
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    GetWritableTransformInfo().localAABB = m_LocalBounds;
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    Transform* transform = GetRenderTransform();
    if (!transform)
        return;
    TransformInfo& info = GetWritableTransformInfo();
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // The matrix holds position and rotation only. The transform's scale is left out, which
    // matches the inverse scale of 1 set below.
    info.worldMatrix.SetTR(position, rotation);
    info.transformType = 0;
    info.invScale = 1.0f;
    // Has to precede the next line, which derives the world box from the local box written here.
    UpdateLocalAABB();
    info.worldAABB = TransformAABBByPose(info.localAABB, position, rotation);
}

void ParticleSystemRenderer::UpdateRenderer()
{
    if (GetParticleSystem())
    {
        // The flag is set before the base class update runs, and it is cleared when the game
        // object has no system.
        m_SceneFlag = true;
        SetBoundsDirty();
    }
    else
        m_SceneFlag = false;
    Super::UpdateRenderer();
}

// ---------------------------------------------------------------------------
// Drawing

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->OnBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->OnBecameInvisible();
}

void ParticleSystemRenderer::Render(int, const VertexChannelMap& channels)
{
    // Jobs change particle counts, so they must finish before anything is counted or read.
    ParticleSystem::SyncJobs();
    ParticleSystem* system = GetParticleSystem();
    if (!system || !GetCameraRegistry().GetCurrentCamera())
        return;
    const uint32_t total = CountParticlesInHierarchy(*system, true);
    if (total == 0)
        return;
    BuildParticleGeometry(*system, *this, channels, nullptr, total);
}

void ParticleSystemRenderer::DrawParticleSystemBatch(const BatchInstance* instances, size_t count,
                                                     const VertexChannelMap& channels)
{
    ParticleSystem::SyncJobs();
    if (count == 0)
        return;
    // The open group is [start, i) and sum is its particle count. With a limit of 100, counts of
    // 60, 30 and 50 give one group of 90 and a second of 50.
    size_t start = 0, i = 0;
    uint32_t sum = 0;
    while (i < count)
    {
        ParticleSystem* system = RendererOf(instances[i]).GetParticleSystem();
        if (!system)
        {
            ++i; // stays inside the group and draws nothing
            continue;
        }
        const uint32_t c = CountParticlesInHierarchy(*system, true);
        if (sum + c <= kMaxParticlesPerChunk)
        {
            sum += c;
            ++i;
            continue;
        }
        // The open group is drawn without this entry, and i stays put. On the next pass sum is 0,
        // so the entry either opens the new group or proves too large by itself.
        if (sum != 0)
        {
            DrawGroup(instances + start, i - start, sum, channels);
            sum = 0;
            start = i;
            continue; // this entry again, in the new group
        }
        // Too large even for an empty group, so it is drawn alone. Entries between start and i add
        // no particles, since sum is 0, and can be passed over.
        DrawGroup(instances + i, 1, c, channels);
        start = ++i;
    }
    // Draws the group still open when the loop ends; a group without particles is skipped.
    if (start < count && sum > 0)
        DrawGroup(instances + start, count - start, sum, channels);
}

void ParticleSystemRenderer::DrawGroup(const BatchInstance* instances, size_t count, uint32_t particleCount,
                                       const VertexChannelMap& channels)
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device || count == 0 || !GetCameraRegistry().GetCurrentCamera())
        return;
    // One property block serves the whole group, taken from its first instance.
    if (MaterialPropertyBlock* block = RendererOf(instances[0]).GetPropertyBlock())
        device->SetMaterialProperties(*block);
    Matrix4x4f saved;
    std::memcpy(saved.GetPtr(), device->GetViewMatrix(), sizeof(float) * 16);
    DynamicVBO& vbo = device->GetDynamicVBO();
    // Stays null for a group above the chunk limit, which the batch routine forms only from a
    // single instance.
    uint8_t* chunk = nullptr;
    if (particleCount <= kMaxParticlesPerChunk)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        // Four vertices per particle and no indices, as the chunk is drawn as quads. If no chunk
        // is available, the group is not drawn.
        if (!vbo.GetChunk(kParticleQuadChannels, 4 * particleCount, 0, kDynamicQuads, &vertices, &indices))
            return;
        chunk = static_cast<uint8_t*>(vertices);
    }
    uint32_t written = 0;
    for (size_t k = 0; k < count; ++k)
    {
        ParticleSystemRenderer& renderer = RendererOf(instances[k]);
        ParticleSystem* system = renderer.GetParticleSystem();
        if (!system)
            continue;
        const uint32_t c = CountParticlesInHierarchy(*system, true);
        // Counts cannot change between the grouping and here (main thread, jobs synced);
        // a chunk never receives more than it was sized for.
        if (c == 0 || (chunk && written + c > particleCount))
            continue;
        // Systems are laid back to back: after one of 60 particles the next starts 60 quads into
        // the chunk.
        BuildParticleGeometry(*system, renderer, channels, chunk ? chunk + size_t(written) * kParticleBytesPerQuad : nullptr,
                              c);
        written += c;
    }
    // Without a chunk there is nothing to submit here, and the view matrix has not been changed
    // yet.
    if (!chunk)
        return;
    // Quads a build could not fill (a system with nothing to draw) are drawn degenerate.
    if (written < particleCount)
        std::memset(chunk + size_t(written) * kParticleBytesPerQuad, 0,
                    size_t(particleCount - written) * kParticleBytesPerQuad);
    // The release takes the same vertex count as the request, and comes before the draw.
    vbo.ReleaseChunk(4 * particleCount, 0);
    const Matrix4x4f identity = Matrix4x4f::Identity();
    // The chunk is drawn with an identity view, so its vertices must already include the view
    // transform. The saved matrix is put back afterwards for later draws.
    device->SetViewMatrix(identity.GetPtr());
    vbo.DrawChunk(channels);
    // Only a real merge of two or more instances counts as batching. Each particle is two
    // triangles and four vertices, so 50 particles report 100 and 200.
    if (count >= 2)
        device->AddBatchingStats(static_cast<int>(2 * particleCount), static_cast<int>(4 * particleCount),
                                 static_cast<int>(count));
    device->SetViewMatrix(saved.GetPtr());
}
