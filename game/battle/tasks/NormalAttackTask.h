#pragma once
// A unit's action on its turn and the plain attack built on it: the attacker is
// checked, its target chosen and every hit decided before anything plays; then
// it moves in, strikes (melee) or fires (caster) and walks back on its own task.
// The builders of the strike and of a skill's default damage step live here too.
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"

namespace game
{
class OneAttack;
class DamageProcess;

class UnitActionTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(UnitActionTask, UlviBase::LinkListTask)

public:
    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<VantaEngine::GameObject> m_actionUnit;
    objrt::Bool m_getFirst;

    // Hosted by the acting unit's control.
    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> actionUnit);
    bool get_getFirst() { return m_getFirst; }
};

class NormalAttackTask : public UnitActionTask
{
    OBJRT_CLASS(NormalAttackTask, UnitActionTask)

public:
    objrt::Ref<VantaEngine::GameObject> m_target;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> actionUnit);
    objrt::Ref<VantaEngine::GameObject> get_target() { return m_target; }
    virtual objrt::Coro onEnterFlow();
};

// The swing and, a quarter of a second into it, the hits.
class NormalMeleeTask : public UlviBase::ParallelTasks
{
    OBJRT_CLASS(NormalMeleeTask, UlviBase::ParallelTasks)

public:
    void ctor(objrt::Ref<OneAttack> attack);
};

// The cast and the normal projectile released its offset before the cast ends;
// the hits land when it arrives.
class NormalRangeTask : public UlviBase::ParallelTasks
{
    OBJRT_CLASS(NormalRangeTask, UlviBase::ParallelTasks)

public:
    void ctor(objrt::Ref<OneAttack> attack);
};

// A skill's damage step for a unit that reaches its targets.
class DefaultMeleeSkillTask : public UlviBase::ParallelTasks
{
    OBJRT_CLASS(DefaultMeleeSkillTask, UlviBase::ParallelTasks)

public:
    void ctor(objrt::Ref<VantaEngine::GameObject> attacker, objrt::Ref<DamageProcess> process);
};

// A skill's damage step for a caster: its heroic or normal projectile, the
// camera following it when asked.
class DefaultRangeSkillTask : public UlviBase::ParallelTasks
{
    OBJRT_CLASS(DefaultRangeSkillTask, UlviBase::ParallelTasks)

public:
    void ctor(objrt::Ref<VantaEngine::GameObject> attacker, objrt::Ref<DamageProcess> process, bool isTriggerSkill,
              bool cameraFollow, float zoomDistance);
};
}
