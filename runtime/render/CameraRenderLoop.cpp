/*
 * Turns the cull result of one camera into an opaque and a transparent list of draw entries and
 * takes the camera through its phases: opaque objects by the chosen rendering path, sky,
 * after-opaque image filters, then transparent objects. Run publishes a queue range for each
 * phase, and RenderQueueHookCursor uses it to call the registered hooks between the draws of the
 * path loops. Entries point into the cull output's visible nodes, so that output has to stay
 * unchanged while the lists are in use. Textures borrowed on the way are collected and given back
 * separately by ReleaseTemporaryTextures.
 */
#include "runtime/render/CameraRenderLoop.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/PrePassRenderLoop.h"
#include "runtime/render/ReplacementRendering.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/render/VertexLitRenderLoop.h"
#include "runtime/shaders/GrabPass.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderKeywords.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{

// Infinity and NaN are the floats whose exponent bits are all ones, which the mask isolates. For
// 1.0f, 0x3F800000, the masked bits differ from 0x7F800000, so it counts as finite.
bool IsFinite(float value)
{
    return (std::bit_cast<uint32_t>(value) & 0x7F800000u) != 0x7F800000u;
}

// The queue of a material drawn with the shader (and the chosen replacement sub-shader).
int QueueFor(const Vanta::Material& material, Shader* shader, Shader* replacement, int subShader)
{
    // A queue set on the material wins even over a replacement shader; a negative value means none
    // is set.
    if (material.GetCustomRenderQueue() >= 0)
        return material.GetCustomRenderQueue();
    if (replacement)
    {
        ShaderLangShader* runtime = replacement->GetRuntime();
        if (!runtime)
            return 2000;
        // The sub-shader's own queue comes first, and a negative one falls back to the queue of
        // the whole shader. With no sub-shader chosen the lookup is skipped.
        const int own = subShader >= 0 ? runtime->GetSubShaderQueue(subShader) : -1;
        return own >= 0 ? own : runtime->GetQueue();
    }
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    // A missing or unloaded shader gets 2000, which BuildRenderLists puts in the opaque list.
    return runtime ? runtime->GetQueue() : 2000;
}
} // namespace

// Caches the camera state that the list build and the path loops read, so it has to run before
// either of them.
void CameraRenderLoop::PrepareForCamera(CameraCullOutput& output)
{
    m_WorldToCamera = m_Camera.GetWorldToCameraMatrix();
    m_CameraPosition = m_Camera.GetPosition();
    RenderTexture* current = m_Camera.GetCurrentTargetTexture();
    // When the camera draws into an intermediate texture, the whole texture is the render
    // rectangle, starting at 0, 0. A camera placed at x = 512 in the window still starts at 0
    // there. Otherwise its own pixel rectangle applies.
    if (current && current != m_Camera.GetTargetTexture())
    {
        m_RenderRect[0] = m_RenderRect[1] = 0;
        m_RenderRect[2] = static_cast<float>(current->GetWidth());
        m_RenderRect[3] = static_cast<float>(current->GetHeight());
    }
    else
    {
        const Rectf pixels = m_Camera.GetPixelRect(false);
        m_RenderRect[0] = pixels.x;
        m_RenderRect[1] = pixels.y;
        m_RenderRect[2] = pixels.width;
        m_RenderRect[3] = pixels.height;
    }
    const int sortMode = m_Camera.GetTransparencySortMode();
    // Mode 2 forces sorting by view depth and mode 0 follows the camera's projection; any other
    // value sorts by distance from the camera position.
    m_OrthographicSort = sortMode == 2 || (sortMode == 0 && m_Camera.GetOrthographic());
    m_HasReplacementShader = output.replacementShader != nullptr;
    // Entries left from an earlier build point into that build's cull output, so they must go
    // before new ones are added.
    m_Opaque.clear();
    m_Transparent.clear();
}

