// The frame update of the listed particle systems, their fixed sub-steps, emission
// within a step and the world-collision raycast budget.
#include "runtime/assets/QualitySettings.h"
#include "runtime/core/math/Random.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/ParticleBudget.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/particles/ParticleSystemRenderer.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Frames shorter than this are skipped by BeginUpdateAll and leave SyncJobs without finishing the
// systems. PrepareUpdate also needs a longer delta before it divides by it.
constexpr float kMinFrameDelta = 1e-4f;
// Update does nothing for a step below this, which also covers a system whose speed is zero or
// negative.
constexpr float kMinStep = 1e-5f;
constexpr float kMaxStep = 0.03f;

// The flag separates an installed scheduler from the default one: installing null clears it, and
// GetParticleJobScheduler goes back to GetJobScheduler.
JobScheduler* g_Scheduler = nullptr;
bool g_SchedulerSet = false;
// Only the pointer is kept, and it is read at each query. The pointed-to value must therefore
// outlive its use here, and a change to it takes effect at once.
const float* g_FixedFrameDelta = nullptr;

// A rotation whose forward axis is `forward` and whose up axis follows `up`, at `position`;
// the identity rotation when the direction is too short or the axes degenerate.
Matrix4x4f LookMatrix(const Vector3f& position, const Vector3f& forward, const Vector3f& up)
{
    Matrix4x4f m = Matrix4x4f::Identity();
    const float length = Magnitude(forward);
    if (length >= 1e-5f)
    {
        const Vector3f z = forward * (1.0f / length);
        Vector3f x = Cross(up, z);
        const float xLength = Magnitude(x);
        if (xLength >= 1e-5f)
        {
            // Only x needs scaling here: z already has unit length and is perpendicular to x, so
            // their cross product is a unit vector too. An up vector parallel to the forward one
            // gives a zero cross product and falls through to the identity rotation.
            x = x * (1.0f / xLength);
            m.SetAxesAndPosition(position, x, Cross(z, x), z);
            return m;
        }
    }
    m.SetPosition(position);
    return m;
}
} // namespace

void SetParticleJobScheduler(JobScheduler* scheduler)
{
    g_Scheduler = scheduler;
    g_SchedulerSet = scheduler != nullptr;
}

JobScheduler* GetParticleJobScheduler()
{
    return g_SchedulerSet ? g_Scheduler : GetJobScheduler();
}

void SetParticleFixedFrameDelta(const float* delta)
{
    g_FixedFrameDelta = delta;
}

float GetParticleFrameDelta()
{
    if (g_FixedFrameDelta)
        return *g_FixedFrameDelta;
    const TimeManager* time = GetTimeManager();
    return time ? time->GetDeltaTime() : 0.0f;
}

float ParticleSystem::ChooseStep(float scaled, bool fixedStep)
{
    if (fixedStep)
    {
        const TimeManager* time = GetTimeManager();
        return time ? time->GetFixedDeltaTime() : 0.02f;
    }
    if (scaled > kMaxStep)
    {
        // The frame is cut into equal parts instead of full steps and a short rest, so little or
        // nothing stays accumulated. A frame of 0.1 s gives ceil(3.33) = 4 steps of 0.025 s.
        const float n = std::ceil(scaled / kMaxStep);
        return scaled / n;
    }
    return scaled;
}

// ---------------------------------------------------------------------------
// The two halves of the frame

void ParticleSystem::BeginUpdateAll()
{
    BeginUpdateAll(GetParticleFrameDelta());
}

void ParticleSystem::EndUpdateAll()
{
    EndUpdateAll(GetParticleFrameDelta());
}

void ParticleSystem::SyncJobs()
{
    // Every script call on a system comes here: without a pending update there is
    // nothing to wait for and no frame delta to look up.
    if (!GetActiveParticleSystemList().updatePending)
        return;
    SyncJobs(GetParticleFrameDelta());
}

