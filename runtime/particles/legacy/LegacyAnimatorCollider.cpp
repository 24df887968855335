// The legacy animator (ageing, the five-colour ramp, damping, forces, the axis rotation,
// growth, autodestruct) and the world collider (one ray per moving particle per frame).
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/legacy/LegacyParticles.h"
#include "runtime/player/DelayedDestruction.h"
#include "runtime/player/EngineModules.h"

#include <algorithm>
#include <cmath>

namespace
{
// Registered by InitClass for the level-loaded callbacks, so the random forces in UpdateParticles
// restart from the same sequence after each level load. The generator is shared by the animators,
// so how many particles one of them updates shifts the values the next one draws.
void ReseedAnimatorRandom()
{
    GetLegacyAnimatorRandom().SetSeed(2);
}

// Red goes in the lowest byte and alpha in the highest, whatever the machine's byte order. The
// masks in UpdateParticles depend on this layout, and Unpack must mirror it.
uint32_t Pack(ColorRGBA32 c)
{
    return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}

ColorRGBA32 Unpack(uint32_t v)
{
    return ColorRGBA32(static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                       static_cast<uint8_t>(v >> 24));
}

// Saturating conversion: negative and NaN give 0.
uint32_t ToUnsigned(float f)
{
    // 4294967040 is the largest float below 2^32; casting a float of 2^32 or more would be
    // undefined.
    return f > 0.0f ? (f < 4294967040.0f ? static_cast<uint32_t>(f) : 0xFFFFFFFFu) : 0u;
}
} // namespace

