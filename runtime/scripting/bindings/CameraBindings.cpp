// Internal calls of VantaEngine.Camera: projection and viewport settings, clear
// settings, masks, the target texture, the conversions between world, screen and
// viewport coordinates, rays, the main camera, the camera list and copying. Value
// types travel by address in the engine's math layouts.
#include "runtime/core/files/Log.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/shaders/Shader.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <string>
#include <vector>

namespace
{
// Lets scripts read and drive native cameras, mostly through one-line calls that resolve the
// camera with Self and forward to it. Plain numbers and flags travel by value, while rectangles,
// colours and matrices are read or written through a pointer supplied by the caller. The calls
// without a camera of their own search instead: the main camera through the tag list, the camera
// count and list through the camera registry, which may be absent. RegisterCameraBindings
// publishes everything under the Camera class name and must run before scripts use it.
constexpr int kMainCameraTag = 5;

// Raises into the script when the camera does not resolve, so the dereference never meets null and
// the callers need no test of their own.
Camera& Self(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<Camera>(self);
}

float get_fieldOfView(ScriptingObject* self) { return Self(self).GetFov(); }
void set_fieldOfView(ScriptingObject* self, float value) { Self(self).SetFov(value); }
float get_nearClipPlane(ScriptingObject* self) { return Self(self).GetNear(); }
float get_farClipPlane(ScriptingObject* self) { return Self(self).GetFar(); }
bool get_hdr(ScriptingObject* self) { return Self(self).UsesHDR(); }
float get_orthographicSize(ScriptingObject* self) { return Self(self).GetOrthographicSize(); }
void set_orthographicSize(ScriptingObject* self, float value) { Self(self).SetOrthographicSize(value); }
bool get_orthographic(ScriptingObject* self) { return Self(self).GetOrthographic(); }
void set_orthographic(ScriptingObject* self, bool value) { Self(self).SetOrthographic(value); }
void set_transparencySortMode(ScriptingObject* self, int32_t mode) { Self(self).SetTransparencySortMode(mode); }
float get_depth(ScriptingObject* self) { return Self(self).GetDepth(); }
void set_depth(ScriptingObject* self, float value) { Self(self).SetDepth(value); }
float get_aspect(ScriptingObject* self) { return Self(self).GetAspect(); }
// Masks are unsigned in the engine and signed in scripts. The casts keep all 32 bits, so a
// script's -1 becomes 0xFFFFFFFF, every layer, and reads back as -1.
int32_t get_cullingMask(ScriptingObject* self) { return static_cast<int32_t>(Self(self).GetCullingMask()); }
void set_cullingMask(ScriptingObject* self, int32_t mask) { Self(self).SetCullingMask(static_cast<uint32_t>(mask)); }
int32_t get_eventMask(ScriptingObject* self) { return static_cast<int32_t>(Self(self).GetEventMask()); }
void set_eventMask(ScriptingObject* self, int32_t mask) { Self(self).SetEventMask(static_cast<uint32_t>(mask)); }
void set_backgroundColor(ScriptingObject* self, ColorRGBAf* color) { Self(self).SetBackgroundColor(*color); }
// The result is written to the caller's storage, which must be valid for the whole call. If the
// camera does not resolve, the raise comes before the write and the storage is left as it was.
void get_rect(ScriptingObject* self, Rectf* out) { *out = Self(self).GetNormalizedViewportRect(); }
void set_rect(ScriptingObject* self, Rectf* value) { Self(self).SetRect(*value); }
void get_pixelRect(ScriptingObject* self, Rectf* out) { *out = Self(self).GetPixelRect(true); }
// Width and height come from the same GetPixelRect(true) call as get_pixelRect, so the three
// agree. They stay floats and are not rounded here.
float get_pixelWidth(ScriptingObject* self) { return Self(self).GetPixelRect(true).width; }
float get_pixelHeight(ScriptingObject* self) { return Self(self).GetPixelRect(true).height; }

ScriptingObject* get_targetTexture(ScriptingObject* self)
{
    return GetScriptingWrapper(Self(self).GetTargetTexture());
}

// A null or destroyed texture targets the screen.
void set_targetTexture(ScriptingObject* self, ScriptingObject* texture)
{
    // The camera is resolved before the texture, so a dead camera raises even when the texture is
    // null.
    Camera& camera = Self(self);
    camera.SetTargetTexture(ScriptingObjectToEngineObject<RenderTexture>(texture));
}

void get_worldToCameraMatrix(ScriptingObject* self, Matrix4x4f* out) { *out = Self(self).GetWorldToCameraMatrix(); }
void get_projectionMatrix(ScriptingObject* self, Matrix4x4f* out) { *out = Self(self).GetProjectionMatrix(); }
void set_projectionMatrix(ScriptingObject* self, Matrix4x4f* value) { Self(self).SetProjectionMatrix(*value); }
void ResetProjectionMatrix(ScriptingObject* self) { Self(self).ResetProjectionMatrix(); }
int32_t get_clearFlags(ScriptingObject* self) { return static_cast<int32_t>(Self(self).GetClearFlags()); }
void set_clearFlags(ScriptingObject* self, int32_t flags) { Self(self).SetClearFlags(static_cast<uint32_t>(flags)); }

// Unlike the property getters above, the point conversions return their result by value and use
// the pointer for input alone. The caller's position is not changed.
Vector3f WorldToScreenPoint(ScriptingObject* self, Vector3f* position)
{
    return Self(self).WorldToScreenPoint(*position);
}
Vector3f WorldToViewportPoint(ScriptingObject* self, Vector3f* position)
{
    return Self(self).WorldToViewportPoint(*position);
}
Vector3f ViewportToWorldPoint(ScriptingObject* self, Vector3f* position)
{
    return Self(self).ViewportToWorldPoint(*position);
}
Vector3f ScreenToWorldPoint(ScriptingObject* self, Vector3f* position)
{
    return Self(self).ScreenToWorldPoint(*position);
}
Vector3f ScreenToViewportPoint(ScriptingObject* self, Vector3f* position)
{
    return Self(self).ScreenToViewportPoint(*position);
}
// The z of the position is not used.
Ray ScreenPointToRay(ScriptingObject* self, Vector3f* position)
{
    return Self(self).ScreenPointToRay(Vector2f(position->x, position->y));
}

// The first game object tagged "MainCamera" (in the tag list's order) with an enabled camera.
ScriptingObject* get_main()
{
    std::vector<GameObject*> tagged;
    // The search runs anew on every call and nothing is cached, so a change of tag or enabled
    // state shows in the next call. Scripts that ask often pay for it each time.
    FindGameObjectsWithTag(kMainCameraTag, tagged);
    for (GameObject* gameObject : tagged)
    {
        // The lookup is by exact class, which is what makes the static_cast valid; a component of
        // a class derived from Camera would not be found.
        auto* camera = static_cast<Camera*>(gameObject->FindComponentOfExactClass(Camera::kClassID));
        // A tagged object without a camera, or with a disabled one, does not end the search. If
        // the first of two tagged objects has its camera disabled and the second has it enabled,
        // the second camera is returned.
        if (camera && camera->GetEnabled())
            return GetScriptingWrapper(camera);
    }
    return nullptr;
}

int32_t get_allCamerasCount()
{
    CameraRegistry* registry = GetCameraRegistryPtr();
    return registry ? registry->GetAllCamerasCount() : 0;
}

// Fills a script array with the registered cameras and returns how many there are, which can be
// less than the array's length. With 3 cameras and an array of 5 it returns 3; with an array of 2
// it raises and leaves the array untouched.
int32_t GetAllCameras(ScriptingArray* cameras)
{
    if (!cameras)
        ScriptingRaiseNullReference("(null)");
    CameraRegistry* registry = GetCameraRegistryPtr();
    const int count = registry ? registry->GetAllCamerasCount() : 0;
    const int length = ScriptingArrayGetLength(cameras);
    // The size is checked before anything is written. An array longer than needed is accepted, and
    // an empty one passes when there are no cameras.
    if (length < count)
        ScriptingRaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of "
                                        "cameras. Use Camera.allCamerasCount to get the needed size.");
    // The list has the array's length, not the camera count, and starts out all null, so places
    // the registry does not fill hold null and not stray pointers.
    std::vector<Camera*> listed(static_cast<size_t>(length), nullptr);
    if (registry)
        registry->GetAllCameras(listed.data(), length);
    // The loop covers the whole array, not just the first count elements, so entries left over
    // from an earlier fill are overwritten.
    for (int i = 0; i < length; ++i)
        ScriptingArraySetPtrElement(cameras, i, GetScriptingWrapper(listed[static_cast<size_t>(i)]));
    return count;
}

