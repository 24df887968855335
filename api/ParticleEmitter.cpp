/*
 * Sends the emitter's script calls to native functions looked up by their full script signature,
 * and registers the emitter and the particle value with the script runtime. A forwarder finds its
 * function on the first call, keeps it in a function-local static and passes the raw object
 * pointer. The particle value makes no native call: its accessors work on its own fields.
 */
#include "api/ParticleEmitter.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
void ParticleEmitter::set_emit(bool value)
{
    // The C++ function type and the signature string describe one call, so a change to either has
    // to be made in both.
    static auto call =
        OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.ParticleEmitter::set_emit(System.Boolean)");
    call(this, value);
}

void ParticleEmitter::INTERNAL_CALL_ClearParticles(objrt::Ref<ParticleEmitter> self)
{
    static auto call = OBJRT_ICALL(void(System::Object*),
                                   "VantaEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles(VantaEngine.ParticleEmitter)");
    call(self.Raw());
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::ParticleEmitter, "VantaEngine", "ParticleEmitter")
{
    using T = VantaEngine::ParticleEmitter;
    // The null getter makes emit write-only for scripts.
    c.Property("emit", nullptr, &T::set_emit, Public);
    c.Method("ClearParticles", &T::ClearParticles, Public);
    // ClearParticles wraps the object in a Ref and passes it here as an explicit argument, since
    // this method is static.
    c.Method("INTERNAL_CALL_ClearParticles", &T::INTERNAL_CALL_ClearParticles, Private);
}
OBJRT_REGISTER(VantaEngine::Particle, "VantaEngine", "Particle")
{
    using T = VantaEngine::Particle;
    c.Field("m_Position", &T::m_Position, Private);
    c.Field("m_Velocity", &T::m_Velocity, Private);
    c.Field("m_Size", &T::m_Size, Private);
    c.Field("m_Rotation", &T::m_Rotation, Private);
    c.Field("m_AngularVelocity", &T::m_AngularVelocity, Private);
    c.Field("m_Energy", &T::m_Energy, Private);
    c.Field("m_StartEnergy", &T::m_StartEnergy, Private);
    c.Field("m_Color", &T::m_Color, Private);
    c.Property("position", &T::get_position, &T::set_position, Public);
    c.Property("velocity", &T::get_velocity, &T::set_velocity, Public);
    c.Property("size", &T::get_size, &T::set_size, Public);
    c.Property("rotation", &T::get_rotation, &T::set_rotation, Public);
    c.Property("angularVelocity", &T::get_angularVelocity, &T::set_angularVelocity, Public);
    c.Property("energy", &T::get_energy, &T::set_energy, Public);
    c.Property("startEnergy", &T::get_startEnergy, &T::set_startEnergy, Public);
    c.Property("color", &T::get_color, &T::set_color, Public);
}
