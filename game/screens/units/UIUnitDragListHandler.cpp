/*
 * Lays out the unit grid and fills its recycled cards. The handler sorts the held units, then
 * builds a display list: units ready to summon, held ones, null fillers to end the row, and last
 * those still short of shards. The row where that last group starts, m_splitRow, is shared with
 * the cards, because an additional gap is inserted there. RefreshList copies the display list for
 * the cards and creates them. While scrolling, a card moves itself by the height of the pool and
 * fills itself from its new index, so sorting must come before refreshing.
 */
#include "game/screens/units/UIUnitDragListHandler.h"

#include "api/GameObject.h"
#include "api/Material.h"
#include "api/services/Time.h"
#include "api/Transform.h"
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
#include "game/screens/units/UnitMasterScrollList.h"
#include "game/ui/Extensions.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Vector3;
using VE::Vector4;

namespace unit_grid
{
// The engine's own test: false for a null reference and also for an object that has been destroyed
// while a reference to it remains.
bool GridAlive(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}

void GridShow(const Ref<VE::GameObject>& go, bool on)
{
    if (GridAlive(go))
        go->SetActive(on);
}

// Switches the widget's whole game object, children included, and not just the widget component.
template <class W> void GridShowWidget(const Ref<W>& w, bool on)
{
    if (GridAlive(w))
        w->get_gameObject()->SetActive(on);
}

Ref<String> GridText(const Ref<String>& key, const Ref<VE::GameObject>& owner)
{
    return SqlText::LoadSqlText(key, owner);
}

// Gives 0 for a null unit or one without a record; the filter and the card tints then treat it
// like any other number.
int32_t GridElementOf(const Ref<Unit>& unit)
{
    Ref<MPlayerUnitData> meta = unit ? unit->getMetaUnitData() : nullptr;
    return meta ? meta->get_Element() : 0;
}

// The list holds boxed ELEMENT_TYPE values, read here as their underlying integer.
int32_t GridElemAt(const Ref<System::Collections::ArrayList>& list, int32_t i)
{
    return objrt::Unbox<int32_t>(list->get_Item(i));
}

// Turns the exception of a missing player into null, so that the grid can still be shown: InitList
// then lists no unobtained units and GetVisibleType falls back on each unit's own is_aquired flag.
Ref<GamePlayer> GridPlayerOrNull()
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

// The level table of the refill under way, read once for all its cards (master data
// does not change within a refill); null outside one.
Unit::LevelTable* g_gridRefillLevels = nullptr;

// Publishes a level table for as long as the object lives. A nested refill reuses the outer table,
// and the destructor puts back what was there before, also when an exception leaves the scope. The
// global points into this very object, hence no copying.
struct GridRefillLevels
{
    Unit::LevelTable table;
    // Initialised before the constructor's body runs, so it still sees the outer value of the
    // global.
    Unit::LevelTable* previous = g_gridRefillLevels;
    GridRefillLevels() { g_gridRefillLevels = previous ? previous : &table; }
    ~GridRefillLevels() { g_gridRefillLevels = previous; }
    GridRefillLevels(const GridRefillLevels&) = delete;
    GridRefillLevels& operator=(const GridRefillLevels&) = delete;
};

// Ascending by the key, then reversed: descending, equal keys in no defined order. Each
// unit's key is read once (a level walks the level table), not at every comparison.
template <class Key> void GridSortDescending(const Ref<UIUnitDragListHandler::Units>& list, Key key)
{
    const int32_t n = list->get_Count();
    std::vector<std::pair<int64_t, Ref<Unit>>> keyed;
    keyed.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        keyed.emplace_back(key(list->get_Item(i)), list->get_Item(i));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Written back in place, the list's version moved once for the whole rewrite (a
    // list enumerated meanwhile fails as it would after any one set).
    Ref<Unit>* items = list->Data();
    // Read from the back: keys 5, 9, 7 sort to 5, 7, 9, and position 0 takes entry 2, the 9. The
    // pairs hold their own references, so units survive while their slots are overwritten.
    for (int32_t i = 0; i < n; ++i)
        items[i] = keyed[static_cast<size_t>(n - 1 - i)].second;
    if (n > 0)
        ++list->Object()->_version;
}
}
using namespace unit_grid;

// The base constructor runs first, so that the values set here are the ones that stay. The pool
// that RefreshList asks for follows from them: visible rows times items per row.
void UIUnitDragListHandler::ctor()
{
    MultiDimensionList::ctor();
    m_currentSort = static_cast<int32_t>(SortType::Level);
    m_heightGap = ITEM_HEIGHT;
    m_widthGap = ITEM_WIDTH;
    m_numItemPerRow = ITEM_PER_ROW;
    m_visibleRow = 4;
    m_currentElem = objrt::New<System::Collections::ArrayList>();
    m_displayList = objrt::New<Units>();
    m_unObtainedUnits = objrt::New<Units>();
}

// Raises the first byte alone, so "level" becomes "Level". Null and empty text both give the empty
// string, which also guards the access to s[0].
Ref<String> UIUnitDragListHandler::UppercaseFirst(Ref<String> text)
{
    if (!text || text->Length() == 0)
        return String::Empty();
    std::string s = objrt::ToUtf8(text);
    // The cast matters: toupper is undefined for negative values, which a plain char can have for
    // bytes beyond ASCII.
    s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return String::NewUtf8(s);
}

namespace unit_grid
{
// The sort key of a mode for a unit, the level table read once for all the units.
int64_t GridSortKey(const Ref<Unit>& u, int32_t mode, Unit::LevelTable& levels)
{
    switch (static_cast<SortType>(mode))
    {
    case SortType::New: return u->unit_id;
    case SortType::Level: return u->GetCurrentLevelWith(levels);
    case SortType::HP: return u->GetTotalHP();
    case SortType::Rare: return u->GetRarity();
    case SortType::Attack: return u->GetTotalAttack();
    case SortType::Def: return u->GetTotalDefense();
    case SortType::Recovery: return u->GetTotalRecovery();
    case SortType::Element: return GridElementOf(u);
    default: return 0;
    }
}
}

