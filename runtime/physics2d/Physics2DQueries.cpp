// The 2D queries of the manager (line and ray casts, ray intersections, points) and the
// world's contact filter.
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/ConvexPolygon.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Largest finite float, used below as the outer limit of a depth range that is open at one end.
constexpr float kMaxFloat = 3.4028235e38f;
// Length cast when a caller asks for an infinite distance. Multiplying a direction by real
// infinity would give NaN for a zero component, since 0 * infinity is NaN.
constexpr float kInfiniteCastLength = 100000.0f;
// Segments no longer than this (squared) are not cast.
constexpr float kMinimumSquaredLength = 1.4210855e-14f; // 2^-46

// Puts a depth range into the ascending order that AcceptedCollider needs, so callers may pass the
// bounds either way round: (6, 5) becomes 5 to 6. Running it twice changes nothing, which matters
// because Linecast passes its already ordered range on to OverlapPoint.
void NormalizeDepthRange(float& minDepth, float& maxDepth)
{
    if (minDepth == -std::numeric_limits<float>::infinity())
        minDepth = -kMaxFloat;
    if (maxDepth == std::numeric_limits<float>::infinity())
        maxDepth = kMaxFloat;
    // Equal bounds are swapped too, without effect, so a range such as (5, 5) still accepts depth
    // 5.
    if (!(minDepth < maxDepth))
        std::swap(minDepth, maxDepth);
}

// A collider without a game object or transform counts as lying at depth 0. Filtering and sorting
// both use this value, so they agree on where a collider is.
float DepthOf(Collider2D& collider)
{
    GameObject* gameObject = collider.GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    return transform ? transform->GetPosition().z : 0.0f;
}

// Without a settings object triggers are hit, the same answer that the settings' defaults give.
bool HitsTriggers()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    return !settings || settings->GetRaycastsHitTriggers();
}

bool StartsInColliders()
{
    Physics2DSettings* settings = GetPhysics2DSettings();
    return !settings || settings->GetRaycastsStartInColliders();
}

// The collider of a fixture that passes the mask and the depth range, or null.
Collider2D* AcceptedCollider(b2Fixture* fixture, int layerMask, float minDepth, float maxDepth)
{
    // The cast is unchecked, so the owner stored with a fixture must be a Collider2D or null.
    auto* collider = static_cast<Collider2D*>(GetBox2DFixtureOwner(fixture));
    GameObject* gameObject = collider ? collider->GetGameObjectPtr() : nullptr;
    if (!gameObject)
        return nullptr;
    const uint32_t layer = gameObject->GetLayer();
    // The range test must come first, because shifting a 32-bit value by 32 or more is undefined.
    // A mask of -1 converts to all bits set and accepts layers 0 to 31.
    if (layer > 31 || !(static_cast<uint32_t>(layerMask) & (1u << layer)))
        return nullptr;
    const float z = DepthOf(*collider);
    // Both bounds are inclusive. Written as a negated condition, it also rejects a NaN depth.
    if (!(z >= minDepth && z <= maxDepth))
        return nullptr;
    return collider;
}

// State of one cast, handed through the library's untyped context pointer to ReportRayFixture. The
// depth bounds must already be in ascending order.
struct RaycastQuery
{
    int layerMask;
    float minDepth;
    float maxDepth;
    Vector2f start;
    Vector2f end;
    bool hitTriggers;
    // The caller's own list, which may already hold the start-inside hits when the cast begins.
    std::vector<RaycastHit2D>* results;
};

// Called by the library for fixtures along the segment, in no guaranteed order. Returning -1 skips
// the fixture and 1 continues with the segment unshortened, so the cast gathers hits along its
// full length instead of stopping at the nearest.
float ReportRayFixture(void* context, b2Fixture* fixture, const Vector2f& point, const Vector2f& normal,
                       float fraction)
{
    RaycastQuery& query = *static_cast<RaycastQuery*>(context);
    if (IsBox2DFixtureSensor(fixture) && !query.hitTriggers)
        return -1.0f;
    Collider2D* collider = AcceptedCollider(fixture, query.layerMask, query.minDepth, query.maxDepth);
    if (!collider)
        return -1.0f;
    const Vector2f d = point - query.start;
    const float distance = fraction > 0.0f ? std::sqrt(d.x * d.x + d.y * d.y) : 0.0f;
    RaycastHit2D hit;
    hit.m_Centroid = point;
    hit.m_Point = point;
    hit.m_Normal = normal;
    hit.m_Distance = distance;
    hit.m_Fraction = fraction;
    hit.m_Collider = collider;
    // A collider can own several fixtures but gets one entry, the one with the smallest fraction.
    // A start-inside hit has fraction 0, so a later crossing of the same collider cannot replace
    // it.
    for (RaycastHit2D& existing : *query.results)
        if (existing.m_Collider == collider)
        {
            if (fraction < existing.m_Fraction)
                existing = hit;
            return 1.0f;
        }
    query.results->push_back(hit);
    return 1.0f;
}

struct PointQuery
{
    Vector2f point;
    int layerMask;
    float minDepth;
    float maxDepth;
    bool hitTriggers;
    std::vector<Collider2D*>* results;
};

