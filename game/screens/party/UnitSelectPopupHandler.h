#pragma once
// The unit choice of a battle.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class MDungeonData;

class UnitSelectPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSelectPopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitPopupwithData(bool /*isPvp*/) {}
    void InitPopupwithData(bool /*isPvp*/, objrt::Ref<MDungeonData> /*p_dungeonData*/) {}
};
}
