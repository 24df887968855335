// The collision module: particles against up to six planes or the physics world after
// each step, with the voxel cache that serves the particles outside the frame's window of
// budgeted raycasts, the bounce and dampen response, the lifetime charge, collision
// sub-emitters, collision events and kills.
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
constexpr float kNoHit = ParticleCollisionHit::kNoHit;

uint64_t Mix(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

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
    const double c = std::floor(static_cast<double>(value) / size);
    // Cells beyond 64 bits (or NaN) share the edge cell.
    if (!(c > -9.2e18))
        return INT64_MIN;
    if (!(c < 9.2e18))
        return INT64_MAX;
    return static_cast<int64_t>(c);
}
} // namespace

void ParticleCollisionCache::Reset()
{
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
    const uint64_t x = static_cast<uint64_t>(Cell(start.x, size));
    const uint64_t y = static_cast<uint64_t>(Cell(start.y, 4.0f * size));
    const uint64_t z = static_cast<uint64_t>(Cell(start.z, size));
    const uint64_t h = Mix(x ^ Mix(y + 0x9E3779B97F4A7C15ull) ^ Mix(z + 0x632BE59BD9B4E019ull));
    return h ^ static_cast<uint64_t>(DominantAxisClass(direction));
}

void CollisionModule::PreparePlanes(const ParticleSystemSettings& settings, const ParticleSystemRunState& state)
{
    framePlanes.clear();
    const Matrix4x4f w = settings.moveWithTransform ? state.worldToLocal : Matrix4x4f::Identity();
    for (const PPtr<Transform>& reference : planes)
    {
        if (reference.IsNull())
            continue;
        Transform* referenced = reference.Get();
        GameObject* gameObject = referenced ? referenced->GetGameObjectPtr() : nullptr;
        Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
        if (!transform)
            continue;
        const Vector3f n = w.MultiplyVector3(RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 1, 0)));
        const Vector3f p = w.MultiplyPoint3(transform->GetPosition());
        const float length = Magnitude(n);
        if (!(length > 1e-30f))
            continue;
        const float inverse = 1.0f / length;
        framePlanes.push_back(Plane{n * inverse, -Dot(p, n) * inverse});
    }
}

