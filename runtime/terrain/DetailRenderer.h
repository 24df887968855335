#pragma once
// The detail renderer of one terrain for one camera: grass and detail meshes of the
// patches near the camera. Patch meshes are built on first sight through the detail
// database and cached per render mode; every visible one is handed to the camera as a
// one-frame mesh draw with the mode's material and the frame's wind and camera vectors.
// Made and kept by the terrain instance per camera; main thread only.
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/render/IntermediateRenderer.h"
#include "runtime/serialize/PPtr.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <utility>

class Camera;
class FixedBlockPool;
class Mesh;
class TerrainData;
namespace Vanta
{
class Material;
}

struct DetailPatchCacheEntry
{
    PPtr<Mesh> mesh;
    bool visible = false;
    bool empty = false;
    bool built = false;
    int32_t lastUsed = 0;
    int32_t x = 0, y = 0;
};

// The process-wide pool of the detail renderers' cache-map nodes ("mempoolalloc", on the
// list of pools): made at the first node, under a one-time initialisation, and kept
// until exit. A node is a tree node's links and colour (four pointer-sized words) and
// one map entry; nodes are taken and given back on the main thread only.
struct TerrainDetailMapPool
{
    static constexpr int kBubbleSize = 32768;
    static constexpr size_t kBlockSize = 4 * sizeof(void*) + sizeof(std::pair<const uint32_t, DetailPatchCacheEntry>);
    // The pool, made on the first call.
    static FixedBlockPool& Get();
    // The pool when it has been made, else null.
    static FixedBlockPool* Find();
    static void* AllocateNode(size_t size);
    static void FreeNode(void* node);
};

// Allocator of the cache maps: every node is one block of TerrainDetailMapPool.
template <class T>
struct TerrainDetailMapAllocator
{
    using value_type = T;
    TerrainDetailMapAllocator() = default;
    template <class U>
    TerrainDetailMapAllocator(const TerrainDetailMapAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        static_assert(sizeof(T) <= TerrainDetailMapPool::kBlockSize, "a cache-map node must fit one pool block");
        if (count != 1)
            throw std::bad_alloc();
        return static_cast<T*>(TerrainDetailMapPool::AllocateNode(sizeof(T)));
    }
    void deallocate(T* pointer, size_t) { TerrainDetailMapPool::FreeNode(pointer); }
    template <class U>
    bool operator==(const TerrainDetailMapAllocator<U>&) const
    {
        return true;
    }
};

class DetailRenderer
{
public:
    static constexpr int kModeCount = 3;
    using PatchCache = std::map<uint32_t, DetailPatchCacheEntry, std::less<uint32_t>,
                                TerrainDetailMapAllocator<std::pair<const uint32_t, DetailPatchCacheEntry>>>;

    DetailRenderer(InstanceID terrainData, const Vector3f& position, int lightmapIndex);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    void Render(Camera& camera, float viewDistance, int layer, float density, bool collectPatches);
    // The cache entry of the patch and mode, its mesh built on first use.
    DetailPatchCacheEntry& GetPatch(int x, int y, int lightmapIndex, int mode, float density);
    // Every built patch dropped, to be built again.
    void ReloadAllDetails();
    // The patches whose detail data is marked dirty dropped at once.
    void RemoveDirtyDetails();
    // The materials and every cached mesh destroyed; the entries left unbuilt.
    void ReleaseResources();

    Vanta::Material* GetMaterial(int mode) const { return m_Materials[mode].Get(); }
    const PatchCache& GetCache(int mode) const { return m_Caches[mode]; }
    float GetWaveTime() const { return m_WaveTime; }
    int GetRenderCounter() const { return m_RenderCounter; }

private:
    TerrainData* GetTerrainData() const;
    void EraseEntries(PatchCache& cache, bool dirtyOnly);

    PPtr<Vanta::Material> m_Materials[kModeCount];
    InstanceID m_TerrainData;
    Vector3f m_Size{0, 0, 0};
    int m_LightmapIndex;
    PatchCache m_Caches[kModeCount];
    Vector3f m_Position;
    int32_t m_RenderCounter = 0;
    float m_WaveTime = 0.0f;
};