// For a single unit: it reads a level table of its own, so sorting a whole list through it would
// repeat that work for each unit.
int64_t UIUnitDragListHandler::SortKey(const Ref<Unit>& u, int32_t mode)
{
    Unit::LevelTable levels;
    return GridSortKey(u, mode, levels);
}

// Starts the grid on a list of units. The list is kept by reference and sorted in place, so the
// caller's own order changes with it. The sort mode is kept from before, while a narrowed element
// filter is widened to all elements again.
void UIUnitDragListHandler::InitList(Ref<Units> units)
{
    // Every element: the filter a refill of the same grid already holds is kept.
    static constexpr ELEMENT_TYPE kAll[] = {ELEMENT_TYPE::EARTH, ELEMENT_TYPE::FIRE, ELEMENT_TYPE::WATER,
                                            ELEMENT_TYPE::LIGHT, ELEMENT_TYPE::DARK,  ELEMENT_TYPE::AIR};
    bool all = m_currentElem && m_currentElem->get_Count() == static_cast<int32_t>(std::size(kAll));
    for (int32_t i = 0; all && i < m_currentElem->get_Count(); ++i)
    {
        Ref<System::Object> e = m_currentElem->get_Item(i);
        // The match is strict in type and in order. A filter left by SortBy with one element
        // already fails on the count, 1 against 6, and is rebuilt.
        all = e && e->klass() == objrt::ClassOf<ELEMENT_TYPE>() && objrt::Unbox<ELEMENT_TYPE>(e) == kAll[i];
    }
    if (!all)
    {
        m_currentElem = objrt::New<System::Collections::ArrayList>();
        for (ELEMENT_TYPE e : kAll)
            m_currentElem->Add(objrt::Box(e));
    }
    m_unitList = units;
    m_UIPanel = GetComponent<UIPanel>();
    if (GridAlive(m_UIPanel))
        m_defaultClipRange = m_UIPanel->get_clipRange();
    // This position and the clip range above become the resting place that ResetPosition returns
    // to, so the grid should be at rest when InitList is called.
    m_defaultPosition = get_transform()->get_localPosition();
    Ref<GamePlayer> player = GridPlayerOrNull();
    // The kinds not held are shown by stand-in units: those of the last refill are
    // taken again while unchanged.
    m_unObtainedUnits =
        player ? player->GetUnobtainUnitList(m_unObtainedUnits) : objrt::New<Units>();
    // Refilled in place by the sort, as a re-sort does.
    if (!m_displayList)
        m_displayList = objrt::New<Units>();
    SetDefaultValues();
    // Sorting fills the display list and m_splitRow; RefreshList reads both, so the two calls
    // cannot be swapped.
    SortUnit();
    RefreshList();
}

// Sorts the held units by the current mode, rebuilds the display list from them and writes the
// caption.
void UIUnitDragListHandler::SortUnit()
{
    // The texts are loaded on behalf of the sort label's object, or of the grid itself where there
    // is no label.
    Ref<VE::GameObject> owner = GridAlive(m_labelSort) ? m_labelSort->get_gameObject() : get_gameObject();
    // The texts' keys made once.
    static const Ref<String> kCaptions[] = {
        OBJRT_STR("UNIT_NEWEST_TEXT"), OBJRT_STR("UNIT_LEVEL_TEXT"), OBJRT_STR("UNIT_HP_TEXT"),
        OBJRT_STR("UNIT_RARITY_TEXT"), OBJRT_STR("UNIT_ATK_TEXT"),   OBJRT_STR("UNIT_DEF_TEXT"),
        OBJRT_STR("UNIT_REC_TEXT"),    OBJRT_STR("ELEMENT_INFO_TEXT")};
    const int32_t mode = m_currentSort;
    Ref<String> caption;
    // The captions stand in the order of SortType, 0 to 7. A mode outside that range, such as
    // TotalSort at 8, leaves the units in their present order and shows the general caption.
    if (mode < 0 || mode > 7)
        caption = GridText(OBJRT_STR("UNIT_SORT_TEXT"), owner);
    else
    {
        caption = UppercaseFirst(GridText(kCaptions[mode], owner));
        Unit::LevelTable levels;
        if (m_unitList)
            GridSortDescending(m_unitList,
                               [mode, &levels](const Ref<Unit>& u) { return GridSortKey(u, mode, levels); });
    }
    // Runs for a mode out of range too, since the filter may have changed even when the order has
    // not.
    GetVisibleType();
    if (GridAlive(m_labelSort))
        m_labelSort->set_text(
            String::NewUtf8(objrt::ToUtf8(GridText(OBJRT_STR("SORTED_BY_TEXT"), owner)) + " " + objrt::ToUtf8(caption)));
}

