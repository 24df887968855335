// The legacy emitters: the shared record, the program's four generators, the list the
// player loop updates, emission by rate or one-shot bursts up to 16250 particles, and the
// ellipsoid and mesh placements of new particles.
#include "runtime/core/math/Quaternion.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/ParticleBudget.h"
#include "runtime/particles/legacy/LegacyParticles.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kTwoPi = 6.2831855f;

// Each stream has its own fixed seed, so an ellipsoid emitter that spawns more particles does not
// shift the numbers a mesh emitter gets. Results depend on the order of the draws: adding,
// dropping or swapping one changes the later particles of that stream.
RandomGenerator g_EmitterRandom(5), g_EllipsoidRandom(3), g_MeshRandom(4), g_AnimatorRandom(2);
// Head of a circular doubly linked list that stands for no emitter itself. UpdateAll stops when it
// comes back round to it, and new nodes go in just before it, so emitters update in the order they
// were listed.
LegacyEmitterNode g_Emitters;

void ReseedEmitterRandom()
{
    g_EmitterRandom.SetSeed(5);
}
void ReseedEllipsoidRandom()
{
    g_EllipsoidRandom.SetSeed(3);
}
void ReseedMeshRandom()
{
    g_MeshRandom.SetSeed(4);
}

// Without a time manager the frame counts as 0 seconds, which makes UpdateAll return before it
// touches an emitter.
float FrameDelta()
{
    const TimeManager* time = GetTimeManager();
    return time ? time->GetDeltaTime() : 0.0f;
}

// a·u + b·(1 − u) with u the next float: the first-named bound is weighted by u.
float Between(RandomGenerator& random, float a, float b)
{
    // With a = 2, b = 6 and u = 0.25 the result is 0.5 + 4.5 = 5. Swapping the arguments keeps the
    // range but mirrors the values a given seed produces.
    const float u = random.GetFloat();
    return a * u + b * (1.0f - u);
}

// The ellipsoid point of three draws with the radius input of the third.
template <class Radius>
Vector3f EllipsoidPoint(RandomGenerator& random, const Vector3f& axes, Radius radius)
{
    // An even z over −1..1 together with an even angle spreads points evenly over the unit sphere,
    // with no crowding at the poles. A draw of 0.25 gives z = 0.5 and a ring radius of √0.75 ≈
    // 0.866.
    const float z = 1.0f - 2.0f * random.GetFloat();
    const float phi = Between(random, 0.0f, kTwoPi);
    const float s = radius(random.GetFloat());
    // Rounding can push 1 − z² just below zero; the clamp keeps the square root from returning
    // NaN.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float sinPhi = std::sin(phi);
    const float cosPhi = std::cos(phi);
    return Vector3f(r * cosPhi * axes.x * s, r * sinPhi * axes.y * s, z * axes.z * s);
}

Vector3f UnitOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}
} // namespace

RandomGenerator& GetLegacyEmitterRandom()
{
    return g_EmitterRandom;
}
RandomGenerator& GetLegacyEllipsoidRandom()
{
    return g_EllipsoidRandom;
}
RandomGenerator& GetLegacyMeshRandom()
{
    return g_MeshRandom;
}
RandomGenerator& GetLegacyAnimatorRandom()
{
    return g_AnimatorRandom;
}
LegacyEmitterNode& GetLegacyEmitterList()
{
    return g_Emitters;
}

void LegacyParticleInfo::ResetBounds()
{
    // An inside-out box: the first Widen replaces both corners with its point, so an empty box
    // needs no special case. ParticleRenderer::UpdateTransformInfo recognises a box that was never
    // widened by its minimum lying above its maximum.
    const float inf = std::numeric_limits<float>::infinity();
    aabbMin = Vector3f(inf, inf, inf);
    aabbMax = Vector3f(-inf, -inf, -inf);
}

void LegacyParticleInfo::Widen(const Vector3f& p)
{
    // The stored value goes first in each min and max, so a NaN coordinate loses the comparison
    // and leaves the box as it was.
    aabbMin = Vector3f(std::min(aabbMin.x, p.x), std::min(aabbMin.y, p.y), std::min(aabbMin.z, p.z));
    aabbMax = Vector3f(std::max(aabbMax.x, p.x), std::max(aabbMax.y, p.y), std::max(aabbMax.z, p.z));
}

// ---------------------------------------------------------------------------
// ParticleEmitter

