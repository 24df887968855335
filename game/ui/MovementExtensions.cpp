/*
 * Animates objects in coroutine steps: a loop reads the frame time, applies that frame's share of
 * the change, takes the frame time off what is left and yields. MoveBy and fly add to the current
 * position, so they combine with other movement, while the fades keep a running alpha of their own
 * and write the whole colour. CamreaZoomIn works the other way: it computes the pose afresh from
 * the start values at each step, so no error builds up.
 */
#include "game/ui/MovementExtensions.h"

#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "api/values/Color.h"
#include "api/values/Quaternion.h"
#include "game/base/Task.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UILabel.h"

#include <algorithm>

namespace VantaExtensions
{
using objrt::Coro;
using objrt::Ref;
using VantaEngine::Color;
using VantaEngine::GameObject;
using VantaEngine::Quaternion;
using VantaEngine::Time;
using VantaEngine::Vector3;

Ref<VantaEngine::Coroutine> UlviMovementExtensions::sleepTask(Ref<VantaEngine::RiziBehaviour> host, float sleepTime)
{
    return CoroutineExtensions::StartTask(host, ulviSleep(sleepTime))->get_UntilDone();
}

Coro UlviMovementExtensions::ulviSleep(float sleepTime)
{
    float totalTime = sleepTime;
    // A sleep of 0.05 with frames of 0.02 leaves 0.03, 0.01 and -0.01, so it yields three times. A
    // sleep of 0 or less ends without a yield.
    while (totalTime > 0.0f)
    {
        totalTime -= Time::get_deltaTime();
        co_yield nullptr;
    }
}

Coro UlviMovementExtensions::MoveByWithAcceleration(Ref<GameObject> obj, float offset, float targetSpeed,
                                                    bool isAccelerate)
{
    // Without a speed the move would never end: it ends at once instead.
    if (targetSpeed == 0.0f)
        co_return;
    // The average speed of an even acceleration from or to rest is half the target speed, hence
    // the factor 2. An offset of 10 at speed 5 takes 4 s with an acceleration of 1.25. If offset
    // and speed have opposite signs the time is negative and the loop isn't entered.
    float totalTime = offset * 2.0f / targetSpeed;
    float acceleration = targetSpeed / totalTime;
    float speed = 0.0f;
    if (!isAccelerate)
    {
        acceleration = -(targetSpeed / totalTime);
        speed = targetSpeed;
    }
    while (totalTime > 0.0f)
    {
        float dt = Time::get_deltaTime();
        // Distance under constant acceleration, v*dt + a*dt*dt/2, which gives the same sum however
        // the time is cut into frames. It needs the speed at the start of the frame, so speed is
        // updated afterwards.
        float delta = speed * dt + dt * acceleration * dt * 0.5f;
        totalTime -= dt;
        speed += dt * acceleration;
        Ref<VantaEngine::Transform> transform = obj->get_transform();
        Vector3 position = transform->get_position();
        transform->set_position(Vector3(position.x + delta, position.y, position.z));
        co_yield nullptr;
    }
}

Coro UlviMovementExtensions::ulviFadeInFlow(Ref<GameObject> obj, float totalTime)
{
    Color targetColor = obj->GetComponent<game::UILabel>()->get_color();
    targetColor.a = 0.0f;
    float currentAlpha = 0.0f;
    obj->GetComponent<game::UILabel>()->set_color(targetColor);
    const float targetAlpha = 1.0f;
    // Taken from the full duration before the loop starts to count totalTime down.
    const float speed = 1.0f / totalTime;
    while (totalTime > 0.0f)
    {
        float dt = Time::get_deltaTime();
        // totalTime is what remains here. Over 0.5 s with frames of 0.2 the alpha goes 0.4, 0.8,
        // and then, with 0.1 left, straight to 1, so the fade ends exactly on its target.
        if (dt < totalTime)
            currentAlpha += dt * speed;
        else
            currentAlpha = targetAlpha;
        targetColor.a = currentAlpha;
        obj->GetComponent<game::UILabel>()->set_color(targetColor);
        totalTime -= dt;
        co_yield nullptr;
    }
}

Coro UlviMovementExtensions::ulviFadeOutFlow(Ref<GameObject> obj, float totalTime)
{
    // Looked up once and held for the whole fade, whereas the other two fades ask the object for
    // its label at each step.
    Ref<game::UILabel> label = obj->GetComponentInChildren<game::UILabel>();
    Color targetColor = label->get_color();
    targetColor.a = 1.0f;
    float currentAlpha = 1.0f;
    label->set_color(targetColor);
    const float targetAlpha = 0.0f;
    const float speed = 1.0f / totalTime;
    while (totalTime > 0.0f)
    {
        float dt = Time::get_deltaTime();
        if (dt < totalTime)
            currentAlpha -= dt * speed;
        else
            currentAlpha = targetAlpha;
        targetColor.a = currentAlpha;
        label->set_color(targetColor);
        totalTime -= dt;
        co_yield nullptr;
    }
}

Coro UlviMovementExtensions::ulviFadeTo(Ref<GameObject> obj, float alpha, float totalTime)
{
    Color startColor = obj->GetComponent<game::UILabel>()->get_color();
    float currentAlpha = startColor.a;
    // The rate carries the sign, so one loop serves both directions: from alpha 1 to 0.25 in 3 s
    // it is -0.25 per second.
    const float speed = (alpha - currentAlpha) / totalTime;
    while (totalTime > 0.0f)
    {
        float dt = Time::get_deltaTime();
        if (dt < totalTime)
            currentAlpha += dt * speed;
        else
            currentAlpha = alpha;
        // Red, green and blue come from the colour read at the start, so a tint set by other code
        // during the fade is overwritten.
        obj->GetComponent<game::UILabel>()->set_color(Color(startColor.r, startColor.g, startColor.b, currentAlpha));
        totalTime -= dt;
        co_yield nullptr;
    }
}

Coro UlviMovementExtensions::fly(Ref<GameObject> obj, Vector3 startSpeed, float yAcceleration, float totalTime)
{
    float speedY = startSpeed.y;
    while (totalTime > 0.0f)
    {
        float dt = Time::get_deltaTime();
        // With a speed of 4, an acceleration of -10 and a frame of 0.1 the object rises by 0.4 -
        // 0.05 = 0.35, and the speed falls to 3 for the next frame.
        float deltaDistY = dt * speedY + dt * (dt * yAcceleration) * 0.5f;
        totalTime -= dt;
        speedY += dt * yAcceleration;
        Ref<VantaEngine::Transform> transform = obj->get_transform();
        Vector3 position = transform->get_position();
        transform->set_position(Vector3(position.x + startSpeed.x * dt, position.y + deltaDistY,
                                        position.z + startSpeed.z * dt));
        co_yield nullptr;
    }
}

Coro UlviMovementExtensions::CamreaZoomIn(Ref<GameObject> obj, Vector3 targetPos, float distance, float degree,
                                          float totalTime)
{
    // No finite speed without a positive duration: end without touching the camera.
    if (!(totalTime > 0.0f))
        co_return;
    Ref<VantaEngine::Transform> transform = obj->get_transform();
    const Quaternion startRotation = transform->get_rotation();
    const Vector3 startTranslatePos = transform->get_position();
    // The pivot starts at the point the camera looks at, the given distance ahead of it, and
    // slides to targetPos. The camera's end position is the same distance behind the target, so
    // before the swing the offset between camera and pivot stays constant.
    const Vector3 startRotatefPos = startTranslatePos + startRotation * (Vector3::get_forward() * distance);
    const Vector3 targetRotatePos = targetPos;
    const Vector3 targetTranslatePos = targetPos + startRotation * (Vector3::get_back() * distance);
    const Vector3 translateSpeed = (targetTranslatePos - startTranslatePos) / totalTime;
    const float rotateSpeed = degree / totalTime;
    float elapseTime = 0.0f;
    do
    {
        transform = obj->get_transform();
        // RotateAround below turns the object as well as moving it, so the rotation must be put
        // back first, or the swing of earlier frames would be added again.
        transform->set_rotation(startRotation);
        // Capping at totalTime makes the last step use a ratio of exactly 1 and the full degrees,
        // however long the final frame is.
        elapseTime = std::min(elapseTime + Time::get_deltaTime(), totalTime);
        Vector3 rotatePos = Vector3::Lerp(startRotatefPos, targetRotatePos, elapseTime / totalTime);
        transform->set_position(startTranslatePos + translateSpeed * elapseTime);
        transform->RotateAround(rotatePos, Vector3::get_right(), rotateSpeed * elapseTime);
        co_yield nullptr;
    } while (elapseTime < totalTime);
}

Coro UlviMovementExtensions::rotateBy2D(Ref<GameObject> obj, float degree, float time, bool isloop)
{
    // A looping turn without a positive time has no finite rate: it ends at once.
    if (isloop && !(time > 0.0f))
        co_return;
    const float speed = degree / time;
    while (time > 0.0f || isloop)
    {
        float dt = Time::get_deltaTime();
        float deltaDegree = dt * speed;
        // For a looping turn the time keeps falling below 0 without effect; the rate was fixed
        // before the loop.
        time -= dt;
        obj->get_transform()->Rotate(0.0f, 0.0f, deltaDegree);
        co_yield nullptr;
    }
}

Coro UlviMovementExtensions::MoveBy(Ref<GameObject> obj, Vector3 offset, float time)
{
    const Vector3 speed = offset / time;
    // The transform lives as long as its object: a destroyed object fails the step.
    Ref<VantaEngine::Transform> transform;
    while (time > 0.0f)
    {
        if (!transform)
            transform = obj->get_transform();
        float deltaTime = Time::get_deltaTime();
        Vector3 delta = speed * deltaTime;
        time -= deltaTime;
        if (time < 0.0f)
        {
            // The frame ran past the end: only the time that was left counts.
            float tmpTime = time + deltaTime;
            // With 0.01 left and a frame of 0.02, time is now -0.01 and tmpTime 0.01, so half of
            // the frame's movement is applied.
            delta = Vector3::Lerp(Vector3::get_zero(), delta, tmpTime / deltaTime);
        }
        transform->set_localPosition(transform->get_localPosition() + delta);
        co_yield nullptr;
    }
}

Coro UlviMovementExtensions::moveToFlow(Ref<GameObject> obj, Vector3 targetPos, float time, bool isLocal)
{
    Ref<VantaEngine::Transform> transform = obj->get_transform();
    const Vector3 start = isLocal ? transform->get_localPosition() : transform->get_position();
    const Vector3 speed = (targetPos - start) / time;
    while (time > 0.0f)
    {
        float deltaTime = Time::get_deltaTime();
        Vector3 delta = speed * deltaTime;
        time -= deltaTime;
        transform = obj->get_transform();
        // A step that overruns the time sets the target itself instead of adding a delta, so
        // rounding errors and pushes from other code don't remain.
        if (time >= 0.0f)
        {
            if (isLocal)
                transform->set_localPosition(transform->get_localPosition() + delta);
            else
                transform->set_position(transform->get_position() + delta);
        }
        else if (isLocal)
            transform->set_localPosition(targetPos);
        else
            transform->set_position(targetPos);
        co_yield objrt::New<VantaEngine::WaitForFixedUpdate>();
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaExtensions::UlviMovementExtensions, "VantaExtensions", "UlviMovementExtensions")
{
    using T = VantaExtensions::UlviMovementExtensions;
    // The strings repeat the C++ names letter for letter, so renaming a method means changing
    // both.
    c.Sealed();
    c.Method("sleepTask", &T::sleepTask, Public);
    c.Method("ulviSleep", &T::ulviSleep, Public);
    c.Method("MoveByWithAcceleration", &T::MoveByWithAcceleration, Public);
    c.Method("ulviFadeInFlow", &T::ulviFadeInFlow, Public);
    c.Method("ulviFadeOutFlow", &T::ulviFadeOutFlow, Public);
    c.Method("ulviFadeTo", &T::ulviFadeTo, Public);
    c.Method("fly", &T::fly, Public);
    c.Method("CamreaZoomIn", &T::CamreaZoomIn, Public);
    c.Method("rotateBy2D", &T::rotateBy2D, Public);
    c.Method("MoveBy", &T::MoveBy, Public);
    c.Method("moveToFlow", &T::moveToFlow, Public);
}