// Adds one entry per material of each visible renderer, with its sort values already worked out.
// The lists are filled in culling order; nothing is sorted here.
void CameraRenderLoop::BuildRenderLists(CameraCullOutput& output)
{
    PrepareForCamera(output);
    Shader* replacement = output.replacementShader;
    const float* m = m_WorldToCamera.GetPtr();
    // A scene has few materials for many renderers: each material reference is resolved,
    // and its shader looked up, once per build (nothing can change them meanwhile).
    struct ResolvedMaterial
    {
        InstanceID id = 0;
        Vanta::Material* material = nullptr;
        Shader* shader = nullptr;
        int queue = 0; // without a replacement shader
    };
    // A small table indexed by the low four bits of the instance ID. IDs 5 and 21 share slot 5 and
    // push each other out, which costs another lookup but never gives a wrong material, because
    // the full ID is compared.
    ResolvedMaterial resolved[16];
    for (uint32_t n = 0; n < output.visibleNodes.Size(); ++n)
    {
        // Kept as a reference because the entries store the node's address. A node with an
        // infinite or NaN inverse scale is skipped as well.
        const VisibleNode& node = output.visibleNodes[n];
        // A renderer destroyed by a script since the cull is not drawn.
        if (!IsFinite(node.transformInfo.invScale) || node.renderer->IsDestroyed())
            continue;
        BaseRenderer& renderer = *node.renderer;
        const Vector3f center = node.transformInfo.worldAABB.m_Center;
        // View-space z of the bounds' centre, from the third row of the column-major matrix. It is
        // negative in front of the camera, so the entry stores -z as its view depth: z = -5
        // becomes 5.
        const float z = m[2] * center.x + m[6] * center.y + m[10] * center.z + m[14];
        // Both keys grow towards the camera. By view depth, -5 is nearer than -10; by distance, 5
        // units away gives -25 and 10 units gives -100. The square keeps the order without a
        // square root.
        const float distanceKey = m_OrthographicSort ? z : -SqrMagnitude(center - m_CameraPosition);
        // A positive fudge makes the renderer sort as if it were farther away: 10 turns a key of
        // -25 into -35.
        const float sortDistance = distanceKey - renderer.GetSortingFudge();
        const int count = renderer.GetMaterialCount();
        // What every entry of the renderer shares.
        const int staticKey = renderer.GetStaticBatchKey();
        BatchableRenderer* batchable = &renderer;
        const uint8_t lightmapIndex = renderer.GetLightmapIndexByte();
        const uint16_t distanceSortingOrder = static_cast<uint16_t>(renderer.GetDistanceSortingOrder());
        const int32_t sortingKey = renderer.GetSortingKey();
        const uint32_t propertyBlockHash = renderer.GetPropertyBlockHash();
        const uint8_t rendererType = static_cast<uint8_t>(renderer.GetRendererType());
        for (int i = 0; i < count; ++i)
        {
            const PPtr<Vanta::Material> reference = renderer.GetMaterial(i);
            const InstanceID id = reference.GetInstanceID();
            ResolvedMaterial& known = resolved[static_cast<uint32_t>(id) & 15];
            // An unused slot also holds ID 0, so a null reference must not count as a match.
            if (id == 0 || known.id != id)
            {
                Vanta::Material* found = reference;
                Shader* foundShader = found ? found->GetShader() : nullptr;
                known = {id, found, foundShader, found ? QueueFor(*found, foundShader, nullptr, -1) : 0};
            }
            Vanta::Material* material = known.material;
            Shader* shader = known.shader;
            int queue = known.queue;
            // A reference that resolves to nothing is drawn with the default material; the entry
            // is dropped only when that is missing too.
            if (!material)
            {
                material = Vanta::Material::GetDefaultMaterial();
                if (!material)
                    continue;
                shader = material->GetShader();
                queue = QueueFor(*material, shader, nullptr, -1);
            }
            int subShader = -1;
            if (replacement)
            {
                // Without a tag the replacement's first sub-shader draws everything. With one, the
                // value the object's own shader has for the tag selects the sub-shader carrying
                // the same value, and an object without the tag or without a match is left out.
                subShader = 0;
                if (output.hasReplacementTag)
                {
                    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
                    const int value = runtime ? runtime->GetTag(output.replacementTagID, true) : -1;
                    if (value < 0)
                        continue;
                    subShader = replacement->FindSubShaderWithTag(output.replacementTagID, value);
                    if (subShader < 0)
                        continue;
                }
            }
            // The cached queue ignores replacement. It is worked out again here because the
            // sub-shader can differ from one object to the next.
            if (replacement)
                queue = QueueFor(*material, shader, replacement, subShader);
            // 2500 is still opaque and 2501 is the first transparent queue.
            RenderQueueList& list = queue > 2500 ? m_Transparent : m_Opaque;
            // With a replacement the entry takes the replacement's shader but keeps the renderer's
            // own material. The node's address and index hold only while visibleNodes is not
            // changed.
            list.push_back(RenderQueueEntry{
                .material = material,
                .queue = static_cast<int16_t>(queue),
                .subsetIndex = static_cast<uint16_t>(renderer.GetSubsetIndex(i)),
                .subShaderIndex = static_cast<int16_t>(subShader),
                .materialIndex = static_cast<uint16_t>(i),
                .lightmapIndex = lightmapIndex,
                .distanceSortingOrder = distanceSortingOrder,
                .staticBatchKey = staticKey,
                .sortDistance = sortDistance,
                .viewDepth = -z,
                .visibleNode = &node,
                .nodeIndex = static_cast<int32_t>(n),
                .shader = replacement ? replacement : shader,
                .sortingKey = sortingKey,
                .batchable = batchable,
                .propertyBlockHash = propertyBlockHash,
                .rendererType = rendererType,
            });
        }
    }
}

