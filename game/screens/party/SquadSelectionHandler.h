#pragma once
// The squad selection, its formation read first.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class SquadSelectionHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SquadSelectionHandler, VantaEngine::RiziBehaviour)

public:
    void getFormation(bool /*isPvp*/) {}
    void init(bool /*isClickedOnBatttleConfirm*/) {}
};
}
