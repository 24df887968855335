/*
 * Turns a camera's settings, its game object's transform and its render target into view and
 * projection matrices, pixel rectangles, coordinate conversions and culling planes. Setters store
 * a value and raise dirty flags; the const getters rebuild the cached matrices on the next read,
 * so a new setter that feeds a matrix has to raise the matching flags too. Pixel rectangles follow
 * the target in use (texture, colour surface, other display or window), and the implicit aspect is
 * taken from them. While the camera is active it sits in the camera registry, and a change of
 * depth or target removes it and adds it again. Rendering path, HDR and anti-aliasing answers
 * combine the stored wishes with graphics caps and quality settings.
 */
#include "runtime/render/Camera.h"

#include "runtime/assets/PlayerSettings.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/CameraRenderLoop.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/render/GraphicsSettings.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Null until SetDisplayCountProvider is called; GetDisplayCount then answers 1.
int (*g_DisplayCount)() = nullptr;
// Null until SetDisplaySizeProvider is called; GetPixelRect then uses the window size whatever the
// target display is.
DisplaySizeProvider g_DisplaySize = nullptr;

constexpr int kHDRRenderTextureFormat = 2; // ARGBHalf

// A NaN compares false with every limit, so the range tests in IsValidToRender would let it
// through; SetRect and CheckConsistency stop such rectangles here instead.
bool IsFiniteRect(const Rectf& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// Returns 0, which UsesHDR reads as no anti-aliasing, when there are no quality settings or the
// current index lies outside the list.
int CurrentAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettings();
    if (!quality || quality->m_QualitySettings.empty() || quality->m_CurrentQuality < 0 ||
        static_cast<size_t>(quality->m_CurrentQuality) >= quality->m_QualitySettings.size())
        return 0;
    return quality->GetCurrent().antiAliasing;
}

// Both handles come back null when there is no graphics device. The rest of the class copes with
// that: GetPixelRect and GetScreenViewport treat a null colour surface as the screen.
void BackBufferSurfaces(RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    color = depth = nullptr;
    if (GfxDevice* device = CurrentGfxDevicePtr())
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
}

// Bitwise equality of two rectangles: two 8-byte compares, no library call.
bool SameBits(const Rectf& a, const Rectf& b)
{
    // The two 8-byte loads cover the rectangle only if it is exactly four packed floats; a field
    // added to Rectf would otherwise be left out of the compare. Being bitwise, the test finds
    // equal NaN patterns equal and 0.0 different from -0.0.
    static_assert(sizeof(Rectf) == 2 * sizeof(uint64_t));
    uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, &a, sizeof a0);
    std::memcpy(&a1, reinterpret_cast<const char*>(&a) + sizeof a0, sizeof a1);
    std::memcpy(&b0, &b, sizeof b0);
    std::memcpy(&b1, reinterpret_cast<const char*>(&b) + sizeof b0, sizeof b1);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Keeps the fourth component so that the caller can divide by it. With w = 1 the translation
// column is added in full, as a point needs.
Vector4f Multiply(const Matrix4x4f& m, const Vector3f& p, float w)
{
    return Vector4f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3) * w,
                    m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3) * w,
                    m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3) * w,
                    m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3) * w);
}

// The cast is unchecked: it relies on InitClass registering this handler under the camera's own
// class ID.
void OnTransformChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->OnTransformChanged();
}
} // namespace

// The render loop keeps to this camera by reference and is owned by it. Until a target is set, the
// camera draws to the back buffer, or holds null surfaces if no device exists yet.
Camera::Camera(MemoryLabel label, int mode)
    : Behaviour(label, mode), m_RenderLoop(std::make_unique<CameraRenderLoop>(*this)),
      m_IntermediateRenderers(std::make_unique<IntermediateRendererList>())
{
    BackBufferSurfaces(m_TargetColorBuffers[0], m_TargetDepthBuffer);
}

// Defaulted here, where the types held through unique_ptr are complete, as deleting them requires.
Camera::~Camera() = default;

// The strings are the names in the data and often differ from the member, as "near clip plane"
// does for m_NearClip; a member can be renamed freely, a string cannot without losing touch with
// stored data. The order of the calls and the Align after the flags are part of the layout as
// well.
template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", 0x800);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 0x800);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 0x800);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}

IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::RegisterClass()
{
    RegisterClassRecordOf<Camera>("Camera", false);
}

void Camera::InitClass()
{
    // Moving the object must reach OnTransformChanged, or the cached view matrix would keep the
    // old pose.
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
    RegisterRenderLoopKeywords();
}

// Puts the settings back to their defaults. Explicit projection and view matrices are not dropped
// here; ResetProjectionMatrix and ResetWorldToCameraMatrix do that.
void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kClearSkybox;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_ScreenViewportValid = false;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_Orthographic = false;
    m_OrthographicSize = 5.0f;
    m_Depth = 0.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    m_TargetTexture = PPtr<RenderTexture>();
    m_TargetDisplay = 0;
    m_HDR = false;
    m_Aspect = 1.0f;
    m_TransparencySortMode = 0;
    MarkMatricesDirty();
}

