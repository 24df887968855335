/*
 * Turns a state's normalized time into a clip time and reads the clip's curves at that time.
 * Curves are numbered in one flat sequence, streamed first, dense next and constants last, and
 * both the bulk path and the single-curve path rely on that order. A sampling set is built ahead
 * of sampling and owns a state for each present clip plus one value buffer they share, so sampled
 * values have to be used before another clip is sampled into the same buffer.
 */
#include "runtime/animation/kinetra/ClipSampling.h"

#include "runtime/animation/kinetra/AnimationSet.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
float ComputeClipTime(float t, float startTime, float stopTime, float cycleOffset, bool loop, bool reverse,
                      float& position, float& cycles)
{
    // For a looping clip, t 2.25 with offset 0.5 sums to 2.75: cycles is 2 and the position 0.75.
    // Reversed, the position is 0.25, which between start 1 and stop 3 gives clip time 1.5.
    const float sum = t + cycleOffset;
    const float whole = std::trunc(sum);
    cycles = whole;
    float p = loop ? sum - whole : std::clamp(t, 0.0f, 1.0f);
    // std::clamp passes NaN through because its comparisons fail, so this step is what puts a
    // non-looping clip at position 0.
    if (std::isnan(t) && !loop)
        p = 0;
    if (reverse)
        p = 1.0f - p;
    position = p;
    return startTime + (stopTime - startTime) * p;
}

