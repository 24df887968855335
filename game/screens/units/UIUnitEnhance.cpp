/*
 * Lets the player fuse spare units into one unit: cards are tapped in a grid, the result is
 * previewed, and the fusion is paid in gold. The picks are held twice, as cards and number labels
 * in this object and as units in the static UnitSelectedList, and OnUnitClicked and ClearSelection
 * change both together. Init comes first with the unit to enhance and runs again after each
 * successful fusion to return to an empty selection. Payment goes through the material list's
 * AddXpToPlayer; a selection flagged as rare takes a second step through
 * OnConfirmFuseButtonClicked. Sort and header events reach the screen only between OnEnable and
 * OnDisable.
 */
#include "game/screens/units/UIUnitEnhance.h"

#include "game/base/Alive.h"
#include "api/GameObject.h"
#include "api/values/Color.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/units/UILevelUpPageHandler.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UnitMasterScrollList.h"
#include "game/screens/units/UnitSelectedList.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/screens/units/UnitSoloUpLvlDisplay.h"
#include "game/ui/Extensions.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/delegate.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace unit_enhance
{
Ref<String> EnhanceText(const char* key, const Ref<VE::GameObject>& owner)
{
    return SqlText::LoadSqlText(String::NewUtf8(key), owner);
}

// A layer that is unset or already destroyed is skipped, so callers can switch a whole set of
// layers without testing each one.
void EnhanceShow(const Ref<VE::GameObject>& go, bool on)
{
    if (Alive(go))
        go->SetActive(on);
}

// Events without values pass an array of length 0 rather than null, so a handler can read its
// length without a null test.
UIUnitEnhance::Args EnhanceNoValues()
{
    return objrt::Array<Ref<System::Object>>::New(0);
}
}
using namespace unit_enhance;

// Both lists exist from construction on, because OnUnitClicked adds to and removes from them
// without a null test.
void UIUnitEnhance::ctor()
{
    VE::RiziBehaviour::ctor();
    m_selectedUnit = objrt::New<Cards>();
    m_textList = objrt::New<Labels>();
}

void UIUnitEnhance::Awake()
{
    if (Alive(m_scrollListUnit))
        m_unitDragListHandler = m_scrollListUnit->GetComponent<UIUnitDragListHandler>();
    if (Ref<PopupService> popups = Popups())
        popups->ShowHeaderLayer(EnhanceText("LEVEL_UP_UNITS_TEXT", get_gameObject()), true, true);
}

// Adding and removing share one method so the two sets of handlers cannot drift apart. The events
// belong to static state, not to this object: a handler left behind by a disabled screen would
// still be called on the next sort or header tap.
void UIUnitEnhance::Subscribe(bool add)
{
    objrt::SetHandler(add, UIUnitDragListHandler::S().OnSortComplete,
                      objrt::NewDelegate<UlviAction>(this, &UIUnitEnhance::OnSortCompleted));
    objrt::SetHandler(add, HeaderLayerHandler::S().onHeaderbuttonClicked,
                      objrt::NewDelegate<UlviAction>(this, &UIUnitEnhance::OnHeaderBackClicked));
}

void UIUnitEnhance::OnEnable()
{
    Subscribe(true);
}

void UIUnitEnhance::OnDisable()
{
    Subscribe(false);
}

// OnLevelUpButtonClicked and OnConfirmFuseButtonClicked pass m_currentUnit back in here, so this
// must work for a unit that is already shown as well as for a new one.
void UIUnitEnhance::Init(Ref<Unit> unitData)
{
    m_currentUnit = unitData;
    if (Alive(m_unitDisplay))
        m_unitDisplay->InitUnitPreview(unitData, true, true);
    InitLocalizedText();
    SetMainMenuActive();
    // Both fusion paths call m_levelSelectUnit->Init() after this method, so the flag is already
    // false when that call runs.
    UILevelSelectUnit::S().s_isInit = false;
    // The picked cards are put back before their list is dropped: a unit fused or left
    // picked would otherwise stay marked, and its next tap would put it back instead.
    ClearSelection();
}

