// The widget bounds of WidgetMath: boxes of widget hierarchies.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetMath.h"

namespace game
{
using objrt::Ref;
using VantaEngine::Bounds;
using VantaEngine::Transform;
using VantaEngine::Vector2;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
constexpr float kMaxFloat = 3.4028235e38f;

using Widgets = objrt::Array<Ref<UIWidget>>;

// The four corners of a widget's rectangle in its transform's local space.
void Corners(UIWidget* w, Vector3 out[4])
{
    const Vector2 size = w->get_relativeSize();
    const Vector2 offset = w->get_pivotOffset();
    const float x = (offset.x + 0.5f) * size.x;
    const float y = (offset.y - 0.5f) * size.y;
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    out[0] = Vector3(x - hx, y - hy, 0);
    out[1] = Vector3(x - hx, y + hy, 0);
    out[2] = Vector3(x + hx, y + hy, 0);
    out[3] = Vector3(x + hx, y - hy, 0);
}

// The three rows of lhs × rhs that place points (the fourth never moves a point), kept
// as four columns of lanes (the fourth lane unused): each element is summed in the order
// the matrix product sums it, lane by lane, so points come out exactly as through the
// whole product and MultiplyPoint3x4; inline and four lanes at a time, as a list's every
// fill measures every widget of its rows.
using Lanes = float __attribute__((vector_size(16)));

struct PointRows
{
    Lanes column[4];
};

Lanes Splat(float v)
{
    return Lanes{v, v, v, v};
}

Lanes Column(const float* m, int c) // column-major: element (r, c) at r + 4c
{
    return Lanes{m[4 * c], m[4 * c + 1], m[4 * c + 2], m[4 * c + 3]};
}

PointRows TimesForPoints(const VE::Matrix4x4& lhs, const VE::Matrix4x4& rhs)
{
    const float* a = &lhs.m00;
    const float* b = &rhs.m00;
    const Lanes a0 = Column(a, 0), a1 = Column(a, 1), a2 = Column(a, 2), a3 = Column(a, 3);
    PointRows out;
    for (int c = 0; c < 4; ++c)
        out.column[c] = a0 * Splat(b[4 * c]) + a1 * Splat(b[1 + 4 * c]) + a2 * Splat(b[2 + 4 * c]) +
                        a3 * Splat(b[3 + 4 * c]);
    return out;
}

PointRows RowsOf(const VE::Matrix4x4& m)
{
    PointRows out;
    for (int c = 0; c < 4; ++c)
        out.column[c] = Column(&m.m00, c);
    return out;
}

Lanes Place(const PointRows& w, Vector3 v)
{
    return w.column[0] * Splat(v.x) + w.column[1] * Splat(v.y) + w.column[2] * Splat(v.z) + w.column[3];
}

// Vector3::Min(v, m) and Vector3::Max(v, m) lane by lane (a lane that is no number takes v).
using Mask = int32_t __attribute__((vector_size(16)));

Lanes Pick(Mask take, Lanes then, Lanes otherwise)
{
    return reinterpret_cast<Lanes>((take & reinterpret_cast<Mask>(then)) | (~take & reinterpret_cast<Mask>(otherwise)));
}

Lanes MinOf(Lanes v, Lanes m)
{
    return Pick(v >= m, m, v);
}

Lanes MaxOf(Lanes v, Lanes m)
{
    return Pick(v <= m, m, v);
}

// The box of the widgets' corners, each taken to world space and then by `toRoot`
// when given; a zero box at `empty` when there is no widget.
template <class At> Bounds BoundsOf(int32_t n, At at, const VE::Matrix4x4* toRoot, Vector3 empty)
{
    bool any = false;
    Lanes vMin = Splat(kMaxFloat);
    Lanes vMax = Splat(-kMaxFloat);
    for (int32_t i = 0; i < n; ++i)
    {
        UIWidget* w = at(i);
        if (w == nullptr)
            continue;
        any = true;
        Vector3 corners[4];
        Corners(w, corners);
        // The widget's whole way to the root as one matrix: one read of its transform
        // rather than one a corner.
        const VE::Matrix4x4 toWorld = w->get_cachedTransform()->get_localToWorldMatrix();
        const PointRows way = toRoot != nullptr ? TimesForPoints(*toRoot, toWorld) : RowsOf(toWorld);
        for (Vector3& c : corners)
        {
            const Lanes v = Place(way, c);
            vMin = MinOf(v, vMin);
            vMax = MaxOf(v, vMax);
        }
    }
    if (!any)
        return Bounds(empty, Vector3(0, 0, 0));
    Bounds b(Vector3(vMin[0], vMin[1], vMin[2]), Vector3(0, 0, 0));
    b.Encapsulate(Vector3(vMax[0], vMax[1], vMax[2]));
    return b;
}

Bounds BoundsOf(Widgets* widgets, const VE::Matrix4x4* toRoot, Vector3 empty)
{
    return BoundsOf(
        widgets ? widgets->Length() : 0, [widgets](int32_t i) { return (*widgets)[i].Get(); }, toRoot, empty);
}
}

