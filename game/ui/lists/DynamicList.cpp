/*
 * Lays a pool of item objects out as a grid under this transform and measures the result;
 * separately, frames a rectangular hole with four stretched masks. Both CreateList forms store
 * their settings, size the pool, let InitializeList place the items, then have AfterLayout record
 * the bounds and the first and last item's positions. Those positions are offset by m_startPos,
 * which Awake reads, so a list has to be built after Awake.
 */
#include "game/ui/lists/DynamicList.h"

#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/widgets/WidgetMath.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector3;

namespace
{
}

// m_boundPos[0] is for the first item's position and [1] for the last one's. AfterLayout writes
// into this same array, so whoever holds it sees later builds.
void DynamicList::ctor()
{
    VE::RiziBehaviour::ctor();
    m_createdItems = objrt::New<ListRecycling::Items>();
    m_boundPos = BoundPos::New(2);
}

void DynamicList::Awake()
{
    Init();
    if (Alive(m_listItemTemplate))
        m_listItemTemplate->SetActive(false);
    m_startPos = get_transform()->get_localPosition();
}

// Square-cell form. The size must be in m_size before the layout, because the two-argument
// InitializeList takes the cell's width and height from there.
void DynamicList::CreateList(int32_t count, int32_t displayCount, int32_t size, int32_t maxCol, ListType listType,
                             bool loop)
{
    m_displayCount = displayCount;
    m_size = size;
    m_listType = listType;
    m_loop = loop;
    m_count = count;
    const int32_t n = ListRecycling::PoolSize(displayCount, count, false);
    InitializeList(n, maxCol);
    AfterLayout(n);
}

// Width and height go straight to the layout; m_size keeps its former value and says nothing about
// these cells.
void DynamicList::CreateList(int32_t count, int32_t displayCount, int32_t cellWidth, int32_t cellHeight,
                             int32_t maxCol, ListType listType, bool loop)
{
    m_displayCount = displayCount;
    m_listType = listType;
    m_loop = loop;
    m_count = count;
    const int32_t n = ListRecycling::PoolSize(displayCount, count, false);
    InitializeList(n, maxCol, cellWidth, cellHeight);
    AfterLayout(n);
}

void DynamicList::AfterLayout(int32_t n)
{
    if (Alive(m_listItemTemplate))
        m_TemplateBounds =
            WidgetMath::CalculateRelativeWidgetBounds(get_transform(), m_listItemTemplate->get_transform(), true);
    m_bound = WidgetMath::CalculateRelativeWidgetBounds(get_transform());
    // Placing can stop early, so n is capped at what the pool holds. After an earlier, longer
    // build the pool can also hold more than n items, which is why the last one is n - 1 and not
    // the pool's end. With fewer than two items m_boundPos keeps its former values.
    n = std::min(n, m_createdItems->get_Count());
    if (n >= 2)
    {
        (*m_boundPos)[0] = m_startPos + m_createdItems->get_Item(0)->get_transform()->get_localPosition();
        (*m_boundPos)[1] = m_startPos + m_createdItems->get_Item(n - 1)->get_transform()->get_localPosition();
    }
}

void DynamicList::InitializeList(int32_t count, int32_t maxCol)
{
    InitializeList(count, maxCol, m_size, m_size);
}

// Fills the cells left to right, then downwards. With 3 columns and cells of 100 by 80, item 7 is
// in row 2, column 1 and stands at (100, -160).
void DynamicList::InitializeList(int32_t count, int32_t maxCol, int32_t cellWidth, int32_t cellHeight)
{
    D::Warn(System::String::NewUtf8("Created Item Count: " + std::to_string(count)), false);
    // A grid needs at least one column; a prefab's 0 lays the items out in one.
    const int32_t columns = std::max<int32_t>(1, maxCol);
    int32_t placed = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t row = i / columns;
        const int32_t col = i % columns;
        D::Log(System::String::NewUtf8("Row: " + std::to_string(row) + "Col: " + std::to_string(col)), false);
        // Called before each placement so that an override can choose another template for this
        // index; Place then reads m_listItemTemplate afresh.
        SwitchItemTemplate(m_listItemTemplate, i);
        const Vector3 offset(static_cast<float>(col) * static_cast<float>(cellWidth),
                             -static_cast<float>(row) * static_cast<float>(cellHeight), 0.0f);
        if (!Alive(ListRecycling::Place(get_transform(), m_createdItems, m_listItemTemplate, i, offset)))
            break;
        ++placed;
    }
    // Items left over from a longer build stay in the pool and are only switched off.
    ListRecycling::DeactivateFrom(m_createdItems, placed);
}

