/*
 * Keeps a pick of material units in step between a grid, a preview and the static
 * UnitSelectedList, and switches the panels around it. A click on a grid item adds or removes its
 * unit in that shared list, and the material list is redrawn after each change. ConfirmSelection
 * then checks the gold, next the rare-unit flag, and applies the experience when neither stops it;
 * on the rare path the pick stays in place for a later step such as UnitFuseConfirm.
 * UnitButtonHandler opens layers by index and resets the fusion layer through Init. Experience has
 * to be applied before the shared list is cleared.
 */
#include "game/screens/units/UnitFusionLayer.h"

#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/units/UILevelUpPageHandler.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UnitMasterScrollList.h"
#include "game/screens/units/UnitSelectedList.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/screens/units/UnitSoloUpLvlDisplay.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
}

// Both lists must exist from the start, because Init ends in OnClearSelection, which reads and
// clears them without a null check.
void UnitFusionLayer::ctor()
{
    VE::RiziBehaviour::ctor();
    m_selectedUnit = objrt::New<Objects>();
    m_textList = objrt::New<Labels>();
}

// A panel that isn't set or is gone is skipped, so callers can switch several panels in a row
// without checking them.
void UnitFusionLayer::Show(const Ref<VE::GameObject>& layer, bool on)
{
    if (Alive(layer))
        layer->SetActive(on);
}

void UnitFusionLayer::Awake()
{
    if (Alive(m_scrollListUnit))
        m_unitDragListHandler = m_scrollListUnit->GetComponent<UIUnitDragListHandler>();
    Init();
}

void UnitFusionLayer::OnEnable()
{
    // The delegate is made once and kept, so OnDisable can remove the same object that was added
    // here, and a second enable reuses it.
    if (!m_onSort)
        m_onSort = objrt::NewDelegate<UlviAction>(Ref<UnitFusionLayer>(this), &UnitFusionLayer::OnSortCompleted);
    objrt::AddHandler(UIUnitDragListHandler::S().OnSortComplete, m_onSort);
}

void UnitFusionLayer::OnDisable()
{
    // The event is static and outlives this layer; a handler left in it would still clear the pick
    // after the layer is switched off.
    if (m_onSort)
        objrt::RemoveHandler(UIUnitDragListHandler::S().OnSortComplete, m_onSort);
}

// Puts the layer back to its first state: main panel on, the four others off, nothing picked.
// Awake, a completed fusion and the button bar all rely on it.
void UnitFusionLayer::Init()
{
    Show(m_layerMain, true);
    Show(m_layerSelectUnit, false);
    Show(m_layerNotEnoughCoin, false);
    Show(m_layerLevelSuccess, false);
    Show(m_layerLevelConfirm, false);
    // With a fresh list the loop in OnClearSelection has no items to visit; the call below is
    // there for the shared list, the labels, the material display and the right preview.
    m_selectedUnit = objrt::New<Objects>();
    // The picking list is built anew the next time it opens.
    UILevelSelectUnit::S().s_isInit = false;
    OnClearSelection();
}

// Drops the pick by way of the remembered grid objects. The tint and the selected mark sit on the
// items themselves, so they are undone one by one before the list that leads to them is emptied.
void UnitFusionLayer::OnClearSelection()
{
    for (int32_t i = 0; i < m_selectedUnit->get_Count(); ++i)
    {
        Ref<VE::GameObject> go = m_selectedUnit->get_Item(i);
        Ref<UIUnitDragListItem> item = Alive(go) ? go->GetComponent<UIUnitDragListItem>() : nullptr;
        // An item that has gone, or an object without the component, is passed over and the rest
        // are still reset.
        if (!Alive(item))
            continue;
        item->SetSelected(false);
        if (Alive(item->m_imgIcon))
            item->m_imgIcon->set_color(VE::Color::get_white());
    }
    m_selectedUnit->Clear();
    m_textList->Clear();
    // The shared list is emptied before the redraw below; the other way round, the material list
    // would be drawn with the old pick.
    UnitSelectedList::ClearList();
    if (Alive(m_materialList))
        m_materialList->DisplaySelectedList();
    if (Alive(m_rightDisplay))
        m_rightDisplay->get_gameObject()->SetActive(false);
}

