/*
 * Answers ray and sphere queries against the physics scene and keeps the list of live colliders.
 * The scene queries fetch the current scene, make an infinite distance finite and report through
 * kit hits or shapes, whose userData leads back to the collider. PhysicsRaycast offers the nearest
 * hit and a batched segment query behind IRaycast, the batch taking its own mutex around its scene
 * reads. The collider list has a separate recursive mutex and stores the address of a collider's
 * slot number, so that compaction can renumber it. Without a physics scene the scene queries find
 * nothing.
 */
#include "runtime/physics/PhysicsQueries.h"

#include "runtime/core/memory/MemoryManager.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/player/EngineModules.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

namespace
{
// Objects may be made on the loading thread while the main thread queries.
std::recursive_mutex g_LiveMutex;
// Left colliders' slots hold null until more than half the list is gaps.
struct LiveEntry
{
    Collider* collider;
    // Points at the caller's own slot variable. It must stay at the same address while the
    // collider is listed, because compaction writes the new index through it.
    size_t* slot;
};
std::vector<LiveEntry> g_Live;
// Null entries in g_Live. The live count is the list's size minus this, so both change together
// under the mutex.
size_t g_LiveGaps = 0;

// Only positive infinity is replaced; NaN and negative infinity pass through unchanged.
float KitDistance(float distance)
{
    return std::isinf(distance) && distance > 0.0f ? FLT_MAX : distance;
}

// Null comes back both for a missing shape and for a shape whose userData is unset, so callers
// must be ready for it.
Collider* ColliderOf(const kit::Shape* shape)
{
    return shape ? static_cast<Collider*>(shape->userData) : nullptr;
}

void ToRecord(const kit::RaycastHit& hit, RaycastHitRecord& record)
{
    record.point = hit.worldImpact;
    record.normal = hit.worldNormal;
    record.faceID = static_cast<int32_t>(hit.faceID);
    record.distance = hit.distance;
    record.uv = Vector2f(hit.u, hit.v);
    record.collider = ColliderOf(hit.shape);
}

// A collider without a rigidbody stands in for its body, so both IDs of such a hit are equal.
int BodyOrColliderID(Collider& collider)
{
    Rigidbody* body = collider.GetRigidbody();
    return body ? body->GetInstanceID() : collider.GetInstanceID();
}

class RaycastCollector : public kit::RaycastReport
{
public:
    explicit RaycastCollector(std::vector<RaycastHitRecord>& hits) : m_Hits(hits) {}
    bool OnHit(const kit::RaycastHit& hit) override
    {
        RaycastHitRecord record;
        ToRecord(hit, record);
        m_Hits.push_back(record);
        return true;
    }

private:
    std::vector<RaycastHitRecord>& m_Hits;
};

class CollideShapesReport : public kit::ShapeReport
{
public:
    CollideShapesReport(const Vector3f& center, float radius, std::vector<Collider*>& out)
        : m_Center(center), m_Radius(radius), m_Out(out)
    {
    }
    // The scene hands over candidate shapes in groups, and the sphere test here drops those that
    // are not touched. A collider with several touching shapes is appended once for each of them.
    bool OnEvent(kit::Shape* const* shapes, int count) override
    {
        m_Out.reserve(m_Out.size() + static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            if (shapes[i]->OverlapsSphere(m_Center, m_Radius))
                if (Collider* collider = ColliderOf(shapes[i]))
                    m_Out.push_back(collider);
        return true;
    }

private:
    Vector3f m_Center;
    float m_Radius;
    std::vector<Collider*>& m_Out;
};

// The batched segment query and the nearest hit for engine subsystems.
class PhysicsRaycast : public IRaycast
{
public:
    // Capacity of both scratch arrays and the limit given to the overlap query, so the two must
    // stay equal.
    static constexpr int kMaxCandidates = 256;

    void PrepareForWorkerBatches() override
    {
        if (kit::Scene* scene = GetPhysicsScene())
            scene->BeforeRead();
    }

