/*
 * Records automatic-layout trees and reads them back through one shared working view, `current`.
 * Begin or BeginWindow selects a stored cache by id and, on Layout, gives it new roots; opening a
 * group then moves `current->topLevel` inward while the cache keeps the real root. Rectangle
 * requests append entries on Layout and take them back by cursor in later events, so both passes
 * must make the same calls in the same order. Layout and LayoutFromEditorWindow start from
 * `current->topLevel`, so the groups opened in the pass must be closed before either runs.
 */
#include "api/GUILayoutUtility.h"

#include "api/GUI.h"
#include "api/Screen.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/icalls.h"
#include "objrt/reflection.h"
#include "objrt/type.h"
#include "runtime/core/math/Bounds.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
// Asks for the event afresh on each call, because its type can turn to Used in the middle of a
// pass. With no current event it throws a null reference.
EventType CurrentEventType()
{
    Ref<Event> current = Event::get_current();
    if (!current)
        objrt::ThrowNullReference();
    return current->get_type();
}

// The lower bound is tested first, so it wins for a value below it even when `lo` is greater than
// `hi`.
float ClampBetween(float value, float lo, float hi)
{
    if (value < lo)
        return lo;
    if (value > hi)
        return hi;
    return value;
}

// A null passes through as null, so the caller decides whether that is an error; an object of
// another class throws an invalid cast.
Ref<GUILayoutGroup> AsGroup(const Ref<System::Object>& o)
{
    if (!o)
        return nullptr;
    if (!o->klass()->IsSubclassOf(GUILayoutGroup::StaticClass()) && o->klass() != GUILayoutGroup::StaticClass())
        objrt::ThrowInvalidCast();
    return o.Cast<GUILayoutGroup>();
}

// The next recorded entry as a group; a control entry where a group was recorded is a
// mismatch between the Layout pass and this one.
Ref<GUILayoutGroup> NextGroup(const Ref<GUILayoutGroup>& parent)
{
    Ref<GUILayoutEntry> next = parent->GetNext();
    objrt::ClassInfo* k = next ? next->klass() : nullptr;
    if (!k || (k != GUILayoutGroup::StaticClass() && !k->IsSubclassOf(GUILayoutGroup::StaticClass())))
    {
        Ref<String> type = objrt::fmt::ToString(objrt::Box(CurrentEventType()));
        std::string message = "GUILayout: Mismatched LayoutGroup." + objrt::ToUtf8(type);
        objrt::ThrowArgument(message.c_str());
    }
    Ref<GUILayoutGroup> g = next.Cast<GUILayoutGroup>();
    // Rewinds the group so that its own children are handed out from the first one again in this
    // event.
    g->cursor = 0;
    return g;
}

// The stack and `topLevel` change together: `topLevel` must equal the top of the stack, because
// EndLayoutGroup restores it from there.
void PushGroup(const Ref<GUILayoutGroup>& g)
{
    GUILayoutUtility::Statics& s = GUILayoutUtility::S();
    s.current->layoutGroups->Push(g);
    s.current->topLevel = g;
}

} // namespace

void GUILayoutUtility::LayoutCache::ctor()
{
    topLevel = objrt::New<GUILayoutGroup>();
    layoutGroups = objrt::New<VantaEngineInternal::GenericStack>();
    windows = objrt::New<GUILayoutGroup>();
    // The root sits at the bottom of the stack, so closing the outermost nested group still leaves
    // a group for EndLayoutGroup to peek at. The areas' root is not pushed.
    layoutGroups->Push(topLevel);
}

// `current` is an object of its own, not an entry of either map. SelectIDList copies references
// into it, so moving its `topLevel` never changes a stored cache.
void GUILayoutUtility::Statics::Init(Statics& s)
{
    s.storedLayouts = objrt::New<CacheMap>();
    s.storedWindows = objrt::New<CacheMap>();
    s.current = objrt::New<LayoutCache>();
    s.kDummyRect = Rect(0, 0, 1, 1);
}

void GUILayoutUtility::Reset()
{
    Statics& s = S();
    s.storedLayouts->Clear();
    s.storedWindows->Clear();
    s.current = objrt::New<LayoutCache>();
    // The space style is dropped here and made again by the next get_spaceStyle call; the dummy
    // rectangle is constant and stays.
    s.s_SpaceStyle = nullptr;
}

