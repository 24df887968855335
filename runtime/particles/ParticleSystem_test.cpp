/*
 * Checks particle systems from the outside: what loading repairs, how play, pause and stop move a
 * system through the active list, how frames are cut into steps, and how emission, shapes,
 * gravity, collision budgets and bounds come out. Tests build systems with the fixture's
 * MakeSystem, change module settings directly, then either advance time with RunFrame or call one
 * stage such as EmitRange or ShapeModule::Emit by hand. The active list, the seed counter, the
 * physics pointer, the job scheduler and the raycast budget are shared between systems, so tests
 * that replace or depend on them reset them at set points. In the shape tests StartParticles runs
 * before Emit, because Emit works on particles that already have their start values.
 */
#include "runtime/particles/ParticlesTestSupport.h"
#include "runtime/player/EngineModules.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
using particles_test::ParticleFixture;

// Adds one helper to the shared fixture. The systems it returns are raw pointers that the tests do
// not delete.
class ParticleSystemTest : public ParticleFixture
{
protected:
    // A playing system that emits `rate` per second and nothing else.
    ParticleSystem* MakeEmitter(float rate, float lifetime = 5.0f, uint32_t seed = 1)
    {
        // The game object must be active here, since Play has no effect on an inactive one. The
        // fixed default seed keeps runs repeatable, and the default lifetime of 5 seconds outlasts
        // the short frames used with it.
        ParticleSystem* system = MakeSystem("Emitter", true, seed);
        system->GetEmissionModule().rate.scalar = rate;
        system->GetInitialModule().startLifetime.scalar = lifetime;
        // Play comes after the module settings, so the first frame already uses this rate and
        // lifetime.
        system->Play();
        return system;
    }
};

TEST_F(ParticleSystemTest, LoadingRepairsTheSettingsAndModules)
{
    struct Case
    {
        // One length below the range, one above, one inside and one NaN. NaN compares false with
        // everything, so a clamp testing in the wrong direction would let it through; it has to
        // end at the minimum of 0.1.
        float length, expected;
    } cases[] = {{0.05f, 0.1f}, {1e6f, 100000.0f}, {3.0f, 3.0f}, {NAN, 0.1f}};
    for (const Case& c : cases)
    {
        // Both systems sit on inactive game objects, so neither plays while its settings are out
        // of range.
        ParticleSystem* source = MakeSystem("Source", false);
        source->GetSettings().lengthInSec = c.length;
        source->GetSettings().startDelay = -1.0f;
        source->GetSettings().speed = -2.0f;
        source->GetShapeModule().radius = 0.005f;
        source->GetShapeModule().angle = 120.0f;
        source->GetShapeModule().type = 12;
        source->GetInitialModule().startLifetime.scalar = 0.0f;
        // Nine bursts are more than the four that loading leaves, which keeps later loops over the
        // burst arrays within the count.
        source->GetEmissionModule().burstCount = 9;
        source->GetUVModule().rowIndex = 9;
        source->GetUVModule().tilesY = 4;
        // An empty speed range would make mapping a speed into it divide by zero. Loading opens it
        // by 0.001 on either side, so 2 to 2 becomes 1.999 to 2.001; one end is checked here and
        // the other on the rotation module.
        source->GetColorBySpeedModule().range = Vector2f(2, 2);
        source->GetRotationBySpeedModule().range = Vector2f(2, 2);
        source->GetCollisionModule().bounce = 5.0f;
        std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*source);
        // The stored length is the one given; the repair follows every transfer.
        float stored;
        std::memcpy(&stored, bytes.data() + 8, 4);
        ParticleSystem* read = MakeSystem("Read", false);
        const size_t end = serialize_test::ReadFromBytes(*read, bytes);
        // The reader must consume exactly what the writer produced. A field transferred on one
        // side alone would shift this offset, or move the values checked below.
        EXPECT_EQ(end, bytes.size());
        EXPECT_EQ(read->GetSettings().lengthInSec, c.expected) << c.length;
        EXPECT_EQ(read->GetSettings().startDelay, 0.0f);
        EXPECT_EQ(read->GetSettings().speed, 0.0f);
        EXPECT_EQ(read->GetShapeModule().radius, 0.01f);
        EXPECT_EQ(read->GetShapeModule().angle, 90.0f);
        EXPECT_EQ(read->GetShapeModule().type, 9);
        EXPECT_EQ(read->GetInitialModule().startLifetime.scalar, 0.05f);
        EXPECT_EQ(read->GetEmissionModule().GetBurstCount(), 4);
        // The row is limited by the tile count loaded with it: four rows make 3 the last valid
        // index, so 9 becomes 3.
        EXPECT_EQ(read->GetUVModule().rowIndex, 3);
        EXPECT_EQ(read->GetColorBySpeedModule().range.x, 1.999f);
        EXPECT_EQ(read->GetRotationBySpeedModule().range.y, 2.001f);
        EXPECT_EQ(read->GetCollisionModule().bounce, 2.0f);
        EXPECT_TRUE(read->GetState().cullingBlocked);
        // Loading also has to rebuild derived data. The curve's prepared form is expected to be
        // ready straight after the read, without a call to Play.
        EXPECT_TRUE(read->GetInitialModule().startLifetime.polynomialReady);
    }
}