void DynamicList::SwitchItemTemplate(Ref<VE::GameObject> itemTemplate, int32_t)
{
    m_listItemTemplate = itemTemplate;
}

void DynamicList::ClearList()
{
    for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
        VE::Object::Destroy(m_createdItems->get_Item(i));
    m_createdItems->Clear();
}

// Spreads the destruction over frames: 60 items yield after the 26th and the 52nd, and the last 8
// go on the third run. The list is emptied only at the end, so between yields it still holds items
// already destroyed.
objrt::Coro DynamicList::ClearListTask()
{
    int32_t inFrame = 0;
    for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
    {
        VE::Object::Destroy(m_createdItems->get_Item(i));
        if (++inFrame == kClearedPerFrame)
        {
            inFrame = 0;
            co_yield nullptr;
        }
    }
    m_createdItems->Clear();
}

// ---------------------------------------------------------------------------

void DynamicMaskControl::updateMask()
{
    if (!masks)
        return;
    // The slot decides the side: 0 top, 1 bottom, 2 left, 3 right. A shorter array updates just
    // the sides it has; slots past the fourth are ignored.
    const int32_t n = std::min<int32_t>(4, masks->Length());
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<VE::GameObject> mask = (*masks)[i];
        switch (i)
        {
        case 0: updateTopMask(mask, m_hole); break;
        case 1: updateBottomwMask(mask, m_hole); break;
        case 2: updateLeftMask(mask, m_hole); break;
        default: updateRightMask(mask, m_hole); break;
        }
    }
}

namespace
{
// Places and sizes a mask in its parent's plane, keeping its z position and z scale.
void PlaceMask(Ref<VE::GameObject> mask, float x, float y, float w, float h)
{
    if (!Alive(mask))
        return;
    Ref<VE::Transform> t = mask->get_transform();
    t->set_localPosition(Vector3(x, y, t->get_localPosition().z));
    t->set_localScale(Vector3(w, h, t->get_localScale().z));
}
// The hole's centre and full size in its parent's space. The local scale is read as the size, so
// hole and masks are taken to measure one unit at scale 1.
struct Hole
{
    float x, y, w, h;
};
bool HoleOf(const Ref<VE::GameObject>& hole, Hole& out)
{
    if (!Alive(hole))
        return false;
    Ref<VE::Transform> t = hole->get_transform();
    out = {t->get_localPosition().x, t->get_localPosition().y, t->get_localScale().x, t->get_localScale().y};
    return true;
}
}

// The masked area is centred on the origin, so its top edge is H / 2. With H 600 and a hole at y
// 50, 200 high, the hole's top is 150: the strip is 150 high and centred at 225. It is only as
// wide as the hole, since the side masks cover the corners. The hole has to lie inside m_maskSize,
// or the strip's size turns negative.
void DynamicMaskControl::updateTopMask(Ref<VE::GameObject> mask, Ref<VE::GameObject> hole)
{
    Hole o;
    if (!HoleOf(hole, o))
        return;
    const float H = m_maskSize.y;
    const float h = H / 2.0f - (o.y + o.h / 2.0f);
    PlaceMask(mask, o.x, H / 2.0f - h / 2.0f, o.w, h);
}