// Draws one camera from its cull output. The phases build on one another: each draws over what the
// last one left in the target, so their order cannot be changed freely.
void CameraRenderLoop::Run(int renderingPath, CameraCullOutput& output)
{
    m_CullOutput = &output;
    GfxDevice& device = CurrentGfxDevice();
    const bool wireframe = device.GetWireframe();
    // The destructor puts the wireframe state back however Run is left, whatever the passes and
    // hooks set in between.
    struct RestoreWireframe
    {
        GfxDevice& device;
        bool value;
        ~RestoreWireframe() { device.SetWireframe(value); }
    } restore{device, wireframe};

    BuildRenderLists(output);

    // The opaque list through the path's loop, which clears the target first (the light
    // pre-pass clears in its passes and leaves what it cannot draw to the forward loop).
    // The sky follows the opaque phase, written in the colour space's encoding.
    const int path = DrawingRenderPath(renderingPath);
    const bool vertexLit = path == kRenderPathVertex;
    const bool linear = GetActiveColorSpace() == 1;
    // The range must be set before a path loop makes its hook cursor, which copies it. The end is
    // exclusive, so the two phases meet at kOpaqueQueueEnd without sharing a queue.
    m_QueueRangeStart = 0;
    m_QueueRangeEnd = kOpaqueQueueEnd;
    // Declared outside the branch because the transparent phase reads its depth textures at the
    // end.
    PrePassResult prePass;
    if (path == kRenderPathPrePass)
    {
        m_PrePassRemainder.clear();
        PrePassRenderLoop::Run(*this, m_Opaque, m_PrePassRemainder, prePass, output.visibleLights, linear);
        if (!m_PrePassRemainder.empty())
        {
            // The second flag is false, unlike in the plain forward path below, so these objects
            // are drawn over the pre-pass result instead of a freshly cleared target.
            RunForwardRenderLoop(*this, m_PrePassRemainder, true, false, true, prePass.collectedShadows);
            AddObjectsToDepthTextures(prePass.depthTexture, prePass.depthNormalsTexture, m_PrePassRemainder,
                                      prePass.depthIsOwnTarget, true, true);
        }
        m_PrePassRemainder.clear();
    }
    else if (vertexLit)
        VertexLitRenderLoop::Run(*this, m_Opaque, true, true);
    else
        RunForwardRenderLoop(*this, m_Opaque, true, true);

    device.SetSRGBWrite(linear);
    m_Camera.RenderSkybox();
    // Switched off in either colour space, so the filters and the transparent loop do not inherit
    // the sky's setting.
    device.SetSRGBWrite(false);

    // Has to come before the transparent objects: these filters work on the opaque objects and the
    // sky alone. It can also change the camera's current target for what follows.
    RunImageFilters(m_Camera.GetTargetTexture(), true);

    m_QueueRangeStart = kOpaqueQueueEnd;
    m_QueueRangeEnd = kQueueRangeEnd;
    // The light pre-pass has no transparent phase of its own, so its transparent objects go
    // through the forward loop too. Neither loop clears the target here.
    if (vertexLit)
        VertexLitRenderLoop::Run(*this, m_Transparent, false, false);
    else
        RunForwardRenderLoop(*this, m_Transparent, false, false);
    AddObjectsToDepthTextures(prePass.depthTexture, prePass.depthNormalsTexture, m_Transparent,
                              prePass.depthIsOwnTarget, false, false);
    m_CullOutput = nullptr;
}

