/*
 * Runs the page where potions raise the level of a chosen unit, the cells of its grid, and a
 * second screen listing units outside the squads. On enabling, the page sorts the player's units
 * by level, keeps the owned ones, and packs the list, sort type and selected index into one array
 * that the cells read. The index sits in an IntegerObject shared by page and cells, so both see
 * the same selection. Selecting a cell also writes its unit into the squad screen. Potion events
 * then add experience to that unit, and closing the page redraws the squad screen at it.
 */
#include "game/screens/units/UILevelUpPageHandler.h"

#include "game/base/Alive.h"
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/screens/units/UIPotionListHandler.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/screens/units/UnitMasterScrollList.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/delegate.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Vector3;

namespace level_page
{
// Toggles the widget's whole game object, so its children go with it. A reference that is unset or
// already destroyed is skipped, which lets a cell leave out optional widgets.
template <class W> void PageShowWidget(const Ref<W>& w, bool on)
{
    if (Alive(w))
        w->get_gameObject()->SetActive(on);
}

// Turns the managed exception GetGamePlayer may throw into null. Callers test for null and fall
// back, for example to the unit's own level or an empty potion list.
Ref<GamePlayer> PagePlayerOrNull()
{
    try
    {
        return GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}

// Matches by unit_id and returns the first hit, or -1 for a null list or an absent id. Null
// entries are stepped over because GetVisibleType pads the display list with them.
int32_t IndexOfUnitId(const Ref<UIUnitDragListHandler::Units>& list, uint32_t id)
{
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        if (Ref<Unit> u = list->get_Item(i); u && u->unit_id == id)
            return i;
    return -1;
}
}
using namespace level_page;

// Sort type 1 has no case of its own in SetBottomLabel, so cells start out captioned with the
// level. Index -1 stands for no selection.
void UILevelUpPageHandler::ctor()
{
    UIUnitDragListHandler::ctor();
    m_currentSort = 1;
    m_curSelectedIndex = objrt::New<IntegerObject>(-1);
}

namespace level_page
{
// Adding and removing share this one function so that both name the same target and methods; a
// handler added here but left out of the removal would stay on the static event. The cast picks
// the Args overload of SortByParameters.
void PageWire(UILevelUpPageHandler* self, bool add)
{
    using Self = UILevelUpPageHandler;
    auto ulvi = [&](void (Self::*method)(Self::Args)) { return objrt::NewDelegate<UlviAction>(self, method); };
    objrt::SetHandler(add, SortHandler::S().SortByPameterAction,
                      ulvi(static_cast<void (Self::*)(Self::Args)>(&Self::SortByParameters)));
    objrt::SetHandler(add, UIPotionListHandler::S().OnPotionItemClickedEvent, ulvi(&Self::OnPotionItemClicked));
}
}

void UILevelUpPageHandler::OnEnable()
{
    // The page is filled before the events are attached, so a sort or potion event finds the lists
    // and the selection already in place.
    Init();
    PageWire(this, true);
}

// The events are static and outlive the page, so a page left attached would go on reacting to
// potions and sorting while disabled.
void UILevelUpPageHandler::OnDisable()
{
    PageWire(this, false);
}

void UILevelUpPageHandler::Init()
{
    // The index object is replaced before PopulateUnits because RefreshList passes this very
    // object to the cells. Replacing it later would leave them watching an old one, and their
    // highlight would no longer follow the page.
    m_curSelectedIndex = objrt::New<IntegerObject>(-1);
    m_curSelUnit = nullptr;
    if (Alive(m_levelUpTemplateListUnit))
        m_levelUpUnitDragListHandler = m_levelUpTemplateListUnit->GetComponent<UIUnitDragListHandler>();
    PopulateUnits();
    // InitList has moved the squad screen's current unit to the front, so the search normally
    // gives 0. A unit missing from the display list gives -1, which max turns into 0, the first
    // card.
    int32_t first = 0;
    if (Alive(m_uiUnitSquad) && m_uiUnitSquad->m_currentUnit)
        first = std::max(0, IndexOfUnitId(m_displayList, m_uiUnitSquad->m_currentUnit->unit_id));
    SelectDefaultUnit(first);
    InitPotionData();
    if (Alive(m_totalUnits))
    {
        // Null entries are padding of the last grid row, not units, so they are left out of the
        // total.
        int32_t shown = 0;
        for (int32_t i = 0; m_displayList && i < m_displayList->get_Count(); ++i)
            shown += m_displayList->get_Item(i) ? 1 : 0;
        m_totalUnits->set_text(String::NewUtf8(std::to_string(shown)));
    }
    if (Alive(m_okButton))
        if (Ref<UILabel> caption = m_okButton->GetComponentInChildren<UILabel>(); Alive(caption))
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(caption, String::NewUtf8("BACK_TEXT"), false, nullptr);
    if (Alive(m_titleLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_titleLabel, String::NewUtf8("UNIT_LEVEL_UP_TITLE"), false,
                                                              nullptr);
}

// Without a player it logs and returns, leaving the earlier lists as they were. Otherwise it
// gathers the units into a list and lets InitList do the sorting and filtering.
void UILevelUpPageHandler::PopulateUnits()
{
    Ref<GamePlayer> player = PagePlayerOrNull();
    if (!player)
    {
        D::Error(String::NewUtf8("game player is nulll"), false);
        return;
    }
    // InitList keeps the list it gets and reorders it in place, so it is given a new one and the
    // player's own collection keeps its order.
    Ref<Units> units = objrt::New<Units>();
    if (player->units)
        for (auto entry : *player->units)
            units->Add(entry.value);
    InitList(units);
    if (Ref<MXDraggablePanel> drag = GetComponent<MXDraggablePanel>(); Alive(drag))
        drag->ResetPosition();
}

// Rebuilds both lists from scratch: m_unitList holds everything passed in, sorted, and
// m_displayList the owned units that the grid shows. A null argument counts as an empty list.
void UILevelUpPageHandler::InitList(Ref<Units> units)
{
    // All six elements are switched on, so the element filter starts by excluding none of them.
    // GetVisibleType later unboxes these values as int32_t.
    m_currentElem = objrt::New<System::Collections::ArrayList>();
    for (ELEMENT_TYPE e : {ELEMENT_TYPE::EARTH, ELEMENT_TYPE::FIRE, ELEMENT_TYPE::WATER, ELEMENT_TYPE::LIGHT,
                           ELEMENT_TYPE::DARK, ELEMENT_TYPE::AIR})
        m_currentElem->Add(objrt::Box(e));
    m_unitList = units ? units : objrt::New<Units>();
    m_UIPanel = GetComponent<UIPanel>();
    if (Alive(m_UIPanel))
        m_defaultClipRange = m_UIPanel->get_clipRange();
    m_defaultPosition = get_transform()->get_localPosition();
    // Highest level first: ascending by level, then reversed. Each level is read once.
    const int32_t n = m_unitList->get_Count();
    // Pairs each unit with its level so that the comparison needs no further calls. A null entry
    // gets level 0. Units of equal level come out in no guaranteed order, as std::sort is not
    // stable.
    std::vector<std::pair<int32_t, Ref<Unit>>> keyed;
    keyed.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        keyed.emplace_back(m_unitList->get_Item(i) ? m_unitList->get_Item(i)->GetCurrentLevel() : 0,
                           m_unitList->get_Item(i));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Writes the sorted pairs back from the end. Levels 3, 10 and 7 sort to 3, 7, 10; with n = 3,
    // slot 0 takes pair 2, slot 1 pair 1 and slot 2 pair 0, giving 10, 7, 3.
    for (int32_t i = 0; i < n; ++i)
        m_unitList->set_Item(i, keyed[static_cast<size_t>(n - 1 - i)].second);
    m_displayList = objrt::New<Units>();
    for (int32_t i = 0; i < n; ++i)
        if (Ref<Unit> u = m_unitList->get_Item(i); u && u->is_aquired)
            m_displayList->Add(u);
    // Puts the squad screen's current unit first, whatever its level: with A, B, C shown and C
    // current, at is 2 and the order becomes C, A, B. If it is not among the owned units, the
    // level order stands.
    if (Alive(m_uiUnitSquad) && m_uiUnitSquad->m_currentUnit)
    {
        const int32_t at = IndexOfUnitId(m_displayList, m_uiUnitSquad->m_currentUnit->unit_id);
        if (at >= 0)
        {
            Ref<Unit> hub = m_displayList->get_Item(at);
            m_displayList->RemoveAt(at);
            m_displayList->Insert(0, hub);
        }
    }
    // No padding is added on this path, unlike in GetVisibleType, so there are no filler cells to
    // count.
    m_excessToFill = 0;
    SetDefaultValues();
    RefreshList();
}

void UILevelUpPageHandler::RefreshList()
{
    // The slot order is a contract with UIUnitDragLevelUpListItem::SetData: display list, boxed
    // sort type, shared index object. The data must be set before CreateList builds the grid from
    // it.
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(3);
    (*data)[0] = m_displayList;
    (*data)[1] = objrt::Box(m_currentSort);
    (*data)[2] = m_curSelectedIndex;
    SetData(data);
    const int32_t count = m_displayList ? m_displayList->get_Count() : 0;
    MultiDimensionList::CreateList(count, count, m_numItemPerRow, ITEM_WIDTH, ITEM_HEIGHT, ListType::Vertical, false);
    ResetPosition();
    // This label counts the full list, units not owned included, whereas m_totalUnits in Init
    // counts the displayed ones. With 40 units of which 25 are owned, the two read 40 and 25.
    if (Alive(m_labelUnitCount))
        m_labelUnitCount->set_text(String::NewUtf8(std::to_string(m_unitList ? m_unitList->get_Count() : 0)));
    if (Alive(m_listItemTemplate))
        m_listItemTemplate->SetActive(false);
}

// Refills one existing cell in place. An index without a live object, or an object without the
// cell component, is ignored.
void UILevelUpPageHandler::RefreshListContent(int32_t index)
{
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    if (!Alive(go))
        return;
    Ref<UIUnitDragLevelUpListItem> cell = go->GetComponent<UIUnitDragLevelUpListItem>();
    if (!Alive(cell))
        return;
    // SetData has to come before InitItem, since InitItem fills the card at once from the list,
    // sort type and index object that SetData stores.
    cell->SetData(m_data);
    cell->InitItem(m_startPos, index, m_visibleRow, m_numItemPerRow, m_dataCount, m_widthGap, m_heightGap, m_listType,
                   m_loop);
}

// Rebuilds the display list from m_unitList, keeping owned units whose element is in
// m_currentElem, in their existing order. It then pads the list with nulls to whole rows;
// PopulateData turns a null into an empty card.
void UILevelUpPageHandler::GetVisibleType()
{
    if (!m_displayList)
        m_displayList = objrt::New<Units>();
    m_displayList->Clear();
    const int32_t elems = m_currentElem ? m_currentElem->get_Count() : 0;
    for (int32_t i = 0; m_unitList && i < m_unitList->get_Count(); ++i)
    {
        Ref<Unit> u = m_unitList->get_Item(i);
        Ref<MPlayerUnitData> meta = u ? u->getMetaUnitData() : nullptr;
        // The element comes from the metadata, so a unit without it cannot match a filter and is
        // dropped, as is a null entry.
        if (!meta)
            continue;
        for (int32_t j = 0; j < elems; ++j)
            if (objrt::Unbox<int32_t>(m_currentElem->get_Item(j)) == meta->get_Element())
            {
                if (u->is_aquired)
                    m_displayList->Add(u);
                // Leaving at the first match keeps a unit from being added twice if the filter
                // names an element more than once.
                break;
            }
    }
    // The lower bound of 1 keeps a column count of zero from causing a division by zero.
    const int32_t columns = std::max(1, m_numItemPerRow);
    const int32_t count = m_displayList->get_Count();
    m_splitRow = count / columns;
    m_excessToFill = count % columns;
    // Here m_excessToFill changes from the units left over in the last row to the cells missing
    // from it. With 13 units in 5 columns, 13 / 5 is 2 and the remainder 3, so 2 nulls are added,
    // the rows become 3 and the list length 15. A full last row needs no padding.
    if (m_excessToFill != 0)
    {
        m_excessToFill = columns - m_excessToFill;
        ++m_splitRow;
        for (int32_t k = 0; k < m_excessToFill; ++k)
            m_displayList->Add(nullptr);
    }
}

// Expects the element list first and the boxed sort type second. A null or shorter array changes
// nothing.
void UILevelUpPageHandler::SortByParameters(Args values)
{
    if (!values || values->Length() < 2)
        return;
    SortBy((*values)[0].As<System::Collections::ArrayList>(), objrt::Unbox<int32_t>((*values)[1]));
}

// The sort type and filter are stored before the list is sorted and rebuilt, because RefreshList
// passes m_currentSort on to the cells. The element list is kept by reference, not copied.
void UILevelUpPageHandler::SortByParameters(Ref<System::Collections::ArrayList> elements, int32_t sort)
{
    m_currentSort = sort;
    m_currentElem = elements;
    SortUnit();
    RefreshList();
}

void UILevelUpPageHandler::OnSortClicked()
{
    // The sort layer gets a copy, so elements added or removed there leave the page's filter alone
    // until SortByParameters delivers a new list.
    Ref<System::Collections::ArrayList> copy = objrt::New<System::Collections::ArrayList>();
    for (int32_t i = 0; m_currentElem && i < m_currentElem->get_Count(); ++i)
        copy->Add(m_currentElem->get_Item(i));
    if (Ref<PopupService> popups = Popups())
        popups->ShowSortLayer(copy, m_currentSort);
}

void UILevelUpPageHandler::OnUnitClicked(GameObjectRef cell)
{
    ProcessUnitClicked(cell, nullptr);
}

// Makes a cell the selection for the page, the other cells and the squad screen together. Callers
// pass a live cell, and the index object must exist, which the constructor and Init see to.
bool UILevelUpPageHandler::Select(const Ref<UIUnitDragLevelUpListItem>& cell)
{
    // The old highlight goes off before the new one comes on, so selecting the same cell again
    // leaves it lit.
    if (Alive(m_curSelUnit))
        m_curSelUnit->SetHighlightVisible(false);
    m_curSelUnit = cell;
    cell->SetHighlightVisible(true);
    // The value inside the shared object is changed, not the object, so cells filled later compare
    // against the new index without another SetData.
    m_curSelectedIndex->variable = cell->m_currentIndex;
    if (Alive(m_uiUnitSquad))
        m_uiUnitSquad->m_currentUnit = cell->GetUnitData();
    return true;
}

// Returns false when the clicked object is gone or is not a unit card, and the selection then
// stays as it was. The second argument is ignored.
bool UILevelUpPageHandler::ProcessUnitClicked(GameObjectRef cell, Ref<System::Object>)
{
    if (!Alive(cell))
        return false;
    Ref<UIUnitDragLevelUpListItem> item = cell->GetComponent<UIUnitDragLevelUpListItem>();
    if (!Alive(item))
        return false;
    return Select(item);
}

// Stores the index before looking for a cell, so a card filled later with that index lights up
// even if none matches now. The search covers active cells alone and stops at the first match.
void UILevelUpPageHandler::SelectDefaultUnit(int32_t index)
{
    m_curSelectedIndex->variable = index;
    auto cells = GetComponentsInChildren<UIUnitDragLevelUpListItem>(false);
    for (int32_t i = 0; cells && i < cells->Length(); ++i)
        if (Ref<UIUnitDragLevelUpListItem> cell = (*cells)[i]; Alive(cell) && cell->m_currentIndex == index)
        {
            Select(cell);
            return;
        }
}

// Rebuilding the grid can destroy the selected cell while the index survives. In that case the
// cell is looked up again by index; the result is null if there is no selection or no active cell
// has that index.
Ref<UIUnitDragLevelUpListItem> UILevelUpPageHandler::get_GetCurSelUnit()
{
    if (!Alive(m_curSelUnit) && m_curSelectedIndex && m_curSelectedIndex->variable != -1)
        SelectDefaultUnit(m_curSelectedIndex->variable);
    return Alive(m_curSelUnit) ? m_curSelUnit : nullptr;
}

// Shows the four potion ids even when the player holds none of them, so the list keeps its rows as
// stocks run out. Without a player all four appear with amount 0.
void UILevelUpPageHandler::InitPotionData()
{
    if (!Alive(m_potionListHandler))
        return;
    Ref<GamePlayer> player = PagePlayerOrNull();
    Ref<UIPotionListHandler::Items> owned =
        player ? player->GetItemsFromInventory(inventory::ItemType::Potion) : objrt::New<UIPotionListHandler::Items>();
    for (uint32_t id : {80001u, 80002u, 80003u, 80004u})
    {
        bool held = false;
        for (int32_t i = 0; i < owned->get_Count() && !held; ++i)
            held = owned->get_Item(i)->itemId == id;
        // A missing id gets an entry with amount 0 at the end. Holding just 80003 appends 80001,
        // 80002 and 80004, and the sort below then puts the four in id order.
        if (!held)
        {
            Ref<Item> empty = objrt::New<Item>();
            empty->itemId = id;
            empty->amount = 0;
            owned->Add(empty);
        }
    }
    std::vector<Ref<Item>> sorted;
    for (int32_t i = 0; i < owned->get_Count(); ++i)
        sorted.push_back(owned->get_Item(i));
    // The sort is stable, so several entries of one id keep their order among themselves.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ref<Item>& a, const Ref<Item>& b) { return a->itemId < b->itemId; });
    owned->Clear();
    for (const Ref<Item>& item : sorted)
        owned->Add(item);
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(1);
    (*data)[0] = owned;
    m_potionListHandler->SetData(data);
    // The row pitch is the item height plus the gap. The qualified name calls UIObjectList's
    // version directly, without virtual dispatch.
    m_potionListHandler->UIObjectList::CreateList(owned->get_Count(), owned->get_Count(),
                                                  m_potionListHandler->m_displaySizeHeight +
                                                      m_potionListHandler->m_gapSizeHeight,
                                                  ListType::Vertical, false);
    m_potionListHandler->EnableScrolling();
}

void UILevelUpPageHandler::OnPotionItemClicked(Args values)
{
    if (!values || values->Length() == 0)
        return;
    // The first value is the experience amount as a boxed int32_t, not the potion's id.
    AddExpToUnit(objrt::Unbox<int32_t>((*values)[0]));
}

// Adds experience to the selected unit, then updates its card and tells the listeners. Without a
// selected cell, or a unit in it, it returns before anything is added or announced.
void UILevelUpPageHandler::AddExpToUnit(int32_t exp)
{
    Ref<UIUnitDragLevelUpListItem> cell = get_GetCurSelUnit();
    if (!cell)
        return;
    Ref<Unit> unit = cell->GetUnitData();
    if (!unit)
        return;
    // The level is read before AddXP because the unit keeps just its present state; the rise can
    // be found by comparing the two readings alone.
    const int32_t before = unit->GetCurrentLevel();
    unit->AddXP(exp);
    // The card redraws from the unit's state, so this follows AddXP, and the bar glides to its new
    // value instead of jumping.
    cell->UpdateExpData(unit, true);
    const int32_t after = unit->GetCurrentLevel();
    if (Ref<UlviAction> gain = S().OnUnitExpGain)
    {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = unit;
        gain->Invoke(args);
    }
    // One display is started however many levels were gained: going from 4 to 7 shows it once.
    if (after > before)
        VantaExtensions::CoroutineExtensions::StartTask(cell, cell->ShowLevelDiplays());
    if (TutorialService::IsUnitEnhance_TutorialStage())
    {
        Ref<GamePlayer> player = PagePlayerOrNull();
        // In the tutorial a potion counts if the level rose, or if the unit is at or below the
        // player's level. With the player at 8, a unit staying at 5 counts and one staying at 9
        // does not. Without a player, a rise is needed.
        const bool counted = after > before || (player && after <= player->GetCurrentLevel());
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(counted);
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnTutorialUnitLevelUp, args);
    }
}

// The squad screen is refreshed at the unit last selected here, before this page's panel is
// hidden. The index comes from the squad screen's own list, whose order can differ from this
// page's.
void UILevelUpPageHandler::OnOkClicked()
{
    if (Alive(m_uiUnitSquad))
    {
        Ref<Unit> current = m_uiUnitSquad->m_currentUnit;
        Ref<UIUnitDragListHandler> hubList = m_uiUnitSquad->m_unitDragListHandler;
        const int32_t index =
            Alive(hubList) ? FindUnitOnListItem(current, hubList->get_gameObject()) : 0;
        m_uiUnitSquad->RefreshUnitDisplay(index);
    }
    if (Alive(m_rootPanel))
        m_rootPanel->SetActive(false);
}

// Compares the references themselves, not unit_id as IndexOfUnitId does. It returns 0 both for a
// unit in first place and for one not found, so a caller gets a usable index but cannot tell the
// two apart.
int32_t UILevelUpPageHandler::FindUnitOnListItem(Ref<Unit> unit, GameObjectRef list)
{
    if (!Alive(list))
        return 0;
    Ref<UIUnitDragListHandler> handler = list->GetComponent<UIUnitDragListHandler>();
    if (!Alive(handler) || !handler->m_displayList)
        return 0;
    for (int32_t i = 0; i < handler->m_displayList->get_Count(); ++i)
        if (handler->m_displayList->get_Item(i) == unit)
            return i;
    return 0;
}

// ---------------------------------------------------------------------------

void UIUnitDragLevelUpListItem::SetData(Ref<ListRecycling::Data> data)
{
    // An array with fewer than three slots is ignored and the cell keeps its earlier data.
    if (!data || data->Length() < 3)
        return;
    Ref<Units> list = (*data)[0].As<Units>();
    // The cell takes its own copy of the list, so the page can clear and refill m_displayList
    // without changing what this card reads until the next SetData.
    m_unitList = list ? objrt::New<Units>(list) : objrt::New<Units>();
    m_sortType = objrt::Unbox<int32_t>((*data)[1]);
    // The index object is shared, not copied, which is how a selection made on the page reaches
    // this cell.
    m_highlightIndex = (*data)[2].As<IntegerObject>();
}

void UIUnitDragLevelUpListItem::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                         int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                         bool loop)
{
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
    PopulateData(index);
    SetLevelProgress(index);
}

