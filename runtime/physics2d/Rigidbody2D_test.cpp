/*
 * Checks the rigid body component against a live Box2D world, driven through the player loop
 * hooks. NewBody builds an active game object with a configured body, Steps runs fixed physics
 * steps, and TearDown destroys what was recorded in m_Objects. The first tests look at one body's
 * pose, mass, limits and lifetime; the later ones cover teleports, child bodies, interpolation and
 * the manager's depth lists. The two interpolation tests create a TimeManager whose clocks stand
 * at 0, so the frame hook shows the pose from before the last step.
 */
#include "runtime/physics2d/Rigidbody2D.h"

#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics2d/Physics2DTestSupport.h"
#include "runtime/physics2d/box2d/Box2DWorld.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/player/TimeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using physics2d_test::Physics2DFixture;

namespace
{
class Rigidbody2DTest : public Physics2DFixture
{
protected:
    // The game objects go before the base fixture is torn down, because DestroyBody still asks for
    // the manager and the world.
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            objects_test::DestroyHierarchy(gameObject);
        m_Objects.clear();
        Physics2DFixture::TearDown();
    }

    // An active game object at the pose with a rigid body; `configure` runs before activation.
    template <class Configure>
    Rigidbody2D* NewBody(const Vector3f& position, const Quaternionf& rotation, Configure configure)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Body");
        // The pose has to be in place before activation, since CreateBody reads it from the
        // transform.
        gameObject->GetTransformComponent()->SetPositionAndRotation(position, rotation);
        auto* rigidbody = static_cast<Rigidbody2D*>(
            Object::Produce(Rigidbody2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Reset comes before configure; the other way round it would overwrite the test's settings
        // with the defaults.
        rigidbody->Reset();
        configure(*rigidbody);
        gameObject->AddComponentInternal(rigidbody);
        gameObject->Activate();
        m_Objects.push_back(gameObject);
        return rigidbody;
    }
    Rigidbody2D* NewBody(const Vector3f& position, const Quaternionf& rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f))
    {
        return NewBody(position, rotation, [](Rigidbody2D&) {});
    }

    static void Steps(int count)
    {
        // The hook is called directly, so the number of steps does not depend on elapsed time.
        for (int i = 0; i < count; ++i)
            GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
    }

    std::vector<GameObject*> m_Objects;
};

// Returns a reference, so it is meant for bodies whose game object has a transform, as NewBody
// makes them.
Transform& TransformOf(Rigidbody2D& rigidbody)
{
    return *rigidbody.GetGameObject().GetTransformComponent();
}

