#pragma once
// A task that waits a number of seconds of frame time, or a number of frames:
// the spacer between the steps of skills, attacks and number animations.
#include "game/base/Task.h"

namespace game
{
class DelayTask : public UlviBase::Task
{
    OBJRT_CLASS(DelayTask, UlviBase::Task)

public:
    void ctor(Host host, float delayInSecond);
    void ctor(float delayInSecond) { ctor(Host(nullptr), delayInSecond); }
    void ctor(int32_t frameCount);

    // Starts a seconds delay on the task manager and returns its handle to yield on.
    static objrt::Ref<VantaEngine::Coroutine> delayForSecond(float delay);

    static objrt::Coro delayFlow(float delayInSecond);
    static objrt::Coro delayFlow(int32_t frameCount);
};
}
