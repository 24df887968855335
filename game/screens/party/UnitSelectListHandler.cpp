/*
 * Shows a player's units as a sorted, element-filtered grid and turns touches on its cells into
 * select, remove and drop events. An InitList call stores the source list, SortUnit orders it,
 * GetVisibleType copies the matching units into m_displayList and pads the last row, and
 * CreateList refills a small pool of cells. RefreshListContent hands a cell one shared data array
 * and then its index, from which PopulateData draws the unit or a blank. Cells ask the grid
 * whether the squad is full or already holds their unit, and report back through static events
 * whose object arrays have a fixed order. Init has to run before the first InitList, because the
 * constructor leaves the element filter empty and an empty filter matches nothing.
 */
#include "game/screens/party/UnitSelectListHandler.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/party/SortHandler.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/screens/party/UnitSelectPopupHandler.h"
#include "game/screens/units/UnitThumbnailPopupHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "runtime/objects/ComponentSetVersion.h"
#include "runtime/objects/HierarchyVersion.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>
#include "game/base/Alive.h"
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const std::string& text) { return String::NewUtf8(text); }
Ref<GamePlayer> Player() { return GameUtility::GetGamePlayer(); }

// EARTH, FIRE, WATER, LIGHT, DARK, AIR: the grid's filter until a caller gives one.
constexpr int32_t kGridElements[] = {3, 5, 6, 8, 7, 4};
// Indexed directly by the SortType value, so the order here must follow the enum. SortUnit checks
// the range up to SortType::Element before it reads an entry.
constexpr const char* kSortCaptions[] = {"UNIT_NEWEST_TEXT", "UNIT_LEVEL_TEXT", "UNIT_HP_TEXT",
                                         "UNIT_RARITY_TEXT", "UNIT_ATK_TEXT",   "UNIT_DEF_TEXT",
                                         "UNIT_REC_TEXT",    "ELEMENT_INFO_TEXT"};

// Gives 0 for a null unit or one without a record. 0 is not among kGridElements, so GetVisibleType
// leaves such a unit out under the default filter.
int32_t ElementOf(const Ref<Unit>& unit)
{
    Ref<MPlayerUnitData> record = unit ? unit->getMetaUnitData() : nullptr;
    return record ? record->get_Element() : 0;
}

// Widens the different stats to one 64-bit type so that a single sort can serve them. A null unit
// and an unknown sort both give 0, which puts a null behind units with positive keys once the
// order is reversed.
int64_t SortKey(const Ref<Unit>& unit, int32_t sort)
{
    if (!unit)
        return 0;
    switch (static_cast<SortType>(sort))
    {
    // The unit's ID stands for its age here, so the highest ID leads the grid under this sort.
    case SortType::New: return static_cast<int64_t>(unit->get_ID());
    case SortType::Level: return unit->GetCurrentLevel();
    case SortType::HP: return unit->GetTotalHP();
    case SortType::Rare: return unit->GetRarity();
    case SortType::Attack: return unit->GetTotalAttack();
    case SortType::Def: return unit->GetTotalDefense();
    case SortType::Recovery: return unit->GetTotalRecovery();
    case SortType::Element: return ElementOf(unit);
    default: return 0;
    }
}

// "LEVEL" reads "Level": trimmed, the first letter upper case, the rest lower case.
std::string UppercaseFirst(std::string text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    const size_t end = text.find_last_not_of(" \t\r\n");
    // Text that is empty or only white space gives npos, and substr would throw on that start, so
    // it becomes an empty string instead.
    text = start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
    // Works byte by byte: " ATK " is trimmed to "ATK" and becomes "Atk". The casts to unsigned
    // char are needed because toupper and tolower are undefined for negative char values, which
    // UTF-8 bytes can be.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(text[i]))
                                           : std::tolower(static_cast<unsigned char>(text[i])));
    return text;
}

// The level table of the refill under way: its cells read the table once between them
// rather than each looking it up by name (master data does not change in a refill).
Unit::LevelTable* g_refillLevels = nullptr;

// Scope guard that publishes a level table through g_refillLevels for as long as it lives. The
// pointer refers to a member of the guard itself, so nothing may keep it past the end of the
// scope. The global has no locking, so refills have to stay on one thread.
struct RefillLevels
{
    Unit::LevelTable table;
    // Initialised before the constructor body runs, so it holds the value from before this guard.
    Unit::LevelTable* previous = g_refillLevels;
    // A nested guard keeps using the outer table, so levels already looked up there stay
    // available; its own table then goes unused.
    RefillLevels() { g_refillLevels = previous ? previous : &table; }
    ~RefillLevels() { g_refillLevels = previous; }
    // A copy would reset the global in its own destructor, possibly while the first guard is still
    // in use.
    RefillLevels(const RefillLevels&) = delete;
    RefillLevels& operator=(const RefillLevels&) = delete;
};

// A null array counts as empty, so callers need no check of their own.
bool ContainsUnit(const Ref<UnitSelectListHandler::UnitArray>& units, const Ref<Unit>& unit)
{
    for (int32_t i = 0; units && i < units->Length(); ++i)
        if ((*units)[i] == unit)
            return true;
    return false;
}

// Entries are boxed integers; null entries are skipped before unboxing, and a null list holds no
// value.
bool HasValue(const Ref<System::Collections::ArrayList>& list, int32_t value)
{
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        if (Ref<System::Object> entry = list->get_Item(i); entry && objrt::Unbox<int32_t>(entry) == value)
            return true;
    return false;
}

// Doubles as the test for whether a dragged thumbnail is on screen: null means there is no popup
// service or no live thumbnail popup.
Ref<VE::GameObject> ThumbnailLayer()
{
    Ref<PopupService> popups = Popups();
    return popups && Alive(popups->get_UnitThumbnailPopup()) ? popups->get_UnitThumbnailPopup() : nullptr;
}
}

// ---- the grid

