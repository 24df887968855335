/*
 * Builds a monster's battle state from its definition and turns its passive buff into a task. init
 * does the building in one pass: the base class first, then the attributes' base values, then the
 * skills and AI rules from the spec data, and last the starting HP and MP, which need the finished
 * attributes. generatePassiveBuffTask reads the buff skill that init stored, so before init it
 * gives nothing.
 */
#include "game/battle/data/MobUnitData.h"

#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/data/player/WaveData.h"

namespace game
{
using objrt::Ref;

// Gives null before a definition is set, when the definition holds no unit, and when its unit is
// of another kind.
Ref<MobUnit> MobUnitData::get_mobUnit()
{
    Ref<UnitData> data = get_unitData();
    return data && data->get_unit() ? data->get_unit().As<MobUnit>() : nullptr;
}

// The kind check comes before anything is written, so a refused definition leaves the attributes
// null and the lists as they were.
void MobUnitData::init(Ref<UnitData> unitData)
{
    Ref<MobData> mob = unitData.As<MobData>();
    if (!mob)
    {
        D::Error(System::String::NewUtf8("[ERROR]MobUnitData->init: the unit definition is not a monster's"), false);
        return;
    }
    // Must run before the lines below: the attributes they use do not exist until the base class
    // has built them.
    BattleUnitData::init(unitData);
    MaxHP->initBaseValue();
    MaxMP->initBaseValue();
    ATK->initBaseValue();
    DEF->initBaseValue();
    DEX->initBaseValue();
    REC->initBaseValue();
    HitAccuracy->initBaseValue();
    Dodge->initBaseValue();
    CriticalChance->initBaseValue();
    CriticalDmg->initBaseValue();
    for (Ref<UnitAttribute> resist : *DebuffResists)
        resist->initBaseValue();
    Speed->initBaseValue();
    MPDrain->initBaseValue();
    HPDrain->initBaseValue();
    MPGainOnBattleEnd->initBaseValue();
    HPGainOnBattleEnd->initBaseValue();
    MPGainWhenHitted->initBaseValue();
    MPGainOnTargetKO->initBaseValue();
    HPGainWhenHitted->initBaseValue();
    ElementWeaknessBonus->initBaseValue();
    ComboCoolDownReduction->initBaseValue();

    m_mobData = mob;
    set_isMob(true);
    Ref<MobSpecData> spec = mob->get_mobSpecData();
    Ref<MobSpecData::Skills> skills = spec ? spec->get_passiveSkillDataList() : nullptr;
    // Stays null for a missing or empty list, so readers must check it. Null entries are kept
    // below, because a skill's index is its slot in the record.
    m_passiveSkills = nullptr;
    if (skills && skills->get_Count() > 0)
    {
        m_passiveSkills = objrt::New<Skills>();
        for (Ref<SkillData> entry : *skills)
            m_passiveSkills->Add(entry ? objrt::New<NewSkill>(entry, Skill_Type::PASSIVE) : nullptr);
    }
    // Built even when there is no buff record, so a non-null buff skill does not mean that the
    // monster has a buff.
    m_passiveBuffSkill = objrt::New<NewSkill>(spec ? spec->get_passiveBuffData() : nullptr, Skill_Type::BUFF);
    m_AIList = objrt::New<Rules>();
    if (spec && spec->get_AIDataList())
        for (Ref<UnitAIData> rule : *spec->get_AIDataList())
            m_AIList->Add(objrt::New<UnitAI>(rule));
    // Read only now, after MaxHP has its base value: the monster enters at full HP and with no MP.
    setHP(get_maxHp());
    setMP(0);
}

// Null processes and processes that yield no task are left out.
Ref<UlviBase::Task> MobUnitData::generatePassiveBuffTask()
{
    if (!m_passiveBuffSkill)
        return nullptr;
    Ref<UlviBase::ParallelTasks> tasks =
        objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(Ref<VantaEngine::RiziBehaviour>(this)));
    if (m_passiveBuffSkill->get_processList())
        for (Ref<SkillProcess> process : *m_passiveBuffSkill->get_processList())
            if (Ref<UlviBase::Task> task = process ? process->genereateTask(get_gameObject()) : nullptr)
                tasks->addTask(task);
    // An empty group becomes null, which is how a monster without a buff is told apart, since init
    // always creates the skill object.
    return tasks->get_taskCnt() > 0 ? Ref<UlviBase::Task>(tasks) : nullptr;
}
}

using namespace objrt::attrs;

// The properties have no setter, so through registration the lists and the buff skill can be read
// but not replaced.
OBJRT_REGISTER(game::MobUnitData, "", "MobUnitData")
{
    using T = game::MobUnitData;
    c.Field("m_mobData", &T::m_mobData, Private);
    c.Field("m_AIList", &T::m_AIList, Private);
    c.Field("m_passiveBuffSkill", &T::m_passiveBuffSkill, Private);
    c.Field("m_passiveSkills", &T::m_passiveSkills, Private);
    c.Ctor(&T::ctor);
    c.Property("AIList", &T::get_AIList, nullptr, Public);
    c.Property("passiveBuffSkill", &T::get_passiveBuffSkill, nullptr, Public);
    c.Property("passiveSkills", &T::get_passiveSkills, nullptr, Public);
    c.Property("mobUnit", &T::get_mobUnit, nullptr, Public);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("generatePassiveBuffTask", &T::generatePassiveBuffTask, Public | Virtual);
}
