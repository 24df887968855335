/*
 * Runs the unit hub screen: a list of all the player's units and a detail side where the chosen
 * unit is previewed, paged through, promoted and evolved. A click on a list cell goes through
 * ProcessUnitClicked, which sets m_currentUnit and m_currentUnitIndex for an acquired unit; the
 * paging, button and evolve methods then read that pair, so a selection has to come first. Other
 * screens and popups reach the hub through events that are subscribed in OnEnable and removed in
 * OnDisable. Awake resolves the list components before Init fills the list through them. The tail
 * of the code registers the class and its two enums with the object runtime by name.
 */
#include "game/screens/units/UIUnitSquad.h"

#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/gacha/GachaUnitPopupHandler.h"
#include "game/screens/home/HeaderLayerHandler.h"
#include "game/screens/party/SortHandler.h"
#include "game/screens/party/UnitEvolvePopupHandler.h"
#include "game/screens/party/UnitPromotionDetailsHandler.h"
#include "game/screens/units/UIEquip.h"
#include "game/screens/units/UILevelUpPageHandler.h"
#include "game/screens/units/UIUnitDragListHandler.h"
#include "game/screens/units/UIUnitEvolve.h"
#include "game/screens/units/UIUnitEvolveSuccess.h"
#include "game/screens/units/UIUnitSkillItem.h"
#include "game/screens/units/UnitEvolutionMaterialList.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/screens/units/UnitSummonPopupHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tween/HashTween.h"
#include "game/ui/Extensions.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/ui/ScreenReport.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace unit_hub
{
using GameObjectRef = UIUnitSquad::GameObjectRef;
using Args = UIUnitSquad::Args;
// Uses the engine's own conversion to bool instead of comparing the reference with null, so the
// engine decides whether the object still counts as present.
bool HubAlive(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}

// Tolerates a missing object, for references a scene may leave empty. Code that calls SetActive
// directly relies on the reference being set.
void HubShow(const GameObjectRef& go, bool on)
{
    if (HubAlive(go))
        go->SetActive(on);
}

// The button's collider on or off; a missing button or collider is a null reference.
void HubSetCollider(const GameObjectRef& button, bool enabled)
{
    button->GetComponent<VE::Collider>()->set_enabled(enabled);
}

// The first sprite widget under the button, also while the button's page is hidden.
void HubSetFirstSprite(const GameObjectRef& button, const char* sprite)
{
    // The argument true includes inactive children. Just the first sprite found is changed, so the
    // order of the widgets under the button decides which one gets the new picture; a button
    // without sprites is left as it is.
    auto sprites = button->GetComponentsInChildren<UISprite>(true);
    if (sprites && sprites->Length() > 0)
        VantaExtensions::GeneralExtensions::SetSprite((*sprites)[0], String::NewUtf8(sprite), true, 0);
}

// Gives an event an empty array instead of null. Handlers of such events must not read values[0],
// since there is no element to read.
Args HubNoValues()
{
    return objrt::Array<Ref<System::Object>>::New(0);
}

Ref<PopupService> HubPopups()
{
    return UlviBase::Service::Get<PopupService>();
}

// Raises an event that carries no data; its handlers receive the array of length 0 from
// HubNoValues.
void HubFire(Ref<UlviAction>& event)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(event, HubNoValues());
}

// The key names a text entry, not the text itself, so the caption follows the localized text
// table.
void HubCaption(const Ref<UILabel>& label, const char* key)
{
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), true, nullptr);
}
}
using namespace unit_hub;

// Sets the defaults that hold until other values are assigned. The lists are created here so that
// they are never null before Awake has run.
void UIUnitSquad::ctor()
{
    VE::RiziBehaviour::ctor();
    starUpdateDuration = 0.5f;
    levelUpDelay = 0.25f;
    m_promoteStatValues = objrt::New<Texts>();
    m_initPos = Positions::New(6);
}

void UIUnitSquad::Awake()
{
    if (HubAlive(m_templateListUnit))
    {
        // Both components sit on the list object. Init below reaches PopulateUnitList, which calls
        // m_unitDragListHandler without a check, so this lookup has to stay ahead of Init.
        m_unitDragListHandler = m_templateListUnit->GetComponent<UIUnitDragListHandler>();
        m_dragPanel = m_templateListUnit->GetComponent<MXDraggablePanel>();
    }
    m_unitDisplay = GetComponent<UnitSoloDisplay>();
    // These effect objects are optional; HubShow skips the ones that are not set.
    for (const GameObjectRef& go : {m_PromoteAnimation, m_EvolveAnimation, m_EquipAnimation, m_EvolveGlowFx})
        HubShow(go, false);
    Init();
    HubShow(m_fxLevelUp, false);
    m_initPos = Positions::New(6);
    // Records where each material icon rests, so that the position is known after the icon has
    // been moved. The loop stops at the shorter of the two arrays: with 4 icons slots 0 to 3 are
    // filled and 4 and 5 keep their default, with 8 icons the last two are neither hidden nor
    // recorded.
    for (int32_t i = 0; m_mats && i < m_mats->Length() && i < 6; ++i)
    {
        GameObjectRef icon = (*m_mats)[i];
        icon->SetActive(false);
        (*m_initPos)[i] = icon->get_transform()->get_position();
    }
}

// Puts the screen in its starting state: the list visible, every detail layer hidden, captions set
// and the list filled. The layers are used without a check, so they have to be assigned. It can be
// called again to return to this state, but it does not clear m_currentUnit.
void UIUnitSquad::Init()
{
    m_unitpreview->SetActive(false);
    m_layerUnitList->SetActive(true);
    m_layerUnitMain->SetActive(false);
    m_layerUnitSkill->SetActive(false);
    m_layerLevelUpPage->SetActive(false);
    m_layerDetailBackButton->SetActive(false);
    HubCaption(m_panelAllUnitsLabel, "UNIT_ALL_UNITS_TEXT");
    HubCaption(m_inSquadLabel, "UNIT_INSQUAD_TEXT");
    HubCaption(m_notAcquiredLabel, "UNIT_NOT_ACQUIRED_TEXT");
    HubCaption(m_labelMaxEvolve, "UNIT_MAX_RANK_TEXT");
    // Needs m_unitDragListHandler, which Awake has set by now.
    PopulateUnitList();
    m_levelUpAnimationObject->SetActive(false);
    m_promotePopMessageClone->SetActive(false);
    HubShow(m_EvolveSuccessFx, false);
    // The music is skipped when the sound service is not available, and the rest of the setup
    // still runs.
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(String::NewUtf8("BGM_INTERFACE"), 1.0f, 1.0f, 128);
    // Ends a held level-up press that was still active. The flag is what OnShowToolTip loops on,
    // and the named coroutine is stopped as well, so neither goes on after a reset.
    isLevelUpPress = false;
    StopCoroutine(String::NewUtf8("OnIncreaseLevelWithGold"));
    // No unit has been judged yet, so the promote button starts green and pressable;
    // CheckUnitMaxed sets its real state once a unit is selected and the tutorial is completed.
    HubSetFirstSprite(m_btnEvolveTab, "btn_common_green_3Parts");
    HubSetCollider(m_btnEvolveTab, true);
}

