// The forward loop: for each object of a render list the lights that reach it and the
// passes of its shader this path uses (base pass, one additive pass per extra pixel
// light, unlit passes, or the vertex-lit passes of a shader without a forward
// sub-shader), sorted, then drawn pass by pass with state caching and batching.
#include "runtime/render/CameraRenderLoop.h"

#include "runtime/assets/QualitySettings.h"
#include "runtime/core/utility/RadixSort.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/PassRecordSort.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/render/lighting/LightProbes.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/render/lighting/LightSetup.h"
#include "runtime/render/shadows/ShadowBlur.h"
#include "runtime/render/shadows/ShadowCasters.h"
#include "runtime/render/shadows/ShadowCulling.h"
#include "runtime/render/shadows/ShadowMaps.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderPass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace ShaderLang;

constexpr uint32_t kFirstPassBit = kForwardFirstPassBit;
constexpr uint32_t kMultiPassBit = kForwardMultiPassBit;

// What drawing an object's passes needs, gathered in list order so that the drawing, in
// sorted order, reads one compact record per pass instead of the entry, its node and
// its renderer.
struct ForwardObjectRecord
{
    Vanta::Material* material;
    Shader* shader;
    BatchableRenderer* batchable;
    const BaseRenderer* renderer;
    const TransformInfo* transform;
    size_t lightDataOffset;
    float inverseScale;
    float lodFade;
    uint32_t propertyBlockHash;
    int subShaderIndex;
    int subsetIndex;
    int transformType;
    int staticBatchKey;
    int queue;
    int lightmapIndex;
    int rendererType;
    BatchRendererType batchType;
    // The renderer receives shadows and lies within shadow range (shadows on).
    bool receivesShadows;
    // (1, 1, 0, 0) for statically batched renderers, else the renderer's tiling and offset.
    Vector4f lightmapScaleOffset;
};

// The state that decides whether a pass must be set up again: the last one set up,
// compared field by field with the next pass's object record.
struct ForwardDrawState
{
    int rendererType = -1;
    int transformType = -1;
    float inverseScale = 0.0f;
    float lodFade = 0.0f;
    const Vanta::Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShaderIndex = -1;
    int lightMode = kLightModeCount;
    int passIndex = -1;
    const ObjectLightBlock* lightData = nullptr;
    int lightmapIndex = -1;
    Vector4f lightmapScaleOffset{0, 0, 0, 0};
    uint32_t propertyBlockHash = 0;
    int receivesShadows = -1;

    void Set(const ForwardObjectRecord& object, int mode, int pass, const ObjectLightBlock* lights)
    {
        rendererType = object.rendererType;
        transformType = object.transformType;
        inverseScale = object.inverseScale;
        lodFade = object.lodFade;
        material = object.material;
        shader = object.shader;
        subShaderIndex = object.subShaderIndex;
        lightMode = mode;
        passIndex = pass;
        lightData = lights;
        lightmapIndex = object.lightmapIndex;
        lightmapScaleOffset = object.lightmapScaleOffset;
        propertyBlockHash = object.propertyBlockHash;
        receivesShadows = object.receivesShadows ? 1 : 0;
    }

    bool Matches(const ForwardObjectRecord& object, int mode, int pass, const ObjectLightBlock* lights) const
    {
        return rendererType == object.rendererType && transformType == object.transformType &&
               std::fabs(inverseScale - object.inverseScale) < 1e-6f && std::fabs(lodFade - object.lodFade) < 0.0625f &&
               material == object.material && shader == object.shader && subShaderIndex == object.subShaderIndex &&
               lightMode == mode && passIndex == pass && SameLights(lights) && lightmapIndex == object.lightmapIndex &&
               SameScaleOffset(object.lightmapScaleOffset) && propertyBlockHash == object.propertyBlockHash &&
               receivesShadows == (object.receivesShadows ? 1 : 0);
    }

    bool SameScaleOffset(const Vector4f& other) const
    {
        return lightmapScaleOffset.x == other.x && lightmapScaleOffset.y == other.y &&
               lightmapScaleOffset.z == other.z && lightmapScaleOffset.w == other.w;
    }

    bool SameLights(const ObjectLightBlock* other) const
    {
        if (lightData == other)
            return true;
        if (!lightData || !other)
            return false;
        const ObjectLightBlock& a = *lightData;
        const ObjectLightBlock& b = *other;
        if (a.mainLight != b.mainLight || a.pixelLightCount != b.pixelLightCount ||
            a.vertexLightCount != b.vertexLightCount ||
            std::fabs(a.lastPixelLightBlend - b.lastPixelLightBlend) >= 1e-6f ||
            std::fabs(a.lastVertexLightBlend - b.lastVertexLightBlend) >= 1e-6f)
            return false;
        for (int i = 0; i < a.pixelLightCount + a.vertexLightCount; ++i)
            if (a.GetLight(i) != b.GetLight(i))
                return false;
        return std::equal(a.sh, a.sh + 27, b.sh);
    }
};

// A light that renders shadows for this camera: it has a shadow type and its volume
// reaches the shadowed range (the camera's culling lists these when the quality level
// has shadows).
bool CastsShadows(const VisibleLight* light)
{
    return light && light->light && light->light->GetShadowType() != 0 && light->inShadowRange;
}

// One shadow-casting light of the phase with the bounds of its receivers and, once
// rendered, its map.
struct ShadowedLightRecord
{
    const VisibleLight* light = nullptr;
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow = Matrix4x4f::Identity();
    MinMaxBox receiverBounds = EmptyMinMaxBox();
};

