#pragma once
// The results of the player's defences.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class PVPDefenseData;

class UIPVPDefenseResultLayer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPDefenseResultLayer, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<PVPDefenseData> /*pvpDefenseData*/) {}
};
}
