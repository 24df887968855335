#pragma once
// Tasks that drive the battle camera on the battle service, one step per frame
// of frame time: following a projectile or an acting unit while another task
// runs (CameraFollowTask), and closing in on a point with a swing about the
// world x axis or with an eased position tween (CameraZoomTask). Neither puts
// the camera back. A zoom without a positive duration puts the camera in its
// final pose at once.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/base/Task.h"
#include "game/tween/HashTween.h"

namespace game
{
class CameraFollowTask : public UlviBase::Task
{
    OBJRT_CLASS(CameraFollowTask, UlviBase::Task)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;

    void ctor(GO cameraObj, GO followObj, objrt::Ref<UlviBase::Task> durationTask, float distance,
              bool followProjectile);
    // Two frames' wait, then the projectile kept on the camera's forward axis at
    // the distance while the duration task runs.
    objrt::Coro cameraFollowProjectileFlow(GO cameraObj, GO projectile, objrt::Ref<UlviBase::Task> durationTask,
                                           float distance);
    // The same at once for the middle of a unit.
    objrt::Coro cameraFollowUnitFlow(GO cameraObj, GO unitObject, objrt::Ref<UlviBase::Task> durationTask,
                                     float distance);
};

class CameraZoomTask : public UlviBase::Task
{
    OBJRT_CLASS(CameraZoomTask, UlviBase::Task)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using V3 = VantaEngine::Vector3;
    using Ease = HashTween::EaseType;

    void ctor(GO cameraObj, V3 targetPos, float zoomDistance, float zoomRotation, float zoomDuration);
    void ctor(GO cameraObj, V3 targetPos, float zoomDistance, float zoomDuration, Ease easeType);
    // The zoom-back forms aim at the point the distance in front of the origin,
    // read when the task is built.
    void ctor(GO cameraObj, objrt::Ref<VantaEngine::Transform> originTransform, float zoomDistance, float zoomRotation,
              float zoomDuration);
    void ctor(GO cameraObj, objrt::Ref<VantaEngine::Transform> originTransform, float zoomDistance, float zoomDuration,
              Ease easeType);

    objrt::Coro cameraZoomIn(GO obj, V3 targetPos, float distance, float degree, float totalTime);
    objrt::Coro cameraZoomIn(GO obj, V3 targetPos, float distance, float totalTime, Ease easeType);
};
}