// Rebuilds the display list from the held and the unobtained units and works out m_splitRow. Held
// units keep the order they have in m_unitList, so that list is sorted beforehand.
void UIUnitDragListHandler::GetVisibleType()
{
    if (!m_displayList)
        m_displayList = objrt::New<Units>();
    m_displayList->Clear();
    // Sized once for every unit shown, not grown by doubling as units are added.
    const int32_t shown =
        (m_unitList ? m_unitList->get_Count() : 0) + (m_unObtainedUnits ? m_unObtainedUnits->get_Count() : 0);
    if (m_displayList->get_Capacity() < shown + m_numItemPerRow)
        m_displayList->set_Capacity(shown + std::max<int32_t>(m_numItemPerRow, 0));
    // Gathered natively (every unit is held by the unit lists meanwhile), then added in
    // the display order: the kinds ready to summon, the units shown, the row's fillers
    // and the kinds still collecting shards.
    std::vector<Ref<Unit>> owned;
    owned.reserve(static_cast<size_t>(m_unitList ? m_unitList->get_Count() : 0));
    std::vector<Ref<Unit>> waiting;
    const int32_t elems = m_currentElem ? m_currentElem->get_Count() : 0;
    // The filter's elements unboxed once, not for every unit; those from 0 to 63 (every
    // element there is) also as bits, tested without a walk of the filter.
    std::vector<int32_t> filter;
    filter.reserve(static_cast<size_t>(elems));
    uint64_t filterBits = 0;
    bool filterInBits = true;
    for (int32_t j = 0; j < elems; ++j)
    {
        const int32_t e = GridElemAt(m_currentElem, j);
        filter.push_back(e);
        // Elements 3 and 5 give 8 + 32 = 40. Testing 5 shifts 40 right by 5, leaving 1, a match;
        // testing 4 leaves 2, whose lowest bit is 0. A value outside 0 to 63 cannot be a bit and
        // makes the walk below necessary.
        if (e >= 0 && e < 64)
            filterBits |= uint64_t{1} << e;
        else
            filterInBits = false;
    }
    const auto passes = [&](int32_t element) {
        // The range is checked before the shift, because shifting by 64 or more, or by a negative
        // amount, is undefined.
        if (element >= 0 && element < 64 && (filterBits >> element) & 1u)
            return true;
        if (filterInBits)
            return false;
        for (int32_t j = 0; j < elems; ++j)
            if (filter[static_cast<size_t>(j)] == element)
                return true;
        return false;
    };
    if (m_unObtainedUnits)
        for (int32_t i = 0; i < m_unObtainedUnits->get_Count(); ++i)
        {
            Ref<Unit> u = m_unObtainedUnits->get_Item(i);
            if (!passes(GridElementOf(u)))
                continue;
            // With 30 shards of 50 the unit waits for the last group; with 50 of 50 it goes
            // straight to the head of the list.
            if (u->shard_count < u->get_ShardToSummon())
                waiting.push_back(u);
            else
                m_displayList->Add(u);
        }
    Ref<GamePlayer> player = GridPlayerOrNull();
    if (m_unitList && m_unitList->get_Count() > 0)
    {
        for (int32_t i = 0; i < m_unitList->get_Count(); ++i)
        {
            // A null entry needs care here: without a player it counts as not acquired, and the
            // later branch then passes over it.
            Ref<Unit> u = m_unitList->get_Item(i);
            const bool full = player ? player->IsFullUnitAcquired(u) : (u && u->is_aquired);
            if (full)
            {
                // The unit's record is looked up once; without one every element of
                // the filter reports it.
                Ref<MPlayerUnitData> meta = elems > 0 ? u->getMetaUnitData() : nullptr;
                if (meta)
                {
                    if (passes(meta->get_Element()))
                        owned.push_back(u);
                }
                else
                    for (int32_t j = 0; j < elems; ++j)
                        D::Error(String::NewUtf8("Trying to get Meta Unit Data returns null. Index: " +
                                                 std::to_string(j)),
                                 false);
            }
            else if (u)
            {
                if (u->shard_count < u->get_ShardToSummon())
                    waiting.push_back(u);
                else
                    m_displayList->Add(u);
            }
        }
        // Added after the loop, so that every unit ready to summon comes before the held ones,
        // wherever it stood in the list.
        for (const Ref<Unit>& u : owned)
            m_displayList->Add(u);
    }
    // Fills the last row so that the waiting units start a row of their own. With 5 columns, 12
    // units give 2 full rows and 2 left over: the split row becomes 3 and 3 nulls bring the list
    // to 15. Ten units need no filler and split at row 2. Cards show a null as an empty cell.
    const int32_t columns = m_numItemPerRow;
    if (columns >= 1)
    {
        m_splitRow = m_displayList->get_Count() / columns;
        const int32_t r = m_displayList->get_Count() % columns;
        if (r != 0)
        {
            ++m_splitRow;
            for (int32_t k = 0; k < columns - r; ++k)
                m_displayList->Add(nullptr);
        }
    }
    // Most shards first (ascending, then reversed, as the sorts above).
    std::sort(waiting.begin(), waiting.end(),
              [](const Ref<Unit>& a, const Ref<Unit>& b) { return a->shard_count < b->shard_count; });
    std::reverse(waiting.begin(), waiting.end());
    if (GridAlive(m_UnObtainedUnitsLabel))
    {
        if (!waiting.empty())
        {
            m_UnObtainedUnitsLabel->SetActive(true);
            Ref<VE::Transform> t = m_UnObtainedUnitsLabel->get_transform();
            Vector3 p = t->get_localPosition();
            // Puts the heading half a row above the split row's regular place: with a gap of 100
            // and a split at row 3, that is 50 - 300 = -250, between row 2 at -200 and row 3 at
            // -300. The additional gap after the split makes the room for it.
            p.y = static_cast<float>(m_heightGap / 2 - m_splitRow * m_heightGap);
            t->set_localPosition(p);
        }
        else
            m_UnObtainedUnitsLabel->SetActive(false);
    }
    for (const Ref<Unit>& u : waiting)
        m_displayList->Add(u);
}

// Hands the cards the display list and the sort mode, then creates them and returns the grid to
// its resting place. It does not sort, so SortUnit or GetVisibleType has to have run for the new
// state.
void UIUnitDragListHandler::RefreshList()
{
    // The cards' own copy of what the refill shows, shared by them and changed only
    // here, when every card is handed it again: the display list is filled again in
    // place by the next sort.
    if (!m_cardUnits)
        m_cardUnits = objrt::New<Units>();
    Ref<Units> shown = m_cardUnits;
    shown->Clear();
    if (m_displayList)
        shown->AddRange(m_displayList);
    // Slot 0 is the list and slot 1 the boxed sort mode; the card's SetData reads them in this
    // order and ignores data with fewer than two slots.
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(2);
    (*data)[0] = shown;
    (*data)[1] = objrt::Box(m_currentSort);
    SetData(data);
    const int32_t count = m_displayList ? m_displayList->get_Count() : 0;
    {
        // The braces end the shared level table right after the cards are made. A card filled
        // later by scrolling finds no shared table and reads its own.
        GridRefillLevels levels;
        MultiDimensionList::CreateList(m_visibleRow * m_numItemPerRow, count, m_numItemPerRow, ITEM_WIDTH,
                                       ITEM_HEIGHT, ListType::Vertical, false);
    }
    ResetPosition();
    // Counts the held units alone, without fillers or the unobtained kinds.
    if (GridAlive(m_labelUnitCount))
        m_labelUnitCount->set_text(String::NewUtf8(std::to_string(m_unitList ? m_unitList->get_Count() : 0)));
    GridShow(m_listItemTemplate, false);
}

