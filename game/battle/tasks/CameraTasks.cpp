/*
 * Moves the battle camera through coroutines attached to tasks, either following an object or
 * zooming onto a point. The follow loops shift the camera once per step without turning it, and
 * end when a second task stops running or the followed object is gone. The zooms compute an end
 * position a given distance behind the target point along the camera's current view, then either
 * step there while tilting or leave the movement to a tween and count out its time. Constructors
 * pick the coroutine and bind it to the battle service as host.
 */
#include "game/battle/tasks/CameraTasks.h"

#include "api/services/Time.h"
#include "api/values/Quaternion.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/ui/MovementExtensions.h"

#include <algorithm>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using VantaEngine::Quaternion;
using VantaEngine::Time;
using VantaEngine::Transform;
using VantaEngine::Vector3;

namespace
{
Ref<VantaEngine::RiziBehaviour> BattleHost() { return UlviBase::Service::Get<BattleService>(); }

// One follow step: slides the camera in its own axes until the point lies on its
// forward axis at the distance; the invalid-position marker leaves it still.
void FollowStep(const Ref<VantaEngine::GameObject>& cameraObj, Vector3 followPos, float distance)
{
    if (followPos == MorvaConstant::S().INVALID_POS)
        return;
    Ref<Transform> camera = cameraObj->get_transform();
    // In camera space the x and y offsets are the sideways error and z is the depth. With an
    // unscaled camera, distance 10 and a point at (2, 1, 15), the move is (2, 1, 5), which leaves
    // the point at (0, 0, 10).
    const Vector3 relativePos = camera->InverseTransformPoint(followPos);
    camera->Translate(relativePos.x, relativePos.y, relativePos.z - distance, VantaEngine::Space::Self);
}

Vector3 PointInFront(const Ref<Transform>& origin, float distance)
{
    return origin->get_position() + origin->get_rotation() * (Vector3::get_forward() * distance);
}
}

void CameraFollowTask::ctor(GO cameraObj, GO followObj, Ref<UlviBase::Task> durationTask, float distance,
                            bool followProjectile)
{
    Task::ctor(BattleHost());
    m_coroutine = followProjectile ? cameraFollowProjectileFlow(cameraObj, followObj, durationTask, distance)
                                   : cameraFollowUnitFlow(cameraObj, followObj, durationTask, distance);
}

Coro CameraFollowTask::cameraFollowProjectileFlow(GO cameraObj, GO projectile, Ref<UlviBase::Task> durationTask,
                                                  float distance)
{
    // The camera holds still for two steps before the first check of the task and the projectile;
    // the unit flow has no such wait.
    co_yield nullptr;
    co_yield nullptr;
    while (durationTask->get_Running() && projectile)
    {
        FollowStep(cameraObj, projectile->get_transform()->get_position(), distance);
        co_yield nullptr;
    }
}

Coro CameraFollowTask::cameraFollowUnitFlow(GO cameraObj, GO unitObject, Ref<UlviBase::Task> durationTask,
                                            float distance)
{
    while (durationTask->get_Running() && unitObject)
    {
        // Reading the size on each step lets the aim track a unit that changes height. A height of
        // 3 gives an offset of 1.5, its middle.
        const float h = unitObject->GetComponent<BattleUnitView>()->getSize().y;
        FollowStep(cameraObj, MorvaUtility::calculatePosIn2D(unitObject, Vector3(0.0f, h * 0.5f, 0.0f)), distance);
        co_yield nullptr;
    }
}

void CameraZoomTask::ctor(GO cameraObj, V3 targetPos, float zoomDistance, float zoomRotation, float zoomDuration)
{
    // The movement extensions' zoom leaves the camera alone without a positive
    // duration; this task's own one gives the final pose then.
    Enumerator zoom = zoomDuration > 0.0f
                          ? Enumerator(VantaExtensions::UlviMovementExtensions::CamreaZoomIn(
                                cameraObj, targetPos, zoomDistance, zoomRotation, zoomDuration))
                          : Enumerator(cameraZoomIn(cameraObj, targetPos, zoomDistance, zoomRotation, zoomDuration));
    Task::ctor(BattleHost(), zoom, false);
}

// The last argument's type selects this overload: with an Ease the fourth argument is a duration,
// while with a float it is a rotation in degrees.
void CameraZoomTask::ctor(GO cameraObj, V3 targetPos, float zoomDistance, float zoomDuration, Ease easeType)
{
    Task::ctor(BattleHost());
    m_coroutine = cameraZoomIn(cameraObj, targetPos, zoomDistance, zoomDuration, easeType);
}

