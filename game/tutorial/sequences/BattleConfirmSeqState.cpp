/*
 * Drives six numbered steps on the unit-select popup: picks 1 to 3, the story 4, the swap 5 and
 * the enter-battle tap 6. Each step shows its hint, hooks its event and stores its number, and the
 * handler that fires reads the number to choose the next step. Picks advance through
 * OnUnitSelected, the later steps through onActionFin. Steps that begin before the popup exists
 * are run again once it does. Ending the sequence opens the battle scene, and that scene's load
 * event moves the checkpoint on.
 */
#include "game/tutorial/sequences/BattleConfirmSeqState.h"

#include "game/screens/battle/SquadListDragHandler.h"
#include "game/screens/party/UnitSelectListHandler.h"
#include "game/screens/party/UnitSelectPopupHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/SequenceSupport.h"
#include "game/ui/ProjectCollisionBox.h"
#include "game/ui/SceneService.h"

namespace game
{
using namespace sequence_detail;
using objrt::Ref;
using VantaEngine::GameObject;

namespace
{
// Turns a popup that fails the Alive test into null, so callers need a single check.
Ref<UnitSelectPopupHandler> LivePopup()
{
    Ref<UnitSelectPopupHandler> popup = VantaEngine::Object::FindObjectOfType<UnitSelectPopupHandler>();
    return Alive(popup) ? popup : nullptr;
}
}

void BattleConfirmSeqState::EnsureHandlers()
{
    // The first delegate stands for all four. Keeping them lets every RemoveHandler name the same
    // object that AddHandler was given.
    if (m_onActionFin)
        return;
    Ref<BattleConfirmSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &BattleConfirmSeqState::onActionFin);
    m_onUnitSelected = objrt::NewDelegate<UlviAction>(self, &BattleConfirmSeqState::OnUnitSelected);
    m_onUnitSwipeSuccess = objrt::NewDelegate<UlviAction>(self, &BattleConfirmSeqState::OnUnitSwipeSuccess);
    m_onEnterBattleScene = objrt::NewDelegate<UlviAction>(self, &BattleConfirmSeqState::onEnterBattleScene);
}

// True means the popup is there and the step has not been called: the caller carries on itself.
// False means the step is left to run later as a callback, so the caller must stop. Steps
// therefore pass themselves and start again from the top.
bool BattleConfirmSeqState::WhenPopup(void (BattleConfirmSeqState::*step)())
{
    Ref<BattleConfirmSeqState> self(this);
    return static_cast<bool>(FindOrWait<UnitSelectPopupHandler>(
        WaitStart::Task, objrt::NewDelegate<UlviAction>([self, step](Args) { ((*self).*step)(); })));
}

void BattleConfirmSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    Warn("[BattleConfirmSeqState] - Enter State, disable all squad saving until battle is completed!");
    ClearPreviousSquadData();
    TutorialService::EnableTouch(false);
    DoIndicateSelectUnit1Button();
}

void BattleConfirmSeqState::ClearPreviousSquadData()
{
    if (!WhenPopup(&BattleConfirmSeqState::ClearPreviousSquadData))
        return;
    LivePopup()->TutorialClearUnit();
}

void BattleConfirmSeqState::DoIndicateSelectUnit1Button()
{
    if (WhenPopup(&BattleConfirmSeqState::DoIndicateSelectUnit1Button))
        StartOnService(Ref<System::Collections::IEnumerator>(DoSelectUnitButton(1, LivePopup())));
}

void BattleConfirmSeqState::DoIndicateSelectUnit2Button()
{
    if (WhenPopup(&BattleConfirmSeqState::DoIndicateSelectUnit2Button))
        StartOnService(Ref<System::Collections::IEnumerator>(DoSelectUnitButton(2, LivePopup())));
}

void BattleConfirmSeqState::DoIndicateSelectUnit3Button()
{
    if (WhenPopup(&BattleConfirmSeqState::DoIndicateSelectUnit3Button))
        StartOnService(Ref<System::Collections::IEnumerator>(DoSelectUnitButton(3, LivePopup())));
}

Ref<GameObject> BattleConfirmSeqState::NthUnitItem(const Ref<UnitSelectListHandler>& list, int32_t n)
{
    Ref<UnitSelectListHandler::Items> items = Alive(list) ? list->GetUnitListItems() : nullptr;
    const int32_t count = items ? items->get_Count() : 0;
    // A missing or dead list counts as empty here, and positions start at 1.
    if (count == 0 || n < 1)
        return nullptr;
    // Nothing in the loop changes the list: its storage and count are read once.
    const Ref<UnitSelectListItem>* cells = items->Data();
    // Counts down over usable cells. With n = 2 and the cells empty, A, no data, B, it drops to 1
    // at A and to 0 at B, so B is returned. The decrement stands last in the test so that skipped
    // cells do not count. An n beyond the number of units ends in null.
    int32_t left = n;
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<UnitSelectListItem>& item = cells[i];
        // Both tests only read: the cheaper one (an empty cell) first.
        if (item.Raw() != nullptr && item->GetUnitData() && Alive(item) && --left == 0)
            return item->OwnGameObject();
    }
    return nullptr;
}

