// One frame's Update pass over 10,000 registered behaviours, per behaviour. Baseline
// in the same run: a plain loop of the same virtual Update calls over the same
// objects in the same order (the least work any update list can do).
//
// Destroying a parent of 100,000 children (and 25,000 and 50,000) at once, per object destroyed. Baseline:
// destroying as many game objects that have no parent, one by one (the same objects
// and the same work per object, without the hierarchy).
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/Behaviour.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/objects/Transform.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <new>
#include <vector>

namespace
{
constexpr int kBehaviours = 10000;

// A behaviour with a trivial Update that the compiler cannot remove.
class CountingBehaviour : public Behaviour
{
public:
    CountingBehaviour(MemoryLabel label, int order) : Behaviour(label, 0), m_Order(order) {}
    int GetClassID() const override { return kClassRiziBehaviour; }
    void Update() override { ++m_Updates; }
    void EnterActiveState() override { GetBehaviourManager().QueueBehaviour(GetUpdateNode(), m_Order); }
    void LeaveActiveState() override { GetUpdateNode().Unlink(); }
    int Updates() const { return m_Updates; }

private:
    int m_Order;
    int m_Updates = 0;
};

struct Scene
{
    std::vector<Behaviour*> behaviours; // in update order

    // The behaviours spread over `buckets` execution orders.
    explicit Scene(int buckets)
    {
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        std::vector<std::vector<Behaviour*>> byOrder(static_cast<size_t>(buckets));
        for (int i = 0; i < kBehaviours; ++i)
        {
            int order = i % buckets;
            void* memory = AllocateForObject(sizeof(CountingBehaviour), kMemBaseObject, 16);
            auto* behaviour = ::new (memory) CountingBehaviour(kMemBaseObject, order);
            Object::AssignNewInstanceID(behaviour);
            GameObject* gameObject = objects_test::NewGameObject("b");
            gameObject->AddComponentInternal(behaviour);
            gameObject->Activate();
            byOrder[static_cast<size_t>(order)].push_back(behaviour);
        }
        for (auto& list : byOrder)
            behaviours.insert(behaviours.end(), list.begin(), list.end());
        GetBehaviourManager().Update(); // merge the pending lists once
    }
};

Scene& OneBucket()
{
    static Scene* s_Scene = new Scene(1);
    return *s_Scene;
}

// Seconds per behaviour, printed with its unit prefix ("2.5n" = 2.5 ns).
void SetTimePerBehaviour(benchmark::State& state)
{
    state.counters["time/behaviour"] = benchmark::Counter(static_cast<double>(state.iterations() * kBehaviours),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunManagerPass(benchmark::State& state, Scene&)
{
    BehaviourManager& manager = GetBehaviourManager();
    for (auto _ : state)
    {
        manager.Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    SetTimePerBehaviour(state);
}

void RunPlainLoop(benchmark::State& state, Scene& scene)
{
    for (auto _ : state)
    {
        for (Behaviour* behaviour : scene.behaviours)
            behaviour->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    SetTimePerBehaviour(state);
}

// The BehaviourManager's pass: merge, then every bucket moved to a stack list and
// walked back into its live list, one virtual call per behaviour.
void BM_UpdatePass_OneBucket(benchmark::State& state)
{
    RunManagerPass(state, OneBucket());
}

void BM_Baseline_VirtualCallLoop_OneBucket(benchmark::State& state)
{
    RunPlainLoop(state, OneBucket());
}

// Active game objects with transforms: a parent and its `children`, or as many
// (the parent's count included) without a parent.
std::vector<GameObject*> MakeObjects(bool parented, int children)
{
    static bool started = (objects_test::StartObjectModel(&RegisterBuiltinClasses), true);
    (void)started;
    std::vector<GameObject*> objects;
    objects.reserve(static_cast<size_t>(children) + 1);
    GameObject* parent = objects_test::NewGameObjectWithTransform("parent");
    objects.push_back(parent);
    for (int i = 0; i < children; ++i)
        objects.push_back(objects_test::NewGameObjectWithTransform("child", parented ? parent : nullptr));
    if (parented)
        parent->Activate();
    else
        for (GameObject* object : objects)
            object->Activate();
    return objects;
}

void BM_DestroyParentOfChildren(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<GameObject*> objects = MakeObjects(true, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        DestroyObjectImmediate(objects[0]);
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}

void BM_Baseline_DestroyUnparented(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<GameObject*> objects = MakeObjects(false, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (GameObject* object : objects)
            DestroyObjectImmediate(object);
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
}

BENCHMARK(BM_UpdatePass_OneBucket);
BENCHMARK(BM_Baseline_VirtualCallLoop_OneBucket);
// 25k and 50k beside 100k show how the cost grows with the number of children.
BENCHMARK(BM_DestroyParentOfChildren)->Unit(benchmark::kMillisecond)->Arg(25000)->Arg(50000)->Arg(100000);
BENCHMARK(BM_Baseline_DestroyUnparented)->Unit(benchmark::kMillisecond)->Arg(25000)->Arg(50000)->Arg(100000);

int main(int argc, char** argv)
{
    return vanta::bench::RunWithBaselines(
        argc, argv, "Behaviours updated (against a plain virtual-call loop) and objects destroyed (against unparented "
        "objects) per second, relative to the baseline in the same run:",
        {
         {"BM_UpdatePass_OneBucket", "BM_Baseline_VirtualCallLoop_OneBucket"},
         {"BM_DestroyParentOfChildren/25000", "BM_Baseline_DestroyUnparented/25000"},
         {"BM_DestroyParentOfChildren/50000", "BM_Baseline_DestroyUnparented/50000"},
         {"BM_DestroyParentOfChildren/100000", "BM_Baseline_DestroyUnparented/100000"},
        },
        vanta::bench::kInterleavedRepetitions);
}
