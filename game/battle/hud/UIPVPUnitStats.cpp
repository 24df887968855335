/*
 * Shows one side's damage figures as a list of rows, one row per entry of a damage table. The list
 * handler fixes the row spacing and decides whether the panel may be dragged. A row takes the
 * table through SetData, and InitItem then picks the entry at the row's index, fills level and
 * stars, and starts a coroutine that brings in the thumbnail. SetData therefore has to come before
 * InitItem for a row to show anything. The damage, total and highest values are kept for the owner
 * to read through the getters; the code here does not write the damage label or the slider.
 */
#include "game/battle/hud/UIPVPUnitStats.h"

#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/WaveData.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/fmt.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
}

void UIPVPUnitStatsListHandler::ctor()
{
    UIObjectList::ctor();
    // The two heights add up to the distance between rows: 130 + 10 = 140.
    m_displaySizeHeight = 130;
    m_gapSizeHeight = 10;
}

// Supplies the item size from the two height fields, so a change to them has an effect only if it
// is made before this call.
void UIPVPUnitStatsListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displaySizeHeight + m_gapSizeHeight, listType, loop);
}

void UIPVPUnitStatsListHandler::CheckScrollingEnable()
{
    // With three created rows the panel is switched off, with four it is on. A list that has not
    // been created counts as too short to drag.
    if (Ref<MXDraggablePanel> panel = GetComponent<MXDraggablePanel>())
        panel->set_enabled(m_createdItems && m_createdItems->get_Count() > 3);
}

void UIPVPUnitStatsItemHandler::ctor()
{
    UIObjectListItem::ctor();
    // An empty table lets PopulateDataToIndex run before any data has arrived: it finds no entry
    // and returns.
    m_unitDamageData = objrt::New<DamageTable>();
}

void UIPVPUnitStatsItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                         int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    m_currentIndex = index;
    get_gameObject()->set_name(objrt::fmt::ToString(index));
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // Comes last, as it reads the table SetData stored and touches the widgets of a row the base
    // class has already set up.
    PopulateDataToIndex(index);
}

// Clears the old values first, so null or short data leaves the row without a table and
// PopulateDataToIndex then returns at once. Damages of 120, 300 and 80 give a highest value of
// 300; the total is taken from element 1 and is not summed here.
void UIPVPUnitStatsItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    m_unitDamageData = nullptr;
    m_totalDamage = 0;
    m_highestDamageDealt = 0;
    if (!data || data->Length() < 2)
        return;
    m_unitDamageData = (*data)[0].As<DamageTable>();
    Ref<System::Object> total = (*data)[1];
    // The boxed type is checked before unboxing; a value of another type leaves the total at 0.
    if (total && total->klass() == objrt::ClassOf<int32_t>())
        m_totalDamage = objrt::Unbox<int32_t>(total);
    if (m_unitDamageData)
        for (const auto& entry : *m_unitDamageData)
            if (entry.value > m_highestDamageDealt)
                m_highestDamageDealt = entry.value;
}

void UIPVPUnitStatsItemHandler::UpdateItem(int32_t index)
{
    m_currentIndex = index;
    get_gameObject()->set_name(objrt::fmt::ToString(index));
}

// Fills the row from the entry at cellIndex, counted in the table's enumeration order, so index 2
// means the third entry met. An index past the end, or a record without a unit, returns before any
// widget is touched and leaves m_damageDealt as it was.
void UIPVPUnitStatsItemHandler::PopulateDataToIndex(int32_t cellIndex)
{
    if (!m_unitDamageData || cellIndex < 0)
        return;
    int32_t k = 0;
    Ref<UnitData> record = nullptr;
    int32_t damage = 0;
    for (const auto& entry : *m_unitDamageData)
        if (k++ == cellIndex)
        {
            record = entry.key;
            damage = entry.value;
            break;
        }
    Ref<Unit> unit = record ? record->get_unit() : nullptr;
    if (!unit)
        return;
    // Hidden until LoadUnitThumbnail shows it again, so a previous unit's picture is not seen
    // while the new one loads.
    if (Alive(m_unitIconTexture))
        m_unitIconTexture->get_gameObject()->SetActive(false);
    if (Alive(m_levelLabel))
        m_levelLabel->set_text(objrt::fmt::ToString(unit->GetCurrentLevel()));
    if (Alive(m_unitStarControl))
        m_unitStarControl->SetRarity(unit->GetRarity(), true);
    StartCoroutine(Ref<System::Collections::IEnumerator>(LoadUnitThumbnail(unit->unit_id)));
    m_damageDealt = damage;
}