void GrowBounds(MinMaxBox& box, const AABB& bounds)
{
    ExtendMinMaxBox(box, bounds.m_Center - bounds.m_Extent);
    ExtendMinMaxBox(box, bounds.m_Center + bounds.m_Extent);
}

// One receiver of the screen-space collection: the key (bits 16-31 the renderer's mesh
// sort key, 14-15 its transform type, 0-13 its depth), the material's state key and the
// object's index.
struct ScreenShadowReceiver
{
    uint32_t key;
    uint32_t materialKey;
    int objectIndex;
};

// The collection's items over a caller's stack buffer when `capacity` items (with the
// alignment slack) fit in it, else over the heap.
class StackOrHeapItems
{
public:
    StackOrHeapItems(std::byte* stack, size_t stackBytes, size_t capacity, size_t slack)
    {
        if (capacity * sizeof(ScreenShadowReceiver) + slack < stackBytes)
        {
            void* aligned = stack;
            size_t room = stackBytes;
            m_Items = static_cast<ScreenShadowReceiver*>(
                std::align(alignof(ScreenShadowReceiver), capacity * sizeof(ScreenShadowReceiver), aligned, room));
        }
        if (!m_Items)
        {
            m_Heap.resize(capacity);
            m_Items = m_Heap.data();
        }
        m_Capacity = capacity;
    }
    bool OnStack() const { return m_Heap.empty() && m_Capacity > 0; }
    void push_back(const ScreenShadowReceiver& item)
    {
        if (m_Size < m_Capacity)
            m_Items[m_Size++] = item;
    }
    ScreenShadowReceiver* begin() { return m_Items; }
    ScreenShadowReceiver* end() { return m_Items + m_Size; }
    size_t size() const { return m_Size; }

private:
    ScreenShadowReceiver* m_Items = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    std::vector<ScreenShadowReceiver> m_Heap;
};

// What the screen-space collection reads of the loop.
struct ShadowCollection
{
    const std::vector<int>* receivers;
    const DynamicArray<ForwardObjectRecord>* objects;
    bool dualLightmapsInUse;
};

// The receivers with a shadow-collector pass, sorted by material, then key.
void CollectShadowReceivers(const CameraRenderLoop& loop, const ShadowCollection& collection,
                            StackOrHeapItems& items)
{
    const Matrix4x4f& viewProjection = loop.GetCamera().GetViewProjectionMatrix();
    for (int index : *collection.receivers)
    {
        const ForwardObjectRecord& object = (*collection.objects)[static_cast<uint32_t>(index)];
        if (!object.shader || !object.shader->GetShadowCollectorPass(object.subShaderIndex))
            continue;
        BaseRenderer* renderer = const_cast<BaseRenderer*>(object.renderer);
        if (renderer->IsTransformDirty() || renderer->IsBoundsDirty())
            renderer->UpdateTransformInfo();
        const uint32_t depth = ShadowCasterDepthKey(viewProjection, object.transform->worldAABB.m_Center);
        const uint32_t key = (static_cast<uint32_t>(renderer->GetMeshSortKey()) & 0xFFFFu) << 16 |
                             (static_cast<uint32_t>(object.transformType) & 3u) << 14 | depth;
        if (!object.material->GetPropertiesIfBuilt())
            object.material->BuildPropertySheet();
        items.push_back({key, object.material->GetShadowCollectorHash(), index});
    }
    std::sort(items.begin(), items.end(), [](const ScreenShadowReceiver& a, const ScreenShadowReceiver& b) {
        return a.materialKey != b.materialKey ? a.materialKey < b.materialKey : a.key < b.key;
    });
}

