/*
 * Runs a team-building screen where units are dragged from a sortable, scrolling grid into team
 * slots, swapped between slots, or dragged back out. Grid cells and team slots share one cell
 * class: a cell held long enough raises static events, and the layer answers by showing a floating
 * frame, tinting the slot under the touch and updating the team on release. The team array runs
 * parallel to the slot list, and the grid is rebuilt from the player's units minus that array
 * after an accepted change. The grid sorts its full list, filters it by element into a display
 * list, and hands that to the cells.
 */
#include "game/screens/home/UITeamFormationLayerHandler.h"

#include "api/Camera.h"
#include "api/Physics.h"
#include "api/Resources.h"
#include "api/Screen.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/party/SortHandler.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Vector3;

namespace
{
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// Does nothing for a widget that is not Alive, so callers can pass optional labels, bars and star
// controls without checking each one first.
template <class W> void ShowWidget(const Ref<W>& w, bool on)
{
    if (Alive(w))
        w->get_gameObject()->SetActive(on);
}
Ref<String> Text(const char* key, const Ref<VE::GameObject>& owner)
{
    return SqlText::LoadSqlText(String::NewUtf8(key), owner);
}
// Tolerates a null unit; Rarity and Element build on this and turn a missing unit or missing
// definition into 0.
Ref<MUnit> MasterOf(const Ref<Unit>& unit)
{
    return unit ? unit->getMetaUnit() : nullptr;
}
int32_t Rarity(const Ref<Unit>& unit)
{
    Ref<MUnit> m = MasterOf(unit);
    return m ? m->get_RarityTier() : 0;
}
// The 0 given for a missing definition is not among the six values InitList puts in the starting
// filter, so such a unit is left out of the grid under that filter.
int32_t Element(const Ref<Unit>& unit)
{
    Ref<MUnit> m = MasterOf(unit);
    return m ? m->get_UnitElement() : 0;
}
// Builds the positional argument array that the drag events carry. An empty list gives a
// zero-length array, not null, so handlers that read arguments have to check the length as well as
// the reference.
Args Pack(std::initializer_list<Ref<System::Object>> items)
{
    Args a = objrt::Array<Ref<System::Object>>::New(static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (const Ref<System::Object>& o : items)
        (*a)[i++] = o;
    return a;
}
// Switches off the direct children only. The object that owns the transform stays active, so its
// own scripts keep running while it looks blank.
void HideChildren(const Ref<VE::Transform>& t)
{
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        t->GetChild(i)->get_gameObject()->SetActive(false);
}
// Sets the highlight child to the given state: off by default, on when the second argument is
// true. ProcessUnitClicked uses it both ways. An object without an "ImgHighlight" child is left
// alone.
void HideHighlight(const Ref<VE::GameObject>& go, bool on = false)
{
    if (!Alive(go))
        return;
    if (Ref<VE::Transform> h = go->get_transform()->Find(String::NewUtf8("ImgHighlight")); Alive(h))
        h->get_gameObject()->SetActive(on);
}
// The bottom label of a cell or the floating frame by the sort type.
void BottomLabel(const Ref<Unit>& unit, int32_t sortType, const Ref<UILabel>& label, const Ref<UISprite>& bar,
                 const Ref<UnitRarityControlNew>& stars)
{
    // With no unit, the widgets keep whatever state and text they had.
    if (!unit)
        return;
    // Everything is shown again before the sort type is looked at, because a reused cell may have
    // had its label and bar hidden by the rarity case or by HideChildren.
    ShowWidget(label, true);
    ShowWidget(bar, true);
    ShowWidget(stars, true);
    auto format = [](int32_t v) { return objrt::ToUtf8(VantaExtensions::GeneralExtensions::Format(objrt::Box(v))); };
    std::string caption;
    switch (sortType)
    {
    // These three sort types have no stat of their own to print, so they share the level caption.
    case 0:
    case 1:
    case 7:
        caption = objrt::ToUtf8(Text("UNIT_LEVEL_TEXT", Alive(label) ? label->get_gameObject() : nullptr)) + " " +
                  std::to_string(unit->GetCurrentLevel());
        break;
    case 2: caption = format(unit->GetTotalHP()); break;
    // Sorting by rarity leaves just the stars: label and bar go off, and the caption stays empty.
    case 3:
        ShowWidget(label, false);
        ShowWidget(bar, false);
        break;
    case 4: caption = format(unit->GetTotalAttack()); break;
    case 5: caption = format(unit->GetTotalDefense()); break;
    case 6: caption = format(unit->GetTotalRecovery()); break;
    // An unlisted sort type leaves the label visible with empty text.
    default: break;
    }
    if (Alive(stars))
        stars->SetRarity(Rarity(unit), true);
    if (Alive(label))
        label->set_text(String::NewUtf8(caption));
}
void Icon(const Ref<UITexture>& icon, const Ref<Unit>& unit)
{
    if (!Alive(icon))
        return;
    MorvaCommon::SetUnitIconTexture(icon, unit->unit_id, false);
    // Clears any tint left on the icon, such as the grey from SetSelected, so a reused cell does
    // not carry it over to the next unit.
    icon->set_color(VE::Color::get_white());
}
}

// ---------------------------------------------------------------------------

void UITeamFormationDragListItem::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                           int32_t dataCount, int32_t, int32_t heightGap, ListType listType,
                                           bool loop)
{
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount,
                                     UITeamFormationDragListHandler::ITEM_SIZE, heightGap, listType, loop);
    PopulateData(index);
}

// Called when the cell is given another index, so the same cell object shows different units over
// time. State that must outlast this belongs on the unit, not on the cell.
void UITeamFormationDragListItem::UpdateItem(int32_t index)
{
    MultiDimensionListItem::UpdateItem(index);
    PopulateData(index);
}

// Reads the two-element packet that RefreshList builds: the display list at 0 and the boxed sort
// type at 1. A shorter packet is ignored, and the cell keeps its earlier list and sort type.
void UITeamFormationDragListItem::SetData(Ref<ListRecycling::Data> data)
{
    if (!data || data->Length() < 2)
        return;
    Ref<Units> list = (*data)[0].As<Units>();
    // The cell holds a list object of its own, so the Clear in GetVisibleType does not empty it
    // before the next RefreshList hands over new data.
    m_unitList = list ? objrt::New<Units>(list) : objrt::New<Units>();
    m_sortType = (*data)[1] ? objrt::Unbox<int32_t>((*data)[1]) : 0;
}

