/*
 * Lets the player pick units for sale and keeps every view of the picks in step. UnitSelectedList
 * holds the picked units for the whole screen, m_textList holds their number labels in pick order,
 * and m_selectedUnit holds the grid objects picked by OnUnitClicked. Picks also arrive as events
 * through OnSelection and OnDeselection, which are hooked up only between OnEnable and OnDisable.
 * Whenever the grid is refilled by this class, the old selection is cleared first.
 */
#include "game/screens/home/SellLayerControl.h"

#include "game/base/Alive.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UnitMasterScrollList.h"
#include "game/screens/units/UnitSelectedList.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

namespace
{
void Show(const Ref<UILabel>& label, bool on)
{
    if (Alive(label))
        label->get_gameObject()->SetActive(on);
}
// Reads the shared list, so the limit of kMaxPicks covers clicks on the grid and selection events
// together.
int32_t Picks()
{
    return UnitSelectedList::S().selectedList->get_Count();
}
}

// The clearing and numbering methods use both lists without a null check, so they must exist
// before any of those methods runs.
void SellLayerControl::ctor()
{
    DControlListener::ctor();
    m_textList = objrt::New<Labels>();
    m_selectedUnit = objrt::New<Objects>();
}

void SellLayerControl::Awake()
{
    m_selectedUnit = objrt::New<Objects>();
    // Has to come before PopulateUnitList, which returns without filling anything while the
    // handler is missing.
    if (Alive(m_scrollListUnit))
        m_unitDragListHandler = m_scrollListUnit->GetComponent<UIUnitDragListHandler>();
    OnClearSelection();
    PopulateUnitList();
}

// Adds all handlers when add is true and removes them when it is false, so the two sides cannot
// drift apart when an event is added here.
void SellLayerControl::Subscribe(bool add)
{
    using Self = SellLayerControl;
    Ref<Self> self(this);
    // The delegates are made once and kept, so that removal hands over the same objects that were
    // added.
    if (!m_onSelection)
    {
        m_onSelection = objrt::NewDelegate<UlviAction>(self, &Self::OnSelection);
        m_onDeselection = objrt::NewDelegate<UlviAction>(self, &Self::OnDeselection);
        m_onDrag = objrt::NewDelegate<UlviAction>(self, &Self::OnDrag);
        m_onClear = objrt::NewDelegate<UlviAction>(self, &Self::OnClear);
        m_onSort = objrt::NewDelegate<UlviAction>(self, &Self::OnSortCompleted);
        m_onSold = objrt::NewDelegate<UlviAction>(self, &Self::OnUnitSellComplete);
    }
    // These events belong to the classes, not to one object, so a handler left on them would still
    // be called while this screen is disabled.
    auto& cells = UnitSellDragContent::S();
    objrt::SetHandler(add, cells.OnUnitVisualSelected, m_onSelection);
    objrt::SetHandler(add, cells.OnUnitVisualUnSelected, m_onDeselection);
    objrt::SetHandler(add, cells.OnUnitVisualDragged, m_onDrag);
    objrt::SetHandler(add, cells.OnUnitCleared, m_onClear);
    objrt::SetHandler(add, UIUnitDragListHandler::S().OnSortComplete, m_onSort);
    objrt::SetHandler(add, UnitClearButton::S().OnUnitSellComplete, m_onSold);
}

void SellLayerControl::OnEnable()
{
    Subscribe(true);
    OnClearSelection();
    PopulateUnitList();
}

void SellLayerControl::OnDisable()
{
    Subscribe(false);
}

void SellLayerControl::Init()
{
    OnClearSelection();
    PopulateUnitList();
}

// Offers only units outside the player's squads; IsInSquad answers -1 for those. If every unit is
// in a squad, the handler still gets a list, an empty one.
void SellLayerControl::PopulateUnitList()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !player->units || !Alive(m_unitDragListHandler))
        return;
    Ref<UIUnitDragListHandler::Units> free = objrt::New<UIUnitDragListHandler::Units>();
    for (auto entry : *player->units)
        if (entry.value && player->IsInSquad(static_cast<int32_t>(entry.value->get_ID())) == -1)
            free->Add(entry.value);
    m_unitDragListHandler->InitList(free);
}