// Called for fixtures whose bounds meet the query box, so the exact shape test is still needed
// before a collider is added. Every path returns true to keep the search going, as several
// colliders may cover the point.
bool ReportPointFixture(void* context, b2Fixture* fixture)
{
    PointQuery& query = *static_cast<PointQuery*>(context);
    if (IsBox2DFixtureSensor(fixture) && !query.hitTriggers)
        return true;
    Collider2D* collider = AcceptedCollider(fixture, query.layerMask, query.minDepth, query.maxDepth);
    if (!collider)
        return true;
    // Another fixture of this collider has already matched, so the shape test can be skipped and
    // the collider stays listed once.
    if (std::find(query.results->begin(), query.results->end(), collider) != query.results->end())
        return true;
    if (TestBox2DFixturePoint(fixture, query.point))
        query.results->push_back(collider);
    return true;
}

// The stable sort keeps hits of equal fraction in their order, so start-inside hits, all at 0,
// stay in the depth order OverlapPoint gave them.
void SortByFraction(std::vector<RaycastHit2D>& hits)
{
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.m_Fraction < b.m_Fraction; });
}

// Returns a zero vector when the length is zero, NaN or overflows, so callers never divide by such
// a length.
Vector2f UnitOrZero(const Vector2f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (!(length > 0.0f) || !std::isfinite(length))
        return Vector2f(0.0f, 0.0f);
    return Vector2f(v.x / length, v.y / length);
}
}

int Physics2DManager::OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                                   std::vector<Collider2D*>& results)
{
    results.clear();
    b2World* world = GetPhysics2DWorld();
    if (!world || !IsWithinWorldRange(point))
        return 0;
    NormalizeDepthRange(minDepth, maxDepth);
    PointQuery query{point, layerMask, minDepth, maxDepth, HitsTriggers(), &results};
    // The box has no extent, with the point as both corners, so the search yields just the
    // fixtures whose bounds reach that point.
    QueryBox2DWorld(world, point, point, &ReportPointFixture, &query);
    std::stable_sort(results.begin(), results.end(),
                     [](Collider2D* a, Collider2D* b) { return DepthOf(*a) < DepthOf(*b); });
    return static_cast<int>(results.size());
}

// Adds to the results without clearing them, and the returned count includes entries that were
// already there. Those entries also take part in the duplicate check and the sort, so a caller
// wanting only this cast must pass an empty list.
int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
                               float maxDepth, std::vector<RaycastHit2D>& results)
{
    b2World* world = GetPhysics2DWorld();
    if (!world)
        return static_cast<int>(results.size());
    NormalizeDepthRange(minDepth, maxDepth);
    const Vector2f delta = end - start;
    const float squaredLength = delta.x * delta.x + delta.y * delta.y;
    // The start-inside hits must go in before the cast, so that ReportRayFixture finds them and
    // does not add the same collider again.
    if (StartsInColliders())
    {
        std::vector<Collider2D*> inside;
        OverlapPoint(start, layerMask, minDepth, maxDepth, inside);
        // The normal points back along the cast: from (0, 0) to (10, 0) it is (-1, 0). A cast too
        // short to have a direction gets a zero normal.
        const Vector2f normal = squaredLength > kMinimumSquaredLength ? UnitOrZero(start - end) : Vector2f(0.0f, 0.0f);
        for (Collider2D* collider : inside)
        {
            RaycastHit2D hit;
            hit.m_Centroid = start;
            hit.m_Point = start;
            hit.m_Normal = normal;
            hit.m_Collider = collider;
            results.push_back(hit);
        }
    }
    // The library cannot cast through points it cannot hold.
    if (squaredLength > kMinimumSquaredLength && std::isfinite(squaredLength) && IsWithinWorldRange(start) &&
        IsWithinWorldRange(end))
    {
        RaycastQuery query{layerMask, minDepth, maxDepth, start, end, HitsTriggers(), &results};
        RayCastBox2DWorld(world, start, end, &ReportRayFixture, &query);
        SortByFraction(results);
    }
    return static_cast<int>(results.size());
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                                 float minDepth, float maxDepth, std::vector<RaycastHit2D>& results)
{
    results.clear();
    // A zero direction gives a zero unit vector, so the end equals the origin and only
    // start-inside hits can result.
    const Vector2f unit = UnitOrZero(direction);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const float length = infinite ? kInfiniteCastLength : distance;
    Vector2f end = origin + unit * length;
    const Vector2f span = end - origin;
    // A very long finite distance can overflow when squared: 1e20 squared is 1e40, above the float
    // maximum. The cast then falls back to the fixed length, and so does one with a NaN distance.
    if (!std::isfinite(std::sqrt(span.x * span.x + span.y * span.y)))
        end = origin + unit * kInfiniteCastLength;
    Linecast(origin, end, layerMask, minDepth, maxDepth, results);
    // Turns fractions of the fixed length into world units for infinite rays. A wall 10 units away
    // has fraction 0.0001, which becomes 10, while start-inside hits stay at 0.
    if (infinite)
        for (RaycastHit2D& hit : results)
            hit.m_Fraction *= kInfiniteCastLength;
    return static_cast<int>(results.size());
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                              float minDepth, float maxDepth, RaycastHit2D* results, int capacity)
{
    if (capacity <= 0 || !results)
        return 0;
    std::vector<RaycastHit2D> all;
    RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, all);
    // RaycastAll returns its hits sorted by fraction, so cutting the list at the capacity keeps
    // the nearest ones.
    const int count = std::min(capacity, static_cast<int>(all.size()));
    std::copy(all.begin(), all.begin() + count, results);
    return count;
}

