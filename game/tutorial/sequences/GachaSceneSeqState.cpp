/*
 * Leads the player through a summon by chaining events: each prompt subscribes m_onActionFin, and
 * onActionFin uses m_currentID to choose what follows. The ids run 1, 2, 3, 5, with 6 set on exit.
 * Between prompts the chain waits for a scene load, a server reply, a screen object or the end of
 * an animation, and each of these calls back into the next method. Handlers sit on static events,
 * so they are removed as the chain moves on.
 */
#include "game/tutorial/sequences/GachaSceneSeqState.h"

#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/gacha/GachaSummonPopup.h"
#include "game/screens/gacha/GachaTypeMenu.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/RegGachaSceneSeqState.h"
#include "game/tutorial/sequences/SequenceSupport.h"
#include "game/ui/ProjectCollisionBox.h"
#include "game/ui/SceneService.h"

namespace game
{
using namespace sequence_detail;
using objrt::Ref;
using VantaEngine::GameObject;

// The five delegates are made together, so testing the first stands for all of them. Keeping them
// lets later calls remove exactly what was added.
void GachaSceneSeqState::EnsureHandlers()
{
    if (m_onActionFin)
        return;
    Ref<GachaSceneSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &GachaSceneSeqState::onActionFin);
    m_onScreenLoaded = objrt::NewDelegate<UlviAction>(self, &GachaSceneSeqState::OnGachaScreenLoaded);
    m_onClaimSuccess = objrt::NewDelegate<UlviAction>(self, &GachaSceneSeqState::OnGemClaimSuccess);
    m_onClaimFail = objrt::NewDelegate<UlviAction>(self, &GachaSceneSeqState::OnGemClaimFail);
    m_onFinishGacha = objrt::NewDelegate<UlviAction>(self, &GachaSceneSeqState::OnFinishGacha);
}

void GachaSceneSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    Warn("[GachaSceneSeqState]");
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    // On the main scene the summoning screen is still to be loaded, so the intro waits for the
    // load event. On another scene, or without a scene service, it starts right away.
    if (!scenes || !scenes->IsMainScene())
    {
        ExplainPremiumGachaIntro();
        return;
    }
    // Touch stays off until OnGachaScreenLoaded turns it on again, so the player cannot interrupt
    // the scene change.
    TutorialService::EnableTouch(false);
    SceneService::remove_OnPostSceneLoaded(m_onScreenLoaded);
    SceneService::add_OnPostSceneLoaded(m_onScreenLoaded);
}

void GachaSceneSeqState::OnGachaScreenLoaded(Args)
{
    SceneService::remove_OnPostSceneLoaded(m_onScreenLoaded);
    TutorialService::EnableTouch(true);
    ExplainPremiumGachaIntro();
}

// Reached directly from onEnterState or after the scene load. Closing the dialogue calls
// onActionFin with id 1, which goes on to the gem claim.
void GachaSceneSeqState::ExplainPremiumGachaIntro()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowStoryTellingLayer(Text("NPC_0002"), Text("EXPLAIN_PREMIUM_GACHA_TUTORIAL_TEXT"), true);
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::AddHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    setAction(1);
}

void GachaSceneSeqState::ClaimGemData()
{
    // The screen object may not exist yet. In that case the method hands itself over as the
    // callback of a waiting coroutine and starts again from the top once the object is found. The
    // lambda's Ref keeps this state alive in the meantime.
    if (!Alive(VantaEngine::Object::FindObjectOfType<GachaScreenSceneHandler>()))
    {
        Ref<GachaSceneSeqState> self(this);
        StartOnService(DoWaitTillFindSelectedType<GachaScreenSceneHandler>(
            objrt::NewDelegate<UlviAction>([self](Args) { self->ClaimGemData(); })));
        return;
    }
    TutorialService::EnableTouch(false);
    // Both outcomes are subscribed before the request goes out, so a quick reply is not missed.
    // Touch stays off until one of the two handlers turns it on again.
    objrt::RemoveHandler(GachaScreenSceneHandler::S().OnTutorialGemClaimSuccessEvent, m_onClaimSuccess);
    objrt::AddHandler(GachaScreenSceneHandler::S().OnTutorialGemClaimSuccessEvent, m_onClaimSuccess);
    objrt::RemoveHandler(GachaScreenSceneHandler::S().OnTutorialGemClaimFailEvent, m_onClaimFail);
    objrt::AddHandler(GachaScreenSceneHandler::S().OnTutorialGemClaimFailEvent, m_onClaimFail);
    GachaScreenSceneHandler::ClaimGemFromServer();
}

void GachaSceneSeqState::OnGemClaimSuccess(Args)
{
    objrt::RemoveHandler(GachaScreenSceneHandler::S().OnTutorialGemClaimSuccessEvent, m_onClaimSuccess);
    TutorialService::EnableTouch(true);
    DoIndicatePremiumButton();
}

// A failed claim continues just like a successful one, so the tutorial does not stop at the
// server's answer.
void GachaSceneSeqState::OnGemClaimFail(Args)
{
    objrt::RemoveHandler(GachaScreenSceneHandler::S().OnTutorialGemClaimFailEvent, m_onClaimFail);
    TutorialService::EnableTouch(true);
    DoIndicatePremiumButton();
}

void GachaSceneSeqState::DoIndicatePremiumButton()
{
    Ref<GachaSceneSeqState> self(this);
    // A null list ends this call, and the callback given to FindOrWait runs the method again
    // later. The id stays 1 until the arrow has been placed.
    Ref<GachaTypeMenuListHandler> list =
        FindOrWait<GachaTypeMenuListHandler>(WaitStart::Task, objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicatePremiumButton(); }));
    if (!list)
        return;
    PointAtGachaItems(list, 2, true, "INDICATE_PREMIUM_SUMMON_INSTRUCTION_TEXT", m_onActionFin);
    setAction(2);
}

