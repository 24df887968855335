// Simulating a particle system ahead on the main thread: Simulate and prewarm, the
// fast-forward that records emissions and rebuilds the particles from them, and the
// culled state of systems whose renderer nobody sees.
#include "runtime/core/files/Log.h"
#include "runtime/core/math/Random.h"
#include "runtime/objects/GameObject.h"
#include "runtime/particles/ParticleBudget.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/particles/ParticleSystemRenderer.h"
#include "runtime/player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The fallback of 0.02 s equals the one in ChooseStep. The two must agree, because
// ComputeFastForward counts emission in windows of this length and SimulateDirect then walks the
// rest in fixed steps of the same length.
float FixedStep()
{
    const TimeManager* time = GetTimeManager();
    return time ? time->GetFixedDeltaTime() : 0.02f;
}

double CurrentTime()
{
    const TimeManager* time = GetTimeManager();
    return time ? time->GetCurTime() : 0.0;
}
} // namespace

void ParticleSystem::Prewarm()
{
    // A time of zero with a restart is enough here: with prewarm set, ComputeFastForward accepts a
    // start before zero and wraps it into a cycle, so one oldest-particle lifetime is still
    // simulated.
    if (m_Settings.looping && m_Settings.prewarm)
        Simulate(0.0f, true);
}

void ParticleSystem::Simulate(float time, bool restart)
{
    if (!restart)
    {
        // Continuing keeps the particles and the clock as they are. Playing has to be set because
        // Update takes steps only for a playing system; it is cleared again below.
        m_State.playing = true;
        SimulateDirect(time, true, false, 0);
    }
    else
    {
        m_InitialModule.ResetSeed(m_Settings);
        m_ShapeModule.ResetSeed(m_Settings);
        m_State.stopped = true;
        m_State.stopEmitting = true;
        Clear(true);
        Play(false);
        // The start delay is paid out of the requested time before the fast-forward sees it. With
        // a delay of 2 and a time of 5, no delay is left and 3 seconds are simulated; with a time
        // of 1, one second of delay remains and the time becomes 0.
        if (m_State.delayLeft > 0.0f)
        {
            const float delay = m_State.delayLeft;
            m_State.delayLeft = std::max(0.0f, delay - time);
            time = std::max(0.0f, time - delay);
        }
        float simulationTime = 0.0f;
        // False means that nothing would be left to show, or that the span is too large for float
        // steps. Either way the system ends up stopped and empty.
        if (!ComputeFastForward(time, simulationTime))
        {
            m_State.stopped = true;
            m_State.stopEmitting = true;
            Clear(true);
            return;
        }
        SimulateDirect(simulationTime, true, CanSimulateCulled(), 0);
    }
    // The system is left paused at the simulated moment and off the active list, so the frame
    // update does not advance it. A caller that wants it to run on must call Play afterwards, as
    // OnBecameVisible does.
    m_State.playing = false;
    m_State.stopped = false;
    RemoveFromActiveList();
}

void ParticleSystem::SimulateDirect(float time, bool fixedStep, bool fastForward, int raycastBudget)
{
    // With this flag off, PrepareUpdate reserves no room for deferred sub-emissions. The three
    // calls are the same prepare, update and finish sequence that the frame update spreads over
    // its two halves, here run back to back.
    m_State.threadedUpdate = false;
    PrepareUpdate(time);
    Update(time, fixedStep, fastForward, raycastBudget);
    FinishUpdate();
}