Ref<GUILayoutUtility::LayoutCache> GUILayoutUtility::SelectIDList(int32_t instanceID, bool isWindow)
{
    Statics& s = S();
    // Owners and windows have separate maps, so an owner and a window with the same number do not
    // share a tree.
    Ref<CacheMap> store = isWindow ? s.storedWindows : s.storedLayouts;
    Ref<LayoutCache> cache;
    // A stored null counts as absent and is replaced, so the returned cache is not null.
    if (!store->TryGetValue(instanceID, cache) || !cache)
    {
        cache = objrt::New<LayoutCache>();
        store->set_Item(instanceID, cache);
    }
    s.current->topLevel = cache->topLevel;
    s.current->layoutGroups = cache->layoutGroups;
    s.current->windows = cache->windows;
    return cache;
}

// Only a Layout event discards the old tree. Other events keep the recorded one, whose solved
// rectangles the coming calls read.
void GUILayoutUtility::Begin(int32_t instanceID)
{
    Ref<LayoutCache> cache = SelectIDList(instanceID, false);
    Statics& s = S();
    if (CurrentEventType() == EventType::Layout)
    {
        // The new root goes into both the cache and the view: the cache keeps it for later events,
        // the view is what controls record into.
        cache->topLevel = objrt::New<GUILayoutGroup>();
        s.current->topLevel = cache->topLevel;
        // The view and the cache share this stack object, so clearing it also drops groups left
        // open by an earlier pass from the stored cache.
        s.current->layoutGroups->Clear();
        s.current->layoutGroups->Push(s.current->topLevel);
        cache->windows = objrt::New<GUILayoutGroup>();
        s.current->windows = cache->windows;
    }
    else
    {
        s.current->topLevel = cache->topLevel;
        s.current->layoutGroups = cache->layoutGroups;
        s.current->windows = cache->windows;
    }
}

// Works like Begin on the window map. The style, id and options are set on the root only on
// Layout; in other events these arguments have no effect.
void GUILayoutUtility::BeginWindow(int32_t windowID, Ref<GUIStyle> style, Ref<GUILayoutOptionArray> options)
{
    Ref<LayoutCache> cache = SelectIDList(windowID, true);
    Statics& s = S();
    if (CurrentEventType() == EventType::Layout)
    {
        cache->topLevel = objrt::New<GUILayoutGroup>();
        s.current->topLevel = cache->topLevel;
        cache->topLevel->set_style(style);
        cache->topLevel->windowID = windowID;
        if (options)
            cache->topLevel->ApplyOptions(options);
        s.current->layoutGroups->Clear();
        s.current->layoutGroups->Push(s.current->topLevel);
        cache->windows = objrt::New<GUILayoutGroup>();
        s.current->windows = cache->windows;
    }
    else
    {
        s.current->topLevel = cache->topLevel;
        s.current->layoutGroups = cache->layoutGroups;
        s.current->windows = cache->windows;
    }
}

void GUILayoutUtility::Layout()
{
    Statics& s = S();
    Ref<GUILayoutGroup> root = s.current->topLevel;
    // A root whose id is -1 fills the screen up to its own maximum: on a screen 800 wide, a
    // maxWidth of 300 gives 300. A root with another id was marked by BeginWindow and is solved by
    // LayoutSingleGroup.
    if (root->windowID == -1)
    {
        root->CalcWidth();
        root->SetHorizontal(0, std::min(static_cast<float>(Screen::get_width()), root->maxWidth));
        root->CalcHeight();
        root->SetVertical(0, std::min(static_cast<float>(Screen::get_height()), root->maxHeight));
    }
    else
    {
        LayoutSingleGroup(root);
    }
    LayoutFreeGroup(s.current->windows);
}

// Gives the root the full screen size without applying its maxWidth or maxHeight, and makes no
// distinction for window roots.
void GUILayoutUtility::LayoutFromEditorWindow()
{
    Statics& s = S();
    Ref<GUILayoutGroup> root = s.current->topLevel;
    root->CalcWidth();
    root->SetHorizontal(0, static_cast<float>(Screen::get_width()));
    root->CalcHeight();
    root->SetVertical(0, static_cast<float>(Screen::get_height()));
    LayoutFreeGroup(s.current->windows);
}

