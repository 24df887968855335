/*
 * Provides two kinds of task built on the base task. One holds a list of actions and, when
 * started, turns it into a single coroutine that calls an action, waits its frames or seconds, and
 * moves on to the next. The other runs a coroutine given by its caller and passes pause and resume
 * on to an animation player. Actions are added before the start, and the base task then drives the
 * coroutine stored in it.
 */
#include "game/battle/tasks/TaskWrapper.h"

#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/battle/presentation/AnimationPlayer.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;

void TaskCoroutineWrapper::ctor(int32_t waitFrame, Ref<UlviAction> action, Params param)
{
    System::Object::ctor();
    m_action = action;
    m_inputs = param;
    // This flag decides which of the two wait fields is read later; the other one is not set here.
    m_usingFrames = true;
    m_waitFrames = waitFrame;
}

void TaskCoroutineWrapper::ctor(float waitTime, Ref<UlviAction> action, Params param)
{
    System::Object::ctor();
    m_action = action;
    m_inputs = param;
    m_usingFrames = false;
    m_waitTime = waitTime;
}

void TaskWrapper::ctor(Host rizi)
{
    Task::ctor(rizi);
    m_coroutineList = objrt::New<Entries>();
}

void TaskWrapper::addCoroutine(int32_t waitFrames, Ref<UlviAction> action, TaskCoroutineWrapper::Params param)
{
    // The type of the first argument picks the overload: 2 waits two frames, while 2.0f waits two
    // seconds.
    m_coroutineList->Add(objrt::New<TaskCoroutineWrapper>(waitFrames, action, param));
}

void TaskWrapper::addCoroutine(float waitTime, Ref<UlviAction> action, TaskCoroutineWrapper::Params param)
{
    m_coroutineList->Add(objrt::New<TaskCoroutineWrapper>(waitTime, action, param));
}

void TaskWrapper::Start()
{
    // The coroutine must be in place before the base start, which runs it. A new one is made for
    // each start, so the list is played from its first entry.
    m_coroutine = initCoroutines();
    Task::Start();
}

Coro TaskWrapper::initCoroutines()
{
    for (int32_t i = 0; i < m_coroutineList->get_Count(); ++i)
    {
        Ref<TaskCoroutineWrapper> entry = m_coroutineList->get_Item(i);
        // The action is called before its wait, so the first one runs without delay and the last
        // wait keeps the task running after its action.
        entry->m_action->Invoke(entry->m_inputs);
        if (entry->m_usingFrames)
        {
            // A count of 2 yields twice; 0 or less does not yield, so the next action follows in
            // the same frame.
            for (int32_t frameCnt = entry->m_waitFrames; frameCnt > 0; --frameCnt)
                co_yield nullptr;
        }
        else
        {
            // Each frame of the wait counts the delta of the frame it starts in, then waits.
            for (float time = entry->m_waitTime; time > 0.0f;)
            {
                // With a wait of 0.05 and frames of 0.02 the rest goes 0.03, 0.01, -0.01, so the
                // wait takes three frames and can overshoot by part of one.
                time -= VantaEngine::Time::get_deltaTime();
                co_yield nullptr;
            }
        }
    }
}

void TaskWithAnime::ctor(Host riziClass, Enumerator coroutine, Ref<AnimationPlayer> player)
{
    Task::ctor(riziClass);
    if (!coroutine)
        D::Error(System::String::NewUtf8("[TaskWithAnime] input coroutine can't be null"), false);
    m_coroutine = coroutine;
    m_player = player;
}

void TaskWithAnime::Pause()
{
    // The player is optional; with none, this pauses just the coroutine. Otherwise both stop
    // together, so the animation does not run ahead of the flow.
    if (m_player)
        m_player->pause();
    Task::Pause();
}

void TaskWithAnime::UnPause()
{
    if (m_player)
        m_player->unPause();
    Task::UnPause();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TaskCoroutineWrapper, "", "TaskCoroutineWrapper")
{
    using T = game::TaskCoroutineWrapper;
    c.Field("m_action", &T::m_action, Private);
    c.Field("m_inputs", &T::m_inputs, Private);
    c.Field("m_usingFrames", &T::m_usingFrames, Private);
    c.Field("m_waitFrames", &T::m_waitFrames, Private);
    c.Field("m_waitTime", &T::m_waitTime, Private);
}

OBJRT_REGISTER(game::TaskWrapper, "", "TaskWrapper")
{
    using T = game::TaskWrapper;
    c.Field("m_coroutineList", &T::m_coroutineList, Private);
}

OBJRT_REGISTER(game::TaskWithAnime, "", "TaskWithAnime")
{
    using T = game::TaskWithAnime;
    c.Field("m_player", &T::m_player, Private);
}

OBJRT_REGISTER(game::DynamicParalledTasks, "", "DynamicParalledTasks")
{
    c.Ctor(&game::DynamicParalledTasks::ctor);
}
