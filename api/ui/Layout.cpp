/*
 * Recomputes the layout of rect transform trees and answers size queries from the components on
 * them. A change marks the highest connected layout group as root and registers a LayoutRebuilder
 * for it; at the Layout stage Rebuild runs four passes over that root, the horizontal pair before
 * the vertical. The passes and LayoutUtility's lookups share a main-thread cache of each rect's
 * layout components, which lives as long as the outermost LayoutComponents::Scope, so the cache
 * must be read inside a scope. The registrations at the end describe the types to the runtime.
 */
#include "api/ui/Layout.h"

#include "api/GameObject.h"
#include "api/ui/ComponentQueries.h"
#include "objrt/fmt.h"
#include "objrt/string.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace VantaEngine::UI
{
namespace
{
using detail::AsInterface;
using detail::CollectComponents;
using ComponentList = ComponentListPool::ComponentList;

// Gives null both for no transform and for one that is not a RectTransform. Callers lean on this:
// the climb to the root ends there, and the passes return at once.
objrt::Ref<RectTransform> LayoutRectOf(objrt::Ref<Transform> transform)
{
    return transform ? transform.As<RectTransform>() : nullptr;
}


// A component that is not a Behaviour has no enabled state and so counts as not disabled.
bool LayoutBehaviourDisabled(objrt::Ref<Component> component)
{
    objrt::Ref<Behaviour> behaviour = component.As<Behaviour>();
    return behaviour && (!behaviour->get_enabled() || !behaviour->get_isActiveAndEnabled());
}

// The native side of LayoutComponents (no managed references: those sit in the statics).
struct LayoutComponentsState
{
    // Rect transform address -> its range in the found components: open addressing over a
    // power-of-two table kept at most half full, emptied slot by slot at scope end.
    struct Slot
    {
        const void* key = nullptr;
        detail::LayoutComponents::Range range;
    };

    // Number of open scopes. The cache is emptied when it falls back to zero.
    int depth = 0;
    // Used length of s_Queried; found is the used length of both s_Found and roles. The arrays
    // themselves are usually longer, so loops must stop at these counts.
    int32_t queried = 0;
    int32_t found = 0;
    // The size must stay a power of two, because SlotOf turns a hash into an index by masking with
    // size - 1.
    std::vector<Slot> slots = std::vector<Slot>(256);
    // Indices of the filled slots. Its size also serves as the entry count for the growth test, so
    // a slot must be listed here once and no more.
    std::vector<uint32_t> usedSlots;
    // Runs parallel to s_Found: roles[i] belongs to component i. It is not shrunk at scope end,
    // and older values past found are overwritten before they are read.
    std::vector<uint8_t> roles;

    // Returns the slot that holds key or, if it is absent, the empty slot where it belongs; the
    // caller tells them apart by the slot's key. A null key cannot be stored, since null marks an
    // empty slot.
    uint32_t SlotOf(const void* key) const
    {
        const uint32_t mask = static_cast<uint32_t>(slots.size()) - 1;
        // Drops the low four address bits, which vary little between aligned objects, then
        // multiplies and takes bits from the upper half of the product, where the address bits are
        // well mixed.
        uint32_t i = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
        // Ends because the table is at most half full, so an empty slot is always reached. The
        // mask wraps the probe: with 256 slots, the one after 255 is (255 + 1) & 255 = 0.
        while (slots[i].key != nullptr && slots[i].key != key)
            i = (i + 1) & mask;
        return i;
    }
    // Expects a key that is not yet in the table. A second insert would reuse the slot but list it
    // twice in usedSlots, which spoils the entry count.
    void Insert(const void* key, detail::LayoutComponents::Range range)
    {
        // Counts the entry about to be added. With 256 slots the 128th still fits (128 * 2 = 256),
        // while the 129th gives 258 and doubles the table to 512.
        if ((usedSlots.size() + 1) * 2 > slots.size())
        {
            // After the swap, slots is the larger empty table and old holds the entries. They have
            // to be placed anew, and usedSlots rebuilt, because a larger mask gives other indices.
            std::vector<Slot> old(slots.size() * 2);
            old.swap(slots);
            usedSlots.clear();
            for (const Slot& slot : old)
                if (slot.key != nullptr)
                    Place(slot.key, slot.range);
        }
        Place(key, range);
    }
    void Place(const void* key, detail::LayoutComponents::Range range)
    {
        const uint32_t i = SlotOf(key);
        slots[i] = Slot{key, range};
        usedSlots.push_back(i);
    }
    // Empties all entries together; clearing a single one could cut a probe chain and hide keys
    // placed behind it. The cost follows the entries used, and a grown table keeps its size for
    // the next scope.
    void ClearSlots()
    {
        for (uint32_t i : usedSlots)
            slots[i] = Slot{};
        usedSlots.clear();
    }
};

LayoutComponentsState g_ComponentsState; // main thread only

inline LayoutComponentsState& ComponentsState()
{
    return g_ComponentsState;
}

// Grows to at least double, and to no less than 64, keeping the contents. A null array asked for 1
// gets 64; one of 64 asked for 65 gets 128. The array is replaced through the reference, so a
// reference to the old one taken earlier no longer sees new writes.
template <class E> void EnsureLength(objrt::Ref<objrt::Array<E>>& array, int32_t length)
{
    if (array && array->Length() >= length)
        return;
    int32_t capacity = array ? array->Length() : 0;
    capacity = std::max(capacity * 2, std::max(length, 64));
    objrt::Ref<objrt::Array<E>> grown = objrt::Array<E>::New(capacity);
    if (array)
        std::copy(array->begin(), array->end(), grown->begin());
    array = grown;
}

// A few component indices, on the stack while they fit.
class IndexList
{
public:
    // Keeps the order of insertion across both stores: the first eight go inline, and index 8 is
    // read from m_Overflow[0]. Reads are not range-checked.
    void Add(int32_t index)
    {
        if (m_Size < static_cast<int32_t>(m_Inline.size()))
            m_Inline[static_cast<size_t>(m_Size)] = index;
        else
            m_Overflow.push_back(index);
        ++m_Size;
    }
    int32_t Size() const { return m_Size; }
    int32_t operator[](int32_t i) const
    {
        return i < static_cast<int32_t>(m_Inline.size()) ? m_Inline[static_cast<size_t>(i)]
                                                         : m_Overflow[static_cast<size_t>(i) - m_Inline.size()];
    }

private:
    std::array<int32_t, 8> m_Inline{};
    std::vector<int32_t> m_Overflow;
    int32_t m_Size = 0;
};

// The enabled components of a role on rect, as the stripped query list had them.
void EnabledWithRole(objrt::Ref<RectTransform> rect, uint8_t role, IndexList& out)
{
    // The range stays valid while the scope is open, since s_Found only grows until then. Indices
    // may thus be kept across nested queries, even when the array behind them is replaced.
    const detail::LayoutComponents::Range range = detail::LayoutComponents::Of(rect);
    for (int32_t i = range.begin; i < range.end; ++i)
    {
        if (!(detail::LayoutComponents::RolesAt(i) & role))
            continue;
        // The state is asked anew on each call, as an earlier layout action may have disabled or
        // destroyed a cached component. Liveness comes first because DisabledAt calls into the
        // object.
        if (detail::LayoutComponents::AliveAt(i) && !detail::LayoutComponents::DisabledAt(i))
            out.Add(i);
    }
}
} // namespace

namespace detail
{
LayoutComponents::Scope::Scope()
{
    ++ComponentsState().depth;
}

LayoutComponents::Scope::~Scope()
{
    // Inner scopes just count down. This lets each pass open its own scope and still share the
    // cache of Rebuild's outer one.
    LayoutComponentsState& state = ComponentsState();
    if (--state.depth > 0)
        return;
    // Nothing stays referenced past the outermost scope.
    LayoutUtility::Statics& statics = LayoutUtility::S();
    // These loops are bounded by the counts, so the counts may be reset only afterwards; otherwise
    // the references would stay behind and keep the objects reachable.
    for (int32_t i = 0; i < state.queried; ++i)
        (*statics.s_Queried)[i] = nullptr;
    for (int32_t i = 0; i < state.found; ++i)
        (*statics.s_Found)[i] = nullptr;
    state.queried = 0;
    state.found = 0;
    state.ClearSlots();
}

// Works out the layout roles of a component's class as a bit mask. The answer depends on the class
// alone, so it is kept for the life of the process and outlives the scopes. Classes without a role
// are stored with 0 as well, which spares them the subclass tests on later calls.
uint8_t LayoutComponents::RolesOf(System::Object* component)
{
    static std::unordered_map<const objrt::ClassInfo*, uint8_t> s_Roles;
    // A few recent classes in front of the map (a game object's classes alternate).
    struct Recent
    {
        const objrt::ClassInfo* klass = nullptr;
        uint8_t roles = 0;
    };
    static std::array<Recent, 16> s_Recent;
    objrt::ClassInfo* klass = component->klass();
    // One entry per index, chosen by four address bits; two classes that fall on the same entry
    // push each other out and are then found in the map. The array size must be a power of two for
    // this mask.
    Recent& recent = s_Recent[(reinterpret_cast<uintptr_t>(klass) >> 4) & (s_Recent.size() - 1)];
    if (recent.klass == klass)
        return recent.roles;
    if (auto it = s_Roles.find(klass); it != s_Roles.end())
    {
        recent = Recent{klass, it->second};
        return it->second;
    }
    uint8_t roles = 0;
    if (klass->IsSubclassOf(objrt::ClassOf<ILayoutElement>()))
        roles |= kLayoutElement;
    if (klass->IsSubclassOf(objrt::ClassOf<ILayoutController>()))
        roles |= kLayoutController;
    if (klass->IsSubclassOf(objrt::ClassOf<ILayoutSelfController>()))
        roles |= kLayoutSelfController;
    if (klass->IsSubclassOf(objrt::ClassOf<ILayoutIgnorer>()))
        roles |= kLayoutIgnorer;
    // The behaviour bit is set only beside a layout role. Without the roles != 0 test, plain
    // behaviours would have a non-zero mask and Of would cache them all as layout components.
    if (roles != 0 && klass->IsSubclassOf(objrt::ClassOf<Behaviour>()))
        roles |= kLayoutBehaviour;
    s_Roles.emplace(klass, roles);
    recent = Recent{klass, roles};
    return roles;
}

// Returns the rect's range in s_Found, querying the game object on the first request in a scope.
// rect must not be null, because a null key means an empty slot. Components added to the game
// object later in the same scope are not seen.
LayoutComponents::Range LayoutComponents::Of(objrt::Ref<RectTransform> rect)
{
    LayoutComponentsState& state = ComponentsState();
    {
        const LayoutComponentsState::Slot& slot = state.slots[state.SlotOf(rect.Raw())];
        if (slot.key != nullptr)
            return slot.range;
    }
    objrt::Ref<ComponentList> list = ComponentListPool::Get();
    list->Clear();
    rect->get_gameObject()->GetComponents<Component>(list);
    // Placed after the query, which may itself have filled others.
    LayoutUtility::Statics& statics = LayoutUtility::S();
    // The range must be contiguous, so it starts from the count as it stands after the query. With
    // found at 7, two layout components give {7, 9}; none gives {7, 7}, an empty range that is
    // cached too, which is why a hit is told by the slot's key.
    Range range{state.found, state.found};
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        objrt::Ref<Component> component = list->get_Item(i);
        const uint8_t roles = component ? RolesOf(component.Raw()) : 0;
        if (roles == 0)
            continue;
        EnsureLength(statics.s_Found, state.found + 1);
        (*statics.s_Found)[state.found] = component;
        if (state.roles.size() <= static_cast<size_t>(state.found))
            state.roles.resize(static_cast<size_t>(state.found) + 1);
        state.roles[static_cast<size_t>(state.found)] = roles;
        ++state.found;
    }
    range.end = state.found;
    ComponentListPool::Release(list);
    EnsureLength(statics.s_Queried, state.queried + 1);
    (*statics.s_Queried)[state.queried++] = rect; // keeps the key's address from being reused
    state.Insert(rect.Raw(), range);
    return range;
}

// Returns the component as it was cached, even if it has since been disabled or destroyed; callers
// filter with AliveAt and DisabledAt.
objrt::Ref<Component> LayoutComponents::At(int32_t i)
{
    return (*LayoutUtility::S().s_Found)[i];
}

bool LayoutComponents::AliveAt(int32_t i)
{
    return VantaEngine::Object::ObjrtIsAlive((*LayoutUtility::S().s_Found)[i].Raw());
}

uint8_t LayoutComponents::RolesAt(int32_t i)
{
    return ComponentsState().roles[static_cast<size_t>(i)];
}

bool LayoutComponents::DisabledAt(int32_t i)
{
    // Also guards the cast below: the bit is set only for classes derived from Behaviour.
    if (!(RolesAt(i) & kLayoutBehaviour))
        return false;
    // A behaviour is registered exactly while it is enabled and its game object active,
    // so isActiveAndEnabled alone answers "enabled and isActiveAndEnabled".
    return !static_cast<Behaviour*>((*LayoutUtility::S().s_Found)[i].Raw())->get_isActiveAndEnabled();
}
} // namespace detail

