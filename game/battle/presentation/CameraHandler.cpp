/*
 * Moves and colours the battle's cameras. CameraHandler turns HUD counter positions into world
 * points, flashes the speed-line camera and keeps the dynamic camera at a set distance from a unit
 * or projectile; flash and follow are coroutines wrapped in tasks and handed to the TaskPool on
 * the same object. The follow task is also kept in a field so that it can be killed later. The
 * container control chains the legs of a terrain's camera route, and the gyro component turns its
 * object in small steps as the device tilts, keeping its own record of the angle reached.
 */
#include "game/battle/presentation/CameraHandler.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Input.h"
#include "api/services/Time.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/tasks/TaskPool.h"
#include "objrt/text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::Camera;
using VantaEngine::Color;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

// Both durations are in seconds, as cameraFlashFlow compares them with summed frame times.
void CameraHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_turnRedDuration = 0.05f;
    m_turnBlackDuration = 0.15f;
}

// The field holds the game object, not the camera, so the component is looked up on each call and
// is null when the object has none.
Ref<Camera> CameraHandler::get_camera3D() { return m_dynamicCamera ? m_dynamicCamera->GetComponent<Camera>() : nullptr; }

Ref<Camera> CameraHandler::get_staticCamera()
{
    return m_staticCamera ? m_staticCamera->GetComponent<Camera>() : nullptr;
}

// Storing the camera's object keeps this in step with get_camera3D; null clears the dynamic
// camera, and FollowStep then does nothing.
void CameraHandler::set_camera3D(Ref<Camera> value) { m_dynamicCamera = value ? value->get_gameObject() : nullptr; }

namespace
{
// The screen position of the HUD's coin (false) or box (true) collection point: the
// point's world position through the camera that draws the HUD, the first one on the
// HUD's object and its parents. False when the HUD has no such point or camera.
bool CounterScreenPos(const Ref<BattleMenuHandler>& hud, bool item, Vector3& screen)
{
    if (!hud->HasCollectionPoint(item))
        return false;
    screen = item ? hud->get_boxCollectionPointToScreenPos() : hud->get_coinCollectionPointScreenPos();
    return true;
}
}

// Besides returning the point, this moves the matching marker object there, so the marker is only
// as fresh as the last call.
Vector3 CameraHandler::CollectionPoint(bool item)
{
    // Without a HUD (or a counter it can place) the point is the origin and no marker moves.
    Ref<BattleMenuHandler> hud = UlviBase::Service::Get<BattleService>()->get_battleUI();
    Vector3 screen;
    if (!VantaEngine::Object::op_Implicit(hud) || !CounterScreenPos(hud, item, screen))
        return Vector3::get_zero();
    // ScreenToWorldPoint reads z as the distance in front of the camera. A HUD point with z = 5
    // therefore lands 35 units away from the static camera.
    screen.z += 30.0f;
    Ref<Camera> camera = get_staticCamera();
    // Without a static camera the screen coordinates are used unconverted.
    const Vector3 world = camera ? camera->ScreenToWorldPoint(screen) : screen;
    if (GO marker = item ? ItemCollectionPoint : CoinCollectionPoint)
        marker->get_transform()->set_position(world);
    return world;
}

Vector3 CameraHandler::GetCoinCollectionPoint() { return CollectionPoint(false); }

Vector3 CameraHandler::GetItemCollectionPoint() { return CollectionPoint(true); }

void CameraHandler::enableComboMask(bool enable)
{
    if (m_comboMask)
        m_comboMask->SetActive(enable);
}

void CameraHandler::startCameraFlash()
{
    Ref<Task> flash = objrt::New<Task>(Task::Host(this), Task::Enumerator(cameraFlashFlow()), true);
    if (Ref<TaskPool> pool = GetComponent<TaskPool>())
        pool->addTask(flash);
}

