/*
 * Forwards script-side camera calls to the engine through internal calls, each looked up by a text
 * signature, then registers the same members under their script names. Scalars and enum numbers
 * travel by value, while rectangles, colours and matrices travel through pointers to local script
 * values that are viewed as engine math types. No camera state is kept here: a read asks the
 * engine again, and just the looked-up functions persist, in function-local statics. A member
 * therefore has two parts to keep in step, the binding in the upper half and its entry in the
 * registration table at the end.
 */
#include "api/Camera.h"

#include "api/Material.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"

#include <cstring>

namespace VantaEngine
{
using objrt::Ref;

namespace
{
// The engine's functions take the engine's math types, which have the same bytes as
// the script values.
template <class Engine, class Script>
Engine* AsEngine(Script* value)
{
    // The result points at the caller's own storage, so whatever the engine writes lands directly
    // in the script value, and the pointer is good only as long as that variable lives. The
    // assertion stops the build if one side gains a field, but it compares sizes alone; two
    // swapped members of equal size would pass.
    static_assert(sizeof(Engine) == sizeof(Script));
    return reinterpret_cast<Engine*>(value);
}

// Used for results the engine returns by value. Such a result is a temporary that dies at the end
// of the calling expression, so its bytes are copied out instead of being viewed through a pointer
// as AsEngine does.
template <class Script, class Engine>
Script FromEngine(const Engine& value)
{
    static_assert(sizeof(Engine) == sizeof(Script));
    Script result;
    std::memcpy(&result, &value, sizeof(Script));
    return result;
}

} // namespace

// The name is pasted into both the method and the signature text: fieldOfView gives
// get_fieldOfView and "VantaEngine.Camera::get_fieldOfView()". The static initialiser runs on the
// first call only, so later calls go straight to the stored function.
#define VANTA_CAMERA_GET(Type, Name)                                                                                 \
    Type Camera::get_##Name()                                                                                        \
    {                                                                                                                \
        static auto call = OBJRT_ICALL(Type(System::Object*), "VantaEngine.Camera::get_" #Name "()");               \
        return call(this);                                                                                           \
    }
// ScriptType is passed separately because the signature text needs the script spelling of the
// parameter, not the C++ one: float has to appear as System.Single, giving
// "VantaEngine.Camera::set_depth(System.Single)" for depth.
#define VANTA_CAMERA_SET(Type, ScriptType, Name)                                                                     \
    void Camera::set_##Name(Type value)                                                                              \
    {                                                                                                                \
        static auto call =                                                                                           \
            OBJRT_ICALL(void(System::Object*, Type), "VantaEngine.Camera::set_" #Name "(" ScriptType ")");          \
        call(this, value);                                                                                           \
    }

// A name with a GET line and no SET line is read-only, as with nearClipPlane or aspect; its entry
// in the registration table then carries nullptr in the setter place.
VANTA_CAMERA_GET(float, fieldOfView)
VANTA_CAMERA_SET(float, "System.Single", fieldOfView)
VANTA_CAMERA_GET(float, nearClipPlane)
VANTA_CAMERA_GET(float, farClipPlane)
VANTA_CAMERA_GET(bool, hdr)
VANTA_CAMERA_GET(float, orthographicSize)
VANTA_CAMERA_SET(float, "System.Single", orthographicSize)
VANTA_CAMERA_GET(bool, orthographic)
VANTA_CAMERA_SET(bool, "System.Boolean", orthographic)
VANTA_CAMERA_GET(float, depth)
VANTA_CAMERA_SET(float, "System.Single", depth)
VANTA_CAMERA_GET(float, aspect)
VANTA_CAMERA_GET(int32_t, cullingMask)
VANTA_CAMERA_SET(int32_t, "System.Int32", cullingMask)
VANTA_CAMERA_GET(int32_t, eventMask)
VANTA_CAMERA_SET(int32_t, "System.Int32", eventMask)
VANTA_CAMERA_GET(float, pixelWidth)
VANTA_CAMERA_GET(float, pixelHeight)
#undef VANTA_CAMERA_GET
#undef VANTA_CAMERA_SET

bool Camera::get_isOrthoGraphic()
{
    // Binds the same engine function as get_orthographic, so the two spellings cannot disagree.
    // This one has no setter; changes go through set_orthographic.
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Camera::get_orthographic()");
    return call(this);
}

DepthTextureMode Camera::get_depthTextureMode()
{
    // Enums cross the boundary as int32_t and are cast on this side. There is no range check, so
    // the engine's number is handed on as it is, whether or not a name is registered for it.
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Camera::get_depthTextureMode()");
    return static_cast<DepthTextureMode>(call(this));
}

void Camera::set_depthTextureMode(DepthTextureMode value)
{
    // The signature text names the script enum although the C++ function type takes int32_t; the
    // two describe the same argument from either side.
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t),
                                   "VantaEngine.Camera::set_depthTextureMode(VantaEngine.DepthTextureMode)");
    call(this, static_cast<int32_t>(value));
}

void Camera::set_transparencySortMode(TransparencySortMode value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t),
                                   "VantaEngine.Camera::set_transparencySortMode(VantaEngine.TransparencySortMode)");
    call(this, static_cast<int32_t>(value));
}

