/*
 * Turns an asset's tile-set bytes into a live mesh with its query, and answers height samples from
 * detail triangles and listed terrains. Reading or setting bytes marks the runtime data stale;
 * PostLoad or a direct BuildRuntimeData call then releases the old mesh, loads the new one and,
 * where height data exists, attaches a height query. That height query keeps a pointer to the
 * asset's own terrain list, so it must not outlive the asset. Class registration runs from
 * InstallNavigationModule through a module entry to the callbacks of each class.
 */
#include "runtime/navigation/NavMeshAsset.h"

#include "runtime/core/files/Log.h"
#include "runtime/navigation/NavMeshAgent.h"
#include "runtime/navigation/NavMeshLayers.h"
#include "runtime/navigation/NavMeshManager.h"
#include "runtime/navigation/NavMeshObstacle.h"
#include "runtime/navigation/NavMeshSettings.h"
#include "runtime/navigation/OffMeshLink.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/TerrainManagerInterface.h"
#include "runtime/serialize/TransferUtility.h"

#include <cmath>
#include <limits>
#include <new>

namespace
{
NavMeshReleaseHook g_ReleaseHook = nullptr;

void DoNothing()
{
}

void RegisterNavigationModule()
{
    RegisterOptionalModule(OptionalModuleEntry{&RegisterNavigationClasses, &DoNothing});
}
} // namespace

void SetNavMeshReleaseHook(NavMeshReleaseHook hook)
{
    // There is a single slot: a second call replaces the first hook, and null switches the
    // notification off.
    g_ReleaseHook = hook;
}

// ---------------------------------------------------------------------------
// Height query

bool HeightMeshQuery::SampleHeightMesh(const dtMeshTile* tile, const dtPoly* poly, const float* r, float& height) const
{
    // Detail meshes run parallel to the ground polygons, so the polygon's index in the tile also
    // selects its detail mesh. A polygon past their count has none and yields no height.
    const uint32_t ip = uint32_t(poly - tile->polys);
    if (ip >= uint32_t(tile->header->detailMeshCount))
        return false;
    const dtPolyDetail& pd = tile->detailMeshes[ip];
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    for (int j = 0; j < pd.triCount; ++j)
    {
        const float* v[3];
        detailTriangleVertices(tile, poly, pd, j, v);
        float h;
        // The infinite start lets the first hit in, and the strict comparison keeps the earlier of
        // two equally near triangles.
        if (triangleHeightAt(r, v[0], v[1], v[2], h) && std::fabs(r[1] - h) < std::fabs(r[1] - best))
        {
            best = h;
            found = true;
        }
    }
    // Without a hit this is infinity, so the caller must test the return value before using the
    // height.
    height = best;
    return found;
}

bool HeightMeshQuery::SampleTerrains(const float* r, float& height) const
{
    ITerrainManager* terrains = GetITerrainManager();
    if (!m_Heightmaps || m_Heightmaps->empty() || !terrains)
        return false;
    float bestDistance = std::numeric_limits<float>::infinity();
    bool found = false;
    const Vector3f point(r[0], r[1], r[2]);
    for (size_t i = 0; i < m_Heightmaps->size(); ++i)
    {
        const HeightmapData& heightmap = (*m_Heightmaps)[i];
        Object* terrain = TerrainOf(i);
        float h = 0;
        if (terrain && terrains->GetInterpolatedHeight(terrain, heightmap.position, point, h) &&
            std::fabs(h - r[1]) < bestDistance)
        {
            // Unlike the mesh search, the output is written only on a hit; among equally near
            // terrains the first listed one stays.
            bestDistance = std::fabs(h - r[1]);
            height = h;
            found = true;
        }
    }
    return found;
}

Object* HeightMeshQuery::TerrainOf(size_t heightmap) const
{
    // The cached pointers are matched to the list by position. An index past the cache, as after
    // the list has grown, gives null and the terrain is skipped.
    if (m_UseResolved)
        return heightmap < m_ResolvedTerrains.size() ? m_ResolvedTerrains[heightmap] : nullptr;
    return ResolveInstanceIDFromAnyThread((*m_Heightmaps)[heightmap].terrainData.GetInstanceID());
}

void HeightMeshQuery::beginConcurrentUse() const
{
    // The cache is filled in list order, nulls included, so that its indices stay equal to those
    // of the heightmap list. The flag goes up last, once the cache is complete.
    m_ResolvedTerrains.clear();
    if (m_Heightmaps)
        for (const HeightmapData& heightmap : *m_Heightmaps)
            m_ResolvedTerrains.push_back(ResolveInstanceIDFromAnyThread(heightmap.terrainData.GetInstanceID()));
    m_UseResolved = true;
}

void HeightMeshQuery::endConcurrentUse() const
{
    m_UseResolved = false;
}

