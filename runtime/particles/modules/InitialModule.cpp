/*
 * Gives new particles their start state and applies gravity to living ones. StartParticles fills
 * slots that already exist while EmitBatch appends its own; both draw through DrawStartValues and
 * then store through WriteStartState, each taking one value from the module's generator. ResetSeed
 * starts that sequence, so equal seeds give equal particles only while the number and order of
 * draws stay the same.
 */
#include "runtime/particles/modules/InitialModule.h"

#include "runtime/particles/ParticleStorage.h"
#include "runtime/player/EngineModules.h"

#include <algorithm>
#include <cmath>

namespace
{
uint32_t g_SeedCounter = 4919;

// Negative and NaN become 0.
float NotNegative(float value)
{
    return value >= 0.0f ? value : 0.0f;
}
} // namespace

uint32_t NextParticleSeed()
{
    // Incremented first, so the first seed after a reset is 4920.
    return ++g_SeedCounter;
}

void ResetParticleSeedCounter()
{
    g_SeedCounter = 4919;
}

void InitialModule::CheckConsistency()
{
    float lifetime = startLifetime.scalar;
    // Written as a negated comparison so that NaN also ends up at the minimum.
    if (!(lifetime >= 0.05f))
        lifetime = 0.05f;
    startLifetime.scalar = std::min(lifetime, 100000.0f);
    startLifetime.RebuildCaches();
    startSize.scalar = NotNegative(startSize.scalar);
    startSize.RebuildCaches();
    maxNumParticles = std::max(maxNumParticles, 0);
}

void InitialModule::ResetSeed(const ParticleSystemSettings& settings)
{
    // A seed of 0 in the settings means a new one from the shared counter on every reset; any
    // other value repeats the same sequence.
    random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextParticleSeed());
}

Vector3f InitialModule::GetGravity(const ParticleSystemSettings& settings, const ParticleSystemRunState& state) const
{
    IPhysics* physics = GetIPhysics();
    if (!physics)
        return Vector3f(0, 0, 0);
    Vector3f gravity = physics->QueryGravity() * gravityModifier;
    // Velocities are local when the system moves with its transform, so world gravity is turned to
    // match.
    if (settings.moveWithTransform)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

void InitialModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                           ParticleStorage& particles, uint32_t first, uint32_t end, float dt) const
{
    const Vector3f dv = GetGravity(settings, state) * dt;
    // Skips the loop when the change is below roughly 0.0001 in length; comparing squares avoids a
    // root. Gravity 9.81 over 0.02 s gives about 0.196 and passes.
    if (SqrMagnitude(dv) >= 9.999999e-9f)
        for (uint32_t i = first; i < end; ++i)
            particles.velocities[i] += dv;
    // Cleared whether or not gravity was applied, so the previous step's values do not carry over.
    std::fill(particles.animatedVelocities.Data() + first, particles.animatedVelocities.Data() + end,
              Vector3f(0, 0, 0));
    if (particles.usesRotationalSpeed)
        std::fill(particles.rotationalSpeeds.Data() + first, particles.rotationalSpeeds.Data() + end, 0.0f);
}

namespace
{
struct StartValues
{
    ColorRGBA32 color;
    float size, lifetime, rotation;
};
} // namespace

// One draw of the module generator gives a particle's colour, size, lifetime and
// rotation at the normalized time.
static StartValues DrawStartValues(InitialModule& module, float t, uint32_t t16)
{
    // A single draw feeds both r and b, so size, lifetime, rotation and any blended colour vary
    // together instead of independently. A second draw here would shift the values of all later
    // particles.
    const uint32_t value = module.random.Get();
    const float r = RandomGenerator::ToFloat(value);
    const uint32_t b = RandomGenerator::ToByte(value);
    StartValues v;
    // Only states 1 and 3 depend on the time; state 2 blends two fixed colours by the random byte.
    switch (module.startColor.minMaxState)
    {
    case 1:
        v.color = EvaluateGradientInteger(module.startColor.maxGradient, t16);
        break;
    case 2:
        v.color = BlendColorsByByte(module.startColor.minColor, module.startColor.maxColor, b);
        break;
    case 3:
        v.color = module.startColor.EvaluateTwoGradients(t, b);
        break;
    default:
        v.color = module.startColor.maxColor;
        break;
    }
    // Size and lifetime are kept from going negative, while a negative rotation is valid.
    v.size = NotNegative(module.startSize.Evaluate(t, r));
    v.lifetime = NotNegative(module.startLifetime.Evaluate(t, r));
    v.rotation = module.startRotation.Evaluate(t, r);
    return v;
}

