// Culling one camera: the scene's renderers inside the frustum, on the camera's layers,
// within the layer distances and at the chosen level of detail; the lights that reach
// them; the visibility notifications. The result is the camera's cull output.
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"

#include "runtime/assets/QualitySettings.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/TerrainManagerInterface.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/render/lighting/LightCulling.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/render/lighting/LightProbes.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/TagRegistry.h"

#include <cmath>

namespace
{
// Light pre-pass: does any of the renderer's materials lack a pre-pass base pass?
bool NeedsForwardLoop(BaseRenderer& renderer)
{
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        Vanta::Material* material = dynamic_cast<Vanta::Material*>(static_cast<Object*>(renderer.GetMaterial(i)));
        Shader* shader = material ? material->GetShader() : nullptr;
        ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
        // Sub-shader slot 3: the light pre-pass base.
        if (runtime && runtime->GetPathSubShader(3) < 0)
            return true;
    }
    return false;
}
} // namespace

void Camera::Cull(CameraCullOutput& output)
{
    CullScene(output, kCullFlagLights | (m_OcclusionCulling ? kCullFlagOcclusion : 0));
}

void Camera::CullWithReplacement(CameraCullOutput& output, Shader* replacement, const std::string& tag)
{
    if (replacement)
    {
        output.replacementShader = replacement;
        output.replacementTag = tag;
        output.replacementTagID = tag.empty() ? 0 : ShaderLang::RegisterTag(tag);
        output.hasReplacementTag = !tag.empty();
    }
    CullScene(output, kCullFlagForce | kCullFlagLights | (m_OcclusionCulling ? kCullFlagOcclusion : 0));
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = shader ? shader->GetInstanceID() : 0;
    m_ReplacementTag = shader ? tag : std::string();
}

Shader* Camera::GetReplacementShader() const
{
    if (m_ReplacementShader == 0)
        return nullptr;
    Object* object = Object::FindByInstanceID(m_ReplacementShader);
    return object && Object::IsDerivedFrom(object->GetStoredClassID(), Shader::kClassID) ? static_cast<Shader*>(object)
                                                                                        : nullptr;
}

