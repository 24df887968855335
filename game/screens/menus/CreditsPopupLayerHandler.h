#pragma once
// The credits.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class CreditsPopupLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CreditsPopupLayerHandler, VantaEngine::RiziBehaviour)

public:
    void InitCreditsPopup() {}
};
}