// Runs when the cell is given another index. It fills the card just as InitItem does, so what the
// previous unit left behind is replaced.
void UIUnitDragLevelUpListItem::UpdateItem(int32_t index)
{
    MultiDimensionListItem::UpdateItem(index);
    PopulateData(index);
    SetLevelProgress(index);
}

// Fills the card from the list entry at index. An index outside the list, or a null padding entry,
// gives an empty card and skips the rest.
void UIUnitDragLevelUpListItem::PopulateData(int32_t index)
{
    if (!m_unitList || index < 0 || index >= m_unitList->get_Count())
    {
        setEmpty(true);
        return;
    }
    Ref<Unit> unit = m_unitList->get_Item(index);
    if (!unit)
    {
        setEmpty(true);
        return;
    }
    setEmpty(false);
    m_bSelected = false;
    m_unitData = unit;
    m_unitID = unit->unit_id;
    // The highlight follows the index, not the cell object, so a card reused for another position
    // loses it and the one that takes over the selected index gains it.
    SetHighlightVisible(m_highlightIndex && index == m_highlightIndex->variable);
    if (Alive(m_imgIcon))
    {
        MorvaCommon::SetUnitIconTexture(m_imgIcon, m_unitID, false);
        m_imgIcon->set_color(VE::Color::get_white());
    }
    if (Alive(m_levelThumbnail))
        MorvaCommon::SetUnitLevelThumb(m_levelThumbnail, m_unitID);
    // Rank 1 is the unpromoted state and shows no badge. An owned unit of rank 3 shows the rank
    // colour text followed by "+2".
    const bool promoted = unit->is_aquired && unit->rank > 1;
    PageShowWidget(m_promotionLevelBG, promoted);
    PageShowWidget(m_promotionLevelLabel, promoted);
    if (promoted && Alive(m_promotionLevelLabel))
        m_promotionLevelLabel->set_text(
            String::NewUtf8(objrt::ToUtf8(unit->GetPromoRankColor()) + "+" + std::to_string(unit->rank - 1)));
    // Marks a unit that is not owned yet but has enough shards; exactly the needed number
    // suffices, so 30 of 30 turns it on.
    if (Alive(m_TTSanimation))
        m_TTSanimation->SetActive(!unit->is_aquired && unit->shard_count >= unit->get_ShardToSummon());
    // The order matters: both methods set the visibility of m_labelLevel, and the choice made by
    // SetBottomLabel has to stand.
    SetImageShader();
    SetBottomLabel();
    if (Alive(m_notificationIcon))
    {
        const NotifType n = unit->GetNotifType();
        // The icon is kept for owned units that have something to report. Green has its own
        // sprite, and the remaining kinds share the red one.
        const bool show = n != NotifType::None && unit->is_aquired;
        m_notificationIcon->get_gameObject()->SetActive(show);
        if (show)
            m_notificationIcon->set_spriteName(
                String::NewUtf8(n == NotifType::Green ? "indicator_green" : "indicator_red"));
    }
}

