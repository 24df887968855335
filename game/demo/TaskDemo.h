#pragma once
// The battle tasks' demo on the battle manager object: at start it makes its
// object the battle service's battle manager and parks in the unit's task pool
// a tree that moves the unit right in a straight line over a second, then back
// in an arc one unit high at 3.2 units a second; the pool is paused from 0.25 s
// to 1.25 s after the start. Logs "TaskDemo tree done" when the tree has ended.
// The demo runs at 60 frames a second.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "objrt/coro.h"

namespace game
{
class TaskDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TaskDemo, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t kFrameRate = 60;
    static constexpr float kPauseAt = 0.25f;
    static constexpr float kResumeAt = 1.25f;

    // The unit, with its task pool.
    objrt::Ref<VantaEngine::GameObject> unit;
    float m_elapsed;
    int32_t m_stage; // 0 running, 1 paused, 2 resumed

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void Update();
    objrt::Coro reportFlow(objrt::Ref<VantaEngine::Coroutine> untilDone);
};
}
