#pragma once
// The animation state provider networking reads and writes a component's states
// through for state synchronisation: one record {enabled, weight, time} per state, in
// state order. Installed in the module-interface slot while the manager exists.
#include "runtime/animation/legacy/Animation.h"

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    // Builds the states when needed.
    virtual int GetStateCount(Animation& animation) = 0;
    // `count` must not exceed GetStateCount.
    virtual void GetStates(Animation& animation, AnimationStateRecord* records, int count) = 0;
    // Enabled, the weight as is (a running fade is left alone) and the time.
    virtual void SetStates(Animation& animation, const AnimationStateRecord* records, int count) = 0;
};

void CreateAnimationStateNetworkProvider();
void DestroyAnimationStateNetworkProvider();
