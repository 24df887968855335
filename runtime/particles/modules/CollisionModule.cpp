// The collision module: particles against up to six planes or the physics world after
// each step, with the voxel cache that serves the particles outside the frame's window of
// budgeted raycasts, the bounce and dampen response, the lifetime charge, collision
// sub-emitters, collision events and kills.
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/player/EngineModules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using ParticleCollisionHit = CollisionModule::ParticleCollisionHit;
// Stands in the distance field for "nothing was hit". The response loop compares against it
// exactly, so it must not be a distance that a real plane can have.
constexpr float kNoHit = ParticleCollisionHit::kNoHit;

// Each step can be reversed in 64 bits (xor with a shifted copy, multiplication by an odd number),
// so different inputs give different outputs. Zero maps to zero.
uint64_t Mix(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

// Returns 0 to 5: the axis with the largest magnitude, then its sign. Ties go to x before y before
// z, and a zero vector gives 0. For example (0.2, -0.9, 0.3) is led by y and negative, so it gives
// 3.
int DominantAxisClass(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x >= 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y >= 0.0f ? 2 : 3;
    return d.z >= 0.0f ? 4 : 5;
}

int64_t Cell(float value, float size)
{
    // Floor, not truncation, keeps the cells on both sides of zero apart: with size 1, -0.5 falls
    // in cell -1 and 0.5 in cell 0.
    const double c = std::floor(static_cast<double>(value) / size);
    // Cells beyond 64 bits (or NaN) share the edge cell.
    if (!(c > -9.2e18))
        return INT64_MIN;
    if (!(c < 9.2e18))
        return INT64_MAX;
    // The two checks above must come first, because converting a double outside the range of
    // int64_t is undefined.
    return static_cast<int64_t>(c);
}
} // namespace

void ParticleCollisionCache::Reset()
{
    // Swapping in a new table, instead of clearing the old one, also releases the storage the old
    // one had grown to. Pointers returned by Find are dead after this.
    Table fresh;
    fresh.rehash(32);
    m_Table.swap(fresh);
}

const ParticleCollisionCache::Hit* ParticleCollisionCache::Find(uint64_t key) const
{
    const auto found = m_Table.find(key);
    return found == m_Table.end() ? nullptr : &found->second;
}

uint64_t CollisionModule::CacheKey(const Vector3f& start, const Vector3f& direction, float size)
{
    // Cells are four times as tall in y as in x and z. With size 0.5, the start (1.2, 1.2, -0.1)
    // lies in x cell 2, y cell 0 and z cell -1.
    const uint64_t x = static_cast<uint64_t>(Cell(start.x, size));
    const uint64_t y = static_cast<uint64_t>(Cell(start.y, 4.0f * size));
    const uint64_t z = static_cast<uint64_t>(Cell(start.z, size));
    // The differing addends keep y and z from being interchangeable and keep a zero cell from
    // mixing to zero.
    const uint64_t h = Mix(x ^ Mix(y + 0x9E3779B97F4A7C15ull) ^ Mix(z + 0x632BE59BD9B4E019ull));
    // The class is below 8, so it alters just the low three bits and gives the six directions of
    // one voxel six different keys.
    return h ^ static_cast<uint64_t>(DominantAxisClass(direction));
}

void ParticleCollisionWorld::Free()
{
    // Pointer and count are reset together, so that Update finds no planes after this and a later
    // call does not free the same block twice.
    FreeWithLabel(planes, kMemTempAlloc);
    planes = nullptr;
    planeCount = 0;
}