void UnitSelectListHandler::ctor()
{
    MultiDimensionList::ctor();
    // Six cells of 70 x 90 per row, two rows in the pool.
    m_widthGap = 70;
    m_heightGap = 90;
    m_numItemPerRow = 6;
    m_visibleRow = 2;
    // -1 marks that no unit is selected.
    m_selectedUnitId = -1;
    m_currentSort = static_cast<int32_t>(SortType::Level);
    m_displayList = objrt::New<Units>();
    m_currentElem = objrt::New<Elements>();
}

void UnitSelectListHandler::Init()
{
    // A new list object also makes the array cached by RefreshListContent stale, since that check
    // compares list identity. Later refills clear and reuse this same object.
    m_displayList = objrt::New<Units>();
    m_currentElem = objrt::New<Elements>();
    // Fills the filter with the six elements, so units of those elements pass until SortBy narrows
    // it.
    for (int32_t element : kGridElements)
        m_currentElem->Add(objrt::Box(element));
    localizedUnitText = SqlText::LoadSqlText(Text("UNIT_TEXT"), Alive(m_labelUnitCount) ? m_labelUnitCount->get_gameObject()
                                                                                         : get_gameObject());
    // The grid listens to a panel on its own object and passes the drag on as static events, so
    // listeners need no reference to this grid.
    if (Ref<MXDraggablePanel> panel = GetComponent<MXDraggablePanel>(); Alive(panel))
    {
        objrt::AddHandler(panel->onDragStarted,
                          objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(this, &UnitSelectListHandler::OnGridDragStarted));
        objrt::AddHandler(panel->onDragFinished, objrt::NewDelegate<MXDraggablePanel::OnDragFinished>(
                                                     this, &UnitSelectListHandler::OnGridDragFinished));
    }
}

