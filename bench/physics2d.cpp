// One fixed step of the 2D world with 500 boxes resting on a static ground, all awake
// (sleeping off on both sides), with their contacts and the write-back of every pose
// into its transform, beside the library's own step of the same world built directly.
// Rates are bodies per second. And the decomposition of self-crossing collider outlines
// of 1,000 and 50,000 points into convex pieces, beside a plain ear-clipping loop that
// cuts a simple polygon of as many points into its triangles; rates are triangles (the
// point count less two) per second on both sides.
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2DTestSupport.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/physics2d/PolygonDecomposition.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int kBoxes = 500;
constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 60;

Vector2f BoxPosition(int i)
{
    // Side by side on the ground's top (y 0), 0.5 apart.
    return Vector2f(static_cast<float>(i) * 1.5f - kBoxes * 0.75f, 0.5f);
}

template <class T>
T* Produce()
{
    auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

GameObject* NewObject(const Vector2f& position, const Vector2f& size, bool withBody)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("Box");
    gameObject->GetTransformComponent()->SetPosition(Vector3f(position.x, position.y, 0.0f));
    auto* box = Produce<BoxCollider2D>();
    box->m_Size = size;
    gameObject->AddComponentInternal(box);
    if (withBody)
    {
        auto* rigidbody = Produce<Rigidbody2D>();
        rigidbody->m_SleepingMode = 0;
        gameObject->AddComponentInternal(rigidbody);
    }
    gameObject->Activate();
    return gameObject;
}

void BM_Physics2DStep(benchmark::State& state)
{
    std::vector<GameObject*> objects;
    objects.push_back(NewObject(Vector2f(0.0f, -0.5f), Vector2f(kBoxes * 2.0f, 1.0f), false));
    for (int i = 0; i < kBoxes; ++i)
        objects.push_back(NewObject(BoxPosition(i), Vector2f(1.0f, 1.0f), true));
    for (int i = 0; i < kSettleSteps; ++i)
        GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
    for (auto _ : state)
        GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
    state.SetItemsProcessed(state.iterations() * kBoxes);
    for (GameObject* gameObject : objects)
        objects_test::DestroyHierarchy(gameObject);
}

void BM_Baseline_Box2DStep(benchmark::State& state)
{
    b2World* world = CreateBox2DWorld(Vector2f(0.0f, -9.81f));
    b2Body* ground = CreateBox2DGroundBody(world);
    AddBox2DBoxFixture(ground, Vector2f(0.0f, -0.5f), Vector2f(kBoxes * 2.0f, 1.0f), 0.0f, false);
    for (int i = 0; i < kBoxes; ++i)
    {
        Box2DBodySettings settings;
        settings.position = BoxPosition(i);
        settings.allowSleep = false;
        AddBox2DBoxFixture(CreateBox2DBody(world, settings), Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), 1.0f, false);
    }
    for (int i = 0; i < kSettleSteps; ++i)
        StepBox2DWorld(world, kStep, 8, 3);
    for (auto _ : state)
        StepBox2DWorld(world, kStep, 8, 3);
    state.SetItemsProcessed(state.iterations() * kBoxes);
    DestroyBox2DWorld(world);
}
void BM_DecomposeCrossingOutline(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<Vector2f> ribbon = physics2d_test::CrossingRibbon(count);
    std::vector<DynamicArray<Vector2f>> paths(1, DynamicArray<Vector2f>(kMemDynamicArray));
    for (const Vector2f& p : ribbon)
        paths[0].PushBack(p);
    Matrix4x4f identity;
    identity.SetIdentity();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecomposePolygon(paths, identity).size());
    state.SetItemsProcessed(state.iterations() * (count - 2));
}

// A simple star of `count` points (radii 1 and 0.9 in turn, so half the corners are
// reflex) cut into triangles by the plain loop: walk the ring, cut the next corner that
// is convex and holds no other remaining point, start again after every cut.
void BM_Baseline_EarClipping(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<Vector2f> star;
    for (int i = 0; i < count; ++i)
    {
        const float angle = 6.2831853f * i / count;
        const float radius = i % 2 ? 0.9f : 1.0f;
        star.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    auto cross = [](const Vector2f& o, const Vector2f& a, const Vector2f& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<int> next(static_cast<size_t>(count)), prev(static_cast<size_t>(count));
    std::vector<int> triangles;
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
        {
            next[i] = (i + 1) % count;
            prev[i] = (i + count - 1) % count;
        }
        triangles.clear();
        int remaining = count;
        int corner = 0;
        int tried = 0;
        while (remaining > 3 && tried < remaining)
        {
            const int a = prev[corner], b = corner, c = next[corner];
            bool ear = cross(star[a], star[b], star[c]) > 0.0f;
            for (int p = next[c]; ear && p != a; p = next[p])
                ear = !(cross(star[a], star[b], star[p]) >= 0.0f && cross(star[b], star[c], star[p]) >= 0.0f &&
                        cross(star[c], star[a], star[p]) >= 0.0f);
            if (!ear)
            {
                corner = c;
                ++tried;
                continue;
            }
            triangles.insert(triangles.end(), {a, b, c});
            next[a] = c;
            prev[c] = a;
            --remaining;
            corner = c;
            tried = 0;
        }
        triangles.insert(triangles.end(), {prev[corner], corner, next[corner]});
        benchmark::DoNotOptimize(triangles.data());
    }
    state.SetItemsProcessed(state.iterations() * (count - 2));
}
} // namespace

int main(int argc, char** argv)
{
    AddClassRegistration(&RegisterPhysics2DClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    benchmark::RegisterBenchmark("Physics2DStep/500", &BM_Physics2DStep);
    benchmark::RegisterBenchmark("Baseline_Box2DStep/500", &BM_Baseline_Box2DStep);
    for (int count : {1000, 50000})
    {
        benchmark::RegisterBenchmark("DecomposeCrossingOutline", &BM_DecomposeCrossingOutline)->Arg(count);
        benchmark::RegisterBenchmark("Baseline_EarClipping", &BM_Baseline_EarClipping)->Arg(count);
    }
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Bodies per second of one fixed step of 500 awake boxes resting on the ground, with contacts and "
        "the write-back of their poses, relative to the library's step of the same world; triangles per second "
        "of decomposing a self-crossing outline, relative to a plain ear-clipping loop over a simple polygon of "
        "as many points (higher is faster):",
        {{"Physics2DStep/500", "Baseline_Box2DStep/500"},
         {"DecomposeCrossingOutline/1000", "Baseline_EarClipping/1000"},
         {"DecomposeCrossingOutline/50000", "Baseline_EarClipping/50000"}});
}