void ParticleSystem::BeginUpdateAll(float frameDelta)
{
    // The negated comparison also turns away a delta that is not a number.
    if (!(frameDelta >= kMinFrameDelta))
        return;
    ActiveParticleSystemList& list = GetActiveParticleSystemList();
    DynamicArray<ParticleSystem*>& systems = list.systems;
    for (uint32_t i = 0; i < systems.Size();)
    {
        ParticleSystem* system = systems[i];
        // Preparation runs on the main thread, before any job starts, because it reads transforms
        // and renderers. The index moves on only after a system that stays; after a removal
        // another system may stand at the same index.
        if (system->HasActiveGameObject())
        {
            system->m_State.threadedUpdate = true;
            system->PrepareUpdate(frameDelta);
            ++i;
        }
        else
            system->RemoveFromActiveList();
    }
    list.updatePending = true;
    // The shares depend on particle counts, so they are handed out after PrepareUpdate has merged
    // the staged particles.
    ShareRaycastBudget();

    int budgetCount = 0;
    // The groups are reserved for an exact number of jobs. The test here and the one that picks
    // the group below must therefore agree for each system.
    for (ParticleSystem* system : systems)
        budgetCount += system->m_RaycastBudget > 0 ? 1 : 0;
    JobScheduler* scheduler = GetParticleJobScheduler();
    // The collision module's batched rays may run on workers: the world is brought up to
    // date here, so that they only read it.
    if (scheduler && !systems.Empty())
        if (IRaycast* raycaster = GetIRaycast())
            raycaster->PrepareForWorkerBatches();
    list.budgetGroup = scheduler ? scheduler->ReserveGroup(budgetCount) : -1;
    list.plainGroup = scheduler ? scheduler->ReserveGroup(static_cast<int>(systems.Size()) - budgetCount) : -1;
    for (ParticleSystem* system : systems)
    {
        // A job receives nothing but the system pointer, so the delta travels in the system and
        // UpdateJob reads it back.
        system->m_FrameDeltaTime = frameDelta;
        const int group = system->m_RaycastBudget >= 1 ? list.budgetGroup : list.plainGroup;
        // Without a group the job runs here.
        if (group < 0 || !scheduler->AddJob(group, &UpdateJob, system))
            UpdateJob(system);
    }
    // Systems that may cast rays are waited for before this half of the frame ends. The plain
    // group may keep running until SyncJobs, so until then particle data must not be touched from
    // the main thread.
    if (list.budgetGroup >= 0)
        scheduler->CompleteGroup(list.budgetGroup);
    list.budgetGroup = -1;
}

void ParticleSystem::SyncJobs(float frameDelta)
{
    ActiveParticleSystemList& list = GetActiveParticleSystemList();
    if (!list.updatePending)
        return;
    // The jobs write the particle storages and the run state, so they have to be complete before
    // FinishUpdate reads or merges them.
    if (list.plainGroup >= 0)
    {
        if (JobScheduler* scheduler = GetParticleJobScheduler())
            scheduler->CompleteGroup(list.plainGroup);
        list.plainGroup = -1;
    }
    if (!(frameDelta >= kMinFrameDelta))
        return;
    // Sub-emissions start resting children, which join the list meanwhile: the systems
    // listed when the frame began are finished, by index.
    const uint32_t listed = list.systems.Size();
    for (uint32_t i = 0; i < listed && i < list.systems.Size(); ++i)
        list.systems[i]->FinishUpdate();
    list.updatePending = false;
}

void ParticleSystem::EndUpdateAll(float frameDelta)
{
    // After this call the workers are done, and the rest of the function can use the particles
    // freely.
    SyncJobs(frameDelta);
    DynamicArray<ParticleSystem*>& systems = GetActiveParticleSystemList().systems;
    // The size is read again on each pass because the list may change while messages are
    // delivered. The buffers are swapped first, so that delivery works on the collisions just
    // gathered.
    for (uint32_t i = 0; i < systems.Size(); ++i)
    {
        ParticleSystem* system = systems[i];
        if (system->m_CollisionModule->collisionMessages && system->HasActiveGameObject())
        {
            system->m_Particles.SwapCollisionBuffers();
            system->DeliverCollisionMessages();
        }
    }
    for (uint32_t i = 0; i < systems.Size();)
    {
        ParticleSystem* system = systems[i];
        ParticleSystemRunState& state = system->m_State;
        // Emission has ended and the last particle is gone. This is also how children started by
        // StartPlayingForSubEmission leave the list again, as they play with their own emission
        // stopped.
        if (system->GetParticleCount() == 0 && state.playing && state.stopEmitting)
        {
            state.playing = false;
            system->RemoveFromActiveList();
        }
        else
            ++i;
    }
}

int ParticleSystem::UpdateJob(void* data)
{
    auto* system = static_cast<ParticleSystem*>(data);
    system->Update(system->m_FrameDeltaTime, false, false, system->m_RaycastBudget);
    return 0;
}

