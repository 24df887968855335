/*
 * Shows a long data list through a small pool of rows that recycle themselves while the list
 * scrolls. CreateList lays the pool out, fills each row and records where the first and last rows
 * stand. Each row then compares its own place with those two marks, from Update and from a task at
 * the end of each frame, and jumps a whole pool length to the other end when it has passed one.
 * SetDefaultValues has to run before CreateList, since the marks and later resets build on the
 * start position it saves.
 */
#include "game/ui/lists/UIObjectList.h"

#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "api/values/ValueText.h"
#include "game/base/D.h"
#include "objrt/fmt.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"

#include <cmath>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector3;
using VE::Vector4;

namespace
{
}

// Creates the pool list and the two-element array that holds the places of the first and last pool
// rows.
void UIObjectList::ctor()
{
    VE::RiziBehaviour::ctor();
    m_createdItems = objrt::New<ListRecycling::Items>();
    m_boundPos = BoundPos::New(2);
}

// The defaults are saved first, so Init already finds the start position set.
void UIObjectList::Awake()
{
    SetDefaultValues();
    Init();
}

// Takes the start values once only. Awake and InitRows both call it, in whichever order they come,
// and a second run on a scrolled list would save the scrolled place as the start.
void UIObjectList::SetDefaultValues()
{
    if (m_isDefaultValueSet)
        return;
    if (Alive(m_listItemTemplate))
        m_listItemTemplate->SetActive(false);
    m_startPos = get_transform()->get_localPosition();
    m_firstItemPos = Vector3::get_zero();
    Ref<UIPanel> panel = GetComponent<UIPanel>();
    Ref<MXDraggablePanel> drag = GetComponent<MXDraggablePanel>();
    // The clip and the panel are recorded only when both components sit on the list's own object;
    // with a clip on a parent, m_panel is not set here.
    if (Alive(panel) && Alive(drag))
    {
        const Vector4 clip = panel->get_clipRange();
        m_startClipping = clip;
        m_ClippingStartPos = m_ClippingPos;
        m_panel = drag;
        m_ClippingPos = Vector3(clip.x, clip.y, 0.0f);
        m_ClippingSize = Vector3(clip.z, clip.w, 0.0f);
    }
    m_isDefaultValueSet = true;
}

// Lays out the pool for dataCount entries at a pitch of itemSize. The order matters: the bounds
// and the two marks are measured from the rows that InitializeList has just placed.
void UIObjectList::CreateList(int32_t createCount, int32_t dataCount, int32_t itemSize, ListType listType, bool loop)
{
    m_dataCount = std::max<int32_t>(0, dataCount);
    m_size = itemSize;
    m_listType = listType;
    m_loop = loop;
    m_createdItemCnt = ListRecycling::PoolSize(createCount, m_dataCount, false);
    // A draggable panel above the list moves its own object, not the list: the rows
    // measure their place against where it stands now.
    Ref<MXDraggablePanel> drag = WidgetTools::FindInParents<MXDraggablePanel>(get_gameObject());
    // With the draggable panel on the list's own object, the list's local position already holds
    // the scroll, so no scroller is kept; otherwise the movement would be counted twice.
    m_scroller = Alive(drag) && drag->get_gameObject().Get() != get_gameObject().Get() ? drag->get_transform()
                                                                                       : Ref<VE::Transform>(nullptr);
    // Taken anew at each call, so get_scrollerShift starts from zero for the new layout.
    m_scrollerStartPos = Alive(m_scroller) ? m_scroller->get_localPosition() : Vector3::get_zero();
    // May lower m_createdItemCnt to the number of rows really placed, so the code below must read
    // the field again rather than keep the earlier count.
    InitializeList(m_createdItemCnt, 0);
    // The template's box (inactive widgets too), the size all the data would take,
    // and the box of everything laid out under the list.
    if (Alive(m_listItemTemplate))
        m_TemplateBounds =
            WidgetMath::CalculateRelativeWidgetBounds(get_transform(), m_listItemTemplate->get_transform(), true);
    // Extents are half sizes, hence the factor 2: a template with a y extent of 50 and 20 entries
    // gives a height of 2000.
    m_DataListSize = m_TemplateBounds.get_extents() * 2.0f * static_cast<float>(m_dataCount);
    m_InitBound = WidgetMath::CalculateRelativeWidgetBounds(get_transform(), get_transform());
    // Two rows are needed to tell the ends apart; with fewer, the marks keep the values they had.
    if (m_createdItemCnt >= 2)
    {
        (*m_boundPos)[0] = m_startPos + m_createdItems->get_Item(0)->get_transform()->get_localPosition();
        (*m_boundPos)[1] =
            m_startPos + m_createdItems->get_Item(m_createdItemCnt - 1)->get_transform()->get_localPosition();
    }
    if (Alive(m_panel))
    {
        // A pitch of 0 or a clip height that is no number (from a prefab) fits nothing.
        Ref<UIPanel> panel = m_panel->GetComponent<UIPanel>();
        // The result may be a fraction: a clip height of 450 at a pitch of 100 gives 4.5 rows, and
        // ScrollToEnd relies on the half row.
        const float height = Alive(panel) ? panel->get_clipRange().w : 0.0f;
        if (Alive(panel))
            m_maxOnScreen = m_size != 0 && std::isfinite(height) ? height / static_cast<float>(m_size) : 0.0f;
    }
}

