// The force-over-lifetime and wind modules: per-step accelerations into the particles'
// velocities, the force's analytic effect on replayed particles and its bounds term, and
// the frame's wind-zone snapshot.
#include "runtime/core/math/Intersection.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/ParticleStorage.h"
#include "runtime/particles/modules/RecordModules.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/WindZone.h"

#include <algorithm>
#include <cmath>

namespace
{
// Update and StartParticles add the same offset to a particle's seed, so both draw identical x, y
// and z blend values for it. Changing it in one place only would make replayed particles diverge
// from stepped ones.
constexpr uint32_t kForceSeedOffset = 0x12460F3Bu;

float NormalizedAge(const ParticleStorage& particles, uint32_t i)
{
    // 0 at birth, 1 at death: a start lifetime of 4 with 3 left gives 0.25.
    return (particles.startLifetimes[i] - particles.lifetimes[i]) / particles.startLifetimes[i];
}

bool TwoSided(const MinMaxCurve& c)
{
    return c.minMaxState == kMinMaxTwoCurves || c.minMaxState == kMinMaxTwoScalars;
}

// First and second integral from 0 to u of one side of a curve (the max side, or the
// min side of a two-sided curve).
void IntegrateCurveSide(const MinMaxCurve& c, bool minSide, bool polynomial, float u, float& i1, float& i2)
{
    // A one-sided curve has no min side, so a request for it falls back to the max side and both
    // requests give equal results.
    const bool useMin = minSide && TwoSided(c);
    // Constants integrate in closed form: value 6 at u = 0.5 gives 3 and 0.75.
    if (c.minMaxState == kMinMaxScalar || c.minMaxState == kMinMaxTwoScalars)
    {
        float value = c.scalar;
        // Two constants are held as the first key of each curve, relative to the scalar.
        if (c.minMaxState == kMinMaxTwoScalars)
            value *= MinMaxCurve::FirstKeyValue(useMin ? c.minCurve : c.maxCurve);
        i1 = value * u;
        i2 = 0.5f * value * u * u;
        return;
    }
    if (polynomial)
    {
        // The scalar is not applied to the polynomial forms here, whereas the keyed path below
        // hands it to Build.
        const SplitCubicCurve& poly = useMin ? c.polyMin : c.polyMax;
        i1 = poly.IntegrateOnce().EvaluateIntegral(u);
        i2 = poly.IntegrateTwice().EvaluateDoubleIntegral(u);
        return;
    }
    SegmentedPolynomialCurve segmented;
    // A curve that cannot be built into segments counts as no force on this side.
    if (!segmented.Build(useMin ? c.minCurve : c.maxCurve, c.scalar))
    {
        i1 = i2 = 0.0f;
        return;
    }
    i1 = segmented.IntegrateOnce().EvaluateIntegral(u);
    i2 = segmented.IntegrateTwice().EvaluateDoubleIntegral(u);
}

} // namespace

// Blends both sides by r, where 0 is the min side and 1 the max side: integrals 1 and 3 at r =
// 0.25 give 1.5. For a one-sided curve both sides are equal, so r has no effect.
void IntegrateCurve(const MinMaxCurve& c, bool polynomial, float u, float r, float& i1, float& i2)
{
    float maxI1, maxI2, minI1, minI2;
    IntegrateCurveSide(c, false, polynomial, u, maxI1, maxI2);
    IntegrateCurveSide(c, true, polynomial, u, minI1, minI2);
    i1 = (1.0f - r) * minI1 + r * maxI1;
    i2 = (1.0f - r) * minI2 + r * maxI2;
}

void ForceModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                         ParticleStorage& particles, uint32_t first, uint32_t end, float dt)
{
    Matrix4x4f a, b;
    // `a` turns a force into the space the velocities are kept in; the result tells whether that
    // is needed at all.
    const bool transform = GetModuleSpaceMatrices(!settings.moveWithTransform, inWorldSpace, state.localToWorld, a, b);
    MinMaxCurve* curves[3] = {&x, &y, &z};
    const bool allScalar = x.minMaxState == kMinMaxScalar && y.minMaxState == kMinMaxScalar &&
                           z.minMaxState == kMinMaxScalar;
    // Readiness is judged for the three axes together: one axis without polynomial forms sends
    // every non-constant axis to its keyed curves, unless randomizing per frame.
    const bool allReady = x.polynomialReady && y.polynomialReady && z.polynomialReady;
    const bool allTwoSided = TwoSided(x) && TwoSided(y) && TwoSided(z);
    for (uint32_t i = first; i < end; ++i)
    {
        const float u = NormalizedAge(particles, i);
        float r[3];
        // Per-frame values come from the module's shared generator, so they depend on how many
        // particles were updated before and in which order.
        if (randomizePerFrame)
            for (float& v : r)
                v = random.GetFloat();
        else
        {
            // Rebuilt from the particle's own seed on every step, so its three blend values stay
            // fixed for life and do not depend on the other particles.
            RandomGenerator generator(particles.randomSeeds[i] + kForceSeedOffset);
            for (float& v : r)
                v = generator.GetFloat();
        }
        float f[3];
        for (int c = 0; c < 3; ++c)
        {
            MinMaxCurve& curve = *curves[c];
            // A constant axis is its scalar in every variant (its curves are not shown
            // for a constant and may hold anything).
            if (allScalar || curve.minMaxState == kMinMaxScalar)
                f[c] = curve.scalar;
            else if (randomizePerFrame || (allReady && allTwoSided))
                f[c] = curve.Evaluate(u, r[c]);
            else if (!allReady)
            {
                // The keyed curves: two curves blend by the particle's value, every other
                // state takes the max curve alone.
                const float high = curve.maxCurve.Evaluate(u) * curve.scalar;
                // With high 8, a scaled min of 4 and r = 0.25, the force is 2 + 3 = 5.
                f[c] = curve.minMaxState == kMinMaxTwoCurves
                           ? r[c] * high + (1.0f - r[c]) * curve.minCurve.Evaluate(u) * curve.scalar
                           : high;
            }
            else
                // Polynomial forms without both sides everywhere: the max side alone.
                f[c] = curve.polyMax.Evaluate(u);
        }
        Vector3f force(f[0], f[1], f[2]);
        if (transform)
            force = a.MultiplyVector3(force);
        particles.velocities[i] += force * dt;
    }
}

// Gives particles that already have an age the velocity and displacement the force would have
// built up since birth, through integrals instead of steps. It covers every particle in the
// storage, so calling it twice on the same particles adds the effect twice.
void ForceModule::StartParticles(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                                 ParticleStorage& particles)
{
    Matrix4x4f a, b;
    const bool transform = GetModuleSpaceMatrices(!settings.moveWithTransform, inWorldSpace, state.localToWorld, a, b);
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    const bool polynomial = x.polynomialReady && y.polynomialReady && z.polynomialReady;
    const uint32_t count = particles.GetParticleCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const float u = NormalizedAge(particles, i);
        const float lifetime = particles.startLifetimes[i];
        RandomGenerator generator(particles.randomSeeds[i] + kForceSeedOffset);
        float dv[3], dp[3];
        for (int c = 0; c < 3; ++c)
        {
            float i1, i2;
            // Exactly one draw per axis, in x, y, z order, even for constants; this matches the
            // order in Update.
            IntegrateCurve(*curves[c], polynomial, u, generator.GetFloat(), i1, i2);
            // The integrals run over normalized age, so going back to seconds takes one factor of
            // lifetime for velocity and two for position. Constant force 6, lifetime 2, u = 0.5
            // (one second): velocity 2 * 3 = 6, displacement 4 * 0.75 = 3, as 6t and 3t² give.
            dv[c] = lifetime * i1;
            dp[c] = lifetime * lifetime * i2;
        }
        Vector3f deltaV(dv[0], dv[1], dv[2]), deltaP(dp[0], dp[1], dp[2]);
        if (transform)
        {
            deltaV = a.MultiplyVector3(deltaV);
            deltaP = a.MultiplyVector3(deltaP);
        }
        // Only the force's share of the motion is added; travel from the start velocity is not
        // part of this term.
        particles.positions[i] += deltaP;
        particles.velocities[i] += deltaV;
    }
}

