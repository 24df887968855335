/*
 * Gives scripts a rect transform whose layout values live in the engine: the getters and setters
 * pass one vector or rectangle through engine calls bound by signature string. On top of these,
 * the edge, size, corner and mirror helpers do plain arithmetic, reading a value, changing one
 * component and writing the whole value back. The utility part turns a screen point into a ray,
 * then a point on the element's plane, then a local point, each step built on the one before. The
 * only state kept on this side is static: the delegate of subscribed handlers and a corner array.
 * The registrations at the end publish types and members by name to the script runtime.
 */
#include "api/RectTransform.h"

#include "api/Camera.h"
#include "api/Canvas.h"
#include "api/services/Debug.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"

#include <cstring>

namespace VantaEngine
{
using objrt::Ref;

// The pointer casts below hand script values straight to the engine, so a size mismatch would let
// it write past a local. Only the sizes are checked here; the field order has to agree as well.
static_assert(sizeof(Vector2) == sizeof(Vector2f) && sizeof(Rect) == sizeof(Rectf));

namespace
{
// The engine's calls take its own math types, which have the script values' bytes.
using RectCall = objrt::icalls::ICall<void(System::Object*, Rectf*)>;
using VectorCall = objrt::icalls::ICall<void(System::Object*, Vector2f*)>;

// Shared by the vector getters: the engine writes its answer through the pointer into a zeroed
// local, which is then returned.
Vector2 GetVector(const VectorCall& call, RectTransform* self)
{
    Vector2 value{0.0f, 0.0f};
    call(self, reinterpret_cast<Vector2f*>(&value));
    return value;
}
} // namespace

Rect RectTransform::get_rect()
{
    // The static local is built on the first call and reused by every instance, with the object
    // passed as the first argument.
    static RectCall call("VantaEngine.RectTransform::INTERNAL_get_rect(VantaEngine.Rect&)");
    Rect value{0.0f, 0.0f, 0.0f, 0.0f};
    call(this, reinterpret_cast<Rectf*>(&value));
    return value;
}

// Name is used twice, pasted into the C++ method names and stringized into the engine signature,
// so a property added here must be spelled exactly as the engine spells it. The setter passes the
// address of its own by-value parameter, which leaves the caller's vector untouched.
#define VANTA_RECT_VECTOR(Name)                                                                                        \
    Vector2 RectTransform::get_##Name()                                                                                \
    {                                                                                                                  \
        static VectorCall call("VantaEngine.RectTransform::INTERNAL_get_" #Name "(VantaEngine.Vector2&)");             \
        return GetVector(call, this);                                                                                  \
    }                                                                                                                  \
    void RectTransform::set_##Name(Vector2 value)                                                                      \
    {                                                                                                                  \
        static VectorCall call("VantaEngine.RectTransform::INTERNAL_set_" #Name "(VantaEngine.Vector2&)");             \
        call(this, reinterpret_cast<Vector2f*>(&value));                                                               \
    }
VANTA_RECT_VECTOR(anchorMin)
VANTA_RECT_VECTOR(anchorMax)
VANTA_RECT_VECTOR(anchoredPosition)
VANTA_RECT_VECTOR(sizeDelta)
VANTA_RECT_VECTOR(pivot)
#undef VANTA_RECT_VECTOR

void RectTransform::add_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> handler)
{
    // Combine hands back the joined delegate as its result, so the static field has to be assigned
    // again or the new handler is lost.
    S().reapplyDrivenProperties = objrt::Combine(S().reapplyDrivenProperties, handler);
}

void RectTransform::remove_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> handler)
{
    S().reapplyDrivenProperties = objrt::Remove(S().reapplyDrivenProperties, handler);
}

void RectTransform::SendReapplyDrivenProperties(Ref<RectTransform> driven)
{
    // The delegate is taken into a local first. A handler that subscribes or unsubscribes while
    // running replaces the static field, not the delegate being invoked. With no subscribers the
    // call does nothing.
    if (Ref<ReapplyDrivenProperties> handlers = S().reapplyDrivenProperties)
        handlers->Invoke(driven);
}

void RectTransform::GetLocalCorners(Ref<objrt::Array<Vector3>> fourCornersArray)
{
    // On refusal the array is left as it was. A longer array is accepted, and its elements from
    // index 4 on are not touched.
    if (!fourCornersArray || fourCornersArray->Length() < 4)
    {
        Debug::LogError(OBJRT_STR("Calling GetLocalCorners with an array that is null or has less than 4 elements."));
        return;
    }
    // The corners are in the element's own space at z 0. A rect with x -50, y -20, xMax 50 and
    // yMax 20 gives (-50,-20), (-50,20), (50,20), (50,-20).
    const Rect r = get_rect();
    const float x = r.get_x(), y = r.get_y(), xMax = r.get_xMax(), yMax = r.get_yMax();
    (*fourCornersArray)[0] = Vector3(x, y, 0.0f);
    (*fourCornersArray)[1] = Vector3(x, yMax, 0.0f);
    (*fourCornersArray)[2] = Vector3(xMax, yMax, 0.0f);
    (*fourCornersArray)[3] = Vector3(xMax, y, 0.0f);
}

void RectTransform::GetWorldCorners(Ref<objrt::Array<Vector3>> fourCornersArray)
{
    // The test is repeated here because GetLocalCorners only logs and returns, after which the
    // loop below would still index the null or short array.
    if (!fourCornersArray || fourCornersArray->Length() < 4)
    {
        Debug::LogError(OBJRT_STR("Calling GetWorldCorners with an array that is null or has less than 4 elements."));
        return;
    }
    GetLocalCorners(fourCornersArray);
    // The local corners are converted in place, each read before it is overwritten, so the corner
    // order stays the same and no second array is needed.
    for (int32_t i = 0; i < 4; ++i)
        (*fourCornersArray)[i] = TransformPoint((*fourCornersArray)[i]);
}

// Works on one axis only; the other component of the anchors, size delta and position is read and
// written back unchanged.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    // An edge outside the four counts as Left.
    const int32_t axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    // Top and Right sit at anchor 1 on their axis, Bottom and Left at anchor 0.
    const bool farEdge = edge == Edge::Top || edge == Edge::Right;
    const float end = farEdge ? 1.0f : 0.0f;

