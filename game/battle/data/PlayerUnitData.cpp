/*
 * Builds the battle state of a player's unit from its definition and later produces its wave-start
 * buffs. init accepts only a PlayerData, lets the base class set up first, then fills in
 * attributes, MP and HP gains, skills and AI rules in an order where later steps use earlier ones.
 * The definition and the passive buff skill it stores are what generatePassiveBuffTask reads, so
 * init must have succeeded before that call can yield a task. The registration at the end exposes
 * the same members by name to the runtime.
 */
#include "game/battle/data/PlayerUnitData.h"

#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/GameVariableRecords.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;

namespace
{
// A game variable as a number; 0 when missing or no number.
float Variable(uint32_t id)
{
    // A missing manager, a missing record, an empty value and text that does not parse all end in
    // 0, so a gain based on such a variable becomes 0 instead of stopping the battle setup.
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<MCustomVariable> variable =
        manager ? manager->GetMetaObject(id, OBJRT_STR("game_variables")).As<MCustomVariable>() : nullptr;
    float value = 0.0f;
    if (!variable || !variable->get_Value() || !objrt::fmt::TryParseSingle(variable->get_Value(), value))
        return 0.0f;
    return value;
}
}

Ref<Unit> PlayerUnitData::get_playerUnit()
{
    Ref<UnitData> data = get_unitData();
    return data ? data->get_unit() : nullptr;
}

void PlayerUnitData::init(Ref<UnitData> unitData)
{
    // The cast gives null for a definition of another kind. It is checked before the base init
    // runs, so a refused unit keeps its attributes unset, MaxHP included.
    Ref<PlayerData> player = unitData.As<PlayerData>();
    if (!player)
    {
        D::Error(System::String::NewUtf8("[ERROR]PlayerUnitData->init: the unit definition is not a player unit's"),
                 false);
        return;
    }
    BattleUnitData::init(unitData);
    m_playerData = player;
    set_isMob(false);
    Ref<PlayerSpecData> spec = player->get_playerSpecData();
    Ref<SkillData> triggered = spec ? spec->get_triggeredSkillData() : nullptr;
    Ref<UnitBaseAttribute> heroicCost = triggered ? triggered->get_baseMP() : nullptr;

    // The attribute objects exist only after BattleUnitData::init, so these calls cannot move
    // above it.
    MaxHP->initBaseValue(player);
    // Replaces the MaxMP object with one built from the heroic skill's MP cost, or with a flat 100
    // when there is no such skill or cost. The gains below keep a reference to this object, so the
    // replacement has to happen first.
    MaxMP = heroicCost ? objrt::New<PrimaryAttribute>(heroicCost) : objrt::New<PrimaryAttribute>(100.0f);
    ATK->initBaseValue(player);
    DEF->initBaseValue(player);
    DEX->initBaseValue(player);
    REC->initBaseValue(player);
    HitAccuracy->initBaseValue(player);
    Dodge->initBaseValue(player);
    CriticalChance->initBaseValue(player);
    CriticalDmg->initBaseValue(player);
    for (Ref<UnitAttribute> resist : *DebuffResists)
        resist->initBaseValue(player);
    Speed->initBaseValue(player);

    Ref<UnitAttribute> mp = MaxMP;
    Ref<UnitAttribute> hp = MaxHP;
    // The variables hold percentages, hence the division: a value of 10 gives the factor 0.1, and
    // with a maximum MP of 115 the drain is 11.5.
    MPDrain = objrt::New<DependAttribute>(mp, Variable(GameConstant::MP_GAIN_PER_ATTACK) / 100.0f);
    // HP drain starts at a factor of 0 and, unlike its neighbours, reads no game variable.
    HPDrain = objrt::New<DependAttribute>(hp, 0.0f);
    MPGainOnBattleEnd = objrt::New<DependAttribute>(mp, Variable(GameConstant::MP_GAIN_PER_WAVE) / 100.0f);
    HPGainOnBattleEnd = objrt::New<DependAttribute>(hp, Variable(GameConstant::HP_GAIN_PER_WAVE) / 100.0f);
    MPGainWhenHitted = objrt::New<DependAttribute>(mp, Variable(GameConstant::MP_GAIN_PER_HIT) / 100.0f);
    MPGainOnTargetKO = objrt::New<DependAttribute>(mp, Variable(GameConstant::MP_GAIN_PER_KILL) / 100.0f);
    HPGainWhenHitted->initBaseValue();
    ElementWeaknessBonus->initBaseValue();
    ComboCoolDownReduction->initBaseValue();

    m_triggeredSkill = objrt::New<NewSkill>(triggered, Skill_Type::TRIGGERED);
    const int32_t rank = player->promotionRank;
    Ref<PlayerSpecData::Skills> passives = spec ? spec->get_passiveSkillDataList() : nullptr;
    // Stays null, not an empty list, when the definition has no passive skills, so readers must
    // check it before looping.
    m_passiveSkills = nullptr;
    if (passives && passives->get_Count() > 0)
    {
        m_passiveSkills = objrt::New<Skills>();
        for (int32_t i = 0; i < passives->get_Count(); ++i)
        {
            Ref<SkillData> entry = passives->get_Item(i);
            // The first passive needs rank 2 and the second rank 4; later ones stay locked at
            // every rank. Locked entries are added as null so that positions still match the
            // definition: at rank 3 with three passives the list is skill, null, null.
            const bool unlocked = (i == 0 && rank >= 2) || (i == 1 && rank >= 4);
            m_passiveSkills->Add(entry && unlocked ? objrt::New<NewSkill>(entry, Skill_Type::PASSIVE) : nullptr);
        }
    }
    m_passiveBuffSkill = rank >= 7 && spec ? objrt::New<NewSkill>(spec->get_passiveBuffData(), Skill_Type::BUFF) : nullptr;
    m_AIList = objrt::New<Rules>();
    if (spec && spec->get_AIDataList())
        for (Ref<UnitAIData> rule : *spec->get_AIDataList())
            m_AIList->Add(objrt::New<UnitAI>(rule));
    // Grows the maximum MP by the heroic skill's level, not the unit's: a cost of "100;5" at level
    // 3 gives 100 + 3 * 5 = 115. Without a heroic skill the flat 100 stands.
    if (triggered)
        MaxMP->initBaseValue(triggered->get_level());
    // Full HP can be set only now that MaxHP has its grown value; MP starts empty.
    setHP(get_maxHp());
    setMP(0);
}

