/*
 * Recycles list items while a drag is under way, and holds a draggable menu whose bounds come from
 * a constraint set from outside. DList passes data and layout to its items; each item then
 * subscribes to the drag events of the panel on its parent. A drag start launches a coroutine that
 * runs Check at the end of each frame, and the drag end kills it. Check compares the item with the
 * clip window recorded in Start and moves it by one pool length when it is more than an item size
 * outside.
 */
#include "game/ui/lists/DList.h"

#include "api/VantaObject.h"
#include "api/values/ValueText.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/ui/Extensions.h"
#include "game/ui/lists/ListRecycling.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIPanel.h"

#include <cmath>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector3;

namespace
{
// Asks the engine's own object-to-bool conversion instead of comparing the reference with null.
bool DListExists(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}
}

void DList::RefreshListContent(int32_t index)
{
    SetitemData(index, m_data);
}

void DList::SetitemData(int32_t index, Ref<Data> data)
{
    // An empty slot or an object without a DListItem is left alone, so a refresh over a partly
    // built pool does no harm.
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    Ref<DListItem> item = DListExists(go) ? go->GetComponent<DListItem>() : Ref<DListItem>(nullptr);
    if (!DListExists(item))
        return;
    // Data is set before InitItem, so an override of the latter can use it.
    item->SetData(data);
    item->InitItem(m_startPos, index, m_count, m_realCount, m_size, m_listType, m_loop);
}

// ---------------------------------------------------------------------------

