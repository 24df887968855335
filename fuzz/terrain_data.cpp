// Terrain assets read from damaged or hostile bytes, then used: the bytes are read as a
// stored TerrainData (a stream whose sizes disagree loads as an empty terrain), its heights
// are sampled at points from the bytes that follow the record (and at far, infinite and
// not-a-number points), every patch's error is recomputed and the vertices of a few
// patches are filled; the trees are validated, added and removed; the asset's user hears
// "OnTerrainChanged"; a terrain collider builds its heightfield shape and tree capsules
// on the asset, rays are cast down onto it at the sampled points, the heightfield is
// refreshed, and the asset's destruction notice releases the collider's shapes.
// Everything the stream sizes is bounded by the stream's own bytes.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/physics/TerrainCollider.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/BinaryTransfer.h"
#include "runtime/terrain/TerrainData.h"
#include "runtime/terrain/TerrainInstance.h"
#include "runtime/terrain/TerrainModule.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Reads the record; the bytes the reader used.
size_t Read(TerrainData& data, const uint8_t* bytes, size_t size)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes, bytes + size);
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer;
    transfer.GetCache().InitRead(reader, 0, buffer.Size());
    data.TransferRead(transfer);
    return transfer.GetCache().EndRead();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterPhysicsClasses);
        AddClassRegistration(&RegisterTerrainClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        auto* manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, manager);
        manager->PostLoad(0);
        return true;
    }();
    (void)s_Started;

    auto* terrain = static_cast<TerrainData*>(
        Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const size_t used = Read(*terrain, data, size);
    Heightmap& heightmap = terrain->GetHeightmap();
    Require(heightmap.IsConsistent());

    std::vector<std::pair<float, float>> points = {{0.5f, 0.5f},
                                                   {-3.0f, 2.0f},
                                                   {1e30f, -1e30f},
                                                   {std::numeric_limits<float>::infinity(), 0.0f},
                                                   {std::numeric_limits<float>::quiet_NaN(), 0.5f}};
    for (size_t at = std::min(used, size); at + 8 <= size && points.size() < 32; at += 8)
    {
        float uv[2];
        std::memcpy(uv, data + at, sizeof uv);
        points.emplace_back(uv[0], uv[1]);
    }
    for (auto [u, v] : points)
    {
        (void)heightmap.GetInterpolatedHeight(u, v);
        const Vector3f n = heightmap.GetInterpolatedNormal(u, v);
        (void)n;
    }

    heightmap.InvalidateAllPatches();
    std::vector<int> patches;
    heightmap.RecomputeInvalidPatches(patches);
    Require(patches.size() == heightmap.GetPrecomputedErrors().size());
    if (heightmap.GetWidth() > 0)
    {
        std::vector<Vector3f> positions(289), normals(289);
        std::vector<Vector2f> uvs(289);
        for (int level = 0; level <= heightmap.GetLevels(); ++level)
        {
            const int last = (1 << (heightmap.GetLevels() - level)) - 1;
            heightmap.FillPatchVertices(positions.data(), sizeof(Vector3f), normals.data(), sizeof(Vector3f),
                                        uvs.data(), sizeof(Vector2f), last, last, level, nullptr);
            (void)heightmap.GetPatchBounds(0, last, level);
        }
    }
    std::vector<uint32_t> samples;
    heightmap.BuildHeightFieldSamples(samples);
    Require(samples.size() == heightmap.GetHeights().size());

    // The collider on the user: the heightfield and the trees' capsules, rays onto them.
    GameObject* user = objects_test::NewGameObjectWithTransform("user");
    auto* collider = static_cast<TerrainCollider*>(
        Object::Produce(TerrainCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    collider->Reset();
    user->AddComponentInternal(collider);
    collider->SetTerrainData(terrain->GetInstanceID());
    user->Activate();
    const Vector3f extent = heightmap.GetSize();
    for (auto [u, v] : points)
    {
        RaycastHitRecord hit;
        const Vector3f from(u * extent.x, extent.y + 10.0f, v * extent.z);
        if (std::isfinite(from.x) && std::isfinite(from.z))
        {
            (void)RaycastClosest(Ray{from, Vector3f(0, -1, 0)}, extent.y + 20.0f, hit, ~0u);
            // Slanted across the cells from the point towards the far corner, and level.
            const Vector3f across = Vector3f(extent.x, 0.0f, extent.z) - from;
            if (Magnitude(across) > 1e-3f && std::isfinite(Magnitude(across)))
                (void)RaycastClosest(Ray{from, across / Magnitude(across)}, 1e6f, hit, ~0u);
            (void)RaycastClosest(Ray{Vector3f(from.x, extent.y * 0.5f, from.z), Vector3f(1, 0, 0)}, 1e6f, hit, ~0u);
        }
    }
    user->GetTransformComponent()->SetPosition(Vector3f(3.0f, -1.0f, 2.0f));
    heightmap.RefreshHeightFieldAndColliders();

    // Trees: validated, one added, a circle removed; the user hears each change.
    terrain->AddUser(user);
    TerrainInstance instance(user);
    instance.SetTerrainData(terrain->GetInstanceID());
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.ValidateTrees();
    for (const TreeInstance& tree : trees.GetInstances())
        Require(tree.index >= 0 && tree.index < static_cast<int>(trees.GetTreePrototypes().size()));
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.0f, 0.5f);
    instance.AddTreeInstance(tree);
    instance.RemoveTrees(Vector2f(0.5f, 0.5f), 0.25f, -1);
    instance.OnTerrainChanged(kTerrainHeightmapChanged | kTerrainFlushEverythingImmediately);
    (void)instance.SampleHeight(Vector3f(1.0f, 2.0f, 3.0f));
    terrain->NotifyUsers(kTerrainHeightmapChanged);
    instance.Flush();
    // The asset's destruction notice: the collider lets its shapes go before the heightfield.
    terrain->NotifyUsers(kTerrainWillBeDestroyed);
    Require(!collider->HasShape() && collider->GetTreeShapes().empty());

    DestroyObjectImmediate(terrain);
    DestroyObjectImmediate(user);
    return 0;
}
