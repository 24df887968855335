// Status processes: debuffs inflicted or armed, resistances and taunts.
#include "game/battle/data/skills/StatusFxProcess.h"

#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/data/skills/ProcessParams.h"
#include "game/battle/presentation/LoopResourcePool.h"
#include "game/data/player/PlayerRecords.h"
#include "objrt/fmt.h"

#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using ProcessParams::ControlOf;

namespace
{
using KeyMap = System::Collections::Generic::Dictionary<Ref<String>, int32_t>;

// The eleven kinds in the order "all" fills them.
enum DebuffCase : int32_t
{
    // The numbers double as positions in kDebuffKeys, so the enum, the key array and DebuffFor's
    // switch must change together. "poison", sixth in the array, gets 5, which is kPoison.
    kInjury,
    kWeakness,
    kSlow,
    kSickness,
    kBlind,
    kPoison,
    kStun,
    kSilence,
    kBurn,
    kConfusion,
    kCripple,
    // Comes after the last real kind, so it is 11: both the index of "all" in kDebuffKeys and the
    // count of kinds the "all" loop walks.
    kAllCases,
};

// Lookup is by exact spelling and case: "Stun" or "injuray" finds nothing here, though "injuray"
// is a key of the resistances below.
const char* const kDebuffKeys[] = {"injury", "weakness", "slow",  "sickness",  "blind",   "poison",
                                   "stun",   "silence",  "burn",  "confusion", "cripple", "all"};
// The resistance keys in the order "all" fills them, with their indexes.
const char* const kResistKeys[] = {"injuray", "weakness", "slow", "sickness", "blind",     "cripple",
                                   "poison",  "stun",     "silence", "burn", "confusion", "all"};
// Entry i is the place in a unit's DebuffResists of kResistKeys[i]; the two orders differ, so a
// key's position can't be used directly. "injuray" is key 0 and raises resistance 4; "poison" is
// key 6 and raises resistance 0. There is no entry for "all".
const int32_t kResistIndexes[] = {4, 1, 6, 7, 8, 10, 0, 2, 3, 9, 5};

// Maps each key to its position in the array, so the array order is the mapping. `count` must
// include the closing "all", or that key would be unknown at lookup.
Ref<KeyMap> BuildKeys(const char* const* keys, int32_t count)
{
    Ref<KeyMap> map = objrt::New<KeyMap>();
    for (int32_t i = 0; i < count; ++i)
        map->Add(String::NewUtf8(keys[i]), i);
    return map;
}

// Finds the list's debuff of that kind, or appends a new one, through getDebuff. The default
// branch takes kCripple and any number without a case of its own, so the caller has to sort out
// kAllCases first, or "all" would land on cripple alone.
Ref<Debuff> DebuffFor(const Ref<StatusFxProcess::Debuffs>& list, int32_t kind)
{
    switch (kind)
    {
    case kInjury: return StatusFxProcess::getDebuff<InjuryDebuff>(list);
    case kWeakness: return StatusFxProcess::getDebuff<WeaknessDebuff>(list);
    case kSlow: return StatusFxProcess::getDebuff<SlowDebuff>(list);
    case kSickness: return StatusFxProcess::getDebuff<SicknessDebuff>(list);
    case kBlind: return StatusFxProcess::getDebuff<BlindDebuff>(list);
    case kPoison: return StatusFxProcess::getDebuff<PoisonDebuff>(list);
    case kStun: return StatusFxProcess::getDebuff<StunDebuff>(list);
    case kSilence: return StatusFxProcess::getDebuff<SilenceDebuff>(list);
    case kBurn: return StatusFxProcess::getDebuff<BurnDebuff>(list);
    case kConfusion: return StatusFxProcess::getDebuff<ConfusionDebuff>(list);
    default: return StatusFxProcess::getDebuff<CrippleDebuff>(list);
    }
}


}

// ---- StatusFxProcess

void StatusFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_isMultipleTarget = true;
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    // A record without variables stops here: the process keeps PRE_ATTACK and its debuff list
    // stays null, which the task builders below accept as nothing to apply.
    Ref<ProcessData::Texts> variables = data ? data->get_varList() : nullptr;
    if (!variables || variables->get_Count() == 0)
        return;
    // Allies are armed before the damage, enemies struck after it.
    m_castPoint = data->get_isTargetingAlly() ? SkillCastPoint::PRE_ATTACK : SkillCastPoint::POST_ATTACK;
    parseData();
}

