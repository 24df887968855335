// Wind zones and the two force modules: the wind a box gets from directional and
// spherical zones, the list order, the force over lifetime in either space with per-particle
// or per-step random values, and wind pushing particles through the frame update.
#include "runtime/core/math/Quaternion.h"
#include "runtime/particles/ParticlesTestSupport.h"
#include "runtime/render/WindZone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using particles_test::ParticleFixture;

class WindForcesTest : public ParticleFixture
{
protected:
    WindZone* MakeZone(const Vector3f& position, const Quaternionf& rotation, int mode)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Wind");
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->GetTransformComponent()->SetPositionAndRotation(position, rotation);
        auto* zone = static_cast<WindZone*>(Object::Produce(WindZone::kClassID, 0, kMemBaseObject, 0));
        zone->m_Mode = mode;
        gameObject->AddComponentInternal(zone);
        gameObject->Activate();
        return zone;
    }

    // n particles of lifetime 2, age 0.5, at rest at the origin, with seeds 1..n.
    static void FillParticles(ParticleStorage& particles, uint32_t n)
    {
        particles.Resize(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            particles.positions[i] = particles.velocities[i] = particles.animatedVelocities[i] = Vector3f(0, 0, 0);
            particles.startLifetimes[i] = 2.0f;
            particles.lifetimes[i] = 1.5f;
            particles.randomSeeds[i] = i + 1;
        }
    }

    static float Pulse(float magnitude, float angle)
    {
        return 1.0f + magnitude * 0.333f * (std::cos(angle) + std::cos(0.375f * angle) + std::cos(0.05f * angle));
    }

    static Quaternionf TowardPlusX() { return Quaternionf(0, 0.70710677f, 0, 0.70710677f); }
};

TEST_F(WindForcesTest, ZonesGiveTheWindOnABox)
{
    const AABB box(Vector3f(3, 1, 4), Vector3f(1, 2, 1));
    EXPECT_EQ(ComputeWindAtBounds(GetWindZoneList(), box), Vector4f(0, 0, 0, 0));

    WindZone* directional = MakeZone(Vector3f(50, 50, 50), TowardPlusX(), WindZone::kDirectional);
    directional->m_WindMain = 2.0f;
    directional->m_WindTurbulence = 3.0f;
    // No clock: time 0, so only the box centre moves the pulse phase.
    const float pulse = Pulse(0.5f, 0.1f * 3 + 0.1f * 4);
    Vector4f wind = ComputeWindAtBounds(GetWindZoneList(), box);
    EXPECT_NEAR(wind.x, 2.0f * pulse, 1e-5f);
    EXPECT_NEAR(wind.y, 0.0f, 1e-5f);
    EXPECT_NEAR(wind.z, 0.0f, 1e-5f);
    EXPECT_NEAR(wind.w, 3.0f * pulse, 1e-5f);
    directional->m_WindPulseMagnitude = 0.0f;
    EXPECT_NEAR(ComputeWindAtBounds(GetWindZoneList(), box).x, 2.0f, 1e-6f);
    directional->SetEnabled(false);

    // A spherical zone of radius 20: nothing from 25 away, s = 1 - 100/400 from 10 away.
    WindZone* sphere = MakeZone(Vector3f(0, 0, 0), Quaternionf::identity(), WindZone::kSpherical);
    sphere->m_WindPulseMagnitude = 0.0f;
    const AABB far(Vector3f(25, 0, 0), Vector3f(0, 0, 0)), near(Vector3f(10, 0, 0), Vector3f(0, 0, 0));
    EXPECT_EQ(ComputeWindAtBounds(GetWindZoneList(), far), Vector4f(0, 0, 0, 0));
    wind = ComputeWindAtBounds(GetWindZoneList(), near);
    EXPECT_NEAR(wind.x, 0.75f, 1e-5f);
    EXPECT_NEAR(wind.w, 0.75f, 1e-5f);

    // Disabling leaves the list at once; enabling again appends at the end.
    ASSERT_EQ(GetWindZoneList().next->owner, sphere);
    directional->SetEnabled(true);
    EXPECT_EQ(GetWindZoneList().next->owner, sphere);
    EXPECT_EQ(GetWindZoneList().prev->owner, directional);
    directional->GetGameObject().Deactivate(0);
    EXPECT_FALSE(directional->IsInList());
}