void ParticleSystem::PrepareUpdate(float deltaTime)
{
    // The old position has to be read before the matrix is replaced below, or the emitter's
    // velocity would come out as zero.
    const Vector3f previous = m_State.localToWorld.GetPosition();
    if (Transform* transform = GetGameObject().GetTransformComponent())
    {
        m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        Matrix4x4f::InvertAffine(m_State.localToWorld, m_State.worldToLocal);
        m_State.emitterScale = transform->GetLossyScale();
    }
    if (m_State.playing && deltaTime > kMinFrameDelta)
    {
        // Particles in local space already follow the transform, so they get no emitter velocity.
        // In world space, a move of 0.5 units in a frame of 0.02 s gives 25 units per second.
        if (m_Settings.moveWithTransform)
            m_State.emitterVelocity = Vector3f(0, 0, 0);
        else
            m_State.emitterVelocity = (m_State.localToWorld.GetPosition() - previous) * (1.0f / deltaTime);
    }
    MergeStagedParticles();
    if (m_RotationModule->enabled || m_RotationBySpeedModule->enabled)
    {
        // Both storages get the same optional arrays, because staged particles are later copied
        // into the main storage with them. The same holds for the extra floats of the birth
        // sub-emitters.
        m_Particles.EnableRotationalSpeed();
        m_StagingParticles.EnableRotationalSpeed();
    }
    // Mesh particles turn about their axes: the renderer's systems keep them.
    ParticleSystemRenderer* renderer = FindParticleSystemRenderer(*this);
    // The renderer's settings are copied here so that ComputeBounds, which may run on a worker,
    // does not have to look the renderer up.
    m_RendererSettings.present = renderer != nullptr;
    if (renderer)
    {
        if (renderer->GetRenderMode() == kParticleRenderMesh)
            ParticleSystemRenderer::EnableRotationAxesInHierarchy(*this, true);
        m_RendererSettings.renderMode = renderer->GetRenderMode();
        m_RendererSettings.velocityScale = renderer->GetVelocityScale();
        m_RendererSettings.lengthScale = renderer->GetLengthScale();
    }
    if (m_SubModule->enabled)
    {
        const int births = m_SubModule->CountSubEmitters(SubModule::kBirth);
        if (births > 0)
        {
            m_Particles.SetExtraFloatCount(static_cast<uint32_t>(births));
            m_StagingParticles.SetExtraFloatCount(static_cast<uint32_t>(births));
        }
    }
    const int snapshots = BuildSubEmitterSnapshots();
    m_DeferredSubEmissions.clear();
    m_DeferredCapacity = 0;
    if (m_State.threadedUpdate && snapshots > 0)
    {
        const uint64_t events = EstimateParticleEvents(deltaTime, false);
        // The room for deferred requests is reserved before the jobs start, one for each snapshot
        // and estimated event. With 3 snapshots and 500 events the product of 1500 is cut to 1024.
        // An update run directly leaves the capacity at 0.
        m_DeferredCapacity = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(snapshots) * events, 1024));
        m_DeferredSubEmissions.reserve(m_DeferredCapacity);
    }
    if (m_CollisionModule->enabled)
        m_CollisionModule->PreparePlanes(m_Settings, m_State);
    if (m_ExternalForcesModule->enabled)
        m_ExternalForcesModule->PrepareZones();
}

void ParticleSystem::FinishUpdate()
{
    // This half releases what PrepareUpdate built. The flush must come before the requests are
    // cleared, and the bounds come last so that they follow the merge.
    if (!m_DeferredSubEmissions.empty())
        FlushDeferredSubEmissions();
    for (std::vector<SubEmitterSnapshot>& snapshots : m_SubEmitters)
        snapshots.clear();
    m_DeferredSubEmissions.clear();
    m_DeferredCapacity = 0;
    m_ExternalForcesModule->ReleaseZones();
    CollisionModule::FreePlanes(m_State);
    MergeStagedParticles();
    UpdateRendererBounds();
}

void ParticleSystem::UpdateRendererBounds()
{
    ParticleSystemRenderer* renderer = FindParticleSystemRenderer(*this);
    if (!renderer)
        return;
    const float inf = std::numeric_limits<float>::infinity();
    // The box starts inverted, with its minimum above its maximum, so the first bounds folded in
    // replace both corners. AABB takes a centre and half the size: corners at 2 and 6 become 4 and
    // 2.
    MinMaxBox box{Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)};
    ParticleSystemRenderer::AccumulateHierarchyBounds(*this, box, true);
    renderer->SetLocalBounds(AABB((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f));
}

void ParticleSystem::MergeStagedParticles()
{
    const uint32_t staged = m_StagingParticles.GetParticleCount();
    if (staged == 0)
        return;
    const uint32_t old = m_Particles.GetParticleCount();
    // Both storages are held to the per-system limit, and so is their sum: staged
    // particles beyond it, or beyond the budget's room, are dropped.
    const uint64_t merged = static_cast<uint64_t>(old) + staged;
    // The limit is never taken below the present count, so a merge does not ask to shrink the main
    // storage. With 900 particles, 200 staged and room for 1000, reached is 1000, the staging
    // storage is cut to 100 and those are copied in from index 900.
    const uint32_t reached = m_Particles.ResizeWithinBudget(
        static_cast<uint32_t>(std::min<uint64_t>(merged, std::max<uint64_t>(old, kMaxParticlesPerSystem))));
    if (reached > old)
    {
        m_StagingParticles.Resize(reached - old);
        m_Particles.CopyFrom(m_StagingParticles, old, m_Particles.usesAxisOfRotation, m_Particles.extraFloatCount > 0);
    }
    // The staging storage is emptied even when nothing fitted; otherwise the same particles would
    // be offered again at the next merge.
    m_StagingParticles.Resize(0);
}

