// 1000 downward closest-hit rays onto a 257 x 257 terrain collider through the engine's
// query (RaycastClosest: the kit's walk, the heightfield shape's ray test, the hit made
// the engine's record), beside Bullet's own closest-hit rayTest on the same world, whose
// one shape is that heightfield. Rates are rays per second.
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
#include "runtime/terrain/TerrainData.h"
#include "runtime/terrain/TerrainModule.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include "bench/support/RatioReporter.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int kRays = 1000;
constexpr int kLevels = 4; // 257 samples a side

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
    heightmap.Resize(kLevels);
    heightmap.SetScale(Vector3f(1.0f, 50.0f, 1.0f));
    for (int x = 0; x < heightmap.GetWidth(); ++x)
        for (int z = 0; z < heightmap.GetHeightSamples(); ++z)
            heightmap.SetSample(x, z,
                                static_cast<int16_t>(16000.0f + 12000.0f * std::sin(x * 0.05f) * std::cos(z * 0.07f)));
    terrain.gameObject = objects_test::NewGameObjectWithTransform("Terrain");
    auto* collider = static_cast<TerrainCollider*>(
        Object::Produce(TerrainCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    collider->Reset();
    terrain.gameObject->AddComponentInternal(collider);
    collider->SetTerrainData(terrain.data->GetInstanceID());
    terrain.gameObject->Activate();
    return terrain;
}

void DropTerrain(Terrain& terrain)
{
    objects_test::DestroyHierarchy(terrain.gameObject);
    DestroyObjectImmediate(terrain.data);
}

// Downward rays from above the hills at points spread over the terrain.
std::vector<Ray> MakeRays()
{
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i)
    {
        const float x = 3.0f + static_cast<float>(i % 40) * 6.25f;
        const float z = 3.0f + static_cast<float>(i / 40) * 10.0f;
        rays.push_back(Ray{Vector3f(x, 100.0f, z), Vector3f(0.0f, -1.0f, 0.0f)});
    }
    return rays;
}

void BM_TerrainRaycast(benchmark::State& state)
{
    Terrain terrain = MakeTerrain();
    const std::vector<Ray> rays = MakeRays();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            RaycastHitRecord hit;
            hits += RaycastClosest(ray, 200.0f, hit, ~0u) ? 1 : 0;
        }
    if (hits != static_cast<int>(state.iterations()) * kRays)
        state.SkipWithError("a ray missed the terrain");
    state.SetItemsProcessed(state.iterations() * kRays);
    DropTerrain(terrain);
}

void BM_Baseline_HeightfieldRayTest(benchmark::State& state)
{
    Terrain terrain = MakeTerrain();
    const std::vector<Ray> rays = MakeRays();
    btCollisionWorld* world = GetPhysicsScene()->GetBulletWorld();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
            const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 200.0f;
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            world->rayTest(from, to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
    if (hits != static_cast<int>(state.iterations()) * kRays)
        state.SkipWithError("a ray missed the terrain");
    state.SetItemsProcessed(state.iterations() * kRays);
    DropTerrain(terrain);
}
} // namespace

int main(int argc, char** argv)
{
    AddClassRegistration(&RegisterPhysicsClasses);
    AddClassRegistration(&RegisterTerrainClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    auto* manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    benchmark::RegisterBenchmark("TerrainRaycast/1000", &BM_TerrainRaycast);
    benchmark::RegisterBenchmark("Baseline_HeightfieldRayTest/1000", &BM_Baseline_HeightfieldRayTest);
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Rays per second of downward closest-hit rays onto a 257 x 257 terrain collider through the engine's "
        "query, relative to Bullet's rayTest on the same heightfield (higher is faster):",
        {{"TerrainRaycast/1000", "Baseline_HeightfieldRayTest/1000"}});
}