// The counterpart of OnClearSelection for the master scroll list: the cells there reset
// themselves, while the grid objects in m_selectedUnit and the labels are left as they are.
void UnitFusionLayer::ClearSelection()
{
    UnitSelectedList::ClearList();
    if (Alive(m_materialMasterScroll))
        m_materialMasterScroll->ClearSelection();
    if (Alive(m_materialList))
        m_materialList->DisplaySelectedList();
    if (Alive(m_rightDisplay))
        m_rightDisplay->get_gameObject()->SetActive(false);
}

void UnitFusionLayer::RefreshDisplays()
{
    if (Alive(m_leftDisplay))
        m_leftDisplay->DisplayData();
    if (Alive(m_rightDisplay))
        m_rightDisplay->DisplayData();
}

// Has three outcomes: too little gold shows the gold panel, a rare unit in the pick shows the next
// layer, and otherwise the experience is applied and the layer starts over.
void UnitFusionLayer::ConfirmSelection()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Without a player the gold counts as 0, so any positive cost ends at the gold panel. The test
    // is strict: 1000 gold pays a cost of 1000, while 999 doesn't.
    const int64_t gold = player ? player->GetGold() : 0;
    const int64_t cost = Alive(m_materialList) ? m_materialList->get_Cost() : 0;
    if (gold < cost)
    {
        Show(GoldLayer, true);
        Show(currentLayer, false);
        return;
    }
    // This path returns with the shared list still filled, since the experience hasn't been
    // applied yet and the layer shown next needs the pick.
    if (UnitSelectedList::S().rareUnit)
    {
        // Both layers are needed before either is switched, so the current one isn't hidden with
        // nothing to take its place.
        if (Alive(nextLayer) && Alive(currentLayer))
        {
            nextLayer->SetActive(true);
            currentLayer->SetActive(false);
        }
        return;
    }
    // Has to come before ClearList, while the units to be used up are still in the shared list.
    if (Alive(m_materialList))
        m_materialList->AddXpToPlayer();
    UnitSelectedList::ClearList();
    if (Alive(m_materialList))
        m_materialList->DisplaySelectedList();
    // The previews are redrawn with the new values first; Init then hides the right one again, as
    // nothing is picked any more.
    RefreshDisplays();
    Init();
}

void UnitFusionLayer::RefreshCountList()
{
    for (int32_t i = 0; i < m_textList->get_Count(); ++i)
        if (Ref<UILabel> label = m_textList->get_Item(i); Alive(label))
            label->set_text(String::NewUtf8(std::to_string(i + 1)));
}

void UnitFusionLayer::OnMaterialButtonClick()
{
    Show(m_layerMain, false);
    Show(m_layerSelectUnit, true);
}

void UnitFusionLayer::OnUnitConfirmClicked()
{
    Show(m_layerSelectUnit, false);
    Show(m_layerMain, true);
    // The right preview is shown just when the material list reports a picked unit, and hidden
    // when the player confirms an empty pick.
    if (Alive(m_rightDisplay))
        m_rightDisplay->get_gameObject()->SetActive(Alive(m_materialList) && m_materialList->IsUnitSelected());
    RefreshDisplays();
}

// Works as a toggle: a picked unit is put back, an unpicked one is added. With five picked, a
// click on a sixth matches neither branch, so nothing changes apart from the redraw at the end.
void UnitFusionLayer::OnUnitClicked(Ref<VE::GameObject> go)
{
    Ref<UIUnitDragListItem> item = Alive(go) ? go->GetComponent<UIUnitDragListItem>() : nullptr;
    // An item without unit data can't be picked, and the click is ignored.
    if (!Alive(item) || !item->m_unitData)
        return;
    Ref<Unit> unit = item->m_unitData;
    Ref<UILabel> label = item->m_labelLevel;
    // The unit's own flag decides the direction, and the shared list's count guards both branches:
    // above zero to remove, below kMaxMaterials to add.
    if (unit->isSelected && UnitSelectedList::S().selectedList->get_Count() > 0)
    {
        UnitSelectedList::RemoveUnitFromList(unit);
        item->SetSelected(false);
        if (Alive(item->m_imgIcon))
            item->m_imgIcon->set_color(VE::Color::get_white());
        m_selectedUnit->Remove(go);
        m_textList->Remove(label);
    }
    else if (!unit->isSelected && UnitSelectedList::S().selectedList->get_Count() < kMaxMaterials)
    {
        UnitSelectedList::AddUnitToList(unit);
        item->SetSelected(true);
        if (Alive(item->m_imgIcon))
            item->m_imgIcon->set_color(VE::Color::get_grey());
        // Remembers the grid object, which is how OnClearSelection later finds the item to untint.
        m_selectedUnit->Add(go);
    }
    if (Alive(m_materialList))
        m_materialList->DisplaySelectedList();
}

