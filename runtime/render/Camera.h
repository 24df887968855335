#pragma once
// The camera component: what it stores and serializes, its setters, its per-render
// decisions (validity, rendering path, HDR), how it joins and leaves the camera
// registry, and its geometry: cached view, projection and view-projection matrices,
// the pixel rectangle on its target and the conversions between world, screen and
// viewport coordinates.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/player/Behaviour.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/serialize/PPtr.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace Vanta
{
class Material;
}
class RenderTexture;
class Texture;

enum CameraClearFlags
{
    kClearSkybox = 1,
    kClearSolidColor = 2,
    kClearDepthOnly = 3,
    kClearNothing = 4,
};

enum RenderingPath
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertex = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
};

// The path whose loop draws a camera of the given rendering path (0..2; anything else
// draws as forward).
inline int DrawingRenderPath(int renderingPath)
{
    return renderingPath == kRenderPathVertex || renderingPath == kRenderPathPrePass ? renderingPath
                                                                                      : kRenderPathForward;
}

class Shader;
class CameraRenderLoop;
class ImageFilterChain;
struct ImageFilter;
struct CameraCullOutput;


// Render flags of Camera::Render and Camera::SetupRender.
enum CameraRenderFlags
{
    // Flare layer, render-object scripts, image filters and GUI layer also for a disabled camera.
    kRenderFlagExplicit = 0x01,
    // Display, target and viewport set-up (the registry always passes it).
    kRenderFlagFullSetup = 0x02,
    kRenderFlagPrepareImageFilters = 0x04,
    kRenderFlagNoStateRestore = 0x08,
    kRenderFlagAfterOpaqueTarget = 0x10,
    // No "OnPreRender" / "OnPostRender" and no GUI layer.
    kRenderFlagReplacement = 0x20,
    kRenderFlagKeepIntermediate = 0x40,
};

// The device state a render on demand restores: viewport, active render texture,
// current camera and the device matrices.
struct DeviceStateSnapshot
{
    int viewport[4] = {};
    InstanceID activeTexture = 0;
    InstanceID camera = 0;
    Matrix4x4f world = Matrix4x4f::Identity();
    Matrix4x4f view = Matrix4x4f::Identity();
    Matrix4x4f projection = Matrix4x4f::Identity();
    void Save();
    void Restore();
};

// What a stereo render splits the camera by: its position, the first column of its
// world-to-camera matrix, the eye separation and convergence distance, and the clip
// planes, field of view and aspect the eye projections are made from.
struct CameraStereoParameters
{
    Vector3f position{0, 0, 0};
    Vector3f right{1, 0, 0};
    float separation = 0.0f;
    float convergence = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    float fieldOfView = 0.0f;
    float aspect = 0.0f;
};

// A serialized 32-bit layer mask ("BitField" with one "m_Bits").
struct CameraLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};

