#pragma once
// The internal calls built into the bridge, grouped by engine area; each area's
// registration function registers its calls by name.

// Registers every area of this folder.
void RegisterBuiltInBindings();

// Objects: identity, copies, destruction, search by type, names and text.
void RegisterObjectBindings();
// Behaviours: the enabled state, invokes by name and coroutines of script components,
// coroutine handles.
void RegisterBehaviourBindings();
// Components: their game object and transform, component shortcuts, lookup and messages.
void RegisterComponentBindings();
// Game objects: creation, components, layer, activation, messages, lookup by name.
void RegisterGameObjectBindings();
// Transforms: placement, hierarchy, space conversions, path lookup, the changed flag.
void RegisterTransformBindings();
// Logging from script code.
void RegisterDebugBindings();
// GUI styles: the native style behind the script object, and its name.
void RegisterGUIStyleBindings();