// One pick, a task on the tutorial service that runs to its end in one go: the arrow at
// the n-th unit of the list, the box (made for the first pick only, kept through the
// third), the pick's event and the tap's.
objrt::Coro BattleConfirmSeqState::DoSelectUnitButton(int32_t unitAction, Ref<UnitSelectPopupHandler> popup)
{
    // Removed before being added, so entering the step again leaves one subscription. Two would
    // advance two picks on one selection. The other hooks in this class follow the same pattern.
    objrt::RemoveHandler(SquadListDragHandler::S().OnUnitSelectedClicked, m_onUnitSelected);
    objrt::AddHandler(SquadListDragHandler::S().OnUnitSelectedClicked, m_onUnitSelected);
    // Indexed by unitAction - 1, so pick 1 reads entry 0. The number must stay within 1 to 3.
    static const char* const kTexts[] = {"BATTLE_CONFIRM_SELECT_UNIT_01", "BATTLE_CONFIRM_SELECT_UNIT_02",
                                         "BATTLE_CONFIRM_SELECT_UNIT_03"};
    m_destroyTutorialBox = unitAction == 3;
    // With no popup or too few units there is no arrow and no tap hook. The selection event is
    // already hooked and the step number is still set below, so a pick can still advance the
    // lesson.
    if (Ref<GameObject> target = NthUnitItem(popup ? popup->GetUnitListForTutorial() : nullptr, unitAction))
    {
        if (Ref<PopupService> popups = Popups())
        {
            popups->ShowTutorialArrowLayer(target, ArrowDirection::DEFAULT, true);
            popups->ShowTutorialInstructionBox(Text(kTexts[unitAction - 1]), unitAction == 1);
        }
        // During a pick this tap does not advance anything: onActionFin has no case for 1 to 3 and
        // just cleans up. OnUnitSelected is what moves on.
        objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
        objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    }
    setAction(unitAction);
    // Makes the function a coroutine although it has nothing to wait for.
    co_return;
}

void BattleConfirmSeqState::OnUnitSelected(Args)
{
    // Unhooked before the switch because the next pick hooks it again. Doing it afterwards could
    // drop that fresh subscription.
    objrt::RemoveHandler(SquadListDragHandler::S().OnUnitSelectedClicked, m_onUnitSelected);
    Ref<PopupService> popups = Popups();
    switch (m_currentID)
    {
    // Picks 1 and 2 pass false because the instruction box is kept for the next pick; pick 3
    // passes true.
    case 1:
        if (popups)
            popups->DestroyTutorialArrowLayer(false);
        DoIndicateSelectUnit2Button();
        break;
    case 2:
        if (popups)
            popups->DestroyTutorialArrowLayer(false);
        DoIndicateSelectUnit3Button();
        break;
    case 3:
        if (popups)
            popups->DestroyTutorialArrowLayer(true);
        DoExplainBuffIndication();
        break;
    default: break;
    }
}

void BattleConfirmSeqState::DoExplainBuffIndication()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowStoryTellingLayer(Text("NPC_0002"), Text("BATTLE_CONFIRM_TEXT_01"), true);
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::AddHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    // From 4 on, onActionFin takes over from OnUnitSelected as the handler that advances the
    // steps.
    setAction(4);
}

void BattleConfirmSeqState::onActionFin(Args)
{
    // Must come before the switch: the steps started there hook m_onActionFin anew, and a later
    // cleanup would remove it again.
    CleanUpPreviousAction();
    Ref<PopupService> popups = Popups();
    switch (m_currentID)
    {
    case 4:
        if (popups)
            popups->DestroyTutorialArrowLayer(m_destroyTutorialBox);
        // Hooked before the step is shown, and apart from the release event, so a swap is reported
        // even when no arrow could be placed.
        objrt::RemoveHandler(SquadListDragHandler::S().OnTutorialUnitSwapSuccessEvent, m_onUnitSwipeSuccess);
        objrt::AddHandler(SquadListDragHandler::S().OnTutorialUnitSwapSuccessEvent, m_onUnitSwipeSuccess);
        DoIndicateUnitSwipe();
        break;
    // Reached from the release event and directly from OnUnitSwipeSuccess. If the release comes
    // first, the cleanup has dropped its hook and the later swap report carries the step on alone.
    // If the swap comes first, the same cleanup keeps the release that follows from arriving at
    // step 6 and ending the sequence.
    case 5:
        // A release before the swap was reported leaves the step as it is.
        if (m_swipeSuccess)
        {
            if (popups)
                popups->DestroyTutorialArrowLayer(true);
            DoIndicateEnterBattle();
        }
        break;
    case 6:
        if (popups)
            popups->DestroyTutorialArrowLayer(true);
        EndState();
        break;
    default: break;
    }
}