// Needs m_debuffList to exist already, as getDebuff walks it without a null check. A status of
// chance 15, value 1.5 and 2 turns becomes a record of chance 0.15 and value -1.5 for 2 turns.
// Skill level plays no part, unlike in parseDeBuff.
template <class T> void StatusFxProcess::parseEquipData(const StatusData& status)
{
    // The item states a chance in percent and a strength; they become a chance and a
    // lowering, as a skill's statuses are.
    Ref<OverTimeEffectData> record = objrt::New<OverTimeEffectData>(Ref<SkillProcess>(this), -status.m_value,
                                                                    status.m_turn, false, status.m_chance / 100.0f);
    getDebuff<T>(m_debuffList)->addData(record);
}

void StatusFxProcess::ctor(Ref<Equipment> equipment)
{
    SkillProcess::ctor();
    m_isMultipleTarget = true;
    if (equipment)
    {
        // With a piece of equipment the list ends up with ten debuffs in the order of these calls,
        // since getDebuff appends one per class; confusion is not among them. Without equipment
        // the list stays null.
        m_debuffList = objrt::New<Debuffs>();
        parseEquipData<InjuryDebuff>(equipment->get_Injury());
        parseEquipData<WeaknessDebuff>(equipment->get_Weakness());
        parseEquipData<SlowDebuff>(equipment->get_Slow());
        parseEquipData<SicknessDebuff>(equipment->get_Sickness());
        parseEquipData<BlindDebuff>(equipment->get_Blind());
        parseEquipData<CrippleDebuff>(equipment->get_Cripple());
        parseEquipData<PoisonDebuff>(equipment->get_Poison());
        parseEquipData<StunDebuff>(equipment->get_Stun());
        parseEquipData<SilenceDebuff>(equipment->get_Silence());
        parseEquipData<BurnDebuff>(equipment->get_Burn());
    }
    // Equipment brings no process record, yet getTargetList returns no targets without one and
    // genereateTask reads it to choose between arming and striking. The record made here aims at
    // the wearer, so the statuses are armed on it.
    MakeSelfRecord();
    m_skillType = Skill_Type::BUFF;
}

void StatusFxProcess::parseData()
{
    // Turns are read first because every record built from the pairs carries them. Zero is valid
    // and builds records; a negative count leaves m_debuffList as it was, null after construction.
    m_turn = parseTurnData(m_skillLevel, kTurnColumn);
    if (m_turn >= 0)
        m_debuffList = parseDeBuff(kBuffPairs, m_skillLevel, m_turn, 0);
}

// Pair i is read from entries startIndex + 2i and startIndex + 2i + 1, so a caller whose record
// opens with other entries can shift the start: from 3, the first pair is entries 3 and 4. The
// list returned is never null, but is empty when no pair yields a record.
Ref<StatusFxProcess::Debuffs> StatusFxProcess::parseDeBuff(int32_t debuffCount, int32_t skillLevel, int32_t turn,
                                                           int32_t startIndex)
{
    if (!S().s_debuffKeys)
        S().s_debuffKeys = BuildKeys(kDebuffKeys, kAllCases + 1);
    Ref<Debuffs> list = objrt::New<Debuffs>();
    for (int32_t i = 0; i < debuffCount; ++i)
    {
        Ref<String> key = Variable(startIndex + 2 * i);
        Ref<String> value = Variable(startIndex + 2 * i + 1);
        Ref<MorvaUtility::Texts> parts = MorvaUtility::splitParam(value);
        float p[4] = {};
        // All four numbers must be there and parse. A value such as "50;0;1", or an empty pair,
        // logs its line and is skipped, while the pairs after it are still read.
        bool valid = parts && parts->Length() == 4;
        for (int32_t part = 0; valid && part < 4; ++part)
            valid = objrt::fmt::TryParseSingle((*parts)[part], p[part]);
        if (!valid)
        {
            D::Warn(String::NewUtf8("[ERROR]StatusFxProcess->parseDebuffData: invalid buff" + std::to_string(i) + ": " +
                                    Utf8(key) + "-" + Utf8(value)),
                    false);
            continue;
        }
        const float level = static_cast<float>(skillLevel);
        // At level 4, "30;2;5;1" gives a chance of 0.30 + 4 * 0.02 = 0.38 and a value of -(5 + 4 *
        // 1) = -9. The value is negated because a debuff lowers what it touches.
        Ref<OverTimeEffectData> record = objrt::New<OverTimeEffectData>(
            Ref<SkillProcess>(this), -(p[2] + level * p[3]), turn, false, p[0] / 100.0f + level * (p[1] / 100.0f));
        int32_t kind = -1;
        // The value has been checked before the key is looked up, so an unknown key with a
        // well-formed value goes without a log line.
        if (!key || !S().s_debuffKeys->TryGetValue(key, kind))
            continue;
        // All eleven debuffs hold the same record object here, so a change made to it through one
        // is seen by the others. A kind named in two pairs keeps one debuff with two records.
        if (kind == kAllCases)
            for (int32_t each = 0; each < kAllCases; ++each)
                DebuffFor(list, each)->addData(record);
        else
            DebuffFor(list, kind)->addData(record);
    }
    return list;
}

