#pragma once
// The friend invitation.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class InviteFriendLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(InviteFriendLayerHandler, VantaEngine::RiziBehaviour)

public:
    void InitPopupWithData() {}
};
}