void BattleConfirmSeqState::DoIndicateUnitSwipe()
{
    if (Ref<UnitSelectPopupHandler> popup = LivePopup())
    {
        Ref<SquadListDragHandler> squad = popup->GetSquadListForTutorial();
        Ref<GameObject> first = Alive(squad) ? squad->GetSquadUnitForIndex(1) : nullptr;
        m_swipeReleaseObject = Alive(squad) ? squad->GetSquadUnitForIndex(4) : nullptr;
        // Both slots are needed for the hint. If either is missing, the step is still set to 5 and
        // waits for the swap report.
        if (Alive(first) && Alive(m_swipeReleaseObject))
        {
            if (Ref<PopupService> popups = Popups())
            {
                popups->ShowTutorialSwipeArrowLayer(first, ArrowDirection::DEFAULT, true, false);
                popups->ShowTutorialInstructionBox(Text("BATTLE_CONFIRM_TEXT_02"), false);
            }
            objrt::RemoveHandler(ProjectCollisionBox::S().OnRelease, m_onActionFin);
            objrt::AddHandler(ProjectCollisionBox::S().OnRelease, m_onActionFin);
        }
    }
    setAction(5);
}

void BattleConfirmSeqState::OnUnitSwipeSuccess(Args args)
{
    Warn("[BattleConfirmSeqState] - OnUnitSwipSuccess!");
    objrt::RemoveHandler(SquadListDragHandler::S().OnTutorialUnitSwapSuccessEvent, m_onUnitSwipeSuccess);
    // Set before the call below, since step 5 does nothing while the flag is false.
    m_swipeSuccess = true;
    onActionFin(args);
}

void BattleConfirmSeqState::DoIndicateEnterBattle()
{
    if (Ref<UnitSelectPopupHandler> popup = LivePopup())
    {
        if (Ref<PopupService> popups = Popups())
        {
            popups->ShowTutorialArrowLayer(popup->GetEnterBattleButton(), ArrowDirection::DEFAULT, true);
            popups->ShowTutorialInstructionBox(Text("BATTLE_CONFIRM_TEXT_03"), true);
        }
        // The same tap event served the picks, but with the number at 6 it ends the sequence.
        objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
        objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    }
    setAction(6);
}

void BattleConfirmSeqState::CleanUpPreviousAction()
{
    // Covers several events because the cleanup does not ask which step was current. Pointers are
    // used so that the removal changes the event fields themselves and not copies. Events without
    // handlers are skipped.
    for (Ref<UlviAction>* event : {&ProjectCollisionBox::S().OnClicked, &ProjectCollisionBox::S().OnDragged,
                                   &ProjectCollisionBox::S().OnRelease, &StoryTellingHandler::S().OnStoryTellingIsFin})
        if (Handlers(*event) >= 1)
            objrt::RemoveHandler(*event, m_onActionFin);
    // onActionFin cleans up before its switch, so step 4 sees true here whatever the last pick
    // stored.
    m_destroyTutorialBox = true;
}

void BattleConfirmSeqState::EndState()
{
    TutorialSeqState::EndState();
    GoBattleScene();
}

// Starts the scene change but leaves the checkpoint where it is. The move to the battle sequence
// waits for the load event in onEnterBattleScene.
void BattleConfirmSeqState::GoBattleScene()
{
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterBattleScene(true);
    SceneService::remove_OnPostSceneLoaded(m_onEnterBattleScene);
    SceneService::add_OnPostSceneLoaded(m_onEnterBattleScene);
}

void BattleConfirmSeqState::onEnterBattleScene(Args)
{
    // Dropped at once, or each later scene load would send the checkpoint to sequence 2 again.
    SceneService::remove_OnPostSceneLoaded(m_onEnterBattleScene);
    if (Ref<PopupService> popups = Popups())
        if (Ref<GameObject> blocking = popups->get_Blocking())
            blocking->SetActive(false);
    m_tutorialState->ChangeSeq(2);
}

void BattleConfirmSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    // No case of onActionFin or OnUnitSelected matches 7, so a late event cannot start another
    // step.
    setAction(7);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleConfirmSeqState, "", "BattleConfirmSeqState")
{
    using T = game::BattleConfirmSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    // The access given to the runtime is separate from the C++ one: these fields are registered as
    // private but are public members of the class.
    c.Field("m_swipeReleaseObject", &T::m_swipeReleaseObject, Private);
    c.Field("m_destroyTutorialBox", &T::m_destroyTutorialBox, Private);
    c.Field("m_swipeSuccess", &T::m_swipeSuccess, Private);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onUnitSelected", &T::m_onUnitSelected, Private);
    c.Field("m_onUnitSwipeSuccess", &T::m_onUnitSwipeSuccess, Private);
    c.Field("m_onEnterBattleScene", &T::m_onEnterBattleScene, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("OnUnitSelected", &T::OnUnitSelected, Public);
    c.Method("OnUnitSwipeSuccess", &T::OnUnitSwipeSuccess, Public);
    c.Method("onEnterBattleScene", &T::onEnterBattleScene, Public);
}
