// 1000 downward closest-hit rays onto a 257 x 257 terrain collider through the engine's
// query (RaycastClosest: the kit's walk, the heightfield shape's ray test, the hit made
// the engine's record), beside Bullet's own closest-hit rayTest on the same world, whose
// one shape is that heightfield. Rates are rays per second.
// And the base map of a 256 x 256 terrain painted with four splats (256 x 256 textures
// with mip maps, tiled 8 times, read at their level 3) by a 256 x 256 alphamap, computed
// by the splat database, beside a plain loop doing the same weighted sum of the four
// splats' texels at that level for every base-map texel. Rates are base-map texels per
// second.
// And the billboard meshes of the cells of 10,000 trees on a 256-unit terrain (leaves of
// at most 500 trees, four vertices and six indices a tree, written into each leaf's mesh
// by the tree renderer), beside a plain loop writing the same 32-byte vertices and
// 16-bit indices into one buffer. Rates are trees per second.
// And a forest's mesh-tree renderers: 10,000 made in the tree renderer's block arena of
// 8192-byte blocks (placed, initialised with the tree's mesh and bounds), then destroyed
// in place and the arena rewound to its first block, as a reload does; beside the same
// renderers made with plain new and freed with plain delete. Rates are renderers per second.
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/physics/TerrainCollider.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/shaders/Material.h"
#include "runtime/terrain/TerrainData.h"
#include "runtime/terrain/TerrainModule.h"
#include "runtime/terrain/TreeRenderer.h"

#include <cstring>
#include <new>

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Each benchmark builds its scene with a Make function, times one loop over it, reports the items
// processed and frees the scene with the matching Drop function. A benchmark and its baseline call
// the same maker, and the makers use fixed formulas or a fixed seed, so both sides of a ratio work
// on equal data. The Drop functions destroy holders before the objects they refer to. The physics
// pair also shares the scene behind GetPhysicsScene, so main has to register the classes, start
// the object model and install the physics manager before a benchmark runs.
constexpr int kRays = 1000;
constexpr int kLevels = 4; // 257 samples a side

// Plain pointers with no destructor, so whoever calls MakeTerrain must pass the result to
// DropTerrain. The collider has no field here because it is reached through gameObject, to which
// it is added as a component.
struct Terrain
{
    TerrainData* data = nullptr;
    GameObject* gameObject = nullptr;
};