// The light's shadows collected over the receivers into a screen-sized texture, which
// stands in for its map (given back to the pool here); soft shadows are blurred.
RenderTexture* RenderScreenSpaceShadows(const CameraRenderLoop& loop, const ShadowCollection& collection,
                                        RenderTexture* shadowMap, const Light& light,
                                        const Matrix4x4f (&worldToShadow)[4], const ShadowCullingInput& cull,
                                        bool softShadows, bool clear)
{
    Camera& camera = loop.GetCamera();
    GfxDevice& device = CurrentGfxDevice();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    // The items live on the stack while they need fewer than 2,000 bytes (alignment
    // slack included), else on the heap.
    constexpr size_t kStackBytes = 2000;
    constexpr size_t kAlignSlack = 16;
    alignas(16) std::byte stackBytes[kStackBytes];
    StackOrHeapItems items(stackBytes, kStackBytes, collection.receivers->size(), kAlignSlack);
    CollectShadowReceivers(loop, collection, items);

    RenderTexture* target = camera.GetCurrentTargetTexture();
    if (target && !target->IsCreated())
        target->Create();
    const bool useCameraDepth =
        target && target->GetDepthFormat() != kDepthFormatNone && target->GetAntiAliasing() < 2;
    // Screen-sized: the camera's pixel rectangle.
    const Rectf pixels = camera.GetPixelRect(false);
    const int width = std::max(1, static_cast<int>(pixels.width)), height = std::max(1, static_cast<int>(pixels.height));
    RenderTexture* collected =
        pool ? pool->GetTemporary(width, height, useCameraDepth ? kDepthFormatNone : kDepthFormat16, kRTFormatARGB32,
                                  0, kRTReadWriteDefault, 1)
             : nullptr;
    if (collected && !collected->IsCreated() && !collected->Create())
    {
        pool->Release(collected);
        collected = nullptr;
    }
    if (!collected)
        return shadowMap;
    if (useCameraDepth)
    {
        RenderSurfaceHandle color = collected->GetColorSurface();
        SetActiveRenderTargets(1, &color, target->GetDepthSurface(), collected, 0, -1, 0);
    }
    else
        RenderTexture::SetActive(collected);
    static const float kClear[4] = {1, 1, 1, 0};
    if (useCameraDepth && !clear)
    {
        ClearRenderTarget(kClearColor, kClear, 1.0f, 0);
        device.MarkRestoreExpectedOnActiveTargets();
    }
    else
        ClearRenderTarget(kClearAll, kClear, 1.0f, 0);

    camera.SetupRender(0);
    SetupShadowReceiverParams(camera, light, shadowMap, worldToShadow[0], collection.dualLightmapsInUse);
    SetCascadeShaderParams(worldToShadow, cull.splitDistances, cull.splitSpheres);
    SetupLightForShadowCollection(device, light);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    device.SetBuiltinScale(1.0f);

    BatchRenderer batch;
    batch.Flush();
    const VertexChannelMap* channels = nullptr;
    const ScreenShadowReceiver* previous = nullptr;
    for (const ScreenShadowReceiver& item : items)
    {
        const ForwardObjectRecord& object = (*collection.objects)[static_cast<uint32_t>(item.objectIndex)];
        BaseRenderer& renderer = *const_cast<BaseRenderer*>(object.renderer);
        if (renderer.IsTransformDirty() || renderer.IsBoundsDirty())
            renderer.UpdateTransformInfo();
        const TransformInfo& info = renderer.GetTransformInfo();
        MaterialPropertyRestore restore;
        ApplyPropertyBlockToMaterial(renderer, *object.material, object.shader, object.subShaderIndex, restore);
        const ForwardObjectRecord* last =
            previous ? &(*collection.objects)[static_cast<uint32_t>(previous->objectIndex)] : nullptr;
        if (!useCameraDepth && last && last->propertyBlockHash == object.propertyBlockHash)
        {
            if ((item.key & 0xFFFFC000u) != (previous->key & 0xFFFFC000u) || item.materialKey != previous->materialKey)
            {
                batch.Flush();
                channels = object.material->SetShadowCollectorPass(object.shader, object.subShaderIndex);
            }
            if (channels && object.batchable)
                batch.Add(object.batchable, object.subsetIndex, channels, info.worldMatrix.GetPtr(),
                          info.transformType);
        }
        else
        {
            batch.Flush();
            channels = object.material->SetShadowCollectorPass(object.shader, object.subShaderIndex);
            if (channels)
            {
                SetDeviceWorldMatrix(device, info.worldMatrix, info.transformType);
                renderer.Render(object.subsetIndex, *channels);
            }
        }
        restore.Restore();
        previous = &item;
    }
    batch.Flush();
    if (pool)
        pool->Release(shadowMap);
    if (light.GetShadowType() == 2 && softShadows)
        return BlurScreenSpaceShadows(collected, camera.GetFar(), light.GetShadowSettings().m_Softness,
                                      light.GetShadowSettings().m_SoftnessFade);
    return collected;
}

void RenderLightShadowMap(const CameraRenderLoop& loop, ShadowedLightRecord& record,
                          const ShadowCullingInput& shadowCullData, bool softShadows,
                          const ShadowCollection& collection, bool clear)
{
    const Light& light = *record.light->light;
    SetShadowKeywords(light.GetType(), light.GetShadowType(), false, softShadows);
    CurrentGfxDevice().SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    ShadowCullingInput copy = shadowCullData;
    Matrix4x4f worldToShadow[4];
    MinMaxBox bounds = record.receiverBounds;
    bounds.min = bounds.min - Vector3f(0.01f, 0.01f, 0.01f);
    bounds.max = bounds.max + Vector3f(0.01f, 0.01f, 0.01f);
    record.shadowMap = RenderShadowMap(copy, *record.light, bounds, worldToShadow);
    record.worldToShadow = worldToShadow[0];
    // A device that collects shadows in screen space replaces a directional light's map
    // by the collected shadows; the keywords stay as the collection set them.
    if (GetGraphicsCaps().hasShadowCollectorPass && record.shadowMap && light.GetType() == kLightDirectional)
    {
        SetShadowKeywords(light.GetType(), light.GetShadowType(), false, softShadows);
        record.shadowMap =
            RenderScreenSpaceShadows(loop, collection, record.shadowMap, light, worldToShadow, copy, softShadows, clear);
    }
    else
        SetNoShadowKeywords();
}

const ShadowedLightRecord* FindShadowedLight(const std::vector<ShadowedLightRecord>& records, const VisibleLight* light)
{
    for (const ShadowedLightRecord& record : records)
        if (record.light == light)
            return record.shadowMap ? &record : nullptr;
    return nullptr;
}

} // namespace

