#pragma once
// The player-name change of the profile.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class EditPlayerNamePopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EditPlayerNamePopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init() {}
};
}
