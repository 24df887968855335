/*
 * Shows squads as pages of unit slots and turns taps and drops of units into events for whoever
 * owns the squad data. SquadListDragHandler picks the page, fills it through SetData and InitItem,
 * and moves the list to it; SquadItemHandler draws one squad into its slots and supplies their
 * positions. Drops are matched to the nearest slot of the current page and count only within a
 * fixed reach. A tapped unit can fly to the first empty slot, and a tween flag blocks further taps
 * until the flight's completion callback clears it. Handlers are attached to static events in
 * OnEnable and must come off in OnDisable.
 */
#include "game/screens/battle/SquadListDragHandler.h"

#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/PlayerSquadData.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/battle/BattleConfirmSquadUnitItem.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/screens/party/UnitSelectListHandler.h"
#include "game/screens/units/UnitThumbnailPopupHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tween/HashTween.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif
#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const std::string& text) { return String::NewUtf8(text); }
// Gives null for a missing or destroyed slot as well as for one without the component, so callers
// need a single Alive check on the result.
Ref<BattleConfirmSquadUnitItem> SlotItem(const Ref<VE::GameObject>& slot)
{
    return Alive(slot) ? slot->GetComponent<BattleConfirmSquadUnitItem>() : nullptr;
}
// Finds the open thumbnail popup's layer by its key in the popup service; null means that there is
// no such live layer.
Ref<VE::GameObject> ThumbnailLayer()
{
    PopupService::GameObjectRef layer;
    Ref<PopupService> popups = Popups();
    if (popups->m_layerMap && popups->m_layerMap->TryGetValue(Text("UnitThumbnailPopup"), layer) && Alive(layer))
        return layer;
    return nullptr;
}
// Wraps a string as a plain object, because the tween hash takes its names and values as one mixed
// list of objects.
Ref<System::Object> Key(const char* name) { return Ref<System::Object>(String::NewUtf8(name)); }
}

// ---- a page

void SquadItemHandler::ctor()
{
    UIObjectListItem::ctor();
    m_squadUnitList = objrt::New<Slots>();
}

void SquadItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // Null or empty data leaves the page on the squads it already had.
    if (!data || data->Length() < 1)
        return;
    m_squadData = (*data)[0].As<PlayerSquadData>();
    m_squadList = Alive(m_squadData) ? m_squadData->get_playerSquadList() : nullptr;
    // The second entry is optional: when it is absent or null the page counts as not PVP.
    m_isPVP = data->Length() > 1 && (*data)[1] && objrt::Unbox<bool>((*data)[1]);
}

void SquadItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                                int32_t itemSize, ListType listType, bool loop)
{
    // Laid out again: the kept positions may no longer hold.
    m_slotPositions = nullptr;
    m_dataIndex = m_currentIndex = index;
    get_gameObject()->set_name(Text(std::to_string(index)));
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // Filled last, after the base has laid the item out. The squads come from SetData, which
    // therefore has to run before this.
    PopulateSquadData(index);
}

// Points an existing page at another squad. Unlike InitItem it does not call the base, so the page
// is not laid out again.
void SquadItemHandler::UpdateItem(int32_t index)
{
    m_slotPositions = nullptr;
    m_dataIndex = m_currentIndex = index;
    get_gameObject()->set_name(Text(std::to_string(index)));
    PopulateSquadData(index);
}

// Draws squad number index into the slots, showing units and emptying slots whose entry is null.
// With an index out of range, or a squad without a unit array, the slots stay as they were.
void SquadItemHandler::PopulateSquadData(int32_t index)
{
    if (!m_squadList || index < 0 || index >= m_squadList->get_Count())
        return;
    m_currentSquadIndex = index;
    Ref<Squad> squad = m_squadList->get_Item(index);
    Ref<Squad::Units> units = squad ? squad->get_units() : nullptr;
    for (int32_t i = 0; units && i < units->Length(); ++i)
        if (Ref<Unit> unit = (*units)[i])
            SetUnitData(i, unit);
        else
            HideUnitData(i);
}