// Brings loaded or edited values into a usable range. The near plane is settled before the far
// one, which is measured from it: a perspective camera with near 0 and far 0 ends with 0.01 and
// 0.02.
void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    // A viewport with a value that is not finite has no pixel rectangle: refused, the
    // default one takes its place.
    if (!IsFiniteRect(m_NormalizedViewPortRect))
        m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 2);
    // Only perspective needs a positive near distance; an orthographic camera may keep a near
    // plane at or behind its position.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // A camera already in the registry was placed there by its former depth and target, which
    // loading may have replaced.
    if ((mode & 1) == 0 && IsAddedToManager())
        ReinsertIntoRegistry();
    // Loading writes the members directly and bypasses the setters, so every cache they would have
    // invalidated is invalidated here: the matrices, the screen viewport and the implicit aspect.
    MarkMatricesDirty();
    m_ScreenViewportValid = false;
    if (m_ImplicitAspect)
        ResetAspect();
    if (m_HDR)
        CheckHDRSupport();
}

// Only logs. Whether HDR is really used is decided by UsesHDR each time it is asked, so m_HDR
// keeps its value and takes effect once the settings allow it.
void Camera::CheckHDRSupport()
{
    if (CurrentAntiAliasing() > 0 && GetRenderingPath() == kRenderPathForward)
        LogEngineMessage("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera "
                         "will render without HDR buffers. Disable Antialiasing in the Quality settings if you "
                         "want to use HDR.",
                         0, "", __LINE__, kLogScriptingWarning, this, 0);
    if (!GetGraphicsCaps().supportsRenderTextureFormat[kHDRRenderTextureFormat])
        LogEngineMessage("HDR RenderTexture format is not supported on this platform. This camera will render "
                         "without HDR buffers.",
                         0, "", __LINE__, kLogScriptingWarning, this, 0);
}

// Removes and adds at once, without the side effects of LeaveActiveState and EnterActiveState:
// velocity, last position and the enabled state stay as they are.
void Camera::ReinsertIntoRegistry()
{
    if (CameraRegistry* registry = GetCameraRegistryPtr())
    {
        registry->RemoveCamera(*this);
        registry->AddCamera(*this);
    }
}

void Camera::EnterActiveState()
{
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->AddCamera(*this);
    // The window or target may have changed size while the camera was inactive.
    if (m_ImplicitAspect)
        ResetAspect();
    // Starting from the present position with zero velocity keeps a move made while inactive from
    // counting as motion.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0, 0, 0);
    // Display indices start at 0. With no count provider there is one display, so a camera set to
    // display 1 meets 1 >= 1 and is disabled.
    if (static_cast<int64_t>(m_TargetDisplay) >= GetDisplayCount())
        SetEnabled(false);
}

void Camera::LeaveActiveState()
{
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->RemoveCamera(*this);
}

// The rectangle is in fractions of the target, not pixels. It must be stored before ResetAspect,
// which reads it through GetPixelRect.
void Camera::SetRect(const Rectf& rect)
{
    if (!IsFiniteRect(rect))
        return; // refused: the camera keeps its viewport
    m_NormalizedViewPortRect = rect;
    m_ScreenViewportValid = false;
    if (m_ImplicitAspect)
        ResetAspect();
}

// This setter and those for far, field of view and orthographic size store the value unchecked.
// Unusable combinations, such as near >= far, are caught by IsValidToRender.
void Camera::SetNear(float value)
{
    m_NearClip = value;
    // Both flags are needed: GetViewProjectionMatrix looks only at its own, so raising the
    // projection flag alone would leave the combined matrix stale.
    m_DirtyProjection = m_DirtyViewProjection = true;
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    m_DirtyProjection = m_DirtyViewProjection = true;
}

void Camera::SetFov(float degrees)
{
    m_FieldOfView = degrees;
    m_DirtyProjection = m_DirtyViewProjection = true;
}

void Camera::SetOrthographic(bool value)
{
    m_Orthographic = value;
    m_DirtyProjection = m_DirtyViewProjection = true;
}

void Camera::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    m_DirtyProjection = m_DirtyViewProjection = true;
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    GameObject* gameObject = GetGameObjectPtr();
    // An inactive camera just keeps the new depth and is registered with it on activation. An
    // active one leaves and enters again, which also zeroes its velocity and repeats the display
    // check.
    if (gameObject && gameObject->IsActiveInHierarchy() && GetEnabled())
    {
        LeaveActiveState();
        EnterActiveState();
    }
}

// Fixes the aspect: later changes of rectangle or target leave it alone until ResetAspect makes it
// implicit again.
void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    m_DirtyProjection = m_DirtyViewProjection = true;
}

// Derives the aspect from the pixels covered, after clipping to the target: 1920 by 1080 gives
// about 1.778. A rectangle of zero height gives 1 instead of a division by zero.
void Camera::ResetAspect()
{
    const Rectf rect = GetPixelRect(true);
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_DirtyProjection = m_DirtyViewProjection = true;
    m_ImplicitAspect = true;
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture.IsNull() ? nullptr : m_TargetTexture.Get();
}

