// The character and configurable joints in fixed steps of the real kit: the settings as the
// kit receives them (limits in radians and in order, clamped by the consistency check, the
// projection, the exchanged bodies, a world-space frame), a limit held and a drive reached.
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics/ConfigurableJoint.h"
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/player/ObjectDestruction.h"

#include <cmath>

using physics_test::PhysicsFixture;

namespace
{
constexpr float kJointPi = 3.14159265358979323846f;
constexpr float kJointStep = 0.02f;

float Radians(float degrees)
{
    return degrees / 360.0f * 2.0f * kJointPi;
}

class SixAxisJointTest : public PhysicsFixture
{
protected:
    // A cube with a body and the joint, set up (after its reset) before activation.
    template <class T, class F>
    T* Jointed(const char* name, const Vector3f& position, F setUp)
    {
        GameObject* gameObject = NewObject(name, position);
        Add<BoxCollider>(*gameObject);
        Add<Rigidbody>(*gameObject);
        T* joint = Add<T>(*gameObject);
        joint->Reset();
        setUp(*joint);
        gameObject->Activate();
        return joint;
    }
    template <class T>
    T* Jointed(const char* name, const Vector3f& position)
    {
        return Jointed<T>(name, position, [](T&) {});
    }
    static kit::JointDesc DescOf(const Joint& joint)
    {
        kit::JointDesc desc;
        if (joint.GetKitJoint())
            joint.GetKitJoint()->SaveToDesc(desc);
        return desc;
    }
    static Rigidbody* BodyOf(Joint& joint)
    {
        return static_cast<Rigidbody*>(joint.GetGameObject().FindComponentDerivedFrom(Rigidbody::kClassID));
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            manager->FixedStep(kJointStep);
    }
};

TEST_F(SixAxisJointTest, TheCharacterJointsResetLimitsReachTheKit)
{
    CharacterJoint* joint = Jointed<CharacterJoint>("limb", Vector3f(0, 5, 0));
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    const kit::JointDesc desc = DescOf(*joint);
    EXPECT_EQ(desc.type, kit::kJointD6);
    for (int axis : {kit::kD6X, kit::kD6Y, kit::kD6Z})
        EXPECT_EQ(desc.motions[axis], kit::kD6Locked);
    for (int axis : {kit::kD6Swing1, kit::kD6Swing2, kit::kD6Twist})
        EXPECT_EQ(desc.motions[axis], kit::kD6Limited);
    EXPECT_NEAR(desc.twistLimitLow.value, Radians(-20.0f), 1e-6f);
    EXPECT_NEAR(desc.twistLimitHigh.value, Radians(70.0f), 1e-6f);
    EXPECT_NEAR(desc.swing1Limit.value, Radians(40.0f), 1e-6f);
    EXPECT_EQ(desc.swing2Limit.value, 0.0f);
    // The slerp flag with the drives' reset values; the drive type stays 0.
    EXPECT_EQ(desc.d6Flags, uint32_t(kit::kD6SlerpDrive));
    EXPECT_EQ(desc.slerpDrive.driveType, 0);
    EXPECT_EQ(desc.slerpDrive.spring, 50.0f);
    EXPECT_EQ(desc.twistDrive.damping, 5.0f);
    EXPECT_EQ(desc.swingDrive.forceLimit, 20.0f);
    // Unrotated: the initial rotation is the identity and so the drive orientation.
    EXPECT_EQ(joint->GetInitialRotation(), Quaternionf::identity());
    EXPECT_NEAR(desc.driveOrientation.w, 1.0f, 1e-6f);
}

TEST_F(SixAxisJointTest, SwappedTwistLimitsExchangeWholeRecordsAndTheCheckClamps)
{
    CharacterJoint* joint = Jointed<CharacterJoint>("limb", Vector3f(0, 5, 0));
    joint->SetLowTwistLimit({90.0f, 0.25f, 3.0f, 1.0f});
    joint->SetHighTwistLimit({-90.0f, 0.5f, 4.0f, 2.0f});
    kit::JointDesc desc = DescOf(*joint);
    EXPECT_NEAR(desc.twistLimitLow.value, -kJointPi / 2.0f, 1e-6f);
    EXPECT_EQ(desc.twistLimitLow.restitution, 0.5f);
    EXPECT_EQ(desc.twistLimitLow.spring, 4.0f);
    EXPECT_NEAR(desc.twistLimitHigh.value, kJointPi / 2.0f, 1e-6f);
    EXPECT_EQ(desc.twistLimitHigh.damping, 1.0f);

    struct Case
    {
        float twist, swing, twistAfter, swingAfter;
    };
    const Case cases[] = {{-250.0f, -5.0f, -180.0f, 0.0f}, {250.0f, 200.0f, 180.0f, 180.0f}, {10.0f, 30.0f, 10.0f, 30.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.twist);
        joint->SetLowTwistLimit({c.twist, 0, 0, 0});
        joint->SetSwing1Limit({c.swing, 0, 0, 0});
        joint->SetSwing2Limit({c.swing, 0, 0, 0});
        joint->CheckConsistency();
        EXPECT_EQ(joint->GetLowTwistLimit().limit, c.twistAfter);
        EXPECT_EQ(joint->GetSwing1Limit().limit, c.swingAfter);
        EXPECT_EQ(joint->GetSwing2Limit().limit, c.swingAfter);
    }
    // Within the range the kit takes the joint again.
    joint->SetHighTwistLimit({70.0f, 0, 0, 0});
    EXPECT_NE(joint->GetKitJoint(), nullptr);
    EXPECT_EQ(DescOf(*joint).motions[kit::kD6Twist], kit::kD6Limited);
}

TEST_F(SixAxisJointTest, ParallelSwingAxisIsMadePerpendicular)
{
    CharacterJoint* joint = Jointed<CharacterJoint>("limb", Vector3f(0, 5, 0), [](CharacterJoint& j) {
        j.SetAxis(Vector3f(0, 1, 0));
        j.SetSwingAxis(Vector3f(0, 2, 0));
    });
    Vector3f anchor, axis, normal;
    joint->GetWorldFrame(anchor, axis, normal);
    EXPECT_NEAR(Dot(axis, normal), 0.0f, 1e-5f);
    EXPECT_NEAR(Magnitude(normal), 1.0f, 1e-5f);
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    const kit::JointDesc desc = DescOf(*joint);
    EXPECT_NEAR(Dot(desc.localAxis[0], desc.localNormal[0]), 0.0f, 1e-5f);
}

TEST_F(SixAxisJointTest, TheConfigurableJointPassesItsFieldsThrough)
{
    ConfigurableJoint* joint = Jointed<ConfigurableJoint>("free", Vector3f(0, 5, 0), [](ConfigurableJoint& j) {
        j.LinearLimit().limit = 0.75f;
        j.SetMotion(0, 1);
        j.SetMotion(3, 1);
        j.LowAngularXLimit().limit = 30.0f;
        j.HighAngularXLimit().limit = -30.0f;
        j.RotationDriveMode() = 1;
        j.SlerpDrive().mode = 0;
        j.TargetPosition() = Vector3f(1, 2, 3);
    });
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    const kit::JointDesc desc = DescOf(*joint);
    EXPECT_EQ(desc.motions[kit::kD6X], kit::kD6Limited);
    EXPECT_EQ(desc.motions[kit::kD6Twist], kit::kD6Limited);
    EXPECT_EQ(desc.motions[kit::kD6Y], kit::kD6Free);
    // The linear limit is not converted; projection 5 degrees in radians; swapped twist
    // ends exchanged.
    EXPECT_EQ(desc.linearLimit.value, 0.75f);
    EXPECT_NEAR(desc.projectionAngle, 0.0873f, 1e-4f);
    EXPECT_EQ(desc.projectionDistance, 0.1f);
    EXPECT_NEAR(desc.twistLimitLow.value, -Radians(30.0f), 1e-6f);
    EXPECT_NEAR(desc.twistLimitHigh.value, Radians(30.0f), 1e-6f);
    // The slerp flag is set though the slerp drive has no type.
    EXPECT_EQ(desc.d6Flags, uint32_t(kit::kD6SlerpDrive));
    EXPECT_EQ(desc.slerpDrive.driveType, 0);
    EXPECT_EQ(desc.xDrive.forceLimit, 3.4028235e38f);
    EXPECT_EQ(desc.drivePosition, Vector3f(1, 2, 3));
    // A twist past half a turn is the kit's to refuse: no new joint, nothing clamped; a
    // live joint keeps its settings.
    ConfigurableJoint* refused = Jointed<ConfigurableJoint>("refused", Vector3f(5, 5, 0), [](ConfigurableJoint& j) {
        j.SetMotion(3, 1);
        j.LowAngularXLimit().limit = -200.0f;
    });
    EXPECT_EQ(refused->GetKitJoint(), nullptr);
    EXPECT_EQ(refused->LowAngularXLimit().limit, -200.0f);
    joint->LowAngularXLimit().limit = -200.0f;
    joint->Apply();
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    EXPECT_NEAR(DescOf(*joint).twistLimitLow.value, -Radians(30.0f), 1e-6f);
}

TEST_F(SixAxisJointTest, SwappedBodiesWithoutAConnectedBodyPutTheWorldFirst)
{
    ConfigurableJoint* joint = Jointed<ConfigurableJoint>("swapped", Vector3f(0, 5, 0), [](ConfigurableJoint& j) {
        j.SetSwapBodies(true);
        j.SetAnchor(Vector3f(0, 0.5f, 0));
    });
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    kit::JointDesc desc = DescOf(*joint);
    EXPECT_EQ(desc.actors[0], nullptr);
    EXPECT_EQ(desc.actors[1], BodyOf(*joint)->GetActor());
    // The own end's local anchor went with the own body; the world end holds the world point.
    EXPECT_EQ(desc.localAnchor[1], Vector3f(0, 0.5f, 0));
    EXPECT_EQ(desc.localAnchor[0], Vector3f(0, 5.5f, 0));
    // A re-creation and a frame update keep the ends where they belong.
    joint->Apply();
    joint->SetAnchor(Vector3f(0, -0.5f, 0));
    desc = DescOf(*joint);
    EXPECT_EQ(desc.localAnchor[1], Vector3f(0, -0.5f, 0));
    EXPECT_EQ(desc.localAnchor[0], Vector3f(0, 4.5f, 0));
}

TEST_F(SixAxisJointTest, AWorldSpaceFrameDoesNotTurnWithTheObject)
{
    for (bool world : {false, true})
    {
        SCOPED_TRACE(world);
        GameObject* gameObject = NewObject("turned", Vector3f(0, 5, world ? 5.0f : 0.0f));
        gameObject->GetTransformComponent()->SetLocalEulerAngles(Vector3f(0, 90, 0));
        Add<BoxCollider>(*gameObject);
        Add<Rigidbody>(*gameObject);
        auto* joint = Add<ConfigurableJoint>(*gameObject);
        joint->Reset();
        joint->SetConfiguredInWorldSpace(world);
        gameObject->Activate();
        ASSERT_NE(joint->GetKitJoint(), nullptr);
        // The world end's axis: (1, 0, 0) as given in world space, else turned with the object.
        const Vector3f axis = DescOf(*joint).localAxis[1];
        const Vector3f expected = world ? Vector3f(1, 0, 0) : Vector3f(0, 0, -1);
        EXPECT_NEAR(axis.x, expected.x, 1e-5f);
        EXPECT_NEAR(axis.z, expected.z, 1e-5f);
    }
}

TEST_F(SixAxisJointTest, AConfigurableJointHoldsItsLimitAndReachesItsDriveTarget)
{
    // Falling under gravity on a y axis limited to 0.5.
    ConfigurableJoint* limited = Jointed<ConfigurableJoint>("limited", Vector3f(0, 5, 0), [](ConfigurableJoint& j) {
        j.SetMotion(0, 0);
        j.SetMotion(1, 1);
        j.SetMotion(2, 0);
        for (int i = 3; i < 6; ++i)
            j.SetMotion(i, 0);
        j.LinearLimit().limit = 0.5f;
    });
    // Without gravity, driven along x to 1.5 by a position drive.
    ConfigurableJoint* driven = Jointed<ConfigurableJoint>("driven", Vector3f(10, 5, 0), [](ConfigurableJoint& j) {
        j.SetMotion(1, 0);
        j.SetMotion(2, 0);
        for (int i = 3; i < 6; ++i)
            j.SetMotion(i, 0);
        j.XDrive() = JointDrive{1, 200.0f, 30.0f, 3.4028235e38f};
        j.TargetPosition() = Vector3f(1.5f, 0, 0);
    });
    BodyOf(*driven)->SetUseGravity(false);
    Steps(200);
    const Vector3f fallen = BodyOf(*limited)->GetPosition();
    EXPECT_LT(fallen.y, 4.9f);
    EXPECT_GT(fallen.y, 4.5f - 0.05f);
    EXPECT_NEAR(fallen.x, 0.0f, 0.02f);
    const Vector3f moved = BodyOf(*driven)->GetPosition();
    EXPECT_NEAR(std::fabs(moved.x - 10.0f), 1.5f, 0.1f);
    EXPECT_NEAR(moved.y, 5.0f, 0.02f);
}

// The configurable joint's projection and its drives' force limits, against their closed
// forms.
class ConfigurableJointProjectionTest : public SixAxisJointTest
{
protected:
    // A body held to the world where it stands by a joint locked on every axis.
    ConfigurableJoint* Locked(const char* name, const Vector3f& position, int mode)
    {
        ConfigurableJoint* joint = Jointed<ConfigurableJoint>(name, position, [&](ConfigurableJoint& j) {
            for (int i = 0; i < 6; ++i)
                j.SetMotion(i, 0);
            j.ProjectionMode() = mode;
            j.ProjectionDistance() = 0.1f;
            j.ProjectionAngle() = 5.0f;
        });
        BodyOf(*joint)->SetUseGravity(false);
        return joint;
    }
    static float AngleDegrees(const Quaternionf& q)
    {
        return 2.0f * std::acos(std::min(1.0f, std::fabs(q.w))) * 180.0f / kJointPi;
    }
};

TEST_F(ConfigurableJointProjectionTest, AJointPulledPastItsProjectionSnapsBackWithinIt)
{
    // Each body is put 1 m off its anchor and turned 30 degrees about y, then one step runs.
    // Without projection the solver takes back only part of that in a step; mode 1 puts
    // both the place and the turn back within the projection distance and angle, mode 2
    // only the place.
    struct Case
    {
        int mode;
        bool placed, turned;
    };
    const Case cases[] = {{0, false, false}, {1, true, true}, {2, true, false}};
    std::vector<std::pair<ConfigurableJoint*, Vector3f>> joints;
    float x = 0.0f;
    for (const Case& c : cases)
    {
        const Vector3f anchor(x, 5, 0);
        joints.emplace_back(Locked("held", anchor, c.mode), anchor);
        x += 10.0f;
    }
    for (auto& [joint, anchor] : joints)
    {
        Rigidbody* body = BodyOf(*joint);
        body->SetPosition(anchor + Vector3f(1, 0, 0));
        body->SetRotation(QuaternionFromEulerRadians(Vector3f(0, 30.0f * kJointPi / 180.0f, 0)));
    }
    Steps(1);
    for (size_t i = 0; i < joints.size(); ++i)
    {
        SCOPED_TRACE(cases[i].mode);
        Rigidbody* body = BodyOf(*joints[i].first);
        const float off = Magnitude(body->GetPosition() - joints[i].second);
        const float turn = AngleDegrees(body->GetRotation());
        if (cases[i].placed)
            EXPECT_LE(off, 0.1f + 1e-3f);
        else
            EXPECT_GT(off, 0.3f);
        if (cases[i].turned)
            EXPECT_LE(turn, 5.0f + 0.05f);
        else
            EXPECT_GT(turn, 10.0f);
    }
    // Within the distance and angle nothing is moved by the projection: 0.05 m and 3
    // degrees off stay for the solver.
    ConfigurableJoint* near = Locked("near", Vector3f(40, 5, 0), 1);
    Rigidbody* body = BodyOf(*near);
    body->SetPosition(Vector3f(40.05f, 5, 0));
    Steps(1);
    EXPECT_GT(Magnitude(body->GetPosition() - Vector3f(40, 5, 0)), 0.02f);
}

TEST_F(ConfigurableJointProjectionTest, APositionDriveAtItsForceLimitAcceleratesAtForceOverMass)
{
    // A stiff drive towards a target far along x, held to its force limit F, moves a body
    // of mass m at a = F / m: after t seconds at v = a t and x = a t^2 / 2 (steps of
    // 0.02 s, the velocity updated before the position: x = a dt^2 n (n + 1) / 2).
    struct Case
    {
        float mass, limit;
    };
    const Case cases[] = {{2.0f, 10.0f}, {3.0f, 30.0f}, {1.0f, 4.0f}};
    std::vector<ConfigurableJoint*> joints;
    float z = 0.0f;
    for (const Case& c : cases)
    {
        ConfigurableJoint* joint = Jointed<ConfigurableJoint>("driven", Vector3f(0, 5, z), [&](ConfigurableJoint& j) {
            j.SetMotion(1, 0);
            j.SetMotion(2, 0);
            for (int i = 3; i < 6; ++i)
                j.SetMotion(i, 0);
            j.XDrive() = JointDrive{1, 1e6f, 0.0f, c.limit};
            j.TargetPosition() = Vector3f(100.0f, 0, 0);
        });
        BodyOf(*joint)->SetUseGravity(false);
        BodyOf(*joint)->SetMass(c.mass);
        joints.push_back(joint);
        z += 10.0f;
    }
    constexpr int kSteps = 25;
    Steps(kSteps);
    for (size_t i = 0; i < joints.size(); ++i)
    {
        SCOPED_TRACE(cases[i].limit);
        const float a = cases[i].limit / cases[i].mass;
        Rigidbody* body = BodyOf(*joints[i]);
        EXPECT_NEAR(std::fabs(body->GetVelocity().x), a * kSteps * kJointStep, 0.01f * a * kSteps * kJointStep);
        const float expected = a * kJointStep * kJointStep * kSteps * (kSteps + 1) / 2.0f;
        EXPECT_NEAR(std::fabs(body->GetPosition().x), expected, 0.02f * expected);
        EXPECT_NEAR(body->GetPosition().y, 5.0f, 1e-3f);
    }
}
} // namespace
