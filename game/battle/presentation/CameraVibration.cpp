/*
 * Shakes its object by tweening it through a list of offsets from a stored origin, one shake after
 * another. startVibration queues findNextShakeFlow on the main task; that flow wraps shakeFlow in
 * tasks and waits for each before the next. A single vibration appends the same shakes to a task
 * of its own. Both kinds share the origin, the list in use and two flags: m_shaking holds the wait
 * for a tween, and m_stopShake cuts that wait short and sends the loop to its finish shakes.
 */
#include "game/battle/presentation/CameraVibration.h"

#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/battle/tasks/TaskPool.h"
#include "objrt/text.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using UlviBase::Task;
using System::String;
using VantaEngine::Vector3;

namespace
{
Ref<VantaEngine::WaitForFixedUpdate> FixedStep() { return objrt::New<VantaEngine::WaitForFixedUpdate>(); }

// A missing list counts as empty, so the callers need no null check of their own.
int32_t CountOf(const Ref<CameraVibration::ShakeList>& list) { return list ? list->get_Count() : 0; }
}

void CameraVibration::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_finishShakeCount = 2;
    using E = HashTween::EaseType;
    struct Row
    {
        float x, y, duration;
        E ease;
    };
    // With two finish shakes, entries 0 to 5 form the loop, their durations adding up to 0.2 a
    // round, and entries 6 and 7 the finish. The last offset is zero, which brings the view back
    // to its origin; a changed list has to keep that.
    static const Row kDefault[] = {
        {0.0f, 0.2f, 0.04f, E::linear},        {0.06f, -0.15f, 0.04f, E::linear},
        {0.03f, 0.05f, 0.05f, E::linear},      {-0.05f, -0.03f, 0.03f, E::linear},
        {-0.05f, -0.04f, 0.02f, E::linear},    {0.0f, -0.05f, 0.02f, E::linear},
        {0.0f, 0.01f, 0.02f, E::easeOutCubic}, {0.0f, 0.0f, 0.02f, E::easeOutCubic},
    };
    m_shakeList = objrt::New<ShakeList>();
    for (const Row& row : kDefault)
        m_shakeList->Add(objrt::New<SingleShake>(Vector3(row.x, row.y, 0.0f), row.duration, row.ease));
    m_tmpShakeList = m_shakeList;
}

// Without a battle manager or a pool on it the task stays unregistered. It runs all the same,
// because the callers in this class start it first.
void CameraVibration::RegisterWithBattlePool(const Ref<Task>& task)
{
    Ref<VantaEngine::GameObject> manager = UlviBase::Service::Get<BattleService>()->get_battleManager();
    if (Ref<TaskPool> pool = manager ? manager->GetComponent<TaskPool>() : nullptr)
        pool->addTask(task);
}

Ref<Task> CameraVibration::generateSingleVibrationTask()
{
    m_tmpShakeList = m_shakeList;
    Ref<UlviBase::LinkListTask> task =
        objrt::New<UlviBase::LinkListTask>(Task::Host(UlviBase::Service::Get<BattleService>()));
    // The flow receives the task it runs in, so that it can append the shakes behind itself. The
    // list's length and the origin are therefore read when play begins, not when the task is made.
    task->addTask(Task::Enumerator(singleVibrationFlow(task)));
    return task;
}

Coro CameraVibration::singleVibrationFlow(Ref<UlviBase::LinkListTask> task)
{
    // Taking the origin from a container already displaced by another shake would
    // leave the view off its place after both: a shake under way keeps its origin.
    if (m_singleCount == 0 && !get_isRunning())
        m_originPos = get_transform()->get_position();
    // Raised before the shakes are queued and lowered by the flow queued behind them, so the count
    // covers the whole play.
    ++m_singleCount;
    const int32_t count = CountOf(m_tmpShakeList);
    for (int32_t i = 0; i < count; ++i)
        task->addTask(Task::Enumerator(shakeFlow(i, 1.0f)));
    task->addTask(Task::Enumerator(endSingleVibrationFlow()));
    co_return;
}