    // Both anchors go to the same end of the axis, so their span there becomes zero and the
    // parent's size no longer adds to the element's.
    Vector2 anchor = get_anchorMin();
    anchor.set_Item(axis, end);
    set_anchorMin(anchor);
    anchor = get_anchorMax();
    anchor.set_Item(axis, end);
    set_anchorMax(anchor);

    // With the anchors together, the size delta on this axis is the full size, so it can be stored
    // directly.
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.set_Item(axis, size);
    set_sizeDelta(sizeDelta);

    Vector2 position = get_anchoredPosition();
    const float pivot = get_pivot().get_Item(axis);
    // The anchored position places the pivot, so the part of the size between the pivot and the
    // edge is added to the inset. With size 100, inset 10 and pivot 0.25, a near edge gives 10 +
    // 25 = 35 and a far edge gives -10 - 75 = -85, negative because it is measured back from the
    // far end.
    position.set_Item(axis, farEdge ? -inset - size * (1.0f - pivot) : inset + pivot * size);
    set_anchoredPosition(position);
}

// The size on an axis is the parent's size times the anchor span, plus the size delta, so this
// solves for the delta. With a parent of 400 and anchors 0.25 and 0.75, the span gives 200, and
// asking for 300 stores 100; asking for 150 stores -50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    // The enumerator values double as vector component indices, 0 for x and 1 for y, so they must
    // not be renumbered.
    const int32_t index = static_cast<int32_t>(axis);
    Vector2 sizeDelta = get_sizeDelta();
    const float parentSize = GetParentSize().get_Item(index);
    const float span = get_anchorMax().get_Item(index) - get_anchorMin().get_Item(index);
    sizeDelta.set_Item(index, size - parentSize * span);
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    // As gives null when the parent is another kind of transform. The zero size then makes
    // SetSizeWithCurrentAnchors store the requested size itself as the delta.
    Ref<RectTransform> parent = get_parent().As<RectTransform>();
    if (!parent)
        return Vector2::get_zero();
    return parent->get_rect().get_size();
}

// ---------------------------------------------------------------------------
// RectTransformUtility

void RectTransformUtility::Statics::Init(Statics& s)
{
    s.s_Corners = objrt::Array<Vector3>::New(4);
}

