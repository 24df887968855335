#include "runtime/particles/ParticleBudget.h"
#include "runtime/particles/ParticlesTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace
{
using particles_test::ParticleFixture;

const std::string kSystemWarning = "A particle system asks for more than 100000 particles: it is held to that "
                                   "many, and particles beyond are not emitted.";
const std::string kTotalWarning = "Particles of all systems together are held to 500000: particles beyond are not "
                                  "emitted while they hold that many.";

class ParticleBudgetTest : public ParticleFixture
{
protected:
    void SetUp() override
    {
        ParticleFixture::SetUp();
        ResetParticleBudgetWarnings();
    }
    void TearDown() override
    {
        ParticleFixture::TearDown();
        ResetParticleBudgetWarnings();
    }
    // A playing system with no cap of its own that asks for 10^9 particles a second.
    ParticleSystem* MakeFlood(const char* name)
    {
        ParticleSystem* system = MakeSystem(name);
        system->GetInitialModule().maxNumParticles = INT32_MAX;
        system->GetInitialModule().startLifetime.scalar = 100.0f;
        system->GetEmissionModule().rate.scalar = 1e9f;
        system->Play();
        return system;
    }
};

TEST_F(ParticleBudgetTest, StoragesTakeRoomFromTheTotalAndGiveItBack)
{
    vanta::test::LogCapture log;
    const uint64_t before = GetParticleRoomHeld();
    const uint32_t free = static_cast<uint32_t>(kMaxParticlesInTotal - before);
    // Growth untouched by emission allocates without writing: cheap even for the whole total.
    auto big = std::make_unique<ParticleStorage>();
    ASSERT_TRUE(big->Resize(free - 10));
    EXPECT_EQ(GetParticleRoomHeld(), kMaxParticlesInTotal - 10);
    // Doubling takes at most what is left; an exact resize still needs its own room.
    ParticleStorage small;
    EXPECT_FALSE(small.Resize(11));
    EXPECT_EQ(small.GetParticleCount(), 0u);
    EXPECT_EQ(small.ResizeWithinBudget(25), 10u);
    EXPECT_EQ(small.GetParticleCount(), 10u);
    EXPECT_EQ(GetParticleRoomHeld(), kMaxParticlesInTotal);
    EXPECT_EQ(log.CountMessages(kTotalWarning), 1);
    // Shrinking keeps the room (the memory stays); destruction gives it back.
    big->Resize(0);
    EXPECT_EQ(GetParticleRoomHeld(), kMaxParticlesInTotal);
    big.reset();
    EXPECT_TRUE(small.Resize(1000));
    EXPECT_EQ(small.GetBudgetRoom(), 1000u);
    EXPECT_EQ(GetParticleRoomHeld(), before + 1000);
    // A storage that views outside memory holds no room.
    float block[64 * 21];
    small.ViewContiguous(block, 64);
    EXPECT_EQ(GetParticleRoomHeld(), before);
    EXPECT_TRUE(small.Resize(32));
    EXPECT_EQ(GetParticleRoomHeld(), before);
}

TEST_F(ParticleBudgetTest, AFloodedSystemIsHeldToThePerSystemLimit)
{
    vanta::test::LogCapture log;
    ParticleSystem* flood = MakeFlood("Flood");
    // A cap within the limit is the system's own, as always.
    ParticleSystem* own = MakeFlood("Own");
    own->GetInitialModule().maxNumParticles = 1234;
    RunFrame(1.0f / 60.0f);
    EXPECT_EQ(flood->GetParticleCount(), kMaxParticlesPerSystem);
    EXPECT_EQ(own->GetParticleCount(), 1234u);
    RunFrame(1.0f / 60.0f);
    EXPECT_EQ(flood->GetParticleCount(), kMaxParticlesPerSystem);
    EXPECT_EQ(log.CountMessages(kSystemWarning), 1);
    EXPECT_EQ(log.CountMessages(kTotalWarning), 0);
    // A fast-forward records no more than the limit either.
    flood->Simulate(1.0f, true);
    EXPECT_EQ(flood->GetParticleCount(), kMaxParticlesPerSystem);
    EXPECT_EQ(log.CountMessages(kSystemWarning), 1);
}

TEST_F(ParticleBudgetTest, SystemsTogetherAreHeldToTheTotal)
{
    vanta::test::LogCapture log;
    // Most of the total is held already: the systems share what is left, in list order.
    const uint64_t held = GetParticleRoomHeld();
    auto others = std::make_unique<ParticleStorage>();
    ASSERT_TRUE(others->Resize(static_cast<uint32_t>(kMaxParticlesInTotal - held - 1500)));
    ParticleSystem* first = MakeFlood("First");
    ParticleSystem* second = MakeFlood("Second");
    ParticleSystem* third = MakeFlood("Third");
    first->GetInitialModule().maxNumParticles = 1000;
    RunFrame(1.0f / 60.0f);
    EXPECT_EQ(first->GetParticleCount(), 1000u);
    EXPECT_EQ(second->GetParticleCount(), 500u);
    EXPECT_EQ(third->GetParticleCount(), 0u);
    EXPECT_EQ(GetParticleRoomHeld(), kMaxParticlesInTotal);
    EXPECT_EQ(log.CountMessages(kTotalWarning), 1);
    // Room freed elsewhere is taken by the next emission.
    others.reset();
    RunFrame(1.0f / 60.0f);
    EXPECT_EQ(second->GetParticleCount(), kMaxParticlesPerSystem);
    EXPECT_EQ(third->GetParticleCount(), kMaxParticlesPerSystem);
    EXPECT_EQ(log.CountMessages(kTotalWarning), 1);
}
} // namespace