objrt::Coro UIPVPUnitStatsItemHandler::LoadUnitThumbnail(uint32_t unitId)
{
    // Holds a reference in the coroutine's frame, so the row object stays referenced while the
    // flow is suspended.
    Ref<UIPVPUnitStatsItemHandler> self(this);
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    // A thumbnail that is already loaded skips the wait, and so does a missing service or a task
    // that could not be started; the flow then goes straight to the icon.
    if (assets && !assets->getAsset(unitId, UNIT_ASSET_TYPE::THUMB))
        if (Ref<UlviBase::Task> load = VantaExtensions::CoroutineExtensions::StartTask(
                this, assets->loadSingleUnitFlow(unitId, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB))))
            co_yield load->get_UntilDone();
    // Tested after the wait, since the row's widget may have been destroyed in the meantime.
    if (!Alive(m_unitIconTexture))
        co_return;
    m_unitIconTexture->get_gameObject()->SetActive(true);
    MorvaCommon::SetUnitIconTexture(m_unitIconTexture, unitId, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPUnitStatsListHandler, "", "UIPVPUnitStatsListHandler")
{
    using T = game::UIPVPUnitStatsListHandler;
    c.Field("m_displaySizeHeight", &T::m_displaySizeHeight, Public);
    c.Field("m_gapSizeHeight", &T::m_gapSizeHeight, Public);
    c.Ctor(&T::ctor);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("GetAllMenuItems", &T::GetAllMenuItems, Public);
    c.Method("CheckScrollingEnable", &T::CheckScrollingEnable, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public | Virtual);
}

OBJRT_REGISTER(game::UIPVPUnitStatsItemHandler, "", "UIPVPUnitStatsItemHandler")
{
    using T = game::UIPVPUnitStatsItemHandler;
    c.Field("m_damageDealtLabel", &T::m_damageDealtLabel, Public);
    c.Field("m_levelLabel", &T::m_levelLabel, Public);
    c.Field("m_unitIconTexture", &T::m_unitIconTexture, Public);
    c.Field("m_sliderBar", &T::m_sliderBar, Public);
    c.Field("m_unitStarControl", &T::m_unitStarControl, Public);
    c.Field("m_unitDamageData", &T::m_unitDamageData, Private | NotSerialized);
    c.Field("m_damageDealt", &T::m_damageDealt, Private | NotSerialized);
    c.Field("m_totalDamage", &T::m_totalDamage, Private | NotSerialized);
    c.Field("m_highestDamageDealt", &T::m_highestDamageDealt, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateDataToIndex", &T::PopulateDataToIndex, Public);
    c.Method("LoadUnitThumbnail", &T::LoadUnitThumbnail, Private);
    // These properties have no setter: the owner reads the values and drives the label and slider
    // objects it gets, but cannot replace them.
    c.Property("GetDamageLabel", &T::get_GetDamageLabel, nullptr, Public);
    c.Property("GetDamageDealtValue", &T::get_GetDamageDealtValue, nullptr, Public);
    c.Property("GetSlider", &T::get_GetSlider, nullptr, Public);
    c.Property("GetTotalDamageValue", &T::get_GetTotalDamageValue, nullptr, Public);
    c.Property("GetHighestDamageDealt", &T::get_GetHighestDamageDealt, nullptr, Public);
}
