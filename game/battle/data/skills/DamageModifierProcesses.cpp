// Damage reduction, reflection, ignoring defence or energy fields, the element
// weakness bonus and energy fields.
#include "game/battle/data/skills/DamageModifierProcesses.h"

#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/data/skills/ProcessParams.h"
#include "game/battle/data/skills/StatusFxProcess.h"
#include "game/battle/presentation/LoopResourcePool.h"
#include "objrt/fmt.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using ProcessParams::ControlOf;
using ProcessParams::HasVariables;

namespace
{
// Adds the fraction pair's worth at `level` to `field`.
void AddFraction(const Ref<String>& text, const char* process, float level, float& field)
{
    // The local keeps a failed parse away from `field`: an entry that Percent rejects leaves the
    // field at its earlier value. A pair "20;5" at level 2 adds (20 + 5 * 2) / 100 = 0.3.
    float value = 0.0f;
    if (ProcessParams::Percent(text, process, level, value))
        field += value;
}

void AddFlat(const Ref<String>& text, const char* process, float level, float& field)
{
    // Works like AddFraction without the division by 100: "50;10" at level 1 adds 50 + 10 = 60.
    // Both helpers add to the field and do not assign it, so the field must already hold its
    // starting value.
    float value = 0.0f;
    if (ProcessParams::Flat(text, process, level, value))
        field += value;
}

Ref<UlviBase::Task> Plain(const Ref<GameObject>& owner, Coro flow)
{
    // The coroutine is moved into the task, so `flow` must not be used after this line.
    return objrt::New<UlviBase::Task>(ControlOf(owner), UlviBase::Task::Enumerator(std::move(flow)), false);
}

template <class Group> void AddToAll(const Ref<SkillProcess::Targets>& targets, const Ref<OverTimeEffectData>& record)
{
    // A null record stands for a process whose variables were absent or did not parse, and the
    // whole call then does nothing. Otherwise each unit is handed the same record reference,
    // whereas the reflect and ignore processes build a new record for each target.
    if (!targets || !record)
        return;
    // Null entries and objects without a BattleUnitData are passed over, so one of them does not
    // keep the remaining targets from getting the record.
    for (Ref<GameObject> target : *targets)
        if (Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr)
            unit->addStatusOverTime<Group>(record);
}
}

// ---- DmgReductionProcess

void DmgReductionProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    // Assigned after the base ctor has run, so this value stands whatever the base has set.
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    // ctor is an ordinary member function and parseData is virtual here, so an override in a
    // derived class is the one that runs. Without variables no record is created.
    if (HasVariables(data))
        parseData();
}

void DmgReductionProcess::parseData()
{
    const float level = static_cast<float>(m_skillLevel);
    m_data = objrt::New<DmgReductionData>(Ref<SkillProcess>(this));
    // These starting values must be in place before the AddFraction calls, which add to them. The
    // chance begins at 1 and variable 3 is added on top, so "0;0" there keeps it at 1.
    m_data->m_applyChance = 1.0f;
    m_data->m_value = 0.0f;
    m_data->m_isPercent = false;
    m_data->m_opponentElementType = ELEMENT_TYPE::NONE;
    m_data->m_allyElementType = ELEMENT_TYPE::NONE;
    AddFraction(Variable(0), "DmgReductionProcess", level, m_data->m_value);
    m_data->m_opponentElementType = MorvaUtility::parseElementType(Variable(1));
    m_data->m_allyElementType = MorvaUtility::parseElementType(Variable(2));
    AddFraction(Variable(3), "DmgReductionProcess", level, m_data->m_applyChance);
    // The second argument is the index of the variable that holds the duration: "3;0" in variable
    // 4 gives 3 turns. m_initTurn starts equal to m_turn.
    m_data->m_turn = parseTurnData(m_skillLevel, 4);
    m_data->m_initTurn = m_data->m_turn;
}

Ref<UlviBase::Task> DmgReductionProcess::genereateTask(Ref<GameObject> owner)
{
    // The targets are chosen while the task is being built, not when its flow runs, so later
    // changes of target do not reach this task.
    Ref<Targets> targets = getTargetList(owner);
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(ControlOf(owner));
    tasks->addTask(UlviBase::Task::Enumerator(emptyFlow()));
    tasks->addTask(UlviBase::Task::Enumerator(applyDmgReduction(targets)));
    return tasks;
}

Coro DmgReductionProcess::applyDmgReduction(Ref<Targets> targetList)
{
    // The records are handed out before the flow's single yield, so they are in place once it
    // first gives control back.
    AddToAll<DmgReductionGroup>(targetList, m_data);
    co_yield nullptr;
}

// ---- ReflectFxProcess

void ReflectFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    if (HasVariables(data))
        parseData();
}

