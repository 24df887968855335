#pragma once
// Statuses a process inflicts or arms its allies with, the statuses and the
// resistances of a piece of equipment, and energy fields.
#include "game/battle/data/skills/SkillProcess.h"

namespace game
{
class Equipment;

class StatusFxProcess : public SkillProcess
{
    OBJRT_CLASS(StatusFxProcess, SkillProcess)

public:
    void ctor() { SkillProcess::ctor(); }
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
}
