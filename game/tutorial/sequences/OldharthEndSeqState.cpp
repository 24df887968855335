/*
 * Leads a player who has won a chapter's battle from the home screen to the feature taught next,
 * one arrow and tap at a time. Entry waits for the home scene if needed, then EnterOldharthState
 * picks the route from the current checkpoint. Each step shows an arrow, registers m_onActionFin
 * for the tap and sets a step id; onActionFin reads that id and starts the following step. The
 * achievement route runs 1, 2, 4, 5, 6 and the unit route 1, 7, both ending in EndState. EndState
 * cleans up and then either completes the checkpoint or changes the sequence.
 */
#include "game/tutorial/sequences/OldharthEndSeqState.h"

#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/screens/achievements/AchievementListHandler.h"
#include "game/ui/lists/AchievementListItem.h"
#include "game/screens/home/UISideMenu.h"
#include "game/screens/menus/AchievementLayerHandler.h"
#include "game/screens/popups/AchievementInfoPopupHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/SequenceSupport.h"
#include "game/ui/Extensions.h"
#include "game/ui/ProjectCollisionBox.h"
#include "game/ui/SceneService.h"

namespace game
{
using namespace sequence_detail;
using objrt::Ref;
using VantaEngine::GameObject;

namespace
{
// Runs again once a live T exists; true when one exists now.
template <class T> bool Present(const Ref<UlviAction>& rerun)
{
    // A caller must return on false, because the rerun delegate calls its method again from the
    // top. Nothing that must happen only once may stand before this check.
    return static_cast<bool>(FindOrWait<T>(WaitStart::Task, rerun));
}
}

void OldharthEndSeqState::ctor(Ref<TutorialCPstate> owner, int32_t id, Ref<InstFSMManager> fsm)
{
    m_destroyTutorialBox = true;
    // In the normal run this text is replaced by DoIndicateMenuButton before any step shows it.
    m_currentEnumText = Text("INDICATE_MENU_INSTRUCTION_TEXT");
    TutorialSeqState::ctor(owner, id, fsm);
}

void OldharthEndSeqState::EnsureHandlers()
{
    // m_onActionFin stands for all five delegates: they are created together, so one test is
    // enough. Keeping them in fields lets each removal pass the same delegate that was added.
    if (m_onActionFin)
        return;
    Ref<OldharthEndSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &OldharthEndSeqState::onActionFin);
    m_onSceneLoadFinished = objrt::NewDelegate<UlviAction>(self, &OldharthEndSeqState::OnSceneLoadFinished);
    m_onAchievementButton = objrt::NewDelegate<UlviAction>(self, &OldharthEndSeqState::DoIndicateAchievementButton);
    m_onUnitButton = objrt::NewDelegate<UlviAction>(self, &OldharthEndSeqState::DoIndicateUnitButton);
    m_onClaimAchievement = objrt::NewDelegate<UlviAction>(self, &OldharthEndSeqState::DoIndicateClaimAchievementButton);
}

// Asks the service afresh at each call, so entry and exit each act on the checkpoint current at
// that moment. Without a service or a current checkpoint state the result is -1, which matches no
// case in the switches below.
int32_t OldharthEndSeqState::Checkpoint()
{
    Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>();
    Ref<TutorialCPstate> current = service ? service->get_getCurrTutoCP() : nullptr;
    return current ? current->GetId() : -1;
}

void OldharthEndSeqState::onEnterState()
{
    EnsureHandlers();
    const int32_t checkpoint = Checkpoint();
    Warn("[OldharthEndSeqState] - ENTER : " + std::to_string(checkpoint));
    const int32_t previous = m_tutorialState->get_getPrevSeqID();
    TutorialSeqState::onEnterState();
    // Takes off menu and achievement-list handlers left from an earlier run of this same state
    // object, so a stale event cannot start a step in the middle of the new run.
    CleanupEvents();
    // Straight after the battle reward the home screen is still to be loaded.
    const bool afterReward = checkpoint == 6 ? previous == 1 : previous == 0;
    // Example: checkpoint 6 entered from sequence 1 makes afterReward true, so the state waits for
    // a scene load even if IsMainScene is already true. Entered from sequence 2 on the main scene,
    // it goes on at once. Checkpoints other than 6 compare with sequence 0 instead.
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    if (!scenes || !scenes->IsMainScene() || afterReward)
    {
        // Removing before adding keeps a single registration when the state is entered twice
        // before a scene has loaded.
        SceneService::remove_OnPostSceneLoaded(m_onSceneLoadFinished);
        SceneService::add_OnPostSceneLoaded(m_onSceneLoadFinished);
        return;
    }
    EnterOldharthState();
}

