#pragma once
// The battle cameras under one component on the battle manager: the moving 3D
// camera that zooms and follows (dynamic), the camera that normally draws the
// scene (static), their container (which shakes and marches along the terrain)
// and the speed-line camera whose background flashes red. Also the container's
// march between stop points and the small turn of an object with the device's
// tilt.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"
#include "game/base/Task.h"
#include "game/battle/presentation/CameraVibration.h"
#include "game/battle/tasks/MoveOnTerrainControl.h"
#include "objrt/coro.h"

namespace game
{
class BattleMenuHandler;

class CameraHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CameraHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    GO m_dynamicCamera;
    GO m_staticCamera;
    GO m_cameraContainer;
    GO m_speedLineCamera;
    GO CoinCollectionPoint;
    GO ItemCollectionPoint;
    GO m_comboMask;
    float m_turnRedDuration;
    float m_turnBlackDuration;
    objrt::Ref<UlviBase::Task> m_cameraFollowTask;

    void ctor();
    void Start() {}
    void Update() {}

    objrt::Ref<VantaEngine::Camera> get_camera3D();
    objrt::Ref<VantaEngine::Camera> get_staticCamera();
    GO get_cameraContainer() { return m_cameraContainer; }
    GO get_speedLineCamera() { return m_speedLineCamera; }
    // Set-up of a scene built in code: the dynamic camera is the camera's object.
    void set_camera3D(objrt::Ref<VantaEngine::Camera> value);
    void set_cameraContainer(GO value) { m_cameraContainer = value; }

    // The world points the collected coins and items fly to: the HUD counters'
    // screen positions 30 units in front of the static camera; (0, 0, 0) with
    // no HUD. The matching marker object is moved there.
    VantaEngine::Vector3 GetCoinCollectionPoint();
    virtual VantaEngine::Vector3 GetItemCollectionPoint();
    void enableComboMask(bool enable);
    // The red flash of the speed-line camera, run in this object's task pool.
    void startCameraFlash();
    // Start a follow in this object's task pool, then one frame.
    objrt::Coro startCameraFollowUnitFlow(GO unitObj, float distance);
    objrt::Coro startCameraFollowProjectileFlow(GO projectile, float distance);
    objrt::Coro stopCameraFollow();

    objrt::Coro cameraFollowUnitFlow(GO unitObj, float distance);
    objrt::Coro cameraFollowProjectileFlow(GO projectile, float distance);
    objrt::Coro cameraFlashFlow();

private:
    VantaEngine::Vector3 CollectionPoint(bool item);
    objrt::Coro StartFollow(objrt::Coro follow);
    void FollowStep(VantaEngine::Vector3 followPos, float distance);
};

// The camera container's part of the march to the next stop point: the
// terrain's camera routine, leg after leg.
class CameraContainerMoveOnTerrainControl : public MoveOnTerrainControl
{
    OBJRT_CLASS(CameraContainerMoveOnTerrainControl, MoveOnTerrainControl)

public:
    void ctor() { MoveOnTerrainControl::ctor(); }
    objrt::Ref<UlviBase::Task> generateMovementTask(objrt::Ref<VantaEngine::GameObject> terrainObj, float speedX,
                                                    int32_t currentTerrainIndex) override;
};

// Turns its object a little with the device's tilt, one fixed step per frame
// and axis, toward the angle between the gravity now and the neutral one.
class CameraGyroMovement : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CameraGyroMovement, VantaEngine::RiziBehaviour)

public:
    float m_maxRotateX;
    float m_maxRotateY;
    float m_rotateXThreshold;
    float m_rotateYThreshold;
    float m_rotateXStep;
    float m_rotateYStep;
    VantaEngine::Vector3 m_defaultGravityDirection;
    VantaEngine::Vector3 m_currentRotation;

    void ctor();
    void Awake();
    void Start() {}
    void Update();
    // The wanted rotation (degrees about x and y) for the gravity; turns toward it.
    VantaEngine::Vector3 updateCameraRotation(VantaEngine::Vector3 gravity);
    void rotateCamera(VantaEngine::Vector3 wantedRotation);
};
}
