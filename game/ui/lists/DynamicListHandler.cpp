/*
 * Fills a pooled list from a collection of entries and lets the pooled items recycle themselves as
 * the list scrolls. The handler collects the entries, sizes the pool, lays it out through
 * DynamicList::CreateList and, in InitEntries, hands the items their entries and grid numbers.
 * From then on an item compares its own place with the list's recorded first and last positions,
 * jumps a whole block when it has left that band, and fetches its new entry from the handler.
 * Handler and item find each other, and share the bounds delegate, by the entry type read from
 * their runtime classes.
 */
#include "game/ui/lists/DynamicListHandler.h"

#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/ui/lists/DraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"

#include <cmath>
#include <mutex>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector3;

namespace
{
// The entry type of the first instance of the generic definition in the chain.
const objrt::ClassInfo* EntryTypeIn(const objrt::ClassInfo* klass, const objrt::ClassInfo* def)
{
    for (const objrt::ClassInfo* k = klass; k; k = k->parent)
    {
        // Reaching the definition itself means no closed instance came before it, so the class is
        // an erased one and has no entry type.
        if (k == def)
            return nullptr;
        if (k->isGenericInst && k->genericDef == def)
            return k->genericArgs.size() == 1 ? k->genericArgs[0].klass : nullptr;
    }
    return nullptr;
}

// Whether the class derives from the erased definition (entry type null) or from its
// instance over the entry type.
bool IsListClass(const objrt::ClassInfo* klass, const objrt::ClassInfo* def, const objrt::ClassInfo* entryType)
{
    for (const objrt::ClassInfo* k = klass; k; k = k->parent)
    {
        if (k == def)
            return entryType == nullptr;
        if (k->isGenericInst && k->genericDef == def)
            return k->genericArgs.size() == 1 && k->genericArgs[0].klass == entryType;
    }
    return false;
}

// The object's first component of the list class over the entry type (the erased
// definition's classes when it is null), or null. A class derived from a generic
// instance is no subclass of the erased definition, so GetComponent cannot find it.
template <class Impl> Ref<Impl> ComponentOf(const Ref<VE::GameObject>& go, const objrt::ClassInfo* entryType)
{
    if (!Alive(go))
        return nullptr;
    if (entryType == nullptr)
        return go->GetComponent<Impl>();
    auto components = go->GetComponents<VE::Component>();
    for (int32_t i = 0; components && i < components->Length(); ++i)
    {
        Ref<VE::Component> c = (*components)[i];
        if (Alive(c) && IsListClass(c->klass(), Impl::StaticClass(), entryType))
            return Ref<Impl>::FromRaw(static_cast<Impl*>(c.Get()));
    }
    return nullptr;
}

std::mutex& EntryStaticsMutex()
{
    static std::mutex m;
    return m;
}
}

// Handler and item each search for their own definition but get the same ClassInfo for the same
// entry type. That shared pointer is what makes them meet in one slot of the statics table.
const objrt::ClassInfo* DynamicListHandlerImpl::EntryTypeOf(const objrt::ClassInfo* klass)
{
    return EntryTypeIn(klass, StaticClass());
}

const objrt::ClassInfo* DynamicListItemImpl::EntryTypeOf(const objrt::ClassInfo* klass)
{
    return EntryTypeIn(klass, StaticClass());
}

namespace
{
// The entry type's slot in the table, taken on first use; null, or a full table: none.
DynamicListItemImpl::EntryStatics* EntrySlot(const objrt::ClassInfo* entryType)
{
    if (entryType == nullptr)
        return nullptr;
    DynamicListItemImpl::Statics& s = DynamicListItemImpl::S();
    // Held over both search and claim, so that two threads cannot take the same free slot or enter
    // one type twice.
    std::lock_guard<std::mutex> lock(EntryStaticsMutex());
    for (int i = 0; i < DynamicListItemImpl::kEntryTypeSlots; ++i)
    {
        if (s.entryTypes[i] == entryType)
            return &s.typed[i];
        // Slots are filled from the front and not given back here, so the first empty one proves
        // that the type is not in the table yet.
        if (s.entryTypes[i] == nullptr)
        {
            s.entryTypes[i] = const_cast<objrt::ClassInfo*>(entryType);
            return &s.typed[i];
        }
    }
    // More entry types than slots: the rest share the erased definition's statics.
    return nullptr;
}
}

