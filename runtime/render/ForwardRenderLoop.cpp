// The forward loop: for each object of a render list the lights that reach it and the
// passes of its shader this path uses (base pass, one additive pass per extra pixel
// light, unlit passes, or the vertex-lit passes of a shader without a forward
// sub-shader), sorted, then drawn pass by pass with state caching and batching.
#include "runtime/render/CameraRenderLoop.h"

#include "runtime/assets/QualitySettings.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/render/lighting/LightSetup.h"
#include "runtime/render/shadows/ShadowCulling.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderPass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace ShaderLang;

constexpr uint32_t kFirstPassBit = kForwardFirstPassBit;
constexpr uint32_t kMultiPassBit = kForwardMultiPassBit;

struct ForwardObjectRecord
{
    float inverseScale = 1.0f;
    float lodFade = 0.0f;
    size_t lightDataOffset = 0;
    int subShaderIndex = -1;
    bool hasLights = false;
};


// The state that decides whether a pass must be set up again.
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
    uint32_t propertyBlockHash = 0;

    bool Equals(const ForwardDrawState& other) const
    {
        return rendererType == other.rendererType && transformType == other.transformType &&
               std::fabs(inverseScale - other.inverseScale) < 1e-6f && std::fabs(lodFade - other.lodFade) < 0.0625f &&
               material == other.material && shader == other.shader && subShaderIndex == other.subShaderIndex &&
               lightMode == other.lightMode && passIndex == other.passIndex && SameLights(other) &&
               lightmapIndex == other.lightmapIndex && propertyBlockHash == other.propertyBlockHash;
    }
    bool SameLights(const ForwardDrawState& other) const
    {
        if (lightData == other.lightData)
            return true;
        if (!lightData || !other.lightData)
            return false;
        const ObjectLightBlock& a = *lightData;
        const ObjectLightBlock& b = *other.lightData;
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

} // namespace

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

// A NaN distance takes one fixed place (as +infinity) so that the order stays strict.
float SortableDistance(float distance)
{
    return std::isnan(distance) ? std::numeric_limits<float>::infinity() : distance;
}

int InstanceIDOf(const Object* object)
{
    return object ? object->GetInstanceID() : 0;
}

// The sort keys of a pass record, gathered once before the sort.
struct PassSortKeys
{
    float distance;
    int32_t staticBatchKey;
    int32_t shaderID;
    int32_t materialID;
    int32_t objectIndex;
    int16_t sortingLayerPosition;
    int16_t sortingOrder;
    int16_t queue;
    uint16_t distanceSortingOrder;
    uint16_t lightmapIndex;
    uint16_t materialIndex;
    uint8_t pass;
    bool firstPass;
};

PassSortKeys MakeSortKeys(const RenderQueueEntry& entry, uint32_t passWord, int objectIndex)
{
    PassSortKeys keys;
    keys.distance = SortableDistance(entry.sortDistance);
    keys.staticBatchKey = entry.staticBatchKey;
    keys.shaderID = InstanceIDOf(entry.shader);
    keys.materialID = InstanceIDOf(entry.material);
    keys.objectIndex = objectIndex;
    keys.sortingLayerPosition = entry.SortingLayerPosition();
    keys.sortingOrder = entry.SortingOrder();
    keys.queue = entry.queue;
    keys.distanceSortingOrder = entry.distanceSortingOrder;
    keys.lightmapIndex = entry.lightmapIndex;
    keys.materialIndex = entry.materialIndex;
    keys.pass = static_cast<uint8_t>(passWord & 0xFF);
    keys.firstPass = (passWord & kFirstPassBit) != 0;
    return keys;
}

// The keys the two orders share after the queue (and, transparent, the distance).
inline int CompareSharedKeys(const PassSortKeys& a, const PassSortKeys& b)
{
    if (a.firstPass != b.firstPass)
        return a.firstPass ? -1 : 1;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex ? -1 : 1;
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey > b.staticBatchKey ? -1 : 1;
    if (a.staticBatchKey == 0 && a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex ? -1 : 1;
    if (a.shaderID != b.shaderID)
        return a.shaderID < b.shaderID ? -1 : 1;
    if (a.materialID != b.materialID)
        return a.materialID < b.materialID ? -1 : 1;
    if (a.pass != b.pass)
        return a.pass < b.pass ? -1 : 1;
    return 0;
}

inline bool DrawsBefore(const PassSortKeys& a, const PassSortKeys& b, bool opaque)
{
    if (a.sortingLayerPosition != b.sortingLayerPosition)
        return a.sortingLayerPosition < b.sortingLayerPosition;
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder < b.sortingOrder;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (!opaque)
    {
        // Farthest first (the key is minus the squared distance, or the view depth).
        if (a.distance != b.distance)
            return a.distance < b.distance;
        if (a.distanceSortingOrder != b.distanceSortingOrder)
            return a.distanceSortingOrder < b.distanceSortingOrder;
    }
    if (const int shared = CompareSharedKeys(a, b))
        return shared < 0;
    if (opaque)
    {
        if (a.distance != b.distance)
            return a.distance > b.distance;
        if (a.distanceSortingOrder != b.distanceSortingOrder)
            return a.distanceSortingOrder > b.distanceSortingOrder;
    }
    return a.objectIndex < b.objectIndex;
}

struct ForwardPassRecord
{
    PassSortKeys keys;
    int objectIndex;
    // Bits 0-7 the pass index, 8-15 the light mode, 24 the object's first pass, 25 the
    // object draws two or more passes.
    uint32_t passWord;
    int PassIndex() const { return static_cast<int>(passWord & 0xFF); }
    int LightMode() const { return static_cast<int>((passWord >> 8) & 0xFF); }
};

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

void DrawDirect(BaseRenderer& renderer, int subset, const VertexChannelMap& channels)
{
    if (auto* batchable = dynamic_cast<BatchableRenderer*>(&renderer))
        batchable->RenderSubMesh(subset, channels);
}
} // namespace

