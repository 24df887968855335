// The collision module: planes from transforms with bounce, dampen, lifetime loss and the
// kill speed; world collisions through a raycaster of the tests' own, every particle every
// step at quality 0 and budgeted against static colliders above it; collision events
// delivered as one "OnParticleCollision" per collider each way; the loading clamps.
#include "runtime/objects/MessageRegistry.h"
#include "runtime/particles/ParticleRaycastTestSupport.h"
#include "runtime/particles/ParticlesTestSupport.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using particles_test::ParticleFixture;
using particles_test::ScopedRaycaster;
using particles_test::TestRaycaster;

// (receiver's game object, the message's game object) of each "OnParticleCollision".
std::vector<std::pair<std::string, std::string>>& Received()
{
    static std::vector<std::pair<std::string, std::string>> received;
    return received;
}

void RecordCollision(Object* receiver, int, MessageData& data)
{
    const auto* other = reinterpret_cast<const GameObject*>(data.data);
    Received().emplace_back(static_cast<Component*>(receiver)->GetGameObject().GetName(),
                            other ? other->GetName() : "");
}

class CollisionTest : public ParticleFixture
{
protected:
    void SetUp() override
    {
        ParticleFixture::SetUp();
        Received().clear();
        objects_test::RebuildMessageRegistry(
            [] { RegisterMessageHandler(kClassTransform, kOnParticleCollision, &RecordCollision, kClassGameObject); });
    }
    void TearDown() override
    {
        ParticleFixture::TearDown();
        objects_test::RebuildMessageRegistry([] {});
    }

    // A world-space system without emission holding n particles at `position` moving at
    // v, half-way through a life of 10.
    ParticleSystem* MakeMoving(uint32_t n, const Vector3f& position, const Vector3f& v)
    {
        ParticleSystem* system = MakeSystem("Falling");
        system->GetSettings().moveWithTransform = false;
        system->GetEmissionModule().enabled = false;
        system->GetCollisionModule().enabled = true;
        system->Play();
        ParticleStorage& p = system->GetParticles();
        p.Resize(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            p.positions[i] = position;
            p.velocities[i] = v;
            p.animatedVelocities[i] = Vector3f(0, 0, 0);
            p.rotations[i] = 0.0f;
            p.sizes[i] = 1.0f;
            p.colors[i] = ColorRGBA32(255, 255, 255, 255);
            p.randomSeeds[i] = i;
            p.lifetimes[i] = 5.0f;
            p.startLifetimes[i] = 10.0f;
        }
        return system;
    }

    GameObject* MakeObject(const char* name, const Vector3f& position)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        gameObject->GetTransformComponent()->SetPosition(position);
        gameObject->Activate();
        return gameObject;
    }

    // One step of the system's own particles with the frame's planes.
    static void Step(ParticleSystem& system, float dt)
    {
        system.GetCollisionModule().PreparePlanes(system.GetSettings(), system.GetState());
        system.UpdateRange(system.GetParticles(), 0, dt);
        CollisionModule::FreePlanes(system.GetState());
    }
};