// The subscription is a side effect of creating the statics, so code that depends on the callback
// must touch S() first. MarkLayoutForRebuild does so even when its rect is null.
void LayoutRebuilder::Statics::Init(Statics& s)
{
    s.s_Reapply = objrt::NewDelegate<RectTransform::ReapplyDrivenProperties>(&LayoutRebuilder::ReapplyDrivenProperties);
    RectTransform::add_reapplyDrivenProperties(s.s_Reapply);
}

// controller must not be null, as its hash is taken here; MarkLayoutRootForRebuild checks that.
// Rebuilders for the same root cache the same hash, in line with Equals.
void LayoutRebuilder::ctor(objrt::Ref<RectTransform> controller)
{
    System::Object::ctor();
    m_ToRebuild = controller;
    m_CachedHashFromTransform = controller->GetHashCode();
}

// Compares roots and not rebuilders, since each mark creates a new object and two marks of one
// root have to count as the same work. Null or an object of another type is unequal.
bool LayoutRebuilder::Equals(objrt::Ref<System::Object> other)
{
    objrt::Ref<LayoutRebuilder> rebuilder = other ? other.As<LayoutRebuilder>() : nullptr;
    if (!rebuilder)
        return false;
    // Engine-object equality: two destroyed roots are equal, as none is to none.
    const bool here = static_cast<bool>(m_ToRebuild);
    const bool there = static_cast<bool>(rebuilder->m_ToRebuild);
    if (!here || !there)
        return here == there;
    return m_ToRebuild.Raw() == rebuilder->m_ToRebuild.Raw();
}

