#pragma once
// The answer class of every game-server request.
#include "game/base/server/GameServerResponse.h"
#include "game/base/server/PushedTablesStandIn.h"

namespace UlviBase
{
using GameAnswer = GameServerResponse<game::PushedTablesStandIn>;
}
