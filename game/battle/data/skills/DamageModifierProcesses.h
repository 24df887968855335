#pragma once
// Processes that change how damage lands: damage reduction, reflection, ignoring
// defence or energy fields, and the element weakness bonus.
#include "game/battle/data/skills/RecoveryProcesses.h"

namespace game
{
class DmgReductionData;

class DmgReductionProcess : public SkillProcess
{
    OBJRT_CLASS(DmgReductionProcess, SkillProcess)

public:
    // The reduction given to every target.
    objrt::Ref<DmgReductionData> m_data;

    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    objrt::Ref<DmgReductionData> get_reductionData() { return m_data; }
    virtual void parseData();
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
    objrt::Coro applyDmgReduction(objrt::Ref<Targets> targetList);
};

// A share and a flat amount of the damage taken sent back to the attacker.
class ReflectFxProcess : public SkillProcess
{
    OBJRT_CLASS(ReflectFxProcess, SkillProcess)

public:
    float m_dmgPercent;
    float m_dmg;
    float m_chance;
    int32_t m_turn;

    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    void parseData();
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
    objrt::Coro applyReflectFlow(objrt::Ref<Targets> targetList);
};

// The targets' strikes leave out the defenders' defence.
class IgnoreDefFxProcess : public SkillProcess
{
    OBJRT_CLASS(IgnoreDefFxProcess, SkillProcess)

public:
    float m_chance;
    int32_t m_turn;

    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    void parseData();
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
    objrt::Coro applyIgnoreDefFlow(objrt::Ref<Targets> targetList);
};

// The targets' strikes pass through energy fields, for the rest of the battle.
class IgnoreEnergyFieldFxProcess : public SkillProcess
{
    OBJRT_CLASS(IgnoreEnergyFieldFxProcess, SkillProcess)

public:
    float m_chance;

    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    void parseData();
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
    objrt::Coro applyIgnoreDefFlow(objrt::Ref<Targets> targetList);
};

// A lasting bonus on the element factor of advantaged attacks.
class ElementWeaknessBonusFxProcess : public SkillProcess
{
    OBJRT_CLASS(ElementWeaknessBonusFxProcess, SkillProcess)

public:
    float m_value;

    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    void parseData();
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
    objrt::Coro applyFlow(objrt::Ref<Targets> targetList);
};
}