objrt::Ref<System::String> LayoutRebuilder::ToString()
{
    // A destroyed root tests false just as a missing one does, so both print as "(Layout Rebuilder
    // for) null" without a call on the root.
    objrt::Ref<System::String> root = m_ToRebuild ? m_ToRebuild->ToString() : System::String::NewUtf8("null");
    return objrt::fmt::Format("(Layout Rebuilder for) {0}", root);
}

void LayoutRebuilder::Rebuild(CanvasUpdate executing)
{
    // The registry may call for other stages too; layout work is done in this one alone.
    if (executing != CanvasUpdate::Layout)
        return;
    detail::LayoutComponents::Scope scope; // one component query per game object for the four passes
    // The order of the four passes matters. Calculation gathers sizes from the children up,
    // control then assigns them from the root down. Widths are settled before heights are
    // calculated because a height can depend on the width, as with wrapped text.
    PerformLayoutCalculation(m_ToRebuild,
                             [](objrt::Ref<Component> e) { AsInterface<ILayoutElement>(e)->CalculateLayoutInputHorizontal(); });
    PerformLayoutControl(m_ToRebuild,
                         [](objrt::Ref<Component> e) { AsInterface<ILayoutController>(e)->SetLayoutHorizontal(); });
    PerformLayoutCalculation(m_ToRebuild,
                             [](objrt::Ref<Component> e) { AsInterface<ILayoutElement>(e)->CalculateLayoutInputVertical(); });
    PerformLayoutControl(m_ToRebuild,
                         [](objrt::Ref<Component> e) { AsInterface<ILayoutController>(e)->SetLayoutVertical(); });
}

