/*
 * Sums the wind that linked zones exert on a box. Entering the active state appends a zone's node
 * to one circular list, and leaving it or destroying the zone takes the node out.
 * ComputeWindAtBounds walks the list it is given and adds up each zone's ComputeWindForce for one
 * shared time. The list stores raw pointers into the zones and owns none of them, so a zone has to
 * unlink before its memory goes.
 */
#include "runtime/render/WindZone.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/math/BoxOperations.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/TimeManager.h"

#include <cmath>

namespace
{
WindZoneListNode g_WindZones;

Transform* ZoneTransform(const WindZone& zone)
{
    GameObject* gameObject = zone.GetGameObjectPtr();
    return gameObject ? gameObject->GetTransformComponent() : nullptr;
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0, 0, 0);
}
} // namespace

WindZoneListNode& GetWindZoneList()
{
    return g_WindZones;
}

WindZone::WindZone(MemoryLabel label, int mode) : Behaviour(label, mode)
{
    m_Node.owner = this;
}

WindZone::~WindZone()
{
    // Harmless for a node that is not linked: it points to itself, so Unlink only rewrites its own
    // pointers.
    m_Node.Unlink();
}

IMPLEMENT_OBJECT_SERIALIZE(WindZone)

void WindZone::RegisterClass()
{
    RegisterClassRecordOf<WindZone>("WindZone", false);
}

namespace
{
// Shut-down: unhook whatever is left.
void UnhookAllWindZones()
{
    // Each Unlink moves the head's next on by one, until the head points to itself again.
    while (g_WindZones.IsLinked())
        g_WindZones.next->Unlink();
}
[[maybe_unused]] void* s_WindZonesCleanup =
    RegisterInitCleanupPair(&s_WindZonesCleanup, nullptr, &UnhookAllWindZones, 0);
} // namespace

void RegisterWindZoneClass()
{
    RegisterClassCallbacks(WindZone::kClassID, &WindZone::RegisterClass, nullptr, nullptr, nullptr);
}

void WindZone::EnterActiveState()
{
    // Linking a node twice would cut the list, so a repeated call changes nothing.
    if (m_Node.IsLinked())
        return;
    m_Node.prev = g_WindZones.prev;
    m_Node.next = &g_WindZones;
    g_WindZones.prev->next = &m_Node;
    g_WindZones.prev = &m_Node;
}

void WindZone::LeaveActiveState()
{
    m_Node.Unlink();
}

// 0.333 rather than a third, as the stored content was tuned with it.
float WindZone::Pulse(float angle) const
{
    // At angle 0 the cosines sum to 3, so a magnitude of 0.5 gives 1 + 0.5 * 0.999 = 1.4995.
    return 1.0f + m_WindPulseMagnitude * 0.333f *
                      (std::cos(angle) + std::cos(0.375f * angle) + std::cos(0.05f * angle));
}

float WindZone::ComputeParticleStrength(double t) const
{
    const float a = static_cast<float>(t) * 3.1415927f * m_WindPulseFrequency;
    return m_WindMain * (m_WindPulseMagnitude * (std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a)) * 0.333f +
                         1.0f);
}

Vector4f WindZone::ComputeWindForce(const AABB& bounds, double t) const
{
    const Vector3f& c = bounds.m_Center;
    // The position term shifts the phase between places: 10 units along x add 1 radian.
    const float angle = static_cast<float>(t) * 3.1415927f * m_WindPulseFrequency + 0.1f * c.x + 0.1f * c.z;
    const float pulse = Pulse(angle);
    Transform* transform = ZoneTransform(*this);
    // The direction and position of a zone without a transform are the identity's.
    if (m_Mode == kDirectional)
    {
        Vector3f d = transform ? transform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
        d = NormalizeOrZero(d);
        const Vector3f w = d * (m_WindMain * pulse);
        return Vector4f(w.x, w.y, w.z, m_WindTurbulence * pulse);
    }
    const Vector3f p = transform ? transform->GetPosition() : Vector3f(0, 0, 0);
    const float radiusSquared = m_Radius * m_Radius;
    // Fades with the squared distance: radius 20 and distance 10 give 1 - 100 / 400 = 0.75.
    const float s = 1.0f - SqrDistance(p, bounds) / radiusSquared;
    // Negated so that NaN, as from 0 / 0 with a zero radius, also yields no wind.
    if (!(s > 0.0f))
        return Vector4f(0, 0, 0, 0);
    const Vector3f q(c.x, c.y + 0.5f * bounds.m_Extent.y, c.z);
    // When q equals p the direction is zero, yet the turbulence below still applies.
    const Vector3f d = NormalizeOrZero(q - p);
    const float k = pulse * s;
    const Vector3f w = d * (m_WindMain * k);
    return Vector4f(w.x, w.y, w.z, m_WindTurbulence * k);
}

Vector4f ComputeWindAtBounds(const WindZoneListNode& list, const AABB& bounds)
{
    const TimeManager* time = GetTimeManager();
    const double t = time ? time->GetTimeSinceLevelLoad() : 0.0;
    double sum[4] = {0, 0, 0, 0};
    for (const WindZoneListNode* node = list.next; node != &list; node = node->next)
    {
        const Vector4f w = node->owner->ComputeWindForce(bounds, t);
        sum[0] += w.x;
        sum[1] += w.y;
        sum[2] += w.z;
        sum[3] += w.w;
    }
    return Vector4f(static_cast<float>(sum[0]), static_cast<float>(sum[1]), static_cast<float>(sum[2]),
                    static_cast<float>(sum[3]));
}
