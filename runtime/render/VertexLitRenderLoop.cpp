#include "runtime/render/VertexLitRenderLoop.h"

#include "runtime/assets/QualitySettings.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/render/lighting/LightSetup.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct VertexLitObjectRecord
{
    float inverseScale;
    float lodFade;
    size_t lightDataOffset;
    int subShaderIndex;
};

// Number of lightmaps of the lightmap settings: none exist yet.
constexpr int kLightmapCount = 0;

// -1: a < b, 1: a > b, 0: equal (a NaN on either side counts as equal).
int CompareFloat(float a, float b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;
}

template <class T>
int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareBatchKeys(const RenderQueueEntry& a, uint32_t wordA, const RenderQueueEntry& b, uint32_t wordB)
{
    if (int c = Compare((wordA & kVertexLitFirstPassBit) ? 0 : 1, (wordB & kVertexLitFirstPassBit) ? 0 : 1))
        return c;
    if (int c = Compare<uint32_t>(a.lightmapIndex, b.lightmapIndex))
        return c;
    if (int c = Compare<int32_t>(a.staticBatchKey, b.staticBatchKey))
        return c;
    if (a.staticBatchKey == 0 && b.staticBatchKey == 0)
        if (int c = Compare<uint32_t>(a.materialIndex, b.materialIndex))
            return c;
    if (a.material != b.material)
        if (int c = Compare<int32_t>(a.material ? a.material->GetInstanceID() : 0,
                                     b.material ? b.material->GetInstanceID() : 0))
            return c;
    return Compare<uint32_t>(wordA & 0xFF, wordB & 0xFF);
}

int CompareFront(const RenderQueueEntry& a, const RenderQueueEntry& b)
{
    if (int c = Compare<int16_t>(a.SortingLayerPosition(), b.SortingLayerPosition()))
        return c;
    if (int c = Compare<int16_t>(a.SortingOrder(), b.SortingOrder()))
        return c;
    return Compare<int16_t>(a.queue, b.queue);
}
} // namespace

bool CompareVertexLitOpaquePasses(const VertexLitPassRecord& a, const VertexLitPassRecord& b,
                                  const RenderQueueList& list)
{
    const RenderQueueEntry& ea = list[static_cast<size_t>(a.objectIndex)];
    const RenderQueueEntry& eb = list[static_cast<size_t>(b.objectIndex)];
    if (int c = CompareFront(ea, eb))
        return c < 0;
    if (int c = CompareBatchKeys(ea, a.passWord, eb, b.passWord))
        return c < 0;
    // Nearest first: the larger distance key.
    if (int c = CompareFloat(eb.sortDistance, ea.sortDistance))
        return c < 0;
    if (int c = Compare<uint32_t>(eb.distanceSortingOrder, ea.distanceSortingOrder))
        return c < 0;
    return a.objectIndex < b.objectIndex;
}

bool CompareVertexLitTransparentPasses(const VertexLitPassRecord& a, const VertexLitPassRecord& b,
                                       const RenderQueueList& list)
{
    const RenderQueueEntry& ea = list[static_cast<size_t>(a.objectIndex)];
    const RenderQueueEntry& eb = list[static_cast<size_t>(b.objectIndex)];
    if (int c = CompareFront(ea, eb))
        return c < 0;
    // Farthest first: the smaller distance key.
    if (int c = CompareFloat(ea.sortDistance, eb.sortDistance))
        return c < 0;
    if (int c = Compare<uint32_t>(ea.distanceSortingOrder, eb.distanceSortingOrder))
        return c < 0;
    if (int c = CompareBatchKeys(ea, a.passWord, eb, b.passWord))
        return c < 0;
    return a.objectIndex < b.objectIndex;
}

bool VertexLitDrawState::Equals(const VertexLitDrawState& a, const VertexLitDrawState& b)
{
    if (&a == &b)
        return true;
    if (a.rendererType != b.rendererType || a.transformType != b.transformType || a.material != b.material ||
        a.shader != b.shader)
        return false;
    if (!a.lightBlock || !b.lightBlock || a.lightBlock->count != b.lightBlock->count)
        return false;
    for (int i = 0; i < a.lightBlock->count; ++i)
        if (a.lightBlock->GetLights()[i] != b.lightBlock->GetLights()[i])
            return false;
    if (a.subShaderIndex != b.subShaderIndex || a.passIndex != b.passIndex)
        return false;
    if (!(std::fabs(a.inverseScale - b.inverseScale) < 1e-6f) || !(std::fabs(a.lodFade - b.lodFade) < 0.0625f))
        return false;
    if (a.lightmapIndex != b.lightmapIndex ||
        std::memcmp(a.lightmapScaleOffset, b.lightmapScaleOffset, sizeof a.lightmapScaleOffset) != 0)
        return false;
    return a.propertyBlockHash == b.propertyBlockHash;
}