// Goes backwards so that a removal does not shift items still to be visited. Going forward over
// two disabled items, removing index 0 would move the second into its place and skip it.
void LayoutRebuilder::StripDisabledBehavioursFromList(objrt::Ref<ComponentList> components)
{
    for (int32_t i = components->get_Count() - 1; i >= 0; --i)
        if (LayoutBehaviourDisabled(components->get_Item(i)))
            components->RemoveAt(i);
}

// Climbs while the direct parent has an enabled layout group and stops at the first that has none.
// With A (group) > B (plain) > C (group) > D, marking D registers C; A is not reached, because B
// breaks the chain.
void LayoutRebuilder::MarkLayoutForRebuild(objrt::Ref<RectTransform> rect)
{
    S(); // joins the driven-properties callback on first use
    if (!rect)
        return;
    objrt::Ref<RectTransform> layoutRoot = rect;
    for (;;)
    {
        objrt::Ref<RectTransform> parent = LayoutRectOf(layoutRoot->get_parent());
        if (!ValidLayoutGroup(parent))
            break;
        layoutRoot = parent;
    }
    // If the climb did not move, nothing has yet shown that rect controls any layout, so it is
    // tested here and dropped if not. A root reached by climbing has a group, which is itself a
    // controller.
    if (layoutRoot.Raw() == rect.Raw() && !ValidController(layoutRoot))
        return;
    MarkLayoutRootForRebuild(layoutRoot);
}