TEST_F(ParticleSystemTest, PlaybackStatesAndTheActiveList)
{
    // Rate 0 keeps the system free of particles, so the state changes below depend on playback
    // alone and Stop has nothing to wait for.
    ParticleSystem* system = MakeEmitter(0.0f);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_GE(system->GetActiveListIndex(), 0);
    RunFrame(0.25f);
    EXPECT_FLOAT_EQ(system->GetState().time, 0.25f);
    // Pause keeps the time and leaves the list; Play resumes without the delay.
    system->GetSettings().startDelay = 1.0f;
    system->Pause();
    EXPECT_TRUE(system->IsPaused());
    EXPECT_TRUE(system->IsAlive());
    // A paused system is still alive but off the list, so alive does not imply listed. Code that
    // walks the list will not meet it.
    EXPECT_EQ(system->GetActiveListIndex(), -1);
    system->Play();
    EXPECT_FLOAT_EQ(system->GetState().time, 0.25f);
    // The delay was changed to 1 while the system ran. It stays 0 after resuming because a start
    // delay is taken up on a fresh start, not on leaving pause.
    EXPECT_EQ(system->GetState().delayLeft, 0.0f);
    // Stop then Play restarts at time 0 with the delay.
    system->Stop();
    system->Play();
    EXPECT_EQ(system->GetState().time, 0.0f);
    EXPECT_EQ(system->GetState().delayLeft, 1.0f);

    // An inactive game object neither plays nor lists.
    ParticleSystem* inactive = MakeSystem("Inactive", false);
    inactive->Play();
    EXPECT_FALSE(inactive->IsPlaying());
    EXPECT_EQ(inactive->GetActiveListIndex(), -1);
}

TEST_F(ParticleSystemTest, StopKeepsTheSystemAliveUntilItsParticlesAreGone)
{
    // At 100 per second a 0.05 second frame gives about five particles, each living 0.1 seconds.
    // The last is born near time 0.05, so it survives the second frame, which ends at 0.1, and is
    // gone within the third, which ends at 0.3.
    ParticleSystem* system = MakeEmitter(100.0f, 0.1f);
    RunFrame(0.05f);
    ASSERT_GT(system->GetParticleCount(), 0u);
    system->Stop();
    EXPECT_TRUE(system->IsAlive());
    // Stop ends emission but not simulation. The system still counts as playing and keeps its list
    // slot until the last particle dies, otherwise the remaining particles would freeze.
    EXPECT_TRUE(system->IsPlaying());
    RunFrame(0.05f);
    EXPECT_TRUE(system->IsAlive());
    RunFrame(0.2f);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_FALSE(system->IsAlive());
    EXPECT_EQ(system->GetActiveListIndex(), -1);
    // Clearing a stopped system empties it at once.
    ParticleSystem* other = MakeEmitter(100.0f);
    RunFrame(0.05f);
    other->Stop();
    other->Clear();
    EXPECT_EQ(other->GetParticleCount(), 0u);
    EXPECT_FALSE(other->IsAlive());
}

TEST_F(ParticleSystemTest, RemovingFromTheMiddleKeepsEveryIndex)
{
    ParticleSystem* a = MakeEmitter(0.0f);
    ParticleSystem* b = MakeEmitter(0.0f);
    ParticleSystem* c = MakeEmitter(0.0f);
    // Indices are compared relative to the first system. The list and each system's stored index
    // must change together, because removal finds the slot through that index.
    const int first = a->GetActiveListIndex();
    b->RemoveFromActiveList();
    EXPECT_EQ(b->GetActiveListIndex(), -1);
    // With b gone from the middle, c takes its slot and must be told its new index. A stale one
    // would make a later removal of c hit the wrong slot.
    EXPECT_EQ(c->GetActiveListIndex(), first + 1);
    EXPECT_EQ(GetActiveParticleSystemList().systems[static_cast<uint32_t>(first + 1)], c);
    // An inactive system is dropped at the start of the update; the one moved into its
    // slot is still updated.
    a->GetGameObject().Deactivate(0);
    // Dropping a moves c into the slot being visited. A loop that stepped on after the removal
    // would skip c, and its time would stay 0.
    RunFrame(0.1f);
    EXPECT_EQ(GetActiveParticleSystemList().systems.Size(), 1u);
    EXPECT_FLOAT_EQ(c->GetState().time, 0.1f);
}