// Returns a reference to the stored delegate, so callers can add and remove handlers in place. A
// type without a slot gets the erased definition's delegate and shares its subscribers.
Ref<DynamicListBoundDelegate>& DynamicListItemImpl::ComputeNewBoundsFor(const objrt::ClassInfo* entryType)
{
    EntryStatics* slot = EntrySlot(entryType);
    return slot ? slot->ComputeNewBounds : S().ComputeNewBounds;
}

Ref<ControlLayerDelegate>& DynamicListItemImpl::GetDataFromControlLayerFor(const objrt::ClassInfo* entryType)
{
    EntryStatics* slot = EntrySlot(entryType);
    return slot ? slot->GetDataFromControlLayer : S().GetDataFromControlLayer;
}

void DynamicListHandlerImpl::ctor()
{
    DynamicList::ctor();
    m_objectList = objrt::New<Entries>();
}

// A class derived from a generic instance is no subclass of the erased class, whose
// member pointers and method records refuse it as their target: its delegates call
// through a closure, made once so that removing it finds it.
Ref<DynamicListBoundDelegate> DynamicListHandlerImpl::BoundsDelegate()
{
    if (EntryTypeOf(klass()) == nullptr)
        return objrt::NewDelegate<DynamicListBoundDelegate>(this, &DynamicListHandlerImpl::GetNewBounds);
    if (!m_boundsDelegate)
    {
        Ref<DynamicListHandlerImpl> self(this);
        m_boundsDelegate = objrt::NewDelegate<DynamicListBoundDelegate>([self]() { self->GetNewBounds(); });
    }
    return m_boundsDelegate;
}

// The delegate is shared per entry type, so an item's jump makes each enabled handler over that
// type measure itself again, not just the item's own list.
void DynamicListHandlerImpl::OnEnable()
{
    objrt::AddHandler(DynamicListItemImpl::ComputeNewBoundsFor(EntryTypeOf(klass())), BoundsDelegate());
}

void DynamicListHandlerImpl::OnDisable()
{
    objrt::RemoveHandler(DynamicListItemImpl::ComputeNewBoundsFor(EntryTypeOf(klass())), BoundsDelegate());
}

// Asks for one row more than is visible, so that a row is in reserve while another leaves the
// window. With 3 columns and 4 visible rows that is 15 objects for 100 entries, but 8 for 8
// entries. m_gap serves as both width and height of a cell and ends up in m_size, which the items
// later get as their size.
void DynamicListHandlerImpl::Build(bool loop, ListType listType)
{
    const int32_t entries = m_objectList->get_Count();
    m_objcount = std::min(m_maxCol * (m_visibleRowCol + 1), entries);
    CreateList(entries, m_objcount, m_gap, m_maxCol, listType, loop);
}

// m_objectList is not emptied first, so entries from earlier calls still count in Build. A null
// collection adds nothing, and the list is built from what is there.
void DynamicListHandlerImpl::LocalCreateList(Ref<System::Collections::IEnumerable> entries, bool loop,
                                             ListType listType)
{
    AddEntries(entries);
    Build(loop, listType);
}

// Only the dictionary's values become entries; the keys are dropped.
void DynamicListHandlerImpl::LocalCreateList(Ref<System::Collections::IDictionary> entries, bool loop,
                                             ListType listType)
{
    AddEntries(entries ? entries->IDictionary_get_Values().As<System::Collections::IEnumerable>() : nullptr);
    Build(loop, listType);
}

void DynamicListHandlerImpl::AddEntries(Ref<System::Collections::IEnumerable> entries)
{
    if (entries)
        for (Ref<System::Collections::IEnumerator> e = entries->GetEnumerator(); e && e->MoveNext();)
            AddEntry(e->get_Current());
}

// Relies on m_objcount from Build, so it has to run after a LocalCreateList. Item i starts with
// entry i, wrapped in a one-element array because SetData takes its data in that form.
void DynamicListHandlerImpl::InitEntries()
{
    for (int32_t i = 0; i < m_objcount && i < m_objectList->get_Count(); ++i)
    {
        Ref<ListRecycling::Data> data = ListRecycling::Data::New(1);
        (*data)[0] = m_objectList->get_Item(i);
        InitItemData(i, i, data);
    }
}

