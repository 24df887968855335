#pragma once
// The heroic rush's camera effects on the battle manager: the aura around the
// caster and the speed lines. The effects are drawn by the battle's effects;
// until then the tasks end at once.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "objrt/coro.h"

namespace game
{
class HeroicRushCameraHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HeroicRushCameraHandler, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The aura around the caster, with its voice when asked; none yet.
    objrt::Ref<UlviBase::Task> generateSayaEffectTask(objrt::Ref<VantaEngine::GameObject>, bool) { return nullptr; }
    objrt::Coro stopSpeedLineFlow() { co_yield nullptr; }
};
}
