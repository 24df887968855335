/*
 * Manages a particle system's lifetime, serialized settings and playback, and keeps the global
 * list of active systems. Transfer reads and repairs the settings; PostLoad then seeds the
 * modules, takes over the transform and may start playing. Playback rests on the flags playing,
 * stopped and stopEmitting, which Play, Stop, Pause and Clear set in different combinations. Each
 * system remembers its own slot in the list, so entries must come and go only through
 * AddToActiveList and RemoveFromActiveList.
 */
#include "runtime/particles/ParticleSystem.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/ParticleSystemRenderer.h"
#include "runtime/particles/legacy/LegacyParticles.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/core/files/Log.h"
#include "runtime/render/Mesh.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>

namespace
{
// Holds plain pointers and owns none of the systems, so a system has to take itself out before it
// dies.
ActiveParticleSystemList g_ActiveList;

void OnMeshDeleteMessage(Object* receiver, int, MessageData&)
{
    // The cast relies on InitClass registering this handler for ParticleSystem's own class id.
    static_cast<ParticleSystem*>(receiver)->OnEmissionMeshDestroyed();
}

void OnMeshChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->OnEmissionMeshChanged();
}

// Engine shut-down, after every object is gone: the active list gives its storage back
// while the memory manager that gave it still runs (the list itself lives until the
// process ends, when a free would come too late).
void CleanupParticleSystemClass()
{
    // A list that still has entries is left alone, because a remaining system needs its slot when
    // it removes itself.
    if (g_ActiveList.systems.Empty())
        g_ActiveList.systems.ClearAndFree();
}

// Takes the pointer by reference so that the member itself ends up null.
template <class T>
void DeleteModule(T*& module)
{
    delete module;
    module = nullptr;
}
} // namespace

ActiveParticleSystemList& GetActiveParticleSystemList()
{
    return g_ActiveList;
}

// The modules behind pointers are created here and live until the destructor, which is why other
// methods dereference them without a null check.
ParticleSystem::ParticleSystem(MemoryLabel label, int mode)
    : Component(label, mode), m_SizeModule(new SizeModule), m_RotationModule(new RotationModule),
      m_ColorModule(new ColorModule), m_UVModule(new UVModule), m_VelocityModule(new VelocityModule),
      m_ForceModule(new ForceModule), m_ExternalForcesModule(new ExternalForcesModule),
      m_ClampVelocityModule(new ClampVelocityModule), m_SizeBySpeedModule(new SizeBySpeedModule),
      m_RotationBySpeedModule(new RotationBySpeedModule), m_ColorBySpeedModule(new ColorBySpeedModule),
      m_CollisionModule(new CollisionModule), m_SubModule(new SubModule)
{
}

ParticleSystem::~ParticleSystem()
{
    // No job may still run on this system, and the list must not keep it.
    if (g_ActiveList.updatePending && m_ActiveListIndex >= 0)
        SyncJobs();
    RemoveFromActiveList();
    // The modules go only after the wait above, as a running job could still be reading them.
    DeleteModule(m_SizeModule);
    DeleteModule(m_RotationModule);
    DeleteModule(m_ColorModule);
    DeleteModule(m_UVModule);
    DeleteModule(m_VelocityModule);
    DeleteModule(m_ForceModule);
    DeleteModule(m_ExternalForcesModule);
    DeleteModule(m_ClampVelocityModule);
    DeleteModule(m_SizeBySpeedModule);
    DeleteModule(m_RotationBySpeedModule);
    DeleteModule(m_ColorBySpeedModule);
    DeleteModule(m_CollisionModule);
    DeleteModule(m_SubModule);
}

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Settings.lengthInSec, "lengthInSec");
    transfer.Transfer(m_Settings.startDelay, "startDelay");
    transfer.Transfer(m_Settings.speed, "speed");
    transfer.Transfer(m_Settings.randomSeed, "randomSeed");
    transfer.Transfer(m_Settings.looping, "looping");
    transfer.Transfer(m_Settings.prewarm, "prewarm");
    transfer.Transfer(m_Settings.playOnAwake, "playOnAwake");
    transfer.Transfer(m_Settings.moveWithTransform, "moveWithTransform");
    transfer.Transfer(m_InitialModule, "InitialModule");
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    transfer.Transfer(*m_SizeModule, "SizeModule");
    transfer.Transfer(*m_RotationModule, "RotationModule");
    transfer.Transfer(*m_ColorModule, "ColorModule");
    transfer.Transfer(*m_UVModule, "UVModule");
    transfer.Transfer(*m_VelocityModule, "VelocityModule");
    transfer.Transfer(*m_ForceModule, "ForceModule");
    transfer.Transfer(*m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocityModule, "ClampVelocityModule");
    transfer.Transfer(*m_SizeBySpeedModule, "SizeBySpeedModule");
    transfer.Transfer(*m_RotationBySpeedModule, "RotationBySpeedModule");
    transfer.Transfer(*m_ColorBySpeedModule, "ColorBySpeedModule");
    transfer.Transfer(*m_CollisionModule, "CollisionModule");
    transfer.Transfer(*m_SubModule, "SubModule");
    // Runs whether the transfer reads or writes, so writing also clamps the live settings.
    RepairAfterTransfer();
    if constexpr (TransferFunction::IsReading())
    {
        // New settings can change whether culling is possible, so that is worked out again.
        // Culling then stays blocked until PostLoad on an active object, or a Play from the
        // stopped state, lifts it.
        m_State.cullingSupported = ComputeCullingSupport();
        m_State.cullingBlocked = true;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

void ParticleSystem::RepairAfterTransfer()
{
    float length = m_Settings.lengthInSec;
    // The negated comparison also catches NaN, which a plain "less than" would let through. A
    // length of 0 becomes 0.1 and one of 200000 becomes 100000. A zero length would turn the
    // looping time into NaN, since it is the divisor of an fmod.
    if (!(length >= 0.1f))
        length = 0.1f;
    m_Settings.lengthInSec = std::min(length, 100000.0f);
    m_Settings.startDelay = m_Settings.startDelay >= 0.0f ? m_Settings.startDelay : 0.0f;
    m_Settings.speed = m_Settings.speed >= 0.0f ? m_Settings.speed : 0.0f;
    m_InitialModule.CheckConsistency();
    m_ShapeModule.CheckConsistency();
    m_EmissionModule.CheckConsistency();
    m_ClampVelocityModule->CheckConsistency();
    m_UVModule->CheckConsistency();
    m_CollisionModule->CheckConsistency();
    m_SizeBySpeedModule->CheckConsistency();
    m_ColorBySpeedModule->CheckConsistency();
    m_RotationBySpeedModule->CheckConsistency();
}

void ParticleSystem::RegisterClass()
{
    RegisterClassRecordOf<ParticleSystem>("ParticleSystem", false);
}

void ParticleSystem::InitClass()
{
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnMeshDeleteMessage, Mesh::kClassID);
    RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnMeshChangedMessage, 0);
}

