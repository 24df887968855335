/*
 * Recomputes a transform's position from a camera's visible rectangle and keeps the scale factors
 * of a camera helper. An anchor update first folds legacy data into the current fields, then picks
 * the area, the point in it and the offset, and writes the transform only when the result differs.
 * The camera getters migrate or cache as they read, so calling one can change the component. The
 * helper is reached through one static reference, filled by Awake or by the first lookup. Its
 * factors are a snapshot taken by Setup and do not follow later changes to the camera.
 */
#include "game/sprites/sk2dCameraAnchor.h"

#include "api/GameObject.h"

#include <cmath>

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;
using Vector3 = VE::Vector3;

void sk2dCameraAnchor::ctor()
{
    VE::RiziBehaviour::ctor();
    // -1 means that no legacy number is waiting, so a new component keeps _anchorPoint as set
    // below.
    anchor = -1;
    _anchorPoint = Anchor::UpperLeft;
}

void sk2dCameraAnchor::ConvertLegacyAnchor()
{
    // Without this test, each update would overwrite a point chosen later through set_AnchorPoint.
    if (anchor == -1)
        return;
    int32_t point = anchor;
    // Swaps the upper and lower rows and leaves the middle row, 3 to 5, as it is: 0 becomes 6
    // (UpperLeft) and 8 becomes 2 (LowerRight).
    if (anchor >= 0 && anchor <= 2)
        point = anchor + 6;
    else if (anchor >= 6 && anchor <= 8)
        point = anchor - 6;
    _anchorPoint = static_cast<Anchor>(point);
    anchor = -1;
}

sk2dCameraAnchor::Anchor sk2dCameraAnchor::get_AnchorPoint()
{
    ConvertLegacyAnchor();
    return _anchorPoint;
}

Ref<VE::Camera> sk2dCameraAnchor::get_AnchorCamera()
{
    // The legacy reference wins over _anchorCamera once and is then cleared; if it stayed, it
    // would undo every later set_AnchorCamera.
    if (tk2dCamera)
    {
        _anchorCamera = tk2dCamera->get_VantaCamera();
        tk2dCamera = nullptr;
    }
    return _anchorCamera;
}

void sk2dCameraAnchor::set_AnchorCamera(Ref<VE::Camera> value)
{
    _anchorCamera = value;
    // Drops the cache key, so assigning a camera again repeats the component lookup.
    _anchorCameraCached = nullptr;
}

Ref<sk2dCamera> sk2dCameraAnchor::get_AnchorTk2dCamera()
{
    // The lookup runs only when the camera differs from the one last looked up. A camera without a
    // sk2dCamera is remembered too, as a null result.
    if (_anchorCameraCached.Get() != _anchorCamera.Get())
    {
        _anchorTk2dCamera = _anchorCamera ? _anchorCamera->get_gameObject()->GetComponent<sk2dCamera>() : nullptr;
        _anchorCameraCached = _anchorCamera;
    }
    return _anchorTk2dCamera;
}

Ref<VE::Transform> sk2dCameraAnchor::get_myTransform()
{
    if (!_myTransform)
        _myTransform = get_transform();
    return _myTransform;
}

void sk2dCameraAnchor::UpdateTransform()
{
    ConvertLegacyAnchor();
    // Must run before get_AnchorTk2dCamera, which reads _anchorCamera directly and relies on the
    // legacy reference having been moved there.
    Ref<VE::Camera> camera = get_AnchorCamera();
    if (!camera)
        return;
    Ref<VE::Transform> t = get_myTransform();
    const Vector3 local = t->get_localPosition();
    Ref<sk2dCamera> T = get_AnchorTk2dCamera();
    // A perspective 2D camera is handled like a plain one. From here on, a null T selects screen
    // pixels and a world position, a set T selects extents and a local position.
    if (T && T->cameraSettings->projection == sk2dCameraSettings::ProjectionType::Perspective)
        T = nullptr;
    VE::Rect area;
    float p = 1.0f;
    if (T)
    {
        area = anchorToNativeBounds ? T->_nativeScreenExtents : T->_screenExtents;
        // World units per pixel, used to scale the offset. At 0.01, a left edge of -4.8 with an
        // offset of -10 gives -4.8 - 0.1 = -4.9.
        p = T->GetSizeAtDistance(1.0f);
    }
    else
        area = VE::Rect(0, 0, camera->get_pixelWidth(), camera->get_pixelHeight());
    const float xMin = area.get_xMin(), xMax = area.get_xMax(), yMin = area.get_yMin(), yMax = area.get_yMax();
    const float xc = (xMin + xMax) * 0.5f, yc = (yMin + yMax) * 0.5f;
    Vector3 pos(0, 0, 0);
    switch (_anchorPoint)
    {
    case Anchor::LowerLeft:
        pos = Vector3(xMin, yMin, local.z);
        break;
    case Anchor::LowerCenter:
        pos = Vector3(xc, yMin, local.z);
        break;
    case Anchor::LowerRight:
        pos = Vector3(xMax, yMin, local.z);
        break;
    case Anchor::MiddleLeft:
        pos = Vector3(xMin, yc, local.z);
        break;
    case Anchor::MiddleCenter:
        pos = Vector3(xc, yc, local.z);
        break;
    case Anchor::MiddleRight:
        pos = Vector3(xMax, yc, local.z);
        break;
    case Anchor::UpperLeft:
        pos = Vector3(xMin, yMax, local.z);
        break;
    case Anchor::UpperCenter:
        pos = Vector3(xc, yMax, local.z);
        break;
    case Anchor::UpperRight:
        pos = Vector3(xMax, yMax, local.z);
        break;
    // A value that is none of the nine positions starts from zero, z included, and gets only the
    // offset.
    default:
        break;
    }
    pos = pos + Vector3(p * offset.x, p * offset.y, 0);
    if (T)
    {
        // The extents are written as a local position, so they are measured from the object's
        // parent.
        if (t->get_localPosition() != pos)
            t->set_localPosition(pos);
        return;
    }
    const Vector3 world = camera->ScreenToWorldPoint(pos);
    if (t->get_position() != world)
        t->set_position(world);
}

