// Internal calls of VantaEngine.ParticleSystem (playback, the alive test, loop,
// duration, the emission switch and the start size), the renderer's bounds and the
// legacy emitter's emission switch and clearing. Every particle system call converts
// self first (a destroyed system raises before any wait), waits for the frame's particle
// jobs, then converts again and acts.
#include "runtime/scripting/bindings/ParticleSystemBindings.h"

#include "objrt/gc.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/GameObjectBounds.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/particles/legacy/LegacyParticles.h"
#include "runtime/render/Renderer.h"
#include "runtime/scripting/ComponentLookup.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <algorithm>

namespace
{
// Gives the system on which it is safe to act now. Callers use the reference for one call at once
// and do not keep it, because a later frame update can put jobs in flight again.
ParticleSystem& Synced(ScriptingObject* self)
{
    ParticleSystem* system = ScriptingObjectToEngineObjectOrRaise<ParticleSystem>(self);
    // Without a frame update under way there is nothing to wait for: the system found is
    // the one to use.
    if (!GetActiveParticleSystemList().updatePending)
        return *system;
    ParticleSystem::SyncJobs();
    // The pointer found before the wait is not reused: looking the system up again means that one
    // which is gone by now raises instead of being reached through a stale address.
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

// The wrappers of a hierarchy's systems in walk order: on the stack for up to kInline
// systems, in a collected block beyond (the collector scans both).
class SystemWrappers
{
public:
    // The item pointer starts at the object's own inline array. That is why copying is deleted: a
    // memberwise copy would keep pointing into the array of the object it came from. The inline
    // slots are not initialised, and only the first m_Count hold wrappers.
    SystemWrappers() : m_Items(m_Inline) {}
    SystemWrappers(const SystemWrappers&) = delete;
    SystemWrappers& operator=(const SystemWrappers&) = delete;

    // Makes room before it writes, so the slot at m_Count exists. The first 64 wrappers go inline,
    // and the 65th moves the list to a collected block.
    void Add(ScriptingObject* wrapper)
    {
        if (m_Count == m_Capacity)
            Grow();
        m_Items[m_Count++] = wrapper;
    }
    int Count() const { return m_Count; }
    // The index is not checked; it has to lie between 0 and Count() - 1.
    ScriptingObject* operator[](int index) const { return m_Items[index]; }

private:
    static constexpr int kInline = 64;

    // Doubles the capacity, from 64 to 128 to 256 and so on, and copies the wrappers over in
    // order. An outgrown block is not freed here but left to the collector.
    void Grow()
    {
        const int capacity = m_Capacity * 2;
        // Allocated from the collector because the block holds script references; ordinary heap
        // memory would not be scanned, and a wrapper referenced only from this list could be
        // collected during the walk.
        auto** items = static_cast<ScriptingObject**>(objrt::gc::Alloc(sizeof(ScriptingObject*) * capacity, false));
        std::copy_n(m_Items, m_Count, items);
        m_Items = items;
        m_Capacity = capacity;
    }

    ScriptingObject* m_Inline[kInline];
    ScriptingObject** m_Items;
    int m_Count = 0;
    int m_Capacity = kInline;
};

// The script's GetComponent of the system class, decided once for the walk.
struct SystemSearch
{
    // Zero or above selects the lookup by engine class; a negative value selects the lookup by
    // script class.
    int classID;
    ScriptingClass* klass;

    // Returns the first matching component of the game object, or null. With no class it finds
    // nothing anywhere, which ends the walk at the root.
    ScriptingObject* FirstOn(GameObject& gameObject) const
    {
        if (!klass)
            return nullptr;
        return classID >= 0 ? ScriptingFirstComponentOfEngineClass(gameObject, classID)
                            : ScriptingFirstComponentOfScriptClass(gameObject, klass);
    }
};

// The dereference at the end relies on the raise not returning.
GameObject& AttachedGameObject(Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (!gameObject)
        ScriptingRaiseVantaException("The component is not attached to any game object!");
    return *gameObject;
}

// Walks depth first, adding a child before its own children: if the root has children B and C, and
// B has a child D, all with systems, the list grows by B, D, C. The recursion goes as deep as the
// unbroken chain of systems in the hierarchy.
void CollectChildSystems(Transform& transform, const SystemSearch& search, SystemWrappers& systems)
{
    // The count is read before each step, as the transform's enumerator does.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        if (!child)
            objrt::detail::ThrowNullReference();
        // A found component is live: no engine comparison with null is needed.
        ScriptingObject* system = search.FirstOn(AttachedGameObject(*child));
        // Skips the child and everything below it: a system under a plain grouping object is not
        // collected, even though the group itself sits below the root.
        if (!system)
            continue;
        systems.Add(system);
        CollectChildSystems(*child, search, systems);
    }
}

AABB Renderer_get_bounds(ScriptingObject* self)
{
    Renderer* renderer = ScriptingObjectToEngineObjectOrRaise<Renderer>(self);
    AABB bounds;
    // The bounds are worked out from the renderer's game object, not read from the renderer
    // itself.
    GetRendererBoundsForScript(bounds, renderer->GetGameObject());
    return bounds;
}
void ParticleEmitter_set_emit(ScriptingObject* self, bool value)
{
    // The legacy emitter's calls convert and act directly; they do not go through Synced and so do
    // not wait for the particle jobs.
    ScriptingObjectToEngineObjectOrRaise<ParticleEmitter>(self)->SetEmit(value);
}

void ParticleEmitter_INTERNAL_CALL_ClearParticles(ScriptingObject* self)
{
    ScriptingObjectToEngineObjectOrRaise<ParticleEmitter>(self)->ClearParticles();
}
} // namespace

