/*
 * Draws visible renderers with one given shader in place of their materials' own. Both entry
 * points, one for a cull result and one for a render queue, turn their input into draw records,
 * and DrawReplacementRecords then sorts and draws these. With a tag name, a material is drawn when
 * the replacement shader has a sub-shader with the same value for that tag as the material's
 * shader; without one, sub-shader 0 is used. Records point into the caller's nodes, so those must
 * stay in place until drawing ends.
 */
#include "runtime/render/ReplacementRendering.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/TagRegistry.h"

#include <algorithm>
#include <limits>

namespace
{
struct Replacement
{
    Shader* shader;
    int tagID;
    bool noTag;
};

Replacement MakeReplacement(Shader* shader, const std::string& tagName)
{
    // An empty name registers no tag. The tag id is then 0 and is not looked at, because noTag is
    // set.
    return {shader, tagName.empty() ? 0 : ShaderLang::RegisterTag(tagName), tagName.empty()};
}

Matrix4x4f CurrentViewMatrix()
{
    CameraRegistry* registry = GetCameraRegistryPtr();
    Camera* camera = registry ? registry->GetCurrentCamera() : nullptr;
    // Without a registry or a current camera the view is the identity, so world positions serve as
    // view positions.
    return camera ? camera->GetWorldToCameraMatrix() : Matrix4x4f::Identity();
}

int SubShaderCount(Shader* shader)
{
    // A null shader, or one without a runtime form, counts as having no sub-shaders, which makes
    // the callers return early.
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    return runtime ? static_cast<int>(runtime->GetSubShaders().Size()) : 0;
}
} // namespace

void AddReplacementDrawRecord(ReplacementDrawRecords& records, Vanta::Material* material, Shader* shader, bool noTag,
                              int tagID, const VisibleNode& node, int materialIndex, int32_t sortingKey,
                              uint16_t distanceSortingOrder, float depthKey)
{
    // An empty slot is drawn with the default material, whose shader then goes through the same
    // tag match.
    if (!material)
        material = Vanta::Material::GetDefaultMaterial();
    if (!material || !shader)
        return;
    int subShader = 0;
    if (!noTag)
    {
        Shader* own = material->GetShader();
        ShaderLangShader* runtime = own ? own->GetRuntime() : nullptr;
        // A negative value means that the material's shader lacks the tag. Such a material is left
        // out and does not fall back to sub-shader 0.
        const int value = runtime ? runtime->GetTag(tagID, true) : -1;
        if (value < 0)
            return;
        subShader = shader->FindSubShaderWithTag(tagID, value);
        if (subShader < 0)
            return;
    }
    records.push_back(ReplacementDrawRecord{depthKey, subShader, material, &node, shader, materialIndex, sortingKey,
                                            distanceSortingOrder});
}

bool CompareReplacementDrawRecords(const ReplacementDrawRecord& a, const ReplacementDrawRecord& b)
{
    // The low half of the key is the layer and the high half the order. Both are read as signed:
    // 0xFFFF0002 is layer 2, order -1, and comes before order 0 on the same layer.
    const int16_t layerA = static_cast<int16_t>(a.sortingKey & 0xFFFF);
    const int16_t layerB = static_cast<int16_t>(b.sortingKey & 0xFFFF);
    if (layerA != layerB)
        return layerA < layerB;
    const int16_t orderA = static_cast<int16_t>(static_cast<uint32_t>(a.sortingKey) >> 16);
    const int16_t orderB = static_cast<int16_t>(static_cast<uint32_t>(b.sortingKey) >> 16);
    if (orderA != orderB)
        return orderA < orderB;
    if (a.subShaderIndex != b.subShaderIndex)
        return a.subShaderIndex < b.subShaderIndex;
    // The larger depth key goes first, so -2 is drawn before -10.
    if (a.depthKey != b.depthKey)
        return a.depthKey > b.depthKey;
    return a.distanceSortingOrder > b.distanceSortingOrder;
}