// Places the pool's cards from the top, row by row, with the additional gap in front of the split
// row. Without columns the cards are laid end to end by their measured size instead.
void UIUnitDragListHandler::InitializeList(int32_t count, int32_t columns)
{
    float x = 0.0f;
    float y = 0.0f;
    int32_t lastRow = 0;
    int32_t placed = 0;
    const Ref<VE::Transform> self = get_transform();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<VE::GameObject> card =
            ListRecycling::Place(self, m_createdItems, m_listItemTemplate, i, Vector3(x, y, 0.0f), true);
        if (!GridAlive(card))
            break;
        ++placed;
        RefreshListContent(i);
        if (columns >= 1)
        {
            // This is the place of the next card, i + 1. With 5 columns, row gap 100, split at row
            // 2 and 40 more after it: card 4 moves on to row 1 at y = -100, and card 9 to row 2 at
            // -100 - 40 - 100 = -240.
            const int32_t row = (i + 1) / columns;
            x = static_cast<float>(m_widthGap) * static_cast<float>((i + 1) % columns);
            // y moves down once per row, when the row number changes. Row 0 never counts as a
            // change, so a split at row 0 adds no gap.
            if (row != lastRow)
            {
                if (row == m_splitRow)
                    y -= static_cast<float>(m_ItemSizeAfterSplit);
                y -= static_cast<float>(m_heightGap);
                lastRow = row;
            }
        }
        else
        {
            const VE::Bounds b = WidgetMath::CalculateRelativeWidgetBounds(self, card->get_transform());
            if (m_listType == ListType::Horizontal)
                x += b.get_size().x;
            else
                y -= b.get_size().y;
        }
    }
    // Cards left from a larger pool are switched off, and the count is lowered if a card could not
    // be made, so that later steps do not count on cards that are not there.
    ListRecycling::DeactivateFrom(m_createdItems, placed);
    m_createdItemCnt = std::min(m_createdItemCnt, placed);
    m_FirstItemName = 0;
}

void UIUnitDragListHandler::RefreshListContent(int32_t index)
{
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    if (!GridAlive(go))
        return;
    // The cell's card, looked up once for both steps (a cell without one refreshes as
    // a plain grid item).
    if (Ref<UIUnitDragListItem> card = go->GetComponent<UIUnitDragListItem>(); GridAlive(card))
    {
        // The split goes in before the refresh: the card's CheckPosition needs both values to jump
        // by the right distance.
        card->SetDataForSplitSize(m_splitRow, m_ItemSizeAfterSplit);
        RefreshItem(index, card);
        return;
    }
    MultiDimensionList::RefreshListContent(index);
}

namespace unit_grid
{
// Compares without regard to order: equal counts, and each element of the first found in the
// second. This means the same set as long as neither list repeats an element. A null list on
// either side counts as different.
bool GridSameElements(const Ref<System::Collections::ArrayList>& a, const Ref<System::Collections::ArrayList>& b)
{
    if (!a || !b || a->get_Count() != b->get_Count())
        return false;
    for (int32_t i = 0; i < a->get_Count(); ++i)
    {
        bool found = false;
        for (int32_t j = 0; j < b->get_Count() && !found; ++j)
            found = GridElemAt(a, i) == GridElemAt(b, j);
        if (!found)
            return false;
    }
    return true;
}
}

// Does nothing when both the filter and the mode are unchanged, which spares a full rebuild. A
// null filter is never taken as unchanged and becomes an empty one, which hides the fully acquired
// units.
void UIUnitDragListHandler::SortBy(Ref<System::Collections::ArrayList> elements, int32_t sort)
{
    if (GridSameElements(elements, m_currentElem) && sort == m_currentSort)
        return;
    m_currentSort = sort;
    // Copied into a new list, so that a caller who goes on editing its own selection does not
    // alter the grid's filter, which would also defeat the comparison above.
    m_currentElem = objrt::New<System::Collections::ArrayList>();
    for (int32_t i = 0; elements && i < elements->get_Count(); ++i)
        m_currentElem->Add(elements->get_Item(i));
    SortUnit();
    RefreshList();
}

// Leaves the mode as it is and sorts again by it, which picks up levels or stats that have changed
// since.
void UIUnitDragListHandler::ToggleSort()
{
    SortUnit();
    RefreshList();
}

void UIUnitDragListHandler::OnSortClicked()
{
    SortUnit();
    RefreshList();
    // Raised once the cards show the new order, with an empty argument array, so handlers have to
    // read the state from the grid.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnSortComplete, objrt::Array<Ref<System::Object>>::New(0));
}

Ref<VE::GameObject> UIUnitDragListHandler::findItemGameObjWithUnitId(uint32_t unitId)
{
    if (!m_unitList)
        return nullptr;
    for (int32_t i = 0; i < m_unitList->get_Count(); ++i)
        if (Ref<Unit> u = m_unitList->get_Item(i); u && u->get_ID() == unitId)
            return ListRecycling::At(m_createdItems, i);
    return nullptr;
}

