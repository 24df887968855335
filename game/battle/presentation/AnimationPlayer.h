#pragma once
// A battle unit's animation player: plays the unit's named animations, and
// pauses and resumes them with the unit's tasks; a stunned unit stays paused.
#include "api/Behaviours.h"
#include "game/battle/data/MorvaUtility.h"
#include "objrt/coro.h"

namespace game
{
class AnimationPlayer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AnimationPlayer, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }

    // Pauses the unit's sprite animation.
    void pause();
    // Resumes it, unless the unit's battle data says it is stunned.
    void unPause();
    // Starts the named animation (with its sound) and answers its length in seconds.
    virtual float play(UnitAnimName name, bool withSound);
    // Puts the unit's normal look back after a hit flash or a stun.
    virtual void clearEffect() {}
    // Shows the unit's stunned look.
    virtual void stunned() {}
    // Tints the unit while it is poisoned.
    virtual void updateUnitPoisionColor(bool) {}
    // Plays the unit's special animation in a loop.
    objrt::Coro startLoopSpecialAnimationFlow();
};
}
