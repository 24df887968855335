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
    return ++g_SeedCounter;
}

void ResetParticleSeedCounter()
{
    g_SeedCounter = 4919;
}

void InitialModule::CheckConsistency()
{
    float lifetime = startLifetime.scalar;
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
    random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextParticleSeed());
}

Vector3f InitialModule::GetGravity(const ParticleSystemSettings& settings, const ParticleSystemRunState& state) const
{
    IPhysics* physics = GetIPhysics();
    if (!physics)
        return Vector3f(0, 0, 0);
    Vector3f gravity = physics->QueryGravity() * gravityModifier;
    if (settings.moveWithTransform)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

void InitialModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                           ParticleStorage& particles, uint32_t first, uint32_t end, float dt) const
{
    const Vector3f dv = GetGravity(settings, state) * dt;
    if (SqrMagnitude(dv) >= 9.999999e-9f)
        for (uint32_t i = first; i < end; ++i)
            particles.velocities[i] += dv;
    std::fill(particles.animatedVelocities.Data() + first, particles.animatedVelocities.Data() + end,
              Vector3f(0, 0, 0));
    if (particles.usesRotationalSpeed)
        std::fill(particles.rotationalSpeeds.Data() + first, particles.rotationalSpeeds.Data() + end, 0.0f);
}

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
        const uint32_t value = random.Get();
        const float r = RandomGenerator::ToFloat(value);
        const uint32_t b = RandomGenerator::ToByte(value);
        ColorRGBA32 color;
        switch (startColor.minMaxState)
        {
        case 1:
            color = EvaluateGradientInteger(startColor.maxGradient, t16);
            break;
        case 2:
            color = BlendColorsByByte(startColor.minColor, startColor.maxColor, b);
            break;
        case 3:
            color = startColor.EvaluateTwoGradients(t, b);
            break;
        default:
            color = startColor.maxColor;
            break;
        }
        const float size = NotNegative(startSize.Evaluate(t, r));
        const float lifetime = NotNegative(startLifetime.Evaluate(t, r));
        const float rotation = startRotation.Evaluate(t, r);

        particles.positions[i] = position;
        particles.velocities[i] = direction;
        particles.animatedVelocities[i] = Vector3f(0, 0, 0);
        particles.lifetimes[i] = lifetime;
        particles.startLifetimes[i] = lifetime;
        particles.sizes[i] = size;
        particles.rotations[i] = rotation;
        if (particles.usesRotationalSpeed)
            particles.rotationalSpeeds[i] = 0.0f;
        particles.colors[i] = color;
        particles.randomSeeds[i] = random.Get();
        if (particles.usesAxisOfRotation)
            particles.axesOfRotation[i] = Vector3f(0, 0, 1);
        for (uint32_t k = 0; k < particles.extraFloatCount; ++k)
            particles.extraFloats[k][i] = 0.0f;
    }
}
