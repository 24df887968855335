// Sub-emitters: the systems a particle's birth, collision and death emit into, the
// per-frame snapshots of their emission settings, the triggers (emitted at once on the
// main thread, recorded during a job and emitted after it), and the delivery of the
// frame's collision events to scripts.
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr uint32_t kMaxDeferredSubEmissions = 1024;

ParticleSystem* ResolveSubEmitter(const PPtr<ParticleSystem>& reference)
{
    return reference.IsNull() ? nullptr : reference.Get();
}

const PPtr<ParticleSystem>* SlotsOfKind(const SubModule& module, int kind)
{
    switch (kind)
    {
    case SubModule::kBirth:
        return module.birth;
    case SubModule::kCollision:
        return module.collision;
    case SubModule::kDeath:
        return module.death;
    default:
        return nullptr;
    }
}
} // namespace

// Resolved systems are packed to the front, so an index into out is not a slot number: a set slot
// behind an empty one moves down by one. Entries past the returned count are not written, and an
// unknown kind yields 0.
int SubModule::GetSubEmitters(int kind, ParticleSystem* out[kSlots]) const
{
    const PPtr<ParticleSystem>* slots = SlotsOfKind(*this, kind);
    int count = 0;
    for (int i = 0; slots && i < kSlots; ++i)
        if (ParticleSystem* system = ResolveSubEmitter(slots[i]))
            out[count++] = system;
    return count;
}

int SubModule::CountSubEmitters(int kind) const
{
    ParticleSystem* systems[kSlots];
    return GetSubEmitters(kind, systems);
}

// The kinds are appended back to back after the whole array is nulled, so unused entries read as
// null. A system placed in two slots appears twice.
int SubModule::GetAllSubEmitters(ParticleSystem* out[3 * kSlots]) const
{
    std::fill(out, out + 3 * kSlots, nullptr);
    int count = 0;
    for (int kind = kBirth; kind <= kDeath; ++kind)
        count += GetSubEmitters(kind, out + count);
    return count;
}

// Copies what a trigger needs out of each child, so the parent's update reads its own copies.
// Entry k of a kind lines up with entry k of GetSubEmitters, and that is the index a deferred
// request carries. A disabled module leaves the lists empty, so nothing triggers.
int ParticleSystem::BuildSubEmitterSnapshots()
{
    for (std::vector<SubEmitterSnapshot>& snapshots : m_SubEmitters)
        snapshots.clear();
    if (!m_SubModule->enabled)
        return 0;
    int total = 0;
    for (int kind = SubModule::kBirth; kind <= SubModule::kDeath; ++kind)
    {
        ParticleSystem* children[SubModule::kSlots];
        const int count = m_SubModule->GetSubEmitters(kind, children);
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& child = *children[i];
            SubEmitterSnapshot snapshot;
            snapshot.emission = child.m_EmissionModule;
            snapshot.startLifetime = child.m_InitialModule.startLifetime.scalar;
            snapshot.startDelay = child.m_Settings.startDelay;
            // A looping child gets a limit that no particle age reaches, so UpdateBirth does not
            // cut it off; a non-looping one ends after its own length.
            snapshot.duration =
                child.m_Settings.looping ? std::numeric_limits<float>::max() : child.m_Settings.lengthInSec;
            snapshot.child = &child;
            m_SubEmitters[kind].push_back(std::move(snapshot));
            // A sub-emitter emits only on its parent's triggers.
            child.m_State.stopEmitting = true;
            child.m_State.cullingBlocked = true;
            // Play takes a short path for a system with this flag and leaves stopEmitting set.
            child.m_State.isSubEmitter = true;
        }
        total += count;
    }
    return total;
}

