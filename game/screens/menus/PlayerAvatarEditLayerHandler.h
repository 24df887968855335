#pragma once
// The avatar choice.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class PlayerAvatarEditLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PlayerAvatarEditLayerHandler, VantaEngine::RiziBehaviour)

public:
    void Init() {}
};
}
