#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class SoulShardPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SoulShardPopupHandler, VantaEngine::RiziBehaviour)

public:
};
}
