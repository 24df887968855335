#pragma once
// Look-ups the home screen's layers share.
#include "game/base/Service.h"
#include "game/data/player/GamePlayer.h"
#include "game/ui/PopupService.h"
#include "objrt/exceptions.h"

namespace game::home
{
// The player, or none before the player state is loaded.
inline objrt::Ref<GamePlayer> CurrentPlayer()
{
    try
    {
        return GameUtility::GetGamePlayer();
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}
} // namespace game::home
