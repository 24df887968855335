#pragma once
// The rigid body component: one Box2D body in the 2D world while its game object is
// active, made from its settings and its transform's pose, with a mass that is always
// its own m_Mass. The 2D physics manager writes the body's pose back after each step.
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Component.h"

#include <cstdint>

class b2Body;
struct AnimatorMoveArgs;

class Rigidbody2D : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 50;
    static constexpr int kMaxDepth = 63;

    Rigidbody2D(MemoryLabel label, int mode);
    ~Rigidbody2D() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    void PostLoad(int mode) override;
    void Deactivate(int mode) override;

    // The body, made when there is none (null without an active game object or world).
    b2Body* CreateBody();
    void DestroyBody(int mode);
    b2Body* GetBody() const { return m_Body; }

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetGravityScale() const { return m_GravityScale; }
    // Clamped; a body is told and, for a value other than 0, woken.
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    bool GetFixedAngle() const { return m_FixedAngle; }
    // The body's mass data from m_Mass (after every recomputation of Box2D's own).
    void UpdateMass();

    bool IsSleeping() const;
    bool IsBodyActive() const;
    // The stored value; a body changes type, wakes and (kinematic) stops.
    void SetIsKinematic(bool kinematic);
    // 0 never sleeps (and wakes the body), otherwise sleeping is allowed.
    void SetSleepingMode(uint8_t mode);
    uint8_t GetInterpolate() const { return m_Interpolate; }
    void SetInterpolate(uint8_t mode) { m_Interpolate = mode > 2 ? 0 : mode; }

    // Forces and velocities. Mode 0 accumulates a force for the next step; any other
    // mode changes the velocity at once (an impulse at the centre of mass). Dynamic
    // bodies only, woken first.
    void AddForce(const Vector2f& force, int mode);
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    // Degrees per second (the saved one while a turn towards a target is pending).
    float GetAngularVelocity() const;
    // Root motion of an animator: a kinematic body moves by the delta and takes the
    // target's angle; a dynamic one gets the velocity that covers the delta this frame
    // (keeping the gravity weight's share of its upward motion) and turns towards the
    // target within one fixed step.
    void ApplyRootMotion(AnimatorMoveArgs& move);
    // Turns the body towards the angle (radians) within the next fixed step.
    void RotateTowards(float angle);
    void ApplyPendingAngularVelocity();
    // The body at the origin, unturned and at rest.
    void ResetBodyPose();

    // Poses the manager interpolates between (world position and rotation).
    struct Pose
    {
        Vector3f position{0.0f, 0.0f, 0.0f};
        Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    };
    const Pose& GetPreviousPose() const { return m_PreviousPose; }
    const Pose& GetCurrentPose() const { return m_CurrentPose; }
    const Pose& GetTargetPose() const { return m_TargetPose; }
    bool HasPreviousPose() const { return m_HasPreviousPose; }
    void SavePreviousPose();
    void ClearPreviousPose() { m_HasPreviousPose = false; }
    // Writes the pose into the transform as physics (not a user move); it becomes current.
    void WriteInterpolatedPose(const Vector3f& position, const Quaternionf& rotation);
    // Hierarchy depth of the transform (ancestors), at most 63.
    int GetDepth() const { return m_Depth; }
    // The body's pose into the transform: x and y from the body, the transform's z kept,
    // its turn about z replaced by the body's angle and its tilt kept.
    void WritePoseToTransform();
    // Reset to the origin first when the body's pose is not finite.
    void WriteStepPoseToTransform();

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_LinearDrag, "m_LinearDrag");
        transfer.Transfer(m_AngularDrag, "m_AngularDrag");
        transfer.Transfer(m_GravityScale, "m_GravityScale");
        transfer.Transfer(m_FixedAngle, "m_FixedAngle");
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        transfer.Transfer(m_SleepingMode, "m_SleepingMode");
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
        transfer.Align();
    }

    static void RegisterClass();
    static void InitializeClass();
    // Moved or turned by something other than physics: the body follows (a teleport).
    void TransformChanged(uint32_t mask);

    // Public for the tests that set fields directly.
    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_FixedAngle = false;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;
    uint8_t m_SleepingMode = 1;
    uint8_t m_CollisionDetection = 0;

private:
    // The manager files the body by this depth and keeps `m_Depth` up to date.
    friend class Physics2DManager;
    // Hierarchy depth of the transform, clamped.
    int ComputeDepth() const;

    b2Body* m_Body = nullptr;
    int m_Depth = 0;
    Pose m_PreviousPose;
    Pose m_CurrentPose;
    Pose m_TargetPose;
    float m_SavedAngularVelocity = 0.0f; // radians per second
    bool m_WritingTransform = false;
    bool m_HasPreviousPose = false;
    bool m_AngularOverridePending = false;
};