void RegisterParticleClasses()
{
    // Only ParticleSystem passes a clean-up callback, because the active list belongs to its
    // class.
    RegisterClassCallbacks(ParticleSystem::kClassID, &ParticleSystem::RegisterClass, &ParticleSystem::InitClass,
                           nullptr, &CleanupParticleSystemClass);
    RegisterClassCallbacks(ParticleSystemRenderer::kClassID, &ParticleSystemRenderer::RegisterClass,
                           &ParticleSystemRenderer::InitClass, nullptr, nullptr);
    RegisterLegacyParticleClasses();
}

void ParticleSystem::ResetWithContext()
{
    Super::ResetWithContext();
    GameObject* gameObject = GetGameObjectPtr();
    // A renderer of a derived class counts too, so resetting a system that has one does not add
    // another.
    if (!gameObject || gameObject->FindComponentDerivedFrom(ParticleSystemRenderer::kClassID))
        return;
    std::string error;
    Component* added = AddComponentToGameObject(*gameObject, ParticleSystemRenderer::kClassID, nullptr, &error);
    if (!added)
    {
        if (!error.empty())
            LogString(error.c_str());
        return;
    }
    auto* renderer = static_cast<ParticleSystemRenderer*>(added);
    // Slot 0 has to exist before it is written below; a renderer that already has more slots keeps
    // their number.
    if (renderer->GetMaterialCount() < 1)
        renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Vanta::Material>());
}

bool ParticleSystem::HasActiveGameObject()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject && gameObject->IsActiveInHierarchy();
}

// The seed and the shape are prepared on every load, even for an inactive object. The rest needs
// an active object and a mode other than 0.
void ParticleSystem::PostLoad(int mode)
{
    Super::PostLoad(mode);
    m_InitialModule.ResetSeed(m_Settings);
    m_ShapeModule.PostLoad(this, m_Settings);
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || mode == 0 || !gameObject->IsActiveInHierarchy())
        return;
    // The matrices have to be current before Play below, because a prewarm may simulate straight
    // away.
    if (Transform* transform = gameObject->GetTransformComponent())
    {
        m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        Matrix4x4f::InvertAffine(m_State.localToWorld, m_State.worldToLocal);
    }
    m_State.sizeMargin = 0.0f;
    m_State.cullingBlocked = false;
    if (IsPlayModeActive() && m_Settings.playOnAwake && mode != 16)
        Play(true);
    // Also catches a system that holds particles without having been started here. If Play has
    // already listed it, the second call does nothing.
    if (GetParticleCount() > 0 || m_State.playing)
        AddToActiveList();
}

void ParticleSystem::Deactivate(int mode)
{
    Super::Deactivate(mode);
    // Jobs must be finished before Clear empties the arrays they work on.
    SyncJobs();
    m_State.stopped = true;
    // Has to be set before Clear, which ends playing and leaves the active list only when
    // stopEmitting is set.
    m_State.stopEmitting = true;
    Clear(false);
    RemoveFromActiveList();
}