// Particle i's start state; its random seed is the generator's next value.
static void WriteStartState(InitialModule& module, ParticleStorage& particles, uint32_t i, const Vector3f& position,
                            const Vector3f& direction, const StartValues& v, float remaining)
{
    particles.positions[i] = position;
    // Only the origin's forward axis is stored; the start speed is not applied here.
    particles.velocities[i] = direction;
    particles.animatedVelocities[i] = Vector3f(0, 0, 0);
    // Less than the start lifetime for a particle born in the past: 4.2 left of 5 makes its
    // normalized age 0.16.
    particles.lifetimes[i] = remaining;
    particles.startLifetimes[i] = v.lifetime;
    particles.sizes[i] = v.size;
    particles.rotations[i] = v.rotation;
    if (particles.usesRotationalSpeed)
        particles.rotationalSpeeds[i] = 0.0f;
    particles.colors[i] = v.color;
    particles.randomSeeds[i] = module.random.Get();
    if (particles.usesAxisOfRotation)
        particles.axesOfRotation[i] = Vector3f(0, 0, 1);
    for (uint32_t k = 0; k < particles.extraFloatCount; ++k)
        particles.extraFloats[k][i] = 0.0f;
}

// The particles from `first` on must already exist in the storage; they all share one birth time,
// position and direction.
void InitialModule::StartParticles(const ParticleSystemSettings& settings, ParticleStorage& particles,
                                   const Matrix4x4f& origin, uint32_t first, float time)
{
    const uint32_t count = particles.GetParticleCount();
    const float t = time / settings.lengthInSec;
    const uint32_t t16 = NormalizedTimeToKeyTime(t);
    const Vector3f position = origin.GetPosition();
    const Vector3f direction = origin.GetAxis(2);
    for (uint32_t i = first; i < count; ++i)
    {
        const StartValues v = DrawStartValues(*this, t, t16);
        WriteStartState(*this, particles, i, position, direction, v, v.lifetime);
    }
}

uint32_t InitialModule::EmitBatch(const ParticleSystemSettings& settings, ParticleStorage& particles,
                                  const Matrix4x4f& origin, float time, float age, float offset, float interval,
                                  uint32_t count, uint32_t spacedCount)
{
    if (count == 0)
        return 0;
    const float t = time / settings.lengthInSec;
    const uint32_t t16 = NormalizedTimeToKeyTime(t);
    const Vector3f position = origin.GetPosition();
    const Vector3f direction = origin.GetAxis(2);
    uint32_t created = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const StartValues v = DrawStartValues(*this, t, t16);
        // With i = 3, offset 0.5 and interval 0.02 the spread is 0.07 s, so lifetime 1 at age 0.4
        // leaves 0.53. The interval has to be in seconds here. Particles past `spacedCount`, such
        // as bursts, get no spread.
        const float spread = i < spacedCount ? (static_cast<float>(i) + offset) * interval : 0.0f;
        const float remaining = v.lifetime - age - spread;
        // A skipped particle uses one draw, a created one two. Exactly 0 remaining still creates
        // it.
        if (remaining < 0.0f)
            continue;
        const uint32_t n = particles.GetParticleCount();
        // An unchanged count means the growth was refused. Nothing is drawn for the particles
        // after this one.
        if (particles.ResizeWithinBudget(n + 1) == n)
            break;
        WriteStartState(*this, particles, n, position, direction, v, remaining);
        ++created;
    }
    return created;
}