void ReflectFxProcess::parseData()
{
    const float level = static_cast<float>(m_skillLevel);
    // The three amounts are added to the fields without a reset, so a second parse of the same
    // object would add them again. An entry that does not parse, such as "10;x", leaves its own
    // field unchanged and the others are still read.
    AddFraction(Variable(0), "ReflectFxProcess", level, m_dmgPercent);
    AddFlat(Variable(1), "ReflectFxProcess", level, m_dmg);
    AddFraction(Variable(2), "ReflectFxProcess", level, m_chance);
    m_turn = parseTurnData(m_skillLevel, 3);
}

Ref<UlviBase::Task> ReflectFxProcess::genereateTask(Ref<GameObject> owner)
{
    return Plain(owner, applyReflectFlow(getTargetList(owner)));
}

Coro ReflectFxProcess::applyReflectFlow(Ref<Targets> targetList)
{
    if (targetList)
        for (Ref<GameObject> target : *targetList)
        {
            Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr;
            if (!unit)
                continue;
            Ref<LoopStatusEffectPool> pool = target->GetComponent<LoopStatusEffectPool>();
            // The index doubles as the kind of record: 0 is the share of the damage, 1 the flat
            // amount, and `kind == 0` below marks the record as a percentage. With "10;0" and
            // "50;10" at level 1 the target gets two records, 0.1 and 60, in that order.
            const float values[] = {m_dmgPercent, m_dmg};
            for (int32_t kind = 0; kind < 2; ++kind)
            {
                // An amount of zero or less adds no record and asks for no loop effect, so "0;0"
                // in both variables leaves the target untouched.
                if (values[kind] <= 0.0f)
                    continue;
                unit->addStatusOverTime<DmgReflectGroup>(
                    objrt::New<OverTimeEffectData>(Ref<SkillProcess>(this), values[kind], m_turn, kind == 0, m_chance));
                // The pool is optional: a target without one still gets its reflection records and
                // only goes without the visual.
                if (pool)
                    pool->addLoopSkillEffect(target, String::NewUtf8("FXw_ReflectFx"), Unit_Relate_Pos_Type::FEET,
                                             false);
            }
        }
    co_yield nullptr;
}

// ---- IgnoreDefFxProcess

void IgnoreDefFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    if (HasVariables(data))
        parseData();
}

void IgnoreDefFxProcess::parseData()
{
    // Variable 0 is the chance and variable 1 the duration; "100;0" and "2;0" give a chance of 1
    // for 2 turns.
    m_turn = parseTurnData(m_skillLevel, 1);
    AddFraction(Variable(0), "IgnoreDefFxProcess", static_cast<float>(m_skillLevel), m_chance);
}

Ref<UlviBase::Task> IgnoreDefFxProcess::genereateTask(Ref<GameObject> owner)
{
    return Plain(owner, applyIgnoreDefFlow(getTargetList(owner)));
}

Coro IgnoreDefFxProcess::applyIgnoreDefFlow(Ref<Targets> targetList)
{
    // The record's value is a constant 1.0, so only the duration and the chance come from the
    // skill's variables.
    if (targetList)
        for (Ref<GameObject> target : *targetList)
            if (Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr)
                unit->addStatusOverTime<IgnoreDefGroup>(
                    objrt::New<OverTimeEffectData>(Ref<SkillProcess>(this), 1.0f, m_turn, true, m_chance));
    co_yield nullptr;
}

// ---- IgnoreEnergyFieldFxProcess

void IgnoreEnergyFieldFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    if (HasVariables(data))
        parseData();
}

void IgnoreEnergyFieldFxProcess::parseData()
{
    // This process reads a chance and no duration; its records are created with kPermanentTurn
    // instead.
    AddFraction(Variable(0), "IgnoreEnergyFieldFxProcess", static_cast<float>(m_skillLevel), m_chance);
}

Ref<UlviBase::Task> IgnoreEnergyFieldFxProcess::genereateTask(Ref<GameObject> owner)
{
    return Plain(owner, applyIgnoreDefFlow(getTargetList(owner)));
}

Coro IgnoreEnergyFieldFxProcess::applyIgnoreDefFlow(Ref<Targets> targetList)
{
    if (targetList)
        for (Ref<GameObject> target : *targetList)
            if (Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr)
                unit->addStatusOverTime<IgnoreEnergyFieldGroup>(objrt::New<OverTimeEffectData>(
                    Ref<SkillProcess>(this), 1.0f, OverTimeEffectData::kPermanentTurn, true, m_chance));
    co_yield nullptr;
}

// ---- ElementWeaknessBonusFxProcess

void ElementWeaknessBonusFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    // The other ctors here test HasVariables first. This one can go without, since AddFraction
    // leaves m_value alone when the entry gives no number.
    parseData();
}

void ElementWeaknessBonusFxProcess::parseData()
{
    // Without a record or variables the bonus stays 0.
    AddFraction(Variable(0), "ElementWeaknessBonusFxProcess", static_cast<float>(m_skillLevel), m_value);
}

Ref<UlviBase::Task> ElementWeaknessBonusFxProcess::genereateTask(Ref<GameObject> owner)
{
    return Plain(owner, applyFlow(getTargetList(owner)));
}

