#include "game/sprites/ui/sk2dUILayout.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "game/sprites/ui/sk2dUIMask.h"
#include "objrt/gc.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;
using Vector3 = VE::Vector3;

// --- item ---

void sk2dUILayoutItem::ctor()
{
    System::Object::ctor();
    fillPercentage = -1;
    sizeProportion = 1;
}

Ref<sk2dUILayoutItem> sk2dUILayoutItem::FixedSizeLayoutItem()
{
    Ref<sk2dUILayoutItem> item = objrt::New<sk2dUILayoutItem>();
    item->fixedSize = true;
    return item;
}

// --- layout ---

namespace
{
// Layouts nested in layouts come from scene files: a layout among its own items (or
// an ancestor's, or listed twice) would be reshaped again and again. A reshape and the
// nested ones it makes are one walk, in which each layout is reshaped once: a nested
// layout the walk reshaped already is left (with one warning per walk), and deeper
// than kMaxNestedReshape nested layouts are left too. A reshape called from elsewhere
// during a walk (a reshape handler's) starts a walk of its own.
constexpr int32_t kMaxNestedReshape = 256;

struct ReshapeWalk
{
    std::unordered_set<const void*> reshaped;
    bool warned = false;
};
ReshapeWalk* g_Walk = nullptr;
// Set by a walk just before it reshapes a nested layout.
bool g_WalkStep = false;
// Reshapes running, one within another (nested layouts' and those a reshape handler
// asks of other layouts alike).
int32_t g_NestedReshape = 0;
// A reshape refused for running too deep within others was warned of since the
// outermost reshape began.
bool g_TooDeepWarned = false;

// Held by every reshape for its duration.
class ReshapeScope
{
public:
    explicit ReshapeScope(const void* layout) : m_Outer(g_Walk)
    {
        if (!g_WalkStep || !g_Walk)
            g_Walk = &m_Own;
        g_WalkStep = false;
        g_Walk->reshaped.insert(layout);
        ++g_NestedReshape;
    }
    ~ReshapeScope()
    {
        if (--g_NestedReshape == 0)
            g_TooDeepWarned = false;
        g_Walk = m_Outer;
    }
    ReshapeScope(const ReshapeScope&) = delete;
    ReshapeScope& operator=(const ReshapeScope&) = delete;

private:
    ReshapeWalk m_Own;
    ReshapeWalk* m_Outer;
};

// Whether the running walk may reshape this nested layout of owner's; when it may, the
// next reshape is the walk's step.
bool BeginWalkStep(sk2dUILayout* owner, const Ref<sk2dUILayout>& nested)
{
    const bool again = g_Walk && g_Walk->reshaped.count(nested.Get()) != 0;
    if (!again && g_NestedReshape < kMaxNestedReshape)
    {
        g_WalkStep = true;
        return true;
    }
    if (again && g_Walk && !g_Walk->warned)
    {
        g_Walk->warned = true;
        VE::Debug::LogWarning(System::String::NewUtf8(
            "Layout " + objrt::ToUtf8(owner->get_gameObject()->get_name()) +
            " lists a layout that this reshape has reshaped already (itself, an enclosing layout or one listed "
            "twice); it is left as it is."));
    }
    return false;
}

void EndWalkStep()
{
    g_WalkStep = false;
}

// A reshape handler may reshape another layout, whose handler reshapes a third, and so
// on: distinct layouts, each a reshape within the one before. Past kMaxNestedReshape
// reshapes within one another, such a request is refused (with one warning for the
// outermost reshape), so that a chain of any length ends before the stack does.
// A layout's reshape handler (or anything it calls) may ask the same layout to reshape
// again while its reshape runs. Such a request is not recursed: it is kept, summed with
// any other kept for the layout, and run once after the reshape (its handler included)
// has ended. A request made while that deferred reshape runs is refused, with one
// warning for the layout's pass when it would have moved a bound, so that a handler that
// always reshapes its own layout ends too.
struct ActiveReshape
{
    Vector3 dMin, dMax;
    bool updateChildren = false;
    bool deferred = false;
    bool replaying = false;
    bool warned = false;
};
std::unordered_map<const void*, ActiveReshape> g_Active;

// A reshape handler (OnReshape, OnChangeContent) may reshape other layouts, whose
// handlers may reshape others in turn. Such a request is kept until the handler has
// returned, and a request for a layout already kept is folded into it (its changes
// summed): each layout a handler asks for is reshaped once, after the handler, in the
// order first asked. A handler that reshapes the next layout twice, whose handler does
// the same, costs a reshape per layout, not twice the work at each step of the chain.
struct KeptReshape
{
    objrt::Handle<sk2dUILayout> layout;
    const void* key = nullptr;
    Vector3 dMin, dMax;
    bool updateChildren = false;
};
struct HandlerRequests
{
    std::vector<KeptReshape> kept;
};
HandlerRequests* g_Handler = nullptr;

// Keeps a request made while a handler runs (for a layout that is not reshaping now:
// one that is takes it as its own deferred reshape); false when none runs.
bool KeepForHandler(sk2dUILayout* layout, Vector3 dMin, Vector3 dMax, bool updateChildren)
{
    if (!g_Handler || g_Active.count(layout) != 0)
        return false;
    for (KeptReshape& kept : g_Handler->kept)
        if (kept.key == layout)
        {
            kept.dMin = kept.dMin + dMin;
            kept.dMax = kept.dMax + dMax;
            kept.updateChildren = kept.updateChildren || updateChildren;
            return true;
        }
    g_Handler->kept.push_back(KeptReshape{objrt::Handle<sk2dUILayout>(Ref<sk2dUILayout>(layout)), layout, dMin, dMax,
                                          updateChildren});
    return true;
}

// Runs a layout's handler, then the reshapes it asked of other layouts, once each.
template <class Invoke> void RunHandler(Invoke&& invoke)
{
    HandlerRequests requests;
    struct Restore
    {
        HandlerRequests* outer;
        ~Restore() { g_Handler = outer; }
    };
    {
        Restore restore{g_Handler};
        g_Handler = &requests;
        invoke();
    }
    // Run one by one: a kept layout's own handler keeps its requests apart.
    for (size_t i = 0; i < requests.kept.size(); ++i)
    {
        const KeptReshape kept = requests.kept[i];
        Ref<sk2dUILayout> layout = kept.layout.Target();
        if (VE::Object::op_Implicit(layout))
            layout->Reshape(kept.dMin, kept.dMax, kept.updateChildren);
    }
}

class ReshapeRequest
{
public:
    ReshapeRequest(sk2dUILayout* layout, Vector3 dMin, Vector3 dMax, bool updateChildren)
        : m_Layout(layout), m_DMin(dMin), m_DMax(dMax), m_Update(updateChildren)
    {
        auto found = g_Active.find(layout);
        if (found == g_Active.end())
        {
            if (g_NestedReshape >= kMaxNestedReshape)
            {
                if (!g_TooDeepWarned)
                {
                    g_TooDeepWarned = true;
                    VE::Debug::LogWarning(System::String::NewUtf8(
                        "Layout " + objrt::ToUtf8(layout->get_gameObject()->get_name()) + " was asked to reshape " +
                        std::to_string(kMaxNestedReshape) +
                        " reshapes deep within other layouts' reshapes (reshape handlers reshaping one layout after "
                        "another); the request is refused."));
                }
                return;
            }
            g_Active.emplace(layout, ActiveReshape());
            m_Owner = true;
            return;
        }
        ActiveReshape& active = found->second;
        if (active.replaying)
        {
            const Vector3 zero(0, 0, 0);
            if (!active.warned && (dMin != zero || dMax != zero))
            {
                active.warned = true;
                VE::Debug::LogWarning(System::String::NewUtf8(
                    "Layout " + objrt::ToUtf8(layout->get_gameObject()->get_name()) +
                    " was asked to reshape again while its deferred reshape ran (a reshape handler reshaping its "
                    "own layout); the request is refused."));
            }
            return;
        }
        active.dMin = active.dMin + dMin;
        active.dMax = active.dMax + dMax;
        active.updateChildren = active.updateChildren || updateChildren;
        active.deferred = true;
    }
    ~ReshapeRequest()
    {
        if (m_Owner)
            g_Active.erase(m_Layout);
    }
    ReshapeRequest(const ReshapeRequest&) = delete;
    ReshapeRequest& operator=(const ReshapeRequest&) = delete;