bool ParticleSystem::ComputeFastForward(float t, float& simulationTime)
{
    const float h = FixedStep();
    const float lifetime = m_InitialModule.startLifetime.GetRange().second;
    const float duration = m_Settings.lengthInSec;
    // A system that does not loop has lost its last particle once its duration and the longest
    // lifetime have passed. With a duration of 5 and a lifetime of 3, any time beyond 8 has
    // nothing to show.
    if (!m_Settings.looping && lifetime + duration < t)
        return false;
    float oldest = lifetime;
    if (m_SubModule->enabled)
        oldest = std::max(oldest, MaxSubEmitterLifetime(lifetime));
    // Only the last stretch that can still have living particles is simulated; the time before it
    // is skipped. For t = 10, a step of 0.25, a lifetime of 3 and a duration of 5, r is 0, 3
    // seconds are simulated, start is 7 and the system's clock begins at 2.
    const float r = std::fmod(t, h);
    simulationTime = r + oldest;
    float start = t - oldest - r;
    float sign = 1.0f, span = 0.0f;
    if (!m_Settings.prewarm && start < 0.0f)
    {
        simulationTime = std::min(simulationTime, t);
        start = 0.0f;
    }
    else
    {
        if (!m_Settings.prewarm)
            simulationTime = std::min(simulationTime, t);
        // The span is taken before start is wrapped, as it is the length whose emission is counted
        // below. Prewarming at t = 0 with a lifetime of 3 and a duration of 5 gives start -3 and
        // span 3; start then wraps to 2, and simulating 3 seconds ends exactly at the cycle's end.
        span = std::fabs(start);
        sign = start < 0.0f ? -1.0f : 1.0f;
        // Whole cycles back into the first one (bounded: a duration of at least 0.1 s).
        if (start < 0.0f)
            start += duration * std::ceil(-start / duration);
        while (start < 0.0f)
            start += duration;
    }
    m_State.time = std::fmod(start, duration);
    const float end = start + span;
    if (!(start + h > start) || !(end + h > end))
    {
        ErrorStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely "
                          "a too large value.",
                          this);
        return false;
    }
    float interval = 0.0f, remainder = 0.0f;
    // The remainder is the fraction left of the whole span's count, so every window of it
    // is counted. The precision test above bounds the windows: a span whose end still
    // moves by a step holds at most a few times 2^24 of them.
    if (m_EmissionModule.enabled)
        for (float s = start; s + 1e-4f < end; s += h)
        {
            uint32_t total = 0, spaced = 0;
            m_EmissionModule.CalculateEmission(interval, remainder, total, spaced, Vector3f(0, 0, 0),
                                               std::fmod(s, duration), std::fmod(s + h, duration), h, duration);
        }
    // For a start before zero the count ran over the time up to zero, so the fraction is mirrored.
    // The small addition also keeps the remainder above zero when no window was counted.
    m_State.emissionRemainder = (sign > 0.0f ? remainder : 1.0f - remainder) + 1e-4f;
    return true;
}

float ParticleSystem::MaxSubEmitterLifetime(float lifetime)
{
    // The path begins with this system, so a sub-emitter that refers back to it is skipped.
    DynamicArray<ParticleSystem*> path(kMemDynamicArray);
    path.PushBack(this);
    return MaxSubEmitterLifetime(lifetime, path);
}

float ParticleSystem::MaxSubEmitterLifetime(float lifetime, DynamicArray<ParticleSystem*>& path)
{
    float result = 0.0f;
    ParticleSystem* children[6];
    const int count = m_SubModule->GetAllSubEmitters(children);
    for (int i = 0; i < count; ++i)
    {
        ParticleSystem* child = children[i];
        // A system already on the path would repeat the walk without end.
        if (std::find(path.begin(), path.end(), child) != path.end())
            continue;
        // The lifetime passed down is already the sum along the path, so chains add up while
        // siblings compete by maximum. A lifetime of 2 with a child of 3 and a grandchild of 1
        // gives b = 5 at the child and 6 from the nested call, so the result is 6.
        const float b = lifetime + child->m_InitialModule.startLifetime.GetRange().second;
        path.PushBack(child);
        const float c = child->MaxSubEmitterLifetime(b, path);
        path.PopBack();
        result = std::max({result, b, c});
    }
    return result;
}

bool ParticleSystem::ComputeCullingSupport() const
{
    // Culling needs a state that can be rebuilt from recorded emissions and an age alone, as
    // ReplayPendingEmissions does. The settings refused here are ones that the replay does not
    // reproduce, such as collisions, sub-emitters and external forces, or curves without the
    // segmented form. A new module that acts during a step needs a decision here as well.
    if (!m_Settings.moveWithTransform)
        return false;
    const int lifetimeState = m_InitialModule.startLifetime.minMaxState;
    if (lifetimeState != kMinMaxScalar && lifetimeState != kMinMaxCurve)
        return false;
    if (m_EmissionModule.type == EmissionModule::kRateOverDistance)
        return false;
    if (m_ExternalForcesModule->enabled || m_ClampVelocityModule->enabled || m_RotationBySpeedModule->enabled ||
        m_CollisionModule->enabled || m_SubModule->enabled)
        return false;
    if (m_RotationModule->enabled && !m_RotationModule->curve.CanUseSegmentedForm())
        return false;
    const VelocityModule& velocity = *m_VelocityModule;
    if (velocity.enabled && !(velocity.x.CanUseSegmentedForm() && velocity.y.CanUseSegmentedForm() &&
                              velocity.z.CanUseSegmentedForm()))
        return false;
    const ForceModule& force = *m_ForceModule;
    if (force.enabled &&
        !(force.x.CanUseSegmentedForm() && force.y.CanUseSegmentedForm() && force.z.CanUseSegmentedForm()))
        return false;
    return !force.randomizePerFrame;
}

