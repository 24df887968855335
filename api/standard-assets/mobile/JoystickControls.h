#pragma once
// Character controllers driven by on-screen joysticks: movement relative to a camera,
// first-person movement with looking by a pad or by tilting the device, movement
// relative to the character with a leaning camera pivot, and left-right side-scrolling;
// and a ball rolled by tilting the device. The joystick controllers share one frame:
// movement from the move stick, jump or fall, one CharacterController move, then facing
// and camera.
#include "api/Behaviours.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/standard-assets/mobile/Joystick.h"
#include "api/values/Vector.h"
#include "objrt/prelude.h"

namespace standard_assets
{
class CameraRelativeControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(CameraRelativeControl, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<Joystick> moveJoystick;
    objrt::Ref<Joystick> rotateJoystick;
    objrt::Ref<VantaEngine::Transform> cameraPivot;
    objrt::Ref<VantaEngine::Transform> cameraTransform;
    float speed;
    float jumpSpeed;
    float inAirMultiplier;
    VantaEngine::Vector2 rotationSpeed;

    objrt::Ref<VantaEngine::Transform> thisTransform;
    objrt::Ref<VantaEngine::CharacterController> character;
    VantaEngine::Vector3 velocity;
    bool canJump;

    void ctor();
    virtual void Start();
    virtual void FaceMovementDirection();
    virtual void OnEndGame();
    virtual void Update();
};

class FirstPersonControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FirstPersonControl, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<Joystick> moveTouchPad;
    objrt::Ref<Joystick> rotateTouchPad;
    objrt::Ref<VantaEngine::Transform> cameraPivot;
    float forwardSpeed;
    float backwardSpeed;
    float sidestepSpeed;
    float jumpSpeed;
    float inAirMultiplier;
    VantaEngine::Vector2 rotationSpeed;
    float tiltPositiveYAxis;
    float tiltNegativeYAxis;
    float tiltXAxisMinimum;

    objrt::Ref<VantaEngine::Transform> thisTransform;
    objrt::Ref<VantaEngine::CharacterController> character;
    VantaEngine::Vector3 velocity;
    bool canJump;

    void ctor();
    virtual void Start();
    virtual void OnEndGame();
    virtual void Update();
};

class PlayerRelativeControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PlayerRelativeControl, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<Joystick> moveJoystick;
    objrt::Ref<Joystick> rotateJoystick;
    objrt::Ref<VantaEngine::Transform> cameraPivot;
    float forwardSpeed;
    float backwardSpeed;
    float sidestepSpeed;
    float jumpSpeed;
    float inAirMultiplier;
    VantaEngine::Vector2 rotationSpeed;

    objrt::Ref<VantaEngine::Transform> thisTransform;
    objrt::Ref<VantaEngine::CharacterController> character;
    VantaEngine::Vector3 velocity;
    VantaEngine::Vector3 cameraVelocity;

    void ctor();
    virtual void Start();
    virtual void OnEndGame();
    virtual void Update();
};

class SidescrollControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SidescrollControl, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<Joystick> moveTouchPad;
    objrt::Ref<Joystick> jumpTouchPad;
    float forwardSpeed;
    float backwardSpeed;
    float jumpSpeed;
    float inAirMultiplier;

    objrt::Ref<VantaEngine::Transform> thisTransform;
    objrt::Ref<VantaEngine::CharacterController> character;
    VantaEngine::Vector3 velocity;
    bool canJump;

    void ctor();
    virtual void Start();
    virtual void OnEndGame();
    virtual void Update();
};

class RollABall : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(RollABall, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Vector3 tilt;
    float speed;

    float circ;
    VantaEngine::Vector3 previousPosition;

    void ctor();
    virtual void Start();
    virtual void Update();
    virtual void LateUpdate();
};

// Where a mobile-controlled player starts: the position of the scene object named
// "PlayerSpawn", when there is one.
void PlaceAtPlayerSpawn(const objrt::Ref<VantaEngine::Transform>& player);
} // namespace standard_assets