    // The next reshape to run: the asked one first, then the deferred one if any was kept.
    bool Next(Vector3& dMin, Vector3& dMax, bool& updateChildren)
    {
        if (!m_Owner || m_Step > 1)
            return false;
        if (m_Step++ == 0)
        {
            dMin = m_DMin;
            dMax = m_DMax;
            updateChildren = m_Update;
            return true;
        }
        ActiveReshape& active = g_Active[m_Layout];
        if (!active.deferred)
            return false;
        active.deferred = false;
        active.replaying = true;
        dMin = active.dMin;
        dMax = active.dMax;
        updateChildren = active.updateChildren;
        return true;
    }

private:
    const void* m_Layout;
    Vector3 m_DMin, m_DMax;
    bool m_Update;
    bool m_Owner = false;
    int m_Step = 0;
};
} // namespace

void sk2dUILayout::ctor()
{
    VE::RiziBehaviour::ctor();
    bMin = Vector3(0, -1, 0);
    bMax = Vector3(1, 0, 0);
    layoutItems = objrt::New<Items>();
}

void sk2dUILayout::Reshape(Vector3 dMinAsked, Vector3 dMaxAsked, bool updateAsked)
{
    if (KeepForHandler(this, dMinAsked, dMaxAsked, updateAsked))
        return;
    ReshapeRequest request(this, dMinAsked, dMaxAsked, updateAsked);
    Vector3 dMin, dMax;
    bool updateChildren = false;
    while (request.Next(dMin, dMax, updateChildren))
        ReshapeNow(dMin, dMax, updateChildren);
}