void SetupShadowReceiverParams(const Camera& camera, const Light& light, Texture* shadowMap,
                               const Matrix4x4f& worldToShadow, bool keepFade)
{
    GfxDevice& device = CurrentGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    auto vector = [&values](const char* name, float x, float y, float z, float w) {
        int index = -1;
        if (FindBuiltinVector(name, index))
            values.SetVector(index, x, y, z, w);
    };
    int matrixIndex = -1;
    if (FindBuiltinMatrixParam("_World2Shadow", matrixIndex))
        values.SetMatrix(matrixIndex, worldToShadow.GetPtr());
    // Looked up on each use: a fresh property registry gives the name another id.
    const FastPropertyName kShadowMapTexture("_ShadowMapTexture");
    if (ShaderLang::PropertySheet* global = ShaderLang::GlobalProperties())
        global->SetTexture(kShadowMapTexture, shadowMap);
    if (light.GetType() == kLightPoint)
    {
        const Vector3f& position = light.GetWorldPosition();
        vector("_LightPositionRange", position.x, position.y, position.z,
               light.GetRange() != 0.0f ? 1.0f / light.GetRange() : 0.0f);
    }
    float fade[4], center[4];
    CalculateLightShadowFade(camera, light.GetShadowSettings().m_Strength, fade, center);
    vector("vanta_LightmapFade", fade[0], fade[1], fade[2], fade[3]);
    vector("_LightShadowData", fade[0], fade[1], keepFade ? 0.0f : fade[2], keepFade ? 0.0f : fade[3]);
    vector("vanta_ShadowFadeCenterAndType", center[0], center[1], center[2], center[3]);
    const float w = shadowMap && shadowMap->GetDataWidth() > 0 ? float(shadowMap->GetDataWidth()) : 1.0f;
    const float h = shadowMap && shadowMap->GetDataHeight() > 0 ? float(shadowMap->GetDataHeight()) : 1.0f;
    vector("_ShadowOffsets0", -0.5f / w, -0.5f / h, 0, 0);
    vector("_ShadowOffsets1", 0.5f / w, -0.5f / h, 0, 0);
    vector("_ShadowOffsets2", -0.5f / w, 0.5f / h, 0, 0);
    vector("_ShadowOffsets3", 0.5f / w, 0.5f / h, 0, 0);
}

bool IsForwardPassUsable(uint32_t options, uint32_t required, int lightMode, bool lightmapped, bool rgbmLightmaps,
                         bool vertexLitFallback, bool hasAddLights)
{
    using namespace ShaderLang;
    if ((required & options) != required)
        return false;
    if (vertexLitFallback)
    {
        switch (lightMode)
        {
            case kLightModeAlways: return true;
            case kLightModeVertex: return !lightmapped;
            case kLightModeVertexLM: return lightmapped && !rgbmLightmaps;
            case kLightModeVertexLMRGBM: return lightmapped && rgbmLightmaps;
            default: return false;
        }
    }
    switch (lightMode)
    {
        case kLightModeAlways:
        case kLightModeForwardBase: return true;
        case kLightModeForwardAdd: return hasAddLights;
        default: return false;
    }
}

namespace
{
using namespace ShaderLang;

// The draw order of a pass record as five words compared in turn, built once before
// the sort. Signed fields are biased, descending ones inverted; distances become their
// ordered bit patterns, a NaN taking one fixed place (as +infinity) so that the order
// stays strict, -0 the place of +0.
//   opaque:      layer position, order, queue, not-first | lightmap, static batch (desc),
//                material slot | shader, material | pass, distance (desc) | distance order
//                (desc), entry index
//   transparent: layer position, order, queue | distance, distance order, not-first |
//                lightmap, static batch (desc), material slot | shader, material | pass,
//                entry index
struct PassSortKey
{
    uint64_t w[5];

    bool operator<(const PassSortKey& other) const
    {
        for (int i = 0; i < 5; ++i)
            if (w[i] != other.w[i])
                return w[i] < other.w[i];
        return false;
    }
};

using pass_sort::Biased16;
using pass_sort::Biased32;
using pass_sort::OrderedBits;

// Inlined into the loop that makes every pass record's key.
[[gnu::always_inline]] inline void MakeSortKey(const RenderQueueEntry& entry, uint32_t passWord, int objectIndex,
                                               bool opaque, PassSortKey& key)
{
    const uint64_t front = Biased16(entry.SortingLayerPosition()) << 48 | Biased16(entry.SortingOrder()) << 32 |
                           Biased16(entry.queue) << 16;
    const uint64_t notFirst = (passWord & kFirstPassBit) ? 0 : 1;
    // The material slot counts only between entries outside static batches.
    const uint64_t batch = static_cast<uint64_t>(entry.lightmapIndex) << 48 |
                           (~Biased32(entry.staticBatchKey) & 0xFFFFFFFFu) << 16 |
                           (entry.staticBatchKey == 0 ? entry.materialIndex : 0u);
    const uint64_t shaderMaterial = Biased32(entry.shader ? entry.shader->GetInstanceID() : 0) << 32 |
                                    Biased32(entry.material ? entry.material->GetInstanceID() : 0);
    const uint64_t pass = passWord & 0xFF;
    const uint64_t distance = OrderedBits(entry.sortDistance);
    const uint64_t index = static_cast<uint32_t>(objectIndex);
    if (opaque)
    {
        key.w[0] = front | notFirst << 15;
        key.w[1] = batch;
        key.w[2] = shaderMaterial;
        key.w[3] = pass << 32 | (~distance & 0xFFFFFFFFu);
        key.w[4] = static_cast<uint64_t>(static_cast<uint16_t>(~entry.distanceSortingOrder)) << 32 | index;
    }
    else
    {
        key.w[0] = front;
        key.w[1] = distance << 32 | static_cast<uint64_t>(entry.distanceSortingOrder) << 16 | notFirst << 15;
        key.w[2] = batch;
        key.w[3] = shaderMaterial;
        key.w[4] = pass << 32 | index;
    }
}

struct ForwardPassRecord
{
    PassSortKey key;
    int objectIndex;
    // Bits 0-7 the pass index, 8-15 the light mode, 24 the object's first pass, 25 the
    // object draws two or more passes.
    uint32_t passWord;
    int PassIndex() const { return static_cast<int>(passWord & 0xFF); }
    int LightMode() const { return static_cast<int>((passWord >> 8) & 0xFF); }
};

// The records' draw order, sorted by key (the entry index, the key's last half, needs
// no sort: records are made in entry order).
const uint32_t* SortPassRecords(const DynamicArray<ForwardPassRecord>& records, const uint64_t (&differ)[5],
                                IndexRadixSorter& sorter, DynamicArray<uint32_t>& identity)
{
    return pass_sort::SortRecords<5>(
        records.Size(), [&](uint32_t i) { return records[i].key.w; }, differ, true, sorter, identity);
}

// The sub-shader a list entry draws with; -1 when the shader has none for this path.
int ChooseSubShader(const RenderQueueEntry& entry, bool lightmapped, bool& vertexLitFallback)
{
    vertexLitFallback = false;
    if (entry.subShaderIndex != -1)
        return entry.subShaderIndex;
    ShaderLangShader* runtime = entry.shader ? entry.shader->GetRuntime() : nullptr;
    if (!runtime)
        return -1;
    // The shader's sub-shader slots: 0 vertex-lit, 1 vertex-lit lightmapped, 2 forward,
    // 3 light pre-pass.
    const int forward = runtime->GetPathSubShader(2);
    if (forward >= 0)
        return forward;
    const int fallback = runtime->GetPathSubShader(lightmapped ? 1 : 0);
    vertexLitFallback = fallback >= 0;
    return fallback;
}

// Objects whose lights do not depend on where they are (none, or directional ones
// only) and that share the other inputs of the choice share one light block: the last
// such choice is kept for the next object.
class SharedLightChoice
{
public:
    bool Find(const uint32_t* indices, int count, int layer, const ForwardLightChoice& choice, size_t& offset) const
    {
        if (!m_Valid || count != m_Count || layer != m_Layer || Flags(choice) != m_Flags)
            return false;
        // An object has few lights: a plain loop, not a call to the library's compare.
        for (int i = 0; i < count; ++i)
            if (indices[i] != m_Indices[i])
                return false;
        offset = m_Offset;
        return true;
    }

