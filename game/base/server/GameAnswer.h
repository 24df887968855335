#pragma once
// The answer class of every game-server request: pushed tables arrive in a fresh
// game master-data manager.
#include "game/base/server/GameServerResponse.h"
#include "game/data/meta/GameMetaManager.h"

namespace UlviBase
{
using GameAnswer = GameServerResponse<game::GameMetaManager>;
}
