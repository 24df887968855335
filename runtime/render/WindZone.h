#pragma once
// Wind zones: directional wind along a zone's forward axis everywhere, or spherical wind
// blowing out of its position and fading out at its radius, both with a main strength,
// turbulence and a slow pulse. Enabled zones of active game objects are linked, in the
// order they were enabled, into one list that particle systems snapshot every frame and
// terrain asks for the wind on a box. Main thread only.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"
#include "runtime/player/Behaviour.h"
#include "runtime/serialize/TransferUtility.h"

class WindZone;

// A node of the wind-zone list; the list head is a node without an owner that points to
// itself when the list is empty.
struct WindZoneListNode
{
    WindZoneListNode* prev = this;
    WindZoneListNode* next = this;
    WindZone* owner = nullptr;

    bool IsLinked() const { return next != this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
};

class WindZone : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 182;
    enum
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    WindZone(MemoryLabel label, int mode);
    ~WindZone() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    static void RegisterClass();

    void Reset() override {}
    void EnterActiveState() override;
    void LeaveActiveState() override;

    // The wind on a box at time t: (direction × strength, turbulence) × pulse.
    Vector4f ComputeWindForce(const AABB& bounds, double t) const;
    // m_WindMain × the pulse at time t without the position term (what particles read).
    float ComputeParticleStrength(double t) const;
    bool IsInList() const { return m_Node.IsLinked(); }

    int32_t m_Mode = kDirectional;
    float m_Radius = 20.0f;
    float m_WindMain = 1.0f;
    float m_WindTurbulence = 1.0f;
    float m_WindPulseMagnitude = 0.5f;
    float m_WindPulseFrequency = 0.01f;

private:
    float Pulse(float angle) const;
    WindZoneListNode m_Node;
};

template <class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}

// The list head; walk from head->next until the head comes round again.
WindZoneListNode& GetWindZoneList();
// The sum of every listed zone's wind on the box at the time since the level loaded.
Vector4f ComputeWindAtBounds(const WindZoneListNode& list, const AABB& bounds);
// Registers the wind-zone class.
void RegisterWindZoneClass();
