#pragma once
// Builders of scripted battle effects carried by unit objects: the base builds
// the task that plays its effect on a unit; an epic death builder stands for a
// unit's boss-death effect.
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace UlviBase
{
class Task;
}

namespace game
{
class EffectBuilder : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EffectBuilder, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The unstarted task of the effect on the unit's object; none when there is
    // nothing to play.
    virtual objrt::Ref<UlviBase::Task> buildTask(objrt::Ref<VantaEngine::GameObject>) { return nullptr; }
};

class EpicDeathBuilder : public EffectBuilder
{
    OBJRT_CLASS(EpicDeathBuilder, EffectBuilder)

public:
    void ctor() { EffectBuilder::ctor(); }
};
}
