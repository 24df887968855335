#pragma once
// Statuses a process inflicts or arms its allies with, the statuses and the
// resistances of a piece of equipment, energy fields and taunts. A status
// process acts before the damage when it aims at allies (or reads nothing) and
// after it when it aims at enemies.
#include "game/battle/data/skills/Debuff.h"
#include "game/battle/data/skills/SkillProcess.h"

namespace game
{
class DmgReductionData;
class Equipment;
struct StatusData;

class StatusFxProcess : public SkillProcess
{
    OBJRT_CLASS(StatusFxProcess, SkillProcess)

public:
    using Debuffs = System::Collections::Generic::List<objrt::Ref<Debuff>>;
    struct Statics
    {
        // Status key to its case, built on first use.
        objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, int32_t>> s_debuffKeys;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<StatusFxProcess>(); }

    // Turns of its records; -1 after an invalid turn count.
    int32_t m_turn;
    // One debuff per kind named, in the order the kinds first appear.
    objrt::Ref<Debuffs> m_debuffList;
    // Strikes every target its target type yields; a skill copies its first
    // damage process's choice here.
    objrt::Bool m_isMultipleTarget;

    void ctor()
    {
        SkillProcess::ctor();
        m_isMultipleTarget = true;
    }
    bool get_isMultipleTarget() { return m_isMultipleTarget; }
    void set_isMultipleTarget(bool value) { m_isMultipleTarget = value; }
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    // The statuses one equipped piece inflicts on strike.
    void ctor(objrt::Ref<Equipment> equipment);
    objrt::Ref<Debuffs> get_debuffList() { return m_debuffList; }
    virtual void parseData();
    // Debuffs from `debuffCount` pairs (key, "chance base;chance increment;value
    // base;value increment") from entry `startIndex` on; "all" gives the record
    // to all eleven kinds, another key drops it.
    objrt::Ref<Debuffs> parseDeBuff(int32_t debuffCount, int32_t skillLevel, int32_t turn, int32_t startIndex);
    // The first debuff of the list that is a T; without one, a new T appended to the list.
    template <class T> static objrt::Ref<Debuff> getDebuff(objrt::Ref<Debuffs> debuffList)
    {
        for (objrt::Ref<Debuff> debuff : *debuffList)
            if (debuff.Is<T>())
                return debuff;
        objrt::Ref<Debuff> created = objrt::New<T>();
        debuffList->Add(created);
        return created;
    }
    // One status of an equipped piece as a record of the debuff of class T in the list.
    template <class T> void parseEquipData(const StatusData& data);
    // The strike targets, single or several as the skill says.
    objrt::Ref<Targets> getTargetList(objrt::Ref<VantaEngine::GameObject> owner) override;
    // Aimed at allies, arms them; aimed at enemies, applies every debuff to
    // every target side by side, none when there is nothing to apply.
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
    // Hands the debuffs to each target's status-on-strike group, then one frame.
    objrt::Coro passiveBuffFlow(objrt::Ref<Targets> targetList);
};

class StatusResistanceFxProcess : public SkillProcess
{
    OBJRT_CLASS(StatusResistanceFxProcess, SkillProcess)

public:
    struct Statics
    {
        objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, int32_t>> s_resistKeys;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<StatusResistanceFxProcess>(); }

    int32_t m_turn;
    objrt::Ref<BuffMap> m_resistDataMap;

    void ctor() { SkillProcess::ctor(); }
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    // The resistances one equipped piece gives.
    void ctor(objrt::Ref<Equipment> equipment);
    objrt::Ref<BuffMap> get_resistDataMap() { return m_resistDataMap; }
    void parseData();
    // One flat record of `value` under `type` for the rest of the battle.
    void parseEquipData(objrt::Ref<System::String> type, float value);
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
    objrt::Coro applyResistFlow(objrt::Ref<BuffMap> resistMap, objrt::Ref<Targets> targetList);
    void applyResists(objrt::Ref<BuffMap> resistMap, objrt::Ref<Targets> targetList);
    // Hands the list to the resistance the key names ("injuray" for injury,
    // "all" for all eleven); another key does nothing.
    void applyResist(objrt::Ref<VantaEngine::GameObject> target, objrt::Ref<System::String> resistType,
                     objrt::Ref<Records> resistDataList);
};

// A damage reduction scaled by the element correlation of each hit.
class EnergyFieldFxProcess : public StatusFxProcess
{
    OBJRT_CLASS(EnergyFieldFxProcess, StatusFxProcess)

public:
    objrt::Ref<DmgReductionData> m_dmgReductionData;
    objrt::Ref<OverTimeEffectData> m_reflectData;
    ELEMENT_TYPE m_elementType;

    void ctor() { StatusFxProcess::ctor(); }
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    // Reduction, reflection, element, then debuffs from entry 3 on; every
    // record lasts the process's turns (the rest of the battle once built).
    void parseData() override;
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
    objrt::Coro applyDmgReductionFlow(objrt::Ref<Targets> targetList);
    objrt::Coro applyReflectFlow(objrt::Ref<Targets> targetList);
};

// The owner draws the opponents' attacks.
class TauntFxProcess : public SkillProcess
{
    OBJRT_CLASS(TauntFxProcess, SkillProcess)

public:
    int32_t m_turn;
    objrt::Ref<BuffMap> m_buffMap;

    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    objrt::Ref<BuffMap> get_buffMap() { return m_buffMap; }
    void parseData();
    // The buffs and the taunt side by side, always a task.
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
    // A taunt record on each target; the looping effect starts when its first
    // taunt begins.
    objrt::Coro applyTauntFlow(objrt::Ref<Targets> targetList);
};
}
