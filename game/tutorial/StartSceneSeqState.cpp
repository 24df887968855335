#include "game/tutorial/StartSceneSeqState.h"

#include "game/base/Service.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/PopupService.h"

namespace game
{
namespace
{
}

void StartSceneSeqState::onEnterState()
{
    TutorialSeqState::onEnterState();
    m_steps = 0;
    EndState();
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
    TutorialService::SetStartSceneFinishState();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::StartSceneSeqState, "", "StartSceneSeqState")
{
    using T = game::StartSceneSeqState;
    c.Field("m_steps", &T::m_steps, Public);
    c.Ctor<void(objrt::Ref<game::TutorialCPstate>, int32_t, objrt::Ref<game::InstFSMManager>)>(&T::ctor);
    c.Method("onEnterState", &T::onEnterState, Public | Virtual);
    c.Method("ShowPlayButton", &T::ShowPlayButton, Public);
    c.Method("openFacebookLoginUI", &T::openFacebookLoginUI, Public);
    c.Method("openSetNameUI", &T::openSetNameUI, Public);
    c.Method("EndState", &T::EndState, Public | Virtual);
}
