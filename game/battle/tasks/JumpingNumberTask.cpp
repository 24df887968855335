/*
 * Shows a number over a unit as a task list that grows while it runs. The constructor queues only
 * onEnterFlow; when that runs, it takes an instance from the pool, turns it to the battle camera,
 * and appends to the same list the number's own animation and then the instance's return. The
 * order matters, since an instance returned before its animation ended could be handed out while
 * still in use.
 */
#include "game/battle/tasks/JumpingNumberTask.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/JumpNumAnime.h"

#include <string>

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
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    Ref<NonLoopResourcePool> resourcePool = battle->get_resourcePool();
    // The offset is the unit's height, so on a unit 3 high the number starts at (0, 3, 0) relative
    // to it.
    const VantaEngine::Vector3 relativePos(0.0f, m_target->GetComponent<BattleUnitView>()->getSize().y, 0.0f);
    Ref<BattlePrefabPool> prefabs = battle->get_battlePrefabPool();
    Ref<VantaEngine::GameObject> prefab;
    switch (m_numType)
    {
    case JumpingNumType::DAMAGE:
    case JumpingNumType::MP_BURN:
    case JumpingNumType::REFLECT:
        prefab = prefabs->get_damageNumberPrefab();
        break;
    case JumpingNumType::RECOVER_HP:
    case JumpingNumType::RECOVER_MP:
        prefab = prefabs->get_recoverNumberPrefab();
        break;
    case JumpingNumType::CRITICAL_DAMAGE:
        prefab = prefabs->get_criticalNumberPrefab();
        break;
    }
    Ref<VantaEngine::GameObject> jumpNum = resourcePool->getResource(prefab);
    // A type outside the switch, such as 9, leaves prefab null and ends up here; nothing has been
    // appended yet, so the list ends.
    if (!jumpNum)
    {
        D::Error(System::String::NewUtf8("[ERROR]JumpingNumberTask->onEnterFlow: damage number prefab is null."), false);
        co_return;
    }
    jumpNum->GetComponent<alwaysFacingCamera>()->setCamera(
        resourcePool->get_gameObject()->GetComponent<CameraHandler>()->get_camera3D(), false);
    addTask(jumpNum->GetComponent<JumpNumAnime>()->generateTask(m_numType, 1.0f, m_value, m_target, relativePos));
    // The idle queue is keyed by the prefab's name, not by that of the instance, which carries a
    // (Clone) suffix; under another key the instance would not be found again for this prefab.
    addTask(resourcePool->enqueueIdleResourceFlow(jumpNum, prefab->get_name()));
    co_yield nullptr;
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
