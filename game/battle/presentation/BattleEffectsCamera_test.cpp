// The battle cameras and their shake, on the virtual clock.
#include "game/battle/presentation/BattleEffectsTestSupport.h"

#include "api/Transform.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/UnitSizeTestSupport.h"
#include "game/battle/tasks/TerrainInfo.h"
#include "api/Physics.h"
#include "runtime/physics/Collider.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace game_test
{
namespace
{
using objrt::Ref;
using UlviBase::Task;
using VantaEngine::Color;
using VantaEngine::Vector3;

// Plays the battle cameras' effects frame by frame and checks the transforms, colours and flags
// they leave behind. Flows are coroutines that Run wraps in a task and starts, and Frame then
// moves the clock on. The camera tests cover the flash, following a unit, the collection points,
// the tilt and the march over terrain. The shake tests use a fixture of their own with shorter
// frames, which measures how far the container is from its origin and collects the places where it
// rests between shakes.
class BattleEffectsCameraTest : public EffectsFixture
{
protected:
    // The last argument starts the task at once, so the flow has already run up to its first wait
    // when this returns. Callers may drop the result when they only need the effect.
    Ref<Task> Run(objrt::Coro flow)
    {
        return objrt::New<Task>(Task::Host(m_cameras), Task::Enumerator(std::move(flow)), true);
    }
    static Color Background(const Ref<VantaEngine::Camera>& camera)
    {
        // The colour is read from the engine's own camera, found by instance id, so it is the
        // value used for drawing. The object must be alive and must be a camera, as the cast does
        // not check.
        const ColorRGBAf c =
            static_cast<::Camera*>(::Object::FindByInstanceID(camera->GetInstanceID()))->GetBackgroundColor();
        return Color(c.r, c.g, c.b, c.a);
    }
};

// Adds nothing of its own; it only gives the pivot test a separate suite name.
class GyroPivotTest : public BattleEffectsCameraTest
{
};

TEST_F(BattleEffectsCameraTest, FlashTurnsRedAndBackFromTheTimeBeforeEachFrame)
{
    // Frames of 0.05 s: one red-ward frame from black, then three back from red.
    UseFrames(3);
    Ref<VantaEngine::Camera> camera = m_speedLine->GetComponent<VantaEngine::Camera>();
    // Set to something other than a solid colour beforehand, so that both the switch during the
    // flash and the return to the old value can be seen.
    camera->set_clearFlags(VantaEngine::CameraClearFlags::Depth);
    m_cameras->startCameraFlash();
    // Sampled before any frame has passed: the clear flags have already changed, but the colour is
    // still black.
    std::vector<Color> seen{Background(camera)};
    EXPECT_EQ(camera->get_clearFlags(), VantaEngine::CameraClearFlags::SolidColor);
    for (int i = 0; i < 3; ++i)
    {
        Frame();
        seen.push_back(Background(camera));
    }
    // Red is full after one frame and then falls by a third per frame of 0.05 s, so the way back
    // to black takes 0.15 s.
    const float expectedRed[] = {0.0f, 1.0f, 2.0f / 3.0f, 1.0f / 3.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(seen[i].r, expectedRed[i], 1e-3f) << "frame " << i;
        EXPECT_EQ(seen[i].g, 0.0f);
        EXPECT_EQ(seen[i].b, 0.0f);
    }
    // These frames let the fade reach black and the flow finish, which is when the old clear flags
    // come back.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(camera->get_clearFlags(), VantaEngine::CameraClearFlags::Depth);
}

TEST_F(BattleEffectsCameraTest, UnitFollowKeepsTheUnitCentreStraightAheadAtTheDistance)
{
    GO unit = Unit("unit", Vector3(3.0f, 1.0f, 5.0f));
    unit->AddComponent<game::BattleUnitView>();
    battle_unit_size_test::GiveSize(unit, Vector3(1.0f, 2.0f, 0.0f));
    m_dynamic->get_transform()->set_position(Vector3(0.0f, 0.0f, -20.0f));
    [[maybe_unused]] Ref<Task> start = Run(m_cameras->startCameraFollowUnitFlow(unit, 10.0f));
    Frame();
    // The unit's position is at its feet: y = 1 plus half its height of 2 puts the centre at y =
    // 2. Checking in the camera's own space covers any facing, as the centre must lie on the
    // forward axis at depth 10.
    const Vector3 centre(3.0f, 2.0f, 5.0f);
    EXPECT_TRUE(Near(m_dynamic->get_transform()->InverseTransformPoint(centre), Vector3(0.0f, 0.0f, 10.0f)));
    // One frame after the unit jumps, the camera must already be at the full distance again, with
    // no easing in between. The new centre is at y = 0 + 1.
    unit->get_transform()->set_position(Vector3(-2.0f, 0.0f, 8.0f));
    Frame();
    EXPECT_TRUE(Near(m_dynamic->get_transform()->InverseTransformPoint(Vector3(-2.0f, 1.0f, 8.0f)),
                     Vector3(0.0f, 0.0f, 10.0f)));
    ASSERT_TRUE(m_cameras->m_cameraFollowTask);
    EXPECT_TRUE(m_cameras->m_cameraFollowTask->get_Running());
    // Stopping kills the follow; the task is kept.
    Run(m_cameras->stopCameraFollow());
    Frame();
    EXPECT_FALSE(m_cameras->m_cameraFollowTask->get_Running());
    // A stop before any follow only waits a frame.
    m_cameras->m_cameraFollowTask = nullptr;
    Ref<Task> idle = Run(m_cameras->stopCameraFollow());
    Frame();
    EXPECT_FALSE(idle->get_Running());
}

TEST_F(BattleEffectsCameraTest, CollectionPointsWithoutAHudAreTheOriginAndMoveNoMarker)
{
    GO marker = Unit("coins", Vector3(1.0f, 2.0f, 3.0f));
    m_cameras->CoinCollectionPoint = marker;
    EXPECT_TRUE(Near(m_cameras->GetCoinCollectionPoint(), Vector3::get_zero()));
    // The origin stands for no point here. The marker keeping its place shows that this fallback
    // is returned but not written to the marker.
    EXPECT_TRUE(Near(m_cameras->GetItemCollectionPoint(), Vector3::get_zero()));
    EXPECT_TRUE(Near(marker->get_transform()->get_position(), Vector3(1.0f, 2.0f, 3.0f)));
}

// The points lie 30 in front of the HUD's counters: a counter's point seen by the
// camera drawing the HUD, taken 30 deeper along the same ray of the static camera (here
// both cameras alike at (0, 0, -10), so a point at depth 5 lands at depth 35, seven times
// as far aside). The markers move there.
TEST_F(BattleEffectsCameraTest, CollectionPointsLieThirtyBehindTheHudCountersAndMoveTheMarkers)
{
    // Going from one camera to the other passes through screen positions, so the cameras need a
    // window with a real size.
    SetCameraWindowRect(Rectf(0, 0, 568, 320));
    GO interface = Unit("InterfaceCamera", Vector3(0.0f, 0.0f, -10.0f));
    interface->AddComponent<VantaEngine::Camera>();
    GO hudObject = Unit("Hud", Vector3(0.0f, 0.0f, -10.0f));
    // The HUD's camera is looked for above it in the hierarchy, so the handler works only below
    // the object that carries the camera.
    hudObject->get_transform()->set_parent(interface->get_transform());
    Ref<game::BattleMenuHandler> hud = hudObject->AddComponent<game::BattleMenuHandler>();
    hud->m_coinCollectionPoint = Unit("CoinCounter", Vector3(0.0f, 0.0f, -5.0f));
    hud->m_boxCollectionPoint = Unit("BoxCounter", Vector3(1.0f, -0.5f, -5.0f));
    UlviBase::Service::Get<game::BattleService>()->set_battleUI(hud);
    // Both markers start well away from the expected points, so a marker that was not moved cannot
    // pass.
    GO coins = Unit("coins", Vector3(9.0f, 9.0f, 9.0f));
    GO items = Unit("items", Vector3(9.0f, 9.0f, 9.0f));
    m_cameras->CoinCollectionPoint = coins;
    m_cameras->ItemCollectionPoint = items;
    const Vector3 coinPoint = m_cameras->GetCoinCollectionPoint(), itemPoint = m_cameras->GetItemCollectionPoint();
    EXPECT_TRUE(Near(coinPoint, Vector3(0.0f, 0.0f, 25.0f))) << coinPoint.x << " " << coinPoint.y << " " << coinPoint.z;
    // The box counter is at (1, -0.5), 5 in front of the camera. At depth 35 that grows sevenfold
    // to (7, -3.5), and z is -10 + 35 = 25.
    EXPECT_TRUE(Near(itemPoint, Vector3(7.0f, -3.5f, 25.0f))) << itemPoint.x << " " << itemPoint.y << " " << itemPoint.z;
    EXPECT_TRUE(Near(coins->get_transform()->get_position(), Vector3(0.0f, 0.0f, 25.0f)));
    EXPECT_TRUE(Near(items->get_transform()->get_position(), Vector3(7.0f, -3.5f, 25.0f)));
    // A HUD without the point, or without a camera above it: the origin, as without a HUD.
    hud->m_boxCollectionPoint = nullptr;
    EXPECT_TRUE(Near(m_cameras->GetItemCollectionPoint(), Vector3::get_zero()));
    hudObject->get_transform()->set_parent(nullptr);
    EXPECT_TRUE(Near(m_cameras->GetCoinCollectionPoint(), Vector3::get_zero()));
    // The box marker still has its place from the successful call, although a later call for the
    // same point returned the origin.
    const Vector3 kept = items->get_transform()->get_position();
    EXPECT_TRUE(Near(kept, Vector3(7.0f, -3.5f, 25.0f))) << kept.x << " " << kept.y << " " << kept.z;
    // The battle service and the window size outlast this test, so both are put back for the ones
    // that follow.
    UlviBase::Service::Get<game::BattleService>()->set_battleUI(nullptr);
    SetCameraWindowRect(Rectf(0, 0, 0, 0));
}

TEST_F(BattleEffectsCameraTest, TiltFollowsOneStepAFrameAndStopsInsideTheDeadZone)
{
    GO rig = Unit("rig", Vector3::get_zero());
    Ref<game::CameraGyroMovement> tilt = rig->AddComponent<game::CameraGyroMovement>();
    tilt->m_maxRotateX = 10.0f;
    tilt->m_maxRotateY = 10.0f;
    tilt->m_rotateXThreshold = 1.0f;
    tilt->m_rotateYThreshold = 1.0f;
    tilt->m_rotateXStep = 0.5f;
    tilt->m_rotateYStep = 0.5f;
    // Awake ran with the component: the neutral direction is normalised.
    EXPECT_TRUE(Near(tilt->m_defaultGravityDirection, Vector3(0.0f, -0.70710677f, -0.70710677f)));
    // The neutral direction turned 30 degrees about x.
    const float c = std::cos(30.0f * 3.14159265f / 180.0f), s = std::sin(30.0f * 3.14159265f / 180.0f);
    const Vector3 d = tilt->m_defaultGravityDirection;
    const Vector3 tilted(0.0f, d.y * c - d.z * s, d.y * s + d.z * c);
    std::vector<float> steps;
    for (int frame = 0; frame < 25; ++frame)
    {
        // Each call returns the full rotation wanted but moves the current one by a single step,
        // so the two differ until the tilt has caught up.
        const Vector3 wanted = tilt->updateCameraRotation(tilted);
        EXPECT_TRUE(Near(wanted, Vector3(10.0f, 0.0f, 0.0f), 1e-3f));
        steps.push_back(tilt->m_currentRotation.x);
    }
    // Steps of 0.5 reach 9.0 in 18 calls. From there the remaining difference is 1.0, no more than
    // the threshold, so the tilt stays at 9 and never gets to the wanted 10.
    for (int frame = 0; frame < 18; ++frame)
        EXPECT_NEAR(steps[frame], 0.5f * (frame + 1), 1e-4f);
    for (int frame = 18; frame < 25; ++frame)
        EXPECT_NEAR(steps[frame], 9.0f, 1e-4f);
    EXPECT_NEAR(rig->get_transform()->get_eulerAngles().x, 9.0f, 1e-2f);

    // The device at the neutral attitude wants no turn.
    GO still = Unit("still", Vector3::get_zero());
    Ref<game::CameraGyroMovement> neutral = still->AddComponent<game::CameraGyroMovement>();
    neutral->m_maxRotateX = neutral->m_maxRotateY = 10.0f;
    neutral->m_rotateXThreshold = neutral->m_rotateYThreshold = 1.0f;
    neutral->m_rotateXStep = neutral->m_rotateYStep = 0.5f;
    EXPECT_TRUE(Near(neutral->updateCameraRotation(neutral->m_defaultGravityDirection), Vector3::get_zero()));
    // And the player's sensor stand-in, with no input line, turns nothing either.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_TRUE(Near(neutral->m_currentRotation, Vector3::get_zero()));
    EXPECT_TRUE(Near(still->get_transform()->get_eulerAngles(), Vector3::get_zero()));
}

TEST_F(GyroPivotTest, TheTiltTurnsAboutTheSphereCollidersCentre)
{
    // A rig whose sphere sits 10 ahead of its origin: a turn of 10 degrees about x through
    // that centre swings the origin up and forward; the centre stays where it was.
    GO rig = Unit("rig", Vector3::get_zero());
    Ref<VantaEngine::SphereCollider> sphere = rig->AddComponent<VantaEngine::SphereCollider>();
    static_cast<::SphereCollider*>(::Object::FindByInstanceID(sphere->GetInstanceID()))
        ->SetCenter(Vector3f(0.0f, 0.0f, 10.0f));
    Ref<game::CameraGyroMovement> tilt = rig->AddComponent<game::CameraGyroMovement>();
    tilt->m_maxRotateX = tilt->m_maxRotateY = 30.0f;
    tilt->m_rotateXThreshold = tilt->m_rotateYThreshold = 1.0f;
    tilt->m_rotateXStep = 10.0f;
    tilt->m_rotateYStep = 0.0f;
    // The wanted 20 is within the limit of 30, but one call turns by one step only, so the rig
    // ends up at 10 degrees.
    tilt->rotateCamera(Vector3(20.0f, 0.0f, 0.0f));
    const float rad = 10.0f * 3.14159265f / 180.0f;
    const Vector3 at = rig->get_transform()->get_position();
    // For 10 degrees the origin moves to about (0, 1.74, 0.15). A turn about the rig's own origin
    // would have left it at zero.
    EXPECT_TRUE(Near(at, Vector3(0.0f, 10.0f * std::sin(rad), 10.0f - 10.0f * std::cos(rad)), 1e-3f))
        << at.x << " " << at.y << " " << at.z;
    EXPECT_TRUE(Near(rig->get_transform()->TransformPoint(Vector3(0.0f, 0.0f, 10.0f)), Vector3(0.0f, 0.0f, 10.0f),
                     1e-3f));
    EXPECT_NEAR(tilt->m_currentRotation.x, 10.0f, 1e-5f);
}

TEST_F(BattleEffectsCameraTest, MarchWithoutARoutineIsNoTaskAndAWarning)
{
    Ref<game::CameraContainerMoveOnTerrainControl> march =
        m_container->AddComponent<game::CameraContainerMoveOnTerrainControl>();
    // The terrain has its info component but no routine in it, so the first call gets past the
    // terrain check and fails at the routine. The null terrain then fails at the check itself, and
    // each failure logs its own warning once.
    GO terrain = Unit("terrain", Vector3::get_zero());
    terrain->AddComponent<game::TerrainInfo>();
    EXPECT_FALSE(march->generateMovementTask(terrain, 4.0f, 0));
    EXPECT_EQ(Logged("[WARNING]CameraContainerMoveOnTerrainControl->generateMovementTask: no routine "), 1);
    EXPECT_FALSE(march->generateMovementTask(nullptr, 4.0f, 0));
    EXPECT_EQ(Logged("[WARNING]CameraContainerMoveOnTerrainControl->generateMovementTask: invalid terrain "), 1);
}

// ---- the shake

class BattleEffectsVibrationTest : public EffectsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the frame length is changed to a single step of 1/60
        // s, so that a shake of 0.05 s spans about three frames.
        EffectsFixture::SetUp();
        UseFrames(1);
    }
    Vector3 Offset() { return m_container->get_transform()->get_position() - m_origin; }
    // The offsets at which the container came to rest for a frame, in order.
    std::vector<Vector3> Rests(int frames, const std::function<bool()>& stop = nullptr)
    {
        // A place is recorded only while no shake is in progress, and a stay of several frames
        // counts once. Two successive shakes whose targets are nearly the same would therefore
        // also merge into one entry. The stop condition is asked before each frame, so the frame
        // in which it becomes true is still recorded.
        std::vector<Vector3> rests;
        Vector3 last = Offset();
        for (int i = 0; i < frames && !(stop && stop()); ++i)
        {
            Frame();
            const Vector3 now = Offset();
            if (!m_vibration->m_shaking && (rests.empty() || !Near(rests.back(), now)))
                rests.push_back(now);
            last = now;
        }
        return rests;
    }
    static Ref<game::CameraVibration::ShakeList> List(std::initializer_list<Vector3> offsets)
    {
        // Each shake lasts 0.05 s and moves linearly. With the finish count of 2 used in these
        // tests, the last two entries are the finish shakes and the ones before them form the
        // loop.
        Ref<game::CameraVibration::ShakeList> list = objrt::New<game::CameraVibration::ShakeList>();
        for (const Vector3& offset : offsets)
            list->Add(objrt::New<game::SingleShake>(offset, 0.05f, game::HashTween::EaseType::linear));
        return list;
    }
    Ref<Task> Run(objrt::Coro flow)
    {
        return objrt::New<Task>(Task::Host(m_vibration), Task::Enumerator(std::move(flow)), true);
    }
    // Has to match where the container starts, because Offset measures from here.
    Vector3 m_origin{0.0f, 0.0f, -10.0f};
};