// A null texture sends the camera back to the screen. The surfaces are resolved here because
// SetTargetBuffers compares and stores handles, not just the texture.
void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceHandle color = nullptr, depth = nullptr;
    if (texture)
    {
        color = texture->GetColorSurface();
        depth = texture->GetDepthSurface();
    }
    else
        BackBufferSurfaces(color, depth);
    SetTargetBuffers(texture, 1, &color, depth, nullptr);
}

// Common path for all target changes. The texture may be null when only surfaces are given;
// colorCount is brought into 1 to 4, so colors must point to at least one handle.
void Camera::SetTargetBuffers(Texture* texture, int colorCount, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                              Texture* owner)
{
    const InstanceID textureID = texture ? texture->GetInstanceID() : 0;
    colorCount = std::clamp(colorCount, 1, 4);
    // The same texture means nothing to do. Instance ID 0 stands for no texture, which fits the
    // back buffer as well as loose surfaces, so there the handles themselves have to be compared.
    if (textureID == m_TargetTexture.GetInstanceID())
    {
        if (textureID != 0)
            return;
        bool same = colorCount == m_TargetColorBufferCount && depth == m_TargetDepthBuffer;
        for (int i = 0; same && i < colorCount; ++i)
            same = colors[i] == m_TargetColorBuffers[i];
        if (same)
            return;
    }
    CameraRegistry* registry = GetCameraRegistryPtr();
    // Read before anything changes: the assignments below overwrite the old target, and the
    // re-insertion can change which camera is current.
    const bool wasCurrent = registry && registry->GetCurrentCameraID() == GetInstanceID();
    const bool hadTarget = HasTargetTexture() || m_TargetBuffersOwner != 0;

    m_TargetTexture.SetInstanceID(textureID);
    m_TargetColorBufferCount = colorCount;
    // Slots past the count are cleared so that no handle of an earlier, larger set stays behind.
    for (int i = 0; i < 4; ++i)
        m_TargetColorBuffers[i] = i < colorCount ? colors[i] : nullptr;
    m_TargetDepthBuffer = depth;
    m_TargetBuffersOwner = owner ? owner->GetInstanceID() : 0;
    // The new target has to be in place by now, since both the aspect and the re-insertion depend
    // on it.
    if (m_ImplicitAspect)
        ResetAspect();
    if (IsAddedToManager())
        ReinsertIntoRegistry();
    const bool hasTarget = HasTargetTexture() || m_TargetBuffersOwner != 0;
    // The re-insertion may have made another camera current.
    if (registry && wasCurrent && hadTarget && hasTarget)
        registry->SetCurrentCamera(this);
}

bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    if (r.width <= 0.00001f || r.height <= 0.00001f || r.x >= 1.0f || r.x + r.width <= 0.0f || r.y >= 1.0f ||
        r.y + r.height <= 0.0f)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    // The size may be negative, which flips the picture, but not nearly zero, because the
    // projection divides by it. The near distance is unrestricted here, while perspective requires
    // it to be positive.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 0.000001f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
}

// Resolves the wish to a path the hardware can run. The order of the two fallbacks matters: an
// unsupported pre-pass becomes forward first, and with a shader level below 20 that forward then
// becomes vertex. An orthographic camera does not get pre-pass.
int Camera::GetRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings ? settings->GetRenderingPath() : kRenderPathForward;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (path == kRenderPathPrePass && !(caps.supportsDeferredLighting && !m_Orthographic && caps.hasRenderToTexture))
        path = kRenderPathForward;
    if (path == kRenderPathForward && caps.shaderLevel < 20)
        path = kRenderPathVertex;
    return path;
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    GetImageFilters().AddImageFilter(filter);
}

void Camera::RemoveImageFilter(Object* component, void (*callback)(Object*, RenderTexture*, RenderTexture*))
{
    GetImageFilters().RemoveImageFilter(component, callback);
}

ImageFilterChain& Camera::GetImageFilters()
{
    return m_RenderLoop->GetImageFilters();
}

// The pre-pass test comes first because that path needs a texture regardless of anti-aliasing.
// With multisampling above 1 the answer is no even if after-opaque filters exist; NeedsScreenGrab
// covers a back-buffer camera in that case.
bool Camera::ForceIntoTexture() const
{
    if (GetRenderingPath() == kRenderPathPrePass)
        return true;
    if (GetGraphicsCaps().hasMultisampledRenderTextures && CurrentAntiAliasing() > 1)
        return false;
    return m_RenderLoop->GetImageFilters().HasAfterOpaqueFilters();
}

// Applies only to a camera drawing straight to the back buffer; one with a target texture, a loose
// surface or a forced texture already has its picture in a texture or surface of its own.
bool Camera::NeedsScreenGrab(bool forceIntoTexture) const
{
    if (forceIntoTexture || m_TargetTexture.GetInstanceID() != 0)
        return false;
    const RenderSurfaceHandle color = m_TargetColorBuffers[0];
    if (!color || !color->backBuffer)
        return false;
    if (GetGraphicsCaps().hasMultisampledRenderTextures && CurrentAntiAliasing() > 1)
        return true;
    // Clear flags other than these two let what is already on the screen show through, so it has
    // to be picked up.
    return m_ClearFlags != kClearSkybox && m_ClearFlags != kClearSolidColor;
}

