#pragma once
// A unit's thumbnail.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class Unit;

class UnitThumbnailPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitThumbnailPopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitUnitData(objrt::Ref<Unit> /*selectedUnit*/, bool /*isUnitInSquad*/) {}
};
}
