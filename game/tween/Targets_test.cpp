// Move and path targets: what generation reads and what each apply writes.
#include "game/tween/TweenTestSupport.h"

#include "api/Physics.h"
#include "api/values/Quaternion.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/Rigidbody.h"

namespace tween_test
{
namespace
{
using System::Collections::Hashtable;

// Shared steps of the tests here. A test launches a tween, calls Started to run the one frame in
// which the targets are generated, then reads them with Slot or drives the motion by hand with
// ApplyAt. ApplyAt needs a started tween, because the apply it calls works on those generated
// targets.
class TargetsTest : public TweenFixture
{
protected:
    // Launches, lets the tween start, and returns it.
    Ref<HashTween> Started(const Ref<VE::GameObject>& go)
    {
        // Launching alone is not enough: time and vector3s are read by the tests only after this
        // frame.
        Frames(1);
        Ref<HashTween> t = FirstTween(go);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failure is
        // recorded here and the test goes on with t.
        EXPECT_TRUE(t && t->isRunning);
        return t;
    }
    // Puts the tween at a chosen point without waiting for the clock. The percentage is set first,
    // since apply is a pointer to the member function that writes the object for the current
    // percentage.
    static void ApplyAt(const Ref<HashTween>& t, float percentage)
    {
        t->percentage = percentage;
        (t.Get()->*(t->apply))();
    }
    // Reads one generated vector. For a plain move slot 1 holds the end; for a path the slots hold
    // the control points, with one extra at each end.
    static Vector3 Slot(const Ref<HashTween>& t, int32_t i) { return (*t->vector3s)[i]; }
};

// A speed of 0 over a distance stands the tween still for good; a negative speed, or 0 over
// no distance, keeps the time given.
using ZeroSpeedTweenTest = TargetsTest;

TEST_F(ZeroSpeedTweenTest, ASpeedOfZeroNeverArrives)
{
    Ref<VE::GameObject> still = Make("still");
    // The object starts at the origin, so the distance is 5 and 5 / 0 gives infinity. That is not
    // a NaN, so it replaces the time of 2.
    HashTween::MoveTo(still, HashTween::HashOf("position", Vector3(3, 4, 0), "speed", 0, "time", 2));
    EXPECT_EQ(Started(still)->time, std::numeric_limits<float>::infinity());
    struct
    {
        Vector3 to;
        // The first row fails the test for speed >= 0. The second divides 0 by 0, as the target is
        // the start itself, and the NaN is dropped. Both keep the time of 2.
        float speed;
    } kept[] = {{Vector3(3, 4, 0), -2.0f}, {Vector3(0, 0, 0), 0.0f}};
    for (const auto& c : kept)
    {
        Ref<VE::GameObject> go = Make("kept");
        HashTween::MoveTo(go, HashTween::HashOf("position", c.to, "speed", c.speed, "time", 2));
        EXPECT_EQ(Started(go)->time, 2.0f) << c.speed;
    }
}

TEST_F(TargetsTest, MoveToEnds)
{
    Ref<VE::GameObject> fast = Make("fast");
    // The distance from the origin to (3, 4, 0) is 5, and 5 / 5 gives 1 second in place of the 9
    // passed.
    HashTween::MoveTo(fast, HashTween::HashOf("position", Vector3(3, 4, 0), "speed", 5, "time", 9));
    EXPECT_FLOAT_EQ(Started(fast)->time, 1.0f);


    Ref<VE::GameObject> onlyY = Make("onlyY", Vector3(1, 0, 3));
    // Axes that are not named keep the start's values: x stays 1 and z stays 3, and only y goes
    // from 0 to 2.
    HashTween::MoveTo(onlyY, HashTween::HashOf("y", 2));
    EXPECT_TRUE(Slot(Started(onlyY), 1) == Vector3(1, 2, 3));

    // "position" wins over the single axes.
    Ref<VE::GameObject> both = Make("both");
    HashTween::MoveTo(both, HashTween::HashOf("position", Vector3(1, 1, 1), "x", 9));
    EXPECT_TRUE(Slot(Started(both), 1) == Vector3(1, 1, 1));

    // A transform's world position used as a local end.
    Ref<VE::GameObject> parent = Make("parent", Vector3(10, 0, 0));
    // The parent stands at x = 10 so that the two readings of the target differ. Taken as it is,
    // the local x ends at 1; converted into the parent's space it would be -9.
    Ref<VE::GameObject> child = Make("child");
    child->get_transform()->set_parent(parent->get_transform());
    child->get_transform()->set_localPosition(Vector3(0, 0, 0));
    Ref<VE::GameObject> mark = Make("mark", Vector3(1, 2, 3));
    HashTween::MoveTo(child, HashTween::HashOf("position", mark->get_transform(), "islocal", true));
    Ref<HashTween> t = Started(child);
    ApplyAt(t, 1.0f);
    EXPECT_TRUE(child->get_transform()->get_localPosition() == Vector3(1, 2, 3));
    // The default curve falls short at 1, the dial-in writes the end exactly.
    EXPECT_EQ(child->get_transform()->get_localPosition().x, 1.0f);
}

TEST_F(TargetsTest, MoveByFollowsTheOwnAxesOfTheStart)
{
    Ref<VE::GameObject> go = Make("turned");
    // A quarter turn about y points the object's own z axis along world x, so an amount of (0, 0,
    // 10) must carry it to (10, 0, 0).
    go->get_transform()->set_rotation(VE::Quaternion::Euler(0, 90, 0));
    HashTween::MoveBy(go, HashTween::HashOf("amount", Vector3(0, 0, 10), "easetype", "linear", "orienttopath", true));
    // The turn is not applied to the look target: it stays at (0, 0, 10) while the move itself
    // goes along x.
    Ref<HashTween> t = Started(go);
    // The look target is the start plus the offset in world axes.
    EXPECT_TRUE(objrt::Unbox<Vector3>(t->tweenArguments->get_Item(Str("looktarget"))) == Vector3(0, 0, 10));
    ApplyAt(t, 0.5f);
    // The linear curve makes half the percentage half the way, 5 of 10. A tolerance is needed
    // because the offset went through a rotation.
    EXPECT_NEAR(Pos(go).x, 5.0f, 1e-4f);
    ApplyAt(t, 1.0f);
    EXPECT_NEAR(Pos(go).x, 10.0f, 1e-4f);
    EXPECT_NEAR(Pos(go).z, 0.0f, 1e-4f);

    Ref<VE::GameObject> axes = Make("axes", Vector3(1, 1, 1));
    // The axis that is not named adds nothing: (1, 1, 1) plus (2, 0, -1) is (3, 1, 0). The object
    // is not turned, so its own axes are the world's.
    HashTween::MoveBy(axes, HashTween::HashOf("x", 2, "z", -1));
    EXPECT_TRUE(Slot(Started(axes), 1) == Vector3(3, 1, 0));
}

TEST_F(TargetsTest, PathsWithAndWithoutAFirstLeg)
{
    Ref<VE::GameObject> on = Make("on");
    // The object already stands on the first point, so no leg is added: two points and two end
    // control points make four slots.
    HashTween::MoveTo(on, HashTween::HashOf("path", Points({Vector3(0, 0, 0), Vector3(10, 0, 0)}), "easetype", "linear"));
    Ref<HashTween> t = Started(on);
    ASSERT_EQ(t->vector3s->Length(), 4);
    // The end control points mirror the neighbour through the end: 0 - (10 - 0) = -10 in front,
    // and 10 + (10 - 0) = 20 behind.
    EXPECT_TRUE(Slot(t, 0) == Vector3(-10, 0, 0));
    EXPECT_TRUE(Slot(t, 3) == Vector3(20, 0, 0));
    ApplyAt(t, 0.5f);
    EXPECT_TRUE(Pos(on) == Vector3(5, 0, 0));

    // This object stands away from the first point, so its position becomes a point of its own in
    // slot 1. Three points and two end control points make five slots.
    Ref<VE::GameObject> off = Make("off", Vector3(0, 5, 0));
    HashTween::MoveTo(off, HashTween::HashOf("path", Points({Vector3(0, 0, 0), Vector3(10, 0, 0)})));
    t = Started(off);
    ASSERT_EQ(t->vector3s->Length(), 5);
    EXPECT_TRUE(Slot(t, 1) == Vector3(0, 5, 0));

    Ref<VE::GameObject> jump = Make("jump", Vector3(0, 5, 0));
    // With "movetopath" false the leg is left out although the object is off the path. At
    // percentage 0 it is therefore put straight on the first point, from y = 5 to y = 0.
    HashTween::MoveTo(jump, HashTween::HashOf("path", Points({Vector3(0, 0, 0), Vector3(10, 0, 0)}), "movetopath", false));
    t = Started(jump);
    EXPECT_EQ(t->vector3s->Length(), 4);
    ApplyAt(t, 0.0f);
    EXPECT_TRUE(Pos(jump) == Vector3(0, 0, 0));

    // A closed square: the end control points wrap round the joint.
    Ref<VE::GameObject> square = Make("square");
    HashTween::MoveTo(square, HashTween::HashOf("path", Points({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0),
                                                                 Vector3(0, 1, 0), Vector3(0, 0, 0)})));
    t = Started(square);
    // The start is on the path, so the five given points get only the two end control points. As
    // the first and last points coincide, slot 0 takes the last but one and slot 6 the second.
    ASSERT_EQ(t->vector3s->Length(), 7);
    EXPECT_TRUE(Slot(t, 0) == Vector3(0, 1, 0));
    EXPECT_TRUE(Slot(t, 6) == Vector3(1, 0, 0));

