#pragma once
// The temporary render textures: handed out for a few frames at a time, taken back,
// reused by a later request for exactly the same description and destroyed when nobody
// took them again for a number of frames. One pool per process, made and destroyed with
// the engine managers; textures are known by instance id only.
#include "runtime/core/files/PoolNodeAllocator.h"
#include "runtime/objects/Object.h"

#include <cstdint>
#include <list>
#include <set>

class RenderTexture;

// Request flags.
enum TempRenderTextureFlags
{
    kTempRTCubemap = 1,      // dimension 4, else 2
    kTempRTFromScript = 2,   // a reused texture is marked script-made and its contents discarded
    kTempRTDepthSurface = 4, // the texture's depth-surface flag
};

// Read/write modes: Default 0, Linear 1, sRGB 2.
enum RenderTextureReadWrite
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2,
};

// Returned textures unused for this many frames are destroyed by the frame's collection.
constexpr int kTempRenderTextureMaxUnusedFrames = 15;

class TempRenderTexturePool
{
public:
    TempRenderTexturePool() = default;
    TempRenderTexturePool(const TempRenderTexturePool&) = delete;
    TempRenderTexturePool& operator=(const TempRenderTexturePool&) = delete;

    // Width or height 0 or less: from the camera being rendered (negative: divided by it).
    // Null for a request that cannot be met.
    RenderTexture* GetTemporary(int width, int height, int depthFormat, int colorFormat, uint32_t flags,
                                int readWrite, int antiAliasing);
    // Returns a texture, reusable until a collection ages it out; one that was not handed
    // out is logged and left alone.
    void Release(RenderTexture* texture);
    // Advances the frame and destroys returned textures older than `frameLimit` frames.
    void GarbageCollect(int frameLimit);
    // Destroys every texture the pool knows.
    void ReleaseAll();

    int GetCreatedCount() const { return m_CreatedCount; }
    int GetFrame() const { return m_Frame; }
    size_t GetHandedOutCount() const { return m_HandedOut.size(); }
    size_t GetFreeCount() const { return m_Free.size(); }

private:
    struct FreeEntry
    {
        int releasedFrame;
        InstanceID texture;
    };
public:
    // Nodes of both come from the process-wide node pools of their sizes.
    using FreeList = std::list<FreeEntry, SharedNodePoolAllocator<FreeEntry>>;
    using HandedOutSet = std::set<InstanceID, std::less<InstanceID>, SharedNodePoolAllocator<InstanceID>>;
    // The pools the nodes of the free list and of the handed-out set come from.
    static FixedBlockPool& GetFreeListNodePool();
    static FixedBlockPool& GetHandedOutNodePool();

private:
    FreeList m_Free; // oldest return first
    HandedOutSet m_HandedOut;
    int m_CreatedCount = 0;
    int m_Frame = 0;
};

void CreateTempRenderTexturePool();
void DestroyTempRenderTexturePool();
// Null before CreateTempRenderTexturePool and after its destruction.
TempRenderTexturePool* GetTempRenderTexturePool();
