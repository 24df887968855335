/*
 * Checks the height field through its public calls, from single samples up to the physics
 * heightfield. The tests build a grid with Flat or FillHill, change a few samples where needed,
 * and compare the answers with values that can be worked out by hand. SetSample writes only the
 * sample, so the tests that read patch errors or bounds call PrecomputeAllPatches after their last
 * write. The heightfield test replaces the global hooks, so it puts the saved ones back at its
 * end.
 */
#include "runtime/terrain/Heightmap.h"

#include "runtime/terrain/HeightFieldHooks.h"
#include "runtime/terrain/TerrainRenderer.h"
#include "runtime/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace terrain_test
{
namespace
{
// Resize already leaves every sample 0 and every patch waiting to be recomputed; this adds the
// scale and one common value but computes no patch. With levels 0 the grid is 17 x 17, indices 0
// to 16.
void Flat(Heightmap& map, int levels, int16_t value, const Vector3f& scale = Vector3f(1, 600, 1))
{
    map.Resize(levels);
    map.SetScale(scale);
    for (int x = 0; x < map.GetWidth(); ++x)
        for (int z = 0; z < map.GetHeightSamples(); ++z)
            map.SetSample(x, z, value);
}

TEST(HeightmapTest, SamplesClampIntoTheGridAndScaleToTheFullHeight)
{
    Heightmap map;
    Flat(map, 0, 0);
    // The two edges hold different values, so clamping to the wrong side would show.
    map.SetSample(0, 3, 1000);
    map.SetSample(16, 3, 2000);
    EXPECT_EQ(map.GetHeight(-5, 3), map.GetHeight(0, 3));
    EXPECT_EQ(map.GetHeight(map.GetWidth() + 10, 3), map.GetHeight(map.GetWidth() - 1, 3));
    map.SetSample(4, 4, 32766);
    EXPECT_EQ(map.GetHeight(4, 4), 600.0f);
    EXPECT_EQ(map.GetHeight(5, 4), 0.0f);
    // 17 samples span 16 cells, hence 16 units in x and z; y is the scale itself.
    EXPECT_EQ(map.GetSize(), Vector3f(16, 600, 16));
}

TEST(HeightmapTest, InterpolationSplitsEachCellAlongItsDiagonal)
{
    Heightmap map;
    // A y scale of 32766 cancels the division by the full height, so expected values can be
    // written in sample units.
    Flat(map, 0, 0, Vector3f(1, 32766, 1));
    // Cell (2, 3): h00 = 10, h10 = 20, h01 = 40, h11 = 80 (heights equal the samples).
    map.SetSample(2, 3, 10);
    map.SetSample(3, 3, 20);
    map.SetSample(2, 4, 40);
    map.SetSample(3, 4, 80);
    EXPECT_EQ(map.GetInterpolatedHeight(0.0f, 0.0f), map.GetHeight(0, 0));
    // The grid has 16 cells, so 2.25 / 16 lies a quarter of the way into cell 2. The first
    // expectation is 10 + 7.5 + 10 = 27.5, the second 10 + 5 + 15 = 30.
    const float u = 2.25f / 16.0f, v = 3.25f / 16.0f;
    // tx = tz: the second triangle (h00, h01, h11).
    EXPECT_NEAR(map.GetInterpolatedHeight(u, v), 10 + 0.25f * (40 - 10) + 0.25f * (80 - 40), 1e-4f);
    // tx > tz: the first (h00, h10, h11).
    EXPECT_NEAR(map.GetInterpolatedHeight(2.5f / 16.0f, 3.25f / 16.0f), 10 + 0.5f * (20 - 10) + 0.25f * (80 - 20),
                1e-4f);
    // Not a number and far outside clamp like the samples.
    EXPECT_EQ(map.GetInterpolatedHeight(NAN, -1e30f), map.GetHeight(0, 0));
}

TEST(HeightmapTest, APlaneHasUpNormalsAndNoPatchErrorAtAnyLevel)
{
    Heightmap flat;
    Flat(flat, 2, 1234);
    for (auto [x, z] : {std::pair{0, 0}, {10, 20}, {64, 64}})
        EXPECT_EQ(flat.GetNormal(x, z), Vector3f(0, 1, 0));
    EXPECT_EQ(flat.GetInterpolatedNormal(0.3f, 0.7f), Vector3f(0, 1, 0));

    // A tilted plane: every level's error is 0 (within float precision).
    Heightmap tilted;
    Flat(tilted, 2, 0, Vector3f(1, 32766, 1));
    // The largest sample is 100 * 64 + 50 * 64 = 9600, well inside 16 bits, so the plane is not
    // bent by an overflow.
    for (int x = 0; x < tilted.GetWidth(); ++x)
        for (int z = 0; z < tilted.GetHeightSamples(); ++z)
            tilted.SetSample(x, z, static_cast<int16_t>(100 * x + 50 * z));
    tilted.PrecomputeAllPatches();
    for (float error : tilted.GetPrecomputedErrors())
        EXPECT_NEAR(error, 0.0f, 1e-2f);
    // Recomputing again finds nothing to do and changes nothing.
    const std::vector<float> errors = tilted.GetPrecomputedErrors();
    // The list starts with a stale entry to show that the call empties it rather than appending.
    std::vector<int> patches = {7};
    tilted.RecomputeInvalidPatches(patches);
    EXPECT_TRUE(patches.empty());
    EXPECT_EQ(tilted.GetPrecomputedErrors(), errors);
}

TEST(HeightmapTest, PatchTablesCoverEveryLevel)
{
    Heightmap map;
    Flat(map, 5, 0);
    // Five levels give 16 * 32 + 1 = 513 samples per side and 1024 + 256 + 64 + 16 + 4 + 1 = 1365
    // patches. The finest level comes first in the tables, so the single coarsest patch has the
    // last index, 1364.
    EXPECT_EQ(map.GetWidth(), 513);
    EXPECT_EQ(map.GetPatchCount(), 1365);
    EXPECT_EQ(map.GetPatchIndex(0, 0, 5), 1364);
    EXPECT_EQ(map.GetPatchIndex(1, 2, 1), 1024 + 1 + 2 * 16);
    // A bump raises the level-1 error of its patch, never a level-0 one.
    map.SetSample(18, 18, 3000);
    // Sample (18, 18) is even and survives at level 1. The error comes from its odd neighbours: at
    // (17, 18) the sample is 0, while the coarser surface passes halfway between 0 and 3000.
    map.PrecomputeAllPatches();
    EXPECT_EQ(map.GetPatchError(1, 1, 0), 0.0f);
    EXPECT_GT(map.GetPatchError(0, 0, 1), 0.0f);
    EXPECT_EQ(map.GetPatchError(5, 5, 1), 0.0f);
    const AABB bounds = map.GetPatchBounds(0, 0, 1);
    // A level-1 patch spans 16 cells of 2 samples, 32 units, so centre and half extent are both
    // 16.
    EXPECT_EQ(bounds.m_Center.x, 16.0f);
    EXPECT_EQ(bounds.m_Extent.z, 16.0f);
    EXPECT_NEAR(bounds.GetMax().y, 3000.0f / 32766.0f * 600.0f, 1e-3f);
}

TEST(HeightmapTest, HeightFieldSamplesCarryHeightMaterialAndTessellation)
{
    // 130 keeps its low seven bits, 2, which appear once per triangle, at bits 16 and 24; bit 23
    // is the tessellation flag.
    EXPECT_EQ(Heightmap::HeightFieldSample(1000, 130), 1000u | (2u << 16) | (1u << 23) | (2u << 24));
    // A negative height must stay within its 16 bits; sign extension would overwrite the material
    // bits.
    EXPECT_EQ(Heightmap::HeightFieldSample(-1, 0), 0xFFFFu | (1u << 23));
}

TEST(HeightmapTest, PatchVerticesFollowTheSamplesAtTheirLevel)
{
    Heightmap map;
    FillHill(map, 2);
    std::vector<Vector3f> positions(289), normals(289);
    std::vector<Vector2f> uvs(289);
    map.FillPatchVertices(positions.data(), sizeof(Vector3f), normals.data(), sizeof(Vector3f), uvs.data(),
                          sizeof(Vector2f), 1, 0, 1, nullptr);
    // Vertex (i, j) of patch (1, 0) at level 1 is sample (2 * (16 + i), 2 * j).
    const int i = 3, j = 5;
    // x is the outer index: vertex (3, 5) is entry 56 and stands on sample (38, 10).
    const Vector3f& p = positions[static_cast<size_t>(i * 17 + j)];
    EXPECT_EQ(p.x, 2.0f * (16 + i));
    EXPECT_EQ(p.z, 2.0f * j);
    EXPECT_FLOAT_EQ(p.y, map.GetHeight(2 * (16 + i), 2 * j));
    EXPECT_FLOAT_EQ(uvs[static_cast<size_t>(i * 17 + j)].x, 2.0f * (16 + i) / 64.0f);
    EXPECT_EQ(normals[0], map.GetNormal(32, 0));
}

TEST(HeightmapTest, HeightsMatchTheHill)
{
    Heightmap map;
    FillHill(map, 2);
    for (auto [x, z] : {std::pair{32.0f, 32.0f}, {0.0f, 32.0f}, {10.5f, 20.25f}, {60.0f, 3.0f}})
    {
        // Between samples the surface is linear, the hill is not: the error stays small.
        const float expected = HillHeight(x, z, 65.0f);
        EXPECT_NEAR(map.GetInterpolatedHeight(x / 64.0f, z / 64.0f), expected, 0.05f) << x << ", " << z;
    }
    EXPECT_NEAR(map.GetInterpolatedHeight(0.5f, 0.5f), 18.0f, 1e-3f);
    const Vector3f up = map.GetInterpolatedNormal(0.5f, 0.5f);
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);
    // On the hill's side the normal leans away from the centre.
    EXPECT_GT(map.GetNormal(48, 32).x, 0.0f);
}

class HeightmapNeighborTest : public TerrainFixture
{
};

TEST_F(HeightmapNeighborTest, NeighborsProvideTheSamplesPastTheEdges)
{
    TerrainData* self = NewTerrainData(0);
    TerrainData* right = NewTerrainData(0);
    Flat(self->GetHeightmap(), 0, 100, Vector3f(1, 32766, 1));
    Flat(right->GetHeightmap(), 0, 200, Vector3f(1, 32766, 1));
    // Neighbouring grids share their border samples: this map's column 16 is the neighbour's
    // column 0, so column 17 reads the neighbour's column 1.
    right->GetHeightmap().SetSample(1, 3, 250);
    const Heightmap& map = self->GetHeightmap();
    // Without a renderer, or without neighbours, the samples clamp.
    EXPECT_EQ(map.GetHeightWithNeighbors(17, 3, nullptr), 100.0f);
    TerrainRenderer renderer(self->GetInstanceID(), Vector3f(0, 0, 0), -1);
    EXPECT_EQ(map.GetHeightWithNeighbors(17, 3, &renderer), 100.0f);
    TerrainRenderer neighbor(right->GetInstanceID(), Vector3f(16, 0, 0), -1);
    // Only the right side is linked, so x = -1 below still clamps to this map's 100.
    renderer.SetNeighbors(nullptr, nullptr, &neighbor, nullptr);
    EXPECT_EQ(map.GetHeightWithNeighbors(map.GetWidth(), 3, &renderer), 250.0f);
    EXPECT_EQ(map.GetHeightWithNeighbors(-1, 3, &renderer), 100.0f);
    // A neighbour whose data is gone counts as none.
    m_Assets.pop_back();
    DestroyObjectImmediate(right);
    EXPECT_EQ(map.GetHeightWithNeighbors(map.GetWidth(), 3, &renderer), 100.0f);
}

// The heightfield is made through the physics module's hooks, once, and reloaded after.
TEST(HeightmapTest, HeightFieldIsMadeOnceAndReloadedInPlace)
{
    struct Calls
    {
        int created = 0, reloaded = 0, released = 0;
        uint32_t firstSample = 0;
    };
    // Static storage lets the hook lambdas reach the counters without a capture; the reset clears
    // what an earlier run in the same process left.
    static Calls calls;
    calls = {};
    const HeightFieldHooks saved = GetHeightFieldHooks();
    HeightFieldHooks hooks;
    hooks.create = [](int rows, int columns, const uint32_t* samples) -> kit::HeightField* {
        ++calls.created;
        calls.firstSample = samples[0];
        // The address of the counters serves as a non-null handle; these hooks never look behind
        // it.
        return rows >= 2 && columns >= 2 ? reinterpret_cast<kit::HeightField*>(&calls) : nullptr;
    };
    hooks.reload = [](kit::HeightField&, int, int, const uint32_t*) { ++calls.reloaded; };
    hooks.release = [](kit::HeightField&) { ++calls.released; };
    SetHeightFieldHooks(hooks);
    {
        // The inner scope ends the map's life before the release count is read.
        Heightmap map;
        Flat(map, 0, 77);
        EXPECT_NE(map.GetHeightField(), nullptr);
        EXPECT_NE(map.GetHeightField(), nullptr);
        EXPECT_EQ(calls.created, 1);
        EXPECT_EQ(calls.firstSample, Heightmap::HeightFieldSample(77, 0));
        map.RefreshHeightFieldAndColliders();
        EXPECT_EQ(calls.reloaded, 1);
    }
    EXPECT_EQ(calls.released, 1);
    {
        // An empty heightmap gets none, without asking the kit.
        Heightmap empty;
        EXPECT_EQ(empty.GetHeightField(), nullptr);
        EXPECT_EQ(calls.created, 1);
    }
    // Both maps are gone by now, so their destructors still met the test's hooks.
    SetHeightFieldHooks(saved);
}
} // namespace
} // namespace terrain_test