// The second index is not used here. An index beyond the pool, or an object without an item
// component over the same entry type, is skipped silently.
void DynamicListHandlerImpl::InitItemData(int32_t index, int32_t, Ref<ListRecycling::Data> data)
{
    if (index >= m_createdItems->get_Count())
        return;
    Ref<DynamicListItemImpl> item =
        ComponentOf<DynamicListItemImpl>(m_createdItems->get_Item(index), EntryTypeOf(klass()));
    if (!Alive(item))
        return;
    item->SetData(data);
    item->InitItem(m_startPos, index, m_objectList->get_Count(), m_displayCount, m_maxCol, m_size, m_listType,
                   m_loop);
}

void DynamicListHandlerImpl::GetNewBounds()
{
    m_bound = WidgetMath::CalculateRelativeWidgetBounds(get_transform());
}

// ---------------------------------------------------------------------------

void DynamicListItemImpl::ctor()
{
    VE::RiziBehaviour::ctor();
    // A stand-by pair, so that Update can read both elements even when no list is found. Otherwise
    // the list's own array takes its place, shared and not copied.
    m_boundPos = DynamicList::BoundPos::New(2);
}

// Works out the item's cell and the limits for recycling it. A vertical list of 20 entries in 3
// columns with 15 objects has 7 rows in all, the last one partly filled, and 5 rows of real
// objects; item 7 starts in row 2, column 1.
void DynamicListItemImpl::InitItem(Vector3 parentStartPos, int32_t index, int32_t entryCount, int32_t createdCount,
                                   int32_t maxCol, int32_t itemSize, ListType listType, bool loop)
{
    m_parentStartPos = parentStartPos;
    m_currentIndex = index;
    m_maxCol = maxCol;
    m_itemSize = itemSize;
    m_listType = listType;
    m_loop = loop;
    m_entryCount = entryCount;
    // Stops before the divisions below. m_maxCol is already stored, and Update tests it, so such
    // an item is not recycled.
    if (maxCol <= 0)
    {
        D::Warn(System::String::NewUtf8("Max Row or Column should not be less than 1"), false);
        return;
    }
    // Each entry already has its own object, so there is nothing to recycle. A looping list still
    // has to move its items round.
    if (createdCount == entryCount && !loop)
        m_disable = true;
    if (listType == ListType::Vertical)
    {
        m_totalCreatedRowCol = static_cast<int32_t>(std::ceil(static_cast<double>(entryCount) / maxCol));
        m_totalRealRowCol = createdCount / maxCol;
    }
    else
    {
        m_totalRealRowCol = createdCount;
        // Stored one above the entry count; the horizontal code takes the one off again before
        // using it as a limit.
        m_totalCreatedRowCol = entryCount + 1;
    }
    m_currentRow = index / maxCol;
    m_currentCol = index % maxCol;
}

void DynamicListItemImpl::UpdateItem(int32_t index)
{
    if (!Alive(m_dynamicListHandler) || index < 0 || index >= m_dynamicListHandler->m_objectList->get_Count())
        return;
    m_object = m_dynamicListHandler->m_objectList->get_Item(index);
}

// The drag delegates, through closures made once for a class over an entry type (see
// DynamicListHandlerImpl::BoundsDelegate).
Ref<DraggablePanel::OnDragStarted> DynamicListItemImpl::OnDragStartedDelegate()
{
    if (EntryTypeOf(klass()) == nullptr)
        return objrt::NewDelegate<DraggablePanel::OnDragStarted>(this, &DynamicListItemImpl::OnDragStarted);
    if (!m_dragStartedDelegate)
    {
        Ref<DynamicListItemImpl> self(this);
        m_dragStartedDelegate = objrt::NewDelegate<DraggablePanel::OnDragStarted>([self]() { self->OnDragStarted(); });
    }
    return m_dragStartedDelegate;
}