// Coroutine form of SetImageShader for callers that need a task. It never yields, so the work is
// done in its first step.
objrt::Coro UIUnitDragLevelUpListItem::SetImageShaderTask()
{
    SetImageShader();
    co_return;
}

// Draws owned units in colour and the others in grey. Cells without a shard slider or without a
// unit are left untouched, and if the shader cannot be found the icon keeps its present one.
void UIUnitDragLevelUpListItem::SetImageShader()
{
    if (!Alive(m_shardCountSlider) || !m_unitData)
        return;
    const bool owned = m_unitData->is_aquired;
    if (Alive(m_imgIcon))
        if (Ref<VE::Shader> shader =
                VE::Shader::Find(String::NewUtf8(owned ? "Unlit/Transparent Colored" : "Unlit/GreyScale"));
            Alive(shader))
            m_imgIcon->set_shader(shader);
    PageShowWidget(m_labelLevel, owned);
    PageShowWidget(m_levelThumbnail, owned);
}

// Picks the caption that goes with the sort type, so the card shows the value the list is ordered
// by. The stats go through the number formatter, the level does not.
void UIUnitDragLevelUpListItem::SetBottomLabel()
{
    if (!m_unitData)
        return;
    // The label is switched on first because the card may have been hidden earlier by sort type 3,
    // which turns it off again below.
    PageShowWidget(m_labelLevel, true);
    if (Alive(m_objUnitCost))
        m_objUnitCost->SetActive(false);
    PageShowWidget(m_shardCountSlider, false);
    std::string caption;
    auto format = [](int32_t v) { return objrt::ToUtf8(VantaExtensions::GeneralExtensions::Format(objrt::Box(v))); };
    switch (m_sortType)
    {
    case 2: caption = format(m_unitData->GetTotalHP()); break;
    case 4: caption = format(m_unitData->GetTotalAttack()); break;
    case 5: caption = format(m_unitData->GetTotalDefense()); break;
    case 6: caption = format(m_unitData->GetTotalRecovery()); break;
    case 3: PageShowWidget(m_labelLevel, false); break;
    default: caption = std::to_string(m_unitData->GetCurrentLevel()); break;
    }
    if (Alive(m_unitRarityControl))
    {
        m_unitRarityControl->get_gameObject()->SetActive(true);
        // A unit that is not owned is given rarity 0 whatever its own rarity.
        m_unitRarityControl->SetRarity(m_unitData->is_aquired ? m_unitData->GetRarity() : 0, true);
    }
    if (Alive(m_labelLevel))
        m_labelLevel->set_text(String::NewUtf8(caption));
}