bool ForwardPassDrawsBefore(const RenderQueueEntry& a, uint32_t passWordA, int indexA, const RenderQueueEntry& b,
                            uint32_t passWordB, int indexB, bool opaque)
{
    return DrawsBefore(MakeSortKeys(a, passWordA, indexA), MakeSortKeys(b, passWordB, indexB), opaque);
}

void RunForwardRenderLoop(CameraRenderLoop& loop, RenderQueueList& list, bool opaque, bool clear)
{
    CameraCullOutput& output = *loop.GetCullOutput();
    Camera& camera = loop.GetCamera();
    GfxDevice& device = CurrentGfxDevice();

    const QualitySettings* quality = GetQualitySettings();
    const int pixelLightCount = quality ? quality->GetCurrent().pixelLightCount : 0;
    const uint32_t options = quality && quality->GetCurrent().softVegetation ? 1u : 0u;
    const bool rgbmLightmaps = false;
    const bool linear = GetActiveColorSpace() == 1;
    ColorRGBAf ambient(0, 0, 0, 0);
    if (const RenderSettings* settings = GetRenderSettings())
        ambient = settings->GetAmbientLight();
    if (linear)
        ambient = GammaToLinearSpace(ambient);

    // Objects, their light data and their passes.
    std::vector<ForwardObjectRecord> objects(list.size());
    DynamicArray<uint8_t> lightData{kMemTempAlloc};
    std::vector<ForwardPassRecord> passes;
    passes.reserve(list.size());
    for (size_t k = 0; k < list.size(); ++k)
    {
        const RenderQueueEntry& entry = list[k];
        const VisibleNode& node = *entry.visibleNode;
        const bool lightmapped = entry.lightmapIndex < 254;
        bool vertexLitFallback = false;
        const int subShader = ChooseSubShader(entry, lightmapped, vertexLitFallback);
        ShaderLangShader* runtime = entry.shader ? entry.shader->GetRuntime() : nullptr;
        if (subShader < 0 || !runtime || subShader >= static_cast<int>(runtime->GetSubShaders().Size()))
            continue;
        const ShaderLang::SubShader& sub = *runtime->GetSubShaders()[static_cast<uint32_t>(subShader)];

        ForwardObjectRecord& object = objects[k];
        object.inverseScale = node.transformInfo.invScale;
        object.lodFade = node.lodFade;
        object.subShaderIndex = subShader;

        LitObjectInfo lit;
        lit.worldBounds = node.transformInfo.worldAABB;
        lit.localBounds = node.transformInfo.localAABB;
        lit.objectMatrix = node.transformInfo.worldMatrix;
        lit.layer = node.renderer->GetLayer();
        lit.rendererKind = node.renderer->GetRendererType();
        ForwardLightChoice choice;
        choice.lightmapped = lightmapped;
        choice.vertexLit = vertexLitFallback;
        choice.pixelLightBudget = pixelLightCount;
        choice.noExtraPixelLights = !vertexLitFallback && !sub.HasForwardAdd();
        choice.ambient = ambient;
        const uint32_t* indices = nullptr;
        int count = 0;
        const size_t n = static_cast<size_t>(entry.nodeIndex);
        if (n + 1 < output.nodeLightOffsets.size())
        {
            indices = output.nodeLightIndices.Data() + output.nodeLightOffsets[n];
            count = output.nodeLightOffsets[n + 1] - output.nodeLightOffsets[n];
        }
        object.lightDataOffset = ChooseForwardLights(lightData, indices, count, output.visibleLights, lit, choice);
        object.hasLights = true;
        const bool hasAddLights = GetObjectLightBlock(lightData, object.lightDataOffset).pixelLightCount != 0;

        int usable = 0;
        for (int j = 0; j < sub.GetPassCount() && usable < 2; ++j)
        {
            const ShaderLang::Pass* pass = sub.GetPass(j);
            usable += IsForwardPassUsable(options, pass->GetOptions(), pass->GetLightMode(), lightmapped, rgbmLightmaps,
                                   vertexLitFallback, hasAddLights);
        }
        const uint32_t multi = usable >= 2 ? kMultiPassBit : 0;
        bool first = true;
        for (int j = 0; j < sub.GetPassCount() && j < 256; ++j)
        {
            const ShaderLang::Pass* pass = sub.GetPass(j);
            if (!IsForwardPassUsable(options, pass->GetOptions(), pass->GetLightMode(), lightmapped, rgbmLightmaps,
                              vertexLitFallback, hasAddLights))
                continue;
            const uint32_t word = multi | (first ? kFirstPassBit : 0) |
                                  (static_cast<uint32_t>(pass->GetLightMode()) << 8) | static_cast<uint32_t>(j);
            passes.push_back({MakeSortKeys(entry, word, static_cast<int>(k)), static_cast<int>(k), word});
            first = false;
        }
    }
    std::sort(passes.begin(), passes.end(), [opaque](const ForwardPassRecord& x, const ForwardPassRecord& y) {
        return DrawsBefore(x.keys, y.keys, opaque);
    });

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
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    RenderTexture* target = camera.GetCurrentTargetTexture();
    const bool sRGBWrite = linear && (!target || target->GetSRGB());
    device.SetSRGBWrite(sRGBWrite);
    if (clear)
        camera.Clear(false);

    const float* renderRect = loop.GetRenderRect();
    const Rectf viewport(renderRect[0], renderRect[1], renderRect[2], renderRect[3]);
    const RenderSettings* settings = GetRenderSettings();
    RenderQueueHookCursor hooks(loop, output);
    BatchRenderer batch;
    ForwardDrawState cached;
    const VertexChannelMap* channels = nullptr;
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const float kNoSH[27] = {};
    for (const ForwardPassRecord& record : passes)
    {
        const RenderQueueEntry& entry = list[static_cast<size_t>(record.objectIndex)];
        const ForwardObjectRecord& object = objects[static_cast<size_t>(record.objectIndex)];
        const ObjectLightBlock& lights = GetObjectLightBlock(lightData, object.lightDataOffset);
        const VisibleNode& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        if (hooks.IsDue(entry.queue))
        {
            batch.Flush();
            hooks.RunUpTo(entry.queue);
        }

        ForwardDrawState state;
        state.rendererType = renderer.GetRendererType();
        state.transformType = node.transformInfo.transformType;
        state.inverseScale = object.inverseScale;
        state.lodFade = object.lodFade;
        state.material = entry.material;
        state.shader = entry.shader;
        state.subShaderIndex = object.subShaderIndex;
        state.lightMode = record.LightMode();
        state.passIndex = record.PassIndex();
        state.lightData = &lights;
        state.lightmapIndex = entry.lightmapIndex;
        state.propertyBlockHash = renderer.GetPropertyBlockHash();

        bool stateChanged = false;
        if (state.lightMode == kLightModeForwardAdd || !state.Equals(cached))
        {
            batch.Flush();
            cached = state;
            stateChanged = true;
        }
        else if (entry.staticBatchKey == 0 && (record.passWord & kMultiPassBit))
            batch.Flush();

        if (settings)
            settings->SetupAmbient();
        SetObjectScaleAndLODFade(device, object.lodFade, object.inverseScale);
        if (const MaterialPropertyBlock* block = renderer.GetPropertyBlock())
            device.SetMaterialProperties(*block);

        if (state.lightMode == kLightModeForwardAdd)
        {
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
                const VertexChannelMap* map =
                    entry.material->SetPassWithShader(state.passIndex, entry.shader, object.subShaderIndex);
                if (map)
                {
                    SetDeviceWorldMatrix(device, node.transformInfo.worldMatrix, node.transformInfo.transformType);
                    DrawDirect(renderer, entry.subsetIndex, *map);
                }
                if (!directional)
                    restoreScissor();
            }
            channels = nullptr;
            continue;
        }
        if (stateChanged)
        {
            switch (state.lightMode)
            {
                case kLightModeVertex:
                case kLightModeVertexLM:
                case kLightModeVertexLMRGBM:
                    device.SetWorldMatrix(kIdentity);
                    SetupObjectLightmap(entry.lightmapIndex);
                    SetVertexLights(device, lights.pixelLightCount + lights.vertexLightCount, lights.GetLights());
                    break;
                case kLightModeForwardBase:
                    device.SetWorldMatrix(kIdentity);
                    SetupForwardBaseLights(device, lights);
                    SetupObjectLightmap(entry.lightmapIndex);
                    break;
                default:
                    device.DisableLights(0);
                    SetSHConstants(device, kNoSH);
                    SetupObjectLightmap(entry.lightmapIndex);
                    break;
            }
            channels = entry.material->SetPassWithShader(state.passIndex, entry.shader, object.subShaderIndex);
        }
        if (channels)
        {
            if (auto* batchable = dynamic_cast<BatchableRenderer*>(&renderer))
                batch.Add(batchable, entry.subsetIndex, channels, node.transformInfo.worldMatrix.GetPtr(),
                          node.transformInfo.transformType);
        }
        if (state.lightMode == kLightModeForwardBase)
            SetNoShadowKeywords();
    }
    batch.Flush();
    SetNoShadowKeywords();
    restoreScissor();
    hooks.Finish();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
}
