#pragma once
// A unit's heroic rush as a queued action: its skill played from the unit's
// authored sequence.
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"

namespace game
{
class TriggeredSkillTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(TriggeredSkillTask, UlviBase::LinkListTask)

public:
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<VantaEngine::GameObject> m_actionUnit;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> actionUnit);
};
}
