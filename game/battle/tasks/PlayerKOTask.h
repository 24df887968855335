#pragma once
// The knock-out of a unit that is not an enemy, queued on the unit's hit reaction
// when its last hit takes its last HP; hosted by the battle controller. Every
// friend of the fallen unit may answer it; the fallen unit's own knock-out skill
// plays the death inside itself. The death tells the battle controller, gives the
// killers their MP and statuses (no kill is counted), removes the unit's statuses,
// plays the death animation and fires the unit's knock-out statuses, in that order.
//
// The self-explosion of a unit: the attack's damage, the explosion effect at the
// unit and a camera shake, together.
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"

namespace game
{
class DamageProcess;

class PlayerKOTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(PlayerKOTask, UlviBase::LinkListTask)

public:
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<VantaEngine::GameObject> m_koUnit;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> koUnit);
    // The death; its steps go to `parent` when given (the unit's own skill plays
    // them), else to this task.
    objrt::Coro onEnterFlow(objrt::Ref<UlviBase::LinkListTask> parent);
};

class SelfExplosionTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(SelfExplosionTask, UlviBase::LinkListTask)

public:
    objrt::Ref<VantaEngine::GameObject> m_owner;
    objrt::Ref<DamageProcess> m_process;

    void ctor(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<DamageProcess> damageProcess);
    objrt::Coro onEnterFlow();
};
}