TEST_F(ParticleSystemTest, FramesAreCutIntoStepsOfAtMostThreeHundredths)
{
    // The frame is divided by the smallest whole number of steps that keeps each within 0.03. For
    // 0.1 that is four steps of 0.025, 0.03 fits in one, and 0.031 just misses and becomes two of
    // 0.0155.
    EXPECT_EQ(ParticleSystem::ChooseStep(0.1f, false), 0.025f);
    EXPECT_EQ(ParticleSystem::ChooseStep(0.03f, false), 0.03f);
    EXPECT_EQ(ParticleSystem::ChooseStep(0.031f, false), 0.0155f);
    // Rate 40 over four steps of 0.025 emits one particle a step.
    ParticleSystem* system = MakeEmitter(40.0f);
    RunFrame(0.1f);
    EXPECT_EQ(system->GetParticleCount(), 4u);
    // The interval is the spacing between births as a fraction of one step: 40 * 0.025 is one
    // birth per step, hence 1.
    EXPECT_FLOAT_EQ(system->GetState().emissionInterval, 1.0f);
    ParticleSystem* other = MakeEmitter(100.0f);
    RunFrame(0.031f);
    // Here a step holds 100 * 0.0155 = 1.55 births. The first step emits 1 and carries 0.55, the
    // second has 2.1 and emits 2, which makes the 3 particles expected below.
    EXPECT_FLOAT_EQ(other->GetState().emissionInterval, 1.0f / 1.55f);
    EXPECT_EQ(other->GetParticleCount(), 3u);
}

TEST_F(ParticleSystemTest, ATinyFrameChangesNothing)
{
    ParticleSystem* system = MakeEmitter(100.0f);
    RunFrame(0.00005f);
    // A frame this short is dropped before any update is started, so no pending work is left for a
    // later wait to finish.
    EXPECT_FALSE(GetActiveParticleSystemList().updatePending);
    EXPECT_EQ(system->GetState().time, 0.0f);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    // Speed 0 leaves the system untouched, bounds included.
    system->GetSettings().speed = 0.0f;
    RunFrame(0.1f);
    EXPECT_EQ(system->GetState().time, 0.0f);
}

TEST_F(ParticleSystemTest, StartDelayHoldsTheFirstFrames)
{
    ParticleSystem* system = MakeSystem("Delayed");
    system->GetSettings().startDelay = 0.5f;
    system->GetEmissionModule().rate.scalar = 100.0f;
    // Stop, Clear and Play force a fresh start, which is what loads the new start delay into the
    // time still to wait.
    system->Stop();
    system->Clear();
    system->Play();
    // Two frames use up 0.4 of the 0.5 second delay and must leave time and particles untouched.
    // The third reaches 0.6, so 0.1 seconds are left to simulate.
    RunFrame(0.2f);
    RunFrame(0.2f);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_EQ(system->GetState().time, 0.0f);
    RunFrame(0.2f);
    EXPECT_GT(system->GetParticleCount(), 0u);
    // Only the time past the delay was simulated.
    EXPECT_NEAR(system->GetState().time + system->GetState().accumulatedTime, 0.1f, 1e-5f);
}

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsAndLeavesAfterItsLastDeath)
{
    ParticleSystem* system = MakeSystem("Once");
    system->GetSettings().looping = false;
    system->GetSettings().lengthInSec = 1.0f;
    system->GetEmissionModule().rate.scalar = 10.0f;
    system->GetInitialModule().startLifetime.scalar = 0.35f;
    system->Play();
    // Ten frames of 0.1 cover the one second length. The limit of 12 leaves room for rounding and
    // still ends the loop if the system fails to stop.
    for (int i = 0; i < 12 && !system->GetState().stopped; ++i)
        RunFrame(0.1f);
    // An exact comparison: time has to be set to the length at the end, since summing steps could
    // land slightly beside it.
    EXPECT_EQ(system->GetState().time, 1.0f);
    EXPECT_TRUE(system->GetState().stopped);
    EXPECT_TRUE(system->GetState().stopEmitting);
    EXPECT_GT(system->GetParticleCount(), 0u);
    // Stopped does not yet mean removed. The particles still alive need the updates that the list
    // gives them.
    EXPECT_GE(system->GetActiveListIndex(), 0);
    int frames = 0;
    while (system->GetActiveListIndex() >= 0 && frames < 10)
    {
        RunFrame(0.1f);
        ++frames;
    }
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(system->IsAlive());
    // A particle born at the very end lives 0.35 seconds, so four frames of 0.1 are enough to
    // outlast it and free the slot.
    EXPECT_LE(frames, 4);
}

