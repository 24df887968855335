#pragma once
// VantaEngine.ParticleSystem: the script wrapper of the particle system component. The
// playback members act on the whole effect by default: the system, then the systems
// below it reached through children that have one, depth first (GetParticleSystems'
// list; the playback forms walk it natively, without the list and the array).
#include "api/Behaviours.h"

enum class ParticleSystemAction;

namespace VantaEngine
{
class ParticleSystem : public Component
{
    OBJRT_CLASS(ParticleSystem, Component)

public:
    using SystemList = System::Collections::Generic::List<objrt::Ref<ParticleSystem>>;

    bool get_isPlaying();
    bool get_isPaused();
    bool get_loop();
    void set_loop(bool value);
    float get_duration();
    void set_enableEmission(bool value);
    float get_startSize();
    void set_startSize(float value);

    void Play() { Play(true); }
    void Play(bool withChildren);
    void Stop() { Stop(true); }
    void Stop(bool withChildren);
    void Pause() { Pause(true); }
    void Pause(bool withChildren);
    void Clear() { Clear(true); }
    void Clear(bool withChildren);
    bool IsAlive() { return IsAlive(true); }
    bool IsAlive(bool withChildren);

    // The root, then every system below it whose chain of parents up to the root all
    // have one, depth first in child order; null for a null or destroyed root.
    static objrt::Ref<objrt::Array<objrt::Ref<ParticleSystem>>> GetParticleSystems(objrt::Ref<ParticleSystem> root);

    void Internal_Play();
    void Internal_Stop();
    void Internal_Pause();
    void Internal_Clear();
    bool Internal_IsAlive();

    // Registered as private to scripts.
    static void GetDirectParticleSystemChildrenRecursive(objrt::Ref<Transform> transform,
                                                         objrt::Ref<SystemList> particleSystems);
    // The action on the system and the systems below it (GetParticleSystems' list),
    // walked and applied natively in one call.
    bool WithChildren(ParticleSystemAction action);
};
}
