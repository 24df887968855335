#pragma once
// The terrain module as the rest of the engine sees it: the camera's culling asks it to
// cull and draw the enabled terrains, the terrain collider asks it for a heightmap's kit
// heightfield, material and size, the navigation height query for terrain heights, and
// the script interface for the enabled terrains. Installed by the terrain module
// (SetITerrainManager), null without it. Main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"

#include <list>
#include <vector>

class Heightmap;
class Object;
class TerrainInstance;
struct CullNode;
namespace kit
{
class HeightField;
}

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
    // The heightmap's kit heightfield (made on first use; null when it cannot be made).
    virtual kit::HeightField* GetHeightField(Heightmap& heightmap) = 0;
    // The kit material index of the heightmap's default physic material, 0 without one.
    virtual int GetMaterialIndex(Heightmap& heightmap) = 0;
    // (scale x * (width - 1), scale y, scale z * (height - 1)).
    virtual Vector3f GetTerrainSize(Heightmap& heightmap) = 0;
    // The world height of the terrain data placed at terrainPosition under worldPosition:
    // false (height untouched) for an object that is not terrain data or a point outside
    // the terrain's x/z rectangle.
    virtual bool GetInterpolatedHeight(Object* terrainData, const Vector3f& terrainPosition,
                                       const Vector3f& worldPosition, float& height) = 0;
    // Culls and draws every enabled terrain on the mask's layers for the current camera.
    virtual void CullAllTerrains(int cullingMask) = 0;
    virtual void SetLightmapIndexOnAllTerrains(int lightmapIndex) = 0;
    // Appends (when missing) and makes the terrain the active one.
    virtual void AddTerrainAndSetActive(TerrainInstance* terrain) = 0;
    // Unlists the terrain; the active terrain becomes null when it was this one.
    virtual void RemoveTerrain(TerrainInstance* terrain) = 0;
    virtual TerrainInstance* GetActiveTerrain() = 0;
    // The enabled terrains in enabling order.
    virtual const std::list<TerrainInstance*>& GetActiveTerrains() = 0;
    virtual void UnloadTerrainsFromGfxDevice() = 0;
    virtual void ReloadTerrainsToGfxDevice() = 0;
    // The mesh trees of the current camera's terrains as culling nodes and their bounds.
    virtual void CollectTreeRenderers(std::vector<CullNode>& nodes, std::vector<AABB>& bounds) = 0;
};