void GUILayoutUtility::LayoutFreeGroup(Ref<GUILayoutGroup> toplevel)
{
    const int32_t n = toplevel->entries->get_Count();
    for (int32_t i = 0; i < n; ++i)
        LayoutSingleGroup(AsGroup(toplevel->entries->get_Item(i)));
    // Solving does not use the cursor, but BeginLayoutArea does; the rewind makes the next event
    // start at the first area.
    toplevel->ResetCursor();
}

void GUILayoutUtility::LayoutSingleGroup(Ref<GUILayoutGroup> i)
{
    if (!i)
        objrt::ThrowNullReference();
    if (!i->isWindow)
    {
        // The limits are read before CalcWidth replaces them with the children's. With both set to
        // 200, children that want 350 or 120 still give a width of 200, while looser limits let
        // the content decide. The height below works the same way.
        const float minWidth = i->minWidth, maxWidth = i->maxWidth;
        i->CalcWidth();
        i->SetHorizontal(i->rect.m_XMin, ClampBetween(i->maxWidth, minWidth, maxWidth));
        const float minHeight = i->minHeight, maxHeight = i->maxHeight;
        i->CalcHeight();
        i->SetVertical(i->rect.m_YMin, ClampBetween(i->maxHeight, minHeight, maxHeight));
        return;
    }
    i->CalcWidth();
    const Rect r = Internal_GetWindowRect(i->windowID);
    // A window starts from its native size, held within the limits just calculated: a width of 100
    // with a calculated minimum of 140 becomes 140.
    i->SetHorizontal(r.m_XMin, ClampBetween(r.m_Width, i->minWidth, i->maxWidth));
    i->CalcHeight();
    i->SetVertical(r.m_YMin, ClampBetween(r.m_Height, i->minHeight, i->maxHeight));
    // The solved size may differ from the native one, so it is handed back.
    Internal_MoveWindow(i->windowID, i->rect);
}

// Each call needs one EndLayoutGroup, whatever the event type, since a group is pushed in both
// branches.
Ref<GUILayoutGroup> GUILayoutUtility::BeginLayoutGroup(Ref<GUIStyle> style, Ref<GUILayoutOptionArray> options,
                                                       Ref<System::Type> layoutType)
{
    Statics& s = S();
    const EventType type = CurrentEventType();
    Ref<GUILayoutGroup> g;
    // After an event is used, a fresh group is appended behind the recorded children and the
    // parent's cursor stays put. Controls inside it get the dummy rectangle, so nothing has to
    // match the recorded tree.
    if (type == EventType::Layout || type == EventType::Used)
    {
        g = CreateGUILayoutGroupInstanceOfType(layoutType);
        // The style goes on before the options, as in the entry constructor, so that the caller's
        // overrides have the last word.
        g->set_style(style);
        if (options)
            g->ApplyOptions(options);
        s.current->topLevel->Add(g);
    }
    else
    {
        g = NextGroup(s.current->topLevel);
    }
    PushGroup(g);
    return g;
}

void GUILayoutUtility::EndLayoutGroup()
{
    Statics& s = S();
    // The type is not needed, but the call throws when there is no current event, before the stack
    // is touched.
    CurrentEventType();
    s.current->layoutGroups->Pop();
    s.current->topLevel = AsGroup(s.current->layoutGroups->Peek());
}

// Hangs the group under `windows` instead of the open group, so an area takes no space among its
// siblings and is solved separately. It shares the stack of open groups and is therefore closed by
// EndLayoutGroup too.
Ref<GUILayoutGroup> GUILayoutUtility::BeginLayoutArea(Ref<GUIStyle> style, Ref<System::Type> layoutType)
{
    Statics& s = S();
    const EventType type = CurrentEventType();
    Ref<GUILayoutGroup> g;
    if (type == EventType::Layout || type == EventType::Used)
    {
        g = CreateGUILayoutGroupInstanceOfType(layoutType);
        g->set_style(style);
        s.current->windows->Add(g);
    }
    else
    {
        g = NextGroup(s.current->windows);
    }
    PushGroup(g);
    return g;
}

