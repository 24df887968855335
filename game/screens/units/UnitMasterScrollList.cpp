/*
 * Lists the player's units in a scrolling grid of several columns, and runs the cells and menus
 * inside it. Enabling the list fills m_objectList, SortListOrder reorders it by a numeric key, and
 * PopulateDisplayList deals it out over the columns as pairs of unit and in-squad flag, which
 * SetData unpacks in the cell. Cells measure their distance to a marker and report through a
 * static event that the enabled draggable menus listen to. The material and sell lists differ in
 * their filling: they leave out units that are in a squad.
 */
#include "game/screens/units/UnitMasterScrollList.h"

#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/Textures.h"
#include "game/base/D.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/units/UnitSelectedList.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/interfaces.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>
#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Vector3;
using Args = Ref<objrt::Array<Ref<System::Object>>>;

namespace
{
// Gives null when the manager, the unit or its record is missing, so callers test the result
// before reading from it.
Ref<MUnit> Master(const Ref<Unit>& unit)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    return manager && unit ? manager->GetMetaObject(unit->unit_id, String::NewUtf8("unit_stats")).As<MUnit>()
                           : Ref<MUnit>(nullptr);
}
// Compares instead of subtracting, so far-apart values can't overflow: Sign(3, 7) is -1.
int32_t Sign(int64_t a, int64_t b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}
// Descending order on a signed value: the higher value first.
int32_t Descending(int64_t a, int64_t b)
{
    return Sign(b, a);
}
// Falls back on the unit's own rarity when there is no master record. The unit itself must not be
// null.
int32_t RarityTierOf(const Ref<Unit>& u)
{
    Ref<MUnit> m = Master(u);
    return m ? m->get_RarityTier() : u->GetRarity();
}
// A unit without a record costs 0 and so falls behind those with a positive cost in the descending
// order.
int32_t CostOf(const Ref<Unit>& u)
{
    Ref<MUnit> m = Master(u);
    return m ? m->get_Cost() : 0;
}
bool InSquad(const Ref<GamePlayer>& player, const Ref<Unit>& unit)
{
    // -1 is the answer for a unit outside the squads; any other result, 0 included, counts as
    // inside. Without a player no unit is in a squad.
    return player && unit && player->IsInSquad(static_cast<int32_t>(unit->get_ID())) != -1;
}
}

// ---------------------------------------------------------------------------

int32_t UnitMasterScrollList::CompareByKey(int32_t key, const Ref<Unit>& a, const Ref<Unit>& b)
{
    // Keys 0 and 6 run from low to high, the other six from high to low. For key 1 with levels 10
    // and 30, Descending gives Sign(30, 10) = 1, so the level 30 unit goes first. SortKey has to
    // keep the same directions, or the comparers and the list would disagree.
    switch (key)
    {
    case 0: return Sign(a->get_ID(), b->get_ID());
    case 1: return Descending(a->GetCurrentLevel(), b->GetCurrentLevel());
    case 2: return Descending(a->GetTotalHP(), b->GetTotalHP());
    case 3: return Descending(RarityTierOf(a), RarityTierOf(b));
    case 4: return Descending(CostOf(a), CostOf(b));
    case 5: return Descending(a->GetTotalAttack(), b->GetTotalAttack());
    case 6: return Sign(a->GetTotalDefense(), b->GetTotalDefense());
    case 7: return Descending(a->GetTotalRecovery(), b->GetTotalRecovery());
    default: return 0;
    }
}

// The comparer classes differ in their key alone, so each forwards to CompareByKey and the order
// is defined in one place.
#define VANTA_UNIT_COMPARE(Name, key)                                                                              \
    int32_t Name::Compare(Ref<Unit> a, Ref<Unit> b) { return UnitMasterScrollList::CompareByKey(key, a, b); }