void LayoutRebuilder::MarkLayoutRootForRebuild(objrt::Ref<RectTransform> controller)
{
    if (!controller)
        return;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(objrt::New<LayoutRebuilder>(controller));
}

// Queries the game object directly and not through the LayoutComponents cache, so it needs no open
// scope and sees components added during one. A null parent is not a group, which ends the climb
// at the top of the tree.
bool LayoutRebuilder::ValidLayoutGroup(objrt::Ref<RectTransform> parent)
{
    if (!parent)
        return false;
    objrt::Ref<ComponentList> list = ComponentListPool::Get();
    CollectComponents<ILayoutGroup>(parent->get_gameObject(), list);
    StripDisabledBehavioursFromList(list);
    const bool valid = list->get_Count() > 0;
    // The list belongs to the pool and has to go back on each path that took it; the result is
    // read before, as the list may be reused afterwards.
    ComponentListPool::Release(list);
    return valid;
}

// Like ValidLayoutGroup but for the wider ILayoutController, so an enabled group or self
// controller on the rect is enough.
bool LayoutRebuilder::ValidController(objrt::Ref<RectTransform> layoutRoot)
{
    if (!layoutRoot)
        return false;
    objrt::Ref<ComponentList> list = ComponentListPool::Get();
    CollectComponents<ILayoutController>(layoutRoot->get_gameObject(), list);
    StripDisabledBehavioursFromList(list);
    const bool valid = list->get_Count() > 0;
    ComponentListPool::Release(list);
    return valid;
}

// Visits children before the rect's own elements, because a group's input is built from its
// children's sizes. A rect without an enabled layout element ends the descent, so elements below
// it are not calculated in this pass.
void LayoutRebuilder::PerformLayoutCalculation(objrt::Ref<RectTransform> rect, ElementAction action)
{
    if (!rect)
        return;
    detail::LayoutComponents::Scope scope;
    IndexList elements;
    EnabledWithRole(rect, detail::kLayoutElement, elements);
    if (elements.Size() > 0)
    {
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutCalculation(LayoutRectOf(rect->GetChild(i)), action);
        for (int32_t i = 0; i < elements.Size(); ++i)
            action(detail::LayoutComponents::At(elements[i]));
    }
}

// The mirror of the calculation pass: the rect's own controllers act before the children, which
// are laid out within the sizes just set. A rect without an enabled controller ends the descent.
void LayoutRebuilder::PerformLayoutControl(objrt::Ref<RectTransform> rect, ElementAction action)
{
    if (!rect)
        return;
    detail::LayoutComponents::Scope scope;
    IndexList controllers;
    EnabledWithRole(rect, detail::kLayoutController, controllers);
    if (controllers.Size() > 0)
    {
        // Self controllers go first because they can change the size of this very rect, and the
        // other controllers then divide that size among the children.
        for (int32_t i = 0; i < controllers.Size(); ++i)
            if (detail::LayoutComponents::RolesAt(controllers[i]) & detail::kLayoutSelfController)
                action(detail::LayoutComponents::At(controllers[i]));
        for (int32_t i = 0; i < controllers.Size(); ++i)
            if (!(detail::LayoutComponents::RolesAt(controllers[i]) & detail::kLayoutSelfController))
                action(detail::LayoutComponents::At(controllers[i]));
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutControl(LayoutRectOf(rect->GetChild(i)), action);
    }
}

