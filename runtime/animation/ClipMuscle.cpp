/*
 * Validates, sizes and samples the runtime clip's curve storage. CheckClipStorage and
 * CheckClipChannels return null or the reason for refusal, and the samplers rely on what they
 * establish instead of testing it again. Streamed sampling keeps its state in a
 * StreamedClipMemory, which must be created from the same clip before seeking or evaluating and
 * destroyed with the allocator that made it. Dense sampling keeps no state and computes its rows
 * directly from the time.
 */
#include "runtime/animation/ClipMuscle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kinetra
{
namespace
{
// A frame starts with its time and key count.
constexpr uint32_t kFrameHeaderWords = 2;
// A key is its curve index followed by four coefficients, so a frame of 2 keys takes 2 + 2 x 5 =
// 12 words.
constexpr uint32_t kKeyWords = 5;

// Copies the bits rather than converting the number: the word 0x3F800000 becomes 1.0. Going
// through memcpy avoids the aliasing violation of a pointer cast.
float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}
}

uint32_t ClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    if (!clip)
        return 0;
    return clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount + clip->m_ConstantClip.data.count;
}

const char* CheckClipStorage(const Clip& clip)
{
    const StreamedClip& streamed = clip.m_StreamedClip;
    const uint32_t* words = streamed.data.data.Get();
    // A null array counts as empty, whatever count it carries.
    const uint32_t size = words ? streamed.data.count : 0;
    // The stream has room for a key of every curve it counts: a sampler's memory (one
    // entry a curve) stays within the stored bytes.
    if (static_cast<uint64_t>(streamed.curveCount) * kKeyWords > size)
        return "the key stream counts more curves than it holds keys for";
    float previous = -std::numeric_limits<float>::infinity();
    for (uint32_t offset = 0; offset < size;)
    {
        // Subtracting from size cannot wrap, since offset never passes size here.
        if (size - offset < kFrameHeaderWords)
            return "the key stream ends inside a frame";
        const float time = WordAsFloat(words[offset]);
        const uint32_t keyCount = words[offset + 1];
        // Equal times pass. NaN needs its own test because it compares false with everything.
        if (std::isnan(time) || time < previous)
            return "the key stream's frame times fall";
        if (keyCount == 0)
            return "a key stream frame has no key";
        // Computed in 64 bits so that a huge key count cannot wrap to a small frame length and
        // pass the next test.
        const uint64_t frameWords = kFrameHeaderWords + static_cast<uint64_t>(keyCount) * kKeyWords;
        if (frameWords > size - offset)
            return "the key stream ends inside a frame";
        // SeekStreamedClip uses this index on its cache array without a bound test.
        for (uint32_t k = 0; k < keyCount; ++k)
            if (words[offset + kFrameHeaderWords + k * kKeyWords] >= streamed.curveCount)
                return "a key stream key names a curve beyond the stream's curve count";
        previous = time;
        offset += static_cast<uint32_t>(frameWords);
    }
    const DenseClip& dense = clip.m_DenseClip;
    // Tested before the cast below, which would turn a negative count into an enormous one.
    if (dense.m_FrameCount < 0)
        return "the dense table has a negative frame count";
    const uint64_t values = static_cast<uint64_t>(dense.m_FrameCount) * dense.m_CurveCount;
    const uint32_t stored = dense.m_SampleArray.data.Get() ? dense.m_SampleArray.count : 0;
    if (values != stored)
        return "the dense table's size differs from its frame and curve counts";
    // With no rows the product is 0 and matches an empty table, so the size test alone lets this
    // case through.
    if (dense.m_CurveCount > 0 && dense.m_FrameCount == 0)
        return "the dense table has curves but no frame";
    return nullptr;
}

const char* CheckClipChannels(const ClipMuscleConstant& constant)
{
    // Without a clip the count is 0, so only -1 is accepted.
    const uint32_t curves = ClipCurveCount(constant);
    for (int32_t index : constant.m_IndexArray)
        if (index < -1 || (index >= 0 && static_cast<uint32_t>(index) >= curves))
            return "a humanoid channel names a curve the clip does not have";
    return nullptr;
}

