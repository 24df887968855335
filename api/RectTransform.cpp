#include "api/RectTransform.h"

#include "api/services/Debug.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"

#include <cstring>

namespace VantaEngine
{
using objrt::Ref;

static_assert(sizeof(Vector2) == sizeof(Vector2f) && sizeof(Rect) == sizeof(Rectf));

namespace
{
// The engine's calls take its own math types, which have the script values' bytes.
using RectCall = objrt::icalls::ICall<void(System::Object*, Rectf*)>;
using VectorCall = objrt::icalls::ICall<void(System::Object*, Vector2f*)>;

Vector2 GetVector(const VectorCall& call, RectTransform* self)
{
    Vector2 value{0.0f, 0.0f};
    call(self, reinterpret_cast<Vector2f*>(&value));
    return value;
}
} // namespace

Rect RectTransform::get_rect()
{
    static RectCall call("VantaEngine.RectTransform::INTERNAL_get_rect(VantaEngine.Rect&)");
    Rect value{0.0f, 0.0f, 0.0f, 0.0f};
    call(this, reinterpret_cast<Rectf*>(&value));
    return value;
}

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
    S().reapplyDrivenProperties = objrt::Combine(S().reapplyDrivenProperties, handler);
}

void RectTransform::remove_reapplyDrivenProperties(Ref<ReapplyDrivenProperties> handler)
{
    S().reapplyDrivenProperties = objrt::Remove(S().reapplyDrivenProperties, handler);
}

void RectTransform::SendReapplyDrivenProperties(Ref<RectTransform> driven)
{
    if (Ref<ReapplyDrivenProperties> handlers = S().reapplyDrivenProperties)
        handlers->Invoke(driven);
}

void RectTransform::GetLocalCorners(Ref<objrt::Array<Vector3>> fourCornersArray)
{
    if (!fourCornersArray || fourCornersArray->Length() < 4)
    {
        Debug::LogError(OBJRT_STR("Calling GetLocalCorners with an array that is null or has less than 4 elements."));
        return;
    }
    const Rect r = get_rect();
    const float x = r.get_x(), y = r.get_y(), xMax = r.get_xMax(), yMax = r.get_yMax();
    (*fourCornersArray)[0] = Vector3(x, y, 0.0f);
    (*fourCornersArray)[1] = Vector3(x, yMax, 0.0f);
    (*fourCornersArray)[2] = Vector3(xMax, yMax, 0.0f);
    (*fourCornersArray)[3] = Vector3(xMax, y, 0.0f);
}

void RectTransform::GetWorldCorners(Ref<objrt::Array<Vector3>> fourCornersArray)
{
    if (!fourCornersArray || fourCornersArray->Length() < 4)
    {
        Debug::LogError(OBJRT_STR("Calling GetWorldCorners with an array that is null or has less than 4 elements."));
        return;
    }
    GetLocalCorners(fourCornersArray);
    for (int32_t i = 0; i < 4; ++i)
        (*fourCornersArray)[i] = TransformPoint((*fourCornersArray)[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    // An edge outside the four counts as Left.
    const int32_t axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool farEdge = edge == Edge::Top || edge == Edge::Right;
    const float end = farEdge ? 1.0f : 0.0f;

    Vector2 anchor = get_anchorMin();
    anchor.set_Item(axis, end);
    set_anchorMin(anchor);
    anchor = get_anchorMax();
    anchor.set_Item(axis, end);
    set_anchorMax(anchor);

    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.set_Item(axis, size);
    set_sizeDelta(sizeDelta);

    Vector2 position = get_anchoredPosition();
    const float pivot = get_pivot().get_Item(axis);
    position.set_Item(axis, farEdge ? -inset - size * (1.0f - pivot) : inset + pivot * size);
    set_anchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const int32_t index = static_cast<int32_t>(axis);
    Vector2 sizeDelta = get_sizeDelta();
    const float parentSize = GetParentSize().get_Item(index);
    const float span = get_anchorMax().get_Item(index) - get_anchorMin().get_Item(index);
    sizeDelta.set_Item(index, size - parentSize * span);
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    Ref<RectTransform> parent = get_parent().As<RectTransform>();
    if (!parent)
        return Vector2::get_zero();
    return parent->get_rect().get_size();
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::RectTransform::Edge, "VantaEngine", "Edge")
{
    c.Nested<VantaEngine::RectTransform>();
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
    c.StaticField("reapplyDrivenProperties", &T::Statics::reapplyDrivenProperties, Private);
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
    c.Method("Add", &T::Add, Public);
    c.Method("Clear", &T::Clear, Public);
}
