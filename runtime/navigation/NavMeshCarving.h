#pragma once
// Cuts the space taken by carving obstacles out of the scene's mesh while the game runs.
// One record per carving obstacle; once a frame (the manager's step, before the crowd
// update) the obstacles that changed enough are measured again, and every tile that a
// changed obstacle overlaps, or that a region an obstacle left overlaps, is restored
// from the baked tile set and, with obstacles over it, rebuilt without the obstacles'
// boxes (grown by the agents' radius sideways and their height downward). A rebuilt tile
// keeps its slot and salt, its baked off-mesh connections, and has no bounding-volume tree.
#include "runtime/core/math/Vector.h"
#include "runtime/navigation/CarvePolygonBuilder.h"
#include "runtime/navigation/NavMesh.h"

#include <vector>

class NavMeshObstacle;

struct CarveObstacleRecord
{
    float matrix[16];  // local to world, column by column
    Vector3f halfExtents;
    Vector3f boundsMin;
    Vector3f boundsMax;
    NavMeshObstacle* owner;
    // The bounds hold a carved region. A new record's zero box is never a region it
    // left: taken as one it would reload the tiles around the world origin (new salts,
    // every path and reference into them dropped) wherever the obstacle stands.
    bool carved;
};

// An obstacle's shape as one tile's carving takes it.
struct CarveObstacle
{
    float matrix[16];
    Vector3f halfExtents;
    Vector3f boundsMin;
    Vector3f boundsMax;
};

class NavMeshCarving
{
public:
    static constexpr int kMaxCarvedPolygons = 4096;

    NavMeshCarving() = default;
    NavMeshCarving(const NavMeshCarving&) = delete;
    NavMeshCarving& operator=(const NavMeshCarving&) = delete;

    void AddObstacle(NavMeshObstacle& owner, int& handle);
    void RemoveObstacle(int& handle);
    // True when at least one tile was restored or rebuilt.
    bool Update();

    const std::vector<CarveObstacleRecord>& GetRecords() const { return m_Records; }
    size_t GetDirtyCount() const { return m_Dirty.size(); }

private:
    struct Box
    {
        Vector3f min, max;
    };
    bool RebuildTiles(dtNavMesh& mesh, const std::vector<uint8_t>& tileSet);
    void CollectObstacles(const Box& tileBox, std::vector<CarveObstacle>& out) const;

    std::vector<CarveObstacleRecord> m_Records;
    std::vector<Box> m_Dirty;
    std::vector<int> m_Changed;
    std::vector<CarveObstacle> m_TileObstacles;
};

// The hull of one obstacle relative to the tile centre (6 to 12 planes); false for an
// obstacle with a degenerate axis, which carves nothing.
bool BuildCarveHull(const CarveObstacle& obstacle, const dtMeshHeader& header, CarveHull& hull);
// Carves a restored tile by the obstacles (in carving order) and replaces it under the
// same reference; the tile stays as restored when nothing is cut or the result cannot be
// written. True when the tile was replaced.
bool CarveTile(dtNavMesh& mesh, int slot, const std::vector<CarveObstacle>& obstacles);
// The tile data of a finalized builder (allocated with dtAlloc), or null: more than
// 4096 ground polygons (logged) or no memory.
unsigned char* BuildCarvedTileData(const CarvePolygonBuilder& builder, const dtMeshTile& tile, const Vector3f& centre,
                                   int& dataSize);
