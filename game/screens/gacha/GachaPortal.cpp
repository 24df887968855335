// The summoning scene's portal in its least form: the type menu closes and the summon
// popup opens; after a summon the four effect objects show for the portal's length;
// returning to the type list hides them again.
#include "game/screens/gacha/GachaScreenSceneHandler.h"

#include "api/YieldInstructions.h"
#include "game/base/Service.h"
#include "game/ui/PopupService.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
bool Alive(const Ref<VE::Object>& object)
{
    return VE::Object::op_Implicit(object);
}

void SetActive(const Ref<VE::GameObject>& object, bool on)
{
    if (Alive(object))
        object->SetActive(on);
}
}

objrt::Coro GachaScreenSceneHandler::GoToSummonPortal()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, popups->CloseTopestPopupCoroutine(false, false))
        ->get_UntilDone();
    DoScreenTransition();
    popups->ShowGachaSelectPopup(m_selectedGachaType, m_selectedGachaToken);
}

void GachaScreenSceneHandler::DoScreenTransition() {}

void GachaScreenSceneHandler::ResetAllFx() {}

void GachaScreenSceneHandler::HideAllFX()
{
    if (!m_portalFX)
        return;
    SetActive(m_portalFX->initPortal, false);
    SetActive(m_portalFX->chestObject, false);
    SetActive(m_portalFX->whiteObject, false);
    StopPortalAnimation(m_portalFX->initPortal);
    StopPortalAnimation(m_portalFX->shakeCameraObject);
}

objrt::Coro GachaScreenSceneHandler::ShowGachaAnimation()
{
    m_gachaAnimTask = UlviBase::Task::Create(this, ShowNormalGachaAnimation(), true);
    co_yield m_gachaAnimTask->get_UntilDone();
    if (m_portalFX)
    {
        SetActive(m_portalFX->chestObject, false);
        SetActive(m_portalFX->initPortal, false);
    }
}

objrt::Coro GachaScreenSceneHandler::ShowNormalGachaAnimation()
{
    co_yield VantaExtensions::CoroutineExtensions::StartTask(this, ShowPortalAnimation())->get_UntilDone();
}

objrt::Coro GachaScreenSceneHandler::ShowPortalAnimation()
{
    SetActive(m_portalObj, true);
    if (m_portalFX)
    {
        SetActive(m_portalFX->whiteObject, true);
        SetActive(m_portalFX->initPortal, true);
        SetActive(m_portalFX->chestObject, true);
        SetActive(m_portalFX->shakeCameraObject, true);
    }
    co_yield objrt::New<VE::WaitForSeconds>(kPortalDuration);
}

objrt::Coro GachaScreenSceneHandler::PlayPortalAnimation(GameObjectRef, Ref<String>, float animationDuration)
{
    co_yield objrt::New<VE::WaitForSeconds>(animationDuration);
}

void GachaScreenSceneHandler::StopPortalAnimation(GameObjectRef) {}

void GachaScreenSceneHandler::showUnit(uint32_t) {}

void GachaScreenSceneHandler::CleanUnitObj()
{
    if (!Alive(m_unitObj))
        return;
    VE::Object::Destroy(m_unitObj);
    m_unitObj = nullptr;
}
}