TEST_F(BattleEffectsVibrationTest, SingleVibrationPlaysTheDefaultListOnceAndComesHome)
{
    Ref<Task> task = m_vibration->generateSingleVibrationTask();
    // Generating the task moves nothing yet; the caller decides when it starts.
    EXPECT_FALSE(task->get_Running());
    task->Start();
    float maxY = 0.0f, minY = 0.0f;
    int frames = 0;
    while (task->get_Running() && frames < 200)
    {
        Frame();
        ++frames;
        maxY = std::max(maxY, Offset().y);
        minY = std::min(minY, Offset().y);
    }
    // 0.24 s of tweens (14.4 frames); each shake ends on a whole frame, is noticed
    // at the next fixed step and the next one starts a frame later; one more closes.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 19 + 2 * 8 + 1);
    EXPECT_NEAR(maxY, 0.2f, 1e-3f);
    EXPECT_NEAR(minY, -0.15f, 1e-3f);
    EXPECT_TRUE(Near(Offset(), Vector3::get_zero()));
}

TEST_F(BattleEffectsVibrationTest, OverlappingSingleVibrationsComeHomeTogether)
{
    // Hits faster than a shake: each starts while the one before is off centre.
    objrt::RootedVector<Ref<Task>> shakes;
    // Hits come five frames apart and a shake takes at least 15, so several run at once. If a
    // later one took the displaced container for its home, the camera would be left off centre for
    // good.
    for (int hit = 0; hit < 4; ++hit)
    {
        shakes.push_back(m_vibration->generateSingleVibrationTask());
        shakes.back()->Start();
        for (int i = 0; i < 5; ++i)
            Frame();
    }
    for (const Ref<Task>& shake : shakes)
        FramesUntilDone(shake);
    Frame();
    EXPECT_TRUE(Near(Offset(), Vector3::get_zero()));
    // The count of running single shakes has to return to zero, or the next hit would be taken for
    // one that overlaps.
    EXPECT_EQ(m_vibration->m_singleCount, 0);
}

