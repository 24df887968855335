// The demo's "Sparks" effect from the built bundle: the level loads it with its stored
// settings, it plays on awake, and ten frames of the player's particle steps on the
// virtual clock give the burst plus the rate's whole particles. The "Embers" beside it
// start full (prewarmed), their "Pops" child waits for their deaths, and the legacy
// "Smoke" emits through the player's legacy step.
#include "plat/clock.h"
#include "plat/sandbox.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/particles/legacy/LegacyParticles.h"
#include "runtime/render/WindZone.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/TimeManager.h"
#include "runtime/render/Camera.h"
#include "runtime/render/RenderServices.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Runs in one test: the engine starts once per process.
TEST(DemoSparksTest, TenFramesGiveTheBurstAndTheRate)
{
    vanta::test::TempDir home;
    plat::SetHomeDirectory(home.Path());
    InitEngineStatics();
    InstallLevelLoader();
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    InstallRenderServices();
    InstallParticleServices();
    const std::string data = VANTA_DEMO_BUNDLE "/Data";
    ASSERT_TRUE(PlayerInitEngineNoGraphics(data, data));
    PlayerLoadFirstLevel();

    std::vector<Object*> systems;
    Object::FindObjectsOfClass(ParticleSystem::kClassID, &systems, 0);
    // Sparks, embers and pops, and the effect demo's five systems (played by its script).
    ASSERT_EQ(systems.size(), 8u);
    auto named = [&](const char* name) -> ParticleSystem* {
        for (Object* object : systems)
            if (std::string(static_cast<ParticleSystem*>(object)->GetGameObject().GetName()) == name)
                return static_cast<ParticleSystem*>(object);
        return nullptr;
    };
    ParticleSystem* sparks = named("Sparks");
    ASSERT_NE(sparks, nullptr);
    ParticleSystem* embers = named("Embers");
    ParticleSystem* pops = named("Pops");
    ASSERT_NE(embers, nullptr);
    ASSERT_NE(pops, nullptr);
    // Prewarmed: a whole cycle's embers at time 0, a column two seconds tall.
    EXPECT_TRUE(embers->IsPlaying());
    EXPECT_EQ(embers->GetState().time, 0.0f);
    EXPECT_GE(embers->GetParticleCount(), 40u);
    EXPECT_TRUE(embers->GetExternalForcesModule().enabled);
    EXPECT_EQ(embers->GetSubModule().death[0], PPtr<ParticleSystem>(pops));
    EXPECT_FALSE(pops->GetSettings().playOnAwake);
    ASSERT_TRUE(GetWindZoneList().IsLinked());
    EXPECT_EQ(GetWindZoneList().next->owner->GetGameObject().GetName(), std::string("Wind"));
    std::vector<Object*> emitters;
    Object::FindObjectsOfClass(EllipsoidParticleEmitter::kClassID, &emitters, 0);
    ASSERT_EQ(emitters.size(), 1u);
    auto* smoke = static_cast<EllipsoidParticleEmitter*>(emitters[0]);
    EXPECT_STREQ(smoke->GetGameObject().GetName(), "Smoke");
    EXPECT_TRUE(smoke->IsListed());
    EXPECT_EQ(sparks->GetGameObject().GetLayer(), 1u);
    EXPECT_EQ(sparks->GetSettings().randomSeed, 4242u);
    EXPECT_EQ(sparks->GetSettings().lengthInSec, 5.0f);
    EXPECT_EQ(sparks->GetInitialModule().maxNumParticles, 100);
    EXPECT_EQ(sparks->GetInitialModule().startSize.scalar, 0.4f);
    EXPECT_EQ(sparks->GetInitialModule().startColor.maxColor.GetUInt32(), 0xFFA000FFu);
    EXPECT_EQ(sparks->GetShapeModule().angle, 5.0f);
    EXPECT_EQ(sparks->GetShapeModule().radius, 0.15f);
    EXPECT_EQ(sparks->GetEmissionModule().GetBurstCount(), 1);
    EXPECT_EQ(sparks->GetEmissionModule().burstCounts[0], 10);
    EXPECT_EQ(sparks->GetEmissionModule().rate.scalar, 20.0f);
    EXPECT_FALSE(sparks->GetSubModule().enabled);
    EXPECT_TRUE(sparks->IsPlaying());

    PlayerLoopServices& services = GetPlayerLoopServices();
    ASSERT_NE(services.particleSystemBeginUpdateAll, nullptr);
    ASSERT_NE(services.particleSystemEndUpdateAll, nullptr);
    ASSERT_NE(services.legacyParticlesUpdateAll, nullptr);
    TimeManager* time = GetTimeManager();
    ASSERT_NE(time, nullptr);
    for (int frame = 0; frame < 10; ++frame)
    {
        plat::Clock::AdvanceRefreshes(1);
        time->Update();
        services.particleSystemBeginUpdateAll();
        services.legacyParticlesUpdateAll();
        services.particleSystemEndUpdateAll();
    }
    // Ten a second for a sixth of a second.
    EXPECT_EQ(smoke->GetParticles().size(), 1u);
    for (const LegacyParticle& p : smoke->GetParticles())
        EXPECT_EQ(p.color, ColorRGBA32(90, 60, 30, 255));
    // Embers died meanwhile: the pops started playing with their bursts.
    EXPECT_TRUE(pops->IsPlaying());
    EXPECT_GT(pops->GetParticleCount(), 0u);
    const float simulated = sparks->GetState().time;
    ASSERT_GT(simulated, 0.1f);
    ASSERT_LT(simulated, 1.0f);
    // The burst at 0 and 20 a second; nothing has died (lifetime 2).
    const uint32_t expected = 10u + static_cast<uint32_t>(std::floor(20.0f * simulated + 1e-4f));
    EXPECT_EQ(sparks->GetParticleCount(), expected);
    // Particles leave upwards through the cone, in the system's local space.
    const ParticleStorage& particles = sparks->GetParticles();
    for (uint32_t i = 0; i < particles.GetParticleCount(); ++i)
        EXPECT_GT(particles.velocities[i].z, 1.4f) << i;
    RecordProperty("particles", static_cast<int>(sparks->GetParticleCount()));

    // The engine shuts down as the player's does.
    EXPECT_TRUE(ShutdownPlayer(1, true));
    // The list of playing systems gave its storage back while the engine's memory
    // manager still ran: nothing of it is left for the process's exit to lose.
    EXPECT_EQ(GetActiveParticleSystemList().systems.Capacity(), 0u);
    ShutdownEngineStatics();
}
} // namespace