float LayoutUtility::GetLayoutProperty(objrt::Ref<RectTransform> rect, Selector property, float defaultValue)
{
    objrt::Ref<ILayoutElement> source;
    return GetLayoutProperty(rect, property, defaultValue, source);
}

// The highest priority with a usable value wins, and the larger value decides between equals. With
// priority 0 offering 50, priority 1 offering 20 and then 30, and priority 2 offering -1, the last
// is skipped and the result is 30, with source set to the element that gave it.
float LayoutUtility::GetLayoutProperty(objrt::Ref<RectTransform> rect, Selector property, float defaultValue,
                                       objrt::Ref<ILayoutElement>& source)
{
    source = nullptr;
    // A null rect gives 0, not defaultValue. On a rect where no element has a usable value,
    // defaultValue is returned and source stays null.
    if (!rect)
        return 0.0f;
    float best = defaultValue;
    int32_t bestPriority = INT_MIN;
    detail::LayoutComponents::Scope scope;
    const detail::LayoutComponents::Range range = detail::LayoutComponents::Of(rect);
    for (int32_t i = range.begin; i < range.end; ++i)
    {
        if (!(detail::LayoutComponents::RolesAt(i) & detail::kLayoutElement))
            continue;
        if (!detail::LayoutComponents::AliveAt(i) || detail::LayoutComponents::DisabledAt(i))
            continue;
        objrt::Ref<ILayoutElement> element = AsInterface<ILayoutElement>(detail::LayoutComponents::At(i));
        const int32_t priority = element->get_layoutPriority();
        if (priority < bestPriority)
            continue;
        const float value = property(element);
        // A negative value means the element does not set this property, and it leaves
        // bestPriority alone so that lower priorities still count. Written as a negated test so
        // that NaN is refused too; value < 0 would let it through.
        if (!(value >= 0.0f))
            continue;
        if (priority > bestPriority)
        {
            best = value;
            bestPriority = priority;
            source = element;
        }
        else if (value > best)
        {
            best = value;
            source = element;
        }
    }
    return best;
}

// Called on its own, each lookup queries the components afresh. During a rebuild the outer scope
// is open, so repeated lookups on the same rect reuse one query.
float LayoutUtility::GetMinWidth(objrt::Ref<RectTransform> rect)
{
    return GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_minWidth(); }, 0.0f);
}

// Never less than the minimum: a minimum of 80 with a preferred width of 50 gives 80. The two
// searches are independent, so the values may come from different components.
float LayoutUtility::GetPreferredWidth(objrt::Ref<RectTransform> rect)
{
    return std::max(GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_minWidth(); }, 0.0f),
                    GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_preferredWidth(); }, 0.0f));
}

float LayoutUtility::GetFlexibleWidth(objrt::Ref<RectTransform> rect)
{
    return GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_flexibleWidth(); }, 0.0f);
}

float LayoutUtility::GetMinHeight(objrt::Ref<RectTransform> rect)
{
    return GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_minHeight(); }, 0.0f);
}

// Raised to the minimum height in the same way as the preferred width.
float LayoutUtility::GetPreferredHeight(objrt::Ref<RectTransform> rect)
{
    return std::max(GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_minHeight(); }, 0.0f),
                    GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_preferredHeight(); }, 0.0f));
}