// Works out how many rows are needed to cover the clip, plus one for the row that is partly in
// view while scrolling. A height of 450 at a pitch of 100 gives ceil(4.5) + 1 = 6. Returns
// fallback when there is no usable clip.
int32_t UIObjectList::PoolForClip(int32_t pitch, int32_t fallback)
{
    // The clip that shows the rows: on the list's own object or on the nearest object
    // above it that clips (the list screens' prefabs put the clipping panel on a parent
    // of the list, the draggable panel beside it).
    Ref<UIPanel> panel;
    for (Ref<VE::Transform> t = get_transform(); Alive(t); t = t->get_parent())
    {
        Ref<UIPanel> candidate = t->GetComponent<UIPanel>();
        if (Alive(candidate) && candidate->get_clipping() != UIPanel::Clipping::None)
        {
            panel = candidate;
            break;
        }
    }
    const float height = Alive(panel) ? panel->get_clipRange().w : 0.0f;
    // Also covers the case of no clipping panel, where height is 0, so panel can be used without a
    // test below.
    if (!std::isfinite(height) || height <= 0.0f)
        return fallback;
    // The clip measures in its panel's units, the rows in the list's (a parent clip may
    // scale the list).
    float scale = 1.0f;
    // On the same object both share one scale and the ratio stays 1.
    if (panel->get_gameObject().Get() != get_gameObject().Get())
    {
        const float own = get_transform()->get_lossyScale().y;
        const float clip = panel->get_transform()->get_lossyScale().y;
        if (std::isfinite(own) && std::isfinite(clip) && own > 0.0f && clip > 0.0f)
            scale = own / clip;
    }
    // The pitch is raised to at least 1 to avoid dividing by zero. With a list at half the clip's
    // scale, a pitch of 100 takes up 50 clip units, so a height of 450 needs 9 rows.
    const float rows = std::ceil(height / (static_cast<float>(std::max<int32_t>(1, pitch)) * scale));
    if (!std::isfinite(rows))
        return fallback;
    // Capped while still a float, because converting a value beyond the int32_t range is
    // undefined; the pool is therefore at most 65 rows.
    return static_cast<int32_t>(std::min(64.0f, rows)) + 1;
}

