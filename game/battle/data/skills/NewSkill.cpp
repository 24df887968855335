/*
 * Builds the processes of a skill from its definition and later collects their tasks for the
 * moments around an attack's damage. Creation goes record by record, followed by a second pass in
 * which the first damage process decides how many targets the status processes strike. The
 * finished list is then walked once per cast point, with the damage records left out. A skill can
 * also wrap one ready process without a definition, and its id and MP cost then fall back to
 * defaults.
 */
#include "game/battle/data/skills/NewSkill.h"

#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/skills/BuffFxProcess.h"
#include "game/battle/data/skills/DamageModifierProcesses.h"
#include "game/battle/data/skills/DamageProcess.h"
#include "game/battle/data/skills/ShieldProcesses.h"
#include "game/battle/data/skills/StatusFxProcess.h"

namespace game
{
using objrt::Ref;

namespace
{
// Gives every process class the same return type, so that the switch below can return any of them.
// A class used here needs a constructor taking the record, the skill type and the level.
template <class P> Ref<SkillProcess> Make(const Ref<ProcessData>& record, Skill_Type type, int32_t level)
{
    return objrt::New<P>(record, type, level);
}

// A null record counts as NONE and, like a type without a case of its own, becomes a plain
// SkillProcess. The list therefore has one entry per record, in the records' order.
Ref<SkillProcess> MakeProcess(const Ref<ProcessData>& record, Skill_Type type, int32_t level)
{
    switch (record ? record->get_type() : PROC_TYPE::NONE)
    {
    case PROC_TYPE::STATUS_FX:
        return Make<StatusFxProcess>(record, type, level);
    case PROC_TYPE::BUFF_FX:
        return Make<BuffFxProcess>(record, type, level);
    case PROC_TYPE::TAUNT_FX:
        return Make<TauntFxProcess>(record, type, level);
    case PROC_TYPE::RECOVER_FX:
        return Make<RecoverFxProcess>(record, type, level);
    case PROC_TYPE::HEAL_STATUS:
        return Make<HealStatusFxProcess>(record, type, level);
    case PROC_TYPE::REDUCE_HP_MP_FX:
        return Make<ReduceHpMpFxProcess>(record, type, level);
    case PROC_TYPE::LEECH_HP_FX:
        return Make<LeechHpFxProcess>(record, type, level);
    case PROC_TYPE::HP_MP_ON_HIT_FX:
        return Make<HpMpOnHitFxProcess>(record, type, level);
    case PROC_TYPE::HP_MP_ON_ATTACK_FX:
        return Make<HpMpOnAttackFxProcess>(record, type, level);
    case PROC_TYPE::LEECH_MP_FX:
        return Make<LeechMpFxProcess>(record, type, level);
    case PROC_TYPE::REVIVE_FX:
        return Make<ReviveFxProcess>(record, type, level);
    case PROC_TYPE::DMG_REDUCTION:
        return Make<DmgReductionProcess>(record, type, level);
    case PROC_TYPE::REFLECT_FX:
        return Make<ReflectFxProcess>(record, type, level);
    case PROC_TYPE::IGNORE_DEF_FX:
        return Make<IgnoreDefFxProcess>(record, type, level);
    case PROC_TYPE::SHIELD_FX:
        return Make<ShieldFxProcess>(record, type, level);
    case PROC_TYPE::SHIELD_BREAK_FX:
        return Make<ShieldBreakFxProcess>(record, type, level);
    case PROC_TYPE::ENERGY_FIELD_FX:
        return Make<EnergyFieldFxProcess>(record, type, level);
    case PROC_TYPE::IGNORE_ENERGY_FIELD_FX:
        return Make<IgnoreEnergyFieldFxProcess>(record, type, level);
    case PROC_TYPE::REDUCE_COMBO_COOLDOWN_FX:
        return Make<ReduceComboCooldownFXProcess>(record, type, level);
    case PROC_TYPE::ELEMENT_WEAKNESS_BONUS_FX:
        return Make<ElementWeaknessBonusFxProcess>(record, type, level);
    case PROC_TYPE::STACK_FX:
        return Make<StackFxProcess>(record, type, level);
    case PROC_TYPE::STATUS_RESISTANCE_FX:
        return Make<StatusResistanceFxProcess>(record, type, level);
    case PROC_TYPE::DAMAGE_FX:
        return Make<DamageProcess>(record, type, level);
    default:
        return Make<SkillProcess>(record, type, level);
    }
}

// Judges by the type in the record and not by the object's class, so a process without data does
// not count as damage.
bool IsDamageRecord(const Ref<SkillProcess>& process)
{
    return process && process->get_data() && process->get_data()->get_type() == PROC_TYPE::DAMAGE_FX;
}
}

void NewSkill::ctor(Ref<SkillData> data, Skill_Type type)
{
    System::Object::ctor();
    m_skillData = data;
    // The level is read now and handed to the processes, so a later change of level in the data
    // does not rebuild them.
    m_processList = createSkillProcess(data, type);
}

// m_skillData stays null here, which is the case get_id and get_baseMP guard against.
void NewSkill::ctor(Ref<SkillProcess> process)
{
    System::Object::ctor();
    m_processList = objrt::New<Processes>();
    m_processList->Add(process);
}

int32_t NewSkill::get_id()
{
    return m_skillData && m_skillData->get_baseData() ? m_skillData->get_id() : 0;
}

Ref<UnitBaseAttribute> NewSkill::get_baseMP()
{
    if (m_skillData && m_skillData->get_baseData())
        return m_skillData->get_baseMP();
    // A new object on each call, so a change made to the returned attribute is not kept by the
    // skill.
    return objrt::New<UnitBaseAttribute>(System::String::NewUtf8("0;0"));
}

// Missing data, base data or record list gives an empty list and not null. A second pass is needed
// because a status record may stand before the damage record whose targeting it takes over.
Ref<NewSkill::Processes> NewSkill::createSkillProcess(Ref<SkillData> data, Skill_Type type)
{
    Ref<Processes> list = objrt::New<Processes>();
    Ref<SkillBaseData> base = data ? data->get_baseData() : nullptr;
    Ref<SkillBaseData::Processes> records = base ? base->get_processDataList() : nullptr;
    if (!records)
        return list;
    for (Ref<ProcessData> record : *records)
        list->Add(MakeProcess(record, type, data->get_level()));
    // Later damage records have no say: with a status record, a damage record for several targets
    // and then one for a single target, the status process is set to several.
    Ref<SkillProcess> firstDamage = nullptr;
    for (Ref<SkillProcess> process : *list)
        if (IsDamageRecord(process))
        {
            firstDamage = process;
            break;
        }
    Ref<DamageProcess> damage = firstDamage ? firstDamage.As<DamageProcess>() : nullptr;
    // Without a damage process the status processes keep the setting they were built with.
    if (damage)
        for (Ref<SkillProcess> process : *list)
            if (process && process->get_data() && process->get_data()->get_type() == PROC_TYPE::STATUS_FX)
                if (Ref<StatusFxProcess> status = process.As<StatusFxProcess>())
                    status->set_isMultipleTarget(damage->get_isMultiTarget());
    return list;
}

// Returns null instead of an empty group, both for an empty list and when nothing matches `point`,
// so callers must check the result before using it.
Ref<UlviBase::ParallelTasks> NewSkill::CastPointTask(const Ref<VantaEngine::GameObject>& owner, SkillCastPoint point)
{
    if (!m_processList || m_processList->get_Count() == 0)
        return nullptr;
    Ref<BattleUnitControl> control = owner ? owner->GetComponent<BattleUnitControl>() : nullptr;
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(control));
    for (Ref<SkillProcess> process : *m_processList)
    {
        // Damage records are passed over whatever their cast point says; their attacks come from
        // DamageProcess itself.
        if (!process || !process->get_data() || IsDamageRecord(process) || process->get_castPoint() != point)
            continue;
        tasks->addTask(process->genereateTask(owner));
    }
    // Counts the tasks held by the group and not the processes visited, as a matching process
    // alone does not prove there is something to play.
    return tasks->get_taskCnt() > 0 ? tasks : nullptr;
}

