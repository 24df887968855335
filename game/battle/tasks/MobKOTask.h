#pragma once
// The knock-out of an enemy, queued on the unit's hit reaction when its last
// hit takes its last HP; hosted by the battle controller.
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"

namespace game
{
class MobKOTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(MobKOTask, UlviBase::LinkListTask)

public:
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<VantaEngine::GameObject> m_koUnit;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> koUnit);
};
}