// ---------------------------------------------------------------------------
// One system's frame

void ParticleSystem::Update(float deltaTime, bool fixedStep, bool fastForward, int raycastBudget)
{
    m_State.raycastBudgetThisFrame = static_cast<uint32_t>(std::max(raycastBudget, 0));
    const float scaled = std::max(0.0f, m_Settings.speed) * deltaTime;
    const float step = ChooseStep(scaled, fixedStep);
    if (!(step >= kMinStep))
        return;
    if (m_State.playing)
    {
        // What the last frame left below one step is still in the sum, so no time is lost between
        // frames.
        m_State.accumulatedTime += scaled;
        // Emission over distance: once per frame, before the steps; a stopping system emits nothing.
        if (m_EmissionModule.type == EmissionModule::kRateOverDistance && m_EmissionModule.enabled &&
            !m_State.stopEmitting)
        {
            // This emission covers the whole frame in one go, so it needs the clock value the
            // steps will reach: wrapped for a looping system, held at the duration otherwise.
            float end = m_State.time + m_State.accumulatedTime;
            if (m_Settings.looping)
                end = std::fmod(end, m_Settings.lengthInSec);
            else
                end = std::min(end, m_Settings.lengthInSec);
            uint32_t total = 0, spaced = 0;
            m_EmissionModule.CalculateEmission(m_State.emissionInterval, m_State.emissionRemainder, total, spaced,
                                               m_State.emitterVelocity, m_State.time, end, scaled,
                                               m_Settings.lengthInSec);
            Emit(m_Particles, end, scaled, total, spaced, 0.0f);
        }
        StepLoop(m_Particles, step, fastForward);
        // The replay has to follow the last step, because each record's age is measured against
        // the final reading of the pending clock.
        if (fastForward)
            ReplayPendingEmissions(m_Particles);
    }
    ComputeBounds();
}

void ParticleSystem::AdvanceTime(float step)
{
    m_State.time += step;
    // A deferred request is carried out only after the steps are over. Its age grows meanwhile,
    // and EmitFromRequest uses it to bring the new particles up to date.
    for (SubEmissionRequest& request : m_DeferredSubEmissions)
        request.age += step;
    if (m_Settings.looping)
    {
        // One subtraction is enough as long as a step is shorter than the duration. A clock of
        // 4.99 plus 0.02 with a duration of 5 wraps to 0.01 and adds a loop, which OnBecameVisible
        // later needs to rebuild the total time.
        if (m_State.time > m_Settings.lengthInSec)
        {
            m_State.time -= m_Settings.lengthInSec;
            ++m_State.loopCount;
        }
    }
    else
        m_State.time = std::min(m_State.time, m_Settings.lengthInSec);
}

void ParticleSystem::StepLoop(ParticleStorage& particles, float step, bool fastForward)
{
    ParticleSystemRunState& state = m_State;
    if (state.delayLeft > 0.0f)
    {
        // The old sum is saved because both values are reduced by each other. With 0.2 s
        // accumulated and a delay of 0.5, nothing is left to step and 0.3 s of delay remains.
        const float accumulated = state.accumulatedTime;
        state.accumulatedTime = std::max(0.0f, state.accumulatedTime - state.delayLeft);
        state.delayLeft = std::max(0.0f, state.delayLeft - accumulated);
    }
    if (state.accumulatedTime < step)
        return;
    // Every accumulated second is stepped, however long the span (Simulate, prewarm and
    // culled systems catch up here). Only time that taking a step cannot count down (an
    // infinite span, or one so large that a step is below its float precision) is dropped:
    // it would loop forever.
    if (!(state.accumulatedTime - step < state.accumulatedTime))
    {
        state.accumulatedTime = 0.0f;
        return;
    }
    const int64_t steps = static_cast<int64_t>(state.accumulatedTime / step);
    for (int64_t k = 0; state.accumulatedTime >= step; ++k)
    {
        const float t0 = state.time;
        AdvanceTime(step);
        const float t1 = state.time;
        // The flag is set before the emission below, so the step that reaches the end of the
        // duration emits nothing.
        if (!m_Settings.looping && t1 >= m_Settings.lengthInSec)
        {
            state.stopped = true;
            state.stopEmitting = true;
        }
        // The number of steps still to come tells Emit how far the emitter was from its position
        // at the frame's end. Four steps give 3, 2, 1 and 0. Rounding can allow one more pass than
        // was computed, hence the clamp to zero where it is used.
        const float remaining = static_cast<float>(steps - 1 - k);
        // A fast-forward moves no particles; it only runs the clock against which emissions are
        // recorded. Otherwise the existing particles are stepped before the emission, as EmitRange
        // advances each new one by its own part of this step and a full step on top would age it
        // twice.
        if (fastForward)
            m_PendingClock += step;
        else
            UpdateRange(particles, 0, step);
        if (m_EmissionModule.type != EmissionModule::kRateOverDistance && !state.stopEmitting &&
            m_EmissionModule.enabled)
        {
            uint32_t total = 0, spaced = 0;
            m_EmissionModule.CalculateEmission(state.emissionInterval, state.emissionRemainder, total, spaced,
                                               state.emitterVelocity, t0, t1, step, m_Settings.lengthInSec);
            if (fastForward)
                RecordPendingEmission(t1, step, total, spaced);
            else
                Emit(particles, t1, step, total, spaced, std::max(remaining, 0.0f));
        }
        state.accumulatedTime -= step;
        MergeStagedParticles();
        // Wind zones are found by the bounds, which the next step needs current.
        if (!fastForward && m_ExternalForcesModule->enabled && state.accumulatedTime >= step)
            ComputeBounds();
    }
}

