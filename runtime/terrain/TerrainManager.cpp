/*
 * Keeps the list of enabled terrains and runs the per-camera pass that prepares, links and draws
 * them. CullAllTerrains takes the current camera from the registry, gathers the terrains its mask
 * allows in m_Visible and works through them in steps, while the renderers themselves belong to
 * each TerrainInstance. Terrains are held as plain pointers, so one must be taken out with
 * RemoveTerrain before it is destroyed. The single manager is made and published by
 * InitializeTerrainManager and withdrawn by CleanupTerrainManager.
 */
#include "runtime/terrain/TerrainManager.h"

#include "runtime/objects/GameObject.h"
#include "runtime/player/EngineModules.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/shaders/Material.h"
#include "runtime/terrain/DetailRenderer.h"
#include "runtime/terrain/TerrainInstance.h"
#include "runtime/terrain/TerrainRenderer.h"
#include "runtime/terrain/TreeRenderer.h"

#include <algorithm>
#include <limits>

namespace
{
TerrainManager* g_Manager = nullptr;

bool Draws(const TerrainInstance& terrain, int flag)
{
    return (terrain.GetEditorRenderFlags() & flag) != 0;
}

// Null stands both for no neighbour and for a neighbour that has no renderer for this camera, for
// example because its layer is masked out.
TerrainRenderer* RendererOf(TerrainInstance* terrain)
{
    return terrain ? terrain->GetTerrainRendererForCurrentCamera() : nullptr;
}
} // namespace

kit::HeightField* TerrainManager::GetHeightField(Heightmap& heightmap)
{
    return heightmap.GetHeightField();
}

int TerrainManager::GetMaterialIndex(Heightmap& heightmap)
{
    return heightmap.GetMaterialIndex();
}

Vector3f TerrainManager::GetTerrainSize(Heightmap& heightmap)
{
    return heightmap.GetSize();
}