// Neither rect nor cam is tested for null on this side; the engine call decides what a null means.
bool RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint(Ref<RectTransform> rect, Vector2* screenPoint,
                                                                       Ref<Camera> cam)
{
    static auto call = OBJRT_ICALL(bool(System::Object*, Vector2f*, System::Object*),
                                   "VantaEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint("
                                   "VantaEngine.RectTransform,VantaEngine.Vector2&,VantaEngine.Camera)");
    return call(rect.Raw(), reinterpret_cast<Vector2f*>(screenPoint), cam.Raw());
}

bool RectTransformUtility::RectangleContainsScreenPoint(Ref<RectTransform> rect, Vector2 screenPoint, Ref<Camera> cam)
{
    return INTERNAL_CALL_RectangleContainsScreenPoint(rect, &screenPoint, cam);
}

void RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(Vector2* point, Ref<Transform> elementTransform,
                                                          Ref<Canvas> canvas, Vector2* output)
{
    // The parameter types in the string stand in the same order as those of the C++ signature; the
    // two have to change together.
    static auto call = OBJRT_ICALL(void(Vector2f*, System::Object*, System::Object*, Vector2f*),
                                   "VantaEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint("
                                   "VantaEngine.Vector2&,VantaEngine.Transform,VantaEngine.Canvas,"
                                   "VantaEngine.Vector2&)");
    call(reinterpret_cast<Vector2f*>(point), elementTransform.Raw(), canvas.Raw(), reinterpret_cast<Vector2f*>(output));
}

void RectTransformUtility::PixelAdjustPoint(Vector2 point, Ref<Transform> elementTransform, Ref<Canvas> canvas,
                                            Vector2& output)
{
    INTERNAL_CALL_PixelAdjustPoint(&point, elementTransform, canvas, &output);
}

// Convenience form of the overload above, which writes through a reference; the result starts at
// zero before the engine fills it.
Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Ref<Transform> elementTransform, Ref<Canvas> canvas)
{
    Vector2 output{0.0f, 0.0f};
    PixelAdjustPoint(point, elementTransform, canvas, output);
    return output;
}

Rect RectTransformUtility::PixelAdjustRect(Ref<RectTransform> rectTransform, Ref<Canvas> canvas)
{
    static auto call = OBJRT_ICALL(Rectf(System::Object*, System::Object*),
                                   "VantaEngine.RectTransformUtility::PixelAdjustRect(VantaEngine.RectTransform,"
                                   "VantaEngine.Canvas)");
    // Unlike the calls that fill a pointer, this one returns the engine's rectangle by value, so
    // it is rebuilt field by field instead of cast.
    const Rectf r = call(rectTransform.Raw(), canvas.Raw());
    return Rect(r.x, r.y, r.width, r.height);
}

Ray RectTransformUtility::ScreenPointToRay(Ref<Camera> cam, Vector2 screenPos)
{
    if (cam)
        return cam->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0f));
    // Screen coordinates are used directly as world x and y. For the point (200, 150), the ray
    // reaches the plane z = 0 after a distance of 100, at (200, 150, 0).
    return Ray(Vector3(screenPos.x, screenPos.y, -100.0f), Vector3::get_forward());
}

// Intersects the ray with the endless plane through the element's position, not with its
// rectangle, so true does not mean that the point lies inside the element. Use
// RectangleContainsScreenPoint for that. The rect must not be null.
bool RectTransformUtility::ScreenPointToWorldPointInRectangle(Ref<RectTransform> rect, Vector2 screenPoint,
                                                              Ref<Camera> cam, Vector3& worldPoint)
{
    // Cleared before anything can fail, so a miss leaves the caller with zero rather than an old
    // value.
    worldPoint = Vector3::get_zero();
    const Ray ray = ScreenPointToRay(cam, screenPoint);
    // The plane's normal is the element's local back direction turned into world space, so the
    // plane follows a tilted element.
    const Plane plane(rect->get_rotation() * Vector3::get_back(), rect->get_position());
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(Ref<RectTransform> rect, Vector2 screenPoint,
                                                              Ref<Camera> cam, Vector2& localPoint)
{
    localPoint = Vector2::get_zero();
    // Needs no initial value, since the callee clears it before its first return.
    Vector3 worldPoint;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, worldPoint))
        return false;
    // The world point lies on the element's plane, so its local z is zero apart from rounding, and
    // dropping it loses nothing. The result is relative to the transform's position, not to a
    // corner of the rectangle.
    localPoint = Vector2(rect->InverseTransformPoint(worldPoint));
    return true;
}

