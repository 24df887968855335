#pragma once
// A word shown over a battle unit (a dodge): a pooled text object turned to the
// battle camera runs its own animation as a task, then goes back to the pool.
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"

namespace game
{
// Single bits, so that types can be combined.
enum class JumpingTextType : int32_t
{
    NONE = 0,
    CRITICAL = 1,
    ABSORB = 2,
    STUN = 4,
    SILENCE = 8,
    SHIELDBREAK = 16,
    DODGE = 32,
};

class JumpingTextTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(JumpingTextTask, UlviBase::LinkListTask)

public:
    objrt::Ref<VantaEngine::GameObject> m_target;
    JumpingTextType m_type;

    // A list on the battle service with the placing step appended; not started.
    void ctor(objrt::Ref<VantaEngine::GameObject> target, JumpingTextType type);
    objrt::Coro onEnterFlow();
};
}