// Adds or removes the hub's 26 subscriptions, in one order; every call makes new
// delegates bound to the hub, equal to those of an earlier call, so removal finds them.
namespace unit_hub
{
using Args = UIUnitSquad::Args;

// One routine serves both directions, so a handler added here cannot be forgotten on removal. Most
// of the events are static and outlive the hub, and each delegate holds a reference to it, so a
// missed removal would keep calling a hub that is disabled.
void HubWireHub(UIUnitSquad* hub, bool add)
{
    using Self = UIUnitSquad;
    Ref<Self> self(hub);
    // Builds a delegate for handlers that take the value array. It captures self, so the reference
    // is shared by all the delegates made in this call.
    auto ulvi = [&](void (Self::*method)(Args)) { return objrt::NewDelegate<UlviAction>(self, method); };
    // 1: the device's back button.
    {
        // OnBackButtonClicked has two overloads, and the cast picks the one without arguments. The
        // device's back button therefore uses the top-most test, while the header button further
        // down uses the layer test.
        auto handler =
            objrt::NewDelegate<System::Action<>>(self, static_cast<void (Self::*)()>(&Self::OnBackButtonClicked));
        if (add)
            PXUtilServiceManager::add_onAndroidBackClicked(handler);
        else
            PXUtilServiceManager::remove_onAndroidBackClicked(handler);
    }
    objrt::SetHandler(add, UIUnitEvolve::S().OnUnitEvolveEvent, ulvi(&Self::OnUnitEvolveEvent));
    objrt::SetHandler(add, UIUnitDragListItem::S().OnUnitSelected, ulvi(&Self::OnUnitHoldEvent));
    // The drag events belong to this one panel instance, not to a class. Without a panel both are
    // skipped and 24 subscriptions remain. The same panel must still be in m_dragPanel on removal,
    // or its handlers would stay attached.
    if (HubAlive(hub->m_dragPanel))
    {
        objrt::SetHandler(add, hub->m_dragPanel->onDragStarted,
                          objrt::NewDelegate<MXDraggablePanel::OnDragStarted>(self, &Self::OnDragStarted));
        objrt::SetHandler(add, hub->m_dragPanel->onDragFinished,
                          objrt::NewDelegate<MXDraggablePanel::OnDragFinished>(self, &Self::OnDragEnded));
    }
    // The answer of the sort popup opened by OnSortClicked arrives here, as the sorted list and
    // the chosen sort.
    objrt::SetHandler(add, SortHandler::S().SortByPameterAction, ulvi(&Self::SortByParameters));
    // The hub listens to its own event: both back handlers fire it, and so can other code that
    // wants the list refreshed.
    objrt::SetHandler(add, Self::S().OnRefreshUnitStorage, ulvi(&Self::OnRefreshUnitStorageEvent));
    // Summoning and promotion details share one handler, since both just need the list refreshed.
    objrt::SetHandler(add, UnitSummonPopupHandler::S().RefreshListAction, ulvi(&Self::OnRefreshUnitAfterSummon));
    objrt::SetHandler(add, UnitPromotionDetailsHandler::S().RefreshListAction, ulvi(&Self::OnRefreshUnitAfterSummon));
    objrt::SetHandler(add, UnitEvolvePopupHandler::S().OnEvolvePopupClickedEvent, ulvi(&Self::OnEvolvePopupClicked));
    // The cast picks the overload that takes the value array.
    objrt::SetHandler(add, HeaderLayerHandler::S().onHeaderbuttonClicked,
                      ulvi(static_cast<void (Self::*)(Args)>(&Self::OnBackButtonClicked)));
    objrt::SetHandler(add, UIEquip::S().OnEquipmentChangeEvent, ulvi(&Self::OnEquipmentChangeEvent));
    // Each kind of skill has its own event, so the handler knows which skill to raise without
    // reading it from the values.
    objrt::SetHandler(add, UIUnitSkillItem::S().OnUnitTriggerSkillLevelUp,
                      ulvi(&Self::OnLevelUpTriggerSkillButtonClicked));
    objrt::SetHandler(add, UIUnitSkillItem::S().OnUnitSpecialSkillLevelUp,
                      ulvi(&Self::OnLevelUpSpecialSkillButtonClicked));
    objrt::SetHandler(add, UIUnitSkillItem::S().OnUnitPassive1SkillLevelUp,
                      ulvi(&Self::OnLevelUpPassive1SkillButtonClicked));
    objrt::SetHandler(add, UIUnitSkillItem::S().OnUnitPassive2SkillLevelUp,
                      ulvi(&Self::OnLevelUpPassive2SkillButtonClicked));
    objrt::SetHandler(add, UIUnitSkillItem::S().OnUnitPassiveBuffSkillLevelUp,
                      ulvi(&Self::OnLevelUpPassiveBuffSkillButtonClicked));
    objrt::SetHandler(add, UIUnitEvolveSuccess::S().onEvolveAnimFin, ulvi(&Self::OnEvolveAnimFin));
    // A press shows the tooltip; a release and the start of a drag both remove it, so that it does
    // not stay up while the list scrolls.
    objrt::SetHandler(add, MorvaPopupTooltip::S().OnTooltipPressEvent, ulvi(&Self::showtooltip));
    objrt::SetHandler(add, MorvaPopupTooltip::S().OnTooltipReleaseEvent, ulvi(&Self::hidetooltip));
    objrt::SetHandler(add, MorvaPopupTooltip::S().OnTooltipDragEvent, ulvi(&Self::hidetooltip));
    // This is one event for all buttons, which is why OnReleaseEvent checks the button's name.
    objrt::SetHandler(add, UIButton::S().OnButtonReleaseEvent, ulvi(&Self::OnReleaseEvent));
    objrt::SetHandler(add, UnitEvolveMaterial::S().OnReqClickedAction, ulvi(&Self::OnRequiredItemClicked));
    objrt::SetHandler(add, UILevelUpPageHandler::S().OnUnitExpGain, ulvi(&Self::OnUnitExpGain));
    objrt::SetHandler(add, Unit::S().UpdateStatsPanel, ulvi(&Self::RefreshUnitStatTabAction));
    objrt::SetHandler(add, GachaUnitPopupHandler::S().OnGachaUnitClosed, ulvi(&Self::OnGachaUnitClosed));
}
}

// Has to be balanced by OnDisable. Adding twice without a removal would run each handler twice per
// event.
void UIUnitSquad::OnEnable()
{
    HubWireHub(this, true);
}

// Draws the four icon paths as an aid in the editor view. A path that is not assigned is skipped.
void UIUnitSquad::OnDrawGizmos()
{
    for (const Ref<Transforms>& path : {m_wayPoints1, m_wayPoints2, m_wayPoints3, m_wayPoints4})
        if (path)
            HashTween::DrawPathGizmos(path);
}

void UIUnitSquad::OnDisable()
{
    HubWireHub(this, false);
}

