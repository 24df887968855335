// Simulating ahead: where a fast-forward starts and how long it runs, prewarm, Simulate
// against plain stepping, the precision error, and culled systems resting while unseen and
// catching up when seen again.
#include "runtime/particles/ParticleDrawTestSupport.h"
#include "runtime/particles/ParticlesTestSupport.h"
#include "runtime/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using objects_test::LogCapture;
using particles_test::ParticleFixture;

class SimulateTest : public ParticleFixture
{
protected:
    ParticleSystem* MakeLooping(float duration, float lifetime, float rate, uint32_t seed = 7)
    {
        ParticleSystem* system = MakeSystem("Looping", true, seed);
        system->GetSettings().lengthInSec = duration;
        system->GetInitialModule().startLifetime.scalar = lifetime;
        system->GetEmissionModule().rate.scalar = rate;
        return system;
    }

    static Vector3f MeanPosition(ParticleSystem& system)
    {
        Vector3f sum(0, 0, 0);
        for (uint32_t i = 0; i < system.GetParticleCount(); ++i)
            sum += system.GetParticles().positions[i];
        return system.GetParticleCount() ? sum / static_cast<float>(system.GetParticleCount()) : sum;
    }
};

using InitialEmitBatchTest = SimulateTest;

// A recorded emission replayed: particles spread over their step age by their place in
// it, those whose lifetime is used up are never created (one draw of the generator each,
// two for a created one: its start values and its seed), burst particles all share the
// record's age.
TEST_F(InitialEmitBatchTest, OnlyTheLivingParticlesOfARecordAreCreated)
{
    ParticleSystem* system = MakeLooping(5.0f, 1.0f, 10.0f);
    InitialModule& initial = system->GetInitialModule();
    ParticleStorage& particles = system->GetParticles();
    ASSERT_TRUE(particles.Resize(0));
    RandomGenerator reference = initial.random;
    EXPECT_EQ(initial.EmitBatch(system->GetSettings(), particles, Matrix4x4f::Identity(), 1.0f, 0.5f, 0.0f, 0.125f, 10,
                                10),
              5u);
    ASSERT_EQ(particles.GetParticleCount(), 5u);
    const float remaining[] = {0.5f, 0.375f, 0.25f, 0.125f, 0.0f};
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(particles.lifetimes[i], remaining[i]) << i;
        EXPECT_EQ(particles.startLifetimes[i], 1.0f) << i;
        reference.Get();
        EXPECT_EQ(particles.randomSeeds[i], reference.Get()) << "the seed is the second draw";
    }
    for (int skipped = 0; skipped < 5; ++skipped)
        reference.Get();
    EXPECT_EQ(initial.random.Get(), reference.Get()) << "each skipped particle drew once";

    // Burst particles: no spread, all with the record's age.
    EXPECT_EQ(initial.EmitBatch(system->GetSettings(), particles, Matrix4x4f::Identity(), 1.0f, 0.25f, 0.0f, 0.125f, 3,
                                0),
              3u);
    ASSERT_EQ(particles.GetParticleCount(), 8u);
    for (uint32_t i = 5; i < 8; ++i)
        EXPECT_EQ(particles.lifetimes[i], 0.75f);
    EXPECT_EQ(initial.EmitBatch(system->GetSettings(), particles, Matrix4x4f::Identity(), 1.0f, 0.25f, 0.0f, 0.125f, 0,
                                0),
              0u);
}

