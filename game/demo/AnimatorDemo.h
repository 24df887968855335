#pragma once
// The animation bundle's Animator level: AnimatorDemo sits on the blue quad whose
// Animator plays KnightController. Half a second after it starts it logs the current
// state ("Animator state Idle"), at one second it sets the trigger "attack", and at 1.2 s
// it logs the state again ("Animator state Attack").
#include "api/Animator.h"
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace game
{
class AnimatorDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AnimatorDemo, VantaEngine::RiziBehaviour)

public:
    float m_StartTime;
    int32_t m_Step;

    void Start();
    void Update();
    // "Animator state <name>" for the first of Idle and Attack the current state is.
    void LogState();
};
}