// Puts a unit into a slot and refreshes what depends on it: icon, stars, level thumbnail,
// promotion mark and level. Each widget is optional and skipped when not alive, but without the
// slot's item component nothing is drawn.
void SquadItemHandler::SetUnitData(int32_t slot, Ref<Unit> unit)
{
    if (slot < 0 || slot >= m_squadUnitList->get_Count())
    {
        D::Error(Text("Index exceed squad unit count"), false);
        return;
    }
    Ref<VE::GameObject> slotObject = m_squadUnitList->get_Item(slot);
    Ref<BattleConfirmSquadUnitItem> item = SlotItem(slotObject);
    if (!Alive(item) || !unit)
        return;
    // Runs alongside the rest: the icon is also set directly below, and the coroutine sets it
    // again once the thumbnail asset has been dealt with.
    if (Alive(item->m_unitIcon))
        VantaExtensions::CoroutineExtensions::StartTask(
            this, Ref<System::Collections::IEnumerator>(LoadUnitThumbnail(unit->unit_id, item->m_unitIcon)));
    // The name holds slot and unit ID, for example "2 DBID: 871" for unit 871 in slot 2.
    slotObject->set_name(Text(std::to_string(slot) + " DBID: " + std::to_string(unit->get_ID())));
    item->m_unitData = unit;
    item->m_dataIndex = slot;
    item->ShowUnitItem(true);
    if (Ref<UnitRarityControlNew> stars = slotObject->GetComponentInChildren<UnitRarityControlNew>(); Alive(stars))
        stars->SetRarity(unit->GetRarity(), true);
    if (Alive(item->m_unitIcon))
        MorvaCommon::SetUnitIconTexture(item->m_unitIcon, unit->unit_id, false);
    if (Alive(item->m_levelThumbnail))
        MorvaCommon::SetUnitLevelThumb(item->m_levelThumbnail, unit->unit_id);
    // The label shows rank minus one behind the rank's colour code: rank 3 reads "+2", and rank 1
    // or lower is blank. The background below uses the same limit, so the two appear together.
    if (Alive(item->m_promotionLabel))
        item->m_promotionLabel->set_text(
            unit->rank >= 2 ? Text(objrt::ToUtf8(unit->GetPromoRankColor()) + "+" + std::to_string(unit->rank - 1))
                            : String::Empty());
    if (Alive(item->m_promotionBG))
        item->m_promotionBG->SetActive(unit->rank > 1);
    if (Alive(item->m_lvlLabel))
    {
        item->m_lvlLabel->set_text(Text(std::to_string(unit->GetCurrentLevel())));
        GeneralExtensions::ConstraintSize(item->m_lvlLabel, 0, 0);
    }
}

// Turns a slot into an empty one that can still be used: it keeps its slot number and shows the
// plus button.
void SquadItemHandler::HideUnitData(int32_t slot)
{
    if (slot < 0 || slot >= m_squadUnitList->get_Count())
        return;
    Ref<BattleConfirmSquadUnitItem> item = SlotItem(m_squadUnitList->get_Item(slot));
    if (!Alive(item))
        return;
    // Set for empty slots too, so that the item knows which slot it stands for without a unit.
    item->m_dataIndex = slot;
    item->ShowUnitItem(false);
    // Done after ShowUnitItem(false), so the button ends up visible whatever that call did to it.
    if (Alive(item->m_plusButton))
        item->m_plusButton->SetActive(true);
    if (Alive(item->m_maxedUnitLabel))
        item->m_maxedUnitLabel->get_gameObject()->SetActive(false);
}

void SquadItemHandler::UpdateUnitItem(int32_t slot)
{
    if (!m_squadList || m_squadList->get_Count() == 0)
        return;
    Ref<Squad> first = m_squadList->get_Item(0);
    Ref<Squad::Units> units = first ? first->get_units() : nullptr;
    Ref<Unit> unit = units && slot >= 0 && slot < units->Length() ? (*units)[slot] : nullptr;
    if (unit)
        SetUnitData(slot, unit);
    else
        HideUnitData(slot);
}

// Null for a number out of range, so callers may pass an unchecked slot but must check the result.
SquadItemHandler::GO SquadItemHandler::GetUnitItemByIndex(int32_t slot)
{
    return slot >= 0 && slot < m_squadUnitList->get_Count() ? m_squadUnitList->get_Item(slot) : nullptr;
}

// Returns the lowest empty slot, or -1 if there is none. With units in slots 0, 1 and 3 it returns
// 2. Slots without a live item component are passed over and never offered.
int32_t SquadItemHandler::GetNextEmptySlot()
{
    for (int32_t i = 0; i < m_squadUnitList->get_Count(); ++i)
        if (Ref<BattleConfirmSquadUnitItem> item = SlotItem(m_squadUnitList->get_Item(i)); Alive(item) && item->IsEmpty())
            return i;
    return -1;
}

// True from five filled slots on. The limit is fixed here and does not follow the length of the
// slot list; slots without a live item are not counted.
bool SquadItemHandler::IsSquadMaxed()
{
    int32_t filled = 0;
    for (Ref<VE::GameObject> slot : *m_squadUnitList)
        if (Ref<BattleConfirmSquadUnitItem> item = SlotItem(slot); Alive(item) && !item->IsEmpty())
            ++filled;
    return filled > 4;
}

// Coroutine that fetches a unit's thumbnail if needed and then puts it on the given texture.
objrt::Coro SquadItemHandler::LoadUnitThumbnail(uint32_t unitId, Ref<UITexture> texture)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    // An asset already at hand skips the wait, so the texture is then set without yielding.
    if (!Alive(assets->getAsset(unitId, UNIT_ASSET_TYPE::THUMB)))
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
                      this, Ref<System::Collections::IEnumerator>(
                                assets->loadSingleUnitFlow(unitId, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB))))
                      ->get_UntilDone();
    // The widget may have been destroyed while the asset was loading.
    if (!Alive(texture))
        co_return;
    MorvaCommon::SetUnitIconTexture(texture, unitId, true);
    texture->get_transform()->set_localScale(VE::Vector3(115, 115, 1));
}