// ---------------------------------------------------------------------------

void UnitFuseConfirm::Start()
{
    // Without a material list there is nothing to prepare; otherwise it is initialised first and
    // then draws the pick.
    if (!Alive(uml))
        return;
    uml->Init();
    uml->DisplaySelectedList();
}

// The order matters: Next empties the shared list, so the experience must have been applied by
// then.
void UnitFuseConfirm::Fuse()
{
    if (Alive(uml))
        uml->AddXpToPlayer();
    Next();
}

// Closes the panel and shows the result. Both layer references must be set, even though the back
// layer isn't switched here; if one is missing, the pick isn't cleared and no result appears.
void UnitFuseConfirm::Next()
{
    if (!Alive(m_currentLayer) || !Alive(m_backLayer))
        return;
    UnitSelectedList::ClearList();
    m_currentLayer->SetActive(false);
    if (Alive(m_resultLayer))
    {
        m_resultLayer->get_gameObject()->SetActive(true);
        m_resultLayer->DisplayData();
    }
}

// Goes back without touching the shared list, so the pick is still there on the layer behind.
void UnitFuseConfirm::Cancel()
{
    if (!Alive(m_currentLayer) || !Alive(m_backLayer))
        return;
    m_currentLayer->SetActive(false);
    m_backLayer->SetActive(true);
}

// ---------------------------------------------------------------------------

void UnitButtonHandler::Update()
{
    // Takes the unit from the static field of UnitSoloDisplay, so the buttons follow whichever
    // unit is on view without being told of a change.
    Ref<Unit> unit = UnitSoloDisplay::S().m_unitData;
    if (!unit || !m_buttons)
        return;
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<MUnit> master =
        manager ? manager->GetMetaObject(unit->unit_id, String::NewUtf8("unit_stats")).As<MUnit>() : Ref<MUnit>(nullptr);
    const int32_t level = unit->GetCurrentLevel();
    const int32_t maxLevel = master ? master->get_MaxLevel() : 0;
    // Levelling is switched off at the maximum: a unit at 40 of 40 disables the first button, one
    // at 39 of 40 enables it.
    if (m_buttons->Length() > 0 && Alive((*m_buttons)[0]))
        (*m_buttons)[0]->set_isEnabled(level != maxLevel);
    D::Log(String::NewUtf8("Level: " + std::to_string(level) + "MaxLevel: " + std::to_string(maxLevel)), false);
    // A next-evolve id of 0 means there is no evolved form. The button is also disabled when the
    // unit has no master record.
    if (m_buttons->Length() > 1 && Alive((*m_buttons)[1]))
        (*m_buttons)[1]->set_isEnabled(master && master->get_NextEvolve() != 0);
}

// The index k selects from both arrays, each with its own length check, so a short array skips
// just its own step. With two displays and three layers, k = 2 fills no display but still opens
// the third layer. There is no check below zero; the callers pass 0, 1 and 2.
void UnitButtonHandler::Open(int32_t k, const char* title)
{
    if (Alive(m_currentLayer))
        m_currentLayer->SetActive(false);
    if (m_unitDisplay && k < m_unitDisplay->Length() && Alive((*m_unitDisplay)[k]))
        (*m_unitDisplay)[k]->DisplayData();
    if (k == 0 && Alive(m_unitUpDisplay))
        m_unitUpDisplay->DisplayData();
    Ref<VE::GameObject> layer = m_layer && k < m_layer->Length() ? (*m_layer)[k] : Ref<VE::GameObject>(nullptr);
    if (Alive(layer))
    {
        layer->SetActive(true);
        // Index 0 is the fusion layer, and Init drops whatever was picked on an earlier visit.
        if (k == 0)
            if (Ref<UnitFusionLayer> fusion = layer->GetComponent<UnitFusionLayer>(); Alive(fusion))
                fusion->Init();
    }
    if (Alive(m_labelTitle))
        m_labelTitle->set_text(String::NewUtf8(title));
}