TEST_F(BattleEffectsVibrationTest, RunningVibrationLoopsScaledThenSettlesThroughTheFinishShakes)
{
    // The factor of 2 doubles the offsets: the single shake above peaks at 0.2 and -0.15, this one
    // at 0.4 and -0.3.
    Run(m_vibration->startVibrationFlow(2.0f));
    const std::vector<Vector3> loop = {{0.0f, 0.4f, 0.0f},   {0.12f, -0.3f, 0.0f},  {0.06f, 0.1f, 0.0f},
                                       {-0.1f, -0.06f, 0.0f}, {-0.1f, -0.08f, 0.0f}, {0.0f, -0.1f, 0.0f}};
    std::vector<Vector3> rests = Rests(60);
    ASSERT_GE(rests.size(), 8u);
    // Eight rests against a loop of six, so the last two checks see it begin again with its first
    // two shakes.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_TRUE(Near(rests[i], loop[i % 6], 1e-3f)) << "shake " << i;
    EXPECT_TRUE(m_vibration->get_isRunning());

    Ref<Task> stop = Run(m_vibration->stopVibrationFlow());
    std::vector<Vector3> settle = Rests(60, [&] { return !stop->get_Running(); });
    EXPECT_FALSE(stop->get_Running());
    EXPECT_FALSE(m_vibration->get_isRunning());
    // Guards the index below. The last two rests are the finish shakes: a small one at 0.02 and
    // then the way home.
    ASSERT_GE(settle.size(), 2u);
    EXPECT_TRUE(Near(settle[settle.size() - 2], Vector3(0.0f, 0.02f, 0.0f), 1e-3f));
    EXPECT_TRUE(Near(Offset(), Vector3::get_zero(), 1e-4f));
}