ParticleEmitter::ParticleEmitter(MemoryLabel label, int mode) : Component(label, mode)
{
    m_Node.owner = this;
}

ParticleEmitter::~ParticleEmitter()
{
    // A node left in the list would make UpdateAll call into a destroyed emitter.
    m_Node.Unlink();
    GiveBackParticleRoom(m_BudgetRoom);
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)

namespace
{
// An object of class ParticleEmitter itself, made when produced by class id: the records it
// emits keep the values the base gives them.
class PlainParticleEmitter final : public ParticleEmitter
{
public:
    using ParticleEmitter::ParticleEmitter;
    int GetClassID() const override { return kClassID; }

protected:
    void SetupParticles(LegacyParticleArray&, const Vector3f&, const Matrix3x3f&, uint32_t) override {}
};
} // namespace

void ParticleEmitter::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    // The record carries the id and size of ParticleEmitter, but its factory builds
    // PlainParticleEmitter, which supplies a SetupParticles override and adds no fields.
    Object::RegisterClassRecord(kClassID, Super::kClassID, "ParticleEmitter", static_cast<int>(sizeof(ParticleEmitter)),
                                &CreateObjectOfClass<PlainParticleEmitter>, true);
}

void ParticleEmitter::InitClass()
{
    // Class initialisation may run again (tests rebuild the message registry): one slot.
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Remove(&ReseedEmitterRandom);
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Add(&ReseedEmitterRandom);
}

void ParticleEmitter::CleanupClass()
{
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Remove(&ReseedEmitterRandom);
    // Each pass detaches the first node until the head stands alone. The emitters themselves are
    // not destroyed, just taken out of the update loop.
    while (g_Emitters.IsLinked())
        g_Emitters.next->Unlink();
}

Transform* ParticleEmitter::GetTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? gameObject->GetTransformComponent() : nullptr;
}

bool ParticleEmitter::IsActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject && gameObject->IsActiveInHierarchy();
}

void ParticleEmitter::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Both ends of the emitter's path move to its current place, so its next particles are not
    // smeared along the way from an old position.
    if (IsActive())
        ResetEmitterPosition();
    // UpdateEmission bursts a one-shot emitter when its array is empty, so clearing it here lets
    // the effect play again.
    if (m_OneShot)
        m_Particles.clear();
    SetUpdateListMembership(IsActive());
}

void ParticleEmitter::Deactivate(int mode)
{
    Super::Deactivate(mode);
    // The particles stay in the array; they get no steps from UpdateAll until the node is listed
    // again.
    m_Info.wasEmitting = false;
    SetUpdateListMembership(false);
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    // Membership follows the game object's active state, not m_Emit: particles already alive still
    // need the animator and collider steps after emission is switched off.
    SetUpdateListMembership(IsActive());
    // While emission is off UpdateEmission does not run and m_EmitterPosition goes stale. Without
    // the reset, the first new particles would be strewn over the whole distance moved since.
    if (emit)
        ResetEmitterPosition();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    SetUpdateListMembership(IsActive());
}

void ParticleEmitter::SetUpdateListMembership(bool listed)
{
    // Keeps a listed node from being linked a second time, which would corrupt the ring.
    if (listed == m_Node.IsLinked())
        return;
    if (!listed)
    {
        m_Node.Unlink();
        return;
    }
    // The order matters: g_Emitters.prev must still name the old last node until the final
    // statement. In an empty list that node is the head itself, so no separate case is needed.
    m_Node.prev = g_Emitters.prev;
    m_Node.next = &g_Emitters;
    g_Emitters.prev->next = &m_Node;
    g_Emitters.prev = &m_Node;
}

void ParticleEmitter::ResetEmitterPosition()
{
    Transform* transform = GetTransform();
    // Local-space particles are stored relative to the emitter, so its place is then the origin.
    // Equal current and previous positions mean a path of no length and no velocity inherited from
    // movement.
    m_EmitterPosition = m_UseWorldSpace && transform ? transform->GetPosition() : Vector3f(0, 0, 0);
    m_PreviousEmitterPosition = m_EmitterPosition;
}

void ParticleEmitter::UpdateAll()
{
    UpdateAll(FrameDelta());
}

