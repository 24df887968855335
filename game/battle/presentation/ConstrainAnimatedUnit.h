#pragma once
// Holds a unit model at its holder's origin every frame, so that an animation that
// moves its root cannot carry the model away on a screen.
#include "api/Behaviours.h"

namespace game
{
class ConstrainAnimatedUnit : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ConstrainAnimatedUnit, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Update();
};
}