// These numbers are the cases of CompareByKey and SortKey; a change to one means a change to all
// three.
VANTA_UNIT_COMPARE(SortUnitByNew, 0)
VANTA_UNIT_COMPARE(SortUnitByLevel, 1)
VANTA_UNIT_COMPARE(SortUnitByHP, 2)
VANTA_UNIT_COMPARE(SortUnitByRarity, 3)
VANTA_UNIT_COMPARE(SortUnitByCost, 4)
VANTA_UNIT_COMPARE(SortUnitByAtk, 5)
VANTA_UNIT_COMPARE(SortUnitByDef, 6)
VANTA_UNIT_COMPARE(SortyUnitByRecovery, 7)
#undef VANTA_UNIT_COMPARE

int64_t UnitMasterScrollList::SortKey(int32_t key, const Ref<Unit>& u)
{
    // Ascending keys as they are, descending ones negated.
    switch (key)
    {
    case 0: return u->get_ID();
    // Widened to 64 bits before the minus sign, so even the lowest 32-bit value can be negated.
    // Levels 10 and 30 become -10 and -30, and an ascending sort puts the 30 first.
    case 1: return -int64_t{u->GetCurrentLevel()};
    case 2: return -int64_t{u->GetTotalHP()};
    case 3: return -int64_t{RarityTierOf(u)};
    case 4: return -int64_t{CostOf(u)};
    case 5: return -int64_t{u->GetTotalAttack()};
    case 6: return u->GetTotalDefense();
    case 7: return -int64_t{u->GetTotalRecovery()};
    default: return 0;
    }
}

// The order counts: the list is filled first, as the sort and the display work on m_objectList.
// Key 0 is the starting order, so a choice made before the list was last disabled isn't carried
// over.
void UnitMasterScrollList::OnEnable()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Without a player the list is filled from null.
    NetworkCreateList(player ? player->GetAllUnits().As<System::Object>() : Ref<System::Object>(nullptr));
    SortListOrder(0);
    Ref<objrt::Array<Ref<UnitScrollDraggableMenu>>> menus =
        get_gameObject()->GetComponentsInChildren<UnitScrollDraggableMenu>();
    m_cmp = Panels::New(menus->Length());
    for (int32_t i = 0; i < menus->Length(); ++i)
        (*m_cmp)[i] = (*menus)[i];
}

// A key outside 0 to 7 leaves the order alone, but it is still remembered and the grid is still
// redrawn.
void UnitMasterScrollList::SortListOrder(int32_t key)
{
    if (key >= 0 && key <= 7)
    {
        // Each unit's key is read once (a stat walks the master records), then the units
        // are ordered by it: the same order as the key's comparer.
        const int32_t n = m_objectList->get_Count();
        // The pairs hold their own references to the items, which keeps them reachable while the
        // slots of m_objectList are overwritten below.
        std::vector<std::pair<int64_t, Ref<System::Object>>> keyed;
        keyed.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
        {
            Ref<System::Object> item = m_objectList->get_Item(i);
            // The items must be units and not null, as SortKey reads from them without a check.
            keyed.emplace_back(SortKey(key, item.Cast<Unit>()), item);
        }
        // Looks at the number alone, never at the object. std::sort isn't stable, so units with
        // equal keys may change places from one sort to the next.
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int32_t i = 0; i < n; ++i)
            m_objectList->set_Item(i, keyed[static_cast<size_t>(i)].second);
    }
    // Kept for RefreshList, which sorts by the same key again.
    m_lastChoice = key;
    PopulateDisplayList();
}

// Deals the units out row by row: with three columns, item 7 goes to column 7 % 3 = 1, row 7 / 3 =
// 2.
void UnitMasterScrollList::PopulateDisplayList()
{
    // Guards the division and remainder below against a column count of zero.
    if (m_maxCols < 1)
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    for (int32_t i = 0; i < m_objectList->get_Count(); ++i)
    {
        Ref<Unit> unit = m_objectList->get_Item(i).As<Unit>();
        const int32_t column = i % m_maxCols;
        // Skips this item and goes on, because the following ones may again belong to a column
        // that exists.
        if (column >= m_displayList->get_Count())
            continue;
        Ref<DList> list = m_displayList->get_Item(column);
        if (!Alive(list))
            continue;
        // The cell's SetData reads this layout, unit in slot 0 and boxed squad flag in slot 1, so
        // both places must change together.
        Ref<MXList::Data> data = MXList::Data::New(2);
        (*data)[0] = unit;
        (*data)[1] = objrt::Box(InSquad(player, unit));
        list->SetitemData(i / m_maxCols, data);
    }
}

