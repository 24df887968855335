/*
 * Fills the home screen's unit list from a single squad. createListWithData keeps the first squad
 * and passes it to the base class as a one-entry data list; InitializeList makes or reuses an item
 * per index and has RefreshListContent hand it its unit. PlaySpecialAnimation finds its item by
 * the same index, so m_createdItems ties these steps together.
 */
#include "game/screens/home/MainScreenUnitListHandler.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/data/player/WaveData.h"
#include "game/ui/Extensions.h"
#include "objrt/box.h"
#include "objrt/fmt.h"

#include <algorithm>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
}

void MainScreenUnitListHandler::createListWithData(Ref<objrt::Array<Ref<Squad>>> squads)
{
    // A null or empty array leaves m_squad null, yet the data list below still gets its one entry,
    // holding null.
    m_squad = squads && squads->Length() > 0 ? (*squads)[0] : nullptr;
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(1);
    (*data)[0] = m_squad;
    UnitListHandler::createListWithData(data);
}

void MainScreenUnitListHandler::InitializeList(int32_t count, int32_t)
{
    // Counts the indices that really got an item. If the template is gone the loop stops early:
    // with count 5 and three live items, placed ends at 3, items from 3 on are switched off and
    // m_createdItemCnt is capped at 3.
    int32_t placed = 0;
    for (int32_t i = 0; i < count; ++i, ++placed)
    {
        SwitchItemTemplate(m_listItemTemplate, i);
        Ref<VE::GameObject> item = ListRecycling::At(m_createdItems, i);
        if (!Alive(item))
        {
            if (!Alive(m_listItemTemplate))
                break;
            item = VE::Object::Instantiate(m_listItemTemplate).As<VE::GameObject>();
            m_createdItems->Add(item);
        }
        Ref<VE::Transform> t = item->get_transform();
        // The parent comes first because the position and scale set below are local, so they are
        // measured from it.
        t->set_parent(get_transform());
        // An index without a live anchor falls back to the origin: with three anchors, item 3
        // stands at (0, 0, 0).
        Ref<VE::GameObject> anchor = m_unitPositionArr && i < m_unitPositionArr->Length() ? (*m_unitPositionArr)[i] : nullptr;
        t->set_localPosition(Alive(anchor) ? anchor->get_transform()->get_localPosition() : VE::Vector3(0, 0, 0));
        t->set_localScale(VE::Vector3(1, 1, 1));
        item->SetActive(true);
        item->set_name(objrt::fmt::ToString(i));
        RefreshListContent(i);
    }
    ListRecycling::DeactivateFrom(m_createdItems, placed);
    m_createdItemCnt = std::min(m_createdItemCnt, placed);
}

void MainScreenUnitListHandler::RefreshListContent(int32_t index)
{
    Ref<Squad> squad = SquadOfData();
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    Ref<UnitItem> item = Alive(go) ? go->GetComponent<UnitItem>() : nullptr;
    if (!squad || !Alive(item))
        return;
    m_unitIds = squad->m_unitIDs;
    m_units = squad->m_units;
    m_leaderId = squad->m_leadeId;
    // Past the squad's units an item stands empty.
    const bool inSquad = m_units && index < m_units->Length();
    const int32_t unitId = inSquad && m_unitIds && index < m_unitIds->Length() ? (*m_unitIds)[index] : 0;
    Ref<ListRecycling::Data> entry = ListRecycling::Data::New(2);
    (*entry)[0] = objrt::Box(unitId);
    (*entry)[1] = inSquad ? (*m_units)[index] : nullptr;
    item->SetData(entry);
    // Without the zero test, a leader id of 0 would match a unit whose id is missing, since that
    // also reads 0.
    item->setLeaderUnit(inSquad && m_leaderId != 0 && unitId == m_leaderId);
    item->InitItem(m_startPos, index, m_createdItemCnt, m_dataCount, m_size, m_listType, m_loop);
}

// A null squad or unit array gives 0; slots holding A, null, B give 2.
int32_t MainScreenUnitListHandler::get_CurrentSquadSize()
{
    int32_t size = 0;
    for (int32_t i = 0; m_squad && m_squad->m_units && i < m_squad->m_units->Length(); ++i)
        size += (*m_squad->m_units)[i] ? 1 : 0;
    return size;
}

objrt::Coro MainScreenUnitListHandler::PlaySpecialAnimation(int32_t index)
{
    // Both fields change before the lookup, so a call for an index with no live item still counts.
    ++m_specialAnimations;
    m_lastAnimated = index;
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    Ref<UnitItem> item = Alive(go) ? go->GetComponent<UnitItem>() : nullptr;
    if (!Alive(item))
        co_return;
    // The item's animation runs as a task started on the item; this coroutine waits here until
    // that task is done.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(item, item->PlaySpecialAnimation())->get_UntilDone();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MainScreenUnitListHandler, "", "MainScreenUnitListHandler")
{
    using T = game::MainScreenUnitListHandler;
    c.Field("m_unitPositionArr", &T::m_unitPositionArr, Public);
    c.Field("m_squad", &T::m_squad, Private | NotSerialized);
    c.Field("m_specialAnimations", &T::m_specialAnimations, Private | NotSerialized);
    c.Field("m_lastAnimated", &T::m_lastAnimated, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("createListWithData", &T::createListWithData, Public);
    c.Method("InitializeList", &T::InitializeList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public);
    c.Property("CurrentSquadSize", &T::get_CurrentSquadSize, nullptr, Public);
    c.Method("PlaySpecialAnimation", &T::PlaySpecialAnimation, Public);
}
