/*
 * Answers ray queries by testing each listed shape in turn, so a test can work out the expected
 * hit by hand. The batched and the single query both end in Cast, which asks HitPlane or HitBox
 * per shape and keeps the nearest hit. The queries only read the shape list and count in atomics,
 * so several threads may ask at once, provided the list is filled beforehand, as it has no lock.
 * ScopedRaycaster makes a raycaster the global one and puts the earlier one back when the scope
 * ends.
 */
#pragma once
// A physics world of the tests' own for the particle collision tests: infinite planes
// and axis-aligned boxes, each static or moving, with a collider instance id and a hit
// value, answering the batched and the single ray query. It counts the rays it was asked.
#include "runtime/player/EngineModules.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace particles_test
{
class TestRaycaster : public IRaycast
{
public:
    struct Shape
    {
        bool isBox = false;
        // A plane: dot(normal, p) + distance = 0, solid behind the normal.
        Vector3f normal{0, 1, 0};
        // With the normal (0, 1, 0), a distance of -2 gives the plane y = 2, since y - 2 = 0
        // there.
        float distance = 0.0f;
        // A box.
        Vector3f min{0, 0, 0}, max{0, 0, 0};
        bool moving = false;
        // A bit index into the query's mask, so it must stay below 32; layer 0 is hit only by
        // masks with bit 0 set.
        uint32_t layer = 0;
        int colliderInstanceID = 0;
        int hitValue = 1;
    };

    void AddPlane(const Vector3f& normal, float distance, int collider, bool moving = false)
    {
        Shape s;
        s.normal = normal;
        s.distance = distance;
        s.colliderInstanceID = collider;
        s.moving = moving;
        shapes.push_back(s);
    }
    void AddBox(const Vector3f& min, const Vector3f& max, int collider, bool moving = false)
    {
        Shape s;
        s.isBox = true;
        s.min = min;
        s.max = max;
        s.colliderInstanceID = collider;
        s.moving = moving;
        shapes.push_back(s);
    }

    int BatchIntersect(const BatchRay* rays, int count, BatchRayHit* hits, uint32_t layerMask,
                       bool staticOnly) override
    {
        // Counts the whole batch, including rays skipped below as too short.
        raysAsked += count;
        ++batches;
        if (prepared == 0)
            ++unpreparedBatches;
        int n = 0;
        for (int i = 0; i < count; ++i)
        {
            const Vector3f d = rays[i].end - rays[i].start;
            const float length = Magnitude(d);
            if (length < 1e-6f)
                continue;
            RaycastHit hit;
            int value = 0;
            // Hits are packed without gaps and carry their ray's index: if only rays 0 and 2 of
            // three hit, hits[0] and hits[1] are filled and 2 is returned. The caller's array
            // needs room for one hit per ray.
            if (Cast(rays[i].start, d / length, length, layerMask, staticOnly, hit, value))
                hits[n++] = BatchRayHit{i, hit.point, hit.normal, value, hit.colliderInstanceID};
        }
        return n;
    }

    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit) override
    {
        ++singleRays;
        int value = 0;
        // The direction is used as given, so maxDistance is a true distance only for a unit
        // direction. Moving shapes take part here.
        return Cast(origin, direction, maxDistance, layerMask, false, hit, value);
    }

    void PrepareForWorkerBatches() override
    {
        ++prepared;
        preparedOn = std::this_thread::get_id();
    }

    std::vector<Shape> shapes;
    // Preparations for batches from workers, the thread of the last, and batches asked
    // before the first.
    std::atomic<int> prepared{0};
    std::thread::id preparedOn;
    std::atomic<int> unpreparedBatches{0};
    std::atomic<long> raysAsked{0};
    std::atomic<int> batches{0};
    std::atomic<int> singleRays{0};

private:
    bool Cast(const Vector3f& o, const Vector3f& d, float maxDistance, uint32_t mask, bool staticOnly,
              RaycastHit& out, int& value) const
    {
        // Shrinks with each hit. A hit at exactly this distance still counts, so of two equally
        // near shapes the one added later wins.
        float best = maxDistance;
        bool found = false;
        for (const Shape& s : shapes)
        {
            if ((staticOnly && s.moving) || !(mask & (1u << s.layer)))
                continue;
            float t;
            Vector3f n;
            if (!(s.isBox ? HitBox(s, o, d, t, n) : HitPlane(s, o, d, t, n)) || t > best)
                continue;
            best = t;
            found = true;
            out = RaycastHit{o + d * t, n, s.colliderInstanceID, s.colliderInstanceID};
            value = s.hitValue;
        }
        return found;
    }
    static bool HitPlane(const Shape& s, const Vector3f& o, const Vector3f& d, float& t, Vector3f& n)
    {
        // Only a ray running against the normal from the front can hit. From y = 2 straight down
        // onto y = 0: denom is -1, side is 2, t is 2.
        const float denom = Dot(s.normal, d);
        const float side = Dot(s.normal, o) + s.distance;
        if (!(denom < 0.0f) || side < 0.0f)
            return false;
        t = -side / denom;
        n = s.normal;
        return t >= 0.0f;
    }
    static bool HitBox(const Shape& s, const Vector3f& o, const Vector3f& d, float& t, Vector3f& n)
    {
        // Intersects the ray's entry and exit intervals on the three axes. From (0, 0, -5) along
        // +z into a box from -1 to 1, z gives 4 to 6, so t is 4 and the normal is (0, 0, -1).
        float near = -1e30f, far = 1e30f;
        int axis = -1;
        for (int k = 0; k < 3; ++k)
        {
            const float ok = (&o.x)[k], dk = (&d.x)[k], lo = (&s.min.x)[k], hi = (&s.max.x)[k];
            // A ray parallel to this pair of faces cannot be divided by dk; it misses if it starts
            // outside them, otherwise the axis sets no limit.
            if (std::fabs(dk) < 1e-12f)
            {
                if (ok < lo || ok > hi)
                    return false;
                continue;
            }
            float t0 = (lo - ok) / dk, t1 = (hi - ok) / dk;
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > near)
            {
                near = t0;
                axis = k;
            }
            far = std::min(far, t1);
            if (near > far)
                return false;
        }
        // A negative entry means that the ray starts inside the box or has it behind, and neither
        // counts as a hit.
        if (axis < 0 || near < 0.0f)
            return false;
        t = near;
        n = Vector3f(0, 0, 0);
        (&n.x)[axis] = (&d.x)[axis] > 0.0f ? -1.0f : 1.0f;
        return true;
    }
};

// Installs the raycaster for a scope.
struct ScopedRaycaster
{
    // The initializer reads the current raycaster before the body replaces it, so nested scopes
    // unwind in the right order.
    explicit ScopedRaycaster(IRaycast* raycaster) : previous(GetIRaycast()) { SetIRaycast(raycaster); }
    ~ScopedRaycaster() { SetIRaycast(previous); }
    IRaycast* previous;
};
} // namespace particles_test