// Returns 1, a single sample, without a target texture, without multisampled texture support, or
// on the pre-pass path.
int Camera::GetTargetAntiAliasing() const
{
    RenderTexture* target = m_TargetTexture;
    if (target && GetGraphicsCaps().hasMultisampledRenderTextures && GetRenderingPath() != kRenderPathPrePass)
        return target->GetAntiAliasing();
    return 1;
}

// m_HDR is only a request. The format must be supported, and anti-aliasing must be off unless the
// pre-pass path is in use.
bool Camera::UsesHDR() const
{
    return m_HDR && GetGraphicsCaps().supportsRenderTextureFormat[kHDRRenderTextureFormat] &&
           (CurrentAntiAliasing() == 0 || GetRenderingPath() == kRenderPathPrePass);
}

bool Camera::GetStereoEnabled() const
{
    // No display of this platform renders in stereo.
    return false;
}

CameraStereoParameters Camera::GetStereoParameters() const
{
    const Matrix4x4f& view = GetWorldToCameraMatrix();
    CameraStereoParameters p;
    p.position = GetPosition();
    p.right = Vector3f(view.Get(0, 0), view.Get(1, 0), view.Get(2, 0));
    p.separation = m_StereoSeparation;
    p.convergence = m_StereoConvergence;
    p.nearClip = m_NearClip;
    p.farClip = m_FarClip;
    p.fieldOfView = m_FieldOfView;
    p.aspect = m_Aspect;
    return p;
}

// Falls back to the origin when the camera has no game object or transform; GetForward likewise
// falls back to +z.
Vector3f Camera::GetPosition() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    return transform ? transform->GetPosition() : Vector3f(0, 0, 0);
}

Vector3f Camera::GetForward() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    if (!transform)
        return Vector3f(0, 0, 1);
    return QuaternionToMatrix3x3(transform->GetRotation()).MultiplyVector3(Vector3f(0, 0, 1));
}

// Copies settings, targets and cached state, then restores this camera's own bookkeeping: its
// cached viewport is dropped and its registry place renewed.
void Camera::CopyFrom(const Camera& other)
{
    GameObject* gameObject = GetGameObjectPtr();
    GameObject* otherObject = other.GetGameObjectPtr();
    if (gameObject && otherObject)
    {
        Transform* transform = gameObject->GetTransformComponent();
        Transform* otherTransform = otherObject->GetTransformComponent();
        if (transform && otherTransform)
        {
            // Scale is copied as a local value, position and rotation as world values, so the two
            // cameras coincide in the world even under different parents.
            transform->SetLocalScale(otherTransform->GetLocalScale());
            transform->SetPosition(otherTransform->GetPosition());
            transform->SetRotation(NormalizeOrIdentity(otherTransform->GetRotation()));
        }
        gameObject->SetLayer(static_cast<int>(otherObject->GetLayer()));
    }
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    // The cached matrices travel together with their dirty and implicit flags. Copying a cleared
    // flag without its matrix would make the getters hand out this camera's former view.
    m_WorldToCamera = other.m_WorldToCamera;
    m_Projection = other.m_Projection;
    m_ViewProjection = other.m_ViewProjection;
    m_DirtyWorldToCamera = other.m_DirtyWorldToCamera;
    m_DirtyProjection = other.m_DirtyProjection;
    m_DirtyViewProjection = other.m_DirtyViewProjection;
    m_ImplicitWorldToCamera = other.m_ImplicitWorldToCamera;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    std::copy(std::begin(other.m_TargetColorBuffers), std::end(other.m_TargetColorBuffers), m_TargetColorBuffers);
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    m_TargetBuffersOwner = other.m_TargetBuffersOwner;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_CubeFace = other.m_CubeFace;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_TargetDisplay = other.m_TargetDisplay;
    m_RenderingPath = other.m_RenderingPath;
    std::copy(std::begin(other.m_LayerCullDistances), std::end(other.m_LayerCullDistances), m_LayerCullDistances);
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
    m_ImplicitProjection = other.m_ImplicitProjection;
    m_ScreenViewportValid = false;
    // A changed depth or target re-sorts the camera.
    if (IsAddedToManager())
        ReinsertIntoRegistry();
}

// Though const, it may rewrite the cached matrix. The returned reference points at that cache, so
// its content changes with later setters; copy it to keep a value.
const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_DirtyProjection && m_ImplicitProjection)
    {
        if (m_Orthographic)
        {
            // The size is half the visible height. With size 5 and aspect 2 the x and y scales are
            // 0.1 and 0.2, so x = 10 and y = 5 land on the edge at 1. With near 1 and far 101 the
            // depth terms are -0.02 and -1.02, taking view z -1 to -1 and -101 to +1.
            const float s = m_OrthographicSize, a = m_Aspect, n = m_NearClip, f = m_FarClip;
            m_Projection.SetZero();
            m_Projection.Get(0, 0) = 1.0f / (s * a);
            m_Projection.Get(1, 1) = 1.0f / s;
            m_Projection.Get(2, 2) = -2.0f / (f - n);
            m_Projection.Get(2, 3) = -(f + n) / (f - n);
            m_Projection.Get(3, 3) = 1.0f;
        }
        else
            m_Projection.SetPerspective(m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
    }
    // Cleared for an explicit matrix too, which is returned as it was set. ResetProjectionMatrix
    // raises the flag again when the camera's own projection is wanted back.
    m_DirtyProjection = false;
    return m_Projection;
}