ClipSamplingState* CreateClipSamplingState(const Clip& clip, uint32_t sampledCurveCount,
                                           memory::Allocator& allocator)
{
    ClipSamplingState* state = allocator.Construct<ClipSamplingState>();
    if (!state)
        return nullptr;
    state->m_Cache = CreateStreamedClipMemory(clip.m_StreamedClip, allocator);
    // Summed in 64 bits so the two counts cannot wrap. With 10 streamed and 5 dense curves, a
    // sampled count of 18 leaves 3 constants; a count of 12 leaves none, where a plain subtraction
    // would underflow.
    const uint64_t varying = static_cast<uint64_t>(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount;
    const uint64_t constants = sampledCurveCount > varying ? sampledCurveCount - varying : 0;
    state->m_ConstantCurveCount = static_cast<uint32_t>(std::min<uint64_t>(constants, clip.m_ConstantClip.data.count));
    return state;
}

void DestroyClipSamplingState(ClipSamplingState* state, memory::Allocator& allocator)
{
    if (!state)
        return;
    DestroyStreamedClipMemory(state->m_Cache, allocator);
    allocator.Deallocate(state);
}

CurveValueBuffer* CreateCurveValueBuffer(uint32_t count, memory::Allocator& allocator)
{
    CurveValueBuffer* buffer = allocator.Construct<CurveValueBuffer>();
    if (!buffer)
        return nullptr;
    buffer->m_Values = allocator.ConstructArray<float>(count);
    // A failed allocation leaves the count at 0, so the count never promises floats that do not
    // exist.
    buffer->m_Count = buffer->m_Values ? count : 0;
    if (buffer->m_Values)
        std::fill_n(buffer->m_Values, count, 0.0f);
    return buffer;
}

void DestroyCurveValueBuffer(CurveValueBuffer* buffer, memory::Allocator& allocator)
{
    if (!buffer)
        return;
    allocator.Deallocate(buffer->m_Values);
    allocator.Deallocate(buffer);
}

uint32_t ClipCurveBufferSize(const ClipMuscleConstant& clip, uint32_t setCurveCount)
{
    uint32_t size = std::max(ClipCurveCount(clip), setCurveCount);
    // Negative indices name no curve and are skipped. A largest index of 52 needs 53 floats, even
    // when both curve counts are smaller.
    for (int32_t index : clip.m_IndexArray)
        if (index >= 0)
            size = std::max(size, static_cast<uint32_t>(index) + 1);
    return size;
}

ClipSamplingSet* CreateClipSamplingSet(const AnimationSet& set, bool constantOptimization,
                                       memory::Allocator& allocator)
{
    ClipSamplingSet* sampling = allocator.Construct<ClipSamplingSet>();
    if (!sampling)
        return nullptr;
    sampling->m_States = allocator.ConstructArray<ClipSamplingState*>(set.m_ClipCount);
    // Without the array the count stays 0, so neither the loop below nor DestroyClipSamplingSet
    // reads a state.
    sampling->m_Count = sampling->m_States ? set.m_ClipCount : 0;
    uint32_t largest = 0;
    for (uint32_t i = 0; i < sampling->m_Count; ++i)
    {
        const AnimationSetClip& entry = set.m_Clips[i];
        sampling->m_States[i] = nullptr;
        if (!entry.m_Clip || !entry.m_Clip->m_Clip)
            continue;
        const uint32_t total = ClipCurveCount(*entry.m_Clip);
        // The smaller count only reduces how many constants are copied; CreateClipSamplingState
        // leaves streamed and dense curves complete.
        const uint32_t sampled = constantOptimization ? std::min(entry.m_CurveCount, total) : total;
        sampling->m_States[i] = CreateClipSamplingState(*entry.m_Clip->m_Clip, sampled, allocator);
        largest = std::max(largest, ClipCurveBufferSize(*entry.m_Clip, entry.m_CurveCount));
    }
    sampling->m_Buffer = CreateCurveValueBuffer(largest, allocator);
    return sampling;
}

void DestroyClipSamplingSet(ClipSamplingSet* set, memory::Allocator& allocator)
{
    if (!set)
        return;
    for (uint32_t i = 0; i < set->m_Count; ++i)
        DestroyClipSamplingState(set->m_States[i], allocator);
    allocator.Deallocate(set->m_States);
    DestroyCurveValueBuffer(set->m_Buffer, allocator);
    allocator.Deallocate(set);
}

void UpdateStreamedKeyCache(const Clip& clip, StreamedKeyCache& cache, float t)
{
    SeekStreamedClip(clip.m_StreamedClip, cache, t);
}

void SampleStreamedCurves(const Clip& clip, StreamedKeyCache& cache, float t, float* out)
{
    EvaluateStreamedClip(clip.m_StreamedClip, cache, t, out);
}

float SampleStreamedCurve(const Clip& clip, StreamedKeyCache& cache, uint32_t curve, float t)
{
    // The seek must come first, since the entry read below is whichever segment the cache
    // currently holds for the curve.
    UpdateStreamedKeyCache(clip, cache, t);
    const StreamedCacheEntry& entry = cache.caches[curve];
    const float d = t - entry.time;
    const float* c = entry.coefficients;
    // Cubic in the time since the segment began, highest power first: coefficients 2, 0, 1, 5 at d
    // = 0.5 give 5.75.
    return ((c[0] * d + c[1]) * d + c[2]) * d + c[3];
}

void DenseFrameLookup(const DenseClip& clip, float t, const float*& first, const float*& second, float& fraction)
{
    float x = (t - clip.m_BeginTime) * clip.m_SampleRate;
    // Far outside the table every row clamps alike; the bound keeps the conversion defined.
    constexpr float kFar = 1.0e9f;
    // NaN would pass through the clamp below and make the integer conversion undefined, so it
    // reads from the first row.
    if (std::isnan(x))
        x = 0;
    x = std::clamp(x, -kFar, kFar);
    const float whole = std::trunc(x);
    fraction = x - whole;
    const int64_t last = std::max(clip.m_FrameCount - 1, 0);
    const int64_t i = static_cast<int64_t>(whole);
    const float* samples = clip.m_SampleArray.data.Get();
    // With begin 0 and rate 30, t = 0.05 gives x = 1.5: rows 1 and 2, fraction 0.5. At or past the
    // last row both pointers meet there and the fraction has no effect. The 64-bit index also
    // keeps the row offset from wrapping.
    first = samples + std::clamp<int64_t>(i, 0, last) * clip.m_CurveCount;
    second = samples + std::clamp<int64_t>(i + 1, 0, last) * clip.m_CurveCount;
}

void SampleDenseCurves(const DenseClip& clip, float t, float* out)
{
    if (clip.m_CurveCount == 0 || clip.m_FrameCount <= 0)
        return;
    const float* a;
    const float* b;
    float fraction;
    DenseFrameLookup(clip, t, a, b, fraction);
    for (uint32_t c = 0; c < clip.m_CurveCount; ++c)
        out[c] = a[c] + fraction * (b[c] - a[c]);
}

float SampleDenseCurve(const DenseClip& clip, uint32_t curve, float t)
{
    if (curve >= clip.m_CurveCount || clip.m_FrameCount <= 0)
        return 0;
    const float* a;
    const float* b;
    float fraction;
    DenseFrameLookup(clip, t, a, b, fraction);
    return a[curve] + fraction * (b[curve] - a[curve]);
}

void CopyConstantCurves(const ConstantClip& clip, uint32_t count, float* out)
{
    std::copy_n(clip.data.data.Get(), std::min(count, clip.data.count), out);
}

float ConstantCurveValue(const ConstantClip& clip, uint32_t curve)
{
    return curve < clip.data.count ? clip.data[curve] : 0.0f;
}

void SampleClipCurves(const Clip& clip, float time, ClipSamplingState& state, float* buffer)
{
    // The buffer pointer advances past each group, so with 10 streamed and 4 dense curves the
    // first constant lands at index 14, the number SampleClipCurve uses for it. The cache is
    // dereferenced only when there are streamed curves.
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (streamed > 0)
    {
        SampleStreamedCurves(clip, *state.m_Cache, time, buffer);
        buffer += streamed;
    }
    if (clip.m_DenseClip.m_CurveCount > 0)
    {
        SampleDenseCurves(clip.m_DenseClip, time, buffer);
        buffer += clip.m_DenseClip.m_CurveCount;
    }
    if (state.m_ConstantCurveCount > 0)
        CopyConstantCurves(clip.m_ConstantClip, state.m_ConstantCurveCount, buffer);
}

float SampleClipCurve(const Clip& clip, float time, ClipSamplingState& state, uint32_t curve)
{
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (curve < streamed)
        return SampleStreamedCurve(clip, *state.m_Cache, curve, time);
    // The number is rebased group by group: with 10 streamed and 4 dense curves, curve 16 becomes
    // 6, then constant 2. Constants are read from the clip itself, so those beyond the state's
    // constant count are still reachable here.
    curve -= streamed;
    if (curve < clip.m_DenseClip.m_CurveCount)
        return SampleDenseCurve(clip.m_DenseClip, curve, time);
    return ConstantCurveValue(clip.m_ConstantClip, curve - clip.m_DenseClip.m_CurveCount);
}
}
