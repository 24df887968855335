/*
 * Plays the wake-up as coroutines on the tutorial service and then hands over to event callbacks.
 * The fade-out leads to the black layer's two texts and a story line; the story's end reaches
 * onActionFin, which requests the main screen, and the scene event reaches OnSceneLoaded, which
 * ends the sequence. Both delegates have to exist before DoEnterScene, because the later steps
 * subscribe with them. The action id set in DoWakeupPopup ties the halves together: the story
 * coroutine waits on it and onActionFin checks it.
 */
#include "game/tutorial/sequences/SelectCharacterSeqState.h"

#include "game/tutorial/BlackTutorialLayerHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "game/tutorial/sequences/SequenceSupport.h"
#include "game/ui/Extensions.h"
#include "game/ui/FadePopup.h"
#include "game/ui/ProjectCollisionBox.h"
#include "game/ui/SceneService.h"

namespace game
{
using namespace sequence_detail;
using objrt::Coro;
using objrt::Ref;

void SelectCharacterSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    // Both delegates are made together, so one test covers them, and entering again reuses the
    // ones that earlier subscriptions were made with.
    if (!m_onLoaded)
    {
        Ref<SelectCharacterSeqState> self(this);
        m_onLoaded = objrt::NewDelegate<UlviAction>(self, &SelectCharacterSeqState::OnSceneLoaded);
        m_onActionFin = objrt::NewDelegate<UlviAction>(self, &SelectCharacterSeqState::onActionFin);
    }
    DoEnterScene();
}

void SelectCharacterSeqState::DoEnterScene()
{
    StartOnService(DoStartTutorial());
}

// Waits for the fade-out coroutine only; the wake-up that it launches at its end runs on by
// itself.
Coro SelectCharacterSeqState::DoStartTutorial()
{
    co_yield Ref<System::Object>(StartOnService(DoBattleTutorialEndFadeOut())->get_UntilDone());
}

Coro SelectCharacterSeqState::DoBattleTutorialEndFadeOut()
{
    Ref<PopupService> popups = Popups();
    Ref<FadePopup> fade = popups ? popups->get_FadePopup() : nullptr;
    // Without a live fade popup the wake-up starts at once.
    if (VantaEngine::Object::op_Implicit(fade))
        co_yield Ref<System::Object>(StartOnService(fade->FadeOutCoroutine())->get_UntilDone());
    Ref<TutorialService> service = UlviBase::Service::Get<TutorialService>();
    service->StartCoroutine(Ref<System::Collections::IEnumerator>(DoWakeupPopup()));
}

Coro SelectCharacterSeqState::DoWakeupPopup()
{
    setAction(static_cast<int32_t>(ActionID::WakeupPopup));
    Ref<PopupService> popups = Popups();
    // The layer is shown before the search, which looks for the handler belonging to it.
    popups->ShowTutorialBlackLayer();
    Ref<BlackTutorialLayerHandler> black = VantaEngine::Object::FindObjectOfType<BlackTutorialLayerHandler>();
    // The layer can be destroyed during a wait, so it is tested again after each one; `alive`
    // keeps a layer that was not found at the start out of those tests. With a duration of 0.5 the
    // waits are 0.5 and 1.5 seconds; with no layer both are 0.
    const bool alive = VantaEngine::Object::op_Implicit(black);
    co_yield objrt::New<VantaEngine::WaitForSeconds>(alive ? black->m_animationDuration : 0.0f);
    if (alive && VantaEngine::Object::op_Implicit(black))
    {
        black->HideWakeupText();
        black->DoSnerpoTextAnimation();
    }
    co_yield objrt::New<VantaEngine::WaitForSeconds>(
        alive && VantaEngine::Object::op_Implicit(black) ? 3.0f * black->m_animationDuration : 0.0f);
    if (alive && VantaEngine::Object::op_Implicit(black))
        black->HideSnerpoText();
    popups->CloseLayer(Text("BlackTutorialLayer"));
    // The 0 passed here equals ActionID::WakeupPopup, the id set above, so DoStoryTelling keeps
    // waiting until the id changes.
    co_yield Ref<System::Object>(
        StartOnService(DoStoryTelling(0, Text("NPC_0002"), Text("TUTORIAL_TEXT_0001"), true))->get_UntilDone());
}

Coro SelectCharacterSeqState::DoStoryTelling(int32_t actionID, Ref<System::String> actor, Ref<System::String> text,
                                             bool isLeft)
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowStoryTellingLayer(actor, text, isLeft);
    // Taking the handler off first keeps it from being subscribed twice, which would request the
    // main screen twice for one story end.
    objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    objrt::AddHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
    while (m_currentID == actionID)
        co_yield nullptr;
}

void SelectCharacterSeqState::onActionFin(Args)
{
    CleanUpPreviousAction();
    // The story step sets no id of its own, so its end still arrives under WakeupPopup; under
    // another id this handler only cleans up.
    if (m_currentID == static_cast<int32_t>(ActionID::WakeupPopup))
        LoadMainScreenScene();
}

void SelectCharacterSeqState::LoadMainScreenScene()
{
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterMainScreen(false);
    // Listening starts after the request, so OnSceneLoaded relies on the event being raised once
    // EnterMainScreen has returned.
    SceneService::remove_OnPostSceneLoaded(m_onLoaded);
    SceneService::add_OnPostSceneLoaded(m_onLoaded);
}

void SelectCharacterSeqState::OnSceneLoaded(Args)
{
    // One use only: left on the static event, the handler would complete the checkpoint again at
    // the next scene load. Which scene has loaded is not checked.
    SceneService::remove_OnPostSceneLoaded(m_onLoaded);
    EndState();
}

void SelectCharacterSeqState::EndState()
{
    TutorialSeqState::EndState();
    if (m_tutorialState)
        m_tutorialState->compCheckPoint();
}

void SelectCharacterSeqState::onExitState()
{
    TutorialSeqState::onExitState();
}

void SelectCharacterSeqState::CleanUpPreviousAction()
{
    // Both tests want exactly one listener. If another one shares an event, making the count 2,
    // that event's block is skipped and this handler stays subscribed.
    if (Handlers(ProjectCollisionBox::S().OnClicked) == 1)
    {
        if (Ref<PopupService> popups = Popups())
            popups->DestroyTutorialArrowLayer(true);
        objrt::RemoveHandler(ProjectCollisionBox::S().OnClicked, m_onActionFin);
    }
    if (Handlers(StoryTellingHandler::S().OnStoryTellingIsFin) == 1)
        objrt::RemoveHandler(StoryTellingHandler::S().OnStoryTellingIsFin, m_onActionFin);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SelectCharacterSeqState, "", "SelectCharacterSeqState")
{
    using T = game::SelectCharacterSeqState;
    c.Field("m_onLoaded", &T::m_onLoaded, Private);
    c.Field("m_onActionFin", &T::m_onActionFin, Private);
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onActionFin", &T::onActionFin, Public | Virtual);
    c.Method("OnSceneLoaded", &T::OnSceneLoaded, Private);
}

// The script enumeration this source's class declares, with its value names.
OBJRT_REGISTER(game::SelectCharacterSeqState::ActionID, "", "ActionID")
{
    c.Nested<game::SelectCharacterSeqState>();
    // The numbers repeat the header's enum and have to change together with it.
    c.Enum({{"WakeupPopup", 0}, {"DoWakeUp", 1}, {"EnterScene", 2}, {"DoNothing", 3}});
}