// Sums the particle count over the steps, then adds 5 and the final count once more. With 100
// particles, two steps and 10 emitted in each, n goes to 110 and 120, and the result is 230 + 5 +
// 120 = 355.
uint32_t ParticleSystem::EstimateParticleEvents(float deltaTime, bool fixedStep)
{
    const float scaled = std::max(0.0f, m_Settings.speed) * deltaTime;
    const float step = ChooseStep(scaled, fixedStep);
    uint64_t n = GetParticleCount();
    // The negated comparison sends a NaN step this way too, along with steps too small to loop
    // over.
    if (step > deltaTime || !(step >= 1e-5f))
        return static_cast<uint32_t>(std::min<uint64_t>(n + 5, UINT32_MAX));
    const float interval = m_State.emissionInterval, remainder = m_State.emissionRemainder;
    uint64_t events = 0;
    float t = m_State.time, left = deltaTime;
    const float length = m_Settings.lengthInSec;
    // Bounded like the update's own steps.
    for (int k = 0; step <= left && k < 1000; ++k)
    {
        left -= step;
        float t1 = t + (deltaTime - left);
        float window = step;
        if (m_Settings.looping)
            t1 = std::fmod(t1, length);
        else
        {
            t1 = std::min(t1, length);
            window = t1 - t;
        }
        if (m_EmissionModule.enabled)
        {
            uint32_t total = 0, spaced = 0;
            m_EmissionModule.CalculateEmission(m_State.emissionInterval, m_State.emissionRemainder, total, spaced,
                                               m_State.emitterVelocity, t, t1, window, length);
            n += total;
        }
        events += n;
        t = t1;
    }
    // CalculateEmission updates these two members as it runs. Putting them back keeps the estimate
    // from using up emission that the real update still has to produce.
    m_State.emissionInterval = interval;
    m_State.emissionRemainder = remainder;
    // The sum is kept in 64 bits and capped, so a huge total cannot wrap round to a small one.
    return static_cast<uint32_t>(std::min<uint64_t>(events + 5 + n, UINT32_MAX));
}

void ParticleSystem::GetParticleWorldState(const ParticleStorage& particles, uint32_t i, Vector3f& position,
                                           Vector3f& velocity) const
{
    position = particles.positions[i];
    velocity = particles.velocities[i] + particles.animatedVelocities[i];
    if (m_Settings.moveWithTransform)
    {
        // Particles that move with the transform are stored in its local space. The position takes
        // the translation as well; the velocity is a direction and must not.
        position = m_State.localToWorld.MultiplyPoint3(position);
        velocity = m_State.localToWorld.MultiplyVector3(velocity);
    }
}

// The emission settings come from the child's snapshot, the position and velocity from the
// parent's particle. The interval and remainder are both input and output: UpdateBirth stores the
// remainder for the next step, while KillParticle throws both away.
void ParticleSystem::TriggerSubEmitter(float& interval, float& remainder, const SubEmitterSnapshot& snapshot,
                                       int kind, int index, ParticleStorage& particles, uint32_t particle,
                                       float startTime, float span, float length)
{
    Vector3f position, velocity;
    GetParticleWorldState(particles, particle, position, velocity);
    const float end = std::min(startTime + span, length);
    uint32_t count = 0, rateCount = 0;
    // The snapshot is this system's own copy for the frame.
    const_cast<SubEmitterSnapshot&>(snapshot).emission.CalculateEmission(interval, remainder, count, rateCount,
                                                                         velocity, startTime, end, span, length);
    if (count == 0)
        return;
    SubEmissionRequest request;
    request.emissionInterval = interval;
    request.emissionRemainder = remainder;
    request.position = position;
    request.velocity = velocity;
    request.kind = kind;
    request.index = index;
    request.count = count;
    request.rateCount = rateCount;
    request.step = span;
    request.time = startTime;
    // In a threaded update the child is not touched; the request waits for
    // FlushDeferredSubEmissions. One that finds the list full is dropped, although the caller's
    // remainder has already moved on.
    if (!m_State.threadedUpdate)
        snapshot.child->EmitFromRequest(request, true);
    else if (m_DeferredSubEmissions.size() < m_DeferredCapacity)
        m_DeferredSubEmissions.push_back(request);
}

// Fills the hole with the last particle and shortens the range by one, so end must be above 0 on
// entry. Afterwards the index holds a different particle, which a loop has to visit before moving
// on. The arrays themselves are not resized here.
void ParticleSystem::KillParticle(ParticleStorage& particles, uint32_t index, uint32_t& end)
{
    const std::vector<SubEmitterSnapshot>& deaths = m_SubEmitters[SubModule::kDeath];
    for (size_t k = 0; k < deaths.size(); ++k)
    {
        float interval = 0.0f, remainder = 0.0f;
        // The triggers must run before the copy below overwrites the dying particle. The window
        // covers 0 to 0.0001 of a cycle of length 1, with a fresh remainder, so only what the
        // emission settings yield right at the start comes out.
        TriggerSubEmitter(interval, remainder, deaths[k], SubModule::kDeath, static_cast<int>(k), particles, index,
                          0.0f, 1e-4f, 1.0f);
    }
    particles.CopyParticle(index, end - 1);
    --end;
}