// Places and fills count rows in line and stops at the first one that can't be placed. The second
// argument is not used here.
void UIObjectList::InitializeList(int32_t count, int32_t)
{
    int32_t placed = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Called before every row so that an override can choose another template by index; this
        // class's version just sets the same one again.
        SwitchItemTemplate(m_listItemTemplate, i);
        Ref<VE::GameObject> item = ListRecycling::Place(get_transform(), m_createdItems, m_listItemTemplate, i,
                                                        ListRecycling::LineOffset(m_listType, i, m_size));
        if (!Alive(item))
            break;
        ++placed;
        // Fetches the row back from m_createdItems by its index, so it has to come after Place.
        RefreshListContent(i);
        // The line is built only when the logger would print it (the pool's every refill
        // passes here).
        if (D::Prints(LogLevel::Warning))
            D::Warn(System::String::NewUtf8("Initializing List!: " +
                                            objrt::ToUtf8(item->get_transform()->get_localPosition().ToString())),
                    false);
    }
    // Rows past the last one placed, such as those of an earlier, longer list, are switched off
    // rather than destroyed, so they can serve again.
    ListRecycling::DeactivateFrom(m_createdItems, placed);
    m_createdItemCnt = std::min(m_createdItemCnt, placed);
    m_FirstItemName = 0;
}

// Hands the row its data first and its index and layout values second. The pool index is wrapped
// into the data count: with 3 entries, pool row 4 shows entry 1, moved on by m_startIndex. An
// empty data list returns early, which also keeps Wrap from a count of 0.
void UIObjectList::RefreshListContent(int32_t index)
{
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    Ref<UIObjectListItem> item = Alive(go) ? go->GetComponent<UIObjectListItem>() : Ref<UIObjectListItem>(nullptr);
    if (!Alive(item) || m_dataCount < 1)
        return;
    item->SetData(m_data);
    item->InitItem(m_startPos, m_startIndex + ListRecycling::Wrap(index, m_dataCount), m_createdItemCnt, m_dataCount,
                   m_size, m_listType, m_loop);
}

// Fills one pool row with a single entry instead of the list's shared data. The component may sit
// on a child of the row, and index is passed on without wrapping.
void UIObjectList::ShowEntryAt(int32_t index, Ref<System::Object> entry)
{
    Ref<VE::GameObject> row = ListRecycling::At(m_createdItems, index);
    Ref<UIObjectListItem> item =
        Alive(row) ? row->GetComponentInChildren<UIObjectListItem>() : Ref<UIObjectListItem>(nullptr);
    if (!Alive(item))
        return;
    // The one-element array is made on first use and kept on the row, so showing further entries
    // only replaces its element.
    if (!item->m_entryData)
        item->m_entryData = ListRecycling::Data::New(1);
    (*item->m_entryData)[0] = entry;
    item->SetData(item->m_entryData);
    item->InitItem(m_startPos, m_startIndex + index, m_createdItemCnt, m_dataCount, m_size, m_listType, m_loop);
}

// Goes through the whole pool and not just the first m_createdItemCnt rows, so rows that are
// switched off are refreshed too.
void UIObjectList::RefreshAllItem()
{
    for (int32_t i = 0; i < m_createdItems->get_Count(); ++i)
        RefreshListContent(i);
}

void UIObjectList::SwitchItemTemplate(Ref<VE::GameObject> itemTemplate, int32_t)
{
    m_listItemTemplate = itemTemplate;
}

// Full setup in one call. The defaults come first because CreateList reads m_startPos and m_panel,
// and the reset comes last to bring the new layout back to its start.
void UIObjectList::InitRows(int32_t createCount, int32_t dataCount, int32_t pitch, ListType listType, bool loop)
{
    SetDefaultValues();
    CreateList(createCount, dataCount, pitch, listType, loop);
    ResetPosition();
}

// Puts the clip range and the list's position back together: scrolling shifts them in opposite
// directions, so restoring only one would leave the window off the rows. Does nothing without a
// panel on the list's own object.
void UIObjectList::ResetPosition()
{
    Ref<UIPanel> panel = GetComponent<UIPanel>();
    if (!Alive(panel))
        return;
    panel->set_clipRange(m_startClipping);
    get_transform()->set_localPosition(m_startPos);
    Ref<SpringPanel> spring = GetComponent<SpringPanel>();
    // Switched off so that a spring still under way doesn't carry the list on from the restored
    // place.
    if (Alive(spring))
        spring->set_enabled(false);
}

