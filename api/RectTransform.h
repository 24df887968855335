#pragma once
// VantaEngine.RectTransform: the transform of a canvas element, placing a rectangle in
// its parent's by anchors, pivot, anchored position and size delta (the native rect
// transform derives the rectangle); its edge and axis helpers and corner math, and
// the driven-properties callback the layout system subscribes to. RectTransformUtility:
// screen points against element rectangles, pixel snapping and mirroring a layout.
#include "api/Transform.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "objrt/array.h"
#include "objrt/delegate.h"

namespace VantaEngine
{
class Camera;
class Canvas;

class RectTransform : public Transform
{
    OBJRT_CLASS(RectTransform, Transform)

public:
    enum class Edge : int32_t
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };

    using ReapplyDrivenPropertiesBase = objrt::DelegateOf<void(objrt::Ref<RectTransform>)>;
    class ReapplyDrivenProperties : public ReapplyDrivenPropertiesBase
    {
        OBJRT_CLASS(ReapplyDrivenProperties, ReapplyDrivenPropertiesBase)
    };
    struct Statics
    {
        objrt::Ref<ReapplyDrivenProperties> reapplyDrivenProperties;
    };
    static Statics& S() { return objrt::StaticsOf<RectTransform>(); }

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    // The event: handlers combine and are removed with the delegate rules.
    static void add_reapplyDrivenProperties(objrt::Ref<ReapplyDrivenProperties> handler);
    static void remove_reapplyDrivenProperties(objrt::Ref<ReapplyDrivenProperties> handler);
    // Called by the engine when a rect transform loaded, changed parent or went away.
    static void SendReapplyDrivenProperties(objrt::Ref<RectTransform> driven);

    // Bottom-left, top-left, top-right, bottom-right of rect, into the first four
    // elements; a null or short array is logged.
    void GetLocalCorners(objrt::Ref<objrt::Array<Vector3>> fourCornersArray);
    void GetWorldCorners(objrt::Ref<objrt::Array<Vector3>> fourCornersArray);
    // Anchors the element to one edge of its parent, inset from it, with a size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // The size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // The parent's size when it is a rect transform, else zero (private to scripts).
    Vector2 GetParentSize();
};

enum class DrivenTransformProperties : int32_t
{
    None = 0,
    All = -1,
    AnchoredPositionX = 2,
    AnchoredPositionY = 4,
    AnchoredPositionZ = 8,
    Rotation = 16,
    ScaleX = 32,
    ScaleY = 64,
    ScaleZ = 128,
    AnchorMinX = 256,
    AnchorMinY = 512,
    AnchorMaxX = 1024,
    AnchorMaxY = 2048,
    SizeDeltaX = 4096,
    SizeDeltaY = 8192,
    PivotX = 16384,
    PivotY = 32768,
    AnchoredPosition = 6,
    AnchoredPosition3D = 14,
    Scale = 224,
    AnchorMin = 768,
    AnchorMax = 3072,
    Anchors = 3840,
    SizeDelta = 12288,
    Pivot = 49152,
};

// Records which properties layout code drives; the player records nothing.
struct DrivenRectTransformTracker
{
    void Add(objrt::Ref<Object>, objrt::Ref<RectTransform>, DrivenTransformProperties) {}
    void Clear() {}
};

class RectTransformUtility : public System::Object
{
    OBJRT_CLASS(RectTransformUtility, System::Object)

public:
    struct Statics
    {
        objrt::Ref<objrt::Array<Vector3>> s_Corners;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<RectTransformUtility>(); }

    // True for a null rect transform; with a camera, the camera's ray through the
    // point against the world rectangle, else the 2D test (edges inside).
    static bool RectangleContainsScreenPoint(objrt::Ref<RectTransform> rect, Vector2 screenPoint,
                                             objrt::Ref<Camera> cam);
    static Vector2 PixelAdjustPoint(Vector2 point, objrt::Ref<Transform> elementTransform, objrt::Ref<Canvas> canvas);
    static Rect PixelAdjustRect(objrt::Ref<RectTransform> rectTransform, objrt::Ref<Canvas> canvas);
    static bool ScreenPointToWorldPointInRectangle(objrt::Ref<RectTransform> rect, Vector2 screenPoint,
                                                   objrt::Ref<Camera> cam, Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(objrt::Ref<RectTransform> rect, Vector2 screenPoint,
                                                   objrt::Ref<Camera> cam, Vector2& localPoint);
    // Without a camera: from (x, y, -100) along +z.
    static Ray ScreenPointToRay(objrt::Ref<Camera> cam, Vector2 screenPos);
    // Mirrors the layout on one axis; children (when recursive) are always repositioned.
    static void FlipLayoutOnAxis(objrt::Ref<RectTransform> rect, int32_t axis, bool keepPositioning, bool recursive);
    // Swaps the axes of the layout.
    static void FlipLayoutAxes(objrt::Ref<RectTransform> rect, bool keepPositioning, bool recursive);

    static bool INTERNAL_CALL_RectangleContainsScreenPoint(objrt::Ref<RectTransform> rect, Vector2* screenPoint,
                                                           objrt::Ref<Camera> cam);
    static void INTERNAL_CALL_PixelAdjustPoint(Vector2* point, objrt::Ref<Transform> elementTransform,
                                               objrt::Ref<Canvas> canvas, Vector2* output);

    // Private to scripts.
    static void PixelAdjustPoint(Vector2 point, objrt::Ref<Transform> elementTransform, objrt::Ref<Canvas> canvas,
                                 Vector2& output);
    static Vector2 GetTransposed(Vector2 input) { return Vector2(input.y, input.x); }
};
} // namespace VantaEngine