// Copies the slots' world positions into blocks for the search in NearestSlot. A block holds
// kSlotLanes x values, then as many y values, then the z values. With four lanes, slot 5 lies in
// block 5 / 4 = 1, lane 5 % 4 = 1; its y is four floats after its x and its z eight after.
void SquadItemHandler::TakeSlotPositions()
{
    const int32_t count = m_squadUnitList->get_Count();
    // Rounded up so that a partly used block counts whole: with four lanes, five slots give (5 +
    // 3) / 4 = 2 blocks.
    const int32_t blocks = (count + kSlotLanes - 1) / kSlotLanes;
    // The array is kept while its size still fits and only its contents are rewritten, so repeated
    // drops do not allocate.
    if (!m_slotPositions || m_slotPositions->Length() != blocks * kSlotBlockFloats)
        m_slotPositions = objrt::Array<float>::New(blocks * kSlotBlockFloats);
    m_slotPositionCount = count;
    float* lanes = m_slotPositions->Data();
    // NaN fails every "less than" test, so such a lane can never win as the nearest slot.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t i = 0; i < blocks * kSlotLanes; ++i)
    {
        // A missing slot is kept as a position no drop is near, as are the lanes past the last.
        VE::Vector3 at(nan, nan, nan);
        if (i < count)
            if (Ref<VE::GameObject> slot = m_squadUnitList->get_Item(i); Alive(slot))
                at = slot->get_transform()->get_position();
        // Address of this slot's x: whole blocks first, then the lane within the block.
        float* lane = lanes + (i / kSlotLanes) * kSlotBlockFloats + i % kSlotLanes;
        lane[0] = at.x;
        lane[kSlotLanes] = at.y;
        lane[2 * kSlotLanes] = at.z;
    }
}

// Reads the positions afresh on every call, so they match where the page is now, even after the
// list has moved. The reference is to the page's own array, which the next call overwrites.
const Ref<objrt::Array<float>>& SquadItemHandler::SlotPositions()
{
    TakeSlotPositions();
    return m_slotPositions;
}

// ---- the list

void SquadListDragHandler::ctor()
{
    m_vectorPositionList = objrt::New<Positions>();
    UIObjectList::ctor();
}

void SquadListDragHandler::Awake()
{
    UIObjectList::Awake();
    // The list's resting place for page 0, taken before any page change moves it;
    // DoInstantSpringEffect measures from here.
    m_originalPosition = get_transform()->get_localPosition();
    // The step for one page: a display width to the left, so that higher page numbers bring later
    // pages into view.
    m_squadDragVector = VE::Vector3(-static_cast<float>(m_displayWidthSize), 0, 0);
}

void SquadListDragHandler::OnEnable()
{
    using Self = SquadListDragHandler;
    // The delegates are created once and kept, so that OnDisable can remove the very ones that
    // were added, over any number of enable and disable rounds.
    if (!m_onUnitSelected)
    {
        m_onUnitSelected = objrt::NewDelegate<UlviAction>(this, &Self::OnUnitSelected);
        m_onDropUnitSelected = objrt::NewDelegate<UlviAction>(this, &Self::OnDropUnitSelected);
        m_onDropUnitToSwap = objrt::NewDelegate<UlviAction>(this, &Self::OnDropUnitToSwap);
    }
    objrt::AddHandler(UnitSelectListItem::S().OnUnitSelected, m_onUnitSelected);
    objrt::AddHandler(UnitSelectListItem::S().OnDropUnitSelected, m_onDropUnitSelected);
    objrt::AddHandler(BattleConfirmSquadUnitItem::S().OnDropUnitToSwapEvent, m_onDropUnitToSwap);
}

// Must mirror OnEnable. The events are static and outlive this object; a handler left attached
// would go on being called while the list is disabled.
void SquadListDragHandler::OnDisable()
{
    objrt::RemoveHandler(UnitSelectListItem::S().OnUnitSelected, m_onUnitSelected);
    objrt::RemoveHandler(UnitSelectListItem::S().OnDropUnitSelected, m_onDropUnitSelected);
    objrt::RemoveHandler(BattleConfirmSquadUnitItem::S().OnDropUnitToSwapEvent, m_onDropUnitToSwap);
}

void SquadListDragHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displayWidthSize + m_displayWidthGap, listType, loop);
    // Kept for ChangeSquadUI, which treats index m_maxSquadCount - 1 as the last page.
    m_maxSquadCount = createCount;
}

