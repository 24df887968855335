// Interim entry points over the C library until the allocation manager lands.
#include "runtime/core/memory/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

static const char* const kLabelNames[kMemLabelCount] = {
    "Default", "Permanent", "NewDelete", "MallocFree", "Thread", "PVS", "Manager", "DynamicGeometry",
    "VertexData", "ImmediateGeometry", "Geometry", "BatchedGeometry", "Particles", "Texture", "Shader",
    "TextureCache", "GfxDevice", "GfxThread", "Animation", "Audio", "AudioData", "AudioProcessing", "FMOD",
    "FMODStream", "FMODSample", "FMODExtraDSP", "Font", "Physics", "Serialization", "Input", "IO", "IO2",
    "ThreadStack", "TextAsset", "GarbageCollector", "GLib", "GLibImage", "Rizi", "RiziCode", "BaseObject",
    "Resource", "Renderer", "Transform", "File", "TempOverflow", "Network", "WebCam", "Profiler",
    "MemoryProfiler", "MemoryProfilerString", "Culling", "Skinning", "Terrain", "Shadow", "STL", "String",
    "StaticString", "DynamicArray", "UTF16String", "Utility", "Curl", "PoolAlloc", "Navigation",
    "AssetServerCache", "TypeTree", "ScriptManager", "Substance", "Sprites", "ClusterRenderer", "EditorGui",
    "EditorUtility", "VersionControl", "UndoBuffer", "Undo", "AssetDatabase", "PreviewImage", "AssetImporter",
    "FBXImporter", "TempAlloc", "PS3VideoMemory", "PS3RingBuffers", "PS3RSXBuffers", "PS3DelayedRelease",
    "PSP2GXMBuffers", "PSP2GXMVertexData", "WinRTTLS"};

const char* GetMemoryLabelName(int label)
{
    return label >= 0 && label < kMemLabelCount ? kLabelNames[label] : "Custom";
}

static size_t EffectiveAlignment(size_t alignment)
{
    return ((alignment - 1) | 15) + 1;
}

void* AllocateWithLabel(size_t size, size_t alignment, MemoryLabel, int, const char*, int)
{
    void* p = nullptr;
    if (posix_memalign(&p, EffectiveAlignment(alignment), size ? size : 1) != 0)
        return nullptr;
    return p;
}

void* ReallocateWithLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options,
                          const char* file, int line)
{
    if (!pointer)
        return AllocateWithLabel(size, alignment, label, options, file, line);
    void* p = AllocateWithLabel(size, alignment, label, options, file, line);
    if (!p)
        return nullptr;
    size_t old = malloc_usable_size(pointer);
    std::memcpy(p, pointer, old < size ? old : size);
    std::free(pointer);
    return p;
}

void FreeWithLabel(void* pointer, MemoryLabel)
{
    std::free(pointer);
}

void* AllocateForObject(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return AllocateWithLabel(size, alignment, label, 0, file, line);
}

void FreeForObject(void* pointer, MemoryLabel label)
{
    FreeWithLabel(pointer, label);
}

void FreeTempAllocation(void* pointer)
{
    FreeWithLabel(pointer, kMemTempAlloc);
}

void AllocationManager::PrepareThread(size_t)
{
}

void AllocationManager::ReleaseThread()
{
}

AllocationManager& GetAllocationManager()
{
    static AllocationManager manager;
    return manager;
}
