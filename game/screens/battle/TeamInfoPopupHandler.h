#pragma once
// The team information.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class TeamInfoPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TeamInfoPopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitPopup() {}
};
}