TEST_F(ParticleSystemTest, WorldCollisionsShareTheRaycastBudget)
{
    SetRaycastBudget(100);
    auto colliding = [&](uint32_t particles, int quality) {
        ParticleSystem* system = MakeEmitter(0.0f);
        system->GetCollisionModule().enabled = true;
        system->GetCollisionModule().type = CollisionModule::kWorld;
        system->GetCollisionModule().quality = quality;
        // Sizing the storage directly sets the particle count without emission, so the demand for
        // rays is known exactly.
        system->GetParticles().Resize(particles);
        return system;
    };
    ParticleSystem* a = colliding(30, 1);
    ParticleSystem* b = colliding(200, 1);
    ParticleSystem* unlimited = colliding(500, 0);
    ParticleSystem::ShareRaycastBudget();
    // The budget of 100 covers the 30 that a can use, and what is left, 70, goes to b although it
    // has 200 particles. A system is not given more rays than it has particles.
    EXPECT_EQ(a->GetRaycastBudget(), 30);
    EXPECT_EQ(b->GetRaycastBudget(), 70);
    // Quality 0 gets one ray per particle and takes nothing from the shared budget; otherwise its
    // 500 would have starved the other two.
    EXPECT_EQ(unlimited->GetRaycastBudget(), 500);

    // Quality 2 takes part every fifth frame, from the fifth after it was set.
    b->GetCollisionModule().quality = 2;
    std::vector<int> budgets;
    for (int frame = 1; frame <= 10; ++frame)
    {
        ParticleSystem::ShareRaycastBudget();
        budgets.push_back(b->GetRaycastBudget());
    }
    // On its turns b again receives the 70 that a leaves over. On the other frames its budget is
    // 0, so it must not count on rays being available.
    EXPECT_EQ(budgets, (std::vector<int>{0, 0, 0, 0, 70, 0, 0, 0, 0, 70}));
}

TEST_F(ParticleSystemTest, RateEmissionCarriesFractionsAndBurstsFireOnTheirTimes)
{
    EmissionModule module;
    module.rate.scalar = 10.0f;
    // The caller owns these two values and passes them back on each call. Clearing the remainder
    // between steps would lose the fractions, and a low rate would then emit nothing.
    float interval = 0.0f, remainder = 0.0f;
    std::vector<uint32_t> counts;
    float t = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        uint32_t total = 0, spaced = 0;
        module.CalculateEmission(interval, remainder, total, spaced, Vector3f(0, 0, 0), t, t + 0.05f, 0.05f, 5.0f);
        t += 0.05f;
        counts.push_back(total);
    }
    // Each step adds 10 * 0.05 = 0.5 of a particle, so a whole one is reached on every second
    // call.
    EXPECT_EQ(counts, (std::vector<uint32_t>{0, 1, 0, 1}));

    // Bursts at 0 and at the duration fire in the step that wraps; one at the current
    // time waits for the next step.
    EmissionModule bursts;
    bursts.rate.scalar = 0.0f;
    bursts.burstCount = 3;
    // The counts 1, 10 and 100 make each sum show which bursts fired: 11 can only be the first two
    // together.
    bursts.burstCounts[0] = 1, bursts.burstTimes[0] = 0.0f;
    bursts.burstCounts[1] = 10, bursts.burstTimes[1] = 1.0f;
    bursts.burstCounts[2] = 100, bursts.burstTimes[2] = 0.5f;
    auto burst = [&](float from, float to) {
        uint32_t total = 0, spaced = 0;
        float i = 0, r = 0;
        bursts.CalculateEmission(i, r, total, spaced, Vector3f(0, 0, 0), from, to, 0.1f, 1.0f);
        // Burst particles are added to the total but not to the spaced count, so they are not
        // spread over the step as rate emission is.
        EXPECT_EQ(spaced, 0u);
        return total;
    };
    EXPECT_EQ(burst(0.0f, 0.1f), 1u);
    // A start later than the end means the system wrapped. The step then covers 0.95 to 1.0 and 0
    // to 0.05, and both bursts at the seam fire once: 1 + 10 = 11.
    EXPECT_EQ(burst(0.95f, 0.05f), 11u);
    // The window includes its start and excludes its end. The burst at 0.5 is left out here and
    // fires in the next step, so adjoining steps do not fire it twice.
    EXPECT_EQ(burst(0.4f, 0.5f), 0u);
    EXPECT_EQ(burst(0.5f, 0.6f), 100u);
    bursts.enabled = false;

    // Two constants emit at their maximum; distance emission needs motion.
    EmissionModule range;
    range.rate.minMaxState = kMinMaxTwoScalars;
    range.rate.minCurve.Assign(nullptr, nullptr);
    Keyframe five(0, 5), ten(0, 10);
    range.rate.minCurve.Assign(&five, &five + 1);
    range.rate.maxCurve.Assign(&ten, &ten + 1);
    uint32_t total = 0, spaced = 0;
    interval = remainder = 0.0f;
    range.CalculateEmission(interval, remainder, total, spaced, Vector3f(0, 0, 0), 0.0f, 1.0f, 1.0f, 5.0f);
    EXPECT_EQ(total, 10u);
    EmissionModule distance;
    distance.type = EmissionModule::kRateOverDistance;
    distance.rate.scalar = 10.0f;
    remainder = 0.5f;
    distance.CalculateEmission(interval, remainder, total, spaced, Vector3f(0, 0, 0), 0.0f, 1.0f, 1.0f, 5.0f);
    // The total still held 10 from the call before, so a 0 here shows that the output is
    // overwritten, not added to.
    EXPECT_EQ(total, 0u);
    // An emitter at rest must keep its fraction, so that moving again continues from the half
    // particle already earned.
    EXPECT_EQ(remainder, 0.5f);
    // A rate times time beyond 32 bits is clamped, not converted out of range.
    range.rate.maxCurve.Assign(&ten, &ten + 1);
    range.rate.scalar = 1e30f;
    remainder = 0.0f;
    range.CalculateEmission(interval, remainder, total, spaced, Vector3f(0, 0, 0), 0.0f, 1.0f, 1.0f, 5.0f);
    // Converting a float that does not fit into an unsigned integer is undefined in C++, so the
    // limit has to be applied before the conversion.
    EXPECT_EQ(total, 0xFFFFFFFFu);
}