// Rebuilds the list from the player's units, acquired or not, in the order of the player's
// collection. With no player or no units it returns before InitList, so the list keeps its former
// content.
void UIUnitSquad::PopulateUnitList()
{
    Ref<GamePlayer> player = nullptr;
    // A failing player lookup is treated like a missing player: the exception ends here, player
    // stays null, and the check below logs it and leaves.
    try
    {
        player = GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
    }
    if (!player)
    {
        D::Error(String::NewUtf8("game player is nulll"), false);
        return;
    }
    // A player without a unit collection is left silently, unlike a missing player.
    if (!player->units)
        return;
    Ref<UIUnitDragListHandler::Units> list = objrt::New<UIUnitDragListHandler::Units>();
    for (auto entry : *player->units)
        list->Add(entry.value);
    m_unitDragListHandler->InitList(list);
}

// Makes the cell's unit the current one and returns true when it is acquired. Otherwise it returns
// false and, unless quiet, opens a popup for the unit. The cell references move on even when the
// result is false, while m_currentUnit and its index then still name the former unit, so callers
// should not take m_curSelUnit and m_currentUnit for the same unit.
bool UIUnitSquad::ProcessUnitClicked(GameObjectRef cell, bool quiet)
{
    m_prevSelUnit = m_curSelUnit;
    m_curSelUnit = cell;
    if (!HubAlive(cell))
        return false;
    Ref<UIUnitDragListItem> item = cell->GetComponent<UIUnitDragListItem>();
    Ref<Unit> unit = item->m_unitData;
    if (!unit)
        return false;
    if (unit->is_aquired)
    {
        if (HubAlive(m_unitDisplay))
            m_unitDisplay->InitUnitPreview(unit, true, true);
        m_currentUnit = unit;
        // The index is the cell's place in the list; getnextunit and getprevunit count on from it.
        m_currentUnitIndex = item->m_currentIndex;
        return true;
    }
    if (quiet)
        return false;
    // The shards decide which popup opens. If a summon takes 10 shards, 9 shards lead to the page
    // on how to get the unit, and 10 or more lead to the summon page.
    if (unit->shard_count < unit->get_ShardToSummon())
        HubPopups()->ShowUnitHowToGetLayer(unit);
    else
        HubPopups()->ShowUnitSummonLayer(unit);
    return false;
}

// The same choice for a unit that is known by its place in the list and has no cell at hand. The
// caller supplies the index, which has to match the unit's place in m_displayList, or the next
// step of paging would start from the wrong spot. m_curSelUnit is not changed here.
bool UIUnitSquad::ProcessUnitClicked(Ref<Unit> unit, int32_t index, bool quiet)
{
    m_prevSelUnit = m_curSelUnit;
    if (!unit)
        return false;
    if (unit->is_aquired)
    {
        if (HubAlive(m_unitDisplay))
            m_unitDisplay->InitUnitPreview(unit, true, true);
        m_currentUnitIndex = index;
        m_currentUnit = unit;
        return true;
    }
    if (quiet)
        return false;
    if (unit->shard_count < unit->get_ShardToSummon())
        HubPopups()->ShowUnitHowToGetLayer(unit);
    else
        HubPopups()->ShowUnitSummonLayer(unit);
    return false;
}

// The selection comes first because the detail page reads m_currentUnit. A unit that is not
// acquired has already opened its popup, so the page stays on the list.
void UIUnitSquad::OnUnitClicked(GameObjectRef cell)
{
    if (ProcessUnitClicked(cell, false))
    {
        OnUnitDetailButtonClicked();
        currentUnitDetailPanel = unitDetailPanel::statsPanel;
    }
}

// The first value must be the list cell. While the list is being dragged the event is ignored, so
// that scrolling over a cell does not open it.
void UIUnitSquad::OnUnitHoldEvent(Args values)
{
    if (m_bDragging)
        return;
    OnUnitClicked((*values)[0].As<VE::GameObject>());
}

// Searches the cells by unit id, and does nothing when no cell matches. It selects without quiet,
// so an id whose unit is not acquired opens a popup.
void UIUnitSquad::SelectUnit(uint32_t unitId)
{
    Ref<VE::Transform> list = m_templateListUnit->get_transform();
    for (int32_t i = 0; i < list->get_childCount(); ++i)
    {
        GameObjectRef child = list->GetChild(i)->get_gameObject();
        Ref<UIUnitDragListItem> item = child->GetComponent<UIUnitDragListItem>();
        if (HubAlive(item) && item->m_unitID == unitId)
            ProcessUnitClicked(child, false);
    }
}

// Selects the first cell, which is found by its object name "0". The selection is quiet, so a
// first unit that is not acquired opens no popup. Clearing m_curSelUnit beforehand makes
// m_prevSelUnit null as well, because ProcessUnitClicked copies the one into the other.
void UIUnitSquad::SelectDefaultUnit()
{
    m_curSelUnit = nullptr;
    Ref<VE::Transform> first = m_templateListUnit->get_transform()->Find(String::NewUtf8("0"));
    if (HubAlive(first))
        ProcessUnitClicked(first->get_gameObject(), true);
}

// The index is not checked here, so it must lie within the display list. The buttons are updated
// afterwards because they depend on the new m_currentUnitIndex.
void UIUnitSquad::RefreshUnitDisplay(int32_t index)
{
    Ref<UIUnitDragListHandler> list = m_unitDragListHandler->get_gameObject()->GetComponent<UIUnitDragListHandler>();
    ProcessUnitClicked(list->m_displayList->get_Item(index), index, false);
    UpdateNextandPreviousButton();
}

void UIUnitSquad::RefreshUnitDisplay(GameObjectRef cell)
{
    ProcessUnitClicked(cell, false);
    UpdateNextandPreviousButton();
}

// Returns null at the end of the list. With 5 units, index 3 gives the unit at 4 and index 4 gives
// null; for an empty list the limit is -1, so index 0 gives null too.
Ref<Unit> UIUnitSquad::getnextunit()
{
    Ref<UIUnitDragListHandler::Units> display = m_unitDragListHandler->m_displayList;
    if (m_currentUnitIndex >= display->get_Count() - 1)
        return nullptr;
    return display->get_Item(m_currentUnitIndex + 1);
}

// Index 0 has no predecessor and gives null; index 1 gives the unit at 0.
Ref<Unit> UIUnitSquad::getprevunit()
{
    if (m_currentUnitIndex < 1)
        return nullptr;
    return m_unitDragListHandler->m_displayList->get_Item(m_currentUnitIndex - 1);
}

void UIUnitSquad::NextButtonRule()
{
    if (!HubAlive(m_btnNextUnit))
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // This counts all entries of the player's collection, including units that are not acquired;
    // whether the neighbour is acquired is tested separately below. With 5 entries, index 4 fails
    // 4 < 4 and hides the button, while index 3 goes on to the test of the unit itself.
    const int32_t owned = player && player->units ? player->units->get_Count() : 0;
    bool show = m_currentUnitIndex < owned - 1;
    if (show)
    {
        Ref<Unit> next = getnextunit();
        show = next && next->is_aquired;
    }
    m_btnNextUnit->SetActive(show);
}