void CollisionModule::PreparePlanes(const ParticleSystemSettings& settings, ParticleSystemRunState& state)
{
    ParticleCollisionWorld& frame = state.collisionWorld;
    frame.Free();
    // Planes are kept in the space the particles are simulated in. For a system that moves with
    // its transform that is local space, so Update can test positions against them without
    // converting.
    const Matrix4x4f w = settings.moveWithTransform ? state.worldToLocal : Matrix4x4f::Identity();
    Transform* transforms[kPlaneCount];
    uint32_t count = 0;
    for (const PPtr<Transform>& reference : planes)
    {
        if (reference.IsNull())
            continue;
        Transform* referenced = reference.Get();
        GameObject* gameObject = referenced ? referenced->GetGameObjectPtr() : nullptr;
        // References that no longer resolve, or have no game object, are dropped, so the planes
        // that remain close ranks in list order.
        Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
        if (transform)
            transforms[count++] = transform;
    }
    if (count == 0)
        return;
    // Sized for every transform found, though fewer may be stored below. The block stays with the
    // run state until Free is called.
    frame.planes = static_cast<ParticleCollisionPlane*>(
        AllocateWithLabel(sizeof(ParticleCollisionPlane) * count, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    uint32_t stored = 0;
    for (uint32_t k = 0; k < count; ++k)
    {
        Transform& transform = *transforms[k];
        // The plane faces along the transform's own up axis. MultiplyVector3 carries the direction
        // and MultiplyPoint3 the position.
        const Vector3f n = w.MultiplyVector3(RotateVectorByQuat(transform.GetRotation(), Vector3f(0, 1, 0)));
        const Vector3f p = w.MultiplyPoint3(transform.GetPosition());
        // A normal without length (a local-space matrix of scale 0) gives no plane: every
        // particle would touch it and the planes after it would never be reached.
        const float length = Magnitude(n);
        // The negated comparison also skips a NaN length.
        if (!(length > 1e-30f))
            continue;
        const float inverse = 1.0f / length;
        // Points on the plane satisfy Dot(normal, x) + distance = 0. A level plane at height 2
        // gets distance -2, so a point at height 5 evaluates to 3, its distance in front.
        frame.planes[stored++] = ParticleCollisionPlane{n * inverse, -Dot(p, n) * inverse};
    }
    frame.planeCount = stored;
}

// Works in two passes: detection fills hits, by planes, rays or cache, and then the response loop
// moves, charges and kills. Particles below `first` are left out of both.
void CollisionModule::Update(ParticleSystem& system, ParticleStorage& particles, uint32_t first, float dt)
{
    // Set ahead of the early returns, so the storage follows the module's setting even when
    // nothing is tested.
    particles.SetCollisionEventsEnabled(collisionMessages);
    ParticleSystemRunState& state = system.GetState();
    const bool local = system.GetSettings().moveWithTransform;
    uint32_t count = particles.GetParticleCount();
    lastRaysCast = 0;
    if (first >= count)
        return;
    const bool world = type != kPlanes;
    CollisionParameters params;
    params.bounceFactor = 1.0f - bounce;
    params.energyLoss = energyLossOnCollision;
    // Squared once here so the kill test can do without a square root.
    params.minKillSpeedSquared = minKillSpeed * minKillSpeed;
    params.radius = particleRadius;
    params.dampenFactor = 1.0f - dampen;
    // Having a cache is also what puts the budget in force: without one, each particle from
    // `first` on gets its own ray.
    params.cache = quality > 0 ? &collisionCache : nullptr;
    params.raycaster = world ? GetIRaycast() : nullptr;
    params.budget = state.raycastBudgetThisFrame;
    // The window moves on from call to call and starts over once it has passed the end. With first
    // 0, count 100 and a budget of 40, the windows are 0 to 40, 40 to 80 and 80 to 100; the stored
    // index is then 120, so the next starts at 0.
    params.windowStart = state.nextRaycastIndex < count ? std::max(state.nextRaycastIndex, first) : first;
    params.voxelSize = voxelSize;
    const uint32_t budget = params.budget;
    const uint32_t windowStart = params.windowStart;
    IRaycast* raycaster = params.raycaster;
    // Detection fills one hit per particle of [first, count) before the response walks them.
    CollisionResults results;
    const ParticleCollisionWorld& frame = state.collisionWorld;
    const uint32_t planeCount = world ? 0 : std::min<uint32_t>(frame.planes ? frame.planeCount : 0, kPlaneCount);
    // Indexed by particle number, so the entries below `first` exist but go unused. With no planes
    // or raycaster it stays empty, and the return before the response loop keeps it from being
    // read.
    results.hits.resize(world ? (raycaster ? count : 0) : (planeCount ? count : 0));
    auto& hits = results.hits;
    uint32_t& raysCast = results.raysCast;
    uint32_t& lookups = results.cacheLookups;
    const Vector3f* positions = particles.positions.Data();
    const Vector3f* velocities = particles.velocities.Data();
    const Vector3f* animated = particles.animatedVelocities.Data();

    if (planeCount)
    {
        // Against the planes in list order: the first whose front side the particle's
        // centre is within its radius of (or behind) is its plane.
        const float radius = params.radius;
        for (uint32_t i = first; i < count; ++i)
        {
            const Vector3f& q = positions[i];
            for (uint32_t k = 0; k < planeCount; ++k)
            {
                const ParticleCollisionPlane& plane = frame.planes[k];
                if (radius >= Dot(plane.normal, q) + plane.distance)
                {
                    // Plane hits carry a hit value of 0, which the response loop takes as a reason
                    // to record no collision event.
                    hits[i] = ParticleCollisionHit{plane.normal, plane.distance, true, 0, 0};
                    ++results.planeHits;
                    break;
                }
            }
        }
    }
    else if (raycaster)
    {
        const bool cached = params.cache != nullptr;
        // The sum is formed in 64 bits so that a large budget cannot wrap around.
        const uint32_t windowEnd = cached ? static_cast<uint32_t>(std::min<uint64_t>(count, uint64_t(windowStart) + budget))
                                          : count;
        const uint32_t from = cached ? windowStart : first;
        raysCast = windowEnd > from ? windowEnd - from : 0;
        lookups = cached ? (windowStart - first) + (count - windowEnd) : 0;
        const float reach = std::max(voxelSize, 4.0f * voxelSize);
        std::vector<BatchRay, CollisionUpdateAllocator<BatchRay>> rays(raysCast);
        for (uint32_t k = 0; k < raysCast; ++k)
        {
            const uint32_t i = from + k;
            Vector3f end = positions[i];
            // Positions have already been advanced, so the start of the step is found by going
            // back along the full velocity, animated part included.
            Vector3f start = end - (velocities[i] + animated[i]) * dt;
            if (cached)
            {
                const Vector3f d = end - start;
                const float length = Magnitude(d);
                // Cached rays keep the direction but are stretched to `reach`, so one hit can
                // serve other particles of the voxel: with voxelSize 0.5, a step of 0.1 is cast as
                // 2 units. A particle at rest gets a ray of no length instead of a division by
                // zero.
                end = start + (length > 0.0f ? d * (reach / length) : Vector3f(0, 0, 0));
            }
            if (local)
            {
                // Rays are cast in world space whatever space the system simulates in.
                start = state.localToWorld.MultiplyPoint3(start);
                end = state.localToWorld.MultiplyPoint3(end);
            }
            rays[k] = BatchRay{static_cast<int>(i), start, end};
        }
        std::vector<BatchRayHit, CollisionUpdateAllocator<BatchRayHit>> out(raysCast);
        const int hitCount =
            raysCast ? raycaster->BatchIntersect(rays.data(), static_cast<int>(raysCast), out.data(),
                                                  collidesWith.m_Bits, cached)
                     : 0;
        for (int h = 0; h < hitCount && h < static_cast<int>(raysCast); ++h)
        {
            BatchRayHit hit = out[h];
            if (hit.rayIndex < 0 || static_cast<uint32_t>(hit.rayIndex) >= raysCast)
                continue;
            // The hit names a ray and the ray names its particle; the two numbers differ whenever
            // the window does not start at 0.
            const BatchRay& ray = rays[hit.rayIndex];
            const uint32_t p = static_cast<uint32_t>(ray.index);
            // Inserted before the conversion to local space, because both the cached planes and
            // their keys are in world space.
            if (cached)
                params.cache->Insert(CacheKey(ray.start, ray.end - ray.start, voxelSize),
                                     ParticleCollisionCache::Hit{hit.normal, -Dot(hit.point, hit.normal), hit.hitValue,
                                                                 hit.colliderInstanceID});
            if (local)
            {
                hit.point = state.worldToLocal.MultiplyPoint3(hit.point);
                hit.normal = state.worldToLocal.MultiplyVector3(hit.normal);
            }
            // An uncached ray covers exactly this step, so its hit is marked exact. A stretched
            // ray may have hit something beyond the step, and the response must check that.
            hits[p] = ParticleCollisionHit{hit.normal, -Dot(hit.point, hit.normal), !cached, hit.hitValue,
                                           hit.colliderInstanceID};
        }
        auto lookUp = [&](uint32_t begin, uint32_t end) {
            for (uint32_t i = begin; i < end; ++i)
            {
                Vector3f start = positions[i] - (velocities[i] + animated[i]) * dt;
                Vector3f to = positions[i];
                if (local)
                {
                    start = state.localToWorld.MultiplyPoint3(start);
                    to = state.localToWorld.MultiplyPoint3(to);
                }
                const ParticleCollisionCache::Hit* found = params.cache->Find(CacheKey(start, to - start, voxelSize));
                // A miss leaves the entry as it was constructed, without a hit, and the particle
                // goes on unhindered this time.
                if (!found)
                    continue;
                Vector3f n = found->normal;
                float d = found->distance;
                if (local)
                {
                    // The plane through the cached surface, carried into local space.
                    const Vector3f point = state.worldToLocal.MultiplyPoint3(n * -d);
                    n = state.worldToLocal.MultiplyVector3(n);
                    d = -Dot(point, n);
                }
                hits[i] = ParticleCollisionHit{n, d, false, found->hitValue, found->colliderInstanceID};
            }
        };
        if (cached)
        {
            // Runs after the window's hits were inserted, so the particles on both sides of the
            // window can already use them.
            lookUp(first, std::min(windowStart, count));
            lookUp(windowEnd, count);
        }
    }
    state.nextRaycastIndex = windowStart + budget;
    // What remains is left for later calls that share this run state. It stops at zero because the
    // uncached path may cast more rays than the budget.
    state.raycastBudgetThisFrame = budget > raysCast ? budget - raysCast : 0;
    lastRaysCast = raysCast;
    if (raysCast + lookups + results.planeHits == 0)
        return;

    // The distance kept from the surface: a sliver for world hits, the particle's radius for
    // planes.
    const float e = world ? 1e-5f : params.radius;
    const float dampenFactor = params.dampenFactor;
    const float bounceFactor = params.bounceFactor;
    const float minKillSpeedSquared = params.minKillSpeedSquared;
    const std::vector<SubEmitterSnapshot>& collisionChildren = system.GetSubEmitterSnapshots(SubModule::kCollision);
    // The increment is in the body, since a kill puts another particle into slot i that has to be
    // handled next.
    for (uint32_t i = first; i < count;)
    {
        const ParticleCollisionHit hit = hits[i];
        if (hit.distance == kNoHit)
        {
            ++i;
            continue;
        }
        const Vector3f n = hit.normal;
        const Vector3f v = particles.velocities[i] + particles.animatedVelocities[i];
        const Vector3f p = particles.positions[i];
        Vector3f contact;
        if (world)
        {
            const Vector3f s = v * dt;
            // Movement along the normal during the step; negative means into the surface. Inexact
            // hits are ignored when moving away, and zero is excluded because the next step
            // divides by h.
            const float h = Dot(n, s);
            if ((h >= 0.0f && !hit.exact) || h == 0.0f)
            {
                ++i;
                continue;
            }
            const Vector3f p0 = p - s;
            // The fraction of the step at which the path meets the plane. For the plane y = 0, a
            // start at height 0.3 and a movement of -0.4, this is -0.3 / -0.4 = 0.75.
            const float t = -(hit.distance + Dot(n, p0)) / h;
            // A cached or stretched hit counts when its plane is crossed within this step; the
            // negated form rejects NaN too.
            if (!hit.exact && !(t >= 0.0f && t <= 1.0f))
            {
                ++i;
                continue;
            }
            contact = p0 + s * t + n * e;
        }
        else
        {
            const float g = hit.distance + Dot(n, p);
            const float o = Dot(n, v);
            if (g > e || o == 0.0f)
            {
                ++i;
                continue;
            }
            // Goes back along the velocity to where the centre is one radius from the plane. With
            // radius 0.5, g 0.2 and o -3 the factor is -0.1, and 0.2 + 0.3 gives 0.5.
            contact = p + v * (-(g - e) / o);
        }
        // The offset past the contact and the velocity, mirrored at the surface; the
        // normal part scaled by the bounce, the whole by what the dampening leaves.
        const Vector3f r = (p - contact) - n * (2.0f * Dot(p - contact, n));
        const Vector3f rd = r * dampenFactor;
        // bounceFactor is the share of the normal part taken away: with bounce 0.25 it is 0.75,
        // and a normal offset of 0.4 ends as 0.1.
        particles.positions[i] = contact + rd - n * (bounceFactor * Dot(n, rd));
        const Vector3f u = (v - n * (2.0f * Dot(v, n))) * dampenFactor;
        // The animated velocity is taken out again because it is stored separately and added
        // wherever the full velocity is needed.
        particles.velocities[i] = u - n * (bounceFactor * Dot(n, u)) - particles.animatedVelocities[i];
        for (size_t k = 0; k < collisionChildren.size(); ++k)
        {
            float interval = 0.0f, remainder = 0.0f;
            system.TriggerSubEmitter(interval, remainder, collisionChildren[k], SubModule::kCollision,
                                     static_cast<int>(k), particles, i, 0.0f, 1e-4f, 1.0f);
        }
        // The charge is a share of the starting lifetime, not of what is left: a loss of 0.2 on a
        // 5 second particle takes 1 second per collision.
        particles.lifetimes[i] -= params.energyLoss * particles.startLifetimes[i];
        if (particles.collisionEventsEnabled && hit.hitValue != 0)
        {
            // Records the velocity before the bounce; in a local system all three vectors are
            // converted to world space below.
            ParticleCollisionEvent event{contact, n, v, hit.hitValue, hit.colliderInstanceID};
            if (local)
            {
                event.intersection = state.localToWorld.MultiplyPoint3(contact);
                event.normal = state.localToWorld.MultiplyVector3(n);
                event.velocity = state.localToWorld.MultiplyVector3(v);
            }
            particles.AddCollisionEvent(event);
        }
        // Measured again after the bounce and dampening, so the kill test sees the speed the
        // particle leaves with.
        const float speedSquared = SqrMagnitude(particles.velocities[i] + particles.animatedVelocities[i]);
        if (particles.lifetimes[i] < 0.0f || speedSquared < minKillSpeedSquared)
        {
            // The last particle takes over slot i, so its hit has to move along, and before the
            // call, while count still includes it. Without this the moved particle would respond
            // to the wrong surface.
            hits[i] = hits[count - 1];
            system.KillParticle(particles, i, count);
            continue;
        }
        ++i;
    }
    // Kills lowered the local count; this brings the storage to the same size before the events
    // are sorted.
    particles.Resize(count);
    if (particles.collisionEventsEnabled)
        particles.SortCollisionEvents();
}
