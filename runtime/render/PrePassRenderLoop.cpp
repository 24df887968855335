// The light pre-pass path: base pass (normals, depth, stencil marks), the depth texture
// by device kind, lighting (PrePassLighting.cpp), final pass, depth-normals.
#include "runtime/render/PrePassRenderLoop.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/math/Color.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/BaseRenderer.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/ReplacementRendering.h"
#include "runtime/render/lighting/LightProbes.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/render/lighting/LightSetup.h"
#include "runtime/render/shadows/ShadowCulling.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "runtime/shaders/ShaderPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kHideAndDontSave = 13;
constexpr int kPointFilter = 0;

void SetBuiltinVector(GfxDevice& device, const char* name, const float v[4])
{
    int index = -1;
    if (FindBuiltinVector(name, index))
        device.GetBuiltinParamValues().SetVector(index, v[0], v[1], v[2], v[3]);
}

bool IsGLES2(const GfxDevice& device)
{
    const int renderer = device.GetRenderer();
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt;
}

// A temporary of the camera's pixel size, recorded for release at the end of the
// camera render.
RenderTexture* TakeTemporary(CameraRenderLoop& loop, int depthFormat, int colorFormat)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (!pool)
        return nullptr;
    RenderTexture* texture = pool->GetTemporary(-1, -1, depthFormat, colorFormat, 0, kRTReadWriteLinear, 1);
    if (!texture)
        return nullptr;
    // Point filtering makes a pass of the same size read exact texels and not a blend of
    // neighbouring normals or depths.
    texture->SetFilterMode(kPointFilter);
    if (!texture->IsCreated())
        texture->Create();
    // From here the loop sees to the release; a caller that gave the texture back itself would
    // release it twice.
    loop.AddTemporaryTexture(texture);
    return texture;
}

// A built-in hidden shader by name, else the built-in resource file's row.
Shader* FindHiddenShader(const char* name, const char* resourceName)
{
    // A shader that exists but is not supported counts as missing, so callers need to test only
    // for null.
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader(name);
    if (!shader)
        shader = dynamic_cast<Shader*>(GetBuiltinResourceStore().GetResource(Shader::kClassID, resourceName));
    return shader && shader->IsSupported() ? shader : nullptr;
}

// The combine material of the depth-normals texture, made once; remade only when its
// shader went (the built-in resources unloaded).
Vanta::Material* CombineDepthNormalsMaterial()
{
    // Ids are kept because an unloaded object's id resolves to null where a pointer would dangle.
    // A null result makes Run skip the depth-normals texture.
    static InstanceID materialID = 0, shaderID = 0;
    auto* material = dynamic_cast<Vanta::Material*>(Object::FindByInstanceID(materialID));
    if (material && Object::FindByInstanceID(shaderID))
        return material;
    materialID = 0;
    Shader* shader = FindHiddenShader("Hidden/Internal-CombineDepthNormals", "Internal-CombineDepthNormals.shader");
    if (!shader)
        return nullptr;
    material = Vanta::Material::CreateWithShader(shader, kHideAndDontSave);
    materialID = material ? material->GetInstanceID() : 0;
    shaderID = shader->GetInstanceID();
    return material;
}

// Without render settings the ambient is black with alpha 0.
ColorRGBAf AmbientInColorSpace(bool linear)
{
    ColorRGBAf ambient(0, 0, 0, 0);
    if (const RenderSettings* settings = GetRenderSettings())
        ambient = settings->GetAmbientLight();
    return linear ? GammaToLinearSpace(ambient) : ambient;
}

// Turns -1 and any index out of range into null, so the result of PrePassSubShader can be passed
// in unchecked. For the base and final pass null means that the object is not drawn by this path.
const ShaderLang::SubShader* SubShaderOf(Shader* shader, int index)
{
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    if (!runtime || index < 0 || index >= static_cast<int>(runtime->GetSubShaders().Size()))
        return nullptr;
    return runtime->GetSubShaders()[static_cast<uint32_t>(index)];
}

// The result is 0 for equal values, which lets ComparePrePassEntries go on to its next key.
template <class T>
int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The working state of one run.
struct PrePassState
{
    // The loop and the list belong to the caller of Run. The batch is shared by the base and the
    // final pass, and each of them flushes it before it ends.
    CameraRenderLoop& loop;
    RenderQueueList& list;
    BatchRenderer batch;
};