TEST_F(CollisionTest, PlanesBounceSlideChargeAndKill)
{
    struct Case
    {
        float bounce, dampen, energyLoss, minKillSpeed;
        Vector3f velocity;
        bool alive;
        Vector3f after;
    } cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f, Vector3f(0, -10, 0), true, Vector3f(0, 10, 0)},   // mirrored
        {0.0f, 0.0f, 0.0f, 0.0f, Vector3f(3, -10, 0), true, Vector3f(3, 0, 0)},    // slides
        {1.0f, 0.5f, 0.0f, 0.0f, Vector3f(0, -10, 0), true, Vector3f(0, 5, 0)},    // half the speed
        {1.0f, 0.0f, 1.0f, 0.0f, Vector3f(0, -10, 0), false, Vector3f(0, 0, 0)},   // the whole lifetime
        {1.0f, 0.0f, 0.0f, 5.0f, Vector3f(0, -4, 0), false, Vector3f(0, 0, 0)},    // too slow afterwards
    };
    GameObject* floor = MakeObject("Floor", Vector3f(0, 0, 0));
    for (const Case& c : cases)
    {
        ParticleSystem* system = MakeMoving(1, Vector3f(0, 0.2f, 0), c.velocity);
        CollisionModule& collision = system->GetCollisionModule();
        collision.planes[2] = PPtr<Transform>(floor->GetTransformComponent());
        collision.bounce = c.bounce;
        collision.dampen = c.dampen;
        collision.energyLossOnCollision = c.energyLoss;
        collision.minKillSpeed = c.minKillSpeed;
        Step(*system, 0.1f);
        ASSERT_EQ(system->GetParticleCount(), c.alive ? 1u : 0u) << c.bounce << " " << c.minKillSpeed;
        if (!c.alive)
            continue;
        const Vector3f v = system->GetParticles().velocities[0];
        EXPECT_NEAR(v.x, c.after.x, 1e-4f);
        EXPECT_NEAR(v.y, c.after.y, 1e-4f);
        // Never left behind the plane.
        EXPECT_GE(system->GetParticles().positions[0].y, 0.0f);
    }
    // Without a plane that resolves nothing collides.
    ParticleSystem* passing = MakeMoving(1, Vector3f(0, 0.2f, 0), Vector3f(0, -10, 0));
    Step(*passing, 0.1f);
    EXPECT_NEAR(passing->GetParticles().positions[0].y, -0.8f, 1e-5f);
}

// Many particles between a floor, a ceiling and a floor below the first: with one, two
// and three planes every particle that crosses a plane bounces off the first one it
// crosses, and every other one, before or after it in the arrays, moves on untouched.
TEST_F(CollisionTest, EachParticleCrossingAPlaneBouncesAndTheOthersMoveOn)
{
    GameObject* floor = MakeObject("Floor", Vector3f(0, 0, 0));
    GameObject* ceiling = MakeObject("Ceiling", Vector3f(0, 10, 0));
    ceiling->GetTransformComponent()->SetRotation(Quaternionf(1, 0, 0, 0)); // facing down
    GameObject* below = MakeObject("Below", Vector3f(0, -5, 0));
    constexpr uint32_t kCount = 37;
    for (int planes = 1; planes <= 3; ++planes)
    {
        ParticleSystem* system = MakeMoving(kCount, Vector3f(0, 5, 0), Vector3f(0, 10, 0));
        ParticleStorage& p = system->GetParticles();
        // By index: near the floor falling, near the ceiling rising, mid-air either way.
        for (uint32_t i = 0; i < kCount; ++i)
        {
            const uint32_t kind = (i * 7) % 4;
            p.positions[i] = Vector3f(static_cast<float>(i), kind == 0 ? 0.2f : kind == 1 ? 9.8f : 5.0f, 0);
            p.velocities[i] = Vector3f(0, kind == 0 || kind == 3 ? -10.0f : 10.0f, 0);
        }
        CollisionModule& collision = system->GetCollisionModule();
        collision.bounce = 1.0f;
        collision.dampen = 0.0f;
        collision.planes[0] = PPtr<Transform>(floor->GetTransformComponent());
        if (planes >= 2)
            collision.planes[1] = PPtr<Transform>(ceiling->GetTransformComponent());
        if (planes >= 3)
            collision.planes[4] = PPtr<Transform>(below->GetTransformComponent());
        Step(*system, 0.1f);
        ASSERT_EQ(system->GetParticleCount(), kCount);
        for (uint32_t i = 0; i < kCount; ++i)
        {
            const uint32_t kind = (i * 7) % 4;
            const bool bounced = kind == 0 || (kind == 1 && planes >= 2);
            const float before = kind == 0 || kind == 3 ? -10.0f : 10.0f;
            EXPECT_NEAR(p.velocities[i].y, bounced ? -before : before, 1e-4f) << planes << " planes, particle " << i;
            EXPECT_NEAR(p.positions[i].x, static_cast<float>(i), 1e-4f) << planes << " planes, particle " << i;
            if (kind == 0)
            {
                EXPECT_GE(p.positions[i].y, 0.0f) << planes << " planes, particle " << i;
            }
            if (kind == 1 && planes >= 2)
            {
                EXPECT_LE(p.positions[i].y, 10.0f) << planes << " planes, particle " << i;
            }
        }
    }
}