TEST_F(BattleEffectsVibrationTest, SecondStartKeepsTheFirstOriginAndTakesTheNewListFromTheNextShake)
{
    Run(m_vibration->startVibrationFlow(1.0f));
    for (int i = 0; i < 2; ++i)
        Frame();
    // The second start only means something if the container is off centre at that moment, so this
    // is asserted before going on.
    ASSERT_FALSE(Near(Offset(), Vector3::get_zero()));
    Run(m_vibration->startVibrationFlow(1.0f, List({{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}})));
    Frame();
    // The origin must not be read again from the displaced container, or the offset of the shake
    // in progress would become part of home.
    EXPECT_TRUE(Near(m_vibration->m_originPos, m_origin));
    std::vector<Vector3> rests = Rests(40);
    ASSERT_GE(rests.size(), 2u);
    // The shake under way ends; from then on the new list's one loop shake.
    EXPECT_TRUE(Near(rests.back(), Vector3(1.0f, 0.0f, 0.0f), 1e-3f));
}

TEST_F(BattleEffectsVibrationTest, ThreeShakesWithTwoFinishShakesLoopOnTheFirstAlone)
{
    Run(m_vibration->startVibrationFlow(1.0f, List({{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}})));
    float maxYZ = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        Frame();
        maxYZ = std::max({maxYZ, std::fabs(Offset().y), std::fabs(Offset().z)});
    }
    // Exactly zero, not nearly: neither finish shake may play, not even in part, before the stop
    // is asked for.
    EXPECT_EQ(maxYZ, 0.0f);
    EXPECT_TRUE(Near(Offset(), Vector3(1.0f, 0.0f, 0.0f), 1e-3f));
    Ref<Task> stop = Run(m_vibration->stopVibrationFlow());
    std::vector<Vector3> settle = Rests(60, [&] { return !stop->get_Running(); });
    ASSERT_GE(settle.size(), 2u);
    EXPECT_TRUE(Near(settle[settle.size() - 2], Vector3(0.0f, 1.0f, 0.0f), 1e-3f));
    // The container stays at the last entry's offset, here (0, 0, 1). It comes home at the end
    // only when the list itself ends with a zero offset.
    EXPECT_TRUE(Near(settle.back(), Vector3(0.0f, 0.0f, 1.0f), 1e-3f));
}

