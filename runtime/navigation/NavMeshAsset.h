#pragma once
// The baked navigation mesh of a scene: its tile-set bytes and the terrains whose
// heights refine it. After loading it owns the live mesh, one query of 2048 nodes and,
// when the mesh carries height meshes or terrains are listed, the height query.
#include "runtime/core/math/Vector.h"
#include "runtime/navigation/NavMeshQuery.h"
#include "runtime/objects/NamedObject.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <vector>

struct HeightmapData
{
    Vector3f position{0, 0, 0};
    PPtr<Object> terrainData;

    static constexpr uint32_t kMetaVector = 0x200000;
    static const char* GetTypeString() { return "HeightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position", kMetaVector);
        transfer.Transfer(terrainData, "terrainData");
    }
};

// Heights from the tile's height meshes and the listed terrains, whichever lies nearer
// to the point raised by 1.05 × the walkable climb (a tie goes to the terrain).
class HeightMeshQuery : public dtHeightQuery
{
public:
    HeightMeshQuery(const std::vector<HeightmapData>* heightmaps, float verticalOffset)
        : m_Heightmaps(heightmaps), m_VerticalOffset(verticalOffset)
    {
    }
    dtStatus sampleHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const override;
    bool SampleHeightMesh(const dtMeshTile* tile, const dtPoly* poly, const float* raised, float& height) const;
    bool SampleTerrains(const float* raised, float& height) const;
    float GetVerticalOffset() const { return m_VerticalOffset; }
    // Resolves the terrains once for the crowd's jobs instead of once per sample.
    void beginConcurrentUse() const override;
    void endConcurrentUse() const override;

private:
    Object* TerrainOf(size_t heightmap) const;

    const std::vector<HeightmapData>* m_Heightmaps;
    float m_VerticalOffset;
    mutable std::vector<Object*> m_ResolvedTerrains;
    mutable bool m_UseResolved = false;
};


class NavMesh : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 194;

    NavMesh(MemoryLabel label, int mode);
    ~NavMesh() override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_MeshData, "m_MeshData");
        transfer.Transfer(m_Heightmaps, "m_Heightmaps");
        if constexpr (TransferFunction::IsReading())
            m_RuntimeDataCurrent = false;
    }

    // Builds the runtime mesh unless it was already built from the bytes read last.
    void PostLoad(int mode) override;
    void BuildRuntimeData();
    // Whether the runtime mesh was built from the current bytes (reading or setting
    // new bytes makes it stale until the next build).
    bool IsRuntimeDataCurrent() const { return m_RuntimeDataCurrent; }
    void ReleaseRuntimeData();

    dtNavMesh* GetNavMesh() const { return m_NavMesh; }
    dtNavMeshQuery* GetQuery() const { return m_Query; }
    const HeightMeshQuery* GetHeightQuery() const { return m_HeightQuery; }
    const std::vector<uint8_t>& GetMeshData() const { return m_MeshData; }
    void SetMeshData(std::vector<uint8_t> bytes)
    {
        m_MeshData = std::move(bytes);
        m_RuntimeDataCurrent = false;
    }
    std::vector<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }

    static void RegisterClass();

private:
    std::vector<uint8_t> m_MeshData;
    std::vector<HeightmapData> m_Heightmaps;
    dtNavMesh* m_NavMesh = nullptr;
    dtNavMeshQuery* m_Query = nullptr;
    HeightMeshQuery* m_HeightQuery = nullptr;
    bool m_RuntimeDataCurrent = false;
};

// Called first when a mesh is released, so that whoever holds a crowd bound to it drops
// the crowd; the navigation manager installs it.
using NavMeshReleaseHook = void (*)(const dtNavMesh* mesh);
void SetNavMeshReleaseHook(NavMeshReleaseHook hook);

// The navigation module: its classes, registered with the engine at start-up.
void RegisterNavigationClasses();
void InstallNavigationModule();
