#pragma once
// What culling one camera gives its render: the visible renderers with their lights,
// the visible lights, the shadow-culling record and the LOD choice.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/render/culling/LODGroupRegistry.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/render/shadows/ShadowCulling.h"

#include <cstdint>
#include <string>
#include <vector>

class Shader;

// One visible renderer: its transform info as of the cull, its LOD fade and the layer
// it was culled on.
struct VisibleNode
{
    TransformInfo transformInfo;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    int layer = 0;
};

// What culling one camera for one render gives the render loops: the visible renderers
// with their lights, the visible lights, the shadow-culling record and the LOD choice.
// Made empty before each camera render and dropped after it.
struct CameraCullOutput
{
    bool culled = false;
    int renderPath = 1;
    // A replacement-shader render: the shader and the tag its sub-shaders are chosen by.
    Shader* replacementShader = nullptr;
    std::string replacementTag;
    int replacementTagID = 0;
    bool hasReplacementTag = false;

    // What the nodes were tested against (planes, mask, layer distances, node lists, LOD).
    SceneCullingQuery parameters;
    CameraLODParameters lod;
    // Per list kind, the indices of its visible nodes.
    std::vector<int> visibleIndices[kCullListCount];
    // The terrains' mesh trees (the terrain node list points here while the output lives).
    std::vector<CullNode> terrainNodes;
    std::vector<AABB> terrainBounds;
    // From the thread's temporary stack: an output lives for one camera render.
    DynamicArray<VisibleNode> visibleNodes{kMemTempAlloc};
    VisibleLightList visibleLights;
    // Node i's lights are nodeLightIndices[nodeLightOffsets[i] .. nodeLightOffsets[i + 1]).
    DynamicArray<uint32_t> nodeLightIndices{kMemRenderer};
    std::vector<int> nodeLightOffsets;
    // Visible lights that cast shadows the quality level allows.
    std::vector<int> shadowCastingLights;
    ShadowCullingInput shadowCulling;
    std::vector<uint8_t> lodMasks;
    std::vector<float> lodFades;
    bool cullLights = false;
    bool singleLightmapsInForward = true;
    // Some renderer needs the forward loop (always outside the light pre-pass path).
    bool needsForward = true;
};

// What a cull asks for: bit 0 cull a disabled camera or one in an inactive game object
// too, bit 1 use occlusion data, bit 2 cull lights and shadow casters.
enum CameraCullFlags
{
    kCullFlagForce = 1,
    kCullFlagOcclusion = 2,
    kCullFlagLights = 4,
};