// Returns the selected page's handler, or null if the index is out of range or the page is gone.
// The component found is remembered per page, so repeated calls avoid GetComponent.
Ref<SquadItemHandler> SquadListDragHandler::CurrentPage()
{
    if (m_currentSelectedSquadIndex < 0 || m_currentSelectedSquadIndex >= m_createdItems->get_Count())
        return nullptr;
    Ref<VE::GameObject> page = m_createdItems->get_Item(m_currentSelectedSquadIndex);
    if (!Alive(page))
        return nullptr;
    const int32_t count = m_createdItems->get_Count();
    // A change in the number of pages drops the whole cache; the new arrays start out null and are
    // filled one page at a time.
    if (!m_pageObjects || m_pageObjects->Length() != count)
    {
        m_pageObjects = objrt::Array<GO>::New(count);
        m_pageItems = objrt::Array<Ref<SquadItemHandler>>::New(count);
    }
    // References into the arrays, so the assignments below update the cache itself.
    GO& known = (*m_pageObjects)[m_currentSelectedSquadIndex];
    Ref<SquadItemHandler>& item = (*m_pageItems)[m_currentSelectedSquadIndex];
    // The cached handler holds only for the same page object. A replaced page, a destroyed handler
    // or an entry not yet filled leads to a fresh lookup.
    if (known.Raw() != page.Raw() || !Alive(item))
    {
        known = page;
        item = page->GetComponent<SquadItemHandler>();
    }
    return item;
}

// Makes a page the current one: fills it, sets the caption and arrows, and moves the list there. A
// bad index is logged and leaves the former page selected.
void SquadListDragHandler::ChangeSquadUI(int32_t index, bool springEffect, bool slowSpring)
{
    if (index < 0 || index >= m_createdItems->get_Count())
    {
        D::Error(Text("Squad index is more than total created items!"), false);
        return;
    }
    // Has to be set before DoInstantSpringEffect, which takes the target page from this field, not
    // from an argument.
    m_currentSelectedSquadIndex = index;
    m_isSpringEffect = springEffect;
    m_isSlowSpring = slowSpring;
    RefreshListContent(index);
    if (m_isPVP)
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_squadLabel, Text(LocalizationConstant::ARENA_SQUADSETUP_TEXT),
                                                              true, nullptr);
    else if (Alive(m_squadLabel))
    {
        Ref<String> caption = SqlText::LoadSqlText(Text("SQUAD_TEXT_NO"), get_gameObject());
        // Pages are numbered from 1 for the player, so index 2 ends in "3". A caption that cannot
        // be loaded leaves just the number after a space.
        m_squadLabel->set_text(Text((caption ? objrt::ToUtf8(caption) : std::string()) + " " + std::to_string(index + 1)));
        GeneralExtensions::ConstraintSize(m_squadLabel, 0, 0);
    }
    // With three squads, index 0 shows only the right arrow, index 1 shows both and index 2 only
    // the left.
    const bool last = index == m_maxSquadCount - 1;
    if (Alive(m_leftArrowBtn))
        m_leftArrowBtn->SetActive(last || index != 0);
    if (Alive(m_rightArrowBtn))
        m_rightArrowBtn->SetActive(!last);
    DoInstantSpringEffect();
}

void SquadListDragHandler::DoInstantSpringEffect()
{
    // Computed from the resting place, not the present position, so repeated changes do not add
    // up. With a width of 800 and the list resting at x = 0, page 2 lies at x = -1600.
    const VE::Vector3 target = m_originalPosition + m_squadDragVector * static_cast<float>(m_currentSelectedSquadIndex);
    // The very high strength makes the spring arrive almost at once.
    SpringPanel::Begin(get_gameObject(), target, 10000.0f);
}

// Rebuilds one page from the list's data. Without data it returns quietly; with a bad index it
// logs an error, but the squad data reference has been renewed by then.
void SquadListDragHandler::RefreshListContent(int32_t index)
{
    if (!m_data || m_data->Length() < 1)
        return;
    m_squadData = (*m_data)[0].As<PlayerSquadData>();
    if (index < 0 || index >= m_createdItems->get_Count())
    {
        D::Error(Text("Index out of bounds!! SquadListDragHandler refresh list content!"), false);
        return;
    }
    Ref<VE::GameObject> page = m_createdItems->get_Item(index);
    if (Ref<UIObjectListItem> item = Alive(page) ? page->GetComponent<UIObjectListItem>() : nullptr; Alive(item))
    {
        // The order is the one SquadItemHandler::SetData reads: squad data first, PVP flag second.
        auto data = ListRecycling::Data::New(2);
        (*data)[0] = m_squadData;
        (*data)[1] = objrt::Box(m_isPVP);
        // SetData before InitItem, because InitItem draws the squad from what SetData stored.
        item->SetData(data);
        item->InitItem(m_startPos, m_startIndex + index, m_createdItemCnt, m_dataCount, m_size, m_listType, m_loop);
    }
    // The template is only a model for the pages, so it is kept out of sight.
    if (Alive(m_itemTemplate))
        m_itemTemplate->SetActive(false);
}