void sk2dPixelPerfectHelper::ctor()
{
    VE::RiziBehaviour::ctor();
    collectionTargetHeight = 640;
    collectionOrthoSize = 1.0f;
    targetResolutionHeight = 640.0f;
}

Ref<sk2dPixelPerfectHelper> sk2dPixelPerfectHelper::get_inst()
{
    Statics& s = S();
    // Covers callers that come before the helper's Awake. Setup runs at once so that they read
    // computed factors; with no helper in the scene the result is null and the next call searches
    // again.
    if (!s._inst)
    {
        s._inst = VE::Object::FindObjectOfType<sk2dPixelPerfectHelper>();
        if (!s._inst)
            return nullptr;
        s._inst->Setup();
    }
    return s._inst;
}

void sk2dPixelPerfectHelper::Awake()
{
    Setup();
    // The helper that awakes last replaces any earlier one.
    S()._inst = this;
}

void sk2dPixelPerfectHelper::Setup()
{
    cam = get_gameObject()->GetComponent<VE::Camera>();
    if (!cam)
        cam = VE::Camera::get_main();
    // With no camera at all, scaleD and scaleK keep their previous values.
    if (!cam)
        return;
    const float r = static_cast<float>(collectionTargetHeight) / targetResolutionHeight;
    if (cam->get_orthographic())
    {
        // An orthographic view has the same scale at any depth, so only the constant part is used:
        // heights of 640 and 640, camera size 2 and collection size 1 give scaleK = 2.
        scaleK = r * cam->get_orthographicSize() / collectionOrthoSize;
        scaleD = 0.0f;
    }
    else
    {
        // scaleD is the scale per unit of distance. A field of view of 90 has a half angle of 45
        // degrees, whose tangent is 1.
        scaleD = r * std::tan(cam->get_fieldOfView() * 0.017453292f * 0.5f) / collectionOrthoSize;
        // The scale at world z = 0 as seen from the camera's present depth: z = -4 with scaleD = 1
        // gives 4. Moving the camera calls for another Setup.
        scaleK = -(scaleD * cam->get_transform()->get_position().z);
    }
}

bool sk2dPixelPerfectHelper::get_CameraIsOrtho()
{
    // Also false when no camera has been found.
    return cam && cam->get_orthographic();
}

float sk2dPixelPerfectHelper::CalculateScaleForPerspectiveCamera(float fov, float zdist)
{
    // The absolute value makes the sign of the distance irrelevant.
    return std::fabs(zdist * std::tan(fov * 0.017453292f * 0.5f));
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dCameraAnchor, "", "sk2dCameraAnchor")
{
    using T = game::sk2dCameraAnchor;
    c.Field("anchor", &T::anchor, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_anchorPoint", &T::_anchorPoint, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("anchorToNativeBounds", &T::anchorToNativeBounds, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("offset", &T::offset, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("sk2dCamera", &T::tk2dCamera, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_anchorCamera", &T::_anchorCamera, Private);
    c.Attr<VantaEngine::SerializeField>();
    // The three cached references are not stored; their getters fill them again on demand.
    c.Field("_anchorCameraCached", &T::_anchorCameraCached, Private | NotSerialized);
    c.Field("_anchorTk2dCamera", &T::_anchorTk2dCamera, Private | NotSerialized);
    c.Field("_myTransform", &T::_myTransform, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("AnchorPoint", &T::get_AnchorPoint, &T::set_AnchorPoint);
    c.Property("AnchorOffsetPixels", &T::get_AnchorOffsetPixels, &T::set_AnchorOffsetPixels);
    c.Property("AnchorToNativeBounds", &T::get_AnchorToNativeBounds, &T::set_AnchorToNativeBounds);
    c.Property("AnchorCamera", &T::get_AnchorCamera, &T::set_AnchorCamera);
    c.Property("AnchorTk2dCamera", &T::get_AnchorTk2dCamera, nullptr);
    c.Property("myTransform", &T::get_myTransform, nullptr);
    c.Method("Start", &T::Start, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
    c.Method("ForceUpdateTransform", &T::ForceUpdateTransform);
}

OBJRT_REGISTER(game::sk2dPixelPerfectHelper, "", "sk2dPixelPerfectHelper")
{
    using T = game::sk2dPixelPerfectHelper;
    c.Field("cam", &T::cam, Public);
    c.Field("collectionTargetHeight", &T::collectionTargetHeight, Public);
    c.Field("collectionOrthoSize", &T::collectionOrthoSize, Public);
    c.Field("targetResolutionHeight", &T::targetResolutionHeight, Public);
    c.Field("scaleD", &T::scaleD, Public);
    c.Field("scaleK", &T::scaleK, Public);
    c.Ctor(&T::ctor);
    c.Property("inst", &T::get_inst, nullptr);
    c.Method("Awake", &T::Awake);
    c.Method("Setup", &T::Setup, Public | Virtual);
    c.Property("CameraIsOrtho", &T::get_CameraIsOrtho, nullptr);
    c.Method("CalculateScaleForPerspectiveCamera", &T::CalculateScaleForPerspectiveCamera);
}