TEST_F(BattleEffectsVibrationTest, ShortListsAreRefusedAndAStopBeforeAnyStartEndsAtOnce)
{
    // With nothing running, the stop must end without waiting and leave its flag down, since a
    // flag left up would still be there for the next start.
    Ref<Task> stop = Run(m_vibration->stopVibrationFlow());
    EXPECT_FALSE(stop->get_Running());
    EXPECT_FALSE(m_vibration->m_stopShake);
    // One shake, and exactly as many as the finish count: nothing starts.
    for (auto list : {List({{1.0f, 0.0f, 0.0f}}), List({{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}})})
    {
        // Two finish shakes leave nothing to loop in a list of one or two, so three entries are
        // the fewest that start a vibration.
        Run(m_vibration->startVibrationFlow(1.0f, list));
        EXPECT_FALSE(m_vibration->get_isRunning());
        // The refused list is still the one in use.
        EXPECT_EQ(m_vibration->m_tmpShakeList.Get(), list.Get());
    }
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(Near(Offset(), Vector3::get_zero()));
}

TEST_F(BattleEffectsVibrationTest, ReplacingTheListWithAShorterOneSkipsShakesWithoutAnEntry)
{
    Run(m_vibration->startVibrationFlow(1.0f));
    // Lets the default list get under way, so that the replacement happens during a running loop.
    Frame();
    // A refused request with a short list still becomes the list in use.
    Run(m_vibration->startVibrationFlow(1.0f, List({{0.0f, 0.5f, 0.0f}})));
    Ref<Task> stop = Run(m_vibration->stopVibrationFlow());
    // The list in use now has one entry, fewer than the positions the loop and the two finish
    // shakes go through. The stop must still come to an end, and the limit of 100 frames keeps a
    // stuck flow from hanging the test.
    FramesUntilDone(stop, 100);
    EXPECT_FALSE(stop->get_Running());
    EXPECT_FALSE(m_vibration->get_isRunning());
}
}
}