// Moves to the last created row; when all the created rows fit on screen, nothing happens.
void UIObjectList::ScrollToEnd()
{
    Ref<UIPanel> panel = GetComponent<UIPanel>();
    if (!Alive(panel) || static_cast<float>(m_createdItemCnt) <= m_maxOnScreen)
        return;
    // The length of the rows that don't fit: 10 rows at a pitch of 100 with 4.5 on screen give
    // 550. It counts the rows created, not the data entries.
    const float d = static_cast<float>(m_size) * (static_cast<float>(m_createdItemCnt) - m_maxOnScreen);
    const Vector4 c = m_startClipping;
    if (m_listType == ListType::Horizontal)
    {
        panel->set_clipRange(Vector4(c.x + d, c.y, c.z, c.w));
        get_transform()->set_localPosition(Vector3(m_startPos.x - d, m_startPos.y, m_startPos.z));
    }
    else
    {
        // The clip goes down by d while the list goes up by d, so the window stays where it is on
        // screen and the rows slide through it.
        panel->set_clipRange(Vector4(c.x, c.y - d, c.z, c.w));
        get_transform()->set_localPosition(Vector3(m_startPos.x, m_startPos.y + d, m_startPos.z));
    }
    Ref<SpringPanel> spring = GetComponent<SpringPanel>();
    if (Alive(spring))
        spring->set_enabled(false);
}

// How far the scroller has moved since CreateList, in the list's own units, or zero when the list
// scrolls itself. A move of 30 under a parent scale of 1, with a list scale of 0.5, counts as 60.
Vector3 UIObjectList::get_scrollerShift()
{
    if (!Alive(m_scroller))
        return Vector3::get_zero();
    // The scroller moves in its parent's units; the rows measure in the list's.
    const Vector3 moved = m_scroller->get_localPosition() - m_scrollerStartPos;
    Ref<VE::Transform> above = m_scroller->get_parent();
    const Vector3 from = Alive(above) ? above->get_lossyScale() : Vector3(1.0f, 1.0f, 1.0f);
    const Vector3 to = get_transform()->get_lossyScale();
    // A zero or non-finite scale falls back to a ratio of 1, so no infinity or NaN gets into the
    // rows' positions.
    auto ratio = [](float a, float b) { return std::isfinite(a) && std::isfinite(b) && b != 0.0f ? a / b : 1.0f; };
    return Vector3(moved.x * ratio(from.x, to.x), moved.y * ratio(from.y, to.y), moved.z * ratio(from.z, to.z));
}

// The list's position when scrolled to the end vertically: the same distance as in ScrollToEnd,
// added to the start's y.
Vector3 UIObjectList::get_GetEndPos()
{
    Vector3 end = m_startPos;
    end.y += static_cast<float>(m_size) * (static_cast<float>(m_createdItemCnt) - m_maxOnScreen);
    return end;
}

// ---------------------------------------------------------------------------

void UIObjectListItem::ctor()
{
    VE::RiziBehaviour::ctor();
    // Gives CheckPosition two elements to read until the check task takes the list's marks.
    m_boundPos = UIObjectList::BoundPos::New(2);
    m_bounds = objrt::Array<float>::New(4);
}

// Only stores the values; the row's content is not touched here. The index goes to m_currentIndex,
// which CheckPosition steps on, and m_dataIndex stays as it is.
void UIObjectListItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    m_parentStartPos = parentStartPos;
    m_currentIndex = index;
    m_totalCreatedItem = totalCreatedItem;
    m_totalRealItem = totalRealItem;
    m_itemSize = itemSize;
    m_listType = listType;
    m_loop = loop;
}

// Sets both indexes and the object's name in one go, so that the three agree.
void UIObjectListItem::NameAfter(int32_t index)
{
    m_dataIndex = index;
    m_currentIndex = index;
    get_gameObject()->set_name(ListRecycling::IndexName(index));
}

// Subscribes to the drag events of the nearest draggable panel above the row. Without one the
// handlers are not added, and Update starts no check of its own accord.
void UIObjectListItem::OnEnable()
{
    m_draggablePanel = WidgetTools::FindInParents<MXDraggablePanel>(get_gameObject());
    if (!Alive(m_draggablePanel))
        return;
    objrt::AddHandler(m_draggablePanel->onDragStarted,
                      objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(this, &UIObjectListItem::OnDragStarted));
    objrt::AddHandler(m_draggablePanel->onDragFinished,
                      objrt::NewDelegate<MXDraggablePanel::OnDragFinished>(this, &UIObjectListItem::OnDragEnded));
}

