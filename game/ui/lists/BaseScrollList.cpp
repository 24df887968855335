/*
 * Builds a pool of item objects from a template and lets the items recycle themselves. CreateList
 * stores the layout, RefreshList places the objects, and RefreshListContent hands them the data
 * and their own copy of the layout. After that each item compares its place with the list's start
 * position every frame and, on a jump, changes its index and calls UpdateItem. Awake and SetData
 * have to run before CreateList, because the items are given the start position and data held at
 * that moment.
 */
#include "game/ui/lists/BaseScrollList.h"

#include "api/VantaObject.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector3;

namespace
{
}

void BaseScrollList::ctor()
{
    VE::RiziBehaviour::ctor();
    m_createdItems = objrt::New<ListRecycling::Items>();
}

void BaseScrollList::Awake()
{
    Init();
    if (Alive(m_listItemTemplate))
        m_listItemTemplate->SetActive(false);
    // Taken once, before any drag: the items measure how far they have run from this point.
    m_startPos = get_transform()->get_localPosition();
}

void BaseScrollList::CreateList(int32_t displayCount, int32_t realCount, int32_t itemSize, ListType listType,
                                bool loop)
{
    m_realCount = realCount;
    m_listType = listType;
    m_size = itemSize;
    m_loop = loop;
    // No entries: no items, looping or not (an item would show an index past the data).
    m_count = realCount > 0 ? ListRecycling::PoolSize(displayCount, realCount, loop) : 0;
    RefreshList(m_count);
}

// Can be called again on a filled pool: objects from the first unused slot on are deactivated, so
// a count of 0 hides the whole list.
void BaseScrollList::RefreshList(int32_t count)
{
    int32_t placed = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Runs before Place, so an override can choose a different template for each index.
        SwitchItemTemplate(m_listItemTemplate, i);
        // A failed placement ends the loop, and `placed` then counts just the items that
        // succeeded.
        if (!Alive(ListRecycling::Place(get_transform(), m_createdItems, m_listItemTemplate, i,
                                         ListRecycling::LineOffset(m_listType, i, m_size))))
            break;
        ++placed;
        RefreshListContent(i);
    }
    ListRecycling::DeactivateFrom(m_createdItems, placed);
}

void BaseScrollList::RefreshListContent(int32_t index)
{
    // An empty slot, or an object without a BaseListItem, is skipped without an error.
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    Ref<BaseListItem> item = Alive(go) ? go->GetComponent<BaseListItem>() : Ref<BaseListItem>(nullptr);
    if (!Alive(item))
        return;
    // Data goes first so that an InitItem override can already read it.
    item->SetData(m_data);
    item->InitItem(m_startPos, index, m_count, m_realCount, m_size, m_listType, m_loop);
}

void BaseScrollList::SwitchItemTemplate(Ref<VE::GameObject> itemTemplate, int32_t)
{
    m_listItemTemplate = itemTemplate;
}

void BaseListItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                            int32_t itemSize, ListType listType, bool loop)
{
    m_parentStartPos = parentStartPos;
    m_currentIndex = index;
    m_totalCreatedItem = totalCreatedItem;
    m_totalRealItem = totalRealItem;
    m_itemSize = itemSize;
    m_listType = listType;
    m_loop = loop;
}

// Measures in `run`, so one pair of tests serves both axes. The band goes from `near` before the
// start to n - 2 item sizes after it. For a loop of 6 items of size 100 it is -200 to 400, as long
// as the 600 jump: an item at run 450 lands at -150, inside the band. Vertical lists run towards
// negative y, hence the opposite signs of the jumps.
float BaseListItem::Check(float along)
{
    const int32_t n = m_totalCreatedItem;
    const float s = static_cast<float>(m_itemSize);
    const float block = static_cast<float>(n) * s;
    const bool vertical = m_listType == ListType::Vertical;
    const float start = vertical ? m_parentStartPos.y : m_parentStartPos.x;
    // Distance past the start in the direction the list runs (down or right).
    const float run = vertical ? start - along : along - start;
    const float near = (m_loop ? 2.0f : 1.0f) * s;
    if (run > static_cast<float>(n - 2) * s)
    {
        // Without a loop the index limits which items may jump; a refused item keeps both its
        // place and its index.
        if (!(m_currentIndex > n || m_loop))
            return 0.0f;
        m_currentIndex = ListRecycling::StepBack(m_currentIndex, n, m_totalRealItem, m_loop);
        return vertical ? block : -block;
    }
    if (vertical ? run <= -near : run < -near)
    {
        if (!(m_currentIndex < m_totalRealItem - n || m_loop))
            return 0.0f;
        m_currentIndex = ListRecycling::StepOn(m_currentIndex, n, m_totalRealItem, m_loop);
        return vertical ? -block : block;
    }
    return 0.0f;
}

void BaseListItem::Update()
{
    UpdateTransformPos();
    Ref<VE::Transform> t = get_transform();
    Ref<VE::Transform> parent = t->get_parent();
    // A missing parent counts as the origin, leaving the item's own position to decide.
    const Vector3 p = Alive(parent) ? parent->get_localPosition() : Vector3::get_zero();
    Vector3 local = t->get_localPosition();
    const bool vertical = m_listType == ListType::Vertical;
    // At most one jump is made per frame, so a drag across several pool lengths is caught up over
    // the following frames.
    const float jump = Check(vertical ? p.y + local.y : p.x + local.x);
    if (jump == 0.0f)
        return;
    if (vertical)
        local.y += jump;
    else
        local.x += jump;
    // The item is moved before UpdateItem, so an override sees the new place together with the new
    // index.
    t->set_localPosition(local);
    UpdateItem(m_currentIndex);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::BaseScrollList, "", "BaseScrollList")
{
    using T = game::BaseScrollList;
    c.Field("m_listItemTemplate", &T::m_listItemTemplate, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_listType", &T::m_listType, Family);
    c.Field("m_size", &T::m_size, Family);
    c.Field("m_count", &T::m_count, Family);
    c.Field("m_realCount", &T::m_realCount, Family);
    // The NotSerialized fields are filled at run time: the pool by ctor, the data by SetData and
    // the start position by Awake.
    c.Field("m_createdItems", &T::m_createdItems, Family | NotSerialized);
    c.Field("m_data", &T::m_data, Family | NotSerialized);
    c.Field("m_loop", &T::m_loop, Family);
    c.Field("m_startPos", &T::m_startPos, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("SetData", &T::SetData, Public);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("RefreshList", &T::RefreshList, Public | Virtual);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("SwitchItemTemplate", &T::SwitchItemTemplate, Public | Virtual);
}

OBJRT_REGISTER(game::BaseListItem, "", "BaseListItem")
{
    using T = game::BaseListItem;
    c.Field("m_listType", &T::m_listType, Family);
    c.Field("m_currentIndex", &T::m_currentIndex, Family);
    c.Field("m_totalCreatedItem", &T::m_totalCreatedItem, Family);
    c.Field("m_totalRealItem", &T::m_totalRealItem, Family);
    c.Field("m_itemSize", &T::m_itemSize, Family);
    c.Field("m_loop", &T::m_loop, Private);
    c.Field("m_parentStartPos", &T::m_parentStartPos, Private);
    c.Ctor(&T::ctor);
    c.Method("GetIndex", &T::GetIndex, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("UpdateClippingRange", &T::UpdateClippingRange, Public | Virtual);
    c.Method("UpdateTransformPos", &T::UpdateTransformPos, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
    c.Method("Update", &T::Update, Private);
}
