// Terrain details: the detail database's templates, atlas and patch meshes (the
// scattering generator, dithering, the per-patch vertex budget), and the detail renderer
// drawing them per camera on the OpenGL ES devices over EGL.
#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/terrain/DetailRenderer.h"
#include "runtime/terrain/TerrainGlesTestSupport.h"

#include <set>

namespace
{
using namespace terrain_test;
using gles_scene_test::kSize;

// Holds each value from 1 to 64 once, so a threshold splits the 64 cells into exact shares. The
// first index is the column and the second the row: cell (0, 1) has 49 and stays at density 0.5,
// cell (1, 0) has 33 and also stays, and cell (0, 0) has 1 and drops out.
constexpr float kDitherTable[8][8] = {
    {1, 49, 13, 61, 4, 52, 16, 64},  {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},
    {41, 25, 37, 21, 44, 28, 40, 24}, {3, 51, 15, 63, 2, 50, 14, 62},  {35, 19, 47, 31, 34, 18, 46, 30},
    {11, 59, 7, 55, 10, 58, 6, 54},  {43, 27, 39, 23, 42, 26, 38, 22},
};

// A mesh's vertex streams and indices held by value, so two builds can be compared after the fact.
// The defaulted comparison is exact on floats: two copies are equal only if every element of every
// stream matches, with no tolerance.
struct MeshCopy
{
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uv0, uv1;
    std::vector<ColorRGBAf> colors;
    std::vector<Vector4f> tangents;
    std::vector<int32_t> triangles;
    friend bool operator==(const MeshCopy&, const MeshCopy&) = default;
};

// Reads the mesh back through its getters. They write through raw pointers, so each array has to
// be sized to the vertex count before its call.
MeshCopy Copy(Mesh& mesh)
{
    MeshCopy copy;
    const uint32_t n = mesh.GetVertexCount();
    copy.positions.resize(n);
    copy.uv0.resize(n);
    copy.uv1.resize(n);
    copy.colors.resize(n);
    mesh.GetVertices(copy.positions.data());
    mesh.GetUv(0, copy.uv0.data());
    mesh.GetUv(1, copy.uv1.data());
    mesh.GetColors(copy.colors.data());
    // Not every mesh has a tangent channel. Without one the tangents stay empty, which is why the
    // billboard test compares their number with that of the positions before indexing them.
    if (mesh.GetVertexData().HasChannel(kShaderChannelTangent))
    {
        VertexStrideIterator<Vector4f> tangent = mesh.GetVertexData().MakeVector4Iterator(kShaderChannelTangent);
        for (uint32_t i = 0; i < n; ++i, ++tangent)
            copy.tangents.push_back(*tangent);
    }
    mesh.GetAllTriangles(copy.triangles);
    return copy;
}

class TerrainDetails : public TerrainOnGles
{
protected:
    // The patch meshes collected by Build belong to the fixture and are destroyed before the base
    // class takes the rest of the scene down.
    void TearDown() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroyObjectImmediate(mesh);
        m_Meshes.clear();
        TerrainOnGles::TearDown();
    }
    // The hill (64 x 20 x 64) with patches x patches detail patches of `samples` cells,
    // one grass texture prototype of the mode, every cell holding `count`.
    TerrainData* NewGrassTerrain(int patches, int samples, int count, int mode)
    {
        TerrainData* data = NewTerrainData(2);
        DetailDatabase& details = data->GetDetailDatabase();
        details.SetPatchLayout(patches, samples);
        DetailPrototype grass;
        grass.prototypeTexture = PPtr<Texture2D>(NewTexture(4, 4, {90, 200, 40, 255}));
        grass.renderMode = mode;
        grass.minWidth = 1.0f;
        grass.maxWidth = 2.0f;
        grass.minHeight = 0.5f;
        grass.maxHeight = 1.5f;
        details.GetDetailPrototypes().push_back(grass);
        // One entry per patch in row order: patch (x, y) is at x + y * patches.
        details.GetPatches().resize(static_cast<size_t>(patches) * patches);
        for (DetailPatch& patch : details.GetPatches())
        {
            patch.layerIndices = {0};
            // One byte per cell and layer, so a count may go up to 255; 256 would wrap to 0 in the
            // cast. A patch with more layers needs a further samples * samples block for each of
            // them.
            patch.numberOfObjects.assign(static_cast<size_t>(samples) * samples, static_cast<uint8_t>(count));
        }
        // Has to follow the filling of the prototype list, because it prepares the templates and
        // atlas rectangles that patch meshes are built from. A test that changes the prototypes
        // afterwards has to refresh or mark them again.
        details.RefreshPrototypes();
        return data;
    }
    // Returns null if the patch gives no instance for this mode and density, so callers check the
    // result before using it. A mesh that does come back is remembered for TearDown and must not
    // be destroyed by the test.
    Mesh* Build(TerrainData& data, int x, int y, int mode, float density)
    {
        Mesh* mesh =
            data.GetDetailDatabase().BuildPatchMesh(x, y, data.GetHeightmap().GetSize(), -1, mode, density);
        if (mesh)
            m_Meshes.push_back(mesh);
        return mesh;
    }
    // The cells (column, row) of a one-patch mesh's instances, from their terrain coordinates.
    static std::multiset<std::pair<int, int>> CellsOf(Mesh& mesh, int samples, int verticesPerInstance)
    {
        const MeshCopy copy = Copy(mesh);
        std::multiset<std::pair<int, int>> cells;
        // Looks at the first vertex of each instance. Its second UV set holds terrain coordinates
        // from 0 to 1, so with 8 samples an x of 0.3 gives 2.4 and truncates to column 2. This
        // equals a cell of the patch only when a single patch spans the terrain. The multiset
        // keeps repeats, so count() tells how many instances a cell received.
        for (size_t i = 0; i < copy.uv1.size(); i += static_cast<size_t>(verticesPerInstance))
            cells.insert({static_cast<int>(copy.uv1[i].x * static_cast<float>(samples)),
                          static_cast<int>(copy.uv1[i].y * static_cast<float>(samples))});
        return cells;
    }

