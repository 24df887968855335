#pragma once
// The battle's pools of text and number prefabs and of one-shot effects, on the
// battle manager.
#include "api/Behaviours.h"

namespace game
{
class BattlePrefabPool : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattlePrefabPool, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};

class NonLoopResourcePool : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NonLoopResourcePool, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};
}