// An index outside the list, or no list at all, leaves m_hasUnit false and the visuals untouched.
// The false flag is enough to stop LateUpdate from starting a drag on the cell.
void UITeamFormationDragListItem::PopulateData(int32_t index)
{
    m_hasUnit = false;
    if (m_unitList && index >= 0 && index < m_unitList->get_Count())
        PopulateData(m_unitList->get_Item(index));
}

// Full redraw of a cell for one unit. It also brings a cell back after TurnOffChildrens, since
// Icon and SetBottomLabel set up and reactivate the icon, label, bar and stars; that is how a
// cancelled drag restores its source cell.
void UITeamFormationDragListItem::PopulateData(Ref<Unit> unit)
{
    m_hasUnit = false;
    if (!unit)
    {
        setEmpty(true);
        return;
    }
    m_hasUnit = true;
    m_bSelected = false;
    m_unitData = unit;
    m_unitID = unit->unit_id;
    Icon(m_imgIcon, unit);
    SetBottomLabel();
    HideHighlight(get_gameObject());
}

// Draws the cell as a vacant slot. m_unitData keeps the last unit, so m_hasUnit is what tells
// whether the slot is filled.
void UITeamFormationDragListItem::setEmptyFrame()
{
    m_hasUnit = false;
    // Has to come before the icon is switched on below, or the empty frame would be hidden along
    // with the other children.
    TurnOffChildrens();
    if (!Alive(m_imgIcon))
        return;
    Ref<VE::Texture> frame =
        VE::Resources::Load(String::NewUtf8("Unit/unit_empty_frame"), objrt::TypeOf<VE::Texture>()).As<VE::Texture>();
    m_imgIcon->set_mainTexture(frame);
    m_imgIcon->get_gameObject()->SetActive(true);
}

// Blanks the cell without touching m_hasUnit or m_unitData. LateUpdate relies on this: the source
// cell looks picked up, yet the layer can still read its unit and redraw it if the drop is
// refused.
void UITeamFormationDragListItem::TurnOffChildrens()
{
    HideChildren(get_transform());
}

void UITeamFormationDragListItem::SetBottomLabel()
{
    // The icon is not among the widgets BottomLabel handles, so it is reactivated here in case
    // TurnOffChildrens or an empty state hid it.
    ShowWidget(m_imgIcon, true);
    BottomLabel(m_unitData, m_sortType, m_labelLevel, m_imgIconLabelBar, m_unitRarityControl);
}

// Writes the colour only when it differs. AllSlotsWhite calls this for the whole team, where most
// slots may already be white.
void UITeamFormationDragListItem::SetIconColor(VE::Color color)
{
    if (Alive(m_imgIcon) && m_imgIcon->get_color() != color)
        m_imgIcon->set_color(color);
}

// The flag is stored on the unit itself, so any cell holding the same unit reads the same answer
// from IsSelected. The grey tint belongs to this cell's icon alone.
void UITeamFormationDragListItem::SetSelected(bool flag)
{
    if (m_unitData)
        m_unitData->isSelected = flag;
    if (Alive(m_imgIcon))
        m_imgIcon->set_color(flag ? VE::Color::get_grey() : VE::Color::get_white());
}

bool UITeamFormationDragListItem::IsSelected()
{
    return m_unitData && m_unitData->isSelected;
}

// Clears both the selected flag and the count on the unit, then the tint, so the data and the icon
// agree again.
void UITeamFormationDragListItem::ResetCount()
{
    if (m_unitData)
    {
        m_unitData->isSelected = false;
        m_unitData->selectCount = 0;
    }
    if (Alive(m_imgIcon))
        m_imgIcon->set_color(VE::Color::get_white());
}

// m_lastPressedTime doubles as the state of the press: a positive value means a press is waiting
// to become a hold, and 0 means there is none. Releasing before the hold interval has passed sets
// it to 0, so a short tap never starts a drag.
void UITeamFormationDragListItem::OnPress(bool pressed)
{
    if (pressed)
    {
        m_lastPressedTime = VE::Time::get_time();
        return;
    }
    m_lastPressedTime = 0.0f;
    if (m_isDragging)
    {
        // The flag is lowered before the event goes out, so listeners run with this cell already
        // out of its dragging state.
        m_isDragging = false;
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnDragEnded, Pack({}));
    }
}

// Movement counts only after LateUpdate has turned the press into a hold; earlier movement raises
// no event. The delta is ignored because listeners read the touch position from UICamera
// themselves.
void UITeamFormationDragListItem::OnDrag(VE::Vector2)
{
    if (m_isDragging)
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnDragMove, Pack({}));
}

// Turns a long press into a drag. Four conditions must hold together: a press is waiting, it has
// lasted longer than PRESS_HOLD_INTERVAL, holding is enabled for this cell, and the cell shows a
// unit. Exactly the interval is not yet enough, as the comparison is <=.
void UITeamFormationDragListItem::LateUpdate()
{
    MultiDimensionListItem::LateUpdate();
    if (m_lastPressedTime <= 0.0f || VE::Time::get_time() - m_lastPressedTime <= PRESS_HOLD_INTERVAL ||
        !m_unitHoldEnable || !m_hasUnit)
        return;
    m_isDragging = true;
    // Goes out with this cell as its only argument, which the layer keeps as the drag source. The
    // floating frame takes its unit from the cell during this call, before the cell is blanked.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnDragStarted, Pack({Ref<System::Object>(this)}));
    TurnOffChildrens();
    // Positional arguments: the cell's object, its unit, a false flag and its list index.
    VantaExtensions::DelegateExtensions::InvokeEvent(
        S().OnUnitSelected, Pack({get_gameObject(), m_unitData, objrt::Box(false), objrt::Box(m_currentIndex)}));
    // Disarms the press, so the hold fires once per press even though the finger is still down.
    // m_isDragging stays true until OnPress sees the release.
    m_lastPressedTime = 0.0f;
}

