// The legacy classes' registration, the player loop's legacy step and the mesh filter's
// hand-over to a mesh particle emitter.
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Object.h"
#include "runtime/particles/legacy/LegacyParticles.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/render/MeshFilter.h"

namespace
{
// Fits the argument-free hook of the player loop and selects the UpdateAll overload that takes no
// step.
void LegacyUpdateAllService()
{
    ParticleEmitter::UpdateAll();
}

// With onlyWhenDifferent set, an emitter that already refers to this mesh is left alone; otherwise
// the reference is written regardless. A game object without a mesh emitter is ignored.
void HandMeshToEmitter(GameObject& gameObject, PPtr<Mesh> mesh, bool onlyWhenDifferent)
{
    // The lookup is by the mesh emitter's class ID, which is what makes the downcast valid; a null
    // result stays null through the cast.
    auto* emitter = static_cast<MeshParticleEmitter*>(gameObject.FindComponentDerivedFrom(MeshParticleEmitter::kClassID));
    if (emitter && (!onlyWhenDifferent || emitter->GetMesh() != mesh))
        emitter->SetMesh(mesh);
}
} // namespace

void RegisterLegacyParticleClasses()
{
    RegisterClassCallbacks(ParticleEmitter::kClassID, &ParticleEmitter::RegisterClass, &ParticleEmitter::InitClass,
                           nullptr, &ParticleEmitter::CleanupClass);
    RegisterClassCallbacks(EllipsoidParticleEmitter::kClassID, &EllipsoidParticleEmitter::RegisterClass,
                           &EllipsoidParticleEmitter::InitClass, nullptr, &EllipsoidParticleEmitter::CleanupClass);
    RegisterClassCallbacks(MeshParticleEmitter::kClassID, &MeshParticleEmitter::RegisterClass,
                           &MeshParticleEmitter::InitClass, nullptr, &MeshParticleEmitter::CleanupClass);
    // Classes that declare no InitClass or CleanupClass pass null in those places.
    RegisterClassCallbacks(Pipeline::kClassID, &Pipeline::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(ParticleAnimator::kClassID, &ParticleAnimator::RegisterClass, &ParticleAnimator::InitClass,
                           nullptr, &ParticleAnimator::CleanupClass);
    RegisterClassCallbacks(WorldParticleCollider::kClassID, &WorldParticleCollider::RegisterClass, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(ParticleRenderer::kClassID, &ParticleRenderer::RegisterClass, nullptr, nullptr, nullptr);
    SetMeshEmitterHandOver(&HandMeshToEmitter);
}

void InstallLegacyParticleServices()
{
    // Assigns a single function pointer, so calling this again has no further effect.
    GetPlayerLoopServices().legacyParticlesUpdateAll = &LegacyUpdateAllService;
}