// Which draws of the base and final passes share one set-up.
struct CachedPassState
{
    int transformType = -1;
    const Vanta::Material* material = nullptr;
    const Shader* shader = nullptr;
    // Starts at -1, an index SubShaderOf rejects, so the first drawn entry cannot match and gets a
    // full set-up.
    int subShaderIndex = -1;
    float inverseScale = 0.0f;
    float lodFade = 0.0f;
    uint32_t propertyBlockHash = 0;
    int lightmapIndex = -1;
    float lightmapScaleOffset[4] = {};
    // A pass other than this one forces a flush and a new set-up. In the base pass a changed
    // stencil reference does so too.
    int lastPass = -1;
    int lastStencilRef = 0;
    // Counts the matching entries in a row. A set-up is reused only above 1: in a run of four
    // equal entries the counts are 0, 1, 2, 3, so the first two set the pass up and the last two
    // reuse it.
    int repeat = 0;
};

// Draws the objects that have a pre-pass sub-shader into a normals texture over the camera's depth
// and leaves the stencil marks the lighting tests. The other entries go to the remainder in list
// order. When no normals texture is to be had, the result is null and both the remainder and the
// bounds are untouched.
RenderTexture* RenderBasePass(PrePassState& state, RenderTexture* cameraTarget, const LayerStencilBits& bits,
                              RenderQueueList& remainder, PrePassReceiverBounds& receiverBounds)
{
    CameraRenderLoop& loop = state.loop;
    Camera& camera = loop.GetCamera();
    const CameraCullOutput& output = *loop.GetCullOutput();
    GfxDevice& device = CurrentGfxDevice();
    const float shadowDistance = output.shadowCulling.shadowDistance;

    device.SetNormalizationBackface(0, false);
    StencilStateDesc stencilDesc;
    stencilDesc.stencilEnable = 1;
    stencilDesc.readMask = 0xFF;
    stencilDesc.writeMask = kPrePassStencilBaseWriteMask;
    // The test passes for whatever the pixel held and the reference replaces it, so the last
    // surface to win the depth test decides the mark. The write mask limits the bits that change.
    stencilDesc.stencilFuncFront = stencilDesc.stencilFuncBack = kFuncAlways;
    stencilDesc.stencilPassOpFront = stencilDesc.stencilPassOpBack = kStencilOpReplace;
    const DeviceStencilState* stencil = device.CreateStencilState(stencilDesc);

    RenderTexture* normals = TakeTemporary(loop, kDepthFormatNone, kRTFormatARGB32);
    if (!normals)
        return nullptr;
    // A camera that clears nothing builds on the depth already in its target, so only the normals
    // are cleared then.
    const bool keepDepth = camera.GetClearFlags() == kClearNothing;
    RenderSurfaceHandle color = normals->GetColorSurface();
    SetActiveRenderTargets(1, &color, cameraTarget->GetDepthSurface(), normals, 0, -1, keepDepth ? 4 : 12);
    const float clear[4] = {0, 0, 0, 0};
    ClearRenderTarget(keepDepth ? 1u : 7u, clear, 1.0f, 0);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());

    // Room for one entry in 16 going to the forward loop; the list grows when there are more.
    remainder.reserve(remainder.size() + state.list.size() / 16);
    CachedPassState cached;
    MaterialPropertyRestore restore;
    const VertexChannelMap* channels = nullptr;
    // Probe-lit objects mark the stencil only while the lightmaps are not in dual mode.
    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    const bool probeLitScene = !(lightmapSettings && lightmapSettings->GetLightmapsMode() == kLightmapsModeDual);
    for (const RenderQueueEntry& entry : state.list)
    {
        const VisibleNode& node = *entry.visibleNode;
        BaseRenderer* renderer = node.renderer;
        const int subShader = PrePassSubShader(entry);
        // The bounding box's size counts here too, so a large object whose centre lies beyond the
        // shadow distance can still be within it.
        const bool within = IsWithinShadowDistance(entry.viewDepth, node.transformInfo.worldAABB.m_Extent,
                                                   loop.GetWorldToCamera(), shadowDistance);
        const bool receiver = within && renderer && renderer->GetReceiveShadows();
        const ShaderLang::SubShader* sub = SubShaderOf(entry.shader, subShader);
        if (!sub)
        {
            // Objects left to the forward loop can receive shadows as well, so they widen the
            // bounds handed to the shadow maps although they are not drawn here.
            if (receiver)
                receiverBounds.Encapsulate(node.transformInfo.worldAABB);
            remainder.push_back(entry);
            continue;
        }
        const TransformInfo& transform = node.transformInfo;
        // Only entries with a static batch key can share a set-up. The fade is compared with that
        // of the entry that began the run, since the cached values change only in the else branch:
        // after 0.50, a fade of 0.55 still matches and one of 0.57 does not.
        if (entry.staticBatchKey != 0 && cached.transformType == transform.transformType &&
            cached.material == entry.material && cached.shader == entry.shader &&
            cached.subShaderIndex == subShader && std::fabs(transform.invScale - cached.inverseScale) < 1e-6f &&
            std::fabs(node.lodFade - cached.lodFade) < 0.0625f && cached.propertyBlockHash == entry.propertyBlockHash)
            ++cached.repeat;
        else
        {
            // Draws already queued need the state they were added under, so they go out before
            // anything changes.
            state.batch.Flush();
            cached.material = entry.material;
            cached.transformType = transform.transformType;
            cached.shader = entry.shader;
            cached.subShaderIndex = subShader;
            cached.inverseScale = transform.invScale;
            cached.lodFade = node.lodFade;
            cached.repeat = 0;
        }
        cached.propertyBlockHash = entry.propertyBlockHash;

        SetObjectScaleAndLODFade(device, node.lodFade, transform.invScale);
        const bool probes = probeLitScene && RendererUsesLightProbes(renderer);
        const bool lightmapped = renderer && renderer->IsLightmapped();
        const int stencilRef = PrePassBaseStencilReference(probes || lightmapped, within, node.layer, bits);
        for (int j = 0; j < sub->GetPassCount(); ++j)
        {
            if (sub->GetPass(j)->GetLightMode() != ShaderLang::kLightModePrepassBase)
                continue;
            bool keep = false;
            // The stencil reference is device state, so two entries of one material that differ in
            // layer, lightmapping or shadow range cannot share a batch.
            if (j == cached.lastPass && stencilRef == cached.lastStencilRef)
                keep = cached.repeat > 1;
            else
            {
                state.batch.Flush();
                cached.repeat = 0;
            }
            if (!keep)
            {
                device.SetStencilState(stencil, stencilRef);
                // The renderer's property block is written into the shared material just for
                // SetPassWithShader and taken out by Restore. Otherwise the next object with this
                // material would be drawn with these values.
                if (renderer)
                    ApplyPropertyBlockToMaterial(*renderer, *entry.material, entry.shader, subShader, restore);
                channels = entry.material->SetPassWithShader(j, entry.shader, subShader);
                restore.Restore();
                cached.lastStencilRef = stencilRef;
            }
            if (receiver)
                receiverBounds.Encapsulate(transform.worldAABB);
            if (channels && entry.batchable)
            {
                state.batch.Add(entry.batchable, entry.subsetIndex, channels, transform.worldMatrix.GetPtr(),
                                transform.transformType);
                cached.lastPass = j;
            }
        }
    }
    state.batch.Flush();
    return normals;
}