void UnitSelectListHandler::OnGridDragStarted()
{
    if (S().OnPanelDragStarted)
        S().OnPanelDragStarted->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

void UnitSelectListHandler::OnGridDragFinished()
{
    if (S().OnPanleDragEnded)
        S().OnPanleDragEnded->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

// Takes the list by reference, and SortUnit reorders it in place, so outside the arena case the
// caller's own list changes order. Passing false for isResetPosition keeps the scroll position
// across the refill.
void UnitSelectListHandler::InitList(Ref<Units> unitList, bool isPvp, bool isResetPosition)
{
    m_unitList = unitList;
    m_selectedUnitId = -1;
    m_isPvp = isPvp;
    SortUnit();
    CreateList(isResetPosition);
}

// Here the selected unit is named by its id; the id later travels to the cells in slot 2 of their
// data array when the grid is not in PvP mode.
void UnitSelectListHandler::InitList(Ref<Units> unitList, int32_t selectedUnitId, bool isPvp)
{
    m_unitList = unitList;
    m_selectedUnitId = selectedUnitId;
    m_isPvp = isPvp;
    SortUnit();
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_unitList;
    SetData(data);
    CreateList(true);
}

// The arena form: with isPvp set and a squad array given, SortUnit puts the squad at the top and
// the remaining inventory below it.
void UnitSelectListHandler::InitList(Ref<Units> unitList, Ref<UnitArray> selectedUnitList, bool isPvp)
{
    m_unitList = unitList;
    // Kept apart from m_unitList because SortUnit replaces that list with a rebuilt one. Starting
    // again from the inventory on each sort keeps squad members from piling up in the result.
    m_InventoryUnitList = unitList;
    m_selectedUnitList = selectedUnitList;
    m_isPvp = isPvp;
    SortUnit();
    // Has to come after SortUnit, which may have put a new list object into m_unitList; an array
    // built earlier would carry the old one.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_unitList;
    SetData(data);
    CreateList(true);
}

// Changes filter and sort together and skips the costly refill when neither differs. The elements
// are copied into a new list, so later edits to the caller's list do not reach the filter. A null
// elems clears the filter, which leaves the grid without units.
void UnitSelectListHandler::SortBy(Ref<Elements> elems, int32_t sortType)
{
    // Order does not matter in the comparison: with 3, 5 as the current filter, a request for 5, 3
    // under the same sort returns early. A null entry in the request counts as a difference.
    if (elems && m_currentElem && elems->get_Count() == m_currentElem->get_Count() && sortType == m_currentSort)
    {
        bool same = true;
        for (int32_t i = 0; same && i < elems->get_Count(); ++i)
            same = elems->get_Item(i) && HasValue(m_currentElem, objrt::Unbox<int32_t>(elems->get_Item(i)));
        if (same)
            return;
    }
    m_currentSort = sortType;
    m_currentElem = objrt::New<Elements>();
    for (int32_t i = 0; elems && i < elems->get_Count(); ++i)
        m_currentElem->Add(elems->get_Item(i));
    ToggleSort();
}

// Does not step to the next sort. It reapplies the current one, and a value at or beyond TotalSort
// first goes back to New.
void UnitSelectListHandler::ToggleSort()
{
    if (m_currentSort >= static_cast<int32_t>(SortType::TotalSort))
        m_currentSort = static_cast<int32_t>(SortType::New);
    SortUnit();
    CreateList(true);
}

void UnitSelectListHandler::OnSortClicked()
{
    ToggleSort();
    // Raised after the refill, so listeners find the grid already in its new order. The argument
    // array is empty.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnSortComplete, objrt::Array<Ref<System::Object>>::New(0));
}

// Orders m_unitList by the current sort, writes the caption and ends with GetVisibleType. In the
// arena case the list is first rebuilt without the squad, sorted, and only then given the squad
// back, so squad members are not sorted in among the others.
void UnitSelectListHandler::SortUnit()
{
    if (!m_unitList)
        return;
    // Takes out at most one null entry per call; stopping at once also avoids indexing on through
    // a list that has just shifted. A null that remains gets key 0 and is passed over by
    // GetVisibleType.
    for (int32_t i = 0; i < m_unitList->get_Count(); ++i)
        if (!m_unitList->get_Item(i))
        {
            m_unitList->RemoveAt(i);
            break;
        }
    // Both conditions are needed: a PvP grid without a squad array is sorted like a plain one.
    const bool arenaSquad = m_isPvp && m_selectedUnitList;
    if (arenaSquad)
    {
        Ref<Units> rest = objrt::New<Units>();
        for (int32_t i = 0; m_InventoryUnitList && i < m_InventoryUnitList->get_Count(); ++i)
            if (Ref<Unit> unit = m_InventoryUnitList->get_Item(i); !ContainsUnit(m_selectedUnitList, unit))
                rest->Add(unit);
        m_unitList = rest;
    }
    // Everything below depends on a live sort label, including the order and the filtering into
    // m_displayList.
    if (!Alive(m_labelSort))
        return;
    std::string caption = Utf8(SqlText::LoadSqlText(Text("SORTED_BY_TEXT"), get_gameObject())) + " ";
    // Guards the read from kSortCaptions. A sort outside the range keeps the list's order and
    // leaves the caption with just its leading text.
    if (m_currentSort >= 0 && m_currentSort <= static_cast<int32_t>(SortType::Element))
    {
        caption += UppercaseFirst(Utf8(SqlText::LoadSqlText(Text(kSortCaptions[m_currentSort]), get_gameObject())));
        // Each key read once; ascending, then reversed so the largest key leads.
        const int32_t count = m_unitList->get_Count();
        std::vector<std::pair<int64_t, Ref<Unit>>> keyed;
        keyed.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<Unit> unit = m_unitList->get_Item(i);
            keyed.emplace_back(SortKey(unit, m_currentSort), unit);
        }
        // std::sort is not stable, so units with equal keys may come out in either order.
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // With three units keyed 5, 8 and 12, i = 0 writes 5 to position 2, i = 1 writes 8 to
        // position 1 and i = 2 writes 12 to position 0.
        for (int32_t i = 0; i < count; ++i)
            m_unitList->set_Item(count - 1 - i, keyed[static_cast<size_t>(i)].second);
    }
    if (arenaSquad)
    {
        // Counts inserted units rather than squad slots, so empty slots leave no gap: a squad of
        // A, null, B puts A at 0 and B at 1, ahead of the sorted rest.
        int32_t at = 0;
        for (int32_t i = 0; i < m_selectedUnitList->Length(); ++i)
            if (Ref<Unit> unit = (*m_selectedUnitList)[i])
                m_unitList->Insert(at++, unit);
    }
    m_labelSort->set_text(Text(caption));
    GeneralExtensions::ConstraintSize(m_labelSort, 0, 0);
    GetVisibleType();
}

// Rebuilds m_displayList from units that are present, acquired and of a filtered element, keeping
// the order SortUnit gave. The list is then padded with nulls to a whole number of rows;
// PopulateData draws a null as a blank cell.
void UnitSelectListHandler::GetVisibleType()
{
    m_displayList->Clear();
    // The filter's values read once; elements are small numbers.
    std::vector<int32_t> filter;
    for (int32_t i = 0; m_currentElem && i < m_currentElem->get_Count(); ++i)
        if (Ref<System::Object> entry = m_currentElem->get_Item(i))
            filter.push_back(objrt::Unbox<int32_t>(entry));
    for (int32_t i = 0; m_unitList && i < m_unitList->get_Count(); ++i)
    {
        Ref<Unit> unit = m_unitList->get_Item(i);
        if (!unit || !unit->is_aquired)
            continue;
        if (std::find(filter.begin(), filter.end(), ElementOf(unit)) != filter.end())
            m_displayList->Add(unit);
    }
    // A row width below 1 is treated as 1, because the remainder below would otherwise divide by
    // zero.
    const int32_t perRow = m_numItemPerRow < 1 ? 1 : m_numItemPerRow;
    const int32_t r = m_displayList->get_Count() % perRow;
    // With 14 matching units and 6 per row, r is 2 and the excess is 4, so the list grows to 18
    // entries in three full rows. With 12 units r is 0 and nothing is added.
    m_excessToFillList = r == 0 ? 0 : perRow - r;
    for (int32_t i = 0; i < m_excessToFillList; ++i)
        m_displayList->Add(nullptr);
}

// Refills the pool from m_displayList, which must already be up to date; this method neither sorts
// nor filters.
void UnitSelectListHandler::CreateList(bool doResetPosition)
{
    SetDefaultValues();
    {
        // The inner scope ends the shared level table right after the refill, so a cell updated
        // later, for example by scrolling, reads levels with a table of its own.
        RefillLevels levels;
        // The first argument is the pool size, 6 * 2 = 12 cells with the constructor's values,
        // while the second is the padded data count.
        MultiDimensionList::CreateList(m_numItemPerRow * m_visibleRow, m_displayList->get_Count(), m_numItemPerRow,
                                       m_widthGap, m_heightGap, ListType::Vertical, false);
    }
    if (doResetPosition)
        ResetPosition();
    // The padding is taken off again so that the label shows real units: 18 entries less 4 blanks
    // gives 14.
    if (Alive(m_labelUnitCount))
        m_labelUnitCount->set_text(Text(std::to_string(m_displayList->get_Count() - m_excessToFillList)));
    if (Alive(m_listItemTemplate))
        m_listItemTemplate->SetActive(false);
}

// The argument is ignored. The grid is rebuilt from m_displayList, so a new source list has to go
// through InitList.
void UnitSelectListHandler::CreateList(Ref<Units>)
{
    CreateList(true);
}

// Binds one pooled cell to its data. The array must reach the cell before InitItem, because
// InitItem calls PopulateData, which reads the list that SetData stored. The array is shared
// between cells, so a cell must not write to it.
void UnitSelectListHandler::RefreshListContent(int32_t index)
{
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    Ref<UnitSelectListItem> item = Alive(go) ? go->GetComponent<UnitSelectListItem>() : nullptr;
    if (!Alive(item))
        return;
    // A refill gives its cells the same values: one array for all of them.
    Ref<ListRecycling::Data> data = m_cellData;
    // Slot 2 holds the squad array in PvP mode and a boxed id otherwise. The mode in slot 1 is
    // therefore compared first: if it differs, the chain stops before slot 2 is read as the wrong
    // type. Lists are compared by identity, which suffices because cells hold the list itself and
    // see its refilled contents.
    const bool same = data && (*data)[0].Raw() == m_displayList.Raw() && objrt::Unbox<bool>((*data)[1]) == m_isPvp &&
                      (m_isPvp ? (*data)[2].Raw() == m_selectedUnitList.Raw()
                               : objrt::Unbox<int32_t>((*data)[2]) == m_selectedUnitId) &&
                      objrt::Unbox<int32_t>((*data)[3]) == m_currentSort;
    if (!same)
    {
        data = ListRecycling::Data::New(4);
        (*data)[0] = m_displayList;
        (*data)[1] = objrt::Box(m_isPvp);
        if (m_isPvp)
            (*data)[2] = m_selectedUnitList;
        else
            (*data)[2] = objrt::Box(m_selectedUnitId);
        (*data)[3] = objrt::Box(m_currentSort);
        m_cellData = data;
    }
    item->SetData(data);
    item->InitItem(m_startPos, index, m_visibleRow, m_numItemPerRow, m_dataCount, m_widthGap, m_heightGap, m_listType,
                   m_loop);
}

// Each call searches afresh and stores the result with the two version stamps, so that a holder of
// those fields can tell whether the result still applies.
Ref<UnitSelectListHandler::Items> UnitSelectListHandler::MakeUnitListItems()
{
    // The search walks every cell: its answer is kept while neither the shape of the
    // hierarchy (parents, sibling order, active flags) nor any component set has moved.
    const int64_t hierarchy = static_cast<int64_t>(HierarchyVersion::Get());
    const int64_t components = static_cast<int64_t>(ComponentSetVersion::Get());
    Ref<Items> items = objrt::New<Items>();
    auto found = get_gameObject()->GetComponentsInChildren<UnitSelectListItem>();
    for (int32_t i = 0; found && i < found->Length(); ++i)
        items->Add((*found)[i]);
    m_unitListItems = items;
    m_unitListItemsHierarchy = hierarchy;
    m_unitListItemsComponents = components;
    return items;
}

// The index counts created cells in the pool, not units in the display list. Out of range gives
// null.
Ref<VE::GameObject> UnitSelectListHandler::GetUnitListItemForIndex(int32_t index)
{
    return index >= 0 && index < m_createdItems->get_Count() ? m_createdItems->get_Item(index) : nullptr;
}

// -1 means the unit is not in the squad, and it is also the answer when there is no live popup
// handler. PopulateData tests for exactly this value.
int32_t UnitSelectListHandler::IsInCurrentSquad(int32_t unitId)
{
    return Alive(m_popupHandler) ? m_popupHandler->IsInCurrentSquad(unitId) : -1;
}

int32_t UnitSelectListHandler::GetCurrentLeaderID()
{
    return Alive(m_popupHandler) ? m_popupHandler->GetCurrentLeaderID() : 0;
}

bool UnitSelectListHandler::IsAllyExistInSquad()
{
    return Alive(m_popupHandler) && m_popupHandler->IsAllyExistInSquad();
}

// Without a live popup handler the squad counts as not full, so a click on a cell goes through to
// selection.
bool UnitSelectListHandler::IsSquadFull()
{
    return Alive(m_popupHandler) && m_popupHandler->IsSquadFull();
}

// ---- a cell

void UnitSelectListItem::ctor()
{
    MultiDimensionListItem::ctor();
    m_selectedUnitID = -1;
    m_unitDBID = -1;
    minDragOffset = kMinDragOffset;
}

// Looks for the drag panel on the direct parent, so a cell placed deeper in the hierarchy gets
// none and does not hear panel drags. The code that uses m_dragPanel checks it for that reason.
void UnitSelectListItem::Awake()
{
    Ref<VE::Transform> parent = get_transform()->get_parent();
    m_dragPanel = parent ? parent->get_gameObject()->GetComponent<MXDraggablePanel>() : nullptr;
    if (Alive(m_dragPanel))
    {
        m_onDragStarted = objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(this, &UnitSelectListItem::DragStarted);
        m_onDragFinished = objrt::NewDelegate<MXDraggablePanel::OnDragFinished>(this, &UnitSelectListItem::DragFinished);
        objrt::AddHandler(m_dragPanel->onDragStarted, m_onDragStarted);
        objrt::AddHandler(m_dragPanel->onDragFinished, m_onDragFinished);
    }
    m_bIsPanelDragging = false;
    uiButton = GetComponent<UIButton>();
    collider = GetComponent<VE::BoxCollider>();
}

// Pairs with OnDisable: the tooltip event is static, so a cell that stayed subscribed would go on
// reacting while disabled.
void UnitSelectListItem::OnEnable()
{
    MultiDimensionListItem::OnEnable();
    // Created once and kept, so that OnDisable removes the same delegate that was added here.
    if (!m_onTooltipPress)
        m_onTooltipPress = objrt::NewDelegate<UlviAction>(this, &UnitSelectListItem::OnShowUnitDetailsPopup);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_onTooltipPress);
}