void CollisionModule::Update(ParticleSystem& system, ParticleStorage& particles, uint32_t first, float dt)
{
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
    params.minKillSpeedSquared = minKillSpeed * minKillSpeed;
    params.radius = particleRadius;
    params.dampenFactor = 1.0f - dampen;
    params.cache = quality > 0 ? &collisionCache : nullptr;
    params.raycaster = world ? GetIRaycast() : nullptr;
    params.budget = state.raycastBudgetThisFrame;
    params.windowStart = state.nextRaycastIndex < count ? std::max(state.nextRaycastIndex, first) : first;
    params.voxelSize = voxelSize;
    const uint32_t budget = params.budget;
    const uint32_t windowStart = params.windowStart;
    IRaycast* raycaster = params.raycaster;
    // Planes are found particle by particle as the response walks them; world hits are
    // gathered for all particles first (one batched query).
    CollisionResults results;
    results.hits.resize(world && raycaster ? count : 0);
    std::vector<ParticleCollisionHit>& hits = results.hits;
    uint32_t& raysCast = results.raysCast;
    uint32_t& lookups = results.cacheLookups;
    const Vector3f* positions = particles.positions.Data();
    const Vector3f* velocities = particles.velocities.Data();
    const Vector3f* animated = particles.animatedVelocities.Data();

    if (raycaster)
    {
        const bool cached = params.cache != nullptr;
        const uint32_t windowEnd = cached ? static_cast<uint32_t>(std::min<uint64_t>(count, uint64_t(windowStart) + budget))
                                          : count;
        const uint32_t from = cached ? windowStart : first;
        raysCast = windowEnd > from ? windowEnd - from : 0;
        lookups = cached ? (windowStart - first) + (count - windowEnd) : 0;
        const float reach = std::max(voxelSize, 4.0f * voxelSize);
        std::vector<BatchRay> rays(raysCast);
        for (uint32_t k = 0; k < raysCast; ++k)
        {
            const uint32_t i = from + k;
            Vector3f end = positions[i];
            Vector3f start = end - (velocities[i] + animated[i]) * dt;
            if (cached)
            {
                const Vector3f d = end - start;
                const float length = Magnitude(d);
                end = start + (length > 0.0f ? d * (reach / length) : Vector3f(0, 0, 0));
            }
            if (local)
            {
                start = state.localToWorld.MultiplyPoint3(start);
                end = state.localToWorld.MultiplyPoint3(end);
            }
            rays[k] = BatchRay{static_cast<int>(i), start, end};
        }
        std::vector<BatchRayHit> out(raysCast);
        const int hitCount =
            raysCast ? raycaster->BatchIntersect(rays.data(), static_cast<int>(raysCast), out.data(),
                                                  collidesWith.m_Bits, cached)
                     : 0;
        for (int h = 0; h < hitCount && h < static_cast<int>(raysCast); ++h)
        {
            BatchRayHit hit = out[h];
            if (hit.rayIndex < 0 || static_cast<uint32_t>(hit.rayIndex) >= raysCast)
                continue;
            const BatchRay& ray = rays[hit.rayIndex];
            const uint32_t p = static_cast<uint32_t>(ray.index);
            if (cached)
                params.cache->Insert(CacheKey(ray.start, ray.end - ray.start, voxelSize),
                                     ParticleCollisionCache::Hit{hit.normal, -Dot(hit.point, hit.normal), hit.hitValue,
                                                                 hit.colliderInstanceID});
            if (local)
            {
                hit.point = state.worldToLocal.MultiplyPoint3(hit.point);
                hit.normal = state.worldToLocal.MultiplyVector3(hit.normal);
            }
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
            lookUp(first, std::min(windowStart, count));
            lookUp(windowEnd, count);
        }
    }
    state.nextRaycastIndex = windowStart + budget;
    state.raycastBudgetThisFrame = budget > raysCast ? budget - raysCast : 0;
    lastRaysCast = raysCast;
    if (world ? raysCast + lookups == 0 : framePlanes.empty())
        return;

    const float e = world ? 1e-5f : params.radius;
    const float dampenFactor = params.dampenFactor;
    const float bounceFactor = params.bounceFactor;
    const float minKillSpeedSquared = params.minKillSpeedSquared;
    const std::vector<SubEmitterSnapshot>& collisionChildren = system.GetSubEmitterSnapshots(SubModule::kCollision);
    // The planes in locals: most particles touch none, and the search for the next one
    // that does runs on them alone.
    const int planeCount = static_cast<int>(std::min<size_t>(framePlanes.size(), kPlaneCount));
    float px[kPlaneCount], py[kPlaneCount], pz[kPlaneCount], pd[kPlaneCount];
    for (int k = 0; k < planeCount; ++k)
    {
        px[k] = framePlanes[k].normal.x;
        py[k] = framePlanes[k].normal.y;
        pz[k] = framePlanes[k].normal.z;
        pd[k] = framePlanes[k].distance - particleRadius;
    }
    auto touchedPlane = [&](const Vector3f& q) {
        for (int k = 0; k < planeCount; ++k)
            if (px[k] * q.x + py[k] * q.y + pz[k] * q.z + pd[k] <= 0.0f)
                return k;
        return -1;
    };
    for (uint32_t i = first; i < count;)
    {
        ParticleCollisionHit hit;
        if (world)
            hit = hits[i];
        else
        {
            int k = -1;
            // With one or two planes (a floor, a floor and a ceiling) the search runs
            // on a fixed count, the tests unrolled.
            auto search = [&]<int N>() {
                while (i < count)
                {
                    const Vector3f& q = positions[i];
                    for (int m = 0; m < N; ++m)
                        if (px[m] * q.x + py[m] * q.y + pz[m] * q.z + pd[m] <= 0.0f)
                            return m;
                    ++i;
                }
                return -1;
            };
            if (planeCount == 2)
                k = search.template operator()<2>();
            else if (planeCount == 1)
                k = search.template operator()<1>();
            else
                while (i < count && (k = touchedPlane(positions[i])) < 0)
                    ++i;
            if (k < 0)
                break;
            hit = ParticleCollisionHit{framePlanes[k].normal, framePlanes[k].distance, true, 0, 0};
            ++results.planeHits;
        }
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
            const float h = Dot(n, s);
            if ((h >= 0.0f && !hit.exact) || h == 0.0f)
            {
                ++i;
                continue;
            }
            const Vector3f p0 = p - s;
            const float t = -(hit.distance + Dot(n, p0)) / h;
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
            contact = p + v * (-(g - e) / o);
        }
        // The offset past the contact and the velocity, mirrored at the surface; the
        // normal part scaled by the bounce, the whole by what the dampening leaves.
        const Vector3f r = (p - contact) - n * (2.0f * Dot(p - contact, n));
        const Vector3f rd = r * dampenFactor;
        particles.positions[i] = contact + rd - n * (bounceFactor * Dot(n, rd));
        const Vector3f u = (v - n * (2.0f * Dot(v, n))) * dampenFactor;
        particles.velocities[i] = u - n * (bounceFactor * Dot(n, u)) - particles.animatedVelocities[i];
        for (size_t k = 0; k < collisionChildren.size(); ++k)
        {
            float interval = 0.0f, remainder = 0.0f;
            system.TriggerSubEmitter(interval, remainder, collisionChildren[k], SubModule::kCollision,
                                     static_cast<int>(k), particles, i, 0.0f, 1e-4f, 1.0f);
        }
        particles.lifetimes[i] -= params.energyLoss * particles.startLifetimes[i];
        if (particles.collisionEventsEnabled && hit.hitValue != 0)
        {
            ParticleCollisionEvent event{contact, n, v, hit.hitValue, hit.colliderInstanceID};
            if (local)
            {
                event.intersection = state.localToWorld.MultiplyPoint3(contact);
                event.normal = state.localToWorld.MultiplyVector3(n);
                event.velocity = state.localToWorld.MultiplyVector3(v);
            }
            particles.AddCollisionEvent(event);
        }
        const float speedSquared = SqrMagnitude(particles.velocities[i] + particles.animatedVelocities[i]);
        if (particles.lifetimes[i] < 0.0f || speedSquared < minKillSpeedSquared)
        {
            if (world)
                hits[i] = hits[count - 1];
            system.KillParticle(particles, i, count);
            continue;
        }
        ++i;
    }
    particles.Resize(count);
    if (particles.collisionEventsEnabled)
        particles.SortCollisionEvents();
}