// Draws the list a second time, now into the camera's target and with the light buffer as input.
// It visits the same entries as the base pass because both choose them through PrePassSubShader
// and SubShaderOf. The light buffer may be null.
void RenderFinalPass(PrePassState& state, RenderTexture* cameraTarget, RenderTexture* lightBuffer, bool hdr,
                     bool linear)
{
    CameraRenderLoop& loop = state.loop;
    Camera& camera = loop.GetCamera();
    GfxDevice& device = CurrentGfxDevice();
    device.SetNormalizationBackface(0, false);
    RenderTexture::SetActive(cameraTarget, 0, -1);
    // Converts on write only for a linear, non-HDR camera whose target is sRGB; having no target
    // counts as sRGB. It is switched off again at the end so that later draws are not converted.
    device.SetSRGBWrite(!hdr && linear && (!cameraTarget || cameraTarget->GetSRGB()));
    camera.Clear(true);

    ShaderLang::PropertySheet* global = ShaderLang::GlobalProperties();
    const FastPropertyName kLightBuffer("_LightBuffer");
    if (global)
    {
        // Black for HDR and white otherwise mean no light, matching PrePassLightBufferClearColor.
        Texture* neutral = lightBuffer ? static_cast<Texture*>(lightBuffer)
                                       : static_cast<Texture*>(hdr ? GetBuiltinBlackTexture() : GetBuiltinWhiteTexture());
        if (neutral)
            global->SetTextureWithPlacement(kLightBuffer, neutral, 1.0f, 1.0f, 0.0f, 0.0f);
    }
    // The keyword is global and may still be set from another camera, so it is switched explicitly
    // in both cases.
    const int hdrKeyword = GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON");
    if (hdr)
        g_GlobalShaderKeywords.Enable(hdrKeyword);
    else
        g_GlobalShaderKeywords.Disable(hdrKeyword);

    const LightmapSettings* lightmaps = GetLightmapSettings();
    const ColorRGBAf ambient = AmbientInColorSpace(linear);
    // 2 * sqrt(pi), the inverse of the constant spherical harmonics function 0.2821. An ambient of
    // 0.2 adds 0.709 to the coefficient, and 0.709 * 0.2821 gives 0.2 again in every direction.
    constexpr float kTwoSqrtPi = 3.5449078f;

    CachedPassState cached;
    MaterialPropertyRestore restore;
    const VertexChannelMap* channels = nullptr;
    for (const RenderQueueEntry& entry : state.list)
    {
        const int subShader = PrePassSubShader(entry);
        const ShaderLang::SubShader* sub = SubShaderOf(entry.shader, subShader);
        if (!sub)
            continue;
        const VisibleNode& node = *entry.visibleNode;
        BaseRenderer* renderer = node.renderer;
        const TransformInfo& transform = node.transformInfo;
        // Entries with a static batch key keep this neutral tiling, so their renderers' own values
        // cannot split a run of equal entries.
        float scaleOffset[4] = {1, 1, 0, 0};
        if (renderer && entry.staticBatchKey == 0)
        {
            const Vector4f& tiling = renderer->GetLightmapTilingOffset();
            scaleOffset[0] = tiling.x;
            scaleOffset[1] = tiling.y;
            scaleOffset[2] = tiling.z;
            scaleOffset[3] = tiling.w;
        }
        // Stricter than the base pass: the lightmap index and tiling must match as well, since
        // they are part of the set-up here, and the fades must agree to within 1e-6.
        if (entry.staticBatchKey != 0 && cached.transformType == transform.transformType &&
            cached.material == entry.material && cached.shader == entry.shader &&
            cached.subShaderIndex == subShader && cached.lightmapIndex == entry.lightmapIndex &&
            std::memcmp(cached.lightmapScaleOffset, scaleOffset, sizeof scaleOffset) == 0 &&
            std::fabs(transform.invScale - cached.inverseScale) < 1e-6f &&
            std::fabs(node.lodFade - cached.lodFade) < 1e-6f && cached.propertyBlockHash == entry.propertyBlockHash)
            ++cached.repeat;
        else
        {
            state.batch.Flush();
            cached.material = entry.material;
            cached.transformType = transform.transformType;
            cached.shader = entry.shader;
            cached.subShaderIndex = subShader;
            cached.lightmapIndex = entry.lightmapIndex;
            std::memcpy(cached.lightmapScaleOffset, scaleOffset, sizeof scaleOffset);
            cached.inverseScale = transform.invScale;
            cached.lodFade = node.lodFade;
            cached.repeat = 0;
        }
        cached.propertyBlockHash = entry.propertyBlockHash;

        SetObjectScaleAndLODFade(device, node.lodFade, transform.invScale);
        for (int j = 0; j < sub->GetPassCount(); ++j)
        {
            if (sub->GetPass(j)->GetLightMode() != ShaderLang::kLightModePrepassFinal)
                continue;
            bool keep = false;
            // No stencil reference is compared, as this pass sets none.
            if (j == cached.lastPass)
                keep = cached.repeat > 1;
            else
            {
                state.batch.Flush();
                cached.repeat = 0;
            }
            if (!keep)
            {
                SetupObjectLightmap(lightmaps, entry.lightmapIndex,
                                    Vector4f(scaleOffset[0], scaleOffset[1], scaleOffset[2], scaleOffset[3]), false);
                // The ambient is added after the probe call, so it sits on top of whatever that
                // call wrote into the array.
                float sh[27] = {};
                GetRendererProbeSH(renderer, transform.worldAABB.m_Center, sh);
                sh[0] += ambient.r * kTwoSqrtPi;
                sh[1] += ambient.g * kTwoSqrtPi;
                sh[2] += ambient.b * kTwoSqrtPi;
                SetSHConstants(device, sh);
                if (renderer)
                    ApplyPropertyBlockToMaterial(*renderer, *entry.material, entry.shader, subShader, restore);
                channels = entry.material->SetPassWithShader(j, entry.shader, subShader);
                restore.Restore();
            }
            if (channels && entry.batchable)
                state.batch.Add(entry.batchable, entry.subsetIndex, channels, transform.worldMatrix.GetPtr(),
                                transform.transformType);
            cached.lastPass = j;
        }
    }
    state.batch.Flush();
    device.SetSRGBWrite(false);
}