void UIUnitEnhance::InitLocalizedText()
{
    Ref<VE::GameObject> owner = get_gameObject();
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_xpGainLabel, String::NewUtf8("UNIT_XP_GAIN_TEXT"), false, nullptr);
    if (Alive(m_levelupCostLabel))
    {
        // The two texts are joined as UTF-8 std::strings with one space between them and then
        // turned back into a String.
        m_levelupCostLabel->set_text(String::NewUtf8(objrt::ToUtf8(EnhanceText("UNIT_LEVEL_UP_TEXT", owner)) + " " +
                                                     objrt::ToUtf8(EnhanceText("UNIT_COST_TEXT", owner))));
        // Runs after set_text, so that it works on the new text and not on the previous one.
        VantaExtensions::GeneralExtensions::ConstraintSize(m_levelupCostLabel, 0, 0);
    }
}

// The state the screen starts in and the one back returns to: of these four layers only the main
// one is left on. currentLayer, GoldLayer and nextLayer are separate fields and are not switched
// here.
void UIUnitEnhance::SetMainMenuActive()
{
    EnhanceShow(m_layerMain, true);
    EnhanceShow(m_layerSelectUnit, false);
    EnhanceShow(m_layerNotEnoughCoin, false);
    EnhanceShow(m_layerLevelConfirm, false);
}

// Puts every pick back and leaves the cards, the labels, the shared list and the material display
// agreeing on an empty selection. Calling it with nothing picked is harmless, which Init relies
// on.
void UIUnitEnhance::ClearSelection()
{
    for (int32_t i = 0; m_selectedUnit && i < m_selectedUnit->get_Count(); ++i)
    {
        Ref<VE::GameObject> card = m_selectedUnit->get_Item(i);
        // A card may have been destroyed since it was picked. It is passed over, and the cards
        // after it are still put back.
        if (!Alive(card))
            continue;
        if (Ref<UIUnitDragListItem> item = card->GetComponent<UIUnitDragListItem>(); Alive(item))
        {
            item->SetSelected(false);
            item->SetIconColor(VE::Color::get_white());
        }
    }
    // The labels of the cards put back show no number.
    for (int32_t i = 0; m_textList && i < m_textList->get_Count(); ++i)
        if (Ref<UILabel> label = m_textList->get_Item(i); Alive(label))
            label->set_text(String::Empty());
    // Card and label lists are replaced together: a pick adds one entry to each, so emptying only
    // one would leave labels numbered for cards that are no longer picked.
    m_selectedUnit = objrt::New<Cards>();
    m_textList = objrt::New<Labels>();
    // The shared list is emptied before the material list redraws, so that the redraw finds no old
    // picks.
    UnitSelectedList::ClearList();
    if (Alive(m_materialList))
        m_materialList->DisplaySelectedList();
    // Without materials there is no result to show, so the display stays hidden until
    // OnUnitConfirmClicked finds a pick.
    if (Alive(m_rightDisplay))
        m_rightDisplay->get_gameObject()->SetActive(false);
}

// Numbers come from the position in the list, not from a stored count. With three picks, removing
// the second moves the third label from index 2 to index 1, and its text changes from 3 to 2.
void UIUnitEnhance::RefreshCountList()
{
    for (int32_t i = 0; m_textList && i < m_textList->get_Count(); ++i)
        if (Ref<UILabel> label = m_textList->get_Item(i); Alive(label))
            label->set_text(String::NewUtf8(std::to_string(i + 1)));
}

// Picks are tied to card objects and their labels, so a finished sort starts again from an empty
// selection instead of carrying them over.
void UIUnitEnhance::OnSortCompleted(Args)
{
    ClearSelection();
}

// Does nothing until Init has stored a unit.
void UIUnitEnhance::RedrawPreview()
{
    if (Alive(m_unitDisplay) && m_currentUnit)
        m_unitDisplay->InitUnitPreview(m_currentUnit, true, true);
}

