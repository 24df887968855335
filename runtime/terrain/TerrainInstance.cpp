/*
 * Builds, looks up, refreshes and deletes the set of heightmap, tree and detail renderers that
 * each camera uses for this terrain. The current camera is the key into m_Renderers, and each full
 * lookup stamps the entry with the frame count so that idle entries can age out. Asset changes
 * either act at once or gather as bits in m_PendingChanges until ApplyPendingChanges spends them
 * on every entry, while tree edits, density and lightmap changes go straight to the entries. A
 * pointer to an entry holds only until the vector next grows, shrinks or is flushed.
 */
#include "runtime/terrain/TerrainInstance.h"

#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/terrain/DetailRenderer.h"
#include "runtime/terrain/TerrainRenderer.h"
#include "runtime/terrain/TreeRenderer.h"

namespace
{
int32_t CurrentFrame()
{
    TimeManager* time = GetTimeManager();
    return time ? time->GetFrameCount() : 0;
}

Camera* CurrentCamera()
{
    CameraRegistry* registry = GetCameraRegistryPtr();
    return registry ? registry->GetCurrentCamera() : nullptr;
}
} // namespace

TerrainInstance::TerrainInstance(GameObject* gameObject) : m_GameObject(gameObject)
{
}

TerrainInstance::~TerrainInstance()
{
    Flush();
}

int TerrainInstance::GetLayer() const
{
    return m_GameObject ? static_cast<int>(m_GameObject->GetLayer()) : 0;
}