// Changes the title alone; the layer on view stays open.
void UnitButtonHandler::PowerRelease()
{
    if (Alive(m_labelTitle))
        m_labelTitle->set_text(String::NewUtf8("Power Release"));
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// The strings are the names the runtime knows the members by, so they must stay as they are when a
// C++ member is renamed. Fields marked NotSerialized are set by the code at run time, in the
// constructor, Awake, OnEnable or Init.
OBJRT_REGISTER(game::UnitFusionLayer, "", "UnitFusionLayer")
{
    using T = game::UnitFusionLayer;
    c.Field("m_materialList", &T::m_materialList, Public);
    c.Field("m_materialMasterScroll", &T::m_materialMasterScroll, Public);
    c.Field("m_leftDisplay", &T::m_leftDisplay, Public);
    c.Field("m_rightDisplay", &T::m_rightDisplay, Public);
    c.Field("currentLayer", &T::currentLayer, Public);
    c.Field("GoldLayer", &T::GoldLayer, Public);
    c.Field("nextLayer", &T::nextLayer, Public);
    c.Field("m_layerMain", &T::m_layerMain, Public);
    c.Field("m_layerSelectUnit", &T::m_layerSelectUnit, Public);
    c.Field("m_layerNotEnoughCoin", &T::m_layerNotEnoughCoin, Public);
    c.Field("m_layerLevelSuccess", &T::m_layerLevelSuccess, Public);
    c.Field("m_layerLevelConfirm", &T::m_layerLevelConfirm, Public);
    c.Field("m_scrollListUnit", &T::m_scrollListUnit, Public);
    c.Field("m_unitDragListHandler", &T::m_unitDragListHandler, Private | NotSerialized);
    c.Field("m_selectedUnit", &T::m_selectedUnit, Private | NotSerialized);
    c.Field("m_textList", &T::m_textList, Private | NotSerialized);
    c.Field("m_onSort", &T::m_onSort, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnClearSelection", &T::OnClearSelection, Public);
    c.Method("ClearSelection", &T::ClearSelection, Public);
    c.Method("ConfirmSelection", &T::ConfirmSelection, Public);
    c.Method("RefreshCountList", &T::RefreshCountList, Public);
    c.Method("OnMaterialButtonClick", &T::OnMaterialButtonClick, Public);
    c.Method("OnUnitConfirmClicked", &T::OnUnitConfirmClicked, Public);
    c.Method("OnClearButtonClicked", &T::OnClearButtonClicked, Public);
    c.Method("OnSortCompleted", &T::OnSortCompleted, Public);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Public);
}

// None of the four fields is assigned by this class, so they are registered without NotSerialized
// and have to be supplied from outside.
OBJRT_REGISTER(game::UnitFuseConfirm, "", "UnitFuseConfirm")
{
    using T = game::UnitFuseConfirm;
    c.Field("uml", &T::uml, Public);
    c.Field("m_currentLayer", &T::m_currentLayer, Public);
    c.Field("m_backLayer", &T::m_backLayer, Public);
    c.Field("m_resultLayer", &T::m_resultLayer, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("Fuse", &T::Fuse, Public);
    c.Method("Next", &T::Next, Public);
    c.Method("Cancel", &T::Cancel, Public);
}

// Open isn't registered; the runtime reaches it through Enhance, Evolve and Gear, which fix its
// index and title.
OBJRT_REGISTER(game::UnitButtonHandler, "", "UnitButtonHandler")
{
    using T = game::UnitButtonHandler;
    c.Field("m_currentLayer", &T::m_currentLayer, Public);
    c.Field("m_layer", &T::m_layer, Public);
    c.Field("m_unitDisplay", &T::m_unitDisplay, Public);
    c.Field("m_unitUpDisplay", &T::m_unitUpDisplay, Public);
    c.Field("m_buttons", &T::m_buttons, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
    c.Method("Enhance", &T::Enhance, Public);
    c.Method("Evolve", &T::Evolve, Public);
    c.Method("Gear", &T::Gear, Public);
    c.Method("PowerRelease", &T::PowerRelease, Public);
}