// Hands the texture over until ReleaseTemporaryTextures returns it to the pool, so the caller must
// not release it as well. Null is ignored.
void CameraRenderLoop::AddTemporaryTexture(RenderTexture* texture)
{
    if (texture)
        m_TemporaryTextures.push_back(texture);
}

// Draws the list again with depth shaders into the camera's existing depth textures, then sets the
// camera up again. Without a depth texture nothing happens, even if a depth-normals texture is
// given.
void CameraRenderLoop::AddObjectsToDepthTextures(RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                                 const RenderQueueList& list, bool depthIsOwnTarget, bool opaque,
                                                 bool first)
{
    if (!depthTexture || list.empty())
        return;
    // Later calls come after the after-opaque filters, which may have moved the camera to another
    // target, and say so in the restore flags.
    const int restoreFlags = first ? kRenderFlagFullSetup : kRenderFlagFullSetup | kRenderFlagAfterOpaqueTarget;
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderTexture* current = m_Camera.GetCurrentTargetTexture();
    RenderSurfaceHandle currentDepth = current ? current->GetDepthSurface() : nullptr;
    // Bit 1 of the mode asks for depth and bit 2 for depth and normals; a mode of 3 runs both
    // blocks. Opaque lists skip this first block and reach only the second.
    if (!opaque && caps.hasNativeDepthTexture && (m_Camera.GetDepthTextureMode() & 1))
        if (Shader* shader = FindCameraDepthShader("Hidden/Camera-DepthTexture", "Camera-DepthTexture.shader"))
        {
            if (depthIsOwnTarget)
                RenderTexture::SetActive(depthTexture, 0, -1);
            else
            {
                // The texture has no depth target of its own here, so its colour surface is paired
                // with the depth buffer the camera is using.
                RenderSurfaceHandle color = depthTexture->GetColorSurface();
                SetActiveRenderTargets(1, &color, currentDepth, depthTexture, 0, -1, 0);
            }
            RenderListWithReplacement(list, shader, "RenderType");
            // The active target was replaced above, so the camera's own target and state must be
            // set again before anything else is drawn.
            m_Camera.SetupRender(restoreFlags);
        }
    if (depthNormalsTexture && (m_Camera.GetDepthTextureMode() & 2))
        if (Shader* shader =
                FindCameraDepthShader("Hidden/Camera-DepthNormalTexture", "Camera-DepthNormalTexture.shader"))
        {
            RenderSurfaceHandle color = depthNormalsTexture->GetColorSurface();
            SetActiveRenderTargets(1, &color, currentDepth, depthNormalsTexture, 0, -1, 0);
            RenderListWithReplacement(list, shader, "RenderType");
            m_Camera.SetupRender(restoreFlags);
        }
}

// Runs the filters either on the texture the camera already draws into or on a copy grabbed from
// its target.
void CameraRenderLoop::RunImageFilters(RenderTexture* target, bool afterOpaqueOnly)
{
    const bool force = m_Camera.ForceIntoTexture();
    const bool grabbed = !m_ImageFilters.IsEmpty() && m_Camera.NeedsScreenGrab(force);
    if (grabbed)
    {
        // In the after-opaque phase a grab is made only when a filter of that phase exists;
        // otherwise the pointer stays null and the copy is skipped.
        RenderTexture* into = afterOpaqueOnly
                                  ? (m_ImageFilters.HasAfterOpaqueFilters() ? m_ImageFilters.GetFirstTexture() : nullptr)
                                  : m_ImageFilters.GetCameraTexture(force, 1);
        if (into)
        {
            CurrentGfxDevice().MarkRestoreExpectedOnActiveTargets(); // the grab reads the target
            const RectInt rect = RectfToPixelRect(m_Camera.GetPixelRect(false));
            // The copy is limited to the smaller of texture and rectangle: a 512-wide texture and
            // a 1024-wide rectangle copy 512 pixels.
            into->GrabPixels(rect.x, rect.y, std::min(into->GetWidth(), rect.width),
                             std::min(into->GetHeight(), rect.height));
            into->CorrectVerticalTexelSize(false);
        }
    }
    m_ImageFilters.Run(target, force, afterOpaqueOnly, grabbed, m_Camera.UsesHDR());
    // Without a grab, rendering goes on in the filters' texture. The transparent phase draws
    // there, and AddObjectsToDepthTextures takes its depth surface from it.
    if (afterOpaqueOnly && !grabbed)
        m_Camera.SetCurrentTargetTexture(m_ImageFilters.GetCameraTexture(force, 0));
}

