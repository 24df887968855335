/*
 * Builds the squad carousel and keeps the centred cell, the selected index and the squad data in
 * agreement. createSquad makes the cells and shifts the panel to the current squad; each SquadItem
 * passes its squad to the unit list below it. Afterwards the index changes in two ways:
 * ScrollCoroutine for the arrows, and OnDragFinished for drags. Both write the new index to
 * PlayerSquadData, and effects go off before a move and come back when it ends.
 */
#include "game/base/Alive.h"
#include "game/screens/party/SquadListHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/screens/party/SquadUniItem.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UIPanel.h"
#include "objrt/box.h"

#include <cmath>
#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
}

// An empty list instead of null means that a cell drawn before SetData finds each index out of
// range and shows no squad.
void SquadItem::ctor()
{
    UIObjectListItem::ctor();
    m_squadDataList = objrt::New<Squads>();
}

void SquadItem::SetData(Ref<ListRecycling::Data> data)
{
    Ref<Squads> squads = data && data->Length() > 0 ? (*data)[0].As<Squads>() : nullptr;
    if (squads && squads->get_Count() > 0)
        m_squadDataList = squads;
}

void SquadItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                         int32_t itemSize, ListType listType, bool loop)
{
    // The index is stored per cell because ItemAt searches by it; UpdateItem has to refresh it too
    // when a cell is given another squad.
    m_currentIndex = index;
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    createSquadWithIndex(index);
}

void SquadItem::UpdateItem(int32_t index)
{
    m_currentIndex = index;
    createSquadWithIndex(index);
}

void SquadItem::createSquadWithIndex(int32_t index)
{
    // An index outside the list gives a null squad, which is still handed to the unit list below,
    // so the cell does not go on showing the squad it had before.
    m_squad = m_squadDataList && index >= 0 && index < m_squadDataList->get_Count() ? m_squadDataList->get_Item(index)
                                                                                    : nullptr;
    Ref<UnitListHandler> list = UnitList();
    if (!Alive(list))
        return;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_squad;
    list->createListWithData(data);
}

Ref<UnitListHandler> SquadItem::UnitList()
{
    // The cell may still be inactive while the carousel fills it.
    auto lists = get_gameObject()->GetComponentsInChildren<UnitListHandler>(true);
    return lists && lists->Length() > 0 ? (*lists)[0] : nullptr;
}

// Returns an array in every case, empty when there is nothing to show, so ShowEffects can loop
// without a null check.
Ref<objrt::Array<Ref<SquadUniItem>>> SquadItem::Slots()
{
    Ref<UnitListHandler> list = UnitList();
    if (!Alive(list) || !list->m_createdItems)
        return objrt::Array<Ref<SquadUniItem>>::New(0);
    // Takes the smaller of the two counts so that the loop stays inside the list and within the
    // number of cells reported as created.
    const int32_t n = std::min(list->m_createdItems->get_Count(), list->m_createdItemCnt);
    auto slots = objrt::Array<Ref<SquadUniItem>>::New(n);
    int32_t found = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<VE::GameObject> go = list->m_createdItems->get_Item(i);
        Ref<SquadUniItem> slot = Alive(go) ? go->GetComponent<SquadUniItem>() : nullptr;
        if (Alive(slot))
            (*slots)[found++] = slot;
    }
    if (found == n)
        return slots;
    // Skipped cells leave null entries at the tail. With six cells and one lacking a live slot,
    // found is 5 and a five-entry copy is returned; ShowEffects dereferences each entry, so the
    // tail must not get out.
    auto trimmed = objrt::Array<Ref<SquadUniItem>>::New(found);
    for (int32_t i = 0; i < found; ++i)
        (*trimmed)[i] = (*slots)[i];
    return trimmed;
}

void SquadListHandler::ctor()
{
    UIObjectList::ctor();
    m_displayCellW = 830;
    // No cell has index -1, so until createSquad runs ShowEffects finds nothing and the left arrow
    // does nothing.
    m_selectedSquadFormation = -1;
}

void SquadListHandler::Wire(bool add)
{
    if (!Alive(m_panel))
        m_panel = GetComponent<MXDraggablePanel>();
    if (!Alive(m_panel))
        return;
    using Self = SquadListHandler;
    Ref<Self> self(this);
    // The delegates are made once and kept, so that the removal on disable hands over the same
    // objects that were added on enable.
    if (!m_onDragStarted)
    {
        m_onDragStarted = objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(self, &Self::OnDragStarted);
        m_onDragFinished = objrt::NewDelegate<MXDraggablePanel::OnDragFinished>(self, &Self::OnDragFinished);
        m_onRecentered = objrt::NewDelegate<SpringPanel::OnFinished>(self, &Self::OnRecentered);
    }
    objrt::SetHandler(add, m_panel->onDragStarted, m_onDragStarted.As<MXDraggablePanel::OnDragStarted>());
    objrt::SetHandler(add, m_panel->onDragFinished, m_onDragFinished.As<MXDraggablePanel::OnDragFinished>());
    objrt::SetHandler(add, m_panel->onFinished, m_onRecentered.As<SpringPanel::OnFinished>());
}