CameraClearFlags Camera::get_clearFlags()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Camera::get_clearFlags()");
    return static_cast<CameraClearFlags>(call(this));
}

void Camera::set_clearFlags(CameraClearFlags value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t),
                                   "VantaEngine.Camera::set_clearFlags(VantaEngine.CameraClearFlags)");
    call(this, static_cast<int32_t>(value));
}

void Camera::set_backgroundColor(Color value)
{
    // The INTERNAL_ forms take structs by reference, hence the & in the signature and a pointer in
    // the function type. The pointer refers to the by-value parameter, so the caller's colour is
    // out of the engine's reach.
    static auto call = OBJRT_ICALL(void(System::Object*, ColorRGBAf*),
                                   "VantaEngine.Camera::INTERNAL_set_backgroundColor(VantaEngine.Color&)");
    call(this, AsEngine<ColorRGBAf>(&value));
}

Rect Camera::get_rect()
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, Rectf*), "VantaEngine.Camera::INTERNAL_get_rect(VantaEngine.Rect&)");
    // Zeroed first, then filled by the engine through the pointer; the call itself returns
    // nothing, so the value must be read after it.
    Rect value{};
    call(this, AsEngine<Rectf>(&value));
    return value;
}

void Camera::set_rect(Rect value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, Rectf*), "VantaEngine.Camera::INTERNAL_set_rect(VantaEngine.Rect&)");
    call(this, AsEngine<Rectf>(&value));
}

Rect Camera::get_pixelRect()
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, Rectf*), "VantaEngine.Camera::INTERNAL_get_pixelRect(VantaEngine.Rect&)");
    Rect value{};
    call(this, AsEngine<Rectf>(&value));
    return value;
}

Ref<Object> Camera::get_targetTexture()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Camera::get_targetTexture()");
    return Ref<Object>::FromRaw(call(this));
}

void Camera::set_targetTexture(Ref<Object> value)
{
    // Both arguments have the type System::Object*, so the compiler would accept them swapped; the
    // camera has to come first.
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Camera::set_targetTexture(VantaEngine.RenderTexture)");
    call(this, value.Raw());
}

Matrix4x4 Camera::get_worldToCameraMatrix()
{
    static auto call = OBJRT_ICALL(void(System::Object*, Matrix4x4f*),
                                   "VantaEngine.Camera::INTERNAL_get_worldToCameraMatrix(VantaEngine.Matrix4x4&)");
    Matrix4x4 value{};
    call(this, AsEngine<Matrix4x4f>(&value));
    return value;
}

Matrix4x4 Camera::get_projectionMatrix()
{
    static auto call = OBJRT_ICALL(void(System::Object*, Matrix4x4f*),
                                   "VantaEngine.Camera::INTERNAL_get_projectionMatrix(VantaEngine.Matrix4x4&)");
    Matrix4x4 value{};
    call(this, AsEngine<Matrix4x4f>(&value));
    return value;
}

void Camera::set_projectionMatrix(Matrix4x4 value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Matrix4x4f*),
                                   "VantaEngine.Camera::INTERNAL_set_projectionMatrix(VantaEngine.Matrix4x4&)");
    call(this, AsEngine<Matrix4x4f>(&value));
}

