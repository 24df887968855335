#pragma once
// The dungeon confirmation screen for one dungeon.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class MDungeonData;

class DungeonConfirmLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DungeonConfirmLayerHandler, VantaEngine::RiziBehaviour)

public:
    void initWithData(objrt::Ref<MDungeonData> /*dungeonData*/) {}
};
}