void ParticleEmitter::UpdateAll(float dt)
{
    // The negated comparison rejects NaN along with zero and tiny steps: a frame of 0.00005 s
    // updates nothing.
    if (!(dt >= 1e-4f))
        return;
    for (LegacyEmitterNode* node = g_Emitters.next; node != &g_Emitters;)
    {
        // Read before Update, since that call can end with this emitter destroyed and its node
        // unlinked.
        LegacyEmitterNode* next = node->next;
        node->owner->Update(dt);
        node = next;
    }
}

// The order follows the data: emission appends particles, then the animator and the collider work
// on an array that already holds the new ones, and the renderer is listed last. m_Info carries
// this frame's limits and emission state between the steps.
void ParticleEmitter::Update(float dt)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy() || !m_Enabled)
        return;
    m_Info.maxEmitterParticleSize = m_Info.maxParticleSize = m_MaxSize;
    // A negative or NaN limit becomes 0, and an infinite one is held to a finite value.
    m_Info.maxEnergy = m_MaxEnergy > 0.0f ? std::min(m_MaxEnergy, 1e20f) : 0.0f;
    m_Info.useWorldSpace = m_UseWorldSpace;
    // Unlike isEmitting, this flag stays set after emission stops, until Deactivate clears it.
    if (m_Emit)
        m_Info.wasEmitting = true;
    m_Info.isEmitting = m_Emit;
    auto* animator = static_cast<ParticleAnimator*>(gameObject->FindComponentDerivedFrom(ParticleAnimator::kClassID));
    // A one-shot effect whose animator is about to destroy it does not burst again.
    const bool waiting = animator && m_OneShot && m_Particles.empty() && animator->IsAutodestructDue(m_Info);
    if (m_Emit && !waiting)
        UpdateEmission(dt);
    // Saved while the emitter surely exists; after the collider has run, even reading a member
    // could touch freed memory.
    const InstanceID self = GetInstanceID();
    if (animator)
        animator->Update(m_Particles, m_Info, dt);
    if (auto* collider =
            static_cast<WorldParticleCollider*>(gameObject->FindComponentDerivedFrom(WorldParticleCollider::kClassID)))
        collider->Update(m_Particles, m_Info, dt);
    // A collision message may have destroyed the emitter's game object.
    if (!Object::FindByInstanceID(self) || !GetGameObjectPtr())
        return;
    // The game object is fetched afresh instead of reusing the earlier pointer, since collision
    // messages may have changed things. Listing also brings back a renderer that UpdateRenderer
    // took out for want of an emitter.
    if (auto* renderer = static_cast<ParticleRenderer*>(GetGameObjectPtr()->FindComponentDerivedFrom(ParticleRenderer::kClassID)))
        renderer->SetInSceneList(true);
}

void ParticleEmitter::UpdateEmission(float dt)
{
    const float cap = static_cast<float>(kMaxParticles);
    // Stored values may be negative, infinite or NaN: all of them count within [0, cap].
    auto within = [cap](float v) { return v > 0.0f ? (v < cap ? v : cap) : 0.0f; };
    // The limit on live particles. A one-shot rounds its burst size, so 10.4 gives 10. A
    // continuous emitter rounds up what its top rate yields over the longest life: a rate of 3
    // with 2.4 s gives 7.2, so 8.
    const uint32_t capacity = m_OneShot ? static_cast<uint32_t>(within(m_MaxEmission) + 0.5f)
                                        : static_cast<uint32_t>(within(m_MaxEmission * m_MaxEnergy) + 0.99999994f);
    // Room beyond what the emitter already holds comes from the particle budget; what
    // it cannot give is not emitted.
    if (capacity > m_BudgetRoom)
        m_BudgetRoom += TakeParticleRoom(capacity - m_BudgetRoom);
    // The reservation can exceed capacity after the settings were lowered, or fall short when the
    // budget ran out, so the smaller of the two is the limit.
    const uint32_t held = std::min(capacity, m_BudgetRoom);
    if (m_Particles.capacity() < held)
        m_Particles.reserve(held);
    float rate = Between(g_EmitterRandom, m_MinEmission, m_MaxEmission);
    rate = std::min(rate, static_cast<float>(capacity));
    uint32_t n = 0;
    // A new burst waits until the array is empty again, and a positive rate below 0.5 rounds to no
    // particles.
    if (m_OneShot)
        n = m_Particles.empty() && rate > 0.0f ? static_cast<uint32_t>(rate + 0.5f) : 0;
    else
    {
        // The fraction carries over between frames: a rate of 50 with dt = 0.025 adds 1.25, which
        // emits 1 particle and keeps 0.25, so the fourth such frame emits 2.
        m_EmissionAccumulator += rate * dt;
        // The negated test also catches NaN, which would otherwise stay in the accumulator for
        // good.
        if (!(m_EmissionAccumulator >= 0.0f))
            m_EmissionAccumulator = 0.0f;
        n = static_cast<uint32_t>(std::min(m_EmissionAccumulator, cap));
        m_EmissionAccumulator -= static_cast<float>(n);
    }
    const uint32_t room = held > m_Particles.size() ? held - static_cast<uint32_t>(m_Particles.size()) : 0;
    if (n > room && held < capacity)
        NoteTotalBudgetHit();
    // The full n has already been taken from the accumulator, so particles that find no room are
    // dropped, not made up for in later frames.
    n = std::min(n, room);
    if (m_UseWorldSpace)
    {
        // The last frame's end becomes this frame's start. New particles are spread over the
        // segment between the two, and its length also yields the inherited velocity.
        m_PreviousEmitterPosition = m_EmitterPosition;
        if (Transform* transform = GetTransform())
            m_EmitterPosition = transform->GetPosition();
    }
    else
        m_PreviousEmitterPosition = m_EmitterPosition = Vector3f(0, 0, 0);
    if (n >= 1)
        EmitParticles(n, dt > 1e-5f ? 1.0f / dt : 1.0f);
}