void sk2dUILayout::ReshapeNow(Vector3 dMin, Vector3 dMax, bool updateChildren)
{
    ReshapeScope walk(this);
    const int32_t n = get_ItemCount();
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<sk2dUILayoutItem> item = layoutItems->get_Item(i);
        item->oldPos = item->gameObj->get_transform()->get_position();
    }
    bMin = bMin + dMin;
    bMax = bMax + dMax;
    const Vector3 origin(bMin.x, bMax.y, 0);
    const Vector3 zero(0, 0, 0);
    Ref<VE::Transform> t = get_transform();
    // An unmoved top-left corner leaves the transform where it is.
    if (origin != zero)
        t->set_position(t->get_position() + t->get_localToWorldMatrix().MultiplyVector(origin));
    bMin = bMin - origin;
    bMax = bMax - origin;
    if (autoResizeCollider)
        if (Ref<VE::BoxCollider> box = get_gameObject()->GetComponent<VE::BoxCollider>(); VE::Object::op_Implicit(box))
        {
            box->set_center(box->get_center() + (dMin + dMax) * 0.5f - origin);
            box->set_size(box->get_size() + dMax - dMin);
        }
    // The layout's own matrices after its move (the items' steps do not move it).
    VE::Matrix4x4 l2w, w2l;
    if (n > 0)
    {
        l2w = t->get_localToWorldMatrix();
        w2l = t->get_worldToLocalMatrix();
    }
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<sk2dUILayoutItem> item = layoutItems->get_Item(i);
        Ref<VE::Transform> it = item->gameObj->get_transform();
        const Vector3 itemPos = it->get_position();
        const Vector3 move = w2l.MultiplyVector(itemPos - item->oldPos);
        Vector3 iMin = zero - move;
        Vector3 iMax = iMin;
        if (updateChildren)
        {
            iMin.x += item->snapLeft ? dMin.x : (item->snapRight ? dMax.x : 0);
            iMin.y += item->snapBottom ? dMin.y : (item->snapTop ? dMax.y : 0);
            iMax.x += item->snapRight ? dMax.x : (item->snapLeft ? dMin.x : 0);
            iMax.y += item->snapTop ? dMax.y : (item->snapBottom ? dMin.y : 0);
        }
        const bool sprite = VE::Object::op_Implicit(item->sprite);
        const bool mask = VE::Object::op_Implicit(item->UIMask);
        const bool layout = VE::Object::op_Implicit(item->layout);
        if (sprite || mask || layout)
        {
            const VE::Matrix4x4 m = l2w * it->get_worldToLocalMatrix();
            iMin = m.MultiplyVector(iMin);
            iMax = m.MultiplyVector(iMax);
        }
        if (sprite)
            item->sprite->ReshapeBounds(iMin, iMax);
        else if (mask)
            item->UIMask->ReshapeBounds(iMin, iMax);
        else if (layout)
        {
            if (BeginWalkStep(this, item->layout))
            {
                item->layout->Reshape(iMin, iMax, true);
                EndWalkStep();
            }
        }
        else
        {
            Vector3 dPos = iMin;
            if (item->snapLeft && item->snapRight)
                dPos.x = 0.5f * (iMin.x + iMax.x);
            if (item->snapTop && item->snapBottom)
                dPos.y = 0.5f * (iMin.y + iMax.y);
            it->set_position(itemPos + dPos);
        }
    }
    if (Ref<ReshapeHandler> h = OnReshape)
        RunHandler([&] { h->Invoke(dMin, dMax); });
}

