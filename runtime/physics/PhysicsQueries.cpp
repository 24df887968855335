#include "runtime/physics/PhysicsQueries.h"

#include "runtime/objects/GameObject.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

namespace
{
// Objects may be made on the loading thread while the main thread queries. A query walks
// a copy of the list taken under the lock and holds no lock while it walks: reading a
// collider's game object may load it, which waits for the loading thread, and that thread
// adds the colliders it makes under this lock.
std::recursive_mutex g_LiveMutex;
std::vector<Collider*> g_Live;

std::vector<Collider*> LiveColliders()
{
    std::lock_guard<std::recursive_mutex> lock(g_LiveMutex);
    return g_Live;
}

float KitDistance(float distance)
{
    return std::isinf(distance) && distance > 0.0f ? FLT_MAX : distance;
}

bool OnMaskLayer(const Collider& collider, uint32_t layerMask)
{
    GameObject* gameObject = collider.GetGameObjectPtr();
    return gameObject && (layerMask & (1u << (gameObject->GetLayer() & 31u))) != 0;
}
}

void AddLiveCollider(Collider* collider)
{
    std::lock_guard<std::recursive_mutex> lock(g_LiveMutex);
    g_Live.push_back(collider);
}

void RemoveLiveCollider(Collider* collider)
{
    std::lock_guard<std::recursive_mutex> lock(g_LiveMutex);
    g_Live.erase(std::remove(g_Live.begin(), g_Live.end(), collider), g_Live.end());
}

int GetLiveColliderCount()
{
    std::lock_guard<std::recursive_mutex> lock(g_LiveMutex);
    return static_cast<int>(g_Live.size());
}

bool RaycastClosest(const Ray& ray, float distance, RaycastHitRecord& hit, uint32_t layerMask)
{
    const float maxDistance = KitDistance(distance);
    bool found = false;
    RaycastHitRecord candidate;
    for (Collider* collider : LiveColliders())
    {
        if (!OnMaskLayer(*collider, layerMask) || !collider->RaycastShape(ray, maxDistance, candidate))
            continue;
        if (!found || candidate.distance < hit.distance)
        {
            hit = candidate;
            found = true;
        }
    }
    return found;
}

bool RaycastCollider(Collider& collider, const Ray& ray, float distance, RaycastHitRecord& hit)
{
    return collider.RaycastShape(ray, KitDistance(distance), hit);
}

const std::vector<RaycastHitRecord>& RaycastAll(const Ray& ray, float distance, uint32_t layerMask)
{
    static std::vector<RaycastHitRecord> s_Hits;
    s_Hits.clear();
    const float maxDistance = KitDistance(distance);
    RaycastHitRecord hit;
    for (Collider* collider : LiveColliders())
        if (OnMaskLayer(*collider, layerMask) && collider->RaycastShape(ray, maxDistance, hit))
            s_Hits.push_back(hit);
    return s_Hits;
}