void UnitSelectListItem::OnDisable()
{
    MultiDimensionListItem::OnDisable();
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_onTooltipPress);
}

// Accepts shorter arrays: a slot that is absent, null or, for the list, of another type leaves the
// cell's earlier value in place. Slots 0, 1 and 3 are read here; slot 2 is not used by the cell.
void UnitSelectListItem::SetData(Ref<ListRecycling::Data> data)
{
    if (!data)
        return;
    if (data->Length() > 0)
        if (Ref<Units> units = (*data)[0].As<Units>())
            m_unitList = units;
    if (data->Length() > 1 && (*data)[1])
        m_isPVP = objrt::Unbox<bool>((*data)[1]);
    if (data->Length() > 3 && (*data)[3])
        m_sortType = objrt::Unbox<int32_t>((*data)[3]);
}

void UnitSelectListItem::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                  int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType, bool loop)
{
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
    PopulateData(index);
    // A cell showing a unit has named itself; any other takes its position's name.
    if (!m_unitList || index < 0 || index >= m_unitList->get_Count() || !m_unitList->get_Item(index))
        get_gameObject()->set_name(ListRecycling::IndexName(index));
}

void UnitSelectListItem::UpdateItem(int32_t index)
{
    MultiDimensionListItem::UpdateItem(index);
    PopulateData(index);
}

