#pragma once
// The party setup.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class PartysetupLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PartysetupLayerHandler, VantaEngine::RiziBehaviour)

public:
    void InitPartySetup() {}
};
}