void OldharthEndSeqState::OnSceneLoadFinished(Args)
{
    // One load is enough: left registered, this would restart the steps at every later scene
    // change.
    SceneService::remove_OnPostSceneLoaded(m_onSceneLoadFinished);
    EnterOldharthState();
}

void OldharthEndSeqState::EnterOldharthState()
{
    // ExitOldharthState makes the matching ShowArrowInMainScreen call, so a route has to end
    // through EndState to bring that arrow back.
    TutorialService::HideArrowInMainScreen();
    switch (Checkpoint())
    {
    // Checkpoint 5 has no steps to show, so it ends at once and ExitOldharthState completes the
    // checkpoint.
    case 5: EndState(); break;
    case 6:
        // Index 0 selects the first row of the daily list when DoIndicateClaimAchievementButton
        // looks it up.
        m_achievementItemIndex = 0;
        DoIndicateMenuButton(MenuType::Achievement, Text("INDICATE_ACHIEVEMENT_MENU_INSTRUCTION_TEXT"));
        break;
    case 7:
        // The unit is granted before the arrow leads to the unit menu, so a player with an empty
        // inventory has one by the time the menu is opened.
        AddUnitsToPlayerInventory();
        DoIndicateMenuButton(MenuType::Unit, Text("INDICATE_PROMOTION_MENU_INSTRUCTION_TEXT"));
        break;
    case 9:
        AddUnitsToPlayerInventory();
        DoIndicateMenuButton(MenuType::Unit, Text("INDICATE_EQUIP_MENU_INSTRUCTION_TEXT"));
        break;
    default: break;
    }
}

void OldharthEndSeqState::AddUnitsToPlayerInventory()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    Ref<GamePlayer::RecordMap<Unit>> units = player->GetAllUnits();
    // Any owned unit stops the grant, so repeated entries do not add another. A null map counts as
    // having no units.
    if (units && units->get_Count() > 0)
        return;
    Ref<objrt::Array<uint32_t>> builtIn = GameConstant::S().INIT_HARDCODED_UNIT_ID_LIST;
    // Only element 0 of the built-in list is used; a null or empty list grants nothing.
    if (builtIn && builtIn->Length() > 0)
        player->AddUnit((*builtIn)[0], true, true);
}

// The arrow at the target, its tap's event, the step's id.
void OldharthEndSeqState::Point(const Ref<GameObject>& target, int32_t direction, bool passTap, int32_t action)
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowTutorialArrowLayer(target, static_cast<ArrowDirection>(direction), passTap);
    // The remove-then-add pair keeps m_onActionFin registered once. Registered twice, one tap
    // would run onActionFin twice and could skip a step.
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    setAction(action);
}

void OldharthEndSeqState::DoIndicateMenuButton(MenuType menu, Ref<System::String> textKey)
{
    Ref<OldharthEndSeqState> self(this);
    if (!Present<UISideMenu>(objrt::NewDelegate<UlviAction>([self, menu, textKey](Args) {
            self->DoIndicateMenuButton(menu, textKey);
        })))
        return;
    Ref<UISideMenu> side = VantaEngine::Object::FindObjectOfType<UISideMenu>();
    // The menu type and the text are stored because the later steps start from events that carry
    // neither: DoUIMenuDrop chooses its handler by the type, and the step after it shows the text
    // again.
    m_currentMenuType = menu;
    m_currentEnumText = textKey;
    if (Ref<PopupService> popups = Popups())
        popups->ShowTutorialInstructionBox(textKey, true);
    // The tap on the menu button does not press it: the steps open the drop list.
    Point(side->get_GetMenuButton(), 0, false, 1);
    // Holds for the next cleanup only: CleanUpPreviousAction hands this false to ClearTapStep
    // after the menu tap and then sets the flag back to true.
    m_destroyTutorialBox = false;
}

// Opens the drop list from code after the tap of step 1. No step id is set here; the id changes
// when the menu's open event reaches one of the two button steps.
void OldharthEndSeqState::DoUIMenuDrop()
{
    Ref<OldharthEndSeqState> self(this);
    if (!Present<UISideMenu>(objrt::NewDelegate<UlviAction>([self](Args) { self->DoUIMenuDrop(); })))
        return;
    Ref<UISideMenu> side = VantaEngine::Object::FindObjectOfType<UISideMenu>();
    if (Ref<PopupService> popups = Popups())
        popups->DestroyTutorialArrowLayer(false);
    // The handler is added before OnMenuClicked below, so an open event raised during that call is
    // not missed. A menu type other than Achievement or Unit gets no handler.
    if (m_currentMenuType == MenuType::Achievement)
        objrt::AddHandler(UIMenuDrop::S().OnOpenMenuEvent, m_onAchievementButton);
    else if (m_currentMenuType == MenuType::Unit)
        objrt::AddHandler(UIMenuDrop::S().OnOpenMenuEvent, m_onUnitButton);
    if (Ref<UIMenuDrop> drop = side->get_GetUIMenuDropHandler(); Alive(drop))
        drop->OnMenuClicked();
}

