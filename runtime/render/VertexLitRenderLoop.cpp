/*
 * Draws a render list with per-vertex lights in two stages. The first walks the entries, picks
 * each one's sub-shader and light block, and adds a record and a sort key for each pass that fits.
 * The second walks the sorted records, runs queue hooks that fall due, and repeats the costly
 * set-up only when the draw state differs from the cached one. Records refer to entries by list
 * index and to lights by buffer offset, so the list must not change during the loop. Geometry
 * waits in the batch until a flush, which therefore has to come before any state change.
 */
#include "runtime/render/VertexLitRenderLoop.h"

#include "runtime/assets/QualitySettings.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/PassRecordSort.h"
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
// One per list entry, at the same index. The array starts uninitialised and a skipped entry leaves
// its record unset; that holds up because a skipped entry has no pass record leading to it.
struct VertexLitObjectRecord
{
    float inverseScale;
    float lodFade;
    // An offset and not a pointer, because the light buffer can move while later objects append
    // their blocks.
    size_t lightDataOffset;
    int subShaderIndex;
};

using pass_sort::Biased16;
using pass_sort::Biased32;
using pass_sort::OrderedBits;

// The draw order of a pass record as four words compared in turn:
//   opaque:      layer position, order, queue, not-first | lightmap, static batch, material
//                slot (outside static batches) | material, pass | distance (descending),
//                distance order (descending)
//   transparent: layer position, order, queue | distance, distance order, not-first |
//                lightmap, static batch, material slot | material, pass
// Records made in entry order keep it among equal keys.
struct VertexLitPassKey
{
    // The words compare as unsigned numbers, the smaller first, so every field has to be packed
    // with its most significant part uppermost.
    uint64_t w[4];
};

VertexLitPassKey MakeKey(const RenderQueueEntry& entry, uint32_t passWord, bool opaque)
{
    // Layer position sits in bits 48-63, order in 32-47 and queue in 16-31. The low 16 bits stay
    // free, and the opaque order puts its not-first flag there at bit 15.
    const uint64_t front = Biased16(entry.SortingLayerPosition()) << 48 | Biased16(entry.SortingOrder()) << 32 |
                           Biased16(entry.queue) << 16;
    const uint64_t notFirst = (passWord & kVertexLitFirstPassBit) ? 0 : 1;
    // Inside a static batch the material slot is left at 0, so that it cannot pull the batch's
    // pieces apart ahead of the material comparison.
    const uint64_t batch = static_cast<uint64_t>(entry.lightmapIndex) << 48 | Biased32(entry.staticBatchKey) << 16 |
                           (entry.staticBatchKey == 0 ? entry.materialIndex : 0u);
    // An entry without a material sorts as instance ID 0. Only the pass index is taken from the
    // word; its flag bits are not part of this field.
    const uint64_t materialPass = Biased32(entry.material ? entry.material->GetInstanceID() : 0) << 32 |
                                  (passWord & 0xFF);
    const uint64_t distance = OrderedBits(entry.sortDistance);
    VertexLitPassKey key;
    if (opaque)
    {
        key.w[0] = front | notFirst << 15;
        key.w[1] = batch;
        // Sort distances grow towards the camera (−9 is farther than −1), so the complement puts
        // the nearest first. The mask cuts the complement back to 32 bits before the shift.
        // Distance order is flipped the same way: 3 becomes 65532 and 5 becomes 65530, so 5 is
        // drawn earlier.
        key.w[2] = materialPass;
        key.w[3] = (~distance & 0xFFFFFFFFu) << 32 | static_cast<uint16_t>(~entry.distanceSortingOrder);
    }
    else
    {
        key.w[0] = front;
        // Distance stands above the not-first flag, so a farther object draws all its passes
        // before a nearer one starts. The flag separates first and later passes only among objects
        // of equal distance and distance order.
        key.w[1] = distance << 32 | static_cast<uint64_t>(entry.distanceSortingOrder) << 16 | notFirst << 15;
        key.w[2] = batch;
        key.w[3] = materialPass;
    }
    return key;
}

bool KeyLess(const VertexLitPassKey& a, const VertexLitPassKey& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.w[i] != b.w[i])
            return a.w[i] < b.w[i];
    return false;
}

