/*
 * Builds a strip of item objects that can be smaller than the data it shows, and reuses the items
 * as the strip scrolls. CreateList fixes the counts and calls RefreshList, which places the items
 * and hands each its data, index and geometry through InitItem. From then on every MXListItem
 * watches its own position in Update, jumps to the other end of the strip when it has gone too
 * far, and asks UpdateItem to show the new index. Awake must have recorded the start position
 * before a list is created, since the items measure their distance from it.
 */
#include "game/ui/MXList.h"

#include "api/Transform.h"
#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/ui/lists/ListRecycling.h"

#include <algorithm>
#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector3;

void MXList::ctor()
{
    VE::RiziBehaviour::ctor();
    m_createdItems = objrt::New<Items>();
}

void MXList::Awake()
{
    Init();
    m_listItemTemplate->SetActive(false);
    // Has to be read before the list is scrolled: Recycle compares item positions with this
    // resting place, and an offset here would shift both of its limits.
    m_startPos = get_transform()->get_localPosition();
}

void MXList::CreateList(int32_t count, int32_t realCount, int32_t size, ListType listType, bool loop)
{
    m_realCount = realCount;
    m_size = size;
    m_listType = listType;
    m_loop = loop;
    D::Warn(System::String::NewUtf8(std::string("m_loop: ") + (loop ? "True" : "False")), false);
    // No more items are made than there are entries: a count of 10 with 4 entries gives 4. A
    // looping list of 1 or 2 items gets one more, so m_count can then exceed m_realCount.
    m_count = std::min(count, realCount);
    if (loop && m_count < 3)
        ++m_count;
    RefreshList(m_count);
}

void MXList::RefreshList(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // Called before each placement so that an override can change the template by index; the
        // base version keeps the current one.
        SwitchItemTemplate(m_listItemTemplate, i);
        if (!VE::Object::op_Implicit(ListRecycling::Place(get_transform(), m_createdItems, m_listItemTemplate, i,
                                                          ListRecycling::LineOffset(m_listType, i, m_size))))
            // Without a template to clone the list fails as cloning nothing does.
            VE::Object::Instantiate(m_listItemTemplate);
        RefreshListContent(i);
    }
    // Surplus items from an earlier, longer list are hidden and stay in m_createdItems, so their
    // indices remain valid.
    for (int32_t i = count; i < m_createdItems->get_Count(); ++i)
        m_createdItems->get_Item(i)->SetActive(false);
}

void MXList::RefreshListContent(int32_t index)
{
    // An item without an MXListItem keeps its place but receives neither data nor recycling
    // values.
    Ref<MXListItem> item = m_createdItems->get_Item(index)->GetComponent<MXListItem>();
    if (!VE::Object::op_Implicit(item))
        return;
    item->SetData(m_data);
    item->InitItem(m_startPos, index, m_count, m_realCount, m_size, m_listType, m_loop);
}

void MXList::SwitchItemTemplate(Ref<VE::GameObject> newItemTemplate, int32_t)
{
    m_listItemTemplate = newItemTemplate;
}

void MXListItem::InitItem(Vector3 startPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                          int32_t itemSize, ListType listType, bool loop)
{
    m_parentStartPos = startPos;
    m_currentIndex = index;
    m_totalCreatedItem = totalCreatedItem;
    m_totalRealItem = totalRealItem;
    m_itemSize = itemSize;
    m_listType = listType;
    m_loop = loop;
}

void MXListItem::Update()
{
    UpdateTransformPos();
    // The content is refreshed only when the index has changed, so an item at rest costs just the
    // position test.
    if (Recycle())
        UpdateItem(m_currentIndex);
}