void UIUnitDragLevelUpListItem::SetLevelProgress(int32_t index)
{
    if (!Alive(m_levelSlider) || !Alive(m_levelLabel) || !m_unitList || index < 0 ||
        index >= m_unitList->get_Count())
        return;
    Ref<Unit> unit = m_unitList->get_Item(index);
    // The bar starts hidden and UpdateExpData turns it on, so a null entry leaves no bar behind.
    // The value is set without animation, since filling a card is not a gain of experience.
    m_levelSlider->get_gameObject()->SetActive(false);
    if (unit)
        UpdateExpData(unit, false);
}

// Redraws bar, cap notice and level number from the unit's present state. It serves both for
// filling a card and for a potion, which differ in animate alone.
void UIUnitDragLevelUpListItem::UpdateExpData(Ref<Unit> unit, bool animate)
{
    if (!unit || !Alive(m_levelSlider))
        return;
    // The bar's range ends at 1, so a share above that is cut off.
    const float target = std::min(unit->GetCurrentExpPercent(), 1.0f);
    Ref<GamePlayer> player = PagePlayerOrNull();
    // The cap is the unit's experience limit at the player's level, so it moves up as the player
    // does. Without a player the unit's own level takes its place.
    const int32_t cap = unit->GetMaxExpOnLevel(player ? player->GetCurrentLevel() : unit->GetCurrentLevel());
    const int32_t current = unit->GetCurrentExp();
    Ref<UISprite> fill =
        Alive(m_levelSlider->foreground) ? m_levelSlider->foreground->GetComponent<UISprite>() : nullptr;
    // The cap counts as reached one point early: with a cap of 1000, 998 still shows the blue bar,
    // while 999 gives the yellow one and the maximum notice.
    const bool below = current < cap - 1;
    if (Alive(fill))
        VantaExtensions::GeneralExtensions::SetSprite(
            fill, String::NewUtf8(below ? "bar_fill_blue_small_3Parts" : "bar_fill_yellow_3Parts"), true,
            fill->get_depth());
    if (Alive(m_levelLabel))
    {
        m_levelLabel->get_gameObject()->SetActive(!below);
        if (!below)
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_levelLabel, String::NewUtf8("UNIT_MAX_LEVEL_UP_TEXT"),
                                                                  false, nullptr);
    }
    m_levelSlider->get_gameObject()->SetActive(true);
    if (animate)
    {
        // A second potion can arrive while the bar is still moving. The running animation is
        // stopped first, or both would write the slider in the same frames.
        if (m_progress)
            StopCoroutine(m_progress);
        m_progress = StartCoroutine(Ref<System::Collections::IEnumerator>(InterpolateProgress(target, 0.5f)));
    }
    else
        m_levelSlider->set_sliderValue(target);
    if (Alive(m_labelLevel))
    {
        m_labelLevel->set_text(String::NewUtf8(std::to_string(unit->GetCurrentLevel())));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelLevel, 0, 0);
    }
    if (Alive(m_levelLabel))
        VantaExtensions::GeneralExtensions::ConstraintSize(m_levelLabel, 0, 0);
}