SquadListDragHandler::GO SquadListDragHandler::GetSquadUnitForIndex(int32_t slot)
{
    Ref<SquadItemHandler> page = CurrentPage();
    return Alive(page) ? page->GetUnitItemByIndex(slot) : nullptr;
}

// Switches the arrow icon on the current page's slots only; other pages keep their state.
void SquadListDragHandler::SetSwapArrows(bool shown)
{
    Ref<SquadItemHandler> page = CurrentPage();
    if (!Alive(page))
        return;
    for (Ref<VE::GameObject> slot : *page->m_squadUnitList)
        if (Ref<BattleConfirmSquadUnitItem> item = SlotItem(slot); Alive(item))
            item->SetArrowIconEnable(shown);
}

// Finds the page's slot closest to a world position and its squared distance. The index stays -1
// when there is no page or no slot has a usable position. The reach is not tested here; callers
// ask InReach.
SquadListDragHandler::Nearest SquadListDragHandler::NearestSlot(const VE::Vector3& position,
                                                                 const Ref<SquadItemHandler>& page)
{
    Nearest best;
    if (!Alive(page))
        return best;
    // Compared squared (the same order), and so is the reach. A slot
    // with no object is kept as NaN, which is never
    // nearer; nor is a slot out of float range, which no drop reaches anyway. Four
    // slots at a time: the least square first, then the first slot that has it.
    constexpr int32_t kLanes = SquadItemHandler::kSlotLanes;
    constexpr int32_t kBlock = SquadItemHandler::kSlotBlockFloats;
    const Ref<objrt::Array<float>>& positions = page->SlotPositions();
    const float* lanes = positions->Data();
    const int32_t blocks = positions->Length() / kBlock;
    // Starting value of the search. A square that overflows to infinity is not less than it and so
    // counts as no slot.
    constexpr float kNone = std::numeric_limits<float>::infinity();
#if defined(__SSE2__)
    const __m128 px = _mm_set1_ps(position.x), py = _mm_set1_ps(position.y), pz = _mm_set1_ps(position.z);
    // Gives the squared distances from the drop to the four slots of one block, one per lane.
    const auto squares = [&](int32_t block) {
        const float* at = lanes + block * kBlock;
        const __m128 dx = _mm_sub_ps(px, _mm_loadu_ps(at));
        const __m128 dy = _mm_sub_ps(py, _mm_loadu_ps(at + kLanes));
        const __m128 dz = _mm_sub_ps(pz, _mm_loadu_ps(at + 2 * kLanes));
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    };
    // minps keeps its second operand where the first is NaN.
    __m128 least = _mm_set1_ps(kNone);
    // The running minimum must stay the second operand: a NaN lane then leaves it alone, while the
    // other way round the NaN would replace it.
    for (int32_t b = 0; b < blocks; ++b)
        least = _mm_min_ps(squares(b), least);
    // Two steps spread the smallest lane to all four. From 9, 4, 7, 1 the first swaps neighbours
    // and gives 4, 4, 1, 1; the second swaps halves and gives 1, 1, 1, 1. The comparison below
    // needs the value in every lane.
    least = _mm_min_ps(least, _mm_shuffle_ps(least, least, _MM_SHUFFLE(2, 3, 0, 1)));
    least = _mm_min_ps(least, _mm_shuffle_ps(least, least, _MM_SHUFFLE(1, 0, 3, 2)));
    const float bestSquared = _mm_cvtss_f32(least);
    // Still infinity means that no slot gave a finite square.
    if (!(bestSquared < kNone))
        return best;
    // The squares are computed again by the same operations, so the least one compares exactly
    // equal. The lowest set bit is the first slot that has it: in block 1, a mask of binary 0110
    // gives 1 * 4 + 1 = 5. An empty mask is skipped, since __builtin_ctz is undefined for zero.
    for (int32_t b = 0; b < blocks && best.index == -1; ++b)
        if (const int mask = _mm_movemask_ps(_mm_cmpeq_ps(squares(b), least)))
            best.index = b * kLanes + __builtin_ctz(static_cast<unsigned>(mask));
#else
    // The plain version for builds without SSE2, reading the same block layout one slot at a time.
    float bestSquared = kNone;
    for (int32_t i = 0; i < blocks * kLanes; ++i)
    {
        const float* at = lanes + (i / kLanes) * kBlock + i % kLanes;
        const float dx = position.x - at[0], dy = position.y - at[kLanes], dz = position.z - at[2 * kLanes];
        const float squared = dx * dx + dy * dy + dz * dz;
        // Strictly less, so of two equally near slots the first one stays, as in the SSE2 branch.
        // NaN fails the test too.
        if (squared < bestSquared)
        {
            best.index = i;
            bestSquared = squared;
        }
    }
    if (best.index == -1)
        return best;
#endif
    best.squared = bestSquared;
    return best;
}

