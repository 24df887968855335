#pragma once
// The demo's effect script: loads a material from the resource folders by a path in
// other letter case, then plays its effect's whole hierarchy of particle systems and
// logs which of them play.
#include "api/Behaviours.h"
#include "api/ParticleSystem.h"
#include "objrt/prelude.h"

namespace game
{
class EffectDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EffectDemo, VantaEngine::RiziBehaviour)

public:
    // The effect's systems below its own: A under the effect with B under A, C under
    // the effect, and Deep under a child without a system.
    objrt::Ref<VantaEngine::ParticleSystem> a;
    objrt::Ref<VantaEngine::ParticleSystem> b;
    objrt::Ref<VantaEngine::ParticleSystem> c;
    objrt::Ref<VantaEngine::ParticleSystem> deep;

    // Logs "resource <name>", then "particles playing: " with the effect's, A's, B's,
    // C's and Deep's state after the effect's Play().
    void Start();
};
}