void sk2dUILayout::SetBounds(Vector3 worldMin, Vector3 worldMax)
{
    const VE::Matrix4x4 m = get_transform()->get_worldToLocalMatrix();
    Reshape(m.MultiplyPoint(worldMin) - bMin, m.MultiplyPoint(worldMax) - bMax, true);
}

Vector3 sk2dUILayout::GetMinBounds()
{
    return get_transform()->get_localToWorldMatrix().MultiplyPoint(bMin);
}

Vector3 sk2dUILayout::GetMaxBounds()
{
    return get_transform()->get_localToWorldMatrix().MultiplyPoint(bMax);
}

void sk2dUILayout::Reset()
{
    Ref<VE::Collider> collider = get_gameObject()->GetComponent<VE::Collider>();
    Ref<VE::BoxCollider> box = collider.Cast<VE::BoxCollider>();
    if (!VE::Object::op_Implicit(box))
        return;
    const VE::Bounds b = box->get_bounds();
    Ref<VE::Transform> t = get_transform();
    const VE::Matrix4x4 m = t->get_worldToLocalMatrix();
    const Vector3 p0 = t->get_position();
    Reshape(m.MultiplyPoint(b.get_center() - b.get_extents()) - bMin, m.MultiplyPoint(b.get_center() + b.get_extents()) - bMax,
            true);
    const Vector3 d = m.MultiplyVector(t->get_position() - p0);
    const int32_t children = t->get_childCount();
    for (int32_t i = 0; i < children; ++i)
    {
        Ref<VE::Transform> child = t->GetChild(i);
        child->set_localPosition(child->get_localPosition() - d);
    }
    box->set_center(box->get_center() - d);
    autoResizeCollider = true;
}

// --- container ---

void sk2dUILayoutContainer::AddLayout(Ref<sk2dUILayout> layout, Ref<sk2dUILayoutItem> item)
{
    AddLayoutAtIndex(layout, item, get_ItemCount());
}

void sk2dUILayoutContainer::AddLayoutAtIndex(Ref<sk2dUILayout> layout, Ref<sk2dUILayoutItem> item, int32_t index)
{
    item->gameObj = layout->get_gameObject();
    item->layout = layout;
    layoutItems->Insert(index, item);
    layout->get_transform()->set_parent(get_transform());
    Refresh();
}

void sk2dUILayoutContainer::RemoveLayout(Ref<sk2dUILayout> layout)
{
    const int32_t n = get_ItemCount();
    for (int32_t i = 0; i < n; ++i)
        if (layoutItems->get_Item(i)->layout == layout)
        {
            layoutItems->RemoveAt(i);
            layout->get_transform()->set_parent(nullptr);
            break;
        }
    Refresh();
}

