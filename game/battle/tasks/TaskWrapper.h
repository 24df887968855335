#pragma once
// Small members of the task pool's family: a task that calls a list of actions
// with a wait after each (TaskWrapper, its entries TaskCoroutineWrapper), a task
// that pauses a unit's animation player with itself (TaskWithAnime) and an empty
// parallel-tasks component (DynamicParalledTasks).
#include "api/Behaviours.h"
#include "game/base/Task.h"
#include "game/plugins/UlviAction.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class AnimationPlayer;

class TaskCoroutineWrapper : public System::Object
{
    OBJRT_CLASS(TaskCoroutineWrapper, System::Object)

public:
    using Params = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    objrt::Ref<UlviAction> m_action;
    Params m_inputs;
    objrt::Bool m_usingFrames;
    int32_t m_waitFrames;
    float m_waitTime;

    // Waits the frames after the action.
    void ctor(int32_t waitFrame, objrt::Ref<UlviAction> action, Params param);
    // Waits the seconds of frame time after the action.
    void ctor(float waitTime, objrt::Ref<UlviAction> action, Params param);
};

class TaskWrapper : public UlviBase::Task
{
    OBJRT_CLASS(TaskWrapper, UlviBase::Task)

public:
    using Entries = System::Collections::Generic::List<objrt::Ref<TaskCoroutineWrapper>>;
    objrt::Ref<Entries> m_coroutineList;

    void ctor(Host rizi);
    void addCoroutine(int32_t waitFrames, objrt::Ref<UlviAction> action, TaskCoroutineWrapper::Params param);
    void addCoroutine(float waitTime, objrt::Ref<UlviAction> action, TaskCoroutineWrapper::Params param);
    void Start() override;
    objrt::Coro initCoroutines();
};

class TaskWithAnime : public UlviBase::Task
{
    OBJRT_CLASS(TaskWithAnime, UlviBase::Task)

public:
    objrt::Ref<AnimationPlayer> m_player;

    void ctor(Host riziClass, Enumerator coroutine, objrt::Ref<AnimationPlayer> player);
    void Pause() override;
    void UnPause() override;
};

class DynamicParalledTasks : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DynamicParalledTasks, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};
}
