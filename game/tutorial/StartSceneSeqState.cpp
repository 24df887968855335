#include "game/tutorial/StartSceneSeqState.h"

#include "api/services/Debug.h"
#include "api/services/Application.h"
#include "game/base/Service.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"

namespace game
{
namespace
{
objrt::Ref<PopupService> Popups()
{
    return UlviBase::Service::Get<PopupService>();
}
}

objrt::Ref<StartSceneSeqState> StartSceneSeqState::Current()
{
    if (!S().current)
        S().current = objrt::New<StartSceneSeqState>();
    return S().current;
}

void StartSceneSeqState::ShowPlayButton()
{
    ++m_steps;
    if (objrt::Ref<PopupService> popups = Popups())
    {
        popups->CloseAllPopups();
        popups->ShowFacebookLoginPopup();
    }
}

void StartSceneSeqState::openFacebookLoginUI()
{
    openSetNameUI();
}

void StartSceneSeqState::openSetNameUI()
{
    ++m_steps;
    if (objrt::Ref<PopupService> popups = Popups())
    {
        popups->CloseAllPopups();
        popups->ShowEnterPlayernamePopup();
    }
}

void StartSceneSeqState::EndState()
{
    ++m_steps;
    if (objrt::Ref<PopupService> popups = Popups())
        popups->CloseAllPopups();
    TutorialService::EndStartSceneSequence();
    objrt::Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    if (scenes && VantaEngine::Application::CanStreamedLevelBeLoaded(SceneService::get_MainScreenScene()))
        scenes->EnterMainScreen(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::StartSceneSeqState, "", "StartSceneSeqState")
{
    using T = game::StartSceneSeqState;
    c.StaticField("current", &T::Statics::current, Public);
    c.Method("ShowPlayButton", &T::ShowPlayButton, Public);
    c.Method("openFacebookLoginUI", &T::openFacebookLoginUI, Public);
    c.Method("openSetNameUI", &T::openSetNameUI, Public);
    c.Method("EndState", &T::EndState, Public);
}
