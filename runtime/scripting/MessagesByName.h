#pragma once
// Messages by method name to the script components of a game object, of it and its
// ancestors, or of it and all its descendants, with at most one argument. Receivers
// may destroy game objects while a message runs; the walks re-check that each game
// object still exists. The send options are accepted and not used: a message that
// nothing receives is dropped silently. Main thread only.
#include "runtime/scripting/ScriptingTypes.h"

class GameObject;

// The script enumeration SendMessageOptions.
enum SendMessageOptions
{
    kRequireReceiver = 0,
    kDontRequireReceiver = 1,
};

// True when at least one script component received the call.
bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptingObject* argument,
                             int options);
bool SendMessageUpwardsToGameObject(GameObject& gameObject, const char* methodName, ScriptingObject* argument,
                                    int options);
bool BroadcastMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptingObject* argument,
                                  int options);