namespace
{
// The largest square whose root is within the reach. The root is correctly rounded and
// never falls as the square grows, so the square decides the reach exactly as the root.
float SquareWithinReach(float reach)
{
    const float up = std::numeric_limits<float>::infinity();
    // The product is rounded and may land slightly to either side of the wanted limit; the two
    // loops correct it by one float at a time.
    float square = reach * reach;
    // Steps down while the root is still beyond the reach; the test against zero ends the loop at
    // the latest there.
    while (square > 0.0f && std::sqrt(square) > reach)
        square = std::nextafter(square, 0.0f);
    // Steps up as long as the next float's root is still within the reach, so the result is the
    // largest such square, not merely one that fits.
    while (std::sqrt(std::nextafter(square, up)) <= reach)
        square = std::nextafter(square, up);
    return square;
}
// Worked out once at static initialization; a drop then costs a comparison and no square root.
const float kSquareWithinDropReach = SquareWithinReach(SquadListDragHandler::kDropReach);
}

// The index is tested first because a search without a result has no meaningful distance. A drop
// exactly at the reach still counts.
bool SquadListDragHandler::Nearest::InReach() const
{
    return index != -1 && squared <= kSquareWithinDropReach;
}

// Handles a unit tapped in the unit list. The arguments are the unit, whether it is already in the
// squad, the list item's object and whether the thumbnail should fly.
void SquadListDragHandler::OnUnitSelected(Args param)
{
    if (!param || param->Length() < 4)
        return;
    Ref<Unit> unit = (*param)[0].As<Unit>();
    const bool inSquad = (*param)[1] && objrt::Unbox<bool>((*param)[1]);
    Ref<VE::GameObject> listItem = (*param)[2].As<VE::GameObject>();
    const bool fly = (*param)[3] && objrt::Unbox<bool>((*param)[3]);
    // Taps are dropped while a thumbnail is in flight, because the target slot only counts as
    // filled later and a second unit would be sent to the same one.
    if (!unit || m_isTweening || inSquad)
        return;
    Ref<SquadItemHandler> page = CurrentPage();
    const int32_t slot = Alive(page) ? page->GetNextEmptySlot() : -1;
    // No page or no empty slot: the tap has no effect.
    if (slot == -1)
        return;
    // The flight starts at the tapped list item, or at the world origin if that object is gone.
    const VE::Vector3 from = Alive(listItem) ? listItem->get_transform()->get_position() : VE::Vector3(0, 0, 0);
    const VE::Vector3 to = page->GetUnitItemByIndex(slot)->get_transform()->get_position();
    Popups()->ShowUnitThumbnailPopup(unit, false, from, to);
    // Without the flight only the popup is shown; no lock is set and no completion follows.
    if (!fly)
        return;
    if (Ref<VE::GameObject> layer = ThumbnailLayer())
        if (Ref<UnitThumbnailPopupHandler> thumbnail = layer->GetComponentInChildren<UnitThumbnailPopupHandler>();
            Alive(thumbnail))
        {
            Ref<VE::GameObject> go = thumbnail->get_gameObject();
            // Three scalings chained by their delays make a pulse: up to 1.4 by 0.05 s, down to
            // 1.2 by 0.2 s and back to 1.0 by 0.3 s, the moment the move below ends.
            HashTween::ScaleTo(go, HashTween::Hash({Key("x"), objrt::Box(1.4f), Key("y"), objrt::Box(1.4f), Key("time"),
                                                    objrt::Box(0.05f)}));
            HashTween::ScaleTo(go, HashTween::Hash({Key("x"), objrt::Box(1.2f), Key("y"), objrt::Box(1.2f), Key("time"),
                                                    objrt::Box(0.15f), Key("delay"), objrt::Box(0.05f)}));
            HashTween::ScaleTo(go, HashTween::Hash({Key("x"), objrt::Box(1.0f), Key("y"), objrt::Box(1.0f), Key("time"),
                                                    objrt::Box(0.1f), Key("delay"), objrt::Box(0.2f)}));
            // The end of the move calls OnUnitTweenComplete on this object by its name, passing on
            // the original arguments. Renaming that method means changing the string here and in
            // the registration.
            HashTween::MoveTo(go, HashTween::Hash({Key("position"), objrt::Box(to), Key("time"), objrt::Box(0.3f),
                                                   Key("oncomplete"), Key("OnUnitTweenComplete"),
                                                   Key("oncompletetarget"), Ref<System::Object>(get_gameObject()),
                                                   Key("oncompleteparams"), Ref<System::Object>(param)}));
        }
    // Locks taps here and tells the unit list as well; OnUnitTweenComplete releases both.
    m_isTweening = true;
    if (Alive(m_unitSelectListHandler))
        m_unitSelectListHandler->set_IsTweening(true);
}

