#include "game/battle/tasks/EffectTask.h"

#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MorvaUtility.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

void EffectTask::ctor()
{
    m_effectOffsetRange = objrt::New<FloatRange>(-1.0f, 1.0f);
    LinkListTask::ctor(UlviBase::Service::Get<BattleService>());
}

void EffectTask::ctor(Ref<GameObject> owner, Ref<GameObject> effectPrefab, Vector3 position, bool isRandomPos)
{
    ctor();
    addTask(onEnterFlow(owner, effectPrefab, position, isRandomPos, false));
}

Coro EffectTask::onEnterFlow(Ref<GameObject>, Ref<GameObject>, Vector3, bool, bool)
{
    co_return;
}

void BackgroundEffectTask::ctor(Ref<GameObject>, Ref<Targets>, Ref<GameObject>)
{
    EffectTask::ctor();
}

void BackgroundEffectTask::ctor(Ref<GameObject>, Ref<GameObject>, Ref<GameObject>)
{
    EffectTask::ctor();
}

Coro BackgroundEffectTask::onEnterFlow(Ref<GameObject>, Ref<GameObject>, Ref<GameObject>, bool)
{
    co_return;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::EffectTask, "", "EffectTask")
{
    using T = game::EffectTask;
    c.Field("m_effectOffsetRange", &T::m_effectOffsetRange, Private);
}

OBJRT_REGISTER(game::BackgroundEffectTask, "", "BackgroundEffectTask") {}