// Rolling hills 256 x 50 x 256 at the origin with their collider.
Terrain MakeTerrain()
{
    Terrain terrain;
    terrain.data = static_cast<TerrainData*>(
        Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    terrain.data->Reset();
    Heightmap& heightmap = terrain.data->GetHeightmap();
    // The sample grid gets its size first, because the loops below take their bounds from GetWidth
    // and GetHeightSamples.
    heightmap.Resize(kLevels);
    heightmap.SetScale(Vector3f(1.0f, 50.0f, 1.0f));
    // Samples stay between 16000 - 12000 = 4000 and 16000 + 12000 = 28000, inside the int16_t
    // limit of 32767. At x = 0 the sine is 0, so that whole edge is 16000. An amplitude above
    // 16767 could push a crest out of range in the cast.
    for (int x = 0; x < heightmap.GetWidth(); ++x)
        for (int z = 0; z < heightmap.GetHeightSamples(); ++z)
            heightmap.SetSample(x, z,
                                static_cast<int16_t>(16000.0f + 12000.0f * std::sin(x * 0.05f) * std::cos(z * 0.07f)));
    terrain.gameObject = objects_test::NewGameObjectWithTransform("Terrain");
    auto* collider = static_cast<TerrainCollider*>(
        Object::Produce(TerrainCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    collider->Reset();
    terrain.gameObject->AddComponentInternal(collider);
    // The collider names its terrain data by instance ID, not by pointer, so the data must already
    // exist as an object. The link is made before Activate, so the collider has its heights when
    // the game object becomes active.
    collider->SetTerrainData(terrain.data->GetInstanceID());
    terrain.gameObject->Activate();
    return terrain;
}

// The game object goes first, since its collider refers to the terrain data. The pointers in the
// struct dangle afterwards, so it must not be used or dropped again.
void DropTerrain(Terrain& terrain)
{
    objects_test::DestroyHierarchy(terrain.gameObject);
    DestroyObjectImmediate(terrain.data);
}

// Downward rays from above the hills at points spread over the terrain.
std::vector<Ray> MakeRays()
{
    std::vector<Ray> rays;
    // Forty rays to a row and 25 rows. Ray 85 has 85 % 40 = 5 and 85 / 40 = 2, so it starts at x =
    // 3 + 31.25 = 34.25 and z = 3 + 20 = 23. The last column is at x = 246.75 and the last row at
    // z = 243, both inside the 256-unit terrain, which the hit checks of both ray benchmarks
    // depend on. A wider spacing or a larger kRays could send rays past the edge.
    for (int i = 0; i < kRays; ++i)
    {
        const float x = 3.0f + static_cast<float>(i % 40) * 6.25f;
        const float z = 3.0f + static_cast<float>(i / 40) * 10.0f;
        rays.push_back(Ray{Vector3f(x, 100.0f, z), Vector3f(0.0f, -1.0f, 0.0f)});
    }
    return rays;
}

// The hits are summed over all iterations and checked once after the timed loop, which keeps the
// result in use and costs the loop just an addition per ray.
void BM_TerrainRaycast(benchmark::State& state)
{
    Terrain terrain = MakeTerrain();
    const std::vector<Ray> rays = MakeRays();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            RaycastHitRecord hit;
            // A ray starts at y = 100 and may travel 200 units, so it reaches down to y = -100,
            // well past the 50-unit height range. The mask ~0u has all 32 bits set, so no layer is
            // filtered out.
            hits += RaycastClosest(ray, 200.0f, hit, ~0u) ? 1 : 0;
        }
    // The count must be exactly 1000 per iteration. A single miss turns the run into an error,
    // because a ray that misses does less work and would flatter the rate.
    if (hits != static_cast<int>(state.iterations()) * kRays)
        state.SkipWithError("a ray missed the terrain");
    state.SetItemsProcessed(state.iterations() * kRays);
    DropTerrain(terrain);
}

void BM_Baseline_HeightfieldRayTest(benchmark::State& state)
{
    Terrain terrain = MakeTerrain();
    const std::vector<Ray> rays = MakeRays();
    // MakeTerrain has already put the collider into this world, so the baseline tests the very
    // shape that the engine's query would meet. The world belongs to the physics scene and is not
    // freed here.
    btCollisionWorld* world = GetPhysicsScene()->GetBulletWorld();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
            // Bullet takes two end points where the engine takes a direction and a length. The
            // directions have length 1, so multiplying by 200 gives the same segment as in
            // BM_TerrainRaycast, and the two lengths must be changed together.
            const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 200.0f;
            // The callback keeps the closest hit fraction found so far, so it has to be new for
            // each ray. A reused one would ignore hits farther along than an earlier ray's and
            // would go on answering hasHit with true.
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            world->rayTest(from, to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
    if (hits != static_cast<int>(state.iterations()) * kRays)
        state.SkipWithError("a ray missed the terrain");
    state.SetItemsProcessed(state.iterations() * kRays);
    DropTerrain(terrain);
}
constexpr int kBasemap = 256;
constexpr int kSplats = 4;

// The splat textures: 256 x 256 RGBA32 with mip maps, each level a pattern of its own.
Texture2D* MakeSplatTexture(int seed)
{
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->InitTexture(256, 256, 4, Texture2D::kFlagMipMap, 1);
    // Filling each level separately, instead of averaging the one above, makes the level part of
    // the byte value. With seed 1 and level 3, byte 40 is 280 + 31 + 3 = 314, stored as 58 after
    // the cast to 8 bits. The max keeps a side from reaching 0.
    for (int level = 0; level < texture->GetMipCount(); ++level)
    {
        const int side = std::max(1, 256 >> level);
        uint8_t* pixels = texture->GetRawImageData() + texture->GetMipLevelOffset(level);
        for (int i = 0; i < side * side * 4; ++i)
            pixels[i] = static_cast<uint8_t>(i * 7 + seed * 31 + level);
    }
    return texture;
}

// The caller gets the terrain data with its four splat textures and one alphamap attached. They
// are separate objects, so DropPaintedTerrain is needed to free them too.
TerrainData* MakePaintedTerrain()
{
    auto* data = static_cast<TerrainData*>(
        Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    data->Reset();
    data->GetHeightmap().Resize(kLevels);
    SplatDatabase& splats = data->GetSplatDatabase();
    for (int k = 0; k < kSplats; ++k)
    {
        SplatPrototype splat;
        splat.texture = PPtr<Texture2D>(MakeSplatTexture(k));
        splat.tileSize = Vector2f(32.0f, 32.0f);
        splats.GetSplatPrototypes().push_back(splat);
    }
    splats.SetAlphamapResolution(kBasemap);
    splats.SetBaseMapResolution(kBasemap);
    auto* alphamap = static_cast<Texture2D*>(
        Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    alphamap->Reset();
    // One four-channel texture is enough because there are four splats, one weight byte for each.
    // Raising kSplats would need a second alphamap here and another source of weights in
    // BM_Baseline_SplatLoop.
    alphamap->InitTexture(kBasemap, kBasemap, 4, 0, 1);
    // The weights come from the byte index alone: the first texel gets 0, 13, 26 and 39, and
    // values wrap at 256. They vary from texel to texel, so no splat is constant over the map.
    for (int i = 0; i < kBasemap * kBasemap * 4; ++i)
        alphamap->GetRawImageData()[i] = static_cast<uint8_t>(i * 13);
    splats.GetAlphaTextures().push_back(PPtr<Texture2D>(alphamap));
    return data;
}

void DropPaintedTerrain(TerrainData* data)
{
    SplatDatabase& splats = data->GetSplatDatabase();
    // The texture pointers are collected before the terrain data is destroyed, because the splat
    // database that lists them belongs to it. Asking it for them afterwards would read freed
    // memory.
    std::vector<Object*> textures;
    for (const SplatPrototype& splat : splats.GetSplatPrototypes())
        textures.push_back(splat.texture.Get());
    textures.push_back(splats.GetAlphaTexture(0));
    DestroyObjectImmediate(data);
    for (Object* texture : textures)
        DestroyObjectImmediate(texture);
}

void BM_TerrainBaseMap(benchmark::State& state)
{
    TerrainData* data = MakePaintedTerrain();
    for (auto _ : state)
        data->GetSplatDatabase().RecalculateBasemap(false);
    // One byte of the finished map is read after the loop, so the result counts as used without
    // adding work to the timed part.
    benchmark::DoNotOptimize(data->GetSplatDatabase().GetBasemap()->GetRawImageData()[0]);
    state.SetItemsProcessed(state.iterations() * kBasemap * kBasemap);
    DropPaintedTerrain(data);
}

// The same sum over the same texels: the four splats' level-3 pixels (32 x 32, tiled 8
// times: one texel per base-map texel) and the alphamap's weights, read where the
// database reads them.
void BM_Baseline_SplatLoop(benchmark::State& state)
{
    TerrainData* data = MakePaintedTerrain();
    SplatDatabase& splats = data->GetSplatDatabase();
    // The level-3 texels and the weights are copied into plain vectors before the timed loop, so
    // the baseline's time holds none of the extraction. Level 3 of a 256-texel side is 256 >> 3 =
    // 32 texels, and 32 * 32 uint32_t values give exactly the room for its RGBA32 pixels.
    std::vector<std::vector<uint32_t>> levels(kSplats, std::vector<uint32_t>(32 * 32));
    for (int k = 0; k < kSplats; ++k)
        splats.GetSplatPrototypes()[static_cast<size_t>(k)].texture->ExtractMipLevelRGBA32(
            3, reinterpret_cast<uint8_t*>(levels[static_cast<size_t>(k)].data()));
    std::vector<uint8_t> weights(static_cast<size_t>(kBasemap) * kBasemap * 4);
    splats.GetAlphaTexture(0)->ExtractMipLevelRGBA32(0, weights.data());
    std::vector<uint32_t> out(static_cast<size_t>(kBasemap) * kBasemap);
    for (auto _ : state)
    {
        for (int y = 0; y < kBasemap; ++y)
            for (int x = 0; x < kBasemap; ++x)
            {
                const uint8_t* w = &weights[(static_cast<size_t>(y) * kBasemap + x) * 4];
                uint32_t sum = 0;
                for (int k = 0; k < kSplats; ++k)
                {
                    // The mask 31 wraps the coordinates at the 32-texel tile and works because 32
                    // is a power of two. Base-map texel x = 70, y = 40 reads column 6 of row 8,
                    // which is index 8 * 32 + 6 = 262.
                    const uint32_t p = levels[static_cast<size_t>(k)][static_cast<size_t>((y & 31) * 32 + (x & 31))];
                    const uint32_t weight = w[k];
                    // Three channels are weighted inside one packed word, dividing by 256 with a
                    // shift. Weight 128 and channel value 200 give 25600, and 25600 >> 8 = 100.
                    // The middle channel needs no shift, since its product already has the wanted
                    // high byte in bits 8 to 15 and the mask drops the rest. The top byte of the
                    // texel is not weighted.
                    sum += ((weight * (p & 0xFF)) >> 8) | ((weight * ((p >> 8) & 0xFF)) & 0xFF00) |
                           (((weight * ((p >> 16) & 0xFF)) >> 8) << 16);
                }
                out[static_cast<size_t>(y) * kBasemap + x] = sum;
            }
        // The two calls make the compiler treat the buffer as read after each pass. Without them
        // it could drop the stores, as nothing else reads out.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBasemap * kBasemap);
    DropPaintedTerrain(data);
}
constexpr int kTrees = 10000;

// Entry i of leaves and entry i of meshes belong together, and BM_TreeBillboards relies on that
// pairing. The leaves point into the cell tree held by renderer, so they are valid just as long as
// it lives. The other raw pointers are freed by DropForest. The unique_ptr makes the struct
// movable but not copyable.
struct Forest
{
    TerrainData* data = nullptr;
    GameObject* prefab = nullptr;
    Mesh* mesh = nullptr;
    Vanta::Material* material = nullptr;
    std::unique_ptr<TreeRenderer> renderer;
    std::vector<TreeCell*> leaves;
    std::vector<Mesh*> meshes;
};

// 10,000 trees of one prototype (a 2 x 10 box mesh) spread over a 256 x 50 x 256 terrain.
Forest MakeForest()
{
    Forest forest;
    forest.data = static_cast<TerrainData*>(
        Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    forest.data->Reset();
    forest.data->GetHeightmap().Resize(kLevels);
    forest.data->GetHeightmap().SetScale(Vector3f(1.0f, 50.0f, 1.0f));
    forest.mesh = CreateMesh(4, kMemBaseObject);
    // Two opposite corners are enough, because the bounds are what the forest needs from this
    // mesh: 2 units wide and deep, 10 high, with its foot at y = 0. No triangles are set.
    const Vector3f corners[2] = {Vector3f(-1, 0, -1), Vector3f(1, 10, 1)};
    forest.mesh->SetVertices(corners, 2);
    forest.mesh->RecalculateBounds();
    forest.material = Vanta::Material::CreateWithShader(nullptr, 0);
    forest.prefab = objects_test::NewGameObjectWithTransform("Tree");
    auto* filter = static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, 0));
    filter->Reset();
    forest.prefab->AddComponentInternal(filter);
    filter->SetSharedMesh(PPtr<Mesh>(forest.mesh));
    auto* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    renderer->Reset();
    forest.prefab->AddComponentInternal(renderer);
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Vanta::Material>(forest.material));
    TreeDatabase& trees = forest.data->GetTreeDatabase();
    trees.GetTreePrototypes().push_back(TreePrototype{PPtr<GameObject>(forest.prefab), 1.0f});
    // A xorshift generator with a fixed start, so repeated calls give the same sequence. The start
    // must not be 0, since shifting and xoring 0 yields 0 for good. The low 24 bits divided by
    // 2^24 lie from 0 up to but not including 1, and a float holds them exactly: 0x800000 gives
    // 0.5.
    uint32_t state = 12345;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xFFFFFF) / 16777216.0f;
    };
    for (int i = 0; i < kTrees; ++i)
    {
        TreeInstance tree;
        // Positions are fractions of the terrain's size, not world units: the height 0.3 means 0.3
        // * 50 = 15. The scales run from 0.8 to just under 1.2, with a draw of 0.5 giving 1.0.
        tree.position = Vector3f(next(), 0.3f, next());
        tree.widthScale = 0.8f + 0.4f * next();
        tree.heightScale = tree.widthScale;
        trees.GetInstances().push_back(tree);
    }
    // This comes after the prototype and the instances are in the database and before the renderer
    // is built from it. Trees added later would not be covered by this call.
    trees.RefreshPrototypes();
    forest.renderer = std::make_unique<TreeRenderer>(trees, Vector3f(0, 0, 0), -1);
    // The cell tree is walked with an explicit stack instead of recursion. The back child is
    // pushed first, so the front one is popped first and leaves are listed front to back. Both
    // children are pushed unchecked, so a cell that is not a leaf must have both.
    std::vector<TreeCell*> pending{forest.renderer->GetRoot()};
    while (!pending.empty())
    {
        TreeCell* cell = pending.back();
        pending.pop_back();
        if (cell->IsLeaf())
        {
            forest.leaves.push_back(cell);
            // Each leaf gets an empty mesh here, outside the timed loops, so BM_TreeBillboards
            // measures filling meshes and not creating them.
            forest.meshes.push_back(CreateMesh(4, kMemBaseObject));
            continue;
        }
        pending.push_back(cell->back.get());
        pending.push_back(cell->front.get());
    }
    return forest;
}

// The renderer goes first because it was built on the tree database inside forest.data, and with
// it the cells that leaves points to. The prefab goes before the material and the mesh that its
// components refer to.
void DropForest(Forest& forest)
{
    forest.renderer.reset();
    for (Mesh* mesh : forest.meshes)
        DestroyObjectImmediate(mesh);
    DestroyObjectImmediate(forest.data);
    DestroyObjectImmediate(forest.prefab);
    DestroyObjectImmediate(forest.material);
    DestroyObjectImmediate(forest.mesh);
}

void BM_TreeBillboards(benchmark::State& state)
{
    Forest forest = MakeForest();
    for (auto _ : state)
        for (size_t i = 0; i < forest.leaves.size(); ++i)
            forest.renderer->GenerateBillboardMesh(*forest.meshes[i], forest.leaves[i]->trees, true);
    // Counting kTrees per iteration holds because the leaves share out the whole forest, with a
    // tree in one leaf. The same rule keeps the baseline's running index inside its buffers.
    state.SetItemsProcessed(state.iterations() * kTrees);
    DropForest(forest);
}

// The same vertices (position, colour, two texture coordinates) and indices of every
// tree, leaf by leaf, into one interleaved buffer.
void BM_Baseline_BillboardLoop(benchmark::State& state)
{
    Forest forest = MakeForest();
    struct Vertex
    {
        Vector3f position;
        ColorRGBA32 color;
        Vector2f uv0, uv1;
    };
    // Position 12 bytes, colour 4 and two coordinate pairs of 8 each make 32 with no padding. The
    // assertion stops the build if one of these types grows, since the baseline would then write a
    // different amount of data.
    static_assert(sizeof(Vertex) == 32);
    std::vector<Vertex> vertices(static_cast<size_t>(kTrees) * 4);
    std::vector<uint16_t> indices(static_cast<size_t>(kTrees) * 6);
    const TreeDatabase& trees = forest.data->GetTreeDatabase();
    const TreePrototypeData& data = trees.GetPrototypeData()[0];
    for (auto _ : state)
    {
        // The index at runs over all trees and picks the place in the shared buffers, while j
        // starts again at 0 for each leaf and numbers the vertices.
        size_t at = 0;
        for (const TreeCell* leaf : forest.leaves)
            for (size_t j = 0; j < leaf->trees.size(); ++j, ++at)
            {
                const TreeInstance& tree = trees.GetInstances()[static_cast<size_t>(leaf->trees[j])];
                const Vector3f base(tree.position.x * 256.0f, tree.position.y * 50.0f, tree.position.z * 256.0f);
                const float m = std::max(data.m_TreeHeight, data.m_TreeWidth);
                const float halfW = 0.5f * data.m_TreeWidth * tree.widthScale;
                // The foot and the top are measured from the tree's base point, so the quad is
                // heightScale * m_TreeHeight tall in all. A tree 10 high with 8 visible, at scale
                // 1.2, runs from -2.4 to 9.6, which is 12.
                const float bottom = -tree.heightScale * (data.m_TreeHeight - data.m_TreeVisibleHeight);
                const float top = tree.heightScale * data.m_TreeVisibleHeight;
                const ColorRGBA32 color(tree.color.r, tree.color.g, tree.color.b, tree.color.a);
                Vertex* v = &vertices[4 * at];
                // All four vertices carry the same base position. What sets the corners apart is
                // uv1, the offset from that base, together with uv0.
                v[0] = {base, color, Vector2f(0, -0.5f * m), Vector2f(-halfW, bottom)};
                v[1] = {base, color, Vector2f(1, -0.5f * m), Vector2f(halfW, bottom)};
                v[2] = {base, color, Vector2f(0, 0.5f * m), Vector2f(-halfW, top)};
                v[3] = {base, color, Vector2f(1, 0.5f * m), Vector2f(halfW, top)};
                // Indices count from the start of the leaf, as they would in a mesh of its own.
                // Tree 3 of a leaf has k = 12 and the triangles 12, 13, 14 and 14, 13, 15. With at
                // most 500 trees in a leaf the highest index is 1999, far inside 16 bits.
                const uint16_t k = static_cast<uint16_t>(4 * j);
                uint16_t* i = &indices[6 * at];
                i[0] = k;
                i[1] = static_cast<uint16_t>(k + 1);
                i[2] = static_cast<uint16_t>(k + 2);
                i[3] = static_cast<uint16_t>(k + 2);
                i[4] = static_cast<uint16_t>(k + 1);
                i[5] = static_cast<uint16_t>(k + 3);
            }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTrees);
    DropForest(forest);
}
// Turns a fractional position into world units with the 256 x 50 x 256 size set in MakeForest:
// (0.5, 0.3, 0.25) becomes (128, 15, 64). The tree's width and height scales are left out of the
// matrix.
Matrix4x4f TreeMatrix(const TreeInstance& tree)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(tree.position.x * 256.0f, tree.position.y * 50.0f, tree.position.z * 256.0f));
    return matrix;
}