// ---------------------------------------------------------------------------

void UITeamFormationDragListHandler::ctor()
{
    MultiDimensionList::ctor();
    m_currentSort = static_cast<int32_t>(SortType::Level);
    m_numItemPerRow = ITEM_PER_ROW;
    m_widthGap = ITEM_SIZE;
    m_heightGap = ITEM_SIZE;
    m_visibleRow = 3;
    m_currentElem = objrt::New<System::Collections::ArrayList>();
    m_displayList = objrt::New<Units>();
}

// firstTime resets the element filter, and resetPosition records the present clip range and
// position as the home state. The layer passes true for both on first fill and false after a drop,
// so filter, sort and scroll position survive a change of team.
void UITeamFormationDragListHandler::InitList(Ref<Units> units, bool firstTime, bool resetPosition)
{
    if (firstTime)
    {
        m_currentElem = objrt::New<System::Collections::ArrayList>();
        for (int32_t e : {3, 5, 6, 8, 7, 4})
            m_currentElem->Add(objrt::Box(e));
    }
    m_unitList = units;
    m_UIPanel = GetComponent<UIPanel>();
    if (resetPosition)
    {
        // The home state is read before the list is rebuilt, since the ResetPosition call at the
        // end puts back exactly these values.
        if (Alive(m_UIPanel))
            m_defaultClipRange = m_UIPanel->get_clipRange();
        m_defaultPosition = get_transform()->get_localPosition();
    }
    m_displayList = objrt::New<Units>();
    SetDefaultValues();
    // SortUnit must precede RefreshList: it refills m_displayList, which was just replaced by an
    // empty one and is what RefreshList shows.
    SortUnit();
    RefreshList();
    if (resetPosition)
        ResetPosition();
}

// Reorders m_unitList in place, so the list object passed to InitList changes order too. It then
// rebuilds the display list and the caption, but does not redraw the cells; RefreshList does that.
void UITeamFormationDragListHandler::SortUnit()
{
    Ref<VE::GameObject> owner = Alive(m_labelSort) ? m_labelSort->get_gameObject() : get_gameObject();
    Ref<String> caption = Text("UNIT_SORT_TEXT", owner);
    // Indexed by sort mode, so the order has to match the cases in the key lambda below: 0 is the
    // ID, 2 total HP, 7 the element. A new mode needs an entry here, a case there and a wider
    // range check.
    static const char* const kCaptions[] = {"UNIT_NEWEST_TEXT", "UNIT_LEVEL_TEXT", "UNIT_HP_TEXT",
                                            "UNIT_RARITY_TEXT", "UNIT_ATK_TEXT",   "UNIT_DEF_TEXT",
                                            "UNIT_REC_TEXT",    "ELEMENT_INFO_TEXT"};
    const int32_t mode = m_currentSort;
    // A mode outside 0 to 7, or a missing list, skips the sorting and leaves the general
    // UNIT_SORT_TEXT caption. The filter below still runs.
    if (mode >= 0 && mode <= 7 && m_unitList)
    {
        std::vector<Ref<Unit>> units;
        for (int32_t i = 0; i < m_unitList->get_Count(); ++i)
            units.push_back(m_unitList->get_Item(i));
        auto key = [mode](const Ref<Unit>& u) -> int64_t {
            switch (mode)
            {
            case 0: return u->get_ID();
            case 1: return u->GetCurrentLevel();
            case 2: return u->GetTotalHP();
            case 3: return Rarity(u);
            case 4: return u->GetTotalAttack();
            case 5: return u->GetTotalDefense();
            case 6: return u->GetTotalRecovery();
            default: return Element(u);
            }
        };
        // Each key is worked out once and stored beside its unit, so the comparisons do not call
        // the stat getters again. A null unit gets key 0 and stays in the list; GetVisibleType
        // skips it later.
        std::vector<std::pair<int64_t, Ref<Unit>>> keyed;
        for (const Ref<Unit>& u : units)
            keyed.emplace_back(u ? key(u) : 0, u);
        // Stable and descending: equal keys keep their order.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < keyed.size(); ++i)
            m_unitList->set_Item(static_cast<int32_t>(i), keyed[i].second);
        std::string text = objrt::ToUtf8(Text(kCaptions[mode], owner));
        if (mode == 0)
        {
            // Trims blanks, then makes the first character upper case and the rest lower. For "
            // NEW UNITS ", b is 1 and e is 9, so 9 characters are kept and the result is "New
            // units". A text of blanks alone becomes empty.
            const size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
            text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
            for (size_t i = 0; i < text.size(); ++i)
                text[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(text[i]))
                                                   : std::tolower(static_cast<unsigned char>(text[i])));
        }
        caption = String::NewUtf8(text);
    }
    // Runs after the sort because it copies units in list order; that is how the display list
    // comes out sorted without a sort of its own.
    GetVisibleType();
    if (Alive(m_labelSort))
        m_labelSort->set_text(
            String::NewUtf8(objrt::ToUtf8(Text("SORTED_BY_TEXT", owner)) + " " + objrt::ToUtf8(caption)));
}

// Keeps the units whose element is in m_currentElem. The order of the filter values has no effect,
// and an empty filter gives an empty grid.
void UITeamFormationDragListHandler::GetVisibleType()
{
    m_displayList->Clear();
    if (!m_unitList || !m_currentElem)
        return;
    for (int32_t i = 0; i < m_unitList->get_Count(); ++i)
    {
        Ref<Unit> u = m_unitList->get_Item(i);
        if (!u)
            continue;
        const int32_t element = Element(u);
        for (int32_t j = 0; j < m_currentElem->get_Count(); ++j)
            if (objrt::Unbox<int32_t>(m_currentElem->get_Item(j)) == element)
            {
                m_displayList->Add(u);
                // Stops at the first match, so a value listed twice in the filter cannot add the
                // same unit twice.
                break;
            }
    }
}