void ParticleSystem::UpdateBirth(ParticleStorage& particles, uint32_t first, uint32_t end, float dt)
{
    const std::vector<SubEmitterSnapshot>& births = m_SubEmitters[SubModule::kBirth];
    // Extra float k carries the emission remainder of birth emitter k for each particle, so
    // emitters beyond extraFloatCount do not emit. CopyParticle moves these floats along with the
    // particle.
    for (size_t k = 0; k < births.size() && k < particles.extraFloatCount; ++k)
    {
        const SubEmitterSnapshot& snapshot = births[k];
        float* carried = particles.extraFloats[k].Data();
        for (uint32_t i = first; i < end; ++i)
        {
            // This is the age at the start of the step. With a start lifetime of 5, 3.9 left and a
            // dt of 0.1, the age is 1.0; a start delay of 0.4 makes tau 0.6.
            const float age = std::max(particles.startLifetimes[i] - particles.lifetimes[i] - dt, 0.0f);
            const float tau = age - snapshot.startDelay;
            if (!(tau >= 0.0f && tau < snapshot.duration))
                continue;
            float interval = 0.0f, remainder = carried[i];
            TriggerSubEmitter(interval, remainder, snapshot, SubModule::kBirth, static_cast<int>(k), particles, i, tau,
                              dt, snapshot.duration);
            carried[i] = remainder;
        }
    }
}

// Resolves the children again, in the packed order BuildSubEmitterSnapshots used, because
// request.index counts resolved children and not slots. The slots must not change between the two
// calls.
void ParticleSystem::FlushDeferredSubEmissions()
{
    ParticleSystem* systems[3][SubModule::kSlots] = {};
    int counts[3];
    for (int kind = 0; kind < 3; ++kind)
        counts[kind] = m_SubModule->GetSubEmitters(kind, systems[kind]);
    for (const SubEmissionRequest& request : m_DeferredSubEmissions)
    {
        // A child that no longer resolves shortens its list, so an index may now lie past the end;
        // such a request is skipped.
        if (request.kind < 0 || request.kind > 2 || request.index < 0 || request.index >= counts[request.kind])
            continue;
        if (ParticleSystem* child = systems[request.kind][request.index])
            child->EmitFromRequest(request, false);
    }
    m_DeferredSubEmissions.clear();
}

// Reads the buffer that is not being filled, so the round must have been sorted and then swapped
// before this call.
void ParticleSystem::DeliverCollisionMessages()
{
    const DynamicArray<ParticleCollisionEvent>& buffer =
        m_Particles.collisionEvents[(m_Particles.currentCollisionBuffer + 1) % 2];
    GameObject* own = GetGameObjectPtr();
    if (!own || buffer.Size() == 0)
        return;
    // Scripts may destroy either object, this system included: work from copies and ids.
    std::vector<int> colliders;
    colliders.reserve(buffer.Size());
    for (uint32_t i = 0; i < buffer.Size(); ++i)
        colliders.push_back(buffer[i].colliderInstanceID);
    const InstanceID systemID = GetInstanceID(), ownID = own->GetInstanceID();
    int last = -1;
    for (const int id : colliders)
    {
        // Equal ids are neighbours after the sort, so ids 7, 7, 9 lead to two rounds of messages,
        // not three.
        if (id == last)
            continue;
        Object* object = Object::FindByInstanceID(id);
        GameObject* other = nullptr;
        // The id may name a game object or one of its components. For a collider that is gone, the
        // dynamic_cast of null gives null, and the entry is skipped.
        if (object && object->GetClassID() == kClassGameObject)
            other = static_cast<GameObject*>(object);
        else if (Component* component = dynamic_cast<Component*>(object))
            other = component->GetGameObjectPtr();
        if (!other)
            continue;
        last = id;
        const InstanceID otherID = other->GetInstanceID();
        MessageData toOwn = MessageData::Pointer(kClassGameObject, other);
        own->BroadcastToComponents(kOnParticleCollision, toOwn);
        // The handlers just run may have destroyed either object, so both pointers are looked up
        // again and not reused.
        own = static_cast<GameObject*>(Object::FindByInstanceID(ownID));
        other = static_cast<GameObject*>(Object::FindByInstanceID(otherID));
        if (!own)
            return;
        if (other)
        {
            MessageData toOther = MessageData::Pointer(kClassGameObject, own);
            other->BroadcastToComponents(kOnParticleCollision, toOther);
        }
        own = static_cast<GameObject*>(Object::FindByInstanceID(ownID));
        // From the first message on, the loop uses only locals, since this system may already be
        // gone. The second side still gets its message before the loop ends here.
        if (!own || !Object::FindByInstanceID(systemID))
            return;
    }
}
