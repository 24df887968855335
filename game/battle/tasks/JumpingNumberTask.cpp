#include "game/battle/tasks/JumpingNumberTask.h"

#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;

void JumpingNumberTask::ctor(Ref<VantaEngine::GameObject> target, JumpingNumType type, int32_t value)
{
    LinkListTask::ctor(UlviBase::Service::Get<BattleService>());
    m_target = target;
    m_numType = type;
    m_value = value;
    addTask(onEnterFlow());
}

Coro JumpingNumberTask::onEnterFlow()
{
    co_return;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::JumpingNumType, "", "JumpingNumType")
{
    c.Enum({{"DAMAGE", 0}, {"RECOVER_HP", 1}, {"RECOVER_MP", 2}, {"MP_BURN", 3}, {"REFLECT", 4}, {"CRITICAL_DAMAGE", 5}});
}

OBJRT_REGISTER(game::JumpingNumberTask, "", "JumpingNumberTask")
{
    using T = game::JumpingNumberTask;
    c.Field("m_target", &T::m_target, Private);
    c.Field("m_value", &T::m_value, Private);
    c.Field("m_numType", &T::m_numType, Private);
}
