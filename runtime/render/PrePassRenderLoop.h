#pragma once
// The light pre-pass (deferred lighting) path for a camera's opaque list: a base pass
// writes every object's normals and depth and marks its pixels in the stencil buffer,
// the lighting step draws every visible light's shape into a light buffer over the
// marked pixels, and a final pass draws every object again reading the light buffer.
// Objects whose shader has no pre-pass sub-shader are handed back for the forward loop.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/render/CameraRenderLoop.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class GfxDevice;
class RenderTexture;
class Light;
struct VisibleLight;
struct VisibleLightList;

// Stencil bits the base pass writes into the camera target's depth surface.
constexpr int kPrePassStencilDrawn = 0x80;         // drawn by the base pass
constexpr int kPrePassStencilNotLightmapped = 0x40; // neither lightmapped nor lit by probes
constexpr int kPrePassStencilBeyondShadows = 0x20; // wholly beyond the shadow distance
constexpr int kPrePassStencilLightVolume = 0x10;   // inside the light being drawn (lighting only)
constexpr int kPrePassStencilBaseWriteMask = 0xEF;

// The stencil bit of each layer that some light leaves out: the first four such layers
// in increasing order get bits 3, 2, 1, 0; later ones none.
struct LayerStencilBits
{
    uint32_t excludedLayers = 0;
    int32_t bitOfLayer[32];
    // Number of excluded layers (not capped at four).
    int32_t count = 0;
};
void BuildLayerStencilBits(LayerStencilBits& out, uint32_t excludedLayers);
// The layers some enabled light with a non-zero culling mask leaves out: the complement
// of the AND of those masks (0 without such lights).
uint32_t ComputeLightExcludedLayers();

// The stencil value an object's base pass writes: 0xC0, or 0x80 when it is lightmapped
// or lit by light probes; 0x20 more when it lies wholly beyond the shadow distance; its
// layer's bit when the layer has one.
int PrePassBaseStencilReference(bool lightmappedOrProbeLit, bool withinShadowDistance, int layer,
                                const LayerStencilBits& bits);

// Whether an object is within the shadow distance: its view depth, or the nearest depth
// of its world box (extent projected on the view axis of the world-to-camera matrix).
bool IsWithinShadowDistance(float viewDepth, const Vector3f& extent, const Matrix4x4f& worldToCamera,
                            float shadowDistance);

// The base and final passes' order: sorting layer, order, queue, lightmap, static batches
// (descending key), material, nearest first, then the larger distance sorting order.
bool ComparePrePassEntries(const RenderQueueEntry& a, const RenderQueueEntry& b);

// The sub-shader an entry draws with on this path: the entry's own, else the shader's
// pre-pass sub-shader; -1 when it has none.
int PrePassSubShader(const RenderQueueEntry& entry);

// What the path hands back to the camera render loop.
struct PrePassResult
{
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    RenderTexture* collectedShadows = nullptr;
    // depthTexture is a texture of the path's own, not the camera target.
    bool depthIsOwnTarget = false;
};

// How a light's shape is drawn: the face culled and the depth compare.
struct PrePassLightShapeState
{
    int cullMode;
    int depthCompare;
};
// A spot or point light that reaches the near plane but not the far one draws its
// shape's back faces where the scene is in front of them (front faces culled, Greater);
// every other light its front faces (back faces culled, LessEqual).
PrePassLightShapeState ChoosePrePassLightShapeState(int lightType, bool reachesNear, bool reachesFar);

// The colour the light buffer starts from: no light reads as black with HDR and as
// white without.
void PrePassLightBufferClearColor(bool hdr, float out[4]);

// The lighting values of one light: "_LightPos" (position, 1 / range²), "_LightColor"
// (colour × intensity × 2, linear in linear space).
void PrePassLightPosition(const Light& light, float out[4]);
void PrePassLightColor(const Light& light, bool linear, float out[4]);

namespace PrePassRenderLoop
{
// The whole path for one opaque list (sorted in place). Entries the path does not draw
// are appended to `remainder`.
void Run(CameraRenderLoop& loop, RenderQueueList& list, RenderQueueList& remainder, PrePassResult& result,
         const VisibleLightList& activeLights, bool linear);
} // namespace PrePassRenderLoop

// The world box of the shadow receivers within the shadow distance; starts empty.
struct PrePassReceiverBounds
{
    Vector3f min{kInfinity, kInfinity, kInfinity};
    Vector3f max{-kInfinity, -kInfinity, -kInfinity};
    static constexpr float kInfinity = __builtin_huge_valf();
    void Encapsulate(const AABB& box)
    {
        const Vector3f lo = box.m_Center - box.m_Extent, hi = box.m_Center + box.m_Extent;
        min = Vector3f(std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z));
        max = Vector3f(std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z));
    }
    // Some minimum is finite and some maximum is.
    bool IsEmpty() const
    {
        return !(min.x != kInfinity || min.y != kInfinity || min.z != kInfinity) ||
               !(max.x != -kInfinity || max.y != -kInfinity || max.z != -kInfinity);
    }
};

// The lighting step's working inputs (the path's state of one run).
struct PrePassLightingInputs
{
    CameraRenderLoop* loop = nullptr;
    RenderTexture* cameraTarget = nullptr;
    TextureID depthTextureID = 0;
    RenderTexture* normals = nullptr;
    float fade[4] = {};
    const LayerStencilBits* layerBits = nullptr;
    PrePassReceiverBounds receiverBounds;
    bool hdr = false;
    bool linear = false;
};

// Draws every on-screen light (the main directional light last) into the light buffer
// (made on the first light, else a small neutral stand-in) and answers it; the main
// light's collected shadows come back through `collectedShadows`.
RenderTexture* RenderPrePassLighting(const PrePassLightingInputs& inputs, const VisibleLightList& activeLights,
                                     RenderTexture*& collectedShadows);