void OldharthEndSeqState::DoIndicateAchievementButton(Args)
{
    // Removed first so that opening the menu again later does not restart this step.
    objrt::RemoveHandler(UIMenuDrop::S().OnOpenMenuEvent, m_onAchievementButton);
    Ref<UISideMenu> side = VantaEngine::Object::FindObjectOfType<UISideMenu>();
    if (!Alive(side))
        return;
    if (Ref<PopupService> popups = Popups())
        popups->ShowTutorialInstructionBox(m_currentEnumText, false);
    Point(side->get_GetAchievementButton(), 0, true, 2);
}

void OldharthEndSeqState::DoIndicateUnitButton(Args)
{
    objrt::RemoveHandler(UIMenuDrop::S().OnOpenMenuEvent, m_onUnitButton);
    Ref<UISideMenu> side = VantaEngine::Object::FindObjectOfType<UISideMenu>();
    if (!Alive(side))
        return;
    if (Ref<PopupService> popups = Popups())
    {
        popups->ShowTutorialInstructionBox(m_currentEnumText, false);
        // Uses the offset arrow, shifted by -30 on x, which Point cannot show. The tap
        // registration and the step id that Point would set are therefore repeated below.
        popups->ShowTutorialArrowOffsetLayer(side->get_GetUnitButton(), VantaEngine::Vector3(-30.0f, 0.0f, 0.0f),
                                             ArrowDirection::OPPOSITE, true);
    }
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    setAction(7);
}

void OldharthEndSeqState::DoIndicateClaimAchievementButton(Args args)
{
    Ref<OldharthEndSeqState> self(this);
    if (!Present<AchievementLayerHandler>(
            objrt::NewDelegate<UlviAction>([self, args](Args) { self->DoIndicateClaimAchievementButton(args); })))
        return;
    // Stands after the Present check, so the list event stays subscribed while the screen is still
    // awaited and is dropped once the step really runs.
    objrt::RemoveHandler(AchievementLayerHandler::S().OnAchievementListInitComplete, m_onClaimAchievement);
    Ref<AchievementLayerHandler> screen = VantaEngine::Object::FindObjectOfType<AchievementLayerHandler>();
    Ref<AchievementListHandler> list = screen->get_GetDailyAchievementList();
    // A list that is not alive gives a null row, so both cases end in the same logged return.
    Ref<GameObject> row = Alive(list) ? list->GetAchievementListItemByIndex(m_achievementItemIndex) : nullptr;
    if (!Alive(row))
    {
        Error("[OldharthEndSeqState] - Achievement List object is null");
        return;
    }
    Ref<AchievementListItem> item = row->GetComponent<AchievementListItem>();
    if (!Alive(item))
    {
        Error("[OldharthEndSeqState] - Achievement List Item is null");
        return;
    }
    // An achievement already claimed or not done: straight to the close button.
    if (!item->IsClaimButtonAvailable())
    {
        // Jumps to step 6, leaving out step 4 (the claim tap) and step 5 (the popup's OK button).
        DoAchievementCloseButton();
        return;
    }
    Point(item->get_GetClaimButton(), 1, true, 4);
}

void OldharthEndSeqState::DoIndicateAchievementPopupButton()
{
    Ref<OldharthEndSeqState> self(this);
    if (!Present<AchievementInfoPopupHandler>(
            objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateAchievementPopupButton(); })))
        return;
    Point(VantaEngine::Object::FindObjectOfType<AchievementInfoPopupHandler>()->get_GetOkButton(), 1, true, 5);
}

void OldharthEndSeqState::DoAchievementCloseButton()
{
    Ref<OldharthEndSeqState> self(this);
    if (!Present<AchievementLayerHandler>(
            objrt::NewDelegate<UlviAction>([self](Args) { self->DoAchievementCloseButton(); })))
        return;
    Point(VantaEngine::Object::FindObjectOfType<AchievementLayerHandler>()->get_GetCloseButton(), 1, true, 6);
}

