#pragma once
// Cuts the ground polygons of one tile by convex hulls: each cut polygon is replaced by
// the pieces outside the hull, merged into convex polygons of at most 6 vertices, with
// equal vertices welded on a fixed grid; Finalize renumbers the vertices and links the
// polygons that share an edge. Positions are relative to the tile's centre.
#include "runtime/core/math/Vector.h"
#include "runtime/navigation/NavMesh.h"

#include <cstdint>
#include <vector>

struct CarvePolygon
{
    uint16_t neighbours[6];  // 0 none, else neighbour index + 1
    uint16_t vertices[6];
    uint8_t vertexCount;
    uint8_t isNew;  // 1: made by carving, 0: a tile polygon kept whole
};

// A convex hull of at most 12 planes {nx, ny, nz, d}; n·p + d > 0 is outside.
struct CarveHull
{
    static constexpr int kMaxPlanes = 12;
    float planes[kMaxPlanes][4];
    int planeCount = 0;
    // A box holding the hull (same coordinates), when known: polygons away from it are
    // passed over without clipping.
    bool hasBounds = false;
    float boundsMin[3];
    float boundsMax[3];
};

class CarvePolygonBuilder
{
public:
    static constexpr int kBuckets = 4096;
    static constexpr int kMaxVertices = 65536;

    explicit CarvePolygonBuilder(float cellSize);
    CarvePolygonBuilder(const CarvePolygonBuilder&) = delete;
    CarvePolygonBuilder& operator=(const CarvePolygonBuilder&) = delete;

    bool LoadTile(const dtMeshTile* tile, const Vector3f& centre);
    bool ApplyHulls(const std::vector<CarveHull>& hulls);
    void Finalize();

    // More vertices than 16-bit indices reach: the result is unusable and the caller
    // keeps the tile as it was.
    bool Overflowed() const { return m_Overflow; }
    float GetQuantum() const { return m_Quantum; }
    const std::vector<CarvePolygon>& GetPolygons() const { return m_Polygons; }
    const std::vector<Vector3f>& GetVertices() const { return m_Vertices; }
    const std::vector<int>& GetSources() const { return m_Sources; }

    using Piece = std::vector<Vector3f>;

private:
    Vector3f Snap(const Vector3f& v, int& ix, int& iy, int& iz) const;
    static uint32_t Bucket(int ix, int iy, int iz);
    int AddVertex(const Vector3f& v);
    int FindOrAddVertex(const Vector3f& v);
    void SubtractHullFromPolygon(const CarveHull& hull, const Piece& polygon, const Piece& clipped,
                                 const std::vector<uint8_t>& tags, std::vector<Piece>& triangles) const;

    std::vector<CarvePolygon> m_Polygons;
    std::vector<Vector3f> m_Vertices;
    std::vector<int> m_Sources;
    std::vector<uint16_t> m_BucketHeads;
    std::vector<uint16_t> m_Chain;
    float m_Quantum;
    bool m_Overflow = false;
};

// Clips a polygon (with its edge tags) by every plane of a hull; empty when it lies
// outside the hull.
void ClipPolygonByHull(const CarveHull& hull, float quantum, CarvePolygonBuilder::Piece& polygon,
                       std::vector<uint8_t>& tags);
// Merges triangles of one polygon back into convex pieces of at most 6 vertices.
void MergeConvexPieces(std::vector<CarvePolygonBuilder::Piece>& pieces);
bool MergeConvexPair(const CarvePolygonBuilder::Piece& a, const CarvePolygonBuilder::Piece& b,
                     CarvePolygonBuilder::Piece& merged);
