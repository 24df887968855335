// Drawing one culled camera: the target, viewport, matrices and built-in camera values,
// the render loop between "OnPreRender" and "OnPostRender", the GUI layer; the clear the
// loops ask for; renders on demand (with or without a replacement shader) and in stereo.
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"

#include "runtime/assets/QualitySettings.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/GUILayer.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/CameraRenderLoop.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/render/LensFlare.h"
#include "runtime/render/ReplacementRendering.h"
#include "runtime/assets/BuiltinResources.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/shaders/GrabPass.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kLinearColorSpaceValue = 1;
// Index into the caps table of supported render texture formats; UpdateDepthTextures draws no
// depth texture when that entry is off.
constexpr int kDepthRenderTextureFormat = 1;


// The clear mask of a clear-flags value: bit 0 colour, 1 depth, 2 stencil.
uint32_t ClearMaskFor(uint32_t clearFlags)
{
    // Skybox and solid colour clear all three buffers (1 + 2 + 4 = 7), depth-only leaves the
    // colour alone (2 + 4 = 6), and an unknown value is treated as a full clear.
    switch (clearFlags)
    {
        case kClearSkybox:
        case kClearSolidColor: return 7;
        case kClearDepthOnly: return 6;
        case kClearNothing: return 0;
        default: return 7;
    }
}

// A built-in value's index (-1 for none), looked up once by each caller: the built-in
// tables never change, and a camera sets its values every render.
struct BuiltinVectorSlot
{
    // A failed lookup leaves -1, which the setters below take as "skip", so an unknown name costs
    // nothing and writes nowhere.
    explicit BuiltinVectorSlot(const char* name)
    {
        if (!FindBuiltinVector(name, index))
            index = -1;
    }
    int index = -1;
};

struct BuiltinMatrixSlot
{
    explicit BuiltinMatrixSlot(const char* name)
    {
        if (!FindBuiltinMatrixParam(name, index))
            index = -1;
    }
    int index = -1;
};

void SetBuiltinVector(GfxDevice& device, const BuiltinVectorSlot& slot, float x, float y, float z, float w)
{
    if (slot.index >= 0)
        device.GetBuiltinParamValues().SetVector(slot.index, x, y, z, w);
}

void SetBuiltinMatrix(GfxDevice& device, const BuiltinMatrixSlot& slot, const Matrix4x4f& matrix)
{
    if (slot.index >= 0)
        device.GetBuiltinParamValues().SetMatrix(slot.index, matrix.GetPtr());
}

// Delta times as the shaders see them: at least 0.005, at most 0.2.
float ClampedDelta(float dt)
{
    // The lower bound also keeps the reciprocals in "vanta_DeltaTime" finite: a delta of 0 becomes
    // 0.005 and its reciprocal 200, while a one-second hitch becomes 0.2 and 5.
    return std::min(std::max(dt, 0.005f), 0.2f);
}

// A null surface handle counts as not being the back buffer.
bool IsBackBufferSurface(RenderSurfaceHandle surface)
{
    return surface && surface->backBuffer;
}

// Enabled GUI layer on the camera's game object (class 92).
GUILayer* EnabledGUILayer(Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    if (!gameObject)
        return nullptr;
    auto* layer = dynamic_cast<GUILayer*>(gameObject->FindComponentOfExactClass(GUILayer::kClassID));
    return layer && layer->GetEnabled() ? layer : nullptr;
}
// The clear colours of the two depth textures, which is what a shader reads wherever no object was
// drawn: white for depth, the other for depth-normals.
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kFlatNormal[4] = {0.5f, 0.5f, 1.0f, 1.0f};
} // namespace

// Asks the script mapper first and the built-in resources only when the mapper has no shader of
// that name. A shader the mapper finds but the device does not support gives null; the built-in
// one is not tried in its place.
Shader* FindCameraDepthShader(const char* name, const char* resourceName)
{
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader(name);
    if (!shader)
        shader = dynamic_cast<Shader*>(GetBuiltinResourceStore().GetResource(Shader::kClassID, resourceName));
    return shader && shader->IsSupported() ? shader : nullptr;
}