void UIUnitEnhance::OnMaterialButtonClick()
{
    // A unit at its maximum level takes no more materials: at level 40 of 40 the panel stays
    // closed, at 39 it opens. When no meta unit is found the limit cannot be checked, and the
    // panel opens.
    Ref<MUnit> meta = m_currentUnit ? m_currentUnit->getMetaUnit() : nullptr;
    if (!m_currentUnit || (meta && m_currentUnit->GetCurrentLevel() >= meta->get_MaxLevel()))
        return;
    if (Alive(m_menuSlideUnitInfo))
        m_menuSlideUnitInfo->DoSlideOut(0.0f);
    if (Alive(m_menuSlideUnitList))
    {
        // The panel is switched on before its slide starts, as an inactive object would slide in
        // unseen.
        m_menuSlideUnitList->get_gameObject()->SetActive(true);
        m_menuSlideUnitList->DoSlideIn(0.0f);
    }
}

// Reverses the slides of OnMaterialButtonClick and keeps the picks; nothing is paid here. The
// result display is switched on only when something is picked, and before DisplayData fills it.
void UIUnitEnhance::OnUnitConfirmClicked()
{
    const bool picked = Alive(m_materialList) && m_materialList->IsUnitSelected();
    if (Alive(m_rightDisplay))
        m_rightDisplay->get_gameObject()->SetActive(picked);
    RedrawPreview();
    if (Alive(m_rightDisplay))
        m_rightDisplay->DisplayData();
    if (Alive(m_menuSlideUnitList))
        m_menuSlideUnitList->DoSlideOut(0.0f);
    if (Alive(m_menuSlideUnitInfo))
        m_menuSlideUnitInfo->DoSlideIn(0.0f);
}

// Only the selection goes; neither slide is moved, so the player can go on picking in the open
// panel.
void UIUnitEnhance::OnClearButtonClicked()
{
    ClearSelection();
    RedrawPreview();
}

// A tap toggles the card. All checks come before the first change, so a refused tap leaves the
// mark, the tint and the lists as they were.
void UIUnitEnhance::OnUnitClicked(Ref<VE::GameObject> card)
{
    if (!Alive(card))
        return;
    Ref<UIUnitDragListItem> item = card->GetComponent<UIUnitDragListItem>();
    if (!Alive(item) || !item->GetUnitData())
        return;
    // The grid shows units not owned too (shards, stand-ins of kinds not held): only a unit
    // the player owns outside the squads can be spent.
    if (!item->IsSelected() && !UnitMasterScrollList::IsSpareUnit(GameUtility::GetGamePlayer(), item->GetUnitData()))
        return;
    // Without a number label the tap is dropped, since each picked card needs a matching entry in
    // m_textList.
    Ref<UILabel> number = item->GetSelectedNumberLabel();
    if (!Alive(number))
        return;
    Ref<UnitSelectedList::Units> selection = UnitSelectedList::S().selectedList;
    const int32_t held = selection ? selection->get_Count() : 0;
    if (item->IsSelected())
    {
        if (held < 1)
            return;
        // Putting back undoes each step of picking: mark, shared unit list, tint, label and card.
        // Skipping one would let the screen and UnitSelectedList disagree about what gets spent.
        item->SetSelected(false);
        UnitSelectedList::RemoveUnitFromList(item->GetUnitData());
        item->SetIconColor(VE::Color::get_white());
        m_textList->Remove(number);
        m_selectedUnit->Remove(card);
        number->set_text(String::Empty());
    }
    else
    {
        // The test runs before the new pick is added. With 4 held, 4 > 4 is false and the fifth
        // card goes in; with 5 held, 5 > 4 refuses the sixth.
        if (held > kMaxMaterials - 1)
            return;
        item->SetSelected(true);
        UnitSelectedList::AddUnitToList(item->GetUnitData());
        item->SetIconColor(VE::Color::get_grey());
        m_textList->Add(number);
        m_selectedUnit->Add(card);
    }
    // Needed after both branches: a new card gets its number, and a card put back may leave a gap
    // to close.
    RefreshCountList();
    if (Alive(m_materialList))
        m_materialList->DisplaySelectedList();
}