// Shows the button when there is an earlier unit in the list and it is acquired, so paging does
// not lead to a unit that has no detail page.
void UIUnitSquad::PreviousButtonRule()
{
    if (!HubAlive(m_btnPreviousUnit))
        return;
    bool show = m_currentUnitIndex > 0;
    if (show)
    {
        Ref<Unit> prev = getprevunit();
        show = prev && prev->is_aquired;
    }
    m_btnPreviousUnit->SetActive(show);
}

// Brings everything around the preview in line with a newly selected unit. Call it after the
// selection, since each step reads m_currentUnit or m_currentUnitIndex.
void UIUnitSquad::UpdateNextandPreviousButton()
{
    UpdateUnitEvolveLevel();
    PreviousButtonRule();
    NextButtonRule();
    // The skill rows are filled just while their tab is open; opening the tab is a separate path.
    if (currentUnitDetailPanel == unitDetailPanel::skillsPanel)
        PopulateUnitSkillData();
    CheckUnitMaxed();
}

void UIUnitSquad::OnNextUnitClick()
{
    Ref<UIUnitDragListHandler::Units> display = m_unitDragListHandler->m_displayList;
    // Already at the last unit: the selection stays and just the button states are renewed.
    if (m_currentUnitIndex >= display->get_Count() - 1)
    {
        CheckUnitMaxed();
        return;
    }
    // The result is not used. NextButtonRule hides the button when the next unit is not acquired,
    // so a visible button normally leads to a unit that can be shown.
    ProcessUnitClicked(display->get_Item(m_currentUnitIndex + 1), m_currentUnitIndex + 1, false);
    UpdateUnitEvolveLevel();
    if (currentUnitDetailPanel == unitDetailPanel::skillsPanel)
        PopulateUnitSkillData();
    RefreshUnitStatTab();
    NextButtonRule();
    // After a step forward there is a unit behind the current one, so this button needs no test.
    HubShow(m_btnPreviousUnit, true);
    CheckUnitMaxed();
}

void UIUnitSquad::OnPreviousUnitClick()
{
    if (m_currentUnitIndex > 0)
    {
        Ref<UIUnitDragListHandler::Units> display = m_unitDragListHandler->m_displayList;
        ProcessUnitClicked(display->get_Item(m_currentUnitIndex - 1), m_currentUnitIndex - 1, false);
        UpdateUnitEvolveLevel();
        if (currentUnitDetailPanel == unitDetailPanel::skillsPanel)
            PopulateUnitSkillData();
        RefreshUnitStatTab();
        // ProcessUnitClicked has already moved m_currentUnitIndex, so this looks one further back.
        // Going from index 1 to 0 gives null and hides the previous button; going from 2 to 1
        // tests the unit at 0. The next button is shown in both cases, since the unit just left
        // lies ahead.
        Ref<Unit> prev = m_currentUnitIndex > 0 ? getprevunit() : nullptr;
        if (prev && prev->is_aquired)
        {
            HubShow(m_btnNextUnit, true);
            HubShow(m_btnPreviousUnit, true);
        }
        else
        {
            HubShow(m_btnPreviousUnit, false);
            HubShow(m_btnNextUnit, true);
        }
    }
    CheckUnitMaxed();
}

// Switches between the list and the detail page in both directions, depending on whether the list
// is slid in at the moment. It therefore serves for opening a unit as well as for going back.
void UIUnitSquad::OnUnitDetailButtonClicked()
{
    // While a slide is running the in or out state is not settled, so a click is dropped.
    if (GUIMenuSlideExtension::IsSliding(m_layerUnitList) || GUIMenuSlideExtension::IsSliding(m_layerUnitMain))
        return;
    if (!GUIMenuSlideExtension::IsSlideIn(m_layerUnitList))
    {
        // The detail side leaves at once, with duration 0, and the list takes a quarter of a
        // second to come in. The two back buttons swap with it, so that one of them is visible at
        // a time.
        GUIMenuSlideExtension::DoSlideOut(m_unitpreview, 0.0f, true);
        GUIMenuSlideExtension::DoSlideOut(m_layerUnitMain, 0.0f, true);
        GUIMenuSlideExtension::DoSlideIn(m_layerUnitList, 0.25f);
        m_layerUnitListBackButton->SetActive(true);
        m_layerDetailBackButton->SetActive(false);
        // The preview is no longer visible, so a special animation still playing on it is ended.
        if (HubAlive(m_unitDisplay))
            m_unitDisplay->StopUnitSpecialAnimation();
        CheckUnitMaxed();
        return;
    }
    // The layers were hidden by Init, so they are activated before they are slid in.
    m_unitpreview->SetActive(true);
    m_layerUnitMain->SetActive(true);
    GUIMenuSlideExtension::DoSlideOut(m_layerUnitList, 0.0f, false);
    m_layerUnitListBackButton->SetActive(false);
    m_layerDetailBackButton->SetActive(true);
    GUIMenuSlideExtension::DoSlideIn(m_unitpreview, 0.0f);
    GUIMenuSlideExtension::DoSlideIn(m_layerUnitMain, 0.25f);
    OnDetailButtonClicked();
    CheckUnitMaxed();
}

// Opens the first tab of the detail page. The button of the open tab is disabled and the other two
// are enabled, so the open tab cannot be chosen again.
void UIUnitSquad::OnDetailButtonClicked()
{
    PreviousButtonRule();
    NextButtonRule();
    m_unitpreview->SetActive(true);
    m_layerUnitDetail->SetActive(true);
    m_layerUnitSkill->SetActive(false);
    m_layerUnitStats->SetActive(false);
    VantaExtensions::GeneralExtensions::SetButtonEnable(m_btnDetailTab, false, nullptr, false);
    VantaExtensions::GeneralExtensions::SetButtonEnable(m_btnSkillTab, true, nullptr, false);
    VantaExtensions::GeneralExtensions::SetButtonEnable(m_btnStatsTab, true, nullptr, false);
    m_levelUpAnimationObject->SetActive(false);
    UpdateUnitEvolveLevel();
    // The enum has just two values, and this page counts as statsPanel. What matters to the paging
    // methods is that it is not skillsPanel, so they do not refill the skill rows.
    currentUnitDetailPanel = unitDetailPanel::statsPanel;
    ScreenReport::Schedule(m_layerUnitMain, "UnitDetail");
}

// Hands the popup its own copy of the elements, so that reordering there leaves m_currentElem
// alone until SortByParameters receives the result. Without elements the popup gets an empty list.
void UIUnitSquad::OnSortClicked()
{
    Ref<System::Collections::ArrayList> copy = objrt::New<System::Collections::ArrayList>();
    Ref<System::Collections::ArrayList> elements = m_unitDragListHandler->m_currentElem;
    for (int32_t i = 0; elements && i < elements->get_Count(); ++i)
        copy->Add(elements->get_Item(i));
    HubPopups()->ShowSortLayer(copy, m_unitDragListHandler->m_currentSort);
}

// Expects two values: the element list at 0 and the sort as a boxed int32 at 1. Another type at
// either place fails in the cast or the unboxing.
void UIUnitSquad::SortByParameters(Args values)
{
    m_unitDragListHandler->SortBy((*values)[0].Cast<System::Collections::ArrayList>(),
                                  objrt::Unbox<int32_t>((*values)[1]));
}

