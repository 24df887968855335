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

} // namespace VantaEngine