// Draws the entry at index into this recycled cell, so state left by the previous unit has to be
// overwritten. An index outside the list leaves the cell as it was.
void UnitSelectListItem::PopulateData(int32_t index)
{
    if (!m_unitList || index < 0 || index >= m_unitList->get_Count())
        return;
    // Hidden until SetIcon enables it again, so the previous unit's picture does not show while a
    // new thumbnail loads.
    if (Alive(m_imgIcon))
        m_imgIcon->set_enabled(false);
    m_bSelected = false;
    Ref<Unit> unit = m_unitList->get_Item(index);
    if (!unit)
    {
        // A padding entry. With m_unitData null, ProcessUnitEvent ignores touches and SetIcon does
        // nothing, even if a thumbnail load for the earlier unit ends later.
        m_unitData = nullptr;
        m_unitDBID = -1;
        m_isInSquad = false;
        if (Alive(m_labelBottom))
            m_labelBottom->get_gameObject()->SetActive(false);
        if (Alive(m_unitFrame))
            m_unitFrame->SetActive(false);
        if (Alive(m_friendEmptyFrame))
            m_friendEmptyFrame->SetActive(false);
        return;
    }
    m_unitData = unit;
    // Two ids are in play: get_ID feeds the squad lookup, while unit_id selects the thumbnail and
    // icon.
    m_unitDBID = static_cast<int32_t>(unit->get_ID());
    m_selectedUnitID = static_cast<int32_t>(unit->unit_id);
    get_gameObject()->set_name(Text(std::to_string(index) + ". UNITID " + std::to_string(unit->get_ID())));
    // m_unitData has to be set before this call, because SetIcon reads the unit from there and may
    // run at once.
    ShowThumbnail(unit->unit_id);
    if (Alive(m_unitFrame))
        m_unitFrame->SetActive(true);
    if (Alive(m_friendEmptyFrame))
        m_friendEmptyFrame->SetActive(false);
    Ref<GamePlayer> player = Player();
    m_isAllyUnit = player && player->IsAllyUnit(unit);
    if (Alive(m_unitRarityControl))
        m_unitRarityControl->SetRarity(unit->GetRarity(), true);
    if (Alive(m_labelLevel))
    {
        Unit::LevelTable own;
        // Uses the refill's shared table when one is active, otherwise the local one, as when
        // UpdateItem is called outside CreateList.
        m_labelLevel->set_text(Text(std::to_string(unit->GetCurrentLevelWith(g_refillLevels ? *g_refillLevels : own))));
        GeneralExtensions::ConstraintSize(m_labelLevel, 0, 0);
    }
    if (Alive(m_levelThumbnail))
        MorvaCommon::SetUnitLevelThumb(m_levelThumbnail, unit->unit_id);
    if (unit->rank < 2)
    {
        if (Alive(m_promotionLabel))
            m_promotionLabel->set_text(String::Empty());
    }
    else
    {
        if (Alive(m_promotionBG))
            m_promotionBG->SetActive(true);
        // The number shown is one below the rank: rank 2 reads "+1" and rank 3 reads "+2", behind
        // the colour text for the rank.
        if (Alive(m_promotionLabel))
            m_promotionLabel->set_text(Text(Utf8(unit->GetPromoRankColor()) + "+" + std::to_string(unit->rank - 1)));
    }
    m_isInSquad = false;
    // Ally units are judged as a group: once one ally is in the squad, every ally cell shows as
    // taken. Other units are looked up by their own id.
    if (Alive(m_unitSelectListHandler))
        m_isInSquad = m_isAllyUnit ? m_unitSelectListHandler->IsAllyExistInSquad()
                                   : m_unitSelectListHandler->IsInCurrentSquad(m_unitDBID) != -1;
    if (Alive(m_friendIcon))
        m_friendIcon->SetActive(false);
    if (Alive(m_leaderIcon))
        m_leaderIcon->SetActive(false);
    if (Alive(m_squadOverlay))
        m_squadOverlay->SetActive(m_isInSquad);
    if (Alive(uiButton))
        GeneralExtensions::SetButtonEnable(uiButton, true, true, VE::Color(1, 1, 1, 1), VE::Color(0.5f, 0.5f, 0.5f, 1));
    // A unit already in the squad has its collider off. This also turns the collider back on after
    // ProcessUnitEvent disabled it for a click, once the cell is redrawn for a unit outside the
    // squad.
    if (Alive(collider))
        collider->set_enabled(!m_isInSquad);
    if (Alive(m_unitRarityControl))
        m_unitRarityControl->DarkenStars(m_isInSquad);
    SetBottomLabel();
}