// The GLES2 depth texture: the pre-pass objects drawn once more into a depth texture of
// their own.
RenderTexture* RenderDepthOnGLES2(PrePassState& state)
{
    // Uses the objects' base passes again, drawn one by one without the batch renderer. Without a
    // texture the result is null and Run goes on with a depth texture id of 0.
    CameraRenderLoop& loop = state.loop;
    GfxDevice& device = CurrentGfxDevice();
    RenderTexture* depth = TakeTemporary(loop, kDepthFormat24, kRTFormatDepth);
    if (!depth)
        return nullptr;
    RenderTexture::SetActive(depth, 0, -1);
    const float clear[4] = {0, 0, 0, 0};
    ClearRenderTarget(7, clear, 1.0f, 0);
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    MaterialPropertyRestore restore;
    for (const RenderQueueEntry& entry : state.list)
    {
        ShaderLangShader* runtime = entry.shader ? entry.shader->GetRuntime() : nullptr;
        // Entries without a sub-shader for path 3 are left out; Run draws the forward objects'
        // depth itself where it is needed.
        const int subShader = runtime ? runtime->GetPathSubShader(3) : -1;
        const ShaderLang::SubShader* sub = SubShaderOf(entry.shader, subShader);
        BaseRenderer* renderer = entry.visibleNode->renderer;
        if (!sub || !renderer)
            continue;
        const TransformInfo& transform = entry.visibleNode->transformInfo;
        SetObjectScaleAndLODFade(device, entry.visibleNode->lodFade, transform.invScale);
        ApplyPropertyBlockToMaterial(*renderer, *entry.material, entry.shader, subShader, restore);
        for (int j = 0; j < sub->GetPassCount(); ++j)
        {
            if (sub->GetPass(j)->GetLightMode() != ShaderLang::kLightModePrepassBase)
                continue;
            const VertexChannelMap* channels = entry.material->SetPassWithShader(j, entry.shader, subShader);
            if (!channels)
                continue;
            SetDeviceWorldMatrix(device, transform.worldMatrix, transform.transformType);
            renderer->Render(entry.subsetIndex, *channels);
        }
        // Placed after the pass loop, so that each pass of the entry still sees the property
        // block.
        restore.Restore();
    }
    return depth;
}
} // namespace