void ParticleEmitter::EmitParticles(uint32_t n, float invDt)
{
    // The stored position may be far from where the emitter now stands, so both ends are reset and
    // the first particles get no streak and no inherited speed.
    if (m_FirstEmission)
    {
        ResetEmitterPosition();
        m_FirstEmission = false;
    }
    const uint32_t old = static_cast<uint32_t>(m_Particles.size());
    // Summed in 64 bits so that the addition cannot wrap before the cap applies. Entries below old
    // are left alone; SetupParticles receives old as the first index to fill.
    const uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(old) + n, kMaxParticles));
    if (size == old)
        return;
    m_Particles.resize(size, LegacyParticle{});
    Transform* transform = GetTransform();
    Matrix3x3f rotation;
    rotation.SetIdentity();
    Vector3f velocity;
    if (m_UseWorldSpace)
    {
        if (transform)
        {
            m_EmitterPosition = transform->GetPosition();
            rotation = QuaternionToMatrix3x3(transform->GetRotation());
        }
        // The distance moved times 1/dt is the emitter's own speed: 0.5 units in 0.02 s is 25
        // units per second, before the scale. The local velocity turns with the emitter, the world
        // velocity does not.
        velocity = rotation.MultiplyVector3(m_LocalVelocity) + m_WorldVelocity +
                   (m_EmitterPosition - m_PreviousEmitterPosition) * (invDt * m_EmitterVelocityScale);
    }
    else
        velocity = m_LocalVelocity + (transform ? transform->InverseTransformDirection(m_WorldVelocity) : m_WorldVelocity);
    SetupParticles(m_Particles, velocity, rotation, old);
}

// Takes three numbers in a fixed order: energy, time along the velocity, place on the emitter's
// path. It assigns position, so callers must add their shape offset afterwards.
void ParticleEmitter::InitEnergyAndPath(LegacyParticle& p, RandomGenerator& random, const Vector3f& velocity, float dt)
{
    float e = Between(random, m_MinEnergy, m_MaxEnergy);
    e = e > 0.0f ? std::min(e, 1e20f) : 0.0f;
    // The margin keeps a newborn alive through this frame's animator step.
    p.energy = e + dt + 0.001f;
    // Leaves the margin out: with e = 2 and dt = 0.02, energy is 2.021 and startEnergy 2. The
    // ratio of the two can thus exceed 1, which the renderer clamps.
    p.startEnergy = e;
    // Moving each particle on by a random part of the frame keeps a fast stream from coming out in
    // one clump per frame.
    const float tau = Between(random, 0.0f, dt);
    p.position = m_PreviousEmitterPosition + velocity * tau;
    p.position += (m_EmitterPosition - m_PreviousEmitterPosition) * random.GetFloat();
}