dtStatus HeightMeshQuery::sampleHeight(const dtMeshTile* tile, const dtPoly* poly, const float* p, float* h) const
{
    // Raising the point favours surfaces slightly above it. With p[1] = 2 and an offset of 0.525
    // the reference is 2.525: a mesh height of 2.0 is 0.525 away, a terrain at 2.8 only 0.275, so
    // 2.8 is returned.
    const float r[3] = {p[0], p[1] + m_VerticalOffset, p[2]};
    float hm = 0, ht = 0;
    const bool meshFound = SampleHeightMesh(tile, poly, r, hm);
    const bool terrainFound = SampleTerrains(r, ht);
    float result;
    if (meshFound && terrainFound)
        result = std::fabs(r[1] - hm) < std::fabs(r[1] - ht) ? hm : ht;
    else if (meshFound)
        result = hm;
    else if (terrainFound)
        result = ht;
    else
    {
        // On failure the caller still gets a usable value, the original height without the offset.
        if (h)
            *h = p[1];
        return QUERY_FAILURE;
    }
    if (h)
        *h = result;
    return QUERY_SUCCESS;
}

// ---------------------------------------------------------------------------
// Asset

NavMesh::NavMesh(MemoryLabel label, int mode) : NamedObject(label, mode)
{
}

NavMesh::~NavMesh()
{
    ReleaseRuntimeData();
}

void NavMesh::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // A level's managers post-load before its assets: the scene's settings have then
    // already built this mesh from the bytes just read.
    if (m_RuntimeDataCurrent)
        return;
    BuildRuntimeData();
    // The scene's settings may have bound the crowd to this asset's previous mesh, which
    // the rebuild just released: bind it to the new one.
    NavMeshSettings* settings = GetNavMeshSettings();
    NavMeshManager* manager = GetNavMeshManager();
    if (settings && manager && m_NavMesh && settings->GetNavMeshAsset() == this)
        manager->LoadMesh(m_NavMesh, m_HeightQuery);
}

void NavMesh::ReleaseRuntimeData()
{
    // The hook has to run while the mesh still exists, because it receives the pointer that is
    // destroyed next.
    if (m_NavMesh && g_ReleaseHook)
        g_ReleaseHook(m_NavMesh);
    destroyNavMesh(m_NavMesh);
    m_NavMesh = nullptr;
    destroyNavMeshQuery(m_Query);
    m_Query = nullptr;
    if (m_HeightQuery)
    {
        // The object was built by placement new in dtAlloc memory, so it needs an explicit
        // destructor call and dtFree instead of delete.
        m_HeightQuery->~HeightMeshQuery();
        dtFree(m_HeightQuery);
    }
    m_HeightQuery = nullptr;
}

void NavMesh::BuildRuntimeData()
{
    ReleaseRuntimeData();
    // Set before the attempt, so empty, tileless or failing bytes also count as handled and
    // PostLoad does not try them again until new bytes arrive.
    m_RuntimeDataCurrent = true;
    if (m_MeshData.empty())
        return;
    bool ok = false;
    do
    {
        m_NavMesh = createNavMesh();
        if (!m_NavMesh)
            break;
        if (dtStatusFailed(m_NavMesh->loadTileSet(m_MeshData.data(), m_MeshData.size())))
            break;
        if (m_NavMesh->tileCount() == 0)
        {
            ReleaseRuntimeData();
            return;
        }
        m_Query = createNavMeshQuery(m_NavMesh, 2048);
        if (!m_Query)
            break;
        ok = true;
    } while (false);
    if (!ok)
    {
        ErrorString("Creating NavMesh failed");
        ReleaseRuntimeData();
        return;
    }
    const dtMeshTile* first = m_NavMesh->tileInSlot(0);
    if (!first->header)
        return;
    // The first slot's flags speak for the whole set: without height meshes there and without
    // listed terrains, the query works with no height query.
    if (!(first->header->flags & kNavTileHeightMesh) && m_Heightmaps.empty())
        return;
    void* memory = dtAlloc(sizeof(HeightMeshQuery));
    // Running out of memory here is not a build failure; the mesh and its query stay in use.
    if (!memory)
        return;
    m_HeightQuery = new (memory) HeightMeshQuery(&m_Heightmaps, 1.05f * first->header->walkableClimb);
    m_Query->setHeightQuery(m_HeightQuery);
}

IMPLEMENT_OBJECT_SERIALIZE(NavMesh)

void NavMesh::RegisterClass()
{
    // NamedObject is the base class, so its registration is ensured before the record of NavMesh
    // is made.
    EnsureClassRegistered(kClassNamedObject);
    RegisterClassRecordOf<NavMesh>("NavMesh", false);
}

void RegisterNavigationClasses()
{
    RegisterClassCallbacks(NavMeshLayers::kClassID, &NavMeshLayers::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(NavMesh::kClassID, &NavMesh::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(NavMeshAgent::kClassID, &NavMeshAgent::RegisterClass, &NavMeshAgent::InitializeClass,
                           nullptr, &NavMeshAgent::CleanupClass);
    RegisterClassCallbacks(NavMeshSettings::kClassID, &NavMeshSettings::RegisterClass,
                           &NavMeshSettings::InitializeClass, nullptr, &NavMeshSettings::CleanupClass);
    RegisterClassCallbacks(OffMeshLink::kClassID, &OffMeshLink::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(NavMeshObstacle::kClassID, &NavMeshObstacle::RegisterClass,
                           &NavMeshObstacle::InitializeClass, nullptr, nullptr);
}

void InstallNavigationModule()
{
    SetOptionalModuleRegistration(kNavigationModule, &RegisterNavigationModule);
}
