#pragma once
// The flow state that fights one wave of a quest battle; pause and speed reach
// every unit that still exists.
#include "game/battle/tasks/StateTask.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class PVECombatFlowStateTask : public StateTask
{
    OBJRT_CLASS(PVECombatFlowStateTask, StateTask)

public:
    objrt::Ref<PlayerActionTask> m_playerActionTask;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>> m_comboUnitList;
    objrt::Bool m_proceedToNext;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager);
    objrt::Coro onEnterFlow();

    void Pause() override;
    void UnPause() override;
    void setSpeed(float targetSpeed) override;
};
}
