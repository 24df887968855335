// Joints in fixed steps of the real kit: the hinge's limits, motor and spring as the kit
// receives them, break limits, the connected body's rules, frames and anchors, the spring
// joint's range, and a joint that breaks at its force and is told after the step.
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Joint.h"
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/TimeManager.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using physics_test::PhysicsFixture;

namespace
{
constexpr float kStep = 0.02f;
constexpr float kPi = 3.14159265358979323846f;

struct Break
{
    std::string receiver;
    float impulse;
};
std::vector<Break>& Breaks()
{
    static std::vector<Break> s_Breaks;
    return s_Breaks;
}
void RecordBreak(Object* receiver, int, MessageData& data)
{
    Breaks().push_back({static_cast<Component*>(receiver)->GetGameObject().GetName(), data.GetFloat()});
}

class JointTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        Breaks().clear();
        objects_test::RebuildMessageRegistry(
            [] { RegisterMessageHandler(kClassTransform, kOnJointBreak, &RecordBreak, kMessageParameterFloat); });
    }
    void TearDown() override
    {
        PhysicsFixture::TearDown();
        objects_test::RebuildMessageRegistry([] {});
    }
    // An active cube with a body and a joint of the class, set up before activation.
    template <class T>
    T* Jointed(const char* name, const Vector3f& position, void (*setUp)(T&) = nullptr)
    {
        GameObject* gameObject = NewObject(name, position);
        Add<BoxCollider>(*gameObject);
        Add<Rigidbody>(*gameObject);
        T* joint = Add<T>(*gameObject);
        if (setUp)
            setUp(*joint);
        gameObject->Activate();
        return joint;
    }
    Rigidbody* Body(const char* name, const Vector3f& position)
    {
        GameObject* gameObject = NewObject(name, position);
        Add<BoxCollider>(*gameObject);
        Rigidbody* body = Add<Rigidbody>(*gameObject);
        gameObject->Activate();
        return body;
    }
    static kit::JointDesc DescOf(const Joint& joint)
    {
        kit::JointDesc desc;
        if (joint.GetKitJoint())
            joint.GetKitJoint()->SaveToDesc(desc);
        return desc;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            manager->FixedStep(kStep);
    }
};

TEST_F(JointTest, HingeLimitsReachTheKitClampedAndOrdered)
{
    struct Case
    {
        float min, max;
        int errors;
        float low, high;
        float lowBounce;
    };
    // Bounces: min 0.25, max 0.75.
    const Case cases[] = {
        {-400.0f, 400.0f, 2, -2.0f * kPi, 2.0f * kPi, 0.25f},
        {30.0f, 10.0f, 0, 10.0f / 360.0f * 2.0f * kPi, 30.0f / 360.0f * 2.0f * kPi, 0.75f},
        {20.0f, 20.0f, 0, 20.0f / 360.0f * 2.0f * kPi, 20.0f / 360.0f * 2.0f * kPi, 0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.min);
        LogCapture log;
        HingeJoint* hinge = Jointed<HingeJoint>("hinge", Vector3f(0, 5, 0));
        JointLimits limits;
        limits.min = c.min;
        limits.max = c.max;
        limits.minBounce = 0.25f;
        limits.maxBounce = 0.75f;
        hinge->SetLimits(limits);
        hinge->SetUseLimits(true);
        const int messages = log.CountMessages(
            "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.");
        // Each of the two creations above checks the limits.
        EXPECT_EQ(messages, c.errors * 2);
        const kit::JointDesc desc = DescOf(*hinge);
        EXPECT_NEAR(desc.limitLow.value, c.low, 1e-5f);
        EXPECT_NEAR(desc.limitHigh.value, c.high, 1e-5f);
        EXPECT_EQ(desc.limitLow.restitution, c.lowBounce);
        EXPECT_EQ(desc.revoluteFlags, uint32_t(kit::kRevoluteLimitEnabled));
        // The stored limits are not rewritten.
        EXPECT_EQ(hinge->GetLimits().min, c.min);
        DestroyObjectImmediate(&hinge->GetGameObject());
    }
}