TEST_F(WindForcesTest, ForceOverLifetimeInEitherSpace)
{
    // A local force on a world-space system turned 90 degrees about z acts along world +x.
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemRunState state;
    state.localToWorld.SetTRS(Vector3f(0, 0, 0), QuaternionFromEulerRadians(Vector3f(0, 0, 1.5707964f)),
                              Vector3f(1, 1, 1));
    ForceModule force;
    force.x.scalar = 0.0f;
    force.y.scalar = -9.81f;
    force.z.scalar = 0.0f;
    ParticleStorage particles;
    FillParticles(particles, 1);
    force.Update(settings, state, particles, 0, 1, 0.1f);
    EXPECT_NEAR(particles.velocities[0].x, 0.981f, 1e-5f);
    EXPECT_NEAR(particles.velocities[0].y, 0.0f, 1e-5f);
    // In world space the same force stays along -y.
    force.inWorldSpace = true;
    force.Update(settings, state, particles, 0, 1, 0.1f);
    EXPECT_NEAR(particles.velocities[0].y, -0.981f, 1e-5f);
}

TEST_F(WindForcesTest, RandomForcesFollowTheSeedsUnlessDrawnPerStep)
{
    ParticleSystemSettings settings;
    ParticleSystemRunState state;
    auto makeForce = [](bool perStep) {
        ForceModule force;
        for (MinMaxCurve* c : {&force.x, &force.y, &force.z})
        {
            c->minMaxState = kMinMaxTwoScalars;
            const Keyframe low[2] = {Keyframe(0.0f, -1.0f), Keyframe(1.0f, -1.0f)};
            c->minCurve.Assign(low, low + 2);
            // As after reading from a file: the polynomial forms are in use.
            c->polynomialReady = c->BuildPolynomials(c->scalar, c->minMaxState);
        }
        force.randomizePerFrame = perStep;
        return force;
    };
    ForceModule a = makeForce(false), b = makeForce(false);
    ParticleStorage pa, pb;
    FillParticles(pa, 4);
    FillParticles(pb, 4);
    a.Update(settings, state, pa, 0, 4, 1.0f);
    b.Update(settings, state, pb, 0, 4, 1.0f);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(pa.velocities[i], pb.velocities[i]);
    EXPECT_NE(pa.velocities[0], pa.velocities[1]);

    ForceModule perStep = makeForce(true);
    ParticleStorage first, second;
    FillParticles(first, 1);
    FillParticles(second, 1);
    perStep.Update(settings, state, first, 0, 1, 1.0f);
    perStep.Update(settings, state, second, 0, 1, 1.0f);
    EXPECT_NE(first.velocities[0], second.velocities[0]);
}

TEST_F(WindForcesTest, SphericalWindPullsTowardTheCentre)
{
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemRunState state;
    state.boundsMin = Vector3f(-1, -1, -1);
    state.boundsMax = Vector3f(1, 1, 1);
    ExternalForcesModule wind;
    wind.multiplier = 2.0f;
    WindZoneSnapshot zone;
    zone.position = Vector3f(5, 0, 0);
    zone.forward = Vector3f(0, 0, 1);
    zone.mode = WindZone::kSpherical;
    zone.radius = 10.0f;
    zone.strength = 1.5f;
    wind.zones.push_back(zone);
    ParticleStorage particles;
    FillParticles(particles, 2);
    particles.positions[1] = Vector3f(-5, 0, 0);
    wind.Update(settings, state, particles, 0, 2, 0.1f);
    // 5 of 10 away: (1 - 0.25) of N = 3 over the step.
    EXPECT_NEAR(particles.velocities[0].x, 0.75f * 3.0f * 0.1f, 1e-6f);
    EXPECT_EQ(particles.velocities[1], Vector3f(0, 0, 0));
    // A sphere that misses the particle bounds is skipped whole.
    wind.zones[0].position = Vector3f(50, 0, 0);
    wind.Update(settings, state, particles, 0, 2, 0.1f);
    EXPECT_NEAR(particles.velocities[0].x, 0.225f, 1e-6f);
}