// Shows the stat the grid is sorted by, and hides the label for sorts without a stat to print.
// m_unitData is read unchecked, so it must be set; PopulateData calls this only after its null
// case has returned.
void UnitSelectListItem::SetBottomLabel()
{
    if (!Alive(m_labelBottom))
        return;
    std::string text;
    bool shown = true;
    switch (static_cast<SortType>(m_sortType))
    {
    case SortType::New:
    case SortType::Level:
    case SortType::Rare:
    case SortType::Element: shown = false; break;
    case SortType::HP: text = Utf8(GeneralExtensions::Format(objrt::Box(m_unitData->GetTotalHP()))); break;
    case SortType::Attack: text = Utf8(GeneralExtensions::Format(objrt::Box(m_unitData->GetTotalAttack()))); break;
    case SortType::Def: text = Utf8(GeneralExtensions::Format(objrt::Box(m_unitData->GetTotalDefense()))); break;
    case SortType::Recovery: text = Utf8(GeneralExtensions::Format(objrt::Box(m_unitData->GetTotalRecovery()))); break;
    // An unlisted sort leaves the label active with empty text.
    default: break;
    }
    // Shown or hidden once: turning the label on and off again re-registered it with
    // its panel for nothing.
    m_labelBottom->get_gameObject()->SetActive(shown);
    m_labelBottom->set_text(Text(text));
    GeneralExtensions::ConstraintSize(m_labelBottom, 0, 0);
}

void UnitSelectListItem::SetIconColor(VE::Color color)
{
    if (Alive(m_imgIcon))
        m_imgIcon->set_color(color);
}

// While the grid is tweening, press, drag and release do nothing further, and the thumbnail popup
// is left open.
bool UnitSelectListItem::Tweening()
{
    return Alive(m_unitSelectListHandler) && m_unitSelectListHandler->get_IsTweening();
}

void UnitSelectListItem::OnPress(bool pressed)
{
    if (pressed)
        OnPartyUnitPress();
    else
        OnPartyUnitRelease();
}

void UnitSelectListItem::OnPartyUnitPress()
{
    if (Tweening() || TutorialService::IsOldharth_1_Battle_TutorialStage())
        return;
    // The reference point for the sideways distance that OnDrag measures.
    startingX = UICamera::S().lastTouchPosition.x;
}

// Runs on each cell subscribed to the panel, not just the touched one. The flag allows OnDrag to
// pick up a unit; during the tutorial stage it stays unset, so no unit can be dragged out.
void UnitSelectListItem::DragStarted()
{
    if (TutorialService::IsOldharth_1_Battle_TutorialStage())
        return;
    m_bIsPanelDragging = true;
}

// Turns a mostly sideways movement into picking up the unit. With a press at 300 and an offset of,
// say, 20, x must pass 320 or fall below 280 while the panel drag flag is set.
void UnitSelectListItem::OnDrag(VE::Vector2)
{
    m_isDragged = true;
    if (Tweening())
        return;
    const float x = UICamera::S().lastTouchPosition.x;
    if (!(x > startingX + minDragOffset || x < startingX - minDragOffset) || !m_bIsPanelDragging)
        return;
    // Cleared before ProcessUnitEvent, which returns at once while the flag is set. It also limits
    // the pick-up to one for each panel drag, since further OnDrag calls stop at the check above.
    m_bIsPanelDragging = false;
    if (Alive(m_dragPanel) && m_dragPanel->get_shouldMove())
    {
        // Cuts the panel's vertical scale to almost nothing while the unit is carried;
        // OnPartyUnitRelease puts it back to 0.7.
        m_dragPanel->scale = VE::Vector3(0, 0.001f, 0);
        RepositionDragPanel();
    }
    ProcessUnitEvent(false);
}

// Ends a touch: restores the panel, reports a drop if a thumbnail was being carried, and closes
// that thumbnail.
void UnitSelectListItem::OnPartyUnitRelease()
{
    if (Tweening())
        return;
    if (Alive(m_dragPanel))
    {
        // Undoes the disabling done by ProcessUnitEvent when the unit was picked up; without it
        // the grid would stay unscrollable after a drag.
        m_dragPanel->set_enabled(true);
        if (m_dragPanel->get_shouldMove())
        {
            m_dragPanel->scale = VE::Vector3(0, 0.7f, 0);
            RepositionDragPanel();
        }
    }
    if (m_isDragged)
        if (Ref<VE::GameObject> layer = ThumbnailLayer())
        {
            Ref<UnitThumbnailPopupHandler> thumbnail = layer->GetComponentInChildren<UnitThumbnailPopupHandler>();
            // Read before CloseLayer, because listeners need the place where the thumbnail was let
            // go. It falls back to the origin when the layer has no live handler.
            const VE::Vector3 at =
                Alive(thumbnail) ? thumbnail->get_transform()->get_position() : VE::Vector3(0, 0, 0);
            Popups()->CloseLayer(Text("UnitThumbnailPopup"));
            if (S().OnDropUnitSelected)
            {
                // Listeners read these by position: drop position, unit, then whether the unit is
                // in the squad.
                auto args = objrt::Array<Ref<System::Object>>::New(3);
                (*args)[0] = objrt::Box(at);
                (*args)[1] = m_unitData;
                (*args)[2] = objrt::Box(m_isInSquad);
                VantaExtensions::DelegateExtensions::InvokeEvent(S().OnDropUnitSelected, args);
            }
        }
    m_isDragged = false;
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(WaitToDestroyThumbnail()));
}

void UnitSelectListItem::OnPartyUnitClick()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(WaitToDestroyThumbnail()));
    // A flag left over from a panel drag would make ProcessUnitEvent drop this click.
    m_bIsPanelDragging = false;
    ProcessUnitEvent(true);
}