    std::vector<Mesh*> m_Meshes;
};

// Pins the number sequence that scattering depends on. Each NextUnit call advances the state, so
// the three values have to be drawn in this order; a change to the seeding or the step would move
// every scattered detail.
TEST_P(TerrainDetails, TheGeneratorSeededWith6083GivesItsFirstThreeValues)
{
    Xorshift128 random;
    random.Seed(6083);
    EXPECT_NEAR(random.NextUnit(), 0.056665f, 1e-6f);
    EXPECT_NEAR(random.NextUnit(), 0.247308f, 1e-6f);
    EXPECT_NEAR(random.NextUnit(), 0.309673f, 1e-6f);
}

TEST_P(TerrainDetails, DensityPlacesInstancesByTheDitherTable)
{
    TerrainData* data = NewGrassTerrain(1, 8, 1, kDetailWavingGrass);
    // Density 1: one instance in every cell; -1 builds as 0 and 2 as 1 in the renderer.
    Mesh* full = Build(*data, 0, 0, kDetailWavingGrass, 1.0f);
    ASSERT_NE(full, nullptr);
    // 8 x 8 cells with one quad each: 64 instances of 4 vertices, 256 in all.
    EXPECT_EQ(full->GetVertexCount(), 64u * 4u);
    std::multiset<std::pair<int, int>> every = CellsOf(*full, 8, 4);
    // The set drops repeats. Still having 64 cells, with 64 instances in total, proves that no
    // cell was left out and none was used twice.
    const std::set<std::pair<int, int>> distinct(every.begin(), every.end());
    EXPECT_EQ(distinct.size(), 64u);

    // Density 0.5: exactly the cells whose dither value is 33 or more.
    Mesh* half = Build(*data, 0, 0, kDetailWavingGrass, 0.5f);
    ASSERT_NE(half, nullptr);
    std::multiset<std::pair<int, int>> expected;
    // Builds the expected cells from the table with the column as first index. Swapping cx and cy
    // would pick a different set of cells, as the table isn't symmetric: [0][1] is 49 but [1][0]
    // is 33.
    for (int cy = 0; cy < 8; ++cy)
        for (int cx = 0; cx < 8; ++cx)
            if (kDitherTable[cx][cy] >= 33)
                expected.insert({cx, cy});
    EXPECT_EQ(expected.size(), 32u);
    EXPECT_EQ(CellsOf(*half, 8, 4), expected);

    // A patch without instances gives no mesh at all, not an empty one.
    EXPECT_EQ(Build(*data, 0, 0, kDetailWavingGrass, 0.0f), nullptr);
    // Another mode has no prototype in the patch.
    EXPECT_EQ(Build(*data, 0, 0, kDetailVertexLit, 1.0f), nullptr);
    EXPECT_EQ(Build(*data, 0, 0, kDetailBillboardGrass, 1.0f), nullptr);
}

// The scatter must depend on the patch itself and not on how far earlier builds advanced a
// generator; otherwise a patch freed and built again would show its details in other places. Two
// other patches are built between the two builds of patch (1, 0) to bring out such a dependence.
TEST_P(TerrainDetails, APatchBuildsTheSameMeshWhateverWasBuiltBefore)
{
    TerrainData* data = NewGrassTerrain(2, 8, 3, kDetailVertexLit);
    Mesh* first = Build(*data, 1, 0, kDetailVertexLit, 0.7f);
    Build(*data, 0, 1, kDetailVertexLit, 0.7f);
    Build(*data, 1, 1, kDetailVertexLit, 0.7f);
    Mesh* again = Build(*data, 1, 0, kDetailVertexLit, 0.7f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Copy(*first) == Copy(*again));
    // Its instances lie inside the patch: x in the second half, z in the first.
    for (const Vector2f& uv : Copy(*first).uv1)
    {
        EXPECT_GE(uv.x, 0.5f);
        EXPECT_LE(uv.x, 1.0f);
        EXPECT_LE(uv.y, 0.5f);
    }
    // The counterpart to the equality above: another patch has to differ, or the comparison would
    // also pass for a generator that gave every patch the same mesh.
    EXPECT_FALSE(Copy(*first) == Copy(*Build(*data, 0, 0, kDetailVertexLit, 0.7f)));
}