void BM_TreeRenderers_Arena(benchmark::State& state)
{
    Forest forest = MakeForest();
    const std::vector<TreeInstance>& trees = forest.data->GetTreeDatabase().GetInstances();
    const AABB bounds = forest.mesh->GetLocalAABB();
    // The arena lives outside the timed loop, so its construction is not measured and later
    // iterations work in the same arena after a rewind.
    BlockArena arena(TreeRenderer::kRendererBlockSize, kMemTerrain);
    std::vector<TreeMeshIntermediateRenderer*> renderers(static_cast<size_t>(kTrees));
    for (auto _ : state)
    {
        for (int i = 0; i < kTrees; ++i)
        {
            void* memory = arena.Allocate(sizeof(TreeMeshIntermediateRenderer), alignof(TreeMeshIntermediateRenderer));
            // The bytes may still hold a renderer of the round before, so they are cleared. This
            // has to come before the placement new, as clearing afterwards would wipe what the
            // constructor set.
            std::memset(memory, 0, sizeof(TreeMeshIntermediateRenderer));
            auto* renderer = ::new (memory) TreeMeshIntermediateRenderer();
            renderer->Initialize(TreeMatrix(trees[static_cast<size_t>(i)]), forest.mesh, bounds,
                                 PPtr<Vanta::Material>(forest.material), 0, false, false, 0);
            renderers[static_cast<size_t>(i)] = renderer;
        }
        benchmark::DoNotOptimize(renderers.data());
        // The destructors are called by hand and without delete, because the memory belongs to the
        // arena. They have to finish before Reset, which gives the same memory to the next round.
        for (TreeMeshIntermediateRenderer* renderer : renderers)
            renderer->~TreeMeshIntermediateRenderer();
        arena.Reset(true);
    }
    state.SetItemsProcessed(state.iterations() * kTrees);
    DropForest(forest);
}

