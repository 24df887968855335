#pragma once
// A number shown over a battle unit (damage, healing, mana, reflected damage):
// a pooled number object turned to the battle camera runs its own animation as
// a task, then goes back to the pool.
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"

namespace game
{
enum class JumpingNumType : int32_t
{
    DAMAGE = 0,
    RECOVER_HP = 1,
    RECOVER_MP = 2,
    MP_BURN = 3,
    REFLECT = 4,
    CRITICAL_DAMAGE = 5,
};

class JumpingNumberTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(JumpingNumberTask, UlviBase::LinkListTask)

public:
    objrt::Ref<VantaEngine::GameObject> m_target;
    int32_t m_value;
    JumpingNumType m_numType;

    // A list on the battle service with the placing step appended; not started.
    void ctor(objrt::Ref<VantaEngine::GameObject> target, JumpingNumType type, int32_t value);
    objrt::Coro onEnterFlow();
};
}
