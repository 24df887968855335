#pragma once
// VantaEngine.Camera: projection and viewport settings, clear settings, layer masks,
// the target texture, the conversions between world, screen and viewport coordinates,
// rays through screen points, the main camera, the list of all cameras and copying
// another camera's settings. Everything forwards to the engine's camera.
#include "api/Behaviours.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Vector.h"

namespace VantaEngine
{
class Shader;
enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    Color = 2,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};

// The depth textures a camera makes for its shaders (flags: both may be set).
enum class DepthTextureMode : int32_t
{
    None = 0,
    Depth = 1,
    DepthNormals = 2,
};
constexpr DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b)
{
    return static_cast<DepthTextureMode>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr DepthTextureMode operator&(DepthTextureMode a, DepthTextureMode b)
{
    return static_cast<DepthTextureMode>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

enum class TransparencySortMode : int32_t
{
    Default = 0,
    Perspective = 1,
    Orthographic = 2,
};

class Camera : public Behaviour
{
    OBJRT_CLASS(Camera, Behaviour)

public:
    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_nearClipPlane();
    float get_farClipPlane();
    bool get_hdr();
    float get_orthographicSize();
    void set_orthographicSize(float value);
    bool get_orthographic();
    void set_orthographic(bool value);
    // The same internal call as get_orthographic.
    bool get_isOrthoGraphic();
    void set_transparencySortMode(TransparencySortMode value);
    float get_depth();
    void set_depth(float value);
    float get_aspect();
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    int32_t get_eventMask();
    void set_eventMask(int32_t value);
    void set_backgroundColor(Color value);
    Rect get_rect();
    void set_rect(Rect value);
    Rect get_pixelRect();
    float get_pixelWidth();
    float get_pixelHeight();
    // The render texture drawn into; null for the screen.
    objrt::Ref<Object> get_targetTexture();
    void set_targetTexture(objrt::Ref<Object> value);
    Matrix4x4 get_worldToCameraMatrix();
    Matrix4x4 get_projectionMatrix();
    void set_projectionMatrix(Matrix4x4 value);
    void ResetProjectionMatrix();
    CameraClearFlags get_clearFlags();
    void set_clearFlags(CameraClearFlags value);
    DepthTextureMode get_depthTextureMode();
    void set_depthTextureMode(DepthTextureMode value);

    Vector3 WorldToScreenPoint(Vector3 position);
    Vector3 WorldToViewportPoint(Vector3 position);
    Vector3 ViewportToWorldPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    Ray ScreenPointToRay(Vector3 position);

    // The first enabled camera on a game object tagged "MainCamera"; null when none.
    static objrt::Ref<Camera> get_main();
    static int32_t get_allCamerasCount();
    // Fills the array with the on-screen then the off-screen cameras and nulls the rest;
    // a shorter array than the count raises ArgumentException.
    static int32_t GetAllCameras(objrt::Ref<objrt::Array<objrt::Ref<Camera>>> cameras);
    static objrt::Ref<objrt::Array<objrt::Ref<Camera>>> get_allCameras();
    void CopyFrom(objrt::Ref<Camera> other);
    // Renders the camera now; with a shader, every object draws with the shader's
    // sub-shader whose tag value matches the object's own (null: no replacement).
    void RenderWithShader(objrt::Ref<Shader> shader, objrt::Ref<System::String> replacementTag);
};
} // namespace VantaEngine