void CameraZoomTask::ctor(GO cameraObj, Ref<Transform> originTransform, float zoomDistance, float zoomRotation,
                          float zoomDuration)
{
    Task::ctor(BattleHost());
    // The point is computed once, here, so later movement of the origin does not shift the target.
    // If the camera faces the same way as the origin, it ends at the origin's position before any
    // tilt is applied.
    m_coroutine =
        cameraZoomIn(cameraObj, PointInFront(originTransform, zoomDistance), zoomDistance, zoomRotation, zoomDuration);
}

void CameraZoomTask::ctor(GO cameraObj, Ref<Transform> originTransform, float zoomDistance, float zoomDuration,
                          Ease easeType)
{
    Task::ctor(BattleHost());
    m_coroutine = cameraZoomIn(cameraObj, PointInFront(originTransform, zoomDistance), zoomDistance, zoomDuration,
                               easeType);
}

Coro CameraZoomTask::cameraZoomIn(GO obj, V3 targetPos, float distance, float degree, float totalTime)
{
    Ref<Transform> camera = obj->get_transform();
    const Quaternion startRotation = camera->get_rotation();
    const Vector3 startTranslatePos = camera->get_position();
    // This pivot lies ahead of the camera by the zoom distance. Pivot and camera both move
    // linearly over the same time, so the gap between them stays equal to that distance
    // throughout.
    const Vector3 startRotatefPos = startTranslatePos + startRotation * (Vector3::get_forward() * distance);
    const Vector3 targetRotatePos = targetPos;
    const Vector3 targetTranslatePos = targetPos + startRotation * (Vector3::get_back() * distance);
    if (!(totalTime > 0.0f))
    {
        // No duration to divide by: the final pose at once.
        camera->set_position(targetTranslatePos);
        camera->RotateAround(targetRotatePos, Vector3::get_right(), degree);
        co_return;
    }
    const Vector3 translateSpeed = (targetTranslatePos - startTranslatePos) / totalTime;
    const float rotateSpeed = degree / totalTime;
    float elapseTime = 0.0f;
    do
    {
        camera = obj->get_transform();
        // RotateAround adds to the current rotation, so each step starts again from the initial
        // one; without this reset the tilt would pile up from step to step.
        camera->set_rotation(startRotation);
        const float deltaTime = Time::get_deltaTime();
        // Capping at the total makes the last step land exactly on the final pose. With a total of
        // 1 and steps of 0.4, the elapsed time runs 0.4, 0.8, 1.0.
        elapseTime = std::min(elapseTime + deltaTime, totalTime);
        const Vector3 rotatePos = Vector3::Lerp(startRotatefPos, targetRotatePos, elapseTime / totalTime);
        // The position must be set before RotateAround, which swings the camera about the pivot as
        // well as turning it.
        camera->set_position(startTranslatePos + translateSpeed * elapseTime);
        camera->RotateAround(rotatePos, Vector3::get_right(), rotateSpeed * elapseTime);
        co_yield nullptr;
    } while (elapseTime < totalTime);
}

Coro CameraZoomTask::cameraZoomIn(GO obj, V3 targetPos, float distance, float totalTime, Ease easeType)
{
    Ref<Transform> camera = obj->get_transform();
    const Vector3 targetTranslatePos = targetPos + camera->get_rotation() * (Vector3::get_back() * distance);
    if (!(totalTime > 0.0f))
    {
        // A tween without a duration: the end position at once.
        camera->set_position(targetTranslatePos);
        co_return;
    }
    HashTween::MoveTo(obj, HashTween::Hash({objrt::Ref<System::Object>(System::String::NewUtf8("position")),
                                            objrt::Box(targetTranslatePos),
                                            objrt::Ref<System::Object>(System::String::NewUtf8("time")),
                                            objrt::Box(totalTime),
                                            objrt::Ref<System::Object>(System::String::NewUtf8("easetype")),
                                            objrt::Box(easeType)}));
    // The tween does the moving, and this loop only keeps the task alive by its own clock. With a
    // total of 1 and steps of 0.4, it counts 0.4, 0.8, 1.2 and then ends.
    float elapseTime = Time::get_deltaTime();
    co_yield nullptr;
    while (elapseTime < totalTime)
    {
        elapseTime += Time::get_deltaTime();
        co_yield nullptr;
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::CameraFollowTask, "", "CameraFollowTask") {}

OBJRT_REGISTER(game::CameraZoomTask, "", "CameraZoomTask") {}