TEST_P(TerrainDetails, BillboardGrassSitsOnItsGroundPointWithCornerOffsets)
{
    TerrainData* data = NewGrassTerrain(1, 4, 1, kDetailBillboardGrass);
    Mesh* mesh = Build(*data, 0, 0, kDetailBillboardGrass, 1.0f);
    ASSERT_NE(mesh, nullptr);
    const MeshCopy copy = Copy(*mesh);
    // 4 x 4 cells with one quad each, 4 vertices to a quad.
    ASSERT_EQ(copy.positions.size(), 16u * 4u);
    ASSERT_EQ(copy.tangents.size(), copy.positions.size());
    const Heightmap& heightmap = data->GetHeightmap();
    float maxHeight = 0;
    for (size_t i = 0; i < copy.positions.size(); i += 4)
    {
        const Vector2f ground = copy.uv1[i];
        const Vector3f point(ground.x * 64.0f, heightmap.GetInterpolatedHeight(ground.x, ground.y), ground.y * 64.0f);
        // The quad's size is read from its tangents: the first corner holds minus half the width
        // in x, the second the full height in y. Prototype widths of 1 to 2 therefore give half
        // widths of 0.5 to 1.
        const float halfWidth = -copy.tangents[i].x;
        const float height = copy.tangents[i + 1].y;
        EXPECT_GE(halfWidth, 0.5f - 1e-4f);
        EXPECT_LE(halfWidth, 1.0f + 1e-4f);
        maxHeight = std::max(maxHeight, height);
        // Corner order is bottom left, top left, top right, bottom right, the same order in which
        // the vertices are stored.
        const Vector2f corners[4] = {Vector2f(-halfWidth, 0), Vector2f(-halfWidth, height), Vector2f(halfWidth, height),
                                     Vector2f(halfWidth, 0)};
        for (size_t c = 0; c < 4; ++c)
        {
            // All four vertices share one ground point in both position and second UV set. The
            // quad has no extent in its positions; what tells the corners apart is the offset in
            // the tangent.
            EXPECT_EQ(copy.uv1[i + c].x, ground.x);
            EXPECT_EQ(copy.uv1[i + c].y, ground.y);
            EXPECT_NEAR(copy.positions[i + c].x, point.x, 1e-4f);
            EXPECT_NEAR(copy.positions[i + c].y, point.y, 1e-4f);
            EXPECT_NEAR(copy.positions[i + c].z, point.z, 1e-4f);
            EXPECT_NEAR(copy.tangents[i + c].x, corners[c].x, 1e-5f);
            EXPECT_NEAR(copy.tangents[i + c].y, corners[c].y, 1e-5f);
        }
        // The template's bottom corners grey and clear, its top ones white and opaque.
        EXPECT_EQ(copy.colors[i].a, 0.0f);
        // Vertex i + 1 is the top left corner, vertex i the bottom left one.
        EXPECT_GT(copy.colors[i + 1].a, 0.9f);
    }
    // The box takes in the quads' heights above their ground points.
    float top = 0;
    for (const Vector3f& p : copy.positions)
        top = std::max(top, p.y);
    // As the positions lie on the ground, a box around them alone would cut off the grass. The
    // expected top is the highest ground point plus the greatest height of any quad, even if these
    // belong to different quads: ground at 18 and a tallest quad of 1.4 give 19.4.
    EXPECT_NEAR(mesh->GetLocalAABB().GetMax().y, top + maxHeight, 1e-3f);
    EXPECT_GT(maxHeight, 0.5f);
    // Two triangles, so 6 indices, per quad.
    EXPECT_EQ(copy.triangles.size(), 16u * 6u);
}

