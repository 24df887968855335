// The movement coroutines stepped by hand after frames of chosen lengths: sleeps,
// moves by an offset, accelerated moves, turns, flights, the camera's zoom and the
// label fades, and the arguments without a finite speed that end at once.
#include "game/ui/MovementExtensions.h"
#include "tests/chrome/ChromeTestSupport.h"

#include "api/YieldInstructions.h"
#include "api/values/Quaternion.h"
#include "game/widgets/UILabel.h"
#include "game/base/Task.h"
#include "objrt/exceptions.h"

#include <vector>

namespace chrome_test
{
namespace
{
using M = VantaExtensions::UlviMovementExtensions;
using System::Collections::IEnumerator;
using VE::Vector3;

class MovementTest : public ChromeFixture
{
protected:
    // Steps the coroutine after a frame of `dt` until it ends (at most `limit` steps);
    // how many steps yielded.
    int Run(Ref<IEnumerator> coroutine, float dt, int limit = 100)
    {
        int yields = 0;
        for (int i = 0; i < limit; ++i)
        {
            // The frame comes before the resume, so the coroutine reads dt as its delta time. The
            // resume that ends it is not counted as a yield.
            Step(dt);
            if (!coroutine->MoveNext())
                return yields;
            ++yields;
        }
        // A result equal to the limit means the coroutine was still running; the looping turn is
        // checked this way.
        return yields;
    }
    Vector3 Local(const Ref<VE::GameObject>& o) { return o->get_transform()->get_localPosition(); }
    Vector3 World(const Ref<VE::GameObject>& o) { return o->get_transform()->get_position(); }
};

TEST_F(MovementTest, SleepYieldsUntilTheFrameTimesReachItsTime)
{
    Step(0.05f);
    EXPECT_FLOAT_EQ(VE::Time::get_deltaTime(), 0.05f) << "a step reads the last frame's time";
    EXPECT_EQ(Run(M::ulviSleep(0.1f), 0.05f), 2) << "the step that reaches 0 still yields";
    EXPECT_EQ(Run(M::ulviSleep(0.0f), 0.05f), 0);
    // The time left goes 0.07, 0.02, -0.03 and each of these steps yields; only the fourth resume
    // ends the sleep.
    EXPECT_EQ(Run(M::ulviSleep(0.12f), 0.05f), 3);
}

TEST_F(MovementTest, MoveByCutsTheLastFrameToTheTimeLeftAndEndsOnTheOffset)
{
    Ref<VE::GameObject> o = Make("o");
    o->get_transform()->set_localPosition(Vector3(1, 2, 3));
    // A tenth of the offset per 0.1 s: x goes 1, 4, 7, 10, and the fourth frame has 0.1 s left, so
    // it adds 1 and not 3. Without the cut the object would stop at 13.
    Ref<IEnumerator> move = M::MoveBy(o, Vector3(10, -20, 0), 1.0f);
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i)
    {
        Step(0.3f);
        ASSERT_TRUE(move->MoveNext());
        EXPECT_EQ(move->get_Current(), nullptr);
        xs.push_back(Local(o).x);
    }
    EXPECT_NEAR(xs[0], 4.0f, 1e-4f);
    EXPECT_NEAR(xs[1], 7.0f, 1e-4f);
    EXPECT_NEAR(xs[2], 10.0f, 1e-4f);
    ExpectNear(Local(o), Vector3(11, -18, 3)); // the last step moved 0.1 of the offset
    Step(0.3f);
    EXPECT_FALSE(move->MoveNext());
    // A move of no time ends before its first yield and does not jump by the offset.
    EXPECT_EQ(Run(M::MoveBy(o, Vector3(5, 0, 0), 0.0f), 0.3f), 0);
    ExpectNear(Local(o), Vector3(11, -18, 3));
}

TEST_F(MovementTest, AcceleratedMovesCoverTheOffsetAlongXInTwiceItOverTheSpeed)
{
    struct Case
    {
        bool accelerate;
        std::vector<float> xs;
    };
    // offset 2, speed 4: one second at ±4 per second squared, in frames of 0.25 s.
    const Case cases[] = {{true, {0.125f, 0.5f, 1.125f, 2.0f}}, {false, {0.875f, 1.5f, 1.875f, 2.0f}}};
    // Speeding up from rest gives x = 2t², so 0.125 at 0.25 s. Slowing down from 4 gives x = 4t -
    // 2t², so 0.875 there. Both reach 2 at one second. These are the exact curves: adding speed
    // times frame time would miss them at this frame length.
    for (const Case& c : cases)
    {
        Ref<VE::GameObject> o = Make("o", Vector3(0, 5, 7));
        Ref<IEnumerator> move = M::MoveByWithAcceleration(o, 2.0f, 4.0f, c.accelerate);
        for (float x : c.xs)
        {
            Step(0.25f);
            ASSERT_TRUE(move->MoveNext());
            ExpectNear(World(o), Vector3(x, 5, 7));
        }
        Step(0.25f);
        EXPECT_FALSE(move->MoveNext());
    }
}

TEST_F(MovementTest, TurnsByTheDegreesOverTheTimeAboutTheObjectsOwnZ)
{
    Ref<VE::GameObject> o = Make("o");
    // Turned about y first, so that the object's own z differs from the world's and the two kinds
    // of turn can be told apart.
    o->get_transform()->set_rotation(VE::Quaternion::Euler(Vector3(0, 90, 0)));
    Ref<IEnumerator> turn = M::rotateBy2D(o, 90.0f, 1.0f, false);
    VE::Quaternion before = o->get_transform()->get_rotation();
    for (int i = 1; i <= 4; ++i)
    {
        Step(0.25f);
        ASSERT_TRUE(turn->MoveNext());
        // The turn is multiplied on the right, which applies it in the object's own axes; on the
        // left it would be about the world's z. Each frame adds 90 * 0.25 = 22.5 degrees.
        VE::Quaternion expected = before * VE::Quaternion::Euler(Vector3(0, 0, 22.5f * static_cast<float>(i)));
        EXPECT_NEAR(VE::Quaternion::Angle(o->get_transform()->get_rotation(), expected), 0.0f, 0.05f) << i;
    }
    Step(0.25f);
    EXPECT_FALSE(turn->MoveNext());

    Ref<IEnumerator> loop = M::rotateBy2D(o, 90.0f, 1.0f, true);
    // Twelve frames are 3 s, three times the length of the turn, and the count stops only at the
    // limit.
    EXPECT_EQ(Run(loop, 0.25f, 12), 12) << "a looping turn goes on";
}

TEST_F(MovementTest, ArgumentsWithoutAFiniteSpeedEndAtOnceWithoutTouchingTheObject)
{
    Ref<VE::GameObject> o = Make("o", Vector3(1, 2, 3));
    o->get_transform()->set_rotation(VE::Quaternion::Euler(Vector3(10, 20, 30)));
    const VE::Quaternion rotation = o->get_transform()->get_rotation();
    // A zero speed or time would divide by zero, and a negative time has no end to reach. The loop
    // flag is set on both turns to show that it does not keep them alive.
    const Ref<IEnumerator> cases[] = {
        M::MoveByWithAcceleration(o, 2.0f, 0.0f, true),
        M::rotateBy2D(o, 90.0f, 0.0f, true),
        M::rotateBy2D(o, 90.0f, -1.0f, true),
        M::CamreaZoomIn(o, Vector3(0, 0, 0), 5.0f, 30.0f, 0.0f),
        M::CamreaZoomIn(o, Vector3(0, 0, 0), 5.0f, 30.0f, -1.0f),
    };
    for (const Ref<IEnumerator>& c : cases)
    {
        Step(0.25f);
        EXPECT_FALSE(c->MoveNext());
        ExpectNear(World(o), Vector3(1, 2, 3));
        EXPECT_NEAR(VE::Quaternion::Angle(o->get_transform()->get_rotation(), rotation), 0.0f, 0.01f);
    }
}

TEST_F(MovementTest, TheZoomSwingsTheCameraAboutWorldXOntoThePointBehindTheTarget)
{
    // A frame longer than the zoom reaches the final pose in the first step.
    Ref<VE::GameObject> camera = Make("camera", Vector3(0, 0, -10));
    // The target pose is 5 units behind the origin, swung up by 30 degrees: about (0, 2.5, -4.33).
    Ref<IEnumerator> zoom = M::CamreaZoomIn(camera, Vector3(0, 0, 0), 5.0f, 30.0f, 0.2f);
    Step(0.25f);
    ASSERT_TRUE(zoom->MoveNext());
    const float s = std::sin(30.0f * 3.14159265f / 180.0f), c = std::cos(30.0f * 3.14159265f / 180.0f);
    ExpectNear(World(camera), Vector3(0, 5 * s, -5 * c));
    EXPECT_NEAR(VE::Quaternion::Angle(camera->get_transform()->get_rotation(),
                                      VE::Quaternion::Euler(Vector3(30, 0, 0))),
                0.0f, 0.05f);
    Step(0.25f);
    EXPECT_FALSE(zoom->MoveNext());

    // Halfway: the pivot is halfway between the point 5 ahead and the target, the
    // camera halfway to the point behind it, swung by half the degrees.
    camera = Make("camera2", Vector3(0, 0, -10));
    // The same zoom over 1 s, so a frame of 0.5 s is exactly half of it.
    zoom = M::CamreaZoomIn(camera, Vector3(0, 0, 0), 5.0f, 30.0f, 1.0f);
    Step(0.5f);
    ASSERT_TRUE(zoom->MoveNext());
    // position (0, 0, -7.5) swung by 15° about x through the pivot (0, 0, -2.5)
    const float s15 = std::sin(15.0f * 3.14159265f / 180.0f), c15 = std::cos(15.0f * 3.14159265f / 180.0f);
    ExpectNear(World(camera), Vector3(0, 5 * s15, -2.5f - 5 * c15));
    Step(0.5f);
    // Two half steps must give the same pose as the single long one above, so the path is worked
    // out from the start pose and does not drift with the number of frames.
    ASSERT_TRUE(zoom->MoveNext());
    ExpectNear(World(camera), Vector3(0, 5 * s, -5 * c));
    Step(0.5f);
    EXPECT_FALSE(zoom->MoveNext());
}

TEST_F(MovementTest, FlightIsBallisticAndTheFixedStepMoveEndsOnItsTarget)
{
    Ref<VE::GameObject> o = Make("o");
    // The third argument is the acceleration along y. After 0.5 s, y is 4 * 0.5 - 4 * 0.25 = 1,
    // while x and z move evenly to 1 and -0.5.
    Ref<IEnumerator> flight = M::fly(o, Vector3(2, 4, -1), -8.0f, 0.5f);
    EXPECT_EQ(Run(flight, 0.25f), 2);
    // y = 4t − 4t²
    ExpectNear(World(o), Vector3(1, 1, -0.5f));

    // The flight left the object at (1, 1, -0.5); the next move is measured from the origin.
    o->get_transform()->set_localPosition(Vector3(0, 0, 0));
    Ref<IEnumerator> move = M::moveToFlow(o, Vector3(3, 3, 0), 0.6f, true);
    Step(0.25f);
    ASSERT_TRUE(move->MoveNext());
    EXPECT_TRUE(move->get_Current().Is<VE::WaitForFixedUpdate>());
    // 0.25 of 0.6 s is 5/12 of the way, and 5/12 of 3 is 1.25.
    ExpectNear(Local(o), Vector3(1.25f, 1.25f, 0));
    // Two more yields after the one taken by hand: at 0.5 s, and at 0.6 s with the last frame cut
    // short.
    EXPECT_EQ(Run(move, 0.25f), 2);
    ExpectNear(Local(o), Vector3(3, 3, 0), 1e-6f);
    EXPECT_EQ(Run(M::moveToFlow(o, Vector3(9, 9, 9), 0.0f, false), 0.25f), 0);
    ExpectNear(Local(o), Vector3(3, 3, 0), 1e-6f);
}

TEST_F(MovementTest, FadesLandOnTheirEndAlphaAndTheFadeOutFindsAChildsLabel)
{
    Ref<VE::GameObject> o = Make("o");
    Ref<game::UILabel> label = o->AddComponent<game::UILabel>();
    label->set_color(VE::Color(0.2f, 0.4f, 0.6f, 0.5f));
    // Three yields, at 0.25, 0.5 and 0.6 s. The green checked below shows that only the alpha is
    // changed.
    EXPECT_EQ(Run(M::ulviFadeInFlow(o, 0.6f), 0.25f), 3);
    EXPECT_FLOAT_EQ(label->get_color().a, 1.0f);
    EXPECT_FLOAT_EQ(label->get_color().g, 0.4f);
    EXPECT_EQ(Run(M::ulviFadeTo(o, 0.25f, 0.6f), 0.25f), 3);
    EXPECT_FLOAT_EQ(label->get_color().a, 0.25f);
    // The fade-in sets the alpha to 0 before it looks at the time, so with no time it takes the
    // label from 0.25 to 0 and leaves it there.
    EXPECT_EQ(Run(M::ulviFadeInFlow(o, 0.0f), 0.25f), 0);
    EXPECT_FLOAT_EQ(label->get_color().a, 0.0f) << "a fade-in of no time leaves the label transparent";
    // Unlike the fade-in, this one writes nothing when it has no time: the alpha stays 0 and does
    // not become 1.
    EXPECT_EQ(Run(M::ulviFadeTo(o, 1.0f, 0.0f), 0.25f), 0);
    EXPECT_FLOAT_EQ(label->get_color().a, 0.0f);

    Ref<VE::GameObject> parent = Make("parent");
    Ref<VE::GameObject> child = Make("child");
    child->get_transform()->set_parent(parent->get_transform());
    Ref<game::UILabel> childLabel = child->AddComponent<game::UILabel>();
    // An alpha of 0.3 tells a fade that starts from full from one that starts at the label's own
    // value: the first step below expects 1 - 0.625 = 0.375.
    childLabel->set_color(VE::Color(1, 1, 1, 0.3f));
    Ref<IEnumerator> fadeOut = M::ulviFadeOutFlow(parent, 0.4f);
    Step(0.25f);
    ASSERT_TRUE(fadeOut->MoveNext());
    EXPECT_NEAR(childLabel->get_color().a, 1.0f - 0.25f / 0.4f, 1e-5f);
    EXPECT_EQ(Run(fadeOut, 0.25f), 1);
    EXPECT_FLOAT_EQ(childLabel->get_color().a, 0.0f);
    // With no time the fade-out still sets its opaque start, so the label ends fully visible, the
    // reverse of what a finished fade leaves.
    EXPECT_EQ(Run(M::ulviFadeOutFlow(parent, 0.0f), 0.25f), 0);
    EXPECT_FLOAT_EQ(childLabel->get_color().a, 1.0f);

    // Only the object's own label fades in: the step fails and the coroutine is over.
    Ref<IEnumerator> noLabel = M::ulviFadeInFlow(parent, 1.0f);
    Step(0.25f);
    // The exception leaves through MoveNext to the caller. The next call returns false: a failed
    // coroutine neither resumes nor throws again.
    EXPECT_THROW(noLabel->MoveNext(), objrt::ManagedException);
    EXPECT_FALSE(noLabel->MoveNext());
}

// Set from inside a coroutine that the test never steps itself, so it lives outside both; the test
// resets it before starting.
bool g_Woke = false;
objrt::Coro SleepThenWake()
{
    // The waiter is suspended on the sleep's task, and the flag is set only once that task has
    // finished.
    co_yield M::sleepTask(nullptr, 0.5f);
    g_Woke = true;
}

TEST_F(MovementTest, TheSleepTaskFinishesItsWaitingCoroutineWhenTheSleepEnds)
{
    g_Woke = false;
    [[maybe_unused]] Ref<UlviBase::Task> waiter = UlviBase::Task::Create(nullptr, SleepThenWake(), true);
    // The sleep's first step runs at once on the last frame's 0.25 s.
    Step(0.25f);
    // Still false after one frame shows that the waiter is really held by the sleep; the second
    // frame completes the 0.5 s and wakes it within that same frame.
    EXPECT_FALSE(g_Woke);
    Step(0.25f);
    EXPECT_TRUE(g_Woke);
}
}
}