// Leaves for the main screen just when the hub itself is on top, so with a popup above it the
// device's back button does not leave the hub. The list refresh is fired in either case.
void UIUnitSquad::OnBackButtonClicked()
{
    Ref<PopupService> popups = HubPopups();
    if (popups->IsTopMost(get_gameObject()))
        UlviBase::Service::Get<SceneService>()->EnterMainScreen(false);
    HubFire(S().OnRefreshUnitStorage);
}

// The header button decides by layer: up to and including 10 it leaves for the main screen, from
// 11 on it stays. The refresh event is fired in either case.
void UIUnitSquad::OnBackButtonClicked(Args)
{
    if (HubPopups()->get_currentLayer() <= 10)
        UlviBase::Service::Get<SceneService>()->EnterMainScreen(false);
    HubFire(S().OnRefreshUnitStorage);
}

// Closes the top popup first and then tells the listeners, so they run after the close was
// requested.
void UIUnitSquad::OnMSBtnClicked()
{
    HubPopups()->CloseTopestPopup(false);
    HubFire(S().OnUnitScreenCloseEvent);
}

void UIUnitSquad::OnRefreshUnitStorageEvent(Args)
{
    m_unitDragListHandler->RefreshList();
}

void UIUnitSquad::OnRefreshUnitAfterSummon(Args)
{
    m_unitDragListHandler->RefreshList();
}

// Rebuilds the list and the preview. It needs a current unit and m_unitDisplay, neither of which
// is checked here.
void UIUnitSquad::OnUnitEvolveEvent(Args)
{
    PopulateUnitList();
    m_unitDisplay->InitUnitPreview(m_currentUnit, true, true);
}

// Any unit's gain rebuilds the list, but the preview is renewed just when the first value is the
// very unit object on display, so experience for another unit does not restart it.
void UIUnitSquad::OnUnitExpGain(Args values)
{
    if (!values || values->Length() == 0)
        return;
    PopulateUnitList();
    if ((*values)[0].As<Unit>() == m_currentUnit && HubAlive(m_unitDisplay))
        m_unitDisplay->InitUnitPreview(m_currentUnit, true, true);
}

// The event may carry the evolved unit, which then becomes the current one; with no values the
// current unit stays. One of the two must give a unit, as its id is read right after.
void UIUnitSquad::OnEvolveAnimFin(Args values)
{
    if (values && values->Length() > 0)
        m_currentUnit = (*values)[0].As<Unit>();
    VantaExtensions::CoroutineExtensions::StartTask(this, LoadUnitThumb(m_currentUnit->unit_id));
    UpdateUnitEvolveLevel();
}

// Makes sure the unit's picture is loaded before the list is rebuilt, so that its cell can show
// it. When the asset is already present, or there is no asset service, nothing is awaited.
objrt::Coro UIUnitSquad::LoadUnitThumb(uint32_t unitId)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (assets && !HubAlive(assets->getAsset(unitId, static_cast<UNIT_ASSET_TYPE>(4))))
    {
        Ref<UlviBase::Task> load = VantaExtensions::CoroutineExtensions::StartTask(this, assets->loadSingleUnitFlow(unitId, 4));
        // Suspends until the load is done; without the wait the list would be built while the
        // asset is still missing.
        co_yield load->get_UntilDone();
    }
    // The list comes first because SelectUnit looks for the unit among the cells.
    PopulateUnitList();
    SelectUnit(unitId);
}

void UIUnitSquad::OnGachaUnitClosed(Args)
{
    HubPopups()->ShowSideMenu(true);
}

void UIUnitSquad::OnLevelUpPageClicked()
{
    m_layerLevelUpPage->SetActive(true);
}

void UIUnitSquad::OnClickedGoldConverter()
{
    HubPopups()->ShowConvertGoldPopup();
}

// Sets the look and the collider of the promote button. It is green and pressable when a promotion
// is possible now; otherwise it gets the pressed look.
void UIUnitSquad::SetPromoteButton(bool full)
{
    // The order matters: at the highest rank the evaluation stops before the requirements are
    // checked, as there is no next rank to check them for.
    if (full && !m_currentUnit->IsMaxPromoRank() &&
        CheckUnitPromoteRequirements() == static_cast<int32_t>(promoteCondition::success))
    {
        HubSetFirstSprite(m_btnEvolveTab, "btn_common_green_3Parts");
        if (Ref<UIButton> button = m_btnEvolveTab->GetComponent<UIButton>(); HubAlive(button))
            button->setLabelChangeCLR(true);
        HubSetCollider(m_btnEvolveTab, true);
        return;
    }
    HubSetFirstSprite(m_btnEvolveTab, "btn_common_green_press_3Parts");
    // At the highest rank just the sprite changes; the caption colour and the collider keep the
    // state they had.
    if (m_currentUnit->IsMaxPromoRank())
        return;
    if (Ref<UIButton> button = m_btnEvolveTab->GetComponent<UIButton>(); HubAlive(button))
        button->setLabelChangeCLR(false);
    HubSetCollider(m_btnEvolveTab, false);
}

// Sets the enhance, promote and shard buttons to fit the current unit. Without a unit it logs an
// error and changes nothing.
void UIUnitSquad::CheckUnitMaxed()
{
    if (!m_currentUnit)
    {
        D::Error(String::NewUtf8("UiUnitSquad, current unit is null!"), false);
        return;
    }
    // A unit below its highest level can be enhanced, and one at its highest level and rank
    // cannot. For a unit at its highest level that can still be promoted neither branch applies,
    // and the collider stays as it was.
    if (!m_currentUnit->IsMaxLevel())
        HubSetCollider(m_btnEnhanceTab, true);
    else if (m_currentUnit->IsMaxPromoRank())
        HubSetCollider(m_btnEnhanceTab, false);
    // Until the tutorial is completed the promote and shard buttons are not touched here, so
    // whatever state they were given remains.
    if (!TutorialService::isTutorialCompleted())
        return;
    SetPromoteButton(true);
    HubSetFirstSprite(m_btnShardlvlup, m_currentUnit->IsMaxEvolve() ? "btn_add_grey" : "btn_add");
}

// Switches the colliders of twelve buttons in one go, for example to block input during an
// animation; enabled tells the direction, so passing true gives them back. Each button needs a
// collider, because HubSetCollider does not check. The enhance button is not in the set.
void UIUnitSquad::DisableButton(bool withMaterials, bool enabled)
{
    for (const GameObjectRef& b : {m_btnEvolveTab, m_btnClose, m_btnSkillTab, m_btnStatsTab, m_btnDetailTab,
                                   m_btnPreviousUnit, m_btnNextUnit, m_btnWeapon, m_btnArmor, m_btnAcces,
                                   m_btnShardlvlup, m_btnExplvlup})
        HubSetCollider(b, enabled);
    if (withMaterials)
        m_materialList->SetMatColliderEnabled(enabled);
}