namespace
{
// One depth texture of the camera: a temporary texture of the camera's pixel size,
// cleared, drawn with the replacement shader by "RenderType", published globally.
void RenderDepthTexture(Camera& camera, const CameraCullOutput& output, RenderTexture*& texture, const char* shaderName,
                        const char* resourceName, int format, const float clearColor[4], const char* propertyName)
{
    Shader* shader = FindCameraDepthShader(shaderName, resourceName);
    if (!shader)
        return;
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (!pool)
        return;
    // The texture of an earlier render goes back before a new one is taken, so the member holds at
    // most one pool texture.
    if (texture)
        pool->Release(texture);
    texture = pool->GetTemporary(-1, -1, kDepthFormat16, format, 0, kRTReadWriteDefault, 1);
    // On failure the member is null, so nothing is released later, and the global property keeps
    // its previous value.
    if (!texture)
        return;
    texture->SetFilterMode(0);
    RenderTexture::SetActive(texture, 0, -1);
    ClearRenderTarget(7, clearColor, 1.0f, 0);
    // Without the full-setup flag SetupRender leaves the bound render target alone, so the depth
    // texture set active above stays the target while the camera's matrices and shader values are
    // loaded.
    camera.SetupRender(0);
    RenderNodesWithReplacement(output, shader, "RenderType");
    CurrentGfxDevice().SetNormalizationBackface(0, false);
    ShaderLang::GlobalProperties()->SetTexture(FastPropertyName(propertyName), texture);
}
} // namespace

// The target is kept as an instance ID and resolved on each call, so callers do not hold on to a
// pointer across script callbacks that may destroy the texture.
RenderTexture* Camera::GetCurrentTargetTexture() const
{
    return ResolveRenderTexturePPtr(m_CurrentTargetTexture);
}

void Camera::SetCurrentTargetTexture(RenderTexture* texture)
{
    // Without a chain texture the camera keeps drawing into its own target.
    m_CurrentTargetTexture = texture ? texture->GetInstanceID() : m_TargetTexture.GetInstanceID();
}

