#include "api/ParticleSystem.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "objrt/icalls.h"
#include "objrt/interfaces.h"
#include "objrt/type.h"
#include "System/Collections/Generic/List.h"

namespace VantaEngine
{
using objrt::Ref;
using SystemArray = objrt::Array<Ref<ParticleSystem>>;

#define VANTA_PARTICLE_GETTER(R, Name)                                                                          \
    R ParticleSystem::Name()                                                                                  \
    {                                                                                                         \
        static auto call = OBJRT_ICALL(R(System::Object*), "VantaEngine.ParticleSystem::" #Name "()");        \
        return call(this);                                                                                    \
    }
#define VANTA_PARTICLE_SETTER(V, Name, Managed)                                                                 \
    void ParticleSystem::Name(V value)                                                                        \
    {                                                                                                         \
        static auto call = OBJRT_ICALL(void(System::Object*, V), "VantaEngine.ParticleSystem::" #Name "(" Managed ")"); \
        call(this, value);                                                                                    \
    }
#define VANTA_PARTICLE_ACTION(Name)                                                                             \
    void ParticleSystem::Name()                                                                               \
    {                                                                                                         \
        static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.ParticleSystem::" #Name "()");     \
        call(this);                                                                                           \
    }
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

Ref<SystemArray> ParticleSystem::GetParticleSystems(Ref<ParticleSystem> root)
{
    if (!root)
        return nullptr;
    Ref<SystemList> systems = objrt::New<SystemList>();
    systems->Add(root);
    GetDirectParticleSystemChildrenRecursive(root->get_transform(), systems);
    Ref<SystemArray> result = SystemArray::New(systems->get_Count());
    for (int32_t i = 0; i < systems->get_Count(); ++i)
        result->Data()[i] = systems->get_Item(i);
    return result;
}

void ParticleSystem::GetDirectParticleSystemChildrenRecursive(Ref<Transform> transform, Ref<SystemList> particleSystems)
{
    Ref<System::Collections::IEnumerator> children = transform->GetEnumerator();
    auto dispose = [&] {
        if (auto disposable = children.As<System::IDisposable>())
            disposable->Dispose();
    };
    try
    {
        while (children->MoveNext())
        {
            Ref<Transform> child = children->get_Current().Cast<Transform>();
            Ref<ParticleSystem> system = child->get_gameObject()->GetComponent<ParticleSystem>();
            // A child without a system ends the walk on its branch.
            if (!system)
                continue;
            particleSystems->Add(system);
            GetDirectParticleSystemChildrenRecursive(child, particleSystems);
        }
    }
    catch (...)
    {
        dispose();
        throw;
    }
    dispose();
}

template <class F> void ParticleSystem::ForEach(bool withChildren, F action)
{
    if (!withChildren)
    {
        action(*this);
        return;
    }
    Ref<SystemArray> systems = GetParticleSystems(Ref<ParticleSystem>(this));
    // A destroyed system has no list: the null-reference error.
    const int32_t count = systems->Length();
    for (int32_t i = 0; i < count; ++i)
        action(*systems->Data()[i].Get());
}

void ParticleSystem::Play(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& s) { s.Internal_Play(); });
}

void ParticleSystem::Stop(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& s) { s.Internal_Stop(); });
}

void ParticleSystem::Pause(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& s) { s.Internal_Pause(); });
}

void ParticleSystem::Clear(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& s) { s.Internal_Clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren)
{
    if (!withChildren)
        return Internal_IsAlive();
    Ref<SystemArray> systems = GetParticleSystems(Ref<ParticleSystem>(this));
    const int32_t count = systems->Length();
    for (int32_t i = 0; i < count; ++i)
        if (systems->Data()[i]->Internal_IsAlive())
            return true;
    return false;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::ParticleSystem, "VantaEngine", "ParticleSystem")
{
    using T = VantaEngine::ParticleSystem;
    c.Property("isPlaying", &T::get_isPlaying, nullptr, Public);
    c.Property("isPaused", &T::get_isPaused, nullptr, Public);
    c.Property("loop", &T::get_loop, &T::set_loop, Public);
    c.Property("duration", &T::get_duration, nullptr, Public);
    c.Property("enableEmission", nullptr, &T::set_enableEmission, Public);
    c.Property("startSize", &T::get_startSize, &T::set_startSize, Public);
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
    c.Method("Internal_Play", &T::Internal_Play, Private);
    c.Method("Internal_Stop", &T::Internal_Stop, Private);
    c.Method("Internal_Pause", &T::Internal_Pause, Private);
    c.Method("Internal_Clear", &T::Internal_Clear, Private);
    c.Method("Internal_IsAlive", &T::Internal_IsAlive, Private);
}
