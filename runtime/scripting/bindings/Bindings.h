#pragma once
// The internal calls built into the bridge, grouped by engine area; each area's
// registration function registers its calls by name.

// Registers every area of this folder.
void RegisterBuiltInBindings();

// Objects: identity and null tests of script wrappers.
void RegisterObjectBindings();
// Behaviours: the enabled state, coroutines of script components, coroutine handles.
void RegisterBehaviourBindings();