    // Gathers the shapes near the whole batch once, then tests each segment against that short
    // list instead of the scene. The hits array needs room for count entries: a ray writes at most
    // one, rays without a hit write none, and the ray's index in the entry ties it back to its
    // segment.
    int BatchIntersect(const BatchRay* rays, int count, BatchRayHit* hits, uint32_t layerMask,
                       bool staticOnly) override
    {
        kit::Scene* scene = GetPhysicsScene();
        if (!scene || !rays || !hits || count <= 0)
            return 0;
        // The box of all segments, grown by 1e-5.
        Vector3f low = rays[0].start, high = rays[0].start;
        for (int i = 0; i < count; ++i)
            for (const Vector3f& p : {rays[i].start, rays[i].end})
            {
                low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
                high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
            }
        const Vector3f grow(1e-5f, 1e-5f, 1e-5f);
        // A segment from (0,0,0) to (4,0,0) gives centre (2,0,0) and extents (2,0,0) plus 1e-5 on
        // every axis, so a batch lying along one axis still has a box with some thickness.
        const AABB all((low + high) * 0.5f, (high - low) * 0.5f + grow);
        kit::Shape** candidates = static_cast<kit::Shape**>(
            AllocateWithLabel(sizeof(kit::Shape*) * kMaxCandidates, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        AABB* bounds =
            static_cast<AABB*>(AllocateWithLabel(sizeof(AABB) * kMaxCandidates, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        int found = 0;
        {
            // The kit's reads enter its waiting shapes first (they write the scene): batches
            // of several job threads take turns here as at each ray below.
            std::lock_guard<std::mutex> lock(m_Lock);
            found = scene->OverlapAABBShapes(all, staticOnly ? kit::kStaticShapes : kit::kAllShapes, candidates,
                                             kMaxCandidates, layerMask);
            for (int c = 0; c < found; ++c)
            {
                bounds[c] = candidates[c]->GetWorldBounds();
                bounds[c].m_Extent = bounds[c].m_Extent + grow;
            }
        }
        // Boxes overlap when, on every axis, the centres are no further apart than the extents'
        // sum: centres 3 apart with extents 1 and 1.5 fail, as 3 > 2.5. Touching counts as
        // overlap.
        auto overlaps = [](const AABB& a, const AABB& b) {
            const Vector3f d = a.m_Center - b.m_Center, e = a.m_Extent + b.m_Extent;
            return std::fabs(d.x) <= e.x && std::fabs(d.y) <= e.y && std::fabs(d.z) <= e.z;
        };
        int written = 0;
        for (int j = 0; j < count; ++j)
        {
            const BatchRay& ray = rays[j];
            const Vector3f delta = ray.end - ray.start;
            const float length = std::sqrt(Dot(delta, delta));
            // Written as a negated comparison so that a NaN length is skipped too. Segments this
            // short have no usable direction for the division below.
            if (!(length > 1e-6f) || !std::isfinite(length))
                continue;
            const Vector3f direction = delta / length;
            const Vector3f half = delta * 0.5f;
            // The half vector can be negative on an axis, but extents must not be, hence the
            // absolute values.
            const AABB rayBox(ray.start + half, Vector3f(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)) + grow);
            bool kept = false;
            float best = FLT_MAX;
            kit::RaycastHit bestHit;
            for (int c = 0; c < found; ++c)
            {
                if (!overlaps(rayBox, bounds[c]))
                    continue;
                kit::RaycastHit hit;
                bool didHit;
                {
                    // The lock is held for one shape's test and not for the whole batch, so
                    // batches on other threads can interleave between tests.
                    std::lock_guard<std::mutex> lock(m_Lock);
                    didHit = candidates[c]->Raycast(ray.start, direction, length, hit);
                }
                Collider* collider = ColliderOf(candidates[c]);
                // Triggers do not stop a segment, and a shape without a collider could give no
                // instance ID, so the search goes on behind both.
                if (!didHit || !collider || collider->GetIsTrigger())
                    continue;
                const Vector3f offset = hit.worldImpact - ray.start;
                const float squared = Dot(offset, offset);
                // Compares squared distances, which order the same way without a square root. The
                // strict test keeps the earlier candidate on a tie.
                if (squared < best)
                {
                    best = squared;
                    bestHit = hit;
                    kept = true;
                }
            }
            if (!kept)
                continue;
            // The dereference holds because a hit is kept only after its candidate had a collider;
            // it relies on the hit naming the shape that was tested.
            Collider& collider = *ColliderOf(bestHit.shape);
            hits[written++] = BatchRayHit{j, bestHit.worldImpact, bestHit.worldNormal, BodyOrColliderID(collider),
                                          collider.GetInstanceID()};
        }
        // No path returns between the allocations and here; a return added above would have to
        // free both buffers too.
        FreeWithLabel(candidates, kMemTempAlloc);
        FreeWithLabel(bounds, kMemTempAlloc);
        return written;
    }

    // Shares the scene query with RaycastClosest and, unlike the batch, does not filter triggers
    // itself. The output is written only on success, and a hit without a collider counts as a
    // miss.
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit) override
    {
        RaycastHitRecord record;
        if (!RaycastClosest(Ray{origin, direction}, maxDistance, record, layerMask) || !record.collider)
            return false;
        hit.point = record.point;
        hit.normal = record.normal;
        hit.colliderInstanceID = record.collider->GetInstanceID();
        hit.bodyInstanceID = BodyOrColliderID(*record.collider);
        return true;
    }

private:
    std::mutex m_Lock;
};
}

void AddLiveCollider(Collider* collider, size_t& slot)
{
    std::lock_guard<std::recursive_mutex> lock(g_LiveMutex);
    slot = g_Live.size();
    g_Live.push_back({collider, &slot});
}

void RemoveLiveCollider(Collider* collider, const size_t& slotOfCollider)
{
    std::lock_guard<std::recursive_mutex> lock(g_LiveMutex);
    // The slot is read under the lock: another thread's removal may have moved it.
    const size_t slot = slotOfCollider;
    // A collider that was already removed, or whose slot now belongs to another, fails this test,
    // so a repeated removal leaves the gap count correct.
    if (slot >= g_Live.size() || g_Live[slot].collider != collider)
        return;
    g_Live[slot] = {nullptr, nullptr};
    ++g_LiveGaps;
    // With five entries, two gaps give 4 <= 5 and the list stays; the third gives 6 > 5 and it is
    // closed up to two entries. The cost of moving entries is thus spread over many removals.
    if (g_LiveGaps * 2 <= g_Live.size())
        return;
    size_t kept = 0;
    for (const LiveEntry& entry : g_Live)
        if (entry.collider)
        {
            *entry.slot = kept;
            // The write index never passes the read index, so no entry is overwritten before it
            // was read, and creation order survives.
            g_Live[kept++] = entry;
        }
    g_Live.resize(kept);
    g_LiveGaps = 0;
}

int GetLiveColliderCount()
{
    std::lock_guard<std::recursive_mutex> lock(g_LiveMutex);
    return static_cast<int>(g_Live.size() - g_LiveGaps);
}

void ForEachLiveCollider(const std::function<void(Collider&)>& visit)
{
    // Visits a copy with the mutex released, so the visitor may add or remove colliders. Ones
    // added meanwhile are not visited, and the copied pointers are not checked again, so they must
    // stay valid until visited.
    std::vector<Collider*> live;
    {
        std::lock_guard<std::recursive_mutex> lock(g_LiveMutex);
        live.reserve(g_Live.size() - g_LiveGaps);
        for (const LiveEntry& entry : g_Live)
            if (entry.collider)
                live.push_back(entry.collider);
    }
    for (Collider* collider : live)
        visit(*collider);
}

bool RaycastClosest(const Ray& ray, float distance, RaycastHitRecord& hit, uint32_t layerMask)
{
    kit::Scene* scene = GetPhysicsScene();
    kit::RaycastHit kitHit;
    // On a miss the caller's record is left as it was.
    if (!scene || !scene->RaycastClosest(ray.origin, ray.direction, kit::kAllShapes, kitHit, layerMask,
                                         KitDistance(distance)))
        return false;
    ToRecord(kitHit, hit);
    return true;
}

bool RaycastTest(const Ray& ray, float distance, uint32_t layerMask)
{
    kit::Scene* scene = GetPhysicsScene();
    return scene && scene->RaycastAny(ray.origin, ray.direction, kit::kAllShapes, layerMask, KitDistance(distance));
}

bool RaycastOneCollider(Collider& collider, const Ray& ray, float distance, RaycastHitRecord& hit)
{
    // The distance goes to the collider as given, without the conversion the scene queries make.
    return collider.Raycast(ray, distance, hit);
}

const std::vector<RaycastHitRecord>& RaycastAll(const Ray& ray, float distance, uint32_t layerMask)
{
    static std::vector<RaycastHitRecord> s_Hits;
    // Cleared before the scene is looked up, so a missing scene yields an empty list and not the
    // previous query's hits.
    s_Hits.clear();
    if (kit::Scene* scene = GetPhysicsScene())
    {
        RaycastCollector collector(s_Hits);
        scene->RaycastAll(ray.origin, ray.direction, collector, kit::kAllShapes, layerMask, KitDistance(distance));
    }
    return s_Hits;
}

void OverlapSphereColliders(const Vector3f& center, float radius, uint32_t layerMask, std::vector<Collider*>& out)
{
    kit::Scene* scene = GetPhysicsScene();
    if (!scene)
        return;
    CollideShapesReport collector(center, radius, out);
    scene->OverlapSphereShapes(center, radius, kit::kAllShapes, collector, layerMask);
}

IRaycast* CreatePhysicsRaycast()
{
    return new PhysicsRaycast();
}