void UIObjectListItem::OnDisable()
{
    // The panel is looked up again from the current parents, so the row must still be under the
    // panel it subscribed to for its handlers to come off.
    Ref<MXDraggablePanel> panel = WidgetTools::FindInParents<MXDraggablePanel>(get_gameObject());
    if (!Alive(panel))
        return;
    objrt::RemoveHandler(panel->onDragStarted,
                         objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(this, &UIObjectListItem::OnDragStarted));
    objrt::RemoveHandler(panel->onDragFinished,
                         objrt::NewDelegate<MXDraggablePanel::OnDragFinished>(this, &UIObjectListItem::OnDragEnded));
}

bool UIObjectListItem::TaskRunning()
{
    return m_currentTask && m_currentTask->get_Running();
}

// Replaces m_currentTask without stopping an earlier one, so callers first make sure that
// TaskRunning is false.
void UIObjectListItem::StartCheck()
{
    m_currentTask = VantaExtensions::CoroutineExtensions::StartTask(this, SwitchItemPosProcess());
}

void UIObjectListItem::OnDragStarted()
{
    if (!TaskRunning())
        StartCheck();
}

// Ends the running task. Checking doesn't stop for good: the next Update finds no running task and
// starts another.
void UIObjectListItem::OnDragEnded()
{
    if (TaskRunning())
        m_currentTask->Kill();
}

void UIObjectListItem::Update()
{
    Ref<UIPanel> panel = WidgetTools::FindInParents<UIPanel>(get_gameObject());
    if (Alive(panel))
        m_clipRange = panel->get_clipRange();
    UpdateTransformPos();
    // A row that has neither a live panel nor a task from before has nothing to follow. Once a
    // task has been started, the checks go on even if the panel is gone.
    if (!Alive(m_draggablePanel) && !m_currentTask)
        return;
    // Two checks a frame, now and at the end of the frame. A running check task
    // carries on into this frame (rather than a new task a frame, which would
    // allocate for every item every frame): this frame's first check is made here.
    if (!TaskRunning())
        StartCheck();
    else
        CheckPosition();
}

// Moves the row by a whole pool length when it has passed either end, and gives it the entry for
// its new place. Returns false only when the measured place is exactly 0; the callers here ignore
// the result.
bool UIObjectListItem::CheckPosition()
{
    Ref<VE::Transform> t = get_transform();
    Ref<VE::Transform> parent = t->get_parent();
    // The row's place is its local position plus the list's own position plus the scroller's
    // shift, so either way of scrolling is seen. Until the task has set m_list, the shift counts
    // as zero.
    const Vector3 p = (Alive(parent) ? parent->get_localPosition() : Vector3::get_zero()) +
                      (Alive(m_list) ? m_list->get_scrollerShift() : Vector3::get_zero());
    Vector3 local = t->get_localPosition();
    const int32_t n = m_totalCreatedItem;
    const float s = static_cast<float>(m_itemSize);
    // The length of the whole pool: 6 rows at a pitch of 100 make a jump of 600, which puts a row
    // just beyond the opposite end.
    const float block = static_cast<float>(n) * s;
    const Vector3 b0 = (*m_boundPos)[0];
    const Vector3 b1 = (*m_boundPos)[1];
    // Without looping, a row jumps only if there is an entry a pool away. With 6 rows and 20
    // entries, index 6 may go back but 5 may not, and index 13 may go on to 19 while 14 stays.
    const bool mayBack = m_currentIndex >= n || m_loop;
    const bool mayOn = m_currentIndex < m_totalRealItem - n || m_loop;
    if (m_listType == ListType::Vertical)
    {
        const float r = p.y + local.y;
        if (r == 0.0f)
            return false;
        // With marks at 0 and -500, a pitch of 100 and 6 rows, a row at -510 goes up to 90 and one
        // at 110 goes down to -490. A row at exactly -500 lands on 100, which the strict test at
        // the upper end leaves alone, so it doesn't jump straight back.
        if (r <= b1.y)
        {
            if (!mayBack)
                return true;
            local.y += block;
            m_currentIndex = ListRecycling::StepBack(m_currentIndex, n, m_totalRealItem, m_loop);
        }
        else if (r > b0.y + s)
        {
            if (!mayOn)
                return true;
            local.y -= block;
            m_currentIndex = ListRecycling::StepOn(m_currentIndex, n, m_totalRealItem, m_loop);
        }
        else
            return true;
    }
    else
    {
        const float r = p.x + local.x;
        if (r == 0.0f)
            return false;
        m_referenceValue = r;
        // With marks at 0 and 500, a pitch of 100 and m_oriOffstX at 0, the right edge is 400 and
        // the left one -200 without looping: a row at 410 goes to -190. A looping list uses -100
        // on the left, and m_oriOffstX shifts the right edge only.
        const float right = m_oriOffstX + b1.x - s;
        const float left = m_loop ? b0.x - s : b0.x - 2.0f * s;
        if (r > right)
        {
            if (!mayBack)
                return true;
            local.x -= block;
            m_currentIndex = ListRecycling::StepBack(m_currentIndex, n, m_totalRealItem, m_loop);
        }
        else if (r < left)
        {
            if (!mayOn)
                return true;
            local.x += block;
            m_currentIndex = ListRecycling::StepOn(m_currentIndex, n, m_totalRealItem, m_loop);
        }
        else
            return true;
    }
    // Reached only after a jump, since the other branches have returned; the row's content is thus
    // updated only when its index was stepped.
    t->set_localPosition(local);
    UpdateItem(m_currentIndex);
    return true;
}