// Without a live panel neither the clip range nor the position is touched. Both are restored
// together, since a scroll shifts the one against the other.
void UIUnitDragListHandler::ResetPosition()
{
    if (!GridAlive(m_UIPanel))
        return;
    m_UIPanel->set_clipRange(m_defaultClipRange);
    // A grid already at its place stays put: setting the same placement again told the
    // whole grid's hierarchy, every card and label, that it had moved.
    Ref<VE::Transform> t = get_transform();
    const Vector3 at = t->get_localPosition();
    if (!(at.x == m_defaultPosition.x && at.y == m_defaultPosition.y && at.z == m_defaultPosition.z))
        t->set_localPosition(m_defaultPosition);
}

// Bypasses the sort, the element filter and the split: the units are drawn in the order given, and
// m_splitRow stays as it was. The display list is a copy, so the argument is not altered by later
// refills.
void UIUnitDragListHandler::InitListForTesting(Ref<Units> units)
{
    m_unitList = units;
    // The grid draws its display list: exactly these units, in their order.
    m_displayList = units ? objrt::New<Units>(units) : objrt::New<Units>();
    SetDefaultValues();
    RefreshList();
    if (GridAlive(m_labelSort))
        m_labelSort->set_enabled(false);
    if (GridAlive(m_labelUnitCount))
        m_labelUnitCount->set_enabled(false);
}

// ---------------------------------------------------------------------------

void UIUnitDragListItem::SetData(Ref<ListRecycling::Data> data)
{
    if (!data || data->Length() < 2)
        return;
    // The list its grid handed over for this refill, shared with the other cards and
    // changed by nobody (copying it per card copied the whole unit list twenty times).
    Ref<Units> list = (*data)[0].As<Units>();
    m_unitList = list ? list : objrt::New<Units>();
    m_sortType = objrt::Unbox<int32_t>((*data)[1]);
}

void UIUnitDragListItem::SetDataForSplitSize(int32_t splitRow, int32_t splitSize)
{
    m_splitRow = splitRow;
    m_ItemSizeAfterSplit = splitSize;
}

// The width passed in is ignored in favour of the grid's constant. The base set-up comes first,
// then the content for the index.
void UIUnitDragListItem::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                  int32_t dataCount, int32_t, int32_t heightGap, ListType listType, bool loop)
{
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount,
                                     UIUnitDragListHandler::ITEM_WIDTH, heightGap, listType, loop);
    PopulateData(index);
}

// Also called by CheckPosition after a card has jumped, which is how a recycled card gets its new
// unit.
void UIUnitDragListItem::UpdateItem(int32_t index)
{
    MultiDimensionListItem::UpdateItem(index);
    PopulateData(index);
}

// Waits for the icon and then sets the shader again: PopulateData has already set it, but before
// the load was finished. The shader follows m_unitData at that later time, so a card recycled
// meanwhile gets the look of its new unit.
objrt::Coro UIUnitDragListItem::IconFlow(uint32_t unitId)
{
    Ref<UlviBase::Task> load = VantaExtensions::CoroutineExtensions::StartTask(
        this, MorvaCommon::SetUnitIconTextureCoroutine(m_imgIcon, unitId));
    if (load)
        co_yield load->get_UntilDone();
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, SetImageShaderTask())->get_UntilDone();
}

// Wraps the plain call as a coroutine so that IconFlow can start it as a task and wait for it.
objrt::Coro UIUnitDragListItem::SetImageShaderTask()
{
    SetImageShader();
    co_return;
}