TEST_F(Rigidbody2DTest, ABodyFallsAndItsTransformFollowsKeepingZ)
{
    Rigidbody2D* rigidbody = NewBody(Vector3f(1.0f, 3.0f, 7.0f));
    ASSERT_NE(rigidbody->GetBody(), nullptr);
    EXPECT_EQ(GetBox2DBodyOwner(rigidbody->GetBody()), rigidbody);
    EXPECT_EQ(GetBox2DBodyPosition(rigidbody->GetBody()), Vector2f(1.0f, 3.0f));
    Steps(25); // half a second
    const Vector3f position = TransformOf(*rigidbody).GetPosition();
    EXPECT_EQ(position.x, 1.0f);
    // The formula gives a fall of 1.226. Box2D updates the velocity before the position, so 25
    // steps of 0.02 seconds fall 9.81 * 0.0004 * 325 = 1.275 instead; the tolerance of 0.1 covers
    // the gap.
    EXPECT_NEAR(position.y, 3.0f - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_EQ(position.z, 7.0f);
    // Exact equality holds because the write-back copies the body's y without further arithmetic.
    EXPECT_EQ(position.y, GetBox2DBodyPosition(rigidbody->GetBody()).y);
}

TEST_F(Rigidbody2DTest, AWrittenPoseKeepsTheTiltAndTakesTheTurnAboutZ)
{
    // Tilted 30 degrees about x, turned 0.2 radians about z.
    const float s = std::sin(0.2618f), c = std::cos(0.2618f);
    // 0.2618 is half of 30 degrees in radians, as a quaternion needs.
    const Quaternionf tilt(s, 0.0f, 0.0f, c);
    const Quaternionf turn(0.0f, 0.0f, std::sin(0.1f), std::cos(0.1f));
    // The tilt is applied first and the turn second, in world space, which is the order
    // WritePoseToTransform keeps. Gravity is off so that only the rotation changes.
    Rigidbody2D* rigidbody = NewBody(Vector3f(0.0f, 0.0f, 2.0f), turn * tilt, [](Rigidbody2D& r) { r.m_GravityScale = 0.0f; });
    EXPECT_NEAR(GetBox2DBodyAngle(rigidbody->GetBody()), 0.2f, 1e-5f);
    SetBox2DBodyAngularVelocity(rigidbody->GetBody(), 1.0f);
    Steps(10);
    const float angle = GetBox2DBodyAngle(rigidbody->GetBody());
    // Ten steps of 0.02 seconds at 1 radian per second add nearly 0.2 to the starting 0.2,
    // slightly less through the default angular drag. A result above 0.3 proves that the body
    // really turned.
    EXPECT_GT(angle, 0.3f);
    // Rebuilds the rotation from the body's angle and the untouched tilt, so a lost tilt or a
    // doubled turn would show in the components.
    const Quaternionf expected = Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)) * tilt;
    const Quaternionf rotation = TransformOf(*rigidbody).GetRotation();
    EXPECT_NEAR(rotation.x, expected.x, 1e-5f);
    EXPECT_NEAR(rotation.y, expected.y, 1e-5f);
    EXPECT_NEAR(rotation.z, expected.z, 1e-5f);
    EXPECT_NEAR(rotation.w, expected.w, 1e-5f);
    EXPECT_EQ(TransformOf(*rigidbody).GetPosition().z, 2.0f);
}

