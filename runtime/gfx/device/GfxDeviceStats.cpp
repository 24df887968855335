/*
 * Does the arithmetic of the frame statistics: draws, batches, clears and blits add to running
 * counters, and a begin/end pair times the frame. The counters only grow here until ResetCounters
 * zeroes them. Nothing is locked, so one record belongs to one thread at a time.
 */
#include "runtime/gfx/device/GfxDeviceStats.h"

#include <plat/clock.h>

#include <cstring>

int GetPrimitiveCount(int count, GfxPrimitiveType type)
{
    switch (type)
    {
        case kPrimitiveTriangles: return count / 3;
        case kPrimitiveTriangleStrip: return count - 2;
        // Dividing first drops an incomplete quad: 10 indices are 2 whole quads, so 4 triangles,
        // where 10 * 2 / 4 would give 5.
        case kPrimitiveQuads: return count / 4 * 2;
        case kPrimitiveLines: return count / 2;
        case kPrimitiveLineStrip: return count - 1;
        case kPrimitivePoints: return count;
        default: return 0;
    }
}

int64_t GfxFrameCounters::GetBatchTimeTicks() const
{
    // The ticks are stored as two 32-bit words because an int64_t at this offset (52) would bring
    // in padding where it needs 8-byte alignment, breaking the 24-word size. Copying the bytes
    // avoids a misaligned read.
    int64_t ticks;
    std::memcpy(&ticks, batchTimeTicks, sizeof(ticks));
    return ticks;
}

void GfxFrameCounters::AddBatchTimeTicks(int64_t ticks)
{
    int64_t total = GetBatchTimeTicks() + ticks;
    std::memcpy(batchTimeTicks, &total, sizeof(total));
}

int64_t GfxFrameCounters::GetDrawTimeTicks() const
{
    int64_t ticks;
    std::memcpy(&ticks, drawTimeTicks, sizeof(ticks));
    return ticks;
}

void GfxFrameCounters::AddDrawTimeTicks(int64_t ticks)
{
    int64_t total = GetDrawTimeTicks() + ticks;
    std::memcpy(drawTimeTicks, &total, sizeof(total));
}

int64_t GetMonotonicTicks()
{
    return static_cast<int64_t>(plat::Clock::GetMonotonicSeconds() * 1e9);
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backBytes, int frontBytes, int depthBytes, int aa)
{
    screenWidth = width;
    screenHeight = height;
    if (backBytes >= 0)
        backBytesPerPixel = backBytes;
    if (frontBytes >= 0)
        frontBytesPerPixel = frontBytes;
    if (depthBytes >= 0)
        depthBytesPerPixel = depthBytes;
    if (aa >= 0)
        antiAliasing = aa;
    // Levels 0 and 1 both mean one sample, and the front buffer is not multiplied. At 64 x 64 with
    // 4 bytes each, level 0 gives 4096 * 12 = 49152 bytes and level 4 gives 4096 * 36 = 147456.
    const int samples = antiAliasing > 1 ? antiAliasing : 1;
    screenMemory = screenWidth * screenHeight * (frontBytesPerPixel + samples * (backBytesPerPixel + depthBytesPerPixel));
}

void GfxDeviceStats::AddDrawCall(int count, GfxPrimitiveType type, int vertexCount)
{
    const int primitives = GetPrimitiveCount(count, type);
    counters.drawCalls += 1;
    counters.triangles += primitives;
    counters.trianglesAlt += primitives;
    counters.vertices += vertexCount;
}

void GfxDeviceStats::AddBatch(int calls, int primitives, int vertexCount, int64_t ticks)
{
    counters.batches += 1;
    counters.batchedDrawCalls += calls;
    counters.batchedTriangles += primitives;
    counters.batchedVertices += vertexCount;
    counters.AddBatchTimeTicks(ticks);
}

void GfxDeviceStats::AddClear(int64_t pixels, int64_t targetPixels)
{
    fills.clears += 1;
    if (pixels >= targetPixels)
        fills.fullClears += 1;
    fills.clearedPixels += pixels;
}

void GfxDeviceStats::AddBlit(int64_t pixels, int64_t targetPixels)
{
    fills.blits += 1;
    if (pixels >= targetPixels)
        fills.fullBlits += 1;
    fills.blittedPixels += pixels;
}

void GfxDeviceStats::BeginFrameStats()
{
    inFrame = true;
    frameStartTime = plat::Clock::GetMonotonicSeconds();
}

void GfxDeviceStats::EndFrameStats()
{
    inFrame = false;
    // Adds to the total, so several begin/end pairs sum up; BeginFrameStats must have set the
    // start time first.
    frameTime += plat::Clock::GetMonotonicSeconds() - frameStartTime;
}

void GfxDeviceStats::CopyCountersFrom(const GfxDeviceStats& other)
{
    counters = other.counters;
    fills = other.fills;
    frameTime = other.frameTime;
}