TEST_F(SimulateTest, TheFastForwardKeepsOnlyWhatCanStillBeSeen)
{
    struct Case
    {
        float duration, lifetime, t;
        bool prewarm;
        float simulationTime, startTime;
    } cases[] = {
        // Prewarm at 0: the last 2 s of a 5 s cycle, from time 3.
        {5.0f, 2.0f, 0.0f, true, 2.0f, 3.0f},
        // Ten seconds of a system living one: about the last second (whole steps of 0.02).
        {5.0f, 1.0f, 10.0f, false, 1.0f, 4.0f},
        // Less time than a lifetime: all of it, from the start.
        {5.0f, 3.0f, 1.5f, false, 1.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* system = MakeLooping(c.duration, c.lifetime, 10.0f);
        system->GetSettings().prewarm = c.prewarm;
        float simulationTime = -1.0f;
        ASSERT_TRUE(system->ComputeFastForward(c.t, simulationTime));
        EXPECT_NEAR(simulationTime, c.simulationTime, 0.021f) << c.t;
        EXPECT_NEAR(system->GetState().time, c.startTime, 0.021f) << c.t;
    }
    // A one-shot system asked for more than its duration and lifetime: nothing to show.
    ParticleSystem* once = MakeLooping(1.0f, 1.0f, 10.0f);
    once->GetSettings().looping = false;
    float unused = 0.0f;
    EXPECT_FALSE(once->ComputeFastForward(2.5f, unused));
}

TEST_F(SimulateTest, PrewarmStartsFullAtTimeZero)
{
    ParticleSystem* system = MakeLooping(5.0f, 2.0f, 20.0f);
    system->GetSettings().prewarm = true;
    system->GetSettings().startDelay = 3.0f;
    system->Stop();
    system->Play();
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_EQ(system->GetState().time, 0.0f);
    EXPECT_EQ(system->GetState().delayLeft, 0.0f);
    EXPECT_GE(system->GetActiveListIndex(), 0);
    // Two seconds of 20 a second, less those just born or just dying.
    EXPECT_GE(system->GetParticleCount(), 36u);
    EXPECT_LE(system->GetParticleCount(), 41u);
    // Spread over their ages: at speed 1 the oldest have travelled nearly their lifetime.
    float nearest = 1e9f, farthest = 0.0f;
    for (uint32_t i = 0; i < system->GetParticleCount(); ++i)
    {
        const float d = Magnitude(system->GetParticles().positions[i]);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    EXPECT_LT(nearest, 1.0f);
    EXPECT_GT(farthest, 1.8f);

}

TEST_F(SimulateTest, SimulateMatchesSteppingTheSameSpan)
{
    // Without a restart Simulate steps on from where the system is.
    ParticleSystem* stepped = MakeLooping(5.0f, 5.0f, 30.0f, 11);
    stepped->Play();
    for (int i = 0; i < 50; ++i)
        RunFrame(0.02f);
    ParticleSystem* simulated = MakeLooping(5.0f, 5.0f, 30.0f, 11);
    simulated->Simulate(1.0f, false);
    EXPECT_TRUE(simulated->IsPaused());
    EXPECT_LT(simulated->GetActiveListIndex(), 0);
    ASSERT_EQ(simulated->GetParticleCount(), stepped->GetParticleCount());
    for (uint32_t i = 0; i < stepped->GetParticleCount(); ++i)
        EXPECT_LT(Magnitude(simulated->GetParticles().positions[i] - stepped->GetParticles().positions[i]), 1e-3f);

    // A restart rebuilds the particles from the recorded emissions.
    stepped->Pause();
    ParticleSystem* steppedLong = MakeLooping(4.0f, 1.5f, 40.0f, 12);
    steppedLong->Play();
    for (int i = 0; i < 150; ++i)
        RunFrame(0.02f);
    ParticleSystem* jumped = MakeLooping(4.0f, 1.5f, 40.0f, 12);
    jumped->Simulate(3.0f, true);
    EXPECT_TRUE(jumped->IsPaused());
    const int difference = static_cast<int>(jumped->GetParticleCount()) - static_cast<int>(steppedLong->GetParticleCount());
    EXPECT_LE(std::abs(difference), 2) << jumped->GetParticleCount() << " " << steppedLong->GetParticleCount();
    EXPECT_LT(Magnitude(MeanPosition(*jumped) - MeanPosition(*steppedLong)), 0.3f);
}

TEST_F(SimulateTest, AnUnsteppableSpanLogsThePrecisionError)
{
    LogCapture log;
    ParticleSystem* system = MakeLooping(100000.0f, 1e8f, 10.0f);
    system->GetSettings().prewarm = true;
    system->Simulate(0.0f, true);
    EXPECT_TRUE(system->IsStopped());
    EXPECT_EQ(system->GetParticleCount(), 0u);
    bool found = false;
    for (const auto& message : log.Messages())
        found |= message.text == "Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' "
                                 "is likely a too large value.";
    EXPECT_TRUE(found);
}

TEST_F(SimulateTest, WhatMayBeCulled)
{
    ParticleSystem* system = MakeLooping(5.0f, 1.0f, 10.0f);
    EXPECT_TRUE(system->ComputeCullingSupport());
    system->GetInitialModule().startLifetime.minMaxState = kMinMaxTwoScalars;
    EXPECT_FALSE(system->ComputeCullingSupport());
    system->GetInitialModule().startLifetime.minMaxState = kMinMaxScalar;
    for (ParticleSystemModule* module : std::initializer_list<ParticleSystemModule*>{
             &system->GetExternalForcesModule(), &system->GetClampVelocityModule(),
             &system->GetRotationBySpeedModule(), &system->GetCollisionModule(), &system->GetSubModule()})
    {
        module->enabled = true;
        EXPECT_FALSE(system->ComputeCullingSupport());
        module->enabled = false;
    }
    system->GetForceModule().enabled = true;
    EXPECT_TRUE(system->ComputeCullingSupport());
    system->GetForceModule().randomizePerFrame = true;
    EXPECT_FALSE(system->ComputeCullingSupport());
    system->GetForceModule().enabled = false;
    system->GetSettings().moveWithTransform = false;
    EXPECT_FALSE(system->ComputeCullingSupport());
}

TEST_F(SimulateTest, TwoSystemsNamingEachOtherEndTheLifetimeWalk)
{
    ParticleSystem* a = MakeLooping(5.0f, 1.0f, 10.0f);
    ParticleSystem* b = MakeLooping(5.0f, 2.0f, 10.0f);
    a->GetSubModule().death[0] = PPtr<ParticleSystem>(b);
    b->GetSubModule().death[0] = PPtr<ParticleSystem>(a);
    a->GetSubModule().birth[0] = PPtr<ParticleSystem>(a);
    // a's particles (1) then b's (2) then a's again would repeat; the walk stops at a.
    EXPECT_EQ(a->MaxSubEmitterLifetime(1.0f), 3.0f);
    a->GetSubModule().enabled = true;
    float simulationTime = 0.0f;
    ASSERT_TRUE(a->ComputeFastForward(10.0f, simulationTime));
    EXPECT_NEAR(simulationTime, 3.0f, 0.021f);
}

using particle_draw_test::ParticleDrawFixture;

class CulledTest : public ParticleDrawFixture
{
protected:
    void SetUp() override
    {
        ParticleDrawFixture::SetUp();
        SetParticleFixedFrameDelta(&m_Delta);
        SetParticleJobScheduler(nullptr);
    }
    void TearDown() override
    {
        SetParticleFixedFrameDelta(nullptr);
        ParticleDrawFixture::TearDown();
    }
    void RunFrames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            ParticleSystem::BeginUpdateAll();
            ParticleSystem::EndUpdateAll();
        }
    }
    ParticleSystem* MakePlaying()
    {
        ParticleSystem* system = MakeSystem("Culled", Vector3f(0, 0, 5), 0);
        system->GetEmissionModule().rate.scalar = 20.0f;
        system->GetInitialModule().startLifetime.scalar = 1.0f;
        system->Play();
        RunFrames(30);
        Renderer::UpdateAllPendingRenderers();
        return system;
    }
    float m_Delta = 0.05f;
};