Ref<DraggablePanel::OnDragFinished> DynamicListItemImpl::OnDragEndedDelegate()
{
    if (EntryTypeOf(klass()) == nullptr)
        return objrt::NewDelegate<DraggablePanel::OnDragFinished>(this, &DynamicListItemImpl::OnDragEnded);
    if (!m_dragEndedDelegate)
    {
        Ref<DynamicListItemImpl> self(this);
        m_dragEndedDelegate = objrt::NewDelegate<DraggablePanel::OnDragFinished>([self]() { self->OnDragEnded(); });
    }
    return m_dragEndedDelegate;
}

// Looks at the direct parent only: the panel and the handler must both be components of the object
// that holds the items.
void DynamicListItemImpl::OnEnable()
{
    Ref<VE::Transform> parent = get_transform()->get_parent();
    Ref<VE::GameObject> parentObject = Alive(parent) ? parent->get_gameObject() : Ref<VE::GameObject>(nullptr);
    m_draggablePanel = Alive(parentObject) ? parentObject->GetComponent<DraggablePanel>() : Ref<DraggablePanel>(nullptr);
    if (Alive(m_draggablePanel))
    {
        objrt::AddHandler(m_draggablePanel->onDragStarted,
                          OnDragStartedDelegate());
        objrt::AddHandler(m_draggablePanel->onDragFinished,
                          OnDragEndedDelegate());
    }
    // Searched by this item's entry type, so a handler over another type on the same object is not
    // taken. Without a handler UpdateItem returns early and the item gets no new entry.
    m_dynamicListHandler = ComponentOf<DynamicListHandlerImpl>(parentObject, EntryTypeOf(klass()));
    if (!Alive(m_dynamicListHandler))
        D::Warn(System::String::NewUtf8("DynamicListHandler is missing"), false);
}

void DynamicListItemImpl::OnDisable()
{
    // Uses the panel remembered at enabling and not the present parent, so the handlers come off
    // the panel they were added to even if the item now has another parent.
    if (!Alive(m_draggablePanel))
        return;
    objrt::RemoveHandler(m_draggablePanel->onDragStarted,
                         OnDragStartedDelegate());
    objrt::RemoveHandler(m_draggablePanel->onDragFinished,
                         OnDragEndedDelegate());
}

// A task may still be running when the drag ends and is stopped here; Vertical and Horizontal loop
// without an exit of their own.
void DynamicListItemImpl::OnDragEnded()
{
    if (m_currentTask && m_currentTask->get_Running())
        m_currentTask->Kill();
}

// Both values are taken once, together. The panel moves its transform and its clip range in
// opposite directions, so their sum stays the centre of the fixed window. The coroutines rely on
// that sum, which would drift if only one of the two were refreshed.
void DynamicListItemImpl::Start()
{
    Ref<VE::Transform> parent = get_transform()->get_parent();
    if (!Alive(parent))
        return;
    Ref<UIPanel> panel = parent->GetComponent<UIPanel>();
    if (Alive(panel))
        m_clipRange = panel->get_clipRange();
    m_parentLocal = parent->get_localPosition();
}

// Turns row and column back into an entry index. In 3 columns with 20 entries, row 6, column 1 is
// cell 19, the last entry, while column 2 is cell 20 and empty.
void DynamicListItemImpl::Show()
{
    const int32_t cell = m_currentRow * m_maxCol + m_currentCol;
    // A cell past the last entry (a partial last row) is hidden and given no index
    // (−1) and no entry; its row and column still count.
    const bool inside = cell >= 0 && cell < m_entryCount;
    Ref<VE::Transform> t = get_transform();
    // The children are switched, not the item itself: a switched-off item would get no more Update
    // calls and could not bring itself back.
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        t->GetChild(i)->get_gameObject()->SetActive(inside);
    m_currentIndex = inside ? cell : -1;
    if (inside)
        UpdateItem(m_currentIndex);
    else
        m_object = nullptr;
}

