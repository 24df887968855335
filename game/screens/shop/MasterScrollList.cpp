/*
 * Lays records out as a grid of columns cloned from a prefab. NetworkCreateList gathers the
 * records in m_objectList and sizes the grid from their count, and CreateVisualUnitTable clones
 * the columns into m_displayList. PopulateDisplayList is a separate step that hands the records to
 * the column lists, so it has to follow the build. Both lists only grow during a build; OnDisable
 * empties them and destroys the columns, and RefreshList uses it that way before building again
 * from the player's units.
 */
#include "game/screens/shop/MasterScrollList.h"

#include "api/Transform.h"
#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/lists/DList.h"
#include "objrt/interfaces.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Vector3;

namespace
{
// Shared by the DList of each column, so that rows line up across the table.
constexpr int32_t kCellSize = 110;
}

void MasterScrollListImpl::ctor()
{
    VE::RiziBehaviour::ctor();
    m_gap = 120.0f;
    // Both lists are created here because the clearing, building and filling methods use them
    // without a null test.
    m_objectList = objrt::New<Records>();
    m_displayList = objrt::New<Columns>();
}

void MasterScrollListImpl::Init()
{
    // This collects the panels under the object at the moment of the call, so Init has to run
    // again before Pressed and Dragged can reach panels added later.
    m_cmp = get_gameObject()->GetComponentsInChildren<MXDraggablePanel>();
}

void MasterScrollListImpl::OnDisable()
{
    m_objectList->Clear();
    // The column objects go before the list naming them is cleared, otherwise the clones would
    // stay in the scene with nothing left to find them by. An entry can be null when a clone had
    // no DList.
    for (int32_t i = 0; i < m_displayList->get_Count(); ++i)
        if (Ref<DList> column = m_displayList->get_Item(i); Alive(column))
            VE::Object::Destroy(column->get_gameObject());
    m_displayList->Clear();
}

void MasterScrollListImpl::NetworkCreateList(Ref<System::Object> genericTable)
{
    // A null argument or an object that is not a dictionary adds nothing, and the table is then
    // sized from what m_objectList already holds.
    Ref<System::Collections::IDictionary> table = genericTable.As<System::Collections::IDictionary>();
    if (table)
    {
        Ref<System::Collections::IEnumerator> values = table->IDictionary_get_Values()->GetEnumerator();
        while (values->MoveNext())
            m_objectList->Add(values->get_Current());
    }
    BuildTableFor(m_objectList->get_Count(), false);
}

bool MasterScrollListImpl::ColumnsUsable()
{
    // BuildTableFor divides by m_maxCols, so a value of zero has to be stopped here.
    if (m_maxCols >= 1)
        return true;
    D::Error(String::NewUtf8("m_maxCols must be at least 1."), false);
    return false;
}

void MasterScrollListImpl::BuildTableFor(int32_t n, bool lastRowPartial)
{
    if (!ColumnsUsable())
        return;
    // With 7 records and m_maxCols 3 the table gets 3 columns of 7 / 3 + 1 = 3 rows; if the last
    // row is partial, the last full column is 7 % 3 - 1 = 0. Two records make a single row of two
    // columns, and no records make no columns.
    if (n > m_maxCols)
        CreateVisualUnitTable(m_maxCols, n / m_maxCols + 1, lastRowPartial ? n % m_maxCols - 1 : -1);
    else
        CreateVisualUnitTable(n, 1, -1);
}