void BM_Baseline_NewDeleteTreeRenderers(benchmark::State& state)
{
    Forest forest = MakeForest();
    const std::vector<TreeInstance>& trees = forest.data->GetTreeDatabase().GetInstances();
    const AABB bounds = forest.mesh->GetLocalAABB();
    std::vector<TreeMeshIntermediateRenderer*> renderers(static_cast<size_t>(kTrees));
    for (auto _ : state)
    {
        for (int i = 0; i < kTrees; ++i)
        {
            // Global operator new and global placement new are spelled out, so an allocation
            // function declared by the class itself would not be picked up. The release below
            // mirrors this with an explicit destructor call followed by the global operator
            // delete.
            auto* renderer =
                ::new (::operator new(sizeof(TreeMeshIntermediateRenderer))) TreeMeshIntermediateRenderer();
            renderer->Initialize(TreeMatrix(trees[static_cast<size_t>(i)]), forest.mesh, bounds,
                                 PPtr<Vanta::Material>(forest.material), 0, false, false, 0);
            renderers[static_cast<size_t>(i)] = renderer;
        }
        benchmark::DoNotOptimize(renderers.data());
        for (TreeMeshIntermediateRenderer* renderer : renderers)
        {
            renderer->~TreeMeshIntermediateRenderer();
            ::operator delete(renderer);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTrees);
    DropForest(forest);
}
} // namespace