class IntermediateRendererList;
class Camera : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 20;

    Camera(MemoryLabel label, int mode);
    ~Camera() override;
    int GetClassID() const override { return kClassID; }

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    // The class initialisation: the camera handles "OnTransformChanged".
    static void InitClass();

    // Serialized values.
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetRect(const Rectf& rect);
    float GetNear() const { return m_NearClip; }
    float GetFar() const { return m_FarClip; }
    void SetNear(float value);
    void SetFar(float value);
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float degrees);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    float GetDepth() const { return m_Depth; }
    // Stores the depth; an active camera leaves and enters the registry again so that
    // it moves behind the cameras of its new depth.
    void SetDepth(float depth);
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    // Per-layer far limits (0: the far plane), along the view direction or, spherical,
    // from the camera.
    void SetLayerCullDistances(const float distances[32]) { std::copy(distances, distances + 32, m_LayerCullDistances); }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    int GetStoredRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    uint32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(uint32_t display) { m_TargetDisplay = display; }
    bool GetStoredHDR() const { return m_HDR; }
    void SetHDR(bool value) { m_HDR = value; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }

    // The target texture (a render texture) and the explicit target surfaces.
    InstanceID GetTargetTextureID() const { return m_TargetTexture.GetInstanceID(); }
    RenderTexture* GetTargetTexture() const;
    bool HasTargetTexture() const { return !m_TargetTexture.IsNull(); }
    // The texture's colour and depth surfaces; null targets the device's back buffer.
    void SetTargetTexture(RenderTexture* texture);
    // Stores the target (nothing when unchanged), re-sorts the camera in the registry
    // and keeps it current across a re-insertion that stays off-screen.
    void SetTargetBuffers(Texture* texture, int colorCount, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                          Texture* owner);
    RenderSurfaceHandle GetTargetColorBuffer(int index) const { return m_TargetColorBuffers[index]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }

    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    // Aspect from the pixel rectangle (1 for a zero height); implicit aspect on.
    void ResetAspect();
    bool HasImplicitAspect() const { return m_ImplicitAspect; }

    bool IsValidToRender() const;
    IntermediateRendererList& GetIntermediateRenderers() { return *m_IntermediateRenderers; }
    // 0 vertex-lit, 1 forward or 2 light pre-pass, after the player setting and the
    // device's abilities.
    int GetRenderingPath() const;
    bool UsesHDR() const;
    bool GetStereoEnabled() const;
    CameraStereoParameters GetStereoParameters() const;
    Vector3f GetPosition() const;
    // The camera transform's +z axis in world space.
    Vector3f GetForward() const;
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void CopyFrom(const Camera& other);

    // Geometry.
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetViewProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    bool HasImplicitProjection() const { return m_ImplicitProjection; }
    bool IsNonObliqueUnset() const { return m_NonObliqueUnset; }
    const Matrix4x4f& GetNonObliqueProjection() const { return m_NonObliqueProjection; }
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    // The camera's own orthographic or perspective projection with another near and far
    // distance (a custom projection matrix is not used).
    Matrix4x4f GetProjectionForNearFar(float nearPlane, float farPlane) const;
    // The camera's projection with this near distance and its own far plane; from a
    // stored non-oblique custom projection, the frustum that projection spans.
    Matrix4x4f GetSkyboxProjection(float nearPlane) const;
    // The enabled Skybox component's material, else the render settings' one (or null).
    Vanta::Material* GetSkyboxMaterial() const;
    // With Skybox clear flags and a sky material, draws the sky for this camera.
    void RenderSkybox() const;
    // Draws the sky material (whatever the clear flags) with the camera's sky projection
    // and view, clearing depth first when asked; nothing without a sky material.
    void ClearWithSkybox(bool clearDepth) const;
    // The camera's rectangle on its target in pixels; the window origin is kept for
    // the render set-up and dropped for scripts and conversions.
    Rectf GetPixelRect(bool dropWindowOrigin) const;
    Ray ScreenPointToRay(const Vector2f& point) const;
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* ok = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point, bool* ok = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    // A viewport point (x, y in 0..1, z the distance) through the inverse projection,
    // z kept: the light pre-pass's light volumes use it.
    Vector3f ViewportToCameraPoint(const Vector3f& point) const;
    // The world distance between the bottom corners of the pixel rectangle carried to
    // the far clip distance (how wide the view is there).
    float GetFarPlaneWorldWidth() const;

    // The culling planes (left, right, bottom, top, near, far) of the view-projection
    // matrix. With the implicit world-to-camera matrix the near and far planes are
    // rebuilt along the camera's forward axis, the far one at `farDistance`, and
    // `farPlaneBase` is forward . position; with a custom one the planes stay as the
    // matrix gives them and `farPlaneBase` is the far plane's distance minus
    // `farDistance`. Per-layer planar cull distances are measured from that base.
    void CalculateCullingPlanes(Plane planes[6], const Matrix4x4f& viewProjection, float farDistance,
                                float& farPlaneBase) const;

    // Transform changes mark the view and view-projection matrices dirty.
    void OnTransformChanged();

    // Culling: the renderers within the frustum, layers, layer distances and LOD
    // choice, their lights and the visible lights; "OnPreCull" first,
    // "OnBecameVisible" and "OnWillRenderObject" once visibility is known.
    void Cull(CameraCullOutput& output);
    void CullScene(CameraCullOutput& output, int cullFlags);
    void CullWithReplacement(CameraCullOutput& output, Shader* replacement, const std::string& tag);
    // The camera's own replacement shader and tag: while a shader is set, every cull of
    // the camera that is given none uses them (null clears it).
    void SetReplacementShader(Shader* shader, const std::string& tag);
    Shader* GetReplacementShader() const;
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }

    // One render of a culled camera (a camera already rendering warns and draws nothing).
    void Render(CameraCullOutput& output, int renderFlags);
    // "OnPreRender", the camera's render loop for its rendering path,
    // "OnPostRender"; then the world transform type is reset and failed shaders switch
    // to the error shader.
    void DrawRenderLoop(CameraCullOutput& output, int renderFlags);
    // Target, viewport, matrices and the built-in camera values.
    void SetupRender(int renderFlags);
    // Makes this the registry's current camera and sets it up for drawing (explicit,
    // full set-up), as off-screen renderers that draw through it need.
    void SetupAsCurrent();
    void SetCameraShaderConstants();
    // Clears the current target for the clear flags (colour only: the colour bit alone).
    void Clear(bool colorOnly);
    // A render on demand, with a replacement shader or none; the device state is
    // restored afterwards unless kRenderFlagNoStateRestore.
    void RenderWithShader(int renderFlags, Shader* replacement, const std::string& tag);
    // Culls and renders both eyes; the matrices are restored afterwards.
    void RenderStereo(int renderFlags);
    // Renders the depth and depth-normals textures the camera asks for (with the
    // replacement shaders "Hidden/Camera-DepthTexture" and "Hidden/Camera-DepthNormalTexture")
    // and publishes them as "_CameraDepthTexture" and "_CameraDepthNormalsTexture".
    void UpdateDepthTextures(const CameraCullOutput& output);
    // Gives both textures back to the temporary pool (the end of each render).
    void ReleaseDepthTextures();
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    CameraRenderLoop* GetRenderLoop() const { return m_RenderLoop.get(); }
    // The image filter chain of the camera's render loop.
    ImageFilterChain& GetImageFilters();
    // The filter chain of the camera's render loop gains or loses the filter.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(Object* component, void (*callback)(Object*, RenderTexture*, RenderTexture*));
    // Whether this render draws into the filter chain's texture even without filters
    // that need it: the light pre-pass path; else not with multisampling on; else when
    // after-opaque filters exist.
    bool ForceIntoTexture() const;
    // Whether the picture must be copied from the screen before filters run: a back
    // buffer the camera does not fully clear or that is multisampled.
    bool NeedsScreenGrab(bool forceIntoTexture) const;
    // The sample count of the target texture (1 without one, without multisampled
    // render textures and on the light pre-pass path).
    int GetTargetAntiAliasing() const;
    // What the camera draws into during a render (null: the screen); the target texture
    // outside renders.
    RenderTexture* GetCurrentTargetTexture() const;
    void SetCurrentTargetTexture(RenderTexture* texture);
    bool IsCulling() const { return m_IsCulling; }
    bool IsRendering() const { return m_IsRendering; }