// A label's number is its position plus one, so numbers close up after a removal: taking out the
// second of three turns 3 into 2. A dead label still uses up its number.
void SellLayerControl::RefreshCountList()
{
    for (int32_t i = 0; i < m_textList->get_Count(); ++i)
        if (Ref<UILabel> label = m_textList->get_Item(i); Alive(label))
            label->set_text(System::String::NewUtf8(std::to_string(i + 1)));
}

void SellLayerControl::OnClearSelection()
{
    // The marks are undone before the lists are emptied, because m_selectedUnit is the only way
    // back to the grid objects that carry them.
    for (int32_t i = 0; i < m_selectedUnit->get_Count(); ++i)
    {
        Ref<VE::GameObject> go = m_selectedUnit->get_Item(i);
        Ref<UIUnitDragListItem> item = Alive(go) ? go->GetComponent<UIUnitDragListItem>() : nullptr;
        if (!Alive(item))
            continue;
        item->SetSelected(false);
        item->SetIconColor(VE::Color(1, 1, 1, 1));
        Show(item->GetSelectedNumberLabel(), false);
    }
    m_selectedUnit->Clear();
    m_textList->Clear();
    // The clear button, when present, takes over emptying the selection; the direct call covers a
    // screen without one.
    if (Alive(m_unitClearButton))
        m_unitClearButton->ClearSelection();
    else
        UnitSelectedList::ClearList();
}

// Toggles a grid unit. An object without a live item and number label is ignored, so a pick made
// here has a label to number.
void SellLayerControl::OnUnitClicked(Ref<VE::GameObject> go)
{
    Ref<UIUnitDragListItem> item = Alive(go) ? go->GetComponent<UIUnitDragListItem>() : nullptr;
    Ref<UILabel> label = Alive(item) ? item->GetSelectedNumberLabel() : nullptr;
    if (!Alive(item) || !Alive(label))
        return;
    if (item->IsSelected())
    {
        if (Picks() == 0)
            return;
        UnitSelectedList::RemoveUnitFromList(item->GetUnitData());
        item->SetIconColor(VE::Color(1, 1, 1, 1));
        // The label leaves the list before the renumbering, otherwise it would still take a number
        // and the later picks would keep theirs.
        m_textList->Remove(label);
        Show(label, false);
        RefreshCountList();
        if (Alive(m_selectionList))
            m_selectionList->DisplaySelectedList();
        m_selectedUnit->Remove(go);
        item->SetSelected(false);
        return;
    }
    // With ten picks, 10 > 9 holds and the eleventh is refused; with nine the click goes through.
    if (Picks() > kMaxPicks - 1)
        return;
    UnitSelectedList::AddUnitToList(item->GetUnitData());
    item->SetIconColor(VE::Color(0.5f, 0.5f, 0.5f, 1));
    m_textList->Add(label);
    Show(label, true);
    RefreshCountList();
    if (Alive(m_selectionList))
        m_selectionList->DisplaySelectedList();
    m_selectedUnit->Add(go);
    item->SetSelected(true);
}

// Expects four arguments: the number label, the unit, the list cell and a boxed pressed flag.
// Shorter arrays are ignored as a whole.
void SellLayerControl::OnSelection(Args a)
{
    if (!a || a->Length() < 4)
        return;
    Ref<UILabel> label = (*a)[0].As<UILabel>();
    Ref<Unit> unit = (*a)[1].As<Unit>();
    Ref<UnitSellDragContent> cell = (*a)[2].As<UnitSellDragContent>();
    if (Picks() < kMaxPicks && unit)
    {
        UnitSelectedList::AddUnitToList(unit);
        if (Alive(label))
        {
            Show(label, true);
            m_textList->Add(label);
        }
        RefreshCountList();
        if (Alive(m_selectionList))
            m_selectionList->DisplaySelectedList();
        if (Alive(cell))
        {
            if (Alive(cell->get_Image()))
                cell->get_Image()->set_color(VE::Color(0.5f, 0.5f, 0.5f, 1));
            cell->set_Flag(true);
        }
    }
    // Outside the pick test on purpose of order: the scroll list learns of the press even when the
    // limit is reached or no unit came along. A null flag counts as not pressed.
    const bool pressed = (*a)[3] && objrt::Unbox<objrt::Bool>((*a)[3]);
    if (Alive(m_masterScroll))
        m_masterScroll->Pressed(pressed);
}