TEST_F(ParticleSystemTest, NewParticlesAreSpreadOverTheStepAndCapped)
{
    ParticleSystem* system = MakeSystem("Spread");
    // Without a shape and with start speed 0, the emitter's own motion is the one thing that can
    // displace a particle.
    system->GetShapeModule().enabled = false;
    system->GetInitialModule().startLifetime.scalar = 10.0f;
    system->GetInitialModule().startSpeed.scalar = 0.0f;
    ParticleStorage& particles = system->GetParticles();
    // EmitRange fills slots that already exist, starting at the given index, so the storage is
    // sized first.
    ASSERT_TRUE(particles.Resize(10));
    system->EmitRange(0.1f, 0.5f, Vector3f(1, 0, 0), Matrix4x4f::Identity(), particles, 0, 1.0f, 1.0f, 10, 0.0f);
    ASSERT_EQ(particles.GetParticleCount(), 10u);
    for (uint32_t i = 0; i < 10; ++i)
    {
        // Births lie 0.1 apart, starting half an interval in: particle 0 is 0.05 old and particle
        // 9 is 0.95 old. That age is already taken off the lifetime of 10, and at an emitter speed
        // of 1 it is also the distance behind.
        const float age = 0.05f + 0.1f * static_cast<float>(i);
        EXPECT_NEAR(10.0f - particles.lifetimes[i], age, 1e-5f) << i;
        // Born where the emitter was: the youngest lies nearest its end position.
        EXPECT_NEAR(particles.positions[i].x, -age, 1e-5f) << i;
    }
    // The cap: 0 emits nothing, a cap below the count cuts.
    system->GetInitialModule().maxNumParticles = 0;
    system->Emit(particles, 1.0f, 0.1f, 5, 5, 0.0f);
    // The ten particles from the first part are gone as well, so the cap holds for the whole
    // storage and not just for new births.
    EXPECT_EQ(particles.GetParticleCount(), 0u);
    system->GetInitialModule().maxNumParticles = 3;
    ASSERT_TRUE(particles.Resize(0));
    system->Emit(particles, 1.0f, 0.1f, 5, 0, 0.0f);
    EXPECT_EQ(particles.GetParticleCount(), 3u);
}

