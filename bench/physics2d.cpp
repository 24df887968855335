// One fixed step of the 2D world with 500 boxes resting on a static ground, all awake
// (sleeping off on both sides), with their contacts and the write-back of every pose
// into its transform, beside the library's own step of the same world built directly.
// Rates are bodies per second.
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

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
} // namespace

int main(int argc, char** argv)
{
    AddClassRegistration(&RegisterPhysics2DClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    benchmark::RegisterBenchmark("Physics2DStep/500", &BM_Physics2DStep);
    benchmark::RegisterBenchmark("Baseline_Box2DStep/500", &BM_Baseline_Box2DStep);
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Bodies per second of one fixed step of 500 awake boxes resting on the ground, with contacts and "
        "the write-back of their poses, relative to the library's step of the same world (higher is faster):",
        {{"Physics2DStep/500", "Baseline_Box2DStep/500"}});
}