// Adds to p.velocity, so the caller must have assigned the base velocity first; the other fields
// set here are overwritten.
void ParticleEmitter::InitMotionAndSize(LegacyParticle& p, RandomGenerator& random, const Matrix3x3f& rotation)
{
    // The cube root fills the ellipsoid evenly by volume: u = 0.125 gives half the radius, inside
    // which lies an eighth of the volume.
    const Vector3f spread = EllipsoidPoint(random, m_RndVelocity, [](float u) { return std::pow(u, 1.0f / 3.0f); });
    p.velocity += rotation.MultiplyVector3(spread);
    p.rotation = m_RndRotation ? Between(random, 0.0f, kTwoPi) : 0.0f;
    const float u = random.GetFloat();
    // An even spread of m_RndAngularVelocity to either side of the base, turned from degrees to
    // radians: base 90, spread 40 and u = 0.25 give 110 degrees, about 1.92 radians.
    p.angularVelocity = (m_AngularVelocity + m_RndAngularVelocity * (1.0f - u) - m_RndAngularVelocity * u) / 360.0f *
                        2.0f * 3.1415927f;
    p.color = ColorRGBA32(255, 255, 255, 255);
    p.size = Between(random, m_MinSize, m_MaxSize);
}

// ---------------------------------------------------------------------------
// EllipsoidParticleEmitter

IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

void EllipsoidParticleEmitter::RegisterClass()
{
    RegisterClassRecordOf<EllipsoidParticleEmitter>("EllipsoidParticleEmitter", false);
}

void EllipsoidParticleEmitter::InitClass()
{
    // Class initialisation may run again (tests rebuild the message registry): one slot.
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Remove(&ReseedEllipsoidRandom);
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Add(&ReseedEllipsoidRandom);
}

void EllipsoidParticleEmitter::CleanupClass()
{
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Remove(&ReseedEllipsoidRandom);
}

void EllipsoidParticleEmitter::SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity,
                                              const Matrix3x3f& rotation, uint32_t first)
{
    // This is the time manager's step, not the one handed to UpdateAll(float); the two agree when
    // the overload without arguments drives the loop.
    const float dt = FrameDelta();
    const float range = m_MinEmitterRange;
    for (uint32_t i = first; i < particles.size(); ++i)
    {
        LegacyParticle& p = particles[i];
        InitEnergyAndPath(p, g_EllipsoidRandom, velocity, dt);
        // The range is a fraction of volume, not of radius: with 0.125 the points lie between half
        // the radius (u = 1) and the full radius (u = 0). A range of 1 puts them all on the
        // surface, 0 fills the whole ellipsoid.
        const Vector3f q = EllipsoidPoint(g_EllipsoidRandom, m_Ellipsoid,
                                          [range](float u) { return std::pow(range * u + (1.0f - u), 1.0f / 3.0f); });
        p.position += rotation.MultiplyVector3(q);
        p.velocity = velocity;
        InitMotionAndSize(p, g_EllipsoidRandom, rotation);
        const Vector3f e1 = UnitOrZero(Vector3f(q.z, 0, -q.x));
        const Vector3f e2 = UnitOrZero(Vector3f(q.x, 0, -q.y));
        const Vector3f e3 = UnitOrZero(q);
        p.velocity += rotation.MultiplyVector3(e1 * m_TangentVelocity.x + e2 * m_TangentVelocity.y +
                                               e3 * m_TangentVelocity.z);
        m_Info.Widen(p.position);
    }
}

// ---------------------------------------------------------------------------
// MeshParticleEmitter

IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)

void MeshParticleEmitter::RegisterClass()
{
    RegisterClassRecordOf<MeshParticleEmitter>("MeshParticleEmitter", false);
}

void MeshParticleEmitter::InitClass()
{
    // Class initialisation may run again (tests rebuild the message registry): one slot.
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Remove(&ReseedMeshRandom);
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Add(&ReseedMeshRandom);
}

void MeshParticleEmitter::CleanupClass()
{
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Remove(&ReseedMeshRandom);
}

void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = m_Systematic = false;
    m_MinNormalVelocity = m_MaxNormalVelocity = 0.0f;
}

namespace
{
// The positions, normals and sub-mesh 0 indices of a mesh that particles can start on.
struct EmissionMesh
{
    // Borrowed pointers into the mesh's data: what Load stores is good just as long as the mesh
    // keeps that data in place.
    const uint8_t* positions = nullptr;
    uint32_t positionStride = 0;
    const uint8_t* normals = nullptr;
    uint32_t normalStride = 0;
    uint32_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
    int topology = 0;

