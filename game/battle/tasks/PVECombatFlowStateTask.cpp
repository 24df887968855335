#include "game/battle/tasks/PVECombatFlowStateTask.h"

#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using VantaEngine::GameObject;

namespace
{
// The units of the battle whose objects still exist.
template <class F> void ForEachUnit(const Ref<BattleUnitHandler>& handler, F apply)
{
    if (!handler)
        return;
    for (Ref<GameObject> unit : *handler->get_allUnitsList())
        if (VantaEngine::Object::op_Implicit(unit))
            if (Ref<BattleUnitControl> control = unit->GetComponent<BattleUnitControl>())
                apply(control);
}
}

void PVECombatFlowStateTask::ctor(Ref<GameObject> battleManager)
{
    StateTask::ctor(battleManager);
    m_proceedToNext = false;
    addTask(Task::Enumerator(onEnterFlow()));
}

// The wave's preparation and action loop come with the quest battle's flow.
Coro PVECombatFlowStateTask::onEnterFlow()
{
    D::Warn(System::String::NewUtf8("[INFO]ComBatFlowStateTask->onEnterFlow: on enter task"), false);
    co_yield nullptr;
}

void PVECombatFlowStateTask::Pause()
{
    StateTask::Pause();
    ForEachUnit(m_unitHandler, [](const Ref<BattleUnitControl>& control) { control->pause(); });
}

void PVECombatFlowStateTask::UnPause()
{
    StateTask::UnPause();
    ForEachUnit(m_unitHandler, [](const Ref<BattleUnitControl>& control) { control->unPause(); });
}

void PVECombatFlowStateTask::setSpeed(float targetSpeed)
{
    StateTask::setSpeed(targetSpeed);
    ForEachUnit(m_unitHandler, [targetSpeed](const Ref<BattleUnitControl>& control) { control->setSpeed(targetSpeed); });
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PVECombatFlowStateTask, "", "PVECombatFlowStateTask")
{
    using T = game::PVECombatFlowStateTask;
    c.Field("m_playerActionTask", &T::m_playerActionTask, Private);
    c.Field("m_comboUnitList", &T::m_comboUnitList, Private);
    c.Field("m_proceedToNext", &T::m_proceedToNext, Private);
    c.Ctor(&T::ctor);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
    c.Method("Pause", &T::Pause, Public | Virtual);
    c.Method("UnPause", &T::UnPause, Public | Virtual);
    c.Method("setSpeed", &T::setSpeed, Public | Virtual);
}
