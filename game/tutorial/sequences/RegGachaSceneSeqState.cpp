/*
 * Guides the player through one regular summon on the gacha screen and then completes the
 * checkpoint. Touch is off from entry until the scene has loaded; after that each step shows an
 * arrow and waits for a tap. onActionFin moves on by step id: 2 is the gacha list, 4 the summon
 * popup, 6 the result's OK button. Between 4 and 6 the sequence waits for the summon animation's
 * finish event instead of a tap. onExitState drops the registrations, whichever step was reached.
 */
#include "game/tutorial/sequences/RegGachaSceneSeqState.h"

#include "game/data/records/GachaRecords.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/gacha/GachaSummonPopup.h"
#include "game/screens/gacha/GachaTypeMenu.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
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

// Walks the list's created items and puts an arrow on each row whose single gacha has the given
// id, returning the number of arrows. With id 1 and premium false, as DoIndicateRegularButton
// passes, the rows with id 1 get the arrow on their honor free button. A list that is not alive,
// or no popup service, gives 0.
int32_t PointAtGachaItems(const Ref<GachaTypeMenuListHandler>& list, int32_t gachaDataId, bool premium,
                          const char* instruction, const Ref<UlviAction>& onTap)
{
    Ref<PopupService> popups = Popups();
    Ref<ListRecycling::Items> items = Alive(list) ? list->get_createditmes() : nullptr;
    int32_t shown = 0;
    for (int32_t i = 0; items && popups && i < items->get_Count(); ++i)
    {
        Ref<GameObject> item = items->get_Item(i);
        Ref<GachaTypeMenuListItem> row = Alive(item) ? item->GetComponent<GachaTypeMenuListItem>() : nullptr;
        Ref<GachaToken> token = Alive(row) ? row->get_getGachaToken() : nullptr;
        Ref<Gacha> single = token ? token->get_getSingleGacha() : nullptr;
        // Rows without a token or a single gacha are passed over like rows with another id.
        if (!single || single->get_GachaDataID() != gachaDataId)
            continue;
        popups->ShowTutorialInstructionBox(Text(instruction), true);
        popups->ShowTutorialArrowLayer(premium ? row->get_GetTutorialPremiumFreeButton()
                                               : row->get_GetTutorialHonorFreeButton(),
                                       ArrowDirection::DEFAULT, true);
        ++shown;
    }
    // One registration whatever the number of arrows: a tap on any of them ends the
    // step once.
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, onTap);
    // With no arrow shown, onTap stays unregistered, so a tap elsewhere cannot end a step that
    // points at nothing.
    if (shown > 0)
        objrt::AddHandler(ProjectCollisionBox::S().OnClicked, onTap);
    return shown;
}

void RegGachaSceneSeqState::EnsureHandlers()
{
    // The three delegates are created together, so the first one tells whether all exist.
    if (m_onActionFin)
        return;
    Ref<RegGachaSceneSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &RegGachaSceneSeqState::onActionFin);
    m_onScreenLoaded = objrt::NewDelegate<UlviAction>(self, &RegGachaSceneSeqState::OnGachaScreenLoaded);
    m_onFinishGacha = objrt::NewDelegate<UlviAction>(self, &RegGachaSceneSeqState::OnFinishGacha);
}

void RegGachaSceneSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    Warn("RegGachaSceneSeqState - REG GACHA");
    // Taps are blocked while the gacha scene loads; OnGachaScreenLoaded turns them on again, so
    // the load event has to come after this entry.
    TutorialService::EnableTouch(false);
    SceneService::remove_OnPostSceneLoaded(m_onScreenLoaded);
    SceneService::add_OnPostSceneLoaded(m_onScreenLoaded);
}

void RegGachaSceneSeqState::OnGachaScreenLoaded(Args)
{
    // Only the first load after entry counts; a later one must not start the sequence again from
    // its first step.
    SceneService::remove_OnPostSceneLoaded(m_onScreenLoaded);
    TutorialService::EnableTouch(true);
    DoIndicateRegularButton();
}

void RegGachaSceneSeqState::DoIndicateRegularButton()
{
    Ref<RegGachaSceneSeqState> self(this);
    // With no live list yet, FindOrWait takes the delegate that calls this method again, and the
    // null result ends this pass before any arrow or id is set.
    Ref<GachaTypeMenuListHandler> list =
        FindOrWait<GachaTypeMenuListHandler>(WaitStart::Task, objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateRegularButton(); }));
    if (!list)
        return;
    PointAtGachaItems(list, 1, false, "INDICATE_REGULAR_SUMMON_INSTRUCTION_TEXT", m_onActionFin);
    setAction(2);
}

