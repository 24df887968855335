// Clip sampling: a dense clip of 300 curves (31 rows, 30 per second) sampled whole at
// successive times through its sampling state, beside the legacy path evaluating 300
// keyframed curves holding the same values at the same times. Rates are curves per
// second.
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/kinetra/ClipSampling.h"
#include "runtime/core/math/AnimationCurve.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kCurves = 300;
constexpr int32_t kFrames = 31;
constexpr float kRate = 30;

// Both fixtures are filled from this one function, so the dense rows and the keyframes agree at
// each frame. The amplitude grows with the curve number: curve 0 swings within 1, curve 100 within
// 2.
float Value(uint32_t curve, int32_t frame)
{
    return std::sin(0.37f * static_cast<float>(curve) + 0.21f * static_cast<float>(frame)) * (1 + 0.01f * curve);
}

struct SampleFixture
{
    // Frame-major: curve c of frame f sits at f * 300 + c, so curve 5 of frame 2 is rows[605]. All
    // 9300 floats are pushed before the clip is given the address, because push_back may move the
    // storage; adding rows later would leave the clip with a stale address.
    std::vector<float> rows;
    kinetra::Clip clip;
    kinetra::memory::ChainedAllocator allocator;
    kinetra::ClipSamplingState* state = nullptr;
    std::vector<float> buffer = std::vector<float>(kCurves);
    std::vector<AnimationCurve> curves = std::vector<AnimationCurve>(kCurves);

    SampleFixture()
    {
        for (int32_t frame = 0; frame < kFrames; ++frame)
            for (uint32_t c = 0; c < kCurves; ++c)
                rows.push_back(Value(c, frame));
        clip.m_DenseClip.m_FrameCount = kFrames;
        clip.m_DenseClip.m_CurveCount = kCurves;
        clip.m_DenseClip.m_SampleRate = kRate;
        clip.m_DenseClip.m_SampleArray.count = static_cast<uint32_t>(rows.size());
        clip.m_DenseClip.m_SampleArray.data.Set(rows.data());
        state = kinetra::CreateClipSamplingState(clip, kCurves, allocator);
        for (uint32_t c = 0; c < kCurves; ++c)
        {
            std::vector<AnimationCurve::KeyframeType> keys;
            for (int32_t frame = 0; frame < kFrames; ++frame)
            {
                AnimationCurve::KeyframeType key(static_cast<float>(frame) / kRate, Value(c, frame));
                // The neighbours are clamped at both ends, so the slope is a central difference
                // inside the clip and one-sided at its first and last frame. Frame 15 uses frames
                // 14 and 16, two steps apart; frame 0 uses 0 and 1, one step. The divisor is never
                // 0 while kFrames is above 1.
                const int32_t before = frame > 0 ? frame - 1 : frame, after = frame + 1 < kFrames ? frame + 1 : frame;
                key.inSlope = key.outSlope =
                    (Value(c, after) - Value(c, before)) * kRate / static_cast<float>(after - before);
                keys.push_back(key);
            }
            curves[c].Assign(keys.data(), keys.data() + keys.size());
        }
    }
};

SampleFixture& Fixture()
{
    static SampleFixture s_Fixture;
    return s_Fixture;
}

float NextTime(float t)
{
    // Moves half a row per step, so samples fall on rows and between them. The 31 rows at 30 per
    // second span one second, and a time in [0, 1) stays in that range; the wrap keeps the
    // remainder instead of restarting at 0.
    t += 1.0f / 60.0f;
    return t >= 1.0f ? t - 1.0f : t;
}

void BM_ClipSample(benchmark::State& state)
{
    SampleFixture& f = Fixture();
    float t = 0;
    for (auto _ : state)
    {
        t = NextTime(t);
        kinetra::SampleClipCurves(f.clip, t, *f.state, f.buffer.data());
        benchmark::DoNotOptimize(f.buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}

void BM_Baseline_CurveEvaluate(benchmark::State& state)
{
    SampleFixture& f = Fixture();
    float t = 0;
    for (auto _ : state)
    {
        t = NextTime(t);
        // The time sequence starts from 0 just as in BM_ClipSample, and results go to the same
        // buffer, so only the way of evaluating differs.
        for (uint32_t c = 0; c < kCurves; ++c)
            f.buffer[c] = f.curves[c].Evaluate(t);
        benchmark::DoNotOptimize(f.buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
}
}

void RegisterClipSampleBenchmarks()
{
    benchmark::RegisterBenchmark("ClipSample/dense300", &BM_ClipSample);
    benchmark::RegisterBenchmark("Baseline_CurveEvaluate/keyed300", &BM_Baseline_CurveEvaluate);
}