// Tries the fusion in a fixed order: something picked, enough gold, no rare unit, then payment.
// Each early return keeps the selection, so the player can change it and try again.
void UIUnitEnhance::OnLevelUpButtonClicked()
{
    if (!Alive(m_materialList) || !m_materialList->IsUnitSelected())
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // A missing player counts as 0 gold, so any cost above 0 ends at the gold layer.
    const int64_t gold = player ? static_cast<int64_t>(player->GetGold()) : 0;
    const int64_t cost = m_materialList->get_Cost();
    auto goldShort = [this] {
        EnhanceShow(GoldLayer, true);
        EnhanceShow(currentLayer, false);
    };
    // Gold equal to the cost is enough: 500 against 500 goes on, 499 against 500 stops. A negative
    // cost skips this test and leaves the decision to AddXpToPlayer.
    if (cost >= 0 && gold < cost)
    {
        goldShort();
        return;
    }
    // Nothing has been paid yet. The picks stay in place for OnConfirmFuseButtonClicked, which
    // makes the payment if the player agrees.
    if (UnitSelectedList::S().rareUnit)
    {
        // The layers change only if both exist, so the current one is never hidden with nothing to
        // replace it.
        if (Alive(nextLayer) && Alive(currentLayer))
        {
            nextLayer->SetActive(true);
            currentLayer->SetActive(false);
        }
        return;
    }
    // A payment refused after all leaves the selection as it was.
    if (!m_materialList->AddXpToPlayer())
    {
        goldShort();
        return;
    }
    UnitSelectedList::ClearList();
    m_materialList->DisplaySelectedList();
    RedrawPreview();
    if (Alive(m_rightDisplay))
        m_rightDisplay->DisplayData();
    // Besides the shared list, the grid cards still carry their marks and numbers; ClearSelection
    // inside Init takes those off.
    Init(m_currentUnit);
    if (Alive(m_levelSelectUnit))
        m_levelSelectUnit->Init();
}

// Second step for a rare selection. Payment comes first, and when it is refused the gold layer
// replaces the question while the picks remain.
void UIUnitEnhance::OnConfirmFuseButtonClicked()
{
    if (!Alive(m_materialList) || !m_materialList->AddXpToPlayer())
    {
        EnhanceShow(GoldLayer, true);
        EnhanceShow(nextLayer, false);
        return;
    }
    Ref<PopupService> popups = Popups();
    if (popups)
    {
        popups->DestroyHeaderLayer();
        // The popup is handed the shared list itself, so ClearList has to wait until after this
        // call. UIUnitEnhanceSuccess::Init copies the entries for its animation.
        popups->ShowUnitEnhanceSuccess(m_currentUnit, UnitSelectedList::S().selectedList);
    }
    UnitSelectedList::ClearList();
    EnhanceShow(m_layerMain, true);
    EnhanceShow(m_layerLevelConfirm, false);
    Init(m_currentUnit);
    if (Alive(m_levelSelectUnit))
        m_levelSelectUnit->Init();
}

// Also reached from the header's back button through OnHeaderBackClicked.
void UIUnitEnhance::OnBackButtonClicked()
{
    // The material layer counts while it is active, also slid out after its materials were
    // confirmed: back then returns to the main layer, and the next press leaves.
    if ((Alive(m_layerSelectUnit) && m_layerSelectUnit->get_activeSelf()) ||
        (Alive(m_layerLevelConfirm) && m_layerLevelConfirm->get_activeSelf()))
    {
        SetMainMenuActive();
        return;
    }
    // Reached only with neither the material nor the confirm layer active. Listeners are told
    // first, then the header gets the title of the unit details.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnUnitEnhanceEvent, EnhanceNoValues());
    if (Ref<PopupService> popups = Popups())
        popups->ShowHeaderLayer(EnhanceText("POPUP_UNIT_DETAILS_TEXT", get_gameObject()), true, true);
}