bool VertexLitRenderLoop::IsPassUsable(uint32_t options, uint32_t required, int lightMode, bool lightmapped,
                                       bool rgbmLightmaps)
{
    if ((required & options) != required)
        return false;
    if (lightMode > ShaderLang::kLightModeVertexLMRGBM || lightMode < 0)
        return false;
    if (lightMode == ShaderLang::kLightModeVertex)
        return !lightmapped;
    if (lightMode == ShaderLang::kLightModeVertexLM)
        return lightmapped && !rgbmLightmaps;
    if (lightMode == ShaderLang::kLightModeVertexLMRGBM)
        return lightmapped && rgbmLightmaps;
    return true;
}

bool VertexLitRenderLoop::IsLightmapped(int lightmapIndex, int lightmapCount)
{
    return lightmapIndex >= 0 && lightmapIndex < lightmapCount;
}

void VertexLitRenderLoop::Run(CameraRenderLoop& loop, RenderQueueList& list, bool opaque, bool clear)
{
    CameraCullOutput& output = *loop.GetCullOutput();
    Camera& camera = loop.GetCamera();
    GfxDevice& device = CurrentGfxDevice();

    const QualitySettings* quality = GetQualitySettings();
    const uint32_t options = quality && quality->GetCurrent().softVegetation ? 1u : 0u;
    const bool rgbmLightmaps = false;
    const bool linear = GetActiveColorSpace() == 1;

    std::vector<VertexLitObjectRecord> objects(list.size());
    DynamicArray<uint8_t> lightData{kMemTempAlloc};
    lightData.Reserve(static_cast<uint32_t>(16 * list.size()));
    std::vector<VertexLitPassRecord> passes;
    passes.reserve(list.size());
    for (size_t k = 0; k < list.size(); ++k)
    {
        const RenderQueueEntry& entry = list[k];
        const VisibleNode& node = *entry.visibleNode;
        const bool lightmapped = IsLightmapped(entry.lightmapIndex, kLightmapCount);
        ShaderLangShader* runtime = entry.shader ? entry.shader->GetRuntime() : nullptr;
        int subShader = entry.subShaderIndex;
        if (subShader == -1)
            subShader = runtime ? runtime->GetPathSubShader(lightmapped ? 1 : 0) : -1;
        if (subShader < 0 || !runtime || subShader >= static_cast<int>(runtime->GetSubShaders().Size()))
            continue;
        const ShaderLang::SubShader& sub = *runtime->GetSubShaders()[static_cast<uint32_t>(subShader)];

        VertexLitObjectRecord& object = objects[k];
        const uint32_t* indices = nullptr;
        int count = 0;
        const size_t n = static_cast<size_t>(entry.nodeIndex);
        if (n + 1 < output.nodeLightOffsets.size())
        {
            indices = output.nodeLightIndices.Data() + output.nodeLightOffsets[n];
            count = output.nodeLightOffsets[n + 1] - output.nodeLightOffsets[n];
        }
        LitObjectInfo lit;
        lit.worldBounds = node.transformInfo.worldAABB;
        lit.localBounds = node.transformInfo.localAABB;
        lit.objectMatrix = node.transformInfo.worldMatrix;
        lit.layer = node.layer;
        lit.rendererKind = entry.rendererType;
        object.lightDataOffset = ChooseVertexLights(lightData, indices, count, output.visibleLights, lit);
        object.inverseScale = node.transformInfo.invScale;
        object.lodFade = node.lodFade;
        object.subShaderIndex = subShader;

        int usable = 0;
        for (int j = 0; j < sub.GetPassCount() && j < 256 && usable < 2; ++j)
        {
            const ShaderLang::Pass* pass = sub.GetPass(j);
            if (IsPassUsable(options, pass->GetOptions(), pass->GetLightMode(), lightmapped, rgbmLightmaps))
                ++usable;
        }
        const uint32_t multi = usable >= 2 ? kVertexLitMultiPassBit : 0;
        bool first = true;
        for (int j = 0; j < sub.GetPassCount() && j < 256; ++j)
        {
            const ShaderLang::Pass* pass = sub.GetPass(j);
            if (!IsPassUsable(options, pass->GetOptions(), pass->GetLightMode(), lightmapped, rgbmLightmaps))
                continue;
            passes.push_back(VertexLitPassRecord{static_cast<int32_t>(k),
                                                 multi | (first ? kVertexLitFirstPassBit : 0) | static_cast<uint32_t>(j)});
            first = false;
        }
    }
    if (opaque)
        std::sort(passes.begin(), passes.end(), [&](const VertexLitPassRecord& a, const VertexLitPassRecord& b) {
            return CompareVertexLitOpaquePasses(a, b, list);
        });
    else
        std::sort(passes.begin(), passes.end(), [&](const VertexLitPassRecord& a, const VertexLitPassRecord& b) {
            return CompareVertexLitTransparentPasses(a, b, list);
        });

    // Drawing.
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    RenderTexture* target = camera.GetCurrentTargetTexture();
    device.SetSRGBWrite(linear && (!target || target->GetSRGB()));
    if (clear)
        camera.Clear(false);

    const RenderSettings* settings = GetRenderSettings();
    RenderQueueHookCursor hooks(loop, output);
    BatchRenderer batch;
    VertexLitDrawState cached;
    MaterialPropertyRestore restore;
    const VertexChannelMap* channels = nullptr;
    int repeat = 0;
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const VertexLitPassRecord& record : passes)
    {
        const RenderQueueEntry& entry = list[static_cast<size_t>(record.objectIndex)];
        const VertexLitObjectRecord& object = objects[static_cast<size_t>(record.objectIndex)];
        const VisibleNode& node = *entry.visibleNode;
        if (hooks.IsDue(entry.queue))
        {
            batch.Flush();
            hooks.RunUpTo(entry.queue);
            repeat = 0;
        }
        VertexLitDrawState state;
        state.rendererType = entry.rendererType;
        state.transformType = node.transformInfo.transformType;
        state.inverseScale = object.inverseScale;
        state.lodFade = object.lodFade;
        state.material = entry.material;
        state.shader = entry.shader;
        state.subShaderIndex = object.subShaderIndex;
        state.passIndex = static_cast<int>(record.passWord & 0xFF);
        state.lightBlock = &GetVertexLightBlock(lightData, object.lightDataOffset);
        state.lightmapIndex = entry.lightmapIndex;
        // Statically batched renderers carry their lightmap placement in the combined mesh.
        const Vector4f scaleOffset = entry.staticBatchKey != 0 || !node.renderer
                                         ? Vector4f(1, 1, 0, 0)
                                         : node.renderer->GetLightmapTilingOffset();
        std::memcpy(state.lightmapScaleOffset, &scaleOffset.x, sizeof state.lightmapScaleOffset);
        state.propertyBlockHash = entry.propertyBlockHash;
        if ((entry.staticBatchKey == 0 && (record.passWord & kVertexLitMultiPassBit)) ||
            !VertexLitDrawState::Equals(state, cached))
        {
            batch.Flush();
            cached = state;
            repeat = 0;
        }
        else
            ++repeat;

        device.SetWorldMatrix(kIdentity);
        if (settings)
            settings->SetupAmbient();
        SetObjectScaleAndLODFade(device, object.lodFade, object.inverseScale);
        if (repeat == 0)
        {
            SetupObjectLightmap(GetLightmapSettings(), entry.lightmapIndex, scaleOffset, true);
            SetVertexLights(device, state.lightBlock->count, state.lightBlock->GetLights());
            if (node.renderer)
                ApplyPropertyBlockToMaterial(*node.renderer, *entry.material, entry.shader, object.subShaderIndex,
                                             restore);
            channels = entry.material->SetPassWithShader(state.passIndex, entry.shader, object.subShaderIndex);
            restore.Restore();
        }
        if (channels && entry.batchable)
            batch.Add(entry.batchable, entry.subsetIndex, channels, node.transformInfo.worldMatrix.GetPtr(),
                      node.transformInfo.transformType);
    }
    batch.Flush();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    hooks.Finish();
}
