#include "game/plugins/PXUtilServiceManager.h"

#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/GameStatus.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"

namespace game
{
using objrt::Ref;
using System::String;

bool PXUtilServiceManager::ScreensMayReact()
{
    if (!GameUtility::GetGamePlayer())
        return false;
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (popups->get_IsPolling() || popups->get_IsBlocking())
        return false;
    if (!UlviBase::Service::Get<TutorialService>()->IsIdle())
        return false;
    return !GameStatus::get_LoadingScene();
}

void PXUtilServiceManager::RegisterForRemoteNotifcations(PXRemoteNotificationType types)
{
    PXUtilServiceBinding::registerForRemoteNotifcations(types);
    UlviBase::GameLoader::get_Instance()->get_GameStateManager()->CheckPushNotificationStatus();
}

void PXUtilServiceManager::OnAndroidBackClicked()
{
    if (!ScreensMayReact())
        return;
    D::Log(String::NewUtf8("VantaLogCat---->++++on android back button clicked++++"), false);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAndroidBackClicked);
}

void PXUtilServiceManager::OnAndroidMenuClicked()
{
    if (!ScreensMayReact() || !GameStatus::get_IdleInGame())
        return;
    D::Log(String::NewUtf8("VantaLogCat---->++++on android menu button clicked++++"), false);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().onAndroidMenuClicked);
}

void PXUtilServiceManager::add_onAndroidBackClicked(Ref<System::Action<>> handler)
{
    objrt::AddHandler(S().onAndroidBackClicked, handler);
}

void PXUtilServiceManager::remove_onAndroidBackClicked(Ref<System::Action<>> handler)
{
    objrt::RemoveHandler(S().onAndroidBackClicked, handler);
}

void PXUtilServiceManager::add_onAndroidMenuClicked(Ref<System::Action<>> handler)
{
    objrt::AddHandler(S().onAndroidMenuClicked, handler);
}

void PXUtilServiceManager::remove_onAndroidMenuClicked(Ref<System::Action<>> handler)
{
    objrt::RemoveHandler(S().onAndroidMenuClicked, handler);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PXUtilServiceManager, "", "PXUtilServiceManager")
{
    using T = game::PXUtilServiceManager;
    c.StaticField("onAndroidBackClicked", &T::Statics::onAndroidBackClicked, Private);
    c.StaticField("onAndroidMenuClicked", &T::Statics::onAndroidMenuClicked, Private);
    c.Method("RegisterForRemoteNotifcations", &T::RegisterForRemoteNotifcations, Public);
    c.Method("OnAndroidBackClicked", &T::OnAndroidBackClicked, Public);
    c.Method("OnAndroidMenuClicked", &T::OnAndroidMenuClicked, Public);
    c.Method("add_onAndroidBackClicked", &T::add_onAndroidBackClicked, Public);
    c.Method("remove_onAndroidBackClicked", &T::remove_onAndroidBackClicked, Public);
    c.Method("add_onAndroidMenuClicked", &T::add_onAndroidMenuClicked, Public);
    c.Method("remove_onAndroidMenuClicked", &T::remove_onAndroidMenuClicked, Public);
}