void ParticleSystem::UpdateRange(ParticleStorage& particles, uint32_t from, float dt)
{
    // The start index lets EmitFromRequest step only the particles it has just added, leaving
    // older ones in the same storage alone.
    uint32_t end = particles.GetParticleCount();
    if (from >= end)
        return;
    UpdateModules(particles, from, end, dt);
    float* lifetimes = particles.lifetimes.Data();
    for (uint32_t i = from; i < end;)
    {
        lifetimes[i] -= dt;
        // A killed particle's place may hold another one afterwards, so the index stays and the
        // end shrinks instead. A lifetime of exactly zero survives this step.
        if (lifetimes[i] < 0.0f)
            KillParticle(particles, i, end);
        else
            ++i;
    }
    particles.Resize(end);
    // The data pointers are taken only after the resize, since a storage may move its arrays when
    // its size changes.
    Vector3f* positions = particles.positions.Data();
    const Vector3f* velocities = particles.velocities.Data();
    const Vector3f* animated = particles.animatedVelocities.Data();
    for (uint32_t i = from; i < end; ++i)
        positions[i] += (velocities[i] + animated[i]) * dt;
    if (particles.usesRotationalSpeed)
    {
        float* rotations = particles.rotations.Data();
        const float* speeds = particles.rotationalSpeeds.Data();
        for (uint32_t i = from; i < end; ++i)
            rotations[i] += speeds[i] * dt;
    }
    // Birth sub-emitters and collisions come after the movement, so they work with the positions
    // at the end of the step.
    if (m_SubModule->enabled)
        UpdateBirth(particles, from, end, dt);
    if (m_CollisionModule->enabled)
        m_CollisionModule->Update(*this, particles, from, dt);
}

void ParticleSystem::UpdateModules(ParticleStorage& particles, uint32_t from, uint32_t to, float dt)
{
    // The order matters: the speed clamp runs after velocity and forces so that it limits their
    // result, and rotation by speed comes last so that it sees the clamped speed. EmitRange uses
    // the same sequence for a single particle.
    m_InitialModule.Update(m_Settings, m_State, particles, from, to, dt);
    if (m_RotationModule->enabled)
        m_RotationModule->Update(particles, from, to);
    if (m_VelocityModule->enabled)
        m_VelocityModule->Update(m_Settings, m_State, particles, from, to);
    if (m_ForceModule->enabled)
        m_ForceModule->Update(m_Settings, m_State, particles, from, to, dt);
    if (m_ExternalForcesModule->enabled)
        m_ExternalForcesModule->Update(m_Settings, m_State, particles, from, to, dt);
    if (m_ClampVelocityModule->enabled)
        m_ClampVelocityModule->Update(m_Settings, m_State, particles, from, to);
    if (m_RotationBySpeedModule->enabled)
        m_RotationBySpeedModule->Update(particles, from, to);
}