// Mirrors by changing pivot, position and anchors; the size delta stays, because the mirrored
// anchors keep the same span.
void RectTransformUtility::FlipLayoutOnAxis(Ref<RectTransform> rect, int32_t axis, bool keepPositioning,
                                            bool recursive)
{
    if (!rect)
        return;
    if (recursive)
    {
        // Children are passed false for keepPositioning whatever the caller chose, as they must
        // move within the mirrored parent. A child that is not a rect transform is skipped
        // together with everything below it.
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            if (Ref<RectTransform> child = rect->GetChild(i).As<RectTransform>())
                FlipLayoutOnAxis(child, axis, false, true);
    }
    // A pivot of 0.25 becomes 0.75. This happens even with keepPositioning, which only protects
    // the position and anchors below.
    Vector2 pivot = rect->get_pivot();
    pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;
    Vector2 position = rect->get_anchoredPosition();
    position.set_Item(axis, -position.get_Item(axis));
    rect->set_anchoredPosition(position);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    // Mirroring swaps the roles of the two anchors, which keeps the minimum below the maximum: 0.1
    // and 0.4 become 0.6 and 0.9. The old minimum is saved because the next line overwrites it;
    // without it the maximum would come out as 1 - 0.6 = 0.4.
    const float oldMin = anchorMin.get_Item(axis);
    anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1.0f - oldMin);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

