/*
 * Moves a game object by coroutines that take a step, yield a fixed-step wait and finish by
 * placing the object exactly on its target. A straight or parabolic constructor only creates its
 * flow; a small closure later turns the arguments and the position found at the first step into a
 * plan, which the shared StraightFlow or ArcFlow carries out. Both flows read delta time and task
 * speed afresh at each step, so a change of speed acts from the next step on. The jump stands
 * apart: it keeps its arguments in fields and computes each position from the elapsed time.
 */
#include "game/battle/tasks/MoveTasks.h"

#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "api/values/Quaternion.h"

#include <cmath>
#include <type_traits>


namespace game
{
using objrt::Coro;
using objrt::Ref;
using VantaEngine::GameObject;
using VantaEngine::Quaternion;
using VantaEngine::Time;
using VantaEngine::Vector3;

namespace
{
// The wait carries no state: a flow makes one and yields it at every step.
Ref<VantaEngine::WaitForFixedUpdate> FixedStep() { return objrt::New<VantaEngine::WaitForFixedUpdate>(); }

Vector3 PositionOf(const Ref<GameObject>& owner) { return owner->get_transform()->get_position(); }
void Place(const Ref<GameObject>& owner, Vector3 position) { owner->get_transform()->set_position(position); }
// Moves the owner from where it stands by the offsets, added in their order, its
// transform looked up once.
void Shift(const Ref<GameObject>& owner, Vector3 offset)
{
    Ref<VantaEngine::Transform> transform = owner->get_transform();
    transform->set_position(transform->get_position() + offset);
}
void Shift(const Ref<GameObject>& owner, Vector3 offset, Vector3 more)
{
    Ref<VantaEngine::Transform> transform = owner->get_transform();
    transform->set_position(transform->get_position() + offset + more);
}

// What a move's set-up finds in its first step: the target, and either a snap
// onto it at once or the path to follow.
struct StraightPlan
{
    // When true, the step loop is skipped and only the target counts; the other values are zero.
    bool snap;
    Vector3 target;
    Vector3 direction;
    float distance;
    float speed;
};

struct ArcPlan
{
    bool snap;
    Vector3 target;
    Vector3 h;  // horizontal direction
    float lh;   // horizontal distance
    Vector3 hv; // horizontal velocity at task speed 1
    float linearSpeed;
    // Positive pulls down; the flow multiplies it by the square of the task speed.
    float baseAccelerationY;
    // Upward speed at launch, already scaled by the task speed given to the set-up, unlike hv and
    // linearSpeed.
    float speedY;
};

StraightPlan Snap(Vector3 target) { return StraightPlan{true, target, Vector3::get_zero(), 0.0f, 0.0f}; }
ArcPlan ArcSnap(Vector3 target) { return ArcPlan{true, target, Vector3::get_zero(), 0.0f, Vector3::get_zero(), 0.0f, 0.0f, 0.0f}; }

// The straight move: set up from the position at the first step, advance by the
// speed until the distance is covered, then put the owner on the target and wait
// one more fixed step. The set-up is the caller's closure itself, kept in the frame:
// an abandoned flow never runs its frame's destructors, so it holds nothing that
// owns memory (a std::function's closure would be lost with it).
template <class T, class SetUp>
Coro StraightFlow(Ref<T> task, Ref<GameObject> owner, SetUp setUp)
{
    static_assert(std::is_trivially_destructible_v<SetUp>, "a flow's set-up must own nothing");
    // Planning here and not in the constructor lets a move queued behind others start from where
    // they left the owner.
    StraightPlan plan = setUp(PositionOf(owner));
    const Ref<VantaEngine::WaitForFixedUpdate> step = FixedStep();
    if (!plan.snap)
    {
        // The loop works from the plan, so writing m_speed during the move does not alter it. A
        // snap leaves the field unwritten.
        task->m_speed = plan.speed;
        float traveledDistance = 0.0f;
        // With 1 unit to cover at 1.5 units a second and steps of 0.25 s, the sum runs 0.375,
        // 0.75, 1.125 and the loop ends after three steps. At task speed 0 the sum does not grow,
        // so the flow keeps waiting in place until the speed is raised or the task is stopped.
        while (traveledDistance < plan.distance)
        {
            float deltaTime = Time::get_deltaTime();
            float ts = task->get_speed();
            // Every step, the last one too, adds a whole step to where the owner stands now;
            // the snap below then puts it on the target.
            traveledDistance += deltaTime * plan.speed * ts;
            Shift(owner, plan.direction * plan.speed * deltaTime * ts);
            co_yield step;
        }
    }
    Place(owner, plan.target);
    co_yield step;
}

// The horizontal travel time of an arc along the fixed axis, or the horizontal
// distance over the speed for any other axis; 0 when a divisor is zero.
float ArcDuration(Vector3 offset, float speed, Vector3 fixSpeedDirection)
{
    float size = std::fabs(speed);
    if (size == 0.0f)
        return 0.0f;
    // An offset of (4, 0, 3) at speed 2 gives 2 s along x, 1.5 s along z and 2.5 s for another
    // axis. Up falls into that last case, as height plays no part in the time of an arc.
    if (fixSpeedDirection == Vector3::get_right())
        return std::fabs(offset.x) / size;
    if (fixSpeedDirection == Vector3::get_forward())
        return std::fabs(offset.z) / size;
    return Vector3(offset.x, 0.0f, offset.z).get_magnitude() / size;
}

// Set-up of an arc by an offset under an acceleration at task speed ts.
ArcPlan ArcByAcceleration(Vector3 offset, Vector3 targetPos, float speed, float accelerationY,
                          Vector3 fixSpeedDirection, float ts)
{
    Vector3 offsetXZ(offset.x, 0.0f, offset.z);
    float duration = ArcDuration(offset, speed, fixSpeedDirection);
    float lh = offsetXZ.get_magnitude();
    if (duration == 0.0f || lh == 0.0f || ts == 0.0f)
        return ArcSnap(targetPos);
    Vector3 hv = offsetXZ / duration;
    // At task speed ts the flight lasts duration / ts, and an acceleration grown by ts squared
    // keeps the same curve in that time.
    float acceleration = accelerationY * ts * ts;
    float scaledDuration = duration / ts;
    // Solves y = v * t - a * t * t / 2 for v, so the arc is at offset.y when the horizontal travel
    // ends. A level 4 units at speed 2 and acceleration 10 last 2 s and need v = 10, peaking at 5;
    // at task speed 2, acceleration 40 over 1 s gives v = 20 and the same peak.
    float speedY = (offset.y + 0.5f * acceleration * scaledDuration * scaledDuration) / scaledDuration;
    return ArcPlan{false, targetPos, offsetXZ.get_normalized(), lh, hv, hv.get_magnitude(), accelerationY, speedY};
}

// The arc, shared by both parabolas: a straight horizontal motion at constant
// speed under a constant downward acceleration, the task speed read each step.
// Its set-up is kept as the straight move's is.
template <class P, class SetUp>
Coro ArcFlow(Ref<P> task, Ref<GameObject> owner, bool rotateObject, SetUp setUp)
{
    static_assert(std::is_trivially_destructible_v<SetUp>, "a flow's set-up must own nothing");
    ArcPlan plan = setUp(PositionOf(owner), task->get_speed());
    const Ref<VantaEngine::WaitForFixedUpdate> step = FixedStep();
    if (!plan.snap)
    {
        float ts0 = task->get_speed();
        // The template reaches these four fields by name, so a task used with it must declare
        // them. The loop reads them back at each step, so a write from outside would bend the arc.
        task->m_linearSpeed = plan.linearSpeed;
        task->m_baseAccelerationY = plan.baseAccelerationY;
        task->m_accelerationY = plan.baseAccelerationY * ts0 * ts0;
        task->m_speedY = plan.speedY;
        float previousAcceleration = task->m_accelerationY;
        float linearTravelDistance = 0.0f;
        // Only the horizontal distance ends the loop; the height is not tested, and the final
        // placement settles it.
        while (linearTravelDistance < plan.lh)
        {
            float deltaTime = Time::get_deltaTime();
            float ts = task->get_speed();
            linearTravelDistance += deltaTime * task->m_linearSpeed * ts;
            Vector3 linearOffset = plan.h * task->m_linearSpeed * deltaTime * ts;
            previousAcceleration = task->m_accelerationY;
            task->m_accelerationY = task->m_baseAccelerationY * ts * ts;
            // This is the exact displacement under constant acceleration, so at a steady task
            // speed the points lie on the parabola whatever the step length. It needs the speed
            // from the start of the step, which is why m_speedY is updated afterwards.
            float deltaDisY = task->m_speedY * deltaTime - 0.5f * deltaTime * deltaTime * task->m_accelerationY;
            // Turns the owner along its velocity at the start of the step. hv is for task speed 1
            // and is scaled here, while m_speedY already carries the task speed.
            if (rotateObject)
                owner->get_transform()->set_rotation(
                    Quaternion::LookRotation(Vector3(plan.hv.x * ts, task->m_speedY, plan.hv.z * ts)));
            Shift(owner, linearOffset, Vector3(0.0f, deltaDisY, 0.0f));
            // At an unchanged task speed the same product is formed from the same values, so the
            // exact float comparison holds and the speed just falls by acceleration times time.
            if (task->m_accelerationY == previousAcceleration)
                task->m_speedY -= task->m_accelerationY * deltaTime;
            else
                task->m_speedY = task->m_speedY * ts - task->m_accelerationY * deltaTime;
            co_yield step;
        }
    }
    Place(owner, plan.target);
    co_yield step;
}
}

// ---- straight moves

void LinearMoveByTask::ctor(Ref<GameObject> owner, Vector3 offset, float duration)
{
    Task::ctor(Host(nullptr));
    m_coroutine = moveFlow(owner, offset, duration);
}

void LinearMoveByTask::ctor(Ref<GameObject> owner, float speed, Vector3 offset, Vector3 fixSpeedDirection)
{
    Task::ctor(Host(nullptr));
    m_coroutine = moveFlow(owner, speed, offset, fixSpeedDirection);
}

Coro LinearMoveByTask::moveFlow(Ref<GameObject> owner, Vector3 offset, float duration)
{
    return StraightFlow(Ref<LinearMoveByTask>(this), owner, [offset, duration](Vector3 startPos) {
        Vector3 targetPos = startPos + offset;
        if (duration == 0.0f)
            return Snap(targetPos);
        // The duration must be positive: a negative one would turn the direction away from the
        // target until the final placement. A zero offset gives distance 0, so no step is taken.
        Vector3 velocity = offset / duration;
        return StraightPlan{false, targetPos, velocity.get_normalized(), offset.get_magnitude(), velocity.get_magnitude()};
    });
}

Coro LinearMoveByTask::moveFlow(Ref<GameObject> owner, float speed, Vector3 offset, Vector3 fixSpeedDirection)
{
    return StraightFlow(Ref<LinearMoveByTask>(this), owner, [speed, offset, fixSpeedDirection](Vector3 startPos) {
        Vector3 targetPos = startPos + offset;
        float size = std::fabs(speed);
        // The index names the vector component, 0 for x, 1 for y and 2 for z. With -1 the speed
        // applies along the whole path, and the component of 1 below only keeps the zero test from
        // firing.
        int axis = fixSpeedDirection == Vector3::get_up()        ? 1
                   : fixSpeedDirection == Vector3::get_right()   ? 0
                   : fixSpeedDirection == Vector3::get_forward() ? 2
                                                                 : -1;
        float component = axis >= 0 ? std::fabs(offset.get_Item(axis)) : 1.0f;
        if (size == 0.0f || component == 0.0f)
            return Snap(targetPos);
        float v = size;
        if (axis >= 0)
        {
            // The component along the axis advances at the speed; the others
            // keep their share of the same travel time.
            Vector3 velocity = offset / (component / size);
            // An offset of (4, 0, 3) at speed 2 along x takes 2 s, so the velocity is (2, 0, 1.5)
            // and v is 2.5. Writing the plain size may drop a minus sign, which does not matter:
            // only the length is used, and the direction comes from the offset.
            velocity.set_Item(axis, size);
            v = velocity.get_magnitude();
        }
        return StraightPlan{false, targetPos, offset.get_normalized(), offset.get_magnitude(), v};
    });
}

void LinearMoveToTask::ctor(Ref<GameObject> owner, Vector3 targetPos, float duration)
{
    Task::ctor(Host(nullptr));
    m_coroutine = moveFlow(owner, targetPos, duration);
}

void LinearMoveToTask::ctor(Ref<GameObject> owner, float speed, Vector3 targetPos)
{
    Task::ctor(Host(nullptr));
    m_coroutine = moveFlow(owner, speed, targetPos);
}

Coro LinearMoveToTask::moveFlow(Ref<GameObject> owner, Vector3 targetPos, float duration)
{
    return StraightFlow(Ref<LinearMoveToTask>(this), owner, [targetPos, duration](Vector3 startPos) {
        if (duration == 0.0f)
            return Snap(targetPos);
        // The target is absolute, so the speed depends on where the owner stands at the first
        // step: in 2 s, 4 units need speed 2 and 6 units need 3.
        Vector3 velocity = (targetPos - startPos) / duration;
        return StraightPlan{false, targetPos, velocity.get_normalized(), Vector3::Distance(startPos, targetPos),
                            velocity.get_magnitude()};
    });
}

Coro LinearMoveToTask::moveFlow(Ref<GameObject> owner, float speed, Vector3 targetPos)
{
    return StraightFlow(Ref<LinearMoveToTask>(this), owner, [speed, targetPos](Vector3 startPos) {
        float size = std::fabs(speed);
        if (size == 0.0f)
            return Snap(targetPos);
        return StraightPlan{false, targetPos, (targetPos - startPos).get_normalized(),
                            Vector3::Distance(startPos, targetPos), size};
    });
}

// ---- parabolas

void ParabolaByTask::ctor(Ref<GameObject> owner, float speed, float accelerationY, Vector3 offset,
                          Vector3 fixSpeedDirection, bool rotateObject)
{
    Task::ctor(Host(nullptr));
    m_coroutine = moveFlow(owner, speed, accelerationY, offset, fixSpeedDirection, rotateObject);
}

Coro ParabolaByTask::moveFlow(Ref<GameObject> owner, float speed, float accelerationY, Vector3 offset,
                              Vector3 fixSpeedDirection, bool rotateObject)
{
    return ArcFlow(Ref<ParabolaByTask>(this), owner, rotateObject,
                   [speed, accelerationY, offset, fixSpeedDirection](Vector3 startPos, float ts) {
                       return ArcByAcceleration(offset, startPos + offset, speed, accelerationY, fixSpeedDirection, ts);
                   });
}

// Takes the height of the peak and derives the acceleration from it; the other overload takes the
// acceleration and lets the peak follow.
void ParabolaToTask::ctor(Ref<GameObject> owner, Vector3 targetPos, float offsetY, float speed, bool rotateObject)
{
    Task::ctor(Host(nullptr));
    m_coroutine = moveFlow(owner, targetPos, offsetY, speed, rotateObject);
}

void ParabolaToTask::ctor(Ref<GameObject> owner, float accelerationY, float speed, Vector3 targetPos,
                          Vector3 fixSpeedDirection, bool rotateObject)
{
    Task::ctor(Host(nullptr));
    m_coroutine = moveFlow(owner, accelerationY, speed, targetPos, fixSpeedDirection, rotateObject);
}

Coro ParabolaToTask::moveFlow(Ref<GameObject> owner, Vector3 targetPos, float offsetY, float speed, bool rotateObject)
{
    return ArcFlow(Ref<ParabolaToTask>(this), owner, rotateObject, [targetPos, offsetY, speed](Vector3 startPos, float ts) {
        Vector3 startPosXZ(startPos.x, 0.0f, startPos.z);
        Vector3 targetPosXZ(targetPos.x, 0.0f, targetPos.z);
        // offsetY counts from the higher of the two ends. It must be 0 or more, so that the peak
        // is not below either end and neither square root below gets a negative number.
        float peakY = targetPos.y > startPos.y ? targetPos.y + offsetY : startPos.y + offsetY;
        float lh = Vector3::Distance(startPosXZ, targetPosXZ);
        float size = std::fabs(speed);
        if (size == 0.0f || lh == 0.0f || ts == 0.0f)
            return ArcSnap(targetPos);
        Vector3 h = (targetPosXZ - startPosXZ).get_normalized();
        float duration = lh / size;
        float riseDistance = peakY - startPos.y;
        float dropDistance = peakY - targetPos.y;
        // Rise and drop together last (sqrt(2 * rise) + sqrt(2 * drop)) / sqrt(a); setting that to
        // the duration gives sqrt(a), the root. For 4 level units at speed 1 and offsetY 1 it is
        // about 0.707, so the acceleration is 0.5 and the launch speed 1.
        float root = (std::sqrt(2.0f * riseDistance) + std::sqrt(2.0f * dropDistance)) / duration;
        float baseAcceleration = root * root;
        float speedY = std::sqrt(2.0f * riseDistance * baseAcceleration * ts * ts);
        return ArcPlan{false, targetPos, h, lh, h * size, size, baseAcceleration, speedY};
    });
}

Coro ParabolaToTask::moveFlow(Ref<GameObject> owner, float accelerationY, float speed, Vector3 targetPos,
                              Vector3 fixSpeedDirection, bool rotateObject)
{
    return ArcFlow(Ref<ParabolaToTask>(this), owner, rotateObject,
                   [accelerationY, speed, targetPos, fixSpeedDirection](Vector3 startPos, float ts) {
                       // The offset is measured at the first step, but the landing point stays the
                       // given one.
                       return ArcByAcceleration(targetPos - startPos, targetPos, speed, accelerationY, fixSpeedDirection, ts);
                   });
}

// ---- jump

void JumpTask::ctor(Ref<GameObject> targetObject, Vector3 targetPos, float speed, float gravity)
{
    Task::ctor(Host(nullptr));
    // mainFlow takes no arguments and reads these fields, so they are set before it is created.
    m_targetObject = targetObject;
    m_targetPos = targetPos;
    m_speed = speed;
    m_gravity = gravity;
    m_coroutine = mainFlow();
}

Coro JumpTask::mainFlow()
{
    Vector3 originPos = PositionOf(m_targetObject);
    Vector3 offset = m_targetPos - originPos;
    const Ref<VantaEngine::WaitForFixedUpdate> step = FixedStep();
    float size = std::fabs(m_speed);
    if (size == 0.0f)
    {
        Place(m_targetObject, m_targetPos);
        co_yield step;
        co_return;
    }
    // The time comes from the whole line, height included, while the arcs count the horizontal
    // offset alone.
    float duration = offset.get_magnitude() / size;
    float speedX = duration > 0.0f ? offset.x / duration : 0.0f;
    float speedZ = duration > 0.0f ? offset.z / duration : 0.0f;
    // For 4 level units at speed 2 under gravity 2 the jump lasts 2 s, startSpeedY is 2 and the
    // height after 1 s is 2 - 1 = 1. A start already on the target has duration 0, which the
    // checks keep out of the divisions.
    float startSpeedY = duration > 0.0f ? (offset.y + m_gravity * duration * duration * 0.5f) / duration : 0.0f;
    float timeElapse = 0.0f;
    // The body runs at least once, so a jump of zero duration is still placed on the target and
    // waits one step.
    do
    {
        timeElapse += Time::get_deltaTime();
        if (timeElapse < duration)
        {
            float t = timeElapse;
            float offsetY = startSpeedY * t - 0.5f * m_gravity * t * t;
            // Each position is worked out from originPos and the elapsed time, so step errors do
            // not add up and a move of the object from elsewhere is overwritten.
            Place(m_targetObject, originPos + Vector3(speedX * t, offsetY, speedZ * t));
        }
        else
            Place(m_targetObject, m_targetPos);
        co_yield step;
    } while (timeElapse < duration);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::LinearMoveByTask, "", "LinearMoveByTask")
{
    using T = game::LinearMoveByTask;
    c.Field("m_speed", &T::m_speed, Private);
}

OBJRT_REGISTER(game::LinearMoveToTask, "", "LinearMoveToTask")
{
    using T = game::LinearMoveToTask;
    c.Field("m_speed", &T::m_speed, Private);
}

OBJRT_REGISTER(game::ParabolaByTask, "", "ParabolaByTask")
{
    using T = game::ParabolaByTask;
    c.Field("m_linearSpeed", &T::m_linearSpeed, Private);
    c.Field("m_accelerationY", &T::m_accelerationY, Private);
    c.Field("m_speedY", &T::m_speedY, Private);
    c.Field("m_baseAccelerationY", &T::m_baseAccelerationY, Private);
}

OBJRT_REGISTER(game::ParabolaToTask, "", "ParabolaToTask")
{
    using T = game::ParabolaToTask;
    c.Field("m_linearSpeed", &T::m_linearSpeed, Private);
    c.Field("m_accelerationY", &T::m_accelerationY, Private);
    c.Field("m_speedY", &T::m_speedY, Private);
    c.Field("m_baseAccelerationY", &T::m_baseAccelerationY, Private);
}

// These fields hold the jump's arguments, whereas the fields of the other tasks hold values their
// flows write.
OBJRT_REGISTER(game::JumpTask, "", "JumpTask")
{
    using T = game::JumpTask;
    c.Field("m_speed", &T::m_speed, Private);
    c.Field("m_gravity", &T::m_gravity, Private);
    c.Field("m_targetObject", &T::m_targetObject, Private);
    c.Field("m_targetPos", &T::m_targetPos, Private);
}
