// Reading an animation clip of 200 float curves of 60 keys each and a muscle clip with a
// dense table through the binary read visitor, beside a memcpy of the same bytes. Keys
// are read as one raw block per curve. Rates are stream bytes per second. The set
// bindings of a controller's clips are in animation_set_bindings.cpp.
#include "runtime/animation/AnimationTestSupport.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
constexpr int kCurves = 200;
constexpr int kKeys = 60;

const std::vector<uint8_t>& ClipBytes()
{
    static const std::vector<uint8_t> s_Bytes = [] {
        AnimationClip* clip = animation_test::NewClip();
        clip->SetName("Bench");
        clip->SetAnimationType(AnimationClip::kGeneric);
        clip->m_FloatCurves.resize(kCurves);
        for (int c = 0; c < kCurves; ++c)
        {
            FloatCurve& curve = clip->m_FloatCurves[static_cast<size_t>(c)];
            curve.attribute = "material._Color.r";
            curve.path = "Root/Child";
            std::vector<Keyframe> keys;
            for (int k = 0; k < kKeys; ++k)
                keys.push_back(Keyframe(static_cast<float>(k) / 30.0f, static_cast<float>(c + k)));
            curve.curve.Assign(keys.data(), keys.data() + keys.size());
        }
        animation_test::WriteClip(*clip); // makes the default muscle clip
        kinetra::ClipMuscleConstant* muscle = clip->GetMuscleClip();
        kinetra::DenseClip& dense = muscle->m_Clip->m_DenseClip;
        dense.m_FrameCount = kKeys;
        dense.m_CurveCount = 20;
        dense.m_SampleRate = 30;
        float* samples = clip->GetAllocator().ConstructArray<float>(kKeys * 20);
        dense.m_SampleArray.count = kKeys * 20;
        dense.m_SampleArray.data.Set(samples);
        std::vector<uint8_t> bytes = animation_test::WriteClip(*clip);
        animation_test::DestroyClip(clip);
        return bytes;
    }();
    return s_Bytes;
}

// The stream is read in one block, as a loaded file is. Only the read is timed (by
// hand, on the monotonic clock): making and destroying the clip object are left out,
// the arrays it allocates while reading are not.
void BM_ClipRead(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = ClipBytes();
    std::vector<uint8_t> block(bytes);
    uint8_t* blocks[1] = {block.data()};
    MemoryCacherReadBlocks reader(blocks, block.size(), block.size());
    for (auto _ : state)
    {
        AnimationClip* clip = animation_test::NewClip();
        const auto start = std::chrono::steady_clock::now();
        ReadTransfer transfer(0);
        transfer.GetCache().InitRead(reader, 0, block.size());
        clip->TransferRead(transfer);
        transfer.GetCache().EndRead();
        benchmark::DoNotOptimize(clip->m_FloatCurves.data());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        animation_test::DestroyClip(clip);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_Baseline_Memcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = ClipBytes();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
} // namespace

void RegisterSetBindingsBenchmarks();
void RegisterValueBlendBenchmarks();

int main(int argc, char** argv)
{
    animation_test::Start();
    benchmark::RegisterBenchmark("ClipRead/200x60", &BM_ClipRead)->UseManualTime();
    benchmark::RegisterBenchmark("Baseline_Memcpy/200x60", &BM_Baseline_Memcpy);
    RegisterSetBindingsBenchmarks();
    RegisterValueBlendBenchmarks();
    return vanta::bench::RunWithBaselines(
        argc, argv,
        "Stream bytes per second of reading a clip of 200 float curves x 60 keys and a muscle clip, relative "
        "to a memcpy of the same bytes, and bindings per second of a controller's set bindings (20 clips x 60 "
        "curves) relative to hashing the same bindings and sorting their keys, and slots per second of blending "
        "four leaves of 500 positions, rotations and floats relative to a plain loop of the same sums (higher "
        "is faster):",
        {{"ClipRead/200x60/manual_time", "Baseline_Memcpy/200x60"},
         {"SetBindings/20x60", "Baseline_HashAndSort/20x60"},
         {"ValueBlend/4x500", "Baseline_PlainBlend/4x500"}});
}
