#include "game/tutorial/sequences/SelectCharacterSeqState.h"

#include "game/tutorial/checkpoints/TutorialCPstate.h"
#include "api/services/Application.h"
#include "game/ui/SceneService.h"

namespace game
{
void SelectCharacterSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    if (!m_onLoaded)
        m_onLoaded = objrt::NewDelegate<UlviAction>(objrt::Ref<SelectCharacterSeqState>(this), &SelectCharacterSeqState::OnMainSceneLoaded);
    SceneService::remove_OnPostSceneLoaded(m_onLoaded);
    SceneService::add_OnPostSceneLoaded(m_onLoaded);
    objrt::Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    if (scenes && VantaEngine::Application::CanStreamedLevelBeLoaded(SceneService::get_MainScreenScene()))
        scenes->EnterMainScreen(true);
}

void SelectCharacterSeqState::onExitState()
{
    if (m_onLoaded)
        SceneService::remove_OnPostSceneLoaded(m_onLoaded);
}

void SelectCharacterSeqState::OnMainSceneLoaded(Args)
{
    SceneService::remove_OnPostSceneLoaded(m_onLoaded);
    completeSeq();
}

void SelectCharacterSeqState::EndState()
{
    m_tutorialState->compCheckPoint();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SelectCharacterSeqState, "", "SelectCharacterSeqState")
{
    using T = game::SelectCharacterSeqState;
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("EndState", &T::EndState, Public | Virtual);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("onExitState", &T::onExitState, Public | Virtual);
    c.Method("OnMainSceneLoaded", &T::OnMainSceneLoaded, Private);
    c.Field("m_onLoaded", &T::m_onLoaded, Private);
}