void DynamicListItemImpl::Update()
{
    UpdateTransformPos();
    if (m_disable || m_maxCol <= 0)
        return;
    Ref<DynamicList> list = WidgetTools::FindInParents<DynamicList>(get_gameObject());
    if (Alive(list))
        m_boundPos = list->get_getBoundPos();
    Ref<VE::Transform> t = get_transform();
    Ref<VE::Transform> parent = t->get_parent();
    // Parent plus item position lies in the same space as m_boundPos, which was recorded as the
    // list's start position plus the item's own, so the two compare directly. Scrolling changes p
    // and leaves local alone.
    const Vector3 p = Alive(parent) ? parent->get_localPosition() : Vector3::get_zero();
    Vector3 local = t->get_localPosition();
    const int32_t rows = m_totalRealRowCol;
    const float s = static_cast<float>(m_itemSize);
    const Vector3 b0 = (*m_boundPos)[0];
    const Vector3 b1 = (*m_boundPos)[1];
    // The extent of all created rows or columns together. A jump of this length puts an item right
    // behind the far end of the others.
    const float block = static_cast<float>(rows) * s;
    bool moved = false;
    if (m_listType == ListType::Vertical)
    {
        referenceValue = p.y + local.y;
        offsetX = 0.0f;
        offsetY = block;
        // Rows run downwards, so b1 is the lower end. An item that has sunk below it goes to the
        // top, unless that needs a row before the first and the list does not loop.
        if (referenceValue < b1.y && (m_currentRow - rows >= 0 || m_loop))
        {
            local.y += offsetY;
            const int32_t row = m_currentRow - rows;
            if (!(m_loop && row < 0))
                m_currentRow = row;
            moved = true;
        }
        else if (referenceValue > b0.y + s && (m_currentRow + rows < m_totalCreatedRowCol || m_loop))
        {
            // With 5 rows of 100, b0.y 0 and b1.y -400, an item of row 0 scrolled up to 101 drops
            // by 500 to -399 and becomes row 5. The allowed band is one block high, so the item
            // lands just inside its other end and does not jump straight back. With 7 rows in all
            // and no looping, only rows 0 and 1 can make this jump.
            local.y -= offsetY;
            m_currentRow = m_loop ? ListRecycling::Wrap(m_currentRow + rows, m_totalCreatedRowCol)
                                  : m_currentRow + rows;
            moved = true;
        }
    }
    else
    {
        // The vertical rule mirrored on x: the column counter moves by the created
        // objects, within the entries (wrapping around them when looping).
        referenceValue = p.x + local.x;
        offsetX = block;
        offsetY = 0.0f;
        const int32_t columns = m_totalCreatedRowCol - 1;
        // x grows from column to column while y falls from row to row, so the comparisons are
        // reversed against the vertical case.
        if (referenceValue > b1.x && (m_currentCol - rows >= 0 || m_loop))
        {
            local.x -= offsetX;
            const int32_t col = m_currentCol - rows;
            if (!(m_loop && col < 0))
                m_currentCol = col;
            moved = true;
        }
        else if (referenceValue < b0.x - s && (m_currentCol + rows < columns || m_loop))
        {
            local.x += offsetX;
            m_currentCol = m_loop ? ListRecycling::Wrap(m_currentCol + rows, columns) : m_currentCol + rows;
            moved = true;
        }
    }
    if (!moved)
        return;
    // Position first, then content, then bounds: the subscribers measure the widgets as they
    // stand, so they must run after the move. An item makes at most one jump a frame, and a long
    // scroll is caught up over several.
    t->set_localPosition(local);
    Show();
    if (m_listType == ListType::Vertical)
        if (Ref<DynamicListBoundDelegate> bounds = ComputeNewBoundsFor(EntryTypeOf(klass())))
            bounds->Invoke();
}