void CopyFrom(ScriptingObject* self, ScriptingObject* other)
{
    // The source is resolved before the target. A null or destroyed source is logged as an error
    // and the call ends there, without an exception and even if the target is dead too; a dead
    // target raises only when the source is good.
    Camera* source = ScriptingObjectToEngineObject<Camera>(other);
    if (!source)
    {
        ErrorString("Camera to copy from must not be null");
        return;
    }
    Self(self).CopyFrom(*source);
}

// A render now with flags 2; a shader that does not convert renders without replacement.
void RenderWithShader(ScriptingObject* self, ScriptingObject* shader, ScriptingString* tag)
{
    Camera& camera = Self(self);
    // The tag is optional: a null string is replaced by an empty one here, so the conversion to
    // UTF-8 is never given null.
    camera.RenderWithShader(kRenderFlagFullSetup, ScriptingObjectToEngineObject<Shader>(shader),
                            tag ? ScriptingStringToUTF8(tag) : std::string());
}

int32_t get_depthTextureMode(ScriptingObject* self) { return Self(self).GetDepthTextureMode(); }
void set_depthTextureMode(ScriptingObject* self, int32_t mode) { Self(self).SetDepthTextureMode(mode); }
} // namespace

void RegisterCameraBindings()
{
    constexpr const char* kPrefix = "VantaEngine.Camera::";
    // The parameter is auto so that each function keeps its own pointer type when it reaches
    // RegisterInternalCall. The joined name is a temporary that dies at the end of the statement,
    // so the registration must not hold on to the pointer it is given.
    auto add = [](const char* member, auto function) {
        RegisterInternalCall((std::string(kPrefix) + member).c_str(), function);
    };
    add("get_fieldOfView", &get_fieldOfView);
    add("RenderWithShader", &RenderWithShader);
    add("set_fieldOfView", &set_fieldOfView);
    add("get_nearClipPlane", &get_nearClipPlane);
    add("get_farClipPlane", &get_farClipPlane);
    add("get_hdr", &get_hdr);
    add("get_orthographicSize", &get_orthographicSize);
    add("set_orthographicSize", &set_orthographicSize);
    add("get_orthographic", &get_orthographic);
    add("set_orthographic", &set_orthographic);
    add("set_transparencySortMode", &set_transparencySortMode);
    add("get_depth", &get_depth);
    add("set_depth", &set_depth);
    add("get_aspect", &get_aspect);
    add("get_cullingMask", &get_cullingMask);
    add("set_cullingMask", &set_cullingMask);
    add("get_eventMask", &get_eventMask);
    add("set_eventMask", &set_eventMask);
    // Accessors that pass a rectangle, colour or matrix by address are registered with INTERNAL_
    // before the member name, though the functions here lack it. Leaving it out would register a
    // name the script side does not ask for.
    add("INTERNAL_set_backgroundColor", &set_backgroundColor);
    add("INTERNAL_get_rect", &get_rect);
    add("INTERNAL_set_rect", &set_rect);
    add("INTERNAL_get_pixelRect", &get_pixelRect);
    add("get_targetTexture", &get_targetTexture);
    add("set_targetTexture", &set_targetTexture);
    add("get_pixelWidth", &get_pixelWidth);
    add("get_pixelHeight", &get_pixelHeight);
    add("INTERNAL_get_worldToCameraMatrix", &get_worldToCameraMatrix);
    add("INTERNAL_get_projectionMatrix", &get_projectionMatrix);
    add("INTERNAL_set_projectionMatrix", &set_projectionMatrix);
    // Methods, as opposed to properties, carry the longer INTERNAL_CALL_ form here and for the
    // conversions below; GetAllCameras, CopyFrom and RenderWithShader keep their plain names.
    add("INTERNAL_CALL_ResetProjectionMatrix", &ResetProjectionMatrix);
    add("get_clearFlags", &get_clearFlags);
    add("set_clearFlags", &set_clearFlags);
    add("INTERNAL_CALL_WorldToScreenPoint", &WorldToScreenPoint);
    add("INTERNAL_CALL_WorldToViewportPoint", &WorldToViewportPoint);
    add("INTERNAL_CALL_ViewportToWorldPoint", &ViewportToWorldPoint);
    add("INTERNAL_CALL_ScreenToWorldPoint", &ScreenToWorldPoint);
    add("INTERNAL_CALL_ScreenToViewportPoint", &ScreenToViewportPoint);
    add("INTERNAL_CALL_ScreenPointToRay", &ScreenPointToRay);
    add("get_main", &get_main);
    add("get_allCamerasCount", &get_allCamerasCount);
    add("GetAllCameras", &GetAllCameras);
    add("CopyFrom", &CopyFrom);
    add("get_depthTextureMode", &get_depthTextureMode);
    add("set_depthTextureMode", &set_depthTextureMode);
}
