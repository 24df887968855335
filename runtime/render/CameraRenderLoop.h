#pragma once
// The per-camera loop that turns a cull output into draw calls: one render-list entry
// per (visible renderer, material), split at queue 2500 into an opaque and a
// transparent list, then the phases of a camera render in order (the opaque list
// through the rendering path's loop, the skybox, the after-opaque image filters, the
// transparent list). Also the rules every path shares: the render-queue hooks and the
// per-object scale and LOD-fade values.
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/render/ImageFilters.h"

#include <cstdint>
#include <map>
#include <vector>

class BatchableRenderer;
class Camera;
class GfxDevice;
class Light;
class Texture;
class RenderQueueHook;
class RenderTexture;
class Shader;
struct CameraCullOutput;
struct VisibleNode;
namespace Vanta
{
class Material;
}

// One (visible renderer, material) pair of a render list.
struct RenderQueueEntry
{
    Vanta::Material* material;
    int16_t queue;
    uint16_t subsetIndex;
    // -1: the shader's own choice (no replacement shader).
    int16_t subShaderIndex;
    uint16_t materialIndex;
    uint16_t lightmapIndex;
    uint16_t distanceSortingOrder;
    int32_t staticBatchKey;
    // Distance key minus the renderer's sorting fudge: view depth (orthographic sort) or
    // minus the squared distance from the camera.
    float sortDistance;
    float viewDepth;
    // The visible node and its index in the cull output.
    const VisibleNode* visibleNode;
    int32_t nodeIndex;
    Shader* shader;
    // The renderer's sorting word: layer position in the low half, order in the high.
    int32_t sortingKey;
    // What drawing needs of the renderer, taken while the list is built: the renderer
    // as the batcher draws it (null when it cannot), its property block's hash, its kind.
    BatchableRenderer* batchable;
    uint32_t propertyBlockHash;
    uint8_t rendererType;

    int16_t SortingLayerPosition() const { return static_cast<int16_t>(sortingKey & 0xFFFF); }
    int16_t SortingOrder() const { return static_cast<int16_t>(static_cast<uint32_t>(sortingKey) >> 16); }
};
using RenderQueueList = std::vector<RenderQueueEntry>;

class CameraRenderLoop
{
public:
    static constexpr int kOpaqueQueueEnd = 2501;
    static constexpr int kQueueRangeEnd = 5000;

    explicit CameraRenderLoop(Camera& camera) : m_Camera(camera) {}
    CameraRenderLoop(const CameraRenderLoop&) = delete;
    CameraRenderLoop& operator=(const CameraRenderLoop&) = delete;

    // One camera render: lists, then the phases; the device's wireframe flag is kept.
    void Run(int renderingPath, CameraCullOutput& output);
    // Builds the two lists from the cull output (the first part of Run).
    void BuildRenderLists(CameraCullOutput& output);


    // Records a temporary render texture that goes back to the pool when the camera
    // render ends.
    void AddTemporaryTexture(RenderTexture* texture);
    // When the camera render ends: the recorded temporaries, then the textures grab
    // passes took, go back to the pool.
    void ReleaseTemporaryTextures();
    size_t GetTemporaryTextureCount() const { return m_TemporaryTextures.size(); }

    // Adds a list's objects to the light pre-pass's depth texture (transparent lists,
    // with "Hidden/Camera-DepthTexture") and its depth-normals texture (with
    // "Hidden/Camera-DepthNormalTexture"), restoring the camera's target after each.
    void AddObjectsToDepthTextures(RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                   const RenderQueueList& list, bool depthIsOwnTarget, bool opaque, bool first);

    ImageFilterChain& GetImageFilters() { return m_ImageFilters; }
    // The after-opaque pass (from Run) or the final pass (camera rendering, after the
    // render-object scripts) of the image filters, ending in `target` (null: the screen).
    // A camera drawing straight into a back buffer it does not fully clear first has the
    // screen copied into the chain's texture.
    void RunImageFilters(RenderTexture* target, bool afterOpaqueOnly);

    Camera& GetCamera() const { return m_Camera; }
    CameraCullOutput* GetCullOutput() const { return m_CullOutput; }
    const Matrix4x4f& GetWorldToCamera() const { return m_WorldToCamera; }
    const float* GetRenderRect() const { return m_RenderRect; }
    int GetQueueRangeStart() const { return m_QueueRangeStart; }
    int GetQueueRangeEnd() const { return m_QueueRangeEnd; }
    RenderQueueList& GetOpaqueList() { return m_Opaque; }
    RenderQueueList& GetTransparentList() { return m_Transparent; }

private:
    void PrepareForCamera(CameraCullOutput& output);