void Camera::ResetProjectionMatrix()
{
    // In the INTERNAL_CALL_ names the camera is spelled out as a parameter, while the other names
    // leave it implied. The native call is the same in both cases, with the instance as first
    // argument.
    static auto call = OBJRT_ICALL(void(System::Object*),
                                   "VantaEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix(VantaEngine.Camera)");
    call(this);
}

// Unlike the struct getters, these take the point by pointer but return the result by value, so
// AsEngine serves the way in and FromEngine the way out. Name completes the signature, for example
// INTERNAL_CALL_WorldToScreenPoint.
#define VANTA_CAMERA_CONVERSION(Name)                                                                                \
    Vector3 Camera::Name(Vector3 position)                                                                           \
    {                                                                                                                \
        static auto call = OBJRT_ICALL(Vector3f(System::Object*, Vector3f*),                                         \
                                       "VantaEngine.Camera::INTERNAL_CALL_" #Name                                    \
                                       "(VantaEngine.Camera,VantaEngine.Vector3&)");                                 \
        return FromEngine<Vector3>(call(this, AsEngine<Vector3f>(&position)));                                      \
    }
VANTA_CAMERA_CONVERSION(WorldToScreenPoint)
VANTA_CAMERA_CONVERSION(WorldToViewportPoint)
VANTA_CAMERA_CONVERSION(ViewportToWorldPoint)
VANTA_CAMERA_CONVERSION(ScreenToWorldPoint)
VANTA_CAMERA_CONVERSION(ScreenToViewportPoint)
#undef VANTA_CAMERA_CONVERSION

Ray Camera::ScreenPointToRay(Vector3 position)
{
    // The leading :: selects the engine's ray; a plain Ray inside this namespace means the script
    // struct, which the result is converted to below.
    static auto call = OBJRT_ICALL(::Ray(System::Object*, Vector3f*),
                                   "VantaEngine.Camera::INTERNAL_CALL_ScreenPointToRay(VantaEngine.Camera,"
                                   "VantaEngine.Vector3&)");
    return FromEngine<Ray>(call(this, AsEngine<Vector3f>(&position)));
}

Ref<Camera> Camera::get_main()
{
    static auto call = OBJRT_ICALL(System::Object*(), "VantaEngine.Camera::get_main()");
    return Ref<Camera>::FromRaw(call());
}

int32_t Camera::get_allCamerasCount()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.Camera::get_allCamerasCount()");
    return call();
}

// The caller provides the array and the engine fills it, returning a number. The engine function
// takes the untyped ArrayObject, so the element type is dropped by the cast.
int32_t Camera::GetAllCameras(Ref<objrt::Array<Ref<Camera>>> cameras)
{
    static auto call = OBJRT_ICALL(int32_t(objrt::ArrayObject*), "VantaEngine.Camera::GetAllCameras(VantaEngine.Camera[])");
    return call(reinterpret_cast<objrt::ArrayObject*>(cameras.Raw()));
}

Ref<objrt::Array<Ref<Camera>>> Camera::get_allCameras()
{
    // The count has to be asked for first because it fixes the array's length: with three cameras,
    // three slots are created and then handed over to be filled. The number returned by the fill
    // is not used.
    auto cameras = objrt::Array<Ref<Camera>>::New(get_allCamerasCount());
    GetAllCameras(cameras);
    return cameras;
}

void Camera::CopyFrom(Ref<Camera> other)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, System::Object*), "VantaEngine.Camera::CopyFrom(VantaEngine.Camera)");
    call(this, other.Raw());
}

void Camera::RenderWithShader(Ref<Shader> shader, Ref<System::String> replacementTag)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*, System::String*),
                                   "VantaEngine.Camera::RenderWithShader(VantaEngine.Shader,System.String)");
    // A reinterpret_cast adjusts no address, so this relies on the System::Object part lying at
    // the very start of a Shader.
    call(this, reinterpret_cast<System::Object*>(shader.Raw()), replacementTag.Get());
}
} // namespace VantaEngine

using namespace objrt::attrs;

