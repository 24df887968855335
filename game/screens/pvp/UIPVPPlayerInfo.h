#pragma once
// A player row of the arena's opponent list; the confirmation of a battle shows it.
// The arena screens fill it in.
#include "api/Behaviours.h"

namespace game
{
class UIPVPPlayerInfo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPPlayerInfo, VantaEngine::RiziBehaviour)
};
}
