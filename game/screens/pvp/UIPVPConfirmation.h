#pragma once
// The confirmation of an arena battle against one player.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class PVPData;
class UIPVPPlayerInfo;

class UIPVPConfirmation : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPConfirmation, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<PVPData> /*pvpData*/, objrt::Ref<UIPVPPlayerInfo> /*playerInfo*/) {}
};
}
