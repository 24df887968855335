#pragma once
// Steering a character by touch gestures: one finger held or tapped on the ground sends
// it walking there, a touch on the jump button jumps, two fingers twisted turn the
// camera pivot and two fingers pinched change the camera's zoom. The gesture is told
// from the first frames of contact.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GUIElements.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Input.h"
#include "api/standard-assets/utility/CameraZoomAndConstraints.h"
#include "objrt/array.h"
#include "objrt/prelude.h"

namespace standard_assets
{
enum class ControlState : int32_t
{
    WaitingForFirstTouch = 0,
    WaitingForSecondTouch = 1,
    MovingCharacter = 2,
    WaitingForMovement = 3,
    ZoomingCamera = 4,
    RotatingCamera = 5,
    WaitingForNoFingers = 6,
};

class tapcontrol : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(tapcontrol, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> cameraObject;
    objrt::Ref<VantaEngine::Transform> cameraPivot;
    objrt::Ref<VantaEngine::GUITexture> jumpButton;
    float speed;
    float jumpSpeed;
    float inAirMultiplier;
    float minimumDistanceToMove;
    float minimumTimeUntilMove;
    bool zoomEnabled;
    float zoomEpsilon;
    float zoomRate;
    bool rotateEnabled;
    float rotateEpsilon;

    objrt::Ref<ZoomCamera> zoomCamera;
    objrt::Ref<VantaEngine::Camera> cam;
    objrt::Ref<VantaEngine::Transform> thisTransform;
    objrt::Ref<VantaEngine::CharacterController> character;
    VantaEngine::Vector3 targetLocation;
    bool moving;
    float rotationTarget;
    float rotationVelocity;
    VantaEngine::Vector3 velocity;
    ControlState state;
    objrt::Ref<objrt::Array<int32_t>> fingerDown;
    objrt::Ref<objrt::Array<VantaEngine::Vector2>> fingerDownPosition;
    objrt::Ref<objrt::Array<int32_t>> fingerDownFrame;
    float firstTouchTime;

    void ctor();
    // The virtual operations, in slot order.
    virtual void Start();
    virtual void OnEndGame();
    virtual void FaceMovementDirection();
    virtual void CameraControl(VantaEngine::Touch touch0, VantaEngine::Touch touch1);
    virtual void CharacterControl();
    virtual void ResetControlState();
    virtual void Update();
    virtual void LateUpdate();
};
} // namespace standard_assets