// Shows m_displayList as it stands, with no sorting or filtering. After a change to the sort or
// the filter, SortUnit has to run first.
void UITeamFormationDragListHandler::RefreshList()
{
    // The slot order is shared with UITeamFormationDragListItem::SetData: the list first, then the
    // sort type.
    Ref<ListRecycling::Data> data = ListRecycling::Data::New(2);
    (*data)[0] = m_displayList;
    (*data)[1] = objrt::Box(m_currentSort);
    SetData(data);
    // The pool size is items per row times visible rows, while the data count is the filtered
    // list. With 5 per row and 3 rows, 15 cells would serve a list of any length.
    MultiDimensionList::CreateList(m_numItemPerRow * m_visibleRow, m_displayList->get_Count(), m_numItemPerRow,
                                   m_widthGap, m_heightGap, ListType::Vertical, false);
    // Counts the full list rather than the filtered one: with 40 units and a filter that leaves
    // 12, the label reads 40.
    if (Alive(m_labelUnitCount))
        m_labelUnitCount->set_text(String::NewUtf8(std::to_string(m_unitList ? m_unitList->get_Count() : 0)));
    if (Alive(m_listItemTemplate))
        m_listItemTemplate->SetActive(false);
}

// Puts back the clip range and the position together, as recorded by InitList with resetPosition
// set.
void UITeamFormationDragListHandler::ResetPosition()
{
    if (!Alive(m_UIPanel))
        return;
    m_UIPanel->set_clipRange(m_defaultClipRange);
    get_transform()->set_localPosition(m_defaultPosition);
}

// Applies a new filter and sort, and returns early when neither changes so the grid keeps its
// scroll position. The filters are compared without regard to order: {3, 5} against {5, 3} with
// the same sort type counts as unchanged.
void UITeamFormationDragListHandler::SortBy(Ref<System::Collections::ArrayList> elements, int32_t sortType)
{
    if (elements && m_currentElem && elements->get_Count() == m_currentElem->get_Count() &&
        sortType == m_currentSort)
    {
        bool same = true;
        for (int32_t i = 0; i < elements->get_Count() && same; ++i)
        {
            bool found = false;
            for (int32_t j = 0; j < m_currentElem->get_Count() && !found; ++j)
                found = objrt::Unbox<int32_t>(elements->get_Item(i)) == objrt::Unbox<int32_t>(m_currentElem->get_Item(j));
            same = found;
        }
        if (same)
            return;
    }
    m_currentSort = sortType;
    // A fresh list is filled, so later edits to the caller's list do not alter the filter. A null
    // argument leaves it empty, and no unit is then shown.
    m_currentElem = objrt::New<System::Collections::ArrayList>();
    if (elements)
        for (int32_t i = 0; i < elements->get_Count(); ++i)
            m_currentElem->Add(elements->get_Item(i));
    SortUnit();
    RefreshList();
    ResetPosition();
}

// Changes the sort but keeps the element filter. With refresh false, the caption and display list
// are updated while the cells keep their old content until RefreshList is called.
void UITeamFormationDragListHandler::ToggleSort(int32_t sort, bool refresh, bool resetPosition)
{
    m_currentSort = sort;
    SortUnit();
    if (refresh)
        RefreshList();
    if (resetPosition)
        ResetPosition();
}

void UITeamFormationDragListHandler::OnSortClicked(int32_t sort)
{
    ToggleSort(sort, true, true);
    // Raised last, so listeners find the grid already sorted and back at its home position.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnSortComplete, Pack({}));
}

// ---------------------------------------------------------------------------

void DraggableUnitFrameHandler::OnEnable()
{
    if (!m_onMove)
        m_onMove = objrt::NewDelegate<UlviAction>(Ref<DraggableUnitFrameHandler>(this),
                                                  &DraggableUnitFrameHandler::OnDragAction);
    objrt::SetHandler(true, UITeamFormationDragListItem::S().OnDragMove, m_onMove);
}

void DraggableUnitFrameHandler::OnDisable()
{
    objrt::SetHandler(false, UITeamFormationDragListItem::S().OnDragMove, m_onMove);
}

// A null unit changes nothing: the frame keeps showing, and holding, the unit from the previous
// drag.
void DraggableUnitFrameHandler::InitData(Ref<Unit> unit)
{
    if (!unit)
        return;
    m_unitData = unit;
    m_unitID = unit->unit_id;
    Icon(m_imgIcon, unit);
    SetBottomLabel();
    HideHighlight(get_gameObject());
}

// Moves the frame under the touch. The arguments are unused, which lets OnUnitDragStarted call
// this directly with null.
void DraggableUnitFrameHandler::OnDragAction(Args)
{
    const VE::Vector2 touch = UICamera::S().lastTouchPosition;
    const int32_t halfW = VE::Screen::get_width() / 2, halfH = VE::Screen::get_height() / 2;
    Ref<VE::Transform> t = get_transform();
    // Shifts the origin from the screen corner to its centre. On an 800 by 600 screen a touch at
    // (500, 200) becomes (100, -100). z is kept so the frame stays at its depth.
    t->set_localPosition(Vector3(touch.x - static_cast<float>(halfW), touch.y - static_cast<float>(halfH),
                                 t->get_localPosition().z));
}

void DraggableUnitFrameHandler::SetBottomLabel()
{
    BottomLabel(m_unitData, m_sortType, m_labelLevel, m_imgIconLabelBar, m_unitRarityControl);
}

// ---------------------------------------------------------------------------

void UITeamFormationLayerHandler::Awake()
{
    if (Alive(m_templateListUnit))
    {
        m_unitDragListHandler = m_templateListUnit->GetComponent<UITeamFormationDragListHandler>();
        m_dragPanel = m_templateListUnit->GetComponent<MXDraggablePanel>();
    }
    // Has a fixed length of kTeamSize, with null for a vacant place. Index i here and in
    // m_TeamSlotList mean the same slot.
    m_UnitsInTeam = Units::New(kTeamSize);
    if (!m_TeamSlotList)
        m_TeamSlotList = objrt::New<Slots>();
    Init();
}

