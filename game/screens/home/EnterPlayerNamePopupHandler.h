#pragma once
// The first run's player-name entry.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class EnterPlayerNamePopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EnterPlayerNamePopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init() {}
};
}
