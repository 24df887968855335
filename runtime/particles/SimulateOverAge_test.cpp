// What the rotation and velocity modules give particles that are replayed with their age
// already behind them, and the velocity module's share of the bounds estimate.
#include "runtime/core/math/Quaternion.h"
#include "runtime/particles/ParticlesTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One particle of lifetime 2 at rest at the origin, `age` seconds old.
void FillParticle(ParticleStorage& particles, float age)
{
    particles.Resize(1);
    particles.positions[0] = particles.velocities[0] = particles.animatedVelocities[0] = Vector3f(0, 0, 0);
    particles.rotations[0] = 0.0f;
    particles.startLifetimes[0] = 2.0f;
    particles.lifetimes[0] = 2.0f - age;
    particles.randomSeeds[0] = 7;
}

Matrix4x4f TurnedAboutZ()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(0, 0, 0), QuaternionFromEulerRadians(Vector3f(0, 0, 1.5707964f)), Vector3f(1, 1, 1));
    return m;
}

TEST(SimulateOverAgeTest, AConstantVelocityCarriesAnAgedParticleAndIsItsCurrentValue)
{
    ParticleSystemSettings settings;
    ParticleSystemRunState state;
    VelocityModule velocity;
    velocity.x.scalar = 0.0f;
    velocity.y.scalar = 3.0f;
    velocity.z.scalar = 0.0f;
    ParticleStorage particles;
    // Age 0.5 of 2: carried 3 × 0.5 along y.
    FillParticle(particles, 0.5f);
    velocity.ApplyOverAge(settings, state, particles);
    EXPECT_NEAR(particles.positions[0].y, 1.5f, 1e-5f);
    EXPECT_EQ(particles.animatedVelocities[0], Vector3f(0, 3, 0));
    // Age 0: only the animated velocity changes.
    FillParticle(particles, 0.0f);
    velocity.ApplyOverAge(settings, state, particles);
    EXPECT_EQ(particles.positions[0], Vector3f(0, 0, 0));
    EXPECT_EQ(particles.animatedVelocities[0], Vector3f(0, 3, 0));
}

TEST(SimulateOverAgeTest, ALocalVelocityOnAWorldSpaceSystemTurnsWithTheEmitter)
{
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemRunState state;
    state.localToWorld = TurnedAboutZ();
    VelocityModule velocity;
    velocity.x.scalar = 0.0f;
    velocity.y.scalar = 1.0f;
    velocity.z.scalar = 0.0f;
    ParticleStorage particles;
    FillParticle(particles, 1.0f);
    velocity.ApplyOverAge(settings, state, particles);
    // The emitter's y axis is world −x.
    EXPECT_NEAR(particles.positions[0].x, -1.0f, 1e-5f);
    EXPECT_NEAR(particles.positions[0].y, 0.0f, 1e-5f);
    EXPECT_NEAR(particles.animatedVelocities[0].x, -1.0f, 1e-5f);
}

TEST(SimulateOverAgeTest, ARandomRangeBetweenTwoConstantsGivesEachParticleItsOwnShare)
{
    ParticleSystemSettings settings;
    ParticleSystemRunState state;
    VelocityModule velocity;
    velocity.x.minMaxState = kMinMaxTwoScalars;
    velocity.x.scalar = 2.0f;
    const Keyframe low[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)};
    velocity.x.minCurve.Assign(low, low + 2);
    velocity.x.RebuildCaches();
    velocity.y.scalar = velocity.z.scalar = 0.0f;
    ParticleStorage particles;
    FillParticle(particles, 1.0f);
    velocity.ApplyOverAge(settings, state, particles);
    // Displacement over the age is the current velocity times the age for a constant.
    const float current = particles.animatedVelocities[0].x;
    EXPECT_GE(current, 0.0f);
    EXPECT_LE(current, 2.0f);
    EXPECT_NEAR(particles.positions[0].x, current * 1.0f, 1e-5f);
}

TEST(SimulateOverAgeTest, AConstantRotationSpeedTurnsAnAgedParticle)
{
    RotationModule rotation;
    rotation.curve.scalar = 3.0f;
    ParticleStorage particles;
    FillParticle(particles, 0.5f);
    rotation.StartParticles(particles);
    EXPECT_NEAR(particles.rotations[0], 1.5f, 1e-5f);
    FillParticle(particles, 0.0f);
    rotation.StartParticles(particles);
    EXPECT_EQ(particles.rotations[0], 0.0f);
}

TEST(SimulateOverAgeTest, DisplacementBoundsSpanTheVelocityOverTheLifetimeInTheEmittersSpace)
{
    VelocityModule velocity;
    velocity.x.scalar = 0.0f;
    velocity.y.scalar = -1.0f;
    velocity.z.scalar = 0.0f;
    Vector3f lo, hi;
    velocity.GetDisplacementBounds(lo, hi, TurnedAboutZ(), 2.0f);
    EXPECT_EQ(lo, Vector3f(0, -2, 0));
    EXPECT_EQ(hi, Vector3f(0, 0, 0));
    // Falling in world space is along the turned emitter's x axis.
    velocity.inWorldSpace = true;
    velocity.GetDisplacementBounds(lo, hi, TurnedAboutZ(), 2.0f);
    EXPECT_NEAR(lo.x, -2.0f, 1e-5f);
    EXPECT_NEAR(hi.x, 0.0f, 1e-5f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hi.y, 0.0f, 1e-5f);
}
} // namespace