TEST_P(TerrainDetails, APatchStopsPlacingWhereTheVertexBudgetRunsOut)
{
    // 16 x 16 cells of 255 quads: 65,280 instances, of which 12,500 fit.
    TerrainData* data = NewGrassTerrain(1, 16, 255, kDetailWavingGrass);
    Mesh* mesh = Build(*data, 0, 0, kDetailWavingGrass, 1.0f);
    ASSERT_NE(mesh, nullptr);
    // 12,500 quads of 4 vertices make 50,000, exactly the budget, so no part of it is left over
    // here.
    EXPECT_EQ(mesh->GetVertexCount(), static_cast<uint32_t>(DetailDatabase::kMaxPatchVertices));
    EXPECT_EQ(mesh->GetTotalIndexCount(), 12500 * 6);
    const std::multiset<std::pair<int, int>> cells = CellsOf(*mesh, 16, 4);
    // Cells fill in row order: 49 full ones (rows 0-2 and the first of row 3), the 50th
    // with the remaining 5, the rest empty.
    EXPECT_EQ(cells.count({0, 0}), 255u);
    EXPECT_EQ(cells.count({15, 2}), 255u);
    EXPECT_EQ(cells.count({0, 3}), 255u);
    // The 49 full cells take 49 * 255 = 12,495 instances, which leaves 12,500 - 12,495 = 5 for
    // this one. The budget can run out in the middle of a cell.
    EXPECT_EQ(cells.count({1, 3}), 5u);
    EXPECT_EQ(cells.count({2, 3}), 0u);
    EXPECT_EQ(cells.count({15, 15}), 0u);
}

// A mesh prototype with more than one material gets an empty template but keeps its place in the
// lists, so prototypes after it keep their indices and still build.
TEST_P(TerrainDetails, AMeshPrototypeWithTwoMaterialsMakesNothing)
{
    TerrainData* data = NewGrassTerrain(1, 4, 2, kDetailVertexLit);
    Vanta::Material* material = Vanta::Material::CreateWithShader(mapper->FindShader("Diffuse"), 0);
    m_Assets.push_back(material->GetInstanceID());
    // The same material twice is enough, since the number of material slots decides and not
    // whether they differ.
    const std::vector<Vanta::Material*> two = {material, material};
    const std::vector<Vanta::Material*> one = {material};
    MeshRenderer* twoMaterials = render_test::SceneFixture::MakeRenderer("rock", Vector3f(0, 0, 0), 0, &two);
    MeshRenderer* oneMaterial = render_test::SceneFixture::MakeRenderer("pebble", Vector3f(0, 0, 0), 0, &one);
    DetailDatabase& details = data->GetDetailDatabase();
    details.GetDetailPrototypes()[0].usePrototypeMesh = 1;
    details.GetDetailPrototypes()[0].prototype = PPtr<GameObject>(&twoMaterials->GetGameObject());
    // Copied after usePrototypeMesh was set, so the second prototype is a mesh prototype too and
    // needs just its own object.
    DetailPrototype pebble = details.GetDetailPrototypes()[0];
    pebble.prototype = PPtr<GameObject>(&oneMaterial->GetGameObject());
    details.GetDetailPrototypes().push_back(pebble);
    details.RefreshPrototypes();

    EXPECT_TRUE(details.GetDetailPrototypes()[0].vertices.empty());
    ASSERT_EQ(details.GetAtlasRects().size(), 2u);
    // The unusable prototype still has an atlas rectangle, of zero size, so rectangles and
    // prototypes go on matching by index.
    EXPECT_EQ(details.GetAtlasRects()[0], Rectf(0, 0, 0, 0));
    EXPECT_EQ(Build(*data, 0, 0, kDetailVertexLit, 1.0f), nullptr);
    // The one-material prototype takes the quad mesh (4 vertices) with its normals.
    EXPECT_EQ(details.GetDetailPrototypes()[1].vertices.size(), 4u);
    // Points the patch's single layer at the second prototype. The counts stay as they were, two
    // per cell, hence 16 * 2 instances of 4 vertices below.
    details.GetPatches()[0].layerIndices = {1};
    Mesh* mesh = Build(*data, 0, 0, kDetailVertexLit, 1.0f);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 16u * 2u * 4u);
}

