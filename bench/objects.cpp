// The object registry: finding live objects by instance id (the engine resolves
// every object reference this way) and making and destroying objects. Each
// figure has a baseline beside it: the same lookups in std::unordered_map, and
// a bare allocation plus map insert/erase for the create-destroy cycle.
#include "runtime/objects/ObjectModelTestSupport.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int kLiveObjects = 100000;
constexpr int kProbes = 4096;

struct LiveSet
{
    std::vector<Object*> objects;
    std::vector<InstanceID> hits;   // ids of live objects, in random order
    std::vector<InstanceID> misses; // even ids no object has
    std::unordered_map<int, void*> baseline;

    LiveSet()
    {
        objects_test::StartObjectModel();
        objects.reserve(kLiveObjects);
        for (int i = 0; i < kLiveObjects; ++i)
            objects.push_back(Object::Produce(kClassEditorExtension, 0, kMemBaseObject, kCreateObjectDefault));
        baseline.reserve(kLiveObjects);
        for (Object* o : objects)
            baseline.emplace(o->GetInstanceID(), o);

        std::mt19937 random(12345);
        std::uniform_int_distribution<int> pick(0, kLiveObjects - 1);
        for (int i = 0; i < kProbes; ++i)
        {
            hits.push_back(objects[static_cast<size_t>(pick(random))]->GetInstanceID());
            misses.push_back(2 * (1000000 + pick(random))); // positive ids: none are loaded
        }
    }
};

LiveSet& Live()
{
    static LiveSet* s_Live = new LiveSet();
    return *s_Live;
}

template <class Lookup>
void RunLookups(benchmark::State& state, const std::vector<InstanceID>& ids, Lookup lookup)
{
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(lookup(ids[i]));
        i = (i + 1) & (kProbes - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FindByInstanceID_Hit(benchmark::State& state)
{
    RunLookups(state, Live().hits, [](InstanceID id) { return Object::FindByInstanceID(id); });
}
void BM_UnorderedMap_Hit(benchmark::State& state)
{
    auto& map = Live().baseline;
    RunLookups(state, Live().hits, [&](InstanceID id) {
        auto it = map.find(id);
        return it == map.end() ? nullptr : it->second;
    });
}
void BM_FindByInstanceID_Miss(benchmark::State& state)
{
    RunLookups(state, Live().misses, [](InstanceID id) { return Object::FindByInstanceID(id); });
}
void BM_UnorderedMap_Miss(benchmark::State& state)
{
    auto& map = Live().baseline;
    RunLookups(state, Live().misses, [&](InstanceID id) {
        auto it = map.find(id);
        return it == map.end() ? nullptr : it->second;
    });
}

void BM_ProduceAndDestroyObjectNow(benchmark::State& state)
{
    Live();
    for (auto _ : state)
    {
        Object* object = Object::Produce(kClassEditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
        benchmark::DoNotOptimize(object);
        DestroyObjectNow(object);
    }
    state.SetItemsProcessed(state.iterations());
}

// Baseline: what the cycle needs at least - a block, a map entry, and both given back.
void BM_MallocAndUnorderedMapInsertErase(benchmark::State& state)
{
    auto& map = Live().baseline;
    int id = -2000000000;
    for (auto _ : state)
    {
        void* block = std::malloc(sizeof(EditorExtension));
        benchmark::DoNotOptimize(block);
        map.emplace(id, block);
        map.erase(id);
        std::free(block);
        id -= 2;
    }
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(BM_FindByInstanceID_Hit);
BENCHMARK(BM_UnorderedMap_Hit);
BENCHMARK(BM_FindByInstanceID_Miss);
BENCHMARK(BM_UnorderedMap_Miss);
BENCHMARK(BM_ProduceAndDestroyObjectNow);
BENCHMARK(BM_MallocAndUnorderedMapInsertErase);

int main(int argc, char** argv)
{
    return vanta::bench::RunWithBaselines(
        argc, argv, "Operations per second relative to the standard containers in the same run:",
        {
         {"BM_FindByInstanceID_Hit", "BM_UnorderedMap_Hit"},
         {"BM_FindByInstanceID_Miss", "BM_UnorderedMap_Miss"},
         {"BM_ProduceAndDestroyObjectNow", "BM_MallocAndUnorderedMapInsertErase"},
        },
        vanta::bench::kInterleavedRepetitions);
}