void ParticleSystem::Play(bool allowPrewarm)
{
    if (!HasActiveGameObject())
        return;
    // A sub-emitter becomes active without touching stopEmitting, so it still emits only on its
    // parent's triggers. It gets no delay, prewarm or clock reset.
    if (m_State.isSubEmitter)
    {
        if (m_State.playing)
            return;
        m_State.playing = true;
        m_State.stopped = true;
        AddToActiveList();
        return;
    }
    m_State.stopEmitting = false;
    m_State.playing = true;
    // Only a stopped system starts a new cycle. After Pause the flag is false, so time, loop count
    // and emission remainder carry on where they were.
    if (m_State.stopped)
    {
        // A prewarmed system (simulated ahead when it loops) starts without a delay and
        // keeps the particles of the simulated cycle.
        if (m_Settings.prewarm)
        {
            if (allowPrewarm)
                Prewarm();
        }
        else
            m_State.delayLeft = m_Settings.startDelay;
        m_State.playing = true;
        m_State.time = 0.0f;
        m_State.loopCount = 0;
        m_State.cullingBlocked = false;
        m_State.accumulatedTime = 0.0f;
        m_State.emissionInterval = 0.0f;
        m_State.emissionRemainder = 0.0f;
    }
    m_State.stopped = false;
    // A system that was culled and can be simulated that way goes back to the culled state and
    // does not join the active list.
    if (m_State.culled && CanSimulateCulled())
    {
        m_State.culled = false;
        EnterCulledState();
        return;
    }
    AddToActiveList();
}

// Leaves playing and the list membership as they are, so living particles are not removed. The
// next Play starts a new cycle.
void ParticleSystem::Stop()
{
    m_State.stopped = true;
    m_State.stopEmitting = true;
}

// Clearing stopped is what makes the next Play resume and not restart; the particles stay.
void ParticleSystem::Pause()
{
    m_State.playing = false;
    m_State.stopped = false;
    RemoveFromActiveList();
}

void ParticleSystem::Clear(bool updateBounds)
{
    // Resizing to zero keeps the arrays' memory and budget room, so refilling needs no new
    // allocation up to the old capacity.
    m_Particles.Resize(0);
    m_StagingParticles.Resize(0);
    m_PendingEmissions.Clear();
    m_PendingCount = 0;
    m_PendingClock = 0.0;
    // A system that still emits stays playing and listed so that it can refill. One that no longer
    // emits has nothing left to update.
    if (m_State.stopEmitting)
    {
        m_State.playing = false;
        RemoveFromActiveList();
    }
    if (updateBounds)
    {
        // As at the end of an update: the system's box, then its renderer's.
        ComputeBounds();
        UpdateRendererBounds();
    }
}

bool ParticleSystem::IsAlive() const
{
    // A paused system counts as alive, since Pause clears stopped. A stopped one is alive until
    // playing has ended and its last particle is gone.
    return m_State.playing || !m_State.stopped || m_Particles.GetParticleCount() > 0;
}

void ParticleSystem::SetEmissionEnabled(bool enabled)
{
    // Culling is blocked because the emission settings no longer match those it was judged on.
    m_State.cullingBlocked = true;
    m_EmissionModule.enabled = enabled;
}

void ParticleSystem::SetStartSize(float size)
{
    m_InitialModule.startSize.scalar = size;
    // Without the rebuild the caches would still reflect the old size.
    m_InitialModule.startSize.RebuildCaches();
}

void ParticleSystem::GetTextureSheetTiles(int& x, int& y) const
{
    // With the module off the whole texture counts as a single tile, so callers can divide by x
    // and y.
    if (m_UVModule->enabled)
        m_UVModule->GetTiles(x, y);
    else
        x = y = 1;
}

void ParticleSystem::AddToActiveList()
{
    if (m_ActiveListIndex >= 0)
        return;
    // The slot is the size before the push; an index of -1 means not listed, and a second call is
    // ignored.
    m_ActiveListIndex = static_cast<int>(g_ActiveList.systems.Size());
    g_ActiveList.systems.PushBack(this);
}

// Moves the last entry into the freed slot, so removal takes constant time but does not keep the
// order. Removing A from A, B, C leaves C, B, with C's index now 0. Code that walks the list while
// removing must look at the same slot again.
void ParticleSystem::RemoveFromActiveList()
{
    if (m_ActiveListIndex < 0)
        return;
    DynamicArray<ParticleSystem*>& systems = g_ActiveList.systems;
    const uint32_t index = static_cast<uint32_t>(m_ActiveListIndex);
    m_ActiveListIndex = -1;
    ParticleSystem* last = systems.Back();
    systems[index] = last;
    // When this system is itself the last entry, its index must stay at -1, so it is not written
    // again.
    if (last != this)
        last->m_ActiveListIndex = static_cast<int>(index);
    systems.PopBack();
}
