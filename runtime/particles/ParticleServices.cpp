// The particle system's place in the frame: the player loop's two particle steps, the
// legacy emitters' step and the renderer flush's wait for the particle jobs.
#include "runtime/particles/ParticleSystem.h"
#include "runtime/particles/legacy/LegacyParticles.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/CameraRegistry.h"

namespace
{
void BeginUpdateAllService()
{
    ParticleSystem::BeginUpdateAll();
}

void EndUpdateAllService()
{
    ParticleSystem::EndUpdateAll();
}

void SyncJobsService()
{
    ParticleSystem::SyncJobs();
}
} // namespace

void InstallParticleServices()
{
    AddClassRegistration(&RegisterParticleClasses);
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.particleSystemBeginUpdateAll = &BeginUpdateAllService;
    services.particleSystemEndUpdateAll = &EndUpdateAllService;
    SetParticleJobSyncHook(&SyncJobsService);
    InstallLegacyParticleServices();
}