// Moves the bar in a straight line from where it stands to the target, one step a frame. The
// slider must be alive at the start, which UpdateExpData checks.
objrt::Coro UIUnitDragLevelUpListItem::InterpolateProgress(float p_targetValue, float p_targetDuration)
{
    float from = m_levelSlider->get_sliderValue();
    // A target at or below the present value means the bar has wrapped into a new level, so it
    // fills from empty: from 0.8 with a target of 0.3 it runs from 0 to 0.3.
    if (from >= p_targetValue)
        from = 0.0f;
    float elapsed = 0.0f;
    for (;;)
    {
        elapsed += VE::Time::get_deltaTime();
        // A duration of zero or less gives t = 1, so the bar jumps to the target in the first step
        // instead of dividing by zero.
        const float t = p_targetDuration > 0.0f ? elapsed / p_targetDuration : 1.0f;
        // Clamping makes the last step land exactly on the target, even if the frame overshoots.
        // From 0.2 to 0.7 over 0.5 s, 0.1 s in gives c = 0.2 and a value of 0.3.
        const float c = std::clamp(t, 0.0f, 1.0f);
        // Checked in each step because the slider can be destroyed between frames while the
        // coroutine is waiting.
        if (Alive(m_levelSlider))
            m_levelSlider->set_sliderValue(from + (p_targetValue - from) * c);
        if (t >= 1.0f)
            break;
        co_yield nullptr;
    }
}