// Ends the flight: reports the unit with its slot, closes the thumbnail popup and allows taps
// again.
void SquadListDragHandler::OnUnitTweenComplete(Ref<System::Object> value)
{
    Args param = value.As<objrt::Array<Ref<System::Object>>>();
    Ref<SquadItemHandler> page = CurrentPage();
    // The slot is looked up again instead of being carried along, so it reflects the page as it is
    // now; it is -1 if no slot is empty any more.
    const int32_t slot = Alive(page) ? page->GetNextEmptySlot() : -1;
    if (S().OnUnitSelectedClicked && param && param->Length() >= 2)
    {
        // The listeners get the unit, the in-squad flag as it came in, and the target slot.
        auto args = objrt::Array<Ref<System::Object>>::New(3);
        (*args)[0] = (*param)[0];
        (*args)[1] = (*param)[1];
        (*args)[2] = objrt::Box(slot);
        S().OnUnitSelectedClicked->Invoke(args);
    }
    if (ThumbnailLayer())
        Popups()->CloseLayer(Text("UnitThumbnailPopup"));
    // Released last, so the tap lock still holds while the listeners above run.
    m_isTweening = false;
    if (Alive(m_unitSelectListHandler))
        m_unitSelectListHandler->set_IsTweening(false);
}

// Handles a unit dragged from the unit list. The arguments are the drop position, the unit and
// whether it is already in the squad.
void SquadListDragHandler::OnDropUnitSelected(Args param)
{
    if (!param || param->Length() < 3 || !(*param)[0])
        return;
    const VE::Vector3 position = objrt::Unbox<VE::Vector3>((*param)[0]);
    Ref<Unit> unit = (*param)[1].As<Unit>();
    const bool inSquad = (*param)[2] && objrt::Unbox<bool>((*param)[2]);
    const Nearest nearest = NearestSlot(position, CurrentPage());
    // A drop too far from a slot, or of a unit that is already in the squad, is ignored.
    if (!nearest.InReach() || inSquad)
        return;
    if (!S().OnMoveOrSwitchUnit)
        return;
    // The middle value is the in-squad flag, which can only be false at this point; the last is
    // the slot dropped on, whether empty or not.
    auto args = objrt::Array<Ref<System::Object>>::New(3);
    (*args)[0] = unit;
    (*args)[1] = objrt::Box(false);
    (*args)[2] = objrt::Box(nearest.index);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnMoveOrSwitchUnit, args);
}

// Handles a unit dragged out of a squad slot: near the unit list it leaves the squad, near a slot
// it is swapped there. Position and source slot, entries 0 and 3, are required because they are
// unboxed; entry 2 is not read.
void SquadListDragHandler::OnDropUnitToSwap(Args param)
{
    if (!param || param->Length() < 4 || !(*param)[0] || !(*param)[3])
        return;
    const VE::Vector3 position = objrt::Unbox<VE::Vector3>((*param)[0]);
    Ref<Unit> unit = (*param)[1].As<Unit>();
    const int32_t source = objrt::Unbox<int32_t>((*param)[3]);
    const Nearest nearest = NearestSlot(position, CurrentPage());
    const bool tutorial = TutorialService::IsOldharth_BattleConfirmation_Stage();
    // The tutorial stage skips this branch, so a unit cannot be taken out of the squad there.
    if (Alive(m_refUnitListPosition) && !tutorial)
    {
        const VE::Vector3 marker = m_refUnitListPosition->get_transform()->get_position();
        // The marker's height is replaced by 0 while the drop keeps its own, so only the marker's
        // x and z matter. This test comes before the slots: a drop within reach of both removes
        // the unit.
        if (VE::Vector3::Distance(position, VE::Vector3(marker.x, 0, marker.z)) < kUnitListReach)
        {
            // Taken out of the data before the event, so listeners already see the squad without
            // the unit.
            if (Alive(m_squadData))
                m_squadData->RemoveUnitFromCurrentSquadAtIndex(unit, true, source);
            if (S().OnUnitSelectedClicked)
            {
                // The same event as for an added unit; here the flag is true and the slot is the
                // one the unit came from.
                auto args = objrt::Array<Ref<System::Object>>::New(3);
                (*args)[0] = unit;
                (*args)[1] = objrt::Box(true);
                (*args)[2] = objrt::Box(source);
                S().OnUnitSelectedClicked->Invoke(args);
            }
            return;
        }
    }
    if (!nearest.InReach() || !S().OnUnitSwapProcessEvent)
        return;
    // Raises the swap event with the source slot first and the target second; the callers below
    // have already checked that it has listeners.
    auto swap = [](int32_t from, int32_t to) {
        auto args = objrt::Array<Ref<System::Object>>::New(2);
        (*args)[0] = objrt::Box(from);
        (*args)[1] = objrt::Box(to);
        S().OnUnitSwapProcessEvent->Invoke(args);
    };
    // In the tutorial only the drag from slot 1 to slot 4 is accepted, and its success event goes
    // out before the swap itself. Other drops end here without effect.
    if (tutorial)
    {
        if (source == 1 && nearest.index == 4)
        {
            VantaExtensions::DelegateExtensions::InvokeEvent(S().OnTutorialUnitSwapSuccessEvent,
                                                             objrt::Array<Ref<System::Object>>::New(0));
            swap(1, 4);
        }
        return;
    }
    // Source and target may be equal when the unit is dropped back on its own slot; listeners get
    // that pair as well.
    swap(source, nearest.index);
}
}