// Adds or removes all handlers through one path, so what OnEnable attaches OnDisable detaches.
// Most of the events are static, and a handler left behind would still be called on a disabled
// layer.
void UITeamFormationLayerHandler::Subscribe(bool add)
{
    using Self = UITeamFormationLayerHandler;
    Ref<Self> self(this);
    // The five delegates are created together, so testing one is enough. They are kept and reused,
    // so removal passes the same objects that were added.
    if (!m_onHold)
    {
        m_onHold = objrt::NewDelegate<UlviAction>(self, &Self::OnUnitHoldEvent);
        m_onStart = objrt::NewDelegate<UlviAction>(self, &Self::OnUnitDragStarted);
        m_onMove = objrt::NewDelegate<UlviAction>(self, &Self::OnUnitDragMoved);
        m_onEnd = objrt::NewDelegate<UlviAction>(self, &Self::OnUnitDragEnded);
        m_onSort = objrt::NewDelegate<UlviAction>(self, &Self::SortByParameters);
    }
    auto& cells = UITeamFormationDragListItem::S();
    objrt::SetHandler(add, cells.OnUnitSelected, m_onHold);
    objrt::SetHandler(add, cells.OnDragStarted, m_onStart);
    objrt::SetHandler(add, cells.OnDragMove, m_onMove);
    objrt::SetHandler(add, cells.OnDragEnded, m_onEnd);
    objrt::SetHandler(add, SortHandler::S().SortByPameterAction, m_onSort);
    // The grid's scroll panel tells the layer when a scroll starts and ends.
    if (VE::Object::op_Implicit(m_dragPanel))
    {
        // Tested apart from the five above, because the panel found in Awake may be absent. The
        // casts pick the overloads that take no arguments.
        if (!m_onPanelDragStarted)
        {
            m_onPanelDragStarted = objrt::NewDelegate<MXDraggablePanelOnDragStarted>(
                self, static_cast<void (Self::*)()>(&Self::OnDragStarted));
            m_onPanelDragFinished = objrt::NewDelegate<MXDraggablePanelOnDragFinished>(
                self, static_cast<void (Self::*)()>(&Self::OnDragEnded));
        }
        objrt::SetHandler(add, m_dragPanel->onDragStarted, m_onPanelDragStarted);
        objrt::SetHandler(add, m_dragPanel->onDragFinished, m_onPanelDragFinished);
    }
}

void UITeamFormationLayerHandler::OnEnable()
{
    Subscribe(true);
}

void UITeamFormationLayerHandler::OnDisable()
{
    Subscribe(false);
}

// The grid comes first because SelectDefaultUnit looks for one of its cells by name. The team
// slots are then drawn as vacant.
void UITeamFormationLayerHandler::Init()
{
    PopulateUnitList(true);
    SelectDefaultUnit();
    populateTeamList();
}

// Rebuilds the grid from the player's units minus those in the team, so a unit is not offered
// twice. Change m_UnitsInTeam before calling this, or the grid will show the old split. Without a
// player, it logs an error and leaves the grid as it was.
void UITeamFormationLayerHandler::PopulateUnitList(bool firstTime)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
    {
        D::Error(String::NewUtf8("game player is nulll"), false);
        return;
    }
    Ref<UITeamFormationDragListHandler::Units> units = objrt::New<UITeamFormationDragListHandler::Units>();
    if (player->units)
        for (auto entry : *player->units)
            units->Add(entry.value);
    for (int32_t i = 0; i < m_UnitsInTeam->Length(); ++i)
        if (Ref<Unit> u = (*m_UnitsInTeam)[i])
            units->Remove(u);
    // firstTime also serves as resetPosition, so later calls keep the scroll position.
    if (Alive(m_unitDragListHandler))
        m_unitDragListHandler->InitList(units, firstTime, firstTime);
}

void UITeamFormationLayerHandler::populateTeamList()
{
    for (int32_t i = 0; i < m_TeamSlotList->get_Count(); ++i)
        if (Ref<UITeamFormationDragListItem> slot = m_TeamSlotList->get_Item(i); Alive(slot))
            slot->setEmptyFrame();
}

// Selects the child named "0" of the grid object. If it is missing or holds no unit, m_curSelUnit
// stays null.
void UITeamFormationLayerHandler::SelectDefaultUnit()
{
    m_curSelUnit = nullptr;
    if (!Alive(m_templateListUnit))
        return;
    if (Ref<VE::Transform> first = m_templateListUnit->get_transform()->Find(String::NewUtf8("0")); Alive(first))
        ProcessUnitClicked(first->get_gameObject());
}

void UITeamFormationLayerHandler::OnSortClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (!popups || !Alive(m_unitDragListHandler))
        return;
    // The popup gets its own list, so changes made there do not touch the live filter, which
    // SortBy compares against and replaces.
    Ref<System::Collections::ArrayList> elements = objrt::New<System::Collections::ArrayList>();
    if (m_unitDragListHandler->m_currentElem)
        for (int32_t i = 0; i < m_unitDragListHandler->m_currentElem->get_Count(); ++i)
            elements->Add(m_unitDragListHandler->m_currentElem->get_Item(i));
    popups->ShowSortLayer(elements, m_unitDragListHandler->m_currentSort);
}

// Expects the element list at 0 and the boxed sort type at 1; a null sort type is read as 0. The
// first cell is selected again because sorting may have put another unit in it.
void UITeamFormationLayerHandler::SortByParameters(Args args)
{
    if (!args || args->Length() < 2 || !Alive(m_unitDragListHandler))
        return;
    m_unitDragListHandler->SortBy((*args)[0].As<System::Collections::ArrayList>(),
                                  (*args)[1] ? objrt::Unbox<int32_t>((*args)[1]) : 0);
    SelectDefaultUnit();
}

void UITeamFormationLayerHandler::OnRefreshEvent()
{
    if (Alive(m_unitDragListHandler))
        m_unitDragListHandler->RefreshList();
}

// Makes the source cell's unit the content of the floating frame and remembers the cell, so that
// OnUnitDragEnded can tell a grid drag from a team drag and restore the cell.
void UITeamFormationLayerHandler::OnUnitDragStarted(Args args)
{
    Ref<UITeamFormationDragListItem> cell =
        args && args->Length() > 0 ? (*args)[0].As<UITeamFormationDragListItem>() : nullptr;
    if (Alive(m_draggableUnit))
    {
        m_draggableUnit->get_gameObject()->SetActive(true);
        // Places the frame at the touch at once; without this call it would sit at its last
        // position until the first move event.
        m_draggableUnit->OnDragAction(nullptr);
    }
    m_unitDraggedParent = cell;
    if (Alive(m_draggableUnit) && Alive(cell))
        m_draggableUnit->InitData(cell->GetUnitData());
}

