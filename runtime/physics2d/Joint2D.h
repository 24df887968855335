#pragma once
// The 2D joints: the base that ties the body of its game object's rigid body to a
// connected rigid body's (or the world's ground body), builds the library's joint from
// the subclass's definition, refuses a joint connecting a body to itself and rebuilds
// it when the component, its anchors or either body's pose change; the anchored base;
// and the distance, spring, hinge, slider and wheel joints.
#include "runtime/core/math/Vector.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/player/Behaviour.h"
#include "runtime/serialize/PPtr.h"

class b2Body;
class b2Joint;
class b2World;
struct Box2DJointSettings;

class Joint2D : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 230;

    Joint2D(MemoryLabel label, int mode);
    ~Joint2D() override;
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void PostLoad(int mode) override;
    void Deactivate(int mode) override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    // Destroys the joint and, while enabled on an active game object, builds it again.
    void ReCreate(bool forgetReferenceAngle);
    // Hinge and slider joints first keep (or forget) their reference angle.
    virtual void DestroyJoint(bool forgetReferenceAngle);
    b2Joint* GetJoint() const { return m_Joint; }
    // The own rigid body's body and the connected one's (or the ground), made on demand.
    b2Body* GetBodyA();
    b2Body* GetBodyB();

    bool GetCollideConnected() const { return m_CollideConnected; }
    void SetConnectedBody(Rigidbody2D* rigidbody) { m_ConnectedRigidBody = rigidbody; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_CollideConnected, "m_CollideConnected");
        transfer.Align();
        transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
    }

    static void RegisterClass();

    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_CollideConnected = false;

protected:
    virtual void CreateJoint() {}
    // The shared start of every joint: false when either side's game object is inactive;
    // else the anchors scaled by the lossy scales go into the settings.
    bool BeginCreateJoint(Box2DJointSettings& settings);
    // Bodies, the self-connection check, creation and waking.
    void FinishCreateJoint(Box2DJointSettings& settings);
    // The connected rigid body when it resolves.
    Rigidbody2D* ConnectedRigidbody() const;

    b2Joint* m_Joint = nullptr;
    int m_WorldGeneration = 0; // of the world the joint lives in
};

class AnchoredJoint2D : public Joint2D
{
public:
    using Super = Joint2D;
    static constexpr int kClassID = 229;

    AnchoredJoint2D(MemoryLabel label, int mode) : Joint2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // A non-finite anchor becomes (0, 0).
    void CheckConsistency() override;
    // Stored; a joint that exists is rebuilt at once.
    void SetAnchor(const Vector2f& anchor);
    void SetConnectedAnchor(const Vector2f& anchor);

    static constexpr uint32_t kMetaVector = 0x200000;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Anchor, "m_Anchor", kMetaVector);
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kMetaVector);
    }

    static void RegisterClass();

    Vector2f m_Anchor{0.0f, 0.0f};
    Vector2f m_ConnectedAnchor{0.0f, 0.0f};
};

struct JointMotor2D
{
    float m_MotorSpeed = 0.0f; // degrees per second
    float m_MaximumMotorForce = 10000.0f;
    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

struct JointAngleLimit2D
{
    float m_LowerAngle = 0.0f; // degrees
    float m_UpperAngle = 359.0f;
    static const char* GetTypeString() { return "JointAngleLimit2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;
    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

struct JointSuspension2D
{
    float m_DampingRatio = 0.7f;
    float m_Frequency = 2.0f;
    float m_Angle = 90.0f; // degrees
    static const char* GetTypeString() { return "JointSuspension2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_Angle, "m_Angle");
    }
};

class DistanceJoint2D : public AnchoredJoint2D
{
public:
    using Super = AnchoredJoint2D;
    static constexpr int kClassID = 232;

    DistanceJoint2D(MemoryLabel label, int mode) : AnchoredJoint2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Distance, "m_Distance");
        transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
        transfer.Align();
    }
    static void RegisterClass();

    float m_Distance = 1.0f;
    bool m_MaxDistanceOnly = false;

protected:
    void CreateJoint() override;
};

class SpringJoint2D : public AnchoredJoint2D
{
public:
    using Super = AnchoredJoint2D;
    static constexpr int kClassID = 231;

    SpringJoint2D(MemoryLabel label, int mode) : AnchoredJoint2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Distance, "m_Distance");
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
    }
    static void RegisterClass();

    float m_Distance = 1.0f;
    float m_DampingRatio = 0.0f;
    float m_Frequency = 1.0f;

protected:
    void CreateJoint() override;
};

// The reference angle kept across re-creations of hinge and slider joints.
struct CachedReferenceAngle
{
    bool valid = false;
    float angle = 0.0f; // radians
};

class HingeJoint2D : public AnchoredJoint2D
{
public:
    using Super = AnchoredJoint2D;
    static constexpr int kClassID = 233;

    HingeJoint2D(MemoryLabel label, int mode) : AnchoredJoint2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    void DestroyJoint(bool forgetReferenceAngle) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_AngleLimits, "m_AngleLimits");
    }
    static void RegisterClass();

    JointMotor2D m_Motor;
    JointAngleLimit2D m_AngleLimits;
    bool m_UseMotor = false;
    bool m_UseLimits = false;

protected:
    void CreateJoint() override;
    CachedReferenceAngle m_Reference;
};

class SliderJoint2D : public AnchoredJoint2D
{
public:
    using Super = AnchoredJoint2D;
    static constexpr int kClassID = 234;

    SliderJoint2D(MemoryLabel label, int mode) : AnchoredJoint2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;
    void DestroyJoint(bool forgetReferenceAngle) override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Angle, "m_Angle");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    }
    static void RegisterClass();

    float m_Angle = 0.0f;
    JointMotor2D m_Motor;
    JointTranslationLimits2D m_TranslationLimits;
    bool m_UseMotor = false;
    bool m_UseLimits = false;

protected:
    void CreateJoint() override;
    CachedReferenceAngle m_Reference;
};

class WheelJoint2D : public AnchoredJoint2D
{
public:
    using Super = AnchoredJoint2D;
    static constexpr int kClassID = 235;

    WheelJoint2D(MemoryLabel label, int mode) : AnchoredJoint2D(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    void CheckConsistency() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Suspension, "m_Suspension");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
    }
    static void RegisterClass();

    JointSuspension2D m_Suspension;
    JointMotor2D m_Motor;
    bool m_UseMotor = false;

protected:
    void CreateJoint() override;
};

// Every joint on the body is rebuilt (keeping reference angles), or destroyed (mode 2
// or 3: the component or game object goes, and the angles are forgotten).
void RecreateJoints2DOnBody(b2Body* body);
void DestroyJoints2DOnBody(b2Body* body, int mode);