// Gives stencil bits 3, 2, 1 and 0 to the four lowest excluded layers; the other layers stay at
// -1. With excludedLayers 0x120, layer 5 gets bit 3 and layer 8 gets bit 2. The count runs on past
// four, so it tells how many layers are excluded and not how many have a bit.
void BuildLayerStencilBits(LayerStencilBits& out, uint32_t excludedLayers)
{
    out.excludedLayers = excludedLayers;
    std::fill(std::begin(out.bitOfLayer), std::end(out.bitOfLayer), -1);
    out.count = 0;
    int next = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        if (!(excludedLayers & (1u << layer)))
            continue;
        if (out.count < 4)
            out.bitOfLayer[layer] = next--;
        ++out.count;
    }
}

// Returns the layers that at least one enabled light leaves out. Masks 0xFFFFFFFF and 0xFFFFFEFF
// combine to 0xFFFFFEFF, and the complement 0x100 names layer 8. A mask of 0 would turn every
// layer into an excluded one, so such a light is ignored. Without lights the result is 0.
uint32_t ComputeLightExcludedLayers()
{
    const LightRegistry* registry = GetLightRegistryPtr();
    if (!registry)
        return 0;
    uint32_t all = ~0u;
    registry->ForEach([&](Light& light) {
        if (light.GetEnabled() && light.GetCullingMask() != 0)
            all &= light.GetCullingMask();
    });
    return ~all;
}

