#pragma once
// A skill ready for battle: a unit's skill definition turned into an ordered
// list of process objects, one per process record, and the tasks of the
// processes that act before and after the damage of an attack.
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/data/skills/SkillProcess.h"

namespace game
{
class NewSkill : public System::Object
{
    OBJRT_CLASS(NewSkill, System::Object)

public:
    using Processes = System::Collections::Generic::List<objrt::Ref<SkillProcess>>;

    objrt::Ref<SkillData> m_skillData;
    objrt::Ref<Processes> m_processList;

    void ctor(objrt::Ref<SkillData> data, Skill_Type type);
    // A skill of one hand-made process, without a definition.
    void ctor(objrt::Ref<SkillProcess> process);

    objrt::Ref<Processes> get_processList() { return m_processList; }
    void set_processList(objrt::Ref<Processes> value) { m_processList = value; }
    int32_t get_id();
    objrt::Ref<UnitBaseAttribute> get_baseMP();

    // One process per record of the definition, of the class its type names; a
    // status process strikes one target or several as the skill's first damage
    // process does.
    static objrt::Ref<Processes> createSkillProcess(objrt::Ref<SkillData> data, Skill_Type type);
    // The tasks of the processes acting before (after) the damage, side by side;
    // none when no process of that point makes a task.
    objrt::Ref<UlviBase::ParallelTasks> generatePreDamageSkillTask(objrt::Ref<VantaEngine::GameObject> owner);
    objrt::Ref<UlviBase::ParallelTasks> generatePostDamageSkillTask(objrt::Ref<VantaEngine::GameObject> owner);

private:
    objrt::Ref<UlviBase::ParallelTasks> CastPointTask(const objrt::Ref<VantaEngine::GameObject>& owner,
                                                      SkillCastPoint point);
};
}