// Converts the touch to world space for comparison with collider bounds. With no live camera, the
// raw screen coordinates are returned.
Vector3 UITeamFormationLayerHandler::TouchWorldPoint()
{
    const VE::Vector2 touch = UICamera::S().lastTouchPosition;
    Ref<VE::Camera> camera = UICamera::S().currentCamera;
    return Alive(camera) ? camera->ScreenToWorldPoint(Vector3(touch.x, touch.y, 0)) : Vector3(touch.x, touch.y, 0);
}

// Finds the slot under the touch; the first match in list order wins.
void UITeamFormationLayerHandler::OnUnitDragMoved(Args)
{
    const Vector3 point = TouchWorldPoint();
    for (int32_t i = 0; i < m_TeamSlotList->get_Count(); ++i)
    {
        Ref<UITeamFormationDragListItem> slot = m_TeamSlotList->get_Item(i);
        Ref<VE::Collider> collider = Alive(slot) ? slot->GetComponent<VE::Collider>() : nullptr;
        if (Alive(collider) && IsInside2D(collider, point))
        {
            PrepareSpaceForUnitDrop(slot);
            m_bCollidedWithTeamFrame = true;
            return;
        }
    }
    // Runs once on leaving the slots, not on every move outside them. Clearing the target matters:
    // OnUnitDragEnded treats a live target as a drop on that slot.
    if (m_bCollidedWithTeamFrame)
    {
        if (Alive(m_currentUnitDropSpace))
            m_currentUnitDropSpace->SetIconColor(VE::Color::get_white());
        m_currentUnitDropSpace = nullptr;
        m_bCollidedWithTeamFrame = false;
    }
}

// Settles the drop in one of three ways: on a slot that may take the unit, on a slot that may not,
// or outside the slots. The frame is hidden first, but its unit and position are still read below.
void UITeamFormationLayerHandler::OnUnitDragEnded(Args)
{
    if (Alive(m_draggableUnit))
        m_draggableUnit->get_gameObject()->SetActive(false);
    const bool fromTeam = IsItemFromPlayerTeamList(m_unitDraggedParent);
    Ref<Unit> dragged = Alive(m_draggableUnit) ? m_draggableUnit->m_unitData : Ref<Unit>(nullptr);
    // A drag that began in the team is accepted even when the team is full, because it moves or
    // swaps units and does not add one.
    if (Alive(m_currentUnitDropSpace) && (CanAddAnotherUnitToTeam() || fromTeam))
    {
        const int32_t i = m_TeamSlotList->IndexOf(m_currentUnitDropSpace);
        Ref<Unit> displaced = nullptr;
        int32_t source = -1;
        // The target's occupant and the source index are read before the array is written.
        // Afterwards the dragged unit would be in the array twice, and the search could return the
        // target instead of the source.
        if (fromTeam && i >= 0)
        {
            displaced = (*m_UnitsInTeam)[i];
            source = GetIndexOfUnitInPlayerTeamList(dragged);
        }
        if (i >= 0 && i < m_UnitsInTeam->Length())
            (*m_UnitsInTeam)[i] = dragged;
        // Swaps or vacates the source. With A in slot 0 and B in slot 1, dragging A onto 1 gives i
        // = 1, source = 0 and displaced = B, so slot 0 now holds B. Onto a vacant slot, displaced
        // is null and slot 0 gets the empty frame. Dropping A on its own slot changes nothing.
        if (fromTeam && source >= 0)
        {
            Ref<UITeamFormationDragListItem> from = m_TeamSlotList->get_Item(source);
            if (Alive(from))
            {
                if (displaced)
                    from->PopulateData(displaced);
                else
                    from->setEmptyFrame();
            }
            (*m_UnitsInTeam)[source] = displaced;
        }
        m_currentUnitDropSpace->PopulateData(dragged);
        // For a unit from the grid dropped on an occupied slot, the old occupant is overwritten in
        // the array, so this rebuild returns it to the grid.
        PopulateUnitList(false);
    }
    else if (Alive(m_currentUnitDropSpace))
    {
        // The drop was refused because the team is full, so the source cell, blanked when the drag
        // began, is drawn again from the unit it still holds.
        if (Alive(m_unitDraggedParent))
            m_unitDraggedParent->PopulateData(m_unitDraggedParent->GetUnitData());
    }
    else
    {
        if (Alive(m_unitDraggedParent))
            m_unitDraggedParent->PopulateData(m_unitDraggedParent->GetUnitData());
        const float x = Alive(m_draggableUnit) ? m_draggableUnit->get_transform()->get_position().x : 0.0f;
        // A team unit released to the right of the threshold point leaves the team. With the
        // threshold at x = 0.4, a release at 0.6 removes it, while 0.4 or less puts it back in its
        // slot. For a grid unit, only the redraw above applies.
        if (fromTeam && Alive(m_dragThreshouldPoint) && x > m_dragThreshouldPoint->get_position().x)
        {
            const int32_t at = GetIndexOfUnitInPlayerTeamList(dragged);
            if (at >= 0)
                (*m_UnitsInTeam)[at] = nullptr;
            m_unitDraggedParent->setEmptyFrame();
            // Comes after the array entry is cleared, so the freed unit reappears in the grid.
            PopulateUnitList(false);
        }
    }
    AllSlotsWhite();
}

void UITeamFormationLayerHandler::AllSlotsWhite()
{
    for (int32_t i = 0; i < m_TeamSlotList->get_Count(); ++i)
        if (Ref<UITeamFormationDragListItem> slot = m_TeamSlotList->get_Item(i); Alive(slot))
            slot->SetIconColor(VE::Color::get_white());
}

// Counts the filled slots from the cells rather than from m_UnitsInTeam. A slot blanked for a drag
// still counts, since TurnOffChildrens leaves m_hasUnit alone.
bool UITeamFormationLayerHandler::CanAddAnotherUnitToTeam()
{
    int32_t filled = 0;
    for (int32_t i = 0; i < m_TeamSlotList->get_Count(); ++i)
        if (Ref<UITeamFormationDragListItem> slot = m_TeamSlotList->get_Item(i); Alive(slot) && slot->HasUnit())
            ++filled;
    return filled < kTeamSize;
}

