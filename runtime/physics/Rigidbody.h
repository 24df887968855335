#pragma once
// The rigid body: a simulated kit actor that carries the mass, damping, gravity, kinematic
// and frozen-axis settings, on which the colliders of its game object and below put their
// shapes. Transform changes made by scripts become kit poses (teleports) or, for kinematic
// bodies, kinematic targets; the physics manager writes simulated poses back in hierarchy
// order after each fixed step.
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Component.h"
#include "runtime/physics/kit/PhysicsKit.h"

struct AnimatorMoveArgs;
class Collider;
class Transform;

class Rigidbody : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 54;
    // "OnTransformChanged" bit of a change that only sets a kinematic target.
    static constexpr uint32_t kKinematicMoveOnly = 0x10;

    Rigidbody(MemoryLabel label, int mode);
    ~Rigidbody() override;
    int GetClassID() const override { return kClassID; }
    // Whether any rigid body exists (made on any thread, on a game object or not): without
    // one a collider need not look for its body.
    static bool AnyExist();
    void PostLoad(int mode) override;
    void Reset() override;
    void CheckConsistency() override;
    void Deactivate(int mode) override;
    // The actor's contact report class follows the game object's message interest.
    void MessageInterestChanged(uint32_t mask) override;

    // The body's actor: in the physics scene while the game object is active, in the
    // inactive scene (keeping its velocities and settings) while it is not.
    kit::Actor* GetActor() const { return m_Actor; }
    bool IsInPhysicsScene() const { return m_Actor != nullptr && m_InPhysicsScene; }
    // The actor moved into (active) or out of (not active) the physics scene; made from the
    // serialized settings when there is none, else from the old actor's body state.
    void CreateActor(bool active);
    // The actor in the physics scene for a collider or joint joining the body; null when
    // the game object is inactive.
    kit::Actor* EnsureActor();
    // The actor put at the transform's pose (a teleport).
    void SyncPoseFromTransform();
    void UpdateMassDistribution();

    float GetMass() const;
    void SetMass(float mass);
    float GetDrag() const;
    void SetDrag(float drag);
    float GetAngularDrag() const;
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    bool GetIsKinematic() const;
    void SetIsKinematic(bool kinematic);
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);
    void SetFreezeRotation(bool freeze);
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    bool IsSleeping() const;
    // The centre of mass in the body's frame: from the shapes until it is set, which keeps
    // it where it was put from then on.
    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& position);
    // 0 discrete, 1 continuous against static colliders, 2 also against moving bodies.
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int mode);
    bool GetKinematicTarget() const { return m_KinematicTarget; }

    // 0 none, 1 interpolate between the last two fixed steps, 2 extrapolate by velocity.
    int GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(int mode);
    // The pose before the last fixed step, and whether the pose was set directly since.
    struct InterpolationState
    {
        Vector3f previousPosition{0.0f, 0.0f, 0.0f};
        Quaternionf previousRotation = Quaternionf::identity();
        bool poseReset = true;
    };
    InterpolationState& GetInterpolationState() { return m_InterpolationState; }

    // A change of the transform (mask bits 0x1 position, 0x2 rotation, 0x8 scale, 0x10
    // kinematic target only).
    void TransformChanged(uint32_t mask);
    // The animator's root motion of one frame, taken by the body instead of its transform:
    // a kinematic body is moved there, a dynamic one gets the velocity that covers it (its
    // own vertical velocity kept by the gravity weight). Marks the movement handled.
    void AnimatorMove(AnimatorMoveArgs& move);
    // The simulated pose into the transform (the physics manager's write-back).
    // True when a pose was written (the body awake and driven by the simulation).
    bool WritePoseToTransform();
    // Tells the components that follow the body's velocity (a navigation obstacle), when its
    // game object listens for it; sent after every pose of a step was written, so nothing
    // a receiver does can change the list of bodies being written.
    void SendVelocityMessage();
    int GetDepth() const { return m_Depth; }

    static constexpr uint32_t kMetaConstraints = 0x400001;
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Mass, "m_Mass", 0x800);
        transfer.Transfer(m_Drag, "m_Drag", 0x800);
        transfer.Transfer(m_AngularDrag, "m_AngularDrag", 0x800);
        transfer.Transfer(m_UseGravity, "m_UseGravity", 0x800);
        transfer.Transfer(m_IsKinematic, "m_IsKinematic");
        transfer.Transfer(m_Interpolate, "m_Interpolate");
        transfer.Align();
        transfer.Transfer(m_Constraints, "m_Constraints", kMetaConstraints);
        transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    }

    static void RegisterClass();
    static void InitializeClass();

private:
    void ReleaseActor(bool recreateColliders);
    void ApplySettings();
    Transform* GetTransformPtr() const;
    void Register();
    void Unregister();
    void UpdateInterpolationNode();

    kit::Actor* m_Actor = nullptr;
    bool m_InPhysicsScene = false;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;
    int m_Constraints = 0;
    int m_CollisionDetection = 0;
    // The mode the actor's shapes were made for.
    int m_AppliedCollisionDetection = 0;
    bool m_KinematicTarget = false;
    bool m_ImplicitMassDistribution = true;
    bool m_Registered = false;
    bool m_Interpolated = false;
    InterpolationState m_InterpolationState;
    int m_Depth = 0;
};

// The simulated bodies in the order their poses are written back: by hierarchy depth
// (0..63), then in the order they were registered.
const std::vector<Rigidbody*>& GetRigidbodiesInWriteOrder();
// The simulated bodies with interpolation or extrapolation on, newest first.
const std::vector<Rigidbody*>& GetInterpolatedRigidbodies();
// The fraction of a fixed step the frame is past the fixed clock: 0 when the fixed clock
// is ahead, at most 1.
float InterpolationFraction(double frameTime, double fixedTime, float fixedStep);
// The pose an interpolated (mode 1) or extrapolated (mode 2) body shows between steps.
bool InterpolatedPose(int mode, const Rigidbody::InterpolationState& state, const Vector3f& position,
                      const Quaternionf& rotation, const Vector3f& velocity, const Vector3f& angularVelocity,
                      float t, float elapsed, Vector3f& outPosition, Quaternionf& outRotation);