Vector3f TerrainInstance::GetPosition() const
{
    Transform* transform = m_GameObject ? m_GameObject->GetTransformComponent() : nullptr;
    return transform ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void TerrainInstance::AddUser()
{
    // Acts on whatever data is set at the time of the call. SetTerrainData does not move the
    // registration, so RemoveUser has to run while the old data is still set.
    if (TerrainData* data = GetTerrainData())
        data->AddUser(m_GameObject);
}

void TerrainInstance::RemoveUser()
{
    if (TerrainData* data = GetTerrainData())
        data->RemoveUser(m_GameObject);
}

// Leaves the entry in the vector with null renderers, so the caller must drop it before anything
// walks the list again.
void TerrainInstance::DestroyEntry(CameraRenderers& entry)
{
    delete entry.treeRenderer;
    delete entry.heightmapRenderer;
    delete entry.detailRenderer;
    entry.treeRenderer = nullptr;
    entry.heightmapRenderer = nullptr;
    entry.detailRenderer = nullptr;
}

void TerrainInstance::Flush()
{
    for (CameraRenderers& entry : m_Renderers)
        DestroyEntry(entry);
    // Swapping with an empty temporary also gives back the vector's storage, which clear() would
    // keep.
    std::vector<CameraRenderers>().swap(m_Renderers);
}

void TerrainInstance::GarbageCollectRenderers()
{
    // Unsigned arithmetic keeps the age right even when the frame counter wraps. An entry last
    // used in frame 10 has age 100 in frame 110 and stays; in frame 111 its age is 101 and it
    // goes.
    const uint32_t now = static_cast<uint32_t>(CurrentFrame());
    for (size_t i = 0; i < m_Renderers.size();)
    {
        CameraRenderers& entry = m_Renderers[i];
        if (entry.camera && now - static_cast<uint32_t>(entry.lastUsedFrame) <= kUnusedFramesKept)
        {
            ++i;
            continue;
        }
        DestroyEntry(entry);
        // Erasing moves the next entry into slot i, so i is not advanced on this path.
        m_Renderers.erase(m_Renderers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void TerrainInstance::ApplyPendingChanges()
{
    const int flags = m_PendingChanges;
    for (CameraRenderers& entry : m_Renderers)
    {
        if (flags & kTerrainDelayedHeightmapUpdate)
            entry.heightmapRenderer->ReloadPrecomputedError();
        // Both flags share one test, so a heightmap change that comes together with a tree change
        // reloads the trees once.
        if (flags & (kTerrainHeightmapChanged | kTerrainTreeInstancesChanged))
            entry.treeRenderer->ReloadTrees();
        if (flags & kTerrainHeightmapChanged)
        {
            entry.detailRenderer->ReloadAllDetails();
            entry.heightmapRenderer->ReloadHeightmap();
        }
    }
    m_PendingChanges = 0;
}

CameraRenderers* TerrainInstance::GetRenderersForCurrentCamera()
{
    Camera* camera = CurrentCamera();
    // The mask holds one bit per layer: a terrain on layer 5 needs bit 32 to be set.
    if (!camera || !(camera->GetCullingMask() & (1u << GetLayer())))
        return nullptr;
    const int32_t now = CurrentFrame();
    for (CameraRenderers& entry : m_Renderers)
        if (entry.camera == camera)
        {
            // A renderer whose terrain data no longer resolves makes all entries stale, since they
            // draw the same terrain. Flush empties the vector being walked, so the break must
            // follow at once; control then goes on to build a new entry, or returns null without
            // data.
            if (entry.heightmapRenderer->GetTerrainData())
            {
                entry.lastUsedFrame = now;
                return &entry;
            }
            Flush();
            break;
        }
    TerrainData* data = GetTerrainData();
    if (!data)
        return nullptr;
    const Vector3f position = GetPosition();
    CameraRenderers entry;
    entry.camera = camera;
    // The renderers take the position as it is now and are not told of later moves, so a moved
    // terrain needs a Flush before this lookup.
    entry.heightmapRenderer = new TerrainRenderer(data->GetInstanceID(), position, m_LightmapIndex);
    entry.treeRenderer = new TreeRenderer(data->GetTreeDatabase(), position, m_LightmapIndex);
    entry.detailRenderer = new DetailRenderer(data->GetInstanceID(), position, m_LightmapIndex);
    entry.lastUsedFrame = now;
    m_Renderers.push_back(entry);
    return &m_Renderers.back();
}

// Unlike the full lookup this does not stamp lastUsedFrame, so being asked for as a neighbour does
// not keep an entry alive.
TerrainRenderer* TerrainInstance::GetTerrainRendererForCurrentCamera()
{
    Camera* camera = CurrentCamera();
    if (!camera || !(camera->GetCullingMask() & (1u << GetLayer())))
        return nullptr;
    for (CameraRenderers& entry : m_Renderers)
        if (entry.camera == camera)
            return entry.heightmapRenderer;
    return nullptr;
}

void TerrainInstance::OnTerrainChanged(int flags)
{
    if (flags & kTerrainRemoveDirtyDetailsImmediately)
        for (CameraRenderers& entry : m_Renderers)
            entry.detailRenderer->RemoveDirtyDetails();
    if (flags & kTerrainFlushEverythingImmediately)
    {
        // The flags of this call are not recorded, because no entry is left that would need a
        // reload.
        Flush();
        return;
    }
    // Bits are merged, so the same change reported ten times before a culling pass costs one
    // reload.
    m_PendingChanges |= flags;
}

void TerrainInstance::ApplyDelayedHeightmapModification()
{
    TerrainData* data = GetTerrainData();
    if (!data)
        return;
    std::vector<int> patches;
    data->GetHeightmap().RecomputeInvalidPatches(patches);
    // No recomputed patches means the heights are as before, so trees and renderers are left
    // alone.
    if (patches.empty())
        return;
    data->GetTreeDatabase().RecalculateTreePositions();
    for (CameraRenderers& entry : m_Renderers)
    {
        entry.heightmapRenderer->ReloadPrecomputedError();
        entry.heightmapRenderer->ReloadBounds();
        entry.detailRenderer->ReloadAllDetails();
    }
}

void TerrainInstance::AddTreeInstance(const TreeInstance& tree)
{
    TerrainData* data = GetTerrainData();
    if (!data)
        return;
    TreeDatabase& trees = data->GetTreeDatabase();
    // Must be read before AddTree, after which the list is no longer empty. The first tree gets a
    // newly built tree renderer; later ones are injected into the existing one.
    const bool wasEmpty = trees.GetInstances().empty();
    if (!trees.AddTree(tree))
        return;
    for (CameraRenderers& entry : m_Renderers)
    {
        if (wasEmpty)
        {
            delete entry.treeRenderer;
            entry.treeRenderer = new TreeRenderer(trees, GetPosition(), m_LightmapIndex);
        }
        else
            entry.treeRenderer->InjectTree();
    }
}

void TerrainInstance::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    TerrainData* data = GetTerrainData();
    if (!data)
        return;
    if (data->GetTreeDatabase().RemoveTrees(position, radius, prototypeIndex) > 0)
        for (CameraRenderers& entry : m_Renderers)
            entry.treeRenderer->ReloadTrees();
}

float TerrainInstance::SampleHeight(const Vector3f& position) const
{
    TerrainData* data = GetTerrainData();
    if (!data)
        return 0.0f;
    const Heightmap& heightmap = data->GetHeightmap();
    const Vector3f origin = GetPosition();
    const Vector3f size = heightmap.GetSize();
    // Turns the world position into a fraction of the terrain's size. With origin -32 and size 64,
    // x = 0 gives 32 / 64 = 0.5.
    const float u = (position.x - origin.x) / size.x;
    const float v = (position.z - origin.z) / size.z;
    return heightmap.GetInterpolatedHeight(u, v);
}

void TerrainInstance::SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right,
                                   TerrainInstance* bottom)
{
    // The links are one-way and not owned: the neighbours' own links have to be set by separate
    // calls.
    m_Left = left;
    m_Top = top;
    m_Right = right;
    m_Bottom = bottom;
}

void TerrainInstance::SetLightmapIndex(int index)
{
    // Stored as well as passed on, since entries built later take the index from here.
    m_LightmapIndex = index;
    for (CameraRenderers& entry : m_Renderers)
    {
        entry.heightmapRenderer->SetLightmapIndex(index);
        entry.treeRenderer->SetLightmapIndex(index);
        entry.detailRenderer->SetLightmapIndex(index);
    }
}

void TerrainInstance::SetDetailObjectDensity(float density)
{
    // The negated test also catches NaN, which becomes 0, so the comparison below never sees NaN.
    // Setting 1.5 while the density is 1 clamps to 1 and reloads nothing.
    const float clamped = !(density > 0.0f) ? 0.0f : (density > 1.0f ? 1.0f : density);
    const bool changed = clamped != m_DetailObjectDensity;
    m_DetailObjectDensity = clamped;
    if (changed)
        for (CameraRenderers& entry : m_Renderers)
            entry.detailRenderer->ReloadAllDetails();
}