// The base refresh comes first; the sort afterwards restores the last chosen order and fills the
// columns again.
void UnitMasterScrollList::RefreshList()
{
    MasterScrollListImpl::RefreshList();
    SortListOrder(m_lastChoice);
}

void UnitMasterScrollList::ClearSelection()
{
    // Columns of another type fail the conversion and are left alone.
    for (int32_t i = 0; i < m_displayList->get_Count(); ++i)
        if (Ref<UnitListControl> column = m_displayList->get_Item(i).As<UnitListControl>(); Alive(column))
            column->ClearSelection();
}

// Without a player InSquad is false, so each acquired unit then counts as spare. A null unit never
// does.
bool UnitMasterScrollList::IsSpareUnit(const Ref<GamePlayer>& player, const Ref<Unit>& unit)
{
    return unit && unit->is_aquired && !InSquad(player, unit);
}

namespace
{
// The player's spare units (acquired, outside the squads) in the dictionary's order.
void AppendUnitsOutsideSquads(const Ref<MasterScrollListImpl::Records>& out, const Ref<System::Object>& data)
{
    // Null, or an object that isn't a dictionary, adds nothing. The units found are appended to
    // what the output list already holds.
    Ref<System::Collections::IDictionary> table = data.As<System::Collections::IDictionary>();
    if (!table)
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<System::Collections::IEnumerator> values = table->IDictionary_get_Values()->GetEnumerator();
    while (values->MoveNext())
    {
        Ref<Unit> unit = values->get_Current().As<Unit>();
        if (UnitMasterScrollList::IsSpareUnit(player, unit))
            out->Add(unit);
    }
}
}

// The table is sized by the filtered count, so the units must be added first: of 40 acquired units
// with 12 in squads, an empty list gets 28 entries and the table is built for 28.
void UnitMaterialMasterScroll::NetworkCreateList(Ref<System::Object> data)
{
    AppendUnitsOutsideSquads(m_objectList, data);
    BuildTableFor(m_objectList->get_Count(), true);
}

// Uses the same filter as the material list, so units in a squad aren't offered here either.
void UnitSellMasterScrollList::NetworkCreateList(Ref<System::Object> data)
{
    AppendUnitsOutsideSquads(m_objectList, data);
    BuildTableFor(m_objectList->get_Count(), true);
}

// ---------------------------------------------------------------------------

void UnitListControl::Start()
{
    // Collected once; cells added under this object later aren't in the array and won't be reached
    // by ClearSelection.
    usdp = get_gameObject()->GetComponentsInChildren<UnitSellDragContent>();
}

void UnitListControl::ClearSelection()
{
    // The array is null until Start has run, and a clear may come before that.
    if (!usdp)
        return;
    for (int32_t i = 0; i < usdp->Length(); ++i)
        if (Ref<UnitSellDragContent> cell = (*usdp)[i]; Alive(cell))
            cell->Clear();
}

// Press and drag on this object are handed to the master list, which decides how to scroll.
void UnitListScroller::OnPress(bool pressed)
{
    if (Alive(m_masterscroll))
        m_masterscroll->Pressed(pressed);
}

void UnitListScroller::OnDrag(VE::Vector2 delta)
{
    if (Alive(m_masterscroll))
        m_masterscroll->Dragged(delta);
}

// ---------------------------------------------------------------------------

void UnitScrollListItem::ctor()
{
    DListItem::ctor();
    // The distance to the marker below which IsSelected counts the cell as reached.
    m_distbtwobj = 40;
    // -1 means that no arrival has been reported yet; real indexes start at 0 and so can't match
    // it.
    m_selectedID = -1;
}

