/*
 * Walks the player through the gem converter as a chain of steps, with m_currentID naming the step
 * whose end is awaited. Showing a step hooks m_onActionFin to the event that will end it and sets
 * its id; when the event fires, onActionFin() clears that step and picks the next from the id.
 * Entry waits for the main scene if another scene is open. The last step opens the conversion
 * popup and calls EndState(), which completes the checkpoint.
 */
#include "game/tutorial/sequences/GemConverterSeqState.h"

#include "game/screens/home/StatusLayerHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/LessonSteps.h"
#include "game/ui/SceneService.h"

namespace game
{
using objrt::Ref;

// Both delegates are made once and kept, so adding and removing use the same objects.
// m_onActionFin stands for the pair in the test.
void GemConverterSeqState::EnsureHandlers()
{
    if (m_onActionFin)
        return;
    Ref<GemConverterSeqState> self(this);
    m_onActionFin = objrt::NewDelegate<UlviAction>(self, &GemConverterSeqState::onActionFin);
    m_onMainSceneLoaded = objrt::NewDelegate<UlviAction>(self, &GemConverterSeqState::OnMainSceneLoadFinished);
}

void GemConverterSeqState::onEnterState()
{
    // Stays -1 without a service or checkpoint. That counts as non-zero below, so the trigger's
    // closing story comes first.
    int32_t previous = -1;
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        if (Ref<TutorialCPstate> current = service->get_getCurrTutoCP())
            previous = current->get_getPrevSeqID();
    D::Warn(System::String::NewUtf8("[GemConverterSeqState] - Enter gem converter Seq"), false);
    TutorialSeqState::onEnterState();
    EnsureHandlers();
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    // When the scene has to load first, OnMainSceneLoadFinished() starts at the introduction
    // whatever the previous sequence was.
    if (!Alive(scenes) || !scenes->IsMainScene())
    {
        lesson::Listen(SceneService::S().OnPostSceneLoaded, m_onMainSceneLoaded);
        return;
    }
    TutorialService::HideArrowInMainScreen();
    if (previous != 0)
        ExplainGemConverterBattleRewardIntro();
    else
        ExplainGemConverterIntro();
}

void GemConverterSeqState::OnMainSceneLoadFinished(Args)
{
    // Taken off at once, or each later scene load would start the introduction again.
    objrt::RemoveHandler(SceneService::S().OnPostSceneLoaded, m_onMainSceneLoaded);
    TutorialService::HideArrowInMainScreen();
    ExplainGemConverterIntro();
}

void GemConverterSeqState::ExplainGemConverterBattleRewardIntro()
{
    lesson::Story(*this, m_onActionFin, "GEM_CONVERTER_TRIGGER_COMPLETE_STORY_TEXT", 1);
}

void GemConverterSeqState::ExplainGemConverterIntro()
{
    lesson::Story(*this, m_onActionFin, "GEM_CONVERTER_INTRO_TUTORIAL_TEXT", 0, "NPC_MERCHANT");
}

// Leaves the id at 0 while the status layer is absent; the wait calls this method again, and only
// then does the arrow set id 2.
void GemConverterSeqState::IndicateGemConverterButton()
{
    Ref<GemConverterSeqState> self(this);
    Ref<StatusLayerHandler> status = lesson::FindOrWait<StatusLayerHandler>(
        lesson::WaitStart::ServiceCoroutine,
        objrt::NewDelegate<UlviAction>([self](Args) { self->IndicateGemConverterButton(); }));
    if (!status)
        return;
    lesson::PointAt(*this, m_onActionFin, status->get_GetGoldConverterButton(), lesson::Pointer::At(0, 2));
}

// A run after the battle reward goes 1, 0, 2 and then ends; a run with previous sequence 0 starts
// at 0.
void GemConverterSeqState::onActionFin(Args)
{
    CleanUpPreviousAction();
    switch (m_currentID)
    {
    case 0: IndicateGemConverterButton(); break;
    case 1: ExplainGemConverterIntro(); break;
    case 2:
        // Without a popup service the popup is skipped, but the lesson still ends.
        if (Ref<PopupService> popups = Popups())
            popups->ShowConvertGoldPopup();
        EndState();
        break;
    default: break;
    }
}

void GemConverterSeqState::CleanUpPreviousAction()
{
    lesson::CleanUp(m_onActionFin, lesson::CountRule::AtLeastOne, true, false);
}

void GemConverterSeqState::EndState()
{
    TutorialSeqState::EndState();
    TutorialService::ShowArrowInMainScreen();
    // Waits are stopped before the checkpoint completes, so the stop cannot hit coroutines begun
    // by what follows.
    if (Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>())
        service->StopAllCoroutines();
    m_tutorialState->compCheckPoint();
}

void GemConverterSeqState::onExitState()
{
    TutorialSeqState::onExitState();
    // onActionFin() has no case for 4, so a late event starts no further step.
    setAction(4);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GemConverterSeqState, "", "GemConverterSeqState")
{
    using T = game::GemConverterSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Field("m_onMainSceneLoaded", &T::m_onMainSceneLoaded, Private);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("OnMainSceneLoadFinished", &T::OnMainSceneLoadFinished, Public);
}