Ref<GUILayoutGroup> GUILayoutUtility::CreateGUILayoutGroupInstanceOfType(Ref<System::Type> LayoutType)
{
    objrt::ClassInfo* group = GUILayoutGroup::StaticClass();
    objrt::ClassInfo* k = LayoutType ? LayoutType->Class() : nullptr;
    // The class itself and its subclasses are accepted; a null type fails with the same argument
    // error.
    if (!k || (k != group && !k->IsSubclassOf(group)))
        objrt::ThrowArgument("LayoutType needs to be of type GUILayoutGroup");
    Ref<System::Object> made(objrt::NewObject(k));
    System::Object* exception = nullptr;
    objrt::reflection::RunDefaultCtor(made.Get(), &exception);
    // The constructor's exception comes back through the pointer and is thrown here, so a
    // half-constructed group is not returned.
    if (exception)
        objrt::Throw(Ref<System::Object>(exception).Cast<System::Exception>());
    return made.Cast<GUILayoutGroup>();
}

Rect GUILayoutUtility::GetRect(Ref<GUIContent> content, Ref<GUIStyle> style)
{
    return DoGetRect(content, style, nullptr);
}

Rect GUILayoutUtility::GetRect(Ref<GUIContent> content, Ref<GUIStyle> style, Ref<GUILayoutOptionArray> options)
{
    return DoGetRect(content, style, options);
}

Rect GUILayoutUtility::GetRect(float width, float height)
{
    // Passing each size as both minimum and maximum makes the entry fixed: 50 by 20 allows a width
    // of 50 and a height of 20.
    return DoGetRect(width, width, height, height, GUIStyle::get_none(), nullptr);
}

Rect GUILayoutUtility::GetRect(float width, float height, Ref<GUIStyle> style, Ref<GUILayoutOptionArray> options)
{
    return DoGetRect(width, width, height, height, style, options);
}

Rect GUILayoutUtility::DoGetRect(Ref<GUIContent> content, Ref<GUIStyle> style, Ref<GUILayoutOptionArray> options)
{
    GUIUtility::CheckOnGUI();
    Statics& s = S();
    const EventType type = CurrentEventType();
    if (type == EventType::Layout)
    {
        if (!style)
            objrt::ThrowNullReference();
        // Such a style has no definite height until SetHorizontal has given it a width, so the
        // content is stored and measured later. Other styles are measured at once.
        if (style->get_isHeightDependantOnWidth())
        {
            s.current->topLevel->Add(objrt::New<GUIWordWrapSizer>(style, content, options));
        }
        else
        {
            const Vector2 size = style->CalcSize(content);
            s.current->topLevel->Add(objrt::New<GUILayoutEntry>(size.x, size.x, size.y, size.y, style, options));
        }
        return s.kDummyRect;
    }
    // Returns before GetNext, so the cursor does not move once the event is used.
    if (type == EventType::Used)
        return s.kDummyRect;
    // Fails with an argument error when this event asks for more entries than the Layout pass
    // recorded.
    return s.current->topLevel->GetNext()->rect;
}

// Same protocol as the content overload, with limits supplied by the caller. The style goes
// straight to the entry constructor, where a null fails.
Rect GUILayoutUtility::DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style,
                                 Ref<GUILayoutOptionArray> options)
{
    Statics& s = S();
    const EventType type = CurrentEventType();
    if (type == EventType::Layout)
    {
        s.current->topLevel->Add(objrt::New<GUILayoutEntry>(minWidth, maxWidth, minHeight, maxHeight, style, options));
        return s.kDummyRect;
    }
    if (type == EventType::Used)
        return s.kDummyRect;
    return s.current->topLevel->GetNext()->rect;
}

// The same instance is returned until Reset, which matters because space entries are recognised by
// having this style.
Ref<GUIStyle> GUILayoutUtility::get_spaceStyle()
{
    Statics& s = S();
    if (!s.s_SpaceStyle)
        s.s_SpaceStyle = objrt::New<GUIStyle>();
    s.s_SpaceStyle->set_stretchWidth(false);
    return s.s_SpaceStyle;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID)
{
    static auto call =
        OBJRT_ICALL(Rectf(int32_t), "VantaEngine.GUILayoutUtility::Internal_GetWindowRect(System.Int32)");
    const Rectf r = call(windowID);
    Rect out;
    // Copies the native rectangle byte for byte, so Rect and Rectf must agree in size and field
    // order.
    std::memcpy(&out, &r, sizeof out);
    return out;
}

