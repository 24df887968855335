#pragma once
// The physics scene's ray queries over the colliders that have a shape. Layers are the
// colliders' game objects' layers; a distance of +infinity means the largest finite one.
// Main thread only.
#include "runtime/physics/Collider.h"

#include <vector>

// The nearest hit along the ray (unit direction) within the distance, on the mask's layers.
bool RaycastClosest(const Ray& ray, float distance, RaycastHitRecord& hit, uint32_t layerMask);
// The ray (unit direction) against one collider's shape within the distance, whatever its
// layer: the test a collider answers for itself.
bool RaycastCollider(Collider& collider, const Ray& ray, float distance, RaycastHitRecord& hit);
// Every hit along the ray, in the scene's order (not sorted). The list is shared and
// overwritten by the next query.
const std::vector<RaycastHitRecord>& RaycastAll(const Ray& ray, float distance, uint32_t layerMask);

// The scene's colliders, in creation order (the order queries report them in). Colliders
// enter and leave as they are made and destroyed, on any thread.
void AddLiveCollider(Collider* collider);
void RemoveLiveCollider(Collider* collider);
int GetLiveColliderCount();