Bounds WidgetMath::CalculateAbsoluteWidgetBounds(Ref<Transform> trans)
{
    Ref<Widgets> widgets = trans->get_gameObject()->GetComponentsInChildren<UIWidget>();
    return BoundsOf(widgets.Get(), nullptr, trans->get_position());
}

bool WidgetMath::IsRelativeActive(Ref<VE::GameObject> obj, Ref<VE::GameObject> parent)
{
    if (!obj->get_activeSelf())
        return false;
    Ref<VE::GameObject> current = obj;
    while (current && current.Raw() != parent.Raw())
    {
        if (!current->get_activeSelf())
            return false;
        Ref<Transform> up = current->get_transform()->get_parent();
        current = up ? up->get_gameObject() : nullptr;
    }
    if (current)
        return true;
    D::Log(System::String::NewUtf8("+++++++IsRelativeActive Error: " + objrt::ToUtf8(obj->get_name()) +
                                   " is not a child of " + objrt::ToUtf8(parent->get_name())),
           false);
    return false;
}

Bounds WidgetMath::CalculateRelativeWidgetBounds(Ref<Transform> root, Ref<Transform> child)
{
    return CalculateRelativeWidgetBounds(root, child->get_gameObject()->GetComponentsInChildren<UIWidget>());
}

Bounds WidgetMath::CalculateRelativeWidgetBounds(Ref<Transform> root, Ref<Widgets> widgets)
{
    const VE::Matrix4x4 toRoot = root->get_worldToLocalMatrix();
    return BoundsOf(widgets.Get(), &toRoot, Vector3(0, 0, 0));
}

Bounds WidgetMath::CalculateRelativeBoundsOfWidget(Ref<Transform> root, Ref<UIWidget> widget)
{
    const VE::Matrix4x4 toRoot = root->get_worldToLocalMatrix();
    UIWidget* w = widget.Get();
    return BoundsOf(1, [w](int32_t) { return w; }, &toRoot, Vector3(0, 0, 0));
}

Bounds WidgetMath::CalculateRelativeWidgetBounds(Ref<Transform> root, Ref<Transform> child, bool includeInactive)
{
    Ref<Widgets> all = child->get_gameObject()->GetComponentsInChildren<UIWidget>(includeInactive);
    Ref<VE::GameObject> parent = child->get_gameObject();
    const int32_t n = all ? all->Length() : 0;
    Ref<Widgets> kept = Widgets::New(n);
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<UIWidget> w = (*all)[i];
        if (w && IsRelativeActive(w->get_gameObject(), parent))
            (*kept)[i] = w;
    }
    const VE::Matrix4x4 toRoot = root->get_worldToLocalMatrix();
    return BoundsOf(kept.Get(), &toRoot, Vector3(0, 0, 0));
}

Bounds WidgetMath::CalculateRelativeInnerBounds(Ref<Transform> root, Ref<UISlicedSprite> sprite)
{
    const Vector2 size = sprite->get_relativeSize();
    const Vector2 offset = sprite->get_pivotOffset();
    const float cx = (offset.x + 0.5f) * size.x;
    const float cy = (offset.y - 0.5f) * size.y;
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    Ref<Transform> t = sprite->get_cachedTransform();
    const Vector3 scale = t->get_localScale();
    VE::Vector4 border = sprite->get_border();
    if (scale.x != 0.0f)
    {
        border.x /= scale.x;
        border.z /= scale.x;
    }
    if (scale.y != 0.0f)
    {
        border.y /= scale.y;
        border.w /= scale.y;
    }
    const float left = cx - hx + border.x;
    const float bottom = cy - hy + border.y;
    const float right = cx + hx - border.z;
    const float top = cy + hy - border.w;
    const VE::Matrix4x4 toRoot = root->get_worldToLocalMatrix();
    const Vector3 corners[4] = {Vector3(left, bottom, 0), Vector3(left, top, 0), Vector3(right, top, 0),
                                Vector3(right, bottom, 0)};
    Bounds b(toRoot.MultiplyPoint3x4(t->TransformPoint(corners[0])), Vector3(0, 0, 0));
    for (int i = 1; i < 4; ++i)
        b.Encapsulate(toRoot.MultiplyPoint3x4(t->TransformPoint(corners[i])));
    return b;
}

Bounds WidgetMath::CalculateRelativeInnerBounds(Ref<Transform> root, Ref<UISprite> sprite)
{
    if (Ref<UISlicedSprite> sliced = sprite.As<UISlicedSprite>())
        return CalculateRelativeInnerBounds(root, sliced);
    return CalculateRelativeWidgetBounds(root, sprite->get_cachedTransform());
}
}