// Fills in the panel's transform and UIPanel references if they are not set yet. Call it before
// moving or recentring the panel; false means there is no usable panel.
bool SquadListHandler::PanelReady()
{
    if (!Alive(m_panel))
        return false;
    // The carousel may be built while its window is still hidden, before the panel woke.
    if (!Alive(m_panel->m_Trans))
        m_panel->m_Trans = m_panel->get_transform();
    if (!Alive(m_panel->m_Panel))
        m_panel->m_Panel = m_panel->GetComponent<UIPanel>();
    return Alive(m_panel->m_Panel);
}

void SquadListHandler::Init()
{
    SetDefaultValues();
    // Starting from zero matters because createSquad then shifts the panel by a relative amount.
    get_transform()->set_localPosition(Vector3(0, 0, 0));
}

Ref<PlayerSquadData> SquadListHandler::SquadData()
{
    return GetComponent<PlayerSquadData>();
}

// Matches on the squad index a cell carries, not on its place in m_createdItems, and returns null
// when no live cell shows that squad.
Ref<SquadItem> SquadListHandler::ItemAt(int32_t index)
{
    if (!m_createdItems || index < 0)
        return nullptr;
    const int32_t n = std::min(m_createdItems->get_Count(), m_createdItemCnt);
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<VE::GameObject> go = m_createdItems->get_Item(i);
        Ref<SquadItem> item = Alive(go) ? go->GetComponent<SquadItem>() : nullptr;
        if (Alive(item) && item->m_currentIndex == index)
            return item;
    }
    return nullptr;
}

void SquadListHandler::ShowEffects(int32_t index, bool on)
{
    Ref<SquadItem> item = ItemAt(index);
    if (!Alive(item))
        return;
    auto slots = item->Slots();
    for (int32_t i = 0; i < slots->Length(); ++i)
        if (Ref<VE::GameObject> root = (*slots)[i]->get_GetSelectedEffectRoot(); Alive(root))
            root->SetActive(on);
}

// The order counts: the position is reset, the cells are created, the panel is shifted, and last
// the effects are shown, since they need the created cells. With no squads the list is not built,
// and the remaining steps cope with the missing cells.
void SquadListHandler::createSquad()
{
    Init();
    Ref<PlayerSquadData> squads = SquadData();
    Ref<PlayerSquadData::Squads> list = Alive(squads) ? squads->get_playerSquadList() : nullptr;
    realCellNum = list ? list->get_Count() : 0;
    ResetPosition();
    S().CLIP_CELL_NUM = realCellNum;
    D::Warn(String::NewUtf8("CLIP_CELL_NUM = " + std::to_string(S().CLIP_CELL_NUM)), false);
    D::Warn(String::NewUtf8("MAX_CELL_NUM = " + std::to_string(S().MAX_CELL_NUM)), false);
    if (realCellNum > 0)
    {
        auto data = ListRecycling::Data::New(1);
        (*data)[0] = list;
        SetData(data);
        // Both counts are the same, so each squad gets a cell of its own.
        CreateList(realCellNum, realCellNum, Step(), ListType::Horizontal, false);
    }
    m_selectedSquadFormation = Alive(squads) ? squads->get_currentPlayerSquadIdx() : 0;
    // Squad n lies n steps to the right, so the content moves left by that much. With a gap of 20,
    // Step() is 850 and squad 2 needs a shift of -1700.
    if (PanelReady())
        m_panel->MoveRelative(Vector3(-static_cast<float>(Step()) * static_cast<float>(m_selectedSquadFormation), 0, 0));
    ShowEffects(m_selectedSquadFormation, true);
}

// Blocks the arrows until the coroutine has ended, including its wait; a second glide would
// otherwise measure its offset from a panel still in motion.
bool SquadListHandler::Scrolling()
{
    return m_scrollTask && m_scrollTask->get_Running();
}

void SquadListHandler::OnLeftButtonClicked()
{
    if (m_selectedSquadFormation > 0 && !Scrolling())
        m_scrollTask = UlviBase::Task::Create(this, ScrollCoroutine(-1), true);
}

void SquadListHandler::OnRightButtonClicked()
{
    // The last valid index is the cell count less one, so on the last squad the arrow has no
    // effect; there is no wrap-around.
    if (m_selectedSquadFormation < m_createdItemCnt - 1 && !Scrolling())
        m_scrollTask = UlviBase::Task::Create(this, ScrollCoroutine(1), true);
}

