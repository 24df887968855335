// The 2D joints as the library holds them: self-connection refused with a warning,
// anchors scaled by the game objects' scales, the ground as the missing second body,
// limits, motors and axes converted from degrees, the rope and spring bridges, the
// consistency clamps, reference angles kept across rebuilds, and joints going with
// their bodies.
#include "runtime/physics2d/Joint2D.h"

#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics2d/Physics2DTestSupport.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/serialize/TypeTree.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

using physics2d_test::Physics2DFixture;

namespace
{
constexpr float kPi = 3.14159265f;

class Joint2DTest : public Physics2DFixture
{
protected:
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            objects_test::DestroyHierarchy(gameObject);
        m_Objects.clear();
        Physics2DFixture::TearDown();
    }
    template <class T>
    static T* Produce()
    {
        auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        return object;
    }
    // An active game object with a rigid body (no gravity) at the position and turn.
    Rigidbody2D* Body(const char* name, const Vector3f& position, float degrees = 0.0f,
                      const Vector3f& scale = Vector3f(1, 1, 1))
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
        const float half = degrees * kPi / 360.0f;
        gameObject->GetTransformComponent()->SetPositionAndRotation(
            position, Quaternionf(0, 0, std::sin(half), std::cos(half)));
        gameObject->GetTransformComponent()->SetLocalScale(scale);
        auto* body = Produce<Rigidbody2D>();
        body->m_GravityScale = 0.0f;
        gameObject->AddComponentInternal(body);
        gameObject->Activate();
        m_Objects.push_back(gameObject);
        return body;
    }
    // A joint added to the body's game object, configured before it is made.
    template <class T, class Configure>
    T* Joint(Rigidbody2D* body, Rigidbody2D* connected, Configure configure)
    {
        auto* joint = Produce<T>();
        joint->SetConnectedBody(connected);
        configure(*joint);
        joint->CheckConsistency();
        body->GetGameObject().AddComponentInternal(joint); // enters the active state
        return joint;
    }
    template <class T>
    T* Joint(Rigidbody2D* body, Rigidbody2D* connected)
    {
        return Joint<T>(body, connected, [](T&) {});
    }
    static Box2DJointState State(Joint2D* joint) { return ReadBox2DJoint(joint->GetJoint()); }

    std::vector<GameObject*> m_Objects;
};

TEST_F(Joint2DTest, AJointToItsOwnBodyWarnsAndMakesNothing)
{
    Rigidbody2D* body = Body("Lonely", Vector3f(0, 0, 0));
    vanta::test::LogCapture log;
    auto* hinge = Joint<HingeJoint2D>(body, body);
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    ASSERT_EQ(log.Texts().size(), 1u);
    EXPECT_EQ(log.Texts()[0].substr(0, log.Texts()[0].find('\n')),
              "Cannot create 2D joint on 'Lonely' as it connects to itself.");
    EXPECT_EQ(GetBox2DJointCount(GetPhysics2DWorld()), 0);
}

TEST_F(Joint2DTest, AnchorsScaleWithTheGameObjectsAndTheGroundTakesWorldAnchors)
{
    Rigidbody2D* body = Body("Scaled", Vector3f(0, 0, 0), 0.0f, Vector3f(2, 3, 1));
    auto* toGround = Joint<DistanceJoint2D>(body, nullptr, [](DistanceJoint2D& j) {
        j.m_Anchor = Vector2f(1, 1);
        j.m_ConnectedAnchor = Vector2f(4, 5);
    });
    ASSERT_NE(toGround->GetJoint(), nullptr);
    Box2DJointState state = State(toGround);
    EXPECT_EQ(state.settings.localAnchorA, Vector2f(2, 3));
    EXPECT_EQ(state.settings.localAnchorB, Vector2f(4, 5));
    EXPECT_EQ(state.settings.bodyB, GetPhysics2DGroundBody());
    // A rigid rod by default.
    EXPECT_EQ(state.minLength, 1.0f);
    EXPECT_EQ(state.maxLength, 1.0f);

    // Setting an anchor on a joint that exists rebuilds it at once.
    toGround->SetAnchor(Vector2f(0.5f, 0));
    EXPECT_EQ(State(toGround).settings.localAnchorA, Vector2f(1, 0));
    // On a disabled joint the value is only stored.
    toGround->SetEnabled(false);
    EXPECT_EQ(toGround->GetJoint(), nullptr);
    toGround->SetAnchor(Vector2f(1, 0));
    EXPECT_EQ(toGround->GetJoint(), nullptr);
    toGround->SetEnabled(true);
    EXPECT_EQ(State(toGround).settings.localAnchorA, Vector2f(2, 0));
}