void UnitScrollListItem::OnEnable()
{
    m_UnitVisual = GetComponent<UnitSellDragContent>();
}

void UnitScrollListItem::InitItem(Vector3 startPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                                  int32_t itemSize, ListType listType, bool loop)
{
    m_currID = index;
    DListItem::InitItem(startPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // The marker is a child named "Target" of the cell's grandparent. Each step up is checked, and
    // if one is missing m_selectorObj becomes null and IsSelected gives false without reporting.
    Ref<VE::Transform> parent = get_transform()->get_parent();
    Ref<VE::Transform> grand = Alive(parent) ? parent->get_parent() : Ref<VE::Transform>(nullptr);
    Ref<VE::Transform> target = Alive(grand) ? grand->Find(String::NewUtf8("Target")) : Ref<VE::Transform>(nullptr);
    m_selectorObj = Alive(target) ? target->get_gameObject() : Ref<VE::GameObject>(nullptr);
}

// Takes the pair built by PopulateDisplayList. The cell is made visible before the data is
// checked, and a record without a unit returns before anything is redrawn.
void UnitScrollListItem::SetData(Ref<MXList::Data> data)
{
    get_gameObject()->SetActive(true);
    if (!data || data->Length() < 1)
        return;
    m_Unit = (*data)[0].As<Unit>();
    if (!m_Unit)
        return;
    Ref<VE::Texture> thumb;
    if (Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>())
    {
        thumb = assets->getAsset(m_Unit->unit_id, UNIT_ASSET_TYPE::THUMB).As<VE::Texture>();
        // When the unit has no thumbnail to load, that of unit 110 takes its place, so the cell
        // still shows a picture. Without the asset service the texture stays null.
        if (!Alive(thumb))
        {
            D::Warn(String::NewUtf8("you have try to load unvalid unit object!!! system force it to load unit object 0110"),
                    false);
            thumb = assets->getAsset(110, UNIT_ASSET_TYPE::THUMB).As<VE::Texture>();
        }
    }
    if (Alive(m_unitTexture))
        VantaExtensions::GeneralExtensions::SetTexture(m_unitTexture, thumb, true);
    // The flag is unboxed only after the length and null checks; a record of one element counts as
    // not in a squad.
    const bool greyed = data->Length() > 1 && (*data)[1] && objrt::Unbox<objrt::Bool>((*data)[1]);
    if (greyed)
    {
        if (Alive(m_label))
            m_label->SetActive(true);
        if (Alive(m_sprite))
            m_sprite->set_color(VE::Color::get_grey());
    }
    else if (Alive(m_label))
    {
        // Takes back the marks that a squad unit shown earlier in this cell may have left.
        m_label->SetActive(false);
        if (Alive(m_sprite))
            m_sprite->set_color(VE::Color::get_white());
    }
    // Serves the log line alone; without a record its values are written as 0.
    Ref<MUnit> master = Master(m_Unit);
    D::Log(String::NewUtf8("Setting Data... Name: " + std::to_string(master ? master->get_ID() : 0u) +
                           " level: " + std::to_string(m_Unit->GetCurrentLevel()) +
                           " maxlevel: " + std::to_string(master ? master->get_MaxLevel() : 0) +
                           " Rarity: " + std::to_string(master ? master->get_RarityTier() : 0) +
                           " Hp: " + std::to_string(master ? master->get_MaxHP() : 0) +
                           " Attack: " + std::to_string(master ? master->get_MaxAttack() : 0)),
           false);
}

void UnitScrollListItem::LateUpdate()
{
    // Called for the reports it sends; the result isn't used here.
    IsSelected();
}

// Tells whether the cell is at the marker and reports its arrival. The last rows are special: with
// 20 items, indexes 0 to 16 take the first branch, 17 the second, and 18 and 19 are never
// selected.
bool UnitScrollListItem::IsSelected()
{
    Ref<VE::Transform> t = get_transform();
    Ref<VE::Transform> parent = t->get_parent();
    // Adding the parent's position gives the cell's place in the grandparent's space, where the
    // marker's local position is measured too. This holds as long as the parent is neither scaled
    // nor rotated.
    m_worldPos = (Alive(parent) ? parent->get_localPosition() : Vector3::get_zero()) + t->get_localPosition();
    if (!Alive(m_selectorObj))
        return false;
    const float markerY = m_selectorObj->get_transform()->get_localPosition().y;
    // Height alone counts, and the limit is strict: at 39.9 the cell is reached, at 40 it isn't.
    const float d = std::fabs(m_worldPos.y - markerY);
    const float limit = static_cast<float>(m_distbtwobj);
    // The argument order, cell object and then boxed distance, is the one OnCellReport unpacks.
    auto report = [&](float distance) {
        Args args = objrt::Array<Ref<System::Object>>::New(2);
        (*args)[0] = get_gameObject();
        (*args)[1] = objrt::Box(distance);
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitScrollMenuSelected, args);
    };
    if (d < limit && m_currID <= m_totalRealItem - 4)
    {
        // Reports once per arrival: while the cell stays in range its index is already stored and
        // the report is skipped.
        if (m_currID != m_selectedID)
        {
            report(std::fabs(markerY - t->get_localPosition().y));
            m_selectedID = m_currID;
        }
        return true;
    }
    // Unlike the branch above, this one reports on each call while in range, and it measures from
    // height 0 instead of from the marker.
    if (d < limit && m_currID == m_totalRealItem - 3)
    {
        report(std::fabs(t->get_localPosition().y));
        return true;
    }
    // Forgets the arrival once the cell is out of range, so that it is reported again when it
    // comes back.
    m_selectedID = -1;
    return false;
}