// Makes at most one jump of the strip's full length per call and returns true only when index and
// position have both changed. For a looping vertical list with 6 items of size 100 and start 0, an
// item reaching 200 moves to -400 and its index goes up by 6. That is still inside the lower
// limit, so it does not jump back.
bool MXListItem::Recycle()
{
    const float n = static_cast<float>(m_totalCreatedItem);
    const float s = static_cast<float>(m_itemSize);
    const float k = m_loop ? 2.0f : 1.0f;
    const int32_t N = m_totalCreatedItem;
    const int32_t R = m_totalRealItem;
    Ref<VE::Transform> t = get_transform();
    Ref<VE::Transform> parent = t->get_parent();
    const Vector3 parentPos = VE::Object::op_Implicit(parent) ? parent->get_localPosition() : Vector3(0.0f, 0.0f, 0.0f);
    Vector3 local = t->get_localPosition();
    // Back towards the strip's start: the index goes down by N (wrapping when looping).
    auto back = [&]() {
        // Without looping the first N indices have nothing before them. With looping, index 4 of
        // 20 entries and N = 6 becomes -2 and wraps to 18.
        if (!m_loop && m_currentIndex < N)
            return false;
        m_currentIndex -= N;
        if (m_loop && m_currentIndex < 0)
            m_currentIndex += R;
        return true;
    };
    // On past the strip's end: the index goes up by N (wrapping when looping).
    auto forward = [&]() {
        // With 20 entries and N = 6, index 14 would become 20, one past the last entry, so the
        // item stays where it is.
        if (!m_loop && m_currentIndex >= R - N)
            return false;
        m_currentIndex = ListRecycling::StepOn(m_currentIndex, N, R, m_loop);
        return true;
    };
    if (m_listType == ListType::Vertical)
    {
        // The item's own position plus the parent's: scrolling moves the parent, so this changes
        // while the local position stays the same.
        const float e = parentPos.y + local.y;
        const float start = m_parentStartPos.y;
        if (e < start - (n - 2.0f) * s)
        {
            // A refusal leaves index and position untouched, so the two cannot drift apart.
            if (!back())
                return false;
            local.y += n * s;
        }
        else if (e >= start + k * s)
        {
            if (!forward())
                return false;
            local.y -= n * s;
        }
        else
            return false;
    }
    else
    {
        // The signs are mirrored against the vertical case, because indices grow to the right here
        // and downwards there.
        const float e = parentPos.x + local.x;
        const float start = m_parentStartPos.x;
        if (e > start + (n - 2.0f) * s)
        {
            if (!back())
                return false;
            local.x -= n * s;
        }
        else if (e < start - k * s)
        {
            if (!forward())
                return false;
            local.x += n * s;
        }
        else
            return false;
    }
    t->set_localPosition(local);
    return true;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MXList, "", "MXList")
{
    using T = game::MXList;
    c.Field("m_listItemTemplate", &T::m_listItemTemplate, Public);
    c.Field("m_listType", &T::m_listType, Public);
    c.Field("m_size", &T::m_size, Public);
    c.Field("m_count", &T::m_count, Public);
    c.Field("m_realCount", &T::m_realCount, Public);
    c.Field("m_createdItems", &T::m_createdItems, Public);
    // The data is run-time only, so it has to be supplied again before a list is created.
    c.Field("m_data", &T::m_data, Public | NotSerialized);
    c.Field("m_loop", &T::m_loop, Public);
    c.Field("m_startPos", &T::m_startPos, Public);
    c.Ctor(&T::ctor);
    c.Property("M_listItemTemplate", &T::get_M_listItemTemplate, nullptr, Public);
    c.Property("M_createdItems", &T::get_M_createdItems, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("SetData", &T::SetData, Public);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("RefreshList", &T::RefreshList, Public | Virtual);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("SwitchItemTemplate", &T::SwitchItemTemplate, Public | Virtual);
}

OBJRT_REGISTER(game::MXListItem, "", "MXListItem")
{
    using T = game::MXListItem;
    c.Field("m_listType", &T::m_listType, Public);
    c.Field("m_currentIndex", &T::m_currentIndex, Public);
    c.Field("m_totalCreatedItem", &T::m_totalCreatedItem, Public);
    c.Field("m_totalRealItem", &T::m_totalRealItem, Public);
    c.Field("m_itemSize", &T::m_itemSize, Public);
    c.Field("m_loop", &T::m_loop, Public);
    c.Field("m_parentStartPos", &T::m_parentStartPos, Public);
    c.Ctor(&T::ctor);
    c.Method("GetIndex", &T::GetIndex, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("UpdateClippingRange", &T::UpdateClippingRange, Public | Virtual);
    c.Method("UpdateTransformPos", &T::UpdateTransformPos, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Private | Virtual);
    c.Method("Update", &T::Update, Private);
}