TEST_F(JointTest, TheMotorAndSpringGoInRadiansAndTheFlagsFollowTheSwitches)
{
    HingeJoint* hinge = Jointed<HingeJoint>("hinge", Vector3f(0, 5, 0));
    JointMotor motor;
    motor.targetVelocity = 180.0f;
    motor.force = 7.0f;
    hinge->SetMotor(motor);
    JointSpring spring;
    spring.spring = 3.0f;
    spring.damper = 1.0f;
    spring.targetPosition = 90.0f;
    hinge->SetSpring(spring);
    hinge->SetUseSpring(true);
    kit::JointDesc desc = DescOf(*hinge);
    // The motor's values are there with its switch off.
    EXPECT_NEAR(desc.motor.velTarget, kPi, 1e-5f);
    EXPECT_EQ(desc.motor.maxForce, 7.0f);
    EXPECT_NEAR(desc.spring.targetValue, kPi / 2.0f, 1e-5f);
    EXPECT_EQ(desc.revoluteFlags, uint32_t(kit::kRevoluteSpringEnabled));
    hinge->SetUseMotor(true);
    EXPECT_EQ(DescOf(*hinge).revoluteFlags, uint32_t(kit::kRevoluteSpringEnabled | kit::kRevoluteMotorEnabled));
}

