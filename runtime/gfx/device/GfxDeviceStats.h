#pragma once
// The frame statistics every device keeps: draw, upload and batching counters of the
// frame being rendered, the screen facts of the memory estimate and the frame timer.
#include "runtime/gfx/device/GfxDeviceTypes.h"

#include <cstdint>

// The counters zeroed at the start of every frame (24 words).
struct GfxFrameCounters
{
    int32_t unused = 0;
    int32_t textureUploads = 0;
    int32_t textureUploadBytes = 0;
    int32_t vboUploads = 0;
    int32_t vboUploadBytes = 0;
    int32_t drawCalls = 0;
    int32_t triangles = 0;
    int32_t trianglesAlt = 0; // draws add the same amount to both triangle counters
    int32_t vertices = 0;
    int32_t batches = 0;
    int32_t batchedDrawCalls = 0;
    int32_t batchedTriangles = 0;
    int32_t batchedVertices = 0;
    int32_t drawTimeTicks[2] = {};  // 64-bit ticks of the monotonic clock, as two words
    int32_t batchTimeTicks[2] = {}; // likewise
    // Meshes skinned on the GPU this frame and their vertices.
    int32_t skinnedMeshes = 0;
    int32_t skinnedVertices = 0;
    // Read by the shell's statistics report; written outside this layer.
    int32_t report[5] = {};

    int64_t GetBatchTimeTicks() const;
    void AddBatchTimeTicks(int64_t ticks);
    int64_t GetDrawTimeTicks() const;
    void AddDrawTimeTicks(int64_t ticks);
};

// The frame's fills besides draws: clears and framebuffer copies (blits), each counted
// with the pixels it writes; "full" ones cover their whole target. A full-screen
// quad drawn as a copy (an image filter's blit) counts as a draw and as a blit.
struct GfxFrameFillCounters
{
    int32_t clears = 0;
    int32_t fullClears = 0;
    int64_t clearedPixels = 0;
    int32_t blits = 0;
    int32_t fullBlits = 0;
    int64_t blittedPixels = 0;
    // Ticks of the monotonic clock the cameras spent clearing their targets.
    int64_t clearTimeTicks = 0;
};

// Nanoseconds of the host's monotonic clock, the unit of the draw and batching times.
int64_t GetMonotonicTicks();
static_assert(sizeof(GfxFrameCounters) == 24 * 4, "24 counter words");

class GfxDeviceStats
{
public:
    GfxDeviceStats() = default;
    virtual ~GfxDeviceStats() = default;

    // Width and height always; the three byte counts and the anti-aliasing level only
    // when not negative. Recomputes the screen memory.
    virtual void SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel,
                                 int depthBytesPerPixel, int antiAliasing);

    void ResetCounters()
    {
        counters = GfxFrameCounters();
        fills = GfxFrameFillCounters();
        shadowCasters = 0;
    }
    // One draw of `count` indices (or vertices) of the type over `vertexCount` vertices.
    void AddDrawCall(int count, GfxPrimitiveType type, int vertexCount);
    // One mesh of `vertexCount` vertices skinned on the GPU.
    void AddGPUSkinning(int vertexCount)
    {
        counters.skinnedMeshes += 1;
        counters.skinnedVertices += vertexCount;
    }
    // One batch of `calls` meshes.
    void AddBatch(int calls, int primitives, int vertexCount, int64_t ticks);

    // A clear or a blit writing `pixels` of a target of `targetPixels`.
    void AddClear(int64_t pixels, int64_t targetPixels);
    void AddBlit(int64_t pixels, int64_t targetPixels);

    void BeginFrameStats();
    void EndFrameStats();
    // Counters and the frame time, to and from another record.
    void CopyCountersFrom(const GfxDeviceStats& other);

    GfxFrameCounters counters;
    GfxFrameFillCounters fills;
    // Shadow-caster parts drawn this frame.
    int32_t shadowCasters = 0;
    int32_t screenWidth = 64;
    int32_t screenHeight = 64;
    int32_t frontBytesPerPixel = 4;
    int32_t backBytesPerPixel = 4;
    int32_t depthBytesPerPixel = 4;
    int32_t antiAliasing = 0;
    int32_t screenMemory = 64 * 64 * (4 + 1 * (4 + 4));
    int32_t reservedWords[2] = {};
    double frameStartTime = 0.0;
    double frameTime = 0.0; // seconds between BeginFrameStats and EndFrameStats
    bool inFrame = false;
};
