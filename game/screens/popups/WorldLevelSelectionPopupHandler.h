#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class WorldLevelSelectionPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WorldLevelSelectionPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init() {}
};
}
