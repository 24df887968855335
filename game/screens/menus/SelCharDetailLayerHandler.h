#pragma once
// The detail of a first unit to choose.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class MUnit;

class SelCharDetailLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SelCharDetailLayerHandler, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<MUnit> /*metaUnit*/) {}
};
}