// Builds both keys anew on each call, from the list entries that the records point at, so both
// object indices must be valid in the list.
bool ComparePasses(const VertexLitPassRecord& a, const VertexLitPassRecord& b, const RenderQueueList& list,
                   bool opaque)
{
    const VertexLitPassKey ka = MakeKey(list[static_cast<size_t>(a.objectIndex)], a.passWord, opaque);
    const VertexLitPassKey kb = MakeKey(list[static_cast<size_t>(b.objectIndex)], b.passWord, opaque);
    if (KeyLess(ka, kb))
        return true;
    if (KeyLess(kb, ka))
        return false;
    // Gives equal keys a fixed order even under an unstable sort. Two passes of one object do not
    // get here as equals, since their pass indices already differ in the key.
    return a.objectIndex < b.objectIndex;
}

// Objects whose light list holds only directional lights (or none) and that share it
// and their layer share one light block: the importance of such lights does not depend
// on where the object is.
class SharedVertexLights
{
public:
    // Compares the index lists by content, so two nodes with separate but equal lists match. An
    // empty list matches a kept empty one, and the offset is left untouched on a miss.
    bool Find(const uint32_t* indices, int count, int layer, size_t& offset) const
    {
        if (!m_Valid || count != m_Count || layer != m_Layer || !std::equal(indices, indices + count, m_Indices))
            return false;
        offset = m_Offset;
        return true;
    }
    // Remembers one block at a time. A list with a non-directional light or an index outside the
    // visible lights also drops the earlier block, so in a sequence of sun, lamp, sun the third
    // object gets a block of its own.
    void Keep(const uint32_t* indices, int count, const VisibleLightList& lights, int layer, size_t offset)
    {
        m_Valid = false;
        for (int i = 0; i < count; ++i)
            if (indices[i] >= static_cast<uint32_t>(lights.Size()) ||
                lights[static_cast<int>(indices[i])].type != kLightDirectional)
                return;
        m_Valid = true;
        // Only the pointer is kept, so the index list must stay in place while Find may still be
        // called.
        m_Indices = indices;
        m_Count = count;
        m_Layer = layer;
        m_Offset = offset;
    }

private:
    bool m_Valid = false;
    const uint32_t* m_Indices = nullptr;
    int m_Count = 0;
    int m_Layer = 0;
    size_t m_Offset = 0;
};
} // namespace

bool CompareVertexLitOpaquePasses(const VertexLitPassRecord& a, const VertexLitPassRecord& b,
                                  const RenderQueueList& list)
{
    return ComparePasses(a, b, list, true);
}

bool CompareVertexLitTransparentPasses(const VertexLitPassRecord& a, const VertexLitPassRecord& b,
                                       const RenderQueueList& list)
{
    return ComparePasses(a, b, list, false);
}

