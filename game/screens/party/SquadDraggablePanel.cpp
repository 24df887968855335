/*
 * Moves a squad panel by stored or queued offsets. CalculateConstrain records the offset that
 * brings an object to the centre, and RestrictWithinBounds later applies it, either through a
 * spring or at once. Timed moves take a separate path: MoveRelativeOverTime queues a task and
 * starts a coroutine that takes tasks off the queue and waits for each one it starts.
 */
#include "game/screens/party/SquadDraggablePanel.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UIPanel.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

void SquadDraggablePanel::ctor()
{
    MXDraggablePanel::ctor();
    m_moveRelativeTaskQue = objrt::New<TaskQueue>();
}

bool SquadDraggablePanel::RestrictWithinBounds(bool instant)
{
    const float length = m_constraint.get_magnitude();
    // A tiny offset such as 0.0005 is reported as nothing to do. An exact zero passes this test
    // and goes on, so the instant path still stops momentum and scrolling.
    if (length > 0.0f && length <= kMinOffset)
        return false;
    if (!instant && dragEffect == DragEffect::MomentumAndSpring)
    {
        Ref<VE::GameObject> target = VE::Object::op_Implicit(m_Panel) ? m_Panel->get_gameObject() : get_gameObject();
        SpringPanel::Begin(target, m_constraint, 20.0f);
        return true;
    }
    MoveRelative(m_constraint);
    // Leftover momentum or scroll would carry the content away from the position just applied.
    m_Momentum = VE::Vector3(0, 0, 0);
    m_Scroll = 0.0f;
    return true;
}

void SquadDraggablePanel::CalculateConstrain(Ref<VE::GameObject> selectedObj)
{
    if (VE::Object::op_Implicit(selectedObj))
        CalculateConstrain(selectedObj->get_transform()->get_localPosition().x);
}

// The sign flips because the content moves opposite to the object's place: an object at x 830
// needs the content shifted by -830. The object overload leaves the previous offset in place when
// its argument is null or destroyed.
void SquadDraggablePanel::CalculateConstrain(float selectedObjPos)
{
    m_constraint = VE::Vector3(-selectedObjPos, 0, 0);
}

void SquadDraggablePanel::MoveRelativeOverTime(Vector3 relative, float travelTime)
{
    // The task is queued without being started; processMoveRelativeQue starts it after taking it
    // off the queue.
    m_moveRelativeTaskQue->Enqueue(
        UlviBase::Task::Create(this, MoveRelativeOverTimeCoroutine(relative, travelTime), false));
    StartCoroutine(processMoveRelativeQue());
}

objrt::Coro SquadDraggablePanel::processMoveRelativeQue()
{
    while (m_moveRelativeTaskQue->get_Count() > 0)
    {
        Ref<UlviBase::Task> task = m_moveRelativeTaskQue->Dequeue();
        task->Start();
        co_yield task->get_UntilDone();
    }
}

objrt::Coro SquadDraggablePanel::MoveRelativeOverTimeCoroutine(Vector3 relative, float travelTime)
{
    // The floor keeps the division below away from zero and short times from becoming a single
    // jump.
    if (travelTime < kMinTravelTime)
        travelTime = kMinTravelTime;
    float t = 0.0f;
    Vector3 remaining = relative;
    // Each frame moves by the share t of what is left, not of the whole distance. For 90 units
    // with t at 1/3, 2/3 and 1, the steps are 30, 40 and 20. The loop tests at the end, so at
    // least one step is made, and z is left out of the movement.
    do
    {
        t += VE::Time::get_deltaTime() / travelTime;
        const Vector3 step(t * remaining.x, t * remaining.y, 0.0f);
        MoveRelative(step);
        remaining = remaining - step;
        co_yield nullptr;
    } while (t < 1.0f);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SquadDraggablePanel, "", "SquadDraggablePanel")
{
    using T = game::SquadDraggablePanel;
    c.Field("m_constraint", &T::m_constraint, Private | NotSerialized);
    c.Field("m_moveRelativeTaskQue", &T::m_moveRelativeTaskQue, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("RestrictWithinBounds", &T::RestrictWithinBounds, Public);
    c.Method<void(objrt::Ref<VantaEngine::GameObject>)>("CalculateConstrain", &T::CalculateConstrain, Public);
    c.Method<void(float)>("CalculateConstrain", &T::CalculateConstrain, Public);
    c.Method("MoveRelativeOverTime", &T::MoveRelativeOverTime, Public);
    c.Method("processMoveRelativeQue", &T::processMoveRelativeQue, Private);
    c.Method("MoveRelativeOverTimeCoroutine", &T::MoveRelativeOverTimeCoroutine, Private);
}