// The task form of the vertical rule. It tests against the clip window instead of m_boundPos, and
// the drag direction since its start decides which end it checks.
objrt::Coro DynamicListItemImpl::Vertical()
{
    Ref<DynamicListItemImpl> self(this);
    Ref<DynamicList> list = WidgetTools::FindInParents<DynamicList>(get_gameObject());
    if (Alive(list))
        m_boundPos = list->get_getBoundPos();
    const float start = Alive(m_draggablePanel) ? m_draggablePanel->get_transform()->get_position().y : 0.0f;
    for (;;)
    {
        Ref<VE::Transform> t = self->get_transform();
        Ref<VE::Transform> parent = t->get_parent();
        const Vector3 p = Alive(parent) ? parent->get_localPosition() : Vector3::get_zero();
        Vector3 local = t->get_localPosition();
        const int32_t rows = m_totalRealRowCol;
        referenceValue = p.y + local.y;
        offsetX = 0.0f;
        offsetY = static_cast<float>(rows) * static_cast<float>(m_itemSize);
        // Only the sign matters: zero or more means the panel has not moved down since the start,
        // so items can leave at the top.
        const float d = (Alive(m_draggablePanel) ? m_draggablePanel->get_transform()->get_position().y : 0.0f) - start;
        const float c = m_clipRange.y + m_parentLocal.y;
        const float h = m_clipRange.w * 0.5f;
        // Half an item, rounded down, is added to the window's half height so that an item moves
        // only once it is past the edge. With a centre of 0, a window of 500 and items of 100 the
        // limits are 300 and -300.
        const float e = static_cast<float>(m_itemSize / 2);
        bool moved = false;
        if (d >= 0.0f)
        {
            if (referenceValue > c + h + e && (m_currentRow + rows < m_totalCreatedRowCol || m_loop))
            {
                local.y -= offsetY;
                m_currentRow = m_loop ? ListRecycling::Wrap(m_currentRow + rows, m_totalCreatedRowCol)
                                      : m_currentRow + rows;
                moved = true;
            }
        }
        else if (referenceValue < c - h - e && (m_currentRow - rows >= 0 || m_loop))
        {
            local.y += offsetY;
            const int32_t row = m_currentRow - rows;
            if (!(m_loop && row < 0))
                m_currentRow = row;
            moved = true;
        }
        if (moved && m_maxCol > 0)
        {
            t->set_localPosition(local);
            Show();
            if (Ref<DynamicListBoundDelegate> bounds = ComputeNewBoundsFor(EntryTypeOf(klass())))
                bounds->Invoke();
        }
        co_yield objrt::New<VE::WaitForEndOfFrame>();
    }
}