// Grid cells and team slots have the same type, so membership in the slot list is what tells them
// apart.
bool UITeamFormationLayerHandler::IsItemFromPlayerTeamList(Ref<UITeamFormationDragListItem> cell)
{
    return cell && m_TeamSlotList->Contains(cell);
}

int32_t UITeamFormationLayerHandler::GetIndexOfUnitInPlayerTeamList(Ref<Unit> unit)
{
    // The test on unit makes a null search return -1; without it, null would match the first
    // vacant place.
    for (int32_t i = 0; unit && i < m_UnitsInTeam->Length(); ++i)
        if ((*m_UnitsInTeam)[i] == unit)
            return i;
    return -1;
}

bool UITeamFormationLayerHandler::IsInside2D(Ref<VE::Collider> collider, Vector3 point)
{
    // The point at the depth of the collider's centre lies within its bounds on x and y.
    // (A ray cast from inside the collider towards its centre reports a hit here, so the
    // test reads the bounds rather than a ray.)
    if (!Alive(collider))
        return false;
    const VE::Bounds bounds = collider->get_bounds();
    const Vector3 c = bounds.get_center(), e = bounds.get_extents();
    // Edges count as inside. With centre (2, 1) and extents (0.5, 0.5), x may run from 1.5 to 2.5
    // and y from 0.5 to 1.5; z is not compared.
    return point.x >= c.x - e.x && point.x <= c.x + e.x && point.y >= c.y - e.y && point.y <= c.y + e.y;
}

void UITeamFormationLayerHandler::PrepareSpaceForUnitDrop(Ref<UITeamFormationDragListItem> slot)
{
    // Move events keep arriving while the touch rests on one slot, so colours are worked out only
    // when the slot changes.
    if (slot == m_currentUnitDropSpace)
        return;
    m_currentUnitDropSpace = slot;
    // Clears the tint of the slot just left before the new one is coloured, so at most one slot is
    // tinted.
    AllSlotsWhite();
    if (Alive(slot))
        slot->SetIconColor(CanAddAnotherUnitToTeam() ? VE::Color::get_cyan() : VE::Color::get_red());
}

