#pragma once
// The physics scene's ray and overlap queries. Layers are the kit's groups (the colliders'
// game objects' layers); a distance of +infinity means the largest finite one. Main thread
// only, except the batched query behind IRaycast.
#include "runtime/physics/Collider.h"

#include <functional>
#include <vector>

class IRaycast;

// The nearest hit along the ray (unit direction) within the distance, on the mask's layers.
bool RaycastClosest(const Ray& ray, float distance, RaycastHitRecord& hit, uint32_t layerMask);
// Whether anything on the mask's layers is hit.
bool RaycastTest(const Ray& ray, float distance, uint32_t layerMask);
// The ray (unit direction) against one collider's shape within the distance, whatever its
// layer: the test a collider answers for itself.
bool RaycastOneCollider(Collider& collider, const Ray& ray, float distance, RaycastHitRecord& hit);
// Every hit along the ray, in the scene's order (not sorted). The list is shared and
// overwritten by the next query.
const std::vector<RaycastHitRecord>& RaycastAll(const Ray& ray, float distance, uint32_t layerMask);
// The colliders whose shapes the sphere touches, triggers included, appended to out.
void OverlapSphereColliders(const Vector3f& center, float radius, uint32_t layerMask, std::vector<Collider*>& out);

// The IRaycast the physics manager installs: the nearest hit and batches of segments
// (tested under its own lock, so batches may come from worker threads).
IRaycast* CreatePhysicsRaycast();

// The live colliders, in creation order. Colliders enter and leave as they are made and
// destroyed, on any thread. A collider keeps the slot it was given (the list rewrites it
// when it closes up the gaps), so leaving costs the same however many colliders live.
void AddLiveCollider(Collider* collider, size_t& slot);
void RemoveLiveCollider(Collider* collider, const size_t& slotOfCollider);
int GetLiveColliderCount();
void ForEachLiveCollider(const std::function<void(Collider&)>& visit);