    // On false the accessors must not be used, since Position does no range check of its own.
    bool Load(const Mesh* mesh)
    {
        if (!mesh || mesh->GetSubMeshCount() < 1 || mesh->GetSubMesh(0).indexCount == 0 || mesh->GetVertexCount() == 0)
            return false;
        const VertexData& data = mesh->GetVertexData();
        const auto p = data.MakeVector3Iterator(0);
        if (!p.pointer)
            return false;
        positions = p.pointer;
        positionStride = p.stride;
        vertexCount = mesh->GetVertexCount();
        // A channel shorter than the vertex count (damaged data) is read only as far as it goes.
        if (const uint8_t* end = data.GetChannelEnd(0); end && p.stride > 0)
            vertexCount = std::min<uint32_t>(vertexCount, static_cast<uint32_t>((end - p.pointer) / p.stride));
        // Normals have to cover the vertices kept above; a shorter channel is dropped as a whole,
        // and Normal then returns zero.
        const auto n = data.MakeVector3Iterator(1);
        normals = n.pointer;
        normalStride = n.stride;
        if (normals)
            if (const uint8_t* end = data.GetChannelEnd(1); end && n.stride > 0 &&
                                                                static_cast<uint32_t>((end - n.pointer) / n.stride) < vertexCount)
                normals = nullptr;
        indices = mesh->GetSubMeshIndexData(0);
        // A null index pointer counts as no indices, which rules out triangles but still allows
        // emission from vertices.
        indexCount = indices ? mesh->GetSubMesh(0).indexCount : 0;
        topology = mesh->GetSubMesh(0).topology;
        return vertexCount > 0;
    }
    Vector3f Position(uint32_t v) const { return *reinterpret_cast<const Vector3f*>(positions + size_t(v) * positionStride); }
    Vector3f Normal(uint32_t v) const
    {
        return normals ? *reinterpret_cast<const Vector3f*>(normals + size_t(v) * normalStride) : Vector3f(0, 0, 0);
    }
    // The index at i when it names a vertex, else vertex 0.
    uint32_t Index(uint32_t i) const { return i < indexCount && indices[i] < vertexCount ? indices[i] : 0; }
    // k is the last corner of a strip triangle and must be at least 2. A triangle with two equal
    // corners has no area to emit from.
    bool Degenerate(uint32_t k) const { return Index(k - 2) == Index(k - 1) || Index(k - 1) == Index(k) || Index(k - 2) == Index(k); }
};
} // namespace