// The frame's planes live in the run state: the resolving references in slot order (a
// missing one skipped), unit normals carried into the system's local space, freed with the
// frame's update; the update's own pass builds them, bounces by them and frees them.
class CollisionPlaneListTest : public CollisionTest
{
};

TEST_F(CollisionPlaneListTest, TheFramesPlanesAreTheRunStatesAndLastOneFrame)
{
    GameObject* floor = MakeObject("Floor", Vector3f(0, 1, 0));
    GameObject* wall = MakeObject("Wall", Vector3f(4, 0, 0));
    wall->GetTransformComponent()->SetRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f)); // up turned to -x
    GameObject* gone = MakeObject("Gone", Vector3f(0, 0, 0));
    ParticleSystem* system = MakeMoving(1, Vector3f(0, 1.2f, 0), Vector3f(0, -10, 0));
    CollisionModule& collision = system->GetCollisionModule();
    collision.enabled = true;
    collision.planes[1] = PPtr<Transform>(wall->GetTransformComponent());
    collision.planes[3] = PPtr<Transform>(gone->GetTransformComponent());
    collision.planes[5] = PPtr<Transform>(floor->GetTransformComponent());
    objects_test::DestroyHierarchy(gone);
    ParticleSystemRunState& state = system->GetState();

    // In local space the system seen from (1, 3, 0): the floor 2 lower, the wall 3 nearer.
    struct Case
    {
        bool local;
        float floorDistance, wallDistance;
    } const cases[] = {{false, -1.0f, 4.0f}, {true, 2.0f, 3.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.local ? "local" : "world");
        system->GetSettings().moveWithTransform = c.local;
        state.worldToLocal.SetTranslate(Vector3f(-1, -3, 0));
        collision.PreparePlanes(system->GetSettings(), state);
        ASSERT_EQ(state.collisionWorld.planeCount, 2u);
        ASSERT_NE(state.collisionWorld.planes, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(state.collisionWorld.planes) % 16, 0u);
        const ParticleCollisionPlane& first = state.collisionWorld.planes[0];
        const ParticleCollisionPlane& second = state.collisionWorld.planes[1];
        EXPECT_NEAR(first.normal.x, -1.0f, 1e-5f);
        EXPECT_NEAR(first.normal.y, 0.0f, 1e-5f);
        EXPECT_NEAR(first.distance, c.wallDistance, 1e-5f);
        EXPECT_NEAR(second.normal.y, 1.0f, 1e-5f);
        EXPECT_NEAR(second.distance, c.floorDistance, 1e-5f);
        // Prepared again: the list is rebuilt, not added to.
        collision.PreparePlanes(system->GetSettings(), state);
        EXPECT_EQ(state.collisionWorld.planeCount, 2u);
        CollisionModule::FreePlanes(state);
        EXPECT_EQ(state.collisionWorld.planes, nullptr);
        EXPECT_EQ(state.collisionWorld.planeCount, 0u);
    }
    // A moved plane moves with the next frame.
    floor->GetTransformComponent()->SetPosition(Vector3f(0, 2, 0));
    system->GetSettings().moveWithTransform = false;
    collision.PreparePlanes(system->GetSettings(), state);
    EXPECT_NEAR(state.collisionWorld.planes[1].distance, -2.0f, 1e-5f);
    CollisionModule::FreePlanes(state);

    // A frame of the system: the particle falling onto the floor bounces, and the frame
    // leaves no planes behind.
    system->GetParticles().positions[0] = Vector3f(0, 2.1f, 0);
    RunFrame(0.02f);
    ParticleSystem::SyncJobs(1.0f);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    EXPECT_GT(system->GetParticles().velocities[0].y, 0.0f);
    EXPECT_GE(system->GetParticles().positions[0].y, 1.999f);
    EXPECT_EQ(state.collisionWorld.planes, nullptr);
    EXPECT_EQ(state.collisionWorld.planeCount, 0u);
}