Coro CameraVibration::endSingleVibrationFlow()
{
    if (m_singleCount > 0)
        --m_singleCount;
    co_return;
}

Coro CameraVibration::startVibrationFlow(float scale)
{
    startVibration(scale, m_shakeList);
    co_yield nullptr;
}

Coro CameraVibration::startVibrationFlow(float scale, Ref<ShakeList> shakeList)
{
    startVibration(scale, shakeList);
    co_yield nullptr;
}

void CameraVibration::startVibration(float scale, Ref<ShakeList> shakeList)
{
    // The list in use changes even when the request is refused below.
    m_tmpShakeList = shakeList;
    // The running flow keeps the scale and origin it began with; a second request cannot change
    // its strength.
    if (m_mainTask && m_mainTask->get_Running())
        return;
    // A list without a shake before its finish shakes has nothing to loop on.
    if (CountOf(m_tmpShakeList) <= m_finishShakeCount)
        return;
    if (!m_mainTask)
        m_mainTask = objrt::New<UlviBase::LinkListTask>(Task::Host(UlviBase::Service::Get<BattleService>()));
    if (m_singleCount == 0)
        m_originPos = get_transform()->get_position();
    m_mainTask->addTask(Task::Enumerator(findNextShakeFlow(scale)));
    m_mainTask->Start();
    RegisterWithBattlePool(m_mainTask);
}

Ref<Task> CameraVibration::ShakeTask(int32_t index, float scale)
{
    return objrt::New<ITweenTask>(Task::Host(this), get_gameObject(), Task::Enumerator(shakeFlow(index, scale)),
                                  Ref<AnimationPlayer>());
}

// Runs until a stop is asked for. The finish shakes are awaited inside this flow, so the main task
// counts as running until the container has settled.
Coro CameraVibration::findNextShakeFlow(float scale)
{
    int32_t index = -1;
    for (;;)
    {
        // Read again on each round, since startVibration can swap the list while this flow waits.
        const int32_t count = CountOf(m_tmpShakeList);
        if (m_stopShake)
        {
            // Cleared before the finish shakes start: shakeFlow watches the same flag and would
            // cut them off at once.
            m_stopShake = false;
            Ref<UlviBase::SeriesTasks> finish = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
            // For eight shakes this plays 6 and 7. A list of one gives -1 and 0, and the negative
            // index is skipped.
            for (int32_t i = count - m_finishShakeCount; i < count; ++i)
                if (i >= 0)
                    finish->addTask(ShakeTask(i, scale));
            finish->Start();
            RegisterWithBattlePool(finish);
            co_yield finish->get_UntilDone();
            co_return;
        }
        const int32_t loopCount = count - m_finishShakeCount;
        if (loopCount <= 0)
        {
            // The list in use was replaced by one without loop shakes: nothing to
            // play until a stop or a longer list.
            co_yield FixedStep();
            continue;
        }
        // Starting from -1, the first shake is 0. With six loop shakes, 5 wraps to 0; if a list
        // with three loop shakes has come in meanwhile, (5 + 1) % 3 is again in range.
        index = (index + 1) % loopCount;
        Ref<Task> shake = ShakeTask(index, scale);
        shake->Start();
        RegisterWithBattlePool(shake);
        co_yield shake->get_UntilDone();
    }
}