Ref<String> UnitScrollListItem::ConvertIDToString(uint32_t id, int32_t strlength)
{
    return UnitSelectedList::ConvertIDToString(id, strlength);
}

// ---------------------------------------------------------------------------

void UnitScrollDraggableMenu::OnEnable()
{
    // Kept in a field so that OnDisable removes the very delegate added here. The event is static,
    // so a menu hears the cells of other lists as well as its own.
    if (!m_report)
        m_report = objrt::NewDelegate<UlviAction>(Ref<UnitScrollDraggableMenu>(this), &UnitScrollDraggableMenu::OnCellReport);
    objrt::AddHandler(UnitScrollListItem::S().OnUnitScrollMenuSelected, m_report);
}

void UnitScrollDraggableMenu::OnDisable()
{
    if (m_report)
        objrt::RemoveHandler(UnitScrollListItem::S().OnUnitScrollMenuSelected, m_report);
}

// Turns the event's untyped array into the object and distance that CalculateConstrain takes. A
// short or null array is ignored, and a null distance is read as 0.
void UnitScrollDraggableMenu::OnCellReport(Args param)
{
    if (!param || param->Length() < 2)
        return;
    Ref<VE::GameObject> go = (*param)[0].As<VE::GameObject>();
    const float y = (*param)[1] ? objrt::Unbox<float>((*param)[1]) : 0.0f;
    CalculateConstrain(go, y);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitMasterScrollList, "", "UnitMasterScrollList")
{
    using T = game::UnitMasterScrollList;
    c.Field("m_countText", &T::m_countText, Public);
    c.Field("m_lastChoice", &T::m_lastChoice, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Family);
    c.Method("OnDisable", &T::OnDisable, Family);
    c.Method("SortListOrder", &T::SortListOrder, Public);
    c.Method("PopulateDisplayList", &T::PopulateDisplayList, Public);
    c.Method("RefreshList", &T::RefreshList, Public);
    c.Method("ClearSelection", &T::ClearSelection, Public);
}

OBJRT_REGISTER(game::UnitMaterialMasterScroll, "", "UnitMaterialMasterScroll")
{
    using T = game::UnitMaterialMasterScroll;
    c.Ctor(&T::ctor);
    c.Method("NetworkCreateList", &T::NetworkCreateList, Family);
}