// Exchanges x and y in each layout value, so a second call with the same arguments restores the
// first layout.
void RectTransformUtility::FlipLayoutAxes(Ref<RectTransform> rect, bool keepPositioning, bool recursive)
{
    if (!rect)
        return;
    if (recursive)
    {
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            if (Ref<RectTransform> child = rect->GetChild(i).As<RectTransform>())
                FlipLayoutAxes(child, false, true);
    }
    // Pivot and size delta are swapped even with keepPositioning: an element with size delta (200,
    // 50) ends with (50, 200), while its position and anchors may stay.
    rect->set_pivot(GetTransposed(rect->get_pivot()));
    rect->set_sizeDelta(GetTransposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(GetTransposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(GetTransposed(rect->get_anchorMin()));
    rect->set_anchorMax(GetTransposed(rect->get_anchorMax()));
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::RectTransform::Edge, "VantaEngine", "Edge")
{
    c.Nested<VantaEngine::RectTransform>();
    // Names and numbers are written out by hand here and must match the enumerators in the header.
    c.Enum({{"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}});
}
OBJRT_REGISTER(VantaEngine::RectTransform::Axis, "VantaEngine", "Axis")
{
    c.Nested<VantaEngine::RectTransform>();
    c.Enum({{"Horizontal", 0}, {"Vertical", 1}});
}
OBJRT_REGISTER(VantaEngine::RectTransform::ReapplyDrivenProperties, "VantaEngine", "ReapplyDrivenProperties")
{
    c.Nested<VantaEngine::RectTransform>();
    objrt::RegisterDelegateClass(c);
}
OBJRT_REGISTER(VantaEngine::RectTransform, "VantaEngine", "RectTransform")
{
    using T = VantaEngine::RectTransform;
    c.Sealed();
    // The field is registered through a pointer to a member of Statics, so scripts and the C++
    // code share one delegate.
    c.StaticField("reapplyDrivenProperties", &T::Statics::reapplyDrivenProperties, Private);
    // The null setter makes the rectangle read-only to scripts; it changes only through the
    // anchors, pivot, position and size delta.
    c.Property("rect", &T::get_rect, nullptr, Public);
    c.Property("anchorMin", &T::get_anchorMin, &T::set_anchorMin, Public);
    c.Property("anchorMax", &T::get_anchorMax, &T::set_anchorMax, Public);
    c.Property("anchoredPosition", &T::get_anchoredPosition, &T::set_anchoredPosition, Public);
    c.Property("sizeDelta", &T::get_sizeDelta, &T::set_sizeDelta, Public);
    c.Property("pivot", &T::get_pivot, &T::set_pivot, Public);
    c.Method("add_reapplyDrivenProperties", &T::add_reapplyDrivenProperties, Public | Static);
    c.Method("remove_reapplyDrivenProperties", &T::remove_reapplyDrivenProperties, Public | Static);
    c.Method("SendReapplyDrivenProperties", &T::SendReapplyDrivenProperties, Private | Static);
    c.Method("GetLocalCorners", &T::GetLocalCorners, Public);
    c.Method("GetWorldCorners", &T::GetWorldCorners, Public);
    c.Method("SetInsetAndSizeFromParentEdge", &T::SetInsetAndSizeFromParentEdge, Public);
    c.Method("SetSizeWithCurrentAnchors", &T::SetSizeWithCurrentAnchors, Public);
    c.Method("GetParentSize", &T::GetParentSize, Private);
}
OBJRT_REGISTER(VantaEngine::DrivenTransformProperties, "VantaEngine", "DrivenTransformProperties")
{
    // Single flags are powers of two and the groups are their sums: AnchoredPosition3D is 2 + 4 +
    // 8 = 14, Scale is 32 + 64 + 128 = 224, and Anchors is 768 + 3072 = 3840. All is -1, which has
    // every bit set, so a test for any flag succeeds against it.
    c.Enum({{"None", 0},
            {"All", -1},
            {"AnchoredPositionX", 2},
            {"AnchoredPositionY", 4},
            {"AnchoredPositionZ", 8},
            {"Rotation", 16},
            {"ScaleX", 32},
            {"ScaleY", 64},
            {"ScaleZ", 128},
            {"AnchorMinX", 256},
            {"AnchorMinY", 512},
            {"AnchorMaxX", 1024},
            {"AnchorMaxY", 2048},
            {"SizeDeltaX", 4096},
            {"SizeDeltaY", 8192},
            {"PivotX", 16384},
            {"PivotY", 32768},
            {"AnchoredPosition", 6},
            {"AnchoredPosition3D", 14},
            {"Scale", 224},
            {"AnchorMin", 768},
            {"AnchorMax", 3072},
            {"Anchors", 3840},
            {"SizeDelta", 12288},
            {"Pivot", 49152}});
}
OBJRT_REGISTER(VantaEngine::DrivenRectTransformTracker, "VantaEngine", "DrivenRectTransformTracker")
{
    using T = VantaEngine::DrivenRectTransformTracker;
    // Both methods have empty bodies, yet they are registered so that scripts can find and call
    // them by name.
    c.Method("Add", &T::Add, Public);
    c.Method("Clear", &T::Clear, Public);
}
OBJRT_REGISTER(VantaEngine::RectTransformUtility, "VantaEngine", "RectTransformUtility")
{
    using T = VantaEngine::RectTransformUtility;
    using VantaEngine::Vector2;
    using objrt::Ref;
    c.Sealed();
    c.StaticField("s_Corners", &T::Statics::s_Corners, Private);
    c.Method("RectangleContainsScreenPoint", &T::RectangleContainsScreenPoint, Public | Static);
    // PixelAdjustPoint is overloaded, so its address alone is ambiguous; the spelled-out signature
    // selects the overload. Both are registered under one name, with only the returning form
    // public.
    c.Method<Vector2(Vector2, Ref<VantaEngine::Transform>, Ref<VantaEngine::Canvas>)>("PixelAdjustPoint",
                                                                                   &T::PixelAdjustPoint,
                                                                                   Public | Static);
    c.Method<void(Vector2, Ref<VantaEngine::Transform>, Ref<VantaEngine::Canvas>, Vector2&)>(
        "PixelAdjustPoint", &T::PixelAdjustPoint, Private | Static);
    c.Method("PixelAdjustRect", &T::PixelAdjustRect, Public | Static);
    c.Method("ScreenPointToWorldPointInRectangle", &T::ScreenPointToWorldPointInRectangle, Public | Static);
    c.Method("ScreenPointToRay", &T::ScreenPointToRay, Public | Static);
    c.Method("ScreenPointToLocalPointInRectangle", &T::ScreenPointToLocalPointInRectangle, Public | Static);
    c.Method("FlipLayoutOnAxis", &T::FlipLayoutOnAxis, Public | Static);
    c.Method("FlipLayoutAxes", &T::FlipLayoutAxes, Public | Static);
    c.Method("GetTransposed", &T::GetTransposed, Private | Static);
}
