/*
 * Closes the topmost popup on OK and on Close alike, fires no action and keeps no state; the
 * registration at the end exposes both handlers by name.
 */
#include "game/screens/popups/SoulShardPopupHandler.h"

#include "game/base/Service.h"
#include "game/ui/PopupService.h"

namespace game
{
void SoulShardPopupHandler::OnOkClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}

void SoulShardPopupHandler::OnCloseClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SoulShardPopupHandler, "", "SoulShardPopupHandler")
{
    using T = game::SoulShardPopupHandler;
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