// Defining an accessor above does not expose it; it also needs an entry here. In a Property entry
// the getter comes before the setter, and nullptr marks the missing one: backgroundColor and
// transparencySortMode can only be set, pixelRect can only be read. Members without an instance
// need the Static flag as well.
OBJRT_REGISTER(VantaEngine::Camera, "VantaEngine", "Camera")
{
    using T = VantaEngine::Camera;
    using objrt::Ref;
    c.Property("fieldOfView", &T::get_fieldOfView, &T::set_fieldOfView, Public);
    c.Property("nearClipPlane", &T::get_nearClipPlane, nullptr, Public);
    c.Property("farClipPlane", &T::get_farClipPlane, nullptr, Public);
    c.Property("hdr", &T::get_hdr, nullptr, Public);
    c.Property("orthographicSize", &T::get_orthographicSize, &T::set_orthographicSize, Public);
    c.Property("orthographic", &T::get_orthographic, &T::set_orthographic, Public);
    c.Property("isOrthoGraphic", &T::get_isOrthoGraphic, nullptr, Public);
    c.Property("transparencySortMode", nullptr, &T::set_transparencySortMode, Public);
    c.Property("depth", &T::get_depth, &T::set_depth, Public);
    c.Property("aspect", &T::get_aspect, nullptr, Public);
    c.Property("cullingMask", &T::get_cullingMask, &T::set_cullingMask, Public);
    c.Property("eventMask", &T::get_eventMask, &T::set_eventMask, Public);
    c.Property("backgroundColor", nullptr, &T::set_backgroundColor, Public);
    c.Property("rect", &T::get_rect, &T::set_rect, Public);
    c.Property("pixelRect", &T::get_pixelRect, nullptr, Public);
    c.Property("pixelWidth", &T::get_pixelWidth, nullptr, Public);
    c.Property("pixelHeight", &T::get_pixelHeight, nullptr, Public);
    c.Property("targetTexture", &T::get_targetTexture, &T::set_targetTexture, Public);
    c.Property("worldToCameraMatrix", &T::get_worldToCameraMatrix, nullptr, Public);
    c.Property("projectionMatrix", &T::get_projectionMatrix, &T::set_projectionMatrix, Public);
    c.Property("clearFlags", &T::get_clearFlags, &T::set_clearFlags, Public);
    c.Property("depthTextureMode", &T::get_depthTextureMode, &T::set_depthTextureMode, Public);
    c.Property("main", &T::get_main, nullptr, Public | Static);
    c.Property("allCamerasCount", &T::get_allCamerasCount, nullptr, Public | Static);
    c.Property("allCameras", &T::get_allCameras, nullptr, Public | Static);
    c.Method("WorldToScreenPoint", &T::WorldToScreenPoint, Public);
    c.Method("WorldToViewportPoint", &T::WorldToViewportPoint, Public);
    c.Method("ViewportToWorldPoint", &T::ViewportToWorldPoint, Public);
    c.Method("ScreenToWorldPoint", &T::ScreenToWorldPoint, Public);
    c.Method("ScreenToViewportPoint", &T::ScreenToViewportPoint, Public);
    c.Method("ScreenPointToRay", &T::ScreenPointToRay, Public);
    c.Method("ResetProjectionMatrix", &T::ResetProjectionMatrix, Public);
    c.Method("GetAllCameras", &T::GetAllCameras, Public | Static);
    c.Method("RenderWithShader", &T::RenderWithShader, Public);
    c.Method("CopyFrom", &T::CopyFrom, Public);
}

OBJRT_REGISTER(VantaEngine::CameraClearFlags, "VantaEngine", "CameraClearFlags")
{
    // Color and SolidColor are two names for the number 2, so a name cannot be recovered from that
    // number with certainty. set_clearFlags passes 2 on for either.
    c.Enum({{"Skybox", 1}, {"Color", 2}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
}

OBJRT_REGISTER(VantaEngine::DepthTextureMode, "VantaEngine", "DepthTextureMode")
{
    c.Enum({{"None", 0}, {"Depth", 1}, {"DepthNormals", 2}});
}

OBJRT_REGISTER(VantaEngine::TransparencySortMode, "VantaEngine", "TransparencySortMode")
{
    c.Enum({{"Default", 0}, {"Perspective", 1}, {"Orthographic", 2}});
}