// Takes the same first three arguments as OnSelection and does nothing while no unit is picked.
void SellLayerControl::OnDeselection(Args a)
{
    if (Picks() == 0 || !a || a->Length() < 3)
        return;
    Ref<UILabel> label = (*a)[0].As<UILabel>();
    // The unit leaves the shared list before DisplaySelectedList is called below, so the sale list
    // is redrawn without it.
    UnitSelectedList::RemoveUnitFromList((*a)[1].As<Unit>());
    m_textList->Remove(label);
    RefreshCountList();
    Show(label, false);
    RefreshCountList();
    if (Alive(m_selectionList))
        m_selectionList->DisplaySelectedList();
    if (Ref<UnitSellDragContent> cell = (*a)[2].As<UnitSellDragContent>(); Alive(cell))
    {
        if (Alive(cell->get_Image()))
            cell->get_Image()->set_color(VE::Color::get_white());
        cell->set_Flag(false);
    }
}

void SellLayerControl::OnDrag(Args a)
{
    // The null test on the first argument matters because it is unboxed to a Vector2 right after.
    if (!a || a->Length() < 1 || !(*a)[0] || !Alive(m_masterScroll))
        return;
    m_masterScroll->Dragged(objrt::Unbox<VE::Vector2>((*a)[0]));
}

void SellLayerControl::OnClear(Args)
{
    m_textList->Clear();
    OnClearSelection();
}

// A finished sort drops all picks but does not refill the grid, unlike a finished sale.
void SellLayerControl::OnSortCompleted(Args)
{
    OnClearSelection();
}

void SellLayerControl::OnUnitSellComplete(Args)
{
    // PopulateUnitList reads the player's units afresh, so sold units disappear from the grid once
    // they have left that collection.
    OnClearSelection();
    PopulateUnitList();
}

void SellLayerControl::OnClearButtonClicked()
{
    OnClearSelection();
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::SellLayerControl, "", "SellLayerControl")
{
    using T = game::SellLayerControl;
    c.Field("m_masterScroll", &T::m_masterScroll, Public);
    c.Field("m_selectionList", &T::m_selectionList, Public);
    // The fields marked NotSerialized are working state, set up by ctor and Awake and not to be
    // relied on before them.
    c.Field("m_textList", &T::m_textList, Private | NotSerialized);
    c.Field("m_scrollListUnit", &T::m_scrollListUnit, Public);
    c.Field("m_selectedUnitIcon", &T::m_selectedUnitIcon, Public);
    c.Field("m_unitClearButton", &T::m_unitClearButton, Public);
    c.Field("m_unitDragListHandler", &T::m_unitDragListHandler, Private | NotSerialized);
    c.Field("m_selectedUnit", &T::m_selectedUnit, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Family);
    c.Method("OnDisable", &T::OnDisable, Family);
    c.Method("Init", &T::Init, Public);
    c.Method("PopulateUnitList", &T::PopulateUnitList, Public);
    c.Method("RefreshCountList", &T::RefreshCountList, Public);
    c.Method("OnClearSelection", &T::OnClearSelection, Public);
    c.Method("OnSelection", &T::OnSelection, Family);
    c.Method("OnDeselection", &T::OnDeselection, Family);
    c.Method("OnDrag", &T::OnDrag, Family);
    c.Method("OnClear", &T::OnClear, Private);
    c.Method("OnSortCompleted", &T::OnSortCompleted, Private);
    c.Method("OnUnitSellComplete", &T::OnUnitSellComplete, Private);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Public);
    c.Method("OnClearButtonClicked", &T::OnClearButtonClicked, Public);
}