void Camera::CullScene(CameraCullOutput& output, int cullFlags)
{
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", this);
        return;
    }
    if (!IsValidToRender())
        return;
    // The flag is up while "OnPreCull" runs, so a script culling this camera from it
    // is refused instead of recursing without end.
    m_IsCulling = true;
    // Scripts run below ("OnPreCull", "OnWillRenderObject", "OnBecameVisible") may destroy
    // this camera, renderers and lights; they stay readable until the deferral ends.
    ObjectDeletionDeferral deferral;
    MessageData data;
    BroadcastToGameObject(kOnPreCull, data);
    if (!IsObjectAlive(this))
    {
        m_IsCulling = false;
        return;
    }
    GameObject* gameObject = GetGameObjectPtr();
    if (!(cullFlags & kCullFlagForce) && (!gameObject || !gameObject->IsActiveInHierarchy() || !GetEnabled()))
    {
        m_IsCulling = false;
        return;
    }

    // Terrains add their patches to this camera's intermediate renderers before the
    // culling input is read.
    ITerrainManager* terrains = GetITerrainManager();
    if (terrains && GetCullingMask() != 0)
        terrains->CullAllTerrains(static_cast<int>(GetCullingMask()));

    CullingScene* scene = GetCullingScenePtr();
    if (scene)
    {
        scene->RebuildOcclusionIfDirty();
        scene->UpdateDirtyBounds();
    }

    // The culling parameters: planes, layers, distances, node lists, LOD choice.
    SceneCullingQuery& query = output.parameters;
    const Matrix4x4f& viewProjection = GetViewProjectionMatrix();
    const float farDistance = GetProjectionFar();
    float farPlaneBase = 0.0f;
    Plane planes[6];
    CalculateCullingPlanes(planes, viewProjection, farDistance, farPlaneBase);
    for (int i = 0; i < 6; ++i)
        query.planes[i] = planes[i];
    query.planeCount = 6;
    query.cullingMask = GetCullingMask();
    query.position = GetPosition();
    query.worldToClip = viewProjection;
    query.layerCullNormal = planes[5].normal;
    for (int layer = 0; layer < 32; ++layer)
    {
        const float distance = m_LayerCullDistances[layer];
        query.layerCullDistances[layer] =
            m_LayerCullSpherical ? distance : farPlaneBase + (distance == 0.0f ? farDistance : distance);
    }
    query.layerCullType = m_LayerCullSpherical ? kLayerCullSpherical : kLayerCullPlanar;
    query.tome = nullptr;
    query.occlusionQuery = nullptr;
    query.cameraVisible = CullingOutput();
    if (scene)
        scene->FillNodeLists(query);
    query.useOcclusionCulling = (cullFlags & kCullFlagOcclusion) && query.occlusionQuery ? 1 : 0;
    query.lists[kCullListCamera] = {m_IntermediateRenderers->GetBounds(), m_IntermediateRenderers->GetNodes(),
                                    m_IntermediateRenderers->GetCount()};
    // The terrains' mesh trees, kept with the output (shadow culling reads the lists later).
    output.terrainNodes.clear();
    output.terrainBounds.clear();
    if (terrains)
        terrains->CollectTreeRenderers(output.terrainNodes, output.terrainBounds);
    query.lists[kCullListTerrain] = {output.terrainBounds.data(), output.terrainNodes.data(),
                                     static_cast<int>(std::min(output.terrainNodes.size(), output.terrainBounds.size()))};
    CullingOutput visible;
    for (int kind = 0; kind < kCullListCount; ++kind)
    {
        output.visibleIndices[kind].assign(static_cast<size_t>(std::max(query.lists[kind].count, 0)), 0);
        visible.visible[kind].indices = output.visibleIndices[kind].data();
    }

    output.cullLights = (cullFlags & kCullFlagLights) != 0;
    output.renderPath = GetRenderingPath();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    output.singleLightmapsInForward =
        output.renderPath == kRenderPathForward && !(lightmaps && lightmaps->UseDualLightmapsInForward());
    output.needsForward = true;
    // Which renderers the light pre-pass leaves to the forward loop (and so which get
    // lights) matters only where the pre-pass loop draws.
    const bool prePassLoop = DrawingRenderPath(output.renderPath) == kRenderPathPrePass;
    if (prePassLoop)
    {
        bool any = false;
        for (int kind = 0; kind < kCullListCount; ++kind)
            for (int i = 0; i < query.lists[kind].count; ++i)
                if (BaseRenderer* renderer = query.lists[kind].nodes[i].renderer)
                {
                    renderer->SetNeedsForward(NeedsForwardLoop(*renderer));
                    any = any || renderer->GetNeedsForward();
                }
        output.needsForward = any;
    }

    output.lod.position = GetPosition();
    output.lod.fieldOfView = GetFov();
    output.lod.orthographicSize = GetOrthographicSize();
    output.lod.pixelHeight = PixelFromFloat(GetPixelRect(false).height);
    output.lod.orthographic = GetOrthographic();
    const LODGroupRegistry& lods = GetLODGroupRegistry();
    const int groups = lods.GetRecordCount();
    output.lodMasks.assign(static_cast<size_t>(groups), 0);
    output.lodFades.assign(static_cast<size_t>(groups), 0.0f);
    if (groups > 0)
        lods.ComputeLODMasks(output.lod, output.lodMasks.data(), output.lodFades.data(), groups);
    query.lodMasks = output.lodMasks.data();
    query.lodMaskCount = groups;

    // A cull given no replacement takes the camera's own, when it has one.
    if (!output.replacementShader)
        if (Shader* own = GetReplacementShader())
        {
            output.replacementShader = own;
            output.replacementTag = m_ReplacementTag;
            output.replacementTagID = m_ReplacementTag.empty() ? 0 : ShaderLang::RegisterTag(m_ReplacementTag);
            output.hasReplacementTag = !m_ReplacementTag.empty();
        }

    if (output.cullLights)
        SetupShadowCullData(*this, GetPosition(), output.replacementShader, output.replacementTagID,
                            output.hasReplacementTag, &query, output.shadowCulling);

    // The nodes, then the visible-node records in kind order.
    if (query.useOcclusionCulling)
        CullNodeListsWithOcclusion(query, visible);
    else
        CullNodeLists(query, visible);
    std::vector<BaseRenderer*> willRender;
    size_t visibleCount = 0;
    for (int kind = 0; kind < kCullListCount; ++kind)
        visibleCount += static_cast<size_t>(visible.visible[kind].size);
    // Each record takes its renderer's refreshed transform info: the lights need it
    // before the notifications, and it is copied again after them only when a script
    // may have moved something.
    output.visibleNodes.Clear();
    output.visibleNodes.Reserve(static_cast<uint32_t>(visibleCount));
    for (int kind = 0; kind < kCullListCount; ++kind)
    {
        output.visibleIndices[kind].resize(static_cast<size_t>(visible.visible[kind].size));
        for (int index : output.visibleIndices[kind])
        {
            const CullNode& node = query.lists[kind].nodes[index];
            if (node.objectFlag)
                willRender.push_back(node.renderer);
            AABB bounds;
            output.visibleNodes.EmplaceBack(node.renderer->GetWorldAABB(bounds), node.renderer, 0.0f, node.layer);
        }
    }
    // The shadow-caster culling reads what this camera saw.
    for (int kind = 0; kind < kCullListCount; ++kind)
        query.cameraVisible.visible[kind] = {output.visibleIndices[kind].data(),
                                             static_cast<int>(output.visibleIndices[kind].size())};

    if (output.cullLights)
    {
        CullLights(query.planes, 6, output.shadowCulling, output.visibleLights,
                   query.useOcclusionCulling ? query.occlusionQuery : nullptr);
        output.nodeLightIndices.Clear();
        const bool dualLightmaps = lightmaps && lightmaps->GetLightmapsMode() == kLightmapsModeDual;
        if (output.needsForward && output.visibleLights.Size() > 0)
        {
            output.nodeLightOffsets.assign(1, 0);
            output.nodeLightOffsets.reserve(output.visibleNodes.Size() + 1);
            // One record for every node: each fills in all it reads.
            LitObjectInfo object;
            const bool localLights = output.visibleLights.Size() > output.visibleLights.directionalCount;
            // No renderer uses light probes in a scene without them.
            const LightProbes* probes = GetLightProbes();
            const bool probesLightmap = !dualLightmaps && DrawingRenderPath(output.renderPath) != kRenderPathVertex &&
                                     probes && probes->GetTetrahedronCount() > 0;
            // With directional lights only, a node's lights follow from its layer and
            // whether it counts as lightmapped: the last node's choice serves the next
            // node that has both the same.
            int lastLayer = -1;
            bool lastLit = false;
            uint32_t lastBegin = 0, lastEnd = 0;
            for (const VisibleNode& node : output.visibleNodes)
            {
                BaseRenderer& renderer = *node.renderer;
                if (!prePassLoop || renderer.GetNeedsForward())
                {
                    // Directional lights test only the layer and the lightmapping; the
                    // bounds and the matrix are for spot and point lights.
                    if (localLights)
                    {
                        object.worldBounds = node.transformInfo.worldAABB;
                        object.localBounds = node.transformInfo.localAABB;
                        object.objectMatrix = node.transformInfo.worldMatrix;
                        object.scale =
                            node.transformInfo.invScale != 0.0f ? 1.0f / node.transformInfo.invScale : 1.0f;
                    }
                    object.layer = node.layer;
                    object.rendererKind = renderer.GetRendererType();
                    // Probe users outside dual-lightmap mode count as lightmapped too.
                    const bool lit = renderer.IsLightmapped() || (probesLightmap && RendererUsesLightProbes(&renderer));
                    DynamicArray<uint32_t>& indices = output.nodeLightIndices;
                    if (!localLights && node.layer == lastLayer && lit == lastLit)
                    {
                        // The same choice as the last node's: its indices again.
                        for (uint32_t k = lastBegin; k < lastEnd; ++k)
                        {
                            const uint32_t index = indices[k];
                            indices.PushBack(index);
                        }
                    }
                    else
                    {
                        const uint32_t begin = indices.Size();
                        CollectObjectLights(output.visibleLights, object, lit, dualLightmaps, indices);
                        lastLayer = node.layer;
                        lastLit = lit;
                        lastBegin = begin;
                        lastEnd = indices.Size();
                    }
                }
                output.nodeLightOffsets.push_back(static_cast<int>(output.nodeLightIndices.Size()));
            }
        }
        else
            output.nodeLightOffsets.assign(output.needsForward ? output.visibleNodes.Size() + 1 : 1, 0);
        output.shadowCastingLights.clear();
        const QualitySettings* quality = GetQualitySettings();
        if (quality && quality->GetCurrent().shadows != 0)
            for (int i = 0; i < output.visibleLights.Size(); ++i)
            {
                const VisibleLight& light = output.visibleLights[i];
                if (light.light && light.light->GetShadowType() != 0 && light.inShadowRange)
                    output.shadowCastingLights.push_back(i);
            }
    }

    // Whether a script may have run since the visible nodes took their transform info.
    bool notified = !willRender.empty();
    if (scene)
    {
        const std::vector<int>& statics = output.visibleIndices[kCullListStatic];
        const std::vector<int>& dynamics = output.visibleIndices[kCullListDynamic];
        notified |= scene->MarkVisible(statics.data(), static_cast<int>(statics.size()), dynamics.data(),
                                       static_cast<int>(dynamics.size())) > 0;
        scene->SetLocked(true);
    }
    for (BaseRenderer* renderer : willRender)
        if (auto* component = dynamic_cast<Renderer*>(renderer); component && IsObjectAlive(component))
        {
            MessageData message;
            component->BroadcastToGameObject(kOnWillRenderObject, message);
        }
    if (scene)
        scene->SetLocked(false);
    if (!IsObjectAlive(this))
    {
        m_IsCulling = false;
        return;
    }
    // Every visible node again, after the notifications: a renderer that a visibility
    // or will-render script moved is drawn where it now is. Without a notification no
    // script ran, and every node still holds what its renderer holds.
    if (notified)
        for (VisibleNode& node : output.visibleNodes)
        {
            AABB bounds;
            if (!node.renderer->IsDestroyed())
                node.transformInfo = node.renderer->GetWorldAABB(bounds);
        }

    output.culled = true;
    m_IsCulling = false;
}
