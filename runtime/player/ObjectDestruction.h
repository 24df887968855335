#pragma once
// Destroying objects now: a component (taken off its game object), a game object
// with all its descendants and their components, or any other object. Refusals
// are logged as errors and leave every object as it was.
#include "runtime/objects/Object.h"

#include <cstdint>

class GameObject;

// The objects of one deletion batch, in deletion order; null entries are skipped.
struct DestroyList
{
    uint32_t capacity = 0;
    uint32_t count = 0;
    Object** items = nullptr;
};

// `skipDependencyCheck` leaves out the component-removal rules (a broken joint,
// an object that destroys its own game object).
void DestroyObjectImmediate(Object* object, bool skipDependencyCheck = false);
// Announces the destruction top-down, then deletes bottom-up under the registry lock.
void DestroyGameObjectHierarchy(GameObject& gameObject);
// Objects found by id in the instance-id map (nothing is loaded) are deleted as one batch.
void DestroyObjectsByInstanceID(const InstanceID* instanceIDs, int count);
// Unregisters and deletes every entry under the registry lock, then frees the list's storage.
void DestroyObjectList(DestroyList& list);