// The delayed Destroy is handed to the engine when the copy appears, so the copy goes after two
// seconds even if this coroutine is stopped. The wait keeps the coroutine running for the same
// time.
objrt::Coro UIUnitDragLevelUpListItem::ShowLevelDiplays()
{
    if (Ref<VE::GameObject> display = CreateLevelDisplay())
        VE::Object::Destroy(display, 2.0f);
    co_yield objrt::New<VE::WaitForSeconds>(2.0f);
}

// Clones the indicator kept in the cell, so several can be on screen at once and the original
// stays for the next rise. Returns null if there is no indicator or the clone fails.
Ref<VE::GameObject> UIUnitDragLevelUpListItem::CreateLevelDisplay()
{
    if (!Alive(m_levelupIndicator))
        return nullptr;
    Ref<VE::Transform> source = m_levelupIndicator->get_transform();
    Ref<VE::GameObject> copy =
        VE::Object::Instantiate(m_levelupIndicator, source->get_position(), source->get_rotation()).As<VE::GameObject>();
    if (!Alive(copy))
        return nullptr;
    Ref<VE::Transform> t = copy->get_transform();
    // The parent is set before the scale, because a local scale is relative to the parent and has
    // to be copied once both share the same one.
    t->set_parent(source->get_parent());
    t->set_localScale(source->get_localScale());
    copy->SetActive(true);
    if (Ref<UILabel> label = copy->GetComponent<UILabel>(); Alive(label))
    {
        label->set_text(SqlText::LoadSqlText(String::NewUtf8("BATTLERESULT_LEVELUP_TEXT"), copy));
        VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
    }
    return copy;
}

