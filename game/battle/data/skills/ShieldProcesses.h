#pragma once
// Shields, the breaking of shields and the revival of knocked-out allies; a
// revival acts after the damage of the attack.
#include "game/battle/data/skills/RecoveryProcesses.h"

namespace game
{
class ShieldEffectData;

// Gives each target a number of shields with their own HP, defence and element.
class ShieldFxProcess : public SkillProcess
{
    OBJRT_CLASS(ShieldFxProcess, SkillProcess)

public:
    using Shields = System::Collections::Generic::List<objrt::Ref<ShieldEffectData>>;
    objrt::Ref<Shields> m_dataList;

    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    objrt::Ref<Shields> get_dataList() { return m_dataList; }
    void parseData();
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
    objrt::Coro applyFlow(objrt::Ref<Targets> targetList);
};

// Breaks each target's oldest shield on its own roll, when the task is made.
class ShieldBreakFxProcess : public SkillProcess
{
    OBJRT_CLASS(ShieldBreakFxProcess, SkillProcess)

public:
    float m_chance;

    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    void parseData();
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
};

// Brings knocked-out targets back with a share of their HP, or puts a monster
// in their place.
class ReviveFxProcess : public SkillProcess
{
    OBJRT_CLASS(ReviveFxProcess, SkillProcess)

public:
    float m_hpPercent;
    float m_chance;
    int32_t m_limit;
    int32_t m_reviveUnitID;

    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    void parseData();
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;
    // Picks the targets that come back and queues each one's revival on `parent`.
    objrt::Coro mainFlow(objrt::Ref<VantaEngine::GameObject> owner, objrt::Ref<UlviBase::LinkListTask> parent);
    objrt::Coro reviveFlow(objrt::Ref<VantaEngine::GameObject> target);
};
}