    // "speed" measures the whole control-point array.
    Ref<VE::GameObject> timed = Make("timed");
    HashTween::MoveTo(timed, HashTween::HashOf("path", Points({Vector3(0, 0, 0), Vector3(10, 0, 0)}), "speed", 2));
    t = Started(timed);
    // The two points lie 10 apart, which at speed 2 would take 5 seconds. A longer time shows that
    // the stretches to the end control points are counted too.
    EXPECT_GT(t->time, 5.0f);
    EXPECT_FLOAT_EQ(t->time, HashTween::PathLength(t->vector3s) / 2.0f);
}

TEST_F(TargetsTest, AnOvershootingCurveStaysOnThePath)
{
    Ref<VE::GameObject> go = Make("back");
    // easeOutBack runs beyond 1 before it settles, which on this path would put x past 10.
    HashTween::MoveTo(go, HashTween::HashOf("path", Points({Vector3(0, 0, 0), Vector3(10, 0, 0)}), "easetype",
                                            "easeOutBack", "time", 0.5, "orienttopath", true));
    Started(go);
    float furthest = 0.0f;
    // The largest x is taken over every frame, because an overshoot would be gone again by the
    // end. The loop has to outlast the tween's half second for the last check to hold.
    for (int i = 0; i < 40; ++i)
    {
        Frames(1);
        furthest = std::max(furthest, Pos(go).x);
        EXPECT_GE(Pos(go).x, 0.0f);
    }
    // Exact on purpose: a larger value means the path was overrun, a smaller one that its end was
    // not reached.
    EXPECT_EQ(furthest, 10.0f);
    EXPECT_TRUE(Pos(go) == Vector3(10, 0, 0));
}

TEST_F(TargetsTest, PathsOfFewerThanTwoPointsAreRefused)
{
    // An empty array and a single point are the two lengths below the minimum.
    for (int32_t n : {0, 1})
    {
        Ref<VE::GameObject> go = Make("short");
        Ref<objrt::Array<Vector3>> path = objrt::Array<Vector3>::New(n);
        HashTween::MoveTo(go, HashTween::HashOf("path", path));
        // After these frames the object has not moved, and its tween component is gone.
        Frames(3);
        EXPECT_TRUE(Pos(go) == Vector3(0, 0, 0));
        EXPECT_EQ(TweenCount(go), 0);
    }
    // One message for each of the two arrays, so a refused tween does not report again on later
    // frames. The registry must not keep an entry for it either.
    EXPECT_EQ(Logged("HashTween Error: Attempting a path movement with MoveTo requires an array of more than 1 entry!"), 2);
    EXPECT_EQ(Registry()->get_Count(), 0);
}

TEST_F(TargetsTest, LookTargetTurnsMovingObjectsAfterTheFrame)
{
    Ref<VE::GameObject> go = Make("looker");
    // The target lies behind the object. The yaw towards it is 180 degrees at x = 0 and about
    // 185.7 at x = 1, so any yaw above 90 shows that the turn is well under way.
    HashTween::MoveTo(go, HashTween::HashOf("x", 1, "time", 2, "looktarget", Vector3(0, 0, -10), "axis", "y"));
    Frames(30);
    // Turned about y towards the back, the other axes untouched.
    const Vector3 e = go->get_transform()->get_eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_GT(e.y, 90.0f);
}

// A target with a rigid body runs in the fixed step and is moved through the body: the
// kit's pose leads, and the write-back brings the transform along.
TEST_F(TargetsTest, AMoveToOnABodyMovesItThroughTheBodyInTheFixedStep)
{
    // The manager is made by hand and put in its slot before the body is added, so that the body
    // is created and stepped with this manager in place.
    RestartPhysicsForTesting();
    auto* manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    Ref<VE::GameObject> go = Make("body");
    Ref<VE::Rigidbody> body = go->AddComponent<VE::Rigidbody>();
    // Without gravity the tween is what moves the body.
    body->set_useGravity(false);
    go->AddComponent<VE::BoxCollider>();
    HashTween::MoveTo(go, HashTween::HashOf("position", Vector3(4, 0, 0), "time", 1, "easetype", "linear"));
    Ref<HashTween> t = Started(go);
    EXPECT_TRUE(t->physics);
    // RunUntil counts engine time, not time since the launch. About 2 of the 4 units are covered
    // by now; the bounds of 1 and 3 leave room for the starting frame and the fixed steps.
    RunUntil(0.5f);
    const Vector3 half = Pos(go);
    EXPECT_GT(half.x, 1.0f);
    EXPECT_LT(half.x, 3.0f);
    auto* native = static_cast<Rigidbody*>(Object::FindByInstanceID(body->GetInstanceID()));
    ASSERT_NE(native, nullptr);
    // The transform and the native body must agree, which shows that the body's pose was carried
    // back.
    EXPECT_FLOAT_EQ(native->GetPosition().x, half.x);
    // Past the end of the one-second tween, with time left for the last step to reach the
    // transform.
    RunUntil(1.5f);
    EXPECT_NEAR(Pos(go).x, 4.0f, 1e-4f);
    // The slot is emptied before the manager is destroyed, so it never points to a dead object.
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
    DestroyObjectNow(manager);
}
}
}

