// 1000 closest-hit rays into a grid of 1000 static boxes through the engine's query
// (RaycastClosest: the kit's broadphase walk and its shapes' own ray tests, the hit made
// the engine's record), beside Bullet's own closest-hit rayTest on the same world.
// Rates are rays per second.
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/player/PlayerStartup.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include "bench/support/RatioReporter.h"

#include <vector>

namespace
{
constexpr int kBoxes = 1000;
constexpr int kRays = 1000;

// A 10 x 10 x 10 grid of unit boxes 3 apart, and rays from below the grid up through it
// at varied points (most hit a box, some pass between).
std::vector<GameObject*> MakeBoxes()
{
    std::vector<GameObject*> objects;
    for (int i = 0; i < kBoxes; ++i)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Box");
        gameObject->GetTransformComponent()->SetPosition(
            Vector3f(static_cast<float>(i % 10) * 3.0f, static_cast<float>((i / 10) % 10) * 3.0f,
                     static_cast<float>(i / 100) * 3.0f));
        auto* box = static_cast<BoxCollider*>(
            Object::Produce(BoxCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        box->Reset();
        gameObject->AddComponentInternal(box);
        gameObject->Activate();
        objects.push_back(gameObject);
    }
    return objects;
}

std::vector<Ray> MakeRays()
{
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i)
    {
        const float x = static_cast<float>(i % 40) * 0.7f;
        const float z = static_cast<float>(i / 40) * 1.1f;
        rays.push_back(Ray{Vector3f(x, -5.0f, z), Vector3f(0.0f, 1.0f, 0.0f)});
    }
    return rays;
}

void BM_PhysicsRaycast(benchmark::State& state)
{
    std::vector<GameObject*> objects = MakeBoxes();
    const std::vector<Ray> rays = MakeRays();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            RaycastHitRecord hit;
            hits += RaycastClosest(ray, 100.0f, hit, ~0u) ? 1 : 0;
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
    for (GameObject* gameObject : objects)
        objects_test::DestroyHierarchy(gameObject);
}

void BM_Baseline_BulletRayTest(benchmark::State& state)
{
    std::vector<GameObject*> objects = MakeBoxes();
    const std::vector<Ray> rays = MakeRays();
    btCollisionWorld* world = GetPhysicsScene()->GetBulletWorld();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
            const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 100.0f;
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            world->rayTest(from, to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
    for (GameObject* gameObject : objects)
        objects_test::DestroyHierarchy(gameObject);
}
} // namespace

int main(int argc, char** argv)
{
    AddClassRegistration(&RegisterPhysicsClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    benchmark::RegisterBenchmark("PhysicsRaycast/1000", &BM_PhysicsRaycast);
    benchmark::RegisterBenchmark("Baseline_BulletRayTest/1000", &BM_Baseline_BulletRayTest);
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Rays per second of closest-hit rays into 1000 static boxes through the engine's query, relative to "
        "Bullet's rayTest on the same world (higher is faster):",
        {{"PhysicsRaycast/1000", "Baseline_BulletRayTest/1000"}});
}