OBJRT_REGISTER(game::UnitSellMasterScrollList, "", "UnitSellMasterScrollList")
{
    using T = game::UnitSellMasterScrollList;
    c.Ctor(&T::ctor);
    c.Method("NetworkCreateList", &T::NetworkCreateList, Family);
}

// The comparers have the same two members, so one macro registers them; #Name turns the class name
// into the registered string.
#define VANTA_REGISTER_UNIT_COMPARER(Name)                                                                         \
    OBJRT_REGISTER(game::Name, "", #Name)                                                                          \
    {                                                                                                              \
        using T = game::Name;                                                                                      \
        c.Ctor(&T::ctor);                                                                                          \
        c.Method("Compare", &T::Compare, Public);                                                                  \
    }
// The names must be spelled exactly as in the VANTA_UNIT_COMPARE lines, since both macros refer to
// the same classes.
VANTA_REGISTER_UNIT_COMPARER(SortUnitByNew)
VANTA_REGISTER_UNIT_COMPARER(SortUnitByLevel)
VANTA_REGISTER_UNIT_COMPARER(SortUnitByHP)
VANTA_REGISTER_UNIT_COMPARER(SortUnitByRarity)
VANTA_REGISTER_UNIT_COMPARER(SortUnitByCost)
VANTA_REGISTER_UNIT_COMPARER(SortUnitByAtk)
VANTA_REGISTER_UNIT_COMPARER(SortUnitByDef)
VANTA_REGISTER_UNIT_COMPARER(SortyUnitByRecovery)

OBJRT_REGISTER(game::UnitListControl, "", "UnitListControl")
{
    using T = game::UnitListControl;
    // Filled by Start from the children, hence NotSerialized.
    c.Field("usdp", &T::usdp, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("ClearSelection", &T::ClearSelection, Public);
}

OBJRT_REGISTER(game::UnitListScroller, "", "UnitListScroller")
{
    using T = game::UnitListScroller;
    c.Field("m_masterscroll", &T::m_masterscroll, Public);
    c.Ctor(&T::ctor);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
}

OBJRT_REGISTER(game::UnitScrollListItem, "", "UnitScrollListItem")
{
    using T = game::UnitScrollListItem;
    // The event lives in the Statics struct, one for the whole class, and is therefore registered
    // as a static field.
    c.StaticField("OnUnitScrollMenuSelected", &T::Statics::OnUnitScrollMenuSelected, Public);
    c.Field("m_distbtwobj", &T::m_distbtwobj, Private | NotSerialized);
    c.Field("m_currID", &T::m_currID, Private | NotSerialized);
    c.Field("m_selectedID", &T::m_selectedID, Private | NotSerialized);
    c.Field("m_worldPos", &T::m_worldPos, Private | NotSerialized);
    c.Field("m_selectorObj", &T::m_selectorObj, Private | NotSerialized);
    c.Field("m_label", &T::m_label, Public);
    c.Field("m_sprite", &T::m_sprite, Public);
    c.Field("m_unitTexture", &T::m_unitTexture, Public);
    c.Field("m_UnitVisual", &T::m_UnitVisual, Private | NotSerialized);
    c.Field("m_Unit", &T::m_Unit, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // The null in the setter's place makes the property read-only; the unit changes through
    // SetData.
    c.Property("UnitData", &T::get_UnitData, nullptr, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("SetData", &T::SetData, Public);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("LateUpdate", &T::LateUpdate, Public);
    c.Method("IsSelected", &T::IsSelected, Public);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Public);
}

OBJRT_REGISTER(game::UnitScrollDraggableMenu, "", "UnitScrollDraggableMenu")
{
    using T = game::UnitScrollDraggableMenu;
    c.Field("m_report", &T::m_report, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // The runtime name CalculateConstrain leads to OnCellReport, which takes the event's array,
    // and not to the typed method of that name.
    c.Method("CalculateConstrain", &T::OnCellReport, Public);
}