// Fades the background from black to red and back to black, one colour a frame. With 0.05 s for
// red and frames of 0.02 s, the blends are 0, 0.4 and 0.8; pure red then comes from the first pass
// of the second loop, where elapsed is 0 again.
Coro CameraHandler::cameraFlashFlow()
{
    Ref<Camera> camera = m_speedLineCamera ? m_speedLineCamera->GetComponent<Camera>() : nullptr;
    if (!camera)
        co_return;
    const Color black(0.0f, 0.0f, 0.0f, 1.0f);
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    // The background colour is drawn only while the camera clears to a solid colour.
    camera->set_clearFlags(VantaEngine::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(black);
    // Each frame's colour comes from the time elapsed before that frame.
    float elapsed = 0.0f;
    // A duration of 0 skips the loop, which also avoids dividing by zero in the blend.
    while (elapsed < m_turnRedDuration)
    {
        camera->set_backgroundColor(Color::Lerp(black, red, elapsed / m_turnRedDuration));
        elapsed += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    elapsed = 0.0f;
    while (elapsed < m_turnBlackDuration)
    {
        camera->set_backgroundColor(Color::Lerp(red, black, elapsed / m_turnBlackDuration));
        elapsed += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    // Back to clearing depth only, so that what other cameras drew beneath shows through again.
    // This has to wait until both fades are done.
    camera->set_clearFlags(VantaEngine::CameraClearFlags::Depth);
    co_yield nullptr;
}

// Shared start for both follow flows. It yields once and finishes while the follow goes on by
// itself. The field remembers a single task, so call stopCameraFollow before starting another
// follow, or the earlier one can no longer be stopped through it.
Coro CameraHandler::StartFollow(Coro follow)
{
    // The host is the battle service, whereas the flash is hosted by this handler. The coroutine
    // is moved because the task takes over running it.
    m_cameraFollowTask =
        objrt::New<Task>(Task::Host(UlviBase::Service::Get<BattleService>()), Task::Enumerator(std::move(follow)), true);
    if (Ref<TaskPool> pool = GetComponent<TaskPool>())
        pool->addTask(m_cameraFollowTask);
    co_yield nullptr;
}

Coro CameraHandler::startCameraFollowUnitFlow(GO unitObj, float distance)
{
    return StartFollow(cameraFollowUnitFlow(unitObj, distance));
}

Coro CameraHandler::startCameraFollowProjectileFlow(GO projectile, float distance)
{
    return StartFollow(cameraFollowProjectileFlow(projectile, distance));
}

Coro CameraHandler::stopCameraFollow()
{
    // The reference stays set after Kill, so a task that has been stopped is still held until the
    // next follow replaces it.
    if (m_cameraFollowTask)
        m_cameraFollowTask->Kill();
    co_yield nullptr;
}

// Moves the camera in one jump, without smoothing or turning it. An invalid position skips this
// frame and leaves the camera where it is.
void CameraHandler::FollowStep(Vector3 followPos, float distance)
{
    if (followPos == MorvaConstant::S().INVALID_POS || !m_dynamicCamera)
        return;
    Ref<VantaEngine::Transform> camera = m_dynamicCamera->get_transform();
    const Vector3 relative = camera->InverseTransformPoint(followPos);
    // Shifting along the camera's own axes puts the target in the centre of the view at the given
    // distance. For an unscaled camera, a target at local (2, 1, 12) with distance 10 gives a move
    // of (2, 1, 2), after which the target is at (0, 0, 10).
    camera->Translate(relative.x, relative.y, relative.z - distance, VantaEngine::Space::Self);
}

// The unit is taken by value because the coroutine outlives the call that created it; a reference
// could dangle at the next resume.
Coro CameraHandler::cameraFollowUnitFlow(GO unitObj, float distance)
{
    while (unitObj)
    {
        Ref<BattleUnitView> view = unitObj->GetComponent<BattleUnitView>();
        // Measured anew each frame, so the aim stays at the middle of the body when the size
        // changes. Without a view the height is 0 and no upward offset is added.
        const float height = view ? view->getSize().y : 0.0f;
        FollowStep(MorvaUtility::calculatePosIn2D(unitObj, Vector3(0.0f, height * 0.5f, 0.0f)), distance);
        co_yield nullptr;
    }
    co_yield nullptr;
}

Coro CameraHandler::cameraFollowProjectileFlow(GO projectile, float distance)
{
    while (projectile)
    {
        // A projectile is aimed at by its plain world position, with no height offset or 2D
        // conversion.
        FollowStep(projectile->get_transform()->get_position(), distance);
        co_yield nullptr;
    }
}

// Returns null after a warning when the terrain has no TerrainInfo or its route is empty.
Ref<Task> CameraContainerMoveOnTerrainControl::generateMovementTask(Ref<GameObject> terrainObj, float speedX,
                                                                     int32_t currentTerrainIndex)
{
    const std::string prefix = "[WARNING]CameraContainerMoveOnTerrainControl->generateMovementTask: ";
    Ref<TerrainInfo> info = terrainObj ? terrainObj->GetComponent<TerrainInfo>() : nullptr;
    if (!info)
    {
        // The terrain itself may be null here, so its name is added only when there is one.
        D::Warn(String::NewUtf8((prefix + "invalid terrain " +
                                 (terrainObj ? objrt::ToUtf8(terrainObj->ToString()) : std::string()))
                                    .c_str()),
                false);
        return nullptr;
    }
    Ref<MovementRoutines> routines = info->generateCameraRoutine(currentTerrainIndex);
    if (!routines || routines->get_Count() == 0)
    {
        D::Warn(String::NewUtf8((prefix + "no routine ").c_str()), false);
        return nullptr;
    }
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    for (int32_t i = 0; i < routines->get_Count(); ++i)
        series->addTask(generateSingleMovementTask(speedX, routines->get_Item(i)));
    return series;
}

void CameraGyroMovement::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_defaultGravityDirection = Vector3(0.0f, -1.0f, -1.0f);
}

void CameraGyroMovement::Awake()
{
    // The direction is a public field and may be set to any length. The default (0, -1, -1)
    // becomes about (0, -0.707, -0.707), a device held tilted by 45 degrees.
    m_defaultGravityDirection = m_defaultGravityDirection.get_normalized();
    // The gyroscope has to be switched on before Update can get useful gravity readings from it.
    if (Ref<VantaEngine::Gyroscope> gyro = VantaEngine::Input::get_gyro())
        gyro->set_enabled(true);
    m_currentRotation = Vector3::get_zero();
}

void CameraGyroMovement::Update()
{
    Ref<VantaEngine::Gyroscope> gyro = VantaEngine::Input::get_gyro();
    if (gyro)
        updateCameraRotation(gyro->get_gravity());
}

namespace
{
// The sign of one component of the normalised cross product: 0 when parallel.
float CrossSign(Vector3 a, Vector3 b, int axis)
{
    const Vector3 cross = Vector3::Cross(a, b);
    if (cross.get_sqrMagnitude() < 1e-12f)
        return 0.0f;
    const Vector3 unit = cross.get_normalized();
    const float component = axis == 0 ? unit.x : unit.y;
    return component > 0.0f ? 1.0f : (component < 0.0f ? -1.0f : 0.0f);
}
}

// Splits the tilt into two flat angles: the x-z parts of both directions give the turn about y,
// the y-z parts the turn about x. With the default direction and gravity (0, -1, 0), angleX is 45
// and its sign -1, so a limit of 10 gives x = -10; the x-z part of that gravity is zero, so y
// stays 0.
Vector3 CameraGyroMovement::updateCameraRotation(Vector3 gravity)
{
    const Vector3 g = gravity.get_normalized();
    const Vector3 d = m_defaultGravityDirection;
    const Vector3 a(d.x, 0.0f, d.z), b(g.x, 0.0f, g.z);
    const float angleY = Vector3::Angle(a, b);
    const float signY = CrossSign(a, b, 1);
    const Vector3 c(0.0f, d.y, d.z), e(0.0f, g.y, g.z);
    const float angleX = Vector3::Angle(c, e);
    const float signX = CrossSign(c, e, 0);
    // The limit is applied before the sign, which makes the range the same both ways.
    const Vector3 wanted(signX * std::min(angleX, m_maxRotateX), signY * std::min(angleY, m_maxRotateY), 0.0f);
    rotateCamera(wanted);
    return wanted;
}

// Takes at most one fixed step per axis and call, so the camera trails the wanted angle. With
// wanted x = 5, threshold 1 and step 0.5, it stops after 8 calls at 4, where the difference no
// longer exceeds the threshold. A step over twice the threshold could overshoot and swing back and
// forth.
void CameraGyroMovement::rotateCamera(Vector3 wanted)
{
    const Vector3 diff = wanted - m_currentRotation;
    // The centre of the object's sphere collider, in world space, is the pivot of the
    // turns (the object's own origin when it carries none).
    Ref<VantaEngine::Transform> self = get_transform();
    Ref<VantaEngine::SphereCollider> sphere = GetComponent<VantaEngine::SphereCollider>();
    const Vector3 pivot = sphere ? self->TransformPoint(sphere->get_center()) : self->get_position();
    if (diff.x > m_rotateXThreshold)
    {
        self->RotateAround(pivot, Vector3(1.0f, 0.0f, 0.0f), m_rotateXStep);
        // The record must change by the same amount as the transform, since later differences are
        // taken from it and not from the object's real rotation.
        m_currentRotation.x += m_rotateXStep;
    }
    else if (diff.x < -m_rotateXThreshold)
    {
        self->RotateAround(pivot, Vector3(-1.0f, 0.0f, 0.0f), m_rotateXStep);
        m_currentRotation.x -= m_rotateXStep;
    }
    // Tested apart from x, so one call can turn about both axes.
    if (diff.y > m_rotateYThreshold)
    {
        self->RotateAround(pivot, Vector3(0.0f, 1.0f, 0.0f), m_rotateYStep);
        m_currentRotation.y += m_rotateYStep;
    }
    else if (diff.y < -m_rotateYThreshold)
    {
        self->RotateAround(pivot, Vector3(0.0f, -1.0f, 0.0f), m_rotateYStep);
        m_currentRotation.y -= m_rotateYStep;
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::CameraHandler, "", "CameraHandler")
{
    using T = game::CameraHandler;
    c.Field("m_dynamicCamera", &T::m_dynamicCamera, Public);
    c.Field("m_staticCamera", &T::m_staticCamera, Public);
    c.Field("m_cameraContainer", &T::m_cameraContainer, Public);
    c.Field("m_speedLineCamera", &T::m_speedLineCamera, Public);
    c.Field("CoinCollectionPoint", &T::CoinCollectionPoint, Public);
    c.Field("ItemCollectionPoint", &T::ItemCollectionPoint, Public);
    c.Field("m_comboMask", &T::m_comboMask, Public);
    c.Field("m_turnRedDuration", &T::m_turnRedDuration, Public);
    c.Field("m_turnBlackDuration", &T::m_turnBlackDuration, Public);
    // A running task is state of the current battle, so it is kept out of the stored data.
    c.Field("m_cameraFollowTask", &T::m_cameraFollowTask, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    // Registered without a setter: set_camera3D can be reached from C++ but not through this
    // property.
    c.Property("camera3D", &T::get_camera3D, nullptr, Public);
    c.Property("staticCamera", &T::get_staticCamera, nullptr, Public);
    c.Property("cameraContainer", &T::get_cameraContainer, nullptr, Public);
    c.Property("speedLineCamera", &T::get_speedLineCamera, nullptr, Public);
    c.Method("GetCoinCollectionPoint", &T::GetCoinCollectionPoint, Public);
    c.Method("GetItemCollectionPoint", &T::GetItemCollectionPoint, Public | Virtual);
    c.Method("enableComboMask", &T::enableComboMask, Public);
    c.Method("startCameraFlash", &T::startCameraFlash, Public);
    c.Method("startCameraFollowUnitFlow", &T::startCameraFollowUnitFlow, Public);
    c.Method("startCameraFollowProjectileFlow", &T::startCameraFollowProjectileFlow, Public);
    c.Method("stopCameraFollow", &T::stopCameraFollow, Public);
    c.Method("cameraFollowUnitFlow", &T::cameraFollowUnitFlow, Private);
    c.Method("cameraFollowProjectileFlow", &T::cameraFollowProjectileFlow, Private);
    c.Method("cameraFlashFlow", &T::cameraFlashFlow, Private);
}

OBJRT_REGISTER(game::CameraContainerMoveOnTerrainControl, "", "CameraContainerMoveOnTerrainControl")
{
    using T = game::CameraContainerMoveOnTerrainControl;
    c.Ctor(&T::ctor);
    c.Method("generateMovementTask", &T::generateMovementTask, Public | Virtual);
}

OBJRT_REGISTER(game::CameraGyroMovement, "", "CameraGyroMovement")
{
    using T = game::CameraGyroMovement;
    c.Field("m_maxRotateX", &T::m_maxRotateX, Public);
    c.Field("m_maxRotateY", &T::m_maxRotateY, Public);
    c.Field("m_rotateXThreshold", &T::m_rotateXThreshold, Public);
    c.Field("m_rotateYThreshold", &T::m_rotateYThreshold, Public);
    c.Field("m_rotateXStep", &T::m_rotateXStep, Public);
    c.Field("m_rotateYStep", &T::m_rotateYStep, Public);
    c.Field("m_defaultGravityDirection", &T::m_defaultGravityDirection, Public);
    // Left out of the stored data because Awake starts it from zero.
    c.Field("m_currentRotation", &T::m_currentRotation, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("updateCameraRotation", &T::updateCameraRotation, Public);
    c.Method("rotateCamera", &T::rotateCamera, Private);
}