Coro ElementWeaknessBonusFxProcess::applyFlow(Ref<Targets> targetList)
{
    if (targetList)
        for (Ref<GameObject> target : *targetList)
            if (Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr)
            {
                // The chance is fixed at 1 and the turn at kPermanentTurn, leaving m_value as the
                // one number the skill decides: "5;1" at level 5 gives 0.1. A bonus of 0 is still
                // added as a record.
                Ref<OverTimeEffectData> record = objrt::New<OverTimeEffectData>(
                    Ref<SkillProcess>(this), m_value, OverTimeEffectData::kPermanentTurn, false, 1.0f);
                // The record goes straight to the unit's ElementWeaknessBonus member, not through
                // addStatusOverTime as in the other processes.
                unit->ElementWeaknessBonus->addStatus(record);
            }
    co_yield nullptr;
}

// ---- EnergyFieldFxProcess

void EnergyFieldFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    StatusFxProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    if (HasVariables(data))
    {
        // Must come before parseData, which copies m_turn into the reduction, the reflection and
        // the debuffs.
        m_turn = OverTimeEffectData::kPermanentTurn;
        parseData();
    }
}

void EnergyFieldFxProcess::parseData()
{
    const float level = static_cast<float>(m_skillLevel);
    // Clearing the results first means that an entry that fails to parse leaves null or NONE,
    // which genereateTask relies on when it picks its flows.
    m_dmgReductionData = nullptr;
    m_reflectData = nullptr;
    m_elementType = ELEMENT_TYPE::NONE;
    float base = 0.0f;
    float increment = 0.0f;
    if (ProcessParams::ReadPair(Variable(0), "EnergyFieldFxProcess", base, increment))
    {
        m_dmgReductionData = objrt::New<DmgReductionData>(Ref<SkillProcess>(this));
        m_dmgReductionData->m_applyChance = 1.0f;
        // "30;0" at level 3 gives 0.3 + 0 = 0.3. The record exists whenever the pair parses, even
        // if the result is 0.
        m_dmgReductionData->m_value = base / 100.0f + increment * level / 100.0f;
        // The reduction covers all elements; the element read from variable 2 goes to
        // m_elementType alone and does not narrow it.
        m_dmgReductionData->m_opponentElementType = ELEMENT_TYPE::ALL_ELEMENT;
        m_dmgReductionData->m_allyElementType = ELEMENT_TYPE::ALL_ELEMENT;
        m_dmgReductionData->m_turn = m_turn;
        m_dmgReductionData->m_initTurn = m_turn;
    }
    int32_t element = 0;
    // The element is written as a number here, not as a name as in DmgReductionProcess. Text that
    // is no integer keeps NONE.
    if (Ref<String> entry = Variable(2); entry && objrt::fmt::TryParseInt32(entry, element))
        m_elementType = static_cast<ELEMENT_TYPE>(element);
    // `base` and `increment` are reused from the first read, so they may be used only when this
    // read succeeds; otherwise m_reflectData stays null.
    if (ProcessParams::ReadPair(Variable(1), "EnergyFieldFxProcess", base, increment))
        m_reflectData = objrt::New<OverTimeEffectData>(Ref<SkillProcess>(this), base / 100.0f + increment * level / 100.0f,
                                                       m_turn, true, 1.0f);
    // Debuffs take two variables each, starting at index 3. Five variables give (5 - 3) / 2 = 1
    // pair; a single leftover variable is dropped by the integer division.
    const int32_t pairs = VariableCount() > 3 ? (VariableCount() - 3) / 2 : 0;
    m_debuffList = parseDeBuff(pairs, m_skillLevel, m_turn, 3);
}

Ref<UlviBase::Task> EnergyFieldFxProcess::genereateTask(Ref<GameObject> owner)
{
    Ref<Targets> targets = getTargetList(owner);
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(ControlOf(owner));
    // The empty flow gives the parallel task at least one child even when none of the three
    // optional flows below is added.
    tasks->addTask(UlviBase::Task::Enumerator(emptyFlow()));
    if (m_dmgReductionData)
        tasks->addTask(UlviBase::Task::Enumerator(applyDmgReductionFlow(targets)));
    if (m_reflectData)
        tasks->addTask(UlviBase::Task::Enumerator(applyReflectFlow(targets)));
    if (m_debuffList && m_debuffList->get_Count() > 0)
        tasks->addTask(UlviBase::Task::Enumerator(passiveBuffFlow(targets)));
    return tasks;
}

Coro EnergyFieldFxProcess::applyDmgReductionFlow(Ref<Targets> targetList)
{
    // A shared record is enough here because AddToAll needs nothing specific to the target; the
    // same holds for the reflection below.
    AddToAll<DmgReductionGroup>(targetList, m_dmgReductionData);
    co_yield nullptr;
}

Coro EnergyFieldFxProcess::applyReflectFlow(Ref<Targets> targetList)
{
    AddToAll<DmgReflectGroup>(targetList, m_reflectData);
    co_yield nullptr;
}
}