    // Keeps the choice when it is position-free.
    void Keep(const uint32_t* indices, int count, const VisibleLightList& lights, int layer,
              const ForwardLightChoice& choice, size_t offset)
    {
        m_Valid = false;
        for (int i = 0; i < count; ++i)
            if (indices[i] < static_cast<uint32_t>(lights.Size()) &&
                lights[static_cast<int>(indices[i])].type != kLightDirectional)
                return;
        m_Valid = true;
        m_Indices = indices;
        m_Count = count;
        m_Layer = layer;
        m_Flags = Flags(choice);
        m_Offset = offset;
    }

private:
    // The inputs that vary between the objects of one loop (budget and ambient do not).
    static int Flags(const ForwardLightChoice& choice)
    {
        return (choice.lightmapped ? 1 : 0) | (choice.vertexLit ? 2 : 0) | (choice.noExtraPixelLights ? 4 : 0);
    }

    bool m_Valid = false;
    const uint32_t* m_Indices = nullptr;
    int m_Count = 0;
    int m_Layer = 0;
    int m_Flags = 0;
    size_t m_Offset = 0;
};

// The sub-shader chosen for the last entry and the passes it draws: consecutive entries
// of one shader share them.
struct SubShaderPasses
{
    // The choice: its inputs, then the sub-shader (null when the shader has none for
    // this path).
    const Shader* shader = nullptr;
    int entrySubShader = 0;
    bool lightmapped = false;
    bool known = false;
    int subShader = -1;
    bool vertexLitFallback = false;
    const ShaderLang::SubShader* sub = nullptr;
    // The usable passes' words (pass index and light mode) for one value of the light
    // block's "has additive lights".
    bool passesKnown = false;
    bool hasAddLights = false;
    int usable = 0;
    uint32_t words[256];

    void Choose(const RenderQueueEntry& entry, bool entryLightmapped)
    {
        if (known && shader == entry.shader && entrySubShader == entry.subShaderIndex &&
            lightmapped == entryLightmapped)
            return;
        known = true;
        passesKnown = false;
        shader = entry.shader;
        entrySubShader = entry.subShaderIndex;
        lightmapped = entryLightmapped;
        subShader = ChooseSubShader(entry, lightmapped, vertexLitFallback);
        ShaderLangShader* runtime = entry.shader ? entry.shader->GetRuntime() : nullptr;
        sub = subShader >= 0 && runtime && subShader < static_cast<int>(runtime->GetSubShaders().Size())
                  ? runtime->GetSubShaders()[static_cast<uint32_t>(subShader)]
                  : nullptr;
    }

    void ChoosePasses(uint32_t options, bool rgbmLightmaps, bool addLights)
    {
        if (passesKnown && hasAddLights == addLights)
            return;
        passesKnown = true;
        hasAddLights = addLights;
        usable = 0;
        for (int j = 0; j < sub->GetPassCount() && j < 256; ++j)
        {
            const ShaderLang::Pass* pass = sub->GetPass(j);
            if (IsForwardPassUsable(options, pass->GetOptions(), pass->GetLightMode(), lightmapped, rgbmLightmaps,
                                    vertexLitFallback, hasAddLights))
                words[usable++] = (static_cast<uint32_t>(pass->GetLightMode()) << 8) | static_cast<uint32_t>(j);
        }
    }
};

} // namespace

bool ForwardPassDrawsBefore(const RenderQueueEntry& a, uint32_t passWordA, int indexA, const RenderQueueEntry& b,
                            uint32_t passWordB, int indexB, bool opaque)
{
    PassSortKey keyA, keyB;
    MakeSortKey(a, passWordA, indexA, opaque, keyA);
    MakeSortKey(b, passWordB, indexB, opaque, keyB);
    return keyA < keyB;
}