// Plays the level-up display alone; the unit's level and experience are not touched.
void UIUnitDragLevelUpListItem::LevelUpUnit()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, ShowLevelDiplays());
}

void UIUnitDragLevelUpListItem::SetHighlightVisible(bool visible)
{
    if (Alive(m_HighlightFx))
        m_HighlightFx->SetActive(visible);
}

// ---------------------------------------------------------------------------

void UILevelSelectUnit::Init()
{
    InitLocalizedText();
    PopulateUnitList();
}

void UILevelSelectUnit::InitLocalizedText()
{
    if (Alive(m_allUnitsLabel))
        m_allUnitsLabel->set_text(SqlText::LoadSqlText(String::NewUtf8("UNIT_ALL_UNITS_TEXT"), get_gameObject()));
    if (Alive(m_confirmLabel))
        m_confirmLabel->set_text(SqlText::LoadSqlText(String::NewUtf8("CONFIRM_TEXT"), get_gameObject()));
}

void UILevelSelectUnit::PopulateUnitList()
{
    // Without a player or a list handler nothing is filled, and s_isInit keeps the value it had.
    Ref<GamePlayer> player = PagePlayerOrNull();
    if (!player || !Alive(m_unitDragListHandler))
        return;
    Ref<Unit> shown = UnitSoloDisplay::get_GetCurrentUnitDisplay();
    Ref<UIUnitDragListHandler::Units> list = objrt::New<UIUnitDragListHandler::Units>();
    if (player->units)
        for (auto entry : *player->units)
        {
            // Every unit outside the squads but the one on display; the grid shows them as
            // it shows any list (cards of units not owned too), and the enhancement's pick
            // refuses a card whose unit cannot be spent.
            Ref<Unit> u = entry.value;
            // IsInSquad gives -1 for a unit in no squad; any other result means it is in use, so
            // it is left out.
            if (!u || player->IsInSquad(static_cast<int32_t>(u->get_ID())) != -1)
                continue;
            // Compared by id, and skipped when no unit is on display, in which case no further
            // unit is excluded.
            if (shown && u->get_ID() == shown->get_ID())
                continue;
            list->Add(u);
        }
    m_unitDragListHandler->InitList(list);
    // Set after the list has been handed over, so code that sees the flag can count on InitList
    // having been called.
    S().s_isInit = true;
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::IntegerObject, "", "IntegerObject")
{
    using T = game::IntegerObject;
    // The two constructors share one name, so the template signature chooses between the empty one
    // and the one taking a start value.
    c.Field("variable", &T::variable, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(int32_t)>(&T::ctor);
}

// The strings are the names the runtime looks members up by, so renaming a C++ member leaves them
// valid, while changing a string breaks lookups by the old name.
OBJRT_REGISTER(game::UILevelUpPageHandler, "", "UILevelUpPageHandler")
{
    using T = game::UILevelUpPageHandler;
    c.StaticField("OnUnitExpGain", &T::Statics::OnUnitExpGain, Public);
    c.StaticField("OnTutorialUnitLevelUp", &T::Statics::OnTutorialUnitLevelUp, Public);
    c.Field("m_rootPanel", &T::m_rootPanel, Public);
    c.Field("m_levelUpTemplateListUnit", &T::m_levelUpTemplateListUnit, Public);
    c.Field("m_sortListPanel", &T::m_sortListPanel, Public);
    c.Field("m_uiUnitSquad", &T::m_uiUnitSquad, Public);
    c.Field("m_potionListHandler", &T::m_potionListHandler, Public);
    c.Field("m_okButton", &T::m_okButton, Public);
    c.Field("m_totalUnits", &T::m_totalUnits, Public);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    // Working state of the running page, kept out of serialization, unlike the public widget
    // references above.
    c.Field("m_levelUpUnitDragListHandler", &T::m_levelUpUnitDragListHandler, Private | NotSerialized);
    c.Field("m_curSelUnit", &T::m_curSelUnit, Private | NotSerialized);
    c.Field("m_prevSelUnit", &T::m_prevSelUnit, Private | NotSerialized);
    c.Field("m_curSelectedIndex", &T::m_curSelectedIndex, Private | NotSerialized);
    c.Field("m_excessToFill", &T::m_excessToFill, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("InitList", &T::InitList, Public | Virtual);
    c.Method("RefreshList", &T::RefreshList, Public | Virtual);
    c.Method("GetVisibleType", &T::GetVisibleType, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("PopulateUnits", &T::PopulateUnits, Public);
    // Both overloads are registered under one name, so a cast is needed to say which member
    // pointer is meant.
    c.Method("SortByParameters", static_cast<void (T::*)(T::Args)>(&T::SortByParameters), Public);
    c.Method("SortByParameters",
             static_cast<void (T::*)(objrt::Ref<System::Collections::ArrayList>, int32_t)>(&T::SortByParameters),
             Public);
    c.Method("OnSortClicked", &T::OnSortClicked, Public);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Public);
    c.Method("ProcessUnitClicked", &T::ProcessUnitClicked, Public);
    c.Method("SelectDefaultUnit", &T::SelectDefaultUnit, Public);
    // These properties are read-only: the setter is null. Reading GetCurSelUnit can itself select
    // a cell, if the earlier one was destroyed.
    c.Property("GetCurSelUnit", &T::get_GetCurSelUnit, nullptr, Public);
    c.Property("GetLevelUpUnitList", &T::get_GetLevelUpUnitList, nullptr, Public);
    c.Property("GetPotionList", &T::get_GetPotionList, nullptr, Public);
    c.Property("GetCloseLevelupButton", &T::get_GetCloseLevelupButton, nullptr, Public);
    c.Method("InitPotionData", &T::InitPotionData, Public);
    c.Method("OnPotionItemClicked", &T::OnPotionItemClicked, Public);
    c.Method("AddExpToUnit", &T::AddExpToUnit, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
    c.Method("FindUnitOnListItem", &T::FindUnitOnListItem, Public | Static);
}

OBJRT_REGISTER(game::UIUnitDragLevelUpListItem, "", "UIUnitDragLevelUpListItem")
{
    using T = game::UIUnitDragLevelUpListItem;
    c.Field("m_unitHoldEnable", &T::m_unitHoldEnable, Public);
    c.Field("m_imgFrame", &T::m_imgFrame, Public);
    c.Field("m_imgIcon", &T::m_imgIcon, Public);
    c.Field("m_labelLevel", &T::m_labelLevel, Public);
    c.Field("m_levelThumbnail", &T::m_levelThumbnail, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    c.Field("m_objUnitCost", &T::m_objUnitCost, Public);
    c.Field("m_labelUnitCost", &T::m_labelUnitCost, Public);
    c.Field("m_labelShardCount", &T::m_labelShardCount, Public);
    c.Field("m_shardCountSlider", &T::m_shardCountSlider, Public);
    c.Field("m_notificationIcon", &T::m_notificationIcon, Public);
    c.Field("m_promotionLevelLabel", &T::m_promotionLevelLabel, Public);
    c.Field("m_promotionLevelBG", &T::m_promotionLevelBG, Public);
    c.Field("m_TTSanimation", &T::m_TTSanimation, Public);
    c.Field("m_animationLabel", &T::m_animationLabel, Public);
    c.Field("m_animationTexture", &T::m_animationTexture, Public);
    c.Field("m_levelSlider", &T::m_levelSlider, Public);
    c.Field("m_levelLabel", &T::m_levelLabel, Public);
    c.Field("m_levelupIndicator", &T::m_levelupIndicator, Public);
    c.Field("m_HighlightFx", &T::m_HighlightFx, Public);
    // State that belongs to whichever unit the cell shows at the moment. SetData and PopulateData
    // refill it, so it is not serialized.
    c.Field("m_unitList", &T::m_unitList, Private | NotSerialized);
    c.Field("m_unitID", &T::m_unitID, Private | NotSerialized);
    c.Field("m_unitData", &T::m_unitData, Private | NotSerialized);
    c.Field("m_bSelected", &T::m_bSelected, Private | NotSerialized);
    c.Field("m_sortType", &T::m_sortType, Private | NotSerialized);
    c.Field("m_highlightIndex", &T::m_highlightIndex, Private | NotSerialized);
    c.Field("m_progress", &T::m_progress, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("InitItem",
             static_cast<void (T::*)(T::Vector3, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, game::ListType,
                                     bool)>(&T::InitItem),
             Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("SetLevelProgress", &T::SetLevelProgress, Public);
    c.Method("UpdateExpData", &T::UpdateExpData, Public);
    c.Method("InterpolateProgress", &T::InterpolateProgress, Private);
    // The spelling matches the C++ method; a lookup by name has to use it exactly as written here.
    c.Method("ShowLevelDiplays", &T::ShowLevelDiplays, Private);
    c.Method("CreateLevelDisplay", &T::CreateLevelDisplay, Private);
    c.Method("LevelUpUnit", &T::LevelUpUnit, Public);
    c.Method("SetHighlightVisible", &T::SetHighlightVisible, Public);
    c.Method("GetUnitData", &T::GetUnitData, Public);
    c.Method("GetUnitID", &T::GetUnitID, Public);
    c.Method("SetImageShader", &T::SetImageShader, Public);
    c.Method("SetImageShaderTask", &T::SetImageShaderTask, Public);
    c.Method("SetBottomLabel", &T::SetBottomLabel, Public);
}

OBJRT_REGISTER(game::UILevelSelectUnit, "", "UILevelSelectUnit")
{
    using T = game::UILevelSelectUnit;
    // A static field, so the flag is shared by every instance of the screen and outlives them.
    c.StaticField("s_isInit", &T::Statics::s_isInit, Public);
    c.Field("m_unitDragListHandler", &T::m_unitDragListHandler, Public);
    c.Field("m_allUnitsLabel", &T::m_allUnitsLabel, Public);
    c.Field("m_confirmLabel", &T::m_confirmLabel, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("PopulateUnitList", &T::PopulateUnitList, Public);
}
