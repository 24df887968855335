/*
 * Loads a mesh holding one 4 × 4 square polygon, cuts it with box hulls and judges the outcome by
 * geometry, not by an exact list of pieces. The builder is driven in the order LoadTile,
 * ApplyHulls, Finalize, and polygons, sources and vertices are read after that. The last test
 * calls the merge function directly on hand-made pieces and needs no mesh.
 */
#include "runtime/navigation/CarvePolygonBuilder.h"
#include "runtime/navigation/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace
{
// A box hull over x, z [x0, x1] × [z0, z1], from y -1 to 1.
CarveHull BoxHull(float x0, float x1, float z0, float z1)
{
    // hasBounds stays false and the two bounds arrays stay unset, so polygons are judged by the
    // six planes alone.
    CarveHull h;
    // The outside is positive: with x1 = 0.5 the first plane gives x - 0.5, so x = 1 yields 0.5
    // (outside) and x = 0 yields -0.5 (inside).
    const float planes[6][4] = {{1, 0, 0, -x1}, {-1, 0, 0, x0}, {0, 0, 1, -z1}, {0, 0, -1, z0}, {0, 1, 0, -1}, {0, -1, 0, -1}};
    for (const auto& p : planes)
    {
        for (int i = 0; i < 4; ++i)
            h.planes[h.planeCount][i] = p[i];
        ++h.planeCount;
    }
    return h;
}

struct OneTile
{
    dtNavMesh* mesh = createNavMesh();
    std::vector<uint8_t> set;
    // One 4 × 4 square polygon over x, z -2...2.
    OneTile()
    {
        navtiles::GridTileSpec spec;
        spec.origin = {-2, 0, -2};
        spec.tileSize = 4;
        spec.cells = 1;
        set = navtiles::WriteTileSet({{-2, 0, -2}, 4, 4, 1, 8},
                                     {{navtiles::TileRef(0, 1, 8), navtiles::WriteTile(navtiles::MakeGridTile(spec))}});
        EXPECT_EQ(mesh->loadTileSet(set.data(), set.size()), QUERY_SUCCESS);
    }
    // The destructor body runs before the member set is freed, so the tile bytes outlive the mesh
    // loaded from them.
    ~OneTile() { destroyNavMesh(mesh); }
};

// Shoelace sum over x and z, ordered so that the mesh's winding comes out positive: (x, z) = (0,
// 0), (0, 1), (1, 1) gives 0.5. A piece wound the other way would lower a total.
float Area(const CarvePolygonBuilder& b, const CarvePolygon& p)
{
    float area = 0;
    const auto& v = b.GetVertices();
    for (int i = 0; i < p.vertexCount; ++i)
    {
        const Vector3f& a = v[p.vertices[i]];
        const Vector3f& c = v[p.vertices[(i + 1) % p.vertexCount]];
        area += a.z * c.x - a.x * c.z;
    }
    return area * 0.5f;
}

TEST(CarvePolygonBuilder, CutsASquareIntoWeldedLinkedConvexPieces)
{
    OneTile t;
    CarvePolygonBuilder builder(4.0f / 16384.0f);
    EXPECT_EQ(builder.GetQuantum(), 1.0f / 4096.0f);
    ASSERT_TRUE(builder.LoadTile(t.mesh->tileInSlot(0), Vector3f(0, 0, 0)));
    ASSERT_EQ(builder.GetPolygons().size(), 1u);
    EXPECT_TRUE(builder.ApplyHulls({BoxHull(-0.5f, 0.5f, -0.5f, 0.5f)}));
    builder.Finalize();
    ASSERT_FALSE(builder.Overflowed());
    const auto& polys = builder.GetPolygons();
    ASSERT_GE(polys.size(), 2u);
    float area = 0;
    for (size_t i = 0; i < polys.size(); ++i)
    {
        SCOPED_TRACE(i);
        const CarvePolygon& p = polys[i];
        EXPECT_GE(p.vertexCount, 3);
        EXPECT_LE(p.vertexCount, 6);
        EXPECT_EQ(p.isNew, 1);
        EXPECT_EQ(builder.GetSources()[i], 0);
        area += Area(builder, p);
        // Convex in the mesh's winding.
        for (int k = 0; k < p.vertexCount; ++k)
        {
            const Vector3f& a = builder.GetVertices()[p.vertices[k]];
            const Vector3f& b = builder.GetVertices()[p.vertices[(k + 1) % p.vertexCount]];
            const Vector3f& c = builder.GetVertices()[p.vertices[(k + 2) % p.vertexCount]];
            // Strictly positive, so a flat corner fails here as well as a reflex one.
            EXPECT_GT((b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z), 0.0f);
        }
        // Neighbours point back.
        for (int e = 0; e < p.vertexCount; ++e)
        {
            if (!p.neighbours[e])
                continue;
            // Links hold the index + 1, hence the - 1 here and the comparison with i + 1 below.
            const CarvePolygon& q = polys[p.neighbours[e] - 1];
            bool back = false;
            for (int f = 0; f < q.vertexCount; ++f)
                back |= q.neighbours[f] == i + 1;
            EXPECT_TRUE(back);
        }
        // No piece reaches into the hull.
        for (int k = 0; k < p.vertexCount; ++k)
        {
            const Vector3f& v = builder.GetVertices()[p.vertices[k]];
            // The hole's own corners lie at ±0.5; the bound of 0.49 lets vertices on the rim pass.
            EXPECT_FALSE(std::fabs(v.x) < 0.49f && std::fabs(v.z) < 0.49f);
        }
    }
    // 4 × 4 for the square less 1 × 1 for the hull; overlapping pieces would exceed it, gaps would
    // fall short.
    EXPECT_NEAR(area, 15.0f, 1e-3f);
    // Welded: every position once.
    std::set<std::tuple<float, float, float>> positions;
    for (const Vector3f& v : builder.GetVertices())
        positions.insert({v.x, v.y, v.z});
    EXPECT_EQ(positions.size(), builder.GetVertices().size());
    EXPECT_EQ(builder.GetVertices().size(), 8u);  // the square's corners and the hole's
    int linked = 0;
    for (const CarvePolygon& p : polys)
        for (int e = 0; e < p.vertexCount; ++e)
            linked += p.neighbours[e] != 0;
    // A shared edge is counted from both of its sides, so 2 stands for a single link.
    EXPECT_GE(linked, 2);
}

TEST(CarvePolygonBuilder, HullsOutsideOrCoveringThePolygon)
{
    {
        OneTile t;
        CarvePolygonBuilder builder(4.0f / 16384.0f);
        builder.LoadTile(t.mesh->tileInSlot(0), Vector3f(0, 0, 0));
        EXPECT_FALSE(builder.ApplyHulls({BoxHull(3, 4, 3, 4)}));
        builder.Finalize();
        ASSERT_EQ(builder.GetPolygons().size(), 1u);
        EXPECT_EQ(builder.GetPolygons()[0].isNew, 0);
    }
    {
        OneTile t;
        CarvePolygonBuilder builder(4.0f / 16384.0f);
        builder.LoadTile(t.mesh->tileInSlot(0), Vector3f(0, 0, 0));
        // The hull overhangs the square on all sides: ApplyHulls still reports a change, and no
        // orphaned vertices may remain.
        EXPECT_TRUE(builder.ApplyHulls({BoxHull(-3, 3, -3, 3)}));
        builder.Finalize();
        EXPECT_TRUE(builder.GetPolygons().empty());
        EXPECT_TRUE(builder.GetVertices().empty());
    }
    {
        // A hull over one side: the rest stays one convex piece.
        OneTile t;
        CarvePolygonBuilder builder(4.0f / 16384.0f);
        builder.LoadTile(t.mesh->tileInSlot(0), Vector3f(0, 0, 0));
        EXPECT_TRUE(builder.ApplyHulls({BoxHull(1, 3, -3, 3)}));
        builder.Finalize();
        ASSERT_EQ(builder.GetPolygons().size(), 1u);
        // The hull covers x from 1 to 2 over the full depth of 4, so 16 - 4 = 12 is left.
        EXPECT_NEAR(Area(builder, builder.GetPolygons()[0]), 12.0f, 1e-4f);
    }
    // A tile 20 units wide cut at 2^-14 of its width welds on 1/819.
    CarvePolygonBuilder wide(20.0f / 16384.0f);
    // 16384 / 20 = 819.2, and the grid uses the whole number of steps per unit.
    EXPECT_EQ(wide.GetQuantum(), 1.0f / 819.0f);
}

TEST(CarvePolygonBuilder, PairsOfSevenVerticesOrFlatCornersStaySeparate)
{
    using P = CarvePolygonBuilder::Piece;
    P merged;
    // Two triangles of a square merge into the square.
    const P a = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, b = {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}};
    EXPECT_TRUE(MergeConvexPair(a, b, merged));
    EXPECT_EQ(merged.size(), 4u);
    // A flat corner (three points in a line) is refused.
    const P c = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, d = {{0, 0, 0}, {1, 0, 1}, {0.5f, 0, 0.5f}};
    // The corner (0.5, 0.5) of d lies on the shared diagonal from (0, 0) to (1, 1), so the joined
    // outline would run straight through it.
    EXPECT_FALSE(MergeConvexPair(c, d, merged));
    // Hexagon + square sharing an edge would give 8 vertices.
    const P hex = {{0, 0, 0}, {-1, 0, 1}, {0, 0, 2}, {1, 0, 2}, {2, 0, 1}, {1, 0, 0}};
    const P sq = {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}};
    // 6 + 4 vertices less the 2 counted twice on the shared edge is 8, above the limit of 6.
    EXPECT_FALSE(MergeConvexPair(hex, sq, merged));
}
}  // namespace