TEST_F(Rigidbody2DTest, ANonFinitePoseStartsTheBodyAtTheOrigin)
{
    const float inf = std::numeric_limits<float>::infinity();
    Rigidbody2D* rigidbody = NewBody(Vector3f(inf, 1.0f, 0.0f));
    // One infinite coordinate discards the whole position, including the usable y of 1.
    EXPECT_EQ(GetBox2DBodyPosition(rigidbody->GetBody()), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(GetBox2DBodyAngle(rigidbody->GetBody()), 0.0f);
}

TEST_F(Rigidbody2DTest, TheMassIsExactlyTheComponentsWhateverTheShapes)
{
    Rigidbody2D* rigidbody = NewBody(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                                     [](Rigidbody2D& r) { r.m_Mass = 2.5f; });
    b2Body* body = rigidbody->GetBody();
    EXPECT_EQ(GetBox2DBodyMass(body), 2.5f);
    EXPECT_EQ(GetBox2DBodyInertia(body), 1.0f); // no shape

    AddBox2DBoxFixture(body, Vector2f(1.0f, 0.0f), Vector2f(2.0f, 1.0f), 3.0f, false);
    // The shape was added straight to the Box2D body, past the component, so the mass has to be
    // written again by hand.
    rigidbody->UpdateMass();
    EXPECT_EQ(GetBox2DBodyMass(body), 2.5f);
    // The centre of mass follows the shape even though the mass itself does not.
    EXPECT_NEAR(GetBox2DBodyLocalCenter(body).x, 1.0f, 1e-6f);
    // A 2 x 1 box about its centre: m (w² + h²) / 12.
    const float inertia = GetBox2DBodyInertia(body);
    // With sides 2 and 1 the sum of squares is 5, so the inertia is 2.5 * 5 / 12, about 1.042.
    EXPECT_NEAR(inertia, 2.5f * 5.0f / 12.0f, 1e-4f);

    // A trigger changes neither the mass nor the centre nor the inertia.
    AddBox2DBoxFixture(body, Vector2f(-5.0f, 0.0f), Vector2f(4.0f, 4.0f), 1.0f, true);
    rigidbody->UpdateMass();
    EXPECT_EQ(GetBox2DBodyMass(body), 2.5f);
    EXPECT_NEAR(GetBox2DBodyLocalCenter(body).x, 1.0f, 1e-6f);
    EXPECT_NEAR(GetBox2DBodyInertia(body), inertia, 1e-5f);

    // A mass of zero is raised to the lower bound, and the body receives the raised value too.
    rigidbody->SetMass(0.0f);
    EXPECT_EQ(rigidbody->GetMass(), 0.0001f);
    EXPECT_EQ(GetBox2DBodyMass(body), 0.0001f);
}

TEST_F(Rigidbody2DTest, ConsistencyClampsTheSettings)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Has no game object and therefore no body, so only the stored fields are under test. It is
    // not in m_Objects either, which is why the test destroys it itself.
    auto* r = static_cast<Rigidbody2D*>(Object::Produce(Rigidbody2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    r->Reset();
    r->m_Mass = 0.0f;
    r->m_LinearDrag = -1.0f;
    r->m_AngularDrag = 2e6f;
    r->m_GravityScale = -2e6f;
    r->m_Interpolate = 3;
    r->m_SleepingMode = 7;
    r->m_CollisionDetection = 2;
    r->CheckConsistency();
    EXPECT_EQ(r->m_Mass, 0.0001f);
    EXPECT_EQ(r->m_LinearDrag, 0.0f);
    EXPECT_EQ(r->m_AngularDrag, 1e6f);
    EXPECT_EQ(r->m_GravityScale, -1e6f);
    EXPECT_EQ(r->m_Interpolate, 0);
    EXPECT_EQ(r->m_SleepingMode, 1);
    EXPECT_EQ(r->m_CollisionDetection, 0);
    // A NaN takes the fallback of its field: the smallest mass, but a gravity scale of 1 and not a
    // bound.
    r->m_Mass = nan;
    r->m_GravityScale = nan;
    r->CheckConsistency();
    EXPECT_EQ(r->m_Mass, 0.0001f);
    EXPECT_EQ(r->m_GravityScale, 1.0f);
    // The upper bound of the mass needs its own pass, as the earlier ones used up the field on
    // zero and NaN.
    r->m_Mass = 2e6f;
    r->CheckConsistency();
    EXPECT_EQ(r->m_Mass, 1e6f);
    DestroyObjectNow(r);
}

TEST_F(Rigidbody2DTest, DeactivationRemovesTheBodyAndActivationMakesItAgain)
{
    Rigidbody2D* rigidbody = NewBody(Vector3f(0.0f, 0.0f, 0.0f));
    // The world holds one body besides the new one, so the count goes from 2 to 1 and not to 0 on
    // deactivation.
    EXPECT_EQ(GetBox2DBodyCount(GetPhysics2DWorld()), 2);
    // The game object has no parent, so its body is filed under depth 0.
    EXPECT_EQ(GetPhysics2DManager()->GetDepthList(0).size(), 1u);
    rigidbody->GetGameObject().Deactivate(0);
    EXPECT_EQ(rigidbody->GetBody(), nullptr);
    EXPECT_EQ(GetBox2DBodyCount(GetPhysics2DWorld()), 1);
    // The manager must drop the component together with the body, or its list would keep an entry
    // without one.
    EXPECT_TRUE(GetPhysics2DManager()->GetDepthList(0).empty());
    rigidbody->GetGameObject().Activate();
    EXPECT_NE(rigidbody->GetBody(), nullptr);
    EXPECT_EQ(GetPhysics2DManager()->GetDepthList(0).size(), 1u);
}
}

namespace
{
TEST_F(Rigidbody2DTest, MovingTheTransformTeleportsTheBody)
{
    Rigidbody2D* rigidbody = NewBody(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                                     [](Rigidbody2D& r) { r.m_GravityScale = 0.0f; });
    Transform& transform = TransformOf(*rigidbody);
    // The z of 1 has no counterpart in the body; only x and y are compared.
    transform.SetPosition(Vector3f(4.0f, -2.0f, 1.0f));
    EXPECT_EQ(GetBox2DBodyPosition(rigidbody->GetBody()), Vector2f(4.0f, -2.0f));
    EXPECT_EQ(GetBox2DBodyAngle(rigidbody->GetBody()), 0.0f);
    // Half of 0.5 goes into the quaternion. A change of rotation alone must leave the body's
    // position as it was.
    transform.SetRotation(Quaternionf(0.0f, 0.0f, std::sin(0.25f), std::cos(0.25f)));
    EXPECT_NEAR(GetBox2DBodyAngle(rigidbody->GetBody()), 0.5f, 1e-6f);
    EXPECT_EQ(GetBox2DBodyPosition(rigidbody->GetBody()), Vector2f(4.0f, -2.0f));
    // The write-back of the steps does not feed back into the body.
    SetBox2DBodyAngularVelocity(rigidbody->GetBody(), 1.0f);
    Steps(5);
    // Five steps of 0.02 seconds at 1 radian per second add 0.1 to the 0.5 from before. If the
    // write-back were taken for a user's move, it would interfere with this turn.
    EXPECT_NEAR(GetBox2DBodyAngle(rigidbody->GetBody()), 0.6f, 0.01f);
}
}

namespace
{
using ChildBodyFollowTest = Rigidbody2DTest;

// The write-back of a parent body moves a kinematic child body with its transform, while
// an awake dynamic one stays where physics put it; the frame's interpolated pose of the
// parent moves the children's transforms but no child body.
TEST_F(ChildBodyFollowTest, AKinematicChildFollowsItsParentAtTheStepOnly)
{
    TimeManager* time = player_test::CreateManagerFromCode<TimeManager>(kTimeManagerSlot);
    // Only the parent interpolates and falls; the children get no gravity, so a change in their
    // height has to come from the parent.
    Rigidbody2D* parent = NewBody(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                                  [](Rigidbody2D& r) { r.m_Interpolate = 1; });
    auto childOf = [&](const char* name, bool kinematic) {
        GameObject* child = objects_test::NewGameObjectWithTransform(name);
        // The parent is set before the body exists, so the body is created at its place beside the
        // parent.
        child->GetTransformComponent()->SetParent(&TransformOf(*parent));
        child->GetTransformComponent()->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
        auto* body = static_cast<Rigidbody2D*>(
            Object::Produce(Rigidbody2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        body->Reset();
        body->m_IsKinematic = kinematic;
        body->m_GravityScale = 0.0f;
        // Sleep is forbidden because a dynamic child that fell asleep would follow its parent, and
        // the test needs it awake.
        body->m_SleepingMode = 0;
        child->AddComponentInternal(body);
        child->Activate();
        return body;
    };
    Rigidbody2D* kinematic = childOf("Kinematic", true);
    Rigidbody2D* dynamic = childOf("Dynamic", false);
    Steps(3);
    const float stepped = GetBox2DBodyPosition(parent->GetBody()).y;
    ASSERT_LT(stepped, 0.0f);
    // Exact, because the child's transform moves with the parent's write-back and its body takes
    // that position in the same step.
    EXPECT_EQ(GetBox2DBodyPosition(kinematic->GetBody()).y, stepped);
    // Kept for comparison after the interpolation pass, which must not change it.
    const float dynamicStepped = GetBox2DBodyPosition(dynamic->GetBody()).y;

    // The clocks stand at 0, so the interpolation writes the pose before the last step.
    GetPlayerLoopHooks().Call(kHookPhysics2DAfterFixedSteps);
    const float shown = TransformOf(*parent).GetPosition().y;
    // The parent is falling, so the earlier pose lies higher than the stepped one.
    ASSERT_GT(shown, stepped);
    // The child's transform moves simply by being below the parent, while the next check shows
    // that its body stays at the stepped height.
    EXPECT_NEAR(TransformOf(*kinematic).GetPosition().y, shown, 1e-6f);
    EXPECT_EQ(GetBox2DBodyPosition(kinematic->GetBody()).y, stepped);
    EXPECT_NEAR(GetBox2DBodyPosition(kinematic->GetBody()).x, 1.0f, 1e-6f);
    EXPECT_EQ(GetBox2DBodyPosition(dynamic->GetBody()).y, dynamicStepped);
    // The handler is on again after the pass: a user move of the child teleports its body.
    TransformOf(*kinematic).SetPosition(Vector3f(5.0f, 6.0f, 0.0f));
    // The teleport works in world coordinates, although the child has a parent.
    EXPECT_EQ(GetBox2DBodyPosition(kinematic->GetBody()), Vector2f(5.0f, 6.0f));
    // The next step's write-back brings the kinematic child back beside its parent.
    TransformOf(*kinematic).SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    Steps(1);
    // The comparison is with the parent's new height, because this step has let the parent fall
    // further.
    EXPECT_EQ(GetBox2DBodyPosition(kinematic->GetBody()).y, GetBox2DBodyPosition(parent->GetBody()).y);
    // The slot is emptied before the manager is destroyed, so it does not go on pointing at a
    // destroyed object.
    SetManagerInSlot(kTimeManagerSlot, nullptr);
    DestroyObjectNow(time);
}
}

namespace
{
using Rigidbody2DReparentTest = Rigidbody2DTest;

// A new parent moves the body from the list of its old depth to the end of the list of
// its new one, and it stays in the interpolation list with its previous pose, so the
// frame after still shows it between the steps' poses. Adding it again does not list it
// twice.
TEST_F(Rigidbody2DReparentTest, AReparentedBodyMovesListsAndKeepsItsInterpolation)
{
    player_test::CreateManagerFromCode<TimeManager>(kTimeManagerSlot);
    // Stays at depth 0 throughout without interpolation, which makes the order of that list and
    // the absence from the interpolation list visible.
    Rigidbody2D* other = NewBody(Vector3f(5.0f, 0.0f, 0.0f));
    Rigidbody2D* body = NewBody(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                                [](Rigidbody2D& r) { r.m_Interpolate = 1; });
    // After two steps a previous pose exists, which the reparenting could wrongly discard.
    Steps(2);
    Physics2DManager* manager = GetPhysics2DManager();
    ASSERT_EQ(manager->GetInterpolationList(), (std::vector<Rigidbody2D*>{body}));
    ASSERT_TRUE(body->HasPreviousPose());

    GameObject* parent = objects_test::NewGameObjectWithTransform("Parent");
    m_Objects.insert(m_Objects.begin(), parent);
    parent->Activate();
    // The parent bit of the transform message makes TransformChanged add the body to the manager
    // again, which files it under its new depth.
    TransformOf(*body).SetParent(parent->GetTransformComponent());
    EXPECT_EQ(body->GetDepth(), 1);
    EXPECT_EQ(manager->GetDepthList(0), (std::vector<Rigidbody2D*>{other}));
    EXPECT_EQ(manager->GetDepthList(1), (std::vector<Rigidbody2D*>{body}));
    EXPECT_EQ(manager->GetInterpolationList(), (std::vector<Rigidbody2D*>{body}));
    // A new parent is no teleport as long as the world position stays the same, so the previous
    // pose survives.
    EXPECT_TRUE(body->HasPreviousPose());

    // The frame's interpolation still moves it: the clocks stand at 0, so it shows the
    // pose before the last step, above where the step left the body.
    const float stepped = GetBox2DBodyPosition(body->GetBody()).y;
    GetPlayerLoopHooks().Call(kHookPhysics2DAfterFixedSteps);
    EXPECT_GT(TransformOf(*body).GetPosition().y, stepped);

    // Here the depth has not changed, so the list has to stay as it is.
    manager->AddRigidbody(body);
    EXPECT_EQ(manager->GetDepthList(1), (std::vector<Rigidbody2D*>{body}));
    TransformOf(*body).SetParent(nullptr);
    EXPECT_EQ(body->GetDepth(), 0);
    // The body returns to the end of the list, behind the one that never left it.
    EXPECT_EQ(manager->GetDepthList(0), (std::vector<Rigidbody2D*>{other, body}));
    EXPECT_TRUE(manager->GetDepthList(1).empty());
}
}