TEST_F(Joint2DTest, DistancesAndSpringsBridgeToTheLibrarysDistanceJoint)
{
    Rigidbody2D* a = Body("A", Vector3f(0, 0, 0));
    Rigidbody2D* b = Body("B", Vector3f(3, 0, 0));
    auto* rope = Joint<DistanceJoint2D>(a, b, [](DistanceJoint2D& j) {
        j.m_Distance = 0.0f;
        j.m_MaxDistanceOnly = true;
    });
    EXPECT_EQ(rope->m_Distance, 0.005f);
    // The library keeps every distance joint at least its linear slop (0.005) long.
    Box2DJointState state = State(rope);
    EXPECT_EQ(state.minLength, 0.005f);
    EXPECT_EQ(state.maxLength, 0.005f);

    auto* spring = Joint<SpringJoint2D>(a, b, [](SpringJoint2D& j) {
        j.m_Distance = 2.0f;
        j.m_Frequency = 4.0f;
        j.m_DampingRatio = 1.5f;
    });
    EXPECT_EQ(spring->m_DampingRatio, 1.0f);
    state = State(spring);
    EXPECT_EQ(state.settings.length, 2.0f);
    EXPECT_EQ(state.minLength, 0.005f);
    EXPECT_EQ(state.maxLength, FLT_MAX);
    // Two bodies of mass 1: the pair's mass 0.5, ω = 8π.
    const float omega = 2.0f * kPi * 4.0f;
    EXPECT_NEAR(state.stiffness, 0.5f * omega * omega, 1e-2f);
    EXPECT_NEAR(state.damping, 2.0f * 0.5f * 1.0f * omega, 1e-3f);
}

TEST_F(Joint2DTest, HingeSliderAndWheelConvertDegreesAndLimits)
{
    Rigidbody2D* a = Body("A", Vector3f(0, 0, 0));
    Rigidbody2D* b = Body("B", Vector3f(1, 0, 0));
    auto* hinge = Joint<HingeJoint2D>(a, b, [](HingeJoint2D& j) {
        j.m_UseLimits = true;
        j.m_AngleLimits.m_LowerAngle = 90.0f;
        j.m_AngleLimits.m_UpperAngle = -45.0f;
        j.m_UseMotor = true;
        j.m_Motor.m_MotorSpeed = 180.0f;
    });
    Box2DJointState state = State(hinge);
    EXPECT_TRUE(state.settings.enableLimit);
    EXPECT_FLOAT_EQ(state.settings.lower, -kPi / 4.0f);
    EXPECT_FLOAT_EQ(state.settings.upper, kPi / 2.0f);
    EXPECT_FLOAT_EQ(state.settings.motorSpeed, kPi);
    EXPECT_EQ(state.settings.maxMotor, 10000.0f);

    auto* slider = Joint<SliderJoint2D>(a, b, [](SliderJoint2D& j) {
        j.m_Angle = 90.0f;
        j.m_UseLimits = true;
        j.m_TranslationLimits.m_LowerTranslation = 5.0f;
        j.m_TranslationLimits.m_UpperTranslation = 2.0f;
        j.m_Motor.m_MotorSpeed = 180.0f;
    });
    EXPECT_EQ(slider->m_TranslationLimits.m_UpperTranslation, 5.0f);
    state = State(slider);
    EXPECT_NEAR(state.settings.localAxisA.x, 0.0f, 1e-6f);
    EXPECT_NEAR(state.settings.localAxisA.y, 1.0f, 1e-6f);
    EXPECT_EQ(state.settings.lower, 5.0f);
    EXPECT_EQ(state.settings.upper, 5.0f);
    EXPECT_FLOAT_EQ(state.settings.motorSpeed, kPi);

    // A wheel needs a connected body; its default suspension slides along (0, 1).
    EXPECT_EQ(Joint<WheelJoint2D>(a, nullptr)->GetJoint(), nullptr);
    auto* wheel = Joint<WheelJoint2D>(a, b);
    state = State(wheel);
    EXPECT_NEAR(state.settings.localAxisA.y, 1.0f, 1e-6f);
    EXPECT_GT(state.stiffness, 0.0f);
}

