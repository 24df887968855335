// Internal calls of VantaEngine.ParticleSystem (playback, the alive test, loop,
// duration, the emission switch and the start size), the renderer's bounds and the
// legacy emitter's emission switch and clearing. Every particle system call converts
// self first (a destroyed system raises before any wait), waits for the frame's particle
// jobs, then converts again and acts.
#include "runtime/objects/GameObject.h"
#include "runtime/particles/GameObjectBounds.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/particles/legacy/LegacyParticles.h"
#include "runtime/render/Renderer.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

namespace
{
ParticleSystem& Synced(ScriptingObject* self)
{
    ScriptingObjectToEngineObjectOrRaise<ParticleSystem>(self);
    ParticleSystem::SyncJobs();
    return *ScriptingObjectToEngineObjectOrRaise<ParticleSystem>(self);
}

bool ParticleSystem_get_isPlaying(ScriptingObject* self)
{
    return Synced(self).IsPlaying();
}

bool ParticleSystem_get_isPaused(ScriptingObject* self)
{
    return Synced(self).IsPaused();
}

bool ParticleSystem_get_loop(ScriptingObject* self)
{
    return Synced(self).GetLoop();
}

void ParticleSystem_set_loop(ScriptingObject* self, bool value)
{
    Synced(self).SetLoop(value);
}

float ParticleSystem_get_duration(ScriptingObject* self)
{
    return Synced(self).GetDuration();
}

void ParticleSystem_set_enableEmission(ScriptingObject* self, bool value)
{
    Synced(self).SetEmissionEnabled(value);
}

float ParticleSystem_get_startSize(ScriptingObject* self)
{
    return Synced(self).GetStartSize();
}

void ParticleSystem_set_startSize(ScriptingObject* self, float value)
{
    Synced(self).SetStartSize(value);
}

void ParticleSystem_Internal_Play(ScriptingObject* self)
{
    Synced(self).Play(true);
}

void ParticleSystem_Internal_Stop(ScriptingObject* self)
{
    Synced(self).Stop();
}

void ParticleSystem_Internal_Pause(ScriptingObject* self)
{
    Synced(self).Pause();
}

void ParticleSystem_Internal_Clear(ScriptingObject* self)
{
    Synced(self).Clear(true);
}

bool ParticleSystem_Internal_IsAlive(ScriptingObject* self)
{
    return Synced(self).IsAlive();
}

AABB Renderer_get_bounds(ScriptingObject* self)
{
    Renderer* renderer = ScriptingObjectToEngineObjectOrRaise<Renderer>(self);
    AABB bounds;
    GetRendererBoundsForScript(bounds, renderer->GetGameObject());
    return bounds;
}
void ParticleEmitter_set_emit(ScriptingObject* self, bool value)
{
    ScriptingObjectToEngineObjectOrRaise<ParticleEmitter>(self)->SetEmit(value);
}

void ParticleEmitter_INTERNAL_CALL_ClearParticles(ScriptingObject* self)
{
    ScriptingObjectToEngineObjectOrRaise<ParticleEmitter>(self)->ClearParticles();
}
} // namespace

void RegisterParticleSystemBindings()
{
    RegisterInternalCall("VantaEngine.ParticleSystem::get_isPlaying", &ParticleSystem_get_isPlaying);
    RegisterInternalCall("VantaEngine.ParticleSystem::get_isPaused", &ParticleSystem_get_isPaused);
    RegisterInternalCall("VantaEngine.ParticleSystem::get_loop", &ParticleSystem_get_loop);
    RegisterInternalCall("VantaEngine.ParticleSystem::set_loop", &ParticleSystem_set_loop);
    RegisterInternalCall("VantaEngine.ParticleSystem::get_duration", &ParticleSystem_get_duration);
    RegisterInternalCall("VantaEngine.ParticleSystem::set_enableEmission", &ParticleSystem_set_enableEmission);
    RegisterInternalCall("VantaEngine.ParticleSystem::get_startSize", &ParticleSystem_get_startSize);
    RegisterInternalCall("VantaEngine.ParticleSystem::set_startSize", &ParticleSystem_set_startSize);
    RegisterInternalCall("VantaEngine.ParticleSystem::Internal_Play", &ParticleSystem_Internal_Play);
    RegisterInternalCall("VantaEngine.ParticleSystem::Internal_Stop", &ParticleSystem_Internal_Stop);
    RegisterInternalCall("VantaEngine.ParticleSystem::Internal_Pause", &ParticleSystem_Internal_Pause);
    RegisterInternalCall("VantaEngine.ParticleSystem::Internal_Clear", &ParticleSystem_Internal_Clear);
    RegisterInternalCall("VantaEngine.ParticleSystem::Internal_IsAlive", &ParticleSystem_Internal_IsAlive);
}

void RegisterRendererBindings()
{
    RegisterInternalCall("VantaEngine.Renderer::get_bounds", &Renderer_get_bounds);
    RegisterInternalCall("VantaEngine.ParticleEmitter::set_emit", &ParticleEmitter_set_emit);
    RegisterInternalCall("VantaEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles",
                         &ParticleEmitter_INTERNAL_CALL_ClearParticles);
}
