#pragma once
// The early-bird offer layer: the bundle on offer and its countdown.
#include "api/Behaviours.h"

namespace game
{
class EarlyBirdLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EarlyBirdLayerHandler, VantaEngine::RiziBehaviour)

public:
    void OnCloseClicked() {}
};
}