// Makes the cell the current selection and returns whether it could. An empty or invalid cell
// returns false and leaves the previous selection and its highlight in place.
bool UITeamFormationLayerHandler::ProcessUnitClicked(Ref<VE::GameObject> cell)
{
    Ref<UITeamFormationDragListItem> item = Alive(cell) ? cell->GetComponent<UITeamFormationDragListItem>() : nullptr;
    if (!Alive(item) || !item->HasUnit())
        return false;
    m_prevSelUnit = m_curSelUnit;
    // The old highlight goes off before the new one goes on. In the reverse order, clicking the
    // selected cell again would leave it without a highlight.
    if (Alive(m_prevSelUnit))
        HideHighlight(m_prevSelUnit);
    m_curSelUnit = cell;
    HideHighlight(cell, true);
    m_currentUnit = item->GetUnitData();
    m_currentUnitIndex = item->m_currentIndex;
    return true;
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// Binds members to string names. The strings are separate from the C++ identifiers, so renaming a
// member does not rename its entry; the spelling, as in "TurnOffChildrens", is kept on both sides.
OBJRT_REGISTER(game::UITeamFormationDragListItem, "", "UITeamFormationDragListItem")
{
    using T = game::UITeamFormationDragListItem;
    c.StaticField("OnUnitSelected", &T::Statics::OnUnitSelected, Public);
    c.StaticField("OnDragMove", &T::Statics::OnDragMove, Public);
    c.StaticField("OnDragStarted", &T::Statics::OnDragStarted, Public);
    c.StaticField("OnDragEnded", &T::Statics::OnDragEnded, Public);
    c.Field("m_unitHoldEnable", &T::m_unitHoldEnable, Public);
    c.Field("m_imgIcon", &T::m_imgIcon, Public);
    c.Field("m_labelLevel", &T::m_labelLevel, Public);
    c.Field("m_imgIconLabelBar", &T::m_imgIconLabelBar, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    // The NotSerialized fields hold run-time state: SetData fills m_unitList and PopulateData
    // fills m_unitData.
    c.Field("m_unitList", &T::m_unitList, Private | NotSerialized);
    c.Field("m_unitID", &T::m_unitID, Private);
    c.Field("m_unitData", &T::m_unitData, Private | NotSerialized);
    c.Field("m_lastPressedTime", &T::m_lastPressedTime, Private);
    c.Field("m_bSelected", &T::m_bSelected, Private);
    c.Field("m_sortType", &T::m_sortType, Private);
    c.Field("m_DynamicSizeBounds", &T::m_DynamicSizeBounds, Private);
    c.Field("m_isDragging", &T::m_isDragging, Private);
    c.Field("m_hasUnit", &T::m_hasUnit, Private);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("setEmptyFrame", &T::setEmptyFrame, Public);
    c.Method("TurnOffChildrens", &T::TurnOffChildrens, Public);
    c.Method("SetBottomLabel", &T::SetBottomLabel, Public);
    c.Method("SetIconColor", &T::SetIconColor, Public);
    c.Method("SetSelected", &T::SetSelected, Public);
    c.Method("IsSelected", &T::IsSelected, Public);
    c.Method("ResetCount", &T::ResetCount, Public);
    c.Method("HasUnit", &T::HasUnit, Public);
    c.Method("GetUnitID", &T::GetUnitID, Public);
    c.Method("GetUnitData", &T::GetUnitData, Public);
    c.Method("RefreshData", &T::RefreshData, Public);
    c.Method("OnPress", &T::OnPress, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
}

OBJRT_REGISTER(game::UITeamFormationDragListHandler, "", "UITeamFormationDragListHandler")
{
    using T = game::UITeamFormationDragListHandler;
    c.StaticField("OnSortComplete", &T::Statics::OnSortComplete, Public);
    c.Field("m_labelSort", &T::m_labelSort, Public);
    c.Field("m_labelUnitCount", &T::m_labelUnitCount, Public);
    // Run-time state again: InitList sets the panel, the home position, the home clip range and
    // the lists, so they are not valid until it has run.
    c.Field("m_UIPanel", &T::m_UIPanel, Private | NotSerialized);
    c.Field("m_defaultPosition", &T::m_defaultPosition, Private | NotSerialized);
    c.Field("m_defaultClipRange", &T::m_defaultClipRange, Private | NotSerialized);
    c.Field("m_unitList", &T::m_unitList, Private | NotSerialized);
    c.Field("m_displayList", &T::m_displayList, Private | NotSerialized);
    c.Field("m_currentSort", &T::m_currentSort, Private);
    c.Field("m_currentElem", &T::m_currentElem, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitList", &T::InitList, Public);
    c.Method("SortUnit", &T::SortUnit, Public);
    c.Method("RefreshList", &T::RefreshList, Public);
    c.Method("ResetPosition", &T::ResetPosition, Public);
    c.Method("SortBy", &T::SortBy, Public);
    c.Method("ToggleSort", &T::ToggleSort, Public);
    c.Method("OnSortClicked", &T::OnSortClicked, Public);
    c.Property("CurrentSort", &T::get_CurrentSort, &T::set_CurrentSort, Public);
    c.Method("GetUnitList", &T::GetUnitList, Public);
}

OBJRT_REGISTER(game::DraggableUnitFrameHandler, "", "DraggableUnitFrameHandler")
{
    using T = game::DraggableUnitFrameHandler;
    c.StaticField("m_DragAction", &T::Statics::m_DragAction, Public);
    c.Field("m_imgIcon", &T::m_imgIcon, Public);
    c.Field("m_labelLevel", &T::m_labelLevel, Public);
    c.Field("m_imgIconLabelBar", &T::m_imgIconLabelBar, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    c.Field("m_nguiUIRoot", &T::m_nguiUIRoot, Public);
    c.Field("m_unitData", &T::m_unitData, Private | NotSerialized);
    c.Field("m_unitID", &T::m_unitID, Private);
    c.Field("m_sortType", &T::m_sortType, Public);
    // Created on the first OnEnable and then reused for every later attach and detach.
    c.Field("m_onMove", &T::m_onMove, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitData", &T::InitData, Public);
    c.Method("OnDragAction", &T::OnDragAction, Public);
    c.Method("SetBottomLabel", &T::SetBottomLabel, Public);
    c.Method("GetUnitData", &T::GetUnitData, Public);
}

OBJRT_REGISTER(game::UITeamFormationLayerHandler, "", "UITeamFormationLayerHandler")
{
    using T = game::UITeamFormationLayerHandler;
    // This object and the other public fields are the layer's outside connections. The methods
    // above only read them, except that Awake supplies an empty slot list when there is none.
    c.Field("m_templateListUnit", &T::m_templateListUnit, Public);
    c.Field("m_draggableUnit", &T::m_draggableUnit, Public);
    c.Field("m_TeamSlotList", &T::m_TeamSlotList, Public);
    c.Field("m_dragThreshouldPoint", &T::m_dragThreshouldPoint, Public);
    c.Field("m_bDragging", &T::m_bDragging, Private);
    c.Field("m_unitDragListHandler", &T::m_unitDragListHandler, Private | NotSerialized);
    c.Field("m_dragPanel", &T::m_dragPanel, Private | NotSerialized);
    c.Field("m_unitDraggedParent", &T::m_unitDraggedParent, Private | NotSerialized);
    c.Field("m_curSelUnit", &T::m_curSelUnit, Private | NotSerialized);
    c.Field("m_prevSelUnit", &T::m_prevSelUnit, Private | NotSerialized);
    c.Field("m_currentUnitIndex", &T::m_currentUnitIndex, Private);
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_sortElem", &T::m_sortElem, Private | NotSerialized);
    c.Field("m_sortType", &T::m_sortType, Private);
    c.Field("m_currentUnitDropSpace", &T::m_currentUnitDropSpace, Private | NotSerialized);
    c.Field("m_bCollidedWithTeamFrame", &T::m_bCollidedWithTeamFrame, Private);
    c.Field("m_UnitsInTeam", &T::m_UnitsInTeam, Private | NotSerialized);
    // These delegates are made by Subscribe on first use and kept for the life of the layer. The
    // two panel delegates exist only if a drag panel was found.
    c.Field("m_onHold", &T::m_onHold, Private | NotSerialized);
    c.Field("m_onStart", &T::m_onStart, Private | NotSerialized);
    c.Field("m_onMove", &T::m_onMove, Private | NotSerialized);
    c.Field("m_onEnd", &T::m_onEnd, Private | NotSerialized);
    c.Field("m_onSort", &T::m_onSort, Private | NotSerialized);
    c.Field("m_onPanelDragStarted", &T::m_onPanelDragStarted, Private | NotSerialized);
    c.Field("m_onPanelDragFinished", &T::m_onPanelDragFinished, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnSortClicked", &T::OnSortClicked, Public);
    c.Method("SortByParameters", &T::SortByParameters, Private);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Public);
    c.Method("OnRefreshEvent", &T::OnRefreshEvent, Public);
    c.Method("OnUnitHoldEvent", &T::OnUnitHoldEvent, Private);
    c.Method("OnUnitDragStarted", &T::OnUnitDragStarted, Private);
    c.Method("OnUnitDragMoved", &T::OnUnitDragMoved, Private);
    c.Method("OnUnitDragEnded", &T::OnUnitDragEnded, Private);
    c.Method("OnDragStarted", &T::OnDragStarted, Public);
    c.Method("OnDragEnded", &T::OnDragEnded, Public);
    c.Method("CanAddAnotherUnitToTeam", &T::CanAddAnotherUnitToTeam, Public);
    c.Method("IsItemFromPlayerTeamList", &T::IsItemFromPlayerTeamList, Public);
    c.Method("GetIndexOfUnitInPlayerTeamList", &T::GetIndexOfUnitInPlayerTeamList, Public);
    c.Method("PrepareSpaceForUnitDrop", &T::PrepareSpaceForUnitDrop, Public);
    c.Method("ProcessUnitClicked", &T::ProcessUnitClicked, Public);
}