// Builds a projection from the camera's settings with other clip distances. It leaves the cache
// alone and ignores a matrix given to SetProjectionMatrix.
Matrix4x4f Camera::GetProjectionForNearFar(float nearPlane, float farPlane) const
{
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        const float s = m_OrthographicSize, a = m_Aspect;
        projection.SetZero();
        projection.Get(0, 0) = 1.0f / (s * a);
        projection.Get(1, 1) = 1.0f / s;
        projection.Get(2, 2) = -2.0f / (farPlane - nearPlane);
        projection.Get(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
        projection.Get(3, 3) = 1.0f;
    }
    else
        projection.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
    return projection;
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_DirtyWorldToCamera && m_ImplicitWorldToCamera)
    {
        GameObject* gameObject = GetGameObjectPtr();
        Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
        Matrix4x4f flip;
        // The transform looks along +z, the view space along -z. The mirror turns a point 5 units
        // ahead into view z = -5; DistanceAlongForward and the projection count on that sign.
        // Without a transform the mirror alone is the view.
        flip.SetScale(Vector3f(1, 1, -1));
        m_WorldToCamera = transform ? flip * transform->GetWorldToLocalMatrixNoScale() : flip;
    }
    m_DirtyWorldToCamera = false;
    return m_WorldToCamera;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    Matrix4x4f::Invert(GetWorldToCameraMatrix(), inverse);
    return inverse;
}

const Matrix4x4f& Camera::GetViewProjectionMatrix() const
{
    if (m_DirtyViewProjection)
        RebuildViewProjection();
    return m_ViewProjection;
}

// Calls the two getters rather than reading the members, so that dirty inputs are refreshed first.
// The flag is cleared only after the product is stored.
[[gnu::noinline]] void Camera::RebuildViewProjection() const
{
    m_ViewProjection = GetProjectionMatrix() * GetWorldToCameraMatrix();
    m_DirtyViewProjection = false;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ImplicitProjection = false;
    m_DirtyViewProjection = true;
    // Zeros here mean that the depth row does not tilt with x or y. Only such a matrix is kept for
    // GetSkyboxProjection; after an oblique one the sky goes on using the last untilted matrix, if
    // there is one.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_NonObliqueProjection = matrix;
        m_NonObliqueUnset = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = true;
    m_NonObliqueUnset = true;
    m_DirtyProjection = m_DirtyViewProjection = true;
}

// From here on the matrix no longer follows the transform. GetPosition and GetForward still read
// the transform, so they can disagree with this view.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCamera = matrix;
    m_ImplicitWorldToCamera = false;
    m_DirtyViewProjection = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCamera = true;
    m_DirtyWorldToCamera = m_DirtyViewProjection = true;
}

// The camera's own projection simply returns the stored distance. For an explicit matrix the
// distance is read back from the near plane, the sum of rows 2 and 3: -0.02, -1.02 and 1 in the
// orthographic case give 0.02 / 0.02 = 1.
float Camera::GetProjectionNear() const
{
    if (m_ImplicitProjection)
        return m_NearClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    // Skewed, off-centre or tilted matrices are not taken apart; the stored distance answers for
    // them.
    if (m.Get(0, 1) != 0 || m.Get(0, 2) != 0 || m.Get(1, 0) != 0 || m.Get(1, 2) != 0 || m.Get(2, 0) != 0 ||
        m.Get(2, 1) != 0)
        return m_NearClip;
    const Vector3f normal(m.Get(2, 0) + m.Get(3, 0), m.Get(2, 1) + m.Get(3, 1), m.Get(2, 2) + m.Get(3, 2));
    return -(m.Get(2, 3) + m.Get(3, 3)) / Magnitude(normal);
}

float Camera::GetProjectionFar() const
{
    // Unlike the near distance, the far one comes from the matrix even for the
    // camera's own projection.
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m.Get(0, 1) != 0 || m.Get(0, 2) != 0 || m.Get(1, 0) != 0 || m.Get(1, 2) != 0 || m.Get(2, 0) != 0 ||
        m.Get(2, 1) != 0)
        return m_FarClip;
    // The far plane is row 3 minus row 2. For the orthographic terms -0.02, -1.02 and 1 this gives
    // 2.02 / 0.02 = 101.
    const Vector3f normal(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(normal);
}

