#pragma once
// A behaviour that makes its game object an obstacle for agents: an upright cylinder the
// crowd avoids, or, with m_Carve on, a box the carving service cuts out of the mesh (it is
// then not in the crowd). It keeps the crowd's record in step with its transform and
// tells the carving service when it has moved, turned or grown past m_MoveThreshold.
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/player/Behaviour.h"

class Transform;

class NavMeshObstacle : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 208;
    // Change flags: moved, rotated, scaled since the last carve; carve again regardless.
    static constexpr uint32_t kChangedPosition = 1;
    static constexpr uint32_t kChangedRotation = 2;
    static constexpr uint32_t kChangedScale = 4;
    static constexpr uint32_t kChangedForce = 8;

    NavMeshObstacle(MemoryLabel label, int mode);
    ~NavMeshObstacle() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void EnterActiveState() override;
    void LeaveActiveState() override;
    // It wants the rigid body's velocity ("OnDidVelocityChange").
    uint32_t GetMessageInterest() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
        transfer.Transfer(m_Carve, "m_Carve");
    }

    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    float GetMoveThreshold() const { return m_MoveThreshold; }
    bool GetCarving() const { return m_Carve; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetMoveThreshold(float threshold) { m_MoveThreshold = threshold; }
    // Moves the obstacle between the crowd and the carving service while it is active.
    void SetCarving(bool carve);
    void FitToBounds();

    void OnTransformChanged(int mask);
    void OnVelocityChanged(const Vector3f& velocity);
    // The last velocity its rigid body reported.
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // For the manager.
    int& ManagerIndex() { return m_ManagerIndex; }
    void Rejoin();
    void LeaveCrowd();
    bool InCrowd() const { return m_CrowdHandle >= 0; }
    int GetCrowdHandle() const { return m_CrowdHandle; }

    // For the carving service.
    int& CarvingHandle() { return m_CarvingHandle; }
    bool NeedsCarving();
    // Stores the transform as the carved state and gives the shape to carve: the
    // local-to-world matrix (column by column) and the local half extents.
    void Snapshot(float matrix[16], Vector3f& halfExtents);
    uint32_t GetChangeFlags() const { return m_ChangeFlags; }

    static void RegisterClass();
    static void InitializeClass();

private:
    void JoinCrowd();
    void RefreshCarving();
    void WriteCrowdPosition();
    void WriteCrowdSize();
    void CarveShape(Matrix4x4f& matrix, Vector3f& halfExtents);
    Transform* GetTransform();

    int m_ManagerIndex = -1;
    int m_CrowdHandle = -1;
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    Vector3f m_Velocity{0, 0, 0};
    float m_MoveThreshold = 0.0f;
    Vector3f m_CarvedPosition{0, 0, 0};
    Quaternionf m_CarvedRotation{0, 0, 0, 1};
    Vector3f m_CarvedScale{0, 0, 0};
    float m_CarvedExtentLength = 0.0f;
    uint32_t m_ChangeFlags = kChangedForce;
    int m_CarvingHandle = -1;
    bool m_Carve = false;
};
