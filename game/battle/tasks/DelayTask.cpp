/*
 * Waits by yielding once per frame until the summed frame time reaches the delay, or the frame
 * count is used up.
 */
#include "game/battle/tasks/DelayTask.h"

#include "api/services/Time.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;

void DelayTask::ctor(Host host, float delayInSecond)
{
    Task::ctor(host);
    m_coroutine = delayFlow(delayInSecond);
}

void DelayTask::ctor(int32_t frameCount)
{
    Task::ctor(Host(nullptr));
    m_coroutine = delayFlow(frameCount);
}

Ref<VantaEngine::Coroutine> DelayTask::delayForSecond(float delay)
{
    Ref<DelayTask> task = objrt::New<DelayTask>(delay);
    task->Start();
    return task->get_UntilDone();
}

Coro DelayTask::delayFlow(float delayInSecond)
{
    float time = 0.0f;
    while (time < delayInSecond)
    {
        // The frame's time counts before the yield: with 0.25 s frames a 0.5 s delay yields twice,
        // and a delay of zero or less not at all.
        time += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

Coro DelayTask::delayFlow(int32_t frameCount)
{
    for (int32_t i = 0; i < frameCount; ++i)
        co_yield nullptr;
}
}

using namespace objrt::attrs;
OBJRT_REGISTER(game::DelayTask, "", "DelayTask") {}
