/*
 * Leads the player from the home screen into the arena and through its introduction. Entry picks
 * the first step from the loaded scene and the checkpoint's previous sequence. Each step hands
 * m_onActionFin to a lesson helper, and onActionFin uses m_currentID to choose what follows: 1
 * leads to the arrow, 0 to the arena scene, 2 to the end. Scene loads come back through two
 * further delegates.
 */
#include "game/tutorial/sequences/ArenaSeqState.h"

#include "game/screens/home/MainScreenSceneHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/LessonSteps.h"
#include "game/ui/SceneService.h"

namespace game
{
using objrt::Ref;

void ArenaSeqState::EnsureHandlers()
{
    // The first delegate stands for all three. They are made once and kept, so the object given to
    // RemoveHandler is the one that was added.
    if (m_onActionFin)
        return;
    Ref<ArenaSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &ArenaSeqState::onActionFin);
    m_onMainSceneLoaded = objrt::NewDelegate<UlviAction>(self, &ArenaSeqState::OnMainSceneLoadFinished);
    m_onArenaSceneLoaded = objrt::NewDelegate<UlviAction>(self, &ArenaSeqState::OnArenaSceneLoadFinished);
}

void ArenaSeqState::onEnterState()
{
    // Stays -1 when there is no service, checkpoint or sequence machine. As -1 differs from 0, the
    // closing story is then told before the arrow; a previous sequence of 0 goes straight to the
    // arrow.
    int32_t previous = -1;
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        if (Ref<TutorialCPstate> current = service->get_getCurrTutoCP())
            previous = current->get_getPrevSeqID();
    D::Warn(System::String::NewUtf8("[ArenaSeqState] - Enter Arena Seq"), false);
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    if (!Alive(scenes) || !scenes->IsMainScene())
    {
        lesson::Listen(SceneService::S().OnPostSceneLoaded, m_onMainSceneLoaded);
        return;
    }
    if (previous != 0)
        ExplainBattleRewardArenaIntro();
    else
        IndicateArenaButton();
}

void ArenaSeqState::OnMainSceneLoadFinished(Args)
{
    // Dropped on the first load, or every later scene change would bring the arrow back.
    objrt::RemoveHandler(SceneService::S().OnPostSceneLoaded, m_onMainSceneLoaded);
    IndicateArenaButton();
}

void ArenaSeqState::ExplainBattleRewardArenaIntro()
{
    lesson::Story(*this, m_onActionFin, "ARENA_TRIGGER_COMPLETE_STORY_TEXT", 1);
}

void ArenaSeqState::IndicateArenaButton()
{
    Ref<ArenaSeqState> self(this);
    Ref<MainScreenSceneHandler> home = lesson::FindOrWait<MainScreenSceneHandler>(
        lesson::WaitStart::ServiceCoroutine,
        objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateArenaButton(); }));
    // Null means the home handler is not there yet. The callback above runs this method again
    // later, so nothing may be shown now.
    if (!home)
        return;
    lesson::PointAt(*this, m_onActionFin, home->get_GetArenaButton(),
                    lesson::Pointer::At(2, 0).Box("INDICATE_ARENA_BUTTON_INSTRUCTION_TEXT"));
}

void ArenaSeqState::OnArenaSceneLoadFinished(Args)
{
    objrt::RemoveHandler(SceneService::S().OnPostSceneLoaded, m_onArenaSceneLoaded);
    ExplainArenaIntro();
}

void ArenaSeqState::ExplainArenaIntro()
{
    lesson::Story(*this, m_onActionFin, "ARENA_INTRO_TUTORIAL_TEXT", 2, "NPC_ARENA");
}

void ArenaSeqState::onActionFin(Args)
{
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 0:
        if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>(); Alive(scenes))
            scenes->EnterPVPArenaScene(false);
        lesson::Listen(SceneService::S().OnPostSceneLoaded, m_onArenaSceneLoaded);
        break;
    case 1: IndicateArenaButton(); break;
    case 2: EndState(); break;
    default: break;
    }
}

void ArenaSeqState::CleanUpPreviousAction()
{
    lesson::CleanUp(m_onActionFin, lesson::CountRule::AtLeastOne, true, false);
}

void ArenaSeqState::EndState()
{
    TutorialSeqState::EndState();
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->StopAllCoroutines();
    // Comes last because completing the checkpoint ends the owning state and may move the machines
    // on.
    m_tutorialState->compCheckPoint();
}

void ArenaSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    // No case of onActionFin matches 3, so a late callback does no more than clean up.
    setAction(3);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ArenaSeqState, "", "ArenaSeqState")
{
    using T = game::ArenaSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onMainSceneLoaded", &T::m_onMainSceneLoaded, Private);
    c.Field("m_onArenaSceneLoaded", &T::m_onArenaSceneLoaded, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("OnMainSceneLoadFinished", &T::OnMainSceneLoadFinished, Public);
    c.Method("OnArenaSceneLoadFinished", &T::OnArenaSceneLoadFinished, Public);
}