StreamedClipMemory* CreateStreamedClipMemory(const StreamedClip& clip, memory::Allocator& allocator)
{
    StreamedClipMemory* memory = allocator.Construct<StreamedClipMemory>();
    if (!memory)
        return nullptr;
    memory->curveCount = clip.curveCount;
    if (clip.curveCount)
    {
        StreamedCacheEntry* entries = allocator.ConstructArray<StreamedCacheEntry>(clip.curveCount);
        if (!entries)
        {
            // The record is released when its array cannot be allocated, so a failure leaves
            // nothing behind.
            allocator.Deallocate(memory);
            return nullptr;
        }
        // Zero coefficients make the cubic 0 at any finite time.
        for (uint32_t i = 0; i < clip.curveCount; ++i)
            entries[i] = StreamedCacheEntry{0, {0, 0, 0, 0}};
        memory->caches.Set(entries);
    }
    return memory;
}

void DestroyStreamedClipMemory(StreamedClipMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    // The array goes first, as its address is read from the record.
    allocator.Deallocate(memory->caches.Get());
    allocator.Deallocate(memory);
}

void SeekStreamedClip(const StreamedClip& clip, StreamedClipMemory& memory, float time)
{
    if (time == memory.time)
        return;
    // Going back, or from or to a time that is not a number, reads from the start again.
    if (!(time > memory.time))
    {
        memory.time = -std::numeric_limits<float>::infinity();
        memory.offset = 0;
    }
    const uint32_t* words = clip.data.data.Get();
    const uint32_t size = words ? clip.data.count : 0;
    StreamedCacheEntry* caches = memory.caches.Get();
    // Resuming at the saved offset means a forward seek reads only the frames not yet applied.
    uint32_t offset = memory.offset;
    // The stream was checked when it was read; the size bound only guards a stream
    // without a closing frame.
    while (offset + kFrameHeaderWords <= size)
    {
        const float frameTime = WordAsFloat(words[offset]);
        if (frameTime > time)
            break;
        const uint32_t keyCount = words[offset + 1];
        const uint32_t* key = words + offset + kFrameHeaderWords;
        for (uint32_t k = 0; k < keyCount; ++k, key += kKeyWords)
        {
            StreamedCacheEntry& entry = caches[key[0]];
            entry.time = frameTime;
            std::memcpy(entry.coefficients, key + 1, sizeof entry.coefficients);
        }
        offset += kFrameHeaderWords + keyCount * kKeyWords;
    }
    memory.time = time;
    memory.offset = offset;
}

void EvaluateStreamedClip(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* out)
{
    SeekStreamedClip(clip, memory, time);
    const StreamedCacheEntry* caches = memory.caches.Get();
    for (uint32_t i = 0; i < memory.curveCount; ++i)
    {
        const StreamedCacheEntry& entry = caches[i];
        const float t = time - entry.time;
        const float* c = entry.coefficients;
        // Time is relative to the segment's start, so c[3] is the value at the key. Coefficients
        // 1, 2, 3, 4 at t = 2 give ((1 x 2 + 2) x 2 + 3) x 2 + 4 = 26.
        out[i] = ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
    }
}

void EvaluateDenseClip(const DenseClip& clip, float time, float* out)
{
    if (clip.m_CurveCount == 0 || clip.m_FrameCount <= 0)
        return;
    // A position in rows: at 30 samples a second from time 0, time 0.05 gives 1.5, which blends
    // rows 1 and 2 half and half.
    float f = (time - clip.m_BeginTime) * clip.m_SampleRate;
    // Far outside the table every row clamps alike; the bound keeps the conversion defined.
    constexpr float kFar = 1.0e9f;
    // Handled before the clamp, which would pass NaN through.
    if (std::isnan(f))
        f = 0;
    f = std::clamp(f, -kFar, kFar);
    const float whole = std::trunc(f);
    const float weight = f - whole;
    const int64_t last = clip.m_FrameCount - 1;
    const int64_t i = static_cast<int64_t>(whole);
    const int64_t rowA = std::clamp<int64_t>(i, 0, last);
    // Past the end both rows are the last one, so their difference is 0 and the weight has no
    // effect.
    const int64_t rowB = std::clamp<int64_t>(i + 1, 0, last);
    const float* samples = clip.m_SampleArray.data.Get();
    const float* a = samples + rowA * clip.m_CurveCount;
    const float* b = samples + rowB * clip.m_CurveCount;
    for (uint32_t c = 0; c < clip.m_CurveCount; ++c)
        out[c] = a[c] + weight * (b[c] - a[c]);
}
}
