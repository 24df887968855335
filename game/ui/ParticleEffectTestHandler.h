#pragma once
// A developer tool: plays, pauses and resumes one effect object that combines a
// particle system with widget tweens, to check that both freeze and resume together.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/coro.h"

namespace game
{
class ParticleEffectTestHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ParticleEffectTestHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_particle;
    float m_delay;

    void ctor();
    void Start() {}
    // Plays the particle system, then restarts every tween.
    void onPlay();
    // The tweens first, then the particle system.
    void onPause();
    void onUnPause();
    // Waits the delay, then pauses the particle system and every tween, with a line each.
    objrt::Coro mainFlow();
};
}
