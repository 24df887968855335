#include "game/screens/home/UISideMenu.h"

#include "game/base/Service.h"
#include "game/ui/PopupService.h"

namespace game
{
void UISideMenu::Awake()
{
    UlviBase::Service::Get<PopupService>()->set_UISideMenu(this);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UISideMenu, "", "UISideMenu")
{
    using T = game::UISideMenu;
    c.Field("m_menuEnabled", &T::m_menuEnabled, Private);
    c.Method("Awake", &T::Awake, Private);
    c.Method("SetMenuEnable", &T::SetMenuEnable, Public);
}