// Runs one culled camera from start to end: depth textures, target setup, the render loop with its
// script messages, flares and render-object callbacks, the final image filters, the GUI layer, and
// then the return of pooled textures. User code can run at several of these points, so the camera
// is tested for being alive after them, and the early exits return the same textures as the normal
// end.
void Camera::Render(CameraCullOutput& output, int renderFlags)
{
    if (!IsValidToRender() || !output.culled)
        return;
    // Guards against a script callback rendering this same camera again: the nested render would
    // share the render lists, the filter chain and the current target with the outer one.
    if (m_IsRendering)
    {
        LogEngineMessage("Attempting to render from a camera that is currently rendering. Create a copy of the "
                         "camera (Camear.CopyFrom) if you wish to do this.",
                         0, "", __LINE__, kLogScriptingWarning, this, 0);
        return;
    }
    m_IsRendering = true;
    // "OnPreRender" and "OnPostRender" may destroy this camera or what the output holds.
    ObjectDeletionDeferral deferral;

    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManager();
    // Position change times the inverse frame time: 0.5 units with an inverse delta of 60 gives 30
    // units per second. Without a time manager the velocity is zero.
    m_Velocity = (position - m_LastPosition) * (time ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;

    CameraRegistry& registry = GetCameraRegistry();
    registry.SetCurrentCamera(this);
    // Depth textures come first because drawing them calls SetupRender(0), which replaces the
    // device's matrices and the current target; the setup after it puts this render's own values
    // in place and prepares the filter chain.
    UpdateDepthTextures(output);
    SetupRender(renderFlags | kRenderFlagPrepareImageFilters);
    DrawRenderLoop(output, renderFlags);
    // The deletion deferral keeps the memory of a destroyed camera valid until this function
    // returns, which is why members can still be used here to clean up.
    if (!IsObjectAlive(this))
    {
        m_IsRendering = false;
        if (m_RenderLoop)
            m_RenderLoop->ReleaseTemporaryTextures();
        ReleaseDepthTextures();
        return;
    }

    // Read after the render loop, so a camera disabled by its own "OnPostRender" skips the
    // remaining steps unless the render was asked for explicitly.
    const bool explicitOrEnabled = (renderFlags & kRenderFlagExplicit) || GetEnabled();
    if (explicitOrEnabled)
    {
        if (!output.replacementShader)
        {
            RenderFlaresForCamera(*this);
            registry.InvokeRenderObjectCallbacks();
        }
        // The liveness test is repeated because the flare and render-object step above can run
        // scripts. These filters end in the camera's own target, not in the chain's texture.
        if (IsObjectAlive(this) && HasGfxDevice())
            m_RenderLoop->RunImageFilters(m_TargetTexture, false);
        if (!IsObjectAlive(this))
        {
            // A filter destroyed the camera: its temporaries still go back to the pool.
            m_IsRendering = false;
            if (m_RenderLoop)
                m_RenderLoop->ReleaseTemporaryTextures();
            ReleaseDepthTextures();
            return;
        }
    }

    // The picture has left the filter chain by now, so the current target goes back to the
    // camera's own one before the GUI layer draws.
    m_CurrentTargetTexture = m_TargetTexture.GetInstanceID();
    m_IsRendering = false;

    if (!(renderFlags & kRenderFlagReplacement) && explicitOrEnabled)
        if (GUILayer* layer = EnabledGUILayer(*this))
            layer->Render();

    // The loop's temporaries, the textures grab passes took and the depth textures go
    // back to the pool.
    if (m_RenderLoop)
        m_RenderLoop->ReleaseTemporaryTextures();
    else
        ReleaseGrabTextures();
    // Released last, after the image filters and the GUI layer, since both run while the global
    // depth properties still name these textures.
    ReleaseDepthTextures();

    // This camera's one-frame renderers go, unless a later render (the second eye) draws
    // them too.
    if (!(renderFlags & kRenderFlagKeepIntermediate))
        m_IntermediateRenderers->Clear(0);
}

// Sends "OnPreRender", runs the loop and sends "OnPostRender"; a replacement render skips both
// messages. It returns early when a message destroyed the camera, and the caller tests for that
// again.
void Camera::DrawRenderLoop(CameraCullOutput& output, int renderFlags)
{
    if (!IsValidToRender())
        return;
    MessageData data;
    if (!(renderFlags & kRenderFlagReplacement))
    {
        BroadcastToGameObject(kOnPreRender, data);
        if (!IsObjectAlive(this))
            return;
    }
    if (HasGfxDevice())
    {
        // Created at the first render with a device and kept for later ones, so the list storage
        // and the filter chain are reused.
        if (!m_RenderLoop)
            m_RenderLoop = std::make_unique<CameraRenderLoop>(*this);
        m_RenderLoop->Run(output.renderPath, output);
    }
    if (!(renderFlags & kRenderFlagReplacement))
    {
        BroadcastToGameObject(kOnPostRender, data);
        if (!IsObjectAlive(this))
            return;
    }
    if (HasGfxDevice())
        CurrentGfxDevice().SetNormalizationBackface(0, false);
    SwitchFailedShadersToErrorShader();
}

// Binds the camera's target and viewport as well as its matrices, for drawing outside Render. It
// does not ask for the filter chain to be prepared, so it works with the chain as it stands.
void Camera::SetupAsCurrent()
{
    GetCameraRegistry().SetCurrentCamera(this);
    SetupRender(kRenderFlagExplicit | kRenderFlagFullSetup);
}

// Chooses the current target, stores the viewport in the registry, and loads matrices and shader
// values. Only kRenderFlagFullSetup binds the render target and sets the device viewport; other
// calls keep whatever is bound.
void Camera::SetupRender(int renderFlags)
{
    // The current target: the image filter chain's texture when filters need the
    // picture, else the target texture (null: the screen).
    const bool force = ForceIntoTexture();
    ImageFilterChain& filters = GetImageFilters();
    if ((renderFlags & kRenderFlagPrepareImageFilters) && HasGfxDevice())
        filters.Prepare(force, UsesHDR(), GetTargetAntiAliasing());
    RenderTexture* into = nullptr;
    // When the screen is to be grabbed the camera draws straight into its own target, so the
    // chain's texture stays unused here and "into" remains null.
    if (!NeedsScreenGrab(force))
    {
        if (renderFlags & kRenderFlagAfterOpaqueTarget)
            into = filters.GetCameraTexture(force, 0);
        else
        {
            into = filters.GetFirstTexture();
            RenderTexture* target = m_TargetTexture;
            // A target that is not cleared keeps its earlier picture under this render.
            if (into && target && (m_ClearFlags == kClearDepthOnly || m_ClearFlags == kClearNothing))
                BlitCopy(target, into);
        }
    }
    m_CurrentTargetTexture = into ? into->GetInstanceID() : m_TargetTexture.GetInstanceID();
    const Rectf pixels = GetPixelRect(false);
    const RectInt viewport = RectfToPixelRect(pixels);
    const int current[4] = {viewport.x, viewport.y, viewport.width, viewport.height};
    CameraRegistry& registry = GetCameraRegistry();
    // Stored before the device test, so the registry knows the viewport even without a device; the
    // full setup below reads it back for the back buffer.
    registry.SetCurrentViewport(current);
    if (!HasGfxDevice())
        return;
    GfxDevice& device = CurrentGfxDevice();

    if (renderFlags & kRenderFlagFullSetup)
    {
        // One display: a camera for another one disabled itself when it became active.
        RenderTexture* target = GetCurrentTargetTexture();
        // A target that cannot be created, or a device without render textures, makes the target
        // null, and the camera's colour and depth buffers are bound in its place.
        if (target && GetGraphicsCaps().hasRenderToTexture && !target->IsCreated())
            target->Create();
        if (target && (!GetGraphicsCaps().hasRenderToTexture || !target->IsCreated()))
            target = nullptr;
        m_CurrentTargetTexture = target ? target->GetInstanceID() : 0;

        if (target)
        {
            RenderSurfaceHandle color = target->GetColorSurface();
            // A cube face is passed only for a cube target; -1 stands for no particular face.
            const int face = target->GetDimension() == kTexDimCube ? m_CubeFace : -1;
            SetActiveRenderTargets(1, &color, target->GetDepthSurface(), target, 0, face, 0);
        }
        else
        {
            RenderSurfaceHandle colors[4];
            std::copy(m_TargetColorBuffers, m_TargetColorBuffers + 4, colors);
            RenderTexture* owner = ResolveRenderTexturePPtr(m_TargetBuffersOwner);
            SetActiveRenderTargets(m_TargetColorBufferCount, colors, m_TargetDepthBuffer, owner, 0, -1, 0);
            // Buffers that belong to a render texture make that texture the current target;
            // otherwise the ID is 0, which stands for the screen.
            m_CurrentTargetTexture = owner ? owner->GetInstanceID() : 0;
        }

        if (m_TargetDisplay == 0)
        {
            // Three cases: the back buffer uses the viewport stored above, a chain texture is
            // covered whole because its picture is placed on the real target later, and the
            // camera's own target uses the camera's pixel rectangle.
            RectInt rect;
            RenderTexture* current = GetCurrentTargetTexture();
            if (IsBackBufferSurface(device.GetActiveRenderColorSurface(0)))
            {
                const int* kept = registry.GetCurrentViewport();
                rect = RectInt{kept[0], kept[1], kept[2], kept[3]};
            }
            else if (current && current->GetInstanceID() != m_TargetTexture.GetInstanceID())
                rect = RectInt{0, 0, current->GetWidth(), current->GetHeight()};
            else
                rect = RectfToPixelRect(GetPixelRect(false));
            FlipScreenRectY(device, rect);
            device.SetViewport(rect.x, rect.y, rect.width, rect.height);
        }
    }

    device.SetProjectionMatrix(GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(GetWorldToCameraMatrix().GetPtr());
    // Called after the target is bound and the projection set, because "_ProjectionParams" reads
    // from the device whether the projection is inverted.
    SetCameraShaderConstants();
}

// Fills the built-in values that shaders read for this camera. A camera without a transform leaves
// the earlier values in place. The slots are static locals, so each name is looked up at the first
// call and reused from then on.
void Camera::SetCameraShaderConstants()
{
    if (!HasGfxDevice())
        return;
    GfxDevice& device = CurrentGfxDevice();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* owner = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (!owner)
        return;
    Transform& transform = *owner;
    const Vector3f position = transform.GetPosition();
    static const BuiltinVectorSlot kWorldSpaceCameraPos("_WorldSpaceCameraPos");
    SetBuiltinVector(device, kWorldSpaceCameraPos, position.x, position.y, position.z, 0.0f);

    // These come from the transform without its scale, not from GetWorldToCameraMatrix. A view
    // matrix set by hand, such as an eye's in RenderStereo, therefore changes the device's view
    // matrix but not these two values.
    const Matrix4x4f worldToCamera = transform.GetWorldToLocalMatrixNoScale();
    const Matrix4x4f cameraToWorld = transform.GetLocalToWorldMatrixNoScale();
    static const BuiltinMatrixSlot kWorldToCamera("_WorldToCamera");
    SetBuiltinMatrix(device, kWorldToCamera, worldToCamera);
    static const BuiltinMatrixSlot kCameraToWorld("_CameraToWorld");
    SetBuiltinMatrix(device, kCameraToWorld, cameraToWorld);
    if (ShaderLang::PropertySheet* global = ShaderLang::GlobalProperties())
    {
        Matrix4x4f flip = Matrix4x4f::Identity();
        flip.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
        // The flip is applied before the camera-to-world matrix, so the y axis is mirrored in
        // camera space, not in world space.
        const Matrix4x4f reflection = cameraToWorld * flip;
        static const CachedPropertyName kReflection("_Reflection");
        global->SetArray(kReflection, 16, reflection.GetPtr());
    }
    SetupCameraClipPlanes(device);

    const TimeManager* time = GetTimeManager();
    const float t = time ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
    const float dt = ClampedDelta(time ? time->GetDeltaTime() : 0.0f);
    const float sdt = ClampedDelta(time ? time->GetSmoothDeltaTime() : 0.0f);
    constexpr float kPi = 3.14159265358979f;
    static const BuiltinVectorSlot kTime("_Time");
    // At 10 seconds after the level load this is (0.5, 10, 20, 30).
    SetBuiltinVector(device, kTime, t / 20.0f, t, 2.0f * t, 3.0f * t);
    static const BuiltinVectorSlot kSinTime("_SinTime");
    SetBuiltinVector(device, kSinTime, std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    static const BuiltinVectorSlot kCosTime("_CosTime");
    SetBuiltinVector(device, kCosTime, std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    static const BuiltinVectorSlot kPiTime("_PiTime");
    // Each multiple of the time is wrapped into the range from 0 up to pi. At t = 4 the first two
    // are 4 - pi = 0.858 and 8 - 2 * pi = 1.717.
    SetBuiltinVector(device, kPiTime, std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi),
                     std::fmod(4.0f * t, kPi));
    static const BuiltinVectorSlot kVantaDeltaTime("vanta_DeltaTime");
    SetBuiltinVector(device, kVantaDeltaTime, dt, 1.0f / dt, sdt, 1.0f / sdt);

    const float nearClip = GetProjectionNear();
    const float farClip = GetProjectionFar();
    static const BuiltinVectorSlot kProjectionParams("_ProjectionParams");
    SetBuiltinVector(device, kProjectionParams, device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearClip,
                     farClip, 1.0f / farClip);
    const Rectf pixels = GetPixelRect(true);
    static const BuiltinVectorSlot kScreenParams("_ScreenParams");
    // The last two are one plus the size of a pixel, so subtracting 1 gives the step between
    // pixels: a width of 200 gives 1.005.
    SetBuiltinVector(device, kScreenParams, pixels.width, pixels.height, 1.0f + 1.0f / pixels.width,
                     1.0f + 1.0f / pixels.height);
    const float ratio = farClip / nearClip;
    static const BuiltinVectorSlot kZBufferParams("_ZBufferParams");
    // Lets a shader turn a depth value d into distance: 1 / (x * d + y) is a fraction of the far
    // plane and 1 / (z * d + w) is in view units. With near 0.3 and far 1000 the ratio is 3333.3;
    // d = 0 gives 0.3 and d = 1 gives 1000 in view units.
    SetBuiltinVector(device, kZBufferParams, 1.0f - ratio, ratio, (1.0f - ratio) / farClip, ratio / farClip);
    // Middle grey in the space shaders work in: 0.5 in gamma space and about 0.214 in linear
    // space. The alpha stays 0.5 in both.
    const float grey = GetActiveColorSpace() == kLinearColorSpaceValue ? GammaToLinearSpace(0.5f) : 0.5f;
    static const BuiltinVectorSlot kVantaColorSpaceGrey("vanta_ColorSpaceGrey");
    SetBuiltinVector(device, kVantaColorSpaceGrey, grey, grey, grey, 0.5f);
}

// Clears the current target as the clear flags ask, limited to the camera's area by the scissor
// rectangle.
void Camera::Clear(bool colorOnly)
{
    uint32_t mask = ClearMaskFor(m_ClearFlags);
    // Keeps the colour bit alone. A depth-only camera has mask 6, and 6 & 1 is 0, so for it a
    // colour-only clear does nothing.
    if (colorOnly)
        mask &= 1u;
    if (mask == 0 || !HasGfxDevice())
        return;
    GfxDevice& device = CurrentGfxDevice();
    RenderTexture* current = GetCurrentTargetTexture();
    // A chain texture is cleared whole; in the camera's own target the clear must stay inside its
    // pixel rectangle, or it would wipe what other cameras drew beside it.
    RectInt rect = current && current->GetInstanceID() != m_TargetTexture.GetInstanceID()
                       ? RectInt{0, 0, current->GetWidth(), current->GetHeight()}
                       : RectfToPixelRect(GetPixelRect(false));
    ColorRGBAf color = m_BackGroundColor;
    if (GetActiveColorSpace() == kLinearColorSpaceValue)
        color = GammaToLinearSpace(color);
    const float values[4] = {color.r, color.g, color.b, color.a};
    FlipScreenRectY(device, rect);
    device.SetScissorRect(rect.x, rect.y, rect.width, rect.height);
    const int64_t start = GetMonotonicTicks();
    ClearRenderTarget(mask, values, 1.0f, 0);
    device.GetFrameStats().fills.clearTimeTicks += GetMonotonicTicks() - start;
    // The scissor is device state and would cut off later draws if it stayed on.
    device.DisableScissor();
}

void Camera::UpdateDepthTextures(const CameraCullOutput& output)
{
    // The keyword is global and may still be set from the camera rendered before, so it starts off
    // and is enabled again only where this camera has a depth texture to offer.
    g_GlobalShaderKeywords.Disable(kKeywordSoftParticlesOn);
    const QualitySettings* quality = GetQualitySettings();
    const bool softParticles = quality && quality->GetCurrent().softParticles;
    if (softParticles && output.renderPath == kRenderPathPrePass)
        g_GlobalShaderKeywords.Enable(kKeywordSoftParticlesOn);

    int mode = m_DepthTextureMode;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // On the pre-pass path the requested mode is adjusted. With native depth textures a mode of 3
    // becomes 0 and nothing is drawn here; without them it becomes 1, so the depth texture alone
    // is drawn. The depth-normals bit is dropped in both cases.
    if (output.renderPath == kRenderPathPrePass)
    {
        if (!caps.hasNativeDepthTexture)
            mode |= 1;
        else
            mode &= ~1;
        mode &= ~2;
    }
    if (mode == 0 || !caps.hasRenderToTexture || caps.shaderLevel < 20 ||
        !caps.supportsRenderTextureFormat[kDepthRenderTextureFormat])
        return;
    // Outside the pre-pass path soft particles depend on the camera having asked for a depth
    // texture; the setting alone does not cause one to be drawn.
    if ((mode & 1) && softParticles)
        g_GlobalShaderKeywords.Enable(kKeywordSoftParticlesOn);
    if (!IsValidToRender())
        return;
    if (mode & 1)
        RenderDepthTexture(*this, output, m_DepthTexture, "Hidden/Camera-DepthTexture", "Camera-DepthTexture.shader",
                           kRTFormatDepth, kWhite, "_CameraDepthTexture");
    if (mode & 2)
        RenderDepthTexture(*this, output, m_DepthNormalsTexture, "Hidden/Camera-DepthNormalTexture",
                           "Camera-DepthNormalTexture.shader", kRTFormatARGB32, kFlatNormal,
                           "_CameraDepthNormalsTexture");
    const int renderer = HasGfxDevice() ? CurrentGfxDevice().GetRenderer() : kGfxRendererAny;
    // RenderDepthTexture leaves its own texture bound, so on these renderers the camera's target
    // is made active again here.
    if ((mode & 3) && (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt ||
                       renderer == kGfxRendererOpenGLES30))
        RenderTexture::SetActive(GetCurrentTargetTexture(), 0, -1);
}

void Camera::ReleaseDepthTextures()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    // Goes through the addresses of the members so that they can be set to null, which keeps a
    // second call, or the next RenderDepthTexture, from releasing the same texture twice.
    for (RenderTexture** texture : {&m_DepthTexture, &m_DepthNormalsTexture})
    {
        if (*texture && pool)
            pool->Release(*texture);
        *texture = nullptr;
    }
}

// Stores the texture and the camera as instance IDs, 0 for none, because the render in between can
// destroy them; a raw pointer could dangle by the time Restore runs.
void DeviceStateSnapshot::Save()
{
    GfxDevice& device = CurrentGfxDevice();
    device.GetViewport(viewport);
    RenderTexture* active = RenderTexture::GetActive();
    activeTexture = active ? active->GetInstanceID() : 0;
    CameraRegistry* registry = GetCameraRegistryPtr();
    camera = registry ? registry->GetCurrentCameraID() : 0;
    world = Matrix4x4f(device.GetWorldMatrix());
    view = Matrix4x4f(device.GetViewMatrix());
    projection = Matrix4x4f(device.GetProjectionMatrix());
}

// The order matters: SetupRender for the saved camera writes the matrices and shader values from
// that camera, so the saved matrices, which may differ from the camera's, are written over them
// afterwards.
void DeviceStateSnapshot::Restore()
{
    GfxDevice& device = CurrentGfxDevice();
    if (CameraRegistry* registry = GetCameraRegistryPtr())
    {
        auto* saved = dynamic_cast<Camera*>(Object::FindByInstanceID(camera));
        registry->SetCurrentCamera(saved);
        if (saved)
            saved->SetupRender(0);
    }
    // The target is bound before the viewport, since the saved rectangle belongs to that target.
    RenderTexture::SetActive(ResolveRenderTexturePPtr(activeTexture), 0, -1);
    device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(view.GetPtr());
    device.SetWorldMatrix(world.GetPtr());
    // Run once more after the matrices are back, as the call inside SetupRender worked before they
    // were restored.
    SetupCameraClipPlanes(device);
}

namespace
{
CanvasCameraSubmitHook g_CanvasCameraSubmit = nullptr;
}

// Keeps one hook: a later call replaces the earlier one, and null turns the canvas submission in
// RenderWithShader off.
void SetCanvasCameraSubmitHook(CanvasCameraSubmitHook hook)
{
    g_CanvasCameraSubmit = hook;
}

// Renders this camera on demand, inside or outside a running frame. It saves the device state,
// lets canvases update, culls, renders with the explicit flag so that a disabled camera draws too,
// and restores the state unless told not to.
void Camera::RenderWithShader(int renderFlags, Shader* replacement, const std::string& tag)
{
    FlushRendererUpdates();
    if (!HasGfxDevice())
        return;
    GfxDevice& device = CurrentGfxDevice();
    DeviceStateSnapshot snapshot;
    const bool keepState = (renderFlags & kRenderFlagNoStateRestore) != 0;
    if (!keepState)
        snapshot.Save();
    GetCameraRegistry().SetCurrentCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();

    // Declared before the canvas hooks, so that objects destroyed by them, by culling or by
    // rendering stay in memory until the function ends.
    ObjectDeletionDeferral deferral;
    // Camera canvases are placed and rebuilt, then this camera's canvases are submitted.
    GetPlayerLoopHooks().Call(kHookCanvasAfterUpdateA);
    GetPlayerLoopHooks().Call(kHookCanvasWillRender);
    if (g_CanvasCameraSubmit)
        g_CanvasCameraSubmit(*this);
    CameraCullOutput output;
    CullWithReplacement(output, replacement, tag);
    // Begins a frame only when none is running, and ends only a frame it began itself, so a call
    // from within a frame leaves the caller's frame open.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    if (!beganFrame || device.IsValidState())
    {
        Render(output, renderFlags | kRenderFlagExplicit | (replacement ? kRenderFlagReplacement : 0));
        // Restored before EndFrame, while the device is still inside the frame.
        if (!keepState)
            snapshot.Restore();
    }
    if (beganFrame)
        device.EndFrame();
}

// Renders the camera twice with per-eye view and projection matrices. Both eyes are culled before
// either is drawn, and the camera's own matrices come back at the end even when nothing was drawn.
void Camera::RenderStereo(int renderFlags)
{
    const Matrix4x4f view = GetWorldToCameraMatrix();
    const Matrix4x4f projection = GetProjectionMatrix();
    // Read before the matrices are set below, so that the end can tell a camera that derives its
    // matrices from one that had them set by hand.
    const bool implicitView = m_ImplicitWorldToCamera;
    const bool implicitProjection = m_ImplicitProjection;
    const CameraStereoParameters stereo = GetStereoParameters();
    const float nearClip = stereo.nearClip;
    // Half the width of the near plane, from a vertical field of view in degrees. Near 0.3, 60
    // degrees and aspect 1.5 give 0.3 * tan(30 degrees) * 1.5 = 0.26.
    const float halfWidth = nearClip * std::tan(stereo.fieldOfView * 0.5f * 3.14159265358979f / 180.0f) * stereo.aspect;

    ObjectDeletionDeferral deferral;
    Matrix4x4f eyeViews[2], eyeProjections[2];
    CameraCullOutput outputs[2];
    for (int eye = 0; eye < 2; ++eye)
    {
        // Gives -1 for eye 0 and +1 for eye 1.
        const float side = 2.0f * eye - 1.0f;
        eyeViews[eye] = view;
        eyeViews[eye].Get(0, 3) += side * stereo.separation * 0.5f;
        eyeProjections[eye] = projection;
        eyeProjections[eye].Get(0, 2) += -side * stereo.separation * nearClip / (2.0f * stereo.convergence * halfWidth);
    }
    for (int eye = 0; eye < 2; ++eye)
    {
        SetWorldToCameraMatrix(eyeViews[eye]);
        SetProjectionMatrix(eyeProjections[eye]);
        Cull(outputs[eye]);
    }
    if (IsObjectAlive(this) && GetEnabled() && HasGfxDevice())
    {
        GfxDevice& device = CurrentGfxDevice();
        // Scripts run during the first eye can destroy the camera, so the second eye is drawn only
        // while it is alive.
        for (int eye = 0; eye < 2 && IsObjectAlive(this); ++eye)
        {
            device.SetStereoTarget(eye);
            // The culling loop left the matrices of eye 1 on the camera, so each eye sets its own
            // again before drawing.
            SetWorldToCameraMatrix(eyeViews[eye]);
            SetProjectionMatrix(eyeProjections[eye]);
            // The first eye keeps the one-frame renderers so that the second can draw them too;
            // the second render then clears them.
            Render(outputs[eye], renderFlags | (eye == 0 ? kRenderFlagKeepIntermediate : 0));
        }
        device.SetStereoTarget(0);
    }
    // A derived matrix is reset rather than set to the saved value, so that it keeps following the
    // transform or the lens settings after this render.
    if (implicitView)
        ResetWorldToCameraMatrix();
    else
        SetWorldToCameraMatrix(view);
    if (implicitProjection)
        ResetProjectionMatrix();
    else
        SetProjectionMatrix(projection);
}