void ParticleSystem::ComputeRenderValues(const ParticleStorage& particles, ParticleRenderData& values, uint32_t from,
                                         uint32_t to)
{
    to = std::min(to, std::min(values.capacity, particles.GetParticleCount()));
    if (from >= to)
        return;
    // The stored start colours and sizes are copied first, and the modules change only the copies.
    // The simulation keeps its base values, and drawing the same particles again does not apply a
    // curve twice. The by-speed modules work on what the plain ones left.
    std::memcpy(values.colors + from, particles.colors.Data() + from, sizeof(ColorRGBA32) * (to - from));
    std::memcpy(values.sizes + from, particles.sizes.Data() + from, sizeof(float) * (to - from));
    if (m_ColorModule->enabled)
        m_ColorModule->Update(particles, values.colors, from, to);
    if (m_ColorBySpeedModule->enabled)
        m_ColorBySpeedModule->Update(particles, values.colors, from, to);
    if (m_SizeModule->enabled)
        m_SizeModule->Update(particles, values.sizes, from, to);
    if (m_SizeBySpeedModule->enabled)
        m_SizeBySpeedModule->Update(particles, values.sizes, from, to);
    if (m_UVModule->enabled)
    {
        // The frame array is created by the first system that needs it. Entries before this range
        // belong to particles already handled without sheet animation, so they are set to frame 0.
        if (!values.sheetFrames)
        {
            values.sheetFrames = static_cast<float*>(
                AllocateWithLabel(sizeof(float) * values.capacity, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
            std::fill(values.sheetFrames, values.sheetFrames + from, 0.0f);
        }
        std::fill(values.sheetFrames + from, values.sheetFrames + to, 0.0f);
        m_UVModule->Update(particles, values.sheetFrames, from, to);
    }
    else if (values.sheetFrames)
        std::fill(values.sheetFrames + from, values.sheetFrames + to, 0.0f);
}

void ParticleSystem::ComputeBounds()
{
    ParticleSystemRunState& state = m_State;
    const uint32_t count = m_Particles.GetParticleCount();
    if (count == 0)
    {
        state.boundsMin = state.boundsMax = Vector3f(0, 0, 0);
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    const Vector3f* positions = m_Particles.positions.Data();
    // A system that may be culled keeps the box its settings allow, so that it can be
    // tested for visibility while it has no particles to measure.
    const bool stretched = m_RendererSettings.present && m_RendererSettings.renderMode == kParticleRenderStretch;
    const bool estimate = !stretched && state.cullingSupported && !state.cullingBlocked;
    if (estimate)
        EstimateBounds(lo, hi);
    for (uint32_t i = 0; !estimate && i < count; ++i)
    {
        const Vector3f& p = positions[i];
        lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // Stretched particles reach back along their velocity.
    if (!estimate && stretched)
    {
        const Vector3f* velocities = m_Particles.velocities.Data();
        const Vector3f* animated = m_Particles.animatedVelocities.Data();
        const float* sizes = m_Particles.sizes.Data();
        for (uint32_t i = 0; i < count; ++i)
        {
            const float s2 = SqrMagnitude(velocities[i] + animated[i]);
            // Nearly resting particles have no usable direction, and the root below would be a
            // divisor close to zero.
            if (!(s2 > 1e-5f))
                continue;
            // With a velocity scale of 0, a length scale of 2, a size of 0.5 and a speed of 2, the
            // factor is 0.5 and the tail lies 1 unit behind, which is the length scale times the
            // size.
            const Vector3f tail =
                positions[i] - velocities[i] * (m_RendererSettings.velocityScale +
                                                m_RendererSettings.lengthScale * sizes[i] / std::sqrt(s2));
            lo = Vector3f(std::min(lo.x, tail.x), std::min(lo.y, tail.y), std::min(lo.z, tail.z));
            hi = Vector3f(std::max(hi.x, tail.x), std::max(hi.y, tail.y), std::max(hi.z, tail.z));
        }
    }
    // The margin uses the largest size that the settings allow, not the sizes present. A start
    // size of up to 2 gives 1.42, and a size curve that peaks at 1.5 raises it to 2.13.
    float margin = 0.71f * m_InitialModule.startSize.GetRange().second;
    if (m_SizeModule->enabled)
        margin *= m_SizeModule->curve.GetRange().second;
    if (m_SizeBySpeedModule->enabled)
        margin *= m_SizeBySpeedModule->curve.GetRange().second;
    margin = std::max(margin, state.sizeMargin);
    const Vector3f grow(margin, margin, margin);
    state.boundsMin = lo - grow;
    state.boundsMax = hi + grow;
}

// ---------------------------------------------------------------------------
// Emission

void ParticleSystem::Emit(ParticleStorage& particles, float endTime, float step, uint32_t count, uint32_t rateCount,
                          float remainingSteps)
{
    if (count == 0)
        return;
    const uint32_t old = particles.GetParticleCount();
    const uint32_t wanted = CapParticleCount(static_cast<uint64_t>(old) + count, m_InitialModule.maxNumParticles);
    // Emission beyond the budget's room, or an allocation refused, is dropped.
    const uint32_t reached = particles.ResizeWithinBudget(wanted);
    // The limit may have been lowered below the present count. Reached is then smaller than old,
    // first equals the new end, and EmitRange finds nothing to start.
    const uint32_t first = std::min(reached, old);
    const Matrix4x4f matrix = m_Settings.moveWithTransform ? Matrix4x4f::Identity() : m_State.localToWorld;
    EmitRange(m_State.emissionInterval, m_State.emissionRemainder, m_State.emitterVelocity, matrix, particles, first,
              step, endTime, rateCount, remainingSteps);
}

void ParticleSystem::EmitRange(float interval, float remainder, const Vector3f& emitterVelocity,
                               const Matrix4x4f& matrix, ParticleStorage& particles, uint32_t first, float step,
                               float endTime, uint32_t rateCount, float remainingSteps)
{
    uint32_t end = particles.GetParticleCount();
    if (first >= end)
        return;
    // The order is fixed: the particles are initialised, the shape places and aims them, and only
    // then is the direction in the velocity array scaled by the start speed. The inherited
    // velocity is added after the scaling so that the start speed does not multiply it.
    m_InitialModule.StartParticles(m_Settings, particles, matrix, first, endTime);
    if (m_ShapeModule.enabled)
        m_ShapeModule.Emit(m_State, particles, matrix, first);
    const float tn = endTime / m_Settings.lengthInSec;
    const Vector3f inherited = emitterVelocity * m_InitialModule.inheritVelocity;
    for (uint32_t i = first; i < end; ++i)
    {
        const float r = RandomFloatForSeed(particles.randomSeeds[i], InitialModule::kStartSpeedSeedOffset);
        const float speed = m_InitialModule.startSpeed.Evaluate(tn, r);
        particles.velocities[i] = particles.velocities[i] * speed + inherited;
    }
    for (uint32_t i = first; i < end;)
    {
        const uint32_t k = i - first;
        float frac = 0.0f;
        if (k < rateCount)
        {
            // Particles emitted by rate are spread over the step, and the fraction is how much of
            // it they have already lived. With an interval of 0.25 and a remainder of 0.5, k = 0
            // gives 0.125 and k = 3 gives 0.875. Those past rateCount keep 0 and are born at the
            // step's end.
            frac = std::min(1.0f, (static_cast<float>(k) + remainder) * interval);
            if (frac < 0.0f)
                frac = 0.0f;
        }
        const float dt = frac * step;
        UpdateModules(particles, i, i + 1, dt);
        // The new particle is moved back to where the emitter was at its birth. At a velocity of
        // 10, a fraction of 0.5, 3 steps to come and a step of 0.02, that is 0.7 units.
        particles.positions[i] -= emitterVelocity * ((frac + remainingSteps) * step);
        particles.lifetimes[i] -= dt;
        if (particles.lifetimes[i] < 0.0f)
        {
            // Another particle may now stand at this index, so it is handled next with the same k
            // and gets the fraction of the one that died.
            KillParticle(particles, i, end);
            continue;
        }
        particles.positions[i] += (particles.velocities[i] + particles.animatedVelocities[i]) * dt;
        if (particles.usesRotationalSpeed)
            particles.rotations[i] += particles.rotationalSpeeds[i] * dt;
        // A particle born inside the step emits from its birth sub-emitters for the part
        // of the step it has lived.
        if (m_SubModule->enabled)
            UpdateBirth(particles, i, i + 1, dt);
        ++i;
    }
    particles.Resize(end);
}

void ParticleSystem::StartPlayingForSubEmission()
{
    // The child plays so that its particles are stepped, while its own emission stays off.
    // EndUpdateAll takes it off the list once it is empty.
    if (!HasActiveGameObject())
        return;
    m_State.playing = true;
    m_State.stopEmitting = true;
    AddToActiveList();
}

void ParticleSystem::EmitFromRequest(const SubEmissionRequest& request, bool toStaging)
{
    if (request.count < 1)
        return;
    Vector3f velocity = request.velocity;
    const float speed = Magnitude(velocity);
    const Vector3f d = speed > 1e-5f ? velocity * (1.0f / speed) : Vector3f(0, 0, 0);
    const float t = std::fabs(Dot(d, Vector3f(0, 0, 1)));
    // The up axis leans away from the direction of travel, so LookMatrix does not meet parallel
    // vectors: a particle moving along z gets y as up, one moving across z gets z. A resting
    // parent has a zero direction and ends with the identity rotation.
    const Vector3f up = Vector3f(0, 0, 1) * (1.0f - t) + Vector3f(0, 1, 0) * t;
    Matrix4x4f matrix = LookMatrix(request.position, d, up);
    if (m_Settings.moveWithTransform)
    {
        // The request is given in world space. A system in local space needs both the frame and
        // the velocity converted; the velocity is a direction and takes no translation.
        Matrix4x4f local;
        MultiplyAffineMatrices(m_State.worldToLocal, matrix, local);
        matrix = local;
        velocity = m_State.worldToLocal.MultiplyVector3(velocity);
    }
    float endTime = request.time;
    if (m_Settings.looping)
        endTime = std::fmod(endTime, m_Settings.lengthInSec);
    // Particles put into staging become part of the system at its next MergeStagedParticles, which
    // leaves the main storage untouched until then.
    ParticleStorage& target = toStaging ? m_StagingParticles : m_Particles;
    const uint32_t old = target.GetParticleCount();
    const uint32_t wanted =
        CapParticleCount(static_cast<uint64_t>(old) + request.count, m_InitialModule.maxNumParticles);
    const uint32_t reached = target.ResizeWithinBudget(wanted);
    // Nothing could be added: the request is dropped.
    if (reached == old && wanted > old)
        return;
    const uint32_t first = std::min(reached, old);
    EmitRange(request.emissionInterval, request.emissionRemainder, velocity, matrix, target, first, request.step,
              endTime, request.rateCount, 0.0f);
    // The target was empty before this request, so the system may be at rest and has to be listed
    // for its new particles to be updated.
    if (first == 0)
        StartPlayingForSubEmission();
    const TimeManager* time = GetTimeManager();
    const float fixedStep = time ? time->GetFixedDeltaTime() : 0.0f;
    // The new particles catch up with the time that passed since the request was made, in whole
    // fixed steps. An age of 0.05 with a step of 0.02 takes two steps and drops the last 0.01. The
    // test above keeps a zero step from looping forever.
    if (fixedStep > 1e-4f)
        for (float age = request.age; fixedStep <= age; age -= fixedStep)
            UpdateRange(target, first, fixedStep);
}

// ---------------------------------------------------------------------------
// Raycast budget

void ParticleSystem::ShareRaycastBudget()
{
    DynamicArray<ParticleSystem*>& systems = GetActiveParticleSystemList().systems;
    std::vector<uint8_t> sharing(systems.Size(), 0);
    int sharingCount = 0;
    for (uint32_t i = 0; i < systems.Size(); ++i)
    {
        ParticleSystem& system = *systems[i];
        const CollisionModule& collision = *system.m_CollisionModule;
        const int quality = collision.quality;
        if (quality != system.m_CachedCollisionQuality)
        {
            // With quality 2 the countdown runs 4, 3, 2, 1, 0 and rays are granted only at 0, so
            // the system takes part in one frame out of five. At the other qualities it stays 0
            // and the system takes part in each frame. A change of quality restarts the countdown.
            system.m_RaycastBudgetPeriod = system.m_RaycastBudgetCountdown = quality == 2 ? 4 : 0;
            system.m_CachedCollisionQuality = quality;
        }
        system.m_RaycastBudget = 0;
        const bool takesPart = system.HasActiveGameObject() && collision.enabled &&
                               collision.type == CollisionModule::kWorld && system.m_RaycastBudgetCountdown == 0;
        if (!takesPart)
            continue;
        // At this quality a system may cast one ray for each particle, and these rays are not
        // taken from the shared total.
        if (quality <= 0)
            system.m_RaycastBudget = static_cast<int>(std::min<uint32_t>(system.GetParticleCount(), INT32_MAX));
        else
        {
            sharing[i] = 1;
            ++sharingCount;
        }
    }
    if (sharingCount > 0)
    {
        const QualitySettings* quality = GetQualitySettings();
        int total = quality ? quality->GetCurrent().particleRaycastBudget : 0;
        // The total is split in two passes. With 100 rays for systems of 10, 50 and 60 particles,
        // the share is 33 and the first pass gives 10, 33 and 33, leaving 24.
        const int share = std::max(0, total / sharingCount);
        for (uint32_t i = 0; i < systems.Size(); ++i)
        {
            if (!sharing[i])
                continue;
            ParticleSystem& system = *systems[i];
            system.m_RaycastBudget = static_cast<int>(std::min<uint32_t>(system.GetParticleCount(), share));
            total = std::max(0, total - system.m_RaycastBudget);
        }
        for (uint32_t i = 0; i < systems.Size(); ++i)
        {
            if (!sharing[i])
                continue;
            ParticleSystem& system = *systems[i];
            // The second pass hands the rest out in list order, up to one ray for each particle.
            // In the same example the second system gets 17 more and reaches 50, and the third
            // gets the last 7 and reaches 40.
            const int room = static_cast<int>(std::min<uint32_t>(system.GetParticleCount(), INT32_MAX)) -
                             system.m_RaycastBudget;
            const int extra = std::min(room, total);
            system.m_RaycastBudget += extra;
            total -= extra;
        }
    }
    for (ParticleSystem* system : systems)
    {
        // The countdowns move only after the shares are settled, so a system that took part in
        // this frame starts its next wait here. With a period of 0 the countdown simply stays at
        // 0.
        if (system->m_RaycastBudgetCountdown == 0)
            system->m_RaycastBudgetCountdown = system->m_RaycastBudgetPeriod;
        else
            --system->m_RaycastBudgetCountdown;
    }
}
