#pragma once
// The main module: start values of new particles (lifetime, speed, colour, size,
// rotation), gravity, the inherited emitter velocity, the particle cap and the
// generator every particle's random seed comes from. Always on.
#include "runtime/core/math/Random.h"
#include "runtime/particles/MinMaxCurve.h"
#include "runtime/particles/ParticleSystemTypes.h"

class ParticleStorage;

class InitialModule : public ParticleSystemModule
{
public:
    // Random offsets of the per-particle values this module's callers derive.
    static constexpr uint32_t kStartSpeedSeedOffset = 0x96AA4DE3u;

    InitialModule() : ParticleSystemModule(true) {}

    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        enabled = true;
        TransferBase(transfer);
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(gravityModifier, "gravityModifier");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
    }

    // Lifetime scalar to [0.05, 100000], size scalar at least 0, cap at least 0.
    void CheckConsistency();
    void ResetSeed(const ParticleSystemSettings& settings);
    // Gravity in simulation space; zero without a physics module.
    Vector3f GetGravity(const ParticleSystemSettings& settings, const ParticleSystemRunState& state) const;
    // Per step: gravity into the velocities, the animated values cleared.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state,
                ParticleStorage& particles, uint32_t first, uint32_t end, float dt) const;
    // Start values of the particles [first, count) born at `time` through the origin.
    void StartParticles(const ParticleSystemSettings& settings, ParticleStorage& particles, const Matrix4x4f& origin,
                        uint32_t first, float time);
    // Appends and starts the particles of one emission recorded during a fast-forward:
    // `count` particles emitted at `time`, `age` seconds ago; the first `spacedCount` were
    // spread over their step (particle i emitted (i + offset) x interval later). A
    // particle whose lifetime is used up is not created (its start values were still
    // drawn). Stops where the storage's budget has no room. Answers how many it appended.
    uint32_t EmitBatch(const ParticleSystemSettings& settings, ParticleStorage& particles, const Matrix4x4f& origin,
                       float time, float age, float offset, float interval, uint32_t count, uint32_t spacedCount);

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier = 0.0f;
    float inheritVelocity = 0.0f;
    int32_t maxNumParticles = 1000;
    RandomGenerator random;
};
