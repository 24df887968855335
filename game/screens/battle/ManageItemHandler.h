#pragma once
// The battle-item management of one slot.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class ManageItemHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ManageItemHandler, VantaEngine::RiziBehaviour)

public:
    void InitPopupwithData(int32_t /*selectedSlotIndex*/) {}
};
}