bool ParticleSystem::CanSimulateCulled()
{
    // Stretched systems are kept out although their settings might allow it; ComputeBounds
    // likewise measures their particles instead of using the estimate.
    if (ParticleSystemRenderer* renderer = FindParticleSystemRenderer(*this))
        if (renderer->GetRenderMode() == kParticleRenderStretch)
            return false;
    return m_State.cullingSupported && !m_State.cullingBlocked;
}

void ParticleSystem::EnterCulledState()
{
    if (!IsPlayModeActive())
        return;
    // The particles are dropped and only the moment is kept. The playing flag, clock and loop
    // count stay untouched, because OnBecameVisible needs them to work out how far to catch up.
    m_State.culled = true;
    Clear(false);
    m_State.culledAtTime = CurrentTime();
    RemoveFromActiveList();
}

void ParticleSystem::OnBecameInvisible()
{
    ParticleSystemRenderer* renderer = FindParticleSystemRenderer(*this);
    if (!renderer || renderer->GetSceneHandle() < 0 || m_State.culled)
        return;
    if (CanSimulateCulled())
        EnterCulledState();
}

void ParticleSystem::OnBecameVisible()
{
    if (!m_State.culled)
        return;
    m_State.culled = false;
    if (m_State.stopEmitting || !m_State.playing || !IsPlayModeActive() || !CanSimulateCulled())
        return;
    const double elapsed = CurrentTime() - m_State.culledAtTime;
    // The total time played is rebuilt from the loop count, since the clock itself wraps. With a
    // clock of 2, 3 loops of 5 seconds and 4 seconds unseen, t is 21. The sum is done in double
    // and narrowed only for the call.
    const double t = elapsed + (m_State.time + static_cast<double>(m_State.loopCount) * m_Settings.lengthInSec);
    Simulate(static_cast<float>(t), true);
    Play(true);
}

void ParticleSystem::RecordPendingEmission(float endTime, float step, uint32_t count, uint32_t rateCount)
{
    // Pending particles count against the limit as if they existed. With a cap of 1000, 990
    // pending and 20 new ones, the record holds 10.
    const uint64_t total = CapParticleCount(m_PendingCount + count, m_InitialModule.maxNumParticles);
    const uint32_t n = total > m_PendingCount ? static_cast<uint32_t>(total - m_PendingCount) : 0;
    if (n == 0)
        return;
    PendingEmission record;
    record.time = endTime;
    // The clock of the fast-forward when recorded: the age is what the clock has run since.
    record.age = static_cast<float>(m_PendingClock);
    record.remainder = m_State.emissionRemainder;
    // The interval is a fraction of a step, so this product is in seconds: 0.25 of a step of 0.02
    // puts the particles 0.005 s apart.
    record.spacing = m_State.emissionInterval * step;
    record.count = n;
    // Particles emitted by rate come first in a record, so a cut by the cap removes the others
    // before them.
    record.rateCount = std::min(rateCount, n);
    m_PendingEmissions.PushBack(record);
    m_PendingCount += n;
}