void GachaSceneSeqState::DoIndicateSummonFreeButton()
{
    Ref<GachaSceneSeqState> self(this);
    // Uses the same retry as DoIndicatePremiumButton, here because the popup opens only after the
    // player's tap on the previous button.
    Ref<GachaSummonPopup> popup =
        FindOrWait<GachaSummonPopup>(WaitStart::Task, objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateSummonFreeButton(); }));
    if (!popup)
        return;
    Ref<GameObject> button = popup->get_GetSummonButtonForTutorial();
    if (!Alive(button))
    {
        D::Error(Text("[TUTORIAL] - GachaSceneSeqState summon button is null, please retry!"), false);
    }
    else
    {
        if (Ref<PopupService> popups = Popups())
            popups->ShowTutorialArrowLayer(button, ArrowDirection::SLANT_SLIGHTLY, true);
        objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
        objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    }
    setAction(3);
}

// Sets no id: m_currentID stays 3 while the animation plays. The tap handler was cleared before
// this call, so the chain goes on only through OnFinishGacha.
void GachaSceneSeqState::DoIndicateWaitForGacha()
{
    if (!Alive(VantaEngine::Object::FindObjectOfType<GachaUnitDetailHandler>()))
    {
        Ref<GachaSceneSeqState> self(this);
        StartOnService(DoWaitTillFindSelectedType<GachaUnitDetailHandler>(
            objrt::NewDelegate<UlviAction>([self](Args) { self->DoIndicateWaitForGacha(); })));
        return;
    }
    objrt::RemoveHandler(GachaUnitDetailHandler::S().OnTutorialGachaAnimationFinished, m_onFinishGacha);
    objrt::AddHandler(GachaUnitDetailHandler::S().OnTutorialGachaAnimationFinished, m_onFinishGacha);
}

void GachaSceneSeqState::OnFinishGacha(Args)
{
    // The event is static and would fire again for a later summon, so the handler comes off at its
    // first call.
    objrt::RemoveHandler(GachaUnitDetailHandler::S().OnTutorialGachaAnimationFinished, m_onFinishGacha);
    DoIndicateNextButton();
}

void GachaSceneSeqState::DoIndicateNextButton()
{
    Ref<GachaUnitDetailHandler> result = VantaEngine::Object::FindObjectOfType<GachaUnitDetailHandler>();
    if (Alive(result))
        if (Ref<PopupService> popups = Popups())
            popups->ShowTutorialArrowLayer(result->get_getOkBtn(), ArrowDirection::SLANT_SLIGHTLY, true);
    objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    objrt::AddHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    // Goes from 3 straight to 5, as no step uses 4. The tap on the OK button then reaches the
    // closing case of onActionFin.
    setAction(5);
}

void GachaSceneSeqState::onActionFin(Args)
{
    // Must run before the switch: the next step may subscribe the same m_onActionFin delegate
    // within this call, and a cleanup made afterwards would take that new registration off again.
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 1: ClaimGemData(); break;
    case 2: DoIndicateSummonFreeButton(); break;
    case 3: DoIndicateWaitForGacha(); break;
    case 5:
        // The blocking layer is hidden before the checkpoint completes, so it does not stay over
        // the screen the player goes on with.
        if (Ref<PopupService> popups = Popups())
            if (Ref<GameObject> blocking = popups->get_Blocking())
                blocking->SetActive(false);
        EndState();
        break;
    default: break;
    }
}

void GachaSceneSeqState::CleanUpPreviousAction()
{
    ClearTapStep(m_onActionFin, true);
}

// Completes the checkpoint held in m_tutorialState, which must be set by then, as it is used
// without a check.
void GachaSceneSeqState::EndState()
{
    Warn("End Gacha Scene Seq State!");
    m_tutorialState->compCheckPoint();
}

void GachaSceneSeqState::onExitState()
{
    // onActionFin has no case for 6, so an event that still arrives after the exit starts no
    // further step.
    setAction(6);
    CleanUpPreviousAction();
    SceneService::remove_OnPostSceneLoaded(m_onScreenLoaded);
    objrt::RemoveHandler(GachaUnitDetailHandler::S().OnTutorialGachaAnimationFinished, m_onFinishGacha);
    if (Ref<TutorialService> service = TutorialService::Registered())
        service->StopAllCoroutines();
}
}

using namespace objrt::attrs;

// Lists the overrides and the methods bound as delegates by member pointer. The DoIndicate methods
// and ClaimGemData are reached by direct calls or lambdas and are not listed.
OBJRT_REGISTER(game::GachaSceneSeqState, "", "GachaSceneSeqState")
{
    using T = game::GachaSceneSeqState;
    c.Field("isUnitClaimed", &T::isUnitClaimed, Public);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onScreenLoaded", &T::m_onScreenLoaded, Private);
    c.Field("m_onClaimSuccess", &T::m_onClaimSuccess, Private);
    c.Field("m_onClaimFail", &T::m_onClaimFail, Private);
    c.Field("m_onFinishGacha", &T::m_onFinishGacha, Private);
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("OnGachaScreenLoaded", &T::OnGachaScreenLoaded, Private);
    c.Method("OnGemClaimSuccess", &T::OnGemClaimSuccess, Private);
    c.Method("OnGemClaimFail", &T::OnGemClaimFail, Private);
    c.Method("OnFinishGacha", &T::OnFinishGacha, Private);
}