void MasterScrollListImpl::CreateVisualUnitTable(int32_t col, int32_t row, int32_t maxColIndex)
{
    const Vector3 origin = Alive(m_startPoint) ? m_startPoint->get_transform()->get_localPosition() : Vector3::get_zero();
    // -1 is the mark for all columns being full, so only values below it are refused.
    if (maxColIndex < -1)
    {
        D::Error(String::NewUtf8("maxColIndex cannot be a negative value."), false);
        return;
    }
    for (int32_t k = 0; k < col; ++k)
    {
        // For 7 records in 3 columns, row is 3 and maxColIndex 0: column 0 holds 3 records and
        // columns 1 and 2 hold 2 each.
        const int32_t real = (maxColIndex == -1 || k <= maxColIndex) ? row : row - 1;
        Ref<VE::GameObject> go = VE::Object::Instantiate(m_colList.As<VE::Object>()).As<VE::GameObject>();
        if (!Alive(go))
            continue;
        go->set_name(String::NewUtf8(std::to_string(k)));
        Ref<VE::Transform> t = go->get_transform();
        // The parent is set first because the position and scale below are relative to it.
        t->set_parent(get_transform());
        t->set_localPosition(origin + Vector3(m_gap * static_cast<float>(k), 0.0f, -3.0f));
        t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        go->SetActive(true);
        // The constraint is read back from the placed transform, so this has to stay after the
        // position is set.
        if (Ref<ColomnScrollDraggableMenu> menu = go->GetComponent<ColomnScrollDraggableMenu>(); Alive(menu))
            menu->set_Constraint(t->get_localPosition());
        Ref<DList> list = go->GetComponent<DList>();
        if (Alive(list))
            list->CreateList(row, real, kCellSize, ListType::Vertical, false);
        // A clone without a DList still takes its place, so the columns after it keep their index.
        m_displayList->Add(list);
    }
}

void MasterScrollListImpl::PopulateDisplayList()
{
    // The loop below divides by m_maxCols, so a count below 1 leaves the table unfilled.
    if (m_maxCols < 1)
        return;
    // With m_maxCols 3, record 7 goes to column 1, row 2. Records whose column was not built or
    // has no live DList are passed over.
    for (int32_t i = 0; i < m_objectList->get_Count(); ++i)
    {
        const int32_t column = i % m_maxCols;
        if (column >= m_displayList->get_Count())
            continue;
        Ref<DList> list = m_displayList->get_Item(column);
        if (!Alive(list))
            continue;
        // A slot takes its data as an array, so the single record is wrapped in one of length 1.
        Ref<MXList::Data> data = MXList::Data::New(1);
        (*data)[0] = m_objectList->get_Item(i);
        list->SetitemData(i / m_maxCols, data);
    }
}

void MasterScrollListImpl::RefreshList()
{
    // The class name in the call runs this version even when a derived class overrides OnDisable.
    // Clearing comes first because NetworkCreateList appends, so old records would otherwise be
    // listed again.
    MasterScrollListImpl::OnDisable();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    NetworkCreateList(player ? player->GetAllUnits().As<System::Object>() : Ref<System::Object>(nullptr));
}

void MasterScrollListImpl::Pressed(bool pressed)
{
    // m_cmp is null until Init has run, and input arriving before that is dropped.
    if (!get_enabled() || !m_cmp)
        return;
    for (int32_t i = 0; i < m_cmp->Length(); ++i)
        if (Ref<MXDraggablePanel> panel = (*m_cmp)[i]; Alive(panel))
            panel->Press(pressed);
}

void MasterScrollListImpl::Dragged(VE::Vector2 delta)
{
    if (!get_enabled() || !m_cmp)
        return;
    for (int32_t i = 0; i < m_cmp->Length(); ++i)
        if (Ref<MXDraggablePanel> panel = (*m_cmp)[i]; Alive(panel))
            panel->Drag(delta);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::MasterScrollListImpl, "", "MasterScrollList`1")
{
    using T = game::MasterScrollListImpl;
    c.GenericDefinition(1);
    c.Field("m_colList", &T::m_colList, Public);
    c.Field("m_startPoint", &T::m_startPoint, Public);
    c.Field("m_maxCols", &T::m_maxCols, Public);
    c.Field("m_maxVisibleRows", &T::m_maxVisibleRows, Public);
    c.Field("m_gap", &T::m_gap, Public);
    c.Field("m_cmp", &T::m_cmp, Public);
    // Both lists hold run-time state made by the constructor and filled by a build, so they are
    // kept out of serialization.
    c.Field("m_objectList", &T::m_objectList, Family | NotSerialized);
    c.Field("m_displayList", &T::m_displayList, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Family);
    c.Method("OnDisable", &T::OnDisable, Family);
    c.Method("Init", &T::Init, Family);
    c.Method("PopulateDisplayList", &T::PopulateDisplayList, Family);
    c.Method("NetworkCreateList", &T::NetworkCreateList, Family);
    c.Method("RefreshList", &T::RefreshList, Public);
    c.Method("Pressed", &T::Pressed, Public);
    c.Method("Dragged", &T::Dragged, Public);
    c.Method("CreateVisualUnitTable", &T::CreateVisualUnitTable, Family);
}