private:
    void MarkMatricesDirty() { m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyViewProjection = true; }
    void ReinsertIntoRegistry();
    // The pixel rectangle without the window origin, in whole pixels.
    RectInt GetScreenViewport() const;
    // The same as floats (x, y, width, height), computed anew (targets other than the screen).
    void GetUncachedViewportFloats(float out[4]) const;
    // Recomputes the cached screen viewport for the window rectangle.
    void UpdateScreenViewport(const Rectf& window) const;
    // Rebuilds the view-projection matrix from the two matrices (the rare path).
    void RebuildViewProjection() const;
    // (point - position) · forward.
    float DistanceAlongForward(const Vector3f& point) const;
    void CheckHDRSupport();

    // Serialized.
    uint32_t m_ClearFlags = kClearSkybox;
    ColorRGBAf m_BackGroundColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};
    Rectf m_NormalizedViewPortRect{0, 0, 1, 1};
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_FieldOfView = 60.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    float m_Depth = 0.0f;
    CameraLayerMask m_CullingMask;
    int32_t m_RenderingPath = kRenderPathUsePlayerSettings;
    PPtr<RenderTexture> m_TargetTexture;
    uint32_t m_TargetDisplay = 0;
    bool m_HDR = false;
    bool m_OcclusionCulling = true;
    float m_StereoConvergence = 10.0f;
    float m_StereoSeparation = 0.022f;

    // Run-time state.
    mutable Matrix4x4f m_WorldToCamera = Matrix4x4f::Identity();
    mutable Matrix4x4f m_Projection = Matrix4x4f::Identity();
    mutable Matrix4x4f m_ViewProjection = Matrix4x4f::Identity();
    Matrix4x4f m_NonObliqueProjection = Matrix4x4f::Identity();
    float m_Aspect = 1.0f;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    float m_LayerCullDistances[32] = {};
    bool m_LayerCullSpherical = false;
    int m_TransparencySortMode = 0;
    int m_DepthTextureMode = 0;
    int m_CubeFace = -1;
    RenderSurfaceHandle m_TargetColorBuffers[4] = {};
    RenderSurfaceHandle m_TargetDepthBuffer = nullptr;
    int m_TargetColorBufferCount = 1;
    InstanceID m_TargetBuffersOwner = 0;
    Vector3f m_Velocity{0, 0, 1};
    Vector3f m_LastPosition{0, 0, 1};
    mutable RectInt m_ScreenViewport;
    mutable float m_ScreenViewportFloats[4] = {};
    mutable Rectf m_ScreenViewportWindow{0, 0, 0, 0};
    mutable bool m_ScreenViewportValid = false;
    mutable bool m_DirtyWorldToCamera = true;
    mutable bool m_DirtyProjection = true;
    mutable bool m_DirtyViewProjection = true;
    bool m_ImplicitWorldToCamera = true;
    bool m_ImplicitProjection = true;
    bool m_NonObliqueUnset = true;
    bool m_ImplicitAspect = true;
    bool m_IsRendering = false;
    bool m_IsCulling = false;
    InstanceID m_CurrentTargetTexture = 0;
    InstanceID m_ReplacementShader = 0;
    std::string m_ReplacementTag;
    std::unique_ptr<CameraRenderLoop> m_RenderLoop;
    // Taken from the temporary pool for one render.
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    // This camera's renderers for its next render (cleared at the end of each render
    // that does not keep them).
    std::unique_ptr<IntermediateRendererList> m_IntermediateRenderers;
};

// The camera's pixel rectangle with the window origin dropped; without a camera the
// registry's window size at (0, 0).
Rectf GetCameraOrWindowRect(const Camera* camera);

// How many displays the platform reports (1 without a provider); a camera whose target
// display is not below it disables itself when it becomes active.
void SetDisplayCountProvider(int (*provider)());
int GetDisplayCount();
// The size of the platform's display at an index (false when the platform has no such
// display object); a camera whose target display is not 0 takes that size as its target.
using DisplaySizeProvider = bool (*)(int display, float* width, float* height);
void SetDisplaySizeProvider(DisplaySizeProvider provider);

// Registers Camera, GraphicsSettings, SceneSettings and RenderSettings with their class
// callbacks (the graphics settings' callbacks create and destroy the camera registry,
// the scene settings' the culling scene).
void RegisterRenderClasses();

// What a camera rendered on request hands the canvases before it culls (installed by
// the canvas UI; null does nothing).
using CanvasCameraSubmitHook = void (*)(Camera& camera);
void SetCanvasCameraSubmitHook(CanvasCameraSubmitHook hook);
