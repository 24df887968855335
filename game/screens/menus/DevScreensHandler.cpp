#include "game/screens/menus/DevScreensHandler.h"

#include "game/base/Service.h"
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
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DevScreensHandler, "", "DevScreensHandler")
{
    using T = game::DevScreensHandler;
    c.Method("OnMainMenuClicked", &T::OnMainMenuClicked, Public);
    c.Method("OnCodeClicked", &T::OnCodeClicked, Public);
    c.Method("OnFriendsClicked", &T::OnFriendsClicked, Public);
    c.Method("OnAlliesClicked", &T::OnAlliesClicked, Public);
}