void MeshParticleEmitter::SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity,
                                         const Matrix3x3f& rotation, uint32_t first)
{
    const float dt = FrameDelta();
    Mesh* mesh = m_Mesh.IsNull() ? nullptr : m_Mesh.Get();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    Matrix4x4f scale = Matrix4x4f::Identity();
    if (transform)
        transform->GetWorldScaleMatrix(scale);
    // Under uneven scale, normals need the inverse transpose to stay perpendicular to their
    // surface.
    Matrix3x3f normalMatrix = rotation * Matrix3x3f(scale);
    normalMatrix.InvertTranspose();

    EmissionMesh source;
    const bool usable = source.Load(mesh);
    // Triangle emission needs one whole triangle of a list or strip; a sub-mesh without one
    // (fewer than 3 indices, another topology, or a strip of degenerate triangles only)
    // emits from its vertices instead.
    bool triangles = usable && m_InterpolateTriangles && !m_Systematic && source.indexCount >= 3 &&
                     (source.topology == kMeshTriangles || source.topology == kMeshTriangleStrip);
    if (triangles && source.topology == kMeshTriangleStrip)
    {
        // Finding one whole triangle here guarantees that the search inside the particle loop can
        // end on one.
        bool any = false;
        for (uint32_t k = 2; k < source.indexCount && !any; ++k)
            any = !source.Degenerate(k);
        triangles = any;
    }
    // m_VertexIndex lives on between calls, and the mesh may since have been replaced by one with
    // fewer vertices.
    if (usable && m_Systematic && m_VertexIndex >= source.vertexCount)
        m_VertexIndex = 0;

    for (uint32_t i = first; i < particles.size(); ++i)
    {
        LegacyParticle& p = particles[i];
        Vector3f vertex(0, 0, 0), normal(0, 0, 0);
        if (usable && m_Systematic)
        {
            vertex = source.Position(m_VertexIndex);
            normal = source.Normal(m_VertexIndex);
            // Walks the vertices in order across calls: with 4 vertices, 6 particles take 0, 1, 2,
            // 3, 0, 1 and the next call starts at 2.
            m_VertexIndex = m_VertexIndex + 1 >= source.vertexCount ? 0 : m_VertexIndex + 1;
            InitEnergyAndPath(p, g_MeshRandom, velocity, dt);
        }
        else if (usable && !triangles)
        {
            const uint32_t v = g_MeshRandom.Get() % source.vertexCount;
            vertex = source.Position(v);
            normal = source.Normal(v);
            InitEnergyAndPath(p, g_MeshRandom, velocity, dt);
        }
        else if (triangles)
        {
            // Same formulas as InitEnergyAndPath, but here the energy is drawn before the triangle
            // and the path after it; calling the helper would reorder the draws.
            float e = Between(g_MeshRandom, m_MinEnergy, m_MaxEnergy);
            e = e > 0.0f ? std::min(e, 1e20f) : 0.0f;
            uint32_t a, b, c;
            if (source.topology == kMeshTriangles)
            {
                // Leftover indices are ignored: 7 indices make 2 triangles, and index 6 is not
                // used.
                const uint32_t t = g_MeshRandom.Get() % (source.indexCount / 3);
                a = source.Index(3 * t), b = source.Index(3 * t + 1), c = source.Index(3 * t + 2);
            }
            else
            {
                // A strip of 5 indices has 3 triangles, so k runs from 2 to 4. A degenerate pick
                // gets one fresh draw before the step-by-step search.
                uint32_t k = 2 + g_MeshRandom.Get() % (source.indexCount - 2);
                if (source.Degenerate(k))
                    k = 2 + g_MeshRandom.Get() % (source.indexCount - 2);
                // Forwards from the pick, then from the start: the strip has a whole triangle.
                for (uint32_t tries = 0; source.Degenerate(k) && tries < source.indexCount; ++tries)
                    k = k + 1 < source.indexCount ? k + 1 : 2;
                a = source.Index(k - 2), b = source.Index(k - 1), c = source.Index(k);
            }
            float w0 = g_MeshRandom.GetFloat(), w1 = g_MeshRandom.GetFloat();
            // Pairs beyond the diagonal are folded back, which keeps the weights from going
            // negative and the spread over the triangle even: 0.8 and 0.6 become 0.2 and 0.4,
            // leaving 0.4 for w2.
            if (w0 + w1 > 1.0f)
            {
                w0 = 1.0f - w0;
                w1 = 1.0f - w1;
            }
            const float w2 = 1.0f - w0 - w1;
            vertex = source.Position(a) * w0 + source.Position(b) * w1 + source.Position(c) * w2;
            normal = source.Normal(a) * w0 + source.Normal(b) * w1 + source.Normal(c) * w2;
            p.energy = e + dt + 0.001f;
            p.startEnergy = e;
            const float tau = Between(g_MeshRandom, 0.0f, dt);
            p.position = m_PreviousEmitterPosition + velocity * tau;
            p.position += (m_EmitterPosition - m_PreviousEmitterPosition) * g_MeshRandom.GetFloat();
        }
        else
            InitEnergyAndPath(p, g_MeshRandom, velocity, dt);
        // Drawn in all four cases, even without a usable mesh, where the normal is zero and the
        // speed has no effect.
        const float normalSpeed = Between(g_MeshRandom, m_MinNormalVelocity, m_MaxNormalVelocity);
        p.position += rotation.MultiplyVector3(scale.MultiplyPoint3(vertex));
        Vector3f n = normalMatrix.MultiplyVector3(normal);
        const float n2 = SqrMagnitude(n);
        // Meshes without usable normals arrive here with a zero vector, and dividing it by its
        // length would give NaN velocities.
        n = n2 != 0.0f ? n / std::sqrt(n2) : Vector3f(0, 0, 0);
        p.velocity = velocity + n * normalSpeed;
        InitMotionAndSize(p, g_MeshRandom, rotation);
        m_Info.Widen(p.position);
    }
}

// ---------------------------------------------------------------------------

void Pipeline::RegisterClass()
{
    RegisterClassRecordOf<Pipeline>("Pipeline", false);
}