// The class registrations are handed over before StartObjectModel, and Object::Produce is first
// called after it. The physics manager must then sit in its slot before the ray benchmarks ask for
// the physics scene. The names in the pairs at the end have to match the registered names letter
// for letter, with the benchmark first and its baseline second.
int main(int argc, char** argv)
{
    AddClassRegistration(&RegisterPhysicsClasses);
    AddClassRegistration(&RegisterTerrainClasses);
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterRenderClasses);
    AddClassRegistration(&RegisterShaderAssetClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    auto* manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    benchmark::RegisterBenchmark("TerrainRaycast/1000", &BM_TerrainRaycast);
    benchmark::RegisterBenchmark("Baseline_HeightfieldRayTest/1000", &BM_Baseline_HeightfieldRayTest);
    benchmark::RegisterBenchmark("TerrainBaseMap/256", &BM_TerrainBaseMap);
    benchmark::RegisterBenchmark("Baseline_SplatLoop/256", &BM_Baseline_SplatLoop);
    benchmark::RegisterBenchmark("TreeBillboards/10000", &BM_TreeBillboards);
    benchmark::RegisterBenchmark("Baseline_BillboardLoop/10000", &BM_Baseline_BillboardLoop);
    benchmark::RegisterBenchmark("TreeRenderers_Arena/10000", &BM_TreeRenderers_Arena);
    benchmark::RegisterBenchmark("Baseline_NewDeleteTreeRenderers/10000", &BM_Baseline_NewDeleteTreeRenderers);
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Downward closest-hit rays per second onto a 257 x 257 terrain collider through the engine's query, "
        "relative to Bullet's rayTest on the same heightfield; base-map texels per second of a 256 x 256 base map "
        "of four splats, relative to a plain loop of the same weighted sums; trees per second of the billboard meshes "
        "of 10,000 trees' cells, relative to a plain loop writing the same vertices and indices; mesh-tree renderers "
        "per second made and destroyed in the tree renderer's block arena, relative to plain new and delete (target "
        ">= 1.0) (higher is faster):",
        {{"TerrainRaycast/1000", "Baseline_HeightfieldRayTest/1000"},
         {"TerrainBaseMap/256", "Baseline_SplatLoop/256"},
         {"TreeBillboards/10000", "Baseline_BillboardLoop/10000"},
         {"TreeRenderers_Arena/10000", "Baseline_NewDeleteTreeRenderers/10000"}});
}