TEST_F(Joint2DTest, AHingeKeepsItsReferenceAngleAcrossRebuildsUntilDestroyed)
{
    Rigidbody2D* a = Body("A", Vector3f(0, 0, 0));
    Rigidbody2D* b = Body("B", Vector3f(1, 0, 0), 30.0f);
    auto* hinge = Joint<HingeJoint2D>(a, b);
    EXPECT_NEAR(State(hinge).settings.referenceAngle, kPi / 6.0f, 1e-6f);
    // Teleporting and turning body A rebuilds the joint with the same rest angle.
    a->GetGameObject().GetTransformComponent()->SetPositionAndRotation(Vector3f(0, 2, 0),
                                                                     Quaternionf(0, 0, std::sin(0.5f), std::cos(0.5f)));
    ASSERT_NE(hinge->GetJoint(), nullptr);
    EXPECT_EQ(State(hinge).settings.localAnchorA, Vector2f(0, 0));
    EXPECT_NEAR(State(hinge).settings.referenceAngle, kPi / 6.0f, 1e-6f);
    hinge->SetEnabled(false);
    hinge->SetEnabled(true);
    EXPECT_NEAR(State(hinge).settings.referenceAngle, kPi / 6.0f, 1e-6f);
    // A new hinge measures it anew.
    auto* fresh = Joint<HingeJoint2D>(a, b);
    EXPECT_NEAR(State(fresh).settings.referenceAngle, kPi / 6.0f - 1.0f, 1e-5f);

    // Deactivating body B's game object takes the joints with its body.
    EXPECT_EQ(GetBox2DJointCount(GetPhysics2DWorld()), 2);
    b->GetGameObject().Deactivate(0);
    EXPECT_EQ(GetBox2DJointCount(GetPhysics2DWorld()), 0);
    EXPECT_EQ(hinge->GetJoint(), nullptr);
}
}

namespace
{
using JointVersionTest = Joint2DTest;

// The slider and the wheel's suspension record are at version 2 of their layouts.
TEST_F(JointVersionTest, TheSliderAndTheSuspensionAreAtVersionTwo)
{
    auto* slider = Produce<SliderJoint2D>();
    auto* wheel = Produce<WheelJoint2D>();
    auto* hinge = Produce<HingeJoint2D>();
    TypeTree sliderTree, wheelTree, hingeTree;
    GenerateTypeTree(*slider, sliderTree, 0);
    GenerateTypeTree(*wheel, wheelTree, 0);
    GenerateTypeTree(*hinge, hingeTree, 0);
    EXPECT_EQ(sliderTree.m_Version, 2);
    EXPECT_EQ(wheelTree.m_Version, 1);
    EXPECT_EQ(hingeTree.m_Version, 1);
    const TypeTree* suspension = FindTypeTreeNodeByPath(wheelTree, "m_Suspension");
    ASSERT_NE(suspension, nullptr);
    EXPECT_EQ(suspension->m_Type, "JointSuspension2D");
    EXPECT_EQ(suspension->m_Version, 2);
    const TypeTree* motor = FindTypeTreeNodeByPath(wheelTree, "m_Motor");
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->m_Version, 1);
    DestroyObjectNow(slider);
    DestroyObjectNow(wheel);
    DestroyObjectNow(hinge);
}
}