// Casts the ray's projection on the xy plane to find candidates, then tests each one where the ray
// crosses that collider's own depth. A ray straight along z projects to a point, so its candidates
// come only from Linecast's start-inside step.
int Physics2DManager::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance,
                                            int layerMask, std::vector<RaycastHit2D>& results)
{
    results.clear();
    const float length3 =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length3 > 0.0f) || !std::isfinite(length3))
        return 0;
    const Vector3f d(direction.x / length3, direction.y / length3, direction.z / length3);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const float length = infinite ? kInfiniteCastLength : distance;
    const float scale = infinite ? 1.0f : 1.0f / distance;
    const float endZ = origin.z + d.z * length;
    // A ray that stays at one depth crosses no depth plane. This also returns for a distance of 0,
    // before the infinite scale computed from it is used.
    if (!(std::fabs(origin.z - endZ) >= 0.000001f))
        return 0;
    std::vector<RaycastHit2D> candidates;
    Linecast(Vector2f(origin.x, origin.y), Vector2f(origin.x + d.x * length, origin.y + d.y * length), layerMask,
             origin.z, endZ, candidates);
    const bool forward = d.z > 0.0f;
    // Linecast sorts by 2D fraction, but here the order must follow the ray through depth:
    // ascending z when it goes forward, descending otherwise. Colliders at equal depth keep their
    // fraction order.
    std::stable_sort(candidates.begin(), candidates.end(), [forward](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float za = DepthOf(*a.m_Collider), zb = DepthOf(*b.m_Collider);
        return forward ? za < zb : za > zb;
    });
    for (RaycastHit2D& hit : candidates)
    {
        // Prevents a division by a tiny z. The check on endZ does not cover this: with d.z at
        // 1e-7, an infinite ray still spans 0.01 in depth.
        if (std::fabs(d.z) < 0.000001f)
            continue;
        // Length along the unit direction to the collider's plane. From z = -10 looking along +z,
        // a collider at depth 2 gives t = 12; zero or negative values lie at or behind the origin.
        const float t = (DepthOf(*hit.m_Collider) - origin.z) / d.z;
        if (!(t > 0.0f))
            continue;
        const Vector2f p(origin.x + d.x * t, origin.y + d.y * t);
        // The candidate was hit somewhere along the projected line, which does not mean that the
        // ray is inside it at this depth. An oblique ray can cross a collider's outline in xy and
        // still miss it at its plane.
        if (!hit.m_Collider->OverlapPoint(p))
            continue;
        hit.m_Point = p;
        hit.m_Distance = t * scale;
        hit.m_Fraction = t * scale;
        results.push_back(hit);
    }
    return static_cast<int>(results.size());
}

int Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
                                         int layerMask, RaycastHit2D* results, int capacity)
{
    if (capacity <= 0 || !results)
        return 0;
    std::vector<RaycastHit2D> all;
    GetRayIntersectionAll(origin, direction, distance, layerMask, all);
    const int count = std::min(capacity, static_cast<int>(all.size()));
    std::copy(all.begin(), all.begin() + count, results);
    return count;
}

// Decides whether two fixtures may form a contact. Body kinds, enabled state, the layer matrix and
// individually ignored pairs can each refuse. Without a settings object or a manager, the matching
// check is skipped and the pair is allowed.
bool ShouldCollide2D(b2Fixture* a, b2Fixture* b)
{
    const bool sensor = IsBox2DFixtureSensor(a) || IsBox2DFixtureSensor(b);
    // Between static and kinematic bodies only trigger shapes make contacts.
    if (!IsBox2DBodyDynamic(GetBox2DFixtureBody(a)) && !IsBox2DBodyDynamic(GetBox2DFixtureBody(b)) && !sensor)
        return false;
    auto* colliderA = static_cast<Collider2D*>(GetBox2DFixtureOwner(a));
    auto* colliderB = static_cast<Collider2D*>(GetBox2DFixtureOwner(b));
    if (!colliderA || !colliderB || !colliderA->GetEnabled() || !colliderB->GetEnabled())
        return false;
    GameObject* objectA = colliderA->GetGameObjectPtr();
    GameObject* objectB = colliderB->GetGameObjectPtr();
    if (!objectA || !objectB)
        return false;
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        if (settings->GetIgnoreLayerCollision(static_cast<int>(objectA->GetLayer()),
                                               static_cast<int>(objectB->GetLayer())))
            return false;
    if (Physics2DManager* manager = GetPhysics2DManager())
        return !manager->IsCollisionIgnored(colliderA, colliderB);
    return true;
}
