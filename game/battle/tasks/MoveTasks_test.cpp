// The unit movement tasks on the virtual clock: one fixed step of 0.25 s in every
// frame of 0.25 s.
#include "game/battle/tasks/MoveTasks.h"
#include "game/battle/tasks/TasksTestSupport.h"

#include "api/Transform.h"
#include "api/values/Quaternion.h"

#include <cmath>
#include <vector>

namespace game_test
{
namespace
{
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

class MoveTasksTest : public TasksFixture
{
protected:
    // Starts the task and runs frames until it ends (at most `limit`); the
    // positions after each frame.
    std::vector<Vector3> Run(Ref<Task> task, int limit = 200)
    {
        std::vector<Vector3> path;
        task->Start();
        for (int i = 0; i < limit && task->get_Running(); ++i)
        {
            Step();
            path.push_back(Position());
        }
        return path;
    }
    Vector3 Position() { return m_unit->get_transform()->get_position(); }
    void SetUp() override
    {
        TasksFixture::SetUp();
        m_unit = Unit("unit", Vector3(0.0f, 0.0f, 0.0f));
    }
    Ref<GameObject> m_unit = nullptr;
};

void ExpectNearPoint(Vector3 actual, Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(MoveTasksTest, AZeroOffsetPutsTheObjectOnItsTargetAndEndsAfterOneFixedWait)
{
    Ref<Task> by = objrt::New<game::LinearMoveByTask>(m_unit, Vector3::get_zero(), 1.0f);
    EXPECT_EQ(Run(by).size(), 1u);
    Ref<Task> to = objrt::New<game::LinearMoveToTask>(m_unit, 3.0f, Vector3::get_zero());
    EXPECT_EQ(Run(to).size(), 1u);
    ExpectNearPoint(Position(), Vector3::get_zero());
}

TEST_F(MoveTasksTest, TaskSpeedTwoFollowsTheSamePathInHalfTheStepsAndSpeedZeroStaysUntilKilled)
{
    Ref<Task> normal = objrt::New<game::LinearMoveToTask>(m_unit, Vector3(4.0f, 0.0f, 0.0f), 2.0f);
    std::vector<Vector3> slow = Run(normal);
    m_unit->get_transform()->set_position(Vector3::get_zero());
    Ref<Task> fast = objrt::New<game::LinearMoveToTask>(m_unit, Vector3(4.0f, 0.0f, 0.0f), 2.0f);
    fast->setSpeed(2.0f);
    std::vector<Vector3> quick = Run(fast);
    // Eight move steps and the wait after the snap, against four and the wait.
    ASSERT_EQ(slow.size(), 9u);
    ASSERT_EQ(quick.size(), 5u);
    for (size_t i = 0; i < 4; ++i)
        ExpectNearPoint(quick[i], slow[2 * i + 2]);

    m_unit->get_transform()->set_position(Vector3::get_zero());
    Ref<Task> still = objrt::New<game::LinearMoveToTask>(m_unit, Vector3(4.0f, 0.0f, 0.0f), 2.0f);
    still->setSpeed(0.0f);
    still->Start();
    Frames(10, 15);
    EXPECT_TRUE(still->get_Running());
    ExpectNearPoint(Position(), Vector3::get_zero());
    still->Kill();
    Step();
    EXPECT_FALSE(still->get_Running());
    ExpectNearPoint(Position(), Vector3::get_zero());
}

// The last step of a straight move is a whole step like the others, added to where the
// owner stands then, so it may carry the owner past the target for that step; the snap
// that follows puts it exactly on the target.
class StraightMoveLastStepTest : public MoveTasksTest
{
};

TEST_F(StraightMoveLastStepTest, TheStepPastTheTargetIsWholeAndTheSnapFollows)
{
    struct Case
    {
        float speed;
        Vector3 target;
        float taskSpeed;
        std::vector<float> xs; // the owner's x after each frame, the snap last
    };
    // Two fixed steps in the first frame (the start's and the frame's), one a frame after.
    // 1 unit at 1.5 units a second: 0.375, 0.75, then 1.125 is past the target;
    // 1 unit at 2 a second: 0.5, 1.0 reaches it exactly; at task speed 2: 1.0, then 1.5.
    const Case cases[] = {
        {1.5f, Vector3(1.0f, 0.0f, 0.0f), 1.0f, {0.75f, 1.125f, 1.0f}},
        {2.0f, Vector3(1.0f, 0.0f, 0.0f), 1.0f, {1.0f, 1.0f}},
        {2.0f, Vector3(1.5f, 0.0f, 0.0f), 2.0f, {2.0f, 1.5f}},
        {1.5f, Vector3(-1.0f, 0.0f, 0.0f), 1.0f, {-0.75f, -1.125f, -1.0f}},
    };
    for (const Case& c : cases)
    {
        m_unit->get_transform()->set_position(Vector3::get_zero());
        Ref<Task> task = objrt::New<game::LinearMoveToTask>(m_unit, c.speed, c.target).As<Task>();
        task->setSpeed(c.taskSpeed);
        const std::vector<Vector3> path = Run(task);
        ASSERT_EQ(path.size(), c.xs.size() + 1) << c.speed << " to " << c.target.x;
        for (size_t i = 0; i < c.xs.size(); ++i)
            EXPECT_NEAR(path[i].x, c.xs[i], 1e-5f) << c.speed << " to " << c.target.x << ", frame " << i;
        EXPECT_EQ(path.back().x, c.target.x);
        EXPECT_EQ(path[path.size() - 2].x, c.target.x) << "the snap puts the owner exactly on the target";
    }
}

// A move of the owner from elsewhere during the move adds to it; the snap still ends it on
// the target.
TEST_F(StraightMoveLastStepTest, OtherMovementAddsToTheStepsAndTheSnapEndsOnTheTarget)
{
    Ref<Task> task = objrt::New<game::LinearMoveToTask>(m_unit, 1.0f, Vector3(2.0f, 0.0f, 0.0f)).As<Task>();
    task->Start();
    Step(); // 0.25 + 0.25
    EXPECT_NEAR(Position().x, 0.5f, 1e-5f);
    m_unit->get_transform()->set_position(Position() + Vector3(0.0f, 1.0f, 0.0f));
    Step();
    ExpectNearPoint(Position(), Vector3(0.75f, 1.0f, 0.0f));
    for (int i = 0; i < 20 && task->get_Running(); ++i)
        Step();
    EXPECT_FALSE(task->get_Running());
    EXPECT_EQ(Position().x, 2.0f);
    EXPECT_EQ(Position().y, 0.0f);
}

TEST_F(MoveTasksTest, AFixedAxisSetsTheSpeedOfThatComponentAndAnyOtherVectorTheSpeedItself)
{
    Ref<game::LinearMoveByTask> right =
        objrt::New<game::LinearMoveByTask>(m_unit, 2.0f, Vector3(4.0f, 0.0f, 3.0f), Vector3::get_right());
    std::vector<Vector3> path = Run(right);
    EXPECT_FLOAT_EQ(right->m_speed, 2.5f);
    // 2 s at 0.25 s a step, then the wait after the snap.
    ASSERT_EQ(path.size(), 9u);
    EXPECT_NEAR(path[0].x, 1.0f, 1e-5f);
    ExpectNearPoint(path.back(), Vector3(4.0f, 0.0f, 3.0f));

    m_unit->get_transform()->set_position(Vector3::get_zero());
    Ref<game::LinearMoveByTask> free =
        objrt::New<game::LinearMoveByTask>(m_unit, 2.0f, Vector3(4.0f, 0.0f, 3.0f), Vector3(1.0f, 1.0f, 0.0f));
    path = Run(free);
    EXPECT_FLOAT_EQ(free->m_speed, 2.0f);
    ASSERT_EQ(path.size(), 11u); // 5 units at 0.5 a step
    ExpectNearPoint(path[0], Vector3(0.8f, 0.0f, 0.6f));

    // A zero component along the axis, and a negative speed taken as its size.
    m_unit->get_transform()->set_position(Vector3::get_zero());
    path = Run(objrt::New<game::LinearMoveByTask>(m_unit, 2.0f, Vector3(0.0f, 0.0f, 3.0f), Vector3::get_right()));
    EXPECT_EQ(path.size(), 1u);
    ExpectNearPoint(Position(), Vector3(0.0f, 0.0f, 3.0f));
    path = Run(objrt::New<game::LinearMoveToTask>(m_unit, -2.0f, Vector3(0.0f, 0.0f, 4.0f)));
    EXPECT_EQ(path.size(), 3u);
    ExpectNearPoint(Position(), Vector3(0.0f, 0.0f, 4.0f));
    path = Run(objrt::New<game::LinearMoveToTask>(m_unit, Vector3::get_zero(), 0.0f));
    EXPECT_EQ(path.size(), 1u);
    ExpectNearPoint(Position(), Vector3::get_zero());
}

TEST_F(MoveTasksTest, AVerticalParabolaEndsAtOnceOnItsTarget)
{
    std::vector<Vector3> path =
        Run(objrt::New<game::ParabolaByTask>(m_unit, 2.0f, 9.8f, Vector3(0.0f, 2.0f, 0.0f), Vector3::get_up(), false));
    EXPECT_EQ(path.size(), 1u);
    ExpectNearPoint(Position(), Vector3(0.0f, 2.0f, 0.0f));
    path = Run(objrt::New<game::ParabolaToTask>(m_unit, Vector3(0.0f, -1.0f, 0.0f), 1.0f, 3.0f, false));
    EXPECT_EQ(path.size(), 1u);
    ExpectNearPoint(Position(), Vector3(0.0f, -1.0f, 0.0f));
}

TEST_F(MoveTasksTest, APeakParabolaBetweenEqualHeightsTopsAtTheHeightMidWayAndLandsOnTheTarget)
{
    // 4 units at 1 unit per second: 16 steps, the top after 8.
    Ref<game::ParabolaToTask> arc =
        objrt::New<game::ParabolaToTask>(m_unit, Vector3(4.0f, 0.0f, 0.0f), 1.0f, 1.0f, false);
    std::vector<Vector3> path = Run(arc);
    ASSERT_EQ(path.size(), 17u);
    size_t top = 0;
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i].y > path[top].y)
            top = i;
    EXPECT_EQ(top, 6u);
    EXPECT_NEAR(path[top].x, 2.0f, 1e-4f);
    EXPECT_NEAR(path[top].y, 1.0f, 1e-4f);
    EXPECT_NEAR(path[14].y, 0.0f, 1e-3f);
    ExpectNearPoint(path.back(), Vector3(4.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(m_unit->get_transform()->get_rotation(), VantaEngine::Quaternion::get_identity());
}

TEST_F(MoveTasksTest, RotateObjectFacesAlongTheVelocityUpWhileRisingAndDownWhileFalling)
{
    Ref<Task> arc = objrt::New<game::ParabolaToTask>(m_unit, Vector3(4.0f, 0.0f, 0.0f), 1.0f, 1.0f, true);
    arc->Start();
    Step();
    Vector3 rising = m_unit->get_transform()->get_forward();
    EXPECT_GT(rising.x, 0.0f);
    EXPECT_GT(rising.y, 0.0f);
    Frames(12, 15);
    Vector3 falling = m_unit->get_transform()->get_forward();
    EXPECT_GT(falling.x, 0.0f);
    EXPECT_LT(falling.y, 0.0f);
}

TEST_F(MoveTasksTest, AJumpBetweenEqualHeightsTopsAtGravityTimesDSquaredOverEightAtHalfItsTime)
{
    for (float ts : {1.0f, 3.0f})
    {
        m_unit->get_transform()->set_position(Vector3::get_zero());
        // 4 units at 2 units per second: D = 2 s.
        Ref<Task> jump = objrt::New<game::JumpTask>(m_unit, Vector3(4.0f, 0.0f, 0.0f), 2.0f, 2.0f);
        jump->setSpeed(ts);
        std::vector<Vector3> path = Run(jump);
        ASSERT_EQ(path.size(), 8u);
        EXPECT_NEAR(path[2].x, 2.0f, 1e-5f);
        EXPECT_NEAR(path[2].y, 2.0f * 4.0f / 8.0f, 1e-5f);
        ExpectNearPoint(path.back(), Vector3(4.0f, 0.0f, 0.0f), 0.0f);
    }
}

TEST_F(MoveTasksTest, PausingAndResumingContinuesFromThePauseWithoutCatchingUp)
{
    Ref<Task> task = objrt::New<game::LinearMoveToTask>(m_unit, Vector3(4.0f, 0.0f, 0.0f), 2.0f);
    task->Start();
    Frames(2, 15);
    task->Pause();
    Vector3 paused = Position();
    Frames(5, 15);
    ExpectNearPoint(Position(), paused);
    task->UnPause();
    Step();
    EXPECT_NEAR(Position().x - paused.x, 0.5f, 1e-5f);
}
}
}