Coro CameraVibration::shakeFlow(int32_t index, float scale)
{
    // A shake chosen from a longer list that has since been replaced is skipped.
    if (index < 0 || index >= CountOf(m_tmpShakeList))
        co_return;
    Ref<SingleShake> shake = m_tmpShakeList->get_Item(index);
    if (!shake)
        co_return;
    // Measured from the origin, not from the present place, so offsets do not add up from shake to
    // shake. Scale stretches the distance but not the time: at scale 2, (0.06, -0.15) becomes
    // (0.12, -0.3) and still takes 0.04.
    const Vector3 target = m_originPos + shake->m_position * scale;
    // The tween's name is what the stop below looks for, and the completion name must match the
    // method registered for this class.
    HashTween::MoveTo(get_gameObject(),
                      HashTween::HashOf("position", target, "time", shake->m_duration, "easetype", shake->m_easeType,
                                        "name", String::NewUtf8("shakeTween"), "oncomplete", String::NewUtf8("onShakeComplete")));
    m_shaking = true;
    for (;;)
    {
        // Tested before the stop, so a shake that has just completed ends normally and leaves the
        // flag for findNextShakeFlow.
        if (!m_shaking)
            co_return;
        if (m_stopShake)
        {
            // The container stays where the broken-off tween left it, and the finish shakes move
            // it on from there. m_stopShake is left set because findNextShakeFlow still has to see
            // it.
            HashTween::StopByName(get_gameObject(), String::NewUtf8("shakeTween"));
            m_shaking = false;
            co_return;
        }
        co_yield FixedStep();
    }
}

Coro CameraVibration::stopVibrationFlow()
{
    // Nothing was ever started: nothing to stop, and no stop left pending.
    if (!m_mainTask)
        co_return;
    m_stopShake = true;
    while (m_mainTask->get_Running())
        co_yield FixedStep();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SingleShake, "", "SingleShake")
{
    using T = game::SingleShake;
    c.Serializable();
    c.Field("m_position", &T::m_position, Public);
    c.Field("m_duration", &T::m_duration, Public);
    c.Field("m_easeType", &T::m_easeType, Public);
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(VantaEngine::Vector3, float, game::HashTween::EaseType)>(&T::ctor);
    c.Property("position", &T::get_position, nullptr, Public);
    c.Property("duration", &T::get_duration, nullptr, Public);
    c.Property("easeType", &T::get_easeType, nullptr, Public);
}

OBJRT_REGISTER(game::CameraVibration, "", "CameraVibration")
{
    using T = game::CameraVibration;
    // Built by the constructor, not read from a scene.
    c.Field("m_finishShakeCount", &T::m_finishShakeCount, Private | NotSerialized);
    c.Field("m_shakeList", &T::m_shakeList, Private | NotSerialized);
    c.Field("m_originPos", &T::m_originPos, Private | NotSerialized);
    c.Field("m_shaking", &T::m_shaking, Private | NotSerialized);
    c.Field("m_stopShake", &T::m_stopShake, Private | NotSerialized);
    c.Field("m_mainTask", &T::m_mainTask, Private | NotSerialized);
    c.Field("m_tmpShakeList", &T::m_tmpShakeList, Private | NotSerialized);
    c.Field("m_singleCount", &T::m_singleCount, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("generateSingleVibrationTask", &T::generateSingleVibrationTask, Public);
    c.Method<objrt::Coro(float)>("startVibrationFlow", &T::startVibrationFlow, Public);
    c.Method<objrt::Coro(float, objrt::Ref<T::ShakeList>)>("startVibrationFlow", &T::startVibrationFlow, Public);
    c.Method("stopVibrationFlow", &T::stopVibrationFlow, Public);
    // The tween calls this by its registered name; a rename here without one in shakeFlow would
    // leave m_shaking set and the shake waiting.
    c.Method("onShakeComplete", &T::onShakeComplete, Public);
    c.Method("startVibration", &T::startVibration, Private);
    c.Method("endVibration", &T::endVibration, Private);
    c.Method("singleVibrationFlow", &T::singleVibrationFlow, Private);
    c.Method("endSingleVibrationFlow", &T::endSingleVibrationFlow, Private);
    c.Method("findNextShakeFlow", &T::findNextShakeFlow, Private);
    c.Method("shakeFlow", &T::shakeFlow, Private);
}