Ref<UlviBase::Task> PlayerUnitData::generatePassiveBuffTask()
{
    // This check gates everything below, so a unit under rank 7 gets no equipment or formation
    // task here either.
    if (!m_passiveBuffSkill)
        return nullptr;
    Ref<UlviBase::ParallelTasks> tasks =
        objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(Ref<VantaEngine::RiziBehaviour>(this)));
    Ref<VantaEngine::GameObject> self = get_gameObject();
    // Skips missing processes and processes that yield no task, so the task count tested at the
    // end covers real tasks only.
    auto add = [&](const Ref<SkillProcess>& process) {
        if (!process)
            return;
        if (Ref<UlviBase::Task> task = process->genereateTask(self))
            tasks->addTask(task);
    };
    if (m_passiveBuffSkill->get_processList())
        for (Ref<SkillProcess> process : *m_passiveBuffSkill->get_processList())
            add(process);
    if (m_playerData)
    {
        Ref<PlayerData::Processes> equipment = m_playerData->get_equipmentProcessList();
        if (!MorvaUtility::isEmpty(equipment))
            for (Ref<SkillProcess> process : *equipment)
                add(process);
        add(m_playerData->get_formationProcess());
    }
    // An empty group is turned into null, so a caller sees one result for both "no passive buff"
    // and "nothing to apply".
    return tasks->get_taskCnt() > 0 ? Ref<UlviBase::Task>(tasks) : nullptr;
}
}

using namespace objrt::attrs;

// The strings are the names the runtime finds members by, so renaming a C++ member does not change
// them, while editing a string does. The properties have no setter: their values come from init.
OBJRT_REGISTER(game::PlayerUnitData, "", "PlayerUnitData")
{
    using T = game::PlayerUnitData;
    c.Field("m_playerData", &T::m_playerData, Private);
    c.Field("m_AIList", &T::m_AIList, Private);
    c.Field("m_triggeredSkill", &T::m_triggeredSkill, Private);
    c.Field("m_passiveBuffSkill", &T::m_passiveBuffSkill, Private);
    c.Field("m_passiveSkills", &T::m_passiveSkills, Private);
    c.Ctor(&T::ctor);
    c.Property("AIList", &T::get_AIList, nullptr, Public);
    c.Property("triggeredSkill", &T::get_triggeredSkill, nullptr, Public);
    c.Property("passiveBuff", &T::get_passiveBuff, nullptr, Public);
    c.Property("passiveSkills", &T::get_passiveSkills, nullptr, Public);
    c.Property("playerUnit", &T::get_playerUnit, nullptr, Public);
    c.Property("isLeader", &T::get_isLeader, nullptr, Public);
    c.Method("init", &T::init, Public | Virtual);
    c.Method("generatePassiveBuffTask", &T::generatePassiveBuffTask, Public | Virtual);
}