// Works in two passes: the whole list is gathered first and the action applied afterwards, so the
// set of systems is fixed before the first one is touched.
bool ParticleSystemWithChildren(ScriptingObject* root, ScriptingClass* systemClass, ParticleSystemAction action)
{
    SystemWrappers systems;
    // The root goes in unconditionally, without a class lookup, so the list has at least one
    // entry. Its conversion on the next line raises for a destroyed root before any action has
    // run.
    systems.Add(root);
    GameObject& gameObject = AttachedGameObject(*ScriptingObjectToEngineObjectOrRaise<ParticleSystem>(root));
    Transform* transform = gameObject.GetTransformComponent();
    if (!transform)
        objrt::detail::ThrowNullReference();
    // Resolves the class ID once, since the lookup is repeated for each child visited. A null
    // class gives -1 and a null klass, and the action then applies to the root alone.
    const SystemSearch search{systemClass ? ScriptingClassToExactClassIDOfCurrentManager(systemClass) : -1, systemClass};
    CollectChildSystems(*transform, search, systems);

    for (int i = 0; i < systems.Count(); ++i)
    {
        // Each system is converted again inside its internal call. If one raises part way through
        // the list, the systems before it have already been acted on.
        ScriptingObject* system = systems[i];
        switch (action)
        {
        case ParticleSystemAction::Play: ParticleSystem_Internal_Play(system); break;
        case ParticleSystemAction::Stop: ParticleSystem_Internal_Stop(system); break;
        case ParticleSystemAction::Pause: ParticleSystem_Internal_Pause(system); break;
        case ParticleSystemAction::Clear: ParticleSystem_Internal_Clear(system); break;
        case ParticleSystemAction::IsAlive:
            // The return leaves the whole function at the first live system, while the break below
            // only leaves the switch and lets the loop try the next one.
            if (ParticleSystem_Internal_IsAlive(system))
                return true;
            break;
        }
    }
    return false;
}

// ParticleSystemWithChildren calls the Internal_ functions directly as well, so changing one of
// them alters both the single-system call and the walk over children.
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