    Camera& m_Camera;
    CameraCullOutput* m_CullOutput = nullptr;
    Matrix4x4f m_WorldToCamera = Matrix4x4f::Identity();
    float m_RenderRect[4] = {};
    Vector3f m_CameraPosition{0, 0, 0};
    bool m_OrthographicSort = false;
    bool m_HasReplacementShader = false;
    int m_QueueRangeStart = 0;
    int m_QueueRangeEnd = kOpaqueQueueEnd;
    RenderQueueList m_Opaque;
    RenderQueueList m_Transparent;
    ImageFilterChain m_ImageFilters;
    std::vector<RenderTexture*> m_TemporaryTextures;
    RenderQueueList m_PrePassRemainder;
};

// Walks the registry's render-queue hooks through one phase: before a record of a
// higher queue the hooks up to it run; at the end of the phase the rest of its range.
class RenderQueueHookCursor
{
public:
    RenderQueueHookCursor(const CameraRenderLoop& loop, const CameraCullOutput& output);
    // True when hooks are due before a record of the queue (the caller flushes first).
    bool IsDue(int queue) const { return queue > m_LastQueue; }
    void RunUpTo(int queue);
    void Finish();

private:
    using HookMap = std::multimap<int, RenderQueueHook*>;
    const HookMap* m_Hooks;
    HookMap::const_iterator m_Next;
    const CameraCullOutput& m_Output;
    int m_RangeStart;
    int m_RangeEnd;
    int m_LastQueue;
};

// Per object before its passes: "vanta_Scale" = (0, 0, lodFade, inverseScale) and the
// global "ENABLE_LOD_FADE" keyword (off only at exactly 0.999).
void SetObjectScaleAndLODFade(GfxDevice& device, float lodFade, float inverseScale);

// Registers the render loops' shader keywords ("ENABLE_LOD_FADE") and keeps their
// indices; the camera class's start-up calls it, and so must whoever recreates the
// keyword registry.
void RegisterRenderLoopKeywords();

// The forward loop over one list (opaque: queues up to 2500); clears the camera's target
// first when asked. The objects the light pre-pass leaves over (prepassRemainder) are
// drawn one at a time unless statically batched; on a device that collects shadows in
// screen space the pre-pass's collected main-light shadows (collectedShadows) stand in
// for that light's map, which is then neither rendered nor given back here.
// What a receiving pass needs to sample one light's shadow map: "_World2Shadow", the
// global "_ShadowMapTexture", "_LightPositionRange" (point lights), the fade values
// "vanta_LightmapFade", "_LightShadowData" (z and w zeroed with keepFade) and
// "vanta_ShadowFadeCenterAndType", and the four half-texel "_ShadowOffsets".
void SetupShadowReceiverParams(const Camera& camera, const Light& light, Texture* shadowMap,
                               const Matrix4x4f& worldToShadow, bool keepFade);
void RunForwardRenderLoop(CameraRenderLoop& loop, RenderQueueList& list, bool opaque, bool clear,
                          bool prepassRemainder = false, RenderTexture* collectedShadows = nullptr);

// The forward loop's pass records: bits 0-7 the pass index, 8-15 the light mode, 24 the
// object's first pass, 25 the object draws two or more passes.
constexpr uint32_t kForwardFirstPassBit = 1u << 24;
constexpr uint32_t kForwardMultiPassBit = 1u << 25;
// The forward loop's draw order: whether the pass record (list entry, pass word, entry
// index) a draws before b. Sorting layer and order, queue; transparent records by
// distance (farthest first); then first passes, lightmap, static batches first, material
// slot, shader, material, pass; opaque records then nearest first. A NaN distance sorts
// as +infinity so that the order stays strict.
bool ForwardPassDrawsBefore(const RenderQueueEntry& a, uint32_t passWordA, int indexA, const RenderQueueEntry& b,
                            uint32_t passWordB, int indexB, bool opaque);

// Whether the forward loop draws a pass of the light mode with the required options.
bool IsForwardPassUsable(uint32_t options, uint32_t required, int lightMode, bool lightmapped, bool rgbmLightmaps,
                         bool vertexLitFallback, bool hasAddLights);