void ParticleSystem::ReplayPendingEmissions(ParticleStorage& particles)
{
    particles.Resize(0);
    const Matrix4x4f matrix = m_Settings.moveWithTransform ? Matrix4x4f::Identity() : m_State.localToWorld;
    const Vector3f gravity = m_InitialModule.GetGravity(m_Settings, m_State);
    // The stored clock reading becomes an age here, once the clock has stopped: recorded at 0.5
    // with the clock now at 3, the record is 2.5 seconds old. This must run exactly once for each
    // record.
    for (PendingEmission& record : m_PendingEmissions)
        record.age = static_cast<float>(m_PendingClock - static_cast<double>(record.age));
    for (uint32_t index = 0; index < m_PendingEmissions.Size();)
    {
        const PendingEmission record = m_PendingEmissions[index];
        const uint32_t first = particles.GetParticleCount();
        // The initial module creates only the particles still alive, each with its
        // remaining lifetime (none beyond the budget's room). A record that creates none
        // is removed: the last record takes its place and is replayed next.
        if (m_InitialModule.EmitBatch(m_Settings, particles, matrix, record.time, record.age, record.remainder,
                                      record.spacing, record.count, record.rateCount) == 0)
        {
            m_PendingEmissions[index] = m_PendingEmissions.Back();
            m_PendingEmissions.PopBack();
            continue;
        }
        ++index;
        if (m_ShapeModule.enabled)
            m_ShapeModule.Emit(m_State, particles, matrix, first);
        const float tn = record.time / m_Settings.lengthInSec;
        const uint32_t end = particles.GetParticleCount();
        for (uint32_t i = first, k = 0; i < end; ++i, ++k)
        {
            // The seed offset is the one EmitRange uses, so a replayed particle gets its start
            // speed by the same draw as a stepped one.
            const float r = RandomFloatForSeed(particles.randomSeeds[i], InitialModule::kStartSpeedSeedOffset);
            const float speed = m_InitialModule.startSpeed.Evaluate(tn, r);
            // The k-th new particle's age since its emission.
            const float age =
                k < record.rateCount ? record.age + (static_cast<float>(k) + record.remainder) * record.spacing
                                     : record.age;
            const Vector3f velocity = particles.velocities[i] * speed;
            // The path is computed in one go instead of step by step. At age 2, a speed of 3 and a
            // gravity of -10 move the particle 6 along its direction and 20 down.
            particles.positions[i] += velocity * age + gravity * (0.5f * age * age);
            particles.velocities[i] = velocity + gravity * age;
        }
    }
    m_PendingEmissions.Clear();
    m_PendingCount = 0;
    m_PendingClock = 0.0;
    // The modules' effect over the age behind the replayed particles.
    if (m_RotationModule->enabled)
        m_RotationModule->StartParticles(particles);
    if (m_VelocityModule->enabled)
        m_VelocityModule->ApplyOverAge(m_Settings, m_State, particles);
    if (m_ForceModule->enabled)
        m_ForceModule->StartParticles(m_Settings, m_State, particles);
}

void ParticleSystem::EstimateBounds(Vector3f& lo, Vector3f& hi)
{
    const float lifetime = m_InitialModule.startLifetime.GetRange().second;
    const std::pair<float, float> speed = m_InitialModule.startSpeed.GetRange();
    const float nearDistance = lifetime * speed.first, farDistance = lifetime * speed.second;
    // The box starts as the reach along the local z axis and includes the origin. A lifetime of 3
    // with speeds from -1 to 2 spans z from -3 to 6. The smallest and largest are taken explicitly
    // because negative speeds can swap near and far.
    lo = Vector3f(0, 0, std::min({0.0f, nearDistance, farDistance}));
    hi = Vector3f(0, 0, std::max({0.0f, nearDistance, farDistance}));
    if (m_ShapeModule.enabled)
        m_ShapeModule.CalculateBounds(lo, hi, m_State.emitterScale, nearDistance, farDistance);
    const Vector3f g = m_InitialModule.GetGravity(m_Settings, m_State) * (0.5f * lifetime * lifetime);
    // Gravity widens only the side it pulls towards, since young particles are still near the
    // emitter. The indexing relies on x, y and z lying next to each other in Vector3f.
    for (int k = 0; k < 3; ++k)
    {
        (&hi.x)[k] += std::max((&g.x)[k], 0.0f);
        (&lo.x)[k] += std::min((&g.x)[k], 0.0f);
    }
    if (m_VelocityModule->enabled)
    {
        Vector3f displacementMin, displacementMax;
        m_VelocityModule->GetDisplacementBounds(displacementMin, displacementMax, m_State.localToWorld, lifetime);
        lo += displacementMin;
        hi += displacementMax;
    }
    if (m_ForceModule->enabled)
    {
        Vector3f forceMin, forceMax;
        m_ForceModule->GetBoundsContribution(forceMin, forceMax, m_State.localToWorld, lifetime);
        lo += forceMin;
        hi += forceMax;
    }
}