void sk2dUILayoutContainer::Reshape(Vector3 dMinAsked, Vector3 dMaxAsked, bool updateAsked)
{
    if (KeepForHandler(this, dMinAsked, dMaxAsked, updateAsked))
        return;
    ReshapeRequest request(this, dMinAsked, dMaxAsked, updateAsked);
    Vector3 dMin, dMax;
    bool updateChildren = false;
    while (request.Next(dMin, dMax, updateChildren))
        ReshapeNow(dMin, dMax, updateChildren);
}

void sk2dUILayoutContainer::ReshapeNow(Vector3 dMin, Vector3 dMax, bool)
{
    ReshapeScope walk(this);
    bMin = bMin + dMin;
    bMax = bMax + dMax;
    const Vector3 origin(bMin.x, bMax.y, 0);
    if (origin != Vector3(0, 0, 0))
    {
        Ref<VE::Transform> t = get_transform();
        t->set_position(t->get_position() + origin);
    }
    bMin = bMin - origin;
    bMax = bMax - origin;
    DoChildLayout();
    if (Ref<System::Action<>> h = OnChangeContent)
        RunHandler([&] { h->Invoke(); });
}

// --- sizer ---

void sk2dUILayoutContainerSizer::ctor()
{
    sk2dUILayoutContainer::ctor();
    expand = true;
}

void sk2dUILayoutContainerSizer::DoChildLayout()
{
    const int32_t n = get_ItemCount();
    if (n == 0)
        return;
    const bool h = horizontal;
    auto along = [h](Vector3 v) { return h ? v.x : v.y; };
    const float marginA = h ? margin.x : margin.y;
    const float available = (along(bMax) - along(bMin)) - 2 * marginA - spacing * static_cast<float>(n - 1);
    std::vector<float> sizes(static_cast<size_t>(n), 0.0f);
    float remaining = available, sumProportion = 0, share = 1;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<sk2dUILayoutItem> item = layoutItems->get_Item(i);
        if (item->fixedSize)
        {
            sizes[i] = along(item->layout->bMax) - along(item->layout->bMin);
            remaining -= sizes[i];
        }
        else if (item->fillPercentage > 0)
        {
            const float part = share * item->fillPercentage / 100.0f;
            sizes[i] = available * part;
            remaining -= sizes[i];
            share -= part;
        }
        else
            sumProportion += item->sizeProportion;
    }
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<sk2dUILayoutItem> item = layoutItems->get_Item(i);
        // Weights summing to 0 leave those items no length (never a NaN).
        if (!item->fixedSize && !(item->fillPercentage > 0))
            sizes[i] = sumProportion != 0 ? remaining * item->sizeProportion / sumProportion : 0.0f;
    }
    innerSize = h ? Vector2(2 * margin.x + static_cast<float>(n - 1) * spacing, bMax.y - bMin.y)
                  : Vector2(bMax.x - bMin.x, 2 * margin.y + static_cast<float>(n - 1) * spacing);
    Ref<VE::Transform> t = get_transform();
    const VE::Matrix4x4 l2w = t->get_localToWorldMatrix();
    float offset = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<sk2dUILayoutItem> item = layoutItems->get_Item(i);
        const float size = sizes[i];
        float left, right, bottom, top;
        if (h)
        {
            left = bMin.x + margin.x + offset;
            right = left + size;
            if (expand)
            {
                bottom = bMin.y + margin.y;
                top = bMax.y - margin.y;
            }
            else
            {
                const VE::Matrix4x4 m = item->gameObj->get_transform()->get_localToWorldMatrix() * t->get_worldToLocalMatrix();
                bottom = m.MultiplyPoint(item->layout->bMin).y;
                top = m.MultiplyPoint(item->layout->bMax).y;
            }
        }
        else
        {
            top = bMax.y - margin.y - offset;
            bottom = top - size;
            if (expand)
            {
                left = bMin.x + margin.x;
                right = bMax.x - margin.x;
            }
            else
            {
                const VE::Matrix4x4 m = item->gameObj->get_transform()->get_localToWorldMatrix() * t->get_worldToLocalMatrix();
                left = m.MultiplyPoint(item->layout->bMin).x;
                right = m.MultiplyPoint(item->layout->bMax).x;
            }
        }
        if (BeginWalkStep(this, item->layout))
        {
            item->layout->SetBounds(l2w.MultiplyPoint(Vector3(left, bottom, 0)),
                                    l2w.MultiplyPoint(Vector3(right, top, 0)));
            EndWalkStep();
        }
        if (h)
            innerSize.x += size;
        else
            innerSize.y += size;
        offset += spacing + size;
    }
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUILayoutItem, "", "sk2dUILayoutItem")
{
    using T = game::sk2dUILayoutItem;
    c.Serializable();
    c.Field("sprite", &T::sprite, Public);
    c.Field("UIMask", &T::UIMask, Public);
    c.Field("layout", &T::layout, Public);
    c.Field("gameObj", &T::gameObj, Public);
    c.Field("snapLeft", &T::snapLeft, Public);
    c.Field("snapRight", &T::snapRight, Public);
    c.Field("snapTop", &T::snapTop, Public);
    c.Field("snapBottom", &T::snapBottom, Public);
    c.Field("fixedSize", &T::fixedSize, Public);
    c.Field("fillPercentage", &T::fillPercentage, Public);
    c.Field("sizeProportion", &T::sizeProportion, Public);
    c.Field("inLayoutList", &T::inLayoutList, Public);
    c.Field("childDepth", &T::childDepth, Public);
    c.Field("oldPos", &T::oldPos, Public);
    c.Ctor(&T::ctor);
    c.Method("FixedSizeLayoutItem", &T::FixedSizeLayoutItem);
}