void DListItem::InitItem(Vector3 startPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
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

// Needs the item to be under its list already: without a parent there is no subscription and no
// window to check against.
void DListItem::Start()
{
    Ref<VE::Transform> parent = get_transform()->get_parent();
    if (!DListExists(parent))
        return;
    m_draggablePanel = parent->GetComponent<MXDraggablePanel>();
    if (DListExists(m_draggablePanel))
    {
        objrt::AddHandler(m_draggablePanel->onDragStarted,
                          objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(this, &DListItem::OnDragStarted));
        objrt::AddHandler(m_draggablePanel->onDragFinished,
                          objrt::NewDelegate<MXDraggablePanel::OnDragFinished>(this, &DListItem::OnDragEnded));
    }
    Ref<UIPanel> panel = parent->GetComponent<UIPanel>();
    // Clip range and parent position are recorded here once. Check adds them to get the window's
    // centre in the same space as the parent's plus the item's position, so the window stays fixed
    // while the parent is dragged.
    if (DListExists(panel))
        m_clipRange = panel->get_clipRange();
    m_offset = parent->get_localPosition();
}

void DListItem::OnDisable()
{
    if (!DListExists(m_draggablePanel))
        return;
    // These delegates are new objects, so removal depends on matching the target and method, which
    // must be the same as in Start.
    objrt::RemoveHandler(m_draggablePanel->onDragStarted,
                         objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(this, &DListItem::OnDragStarted));
    objrt::RemoveHandler(m_draggablePanel->onDragFinished,
                         objrt::NewDelegate<MXDraggablePanel::OnDragFinished>(this, &DListItem::OnDragEnded));
}

void DListItem::OnDragStarted()
{
    // The axis is chosen when the drag starts; changing m_listType during a drag does not switch
    // the running coroutine.
    m_currentTask = VantaExtensions::CoroutineExtensions::StartTask(
        this, m_listType == ListType::Vertical ? Vertical() : Horizontal());
}

void DListItem::OnDragEnded()
{
    // The coroutines have no exit of their own, so this Kill is what ends them. The test covers a
    // drag end with no task or one that has already stopped.
    if (m_currentTask && m_currentTask->get_Running())
        m_currentTask->Kill();
}

// Does one recycling check along the chosen axis. With the window centred on 0, a height of 400
// and 6 items of size 100, the band is -300 to 300 and a jump is 600. An item dragged up to 310
// goes to -290 and takes the entry 6 further on; one at -310 goes to 290 and takes the entry 6
// back.
void DListItem::Check(bool vertical)
{
    Ref<VE::Transform> t = get_transform();
    Ref<VE::Transform> parent = t->get_parent();
    const Vector3 p = DListExists(parent) ? parent->get_localPosition() : Vector3::get_zero();
    Vector3 local = t->get_localPosition();
    const int32_t n = m_totalCreatedItem;
    const int32_t N = m_totalRealItem;
    const float s = static_cast<float>(m_itemSize);
    const float block = static_cast<float>(n) * s;
    const float cx = m_clipRange.x + m_offset.x;
    const float cy = m_clipRange.y + m_offset.y;
    // Outside a loop the new index must stay within the data. With 20 entries and 6 items, index
    // 13 may step on to 19 but 14 may not, and index 6 may step back to 0 but 5 may not.
    const bool mayOn = m_currentIndex < N - n || m_loop;
    const bool mayBack = m_currentIndex >= n || m_loop;
    // A position that is no number (a drag delta of NaN) leaves the item where it is.
    const float r = vertical ? p.y + local.y : p.x + local.x;
    // An infinite position would pass one of the range tests and step the index without ever
    // bringing the item back. A pool below 1 has no length to jump by.
    if (!std::isfinite(r) || n < 1)
        return;
    referenceValue = r;
    offsetX = vertical ? 0.0f : block;
    offsetY = vertical ? block : 0.0f;
    bool on = false;
    bool back = false;
    if (vertical)
    {
        const float bottom = cy - m_clipRange.w * 0.5f - s;
        const float top = cy + m_clipRange.w * 0.5f + s;
        // The two tests split at `bottom`, so an item cannot step on and back in the same check.
        on = r >= bottom && r > top && mayOn;
        back = r < bottom && mayBack;
        if (on)
            local.y -= block;
        else if (back)
            local.y += block;
    }
    else
    {
        const float right = cx + m_clipRange.z * 0.5f + s;
        const float left = cx - m_clipRange.z * 0.5f - s;
        // Mirrors the vertical case: a row runs to the right, so an item that left on the left
        // side is the one that steps on.
        on = r <= right && r < left && mayOn;
        back = r > right && mayBack;
        // A step on is always logged, a step back only in loop mode.
        if (on || (back && m_loop))
            D::Log(System::String::NewUtf8(std::string("mLoop: ") + (m_loop ? "True" : "False")), false);
        if (on)
            local.x += block;
        else if (back)
            local.x -= block;
    }
    if (!on && !back)
        return;
    // Place and index change together, by one pool length and one pool count; moving just one
    // would show an entry in the wrong position.
    t->set_localPosition(local);
    m_currentIndex = on ? ListRecycling::StepOn(m_currentIndex, n, N, m_loop)
                        : ListRecycling::StepBack(m_currentIndex, n, N, m_loop);
    UpdateItem(m_currentIndex);
}

objrt::Coro DListItem::Vertical()
{
    // The wait object is created on first use and yielded again every frame, which avoids an
    // allocation per frame.
    if (!m_endOfFrame)
        m_endOfFrame = objrt::New<VE::WaitForEndOfFrame>();
    while (true)
    {
        Check(true);
        co_yield m_endOfFrame;
    }
}

objrt::Coro DListItem::Horizontal()
{
    if (!m_endOfFrame)
        m_endOfFrame = objrt::New<VE::WaitForEndOfFrame>();
    while (true)
    {
        Check(false);
        co_yield m_endOfFrame;
    }
}

// ---------------------------------------------------------------------------

void ColomnScrollDraggableMenu::Start()
{
    const Vector3 p = get_transform()->get_localPosition();
    m_initPos = VE::Vector2(p.x, p.y);
}

// Applies m_constraint as it stands, without computing bounds. Returns true when the content was
// moved or a spring was started.
bool ColomnScrollDraggableMenu::RestrictWithinBounds(bool instant)
{
    const float length = m_constraint.get_magnitude();
    // A length of exactly 0 passes and, on the instant path, still stops the momentum. Tiny
    // lengths up to 0.001 and NaN return false.
    if (!(length > 0.001f || length == 0.0f))
        return false;
    if (!instant && dragEffect == DragEffect::MomentumAndSpring)
    {
        SpringPanel::Begin(get_gameObject(), m_constraint, 13.0f);
        return true;
    }
    // Instant, or without the spring: the constraint moves the content as a relative
    // offset, and the momentum and scroll amount are cleared.
    MoveRelative(m_constraint);
    m_Momentum = Vector3::get_zero();
    m_Scroll = 0.0f;
    return true;
}

// Replaces y, keeps x and ignores the object passed in. With z at -1 the vector's length is at
// least 1, so for finite values RestrictWithinBounds does not reject it as too short.
void ColomnScrollDraggableMenu::CalculateConstrain(Ref<VE::GameObject>, float y)
{
    // Logs the constraint as it was before this call.
    D::Log(System::String::NewUtf8("Constraint Pos: " + objrt::ToUtf8(m_constraint.ToString())), false);
    m_constraint = Vector3(m_constraint.x, y, -1.0f);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::DList, "", "DList")
{
    using T = game::DList;
    c.Ctor(&T::ctor);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("SetitemData", &T::SetitemData, Public);
}

OBJRT_REGISTER(game::DListItem, "", "DListItem")
{
    using T = game::DListItem;
    c.Field("m_listType", &T::m_listType, Family);
    c.Field("m_currentIndex", &T::m_currentIndex, Family);
    c.Field("m_totalCreatedItem", &T::m_totalCreatedItem, Family);
    c.Field("m_totalRealItem", &T::m_totalRealItem, Family);
    c.Field("m_itemSize", &T::m_itemSize, Family);
    c.Field("m_loop", &T::m_loop, Family);
    c.Field("m_parentStartPos", &T::m_parentStartPos, Family);
    // The panel and the task are found at run time, by Start and OnDragStarted.
    c.Field("m_draggablePanel", &T::m_draggablePanel, Private | NotSerialized);
    c.Field("m_currentTask", &T::m_currentTask, Private | NotSerialized);
    c.Field("offsetX", &T::offsetX, Private);
    c.Field("offsetY", &T::offsetY, Private);
    c.Field("referenceValue", &T::referenceValue, Private);
    c.Field("m_clipRange", &T::m_clipRange, Private | NotSerialized);
    c.Field("m_offset", &T::m_offset, Private | NotSerialized);
    c.Field("m_endOfFrame", &T::m_endOfFrame, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("GetIndex", &T::GetIndex, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("UpdateClippingRange", &T::UpdateClippingRange, Public | Virtual);
    c.Method("UpdateTransformPos", &T::UpdateTransformPos, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
    c.Method("Start", &T::Start, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("OnDragStarted", &T::OnDragStarted, Public);
    c.Method("OnDragEnded", &T::OnDragEnded, Public);
}

OBJRT_REGISTER(game::ColomnScrollDraggableMenu, "", "ColomnScrollDraggableMenu")
{
    using T = game::ColomnScrollDraggableMenu;
    c.Field("m_initPos", &T::m_initPos, Private | NotSerialized);
    c.Field("m_constraint", &T::m_constraint, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // Gives callers direct access to the vector that RestrictWithinBounds applies, besides
    // CalculateConstrain.
    c.Property("Constraint", &T::get_Constraint, &T::set_Constraint, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("RestrictWithinBounds", &T::RestrictWithinBounds, Family | Virtual);
    c.Method("CalculateConstrain", &T::CalculateConstrain, Public);
}