// Fills the card for one index of the shared list. Cards are reused, so whatever a former unit may
// have switched on has to be set or switched off here. An index outside the list leaves the card
// unchanged; a null unit is one of the row's fillers and shows an empty cell.
void UIUnitDragListItem::PopulateData(int32_t index)
{
    if (!m_unitList || index < 0 || index >= m_unitList->get_Count())
        return;
    Ref<Unit> unit = m_unitList->get_Item(index);
    if (!unit)
    {
        setEmpty(true);
        return;
    }
    m_bSelected = false;
    m_unitData = unit;
    m_unitID = unit->unit_id;
    if (GridAlive(m_imgIcon))
    {
        VantaExtensions::CoroutineExtensions::StartTask(this, IconFlow(m_unitID));
        MorvaCommon::SetUnitIconTexture(m_imgIcon, m_unitID, false);
        m_imgIcon->set_color(VE::Color::get_white());
    }
    if (GridAlive(m_levelThumbnail))
        MorvaCommon::SetUnitLevelThumb(m_levelThumbnail, m_unitID);
    if (unit->is_aquired)
    {
        // Rank 1 is the unpromoted state and shows no badge. Rank 3 shows the rank's colour text
        // followed by "+2".
        const bool promoted = unit->rank > 1;
        GridShowWidget(m_promotionLevelBG, promoted);
        GridShowWidget(m_promotionLevelLabel, promoted);
        if (promoted && GridAlive(m_promotionLevelLabel))
            m_promotionLevelLabel->set_text(String::NewUtf8(objrt::ToUtf8(unit->GetPromoRankColor()) + "+" +
                                                            std::to_string(unit->rank - 1)));
        GridShow(m_TTSanimation, false);
    }
    else
    {
        GridShowWidget(m_promotionLevelBG, false);
        GridShowWidget(m_promotionLevelLabel, false);
        if (GridAlive(m_TTSanimation))
        {
            const bool summonable = unit->shard_count >= unit->get_ShardToSummon();
            m_TTSanimation->SetActive(summonable);
            static const struct
            {
                int32_t element;
                int r, g, b;
            } kTints[] = {{3, 88, 193, 80}, {4, 211, 88, 255}, {5, 200, 75, 75},
                          {6, 52, 158, 215}, {7, 135, 0, 255}, {8, 110, 110, 50}};
            // Element 0, given for a unit that cannot be summoned yet or has no record, matches no
            // row of the table, so the texture keeps its colour.
            const int32_t element = summonable ? GridElementOf(unit) : 0;
            if (summonable && GridAlive(m_animationTexture))
                for (const auto& t : kTints)
                    if (t.element == element)
                        m_animationTexture->set_color(VE::Color(t.r / 255.0f, t.g / 255.0f, t.b / 255.0f, 1.0f));
        }
    }
    SetImageShader();
    // Comes after SetImageShader because both switch the level label, and the sort mode has to
    // decide after ownership has.
    SetBottomLabel();
    // The notice is worked out only for a card that shows it (it reads the player's gold
    // and the evolution and promotion tables).
    if (GridAlive(m_notificationIcon))
    {
        const NotifType n = unit->GetNotifType();
        // Units not yet acquired show no notice, whatever its type. Of the remaining types, Green
        // has its own sprite and the others share the red one.
        const bool show = n != NotifType::None && unit->is_aquired;
        m_notificationIcon->get_gameObject()->SetActive(show);
        if (show)
            m_notificationIcon->set_spriteName(String::NewUtf8(n == NotifType::Green ? "indicator_green" : "indicator_red"));
    }
    // A reused card may still carry the highlight of its former unit, so it is switched off on
    // each fill.
    if (Ref<VE::Transform> highlight = m_keptHighlight.Of(get_transform(), OBJRT_STR("ImgHighlight"));
        GridAlive(highlight))
        highlight->get_gameObject()->SetActive(false);
    if (GridAlive(m_animationLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_animationLabel, String::NewUtf8("UNIT_TAP_TO_SUMMON_TEXT"), false,
                                             nullptr);
}

// Shows an acquired unit in colour and another one in grey, and hides the level of the latter. A
// card without a shard slider is left alone entirely, icon included.
void UIUnitDragListItem::SetImageShader()
{
    if (!GridAlive(m_shardCountSlider) || !m_unitData)
        return;
    const bool owned = m_unitData->is_aquired;
    if (GridAlive(m_imgIcon))
        if (Ref<VE::Shader> shader =
                VE::Shader::Find(String::NewUtf8(owned ? "Unlit/Transparent Colored" : "Unlit/GreyScale"));
            GridAlive(shader))
            m_imgIcon->set_shader(shader);
    GridShowWidget(m_labelLevel, owned);
    GridShowWidget(m_levelThumbnail, owned);
}

// Resets the lower part of the card to a common state, then shows the shard progress of a unit not
// yet acquired or the figure that the grid is sorted by.
void UIUnitDragListItem::SetBottomLabel()
{
    if (!m_unitData)
        return;
    GridShowWidget(m_labelLevel, true);
    if (GridAlive(m_unitRarityControl))
        m_unitRarityControl->get_gameObject()->SetActive(true);
    GridShow(m_objUnitCost, false);
    GridShowWidget(m_shardCountSlider, false);
    const bool owned = m_unitData->is_aquired;
    if (GridAlive(m_shardCountSlider) && !owned)
    {
        const int32_t need = m_unitData->get_ShardToSummon();
        if (GridAlive(m_labelShardCount))
            m_labelShardCount->set_text(
                String::NewUtf8(std::to_string(m_unitData->shard_count) + "/" + std::to_string(need)));
        GridShowWidget(m_shardCountSlider, true);
        GridShowWidget(m_labelLevel, false);
        // Divided as floats, since integers would give 0 for every partial count. 30 of 50 gives
        // 0.6; 60 of 50 gives 1.2 and is capped at 1.
        const float ratio = static_cast<float>(m_unitData->shard_count) / static_cast<float>(need);
        m_shardCountSlider->set_sliderValue(std::min(ratio, 1.0f));
    }
    std::string caption;
    auto format = [](int32_t v) { return objrt::ToUtf8(VantaExtensions::GeneralExtensions::Format(objrt::Box(v))); };
    // The numbers are those of SortType. New, Level and Element all show the level, as an id or an
    // element number would tell the player little.
    switch (m_sortType)
    {
    case 0:
    case 1:
    case 7:
    {
        Unit::LevelTable own;
        // During a refill the cards share one level table; a card filled alone, while scrolling,
        // uses the local one.
        caption = std::to_string(m_unitData->GetCurrentLevelWith(g_gridRefillLevels ? *g_gridRefillLevels : own));
        break;
    }
    case 2: caption = format(m_unitData->GetTotalHP()); break;
    case 4: caption = format(m_unitData->GetTotalAttack()); break;
    case 5: caption = format(m_unitData->GetTotalDefense()); break;
    case 6: caption = format(m_unitData->GetTotalRecovery()); break;
    // The caption stays empty here, so the label has no text even if IconFlow's later
    // SetImageShader switches it on again.
    case 3:
        GridShowWidget(m_labelLevel, false);
        if (GridAlive(m_unitRarityControl))
            m_unitRarityControl->get_gameObject()->SetActive(true);
        break;
    default: break;
    }
    // A unit not yet acquired is given rarity 0, whatever its record says.
    if (GridAlive(m_unitRarityControl))
        m_unitRarityControl->SetRarity(owned ? m_unitData->GetRarity() : 0, true);
    if (GridAlive(m_labelLevel))
        m_labelLevel->set_text(String::NewUtf8(caption));
}

// The selection is kept on the unit and not on the card, so it outlives the card's reuse for
// another unit.
bool UIUnitDragListItem::IsSelected()
{
    return m_unitData && m_unitData->isSelected;
}

void UIUnitDragListItem::SetSelected(bool selected)
{
    if (m_unitData)
        m_unitData->isSelected = selected;
    if (GridAlive(m_imgIcon))
        m_imgIcon->set_color(selected ? VE::Color::get_grey() : VE::Color::get_white());
}

void UIUnitDragListItem::SetIconColor(VE::Color color)
{
    if (GridAlive(m_imgIcon))
        m_imgIcon->set_color(color);
}

// Clears the choice on the unit itself, flag and count, and takes the grey tint off the icon.
void UIUnitDragListItem::ResetCount()
{
    if (m_unitData)
    {
        m_unitData->isSelected = false;
        m_unitData->selectCount = 0;
    }
    if (GridAlive(m_imgIcon))
        m_imgIcon->set_color(VE::Color::get_white());
}

// Stores the time the press began; 0 stands for no press, which is how a release cancels the hold.
void UIUnitDragListItem::OnPress(bool pressed)
{
    m_lastPressedTime = pressed ? VE::Time::get_time() : 0.0f;
}

// Turns a long press into OnUnitSelected. A press begun at 10.0 fires in the first frame where
// more than PRESS_HOLD_INTERVAL has passed, provided holding is enabled and the unit is acquired.
void UIUnitDragListItem::LateUpdate()
{
    MultiDimensionListItem::LateUpdate();
    if (m_lastPressedTime <= 0.0f || VE::Time::get_time() - m_lastPressedTime <= PRESS_HOLD_INTERVAL ||
        !m_unitHoldEnable)
        return;
    if (m_unitData && m_unitData->is_aquired)
    {
        // Handlers read these by position: the card's object, the unit, whether it is in the
        // squad, and the index.
        auto args = objrt::Array<Ref<System::Object>>::New(4);
        (*args)[0] = get_gameObject();
        (*args)[1] = m_unitData;
        (*args)[2] = objrt::Box(static_cast<bool>(m_isInSquad));
        (*args)[3] = objrt::Box(m_currentIndex);
        // Cleared before the event is raised, so one press gives one event, and a handler that
        // throws does not make it repeat in the next frame.
        m_lastPressedTime = 0.0f;
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitSelected, args);
        return;
    }
    // A hold on a unit not yet acquired is used up as well, without an event.
    m_lastPressedTime = 0.0f;
}