OBJRT_REGISTER(game::sk2dUILayout, "", "sk2dUILayout")
{
    using T = game::sk2dUILayout;
    c.Field("bMin", &T::bMin, Public);
    c.Field("bMax", &T::bMax, Public);
    c.Field("layoutItems", &T::layoutItems, Public);
    c.Field("autoResizeCollider", &T::autoResizeCollider, Public);
    c.Field("OnReshape", &T::OnReshape, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Reshape", &T::Reshape, Public | Virtual);
    c.Method("SetBounds", &T::SetBounds);
    c.Method("GetMinBounds", &T::GetMinBounds);
    c.Method("GetMaxBounds", &T::GetMaxBounds);
    c.Method("Refresh", &T::Refresh);
    c.Method("get_ItemCount", &T::get_ItemCount);
    c.Method("add_OnReshape", &T::add_OnReshape);
    c.Method("remove_OnReshape", &T::remove_OnReshape);
    c.Method("Reset", &T::Reset, Private);
}

OBJRT_REGISTER(game::sk2dUILayoutContainer, "", "sk2dUILayoutContainer")
{
    using T = game::sk2dUILayoutContainer;
    c.Abstract();
    c.Field("innerSize", &T::innerSize, Family | NotSerialized);
    c.Field("OnChangeContent", &T::OnChangeContent, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("GetInnerSize", &T::GetInnerSize);
    c.Method("AddLayout", &T::AddLayout);
    c.Method("AddLayoutAtIndex", &T::AddLayoutAtIndex);
    c.Method("RemoveLayout", &T::RemoveLayout);
    c.Method("add_OnChangeContent", &T::add_OnChangeContent);
    c.Method("remove_OnChangeContent", &T::remove_OnChangeContent);
    c.Method("Reshape", &T::Reshape, Public | Virtual);
}

OBJRT_REGISTER(game::sk2dUILayoutContainerSizer, "", "sk2dUILayoutContainerSizer")
{
    using T = game::sk2dUILayoutContainerSizer;
    c.Field("horizontal", &T::horizontal, Public);
    c.Field("expand", &T::expand, Public);
    c.Field("margin", &T::margin, Public);
    c.Field("spacing", &T::spacing, Public);
    c.Ctor(&T::ctor);
}