Ref<UlviBase::ParallelTasks> NewSkill::generatePreDamageSkillTask(Ref<VantaEngine::GameObject> owner)
{
    return CastPointTask(owner, SkillCastPoint::PRE_ATTACK);
}

Ref<UlviBase::ParallelTasks> NewSkill::generatePostDamageSkillTask(Ref<VantaEngine::GameObject> owner)
{
    return CastPointTask(owner, SkillCastPoint::POST_ATTACK);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::NewSkill, "", "NewSkill")
{
    using T = game::NewSkill;
    c.Field("m_skillData", &T::m_skillData, Private);
    c.Field("m_processList", &T::m_processList, Private);
    // The constructor is overloaded, so the signature has to be spelled out for &T::ctor to name
    // one of the two.
    c.Ctor<void(objrt::Ref<game::SkillData>, game::Skill_Type)>(&T::ctor);
    c.Ctor<void(objrt::Ref<game::SkillProcess>)>(&T::ctor);
    // The list can be replaced as a whole through this property, while id and baseMP have no
    // setter.
    c.Property("processList", &T::get_processList, &T::set_processList, Public);
    c.Property("id", &T::get_id, nullptr, Public);
    c.Property("baseMP", &T::get_baseMP, nullptr, Public);
    c.Method("createSkillProcess", &T::createSkillProcess, Public);
    c.Method("generatePreDamageSkillTask", &T::generatePreDamageSkillTask, Public);
    c.Method("generatePostDamageSkillTask", &T::generatePostDamageSkillTask, Public);
}