TEST_P(TerrainDetails, DetailDataThatDoesNotFitItsGridIsRefusedOnLoad)
{
    // One way to spoil a valid database. The damage is a plain function pointer, so the lambdas in
    // the table can't capture anything.
    struct Case
    {
        const char* name;
        void (*damage)(DetailDatabase&);
    };
    // The starting point is 2 x 2 patches of 4 x 4 cells and one prototype. Index 3 is thus out of
    // range, 15 counts are one short of 16, and a layout of 3 would need 9 patches where 4 are
    // stored.
    const Case cases[] = {
        {"layer index past the prototypes", [](DetailDatabase& d) { d.GetPatches()[1].layerIndices = {0, 3}; }},
        {"counts of the wrong size", [](DetailDatabase& d) { d.GetPatches()[2].numberOfObjects.resize(15); }},
        {"patch count", [](DetailDatabase& d) { d.SetPatchLayout(3, d.GetPatchSamples()); }},
        {"negative samples", [](DetailDatabase& d) { d.SetPatchLayout(d.GetPatchCount(), -4); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TerrainData* data = NewGrassTerrain(2, 4, 1, kDetailWavingGrass);
        c.damage(data->GetDetailDatabase());
        // Writing accepts the damaged data as it is; the check under test happens on reading.
        const std::vector<uint8_t> bytes = WriteTerrainData(*data);
        TerrainData* loaded = NewTerrainData(2);
        // Has to exist before the read, or the message would be missed.
        LogCapture log;
        ReadTerrainData(*loaded, bytes);
        EXPECT_GT(log.Count("is damaged"), 0u) << log.ConsoleText();
        // Refusal leaves the database with no patches at all, and not with the part that could
        // still be read.
        EXPECT_EQ(loaded->GetDetailDatabase().GetPatchCount(), 0);
        EXPECT_TRUE(loaded->GetDetailDatabase().GetPatches().empty());
    }
    // Whole data loads as it was written.
    TerrainData* data = NewGrassTerrain(2, 4, 1, kDetailWavingGrass);
    // The control case: without it, a loader that refused everything would pass the loop above.
    TerrainData* loaded = NewTerrainData(2);
    ReadTerrainData(*loaded, WriteTerrainData(*data));
    EXPECT_EQ(loaded->GetDetailDatabase().GetPatchCount(), 2);
    EXPECT_EQ(loaded->GetDetailDatabase().GetPatches().size(), 4u);
}

// Registers these tests for parameter 3 alone. Fixtures derived from TerrainDetails don't run them
// again, because the tests belong to the suite they were declared in.
INSTANTIATE_TEST_SUITE_P(Device, TerrainDetails, ::testing::Values(3), gles_scene_test::VersionName);

class DetailDrawing : public TerrainDetails
{
protected:
    // Grass everywhere on the hill (two per cell of `samples` per patch side), the
    // terrain drawing only its details.
    TerrainInstance* NewGrassHill(int mode, int patches, int samples, float distance)
    {
        TerrainData* data = NewGrassTerrain(patches, samples, 2, mode);
        TerrainInstance* terrain = NewTerrain(data);
        terrain->SetEditorRenderFlags(kTerrainDrawDetails);
        terrain->detailObjectDistance = distance;
        return terrain;
    }
    // Takes the terrain out of the manager and of m_Terrains before deleting it, so that neither
    // is left with a dangling pointer. The terrain must be in m_Terrains: erasing end() is
    // undefined.
    void DropTerrain(TerrainInstance* terrain)
    {
        GetITerrainManager()->RemoveTerrain(terrain);
        terrain->RemoveUser();
        m_Terrains.erase(std::find(m_Terrains.begin(), m_Terrains.end(), terrain));
        delete terrain;
    }
    // The answer depends on the current camera, so a test has to draw with the camera it means
    // first and fetch the renderer before drawing with another.
    static DetailRenderer& RendererOf(TerrainInstance& terrain)
    {
        return *terrain.GetRenderersForCurrentCamera()->detailRenderer;
    }
    // Counts the entries that hold a mesh, over all modes. A patch without details in a mode also
    // has a cache entry, but with no mesh, so this can be less than the sum of the cache sizes.
    static size_t Built(const DetailRenderer& renderer)
    {
        size_t meshes = 0;
        for (int mode = 0; mode < DetailRenderer::kModeCount; ++mode)
            for (const auto& [index, entry] : renderer.GetCache(mode))
                meshes += entry.mesh.Get() != nullptr;
        return meshes;
    }
    // Pixels drawn with a green tint.
    int CountGrass()
    {
        int grass = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const gles_scene_test::Pixel p = At(x, y);
                // Green has to lead both red and blue by more than 20. The grass texture's own
                // colour (90, 200, 40) passes, as 200 exceeds 110 and 60; grey pixels and those
                // with zero alpha do not.
                grass += p[3] != 0 && p[1] > p[0] + 20 && p[1] > p[2] + 20;
            }
        return grass;
    }
};

TEST_P(DetailDrawing, GrassIsDrawnNearTheCameraInEveryMode)
{
    for (int mode : {kDetailBillboardGrass, kDetailVertexLit, kDetailWavingGrass})
    {
        SCOPED_TRACE(mode);
        TerrainInstance* terrain = NewGrassHill(mode, 4, 8, 40.0f);
        Camera* camera = NewCamera(Vector3f(20, 24, 20), Vector3f(32, 16, 32));
        Draw(*camera);
        // At least a twentieth of the picture, so a few stray pixels won't do.
        EXPECT_GT(CountGrass(), kSize * kSize / 20);
        DetailRenderer& renderer = RendererOf(*terrain);
        // The renderer visits the same patches for each mode, so the cache of a mode without grass
        // is just as large. Its entries are marked empty, which records that there was nothing to
        // build.
        EXPECT_EQ(renderer.GetCache((mode + 1) % 3).size(), renderer.GetCache(mode).size());
        for (const auto& [index, entry] : renderer.GetCache((mode + 1) % 3))
            EXPECT_TRUE(entry.empty);
        // Dropped inside the loop, so the next mode's picture can't be filled by this terrain's
        // grass.
        DropTerrain(terrain);
    }
}

TEST_P(DetailDrawing, DensityOutsideTheUnitRangeIsClamped)
{
    TerrainInstance* terrain = NewGrassHill(kDetailWavingGrass, 4, 8, 40.0f);
    Camera* camera = NewCamera(Vector3f(32, 30, 10), Vector3f(32, 16, 32));
    Draw(*camera);
    DetailRenderer& renderer = RendererOf(*terrain);
    // The draw above has already cached meshes at the terrain's own density. They must be
    // discarded first, or Render would reuse them and the density passed in would have no effect.
    renderer.ReloadAllDetails();
    renderer.Render(*camera, 40.0f, 0, 2.0f, false);
    std::vector<uint32_t> counts;
    for (const auto& [index, entry] : renderer.GetCache(kDetailWavingGrass))
        counts.push_back(entry.mesh.Get() ? entry.mesh.Get()->GetVertexCount() : 0);
    ASSERT_EQ(counts.size(), 16u);
    // 8 x 8 cells with 2 quads of 4 vertices are 512, the count for density 1. An unclamped
    // density of 2 would aim for more.
    for (uint32_t count : counts)
        EXPECT_EQ(count, 8u * 8u * 2u * 4u);
    renderer.ReloadAllDetails();
    // Clamped to 0, so each patch is entered as empty.
    renderer.Render(*camera, 40.0f, 0, -1.0f, false);
    for (const auto& [index, entry] : renderer.GetCache(kDetailWavingGrass))
        EXPECT_TRUE(entry.empty);
    // Calling Render directly puts renderers on the camera's list without a draw to use them up,
    // so the test clears the list itself.
    camera->GetIntermediateRenderers().Clear();
}

TEST_P(DetailDrawing, AFarCameraDrawsNoDetailAndCollectingFreesTheCache)
{
    // Patches of 8 units, details out to 12: the camera's range covers part of the grid.
    TerrainInstance* terrain = NewGrassHill(kDetailWavingGrass, 8, 4, 12.0f);
    Camera* camera = NewCamera(Vector3f(32, 24, 20), Vector3f(32, 16, 32));
    Draw(*camera);
    DetailRenderer& renderer = RendererOf(*terrain);
    const size_t nearBuilt = Built(renderer);
    EXPECT_GT(nearBuilt, 0u);
    // The grid has 8 x 8 = 64 patches; fewer built ones show that distance limits the work.
    EXPECT_LT(nearBuilt, 64u);

    camera->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(32, 24, -400));
    // Runs the culling step by itself, without drawing, so that the camera's list can be examined
    // directly. The current camera has to be set first, as it selects the detail renderer.
    GetCameraRegistry().SetCurrentCamera(camera);
    GetITerrainManager()->CullAllTerrains(static_cast<int>(camera->GetCullingMask()));
    EXPECT_EQ(camera->GetIntermediateRenderers().GetCount(), 0);
    // Patches out of range lose their meshes in the same cull that no longer asks for them.
    EXPECT_EQ(Built(renderer), 0u);
    camera->GetIntermediateRenderers().Clear();

    // Without collecting every patch is built once and kept.
    terrain->collectDetailPatches = false;
    Draw(*camera);
    // The camera is still at z = -400, far beyond the detail distance of 12, yet all 64 patches
    // are built: with collecting off, distance doesn't hold back building.
    EXPECT_EQ(Built(RendererOf(*terrain)), 64u);
    Draw(*camera);
    EXPECT_EQ(Built(RendererOf(*terrain)), 64u);
}

