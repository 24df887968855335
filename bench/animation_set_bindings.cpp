// The set bindings of a controller of 20 clips x 60 float curves (1200 distinct
// bindings), beside inserting the same 1200 bindings into a std::unordered_map and
// sorting its keys. The set bindings walk the clips twice around an ordered map, about
// twice one hashed pass. Rates are bindings per second.
#include "runtime/animation/AnimationSetBindings.h"
#include "runtime/animation/AnimationTestSupport.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ControllerConstant.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int kClips = 20;
constexpr int kCurvesPerClip = 60;

struct SetBindingsFixture
{
    std::vector<AnimationClip*> clips;
    // Parallel to clips: the set bindings are created from these IDs, while the baseline walks the
    // clip pointers, so both see the same bindings in the same clip order.
    std::vector<InstanceID> ids;
    kinetra::memory::ChainedAllocator allocator;
    kinetra::ControllerConstant* controller = nullptr;

    SetBindingsFixture()
    {
        for (int c = 0; c < kClips; ++c)
        {
            AnimationClip* clip = animation_test::NewClip();
            clip->SetAnimationType(AnimationClip::kGeneric);
            animation_test::WriteClip(*clip);
            // Matches the number of bindings pushed below, one float curve for each.
            clip->GetMuscleClip()->m_Clip->m_DenseClip.m_CurveCount = kCurvesPerClip;
            for (int k = 0; k < kCurvesPerClip; ++k)
            {
                GenericBinding binding;
                // The multiplier is odd, so the product is one to one modulo 2^32 and the 20 clips
                // get 20 different paths. Within a clip the attributes run from 1 to 467222
                // without repeating. Together that makes all 1200 path and attribute pairs
                // distinct.
                binding.path = static_cast<uint32_t>(0x9E3779B9u * (c + 1));
                binding.attribute = static_cast<uint32_t>(k * 7919 + 1);
                // The class is the same for every binding, so the baseline can leave it out of its
                // key without merging two of them.
                binding.classID = 23;
                clip->m_ClipBindingConstant.genericBindings.PushBack(binding);
            }
            clips.push_back(clip);
            ids.push_back(clip->GetInstanceID());
        }
        controller = allocator.Construct<kinetra::ControllerConstant>();
        // A value array of count 0, so the controller lists no values of its own and the bindings
        // come from the clips.
        controller->m_Values.Set(kinetra::CreateValueArrayConstant(kinetra::kFloatType, 0, allocator));
    }
};

SetBindingsFixture& Fixture()
{
    static SetBindingsFixture* s_Fixture = new SetBindingsFixture();
    return *s_Fixture;
}

void BM_SetBindings(benchmark::State& state)
{
    SetBindingsFixture& fixture = Fixture();
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    for (auto _ : state)
    {
        AnimationSetBindings* bindings = CreateAnimationSetBindings(
            fixture.controller, fixture.ids.data(), static_cast<uint32_t>(fixture.ids.size()), allocator);
        benchmark::DoNotOptimize(bindings);
        // Destruction is timed along with creation and must use the allocator that made the
        // object. Without it memory would grow with every iteration.
        DestroyAnimationSetBindings(bindings, allocator);
    }
    state.SetItemsProcessed(state.iterations() * kClips * kCurvesPerClip);
}

void BM_Baseline_HashAndSort(benchmark::State& state)
{
    SetBindingsFixture& fixture = Fixture();
    for (auto _ : state)
    {
        // Made afresh in each iteration, so growth, rehashing and freeing count towards the
        // baseline, as creation and destruction do on the other side.
        std::unordered_map<uint64_t, int> map;
        // The key holds the path in its upper 32 bits and the attribute in the lower 32, so
        // sorting the keys orders them by path first and attribute second. A repeated key would be
        // dropped by emplace; here the map ends with 1200 entries.
        for (AnimationClip* clip : fixture.clips)
            for (const GenericBinding& binding : clip->m_ClipBindingConstant.genericBindings)
                map.emplace((static_cast<uint64_t>(binding.path) << 32) | binding.attribute, binding.classID);
        std::vector<uint64_t> keys;
        keys.reserve(map.size());
        for (const auto& entry : map)
            keys.push_back(entry.first);
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * kClips * kCurvesPerClip);
}
} // namespace

void RegisterSetBindingsBenchmarks()
{
    benchmark::RegisterBenchmark("SetBindings/20x60", &BM_SetBindings);
    benchmark::RegisterBenchmark("Baseline_HashAndSort/20x60", &BM_Baseline_HashAndSort);
}
