#include "game/battle/tasks/JumpingTextTask.h"

#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;

void JumpingTextTask::ctor(Ref<VantaEngine::GameObject> target, JumpingTextType type)
{
    LinkListTask::ctor(UlviBase::Service::Get<BattleService>());
    m_target = target;
    m_type = type;
    addTask(onEnterFlow());
}

Coro JumpingTextTask::onEnterFlow()
{
    co_return;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::JumpingTextType, "", "JumpingTextType")
{
    c.Enum({{"NONE", 0}, {"CRITICAL", 1}, {"ABSORB", 2}, {"STUN", 4}, {"SILENCE", 8}, {"SHIELDBREAK", 16}, {"DODGE", 32}});
}

OBJRT_REGISTER(game::JumpingTextTask, "", "JumpingTextTask")
{
    using T = game::JumpingTextTask;
    c.Field("m_target", &T::m_target, Private);
    c.Field("m_type", &T::m_type, Private);
}
