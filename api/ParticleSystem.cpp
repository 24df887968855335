/*
 * Connects the particle system's script members to native functions and settles how far a playback
 * call reaches. Properties and the Internal_ methods act on one system through a cached native
 * call. Play, Stop, Pause, Clear and IsAlive pick either that single form or WithChildren, which
 * hands an action code to ParticleSystemWithChildren for the whole effect. GetParticleSystems
 * collects the same systems into a script array by walking the transforms here, so both walks have
 * to agree on the order and on where a branch ends.
 */
#include "api/ParticleSystem.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "objrt/icalls.h"
#include "runtime/scripting/bindings/ParticleSystemBindings.h"
#include "objrt/type.h"
#include "System/Collections/Generic/List.h"

namespace VantaEngine
{
using objrt::Ref;
using SystemArray = objrt::Array<Ref<ParticleSystem>>;

// The name is used twice, as the method and as the end of the signature: get_loop yields
// "VantaEngine.ParticleSystem::get_loop()". The static sits inside the generated method, so each
// one caches its own function.
#define VANTA_PARTICLE_GETTER(R, Name)                                                                          \
    R ParticleSystem::Name()                                                                                  \
    {                                                                                                         \
        static auto call = OBJRT_ICALL(R(System::Object*), "VantaEngine.ParticleSystem::" #Name "()");        \
        return call(this);                                                                                    \
    }
// Managed is the script spelling of V and is paired by hand: bool goes with System.Boolean, float
// with System.Single.
#define VANTA_PARTICLE_SETTER(V, Name, Managed)                                                                 \
    void ParticleSystem::Name(V value)                                                                        \
    {                                                                                                         \
        static auto call = OBJRT_ICALL(void(System::Object*, V), "VantaEngine.ParticleSystem::" #Name "(" Managed ")"); \
        call(this, value);                                                                                    \
    }
// Covers the calls that take no argument and return nothing. Internal_IsAlive returns a bool, so
// it is generated by the getter macro instead.
#define VANTA_PARTICLE_ACTION(Name)                                                                             \
    void ParticleSystem::Name()                                                                               \
    {                                                                                                         \
        static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.ParticleSystem::" #Name "()");     \
        call(this);                                                                                           \
    }
// These spellings end up in the signature strings, so renaming a method here also changes which
// native function is looked up.
VANTA_PARTICLE_GETTER(bool, get_isPlaying)
VANTA_PARTICLE_GETTER(bool, get_isPaused)
VANTA_PARTICLE_GETTER(bool, get_loop)
VANTA_PARTICLE_SETTER(bool, set_loop, "System.Boolean")
VANTA_PARTICLE_GETTER(float, get_duration)
VANTA_PARTICLE_SETTER(bool, set_enableEmission, "System.Boolean")
VANTA_PARTICLE_GETTER(float, get_startSize)
VANTA_PARTICLE_SETTER(float, set_startSize, "System.Single")
VANTA_PARTICLE_ACTION(Internal_Play)
VANTA_PARTICLE_ACTION(Internal_Stop)
VANTA_PARTICLE_ACTION(Internal_Pause)
VANTA_PARTICLE_ACTION(Internal_Clear)
VANTA_PARTICLE_GETTER(bool, Internal_IsAlive)
#undef VANTA_PARTICLE_GETTER
#undef VANTA_PARTICLE_SETTER
#undef VANTA_PARTICLE_ACTION

namespace
{
// The systems below `transform` in walk order, handed to `add`: each child in the
// transform's child order (the count is read again before each step, as the
// transform's enumerator does) whose game object has a system, followed by the
// systems below it. A child without one ends the walk on its branch.
template <class Add> void CollectChildSystems(const Ref<Transform>& transform, Add& add)
{
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        Ref<Transform> child = transform->GetChild(i);
        // The child's own lookup is its game object's.
        Ref<ParticleSystem> system = child->GetComponent<ParticleSystem>();
        // Skips the child and everything under it, since the recursion below is not reached. With
        // Root -> Plain -> Deep and no system on Plain, Deep is left out.
        if (!system)
            continue;
        // Adding before the recursion puts a parent ahead of its descendants: children A (with
        // child B) and C give A, B, C.
        add(system);
        CollectChildSystems(child, add);
    }
}
}

// Builds the list first and copies it into an array, because the number of systems is known only
// once the walk has ended.
Ref<SystemArray> ParticleSystem::GetParticleSystems(Ref<ParticleSystem> root)
{
    // Has to come before get_transform, which needs a live system.
    if (!root)
        return nullptr;
    Ref<SystemList> systems = objrt::New<SystemList>();
    // The walk adds only systems below the transform it is given, so the root is put in by hand,
    // and first.
    systems->Add(root);
    GetDirectParticleSystemChildrenRecursive(root->get_transform(), systems);
    // The list no longer changes from here, so the array has exactly one slot per system; a root
    // with nothing below it gives length 1.
    Ref<SystemArray> result = SystemArray::New(systems->get_Count());
    for (int32_t i = 0; i < systems->get_Count(); ++i)
        result->Data()[i] = systems->get_Item(i);
    return result;
}

// Appends to the caller's list without clearing it, which is how the root added by
// GetParticleSystems stays at the front.
void ParticleSystem::GetDirectParticleSystemChildrenRecursive(Ref<Transform> transform, Ref<SystemList> particleSystems)
{
    // Captures the list by reference; that holds because the lambda is used only while this call
    // runs.
    auto add = [&](const Ref<ParticleSystem>& system) { particleSystems->Add(system); };
    CollectChildSystems(transform, add);
}

// Returns the native result for every action, but only IsAlive passes it on; the other callers
// drop it.
bool ParticleSystem::WithChildren(ParticleSystemAction action)
{
    // A destroyed system has no list: the null-reference error.
    if (!Ref<ParticleSystem>(this))
        objrt::detail::ThrowNullReference();
    return ParticleSystemWithChildren(this, StaticClass(), action);
}

// The form without an argument passes true, so a plain Play() from a script starts the whole
// effect.
void ParticleSystem::Play(bool withChildren)
{
    if (withChildren)
        WithChildren(ParticleSystemAction::Play);
    else
        Internal_Play();
}

void ParticleSystem::Stop(bool withChildren)
{
    if (withChildren)
        WithChildren(ParticleSystemAction::Stop);
    else
        Internal_Stop();
}

void ParticleSystem::Pause(bool withChildren)
{
    if (withChildren)
        WithChildren(ParticleSystemAction::Pause);
    else
        Internal_Pause();
}

void ParticleSystem::Clear(bool withChildren)
{
    if (withChildren)
        WithChildren(ParticleSystemAction::Clear);
    else
        Internal_Clear();
}

// With children, one living system anywhere in the effect is enough for true, even if the root
// itself is dead.
bool ParticleSystem::IsAlive(bool withChildren)
{
    return withChildren ? WithChildren(ParticleSystemAction::IsAlive) : Internal_IsAlive();
}
}

using namespace objrt::attrs;

// Sets what scripts can see and with what access; the C++ access of a method has no bearing on it.
OBJRT_REGISTER(VantaEngine::ParticleSystem, "VantaEngine", "ParticleSystem")
{
    using T = VantaEngine::ParticleSystem;
    c.Property("isPlaying", &T::get_isPlaying, nullptr, Public);
    c.Property("isPaused", &T::get_isPaused, nullptr, Public);
    c.Property("loop", &T::get_loop, &T::set_loop, Public);
    c.Property("duration", &T::get_duration, nullptr, Public);
    // Write-only for scripts, the reverse of isPlaying, isPaused and duration, which have a getter
    // and no setter.
    c.Property("enableEmission", nullptr, &T::set_enableEmission, Public);
    c.Property("startSize", &T::get_startSize, &T::set_startSize, Public);
    // Play names two overloads, so the signature in angle brackets is needed to select one. The
    // same goes for Stop, Pause, Clear and IsAlive.
    c.Method<void()>("Play", &T::Play, Public);
    c.Method<void(bool)>("Play", &T::Play, Public);
    c.Method<void()>("Stop", &T::Stop, Public);
    c.Method<void(bool)>("Stop", &T::Stop, Public);
    c.Method<void()>("Pause", &T::Pause, Public);
    c.Method<void(bool)>("Pause", &T::Pause, Public);
    c.Method<void()>("Clear", &T::Clear, Public);
    c.Method<void(bool)>("Clear", &T::Clear, Public);
    c.Method<bool()>("IsAlive", &T::IsAlive, Public);
    c.Method<bool(bool)>("IsAlive", &T::IsAlive, Public);
    c.Method("GetParticleSystems", &T::GetParticleSystems, Assembly);
    c.Method("GetDirectParticleSystemChildrenRecursive", &T::GetDirectParticleSystemChildrenRecursive,
             Private | Static);
    c.Method("Internal_Play", &T::Internal_Play, Private);
    c.Method("Internal_Stop", &T::Internal_Stop, Private);
    c.Method("Internal_Pause", &T::Internal_Pause, Private);
    c.Method("Internal_Clear", &T::Internal_Clear, Private);
    c.Method("Internal_IsAlive", &T::Internal_IsAlive, Private);
}