ParticleAnimator::ParticleAnimator(MemoryLabel label, int mode) : Component(label, mode)
{
    // Entry 0 is the colour at birth and entry 4 the one at death, so the default is white that
    // fades in and out again.
    const uint8_t alphas[5] = {10, 180, 255, 180, 10};
    for (int i = 0; i < 5; ++i)
        m_ColorAnimation[i] = ColorRGBA32(255, 255, 255, alphas[i]);
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

void ParticleAnimator::RegisterClass()
{
    RegisterClassRecordOf<ParticleAnimator>("ParticleAnimator", false);
}

void ParticleAnimator::InitClass()
{
    // Class initialisation may run again (tests rebuild the message registry): one slot.
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Remove(&ReseedAnimatorRandom);
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Add(&ReseedAnimatorRandom);
}

void ParticleAnimator::CleanupClass()
{
    GetEngineCallbackTable()[kLevelLoadedCallbacks].Remove(&ReseedAnimatorRandom);
}

// State 0 turns autodestruct off, and 2 means Update has already seen particles, so an empty array
// is enough. In state 1 no particle has appeared yet, and the object goes just in the update where
// emission switches from on to off.
bool ParticleAnimator::IsAutodestructDue(const LegacyParticleInfo& info) const
{
    if (m_AutodestructState == 0 || !IsPlayModeActive())
        return false;
    if (m_AutodestructState == 2)
        return true;
    return info.wasEmitting && !info.isEmitting;
}

void ParticleAnimator::Update(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt)
{
    if (particles.empty())
    {
        if (IsAutodestructDue(info))
            if (GameObject* gameObject = GetGameObjectPtr())
                DestroyObjectDelayed(gameObject, -100.0f);
        return;
    }
    // Runs before the stop check, so a halted animator still records that particles existed.
    if (m_AutodestructState == 1)
        m_AutodestructState = 2;
    if (m_StopSimulation)
        return;
    // The bounds are rebuilt from the survivors below; a stopped simulation returns earlier and
    // keeps its old ones.
    info.ResetBounds();
    UpdateParticles(particles, info, dt);
    // Upper bound for a particle growing over the longest lifetime: size 1, growth 0.5 and energy
    // 2 give 1.5^2 = 2.25. With negative growth the emitted size is already the largest.
    info.maxParticleSize = m_SizeGrow >= 0.0f
                               ? info.maxEmitterParticleSize * std::pow(1.0f + m_SizeGrow, info.maxEnergy)
                               : info.maxEmitterParticleSize;
}

void ParticleAnimator::UpdateParticles(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt)
{
    const Vector3f force = m_Force * dt;
    const Vector3f rndForce = m_RndForce * dt;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    // Both axes are brought into the space the velocities are stored in: local for a local system,
    // world otherwise.
    Vector3f axis;
    if (!info.useWorldSpace)
        axis = (transform ? transform->InverseTransformDirection(m_WorldRotationAxis) : m_WorldRotationAxis) +
               m_LocalRotationAxis;
    else
        axis = m_WorldRotationAxis + (transform ? transform->TransformDirection(m_LocalRotationAxis) : m_LocalRotationAxis);
    axis = axis * dt;
    // A power of dt makes damping and growth independent of the step length: damping 0.25 keeps
    // half the speed over 0.5 s, and two such steps keep a quarter.
    const float damping = std::pow(m_Damping, dt);
    const float grow = std::pow(1.0f + m_SizeGrow, dt);
    // Reversed, because the index below grows with the energy left, which runs down from birth to
    // death.
    uint32_t ramp[5];
    for (int j = 0; j < 5; ++j)
        ramp[j] = Pack(m_ColorAnimation[4 - j]);
    RandomGenerator& random = GetLegacyAnimatorRandom();
    for (size_t i = 0; i < particles.size();)
    {
        LegacyParticle& p = particles[i];
        p.energy -= dt;
        if (!(p.energy > 0.0f))
        {
            // The last particle fills the gap and i stays put, since that particle has not been
            // aged in this step. Order in the array is not kept.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        if (m_DoesAnimateColor)
        {
            // Staying just under 4 keeps k + 1 inside the ramp. With 1.25 of 2 energy left, t =
            // 2.5, k = 2 and w = 128, so default alpha goes from 255 towards 180 and gives 217.
            const float t = std::min(4.0f * p.energy / p.startEnergy, 4.0f - 1e-5f);
            const uint32_t k = std::min(ToUnsigned(t), 3u);
            const uint32_t w = ToUnsigned((t - static_cast<float>(k)) * 255.0f + 0.5f);
            const uint32_t a = ramp[k], b = ramp[k + 1];
            // Blends red and blue in one multiplication. A negative difference wraps, but adding a
            // and masking cancels that, as each blended channel stays within 0 to 255.
            const uint32_t low = ((a & 0x00FF00FFu) + ((w * ((b & 0x00FF00FFu) - (a & 0x00FF00FFu))) >> 8)) & 0x00FF00FFu;
            // Green and alpha are shifted down before the subtraction, so multiplying by w puts
            // them back in place without overflow into each other.
            const uint32_t high =
                ((a & 0xFF00FF00u) + w * (((b >> 8) & 0x00FF00FFu) - ((a & 0xFF00FF00u) >> 8))) & 0xFF00FF00u;
            p.color = Unpack(low | high);
        }
        // Three draws per surviving particle, even with no random force; changing their number or
        // order changes the whole sequence. Each maps 0..1 to +force..-force, so 0.25 gives half
        // the force.
        const float u1 = random.GetFloat(), u2 = random.GetFloat(), u3 = random.GetFloat();
        p.velocity = p.velocity * damping + force +
                     Vector3f(rndForce.x * (1.0f - u1) - rndForce.x * u1, rndForce.y * (1.0f - u2) - rndForce.y * u2,
                              rndForce.z * (1.0f - u3) - rndForce.z * u3);
        // Adds a sideways part for a small turn about the axis; the position then moves by this
        // new velocity.
        p.velocity = p.velocity + Cross(axis, p.velocity);
        p.position += p.velocity * dt;
        p.size *= grow;
        info.Widen(p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
}

// ---------------------------------------------------------------------------
// WorldParticleCollider

IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)

void WorldParticleCollider::RegisterClass()
{
    RegisterClassRecordOf<WorldParticleCollider>("WorldParticleCollider", false);
}

void WorldParticleCollider::Reset()
{
    Super::Reset();
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith.m_Bits = 0xFFFFFFFFu;
    m_SendCollisionMessage = false;
    m_MinKillVelocity = 0.0f;
}

// Works in world space for the ray and the bounce, then stores results in the particles' own
// space. Without a raycaster or game object the particles stay untouched.
void WorldParticleCollider::Update(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt)
{
    IRaycast* raycaster = GetIRaycast();
    GameObject* gameObject = GetGameObjectPtr();
    if (!raycaster || !gameObject)
        return;
    const bool local = !info.useWorldSpace;
    Matrix4x4f m = Matrix4x4f::Identity();
    if (local)
        if (Transform* transform = gameObject->GetTransformComponent())
            m = transform->GetLocalToWorldMatrixNoScale();
    // Kept as IDs because a collision message may destroy this component or its object, after
    // which members must not be read.
    const InstanceID self = GetInstanceID(), own = gameObject->GetInstanceID();
    for (size_t i = 0; i < particles.size();)
    {
        LegacyParticle& p = particles[i];
        Vector3f d = p.velocity * dt;
        Vector3f position = p.position;
        if (local)
        {
            d = m.MultiplyVector3(d);
            position = m.MultiplyPoint3(position);
        }
        const float length = Magnitude(d);
        // Also avoids dividing by a length near zero when the direction is normalised.
        if (length < 1e-5f)
        {
            ++i;
            continue;
        }
        RaycastHit hit;
        // The ray starts one step behind the particle and ends half its size ahead. A step of 0.2
        // and size 0.1 give a ray of 0.25.
        if (!raycaster->Raycast(position - d, d / length, length + p.size * 0.5f, m_CollidesWith.m_Bits, hit))
        {
            ++i;
            continue;
        }
        // The factor scales the whole velocity, not just the part along the normal: (4, -2, 0) at
        // 0.5 becomes (2, -1, 0), and off a floor (2, 1, 0).
        const Vector3f v = (local ? m.MultiplyVector3(p.velocity) : p.velocity) * m_BounceFactor;
        Vector3f bounced = v - hit.normal * (2.0f * Dot(hit.normal, v));
        // Slightly more than half the size, so the particle rests just clear of the surface.
        Vector3f placed = hit.point + hit.normal * (0.51f * p.size);
        if (local)
        {
            const Vector3f translation = m.GetPosition();
            Matrix4x4f inverse;
            Matrix4x4f::InvertAffine(m, inverse);
            // MultiplyVector3 ignores translation, so it is subtracted by hand first.
            placed = inverse.MultiplyVector3(placed - translation);
            bounced = inverse.MultiplyVector3(bounced);
        }
        // Stored before the message goes out, since p may dangle once scripts have run.
        p.position = placed;
        p.velocity = bounced;
        if (m_SendCollisionMessage)
        {
            // The hit ID may name a component or a game object; if it resolves to neither, no
            // message is sent.
            Object* collider = Object::FindByInstanceID(hit.colliderInstanceID);
            GameObject* other = nullptr;
            if (auto* component = dynamic_cast<Component*>(collider))
                other = component->GetGameObjectPtr();
            else if (collider && collider->GetClassID() == kClassGameObject)
                other = static_cast<GameObject*>(collider);
            if (other)
            {
                const InstanceID otherID = other->GetInstanceID();
                MessageData toOwn = MessageData::Pointer(kClassGameObject, other);
                BroadcastToGameObject(kOnParticleCollision, toOwn);
                // Scripts may destroy either object; the particles belong to the emitter.
                other = static_cast<GameObject*>(Object::FindByInstanceID(otherID));
                GameObject* ownObject = static_cast<GameObject*>(Object::FindByInstanceID(own));
                if (other && ownObject)
                {
                    MessageData toOther = MessageData::Pointer(kClassGameObject, ownObject);
                    other->BroadcastToComponents(kOnParticleCollision, toOther);
                }
                if (!Object::FindByInstanceID(self) || !Object::FindByInstanceID(own))
                    return;
                // A script may have cleared the particles meanwhile.
                if (i >= particles.size())
                    return;
            }
        }
        // Fetched again by index, because scripts may have changed the array.
        LegacyParticle& q = particles[i];
        q.energy -= m_CollisionEnergyLoss;
        // Tests the speed after the bounce: an impact at 3 with factor 0.5 leaves 1.5 and dies
        // under a minimum of 2. A minimum of 0 kills nothing by speed.
        if (!(q.energy > 0.0f) || SqrMagnitude(bounced) < m_MinKillVelocity * m_MinKillVelocity)
        {
            q = particles.back();
            particles.pop_back();
            continue;
        }
        info.Widen(q.position);
        ++i;
    }
}
