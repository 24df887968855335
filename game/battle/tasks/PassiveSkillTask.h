#pragma once
// A unit's action that casts skills chosen by its AI rules, in its turn or
// inserted outside the turn order (wave-start skills, answers to events). It
// checks that the unit may act, tells the battle and the AI rules of the cast,
// and plays the skills: through the unit's authored sequence for the skill when
// it has one, else the cast animation and aura, the processes before the damage,
// one attack per damaging process, the processes after it, and the move back.
// An inserted action skips the turn's bookkeeping (action index, start-of-turn
// statuses, action end).
#include "api/GameObject.h"
#include "game/battle/tasks/NormalAttackTask.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class NewSkill;
class SkillProcess;
class UnitAI;

class PassiveSkillTask : public UnitActionTask
{
    OBJRT_CLASS(PassiveSkillTask, UnitActionTask)

public:
    using Processes = System::Collections::Generic::List<objrt::Ref<SkillProcess>>;
    using Rules = System::Collections::Generic::List<objrt::Ref<UnitAI>>;
    using Skills = System::Collections::Generic::List<objrt::Ref<NewSkill>>;

    objrt::Ref<Processes> m_processList;
    objrt::Ref<Rules> m_aiList;
    objrt::Ref<Skills> m_skillList;
    objrt::Ref<UlviBase::Task> m_koTask;
    int32_t m_skillIndex;
    objrt::Bool m_isInsert;

    // A skill of the unit's turn.
    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> actionUnit,
              objrt::Ref<NewSkill> skill, objrt::Ref<Rules> aiList, int32_t skillIndex);
    // Skills inserted outside the turn order.
    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> actionUnit,
              objrt::Ref<Skills> skills, objrt::Ref<Rules> aiList, objrt::Ref<UlviBase::Task> koTask);

    // Some process deals damage / revives.
    bool get_hasDmgProcess();
    bool get_hasReviveProcess();
    void set_koTask(objrt::Ref<UlviBase::Task> value) { m_koTask = value; }
    void resetAIConditions();
    objrt::Coro onEnterFlow();
    objrt::Coro defaultFlow();
    objrt::Coro castSkillAnimationFlow();
};
}