TEST_F(CollisionTest, LoadingClampsTheSettings)
{
    ParticleSystem* source = MakeSystem("Source", false);
    source->GetCollisionModule().dampen = 3.0f;
    source->GetCollisionModule().bounce = -1.0f;
    source->GetCollisionModule().particleRadius = 0.0f;
    ParticleSystem* read = MakeSystem("Read", false);
    serialize_test::ReadFromBytes(*read, serialize_test::WriteToBytes(*source));
    EXPECT_EQ(read->GetCollisionModule().dampen, 1.0f);
    EXPECT_EQ(read->GetCollisionModule().bounce, 0.0f);
    EXPECT_EQ(read->GetCollisionModule().particleRadius, 0.01f);
}

TEST_F(CollisionTest, QualityZeroCastsEveryParticleEveryStep)
{
    TestRaycaster world;
    ScopedRaycaster scope(&world);
    SetRaycastBudget(10);
    ParticleSystem* system = MakeMoving(10000, Vector3f(0, 5, 0), Vector3f(0, -1, 0));
    system->GetCollisionModule().type = CollisionModule::kWorld;
    RunFrame(0.02f);
    EXPECT_EQ(world.raysAsked.load(), 10000);
    EXPECT_EQ(world.batches.load(), 1);
    EXPECT_EQ(system->GetCollisionModule().lastRaysCast, 10000u);
}

TEST_F(CollisionTest, AMovingColliderStopsOnlyUnbudgetedRays)
{
    TestRaycaster world;
    ScopedRaycaster scope(&world);
    world.AddPlane(Vector3f(0, 1, 0), 0.0f, 1, true);
    SetRaycastBudget(1000);
    for (int quality : {0, 1})
    {
        ParticleSystem* system = MakeMoving(5, Vector3f(0, 0.05f, 0), Vector3f(0, -2, 0));
        system->GetCollisionModule().type = CollisionModule::kWorld;
        system->GetCollisionModule().quality = quality;
        RunFrame(0.02f);
        RunFrame(0.02f);
        const Vector3f v = system->GetParticles().velocities[0];
        if (quality == 0)
        {
            EXPECT_NEAR(v.y, 2.0f, 1e-4f);
            EXPECT_GE(system->GetParticles().positions[0].y, 0.0f);
        }
        else
        {
            EXPECT_NEAR(v.y, -2.0f, 1e-4f);
            EXPECT_LT(system->GetParticles().positions[0].y, 0.0f);
        }
        system->GetGameObject().Deactivate(0);
    }
}

// With workers, the world is brought up to date on the main thread before any system's
// batched rays go out to them (the batches then only read it); without workers the
// batches run here and no preparation is asked for.
TEST_F(CollisionTest, TheWorldIsPreparedOnTheMainThreadBeforeBatchesGoToWorkers)
{
    TestRaycaster world;
    ScopedRaycaster scope(&world);
    world.AddPlane(Vector3f(0, 1, 0), 0.0f, 1);
    SetRaycastBudget(1000);
    std::vector<ParticleSystem*> systems;
    for (int s = 0; s < 4; ++s)
    {
        ParticleSystem* system = MakeMoving(5, Vector3f(static_cast<float>(s), 0.05f, 0), Vector3f(0, -2, 0));
        system->GetCollisionModule().type = CollisionModule::kWorld;
        system->GetCollisionModule().quality = 0;
        systems.push_back(system);
    }
    RunFrame(0.02f);
    EXPECT_GT(world.batches, 0);
    EXPECT_EQ(world.prepared, 0);

    JobScheduler workers(3, JobScheduler::kDefaultGroupCount, -1);
    SetParticleJobScheduler(&workers);
    const int before = world.batches;
    for (int frame = 0; frame < 3; ++frame)
        RunFrame(0.02f);
    ParticleSystem::SyncJobs(1.0f);
    SetParticleJobScheduler(nullptr);
    EXPECT_GT(world.batches, before);
    EXPECT_EQ(world.prepared, 3);
    EXPECT_EQ(world.preparedOn, std::this_thread::get_id());
    // The first frame's batches ran here, before any preparation was needed.
    EXPECT_EQ(world.unpreparedBatches, before);
    for (ParticleSystem* system : systems)
        system->GetGameObject().Deactivate(0);
}