// Gives the height with the terrain's own y added, unlike TerrainInstance::SampleHeight, and
// refuses points outside the rectangle instead of clamping them. The output is written only on
// success.
bool TerrainManager::GetInterpolatedHeight(Object* object, const Vector3f& terrainPosition,
                                           const Vector3f& worldPosition, float& height)
{
    // The class check has to come before the cast, since callers may pass an object of another
    // type.
    if (!object || !Object::IsDerivedFrom(object->GetClassID(), TerrainData::kClassID))
        return false;
    const Heightmap& heightmap = static_cast<TerrainData*>(object)->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    const float u = (worldPosition.x - terrainPosition.x) * (1.0f / size.x);
    // NaN fails both range tests, so it needs its own: u != u is true only for NaN. A size of 0
    // with the point on the origin gives 0 * infinity, which is NaN.
    if (u > 1.0f || u < 0.0f || u != u)
        return false;
    const float v = (worldPosition.z - terrainPosition.z) * (1.0f / size.z);
    if (v > 1.0f || v < 0.0f || v != v)
        return false;
    height = terrainPosition.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

// Works in separate loops because each step needs the one before it finished for all visible
// terrains: levels of detail are set up first, then neighbours are linked, then levels are matched
// across the borders, and only then is anything drawn.
void TerrainManager::CullAllTerrains(int cullingMask)
{
    CameraRegistry* registry = GetCameraRegistryPtr();
    Camera* camera = registry ? registry->GetCurrentCamera() : nullptr;
    if (!camera)
        return;
    m_Visible.clear();
    for (TerrainInstance* terrain : m_Terrains)
    {
        // The cast keeps the bit test unsigned, so layer 31 works like the others.
        if (!(static_cast<uint32_t>(cullingMask) & (1u << terrain->GetLayer())))
            continue;
        // Added before the renderers are known to exist, so the later loops have to check for null
        // again.
        m_Visible.push_back(terrain);
        const Vector3f position = terrain->GetPosition();
        const Vector3f& cached = terrain->GetCachedPosition();
        // An exact comparison, so even the smallest move in any axis rebuilds the renderers of
        // every camera.
        if (position.x != cached.x || position.y != cached.y || position.z != cached.z)
        {
            terrain->SetCachedPosition(position);
            // Has to come before the lookup below, which builds new renderers at the current
            // position.
            terrain->Flush();
        }
        // Collecting first avoids reloading entries that are about to go, and applying changes
        // before the lookup spares a newly built entry the reload.
        terrain->GarbageCollectRenderers();
        terrain->ApplyPendingChanges();
        CameraRenderers* renderers = terrain->GetRenderersForCurrentCamera();
        if (!renderers)
            continue;
        // Stands outside the heightmap test, so the base map is refreshed even when only trees or
        // details are drawn.
        if (TerrainData* data = terrain->GetTerrainData())
            data->GetSplatDatabase().RecalculateBasemapIfDirty();
        if (Draws(*terrain, kTerrainDrawHeightmap))
        {
            // When the heightmap is the only thing drawn, the terrain's own base map distance is
            // replaced by the largest float. This compares the whole flag set, not one bit: with
            // trees also enabled, basemapDistance applies.
            const float distance = terrain->GetEditorRenderFlags() == kTerrainDrawHeightmap
                                       ? std::numeric_limits<float>::max()
                                       : terrain->basemapDistance;
            renderers->heightmapRenderer->SetupLevelOfDetail(*camera, terrain->heightmapMaximumLOD,
                                                             terrain->heightmapPixelError, distance);
        }
    }
    for (TerrainInstance* terrain : m_Visible)
    {
        TerrainRenderer* renderer = terrain->GetTerrainRendererForCurrentCamera();
        if (!renderer || !Draws(*terrain, kTerrainDrawHeightmap))
            continue;
        // Neighbours are looked up for the same camera, and every visible terrain already has its
        // entry from the first loop, so the order of the list does not matter here.
        renderer->SetNeighbors(RendererOf(terrain->GetLeftNeighbor()), RendererOf(terrain->GetTopNeighbor()),
                               RendererOf(terrain->GetRightNeighbor()), RendererOf(terrain->GetBottomNeighbor()));
    }
    for (TerrainInstance* terrain : m_Visible)
    {
        TerrainRenderer* renderer = terrain->GetTerrainRendererForCurrentCamera();
        if (renderer && Draws(*terrain, kTerrainDrawHeightmap))
            renderer->EnforceNeighborLevels();
    }
    for (TerrainInstance* terrain : m_Visible)
    {
        CameraRenderers* renderers = terrain->GetRenderersForCurrentCamera();
        if (!renderers)
            continue;
        const int layer = terrain->GetLayer();
        LightRegistry* registry = GetLightRegistryPtr();
        // Without a light registry the array is empty, and the trees are drawn with a light count
        // of 0.
        const DynamicArray<Light*> lights =
            registry ? registry->CollectLights(kLightDirectional, layer) : DynamicArray<Light*>(kMemRenderer);
        if (Draws(*terrain, kTerrainDrawHeightmap))
        {
            Vanta::Material* material = PPtr<Vanta::Material>::FromInstanceID(terrain->GetMaterialTemplate()).Get();
            renderers->heightmapRenderer->Render(*camera, layer, terrain->castShadows, material);
        }
        // A distance of 0.001 or less turns the details off, and so does NaN, because the
        // comparison is then false.
        if (Draws(*terrain, kTerrainDrawDetails) && terrain->drawTreesAndFoliage &&
            terrain->detailObjectDistance > 0.001f)
            renderers->detailRenderer->Render(*camera, terrain->detailObjectDistance, layer,
                                              terrain->GetDetailObjectDensity(), terrain->collectDetailPatches);
        if (Draws(*terrain, kTerrainDrawTrees) && terrain->drawTreesAndFoliage && terrain->treeDistance > 0.001f)
            renderers->treeRenderer->Render(*camera, lights.begin(), lights.Size(), terrain->treeBillboardDistance,
                                            terrain->treeDistance, terrain->treeCrossFadeLength,
                                            terrain->treeMaximumFullLODCount, layer);
    }
}

void TerrainManager::SetLightmapIndexOnAllTerrains(int lightmapIndex)
{
    // Reaches only terrains in the list now; one added later keeps its own index.
    for (TerrainInstance* terrain : m_Terrains)
        terrain->SetLightmapIndex(lightmapIndex);
}

void TerrainManager::AddTerrainAndSetActive(TerrainInstance* terrain)
{
    // A terrain listed twice would be culled and drawn twice in each pass, so a repeated add only
    // changes the active terrain.
    if (std::find(m_Terrains.begin(), m_Terrains.end(), terrain) == m_Terrains.end())
        m_Terrains.push_back(terrain);
    m_ActiveTerrain = terrain;
}

void TerrainManager::RemoveTerrain(TerrainInstance* terrain)
{
    m_Terrains.remove(terrain);
    // m_Visible keeps its pointers after a pass ends, so the terrain has to leave this list too.
    m_Visible.remove(terrain);
    if (m_ActiveTerrain == terrain)
        m_ActiveTerrain = nullptr;
}

void TerrainManager::UnloadTerrainsFromGfxDevice()
{
    for (TerrainInstance* terrain : m_Terrains)
    {
        // The copy is shallow: the entries still point at the terrain's own renderers, which must
        // not be deleted here.
        const std::vector<CameraRenderers> entries = terrain->GetCameraRenderers();
        for (const CameraRenderers& entry : entries)
            entry.heightmapRenderer->UnloadFromGfxDevice();
    }
}

void TerrainManager::ReloadTerrainsToGfxDevice()
{
    for (TerrainInstance* terrain : m_Terrains)
    {
        const std::vector<CameraRenderers> entries = terrain->GetCameraRenderers();
        for (const CameraRenderers& entry : entries)
            entry.heightmapRenderer->ReloadToGfxDevice();
    }
}

// Applies the same tree conditions as the drawing loop. The lookup can build a missing entry and
// also marks it as used in this frame, so collecting keeps it alive like drawing does.
void TerrainManager::CollectTreeRenderers(std::vector<CullNode>& nodes, std::vector<AABB>& bounds)
{
    for (TerrainInstance* terrain : m_Terrains)
    {
        if (!Draws(*terrain, kTerrainDrawTrees) || !terrain->drawTreesAndFoliage || !(terrain->treeDistance > 0.001f))
            continue;
        CameraRenderers* renderers = terrain->GetRenderersForCurrentCamera();
        if (renderers && renderers->treeRenderer)
            renderers->treeRenderer->CollectTreeRenderers(nodes, bounds);
    }
}

void InitializeTerrainManager()
{
    // A repeated call keeps the existing manager and its list of terrains.
    if (g_Manager)
        return;
    g_Manager = new TerrainManager();
    SetITerrainManager(g_Manager);
}

void CleanupTerrainManager()
{
    if (!g_Manager)
        return;
    // Withdraws the interface pointer before the delete so that it does not dangle, and only if it
    // still names this manager, so that another one set in the meantime stays.
    if (GetITerrainManager() == g_Manager)
        SetITerrainManager(nullptr);
    delete g_Manager;
    g_Manager = nullptr;
}