// The viewport in pixels, clipped to the target. The size comes from the first match: target
// texture, loose colour surface, another display whose size is known, then the window.
// dropWindowOrigin matters only for the window; the others start at 0, 0.
Rectf Camera::GetPixelRect(bool dropWindowOrigin) const
{
    float targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
    const RenderSurfaceBase* color = m_TargetColorBuffers[0];
    Texture* texture = GetTargetTexture();
    if (texture)
    {
        targetWidth = static_cast<float>(texture->GetDataWidth());
        targetHeight = static_cast<float>(texture->GetDataHeight());
    }
    else if (color && !color->backBuffer)
    {
        targetWidth = static_cast<float>(color->width);
        targetHeight = static_cast<float>(color->height);
    }
    else if (float w = 0, h = 0; m_TargetDisplay != 0 && g_DisplaySize &&
                                   g_DisplaySize(static_cast<int>(m_TargetDisplay), &w, &h))
    {
        targetWidth = w;
        targetHeight = h;
    }
    else
    {
        const Rectf window = GetWindowRect();
        targetWidth = window.width;
        targetHeight = window.height;
        if (!dropWindowOrigin)
        {
            targetX = window.x;
            targetY = window.y;
        }
    }
    const Rectf& v = m_NormalizedViewPortRect;
    const float x = targetX + v.x * targetWidth;
    const float y = targetY + v.y * targetHeight;
    // Clips to the target. On an 800 wide target, x = 0.5 with width 1 covers 400 to 1200 and is
    // cut to 400 to 800.
    const float left = std::max(x, targetX);
    const float right = std::min(x + v.width * targetWidth, targetX + targetWidth);
    const float bottom = std::max(y, targetY);
    const float top = std::min(y + v.height * targetHeight, targetY + targetHeight);
    // A rectangle wholly outside gives right < left; the size is then held at zero instead of
    // going negative.
    return Rectf(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

RectInt Camera::GetScreenViewport() const
{
    // A camera drawing to the screen keeps its viewport until the window rectangle or
    // its own rectangle changes; other targets may change size at any time.
    const RenderSurfaceBase* color = m_TargetColorBuffers[0];
    // A camera on another display follows that display's size, not the window's.
    if (!m_TargetTexture.IsNull() || (color && !color->backBuffer) || m_TargetDisplay != 0)
        return RectfToPixelRect(GetPixelRect(true));
    const Rectf window = GetWindowRect();
    if (!m_ScreenViewportValid || !SameBits(window, m_ScreenViewportWindow))
        UpdateScreenViewport(window);
    return m_ScreenViewport;
}

// Fills the integer rectangle and its float copy together, since GetScreenViewport reads the one
// and WorldToScreenPoint the other. The window is stored as the key for the next compare, so pass
// the rectangle that is current at the call.
[[gnu::noinline]] void Camera::UpdateScreenViewport(const Rectf& window) const
{
    m_ScreenViewport = RectfToPixelRect(GetPixelRect(true));
    m_ScreenViewportFloats[0] = static_cast<float>(m_ScreenViewport.x);
    m_ScreenViewportFloats[1] = static_cast<float>(m_ScreenViewport.y);
    m_ScreenViewportFloats[2] = static_cast<float>(m_ScreenViewport.width);
    m_ScreenViewportFloats[3] = static_cast<float>(m_ScreenViewport.height);
    m_ScreenViewportWindow = window;
    m_ScreenViewportValid = true;
}

void Camera::GetUncachedViewportFloats(float out[4]) const
{
    const RectInt viewport = RectfToPixelRect(GetPixelRect(true));
    out[0] = static_cast<float>(viewport.x);
    out[1] = static_cast<float>(viewport.y);
    out[2] = static_cast<float>(viewport.width);
    out[3] = static_cast<float>(viewport.height);
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* ok) const
{
    // The viewport as GetScreenViewport gives it, read as floats from its cache when
    // drawing to the screen. The window compare is bitwise: a rectangle that differs
    // only in the sign of a zero recomputes the same viewport.
    float uncached[4];
    // Points at the cache itself, so a refresh by UpdateScreenViewport below is seen through the
    // same pointer.
    const float* viewport = m_ScreenViewportFloats;
    const RenderSurfaceBase* color = m_TargetColorBuffers[0];
    if (!m_TargetTexture.IsNull() || (color && !color->backBuffer))
    {
        GetUncachedViewportFloats(uncached);
        viewport = uncached;
    }
    else
    {
        const Rectf window = GetWindowRect();
        if (!m_ScreenViewportValid || !SameBits(window, m_ScreenViewportWindow))
            UpdateScreenViewport(window);
    }
    if (m_DirtyViewProjection)
        RebuildViewProjection();
    // The third row is left out because clip depth is not needed: the result's z is a distance in
    // world units.
    const Matrix4x4f& m = m_ViewProjection;
    const float cx = m.Get(0, 0) * point.x + m.Get(0, 1) * point.y + m.Get(0, 2) * point.z + m.Get(0, 3);
    const float cy = m.Get(1, 0) * point.x + m.Get(1, 1) * point.y + m.Get(1, 2) * point.z + m.Get(1, 3);
    const float cw = m.Get(3, 0) * point.x + m.Get(3, 1) * point.y + m.Get(3, 2) * point.z + m.Get(3, 3);
    // A point in the plane of the camera has no screen position, and dividing would blow up. A
    // point behind the camera does pass: its w is negative, so callers must check the sign of the
    // returned z.
    if (std::fabs(cw) <= 1e-7f)
    {
        if (ok)
            *ok = false;
        return Vector3f(0, 0, 0);
    }
    if (ok)
        *ok = true;
    // Maps -1..1 to pixels: on a viewport 800 wide starting at 0, a quotient of 0.5 gives 800 *
    // 1.5 * 0.5 = 600.
    const float xy[2] = {viewport[0] + viewport[2] * (cx / cw + 1.0f) * 0.5f,
                         viewport[1] + viewport[3] * (cy / cw + 1.0f) * 0.5f};
    // With the derived view and perspective the clip w is the distance along forward.
    const float z = m_ImplicitWorldToCamera && m_ImplicitProjection && !m_Orthographic ? cw
                                                                                          : DistanceAlongForward(point);
    // x and y go into the result as one 8-byte copy: built from two separate float
    // stores, the returned pair is read back across them, which stalls the load.
    Vector3f result;
    std::memcpy(&result.x, xy, sizeof xy);
    result.z = z;
    return result;
}

float Camera::DistanceAlongForward(const Vector3f& point) const
{
    // The derived view maps the forward axis to -z: the distance is the negated view z.
    if (m_ImplicitWorldToCamera)
        return -GetWorldToCameraMatrix().MultiplyPoint3(point).z;
    // With an explicit view matrix the distance is still measured from the transform, as
    // ScreenToWorldPoint does, so both directions agree on what z means.
    return Dot(point - GetPosition(), GetForward());
}

// The point's z is the distance along the camera's forward axis, not a depth buffer value. The
// pixel is unprojected at a fixed depth and the result then shifted to the wanted distance.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& point, bool* ok) const
{
    // Set first, so that each early return below reports failure.
    if (ok)
        *ok = false;
    const RectInt viewport = GetScreenViewport();
    Matrix4x4f inverse;
    Matrix4x4f::Invert(GetViewProjectionMatrix(), inverse);
    // Pixels back to -1..1: pixel 600 on a viewport 800 wide gives 0.5. The depth only has to pick
    // some point on the pixel's line, because the steps below move it to the right distance.
    const Vector3f ndc((point.x - static_cast<float>(viewport.x)) * 2.0f / static_cast<float>(viewport.width) - 1.0f,
                       (point.y - static_cast<float>(viewport.y)) * 2.0f / static_cast<float>(viewport.height) - 1.0f,
                       0.95f);
    const Vector4f h = Multiply(inverse, ndc, 1.0f);
    if (std::fabs(h.w) <= 1e-7f)
        return Vector3f(0, 0, 0);
    const Vector3f p(h.x / h.w, h.y / h.w, h.z / h.w);
    const Vector3f position = GetPosition();
    const Vector3f forward = GetForward();
    const Vector3f d = p - position;
    const float g = Dot(d, forward);
    // A point level with the camera gives no scale for reaching the wanted distance.
    if (std::fabs(g) < 0.000001f)
        return Vector3f(0, 0, 0);
    if (ok)
        *ok = true;
    // The inverse of an affine matrix has 0, 0, 0, 1 as its last row; anything else means
    // perspective. Testing the matrix instead of m_Orthographic also gets explicit projections
    // right.
    const bool perspective = inverse.Get(3, 0) != 0.0f || inverse.Get(3, 1) != 0.0f || inverse.Get(3, 2) != 0.0f ||
                             inverse.Get(3, 3) != 1.0f;
    // Lines of sight meet at the camera, so the offset is scaled: an offset of (1, 0, 5) with g =
    // 5 and a wanted distance of 10 becomes (2, 0, 10).
    if (perspective)
        return position + d * (point.z / g);
    // Lines of sight are parallel here, so the point slides along forward by the difference and
    // keeps its sideways offset.
    return p - forward * (g - point.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

// Fractions are relative to the clipped pixel rectangle, so 0 and 1 are the edges of what is
// visible; z passes through unchanged.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf r = GetPixelRect(true);
    return Vector3f((point.x - r.x) / r.width, (point.y - r.y) / r.height, point.z);
}

// Unprojects x and y through the inverse projection and returns them in view space, with z as it
// was given. If the divisor is nearly zero, x and y are returned as 0.
Vector3f Camera::ViewportToCameraPoint(const Vector3f& point) const
{
    Matrix4x4f m;
    Matrix4x4f::Invert(GetProjectionMatrix(), m);
    const float u = 2.0f * point.x - 1.0f;
    const float v = 2.0f * point.y - 1.0f;
    const float t = 2.0f * (point.z - m_NearClip) / m_FarClip - 1.0f;
    const float w = m.Get(3, 0) * u + m.Get(3, 1) * v + m.Get(3, 2) * t + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, point.z);
    return Vector3f((m.Get(0, 0) * u + m.Get(0, 1) * v + m.Get(0, 2) * t + m.Get(0, 3)) / w,
                    (m.Get(1, 0) * u + m.Get(1, 1) * v + m.Get(1, 2) * t + m.Get(1, 3)) / w, point.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    const Rectf r = GetPixelRect(true);
    return ScreenToWorldPoint(Vector3f(r.width * point.x + r.x, r.height * point.y + r.y, point.z));
}

// The distance between the two lower corners of the view at the far distance. A square 90 degree
// view with far 1000 gives 2000.
float Camera::GetFarPlaneWorldWidth() const
{
    const Rectf r = GetPixelRect(true);
    const Vector3f left = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(right - left);
}

// The ray starts on the near plane, not at the camera. If the pixel cannot be unprojected, it
// starts at the camera's position and points along world +z.
Ray Camera::ScreenPointToRay(const Vector2f& point) const
{
    bool ok = false;
    const Vector3f origin = ScreenToWorldPoint(Vector3f(point.x, point.y, m_NearClip), &ok);
    if (!ok)
        return Ray{GetPosition(), Vector3f(0, 0, 1)};
    // Orthographic rays are all parallel to forward, so no second point is needed.
    if (m_Orthographic)
        return Ray{origin, Normalize(GetForward())};
    // A second point on the same pixel, 1000 units deeper, gives the direction. The long baseline
    // keeps rounding in the two points small against their difference.
    const Vector3f far = ScreenToWorldPoint(Vector3f(point.x, point.y, m_NearClip + 1000.0f), &ok);
    if (!ok)
        return Ray{GetPosition(), Vector3f(0, 0, 1)};
    return Ray{origin, Normalize(far - origin)};
}

// Only raises flags, so many moves between two reads cost one rebuild. The projection does not
// depend on the transform and stays valid.
void Camera::OnTransformChanged()
{
    m_DirtyWorldToCamera = true;
    m_DirtyViewProjection = true;
}

// Fills planes pointing inwards, with near at index 4 and far at index 5. On both paths
// planes[5].distance equals farPlaneBase + farDistance, so a caller can work out the far plane for
// another distance from the base.
void Camera::CalculateCullingPlanes(Plane planes[6], const Matrix4x4f& viewProjection, float farDistance,
                                    float& farPlaneBase) const
{
    ExtractFrustumPlanes(viewProjection, planes);
    // An explicit view need not match the transform, so all six planes stay as the matrix gives
    // them.
    if (!m_ImplicitWorldToCamera)
    {
        farPlaneBase = planes[5].distance - farDistance;
        return;
    }
    Vector3f forward = GetForward();
    const float length = Magnitude(forward);
    // A forward vector too short to normalise is replaced by -z rather than divided by almost
    // zero.
    forward = length > 0.00001f ? forward / length : Vector3f(0, 0, -1);
    const float base = Dot(forward, GetPosition());
    // Near and far are built from the transform, which lets farDistance differ from the far plane
    // in the matrix. At the origin facing +z, with near 0.3 and farDistance 1000, the distances
    // are -0.3 and 1000: z = 0.3 and z = 1000 lie exactly on the planes.
    planes[4] = Plane{forward, -base - m_NearClip};
    planes[5] = Plane{-forward, base + farDistance};
    farPlaneBase = base;
}


// Without a camera the whole window is returned with its origin moved to 0, 0, matching what
// GetPixelRect(true) gives a full-window camera.
Rectf GetCameraOrWindowRect(const Camera* camera)
{
    if (camera)
        return camera->GetPixelRect(true);
    const Rectf window = GetWindowRect();
    return Rectf(0, 0, window.width, window.height);
}

void SetDisplayCountProvider(int (*provider)())
{
    g_DisplayCount = provider;
}

int GetDisplayCount()
{
    return g_DisplayCount ? g_DisplayCount() : 1;
}

// Only the pointer is kept, so the function must stay callable while cameras are in use; null
// brings back the window size.
void SetDisplaySizeProvider(DisplaySizeProvider provider)
{
    g_DisplaySize = provider;
}

// The camera's projection with its own near distance, for the sky. An untilted explicit matrix
// takes precedence over the camera's settings, so that the sky lines up with the scene.
Matrix4x4f Camera::GetSkyboxProjection(float nearPlane) const
{
    Matrix4x4f projection;
    const float farPlane = m_FarClip;
    if (!m_NonObliqueUnset)
    {
        const Matrix4x4f& p = m_NonObliqueProjection;
        // Recovers the frustum edges from the matrix and scales them to the new near distance. An
        // x scale of 1 with offset 0 and nearPlane 0.1 gives -0.1 and 0.1, a 90 degree opening; an
        // offset other than 0 keeps an off-centre view off-centre.
        const float left = nearPlane * (p.Get(0, 2) - 1.0f) / p.Get(0, 0);
        const float right = nearPlane * (p.Get(0, 2) + 1.0f) / p.Get(0, 0);
        const float bottom = nearPlane * (p.Get(1, 2) - 1.0f) / p.Get(1, 1);
        const float top = nearPlane * (p.Get(1, 2) + 1.0f) / p.Get(1, 1);
        projection.SetFrustum(left, right, top, bottom, nearPlane, farPlane);
    }
    else if (m_Orthographic)
        projection.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize,
                            m_OrthographicSize, nearPlane, farPlane);
    else
        projection.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
    return projection;
}