// Shows either the note that the highest rank is reached or the material list for the next
// promotion, never both. Without a current unit the display stays as it is.
void UIUnitSquad::UpdateUnitEvolveLevel()
{
    if (!m_currentUnit)
        return;
    if (m_currentUnit->IsMaxPromoRank())
    {
        m_labelMaxEvolve->get_gameObject()->SetActive(true);
        m_divider->SetActive(false);
        m_EvolveMaterial->SetActive(false);
        return;
    }
    // Switching off and on again makes the object go through its disable and enable steps even
    // when it is already visible; a single SetActive(true) would then have no effect.
    m_EvolveMaterial->SetActive(false);
    m_EvolveMaterial->SetActive(true);
    m_divider->SetActive(true);
    m_labelMaxEvolve->get_gameObject()->SetActive(false);
}

// Reacts just to the button object named "BtnEvolve", so renaming that object in the scene would
// cut this link. The states are then worked out again from the unit.
void UIUnitSquad::OnReleaseEvent(Args values)
{
    GameObjectRef button = (*values)[0].As<VE::GameObject>();
    if (HubAlive(button) && objrt::ToUtf8(button->get_name()) == "BtnEvolve")
        CheckUnitMaxed();
}

// Shows the texts one after another. Each message lives for duration seconds from its own
// creation, independent of the others: with a delay of 0.5 and a duration of 0.8, messages start
// at 0, 0.5 and 1.0 and neighbours overlap for 0.3 seconds. The wait also follows the last text,
// so three texts take 1.5 seconds. Null or empty texts end it at once.
objrt::Coro UIUnitSquad::ShowStatDiplays(Ref<Texts> texts, float delay, float duration)
{
    for (int32_t i = 0; texts && i < texts->get_Count(); ++i)
    {
        GameObjectRef message = CreateStatDisplay(texts->get_Item(i));
        if (HubAlive(message))
            VE::Object::Destroy(message, duration);
        co_yield objrt::New<VE::WaitForSeconds>(delay);
    }
}

// Makes one message from the hidden template and returns it, or null when the copy fails. The
// caller owns the copy and has to destroy it, as ShowStatDiplays does.
GameObjectRef UIUnitSquad::CreateStatDisplay(Ref<String> text)
{
    Ref<VE::Transform> t = m_promotePopMessageClone->get_transform();
    GameObjectRef clone =
        VE::Object::Instantiate(m_promotePopMessageClone.As<VE::Object>(), t->get_position(), t->get_rotation())
            .As<VE::GameObject>();
    if (!HubAlive(clone))
        return nullptr;
    // The copy is placed under the template's parent, and its local scale is set afterwards
    // because changing the parent can alter it.
    clone->get_transform()->set_parent(t->get_parent());
    clone->get_transform()->set_localScale(t->get_localScale());
    // Init keeps the template inactive and a copy takes over that state, so it has to be switched
    // on.
    clone->SetActive(true);
    if (Ref<UILabel> label = clone->GetComponent<UILabel>(); HubAlive(label))
        label->set_text(text);
    return clone;
}

// Hides the direct children and leaves the object itself active, so a caller can then show the one
// effect it needs.
void UIUnitSquad::SetEnableFxType(GameObjectRef go)
{
    Ref<VE::Transform> t = go->get_transform();
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        t->GetChild(i)->get_gameObject()->SetActive(false);
}

void UIUnitSquad::SetEnableFxGlow(GameObjectRef go)
{
    SetEnableFxType(go);
}

// Shows the hint about the highest level once the press has been held past the threshold.
// Releasing the button clears isLevelUpPress, which ends the loop at its next pass. The count goes
// on from the value m_holdtime has at the start, as it is not reset here.
objrt::Coro UIUnitSquad::OnShowToolTip()
{
    while (isLevelUpPress)
    {
        m_holdtime += VE::Time::get_deltaTime();
        if (m_holdtime > 0.1f)
        {
            GameObjectRef owner = get_gameObject();
            HubPopups()->get_TooltipPopup()->ShowTooltip(
                SqlText::LoadSqlText(String::NewUtf8("UNIT_MAX_LEVEL_TITLE"), owner),
                SqlText::LoadSqlText(String::NewUtf8("EVOLVE_UNIT_TO_LEVEL"), owner), -100.0f, 0.0f);
            // Ends the coroutine after the first display, so one press opens the tooltip once.
            co_return;
        }
        co_yield objrt::New<VE::WaitForSeconds>(0.1f);
    }
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::promoteCondition, "", "promoteCondition")
{
    // CheckUnitPromoteRequirements returns these values as a plain int32, and SetPromoteButton
    // compares with success. The numbers here must therefore stay equal to those of the C++ enum.
    c.Enum({{"failLevel", 0}, {"failGold", 1}, {"failMat", 2}, {"failRank", 3}, {"success", 4}});
}

OBJRT_REGISTER(game::unitDetailPanel, "", "unitDetailPanel")
{
    c.Enum({{"statsPanel", 0}, {"skillsPanel", 1}});
}

