// One frame's Update pass over 10,000 registered behaviours, per behaviour. Baseline
// in the same run: a plain loop of the same virtual Update calls over the same
// objects in the same order (the least work any update list can do).
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/Behaviour.h"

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
}

BENCHMARK(BM_UpdatePass_OneBucket);
BENCHMARK(BM_Baseline_VirtualCallLoop_OneBucket);

int main(int argc, char** argv)
{
    return vanta::bench::RunWithBaselines(
        argc, argv, "Behaviours updated per second relative to a plain virtual-call loop in the same run:",
        {
         {"BM_UpdatePass_OneBucket", "BM_Baseline_VirtualCallLoop_OneBucket"},
        },
        vanta::bench::kInterleavedRepetitions);
}