void ForceModule::GetBoundsContribution(Vector3f& boxMin, Vector3f& boxMax, const Matrix4x4f& matrix, float t) const
{
    // Squared for the same reason as the lifetime factor in StartParticles. The output box is
    // overwritten, not grown, so the caller has to combine it with its other terms.
    const float t2 = t * t;
    const std::pair<float, float> rx = x.GetDoubleIntegralRange(), ry = y.GetDoubleIntegralRange(),
                                  rz = z.GetDoubleIntegralRange();
    boxMin = Vector3f(rx.first, ry.first, rz.first) * t2;
    boxMax = Vector3f(rx.second, ry.second, rz.second) * t2;
    if (!inWorldSpace)
        return;
    Matrix4x4f inverse;
    Matrix4x4f::InvertAffine(matrix, inverse);
    const AABB box = TransformAABBByCorners(AABB((boxMin + boxMax) * 0.5f, (boxMax - boxMin) * 0.5f), inverse);
    boxMin = box.m_Center - box.m_Extent;
    boxMax = box.m_Center + box.m_Extent;
}

// Has to run before Update, which reads only these snapshots and never the live zones. All zones
// are sampled at one time value.
void ExternalForcesModule::PrepareZones()
{
    const TimeManager* time = GetTimeManager();
    const double t = time ? time->GetTimeSinceLevelLoad() : 0.0;
    zones.clear();
    const WindZoneListNode& list = GetWindZoneList();
    // The list is circular and its head carries no zone: the walk starts after the head and stops
    // on reaching it again, so an empty list yields no snapshots.
    for (const WindZoneListNode* node = list.next; node != &list; node = node->next)
    {
        const WindZone& zone = *node->owner;
        WindZoneSnapshot snapshot;
        GameObject* gameObject = zone.GetGameObjectPtr();
        Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
        // A zone without a transform keeps the identity and so sits at the origin facing +Z.
        Matrix4x4f localToWorld = Matrix4x4f::Identity();
        if (transform)
            transform->GetLocalToWorldMatrix(localToWorld);
        snapshot.position = localToWorld.GetPosition();
        snapshot.forward = localToWorld.GetAxis(2);
        snapshot.mode = zone.m_Mode;
        snapshot.radius = zone.m_Radius;
        snapshot.strength = zone.ComputeParticleStrength(t);
        zones.push_back(snapshot);
    }
}

void ExternalForcesModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                                  ParticleStorage& particles, uint32_t first, uint32_t end, float dt) const
{
    // Zones are captured in world space, while particles that move with the transform are stored
    // in local space.
    const Matrix4x4f& m = settings.moveWithTransform ? state.worldToLocal : Matrix4x4f::Identity();
    const MinMaxBox bounds{state.boundsMin, state.boundsMax};
    const AABB box((bounds.min + bounds.max) * 0.5f, (bounds.max - bounds.min) * 0.5f);
    for (const WindZoneSnapshot& zone : zones)
    {
        const float n = zone.strength * multiplier;
        if (zone.mode == WindZone::kDirectional)
        {
            // The same push for all particles, so it is computed once outside the loop.
            const Vector3f d = m.MultiplyVector3(zone.forward) * (n * dt);
            for (uint32_t i = first; i < end; ++i)
                particles.velocities[i] += d;
        }
        else if (zone.mode == WindZone::kSpherical)
        {
            const Vector3f c = m.MultiplyPoint3(zone.position);
            // Skips the whole zone when its sphere misses the system's bounds. Those bounds must
            // therefore enclose the particles, or some inside the sphere would get no wind.
            if (!IntersectAABBSphere(box, Sphere{c, zone.radius}))
                continue;
            for (uint32_t i = first; i < end; ++i)
            {
                const Vector3f v = c - particles.positions[i];
                const float dist = Magnitude(v);
                // At the centre there is no direction to normalize, so the particle gets no push.
                const Vector3f dir = dist > 1e-5f ? v * (1.0f / dist) : Vector3f(0, 0, 0);
                float f = dist / zone.radius;
                // Also covers a zero radius: infinity becomes 1, which cancels the push, and NaN
                // becomes 0, where the direction is already zero.
                f = f > 0.0f ? std::min(f, 1.0f) : 0.0f;
                // `v` points at the centre, so positive strength pulls inwards. The push falls off
                // with the square of distance: full near the centre, 0.75 at half the radius, 0
                // from the edge outwards.
                particles.velocities[i] += dir * (n * (1.0f - f * f) * dt);
            }
        }
    }
}