TEST_F(CulledTest, AnUnseenSystemRestsAndCatchesUpWhenSeen)
{
    ParticleSystem* system = MakePlaying();
    ParticleSystemRenderer& renderer = RendererOf(*system);
    ASSERT_GE(renderer.GetSceneHandle(), 0);
    ASSERT_GT(system->GetParticleCount(), 10u);
    const float time = system->GetState().time;
    renderer.RendererBecameInvisible();
    EXPECT_TRUE(system->GetState().culled);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_LT(system->GetActiveListIndex(), 0);
    EXPECT_TRUE(system->IsPlaying());
    // Play keeps it culled while it is unseen.
    system->Play();
    EXPECT_TRUE(system->GetState().culled);
    EXPECT_LT(system->GetActiveListIndex(), 0);

    renderer.RendererBecameVisible();
    EXPECT_FALSE(system->GetState().culled);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_GE(system->GetActiveListIndex(), 0);
    // A second of 20 a second, and the clock where it was.
    EXPECT_GE(system->GetParticleCount(), 15u);
    EXPECT_NEAR(system->GetState().time, time, 0.03f);
}

TEST_F(CulledTest, AStoppedOrStretchedSystemIsNotSimulatedWhenSeen)
{
    ParticleSystem* stopped = MakePlaying();
    RendererOf(*stopped).RendererBecameInvisible();
    ASSERT_TRUE(stopped->GetState().culled);
    stopped->Stop();
    RendererOf(*stopped).RendererBecameVisible();
    EXPECT_FALSE(stopped->GetState().culled);
    EXPECT_EQ(stopped->GetParticleCount(), 0u);

    ParticleSystem* stretched = MakePlaying();
    RendererOf(*stretched).SetRenderMode(kParticleRenderStretch);
    EXPECT_FALSE(stretched->CanSimulateCulled());
    const uint32_t count = stretched->GetParticleCount();
    RendererOf(*stretched).RendererBecameInvisible();
    EXPECT_FALSE(stretched->GetState().culled);
    EXPECT_EQ(stretched->GetParticleCount(), count);
}
} // namespace
