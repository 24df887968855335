// Wheel colliders in fixed steps of the real kit: a body resting on four wheels, the
// derived dimensions and mass, the rigid-body requirement, fitting to bounds and the
// kit's refusal of a bad friction curve.
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/particles/GameObjectBounds.h"

#include <cmath>

using physics_test::PhysicsFixture;

namespace
{
constexpr const char* kIllegal =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";

class WheelTest : public PhysicsFixture
{
protected:
    // A wheel on a child of the body at the local position.
    WheelCollider* Wheel(GameObject& body, const Vector3f& local, float radius, float suspension)
    {
        GameObject* child = NewObject("wheel", Vector3f(0, 0, 0));
        child->GetTransformComponent()->SetParent(body.GetTransformComponent(), false);
        child->GetTransformComponent()->SetLocalPosition(local);
        auto* wheel = Add<WheelCollider>(*child);
        wheel->Reset();
        wheel->SetRadius(radius);
        wheel->SetSuspensionDistance(suspension);
        wheel->SetSuspensionSpring(JointSpring{1000.0f, 100.0f, 0.0f});
        return wheel;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            manager->FixedStep(0.02f);
    }
};

TEST_F(WheelTest, ABodyRestsOnFourWheels)
{
    BoxCollider* ground = Box("Ground", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    GameObject* cart = NewObject("Cart", Vector3f(0, 1.2f, 0));
    Add<BoxCollider>(*cart)->SetSize(Vector3f(2, 0.5f, 1));
    Rigidbody* body = Add<Rigidbody>(*cart);
    body->SetMass(10.0f);
    WheelCollider* wheels[4];
    int i = 0;
    for (float x : {-0.8f, 0.8f})
        for (float z : {-0.5f, 0.5f})
            wheels[i++] = Wheel(*cart, Vector3f(x, -0.25f, z), 0.3f, 0.2f);
    cart->Activate();
    for (WheelCollider* wheel : wheels)
        wheel->GetGameObject().Activate();
    for (WheelCollider* wheel : wheels)
    {
        ASSERT_NE(wheel->GetShape(), nullptr);
        EXPECT_EQ(wheel->GetShape()->GetType(), kit::kShapeWheel);
        EXPECT_EQ(wheel->GetShape()->GetMaterial(), WheelCollider::kFrictionlessMaterial);
        EXPECT_EQ(&wheel->GetShape()->GetActor(), body->GetActor());
    }
    // A wheel adds no mass and rays pass it.
    EXPECT_FLOAT_EQ(body->GetMass(), 10.0f);
    Steps(150);
    // Each spring holds a quarter of 98.1 N: 0.0245 of compression below 0.2 of travel.
    const float expected = 0.3f + 0.2f - 98.1f / 4.0f / 1000.0f + 0.25f;
    EXPECT_NEAR(body->GetPosition().y, expected, 0.03f);
    EXPECT_NEAR(body->GetPosition().x, 0.0f, 0.02f);
    EXPECT_LT(Magnitude(body->GetVelocity()), 0.05f);
    for (WheelCollider* wheel : wheels)
    {
        const kit::WheelContact& contact = wheel->GetShape()->GetWheelContact();
        if (!contact.touching)
            continue; // a sleeping body's wheels are not cast
        EXPECT_NEAR(contact.suspensionForce, 98.1f / 4.0f, 2.0f);
        EXPECT_EQ(contact.other->userData, ground);
    }
    // Sideways friction stops a sideways push; the cart rolls freely forward.
    body->SetVelocity(Vector3f(1.0f, 0, 2.0f));
    Steps(5);
    EXPECT_LT(std::fabs(body->GetVelocity().x), 0.2f);
    EXPECT_GT(body->GetVelocity().z, 1.5f);
}

TEST_F(WheelTest, DimensionsAndMassFromTheFieldsAndTheScale)
{
    GameObject* cart = NewObject("Cart", Vector3f(0, 5, 0));
    Add<Rigidbody>(*cart);
    struct Case
    {
        float scaleY, radius, suspension, kitRadius, kitTravel;
    };
    const Case cases[] = {{2.0f, 0.5f, 0.1f, 1.0f, 0.2f}, {-2.0f, 0.5f, 0.1f, 1.0f, 0.2f}, {1.0f, 0.0f, 0.0f, 1e-5f, 1e-5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scaleY);
        WheelCollider* wheel = Wheel(*cart, Vector3f(0, 0, 0), c.radius, c.suspension);
        wheel->GetGameObject().GetTransformComponent()->SetLocalScale(Vector3f(1, c.scaleY, 1));
        wheel->GetGameObject().Activate();
        cart->Activate();
        EXPECT_FLOAT_EQ(wheel->GetScaledRadius(), c.kitRadius);
        EXPECT_FLOAT_EQ(wheel->GetScaledSuspensionDistance(), c.kitTravel);
        ASSERT_NE(wheel->GetShape(), nullptr);
        EXPECT_FLOAT_EQ(wheel->GetShape()->GetRadius(), c.kitRadius);
        EXPECT_FLOAT_EQ(wheel->GetShape()->GetDesc().suspensionTravel, c.kitTravel);
        DestroyObjectImmediate(&wheel->GetGameObject());
    }
    // A mass of 0 is stored as 1e-5: inverse 100000 at creation.
    GameObject* child = NewObject("light", Vector3f(0, 5, 0));
    child->GetTransformComponent()->SetParent(cart->GetTransformComponent(), true);
    auto* light = Add<WheelCollider>(*child);
    light->Reset();
    light->SetMass(0.0f);
    child->Activate();
    ASSERT_NE(light->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(light->GetShape()->GetDesc().inverseWheelMass, 100000.0f);
    light->SetMass(2.0f);
    EXPECT_EQ(light->GetShape()->GetDesc().inverseWheelMass, 0.5f);
    light->SetMass(0.0f);
    EXPECT_EQ(light->GetMass(), 1e-5f);
    EXPECT_FLOAT_EQ(light->GetShape()->GetDesc().inverseWheelMass, 1.0f / 1e-5f);
}

TEST_F(WheelTest, NoBodyBadCurvesAndFittingToBounds)
{
    // Without a rigid body: the message for each creation attempt, no shape.
    LogCapture log;
    GameObject* loose = NewObject("loose", Vector3f(0, 0, 0));
    auto* wheel = Add<WheelCollider>(*loose);
    wheel->Reset();
    loose->Activate();
    EXPECT_EQ(wheel->GetShape(), nullptr);
    EXPECT_EQ(log.CountMessages("WheelCollider requires an attached Rigidbody to function."), 1);
    wheel->EnsureShape();
    EXPECT_EQ(log.CountMessages("WheelCollider requires an attached Rigidbody to function."), 2);

    // A curve whose asymptote's slip is not past the extremum's is refused by the kit.
    GameObject* cart = NewObject("Cart", Vector3f(0, 5, 0));
    Add<Rigidbody>(*cart);
    auto* refused = Add<WheelCollider>(*cart);
    refused->Reset();
    WheelFrictionCurve bad;
    bad.extremumSlip = 2.0f;
    bad.asymptoteSlip = 1.0f;
    refused->SetForwardFriction(bad);
    cart->Activate();
    EXPECT_EQ(refused->GetShape(), nullptr);
    EXPECT_GE(log.CountMessages(kIllegal), 1);
    WheelFrictionCurve good;
    refused->SetForwardFriction(good);
    refused->EnsureShape();
    EXPECT_NE(refused->GetShape(), nullptr);

    // Fitted to a renderer's local bounds: the radius their half-height, the suspension a
    // tenth of it, both curves the reset ones; without bounds radius 1.
    GameObject& rendered = MakeRenderer("rendered", Vector3f(10, 5, 0))->GetGameObject();
    AABB bounds;
    ASSERT_TRUE(GetGameObjectLocalAABB(rendered, bounds));
    Add<Rigidbody>(rendered);
    auto* fitted = Add<WheelCollider>(rendered);
    fitted->Reset();
    WheelFrictionCurve other;
    fitted->SetForwardFriction(other);
    fitted->ResetWithContext();
    EXPECT_FLOAT_EQ(fitted->GetRadius(), bounds.m_Extent.y);
    EXPECT_FLOAT_EQ(fitted->GetSuspensionDistance(), 0.1f * bounds.m_Extent.y);
    EXPECT_EQ(fitted->GetCenter(), bounds.m_Center);
    wheel->SetRadius(3.0f);
    wheel->ResetWithContext();
    EXPECT_EQ(wheel->GetRadius(), 1.0f);
    EXPECT_EQ(fitted->GetForwardFriction().extremumValue, 20000.0f);
    EXPECT_EQ(fitted->GetSidewaysFriction().asymptoteValue, 10000.0f);
}

// The tire curves give force per unit of load: the curve's value at the slip times the
// wheel's load.
class WheelLoadTest : public WheelTest
{
};

TEST_F(WheelLoadTest, TheCurvesForceIsItsValueTimesTheLoad)
{
    const kit::TireFunctionDesc curve{0.5f, 0.8f, 1.5f, 0.4f, 2.0f};
    struct Point
    {
        float slip, value;
    };
    // The curve's points: rising from 0 to the extremum, falling to the asymptote, level
    // past it; the slip's sign does not matter. Values already times the stiffness 2.
    const Point points[] = {{0.0f, 0.0f},  {0.25f, 0.8f}, {0.5f, 1.6f},  {1.0f, 1.2f},
                            {1.5f, 0.8f},  {4.0f, 0.8f},  {-0.5f, 1.6f}, {-1.0f, 1.2f}};
    for (float load : {100.0f, 400.0f})
        for (const Point& point : points)
        {
            SCOPED_TRACE(testing::Message() << "slip " << point.slip << " load " << load);
            EXPECT_NEAR(curve.Evaluate(point.slip), point.value, 1e-5f);
            EXPECT_NEAR(curve.Force(point.slip, load), point.value * load, 1e-3f * load);
        }
    EXPECT_EQ(curve.Force(1.0f, 0.0f), 0.0f);
    EXPECT_EQ(curve.Force(1.0f, -10.0f), 0.0f);
}

TEST_F(WheelLoadTest, ASlidingCartIsSlowedByTheCurveTimesItsWeight)
{
    // Two carts on four wheels, of 10 and 20 kg, slide sideways at 3 m/s with a sideways
    // curve that is level at 0.3 past a slip of 0.2 m/s: each wheel's force is 0.3 times
    // its load, so both carts slow at 0.3 g whatever their weight.
    Box("Ground", Vector3f(0, -0.5f, 0), Vector3f(80, 1, 80));
    struct Cart
    {
        float mass;
        Rigidbody* body;
    };
    Cart carts[] = {{10.0f, nullptr}, {20.0f, nullptr}};
    float z = 0.0f;
    for (Cart& cart : carts)
    {
        GameObject* object = NewObject("Cart", Vector3f(0, 1.2f, z));
        Add<BoxCollider>(*object)->SetSize(Vector3f(2, 0.5f, 1));
        cart.body = Add<Rigidbody>(*object);
        cart.body->SetMass(cart.mass);
        std::vector<WheelCollider*> wheels;
        for (float x : {-0.8f, 0.8f})
            for (float wz : {-0.5f, 0.5f})
            {
                WheelCollider* wheel = Wheel(*object, Vector3f(x, -0.25f, wz), 0.3f, 0.2f);
                wheel->SetSuspensionSpring(JointSpring{200.0f * cart.mass, 20.0f * cart.mass, 0.0f});
                wheel->SetSidewaysFriction(WheelFrictionCurve{0.1f, 0.5f, 0.2f, 0.3f, 1.0f});
                wheels.push_back(wheel);
            }
        object->Activate();
        for (WheelCollider* wheel : wheels)
            wheel->GetGameObject().Activate();
        z += 10.0f;
    }
    Steps(150);
    for (Cart& cart : carts)
        cart.body->SetVelocity(Vector3f(3.0f, 0, 0));
    constexpr int kSteps = 10;
    Steps(kSteps);
    const float expected = 3.0f - 0.3f * 9.81f * 0.02f * kSteps;
    for (Cart& cart : carts)
    {
        SCOPED_TRACE(cart.mass);
        EXPECT_NEAR(cart.body->GetVelocity().x, expected, 0.05f);
    }
}
} // namespace
