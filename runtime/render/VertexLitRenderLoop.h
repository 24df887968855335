#pragma once
// The vertex-lit render path: each object of a render list draws the passes of its
// shader's vertex-lit sub-shader that fit it (lightmapped or not) with at most eight
// per-vertex lights and nothing lit per pixel; the passes are sorted, then drawn with a
// cached draw state and the renderer batch.
#include "runtime/render/CameraRenderLoop.h"

#include <cstdint>

class LightmapSettings;

struct VertexLightBlock;

// A pass record's word: bits 0-7 the pass index, 16 the object's first usable pass, 17
// the object has two or more usable passes.
constexpr uint32_t kVertexLitFirstPassBit = 1u << 16;
constexpr uint32_t kVertexLitMultiPassBit = 1u << 17;

struct VertexLitPassRecord
{
    int32_t objectIndex;
    uint32_t passWord;
};

namespace VertexLitRenderLoop
{
// Draws the list (opaque: queues up to 2500), clearing the camera's target first when
// asked.
void Run(CameraRenderLoop& loop, RenderQueueList& list, bool opaque, bool clear);
// Whether the loop draws a pass of the light mode with the required options: Always for
// every object, Vertex without a lightmap, VertexLM (without RGBM lightmaps) or
// VertexLMRGBM (with them) with one; nothing of other paths' modes.
bool IsPassUsable(uint32_t options, uint32_t required, int lightMode, bool lightmapped, bool rgbmLightmaps);
// Whether a lightmap index names one of the lightmaps that exist.
bool IsLightmapped(int lightmapIndex, int lightmapCount);
// Whether the index names one of the settings' lightmaps and that lightmap's first
// texture is present (false without settings).
bool IsLightmapped(int lightmapIndex, const LightmapSettings* settings);
} // namespace VertexLitRenderLoop

// The draw orders of pass records over their list entries: layer, order, queue; first
// passes before later ones; lightmap, static batch, material slot, material, pass; then
// nearest first (opaque), or farthest first right after the queue (transparent).
bool CompareVertexLitOpaquePasses(const VertexLitPassRecord& a, const VertexLitPassRecord& b,
                                  const RenderQueueList& list);
bool CompareVertexLitTransparentPasses(const VertexLitPassRecord& a, const VertexLitPassRecord& b,
                                       const RenderQueueList& list);

// What decides whether consecutive passes share one set-up.
struct VertexLitDrawState
{
    int rendererType = -1;
    int transformType = -1;
    float inverseScale = 0.0f;
    float lodFade = 0.0f;
    const void* material = nullptr;
    const void* shader = nullptr;
    int subShaderIndex = -1;
    int passIndex = -1;
    const VertexLightBlock* lightBlock = nullptr;
    int lightmapIndex = -1;
    float lightmapScaleOffset[4] = {};
    uint32_t propertyBlockHash = 0;

    // Same renderer kind, transform type, material, shader, sub-shader, pass, lights
    // (pairwise), lightmap and property block; inverse scales within 1e-6 and LOD fades
    // within 0.0625.
    static bool Equals(const VertexLitDrawState& a, const VertexLitDrawState& b);
};