TEST_F(WindForcesTest, ADirectionalZonePushesParticlesThroughTheUpdate)
{
    WindZone* zone = MakeZone(Vector3f(0, 0, 0), TowardPlusX(), WindZone::kDirectional);
    zone->m_WindPulseMagnitude = 0.0f;
    ParticleSystem* system = MakeSystem("Windy");
    system->GetSettings().moveWithTransform = false;
    system->GetInitialModule().startSpeed.scalar = 0.0f;
    system->GetEmissionModule().rate.scalar = 0.0f;
    system->GetEmissionModule().burstCount = 1;
    system->GetEmissionModule().burstCounts[0] = 3;
    system->GetExternalForcesModule().enabled = true;
    system->GetExternalForcesModule().multiplier = 2.0f;
    system->Play();
    RunFrame(0.02f);
    RunFrame(0.1f);
    ASSERT_EQ(system->GetParticleCount(), 3u);
    // Two units per second along +x for the time each particle has lived.
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_GT(system->GetParticles().velocities[i].x, 0.19f);
        EXPECT_LE(system->GetParticles().velocities[i].x, 0.2401f);
        EXPECT_NEAR(system->GetParticles().velocities[i].y, 0.0f, 1e-5f);
    }
    EXPECT_TRUE(system->GetExternalForcesModule().zones.empty());
}

// Without polynomial forms for every axis, each axis reads its keyed curves: two curves
// blend by the particle's random value, two constants take the max side alone.
class ForceKeyedCurvesTest : public WindForcesTest
{
};

TEST_F(ForceKeyedCurvesTest, TwoConstantsTakeTheMaxSideWhenAnAxisHasNoPolynomial)
{
    ParticleSystemSettings settings;
    ParticleSystemRunState state;
    ForceModule force;
    // x: two curves of four keys (no polynomial form), 1 above and -1 below.
    const Keyframe high[4] = {Keyframe(0.0f, 1.0f), Keyframe(0.3f, 1.0f), Keyframe(0.6f, 1.0f), Keyframe(1.0f, 1.0f)};
    const Keyframe low[4] = {Keyframe(0.0f, -1.0f), Keyframe(0.3f, -1.0f), Keyframe(0.6f, -1.0f),
                             Keyframe(1.0f, -1.0f)};
    force.x.minMaxState = kMinMaxTwoCurves;
    force.x.maxCurve.Assign(high, high + 4);
    force.x.minCurve.Assign(low, low + 4);
    // y: two constants, -1 and 10.
    force.y.minMaxState = kMinMaxTwoScalars;
    const Keyframe lowConstant[1] = {Keyframe(0.0f, -1.0f)};
    const Keyframe highConstant[1] = {Keyframe(0.0f, 10.0f)};
    force.y.minCurve.Assign(lowConstant, lowConstant + 1);
    force.y.maxCurve.Assign(highConstant, highConstant + 1);
    // z: a constant 2 over a max curve of 3.
    force.z.scalar = 2.0f;
    const Keyframe three[2] = {Keyframe(0.0f, 3.0f), Keyframe(1.0f, 3.0f)};
    force.z.maxCurve.Assign(three, three + 2);
    for (MinMaxCurve* c : {&force.x, &force.y, &force.z})
        c->polynomialReady = c->BuildPolynomials(c->scalar, c->minMaxState);
    ASSERT_FALSE(force.x.polynomialReady);

    ParticleStorage particles;
    FillParticles(particles, 8);
    force.Update(settings, state, particles, 0, 8, 0.5f);
    bool xVaries = false;
    for (uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(particles.velocities[i].y, 5.0f) << i;
        EXPECT_FLOAT_EQ(particles.velocities[i].z, 1.0f) << i;
        EXPECT_GE(particles.velocities[i].x, -0.5f);
        EXPECT_LE(particles.velocities[i].x, 0.5f);
        xVaries = xVaries || particles.velocities[i].x != particles.velocities[0].x;
    }
    EXPECT_TRUE(xVaries) << "two curves still blend per particle";
}
} // namespace