void RegGachaSceneSeqState::DoIndicateSummonFreeButton()
{
    Ref<RegGachaSceneSeqState> self(this);
    Ref<GachaSummonPopup> popup =
        FindOrWait<GachaSummonPopup>(WaitStart::Task, objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateSummonFreeButton(); }));
    if (!popup)
        return;
    Ref<GameObject> button = popup->get_GetSummonButtonForTutorial();
    if (!Alive(button))
    {
        // No arrow over nothing: the step waits with the error logged.
        D::Error(Text("[TUTORIAL] - RegGachaSceneSeqState summon button is null, please retry!"), true);
    }
    else
    {
        if (Ref<PopupService> popups = Popups())
            popups->ShowTutorialArrowLayer(button, ArrowDirection::SLANT_SLIGHTLY, true);
        // The tap handler is registered only when there is a button to point at, and removed first
        // so that it is there once.
        objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
        objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    }
    setAction(4);
}

void RegGachaSceneSeqState::DoIndicateWaitForGacha()
{
    // Without a live result screen, a wait is started on the service and calls this method again
    // from the top. The finish event is therefore subscribed only once that screen exists.
    if (!Alive(VantaEngine::Object::FindObjectOfType<GachaUnitDetailHandler>()))
    {
        Ref<RegGachaSceneSeqState> self(this);
        StartOnService(DoWaitTillFindSelectedType<GachaUnitDetailHandler>(
            objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateWaitForGacha(); })));
        return;
    }
    // No step id is set during the animation: 4 stays current until DoIndicateNextButton sets 6.
    // The tap handler is not registered here either, so the animation's event is what moves the
    // sequence on.
    objrt::RemoveHandler(GachaUnitDetailHandler::S().OnTutorialGachaAnimationFinished, m_onFinishGacha);
    objrt::AddHandler(GachaUnitDetailHandler::S().OnTutorialGachaAnimationFinished, m_onFinishGacha);
}

void RegGachaSceneSeqState::OnFinishGacha(Args)
{
    // Dropped at the first event, so another finished animation does not point at the OK button
    // again.
    objrt::RemoveHandler(GachaUnitDetailHandler::S().OnTutorialGachaAnimationFinished, m_onFinishGacha);
    DoIndicateNextButton();
}

void RegGachaSceneSeqState::DoIndicateNextButton()
{
    Ref<GachaUnitDetailHandler> result = VantaEngine::Object::FindObjectOfType<GachaUnitDetailHandler>();
    if (Alive(result))
        if (Ref<PopupService> popups = Popups())
            popups->ShowTutorialArrowLayer(result->get_getOkBtn(), ArrowDirection::SLANT_SLIGHTLY, true);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    setAction(6);
}

void RegGachaSceneSeqState::onActionFin(Args)
{
    // Clears the finished tap first, since the steps below register the same delegate anew.
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 2: DoIndicateSummonFreeButton(); break;
    case 4: DoIndicateWaitForGacha(); break;
    case 6:
        // The popup service's blocking object is switched off before the checkpoint is completed;
        // the step still ends when there is no service or no such object.
        if (Ref<PopupService> popups = Popups())
            if (Ref<GameObject> blocking = popups->get_Blocking())
                blocking->SetActive(false);
        EndState();
        break;
    default: break;
    }
}

void RegGachaSceneSeqState::CleanUpPreviousAction()
{
    ClearTapStep(m_onActionFin, true);
}

void RegGachaSceneSeqState::EndState()
{
    Warn("End Gacha Scene Seq State!");
    // Only reports the completion. The handlers and coroutines are left to onExitState.
    m_tutorialState->compCheckPoint();
}

void RegGachaSceneSeqState::onExitState()
{
    // Id 7 matches no case in onActionFin, so a tap arriving during the exit starts nothing.
    setAction(7);
    CleanUpPreviousAction();
    // The state can be left while it still waits for the scene or for the animation, so both
    // events are unsubscribed here whatever the step. Otherwise they would call into a sequence
    // that is over.
    SceneService::remove_OnPostSceneLoaded(m_onScreenLoaded);
    objrt::RemoveHandler(GachaUnitDetailHandler::S().OnTutorialGachaAnimationFinished, m_onFinishGacha);
    // Ends a wait for the result screen that is still running on the service, which would
    // otherwise call DoIndicateWaitForGacha after the exit.
    if (Ref<TutorialService> service = TutorialService::Registered())
        service->StopAllCoroutines();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::RegGachaSceneSeqState, "", "RegGachaSceneSeqState")
{
    using T = game::RegGachaSceneSeqState;
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onScreenLoaded", &T::m_onScreenLoaded, Private);
    c.Field("m_onFinishGacha", &T::m_onFinishGacha, Private);
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    // Of the event targets, these two are registered as private while onActionFin is public and
    // virtual; the DoIndicate steps are not registered.
    c.Method("OnGachaScreenLoaded", &T::OnGachaScreenLoaded, Private);
    c.Method("OnFinishGacha", &T::OnFinishGacha, Private);
}
