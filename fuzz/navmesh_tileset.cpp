// Baked navigation meshes: bytes as a tile set, then the queries a scene makes on what
// loaded (a nearest polygon, a sliced path with its corners, the two ray traces, a
// slide and the wall segments).
#include "runtime/core/memory/BaseAllocator.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/navigation/NavMeshQuery.h"

#include <cstdint>
#include <vector>

namespace
{
size_t NavigationBytes()
{
    BaseAllocator* a = GetAllocationManager().AllocatorForLabel(kMemNavigation);
    return a ? a->GetAllocatedBytes() : 0;
}

void Center(const dtMeshTile* tile, float* c)
{
    for (int i = 0; i < 3; ++i)
        c[i] = (tile->header->bmin[i] + tile->header->bmax[i]) * 0.5f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy: a read past the bytes is a read past the allocation.
    std::vector<uint8_t> blob(data, data + size);
    const size_t before = NavigationBytes();
    dtNavMesh* mesh = createNavMesh();
    const dtStatus status = mesh->loadTileSet(blob.empty() ? nullptr : blob.data(), blob.size());
    // Slots, lookup, link tables and tile copies are bounded by what the bytes hold.
    const size_t held = NavigationBytes() - before;
    if (held > 32 * size + 4096)
        __builtin_trap();
    if (!dtStatusFailed(status) && mesh->tileCount() > 0)
    {
        dtNavMeshQuery* query = createNavMeshQuery(mesh, 256);
        dtQueryFilter filter;
        const dtMeshTile* first = nullptr;
        const dtMeshTile* last = nullptr;
        for (int i = 0; i < mesh->tileCapacity(); ++i)
        {
            const dtMeshTile* t = mesh->tileInSlot(i);
            if (!t->header)
                continue;
            if (!first)
                first = t;
            last = t;
        }
        float a[3], b[3];
        Center(first, a);
        Center(last, b);
        const float ext[3] = {2, 4, 2};
        dtPolyRef from = 0, to = 0;
        float pa[3], pb[3];
        query->findNearestPoly(a, ext, &filter, &from, pa);
        query->findNearestPoly(b, ext, &filter, &to, pb);
        if (from && to)
        {
            dtStatus s = query->beginPathSearch(from, to, pa, pb, &filter);
            for (int step = 0; step < 64 && dtStatusInProgress(s); ++step)
                s = query->stepPathSearch(300, nullptr);
            dtPolyRef path[64];
            int n = 0;
            query->endPathSearch(path, &n, 64);
            if (n > 64)
                __builtin_trap();
            float corners[16 * 3];
            unsigned char flags[16];
            dtPolyRef refs[16];
            int nc = 0;
            if (n > 0)
                query->buildCornerPath(pa, pb, path, n, corners, flags, refs, &nc, 16);
            float t, hit[3], normal[3], cost, height;
            uint32_t polyFlags;
            dtPolyRef visited[32];
            int nv = 0;
            query->traceRayToWall(from, pa, pb, &filter, &t, hit, normal, visited, &nv, 32);
            query->traceRayWithCost(from, pa, pb, &filter, &t, normal, &polyFlags, &cost, &height);
            float result[3];
            query->slideAlongSurface(from, pa, pb, &filter, result, visited, &nv, 32);
            float segs[32 * 6];
            dtPolyRef segRefs[32];
            query->collectWallSegments(from, &filter, segs, segRefs, &nv, 32);
            query->collectLocalPolys(from, pa, 2.0f, &filter, visited, nullptr, &nv, 32);
        }
        destroyNavMeshQuery(query);
    }
    destroyNavMesh(mesh);
    return 0;
}