// Closes everything at once, whatever layer is active, and unlike back does not fire
// OnUnitEnhanceEvent.
void UIUnitEnhance::OnHomeButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
    {
        popups->CloseAllPopups();
        popups->DestroyHeaderLayer();
        popups->ShowNavigationLayer(false);
    }
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// Members are registered under string names, so renaming one in the class means checking its
// string here too. Subscribe, RedrawPreview and OnHeaderBackClicked are not registered; the code
// reaches them directly or by method pointer.
OBJRT_REGISTER(game::UIUnitEnhance, "", "UIUnitEnhance")
{
    using T = game::UIUnitEnhance;
    c.StaticField("OnUnitEnhanceEvent", &T::Statics::OnUnitEnhanceEvent, Public);
    // State the screen builds while running is marked NotSerialized here, as with the drag list
    // handler and the two pick lists; the public references are not.
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_unitDisplay", &T::m_unitDisplay, Public);
    c.Field("m_materialList", &T::m_materialList, Public);
    c.Field("m_rightDisplay", &T::m_rightDisplay, Public);
    c.Field("m_levelSelectUnit", &T::m_levelSelectUnit, Public);
    c.Field("m_scrollListUnit", &T::m_scrollListUnit, Public);
    c.Field("m_unitDragListHandler", &T::m_unitDragListHandler, Private | NotSerialized);
    c.Field("m_layerMain", &T::m_layerMain, Public);
    c.Field("m_layerSelectUnit", &T::m_layerSelectUnit, Public);
    c.Field("m_layerSelectUnit_new", &T::m_layerSelectUnit_new, Public);
    c.Field("m_layerNotEnoughCoin", &T::m_layerNotEnoughCoin, Public);
    c.Field("m_layerLevelConfirm", &T::m_layerLevelConfirm, Public);
    c.Field("currentLayer", &T::currentLayer, Public);
    c.Field("GoldLayer", &T::GoldLayer, Public);
    c.Field("nextLayer", &T::nextLayer, Public);
    c.Field("m_menuSlideUnitInfo", &T::m_menuSlideUnitInfo, Public);
    c.Field("m_menuSlideUnitList", &T::m_menuSlideUnitList, Public);
    c.Field("m_xpGainLabel", &T::m_xpGainLabel, Public);
    c.Field("m_levelupCostLabel", &T::m_levelupCostLabel, Public);
    c.Field("m_materialSlot1", &T::m_materialSlot1, Public);
    c.Field("m_confirmBtnObj", &T::m_confirmBtnObj, Public);
    c.Field("m_selectedUnit", &T::m_selectedUnit, Private | NotSerialized);
    c.Field("m_textList", &T::m_textList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("SetMainMenuActive", &T::SetMainMenuActive, Public);
    c.Method("ClearSelection", &T::ClearSelection, Public);
    c.Method("RefreshCountList", &T::RefreshCountList, Public);
    c.Method("OnSortCompleted", &T::OnSortCompleted, Private);
    c.Method("OnMaterialButtonClick", &T::OnMaterialButtonClick, Public);
    c.Method("OnUnitConfirmClicked", &T::OnUnitConfirmClicked, Public);
    c.Method("OnClearButtonClicked", &T::OnClearButtonClicked, Public);
    c.Method("OnLevelUpButtonClicked", &T::OnLevelUpButtonClicked, Public);
    c.Method("OnConfirmFuseButtonClicked", &T::OnConfirmFuseButtonClicked, Public);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Public);
    c.Method("OnHomeButtonClicked", &T::OnHomeButtonClicked, Public);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Public);
    // These three properties have no setter, and their registered names already begin with get,
    // hence the doubled get_get in the accessors.
    c.Property("getMaterialSlot1", &T::get_getMaterialSlot1, nullptr, Public);
    c.Property("getConfrimBtn", &T::get_getConfrimBtn, nullptr, Public);
    c.Property("getCurrentUnitData", &T::get_getCurrentUnitData, nullptr, Public);
}
