#pragma once
// The combat state of the tutorial's first battle.
#include "game/battle/tasks/StateTask.h"

namespace game
{
class TutorialBossFightFlowStateTask : public StateTask
{
    OBJRT_CLASS(TutorialBossFightFlowStateTask, StateTask)

public:
    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager) { StateTask::ctor(battleManager); }
};
}
