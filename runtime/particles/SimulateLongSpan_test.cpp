// Simulating across long spans: every accumulated second is stepped (Simulate, prewarm),
// the emission phase of a fast-forward counts its whole history, a replay drops the
// records that create nothing by moving the last one into their place, a span that steps
// cannot count down is dropped instead of looping, and a stopped moving system that emits
// by distance stops emitting and leaves the list.
#include "runtime/particles/ParticlesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using particles_test::ParticleFixture;

class LongSpanTest : public ParticleFixture
{
protected:
    ParticleSystem* MakeEmitter(const char* name, bool looping, float duration, float lifetime, float rate)
    {
        ParticleSystem* system = MakeSystem(name, true, 5);
        system->GetSettings().looping = looping;
        system->GetSettings().lengthInSec = duration;
        system->GetInitialModule().startLifetime.scalar = lifetime;
        system->GetInitialModule().maxNumParticles = 100000;
        system->GetEmissionModule().rate.scalar = rate;
        return system;
    }
};

// Far more than a thousand fixed steps of 0.02 s: all of them run.
TEST_F(LongSpanTest, SimulateAndPrewarmStepTheWholeSpan)
{
    // Thirty seconds of a one-shot system lasting 100: the clock and the count reach 30.
    ParticleSystem* plain = MakeEmitter("Plain", false, 100.0f, 100.0f, 2.0f);
    plain->Simulate(30.0f, false);
    EXPECT_NEAR(plain->GetState().time, 30.0f, 0.05f);
    EXPECT_NEAR(static_cast<float>(plain->GetParticleCount()), 60.0f, 2.0f);

    // Prewarm of a looping system whose particles live 30 s: it starts holding 30 s of them.
    ParticleSystem* prewarmed = MakeEmitter("Prewarmed", true, 40.0f, 30.0f, 2.0f);
    prewarmed->GetSettings().prewarm = true;
    prewarmed->Stop();
    prewarmed->Play();
    EXPECT_NEAR(static_cast<float>(prewarmed->GetParticleCount()), 60.0f, 3.0f);
    float oldest = 0.0f;
    for (uint32_t i = 0; i < prewarmed->GetParticleCount(); ++i)
        oldest = std::max(oldest, 30.0f - prewarmed->GetParticles().lifetimes[i]);
    EXPECT_GT(oldest, 29.0f);
}

// The emission phase after a fast-forward is the fraction left of the whole span's count:
// 30 s at 1.25 a second is 37.5 particles, so half a particle is carried (counted back
// from the start of the cycle: 1 - 0.5).
TEST_F(LongSpanTest, TheEmissionPhaseCountsTheWholeHistory)
{
    ParticleSystem* system = MakeEmitter("Phase", true, 40.0f, 30.0f, 1.25f);
    system->GetSettings().prewarm = true;
    float simulationTime = 0.0f;
    ASSERT_TRUE(system->ComputeFastForward(0.0f, simulationTime));
    EXPECT_NEAR(simulationTime, 30.0f, 0.021f);
    EXPECT_NEAR(system->GetState().time, 10.0f, 0.021f);
    EXPECT_NEAR(system->GetState().emissionRemainder, 0.5001f, 0.03f);
}

// Five seconds fast-forwarded of particles living one: the records of the first four
// create nothing, and each one's place goes to the last record, so the living particles
// come youngest first.
TEST_F(LongSpanTest, ARecordThatCreatesNothingMakesWayForTheLast)
{
    ParticleSystem* system = MakeEmitter("Replay", true, 10.0f, 1.0f, 50.0f);
    system->GetShapeModule().enabled = false;
    system->Play();
    system->Update(5.0f, true, true, 0);
    const ParticleStorage& particles = system->GetParticles();
    ASSERT_GE(particles.GetParticleCount(), 40u);
    EXPECT_GT(particles.lifetimes[0], 0.9f) << "the newest record is replayed first";
    for (uint32_t i = 1; i < particles.GetParticleCount(); ++i)
        ASSERT_LE(particles.lifetimes[i], particles.lifetimes[i - 1] + 1e-5f) << i;
}

// Time that a step cannot count down is dropped in one go: the call returns and the
// system is left with nothing accumulated.
TEST_F(LongSpanTest, ASpanStepsCannotCountDownIsDropped)
{
    struct Case
    {
        const char* name;
        float speed, simulate;
    } cases[] = {
        {"HugeSpeed", 1e30f, 0.0f},
        {"HugeSpan", 1.0f, 1e30f},
        {"InfiniteSpan", 1.0f, std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* system = MakeEmitter(c.name, true, 5.0f, 1.0f, 10.0f);
        system->GetSettings().speed = c.speed;
        system->Play();
        if (c.simulate > 0.0f)
            system->Simulate(c.simulate, false);
        else
            RunFrame(0.02f);
        EXPECT_EQ(system->GetState().accumulatedTime, 0.0f) << c.name;
        EXPECT_TRUE(std::isfinite(system->GetState().time)) << c.name;
    }
}

// A world-space system emitting by distance keeps moving after Stop: it emits nothing
// more, so its particles run out and it leaves the list.
TEST_F(LongSpanTest, AStoppedMovingDistanceEmitterLeavesTheList)
{
    ParticleSystem* system = MakeEmitter("Trail", true, 5.0f, 0.2f, 20.0f);
    system->GetSettings().moveWithTransform = false;
    system->GetEmissionModule().type = EmissionModule::kRateOverDistance;
    Transform* transform = system->GetGameObject().GetTransformComponent();
    system->Play();
    float x = 0.0f;
    for (int frame = 0; frame < 10; ++frame)
    {
        x += 0.5f;
        transform->SetLocalPosition(Vector3f(x, 0, 0));
        RunFrame(0.02f);
    }
    ASSERT_GT(system->GetParticleCount(), 0u) << "moving, it emits";
    system->Stop();
    int frames = 0;
    while (system->GetActiveListIndex() >= 0 && frames < 100)
    {
        x += 0.5f;
        transform->SetLocalPosition(Vector3f(x, 0, 0));
        RunFrame(0.02f);
        ++frames;
    }
    EXPECT_LT(system->GetActiveListIndex(), 0);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_FALSE(system->IsAlive());
}
} // namespace