namespace tween_test
{
namespace
{
// A turn or a per-frame move of an object with a rigid body goes through the body: the
// transform keeps its pose and the body carries the new one.
class BodyTurnTest : public TargetsTest
{
protected:
    // The base fixture comes first, and the manager is in its slot before a test can call Body.
    void SetUp() override
    {
        TargetsTest::SetUp();
        RestartPhysicsForTesting();
        m_Manager = static_cast<PhysicsManager*>(
            Object::Produce(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, m_Manager);
    }
    // Undoes SetUp in reverse: the slot is emptied, then the manager destroyed, then the base torn
    // down.
    void TearDown() override
    {
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DestroyObjectNow(m_Manager);
        TargetsTest::TearDown();
    }
    // An object at the origin whose rigid body makes the tween take the physics way, which the
    // tests confirm through t->physics.
    Ref<VE::GameObject> Body(const char* name)
    {
        Ref<VE::GameObject> go = Make(name);
        go->AddComponent<VE::Rigidbody>()->set_useGravity(false);
        go->AddComponent<VE::BoxCollider>();
        return go;
    }
    // Goes from the script component to the runtime body by instance ID. The object must have a
    // Rigidbody, as the component is used without a check.
    static Rigidbody* Native(const Ref<VE::GameObject>& go)
    {
        return static_cast<Rigidbody*>(Object::FindByInstanceID(go->GetComponent<VE::Rigidbody>()->GetInstanceID()));
    }
    // The body's turn about y, in degrees.
    static float BodyYaw(const Ref<VE::GameObject>& go)
    {
        const Quaternionf q = Native(go)->GetRotation();
        // For a turn of 45 degrees w is 0.924 and y is 0.383, so both arguments are about 0.707
        // and atan2 gives 45. The factor turns radians into degrees; results lie between -180 and
        // 180.
        return std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.y * q.y + q.x * q.x)) * 57.29578f;
    }
    PhysicsManager* m_Manager = nullptr;
};

TEST_F(BodyTurnTest, RotateToAndRotateAddTurnTheBodyAndLeaveTheTransform)
{
    for (const char* kind : {"to", "add"})
    {
        Ref<VE::GameObject> go = Body(kind);
        if (std::string(kind) == "to")
            HashTween::RotateTo(go, HashTween::HashOf("rotation", Vector3(0, 90, 0), "time", 1, "easetype", "linear"));
        else
            HashTween::RotateAdd(go, HashTween::HashOf("amount", Vector3(0, 90, 0), "time", 1, "easetype", "linear"));
        Ref<HashTween> t = Started(go);
        // Without the physics way the checks below would say nothing about the body, so the test
        // stops here.
        ASSERT_TRUE(t->physics) << kind;
        // Half of 90 degrees on the linear curve is 45. No frame runs between this call and the
        // reads, so no physics step can bring the transform along.
        ApplyAt(t, 0.5f);
        EXPECT_NEAR(go->get_transform()->get_eulerAngles().y, 0.0f, 1e-3f) << kind;
        EXPECT_NEAR(BodyYaw(go), 45.0f, 0.05f) << kind;
    }
}

TEST_F(BodyTurnTest, PunchesMoveAndTurnTheBodyAndLeaveTheTransform)
{
    Ref<VE::GameObject> pushed = Body("pushed");
    HashTween::PunchPosition(pushed, HashTween::HashOf("amount", Vector3(2, 0, 0), "time", 1));
    Ref<HashTween> push = Started(pushed);
    ASSERT_TRUE(push->physics);
    // Early in the punch, where the first swing still goes in the direction of the amount; hence
    // the body's x is above 0.
    ApplyAt(push, 0.1f);
    EXPECT_EQ(pushed->get_transform()->get_position().x, 0.0f);
    EXPECT_GT(Native(pushed)->GetPosition().x, 0.0f);

    Ref<VE::GameObject> twisted = Body("twisted");
    HashTween::PunchRotation(twisted, HashTween::HashOf("amount", Vector3(0, 40, 0), "time", 1));
    Ref<HashTween> twist = Started(twisted);
    ASSERT_TRUE(twist->physics);
    ApplyAt(twist, 0.1f);
    EXPECT_NEAR(twisted->get_transform()->get_eulerAngles().y, 0.0f, 1e-3f);
    // Only the size of the turn counts here, not its direction.
    EXPECT_GT(std::abs(BodyYaw(twisted)), 0.01f);
}

TEST_F(BodyTurnTest, ShakesAndMoveByMoveAndTurnTheBodyAndLeaveTheTransform)
{
    // The first frame's physics step already carried the body (and the transform with
    // it): each call leaves the transform where that call found it.
    Ref<VE::GameObject> shaken = Body("shaken");
    HashTween::ShakePosition(shaken, HashTween::HashOf("amount", Vector3(2, 0, 0), "time", 1));
    Ref<HashTween> shake = Started(shaken);
    ASSERT_TRUE(shake->physics);
    // Taken after Started and right before the apply, so the comparison covers that one call
    // alone.
    const float shakenBefore = shaken->get_transform()->get_position().x;
    ApplyAt(shake, 0.1f);
    EXPECT_EQ(shaken->get_transform()->get_position().x, shakenBefore);
    // The shake's offset is not known beforehand, so the body is compared with postUpdate, the
    // position this apply arrived at.
    EXPECT_NEAR(Native(shaken)->GetPosition().x, shake->postUpdate.x, 1e-5f);

    Ref<VE::GameObject> rattled = Body("rattled");
    HashTween::ShakeRotation(rattled, HashTween::HashOf("amount", Vector3(0, 40, 0), "time", 1));
    Ref<HashTween> rattle = Started(rattled);
    ASSERT_TRUE(rattle->physics);
    const float rattledBefore = rattled->get_transform()->get_eulerAngles().y;
    ApplyAt(rattle, 0.1f);
    EXPECT_NEAR(rattled->get_transform()->get_eulerAngles().y, rattledBefore, 1e-3f);

    for (const char* kind : {"by", "add"})
    {
        Ref<VE::GameObject> go = Body(kind);
        if (std::string(kind) == "by")
            HashTween::MoveBy(go, HashTween::HashOf("amount", Vector3(4, 0, 0), "time", 1, "easetype", "linear"));
        else
            HashTween::MoveAdd(go, HashTween::HashOf("amount", Vector3(4, 0, 0), "time", 1, "easetype", "linear"));
        Ref<HashTween> t = Started(go);
        ASSERT_TRUE(t->physics) << kind;
        const float before = go->get_transform()->get_position().x;
        // Half of the 4 units is well beyond what the first frame covered, so postUpdate must lie
        // ahead of the transform.
        ApplyAt(t, 0.5f);
        EXPECT_EQ(go->get_transform()->get_position().x, before) << kind;
        EXPECT_GT(t->postUpdate.x, before) << kind;
        EXPECT_NEAR(Native(go)->GetPosition().x, t->postUpdate.x, 1e-5f) << kind;
    }
}

TEST_F(BodyTurnTest, MoveUpdateAndRotateUpdateGoThroughTheBody)
{
    Ref<VE::GameObject> go = Body("mover");
    // A per-frame call acts at once and no frame is run after it: the body already has its new
    // position while the transform still reads exactly 0.
    HashTween::MoveUpdate(go, Vector3(4, 0, 0), 1.0f);
    EXPECT_EQ(go->get_transform()->get_position().x, 0.0f);
    EXPECT_GT(Native(go)->GetPosition().x, 0.0f);

    Ref<VE::GameObject> turner = Body("turner");
    HashTween::RotateUpdate(turner, Vector3(0, 90, 0), 1.0f);
    EXPECT_NEAR(turner->get_transform()->get_eulerAngles().y, 0.0f, 1e-3f);
    EXPECT_GT(BodyYaw(turner), 0.01f);
}
}
}