TEST_F(ParticleSystemTest, ARequestEmitsAtTheParentParticleInTheChildsSpace)
{
    ParticleSystem* child = MakeSystem("Child");
    child->GetGameObject().GetTransformComponent()->SetLocalPosition(Vector3f(5, 0, 0));
    child->GetShapeModule().enabled = false;
    child->GetInitialModule().startLifetime.scalar = 10.0f;
    child->Stop();
    RunFrame(0.01f); // takes the transform into the state
    // The child must be empty and stopped, so that the checks at the end see the request itself
    // start it.
    child->Clear();
    SubEmissionRequest request;
    // The request is in world space. With the child at x = 5, the world position (6, 1, 0) becomes
    // (1, 1, 0) in the child's space.
    request.position = Vector3f(6, 1, 0);
    request.velocity = Vector3f(0, 0, 2);
    request.count = 3;
    request.rateCount = 0;
    request.step = 0.1f;
    child->EmitFromRequest(request, false);
    ASSERT_EQ(child->GetParticleCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(child->GetParticles().positions[i].x, 1.0f, 1e-5f);
        EXPECT_NEAR(child->GetParticles().positions[i].y, 1.0f, 1e-5f);
        // Along the parent's direction at the start speed.
        EXPECT_NEAR(child->GetParticles().velocities[i].z, 1.0f, 1e-5f);
    }
    // An empty child starts playing to let the new particles live.
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_GE(child->GetActiveListIndex(), 0);
    request.count = 0;
    child->EmitFromRequest(request, true);
    EXPECT_EQ(child->GetStagingParticles().GetParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, StartValuesComeFromTheSeed)
{
    // This has to come before any system is made, because a system with seed 0 draws from the same
    // counter. The draw moves the counter on, hence the reset after it.
    EXPECT_EQ(NextParticleSeed(), 4920u);
    ResetParticleSeedCounter();
    auto emitTen = [&](uint32_t seed) {
        ParticleSystem* system = MakeSystem("Seeded", true, seed);
        system->GetInitialModule().startSize.minMaxState = kMinMaxTwoScalars;
        system->GetInitialModule().startColor.minMaxState = 2;
        system->GetInitialModule().startColor.minColor = ColorRGBA32(0, 0, 0, 0);
        system->GetInitialModule().startLifetime.scalar = 10.0f;
        ParticleStorage& particles = system->GetParticles();
        particles.Resize(10);
        system->EmitRange(1.0f, 0.0f, Vector3f(0, 0, 0), Matrix4x4f::Identity(), particles, 0, 0.1f, 0.5f, 0, 0.0f);
        return system;
    };
    ParticleSystem* a = emitTen(77);
    ParticleSystem* b = emitTen(77);
    ParticleSystem* c = emitTen(0);
    for (uint32_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(a->GetParticles().randomSeeds[i], b->GetParticles().randomSeeds[i]);
        EXPECT_EQ(a->GetParticles().positions[i], b->GetParticles().positions[i]);
        EXPECT_EQ(a->GetParticles().colors[i].GetUInt32(), b->GetParticles().colors[i].GetUInt32());
    }
    // Seed 0 stands for a seed from the counter, so this system must not repeat the ones seeded
    // with 77.
    EXPECT_NE(a->GetParticles().randomSeeds[0], c->GetParticles().randomSeeds[0]);
    // Seed 0 draws from the counter: the initial module first, then the shape module.
    ResetParticleSeedCounter();
    ParticleSystemSettings settings;
    InitialModule initial;
    ShapeModule shape;
    initial.ResetSeed(settings);
    shape.ResetSeed(settings);
    // Each module takes its own number, so swapping the two ResetSeed calls would swap their seeds
    // and change the look of systems with seed 0.
    EXPECT_EQ(initial.random.x, 4920u);
    EXPECT_EQ(shape.random.x, 4921u);
    settings.randomSeed = 3;
    initial.ResetSeed(settings);
    EXPECT_EQ(initial.random.x, 3u);
}

TEST_F(ParticleSystemTest, GravityComesFromThePhysicsModule)
{
    struct Physics : IPhysics
    {
        Vector3f QueryGravity() override { return Vector3f(0, -10, 0); }
    } physics;
    ParticleSystem* system = MakeSystem("Falling");
    system->GetInitialModule().gravityModifier = 0.5f;
    // With no physics module set, gravity is zero whatever the modifier says, so the lookup must
    // cope with a null pointer.
    EXPECT_EQ(system->GetInitialModule().GetGravity(system->GetSettings(), system->GetState()), Vector3f(0, 0, 0));
    SetIPhysics(&physics);
    system->GetGameObject().GetTransformComponent()->SetLocalRotation(Quaternionf(0, 0, 0.70710677f, 0.70710677f));
    system->GetShapeModule().enabled = false;
    system->GetEmissionModule().rate.scalar = 0.0f;
    system->Play();
    // Gravity is turned with the transform stored in the state, and a frame has to run before the
    // new rotation gets there.
    RunFrame(0.01f);
    const Vector3f g = system->GetInitialModule().GetGravity(system->GetSettings(), system->GetState());
    // The module is a local object, so the global pointer must be cleared before the test returns
    // or it would dangle.
    SetIPhysics(nullptr);
    // In local space: the transform turned 90 degrees about z.
    EXPECT_NEAR(g.x, -5.0f, 1e-5f);
    EXPECT_NEAR(g.y, 0.0f, 1e-5f);
}

// ---------------------------------------------------------------------------
// Shapes

TEST_F(ParticleSystemTest, EveryShapePlacesInsideItselfWithItsDirection)
{
    for (int type = 0; type <= 9; ++type)
    {
        // The mesh shape needs cached vertices and triangles, which this loop does not supply; it
        // has its own test below.
        if (type == ShapeModule::kMesh)
            continue;
        ParticleSystem* system = MakeSystem("Shape", true, 5);
        ShapeModule& shape = system->GetShapeModule();
        shape.type = type;
        shape.radius = 2.0f;
        shape.angle = 30.0f;
        shape.length = 3.0f;
        ParticleStorage& particles = system->GetParticles();
        particles.Resize(200);
        system->GetInitialModule().StartParticles(system->GetSettings(), particles, Matrix4x4f::Identity(), 0, 0);
        shape.Emit(system->GetState(), particles, Matrix4x4f::Identity(), 0);
        Vector3f lo, hi;
        shape.CalculateBounds(lo, hi, Vector3f(1, 1, 1), 0.0f, 0.0f);
        // The angle is in degrees, so it is converted first: the sine of 30 degrees is 0.5, the
        // largest sideways part a unit direction inside the cone can have.
        const float sinA = std::sin(30.0f / 360.0f * 2.0f * 3.1415927f);
        for (uint32_t i = 0; i < 200; ++i)
        {
            const Vector3f p = particles.positions[i];
            const Vector3f v = particles.velocities[i];
            // Emit must leave a direction of unit length times the start speed, whichever shape is
            // chosen.
            EXPECT_NEAR(Magnitude(v), 1.0f, 1e-4f) << type;
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_GE((&p.x)[k], (&lo.x)[k] - 1e-4f) << type;
                EXPECT_LE((&p.x)[k], (&hi.x)[k] + 1e-4f) << type;
            }
            switch (type)
            {
            case ShapeModule::kSphere:
            case ShapeModule::kHemisphere:
                EXPECT_LE(Magnitude(p), 2.0f + 1e-4f);
                break;
            case ShapeModule::kSphereShell:
            case ShapeModule::kHemisphereShell:
                EXPECT_NEAR(Magnitude(p), 2.0f, 1e-4f);
                break;
            case ShapeModule::kBox:
                EXPECT_EQ(v, Vector3f(0, 0, 1));
                break;
            case ShapeModule::kCone:
            case ShapeModule::kConeShell:
                // Both of these cones emit from the base disc, so the length of 3 must not show in
                // the position.
                EXPECT_EQ(p.z, 0.0f);
                EXPECT_LE(std::sqrt(v.x * v.x + v.y * v.y), sinA + 1e-5f);
                break;
            default:
                break;
            }
            if (type <= ShapeModule::kHemisphereShell)
            {
                // Up to this type particles fly away from the centre, so position and velocity
                // point to the same side.
                EXPECT_GT(Dot(p, v), 0.0f) << type;
            }
        }
    }
}

