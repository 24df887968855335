/*
 * Runs the lesson as a chain of steps, each handing m_onActionFin to a lesson helper; when it
 * fires, onActionFin cleans up and picks the next step from m_currentID. Entry goes either
 * straight on or through m_onMainSceneLoaded when the main scene is not up yet, and the second
 * step waits on m_onVortexSceneLoaded in the same way. The three delegates are built on entry and
 * kept as fields for the whole lesson. EndState closes the chain by completing the checkpoint.
 */
#include "game/tutorial/sequences/VortexSeqState.h"

#include "game/screens/home/MainScreenSceneHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/LessonSteps.h"
#include "game/ui/SceneService.h"

namespace game
{
using objrt::Ref;

// Builds the delegates once, with m_onActionFin standing for all three. Subscribing and
// RemoveHandler must use the same objects, so entering again keeps the existing ones.
void VortexSeqState::EnsureHandlers()
{
    if (m_onActionFin)
        return;
    Ref<VortexSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &VortexSeqState::onActionFin);
    m_onMainSceneLoaded = objrt::NewDelegate<UlviAction>(self, &VortexSeqState::OnMainSceneLoadFinished);
    m_onVortexSceneLoaded = objrt::NewDelegate<UlviAction>(self, &VortexSeqState::OnVortexSceneLoadFinished);
}

void VortexSeqState::onEnterState()
{
    // Stays -1 without a service or current checkpoint, which counts as "not 0" below and so leads
    // to the trigger story.
    int32_t previous = -1;
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        if (Ref<TutorialCPstate> current = service->get_getCurrTutoCP())
            previous = current->get_getPrevSeqID();
    D::Warn(System::String::NewUtf8("[VortexSeqState] - Enter Vortex Seq"), false);
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    // On this path the story is left out whatever previous holds: OnMainSceneLoadFinished goes
    // directly to the button.
    if (!Alive(scenes) || !scenes->IsMainScene())
    {
        lesson::Listen(SceneService::S().OnPostSceneLoaded, m_onMainSceneLoaded);
        return;
    }
    TutorialService::HideArrowInMainScreen();
    // With 0 the arrow comes at once; with -1 or 3, say, the story plays first and case 0 of
    // onActionFin then leads to the button.
    if (previous == 0)
        IndicateVortexButton();
    else
        ExplainVortexBattleReward();
}

void VortexSeqState::OnMainSceneLoadFinished(Args)
{
    // One-shot: left subscribed, it would point at the button again after a later scene load.
    objrt::RemoveHandler(SceneService::S().OnPostSceneLoaded, m_onMainSceneLoaded);
    TutorialService::HideArrowInMainScreen();
    IndicateVortexButton();
}

void VortexSeqState::ExplainVortexBattleReward()
{
    lesson::Story(*this, m_onActionFin, "VORTEX_TRIGGER_COMPLETE_STORY_TEXT", 0);
}

void VortexSeqState::IndicateVortexButton()
{
    Ref<VortexSeqState> self(this);
    // While there is no home handler this yields null and the method returns; the delegate calls
    // the method again later, so nothing before this point may depend on running once.
    Ref<MainScreenSceneHandler> home = lesson::FindOrWait<MainScreenSceneHandler>(
        lesson::WaitStart::ServiceCoroutine,
        objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateVortexButton(); }));
    if (!home)
        return;
    lesson::PointAt(*this, m_onActionFin, home->get_GetVortexButton(),
                    lesson::Pointer::At(2, 1).Box("INDICATE_VORTEX_BUTTON_INSTRUCTION_TEXT"));
}

void VortexSeqState::ExplainVortexIntro()
{
    lesson::Story(*this, m_onActionFin, "VORTEX_INTRO_TUTORIAL_TEXT", 2);
}

void VortexSeqState::OnVortexSceneLoadFinished(Args)
{
    objrt::RemoveHandler(SceneService::S().OnPostSceneLoaded, m_onVortexSceneLoaded);
    ExplainVortexIntro();
}

void VortexSeqState::onActionFin(Args)
{
    // Must come before the switch, whose steps hand out the same m_onActionFin again.
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 0: IndicateVortexButton(); break;
    // Starts no story itself: the introduction follows from OnVortexSceneLoadFinished.
    case 1:
        if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>(); Alive(scenes))
            scenes->EnterVortexScene(false);
        lesson::Listen(SceneService::S().OnPostSceneLoaded, m_onVortexSceneLoaded);
        break;
    case 2: EndState(); break;
    default: break;
    }
}

void VortexSeqState::CleanUpPreviousAction()
{
    lesson::CleanUp(m_onActionFin, lesson::CountRule::AtLeastOne, true, false);
}

void VortexSeqState::EndState()
{
    TutorialSeqState::EndState();
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->StopAllCoroutines();
    TutorialService::ShowArrowInMainScreen();
    // Comes last, after the service's coroutines are stopped and the arrow hidden on entry is
    // shown again.
    m_tutorialState->compCheckPoint();
}

void VortexSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    setAction(3);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::VortexSeqState, "", "VortexSeqState")
{
    using T = game::VortexSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onMainSceneLoaded", &T::m_onMainSceneLoaded, Private);
    c.Field("m_onVortexSceneLoaded", &T::m_onVortexSceneLoaded, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("OnMainSceneLoadFinished", &T::OnMainSceneLoadFinished, Public);
    c.Method("OnVortexSceneLoadFinished", &T::OnVortexSceneLoadFinished, Public);
}