// Makes the members known to the runtime by their strings. The strings are part of the contract:
// code and scene data that go by name depend on them, so a C++ rename should leave them as they
// are.
OBJRT_REGISTER(game::UIUnitSquad, "", "UIUnitSquad")
{
    using T = game::UIUnitSquad;
    using Args = T::Args;
    using GO = T::GameObjectRef;
    // The events are static, so one set is shared by all instances and listeners can subscribe
    // without having the hub.
    c.StaticField("OnRefreshUnitStorage", &T::Statics::OnRefreshUnitStorage, Public);
    c.StaticField("OnEvolveUnitComplete", &T::Statics::OnEvolveUnitComplete, Public);
    c.StaticField("OnUnitScreenCloseEvent", &T::Statics::OnUnitScreenCloseEvent, Public);
    c.StaticField("OnUnitSkillLevelUp", &T::Statics::OnUnitSkillLevelUp, Public);
    c.StaticField("OnUnitPromoted", &T::Statics::OnUnitPromoted, Public);
    c.Field("m_layerUnitList", &T::m_layerUnitList, Public);
    c.Field("m_layerUnitMain", &T::m_layerUnitMain, Public);
    c.Field("m_unitpreview", &T::m_unitpreview, Public);
    c.Field("m_layerUnitDetail", &T::m_layerUnitDetail, Public);
    c.Field("m_layerUnitSkill", &T::m_layerUnitSkill, Public);
    c.Field("m_layerUnitStats", &T::m_layerUnitStats, Public);
    c.Field("m_layerLevelUpPage", &T::m_layerLevelUpPage, Public);
    c.Field("m_layerUnitListBackButton", &T::m_layerUnitListBackButton, Public);
    c.Field("m_layerDetailBackButton", &T::m_layerDetailBackButton, Public);
    c.Field("m_btnDetailTab", &T::m_btnDetailTab, Public);
    c.Field("m_btnSkillTab", &T::m_btnSkillTab, Public);
    c.Field("m_btnStatsTab", &T::m_btnStatsTab, Public);
    c.Field("m_btnNextUnit", &T::m_btnNextUnit, Public);
    c.Field("m_btnPreviousUnit", &T::m_btnPreviousUnit, Public);
    c.Field("m_btnClose", &T::m_btnClose, Public);
    c.Field("m_btnEnhanceTab", &T::m_btnEnhanceTab, Public);
    c.Field("m_btnEvolveTab", &T::m_btnEvolveTab, Public);
    c.Field("m_btnShardlvlup", &T::m_btnShardlvlup, Public);
    c.Field("m_btnExplvlup", &T::m_btnExplvlup, Public);
    c.Field("m_btnWeapon", &T::m_btnWeapon, Public);
    c.Field("m_btnArmor", &T::m_btnArmor, Public);
    c.Field("m_btnAcces", &T::m_btnAcces, Public);
    c.Field("m_templateListUnit", &T::m_templateListUnit, Public);
    // Not serialized because Awake fills these three from the scene objects each time; the public
    // references around them are serialized and come from the scene.
    c.Field("m_unitDragListHandler", &T::m_unitDragListHandler, Private | NotSerialized);
    c.Field("m_dragPanel", &T::m_dragPanel, Private | NotSerialized);
    c.Field("m_unitDisplay", &T::m_unitDisplay, Private | NotSerialized);
    c.Field("m_panelAllUnitsLabel", &T::m_panelAllUnitsLabel, Public);
    c.Field("m_inSquadLabel", &T::m_inSquadLabel, Public);
    c.Field("m_notAcquiredLabel", &T::m_notAcquiredLabel, Public);
    c.Field("m_labelMaxEvolve", &T::m_labelMaxEvolve, Public);
    c.Field("m_unitSkillListHandler", &T::m_unitSkillListHandler, Public);
    c.Field("m_skillUnitDetails", &T::m_skillUnitDetails, Public);
    c.Field("m_unitSkillLabel", &T::m_unitSkillLabel, Public);
    c.Field("m_skillGemDisplay", &T::m_skillGemDisplay, Public);
    c.Field("m_skillGoldDisplay", &T::m_skillGoldDisplay, Public);
    // The selection is runtime state: it starts empty and is set by ProcessUnitClicked.
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Field("m_currentUnitIndex", &T::m_currentUnitIndex, Private | NotSerialized);
    c.Field("m_curSelUnit", &T::m_curSelUnit, Private | NotSerialized);
    c.Field("m_prevSelUnit", &T::m_prevSelUnit, Private | NotSerialized);
    c.Field("currentUnitDetailPanel", &T::currentUnitDetailPanel, Private | NotSerialized);
    c.Field("m_bDragging", &T::m_bDragging, Private | NotSerialized);
    c.Field("m_PromoteAnimation", &T::m_PromoteAnimation, Public);
    c.Field("m_EvolveAnimation", &T::m_EvolveAnimation, Public);
    c.Field("m_EvolveStar", &T::m_EvolveStar, Public);
    c.Field("m_EvolveGlowFx", &T::m_EvolveGlowFx, Public);
    c.Field("m_EvolveSuccessFx", &T::m_EvolveSuccessFx, Public);
    c.Field("m_EquipAnimation", &T::m_EquipAnimation, Public);
    c.Field("m_EquipAnimTexture", &T::m_EquipAnimTexture, Public);
    c.Field("m_levelUpAnimationObject", &T::m_levelUpAnimationObject, Public);
    c.Field("m_fxLevelUp", &T::m_fxLevelUp, Public);
    c.Field("m_promotePopMessageClone", &T::m_promotePopMessageClone, Public);
    c.Field("m_mats", &T::m_mats, Public);
    // Worked out in Awake from the positions of m_mats, so there is nothing to store.
    c.Field("m_initPos", &T::m_initPos, Private | NotSerialized);
    c.Field("m_evolveItem", &T::m_evolveItem, Public);
    c.Field("m_moveAnimateDuration", &T::m_moveAnimateDuration, Public);
    c.Field("m_objStar", &T::m_objStar, Public);
    c.Field("m_wayPoints1", &T::m_wayPoints1, Public);
    c.Field("m_wayPoints2", &T::m_wayPoints2, Public);
    c.Field("m_wayPoints3", &T::m_wayPoints3, Public);
    c.Field("m_wayPoints4", &T::m_wayPoints4, Public);
    // This and levelUpDelay are public and serialized, so the constructor's 0.5 and 0.25 are
    // defaults that stored values can replace.
    c.Field("starUpdateDuration", &T::starUpdateDuration, Public);
    c.Field("levelUpDelay", &T::levelUpDelay, Public);
    c.Field("isLevelUpPress", &T::isLevelUpPress, Private | NotSerialized);
    c.Field("m_holdtime", &T::m_holdtime, Private | NotSerialized);
    c.Field("m_promoteStatValues", &T::m_promoteStatValues, Private | NotSerialized);
    c.Field("m_materialList", &T::m_materialList, Public);
    c.Field("m_EvolveMaterial", &T::m_EvolveMaterial, Public);
    c.Field("m_divider", &T::m_divider, Public);
    c.Field("m_statUnitDetails", &T::m_statUnitDetails, Public);
    c.Field("m_unitStatisticsLabel", &T::m_unitStatisticsLabel, Public);
    c.Field("m_statTotalPowerLabel", &T::m_statTotalPowerLabel, Public);
    c.Field("m_statRankLabel", &T::m_statRankLabel, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnDrawGizmos", &T::OnDrawGizmos, Private);
    // The null setter makes this property read-only; the next one gives the unit with write
    // access.
    c.Property("getCurrentUnit", &T::get_getCurrentUnit, nullptr, Public);
    c.Property("setCurrenUnit", &T::get_setCurrenUnit, &T::set_setCurrenUnit, Public);
    c.Property("UnitDragListHandler", &T::get_UnitDragListHandler, nullptr, Public);
    c.Method("GetUnitListBackButton", &T::GetUnitListBackButton, Public);
    c.Method("GetUnitDetailBackButton", &T::GetUnitDetailBackButton, Public);
    c.Method("GetUnitEvolveButton", &T::GetUnitEvolveButton, Public);
    c.Method("GetUnitSkillTabObject", &T::GetUnitSkillTabObject, Public);
    c.Method("GetEnhanceButton", &T::GetEnhanceButton, Public);
    c.Method("GetPromoteButton", &T::GetPromoteButton, Public);
    c.Method("GetWeaponEquipButton", &T::GetWeaponEquipButton, Public);
    c.Method("GetArmorEquipButton", &T::GetArmorEquipButton, Public);
    c.Method("GetAccessoryEquipButton", &T::GetAccessoryEquipButton, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("PopulateUnitList", &T::PopulateUnitList, Public);
    // Overloaded methods need a cast to name the wanted signature. Both overloads are registered
    // under one name and are told apart by their parameters.
    c.Method("ProcessUnitClicked", static_cast<bool (T::*)(GO, bool)>(&T::ProcessUnitClicked), Public);
    c.Method("ProcessUnitClicked", static_cast<bool (T::*)(objrt::Ref<game::Unit>, int32_t, bool)>(&T::ProcessUnitClicked),
             Public);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Public);
    c.Method("OnUnitHoldEvent", &T::OnUnitHoldEvent, Private);
    c.Method("SelectUnit", &T::SelectUnit, Public);
    c.Method("SelectDefaultUnit", &T::SelectDefaultUnit, Public);
    c.Method("RefreshUnitDisplay", static_cast<void (T::*)(int32_t)>(&T::RefreshUnitDisplay), Public);
    c.Method("RefreshUnitDisplay", static_cast<void (T::*)(GO)>(&T::RefreshUnitDisplay), Public);
    c.Method("getnextunit", &T::getnextunit, Public);
    c.Method("getprevunit", &T::getprevunit, Public);
    c.Method("UpdateNextandPreviousButton", &T::UpdateNextandPreviousButton, Public);
    c.Method("OnNextUnitClick", &T::OnNextUnitClick, Public);
    c.Method("OnPreviousUnitClick", &T::OnPreviousUnitClick, Public);
    c.Method("OnUnitDetailButtonClicked", &T::OnUnitDetailButtonClicked, Public);
    c.Method("OnCloseBtnClicked", &T::OnCloseBtnClicked, Public);
    c.Method("OnDetailButtonClicked", &T::OnDetailButtonClicked, Public);
    c.Method("OnSortClicked", &T::OnSortClicked, Public);
    c.Method("SortByParameters", &T::SortByParameters, Private);
    // Again two overloads under one name: one for the device's back button, one for the header
    // event.
    c.Method("OnBackButtonClicked", static_cast<void (T::*)()>(&T::OnBackButtonClicked), Public);
    c.Method("OnBackButtonClicked", static_cast<void (T::*)(Args)>(&T::OnBackButtonClicked), Public);
    c.Method("OnMSBtnClicked", &T::OnMSBtnClicked, Public);
    c.Method("OnDragStarted", &T::OnDragStarted, Private);
    c.Method("OnDragEnded", &T::OnDragEnded, Private);
    c.Method("OnRefreshUnitStorageEvent", &T::OnRefreshUnitStorageEvent, Private);
    c.Method("OnRefreshUnitAfterSummon", &T::OnRefreshUnitAfterSummon, Private);
    c.Method("OnUnitEvolveEvent", &T::OnUnitEvolveEvent, Private);
    c.Method("OnUnitExpGain", &T::OnUnitExpGain, Private);
    c.Method("OnEvolveAnimFin", &T::OnEvolveAnimFin, Private);
    c.Method("LoadUnitThumb", &T::LoadUnitThumb, Private);
    c.Method("OnGachaUnitClosed", &T::OnGachaUnitClosed, Private);
    c.Method("OnLevelUpPageClicked", &T::OnLevelUpPageClicked, Public);
    c.Method("OnClickedGoldConverter", &T::OnClickedGoldConverter, Public);
    c.Method("CheckUnitMaxed", &T::CheckUnitMaxed, Public);
    c.Method("DisableButton", &T::DisableButton, Public);
    c.Method("UpdateUnitEvolveLevel", &T::UpdateUnitEvolveLevel, Public);
    c.Method("OnReleaseEvent", &T::OnReleaseEvent, Private);
    c.Method("ShowStatDiplays", &T::ShowStatDiplays, Public);
    c.Method("CreateStatDisplay", &T::CreateStatDisplay, Public);
    c.Method("SetEnableFxType", &T::SetEnableFxType, Public);
    c.Method("SetEnableFxGlow", &T::SetEnableFxGlow, Public);
    c.Method("OnShowToolTip", &T::OnShowToolTip, Private);
    c.Method("PopulateUnitSkillData", &T::PopulateUnitSkillData, Public);
    c.Method("OnSkillButtonClicked", &T::OnSkillButtonClicked, Public);
    c.Method("OnLevelUpTriggerSkillButtonClicked", &T::OnLevelUpTriggerSkillButtonClicked, Public);
    c.Method("OnLevelUpSpecialSkillButtonClicked", &T::OnLevelUpSpecialSkillButtonClicked, Public);
    c.Method("OnLevelUpPassive1SkillButtonClicked", &T::OnLevelUpPassive1SkillButtonClicked, Public);
    c.Method("OnLevelUpPassive2SkillButtonClicked", &T::OnLevelUpPassive2SkillButtonClicked, Public);
    c.Method("OnLevelUpPassiveBuffSkillButtonClicked", &T::OnLevelUpPassiveBuffSkillButtonClicked, Public);
    c.Method("OnLevelUpWithGoldPress", &T::OnLevelUpWithGoldPress, Public);
    c.Method("OnLevelUpWithGoldRelease", &T::OnLevelUpWithGoldRelease, Public);
    // Init stops this coroutine by the same string, so the two spellings have to stay equal.
    c.Method("OnIncreaseLevelWithGold", &T::OnIncreaseLevelWithGold, Private);
    c.Method("LevelUpWithGoldRoutine", &T::LevelUpWithGoldRoutine, Private);
    c.Method("CheckUnitPromoteRequirements", &T::CheckUnitPromoteRequirements, Public);
    c.Method("GetPromoteStatsValue", &T::GetPromoteStatsValue, Public);
    c.Method("OnPromoteButtonClicked", &T::OnPromoteButtonClicked, Public);
    c.Method("OnPromoteConfirmed", &T::OnPromoteConfirmed, Private);
    c.Method("OnRequiredItemClicked", &T::OnRequiredItemClicked, Private);
    c.Method("PromoteAnimateTask", &T::PromoteAnimateTask, Private);
    c.Method("PromoteAnimateIconMove", &T::PromoteAnimateIconMove, Private);
    c.Method("PromoteAnimateSuccess", &T::PromoteAnimateSuccess, Private);
    c.Method("PromoteAnimateUpdateStars", &T::PromoteAnimateUpdateStars, Private);
    c.Method("PromoteItemMoveComplete", &T::PromoteItemMoveComplete, Private);
    c.Method("OnStatButtonClicked", &T::OnStatButtonClicked, Public);
    c.Method("RefreshUnitStatTab", &T::RefreshUnitStatTab, Public);
    c.Method("RefreshUnitStatTabAction", &T::RefreshUnitStatTabAction, Private);
    c.Method("OnWeaponButtonClicked", &T::OnWeaponButtonClicked, Public);
    c.Method("OnArmorButtonClicked", &T::OnArmorButtonClicked, Public);
    c.Method("OnAccesoryButtonClicked", &T::OnAccesoryButtonClicked, Public);
    c.Method("showtooltip", &T::showtooltip, Private);
    c.Method("onequiptooltip", &T::onequiptooltip, Private);
    c.Method("hidetooltip", &T::hidetooltip, Private);
    c.Method("OnEquipmentChangeEvent", &T::OnEquipmentChangeEvent, Private);
    c.Method("EquipAnimateTask", &T::EquipAnimateTask, Private);
    c.Method("OnEvolveShardClicked", &T::OnEvolveShardClicked, Public);
    c.Method("OnEvolvePopupClicked", &T::OnEvolvePopupClicked, Private);
    c.Method("EvolveAnimateTask", &T::EvolveAnimateTask, Private);
    c.Method("AddGoldToEvolveForTutorial", &T::AddGoldToEvolveForTutorial, Public);
    c.Method("AddUnitToMaxLevelForTutorial", &T::AddUnitToMaxLevelForTutorial, Public);
    c.Method("AddMaterialsToEvolveForTutorial", &T::AddMaterialsToEvolveForTutorial, Public);
}