objrt::Coro UIUnitDragListItem::SwitchItemPosProcess()
{
    return MultiDimensionListItem::SwitchItemPosProcess();
}

// Recycles the card in a vertical grid: once it is too far above or below, it jumps by the R rows
// of the pool and takes the index that belongs there. Other directions use the base version, which
// knows no split.
bool UIUnitDragListItem::CheckPosition()
{
    if (m_listType != ListType::Vertical)
        return MultiDimensionListItem::CheckPosition();
    const int32_t R = m_createdRow, C = m_createdCol;
    // Guards the divisions by m_realCol below and a jump of zero rows.
    if (m_realCol < 1 || R < 1 || C < 1)
        return true;
    Ref<VE::Transform> t = get_transform();
    Ref<VE::Transform> parent = t->get_parent();
    const Vector3 p = GridAlive(parent) ? parent->get_localPosition() : Vector3::get_zero();
    Vector3 local = t->get_localPosition();
    const float size = static_cast<float>(m_itemSize);
    // The card's height as seen on the screen's side: the scrolled parent's offset plus the card's
    // own place in it.
    const float ref = p.y + local.y;
    // An infinite position would pass one of the two tests below and make the card jump each time.
    if (!std::isfinite(ref))
        return true;
    const float top = (*m_boundPos)[0].y + size;
    const float bottom = m_DynamicSizeBounds;
    // The card is below the window and a row exists R rows higher. With R = 4, 5 columns and size
    // 100, index 22 in row 4 becomes index 2 in row 0, 400 higher.
    if (ref < bottom && m_currentRow >= R)
    {
        float offset = static_cast<float>(R) * size;
        const int32_t before = m_currentRow;
        m_currentIndex -= C * R;
        m_currentRow = m_currentIndex / m_realCol;
        // A jump up across the split has to take back the additional gap too: with a split at row
        // 3 and 40 more after it, the step from row 4 to row 0 is 440.
        if (before >= m_splitRow && m_currentRow < m_splitRow)
            offset += static_cast<float>(m_ItemSizeAfterSplit);
        local.y += offset;
        t->set_localPosition(local);
        UpdateItem(m_currentIndex);
        return true;
    }
    // The second test keeps the jump inside the data: with 10 rows and R = 4, rows 0 to 5 may move
    // and row 5 lands on row 9, the last.
    if (ref > top && m_currentRow < m_realRow - R)
    {
        float offset = 0.0f;
        // Adds up the rows passed, including the gap at the split: from row 0 to row 4 with the
        // split at 3 gives 400 + 40 = 440, the same as the way back. It reads m_currentRow, so it
        // must run before the index and row are changed.
        for (int32_t row = m_currentRow + 1; row <= m_currentRow + R; ++row)
        {
            offset += size;
            if (row == m_splitRow)
                offset += static_cast<float>(m_ItemSizeAfterSplit);
        }
        // The lower limit follows the distance just jumped. From a start at 0, 440 with size 100
        // gives -340, where a jump without the split would give -300, so the wider gap does not
        // send the card straight back.
        m_DynamicSizeBounds = m_parentStartPos.y - offset + size;
        m_currentIndex += R * C;
        m_currentRow = m_currentIndex / m_realCol;
        local.y -= offset;
        t->set_localPosition(local);
        UpdateItem(m_currentIndex);
    }
    return true;
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// The values are relied on elsewhere as plain numbers: SortUnit indexes its captions by them and
// the card's SetBottomLabel switches on them. A new mode has to be added in those places as well
// as in GridSortKey.
OBJRT_REGISTER(game::SortType, "", "SortType")
{
    c.Enum({{"New", 0},
            {"Level", 1},
            {"HP", 2},
            {"Rare", 3},
            {"Attack", 4},
            {"Def", 5},
            {"Recovery", 6},
            {"Element", 7},
            {"TotalSort", 8}});
}

// The lists and the split row are marked NotSerialized because InitList and the refills build
// them; the gap after the split is public and set up with the scene.
OBJRT_REGISTER(game::UIUnitDragListHandler, "", "UIUnitDragListHandler")
{
    using T = game::UIUnitDragListHandler;
    c.StaticField("OnSortComplete", &T::Statics::OnSortComplete, Public);
    c.Field("m_labelSort", &T::m_labelSort, Public);
    c.Field("m_labelUnitCount", &T::m_labelUnitCount, Public);
    c.Field("m_UnObtainedUnitsLabel", &T::m_UnObtainedUnitsLabel, Public);
    c.Field("m_UIPanel", &T::m_UIPanel, Private | NotSerialized);
    c.Field("m_defaultPosition", &T::m_defaultPosition, Private | NotSerialized);
    c.Field("m_defaultClipRange", &T::m_defaultClipRange, Private | NotSerialized);
    c.Field("m_unitList", &T::m_unitList, Family | NotSerialized);
    c.Field("m_displayList", &T::m_displayList, Family | NotSerialized);
    c.Field("m_unObtainedUnits", &T::m_unObtainedUnits, Family | NotSerialized);
    c.Field("m_currentSort", &T::m_currentSort, Family | NotSerialized);
    c.Field("m_currentElem", &T::m_currentElem, Family | NotSerialized);
    c.Field("m_splitRow", &T::m_splitRow, Family | NotSerialized);
    c.Field("m_ItemSizeAfterSplit", &T::m_ItemSizeAfterSplit, Public);
    c.Field("m_cardUnits", &T::m_cardUnits, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitializeList", &T::InitializeList, Public | Virtual);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Method("InitList", &T::InitList, Public | Virtual);
    c.Method("RefreshList", &T::RefreshList, Public | Virtual);
    c.Method("GetVisibleType", &T::GetVisibleType, Public | Virtual);
    c.Method("SortUnit", &T::SortUnit, Public);
    c.Method("SortBy", &T::SortBy, Public);
    c.Method("ToggleSort", &T::ToggleSort, Public);
    c.Method("OnSortClicked", &T::OnSortClicked, Public);
    c.Property("CurrentSort", &T::get_CurrentSort, &T::set_CurrentSort, Public);
    c.Method("GetUnitList", &T::GetUnitList, Public);
    c.Method("GetDisplayUnitList", &T::GetDisplayUnitList, Public);
    c.Method("findItemGameObjWithUnitId", &T::findItemGameObjWithUnitId, Public);
    c.Method("ResetPosition", &T::ResetPosition, Public);
    c.Method("InitListForTesting", &T::InitListForTesting, Public);
}

OBJRT_REGISTER(game::UIUnitDragListItem, "", "UIUnitDragListItem")
{
    using T = game::UIUnitDragListItem;
    c.StaticField("OnUnitSelected", &T::Statics::OnUnitSelected, Public);
    c.Field("m_unitHoldEnable", &T::m_unitHoldEnable, Public);
    c.Field("m_imgIcon", &T::m_imgIcon, Public);
    c.Field("m_labelLevel", &T::m_labelLevel, Public);
    c.Field("m_levelThumbnail", &T::m_levelThumbnail, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    c.Field("m_objUnitCost", &T::m_objUnitCost, Public);
    c.Field("m_labelShardCount", &T::m_labelShardCount, Public);
    c.Field("m_shardCountSlider", &T::m_shardCountSlider, Public);
    c.Field("m_notificationIcon", &T::m_notificationIcon, Public);
    c.Field("m_promotionLevelLabel", &T::m_promotionLevelLabel, Public);
    c.Field("m_promotionLevelBG", &T::m_promotionLevelBG, Public);
    c.Field("m_TTSanimation", &T::m_TTSanimation, Public);
    c.Field("m_animationLabel", &T::m_animationLabel, Public);
    c.Field("m_animationTexture", &T::m_animationTexture, Public);
    c.Field("m_imgFrame", &T::m_imgFrame, Public);
    c.Field("m_labelUnitCost", &T::m_labelUnitCost, Public);
    c.Field("m_labelSelectedNumber", &T::m_labelSelectedNumber, Public);
    c.Field("m_unitList", &T::m_unitList, Private | NotSerialized);
    c.Field("m_unitID", &T::m_unitID, Private | NotSerialized);
    c.Field("m_unitData", &T::m_unitData, Private | NotSerialized);
    c.Field("m_lastPressedTime", &T::m_lastPressedTime, Private | NotSerialized);
    c.Field("m_bSelected", &T::m_bSelected, Private | NotSerialized);
    c.Field("m_isInSquad", &T::m_isInSquad, Private | NotSerialized);
    c.Field("m_sortType", &T::m_sortType, Private | NotSerialized);
    c.Field("m_DynamicSizeBounds", &T::m_DynamicSizeBounds, Private | NotSerialized);
    c.Field("m_splitRow", &T::m_splitRow, Private | NotSerialized);
    c.Field("m_ItemSizeAfterSplit", &T::m_ItemSizeAfterSplit, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("SwitchItemPosProcess", &T::SwitchItemPosProcess, Family | Virtual);
    // The cast spells out the full signature, so a change to InitItem's parameters shows up here
    // when compiling.
    c.Method("InitItem",
             static_cast<void (T::*)(T::Vector3, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, game::ListType,
                                     bool)>(&T::InitItem),
             Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public | Virtual);
    c.Method("SetDataForSplitSize", &T::SetDataForSplitSize, Public);
    c.Method("GetUnitID", &T::GetUnitID, Public);
    c.Method("GetUnitData", &T::GetUnitData, Public);
    c.Method("IsInSquad", &T::IsInSquad, Public);
    c.Method("IsSelected", &T::IsSelected, Public);
    c.Method("SetSelected", &T::SetSelected, Public);
    c.Method("SetIconColor", &T::SetIconColor, Public);
    c.Method("ResetCount", &T::ResetCount, Public);
    c.Method("RefreshCount", &T::RefreshCount, Public);
    c.Method("GetSelectedNumberLabel", &T::GetSelectedNumberLabel, Public);
    c.Method("SetImageShader", &T::SetImageShader, Public);
    c.Method("SetImageShaderTask", &T::SetImageShaderTask, Public);
    c.Method("SetBottomLabel", &T::SetBottomLabel, Public);
    c.Method("OnPress", &T::OnPress, Public);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
}