Ref<SkillProcess::Targets> StatusFxProcess::getTargetList(Ref<GameObject> owner)
{
    Ref<BattleService> service = UlviBase::Service::Get<BattleService>();
    Ref<GameObject> manager = service ? service->get_battleManager() : nullptr;
    Ref<BattleUnitHandler> handler = manager ? manager->GetComponent<BattleUnitHandler>() : nullptr;
    // Outside a battle, or without a process record, the caller gets an empty list and its loops
    // simply do nothing.
    if (!handler || !m_processData)
        return objrt::New<Targets>();
    return handler->getTarget(owner, m_processData->get_TargetType(), false, m_isMultipleTarget);
}

// Targets are settled when the task is made, not when it runs. The ally branch returns a task even
// if there is nothing to arm, so only the enemy branch can answer null.
Ref<UlviBase::Task> StatusFxProcess::genereateTask(Ref<GameObject> owner)
{
    Ref<Targets> targets = getTargetList(owner);
    if (m_processData && m_processData->get_isTargetingAlly())
        return objrt::New<UlviBase::Task>(UlviBase::Task::Host(ControlOf(owner)),
                                          UlviBase::Task::Enumerator(passiveBuffFlow(targets)), false);
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(ControlOf(owner)));
    // Tracks whether a debuff really gave a task, as generateApplyTask may give none; an empty
    // parallel task is thus dropped in favour of null.
    bool any = false;
    if (targets && m_debuffList)
        for (Ref<GameObject> target : *targets)
            for (Ref<Debuff> debuff : *m_debuffList)
                if (Ref<UlviBase::Task> task = debuff->generateApplyTask(target))
                {
                    tasks->addTask(task);
                    any = true;
                }
    return any ? Ref<UlviBase::Task>(tasks) : nullptr;
}

Coro StatusFxProcess::passiveBuffFlow(Ref<Targets> targetList)
{
    // Every target's group is handed the same m_debuffList. Targets that are gone or carry no
    // BattleUnitData are passed over, and a null list still costs the one frame yielded below.
    if (targetList && m_debuffList)
        for (Ref<GameObject> target : *targetList)
            if (Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr)
                unit->getStatusOverTimeGroup<StatusOnStrikeGroup>()->addDebuffList(m_debuffList);
    co_yield nullptr;
}

// ---- StatusResistanceFxProcess

void StatusResistanceFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    // Without variables m_resistDataMap stays null; applyResists returns early on that.
    if (data && data->get_varList() && data->get_varList()->get_Count() > 0)
        parseData();
}

void StatusResistanceFxProcess::ctor(Ref<Equipment> equipment)
{
    SkillProcess::ctor();
    // Made before the equipment check because parseEquipData adds to it, and so that a missing
    // piece leaves an empty map, not a null one.
    m_resistDataMap = objrt::New<BuffMap>();
    if (equipment)
    {
        // Must follow the order of kResistKeys, as the loop pairs the two by position: the sixth
        // value, cripple, goes under the sixth key. The loop stops at 11, short of "all".
        const float values[] = {equipment->get_ResistInjury(),   equipment->get_ResistWeakness(),
                                equipment->get_ResistSlow(),     equipment->get_ResistSickness(),
                                equipment->get_ResistBlind(),    equipment->get_ResistCripple(),
                                equipment->get_ResistPoison(),   equipment->get_ResistStun(),
                                equipment->get_ResistSilence(),  equipment->get_ResistBurn(),
                                equipment->get_ResistConfuse()};
        for (int32_t i = 0; i < 11; ++i)
            parseEquipData(String::NewUtf8(kResistKeys[i]), values[i]);
    }
    MakeSelfRecord();
}

void StatusResistanceFxProcess::parseData()
{
    // Created ahead of the turn check, so a negative turn count leaves an empty map.
    m_resistDataMap = objrt::New<BuffMap>();
    m_turn = parseTurnData(m_skillLevel, kTurnColumn);
    if (m_turn >= 0)
        m_resistDataMap = parseBuffData(kBuffPairs, m_skillLevel, m_turn, false, false);
}

// Stores the value as given, with no division by 100, and even when it is zero. A type may be
// added only once per process, since Add on the map does not accept a key twice.
void StatusResistanceFxProcess::parseEquipData(Ref<String> type, float value)
{
    Ref<Records> list = objrt::New<Records>();
    list->Add(objrt::New<OverTimeEffectData>(Ref<SkillProcess>(this), value, OverTimeEffectData::kPermanentTurn, false,
                                             1.0f));
    m_resistDataMap->Add(type, list);
}

