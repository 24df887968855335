// Dragging bodies with the pointer on the real spring joint: presses that hit nothing
// movable, the dragged body's drag while held and after, one dragger for every drag, the
// joint's anchor and its end following the pointer at the pressed depth, a body destroyed
// during the drag, and a dragger destroyed under the component.
#include "api/Camera.h"
#include "api/standard-assets/utility/DragRigidbody.h"
#include "runtime/physics/Joint.h"
#include "runtime/physics/Rigidbody.h"
#include "tests/mobile_controls/MobileControlsTestSupport.h"

namespace camera_helpers_test
{
namespace
{
using namespace mobile_test;

class DragRigidbodyTest : public MobileControlsTest
{
protected:
    const char* TestImage() const override { return "camera-helpers-tests.dll"; }
    void SetUp() override
    {
        MobileControlsTest::SetUp();
        Ground();
        ::GameObject* camera = NewObject("Camera");
        TransformOf(camera)->set_position(VE::Vector3(0, 6, -8));
        TransformOf(camera)->LookAt(VE::Vector3(0, 0, 0), VE::Vector3(0, 1, 0));
        m_Camera = Script(camera)->AddComponent<VE::Camera>();
        m_Drag = Add<SA::DragRigidbody>(camera);
        m_Crate = Crate("Crate", VE::Vector3(0, 0.5f, 0));
        Frame();
    }
    ::GameObject* Crate(const char* name, VE::Vector3 at, bool body = true)
    {
        ::GameObject* crate = NewObject(name);
        TransformOf(crate)->set_position(at);
        AddNative<BoxCollider>(crate);
        if (body)
            AddNative<Rigidbody>(crate)->SetMass(1.0f);
        return crate;
    }
    VE::Vector3 Screen(VE::Vector3 world) { return m_Camera->WorldToScreenPoint(world); }
    void Press(VE::Vector3 world)
    {
        const VE::Vector3 s = Screen(world);
        Down(0, s.x, s.y);
        Frame();
    }
    void Release(float x, float y)
    {
        Up(0, x, y);
        Frame(2);
    }
    static float Drag(::GameObject* gameObject) { return Script(gameObject)->GetComponent<VE::Rigidbody>()->get_drag(); }
    static float AngularDrag(::GameObject* gameObject)
    {
        return Script(gameObject)->GetComponent<VE::Rigidbody>()->get_angularDrag();
    }
    static Rigidbody* BodyOf(::GameObject* gameObject)
    {
        return static_cast<Rigidbody*>(gameObject->FindComponentDerivedFrom(Rigidbody::kClassID));
    }
    static ::GameObject* Dragger()
    {
        Ref<VE::GameObject> found = VE::GameObject::Find(System::String::NewUtf8("Rigidbody dragger"));
        return found ? static_cast<::GameObject*>(Object::FindByInstanceID(found->GetInstanceID())) : nullptr;
    }
    void TearDown() override
    {
        // The component's dragger stays in the scene: it goes with the test's objects.
        for (int guard = 0; guard < 8; ++guard)
            if (::GameObject* dragger = Dragger())
                DestroyObjectImmediate(dragger);
        MobileControlsTest::TearDown();
    }

    Ref<VE::Camera> m_Camera;
    Ref<SA::DragRigidbody> m_Drag;
    ::GameObject* m_Crate = nullptr;
};

TEST_F(DragRigidbodyTest, PressesOnNothingMovableStartNoDrag)
{
    // Out of reach (150 units along the view), kinematic, and a collider without a body.
    // Out of reach: 150 units from the camera, off the line through the crate.
    ::GameObject* far =
        Crate("Far", VE::Vector3(0, 6, -8) + (VE::Vector3(6, 0, 0) - VE::Vector3(0, 6, -8)).get_normalized() * 150.0f);
    ::GameObject* still = Crate("Still", VE::Vector3(3, 0.5f, 0));
    BodyOf(still)->SetIsKinematic(true);
    ::GameObject* bare = Crate("Bare", VE::Vector3(-3, 0.5f, 0), false);
    for (::GameObject* target : {far, still, bare})
    {
        SCOPED_TRACE(target->GetName());
        const VE::Vector3 at = Pos(target);
        Press(at);
        EXPECT_FALSE(VE::Object::op_Implicit(m_Drag->springJoint));
        const VE::Vector3 s = Screen(at);
        Release(s.x, s.y);
    }
}

TEST_F(DragRigidbodyTest, TheBodyIsDraggedOnOneSpringWithItsDragRaisedWhileHeld)
{
    const float drag = Drag(m_Crate), angular = AngularDrag(m_Crate);
    Press(Pos(m_Crate));
    ASSERT_TRUE(VE::Object::op_Implicit(m_Drag->springJoint));
    ::GameObject* dragger = Dragger();
    ASSERT_NE(dragger, nullptr);
    EXPECT_TRUE(BodyOf(dragger)->GetIsKinematic());
    auto* joint = static_cast<SpringJoint*>(dragger->FindComponentDerivedFrom(SpringJoint::kClassID));
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetAnchor(), Vector3f(0, 0, 0));
    EXPECT_EQ(joint->GetSpring(), 50.0f);
    EXPECT_EQ(joint->GetMaxDistance(), 0.2f);
    EXPECT_EQ(static_cast<Rigidbody*>(joint->GetConnectedBody()), BodyOf(m_Crate));
    // Raised to 10 and 5; the physics kit reads dampings back clamped to 1.
    EXPECT_EQ(Drag(m_Crate), std::min(10.0f, 1.0f));
    EXPECT_EQ(AngularDrag(m_Crate), std::min(5.0f, 1.0f));
    EXPECT_LT(drag, 1.0f);
    EXPECT_LT(angular, 1.0f);