void DrawReplacementRecords(const Matrix4x4f& viewMatrix, ReplacementDrawRecords& records)
{
    // A NaN depth would break the strict order the sort relies on: such records go last.
    for (ReplacementDrawRecord& record : records)
        if (record.depthKey != record.depthKey)
            record.depthKey = -std::numeric_limits<float>::infinity();
    std::sort(records.begin(), records.end(), &CompareReplacementDrawRecords);
    GfxDevice& device = CurrentGfxDevice();
    device.SetViewMatrix(viewMatrix.GetPtr());
    MaterialPropertyRestore restore;
    for (const ReplacementDrawRecord& record : records)
    {
        BaseRenderer* renderer = record.visibleNode->renderer;
        if (!renderer || renderer->IsDestroyed())
            continue;
        device.SetBuiltinScale(1.0f);
        // Puts the renderer's property values on a material that other records may share. They are
        // undone after the last pass, so the next record does not draw with them.
        ApplyPropertyBlockToMaterial(*renderer, *record.material, record.shader, record.subShaderIndex, restore);
        ShaderLangShader* runtime = record.shader->GetRuntime();
        const int passCount = runtime && record.subShaderIndex < static_cast<int>(runtime->GetSubShaders().Size())
                                  ? runtime->GetSubShaders()[static_cast<uint32_t>(record.subShaderIndex)]->GetPassCount()
                                  : 0;
        for (int pass = 0; pass < passCount; ++pass)
        {
            const VertexChannelMap* channels =
                record.material->SetPassWithShader(pass, record.shader, record.subShaderIndex);
            // A pass that cannot be set is skipped. This continues the pass loop, so the restore
            // below still runs.
            if (!channels)
                continue;
            const TransformInfo& transform = record.visibleNode->transformInfo;
            SetDeviceWorldMatrix(device, transform.worldMatrix, transform.transformType);
            // The slot number is turned into the renderer's own subset, which differs for
            // renderers with a subset list.
            renderer->Render(renderer->GetSubsetIndex(record.materialIndex), *channels);
        }
        restore.Restore();
    }
}

void RenderNodesWithReplacement(const CameraCullOutput& output, Shader* shader, const std::string& tagName)
{
    if (!shader || SubShaderCount(shader) == 0)
        return;
    const Replacement replacement = MakeReplacement(shader, tagName);
    const Matrix4x4f view = CurrentViewMatrix();
    const float* m = view.GetPtr();
    ReplacementDrawRecords records;
    // A starting size only; the list grows if more records are added.
    records.reserve(output.visibleNodes.Size() / 4);
    for (uint32_t n = 0; n < output.visibleNodes.Size(); ++n)
    {
        const VisibleNode& node = output.visibleNodes[n];
        BaseRenderer* renderer = node.renderer;
        if (!renderer || renderer->IsDestroyed())
            continue;
        const Vector3f c = node.transformInfo.worldAABB.m_Center;
        // The third row of the column-major view matrix times the centre gives its view-space z.
        // With an identity view, a centre of (1, 2, 5) gives 5.
        const float depthKey = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
        const int count = renderer->GetMaterialCount();
        // One record for each material slot, so a renderer's slots can be matched to different
        // sub-shaders and sorted apart.
        for (int i = 0; i < count; ++i)
        {
            Vanta::Material* material = renderer->GetMaterial(i);
            AddReplacementDrawRecord(records, material, shader, replacement.noTag, replacement.tagID, node, i,
                                     renderer->GetSortingKey(),
                                     static_cast<uint16_t>(renderer->GetDistanceSortingOrder()), depthKey);
        }
    }
    DrawReplacementRecords(view, records);
}

void RenderListWithReplacement(const RenderQueueList& list, Shader* shader, const std::string& tagName)
{
    if (!shader || SubShaderCount(shader) == 0 || list.empty())
        return;
    const Replacement replacement = MakeReplacement(shader, tagName);
    const Matrix4x4f view = CurrentViewMatrix();
    ReplacementDrawRecords records;
    records.reserve(list.size());
    for (const RenderQueueEntry& entry : list)
    {
        const VisibleNode& node = *entry.visibleNode;
        if (!node.renderer || node.renderer->IsDestroyed())
            continue;
        // The renderer's material in the entry's slot now, and the entry's own sort
        // distance (its fudge included) for the nearest-first order.
        Vanta::Material* material = node.renderer->GetMaterial(entry.materialIndex);
        // The sorting values come from the queue entry and not from the renderer, so they are the
        // ones the list was built with.
        AddReplacementDrawRecord(records, material, shader, replacement.noTag, replacement.tagID, node,
                                 entry.materialIndex, entry.sortingKey, entry.distanceSortingOrder, entry.sortDistance);
    }
    DrawReplacementRecords(view, records);
}