TEST_F(CollisionTest, CachedStaticHitsServeTheParticlesOutsideTheWindow)
{
    TestRaycaster world;
    ScopedRaycaster scope(&world);
    world.AddPlane(Vector3f(0, 1, 0), 0.0f, 1);
    SetRaycastBudget(10);
    ParticleSystem* system = MakeMoving(40, Vector3f(0.1f, 0.03f, 0.1f), Vector3f(0, -2, 0));
    system->GetCollisionModule().type = CollisionModule::kWorld;
    system->GetCollisionModule().quality = 1;
    RunFrame(0.02f);
    // Ten rays, and every particle in the same voxel bounced off the remembered floor.
    EXPECT_EQ(world.raysAsked.load(), 10);
    ASSERT_EQ(system->GetParticleCount(), 40u);
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_NEAR(system->GetParticles().velocities[i].y, 2.0f, 1e-4f) << i;
    EXPECT_EQ(system->GetState().nextRaycastIndex, 10u);
}

TEST_F(CollisionTest, EachColliderGetsOneMessageEachWay)
{
    TestRaycaster world;
    ScopedRaycaster scope(&world);
    GameObject* wall = MakeObject("Wall", Vector3f(0, 0, 0));
    GameObject* post = MakeObject("Post", Vector3f(0, 0, 0));
    world.AddBox(Vector3f(-10, -1, -10), Vector3f(0, 0, 10), wall->GetInstanceID());
    world.AddBox(Vector3f(0, -1, -10), Vector3f(10, 0, 10), post->GetInstanceID());
    ParticleSystem* system = MakeMoving(10, Vector3f(0, 0.01f, 0), Vector3f(0, -2, 0));
    system->GetCollisionModule().type = CollisionModule::kWorld;
    system->GetCollisionModule().collisionMessages = true;
    // Alternately over the wall and the post.
    for (uint32_t i = 0; i < 10; ++i)
        system->GetParticles().positions[i] = Vector3f(i % 2 ? 5.0f : -5.0f, 0.01f, 0);
    RunFrame(0.02f);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Falling", "Wall"}, {"Wall", "Falling"}, {"Falling", "Post"}, {"Post", "Falling"}};
    if (wall->GetInstanceID() > post->GetInstanceID())
        expected = {{"Falling", "Post"}, {"Post", "Falling"}, {"Falling", "Wall"}, {"Wall", "Falling"}};
    EXPECT_EQ(Received(), expected);
    // The next frame hits nothing and says nothing.
    Received().clear();
    RunFrame(0.02f);
    EXPECT_TRUE(Received().empty());
}
} // namespace

namespace
{
// The world-collision cache: what is inserted is found by its key; Reset leaves a table
// of (at least) 32 empty buckets, however large it had grown.
TEST(CollisionCacheResetTest, ResetEmptiesTheTableBackToItsFirstSize)
{
    ParticleCollisionCache cache;
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_GE(cache.GetBucketCount(), 32u);
    const size_t first = cache.GetBucketCount();
    for (uint64_t key = 1; key <= 500; ++key)
        cache.Insert(key * 7919, ParticleCollisionCache::Hit{Vector3f(0, 1, 0), -2.0f, 1, static_cast<int>(key)});
    ASSERT_EQ(cache.GetEntryCount(), 500u);
    ASSERT_NE(cache.Find(7919 * 3), nullptr);
    EXPECT_EQ(cache.Find(7919 * 3)->colliderInstanceID, 3);
    EXPECT_EQ(cache.Find(5), nullptr);
    ASSERT_GT(cache.GetBucketCount(), first);
    cache.Reset();
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    EXPECT_EQ(cache.GetBucketCount(), first);
    EXPECT_EQ(cache.Find(7919 * 3), nullptr);
}
} // namespace
