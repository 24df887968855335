// Sub-emitters: death bursts at the dying particle, the deferred list's capacity, a child
// removed before the flush, a resting child starting on its first particles, birth
// emission within the child's delay and duration and in the step a particle is born in,
// collision before death.
#include "runtime/particles/ParticlesTestSupport.h"

#include <gtest/gtest.h>

// The frame's main-thread halves around one system's update.
struct ParticleUpdateAccess
{
    static void Prepare(ParticleSystem& system, float dt)
    {
        system.m_State.threadedUpdate = true;
        system.PrepareUpdate(dt);
    }
    static void Finish(ParticleSystem& system) { system.FinishUpdate(); }
};

namespace
{
using particles_test::ParticleFixture;

class SubEmittersTest : public ParticleFixture
{
protected:
    // A world-space system that emits nothing of its own and keeps its particles still.
    ParticleSystem* MakeQuiet(const char* name, const Vector3f& position)
    {
        ParticleSystem* system = MakeSystem(name);
        system->GetGameObject().GetTransformComponent()->SetPosition(position);
        system->GetSettings().moveWithTransform = false;
        system->GetEmissionModule().rate.scalar = 0.0f;
        system->GetInitialModule().startSpeed.scalar = 0.0f;
        system->GetInitialModule().maxNumParticles = 100000;
        system->GetShapeModule().enabled = false;
        return system;
    }
    // A child bursting `count` at time 0 with long-lived particles.
    ParticleSystem* MakeChild(const char* name, uint16_t count)
    {
        ParticleSystem* child = MakeQuiet(name, Vector3f(0, 0, 0));
        child->GetEmissionModule().burstCount = 1;
        child->GetEmissionModule().burstCounts[0] = count;
        child->GetInitialModule().startLifetime.scalar = 50.0f;
        child->Stop();
        child->Clear();
        return child;
    }
    static void Place(ParticleSystem& system, uint32_t n, const Vector3f& position, float lifetime)
    {
        ParticleStorage& p = system.GetParticles();
        p.Resize(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            p.positions[i] = position;
            p.velocities[i] = p.animatedVelocities[i] = Vector3f(0, 0, 0);
            p.rotations[i] = 0.0f;
            p.sizes[i] = 1.0f;
            p.colors[i] = ColorRGBA32(255, 255, 255, 255);
            p.randomSeeds[i] = i;
            p.lifetimes[i] = lifetime;
            p.startLifetimes[i] = 10.0f;
        }
    }
};

TEST_F(SubEmittersTest, ADeathBurstAppearsWhereTheParticleDied)
{
    ParticleSystem* parent = MakeQuiet("Parent", Vector3f(0, 0, 0));
    ParticleSystem* child = MakeChild("Child", 5);
    parent->GetSubModule().enabled = true;
    parent->GetSubModule().death[1] = PPtr<ParticleSystem>(child);
    Place(*parent, 2, Vector3f(3, 4, 5), 0.01f);
    RunFrame(0.02f);
    EXPECT_EQ(parent->GetParticleCount(), 0u);
    ASSERT_EQ(child->GetParticleCount(), 10u);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_LT(Magnitude(child->GetParticles().positions[i] - Vector3f(3, 4, 5)), 1e-4f);
    // The resting child was started by its first particles, without emitting of its own.
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_TRUE(child->GetState().stopEmitting);
    EXPECT_TRUE(child->GetState().isSubEmitter);
    EXPECT_GE(child->GetActiveListIndex(), 0);
}

TEST_F(SubEmittersTest, TheDeferredListKeepsTheFirstTriggersUpToItsCapacity)
{
    ParticleSystem* parent = MakeQuiet("Parent", Vector3f(0, 0, 0));
    ParticleSystem* child = MakeChild("Child", 1);
    parent->GetSubModule().enabled = true;
    parent->GetSubModule().death[0] = PPtr<ParticleSystem>(child);
    Place(*parent, 1500, Vector3f(1, 0, 0), 0.01f);
    for (uint32_t i = 0; i < 1500; ++i)
        parent->GetParticles().positions[i] = Vector3f(static_cast<float>(i), 0, 0);
    ParticleUpdateAccess::Prepare(*parent, 0.02f);
    EXPECT_EQ(parent->GetDeferredCapacity(), 1024u);
    parent->Update(0.02f, false, false, 0);
    ASSERT_EQ(parent->GetDeferredSubEmissions().size(), 1024u);
    // Deaths in kill order: slot 0, then the last particle moved into it, and so on.
    EXPECT_EQ(parent->GetDeferredSubEmissions()[0].position, Vector3f(0, 0, 0));
    EXPECT_EQ(parent->GetDeferredSubEmissions()[1].position, Vector3f(1499, 0, 0));
    ParticleUpdateAccess::Finish(*parent);
    EXPECT_EQ(child->GetParticleCount(), 1024u);
    EXPECT_TRUE(parent->GetDeferredSubEmissions().empty());
}

TEST_F(SubEmittersTest, AChildRemovedBeforeTheFlushGetsNothing)
{
    ParticleSystem* parent = MakeQuiet("Parent", Vector3f(0, 0, 0));
    ParticleSystem* kept = MakeChild("Kept", 2);
    ParticleSystem* removed = MakeChild("Removed", 3);
    parent->GetSubModule().enabled = true;
    parent->GetSubModule().death[0] = PPtr<ParticleSystem>(removed);
    parent->GetSubModule().death[1] = PPtr<ParticleSystem>(kept);
    Place(*parent, 1, Vector3f(0, 0, 0), 0.01f);
    ParticleUpdateAccess::Prepare(*parent, 0.02f);
    parent->Update(0.02f, false, false, 0);
    ASSERT_EQ(parent->GetDeferredSubEmissions().size(), 2u);
    // Only one death system is left, at index 0: the request for index 1 is skipped and
    // the one for index 0 goes to the system now in that slot.
    parent->GetSubModule().death[0] = PPtr<ParticleSystem>();
    ParticleUpdateAccess::Finish(*parent);
    EXPECT_EQ(removed->GetParticleCount(), 0u);
    EXPECT_EQ(kept->GetParticleCount(), 3u);
}

TEST_F(SubEmittersTest, BirthEmissionFollowsTheChildsDelayAndDuration)
{
    ParticleSystem* parent = MakeQuiet("Parent", Vector3f(0, 0, 0));
    ParticleSystem* child = MakeQuiet("Child", Vector3f(0, 0, 0));
    child->GetSettings().looping = false;
    child->GetSettings().lengthInSec = 2.0f;
    child->GetSettings().startDelay = 1.0f;
    child->GetEmissionModule().rate.scalar = 10.0f;
    child->GetInitialModule().startLifetime.scalar = 50.0f;
    child->Stop();
    child->Clear();
    parent->GetSubModule().enabled = true;
    parent->GetSubModule().birth[0] = PPtr<ParticleSystem>(child);
    Place(*parent, 1, Vector3f(0, 0, 0), 5.0f);
    parent->GetParticles().startLifetimes[0] = 5.0f;
    std::vector<uint32_t> counts;
    for (int frame = 0; frame < 45; ++frame)
    {
        RunFrame(0.1f);
        counts.push_back(child->GetParticleCount());
    }
    // Parent ages 0.1 .. 4.5 after each frame.
    EXPECT_EQ(counts[8], 0u);
    EXPECT_GT(counts[14], 0u);
    EXPECT_NEAR(static_cast<float>(counts[31]), 20.0f, 1.5f);
    EXPECT_EQ(counts[31], counts[44]);
}

TEST_F(SubEmittersTest, AParticleBornWithinAStepBurstsFromItsBirthSubEmitter)
{
    // The child's burst at time 0 lies only in the window of the step a particle is born
    // in: a particle missed there never gives it.
    ParticleSystem* parent = MakeQuiet("Parent", Vector3f(0, 0, 0));
    parent->GetEmissionModule().rate.scalar = 10.0f;
    parent->GetInitialModule().startLifetime.scalar = 50.0f;
    ParticleSystem* child = MakeChild("Child", 4);
    child->GetSettings().lengthInSec = 5.0f;
    parent->GetSubModule().enabled = true;
    parent->GetSubModule().birth[0] = PPtr<ParticleSystem>(child);
    std::vector<uint32_t> parents, children;
    for (int frame = 0; frame < 4; ++frame)
    {
        RunFrame(0.1f);
        parents.push_back(parent->GetParticleCount());
        children.push_back(child->GetParticleCount());
    }
    parent->GetEmissionModule().rate.scalar = 0.0f;
    for (int frame = 0; frame < 2; ++frame)
    {
        RunFrame(0.1f);
        parents.push_back(parent->GetParticleCount());
        children.push_back(child->GetParticleCount());
    }
    ASSERT_EQ(parents.back(), 4u);
    // Every particle born part of the way into a step bursts in it; the first one is
    // born at the step's very end (no time lived, an empty window).
    EXPECT_EQ(children.back(), 4u * (parents.back() - 1));
    EXPECT_EQ(children[1], 4u) << "the burst comes in the step its particle is born in";
}

TEST_F(SubEmittersTest, ACollisionTriggersBeforeTheDeathItCauses)
{
    ParticleSystem* parent = MakeQuiet("Parent", Vector3f(0, 0, 0));
    ParticleSystem* onHit = MakeChild("OnHit", 1);
    ParticleSystem* onDeath = MakeChild("OnDeath", 1);
    GameObject* floor = objects_test::NewGameObjectWithTransform("Floor");
    m_Objects.push_back(floor->GetInstanceID());
    floor->Activate();
    parent->GetSubModule().enabled = true;
    parent->GetSubModule().collision[0] = PPtr<ParticleSystem>(onHit);
    parent->GetSubModule().death[0] = PPtr<ParticleSystem>(onDeath);
    CollisionModule& collision = parent->GetCollisionModule();
    collision.enabled = true;
    collision.planes[0] = PPtr<Transform>(floor->GetTransformComponent());
    collision.energyLossOnCollision = 1.0f;
    Place(*parent, 1, Vector3f(0, 0.01f, 0), 5.0f);
    parent->GetParticles().velocities[0] = Vector3f(0, -5, 0);
    ParticleUpdateAccess::Prepare(*parent, 0.02f);
    parent->Update(0.02f, false, false, 0);
    const std::vector<SubEmissionRequest>& requests = parent->GetDeferredSubEmissions();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, SubModule::kCollision);
    EXPECT_EQ(requests[1].kind, SubModule::kDeath);
    ParticleUpdateAccess::Finish(*parent);
    EXPECT_EQ(parent->GetParticleCount(), 0u);
    EXPECT_EQ(onHit->GetParticleCount(), 1u);
    EXPECT_EQ(onDeath->GetParticleCount(), 1u);
}

TEST_F(SubEmittersTest, OnlyResolvingSystemsCountAndMoveUp)
{
    ParticleSystem* parent = MakeQuiet("Parent", Vector3f(0, 0, 0));
    ParticleSystem* child = MakeChild("Child", 1);
    SubModule& module = parent->GetSubModule();
    module.collision[1] = PPtr<ParticleSystem>(child);
    ParticleSystem* systems[SubModule::kSlots] = {};
    EXPECT_EQ(module.CountSubEmitters(SubModule::kCollision), 1);
    EXPECT_EQ(module.GetSubEmitters(SubModule::kCollision, systems), 1);
    EXPECT_EQ(systems[0], child);
    EXPECT_EQ(module.CountSubEmitters(3), 0);
    EXPECT_EQ(module.CountSubEmitters(SubModule::kBirth), 0);
}
} // namespace