objrt::Coro UIObjectListItem::SwitchItemPosProcess()
{
    // Looked up once when the task begins, so the row must be under its list by then. Without a
    // list it keeps the marks it has and reads no scroller shift.
    Ref<UIObjectList> list = WidgetTools::FindInParents<UIObjectList>(get_gameObject());
    m_list = list;
    if (Alive(list))
        m_boundPos = list->get_getBoundPos();
    // One wait object per row, reused for every frame and by later tasks.
    if (!m_endOfFrame)
        m_endOfFrame = objrt::New<VE::WaitForEndOfFrame>();
    // A check when the task starts, then one at the end of every frame. A check at a
    // reference value of exactly 0 ends unmoved; the task carries on, as a new one
    // would start with the next frame anyway.
    CheckPosition();
    // Has no exit of its own; OnDragEnded stops it by killing the task.
    while (true)
    {
        co_yield m_endOfFrame;
        CheckPosition();
    }
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIObjectList, "", "UIObjectList")
{
    using T = game::UIObjectList;
    c.Field("m_listItemTemplate", &T::m_listItemTemplate, Family);
    // Belongs to the field registered just before it, so no other field may be put in between.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_panel", &T::m_panel, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_listType", &T::m_listType, Family);
    c.Field("m_size", &T::m_size, Family);
    c.Field("m_createdItemCnt", &T::m_createdItemCnt, Family);
    c.Field("m_dataCount", &T::m_dataCount, Family);
    c.Field("m_createdItems", &T::m_createdItems, Family | NotSerialized);
    c.Field("m_data", &T::m_data, Family | NotSerialized);
    c.Field("m_loop", &T::m_loop, Family);
    c.Field("m_FirstItemName", &T::m_FirstItemName, Family | NotSerialized);
    c.Field("m_ClippingPos", &T::m_ClippingPos, Family | NotSerialized);
    c.Field("m_ClippingSize", &T::m_ClippingSize, Family | NotSerialized);
    c.Field("m_ClippingStartPos", &T::m_ClippingStartPos, Family | NotSerialized);
    c.Field("m_startClipping", &T::m_startClipping, Family | NotSerialized);
    c.Field("m_TemplateBounds", &T::m_TemplateBounds, Family | NotSerialized);
    c.Field("m_DataListSize", &T::m_DataListSize, Family | NotSerialized);
    c.Field("m_InitBound", &T::m_InitBound, Family | NotSerialized);
    c.Field("m_firstItemPos", &T::m_firstItemPos, Family | NotSerialized);
    c.Field("m_startPos", &T::m_startPos, Family | NotSerialized);
    c.Field("m_boundPos", &T::m_boundPos, Family | NotSerialized);
    c.Field("m_startIndex", &T::m_startIndex, Family);
    c.Field("m_maxOnScreen", &T::m_maxOnScreen, Family | NotSerialized);
    c.Field("m_isDefaultValueSet", &T::m_isDefaultValueSet, Family | NotSerialized);
    c.Field("m_scroller", &T::m_scroller, Family | NotSerialized);
    c.Field("m_scrollerStartPos", &T::m_scrollerStartPos, Family | NotSerialized);
    c.Ctor(&T::ctor);
    // These properties have no setter, so they are registered as read-only.
    c.Property("getBoundPos", &T::get_getBoundPos, nullptr, Public);
    c.Property("createdItems", &T::get_createdItems, nullptr, Public);
    c.Property("startPos", &T::get_startPos, nullptr, Public);
    c.Property("maxOnScreen", &T::get_maxOnScreen, nullptr, Public);
    c.Property("GetEndPos", &T::get_GetEndPos, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("SetDefaultValues", &T::SetDefaultValues, Public);
    c.Method("SetData", &T::SetData, Public);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("InitializeList", &T::InitializeList, Public | Virtual);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("RefreshAllItem", &T::RefreshAllItem, Public);
    c.Method("SetStartIndex", &T::SetStartIndex, Public);
    c.Method("SwitchItemTemplate", &T::SwitchItemTemplate, Public | Virtual);
    c.Method("ResetPosition", &T::ResetPosition, Public);
    c.Method("ScrollToEnd", &T::ScrollToEnd, Family | Virtual);
    c.Method("GetRowCount", &T::GetRowCount, Public | Virtual);
}

OBJRT_REGISTER(game::UIObjectListItem, "", "UIObjectListItem")
{
    using T = game::UIObjectListItem;
    c.Field("m_dataIndex", &T::m_dataIndex, Public);
    c.Field("m_listType", &T::m_listType, Family);
    c.Field("m_currentIndex", &T::m_currentIndex, Public);
    c.Field("m_totalCreatedItem", &T::m_totalCreatedItem, Family);
    c.Field("m_totalRealItem", &T::m_totalRealItem, Family);
    c.Field("m_itemSize", &T::m_itemSize, Public);
    c.Field("m_loop", &T::m_loop, Family);
    c.Field("m_parentStartPos", &T::m_parentStartPos, Family);
    c.Field("m_clipRange", &T::m_clipRange, Family | NotSerialized);
    c.Field("m_offset", &T::m_offset, Family);
    c.Field("m_draggablePanel", &T::m_draggablePanel, Family | NotSerialized);
    c.Field("m_currentTask", &T::m_currentTask, Family | NotSerialized);
    c.Field("m_boundPos", &T::m_boundPos, Family | NotSerialized);
    c.Field("m_referenceValue", &T::m_referenceValue, Family | NotSerialized);
    c.Field("m_bounds", &T::m_bounds, Family | NotSerialized);
    c.Field("m_oriOffstY", &T::m_oriOffstY, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_oriOffstX", &T::m_oriOffstX, Family);
    c.Attr<VantaEngine::SerializeField>();
    // This and the next field are made on first use and kept for reuse, so neither is serialized.
    c.Field("m_endOfFrame", &T::m_endOfFrame, Private | NotSerialized);
    c.Field("m_entryData", &T::m_entryData, Private | NotSerialized);
    c.Field("m_list", &T::m_list, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("UpdateClippingRange", &T::UpdateClippingRange, Public | Virtual);
    c.Method("UpdateTransformPos", &T::UpdateTransformPos, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
    c.Method("SwitchItemPosProcess", &T::SwitchItemPosProcess, Family | Virtual);
    c.Method("Update", &T::Update, Private);
    c.Method("OnDragStarted", &T::OnDragStarted, Public);
    c.Method("OnDragEnded", &T::OnDragEnded, Public);
}