TEST_F(JointTest, BreakLimitsAndTheKitsRefusal)
{
    FixedJoint* unbreakable = Jointed<FixedJoint>("fixed", Vector3f(0, 5, 0));
    EXPECT_EQ(unbreakable->GetBreakForce(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(DescOf(*unbreakable).maxForce, FLT_MAX);
    EXPECT_EQ(DescOf(*unbreakable).maxTorque, FLT_MAX);
    // A break force of 0 is refused by the kit: no kit joint, and the engine says nothing
    // of its own.
    LogCapture log;
    FixedJoint* refused = Jointed<FixedJoint>("refused", Vector3f(5, 5, 0), [](FixedJoint& j) { j.SetBreakForce(0.0f); });
    EXPECT_EQ(refused->GetKitJoint(), nullptr);
    for (const LoggedMessage& m : log.Messages())
        EXPECT_NE(m.text.find("createJoint"), std::string::npos) << m.text;
    // A later valid limit makes it.
    refused->SetBreakForce(10.0f);
    EXPECT_NE(refused->GetKitJoint(), nullptr);
}

TEST_F(JointTest, TheConnectedBodyRules)
{
    Rigidbody* first = Body("first", Vector3f(2, 5, 0));
    Rigidbody* second = Body("second", Vector3f(-2, 5, 0));
    FixedJoint* joint = Jointed<FixedJoint>("joint", Vector3f(0, 5, 0));
    joint->SetConnectedBody(PPtr<Rigidbody>(first));
    kit::Joint* made = joint->GetKitJoint();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(DescOf(*joint).actors[1], first->GetActor());
    // The same body keeps the kit joint.
    joint->SetConnectedBody(PPtr<Rigidbody>(first));
    EXPECT_EQ(joint->GetKitJoint(), made);
    // Another one makes it again between the new bodies.
    joint->SetConnectedBody(PPtr<Rigidbody>(second));
    EXPECT_EQ(DescOf(*joint).actors[1], second->GetActor());
    EXPECT_EQ(GetPhysicsScene()->GetJointCount(), 1);
    // The own body as the connected one is cleared by the consistency check.
    Rigidbody* own = static_cast<Rigidbody*>(joint->GetGameObject().FindComponentDerivedFrom(Rigidbody::kClassID));
    joint->SetConnectedBody(PPtr<Rigidbody>(own));
    joint->CheckConsistency();
    EXPECT_EQ(joint->GetConnectedBody().GetInstanceID(), 0);
    // On an inactive game object a body is only stored.
    joint->GetGameObject().SetActive(0);
    EXPECT_EQ(joint->GetKitJoint(), nullptr);
    joint->SetConnectedBody(PPtr<Rigidbody>(first));
    EXPECT_EQ(joint->GetKitJoint(), nullptr);
    EXPECT_EQ(joint->GetConnectedBody().GetInstanceID(), first->GetInstanceID());
}

// A connected body stored in a file and not loaded yet is loaded when the joint asks for
// it, as references are.
using JointStoredBodyTest = JointTest;

TEST_F(JointStoredBodyTest, AConnectedBodyNotYetLoadedIsLoadedWhenAskedFor)
{
    std::vector<uint8_t> bytes;
    {
        auto* stored = static_cast<Rigidbody*>(Object::Produce(Rigidbody::kClassID, 0, kMemBaseObject, 0));
        stored->Reset();
        stored->SetMass(3.0f);
        bytes = serialize_test::WriteToBytes(*stored);
        DestroyObjectNow(stored);
    }
    vanta::test::TempDir dir;
    serialized::SerializedFileWriter writer;
    writer.AddObject(1, Rigidbody::kClassID, bytes);
    ASSERT_TRUE(writer.WriteToFile(dir / "bodies"));
    const InstanceID id = GetPersistentManager().InstanceIDForPathAndLocalID(dir / "bodies", 1);
    ASSERT_EQ(Object::FindByInstanceID(id), nullptr);

    // Setting the body on an active joint makes the kit joint again, which asks for it.
    FixedJoint* joint = Jointed<FixedJoint>("joint", Vector3f(0, 5, 0));
    joint->SetConnectedBody(PPtr<Rigidbody>::FromInstanceID(id));
    auto* connected = dynamic_cast<Rigidbody*>(Object::FindByInstanceID(id));
    ASSERT_NE(connected, nullptr) << "the stored body was loaded";
    EXPECT_EQ(connected->GetMass(), 3.0f);
    joint->SetConnectedBody(PPtr<Rigidbody>());
    DestroyObjectImmediate(connected);
}

TEST_F(JointTest, FramesAnchorsAndAutoConfiguration)
{
    HingeJoint* hinge = Jointed<HingeJoint>("hinge", Vector3f(1, 2, 3), [](HingeJoint& j) {
        j.SetAxis(Vector3f(0, 0, 0));
        j.SetAnchor(Vector3f(0, 0.5f, 0));
    });
    // A zero axis frames as (1, 0, 0); the field stays zero.
    Vector3f anchor, axis, normal;
    hinge->GetWorldFrame(anchor, axis, normal);
    EXPECT_EQ(axis, Vector3f(1, 0, 0));
    EXPECT_EQ(hinge->GetAxis(), Vector3f(0, 0, 0));
    EXPECT_NEAR(Dot(axis, normal), 0.0f, 1e-6f);
    EXPECT_NEAR(Magnitude(normal), 1.0f, 1e-5f);
    // Without a connected body the connected anchor is the world anchor, also after a move.
    EXPECT_EQ(hinge->GetConnectedAnchor(), Vector3f(1, 2.5f, 3));
    hinge->SetAnchor(Vector3f(0, -0.5f, 0));
    EXPECT_EQ(hinge->GetConnectedAnchor(), Vector3f(1, 1.5f, 3));
    EXPECT_EQ(DescOf(*hinge).localAnchor[1], Vector3f(1, 1.5f, 3));
    EXPECT_EQ(DescOf(*hinge).localAnchor[0], Vector3f(0, -0.5f, 0));
}

TEST_F(JointTest, TheSpringJointOrdersItsRangeAndHoldsItsBody)
{
    SpringJoint* spring = Jointed<SpringJoint>("spring", Vector3f(0, 5, 0), [](SpringJoint& j) {
        j.SetMinDistance(2.0f);
        j.SetMaxDistance(1.0f);
    });
    EXPECT_EQ(DescOf(*spring).minDistance, 1.0f);
    EXPECT_EQ(DescOf(*spring).maxDistance, 2.0f);
    spring->SetMaxDistance(3.0f);
    EXPECT_EQ(DescOf(*spring).minDistance, 2.0f);
    EXPECT_EQ(DescOf(*spring).maxDistance, 3.0f);
    spring->SetSpring(500.0f);
    spring->SetDamper(20.0f);
    EXPECT_EQ(DescOf(*spring).distanceSpring.spring, 500.0f);
    // Hung from its anchor point in the world, the body settles within the range below it.
    Steps(300);
    const float y = spring->GetGameObject().GetTransformComponent()->GetPosition().y;
    EXPECT_LT(y, 5.0f);
    EXPECT_GT(y, 5.0f - 3.0f - 0.6f);
}

TEST_F(JointTest, AFixedJointHoldsAndBreaksAtItsForceAfterTheStep)
{
    // A 20 kg cube held to the world: 196 N of weight.
    FixedJoint* strong = Jointed<FixedJoint>("strong", Vector3f(0, 4, 0), [](FixedJoint& j) {
        j.SetBreakForce(1000.0f);
    });
    FixedJoint* weak = Jointed<FixedJoint>("weak", Vector3f(5, 4, 0), [](FixedJoint& j) { j.SetBreakForce(50.0f); });
    for (FixedJoint* joint : {strong, weak})
        static_cast<Rigidbody*>(joint->GetGameObject().FindComponentDerivedFrom(Rigidbody::kClassID))->SetMass(20.0f);
    GameObject& weakObject = weak->GetGameObject();
    const int weakID = weak->GetInstanceID();
    Steps(1);
    // Told once, with the force that broke it; the joint is gone after the step.
    ASSERT_EQ(Breaks().size(), 1u);
    EXPECT_EQ(Breaks()[0].receiver, "weak");
    EXPECT_GT(Breaks()[0].impulse, 50.0f);
    EXPECT_EQ(Object::FindByInstanceID(weakID), nullptr);
    EXPECT_EQ(weakObject.FindComponentDerivedFrom(Joint::kClassID), nullptr);
    Steps(50);
    EXPECT_EQ(Breaks().size(), 1u);
    EXPECT_NEAR(strong->GetGameObject().GetTransformComponent()->GetPosition().y, 4.0f, 0.02f);
    EXPECT_LT(weakObject.GetTransformComponent()->GetPosition().y, 3.0f);
}

TEST_F(JointTest, AHingeTurnsOnlyAboutItsAxis)
{
    // A cube hung from a point above it, the hinge along z, pushed sideways.
    HingeJoint* hinge = Jointed<HingeJoint>("lamp", Vector3f(0, 3, 0), [](HingeJoint& j) {
        j.SetAxis(Vector3f(0, 0, 1));
        j.SetAnchor(Vector3f(0, 1.5f, 0));
    });
    Rigidbody* body = static_cast<Rigidbody*>(hinge->GetGameObject().FindComponentDerivedFrom(Rigidbody::kClassID));
    body->SetVelocity(Vector3f(2, 0, 1));
    Steps(60);
    const Vector3f position = body->GetPosition();
    // The pivot stays 1.5 above the centre; z does not move.
    EXPECT_NEAR(Magnitude(position - Vector3f(0, 4.5f, 0)), 1.5f, 0.05f);
    EXPECT_NEAR(position.z, 0.0f, 0.05f);
    const Vector3f angular = body->GetAngularVelocity();
    EXPECT_NEAR(angular.x, 0.0f, 0.05f);
    EXPECT_NEAR(angular.y, 0.0f, 0.05f);
}
} // namespace

// ---------------------------------------------------------------------------
// Character controllers

namespace
{
class CharacterControllerTest : public PhysicsFixture
{
protected:
    CharacterController* Walker(const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        GameObject* gameObject = NewObject("Walker", position);
        gameObject->GetTransformComponent()->SetLocalScale(scale);
        auto* controller = Add<CharacterController>(*gameObject);
        controller->SetRadius(0.5f);
        controller->SetHeight(2.0f);
        gameObject->Activate();
        return controller;
    }
    // Moves the controller n times by the displacement.
    static uint32_t Walk(CharacterController& controller, const Vector3f& step, int n)
    {
        uint32_t flags = 0;
        for (int i = 0; i < n; ++i)
            flags = controller.Move(step);
        return flags;
    }
    static Vector3f Position(CharacterController& controller)
    {
        return controller.GetGameObject().GetTransformComponent()->GetPosition();
    }
};

TEST_F(CharacterControllerTest, LandsOnTheGroundAndSlidesAlongAWall)
{
    Box("Ground", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    CharacterController* walker = Walker(Vector3f(0, 3, 0));
    EXPECT_FALSE(walker->IsGrounded());
    walker->SetFallSpeed(-5.0f);
    // Falling onto the ground: below, grounded, the fall speed reset; the capsule's bottom
    // at the ground within the skin.
    uint32_t flags = Walk(*walker, Vector3f(0, -0.5f, 0), 10);
    EXPECT_EQ(flags & 4u, 4u);
    EXPECT_TRUE(walker->IsGrounded());
    EXPECT_EQ(walker->GetFallSpeed(), 0.0f);
    EXPECT_NEAR(Position(*walker).y, 1.0f, 0.1f);
    // A wall at x 3 turned 45 degrees about y: walking +x slides along it (sides), the
    // capsule never passes it.
    BoxCollider* wall = Box("Wall", Vector3f(3, 1, 0), Vector3f(1, 2, 10));
    wall->GetGameObject().GetTransformComponent()->SetLocalEulerAngles(Vector3f(0, 45, 0));
    flags = 0;
    for (int i = 0; i < 60; ++i)
        flags |= walker->Move(Vector3f(0.1f, -0.05f, 0));
    EXPECT_EQ(flags & 1u, 1u);
    // The wall's face normal turned with it; the capsule stays its radius and the wall's
    // half thickness off the middle plane, having slid sideways along the face.
    const Vector3f normal = RotateVectorByQuat(wall->GetGameObject().GetTransformComponent()->GetRotation(),
                                               Vector3f(1, 0, 0));
    const Vector3f position = Position(*walker);
    EXPECT_LT(std::fabs(Dot(position - Vector3f(3, position.y, 0), normal)), 2.0f);
    EXPECT_GT(std::fabs(Dot(position - Vector3f(3, position.y, 0), normal)), 0.5f + 0.5f - 0.05f);
    EXPECT_GT(std::fabs(position.z), 0.5f);
    EXPECT_NEAR(Position(*walker).y, 1.0f, 0.1f);
}

TEST_F(CharacterControllerTest, ClimbsAStepWithinItsOffsetAndNotASteepSlope)
{
    Box("Ground", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    // A 0.2 step at x 2 (within the 0.3 offset), and a 0.6 one at z 10 (beyond it).
    Box("Step", Vector3f(3, 0.1f, 0), Vector3f(2, 0.2f, 4));
    Box("High", Vector3f(3, 0.3f, 10), Vector3f(2, 0.6f, 4));
    CharacterController* low = Walker(Vector3f(0, 1.1f, 0));
    CharacterController* high = Walker(Vector3f(0, 1.1f, 10));
    for (int i = 0; i < 40; ++i)
    {
        low->Move(Vector3f(0.1f, -0.1f, 0));
        high->Move(Vector3f(0.1f, -0.1f, 0));
    }
    EXPECT_GT(Position(*low).x, 2.5f);
    EXPECT_NEAR(Position(*low).y, 1.2f, 0.1f);
    EXPECT_LT(Position(*high).x, 2.0f);

    // A 60 degree ramp is refused with the 45 degree limit.
    BoxCollider* ramp = Box("Ramp", Vector3f(0, 0, -10), Vector3f(4, 0.2f, 8));
    ramp->GetGameObject().GetTransformComponent()->SetLocalEulerAngles(Vector3f(60, 0, 0));
    CharacterController* climber = Walker(Vector3f(0, 1.1f, -4));
    const float start = Position(*climber).y;
    for (int i = 0; i < 40; ++i)
        climber->Move(Vector3f(0, -0.1f, -0.1f));
    EXPECT_LT(Position(*climber).y, start + 0.5f);
}

// The step offset is the highest step climbed (the skin width keeps the capsule off the
// ground but adds nothing to the climb): with the default offset 0.3 and skin 0.08, steps
// up to 0.3 are climbed at any walking pace and 0.31 is refused.
class CharacterControllerStepTest : public CharacterControllerTest
{
};

TEST_F(CharacterControllerStepTest, TheStepOffsetIsTheHighestStepClimbed)
{
    struct Case
    {
        float step;
        float pace;
        bool climbed;
    };
    const Case cases[] = {
        {0.1f, 0.1f, true},   {0.25f, 0.1f, true},  {0.28f, 0.1f, true},   {0.3f, 0.1f, true},
        {0.3f, 0.05f, true},  {0.3f, 0.25f, true},  {0.31f, 0.1f, false},  {0.31f, 0.05f, false},
        {0.31f, 0.25f, false},
    };
    Box("Ground", Vector3f(0, -0.5f, 0), Vector3f(80, 1, 80));
    float z = -30.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " pace " << c.pace);
        z += 5.0f;
        // The step's face at x 2.
        Box("Step", Vector3f(4, c.step * 0.5f, z), Vector3f(4, c.step, 4));
        CharacterController* walker = Walker(Vector3f(0, 1.1f, z));
        ASSERT_FLOAT_EQ(walker->GetStepOffset(), 0.3f);
        for (int i = 0; i < static_cast<int>(4.0f / c.pace); ++i)
            walker->Move(Vector3f(c.pace, -0.1f, 0));
        const Vector3f position = Position(*walker);
        if (c.climbed)
        {
            EXPECT_GT(position.x, 3.0f);
            EXPECT_NEAR(position.y, 1.0f + c.step, 0.1f);
            EXPECT_TRUE(walker->IsGrounded());
        }
        else
        {
            EXPECT_LT(position.x, 2.0f);
            EXPECT_NEAR(position.y, 1.0f, 0.1f);
        }
    }
}

TEST_F(CharacterControllerTest, DimensionsVelocityAndTheTriggerRefusal)
{
    // Scale (2, 1, 3): radius 0.5 * 3, height 2 - 2 * 1.5 clamped to 1e-5.
    CharacterController* scaled = Walker(Vector3f(0, 5, 0), Vector3f(2, 1, 3));
    float radius = 0, height = 0;
    scaled->GetScaledDimensions(radius, height);
    EXPECT_FLOAT_EQ(radius, 1.5f);
    EXPECT_EQ(height, 1e-5f);
    EXPECT_EQ(scaled->GetKitController()->GetRadius(), 1.5f);
    // The velocity of a free move: its displacement over the time step.
    CharacterController* walker = Walker(Vector3f(20, 5, 0));
    walker->Move(Vector3f(0.5f, 0, 0));
    TimeManager* time = GetTimeManager();
    const float inverse = time ? time->GetInvDeltaTime() : 1.0f;
    EXPECT_NEAR(walker->GetVelocity().x, 0.5f * inverse, 1e-3f * inverse);
    // A controller cannot be a trigger: the error, and rays still meet it.
    LogCapture log;
    walker->SetIsTrigger(true);
    EXPECT_EQ(log.CountMessages("A Character Controller cannot be a trigger."), 1);
    EXPECT_FALSE(walker->GetIsTrigger());
    RaycastHitRecord hit{};
    ASSERT_TRUE(RaycastClosest(Ray{Vector3f(20.5f, 5, -10), Vector3f(0, 0, 1)}, 100.0f, hit, ~0u));
    EXPECT_EQ(hit.collider, walker);
    // Disabled, it neither moves nor answers flags.
    walker->SetEnabled(false);
    EXPECT_EQ(walker->Move(Vector3f(1, 0, 0)), 0u);
}
} // namespace