TEST_F(ParticleSystemTest, ConeEdgeCasesAndRestartsRepeatPositions)
{
    ParticleSystem* system = MakeSystem("Cone", true, 9);
    ShapeModule& shape = system->GetShapeModule();
    shape.radius = 0.0f;
    shape.CheckConsistency();
    EXPECT_EQ(shape.radius, 0.01f);
    // Set after the repair on purpose, since CheckConsistency would raise it to 0.01 again.
    shape.radius = 0.0f; // the apex
    ParticleStorage& particles = system->GetParticles();
    particles.Resize(50);
    system->GetInitialModule().StartParticles(system->GetSettings(), particles, Matrix4x4f::Identity(), 0, 0);
    shape.Emit(system->GetState(), particles, Matrix4x4f::Identity(), 0);
    float spread = 0.0f;
    for (uint32_t i = 0; i < 50; ++i)
    {
        EXPECT_EQ(particles.positions[i], Vector3f(0, 0, 0));
        spread = std::max(spread, std::fabs(particles.velocities[i].x));
    }
    // With every particle at the apex the position says nothing about direction, so the spread has
    // to come from somewhere else. A division by the radius would show up here as NaN or as a
    // single direction.
    EXPECT_GT(spread, 0.05f);
    // At 90 degrees particles leave in the base plane.
    shape.angle = 120.0f;
    shape.CheckConsistency();
    EXPECT_EQ(shape.angle, 90.0f);
    shape.radius = 1.0f;
    system->GetInitialModule().StartParticles(system->GetSettings(), particles, Matrix4x4f::Identity(), 0, 0);
    shape.Emit(system->GetState(), particles, Matrix4x4f::Identity(), 0);
    for (uint32_t i = 0; i < 50; ++i)
        EXPECT_NEAR(particles.velocities[i].z, 0.0f, 1e-6f);
    // Reseeding repeats the positions.
    auto positions = [&] {
        // Reseeding rewinds the random stream. This works because the system has the fixed seed 9;
        // with seed 0 each reset would take a new number from the counter.
        shape.ResetSeed(system->GetSettings());
        system->GetInitialModule().StartParticles(system->GetSettings(), particles, Matrix4x4f::Identity(), 0, 0);
        shape.Emit(system->GetState(), particles, Matrix4x4f::Identity(), 0);
        // Returns a copy, because the next call overwrites the same storage.
        return std::vector<Vector3f>(particles.positions.Data(), particles.positions.Data() + 50);
    };
    EXPECT_EQ(positions(), positions());
}