objrt::Coro SquadListHandler::ScrollCoroutine(int32_t direction)
{
    // Has to come before the index changes, or the effects of the wrong cell would be hidden.
    ShowEffects(m_selectedSquadFormation, false);
    m_selectedSquadFormation += direction;
    const float currentX = Alive(m_panel) ? m_panel->get_transform()->get_localPosition().x : 0.0f;
    const float target = static_cast<float>(m_selectedSquadFormation * Step());
    // Measures the distance from where the panel is now. Going from squad 1 to 2 with a step of
    // 850, x is -850 and the target 1700, so the offset is 850 and the panel moves by -850. Going
    // back, the direction is -1 and the same distance is applied as +850.
    const float offset = std::fabs(target - std::fabs(currentX));
    if (PanelReady())
        m_panel->MoveRelativeOverTime(Vector3(offset * static_cast<float>(-direction), 0, 0), kScrollTime);
    D::Warn(String::NewUtf8("Offset :" + objrt::ToUtf8(objrt::Box(offset)->ToString()) + "target pos:" +
                            objrt::ToUtf8(objrt::Box(target)->ToString())),
            false);
    if (Ref<PlayerSquadData> squads = SquadData(); Alive(squads))
        squads->setCurrentPlayerSquad(m_selectedSquadFormation);
    // Waits as long as the glide was told to take, so the effects return when the new squad is in
    // place. The squad data was already switched before this wait.
    co_yield objrt::New<VE::WaitForSeconds>(kScrollTime);
    ShowEffects(m_selectedSquadFormation, true);
}

void SquadListHandler::OnDragStarted()
{
    // Marks a drag as open. OnDragFinished clears the mark, so a finish without a start changes no
    // selection.
    m_isDragStart = true;
    ShowEffects(m_selectedSquadFormation, false);
}

void SquadListHandler::OnDragFinished()
{
    if (!PanelReady())
        return;
    // Recentring comes first because the centred object read on the next line is what decides the
    // new squad.
    m_panel->Recenter();
    Ref<VE::GameObject> centred = m_panel->get_centeredObject();
    if (!Alive(centred) || !m_isDragStart)
        return;
    m_isDragStart = false;
    Ref<SquadItem> item = centred->GetComponent<SquadItem>();
    // When the panel settles on the same squad, nothing is written to the squad data. The effects
    // still return through OnRecentered.
    if (!Alive(item) || item->m_currentIndex == m_selectedSquadFormation)
        return;
    m_selectedSquadFormation = item->m_currentIndex;
    if (Ref<PlayerSquadData> squads = SquadData(); Alive(squads))
        squads->setCurrentPlayerSquad(m_selectedSquadFormation);
}

// Runs when the panel's spring has finished. OnDragFinished normally has the new index stored by
// then, so the effects appear on the squad now in the centre.
void SquadListHandler::OnRecentered()
{
    ShowEffects(m_selectedSquadFormation, true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SquadItem, "", "SquadItem")
{
    using T = game::SquadItem;
    c.Field("m_squadDataList", &T::m_squadDataList, Private | NotSerialized);
    c.Field("m_squad", &T::m_squad, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("createSquadWithIndex", &T::createSquadWithIndex, Public);
}

OBJRT_REGISTER(game::SquadListHandler, "", "SquadListHandler")
{
    using T = game::SquadListHandler;
    c.StaticField("CLIP_CELL_NUM", &T::Statics::CLIP_CELL_NUM, Public);
    c.StaticField("MAX_CELL_NUM", &T::Statics::MAX_CELL_NUM, Public);
    c.Field("m_displayCellW", &T::m_displayCellW, Public);
    c.Field("m_gapWidth", &T::m_gapWidth, Public);
    c.Field("realCellNum", &T::realCellNum, Private | NotSerialized);
    // Kept out of serialized data because createSquad takes the selection afresh from
    // PlayerSquadData.
    c.Field("m_selectedSquadFormation", &T::m_selectedSquadFormation, Private | NotSerialized);
    c.Field("m_isDragStart", &T::m_isDragStart, Private | NotSerialized);
    c.Field("m_scrollTask", &T::m_scrollTask, Private | NotSerialized);
    c.Field("m_onDragStarted", &T::m_onDragStarted, Private | NotSerialized);
    c.Field("m_onDragFinished", &T::m_onDragFinished, Private | NotSerialized);
    c.Field("m_onRecentered", &T::m_onRecentered, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("createSquad", &T::createSquad, Public);
    c.Method("OnLeftButtonClicked", &T::OnLeftButtonClicked, Public);
    c.Method("OnRightButtonClicked", &T::OnRightButtonClicked, Public);
    c.Method("ScrollCoroutine", &T::ScrollCoroutine, Private);
    c.Method("OnDragStarted", &T::OnDragStarted, Private);
    c.Method("OnDragFinished", &T::OnDragFinished, Private);
    c.Method("OnRecentered", &T::OnRecentered, Private);
}
