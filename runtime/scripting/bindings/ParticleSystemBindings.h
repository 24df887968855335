#pragma once
// The with-children playback of the script particle system in one call from the
// script class: the hierarchy walk and each system's internal call done natively.
#include "runtime/scripting/ScriptingTypes.h"

enum class ParticleSystemAction
{
    Play,
    Stop,
    Pause,
    Clear,
    IsAlive,
};

// Collects the systems the script side's GetParticleSystems (root) lists: the root,
// then each child of its transform, in child order, whose game object has a component
// of `systemClass` (the lookup of the script's GetComponent), followed by the systems
// below that child; a child without one ends the walk on its branch. Then applies the
// action's internal call to each in list order (self converted before the jobs wait
// and after it). IsAlive stops at, and returns true for, the first alive system; the
// other actions return false. The root must be a live system.
bool ParticleSystemWithChildren(ScriptingObject* root, ScriptingClass* systemClass, ParticleSystemAction action);
