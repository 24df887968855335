#pragma once
// The upgrade of one village building.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class BaseBuildingUpgradePopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BaseBuildingUpgradePopupHandler, VantaEngine::RiziBehaviour)

public:
    void init(int32_t /*buildingID*/) {}
};
}