// Vertical turned onto x: at zero or less the panel has gone left, so items that leave on the left
// come back on the right. Like the horizontal branch of Update, it does not invoke the bounds
// delegate.
objrt::Coro DynamicListItemImpl::Horizontal()
{
    Ref<DynamicListItemImpl> self(this);
    Ref<DynamicList> list = WidgetTools::FindInParents<DynamicList>(get_gameObject());
    if (Alive(list))
        m_boundPos = list->get_getBoundPos();
    const float start = Alive(m_draggablePanel) ? m_draggablePanel->get_transform()->get_position().x : 0.0f;
    for (;;)
    {
        Ref<VE::Transform> t = self->get_transform();
        Ref<VE::Transform> parent = t->get_parent();
        const Vector3 p = Alive(parent) ? parent->get_localPosition() : Vector3::get_zero();
        Vector3 local = t->get_localPosition();
        const int32_t rows = m_totalRealRowCol;
        referenceValue = p.x + local.x;
        offsetX = static_cast<float>(rows) * static_cast<float>(m_itemSize);
        offsetY = 0.0f;
        const float d = (Alive(m_draggablePanel) ? m_draggablePanel->get_transform()->get_position().x : 0.0f) - start;
        const float c = m_clipRange.x + m_parentLocal.x;
        const float h = m_clipRange.z * 0.5f;
        const float e = static_cast<float>(m_itemSize / 2);
        // The column counter keeps within the entries as the per-frame rule does.
        const int32_t columns = m_totalCreatedRowCol - 1;
        bool moved = false;
        if (d <= 0.0f)
        {
            if (referenceValue < c - h - e && (m_currentCol + rows < columns || m_loop))
            {
                local.x += offsetX;
                m_currentCol = m_loop ? ListRecycling::Wrap(m_currentCol + rows, columns) : m_currentCol + rows;
                moved = true;
            }
        }
        else if (referenceValue > c + h + e && (m_currentCol - rows >= 0 || m_loop))
        {
            local.x -= offsetX;
            const int32_t col = m_currentCol - rows;
            if (!(m_loop && col < 0))
                m_currentCol = col;
            moved = true;
        }
        if (moved && m_maxCol > 0)
        {
            t->set_localPosition(local);
            Show();
        }
        co_yield objrt::New<VE::WaitForEndOfFrame>();
    }
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::DynamicListBoundDelegate, "", "BoundDelegate")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::ControlLayerDelegate, "", "ControlLayerDelegate")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::DynamicListHandlerImpl, "", "DynamicListHandler`1")
{
    using T = game::DynamicListHandlerImpl;
    c.GenericDefinition(1);
    c.Field("m_gap", &T::m_gap, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_visibleRowCol", &T::m_visibleRowCol, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_objcount", &T::m_objcount, Family);
    c.Field("m_objectList", &T::m_objectList, Family | NotSerialized);
    c.Field("m_boundsDelegate", &T::m_boundsDelegate, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("ObjectList", &T::get_ObjectList, nullptr, Public);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    // The registered name differs from the function's: a lookup by name finds InitEntries as Init.
    c.Method("Init", &T::InitEntries, Public | Virtual);
    c.Method("LocalCreateList",
             static_cast<void (T::*)(objrt::Ref<System::Collections::IEnumerable>, bool, game::ListType)>(
                 &T::LocalCreateList),
             Public | Virtual);
    c.Method("InitItemData", &T::InitItemData, Public | Virtual);
    c.Method("GetNewBounds", &T::GetNewBounds, Public);
    c.Method("LocalCreateList",
             static_cast<void (T::*)(objrt::Ref<System::Collections::IDictionary>, bool, game::ListType)>(
                 &T::LocalCreateList),
             Public);
}

OBJRT_REGISTER(game::DynamicListItemImpl, "", "DynamicListItem`1")
{
    using T = game::DynamicListItemImpl;
    c.GenericDefinition(1);
    // These two records cover the erased definition's statics only. The delegates kept per entry
    // type are reached through ComputeNewBoundsFor and GetDataFromControlLayerFor.
    c.StaticField("ComputeNewBounds", &T::Statics::ComputeNewBounds, Public);
    c.StaticField("GetDataFromControlLayer", &T::Statics::GetDataFromControlLayer, Public);
    c.Field("m_listType", &T::m_listType, Family);
    c.Field("m_currentIndex", &T::m_currentIndex, Family);
    c.Field("m_currentRow", &T::m_currentRow, Family);
    c.Field("m_currentCol", &T::m_currentCol, Family);
    c.Field("m_totalCreatedRowCol", &T::m_totalCreatedRowCol, Family);
    c.Field("m_maxCol", &T::m_maxCol, Family);
    c.Field("m_totalRealRowCol", &T::m_totalRealRowCol, Family);
    c.Field("m_itemSize", &T::m_itemSize, Family);
    c.Field("m_loop", &T::m_loop, Family);
    c.Field("m_currentTask", &T::m_currentTask, Private | NotSerialized);
    c.Field("offsetX", &T::offsetX, Private);
    c.Field("offsetY", &T::offsetY, Private);
    c.Field("referenceValue", &T::referenceValue, Private);
    c.Field("m_clipRange", &T::m_clipRange, Private);
    c.Field("m_parentLocal", &T::m_parentLocal, Private);
    c.Field("m_parentStartPos", &T::m_parentStartPos, Private);
    c.Field("m_draggablePanel", &T::m_draggablePanel, Private | NotSerialized);
    c.Field("m_dynamicListHandler", &T::m_dynamicListHandler, Private | NotSerialized);
    c.Field("m_disable", &T::m_disable, Private);
    c.Field("m_object", &T::m_object, Private | NotSerialized);
    c.Field("m_boundPos", &T::m_boundPos, Family | NotSerialized);
    c.Field("m_entryCount", &T::m_entryCount, Private | NotSerialized);
    c.Field("m_dragStartedDelegate", &T::m_dragStartedDelegate, Private | NotSerialized);
    c.Field("m_dragEndedDelegate", &T::m_dragEndedDelegate, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("GetIndex", &T::GetIndex, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("UpdateClippingRange", &T::UpdateClippingRange, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
    c.Method("UpdateTransformPos", &T::UpdateTransformPos, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("OnDragStarted", &T::OnDragStarted, Public);
    c.Method("OnDragEnded", &T::OnDragEnded, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("Vertical", &T::Vertical, Public);
    c.Method("Horizontal", &T::Horizontal, Public);
}