// Always returns a task; with no targets or no resistances it just spends its one frame.
Ref<UlviBase::Task> StatusResistanceFxProcess::genereateTask(Ref<GameObject> owner)
{
    return objrt::New<UlviBase::Task>(UlviBase::Task::Host(ControlOf(owner)),
                                      UlviBase::Task::Enumerator(applyResistFlow(m_resistDataMap, getTargetList(owner))),
                                      false);
}

Coro StatusResistanceFxProcess::applyResistFlow(Ref<BuffMap> resistMap, Ref<Targets> targetList)
{
    applyResists(resistMap, targetList);
    co_yield nullptr;
}

// Every key is applied to every target, and a target receives the very list held by the map.
void StatusResistanceFxProcess::applyResists(Ref<BuffMap> resistMap, Ref<Targets> targetList)
{
    if (!targetList || targetList->get_Count() == 0 || !resistMap)
        return;
    for (auto entry : *resistMap)
        for (Ref<GameObject> target : *targetList)
            applyResist(target, entry.get_Key(), entry.get_Value());
}

void StatusResistanceFxProcess::applyResist(Ref<GameObject> target, Ref<String> resistType, Ref<Records> resistDataList)
{
    if (!S().s_resistKeys)
        S().s_resistKeys = BuildKeys(kResistKeys, 12);
    Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr;
    int32_t kind = -1;
    if (!unit || !unit->DebuffResists || !resistType || !S().s_resistKeys->TryGetValue(resistType, kind))
        return;
    // "all" has to be handled before the table is read: its position, 11, lies past the last of
    // the eleven entries in kResistIndexes.
    if (kind == 11)
    {
        for (int32_t index : kResistIndexes)
            unit->DebuffResists->get_Item(index)->addStatusList(resistDataList);
        return;
    }
    unit->DebuffResists->get_Item(kResistIndexes[kind])->addStatusList(resistDataList);
}

// ---- TauntFxProcess

void TauntFxProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    m_castPoint = SkillCastPoint::PRE_ATTACK;
    if (data && data->get_varList() && data->get_varList()->get_Count() > 0)
        parseData();
}

void TauntFxProcess::parseData()
{
    // As with the resistances, a negative turn count leaves an empty map here.
    m_buffMap = objrt::New<BuffMap>();
    m_turn = parseTurnData(m_skillLevel, kTurnColumn);
    if (m_turn >= 0)
        m_buffMap = parseBuffData(kBuffPairs, m_skillLevel, m_turn, true, false);
}

Ref<UlviBase::Task> TauntFxProcess::genereateTask(Ref<GameObject> owner)
{
    // Resolved once and shared, so the buffs and the taunt reach the same units.
    Ref<Targets> targets = getTargetList(owner);
    Ref<UlviBase::ParallelTasks> tasks = objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(ControlOf(owner)));
    tasks->addTask(UlviBase::Task::Enumerator(applyBuffFlow(m_buffMap, targets)));
    tasks->addTask(UlviBase::Task::Enumerator(applyTauntFlow(targets)));
    return tasks;
}

Coro TauntFxProcess::applyTauntFlow(Ref<Targets> targetList)
{
    if (targetList)
        for (Ref<GameObject> target : *targetList)
        {
            Ref<BattleUnitData> unit = target ? target->GetComponent<BattleUnitData>() : nullptr;
            if (!unit)
                continue;
            Ref<TauntGroup> group = unit->getStatusOverTimeGroup<TauntGroup>();
            // Read before the record goes in; afterwards the group could no longer tell a first
            // taunt from a repeated one. The second check below covers a record that did not end
            // up in the group.
            const bool wasEmpty = group->get_isEmpty();
            // A fresh record per target, so units do not share one. Its chance of 1 and value of 0
            // mean a certain taunt that carries no amount.
            Ref<OverTimeEffectData> record = objrt::New<OverTimeEffectData>(Ref<SkillProcess>(this), m_turn);
            record->m_applyChance = 1.0f;
            record->m_value = 0.0f;
            unit->addStatusOverTime<TauntGroup>(record);
            if (wasEmpty && !group->get_isEmpty())
                if (Ref<LoopStatusEffectPool> pool = target->GetComponent<LoopStatusEffectPool>())
                    pool->addLoopSkillEffect(target, String::NewUtf8("FXw_TauntFx"), Unit_Relate_Pos_Type::HEAD, false);
        }
    co_yield nullptr;
}

}