// Shared end of click and drag. A cell with a live overlay whose unit is outside the squad raises
// OnUnitSelected; other cells with a unit raise OnUnitRemoveEvent, including those built without
// an overlay.
void UnitSelectListItem::ProcessUnitEvent(bool p_bIsUnitClicked)
{
    if (m_bIsPanelDragging || !m_unitData)
        return;
    if (Alive(m_squadOverlay) && !m_isInSquad)
    {
        if (p_bIsUnitClicked)
        {
            // Only a click is checked against a full squad here; a drag goes on to the event.
            if (Alive(m_unitSelectListHandler) && m_unitSelectListHandler->IsSquadFull())
            {
                // Repeated clicks do not stack messages while the first popup is still open.
                if (Alive(m_infoPopup))
                    return;
                Ref<String> title = SqlText::LoadSqlText(Text("POPUP_ERROR_TEXT"), get_gameObject());
                Ref<String> message = SqlText::LoadSqlText(Text("MAXED_UNIT_TEXT"), get_gameObject());
                m_infoPopup = Popups()->ShowGeneralInfoPopup(title, message, String::Empty(), true, nullptr, false);
                return;
            }
            // Keeps a second click from selecting the same unit again before the cell is redrawn.
            if (!Tweening() && Alive(collider))
                collider->set_enabled(false);
        }
        else if (Alive(m_dragPanel))
            m_dragPanel->set_enabled(false);
        // Listeners read these by position: unit, squad flag (false on this path), the cell
        // object, and true for a click or false for a drag.
        auto args = objrt::Array<Ref<System::Object>>::New(4);
        (*args)[0] = m_unitData;
        (*args)[1] = objrt::Box(m_isInSquad);
        (*args)[2] = get_gameObject();
        (*args)[3] = objrt::Box(p_bIsUnitClicked);
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitSelected, args);
        return;
    }
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = m_unitData;
    (*args)[1] = objrt::Box(m_isInSquad);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitRemoveEvent, args);
}

// A panel whose y position is below 0 is reset first, then recentred like the others.
void UnitSelectListItem::RepositionDragPanel()
{
    if (!Alive(m_dragPanel))
        return;
    if (m_dragPanel->get_transform()->get_position().y < 0)
        m_dragPanel->ResetPosition();
    m_dragPanel->Recenter();
}

// The tooltip event reaches every subscribed cell, so a cell first checks that the pressed object
// is its own. Nothing opens before the tutorial is complete or for a blank cell.
void UnitSelectListItem::OnShowUnitDetailsPopup(Args param)
{
    if (!param || param->Length() < 1 || (*param)[0].As<VE::GameObject>() != get_gameObject() ||
        !TutorialService::isTutorialCompleted() || !m_unitData)
        return;
    Popups()->ShowUnitDetailPopup(m_unitData);
}

// Shows the icon at once when the thumbnail is already loaded or there is no asset service;
// otherwise starts a load. A repeat request for the unit being loaded lets that load finish, while
// a request for another unit kills it.
void UnitSelectListItem::ShowThumbnail(uint32_t unitID)
{
    const bool loading = m_thumbnailTask && m_thumbnailTask->get_Running();
    if (loading && m_thumbnailUnit == unitID)
        return;
    // SetIcon draws whichever unit the cell holds at the time, so an old load left running could
    // draw the new unit before its thumbnail has arrived.
    if (loading)
        m_thumbnailTask->Kill();
    m_thumbnailTask = nullptr;
    m_thumbnailUnit = unitID;
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (!assets || Alive(assets->getAsset(unitID, UNIT_ASSET_TYPE::THUMB)))
    {
        SetIcon();
        return;
    }
    m_thumbnailTask =
        VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(LoadUnitThumbnail(unitID)));
}

objrt::Coro UnitSelectListItem::LoadUnitThumbnail(uint32_t unitID)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    // Checked again because another cell may have brought the asset in meanwhile. Otherwise this
    // waits for the nested load to end before the icon is drawn.
    if (assets && !Alive(assets->getAsset(unitID, UNIT_ASSET_TYPE::THUMB)))
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
                      this, Ref<System::Collections::IEnumerator>(
                                assets->loadSingleUnitFlow(unitID, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB))))
                      ->get_UntilDone();
    SetIcon();
}

void UnitSelectListItem::SetIcon()
{
    // The unit may have become null while a load was running, when the cell was recycled as
    // padding.
    if (!Alive(m_imgIcon) || !m_unitData)
        return;
    m_imgIcon->set_enabled(true);
    MorvaCommon::SetUnitIconTexture(m_imgIcon, m_unitData->unit_id, true);
    m_imgIcon->get_transform()->set_localScale(VE::Vector3(110, 110, 1));
}

objrt::Coro UnitSelectListItem::WaitToDestroyThumbnail()
{
    // Waiting for the end of the frame lets the release or click that started this task finish its
    // own handling first.
    co_yield objrt::New<VE::WaitForEndOfFrame>();
    if (!Tweening() && ThumbnailLayer())
        Popups()->CloseLayer(Text("UnitThumbnailPopup"));
}
}

using namespace objrt::attrs;

// The compiler checks the member pointers but not the quoted names, so renaming a member means
// changing its string by hand. Private fields hold runtime state and are marked NotSerialized; the
// public ones are not.
OBJRT_REGISTER(game::UnitSelectListHandler, "", "UnitSelectListHandler")
{
    using T = game::UnitSelectListHandler;
    c.Ctor(&T::ctor);
    c.StaticField("OnSortComplete", &T::Statics::OnSortComplete, Public);
    c.StaticField("OnPanelDragStarted", &T::Statics::OnPanelDragStarted, Public);
    c.StaticField("OnPanleDragEnded", &T::Statics::OnPanleDragEnded, Public);
    c.Field("m_labelSort", &T::m_labelSort, Public);
    c.Field("m_labelUnitCount", &T::m_labelUnitCount, Public);
    c.Field("m_popupHandler", &T::m_popupHandler, Public);
    c.Field("m_unitList", &T::m_unitList, Private | NotSerialized);
    c.Field("m_selectedUnitId", &T::m_selectedUnitId, Private | NotSerialized);
    c.Field("m_InventoryUnitList", &T::m_InventoryUnitList, Private | NotSerialized);
    c.Field("m_displayList", &T::m_displayList, Private | NotSerialized);
    c.Field("m_selectedUnitList", &T::m_selectedUnitList, Private | NotSerialized);
    c.Field("m_currentSort", &T::m_currentSort, Private | NotSerialized);
    c.Field("m_currentElem", &T::m_currentElem, Private | NotSerialized);
    c.Field("localizedUnitText", &T::localizedUnitText, Private | NotSerialized);
    c.Field("m_isPvp", &T::m_isPvp, Private | NotSerialized);
    c.Field("m_isTweening", &T::m_isTweening, Private | NotSerialized);
    c.Field("m_excessToFillList", &T::m_excessToFillList, Private | NotSerialized);
    c.Field("m_unitListItems", &T::m_unitListItems, Private | NotSerialized);
    c.Field("m_unitListItemsHierarchy", &T::m_unitListItemsHierarchy, Private | NotSerialized);
    c.Field("m_unitListItemsComponents", &T::m_unitListItemsComponents, Private | NotSerialized);
    c.Field("m_cellData", &T::m_cellData, Private | NotSerialized);
    // Registered without a setter, so the mode is read-only here; it changes through InitList.
    c.Property("IsPvp", &T::get_IsPvp, nullptr, Public);
    c.Property("IsTweening", &T::get_IsTweening, &T::set_IsTweening, Public);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("OnSortClicked", &T::OnSortClicked, Public);
}

