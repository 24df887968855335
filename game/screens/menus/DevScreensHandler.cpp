#include "game/screens/menus/DevScreensHandler.h"

#include "game/base/Service.h"
#include "game/screens/social/SocialGiftPanelHandler.h"
#include "game/ui/PopupService.h"

namespace game
{
void DevScreensHandler::OnMainMenuClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowMainMenuUILayer();
}

void DevScreensHandler::OnCodeClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowCodeRedemptionPopup();
}

void DevScreensHandler::OnFriendsClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowSocialFriendLayer();
}

void DevScreensHandler::OnAlliesClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowFriendUILayer();
}

void DevScreensHandler::OnInviteClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowInviteFriendPopup(false);
}

void DevScreensHandler::OnOldNewsClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowNewsPopupOld();
}

void DevScreensHandler::OnBattleMenuClicked()
{
    if (objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowMainBattleMenuLayer();
}

void DevScreensHandler::OnGiftsClicked()
{
    objrt::Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (!popups)
        return;
    PopupService::GameObjectRef layer = popups->CreateUiLayer(System::String::NewUtf8("SocialGiftPanel"), false);
    if (VantaEngine::Object::op_Implicit(layer))
        if (objrt::Ref<SocialGiftPanelHandler> panel = layer->GetComponentInChildren<SocialGiftPanelHandler>())
            panel->Init();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DevScreensHandler, "", "DevScreensHandler")
{
    using T = game::DevScreensHandler;
    c.Method("OnMainMenuClicked", &T::OnMainMenuClicked, Public);
    c.Method("OnCodeClicked", &T::OnCodeClicked, Public);
    c.Method("OnFriendsClicked", &T::OnFriendsClicked, Public);
    c.Method("OnAlliesClicked", &T::OnAlliesClicked, Public);
    c.Method("OnInviteClicked", &T::OnInviteClicked, Public);
    c.Method("OnGiftsClicked", &T::OnGiftsClicked, Public);
    c.Method("OnOldNewsClicked", &T::OnOldNewsClicked, Public);
    c.Method("OnBattleMenuClicked", &T::OnBattleMenuClicked, Public);
}