// For the same hole the lower edge is -50, so the strip is 250 high and centred at -175, reaching
// from -300 to -50.
void DynamicMaskControl::updateBottomwMask(Ref<VE::GameObject> mask, Ref<VE::GameObject> hole)
{
    Hole o;
    if (!HoleOf(hole, o))
        return;
    const float H = m_maskSize.y;
    const float h = H / 2.0f + (o.y - o.h / 2.0f);
    PlaceMask(mask, o.x, h / 2.0f - H / 2.0f, o.w, h);
}

// Takes the full height and so the corners too. With W 800 and a hole at x 100, 200 wide, the
// hole's left edge is 0: the strip is 400 wide, centred at -200.
void DynamicMaskControl::updateLeftMask(Ref<VE::GameObject> mask, Ref<VE::GameObject> hole)
{
    Hole o;
    if (!HoleOf(hole, o))
        return;
    const float W = m_maskSize.x, H = m_maskSize.y;
    const float w = W / 2.0f + (o.x - o.w / 2.0f);
    PlaceMask(mask, w / 2.0f - W / 2.0f, 0.0f, w, H);
}

// For that hole the right edge is 200, which leaves a strip 200 wide, centred at 300.
void DynamicMaskControl::updateRightMask(Ref<VE::GameObject> mask, Ref<VE::GameObject> hole)
{
    Hole o;
    if (!HoleOf(hole, o))
        return;
    const float W = m_maskSize.x, H = m_maskSize.y;
    const float w = W / 2.0f - (o.x + o.w / 2.0f);
    PlaceMask(mask, W / 2.0f - w / 2.0f, 0.0f, w, H);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::DynamicList, "", "DynamicList")
{
    using T = game::DynamicList;
    using L = game::ListType;
    c.Field("m_listItemTemplate", &T::m_listItemTemplate, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_listType", &T::m_listType, Family);
    c.Field("m_maxCol", &T::m_maxCol, Family);
    c.Field("m_size", &T::m_size, Family);
    c.Field("m_count", &T::m_count, Family);
    c.Field("m_displayCount", &T::m_displayCount, Family);
    c.Field("m_createdItems", &T::m_createdItems, Family | NotSerialized);
    c.Field("m_loop", &T::m_loop, Family);
    c.Field("m_startPos", &T::m_startPos, Family);
    c.Field("m_bound", &T::m_bound, Public | NotSerialized);
    c.Field("m_TemplateBounds", &T::m_TemplateBounds, Family);
    c.Field("m_boundPos", &T::m_boundPos, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("getBoundPos", &T::get_getBoundPos, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    // Both overloads are registered under one name; the cast picks the function each record points
    // to.
    c.Method("CreateList", static_cast<void (T::*)(int32_t, int32_t, int32_t, int32_t, L, bool)>(&T::CreateList),
             Public | Virtual);
    c.Method("CreateList",
             static_cast<void (T::*)(int32_t, int32_t, int32_t, int32_t, int32_t, L, bool)>(&T::CreateList),
             Public | Virtual);
    c.Method("InitializeList", static_cast<void (T::*)(int32_t, int32_t)>(&T::InitializeList), Public | Virtual);
    c.Method("InitializeList", static_cast<void (T::*)(int32_t, int32_t, int32_t, int32_t)>(&T::InitializeList),
             Public | Virtual);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("SwitchItemTemplate", &T::SwitchItemTemplate, Public | Virtual);
    c.Method("ClearList", &T::ClearList, Public);
    c.Method("ClearListTask", &T::ClearListTask, Public);
}

OBJRT_REGISTER(game::DynamicMaskControl, "", "DynamicMaskControl")
{
    using T = game::DynamicMaskControl;
    c.Field("masks", &T::masks, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_maskSize", &T::m_maskSize, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_hole", &T::m_hole, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("updateMask", &T::updateMask, Private);
    c.Method("updateTopMask", &T::updateTopMask, Private);
    c.Method("updateBottomwMask", &T::updateBottomwMask, Private);
    c.Method("updateLeftMask", &T::updateLeftMask, Private);
    c.Method("updateRightMask", &T::updateRightMask, Private);
}