TEST_F(ParticleSystemTest, MeshColoursTintAndTheWorkersAgreeWithTheMainThread)
{
    // Vertex colours 255 and 0 as tints.
    ParticleSystem* system = MakeSystem("Mesh");
    ShapeModule& shape = system->GetShapeModule();
    shape.type = ShapeModule::kMesh;
    shape.cachedMesh = reinterpret_cast<Mesh*>(&shape); // only tested for null here
    shape.vertexCache.PushBack(MeshVertexCacheEntry{Vector3f(1, 2, 3), Vector3f(0, 1, 0), ColorRGBA32(255, 0, 255, 0)});
    // All three corners are vertex 0, so any point picked on the triangle is that vertex and the
    // position can be compared exactly.
    shape.triangleCache.PushBack(MeshTriangleCacheEntry{1.0f, {0, 0, 0}});
    ParticleStorage& particles = system->GetParticles();
    particles.Resize(4);
    system->GetInitialModule().startColor.maxColor = ColorRGBA32(200, 200, 1, 255);
    system->GetInitialModule().StartParticles(system->GetSettings(), particles, Matrix4x4f::Identity(), 0, 0);
    shape.Emit(system->GetState(), particles, Matrix4x4f::Identity(), 0);
    // Cleared at once, because the pointer does not refer to a real mesh and must not reach code
    // that would read it as one.
    shape.cachedMesh = nullptr;
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(particles.positions[i], Vector3f(1, 2, 3));
        EXPECT_EQ(particles.colors[i].r, 200);
        EXPECT_EQ(particles.colors[i].g, 0);
        // Tinting by 255 must keep a value unchanged. The channel value 1 tests this best: 1 * 255
        // / 255 is 1, while dividing by 256 would give 0.
        EXPECT_EQ(particles.colors[i].b, 1);
        EXPECT_EQ(particles.colors[i].a, 0);
    }

    // Ten systems simulated for 30 frames with no workers and with four agree bit for bit.
    auto simulate = [&](JobScheduler* scheduler) {
        SetParticleJobScheduler(scheduler);
        // The systems below use seed 0, so both runs must start the counter at the same place to
        // get the same seeds.
        ResetParticleSeedCounter();
        std::vector<ParticleSystem*> systems;
        for (int s = 0; s < 10; ++s)
        {
            ParticleSystem* emitter = MakeSystem("Worker", true, 0);
            emitter->GetEmissionModule().rate.scalar = 50.0f + s;
            emitter->GetShapeModule().type = s % 10;
            emitter->GetInitialModule().startSpeed.scalar = 2.0f;
            // Half a second is shorter than the one second simulated, so deaths and reused slots
            // are compared as well as births.
            emitter->GetInitialModule().startLifetime.scalar = 0.5f;
            emitter->Play();
            systems.push_back(emitter);
        }
        for (int frame = 0; frame < 30; ++frame)
            RunFrame(1.0f / 30.0f);
        std::vector<uint8_t> state;
        for (ParticleSystem* emitter : systems)
        {
            ParticleStorage& p = emitter->GetParticles();
            const auto* bytes = reinterpret_cast<const uint8_t*>(p.positions.Data());
            state.insert(state.end(), bytes, bytes + p.GetParticleCount() * sizeof(Vector3f));
            emitter->Stop();
            // Takes these systems off the active list, so the second run does not update them
            // along with its own ten.
            emitter->Clear();
        }
        // The schedulers are locals of the test, so the global pointer must not outlive them.
        SetParticleJobScheduler(nullptr);
        return state;
    };
    JobScheduler inline0(0, JobScheduler::kDefaultGroupCount, -1);
    JobScheduler workers(4, JobScheduler::kDefaultGroupCount, -1);
    const std::vector<uint8_t> alone = simulate(&inline0);
    const std::vector<uint8_t> shared = simulate(&workers);
    // Two runs without particles would also compare equal, so an empty result is ruled out first.
    ASSERT_FALSE(alone.empty());
    EXPECT_EQ(alone, shared);
}

TEST_F(ParticleSystemTest, BoundsCoverThePositionsAndTheSizeMargin)
{
    ParticleSystem* system = MakeEmitter(0.0f);
    // A system that may be culled keeps the box its settings allow instead.
    system->GetState().cullingBlocked = true;
    system->GetInitialModule().startSize.scalar = 2.0f;
    ParticleStorage& particles = system->GetParticles();
    particles.Resize(2);
    particles.positions[0] = Vector3f(-1, 0, 0);
    particles.positions[1] = Vector3f(3, 2, 1);
    system->ComputeBounds();
    // The margin is 0.71 times the start size, a little over half the diagonal of a square: 2 *
    // 0.71 = 1.42. It keeps a sprite inside the box however it is turned, giving -2.42 here and
    // 3.42 for the top.
    EXPECT_FLOAT_EQ(system->GetState().boundsMin.x, -1.0f - 1.42f);
    EXPECT_FLOAT_EQ(system->GetState().boundsMax.y, 2.0f + 1.42f);
    particles.Resize(0);
    system->ComputeBounds();
    // With no particles left the box must be reset. Limits kept from the last call, or start
    // values of a minimum search, would give a meaningless box.
    EXPECT_EQ(system->GetState().boundsMax, Vector3f(0, 0, 0));
}
} // namespace