// Builds the value that RenderLight later compares under its read masks, so a change of meaning
// has to be made in both places. A lightmapped object within shadow distance, on a layer with bit
// 3, gets kPrePassStencilDrawn | 0x08. A layer outside 0 to 31 adds no bit.
int PrePassBaseStencilReference(bool lightmappedOrProbeLit, bool withinShadowDistance, int layer,
                                const LayerStencilBits& bits)
{
    int ref = lightmappedOrProbeLit ? kPrePassStencilDrawn : kPrePassStencilDrawn | kPrePassStencilNotLightmapped;
    if (!withinShadowDistance)
        ref |= kPrePassStencilBeyondShadows;
    if (layer >= 0 && layer < 32 && bits.bitOfLayer[layer] >= 0)
        ref |= 1 << bits.bitOfLayer[layer];
    return ref;
}

// True when the nearest part of the box is within the distance. At view depth 55 with a shadow
// distance of 50, a box that reaches 10 units along the view direction starts at 45 and counts as
// within; one that reaches 3 starts at 52 and does not.
bool IsWithinShadowDistance(float viewDepth, const Vector3f& extent, const Matrix4x4f& worldToCamera,
                            float shadowDistance)
{
    if (viewDepth <= shadowDistance)
        return true;
    const float* m = worldToCamera.GetPtr();
    // Elements 2, 6 and 10 form the z row of a column-major matrix. The absolute values add up the
    // extents' shares along the view direction, whichever way the box is turned.
    const float reach = std::fabs(m[2]) * extent.x + std::fabs(m[6]) * extent.y + std::fabs(m[10]) * extent.z;
    return viewDepth - reach <= shadowDistance;
}

// Must stay a strict weak order for std::sort. Sorting layer, sorting order and queue come first,
// then the keys that cost a new set-up, and distance decides only among entries equal in all of
// these.
bool ComparePrePassEntries(const RenderQueueEntry& a, const RenderQueueEntry& b)
{
    if (int c = Compare<int16_t>(a.SortingLayerPosition(), b.SortingLayerPosition()))
        return c < 0;
    if (int c = Compare<int16_t>(a.SortingOrder(), b.SortingOrder()))
        return c < 0;
    if (int c = Compare<int16_t>(a.queue, b.queue))
        return c < 0;
    // Compared as unsigned, so an index of -1 becomes 0xFFFFFFFF and sorts after the real
    // lightmaps.
    if (int c = Compare<uint32_t>(a.lightmapIndex, b.lightmapIndex))
        return c < 0;
    // The arguments are swapped on purpose: larger keys come first, and entries of one static
    // batch end up next to each other, where the passes can share a set-up.
    if (int c = Compare<int32_t>(b.staticBatchKey, a.staticBatchKey))
        return c < 0;
    // Instance ids are compared and not pointers, so the order does not depend on where the
    // materials lie in memory.
    if (a.material != b.material)
        if (int c = Compare<int32_t>(a.material ? a.material->GetInstanceID() : 0,
                                     b.material ? b.material->GetInstanceID() : 0))
            return c < 0;
    // Nearest first: the larger distance key. A NaN distance compares equal.
    if (a.sortDistance > b.sortDistance)
        return true;
    if (a.sortDistance < b.sortDistance)
        return false;
    if (a.sortDistance == b.sortDistance)
        return a.distanceSortingOrder > b.distanceSortingOrder;
    // Reached only with a NaN distance, which Run has replaced before it sorts.
    return false;
}

// An index already chosen for the entry wins; -1 means none, and the shader is asked for its path
// 3 sub-shader. If that is -1 too, the base pass hands the object to the forward loop.
int PrePassSubShader(const RenderQueueEntry& entry)
{
    if (entry.subShaderIndex != -1)
        return entry.subShaderIndex;
    ShaderLangShader* runtime = entry.shader ? entry.shader->GetRuntime() : nullptr;
    return runtime ? runtime->GetPathSubShader(3) : -1;
}