// `r` is a copy, so anything the native side writes through the reference stays out of the group's
// own rectangle.
void GUILayoutUtility::Internal_MoveWindow(int32_t windowID, Rect r)
{
    INTERNAL_CALL_Internal_MoveWindow(windowID, r);
}

void GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect& r)
{
    static auto call = OBJRT_ICALL(void(int32_t, Rectf*), "VantaEngine.GUILayoutUtility::INTERNAL_CALL_Internal_"
                                                          "MoveWindow(System.Int32,VantaEngine.Rect&)");
    call(windowID, reinterpret_cast<Rectf*>(&r));
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::GUILayoutUtility::LayoutCache, "VantaEngine", "LayoutCache")
{
    using T = VantaEngine::GUILayoutUtility::LayoutCache;
    c.Nested<VantaEngine::GUILayoutUtility>();
    c.Sealed();
    c.Field("topLevel", &T::topLevel, Assembly);
    c.Field("layoutGroups", &T::layoutGroups, Assembly);
    c.Field("windows", &T::windows, Assembly);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(VantaEngine::GUILayoutUtility, "VantaEngine", "GUILayoutUtility")
{
    using T = VantaEngine::GUILayoutUtility;
    using objrt::Ref;
    using VantaEngine::GUIContent;
    using VantaEngine::GUILayoutOptionArray;
    using VantaEngine::GUIStyle;
    using VantaEngine::Rect;
    c.StaticField("storedLayouts", &T::Statics::storedLayouts, Private);
    c.StaticField("storedWindows", &T::Statics::storedWindows, Private);
    c.StaticField("current", &T::Statics::current, Assembly);
    c.StaticField("kDummyRect", &T::Statics::kDummyRect, Private);
    c.StaticField("s_SpaceStyle", &T::Statics::s_SpaceStyle, Private);
    c.Method("SelectIDList", &T::SelectIDList, Assembly);
    c.Method("Begin", &T::Begin, Assembly);
    c.Method("BeginWindow", &T::BeginWindow, Assembly);
    c.Method("Layout", &T::Layout, Assembly);
    c.Method("LayoutFromEditorWindow", &T::LayoutFromEditorWindow, Assembly);
    c.Method("LayoutFreeGroup", &T::LayoutFreeGroup, Assembly);
    c.Method("LayoutSingleGroup", &T::LayoutSingleGroup, Private);
    c.Method("BeginLayoutGroup", &T::BeginLayoutGroup, Assembly);
    c.Method("EndLayoutGroup", &T::EndLayoutGroup, Assembly);
    c.Method("BeginLayoutArea", &T::BeginLayoutArea, Assembly);
    c.Method("EndGroup", &T::EndGroup, Assembly);
    c.Method("CreateGUILayoutGroupInstanceOfType", &T::CreateGUILayoutGroupInstanceOfType, Private);
    // GetRect and DoGetRect are overloaded, so each registration spells out its signature to
    // select one function; a new overload needs its own line.
    c.Method<Rect(Ref<GUIContent>, Ref<GUIStyle>)>("GetRect", &T::GetRect, Public);
    c.Method<Rect(Ref<GUIContent>, Ref<GUIStyle>, Ref<GUILayoutOptionArray>)>("GetRect", &T::GetRect, Public);
    c.Method<Rect(float, float)>("GetRect", &T::GetRect, Public);
    c.Method<Rect(float, float, Ref<GUIStyle>, Ref<GUILayoutOptionArray>)>("GetRect", &T::GetRect, Public);
    c.Method<Rect(Ref<GUIContent>, Ref<GUIStyle>, Ref<GUILayoutOptionArray>)>("DoGetRect", &T::DoGetRect, Private);
    c.Method<Rect(float, float, float, float, Ref<GUIStyle>, Ref<GUILayoutOptionArray>)>("DoGetRect", &T::DoGetRect,
                                                                                         Private);
    // The null setter makes the property read-only.
    c.Property("spaceStyle", &T::get_spaceStyle, nullptr, Assembly);
    c.Method("Internal_GetWindowRect", &T::Internal_GetWindowRect, Private);
    c.Method("Internal_MoveWindow", &T::Internal_MoveWindow, Private);
    c.Method("INTERNAL_CALL_Internal_MoveWindow", &T::INTERNAL_CALL_Internal_MoveWindow, Private);
}