// To be called once nothing reads the borrowed textures any more. Clearing the list keeps a second
// call from releasing them twice; if the pool is already gone, the list is simply dropped.
void CameraRenderLoop::ReleaseTemporaryTextures()
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        for (RenderTexture* texture : m_TemporaryTextures)
            pool->Release(texture);
    m_TemporaryTextures.clear();
    ReleaseGrabTextures();
}

// Copies the queue range Run has set for the phase, so a cursor serves one phase only. Without a
// registry it has no hooks and its calls do nothing but record the queue.
RenderQueueHookCursor::RenderQueueHookCursor(const CameraRenderLoop& loop, const CameraCullOutput& output)
    : m_Hooks(nullptr), m_Output(output), m_RangeStart(loop.GetQueueRangeStart()), m_RangeEnd(loop.GetQueueRangeEnd()),
      m_LastQueue(loop.GetQueueRangeStart())
{
    CameraRegistry* registry = GetCameraRegistryPtr();
    if (registry)
    {
        m_Hooks = &registry->GetRenderQueueHooks();
        m_Next = m_Hooks->begin();
    }
}

// Meant to be called with rising queues. The cursor only moves forward, so each entry is called
// once: with hooks at 1000 and 2000 in a range from 0, RunUpTo(1500) calls the first,
// RunUpTo(2000) the second, and repeating 2000 calls none.
void RenderQueueHookCursor::RunUpTo(int queue)
{
    if (m_Hooks)
    {
        // Hooks keyed below the phase's range belong to another phase.
        while (m_Next != m_Hooks->end() && m_Next->first < m_RangeStart)
            ++m_Next;
        while (m_Next != m_Hooks->end() && m_Next->first <= queue)
        {
            RenderQueueHook* hook = m_Next->second;
            // Moves on before the call, so a callback may erase the entry being called without
            // invalidating the cursor. The entry m_Next now names has to stay registered.
            ++m_Next;
            hook->RenderQueueHookCallback(m_Output);
        }
    }
    m_LastQueue = queue;
}

// Calls the hooks left over after the last drawn queue, up to but not including the range's end.
void RenderQueueHookCursor::Finish()
{
    if (!m_Hooks)
        return;
    // Skipped again here because a phase with nothing to draw may reach this point without any
    // RunUpTo.
    while (m_Next != m_Hooks->end() && m_Next->first < m_RangeStart)
        ++m_Next;
    while (m_Next != m_Hooks->end() && m_Next->first < m_RangeEnd)
    {
        RenderQueueHook* hook = m_Next->second;
        ++m_Next;
        hook->RenderQueueHookCallback(m_Output);
    }
}

namespace
{
// Kept by RegisterRenderLoopKeywords; -1 before it ran.
int s_LODFadeKeyword = -1;
} // namespace

// Until this has run, SetObjectScaleAndLODFade leaves the keyword alone.
void RegisterRenderLoopKeywords()
{
    s_LODFadeKeyword = GetShaderKeywordIndex("ENABLE_LOD_FADE");
}

// Sets the scale and fade of the object about to be drawn. The values and the global keyword stay
// in force until the next call, so an object drawn without one inherits those of its predecessor.
void SetObjectScaleAndLODFade(GfxDevice& device, float lodFade, float inverseScale)
{
    device.SetBuiltinScale(inverseScale);
    device.GetBuiltinParamValues().SetScaleLODFade(lodFade);
    if (s_LODFadeKeyword < 0)
        return;
    // An exact comparison: only this very value switches the fade variant off, while 0.5 and 1.0
    // both switch it on.
    if (lodFade == 0.999f)
        g_GlobalShaderKeywords.Disable(s_LODFadeKeyword);
    else
        g_GlobalShaderKeywords.Enable(s_LODFadeKeyword);
}
