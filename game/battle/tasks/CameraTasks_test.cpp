// The camera follow and zoom tasks on the virtual clock (frames of 0.25 s).
#include "api/values/Quaternion.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/UnitSizeTestSupport.h"
#include "game/battle/tasks/CameraTasks.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/TasksTestSupport.h"
#include "runtime/scripting/RiziScript.h"

#include <vector>

namespace game_test
{
namespace
{
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Quaternion;
using VantaEngine::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class CameraTasksTest : public TasksFixture
{
protected:
    void SetUp() override
    {
        TasksFixture::SetUp();
        // A bundle's script registry names the tween's class; here it is made.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(game::HashTween::StaticClass());
        m_camera = Unit("camera", Vector3(0.0f, 0.0f, -10.0f));
    }
    Vector3 CameraAt() { return m_camera->get_transform()->get_position(); }
    int FramesUntilDone(const Ref<Task>& task, int limit = 50)
    {
        int frames = 0;
        while (task->get_Running() && frames < limit)
        {
            Step();
            ++frames;
        }
        return frames;
    }
    Ref<GameObject> m_camera = nullptr;
};

TEST_F(CameraTasksTest, FollowsEndWithTheirDurationTaskAndKeepTheCameraStillAtTheInvalidPosition)
{
    // An ended duration task: the unit follow never moves the camera, the
    // projectile follow waits its two frames and ends.
    Ref<GameObject> unit = Unit("unit", Vector3(3.0f, 0.0f, 0.0f));
    unit->AddComponent<game::BattleUnitView>();
    battle_unit_size_test::GiveSize(unit, Vector3(1.0f, 2.0f, 0.0f));
    Ref<Task> ended = objrt::New<game::DelayTask>(0.0f);
    ended->Start();
    Ref<game::CameraFollowTask> unitFollow = objrt::New<game::CameraFollowTask>(m_camera, unit, ended, 5.0f, false);
    unitFollow->Start();
    EXPECT_FALSE(unitFollow->get_Running());
    Ref<game::CameraFollowTask> shot = objrt::New<game::CameraFollowTask>(m_camera, unit, ended, 5.0f, true);
    shot->Start();
    EXPECT_EQ(FramesUntilDone(shot), 2);
    ExpectNear(CameraAt(), Vector3(0.0f, 0.0f, -10.0f));

    // While the duration runs the unit's middle is kept on the camera's axis at
    // the distance; at the invalid position the projectile follow holds still.
    Ref<Task> running = objrt::New<game::DelayTask>(10.0f);
    running->Start();
    unitFollow = objrt::New<game::CameraFollowTask>(m_camera, unit, running, 5.0f, false);
    unitFollow->Start();
    ExpectNear(CameraAt(), Vector3(3.0f, 1.0f, -5.0f));
    unitFollow->Kill();

    Ref<GameObject> projectile = Unit("projectile", game::MorvaConstant::S().INVALID_POS);
    shot = objrt::New<game::CameraFollowTask>(m_camera, projectile, running, 5.0f, true);
    shot->Start();
    Frames(4, 15);
    EXPECT_TRUE(shot->get_Running());
    ExpectNear(CameraAt(), Vector3(3.0f, 1.0f, -5.0f));
    projectile->get_transform()->set_position(Vector3(-1.0f, 2.0f, 4.0f));
    Step();
    ExpectNear(CameraAt(), Vector3(-1.0f, 2.0f, -1.0f));
    // Already on the axis at the distance: no move.
    Step();
    ExpectNear(CameraAt(), Vector3(-1.0f, 2.0f, -1.0f));
    VantaEngine::Object::DestroyImmediate(projectile);
    Step();
    EXPECT_FALSE(shot->get_Running());
}

TEST_F(CameraTasksTest, ARotatingZoomOfNoAngleIsAStraightLineAndALongFirstFrameReachesTheEnd)
{
    const Vector3 target(2.0f, 1.0f, 0.0f);
    // Four frames of 0.25 s over one second: a quarter of the way each frame, to
    // three units behind the target along the starting view.
    for (bool extension : {true, false})
    {
        SCOPED_TRACE(extension);
        m_camera->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
        Ref<game::CameraZoomTask> zoom;
        if (extension)
            zoom = objrt::New<game::CameraZoomTask>(m_camera, target, 3.0f, 0.0f, 1.0f);
        else
        {
            Ref<GameObject> origin = Unit("origin", Vector3(2.0f, 1.0f, -3.0f));
            zoom = objrt::New<game::CameraZoomTask>(m_camera, origin->get_transform(), 3.0f, 0.0f, 1.0f);
        }
        zoom->Start();
        const Vector3 end(2.0f, 1.0f, -3.0f);
        std::vector<Vector3> path{CameraAt()};
        for (int i = 0; i < 3; ++i)
        {
            Step();
            path.push_back(CameraAt());
        }
        for (int i = 0; i < 4; ++i)
            ExpectNear(path[i], Vector3(0.0f, 0.0f, -10.0f) + (end - Vector3(0.0f, 0.0f, -10.0f)) * (0.25f * (i + 1)));
        EXPECT_TRUE(zoom->get_Running());
        Step();
        EXPECT_FALSE(zoom->get_Running());
    }

    // A first frame longer than the zoom: the final pose in it, the end at the next
    // resumption. The swing turns the camera by the whole angle about the target.
    m_camera->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
    Ref<game::CameraZoomTask> quick = objrt::New<game::CameraZoomTask>(m_camera, target, 3.0f, 90.0f, 0.1f);
    quick->Start();
    ExpectNear(CameraAt(), Vector3(2.0f, 4.0f, 0.0f));
    ExpectNear(m_camera->get_transform()->get_eulerAngles(), Vector3(90.0f, 0.0f, 0.0f));
    EXPECT_TRUE(quick->get_Running());
    Step();
    EXPECT_FALSE(quick->get_Running());

    // No duration: the final pose at once, in both forms.
    for (bool extension : {true, false})
    {
        m_camera->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
        m_camera->get_transform()->set_rotation(Quaternion::get_identity());
        Ref<game::CameraZoomTask> none =
            extension ? objrt::New<game::CameraZoomTask>(m_camera, target, 3.0f, 0.0f, 0.0f)
                      : objrt::New<game::CameraZoomTask>(m_camera, target, 3.0f, 0.0f,
                                                         game::HashTween::EaseType::linear);
        none->Start();
        EXPECT_FALSE(none->get_Running());
        ExpectNear(CameraAt(), Vector3(2.0f, 1.0f, -3.0f));
    }
}

TEST_F(CameraTasksTest, AZoomBackOnAnOriginStopsOnItAndAnEasedZoomLastsItsTime)
{
    // The origin faces like the camera: the aim is the distance in front of it,
    // the stop the distance behind that point, the origin itself.
    Ref<GameObject> origin = Unit("origin", Vector3(5.0f, 2.0f, -4.0f));
    Ref<game::CameraZoomTask> back =
        objrt::New<game::CameraZoomTask>(m_camera, origin->get_transform(), 4.0f, 1.0f,
                                         game::HashTween::EaseType::linear);
    // Read when built: moving the origin afterwards changes nothing.
    origin->get_transform()->set_position(Vector3(9.0f, 9.0f, 9.0f));
    back->Start();
    EXPECT_EQ(FramesUntilDone(back), 4);
    Frames(2, 15);
    ExpectNear(CameraAt(), Vector3(5.0f, 2.0f, -4.0f));
}
}
}
