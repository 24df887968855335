/*
 * Turns a label number into a readable name by indexing a constant table laid out in the order of
 * the MemoryLabel enumeration, with a fixed name for numbers outside it.
 */
#include "runtime/core/memory/MemoryLabels.h"

// Position is the only link to the enumeration, so a label added there needs its name at the same
// place here. Too many names fail to compile; too few would leave null pointers at the end.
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
    // The label is a plain int, so both ends are tested: 85 gives "WinRTTLS", -1 and 86 give
    // "Custom".
    return label >= 0 && label < kMemLabelCount ? kLabelNames[label] : "Custom";
}