TEST_P(DetailDrawing, TwoCamerasKeepTheirOwnCaches)
{
    TerrainInstance* terrain = NewGrassHill(kDetailWavingGrass, 8, 4, 12.0f);
    Camera* west = NewCamera(Vector3f(4, 24, 32), Vector3f(10, 16, 32));
    Camera* east = NewCamera(Vector3f(60, 24, 32), Vector3f(54, 16, 32));
    Draw(*west);
    // Fetched right after this camera's draw, since the next draw changes the current camera.
    DetailRenderer* westRenderer = &RendererOf(*terrain);
    Draw(*east);
    DetailRenderer* eastRenderer = &RendererOf(*terrain);
    ASSERT_NE(westRenderer, eastRenderer);
    std::set<uint32_t> westPatches, eastPatches;
    for (const auto& [index, entry] : westRenderer->GetCache(kDetailWavingGrass))
        westPatches.insert(index);
    for (const auto& [index, entry] : eastRenderer->GetCache(kDetailWavingGrass))
        eastPatches.insert(index);
    // Patches are 8 units wide and indexed x + y * 8. Row 4 begins at z = 32, where both cameras
    // stand; index 32 covers x from 0 to 8 around the west camera and index 39 covers x from 56 to
    // 64 around the east one.
    EXPECT_TRUE(westPatches.count(0 + 4 * 8));
    EXPECT_FALSE(westPatches.count(7 + 4 * 8));
    EXPECT_TRUE(eastPatches.count(7 + 4 * 8));
    EXPECT_FALSE(eastPatches.count(0 + 4 * 8));
    // Each renderer has counted one frame, so the other camera's draw did not advance it.
    EXPECT_EQ(westRenderer->GetRenderCounter(), 1);
    EXPECT_EQ(eastRenderer->GetRenderCounter(), 1);
}