// Follows the same pattern as the grid: public instance fields are the cell's widgets and its link
// to the grid, while the private ones are filled at run time.
OBJRT_REGISTER(game::UnitSelectListItem, "", "UnitSelectListItem")
{
    using T = game::UnitSelectListItem;
    c.Ctor(&T::ctor);
    c.StaticField("OnUnitSelected", &T::Statics::OnUnitSelected, Public);
    c.StaticField("OnUnitRemoveEvent", &T::Statics::OnUnitRemoveEvent, Public);
    c.StaticField("OnDropUnitSelected", &T::Statics::OnDropUnitSelected, Public);
    c.StaticField("OnClearClicked", &T::Statics::OnClearClicked, Public);
    c.Field("m_imgIcon", &T::m_imgIcon, Public);
    c.Field("m_unitSelectListHandler", &T::m_unitSelectListHandler, Public);
    c.Field("m_friendEmptyFrame", &T::m_friendEmptyFrame, Public);
    c.Field("m_unitFrame", &T::m_unitFrame, Public);
    c.Field("m_labelBottom", &T::m_labelBottom, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    c.Field("m_labelLevel", &T::m_labelLevel, Public);
    c.Field("m_levelThumbnail", &T::m_levelThumbnail, Public);
    c.Field("m_squadOverlay", &T::m_squadOverlay, Public);
    c.Field("m_promotionBG", &T::m_promotionBG, Public);
    c.Field("m_leaderIcon", &T::m_leaderIcon, Public);
    c.Field("m_friendIcon", &T::m_friendIcon, Public);
    c.Field("m_labelSelectedNumber", &T::m_labelSelectedNumber, Public);
    c.Field("m_promotionLabel", &T::m_promotionLabel, Public);
    c.Field("m_selectedUnitID", &T::m_selectedUnitID, Private | NotSerialized);
    c.Field("m_unitDBID", &T::m_unitDBID, Private | NotSerialized);
    c.Field("m_unitList", &T::m_unitList, Private | NotSerialized);
    c.Field("m_unitData", &T::m_unitData, Private | NotSerialized);
    c.Field("m_bSelected", &T::m_bSelected, Private | NotSerialized);
    c.Field("m_isInSquad", &T::m_isInSquad, Private | NotSerialized);
    c.Field("m_isDragged", &T::m_isDragged, Private | NotSerialized);
    c.Field("m_isAllyUnit", &T::m_isAllyUnit, Private | NotSerialized);
    c.Field("m_isPVP", &T::m_isPVP, Private | NotSerialized);
    c.Field("m_sortType", &T::m_sortType, Private | NotSerialized);
    c.Field("m_infoPopup", &T::m_infoPopup, Private | NotSerialized);
    c.Field("m_dragPanel", &T::m_dragPanel, Private | NotSerialized);
    c.Field("m_bIsPanelDragging", &T::m_bIsPanelDragging, Private | NotSerialized);
    c.Field("uiButton", &T::uiButton, Private | NotSerialized);
    c.Field("collider", &T::collider, Private | NotSerialized);
    c.Field("startingX", &T::startingX, Private | NotSerialized);
    c.Field("minDragOffset", &T::minDragOffset, Private | NotSerialized);
    c.Field("m_onDragStarted", &T::m_onDragStarted, Private | NotSerialized);
    c.Field("m_onDragFinished", &T::m_onDragFinished, Private | NotSerialized);
    c.Field("m_onTooltipPress", &T::m_onTooltipPress, Private | NotSerialized);
    c.Field("m_thumbnailTask", &T::m_thumbnailTask, Private | NotSerialized);
    c.Field("m_thumbnailUnit", &T::m_thumbnailUnit, Private | NotSerialized);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("Awake", &T::Awake, Private);
    c.Method("SetData", &T::SetData, Public | Virtual);
    // The cast spells out the signature, which picks the right InitItem should the name be
    // overloaded; it has to change together with the method's parameters.
    c.Method("InitItem",
             static_cast<void (T::*)(T::Vector3, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, game::ListType,
                                     bool)>(&T::InitItem),
             Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("OnPress", &T::OnPress, Public);
    c.Method("OnClick", &T::OnClick, Public);
    c.Method("OnDrag", &T::OnDrag, Public);
    c.Method("OnPartyUnitPress", &T::OnPartyUnitPress, Public);
    c.Method("OnPartyUnitRelease", &T::OnPartyUnitRelease, Public);
    c.Method("OnPartyUnitClick", &T::OnPartyUnitClick, Public);
    c.Method("OnShowUnitDetailsPopup", &T::OnShowUnitDetailsPopup, Public);
}
