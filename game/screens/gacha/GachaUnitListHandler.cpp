/*
 * Holds two separate pieces of summon UI: a recycled vertical list of units and a panel of result
 * icons. The list wraps its units in a one-slot data array; each row unpacks that slot in SetData
 * and then picks its unit by index when it is initialised or updated. A row therefore needs its
 * data before its index. The result panel works without the list: it pairs texture slots with
 * items by position and, on closing, raises a static event.
 */
#include "game/screens/gacha/GachaUnitListHandler.h"

#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/GachaRecords.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

// The base constructor runs first so that the layout values set here are the ones that remain: one
// unit per row, with gaps of 100.
void GachaUnitListHandler::ctor()
{
    MultiDimensionList::ctor();
    m_heightGap = 100;
    m_widthGap = 100;
    m_numItemPerRow = 1;
    m_visibleRow = 1;
}

// The data is set before CreateList, so it is already in place when rows are built. A null list
// counts as zero units.
void GachaUnitListHandler::InitListWithUnitList(Ref<Units> unitList)
{
    m_unitList = unitList;
    SetDefaultValues();
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(1);
    (*data)[0] = unitList;
    SetData(data);
    const int32_t count = unitList ? unitList->get_Count() : 0;
    MultiDimensionList::CreateList(count, count, m_numItemPerRow, m_widthGap, m_heightGap, ListType::Vertical, false);
    ResetPosition();
}

// The row gets the current data before the base refresh, because setContent reads the list that
// SetData stores. An index outside the created rows, or a row without an item component, skips
// that step but still reaches the base call.
void GachaUnitListHandler::RefreshListContent(int32_t index)
{
    if (m_createdItems && index >= 0 && index < m_createdItems->get_Count())
        if (Ref<VE::GameObject> row = m_createdItems->get_Item(index); VE::Object::op_Implicit(row))
            if (Ref<MultiDimensionListItem> item = row->GetComponent<MultiDimensionListItem>();
                VE::Object::op_Implicit(item))
                item->SetData(m_data);
    MultiDimensionList::RefreshListContent(index);
}

void GachaUnitListItem::ctor()
{
    MultiDimensionListItem::ctor();
    m_newUnitList = objrt::New<Units>();
}

// Null data keeps the list the row already had, whereas an empty array clears it, after which
// setContent does nothing.
void GachaUnitListItem::SetData(Ref<ListRecycling::Data> data)
{
    if (!data)
        return;
    m_unitList = data->Length() > 0 ? (*data)[0].As<Units>() : nullptr;
}

// The unit is chosen before the base sets the row up, so m_thisUnit is current while the base code
// runs; UpdateItem keeps the same order.
void GachaUnitListItem::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                 int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType, bool loop)
{
    setContent(index);
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
}

void GachaUnitListItem::UpdateItem(int32_t index)
{
    setContent(index);
    MultiDimensionListItem::UpdateItem(index);
}

// An index outside the list leaves the previous unit in place. With three units, 0 to 2 are
// accepted, while -1 and 3 change nothing.
void GachaUnitListItem::setContent(int32_t index)
{
    if (!m_unitList || index < 0 || index >= m_unitList->get_Count())
        return;
    m_thisUnit = m_unitList->get_Item(index);
    if (VE::Object::op_Implicit(m_labelNew))
        m_labelNew->get_gameObject()->SetActive(false);
}

// Slot i always stands for item i, and a dead slot does not shift the rest. With five slots and
// three items, slots 3 and 4 are disabled; with more items than slots, the surplus is not shown.
void UIGachaResult::Init(Ref<Items> items)
{
    const int32_t count = items ? items->get_Count() : 0;
    for (int32_t i = 0; m_textureList && i < m_textureList->Length(); ++i)
    {
        Ref<UITexture> slot = (*m_textureList)[i];
        if (!VE::Object::op_Implicit(slot))
            continue;
        if (i < count)
        {
            Ref<GachaItem> item = items->get_Item(i);
            // Only items of type 1 have their ID used as a unit ID for the icon. The icon is set
            // by a coroutine, so it may appear after Init has returned.
            if (item && item->get_Type() == 1)
                VantaExtensions::CoroutineExtensions::StartTask(
                    this, MorvaCommon::SetUnitIconTextureCoroutine(slot, static_cast<uint32_t>(item->get_ID())));
        }
        else
            slot->set_enabled(false);
    }
}

// Closes two popups from the top of the stack, so the one beneath goes too. The event comes last,
// after both close requests.
void UIGachaResult::OnCloseBtnClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    popups->CloseTopestPopup(true);
    popups->CloseTopestPopup(true);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnGachaResultCloseEvent,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaUnitListHandler, "", "GachaUnitListHandler")
{
    using T = game::GachaUnitListHandler;
    c.Field("m_unitList", &T::m_unitList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitListWithUnitList", &T::InitListWithUnitList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
}

OBJRT_REGISTER(game::GachaUnitListItem, "", "GachaUnitListItem")
{
    using T = game::GachaUnitListItem;
    c.Field("m_textureIcon", &T::m_textureIcon, Public);
    c.Field("m_labelNew", &T::m_labelNew, Public);
    c.Field("m_unitList", &T::m_unitList, Private | NotSerialized);
    c.Field("m_newUnitList", &T::m_newUnitList, Private | NotSerialized);
    c.Field("m_thisUnit", &T::m_thisUnit, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public | Virtual);
    // The cast spells out the full nine-parameter signature, so that exactly this InitItem is
    // registered even if the name has other overloads.
    c.Method("InitItem",
             static_cast<void (T::*)(T::Vector3, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, game::ListType,
                                     bool)>(&T::InitItem),
             Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("setContent", &T::setContent, Private);
}

OBJRT_REGISTER(game::UIGachaResult, "", "UIGachaResult")
{
    using T = game::UIGachaResult;
    c.StaticField("OnGachaResultCloseEvent", &T::Statics::OnGachaResultCloseEvent, Public);
    c.Field("m_textureList", &T::m_textureList, Public);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("OnCloseBtnClicked", &T::OnCloseBtnClicked, Public);
}
