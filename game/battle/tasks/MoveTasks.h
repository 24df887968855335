#pragma once
// Tasks that move one game object through the battle scene, one step per
// fixed-step update: straight lines, parabolic arcs and a ballistic jump. The
// straight and parabolic moves multiply each step by the task speed; the jump
// does not. A zero divisor in a set-up (a duration, speed, fixed-axis component,
// jump speed or, for a parabola, task speed of 0) puts the object on its target
// and ends; a negative speed is taken as its size.
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/base/Task.h"

namespace game
{
class LinearMoveByTask : public UlviBase::Task
{
    OBJRT_CLASS(LinearMoveByTask, UlviBase::Task)

public:
    float m_speed;

    void ctor(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 offset, float duration);
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, float speed, VantaEngine::Vector3 offset,
              VantaEngine::Vector3 fixSpeedDirection);
    objrt::Coro moveFlow(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 offset, float duration);
    objrt::Coro moveFlow(objrt::Ref<VantaEngine::GameObject> owner, float speed, VantaEngine::Vector3 offset,
                         VantaEngine::Vector3 fixSpeedDirection);
};

class LinearMoveToTask : public UlviBase::Task
{
    OBJRT_CLASS(LinearMoveToTask, UlviBase::Task)

public:
    float m_speed;

    void ctor(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 targetPos, float duration);
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, float speed, VantaEngine::Vector3 targetPos);
    objrt::Coro moveFlow(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 targetPos, float duration);
    objrt::Coro moveFlow(objrt::Ref<VantaEngine::GameObject> owner, float speed, VantaEngine::Vector3 targetPos);
};

class ParabolaByTask : public UlviBase::Task
{
    OBJRT_CLASS(ParabolaByTask, UlviBase::Task)

public:
    float m_linearSpeed;
    float m_accelerationY;
    float m_speedY;
    float m_baseAccelerationY;

    void ctor(objrt::Ref<VantaEngine::GameObject> owner, float speed, float accelerationY, VantaEngine::Vector3 offset,
              VantaEngine::Vector3 fixSpeedDirection, bool rotateObject);
    objrt::Coro moveFlow(objrt::Ref<VantaEngine::GameObject> owner, float speed, float accelerationY,
                         VantaEngine::Vector3 offset, VantaEngine::Vector3 fixSpeedDirection, bool rotateObject);
};

class ParabolaToTask : public UlviBase::Task
{
    OBJRT_CLASS(ParabolaToTask, UlviBase::Task)

public:
    float m_linearSpeed;
    float m_accelerationY;
    float m_speedY;
    float m_baseAccelerationY;

    void ctor(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 targetPos, float offsetY, float speed,
              bool rotateObject);
    void ctor(objrt::Ref<VantaEngine::GameObject> owner, float accelerationY, float speed, VantaEngine::Vector3 targetPos,
              VantaEngine::Vector3 fixSpeedDirection, bool rotateObject);
    objrt::Coro moveFlow(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 targetPos, float offsetY,
                         float speed, bool rotateObject);
    objrt::Coro moveFlow(objrt::Ref<VantaEngine::GameObject> owner, float accelerationY, float speed,
                         VantaEngine::Vector3 targetPos, VantaEngine::Vector3 fixSpeedDirection, bool rotateObject);
};

class JumpTask : public UlviBase::Task
{
    OBJRT_CLASS(JumpTask, UlviBase::Task)

public:
    float m_speed;
    float m_gravity;
    objrt::Ref<VantaEngine::GameObject> m_targetObject;
    VantaEngine::Vector3 m_targetPos;

    void ctor(objrt::Ref<VantaEngine::GameObject> targetObject, VantaEngine::Vector3 targetPos, float speed, float gravity);
    objrt::Coro mainFlow();
};
}
