#pragma once
// The terrain module's one global object: the enabled terrains in enabling order, the
// active one, and each camera's culling of them (the renderers of every visible terrain
// set up, linked to their neighbours and drawn). Installed as the ITerrainManager.
#include "runtime/player/TerrainManagerInterface.h"

class TerrainManager : public ITerrainManager
{
public:
    kit::HeightField* GetHeightField(Heightmap& heightmap) override;
    int GetMaterialIndex(Heightmap& heightmap) override;
    Vector3f GetTerrainSize(Heightmap& heightmap) override;
    bool GetInterpolatedHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                               float& height) override;
    void CullAllTerrains(int cullingMask) override;
    void SetLightmapIndexOnAllTerrains(int lightmapIndex) override;
    void AddTerrainAndSetActive(TerrainInstance* terrain) override;
    void RemoveTerrain(TerrainInstance* terrain) override;
    TerrainInstance* GetActiveTerrain() override { return m_ActiveTerrain; }
    const std::list<TerrainInstance*>& GetActiveTerrains() override { return m_Terrains; }
    void UnloadTerrainsFromGfxDevice() override;
    void ReloadTerrainsToGfxDevice() override;
    void CollectTreeRenderers(std::vector<CullNode>& nodes, std::vector<AABB>& bounds) override;

private:
    std::list<TerrainInstance*> m_Visible;
    std::list<TerrainInstance*> m_Terrains;
    TerrainInstance* m_ActiveTerrain = nullptr;
};

// Makes the manager and installs it (TerrainData's class initialisation).
void InitializeTerrainManager();
// Deletes the installed manager and clears the interface.
void CleanupTerrainManager();