void RunForwardRenderLoop(CameraRenderLoop& loop, RenderQueueList& list, bool opaque, bool clear,
                          bool prepassRemainder, RenderTexture* collectedShadows)
{
    CameraCullOutput& output = *loop.GetCullOutput();
    Camera& camera = loop.GetCamera();
    GfxDevice& device = CurrentGfxDevice();

    const QualitySettings* quality = GetQualitySettings();
    const int pixelLightCount = quality ? quality->GetCurrent().pixelLightCount : 0;
    const uint32_t options = quality && quality->GetCurrent().softVegetation ? 1u : 0u;
    const bool rgbmLightmaps = GetGraphicsCaps().UsesRGBMLightmaps();
    const bool linear = GetActiveColorSpace() == 1;
    ColorRGBAf ambient(0, 0, 0, 0);
    if (const RenderSettings* settings = GetRenderSettings())
        ambient = settings->GetAmbientLight();
    if (linear)
        ambient = GammaToLinearSpace(ambient);
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const bool dualLightmaps = lightmaps && lightmaps->GetLightmapsMode() == kLightmapsModeDual;

    // Shadows: the opaque phase only, when the device and the quality level have them.
    const bool shadowsOn =
        opaque && DeviceSupportsShadows() && GetQualityShadows() != 0 && GetQualityShadowDistance() > 0.0f;
    const bool localLightShadows = shadowsOn;
    const float shadowDistance = output.shadowCulling.shadowDistance;
    ShadowedLightRecord mainShadow;
    std::vector<ShadowedLightRecord> shadowedLights;
    // Objects within shadow range, for the screen-space collection.
    std::vector<int> receivers;

    // Objects, their light data and their passes.
    // Per-frame storage comes from the thread's temporary stack.
    // An object record is written whole before any pass refers to it.
    DynamicArray<ForwardObjectRecord> objects{kMemTempAlloc};
    objects.ResizeUninitialized(static_cast<uint32_t>(list.size()));
    DynamicArray<uint8_t> lightData{kMemTempAlloc};
    SharedLightChoice sharedLights;
    SubShaderPasses choice;
    DynamicArray<ForwardPassRecord> passes{kMemTempAlloc};
    passes.Reserve(static_cast<uint32_t>(list.size()));
    PassSortKey firstKey{};
    uint64_t differ[5] = {};
    // No renderer uses light probes in a scene without them.
    const LightProbes* probes = GetLightProbes();
    const bool sceneHasProbes = probes && probes->GetTetrahedronCount() > 0;
    for (size_t k = 0; k < list.size(); ++k)
    {
        const RenderQueueEntry& entry = list[k];
        const VisibleNode& node = *entry.visibleNode;
        const bool lightmapped = entry.lightmapIndex < 254;
        choice.Choose(entry, lightmapped);
        if (!choice.sub)
            continue;
        const int subShader = choice.subShader;
        const bool vertexLitFallback = choice.vertexLitFallback;
        const ShaderLang::SubShader& sub = *choice.sub;

        ForwardObjectRecord& object = objects[static_cast<uint32_t>(k)];
        object.material = entry.material;
        object.shader = entry.shader;
        object.batchable = entry.batchable;
        object.renderer = node.renderer;
        object.transform = &node.transformInfo;
        object.inverseScale = node.transformInfo.invScale;
        object.lodFade = node.lodFade;
        object.propertyBlockHash = entry.propertyBlockHash;
        object.subShaderIndex = subShader;
        object.subsetIndex = entry.subsetIndex;
        object.transformType = node.transformInfo.transformType;
        object.staticBatchKey = entry.staticBatchKey;
        object.queue = entry.queue;
        object.lightmapIndex = entry.lightmapIndex;
        object.rendererType = entry.rendererType;
        object.batchType = BaseRenderer::BatchTypeOf(entry.rendererType);
        object.receivesShadows = false;
        object.lightmapScaleOffset = entry.staticBatchKey != 0 || !node.renderer
                                         ? Vector4f(1, 1, 0, 0)
                                         : node.renderer->GetLightmapTilingOffset();

        ForwardLightChoice lightChoice;
        lightChoice.lightmapped = lightmapped;
        lightChoice.dualLightmaps = dualLightmaps;
        lightChoice.vertexLit = vertexLitFallback;
        lightChoice.pixelLightBudget = pixelLightCount;
        lightChoice.noExtraPixelLights = !vertexLitFallback && !sub.HasForwardAdd();
        lightChoice.ambient = ambient;
        const uint32_t* indices = nullptr;
        int count = 0;
        const size_t n = static_cast<size_t>(entry.nodeIndex);
        if (n + 1 < output.nodeLightOffsets.size())
        {
            indices = output.nodeLightIndices.Data() + output.nodeLightOffsets[n];
            count = output.nodeLightOffsets[n + 1] - output.nodeLightOffsets[n];
        }
        const int layer = node.layer;
        // Probe light depends on where the object is: such a block is never shared.
        const bool probeLit = sceneHasProbes && RendererUsesLightProbes(node.renderer);
        if (probeLit || !sharedLights.Find(indices, count, layer, lightChoice, object.lightDataOffset))
        {
            LitObjectInfo lit;
            lit.worldBounds = node.transformInfo.worldAABB;
            lit.localBounds = node.transformInfo.localAABB;
            lit.objectMatrix = node.transformInfo.worldMatrix;
            lit.scale = node.transformInfo.invScale != 0.0f ? 1.0f / node.transformInfo.invScale : 1.0f;
            lit.layer = layer;
            lit.rendererKind = entry.rendererType;
            lit.renderer = node.renderer;
            object.lightDataOffset =
                ChooseForwardLights(lightData, indices, count, output.visibleLights, lit, lightChoice);
            if (!probeLit)
                sharedLights.Keep(indices, count, output.visibleLights, layer, lightChoice, object.lightDataOffset);
        }
        const ObjectLightBlock& block = GetObjectLightBlock(lightData, object.lightDataOffset);
        const bool hasAddLights = block.pixelLightCount != 0;

        // Shadow receivers and the lights whose maps they need.
        const bool inShadowRange = shadowsOn && IsReceiverInShadowRange(output.shadowCulling, node.transformInfo.worldAABB);
        if (inShadowRange)
            receivers.push_back(static_cast<int>(k));
        if (inShadowRange && node.renderer && node.renderer->GetReceiveShadows())
        {
            object.receivesShadows = true;
            if (CastsShadows(block.mainLight))
            {
                if (!mainShadow.light)
                    mainShadow.light = block.mainLight;
                if (block.mainLight == mainShadow.light)
                    GrowBounds(mainShadow.receiverBounds, node.transformInfo.worldAABB);
            }
            if (localLightShadows && sub.HasForwardAddShadows())
                for (int i = 0; i < block.pixelLightCount; ++i)
                {
                    const VisibleLight* light = block.GetLight(i);
                    if (!CastsShadows(light))
                        continue;
                    auto found = std::find_if(shadowedLights.begin(), shadowedLights.end(),
                                              [light](const ShadowedLightRecord& r) { return r.light == light; });
                    if (found != shadowedLights.end())
                    {
                        GrowBounds(found->receiverBounds, node.transformInfo.worldAABB);
                        continue;
                    }
                    // A local light whose nearest point lies beyond the shadow distance
                    // casts nothing on what is shadowed.
                    if (light->light->GetType() != kLightDirectional)
                    {
                        const float depth = -loop.GetWorldToCamera().MultiplyPoint3(light->light->GetWorldPosition()).z;
                        if (depth - light->light->GetRange() > shadowDistance)
                            continue;
                    }
                    ShadowedLightRecord record;
                    record.light = light;
                    GrowBounds(record.receiverBounds, node.transformInfo.worldAABB);
                    shadowedLights.push_back(record);
                }
        }

        // The usable passes' words, then the first-pass and multi-pass bits.
        choice.ChoosePasses(options, rgbmLightmaps, hasAddLights);
        const uint32_t multi = choice.usable >= 2 ? kMultiPassBit : 0;
        for (int u = 0; u < choice.usable; ++u)
        {
            const uint32_t word = choice.words[u] | multi | (u == 0 ? kFirstPassBit : 0);
            ForwardPassRecord* record = passes.EmplaceBack();
            if (!record)
                break;
            MakeSortKey(entry, word, static_cast<int>(k), opaque, record->key);
            record->objectIndex = static_cast<int>(k);
            record->passWord = word;
            // The bits in which the keys differ, gathered while each key is at hand.
            if (passes.Size() == 1)
                firstKey = record->key;
            differ[0] |= record->key.w[0] ^ firstKey.w[0];
            differ[1] |= record->key.w[1] ^ firstKey.w[1];
            differ[2] |= record->key.w[2] ^ firstKey.w[2];
            differ[3] |= record->key.w[3] ^ firstKey.w[3];
            differ[4] |= record->key.w[4] ^ firstKey.w[4];
        }
    }
    IndexRadixSorter sorter;
    DynamicArray<uint32_t> identity{kMemTempAlloc};
    const uint32_t* order = SortPassRecords(passes, differ, sorter, identity);

    // Drawing.
    SetNoShadowKeywords();
    const bool scissorWasOn = device.IsScissorEnabled();
    int savedScissor[4];
    device.GetScissorRect(savedScissor);
    auto restoreScissor = [&] {
        if (scissorWasOn)
            device.SetScissorRect(savedScissor[0], savedScissor[1], savedScissor[2], savedScissor[3]);
        else
            device.DisableScissor();
    };

    // The shadow maps, before the camera's target is cleared.
    const bool softShadows = SoftShadowsEnabled();
    const ShadowCullingInput shadowCullData = output.shadowCulling;
    const bool anyShadows = mainShadow.light || !shadowedLights.empty();
    const bool dualLightmapsInUse = lightmaps && lightmaps->DualLightmapsInUse();
    const ShadowCollection collection{&receivers, &objects, dualLightmapsInUse};
    const ShadowCollection noCollection{&receivers, &objects, false};
    // The pre-pass's collected shadows serve a device that collects in screen space.
    const bool useCollected = mainShadow.light && collectedShadows && GetGraphicsCaps().hasShadowCollectorPass;
    if (useCollected)
        mainShadow.shadowMap = collectedShadows;
    else if (mainShadow.light)
    {
        RenderLightShadowMap(loop, mainShadow, shadowCullData, softShadows, collection, clear);
        if (!mainShadow.shadowMap)
            mainShadow.light = nullptr;
    }
    for (ShadowedLightRecord& record : shadowedLights)
        RenderLightShadowMap(loop, record, shadowCullData, softShadows, noCollection, clear);
    if (anyShadows)
    {
        camera.SetupRender(kRenderFlagFullSetup);
        SetNoShadowKeywords();
    }
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    RenderTexture* target = camera.GetCurrentTargetTexture();
    const bool sRGBWrite = linear && (!target || target->GetSRGB());
    device.SetSRGBWrite(sRGBWrite);
    if (clear)
        camera.Clear(false);
    else
        device.MarkRestoreExpectedOnActiveTargets(); // drawn over what the target holds

    const float* renderRect = loop.GetRenderRect();
    const Rectf viewport(renderRect[0], renderRect[1], renderRect[2], renderRect[3]);
    const RenderSettings* settings = GetRenderSettings();
    RenderQueueHookCursor hooks(loop, output);
    BatchRenderer batch;
    ForwardDrawState cached;
    // A renderer's property block goes into its material only while a pass is set up.
    MaterialPropertyRestore restore;
    const VertexChannelMap* channels = nullptr;
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const float kNoSH[27] = {};
    // The ambient is the same for every pass of the loop: it is set once, and again after
    // the queue's hooks, whose scripts may change the scene's ambient.
    if (settings)
        settings->SetupAmbient();
    for (uint32_t p = 0; p < passes.Size(); ++p)
    {
        const ForwardPassRecord& record = passes[order[p]];
        const ForwardObjectRecord& object = objects[static_cast<uint32_t>(record.objectIndex)];
        const ObjectLightBlock& lights = GetObjectLightBlock(lightData, object.lightDataOffset);
        const TransformInfo& transform = *object.transform;
        if (hooks.IsDue(object.queue))
        {
            batch.Flush();
            hooks.RunUpTo(object.queue);
            if (settings)
                settings->SetupAmbient();
        }

        const int lightMode = record.LightMode();
        const int passIndex = record.PassIndex();
        bool stateChanged = false;
        if (lightMode == kLightModeForwardAdd || !cached.Matches(object, lightMode, passIndex, &lights))
        {
            batch.Flush();
            cached.Set(object, lightMode, passIndex, &lights);
            stateChanged = true;
        }
        else if (object.staticBatchKey == 0 &&
                 (prepassRemainder || (record.passWord & kMultiPassBit) ||
                  (mainShadow.light && object.renderer->GetCastShadows())))
            batch.Flush();

        SetObjectScaleAndLODFade(device, object.lodFade, object.inverseScale);

        if (lightMode == kLightModeForwardAdd)
        {
            ApplyPropertyBlockToMaterial(*object.renderer, *object.material, object.shader, object.subShaderIndex,
                                         restore);
            for (int i = 0; i < lights.pixelLightCount; ++i)
            {
                const VisibleLight* light = lights.GetLight(i);
                if (!light || !light->light)
                    continue;
                const bool last = i == lights.pixelLightCount - 1;
                SetupForwardAddLight(device, *light->light, last ? lights.lastPixelLightBlend : 1.0f);
                const bool directional = light->light->GetType() == kLightDirectional;
                if (!directional)
                    SetLightScissorRect(device, light->screenRect, viewport, false);
                const ShadowedLightRecord* shadowed =
                    anyShadows && object.receivesShadows && CastsShadows(light) ? FindShadowedLight(shadowedLights, light)
                                                                                : nullptr;
                if (shadowed)
                {
                    SetupShadowReceiverParams(camera, *light->light, shadowed->shadowMap, shadowed->worldToShadow,
                                              false);
                    SetShadowKeywords(light->light->GetType(), light->light->GetShadowType(), directional,
                                      softShadows);
                }
                const VertexChannelMap* map =
                    object.material->SetPassWithShader(passIndex, object.shader, object.subShaderIndex);
                if (map && object.batchable)
                {
                    SetDeviceWorldMatrix(device, transform.worldMatrix, transform.transformType);
                    object.batchable->RenderSubMesh(object.subsetIndex, *map);
                }
                if (shadowed)
                    SetNoShadowKeywords();
                if (!directional)
                    restoreScissor();
            }
            restore.Restore();
            channels = nullptr;
            continue;
        }
        if (stateChanged)
        {
            switch (lightMode)
            {
                case kLightModeVertex:
                case kLightModeVertexLM:
                case kLightModeVertexLMRGBM:
                    device.SetWorldMatrix(kIdentity);
                    SetupObjectLightmap(lightmaps, object.lightmapIndex, object.lightmapScaleOffset, true);
                    SetVertexLights(device, lights.pixelLightCount + lights.vertexLightCount, lights.GetLights());
                    break;
                case kLightModeForwardBase:
                    device.SetWorldMatrix(kIdentity);
                    SetupForwardBaseLights(device, lights);
                    SetupObjectLightmap(lightmaps, object.lightmapIndex, object.lightmapScaleOffset, false);
                    if (anyShadows && object.receivesShadows && mainShadow.light && lights.mainLight == mainShadow.light)
                    {
                        const Light& light = *mainShadow.light->light;
                        SetupShadowReceiverParams(camera, light, mainShadow.shadowMap, mainShadow.worldToShadow, false);
                        SetShadowKeywords(light.GetType(), light.GetShadowType(), true, softShadows);
                    }
                    break;
                default:
                    device.DisableLights(0);
                    SetSHConstants(device, kNoSH);
                    SetupObjectLightmap(lightmaps, object.lightmapIndex, object.lightmapScaleOffset, false);
                    break;
            }
            ApplyPropertyBlockToMaterial(*object.renderer, *object.material, object.shader, object.subShaderIndex,
                                         restore);
            channels = object.material->SetPassWithShader(passIndex, object.shader, object.subShaderIndex);
            restore.Restore();
        }
        if (channels && object.batchable)
            batch.Add(object.batchable, object.batchType, object.subsetIndex, channels, transform.worldMatrix.GetPtr(),
                      transform.transformType);
        if (lightMode == kLightModeForwardBase)
            SetNoShadowKeywords();
    }
    batch.Flush();
    SetNoShadowKeywords();
    restoreScissor();
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
    {
        if (mainShadow.shadowMap && !useCollected)
            pool->Release(mainShadow.shadowMap);
        for (ShadowedLightRecord& record : shadowedLights)
            if (record.shadowMap)
                pool->Release(record.shadowMap);
    }
    hooks.Finish();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
}