    // The pointer moves right: the joint's end follows at the pressed depth.
    const VE::Vector3 pressed = Screen(Pos(m_Crate));
    const float depth = (TransformOf(dragger)->get_position() - VE::Vector3(0, 6, -8)).get_magnitude();
    Move(0, pressed.x + 120, pressed.y);
    Frame(2);
    const VE::Vector3 end = TransformOf(dragger)->get_position();
    EXPECT_NEAR((end - VE::Vector3(0, 6, -8)).get_magnitude(), depth, 1e-2f);
    EXPECT_GT(end.x, 1.0f);
    Frame(60);
    EXPECT_GT(Pos(m_Crate).x, 0.2f);

    Release(pressed.x + 120, pressed.y);
    EXPECT_EQ(Drag(m_Crate), drag);
    EXPECT_EQ(AngularDrag(m_Crate), angular);
    EXPECT_EQ(static_cast<Rigidbody*>(joint->GetConnectedBody()), nullptr);
    // A second drag takes the same dragger.
    Press(Pos(m_Crate));
    EXPECT_EQ(Dragger(), dragger);
    EXPECT_EQ(static_cast<Rigidbody*>(joint->GetConnectedBody()), BodyOf(m_Crate));
    const VE::Vector3 s = Screen(Pos(m_Crate));
    Release(s.x, s.y);
}

TEST_F(DragRigidbodyTest, TheCentreOfMassAnchorIsTheBodysCentreInTheJointsSpace)
{
    m_Drag->attachToCenterOfMass = true;
    Press(Pos(m_Crate) + VE::Vector3(0.3f, 0.4f, 0));
    ASSERT_NE(Dragger(), nullptr);
    auto* joint = static_cast<SpringJoint*>(Dragger()->FindComponentDerivedFrom(SpringJoint::kClassID));
    const VE::Vector3 local = TransformOf(Dragger())->InverseTransformPoint(Pos(m_Crate));
    // Read at the press, before the pointer moved the dragger.
    EXPECT_NEAR(joint->GetAnchor().x, local.x, 0.2f);
    EXPECT_NE(joint->GetAnchor(), Vector3f(0, 0, 0));
}

TEST_F(DragRigidbodyTest, ABodyDestroyedMidDragAndADestroyedDraggerAreSurvived)
{
    vanta::test::LogCapture log;
    const VE::Vector3 s = Screen(Pos(m_Crate));
    Press(Pos(m_Crate));
    VE::Object::DestroyImmediate(Script(m_Crate));
    Frame(2);
    Release(s.x, s.y);
    for (const std::string& text : log.Texts())
        EXPECT_EQ(text.find("Exception"), std::string::npos) << text;

    // The dragger goes (as with a level load): the next press makes a new one.
    ::GameObject* old = Dragger();
    ASSERT_NE(old, nullptr);
    const InstanceID oldId = old->GetInstanceID();
    DestroyObjectImmediate(old);
    ::GameObject* crate = Crate("Crate2", VE::Vector3(0, 0.5f, 0));
    Frame();
    Press(Pos(crate));
    ASSERT_NE(Dragger(), nullptr);
    EXPECT_NE(Dragger()->GetInstanceID(), oldId);
    const VE::Vector3 s2 = Screen(Pos(crate));
    Release(s2.x, s2.y);
}
} // namespace
} // namespace camera_helpers_test