TEST_P(DetailDrawing, TheFrameSetsTheWindAndCameraVectorsPerMode)
{
    TerrainData* data = NewGrassTerrain(1, 4, 1, kDetailWavingGrass);
    DetailDatabase& details = data->GetDetailDatabase();
    DetailPrototype lit = details.GetDetailPrototypes()[0];
    lit.renderMode = kDetailVertexLit;
    details.GetDetailPrototypes().push_back(lit);
    details.GetPatches()[0].layerIndices = {0, 1};
    // Two layers of 16 cells each, so the counts double along with the layer list.
    details.GetPatches()[0].numberOfObjects.assign(2 * 16, 1);
    // The prototype list has changed since NewGrassTerrain refreshed it, so the prepared data has
    // to be renewed before use.
    details.SetDetailPrototypesDirty();
    // The terrain is moved 100 along x to tell world space from terrain space: the camera at x =
    // 132 must reach the shader as 32.
    TerrainInstance* terrain = NewTerrain(data, Vector3f(100, 0, 0));
    terrain->SetEditorRenderFlags(kTerrainDrawDetails);
    Camera* camera = NewCamera(Vector3f(132, 30, 0), Vector3f(132, 10, 32));
    Transform* transform = camera->GetGameObject().GetTransformComponent();
    const FastPropertyName wave("_WaveAndDistance"), up("_CameraUp"), right("_CameraRight"),
        position("_CameraPosition");
    // Upright, then rolled 90 degrees about the view axis: the vectors do not roll.
    std::vector<std::vector<float>> ups;
    for (const Vector3f& cameraUp : {Vector3f(0, 1, 0), Vector3f(1, 0, 0)})
    {
        Quaternionf rotation;
        LookRotationToQuaternion(Vector3f(0, -20, 32), cameraUp, rotation);
        transform->SetRotation(rotation);
        GetCameraRegistry().SetCurrentCamera(camera);
        GetITerrainManager()->CullAllTerrains(static_cast<int>(camera->GetCullingMask()));
        IntermediateRendererList& list = camera->GetIntermediateRenderers();
        // One patch with two modes in use gives two renderers.
        ASSERT_EQ(list.GetCount(), 2);
        for (int i = 0; i < 2; ++i)
        {
            auto* renderer = static_cast<MeshIntermediateRenderer*>(list.GetNodes()[i].renderer);
            const PropertyBlock& block = renderer->GetOwnPropertyBlock();
            const float* w = block.GetVector(wave.index);
            ASSERT_NE(w, nullptr);
            // Mode 1 first (modes in order) without waving, then mode 2.
            EXPECT_FLOAT_EQ(w[2], i == 0 ? 0.0f : 0.5f * 6.0f);
            // The expected vector is 0.2 in y, 0.5 * 6 = 3 in z for the waving mode, and the
            // squared distance 80 * 80 = 6400 in w. The camera position carries the reciprocal, 1
            // / 6400, in its own w.
            EXPECT_FLOAT_EQ(w[1], 0.5f * 0.4f);
            EXPECT_FLOAT_EQ(w[3], 80.0f * 80.0f);
            const float* p = block.GetVector(position.index);
            ASSERT_NE(p, nullptr);
            EXPECT_NEAR(p[0], 32.0f, 1e-4f);
            EXPECT_NEAR(p[3], 1.0f / 6400.0f, 1e-9f);
            const float* u = block.GetVector(up.index);
            const float* r = block.GetVector(right.index);
            ASSERT_NE(u, nullptr);
            ASSERT_NE(r, nullptr);
            // The values are copied because the list is cleared at the end of each round, while
            // the comparison comes after both.
            ups.push_back({u[0], u[1], u[2], r[0], r[1], r[2]});
            // Each renderer uses its own block, so the two modes can hold different wind values in
            // one frame.
            EXPECT_EQ(renderer->GetPropertyBlock(), &renderer->GetOwnPropertyBlock());
            EXPECT_FALSE(renderer->GetCastShadows());
        }
        // Needed for the second round, which again expects exactly two renderers.
        list.Clear();
    }
    ASSERT_EQ(ups.size(), 4u);
    // Entries 0 and 2 are both mode 1, upright and rolled. All six components must agree, or
    // billboards would tilt with the camera.
    for (size_t c = 0; c < 6; ++c)
        EXPECT_NEAR(ups[0][c], ups[2][c], 1e-4f) << c;
    // Up is mostly world up; right lies along the x axis.
    EXPECT_GT(ups[0][1], 0.5f);
    // The absolute value leaves the direction along x open.
    EXPECT_NEAR(std::fabs(ups[0][3]), 1.0f, 1e-4f);
}

