#pragma once
// A behaviour that makes its game object an agent of the crowd while it is enabled on
// an active object: it joins the crowd at its Transform's base point, turns its fields
// into the crowd's settings, follows moves made by others, brakes near the goal,
// re-plans by itself, and after each crowd update writes the position and heading back.
#include "runtime/core/math/Vector.h"
#include "runtime/navigation/NavMesh.h"
#include "runtime/player/Behaviour.h"

#include <limits>

struct dtCrowdAgentSettings;

class NavMeshAgent : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 195;
    static constexpr uint8_t kStateBraking = 1 << 2;
    static constexpr uint8_t kStateDestinationRequested = 1 << 5;

    NavMeshAgent(MemoryLabel label, int mode);
    ~NavMeshAgent() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Acceleration, "m_Acceleration");
        transfer.Transfer(avoidancePriority, "avoidancePriority");
        transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
        transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
        transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
        transfer.Transfer(m_AutoBraking, "m_AutoBraking");
        transfer.Transfer(m_AutoRepath, "m_AutoRepath");
        transfer.Align();
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_BaseOffset, "m_BaseOffset");
        transfer.Transfer(m_WalkableMask, "m_WalkableMask");
        transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
    }

    bool SetDestination(const Vector3f& target);
    float GetRemainingDistance();
    void UpdateStopAndRepath();
    void SyncTransform(float dt);
    void OnNavMeshChanged();
    void RemoveFromCrowd();
    void OnTransformChanged(int mask);
    void UpdateCrowdSettings();
    void FitToBounds();
    void SetBaseOffset(float offset);
    // The link the crowd agent is crossing (0 when none or not in the crowd); the
    // manager renews it when carving changed the link's reference.
    dtPolyRef GetTraversedLinkRef() const;
    void SetTraversedLinkRef(dtPolyRef ref);

    dtCrowdAgentSettings BuildCrowdSettings();
    bool InCrowd() const { return m_CrowdHandle >= 0; }
    int GetCrowdHandle() const { return m_CrowdHandle; }
    int& ManagerIndex() { return m_ManagerIndex; }
    const Vector3f& GetDestination() const { return m_Destination; }
    const Vector3f& GetRequestedDestination() const { return m_RequestedDestination; }
    float GetHeading() const { return m_Heading; }
    uint8_t GetStateFlags() const { return m_StateFlags; }

    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    float m_BaseOffset = 0.0f;
    float m_Speed = 3.5f;
    float m_AngularSpeed = 120.0f;
    float m_Acceleration = 8.0f;
    float m_StoppingDistance = 0.0f;
    int m_ObstacleAvoidanceType = 4;
    uint32_t m_WalkableMask = 0xffffffffu;
    int avoidancePriority = 50;
    bool m_AutoTraverseOffMeshLink = true;
    bool m_AutoBraking = true;
    bool m_AutoRepath = true;

    static void RegisterClass();
    static void InitializeClass();
    // Nothing is held for the class: its clean-up does nothing.
    static void CleanupClass() {}

private:
    void AddToCrowd();
    void ReattachToCrowd();
    void UpdateHeading(float dt);
    Vector3f BasePoint();
    bool FollowingPath() const;

    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Vector3f m_Destination{kInfinity, kInfinity, kInfinity};
    Vector3f m_RequestedDestination{kInfinity, kInfinity, kInfinity};
    float m_Heading = kInfinity;
    int m_CrowdHandle = -1;
    int m_ManagerIndex = -1;
    int m_TargetPolygon = -1;
    uint8_t m_StateFlags = 0;
};