// The order of the steps is fixed: the base pass writes normals, depth and stencil marks, the
// lighting reads them, and the final pass reads the light buffer. What this path does not draw
// ends up in the remainder for the forward loop; on an early return that is the whole list, and
// the result stays empty.
void PrePassRenderLoop::Run(CameraRenderLoop& loop, RenderQueueList& list, RenderQueueList& remainder,
                            PrePassResult& result, const VisibleLightList& activeLights, bool linear)
{
    result = PrePassResult{};
    Camera& camera = loop.GetCamera();
    GfxDevice& device = CurrentGfxDevice();
    PrePassState state{loop, list, {}};

    // A NaN distance would break the strict order the sort relies on: such entries go last.
    for (RenderQueueEntry& entry : list)
        if (entry.sortDistance != entry.sortDistance)
            entry.sortDistance = -__builtin_huge_valf();
    // Sorted once for the base and the final pass, which both depend on entries with equal set-ups
    // lying side by side.
    std::sort(list.begin(), list.end(), &ComparePrePassEntries);

    float fade[4], fadeCenter[4];
    // The fade values serve twice: as a built-in parameter from here on, and through the lighting
    // inputs for each light's draws.
    CalculateLightShadowFade(camera, 1.0f, fade, fadeCenter);
    SetBuiltinVector(device, "vanta_LightmapFade", fade);
    SetBuiltinVector(device, "vanta_ShadowFadeCenterAndType", fadeCenter);
    const ColorRGBAf ambient = AmbientInColorSpace(linear);
    const float ambientValue[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
    SetBuiltinVector(device, "vanta_Ambient", ambientValue);

    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    if (cameraTarget && !cameraTarget->IsCreated())
        cameraTarget->Create();
    if (!cameraTarget || !cameraTarget->IsCreated())
    {
        // Nothing to draw the path into (render textures unusable): the camera clears as
        // the forward path would and the forward loop draws every object.
        device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
        camera.Clear(false);
        remainder.insert(remainder.end(), list.begin(), list.end());
        return;
    }

    LayerStencilBits layerBits;
    // Has to be settled before the base pass, which writes these layer bits into the stencil; the
    // lighting then reads the same table.
    BuildLayerStencilBits(layerBits, ComputeLightExcludedLayers());

    // The switch is off from the base pass to the end of the lighting, which set stencil states of
    // their own. Its former value has to come back on every way out: before the final pass, and in
    // the early return below.
    const bool stencilAllowed = ShaderLang::IsRenderLoopStencilEnabled();
    ShaderLang::SetRenderLoopStencilEnabled(false);
    PrePassReceiverBounds receiverBounds;
    RenderTexture* normals = RenderBasePass(state, cameraTarget, layerBits, remainder, receiverBounds);
    if (!normals)
    {
        ShaderLang::SetRenderLoopStencilEnabled(stencilAllowed);
        device.SetStencilState(device.CreateStencilState(StencilStateDesc{}), 0);
        // No normals texture: the forward loop draws every object into the cleared target.
        RenderTexture::SetActive(cameraTarget, 0, -1);
        camera.Clear(false);
        remainder.clear();
        remainder.insert(remainder.end(), list.begin(), list.end());
        return;
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    // Stays 0 when GLES2 gets no depth target, and RenderPrePassLighting then does not bind a
    // depth texture.
    TextureID depthID = 0;
    // The surfaces the forward objects' depth is drawn into below: the normals over the camera's
    // depth, or on GLES2 the separate depth target.
    RenderSurfaceHandle depthColor = normals->GetColorSurface();
    RenderSurfaceHandle depthSurface = cameraTarget->GetDepthSurface();
    if (IsGLES2(device))
    {
        if (RenderTexture* depth = RenderDepthOnGLES2(state))
        {
            result.depthTexture = depth;
            result.depthIsOwnTarget = true;
            depthID = depth->GetTextureID();
            depthColor = depth->GetColorSurface();
            depthSurface = depth->GetDepthSurface();
        }
    }
    else
    {
        result.depthTexture = cameraTarget;
        depthID = cameraTarget->GetTextureID();
    }

    // The forward objects' depth, where shadows or the camera's depth texture need it.
    const bool mainShadowed = activeLights.hasMainLight && activeLights.Size() > 0 && activeLights[0].light &&
                              activeLights[0].light->GetType() == kLightDirectional &&
                              activeLights[0].light->GetShadowType() != 0;
    const bool wantsDepth = (camera.GetDepthTextureMode() & 1) != 0;
    if (caps.hasNativeDepthTexture && !remainder.empty() && (mainShadowed || wantsDepth))
        if (Shader* depthShader = FindCameraDepthShader("Hidden/Camera-DepthTexture", "Camera-DepthTexture.shader"))
        {
            RenderQueueList receivers;
            // A camera that asks for its depth texture needs all forward objects in it. If only
            // the main light's shadows need the depth, the objects that receive shadows and have a
            // sub-shader for path 2 are enough.
            if (!wantsDepth)
            {
                receivers.reserve(remainder.size() / 4);
                for (const RenderQueueEntry& entry : remainder)
                {
                    ShaderLangShader* runtime = entry.shader ? entry.shader->GetRuntime() : nullptr;
                    if (entry.visibleNode->renderer && entry.visibleNode->renderer->GetReceiveShadows() && runtime &&
                        runtime->GetPathSubShader(2) >= 0)
                        receivers.push_back(entry);
                }
            }
            const RenderQueueList& drawn = wantsDepth ? remainder : receivers;
            if (!drawn.empty())
            {
                SetActiveRenderTargets(1, &depthColor, depthSurface, result.depthIsOwnTarget ? result.depthTexture : normals,
                                       0, -1, 0);
                RenderListWithReplacement(drawn, depthShader, "RenderType");
            }
        }

    // OpenGL ES 3.0 leaves it undefined to sample a texture that is also the bound depth
    // attachment, and the lighting tests the camera's depth while reading it. It therefore gets a
    // copy, taken after the forward objects' depth was added. Without a texture for the copy, the
    // camera target's id stays in use.
    if (device.GetRenderer() == kGfxRendererOpenGLES30)
    {
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        RenderTexture* depth = pool ? pool->GetTemporary(-1, -1, cameraTarget->GetDepthFormat(), kRTFormatDepth, 0,
                                                         kRTReadWriteLinear, 1)
                                    : nullptr;
        if (depth)
        {
            depth->SetFilterMode(kPointFilter);
            if (!depth->IsCreated())
                depth->Create();
            loop.AddTemporaryTexture(depth);
            device.ResolveDepthIntoTexture(depth->GetColorSurface(), depth->GetDepthSurface());
            result.depthTexture = depth;
            result.depthIsOwnTarget = true;
            depthID = depth->GetTextureID();
        }
    }

    PrePassLightingInputs inputs;
    inputs.loop = &loop;
    inputs.cameraTarget = cameraTarget;
    inputs.depthTextureID = depthID;
    inputs.normals = normals;
    std::copy(fade, fade + 4, inputs.fade);
    // Points to a local of this call, so the inputs must not be kept beyond it.
    inputs.layerBits = &layerBits;
    inputs.receiverBounds = receiverBounds;
    inputs.hdr = camera.UsesHDR();
    inputs.linear = linear;
    RenderTexture* lightBuffer = RenderPrePassLighting(inputs, activeLights, result.collectedShadows);

    ShaderLang::SetRenderLoopStencilEnabled(stencilAllowed);
    RenderFinalPass(state, cameraTarget, lightBuffer, inputs.hdr, linear);

    // A missing material or texture just skips this step, and result.depthNormalsTexture then
    // stays empty.
    if ((camera.GetDepthTextureMode() & 2) != 0)
        if (Vanta::Material* combine = CombineDepthNormalsMaterial())
            if (RenderTexture* depthNormals = TakeTemporary(loop, kDepthFormatNone, kRTFormatARGB32))
            {
                RenderTexture::SetActive(depthNormals, 0, -1);
                const float flat[4] = {0.5f, 0.5f, 1.0f, 1.0f};
                ClearRenderTarget(1, flat, 1.0f, 0);
                BlitMaterial(nullptr, depthNormals, combine, 0, false);
                if (ShaderLang::PropertySheet* global = ShaderLang::GlobalProperties())
                    global->SetTexture(FastPropertyName("_CameraDepthNormalsTexture"), depthNormals);
                result.depthNormalsTexture = depthNormals;
                // The clear and the blit worked on the new texture; drawing after this goes on in
                // the camera's target.
                RenderTexture::SetActive(cameraTarget, 0, -1);
            }

    // Leaves the camera's view on the device for the drawing that follows, whatever the steps
    // above have set.
    device.SetViewMatrix(loop.GetWorldToCamera().GetPtr());
    device.SetNormalizationBackface(0, false);
}