void OldharthEndSeqState::onActionFin(Args)
{
    // Cleanup comes before the switch because the next step registers the same m_onActionFin; run
    // afterwards, it would clear the step just set up.
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 1: DoUIMenuDrop(); break;
    // The id stays 2 until the list reports its initialisation and
    // DoIndicateClaimAchievementButton sets 4. Remove-then-add again keeps one registration.
    case 2:
        // The tap is opening the achievements screen.
        objrt::RemoveHandler(AchievementLayerHandler::S().OnAchievementListInitComplete, m_onClaimAchievement);
        objrt::AddHandler(AchievementLayerHandler::S().OnAchievementListInitComplete, m_onClaimAchievement);
        break;
    case 4: DoIndicateAchievementPopupButton(); break;
    case 5: DoAchievementCloseButton(); break;
    // The close button of the achievement route and the unit button of the other route are the
    // last taps, so both end the state.
    case 6:
    case 7: EndState(); break;
    default: break;
    }
}

void OldharthEndSeqState::CleanUpPreviousAction()
{
    ClearTapStep(m_onActionFin, m_destroyTutorialBox);
    // True is the default for each step; a step that wants otherwise sets false after its arrow is
    // up, as DoIndicateMenuButton does.
    m_destroyTutorialBox = true;
}

void OldharthEndSeqState::CleanupEvents()
{
    if (Handlers(UIMenuDrop::S().OnOpenMenuEvent) >= 1)
    {
        objrt::RemoveHandler(UIMenuDrop::S().OnOpenMenuEvent, m_onUnitButton);
        objrt::RemoveHandler(UIMenuDrop::S().OnOpenMenuEvent, m_onAchievementButton);
    }
    if (Handlers(AchievementLayerHandler::S().OnAchievementListInitComplete) >= 1)
        objrt::RemoveHandler(AchievementLayerHandler::S().OnAchievementListInitComplete, m_onClaimAchievement);
}

void OldharthEndSeqState::EndState()
{
    // Covers a call that comes before onEnterState, since the cleanup below uses the delegates.
    EnsureHandlers();
    Warn("[OldharthEndSeqState] - EXIT" + std::to_string(Checkpoint()));
    CleanUpPreviousAction();
    CleanupEvents();
    // The service's coroutines are stopped before ExitOldharthState asks for the next sequence. In
    // the reverse order, waits that sequence had already started on the service could be stopped
    // too.
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->StopAllCoroutines();
    TutorialSeqState::EndState();
    ExitOldharthState();
}

void OldharthEndSeqState::ExitOldharthState()
{
    TutorialService::ShowArrowInMainScreen();
    // Checkpoint 5 is finished here, while the others stay in their checkpoint and move on: 6 to
    // sequence 3, 7 and 9 to sequence 2.
    switch (Checkpoint())
    {
    case 5: m_tutorialState->compCheckPoint(); break;
    case 6: m_tutorialState->ChangeSeq(3); break;
    case 7:
    case 9: m_tutorialState->ChangeSeq(2); break;
    default: break;
    }
}

void OldharthEndSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    // Id 8 has no case in onActionFin, so a late tap starts no further step.
    setAction(8);
}
}

using namespace objrt::attrs;

// Names and numbers repeat the MenuType enum in the header, so a change there has to be made here
// as well.
OBJRT_REGISTER(game::MenuType, "", "MenuType")
{
    c.Enum({{"Default", 0}, {"Achievement", 1}, {"Unit", 2}, {"Storage", 3}});
}

OBJRT_REGISTER(game::OldharthEndSeqState, "", "OldharthEndSeqState")
{
    using T = game::OldharthEndSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    // The Private flags belong to this registration only; in the C++ class these fields are
    // public.
    c.Field("m_achievementItemIndex", &T::m_achievementItemIndex, Private);
    c.Field("m_currentMenuType", &T::m_currentMenuType, Private);
    c.Field("m_destroyTutorialBox", &T::m_destroyTutorialBox, Private);
    c.Field("m_currentEnumText", &T::m_currentEnumText, Private);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onSceneLoadFinished", &T::m_onSceneLoadFinished, Private);
    c.Field("m_onAchievementButton", &T::m_onAchievementButton, Private);
    c.Field("m_onUnitButton", &T::m_onUnitButton, Private);
    c.Field("m_onClaimAchievement", &T::m_onClaimAchievement, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("OnSceneLoadFinished", &T::OnSceneLoadFinished, Public);
    c.Method("EnterOldharthState", &T::EnterOldharthState, Public);
    c.Method("ExitOldharthState", &T::ExitOldharthState, Public);
    c.Method("AddUnitsToPlayerInventory", &T::AddUnitsToPlayerInventory, Public | Static);
    c.Method("DoIndicateAchievementButton", &T::DoIndicateAchievementButton, Public);
    c.Method("DoIndicateUnitButton", &T::DoIndicateUnitButton, Public);
    c.Method("DoIndicateClaimAchievementButton", &T::DoIndicateClaimAchievementButton, Public);
}