float LayoutUtility::GetFlexibleHeight(objrt::Ref<RectTransform> rect)
{
    return GetLayoutProperty(rect, [](objrt::Ref<ILayoutElement> e) { return e->get_flexibleHeight(); }, 0.0f);
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

// The strings are the names the runtime looks members up by, so renaming a C++ method must leave
// them as they are. A nullptr in the setter's place makes a property read-only.
OBJRT_REGISTER(VantaEngine::UI::ILayoutElement, "VantaEngine.UI", "ILayoutElement")
{
    using T = VantaEngine::UI::ILayoutElement;
    c.Method("CalculateLayoutInputHorizontal", &T::CalculateLayoutInputHorizontal, Public | Virtual | Abstract);
    c.Method("CalculateLayoutInputVertical", &T::CalculateLayoutInputVertical, Public | Virtual | Abstract);
    c.Property("minWidth", &T::get_minWidth, nullptr, Public | Virtual | Abstract);
    c.Property("preferredWidth", &T::get_preferredWidth, nullptr, Public | Virtual | Abstract);
    c.Property("flexibleWidth", &T::get_flexibleWidth, nullptr, Public | Virtual | Abstract);
    c.Property("minHeight", &T::get_minHeight, nullptr, Public | Virtual | Abstract);
    c.Property("preferredHeight", &T::get_preferredHeight, nullptr, Public | Virtual | Abstract);
    c.Property("flexibleHeight", &T::get_flexibleHeight, nullptr, Public | Virtual | Abstract);
    c.Property("layoutPriority", &T::get_layoutPriority, nullptr, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::ILayoutController, "VantaEngine.UI", "ILayoutController")
{
    using T = VantaEngine::UI::ILayoutController;
    c.Method("SetLayoutHorizontal", &T::SetLayoutHorizontal, Public | Virtual | Abstract);
    c.Method("SetLayoutVertical", &T::SetLayoutVertical, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::UI::ILayoutGroup, "VantaEngine.UI", "ILayoutGroup")
{
    // The group adds no members of its own. This link makes it a controller for the runtime's type
    // tests, which RolesOf uses to choose what the control passes call.
    c.Implements<VantaEngine::UI::ILayoutController>();
}
OBJRT_REGISTER(VantaEngine::UI::ILayoutSelfController, "VantaEngine.UI", "ILayoutSelfController")
{
    // A self controller likewise has the controller role as well, which PerformLayoutControl
    // relies on: it selects by the controller bit first and then splits by the self-controller
    // bit.
    c.Implements<VantaEngine::UI::ILayoutController>();
}
OBJRT_REGISTER(VantaEngine::UI::ILayoutIgnorer, "VantaEngine.UI", "ILayoutIgnorer")
{
    c.Property("ignoreLayout", &VantaEngine::UI::ILayoutIgnorer::get_ignoreLayout, nullptr, Public | Virtual | Abstract);
}
// The passes, the two Valid tests and MarkLayoutRootForRebuild are not registered here, so a
// lookup by name through this registration does not find them.
OBJRT_REGISTER(VantaEngine::UI::LayoutRebuilder, "VantaEngine.UI", "LayoutRebuilder")
{
    using T = VantaEngine::UI::LayoutRebuilder;
    c.Sealed();
    c.Implements<VantaEngine::UI::ICanvasElement>();
    c.Field("m_ToRebuild", &T::m_ToRebuild, Private);
    c.Field("m_CachedHashFromTransform", &T::m_CachedHashFromTransform, Private);
    c.Ctor(&T::ctor);
    c.Method("GetHashCode", &T::GetHashCode, Public | Virtual);
    c.Method("Equals", &T::Equals, Public | Virtual);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("Rebuild", &T::Rebuild, Public | Virtual);
    c.Property("transform", &T::get_transform, nullptr, Public | Virtual);
    c.Method("IsDestroyed", &T::IsDestroyed, Public | Virtual);
    c.Method("MarkLayoutForRebuild", &T::MarkLayoutForRebuild, Public | Static);
    c.Method("ReapplyDrivenProperties", &T::ReapplyDrivenProperties, Private | Static);
    c.Method("StripDisabledBehavioursFromList", &T::StripDisabledBehavioursFromList, Public | Static);
}
OBJRT_REGISTER(VantaEngine::UI::LayoutUtility, "VantaEngine.UI", "LayoutUtility")
{
    using T = VantaEngine::UI::LayoutUtility;
    // Abstract and sealed together are how .NET metadata marks a static class: it can be neither
    // created nor derived from.
    c.Abstract().Sealed();
    c.Method("GetMinSize", &T::GetMinSize, Public | Static);
    c.Method("GetPreferredSize", &T::GetPreferredSize, Public | Static);
    c.Method("GetFlexibleSize", &T::GetFlexibleSize, Public | Static);
    c.Method("GetMinWidth", &T::GetMinWidth, Public | Static);
    c.Method("GetPreferredWidth", &T::GetPreferredWidth, Public | Static);
    c.Method("GetFlexibleWidth", &T::GetFlexibleWidth, Public | Static);
    c.Method("GetMinHeight", &T::GetMinHeight, Public | Static);
    c.Method("GetPreferredHeight", &T::GetPreferredHeight, Public | Static);
    c.Method("GetFlexibleHeight", &T::GetFlexibleHeight, Public | Static);
}
