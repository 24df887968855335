#pragma once
// Statuses a process inflicts or arms its allies with, the statuses and the
// resistances of a piece of equipment, energy fields and taunts. A status
// process acts before the damage when it aims at allies (or reads nothing) and
// after it when it aims at enemies.
#include "game/battle/data/skills/SkillProcess.h"

namespace game
{
class Equipment;

class StatusFxProcess : public SkillProcess
{
    OBJRT_CLASS(StatusFxProcess, SkillProcess)

public:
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
    virtual void parseData() {}
};

class StatusResistanceFxProcess : public SkillProcess
{
    OBJRT_CLASS(StatusResistanceFxProcess, SkillProcess)

public:
    void ctor() { SkillProcess::ctor(); }
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    // The resistances one equipped piece gives.
    void ctor(objrt::Ref<Equipment> equipment);
};

// A damage reduction scaled by the element correlation of each hit.
class EnergyFieldFxProcess : public StatusFxProcess
{
    OBJRT_CLASS(EnergyFieldFxProcess, StatusFxProcess)

public:
    void ctor() { StatusFxProcess::ctor(); }
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
};

// The owner draws the opponents' attacks.
class TauntFxProcess : public SkillProcess
{
    OBJRT_CLASS(TauntFxProcess, SkillProcess)

public:
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
};
}