using namespace objrt::attrs;

// State rebuilt while running, such as the squad references and the slot positions, is marked as
// not serialized; the slot list is public and is not.
OBJRT_REGISTER(game::SquadItemHandler, "", "SquadItemHandler")
{
    using T = game::SquadItemHandler;
    c.Ctor(&T::ctor);
    c.Field("m_squadDragListHandler", &T::m_squadDragListHandler, Public);
    c.Field("m_squadUnitList", &T::m_squadUnitList, Public);
    c.Field("m_currentSquadIndex", &T::m_currentSquadIndex, Private | NotSerialized);
    c.Field("m_isPVP", &T::m_isPVP, Private | NotSerialized);
    c.Field("m_squadList", &T::m_squadList, Private | NotSerialized);
    c.Field("m_squadData", &T::m_squadData, Private | NotSerialized);
    c.Field("m_slotPositions", &T::m_slotPositions, Private | NotSerialized);
    c.Field("m_slotPositionCount", &T::m_slotPositionCount, Private | NotSerialized);
    c.Method("GetNextEmptySlot", &T::GetNextEmptySlot, Public);
    c.Method("IsSquadMaxed", &T::IsSquadMaxed, Public);
    c.Method("UpdateUnitItem", &T::UpdateUnitItem, Public);
}

OBJRT_REGISTER(game::SquadListDragHandler, "", "SquadListDragHandler")
{
    using T = game::SquadListDragHandler;
    c.Ctor(&T::ctor);
    c.StaticField("OnMoveOrSwitchUnit", &T::Statics::OnMoveOrSwitchUnit, Public);
    c.StaticField("OnUnitSelectedClicked", &T::Statics::OnUnitSelectedClicked, Public);
    c.StaticField("OnUnitSwapProcessEvent", &T::Statics::OnUnitSwapProcessEvent, Public);
    c.StaticField("OnTutorialUnitSwapSuccessEvent", &T::Statics::OnTutorialUnitSwapSuccessEvent, Public);
    c.Field("m_unitSelectListHandler", &T::m_unitSelectListHandler, Public);
    c.Field("m_displayWidthSize", &T::m_displayWidthSize, Public);
    c.Field("m_displayWidthGap", &T::m_displayWidthGap, Public);
    c.Field("m_leftArrowBtn", &T::m_leftArrowBtn, Public);
    c.Field("m_rightArrowBtn", &T::m_rightArrowBtn, Public);
    c.Field("m_itemTemplate", &T::m_itemTemplate, Public);
    c.Field("m_refUnitListPosition", &T::m_refUnitListPosition, Public);
    c.Field("m_currentSelectedSquadIndex", &T::m_currentSelectedSquadIndex, Private | NotSerialized);
    c.Field("m_maxSquadCount", &T::m_maxSquadCount, Private | NotSerialized);
    c.Field("m_isSpringEffect", &T::m_isSpringEffect, Private | NotSerialized);
    c.Field("m_isSlowSpring", &T::m_isSlowSpring, Private | NotSerialized);
    c.Field("m_isTweening", &T::m_isTweening, Private | NotSerialized);
    c.Field("m_isPVP", &T::m_isPVP, Private | NotSerialized);
    c.Field("m_squadDragVector", &T::m_squadDragVector, Private | NotSerialized);
    c.Field("m_originalPosition", &T::m_originalPosition, Private | NotSerialized);
    c.Field("m_vectorPositionList", &T::m_vectorPositionList, Private | NotSerialized);
    c.Field("m_squadLabel", &T::m_squadLabel, Private | NotSerialized);
    c.Field("m_squadData", &T::m_squadData, Private | NotSerialized);
    c.Field("m_isDragging", &T::m_isDragging, Private | NotSerialized);
    c.Field("m_onUnitSelected", &T::m_onUnitSelected, Private | NotSerialized);
    c.Field("m_onDropUnitSelected", &T::m_onDropUnitSelected, Private | NotSerialized);
    c.Field("m_onDropUnitToSwap", &T::m_onDropUnitToSwap, Private | NotSerialized);
    // The page cache is registered next to the delegates as private and not serialized, since
    // CurrentPage fills it again on demand.
    c.Field("m_pageObjects", &T::m_pageObjects, Private | NotSerialized);
    c.Field("m_pageItems", &T::m_pageItems, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("ChangeSquadUI", &T::ChangeSquadUI, Public);
    // The tween's completion finds the method by this name, so it must match the string given in
    // OnUnitSelected.
    c.Method("OnUnitTweenComplete", &T::OnUnitTweenComplete, Public);
}