TEST_P(DetailDrawing, MissingDetailShadersFallBackToDiffuseWithOneError)
{
    for (const char* name : {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                             "Hidden/TerrainEngine/Details/Vertexlit", "Hidden/TerrainEngine/Details/WavingDoublePass"})
    {
        Shader* shader = mapper->FindShader(name);
        ASSERT_NE(shader, nullptr);
        mapper->GetShaders().objectToName.erase(PPtr<Shader>(shader));
    }
    // Names are looked up through an index, so it has to be rebuilt after the erasures for the
    // lookups to miss.
    mapper->RebuildNameIndex();
    LogCapture log;
    DetailRenderer renderer(0, Vector3f(0, 0, 0), -1);
    // Three shaders are missing but the message appears once, for the renderer as a whole.
    EXPECT_EQ(log.Count("Unable to find shaders used for the terrain engine"), 1u);
    for (int mode = 0; mode < DetailRenderer::kModeCount; ++mode)
    {
        ASSERT_NE(renderer.GetMaterial(mode), nullptr);
        EXPECT_EQ(renderer.GetMaterial(mode)->GetShader(), mapper->FindShader("Diffuse"));
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, DetailDrawing, ::testing::Values(2, 3), gles_scene_test::VersionName);

// The cache maps' nodes are blocks of the shared detail map pool; a renderer's patches
// take them while drawing and its teardown gives every one back.
class DetailMapPoolTest : public DetailDrawing
{
};

TEST_P(DetailMapPoolTest, TheCacheNodesComeFromTheSharedPoolAndGoBackWithTheRenderer)
{
    FixedBlockPool& pool = TerrainDetailMapPool::Get();
    EXPECT_EQ(&pool, TerrainDetailMapPool::Find());
    EXPECT_EQ(static_cast<size_t>(pool.GetBlockSize()), TerrainDetailMapPool::kBlockSize);
    EXPECT_EQ(pool.GetBubbleSize(), 32768);
    // Four pointer-sized words and one entry: 40 bytes with 4-byte pointers.
    EXPECT_EQ(TerrainDetailMapPool::kBlockSize,
              4 * sizeof(void*) + sizeof(std::pair<const uint32_t, DetailPatchCacheEntry>));
    // The pool is shared and may already hold blocks, so all later counts are relative to this
    // one.
    const int before = pool.GetUsedBlockCount();

    TerrainInstance* terrain = NewGrassHill(kDetailWavingGrass, 4, 4, 400.0f);
    // With collecting off no patch is dropped between draws, which keeps the number of nodes the
    // same each time.
    terrain->collectDetailPatches = false;
    Camera* camera = NewCamera(Vector3f(32, 30, 10), Vector3f(32, 16, 32));
    Draw(*camera);
    DetailRenderer& renderer = RendererOf(*terrain);
    size_t nodes = 0;
    // Entries marked empty occupy a node as well, so the cache sizes are counted here and not the
    // meshes.
    for (int mode = 0; mode < DetailRenderer::kModeCount; ++mode)
        nodes += renderer.GetCache(mode).size();
    ASSERT_GT(nodes, 0u);
    EXPECT_EQ(pool.GetUsedBlockCount(), before + static_cast<int>(nodes));

    // Emptying the caches returns their nodes; drawing again takes them again.
    renderer.ReloadAllDetails();
    EXPECT_EQ(pool.GetUsedBlockCount(), before);
    Draw(*camera);
    EXPECT_EQ(pool.GetUsedBlockCount(), before + static_cast<int>(nodes));

    // A renderer of its own, torn down: every node of its three maps goes back.
    {
        // The inner scope makes the destructor run before the check that follows it. This renderer
        // covers the same terrain at the same distance as the first, so it takes equally many
        // nodes and the pool holds twice the number while both exist.
        DetailRenderer own(terrain->GetTerrainData()->GetInstanceID(), Vector3f(0, 0, 0), -1);
        own.Render(*camera, 400.0f, 0, 1.0f, false);
        camera->GetIntermediateRenderers().Clear();
        EXPECT_EQ(pool.GetUsedBlockCount(), before + 2 * static_cast<int>(nodes));
    }
    EXPECT_EQ(pool.GetUsedBlockCount(), before + static_cast<int>(nodes));
    DropTerrain(terrain);
    // Deleting the terrain takes its renderers with it, which brings the pool back to where it
    // started.
    EXPECT_EQ(pool.GetUsedBlockCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Device, DetailMapPoolTest, ::testing::Values(3), gles_scene_test::VersionName);
} // namespace