bool VertexLitDrawState::Equals(const VertexLitDrawState& a, const VertexLitDrawState& b)
{
    if (&a == &b)
        return true;
    if (a.rendererType != b.rendererType || a.transformType != b.transformType || a.material != b.material ||
        a.shader != b.shader)
        return false;
    // A state without a light block matches no other state. The loop relies on this: its cached
    // state starts that way, so the first pass is sure to be set up.
    if (!a.lightBlock || !b.lightBlock || a.lightBlock->count != b.lightBlock->count)
        return false;
    // Lights are compared, not block addresses, so objects with separate blocks can still share a
    // set-up. The order of the lights counts.
    for (int i = 0; i < a.lightBlock->count; ++i)
        if (a.lightBlock->GetLights()[i] != b.lightBlock->GetLights()[i])
            return false;
    if (a.subShaderIndex != b.subShaderIndex || a.passIndex != b.passIndex)
        return false;
    // Written as a negated less-than so that a NaN counts as different and forces a new set-up.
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
    // Each bit the pass requires must be present in the options; further option bits do no harm.
    if ((required & options) != required)
        return false;
    // Relies on the numbering of the light modes: those above VertexLMRGBM belong to other paths.
    // A new vertex-lit mode would have to be numbered at or below it.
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

bool VertexLitRenderLoop::IsLightmapped(int lightmapIndex, const LightmapSettings* settings)
{
    if (!settings)
        return false;
    const std::vector<LightmapSettings::TableEntry>& table = settings->GetTable();
    // The range check has to stay on the left, as it guards the table access on the right.
    return IsLightmapped(lightmapIndex, static_cast<int>(table.size())) &&
           table[static_cast<size_t>(lightmapIndex)].ids[0] != 0;
}

// Expects a cull output on the loop, a visible node on every entry and a material on every entry
// that yields passes, as these are used without a null check.
void VertexLitRenderLoop::Run(CameraRenderLoop& loop, RenderQueueList& list, bool opaque, bool clear)
{
    CameraCullOutput& output = *loop.GetCullOutput();
    Camera& camera = loop.GetCamera();
    GfxDevice& device = CurrentGfxDevice();

    const QualitySettings* quality = GetQualitySettings();
    const uint32_t options = quality && quality->GetCurrent().softVegetation ? 1u : 0u;
    const bool rgbmLightmaps = GetGraphicsCaps().UsesRGBMLightmaps();
    const bool linear = GetActiveColorSpace() == 1;
    const LightmapSettings* lightmaps = GetLightmapSettings();

    DynamicArray<VertexLitObjectRecord> objects{kMemTempAlloc};
    objects.ResizeUninitialized(static_cast<uint32_t>(list.size()));
    DynamicArray<uint8_t> lightData{kMemTempAlloc};
    SharedVertexLights sharedLights;
    DynamicArray<VertexLitPassRecord> passes{kMemTempAlloc};
    passes.Reserve(static_cast<uint32_t>(list.size()));
    DynamicArray<VertexLitPassKey> keys{kMemTempAlloc};
    keys.Reserve(static_cast<uint32_t>(list.size()));
    for (size_t k = 0; k < list.size(); ++k)
    {
        const RenderQueueEntry& entry = list[k];
        const VisibleNode& node = *entry.visibleNode;
        const bool lightmapped = IsLightmapped(entry.lightmapIndex, lightmaps);
        ShaderLangShader* runtime = entry.shader ? entry.shader->GetRuntime() : nullptr;
        int subShader = entry.subShaderIndex;
        // −1 means the entry leaves the choice open; the shader then picks its sub-shader by
        // whether the object is lightmapped.
        if (subShader == -1)
            subShader = runtime ? runtime->GetPathSubShader(lightmapped ? 1 : 0) : -1;
        if (subShader < 0 || !runtime || subShader >= static_cast<int>(runtime->GetSubShaders().Size()))
            continue;
        const ShaderLang::SubShader& sub = *runtime->GetSubShaders()[static_cast<uint32_t>(subShader)];

        VertexLitObjectRecord& object = objects[static_cast<uint32_t>(k)];
        const uint32_t* indices = nullptr;
        int count = 0;
        const size_t n = static_cast<size_t>(entry.nodeIndex);
        if (n + 1 < output.nodeLightOffsets.size())
        {
            // The lights of node n lie between offsets n and n + 1. With offsets {0, 2, 5}, node 1
            // starts at index 2 and has 5 − 2 = 3 lights. A node past the table gets none.
            indices = output.nodeLightIndices.Data() + output.nodeLightOffsets[n];
            count = output.nodeLightOffsets[n + 1] - output.nodeLightOffsets[n];
        }
        if (!sharedLights.Find(indices, count, node.layer, object.lightDataOffset))
        {
            LitObjectInfo lit;
            lit.worldBounds = node.transformInfo.worldAABB;
            lit.localBounds = node.transformInfo.localAABB;
            lit.objectMatrix = node.transformInfo.worldMatrix;
            lit.layer = node.layer;
            lit.rendererKind = entry.rendererType;
            object.lightDataOffset = ChooseVertexLights(lightData, indices, count, output.visibleLights, lit);
            sharedLights.Keep(indices, count, output.visibleLights, node.layer, object.lightDataOffset);
        }
        object.inverseScale = node.transformInfo.invScale;
        object.lodFade = node.lodFade;
        object.subShaderIndex = subShader;

        // Counted ahead of the loop that makes the records, because the first record's word must
        // already say whether more passes follow. Counting stops at two, as more makes no
        // difference. Both loops end at 256 since the pass index has eight bits in the word.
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
            const uint32_t word = multi | (first ? kVertexLitFirstPassBit : 0) | static_cast<uint32_t>(j);
            // Records and keys are added in pairs, so that index i means the same pass in both
            // arrays when sorting.
            if (!passes.EmplaceBack(VertexLitPassRecord{static_cast<int32_t>(k), word}) ||
                !keys.EmplaceBack(MakeKey(entry, word, opaque)))
                break;
            first = false;
        }
    }
    IndexRadixSorter sorter;
    DynamicArray<uint32_t> identity{kMemTempAlloc};
    // The smaller size is used because a failed append can leave the two arrays with different
    // lengths.
    const uint32_t passCount = std::min(passes.Size(), keys.Size());
    const uint32_t* order =
        pass_sort::SortRecords<4>(passCount, [&](uint32_t i) { return keys[i].w; }, false, sorter, identity);

    // Drawing.
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    RenderTexture* target = camera.GetCurrentTargetTexture();
    // A missing target texture counts as one that takes sRGB writes. This is set before the clear,
    // so the clear runs under the same setting as the draws.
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
    // The ambient is the same for every pass of the loop: it is set once, and again after
    // the queue's hooks, whose scripts may change the scene's ambient.
    if (settings)
        settings->SetupAmbient();
    for (uint32_t p = 0; p < passCount; ++p)
    {
        const VertexLitPassRecord& record = passes[order[p]];
        const RenderQueueEntry& entry = list[static_cast<size_t>(record.objectIndex)];
        const VertexLitObjectRecord& object = objects[static_cast<uint32_t>(record.objectIndex)];
        const VisibleNode& node = *entry.visibleNode;
        if (hooks.IsDue(entry.queue))
        {
            // Geometry collected so far belongs to earlier queues and must reach the device before
            // the hooks do.
            batch.Flush();
            hooks.RunUpTo(entry.queue);
            if (settings)
                settings->SetupAmbient();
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
        // The buffer has stopped growing by now, so the address stays valid, also in the cached
        // state that later passes are compared with.
        state.lightBlock = &GetVertexLightBlock(lightData, object.lightDataOffset);
        state.lightmapIndex = entry.lightmapIndex;
        // Statically batched renderers carry their lightmap placement in the combined mesh.
        const Vector4f scaleOffset = entry.staticBatchKey != 0 || !node.renderer
                                         ? Vector4f(1, 1, 0, 0)
                                         : node.renderer->GetLightmapTilingOffset();
        std::memcpy(state.lightmapScaleOffset, &scaleOffset.x, sizeof state.lightmapScaleOffset);
        state.propertyBlockHash = entry.propertyBlockHash;
        // An object with several passes outside a static batch gets a set-up per pass, even when
        // its state equals the cached one.
        if ((entry.staticBatchKey == 0 && (record.passWord & kVertexLitMultiPassBit)) ||
            !VertexLitDrawState::Equals(state, cached))
        {
            batch.Flush();
            // The cache changes only here, so later passes are measured against the start of the
            // run and small differences cannot add up. With fades of 0, 0.05 and 0.1, the third is
            // compared with 0 and starts a new run.
            cached = state;
            repeat = 0;
        }
        else
            ++repeat;

        // The world matrix is identity because the batch receives each object's own matrix with
        // its geometry.
        device.SetWorldMatrix(kIdentity);
        SetObjectScaleAndLODFade(device, object.lodFade, object.inverseScale);
        if (repeat == 0)
        {
            SetupObjectLightmap(lightmaps, entry.lightmapIndex, scaleOffset, true);
            SetVertexLights(device, state.lightBlock->count, state.lightBlock->GetLights());
            // Order matters: the property block changes the material, setting the pass picks those
            // values up, and the restore then puts the material back for other objects that use
            // it.
            if (node.renderer)
                ApplyPropertyBlockToMaterial(*node.renderer, *entry.material, entry.shader, object.subShaderIndex,
                                             restore);
            channels = entry.material->SetPassWithShader(state.passIndex, entry.shader, object.subShaderIndex);
            restore.Restore();
        }
        // The channel map carries over from the pass that began the run. Without a map or a
        // batchable nothing is drawn, but the loop goes on.
        if (channels && entry.batchable)
            batch.Add(entry.batchable, entry.subsetIndex, channels, node.transformInfo.worldMatrix.GetPtr(),
                      node.transformInfo.transformType);
    }
    // The last run is still waiting here, and it has to be drawn before the sRGB and view state
    // change below.
    batch.Flush();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    // Takes care of hooks beyond the last drawn queue, which matters most for an empty list, where
    // the draw loop never gets to run one.
    hooks.Finish();
}
